// Debye-Hueckel parameters of water, the extended Debye-Hueckel water term, and the
// solution-property terms of the central temperature-dependent built-in function.
// Temperatures in K unless stated, pressures in bar.
#pragma once

#include <array>

#include "base/array.hpp"

namespace elec {

// Debye-Hueckel A (kg^0.5 mol^-0.5, decimal form) and B (cm^-1 kg^0.5 mol^-0.5) of water,
// each cached for one state.
double QOAGAM(double T, double P);
double QOBGAM(double T, double P);
// 1 + A0 B sqrt(I); A0 receives the mean ion-size parameter (cm).
double QODHDN(double T, double P, double& A0);
// Water term of the extended Debye-Hueckel model.
double QOAH2O(double T, double P);
// Pair term of species I and J from the model's pair records (types 5 and 6); 0 when none.
double QOBTER(int I, int J);
// Fills the phase mole-fraction vectors from the current variable values.
void XYFRAC();
// Twelve reaction volume changes (cm3/mol) at T for the pressure corrections.
void PRCORR(double T, base::ArrayRef<double, 1> DV);
// Enthalpy H at T (K) of the solids of the solid list weighted by their amounts X(1..NSOL),
// each integrated from 298.15 K with the six coefficients of its row of the solid-species
// table; fills the per-solid enthalpies (CSOL5G.A7) and their heat-capacity sum, the
// temperature slope of H that the Jacobian's enthalpy row reads (CENGIN.DHSDT).
void SOLENT(double T, base::ArrayRef<const double, 1> X, double& H);
// Rank of species S among the solid-type species (its row of the solid-species table); 0 for
// a species of another class.
int solid_rank(int s);
// The six coefficients c1..c6 (entries 1..6; entry 0 unused) of the row of species S in the
// solid-species table: c1 its enthalpy at 298.15 K, Cp = c2 + c3 T + c4 / T^2 + c5 T^2 + c6 T^3.
// All 0 for a species without a row.
std::array<double, 7> solid_coefficients(int s);
// Cp of those coefficients at T (K); the 1/T^2 term is left out at T = 0.
double solid_heat_capacity(const std::array<double, 7>& c, double T);
// Molar volume (cm3/mol) at TC (degrees Celsius): ICODE 5 water, 6 zero, others a dissolved
// species of the characteristic volume of its code; V is left unchanged where no rule
// applies.
void PVMOL(int ICODE, double TC, double& V);
// Solid-substream data that only a process-simulator host supplies.
void GET_SOLSUB(base::ArrayRef<double, 1> X);
int GET_NSOLSUB();
void SET_HSUBSTR(base::ArrayRef<double, 1> X);

}  // namespace elec
