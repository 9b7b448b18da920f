// The transport-property section of a mixed-solvent model (framework 1) for the model-file
// writer: its description and its layout. The section follows the biological-reactor tables
// (and the input-species table) in place of the aqueous transport tables; each array is three
// header lines and its values, names 5 to a line (16 columns), reals 6 (13 columns), integers
// 13 (6 columns) in every file version.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tools {

class DbsWriter;

// One transport solvent: its name and correlation coefficients; the extended data are written
// when the section's `extended` is set.
struct TransportSolvent {
  std::string name;
  std::array<double, 4> density{};      // molar density coefficients
  std::array<double, 2> dielectric{};   // dielectric constant coefficients
  std::array<double, 5> viscosity{};    // viscosity correlation (`coefficients` of them written)
  int viscosity_form = 0;
  int thermal_form = 0;                 // extended: thermal conductivity from water when 1
  int surface_form = 0;                 // extended: surface tension from water when 1
  int surface_equation = 0;             // extended: equation number (100 or 106)
  double critical_temperature = 0.0;    // extended
  std::array<double, 5> thermal{};      // extended: thermal-conductivity polynomial
  std::array<double, 5> surface{};      // extended: surface-tension equation
};

// One solvent pair (s, t) and its parameters.
struct TransportSolventPair {
  int s = 0, t = 0;
  std::array<double, 3> visa{}, visb{};  // mixture viscosity (`pair_parameters` written)
  std::array<double, 3> thermal{};       // extended
  std::array<double, 2> surface_factor{1.0, 1.0};  // extended: at (s, t), then at (t, s)
  double surface_b = 0.0;                // extended
  std::array<double, 6> interfacial{};   // extended: 4 (form 2) or 6 (form 3) values written
};

// Species-specific parameters of a solvent pair: solvents s, t and the third index u.
struct TransportSolventTriple {
  int s = 0, t = 0, u = 0;
  std::array<double, 2> a{}, b{};  // `pair_parameters` - 1 of each written
};

// Entries of the index-and-value blocks.
struct TransportPoint {  // limiting-table point (point, species, solvent): temperature, value
  int point = 0, species = 0, solvent = 0;
  double temperature = 0.0, value = 0.0;
};
struct TransportTable {  // point count and extrapolation coefficient of (species, solvent)
  int species = 0, solvent = 0, points = 0;
  double b = 0.0;
};
struct TransportSpeciesValue {
  int species = 0;
  double value = 0.0;
};
struct TransportConstituent {  // slot of a species, coefficient and species link (0: none)
  int slot = 0, species = 0, coefficient = 0, link = 0;
};
struct TransportSpeciesCount {
  int species = 0, count = 0;
};
struct TransportIndexValue {  // three indices and a value (coefficients, diffusivity)
  std::array<int, 3> index{};
  double value = 0.0;
};
struct TransportPairRecord {  // a pair-list record: five keys and a value
  std::array<int, 5> key{};
  double value = 0.0;
};

struct TransportSection {
  std::vector<TransportSolvent> solvents;                 // control item 82
  std::vector<TransportSolventPair> solvent_pairs;        // 83
  std::vector<TransportSolventTriple> solvent_triples;    // 84
  std::vector<TransportPoint> limiting_points;            // 85
  std::vector<TransportTable> limiting_tables;            // 86
  std::vector<TransportSpeciesValue> sizes;               // 87
  std::vector<TransportConstituent> limiting_constituents;  // 88
  std::vector<TransportSpeciesCount> limiting_counts;     // 89
  std::vector<TransportPairRecord> conductivity_pairs;    // 90
  std::vector<TransportIndexValue> viscosity_coefficients;  // 91
  std::vector<TransportConstituent> viscosity_constituents;  // 92
  std::vector<TransportSpeciesCount> viscosity_counts;    // 93
  std::vector<TransportPairRecord> viscosity_pairs;       // 94
  std::vector<TransportIndexValue> diffusivity;           // 95
  bool extended = false;                                  // 110
  std::vector<TransportIndexValue> thermal_coefficients;  // 111
  std::vector<TransportPairRecord> thermal_pairs;         // 112
  std::vector<TransportPairRecord> surface_pairs;         // 113
  int interfacial_form = 0;                               // 116: 2 or 3 values per order
  std::vector<TransportPairRecord> interfacial_pairs;     // 117
  // The engine's extents that fix how many values a row holds: coefficients per solvent
  // correlation and parameters per solvent pair.
  int coefficients = 5;
  int pair_parameters = 3;

  // Sets control items 82 to 95, 110 to 113, 116 and 117 from the lists.
  void add_items(std::map<int, int>& items) const;
};

// Writes the section as the control items `item` of the file say (items the file's control
// block does not hold count as 0).
void write_transport_section(DbsWriter& w, const TransportSection& t, const std::function<int(int)>& item);

}  // namespace tools
