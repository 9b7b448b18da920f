// The mixed-solvent model through the engine's entry points: the water + sodium chloride
// mixed-solvent model, generated with the additions each test names, loaded through EQINIT and
// solved through EQCALC.
// - A standard-state row for OH-: the reader sets the switch that has such a species take its
//   Gibbs energy from its own heat-capacity path, so the hydroxide's Gibbs energy, and with it
//   the water dissociation constant the solve uses, follow the row's heat capacity.
// - The excess-term variable "EXCESSYM": the converged point stores the model's excess term.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "functions/functions.hpp"
#include "services/names.hpp"
#include "thermo/liqden.hpp"
#include "thermo/mse.hpp"
#include "thermo/mse_setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"
#include "written_model.hpp"

namespace thermo_road_mse_test {

constexpr double kR = 1.9872;
constexpr double kTr = 298.15;
constexpr double kWater = 55.508250191225926;

// The water + sodium chloride mixed-solvent model (NAME, with the heat-capacity variables when
// HEAT_CAPACITY), changed by EDIT after it is built, written into the scratch directory and
// loaded through EQINIT.
class RoadMse : public ::testing::Test {
 protected:
  template <class Edit>
  void load(const std::string& name, bool heat_capacity, Edit edit) {
    tools::ChemModel m = tools::water_nacl_mse(shipped::published());
    m.heat_capacity = heat_capacity;
    model_ = thermo_test::load_written(m, name, edit);
    ASSERT_GT(model_.nu, 0);
  }

  scratch::Dir dir_;
  scratch::Model model_;
};

TEST_F(RoadMse, HydroxideGibbsEnergyFollowsItsStandardStateRowsHeatCapacity) {
  const double cp = -35.5;  // OH-(aq), cal/(mol K)
  load("mse-special", false, [&](tools::ModelSpec& spec) {
    int oh = 0;
    for (std::size_t k = 0; k < spec.species.size(); ++k)
      if (spec.species[k].name == "OHION") oh = static_cast<int>(k) + 1;
    // Species, c1..c5, no matching point.
    spec.mixed_solvent.mser8_width = 8;
    spec.mixed_solvent.mser8 = {static_cast<double>(oh), cp, 0, 0, 0, 0, 0, 0};
  });
  ASSERT_EQ(data::CENGIN.IGMSE, 1);
  const int oh = model_.species("OHION"), h = model_.species("HION"), w = model_.species("H2O");
  ASSERT_GT(oh, 0);
  const double gr = data::CSOL2F.HKF(8, oh), sr = data::CSOL2F.HKF(9, oh);
  EXPECT_EQ(gr, -37595.0);  // the published OH- row
  EXPECT_EQ(sr, -2.56);
  const double p_bar = 1.01325;

  // At 25 C the path gives the reference Gibbs energy on the mole-fraction scale.
  scratch::Solved r = scratch::eqcalc(model_.feed({{"H2OIN", kWater}, {"NACLIN", 0.1}}), {.func = 1, .tc = 25.0});
  ASSERT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.g[static_cast<std::size_t>(oh - 1)], gr + kR * kTr * std::log(kWater), 1e-6);

  // At 60 C: the Gibbs-Helmholtz integral of the row's constant heat capacity from the
  // reference enthalpy G_r + Tr S_r, with the excess terms of the reference state.
  const double tc = 60.0, T = tc + 273.15;
  r = scratch::eqcalc(model_.feed({{"H2OIN", kWater}, {"NACLIN", 0.1}}), {.func = 1, .tc = tc});
  ASSERT_EQ(r.ierr, 0);
  const int c = data::CMSE16.IMSEB(oh);
  ASSERT_GT(c, 0);
  const auto& tmax = data::CSOL18.TMAXSP;
  ASSERT_TRUE(!(tmax(oh) > 5.0) || tmax(oh) > T);  // no heat-capacity cap below T
  elec::AMSEEXC(0, kTr, p_bar);
  const double egr = data::CMSE17.EXGMSE(c), ehr = data::CMSE17.EXHMSE(c);
  elec::AMSEEXC(0, T, p_bar);
  const double eg = data::CMSE17.EXGMSE(c);
  const double a0 = sr * kTr + gr + kR * kTr * kTr * ehr - cp * kTr;
  const double expected = gr * T / kTr + kR * T * (eg - egr) - T * cp * std::log(T / kTr) + a0 * (1.0 - T / kTr) +
                          kR * T * std::log(kWater);
  const double g_oh = r.g[static_cast<std::size_t>(oh - 1)];
  EXPECT_NEAR(g_oh, expected, 1e-6 * std::fabs(expected));
  // The solve used it: the water dissociation constant is that of the three Gibbs energies.
  const double lnk = -(r.g[static_cast<std::size_t>(h - 1)] + g_oh - r.g[static_cast<std::size_t>(w - 1)]) / (kR * T);
  EXPECT_NEAR(scratch::value("KH2O"), lnk, 1e-6 * std::fabs(lnk));
}

// With the heat-capacity variables (so with "EXCESSYM") and a middle-range water-Na+
// coefficient linear in T: the converged point's excess term is 1.9872 T^2 times the amounts
// weighted by the temperature slopes of the reference ln gamma.
TEST_F(RoadMse, ConvergedPointStoresTheExcessTermOfTheReferenceSlopes) {
  load("mse-excess", true, [](tools::ModelSpec& spec) {
    // Water (mixed-solvent species 1) and Na+ (4): the second middle-range coefficient.
    spec.mixed_solvent.mid_width = 12;
    spec.mixed_solvent.mid_records = {1, 4, 0, 0.002, 0, 0, 0, 0, 0, 0, 0, 0};
  });
  const scratch::Solved r = scratch::eqcalc(model_.feed({{"H2OIN", kWater}, {"NACLIN", 1.0}}), {.func = 1, .tc = 50.0});
  ASSERT_EQ(r.ierr, 0);
  ASSERT_GT(data::CSETUP.NEXYPT, 0);
  const double T = 323.15;
  elec::AMSEEXC(0, T, scratch::value("PT"));
  double s = 0.0;
  for (int k = 1; k <= data::PROBQO.NMSE; ++k)
    s += scratch::value(data::CSOL2J.VNAME(data::CMSE16.IMSEA(k)).trimmed()) * data::CMSE17.EXHMSE(k);
  ASSERT_GT(std::fabs(s), 1e-6);  // the coefficient makes the term
  const double expected = 1.9872 * T * T * s;
  EXPECT_NEAR(scratch::value("EXCESSYM"), expected, 1e-6 * std::fabs(expected));
}

}  // namespace thermo_road_mse_test

namespace thermo_road_mse_test {

// Function 31 on the shipped h2o-hexane-mse after a solved point (1e-4 mol n-hexane in 1 kg of
// water, below its solubility, 25 C, 1 atm, through EQCALC): for each species of the
// mixed-solvent model it returns the model's raw logarithm of the activity coefficient at the
// converged liquid, the result before the reference terms. For hexane that is the logarithm of
// its activity coefficient at infinite dilution against pure liquid hexane, 13.13 = -ln of its
// published mole-fraction solubility 1.986e-6 (McAuliffe 1966; the model's pair energies are
// fitted to it), where the referenced coefficient of its "A" variable is about 0. A species
// outside the model's list gives 0. Before, the evaluation of the absent second liquid, the last
// of each pass, cleared the results, and function 31 gave 0 for every species.
TEST(RoadMseFunction31, RawActivityCoefficientOfTheConvergedLiquid) {
  scratch::Dir dir{"h2o-hexane-mse"};
  const scratch::Model m = scratch::Dir::load("h2o-hexane-mse");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s =
      scratch::eqcalc(m.feed({{"H2OIN", kWater}, {"C6H14IN", 1e-4}}), {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(s.ierr, 0);
  const int n = data::PROBQO.NMSE;
  ASSERT_GE(n, 2);
  auto amount = [&](int k) { return s.y[static_cast<std::size_t>(data::CMSE16.IMSEA(k) - 1)]; };
  double liquid = 0.0;
  for (int k = 1; k <= n; ++k) liquid += amount(k);
  std::vector<double> x, lng(static_cast<std::size_t>(n)), raw(lng.size());
  for (int k = 1; k <= n; ++k) x.push_back(amount(k) / liquid);
  elec::AMSET(298.15, 0.101325, {x.data(), n}, {lng.data(), n}, {raw.data(), n});
  for (int k = 1; k <= n; ++k) {
    const int sp = data::CMSE16.IMSEA(k);
    SCOPED_TRACE(std::string(data::CSOL2J.VNAME(sp).trimmed()));
    EXPECT_NEAR(elec::USER31(sp), raw[static_cast<std::size_t>(k - 1)], 1e-9);
  }
  const int hexane = elec::LOOKUPVNAME("C6H14AQ");
  ASSERT_GT(hexane, 0);
  EXPECT_NEAR(elec::USER31(hexane), 13.13, 0.02);
  EXPECT_NEAR(elec::USER31(hexane), -std::log(1.986e-6), 0.02);
  EXPECT_NEAR(scratch::korval("AC6H14AQ"), 0.0, 0.01);
  EXPECT_EQ(elec::USER31(elec::LOOKUPVNAME("C6H14VAP")), 0.0);
}

}  // namespace thermo_road_mse_test

namespace thermo_road_mse_test {

// The translated SRK volume of n-hexane as a pure liquid (LDENEQ2, mode 1) on h2o-hexane-mse
// written with the five-value rows of control item 120 (n-hexane: C1 0.001 cm3/(mol K), ZK 1,
// ZRA 0.2635, T/TC limit 0.95, PX/PC 0.5) and the DIPPR vapour-pressure equations of water and
// n-hexane (n-hexane 0.2000 atm at 25 C, published 0.1994), loaded through EQINIT. The
// distance-function term takes the critical volume from the model's Rackett rows (n-hexane 371
// cm3/mol, Poling, Prausnitz and O'Connell 2001), so the volume follows it: 126.469 cm3/mol at
// 25 C and 1 atm (measured 131.6), 121.447 with 250 cm3/mol. Reading a table of the liquid names
// instead gave 111.069 (a critical volume of 0) to both.
TEST(RoadMseLiquidVolume, TranslatedSrkVolumeOfHexaneFollowsItsCriticalVolume) {
  struct Row {
    double vc, volume;
  } rows[] = {{371.0, 126.4694}, {250.0, 121.4467}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.vc);
    scratch::Dir dir;
    const int hexane = 6;  // C6H14AQ
    const scratch::Model model =
        thermo_test::load_written(tools::water_hexane_mse(shipped::published()), "hexane-vc", [&](tools::ModelSpec& spec) {
          ASSERT_EQ(spec.vapour.size(), 2u);
          spec.vapour[1].rackett[0] = r.vc;
          auto& ms = spec.mixed_solvent;
          ASSERT_EQ(spec.species[hexane - 1].name, "C6H14AQ");
          const int column = ms.imseb[hexane - 1];
          ASSERT_GE(column, 1);
          ms.msev5.assign(5 * static_cast<std::size_t>(ms.species), 0.0);
          const double row[5] = {0.001, 1.0, 0.2635, 0.95, 0.5};
          for (int k = 0; k < 5; ++k)
            ms.msev5[5 * static_cast<std::size_t>(column - 1) + static_cast<std::size_t>(k)] = row[k];
          ms.vapd5 = {73.649, -7258.2, -7.3037, 4.1653e-6, 2.0, 104.65, -6995.5, -12.702, 1.2381e-5, 2.0};
        });
    ASSERT_GT(model.nu, 0);
    ASSERT_EQ(model.species("C6H14AQ"), hexane);
    EXPECT_EQ(data::CSOL37.VPRACK(1, 2), r.vc);
    double v = 0.0;
    elec::LDENEQ2(1, 298.15, 1.0, hexane, v);
    EXPECT_NEAR(v, r.volume, 0.002);
  }
}

}  // namespace thermo_road_mse_test
