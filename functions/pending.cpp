// Routines of this folder that are not built yet: each stops the run with its name.
#include "functions/functions.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) double USER3(double, double, double, int) { FTNSTOP("USER3:  not built yet"); }
__attribute__((weak)) double USER9(int) { FTNSTOP("USER9:  not built yet"); }
__attribute__((weak)) double USER10(int) { FTNSTOP("USER10:  not built yet"); }
__attribute__((weak)) double USER17(double, int) { FTNSTOP("USER17:  not built yet"); }
__attribute__((weak)) double USER26(int, int, int) { FTNSTOP("USER26:  not built yet"); }
__attribute__((weak)) double USER28(int) { FTNSTOP("USER28:  not built yet"); }
__attribute__((weak)) double USER30(int) { FTNSTOP("USER30:  not built yet"); }
__attribute__((weak)) double USER32A(int) { FTNSTOP("USER32A:  not built yet"); }

}  // namespace elec
