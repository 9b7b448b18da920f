// A pH given at a temperature and pressure with an inflow computed (function 15) on the shipped
// water + n-hexane models. Water 55.508 mol with 0.35575033 mol of n-hexane at 282.902 C and
// 107.197 atm is a liquid of pH 6.9975 beside 0.857 mol of vapour (function 1). Given that pH,
// the n-hexane inflow computed from 1.77875165 mol, the search raised the inflow tenfold at each
// failed try and came back with IERR 0 at 177.875 mol of n-hexane (17.7875 on the mixed-solvent
// model): all vapour, no aqueous liquid, and so no pH at all ("PH" 0). An answer without the
// aqueous liquid does not hold the pH given: the call fails clearly, or answers with a liquid
// whose pH is the one given.
// Beside them a brine whose pH the NaCl inflow meets (the Pitzer model): water 55.508 mol at
// 60 C and 1 atm, the pH of function 1 with 1 mol of NaCl given, the NaCl inflow computed from
// 1.5 mol, comes back to 1 mol.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "tools/scratch_load.hpp"

namespace tools_road_ph_inflow_test {

struct Row {
  const char* model;
  const char* inflow;    // the inflow computed
  double other;          // its amount in the feed of function 1 (mol)
  double start;          // its amount as the caller's start (mol)
  double tc, p;          // C, atm
  double ph;             // the pH given (that of function 1 at OTHER)
  bool answers;          // the call must answer (else it may fail clearly)
};

TEST(RoadPhInflow, AnswerHoldsTheAqueousLiquidAndThePhGiven) {
  const Row rows[] = {
      {"h2o-hexane", "C6H14IN", 0.35575033, 1.77875165, 282.902, 107.197, 6.997496357, false},
      {"h2o-hexane-mse", "C6H14IN", 0.35575033, 1.77875165, 282.902, 107.197, 6.997522703, false},
      {"h2o-nacl-pitzer", "NACLIN", 1.0, 1.5, 60.0, 1.0, 6.441559637, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.model);
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(r.model);
    ASSERT_GT(m.nu, 0);
    const int k = m.input(r.inflow);
    ASSERT_GT(k, 0);
    // Function 1 at the feed: the liquid and its pH.
    const scratch::Solved plain =
        scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {r.inflow, r.other}}), {.func = 1, .tc = r.tc, .p = r.p, .solids = 0});
    ASSERT_EQ(plain.ierr, 0);
    EXPECT_NEAR(scratch::value("PH"), r.ph, 1e-8);
    EXPECT_GT(scratch::value("LIQMOL"), 50.0);

    const scratch::Solved s = scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {r.inflow, r.start}}),
                                              {.func = 15, .tc = r.tc, .p = r.p, .spec1 = r.ph,
                                               .spec2 = static_cast<double>(k), .solids = 0});
    if (!r.answers && s.ierr != 0) {
      EXPECT_EQ(s.ierr, 3);
      continue;
    }
    ASSERT_EQ(s.ierr, 0);
    EXPECT_GT(scratch::value("LIQMOL"), 0.0);
    EXPECT_NEAR(scratch::value("PH"), r.ph, 1e-6 * r.ph);
    if (r.answers) {
      EXPECT_NEAR(scratch::value(r.inflow), r.other, 1e-6 * r.other);
    }
  }
}

}  // namespace tools_road_ph_inflow_test
