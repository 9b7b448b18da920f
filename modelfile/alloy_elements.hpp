// The element fractions of an alloy species in the order its alloy model reads them, placed by
// the names its material codes have in the model's element table.
#pragma once

#include <array>
#include <string>

namespace modelfile {

// Position in the element table (ELTCOD, ELTNAM) of material CODE: its first entry; 0 when the
// table has none.
long long element_entry(int code);

// The element fractions of alloy species S (its type IALLOY(S)) in the order its alloy model
// reads them. An iron-carbon-manganese alloy (type 2) takes each composition coefficient to the
// place of its element, named by the element table ("FE", "MN", "C"; case and an oxidation
// state in parentheses do not count), since its model order (Fe, Mn, C) is not the order of
// its element names (Fe, C, Mn); the other types take the first six coefficients by position.
// Returns what keeps the fractions from being placed, empty when nothing does.
std::string alloy_fractions(int s, std::array<double, 6>& x);

}  // namespace modelfile
