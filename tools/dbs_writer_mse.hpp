// The mixed-solvent model section of a written model file (framework 1, control item 75 above
// 0): its description and its writer.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace tools {

class DbsWriter;

// The tables of the mixed-solvent model section. `species` is the number of mixed-solvent
// species (control item 75); the per-species lists hold that many entries (`imseb` one per
// model species), and empty lists are written as zeros. Every other count of the section
// follows from the lists, as the comments say.
struct MixedSolventSection {
  int species = 0;                                  // control item 75
  std::vector<int> imsea;                           // per mixed-solvent species
  std::vector<int> imseb;                           // per model species
  std::vector<std::pair<int, double>> xspval;       // (species number, value): item 81
  std::vector<double> msepa, msepb, msepc;          // per mixed-solvent species
  std::vector<std::array<double, 3>> mset3;         // rows: item 97
  std::vector<double> msev4;                        // 4 per mixed-solvent species
  std::vector<double> msev5;                        // 5 per species; written when given (item 120)
  std::vector<double> vapd5;                        // 5 per vapour-phase species
  std::vector<int> imsec;                           // per species; written when given (item 122)
  std::vector<double> mser4, mser6;                 // 4 and 6 per mixed-solvent species
  int mser8_width = 0;                              // item 103 (0: 6 values per row)
  std::vector<double> mser8;                        // rows of the width: item 76
  // Packed pair records: values (item 57 / 58 = the list's length) of records of the width
  // (items 99 / 108), each record starting with its two species numbers.
  std::vector<double> uq_records;                   // item 57
  int uq_width = 12;                                // item 99
  std::vector<double> mid_records;                  // item 58
  int mid_width = 12;                               // item 108
  std::vector<std::array<double, 11>> p7_records;   // item 72 = 11 per record
  std::vector<std::array<double, 8>> sr_records;    // item 73 = 8 per record
  std::vector<double> mr_records;                   // item 74
  int mr_width = 12;                                // item 101
  std::vector<double> msex4;                        // item 105 = its length (4 per row)
  std::vector<double> dielpar;                      // item 121 = its length (3 per row)
};

// The control items the section's description gives (only when `species` is positive).
void add_mixed_solvent_items(const MixedSolventSection& m, std::map<int, int>& items);

// Writes the section as the control items `item` announce it, for a model of `nu` species
// and `np` vapour-phase species.
void write_mixed_solvent(DbsWriter& w, const MixedSolventSection& m,
                         const std::function<int(int)>& item, int nu, int np);

}  // namespace tools
