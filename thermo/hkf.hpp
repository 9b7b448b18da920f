// Standard-state properties of aqueous species by the revised Helgeson-Kirkham-Flowers
// equations, with the solvent function g of water and the Born coefficient.
//
// The caller loads the species into the work vector data::CSOL18.WHKF (1 charge, 2 omega at
// 298.15 K and 1 bar (absolute), 3-6 a1..a4, 7-8 c1, c2, 16 G of formation, 17 H of
// formation, 18 S at 298.15 K) and reads the result: code 2 V (cm3/mol) at 11, 3 Cp at 12,
// 6 G at 13, 5 H at 14, 4 S at 15. T in K, P in bar, energies in cal/mol.
#pragma once

namespace elec {

// Solvent function g (angstrom) of the HKF equations and its derivatives: ICODE 1 g, 2 dg/dP
// (per bar), 3 dg/dT, 4 d2g/dT2; 0 outside the range of the correlation. Cached per code.
double QOGHKF92(double T, double P, int ICODE);
// Empties the single-state caches of the standard-state and Debye-Hueckel routines and sets
// the HKF reference constants again.
void QOHGIN();
// One property (ICODE 2..6) of species ISPEC; ICODE below 2 only sets the reference
// constants of the work vector.
void QOHKFX(double T, double P, int ICODE, int ISPEC);
// The HKF equations at max(T, 5 K) for the species in the work vector.
void QOHKF(double T, double P, int ICODE);
// Constant-heat-capacity extrapolation below 273.15 K and above the limit TLIM.
void QOLOWT(double T, double P);
void QOHIGHT(double T, double P, double TLIM);
// Born coefficient of the species in the work vector: ICODE 1 conventional omega, 2 its
// pressure derivative, 3 and 4 its first and second temperature derivatives, 5 the absolute
// omega.
double QOOME(double T, double P, int ICODE);

}  // namespace elec
