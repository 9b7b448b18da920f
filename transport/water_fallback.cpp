// TEMPORARY stand-ins for the water routines of the standard-state models (see
// water_link.hpp): the saturated-liquid density and dielectric correlations.
#include "transport/solvent.hpp"
#include "transport/water_link.hpp"

namespace elec {
void H2ODEN(double T, double& RHO) { H2ORHO(T, RHO); }
void H2ODIE(double T, double& EPS) { H2OEPS(T, EPS); }
void QOHGKW(double T, double P, double& G, double& H, double& V) {
  double rho = 0.0;
  H2ORHO(T, rho);
  G = 0.0;
  H = 0.0;
  V = 18015.34 / rho;
}
}  // namespace elec

#include "services/fatal.hpp"

namespace elec {
// Without the activity models in this build the surface and interfacial tensions cannot be
// evaluated: stop with a clear reason rather than assume ideal activities.
void ACTADD(double T, int IMODE) { FTNSTOP("actadd:  the activity models are not part of this build"); }
}  // namespace elec
