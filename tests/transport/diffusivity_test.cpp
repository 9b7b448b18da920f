#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "aqueous_state.hpp"
#include "data/records.hpp"
#include "transport/diffusivity.hpp"
#include "transport/engine_data.hpp"
#include "transport/limiting.hpp"

using namespace elec;

namespace transport_diffusivity_test {

// A limiting-data list of up to 6 species in one or two solvents.
struct Lim {
  int nlim;
  std::vector<base::C16> names;
  std::vector<double> z, tl, vl, bl, rl;
  std::vector<int> nt, nc, nu;
  std::vector<base::C16> cn;
  Lim(std::vector<base::C16> n, std::vector<double> zz, int ns = 1)
      : nlim(static_cast<int>(n.size())), names(n), z(zz), tl(10 * 6 * ns), vl(10 * 6 * ns), bl(6 * ns), rl(6),
        nt(6 * ns), nc(6), nu(24), cn(24) {}
  LimTables tab(int ns = 1) {
    return {Tab3(tl.data(), 10, 6, ns), Tab3(vl.data(), 10, 6, ns), MatI(nt.data(), 6, ns), MatR(bl.data(), 6, ns),
            VecR(rl.data(), 6),       VecI(nc.data(), 6),         MatI(nu.data(), 4, 6),
            base::ArrayRef<base::C16, 2>(cn.data(), 4, 6)};
  }
  void point(int m, int s, double tc, double v, double r) {
    LimTables t = tab(s);
    const int k = ++nt[(m - 1) + 6 * (s - 1)];
    t.TLIM(k, m, s) = tc;
    t.VLIM(k, m, s) = v;
    rl[m - 1] = r;
  }
};

TEST(Diflim, NernstEinsteinDiffusivitiesFromLimitingConductances) {
  // Limiting conductances at 25 C give the published tracer diffusivities (1e-9 m2/s):
  // Na+ 1.334, K+ 1.957, Cl- 2.032 (Robinson and Stokes; Mills and Lobo).
  Lim L({"NA+", "K+", "CL-"}, {1.0, 1.0, -1.0});
  L.point(1, 1, 25.0, 50.10, 0.95);
  L.point(2, 1, 25.0, 73.48, 1.33);
  L.point(3, 1, 25.0, 76.35, 1.81);
  base::C16 solv[1] = {"H2O"};
  double dlim[3], rent[3];
  DIFLIM(3, VecN(L.names.data(), 3), 1, VecN(solv, 1), 3, VecN(L.names.data(), 3), VecR(L.z.data(), 3), L.tab(),
         298.15, MatR(dlim, 3, 1), VecR(rent, 3));
  EXPECT_NEAR(dlim[0], 1.334e-9, 0.003e-9);
  EXPECT_NEAR(dlim[1], 1.957e-9, 0.003e-9);
  EXPECT_NEAR(dlim[2], 2.032e-9, 0.003e-9);
  EXPECT_EQ(rent[1], 1.33);
}

TEST(Diflim, TheDefaultSizeWithWaterAmongTheSolventsDoesNotHangOnTheirOrder) {
  // An ion without limiting data in water and methanol, listed either way round.
  Lim L({"X+"}, {1.0}, 2);
  L.rl[0] = 1.1;
  for (const bool water_first : {true, false}) {
    base::C16 solv[2] = {water_first ? "H2O" : "CH3OHAQ", water_first ? "CH3OHAQ" : "H2O"};
    double dlim[2] = {}, rent[1] = {};
    DIFLIM(1, VecN(L.names.data(), 1), 2, VecN(solv, 2), 1, VecN(L.names.data(), 1), VecR(L.z.data(), 1),
           L.tab(2), 298.15, MatR(dlim, 1, 2), VecR(rent, 1));
    EXPECT_EQ(rent[0], 2.0) << water_first;
  }
}

// The size of an ion listed at 3.0 in a water-methanol run: with a table in water it keeps
// 3.0 (whatever the methanol column holds); with a table in methanol alone, 2.0, the size of a
// species without data in water. Both hold in either order of the solvents.
TEST(Diflim, TheSizeFollowsTheWaterTableInEitherSolventOrder) {
  for (const bool water_table : {true, false})
    for (const bool water_first : {true, false}) {
      Lim L({"X+"}, {1.0}, 2);
      const int water = water_first ? 1 : 2, methanol = 3 - water;
      L.point(1, water_table ? water : methanol, 25.0, 50.0, 3.0);
      base::C16 solv[2] = {water_first ? "H2O" : "CH3OHAQ", water_first ? "CH3OHAQ" : "H2O"};
      double dlim[2] = {}, rent[1] = {};
      DIFLIM(1, VecN(L.names.data(), 1), 2, VecN(solv, 2), 1, VecN(L.names.data(), 1), VecR(L.z.data(), 1),
             L.tab(2), 298.15, MatR(dlim, 1, 2), VecR(rent, 1));
      EXPECT_EQ(rent[0], water_table ? 3.0 : 2.0) << "water table " << water_table << ", water first " << water_first;
    }
}

TEST(Diflim, DefaultsAbsentNamesAndWilkeChangEstimate) {
  Lim L({"X+", "CO2AQ", "CO2VAP", "YAQ"}, {1.0, 0.0, 0.0, 0.0});
  trtest::engine_arrays();
  auto& vc = eng::VAPCRI();
  vc(1, 1) = 304.13;  // CO2: the first name ending in VAP
  vc(2, 1) = 72.8;
  vc(3, 1) = 0.225;
  base::C16 solv[1] = {"H2O"};
  base::C16 ents[3] = {"X+", "CO2AQ", "NOTHERE"};
  double dlim[3] = {0.0, 0.0, -7.0}, rent[3] = {0.0, 0.0, -7.0};
  DIFLIM(3, VecN(ents, 3), 1, VecN(solv, 1), 4, VecN(L.names.data(), 4), VecR(L.z.data(), 4), L.tab(), 298.15,
         MatR(dlim, 3, 1), VecR(rent, 3));
  EXPECT_NEAR(dlim[0], 60.0 * kR4 * 298.15 / kF2, 1e-15);
  EXPECT_EQ(rent[0], 2.0);
  // CO2 in water at 25 C, measured 1.92e-9 m2/s (Tamimi, Rinker and Sandall 1994).
  EXPECT_NEAR(dlim[1], 1.92e-9, 0.15 * 1.92e-9);
  EXPECT_EQ(dlim[2], -7.0);
  EXPECT_EQ(rent[2], -7.0);
  // No usable partner: 1.5e-9 at 25 C.
  base::C16 y[1] = {"YAQ"};
  double d1[1], r1[1];
  DIFLIM(1, VecN(y, 1), 1, VecN(solv, 1), 4, VecN(L.names.data(), 4), VecR(L.z.data(), 4), L.tab(), 298.15,
         MatR(d1, 1, 1), VecR(r1, 1));
  EXPECT_NEAR(d1[0], 1.5e-9, 1e-9 * 1e-6);
}

TEST(Difprm, FormsAndFloor) {
  double dp[4 * 2 * 2] = {}, rdef[2] = {1.7, 2.5};
  Tab3 D(dp, 4, 2, 2);
  EXPECT_EQ(DIFPRM(1, 2, D, VecR(rdef, 2), 0.3, 298.15), 1.7);
  D(1, 1, 2) = 2.0;
  D(2, 1, 2) = 3.0;
  D(3, 1, 2) = 0.5;
  EXPECT_NEAR(DIFPRM(1, 2, D, VecR(rdef, 2), 0.4, 298.15), 3.0 * std::exp(0.2), 1e-14);
  D(1, 1, 2) = -2.0;
  EXPECT_NEAR(DIFPRM(1, 2, D, VecR(rdef, 2), 0.4, 308.15), 3.0 + 0.5 * 10.0, 1e-12);
  D(1, 1, 2) = 1.0;
  D(2, 1, 2) = -4.0;
  EXPECT_EQ(DIFPRM(1, 2, D, VecR(rdef, 2), 0.4, 298.15), 0.001);
}

TEST(Hardsphere, ContactValueSaturatesAndEmptyMixtureIsNeutral) {
  double g = 0.0;
  HSCOLL(3e-10, 3e-10, 1e9, 0.5, g);
  EXPECT_NEAR(g, 1.0 / 0.5 + 3.0 * 1.5e-10 * 1e9 / 0.25 + 2.0 * 0.15 * 0.15 / 0.125, 1e-12);
  // Above 0.81: log-log extrapolation from 0.80 and 0.81, saturating far out.
  double g80 = 0.0, g81 = 0.0;
  HSCOLL(3e-10, 3e-10, 1e9, 0.80, g80);
  HSCOLL(3e-10, 3e-10, 1e9, 0.81, g81);
  HSCOLL(3e-10, 3e-10, 1e9, 0.82, g);
  EXPECT_NEAR(std::log(std::log(g)), 2.0 * std::log(std::log(g81)) - std::log(std::log(g80)), 1e-12);
  HSCOLL(3e-10, 3e-10, 1e9, 3.0, g);
  EXPECT_EQ(g, 4.308817065586588e286);
  double c[4] = {0, 0, 0, 0}, r[4] = {1, 1.4, 1, 1}, am[4] = {0.02, 0.018, 0.03, 0.03}, f = 0.0;
  DIFHS(298.15, 0.0553, VecR(c, 4), VecR(r, 4), VecR(am, 4), f);
  EXPECT_EQ(f, 1.0);
}

struct KClPoint {
  base::C16 names[3] = {"H2O", "K+", "CL-"};
  base::C16 solv[1] = {"H2O"};
  double z[3] = {0.0, 1.0, -1.0}, amw[3] = {0.018015, 0.0391, 0.03545}, amt[3], rdef[3] = {1.4, 1.33, 1.81};
  double eps[50 * 2] = {}, vpar[50 * 4] = {};
  std::vector<double> dpar = std::vector<double>(4 * 3 * 3, 0.0), irt = std::vector<double>(1 * 1 * 3 * 2, 0.0);
  double dlsp[3] = {2.3e-9, 1.957e-9, 2.032e-9};
  double dself[3];
  explicit KClPoint(double m) {
    amt[0] = 55.508;
    amt[1] = amt[2] = m;
  }
  void run(double T = 298.15) {
    DIFMOD(1, VecN(solv, 1), 3, VecN(names, 3), VecR(z, 3), VecR(amw, 3), VecR(amt, 3), VecR(rdef, 3),
           MatR(eps, 50, 2), MatR(vpar, 50, 4), Tab3(dpar.data(), 4, 3, 3), MatR(dlsp, 3, 1), T,
           Tab4{irt.data(), 1, 1, 3}, Tab4{irt.data(), 1, 1, 3}, VecR(dself, 3));
  }
};

TEST(Difmod, PureSolventAndDiluteSaltTendToTheLimits) {
  KClPoint p(0.0);
  p.run();
  EXPECT_DOUBLE_EQ(p.dself[0], 2.3e-9);
  EXPECT_DOUBLE_EQ(p.dself[1], 1.957e-9);
  KClPoint q(1e-4);
  q.run();
  // (The molality-based crowding term keeps about 1 per cent even here.)
  EXPECT_NEAR(q.dself[1], 1.957e-9, 0.02 * 1.957e-9);
  KClPoint r(0.5);
  r.run();
  // Relaxation and crowding slow the ions down with concentration.
  EXPECT_LT(r.dself[1], q.dself[1]);
  EXPECT_LT(r.dself[2], q.dself[2]);
  EXPECT_GT(r.dself[1], 0.5 * 1.957e-9);
}

// An ion without limiting data (0) takes the relaxation step's stand-in 1.5e-16 for every part
// of its weighted harmonic mean, the neutral solute's part included: none of its parts is faster,
// so neither is the mean. (Dropping the neutral part, whose weight dominates here, would leave a
// mean far above every part.)
TEST(Difmod, AnIonWithoutLimitingDataKeepsTheNeutralSolutesShare) {
  base::C16 names[4] = {"H2O", "K+", "CL-", "NH3AQ"}, solv[1] = {"H2O"};
  double z[4] = {0.0, 1.0, -1.0, 0.0}, amw[4] = {0.018015, 0.0391, 0.03545, 0.017},
         amt[4] = {55.508, 1e-3, 1e-3, 1.0}, rdef[4] = {1.4, 1.33, 1.81, 1.6};
  double eps[50 * 2] = {}, vpar[50 * 4] = {};
  std::vector<double> dpar(4 * 4 * 4, 0.0), irt(1 * 1 * 4 * 2, 0.0);
  double dlsp[4] = {2.3e-9, 0.0, 2.032e-9, 2.0e-9}, dself[4] = {};
  DIFMOD(1, VecN(solv, 1), 4, VecN(names, 4), VecR(z, 4), VecR(amw, 4), VecR(amt, 4), VecR(rdef, 4),
         MatR(eps, 50, 2), MatR(vpar, 50, 4), Tab3(dpar.data(), 4, 4, 4), MatR(dlsp, 4, 1), 298.15,
         Tab4{irt.data(), 1, 1, 4}, Tab4{irt.data(), 1, 1, 4}, VecR(dself, 4));
  EXPECT_GT(dself[1], 0.0);
  EXPECT_LE(dself[1], 1.5e-16);
  EXPECT_GT(dself[2], 1e-10);  // the anion with data is untouched by its partner's stand-in
}

TEST(Diftrm, WeightedSumOfThePairSizeParametersInEitherOrder) {
  // Three species; the pairs (1, 2) and (3, 1) carry constant sizes (form 1), (2, 1) none.
  std::vector<double> dpar(4 * 3 * 3, 0.0);
  Tab3 P(dpar.data(), 4, 3, 3);
  P(1, 1, 2) = 1.0;
  P(2, 1, 2) = 2.5;
  P(1, 3, 1) = 1.0;
  P(2, 3, 1) = 4.0;
  P(1, 1, 3) = 1.0;
  P(2, 1, 3) = 3.0;
  double rdef[3] = {1.0, 1.5, 2.0}, w[2] = {0.25, 0.75};
  int list[2] = {2, 3};
  EXPECT_DOUBLE_EQ(DIFTRM(1, VecI(list, 2), 1, VecR(w, 2), 2, P, VecR(rdef, 3), 0.0, 298.15),
                   0.25 * DIFPRM(1, 2, P, VecR(rdef, 3), 0.0, 298.15) + 0.75 * 3.0);
  EXPECT_DOUBLE_EQ(DIFTRM(1, VecI(list, 2), 2, VecR(w, 2), 2, P, VecR(rdef, 3), 0.0, 298.15),
                   0.25 * DIFPRM(2, 1, P, VecR(rdef, 3), 0.0, 298.15) + 0.75 * 4.0);
  EXPECT_EQ(DIFTRM(1, VecI(list, 2), 1, VecR(w, 2), 0, P, VecR(rdef, 3), 0.0, 298.15), 0.0);
}

TEST(H2ovmr, SolventCorrelationAndWaterFallback) {
  // Water's molar density by its published correlation 5.459 / 0.30542^(1 + (1 - T/647.13)^0.081)
  // kmol/m3 (Perry's Chemical Engineers' Handbook) against 997.05 kg/m3 / 18.0153 g/mol at 25 C.
  double v = 0.0;
  H2OVMR(298.15, 1.0, 5.459, 0.30542, 647.13, 0.081, v);
  EXPECT_NEAR(v / 1000.0, 997.05 / 18.0153, 0.01 * 997.05 / 18.0153);
  H2OVMR(298.15, 0.5, 5.459, 0.30542, 647.13, 0.081, v);
  EXPECT_NEAR(v / 500.0, 997.05 / 18.0153, 0.01 * 997.05 / 18.0153);
  // Without a correlation: water's density, kg/m3.
  H2OVMR(298.15, 1.0, 0.0, 0.30542, 647.13, 0.081, v);
  EXPECT_NEAR(v, 997.05, 0.5);
}

TEST(Diffus, PureWaterAndTemperatureCap) {
  trtest::set_state({});
  data::DIFFUSD.DIFRDY = 0;
  // Water with a one-point table of its self-diffusivity at 25 C.
  eng::AqTables T = eng::aq();
  T.NALENT = 1;
  T.IALSPC(1) = 1;
  T.NALMPT(1) = 1;
  T.NALCNS(1) = 0;
  T.ALMPAR(1) = 0.0;
  T.ALMSIZ(1) = 1.4;
  T.ALMTEM(1) = 25.0;
  T.ALMVAL(1) = 2.3e-9;
  auto& res = data::CTRLOC.DIFRES;
  DIFFUS(298.15);
  EXPECT_NEAR(res(1), 2.3e-9, 1e-15);
  DIFFUS(700.0);
  const double d700 = res(1);
  DIFFUS(640.0);
  EXPECT_EQ(res(1), d700);
}

TEST(Difrel, ZeroTracerValueIsReplacedAndDiluteLimitIsUnchanged) {
  double c[2] = {0.1, 0.1}, r[2] = {1.3, 1.8}, z[2] = {1.0, -1.0}, d0p[2] = {1.9e-9, 2.0e-9};
  double d0i = 0.0, d = 0.0;
  DIFREL(298.15, 78.4, VecR(c, 2), VecR(r, 2), VecR(z, 2), VecR(d0p, 2), 1.0, d0i, d);
  EXPECT_EQ(d0i, 1.5e-16);
  // Relaxation slows a charged tracer; at vanishing concentration it has no effect.
  d0i = 1.9e-9;
  DIFREL(298.15, 78.4, VecR(c, 2), VecR(r, 2), VecR(z, 2), VecR(d0p, 2), 1.0, d0i, d);
  EXPECT_LT(d, d0i);
  double c0[2] = {0.0, 0.0};
  DIFREL(298.15, 78.4, VecR(c0, 2), VecR(r, 2), VecR(z, 2), VecR(d0p, 2), 1.0, d0i, d);
  EXPECT_DOUBLE_EQ(d, d0i);
}

}  // namespace transport_diffusivity_test
