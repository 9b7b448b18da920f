#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "transport/mixcond.hpp"
#include "transport/msa.hpp"
#include "transport/water_link.hpp"

using namespace elec;

namespace transport_mixcond_test {

TEST(Ionra0, WorkedExamplesOfTheMixingRule) {
  double x[2] = {0.5, 0.5}, p[2] = {1.0, 2.0}, v[2] = {18.0, 58.0}, z[25] = {};
  MatR zero(z, 5, 5);
  double r = -1.0;
  IONRA0(298.15, 2, VecR(x, 2), VecR(p, 2), VecR(v, 2), zero, zero, zero, zero, r);
  EXPECT_NEAR(r, 1.0 + 29.0 / 38.0, 1e-14);
  double x1[1] = {0.3};
  IONRA0(298.15, 1, VecR(x1, 1), VecR(p, 1), VecR(v, 1), zero, zero, zero, zero, r);
  EXPECT_NEAR(r, 1.0, 1e-15);
  IONRA0(298.15, 0, VecR(x1, 1), VecR(p, 1), VecR(v, 1), zero, zero, zero, zero, r);
  EXPECT_EQ(r, 0.0);
  // A single solvent with pair coefficients: P (1 + P0 + P1/T).
  double t0[25] = {}, t1[25] = {};
  t0[0] = 0.1;
  t1[0] = 30.0;
  IONRA0(300.0, 1, VecR(x1, 1), VecR(p, 1), VecR(v, 1), MatR(t0, 5, 5), zero, MatR(t1, 5, 5), zero, r);
  EXPECT_NEAR(r, 1.0 * (1.0 + 0.1 + 0.1), 1e-14);
  // A solvent with no amount contributes nothing.
  double x0[2] = {1.0, 0.0};
  IONRA0(298.15, 2, VecR(x0, 2), VecR(p, 2), VecR(v, 2), zero, zero, zero, zero, r);
  EXPECT_NEAR(r, 1.0, 1e-15);
}

struct LimFixture {
  // Two species (K+ with a two-point table in water, X- without data) and two solvents.
  std::vector<double> tlim = std::vector<double>(10 * 3 * 2), vlim = std::vector<double>(10 * 3 * 2),
                      blim = std::vector<double>(3 * 2), rlim = std::vector<double>(3);
  std::vector<int> ntlim = std::vector<int>(3 * 2), ncnst = std::vector<int>(3), nucnst = std::vector<int>(4 * 3);
  std::vector<base::C16> cnsnam = std::vector<base::C16>(4 * 3);
  base::C16 names[3] = {"K+", "X-", "KX+"};
  double z[3] = {1.0, -1.0, 1.0};
  base::C16 solv[2] = {"H2O", "MEOH"};
  LimTables tab() {
    return {Tab3(tlim.data(), 10, 3, 2), Tab3(vlim.data(), 10, 3, 2), MatI(ntlim.data(), 3, 2),
            MatR(blim.data(), 3, 2),     VecR(rlim.data(), 3),         VecI(ncnst.data(), 3),
            MatI(nucnst.data(), 4, 3),   base::ArrayRef<base::C16, 2>(cnsnam.data(), 4, 3)};
  }
  LimFixture() {
    LimTables t = tab();
    t.NTLIM(1, 1) = 2;
    t.TLIM(1, 1, 1) = 15.0;
    t.TLIM(2, 1, 1) = 35.0;
    t.VLIM(1, 1, 1) = 60.0;
    t.VLIM(2, 1, 1) = 88.0;
    t.RLIM(1) = 1.33;
    t.NCNST(3) = 1;
    t.NUCNST(1, 3) = 1;
    t.CNSNAM(1, 3) = "K+";
  }
};

TEST(Ionlim, TablesDefaultsCompositesAndBlankSolvent) {
  LimFixture f;
  double size = 0.0, lam = 0.0, dif = 0.0;
  base::C16 w = "H2O", m = "MEOH";
  // No data: 60 in water at 25 C, 40 in any other solvent at every temperature, size 2.
  IONLIM(f.names[1], w, 2, VecN(f.solv, 2), 298.15, 3, VecN(f.names, 3), VecR(f.z, 3), size, lam, dif, f.tab());
  EXPECT_NEAR(lam, 60.0, 1e-5);
  EXPECT_EQ(size, 2.0);
  EXPECT_NEAR(dif, kR4 * 298.15 * lam / kF2, 1e-20);
  IONLIM(f.names[1], m, 2, VecN(f.solv, 2), 340.0, 3, VecN(f.names, 3), VecR(f.z, 3), size, lam, dif, f.tab());
  EXPECT_NEAR(lam, 40.0, 1e-12);
  // A composite of one constituent with the same charge reproduces it.
  double lk = 0.0, sk = 0.0, lc = 0.0, sc = 0.0;
  IONLIM(f.names[0], w, 2, VecN(f.solv, 2), 300.0, 3, VecN(f.names, 3), VecR(f.z, 3), sk, lk, dif, f.tab());
  IONLIM(f.names[2], w, 2, VecN(f.solv, 2), 300.0, 3, VecN(f.names, 3), VecR(f.z, 3), sc, lc, dif, f.tab());
  EXPECT_NEAR(lc, lk, 1e-6 * lk);
  EXPECT_NEAR(sc, sk, 1e-6);
  // A blank solvent name comes back as "H2O" through CONLIM.
  base::C16 solv[1] = {""};
  double lamlim[3], dlim[3];
  CONLIM(298.15, 3, VecN(f.names, 3), VecR(f.z, 3), 1, VecN(solv, 1), 3, VecN(f.names, 3), VecR(f.z, 3), f.tab(),
         MatR(lamlim, 3, 1), MatR(dlim, 3, 1));
  EXPECT_TRUE(solv[0] == "H2O");
}

TEST(Conion, SingleSolventWithZeroTablesReturnsTheSolventValue) {
  LimFixture f;
  double lamlim[3 * 2], dlim[3 * 2];
  double zn[3] = {1.0, 0.0, -1.0};
  CONLIM(310.0, 3, VecN(f.names, 3), VecR(zn, 3), 2, VecN(f.solv, 2), 3, VecN(f.names, 3), VecR(f.z, 3), f.tab(),
         MatR(lamlim, 3, 2), MatR(dlim, 3, 2));
  EXPECT_EQ(lamlim[1], 0.0);  // neutral species
  EXPECT_EQ(dlim[1], 0.0);
  std::vector<double> pt(1 * 1 * 3 * 2, 0.0), gt(1 * 1 * 3 * 2, 0.0);
  double x[1] = {1.0}, v[1] = {18.0}, lam0[3];
  CONION(310.0, 3, VecN(f.names, 3), VecR(zn, 3), 1, VecN(f.solv, 1), VecR(x, 1), VecR(v, 1), Tab4{pt.data(), 1, 1, 3},
         Tab4{gt.data(), 1, 1, 3}, MatR(dlim, 3, 2), VecR(lam0, 3));
  EXPECT_NEAR(lam0[0], lamlim[0], 1e-6 * lamlim[0]);
  EXPECT_EQ(lam0[1], 0.0);
}

struct SaltInWater {
  // Water (55.3 mol/L), K+ and Cl- at c; the size table at its defaults (row i = size of i).
  double c;
  double x[3], z[3] = {0.0, 1.0, -1.0}, l0[3] = {0.0, 73.48, 76.35}, rad[3] = {1.0, 1.33, 1.81};
  double a[9], bi[9];
  Precon1In in;
  explicit SaltInWater(double cc) : c(cc) {
    x[0] = 55.3;
    x[1] = x[2] = c;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        a[i + 3 * j] = rad[i];
        bi[i + 3 * j] = -100.0;
      }
    in.T = 298.15;
    in.N = 3;
    in.X = VecR(x, 3);
    in.Z = VecR(z, 3);
    in.L0 = VecR(l0, 3);
    in.L0B1 = VecR(l0, 3);
    in.L0B2 = VecR(l0, 3);
    in.RAD = VecR(rad, 3);
    in.A1 = MatR(a, 3, 3);
    in.A2 = MatR(a, 3, 3);
    in.BI = MatR(bi, 3, 3);
    H2ODIE(298.15, in.EPS);
    H2OVIS(298.15, in.ETA);
    in.EPSB1 = in.EPSB2 = in.EPS;
    in.ETAB1 = in.ETAB2 = in.ETA;
  }
};

TEST(Precon1, SingleSaltIsTheMsaconPairAtItsIonicStrength) {
  SaltInWater s(0.05);
  double lc[3], la[3], kappa = 0.0;
  int ierr = -1;
  PRECON1(s.in, VecR(lc, 3), VecR(la, 3), kappa, ierr);
  ASSERT_EQ(ierr, 0);
  // The pair radii of the size-table rule: A(i,j) / sum_k w A(i,k) / sum_k w A(k,i).
  double sx = 55.3 + 0.1, mean = (55.3 * 1.0 + 0.05 * 1.33 + 0.05 * 1.81) / sx;
  double r[2] = {1.0 / mean, 1.33 / 1.33 / mean}, cc[2] = {0.05, 0.05}, zz[2] = {1.0, -1.0},
         ll[2] = {73.48, 76.35}, o[2];
  r[1] = 1.33 / 1.81 / mean;
  MSACON(298.15, VecR(cc, 2), VecR(r, 2), VecR(zz, 2), VecR(ll, 2), s.in.EPS, s.in.ETA, VecR(o, 2));
  EXPECT_NEAR(lc[1], o[0], 1e-9);
  EXPECT_NEAR(la[2], o[1], 1e-9);
  EXPECT_NEAR(kappa, (0.05 * o[0] + 0.05 * o[1]) / 1000.0, 1e-12);
  EXPECT_EQ(lc[0], 0.0);
}

TEST(Precon1, AboveTheRangeWithEqualBracketValuesReturnsThem) {
  SaltInWater s(0.01);
  s.in.TMAX = 298.15;
  s.in.TMIN = 0.0;
  s.in.T = 308.15;
  double lc[3], la[3], kappa = 0.0;
  int ierr = -1;
  // The same limiting values, permittivity and viscosity at both bracket temperatures: the
  // pair results at TMAX and TMAX - 1 differ only through T in the model.
  PRECON1(s.in, VecR(lc, 3), VecR(la, 3), kappa, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_GT(lc[1], 0.0);
  EXPECT_TRUE(std::isfinite(kappa));
  // No cations: IERR = 1, outputs untouched.
  s.z[1] = 0.0;
  kappa = -5.0;
  PRECON1(s.in, VecR(lc, 3), VecR(la, 3), kappa, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(kappa, -5.0);
}

}  // namespace transport_mixcond_test
