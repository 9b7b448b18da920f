// What an equation's evaluation reads, from the layout: the variables its terms and its
// structure list name, and the built-in functions it calls. The residual evaluation, the
// temperature derivative and the numerical derivatives use it to leave out evaluations whose
// results nothing in their pass reads; what a built-in function reads by pointer (a setup
// pointer, a species table) is for each of those rules to judge from the function and its code.
#pragma once

#include <vector>

namespace elec::compeq {
struct Plan;
}

namespace elec::solver {

// A built-in function term: the function USVAL calls and the code that selects what it
// computes (USER5's second argument, USER20's first; 0 for the other functions), or
// kVariableCode when a variable gives the code.
constexpr int kVariableCode = -1;
struct BuiltIn {
  int f = 0, code = 0;
};
BuiltIn built_in(int t);

// Whether a built-in term may read DERIVT's sums (TDSUM, HORGSM): USER5's aqueous enthalpy
// (code 6) and its excess part (31), USER20's excess enthalpies (48, 55), and a USER5 or USER20
// term whose code a variable gives. (The second liquid's enthalpy forms its own sum before it
// reads HORGSM.)
bool reads_derivative_sums(BuiltIn b);

// The read plan of text term t, as its evaluation uses it (residuals.cpp); null when the term
// has no text.
const compeq::Plan* text_plan(int t);

// Appends to `reads` every variable equation e (whose structure list starts after the `first`
// entries of the equations before it) reads through its layout: its variable terms, the
// variables its text terms name, the variable arguments its built-in functions read, its
// structure list's variables; and -j for each equation j its structure list names. Returns
// false when e also reads a stretch of the value vector (a built-in function's vector
// argument), which no variable number describes.
bool equation_reads(int e, int first, std::vector<int>& reads);

// The tables these rules read (the equation table and block lists, the definition types and
// variable kinds, the term, argument and text tables, the structure lists, the variable names,
// the setup pointers and species tables of the derivative's sums), as bytes. A rule decided
// from the layout is decided again only when they changed: `changed` tells whether they
// differ from what they were at its last call (a first call reports a change). The watches
// share one copy of the tables: it is compared, and counted as a new content where it
// differs, once for each move of the layout's stamp, whichever watch meets the move first.
class LayoutWatch {
 public:
  bool changed();

 private:
  unsigned long seen_ = 0;  // the shared content count at the last call
  bool called_ = false;
};

}  // namespace elec::solver
