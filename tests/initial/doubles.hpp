// Test doubles of the routines the initial-estimate builder calls in other folders, as their
// interfaces describe them: CKOIL2 (the kind of a neutral aqueous species, its formula taken
// from the name's stem), STRGIB (Gibbs energies from a table the test fills) and INITRES (mode
// 1 as plain functions of the unknowns, for the difference Jacobian).
#pragma once

#include <vector>

#include "base/array.hpp"

namespace doubles {

// Gibbs energies that STRGIB hands out, by species number (entry 0 unused); the temperature
// and pressure of its last call.
inline std::vector<double> gibbs;
inline double strgib_tc = 0.0, strgib_p = 0.0;

// INITRES calls made. Its mode 1 writes, per species unknown k, RESIN(k) = u^2 + 3u (u =
// UNKIN(k)); for the liquid column AMLIQ^2 + ALNFIX^3; for the vapour column AMVAP^2; for a
// second-liquid column UNKL2^2; for the second-liquid total AMORG^2.
inline int initres_calls = 0;
// True: INITRES is the library's own (the tests of the residual routine and of the solver).
inline bool initres_real = false;
// True: INITSLV is the library's own (the tests of the initialisation solver).
inline bool initslv_real = false;

// CALCPRESCALE answers this; SOLPRESCALE writes this value for every species and counts calls.
inline bool prescale = false;
inline double solprescale_value = 0.0;
inline int solprescale_calls = 0;

// STRMBL (kinds 1 and 7) follows its interface over the material-code list.

// WATSAT follows its interface (the model's vapour species, the free marks of "T" and "PT",
// the inflows and water's saturation pressure); calls counted.
inline int watsat_calls = 0;

// PHASE1 hands out the scripted flash below and records its calls.
struct Flash {
  std::vector<double> y, x;  // compositions, vapour-phase order
  double v = 0.0, l = 0.0;
  int noliq = 0, novap = 0, noliq2 = 0;
};
inline Flash phase1_result;
inline int phase1_calls = 0;
inline double phase1_frac = 0.0, phase1_feed1 = 0.0;

// INITSLV records its call (mode, temperature, pressure, inflows, and the estimator's vapour
// state at the call) and returns the status below; it changes nothing else.
inline int initslv_calls = 0, initslv_mode = -1, initslv_status = 0;
inline double initslv_tc = 0.0, initslv_patm = 0.0, initslv_vapor = 0.0, initslv_y1 = 0.0;
inline std::vector<double> initslv_vali;

}  // namespace doubles
