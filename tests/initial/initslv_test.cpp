// The initialisation solver and its residual routine on the shipped models: bubble points from
// 100 atm, the water dissociation at 25 C, the analytic Jacobian against the difference
// Jacobian, and the solver's ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "doubles.hpp"
#include "initial/initial.hpp"
#include "mini_model.hpp"
#include "modelfile/fixture.hpp"
#include "shipped_point.hpp"
#include "eos/eos.hpp"
#include "services/streams.hpp"
#include "thermo/water.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

using namespace data;

class Initslv : public shippedpoint::Shipped {
 protected:
  void SetUp() override {
    doubles::initres_real = true;
    doubles::initslv_real = true;
    doubles::prescale = false;
  }
  void TearDown() override {
    doubles::initres_real = false;
    doubles::initslv_real = false;
    shippedpoint::Shipped::TearDown();
  }
  // INITSLV at the point; returns its status.
  int solve(double& tc, double& patm) {
    int ierr = -1;
    elec::INITSLV(0, tc, patm, CSOL3E.VALI.ref(), ierr);
    return ierr;
  }
  // Enthalpy of N moles of liquid water (code 9) or of water vapour (code 10) at TC and 1 atm.
  static double water_phase_enthalpy(int code, double tc, double n) {
    const int S = PROBQO.MAXSPE;
    std::vector<double> x(static_cast<std::size_t>(2 * S + 10), 0.0), out(static_cast<std::size_t>(S + 2), 0.0);
    x[code == 9 ? 0 : 1] = n;
    x[static_cast<std::size_t>(S)] = tc + 273.15;
    x[static_cast<std::size_t>(S + 1)] = 1.0;
    x[static_cast<std::size_t>(code == 9 ? S + 3 : S + 2)] = n;
    int nn = 0, ierr = 0;
    elec::EQPROP(code, tc, 1.0, x.data(), nn, out.data(), ierr);
    return out[0];
  }
  // A model written by the model writer, read and set up at 25 C and 1 atm with the inflows
  // given (no vapour or pressure variables: the point set-up's fixing is not needed).
  bool read_written_model(const tools::ModelSpec& spec, const std::vector<double>& inflow) {
    fixture::allocate_engine_storage();
    if (fixture::read_spec(dir, spec) != 0 || CSOL2A.NI != static_cast<int>(inflow.size())) return false;
    CTRA2A.IFLASH = 0;
    CTRA2A.IVOLUM = 1;
    elec::LAP6();
    for (int i = 1; i <= CSOL2A.NI; ++i) CSOL3E.VALI(i) = inflow[static_cast<std::size_t>(i - 1)];
    elec::LAP1();
    elec::LAP2();
    CUNTHM.KREFRESH = 1;
    elec::QOKCALC(CSOL2A.NK, 298.15, 1.0);
    elec::INTER1(298.15);
    for (int r = 1; r <= CSOL2A.NK; ++r) CSOL3F.ACV(r) = 1.0;
    return true;
  }
  // The case without a fixed vapour amount and with the pressure given.
  static void given_t_and_p() {
    CSOL3H.IFIXV(CSETUP.IVVAP) = 0;
    CSOL3H.FIXVAL(CSETUP.IVVAP) = 0.0;
    CSOL3H.ICOMPV(CSETUP.IVPT) = 0;
  }
};

struct BubbleCase {
  const char* model;
  double salt, tc, psat;
  double rel;
};

// Fugacity coefficient of pure water vapour at TK and P (the vapour model of the shipped models).
double water_phi(double tk, double p) {
  std::vector<double> y(static_cast<std::size_t>(std::max(CSOL2A.NP, 1)), 0.0), phi(y.size(), 0.0);
  y[0] = 1.0;
  double z = 0.0, h = 0.0, s = 0.0;
  int ierr = 0;
  elec::SRKF(tk, p, y.data(), 2, 2, phi.data(), z, h, s, ierr);
  return phi[0];
}

// Water and n-hexane at 1 atm: the two liquids boil together where their vapour pressures add
// up to 1 atm, at 61.6 C (water 0.197 and n-hexane 0.75 atm at 60 C). Above it the estimate
// carries a vapour, with little water or much hexane (the two-phase region above the
// three-phase point, which the road test of function 1 at 62-65 C checks after the Newton solve).
TEST_F(Initslv, WaterAndHexaneBoilTogetherAboveTheirSummedVapourPressures) {
  for (const double tc : {70.0, 90.0}) {
    for (const double hexane : {0.01, 1.0}) {
      SCOPED_TRACE(tc);
      SCOPED_TRACE(hexane);
      load("h2o-hexane", 55.508250191225926, hexane, tc + 273.15, 1.0);
      given_t_and_p();
      double t = tc, patm = 1.0;
      ASSERT_EQ(solve(t, patm), 0);
      EXPECT_GT(CENGIN.AMVAP, 0.0);
      TearDown();
      SetUp();
    }
  }
}

TEST_F(Initslv, BubblePointPressureFromHundredAtm) {
  const BubbleCase cases[] = {
      {"h2o-nacl", 0.0, 25.0, 0.03128, 0.003},
      {"h2o-nacl", 0.0, 100.0, 1.0009, 0.003},
      {"h2o-nacl-pitzer", 1.0, 25.0, 0.03025, 0.005},
  };
  for (const BubbleCase& c : cases) {
    SCOPED_TRACE(c.model);
    SCOPED_TRACE(c.tc);
    load(c.model, 55.508250191225926, c.salt, c.tc + 273.15, 100.0);
    double tc = c.tc, patm = 100.0;
    EXPECT_EQ(solve(tc, patm), 0);
    // The bubble point is a_w Psat over the vapour's fugacity coefficient (0.9993 at 25 C,
    // 0.9916 at 100 C).
    const double phi = water_phi(c.tc + 273.15, patm);
    EXPECT_GT(phi, 0.98);
    EXPECT_NEAR(patm * phi, c.psat, c.rel * c.psat);
    EXPECT_EQ(tc, c.tc);
    const int S = PROBQO.MAXSPE;
    EXPECT_NEAR(CTRA2A.BSTSAV(S + 2), patm, 1e-12);
    EXPECT_NEAR(CTRA2A.BSTSAV(S + 1), c.tc + 273.15, 1e-9);
    // The vapour is the fixed trace amount, all water.
    EXPECT_NEAR(CSETUP.VAPOR, 1e-10 * (55.508250191225926 + c.salt), 1e-14);
    EXPECT_NEAR(CSOL3E.BSTVAL(2), 1.0, 1e-6);
    TearDown();
    SetUp();
  }
}

// The phase-amount estimator with this solver behind it, as the set-up runs it for the shipped
// models: the vapour fixed at 1e-10 of the inflow, the pressure computed, from 100 atm.
TEST_F(Initslv, UpperEndToEndBubblePoint) {
  const BubbleCase cases[] = {
      {"h2o-nacl", 0.0, 25.0, 0.03128, 0.003},
      {"h2o-nacl-pitzer", 1.0, 25.0, 0.03025, 0.005},
      {"h2o-kcl-nacl-pitzer", 1.0, 25.0, 0.03025, 0.005},
  };
  for (const BubbleCase& c : cases) {
    SCOPED_TRACE(c.model);
    load(c.model, 55.508250191225926, c.salt, 298.15, 100.0);
    double patm = 100.0, tk = 298.15, resid = -1.0;
    const double k = std::exp(CSOL2B.AKV(shippedpoint::reaction("KH2OVAP")));
    elec::UPPER(patm, tk, resid);
    EXPECT_EQ(CENGIN.IUPDONE, 1);
    EXPECT_EQ(resid, 0.0);
    EXPECT_NEAR(CSOL29.AKVAP(1), 1.0 / (k * 100.0), 1e-12);
    EXPECT_NEAR(CSETUP.VAPOR, 1e-10 * (55.508250191225926 + c.salt), 1e-14);
    EXPECT_NEAR(CSOL3E.YVAL(1), 1.0, 1e-12);
    EXPECT_NEAR(tk, 298.15, 1e-9);
    EXPECT_NEAR(patm * water_phi(tk, patm), c.psat, c.rel * c.psat);
    // No trial precipitate in these models.
    elec::TRPPT1();
    EXPECT_EQ(CTRA2A.KVEC(1, 1), 0);
    TearDown();
    SetUp();
  }
}

TEST_F(Initslv, PureWaterDissociationAndMaterialTotals) {
  load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 1.0);
  given_t_and_p();
  double tc = 25.0, patm = 1.0;
  ASSERT_EQ(solve(tc, patm), 0);
  EXPECT_EQ(patm, 1.0);
  const int h = shippedpoint::species("HION"), oh = shippedpoint::species("OHION");
  ASSERT_GT(h, 0);
  EXPECT_NEAR(CSOL3E.BSTVAL(h), 1.006e-7, 0.01 * 1.006e-7);
  EXPECT_NEAR(CSOL3E.BSTVAL(oh), 1.006e-7, 0.01 * 1.006e-7);
  // Hydrogen and oxygen of the estimate equal those of the inflow.
  double hyd = 0.0, oxy = 0.0;
  for (int j = 1; j <= CSOL2A.NU; ++j)
    for (int k = 1; k <= 10 && CSOL2A.NCOMP(k, j) != 0; ++k) {
      if (CSOL2A.NCOMP(k, j) == CSOL2A.MBCH) hyd += CSOL2A.CROMP(k, j) * CTRA2A.BSTSAV(j);
      if (CSOL2A.NCOMP(k, j) == CSOL2A.MBCO) oxy += CSOL2A.CROMP(k, j) * CTRA2A.BSTSAV(j);
    }
  EXPECT_NEAR(hyd, 2.0 * 55.508250191225926, 1e-10 * 111.0);
  EXPECT_NEAR(oxy, 55.508250191225926, 1e-10 * 55.5);
  // No vapour at 1 atm: the next call adds none.
  EXPECT_EQ(CSETUP.VAPOR, 0.0);
  EXPECT_EQ(CSETUP.VELIM, 1.0);
  // The work arrays of the reduced problem are released.
  EXPECT_FALSE(CSOL139.AJACIN.allocated());
  EXPECT_FALSE(CSOL139.IELEM.allocated());
  EXPECT_FALSE(CSOL150.IUNPR.allocated());
}

std::vector<std::string> g_lines;
int collect_lines(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) g_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

// INITSLV with its printing on; the message-file lines, trailing blanks cut, go to L.
int printed_solve(double& tc, double& patm, std::vector<std::string>& l) {
  g_lines.clear();
  if (!CTRA2K.LINBUF.allocated()) CTRA2K.LINBUF.allocate(10);
  const int unit = CSERVS.IOUEUN;
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 98;  // a unit that is not open: the lines reach only the callback
  elec::SET_FILEFCALL(&collect_lines);
  int ierr = -1;
  elec::INITSLV(0, tc, patm, CSOL3E.VALI.ref(), ierr);
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  CSERVS.IOUEUN = unit;
  l.clear();
  for (const auto& x : g_lines) l.push_back(x.substr(0, x.find_last_not_of(' ') + 1));
  return ierr;
}

// With printing on, the estimate ends with its state block framed by empty lines and the end
// banner framed likewise.
TEST_F(Initslv, PrintedEstimateEndsWithTheFramedStateBlockAndBanner) {
  load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 1.0);
  given_t_and_p();
  double tc = 25.0, patm = 1.0;
  std::vector<std::string> l;
  ASSERT_EQ(printed_solve(tc, patm, l), 0);
  const auto end = std::find(l.begin(), l.end(), "   END -- INITIALIZATION");
  ASSERT_NE(end, l.end());
  ASSERT_GE(end - l.begin(), 9);
  ASSERT_LT(end + 1, l.end());
  EXPECT_EQ(*(end + 1), "");
  EXPECT_EQ(*(end - 1), "");
  EXPECT_EQ(*(end - 2), "");
  EXPECT_EQ((end - 3)->substr(0, 19), "  SOLIDS, GMOLES = ");
  EXPECT_EQ((end - 8)->substr(0, 19), "  TEMP,   C      = ");
  EXPECT_EQ(*(end - 9), "");
}

// The bubble pressure of water at 25 C from 100 atm: the first pressure update reports the
// pressure that the phase offset asks for (about 0.03 atm), and then moves 25 atm only.
TEST_F(Initslv, PressureUpdateReportsTheTrialPressureBeforeItsLimits) {
  load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 100.0);
  double tc = 25.0, patm = 100.0;
  std::vector<std::string> l;
  ASSERT_EQ(printed_solve(tc, patm, l), 0);
  std::vector<double> reported;
  for (const std::string& x : l)
    if (x.rfind("Pres update = ", 0) == 0) reported.push_back(std::stod(x.substr(14)));
  ASSERT_GE(reported.size(), 2u);
  EXPECT_GT(reported[0], 0.0);
  EXPECT_LT(reported[0], 1.0);
  EXPECT_NEAR(patm * water_phi(298.15, patm), 0.03128, 0.003 * 0.03128);
}

TEST_F(Initslv, StoredEstimateReturnsAtOnce) {
  load("h2o-nacl", 55.5, 0.0, 298.15, 1.0);
  CTRA2A.NINIT = 1;
  CTRA2A.BSTSAV(1) = 3.0;
  double tc = 25.0, patm = 7.0;
  EXPECT_EQ(solve(tc, patm), 0);
  EXPECT_EQ(CTRA2A.BSTSAV(1), 3.0);
  EXPECT_EQ(patm, 7.0);
}

// The abort request after a solve ends the call with status 54; the solids selection count
// that the call switched off comes back (it used not to on the early ways out).
TEST_F(Initslv, AbortRestoresSolidsSelectionCount) {
  load("h2o-nacl", 55.5, 0.0, 298.15, 1.0);
  given_t_and_p();
  CENGIN.IVAPWD = 1;
  CENGIN.NSOLLS = 3;
  CENGIN.IABORT = 1;
  double tc = 25.0, patm = 1.0;
  solve(tc, patm);
  EXPECT_EQ(CENGIN.IERRMD, 54);
  EXPECT_EQ(CENGIN.NSOLLS, 3);
  CENGIN.IABORT = 0;
}

// Entry of the solver by hand: the per-species vectors, the scaled inflows and the set-up.
void set_up_problem(std::vector<double>& xin) {
  const int S = std::max<int>(PROBQO.MAXSPE, CSOL2A.NU);
  auto& w = CSOL139;
  for (auto* a : {&w.UNKIN, &w.XSPEC, &w.XVAPIN, &w.SCTIN, &w.GAMLN1, &w.UNKL2, &w.XLIQ2, &w.GAMLN2,
                  &w.DISTLN})
    mini::fresh(*a, S);
  mini::fresh(w.IPPTIN, S);
  mini::fresh(w.IPRESN, S);
  double sum = 0.0;
  for (int i = 1; i <= CSOL2A.NI; ++i) sum += CSOL3E.VALI(i);
  CENGIN.SCALIN = 10.0 / sum;
  xin.assign(static_cast<std::size_t>(CSOL2A.NI) + 1, 0.0);
  for (int i = 1; i <= CSOL2A.NI; ++i) xin[static_cast<std::size_t>(i)] = CENGIN.SCALIN * CSOL3E.VALI(i);
}

// The problem set up at 25 C and 1 atm, laid out (mode 0) and started (mode 4), with fresh
// residual and Jacobian rows: where the estimate's evaluation modes begin. The inflows in XIN.
base::ArrayRef<double, 1> started_at_25c(std::vector<double>& xin) {
  set_up_problem(xin);
  base::ArrayRef<double, 1> x(xin.data() + 1, CSOL2A.NI);
  int st = 0;
  elec::INITRES(0, 25.0, 1.0, x, 0, 0, st);
  elec::INITRES(4, 25.0, 1.0, x, 0, -1, st);
  mini::fresh(CSOL139.RESIN, CENGIN.NEQIN + 5);
  mini::fresh(CSOL139.AJACIN, CENGIN.NEQIN + 5, CENGIN.NEQIN + 6);
  return x;
}

// The residual routine's analytic Jacobian (mode 1) against the difference Jacobian of
// PERTSLV at the unknowns moved off the start (so that no entry vanishes by accident): each
// entry within 1e-2 of its column's largest.
void expect_jacobians_agree(std::vector<double>& xin, bool second_liquid) {
  base::ArrayRef<double, 1> x(xin.data() + 1, CSOL2A.NI);
  int st = 0;
  elec::INITRES(0, 25.0, 1.0, x, 0, 0, st);
  ASSERT_EQ(st, 0);
  if (second_liquid) ASSERT_GT(CENGIN.NUNK2, 0);
  elec::INITRES(4, 25.0, 1.0, x, 0, -1, st);
  const int n = CENGIN.NEQIN;
  ASSERT_GT(n, 3);
  mini::fresh(CSOL139.RESIN, n + 5);
  mini::fresh(CSOL139.AJACIN, n + 5, n + 6);
  for (int k = 1; k <= CENGIN.NUNKIN; ++k) {
    CSOL139.UNKIN(k) += 0.01 * k;
    if (second_liquid) CSOL139.UNKL2(k) += -0.5 - 0.02 * k;
  }
  elec::INITRES(1, 25.0, 1.0, x, 0, 0, st);
  ASSERT_EQ(CENGIN.NEQIN, n);
  std::vector<double> analytic(static_cast<std::size_t>(n * n));
  for (int i = 1; i <= n; ++i)
    for (int c2 = 1; c2 <= n; ++c2) analytic[static_cast<std::size_t>((i - 1) * n + c2 - 1)] = CSOL139.AJACIN(i, c2);
  elec::PERTSLV(25.0, 1.0, x, 0, 0);
  for (int c2 = 1; c2 <= n; ++c2) {
    double big = 0.0;
    for (int i = 1; i <= n; ++i) big = std::max(big, std::fabs(CSOL139.AJACIN(i, c2)));
    for (int i = 1; i <= n; ++i)
      EXPECT_NEAR(analytic[static_cast<std::size_t>((i - 1) * n + c2 - 1)], CSOL139.AJACIN(i, c2), 1e-2 * big + 1e-12)
          << "row " << i << " column " << c2;
  }
}

TEST_F(Initslv, AnalyticJacobianMatchesDifferenceJacobian) {
  struct Case {
    const char* model;
    double salt;
  };
  for (const Case& c : {Case{"h2o-nacl", 0.0}, Case{"h2o-nacl", 1.0}, Case{"h2o-nacl-pitzer", 1.0},
                        Case{"h2o-kcl-nacl-pitzer", 0.5}}) {
    SCOPED_TRACE(c.model);
    load(c.model, 55.508250191225926, c.salt, 298.15, 1.0);
    std::vector<double> xin;
    set_up_problem(xin);
    expect_jacobians_agree(xin, false);
    TearDown();
    SetUp();
  }
}

// The same with a second liquid in the paired form on water and n-butane: the aqueous species
// with a vapour partner (water, dissolved butane) carry their second-liquid unknowns.
TEST_F(Initslv, AnalyticJacobianMatchesDifferenceJacobianWithASecondLiquid) {
  load("h2o-butane", 55.508250191225926, 0.5, 298.15, 1.0);
  std::vector<double> xin;
  set_up_problem(xin);
  CENGIN.I2LIQB = 1;
  CENGIN.AMORG = 1.0;
  expect_jacobians_agree(xin, true);
}

// The same on a model with an ion exchanger, written by the model writer: sodium and potassium
// exchanged on X (NAXSOL + KION = KXSOL + NAION, log K 0.3) with a regular interaction between
// the two members, the exchanger fed as NAXIN. The exchanger members are unknowns of their own
// (amounts, not mole fractions of a liquid).
tools::ModelSpec exchanger_model() {
  tools::ModelSpec m;
  m.titles = {"SODIUM AND POTASSIUM ON AN EXCHANGER X"};
  auto sp = [](std::string n, double z, std::vector<std::pair<int, double>> c, double mw) {
    return tools::Species{std::move(n), z, std::move(c), mw};
  };
  constexpr int x = 50;  // the exchanger's material
  m.species = {sp("H2O", 0.0, {{1, 2.0}, {8, 1.0}}, 18.0153),  sp("NAION", 1.0, {{11, 1.0}}, 22.9898),
               sp("KION", 1.0, {{19, 1.0}}, 39.0983), sp("CLION", -1.0, {{17, 1.0}}, 35.453),
               sp("NAXSOL", 0.0, {{11, 1.0}, {x, 1.0}}, 122.99),  sp("KXSOL", 0.0, {{19, 1.0}, {x, 1.0}}, 139.10)};
  m.inputs = {tools::InputSpecies{"H2OIN", {{1, 2.0}, {8, 1.0}}, 18.0153},
              tools::InputSpecies{"NACLIN", {{11, 1.0}, {17, 1.0}}, 58.4428},
              tools::InputSpecies{"KCLIN", {{19, 1.0}, {17, 1.0}}, 74.5513},
              tools::InputSpecies{"NAXIN", {{11, 1.0}, {x, 1.0}}, 122.99}};
  m.reactions = {tools::Reaction{"KKXSOL", 1.0, {0.3 * 2.302585, 0, 0, 0, 0, 0, 0}, {{5, -1.0}, {3, -1.0}, {6, 1.0}, {2, 1.0}}}};
  m.rxnupi = {1};
  m.nleft = {2};
  m.elements = {tools::Element{1, "H", 1.0079, 0.0},     tools::Element{8, "O", 15.9994, 0.0},
                tools::Element{11, "NA", 22.9898, 0.0},  tools::Element{17, "CL", 35.453, 0.0},
                tools::Element{19, "K", 39.0983, 0.0},   tools::Element{x, "X", 100.0, 0.0}};
  m.auxiliary = true;
  m.auxspi = {0, 0, 0, 0, 1, 2};
  m.auxval = {122.99, 139.10};
  m.auxmta = {0.0, 1.5, 1.5, 0.0};  // a regular interaction W = 1.5 between the members
  m.auxmtb = {0.0, 0.0, 0.0, 0.0};
  tools::placeholder_equations(m);
  return m;
}

TEST_F(Initslv, AnalyticJacobianMatchesDifferenceJacobianWithAnIonExchanger) {
  ASSERT_TRUE(read_written_model(exchanger_model(), {55.508250191225926, 0.1, 0.05, 0.02}));
  ASSERT_EQ(CSOL2A.NU, 6);
  CENGIN.ISSLAY = 1;
  CENGIN.ISOLON = 1;  // as the solver's restart sets it for a model with exchanger members
  std::vector<double> xin;
  set_up_problem(xin);
  expect_jacobians_agree(xin, false);
  // Both members take part as unknowns of their own.
  int members = 0;
  for (int k = 1; k <= CENGIN.NUNKIN; ++k) members += CSOL2E.ISOL(CSOL139.IUNSP(k)) > 0 ? 1 : 0;
  EXPECT_EQ(members, 2);
  EXPECT_EQ(CENGIN.ISOLON, 1);
}

// The same on a model with surface complexes, written by the model writer: a surface site S
// (material 60) as SOHCPM, deprotonated SOCPI and protonated SOH2CPI, on one site row of the
// surface tables, fed as SOHIN with sodium chloride. The complexes are unknowns like the
// dissolved species; the site row carries the Coulombic term of their reactions.
tools::ModelSpec surface_model() {
  tools::ModelSpec m;
  m.titles = {"SODIUM CHLORIDE AND A SURFACE SITE S"};
  auto sp = [](std::string n, double z, std::vector<std::pair<int, double>> c, double mw) {
    return tools::Species{std::move(n), z, std::move(c), mw};
  };
  constexpr int site = 60;
  m.species = {sp("H2O", 0.0, {{1, 2.0}, {8, 1.0}}, 18.0153),         sp("HION", 1.0, {{1, 1.0}}, 1.0079),
               sp("OHION", -1.0, {{8, 1.0}, {1, 1.0}}, 17.0073),     sp("NAION", 1.0, {{11, 1.0}}, 22.9898),
               sp("CLION", -1.0, {{17, 1.0}}, 35.453),               sp("SOHCPM", 0.0, {{site, 1.0}, {8, 1.0}, {1, 1.0}}, 117.0),
               sp("SOCPI", -1.0, {{site, 1.0}, {8, 1.0}}, 116.0),    sp("SOH2CPI", 1.0, {{site, 1.0}, {8, 1.0}, {1, 2.0}}, 118.0)};
  m.inputs = {tools::InputSpecies{"H2OIN", {{1, 2.0}, {8, 1.0}}, 18.0153},
              tools::InputSpecies{"NACLIN", {{11, 1.0}, {17, 1.0}}, 58.4428},
              tools::InputSpecies{"SOHIN", {{site, 1.0}, {8, 1.0}, {1, 1.0}}, 117.0}};
  // ln K of H2O = HION + OHION, SOHCPM = SOCPI + HION and SOH2CPI = SOHCPM + HION.
  m.reactions = {tools::Reaction{"KH2O", 1.0, {-32.236, 0, 0, 0, 0, 0, 0}, {{1, -1.0}, {2, 1.0}, {3, 1.0}}},
                 tools::Reaction{"KSOCPI", 1.0, {-16.118, 0, 0, 0, 0, 0, 0}, {{6, -1.0}, {7, 1.0}, {2, 1.0}}},
                 tools::Reaction{"KSOH2CPI", 1.0, {-11.513, 0, 0, 0, 0, 0, 0}, {{8, -1.0}, {6, 1.0}, {2, 1.0}}}};
  m.rxnupi = {0, 0, 0};
  m.nleft = {1, 1, 1};
  m.elements = {tools::Element{1, "H", 1.0079, 0.0},    tools::Element{8, "O", 15.9994, 0.0},
                tools::Element{11, "NA", 22.9898, 0.0}, tools::Element{17, "CL", 35.453, 0.0},
                tools::Element{site, "S", 100.0, 0.0}};
  m.surface_present = true;
  m.surface.model = 3;
  m.surface.scpva = {0, 0, 0, 0, 0, 1.0, 1.0, 1.0};  // the species making up the surface
  m.surface.iscpa = {0, 0, 0, 0, 0, 1, 1, 1};        // their site code
  m.surface.iscpb = std::vector<int>(8, 0);
  m.surface.scha = m.surface.schb = m.surface.scvlm = std::vector<double>(8, 0.0);
  m.surface.scrxv = {0.0, 1.0, 1.0};  // the Coulombic multiplier of each reaction
  m.surface.isite = {1};
  m.surface.sitpar = {0.0, 0.0, 600.0, 1.0e-5, 0.0};
  tools::placeholder_equations(m);
  return m;
}

TEST_F(Initslv, AnalyticJacobianMatchesDifferenceJacobianWithSurfaceComplexes) {
  ASSERT_TRUE(read_written_model(surface_model(), {55.508250191225926, 0.1, 0.01}));
  ASSERT_EQ(CSOL2A.NU, 8);
  ASSERT_GT(CSOL2E.ICPM(6), 0);
  ASSERT_GT(CSOL2E.ICPI(7), 0);
  std::vector<double> xin;
  set_up_problem(xin);
  expect_jacobians_agree(xin, false);
  // The three complexes take part as unknowns.
  int complexes = 0;
  for (int k = 1; k <= CENGIN.NUNKIN; ++k) {
    const int s = CSOL139.IUNSP(k);
    complexes += CSOL2E.ICPI(s) + CSOL2E.ICPM(s) > 0 ? 1 : 0;
  }
  EXPECT_EQ(complexes, 3);
  // The Coulombic term of the deprotonation on a negatively charged surface: the reader takes
  // the number of site rows from control item 70, so the read model's site row gives the term
  // (it was 0 while the count stayed unset).
  ASSERT_EQ(CSOL109.NSURF, 1);
  std::vector<double> amounts = {55.508250191225926, 1e-7, 1e-7, 0.1, 0.1, 0.007, 0.002, 0.001};
  double g = 0.0;
  elec::CMPLXCOLU(2, 298.15, base::ArrayRef<double, 1>(amounts.data(), 8), g);
  EXPECT_LT(g, 0.0);
  EXPECT_TRUE(std::isfinite(g));
}

// The set-up reuses the K values of its point while the table holds what it computed there;
// a table changed in between (another point, other coefficients) is computed again.
TEST_F(Initslv, SetUpRefreshesChangedKValues) {
  load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 1.0);
  std::vector<double> xin;
  set_up_problem(xin);
  base::ArrayRef<double, 1> x(xin.data() + 1, CSOL2A.NI);
  int st = 0;
  elec::INITRES(0, 25.0, 1.0, x, 0, 0, st);
  const int r = shippedpoint::reaction("KH2OVAP");
  ASSERT_GT(r, 0);
  const double lnk = CSOL2B.AKV(r);
  EXPECT_EQ(CSOL139.ALNKIN(r), lnk);
  CSOL2B.AKV(r) += 1.0;
  elec::INITRES(0, 25.0, 1.0, x, 0, 0, st);
  EXPECT_EQ(CSOL139.ALNKIN(r), lnk);
  // Another temperature: the values of that temperature.
  elec::INITRES(0, 50.0, 1.0, x, 0, 0, st);
  EXPECT_LT(CSOL139.ALNKIN(r), lnk - 0.5);  // Psat rises about fourfold
}

TEST_F(Initslv, HaliteTendencyAtOneMolal) {
  load("h2o-nacl-halite", 55.508250191225926, 1.0, 298.15, 1.0);
  given_t_and_p();
  std::vector<double> xin;
  base::ArrayRef<double, 1> x = started_at_25c(xin);
  int st = 0;
  elec::INITRES(3, 25.0, 1.0, x, 0, 0, st);
  const int hal = shippedpoint::species("NACLPPT");
  ASSERT_GT(hal, 0);
  // (m gamma+-)^2 / Ksp with gamma+- 0.6555 and Ksp 38.50.
  EXPECT_NEAR(CSOL139.SCTIN(hal), 0.0112, 0.02 * 0.0112);
}

// The temperature range of a solid is its own column of the model's solid tables. With one
// solid-type species of another class listed ahead of halite, halite's range is column 2; the
// first column must not decide whether its tendency is computed.
TEST_F(Initslv, HaliteTendencyTakesTheRangeOfItsOwnSolidTableColumn) {
  load("h2o-nacl-halite", 55.508250191225926, 1.0, 298.15, 1.0);
  given_t_and_p();
  const int hal = shippedpoint::species("NACLPPT");
  ASSERT_GT(hal, 0);
  CSOL2G.SLDSPN(1) = shippedpoint::species("NACLAQ");  // standing in for a suspended species
  CSOL2G.SLDSPN(2) = hal;
  CSOL2G.SLDTR(1, 1) = 400.0;  // the other species' range excludes 298.15 K
  CSOL2G.SLDTR(2, 1) = 500.0;
  CSOL2G.SLDTR(1, 2) = 273.15;
  CSOL2G.SLDTR(2, 2) = 373.15;
  std::vector<double> xin;
  base::ArrayRef<double, 1> x = started_at_25c(xin);
  int st = 0;
  CSOL139.SCTIN.fill(0.0);
  elec::INITRES(3, 25.0, 1.0, x, 0, 0, st);
  EXPECT_NEAR(CSOL139.SCTIN(hal), 0.0112, 0.02 * 0.0112);
  // Outside its own range the tendency is not computed.
  CSOL2G.SLDTR(1, 2) = 400.0;
  CSOL2G.SLDTR(2, 2) = 500.0;
  CSOL2G.SLDTR(1, 1) = 273.15;
  CSOL2G.SLDTR(2, 1) = 373.15;
  CSOL139.SCTIN.fill(0.0);
  elec::INITRES(3, 25.0, 1.0, x, 0, 0, st);
  EXPECT_EQ(CSOL139.SCTIN(hal), 0.0);
}

TEST_F(Initslv, TwentyMolalSaltEndsWithHalite) {
  load("h2o-nacl-halite", 55.508250191225926, 20.0, 298.15, 1.0);
  given_t_and_p();
  double tc = 25.0, patm = 1.0;
  ASSERT_EQ(solve(tc, patm), 0);
  const int hal = shippedpoint::species("NACLPPT"), na = shippedpoint::species("NAION");
  ASSERT_GT(hal, 0);
  EXPECT_GT(CSOL3E.BSTVAL(hal), 5.0);
  // What stays dissolved lies above the saturation molality (6.15 mol/kg): the activity update
  // evaluates the coefficients with water raised to a mole fraction of 0.9 (WATMIN), so the
  // estimate's solution is richer than the saturated one; the Newton solver refines it.
  EXPECT_GT(CSOL3E.BSTVAL(na), 6.0);
  EXPECT_LT(CSOL3E.BSTVAL(na), 14.0);
  EXPECT_NEAR(CSOL3E.BSTVAL(hal) + CTRA2A.BSTSAV(na), 20.0, 1e-8);
  EXPECT_EQ(CSOL139.IPPTIN.allocated() ? CSOL139.IPPTIN(hal) : 0, 1);
}

// With printing on, a solid the estimate takes in is announced: its number, name and tendency,
// then three blanks and "To Be Included".
TEST_F(Initslv, IncludedSolidIsAnnouncedInTheMessageFile) {
  load("h2o-nacl-halite", 55.508250191225926, 20.0, 298.15, 1.0);
  given_t_and_p();
  double tc = 25.0, patm = 1.0;
  std::vector<std::string> l;
  ASSERT_EQ(printed_solve(tc, patm, l), 0);
  const int hal = shippedpoint::species("NACLPPT");
  const std::string head = base::fmt_X(8) + base::fmt_I(hal, 3) + " NACLPPT";
  const auto it = std::find_if(l.begin(), l.end(), [&](const std::string& x) { return x.rfind(head, 0) == 0; });
  ASSERT_NE(it, l.end());
  // The solids step that marks it includes no solid yet; its report opens with the heading.
  ASSERT_NE(it, l.begin());
  EXPECT_EQ(*(it - 1), "--- Included solids -----");
  // Eight blanks, the number in 3 columns, a blank, the name in 16, a blank, the tendency in 13.
  const std::size_t at = 8 + 3 + 1 + 16 + 1 + 13;
  ASSERT_GT(it->size(), at);
  EXPECT_EQ(it->substr(at), "   To Be Included") << *it;
}

// A vapour added on water and n-butane starts from the composition its estimate gives (nearly
// all butane), not from a fraction of 1 for every vapour species: the passes right after the
// addition move the vapour amount, never a vapour species' fraction, most.
TEST_F(Initslv, AddedVapourStartsFromItsEstimatedComposition) {
  load("h2o-butane", 55.508250191225926, 0.01, 298.15, 1.0);
  given_t_and_p();
  double tc = 25.0, patm = 1.0;
  std::vector<std::string> l;
  ASSERT_EQ(printed_solve(tc, patm, l), 0);
  const auto add = std::find_if(l.begin(), l.end(), [](const std::string& x) { return x.rfind("  Add vapor phase", 0) == 0; });
  ASSERT_NE(add, l.end());
  // The three amount lines and the empty line, then one line per pass.
  ASSERT_GT(l.end() - add, 8);
  for (auto it = add + 4; it != add + 8; ++it) {
    EXPECT_EQ(it->find("H2OVAP"), std::string::npos) << *it;
    EXPECT_EQ(it->find("C4H10VAP"), std::string::npos) << *it;
  }
  // The estimate: the vapour is butane with water at its vapour pressure.
  EXPECT_NEAR(CSOL3E.BSTVAL(shippedpoint::species("H2OVAP")), 0.0317, 0.001);
}

// A user's model of water and n-butane with the butane as one pseudo-component material (code
// 8601): the organic key is set, and the vapour that the estimate adds at 70 C and 1 atm starts
// from the three-phase split of the volatile species. The split is handed the liquid's log mole
// fractions; handed the mole fractions themselves it took water at exp(0.98) where its unknown
// stood at -0.02, and ended with a negative phase amount (status 2), the vapour then starting
// at 1e-5 of the liquid.
TEST_F(Initslv, VapourAddedUnderTheOrganicKeyStartsFromTheSplit) {
  tools::ChemModel m = tools::water_free_butane(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = "h2o-pseudo-butane";
  constexpr int kButane = 8601;
  for (auto& sp : m.species)
    if (sp.name.rfind("C4H10", 0) == 0) sp.composition = {{kButane, 1.0}};
  m.inputs[1].composition = {{kButane, 1.0}};
  m.elements = {{1, "H", 1.00794}, {8, "O", 15.9994}, {kButane, "C4H10", 58.1222}};
  load_text(tools::write_model(tools::build_model(m)).text(), 55.508250191225926, 1.0, 343.15, 1.0);
  given_t_and_p();
  double tc = 70.0, patm = 1.0;
  std::vector<std::string> l;
  ASSERT_EQ(printed_solve(tc, patm, l), 0);
  EXPECT_EQ(CENGIN.IKEYMBG, 1);
  const auto add = std::find_if(l.begin(), l.end(), [](const std::string& x) { return x.rfind("  Add vapor phase", 0) == 0; });
  ASSERT_NE(add, l.end());
  ASSERT_LT(add + 2, l.end());
  EXPECT_EQ(*add, "  Add vapor phase  ierr= 0     vapor  =  0.14700E-06");
  EXPECT_EQ(*(add + 1), "                               Aqueous=   56.508");
  EXPECT_EQ(*(add + 2), "                               organic=   0.0000");
  // The estimate ends with the butane in the vapour beside water at its vapour pressure (0.31
  // atm at 70 C): 1 / (1 - 0.31) mol.
  EXPECT_NEAR(CTRA2A.BSTSAV(PROBQO.MAXSPE + 3), 1.45, 0.01);
}

// The one-component start decides all liquid or all vapour by the phase test value; a vapour
// form that leads no reaction leaves the aqueous form alone to decide (D = -1: liquid), where
// an unset ln K used to send a low-pressure point to the vapour.
TEST_F(Initslv, OneComponentStartByThePhaseTest) {
  struct Case {
    double patm;
    bool reaction;
    double velim;
  };
  const Case cases[] = {{1.0, true, 1.0}, {0.01, true, 0.0}, {0.01, false, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patm);
    SCOPED_TRACE(c.reaction);
    load("h2o-nacl", 55.508250191225926, 0.0, 298.15, c.patm);
    given_t_and_p();
    CENGIN.IPURE = 1;
    if (!c.reaction) {
      // The vapour reaction written the other way round: led by the liquid form.
      const int r = shippedpoint::reaction("KH2OVAP");
      std::swap(CSOL2C.IRXSP(1, r), CSOL2C.IRXSP(2, r));
    }
    double tc = 25.0, patm = c.patm;
    EXPECT_EQ(solve(tc, patm), 0);
    EXPECT_EQ(CSETUP.VELIM, c.velim);
    const int S = PROBQO.MAXSPE;
    const double total = 55.508250191225926;
    EXPECT_NEAR(CTRA2A.BSTSAV(S + 3) + CTRA2A.BSTSAV(S + 4), total, 1e-9 * total);
    EXPECT_NEAR(c.velim > 0.0 ? CTRA2A.BSTSAV(S + 4) : CTRA2A.BSTSAV(S + 3), total, 1e-9 * total);
    CENGIN.IPURE = 0;
    TearDown();
    SetUp();
  }
}

// Second liquid in the paired form: a paired unknown without its linking reaction keeps its
// distribution ratio (the update used to read the ln K of reaction 0).
TEST_F(Initslv, PairedSecondLiquidWithoutLinkingReactionKeepsItsRatio) {
  load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 1.0);
  given_t_and_p();
  std::vector<double> xin;
  set_up_problem(xin);
  base::ArrayRef<double, 1> x(xin.data() + 1, CSOL2A.NI);
  int st = 0;
  elec::INITRES(0, 25.0, 1.0, x, 0, 0, st);
  ASSERT_EQ(CSOL139.IUNSP(1), 1);
  CENGIN.I2LIQB = 1;
  CENGIN.NUNPR = 1;
  CENGIN.NUNK2 = 1;
  CENGIN.AMORG = 1.0;
  CSOL150.IPAIRS(1) = 1;
  CSOL150.IUNPR(1) = 1;
  CSOL139.UNKL2(1) = -0.1;
  const int r = shippedpoint::reaction("KH2OVAP");
  for (const int link : {0, r}) {
    SCOPED_TRACE(link);
    CSOL150.IPRRX(1) = link;
    CSOL139.DISTLN(1) = 0.7;
    elec::INITRES(5, 25.0, 1.0, x, 0, -1, st);
    EXPECT_TRUE(std::isfinite(CSOL139.GAMLN2(1)));
    if (link == 0) EXPECT_EQ(CSOL139.DISTLN(1), 0.7);
    else EXPECT_NE(CSOL139.DISTLN(1), 0.7);
  }
}

// A given volume below that of the liquid alone, the pressure computed: status 66 with the
// print switch off (it used to be set only while printing).
TEST_F(Initslv, LiquidVolumeAboveTargetGivesStatus66WithoutPrinting) {
  load("h2o-nacl", 0.5, 0.0, 298.15, 1.0);
  given_t_and_p();
  CSOL3H.ICOMPV(CSETUP.IVPT) = 1;
  const int vol = CSETUP.NVOLPT;
  ASSERT_GT(vol, 0);
  CSOL3H.IFIXV(vol) = 1;
  CSOL3H.FIXVAL(vol) = 0.001;  // litres; 0.5 mol of water take 0.009
  CSERVS.IPROUE = 0;
  double tc = 25.0, patm = 1.0;
  EXPECT_EQ(solve(tc, patm), 66);
  // The vapour-amount variable was made a given one for the bubble-point search.
  EXPECT_EQ(CSOL3H.IFIXV(CSETUP.IVVAP), 1);
  EXPECT_LT(patm, 0.05);
}

// A given volume the estimate meets (the liquid's, 0.5 mol of water in 9.074 mL), the pressure
// computed, one inflow: the vapour amount becomes the given quantity in the volume's place, and
// the case's first fixed value carries it too.
TEST_F(Initslv, VolumeMetWithFewInflowsFixesTheVapourAmount) {
  load("h2o-nacl", 0.5, 0.0, 298.15, 1.0);
  given_t_and_p();
  CSOL3H.ICOMPV(CSETUP.IVPT) = 1;
  const int vol = CSETUP.NVOLPT, iv = CSETUP.IVVAP;
  ASSERT_GT(vol, 0);
  CSOL3H.IFIXV(vol) = 1;
  CSOL3H.FIXVAL(vol) = 0.009074;  // litres
  CENGIN.FXVAL(1) = -1.0;
  double tc = 25.0, patm = 1.0;
  ASSERT_EQ(solve(tc, patm), 0);
  EXPECT_EQ(CSOL3H.IFIXV(vol), 0);
  ASSERT_EQ(CSOL3H.IFIXV(iv), 1);
  EXPECT_GT(CSOL3H.FIXVAL(iv), 0.0);
  EXPECT_EQ(CENGIN.FXVAL(1), CSOL3H.FIXVAL(iv));
}

// A bubble temperature: the vapour fixed, the pressure given and the temperature computed;
// the temperature update moves 5 K first, then by the secant on exp(ALNFIX) - 1.
TEST_F(Initslv, BubbleTemperatureAtOneAtmosphere) {
  load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 1.0);
  CSOL3H.ICOMPV(CSETUP.IVPT) = 0;
  CSOL3H.ICOMPV(CSETUP.IVT) = 1;
  double tc = 80.0, patm = 1.0;
  EXPECT_EQ(solve(tc, patm), 0);
  EXPECT_EQ(patm, 1.0);
  // Water boils where Psat / phi reaches 1 atm: 100 C less the fugacity correction.
  EXPECT_NEAR(tc, 99.8, 0.5);
  EXPECT_NEAR(CTRA2A.BSTSAV(PROBQO.MAXSPE + 1), tc + 273.15, 1e-9);
}

// An adiabatic point: the temperature computed from a given enthalpy (that of the liquid water
// at 50 C), the pressure given; the enthalpy update moves the temperature there from 25 C.
TEST_F(Initslv, EnthalpyUpdateFindsTheTemperature) {
  load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 1.0);
  given_t_and_p();
  CSOL3H.ICOMPV(CSETUP.IVT) = 1;
  CSOL3H.IFIXV(CSETUP.NENPTR) = 1;
  const int S = PROBQO.MAXSPE;
  std::vector<double> state(static_cast<std::size_t>(2 * S + 10), 0.0), out(static_cast<std::size_t>(S + 2), 0.0);
  state[0] = 55.508250191225926;
  int n = 0, ierr = 0;
  elec::EQPROP(9, 50.0, 1.0, state.data(), n, out.data(), ierr);
  CTRA2A.FENXVL = out[0];
  double tc = 25.0, patm = 1.0;
  EXPECT_EQ(solve(tc, patm), 0);
  // Converged within 1 % of the molar enthalpy change: about 1 K around 50 C (Cp 18 cal/mol/K).
  EXPECT_NEAR(tc, 50.0, 1.0);
  EXPECT_EQ(patm, 1.0);
}

// Water alone at 1 atm, the temperature computed from an enthalpy halfway between that of the
// liquid and that of the vapour at the boiling point: the one-component start decides all
// liquid below the boiling point and all vapour above it, so the enthalpy update brackets the
// boiling point and ends there (the model's bubble temperature at 1 atm, 99.74 C), every mole
// split between the two phases by the lever rule (LeverRuleSplitsTheEnthalpyJump).
TEST_F(Initslv, EnthalpyBetweenThePhasesEndsAtTheBoilingPoint) {
  const double n = 1.0;
  load("h2o-nacl", n, 0.0, 373.15, 1.0);
  given_t_and_p();
  CSOL3H.ICOMPV(CSETUP.IVT) = 1;
  CSOL3H.IFIXV(CSETUP.NENPTR) = 1;
  CENGIN.IPURE = 1;
  const int S = PROBQO.MAXSPE;
  auto phase_h = [&](int code, double tc) { return water_phase_enthalpy(code, tc, n); };
  // The bubble temperature of the model at 1 atm.
  double tb = 80.0, p1 = 1.0;
  {
    load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 1.0);
    CSOL3H.ICOMPV(CSETUP.IVPT) = 0;
    CSOL3H.ICOMPV(CSETUP.IVT) = 1;
    ASSERT_EQ(solve(tb, p1), 0);
    TearDown();
    SetUp();
    load("h2o-nacl", n, 0.0, 373.15, 1.0);
    given_t_and_p();
    CSOL3H.ICOMPV(CSETUP.IVT) = 1;
    CSOL3H.IFIXV(CSETUP.NENPTR) = 1;
    CENGIN.IPURE = 1;
  }
  EXPECT_NEAR(tb, 99.74, 0.05);
  CTRA2A.FENXVL = 0.5 * (phase_h(9, tb) + phase_h(10, tb));
  double tc = 25.0, patm = 1.0;
  EXPECT_EQ(solve(tc, patm), 0);
  EXPECT_EQ(patm, 1.0);
  EXPECT_NEAR(tc, tb, 0.02);
  EXPECT_NEAR(CTRA2A.BSTSAV(S + 3) + CTRA2A.BSTSAV(S + 4), n, 1e-9);
  // The window closes on an all-vapour estimate here: the liquid is added back and the lever
  // rule splits the water in halves.
  EXPECT_NEAR(CTRA2A.BSTSAV(S + 3), 0.5 * n, 1e-3 * n);
  CENGIN.IPURE = 0;
}

// Water alone at 1 atm with an enthalpy a fraction f of the way from the liquid's to the
// vapour's at the boiling point: the enthalpy update brackets the boiling point until the window
// closes to 1e-4 K (the closing estimate lies on either side of the jump), then the lever rule
// with the phases' molar enthalpies splits the water: a vapour fraction f.
TEST_F(Initslv, LeverRuleSplitsTheEnthalpyJump) {
  const double n = 1.0;
  const int S = PROBQO.MAXSPE;
  auto phase_h = [&](int code, double tc) { return water_phase_enthalpy(code, tc, n); };
  for (const double f : {0.2, 0.5, 0.8}) {
    SCOPED_TRACE(f);
    load("h2o-nacl", n, 0.0, 373.15, 1.0);
    given_t_and_p();
    CSOL3H.ICOMPV(CSETUP.IVT) = 1;
    CSOL3H.IFIXV(CSETUP.NENPTR) = 1;
    CENGIN.IPURE = 1;
    const double tb = 99.7353;  // the model's bubble temperature at 1 atm (see above)
    CTRA2A.FENXVL = (1.0 - f) * phase_h(9, tb) + f * phase_h(10, tb);
    double tc = 25.0, patm = 1.0;
    EXPECT_EQ(solve(tc, patm), 0);
    EXPECT_NEAR(tc, tb, 1e-3);
    EXPECT_NEAR(CTRA2A.BSTSAV(S + 3), f * n, 1e-3 * n);
    EXPECT_NEAR(CTRA2A.BSTSAV(S + 4), (1.0 - f) * n, 1e-3 * n);
    CENGIN.IPURE = 0;
    TearDown();
    SetUp();
  }
}

TEST_F(Initslv, SetUpCountsEquationsOfThePureWaterBubblePoint) {
  load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 100.0);
  std::vector<double> xin;
  set_up_problem(xin);
  int st = 0;
  elec::INITRES(0, 25.0, 100.0, base::ArrayRef<double, 1>(xin.data() + 1, CSOL2A.NI), 0, 0, st);
  EXPECT_EQ(st, 0);
  // Water, its vapour and its two ions; hydrogen and oxygen; the vapour and dissociation
  // reactions; the liquid and vapour closures.
  EXPECT_EQ(CENGIN.NUNKIN, 4);
  EXPECT_EQ(CENGIN.NELEM, 2);
  EXPECT_EQ(CENGIN.NRXIN, 2);
  EXPECT_EQ(CENGIN.NEQIN, 6);
  // "V" fixed and "PT" computed: the vapour amount is fixed (raised to 1e-6 scaled moles).
  EXPECT_NEAR(CENGIN.VPFIX, 1e-6, 1e-18);
  EXPECT_NEAR(CENGIN.AMVAP, 1e-6, 1e-18);
}

}  // namespace

namespace {

// The Coulombic term of a surface complex on a hand-built site table.
class Cmplxcolu : public ::testing::Test {
 protected:
  void SetUp() override {
    mini::load({{"H2O", 0, {{1, 2}, {8, 1}}},
                {"NAION", 1, {{11, 1}}},
                {"CLION", -1, {{17, 1}}},
                {"SURFHCPI", 1, {{90, 1}}},
                {"SURFOHCPM", 0, {{90, 1}}}},
               {});
    auto& c = CSOL109;
    mini::fresh(c.A1, 10);
    mini::fresh(c.A2, 10);
    mini::fresh(c.A3, 10);
    mini::fresh(c.A7, 5, 3);
    mini::fresh(c.A8, 5);
    mini::fresh(c.A11, 5);
    mini::fresh(c.A12, 3);
    auto& e = CSOL2E;
    e.ICPI(4) = 7;
    e.ICPM(5) = 6;
    c.NSITES = 1;
    c.ISITCD(1) = 40;
    c.SITDAT(3, 1) = 600.0;
    c.SITDAT(4, 1) = 1.0;
    c.ISITRX(1) = 40;
    c.DZSITE(1) = 1.0;
    for (int s : {4, 5}) {
      c.ISITSP(s) = 40;
      c.SITWT(s) = 1.0;
      c.SITDIV(s) = 1.0;
    }
    amounts = {55.5, 0.1, 0.1, 0.001, 0.002};
  }
  void TearDown() override { mini::clear(); }
  double term(int k = 1) {
    double g = -1.0;
    elec::CMPLXCOLU(k, 298.15, base::ArrayRef<double, 1>(amounts.data(), 5), g);
    return g;
  }
  std::vector<double> amounts;
};

TEST_F(Cmplxcolu, ChargedSurfaceGivesPositiveTermOfGouyChapman) {
  const double g = term();
  // sigma = 96485 * 0.001 / (0.003 * 600); x = sigma / (7.674e-4 sqrt(eps T I)).
  double eps = 0.0;
  elec::H2ODIE(298.15, eps);
  const double sigma = 96485.0 * 0.001 / (0.003 * 600.0);
  const double f = 55.508250191225926 / 55.5;  // molality per unit amount
  const double x = sigma / (7.674e-4 * std::sqrt(eps * 298.15 * 0.1 * f));
  const double psi = 298.15 / 5802.6 * std::asinh(x);
  EXPECT_NEAR(g, 96485.0 * psi / (8.314 * 298.15), 1e-9);
  EXPECT_GT(g, 0.0);
}

// The surface takes the roles of the tables that the Coulombic term of the equations gives
// them: the species' surface value of the model file (the first table) divides, the group
// representative's mark (the third) selects. A divisor of 2 halves the surface and doubles the
// charge density; a species without the mark has no surface.
TEST_F(Cmplxcolu, SurfaceValueDividesAndTheRepresentativeMarkSelects) {
  auto& c = CSOL109;
  for (int s : {4, 5}) c.A1(s) = 2.0;
  double eps = 0.0;
  elec::H2ODIE(298.15, eps);
  const double sigma = 96485.0 * 0.001 / (0.003 * 600.0 / 2.0);
  const double f = 55.508250191225926 / 55.5;
  const double x = sigma / (7.674e-4 * std::sqrt(eps * 298.15 * 0.1 * f));
  EXPECT_NEAR(term(), 96485.0 * (298.15 / 5802.6 * std::asinh(x)) / (8.314 * 298.15), 1e-9);
  for (int s : {4, 5}) c.A3(s) = 0.0;
  EXPECT_EQ(term(), 0.0);
}

// The guards: each case used to divide by zero or read outside the site table.
TEST_F(Cmplxcolu, NoIonsZeroDivisorOrUnknownSiteGiveZeroNeverNaN) {
  {
    SCOPED_TRACE("ionic strength 0");
    amounts[1] = amounts[2] = 0.0;
    EXPECT_EQ(term(), 0.0);
    amounts[1] = amounts[2] = 0.1;
  }
  {
    SCOPED_TRACE("divisor 0");
    CSOL109.A1(4) = CSOL109.A1(5) = 0.0;
    EXPECT_EQ(term(), 0.0);
    CSOL109.A1(4) = CSOL109.A1(5) = 1.0;
  }
  {
    SCOPED_TRACE("site code not in the table");
    CSOL109.ISITRX(2) = 41;
    CSOL109.DZSITE(2) = 1.0;
    EXPECT_EQ(term(2), 0.0);
  }
  {
    SCOPED_TRACE("uncharged surface");
    amounts[3] = 0.0;
    EXPECT_EQ(term(), 0.0);
  }
}

}  // namespace
