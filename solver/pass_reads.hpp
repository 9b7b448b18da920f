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
// from the layout is decided again only when they changed: `changed` compares them with the
// copy of its last call and keeps the new one (a first call reports a change).
class LayoutWatch {
 public:
  bool changed();

 private:
  // What changes with a new layout, a model load or a renaming, and the tables' storage; the
  // tables are compared only when it moved.
  struct Stamp {
    int laystp, generation, nvar, neq, nu, nexarg, pointers[4], order[3], spare;  // no padding
    const void* tables[17];
  };
  Stamp stamp_{};
  bool stamped_ = false;
  std::vector<unsigned char> kept_;
};

}  // namespace elec::solver
