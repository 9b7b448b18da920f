// The activity-coefficient entry: ionic strength, the multicomponent aqueous model and the
// bookkeeping of the mixed-solvent branch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "thermo/activity.hpp"
#include "thermo_fixture.hpp"

namespace {

constexpr double kWaterPerKg = 55.508250191225926;

// A model of species 1 water, 2 water vapour (NP = 1) and the given solutes, each with a
// mole-fraction variable "X<i>" and a log variable "L<i>", plus "I", "LIQMOL" and "PT".
struct Solute {
  std::string name;
  double z;
  int type = 0;
  double b = 0.0;
};

class Entry : public thermo_test::CacheFixture {
 protected:

  void make(const std::vector<Solute>& solutes, int frame) {
    const int nu = 2 + static_cast<int>(solutes.size());
    auto& a = data::CSOL2A;
    a.NU = nu;
    a.NP = 1;
    data::PROBQO.NMSE = nu;
    thermo_test::fresh(data::CSOL2F.ZERM, nu);
    thermo_test::fresh(data::CSOL2E.IION, nu);
    thermo_test::fresh(data::CSOL2E.IAQ, nu);
    thermo_test::fresh(data::CSOL2E.IVAP, nu);
    thermo_test::fresh(data::CSOL2J.VNAME, nu);
    thermo_test::fresh(data::CSOL127.MLTSPI, nu);
    thermo_test::fresh(data::CSOL127.MLTSPR, nu);
    thermo_test::fresh(data::CSOL102.A1, 2 * nu);
    thermo_test::fresh(data::CSOL126.MSEOUT, nu);
    thermo_test::fresh(data::CSOL126.MSESAV, nu);
    thermo_test::fresh(data::CMSE16.IMSEA, nu);
    data::CSOL127.MSEFRAME = frame;
    data::CSOL2J.VNAME(1) = "H2O";
    data::CSOL2J.VNAME(2) = "H2OVAP";
    data::CSOL2E.IVAP(2) = 4;
    for (int k = 0; k < static_cast<int>(solutes.size()); ++k) {
      const int i = 3 + k;
      const auto& s = solutes[static_cast<std::size_t>(k)];
      data::CSOL2J.VNAME(i) = s.name;
      data::CSOL2F.ZERM(i) = s.z;
      (s.z != 0.0 ? data::CSOL2E.IION(i) : data::CSOL2E.IAQ(i)) = 1;
      data::CSOL127.MLTSPI(i) = s.type;
      data::CSOL127.MLTSPR(i) = s.b;
    }
    // Variables: X<i> = i, L<i> = nu + i, then "I", "LIQMOL", "PT", "X<i>O" (second liquid).
    const int nv = 3 * nu + 3;
    thermo_test::fresh(data::CSOL3B.NAMEV, nv);
    thermo_test::fresh(data::CSOL3L.KV, 8, nv);
    thermo_test::fresh(data::CSOL3L.AV, nv);
    for (int v = 1; v <= nv; ++v) data::CSOL3L.KV(8, v) = v;
    auto& d = data::CSOL5D;
    for (auto* t : {&d.NVLOC, &d.NALOC, &d.NV2LOC}) thermo_test::fresh(*t, nu);
    for (int i = 1; i <= nu; ++i) {
      data::CSOL3B.NAMEV(i) = "X" + std::to_string(i);
      data::CSOL3B.NAMEV(nu + i) = "L" + std::to_string(i);
      d.NVLOC(i) = i;
      d.NALOC(i) = nu + i;
    }
    auto& s = data::CSETUP;
    s.NIPTR = 2 * nu + 1;
    s.NLIQPT = 2 * nu + 2;
    s.NPTPTR = 2 * nu + 3;
    for (int i = 1; i <= nu; ++i) data::CSOL3B.NAMEV(2 * nu + 3 + i) = "X" + std::to_string(i) + "O";
    av(s.NPTPTR) = 1.0;
  }

  // Composition of water and the solutes by molality (per kg of water), with the log
  // variables consistent; the vapour species is absent (log floor).
  void molal(const std::vector<double>& m) {
    const int nu = data::CSOL2A.NU;
    double total = kWaterPerKg;
    for (double v : m) total += v;
    set_x(1, kWaterPerKg / total);
    set_x(2, 0.0);
    for (int k = 0; k < static_cast<int>(m.size()); ++k) set_x(3 + k, m[static_cast<std::size_t>(k)] / total);
    av(data::CSETUP.NLIQPT) = total;
    (void)nu;
  }

  void set_x(int i, double x) {
    const int nu = data::CSOL2A.NU;
    av(i) = x;
    av(nu + i) = x > 0.0 ? std::log(x) : -300.0;
  }

  static double& av(int v) { return data::CSOL3L.AV(v); }
  static double& lngam(int i) { return data::CSOL102.A1(i); }

  void TearDown() override {
    for (auto* a : {&data::CSOL2F.ZERM, &data::CSOL127.MLTSPR, &data::CSOL102.A1, &data::CSOL126.MSEOUT,
                    &data::CSOL126.MSESAV, &data::CSOL3L.AV})
      a->reset();
    for (auto* a : {&data::CSOL2E.IION, &data::CSOL2E.IAQ, &data::CSOL2E.IVAP, &data::CSOL127.MLTSPI,
                    &data::CMSE16.IMSEA, &data::CSOL5D.NVLOC, &data::CSOL5D.NALOC, &data::CSOL5D.NV2LOC})
      a->reset();
    data::CSOL2J.VNAME.reset();
    data::CSOL3B.NAMEV.reset();
    data::CSOL3L.KV.reset();
    data::CSOL2A = {};
    data::CSOL127.MSEFRAME = 0;
    data::PROBQO.NMSE = 300;
    auto& s = data::CSETUP;
    s.NIPTR = s.NLIQPT = s.NPTPTR = 0;
    CacheFixture::TearDown();
  }
};

const std::vector<Solute> kNaCl = {{"NAION", 1.0}, {"CLION", -1.0}};

TEST_F(Entry, IonicStrengthIsMolalAndStoredInI) {
  make(kNaCl, 0);
  molal({1.0, 1.0});
  double xi = 0.0;
  elec::ISTREN(xi);
  EXPECT_NEAR(xi, 1.0, 1e-12);
  EXPECT_NEAR(av(data::CSETUP.NIPTR), 1.0, 1e-12);
}

TEST_F(Entry, IonicStrengthCappedForCallersOnlyBelowTypeOne) {
  // 2 ions of charge 5 at 6 mol/kg: I = 0.5 (6 * 25 + 6 * 25) = 150.
  make({{"AION", 5.0}, {"BION", -5.0}}, 0);
  molal({6.0, 6.0});
  double xi = 0.0;
  elec::ISTREN(xi);
  EXPECT_DOUBLE_EQ(xi, 100.0);
  EXPECT_NEAR(av(data::CSETUP.NIPTR), 150.0, 1e-9);
  data::CSOL127.MSEFRAME = 3;
  elec::ISTREN(xi);
  EXPECT_NEAR(xi, 150.0, 1e-9);
}

TEST_F(Entry, MixedSolventIonicStrengthIsOnTheMoleFractionScale) {
  make(kNaCl, 1);
  molal({1.0, 1.0});
  double xi = 0.0;
  elec::ISTREN(xi);
  EXPECT_NEAR(xi, 1.0 / (kWaterPerKg + 2.0), 1e-14);
}

TEST_F(Entry, AbsentSpeciesCountNothing) {
  make(kNaCl, 0);
  molal({1.0, 1.0});
  av(data::CSOL2A.NU + 3) = -300.0;  // the cation's log variable at the floor
  av(data::CSOL2A.NU + 4) = 299.5;   // beyond the upper bound
  double xi = 1.0;
  elec::ISTREN(xi);
  EXPECT_DOUBLE_EQ(xi, 0.0);
}

// ln a_w by a fine-step integral of the Gibbs-Duhem relation with the formula routine:
// ln a_w = -Mw (Mt + integral over h of sum_j m_j d ln gamma_j / dh).
double fine_gibbs_duhem(const std::vector<double>& m, double T) {
  const int nu = data::CSOL2A.NU;
  double mt = 0.0;
  for (double v : m) mt += v;
  auto lng = [&](double h, std::vector<double>& g) {
    std::vector<double> r(static_cast<std::size_t>(nu), 0.0);
    for (std::size_t k = 0; k < m.size(); ++k) r[2 + k] = h * m[k] / mt;
    g.assign(static_cast<std::size_t>(nu), 0.0);
    elec::MLTACT1(nu, T, 1.0, base::ArrayRef<double, 1>(r.data(), nu), base::ArrayRef<double, 1>(g.data(), nu));
  };
  const int steps = 20000;
  const double dh = mt / steps;
  double S = 0.0;
  std::vector<double> g0, g1;
  for (int s = 0; s < steps; ++s) {
    const double h0 = s * dh, h1 = h0 + dh, hm = h0 + 0.5 * dh;
    lng(h0 + 1e-300, g0);
    lng(h1, g1);
    for (std::size_t k = 0; k < m.size(); ++k) S += hm * m[k] / mt * (g1[2 + k] - g0[2 + k]);
  }
  return -0.018015 * (mt + S);
}

TEST_F(Entry, MulticomponentSodiumChlorideAgainstPublishedAndGibbsDuhem) {
  make(kNaCl, 3);
  struct Case {
    double m, aw;
  };
  for (const Case c : {Case{0.1, 0.99665}, Case{1.0, 0.9659}, Case{3.0, 0.88765}}) {
    std::vector<double> M = {1.0, 0.0, c.m, c.m}, G(4, 0.0);
    elec::MLTACT(4, 298.15, 1.0, base::ArrayRef<double, 1>(M.data(), 4), base::ArrayRef<double, 1>(G.data(), 4));
    EXPECT_NEAR(std::exp(G[0]), c.aw, 1e-4) << c.m;
    EXPECT_NEAR(G[0], fine_gibbs_duhem({c.m, c.m}, 298.15), 1e-4) << c.m;
    EXPECT_EQ(G[1], 0.0);
    if (c.m == 1.0) {
      EXPECT_NEAR(G[2], -0.38671, 1e-4);
      EXPECT_NEAR(G[3], -0.38671, 1e-4);
    }
  }
}

TEST_F(Entry, MulticomponentSoluteKinds) {
  // An ion with trailing blanks, a name with ION followed by a letter (neutral), a type-2
  // solute and a type-1 solute (copies ln a_w), b factors 2, 3 (and 0 counting as 1).
  make({{"NAION", 1.0}, {"CLION", -1.0}, {"IONICAQ", 0.0, 0, 2.0}, {"SUGARAQ", 0.0, 2, 3.0}, {"GLYAQ", 0.0, 1, 0.0}},
       3);
  const double T = 323.15, tc = 50.0;
  std::vector<double> M = {1.0, 0.0, 0.5, 0.5, 0.2, 0.3, 0.1}, G(7, 0.0);
  G[0] = -0.123;
  elec::MLTACT1(7, T, 1.0, base::ArrayRef<double, 1>(M.data(), 7), base::ArrayRef<double, 1>(G.data(), 7));
  const double I = 0.5;
  const double F = 1.611809565095832 * (1.0 - std::exp(-std::pow(10.0, 0.00495 * tc - 1.9826) * I));
  const double L = (6.97222766158597e-7 * T * T + 0.22200282070698374) * I +
                   0.3049215578785563 * (1.0 - (1.0 + 2.0 * std::sqrt(I) - 2.0 * I) * std::exp(-2.0 * std::sqrt(I)));
  EXPECT_DOUBLE_EQ(G[0], -0.123);
  EXPECT_NEAR(G[4], 2.0 * F, 1e-14);
  EXPECT_NEAR(G[5], 3.0 * L, 1e-14);
  EXPECT_DOUBLE_EQ(G[6], -0.123);
  EXPECT_DOUBLE_EQ(G[2], G[3]);
  // The neutral and type-2 solutes raise the ions' coefficient above the bare ionic term.
  std::vector<double> M0 = {1.0, 0.0, 0.5, 0.5, 0.0, 0.0, 0.0}, G0(7, 0.0);
  elec::MLTACT1(7, T, 1.0, base::ArrayRef<double, 1>(M0.data(), 7), base::ArrayRef<double, 1>(G0.data(), 7));
  EXPECT_GT(G[2], G0[2]);
}

TEST_F(Entry, MulticomponentEntryConvertsToTheMoleFractionScale) {
  make(kNaCl, 3);
  molal({1.0, 1.0});
  lngam(2) = 7.0;  // the vapour species is not the model's: cleared
  elec::ACTADD(298.15, 1);
  const double xw = av(1), lnxw = av(data::CSOL2A.NU + 1);
  std::vector<double> M = {xw * av(data::CSETUP.NLIQPT), 0.0, 1.0, 1.0}, G(4, 0.0);
  elec::MLTACT(4, 298.15, 1.0, base::ArrayRef<double, 1>(M.data(), 4), base::ArrayRef<double, 1>(G.data(), 4));
  EXPECT_NEAR(lngam(1), G[0] - lnxw, 1e-9);
  EXPECT_EQ(lngam(2), 0.0);
  EXPECT_NEAR(lngam(3), G[2] - lnxw + std::log(kWaterPerKg), 1e-9);
  EXPECT_NEAR(lngam(4), G[3] - lnxw + std::log(kWaterPerKg), 1e-9);
  EXPECT_NEAR(av(data::CSETUP.NIPTR), 1.0, 1e-12);
  // The second-liquid selector changes nothing in this model.
  const double first = lngam(3);
  lngam(3) = 0.0;
  elec::ACTADD(298.15, 2);
  EXPECT_DOUBLE_EQ(lngam(3), first);
  EXPECT_EQ(lngam(data::CSOL2A.NU + 3), 0.0);
}

TEST_F(Entry, MulticomponentPureWaterAndNoWater) {
  make(kNaCl, 3);
  molal({0.0, 0.0});
  set_x(1, 0.9);  // a water fraction below 1 shows the -ln xw term alone
  elec::ACTADD(298.15, 1);
  EXPECT_NEAR(lngam(1), -std::log(0.9), 1e-14);
  EXPECT_NEAR(lngam(3), -std::log(0.9) + std::log(kWaterPerKg), 1e-14);
  // No water: no molalities, the coefficients stay 0 (no division by the water fraction).
  molal({1.0, 1.0});
  set_x(1, 0.0);
  lngam(3) = 5.0;
  elec::ACTADD(298.15, 1);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(lngam(i), 0.0) << i;
}

TEST_F(Entry, OtherModelTypesOnlyUpdateTheIonicStrength) {
  for (int frame : {0, 2}) {
    make(kNaCl, frame);
    molal({1.0, 1.0});
    for (int i = 1; i <= 8; ++i) lngam(i) = 0.5 * i;
    elec::ACTADD(298.15, 1);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(lngam(i), 0.5 * i);
    EXPECT_NEAR(av(data::CSETUP.NIPTR), 1.0, 1e-12);
  }
}

// The second liquid's call without that liquid clears its half of the coefficients and its own
// copy of the raw results; the raw results stay those of the first liquid's call (function 31
// reads them).
TEST_F(Entry, MixedSolventSecondLiquidWithoutPhaseClearsItsHalfAndItsCopyButKeepsTheRawResults) {
  make(kNaCl, 1);
  molal({1.0, 1.0});
  for (int k = 1; k <= 4; ++k) data::CMSE16.IMSEA(k) = k;
  for (int i = 1; i <= 8; ++i) lngam(i) = 1.0;
  data::CSOL126.MSEOUT.fill(3.0);
  data::CSOL126.MSESAV.fill(4.0);
  elec::ACTADD(298.15, 2);  // no species has a second-liquid variable
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(lngam(i), 1.0);
  for (int i = 5; i <= 8; ++i) EXPECT_EQ(lngam(i), 0.0);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(data::CSOL126.MSEOUT(k), 3.0);
    EXPECT_EQ(data::CSOL126.MSESAV(k), 0.0);
  }
}

}  // namespace

