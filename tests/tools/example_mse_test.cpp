// The mixed-solvent example h2o-nacl-mse: the committed files are what the generator writes,
// the model reads back in the mixed-solvent framework with its species list, sizes and water
// rows, its K values are those of the Pitzer model (the same standard states), the set-up is
// square for a fixed temperature and for a fixed vapour amount, and the activity coefficients
// of its file give the published mean activity coefficients of dilute sodium chloride.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "shipped_model.hpp"
#include "thermo/activity.hpp"
#include "thermo/mse.hpp"
#include "thermo/vars.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace tools_example_mse_test {

using namespace tools;

using shipped::file_text;
using shipped::published;

class ExampleMse : public ::testing::Test {
 protected:
  void TearDown() override { data::fresh_state(); }
};

TEST_F(ExampleMse, CommittedFilesAreCurrent) {
  fixture::allocate_model_storage();
  const ChemModel m = water_nacl_mse(published());
  const std::string base = std::string(ELEC_SOURCE_DIR) + "/examples/" + m.name;
  EXPECT_EQ(file_text(base + ".dbs"), write_model(build_model(m)).text()) << "run modelgen examples";
  EXPECT_EQ(file_text(base + ".lst"), listing(m, generate(m))) << "run modelgen examples";
}

TEST_F(ExampleMse, ReadsAsMixedSolventModelWithWaterFirst) {
  ASSERT_TRUE(shipped::read("h2o-nacl-mse.dbs"));
  using namespace data;
  EXPECT_EQ(CSOL127.MSEFRAME, 1);
  ASSERT_EQ(PROBQO.NMSE, 5);
  // Water, then the ions in the model's order; H2OVAP (species 2) is no mixed-solvent species.
  const char* names[] = {"H2O", "HION", "OHION", "NAION", "CLION"};
  for (int k = 1; k <= 5; ++k) {
    const int sp = CMSE16.IMSEA(k);
    ASSERT_GE(sp, 1);
    EXPECT_EQ(CSOL2J.VNAME(sp).view().substr(0, std::string(names[k - 1]).size()), names[k - 1]) << k;
    EXPECT_EQ(CMSE16.IMSEB(sp), k);
    EXPECT_DOUBLE_EQ(CSOL128A.MSEPB(k), 1.0);
    EXPECT_DOUBLE_EQ(CSOL128A.MSEPC(k), 1.0);
  }
  EXPECT_EQ(CMSE16.IMSEB(2), 0);
  EXPECT_NEAR(CSOL128A.MSEPA(1), 18.01528, 1e-4);
  EXPECT_NEAR(CSOL128A.MSEPA(4), 22.98977, 1e-4);
  // Water's density row (DIPPR-105, 995 g/L at 25 C) and dielectric row (78.30 at 25 C).
  const auto& d = CSOL147.LDENC;
  const double tau = 1.0 - 298.15 / d(3, 1);
  EXPECT_NEAR(18.01528 * d(1, 1) / std::pow(d(2, 1), 1.0 + std::pow(tau, d(4, 1))), 995.0, 2.0);
  const auto& e = CSOL128A.DIEPAR;
  EXPECT_NEAR(e(1, 1) + e(2, 1) / 298.15 + e(3, 1) / (298.15 * 298.15), 78.30, 0.01);
  for (int k = 2; k <= 5; ++k) EXPECT_EQ(d(1, k), 0.0) << k;
}

// The standard states are those of the Pitzer model: its K values at every temperature.
TEST_F(ExampleMse, KValuesFollowTemperatureAsThePitzerModels) {
  for (const double T : {298.15, 373.15}) {
    ASSERT_TRUE(shipped::read("h2o-nacl-pitzer.dbs"));
    shipped::evaluate(T, 1.0);
    const double kw = shipped::ln_k("KH2O"), kv = shipped::ln_k("KH2OVAP");
    ASSERT_TRUE(shipped::read("h2o-nacl-mse.dbs"));
    shipped::evaluate(T, 1.0);
    EXPECT_NEAR(shipped::ln_k("KH2O"), kw, 1e-9 * std::fabs(kw)) << T;
    EXPECT_NEAR(shipped::ln_k("KH2OVAP"), kv, 1e-12) << T;
  }
}

TEST_F(ExampleMse, SquareForFixedTemperatureAndForFixedVapour) {
  const ModelSpec spec = build_model(water_nacl_mse(published()));
  int algebraic = 0;
  for (const auto& ke : spec.equations.ke) algebraic += ke[0] == 1;
  for (const int iflash : {0, 1}) {
    SCOPED_TRACE("IFLASH " + std::to_string(iflash));
    fixture::allocate_engine_storage();
    fixture::TempDir dir;
    ASSERT_EQ(fixture::read_spec(dir, spec), 0);
    const setup::UnknownCount c = setup::count_free_unknowns(iflash, 1);
    EXPECT_EQ(c.algebraic, algebraic);
    EXPECT_EQ(c.unknowns, c.algebraic);
  }
}

// Robinson and Stokes' mean activity coefficients of NaCl at 25 C, from the model as read:
// the referenced mole-fraction coefficients of the ions, turned to the molal scale by x_water.
TEST_F(ExampleMse, DiluteSodiumChlorideAgainstRobinsonAndStokes) {
  ASSERT_TRUE(shipped::read("h2o-nacl-mse.dbs"));
  struct Case {
    double m, gamma;
  };
  for (const Case c : {Case{0.001, 0.965}, Case{0.005, 0.927}, Case{0.01, 0.902}}) {
    const double w = 55.508250191225926, tot = w + 2.0 * c.m;
    // Water, H+, OH- (at their trace amounts), Na+, Cl-.
    std::vector<double> x = {w / tot, 1e-9 / tot, 1e-9 / tot, c.m / tot, c.m / tot}, lng(5), raw(5);
    elec::AMSET(298.15, 0.101325, {x.data(), 5}, {lng.data(), 5}, {raw.data(), 5});
    const double ln_molal = 0.5 * (lng[3] + lng[4]) + std::log(x[0]);
    EXPECT_NEAR(std::exp(ln_molal), c.gamma, 0.003 * c.gamma) << c.m;
  }
}

// The activity entry reads the model's mole-fraction variables: its ln gamma of the model's
// species are the mixed-solvent model's, species outside the model (the vapour) keep 0.
TEST_F(ExampleMse, ActivityEntryGivesTheModelsCoefficientsBySpecies) {
  ASSERT_TRUE(shipped::read("h2o-nacl-mse.dbs"));
  using namespace data;
  const int nv = CSOL3L.N(1), nu = CSOL2A.NU;
  CSOL3L.AV.reset();
  CSOL3L.AV.allocate(nv);
  for (int v = 1; v <= nv; ++v) CSOL3L.KV(8, v) = v;
  for (auto* t : {&CSOL5D.NVLOC, &CSOL5D.NALOC}) {
    t->reset();
    t->allocate(nu);
    t->fill(0);
  }
  const double w = 55.508250191225926, m = 0.01, tot = w + 2.0 * m + 2e-9;
  const std::vector<std::pair<std::string, double>> x = {
      {"H2O", w / tot}, {"HION", 1e-9 / tot}, {"OHION", 1e-9 / tot}, {"NAION", m / tot}, {"CLION", m / tot}};
  for (const auto& [name, v] : x) {
    const int sp = elec::LOOKUPVNAME(name);
    ASSERT_GE(sp, 1) << name;
    CSOL5D.NVLOC(sp) = shipped::var(name);
    CSOL5D.NALOC(sp) = shipped::var("L" + name);
    CSOL3L.AV(CSOL5D.NVLOC(sp)) = v;
    CSOL3L.AV(CSOL5D.NALOC(sp)) = std::log(v);
  }
  CSETUP.NPTPTR = shipped::var("PT");
  CSETUP.NIPTR = shipped::var("I");
  CSOL3L.AV(CSETUP.NPTPTR) = 1.0;
  CSOL102.LNGAM.fill(5.0);
  elec::ACTADD(298.15, 1);
  std::vector<double> xs, lng(5), raw(5);
  for (const auto& p : x) xs.push_back(p.second);
  elec::AMSET(298.15, 0.101325, {xs.data(), 5}, {lng.data(), 5}, {raw.data(), 5});
  for (std::size_t k = 0; k < x.size(); ++k)
    EXPECT_NEAR(CSOL102.LNGAM(elec::LOOKUPVNAME(x[k].first)), lng[k], 1e-12) << x[k].first;
  EXPECT_EQ(CSOL102.LNGAM(2), 0.0);  // H2OVAP
  // The mole-fraction ionic strength of the model's ions.
  EXPECT_NEAR(CSOL3L.AV(CSETUP.NIPTR), (m + 1e-9) / tot, 1e-15);
  EXPECT_NEAR(std::exp(0.5 * (lng[3] + lng[4]) + std::log(xs[0])), 0.902, 0.003 * 0.902);
}

}  // namespace tools_example_mse_test
