// The vapour's variables of an answer without a vapour, on the shipped water + n-hexane model
// solved as a caller solves it (EQINIT, then EQCALC): the same whatever the calls before. A
// feed of n-hexane alone takes the water-free branch; at 25 C and 1 atm, above its vapour
// pressure (0.1994 atm), it is all organic liquid, and the vapour's mole fractions are 0, their
// logarithms -300 and the ln fugacity coefficients -300, each vapour species marked absent
// while the vapour is out (n-hexane's, whose name ends in a digit, once missed its species link
// and kept the 0 its vapour function gives). They once kept the values
// of the last call that had a vapour: mole fraction 1 and ln phi -0.00569 after the all-vapour
// n-hexane at 0.1 atm, a water mole fraction 0.35 and an n-hexane ln phi of -0.79 after the
// bubble point of water with n-hexane at 150 C.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/scratch_load.hpp"

namespace tools_road_absent_vapour_variables_test {

using scratch::korval;

const char* const kNames[] = {"V", "TOTO", "PT", "YH2O", "LYH2O", "YC6H14", "LYC6H14", "AYH2O", "AYC6H14"};

std::map<std::string, double> variables() {
  std::map<std::string, double> v;
  for (const char* n : kNames) v[n] = korval(n);
  return v;
}

// The n-hexane liquid at 25 C and 1 atm in a fresh model load.
std::map<std::string, double> fresh_liquid() {
  scratch::Dir dir{"h2o-hexane"};
  const scratch::Model m = scratch::Dir::load("h2o-hexane");
  EXPECT_GT(m.nu, 0);
  EXPECT_EQ(scratch::eqcalc(m.feed({{"C6H14IN", 1.0}}), {.func = 1, .tc = 25.0, .p = 1.0}).ierr, 0);
  return variables();
}

TEST(RoadAbsentVapourVariables, LiquidAnswerIsTheSameFreshAndAfterVapourAnswers) {
  const std::map<std::string, double> fresh = fresh_liquid();
  const std::map<std::string, double> want = {{"V", 0.0},         {"TOTO", 1.0},      {"PT", 1.0},
                                              {"YH2O", 0.0},      {"LYH2O", -300.0},  {"YC6H14", 0.0},
                                              {"LYC6H14", -300.0}, {"AYH2O", -300.0}, {"AYC6H14", -300.0}};
  for (const auto& [name, value] : want) EXPECT_EQ(fresh.at(name), value) << name << " fresh";

  scratch::Dir dir{"h2o-hexane"};
  const scratch::Model m = scratch::Dir::load("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  const std::vector<double> hexane = m.feed({{"C6H14IN", 1.0}});
  struct Before {
    std::vector<double> feed;
    scratch::Call call;
    const char* what;
  } befores[] = {
      {hexane, {.func = 1, .tc = 25.0, .p = 0.1}, "all-vapour n-hexane at 0.1 atm"},
      {m.feed({{"H2OIN", 55.508}, {"C6H14IN", 1.0}}), {.func = 2, .tc = 150.0, .p = 1.0}, "bubble point of the mixture"},
  };
  for (const Before& b : befores) {
    ASSERT_EQ(scratch::eqcalc(b.feed, b.call).ierr, 0) << b.what;
    ASSERT_GT(korval("V"), 0.0) << b.what;
    ASSERT_EQ(scratch::eqcalc(hexane, {.func = 1, .tc = 25.0, .p = 1.0}).ierr, 0) << b.what;
    const std::map<std::string, double> after = variables();
    for (const auto& [name, value] : want) EXPECT_EQ(after.at(name), value) << name << " after the " << b.what;
    EXPECT_EQ(after, fresh) << "after the " << b.what;
  }
}

}  // namespace tools_road_absent_vapour_variables_test
