// The three terms of the mixed-solvent electrolyte model (long range with the solvent's
// dielectric constant and density, middle range, short range), their limits at infinite
// dilution in the reference solvent, and the pair bookkeeping they share. Positions run over
// the model's mixed-solvent species list 1..NMSE; T in K, P in bar.
#pragma once

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

using Vec1 = base::ArrayRef<double, 1>;

// Long range: solvent properties (dielectric constants D, ES; molar density DS in mol/cm3;
// their derivatives DDS, DD, DES by the amount of each species) and the Debye-Hueckel
// parameter AX on the mole-fraction scale.
void AMSEGET(double T, double P, Vec1 X, double& D, double& ES, double& DS, Vec1 DDS, Vec1 DD, Vec1 DES,
             double& AX);
void AMSED2(double T, double P, Vec1 X, double& D, double& ES, double& DS, Vec1 DDS, Vec1 DD, Vec1 DES);
// Long-range ln gamma LR at the mole-fraction ionic strength I.
void AMSEGM1(Vec1 X, double I, double D, double DS, Vec1 DDS, Vec1 DD, double AX, Vec1 LR);
// Dielectric constant of the solution with binary corrections and the salt effect.
void AMSEDIELCONST(double T, double P, Vec1 X, double& EPS);
// Pure-liquid molar volumes (cm3/mol) of the neutral species; OWN: a model with H3OION uses
// each species' own density coefficients (else water's for every solvent).
void AMSEV2(double T, Vec1 V, bool OWN);
// The polarisation function (E - 1)(2E + 1) / (9E).
double AMSEPOL(double E);

// Middle range: the pair bookkeeping (created once), the packed pair lists, B_ij with its
// ionic-strength term (MODE > 0), and ln gamma MR.
void AMSEGMI();
void AMSESPRS();
void AMSEMID(double T, double P, double I, int MODE);
void AMSEGM32(double T, double P, Vec1 X, Vec1 MR);

// Short range (UNIQUAC with composition-dependent interaction energies): ln gamma SR.
void AMSEGM4(double T, double P, Vec1 X, Vec1 SR);

// Species list of the model's own species: N = NMSE, NNEU the last position with |z| < 0.1,
// names (LEN characters) and charges.
void AMSEGMX(int& N, int& NNEU, base::ArrayRef<base::C16, 1> NAMES, int LEN, Vec1 Z);
// Reference parts at infinite dilution in the reference solvent: long range (0), middle
// range (-2 B_1i at I = 0), short range.
void AMSEGM10(double T, Vec1 OUT);
void AMSEGM30(double T, double P, Vec1 OUT);
void AMSEGM40(double T, double P, Vec1 OUT);

// The entries of row i of a packed pair list with row pointers ROWS: positions LO..HI (an empty
// range, HI < LO, for a row without entries).
inline void mse_row_range(const base::Array<int, 1>& ROWS, int i, int& LO, int& HI) {
  LO = ROWS(i);
  HI = LO >= 1 ? ROWS(i + 1) - 1 : LO - 1;
}
// Calls f(i, j, e) for every listed pair (i, j) of a packed list with row pointers ROWS and
// columns COLS, rows 1..N in order; e is the pair's position in the coefficient rows.
template <class F>
void mse_for_pairs(const base::Array<int, 1>& ROWS, const base::Array<int, 1>& COLS, int N, F&& f) {
  for (int i = 1; i <= N; ++i) {
    int lo, hi;
    mse_row_range(ROWS, i, lo, hi);
    for (int e = lo; e <= hi; ++e) f(i, COLS(e), e);
  }
}
// An exponent limited to -300..300.
inline double mse_clip(double v) { return v < -300.0 ? -300.0 : v > 300.0 ? 300.0 : v; }

}  // namespace elec
