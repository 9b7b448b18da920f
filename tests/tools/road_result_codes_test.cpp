// The result accessor by code on a point solved as a caller solves it (EQINIT loads a shipped
// model, EQCALC solves the point): the dielectric constants of the liquids, which only the
// mixed-solvent model gives, and the single values of the stream vector that the water-free
// branch leaves. Published values: the static dielectric constant of water at 25 C and 0.1 MPa
// is 78.41 (Fernandez et al., J. Phys. Chem. Ref. Data 26 (1997) 1125); n-butane at 25 C boils
// at 243.4 kPa (2.402 atm) with a saturated liquid of 573.0 kg/m3 (Buecker and Wagner, J. Phys.
// Chem. Ref. Data 35 (2006) 929).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/array.hpp"
#include "reports/reports.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_result_codes_test {

struct Dielectric {
  int n = -1, ierr = -1;
  double liquid1 = -1.0, liquid2 = -1.0;
};

Dielectric dielectric_constants() {
  Dielectric d;
  double pair[2] = {-1.0, -1.0};
  elec::EQSOLD(5000, d.n, base::ArrayRef<double, 1>(pair, 2), d.ierr);
  d.liquid1 = pair[0];
  d.liquid2 = pair[1];
  return d;
}

TEST(RoadResultCodes, DielectricConstantOfSolvedWaterUnderTheMixedSolventModel) {
  scratch::Dir dir({"h2o-nacl-mse"});
  const scratch::Model m = scratch::Dir::load("h2o-nacl-mse");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s =
      scratch::eqcalc(m.feed({{"H2OIN", 55.508250191225926}}), {.func = 1, .tc = 25.0, .p = 0.986923});
  ASSERT_EQ(s.ierr, 0);
  const Dielectric d = dielectric_constants();
  EXPECT_EQ(d.ierr, 0);
  EXPECT_EQ(d.n, 2);
  EXPECT_NEAR(d.liquid1, 78.41, 0.05);
  EXPECT_EQ(d.liquid2, 0.0);  // no second liquid
}

TEST(RoadResultCodes, NoDielectricConstantsUnderAnAqueousModel) {
  scratch::Dir dir({"h2o-nacl-pitzer"});
  const scratch::Model m = scratch::Dir::load("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s =
      scratch::eqcalc(m.feed({{"H2OIN", 55.508250191225926}, {"NACLIN", 1.0}}), {.tc = 25.0, .p = 1.0});
  ASSERT_EQ(s.ierr, 0);
  const Dielectric d = dielectric_constants();
  EXPECT_EQ(d.ierr, 1);
  EXPECT_EQ(d.n, 0);
  EXPECT_EQ(d.liquid1, 0.0);
  EXPECT_EQ(d.liquid2, 0.0);
}

// The saved scaling values of code 2003 come in the model's count of scaling solids, the N3 of
// EQINIT: an array of that length takes them.
TEST(RoadResultCodes, ScalingTendenciesInTheModelsCount) {
  scratch::Dir dir({"h2o-nacl-halite"});
  const scratch::Model m = scratch::Dir::load("h2o-nacl-halite");
  ASSERT_GT(m.nu, 0);
  ASSERT_GE(m.n3, 1);
  const scratch::Solved s =
      scratch::eqcalc(m.feed({{"H2OIN", 55.508250191225926}, {"NACLIN", 1.0}}), {.tc = 25.0, .p = 1.0});
  ASSERT_EQ(s.ierr, 0);
  std::vector<double> v(static_cast<std::size_t>(m.n3), -1.0);
  int n = -1, ierr = -1;
  elec::EQSOLD(2003, n, base::ArrayRef<double, 1>(v.data(), m.n3), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, m.n3);
  for (int k = 0; k < m.n3; ++k) EXPECT_TRUE(std::isfinite(v[static_cast<std::size_t>(k)])) << k;
}

// A feed of n-butane alone takes the water-free branch; its bubble point at 25 C is read back
// by code: temperature, pressure, total amount and mass, and the amount and density of the
// liquid, which that branch reports as the second liquid.
TEST(RoadResultCodes, BubblePointOfButaneFromTheStreamVectorOfTheWaterFreeBranch) {
  scratch::Dir dir({"h2o-butane"});
  const scratch::Model m = scratch::Dir::load("h2o-butane");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s = scratch::eqcalc(m.feed({{"C4H10IN", 1.0}}), {.func = 2, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(s.ierr, 0);
  auto code = [](int c) {
    double v[2] = {0.0, 0.0};
    int n = -1, ierr = -1;
    elec::EQSOLD(c, n, base::ArrayRef<double, 1>(v, 2), ierr);
    EXPECT_EQ(ierr, 0) << c;
    EXPECT_EQ(n, 1) << c;
    return v[0];
  };
  EXPECT_EQ(code(1), 25.0);
  EXPECT_NEAR(code(2) / 2.402, 1.0, 0.01);
  EXPECT_NEAR(code(6), 1.0, 1e-9);
  EXPECT_NEAR(code(7), 58.1222, 1e-6);
  EXPECT_NEAR(code(401) + code(301), 1.0, 1e-9);
  EXPECT_LT(code(301), 1e-6);
  EXPECT_NEAR(code(406) / 573.0, 1.0, 0.005);
  EXPECT_EQ(code(101), 0.0);  // no aqueous liquid
}

}  // namespace tools_road_result_codes_test
