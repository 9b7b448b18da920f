// Routines of this folder that are not built yet: each stops the run with its name.
#include "functions/functions.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) double USVAL(int) { FTNSTOP("USVAL:  not built yet"); }
__attribute__((weak)) double COMPEQ(int, int&, std::string_view, int) { FTNSTOP("COMPEQ:  not built yet"); }
__attribute__((weak)) double USER5(double, int, int) { FTNSTOP("USER5:  not built yet"); }

}  // namespace elec
