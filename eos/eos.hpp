// Equations of state and phase properties: the cubic equation of state of the vapour-phase
// species, the alternative vapour models, phase enthalpies, densities and volumes.
// Temperatures in K and pressures in atm unless stated.
#pragma once

#include "base/array.hpp"

namespace elec {

// SRK equation of state of the NP vapour-phase species of composition X (amounts or mole
// fractions) at T and P: IPHASE 2 the vapour-like root, 1 the liquid-like root; MODE 2 returns
// the fugacity coefficients PHI(1..NP) besides the compressibility Z and the departure
// functions HDEP and SDEP. IERR 0 proper root, 1 or 2 extrapolated, -1 or -2 no proper root.
void SRKF(double T, double P, base::ArrayRef<const double, 1> X, int IPHASE, int MODE,
          base::ArrayRef<double, 1> PHI, double& Z, double& HDEP, double& SDEP, int& IERR);
// The alternative vapour model, arguments as the vapour call of SRKF.
void NAKAZ(double T, double P, base::ArrayRef<const double, 1> Y, base::ArrayRef<double, 1> PHI,
           double& Z, double& HDEP, int& IERR);
// Enthalpy of one phase at TF (degrees Fahrenheit) and PATM: total H, per-species HI,
// derivative sum DH; IPHASE 2 vapour, -1 and 1 aqueous.
void ENTHAS(double TF, double PATM, int N, base::ArrayRef<const double, 1> X, int IPHASE,
            double& H, int IMODE, base::ArrayRef<double, 1> HI, double& DH, int K1, int K2);
// Enthalpy of the organic liquid.
void LIQ2EN(double T, double P, base::ArrayRef<const double, 1> X, double A4, double& H,
            base::ArrayRef<double, 1> HI, double& A7);
// Organic-liquid density by the Rackett equation.
void RACDEN(double T, double P, base::ArrayRef<const double, 1> X, double& RHO);
// Density of the aqueous phase.
void LIQDEN(double T, double& RHO);
// Enthalpy of the suspended solids of the amounts AMOUNTS.
void ENTHSC(double T, base::ArrayRef<const double, 1> AMOUNTS, double A3, double& H);

// Molar density RHO of the vapour of composition Y (ICODE 2).
void MSESRKDEN(int ICODE, double T, double P, base::ArrayRef<const double, 1> Y, double& RHO);
// Partial molar volume of water (L/mol) at T.
double WPMVOL(double T);
// Standard liquid volume V of the amounts W (one per species): IMODE 1 first liquid, 2 second
// liquid, 3 vapour, 4 all species.
void STDLIQVOL(int IMODE, int N, base::ArrayRef<const double, 1> W, double& V);
// Volume of the suspended solids.
void SCVOL(double& V);

}  // namespace elec
