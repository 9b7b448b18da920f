// The two-phase flash of the non-aqueous species with the SRK equation of state: pure water on
// either side of its vapour pressure, a carbon dioxide + n-heptane split with equal fugacities,
// the one-phase answers and their flags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "vapour_fixture.hpp"
#include "phases/phases.hpp"

namespace {

// Water with the model constants (647.096 K, 220.64 bar, omega 0.3443).
const eos_test::Critical kWaterCritical{"H2OVAP", 647.096, 220.64 / 1.01325, 0.3443};

struct Result {
  std::vector<double> y, x;
  double vap = 0, org = 0;
  int noliq = -1, novap = -1, noorg = -1;
};

Result flash(std::vector<double> feed, double tc, double patm, int keepw, double frac = 1.0) {
  const int n = static_cast<int>(feed.size());
  Result r;
  r.y.assign(feed.size(), -1.0);
  r.x.assign(feed.size(), -1.0);
  elec::PHASE1(0, n, tc, patm, base::ArrayRef<double, 1>(feed.data(), n), frac, base::ArrayRef<double, 1>(r.y.data(), n),
               base::ArrayRef<double, 1>(r.x.data(), n), r.vap, r.org, r.noliq, r.novap, r.noorg, keepw);
  return r;
}

class Flash : public vaptest::SmallModel {};

// Water at 179.82 C (Tr 0.7; its vapour pressure 9.86 atm, IAPWS): all vapour at 9.5 atm, all
// liquid at 10.2 atm, decided by the ratio of the two fugacity coefficients.
TEST_F(Flash, PureWaterEitherSideOfItsVapourPressure) {
  species({kWaterCritical});
  struct Case {
    double patm;
    int noliq, novap;
    double vap, org;
  } cases[] = {{9.5, 1, 0, 2.0, 0.0}, {10.2, 0, 1, 0.0, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patm);
    const Result r = flash({2.0}, 179.82, c.patm, 0);
    EXPECT_EQ(r.noliq, c.noliq);
    EXPECT_EQ(r.novap, c.novap);
    EXPECT_EQ(r.noorg, 0);
    EXPECT_DOUBLE_EQ(r.vap, c.vap);
    EXPECT_DOUBLE_EQ(r.org, c.org);
    EXPECT_DOUBLE_EQ(r.y[0], c.vap / 2.0);
    EXPECT_DOUBLE_EQ(r.x[0], c.org / 2.0);
  }
}

// Carbon dioxide and n-heptane at 100 C and 20 atm split into a vapour rich in carbon dioxide and
// a heptane-rich liquid: the amounts add up to the feed, each phase's fractions to 1, and the
// fugacities of each species are equal in the two phases to 1e-6: the Newton stage finishes
// what the substitution stage settles to its K tolerance of 1e-4.
TEST_F(Flash, BinarySplitHasEqualFugacities) {
  species({eos_test::kCO2, eos_test::kHeptane});
  const std::vector<double> feed = {0.6, 0.4};
  const Result r = flash(feed, 100.0, 20.0, 1);
  EXPECT_EQ(r.noliq + r.novap + r.noorg, 0);
  ASSERT_GT(r.vap, 0.0);
  ASSERT_GT(r.org, 0.0);
  EXPECT_NEAR(r.vap + r.org, 1.0, 1e-8);
  EXPECT_NEAR(r.y[0] + r.y[1], 1.0, 1e-8);
  EXPECT_NEAR(r.x[0] + r.x[1], 1.0, 1e-8);
  EXPECT_GT(r.y[0], 0.9);
  EXPECT_GT(r.x[1], 0.5);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(r.vap * r.y[i] + r.org * r.x[i], feed[i], 1e-7);
  std::vector<double> phiv(2), phil(2);
  double z = 0, h = 0, s = 0;
  int ierr = 0;
  elec::SRKF(373.15, 20.0, r.y.data(), 2, 2, phiv.data(), z, h, s, ierr);
  EXPECT_EQ(ierr, 0);
  elec::SRKF(373.15, 20.0, r.x.data(), 1, 2, phil.data(), z, h, s, ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(std::log(phiv[i] * r.y[i]), std::log(phil[i] * r.x[i]), 1e-6) << i;
  // The flash leaves the coefficients of its last evaluation where its callers read them.
  EXPECT_NEAR(data::CENGIN.SRKY(1), phiv[0], 1e-4 * phiv[0]);
  EXPECT_NEAR(data::CENGIN.SRKX(2), phil[1], 1e-4 * phil[1]);
  // The residual of the flash equations vanishes there.
  std::vector<double> res(6), pv(2), pl(2);
  int iv = 0, il = 0;
  elec::PHASE2(2, 373.15, 20.0, feed.data(), r.org, r.vap, r.y.data(), r.x.data(), pv.data(), pl.data(), res.data(), iv,
               il);
  for (std::size_t k = 0; k < res.size(); ++k) EXPECT_NEAR(res[k], 0.0, k < 2 ? 1e-6 : 1e-7) << k;
}

// One-phase answers: the vapour switched off, a liquid of mostly water (no organic liquid when
// water is not to be kept), a single component with trace feeds for the others.
TEST_F(Flash, OnePhaseAnswers) {
  species({eos_test::kCO2, eos_test::kHeptane});
  data::CENGIN.NOVA = 1;
  Result r = flash({0.6, 0.4}, 100.0, 20.0, 1);
  EXPECT_EQ(r.novap, 1);
  EXPECT_DOUBLE_EQ(r.vap, 0.0);
  EXPECT_DOUBLE_EQ(r.org, 1.0);
  EXPECT_DOUBLE_EQ(r.x[0], 0.6);
  EXPECT_DOUBLE_EQ(r.y[1], 0.0);
  data::CENGIN.NOVA = 0;
  // Heptane alone with a trace of carbon dioxide given to the absent component: the feed sum
  // of the answer stays the given feed.
  data::CSOL5H.ISPON(2) = 1;
  data::CSOL5H.ISPON(3) = 1;
  r = flash({0.0, 3.0}, 25.0, 1.0, 0);
  EXPECT_EQ(r.novap, 1);
  EXPECT_DOUBLE_EQ(r.vap + r.org, 3.0);

  species({kWaterCritical, eos_test::kCO2});
  r = flash({0.9, 0.1}, 25.0, 10.0, 0);
  EXPECT_EQ(r.noorg, 1);
  EXPECT_DOUBLE_EQ(r.vap, 1.0);
  EXPECT_DOUBLE_EQ(r.org, 0.0);
  EXPECT_DOUBLE_EQ(r.y[0], 0.9);
  // Water kept: the same feed splits into a water-rich liquid and a vapour.
  r = flash({0.9, 0.1}, 25.0, 10.0, 1);
  EXPECT_EQ(r.noorg, 0);
  EXPECT_GT(r.org, 0.8);
  EXPECT_GT(r.x[0], 0.99);
}

// An empty feed (no amount, or a fraction of 0) has no composition to divide by: both phases
// are empty and the flags say that no liquid forms.
TEST_F(Flash, ZeroFeedGivesEmptyPhases) {
  species({eos_test::kCO2, eos_test::kHeptane});
  for (const double frac : {1.0, 0.0}) {
    SCOPED_TRACE(frac);
    const Result r = flash(frac == 0.0 ? std::vector<double>{0.6, 0.4} : std::vector<double>{0.0, 0.0}, 100.0, 20.0, 0,
                           frac);
    EXPECT_EQ(r.noliq, 1);
    EXPECT_EQ(r.noorg, 1);
    EXPECT_EQ(r.novap, 0);
    EXPECT_DOUBLE_EQ(r.vap, 0.0);
    EXPECT_DOUBLE_EQ(r.org, 0.0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(r.y[static_cast<std::size_t>(i)], 0.0);
      EXPECT_DOUBLE_EQ(r.x[static_cast<std::size_t>(i)], 0.0);
    }
  }
}

// With the vapour switched off the answer is "no vapour" whatever the feed, an empty one too:
// both phases empty, and only the no-vapour flag set.
TEST_F(Flash, VapourSwitchedOffFlagsNoVapourForAnEmptyFeed) {
  species({eos_test::kCO2, eos_test::kHeptane});
  data::CENGIN.NOVA = 1;
  const Result r = flash({0.0, 0.0}, 100.0, 20.0, 0);
  data::CENGIN.NOVA = 0;
  EXPECT_EQ(r.novap, 1);
  EXPECT_EQ(r.noliq, 0);
  EXPECT_EQ(r.noorg, 0);
  EXPECT_DOUBLE_EQ(r.vap, 0.0);
  EXPECT_DOUBLE_EQ(r.org, 0.0);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(r.y[i], 0.0);
    EXPECT_DOUBLE_EQ(r.x[i], 0.0);
  }
}

// The two flash switches hold their entry values again on return; the trace lines appear at
// trace level 5.
TEST_F(Flash, SwitchesRestoredAndTrace) {
  species({eos_test::kCO2, eos_test::kHeptane});
  data::CENGIN.IFLSW1 = 0;
  data::CENGIN.IFLSW2 = 7;
  vaptest::MessageLines out;
  data::CSERVS.ITRACE = 5;
  flash({0.6, 0.4}, 100.0, 20.0, 1);
  EXPECT_EQ(data::CENGIN.IFLSW1, 0);
  EXPECT_EQ(data::CENGIN.IFLSW2, 7);
  EXPECT_TRUE(out.has("   PHASE1 - NXY=  2"));
  EXPECT_TRUE(out.has("      STARTING VALUES:   VAP="));
  EXPECT_TRUE(out.has(" --- PHASE1 FINAL VALUES:   VAP="));
  EXPECT_TRUE(out.has("     INOLIQ=   0  INOVAP=   0  INOORG=   0"));
  // The Newton stage lists each step trial (factor, V', L', the unknown that cut the step:
  // 1..4 ln y and ln x, 5 V, 6 L, 0 none); the trial taken is the one with code 0, and the
  // factor reported after the step is its factor.
  int trials = 0, steps = 0;
  double last_factor = -1.0;
  int last_code = -1;
  for (const std::string& l : vaptest::MessageLines::lines()) {
    if (l.rfind("   FACTOR=", 0) == 0) {
      ASSERT_EQ(l.size(), 64u) << l;
      EXPECT_EQ(l.substr(22, 7), "  VAPN=");
      EXPECT_EQ(l.substr(41, 7), "  ORGN=");
      last_factor = std::stod(l.substr(10, 12));
      last_code = std::stoi(l.substr(60));
      EXPECT_GE(last_code, 0);
      EXPECT_LE(last_code, 6);
      if (trials++ == 0) EXPECT_EQ(last_factor, 1.0);
    } else if (l.rfind("    FACTOR=", 0) == 0) {
      ++steps;
      EXPECT_EQ(last_code, 0) << l;
      EXPECT_NEAR(std::stod(l.substr(11)), last_factor, 1e-3 * last_factor) << l;
    }
  }
  EXPECT_GT(steps, 0);
  EXPECT_GE(trials, steps);
}

}  // namespace
