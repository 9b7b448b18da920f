// Routines of this folder that are not built yet: each stops the run with its name. (Every
// built-in function is built; the file stays as the place for the next stand-in.)
#include "functions/functions.hpp"
#include "services/fatal.hpp"

namespace elec {}  // namespace elec
