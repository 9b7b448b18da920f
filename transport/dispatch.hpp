// Property dispatch of the mixed-solvent transport calculation: hands the gathered state of a
// liquid phase and the model's transport tables (TRANS00 / TRANS01) to the model of the
// property code held in TRANS00.ITRPRP.
#pragma once

#include "transport/mixcond.hpp"

namespace elec {

// The state gathered by the transport driver for one call.
struct Binary2In {
  double T = 0.0, P = 1.0;       // K, atm
  int NSEL = 0;                  // selected species (water, neutral aqueous species, ions)
  VecN SELNAM;
  VecR CONC, SELZ;               // mol/L and charges
  VecR SOLAMW;                   // molar masses (kg/mol) of the selected species
  double EPSM = 0.0, VISM = 0.0;  // solvent mixture at T (VISM in mPa s)
  VecR CION;                     // limiting conductances in the mixture at T
  VecR SELSIZ;
  VecR XS, RHOS;                 // salt-free solvent fractions, pure-solvent molar volumes
  MatR PSZ, BI, PSZ_B;           // pair size terms at T (or TA) and TB, pair limits
  MatR DLIM;                     // limiting diffusivities (selected species, solvent)
  MatR BCO;                      // viscosity B coefficients (selected species, solvent)
  double TMAX = 1000.0, TMIN = 0.0;
  double EPS_A = 0.0, VISM_A = 0.0, EPS_B = 0.0, VISM_B = 0.0;
  VecR CION_A, CION_B;
  VecR XFR1, XFR2;               // mole fractions in the first and second liquid phase
  int IOPT = 1;
  VecR SOLMW, SOLPAR;            // per solvent: molar mass (g/mol) and the activity-model parameter
  // Species-specific solvent-pair tables and diffusivity pair parameters indexed by the
  // selected species; when absent, TRIPRA / TRIPRB / SSDIF are read as they stand.
  Tab4 PTAB, GTAB;
  Tab3 DPAR;
};

// R3 (conductivity), R4 / R5 (property and its ratio to the solvent mixture) or RES2
// (self-diffusivity per selected species) by property code.
void BINARY2(const Binary2In& in, double& R3, double& R4, double& R5, VecR RES2);

// Views of the model's transport tables in their logical indexing.
LimTables conductivity_set();
LimTables viscosity_set();
Tab4 tripr_view(base::Array<double, 3>& A);

}  // namespace elec
