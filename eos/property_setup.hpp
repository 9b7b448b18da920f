// The layout test and the class-list builder of the property set-up, shared with the property
// calculator.
#pragma once

namespace elec {

// True when the engine's layout of the model variables is in place ("T" and "PT" located, the
// water variable known, "T" with a value slot, at least one aqueous species or ion).
bool property_layout_in_place();
// Rebuilds the ten species class lists from the species names.
void build_species_classes();

}  // namespace elec
