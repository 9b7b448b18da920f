// Molar volume of a mixed-solvent liquid: the species' standard volumes weighted by mole
// fraction plus the excess volume of the pressure terms of the middle- and short-range parts,
// less each species' own terms at infinite dilution in the first species. Arrays run over the
// mixed-solvent list 1..NMSE; T in K; P in MPa unless stated.
#pragma once

#include "base/array.hpp"

namespace elec {

// Molar volume V (cm3/mol) at T, P (atm) and mole fractions X.
void MSEDEN(double T, double P, base::ArrayRef<double, 1> X, double& V);
// Charges and neutral flags of the list into module storage.
void MSESET();
// Standard volumes V0 (cm3/mol): the density-model source, then the standard-state source,
// then the stored volumes.
void MSEVST(double T, double P, base::ArrayRef<double, 1> V0);
void MSEV3(double T, double P, base::ArrayRef<double, 1> V0);
// The same from the standard-state equations; PA in atm.
void MSEV2(double T, double PA, base::ArrayRef<double, 1> V0);
// Excess volume (cm3/mol), its symmetric part, and the infinite-dilution terms D.
double MSETI(double T, double P, base::ArrayRef<double, 1> X);
void MSEPTT(double T, double P, base::ArrayRef<double, 1> D);
double MSETT(double T, double P, base::ArrayRef<double, 1> X);
// Short-range terms: infinite dilution (U) and excess volume, current and earlier forms.
void MSEPUQ(double T, double P, base::ArrayRef<double, 1> U);
void MSEPUQ_OLD(double T, double P, base::ArrayRef<double, 1> U);
double MSEUQ(double T, double P, base::ArrayRef<double, 1> X);
double MSEUQ_OLD(double T, double P, base::ArrayRef<double, 1> X);
// Middle-range terms: infinite dilution (M), excess volume, and the pair parameters B (N x N)
// at mole-fraction ionic strength I.
void MSEPMR(double T, double P, base::ArrayRef<double, 1> M);
double MSEMR(double T, double P, base::ArrayRef<double, 1> X);
void MSEDBP(int N, double T, double P, double I, base::ArrayRef<double, 2> B);

}  // namespace elec
