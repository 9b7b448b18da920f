// Built-in function 13, the general rate law: rate constants from fixed values, the
// equilibrium constant and Arrhenius factors; concentration, solid and pH terms; the volume
// conversion; and the values that cannot be formed (never NaN).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "base/runtime.hpp"
#include "data/records.hpp"
#include "kinetic_fixture.hpp"
#include "functions/functions.hpp"
#include "kinetics/kinetics.hpp"

namespace {

using kintest::get;
using kintest::set;
using kintest::term;

constexpr int NR = 100;

class User13 : public ::testing::Test {
 protected:
  void SetUp() override {
    kintest::make_model(NR, {{"KEQ7", 100.0}, {"KEQ12", 10.0}, {"KEQ100", 4.0}, {"KEQ10", 0.0}, {"KEQ**", 1e6}});
  }
  void TearDown() override { data::fresh_state(); }
  static double kfor(int k) { return data::CSOL5F.KFOR(k); }
  static double krev(int k) { return data::CSOL5F.KREV(k); }
};

// Rate constants of reactions without terms: the rate is kf - kr (VOLLIQ 1000 litres: factor 1).
struct ConstantCase {
  const char* what;
  int k;
  double row[6];  // KINPAR rows 1-6: AF, BF, forward switch, AR, BR, reverse switch
  double kf, kr;
};

TEST_F(User13, RateConstantsFromEachSource) {
  const double none = std::exp(-100.0);
  const ConstantCase cases[] = {
      {"forward from KEQ7 = 100, fixed reverse 2", 7, {0, 0, -1, 0, 0, 2}, 200.0, 2.0},
      {"fixed forward 5, reverse from KEQ12 = 10", 12, {0, 0, 5, 0, 0, -1}, 5.0, 0.5},
      {"KEQ100 found by its full number", 100, {0, 0, -1, 0, 0, 1}, 4.0, 1.0},
      {"no KEQ3 variable: forward cannot be formed", 3, {0, 0, -1, 0, 0, 1}, none * 1.0, 1.0},
      {"KEQ10 = 0 counts as missing", 10, {0, 0, 5, 0, 0, -1}, 5.0, none},
      {"Arrhenius both ways at 300 K", 20, {2.0, 300.0, 0, 6.0, 600.0, 0}, 2.0 * std::exp(-1.0), 6.0 * std::exp(-2.0)},
      {"zero pre-exponential factor", 21, {0.0, 300.0, 0, 0, 0, 0}, none, none},
      {"negative pre-exponential factor", 22, {-3.0, 300.0, 0, 0, 0, 0}, none, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int r = 1; r <= 6; ++r) data::CSOL5F.KINPAR(r, c.k) = c.row[r - 1];
    const double rate = elec::USER13(1, c.k, 1);
    EXPECT_NEAR(kfor(c.k), c.kf, 1e-12 * c.kf);
    EXPECT_NEAR(krev(c.k), c.kr, 1e-12 * c.kr);
    // A direction at exp(-100) still counts (only -300 and below drops out).
    EXPECT_NEAR(rate, c.kf - c.kr, 1e-12 * std::max(c.kf, c.kr));
    EXPECT_EQ(data::CSOL5F.KINTYP(c.k), 1);
  }
}

TEST_F(User13, TemperatureZeroGivesTheFloorNotNaN) {
  set("T", 0.0);
  auto& p = data::CSOL5F.KINPAR;
  p(1, 5) = 2.0;
  p(2, 5) = 300.0;
  const double rate = elec::USER13(1, 5, 1);
  EXPECT_TRUE(std::isfinite(rate));
  EXPECT_NEAR(kfor(5), std::exp(-100.0), 1e-60);
}

TEST_F(User13, ConcentrationTermsFeedTheirDirection) {
  // AAQ (order 1) -> 2 BAQ (order 2): rf = kf a_A, rr = kr a_B^2 with a = exp(L + A).
  auto& p = data::CSOL5F.KINPAR;
  p(3, 1) = 3.0;
  p(6, 1) = 4.0;
  term(1, 1, 2, -1.0, 1.0);
  term(1, 2, 3, 2.0, 2.0);
  set("VOLLIQ", 2000.0);
  const double aA = 0.1 * 0.5, aB = 0.2;
  const double rate = elec::USER13(1, 1, 1);
  EXPECT_NEAR(data::CSOL5F.RFOR(1), 2.0 * 3.0 * aA, 1e-13);
  EXPECT_NEAR(data::CSOL5F.RREV(1), 2.0 * 4.0 * aB * aB, 1e-13);
  EXPECT_NEAR(rate, 2.0 * (3.0 * aA - 4.0 * aB * aB), 1e-13);
}

TEST_F(User13, MissingForwardConstantLeavesReactantTermsOut) {
  // No KEQ3: LF = -100 and the reactant term is not added.
  auto& p = data::CSOL5F.KINPAR;
  p(3, 3) = -1.0;
  p(6, 3) = 1.0;
  term(3, 1, 2, -1.0, 1.0);
  elec::USER13(1, 3, 1);
  EXPECT_NEAR(data::CSOL5F.RFOR(3), std::exp(-100.0), 1e-60);
}

TEST_F(User13, SolidTermsUseTheMoleFractionOfTheSolidsAndTheirVolume) {
  // CPPT as a product (order 1): its term ln(4 / (50 + 2)); the volume factor becomes
  // (1000 + 500) / 1000 although the solid is a product.
  auto& p = data::CSOL5F.KINPAR;
  p(3, 2) = 1.0;
  p(6, 2) = 1.0;
  term(2, 1, 4, 1.0, 1.0);
  const double rate = elec::USER13(1, 2, 1);
  EXPECT_NEAR(data::CSOL5F.RREV(2), 1.5 * 4.0 / 52.0, 1e-13);
  EXPECT_NEAR(rate, 1.5 * (1.0 - 4.0 / 52.0), 1e-13);
}

TEST_F(User13, SolidTermFloorWhateverItsOrder) {
  const struct {
    const char* what;
    double amount, liq, sol;
  } cases[] = {{"no solid", 0.0, 50.0, 2.0}, {"no liquid or solid amount", 4.0, 0.0, 0.0}, {"negative total", 4.0, -5.0, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set("LCPPT", c.amount);
    set("LIQMOL", c.liq);
    set("SOLMOL", c.sol);
    auto& p = data::CSOL5F.KINPAR;
    p(3, 2) = 1.0;
    p(6, 2) = 1.0;
    term(2, 1, 4, -1.0, 0.5);
    const double rate = elec::USER13(1, 2, 1);
    // LF = 0 - 300: the forward direction drops out.
    EXPECT_NEAR(rate, -1.5, 1e-12);
    EXPECT_NEAR(data::CSOL5F.RFOR(2), 1.5 * std::exp(-300.0), 1e-140);
  }
}

TEST_F(User13, OnlyTheForwardPhTermWhenBothAreSet) {
  auto& f = data::CSOL5F;
  f.KINPAR(3, 4) = 1.0;
  f.KINPAR(6, 4) = 1.0;
  f.KINPR2(1, 4) = 2.0;
  f.KINPR2(2, 4) = 1.0;
  set("PH", 3.0);
  EXPECT_NEAR(elec::USER13(1, 4, 1), 9.0 - 1.0, 1e-12);
  f.KINPR2(1, 4) = 0.0;
  EXPECT_NEAR(elec::USER13(1, 4, 1), 1.0 - 3.0, 1e-12);
  // A pH that is not positive: the lower log bound, never NaN.
  set("PH", 0.0);
  const double rate = elec::USER13(1, 4, 1);
  EXPECT_TRUE(std::isfinite(rate));
  EXPECT_NEAR(rate, 1.0, 1e-12);
}

TEST_F(User13, LogarithmsAreCappedAt300) {
  auto& p = data::CSOL5F.KINPAR;
  p(3, 6) = 1.0;
  term(6, 1, 2, -1.0, 1.0);
  set("LAAQ", 1000.0);
  const double rate = elec::USER13(1, 6, 1);
  EXPECT_DOUBLE_EQ(rate, std::exp(300.0) - std::exp(-100.0));
}

TEST_F(User13, ReactionOutsideTheTableStopsNamingFunction13) {
  for (int k : {0, -1, NR + 1}) {
    SCOPED_TRACE(k);
    try {
      elec::USER13(1, k, 1);
      ADD_FAILURE() << "no stop";
    } catch (const base::FatalStop& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("function 13"), std::string::npos) << what;
      EXPECT_NE(what.find("K=" + std::to_string(k)), std::string::npos) << what;
    }
  }
}

TEST_F(User13, OtherModesGiveZero) {
  EXPECT_EQ(elec::USER13(3, 1, 1), 0.0);
  EXPECT_EQ(elec::USER13(0, 1, 1), 0.0);
}

TEST_F(User13, KeqVariablesFollowANewLayout) {
  auto& p = data::CSOL5F.KINPAR;
  p(3, 7) = -1.0;
  p(6, 7) = 2.0;
  elec::USER13(1, 7, 1);
  EXPECT_NEAR(kfor(7), 200.0, 1e-10);
  // The variables laid out again (a new layout stamp), KEQ7 elsewhere and at another value.
  kintest::make_variables({{"T", 300.0}, {"VOLLIQ", 1000.0}, {"X1", 0.0}, {"KEQ7", 3.0}});
  data::CSETUP.NTPTR = kintest::var("T");
  data::CSETUP.NVLQPT = kintest::var("VOLLIQ");
  elec::USER13(1, 7, 1);
  EXPECT_NEAR(kfor(7), 6.0, 1e-12);
}

// A model term of built-in function 13 (mode 1, reaction 7, the general law) is the rate the
// function gives directly: KEQ7 = 100 forward, a fixed reverse constant 2.
TEST_F(User13, FunctionThirteenThroughTheTermEvaluator) {
  for (int r = 1; r <= 6; ++r) data::CSOL5F.KINPAR(r, 7) = std::array<double, 6>{0, 0, -1, 0, 0, 2}[r - 1];
  functest::make_terms({{13.0, {{1, 1.0}, {1, 7.0}, {1, 1.0}}}});
  EXPECT_NEAR(elec::USVAL(1), 198.0, 1e-9);
  EXPECT_DOUBLE_EQ(elec::USVAL(1), elec::USER13(1, 7, 1));
}

}  // namespace
