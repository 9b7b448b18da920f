// Diagnostic dumps of the hub module records: every member in declaration order, one
// list-directed record each, "NAME: " followed by its values (an array's elements in storage
// order, first index fastest; an absent array gives the label alone).
#pragma once

#include <string_view>

namespace elec {

void CSOL3L_DEBUG(int IUNIT);
void CSOL2A_DEBUG(int IUNIT);
void CSOL2E_DEBUG(int IUNIT);
void CSOL2F_DEBUG(int IUNIT);
void CSOL2J_DEBUG(int IUNIT);
void CSOL3B_DEBUG(int IUNIT);
void CTRA2A_DEBUG(int IUNIT);

}  // namespace elec

namespace data {

// The same dump for any module of the allocation tables; false when the module has none.
bool dump_module(std::string_view module, int unit);

}  // namespace data
