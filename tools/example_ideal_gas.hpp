// Ideal-gas data of the vapour species of the shipped models: the published formation values
// and heat capacities of water vapour, n-butane and n-hexane (data/published/ideal-gas.csv)
// written into the vapour
// species' standard-state row, where the vapour enthalpy, the vapour Gibbs energy and entropy
// and the standard Gibbs energies of the engine read them.
#pragma once

#include <array>
#include <string>

namespace tools {

struct ChemModel;
struct PublishedData;
struct StandardStateEntry;

// One row of ideal-gas.csv in its published units: enthalpy and Gibbs energy of formation
// (kJ/mol), entropy (J/(mol K)) at 25 C and the Shomate heat-capacity coefficients A..E
// (J/(mol K), t = T / 1000 K).
using IdealGasRow = std::array<double, 8>;

// The standard-state row (15 values in the engine's order) of an ideal gas from its published
// row: Gibbs energy of formation, entropy, the heat-capacity coefficients of Cp = c1 + c2 T +
// c3 / T^2 + c4 T^2 + c5 T^3 (c1 in place 3, c2 in 4, c4 in 5, c3 in 11, c5 in 12) and the
// enthalpy of formation in place 6, in calories.
std::array<double, 15> ideal_gas_row(const IdealGasRow& published);

// Gives each vapour species of the model that has published ideal-gas data (water vapour
// "H2OVAP" from "H2O(g)", "C4H10VAP" from "n-C4H10(g)", "C6H14VAP" from "n-C6H14(g)") its
// standard-state row; throws when the data lack the entry.
void add_ideal_gas(ChemModel& m, const PublishedData& d);

// The aqueous standard-state entry of SPECIES, the dissolved form of the ideal gas PUBLISHED,
// for a dissolution gas = SPECIES whose molal K is held at 10^LOG10K at every temperature. A
// K that does not move with temperature is a dissolution without heat: the dissolved species
// has the gas's enthalpy at every temperature, and at 25 C the Gibbs energy of the gas plus
// that of the dissolution (-R T ln K), with the entropy that follows from the two. The
// standard-state equations of an aqueous species give a heat capacity c1 + c2 / (T - 228 K)^2:
// c1 and c2 are the least-squares fit of the gas's enthalpy from 0 to 150 C (omega and the
// volume terms 0).
StandardStateEntry dissolved_gas_entry(const IdealGasRow& published, double log10k, const std::string& species);

}  // namespace tools
