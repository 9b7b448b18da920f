// Self-diffusivities of a solved mixed-solvent point, reached as a caller reaches them: the
// model file carries a transport section with water as its solvent, EQINIT loads it, EQCALC
// solves a sodium chloride solution and the phase-property entry computes the diffusivities.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/engine_api.hpp"
#include "tests/transport/transport_models.hpp"
#include "tools/scratch_load.hpp"

namespace transport_road_self_diffusivity_test {

constexpr double kWaterPerKg = 55.508250191225926;

// h2o-nacl-mse with a transport section of water alone and the solvent-pair self-diffusivity
// parameters PARAMETERS ((parameter, solvent, solvent), value), written as NAME.dbs into the
// working directory.
void write_model(const std::string& name, const std::vector<tools::TransportIndexValue>& parameters) {
  transport_models::write(tools::water_nacl_mse(shipped::published()), name, [&](tools::TransportSection& t) {
    t.solvents = {transport_models::water()};
    t.solvent_pairs = {{1, 1}};
    t.diffusivity = parameters;
  });
}

// The self-diffusivity of every species (phase-property code 8) of 1 mol/kg NaCl at 25 C in the
// model NAME.
std::vector<double> diffusivities(const std::string& name) {
  const scratch::Model m = scratch::Dir::load(name);
  EXPECT_GT(m.nu, 0);
  const scratch::Solved r =
      scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}), {.func = 2, .tc = 25.0, .p = 1.0});
  EXPECT_EQ(r.ierr, 0);
  const std::vector<double> prop = transport_models::property(8, r.y);
  EXPECT_EQ(static_cast<int>(prop.size()), m.nu);
  return prop;
}

// The model file's self-diffusivity parameters are stored by solvent pair; the species pairs
// of the diffusivity model have none of their own. Read at two species' model numbers they
// handed a species pair the parameters of the solvent pair of those numbers: here the pairs
// (water, sodium ion) and (sodium ion, chloride ion) took those of the solvent pairs (1, 5) and
// (5, 6), which the reader takes as any entry within the solvent extent. The diffusivities are
// those of the model without them.
TEST(RoadSelfDiffusivity, SolventPairParametersAreNotTakenForASpeciesPair) {
  scratch::Dir dir;
  write_model("sd-none", {});
  const std::vector<double> a = diffusivities("sd-none");
  const scratch::Model m = scratch::Dir::load("sd-none");
  const int na = m.species("NAION"), cl = m.species("CLION");
  ASSERT_EQ(na, 5);
  ASSERT_EQ(cl, 6);
  std::vector<tools::TransportIndexValue> parameters;
  for (const auto& [i, j] : {std::pair{1, 5}, std::pair{5, 1}, std::pair{5, 6}, std::pair{6, 5}})
    for (int g = 1; g <= 4; ++g) parameters.push_back({{g, i, j}, g == 1 ? 2.0 : 0.5});
  write_model("sd-solvent-pairs", parameters);
  const std::vector<double> b = diffusivities("sd-solvent-pairs");
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GE(a.size(), 6u);
  EXPECT_GT(a[0], 0.0);  // water's own
  EXPECT_GT(a[4], 0.0);  // the sodium ion's
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(b[i], a[i]) << "species " << i + 1;
}

// The ideal water/sodium chloride model with 200 neutral aqueous solutes more, S1AQ to S200AQ
// (one element, XX, fed as S1IN; SnAQ = S1AQ with K = 1): 206 aqueous species, more than the
// transport tables' extent of 201.
void write_many_solutes(const std::string& name) {
  tools::ChemModel m = tools::water_nacl_ideal(shipped::published());
  m.title = "WATER AND SODIUM CHLORIDE WITH 200 NEUTRAL SOLUTES";
  constexpr int kXX = 99;
  m.elements.push_back({kXX, "XX", 10.0});
  m.inputs.push_back({"S1IN", {{kXX, 1.0}}});
  for (int n = 1; n <= 200; ++n) {
    const std::string sp = "S" + std::to_string(n) + "AQ";
    m.species.push_back({sp, 0, {{kXX, 1.0}}});
    if (n > 1) m.reactions.push_back({"K" + sp, {{sp, 1.0}}, {{"S1AQ", 1.0}}, {}, tools::KSource::Fitted});
  }
  transport_models::write(m, name, [](tools::TransportSection&) {});
}

// The aqueous diffusivities (phase-property code 8) of a model with 206 aqueous species: every
// species gets its diffusivity, the 200 solutes alike, where lists sized by the transport
// tables' extent (201) stopped the caller's process.
TEST(RoadAqueousDiffusivity, AModelWithMoreAqueousSpeciesThanTheTransportExtent) {
  scratch::Dir dir;
  write_many_solutes("many-solutes");
  const scratch::Model m = scratch::Dir::load("many-solutes");
  ASSERT_GT(m.nu, 200);
  const scratch::Solved r = scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 0.1}, {"S1IN", 0.2}}),
                                            {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(r.ierr, 0);
  const std::vector<double> prop = transport_models::property(8, r.y);
  ASSERT_EQ(static_cast<int>(prop.size()), m.nu);
  const int first = m.species("S1AQ"), last = m.species("S200AQ");
  ASSERT_GT(first, 0);
  ASSERT_GT(last, 0);
  // m2/s: alike for every solute, which has no data of its own.
  EXPECT_NEAR(prop[static_cast<std::size_t>(first - 1)], 1.29977683e-9, 1e-17);
  EXPECT_NEAR(prop[static_cast<std::size_t>(last - 1)], 1.29977683e-9, 1e-17);
}

}  // namespace transport_road_self_diffusivity_test
