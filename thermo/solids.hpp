// Solid phases: the link of species to the solid table, solid volumes and densities, solid
// Gibbs energies, and the dissolution constants of the scaling-tendency table.
#pragma once

#include "base/array.hpp"

namespace elec {

// Links every species to its entry of the solid table (IPSOL).
void SOLLOC();
// ISPEC > 0: molar volume V (L/mol) and molar density RHO (mol/L) of that solid at T (K);
// ISPEC = 0: total volume (L) and mean molar density of all solids present.
void SOLDEN(int ISPEC, double T, double& RHO, double& V);
// Standard Gibbs energy G (cal/mol) of a solid at T (K) and P (atm) from its formation Gibbs
// energy GF, entropy S, molar volume V (cm3/mol) and heat capacity
// CP(1) + CP(2) T + CP(3)/T^2 + CP(4) T^2 + CP(5) T^3.
void SLDPROP(double T, double P, double GF, double S, double V, base::ArrayRef<const double, 1> CP,
             double& G);
// ln K of the N rows of the scaling-tendency table at T (K); X is not used.
void MLTKVAL1(int N, double T, double X, base::ArrayRef<double, 1> VALUES);

// Saturated-liquid water density (g/cm3) and log10 of the ionisation constant of water
// (Marshall-Franck) at T (K), shared with the multicomponent K values.
void water_density_and_log_kw(double T, double& rho, double& log_kw);

}  // namespace elec
