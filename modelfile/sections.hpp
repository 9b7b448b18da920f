// The sections of the chemistry-model file after its control block, and the helpers they
// share: table reads straight into module arrays, each count checked against the array's
// extent before a value is stored.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "modelfile/dbs_input.hpp"

namespace modelfile {

// What the sections need to know of the read in progress.
struct ReadContext {
  DbsInput& in;
  double version = 0.0;         // file version
  double engine_version = 0.0;  // highest version the engine reads
  // The lines read before the two interaction sets (0: not read), for messages on their entries.
  std::array<int, 2> interaction_set_line{};
  // The line read before the reaction coefficients table (0: not read), for messages on a reaction.
  int reaction_coefficients_line = 0;
};

// Refuses, naming the file and the reaction's line, a reaction between a vapour species and one
// other species whose two sides do not hold the same amount of every material. Runs once the compositions, the reactions and
// their left-side counts are known and the molar-mass check has passed.
void check_reaction_balance(ReadContext& cx);

// Refuses, naming the file and the entry's line, an interaction entry of the Pitzer model whose
// species are not of the kinds its kind code needs, and the counts of cations, anions and
// neutral solutes (control items 67-69) when they disagree with the charges. Runs once the
// charges and the Pitzer position lists are known.
void check_interaction_entries(ReadContext& cx);

// ---- table reads into module arrays (three header lines unless stated) ----------------------
// a(1..n)
void int_table(DbsInput& in, base::Array<int, 1>& a, long long n, std::string_view name,
               int header = 3);
void real_table(DbsInput& in, base::Array<double, 1>& a, long long n, std::string_view name,
                int header = 3);
template <std::size_t L>
void name_table(DbsInput& in, base::Array<base::FString<L>, 1>& a, long long n,
                std::string_view name, int header = 3) {
  if (n > 0) in.require_fit(n, a.size(), name, name);
  in.read_names(n, header, [&](long long k, std::string_view s) { a(k) = s; });
}
// a(1..rows, 1..cols), first index fastest.
void int_table(DbsInput& in, base::Array<int, 2>& a, long long rows, long long cols,
               std::string_view name, int header = 3);
void real_table(DbsInput& in, base::Array<double, 2>& a, long long rows, long long cols,
                std::string_view name, int header = 3);
// Checks a block a(1..rows, 1..cols) against the extents (counts of 0 or less pass).
template <class T>
void require_block(DbsInput& in, const base::Array<T, 2>& a, long long rows, long long cols,
                   std::string_view name) {
  if (rows <= 0 || cols <= 0) return;
  in.require_fit(rows, a.allocated() ? a.extent(1) : 0, name, std::string(name) + " (rows)");
  in.require_fit(cols, a.allocated() ? a.extent(2) : 0, name, std::string(name) + " (columns)");
}
// Entry counts beyond this are refused before anything is created for them: no model comes
// near it, and a damaged count must not exhaust memory.
inline constexpr long long kMaxEntries = 1'000'000;
// Extents of the biological tables of a model with biological entries (see size_model_tables).
inline constexpr int kBioParameterRows = 36, kBioComponentRows = 25, kBioSlots = 4, kBioRateRows = 8,
                     kBioInhibitors = 10, kBioInhibitorKeys = 10;
// The most that the tables of one module may take when a model's counts size them (bytes).
inline constexpr double kMaxBlockBytes = 256.0 * 1048576.0;

// Re-creates a table that is sized before any model is known (its contents dropped) when it
// is absent or smaller than rows x cols; counts beyond kMaxEntries are refused.
template <class T>
void room_for(DbsInput& in, base::Array<T, 2>& a, long long rows, long long cols) {
  if (a.allocated() && a.extent(1) >= rows && a.extent(2) >= cols) return;
  if (cols > kMaxEntries) in.fail(std::to_string(cols) + " entries are too many");
  a.reset();
  a.allocate(rows, cols);
}
template <class T>
void room_for(DbsInput& in, base::Array<T, 1>& a, long long n) {
  if (a.allocated() && a.size() >= n) return;
  if (n > kMaxEntries) in.fail(std::to_string(n) + " entries are too many");
  a.reset();
  a.allocate(n);
}

// Reads a list of n integers or reals into a temporary vector.
std::vector<int> int_list(DbsInput& in, long long n);
std::vector<double> real_list(DbsInput& in, long long n);

// An enciphered block of n values (header, dropped line, fields), deciphered and converted.
std::vector<double> protected_block(DbsInput& in, long long n);

// ---- the sections, in file order -------------------------------------------------------------
void read_databank_list(ReadContext& cx);        // databank lines
void read_ns_entries(ReadContext& cx);           // NS entries, function lists, coefficients
void read_species_names(ReadContext& cx);        // framework tables, VNAME, vapour pairs
void read_text_lists(ReadContext& cx);           // colon lists and skipped line blocks
void read_name_tables(ReadContext& cx);          // ACTNAM, AKNAME, SPNAME, inflow lists
void read_compositions(ReadContext& cx);         // compositions and the element table
void read_reactions_ions(ReadContext& cx);       // reactions, equations, ions, liquids
void read_mixed_solvent(ReadContext& cx);        // mixed-solvent model section (MSE_PAR2)
void read_coefficient_lists(ReadContext& cx);    // compressed coefficient sections
void read_lattice_surface(ReadContext& cx);      // lattice and surface complexation
void read_alloys_masses(ReadContext& cx);        // alloys, mixtures, molar masses, SPCOF4

void read_standard_state(ReadContext& cx);       // standard-state and density tables
void read_vapour_tables(ReadContext& cx);        // vapour-phase species, item-22 table
void read_solids_reactions(ReadContext& cx);     // solid tables, reaction lists, Rackett data
void read_kinetics_scaling(ReadContext& cx);     // auxiliary, kinetics, merge-list, scaling tables
void read_biological_tables(ReadContext& cx);    // biological-reactor tables
void read_aqueous_transport(ReadContext& cx);    // item-16 table, aqueous transport tables or
                                                 // the transport-property section (framework 1)
void read_equation_system(ReadContext& cx);      // expression tables, counters, KE, KV, NAMEV
void finish_read(ReadContext& cx);               // molar-mass check, reaction variables, maps

// The pair tables of the mixed-solvent model in the order of their values in a packed record:
// MIDPAR01..MIDPAR26, UQPAR01..UQPAR10 (module CSOL126) and MRPAR01..MRPAR45 (module CMSE02).
std::array<base::Array<double, 2>*, 26> midpar_tables();
std::array<base::Array<double, 2>*, 10> uqpar_tables();
std::array<base::Array<double, 2>*, 45> mrpar_tables();

// Orders the first n columns of VPPTAB: the two first rows of each column ascending, then the
// columns by row 1 and, within equal row 1, by row 2.
void sort_vapour_pair_table(int n);

// Sorts the columns of SPCOF4 into species order (first row = species number) and sets the
// class codes of aqueous species and ions.
void sort_spcof4(DbsInput& in, int nu);

}  // namespace modelfile

namespace elec {

// Unpacks the two packed pair vectors of the mixed-solvent model section into the pair tables
// of CSOL126. V1 holds N1 records of W1 values for the symmetric tables MIDPAR01..MIDPAR26
// (values 3 to 12, and 13 to 18 for W1 above 12, 19 to 28 for W1 above 18; only magnitudes above
// 1e-20 are stored), V2 N2 records of W2 values for UQPAR01..UQPAR10 (value pairs (i,j), (j,i)
// from value 3 on: up to 12, 16 for W2 above 12, 22 for W2 above 16). Each record starts with
// the two species numbers of its pair. All 36 tables are cleared first; control items 58 and 57
// become N1*W1 and N2*W2. A record gives no values beyond its width, and a pair outside the
// tables is passed over.
void MSE_PAR2(int& N1, int& W1, std::span<const double> V1, int& N2, int& W2,
              std::span<const double> V2);

}  // namespace elec
