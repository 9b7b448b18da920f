// The results of the cubic equation of state kept for calls with the same inputs (eos/srk.cpp).
#pragma once

namespace elec {

// SRKF keeps the results of its last few evaluations (compressibility factor, fugacity
// coefficients, departures and return code) with everything they are computed from: T, P,
// the phase, the raw mole fractions, the mode, the pair rows of the model, the phase frame, the
// switches it reads (the organic-code item, the cubic fall-back flag) and the vapour species
// count. A call whose inputs equal those of a kept evaluation, bit for bit, returns that
// evaluation's results instead of solving again: the same values, since SRKF depends on nothing
// else. A kept evaluation with all results serves a later call asking for the compressibility
// factor alone; one made for the factor alone serves only such calls. Apart from that, the
// temperature part of a pass (the interaction rows, the alpha functions, the pair attraction
// matrix and the water term's 1 - Tr^0.8) is kept for the last four temperatures with the same
// pair rows, phase frame, item switches and species count, and taken again for a call that
// differs only in P, the phase, the composition or the mode. The pure-component
// constants are rebuilt after a model read or a change of the critical data (the first slope
// set to 0), and everything kept is dropped then. An evaluation that switched off the
// cubic fall-back is not kept. The work vectors keep what the last solved call left; only SRKF
// reads them, after writing them. `set_enabled(false)` turns the reuse off and drops what is
// kept (every call solved, as without it).
namespace srk_results {
void set_enabled(bool on);
bool enabled();
}  // namespace srk_results

}  // namespace elec
