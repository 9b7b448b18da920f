// Test doubles of the routines the initial-estimate builder calls in other folders, as their
// interfaces describe them: CKOIL2 (the kind of a neutral aqueous species, its formula taken
// from the name's stem), STRGIB (Gibbs energies from a table the test fills) and INITRES (mode
// 1 as plain functions of the unknowns, for the difference Jacobian).
#pragma once

#include <vector>

namespace doubles {

// Gibbs energies that STRGIB hands out, by species number (entry 0 unused); the temperature
// and pressure of its last call.
inline std::vector<double> gibbs;
inline double strgib_tc = 0.0, strgib_p = 0.0;

// INITRES calls made. Its mode 1 writes, per species unknown k, RESIN(k) = u^2 + 3u (u =
// UNKIN(k)); for the liquid column AMLIQ^2 + ALNFIX^3; for the vapour column AMVAP^2; for a
// second-liquid column UNKL2^2; for the second-liquid total AMORG^2.
inline int initres_calls = 0;

}  // namespace doubles
