// The ionic strength of the current composition, stored in the model's "I" variable.
#include "data/records.hpp"
#include "thermo/activity.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {
constexpr double kWaterPerKg = 55.508250191225926;
using activity::x_from_log;
}  // namespace

double ionic_strength_of_composition() {
  const int nu = data::CSOL2A.NU;
  const double xw = x_from_log(1);
  // Converts mole fractions to molalities: with water at 0.98 and two singly charged ions at 0.01
  // each, f is 56.6 and the ionic strength 0.566. Without water the factor stays 1.
  double f = xw > 0.0 ? kWaterPerKg / xw : 1.0;
  if (data::CSOL127.MSEFRAME == 1) f = 1.0;
  double cat = 0.0, an = 0.0;
  const auto& ion = data::CSOL2E.IION;
  const auto& z = data::CSOL2F.ZERM;
  for (int i = 1; i <= nu; ++i) {
    if (ion(i) < 1) continue;
    const double t = f * x_from_log(i) * z(i) * z(i);
    (z(i) > 0.0 ? cat : an) += t;
  }
  return 0.5 * (cat + an);
}

void ISTREN(double& XI) {
  const double I = ionic_strength_of_composition();
  // The model variable receives the uncapped value; the limit of 100 applies only to XI.
  vars::set(data::CSETUP.NIPTR, I);
  XI = (I > 100.0 && data::CSOL127.MSEFRAME < 1) ? 100.0 : I;
}

}  // namespace elec
