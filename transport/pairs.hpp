// Species-pair size terms of the mixed-solvent conductivity model: the conductivity pair list
// of the model evaluated at the temperature, solvent composition and ionic strength.
#pragma once

#include "transport/solvent.hpp"

namespace elec {

// Ionic-strength form P1 exp(X^0.2 (P2 + P3 X^0.4 + P4 X)), kept within [0.001, 20].
void BIPTDP(double X, double P1, double P2, double P3, double P4, double& OUT);
// Pair size-term matrix PSZ (default: the size of the row species) and limits BI (-100) of
// the selected species from the list KREC(5, NREC) / VREC.
void BINPAR(int NSEL, VecN SELNAM, VecR CONC, VecR SELZ, int NTW, VecR XS, double T, int NREC, MatI KREC, VecR VREC,
            VecR SIZ, MatR PSZ, MatR BI);

}  // namespace elec
