#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eos/eos.hpp"
#include "eos_fixture.hpp"

using namespace elec;
using eos_test::EosFixture;

namespace {

constexpr double kRcal = 1.9872;

struct Result {
  double z = 0, h = 0, s = 0;
  int ierr = 0;
  std::vector<double> phi;
};

Result srk(double T, double P, std::vector<double> x, int iphase) {
  Result r;
  r.phi.assign(x.size(), 0.0);
  SRKF(T, P, x.data(), iphase, 2, r.phi.data(), r.z, r.h, r.s, r.ierr);
  return r;
}

// Saturation pressure (atm) of the one species present in x, from equal liquid and vapour
// fugacities, by successive substitution from the guess p.
double saturation(double T, std::vector<double> x, int k, double p) {
  for (int it = 0; it < 200; ++it) {
    const Result l = srk(T, p, x, 1), v = srk(T, p, x, 2);
    EXPECT_EQ(l.ierr, 0);
    EXPECT_EQ(v.ierr, 0);
    const double next = p * l.phi[k] / v.phi[k];
    if (std::fabs(next - p) < 1e-12 * p) return next;
    p = next;
  }
  return p;
}

class Srk : public EosFixture {};

TEST_F(Srk, WaterSaturationPressureFromEqualFugacities) {
  species({eos_test::kWater});
  struct Case {
    double tc, kpa;
  } cases[] = {{25.0, 3.1699}, {100.0, 101.42}, {200.0, 1554.9}, {300.0, 8587.9}};
  for (const Case& c : cases) {
    const double guess = c.kpa / 101.325 * 0.9;
    const double p = saturation(c.tc + 273.15, {1.0}, 0, guess) * 101.325;
    EXPECT_NEAR(p / c.kpa, 1.0, 0.03) << c.tc << " C: " << p << " kPa";
  }
}

TEST_F(Srk, ButaneVapourPressureAt25C) {
  // Water is vapour-phase species 1 by the model's convention; it is absent here.
  species({eos_test::kWater, eos_test::kButane});
  const double p = saturation(298.15, {0.0, 1.0}, 1, 2.0) * 1.01325;
  EXPECT_NEAR(p / 2.43, 1.0, 0.015) << p << " bar";
}

// A four-species mixture with an interaction row that carries a water term.
class SrkMixture : public EosFixture {
 protected:
  void SetUp() override {
    EosFixture::SetUp();
    species({eos_test::kWater, eos_test::kCO2, eos_test::kH2S, eos_test::kHeptane});
    data::CSOL148.IHCMAP(4) = 2;  // hydrogen sulfide
    data::CSOL148.IHCMAP(5) = 1;  // heptane
  }
  void water_term(double g) {
    rows({{1, 2, 0.19, g, 0.0, 0.0}, {4, 2, 0.05, 0.0, 1e-4, -5.0}, {1, 3, 0.1, 0.5 * g, 0.0, 0.0}});
  }
};

// ln phi_k is the derivative of n ln phi_mix = n (HDEP - T SDEP)/(R T) by n_k, at the state of
// each phase; the mixture value itself is sum y_k ln phi_k; Z solves the cubic.
TEST_F(SrkMixture, FugacitiesAreTheDerivativesOfTheResidualGibbsEnergy) {
  water_term(2e-6);  // the water term is of the size of a_ij (atm m6/mol2)
  struct State {
    int iphase;
    double T, P;
    std::vector<double> n;
  } states[] = {{2, 400.0, 5.0, {0.1, 0.5, 0.2, 0.2}}, {1, 300.0, 10.0, {0.002, 0.05, 0.05, 0.898}}};
  for (const State& st : states) {
    const Result r = srk(st.T, st.P, st.n, st.iphase);
    ASSERT_EQ(r.ierr, 0) << st.iphase;
    double ntot = 0, mix = 0;
    for (double v : st.n) ntot += v;
    for (std::size_t k = 0; k < st.n.size(); ++k) mix += st.n[k] / ntot * std::log(r.phi[k]);
    const double g = (r.h - st.T * r.s) / (kRcal * st.T);
    EXPECT_NEAR(mix, g, 1e-9 * (1 + std::fabs(g))) << st.iphase;
    for (std::size_t k = 0; k < st.n.size(); ++k) {
      const double d = 1e-6;
      auto gn = [&](double dn) {
        std::vector<double> n = st.n;
        n[k] += dn;
        double t = 0;
        for (double v : n) t += v;
        const Result q = srk(st.T, st.P, n, st.iphase);
        return t * (q.h - st.T * q.s) / (kRcal * st.T);
      };
      const double fd = (gn(d) - gn(-d)) / (2 * d);
      EXPECT_NEAR(std::log(r.phi[k]), fd, 2e-5) << "phase " << st.iphase << " species " << k + 1;
    }
  }
}

// Without the water term the enthalpy departure is -R T^2 sum y_k d ln phi_k/dT, and Z is a root
// of the cubic in A and B at the requested pressure.
TEST_F(SrkMixture, EnthalpyDepartureIsTheTemperatureDerivativeWithoutTheWaterTerm) {
  water_term(0.0);
  struct State {
    int iphase;
    double T, P;
    std::vector<double> y;
  } states[] = {{2, 400.0, 5.0, {0.1, 0.5, 0.2, 0.2}}, {1, 300.0, 10.0, {0.002, 0.05, 0.05, 0.898}}};
  for (const State& st : states) {
    const Result r = srk(st.T, st.P, st.y, st.iphase);
    ASSERT_EQ(r.ierr, 0);
    // The mixture constants as SRKF left them (no water term).
    const auto& w = data::CSOL20;
    double a = 0, b = 0;
    for (int i = 1; i <= 4; ++i) {
      b += w.A8(i) * w.A1(i);
      for (int j = 1; j <= 4; ++j) a += w.A8(i) * w.A8(j) * w.A9(i, j);
    }
    const double h = 1e-3;
    const Result up = srk(st.T + h, st.P, st.y, st.iphase), dn = srk(st.T - h, st.P, st.y, st.iphase);
    double sum = 0;
    for (std::size_t k = 0; k < st.y.size(); ++k)
      sum += st.y[k] * (std::log(up.phi[k]) - std::log(dn.phi[k])) / (2 * h);
    const double hdep = -kRcal * st.T * st.T * sum;
    EXPECT_NEAR(r.h / hdep, 1.0, 2e-3) << "phase " << st.iphase << ": " << r.h << " vs " << hdep;

    const double rt = 8.205e-5 * st.T, A = a * st.P / (rt * rt), B = b * st.P / rt, z = r.z;
    // The root converges in pressure to 1e-8 P: Z within 1e-7 of a root of the cubic.
    const double f = z * z * z - z * z + (A - B - B * B) * z - A * B;
    const double df = 3 * z * z - 2 * z + (A - B - B * B);
    EXPECT_LT(std::fabs(f / df), 1e-7 * z) << "phase " << st.iphase;
  }
}

// Without interaction rows the hydrogen sulfide - heptane parameter follows the temperature.
TEST_F(SrkMixture, CorrelatedPairFollowsTheTemperatureWithoutRows) {
  const std::vector<double> y{0.0, 0.0, 0.5, 0.5};
  srk(350.0, 1.0, y, 2);
  srk(450.0, 1.0, y, 2);
  const double w = 0.3495, tr = 450.0 / 540.2;
  const double expect = 0.60154 - 1.7208 * w + 1.35369 * w * w - (0.80127 - 3.7062 * w + 4.35889 * w * w) / tr;
  EXPECT_NEAR(data::CSOL20.A6(3, 4), expect, 1e-12);
  EXPECT_NEAR(data::CSOL20.A6(4, 3), expect, 1e-12);
  EXPECT_EQ(data::CSOL20.A6(1, 4), 0.0);
}

// A row for the pair leaves the correlation out.
TEST_F(SrkMixture, GivenPairIsNotCorrelated) {
  rows({{3, 4, 0.07, 0.0, 0.0, 0.0}});
  srk(350.0, 1.0, {0.0, 0.0, 0.5, 0.5}, 2);
  EXPECT_EQ(data::CSOL20.A6(3, 4), 0.07);
}

TEST_F(Srk, IdealWithoutCriticalDataOrWithTheMulticomponentVapour) {
  species({eos_test::kWater, eos_test::kCO2});
  std::vector<double> phi{0, 0};
  double z = 0, h = 5, s = 5;
  int ierr = 9;
  data::CENGIN.ISRKON = 0;
  const double x[2] = {0.5, 0.5};
  SRKF(300.0, 10.0, x, 2, 2, phi.data(), z, h, s, ierr);
  EXPECT_EQ(z, 1.0);
  EXPECT_EQ(phi[0], 1.0);
  EXPECT_EQ(h, 0.0);
  EXPECT_EQ(ierr, 0);
  data::CENGIN.ISRKON = 1;
  data::CSOL127.MSEFRAME = 3;
  SRKF(300.0, 10.0, x, 2, 2, phi.data(), z, h, s, ierr);
  EXPECT_EQ(z, 1.0);
  // Only the vapour is ideal under that model: the liquid root is computed.
  SRKF(300.0, 10.0, x, 1, 2, phi.data(), z, h, s, ierr);
  EXPECT_LT(z, 1.0);
}

TEST_F(Srk, ZOnlyLeavesTheFugacitiesAlone) {
  species({eos_test::kWater, eos_test::kCO2});
  std::vector<double> phi{7.0, 7.0};
  double z = 0, h = 5, s = 5;
  int ierr = 9;
  const double x[2] = {-1.0, 2.0};  // a negative entry counts as zero
  SRKF(300.0, 10.0, x, 2, 1, phi.data(), z, h, s, ierr);
  EXPECT_EQ(phi[0], 7.0);
  EXPECT_EQ(h, 0.0);
  EXPECT_EQ(s, 0.0);
  EXPECT_GT(z, 0.9);
  EXPECT_LT(z, 1.0);
  EXPECT_EQ(data::CSOL20.A8(1), 0.0);
  EXPECT_EQ(data::CSOL20.A8(2), 1.0);
}

TEST_F(Srk, HydrogenTemperatureFunctionAtAnyPosition) {
  species({{"H2VAP", 33.19, 12.96, -0.216}, eos_test::kCO2});
  std::vector<double> phi{0, 0};
  double z, h, s;
  int ierr;
  const double x[2] = {0.5, 0.5};
  SRKF(300.0, 10.0, x, 2, 2, phi.data(), z, h, s, ierr);
  EXPECT_NEAR(data::CSOL20.A5(1), 1.202 * std::exp(-0.30228 * 300.0 / 33.19), 1e-14);
}

}  // namespace

namespace {

// Where no root lies within 1 % of the pressure: the extrapolated and the failed states, with and
// without the analytic fallback.
TEST_F(Srk, RootSearchOutcomes) {
  struct Case {
    const char* what;
    double T, P;
    int iphase, fallback, ierr;
  } cases[] = {
      {"vapour beyond the end of its branch", 300.0, 100.0, 2, 0, -1},
      {"vapour above the pseudo-critical temperature", 660.0, 500.0, 2, 0, -2},
      {"liquid above the pseudo-critical temperature", 800.0, 10.0, 1, 0, -1},
      {"liquid at a vapour-like state", 640.0, 1.0, 1, 0, -1},
      {"fallback root far below the extrapolated vapour", 300.0, 20.0, 2, 1, 2},
      {"fallback root accepted", 300.0, 50.0, 2, 1, 0},
      {"vapour on its branch", 300.0, 0.01, 2, 0, 0},
      {"liquid on its branch", 300.0, 10.0, 1, 0, 0},
  };
  species({eos_test::kWater});
  for (const Case& c : cases) {
    data::CENGIN.ICUBFB = c.fallback;
    const Result r = srk(c.T, c.P, {1.0}, c.iphase);
    EXPECT_EQ(r.ierr, c.ierr) << c.what;
    EXPECT_TRUE(std::isfinite(r.z) && std::isfinite(r.h) && std::isfinite(r.phi[0])) << c.what;
    EXPECT_EQ(data::CENGIN.ICUBFB, c.fallback) << c.what;
  }
  // The accepted fallback is the liquid root of the cubic.
  data::CENGIN.ICUBFB = 1;
  const Result r = srk(300.0, 50.0, {1.0}, 2);
  EXPECT_LT(r.z, 0.1);
}

TEST_F(Srk, FallbackRefusedForTheListedMaterial) {
  species({eos_test::kWater, eos_test::kCO2});
  data::CSOL2A.NCOMP(3, 3) = 403;  // a material of the CO2 species
  data::CENGIN.ICUBFB = 1;
  Result r = srk(300.0, 100.0, {0.9, 0.1}, 2);
  EXPECT_EQ(r.ierr, -1);
  EXPECT_EQ(data::CENGIN.ICUBFB, 0);
  // Absent from the mixture, the material does not count.
  data::CENGIN.ICUBFB = 1;
  r = srk(300.0, 50.0, {1.0, 0.0}, 2);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(data::CENGIN.ICUBFB, 1);
}

constexpr double kR = 8.205e-5;

// The vapour search finds the ideal-gas volume; the liquid search, given a pressure that never
// comes down on a liquid branch, fails within its evaluation cap; so does the vapour search on a
// pressure with no slope.
TEST(RootSearch, IdealGasAndFailures) {
  const double T = 300.0, P = 2.0, b = 3e-5, vc = 3.8473 * b;
  int istate = 4, imode = 1, ipure = 0, iter = 0, calls = 0;
  double v = 0, pc = 0, dpdv = 0, pext = 0;
  for (; calls < 500; ++calls) {
    XVPROOT(istate, imode, b, vc, vc, T, P, v, pc, dpdv, ipure, iter, pext, kR);
    if (istate > 3) break;
    pc = kR * T / v;
    dpdv = -kR * T / (v * v);
  }
  EXPECT_EQ(istate, 4);
  EXPECT_NEAR(v, kR * T / P, 1e-7 * v);
  EXPECT_EQ(ipure, 0);

  struct Flat {
    bool liquid;
    double pressure;
  } flats[] = {{false, 0.5 * P}, {true, 2.0 * P}};
  for (const Flat& f : flats) {
    istate = 4;
    imode = 1;
    iter = 0;
    ipure = 0;
    v = pc = dpdv = 0;
    for (calls = 0; calls < 500; ++calls) {
      if (f.liquid) XLQROOT(istate, imode, b, vc, vc, T, P, v, pc, dpdv, ipure, iter, pext, kR);
      else XVPROOT(istate, imode, b, vc, vc, T, P, v, pc, dpdv, ipure, iter, pext, kR);
      if (istate > 3) break;
      pc = f.pressure;
      dpdv = 0.0;
    }
    EXPECT_EQ(istate, 5) << f.liquid;
    EXPECT_LE(iter, 100) << f.liquid;
  }
}

// Above the pseudo-critical temperature the liquid search starts at its volume limit and, with
// the pressure there above the requested one, extrapolates once and accepts the point.
TEST(RootSearch, LiquidAtItsVolumeLimitExtrapolates) {
  const double T = 600.0, P = 1.0, b = 3e-5, vc = 3.8473 * b, vlim = 4.2 * b;
  int istate = 4, imode = 2, ipure = 0, iter = 0, calls = 0;
  double v = 0, pc = 0, dpdv = 0, pext = 0;
  for (; calls < 500; ++calls) {
    XLQROOT(istate, imode, b, vc, vlim, T, P, v, pc, dpdv, ipure, iter, pext, kR);
    if (istate > 3) break;
    if (calls == 0) EXPECT_EQ(v, vlim);
    pc = kR * T / (v - b);  // a repulsive fluid: the pressure falls with the volume everywhere
    dpdv = -kR * T / ((v - b) * (v - b));
  }
  EXPECT_EQ(istate, 4);
  EXPECT_EQ(ipure, 1);
  EXPECT_EQ(pext, pc);
  EXPECT_LT(calls, 10);
}

}  // namespace

namespace {

TEST_F(Srk, CriticalDataCheckSetsTheSwitch) {
  int ierr = -1;
  data::CSOL2A.NP = 0;
  data::CENGIN.ISRKON = 1;
  EQPSET3(ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(data::CENGIN.ISRKON, 0);
  species({eos_test::kWater, eos_test::kCO2});
  EQPSET3(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(data::CENGIN.ISRKON, 1);
  data::CSOL2G.CRITSP(2, 2) = 1e-36;
  EQPSET3(ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(data::CENGIN.ISRKON, 0);
}

}  // namespace
