#include "tools/example_models.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tools {

namespace {

// Splits a CSV line at commas outside double quotes.
std::vector<std::string> csv_fields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) out.emplace_back();
    else if (c != '\r') out.back() += c;
  }
  return out;
}

double number(const std::string& text, const std::string& file, int line) {
  std::size_t used = 0;
  double v = 0.0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size())
    throw std::runtime_error(file + ", line " + std::to_string(line) + ": '" + text + "' is not a number");
  return v;
}

// Rows of a CSV file after its heading, each with at least `width` fields. Lines starting
// with "#" are comments (the form of the data and its check values); the heading is the first
// other line.
std::vector<std::pair<int, std::vector<std::string>>> csv_rows(const std::string& file, std::size_t width) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file + ": cannot be opened");
  std::vector<std::pair<int, std::vector<std::string>>> rows;
  std::string line;
  int n = 0;
  bool heading = true;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line == "\r" || line[0] == '#') continue;
    if (heading) {
      heading = false;
      continue;
    }
    std::vector<std::string> f = csv_fields(line);
    if (f.size() < width)
      throw std::runtime_error(file + ", line " + std::to_string(n) + ": " + std::to_string(width) +
                               " fields expected, " + std::to_string(f.size()) + " found");
    rows.emplace_back(n, std::move(f));
  }
  return rows;
}

constexpr int kH = 1, kO = 8, kNa = 11, kCl = 17, kK = 19;


const std::array<double, 11>& hkf_row(const PublishedData& d, const std::string& name) {
  const auto it = d.hkf.find(name);
  if (it == d.hkf.end()) throw std::runtime_error("hkf-species.csv: no entry for " + name);
  return it->second;
}

// The water species, elements and reactions common to all shipped models.
ChemModel water_base(const std::string& name, const std::string& title) {
  ChemModel m;
  m.name = name;
  m.title = title;
  m.species = {
      {"H2O", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"H2OVAP", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"HION", 1, {{kH, 1.0}}},
      {"OHION", -1, {{kO, 1.0}, {kH, 1.0}}},
  };
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}}};
  m.elements = {{kH, "H", 1.00794}, {kO, "O", 15.9994}};
  // Water vapour: H2OVAP = H2O with K = 1 / Psat (atm), the saturation pressure of water fitted
  // from 0 to 350 C (tools/README.md gives the fit and its source).
  m.reactions = {
      {"KH2OVAP", {{"H2OVAP", 1.0}}, {{"H2O", 1.0}}, kWaterVapourFit, KSource::Fitted},
      // Water dissociation from the standard states: water from its equation of state, the ions
      // from their standard-state data.
      {"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, {}, KSource::StandardState},
  };
  // Water's critical temperature (K), pressure (atm; 220.64 bar), acentric factor, critical
  // volume (cm3/mol), dipole moment (1.85 D) and Fuller diffusion volume (13.1 cm3/mol; Poling,
  // Prausnitz and O'Connell, The Properties of Gases and Liquids, 5th ed., 2001, Table 11-1).
  m.critical = {kWaterCritical};
  return m;
}

// A chloride salt's cation, its input species and its element.
void add_salt(ChemModel& m, const PublishedData& d, const std::string& metal, int code, const std::string& element,
              double mass, const std::string& csv_ion) {
  const std::string ion = metal + "ION";
  m.species.push_back({ion, 1, {{code, 1.0}}});
  m.inputs.push_back({metal + "CLIN", {{code, 1.0}, {kCl, 1.0}}});
  m.elements.push_back({code, element, mass});
  m.standard_state.push_back(hkf_entry(d, csv_ion, ion));
}

void add_chloride(ChemModel& m, const PublishedData& d) {
  m.species.push_back({"CLION", -1, {{kCl, 1.0}}});
  m.elements.push_back({kCl, "CL", 35.453});
  m.standard_state.push_back(hkf_entry(d, "H+", "HION"));
  m.standard_state.push_back(hkf_entry(d, "OH-", "OHION"));
  m.standard_state.push_back(hkf_entry(d, "Cl-", "CLION"));
}

// The model species of an ion as pitzer-temperature.csv writes it: "Na+" is NAION, "OH-" OHION.
std::string ion_species(const std::string& ion) {
  std::string n;
  for (const char c : ion)
    if (c != '+' && c != '-') n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n + "ION";
}

int ion_charge(const ChemModel& m, const std::string& species) {
  for (const ChemSpecies& s : m.species)
    if (s.name == species) return s.charge;
  return 0;
}

// The Pitzer parameters of pitzer-temperature.csv whose ions are all ions of the model, with
// their temperature functions as the file gives them: per cation-anion pair its beta0, beta1
// and Cphi (a kind without a row is 0), the theta and psi rows as mixing entries (the two
// ions of one sign first, then the ion of the other sign).
void add_pitzer(ChemModel& m, const PublishedData& d) {
  for (const PublishedData::PitzerRow& r : d.pitzer) {
    std::vector<std::string> sp;
    for (const std::string& ion : r.ions) sp.push_back(ion_species(ion));
    if (!std::all_of(sp.begin(), sp.end(), [&](const std::string& n) { return ion_charge(m, n) != 0; })) continue;
    const PitzerFunction f(r.c);
    if (r.kind == "theta" || r.kind == "psi") {
      PitzerMixing x{sp[0], sp[1], "", f};
      if (sp.size() == 3) {
        // The ion whose sign differs from the other two is the third.
        const auto positive = [&](const std::string& n) { return ion_charge(m, n) > 0; };
        const std::size_t odd = positive(sp[0]) == positive(sp[1]) ? 2 : positive(sp[0]) == positive(sp[2]) ? 1 : 0;
        std::vector<std::string> pair;
        for (std::size_t k = 0; k < 3; ++k)
          if (k != odd) pair.push_back(sp[k]);
        x = {pair[0], pair[1], sp[odd], f};
      }
      m.pitzer_mixing.push_back(x);
      continue;
    }
    auto it = std::find_if(m.pitzer.begin(), m.pitzer.end(),
                           [&](const PitzerPair& p) { return p.cation == sp[0] && p.anion == sp[1]; });
    if (it == m.pitzer.end()) it = m.pitzer.insert(m.pitzer.end(), PitzerPair{sp[0], sp[1], {}, {}, {}});
    (r.kind == "beta0" ? it->beta0 : r.kind == "beta1" ? it->beta1 : it->cphi) = f;
  }
}

// The volumetric pair terms of the ions (cm3 kg / mol^2; beta0 and beta1 of the aqueous
// density's ion-interaction volume, without temperature terms), fitted by least squares of the
// solution volume per kilogram of water to the densities at 20 C and 1 atm of
// data/published/nacl-density-20C.csv (0.5 to 26 mass percent) and kcl-density-20C.csv (1 to 24
// mass percent), each with the speciation of the model it serves: with full dissociation on the
// Pitzer models, with the ion pair NaCl(aq) taking part of the ions on the ideal one. They give
// those densities within 0.03 %; away from 20 C they hold as far as the salt's excess volume
// does not change with temperature (at 25 C within about 0.1 % up to 5 mol/kg of NaCl).
const DensityPair kNaClIdealVolume{"NAION", "CLION", {0.3703, 0.0, 0.0}, {-1.3517, 0.0, 0.0}};
const DensityPair kNaClVolume{"NAION", "CLION", {0.1738, 0.0, 0.0}, {0.8516, 0.0, 0.0}};
const DensityPair kKClVolume{"KION", "CLION", {0.1990, 0.0, 0.0}, {0.8336, 0.0, 0.0}};

}  // namespace

// The standard-state parameters of an aqueous species in the engine's order: omega, a1, a2,
// a3, a4, c1, c2, G, S, H (unscaled, calorie units). The engine's Born function takes the
// absolute omega of an ion (it derives the ion's effective radius from it): the published
// conventional value plus the charge times the absolute omega of H+, 0.5387e5 cal/mol.
StandardStateEntry hkf_entry(const PublishedData& d, const std::string& csv, const std::string& species) {
  const std::array<double, 11>& r = hkf_row(d, csv);
  StandardStateEntry e;
  e.species = species;
  const double omega = r[10] * 1e5 + r[0] * 53870.0;
  e.par = {omega, r[4] * 0.1, r[5] * 100.0, r[6], r[7] * 1e4, r[8], r[9] * 1e4, r[1], r[3], r[2]};
  return e;
}

double log10k_25c(double g_products, double g_species) {
  const double dg = g_products - g_species;  // cal/mol
  return -dg / (std::log(10.0) * 1.9872 * 298.15);
}

PublishedData load_published(const std::string& dir) {
  PublishedData d;
  const std::string hkf = dir + "/hkf-species.csv";
  for (const auto& [line, f] : csv_rows(hkf, 12)) {
    std::array<double, 11> v{};
    for (std::size_t k = 1; k < 12; ++k) v[k - 1] = number(f[k], hkf, line);
    d.hkf[f[0]] = v;
  }
  // kind, ions (blank-separated; cation first in a binary row), c1..c8, range, source.
  const std::string pz = dir + "/pitzer-temperature.csv";
  for (const auto& [line, f] : csv_rows(pz, 10)) {
    PublishedData::PitzerRow r;
    r.kind = f[0];
    std::istringstream ions(f[1]);
    for (std::string ion; ions >> ion;) r.ions.push_back(ion);
    const std::size_t want = r.kind == "psi" ? 3 : 2;
    const bool known = r.kind == "beta0" || r.kind == "beta1" || r.kind == "Cphi" || r.kind == "theta" || r.kind == "psi";
    if (!known || r.ions.size() != want)
      throw std::runtime_error(pz + ", line " + std::to_string(line) + ": '" + f[0] + "," + f[1] +
                               "' is not a Pitzer parameter (beta0, beta1, Cphi or theta of two ions, psi of three)");
    for (std::size_t k = 0; k < 8; ++k) r.c[k] = number(f[k + 2], pz, line);
    d.pitzer.push_back(r);
  }
  const std::string sl = dir + "/solids-maier-kelley.csv";
  for (const auto& [line, f] : csv_rows(sl, 10)) {
    std::array<double, 8> v{};
    for (std::size_t k = 2; k < 10; ++k) v[k - 2] = number(f[k], sl, line);
    d.solids[f[0]] = v;
  }
  const std::string ig = dir + "/ideal-gas.csv";
  for (const auto& [line, f] : csv_rows(ig, 10))
    for (std::size_t k = 2; k < 10; ++k) d.ideal_gas[f[0]][k - 2] = number(f[k], ig, line);
  return d;
}

// Water, sodium and chloride ions (species H2O, H2OVAP, HION, OHION, NAION, CLION); with
// `ion_pair` also NACLAQ and its dissociation KNACLAQ (K from the standard states).
static ChemModel water_nacl(const PublishedData& d, const std::string& name, const std::string& title, bool ion_pair) {
  ChemModel m = water_base(name, title);
  m.species.push_back({"NAION", 1, {{kNa, 1.0}}});
  m.species.push_back({"CLION", -1, {{kCl, 1.0}}});
  m.inputs.push_back({"NACLIN", {{kNa, 1.0}, {kCl, 1.0}}});
  m.elements.push_back({kNa, "NA", 22.98977});
  m.elements.push_back({kCl, "CL", 35.453});
  for (const auto& [csv, species] : {std::pair{"H+", "HION"}, std::pair{"OH-", "OHION"}, std::pair{"Cl-", "CLION"},
                                     std::pair{"Na+", "NAION"}})
    m.standard_state.push_back(hkf_entry(d, csv, species));
  add_ideal_gas(m, d);
  if (ion_pair) {
    m.species.push_back({"NACLAQ", 0, {{kNa, 1.0}, {kCl, 1.0}}});
    m.reactions.push_back({"KNACLAQ", {{"NACLAQ", 1.0}}, {{"NAION", 1.0}, {"CLION", 1.0}}, {}, KSource::StandardState});
    m.standard_state.push_back(hkf_entry(d, "NaCl(aq)", "NACLAQ"));
  }
  return m;
}

ChemModel water_nacl_ideal(const PublishedData& d) {
  ChemModel m = water_nacl(d, "h2o-nacl", "WATER AND SODIUM CHLORIDE, IDEAL SOLUTION", true);
  m.activity = ActivityOption::Ideal;
  m.density_pairs = {kNaClIdealVolume};
  return m;
}

// Published Pitzer parameters assume full dissociation: the Pitzer models have no ion pairs.
ChemModel water_nacl_pitzer(const PublishedData& d) {
  ChemModel m = water_nacl(d, "h2o-nacl-pitzer", "WATER AND SODIUM CHLORIDE, PITZER", false);
  m.activity = ActivityOption::Pitzer;
  add_pitzer(m, d);
  m.density_pairs = {kNaClVolume};
  m.heat_capacity = true;
  return m;
}

ChemModel water_kcl_nacl_pitzer(const PublishedData& d) {
  ChemModel m = water_base("h2o-kcl-nacl-pitzer", "WATER, POTASSIUM AND SODIUM CHLORIDE, PITZER");
  add_chloride(m, d);
  add_ideal_gas(m, d);
  add_salt(m, d, "NA", kNa, "NA", 22.98977, "Na+");
  add_salt(m, d, "K", kK, "K", 39.0983, "K+");
  m.activity = ActivityOption::Pitzer;
  add_pitzer(m, d);
  m.density_pairs = {kNaClVolume, kKClVolume};
  m.heat_capacity = true;
  return m;
}

ChemModel water_nacl_halite(const PublishedData& d) {
  ChemModel m = water_nacl(d, "h2o-nacl-halite", "WATER AND SODIUM CHLORIDE WITH HALITE, PITZER", false);
  m.activity = ActivityOption::Pitzer;
  add_pitzer(m, d);
  m.density_pairs = {kNaClVolume};
  const auto it = d.solids.find("Halite");
  if (it == d.solids.end()) throw std::runtime_error("solids-maier-kelley.csv: no entry for Halite");
  const std::array<double, 8>& h = it->second;  // Gf, Hf, S, V, a, b, c, Tmax
  m.species.push_back({"NACLPPT", 0, {{kNa, 1.0}, {kCl, 1.0}}});
  m.reactions.push_back({"KNACLPPT", {{"NACLPPT", 1.0}}, {{"NAION", 1.0}, {"CLION", 1.0}}, {}, KSource::StandardState});
  SolidData s;
  s.species = "NACLPPT";
  s.gf = h[0];
  s.s = h[2];
  s.volume = h[3];
  s.a = h[4];
  s.b = h[5];
  s.c = h[6];
  s.tmin = 273.15;
  s.tmax = h[7];
  // Dissolution NaCl(s) = Na+ + Cl- at 25 C from the formation values of the ions.
  s.dg_dissolution = hkf_row(d, "Na+")[1] + hkf_row(d, "Cl-")[1] - h[0];
  s.dh_dissolution = hkf_row(d, "Na+")[2] + hkf_row(d, "Cl-")[2] - h[1];
  m.solids.push_back(s);
  return m;
}

// The mixed-solvent electrolyte model with no pair coefficients and r = q = 1: its activity
// coefficients are those of the long-range term alone, the limiting law's extension.
ChemModel water_nacl_mse(const PublishedData& d) {
  ChemModel m = water_nacl(d, "h2o-nacl-mse", "WATER AND SODIUM CHLORIDE, MIXED-SOLVENT MODEL", false);
  m.activity = ActivityOption::MixedSolvent;
  return m;
}

ChemModel water_ammonia_carbon_dioxide(int extra) {
  constexpr int kC = 6, kN = 7;
  ChemModel m;
  m.name = "nh3co2";
  m.title = "WATER, AMMONIA AND CARBON DIOXIDE";
  m.species = {
      {"H2O", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"H2OVAP", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"NH3VAP", 0, {{kN, 1.0}, {kH, 3.0}}},
      {"CO2VAP", 0, {{kC, 1.0}, {kO, 2.0}}},
      {"HION", 1, {{kH, 1.0}}},
      {"OHION", -1, {{kO, 1.0}, {kH, 1.0}}},
      {"NH3AQ", 0, {{kN, 1.0}, {kH, 3.0}}},
      {"NH4ION", 1, {{kN, 1.0}, {kH, 4.0}}},
      {"CO2AQ", 0, {{kC, 1.0}, {kO, 2.0}}},
      {"HCO3ION", -1, {{kH, 1.0}, {kC, 1.0}, {kO, 3.0}}},
      {"CO3ION", -2, {{kC, 1.0}, {kO, 3.0}}},
      {"NH2CO2ION", -1, {{kN, 1.0}, {kH, 2.0}, {kC, 1.0}, {kO, 2.0}}},
  };
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}}, {"NH3IN", {{kN, 1.0}, {kH, 3.0}}}, {"CO2IN", {{kC, 1.0}, {kO, 2.0}}}};
  m.elements = {{kH, "H(+1)", 1.00794}, {kO, "O(-2)", 15.9994}, {kN, "N(-3)", 14.0067}, {kC, "C(+4)", 12.0107}};
  auto k = [](double v) { return std::array<double, 7>{v, 0, 0, 0, 0, 0, 0}; };
  m.reactions = {
      {"KH2OVAP", {{"H2OVAP", 1.0}}, {{"H2O", 1.0}}, k(1.5), KSource::Fitted},
      {"KNH3VAP", {{"NH3VAP", 1.0}}, {{"NH3AQ", 1.0}}, k(1.8), KSource::Fitted},
      {"KCO2VAP", {{"CO2VAP", 1.0}}, {{"CO2AQ", 1.0}}, k(-1.5), KSource::Fitted},
      {"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, k(-14.0), KSource::Fitted},
      {"KNH4ION", {{"NH4ION", 1.0}}, {{"NH3AQ", 1.0}, {"HION", 1.0}}, k(-9.25), KSource::Fitted},
      {"KCO2AQ", {{"CO2AQ", 1.0}, {"H2O", 1.0}}, {{"HCO3ION", 1.0}, {"HION", 1.0}}, k(-6.35), KSource::Fitted},
      {"KHCO3ION", {{"HCO3ION", 1.0}}, {{"CO3ION", 1.0}, {"HION", 1.0}}, k(-10.33), KSource::Fitted},
      {"KNH2CO2ION", {{"NH2CO2ION", 1.0}, {"H2O", 1.0}}, {{"NH3AQ", 1.0}, {"HCO3ION", 1.0}}, k(-1.5), KSource::Fitted},
  };
  for (int i = 1; i <= extra; ++i) {
    const int a = 1 + i % 3, d = i % 2, x = i % 4;
    int z = -(i % 3);
    if (3 * d + 2 * x + z < 0) z = 0;
    const int h = 3 * d + 2 * x + z;
    const std::string name = (i < 10 ? "X0" : "X") + std::to_string(i) + (z == 0 ? "AQ" : "ION");
    std::vector<std::pair<int, double>> comp = {{kC, static_cast<double>(a)}, {kO, 2.0 * a + x}};
    if (d > 0) comp.push_back({kN, static_cast<double>(d)});
    if (h > 0) comp.push_back({kH, static_cast<double>(h)});
    m.species.push_back({name, z, comp});
    ChemReaction r{"K" + name, {{name, 1.0}}, {{"CO2AQ", static_cast<double>(a)}}, k(-2.0 - 0.01 * i), KSource::Fitted};
    if (d > 0) r.right.push_back({"NH3AQ", static_cast<double>(d)});
    if (x > 0) r.right.push_back({"H2O", static_cast<double>(x)});
    if (z > 0) r.right.push_back({"HION", static_cast<double>(z)});
    if (z < 0) r.left.push_back({"HION", static_cast<double>(-z)});
    m.reactions.push_back(r);
  }
  m.critical = {{647.096, 217.75, 0.3443, 55.95, 1.85, 13.1}, {405.4, 111.3, 0.25, 72.5, 1.47, 20.7},
                {304.13, 72.8, 0.225, 94.0, 0.0, 26.9}};
  return m;
}

std::vector<ChemModel> shipped_models(const PublishedData& d) {
  return {water_nacl_ideal(d), water_nacl_pitzer(d), water_kcl_nacl_pitzer(d), water_nacl_halite(d)};
}

}  // namespace tools
