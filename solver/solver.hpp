// The Newton solver of the speciation equations: the value vector and its position index, the
// residuals of the equation blocks, the reduced system and the Jacobians. Everything works on
// the module data (data/modules/*.def); the routines keep no state between calls.
#pragma once

#include "base/array.hpp"

namespace elec {

// --- Value vector and the value-position index

// Builds the value-position index of the layout just made: for every entry of every
// equation's variable list and every value of the equation, the position in AV of the value
// it refers to, stored from IPOS on in the ordering list (its list 45); marks the indexed and
// element-counter entries and appends one element-table row per element-counter value.
// IPOS: first free index of the ordering list on entry, the next free one on return.
// NELEM: rows of the element table, raised by the rows appended.
void SPN3(int& IPOS, int& NELEM);

// Fills the variable sections 1..10 of AV with the variables' input values in list order,
// loads the given bounds of the unknowns (after a full layout), then applies the element
// table's rows. INEXT: the next free position after the ten sections. NELEM: rows of the
// element table.
void SPVALS(int& INEXT, int NELEM);

// --- Residuals of the equation blocks

// Evaluates the whole system at the current AV: the property refresh at "T", the substitution
// and definition blocks, the temperature derivatives of the activity coefficients, the
// enthalpy definitions once more, the algebraic equations (the residual section), then the
// forced-zero marks of the rows a pairing takes out of the system.
void SPFNEV();
// The definitions again: IMODE 1 the definition block, 2 the substitution block first; below
// 1 nothing.
void SPDEFN(int IMODE);
// One block by its code: 11 algebraic, 12 definitions, 13 substitutions, 40 the residual
// block of the phase check (its values from ISTART on; the other blocks start where the
// value-vector directory puts them). Applies the redefinition marks first. The block lists,
// the value vector and the equation table are the module's.
void SPEVFT(int ICODE, int ISTART);
// Marks every earlier definition of a redefined variable to be skipped (NREMOV = 1) while the
// redefinition switch is on.
void DEFCHK();
void ALGEVAL();
void DEFEVAL();
void SUBEVAL();
void SOLEVAL(int ISTART);

// Temperature derivatives of the activity coefficients weighted by the species amounts (the
// aqueous sum TDSUM and the second-liquid sum HORGSM), by a difference in temperature; only
// while the excess-enthalpy switch is on. Leaves the values, the skip marks, the substitution
// values and the built-in functions' work vectors as it found them.
void DERIVT();

// --- Jacobians

// The Newton matrix of the current system of order N by perturbation: the column of every free
// unknown that the reduced system keeps, from one-sided differences of SPFNEV (the step grown
// tenfold while the column stays empty, ten tries at most); derivatives limited to +-1e35.
// Without an aqueous phase the pH row holds 1 in the PH column alone. AV is left as found.
void SPPERT(int& N);

// --- Temperature steps

// Signed temperature step for a difference in temperature at T (K): DTOUT = +DT or -DT, so that
// T + DTOUT does not cross a breakpoint of the property correlations (the upper limits of the
// standard-state and water routines, a species' upper limit above 373 K, 273.15 K). The last
// breakpoint within DT + 0.05 K of T, in that order, decides. IFLAG is returned 0.
void TEMPERT(double T, double DT, int& IFLAG, double& DTOUT);

// --- Material totals

// Material totals TOTALS(1..material count) of the species amounts AMOUNTS (kind 2: one value
// per species); IERR a status.
void STRMBL(int KIND, base::ArrayRef<const double, 1> AMOUNTS, base::ArrayRef<double, 1> TOTALS,
            int& IERR);


// Heat capacities of the converged state into CENGIN.CPRES (stand-in until it lands).
void CALCCP();
// Newton step 2: residuals, norm RNORM, Jacobian and step; status in NERR (stand-in until it lands).
void SPEXC2(int& IERR, double& RNORM, int NREAC, int JACSET, int NDER);
// Newton step 3: damped update and convergence test; ICODE 4 go on, 0 converged, 1 iteration
// limit, 3 repeat, -100 with NERR set (stand-in until it lands).
void SPEXC3(int I1, int I2, double& RNORM0, double& RNORM, int& ICODE);
// Bounds of the whole system and of the vapour and second sub-systems (stand-ins).
void SPBND();
void SVBND();
void SSBND();
// Reaction items with excluded species adjusted inside the solve (stand-in).
void LAP7();
// Equation and unknown counts of the algebraic specifications compared (stand-in).
void REDEQN();
// Pointer arrays of the solids (stand-in).
void SPPPT();
}  // namespace elec
