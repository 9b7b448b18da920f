// A call's result does not depend on the calls made before it: each sequence below, made through
// EQINIT and EQCALC as a caller makes it, ends with a call whose result must equal that of the
// same call made first in a fresh process (1e-10). The fresh process is this program started
// again, running only the test asked for, with kChildEnv naming a file that holds the model,
// the call and the species vector the caller passes; the child makes that one call after the
// load and writes its result to the file's ".out" companion.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/default_reuses.hpp"
#include "tools/scratch_load.hpp"

extern char** environ;

namespace engine_fresh_result_test {

constexpr const char* kChildEnv = "ELEC_FRESH_RESULT_CHILD";

// One EQCALC call as a caller's log line gives it: function, start switch, temperature (C),
// pressure (atm), SPEC1 to SPEC3, the flag of every species (solids) and the inflows in the
// order EQINIT lists the input species. A call with INIT 1 passes the species vector the
// previous call returned.
struct Line {
  int func, init;
  double tc, p, s1, s2, s3;
  int solids;
  std::vector<double> fin;
};

scratch::Solved make(const Line& l, const std::vector<double>& guess) {
  std::vector<double> fin = l.fin;
  fin.resize(scratch::kMax, 0.0);
  return scratch::eqcalc(fin, {.func = l.func,
                               .init = l.init,
                               .tc = l.tc,
                               .p = l.p,
                               .spec1 = l.s1,
                               .spec2 = l.s2,
                               .spec3 = l.s3,
                               .solids = l.solids,
                               .guess = &guess});
}

// The sequence on MODEL in this process; the result of its last call and the species vector
// that call was passed.
struct Last {
  scratch::Solved result;
  std::vector<double> passed;
};
Last run(const std::string& model, const std::vector<Line>& calls) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped(model);
  EXPECT_GT(m.nu, 0) << model;
  std::vector<double> y(elec::kSpecVecLen, 0.0);
  Last last;
  for (const Line& l : calls) {
    last.passed = y;
    last.result = make(l, y);
    y = last.result.y;
  }
  return last;
}

void write_vector(std::ostream& o, const std::vector<double>& v) {
  o << v.size();
  char buf[64];
  for (double x : v) {
    std::snprintf(buf, sizeof buf, " %a", x);
    o << buf;
  }
  o << '\n';
}

std::vector<double> read_vector(std::istream& in) {
  std::size_t n = 0;
  in >> n;
  std::vector<double> v(n);
  std::string s;
  for (auto& x : v) {
    in >> s;
    x = std::strtod(s.c_str(), nullptr);
  }
  return v;
}

double read_double(std::istream& in) {
  std::string s;
  in >> s;
  return std::strtod(s.c_str(), nullptr);
}

// The child's part: load the model named in the file, make its one call, write the result.
void child_call() {
  const std::string file = std::getenv(kChildEnv);
  std::ifstream in(file);
  std::string model;
  Line l{};
  in >> model >> l.func >> l.init;
  l.tc = read_double(in), l.p = read_double(in), l.s1 = read_double(in), l.s2 = read_double(in),
  l.s3 = read_double(in);
  in >> l.solids;
  l.fin = read_vector(in);
  const std::vector<double> guess = read_vector(in);
  scratch::Solved r;
  {
    scratch::Dir dir;
    dir.load_shipped(model);
    r = make(l, guess);
  }
  std::ofstream out(file + ".out");
  out << r.ierr << '\n';
  write_vector(out, {r.spec1, r.spec2});
  for (const auto* v : {&r.stream, &r.y, &r.act, &r.scale, &r.g}) write_vector(out, *v);
}

std::string current_test() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// The call L on MODEL, passed GUESS, made first in a fresh process.
scratch::Solved in_fresh_process(const std::string& model, const Line& l, const std::vector<double>& guess) {
  char tmpl[] = "/tmp/elec_fresh_result_XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd < 0) {
    ADD_FAILURE() << "no temporary file";
    return {};
  }
  close(fd);
  const std::string file = tmpl;
  {
    std::ofstream o(file);
    char buf[64];
    o << model << ' ' << l.func << ' ' << l.init;
    for (double x : {l.tc, l.p, l.s1, l.s2, l.s3}) {
      std::snprintf(buf, sizeof buf, " %a", x);
      o << buf;
    }
    o << ' ' << l.solids << '\n';
    write_vector(o, l.fin);
    write_vector(o, guess);
  }
  std::string filter = "--gtest_filter=" + current_test();
  std::vector<std::string> env_s;
  for (char** e = environ; *e != nullptr; ++e) env_s.emplace_back(*e);
  env_s.push_back(std::string(kChildEnv) + "=" + file);
  std::vector<char*> env;
  for (auto& s : env_s) env.push_back(s.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, filter.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe, &fa, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&fa);
  scratch::Solved r;
  if (rc == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fresh process ended badly";
    std::ifstream in(file + ".out");
    if (!(in >> r.ierr)) ADD_FAILURE() << "the fresh process wrote no result";
    const auto spec = read_vector(in);
    if (spec.size() == 2) r.spec1 = spec[0], r.spec2 = spec[1];
    for (auto* v : {&r.stream, &r.y, &r.act, &r.scale, &r.g}) *v = read_vector(in);
  } else {
    ADD_FAILURE() << "the fresh process did not start";
  }
  std::error_code ec;
  std::filesystem::remove(file, ec);
  std::filesystem::remove(file + ".out", ec);
  return r;
}

// The last call of the sequence on MODEL equals that call made first in a fresh process; the
// last result is returned.
scratch::Solved expect_fresh_result(const std::string& model, const std::vector<Line>& calls) {
  const Last last = run(model, calls);
  const scratch::Solved fresh = in_fresh_process(model, calls.back(), last.passed);
  const std::string what = model + ", the sequence's last call against a fresh process";
  scratch::expect_same(last.result, fresh, 1e-10, what);
  EXPECT_LE(scratch::largest_difference({last.result.spec1, last.result.spec2}, {fresh.spec1, fresh.spec2}), 1e-10)
      << what << ": specifications";
  return last.result;
}

bool in_child() { return std::getenv(kChildEnv) != nullptr; }

// Function 7 (vapour amount given, temperature computed) as the first call after the load: the
// same with the default reuses and without them, and as in a fresh process. Refreshes of the
// K-value window at one state within the solve read the water routines' caches in other states.
TEST(FreshResult, FunctionSevenAfterTheLoadWithAndWithoutTheReuses) {
  if (in_child()) return child_call();
  const std::vector<Line> calls = {
      {7, 0, 110.1, 0.8621842740371038, 3.7259657472228374, 0, 0, 1, {55.508, 377.39448301832584, 151.50436974012146}}};
  const scratch::Solved on = expect_fresh_result("h2o-kcl-nacl-pitzer", calls);
  elec::default_reuses::set_enabled(false);
  const scratch::Solved off = run("h2o-kcl-nacl-pitzer", calls).result;
  elec::default_reuses::set_enabled(true);
  scratch::expect_same(on, off, 1e-10, "function 7 with the default reuses against without them");
}

// Function 12 (enthalpy given, temperature computed) from a warm start after another function
// 12: it solves for its own target, not the earlier call's; with the default reuses and
// without them.
TEST(FreshResult, WarmFunctionTwelveAfterAnotherOnButane) {
  if (in_child()) return child_call();
  const std::vector<Line> calls = {
      {1, 0, 239.305831377851, 1037.7779719662913, 0, 0, 0, 1, {55.508, 3.9802402227109344}},
      {12, 1, 293.00000879000004, 0.05640711602121141, -3649915.390278, 0, 0, 1, {55.508, 3.39986011694421}},
      {12, 1, 122.453344, 4169.6374534208, -3942213.036736947, 0, 0, 0, {55.508, 4.888129103244905}}};
  expect_fresh_result("h2o-butane", calls);
  elec::default_reuses::set_enabled(false);
  expect_fresh_result("h2o-butane", calls);
  elec::default_reuses::set_enabled(true);
}

// Function 1 after a warm-started function 12 on h2o-nacl: the point at its own temperature
// and pressure, as a fresh process solves it.
TEST(FreshResult, FunctionOneAfterAWarmFunctionTwelveOnSodiumChloride) {
  if (in_child()) return child_call();
  const std::vector<Line> calls = {{1, 0, 25, 1, 0, 0, 0, 1, {55.508, 1.0}},
                                   {12, 1, 100.0, 2.0, -3882586.8, 0, 0, 1, {55.508, 2.0}},
                                   {1, 0, 121.0, 2.0, 0, 0, 0, 1, {55.508, 1e-4}}};
  const scratch::Solved r = expect_fresh_result("h2o-nacl", calls);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.y[300], 394.15, 1e-9);
}

}  // namespace engine_fresh_result_test
