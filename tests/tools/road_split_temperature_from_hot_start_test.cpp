// Functions 7, 9 and 11 (the temperature of a vapour amount, a vapour fraction or a liquid amount
// given, at the pressure given) started above the water's critical temperature, through the
// engine's entry points on the shipped brine models. Each state below is the one function 1
// holds at its temperature and pressure; from a start at 400 to 406.84 C the solve and the search
// along the plain points met no liquid (the plain points there hold none, or beside the pole of
// the Pitzer terms one of no meaning) and the calls failed with IERR 3. They now give that state:
// its temperature, pressure and phase amounts, the state that function 1 gives again at the
// answer's own temperature and pressure.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_split_temperature_from_hot_start_test {

struct Row {
  const char* model;
  double nacl, kcl;
  int func;
  double start;     // C
  double T, P;      // the state: K, atm
  double vap, liq;  // its vapour amount and its liquid amount (LIQMOL), mol
};

// The target SPEC1 that function F takes for the state of the row: the vapour amount (7), the
// vapour fraction of the feed's total inflow TOTAL (9) or the liquid amount (11).
double spec_of(const Row& r, double total) {
  if (r.func == 7) return r.vap;
  if (r.func == 9) return r.vap / total;
  return r.liq;
}

class RoadSplitTemperatureFromHotStart : public ::testing::TestWithParam<Row> {};

TEST_P(RoadSplitTemperatureFromHotStart, ComesToTheStateOfFunctionOne) {
  const Row& r = GetParam();
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped(r.model);
  ASSERT_GT(m.nu, 0);
  const std::map<std::string, double> amounts{{"H2OIN", 55.508}, {"NACLIN", r.nacl}, {"KCLIN", r.kcl}};
  const std::vector<double> fin = m.feed(amounts);
  const double total = 55.508 + r.nacl + r.kcl;

  const answer::State plain = answer::state_of(scratch::eqcalc(fin, {.func = 1, .tc = r.T - 273.15, .p = r.P}));
  ASSERT_EQ(plain.ierr, 0) << answer::text(plain);
  ASSERT_NEAR(plain.vap, r.vap, 1e-5 * total);
  ASSERT_NEAR(scratch::value("LIQMOL"), r.liq, 1e-5 * total);

  const answer::State got = answer::state_of(
      scratch::eqcalc(fin, {.func = r.func, .tc = r.start, .p = r.P, .spec1 = spec_of(r, total)}));
  ASSERT_EQ(got.ierr, 0) << answer::text(got);
  EXPECT_NEAR(got.T, r.T, 1e-3);
  EXPECT_NEAR(got.P, r.P, 1e-9 * r.P);
  EXPECT_NEAR(got.vap, r.vap, 1e-4 * total);
  EXPECT_NEAR(scratch::value("LIQMOL"), r.liq, 1e-4 * total);
  EXPECT_EQ(got.solid, 0.0);

  // Function 1 at the answer's own temperature and pressure gives that state again.
  const answer::State again = answer::state_of(scratch::eqcalc(fin, {.func = 1, .tc = got.T - 273.15, .p = got.P}));
  ASSERT_EQ(again.ierr, 0) << answer::text(again);
  EXPECT_TRUE((answer::Compare{total, 1e-5}.same(got, again))) << answer::text(got) << " / " << answer::text(again);
}

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.model << " function " << r.func << " from " << r.start << " C to " << r.T << " K";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RoadSplitTemperatureFromHotStart,
    ::testing::Values(
        // 5.59 mol of NaCl, halite flagged out: function 1 at 250 C and 29.37823 atm.
        Row{"h2o-nacl-halite", 5.59, 0.0, 7, 400.0, 523.15, 29.37823, 19.768937, 46.919065},
        Row{"h2o-nacl-halite", 5.59, 0.0, 9, 400.0, 523.15, 29.37823, 19.768937, 46.919065},
        Row{"h2o-nacl-halite", 5.59, 0.0, 11, 406.84, 523.15, 29.37823, 19.768937, 46.919065},
        // At 300 C and 65.54348 atm.
        Row{"h2o-nacl-halite", 5.59, 0.0, 11, 400.0, 573.15, 65.54348, 22.158926, 44.529076},
        // 1 mol of NaCl on the Pitzer model at 100 C and 0.95832101 atm.
        Row{"h2o-nacl-pitzer", 1.0, 0.0, 7, 400.0, 373.15, 0.95832101, 12.157243, 45.350758},
        Row{"h2o-nacl-pitzer", 1.0, 0.0, 7, 406.84, 373.15, 0.95832101, 12.157243, 45.350758},
        // 1 mol of NaCl and 0.5 mol of KCl at 200 C and 14.447007 atm.
        Row{"h2o-kcl-nacl-pitzer", 1.0, 0.5, 7, 401.85, 473.15, 14.447007, 9.5097615, 48.998243}));

// Function 12 (the temperature of an enthalpy given) the same way: water with 0.003 mol each of
// NaCl and KCl on the Pitzer model, the enthalpy of function 1 at 644 K and 206.90245 atm (55.3827
// mol of vapour over 0.137327 mol of liquid) given from 406.84 C, ended at 867.5 K and failed.
TEST(RoadEnthalpyTemperatureFromHotStart, ComesToTheStateOfFunctionOne) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-kcl-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const std::vector<double> fin = m.feed({{"H2OIN", 55.508}, {"NACLIN", 0.003}, {"KCLIN", 0.003}});
  const answer::State got =
      answer::state_of(scratch::eqcalc(fin, {.func = 12, .tc = 406.84, .p = 206.90245, .spec1 = -3206974.188}));
  ASSERT_EQ(got.ierr, 0) << answer::text(got);
  EXPECT_NEAR(got.T, 644.0, 1e-3);
  EXPECT_NEAR(got.P, 206.90245, 1e-9);
  EXPECT_NEAR(got.vap, 55.3827, 1e-3);
  EXPECT_NEAR(scratch::value("LIQMOL"), 0.137327, 1e-3);
  const answer::State again = answer::state_of(scratch::eqcalc(fin, {.func = 1, .tc = got.T - 273.15, .p = got.P}));
  ASSERT_EQ(again.ierr, 0) << answer::text(again);
  EXPECT_TRUE((answer::Compare{55.514, 1e-5}.same(got, again))) << answer::text(got) << " / " << answer::text(again);
}

}  // namespace tools_road_split_temperature_from_hot_start_test
