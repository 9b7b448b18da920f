// The compressibility factor of the vapour (USER5 code 21) through the library's own vapour
// association model: a single vapour species whose attraction a and third parameter c are
// constants and whose co-volume b is fixed, so that the model's pressure at a volume V has the
// closed form of a Carnahan-Starling repulsion with y = b / (4 V):
//   P = R T (1 + y + y^2 - y^3) / ((1 - y)^3 V) - a / ((V + c) V),
// and the Z that code 21 gives at that pressure is P V / (R T).
#include <gtest/gtest.h>

#include <cmath>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/shipped.hpp"
#include "services/names.hpp"

namespace functions_user5_vapour_test {

constexpr double kR = 0.082054;  // L atm / (mol K), the model's gas constant

double model_pressure(double T, double V, double a, double b, double c) {
  const double y = b / (4.0 * V), d = 1.0 - y;
  return kR * T * (1.0 + y + y * y - y * y * y) / (d * d * d * V) - a / ((V + c) * V);
}

struct Case {
  double T, V, a, b, c;
};

class User5Vapour : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
};

TEST_P(User5Vapour, CompressibilityOfTheAssociationModelIsItsClosedForm) {
  ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl")) << modelfile::read_failure();
  const Case k = GetParam();
  const double P = model_pressure(k.T, k.V, k.a, k.b, k.c);
  ASSERT_GT(P, 0.0);
  functest::write_state({{"T", k.T}, {"PT", P}, {"YH2O", 1.0}, {"H2O", 1.0}, {"LIQMOL", 55.5}});
  // The vapour fraction of water through its variable, as the property set-up links it.
  auto& iy = data::CUNTHM.IYVAR;
  if (!iy.allocated()) iy.allocate(1);
  iy(1) = elec::LOOKUPNAMEV("YH2O");
  ASSERT_GT(iy(1), 0);
  auto& d = data::CSOL2D;
  data::CSOL2A.NNV = 1;
  data::CENGIN.VAPMOD = 3.0;
  data::CENGIN.VMVLST = 0.0;
  // b = 10^-(A9 + A10 T) with A10 = 0; a from the diagonal w (no energy terms); c.
  d.A9(1) = -std::log10(k.b);
  d.A10(1) = 0.0;
  d.A11(1) = d.A12(1) = d.A13(1) = d.A16(1) = 0.0;
  d.A8(1, 1) = 0.0;
  d.A17(1) = k.a;
  d.A18(1) = k.c;
  data::CENGIN.U5VALD = 0;
  const double z = elec::USER5(k.T, 21, 1);
  const double want = P * k.V / (kR * k.T);
  EXPECT_NEAR(z, want, 1e-5 * want) << "P " << P << " atm";
  EXPECT_LT(z, 1.0 + k.b / k.V * 1.5);
}

INSTANTIATE_TEST_SUITE_P(States, User5Vapour,
                         ::testing::Values(
                             // Steam-like attraction at 373.15 K near 1 atm, and at 473.15 K near 10 atm.
                             Case{373.15, 30.0, 5.5, 0.03, 0.0}, Case{473.15, 3.5, 5.5, 0.03, 0.01},
                             // Repulsion alone: Z above 1.
                             Case{300.0, 1.0, 0.0, 0.1, 0.0}));

}  // namespace functions_user5_vapour_test
