// The water routines of the standard-state models that the transport models call.
// TEMPORARY: declared here until thermo/water.hpp is on this branch; water_fallback.cpp
// defines them from the saturated-liquid correlations until then.
#pragma once

namespace elec {
void H2ODEN(double T, double& RHO);
void H2ODIE(double T, double& EPS);
void QOHGKW(double T, double P, double& G, double& H, double& V);
}  // namespace elec

namespace elec {
// Activity coefficients of the current composition at T (IMODE 1: first liquid phase,
// 2: second), left as logarithms per species in CSOL102.
void ACTADD(double T, int IMODE);
}  // namespace elec
