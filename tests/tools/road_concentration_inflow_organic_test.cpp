// Function 17 (a species value given at the temperature and pressure, an inflow computed) on the
// organic models h2o-butane and h2o-hexane, through the engine's entry points. The species
// values of these models are mole fractions in their phase. Where the point is all vapour, the
// solve with the species held handed back the vapour of the inflows as they stood (or did not
// converge) and every call failed with IERR 3, while function 1 at the right inflow holds the
// value. Two phases of the two components at a given temperature and pressure hold fixed
// compositions: there the value given fixes no inflow, and any point holding it is an answer;
// a value given for a phase that forms at no inflow is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_concentration_inflow_organic_test {

using answer::State;

struct Row {
  const char* model;
  double water, organic;  // the feed (mol) of the point that holds the value
  double tc, p;
  const char* species;    // the species given
  const char* variable;   // its model variable
  double value;           // the value given
  const char* inflow;     // the inflow computed
  double start;           // its start, times the feed's
  double expected;        // the inflow expected; 0 where the value fixes none
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.model << " " << r.species << " " << r.value << ", " << r.inflow << " from " << r.start;
}

class RoadConcentrationInflowOrganic : public ::testing::TestWithParam<Row> {
 protected:
  scratch::RowModel load_;
};

const char* organic_inflow(const std::string& model) { return model == "h2o-butane" ? "C4H10IN" : "C6H14IN"; }

TEST_P(RoadConcentrationInflowOrganic, FindsTheInflowThatFunctionOneHolds) {
  const Row& r = GetParam();
  const scratch::Model& m = load_(r.model);
  const char* org = organic_inflow(r.model);
  const int sp = m.species(r.species), k = m.input(r.inflow);
  ASSERT_GT(sp, 0);
  ASSERT_GT(k, 0);
  std::vector<double> fin = m.feed({{"H2OIN", r.water}, {org, r.organic}});
  fin[static_cast<std::size_t>(k - 1)] *= r.start;
  const scratch::Solved res = scratch::eqcalc(
      fin, {.func = 17, .tc = r.tc, .p = r.p, .spec1 = r.value, .spec2 = double(sp), .spec3 = double(k)});
  ASSERT_EQ(res.ierr, 0);
  const State found = answer::state_of(res);
  const double inflow = scratch::value(r.inflow);
  EXPECT_NEAR(scratch::value(r.variable), r.value, 1e-6 * r.value);
  if (r.expected > 0.0) EXPECT_NEAR(inflow, r.expected, 1e-6 * r.expected);
  // Function 1 at the inflow found holds the value, in the same state.
  fin[static_cast<std::size_t>(k - 1)] = inflow;
  const State plain = answer::state_of(scratch::eqcalc(fin, {.func = 1, .tc = r.tc, .p = r.p}));
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_NEAR(scratch::value(r.variable), r.value, 1e-6 * r.value);
  const double total = r.water + r.organic;
  EXPECT_TRUE((answer::Compare{total, 1e-6}.same(found, plain))) << answer::text(found) << " / " << answer::text(plain);
  // The phase of the species is there.
  if (std::string(r.variable)[0] == 'Y') EXPECT_GT(plain.vap, 0.0);
  else EXPECT_GT(plain.liq, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RoadConcentrationInflowOrganic,
    ::testing::Values(
        // All vapour: the vapour's water fraction (0.01 mol in 1.01), either inflow computed,
        // and the organic's fraction with the water computed.
        Row{"h2o-butane", 0.01, 1.0, 25.0, 1.0, "H2OVAP", "YH2O", 0.0099009900990099, "H2OIN", 0.7, 0.01},
        Row{"h2o-butane", 0.01, 1.0, 25.0, 1.0, "H2OVAP", "YH2O", 0.0099009900990099, "C4H10IN", 1.3, 1.0},
        Row{"h2o-butane", 0.01, 1.0, 25.0, 1.0, "C4H10VAP", "YC4H10", 0.99009900990099, "H2OIN", 1.3, 0.01},
        Row{"h2o-butane", 1.0, 0.01, 120.0, 1.0, "C4H10VAP", "YC4H10", 0.0099009900990099, "C4H10IN", 0.7, 0.01},
        Row{"h2o-hexane", 0.01, 1.0, 150.0, 1.0, "H2OVAP", "YH2O", 0.0099009900990099, "H2OIN", 0.7, 0.01},
        Row{"h2o-hexane", 1.0, 0.01, 150.0, 1.0, "C6H14VAP", "YC6H14", 0.0099009900990099, "C6H14IN", 1.3, 0.01},
        // The water liquid: the dissolved organic's fraction fixes the organic inflow.
        Row{"h2o-butane", 55.508, 0.001, 25.0, 10.0, "C4H10AQ", "C4H10AQ", 1.801509662e-05, "C4H10IN", 0.7, 0.001},
        // Vapour beside the water liquid: the vapour's water fraction is the saturated one at
        // any inflow that keeps both phases.
        Row{"h2o-butane", 0.5, 1.0, 25.0, 1.0, "H2OVAP", "YH2O", 0.03127785512, "H2OIN", 0.7, 0.0},
        Row{"h2o-butane", 0.5, 1.0, 25.0, 1.0, "C4H10VAP", "YC4H10", 0.9687221449, "C4H10IN", 1.3, 0.0}));

// The vapour's water fraction where no vapour forms at any water inflow (n-hexane and water at
// 25 C boil only below about 0.23 atm): no state holds it, and the call fails clearly.
TEST(RoadConcentrationInflowOrganicRefused, NoVapourHoldsTheValue) {
  scratch::RowModel load;
  const scratch::Model& m = load("h2o-hexane");
  const scratch::Solved res = scratch::eqcalc(m.feed({{"H2OIN", 0.007}, {"C6H14IN", 1.0}}),
                                              {.func = 17, .tc = 25.0, .p = 1.0, .spec1 = 0.0099009900990099,
                                               .spec2 = double(m.species("H2OVAP")), .spec3 = double(m.input("H2OIN"))});
  EXPECT_EQ(res.ierr, 3);
  ASSERT_GE(data::CGEN56.NERRLS, 1);
  EXPECT_NE(std::string(data::CGEN56.ERRTXT(1, data::CGEN56.NERRLS).trimmed()).find("ERROR"), std::string::npos);
}

}  // namespace tools_road_concentration_inflow_organic_test
