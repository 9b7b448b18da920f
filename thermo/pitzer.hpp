// Pitzer ion-interaction model of the aqueous activity coefficients and the water activity,
// with the unsymmetrical mixing terms E-theta.
#pragma once

#include "base/array.hpp"

namespace elec {

// ln gamma (molality scale) of the solute species into LNG (the range from the first solute
// species after water to the last), and ln a_w into LNAW, from the current variable values.
void PITZGAM(base::ArrayRef<double, 1> LNG, double& LNAW);
// Like-charge mixing terms Phi, Phi_phi and Phi' at the ionic strength of the last PITZGAM.
void PITZHOMIX();
// E-theta and its ionic-strength derivative of a pair of like-signed charges ZI, ZJ at ionic
// strength I into ETH(K) and ETHP(K).
void PITZELECTS(double ZI, double ZJ, int K, double I, double APHI, base::ArrayRef<double, 1> ETH,
                base::ArrayRef<double, 1> ETHP);
// ln a_w of the current liquid as PITZGAM gives it with every solute's molality, and so the
// ionic strength, taken F times its value, the water's as it is; the variable values are put
// back before it returns (PITZGAM's own work tables then hold the scaled state).
double pitzer_lnaw_scaled(double f);

}  // namespace elec
