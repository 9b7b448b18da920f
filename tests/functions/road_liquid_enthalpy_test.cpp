// Built-in function 5 code 6 (the enthalpy of the first liquid) on a solved point: the water and
// n-butane example without its vapours' standard-state rows (so the liquid takes its enthalpies
// from the coefficient rows, not from the standard-state data) loaded by EQINIT, one point solved
// by EQCALC, then one row of the model's liquid enthalpy coefficients raised, as a model with
// that coefficient would have it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace functions_road_liquid_enthalpy_test {

// The coefficient rows are in the liquid's phase order (water, then model species NP + 2 .. NU),
// so raising the enthalpy constant of dissolved butane's row by dH raises the liquid enthalpy
// by dH times butane's mole fraction and the liquid amount, and moves only butane's own
// per-species term. Before, the liquid went in by model species number, so every row but
// water's was read NP species off: butane's row went with the species after it.
TEST(RoadLiquidEnthalpy, CoefficientRowGoesWithItsOwnSpecies) {
  scratch::Dir dir;
  const tools::PublishedData d = tools::load_published(std::string(ELEC_SOURCE_DIR) + "/data/published");
  tools::ChemModel m = tools::water_free_butane(d);
  m.standard_state.clear();
  m.name = "butane-coef";
  std::ofstream(dir.path() / (m.name + ".dbs"), std::ios::binary) << tools::write_model(tools::build_model(m)).text();
  const scratch::Model model = scratch::Dir::load(m.name);
  ASSERT_GT(model.nu, 0);
  const scratch::Solved p =
      scratch::eqcalc(model.feed({{"H2OIN", 55.508}, {"C4H10IN", 0.001}}), {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(p.ierr, 0);
  const auto& f = data::CSOL2F;
  ASSERT_FALSE(f.NHELG == 1 || f.NHELG == 3) << "the model takes its enthalpies from the standard-state data";
  const int np = data::CSOL2A.NP, s = model.species("C4H10AQ");
  ASSERT_GT(s, np + 1);
  const int row = s - np;
  auto& c = data::CSOL2C;
  ASSERT_TRUE(c.HLQ0.allocated());
  ASSERT_LE(row, c.HLQ0.size());
  ASSERT_NE(c.ICCCLS(row), 2);  // a neutral row: its constant enters as it is (x1000 for kind 3)
  const double scale = c.ICCCLS(row) == 3 ? 1000.0 : 1.0;
  const double T = scratch::value("T");
  const double h0 = elec::USER5(T, 6, 1);
  const auto& per = data::CSOL31.A5;
  ASSERT_TRUE(per.allocated());
  std::vector<double> before(per.begin(), per.end());
  const double dh = 5000.0;
  c.HLQ0(row) += dh;
  const double h1 = elec::USER5(T, 6, 1);
  c.HLQ0(row) -= dh;
  const double x = data::CUNTHM.XFRAC(s), liquid = scratch::value("LIQMOL");
  ASSERT_GT(x, 1e-6);
  const double expected = dh * scale * x * liquid;
  EXPECT_NEAR(h1 - h0, expected, 1e-6 * expected);
  for (int i = 1; i <= model.nu && i <= per.size(); ++i)
    EXPECT_NEAR(per(i) - before[static_cast<std::size_t>(i - 1)], i == s ? expected : 0.0, 1e-6 * expected) << i;
}

}  // namespace functions_road_liquid_enthalpy_test
