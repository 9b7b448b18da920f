#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/records.hpp"
#include "services/streams.hpp"
#include "thermo/gibbs.hpp"
#include "thermo/hkf.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"
#include "thermo/water.hpp"
#include "model_fixture.hpp"

namespace {

class KValues : public thermo_test::ModelFixture {};

// Water dissociation H2O = H+ + OH- with the published HKF data of H+ and OH-.
void water_model() {
  auto& h = data::CSOL2F.HKF;
  data::CSOL2J.VNAME(1) = "H2O";
  data::CSOL2J.VNAME(2) = "HION";
  data::CSOL2J.VNAME(3) = "OHION";
  data::CSOL2E.IION(2) = data::CSOL2E.IION(3) = 1;
  data::CSOL2F.ZERM(2) = 1.0;
  data::CSOL2F.ZERM(3) = -1.0;
  h(1, 2) = 53870.0;  // absolute omega of H+ (conventional 0)
  // OH-: omega (absolute), a1..a4, c1, c2, G, S, H.
  const double oh[10] = {1.7246e5 - 53870.0, 0.12527, 7.38, 1.8423, -27821.0, 4.15, -103460.0,
                         -37595.0, -2.56, -54977.0};
  for (int k = 1; k <= 10; ++k) h(k, 3) = oh[k - 1];
}

// pKw from the standard states: 13.995 at 25 C, 12.26 at 100 C, 11.30 at 200 C (Bandura and
// Lvov 2006, saturation pressure), through the standard-state route of the K-value driver.
TEST_F(KValues, WaterIonisationThroughStandardStates) {
  make_model(3, 1);
  water_model();
  reaction(1, "KH2O", {{1, 1.0}}, {{2, 1.0}, {3, 1.0}});
  data::CSOL2F.NHELG = 1;
  data::CSOL2F.NHDIR = 1;
  data::CUNTHM.IMODSS = 2;
  struct Case {
    double T, pkw, tol;
  };
  for (const Case& c : {Case{298.15, 13.995, 0.01}, Case{373.15, 12.26, 0.05}, Case{473.15, 11.30, 0.08}}) {
    const double P = std::max(1.0, 10.0 * elec::QOPS(c.T)) / 1.01325;  // atm
    elec::QOKCAL(1, c.T, P);
    EXPECT_NEAR(-data::CSOL2B.AKV(1) / std::log(10.0), c.pkw, c.tol) << c.T;
  }
  // A second evaluation at the same state comes from the reaction's cache.
  data::CGEN17.KCACHE(3, 1) = 1.5;
  EXPECT_EQ(elec::QOHKVL(473.15, data::CGEN17.KCACHE(2, 1), 1), 1.5);
}

std::vector<std::string> g_trace;
int collect_trace(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) g_trace.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

// In the direct standard-state section a reaction on fitted coefficients is named on the
// message file at trace level 2 and above, with its first four coefficients.
TEST_F(KValues, DirectSectionNamesFittedReactionsAtTraceLevel2) {
  make_model(2, 1);
  reaction(1, "KA", {{2, 1.0}}, {});
  data::CSOL2F.NHELG = 1;
  data::CSOL2F.NHDIR = 1;
  data::CSOL2B.KFORM(1) = 1.0;
  data::CSOL2B.AXFIT(1, 1) = 1.5;
  data::CSOL2B.AXFIT(2, 1) = -800.0;
  data::CTRA2K.LINBUF.reset();
  data::CTRA2K.LINBUF.allocate(10);
  data::CSERVS.IPROUE = 1;
  elec::SET_FILEFCALL(&collect_trace);
  for (const int level : {1, 2}) {
    g_trace.clear();
    data::CSERVS.ITRACE = level;
    elec::QOKCAL(1, 300.0, 1.0);
    EXPECT_NEAR(data::CSOL2B.AKV(1), 2.302585 * (1.5 - 800.0 / 300.0), 1e-12);
    if (level == 1) {
      EXPECT_TRUE(g_trace.empty());
    } else {
      ASSERT_EQ(g_trace.size(), 3u);
      EXPECT_EQ(g_trace[1], "  HELG DIRECT SECTION, EQUIL EQN  1 USING KFIT VALUES:");
      EXPECT_EQ(g_trace[2], "     AX1=  1.5000E+00 AX2= -8.0000E+02 AX3=  0.0000E+00 AX4=  0.0000E+00");
    }
  }
  elec::SET_FILEFCALL(nullptr);
  data::CSERVS.IPROUE = 0;
  data::CSERVS.ITRACE = 0;
  data::CTRA2K.LINBUF.reset();
}

TEST_F(KValues, EmptyReactionHasLnKZero) {
  make_model(3, 1);
  EXPECT_EQ(elec::QOHKVL(300.0, 1.0, 1), 0.0);
}

TEST_F(KValues, CorrelationFormsAndDerivatives) {
  make_model(2, 2);
  auto& ax = data::CSOL2B.AXFIT;
  ax(1, 1) = 1.5, ax(2, 1) = -800.0, ax(3, 1) = 0.002, ax(4, 1) = -1e-6, ax(6, 1) = 0.01;
  data::CSOL2B.KFORM(2) = 2.0;
  ax(1, 2) = 1000.0, ax(2, 2) = -5000.0, ax(3, 2) = 10.0;
  const double T = 350.0, P = 2.0;
  elec::QOKCALC(2, T, P);
  const double l10 = 2.302585;
  EXPECT_NEAR(data::CSOL2B.AKV(1),
              l10 * (1.5 - 800.0 / T + 0.002 * T - 1e-6 * T * T) + l10 * 0.01 * P, 1e-12);
  EXPECT_NEAR(data::CSOL5G.DLNKDT(1), l10 * (0.002 + 800.0 / (T * T) - 2e-6 * T), 1e-12);
  EXPECT_NEAR(data::CSOL5G.DLNKDP(1), l10 * 0.01, 1e-12);
  // Form 2: ln K(298.15) - dH/R (1/T - 1/298.15) + dCp/R (r - 1 - ln r), r = 298.15/T.
  elec::QOKCALC(2, 298.15, P);
  EXPECT_DOUBLE_EQ(data::CSOL2B.AKV(2), -1000.0 / 592.42405);
  elec::QOKCALC(2, T, P);
  const double r = 298.15 / T;
  EXPECT_NEAR(data::CSOL2B.AKV(2),
              -1000.0 / 592.42405 + 5000.0 / 1.987 * (1.0 / T - 1.0 / 298.15) +
                  10.0 / 1.9872 * (r - 1.0 - std::log(r)),
              1e-5);
}

TEST_F(KValues, ScaleConversionByNetAqueousCount) {
  make_model(4, 3);
  data::CSOL2E.IION(2) = data::CSOL2E.IION(3) = 1;
  data::CSOL2E.IAQ(4) = 1;
  reaction(1, "KH2O", {{1, 1.0}}, {{2, 1.0}, {3, 1.0}});  // n = 2
  reaction(2, "KAQ", {{2, 1.0}, {3, 1.0}}, {{4, 1.0}});    // n = -1
  reaction(3, "KAQ", {{4, 1.0}}, {{2, 1.0}});              // same name, n = 0: the later counts
  double y = 0.0;
  elec::KCONVERT(2, "KH2O", 1.0, y);
  EXPECT_DOUBLE_EQ(y, 1.0 - 2.0 * 4.016531661798922);
  elec::KCONVERT(1, "KH2O", 1.0, y);
  EXPECT_DOUBLE_EQ(y, 1.0 + 2.0 * 4.016531661798922);
  elec::KCONVERT(2, "KAQ", 1.0, y);
  EXPECT_EQ(y, 1.0);
  elec::KCONVERT(2, "NOSUCH", 1.0, y);
  EXPECT_EQ(y, 1.0);
  elec::KCONVERT(2, "", 1.0, y);
  EXPECT_EQ(y, 1.0);
}

// The linearised K values of the fitted section: a plane rebuilt when T leaves its window or
// P moves by more than 2 % on a new even iteration.
TEST_F(KValues, LinearisedCacheRoute) {
  make_model(2, 1);
  data::CSOL2F.NHELG = 1;
  data::CSOL2B.KFORM(1) = 1.0;
  data::CSOL2C.IRXSPO(1, 1) = 1;
  auto& ax = data::CSOL2B.AXFIT;
  ax(1, 1) = 2.0, ax(2, 1) = -1000.0, ax(6, 1) = 0.01;
  auto lnk = [&](double T, double P) { return 2.302585 * (2.0 - 1000.0 / T + 0.01 * P); };
  elec::QOKCALC(1, 300.0, 10.0);
  EXPECT_NEAR(data::CSOL2B.AKV(1), lnk(300.0, 10.0), 1e-10);
  EXPECT_NEAR(data::CSOL5G.DLNKDT(1), (lnk(302.5, 10.0) - lnk(297.5, 10.0)) / 5.0, 1e-12);
  // Same state again: no evaluation (a changed correlation is not seen).
  ax(1, 1) = 3.0;
  elec::QOKCALC(1, 300.0, 10.0);
  EXPECT_NEAR(data::CSOL2B.AKV(1), lnk(300.0, 10.0), 1e-10);
  // Within the window, on an odd iteration: moves along the plane.
  data::CSOL3L.ITER = 1;
  elec::QOKCALC(1, 301.0, 10.0);
  EXPECT_NEAR(data::CSOL2B.AKV(1), lnk(300.0, 10.0) + data::CSOL5G.DLNKDT(1), 1e-10);
  // 1 % in P on a new even iteration: no rebuild; 3 %: rebuild (the new coefficient shows).
  data::CSOL3L.ITER = 2;
  elec::QOKCALC(1, 300.0, 10.1);
  EXPECT_LT(data::CSOL2B.AKV(1), lnk(300.0, 10.0) + 1.0);
  data::CSOL3L.ITER = 4;
  elec::QOKCALC(1, 300.0, 10.3);
  EXPECT_NEAR(data::CSOL2B.AKV(1), lnk(300.0, 10.3) + 2.302585, 1e-9);
  // T outside the window rebuilds even on an odd iteration.
  ax(1, 1) = 4.0;
  data::CSOL3L.ITER = 5;
  elec::QOKCALC(1, 303.5, 10.3);
  EXPECT_NEAR(data::CSOL2B.AKV(1), lnk(303.5, 10.3) + 2.0 * 2.302585, 1e-9);
  // More reactions than the table was made for: the table is made anew.
  EXPECT_EQ(data::CSOL136.AKCOEF.extent(2), 1);
}

// Multicomponent K values: the water vapour pressure of the model (3.1699 kPa at 25 C, and
// no jump where its two branches meet at 50 C) and the Marshall-Franck log Kw (-13.9967).
TEST_F(KValues, MulticomponentModelKValues) {
  make_model(3, 2);
  data::CUNTHM.IMODTYP = 3;
  data::CSOL128.MLTFRM(2, 1) = 2.0;
  data::CSOL2C.IRXSP(1, 1) = 2;
  data::CSOL2C.IRXSP(2, 1) = 1;
  data::CSOL128.MLTFRM(2, 2) = 0.0;
  data::CSOL2B.AXFIT(7, 2) = 1.0;
  auto psat_kpa = [](double T) {
    elec::MLTKVAL(2, T, 1.0);
    return std::exp(-data::CSOL2B.AKV(1)) * 101.325;
  };
  EXPECT_NEAR(psat_kpa(298.15), 3.1699, 3.1699 * 2e-3);
  EXPECT_NEAR(psat_kpa(323.1499), psat_kpa(323.15), 0.001 * psat_kpa(323.15));
  elec::MLTKVAL(2, 298.15, 1.0);
  EXPECT_NEAR(data::CSOL2B.AKV(2), 2.302585 * -13.9967, 1e-3);
  // The derivative step: +0.1 K from 50 to 51 C, -0.1 K elsewhere; values capped at 647.1 K.
  elec::MLTKVAL(2, 700.0, 1.0);
  const double hi = data::CSOL2B.AKV(2), dhi = data::CSOL5G.DLNKDT(2);
  elec::MLTKVAL(2, 647.1, 1.0);
  EXPECT_EQ(data::CSOL2B.AKV(2), hi);
  EXPECT_EQ(data::CSOL5G.DLNKDT(2), dhi);
  elec::MLTKVAL(2, 323.65, 1.0);
  const double d_mid = data::CSOL5G.DLNKDT(2);
  const double a0 = data::CSOL2B.AKV(2);
  elec::MLTKVAL(2, 323.75, 1.0);
  EXPECT_NEAR(d_mid, (data::CSOL2B.AKV(2) - a0) / 0.1, 1e-9);
}

// Combined reactions: with A = B (K1) and B = C (K2) read, the current reaction A = C gets
// ln K1 + ln K2.
TEST_F(KValues, ConstantsOfCombinedReactions) {
  make_model(3, 2);
  data::CSOL2J.VNAME(1) = "A";
  data::CSOL2J.VNAME(2) = "B";
  data::CSOL2J.VNAME(3) = "C";
  data::CSOL2E.IVAP(1) = data::CSOL2E.IVAP(2) = data::CSOL2E.IVAP(3) = 1;
  data::CSOL2F.HKF(1, 1) = -1000.0;
  reaction(1, "KB", {{1, 1.0}}, {{2, 1.0}});
  reaction(2, "KC", {{2, 1.0}}, {{3, 1.0}});
  data::CSOL2B.AXFIT(1, 1) = 1.0;  // log10 K1
  data::CSOL2B.AXFIT(1, 2) = 2.0;  // log10 K2
  data::CSOL2A.JGENEQA = 1;
  data::CSOL2A.NKA = 1;
  auto& c = data::CSOL2C;
  c.IRXSP(2, 1) = 3;  // current reaction 1: A = C
  elec::QOKCALC(2, 298.15, 1.0);
  EXPECT_NEAR(data::CSOL2B.AKV(1), 3.0 * 2.302585, 1e-9);
  EXPECT_EQ(data::CSOL2B.AKV(2), 0.0);
  EXPECT_EQ(data::CSOL5G.DLNKDP(1), 0.0);
  // Gibbs energies consistent with the constants.
  double G[3];
  elec::GIBB1(298.15, 1.0, base::ArrayRef<double, 1>(G, 3));
  EXPECT_NEAR(G[0], -1000.0, 1e-9);
  EXPECT_NEAR(G[2], -1000.0 - 1.9872 * 298.15 * 3.0 * 2.302585, 1e-6);
}

TEST_F(KValues, GibbsEnergiesByClass) {
  make_model(3, 1);
  auto& h = data::CSOL2F.HKF;
  data::CSOL2E.IVAP(2) = 1;
  data::CSOL2E.IPPT(2) = 1;  // vapour wins over solid
  h(1, 2) = -5000.0;
  h(3, 2) = 7.0;
  EXPECT_DOUBLE_EQ(elec::HGIBB(2, 0, 298.15, 1.0), -5000.0);
  // Water takes the equation of state: -56688 cal/mol at 25 C.
  EXPECT_NEAR(elec::HGIBB(1, 0, 298.15, 1.0), -56688.0, 5.0);
  data::CSOL2E.ILT(3) = 1;
  h(1, 3) = 2.0, h(2, 3) = 3.0, h(3, 3) = 0.5, h(4, 3) = 1.0, h(5, 3) = 2.0, h(6, 3) = 1.0;
  const double w = 166027.0 / (0.94 + 2.0) - 53870.0;
  EXPECT_NEAR(elec::HGIBB(3, 0, 400.0, 5.0), (1.0 + 0.9872562762839302 * w) * 2.0 + 3.0 + 1.0, 1e-6);
  EXPECT_EQ(elec::ORP(298.15, 1.0), 0.0);  // no hydrogen couple
}

// The hydrogen-couple potential is a property of a redox model only: the model's material
// merge list (control item 17) makes it one. Hand-made state: species values at 0 (unit mole
// fractions and activity coefficients), so the potential is the standard-state term alone.
TEST_F(KValues, RedoxPotentialOnlyForAModelWithAMergeListHandState) {
  make_model(3, 1);
  data::CSOL2J.VNAME(1) = "H2O";
  data::CSOL2J.VNAME(2) = "HION";
  data::CSOL2J.VNAME(3) = "H2AQ";
  data::CSOL2E.IION(2) = 1;
  data::CSOL2E.IAQ(3) = 3;
  data::CSOL2F.ZERM(2) = 1.0;
  data::CSOL2F.HKF(1, 2) = 53870.0;  // absolute omega of H+; G, H, S of H+ are 0
  data::CSOL2F.HKF(8, 3) = 4236.0;   // G of H2(aq), cal/mol
  data::CSOL2E.NHION = 2;
  data::CUNTHM.IH2AQ = 3;
  thermo_test::fresh(data::CSOL5E.LNXVAR, 3);
  thermo_test::fresh(data::CSOL5E.LNGVAR, 3);
  elec::QOHGIN();  // the reference constants of the standard-state record
  const int merge = data::CSOL5I.NMRGL;
  data::CSOL5I.NMRGL = 0;
  EXPECT_EQ(elec::ORP(298.15, 1.0), 0.0);
  data::CSOL5I.NMRGL = 2;
  const double g2 = elec::HGIBB(3, 0, 298.15, 1.0), gh = elec::HGIBB(2, 0, 298.15, 1.0);
  EXPECT_GT(g2 - gh, 4000.0);
  EXPECT_NEAR(elec::ORP(298.15, 1.0), 0.5 * (2.0 * gh - g2) / 23060.364, 1e-12);
  EXPECT_LT(elec::ORP(298.15, 1.0), -0.01);
  data::CSOL5I.NMRGL = merge;
  data::CUNTHM.IH2AQ = 0;
  data::CSOL2E.NHION = 0;
  data::CSOL5E.LNXVAR.reset();
  data::CSOL5E.LNGVAR.reset();
}

TEST_F(KValues, AlloySpeciesStopClearly) {
  make_model(2, 1);
  data::CSOL2E.IPPT(2) = 1;
  data::CSOL2E.IALLOY(2) = 1;
  reaction(1, "KALLOY", {{2, 1.0}}, {{1, 1.0}});
  EXPECT_THROW(elec::QOHKVL(300.0, 1.0, 1), base::FatalStop);
}

TEST_F(KValues, ParameterFillClearsStaleCachesOnMarker) {
  make_model(2, 1);
  data::CUNTHM.VAGAM = 5.0;
  data::CUNTHM.TAGAM = 300.0;
  data::CUNTHM.PAGAM = 1.0;
  data::CUNTHM.IRESET = 9073;
  elec::VIRFIL(300.0, 1.0);
  EXPECT_EQ(data::CUNTHM.TAGAM, 0.0);
  EXPECT_EQ(data::CUNTHM.IRESET, 0);
  data::CUNTHM.TAGAM = 300.0;
  elec::VIRFIL(300.0, 1.0);
  EXPECT_EQ(data::CUNTHM.TAGAM, 300.0);
}

// The parameters are brought to a temperature again only where their tables may stand elsewhere:
// a moved temperature, a new layout, a regression pass in force, the pair values rewritten by the
// parameter fill (its quadratic form differs from INTER1's logarithmic one). In the same state
// the tables are kept as INTER1 left them.
TEST_F(KValues, ParametersRunAgainOnlyWhenTheirStateMayHaveMoved) {
  make_model(2, 1);
  auto& b = data::CSOL2B;
  thermo_test::fresh(b.TDCOEF, 3, 3, 1);
  thermo_test::fresh(b.TDVAL, 3, 1);
  thermo_test::fresh(b.TDFORM, 1);
  thermo_test::fresh(b.TDGRP, 1);
  data::CSOL2A.NS = 1;
  b.NGTD = 0;
  b.TDFORM(1) = -1.0;        // a0 ln((T - 243)/T) + a1/T + a2
  b.TDCOEF(1, 2, 1) = 300.0;  // a1 of the first parameter
  struct Case {
    const char* name;
    double T;
    void (*change)();
    bool runs;
  };
  const Case cases[] = {
      {"same state", 300.0, [] {}, false},
      {"moved temperature", 310.0, [] {}, true},
      {"new layout", 300.0, [] { ++data::CENGIN.LAYSTP; }, true},
      {"reference pass in force", 300.0, [] { data::CENGIN.NREFC = 1; }, true},
      {"parameter fill", 300.0, [] { elec::VIRFIL(300.0, 1.0); }, true},
  };
  for (const auto& c : cases) {
    b.TDCOEF(1, 3, 1) = 0.5;
    elec::INTER1(300.0);
    ASSERT_DOUBLE_EQ(b.TDVAL(1, 1), 1.5) << c.name;
    b.TDCOEF(1, 3, 1) = 2.5;  // a2 changed behind INTER1's back
    c.change();
    elec::inter1_at(c.T);
    EXPECT_EQ(b.TDVAL(1, 1), c.runs ? 300.0 / c.T + 2.5 : 1.5) << c.name;
    data::CENGIN.NREFC = 0;
  }
  for (auto* a : {&b.TDVAL}) a->reset();
  b.TDCOEF.reset(), b.TDFORM.reset(), b.TDGRP.reset();
  data::CSOL2A.NS = 0;
  b.NGTD = 300;
}

}  // namespace
