// Pure-solvent and solvent-mixture properties of the transport models: water viscosity,
// pure-liquid viscosities by correlation type (with the petroleum-fraction method), molar
// volumes, dielectric constants and the mixing rules for viscosity and dielectric constant.
// Temperatures in K, pressures in atm, viscosities in Pa s (H2OVIS, PSEUDO_VISC) or mPa s
// (LQVIS0, MIXVIS), molar volumes in cm3/mol.
#pragma once

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

using VecR = base::ArrayRef<double, 1>;
using VecI = base::ArrayRef<int, 1>;
using VecN = base::ArrayRef<base::C16, 1>;
using MatR = base::ArrayRef<double, 2>;
using MatI = base::ArrayRef<int, 2>;
using Tab3 = base::ArrayRef<double, 3>;

// Viscosity of liquid water, Pa s.
void H2OVIS(double T, double& ETA);
// Viscosities (mPa s) of N pure solvents; COEF has one row per solvent and five columns.
void LQVIS0(double T, double P, int N, VecI IWAT, MatR COEF, VecI ITYPE, VecR VIS);
// Viscosity (Pa s) of a petroleum fraction of boiling point TB (K) and specific gravity SG.
void PSEUDO_VISC(double T, double P, double C1, double TB, double SG, double& VIS);
// Liquid density (g/cm3) of a petroleum fraction.
void PSEUDO_DENS(double T, double P, double SG, double TB, double& RHO);
// Molar volumes (cm3/mol) of N pure solvents from the four density coefficients.
void SLVDEN(double T, int N, VecI IWAT, VecR D1, VecR D2, VecR D3, VecR D4, VecR V);
// Dielectric constant A + B/T of a pure solvent; water when both are zero.
void EPSPUR(double A, double B, double T, double& EPS);
// Viscosity (mPa s) of a solvent mixture; P and G are the pair tables (j, k, 1..3).
void MIXVIS(int N, VecN NAMES, Tab3 P, Tab3 G, double T, VecR X, VecR V, VecR ETA, double& ETAMIX);
// Molar density (mol/cm3) and dielectric constant of a solvent mixture; EPSTAB has the two
// coefficients of each solvent in its columns.
void MIXEPS(int N, VecN NAMES, double T, VecR X, VecR V, MatR EPSTAB, double& RHOM, double& EPSM);

// Correlations of pure water of the same family.
void H2OEPS(double T, double& EPS);
void H2ORHO(double T, double& RHO);
void H2OETA(double T, double& ETA);
double NLOG(double X);

}  // namespace elec

namespace elec {
// A four-index table (i, j, k, m) over contiguous storage with extents n1, n2, n3 of the
// first three indices (the species-specific solvent-pair tables).
struct Tab4 {
  double* p = nullptr;
  base::idx n1 = 0, n2 = 0, n3 = 0;
  double& operator()(base::idx i, base::idx j, base::idx k, base::idx m) const {
    return p[(i - 1) + n1 * ((j - 1) + n2 * ((k - 1) + n3 * (m - 1)))];
  }
};
}  // namespace elec
