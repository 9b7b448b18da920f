// The electrostatic model of a surface-complexation model, through the engine's entry points: a
// model written by the generator into the test's scratch directory, with one surface site
// (number 7) whose neutral and protonated species SOHCPI and SOH2CPI exchange a proton,
// SOH2CPI = SOHCPI + HION, in a sodium chloride solution. The model file's control item 45
// chooses the electrostatic model; the reaction's equation adds function 28's Coulombic
// exponent y = dz F psi / (R T), dz = -1, so that at the solution
//   ln(m(SOHCPI) m(H+) / m(SOH2CPI)) = ln K + F psi / (R T)
// with psi the potential the model gives (the surface potential psi0 under the triple layer).
// Every model is checked by hand against its formulas from the solved amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "initial/estimate_shortcuts.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "thermo/water.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_surface_models_test {

using tools::ChemModel;
using tools::KSource;

constexpr int kH = 1, kO = 8, kNa = 11, kCl = 17, kSite = 50;
constexpr double kWaterPerKg = 55.508250191225926;
constexpr double kF = 96485.0, kR = 8.314;      // the constants of function 28
constexpr double kLog10K = -6.0;                // SOH2CPI = SOHCPI + HION, molality scale
constexpr double kP1 = 100.0, kP2 = 200.0;      // site term: molality x P1 x P2
constexpr double kC1 = 1.0, kC2 = 2.0;          // inner and outer capacitance

// SITES: the number of surface sites; the sites after the first (numbers 8, 9, ...) carry no
// species, so the first site's solution does not depend on them.
ChemModel surface_model(int electrostatic, int sites = 1) {
  const tools::PublishedData d = tools::load_published(ELEC_SHARED_DATA_DIR);
  ChemModel m;
  m.name = "surface" + std::to_string(electrostatic);
  m.title = "SURFACE SITE SOH IN SODIUM CHLORIDE, ELECTROSTATIC MODEL " + std::to_string(electrostatic);
  m.vapour = tools::VapourOption::None;
  m.species = {
      {"H2O", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"HION", 1, {{kH, 1.0}}},
      {"OHION", -1, {{kO, 1.0}, {kH, 1.0}}},
      {"NAION", 1, {{kNa, 1.0}}},
      {"CLION", -1, {{kCl, 1.0}}},
      {"SOHCPI", 0, {{kSite, 1.0}}},
      {"SOH2CPI", 1, {{kSite, 1.0}, {kH, 1.0}}},
  };
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}}, {"NACLIN", {{kNa, 1.0}, {kCl, 1.0}}}, {"SOHIN", {{kSite, 1.0}}}};
  m.elements = {{kH, "H", 1.00794}, {kO, "O", 15.9994}, {kNa, "NA", 22.98977}, {kCl, "CL", 35.453}, {kSite, "SOH", 60.0}};
  m.reactions = {
      {"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, {}, KSource::StandardState},
      {"KSOH2CPI", {{"SOH2CPI", 1.0}}, {{"SOHCPI", 1.0}, {"HION", 1.0}}, {kLog10K, 0, 0, 0, 0, 0, 0}, KSource::Fitted},
  };
  m.standard_state = {tools::hkf_entry(d, "H+", "HION"), tools::hkf_entry(d, "OH-", "OHION"),
                      tools::hkf_entry(d, "Na+", "NAION"), tools::hkf_entry(d, "Cl-", "CLION")};
  m.surface.model = electrostatic;
  m.surface.sites = {{7, kP1, kP2, kC1, kC2}};
  for (int k = 1; k < sites; ++k) m.surface.sites.push_back({7 + k, kP1, kP2, kC1, kC2});
  m.surface.species = {{"SOHCPI", 7, 1.0, 0.0, 0.0}, {"SOH2CPI", 7, 1.0, 0.0, 0.0}};
  m.surface.reactions = {{"KSOH2CPI", -1.0, 0.0, 0.0}};
  return m;
}

struct Solved {
  int ierr = -1;
  double T = 0.0;
  double m_soh = 0.0, m_soh2 = 0.0, m_h = 0.0;  // molalities
  double sigma = 0.0, ionic = 0.0;
  std::map<std::string, double> v;  // the surface variables after the solve
};

const char* const kSurfaceVariables[] = {"SURCMPOT7",  "SURCMCHG7",  "SURCMCOUL7", "SURCMPOTO7", "SURCMPOTB7",
                                         "SURCMPOTD7", "SURCMCHGO7", "SURCMCHGB7", "SURCMCHGD7"};

Solved solve(int electrostatic, int sites = 1) {
  scratch::Dir dir;
  const ChemModel model = surface_model(electrostatic, sites);
  std::ofstream(model.name + ".dbs") << tools::write_model(tools::build_model(model)).text();
  const scratch::Model m = scratch::Dir::load(model.name);
  EXPECT_GT(m.nu, 0);
  EXPECT_EQ(data::CSOL109.ICPXMD, electrostatic);
  Solved s;
  s.ierr = scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 0.1}, {"SOHIN", 1e-3}}), {.func = 1}).ierr;
  s.T = scratch::value("T");
  s.ionic = scratch::value("I");
  const double kg = std::exp(scratch::value("LH2O")) / kWaterPerKg;
  s.m_soh = std::exp(scratch::value("LSOHCPI")) / kg;
  s.m_soh2 = std::exp(scratch::value("LSOH2CPI")) / kg;
  s.m_h = std::exp(scratch::value("LHION")) / kg;
  // The surface charge of the formulas: the charged species' molality over the site term.
  s.sigma = s.m_soh2 * kF / ((s.m_soh + s.m_soh2) * kP1 * kP2);
  for (const char* n : kSurfaceVariables) s.v[n] = scratch::korval(n);
  return s;
}

// ln(m(SOHCPI) m(H+) / m(SOH2CPI)) - ln K: F psi / (R T) at the solution. The engine's
// conversion of K to its mole-fraction scale and the solver's tolerance leave about 3e-5.
double excess(const Solved& s) { return std::log(s.m_soh * s.m_h / s.m_soh2) - kLog10K * std::log(10.0); }
constexpr double kExcessTol = 1e-4;

void expect_no_electrostatic_term(const Solved& s) {
  EXPECT_GT(s.sigma, 0.001);  // a charged surface, which this model disregards
  EXPECT_EQ(s.v.at("SURCMPOT7"), 0.0);
  EXPECT_EQ(s.v.at("SURCMCHG7"), 0.0);
  EXPECT_EQ(s.v.at("SURCMCOUL7"), 1.0);
  EXPECT_NEAR(excess(s), 0.0, kExcessTol);
}

void expect_constant_capacitance(const Solved& s) {
  const double psi = s.sigma / kC1;
  EXPECT_GT(psi, 0.001);
  EXPECT_NEAR(s.v.at("SURCMCHG7"), s.sigma, 1e-6 * s.sigma);
  EXPECT_NEAR(s.v.at("SURCMPOT7"), psi, 1e-6 * psi);
  EXPECT_NEAR(s.v.at("SURCMCOUL7"), std::exp(-kF * psi / (kR * s.T)), 1e-6);
  EXPECT_NEAR(excess(s), kF * psi / (kR * s.T), kExcessTol);
}

void expect_triple_layer(const Solved& s) {
  const double psi0 = s.v.at("SURCMPOTO7"), psib = s.v.at("SURCMPOTB7"), psid = s.v.at("SURCMPOTD7");
  // No charge in the beta plane: the diffuse layer holds the opposite of the surface charge.
  EXPECT_NEAR(s.v.at("SURCMCHGO7"), s.sigma, 1e-6 * s.sigma);
  EXPECT_EQ(s.v.at("SURCMCHGB7"), 0.0);
  EXPECT_NEAR(s.v.at("SURCMCHGD7"), -s.sigma, 1e-6 * s.sigma);
  EXPECT_NEAR(psib, psid + s.sigma / kC2, 1e-6 * std::fabs(psib));
  EXPECT_NEAR(psi0, s.sigma / kC1 + psib, 1e-6 * std::fabs(psi0));
  EXPECT_GT(psi0, psid);
  EXPECT_NEAR(excess(s), kF * psi0 / (kR * s.T), kExcessTol);
}

TEST(RoadSurfaceModels, NoElectrostaticTermLeavesTheReactionAtItsK) {
  const Solved s = solve(1);
  ASSERT_EQ(s.ierr, 0);
  expect_no_electrostatic_term(s);
}

TEST(RoadSurfaceModels, ConstantCapacitanceTakesThePotentialFromTheInnerCapacitance) {
  const Solved s = solve(2);
  ASSERT_EQ(s.ierr, 0);
  expect_constant_capacitance(s);
}

TEST(RoadSurfaceModels, DiffuseLayerTakesThePotentialFromTheGouyChapmanRelation) {
  const Solved two = solve(2), s = solve(3);
  ASSERT_EQ(s.ierr, 0);
  const double psi = s.v.at("SURCMPOT7");
  EXPECT_NEAR(s.v.at("SURCMCHG7"), s.sigma, 1e-6 * s.sigma);
  // Gouy-Chapman: psi = (2 R T / F) asinh(sigma / (0.0007674 sqrt(eps T I))), with the
  // function's constants (2RT/F = T/5802.6) and water's dielectric constant eps.
  double eps = 0.0;
  elec::H2ODIE(s.T, eps);
  EXPECT_NEAR(psi, s.T / 5802.6 * std::asinh(s.sigma / (0.0007674 * std::sqrt(eps * s.T * s.ionic))), 1e-6 * psi);
  // Another potential than the constant capacitance's, and the solution follows it.
  EXPECT_GT(std::fabs(psi - two.v.at("SURCMPOT7")), 0.001);
  EXPECT_GT(std::fabs(std::log(s.m_soh2 / two.m_soh2)), 0.01);
  EXPECT_NEAR(s.v.at("SURCMCOUL7"), std::exp(-kF * psi / (kR * s.T)), 1e-6);
  EXPECT_NEAR(excess(s), kF * psi / (kR * s.T), kExcessTol);
}

TEST(RoadSurfaceModels, TripleLayerWritesItsPlanesAndTakesTheSurfacePotential) {
  const Solved s = solve(4);
  ASSERT_EQ(s.ierr, 0);
  expect_triple_layer(s);
}

// A model with several surface sites makes room for their tables after the control block is
// read; the electrostatic model the file gives holds for every number of sites, and the first
// site's solution is that model's.
TEST(RoadSurfaceModels, ElectrostaticModelOfTheFileHoldsForSeveralSites) {
  for (const int sites : {1, 2, 3})
    for (const int electrostatic : {1, 2, 4}) {
      SCOPED_TRACE(std::to_string(sites) + " site(s), electrostatic model " + std::to_string(electrostatic));
      const Solved s = solve(electrostatic, sites);
      ASSERT_EQ(s.ierr, 0);
      if (electrostatic == 1) expect_no_electrostatic_term(s);
      else if (electrostatic == 2) expect_constant_capacitance(s);
      else expect_triple_layer(s);
    }
}

// The site data of the model file stay what the file says through the set-up and the solve, and
// the site's parameter variables start from them.
TEST(RoadSurfaceModels, SiteDataOfTheModelFileSurviveTheSetUp) {
  scratch::Dir dir;
  ChemModel model = surface_model(3);
  std::ofstream(model.name + ".dbs") << tools::write_model(tools::build_model(model)).text();
  const scratch::Model m = scratch::Dir::load(model.name);
  ASSERT_GT(m.nu, 0);
  ASSERT_EQ(scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 0.1}, {"SOHIN", 1e-3}}), {.func = 1}).ierr, 0);
  const auto& sitpar = data::CSOL109.A7;
  ASSERT_TRUE(sitpar.allocated());
  EXPECT_EQ(sitpar(2, 1), kP1);
  EXPECT_EQ(sitpar(3, 1), kP2);
  EXPECT_EQ(sitpar(4, 1), kC1);
  EXPECT_EQ(sitpar(5, 1), kC2);
  EXPECT_EQ(scratch::korval("SURCSSA7"), kP1);
  EXPECT_EQ(scratch::korval("SURCC27"), kC2);
}

// The initial estimate's shortcuts leave the surface complexes' Coulombic term of its activity
// updates alone: it reads the species amounts the updates would otherwise leave unwritten.
// Points at 25 and 80 C of the constant-capacitance and the diffuse-layer models, solved with
// the shortcuts on and, from a fresh load, off, hand back the same values.
TEST(RoadSurfaceModels, EstimateShortcutsGiveTheValuesOfASolveWithoutThem) {
  for (const int electrostatic : {2, 3}) {
    SCOPED_TRACE(electrostatic);
    std::vector<scratch::Solved> runs[2];
    for (const bool on : {true, false}) {
      elec::estimate_shortcuts::set_enabled(on);
      scratch::Dir dir;
      const ChemModel model = surface_model(electrostatic);
      std::ofstream(model.name + ".dbs") << tools::write_model(tools::build_model(model)).text();
      const scratch::Model m = scratch::Dir::load(model.name);
      EXPECT_GT(m.nu, 0);
      const auto fin = m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 0.1}, {"SOHIN", 1e-3}});
      for (const double tc : {25.0, 80.0}) runs[on ? 0 : 1].push_back(scratch::eqcalc(fin, {.func = 1, .tc = tc}));
    }
    elec::estimate_shortcuts::set_enabled(true);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t p = 0; p < runs[0].size(); ++p) {
      EXPECT_EQ(runs[0][p].ierr, 0) << "point " << p + 1;
      scratch::expect_same(runs[0][p], runs[1][p], 0.0, "point " + std::to_string(p + 1));
    }
  }
}

}  // namespace tools_road_surface_models_test
