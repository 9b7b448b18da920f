/*
 * Tests surface tension of pure solvents and mixtures, interfacial tension between two liquids,
 * and the root search ZBRENT2. The pure-solvent routines work in mN/m while PRESUR and PREIFT
 * return N/m, which explains the divisions by 1000. Two small fixtures own the argument arrays; a
 * test changes their fields and calls run again, so state carries over from one step to the next
 * within a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "transport/surface.hpp"

using namespace elec;

namespace transport_surface_test {

TEST(H2ost, WaterAt25CAndAboveTheCap) {
  double st = 0.0, st2 = 0.0;
  H2OST(298.15, st);
  // 71.97 mN/m (IAPWS release on the surface tension of ordinary water, 2014).
  EXPECT_NEAR(st, 71.972, 0.001);
  H2OST(600.0, st);
  // At 600 K the result must match the one at 582.3864 K, as the correlation is held constant
  // above that temperature.
  H2OST(582.3864, st2);
  EXPECT_NEAR(st, st2, 1e-9);
}

TEST(Dipst0, EquationsAndTheCriticalPoint) {
  const double cf[5] = {0.05, 1.2, 0.0, 0.0, 0.0};
  double st = 0.0;
  DIPST0(600.0, 500.0, 106, cf, st);
  EXPECT_EQ(st, 0.0);
  DIPST0(400.0, 500.0, 106, cf, st);
  // Equation 106 with a reduced temperature of 0.8: 1000 * 0.05 * 0.2^1.2 = 7.25 mN/m. The
  // coefficients are in N/m.
  EXPECT_NEAR(st, 1000.0 * 0.05 * std::pow(0.2, 1.2), 1e-12);
  const double poly[5] = {0.03, -1e-4, 0.0, 0.0, 0.0};
  DIPST0(300.0, 0.0, 100, poly, st);
  EXPECT_NEAR(st, 0.0, 1e-12);
}

// Two solvents (water and a DIPPR-100 solvent of 20 mN/m) with two solutes.
struct Mix {
  base::C16 names[4] = {"H2O", "ETOH", "NA+", "CL-"};
  base::C16 solv[2] = {"H2O", "ETOH"};
  double x[4] = {0.5, 0.5, 0.0, 0.0}, lng[4] = {0, 0, 0, 0};
  double coef[2 * 5] = {}, tcrit[2] = {0, 500}, pseudo[2 * 5] = {};
  int iwat[2] = {1, 0}, ieq[2] = {100, 100}, ityp[2] = {1, 1};
  double ssa[4] = {1, 1, 1, 1}, ssb[4] = {0, 0, 0, 0};
  std::vector<int> krec;
  std::vector<double> vrec;
  // Element (2, 1), the constant term of the second solvent: 0.02 N/m, or 20 mN/m.
  Mix() { coef[1 + 2 * 0] = 0.02; }
  // Appends one record: five keys (two solvents, two species, parameter number) and a value.
  // Parameter 1 is the header whose value names the form, and the following numbers carry
  // coefficients, so the order of the calls matters.
  void rec(int s1, int s2, int j1, int j2, int p, double v) {
    krec.insert(krec.end(), {s1, s2, j1, j2, p});
    vrec.push_back(v);
  }
  void run(int nsolv, double& sigma, double& ratio) {
    const int n = static_cast<int>(vrec.size());
    // The views are built from the vectors at every run because appending records may move their
    // storage.
    PRESUR(4, VecN(names, 4), 298.15, VecR(x, 4), VecR(lng, 4), MatR(coef, 2, 5), VecI(iwat, 2), VecI(ieq, 2),
           VecR(tcrit, 2), MatR(ssa, 2, 2), MatR(ssb, 2, 2), n, MatI(krec.data(), 5, n), VecR(vrec.data(), n),
           MatR(pseudo, 2, 5), VecI(ityp, 2), nsolv, VecN(solv, 2), sigma, ratio);
  }
};

TEST(Presur, MixtureAverageAndElectrolyteGroups) {
  Mix m;
  double sig = 0.0, ratio = 0.0, w = 0.0;
  H2OST(298.15, w);
  m.run(1, sig, ratio);
  EXPECT_NEAR(sig, w / 1000.0, 1e-12);
  EXPECT_EQ(ratio, 1.0);
  m.run(2, sig, ratio);
  // Water's 71.97 and the second solvent's 20 average to about 45.99 mN/m at equal mole fractions.
  EXPECT_NEAR(sig, 0.5 * (w + 20.0) / 1000.0, 1e-12);
  // One group on the water pair with A = a0 and B = b0 (form 2).
  m.x[2] = m.x[3] = 0.01;
  m.rec(1, 1, 3, 4, 1, 2.0);
  m.rec(1, 1, 3, 4, 2, -0.05);
  m.rec(1, 1, 3, 4, 3, 10.0);
  double sig2 = 0.0;
  m.run(2, sig2, ratio);
  // The water share counts the solvents alone, so the 0.02 of ions does not enter the 1.0. With b0
  // = 10 and a = 0.01, u is 1/1.1, and e = 2478.97 * 0.5 * (-0.05) * ln(1/1.1) = 5.91 mN/m; the
  // negative a0 therefore raises the tension.
  const double xs1 = 0.5 / 1.0, a = 0.01;
  const double u = 1.0 - 10.0 * a / (1.0 + 10.0 * a);
  const double e = 8.31452 * 298.15 * xs1 * (-0.05) * std::log(u);
  EXPECT_NEAR(sig2, sig + e / 1000.0, 1e-12);
  // A trailing header opens nothing; a group with j2 < j1 is skipped.
  m.rec(1, 1, 4, 3, 1, 2.0);
  m.rec(1, 1, 4, 3, 2, 5.0);
  m.rec(1, 1, 4, 3, 3, 5.0);
  m.rec(1, 1, 3, 4, 1, 2.0);
  double sig3 = 0.0;
  m.run(2, sig3, ratio);
  EXPECT_NEAR(sig3, sig2, 1e-15);
}

// Two phases given by x1 and x2, which the test must fill before run. The first density row is
// zero for water. The tension starts at -1, so a returned 0 was really written by PREIFT.
struct Phases {
  base::C16 names[2] = {"H2O", "BUOH"};
  base::C16 solv[2] = {"H2O", "BUOH"};
  double z[2] = {0, 0}, lng[2] = {0, 0}, x1[2], x2[2];
  double den[2 * 4] = {0, 11.0, 0, 0.27, 0, 563.0, 0, 0.28}, sa[4] = {}, sb[4] = {}, sc[4] = {};
  double run(int nsolv = 2) {
    double ift = -1.0;
    PREIFT(2, VecN(names, 2), VecR(z, 2), 298.15, 1.0, VecR(x1, 2), VecR(x2, 2), MatR(den, 2, 4), VecR(lng, 2),
           MatR(sa, 2, 2), MatR(sb, 2, 2), MatR(sc, 2, 2), 0, MatI(nullptr, 5, 0), VecR(nullptr, 0), nsolv,
           VecN(solv, 2), ift);
    return ift;
  }
};

TEST(Preift, IdenticalPhasesEmptyPhaseAndSeparatedPhases) {
  Phases p;
  p.x1[0] = p.x2[0] = 0.7;
  p.x1[1] = p.x2[1] = 0.3;
  EXPECT_NEAR(p.run(), 0.0, 1e-6);
  p.x2[0] = p.x2[1] = 0.0;
  EXPECT_EQ(p.run(), 0.0);
  // Water-rich against butanol-rich: a positive tension of a few mN/m.
  p.x1[0] = 0.98;
  p.x1[1] = 0.02;
  p.x2[0] = 0.5;
  p.x2[1] = 0.5;
  const double ift = p.run();
  EXPECT_GT(ift, 0.0);
  EXPECT_LT(ift, 0.1);
  // Phases without a common solvent: no root up to 100 * 1.2^9.
  p.x1[0] = 1.0;
  p.x1[1] = 0.0;
  p.x2[0] = 0.0;
  p.x2[1] = 1.0;
  // The upper bound grows by a factor of 1.2 per try; when the tries run out, the last bound is
  // returned: 100 * 1.2^10 / 1000 = 0.619 N/m.
  EXPECT_NEAR(p.run(), 100.0 * std::pow(1.2, 10) / 1000.0, 1e-9);
}

// The root at 60 lies where the function is not a number, so the search cannot reach it; it must
// still stop and return a finite value.
TEST(Zbrent2, NotANumberEndsTheSearch) {
  int calls = 0;
  const double r = ZBRENT2([&](double s) { ++calls; return s > 50.0 ? std::nan("") : s - 60.0; }, 0.0, 100.0, 1e-5);
  EXPECT_TRUE(std::isfinite(r));
  EXPECT_LT(calls, 10000);
  EXPECT_NEAR(ZBRENT2([](double s) { return s - 3.0; }, 0.0, 100.0, 1e-5), 3.0, 1e-4);
}

}  // namespace transport_surface_test
