// The mixed-solvent electrolyte model: each term against the composition derivative of its
// excess Gibbs energy, the reference state, published activity coefficients of dilute NaCl,
// the two forms of the pair bookkeeping and the temperature derivative of the reference
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "data/records.hpp"
#include "mse_model.hpp"
#include "thermo/activity.hpp"
#include "thermo/mse.hpp"
#include "thermo/mse_density.hpp"
#include "thermo/mse_setup.hpp"
#include "thermo/mse_terms.hpp"
#include "thermo/water.hpp"
#include "thermo_fixture.hpp"

namespace {

using mse_test::Species;
using V = std::vector<double>;

constexpr double kR = 8.314517;

Species water() { return {"H2O", 0.0, 1.0, 1.0}; }
// A second solvent with its own density (DIPPR form, methanol) and dielectric constant.
Species methanol() {
  Species s{"CH3OHAQ", 0.0, 1.43, 1.43};
  s.dens[0] = 2.288;
  s.dens[1] = 0.2685;
  s.dens[2] = 512.64;
  s.dens[3] = 0.2453;
  s.diel[0] = -5.0;
  s.diel[1] = 11200.0;
  return s;
}

class Mse : public thermo_test::CacheFixture {
 protected:
  void TearDown() override {
    mse_test::drop();
    CacheFixture::TearDown();
  }
  int n() const { return data::PROBQO.NMSE; }
  base::ArrayRef<double, 1> ref(V& v) { return {v.data(), static_cast<base::idx>(v.size())}; }
};

// d(n g)/d n_k by central differences at the composition x (n = x, total 1).
V numeric_derivative(const V& x, const std::function<double(const V&)>& g) {
  V out(x.size());
  const double h = 1e-6;
  for (std::size_t k = 0; k < x.size(); ++k) {
    auto ng = [&](double dn) {
      V m = x;
      m[k] += dn;
      double tot = 0.0;
      for (double v : m) tot += v;
      for (double& v : m) v /= tot;
      return tot * g(m);
    };
    out[k] = (ng(h) - ng(-h)) / (2.0 * h);
  }
  return out;
}

// Sum over k of x_k d ln gamma_k / d n_j for every j: zero by Gibbs-Duhem.
double gibbs_duhem(const V& x, const std::function<V(const V&)>& lng) {
  double worst = 0.0;
  const double h = 1e-6;
  for (std::size_t j = 0; j < x.size(); ++j) {
    auto at = [&](double dn) {
      V m = x;
      m[j] += dn;
      double tot = 0.0;
      for (double v : m) tot += v;
      for (double& v : m) v /= tot;
      return lng(m);
    };
    const V up = at(h), dn = at(-h);
    double s = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) s += x[k] * (up[k] - dn[k]) / (2.0 * h);
    worst = std::max(worst, std::fabs(s));
  }
  return worst;
}

V random_composition(std::mt19937& rng, std::size_t n, std::size_t nneu) {
  std::uniform_real_distribution<double> u(0.05, 1.0);
  V x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = u(rng) * (i < nneu ? 1.0 : 0.2);
  // Electroneutral ions (the last two of opposite unit charge).
  x[n - 1] = x[n - 2];
  double t = 0.0;
  for (double v : x) t += v;
  for (double& v : x) v /= t;
  return x;
}

std::vector<Species> four_species() {
  return {water(), methanol(), {"NAION", 1.0, 1.2, 1.1}, {"CLION", -1.0, 0.9, 1.3}};
}

TEST_F(Mse, PureWaterDebyeHueckelParameterAndDielectricConstant) {
  mse_test::make({water(), {"NAION", 1.0}, {"CLION", -1.0}});
  elec::mse_first_use();
  V x = {1.0, 0.0, 0.0}, dds(3), dd(3), des(3, 1.0);
  double D, ES, DS, AX;
  elec::AMSEGET(298.15, 1.0, ref(x), D, ES, DS, ref(dds), ref(dd), ref(des), AX);
  EXPECT_NEAR(AX, 0.3915 * std::sqrt(1000.0 / 18.0153), 0.003 * 2.916);
  double epsw = 0.0;
  elec::H2ODIE(298.15, epsw);
  EXPECT_NEAR(ES, epsw, 1e-10 * epsw);
  for (double v : des) EXPECT_NEAR(v, 0.0, 1e-14);
  EXPECT_NEAR(elec::AMSEPOL(ES), elec::AMSEPOL(epsw), 1e-14);
}

TEST_F(Mse, LongRangeIsTheDerivativeOfItsGibbsEnergy) {
  mse_test::make(four_species());
  elec::mse_first_use();
  std::mt19937 rng(7);
  const double T = 318.15;
  auto parts = [&](const V& x, double& I, double& AX, double& S, V& lr) {
    const int n = static_cast<int>(x.size());
    V xx = x, dds(x.size()), dd(x.size()), des(x.size());
    double D, ES, DS;
    elec::AMSEGET(T, 1.0, ref(xx), D, ES, DS, ref(dds), ref(dd), ref(des), AX);
    I = 0.0;
    S = 0.0;
    for (int k = 1; k <= n; ++k) {
      const double z = data::CMSE11.ZMSE(k);
      I += 0.5 * x[k - 1] * z * z;
      S += x[k - 1] * (1.0 + 14.0 * std::sqrt(z * z / 2.0));
    }
    lr.assign(x.size(), 0.0);
    elec::AMSEGM1(ref(xx), I, D, DS, ref(dds), ref(dd), AX, ref(lr));
  };
  auto g = [&](const V& x) {
    double I, AX, S;
    V lr;
    parts(x, I, AX, S, lr);
    return -(4.0 * AX * I / 14.0) * std::log((1.0 + 14.0 * std::sqrt(I)) / S);
  };
  auto lng = [&](const V& x) {
    double I, AX, S;
    V lr;
    parts(x, I, AX, S, lr);
    return lr;
  };
  for (int trial = 0; trial < 4; ++trial) {
    const V x = random_composition(rng, 4, 2);
    const V num = numeric_derivative(x, g), got = lng(x);
    for (std::size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(got[k], num[k], 1e-6) << trial << " " << k;
    EXPECT_LT(gibbs_duhem(x, lng), 1e-6);
  }
}

// Random middle-range coefficients (every slot kind) on every pair but water-water.
void random_middle_range(std::mt19937& rng, int n, bool with_water_water) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 1; i <= n; ++i)
    for (int j = i; j <= n; ++j) {
      if (i == 1 && j == 1 && !with_water_water) continue;
      mse_test::mr(i, j, 1, 2.0 * u(rng));
      mse_test::mr(i, j, 2, 0.004 * u(rng));
      mse_test::mr(i, j, 3, 300.0 * u(rng));
      mse_test::mr(i, j, 6, 3.0 * u(rng));
      mse_test::mr(i, j, 8, 200.0 * u(rng));
      mse_test::mr(i, j, 11, 0.001 * u(rng));
      mse_test::mr(i, j, 14, 0.001 * u(rng));
      mse_test::mr(i, j, 17, 0.5 * u(rng));
      mse_test::mr(i, j, 18, 0.002 * u(rng));
      mse_test::mr(i, j, 24, 0.0005 * u(rng));
    }
}

// Random short-range energies with composition terms, both orientations independently.
void random_short_range(std::mt19937& rng, int n, bool with_water_water) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      if (i == j && (i != 1 || !with_water_water)) continue;
      mse_test::sr(i, j, 1, 1500.0 * u(rng));
      mse_test::sr(i, j, 2, 2.0 * u(rng));
      mse_test::sr(i, j, 6, 2000.0 * u(rng));
      mse_test::sr(i, j, 7, 3.0 * u(rng));
      mse_test::sr(i, j, 8, 5.0 * u(rng));
    }
}

TEST_F(Mse, MiddleRangeIsTheDerivativeOfItsGibbsEnergy) {
  for (int frame : {1, 0}) {
    SCOPED_TRACE(frame);
    mse_test::make(four_species(), frame);
    std::mt19937 rng(11);
    random_middle_range(rng, 4, true);
    elec::mse_first_use();
    elec::AMSEGMI();
    const double T = 330.0, P = 20.0;
    auto lng = [&](const V& x) {
      V xx = x, mr(x.size());
      elec::AMSEGM32(T, P, ref(xx), ref(mr));
      return mr;
    };
    auto g = [&](const V& x) {
      double I = 0.0;
      for (int k = 1; k <= 4; ++k) I += 0.5 * x[k - 1] * std::pow(data::CMSE11.ZMSE(k), 2);
      elec::AMSEMID(T, P, I, 0);
      double s = 0.0;
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) s += x[i - 1] * x[j - 1] * data::CMSE18.BMR(i, j);
      return -s;
    };
    for (int trial = 0; trial < 4; ++trial) {
      const V x = random_composition(rng, 4, 2);
      const V num = numeric_derivative(x, g), got = lng(x);
      for (std::size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(got[k], num[k], 1e-6) << trial << " " << k;
      EXPECT_LT(gibbs_duhem(x, lng), 1e-6);
    }
    mse_test::drop();
  }
}

// The middle-range slots by the temperature term each carries, the slots the regression pass
// fills (BMD0-BMD2, codes 110-112: slots 1-3; BMD3, BMD4, codes 118, 119: slots 4, 5; CMD0-CMD4,
// codes 113-117: slots 6-10): a value in slot k moves the ion pair's B as the same value times
// its term in the constant slot of b (slot 1) or of c (slot 6) does, the terms of b and of c
// being 1, T, 1/T, T^2 and ln T in that order. A value put in slot 4 moves b by value x T^2.
TEST_F(Mse, EachMiddleRangeSlotCarriesItsNamedTemperatureTerm) {
  mse_test::make(four_species());
  elec::mse_first_use();
  const double T = 330.0, P = 20.0, I = 0.3;
  const double terms[5] = {1.0, T, 1.0 / T, T * T, std::log(T)};
  auto bmr = [&](int slot, double v) {
    for (int s = 1; s <= 10; ++s) mse_test::mr(3, 4, s, 0.0);
    mse_test::mr(3, 4, slot, v);
    mse_test::drop_bookkeeping();
    elec::AMSEGMI();
    elec::AMSEMID(T, P, I, 0);
    return data::CMSE18.BMR(3, 4);
  };
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE("slot " + std::to_string(k));
    const double v = 0.7;
    const double moved = bmr(k, v), named = bmr(k <= 5 ? 1 : 6, v * terms[(k - 1) % 5]);
    EXPECT_NE(moved, 0.0);
    EXPECT_NEAR(moved, named, 1e-12 * std::max(1.0, std::abs(named)));
  }
  // Slot 4 against slot 5: T^2 and ln T are told apart.
  EXPECT_GT(std::abs(bmr(4, 0.7) - bmr(5, 0.7)), 1.0);
}

// UNIQUAC Gibbs energy per mole with composition-dependent interaction energies.
double uniquac_g(const V& x, double T, double P) {
  const int n = static_cast<int>(x.size());
  const auto& r = data::CSOL128A.MSEPB;
  const auto& q = data::CSOL128A.MSEPC;
  const auto tabs = mse_test::sr_slots();
  double sr = 0.0, sq = 0.0;
  for (int i = 1; i <= n; ++i) {
    sr += r(i) * x[i - 1];
    sq += q(i) * x[i - 1];
  }
  auto tau = [&](int i, int j) {
    auto c = [&](int s) { return (*tabs[static_cast<std::size_t>(s - 1)])(i, j); };
    const double d = c(1) + c(2) * T + c(3) * T * T + c(4) * T * std::log(T) + c(5) * T * T * T +
                     (c(6) + c(7) * T) * x[i - 1] * x[j - 1] + (c(8) + c(9) * T + c(10) * T * T) * P;
    return d == 0.0 ? 1.0 : std::exp(-d / (kR * T));
  };
  double g = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double phi = r(i) / sr, th = q(i) / sq;
    g += x[i - 1] * std::log(phi) + 5.0 * q(i) * x[i - 1] * std::log(th / phi);
    double s = 0.0;
    for (int j = 1; j <= n; ++j) s += q(j) * x[j - 1] / sq * tau(j, i);
    g -= q(i) * x[i - 1] * std::log(s);
  }
  return g;
}

TEST_F(Mse, ShortRangeIsTheDerivativeOfItsGibbsEnergy) {
  for (int frame : {1, 0}) {
    SCOPED_TRACE(frame);
    mse_test::make(four_species(), frame);
    std::mt19937 rng(5);
    random_short_range(rng, 4, true);
    elec::mse_first_use();
    V x0(4, 0.25), tmp(4);
    elec::AMSEGM32(300.0, 1.0, ref(x0), ref(tmp));  // the bookkeeping
    const double T = 310.0, P = 5.0;
    auto lng = [&](const V& x) {
      V xx = x, sr(x.size());
      elec::AMSEGM4(T, P, ref(xx), ref(sr));
      return sr;
    };
    for (int trial = 0; trial < 4; ++trial) {
      const V x = random_composition(rng, 4, 2);
      const V num = numeric_derivative(x, [&](const V& m) { return uniquac_g(m, T, P); }), got = lng(x);
      for (std::size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(got[k], num[k], 1e-6) << trial << " " << k;
      EXPECT_LT(gibbs_duhem(x, lng), 1e-6);
    }
    mse_test::drop();
  }
}

TEST_F(Mse, ReferencedCoefficientsVanishInPureWater) {
  mse_test::make(four_species());
  std::mt19937 rng(3);
  random_middle_range(rng, 4, false);
  random_short_range(rng, 4, false);
  // The long-range term goes as the square root of the ionic strength: fractions of 1e-16.
  V x = {1.0 - 3e-16, 1e-16, 1e-16, 1e-16}, lng(4), raw(4);
  elec::AMSET(298.15, 0.101325, ref(x), ref(lng), ref(raw));
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(lng[static_cast<std::size_t>(k)], 0.0, 1e-6) << k;
}

TEST_F(Mse, DiluteSodiumChlorideAgainstRobinsonAndStokes) {
  mse_test::make({water(), {"NAION", 1.0}, {"CLION", -1.0}});
  struct Case {
    double m, gamma;
  };
  for (const Case c : {Case{0.001, 0.965}, Case{0.005, 0.927}, Case{0.01, 0.902}}) {
    const double tot = 55.508250191225926 + 2.0 * c.m;
    V x = {55.508250191225926 / tot, c.m / tot, c.m / tot}, lng(3), raw(3);
    elec::AMSET(298.15, 0.101325, ref(x), ref(lng), ref(raw));
    const double ln_molal = 0.5 * (lng[1] + lng[2]) + std::log(x[0]);
    EXPECT_NEAR(std::exp(ln_molal), c.gamma, 0.003 * c.gamma) << c.m;
  }
}

TEST_F(Mse, ReferenceValuesAreCachedByTemperatureAndPressure) {
  mse_test::make(four_species());
  std::mt19937 rng(9);
  random_middle_range(rng, 4, true);
  random_short_range(rng, 4, true);
  V x = {0.5, 0.3, 0.1, 0.1}, lng(4), raw(4);
  elec::AMSET(300.0, 0.2, ref(x), ref(lng), ref(raw));
  EXPECT_EQ(data::CMSE19.TREFC, 300.0);
  EXPECT_DOUBLE_EQ(data::CMSE19.PREFC, 2.0);
  const V ref1(data::CMSE19.GAMREF.begin(), data::CMSE19.GAMREF.begin() + 4);
  // A poisoned cached copy shows whether the next call at the same state uses it.
  data::CMSE19.GREFSV(2) += 1.0;
  V y = {0.6, 0.2, 0.1, 0.1};
  elec::AMSET(300.0, 0.2, ref(y), ref(lng), ref(raw));
  EXPECT_DOUBLE_EQ(data::CMSE19.GAMREF(2), ref1[1] + 1.0);
  EXPECT_DOUBLE_EQ(lng[1], raw[1] - ref1[1] - 1.0);
  elec::AMSET(300.0, 0.2 * (1.0 + 1e-9), ref(y), ref(lng), ref(raw));
  EXPECT_NEAR(data::CMSE19.GAMREF(2), ref1[1], 1e-6);
  // No solvent: the outputs stay as they are.
  V none = {0.0, 0.0, 0.5, 0.5}, keep(4, 7.0), keep2(4, 8.0);
  elec::AMSET(300.0, 0.2, ref(none), ref(keep), ref(keep2));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(keep[static_cast<std::size_t>(k)], 7.0);
    EXPECT_EQ(keep2[static_cast<std::size_t>(k)], 8.0);
  }
  // A negative fraction gives that species 0 while its raw value is kept.
  V neg = {0.7, 0.2, -0.05, 0.15};
  elec::AMSET(300.0, 0.2, ref(neg), ref(lng), ref(raw));
  EXPECT_EQ(lng[2], 0.0);
  EXPECT_NE(raw[2], 0.0);
}

TEST_F(Mse, PackedAndDenseBookkeepingAgree) {
  // Pairs: exponential and T ln T terms only; pressure terms only; asymmetric short range.
  auto tables = [] {
    mse_test::mr(1, 3, 17, 0.3);
    mse_test::mr(1, 3, 18, 0.004);
    mse_test::mr(1, 3, 20, -0.2);
    mse_test::mr(1, 3, 21, 0.002);
    mse_test::mr(2, 4, 22, 0.4);
    mse_test::mr(2, 4, 23, -0.003);
    mse_test::mr(2, 4, 24, 0.0007);
    mse_test::mr(3, 4, 25, 0.6);
    mse_test::mr(3, 4, 26, 0.01);
    mse_test::mr(2, 3, 11, 0.002);
    mse_test::mr(2, 3, 15, -0.00001);
    mse_test::mr(2, 3, 13, 0.5);
    mse_test::sr(1, 2, 1, 800.0);
    mse_test::sr(2, 1, 1, -300.0);
    mse_test::sr(3, 2, 6, 1200.0);
    mse_test::sr(3, 2, 9, 0.1);
    mse_test::sr(4, 1, 4, 3.0);
  };
  V x = {0.45, 0.35, 0.1, 0.1};
  V mr[2], srv[2], bmr[2];
  for (int frame : {1, 0}) {
    mse_test::make(four_species(), frame);
    tables();
    elec::mse_first_use();
    V xx = x, m(4), s(4);
    elec::AMSEGM32(320.0, 50.0, ref(xx), ref(m));
    elec::AMSEGM4(320.0, 50.0, ref(xx), ref(s));
    EXPECT_EQ(data::CMSE21.MSESPARSE, frame);
    mr[frame] = m;
    srv[frame] = s;
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) bmr[frame].push_back(data::CMSE18.BMR(i, j));
    mse_test::drop();
  }
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(mr[0][k], mr[1][k], 1e-13);
    EXPECT_NEAR(srv[0][k], srv[1][k], 1e-13);
    EXPECT_NE(mr[0][k], 0.0);
  }
  for (std::size_t k = 0; k < 16; ++k) EXPECT_NEAR(bmr[0][k], bmr[1][k], 1e-14) << k;
}

TEST_F(Mse, SparseStoreGivesTheSameMiddleRange) {
  V got[2];
  for (bool sparse : {false, true}) {
    data::CDEBUG.LDEBUG(101) = sparse;
    mse_test::make(four_species());
    std::mt19937 rng(21);
    random_middle_range(rng, 4, true);
    elec::mse_first_use();
    V x = {0.4, 0.3, 0.15, 0.15}, m(4);
    elec::AMSEGM32(305.0, 3.0, ref(x), ref(m));
    EXPECT_EQ(data::CMSE18.DBMRH >= 0, sparse);
    got[sparse] = m;
    mse_test::drop();
  }
  data::CDEBUG.LDEBUG(101) = false;
  for (std::size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(got[0][k], got[1][k]);
}

TEST_F(Mse, ShortRangeInteractionIsContinuousAtTheExponentLimit) {
  mse_test::make(four_species());
  V x = {0.5, 0.3, 0.1, 0.1};
  const double T = 300.0, limit = 300.0 * kR * T;
  V s[2];
  int k = 0;
  for (double e : {limit * 0.9999, limit * 1.0001}) {
    mse_test::sr(1, 2, 1, e);
    mse_test::drop_bookkeeping();
    elec::mse_first_use();
    V m(4);
    elec::AMSEGM32(T, 1.0, ref(x), ref(m));
    s[k].assign(4, 0.0);
    elec::AMSEGM4(T, 1.0, ref(x), ref(s[k]));
    ++k;
  }
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(s[0][i], s[1][i], 1e-3) << i;
}

TEST_F(Mse, ExcessTermIsTheTemperatureSlopeOfTheReferenceValues) {
  mse_test::make(four_species());
  // Reference values linear in T: middle range b1 T on the pairs of water, no short range.
  const double slope[4] = {0.0, 0.002, -0.003, 0.0015};
  for (int j = 2; j <= 4; ++j) mse_test::mr(1, j, 2, slope[j - 1]);
  const double T = 350.0;
  elec::AMSEEXC(0, T, 1.0);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_NEAR(data::CMSE17.EXHMSE(j), -2.0 * slope[j - 1], 1e-9) << j;
  }
  V ref4(4), w1(4), w2(4), w3(4);
  elec::AMSEGM0(T + 0.01, 1.0, ref(ref4), ref(w1), ref(w2), ref(w3));
  for (int j = 1; j <= 4; ++j) EXPECT_DOUBLE_EQ(data::CMSE17.EXGMSE(j), ref4[static_cast<std::size_t>(j - 1)]);
  // ICODE 1 without the result variable changes nothing.
  data::CMSE17.EXHMSE(2) = 42.0;
  elec::AMSEEXC(1, T, 1.0);
  EXPECT_EQ(data::CMSE17.EXHMSE(2), 42.0);
  // With it: 1.9872 T^2 sum v_i slope_i, v_i the value of the species' variable; species 4 has
  // no variable and counts 0.
  using thermo_test::fresh;
  fresh(data::CSOL3L.KV, 8, 5);
  fresh(data::CSOL3L.AV, 5);
  for (int v = 1; v <= 5; ++v) data::CSOL3L.KV(8, v) = v;
  fresh(data::CSOL5D.NVLOC, 4);
  for (int i = 1; i <= 3; ++i) {
    data::CSOL5D.NVLOC(i) = i;
    data::CSOL3L.AV(i) = 0.1 * i;
  }
  data::CSETUP.NEXYPT = 5;
  elec::AMSEEXC(1, T, 1.0);
  double s = 0.0;
  for (int i = 1; i <= 3; ++i) s += 0.1 * i * (-2.0 * slope[i - 1]);
  EXPECT_NEAR(data::CSOL3L.AV(5), 1.9872 * T * T * s, 1e-6 * std::fabs(1.9872 * T * T * s));
  data::CSOL3L.KV.reset();
  data::CSOL3L.AV.reset();
  data::CSOL5D.NVLOC.reset();
  data::CSETUP.NEXYPT = 0;
}

TEST_F(Mse, SpeciesSetUp) {
  Species ion = {"NAION", 1.0, 0.0, -1.0};
  Species nearly = {"XAQ", 0.0005, 2.0, 2.0};
  nearly.diel[0] = 30.0;
  Species charged = {"YAQ", 0.002};
  charged.dens[0] = 5.0;
  charged.diel[0] = 30.0;
  Species w = water();
  w.dens[0] = 1.0;
  w.dens[1] = 2.0;
  w.dens[2] = 3.0;
  w.dens[3] = 4.0;
  mse_test::make({w, nearly, {"ZAQ", 0.09}, charged, ion});
  data::CSOL128A.MSER6(1, 2) = 0.5;
  data::CSOL128A.MSER6(2, 2) = 0.25;
  elec::mse_first_use();
  EXPECT_EQ(data::CENGIN.NMSENEU, 4);  // |z| = 0.002 counts as neutral here
  EXPECT_EQ(data::CMSE13.IMSEFL(1), 1);
  EXPECT_EQ(data::CMSE13.IMSEFL(2), 0);
  EXPECT_EQ(data::CMSE13.MSESPN(5), "NAION");
  EXPECT_EQ(data::CSOL128A.RUQ(5), 1.0);
  EXPECT_EQ(data::CSOL128A.QUQ(5), 1.0);
  EXPECT_EQ(data::CMSE13.DIEMS1(2), 30.0);
  EXPECT_EQ(data::CMSE13.DIEMS1(4), 0.0);
  EXPECT_EQ(data::CMSE13.PMSE1(2), 0.5);
  EXPECT_EQ(data::CMSE13.PMSE2(2), 0.25);
  // Neutral without density coefficients: those of the first species; an ion: none.
  EXPECT_EQ(data::CMSE14.DENMS4(2), 4.0);
  EXPECT_EQ(data::CMSE14.DENMS1(4), 1.0);
}

TEST_F(Mse, ActivityEntryPassesTheListAndStoresTheResults) {
  using thermo_test::fresh;
  // Model species: water, an unlisted neutral, the chloride, the sodium ion; list order water,
  // sodium, chloride.
  mse_test::make({water(), {"NAION", 1.0, 1.2, 1.1}, {"CLION", -1.0, 0.9, 1.3}});
  data::CSOL2A.NU = 4;
  fresh(data::CSOL2J.VNAME, 4);
  fresh(data::CSOL2F.ZERM, 4);
  data::CSOL2J.VNAME(1) = "H2O";
  data::CSOL2J.VNAME(2) = "UREAAQ";
  data::CSOL2J.VNAME(3) = "CLION";
  data::CSOL2J.VNAME(4) = "NAION";
  data::CSOL2F.ZERM(3) = -1.0;
  data::CSOL2F.ZERM(4) = 1.0;
  data::CMSE16.IMSEA(2) = 4;
  data::CMSE16.IMSEA(3) = 3;
  fresh(data::CSOL2E.IION, 4);
  data::CSOL2E.IION(3) = data::CSOL2E.IION(4) = 1;
  // Variables: x of the species 1..4, "PT" (5), "I" (6).
  fresh(data::CSOL3L.KV, 8, 6);
  fresh(data::CSOL3L.AV, 6);
  for (int v = 1; v <= 6; ++v) data::CSOL3L.KV(8, v) = v;
  fresh(data::CSOL5D.NVLOC, 4);
  fresh(data::CSOL5D.NALOC, 4);
  fresh(data::CSOL5D.NV2LOC, 4);
  for (int i = 1; i <= 4; ++i) data::CSOL5D.NVLOC(i) = i;
  const double xs[4] = {0.9, 0.02, 0.04, 0.04};
  for (int i = 1; i <= 4; ++i) data::CSOL3L.AV(i) = xs[i - 1];
  data::CSOL3L.AV(5) = 2.0;
  data::CSETUP.NPTPTR = 5;
  data::CSETUP.NIPTR = 6;
  fresh(data::CSOL102.LNGAM, 8);
  fresh(data::CSOL126.MSEOUT, 3);
  fresh(data::CSOL126.MSESAV, 3);
  data::CSOL102.LNGAM(2) = 5.0;
  elec::ACTADD(310.0, 1);
  V x = {0.9 / 0.98, 0.04 / 0.98, 0.04 / 0.98}, lng(3), raw(3);
  elec::AMSET(310.0, 2.0 * 0.101325, ref(x), ref(lng), ref(raw));
  EXPECT_NEAR(data::CSOL102.LNGAM(1), lng[0], 1e-12);
  EXPECT_EQ(data::CSOL102.LNGAM(2), 0.0);
  EXPECT_NEAR(data::CSOL102.LNGAM(4), lng[1], 1e-12);
  EXPECT_NEAR(data::CSOL102.LNGAM(3), lng[2], 1e-12);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(data::CSOL126.GAMRAW(k), raw[static_cast<std::size_t>(k - 1)], 1e-12);
  EXPECT_NE(lng[1], 0.0);
  // The second liquid: its own fractions, its half of LNGAM and the copy of the raw values.
  for (int i = 1; i <= 4; ++i) data::CSOL5D.NV2LOC(i) = i;
  elec::ACTADD(310.0, 2);
  EXPECT_NEAR(data::CSOL102.LNGAM(4 + 4), lng[1], 1e-12);
  EXPECT_NEAR(data::CSOL102.LNGAM(4 + 1), lng[0], 1e-12);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(data::CSOL126.MSESAV(k), raw[static_cast<std::size_t>(k - 1)], 1e-12);
  for (auto* a : {&data::CSOL3L.AV, &data::CSOL102.LNGAM, &data::CSOL126.MSEOUT, &data::CSOL126.MSESAV}) a->reset();
  data::CSOL3L.KV.reset();
  for (auto* a : {&data::CSOL5D.NVLOC, &data::CSOL5D.NALOC, &data::CSOL5D.NV2LOC, &data::CSOL2E.IION}) a->reset();
  data::CSETUP.NPTPTR = data::CSETUP.NIPTR = 0;
}

// The density model over water, an ion and a neutral solute without standard-state data that
// takes the volume of the first species.
class MseDensity : public Mse {
 protected:
  void make_density(int frame) {
    using thermo_test::fresh;
    mse_test::make({water(), {"NAION", 1.0}, {"UREAAQ", 0.0}}, frame);
    fresh(data::CSOL2F.HKF, 15, 4);
    fresh(data::CSOL2F.AMWSPE, 3);
    data::CSOL2F.AMWSPE(1) = 18.01534;
    data::CSOL2F.AMWSPE(2) = 22.99;
    data::CSOL2F.AMWSPE(3) = 60.06;
    data::CSOL2F.HKF(11, 2) = 0.0;
    data::CSOL2F.HKF(11, 3) = -1e8;
    elec::mse_first_use();
  }
  void TearDown() override {
    data::CSOL2F.HKF.reset();
    data::CSOL2F.AMWSPE.reset();
    data::CMSE01.A1.reset();
    data::CMSE01.A2.reset();
    Mse::TearDown();
  }
  static void pair45(int i, int j, int slot, double v) {
    auto& t = *modelfile::mrpar_tables()[static_cast<std::size_t>(slot - 1)];
    t(i, j) = v;
    t(j, i) = v;
  }
};

TEST_F(MseDensity, PureWaterMolarVolume) {
  make_density(1);
  V x = {1.0, 0.0, 0.0};
  double v = 0.0;
  elec::MSEDEN(298.15, 1.0, ref(x), v);
  EXPECT_NEAR(v, 18.069, 0.001);
}

TEST_F(MseDensity, WithoutPairTermsTheVolumeIsTheMoleFractionAverage) {
  make_density(1);
  V x = {0.9, 0.05, 0.05}, v0(3);
  double v = 0.0;
  elec::MSEDEN(320.0, 2.0, ref(x), v);
  elec::MSESET();
  elec::MSEVST(320.0, 2.0 * 0.101325, ref(v0));
  EXPECT_DOUBLE_EQ(v0[2], v0[0]);  // the marked species takes the first species' volume
  EXPECT_NEAR(v, 0.9 * v0[0] + 0.05 * v0[1] + 0.05 * v0[2], 1e-10);
}

// A species without a standard volume takes water's volume (always position 1's) scaled by the
// ratio of its molar mass to water's, also when position 1 of the mixed-solvent list is another
// species: with the neutral solute (mass 60.06) first and water last, water (no standard-state
// row) gets water's volume, not 18.01534 / 60.06 of it.
TEST_F(MseDensity, AVolumeWithoutDataScalesWatersVolumeByWatersMolarMass) {
  make_density(1);
  std::swap(data::CMSE16.IMSESP(1), data::CMSE16.IMSESP(3));
  V v0(3);
  elec::MSESET();
  elec::MSEVST(320.0, 2.0 * 0.101325, ref(v0));
  ASSERT_GT(v0[0], 18.0);
  EXPECT_NEAR(v0[2], v0[0], 1e-12 * v0[0]);
}

TEST_F(MseDensity, PackedAndDensePairParametersAgreeAndStayFinite) {
  std::vector<double> got[2];
  double vol[2] = {0.0, 0.0};
  for (int frame : {1, 0}) {
    make_density(frame);
    pair45(1, 2, 1, 0.5);
    pair45(1, 2, 16, 2.0);
    pair45(1, 2, 17, 40.0);  // exp(40 T): beyond any range without the limit
    pair45(2, 3, 11, 0.01);
    pair45(2, 3, 36, 1.0);
    pair45(2, 3, 41, 50.0);
    pair45(1, 3, 23, 0.2);
    pair45(1, 3, 29, 1.0);
    pair45(1, 3, 32, 0.5);
    pair45(1, 3, 35, 1.0);
    data::CMSE02.SRPAR1(1, 2) = 500.0;
    data::CMSE02.SRPAR2(2, 1) = -3.0;
    V b(9);
    elec::MSESET();
    elec::MSEDBP(3, 310.0, 0.5, 0.01, base::ArrayRef<double, 2>(b.data(), 3, 3));
    got[frame] = b;
    V x = {0.8, 0.1, 0.1};
    elec::MSEDEN(310.0, 5.0, ref(x), vol[frame]);
    EXPECT_TRUE(std::isfinite(vol[frame]));
    mse_test::drop();
    data::CMSE01.A1.reset();
    data::CMSE01.A2.reset();
  }
  for (std::size_t k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(got[0][k], got[1][k]) << k;
  EXPECT_NEAR(vol[0], vol[1], 1e-9 * std::fabs(vol[0]));
  EXPECT_NE(got[1][1], 0.0);
}

// The exponentials of the density pair terms are not capped at exp(300): exp(c17 T) with
// c17 T = 400 counts whole (5.2e173), and only an exponent that would overflow is clipped.
TEST_F(MseDensity, PairExponentialsAreNotCappedBelowOverflow) {
  const double T = 310.0;
  for (const double exponent : {400.0, 800.0}) {
    SCOPED_TRACE(exponent);
    make_density(0);
    pair45(1, 2, 16, 1.0);
    pair45(1, 2, 17, exponent / T);
    V b(9);
    elec::MSESET();
    elec::MSEDBP(3, T, 0.5, 0.01, base::ArrayRef<double, 2>(b.data(), 3, 3));
    const double want = exponent == 400.0 ? 5.221469689764144e173 : 1.0142320547350045e304;  // exp(400), exp(700)
    EXPECT_NEAR(b[1] / want, 1.0, 1e-12);
    EXPECT_TRUE(std::isfinite(b[1]));
    mse_test::drop();
    data::CMSE01.A1.reset();
    data::CMSE01.A2.reset();
  }
}

}  // namespace
