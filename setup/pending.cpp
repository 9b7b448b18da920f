// Routines of this folder that are not built yet: each stops the run with its name.
#include "services/fatal.hpp"
#include "setup/setup.hpp"

namespace elec {
}  // namespace elec
