/*
 * Runs the debug switches, date and clock forms, break-key check, host predicates and fatal stop
 * against the shared records data::CDEBUG and data::CSERVS, which the tests set directly and read
 * back. Settings that come from the environment, DEBUGNUM for the switches and TEMP for the dump
 * directory, are put in place by a ScopedEnv for the block around the call. A fatal stop travels
 * as an exception from FTNSTOP to report_fatal_stop, which writes the dump and gives the exit
 * code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "base/runtime.hpp"
#include "fixture.hpp"
#include "services/fatal.hpp"
#include "services/host.hpp"
#include "services/system.hpp"

namespace {

class SystemTest : public ServicesTest {};

// A file that cannot be opened gives an empty string, so a missing dump shows up as a failed text
// comparison.
std::string read_file(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Readings add to one another, so "+3", "+7", "-3" leaves 7 on. A first number without a sign
// turns its switch on, and blanks inside a number are skipped: "+ 1 8" is 18. "+00015" turns on 1
// and not 15, which fits a number field of four digits, 0001.
TEST_F(SystemTest, DebugnumSyntax) {
  struct Case {
    std::vector<std::string> readings;
    std::vector<int> on;  // switches on afterwards (among 1..101)
    // Trace level expected afterwards: 5 while switch 15 is on, back to 0 once "15-15" has turned
    // it off.
    int itrace;
  } cases[] = {
      {{"15"}, {15}, 5},
      {{"+15"}, {15}, 5},
      {{"18"}, {18, 101}, 0},
      {{"+18-18"}, {}, 0},
      {{"15-15"}, {}, 0},
      {{"1000"}, {}, 0},
      {{"0"}, {}, 0},
      {{"+ 1 8"}, {18, 101}, 0},
      {{"+00015"}, {1}, 0},
      {{"+12345"}, {}, 0},
      {{"abc"}, {}, 0},
      {{""}, {}, 0},
      {{"3+7-9"}, {3, 7}, 0},
      {{"+3", "+7", "-3"}, {7}, 0},
      {{"+-4+"}, {}, 0},
      // Numbers from 102 to 999 name no switch and change nothing.
      {{"150"}, {}, 0},
      {{"+102+999"}, {}, 0},
      // Switch 101 always follows switch 18.
      {{"+101"}, {}, 0},
  };
  for (const auto& c : cases) {
    // Switches and trace level carry over between GETDBG calls, so each case has to start from a
    // cleared state.
    data::CDEBUG = data::CDEBUG_t{};
    data::CSERVS.ITRACE = 0;
    for (const auto& r : c.readings) elec::GETDBG(r);
    // Listing every switch that is on also catches one turned on by mistake, which checking the
    // expected ones alone would miss.
    std::vector<int> on;
    for (int i = 1; i <= 101; ++i)
      if (data::CDEBUG.LDEBUG(i)) on.push_back(i);
    EXPECT_EQ(on, c.on) << c.readings.front();
    EXPECT_EQ(data::CSERVS.ITRACE, c.itrace) << c.readings.front();
  }
}

TEST_F(SystemTest, DebugnumIsReadFromTheEnvironmentEachTime) {
  {
    ScopedEnv env("DEBUGNUM", "+18");
    elec::FLPTX();
  }
  EXPECT_TRUE(data::CDEBUG.LDEBUG(101));
  {
    ScopedEnv env("DEBUGNUM", nullptr);
    elec::FLPTX();
  }
  EXPECT_TRUE(data::CDEBUG.LDEBUG(18));  // an unset variable changes nothing
  {
    // Turning 18 off takes 101 with it, and switch 15 brings trace level 5. SAVE_FLPTX reads the
    // variable just as FLPTX does.
    ScopedEnv env("DEBUGNUM", "-18 + 15");
    std::int16_t old = 0;
    elec::SAVE_FLPTX(old);
  }
  EXPECT_FALSE(data::CDEBUG.LDEBUG(101));
  EXPECT_EQ(data::CSERVS.ITRACE, 5);
  int itr = 3, idb = 4;
  // Both outputs become 0 although the trace level is 5 here; the starting values 3 and 4 show
  // that the call writes them.
  elec::DEBGET(itr, idb);
  EXPECT_EQ(itr, 0);
  EXPECT_EQ(idb, 0);
}

TEST_F(SystemTest, DateAndTimeForms) {
  std::string d(10, 'x'), t(10, 'x');
  elec::format_date(std::span<char>(d), 2024, 3, 5);
  EXPECT_EQ(d, "03/05/2024");
  elec::format_time(std::span<char>(t), 7, 4, 9);
  // The time takes eight characters and the rest of the field is filled with blanks.
  EXPECT_EQ(t, "07:04:09  ");
  elec::format_time(std::span<char>(t), 23, 59, 0);
  EXPECT_EQ(t, "23:59:00  ");
  elec::QODATE(std::span<char>(d));
  EXPECT_TRUE(std::regex_match(d, std::regex(R"(\d\d/\d\d/\d{4})"))) << d;
  std::string t8(8, 'x');
  elec::QOTIME(std::span<char>(t8));
  EXPECT_TRUE(std::regex_match(t8, std::regex(R"(\d\d:\d\d:\d\d)"))) << t8;
  std::int16_t h = -1, m = -1, s = -1, hs = -1;
  elec::GETTIMEC(h, m, s, hs);
  // Seconds may reach 60, to allow for a leap second.
  EXPECT_TRUE(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 61 && hs >= 0 && hs < 100);
}

TEST_F(SystemTest, DateversGivesItsForms) {
  // The string sizes are the field widths, and regex_match must match the whole field, so a
  // leftover 'x' fails. In the five characters of pbuild the pattern leaves room for one digit per
  // part.
  std::string bdate(11, 'x'), dbver(8, 'x'), pver(3, 'x'), pbuild(5, 'x'), btime(10, 'x');
  elec::DATEVERS(std::span<char>(bdate), std::span<char>(dbver), std::span<char>(pver), std::span<char>(pbuild),
                 std::span<char>(btime));
  EXPECT_TRUE(std::regex_match(bdate, std::regex(R"(\d\d-[A-Z][a-z][a-z]-\d{4})"))) << bdate;
  EXPECT_EQ(dbver, "17.3    ");
  EXPECT_EQ(pver, "9.3");  // the model-file version the reader accepts at most
  EXPECT_TRUE(std::regex_match(pbuild, std::regex(R"(\d+\.\d+\.\d+)")));
  EXPECT_TRUE(std::regex_match(btime, std::regex(R"(\d\d:\d\d [AP]M *)"))) << btime;
}

TEST_F(SystemTest, ClockGrowsAndReadsZeroUnderAHost) {
  double t1 = -1.0, t2 = -1.0;
  elec::SECOND(t1);
  elec::SECOND(t2);
  EXPECT_GE(t1, 0.0);
  // Two quick calls may read the same clock value, so equality is accepted.
  EXPECT_GE(t2, t1);
  data::CSERVS.IHOSTL = 1;
  elec::SECOND(t2);
  EXPECT_EQ(t2, 0.0);
}

TEST_F(SystemTest, BreakCheckLeavesOrdinaryKeysAlone) {
  auto& s = data::CSERVS;
  elec::XDBRK();
  EXPECT_EQ(s.KEYCHR, ' ');
  EXPECT_EQ(s.IKEYHD, 0);
  for (const int key : {65, 27}) {
    s.KEYBUF(1) = key;
    // Head 1 and tail 0 mean one waiting key, in KEYBUF(1). The check copies it to KEYCHR but
    // leaves both indices alone, so the key is still there for the next reader.
    s.IKEYHD = 1;
    s.IKEYTL = 0;
    elec::XDBRK();
    EXPECT_EQ(s.IKEYHD, 1);
    EXPECT_EQ(s.IKEYTL, 0);
    EXPECT_EQ(s.KEYCHR, key);
  }
  // An extended key followed by an ordinary one: the first code is taken out, the rest stays.
  s.KEYBUF(80) = 224;
  s.KEYBUF(1) = 'H';
  // Tail 79 and head 1 lay the pair across the end of the buffer: entry 80 first, then entry 1.
  s.IKEYTL = 79;
  s.IKEYHD = 1;
  elec::XDBRK();
  EXPECT_EQ(s.IKEYTL, 79);
  EXPECT_EQ(s.IKEYHD, 1);
}

TEST_F(SystemTest, HostPredicatesAreFalse) {
  EXPECT_FALSE(elec::IS_ASPEN() || elec::IS_HYSYS() || elec::IS_GPROMS() || elec::IS_IDEAS() || elec::IS_PROII() ||
               elec::IS_UNISIM() || elec::IS_MERIDOX() || elec::IS_ZATRI() || elec::IS_FLOWSHEET());
  data::CSERVS.IFLSH2 = -3;
  EXPECT_TRUE(elec::IS_FLOWSHEET());
  // Clearing IFLSH2 makes the last check rest on IFLSH1 alone.
  data::CSERVS.IFLSH2 = 0;
  data::CSERVS.IFLSH1 = 1;
  EXPECT_TRUE(elec::IS_FLOWSHEET());
}

TEST_F(SystemTest, FatalStopWritesTheDumpAndExitsWithFailure) {
  TempDir dir;
  ScopedEnv env("TEMP", dir.path().c_str());
  const std::string dump = dir.file("FTNdump.txt");
  {
    // The old dump is in place beforehand to show that a new one replaces it; appended text would
    // fail the exact comparison below.
    std::ofstream old(dump);
    old << "an older dump\nof two lines\n";
  }
  // The statement runs in a child process because it ends in std::exit. The file it writes remains
  // for the parent to read, while changes to memory are lost.
  EXPECT_EXIT(
      {
        try {
          elec::FTNSTOP("untcnv:  ");
        } catch (const base::FatalStop& e) {
          std::exit(elec::report_fatal_stop(e));
        }
      },
      ::testing::ExitedWithCode(1), "untcnv: - see dump in .*/FTNdump\\.txt");
  const std::string text = read_file(dump);
  EXPECT_EQ(text, elec::fatal_stop_line("untcnv:  ") + "\n");
  EXPECT_TRUE(text.find("STOP") != std::string::npos);
  // The last eight characters are "untcnv:" and the newline, so the trailing blanks of the stop
  // text are dropped.
  EXPECT_EQ(text.substr(text.size() - 8), "untcnv:\n");
}

TEST_F(SystemTest, FatalStopDumpDirectory) {
  {
    ScopedEnv env("TEMP", nullptr);
    EXPECT_EQ(elec::fatal_dump_path(), "/tmp/FTNdump.txt");
  }
  {
    ScopedEnv env("TEMP", "/some/dir");
    EXPECT_EQ(elec::fatal_dump_path(), "/some/dir/FTNdump.txt");
  }
  // With a directory that does not exist the dump cannot be written; the exit code is still 1 and
  // the attempted path appears on the error stream.
  ScopedEnv env("TEMP", "/no/such/directory/here");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(elec::report_fatal_stop(base::FatalStop("lappl:  ")), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/no/such/directory/here/FTNdump.txt"), std::string::npos) << err;
}

}  // namespace
