// Phase existence checks: inclusion and exclusion of solids, vapour and a second liquid,
// the two-liquid analysis and the scaling tendencies.
#pragma once

#include "base/array.hpp"

namespace elec {

// Kind of species I for the organic-liquid treatment: IFLAG 1 a hydrocarbon (a neutral
// aqueous species of formula CnHm, or named with "_"), 2 "CO2AQ", 3 "H2SAQ", 0 otherwise
// (always 0 for a species that is not neutral aqueous).
void CKOIL2(int I, int& IFLAG);

// Aqueous-phase check when the aqueous amount collapses: IRES > 0 keep the aqueous phase,
// 0 drop it, < 0 the check failed.
void AQPCHK(int& IRES, int& IAUX);

// The number N of pre-scaling tendencies and, unless the count-only switch is on, the
// tendencies in TEND(1..N).
void GETPRESCALE(int& N, base::ArrayRef<double, 1> TEND);
// Water-only saturation test at P (atm) and T (K): ISTAT 0 when the model has no vapour-phase
// species, when the temperature or the pressure is computed (IMODE 1 or more: judged from the
// key table, else from the free marks), or when an input species other than water has a
// positive inflow; otherwise 2 below water's saturation pressure, else 1.
void WATSAT(double P, double T, int& ISTAT, int IMODE);
// Vapour/organic-liquid flash of the N vapour-phase species at TC (Celsius) and PATM (atm) of
// the feed max(0, FRAC*Z(i)) (IKEEP < 1: absent marked species get a trace feed): vapour and
// liquid amounts V and L, compositions Y and X; NOLIQ or NOLIQ2 1 when no liquid forms, NOVAP 1
// when no vapour forms.
void PHASE1(int MODE, int N, double TC, double PATM, base::ArrayRef<double, 1> Z, double FRAC,
            base::ArrayRef<double, 1> Y, base::ArrayRef<double, 1> X, double& V, double& L,
            int& NOLIQ, int& NOVAP, int& NOLIQ2, int IKEEP);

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
// Scaling tendencies of the NSCALE solids of the scaling list at the current state, into
// VALUES(1..NSCALE).
void SOLSCA(base::ArrayRef<double, 1> VALUES);

// Sublimation sub-solver of solid-vapour systems: SUBLEQN builds the sublimation reactions of
// the current solids for N input species with vapour amounts X at T (K) and stores their count
// in CENGIN.NSUBRX; SUBLKVAL their K values at T and P; SUBLSLV solves the equilibrium from the
// vapour composition X (in/out) with the total vapour amount TOTAL, results in Y and in the
// model variables; IERR above 0 on failure.
void SUBLEQN(double T, int N, base::ArrayRef<double, 1> X);
void SUBLKVAL(double T, double P);
void SUBLSLV(double T, double P, double TOTAL, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y, int& IERR);

}  // namespace elec
