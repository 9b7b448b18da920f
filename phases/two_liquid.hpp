// Pieces of the two-liquid analysis shared by its routines and their tests: the report switch
// and the equation set derived from the feed.
#pragma once

#include <vector>

#include "base/array.hpp"
#include "data/records.hpp"

namespace elec::phases {

// True when report lines go to the message file: its print switch on and messages not
// suppressed.
bool report_on();

// The equation set of the two-liquid analysis for a feed per mixed-solvent species (FEED,
// entries 1..NMSE at FEED[k-1]) with the vapour amounts YV whose liquid counterparts VMAP
// names (0 none).
struct TwoLiquidSet {
  std::vector<int> codes;     // component codes kept (those that take a pivot)
  std::vector<double> ctot;   // their totals
  int nr = 0;                 // reactions
  int neqr = 0;               // reactions and zero species
  std::vector<double> nur;    // NEQR x NMSE reaction matrix, column-major
  int nc() const { return static_cast<int>(codes.size()); }
  base::ArrayRef<double, 2> matrix(int nmse) { return {nur.data(), neqr, nmse}; }
};
// Components of the feed and their totals, then the reactions among the species alone and the
// zero species by reducing the formula matrix (components first, then the species by
// increasing feed). Only components that take a pivot stay: codes carried by the same species
// alone (H and O of water) count once, so that the reactions, zero species and components
// make one row per species.
TwoLiquidSet two_liquid_set(const std::vector<double>& FEED, const std::vector<double>& YV, const std::vector<int>& VMAP);

// The activity model of the two-liquid analysis, AMSET's interface; AMSET unless a program
// that also needs AMSET itself (the benchmarks) installs another.
using TwoLiquidActivity = void (*)(double T, double P, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> LNG,
                                   base::ArrayRef<double, 1> WORK);
TwoLiquidActivity& two_liquid_activity();

// Loads the start value of a liquid mole-fraction variable IV (its logarithm in IV + 1) from a
// share R of the liquid: R above SMALLEST (1e-150 for the two-liquid loads) gives R and ln R,
// a smaller share 1e-12 and ln(1e-12); OFF (the species is switched off in that liquid) gives
// 0 and -300. Nothing when IV is 0.
void load_fraction(int IV, double R, bool OFF, double SMALLEST = 1e-150);
// The first-liquid mole-fraction variable of species I (named after it) and its second-liquid
// copy ("X" + name + "O"); 0 when the model has none.
int first_liquid_var(int I);
int second_liquid_var(int I);
// True for water, the neutral aqueous species and the ions: the species of the liquids.
bool liquid_species(int I);
// The split that the two-liquid analysis returned in X (first liquid and vapour in
// X(1..NU), second liquid in X(NU+1..2 NU)) loaded into the solve as start values; O the
// second-liquid total.
void load_two_liquid_split(base::ArrayRef<double, 1> X, double O);
// Whether the solve's liquid holds more of the other liquid's main species than the liquid of
// its own kind in the split X (first liquid in X(1..NU), second in X(NU+1..2 NU)): a split
// found beside a vapour at a given pressure is taken only then.
bool liquid_supersaturated(base::ArrayRef<double, 1> X);
// The same comparison as a ratio: the solve's liquid's fraction of that species over the
// split's (above 1: supersaturated; 0 where the split gives no such species or liquid).
double supersaturation_ratio(base::ArrayRef<double, 1> X);
// The second liquid taken into the solve: SELIM and SELIMX cleared (it is no longer excluded)
// and the solver's marker list ISLVMK emptied.
void admit_second_liquid();
// True when a second liquid that a phase test found is not one the solve can hold: more than
// 1e-6 of its amount lies in liquid species that the model's second liquid has no variable for
// (the ions of a model whose second liquid lists only neutral species). AMOUNT2(i) is the
// test's second-liquid amount of species i (1..NU), HELD(i) whether the second liquid has a
// variable for species i (as the test's own loading finds it).
template <class Amount, class Held>
bool second_liquid_outside_model(const Amount& amount2, const Held& held);

// The model species that is the liquid counterpart of vapour-phase species I (a model species
// number, 2 .. NP + 1): its name up to "VAP" followed by "AQ", water for "H2OVAP"; 0 when the
// model has none.
int liquid_counterpart(int I);

template <class Amount, class Held>
bool second_liquid_outside_model(const Amount& amount2, const Held& held) {
  double total = 0.0, outside = 0.0;
  for (int i = 1; i <= data::CSOL2A.NU; ++i) {
    const double n = amount2(i);
    total += n;
    if (liquid_species(i) && !held(i)) outside += n;
  }
  return outside > 1e-6 * total;
}

}  // namespace elec::phases
