// The minimiser end to end on the shipped water + sodium chloride model: the speciation at
// 25 C and 1 atm against the hand-computed states, the bubble pressure and the boiling
// temperature of pure water, the early exits (empty feed, abort, a solid nothing forms) and
// the result tables with the print switch on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "services/names.hpp"
#include "gibbsmin/shipped_point.hpp"
#include "services/streams.hpp"
#include "tools/hand_states.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

class ShippedGmin : public ::testing::Test {
 protected:
  void SetUp() override { gmintest::load_point("h2o-nacl.dbs"); }
  void TearDown() override {
    CSERVS.IPROUE = 0;
    CENGIN.IABORT = 0;
    data::fresh_state();
  }
  // The inflows of a hand state less its vapour (the vapour is water).
  static std::vector<double> feed(const std::map<std::string, double>& s) {
    std::vector<double> f(static_cast<std::size_t>(CSOL2A.NI), 0.0);
    f[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = s.at("H2OIN") - s.at("V");
    f[static_cast<std::size_t>(elec::LOOKUPSPNAME("NACLIN") - 1)] = s.at("NACLIN");
    return f;
  }
  struct Run {
    double tc, p, aq = 0, vap = 0, org = 0;
    int ierr = -1;
  };
  static Run run(std::vector<double> f, double tc, double p, int istate = 0, double spec = 0.0, int novap = 1,
                 int mode = 1) {
    Run r{tc, p};
    elec::GMIN(mode, r.tc, r.p, istate, spec, static_cast<int>(f.size()), base::ArrayRef<double, 1>(f.data(), static_cast<long>(f.size())),
               novap, 1, 0, r.aq, r.vap, r.org, r.ierr);
    return r;
  }
  // The lines a run writes with the print switch on.
  static std::vector<std::string>& printed() {
    static std::vector<std::string> lines;
    return lines;
  }
  static Run printed_run(std::vector<double> f, double tc, int novap = 1) {
    printed().clear();
    CSERVS.IPROUE = 1;
    CSERVS.IOUEUN = 0;
    CENGIN.MSGOFF = 0;
    elec::SET_FILEFCALL([](int&, int&, const char* text, int len, int&) {
      printed().emplace_back(text, static_cast<std::size_t>(len));
      return 1;
    });
    const Run r = run(std::move(f), tc, 1.0, 0, 0.0, novap);
    elec::SET_FILEFCALL(nullptr);
    CSERVS.IPROUE = 0;
    return r;
  }
  static bool has(const std::string& t) {
    for (const auto& l : printed())
      if (l.find(t) != std::string::npos) return true;
    return false;
  }
};

// The minimum of G/RT: the materials of the feed and electroneutrality hold, and every
// reaction of the model is at equilibrium with the activity coefficients of the property
// service (ln a = ln x + ln gamma, ln K = -sum of nu u0/RT).
TEST_F(ShippedGmin, OneMolalSodiumChlorideIsAtEquilibriumWithTheMaterialsOfTheFeed) {
  const auto s = evaltest::hand_state_nacl(1.0);
  const std::vector<double> av_before(CSOL3L.AV.begin(), CSOL3L.AV.end());
  const auto f = feed(s);
  const Run r = run(f, 25.0, 1.0);
  ASSERT_EQ(r.ierr, 0);
  // The value vector is left as it was found; nothing of the run's storage remains.
  const std::vector<double> av_after(CSOL3L.AV.begin(), CSOL3L.AV.end());
  EXPECT_TRUE(av_before == av_after);
  EXPECT_NEAR(r.tc, 25.0, 1e-12);
  EXPECT_EQ(r.p, 1.0);
  EXPECT_EQ(r.vap, 0.0);
  EXPECT_EQ(r.org, 0.0);
  const int w = 1, h = elec::LOOKUPVNAME("HION"), oh = elec::LOOKUPVNAME("OHION"), na = elec::LOOKUPVNAME("NAION"),
            cl = elec::LOOKUPVNAME("CLION"), pair = elec::LOOKUPVNAME("NACLAQ");
  // Amounts from the molalities.
  const double water = CENGIN.SPXINI(w);
  std::vector<double> n(static_cast<std::size_t>(CSOL2A.NU + 1), 0.0);
  n[1] = water;
  for (int k : {h, oh, na, cl, pair}) n[static_cast<std::size_t>(k)] = CENGIN.SPXINI(k) * water / 55.508250191225926;
  const double nacl = f[static_cast<std::size_t>(elec::LOOKUPSPNAME("NACLIN") - 1)];
  const double h2o = f[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)];
  // The linear-programming start meets the balances to 1e-6 relative; the steps keep them.
  EXPECT_NEAR(n[na] + n[pair], nacl, 2e-6 * nacl);
  EXPECT_NEAR(n[cl] + n[pair], nacl, 2e-6 * nacl);
  EXPECT_NEAR(n[w] + n[oh], h2o, 2e-6 * h2o);
  EXPECT_NEAR(n[h], n[oh], 1e-6 * n[h]);
  double total = 0.0;
  for (double v : n) total += v;
  EXPECT_NEAR(r.aq, total, 1e-9 * total);
  EXPECT_NEAR(CTRA2A.BSTSAV(PROBQO.MAXSPE + 4), r.aq, 0.0);  // the liquid total
  std::vector<double> state(static_cast<std::size_t>(2 * PROBQO.MAXSPE + 10), 0.0), lng(state.size(), 0.0),
      g(state.size(), 0.0);
  for (int k = 1; k <= CSOL2A.NU; ++k) state[static_cast<std::size_t>(k - 1)] = n[static_cast<std::size_t>(k)];
  int nn = 0, ierr = 0;
  elec::EQPROP(2, 25.0, 1.0, state.data(), nn, lng.data(), ierr);
  elec::EQPROP(25, 25.0, 1.0, state.data(), nn, g.data(), ierr);
  auto mu = [&](int k) {
    const auto i = static_cast<std::size_t>(k);
    return g[i - 1] / 1.9872 / 298.15 + std::log(n[i] / total) + lng[i - 1];
  };
  EXPECT_NEAR(mu(na) + mu(cl) - mu(pair), 0.0, 1e-4);
  EXPECT_NEAR(mu(h) + mu(oh) - mu(w), 0.0, 1e-4);
  // The salt is 1 mol/kg; the ion pair takes a share near the hand state's.
  EXPECT_NEAR((n[na] + n[pair]) / water * 55.508250191225926, 1.0, 3e-6);
  EXPECT_GT(CENGIN.SPXINI(pair), 0.0);
  // The molalities are those of the hand state on the model's own K values at 25 C and 1 atm
  // (pKw and the ion pair's K near the published ones the closed-form state takes).
  shipped::evaluate(298.15, 1.0);
  evaltest::HandConditions hc = evaltest::hand_conditions_25c();
  hc.ln_k_water = shipped::ln_k("KH2O");
  hc.ln_k_nacl = shipped::ln_k("KNACLAQ");
  const auto hs = evaltest::hand_state(hc, 1.0);
  EXPECT_NEAR(water, hs.at("LIQMOL") * hs.at("H2O"), 1e-4 * water);
  for (const char* name : {"HION", "OHION", "NAION", "CLION", "NACLAQ"}) {
    const double want = hs.at(name) / hs.at("H2O") * 55.508250191225926;
    const double closed = s.at(name) / s.at("H2O") * 55.508250191225926;
    EXPECT_NEAR(CENGIN.SPXINI(elec::LOOKUPVNAME(name)) / want, 1.0, 1e-4) << name;
    // The closed-form state (pKw 13.995 exactly; the model's is 13.99456): the salt's species
    // within 1e-4, the water ions within the pKw difference (5.1e-4).
    EXPECT_NEAR(CENGIN.SPXINI(elec::LOOKUPVNAME(name)) / closed, 1.0, name[0] == 'H' || name[0] == 'O' ? 6e-4 : 1e-4)
        << name;
  }
  EXPECT_FALSE(GMINCALC.GX.allocated());
  EXPECT_FALSE(GMINCALC.GFEED.allocated());
}

TEST_F(ShippedGmin, PureWaterDissociatesToTheModelsIonProduct) {
  const auto c = shipped::conditions(298.15, true);
  shipped::evaluate(298.15, 1.0);
  const double ln_kw = shipped::ln_k("KH2O") + 2.0 * std::log(55.508250191225926);
  std::vector<double> f(static_cast<std::size_t>(CSOL2A.NI), 0.0);
  f[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508250191225926;
  const Run r = run(f, 25.0, 1.0);
  ASSERT_EQ(r.ierr, 0);
  const double m = std::exp(ln_kw / 2.0);
  EXPECT_NEAR(m, 1.0058e-7, 0.001e-7);
  // The ideal model's coefficients: the ion product itself.
  EXPECT_NEAR(CENGIN.SPXINI(elec::LOOKUPVNAME("HION")) / m, 1.0, 1e-5);
  EXPECT_NEAR(CENGIN.SPXINI(elec::LOOKUPVNAME("OHION")) / CENGIN.SPXINI(elec::LOOKUPVNAME("HION")), 1.0, 1e-9);
  for (const char* n : {"NAION", "CLION", "NACLAQ"}) EXPECT_EQ(CENGIN.SPXINI(elec::LOOKUPVNAME(n)), 0.0) << n;
  (void)c;
}

TEST_F(ShippedGmin, BubblePressureOfPureWaterAt25C) {
  shipped::evaluate(298.15, 1.0);
  const double psat = std::exp(-shipped::ln_k("KH2OVAP"));
  std::vector<double> f(static_cast<std::size_t>(CSOL2A.NI), 0.0);
  f[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508250191225926;
  const Run r = run(f, 25.0, 1.0, 1, 0.001, 0);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.p / psat, 1.0, 1e-3);
  EXPECT_NEAR(r.p / 0.03128, 1.0, 3e-3);  // IAPWS: 3.1699 kPa
  EXPECT_NEAR(r.vap, 0.001, 1e-6);
  EXPECT_EQ(CTRA2A.BSTSAV(PROBQO.MAXSPE + 2), r.p);
}

// The vapour term of the minimiser is u0 + ln y + ln P + ln phi with phi the equation-of-state
// coefficient of the property service (code 17), whatever vapour option the model's own
// equations use. The shipped model's KH2OVAP is the saturation pressure of an ideal vapour, so
// pure water boils where P phi(T, P) equals 1/K(T): at 1 atm that is 0.23 K below the
// temperature where 1/K(T) = 1 atm (99.97 C, the engine's own bubble point). The outer pass
// stops at a change of 0.1 K.
TEST_F(ShippedGmin, BoilingTemperatureOfPureWaterAtOneAtmosphere) {
  const int vap = elec::LOOKUPVNAME("H2OVAP");
  ASSERT_GT(vap, 0);
  // ln(P phi) - ln(1/K) of pure water vapour at 1 atm, and the root of each form by bisection.
  auto ln_ratio = [&](double tk, bool with_phi) {
    shipped::evaluate(tk, 1.0);
    double lnphi = 0.0;
    if (with_phi) {
      std::vector<double> state(static_cast<std::size_t>(2 * PROBQO.MAXSPE + 10), 0.0),
          v(static_cast<std::size_t>(2 * PROBQO.MAXSPE + 10), 0.0);
      state[static_cast<std::size_t>(vap - 1)] = 1.0;
      state[static_cast<std::size_t>(PROBQO.MAXSPE + 3 - 1)] = 1.0;
      int n = 0, ierr = 0;
      elec::EQPROP(17, tk - 273.15, 1.0, state.data(), n, v.data(), ierr);
      lnphi = v[static_cast<std::size_t>(vap - 2)];
    }
    return lnphi + shipped::ln_k("KH2OVAP");
  };
  auto root = [&](bool with_phi) {
    double lo = 360.0, hi = 385.0;
    for (int it = 0; it < 60; ++it) {
      const double mid = 0.5 * (lo + hi);
      (ln_ratio(mid, with_phi) > 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi) - 273.15;
  };
  const double t_ideal = root(false), t_eos = root(true);
  EXPECT_NEAR(t_ideal, 99.97, 0.2);  // the model's K: IAPWS 99.974 C
  EXPECT_NEAR(t_ideal - t_eos, 0.23, 0.05);
  std::vector<double> f(static_cast<std::size_t>(CSOL2A.NI), 0.0);
  f[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508250191225926;
  const Run r = run(f, 90.0, 1.0, 2, 0.001, 0);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.tc, t_eos, 0.1);
  EXPECT_EQ(r.p, 1.0);
  EXPECT_NEAR(r.vap, 0.001, 1e-6);
}

TEST_F(ShippedGmin, AnEmptyFeedIsAnInputErrorThatWritesNothing) {
  CENGIN.SPXINI(3) = 42.0;
  for (double total : {0.0, -1.0}) {
    std::vector<double> f(static_cast<std::size_t>(CSOL2A.NI), 0.0);
    f[0] = total;
    const Run r = run(f, 25.0, 1.0);
    EXPECT_EQ(r.ierr, 21);
    EXPECT_EQ(r.tc, 25.0);
    EXPECT_EQ(CENGIN.SPXINI(3), 42.0);
    EXPECT_FALSE(GMINCALC.GU0.allocated());
  }
  // The same for an empty phase-state feed.
  std::vector<double> x(static_cast<std::size_t>(2 * PROBQO.MAXSPE + 7), 0.0);
  const Run r = run(x, 25.0, 1.0, 0, 0.0, 1, 2);
  EXPECT_EQ(r.ierr, 21);
}

TEST_F(ShippedGmin, ARunAfterAnAbortStartsFromFreshStorage) {
  const auto s = evaltest::hand_state_nacl(1.0);
  const std::vector<double> av_before(CSOL3L.AV.begin(), CSOL3L.AV.end());
  CENGIN.IABORT = 1;
  CENGIN.NERR = 0;
  Run r = run(feed(s), 25.0, 1.0);
  EXPECT_EQ(r.ierr, 54);
  EXPECT_EQ(CENGIN.IERRCODE, 54);
  EXPECT_FALSE(GMINCALC.GU0.allocated());  // released on the abort exit as on every other
  const std::vector<double> av_after(CSOL3L.AV.begin(), CSOL3L.AV.end());
  EXPECT_TRUE(av_before == av_after);
  CENGIN.IABORT = 0;
  CENGIN.NERR = 0;
  r = run(feed(s), 25.0, 1.0);
  ASSERT_EQ(r.ierr, 0);
  const std::vector<double> first(CENGIN.SPXINI.begin(), CENGIN.SPXINI.end());
  r = run(feed(s), 25.0, 1.0);
  ASSERT_EQ(r.ierr, 0);
  const std::vector<double> second(CENGIN.SPXINI.begin(), CENGIN.SPXINI.end());
  EXPECT_TRUE(first == second);
}

TEST_F(ShippedGmin, ResultTablesWithThePrintSwitchOn) {
  const auto s = evaltest::hand_state_nacl(1.0);
  const Run r = printed_run(feed(s), 25.0);
  const auto& lines = printed();
  ASSERT_EQ(r.ierr, 0);
  EXPECT_TRUE(has(" ** Factoring constraint matrix  **"));
  EXPECT_TRUE(has(" ** Working on solution **"));
  EXPECT_TRUE(has("AQUEOUS SPECIES"));
  EXPECT_TRUE(has("CONSTRAINT EQUATIONS"));
  EXPECT_TRUE(has(" iter= "));
  EXPECT_TRUE(has("     OUTPUT DATA  ITERATION = "));
  EXPECT_TRUE(has("  ID   NAME"));
  EXPECT_TRUE(has("      Aqueous moles= "));
  EXPECT_FALSE(has(" Gibbs error= "));
  // The activity table: one line per solution variable, code in six columns, then the name.
  bool water = false;
  for (const auto& l : lines) water = water || l.rfind("     1 H2O", 0) == 0;
  EXPECT_TRUE(water);
  // The headings in their columns, the iteration line and the amount table's water line (its
  // moles the amount the run writes back).
  auto trimmed = [](std::string l) {
    l.erase(l.find_last_not_of(' ') + 1);
    return l;
  };
  auto exact = [&](const std::string& t) {
    for (const auto& l : lines)
      if (trimmed(l) == t) return true;
    return false;
  };
  EXPECT_TRUE(exact("  ID   NAME            ACT COEF     LNG          LNA          MOL FRAC"));
  EXPECT_TRUE(exact("     ID      NAME       MOLES      MOL FRAC        ln a         u"));
  bool iteration = false, amounts = false, aqueous = false;
  for (const auto& l0 : lines) {
    const std::string l = trimmed(l0);
    if (l.rfind("     OUTPUT DATA  ITERATION = ", 0) == 0 && l.size() > 33) {
      iteration = true;
      EXPECT_EQ(l.substr(33), "  TC=    25.0  PATM=   1.0000") << l;
    }
    if (l.rfind("      1 H2O         ", 0) == 0) {
      amounts = true;
      ASSERT_EQ(l.size(), 68u) << l;
      EXPECT_NEAR(std::stod(l.substr(20, 12)), CENGIN.SPXINI(1), 1e-4 * CENGIN.SPXINI(1)) << l;
      EXPECT_EQ(l.substr(28, 3), "E+0") << l;
    }
    if (l.rfind("      Aqueous moles= ", 0) == 0) {
      aqueous = true;
      EXPECT_NEAR(std::stod(l.substr(21)), r.aq, 1e-5 * r.aq) << l;
    }
  }
  EXPECT_TRUE(iteration);
  EXPECT_TRUE(amounts);
  EXPECT_TRUE(aqueous);
}

TEST_F(ShippedGmin, ASolidThatNoReactionFormsIsRefusedBeforeAnythingElse) {
  // The hydrogen ion made a solid: no reaction "KHION" forms it.
  const int k = elec::LOOKUPVNAME("HION");
  CSOL2E.IPPT(k) = 1;
  int idx = -1;
  std::vector<double> f{1.0, 1.0};
  elec::CHECK_NON_REACTIVE_SOLIDS(3, idx, base::ArrayRef<const double, 1>(f.data(), 2));
  EXPECT_EQ(idx, k);
  // MODE 1: its inflow species ("HION" has no "PPT": "IN") is not listed, so it is reported.
  elec::CHECK_NON_REACTIVE_SOLIDS(1, idx, base::ArrayRef<const double, 1>(f.data(), 2));
  EXPECT_EQ(idx, k);
  const Run r = run(f, 25.0, 1.0);
  EXPECT_EQ(r.ierr, 25);
  EXPECT_FALSE(GMINCALC.GU0.allocated());
  // MODE 2: reported only while the feed carries it.
  std::vector<double> x(static_cast<std::size_t>(k), 0.0);
  elec::CHECK_NON_REACTIVE_SOLIDS(2, idx, base::ArrayRef<const double, 1>(x.data(), k));
  EXPECT_EQ(idx, 0);
  CSOL2E.IPPT(k) = 0;
}

// Water at 1 atm above its boiling point: with a trace of salt the liquid vanishes and every
// mole of water goes into the vapour, the materials of the feed kept (a step once blocked the
// water, and the review of the active set left its bound out of the factorisation: the steps
// then moved water into the vapour without taking it from the liquid, 606.6 mol of vapour from
// 55.508 mol at 120 C). With 1 mol of salt the run ends with 21 (the projected gradient above
// 1e-5 at its last monitored iteration) and writes its result, which keeps every balance too.
TEST_F(ShippedGmin, WaterAboveItsBoilingPointKeepsTheMaterialsOfTheFeed) {
  struct Case {
    double salt, tc;
    int code;
  };
  const Case cases[] = {
      {3.1622776601683795e-09, 120.0, 0},
      {1e-08, 150.0, 0},
      {1e-11, 125.0, 0},
      {1.0, 120.0, 21},
  };
  const int h = elec::LOOKUPVNAME("HION"), oh = elec::LOOKUPVNAME("OHION"), na = elec::LOOKUPVNAME("NAION"),
            cl = elec::LOOKUPVNAME("CLION"), pair = elec::LOOKUPVNAME("NACLAQ"), vap = elec::LOOKUPVNAME("H2OVAP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tc);
    CENGIN.SPXINI.fill(42.0);
    CTRA2A.BSTSAV.fill(42.0);
    const std::vector<double> av_before(CSOL3L.AV.begin(), CSOL3L.AV.end());
    std::vector<double> f(static_cast<std::size_t>(CSOL2A.NI), 0.0);
    f[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508;
    f[static_cast<std::size_t>(elec::LOOKUPSPNAME("NACLIN") - 1)] = c.salt;
    const Run r = printed_run(f, c.tc, 0);
    EXPECT_EQ(r.ierr, c.code);
    EXPECT_LE(GMINSIZ.NGITER, 750);
    EXPECT_FALSE(has(" ********** ITERATION DID NOT CONVERGE *******"));
    char line[32];
    std::snprintf(line, sizeof line, " Gibbs error= %4d", c.code);
    EXPECT_EQ(has(line), c.code > 0);
    EXPECT_EQ(r.tc, c.tc);
    EXPECT_FALSE(GMINCALC.GX.allocated());
    const std::vector<double> av_after(CSOL3L.AV.begin(), CSOL3L.AV.end());
    EXPECT_TRUE(av_before == av_after);
    EXPECT_EQ(CTRA2A.BSTSAV(PROBQO.MAXSPE + 1), c.tc);
    EXPECT_EQ(CTRA2A.BSTSAV(PROBQO.MAXSPE + 3), r.vap);
    EXPECT_EQ(CTRA2A.BSTSAV(PROBQO.MAXSPE + 4), r.aq);
    EXPECT_NEAR(CENGIN.SPXINI(vap), 1.0, 1e-6);  // a vapour mole fraction
    // Amounts back from the written result: aqueous molalities by the water amount, the
    // vapour by its total.
    const double water = r.aq > 0.0 ? CENGIN.SPXINI(1) : 0.0;
    auto aq = [&](int k) { return r.aq > 0.0 ? CENGIN.SPXINI(k) * water / 55.508250191225926 : 0.0; };
    const double hyd = 2.0 * (water + r.vap) + aq(h) + aq(oh), oxy = water + r.vap + aq(oh);
    // A liquid below 1e-10 of the total is cut from the written result, its salt with it.
    const double salt = r.aq > 0.0 ? c.salt : 0.0;
    // Each balance within 1e-12 of the feed (the amount floors of the minimiser are 1e-14 of
    // its scaled feed of 0.1).
    const double tol = 1e-12 * 55.508;
    EXPECT_NEAR(aq(na) + aq(pair), salt, tol);
    EXPECT_NEAR(aq(cl) + aq(pair), salt, tol);
    EXPECT_NEAR(aq(h) + aq(na), aq(oh) + aq(cl), tol);
    EXPECT_NEAR(hyd, 2.0 * 55.508, 2.0 * tol);
    EXPECT_NEAR(oxy, 55.508, tol);
    if (c.code == 0) {
      // At most a trace of liquid survives.
      EXPECT_LT(r.aq, 1e-9 * 55.508);
      EXPECT_NEAR(r.vap, 55.508, 1e-9 * 55.508);
    } else {
      EXPECT_GT(r.aq, 0.0);
      EXPECT_GT(r.vap, 50.0);
    }
  }
}

// A run that reaches the iteration limit in its ideal pass still takes its pass with activity
// coefficients before it writes: the limit stops the ideal pass, the next step is the first of
// the pass with activity coefficients, and the limit, passed again, ends the run with its result
// written. The message writer of the caller moves the count to the limit at the ideal pass's
// first monitored iteration, as a long run would reach it.
TEST_F(ShippedGmin, TheIterationLimitInTheIdealPassLeadsToOneStepWithActivityCoefficients) {
  const auto f = feed(evaltest::hand_state_nacl(1.0));
  std::vector<int> limit_passes;  // NGIDEAL as each limit line is written
  bool moved = false;
  static std::function<void(const std::string&)> on_line;
  on_line = [&](const std::string& line) {
    if (!moved && line.find(" iter= ") != std::string::npos && GMINSIZ.NGIDEAL == 1) {
      GMINSIZ.NGITER = 750;
      moved = true;
    }
    if (line.find(" ********** ITERATION DID NOT CONVERGE *******") != std::string::npos)
      limit_passes.push_back(GMINSIZ.NGIDEAL);
  };
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 0;
  CENGIN.MSGOFF = 0;
  elec::SET_FILEFCALL([](int&, int&, const char* text, int len, int&) {
    on_line(std::string(text, static_cast<std::size_t>(len)));
    return 1;
  });
  const Run r = run(f, 25.0, 1.0);
  elec::SET_FILEFCALL(nullptr);
  on_line = nullptr;
  CSERVS.IPROUE = 0;
  ASSERT_TRUE(moved);
  // The ideal pass stops at the limit (its flag still set when the line is written), then the
  // pass with activity coefficients stops at it too.
  EXPECT_EQ(limit_passes, (std::vector<int>{1, 0}));
  EXPECT_GE(GMINSIZ.NGITER, 752);
  EXPECT_EQ(GMINSIZ.NGIDEAL, 0);
  // The result is written: the liquid and its water are back in the engine's arrays, and the
  // status says the run did not converge.
  EXPECT_TRUE(r.ierr == 20 || r.ierr == 21) << r.ierr;
  EXPECT_GT(r.aq, 0.0);
  EXPECT_GT(CENGIN.SPXINI(1), 0.0);
}

}  // namespace
