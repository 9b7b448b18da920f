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

}  // namespace elec
