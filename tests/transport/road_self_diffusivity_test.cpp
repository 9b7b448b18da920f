// Self-diffusivities of a solved mixed-solvent point, reached as a caller reaches them: the
// model file carries a transport section with water as its solvent, EQINIT loads it, EQCALC
// solves a sodium chloride solution and the phase-property entry computes the diffusivities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime.hpp"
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

// 200 neutral aqueous solutes S1AQ to S200AQ added to the model M (one element, XX, fed as
// S1IN; SnAQ = S1AQ with K = 1), placed before its species BEFORE (at the end when M has none).
void add_solutes(tools::ChemModel& m, const std::string& before = "") {
  constexpr int kXX = 99;
  m.elements.push_back({kXX, "XX", 10.0});
  m.inputs.push_back({"S1IN", {{kXX, 1.0}}});
  std::vector<tools::ChemSpecies> solutes;
  for (int n = 1; n <= 200; ++n) {
    const std::string sp = "S" + std::to_string(n) + "AQ";
    solutes.push_back({sp, 0, {{kXX, 1.0}}});
    if (n > 1) m.reactions.push_back({"K" + sp, {{sp, 1.0}}, {{"S1AQ", 1.0}}, {}, tools::KSource::Fitted});
  }
  const auto at = std::find_if(m.species.begin(), m.species.end(),
                               [&](const tools::ChemSpecies& s) { return s.name == before; });
  m.species.insert(at, solutes.begin(), solutes.end());
}

// The loaded model M solved at 25 C and 1 atm for 0.1 mol/kg NaCl with
// 0.2 mol of S1IN.
scratch::Solved solve_with_solutes(const scratch::Model& m) {
  EXPECT_GT(m.nu, 201);
  const scratch::Solved r = scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 0.1}, {"S1IN", 0.2}}),
                                            {.func = 1, .tc = 25.0, .p = 1.0});
  EXPECT_EQ(r.ierr, 0);
  return r;
}

// The ideal water/sodium chloride model with the 200 solutes: 206 aqueous species, more than the
// transport tables' extent of 201.
void write_many_solutes(const std::string& name) {
  tools::ChemModel m = tools::water_nacl_ideal(shipped::published());
  m.title = "WATER AND SODIUM CHLORIDE WITH 200 NEUTRAL SOLUTES";
  add_solutes(m);
  transport_models::write(m, name, [](tools::TransportSection&) {});
}

// The aqueous diffusivities (phase-property code 8) of a model with 206 aqueous species: every
// species gets its diffusivity, the 200 solutes alike, where lists sized by the transport
// tables' extent (201) stopped the caller's process.
TEST(RoadAqueousDiffusivity, AModelWithMoreAqueousSpeciesThanTheTransportExtent) {
  scratch::Dir dir;
  write_many_solutes("many-solutes");
  const scratch::Model m = scratch::Dir::load("many-solutes");
  const std::vector<double> prop = transport_models::property(8, solve_with_solutes(m).y);
  ASSERT_EQ(static_cast<int>(prop.size()), m.nu);
  const int first = m.species("S1AQ"), last = m.species("S200AQ");
  ASSERT_GT(first, 0);
  ASSERT_GT(last, 0);
  // m2/s: alike for every solute, which has no data of its own.
  EXPECT_NEAR(prop[static_cast<std::size_t>(first - 1)], 1.2987740043e-9, 1e-17);
  EXPECT_NEAR(prop[static_cast<std::size_t>(last - 1)], 1.2987740043e-9, 1e-17);
}

// The ideal water/sodium chloride model whose neutral NACLAQ has a limiting-data table at 50 and
// 75 C with a negative value at 50 C: below the table its diffusivity is extrapolated from that
// end value, whose logarithm has no meaning. The call stops, naming the routine and the value,
// where it gave a diffusivity that was not a number.
TEST(RoadAqueousDiffusivity, ANeutralTableWithANegativeEndValueStops) {
  scratch::Dir dir;
  tools::ChemModel m = tools::water_nacl_ideal(shipped::published());
  m.name = "nacl-negative-table";
  tools::ModelSpec spec = tools::build_model(m);
  int naclaq = 0;
  for (std::size_t k = 0; k < spec.species.size(); ++k)
    if (spec.species[k].name == "NACLAQ") naclaq = static_cast<int>(k) + 1;
  ASSERT_GT(naclaq, 0);
  spec.aqsxsp = {naclaq};
  spec.aqsxic = {2};                 // table points
  spec.aqsxnc = {0};                 // no constituents
  spec.aqsxv1 = {0.0};               // extrapolation coefficient
  spec.aqsxv2 = {2.0};               // size, angstrom
  spec.aqslv1 = {50.0, 75.0};        // table temperatures, C
  spec.aqslv2 = {-1.0e-9, 1.5e-9};   // limiting diffusivities, m2/s
  std::ofstream(m.name + ".dbs", std::ios::binary) << tools::write_model(spec).text();
  const scratch::Model loaded = scratch::Dir::load(m.name);
  ASSERT_GT(loaded.nu, 0);
  const scratch::Solved r = scratch::eqcalc(loaded.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 0.1}}),
                                            {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(r.ierr, 0);
  std::vector<double> y = r.y, prop(610, 0.0);
  y.resize(610, 0.0);
  int n = 0, ierr = -1;
  try {
    elec::EQPROP(8, 25.0, 1.0, y.data(), n, prop.data(), ierr);
    ADD_FAILURE() << "no stop; NACLAQ's diffusivity " << prop[static_cast<std::size_t>(naclaq - 1)];
  } catch (const base::FatalStop& e) {
    EXPECT_EQ(e.text(),
              "diflmt:  a limiting-data table ends in a negative value, whose logarithm the extrapolation "
              "beyond the table would take");
  }
}

// The aqueous viscosity (phase-property code 7) of the same model: the lists of the aqueous
// species are as long as the model's species may be, where lists sized by the transport tables'
// extent (201) stopped the caller's process.
TEST(RoadAqueousViscosity, AModelWithMoreAqueousSpeciesThanTheTransportExtent) {
  scratch::Dir dir;
  write_many_solutes("many-solutes-vis");
  const std::vector<double> prop =
      transport_models::property(7, solve_with_solutes(scratch::Dir::load("many-solutes-vis")).y);
  ASSERT_EQ(prop.size(), 1u);
  EXPECT_NEAR(prop[0], 0.8924759315, 1e-9);  // mPa s
}

// The mixed-solvent water/sodium chloride model with 200 neutral solutes S1AQ to S200AQ placed
// before the ions, so that the ions are numbered beyond the transport tables' extent of 201, and
// a transport section of water with the ions' limiting conductances (one point at 25 C) and a
// species-specific water pair entry (coefficients 0 and 0.5) for the species 201 places before
// each ion: where an ion's entry was read at its own number, its first coefficient came from
// that species' second one.
void write_mse_many_solutes(const std::string& name) {
  tools::ChemModel m = tools::water_nacl_mse(shipped::published());
  m.name = name;
  m.title = "WATER AND SODIUM CHLORIDE WITH 200 NEUTRAL SOLUTES, MIXED-SOLVENT MODEL";
  add_solutes(m, "NAION");
  tools::ModelSpec spec = tools::build_model(m);
  auto number = [&](std::string_view s) {
    for (std::size_t k = 0; k < spec.species.size(); ++k)
      if (spec.species[k].name == s) return static_cast<int>(k) + 1;
    return 0;
  };
  const int na = number("NAION"), cl = number("CLION");
  ASSERT_GT(na, 201);
  ASSERT_GT(cl, 201);
  tools::TransportSection& t = spec.transport;
  t.solvents = {transport_models::water()};
  t.solvent_pairs = {{1, 1}};
  t.limiting_points = {{1, na, 1, 25.0, 50.08}, {1, cl, 1, 25.0, 76.31}};
  t.limiting_tables = {{na, 1, 1, 0.0}, {cl, 1, 1, 0.0}};
  t.sizes = {{na, 1.8}, {cl, 1.8}};
  t.solvent_triples = {{1, 1, na - 201, {0.0, 0.5}, {0.0, 0.0}}, {1, 1, cl - 201, {0.0, 0.5}, {0.0, 0.0}}};
  std::ofstream(name + ".dbs", std::ios::binary) << tools::write_model(spec).text();
}

// Ions numbered beyond the species-specific pair tables' extent have no entry there (the model
// file cannot give them one): another species' entry does not reach them. The entries of the
// model are those of the hydroxide ion (in traces) and of S1AQ, 201 places before the sodium and
// chloride ions; read at the ions' own numbers they raised the sodium ion's limiting conductance
// by half (a table reaching past its end stopped the checking build). The conductivity is that
// of the model without the entries (0.0104007306 S/cm) to within the hydroxide ion's share.
TEST(RoadMixedSolventConductivity, IonsBeyondThePairTablesExtentReadNoEntry) {
  scratch::Dir dir;
  write_mse_many_solutes("mse-many-triples");
  const scratch::Model m = scratch::Dir::load("mse-many-triples");
  ASSERT_GT(m.species("NAION"), 201);
  const std::vector<double> prop = transport_models::property(26, solve_with_solutes(m).y);
  ASSERT_EQ(prop.size(), 1u);
  EXPECT_NEAR(prop[0], 0.0104007306, 1e-9);  // S/cm
}

}  // namespace transport_road_self_diffusivity_test
