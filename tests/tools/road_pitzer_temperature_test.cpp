// The Pitzer models across temperature through the engine's entry points (EQINIT of a shipped
// model, EQCALC bubble points): the parameters the engine evaluates at each temperature are the
// published check values of data/published/pitzer-temperature.csv; the osmotic coefficient of
// sodium chloride from the engine's bubble pressures is the one the published parameters give;
// halite's solubility follows temperature as measured; pure water boils at the IAPWS saturation
// pressure from 0 to 350 C; and the hydrogen-ion and hydroxide terms move the pH of 1 mol/kg
// sodium chloride below 7.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_pitzer_temperature_test {

using namespace data;

constexpr double kWaterPerKg = 55.508250191225926;

class RoadPitzerTemperature : public ::testing::Test {
 protected:
  void load(const std::string& model) {
    model_ = dir_.load_shipped(model);
    ASSERT_GT(model_.nu, 0) << model;
  }
  // A bubble point (function 2) at TC (C) from 1 atm with 1 kg of water and the given salts
  // (input species -> mol), every solid allowed when SOLIDS is 0.
  scratch::Solved bubble(double tc, const std::map<std::string, double>& salts, int solids = 1) const {
    std::map<std::string, double> feed = salts;
    feed["H2OIN"] = kWaterPerKg;
    scratch::Solved r = scratch::eqcalc(model_.feed(feed), {.func = 2, .tc = tc, .p = 1.0, .solids = solids});
    EXPECT_EQ(r.ierr, 0) << tc << " C";
    return r;
  }
  static double ln_k(std::string_view name) {
    for (int i = 1; i <= CSOL2A.NK; ++i)
      if (base::eq_padded(CSOL2J.AKNAMEO(i).view(), name)) return CSOL2B.AKV(i);
    ADD_FAILURE() << "no reaction " << name;
    return 0.0;
  }
  // The engine's position of the ion NAME among its cations (positive) or anions (negative).
  static int ion(std::string_view name) {
    for (int i = 1; i <= CSOL2A.NU; ++i)
      if (base::eq_padded(CSOL2J.VNAME(i).view(), name)) return CSOL2M.IPZION(i);
    ADD_FAILURE() << "no species " << name;
    return 0;
  }
  // Packed index of the pair of positions a, b among n ions of one sign.
  static int packed(int a, int b, int n) {
    if (a > b) std::swap(a, b);
    return (a - 1) * n + (b - a) - a * (a - 1) / 2;
  }
  // The parameter the engine evaluated for KIND of the ions (binary: cation, anion; theta: two
  // ions of one sign; psi: two of one sign, then the third), C = Cphi / 2 for a 1-1 pair.
  static double evaluated(const std::string& kind, const std::vector<std::string>& ions) {
    const auto& m = CSOL2M;
    const int a = ion(ions[0]), b = ion(ions[1]);
    if (kind == "beta0") return m.PZB0(a, -b);
    if (kind == "beta1") return m.PZB1(a, -b);
    if (kind == "Cphi") return 2.0 * m.PZC(a, -b);
    const bool cations = a > 0;
    const int n = cations ? CSOL2A.NPCAT : CSOL2A.NPANI;
    const int p = packed(std::abs(a), std::abs(b), n);
    if (kind == "theta") return cations ? m.PZTHC(p) : m.PZTHA(p);
    const int c = std::abs(ion(ions[2]));
    return cations ? m.PZPSIC(p, c) : m.PZPSIA(p, c);
  }
  double molality(const scratch::Solved& r, std::string_view sp) const {
    const auto at = [&](std::string_view n) { return r.y[static_cast<std::size_t>(model_.species(n) - 1)]; };
    return at(sp) / (at("H2O") / kWaterPerKg);
  }

  scratch::Dir dir_;
  scratch::Model model_;
};

// The check values of pitzer-temperature.csv (evaluated by its authors from its rows) at 0, 25,
// 50, 100, 150 and 200 C, within each row's published range; the hydroxide and hydrogen-ion
// terms are 25 C constants. Each model holds the rows of its ions.
struct Check {
  std::string kind;
  std::vector<std::string> ions;
  std::vector<double> values;  // at kCheckTc, as far as the row's range goes
};
constexpr double kCheckTc[] = {0.0, 25.0, 50.0, 100.0, 150.0, 200.0};
const std::vector<Check> kChecks = {
    {"beta0", {"NAION", "CLION"}, {0.049264, 0.075359, 0.089205, 0.100200, 0.099951, 0.093838}},
    {"beta1", {"NAION", "CLION"}, {0.246249, 0.277031, 0.296715, 0.332648, 0.372590, 0.417518}},
    {"Cphi", {"NAION", "CLION"}, {0.005149, 0.001408, -0.000804, -0.003308, -0.004478, -0.004848}},
    {"beta0", {"KION", "CLION"}, {0.029294, 0.048080, 0.059346, 0.069497, 0.071789, 0.070692}},
    {"beta1", {"KION", "CLION"}, {0.169904, 0.218025, 0.249725, 0.304506, 0.359047, 0.414612}},
    {"Cphi", {"KION", "CLION"}, {0.001243, -0.000788, -0.002002, -0.003125, -0.003450, -0.003434}},
    {"theta", {"KION", "NAION"}, {0.001101, -0.003203, -0.006842, -0.012656, -0.017096, -0.020597}},
    {"psi", {"KION", "NAION", "CLION"}, {-0.005258, -0.003691, -0.002368, -0.000252, 0.001364, 0.002638}},
    {"beta0", {"HION", "CLION"}, {0.184891, 0.175670, 0.159676}},
};
struct Constant {
  std::string kind;
  std::vector<std::string> ions;
  double value;
};
const std::vector<Constant> kConstants25 = {
    {"beta0", {"NAION", "OHION"}, 0.0864},         {"beta1", {"NAION", "OHION"}, 0.253},
    {"Cphi", {"NAION", "OHION"}, 0.0044},          {"beta0", {"KION", "OHION"}, 0.1298},
    {"beta1", {"KION", "OHION"}, 0.32},            {"Cphi", {"KION", "OHION"}, 0.0041},
    {"theta", {"HION", "NAION"}, 0.036},           {"theta", {"HION", "KION"}, 0.005},
    {"theta", {"CLION", "OHION"}, -0.05},          {"psi", {"HION", "NAION", "CLION"}, -0.004},
    {"psi", {"HION", "KION", "CLION"}, -0.011},    {"psi", {"CLION", "OHION", "NAION"}, -0.006},
    {"psi", {"CLION", "OHION", "KION"}, -0.006},
};

TEST_F(RoadPitzerTemperature, ParametersEqualThePublishedCheckValues) {
  for (const std::string model : {"h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer", "h2o-nacl-halite"}) {
    SCOPED_TRACE(model);
    load(model);
    const auto has = [&](const std::vector<std::string>& ions) {
      for (const std::string& n : ions)
        if (model_.species(n) == 0) return false;
      return true;
    };
    for (std::size_t t = 0; t < std::size(kCheckTc); ++t) {
      SCOPED_TRACE(std::to_string(kCheckTc[t]) + " C");
      bubble(kCheckTc[t], {{"NACLIN", 1.0}, {"KCLIN", 1.0}});
      for (const Check& c : kChecks) {
        if (has(c.ions) && t < c.values.size()) {
          EXPECT_NEAR(evaluated(c.kind, c.ions), c.values[t], 1e-6) << c.kind << " " << c.ions[0] << " " << c.ions[1];
        }
      }
      if (kCheckTc[t] == 25.0) {
        for (const Constant& c : kConstants25) {
          if (has(c.ions)) {
            EXPECT_NEAR(evaluated(c.kind, c.ions), c.value, 1e-12) << c.kind << " " << c.ions[0];
          }
        }
      }
    }
  }
}

// One temperature function of pitzer-temperature.csv (T in K), read from the file.
class PublishedFunction {
 public:
  PublishedFunction(const std::string& kind, const std::string& ions) {
    std::ifstream in(std::string(ELEC_SOURCE_DIR) + "/data/published/pitzer-temperature.csv");
    std::string line;
    const std::string key = kind + "," + ions + ",";
    while (std::getline(in, line))
      if (line.rfind(key, 0) == 0) {
        std::stringstream s(line.substr(key.size()));
        std::string f;
        for (double& x : c_) {
          std::getline(s, f, ',');
          x = std::stod(f);
        }
        return;
      }
    ADD_FAILURE() << "no row " << key;
  }
  double operator()(double T) const {
    return c_[0] + c_[1] * T + c_[2] / T + c_[3] * std::log(T) + c_[4] / (T - 263.0) + c_[5] * T * T +
           c_[6] / (680.0 - T) + c_[7] / (T - 227.0);
  }

 private:
  double c_[8] = {};
};

// The osmotic coefficient of sodium chloride from the engine's bubble pressures, against the
// Pitzer equation evaluated here from the csv's rows with the engine's Debye-Hueckel slope:
// phi = 1 - A sqrt(I) / (1 + 1.2 sqrt(I)) + m (beta0 + beta1 exp(-2 sqrt(I))) + m^2 Cphi.
// The water activity is P / P_pure, the bubble pressures of the solution and of pure water at
// the same temperature (the vapour is ideal and its K a function of temperature alone).
TEST_F(RoadPitzerTemperature, SodiumChlorideOsmoticCoefficientFromBubblePressures) {
  load("h2o-nacl-pitzer");
  const PublishedFunction beta0("beta0", "Na+ Cl-"), beta1("beta1", "Na+ Cl-"), cphi("Cphi", "Na+ Cl-");
  for (double tc : {25.0, 50.0, 100.0}) {
    SCOPED_TRACE(std::to_string(tc) + " C");
    const double T = tc + 273.15;
    const scratch::Solved pure = bubble(tc, {});
    const double p_pure = pure.y[301], k_pure = std::exp(ln_k("KH2OVAP"));
    EXPECT_NEAR(p_pure * k_pure, 1.0, 1e-6);
    for (double m : {1.0, 4.0}) {
      SCOPED_TRACE(std::to_string(m) + " mol/kg");
      const scratch::Solved s = bubble(tc, {{"NACLIN", m}});
      EXPECT_NEAR(std::exp(ln_k("KH2OVAP")), k_pure, 1e-12 * k_pure);
      const double aw = s.y[301] / p_pure;
      const double phi = -std::log(aw) * kWaterPerKg / (2.0 * m);
      const double A = CUNTHM.APHI, r = std::sqrt(m);
      const double expected =
          1.0 - A * r / (1.0 + 1.2 * r) + m * (beta0(T) + beta1(T) * std::exp(-2.0 * r)) + m * m * cphi(T);
      EXPECT_NEAR(phi, expected, 2e-4);
      RecordProperty("phi_" + std::to_string(tc) + "_" + std::to_string(m), std::to_string(phi));
    }
    // The slope at 25 C: 0.3915 (Pitzer, Activity Coefficients in Electrolyte Solutions, 1991).
    if (tc == 25.0) {
      EXPECT_NEAR(CUNTHM.APHI, 0.3915, 1e-4);
    }
  }
}

// The third ion-size term (beta2, alpha 12 for singly charged ions) counts where a model gives
// it: the sodium chloride model with its Na+ Cl- beta1 entry read as a beta2 entry instead
// (its coefficients unchanged) gives the osmotic coefficient of the Pitzer equation with
// m beta2 exp(-12 sqrt(I)) in place of the beta1 term; the shipped model, whose pairs have no
// beta2, is the test above.
TEST_F(RoadPitzerTemperature, BetaTwoEntryOfAModelFileCounts) {
  const std::string name = "h2o-nacl-pitzer";
  dir_.copy_shipped(name);
  std::string text;
  {
    std::ifstream in(dir_.path() / (name + ".dbs"));
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Entries are (cation, anion, kind, 0): species 5 and 6 are NAION and CLION, kind 2 is beta1.
  const std::string beta1 = "     5     6     2     0", beta2 = "     5     6     3     0";
  const auto at = text.find(beta1);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(text.find(beta1, at + 1), std::string::npos);
  text.replace(at, beta1.size(), beta2);
  std::ofstream(dir_.path() / (name + ".dbs")) << text;
  model_ = scratch::Dir::load(name);
  ASSERT_GT(model_.nu, 0);
  ASSERT_EQ(model_.species("NAION"), 5);
  ASSERT_EQ(model_.species("CLION"), 6);
  for (double tc : {25.0, 100.0}) {
    SCOPED_TRACE(std::to_string(tc) + " C");
    const double p_pure = bubble(tc, {}).y[301];
    for (double m : {1.0, 4.0}) {
      SCOPED_TRACE(std::to_string(m) + " mol/kg");
      const scratch::Solved s = bubble(tc, {{"NACLIN", m}});
      const int c = ion("NAION"), a = -ion("CLION");
      EXPECT_EQ(CSOL2M.PZB1(c, a), 0.0);
      const double b2 = CSOL2M.PZB2(c, a);
      EXPECT_GT(b2, 0.2);
      const double phi = -std::log(s.y[301] / p_pure) * kWaterPerKg / (2.0 * m);
      const double A = CUNTHM.APHI, r = std::sqrt(m);
      const double expected = 1.0 - A * r / (1.0 + 1.2 * r) +
                              m * (CSOL2M.PZB0(c, a) + b2 * std::exp(-12.0 * r)) + m * m * 2.0 * CSOL2M.PZC(c, a);
      EXPECT_NEAR(phi, expected, 2e-4);
    }
  }
}

// Halite's solubility: the dissolved molality over 10 mol/kg of feed with halite allowed, within
// 2 % of the measured 6.15, 6.28 and 6.67 mol/kg at 25, 50 and 100 C (Robinson and Stokes;
// Linke and Seidell).
TEST_F(RoadPitzerTemperature, HaliteSolubilityFollowsTemperature) {
  load("h2o-nacl-halite");
  for (const auto& [tc, measured] : {std::pair{25.0, 6.15}, std::pair{50.0, 6.28}, std::pair{100.0, 6.67}}) {
    SCOPED_TRACE(std::to_string(tc) + " C");
    const scratch::Solved r = bubble(tc, {{"NACLIN", 10.0}}, 0);
    EXPECT_GT(r.y[static_cast<std::size_t>(model_.species("NACLPPT") - 1)], 0.0);
    const double m = molality(r, "NAION");
    EXPECT_NEAR(m / measured, 1.0, 0.02);
    RecordProperty("solubility_" + std::to_string(tc), std::to_string(m));
  }
}

// Pure water boils at the IAPWS saturation pressure (data/published/water-saturation-iapws.csv,
// every 10 C from 0 to 350 C) within a tolerance that grows with temperature, as far as the
// vapour K's temperature terms allow: 0.02 % to 100 C, 0.125 % to 150 C, 0.4 % to 200 C and
// 0.55 % to 350 C (the fit reaches 0.020, 0.120, 0.389 and 0.531 %).
TEST_F(RoadPitzerTemperature, PureWaterBoilsAtTheSaturationPressure) {
  load("h2o-nacl-pitzer");
  struct Range {
    double up_to_c, tolerance;
  };
  constexpr Range ranges[] = {{100.0, 2e-4}, {150.0, 1.25e-3}, {200.0, 4e-3}, {350.0, 5.5e-3}};
  std::ifstream in(std::string(ELEC_SOURCE_DIR) + "/data/published/water-saturation-iapws.csv");
  ASSERT_TRUE(in);
  std::string line;
  double last_c = -1.0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == 't') continue;
    const double tc = std::stod(line), kpa = std::stod(line.substr(line.find(',') + 1));
    SCOPED_TRACE(std::to_string(tc) + " C");
    const Range* range = std::find_if(std::begin(ranges), std::end(ranges), [&](const Range& g) { return tc <= g.up_to_c; });
    ASSERT_NE(range, std::end(ranges)) << "a published row beyond 350 C";
    const scratch::Solved r = bubble(tc, {});
    EXPECT_NEAR(r.y[301] * 101.325 / kpa, 1.0, range->tolerance);
    last_c = tc;
  }
  EXPECT_EQ(last_c, 350.0) << "the published rows end early";
}

// The hydrogen-ion and hydroxide terms (beta of H+ Cl- and Na+ OH-, their mixing terms) lower the
// pH of 1 mol/kg sodium chloride at 25 C below neutral water's 7.0 (7.005 without them).
TEST_F(RoadPitzerTemperature, SodiumChloridePhBelowSeven) {
  load("h2o-nacl-pitzer");
  bubble(25.0, {{"NACLIN", 1.0}});
  const double ph = scratch::value("PH");
  EXPECT_LT(ph, 7.0);
  EXPECT_GT(ph, 6.8);
  RecordProperty("pH", std::to_string(ph));
}

}  // namespace tools_road_pitzer_temperature_test
