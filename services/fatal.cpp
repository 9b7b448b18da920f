#include "services/fatal.hpp"

#include <string>

#include "base/runtime.hpp"

namespace elec {

void FTNSTOP(std::string_view text) { throw base::FatalStop(std::string(text)); }

}  // namespace elec
