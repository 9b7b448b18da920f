// Reuse of resolved model variable names (ResolvedName, services/names.hpp).
#pragma once

namespace elec {

// A routine that looks up the same model variable name at every call (the Pitzer routine's
// "H2O", "LIQMOL" and "I", the flow table's rows, the key-variable table, ...) keeps the number
// LOOKUPNAMEV gave it in a ResolvedName and takes it again while the sorted names index is the
// one it was found in: the same number, as the lookup reads nothing else. The name is looked up
// again after every build of the index (INITIALIZENAMEV: at every model read and renaming),
// whenever the index is absent, was released or moved, and when the caller asks for another
// name. `set_enabled(false)` turns the reuse off (every use looks the name up, as without it).
namespace name_reuse {
void set_enabled(bool on);
bool enabled();
}  // namespace name_reuse

}  // namespace elec
