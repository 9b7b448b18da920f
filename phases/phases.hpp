// Phase existence checks: inclusion and exclusion of solids, vapour and a second liquid,
// the two-liquid analysis and the scaling tendencies.
#pragma once

namespace elec {

// Kind of species I for the organic-liquid treatment: IFLAG 1 a hydrocarbon (a neutral
// aqueous species of formula CnHm, or named with "_"), 2 "CO2AQ", 3 "H2SAQ", 0 otherwise
// (always 0 for a species that is not neutral aqueous).
void CKOIL2(int I, int& IFLAG);

// True when pre-scaling tendencies are to be computed.
bool CALCPRESCALE();
// Phase checks used by the solver loop (stand-ins in phases/pending.cpp until they land).
void PHASEX(int IMODE, int& NCHG);
void ACSAVE();
void SLDREM();
void VAPFIL(int IMODE);
void VAPCHK(int IMODE, int& ICOUNT, int& IFOUND);
void ORGCK(int IMODE, int& IFOUND);
void SUBNOAQ(int& IOK);
void ORGFIL(int IMODE);
void CKOIL(int& ISWAP);
}  // namespace elec
