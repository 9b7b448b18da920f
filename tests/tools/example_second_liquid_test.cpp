// The second-liquid example (water + n-hexane): the committed files are what the generator
// writes; the model reads back with its second liquid (equilibria, switch, term columns,
// mutual-solubility table); the set-up finds the second-liquid variables; the layout puts the
// second-liquid blocks where the equations stand; the generator refuses descriptions the block
// cannot serve; the equation-of-state liquid's ln phi comes from the second liquid's own
// composition.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "functions/species.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "shipped_model.hpp"
#include "thermo/vars.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace tools_example_second_liquid_test {

using namespace tools;
using shipped::file_text;
using shipped::published;

class SecondLiquidExample : public ::testing::Test {
 protected:
  void TearDown() override { data::fresh_state(); }
  static int var(const std::string& n) {
    const int v = elec::LOOKUPNAMEV(n);
    EXPECT_GT(v, 0) << n;
    return v;
  }
  // Reads examples/FILE and gives every variable its value slot, all values 0; false (with a
  // failure recorded) when the file is not read.
  static bool read_with_values(const std::string& file) {
    if (!shipped::read(file)) return false;
    auto& l = data::CSOL3L;
    const int nv = l.N(1);
    l.AV.reset();
    l.AV.allocate(nv);
    l.AV.fill(0.0);
    for (int v = 1; v <= nv; ++v) l.KV(8, v) = v;
    elec::LAP6();
    return true;
  }
};

TEST_F(SecondLiquidExample, CommittedFilesAreCurrent) {
  for (const ChemModel& m : {water_hexane(published()), water_hexane_mse(published())}) {
    fixture::allocate_model_storage();
    const std::string base = std::string(ELEC_SOURCE_DIR) + "/examples/" + m.name;
    EXPECT_EQ(file_text(base + ".dbs"), write_model(build_model(m)).text()) << "run modelgen examples";
    EXPECT_EQ(file_text(base + ".lst"), listing(m, generate(m))) << "run modelgen examples";
    // The listing names the sources of the published mutual solubilities.
    const std::string l = listing(m, generate(m));
    EXPECT_NE(l.find("MCAULIFFE"), std::string::npos);
    EXPECT_NE(l.find("POLAK AND LU"), std::string::npos);
  }
}

TEST_F(SecondLiquidExample, ReadsWithItsSecondLiquid) {
  struct Case {
    const char* file;
    int framework, nsolub;
  };
  for (const Case c : {Case{"h2o-hexane.dbs", 0, 0}, Case{"h2o-hexane-mse.dbs", 1, 1}}) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(shipped::read(c.file));
    using namespace data;
    EXPECT_EQ(CSOL127.MSEFRAME, c.framework);
    EXPECT_EQ(modelfile::control_item(15), 2);
    EXPECT_EQ(CSETUP.NTWOL, 2);
    EXPECT_EQ(CUNTHM.MTWO, 1);
    EXPECT_EQ(CENGIN.NSOLUB, c.nsolub);
    const int nk = CSOL2A.NK, hexane = elec::LOOKUPVNAME("C6H14AQ");
    ASSERT_EQ(nk, 3);
    ASSERT_GE(hexane, 1);
    // Column NK + m of the term tables: the species in liquid 1 (code 1), in liquid 2 (code 8),
    // and for the equation-of-state liquid the pressure (code 9).
    const auto& t = CSOL96;
    const int sp[2] = {1, hexane};
    for (int m = 1; m <= 2; ++m) {
      EXPECT_EQ(t.NEQSPA(1, nk + m), 1);
      EXPECT_EQ(t.NEQSPA(2, nk + m), 8);
      EXPECT_EQ(t.NEQSPB(1, nk + m), sp[m - 1]);
      EXPECT_EQ(t.NEQSPB(2, nk + m), sp[m - 1]);
      EXPECT_DOUBLE_EQ(t.CEQSP(1, nk + m), 1.0);
      EXPECT_DOUBLE_EQ(t.CEQSP(2, nk + m), -1.0);
      EXPECT_EQ(t.NEQSPA(3, nk + m), c.framework == 0 ? 9 : 0);
    }
    EXPECT_EQ(CSOL2K.ORGNAM(1).view().substr(0, 5), "XH2OO");
    EXPECT_EQ(CSOL2B.ISPORG(hexane), 2);
    if (c.nsolub == 1) {
      // The published mutual solubilities (McAuliffe 1966; Polak and Lu 1973).
      EXPECT_EQ(CSOL128A.MSET3(1, 1), hexane);
      EXPECT_NEAR(CSOL128A.MSET3(2, 1), kHexaneInWater, 1e-12);
      EXPECT_NEAR(CSOL128A.MSET3(3, 1), kWaterInHexane, 1e-10);
    }
  }
}

TEST_F(SecondLiquidExample, SetUpFindsTheSecondLiquidVariables) {
  ASSERT_TRUE(shipped::read("h2o-hexane.dbs"));
  using namespace data;
  elec::LAP6();
  const int hexane = elec::LOOKUPVNAME("C6H14AQ");
  EXPECT_EQ(CSETUP.NTOPT, var("TOTO"));
  EXPECT_EQ(CSOL5D.NBLOC(1), var("LXH2OO"));
  EXPECT_EQ(CSOL5D.NV2LOC(1), var("XH2OO"));
  EXPECT_EQ(CSOL5D.NBLOC(hexane), var("LXC6H14AQO"));
  EXPECT_EQ(CSOL5D.NV2LOC(hexane), var("XC6H14AQO"));
  // The second liquid's activity terms: "A" + name + "O".
  EXPECT_EQ(elec::species::activity2_var(1), var("AH2OO"));
  EXPECT_EQ(elec::species::activity2_var(hexane), var("AC6H14AQO"));
  // The vapour reactions' K variables serve the second-liquid equations too.
  EXPECT_EQ(CSOL5P.NKVLOC(CSOL2A.NK + 1), var("KH2OVAP"));
  EXPECT_EQ(CSOL5P.NKVLOC(CSOL2A.NK + 2), var("KC6H14VAP"));
}

// Every block position of the layout holds the ALG number of the generated equation of that
// block: the second-liquid equilibria after the reactions, their sum after the vapour sum.
TEST_F(SecondLiquidExample, LayoutBlocksAreTheGeneratedEquations) {
  const ChemModel m = water_hexane(published());
  const GeneratedSystem g = generate(m);
  std::map<std::string, int> alg;
  int n = 0;
  for (const Equation& e : g.equations)
    if (e.type == EquationType::Algebraic) alg[e.label] = ++n;
  ASSERT_TRUE(shipped::read("h2o-hexane.dbs"));
  using namespace data;
  CENGIN.TWOLIQ = 1;  // as the call's reset sets it for a model with second-liquid equations
  CSETUP.ISETU = 0;
  elec::QOSETU();
  EXPECT_EQ(CENGIN.IADL, 1);
  EXPECT_EQ(CENGIN.NQBAL, 2);
  const int nk = 3, nq = 2;
  const std::vector<std::pair<int, std::string>> want = {
      {1, "electroneutrality"},          {2, "reaction KH2OVAP"},    {3, "reaction KC6H14VAP"},
      {4, "reaction KH2O"},              {nk + 2, "balance of O"},   {nk + 3, "balance of C"},
      {nk + nq + 3, "flow enthalpy"},    {nk + nq + 4, "enthalpy"},  {nk + nq + 5, "volume"},
      {nk + nq + 6, "vapour sum"},       {nk + nq + 7, "pH"},        {nk + nq + 8, "L2 sum"},
      {nk + nq + 9, "L2 equilibrium H2O"}, {nk + nq + 10, "L2 equilibrium C6H14AQ"},
      {nk + nq + 11, "aqueous sum"}};
  for (const auto& [p, label] : want) {
    ASSERT_TRUE(alg.count(label)) << label;
    EXPECT_EQ(CSOL5C.NALG(p), alg[label]) << "position " << p << " " << label;
  }
  EXPECT_EQ(CSOL5C.NALG(nk + nq + 2), 0);  // ionic strength
}

// The equation-of-state liquid's ln phi (function 5 code 22) is that of the second liquid's
// own composition: water and n-hexane at their published mutual solubility.
TEST_F(SecondLiquidExample, SecondLiquidLnPhiOfItsOwnComposition) {
  ASSERT_TRUE(read_with_values("h2o-hexane.dbs"));
  using namespace data;
  auto& l = CSOL3L;
  CENGIN.ISRKON = 1;  // as the property set-up switches the cubic equation on for critical data
  const double T = 298.15, P = 1.0, xw = kWaterInHexane / (1.0 + kWaterInHexane);
  l.AV(var("T")) = T;
  l.AV(var("PT")) = P;
  l.AV(var("LXH2OO")) = std::log(xw);
  l.AV(var("LXC6H14AQO")) = std::log(1.0 - xw);
  l.AV(var("H2O")) = 1.0;
  const double lnphi_w = elec::USER5(T, 22, 1), lnphi_h = elec::USER5(T, 22, 2);
  double x[2] = {xw, 1.0 - xw}, phi[2] = {0, 0}, z = 0, h = 0, s = 0;
  int ierr = 0;
  elec::SRKF(T, P, x, 1, 2, phi, z, h, s, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(lnphi_w, std::log(phi[0]), 1e-9);
  EXPECT_NEAR(lnphi_h, std::log(phi[1]), 1e-9);
  // A liquid: n-hexane's fugacity x phi P near its vapour pressure (0.199 atm), within what the
  // cubic equation gives at 25 C.
  EXPECT_NEAR((1.0 - xw) * phi[1] * P, 0.19936, 0.2 * 0.19936);
}

// The mixed-solvent model's second-liquid activity terms are function 24 of entry NU + the species
// number (the model at the second liquid's composition); they were the constant 0, an ideal
// hexane liquid. At the published hexane-liquid composition (water x = 4.49e-4) the fitted
// water-hexane energies give both species the activity of the water liquid they stand beside:
// water ln gamma = -ln(4.49e-4) = 7.7085, n-hexane ln gamma = ln(1.986e-6) = -13.129 (referred to
// infinite dilution in water).
TEST_F(SecondLiquidExample, MixedSolventSecondLiquidActivityIsTheModelsAtItsComposition) {
  const std::string l = listing(water_hexane_mse(published()), generate(water_hexane_mse(published())));
  EXPECT_NE(l.find("L2 activity of H2O        AH2OO = F24(7.)"), std::string::npos);
  EXPECT_NE(l.find("L2 activity of C6H14AQ    AC6H14AQO = F24(12.)"), std::string::npos);
  ASSERT_TRUE(read_with_values("h2o-hexane-mse.dbs"));
  using namespace data;
  auto& v = CSOL3L;
  CENGIN.LAGSW = -5;  // fresh values, as every try of a solve starts
  const double xw = 4.49e-4;
  v.AV(var("T")) = 298.15;
  v.AV(var("PT")) = 1.0;
  v.AV(var("XH2OO")) = xw;
  v.AV(var("LXH2OO")) = std::log(xw);
  v.AV(var("XC6H14AQO")) = 1.0 - xw;
  v.AV(var("LXC6H14AQO")) = std::log(1.0 - xw);
  v.AV(var("H2O")) = 1.0;
  const int nu = CSOL2A.NU;
  EXPECT_NEAR(elec::USER24(nu + 1), -std::log(xw), 2e-3);
  EXPECT_NEAR(elec::USER24(nu + elec::LOOKUPVNAME("C6H14AQ")), std::log(1.986e-6), 2e-3);
}

TEST_F(SecondLiquidExample, GeneratorRefusesWhatTheBlockCannotServe) {
  struct Case {
    const char* what;
    std::function<void(ChemModel&)> change;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"vapour reaction after another", [](ChemModel& m) { std::swap(m.reactions[1], m.reactions[2]); },
       "must come before every other reaction"},
      {"water's reaction not first", [](ChemModel& m) { std::swap(m.reactions[0], m.reactions[1]); },
       "water's vapour reaction as reaction 1"},
      {"hexane's vapour reaction written twice over",
       [](ChemModel& m) {
         m.reactions[1].left[0].second = 2.0;
         m.reactions[1].right[0].second = 2.0;
       },
       "KC6H14VAP of a second-liquid model must have coefficient 1 on both sides"},
      {"table without the mixed-solvent option",
       [](ChemModel& m) { m.second_liquid.solubility = {{"C6H14AQ", 1e-6, 1e-4}}; }, "belongs to the mixed-solvent option"},
      {"table without the second liquid",
       [](ChemModel& m) {
         m.second_liquid.present = false;
         m.second_liquid.solubility = {{"C6H14AQ", 1e-6, 1e-4}};
       },
       "without the second liquid"},
  };
  for (const Case& c : cases) {
    ChemModel m = water_hexane(published());
    c.change(m);
    try {
      generate(m);
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  ChemModel m = water_hexane_mse(published());
  m.second_liquid.solubility[0].species = "HION";
  EXPECT_THROW(generate(m), std::invalid_argument);
}

}  // namespace tools_example_second_liquid_test
