// Viscosity of electrolyte solutions: relative viscosity = 1 + long-range electrostatic term
// (Onsager-Fuoss) + B-coefficient terms of the solutes + species-species terms driven by the
// ionic strength. The aqueous form (VISCOS and its steps) works on the engine's current
// solution; the mixed-solvent form (VISBCO, VISMOD, PREVIS2) on explicit arguments.
// Viscosities in mPa s, T in K.
#pragma once

#include "transport/mixcond.hpp"

namespace elec {

// Aqueous phase of the current solution: viscosity ETA (mPa s) and relative viscosity ETAR.
void VISCOS(double T, double& ETA, double& ETAR);
// Charges, model species indices and molar masses (kg/mol) of the aqueous species; MODE 3
// puts species 1 first. Returns the count.
int AUXVISA(int MODE, VecR CHG, VecI IDX, VecR AMW);
// Aqueous species present: names, concentrations (mol/L) and model indices; MODE 3 puts
// species 1 (water) first.
void AQUREGA(int MODE, int& NSP, VecN NAMES, VecR CONC, VecI IDX);
void VISCALA(VecI IDX, VecR CHG, double T, double& ETA, double& ETAR);
// B coefficients of the listed species in water at T.
void SINVISA(int NSP, VecN NAMES, double T, VecR B);
// NSP species with pair table PAIRS (NVISPP values per upper-triangle pair block).
void PREVISA(int NSP, VecI IDX, VecR CHG, VecR CONC, VecR B, VecR PAIRS, double T, double& ETA, double& ETAR);
// Long-range term DLR of the ions in water and the water viscosity ETAW (Pa s).
void AVIS(double T, int NSP, VecR CHG, VecR CONC, VecI IDX, double& DLR, double& ETAW);

// B coefficients B(i, s) of the species in each solvent from the limiting-data list
// (BDATA(1..3, entry, solvent): b1, b2, b3; b1 <= -99 marks a composite).
void VISBCO(int N, VecN NAMES, int NLIM, VecN LIMNAM, int NSOLV, Tab3 BDATA, VecI NCNS, MatI NUCNS,
            base::ArrayRef<base::C16, 2> CNSNAM, double T, MatR B);
// Long-range term of the ions in a solvent mixture (x, molar volumes V, dielectric constant
// EPS, viscosity ETA0 in mPa s).
void VISMOD(double T, int NS, VecN NAMES, VecR Z, VecR M, int NSOLV, VecN SOLNAM, VecR X, VecR V, double EPS,
            double ETA0, int NLIM, VecN LIMNAM, VecR ZLIM, const Tab4& PTAB, const Tab4& GTAB,
            const LimTables& TAB, double& DLR);

// Inputs of the mixed-solvent viscosity model.
struct Previs2In {
  int NS = 0;
  VecN NAMES;
  VecR Z, M;                 // charges and amounts of the species (solvents included)
  Tab3 P, G;                 // solvent-mixture pair tables (j, k, 1..3)
  Tab4 PTAB, GTAB;           // per-ion solvent-pair tables
  MatR B;                    // B coefficients (species, solvent)
  int NREC = 0;
  MatI KREC;                 // (5, NREC)
  VecR VREC;
  double T = 0.0, P_ATM = 1.0;
  int NSOLV = 0;
  VecN SOLNAM;
  MatR DEN, EPSTAB, VISTAB;  // per-solvent rows: 4 density, 2 dielectric, 5 viscosity coefficients
  VecI VISTYP;
  int NMOD = 0;              // model species list
  VecN MODNAM;
  VecI MODTYP;
  VecR MODZ;
  int NLIM = 0;
  VecN LIMNAM;
  VecR ZLIM;
  LimTables TAB;
};
void PREVIS2(const Previs2In& in, double& ETA, double& ETAR);

}  // namespace elec
