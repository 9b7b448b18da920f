// Conductances of the two ions of a binary electrolyte at finite concentration by the mean
// spherical approximation: MSA in water, MSACON in any solvent given by its dielectric
// constant and viscosity. Lengths in angstrom, concentrations in mol/L, T in K, conductances
// in S cm2/mol, viscosities in Pa s.
#pragma once

#include "transport/solvent.hpp"

namespace elec {

// Residual of the closure equation for the screening parameter at Gamma = G. REC holds the
// two diameters, concentrations and charges, T and the dielectric constant; it receives Pn
// (position 9) and Delta (position 10). IFLAG is set to 0; NREC and IDUM are not read.
double MSAGAM(double G, VecR REC, int NREC, int& IFLAG, int IDUM);
// Integrand exp(-K X) / X of the exponential integrals.
double MSAINT(double X, double K);
// Ion conductances LAM(1..2) in water at T from radii SIG, charges Z, concentrations X and
// limiting conductances LAM0.
void MSA(double T, VecR X, VecR SIG, VecR Z, VecR LAM0, VecR LAM);
// The same in a solvent of dielectric constant EPS and viscosity ETA (Pa s); R holds radii.
void MSACON(double T, VecR CONC, VecR R, VecR Z, VecR L0, double EPS, double ETA, VecR OUT);

}  // namespace elec
