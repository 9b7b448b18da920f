// Surface tension of a liquid of one or more solvents with dissolved electrolytes, and the
// interfacial tension between two coexisting liquid phases. Tensions in mN/m inside, N/m
// returned; T in K, P in atm.
#pragma once

#include <functional>

#include "transport/solvent.hpp"

namespace elec {

// Surface tension SIGMA (N/m) and its ratio to that of the solvent mixture. X are amounts
// (mole fractions), LNG the logarithms of the activity coefficients; COEF, IWAT, IEQ, TCRIT
// the DIPPR data per solvent row; SSA / SSB the mixing-rule weights and factors; the records
// KREC(5, NREC) / VREC the electrolyte groups; PSEUDO / ITYP the pseudo-component data.
void PRESUR(int N, VecN NAMES, double T, VecR X, VecR LNG, MatR COEF, VecI IWAT, VecI IEQ, VecR TCRIT, MatR SSA,
            MatR SSB, int NREC, MatI KREC, VecR VREC, MatR PSEUDO, VecI ITYP, int NSOLV, VecN SOLNAM, double& SIGMA,
            double& RATIO);
void GETST0(double T, int NSOLV, VecN SOLNAM, VecR TCRIT, MatR COEF, VecI IWAT, VecI IEQ, MatR PSEUDO, VecI ITYP,
            VecR ST);
// DIPPR equation 100 or 106 with coefficients CF(1..5) (N/m), result in mN/m.
void DIPST0(double T, double TC, int IEQ, const double* CF, double& ST);
void H2OST(double T, double& ST);
void PSEUDO_SURFT(double T, double TC, double TB, double SG, double& ST);
void SURSOL(double T, int NSOLV, VecR ST, MatR K, MatR L, VecR XS, double& SMIX);

// Interfacial tension IFT (N/m) between two liquid phases of amounts X1 and X2.
void PREIFT(int N, VecN NAMES, VecR Z, double T, double P, VecR X1, VecR X2, MatR DEN, VecR LNG, MatR SA, MatR SB,
            MatR SC, int NREC, MatI KREC, VecR VREC, int NSOLV, VecN SOLNAM, double& IFT);
// Tension of the interface between the two solvent mixtures XS1 and XS2 (mN/m).
void IFTSOL(double T, double P, int NSOLV, MatR DEN, MatR SA, MatR SB, MatR SC, VecR XS1, VecR XS2, double& SIGMA0);
double FUNC2(double T, int NSOLV, VecR XS1, VecR XS2, VecR AREA, double S);
// Root of F between the ends X1 and X2 (the upper end widened by 1.2 up to ten times until
// the ends bracket a root), Brent's method with the width 2 t |b| + TOL / 2.
double ZBRENT2(const std::function<double(double)>& F, double X1, double X2, double TOL);

}  // namespace elec
