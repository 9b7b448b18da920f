#include <gtest/gtest.h>

#include <cmath>

#include "aqueous_state.hpp"
#include "data/records.hpp"
#include "transport/conductivity.hpp"
#include "transport/engine_data.hpp"
#include "transport/limiting.hpp"
#include "transport/msa.hpp"

using namespace elec;

namespace transport_conductivity_test {

// Limiting ionic conductances at 25 C (S cm2/mol) and crystal radii (angstrom).
constexpr double kLamNa = 50.10, kLamK = 73.48, kLamCl = 76.35;
constexpr double kRNa = 0.95, kRK = 1.33, kRCl = 1.81;

double molar_conductivity(double c, double lamc, double rc) {
  trtest::set_state({{"NA+", 1.0, c, lamc, rc}, {"CL-", -1.0, c, kLamCl, kRCl}});
  double cond = 0.0;
  CONCALA(0, 298.15, cond);
  return 1000.0 * cond / c;
}

struct Measured {
  double c, nacl, kcl;
};

// Molar conductivities (S cm2/mol) of NaCl and KCl solutions at 25 C (Robinson and Stokes,
// Electrolyte Solutions, 2nd ed., Appendix 6.1).
const Measured kMeasured[] = {{0.001, 123.68, 146.95}, {0.005, 120.59, 143.55}, {0.01, 118.45, 141.27},
                              {0.02, 115.70, 138.34},  {0.05, 111.01, 133.37},  {0.1, 106.69, 128.96}};

// The model with crystal radii stays within 3 per cent of the measured values.
TEST(Concala, MolarConductivityOfNaClAndKClMatchesMeasuredValues) {
  for (const auto& m : kMeasured) {
    EXPECT_NEAR(molar_conductivity(m.c, kLamNa, kRNa), m.nacl, 0.03 * m.nacl) << "NaCl c=" << m.c;
    EXPECT_NEAR(molar_conductivity(m.c, kLamK, kRK), m.kcl, 0.03 * m.kcl) << "KCl c=" << m.c;
  }
}

TEST(Concala, SingleSaltEqualsTheMsaConductancesAtItsOwnIonicStrength) {
  const double c = 0.05;
  const double lam = molar_conductivity(c, kLamK, kRK);
  double x[2] = {c, c}, r[2] = {kRK, kRCl}, z[2] = {1.0, -1.0}, l0[2] = {kLamK, kLamCl}, o[2];
  // The table is at 25 C held as 298.1499939 K, so the limiting values carry the Walden
  // factor of that difference (a few parts in 1e8).
  MSA(298.15, VecR(x, 2), VecR(r, 2), VecR(z, 2), VecR(l0, 2), VecR(o, 2));
  EXPECT_NEAR(lam, o[0] + o[1], 1e-6 * lam);
}

TEST(Concala, NoConductivityAboveTheCriticalLimitOrWithoutBothIonSigns) {
  trtest::set_state({{"K+", 1.0, 0.01, kLamK, kRK}, {"CL-", -1.0, 0.01, kLamCl, kRCl}});
  double cond = -1.0;
  CONCALA(0, 647.0, cond);
  EXPECT_EQ(cond, 0.0);
  CONCALA(0, 646.996, cond);
  EXPECT_GT(cond, 0.0);
  CONCALA(0, std::nan(""), cond);
  EXPECT_EQ(cond, 0.0);
  trtest::set_state({{"K+", 1.0, 0.01, kLamK, kRK}, {"NAOHAQ", 0.0, 0.01, 0.0, 2.0}});
  CONCALA(0, 298.15, cond);
  EXPECT_EQ(cond, 0.0);
}

TEST(Concala, ModeOneWritesScaledAndLimitingIonConductances) {
  trtest::set_state({{"K+", 1.0, 0.01, kLamK, kRK}, {"CL-", -1.0, 0.01, kLamCl, kRCl}});
  double cond = 0.0;
  CONCALA(1, 298.15, cond);
  auto& spconr = eng::SPCONR();
  auto& spcond = eng::SPCOND();
  EXPECT_NEAR(spconr(2), kLamK, 1e-4);
  EXPECT_NEAR(spconr(3), kLamCl, 1e-4);
  // No input species besides water: CTOT = 0 leaves the scaled values at the limiting ones.
  EXPECT_EQ(spcond(2), spconr(2));
  EXPECT_EQ(spcond(1), 0.0);
}

TEST(Effsig, FormsOfThePairSize) {
  IonList cat, ani;
  cat.n = ani.n = 1;
  cat.z[0] = 1.0;
  ani.z[0] = -1.0;
  cat.c[0] = ani.c[0] = 0.04;  // I = 0.04
  double par[12] = {4.0};
  double s = -100.0;
  EFFSIG(cat, ani, 1, par, 298.15, -100.0, s);
  EXPECT_EQ(s, 4.0);
  par[0] = 0.005;
  EFFSIG(cat, ani, 1, par, 298.15, -100.0, s);
  EXPECT_EQ(s, 0.01);
  par[0] = 35.0;
  EFFSIG(cat, ani, 1, par, 298.15, -100.0, s);
  EXPECT_EQ(s, 20.0);
  // Three coefficients: a3 + sqrt(I) / |a1 + a2 sqrt(I)|^10.
  double p3[12] = {1.0, 1.0, 3.0};
  EFFSIG(cat, ani, 3, p3, 298.15, -100.0, s);
  EXPECT_NEAR(s, 3.0 + 0.2 / std::pow(1.2, 10), 1e-12);
  // No coefficients: the size stays as it came.
  s = -100.0;
  EFFSIG(cat, ani, 0, p3, 298.15, -100.0, s);
  EXPECT_EQ(s, -100.0);
}

// Four coefficients: a3 + sqrt(I) / |a1 + a2 sqrt(I)|^p. A power x^p that is 0 or underflows
// makes the term infinite at I > 0: the size is the cap, 20.
TEST(Effsig, VanishingPowerGivesTheCap) {
  IonList cat, ani;
  cat.n = ani.n = 1;
  cat.z[0] = 1.0;
  ani.z[0] = -1.0;
  cat.c[0] = ani.c[0] = 1.0;  // I = 1
  struct Row {
    const char* what;
    double par[4];
    double size;
  };
  const Row rows[] = {
      {"x = 0", {-2.0, 2.0, 3.0, 4.0}, 20.0},
      {"x^p underflows", {1e-100, 0.0, 3.0, 4.0}, 20.0},
      {"p < 0, x small: the term vanishes", {1e-30, 0.0, 3.0, -2.0}, 3.0},
      {"ordinary", {1.0, 1.0, 3.0, 2.0}, 3.25},
  };
  for (const Row& r : rows) {
    double par[12] = {r.par[0], r.par[1], r.par[2], r.par[3]};
    double s = -100.0;
    EFFSIG(cat, ani, 4, par, 298.15, -100.0, s);
    EXPECT_EQ(s, r.size) << r.what;
  }
  // At I = 0 the term is 0: the size is a3.
  cat.c[0] = ani.c[0] = 0.0;
  double par[12] = {0.0, 2.0, 3.0, 4.0};
  double s = -100.0;
  EFFSIG(cat, ani, 4, par, 298.15, -100.0, s);
  EXPECT_EQ(s, 3.0);
}

TEST(Concala, PairRecordWithIonicStrengthLimitExtrapolatesInSqrtI) {
  // KCl at I = 2 with a limit of 0.5: ln(G / G0) grows as sqrt(I) from its value at 0.5.
  const double c = 2.0;
  trtest::set_state({{"K+", 1.0, c, kLamK, kRK}, {"CL-", -1.0, c, kLamCl, kRCl}});
  eng::AqTables M = eng::aq();
  M.NALPAR = 1;
  M.IALPAR.reset();
  M.ALPAR.reset();
  M.IALPAR.allocate(2, 1);
  M.ALPAR.allocate(9, 1);
  M.IALPAR(1, 1) = 2;
  M.IALPAR(2, 1) = 3;
  M.ALPAR(1, 1) = 1.5;
  M.ALPAR(9, 1) = 0.5;
  double cond = 0.0;
  CONCALA(0, 298.15, cond);
  double x[2] = {0.5, 0.5}, r[2] = {1.5, 1.5}, z[2] = {1.0, -1.0}, l0[2] = {kLamK, kLamCl}, o[2];
  MSA(298.15, VecR(x, 2), VecR(r, 2), VecR(z, 2), VecR(l0, 2), VecR(o, 2));
  const double g0 = l0[0] + l0[1];
  const double u = std::log((o[0] + o[1]) / g0) / std::sqrt(0.5);
  EXPECT_NEAR(1000.0 * cond / c, g0 * std::exp(u * std::sqrt(2.0)), 1e-3);
  M.NALPAR = 0;
}

TEST(Msa, VanishingConcentrationGivesLimitingConductances) {
  double x[2] = {0.0, 0.0}, r[2] = {1.0, 2.0}, z[2] = {1.0, -1.0}, l0[2] = {50.0, 70.0}, o[2];
  MSA(298.15, VecR(x, 2), VecR(r, 2), VecR(z, 2), VecR(l0, 2), VecR(o, 2));
  EXPECT_EQ(o[0], 50.0);
  EXPECT_EQ(o[1], 70.0);
  MSACON(298.15, VecR(x, 2), VecR(r, 2), VecR(z, 2), VecR(l0, 2), 78.4, 8.9e-4, VecR(o, 2));
  EXPECT_EQ(o[0], 50.0);
  EXPECT_EQ(r[0], 1.0);
}

TEST(Msa, DiluteLimitFollowsTheSquareRootLaw) {
  // Lambda0 - Lambda proportional to sqrt(c) as c -> 0, with a slope above the
  // electrophoretic part alone of the Onsager law (60.3 for a 1:1 salt in water at 25 C).
  double slope[2];
  const double cs[2] = {1e-7, 1e-6};
  for (int k = 0; k < 2; ++k) {
    double x[2] = {cs[k], cs[k]}, r[2] = {kRK, kRCl}, z[2] = {1.0, -1.0}, l0[2] = {kLamK, kLamCl}, o[2];
    MSA(298.15, VecR(x, 2), VecR(r, 2), VecR(z, 2), VecR(l0, 2), VecR(o, 2));
    slope[k] = (l0[0] + l0[1] - o[0] - o[1]) / std::sqrt(cs[k]);
  }
  EXPECT_NEAR(slope[0], slope[1], 0.005 * slope[0]);
  EXPECT_GT(slope[0], 60.3);
  EXPECT_LT(slope[0], 94.6);
}

TEST(Msa, ClosureResidualAndIntegrand) {
  EXPECT_DOUBLE_EQ(MSAINT(1.0, 2.0), std::exp(-2.0));
  // At G = 0 the residual is C1/(eps T) sum rho z'^2, positive.
  double rec[10] = {3.0, 3.0, 0.1, 0.1, 1.0, -1.0, 298.15, 78.4, 0.0, 0.0};
  int flag = 7;
  const double r0 = MSAGAM(0.0, VecR(rec, 10), 10, flag, 1);
  EXPECT_EQ(flag, 0);
  EXPECT_GT(r0, 0.0);
  // Equal diameters in an electroneutral pair: Pn = 0.
  EXPECT_NEAR(rec[8], 0.0, 1e-15);
}

TEST(Msacon, ExchangingTheIonsExchangesTheResults) {
  double x[2] = {0.05, 0.05}, r[2] = {1.2, 1.9}, z[2] = {1.0, -1.0}, l0[2] = {60.0, 70.0}, o[2];
  MSACON(298.15, VecR(x, 2), VecR(r, 2), VecR(z, 2), VecR(l0, 2), 78.4, 8.9e-4, VecR(o, 2));
  double x2[2] = {0.05, 0.05}, r2[2] = {1.9, 1.2}, z2[2] = {-1.0, 1.0}, l2[2] = {70.0, 60.0}, o2[2];
  MSACON(298.15, VecR(x2, 2), VecR(r2, 2), VecR(z2, 2), VecR(l2, 2), 78.4, 8.9e-4, VecR(o2, 2));
  EXPECT_NEAR(o[0], o2[1], 1e-9);
  EXPECT_NEAR(o[1], o2[0], 1e-9);
  EXPECT_EQ(r[0], 1.2);
  EXPECT_EQ(r[1], 1.9);
}

TEST(Getlima, DefaultComposedAndLaterEntries) {
  trtest::set_state({{"K+", 1.0, 0.01, kLamK, kRK}, {"CL-", -1.0, 0.01, kLamCl, kRCl}, {"X+", 1.0, 0.0, 0.0, 0.0}});
  double size = 0.0, lam = 0.0;
  // Species 4 has no entry: 60 S cm2/mol at 25 C and size 2.
  GETLIMA(4, 298.15, size, lam);
  EXPECT_EQ(size, 2.0);
  EXPECT_NEAR(lam, 60.0, 1e-5);
  // Species 4 composed of one K+: it takes the constituent's conductance and size.
  eng::AqTables T = eng::aq();
  ++T.NALENT;
  T.IALSPC(T.NALENT) = 4;
  T.NALMPT(T.NALENT) = 0;
  T.NALCNS(T.NALENT) = 1;
  T.IALCSP(1) = 2;
  T.IALCNS(1) = 1;
  GETLIMA(4, 320.0, size, lam);
  double sk = 0.0, lk = 0.0;
  GETLIMA(2, 320.0, sk, lk);
  EXPECT_NEAR(lam, lk, 1e-12 * lk);
  EXPECT_NEAR(size, kRK, 1e-12);
  // A second entry for K+ replaces the first.
  ++T.NALENT;
  T.IALSPC(T.NALENT) = 2;
  T.NALMPT(T.NALENT) = 1;
  T.NALCNS(T.NALENT) = 0;
  T.ALMSIZ(T.NALENT) = 1.5;
  T.ALMPAR(T.NALENT) = 0.0;
  T.ALMTEM(3) = 25.0;
  T.ALMVAL(3) = 70.0;
  GETLIMA(2, 298.15, sk, lk);
  EXPECT_EQ(sk, 1.5);
  EXPECT_NEAR(lk, 70.0, 1e-4);
}

TEST(Concala, ModeOneScalesByTheRatioOfMolarToLimitingConductivity) {
  const double c = 0.02;
  trtest::set_state({{"K+", 1.0, c, kLamK, kRK}, {"CL-", -1.0, c, kLamCl, kRCl}});
  // One input species besides water (KCl) whose inflow variable holds its amount per kg of
  // water times the liquid ratio, so that CTOT = c.
  data::CSOL2A.NI = 2;
  data::CTRLOC.IVARIN(2) = 30;
  data::CSOL3L.KV(8, 30) = 30;
  data::CSOL3L.AV(30) = c;
  double cond = 0.0;
  CONCALA(1, 298.15, cond);
  const double lambda = 1000.0 * cond / c;
  const double o = (c * eng::SPCONR()(2) + c * eng::SPCONR()(3)) / c;
  EXPECT_NEAR(eng::SPCOND()(2), eng::SPCONR()(2) * lambda / o, 1e-9);
  EXPECT_LT(eng::SPCOND()(3), eng::SPCONR()(3));
  data::CSOL2A.NI = 1;
}

}  // namespace transport_conductivity_test
