// The first EQCALC call of a process gives what every later call gives. Water and n-hexane at
// 1 atm and 60 C (0.1 mol water, 0.9 mol hexane) split into two liquids; a point solved in a
// process that has solved nothing before must reach the same two liquids as the same point
// solved after another point of the model. All tests of this program share one process, so the
// fresh process is this program started again, running only the test asked for, with
// kChildEnv set: it solves the point and prints it on one line that the parent reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tools/call_sequence.hpp"
#include "tools/scratch_load.hpp"

namespace engine_first_call_test {

constexpr int kS = 300;  // species maximum: the layout of the species vector
constexpr const char* kChildEnv = "ELEC_FIRST_CALL_CHILD";
constexpr const char* kTag = "FIRST_CALL_POINT";

struct Point {
  int ierr = -1;
  double vapour = NAN, liquid = NAN, toto = NAN;
};

// Water and n-hexane at 1 atm and TC (C), 0.1 mol water and 0.9 mol hexane unless given.
Point solve(const scratch::Dir& dir, double tc, double water = 0.1, double hexane = 0.9) {
  auto m = dir.load_shipped("h2o-hexane");
  const auto r = scratch::eqcalc(m.feed({{"H2OIN", water}, {"C6H14IN", hexane}}), {.func = 1, .tc = tc, .p = 1.0});
  return {r.ierr, r.y[kS + 2], r.y[kS + 3], scratch::korval("TOTO")};
}

bool in_child() { return std::getenv(kChildEnv) != nullptr; }

// Runs this program again with only the running test and kChildEnv=TC, and returns the point
// that it prints.
Point in_fresh_process(double tc) {
  const std::string out = call_sequence::output_of_fresh_process(std::string(kChildEnv) + "=" + std::to_string(tc));
  Point p;
  const auto at = out.find(kTag);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the fresh process printed no point:\n" << out;
    return p;
  }
  std::istringstream line(out.substr(at + std::string(kTag).size()));
  line >> p.ierr >> p.vapour >> p.liquid >> p.toto;
  return p;
}

// The child's part: solve the point at the temperature handed over and print it.
void print_point() {
  scratch::Dir dir;
  const Point p = solve(dir, std::atof(std::getenv(kChildEnv)));
  std::printf("%s %d %.17g %.17g %.17g\n", kTag, p.ierr, p.vapour, p.liquid, p.toto);
  std::fflush(stdout);
}

// At 60 C the first point of a fresh process converges to two liquids and no vapour (the
// hexane-rich liquid holds nearly all the hexane and 0.002 mol of water, the water-rich one the
// rest of the water), and
// the same point solved after another point of the model (pure water at 25 C, in a directory
// and load of its own) gives the same.
TEST(FirstCall, FirstCallOfProcessAgreesWithLaterCall) {
  if (in_child()) return print_point();
  const Point first = in_fresh_process(60.0);
  EXPECT_EQ(first.ierr, 0);
  EXPECT_NEAR(first.vapour, 0.0, 1e-9);
  EXPECT_NEAR(first.toto, 0.902, 0.002);
  EXPECT_NEAR(first.liquid, 0.098, 0.002);
  {
    scratch::Dir dir;
    solve(dir, 25.0, 1.0, 0.0);
  }
  scratch::Dir dir;
  const Point later = solve(dir, 60.0);
  EXPECT_EQ(later.ierr, first.ierr);
  const double tol = 1e-7;
  EXPECT_NEAR(later.vapour, first.vapour, tol);
  EXPECT_NEAR(later.liquid, first.liquid, tol);
  EXPECT_NEAR(later.toto, first.toto, tol);
}

}  // namespace engine_first_call_test
