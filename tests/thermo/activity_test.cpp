#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/records.hpp"
#include "thermo/debye.hpp"
#include "thermo/hkf.hpp"
#include "thermo/params.hpp"
#include "thermo/pitzer.hpp"
#include "thermo_fixture.hpp"

namespace {

constexpr double kWaterMolPerKg = 55.508250191225926;

// A small aqueous model: species 1 water, then the given ions (charges), with the named
// variables "H2O", "I", "LIQMOL" and one mole-fraction variable per species.
class Solution : public thermo_test::CacheFixture {
 protected:
  void TearDown() override {
    for (auto* a : {&data::CSOL3L.AV}) a->reset();
    data::CSOL3L.KV.reset();
    data::CSOL3L.N.reset();
    data::CSOL3B.NAMEV.reset();
    data::CUNTHM.IXVAR.reset();
    data::CSOL2F.ZERM.reset();
    data::CSOL2F.HKF.reset();
    data::CSOL2E.IION.reset();
    data::CSOL2E.IAQ.reset();
    auto& m = data::CSOL2M;
    for (auto* a : {&m.IPZCAT, &m.IPZANI, &m.IPZION, &m.IPZNEU}) a->reset();
    for (auto* a : {&m.PZB0, &m.PZB1, &m.PZB2, &m.PZC, &m.PZLNA, &m.PZLNC, &m.PZLNN, &m.PZPSIA,
                    &m.PZPSIC, &m.PZZETA})
      a->reset();
    m.PZTHA.reset();
    m.PZTHC.reset();
    auto& k = data::CSOL1K;
    k.IPZBIN.reset();
    k.PZBCOF.reset();
    k.IPZTER.reset();
    k.PZTCOF.reset();
    data::CSOL2A = {};
    data::CUNTHM.IPITZ = 0;
    data::CUNTHM.NPZBIN = data::CUNTHM.NPZTER = 0;
    data::CSOL2B.NGTD = 300;
    CacheFixture::TearDown();
  }

  // Species 2.. are the ions with the given charges and molalities.
  void make(const std::vector<double>& z, const std::vector<double>& molal) {
    const int nu = 1 + static_cast<int>(z.size());
    data::CSOL2A.NU = nu;
    thermo_test::fresh(data::CSOL2F.ZERM, nu);
    thermo_test::fresh(data::CSOL2F.HKF, 15, nu);
    thermo_test::fresh(data::CSOL2E.IION, nu);
    thermo_test::fresh(data::CSOL2E.IAQ, nu);
    const int nv = 6 + nu;
    thermo_test::fresh(data::CSOL3B.NAMEV, nv);
    thermo_test::fresh(data::CSOL3L.KV, 8, nv);
    thermo_test::fresh(data::CSOL3L.AV, nv);
    thermo_test::fresh(data::CSOL3L.N, 2);
    data::CSOL3L.N(1) = nv;
    thermo_test::fresh(data::CUNTHM.IXVAR, nu);
    for (int v = 1; v <= nv; ++v) data::CSOL3L.KV(8, v) = v;
    data::CSOL3B.NAMEV(1) = "H2O";
    data::CSOL3B.NAMEV(2) = "I";
    data::CSOL3B.NAMEV(3) = "LIQMOL";
    data::CSOL3B.NAMEV(4 + nu) = "SSE8";
    data::CSOL3B.NAMEV(5 + nu) = "LIQSUM";
    data::CSOL3B.NAMEV(6 + nu) = "SSE9";
    data::CSOL3L.AV(5 + nu) = 1.0;
    double total = kWaterMolPerKg, I = 0.0;
    for (std::size_t k = 0; k < z.size(); ++k) {
      total += molal[k];
      I += 0.5 * molal[k] * z[k] * z[k];
    }
    value("H2O") = kWaterMolPerKg / total;
    value("I") = I;
    value("LIQMOL") = kWaterMolPerKg;
    for (int i = 1; i <= nu; ++i) {
      data::CSOL3B.NAMEV(3 + i) = "X" + std::to_string(i);
      data::CUNTHM.IXVAR(i) = 3 + i;
      if (i == 1) {
        data::CSOL3L.AV(3 + i) = kWaterMolPerKg / total;
        continue;
      }
      data::CSOL2F.ZERM(i) = z[static_cast<std::size_t>(i - 2)];
      data::CSOL2E.IION(i) = 1;
      data::CSOL3L.AV(3 + i) = molal[static_cast<std::size_t>(i - 2)] / total;
    }
    // Pitzer lists.
    auto& m = data::CSOL2M;
    int nc = 0, na = 0;
    for (double q : z) (q > 0 ? nc : na)++;
    data::CSOL2A.NPCAT = nc;
    data::CSOL2A.NPANI = na;
    thermo_test::fresh(m.IPZCAT, std::max(nc, 1));
    thermo_test::fresh(m.IPZANI, std::max(na, 1));
    thermo_test::fresh(m.IPZION, nu);
    thermo_test::fresh(m.IPZNEU, nu);
    int c = 0, a = 0;
    for (int i = 2; i <= nu; ++i) {
      if (data::CSOL2F.ZERM(i) > 0) {
        m.IPZCAT(++c) = i;
        m.IPZION(i) = c;
      } else {
        m.IPZANI(++a) = i;
        m.IPZION(i) = -a;
      }
    }
    for (auto* t : {&m.PZB0, &m.PZB1, &m.PZB2, &m.PZC}) thermo_test::fresh(*t, std::max(nc, 1), std::max(na, 1));
    const int pc = std::max(nc * (nc - 1) / 2, 1), pa = std::max(na * (na - 1) / 2, 1);
    thermo_test::fresh(m.PZTHC, pc);
    thermo_test::fresh(m.PZTHA, pa);
    thermo_test::fresh(m.PZPSIC, pc, std::max(na, 1));
    thermo_test::fresh(m.PZPSIA, pa, std::max(nc, 1));
    for (auto* t : {&m.PZLNA, &m.PZLNC, &m.PZLNN, &m.PZZETA}) thermo_test::fresh(*t, 1, 1);
    data::CSOL2B.NGTD = 0;
  }

  double& value(const std::string& name) {
    for (int v = 1; v <= data::CSOL3L.N(1); ++v)
      if (data::CSOL3B.NAMEV(v) == name) return data::CSOL3L.AV(v);
    throw std::runtime_error(name);
  }

  // Binary Pitzer entries with constant coefficients (c1 only).
  void pitzer_binary(const std::vector<std::array<double, 4>>& rows) {
    auto& k = data::CSOL1K;
    const int n = static_cast<int>(rows.size());
    thermo_test::fresh(k.IPZBIN, 4, n);
    thermo_test::fresh(k.PZBCOF, 10, n);
    for (int j = 1; j <= n; ++j) {
      const auto& r = rows[static_cast<std::size_t>(j - 1)];
      k.IPZBIN(1, j) = static_cast<int>(r[0]);
      k.IPZBIN(2, j) = static_cast<int>(r[1]);
      k.IPZBIN(3, j) = static_cast<int>(r[2]);
      k.PZBCOF(1, j) = r[3];
    }
    data::CUNTHM.NPZBIN = n;
    data::CUNTHM.IPITZ = 1;
  }

  std::vector<double> lng() {
    lng_.assign(static_cast<std::size_t>(data::CSOL2A.NU), 0.0);
    elec::PITZGAM(base::ArrayRef<double, 1>(lng_.data(), data::CSOL2A.NU), lnaw_);
    return lng_;
  }
  std::vector<double> lng_;
  double lnaw_ = 0.0;
};

// Debye-Hueckel osmotic slope 0.3915 at 25 C; 0.4599 at 100 C (Bradley-Pitzer).
TEST_F(Solution, DebyeHueckelSlopeOfPitzerModel) {
  make({1, -1}, {1, 1});
  data::CUNTHM.IPITZ = 1;
  elec::INTER1(298.15);
  EXPECT_NEAR(data::CUNTHM.APHI, 0.3915, 5e-4);
  elec::INTER1(373.15);
  EXPECT_NEAR(data::CUNTHM.APHI, 0.4598, 3e-3);
}

TEST_F(Solution, SingularTemperaturesOfPitzerFunctionsStopClearly) {
  make({1, -1}, {1, 1});
  pitzer_binary({{2, 3, 1, 0.0765}});
  // A zero coefficient of a pole term contributes nothing at the pole (no NaN).
  elec::INTER1(300.0);
  EXPECT_EQ(data::CSOL2M.PZB0(1, 1), 0.0765);
  // At a pole of the slope itself the run stops with a message naming the routine.
  try {
    elec::INTER1(263.0);
    FAIL() << "no stop at 263 K";
  } catch (const base::FatalStop& e) {
    EXPECT_NE(std::string(e.what()).find("inter1:"), std::string::npos);
  }
  data::CUNTHM.IPITZ = 0;
  elec::INTER1(227.0);  // without the Pitzer family nothing is singular there
}

// Mean activity coefficient of NaCl at 1 mol/kg and 25 C: 0.657 (Robinson and Stokes), and
// the osmotic coefficient 0.936, from the Pitzer and Mayorga parameters.
TEST_F(Solution, NaClMeanActivityCoefficientAt25C) {
  make({1, -1}, {1.0, 1.0});
  pitzer_binary({{2, 3, 1, 0.0765}, {2, 3, 2, 0.2664}, {2, 3, 4, 0.00127}});
  elec::INTER1(298.15);
  const auto g = lng();
  EXPECT_NEAR(std::exp((g[1] + g[2]) / 2.0), 0.657, 0.002);
  const double phi = -lnaw_ / (0.0180153 * 2.0);
  EXPECT_NEAR(phi, 0.936, 0.002);
}

TEST_F(Solution, ZeroIonicStrengthGivesIdealSolution) {
  make({1, -1}, {0.0, 0.0});
  pitzer_binary({{2, 3, 1, 0.0765}, {2, 3, 2, 0.2664}, {2, 3, 4, 0.00127}});
  elec::INTER1(298.15);
  const auto g = lng();
  EXPECT_EQ(g[1], 0.0);
  EXPECT_EQ(g[2], 0.0);
  EXPECT_EQ(lnaw_, 0.0);
  // Near zero the limiting law holds: ln gamma = -A_phi (sqrt(I)/(1 + 1.2 sqrt(I)) +
  // (2/1.2) ln(1 + 1.2 sqrt(I))) to first order.
  make({1, -1}, {1e-10, 1e-10});
  pitzer_binary({{2, 3, 1, 0.0765}, {2, 3, 2, 0.2664}});
  elec::INTER1(298.15);
  const auto g2 = lng();
  EXPECT_NEAR(g2[1], -data::CUNTHM.APHI * 3.0 * 1e-5, 1e-8);
}

// The activity and osmotic coefficients of one salt hold to each other as the Gibbs-Duhem
// relation asks: ln gamma+- (m) = (phi(m) - 1) + integral from 0 to m of (phi - 1)/m' dm'. One
// salt per branch of the ion-size parameters (alpha): singly charged ions (2 and 12), 2-2 (1.4
// and 12), 3-2 (1.4 and 50), each with all four coefficients so that every alpha term counts.
TEST_F(Solution, PitzerActivityAndOsmoticCoefficientsObeyGibbsDuhem) {
  struct Salt {
    const char* name;
    double zc, za;  // charges
    double nc, na;  // ions per formula unit
    double b0, b1, b2, cphi;
  };
  const Salt salts[] = {{"1-1", 1, -1, 1, 1, 0.0765, 0.2664, -0.5, 0.00127},
                        {"2-2", 2, -2, 1, 1, 0.2210, 3.343, -37.23, 0.0250},
                        {"3-2", 3, -2, 2, 3, 0.5, 8.0, -20.0, 0.01}};
  const double m = 0.5;
  for (const Salt& s : salts) {
    SCOPED_TRACE(s.name);
    const double nu = s.nc + s.na;
    // ln gamma+- and phi of the salt at molality ms (> 0).
    auto coefficients = [&](double ms, double& lngm, double& phi) {
      make({s.zc, s.za}, {s.nc * ms, s.na * ms});
      pitzer_binary({{2, 3, 1, s.b0}, {2, 3, 2, s.b1}, {2, 3, 3, s.b2}, {2, 3, 4, s.cphi}});
      elec::INTER1(298.15);
      const auto g = lng();
      lngm = (s.nc * g[1] + s.na * g[2]) / nu;
      phi = -lnaw_ / (0.0180153 * nu * ms);
    };
    // The integral over u = sqrt(m'): 2 (phi - 1)/u, whose limit at u = 0 is the limiting
    // law's -2 A_phi |zc za| sqrt(I/m), by Simpson's rule.
    const int n = 4000;
    const double top = std::sqrt(m), h = top / n;
    const double k = 0.5 * (s.nc * s.zc * s.zc + s.na * s.za * s.za);  // I / m
    double lngm = 0.0, phi = 0.0;
    coefficients(m, lngm, phi);
    double sum = -2.0 * data::CUNTHM.APHI * std::fabs(s.zc * s.za) * std::sqrt(k);
    for (int i = 1; i <= n; ++i) {
      const double u = i * h;
      double l = 0.0, p = 0.0;
      coefficients(u * u, l, p);
      const double f = 2.0 * (p - 1.0) / u;
      sum += (i == n ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0)) * f;
    }
    const double integral = sum * h / 3.0;
    coefficients(m, lngm, phi);
    EXPECT_NEAR(lngm, (phi - 1.0) + integral, 1e-6) << "ln gamma " << lngm << " phi " << phi;
  }
}

// E-theta depends on both charges: the pairs (1, 6) and (2, 3) share the product 6 but not
// the terms. A cation of charge 6 at zero molality must not change the other ions.
TEST_F(Solution, EthetaTermsKeyedByBothCharges) {
  double e16[2], ep16[2], e23[2], ep23[2];
  elec::PITZELECTS(1, 6, 1, 1.0, 0.39, base::ArrayRef<double, 1>(e16, 2), base::ArrayRef<double, 1>(ep16, 2));
  elec::PITZELECTS(2, 3, 1, 1.0, 0.39, base::ArrayRef<double, 1>(e23, 2), base::ArrayRef<double, 1>(ep23, 2));
  EXPECT_NE(e16[0], e23[0]);

  auto run = [&](bool with6) {
    if (with6)
      make({1, 6, 2, 3, -1}, {0.5, 0.0, 0.3, 0.2, 2.0});
    else
      make({1, 2, 3, -1}, {0.5, 0.3, 0.2, 2.0});
    data::CUNTHM.IPITZ = 1;
    elec::INTER1(298.15);
    const auto g = lng();
    // Species: water, Na, [X6], Mg, Fe, Cl.
    return std::vector<double>{g[1], g[with6 ? 3 : 2], g[with6 ? 4 : 3]};
  };
  const auto a = run(false);
  const auto b = run(true);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)], 1e-12) << k;
}

TEST_F(Solution, EthetaAtZeroIonicStrengthIsZero) {
  double e[1], ep[1];
  elec::PITZELECTS(1, 2, 1, 0.0, 0.39, base::ArrayRef<double, 1>(e, 1), base::ArrayRef<double, 1>(ep, 1));
  EXPECT_EQ(e[0], 0.0);
  EXPECT_EQ(ep[0], 0.0);
}

// Debye-Hueckel A of water: 0.509 at 25 C (Robinson and Stokes) and 0.600 at 100 C;
// B 0.3288e8 /cm at 25 C.
TEST_F(Solution, DebyeHueckelParametersOfWater) {
  EXPECT_NEAR(elec::QOAGAM(298.15, 1.0), 0.5091, 0.0005);
  EXPECT_NEAR(elec::QOBGAM(298.15, 1.0), 0.3288e8, 0.001e8);
  elec::QOHGIN();
  EXPECT_NEAR(elec::QOAGAM(373.15, 1.01325), 0.600, 0.005);
}

// At a solution's bubble pressure, below the saturation pressure of pure water, the solvent
// is still liquid water: A stays about 0.60 at 100 C instead of the steam value.
TEST_F(Solution, DebyeHueckelABelowSaturationPressureUsesLiquidWater) {
  const double liquid = elec::QOAGAM(373.15, 1.2);
  elec::QOHGIN();
  const double low = elec::QOAGAM(373.15, 0.9);
  EXPECT_NEAR(low, liquid, 1e-3);
  elec::QOHGIN();
  EXPECT_NEAR(elec::QOBGAM(373.15, 0.5), elec::QOBGAM(373.15, 1.2), 1e-3 * 0.34e8);
}

TEST_F(Solution, DebyeHueckelCacheAndReset) {
  const double a = elec::QOAGAM(298.15, 1.0);
  data::CUNTHM.VAGAM = 7.0;
  // The very state takes the kept value; a state 5e-9 relative off is formed afresh.
  EXPECT_EQ(elec::QOAGAM(298.15, 1.0), 7.0);
  EXPECT_NEAR(elec::QOAGAM(298.15 * (1 + 5e-9), 1.0), a, 1e-6 * a);
  elec::QOHGIN();
  EXPECT_EQ(elec::QOAGAM(298.15, 1.0), a);
}

// The extended Debye-Hueckel ion-size term and the water term stay finite without ions.
TEST_F(Solution, IonSizeTermAndWaterTermWithoutIons) {
  make({1, -1}, {0.0, 0.0});
  data::CSOL2F.HKF(1, 2) = 86930.0;
  data::CSOL2F.HKF(1, 3) = 91730.0;
  double a0 = -1.0;
  EXPECT_EQ(elec::QODHDN(298.15, 1.0, a0), 1.0);
  EXPECT_EQ(a0, 0.0);
  const double aw = elec::QOAH2O(298.15, 1.0);
  EXPECT_TRUE(std::isfinite(aw));
  EXPECT_EQ(aw, 0.0);
}

TEST_F(Solution, PairRecordsAndVolumes) {
  auto& u = data::CUNTHM;
  u.NPRREC = 2;
  thermo_test::fresh(u.PRREC, 16, 2);
  thermo_test::fresh(u.IPRREC, 2, 2);
  u.PRREC(1, 1) = 5.0;
  u.PRREC(3, 1) = 0.25;
  u.IPRREC(1, 1) = 3;
  u.IPRREC(2, 1) = 3;
  u.PRREC(1, 2) = 7.0;
  u.PRREC(3, 2) = 9.0;
  u.IPRREC(1, 2) = 3;
  u.IPRREC(2, 2) = 5;
  EXPECT_EQ(elec::QOBTER(3, 5), 0.25);  // matched by the type-5 record of species 3 and 3
  EXPECT_EQ(elec::QOBTER(2, 5), 0.0);
  u.NPRREC = 0;
  u.PRREC.reset();
  u.IPRREC.reset();
  double v = -1.0;
  elec::PVMOL(5, 25.0, v);
  EXPECT_NEAR(v, 18.07, 0.01);  // molar volume of water at 25 C
  elec::PVMOL(6, 25.0, v);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(elec::GET_NSOLSUB(), 0);
  // Reaction volumes take their 25 C values at 25 C (water's volume there is 18.0734 cm3/mol).
  double dv[12];
  elec::PRCORR(298.15, base::ArrayRef<double, 1>(dv, 12));
  EXPECT_NEAR(dv[0], -22.11, 1e-3);
  EXPECT_NEAR(dv[5], -42.42, 2e-3);
  EXPECT_DOUBLE_EQ(dv[11], -61.47);
}

}  // namespace
