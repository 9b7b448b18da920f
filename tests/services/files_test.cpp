#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "fixture.hpp"
#include "services/files.hpp"

namespace {

class FilesTest : public ServicesTest {
 protected:
  TempDir dir;
  void write(const std::string& name, const std::string& text) {
    std::ofstream f(dir.file(name), std::ios::binary);
    f << text;
  }
  std::string read(const std::string& name) {
    std::ifstream f(dir.file(name));
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::string getenvx(const std::string& name) {
    base::FString<300> v("garbage");
    elec::GETENVX(name, v.span());
    return std::string(v.trimmed());
  }
};

TEST_F(FilesTest, BlankNameOpensNothing) {
  int ierr = 0;
  elec::FIOPEN(30, "   ", "INP", 1, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(base::units().path(30).size());
}

TEST_F(FilesTest, ModesByTheirFirstThreeLettersInAnyCase) {
  struct Case {
    const char* mode;
    bool exists_before;
    int ierr;
  } cases[] = {{"INP", false, -1}, {"inp", false, -1}, {"INPUT", false, -1}, {"INP", true, 0},
               {"Inp", true, 0},   {"OUT", false, 0},  {"XYZ", false, 0},   {"APP", false, 0}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "f" + std::to_string(n++) + ".txt";
    if (c.exists_before) write(name, "line\n");
    int ierr = 9;
    elec::FIOPEN(31, dir.file(name), c.mode, 1, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.mode;
    if (ierr == 0) {
      EXPECT_TRUE(base::Units::exists(dir.file(name))) << c.mode;
      elec::FICLOS(31);
    }
  }
}

TEST_F(FilesTest, AppendWritesAfterTheLastLine) {
  write("log.txt", "first\n");
  int ierr = 9;
  elec::FIOPEN(32, dir.file("log.txt") + "    ", "app", 1, ierr);
  ASSERT_EQ(ierr, 0);
  base::units().write(32, "second");
  elec::FICLOS(32);
  EXPECT_EQ(read("log.txt"), "first\nsecond\n");
  elec::FICLOS(32);  // closing a unit that is not open does nothing
}

// A file opened over an older, longer one and written holds only the new records: the first
// write ends the file there. An append keeps the old records before the new one; a rewind or a
// backspace followed by a write ends the file after that write.
TEST_F(FilesTest, WritingOverAnOlderFileLeavesNoTail) {
  const std::string old_text = "old line 1\nold line 2\nold line 3\n";
  struct Case {
    const char* name;
    const char* mode;
    std::string after;
  } cases[] = {{"unknown.txt", "UNKNOWN", "new\n"},
               {"out.txt", "OUT", "new\n"},
               {"DBSFIL.DBS", "OUT", "new\n"},
               {"app.txt", "APP", old_text + "new\n"}};
  for (const auto& c : cases) {
    write(c.name, old_text);
    int ierr = 9;
    elec::FIOPEN(34, dir.file(c.name), c.mode, 1, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    base::units().write(34, "new");
    elec::FICLOS(34);
    EXPECT_EQ(read(c.name), c.after) << c.name << " " << c.mode;
  }
  // Read two records, step back over the second and write: the file ends after the write.
  write("back.txt", old_text);
  int ierr = 9;
  elec::FIOPEN(34, dir.file("back.txt"), "INP", 1, ierr);
  ASSERT_EQ(ierr, 0);
  std::string line;
  base::units().read(34, line);
  base::units().read(34, line);
  base::units().backspace(34);
  base::units().write(34, "second");
  elec::FICLOS(34);
  EXPECT_EQ(read("back.txt"), "old line 1\nsecond\n");
  // An append, then a rewind and a write: only the written record is left.
  write("rewound.txt", old_text);
  elec::FIOPEN(34, dir.file("rewound.txt"), "APP", 1, ierr);
  ASSERT_EQ(ierr, 0);
  base::units().write(34, "4");
  base::units().rewind(34);
  base::units().write(34, "only");
  elec::FICLOS(34);
  EXPECT_EQ(read("rewound.txt"), "only\n");
}

TEST_F(FilesTest, DbsfilNamesOpenWithTheStatusWord) {
  int ierr = 9;
  elec::FIOPEN(33, dir.file("DBSFIL.DBS"), "INP", 1, ierr);
  EXPECT_EQ(ierr, -1);  // status OLD on a missing file
  // "APP" is no open status: such an open fails instead of creating the file.
  elec::FIOPEN(33, dir.file("DBSFIL.DBS"), "APP", 1, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FALSE(base::Units::exists(dir.file("DBSFIL.DBS")));
  // The same name in lower case is an ordinary name.
  elec::FIOPEN(33, dir.file("dbsfil.dbs"), "APP", 1, ierr);
  EXPECT_EQ(ierr, 0);
  elec::FICLOS(33);
}

TEST_F(FilesTest, UnformattedRecordLayoutProbe) {
  const std::string rec75 = std::string("\x4b\0\0\0", 4) + std::string(75, 'r') + std::string("\x4b\0\0\0", 4);
  write("standard.bin", rec75);
  // Begins with "K" but its first record does not close with the same four bytes.
  write("second.bin", std::string("K\0\0\0", 4) + std::string(75, 'z') + "abcd");
  write("plain.bin", std::string("\x10\0\0\0", 4) + std::string(16, 'p') + std::string("\x10\0\0\0", 4));
  write("short.bin", "K\1");
  EXPECT_EQ(elec::unformatted_layout(dir.file("standard.bin")), 0);
  EXPECT_EQ(elec::unformatted_layout(dir.file("second.bin")), 1);
  EXPECT_EQ(elec::unformatted_layout(dir.file("plain.bin")), 0);
  EXPECT_EQ(elec::unformatted_layout(dir.file("short.bin")), -1);
  EXPECT_EQ(elec::unformatted_layout(dir.file("missing.bin")), -1);
  int ierr = 0;
  elec::OPENUNFORMAT(34, dir.file("missing.bin"), "OLD", ierr);
  EXPECT_EQ(ierr, 999);
  elec::OPENUNFORMAT(34, dir.file("short.bin"), "OLD", ierr);
  EXPECT_GT(ierr, 0);
  for (const char* name : {"standard.bin", "second.bin"}) {
    elec::FIOPEN(34, dir.file(name), "INP", 0, ierr);
    EXPECT_EQ(ierr, 0) << name;
    elec::FICLOS(34);
  }
  elec::FIOPEN(34, dir.file("missing.bin"), "INP", 0, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST_F(FilesTest, ExistenceTests) {
  write("present.txt", "x");
  EXPECT_TRUE(elec::FEXIST(dir.file("present.txt") + "   "));
  EXPECT_FALSE(elec::FEXIST(dir.file("absent.txt")));
  EXPECT_FALSE(elec::FEXIST("    "));
  int ierr = 9;
  elec::FISTAT(dir.file("present.txt"), ierr);
  EXPECT_EQ(ierr, 0);
  elec::FISTAT(dir.file("absent.txt"), ierr);
  EXPECT_EQ(ierr, -1);
  // A one-character name is never found, even when the file exists.
  write("a", "x");
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  EXPECT_TRUE(elec::FEXIST("a"));
  elec::FISTAT("a ", ierr);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(ierr, -1);
}

TEST_F(FilesTest, WorkDirectoryOnlyForAHost) {
  std::string name = "MODEL.DBS" + std::string(20, ' ');
  data::CSERVS.WORKDIR = "  C:\\WORK";
  elec::PREPENDWORKDIR(std::span<char>(name));
  EXPECT_EQ(base::trim_right(name), "MODEL.DBS");
  data::CSERVS.IHOSTL = 2;
  elec::PREPENDWORKDIR(std::span<char>(name));
  EXPECT_EQ(base::trim_right(name), "C:\\WORK\\MODEL.DBS");
  elec::PREPENDWORKDIR(std::span<char>(name));  // a name holding "\" stays
  EXPECT_EQ(base::trim_right(name), "C:\\WORK\\MODEL.DBS");
  std::string tiny = "ABCDEFGH";
  elec::PREPENDWORKDIR(std::span<char>(tiny));
  EXPECT_EQ(tiny, "C:\\WORK\\");
}

TEST_F(FilesTest, EnvironmentLookup) {
  ScopedEnv temp("TEMP", "/var/tmp/x");
  EXPECT_EQ(getenvx("temp"), "/var/tmp/x");
  EXPECT_EQ(getenvx("  Temp  "), "/var/tmp/x");
  ScopedEnv unset("SVC_TEST_UNSET_VARIABLE", nullptr);
  EXPECT_EQ(getenvx("svc_test_unset_variable"), "");
  {
    ScopedEnv win("TEMP", "C:\\Users\\A B\\Temp");
    EXPECT_EQ(getenvx("TEMP"), "C:\\Users\\A B\\Temp");
  }
  {
    ScopedEnv lead("TEMP", "  \\x");
    EXPECT_EQ(getenvx("TEMP"), "  \\x");
  }
  base::FString<8> small("zzzzzzzz");
  elec::GETENVC("TEMP", small.span());
  EXPECT_EQ(small, "/var/tmp");
}

TEST_F(FilesTest, DirectoryPseudoVariables) {
  {
    ScopedEnv reg("SYSNUVREG", "/opt/nuv");
    EXPECT_EQ(getenvx("SYSNUV"), "/opt/nuv");
  }
  ScopedEnv reg("SYSNUVREG", nullptr);
  {
    ScopedEnv plain("SYSNUV", "/plain/nuv");
    EXPECT_EQ(getenvx("sysnuv"), "/plain/nuv");
  }
  {
    ScopedEnv plain("SYSPRO", "/plain/pro");
    EXPECT_EQ(getenvx("SYSPRO"), "/plain/pro");  // no ASCREEN.MAC beside the test program
  }
  data::CSERVS.IHOSTL = 1;
  data::CSERVS.SYSNUVDIR = "/host/nuv";
  data::CSERVS.SYSPRODIR = "/host/pro";
  EXPECT_EQ(getenvx("SYSNUV"), "/host/nuv");
  EXPECT_EQ(getenvx("SYSPRO"), "/host/pro");
  EXPECT_FALSE(elec::program_path().empty());
}

TEST_F(FilesTest, Dospath) {
  base::FString<20> out("x");
  elec::DOSPATH("   /no/such/path", out.span());
  EXPECT_EQ(out, "/no/such/path");
  elec::DOSPATH("     ", out.span());
  EXPECT_TRUE(out.blank());
  base::FString<300> big;
  elec::DOSPATH(std::string(280, 'p'), big.span());
  EXPECT_EQ(big.len_trim(), 259u);
}

}  // namespace
