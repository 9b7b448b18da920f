// Console dialogues that choose what a regression fits: the species present at a block's
// first point, the species pairs whose parameters are fitted, and the species whose viscosity
// B coefficients are fitted.
#pragma once

#include "base/fstring.hpp"
#include "driver/speciation.hpp"
#include "driver/table.hpp"

namespace elec {

struct SpeciesChoice {
  int NCAT = 0, NANI = 0, NNEU = 0;
  Table<base::C16, 1> CATNMS{50}, ANINMS{50}, NEUNMS{50};
};

// Splits the model species present in the amounts SPVEC into cations, anions and neutral
// species above a threshold the user chooses.
void SELSPC(int IPROP, const Table<double, 1>& SPVEC, SpeciesChoice& S);
// Asks for the species pairs of the fit: NPAIRS, PAIRA, PAIRB in the work area.
void SELPAR(int IPROP, const SpeciesChoice& S);
// Asks for the species whose B parameters are fitted: NBSP, BSPNAM, IBOPT in the work area.
void SELPRS(const SpeciesChoice& S);

// Reads a number from the console until it lies in [lo, hi], writing `complaint` after each
// wrong one.
int ask_range(std::string_view what, int lo, int hi, std::string_view complaint);

}  // namespace elec
