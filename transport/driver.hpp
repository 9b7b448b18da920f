// The engine's entry to the transport properties of a liquid phase in a mixed solvent: the
// phase is read from the solved state, its water, neutral aqueous species and ions selected
// with their concentrations, the solvent-mixture properties evaluated, and the model of the
// property asked for run through the dispatch.
#pragma once

#include "transport/solvent.hpp"

namespace elec {

// IPROP: 1 conductivity (R3), 2 viscosity, 4 thermal conductivity, 5 surface tension (R4 and
// its ratio to the solvent mixture in R5), 6 interfacial tension (R4 = R5), 3 the
// self-diffusivity of every model species (RES). IOPT: 1 first, 2 second liquid phase.
void TRANCALC(int IPROP, int IOPT, double& R3, double& R4, double& R5, VecR RES);
// Copies the loaded model's species (names, charges, types 1 to 3) into the TRANS01 list.
void TRINIT(int& NU, VecN SPNAM, VecI ITYPE, VecR Z);
// Temperature, pressure, volume, amounts (AMT, second phase from NSPTRM + 6) and mole
// fractions of the chosen liquid phase; IERR = 1 when it is empty.
void EQUILI2(int IOPT, double& T, double& P, double& VOL, VecR AMT, VecR XFR, int& IERR);
// The selected species (types 1 to 3) with concentrations and phase mole fractions.
void AQUREG(int N, VecN NAMES, VecI ITYPE, VecR Z, double VOL, VecR AMT, int& NSEL, VecN SELNAM, VecR CONC,
            VecR SELZ, VecR XFR1, VecR XFR2);

}  // namespace elec
