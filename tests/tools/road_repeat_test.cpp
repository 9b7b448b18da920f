// Points solved again through the engine's entry points, as a caller repeats them: the same
// call twice in a row, the same call after a different one, and a warm start (INIT 1) from the
// answer of a cold one must all give the answer of the cold call. And pure water boils where
// the model's own equilibrium constant of evaporation, evaluated at the solved temperature,
// puts it: the constants a result reports belong to the state it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "thermo/kvalues.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_repeat_test {

using namespace data;

constexpr double kWaterPerKg = 55.508250191225926;

using Answer = scratch::Solved;  // everything EQCALC hands back for one point
using scratch::expect_same;

// One point: function, temperature (C), pressure (atm) and the inflows by input-species name.
struct Point {
  int func;
  double tc, p;
  std::map<std::string, double> feed;
  std::string what() const {
    std::string s = "function " + std::to_string(func) + " at " + std::to_string(tc) + " C, " + std::to_string(p) +
                    " atm,";
    for (const auto& [name, amount] : feed) s += " " + name + " " + std::to_string(amount);
    return s;
  }
};

class Repeat : public ::testing::Test {
 protected:
  void load(const std::string& model) {
    model_ = dir_.load_shipped(model);
    ASSERT_GT(model_.nu, 0) << model;
  }
  // Solves POINT with every solid flagged out; INIT 1 starts from GUESS (a species vector).
  Answer solve(const Point& pt, int init = 0, const std::vector<double>* guess = nullptr) const {
    return scratch::eqcalc(model_.feed(pt.feed), {.func = pt.func, .init = init, .tc = pt.tc, .p = pt.p, .guess = guess});
  }
  int reaction(std::string_view name) const {
    for (int i = 1; i <= CSOL2A.NK; ++i)
      if (base::eq_padded(CSOL2J.AKNAMEO(i).view(), name)) return i;
    ADD_FAILURE() << "no reaction " << name;
    return 1;
  }

  scratch::Dir dir_;
  scratch::Model model_;
};

// The models without a solid, with points of the functions 1 (temperature and pressure given),
// 3 (bubble temperature), 20 (no vapour, no solids) and 22 (no vapour); function 1 once liquid
// and once above the boiling point, with vapour.
struct Case {
  const char* model;
  Point point;
};
const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {"h2o-nacl-pitzer", {1, 25.0, 1.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}}},
      {"h2o-nacl-pitzer", {1, 102.0, 1.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 0.5}}}},
      {"h2o-nacl-pitzer", {3, 100.0, 1.0, {{"H2OIN", kWaterPerKg}}}},
      {"h2o-nacl-pitzer", {3, 100.0, 2.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 2.0}}}},
      {"h2o-nacl-pitzer", {20, 60.0, 1.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 3.0}}}},
      {"h2o-nacl-pitzer", {22, 120.0, 1.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}}},
      {"h2o-nacl", {1, 25.0, 1.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}}},
      {"h2o-nacl", {3, 100.0, 1.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}}},
      {"h2o-nacl", {20, 80.0, 1.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 2.0}}}},
      {"h2o-nacl", {22, 40.0, 1.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 0.2}}}},
  };
  return c;
}

// A point solved twice in a row, and again after a different point, gives one answer to
// rounding. The first call after a model is loaded starts from the loaded state rather than
// from a solved one: it reaches the same answer within the convergence tolerance (its charge
// balance rounds otherwise, 1e-16 mol of H+ against OH-).
TEST_F(Repeat, TheSameCallGivesTheSameAnswerWhateverCameBefore) {
  std::string loaded;
  for (const Case& c : cases()) {
    SCOPED_TRACE(std::string(c.model) + ", " + c.point.what());
    const bool fresh = loaded != c.model;
    if (fresh) {
      load(c.model);
      loaded = c.model;
    }
    const Answer before = solve(c.point);
    ASSERT_EQ(before.ierr, 0);
    const Answer first = solve(c.point);
    expect_same(before, first, fresh ? 1e-8 : 1e-12, "repeated");
    // Another point in between: another function, temperature and composition.
    const Point other{2, c.point.tc > 50.0 ? 30.0 : 90.0, 1.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 4.0}}};
    ASSERT_EQ(solve(other).ierr, 0);
    expect_same(first, solve(c.point), 1e-12, "after another point");
    expect_same(first, solve(c.point), 1e-12, "repeated after another point");
    // The model loaded afresh.
    load(c.model);
    expect_same(first, solve(c.point), 1e-8, "first call after a new load");
  }
}

// INIT 1 from the answer of a cold call converges to that answer.
TEST_F(Repeat, AWarmStartFromTheAnswerGivesTheAnswer) {
  std::string loaded;
  for (const Case& c : cases()) {
    SCOPED_TRACE(std::string(c.model) + ", " + c.point.what());
    if (loaded != c.model) {
      load(c.model);
      loaded = c.model;
    }
    const Answer cold = solve(c.point);
    ASSERT_EQ(cold.ierr, 0);
    expect_same(cold, solve(c.point, 1, &cold.y), 1e-8, "warm start");
  }
}

// Pure water on the Pitzer model, bubble pressure at 25, 50 and 100 C: P K(T) equals the water
// activity of the solved liquid, K evaluated anew at the solved temperature and pressure; the
// water activity differs from 1 only by the dissociation of water.
TEST_F(Repeat, PureWaterBoilsAtTheInverseOfTheModelsEvaporationConstant) {
  load("h2o-nacl-pitzer");
  const int kvap = reaction("KH2OVAP");
  for (double tc : {25.0, 50.0, 100.0}) {
    SCOPED_TRACE(std::to_string(tc) + " C");
    const Answer a = solve({2, tc, 1.0, {{"H2OIN", 55.508}}});
    ASSERT_EQ(a.ierr, 0);
    const double T = scratch::korval("T"), P = scratch::korval("PT");
    EXPECT_DOUBLE_EQ(T, tc + 273.15);
    const double aw = std::exp(scratch::korval("LH2O") + scratch::korval("AH2O"));
    EXPECT_NEAR(aw, 1.0, 1e-7);
    // The constant as the model gives it at the solved state, not as a cached table holds it.
    CUNTHM.KREFRESH = 1;
    elec::QOKCALC(CSOL2A.NK, T, P);
    const double k = std::exp(CSOL2B.AKV(kvap));
    EXPECT_NEAR(P * k / aw, 1.0, 1e-9);
  }
}

}  // namespace tools_road_repeat_test
