// A model of the mixed-solvent framework with one special species: water and ethanol.
#pragma once

#include "tools/dbs_writer.hpp"

namespace tools {

// Water + ethanol in the mixed-solvent framework (control item 59 = 1). Species: 1 H2O,
// 2 H2OVAP, 3 C2H5OHVAP, 4 C2H5OHAQ; inputs H2OIN, C2H5OHIN; reactions KH2OVAP and KETOHVAP.
// The dissolved ethanol has a standard-state row of eight values (species, heat capacity
// c1..c5, matching temperature and enthalpy there: control items 76 and 103 = 8), and its
// vapour-phase partner C2H5OHVAP carries ethanol's critical data, so that the reference
// enthalpy adjustment after the read and the special standard-state path apply.
ModelSpec water_ethanol_mse();

}  // namespace tools
