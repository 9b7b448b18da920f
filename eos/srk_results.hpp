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
// factor alone; one made for the factor alone serves only such calls. The pure-component
// constants are rebuilt after a model read or a change of the critical data (the first slope
// set to 0), and every kept evaluation is dropped then. An evaluation that switched off the
// cubic fall-back is not kept. The work vectors keep what the last solved call left; only SRKF
// reads them, after writing them. `set_enabled(false)` turns the reuse off and drops what is
// kept (every call solved, as without it).
namespace srk_results {
void set_enabled(bool on);
bool enabled();
}  // namespace srk_results

}  // namespace elec
