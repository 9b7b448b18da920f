// The program's process ends without its destructors only after everything it wrote has
// reached its files: the shipped example run as the program tarven runs it (a process of its
// own, the answers on its standard input, its console output in a file) gives the same report,
// console output, error output and exit status with the shortcut on as with it off.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/process_end.hpp"
#include "driver/tarven.hpp"

namespace driver_process_end_test {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
  int status = -1;
  std::string report, console, errors;
};

// The program's main run in a child process in a scratch copy of the shipped example.
Outcome run_program(const std::string& answers, bool shortcut) {
  char tmpl[] = "/tmp/tarven_end_XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  const fs::path ex = fs::path(ELEC_SOURCE_DIR) / "examples";
  for (const char* f : {"h2o-nacl-pitzer", "h2o-nacl-pitzer.dbs", "LIMCON.DAT", "VPURE.DAT", "VISSOL.DAT",
                        "CONPAR.DAT", "BINPAR.DAT"})
    fs::copy_file(ex / f, dir / f);
  std::ofstream(dir / "answers") << answers;
  std::fflush(nullptr);  // nothing of this process's buffered output is written twice
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    const int in = open("answers", O_RDONLY);
    const int out = open("console", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("errors", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(121);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    elec::process_end::set_enabled(shortcut);
    // As main does: the status is returned only with the shortcut off.
    std::exit(elec::end_process(elec::TARVEN(".")));
  }
  Outcome o;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) o.status = WEXITSTATUS(status);
  o.report = read(dir / "TARVEN.OUT");
  o.console = read(dir / "console");
  o.errors = read(dir / "errors");
  std::error_code ec;
  fs::remove_all(dir, ec);
  return o;
}

TEST(ProcessEnd, TheRunsFilesAndStatusAreTheSameWithoutTheDestructors) {
  struct Case {
    const char* what;
    const char* answers;
    int status;
  };
  const Case cases[] = {
      {"prediction", "1\nh2o-nacl-pitzer\n2\n", 0},
      {"fit", "1\nh2o-nacl-pitzer\n1\n2\n0\n1\n1\n", 0},
      {"missing data file", "1\nnosuchfile\n", 1},
      {"console input ends early", "1\nh2o-nacl-pitzer\n", 1},
  };
  for (const Case& c : cases) {
    const Outcome on = run_program(c.answers, true), off = run_program(c.answers, false);
    EXPECT_EQ(off.status, c.status) << c.what << "\n" << off.errors;
    EXPECT_EQ(on.status, off.status) << c.what;
    // The failing runs stop before they make their report.
    EXPECT_EQ(off.report.empty(), c.status != 0) << c.what;
    EXPECT_FALSE(off.console.empty()) << c.what;
    EXPECT_EQ(on.report, off.report) << c.what;
    EXPECT_EQ(on.console, off.console) << c.what;
    EXPECT_EQ(on.errors, off.errors) << c.what;
  }
}

}  // namespace driver_process_end_test
