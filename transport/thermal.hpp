// Thermal conductivity of a liquid electrolyte solution in one or more solvents: pure-solvent
// values (water correlation, polynomial, petroleum pseudo-component), the solvent-mixture
// rule, solute increments and species-pair terms. T in K, P in atm, W/(m K) inside; the
// solution value is returned in cal/(h m K).
#pragma once

#include "transport/solvent.hpp"

namespace elec {

// Increment THK(i, j) of species i in solvent j from the species-solvent coefficients
// THKBCF(1..3, species, solvent) or the species' constituents.
void SINTHM(int N, VecN NAMES, int NTRSPC, VecN TRVNAM, int NSOLV, Tab3 THKBCF, VecI NCLCNS, MatI ICLCNS,
            base::ArrayRef<base::C16, 2> CLCNAM, double T, MatR THK);

struct PrethmIn {
  int N = 0;
  VecN NAMES;
  VecR Z, X;             // charges and amounts of the species (solvents included)
  double T = 0.0, P = 1.0, U = 0.0;
  MatR TRSTHK;           // per-solvent rows: five polynomial coefficients
  VecI ITRTHK;           // 1: the water correlation
  VecR M;                // solvent molar masses, g/mol
  Tab3 SSTHK;            // solvent-pair coefficients (j, i, 1..3)
  MatR THK;              // SINTHM increments (species, solvent)
  int NREC = 0;
  MatI KREC;             // pair list (5, NREC)
  VecR VREC;
  MatR TRSVIS;           // per-solvent viscosity rows (pseudo-component data)
  VecI ITRVIS;
  int NSOLV = 0;
  VecN SOLNAM;
  VecR V;                // per-solvent parameter of the mixing rule
  int NTRSPC = 0;
  VecN TRVNAM;
  VecI ITRTYP;
};
// OUT = 860.4206 times the conductivity; RATIO relative to the solvent mixture.
void PRETHM(const PrethmIn& in, double& OUT, double& RATIO);
void GETLAM(double T, double P, int NSOLV, VecN SOLNAM, MatR TRSTHK, VecI ITRTHK, MatR TRSVIS, VecI ITRVIS, VecR LAM);
void THMDIP(double T, const double* COEF, double& OUT);
void H2OTHM(double T, double P, double& OUT);
void PSEUDO_THERMK(double T, double P, double TC, double TB, double PC, double& OUT);
void THMSOL(double T, int NSOLV, VecN SOLNAM, VecR M, VecR LAM, Tab3 SSTHK, VecR V, VecR XS, double& LMIX);
void EQTHITA(double T, int NSOLV, VecN SOLNAM, VecR V, VecR M, VecR LAM, MatR L2);

}  // namespace elec
