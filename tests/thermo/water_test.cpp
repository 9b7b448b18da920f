#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "thermo/temperature_reuse.hpp"
#include "thermo/water.hpp"
#include "thermo_fixture.hpp"

namespace {

using elec::H2ODEN;
using elec::H2ODIE;
using elec::QOEPS;
using elec::QOHGK;
using elec::QOPS;

struct HgkOut {
  double p = 0, rho = 0, cp = 0, dpdd = 0, dpdt = 0, dvdt = 0, d2tt = 0, d2td = 0, d2dd = 0,
         g = 0, h = 0, s = 0;
};
HgkOut hgk(double T, double Pbar, int mode = 2, int flag = 1, double rho = 0.0) {
  HgkOut o;
  o.p = Pbar;
  o.rho = rho;
  QOHGK(T, o.p, mode, o.rho, o.cp, o.dpdd, o.dpdt, o.dvdt, flag, o.d2tt, o.d2td, o.d2dd, o.g,
        o.h, o.s);
  return o;
}

class Water : public thermo_test::CacheFixture {};

// Saturated-liquid density and dielectric constant (kg/m3; dimensionless).
TEST_F(Water, SaturatedLiquidCorrelations) {
  struct Case {
    double T, rho, eps;
  };
  const Case cases[] = {{298.15, 996.6867, 78.41406}, {373.15, 958.6083, 55.44823}};
  for (const auto& c : cases) {
    double rho = 0, eps = 0;
    H2ODEN(c.T, rho);
    H2ODIE(c.T, eps);
    EXPECT_NEAR(rho, c.rho, 1e-4) << c.T;
    EXPECT_NEAR(eps, c.eps, 1e-5) << c.T;
  }
  double rho = 0, eps = 0;
  H2ODEN(573.15, rho);
  EXPECT_NEAR(rho, 712.5747, 1e-4);
  H2ODEN(600.0, rho);  // extrapolated in 1/T above the cap
  EXPECT_NEAR(rho, 662.1866, 1e-4);
  H2ODIE(600.0, eps);
  EXPECT_NEAR(eps, 17.13781, 1e-5);
}

TEST_F(Water, TemperatureCapFollowsModelLimitOfWater) {
  data::CSOL18.TMAXSP.allocate(3);
  double ref = 0, rho = 0;
  H2ODEN(600.0, ref);
  data::CSOL18.TMAXSP(1) = 373.15;  // not above 373.15: the default cap stays
  H2ODEN(600.0, rho);
  EXPECT_EQ(rho, ref);
  data::CSOL18.TMAXSP(1) = 623.15;  // moves the cap: 600 K is now inside the correlation
  H2ODEN(600.0, rho);
  const double x = 600.0 / 647.13, tau = 1 - x;
  const double direct = 327.7610905 + 598.6092593 * std::cbrt(tau) +
                        450.3074721 * std::pow(tau, 2.0 / 3) - 212.3226214 * std::pow(tau, 4.0 / 3) -
                        1187.9323353 * std::pow(tau, 6.3552388);
  EXPECT_NEAR(rho, direct, 1e-10);
  EXPECT_NE(rho, ref);
  data::CSOL18.TMAXSP.deallocate();
}

// Saturation pressure: 3.1699 kPa at 25 C and 101.42 kPa at 100 C (steam tables).
TEST_F(Water, SaturationPressure) {
  EXPECT_NEAR(QOPS(298.15), 0.0031687, 2e-7);
  EXPECT_NEAR(QOPS(298.15), 0.0031699, 0.0031699 * 2e-3);
  EXPECT_NEAR(QOPS(373.15), 0.10132530, 1e-7);
  EXPECT_DOUBLE_EQ(QOPS(647.25), 22.093);
  EXPECT_NEAR(QOPS(700.0), 41.7539, 1e-3);
  EXPECT_NEAR(QOPS(314.0), 0.0077223, 1e-7);
  EXPECT_NEAR(QOPS(314.01), 0.0077264, 1e-7);
}

// The saturation pressures kept by temperature: temperatures asked for in turn, more of them
// than are kept and in a changing order, each give the pressure of their own temperature,
// bit for bit the one computed without the reuse.
TEST_F(Water, KeptSaturationPressuresEachBelongToTheirTemperature) {
  const bool was = elec::temperature_reuse::enabled();
  std::vector<double> temps;
  for (int i = 0; i < 11; ++i) temps.push_back(273.16 + 31.7 * i);
  elec::temperature_reuse::set_enabled(false);
  std::vector<double> fresh;
  for (double t : temps) fresh.push_back(QOPS(t));
  elec::temperature_reuse::set_enabled(true);
  const int order[] = {0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 10, 3, 3, 9, 1, 8, 2, 7, 4, 6, 5};
  for (int round = 0; round < 2; ++round)
    for (int k : order) {
      const auto i = static_cast<std::size_t>(k);
      EXPECT_EQ(QOPS(temps[i]), fresh[i]) << "T = " << temps[i];
    }
  elec::temperature_reuse::set_enabled(was);
}

// The equation of state's temperature parts kept by temperature: states given by temperature
// and density (solved afresh at every call: no kept state or cache entry serves them), at more
// temperatures than are kept and in a changing order, are bit for bit the states computed
// without the reuse.
TEST_F(Water, KeptTemperaturePartsGiveEachStateItsOwnTemperature) {
  const bool was = elec::temperature_reuse::enabled();
  const double temps[] = {310.3, 355.7, 402.9, 451.1, 497.6, 543.2};
  const double densities[] = {1.0, 1.03, 1.06};
  const int order[][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 2}, {3, 0}, {4, 1}, {5, 2}, {0, 2},
                          {5, 0}, {1, 1}, {4, 2}, {2, 0}, {3, 1}, {0, 0}, {3, 2}, {1, 2}};
  const auto run = [&](bool reuse) {
    elec::temperature_reuse::set_enabled(reuse);
    std::vector<std::vector<double>> out;
    for (const auto& o : order) {
      const HgkOut h = hgk(temps[o[0]], 0.0, 1, 1, densities[o[1]]);
      out.push_back({h.p, h.rho, h.cp, h.dpdd, h.dpdt, h.dvdt, h.d2tt, h.d2td, h.d2dd, h.g, h.h, h.s});
    }
    return out;
  };
  const auto kept = run(true);
  const auto fresh = run(false);
  elec::temperature_reuse::set_enabled(was);
  ASSERT_EQ(kept.size(), fresh.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_GT(kept[i][0], 0.0) << "state " << i;
    for (std::size_t j = 0; j < kept[i].size(); ++j)
      EXPECT_EQ(kept[i][j], fresh[i][j]) << "state " << i << ", output " << j;
  }
}

// Liquid densities of the equation of state (g/cm3) against the steam tables.
TEST_F(Water, EquationOfStateLiquidDensity) {
  struct Case {
    double T, Pbar, rho, tol;
  };
  const Case cases[] = {{298.15, 1.01325, 0.99706, 5e-5},
                        {373.15, 1.01418, 0.95839, 5e-5},
                        {573.15, 85.879, 0.71242, 5e-5},
                        {473.15, 100.0, 0.8711, 3e-4}};
  for (const auto& c : cases) {
    const HgkOut o = hgk(c.T, c.Pbar);
    EXPECT_NEAR(o.rho, c.rho, c.tol) << c.T;
  }
}

TEST_F(Water, EquationOfStateVapourAndSupercritical) {
  // Saturated steam at 100 C: 0.5977 kg/m3; steam at 200 C, 1 bar: 0.4603 kg/m3 (IAPWS).
  EXPECT_NEAR(hgk(473.15, 1.0).rho * 1000.0, 0.4603, 2e-3);
  // Supercritical, 400 C and 300 bar: 357.6 kg/m3.
  EXPECT_NEAR(hgk(673.15, 300.0).rho, 0.3576, 3e-3);
}

// Derived properties at 25 C, 1 bar: Cp 4.1813 J/(g K), expansivity 2.57e-4 /K (this
// equation of state gives 2.594e-4), compressibility 4.52e-5 /bar.
TEST_F(Water, EquationOfStateDerivatives) {
  const HgkOut o = hgk(298.15, 1.0);
  EXPECT_NEAR(o.cp, 4.1813, 2e-3);
  const double kappa = 1.0 / (o.rho * o.dpdd);
  const double alpha = o.dpdt * kappa;
  EXPECT_NEAR(kappa, 4.525e-5, 0.03e-5);
  EXPECT_NEAR(alpha, 2.57e-4, 0.05e-4);
  EXPECT_NEAR(o.dvdt, alpha / o.rho, 1e-8);
  // Second derivatives against central differences of the first.
  const double dT = 0.01;
  const HgkOut lo = hgk(298.15 - dT, 1.0, 1, 0, o.rho);
  const HgkOut hi = hgk(298.15 + dT, 1.0, 1, 0, o.rho);
  EXPECT_NEAR(o.d2tt, (hi.dpdt - lo.dpdt) / (2 * dT), 1e-3 * std::fabs(o.d2tt) + 1e-3);
  EXPECT_NEAR(o.d2td, (hi.dpdd - lo.dpdd) / (2 * dT), 1e-4 * std::fabs(o.d2td));
}

// Mode 1 gives back the pressure of a mode-2 state and leaves the density alone.
TEST_F(Water, DensityGivenModeRoundTrip) {
  const HgkOut a = hgk(423.15, 50.0);
  const HgkOut b = hgk(423.15, 0.0, 1, 0, a.rho);
  EXPECT_NEAR(b.p, 50.0, 50.0 * 1e-6);  // density solved to 1e-6 in pressure
  EXPECT_EQ(b.rho, a.rho);
}

TEST_F(Water, CacheHitsAndFirstInFirstOut) {
  const HgkOut a = hgk(298.15, 1.0);
  // A cached state is returned whatever the mode, and Cp is not written.
  HgkOut b;
  b.p = 1.0 * (1 + 5e-9);
  b.cp = -7.0;
  QOHGK(298.15, b.p, 3, b.rho, b.cp, b.dpdd, b.dpdt, b.dvdt, 0, b.d2tt, b.d2td, b.d2dd, b.g, b.h,
        b.s);
  EXPECT_EQ(b.rho, a.rho);
  EXPECT_EQ(b.cp, -7.0);
  EXPECT_EQ(data::CMDHGK.THGKC(1), 298.15);
  for (int i = 1; i <= 20; ++i) hgk(300.0 + i, 10.0);
  // 21 states stored: the first was dropped, the newest is in slot 20.
  EXPECT_EQ(data::CMDHGK.THGKC(1), 301.0);
  EXPECT_EQ(data::CMDHGK.THGKC(20), 320.0);
}

// A state first stored by a call without second derivatives must still give a later call
// with the flag set the second derivatives of that state, not of another one.
TEST_F(Water, CachedStateServesSecondDerivatives) {
  const HgkOut ref = hgk(350.0, 20.0, 2, 1);
  for (int i = 1; i <= 20; ++i) data::CMDHGK.THGKC(i) = 0.0;  // solve reset
  hgk(310.0, 5.0, 2, 1);                                      // other state's derivatives
  hgk(350.0, 20.0, 2, 0);                                     // stored without the flag
  const HgkOut again = hgk(350.0, 20.0, 2, 1);                // cache hit
  EXPECT_DOUBLE_EQ(again.d2tt, ref.d2tt);
  EXPECT_DOUBLE_EQ(again.d2td, ref.d2td);
  EXPECT_DOUBLE_EQ(again.d2dd, ref.d2dd);
}

// The result cache is emptied at the start of every solve; a state solved before is then
// taken again only for the very same temperature and pressure, and it is the state a solve
// gives: every output equal, Cp too. A changed temperature or pressure is solved anew.
TEST_F(Water, StatesSolvedBeforeTheSolveResetAreExact) {
  const HgkOut a = hgk(350.0, 20.0), b = hgk(351.0, 20.0), c = hgk(350.0, 20.5);
  for (int i = 1; i <= 20; ++i) data::CMDHGK.THGKC(i) = 0.0;  // solve reset
  const HgkOut a2 = hgk(350.0, 20.0), b2 = hgk(351.0, 20.0), c2 = hgk(350.0, 20.5);
  for (const auto& [x, y] : {std::pair{a, a2}, std::pair{b, b2}, std::pair{c, c2}}) {
    EXPECT_EQ(y.rho, x.rho);
    EXPECT_EQ(y.cp, x.cp);
    EXPECT_EQ(y.dpdd, x.dpdd);
    EXPECT_EQ(y.dpdt, x.dpdt);
    EXPECT_EQ(y.dvdt, x.dvdt);
    EXPECT_EQ(y.d2tt, x.d2tt);
    EXPECT_EQ(y.d2td, x.d2td);
    EXPECT_EQ(y.d2dd, x.d2dd);
    EXPECT_EQ(y.g, x.g);
    EXPECT_EQ(y.h, x.h);
    EXPECT_EQ(y.s, x.s);
  }
  // The neighbouring states are their own: denser at the higher pressure, lighter when warmer.
  EXPECT_LT(b2.rho, a2.rho);
  EXPECT_GT(c2.rho, a2.rho);
  EXPECT_NE(b2.g, a2.g);
  EXPECT_NE(c2.g, a2.g);
  // Without the result cache arrays the results are the same.
  data::CMDHGK.THGKC.deallocate();
  const HgkOut a3 = hgk(350.0, 20.0);
  EXPECT_EQ(a3.rho, a.rho);
  EXPECT_EQ(a3.g, a.g);
}

// More states than the kept states hold, many of them sharing where they are kept: after the
// solve reset each state, whether still kept or driven out and solved again, is the one first
// solved for its own temperature and pressure (read back in the reverse order, so that the
// states kept last are taken first).
TEST_F(Water, ManyKeptStatesEachGiveTheirOwnState) {
  std::vector<std::pair<double, double>> states;
  for (int i = 0; i < 40; ++i)
    for (double p : {1.0, 1.01325, 50.0, 120.0, 300.0})
      states.emplace_back(280.0 + 2.5 * i, p);
  std::vector<HgkOut> first;
  for (const auto& [t, p] : states) first.push_back(hgk(t, p));
  for (int i = 1; i <= 20; ++i) data::CMDHGK.THGKC(i) = 0.0;  // solve reset
  for (std::size_t k = states.size(); k-- > 0;) {
    const HgkOut again = hgk(states[k].first, states[k].second);
    const HgkOut& x = first[k];
    EXPECT_EQ(again.rho, x.rho) << k;
    EXPECT_EQ(again.dpdt, x.dpdt) << k;
    EXPECT_EQ(again.d2tt, x.d2tt) << k;
    EXPECT_EQ(again.g, x.g) << k;
    EXPECT_EQ(again.h, x.h) << k;
    EXPECT_EQ(again.s, x.s) << k;
  }
}

TEST_F(Water, WorksWithoutCacheArrays) {
  data::CMDHGK.THGKC.deallocate();
  EXPECT_NEAR(hgk(298.15, 1.01325).rho, 0.99706, 5e-5);
}

// Gibbs energy and enthalpy of formation of liquid water at 25 C: -56688 and -68315 cal/mol;
// molar volume 18.069 cm3/mol.
TEST_F(Water, StandardPropertiesOfLiquidWater) {
  double G = 0, H = 0, V = 0;
  elec::QOHGKWX(298.15, 1.0, G, H, V);
  EXPECT_NEAR(G, -56688.0, 5.0);
  EXPECT_NEAR(H, -68315.0, 5.0);
  EXPECT_NEAR(V, 18.069, 0.002);
  // Below 273.15 K the constant-heat-capacity liquid.
  elec::QOHGKWX(263.15, 1.0, G, H, V);
  EXPECT_NEAR(G, -56140.93, 0.01);
  double G2 = 0, H2 = 0, V2 = 0, CP = 0;
  elec::QOH2OLT(273.15, 1.0, G2, H2, V2, CP);
  EXPECT_DOUBLE_EQ(G2, -56288.6430398137);
  EXPECT_DOUBLE_EQ(H2, -68766.1707989761);
  // Below the saturation pressure water is evaluated at 1.001 times it, on the liquid side.
  double Gl = 0, Hl = 0, Vl = 0;
  elec::QOHGKWX(373.15, 0.5, G, H, V);
  elec::QOHGKW(373.15, 1.001 * 1.013253, Gl, Hl, Vl);
  EXPECT_NEAR(V, Vl, 1e-6);
  EXPECT_LT(V, 19.0);
}

// Dielectric constant: 78.41 at 25 C (Bradley and Pitzer; the polynomial gives 78.465 at
// 0.99706 g/cm3).
TEST_F(Water, DielectricConstantAndDerivatives) {
  const double eps = QOEPS(298.15, 1.01325, 1);
  EXPECT_NEAR(eps, 78.465, 0.01);
  EXPECT_NEAR(eps, 78.41, 0.1);
  EXPECT_NEAR(QOEPS(298.15, 1.01325, 3), -0.3595, 0.01);  // Bradley-Pitzer d eps/dT
  EXPECT_NEAR(QOEPS(298.15, 1.01325, 2), 0.0036, 0.0002);
  // Along the saturation curve: 55.5 at 100 C and 19.7 at 300 C (IAPWS 1997).
  EXPECT_NEAR(QOEPS(373.15, 1.01418, 1), 55.6, 0.3);
  EXPECT_NEAR(QOEPS(573.15, 85.879, 1), 19.7, 0.5);
  // Derivatives against differences of code 1 (at 10 bar, well inside the liquid).
  const double P = 10.0, dP = 1.0, dT = 0.05;
  const double e0 = QOEPS(298.15, P, 1);
  const double dedp = (QOEPS(298.15, P + dP, 1) - QOEPS(298.15, P - dP, 1)) / (2 * dP);
  const double dedt = (QOEPS(298.15 + dT, P, 1) - QOEPS(298.15 - dT, P, 1)) / (2 * dT);
  const double d2 = (QOEPS(298.15 + dT, P, 1) - 2 * e0 + QOEPS(298.15 - dT, P, 1)) / (dT * dT);
  EXPECT_NEAR(QOEPS(298.15, P, 2), dedp, 1e-4 * std::fabs(dedp));
  EXPECT_NEAR(QOEPS(298.15, P, 3), dedt, 1e-4 * std::fabs(dedt));
  EXPECT_NEAR(QOEPS(298.15, P, 4), d2, 2e-3 * std::fabs(d2));
}

TEST_F(Water, DielectricCacheIsPerCodeFirstInFirstOut) {
  auto& c = data::CMEPCN;
  const double e1 = QOEPS(298.15, 1.0, 1);
  // A repeat of the very state answers from the cache; a state 5e-9 relative off is formed
  // afresh (a value of another state is never handed out).
  c.EPSC(1, 1) = 123.0;
  EXPECT_EQ(QOEPS(298.15, 1.0, 1), 123.0);
  const double near = QOEPS(298.15 * (1 + 5e-9), 1.0, 1);
  EXPECT_NE(near, 123.0);
  EXPECT_NEAR(near, e1, 1e-6 * e1);
  c.EPSC(1, 1) = e1;
  QOEPS(298.15, 1.0, 2);
  for (int i = 1; i <= 5; ++i) QOEPS(300.0 + i, 1.0, 1);
  EXPECT_EQ(c.TEPSC(1, 1), 301.0);  // sixth state of code 1 pushed out the oldest
  EXPECT_EQ(c.TEPSC(1, 5), 305.0);
  EXPECT_EQ(c.TEPSC(2, 1), 298.15);  // code 2 untouched
}

}  // namespace

namespace {

class WaterStart : public thermo_test::CacheFixture {};

// Near the saturation curve the start density decides the root: at the saturation pressure
// (below 250 C) the liquid, just below it the saturated vapour.
TEST_F(WaterStart, StartDensityAtSaturation) {
  const double T = 373.15;
  const double ps = 10.0 * elec::QOPS(T);
  const HgkOut liq = hgk(T, ps);
  EXPECT_NEAR(liq.rho, 0.9584, 5e-4);
  const HgkOut vap = hgk(T, ps * (1.0 - 5e-6));
  EXPECT_NEAR(vap.rho, 0.000598, 2e-5);  // saturated steam at 100 C: 0.598 kg/m3
}

// The density solver keeps its densities within (0, 1.9] whatever the start value.
TEST_F(WaterStart, DensitySolverBoundsTheStartDensity) {
  double rho = 0.0, dp = 0.0;
  elec::QODFIN(rho, 10.0, 5.0, 350.0, dp, 0);  // 10 MPa, start above 1.9
  EXPECT_NEAR(rho, 0.978, 2e-3);
  elec::QODFIN(rho, 0.01, 0.0, 350.0, dp, 0);  // 0.01 MPa, start at 0: the vapour root
  EXPECT_NEAR(rho, 0.01 / (0.461522 * 350.0), 2e-6);
  EXPECT_GT(dp, 0.0);
}

// Saturated densities at 200 C: 864.7 and 7.86 kg/m3, saturation pressure 1.5549 MPa.
TEST_F(WaterStart, SaturationByEqualGibbsEnergies) {
  double p = 0, rl = 0, rv = 0;
  elec::QOPCOR(473.15, p, rl, rv);
  EXPECT_NEAR(p, 1.5549, 0.003);
  EXPECT_NEAR(rl, 0.8647, 5e-4);
  EXPECT_NEAR(rv, 0.00786, 5e-5);
}

}  // namespace
