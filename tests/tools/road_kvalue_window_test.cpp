// The equilibrium constants of a point are the model's own: two models that differ only in one
// species' standard Gibbs energy, solved one after the other in one process, each give the ion
// product of water that its own data give, also when its solve starts at the very temperature
// and pressure where the other's solve last made its constants (the temperature derivative's
// step of a point at 25 C is 0.1 K, so that a point at 25.1 C starts where it ended).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_kvalue_window_test {

using tools::ChemModel;
using tools::KSource;

constexpr int kH = 1, kO = 8;
constexpr double kWaterPerKg = 55.508250191225926;
constexpr double kR = 1.9872;  // cal/(mol K)

// Water and its ions, ideal, no vapour; water's dissociation from the standard states, the
// hydroxide's Gibbs energy of formation raised by `shift` cal/mol.
ChemModel water_model(const std::string& name, double shift) {
  const tools::PublishedData d = tools::load_published(ELEC_SHARED_DATA_DIR);
  ChemModel m;
  m.name = name;
  m.title = "WATER AND ITS IONS";
  m.vapour = tools::VapourOption::None;
  m.species = {{"H2O", 0, {{kH, 2.0}, {kO, 1.0}}}, {"HION", 1, {{kH, 1.0}}}, {"OHION", -1, {{kO, 1.0}, {kH, 1.0}}}};
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}}};
  m.elements = {{kH, "H(+1)", 1.00794}, {kO, "O(-2)", 15.9994}};
  m.reactions = {{"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, {}, KSource::StandardState}};
  m.standard_state.push_back(tools::hkf_entry(d, "H+", "HION"));
  tools::StandardStateEntry oh = tools::hkf_entry(d, "OH-", "OHION");
  oh.par[7] += shift;
  m.standard_state.push_back(oh);
  return m;
}

// ln of the product of the ions' mole fractions of pure water at TC (C) and 1 atm.
double ln_ion_product(const std::string& name, double tc) {
  const scratch::Model m = scratch::Dir::load(name);
  EXPECT_GT(m.nu, 0) << name;
  const scratch::Solved r = scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}}), {.func = 1, .tc = tc, .p = 1.0});
  EXPECT_EQ(r.ierr, 0) << name;
  return scratch::value("LHION") + scratch::value("LOHION");
}

TEST(RoadKValueWindow, EachModelSolvedAfterAnotherGivesItsOwnConstants) {
  scratch::Dir dir;
  constexpr double kShift = 1000.0;
  std::ofstream("base.dbs") << tools::write_model(tools::build_model(water_model("base", 0.0))).text();
  std::ofstream("shifted.dbs") << tools::write_model(tools::build_model(water_model("shifted", kShift))).text();
  const double base25 = ln_ion_product("base", 25.0);
  const double shifted251 = ln_ion_product("shifted", 25.1);
  const double base251 = ln_ion_product("base", 25.1);
  const double shifted25 = ln_ion_product("shifted", 25.0);
  const double base25again = ln_ion_product("base", 25.0);
  // In pure water the ions are equal and ideal: ln K moves by -shift / (R T), the product of
  // their fractions with it.
  EXPECT_NEAR(shifted25 - base25, -kShift / (kR * 298.15), 1e-6);
  EXPECT_NEAR(shifted251 - base251, -kShift / (kR * 298.25), 1e-6);
  EXPECT_EQ(base25again, base25);
}

}  // namespace tools_road_kvalue_window_test
