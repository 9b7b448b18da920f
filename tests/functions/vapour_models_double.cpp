// Test doubles of the two alternative vapour models that function 3 calls (not built yet):
// each records its call and writes known fugacity coefficients, so that a test can see which
// model ran, with which arguments, and what the function made of the result.
#include "eos/eos.hpp"
#include "data/records.hpp"
#include "vapour_models_double.hpp"

namespace functest {
VapourModelCalls vapour_model_calls;
}

namespace elec {

void NAKA(double T, double P, double& Z, base::ArrayRef<const double, 1> Y, int& IERR) {
  auto& c = functest::vapour_model_calls;
  ++c.naka;
  c.t = T;
  c.p = P;
  c.y.assign(Y.data(), Y.data() + Y.size());
  Z = 0.9;
  IERR = 0;
  auto& phi = data::CSOL2D.A14;
  for (int k = 1; k <= phi.size(); ++k) phi(k) = c.naka_phi(k);
}

void FUGCCA(double P, double T, base::ArrayRef<const double, 1> Y) {
  auto& c = functest::vapour_model_calls;
  ++c.fugcca;
  c.t = T;
  c.p = P;
  c.y.assign(Y.data(), Y.data() + Y.size());
  auto& phi = data::CSOL2D.A7;
  for (int k = 1; k <= phi.size(); ++k) phi(k) = c.fugcca_phi(k);
}

}  // namespace elec
