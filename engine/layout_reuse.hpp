// Reuse of the full layout of QOSETU (engine/qosetu.cpp) between tries with the same inputs.
#pragma once

namespace elec {

// Reuse of the full layout (QOSETU with ISETU 0: block order, term ranges, algebraic
// numbering, the name classification with its pointer tables, and QOSET1's tables). A solve
// asks for the full layout at the start of every try and again when it sets up the try, though
// within one model load and one phase set the layout's inputs rarely change. A full layout
// whose inputs (the model's names and tables, the counts, the phase switches, the unknown
// marks KV(5,.) and the earlier values of the tables it only partly writes: the list is at
// `layout_key` in engine/qosetu.cpp) equal those of a kept one takes that layout's tables
// instead of building them again: the same values, as the layout depends on nothing else. A
// layout is kept only when its build reported nothing; none is kept in the regression mode
// (call mode 3) or at trace levels that list the algebraic numbering. A model read renames the
// variables (a new names generation), so it never matches a layout of an earlier model.
// `set_enabled(false)` turns the reuse off (every full layout built, as without it).
namespace layout_reuse {
void set_enabled(bool on);
bool enabled();
}  // namespace layout_reuse

}  // namespace elec

namespace engine {
// The species rows of the material balances (QOSET1's step 6), which a reused layout still
// builds: they read the material lists, which the layout's key does not hold.
void balance_species_rows();
}  // namespace engine
