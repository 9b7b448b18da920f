// Residuals of the two-liquid analysis at given splits and coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "phases/phases.hpp"
#include "two_liquid_fixture.hpp"

namespace {

using namespace twoliq;
using Vec = std::vector<double>;
base::ArrayRef<double, 1> ref(Vec& v) { return {v.data(), static_cast<base::idx>(v.size())}; }
base::ArrayRef<int, 1> ref(std::vector<int>& v) { return {v.data(), static_cast<base::idx>(v.size())}; }

class Chk2objActivityDouble : public Fixture {
 protected:
  // Water, NAION (reference cation), CAION (2+), CLION (reference anion), a neutral solute.
  void salts() {
    add("H2O", Water, 0.0, {{1, 2.0}, {2, 1.0}});
    add("NAION", Ion, 1.0, {{3, 1.0}});
    add("CAION", Ion, 2.0, {{4, 1.0}});
    add("CLION", Ion, -1.0, {{5, 1.0}});
    add("SOLAQ", Neutral, 0.0, {{6, 1.0}});
    n_ = PROBQO.NMSE;
    feed_ = {0.6, 0.05, 0.05, 0.15, 0.15};
    n1_ = {0.5, 0.04, 0.03, 0.10, 0.03};
    n2_ = {0.1, 0.01, 0.02, 0.05, 0.12};
    lng1_ = {0.1, -0.2, -0.5, -0.3, 2.0};
    lng2_ = {1.5, 0.4, 0.7, 0.2, 0.05};
  }
  // One evaluation; rows of F: NMSE phase relations, then the components (no reactions).
  Vec eval(int sel, int hold, int icat = 2, int iani = 4, int ifix = 0) {
    const int nunk = 2 * n_;
    Vec F(static_cast<std::size_t>(nunk), 9.0), xw(5), work(5), phi{7.0}, lnkv{0.0}, fix1(5, 0.0), fix2(5, 0.0), yv{0.0},
        g(5), lnk{0.0}, nur{0.0};
    fix1[4] = 0.02;
    fix2[0] = 0.2;
    std::vector<int> vmap{0}, codes{1, 3, 4, 5, 6};
    Vec ctot{1.2, 0.05, 0.05, 0.15, 0.15};
    elec::CHK2OBJ(sel, 298.15, 1.0, 0, 0, 0, ref(feed_), ref(n1_), ref(n2_), ref(yv), icat, iani, ref(xw), ref(F),
                  ref(lng1_), ref(lng2_), ref(work), ref(phi), ref(lnkv), ref(vmap), ifix, ref(fix1), ref(fix2), 0, 0, 0.0,
                  nunk, 0, 5, ref(codes), ref(ctot), 0, 0, base::ArrayRef<double, 2>(nur.data(), 0, n_), ref(g), ref(lnk),
                  0, hold);
    phi_ = phi[0];
    return F;
  }
  double a1(int k) const {
    double s = 0.0;
    for (double v : n1_) s += v;
    return std::log(n1_[static_cast<std::size_t>(k - 1)] / s) + lng1_[static_cast<std::size_t>(k - 1)];
  }
  double a2(int k) const {
    double s = 0.0;
    for (double v : n2_) s += v;
    return std::log(n2_[static_cast<std::size_t>(k - 1)] / s) + lng2_[static_cast<std::size_t>(k - 1)];
  }
  int n_ = 0;
  double phi_ = 0.0;
  Vec feed_, n1_, n2_, lng1_, lng2_;
};

// Given coefficients (hold flag set: no activity-model call): equal activities of the neutral
// species, electroneutrality of liquid 1 in the reference cation's row, mean activities of the
// salts with the reference counter-ion, a 2:1 salt weighing the anion by 2 and the cation by 1;
// the component balances; no vapour, no equation-of-state call.
TEST_F(Chk2objActivityDouble, GivenCoefficientsThroughTheActivityDouble) {
  salts();
  const Vec F = eval(0, 1);
  EXPECT_EQ(amset_double::state().calls, 0);
  EXPECT_NEAR(F[0], a1(1) - a2(1), 1e-14);
  EXPECT_NEAR(F[4], a1(5) - a2(5), 1e-14);
  EXPECT_NEAR(F[1], (0.04 + 2 * 0.03 - 0.10) / 0.70, 1e-14);
  EXPECT_NEAR(F[2], (2 * a1(4) + 1 * a1(3)) - (2 * a2(4) + 1 * a2(3)), 1e-13);
  EXPECT_NEAR(F[3], (1 * a1(2) + 1 * a1(4)) - (1 * a2(2) + 1 * a2(4)), 1e-13);
  // Components: H of water 2 x 0.6 = 1.2 balances; the others balance too.
  for (int c = 0; c < 5; ++c) EXPECT_NEAR(F[static_cast<std::size_t>(n_ + c)], 0.0, 1e-14) << c;
  EXPECT_EQ(phi_, 7.0);
}

// A species missing from liquid 1 has its amount as residual whatever its activity; mended: a
// species missing from liquid 2 likewise (it took the logarithm of zero).
TEST_F(Chk2objActivityDouble, SpeciesMissingFromALiquid) {
  salts();
  n1_[4] = 0.0;
  EXPECT_EQ(eval(0, 1)[4], 0.0);
  n1_[4] = 0.03;
  n2_[4] = 0.0;
  const Vec F = eval(0, 1);
  EXPECT_EQ(F[4], 0.0);
  for (double f : F) EXPECT_TRUE(std::isfinite(f));
  n2_[4] = -1e-9;
  EXPECT_EQ(eval(0, 1)[4], -1e-9);
}

// The activity model's coefficients are capped at -100; the selector picks the liquids.
TEST_F(Chk2objActivityDouble, CoefficientsCappedAndSelected) {
  salts();
  auto& s = amset_double::state();
  s.fixed = true;
  s.fixed_value = -250.0;
  eval(1, 0);
  EXPECT_EQ(s.calls, 1);
  for (double g : lng1_) EXPECT_EQ(g, -100.0);
  EXPECT_EQ(lng2_[0], 1.5);
  eval(2, 0);
  EXPECT_EQ(s.calls, 2);
  for (double g : lng2_) EXPECT_EQ(g, -100.0);
  eval(3, 0);
  EXPECT_EQ(s.calls, 2);
  eval(0, 0);
  EXPECT_EQ(s.calls, 4);
}

// Held amounts replace the phase relations: liquid 1 at the positive entries of the first
// fixed vector, liquid 2 at those of the second.
TEST_F(Chk2objActivityDouble, FixedAmounts) {
  salts();
  Vec F = eval(0, 1, 2, 4, 1);
  EXPECT_NEAR(F[4], 0.03 - 0.02, 1e-15);
  EXPECT_NEAR(F[0], a1(1) - a2(1), 1e-14);
  F = eval(0, 1, 2, 4, 2);
  EXPECT_NEAR(F[0], 0.1 - 0.2, 1e-15);
  EXPECT_NEAR(F[4], a1(5) - a2(5), 1e-14);
}

}  // namespace
