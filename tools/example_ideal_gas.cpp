#include "tools/example_ideal_gas.hpp"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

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

StandardStateEntry dissolved_gas_entry(const IdealGasRow& published, double log10k, const std::string& species) {
  constexpr double kR = 1.9872, kTr = 298.15, kTheta = 228.0;
  const std::array<double, 15> gas = ideal_gas_row(published);
  const double a = gas[2], b = gas[3], c = gas[4], e = gas[10], d = gas[11];
  // Enthalpy of the gas above its value at 25 C, and the two terms of the aqueous one.
  auto gas_rise = [&](double T) {
    auto h = [&](double t) { return a * t + b * t * t / 2 + c * t * t * t / 3 + d * t * t * t * t / 4 - e / t; };
    return h(T) - h(kTr);
  };
  auto term1 = [&](double T) { return T - kTr; };
  auto term2 = [&](double T) { return -(1.0 / (T - kTheta) - 1.0 / (kTr - kTheta)); };
  double s11 = 0, s12 = 0, s22 = 0, r1 = 0, r2 = 0;
  for (int k = 0; k <= 150; ++k) {
    const double T = 273.15 + k, x1 = term1(T), x2 = term2(T), y = gas_rise(T);
    s11 += x1 * x1;
    s12 += x1 * x2;
    s22 += x2 * x2;
    r1 += x1 * y;
    r2 += x2 * y;
  }
  const double det = s11 * s22 - s12 * s12;
  const double c1 = (r1 * s22 - r2 * s12) / det, c2 = (s11 * r2 - s12 * r1) / det;
  const double dg = -kR * kTr * std::log(10.0) * log10k;  // Gibbs energy of dissolution at 25 C
  StandardStateEntry entry;
  entry.species = species;
  // omega, a1..a4, c1, c2, G, S, H.
  entry.par = {0, 0, 0, 0, 0, c1, c2, gas[0] + dg, gas[1] - dg / kTr, gas[5]};
  return entry;
}

}  // namespace tools
