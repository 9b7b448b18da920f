// Checks of a data block that is well formed but most likely not meant as written: the run
// computes it as it stands, and these checks say, as warnings naming the data file's line (or
// the databank file's line), what looks wrong.
#pragma once

#include <string>
#include <vector>

#include "base/fstring.hpp"

namespace elec {

// "point 3 of block 1 (line 7 of "NACL")".
std::string point_text(int block, const std::string& file, int p);

// The warnings on the current block, after its points were computed and evaluated:
// - the molar masses of the composition record against those of the model's input species;
// - points repeated at the same temperature and composition;
// - points below the solution's freezing point or outside the temperatures of the model's data;
// - (conductivity prediction) points outside the temperature range of a "BINPAR.DAT" set;
// - (viscosity) ions whose "LIMCON.DAT" entry has no B coefficients;
// - points whose calculated value lies more than a factor of 10 from the measured one;
// - (viscosity) measured values that read as the other kind (relative or absolute) than their
//   point flag says, ion B coefficients far outside their usual size at the block's
//   temperatures, and calculated relative viscosities far below 1.
std::vector<std::string> block_input_notes(int block, const std::string& file);

// The position of a species name in the model's species list; 0 when none.
int model_species_index(const base::C16& name);

// The cation-anion pairs whose ions are both significant at some point of the block: each
// ion carries at least 0.1 % of the point's ionic equivalents. Names trimmed.
std::vector<std::pair<std::string, std::string>> significant_pairs();

}  // namespace elec
