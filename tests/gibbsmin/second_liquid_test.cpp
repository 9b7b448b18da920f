// The minimiser with the second liquid allowed (NOLIQ2 0) on the generated water + n-hexane
// mixed-solvent model (examples/h2o-hexane-mse.dbs). Without water + n-hexane pair energies the
// mixed-solvent model mixes the two: the minimiser's second-liquid copies of the species must
// end as one liquid holding the whole feed; with the energies fitted to the published mutual
// solubilities (the example's own) the liquids split there.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "services/names.hpp"
#include "eos/eos.hpp"
#include "gibbsmin/shipped_point.hpp"
#include "solver/layout_fixture.hpp"
#include "thermo/mse_terms.hpp"
#include "tools/shipped_model.hpp"

namespace gibbsmin_second_liquid_test {

using namespace data;

class GminSecondLiquid : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-hexane-mse.dbs"));
    solvertest::prepare_model();
    solvertest::set_input_values({{"T", 298.15}, {"PT", 1.0}, {"H2O", 1.0}, {"LIQMOL", 55.5}});
    solvertest::lay_out();
  }
  void TearDown() override {
    elec::ALLGMIN(1);
    data::fresh_state();
  }
  // The problem input of a run from the inflows of water and n-hexane with the copies kept.
  static int input(double water, double hexane) {
    return gmintest::input_from_inflows({{"H2OIN", water}, {"C6H14IN", hexane}}, 298.15, 0, 1, 0);
  }
  // A run at 25 C and 1 atm on 55.508 mol of water and 1 mol of n-hexane, vapour left out.
  struct Run {
    double tc = 25.0, p = 1.0, aq = 0, vap = 0, org = 0;
    int ierr = -1;
  };
  static Run run() {
    std::vector<double> f(static_cast<std::size_t>(CSOL2A.NI), 0.0);
    f[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508250191225926;
    f[static_cast<std::size_t>(elec::LOOKUPSPNAME("C6H14IN") - 1)] = 1.0;
    Run r;
    elec::GMIN(1, r.tc, r.p, 0, 0.0, static_cast<int>(f.size()), base::ArrayRef<double, 1>(f.data(), static_cast<long>(f.size())),
               1, 0, 0, r.aq, r.vap, r.org, r.ierr);
    return r;
  }
  static double amount(int entry) {
    const int v = GMINAQSP.GVARIX(entry);
    return v > 0 ? GMINCALC.GX(v) : 0.0;
  }
};

// The start of the mixed-solvent model with the copies kept is the trial split by the model's
// mutual-solubility table (n-hexane 1.986e-6 mol per mol of water in the water-rich liquid, the
// excess liquid carrying 0.00045 mol of water per mol): the first liquid holds n-hexane at its
// solubility and the copies hold the excess with its water. Without the table the copies start
// as traces only. The table itself is the same after the input as before.
TEST_F(GminSecondLiquid, TheStartSplitsTheFeedByTheMutualSolubilityTable) {
  ASSERT_EQ(CENGIN.NSOLUB, 1);
  const int nu = CSOL2A.NU, hexane = elec::LOOKUPVNAME("C6H14AQ");
  ASSERT_GT(hexane, 0);
  ASSERT_EQ(static_cast<int>(CENGIN.SOLUB(1, 1)), hexane);
  const double s = CENGIN.SOLUB(2, 1), cw = CENGIN.SOLUB(3, 1);
  EXPECT_DOUBLE_EQ(s, 1.986e-6);
  EXPECT_DOUBLE_EQ(cw, 0.00045);
  ASSERT_EQ(input(55.508250191225926, 1.0), 0);
  const double scale = 0.1 / 56.508250191225926;
  EXPECT_NEAR(amount(hexane) / amount(1), s, 1e-4 * s);
  EXPECT_NEAR(amount(nu + 1) / amount(nu + hexane), cw, 1e-9 * cw);
  // The n-hexane of the feed, all of it: its vapour, left out of the variables, takes no floor
  // amount in the linear-programming start. (The water: see below.)
  EXPECT_NEAR(amount(hexane) + amount(nu + hexane), scale, 1e-9 * scale);
  EXPECT_EQ(GMINAQSP.GCODE(GMINAQSP.GVARIX(nu + hexane)), 15000 + hexane);
  EXPECT_EQ(CENGIN.NSOLUB, 1);
  EXPECT_EQ(CENGIN.SOLUB(2, 1), s);
  EXPECT_EQ(CENGIN.SOLUB(3, 1), cw);
  // Without the table: no split, the copies of water and n-hexane start as traces.
  elec::ALLGMIN(1);
  CENGIN.NSOLUB = 0;
  ASSERT_EQ(input(55.508250191225926, 1.0), 0);
  EXPECT_NEAR(amount(hexane) + amount(nu + hexane), scale, 1e-9 * scale);
  EXPECT_EQ(amount(nu + hexane), 1e-8);
  EXPECT_EQ(amount(nu + 1), 1e-11);
}

TEST_F(GminSecondLiquid, WithoutPairParametersTheTwoLiquidCopiesEndAsOneLiquid) {
  // The model's second-liquid switch keeps the copies (NOLIQ2 stays 0).
  ASSERT_EQ(CUNTHM.MTWO, 1);
  // The example's water + n-hexane energies taken out.
  const int w = CENGIN.MSEIDX(1), h = CENGIN.MSEIDX(elec::LOOKUPVNAME("C6H14AQ"));
  ASSERT_NE(CSOL126.UQPAR01(w, h), 0.0);
  CSOL126.UQPAR01(w, h) = CSOL126.UQPAR01(h, w) = 0.0;
  elec::AMSEGMI();
  const Run r = run();
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(GMINSIZ.NGNOLQ, 0);
  EXPECT_EQ(r.org, 0.0);
  EXPECT_EQ(r.vap, 0.0);
  EXPECT_NEAR(r.aq, 56.508250191225926, 1e-4);
  // The whole n-hexane in the one liquid (per 55.508 mol of water), nothing in the second.
  const int hexane = elec::LOOKUPVNAME("C6H14AQ");
  EXPECT_NEAR(CTRA2A.BSTSAV(hexane), 1.0, 1e-3);
  for (int k = 1; k <= CSOL2A.NU; ++k) EXPECT_EQ(CENGIN.FLQ2SV(k), 0.0) << k;
}

// Published mutual solubilities at 25 C: n-hexane in water x 1.986e-6 (McAuliffe 1966), water
// in n-hexane x 4.49e-4 (Polak and Lu 1973).
constexpr double kHexaneInWater = 1.986e-6, kWaterInHexane = 4.49e-4;

// The two short-range interaction energies of the water + n-hexane pair (J/mol, constant terms)
// that put both liquids of the published compositions at equal activities under the model's
// own coefficients: the aqueous ones of the property service for the water-rich liquid and the
// second-liquid ones for the hexane-rich liquid, as the minimiser takes them. Solved by Newton
// steps on the two log-activity differences.
// Returns the two energies and the remaining sum of the differences' magnitudes.
std::array<double, 3> fit_pair(int hexane) {
  const int w = CENGIN.MSEIDX(1), h = CENGIN.MSEIDX(hexane);
  const int nx = PROBQO.MAXSPE;
  auto set = [&](const std::array<double, 2>& a) {
    CSOL126.UQPAR01(w, h) = a[0];
    CSOL126.UQPAR01(h, w) = a[1];
    elec::AMSEGMI();
  };
  auto residual = [&](const std::array<double, 2>& a) {
    set(a);
    std::vector<double> state(static_cast<std::size_t>(2 * nx + 10), 0.0), v(state.size(), 0.0);
    int n = 0, ierr = 0;
    state[0] = 1.0 - kHexaneInWater;
    state[static_cast<std::size_t>(hexane - 1)] = kHexaneInWater;
    elec::EQPROP(2, 25.0, 1.0, state.data(), n, v.data(), ierr);
    const double w1 = std::log(1.0 - kHexaneInWater) + v[0], h1 = std::log(kHexaneInWater) + v[static_cast<std::size_t>(hexane - 1)];
    std::fill(state.begin(), state.end(), 0.0);
    state[static_cast<std::size_t>(nx + 5)] = kWaterInHexane;
    state[static_cast<std::size_t>(nx + 5 + hexane - 1)] = 1.0 - kWaterInHexane;
    state[static_cast<std::size_t>(2 * nx + 5)] = 1.0;
    elec::EQPROP(18, 25.0, 1.0, state.data(), n, v.data(), ierr);
    const double w2 = std::log(kWaterInHexane) + v[0], h2 = std::log(1.0 - kWaterInHexane) + v[static_cast<std::size_t>(hexane - 1)];
    return std::array<double, 2>{w1 - w2, h1 - h2};
  };
  std::array<double, 2> a{5000.0, 5000.0};
  double left = 1e35;
  for (int it = 0; it < 60; ++it) {
    const auto f = residual(a);
    left = std::fabs(f[0]) + std::fabs(f[1]);
    if (std::fabs(f[0]) + std::fabs(f[1]) < 1e-10) break;
    double j[2][2];
    for (int k = 0; k < 2; ++k) {
      auto b = a;
      b[static_cast<std::size_t>(k)] += 1.0;
      const auto g = residual(b);
      j[0][k] = g[0] - f[0];
      j[1][k] = g[1] - f[1];
    }
    const double det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
    double d0 = -(f[0] * j[1][1] - f[1] * j[0][1]) / det, d1 = -(j[0][0] * f[1] - j[1][0] * f[0]) / det;
    const double big = std::max(std::fabs(d0), std::fabs(d1));
    if (big > 2000.0) d0 *= 2000.0 / big, d1 *= 2000.0 / big;
    a[0] += d0;
    a[1] += d1;
  }
  set(a);
  return {a[0], a[1], left};
}

// With the pair fitted to the published mutual solubilities the minimiser splits the feed of
// water and n-hexane into two liquids of those compositions: the water-rich one first (as
// molalities), the hexane-rich one as the second liquid (mole fractions).
TEST_F(GminSecondLiquid, WithThePairFittedToTheMutualSolubilitiesTheLiquidsSplitThere) {
  const int hexane = elec::LOOKUPVNAME("C6H14AQ");
  ASSERT_GT(hexane, 0);
  const int w = CENGIN.MSEIDX(1), h = CENGIN.MSEIDX(hexane);
  const double shipped12 = CSOL126.UQPAR01(w, h), shipped21 = CSOL126.UQPAR01(h, w);
  const auto a = fit_pair(hexane);
  // The example's own energies are this fit (to the six digits of its file).
  EXPECT_NEAR(shipped12, a[0], 0.05);
  EXPECT_NEAR(shipped21, a[1], 0.05);
  const Run r = run();
  const double tc = r.tc, aq = r.aq, vap = r.vap, org = r.org;
  const int ierr = r.ierr;
  EXPECT_EQ(ierr, 0);
  // The fit (about 7090 J/mol for water next to n-hexane, 19791 J/mol the other way).
  EXPECT_LT(a[2], 1e-10);
  EXPECT_NEAR(a[0], 7090.4, 1.0);
  EXPECT_NEAR(a[1], 19790.6, 1.0);
  // The water-rich liquid first, n-hexane as a molality at its solubility.
  EXPECT_NEAR(CENGIN.SPXINI(hexane) / 55.508250191225926, kHexaneInWater, 1e-3 * kHexaneInWater);
  EXPECT_NEAR(aq, 55.508, 1e-3);
  // The hexane-rich liquid: mole fractions, its water at the published solubility.
  EXPECT_NEAR(CENGIN.FLQ2SV(1), kWaterInHexane, 1e-3 * kWaterInHexane);
  EXPECT_NEAR(CENGIN.FLQ2SV(hexane), 1.0 - kWaterInHexane, 1e-6);
  // Its amount: the n-hexane less what dissolves in the water, with its water.
  const double hex2 = 1.0 - CENGIN.SPXINI(hexane) * CENGIN.SPXINI(1) / 55.508250191225926;
  EXPECT_NEAR(org, hex2 / (1.0 - kWaterInHexane), 2e-6);
  EXPECT_EQ(CENGIN.FLQ2SV(PROBQO.MAXSPE + 1), org);
  EXPECT_EQ(vap, 0.0);
  EXPECT_NEAR(tc, 25.0, 1e-12);
}

// The start split by the mutual-solubility table keeps the water of the feed, and so does the
// result: the split gave the water-rich part its damped water estimate, the ions' share of the
// excess part was lost and the copies' traces came on top of the first liquid's amounts (2.1e-6
// more oxygen than the feed held).
TEST_F(GminSecondLiquid, TheSplitStartKeepsTheWaterOfTheFeed) {
  ASSERT_EQ(input(55.508250191225926, 1.0), 0);
  const double scale = 0.1 / 56.508250191225926;
  const int nu = CSOL2A.NU, oh = elec::LOOKUPVNAME("OHION");
  EXPECT_NEAR(amount(1) + amount(nu + 1) + amount(oh) + amount(nu + oh), 55.508250191225926 * scale, 1e-12);
  elec::ALLGMIN(1);
  const Run r = run();
  ASSERT_EQ(r.ierr, 0);
  // The oxygen of the result: water and hydroxide ions of both liquids (the first liquid's as
  // molalities, the second's as mole fractions of its total), within the second liquid of
  // less than 1e-6 of the total that the write-back drops.
  const double w = CENGIN.SPXINI(1);
  const double oxygen = w + CENGIN.SPXINI(oh) * w / 55.508250191225926 +
                        r.org * (CENGIN.FLQ2SV(1) + CENGIN.FLQ2SV(oh));
  EXPECT_NEAR(oxygen, 55.508250191225926, 1e-6 * 56.508250191225926);
}

}  // namespace gibbsmin_second_liquid_test
