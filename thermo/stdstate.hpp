// Standard Gibbs energies shared by the K-value and Gibbs-energy routines (cal/mol).
#pragma once

namespace elec::stdstate {

// Vapour species: G of formation Gf and entropy S at 298.15 K with the heat capacity
// a + b T + c T^2 + d T^3 + e / T^2.
double vapour_g(double T, double Gf, double S, double a, double b, double c, double d, double e);
// The correlated class: (h4 + 0.98726 w) h1 + h2 + h3 h5 with the cation Born coefficient w
// of charge h6 and radius h5.
double correlated_g(double h1, double h2, double h3, double h4, double h5, double h6);
// Places the charge and HKF parameters of species i into the standard-state work record
// (entry 1 the charge, 2..8 parameters 1..7, 16 parameter 8, 17 parameter 10, 18 parameter 9).
void load_hkf_record(int i);
// Aqueous species i by the HKF equations at T (K) and P (bar).
double aqueous_g(int i, double T, double P);
// Solid species i at T (K) and P (atm) from its volume and heat-capacity coefficients.
double solid_g(int i, double T, double P);

}  // namespace elec::stdstate
