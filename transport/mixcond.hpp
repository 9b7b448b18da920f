// Electrical conductivity of electrolytes in a solvent or a solvent mixture: limiting ionic
// data per solvent (IONLIM, CONLIM), their mixing (CONION with the solvent-mixture rule
// IONRAD / IONRA0) and the multi-ion conductivity model (PRECON1). T in K, concentrations in
// mol/L, conductances in S cm2/mol, diffusion coefficients in m2/s, radii in angstrom.
#pragma once

#include "transport/solvent.hpp"

namespace elec {

// The limiting-data tables of a species list (model species m, solvent s).
struct LimTables {
  Tab3 TLIM;                          // (points, m, s) temperatures, degrees Celsius
  Tab3 VLIM;                          // (points, m, s) values
  MatI NTLIM;                         // (m, s) number of points
  MatR BLIM;                          // (m, s) extrapolation coefficient, K
  VecR RLIM;                          // (m) size parameter
  VecI NCNST;                         // (m) number of constituents
  MatI NUCNST;                        // (c, m) constituent coefficients
  base::ArrayRef<base::C16, 2> CNSNAM;  // (c, m) constituent names
};

// Nernst-Einstein constants: R (single precision) times 1e-4, and F squared.
inline constexpr double kR4 = 0.0008314330101013183;
inline constexpr double kF2 = 9309270800.816406;
inline constexpr double kRgas = static_cast<double>(8.31433f);

// Limiting conductance LAM, diffusion coefficient DIF and size SIZE of ION in SOLVENT. A
// blank SOLVENT becomes "H2O".
void IONLIM(const base::C16& ION, base::C16& SOLVENT, int NSOLV, VecN SOLNAM, double T, int NLIM, VecN LIMNAM,
            VecR ZLIM, double& SIZE, double& LAM, double& DIF, const LimTables& TAB);
// IONLIM over the ions (|Z| > 0.01) and solvents: LAMLIM(i, s) and DLIM(i, s).
void CONLIM(double T, int NION, VecN IONS, VecR Z, int NSOLV, VecN SOLNAM, int NLIM, VecN LIMNAM, VecR ZLIM,
            const LimTables& TAB, MatR LAMLIM, MatR DLIM);
// Limiting conductance LAM0 of each ion in the solvent mixture X (molar volumes V) from its
// per-solvent diffusion coefficients; PTAB and GTAB hold (solvent, solvent, ion, 1..2).
void CONION(double T, int NION, VecN IONS, VecR Z, int NSOLV, VecN SOLNAM, VecR X, VecR V, const Tab4& PTAB,
            const Tab4& GTAB, MatR DLIM, VecR LAM0);
// Solvent-mixture rule for one species: RESULT from per-solvent values P.
void IONRA0(double T, int N, VecR X, VecR P, VecR V, MatR P0, MatR G0, MatR P1, MatR G1, double& RESULT);
void IONRAD(const base::C16& NAME, double Z, double T, int N, VecN SOLV, VecR X, VecR P, VecR V, MatR P0,
            MatR P1, MatR G0, MatR G1, double& RESULT);

// The four n x n solvent-pair matrices of one species that IONRAD takes (P0, P1, G0, G1), laid
// over 4 n^2 values from `at`, filled row by row from the species-specific pair tables P and G
// (the first and second coefficient of each: P(a, b, i, 1..2), G(a, b, i, 1..2)).
struct IonPairMatrices {
  IonPairMatrices(double* at, int n)
      : p0(at, n, n), p1(at + n * n, n, n), g0(at + 2 * n * n, n, n), g1(at + 3 * n * n, n, n), n_(n) {}
  // Row a (solvent a against every solvent) of species i.
  void take_row(const Tab4& P, const Tab4& G, int i, int a) {
    for (int b = 1; b <= n_; ++b) {
      p0(a, b) = P(a, b, i, 1);
      p1(a, b) = P(a, b, i, 2);
      g0(a, b) = G(a, b, i, 1);
      g1(a, b) = G(a, b, i, 2);
    }
  }
  MatR p0, p1, g0, g1;

 private:
  int n_;
};

// Inputs of the multi-ion conductivity model.
struct Precon1In {
  double T = 0.0;
  int N = 0;           // species (ions, neutral solutes and solvents)
  VecR X, Z, L0;       // concentration, charge, limiting conductance at T
  double TMAX = 1000.0, TMIN = 0.0;
  VecR L0B1, L0B2;     // limiting conductances at the bracket temperatures
  double EPSB1 = 0.0, EPSB2 = 0.0, ETAB1 = 0.0, ETAB2 = 0.0;
  VecR RAD;            // radius of each species where the pair table gives none
  MatR A1, A2, BI;     // pair size term at T1 and T2, pair ionic-strength limits
  double EPS = 0.0, ETA = 0.0;  // solvent mixture at T (ETA in Pa s)
  // The engine's species conductances (SPCOND) are cleared at the end for the engine's own
  // conductivity call; the regression program's point evaluation leaves the engine's data alone.
  bool clear_species_conductances = true;
};
// Conductivity KAPPA (S/cm) and the cation / anion conductances LAMC / LAMA; IERR = 1 when
// the solution has no cations or no ionic strength (outputs untouched).
void PRECON1(const Precon1In& in, VecR LAMC, VecR LAMA, double& KAPPA, int& IERR);

}  // namespace elec
