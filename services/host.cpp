/*
 * Answers host queries with constants, except IS_FLOWSHEET, whose answer follows flags in a shared
 * record and so can change between calls.
 */
#include "services/host.hpp"

#include "data/records.hpp"

namespace elec {

bool IS_ASPEN() { return false; }
bool IS_HYSYS() { return false; }
bool IS_GPROMS() { return false; }
bool IS_IDEAS() { return false; }
bool IS_PROII() { return false; }
bool IS_UNISIM() { return false; }
bool IS_MERIDOX() { return false; }
bool IS_ZATRI() { return false; }
bool IS_FLOWSHEET() { return data::CSERVS.IFLSH1 != 0 || data::CSERVS.IFLSH2 != 0; }

}  // namespace elec
