/*
 * Checks how ion-pair sizes are built from parameter records: BINPAR gathers the records of a
 * species pair, weights them by solvent fractions and passes the sums with the ionic strength to
 * BIPTDP. Expected values therefore come from BIPTDP itself, whose formula and limits the first
 * test pins down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "transport/pairs.hpp"

using namespace elec;

namespace transport_pairs_test {

TEST(Biptdp, ClipsToItsRange) {
  double out = 0.0;
  BIPTDP(0.0, 4.0, 1.0, 1.0, 1.0, out);
  EXPECT_EQ(out, 4.0);
  BIPTDP(0.0, 1e-5, 0.0, 0.0, 0.0, out);
  EXPECT_EQ(out, 0.001);
  // The exponent is about 15.8 times 50, or 792, too large for a double's exp, yet the result must
  // still be 20.
  BIPTDP(1e6, 1.0, 50.0, 0.0, 0.0, out);
  EXPECT_EQ(out, 20.0);
  BIPTDP(0.5, 2.0, 0.3, 0.1, -0.2, out);
  const double x = 0.5;
  EXPECT_NEAR(out, 2.0 * std::exp(std::pow(x, static_cast<double>(0.2f)) *
                                  (0.3 + 0.1 * std::pow(x, static_cast<double>(0.4f)) - 0.2 * x)),
              1e-14);
}

// One neutral species and a 1:1 ion pair in two solvents. Each record is a column of five integers
// plus a value, and matrices are column-major, so psz[1 + 3 * 2] is entry (2, 3).
struct Sel {
  double conc[3] = {55.0, 0.1, 0.1}, z[3] = {0.0, 1.0, -1.0}, siz[3] = {1.0, 1.3, 1.8}, xs[2] = {0.6, 0.4};
  double psz[9], bi[9];
  std::vector<int> k;
  std::vector<double> v;
  void rec(int k1, int k2, int s, int t, int c, double val) {
    k.insert(k.end(), {k1, k2, s, t, c});
    v.push_back(val);
  }
  void run(double T = 298.15) {
    const int n = static_cast<int>(v.size());
    BINPAR(3, VecN(nullptr, 0), VecR(conc, 3), VecR(z, 3), 2, VecR(xs, 2), T, n, MatI(k.data(), 5, n),
           VecR(v.data(), n), VecR(siz, 3), MatR(psz, 3, 3), MatR(bi, 3, 3));
  }
};

TEST(Binpar, DefaultsWithoutRecords) {
  Sel s;
  s.run();
  EXPECT_EQ(s.psz[1 + 3 * 2], 1.3);
  EXPECT_EQ(s.psz[2 + 3 * 1], 1.8);
  EXPECT_EQ(s.bi[1 + 3 * 2], -100.0);
}

TEST(Binpar, GroupsWeightedBySolventFractions) {
  Sel s;
  // Pair (2, 3): a single-solvent group in solvent 1 (P1 = 3) and a two-solvent group (1, 2)
  // with P1 = 1, P2 = 0.5.
  s.rec(2, 3, 1, 1, 1, 1.0);
  s.rec(2, 3, 1, 1, 2, 3.0);
  s.rec(2, 3, 1, 2, 1, 2.0);
  s.rec(2, 3, 1, 2, 2, 1.0);
  s.rec(2, 3, 1, 2, 3, 0.5);
  s.run();
  // Half of 0.1 + 0.1; the neutral species adds nothing. The weights are 0.6 for solvent 1 and 0.6
  // times 0.4 = 0.24 for the solvent pair, giving p1 = 2.04.
  const double I = 0.1;
  const double p1 = 3.0 * 0.6 + 1.0 * 0.24, p2 = 0.5 * 0.24;
  double expect = 0.0;
  BIPTDP(I, p1, p2, 0.0, 0.0, expect);
  EXPECT_NEAR(s.psz[1 + 3 * 2], expect, 1e-14);
  EXPECT_EQ(s.psz[2 + 3 * 1], 1.8);  // only (p, q) is written
  // An absent solvent adds nothing.
  s.xs[0] = 0.0;
  s.run();
  EXPECT_EQ(s.psz[1 + 3 * 2], 1.3);
}

TEST(Binpar, SixTermLayoutAndLaterRunsWin) {
  Sel s;
  s.rec(2, 3, 1, 1, 1, 6.0);
  // Coefficient 1 holds the number of terms; coefficient 5 multiplies T - 298.15, so P1 is about
  // 2.1 before the 0.6 weight.
  for (int c = 2; c <= 7; ++c) s.rec(2, 3, 1, 1, c, c == 2 ? 2.0 : (c == 5 ? 0.01 : 0.0));
  s.run(308.15);
  double expect = 0.0;
  BIPTDP(0.1, (2.0 + 0.01 * (308.15 - static_cast<double>(298.15f))) * 0.6, 0.0, 0.0, 0.0, expect);
  EXPECT_NEAR(s.psz[1 + 3 * 2], expect, 1e-12);
  // A second run for the same pair after another pair: its value replaces the first.
  s.rec(3, 2, 1, 1, 1, 1.0);
  s.rec(3, 2, 1, 1, 2, 5.0);
  s.rec(2, 3, 1, 1, 1, 1.0);
  s.rec(2, 3, 1, 1, 2, 4.0);
  s.run(308.15);
  BIPTDP(0.1, 4.0 * 0.6, 0.0, 0.0, 0.0, expect);
  EXPECT_NEAR(s.psz[1 + 3 * 2], expect, 1e-12);
  BIPTDP(0.1, 5.0 * 0.6, 0.0, 0.0, 0.0, expect);
  EXPECT_NEAR(s.psz[2 + 3 * 1], expect, 1e-12);
}

}  // namespace transport_pairs_test
