// An alloy solid through the engine's entry points: the generated water/sodium chloride model
// with a copper-nickel alloy (0.7 Cu, 0.3 Ni) and its element solids, loaded through EQINIT and
// solved through EQCALC; the alloy reaction's equilibrium constant at the solved point comes
// from the alloy model.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "alloys/alloys.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace alloys_road_alloy_test {

constexpr double kWater = 55.508250191225926;

class RoadAlloy : public ::testing::Test {
 protected:
  void SetUp() override {
    const tools::PublishedData d = tools::load_published(std::string(ELEC_SOURCE_DIR) + "/data/published");
    const tools::ModelSpec spec = tools::build_model(tools::copper_nickel_alloy(d));
    fixture::allocate_model_storage();
    const std::string text = tools::write_model(spec).text();
    data::fresh_state();
    fixture::allocate_engine_storage();
    std::ofstream(dir_.path() / "cu-ni-alloy.dbs", std::ios::binary) << text;
    model_ = scratch::Dir::load("cu-ni-alloy");
    ASSERT_GT(model_.nu, 0);
  }
  // ln K of reaction NAME as the last solve left it.
  static double ln_k(std::string_view name) {
    for (int i = 1; i <= data::CSOL2A.NK; ++i)
      if (base::eq_padded(data::CSOL2J.AKNAMEO(i).view(), name)) return data::CSOL2B.AKV(i);
    ADD_FAILURE() << "no reaction " << name;
    return 0.0;
  }
  // The alloy's Gibbs energy (cal/mol) from the alloy entry at TC (C).
  static double g_alloy(double tc) {
    std::array<double, 6> x{0.7, 0.3, 0, 0, 0, 0};
    double g = 0.0;
    elec::ALLOYT(1, 1, base::ArrayRef<const double, 1>(x.data(), 6), 0, base::ArrayRef<const base::C16, 1>(), tc,
                 base::ArrayRef<double, 2>(), base::ArrayRef<double, 2>(), "", g, 1);
    return g;
  }

  scratch::Dir dir_;
  scratch::Model model_;
};

// CUNIPPT = 0.7 CUELPPT + 0.3 NIELPPT with element solids of formation energy 0: ln K is the
// alloy's Gibbs energy over R T. At 25 C only the mixing term is left, and it is positive, since
// the nickel activity of the alloy exceeds 1 there.
TEST_F(RoadAlloy, AlloyReactionTakesItsConstantFromTheAlloyModel) {
  ASSERT_GT(model_.species("CUNIPPT"), 0);
  const std::vector<double> fin = model_.feed({{"H2OIN", kWater}, {"NACLIN", 0.1}});
  for (const double tc : {25.0, 150.0}) {
    SCOPED_TRACE(tc);
    const double p = tc > 100.0 ? 10.0 : 1.0;  // atm: above the boiling point of water at 150 C
    const scratch::Solved r = scratch::eqcalc(fin, {.func = 1, .tc = tc, .p = p});
    ASSERT_EQ(r.ierr, 0);
    const double T = tc + 273.15;
    // The alloy model works at 1 atm whatever the point's pressure, while the element solids
    // take their volume term V (P - 1 atm) (cm3 atm, 41.2933 per calorie).
    const double elements = (0.7 * 7.11 + 0.3 * 6.59) * (p - 1.0) / 41.2933;
    EXPECT_NEAR(ln_k("KCUNIPPT"), (g_alloy(tc) - elements) / (1.9872 * T), 1e-9);
    if (tc == 25.0) EXPECT_NEAR(ln_k("KCUNIPPT"), 0.1453, 1e-4);
  }
}

// The water/sodium chloride model with an iron-carbon-manganese alloy FECMNPPT (type 2) of
// the element fractions COMPOSITION (element code, fraction) in the order given, with the
// element solids of iron, carbon and manganese; the element table names the codes NAMES.
tools::ModelSpec steel_model(const std::vector<std::pair<int, double>>& composition,
                             const std::vector<tools::ChemElement>& names) {
  const tools::PublishedData d = tools::load_published(std::string(ELEC_SOURCE_DIR) + "/data/published");
  tools::ChemModel m = tools::water_nacl_ideal(d);
  m.name = "steel";
  m.title = "WATER AND SODIUM CHLORIDE WITH A CARBON-MANGANESE STEEL";
  for (const auto& e : names) m.elements.push_back(e);
  tools::ChemSpecies alloy{"FECMNPPT", 0, composition};
  alloy.alloy = 2;
  m.species.push_back(alloy);
  std::vector<std::pair<std::string, double>> right;
  for (const auto& e : names) {
    tools::ChemSpecies s{e.name + "ELPPT", 0, {{e.code, 1.0}}};
    s.element = true;
    m.species.push_back(s);
  }
  for (const auto& [code, x] : composition)
    for (const auto& e : names)
      if (e.code == code) right.push_back({e.name + "ELPPT", x});
  m.reactions.push_back({"KFECMNPPT", {{"FECMNPPT", 1.0}}, right, {}, tools::KSource::StandardState});
  // Molar volumes (cm3/mol) at 25 C: graphite 5.30, the metals about 7.1 (iron 7.09,
  // manganese 7.35, nickel 6.59).
  auto solid = [](const std::string& name, double volume) {
    tools::SolidData s;
    s.species = name;
    s.volume = volume;
    s.tmin = 273.15;
    s.tmax = 573.15;
    return s;
  };
  m.solids.push_back(solid("FECMNPPT", 7.1));
  for (const auto& e : names) m.solids.push_back(solid(e.name + "ELPPT", e.name == "C" ? 5.30 : 7.1));
  return tools::build_model(m);
}

const std::vector<tools::ChemElement> kSteelElements = {{26, "FE", 55.845}, {25, "MN", 54.938045}, {6, "C", 12.0107}};

// Writes SPEC as NAME.dbs into the working directory and loads it through EQINIT.
scratch::Model load_written(const std::string& name, const tools::ModelSpec& spec) {
  fixture::allocate_model_storage();
  const std::string text = tools::write_model(spec).text();
  data::fresh_state();
  fixture::allocate_engine_storage();
  std::ofstream(name + ".dbs", std::ios::binary) << text;
  return scratch::Dir::load(name);
}

// A steel of 0.95 iron, 0.04 manganese and 0.01 carbon whose composition lists iron, carbon,
// manganese (the order of the element-solid names): its fractions reach the alloy model as
// iron, manganese, carbon, so the alloy reaction's constant at 25 C is the model's Gibbs
// energy of that steel, whatever the order the file lists the elements in.
TEST(RoadSteel, FractionsReachTheAlloyModelByElementName) {
  scratch::Dir dir;
  const std::vector<std::vector<std::pair<int, double>>> orders = {
      {{26, 0.95}, {6, 0.01}, {25, 0.04}}, {{26, 0.95}, {25, 0.04}, {6, 0.01}}, {{6, 0.01}, {25, 0.04}, {26, 0.95}}};
  for (const auto& order : orders) {
    const scratch::Model m = load_written("steel", steel_model(order, kSteelElements));
    ASSERT_GT(m.nu, 0) << modelfile::read_failure();
    const scratch::Solved r =
        scratch::eqcalc(m.feed({{"H2OIN", kWater}, {"NACLIN", 0.1}}), {.func = 1, .tc = 25.0, .p = 1.0});
    ASSERT_EQ(r.ierr, 0);
    double ln_k = std::nan("");
    for (int i = 1; i <= data::CSOL2A.NK; ++i)
      if (base::eq_padded(data::CSOL2J.AKNAMEO(i).view(), "KFECMNPPT")) ln_k = data::CSOL2B.AKV(i);
    // -G/(R T) of the steel, G the mixing term R T sum x ln a of the model at (Fe, Mn, C) =
    // (0.95, 0.04, 0.01); taken by position the same file gives the steel of 0.04 carbon.
    std::array<double, 6> x{0.95, 0.04, 0.01, 0, 0, 0}, swapped{0.95, 0.01, 0.04, 0, 0, 0};
    double g = 0.0, g_swapped = 0.0;
    elec::ALLOYT(1, 2, base::ArrayRef<const double, 1>(x.data(), 6), 0, base::ArrayRef<const base::C16, 1>(), 25.0,
                 base::ArrayRef<double, 2>(), base::ArrayRef<double, 2>(), "", g, 1);
    elec::ALLOYT(1, 2, base::ArrayRef<const double, 1>(swapped.data(), 6), 0, base::ArrayRef<const base::C16, 1>(),
                 25.0, base::ArrayRef<double, 2>(), base::ArrayRef<double, 2>(), "", g_swapped, 1);
    EXPECT_NEAR(ln_k, g / (1.9872 * 298.15), 1e-9);
    EXPECT_GT(std::abs(g - g_swapped) / (1.9872 * 298.15), 0.01);
  }
}

// A type-2 alloy whose composition holds an element the iron-carbon-manganese model does not
// know (nickel), or a code the element table lacks, is refused at the load, naming the file,
// the line of the species' alloy type and the element.
TEST(RoadSteel, AnElementOutsideIronManganeseCarbonIsRefusedAtTheLoad) {
  scratch::Dir dir;
  std::vector<tools::ChemElement> with_nickel = kSteelElements;
  with_nickel.push_back({28, "NI", 58.6934});
  const scratch::Model m = load_written("steel", steel_model({{26, 0.95}, {28, 0.04}, {6, 0.01}}, with_nickel));
  EXPECT_EQ(m.nu, 0);
  // Line 193 holds the alloy types of the species, FECMNPPT's 2 among them.
  EXPECT_EQ(modelfile::read_failure(),
            "steel.dbs, line 193, alloy list: alloy species FECMNPPT (iron-carbon-manganese, type 2): its element NI "
            "(material code 28) is not one of FE, MN, C, the elements of an iron-carbon-manganese alloy");
}

}  // namespace alloys_road_alloy_test
