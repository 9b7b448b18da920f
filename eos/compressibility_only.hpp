// The compressibility factor alone where only it is used (eos/srk.cpp, functions/user5.cpp).
#pragma once

namespace elec {

// Where a caller uses only the compressibility factor of the cubic equation of state, the rest
// is not computed. The property function's vapour compressibility (code 21) asks SRKF for Z
// alone (its mode 1), leaving out the fugacity coefficients and the departures it would discard.
// SRKF in mode 1 forms the mixture's attraction parameter at T only: the pass at T + 0.01 K
// serves only the temperature derivative of the departures, and every work value it writes
// except that derivative's is written again by the pass at T. Nothing is kept between calls;
// the same Z and return code result. `set_enabled(false)` turns this off (code 21 asks for
// everything, and every call makes both passes).
namespace compressibility_only {
void set_enabled(bool on);
bool enabled();
}  // namespace compressibility_only

}  // namespace elec
