// Shared state of the molecular-flow routines (not part of the reports' interface).
#pragma once

#include "base/array.hpp"

namespace elec::flows {

// Variable numbers of the special variables the flow routines read (0 when the model lacks
// one), refreshed with the layout lists by FLOLST.
struct Specials {
  int liqmol = 0, toto = 0, t = 0, pt = 0, enthal = 0, enthasc = 0, volliq = 0, volsc = 0;
};
Specials& specials();

// Entry i of a per-species table, 0 when the table is absent or too short.
int of(const base::Array<int, 1>& t, int i);
// First-liquid mole fraction of species i (the value of its variable LOCSP(i)), 0 when none.
double species_value(int i);

}  // namespace elec::flows
