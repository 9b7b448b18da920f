// Input-species and model-species numbers by name, for the point tests.
#pragma once

#include <string>

#include "services/names.hpp"

namespace flows_names {

inline int inflow(const std::string& n) { return elec::LOOKUPSPNAME(n); }
inline int species(const std::string& n) { return elec::LOOKUPVNAME(n); }

}  // namespace flows_names
