// The ionic Born term of built-in function 5 (code 24) on a converged point, through the engine's
// entry points: a shipped model as the generator makes it, with standard-state base values that
// list the ions of its species, written into the test's scratch directory, loaded by EQINIT and
// solved by EQCALC (function 1: 25 C, 1 atm, 1 kg of water). By hand: every listed ion j adds
//   (2.8192e-8 w_j - 1.1581e-6 w_j / eps) / (4.5765216 T) x (s_j / s_sign(j)) x I,
// where s_j sums the molalities of the species that list ion j, s_sign(j) those sums over the
// ions of j's sign, w_j is the ion's Born coefficient (at 25 C and 1 atm the published
// conventional value of Shock and Helgeson, Geochim. Cosmochim. Acta 52, 2009, 1988), eps the
// dielectric constant of water and I the model's ionic strength "I".
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "thermo/water.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace functions_road_ionic_born_test {

constexpr double kWaterPerKg = 55.508250191225926;

// Gives species NAME of model M the standard-state base values BASE.
void set_base(tools::ChemModel& m, const std::string& name, std::array<double, 4> base) {
  for (auto& e : m.standard_state)
    if (e.species == name) {
      e.base = base;
      return;
    }
  FAIL() << "no standard-state entry for " << name;
}

// Writes, loads and solves model M with FEED; returns code 24 and its hand value, where LISTS
// gives the ions each species lists and CSV each ion's row of the published table.
std::pair<double, double> born_term(const tools::ChemModel& m, const std::map<std::string, double>& feed,
                                    const std::map<std::string, std::vector<std::string>>& lists,
                                    const std::map<std::string, std::string>& csv) {
  const tools::PublishedData d = tools::load_published(ELEC_SHARED_DATA_DIR);
  std::ofstream(m.name + ".dbs") << tools::write_model(tools::build_model(m)).text();
  const scratch::Model model = scratch::Dir::load(m.name);
  EXPECT_GT(model.nu, 0);
  const scratch::Solved r = scratch::eqcalc(model.feed(feed), {.func = 1, .tc = 25.0, .p = 1.0});
  EXPECT_EQ(r.ierr, 0);
  const double T = scratch::value("T");
  const double f = kWaterPerKg / scratch::value("H2O");
  // Molalities summed per listed ion, and per sign of charge.
  std::map<std::string, double> per_ion;
  double positive = 0.0, negative = 0.0;
  for (const auto& [species, ions] : lists)
    for (const std::string& ion : ions) {
      const double mol = scratch::value(species) * f;
      per_ion[ion] += mol;
      (d.hkf.at(csv.at(ion))[0] > 0.0 ? positive : negative) += mol;
    }
  const double eps = elec::QOEPS(T, 1.01325, 1);
  // Water's dielectric constant at 25 C: 78.47 (Johnson and Norton, Am. J. Sci. 291, 541, 1991).
  EXPECT_NEAR(eps, 78.47, 0.05);
  const double ionic = scratch::value("I");
  double hand = 0.0;
  for (const auto& [ion, s] : per_ion) {
    const std::array<double, 11>& row = d.hkf.at(csv.at(ion));
    const double w = 1e5 * row[10];
    hand += (2.8192e-8 * w - 1.1581e-6 * w / eps) / (4.5765216 * T) * (s / (row[0] > 0.0 ? positive : negative)) * ionic;
  }
  return {elec::USER5(T, 24, 1), hand};
}

// Two cations and an anion, each listing itself: the cations share their term by their
// molalities. Hydrogen and hydroxide ions list nothing.
TEST(RoadIonicBorn, FreeIonsShareTheirSignByMolality) {
  scratch::Dir dir;
  tools::ChemModel m = tools::water_kcl_nacl_pitzer(tools::load_published(ELEC_SHARED_DATA_DIR));
  set_base(m, "NAION", {11, 11, 1, 0});
  set_base(m, "KION", {19, 19, 1, 0});
  set_base(m, "CLION", {17, 17, 1, 0});
  const auto [code24, hand] =
      born_term(m, {{"H2OIN", kWaterPerKg}, {"NACLIN", 0.3}, {"KCLIN", 0.1}},
                {{"NAION", {"NAION"}}, {"KION", {"KION"}}, {"CLION", {"CLION"}}},
                {{"NAION", "Na+"}, {"KION", "K+"}, {"CLION", "Cl-"}});
  EXPECT_NEAR(scratch::value("I"), 0.4, 1e-6);
  EXPECT_GT(code24, 0.0);
  EXPECT_NEAR(code24, hand, 1e-12 * std::abs(hand));
}

// The ion pair lists the sodium and the chloride ion (its base values 2 and 4); the chloride
// ion lists nothing of its own, so its term comes from the ion pair alone, and sodium's from
// the free ion and the pair.
TEST(RoadIonicBorn, AnIonPairListsItsTwoIons) {
  scratch::Dir dir;
  tools::ChemModel m = tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR));
  set_base(m, "NAION", {11, 11, 1, 0});
  set_base(m, "NACLAQ", {50, 11, 0, 17});
  set_base(m, "CLION", {17, 0, 0, 0});
  const auto [code24, hand] = born_term(m, {{"H2OIN", kWaterPerKg}, {"NACLIN", 0.5}},
                                        {{"NAION", {"NAION"}}, {"NACLAQ", {"NAION", "CLION"}}},
                                        {{"NAION", "Na+"}, {"CLION", "Cl-"}});
  EXPECT_GT(scratch::value("NACLAQ"), 0.0);
  EXPECT_GT(code24, 0.0);
  EXPECT_NEAR(code24, hand, 1e-12 * std::abs(hand));
}

}  // namespace functions_road_ionic_born_test
