// The equilibrium engine's entry points as the regression program calls them.
#pragma once

#include <string_view>

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

// Initialises the engine with the chemistry model NAME (16 characters): resets the engine
// defaults, opens the message file (NAME followed by ".oue"), reads the model file (NAME,
// left-adjusted and trimmed, followed by ".dbs", in lower case) and returns the input species
// (NI, INNAM), the species (NU, SPNAM), a third name list (N3, NAM3), the phase-type code ITYPE
// and charge ZCHG of each species, the 12-entry section table IGC of the stream vector, and the
// component codes and coefficients of each input species (ICI, CI: 10 x NI) and species (ICS,
// CS: 10 x NU). No status argument: when the model cannot be read, NI, NU and N3 are 0 (the
// other outputs but IGC stay untouched) and a line on standard error and the message file
// names the file and the cause.
// What must run first: the storage step, ALLELEC(0), at the problem sizes of data::PROBQO (their
// presets serve every shipped model; a host may set others before it); EQINIT without it stops
// the run through the engine's fatal stop (FTNSTOP) naming it. EQINIT sets the call mode (8).
// Every call starts from the state the storage step left (only the caller's print and trace
// settings, the units and the collected messages stay): a model loaded after others, or after
// a failed call, gives what its first load in a new process gives.
void EQINIT(std::string_view NAME, int& NI, base::ArrayRef<base::C16, 1> INNAM, int& NU,
            base::ArrayRef<base::C16, 1> SPNAM, int& N3, base::ArrayRef<base::C16, 1> NAM3,
            base::ArrayRef<int, 1> ITYPE, base::ArrayRef<double, 1> ZCHG,
            base::ArrayRef<int, 1> IGC, base::ArrayRef<int, 2> ICI, base::ArrayRef<double, 2> CI,
            base::ArrayRef<int, 2> ICS, base::ArrayRef<double, 2> CS);

// One equilibrium calculation: function IFUNC (2: temperature given, bubble-point pressure
// computed from the start value P), INIT 0 (no initial guess) or above 0 (SPVEC holds one),
// temperature TC in degrees Celsius, pressure P in atmospheres, inflows FIN per input species,
// specification values S1..S3 (S1, S2 also return the boundaries of the salt-point searches),
// solid flags ISOL (1: that solid may not form). Returns the
// stream vector (laid out by IGC), the amount, activity, scaling tendency and Gibbs energy of
// each species, and IERR (0 success; 1 aborted; 3 failed calculation, a result that is not
// finite included, or a solved point that misses the function's own target; 101..109
// unserviceable request: 105 a negative inflow amount, 106 a temperature outside the models'
// range, 107 a pressure that is not positive where the function takes it as given, 108 no
// model loaded: no EQINIT yet, or its model could not be read, 109 function 16 whose solid the
// call keeps out by ISOL or by S3 -2 or -3). IERR 0 comes only with a finite solved point
// (STREAM, SPVEC, ACT, SCALE); whatever IERR, no entry of these or of GIBBS is left infinite or
// NaN (such an entry becomes 0). A refused call (101 to 109) solves nothing: STREAM and ACT are
// both zeroed (GIBBS still holds the energies at TC and P, but for 108: zeros); the engine's
// error list says why, one entry a failed or refused call.
void EQCALC(int IFUNC, int INIT, double TC, double P, base::ArrayRef<double, 1> FIN, double& S1,
            double& S2, double S3, base::ArrayRef<int, 1> ISOL, base::ArrayRef<double, 1> STREAM,
            base::ArrayRef<double, 1> SPVEC, base::ArrayRef<double, 1> ACT,
            base::ArrayRef<double, 1> SCALE, base::ArrayRef<double, 1> GIBBS, int& IERR);

// The current value of the model variable NAME; IDX its number (0 and VALUE 0.0 when there is
// no such variable or it has no value slot).
void KORVAL(std::string_view NAME, double& VALUE, int& IDX);

// Lengths of the result vectors the program passes to EQCALC.
inline constexpr int kStreamLen = 1330;
inline constexpr int kSpecVecLen = 610;

}  // namespace elec
