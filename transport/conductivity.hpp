// Specific electrical conductivity of the aqueous phase of the current solution: every
// cation-anion pair is a binary electrolyte at the ionic strength of the whole solution, its
// ion conductances come from the mean spherical approximation, and each ion's pair values are
// averaged over its counter-ions by equivalent fraction. T in K, concentrations in mol/L,
// conductances in S cm2/mol, conductivity in S/cm.
#pragma once

#include <vector>

#include "base/array.hpp"

namespace elec {

// Capacity of each ion list and extent of the pair matrices.
inline constexpr int MAXION = 150;

// One ion list of the aqueous conductivity model (cations or anions).
struct IonList {
  int n = 0;
  int idx[MAXION] = {};     // model species index
  double c[MAXION] = {};    // concentration, mol/L
  double z[MAXION] = {};    // signed charge
  double lam[MAXION] = {};  // limiting conductance
  double r[MAXION] = {};    // size parameter (radius, angstrom)
};

// MAXION x MAXION pair matrix indexed (cation position, anion position).
using PairMatrix = base::Array<double, 2>;

// Conductivity COND of the aqueous phase at T. IMODE 1 also writes the per-ion conductances
// SPCOND and limiting conductances SPCONR.
void CONCALA(int IMODE, double T, double& COND);
// Lists the cations and anions present with their data; CTOT is the total solute
// concentration (mol/L).
void GETIONA(int IMODE, double T, IonList& CAT, IonList& ANI, double& CTOT);
// Effective pair sizes SIGP and ionic-strength limits ICAP (-100: none) from the model's pair
// records.
void BINPARA(const IonList& CAT, const IonList& ANI, double T, PairMatrix& SIGP, PairMatrix& ICAP);
// Effective size of one pair from its NPAR coefficients PAR.
void EFFSIG(const IonList& CAT, const IonList& ANI, int NPAR, const double* PAR, double T, double ICAPIJ,
            double& SIGPIJ);
// The pair model and the averages: ion conductances LCP/LCM in the solution, molar
// conductivity LAMBDA and conductivity COND; IERR = 1 when the solution carries no charge.
void PRECON(int IMODE1, int IMODE2, double CTOT, double T, const IonList& CAT, const IonList& ANI,
            const PairMatrix& SIGP, const PairMatrix& ICAP, double* LCP, double* LCM, double& LAMBDA,
            double& COND, int& IERR);

}  // namespace elec
