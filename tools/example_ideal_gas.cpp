#include "tools/example_ideal_gas.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "tools/example_models.hpp"

namespace tools {

namespace {
constexpr double kCal = 4.184;  // J per thermochemical calorie

// Model vapour species and the name of its entry in ideal-gas.csv.
const std::pair<const char*, const char*> kVapourEntries[] = {
    {"H2OVAP", "H2O(g)"}, {"C4H10VAP", "n-C4H10(g)"}, {"C6H14VAP", "n-C6H14(g)"}};
}  // namespace

std::array<double, 15> ideal_gas_row(const IdealGasRow& p) {
  const double hf = p[0], gf = p[1], s = p[2], a = p[3], b = p[4], c = p[5], d = p[6], e = p[7];
  std::array<double, 15> row{};
  row[0] = gf * 1000.0 / kCal;
  row[1] = s / kCal;
  row[2] = a / kCal;           // Shomate A: constant
  row[3] = b / kCal / 1e3;     // B t: T
  row[4] = c / kCal / 1e6;     // C t^2: T^2
  row[5] = hf * 1000.0 / kCal;
  row[10] = e / kCal * 1e6;    // E / t^2: 1 / T^2
  row[11] = d / kCal / 1e9;    // D t^3: T^3
  return row;
}

void add_ideal_gas(ChemModel& m, const PublishedData& d) {
  for (const auto& [species, entry] : kVapourEntries) {
    bool present = false;
    for (const ChemSpecies& s : m.species) present = present || s.name == species;
    if (!present) continue;
    const auto it = d.ideal_gas.find(entry);
    if (it == d.ideal_gas.end()) throw std::runtime_error(std::string("ideal-gas.csv: no entry for ") + entry);
    StandardStateEntry row;
    row.species = species;
    row.par = ideal_gas_row(it->second);
    m.standard_state.push_back(row);
  }
}

}  // namespace tools
