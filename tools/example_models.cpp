#include "tools/example_models.hpp"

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

// Rows of a CSV file after its heading, each with at least `width` fields.
std::vector<std::pair<int, std::vector<std::string>>> csv_rows(const std::string& file, std::size_t width) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file + ": cannot be opened");
  std::vector<std::pair<int, std::vector<std::string>>> rows;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (n == 1 || line.empty() || line == "\r") continue;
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

// The standard-state parameters of an aqueous species in the engine's order: omega, a1, a2,
// a3, a4, c1, c2, G, S, H (unscaled, calorie units).
StandardStateEntry hkf_entry(const PublishedData& d, const std::string& csv, const std::string& species) {
  const std::array<double, 11>& r = hkf_row(d, csv);
  StandardStateEntry e;
  e.species = species;
  e.par = {r[10] * 1e5, r[4] * 0.1, r[5] * 100.0, r[6], r[7] * 1e4, r[8], r[9] * 1e4, r[1], r[3], r[2]};
  return e;
}

double gf(const PublishedData& d, const std::string& csv) { return hkf_row(d, csv)[1]; }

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
  // Water vapour: H2OVAP = H2O with K = 1 / Psat (atm); log10 Psat = 5.98208 - 2232.2 / T,
  // the Clausius-Clapeyron line through Psat(25 C) = 0.031276 atm and Psat(100 C) = 1 atm.
  m.reactions = {
      {"KH2OVAP", {{"H2OVAP", 1.0}}, {{"H2O", 1.0}}, {-5.98208, 2232.2, 0, 0, 0, 0, 0}},
      // Water dissociation with pKw = 13.995 at 25 C.
      {"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, {-13.995, 0, 0, 0, 0, 0, 0}},
  };
  // Water's critical temperature (K), pressure (atm; 220.64 bar) and acentric factor.
  m.critical = {{647.096, 220.64 / 1.01325, 0.3443}};
  return m;
}

void add_salt(ChemModel& m, const PublishedData& d, const std::string& metal, int code, const std::string& element,
              double mass, const std::string& csv_ion, const std::string& csv_pair) {
  const std::string ion = metal + "ION", pair = metal + "CLAQ";
  m.species.push_back({ion, 1, {{code, 1.0}}});
  m.species.push_back({pair, 0, {{code, 1.0}, {kCl, 1.0}}});
  m.inputs.push_back({metal + "CLIN", {{code, 1.0}, {kCl, 1.0}}});
  m.elements.push_back({code, element, mass});
  const double lk = log10k_25c(gf(d, csv_ion) + gf(d, "Cl-"), gf(d, csv_pair));
  m.reactions.push_back({"K" + pair, {{pair, 1.0}}, {{ion, 1.0}, {"CLION", 1.0}}, {lk, 0, 0, 0, 0, 0, 0}});
  m.standard_state.push_back(hkf_entry(d, csv_ion, ion));
  m.standard_state.push_back(hkf_entry(d, csv_pair, pair));
}

void add_chloride(ChemModel& m, const PublishedData& d) {
  m.species.push_back({"CLION", -1, {{kCl, 1.0}}});
  m.elements.push_back({kCl, "CL", 35.453});
  m.standard_state.push_back(hkf_entry(d, "H+", "HION"));
  m.standard_state.push_back(hkf_entry(d, "OH-", "OHION"));
  m.standard_state.push_back(hkf_entry(d, "Cl-", "CLION"));
}

void add_pitzer(ChemModel& m, const PublishedData& d, const std::string& salt, const std::string& cation) {
  const auto it = d.pitzer.find(salt);
  if (it == d.pitzer.end()) throw std::runtime_error("pitzer-25C.csv: no entry for " + salt);
  m.pitzer.push_back({cation, "CLION", it->second[0], it->second[1], it->second[2]});
}

}  // namespace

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
  const std::string pz = dir + "/pitzer-25C.csv";
  for (const auto& [line, f] : csv_rows(pz, 4))
    d.pitzer[f[0]] = {number(f[1], pz, line), number(f[2], pz, line), number(f[3], pz, line)};
  return d;
}

ChemModel water_nacl_ideal(const PublishedData& d) {
  ChemModel m = water_base("h2o-nacl", "WATER AND SODIUM CHLORIDE, IDEAL SOLUTION");
  // Species order: H2O, H2OVAP, HION, OHION, NAION, CLION, NACLAQ.
  m.species.push_back({"NAION", 1, {{kNa, 1.0}}});
  m.species.push_back({"CLION", -1, {{kCl, 1.0}}});
  m.species.push_back({"NACLAQ", 0, {{kNa, 1.0}, {kCl, 1.0}}});
  m.inputs.push_back({"NACLIN", {{kNa, 1.0}, {kCl, 1.0}}});
  m.elements.push_back({kNa, "NA", 22.98977});
  m.elements.push_back({kCl, "CL", 35.453});
  m.standard_state.push_back(hkf_entry(d, "H+", "HION"));
  m.standard_state.push_back(hkf_entry(d, "OH-", "OHION"));
  m.standard_state.push_back(hkf_entry(d, "Cl-", "CLION"));
  const double lk = log10k_25c(gf(d, "Na+") + gf(d, "Cl-"), gf(d, "NaCl(aq)"));
  m.reactions.push_back({"KNACLAQ", {{"NACLAQ", 1.0}}, {{"NAION", 1.0}, {"CLION", 1.0}}, {lk, 0, 0, 0, 0, 0, 0}});
  m.standard_state.push_back(hkf_entry(d, "Na+", "NAION"));
  m.standard_state.push_back(hkf_entry(d, "NaCl(aq)", "NACLAQ"));
  m.activity = ActivityOption::Ideal;
  return m;
}

ChemModel water_nacl_pitzer(const PublishedData& d) {
  ChemModel m = water_nacl_ideal(d);
  m.name = "h2o-nacl-pitzer";
  m.title = "WATER AND SODIUM CHLORIDE, PITZER";
  m.activity = ActivityOption::Pitzer;
  add_pitzer(m, d, "NaCl", "NAION");
  return m;
}

ChemModel water_kcl_nacl_pitzer(const PublishedData& d) {
  ChemModel m = water_base("h2o-kcl-nacl-pitzer", "WATER, POTASSIUM AND SODIUM CHLORIDE, PITZER");
  add_chloride(m, d);
  add_salt(m, d, "NA", kNa, "NA", 22.98977, "Na+", "NaCl(aq)");
  add_salt(m, d, "K", kK, "K", 39.0983, "K+", "KCl(aq)");
  m.activity = ActivityOption::Pitzer;
  add_pitzer(m, d, "NaCl", "NAION");
  add_pitzer(m, d, "KCl", "KION");
  return m;
}

std::vector<ChemModel> shipped_models(const PublishedData& d) {
  return {water_nacl_ideal(d), water_nacl_pitzer(d), water_kcl_nacl_pitzer(d)};
}

}  // namespace tools
