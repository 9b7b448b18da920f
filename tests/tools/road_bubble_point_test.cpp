// Bubble points (function 2) through the engine's entry points, as the regression program asks
// for them: no guess, every solid flagged out, start pressures 1, 24 and 100 atm, at 25 to
// 100 C, on the ideal sodium chloride model and on the Pitzer model. Checked against the
// model's own K values (vapour pressure, water ionisation, ion pairing), against the published
// saturation pressure and pKw of water, and against the water activity of 1 mol/kg NaCl.
//
// A point stops while a routine beneath the entry points is not built yet: such a test is
// skipped naming that routine. The tests live beside the independent equation evaluator, in a
// test program without doubles of the solve (the engine's own test program replaces the set-up
// and the Newton step by doubles).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "modelfile/fixture.hpp"
#include "services/files.hpp"
#include "thermo/mse.hpp"
#include "thermo/vars.hpp"
#include "tools/equation_eval.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_bubble_point_test {

using namespace data;

constexpr double kWaterPerKg = 55.508250191225926;
// The model's pH function converts to molality with ln 55.50825 rounded to single precision
// and ln 10 as 2.302585: its pH lies 3.4e-6 below the exact pKw/2.
constexpr double kPhRounding = 5e-6;

// A scratch working directory with a copy of the model, and the model loaded by EQINIT.
class Road : public ::testing::Test {
 protected:
  void load(const std::string& model) {
    model_ = dir_.load_shipped(model);
    ASSERT_GT(model_.nu, 0) << model;
  }
  int species(std::string_view name) const { return model_.species(name); }
  // Solves function 2 at TC (C) from the start pressure P0 (atm) with WATER mol of water and
  // SALT mol of NaCl; false (the test then skips) when a routine beneath is not built yet.
  bool bubble(double tc, double p0, double water, double salt) {
    return bubble_of(tc, p0, {{"H2OIN", water}, {"NACLIN", salt}});
  }
  // The same with the inflows by input-species name.
  bool bubble_of(double tc, double p0, const std::map<std::string, double>& feed) {
    fin_ = model_.feed(feed);
    stream_.assign(1330, 0.0);
    y_.assign(610, 0.0);
    act_.assign(300, 0.0);
    g_.assign(300, 0.0);
    scale_.assign(300, 0.0);
    std::vector<int> isol(300, 1);
    double s1 = 0.0, s2 = 0.0;
    ierr_ = -1;
    try {
      elec::EQCALC(2, 0, tc, p0, {fin_.data(), 300}, s1, s2, 0.0, {isol.data(), 300}, {stream_.data(), 1330},
                   {y_.data(), 610}, {act_.data(), 300}, {scale_.data(), 300}, {g_.data(), 300}, ierr_);
    } catch (const base::FatalStop& e) {
      if (e.text().find("not built yet") != std::string::npos) {
        stopped_ = e.text();
        return false;
      }
      throw;
    }
    return true;
  }
  double korval(std::string_view name) const { return scratch::value(name); }
  // ln K (mole-fraction scale) of reaction NAME as the solve left it.
  static double ln_k(std::string_view name) {
    for (int i = 1; i <= CSOL2A.NK; ++i)
      if (base::eq_padded(CSOL2J.AKNAMEO(i).view(), name)) return CSOL2B.AKV(i);
    ADD_FAILURE() << "no reaction " << name;
    return 0.0;
  }
  // Every residual of the independent evaluator at the solved values, within 1e-8 of its scale.
  static void evaluator_residuals() {
    std::map<std::string, double> state;
    for (int v = 1; v <= CSOL3L.N(1); ++v)
      state[std::string(CSOL3B.NAMEV(v).trimmed())] = elec::vars::value(v);
    evaltest::EquationEvaluator ev(evaltest::k_values_of(state));
    const std::vector<double> x = ev.values(state);
    for (const int e : ev.algebraic_equations()) {
      if (!ev.evaluable(e)) continue;
      const evaltest::Residual r = ev.residual(e, x);
      EXPECT_LE(std::abs(r.value), 1e-8 * std::max(r.scale, 1.0)) << ev.describe(e);
    }
  }
  // pKw on the molality scale from the model's KH2O.
  static double pkw() { return -(ln_k("KH2O") + 2.0 * std::log(kWaterPerKg)) / std::log(10.0); }
  // Every point: success, the pressure read by name equals the species vector's, the amounts
  // by input species in all phases equal the inflows.
  void common_checks(double vapour_target) {
    EXPECT_EQ(ierr_, 0);
    EXPECT_EQ(korval("PT"), y_[301]);
    EXPECT_NEAR(y_[302], vapour_target, 1e-6 * vapour_target);
    const int M = 300;
    for (int i = 1; i <= model_.ni; ++i) {
      const double f = fin_[static_cast<std::size_t>(i - 1)];
      double sum = 0.0;
      for (int sec : {0, M + 20, 2 * M + 40, 3 * M + 60}) sum += stream_[static_cast<std::size_t>(sec + i - 1)];
      EXPECT_NEAR(sum, f, 1e-10 * std::max(f, 1.0)) << model_.in[static_cast<std::size_t>(i - 1)].str();
    }
  }

  scratch::Dir dir_;
  scratch::Model model_;
  int ierr_ = -1;
  std::vector<double> fin_, stream_, y_, act_, g_, scale_;
  std::string stopped_;
};

#define SOLVE_OR_SKIP(call) \
  if (!(call)) GTEST_SKIP() << "a routine beneath the entry points is not built yet: " << stopped_

TEST_F(Road, IdealSodiumChlorideAtTwentyFiveToOneHundred) {
  load("h2o-nacl");
  const int na = species("NAION"), cl = species("CLION"), pair = species("NACLAQ"), w = species("H2O");
  ASSERT_TRUE(na > 0 && cl > 0 && pair > 0 && w > 0);
  for (double tc : {25.0, 50.0, 75.0, 100.0}) {
    for (double p0 : {1.0, 24.0, 100.0}) {
      SCOPED_TRACE("T " + std::to_string(tc) + " C, start " + std::to_string(p0) + " atm");
      SOLVE_OR_SKIP(bubble(tc, p0, kWaterPerKg, 1.0));
      common_checks(1e-10 * (kWaterPerKg + 1.0));
      EXPECT_NEAR(korval("PT") * std::exp(ln_k("KH2OVAP")), 1.0, 1e-6);
      EXPECT_NEAR(korval("PH"), pkw() / 2.0, kPhRounding);
      const double kg = y_[static_cast<std::size_t>(w - 1)] / kWaterPerKg;
      const double m_na = y_[static_cast<std::size_t>(na - 1)] / kg, m_cl = y_[static_cast<std::size_t>(cl - 1)] / kg,
                   m_pair = y_[static_cast<std::size_t>(pair - 1)] / kg;
      // Association constant on the molality scale of the model's KNACLAQ.
      const double k_assoc = std::exp(-ln_k("KNACLAQ")) / kWaterPerKg;
      EXPECT_NEAR(m_pair / (m_na * m_cl) / k_assoc, 1.0, 1e-8);
      evaluator_residuals();
      if (tc == 25.0) {
        EXPECT_NEAR(y_[static_cast<std::size_t>(na - 1)], 0.8727, 1e-4);
        EXPECT_NEAR(y_[static_cast<std::size_t>(pair - 1)], 0.1273, 1e-4);
      }
    }
  }
}

TEST_F(Road, PitzerPureWaterVapourPressureAndPh) {
  load("h2o-nacl-pitzer");
  // IAPWS saturation pressures (kPa) and pH = pKw/2 from the pKw of Bandura and Lvov (2006).
  struct Case {
    double tc, psat_kpa, ph;
  };
  for (const Case c : {Case{25.0, 3.1698, 6.997}, Case{50.0, 12.352, 6.632}, Case{75.0, 38.597, 6.349},
                       Case{100.0, 101.418, 6.127}}) {
    for (double p0 : {1.0, 24.0, 100.0}) {
      SCOPED_TRACE("T " + std::to_string(c.tc) + " C, start " + std::to_string(p0) + " atm");
      SOLVE_OR_SKIP(bubble(c.tc, p0, kWaterPerKg, 0.0));
      common_checks(1e-10 * kWaterPerKg);
      const double pt = korval("PT");
      EXPECT_NEAR(pt * std::exp(ln_k("KH2OVAP")), 1.0, 1e-6);
      EXPECT_NEAR(pt * 101.325 / c.psat_kpa, 1.0, 0.003);
      EXPECT_NEAR(korval("PH"), pkw() / 2.0, kPhRounding);
      EXPECT_NEAR(korval("PH"), c.ph, 0.015);
    }
  }
}

TEST_F(Road, PitzerOneMolalSodiumChlorideWaterActivity) {
  load("h2o-nacl-pitzer");
  for (double p0 : {1.0, 24.0, 100.0}) {
    SCOPED_TRACE("start " + std::to_string(p0) + " atm");
    SOLVE_OR_SKIP(bubble(25.0, p0, kWaterPerKg, 1.0));
    common_checks(1e-10 * (kWaterPerKg + 1.0));
    // Robinson and Stokes: osmotic coefficient 0.9355, water activity 0.9669.
    const double aw = korval("PT") * std::exp(ln_k("KH2OVAP"));
    EXPECT_NEAR(aw / 0.9669, 1.0, 0.002);
    // Equal amounts of the ions of water: m_H gamma_H m_OH gamma_OH = Kw a_w, so that pH is
    // (pKw - log10 a_w)/2 less half log10(gamma_H/gamma_OH) (their Pitzer terms differ).
    const double ln_ratio = korval("AHION") - korval("AOHION");
    EXPECT_NEAR(korval("PH"), (pkw() - std::log10(aw) - ln_ratio / std::log(10.0)) / 2.0, 1e-3);
  }
}

// The mixed-solvent model without pair coefficients at 0.01 mol/kg NaCl: the activities the
// entry point returns give Robinson and Stokes' mean activity coefficient 0.902 (molal: the
// ions' mole-fraction coefficients times the water fraction), and the bubble pressure is the
// model's pure-water pressure times the water activity that the model gives at the converged
// composition.
TEST_F(Road, MixedSolventDiluteSodiumChloride) {
  load("h2o-nacl-mse");
  const int na = species("NAION"), cl = species("CLION"), w = species("H2O");
  ASSERT_TRUE(na > 0 && cl > 0 && w > 0);
  for (double p0 : {1.0, 24.0, 100.0}) {
    SCOPED_TRACE("start " + std::to_string(p0) + " atm");
    SOLVE_OR_SKIP(bubble(25.0, p0, kWaterPerKg, 0.01));
    common_checks(1e-10 * (kWaterPerKg + 0.01));
    auto at = [](const std::vector<double>& v, int i) { return v[static_cast<std::size_t>(i - 1)]; };
    double liquid = 0.0;
    for (int i = 1; i <= model_.nu; ++i)
      if (i != species("H2OVAP")) liquid += at(y_, i);
    const double xw = at(y_, w) / liquid;
    EXPECT_NEAR(std::sqrt(at(act_, na) * at(act_, cl)) * xw, 0.902, 0.003 * 0.902);
    // The model's water activity at the converged composition, by the model itself.
    std::vector<double> x, lng(static_cast<std::size_t>(PROBQO.NMSE)), raw(lng.size());
    for (int k = 1; k <= PROBQO.NMSE; ++k) x.push_back(at(y_, CMSE16.IMSEA(k)) / liquid);
    elec::AMSET(298.15, korval("PT") * 0.101325, {x.data(), PROBQO.NMSE}, {lng.data(), PROBQO.NMSE},
                {raw.data(), PROBQO.NMSE});
    const double aw = xw * std::exp(lng[0]);
    EXPECT_NEAR(korval("PT") * std::exp(ln_k("KH2OVAP")) / aw, 1.0, 1e-6);
    EXPECT_NEAR(aw, 1.0 - 0.018015 * 2.0 * 0.01 * 0.968, 2e-5);  // osmotic coefficient 0.968
  }
}

// The scaling tendency that every point returns: halite on the Pitzer halite model at 25 C is
// saturated at its measured solubility, 6.15 mol/kg (Robinson and Stokes; 1.00 within 3 %); the
// returned value is the ratio the solved state gives, the product of the ions' mole-fraction
// activities over the mole-fraction-scale K (solid flagged out, as the regression program asks).
TEST_F(Road, HaliteTendencyAtTheEndOfAPoint) {
  load("h2o-nacl-halite");
  struct Point {
    double m, ratio, tol;
  };
  for (const Point& p : {Point{6.15, 1.00, 0.03}}) {
    SCOPED_TRACE(std::to_string(p.m) + " mol/kg");
    SOLVE_OR_SKIP(bubble(25.0, 1.0, kWaterPerKg, p.m));
    EXPECT_EQ(ierr_, 0);
    ASSERT_EQ(CSOL24B.SCLNAM(1), "NACLPPT");
    const double t = scale_[0];
    EXPECT_NEAR(t, p.ratio, p.tol);
    const double ln_iap = korval("LNAION") + korval("ANAION") + korval("LCLION") + korval("ACLION");
    EXPECT_NEAR(t, std::exp(ln_iap - ln_k("KNACLPPT")), 1e-6 * t);
    RecordProperty("tendency_" + std::to_string(p.m), std::to_string(t));
  }
}

// One solve of the point (IFLASH 1, 55.508 mol water, 1 mol NaCl, 25 C) converges in its first
// try: the retry ladder is never entered.
TEST_F(Road, IdealSodiumChlorideAtTwentyFiveConvergesInTheFirstTry) {
  load("h2o-nacl");
  CENGIN.IRTRMK = 0;
  SOLVE_OR_SKIP(bubble(25.0, 1.0, kWaterPerKg, 1.0));
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_EQ(CENGIN.IRTRMK, 0);
  EXPECT_EQ(CTRA2A.IFLASH, 1);
  // IAPWS: 3.1699 kPa at 25 C; pKw/2 of the model's KH2O 6.9975.
  EXPECT_NEAR(korval("PT") * 101.325 / 3.1699, 1.0, 0.003);
  EXPECT_NEAR(korval("PH"), 6.9975, 1e-4);
  evaluator_residuals();
}

}  // namespace tools_road_bubble_point_test

namespace tools_road_bubble_point_test {
// Function 2 on the water-free model: pure n-butane at 25 C boils at its vapour pressure,
// 2.432 bar by the model's own equation of state (the organic-liquid fill gives the same), and
// within 2 % of the measured 2.43 bar (NIST webbook, n-butane at 298.15 K). A trace of vapour
// (the target, 1e-8 of the feed) is no absent vapour: an all-liquid state at the start pressure
// is no answer (it used to come back as 500 atm, or as the start pressure itself).
TEST_F(Road, WaterFreeButaneBubblePressure) {
  load("h2o-butane");
  for (double p0 : {1.0, 24.0, 100.0}) {
    SCOPED_TRACE("start " + std::to_string(p0) + " atm");
    SOLVE_OR_SKIP(bubble_of(25.0, p0, {{"C4H10IN", 1.0}}));
    EXPECT_EQ(ierr_, 0);
    const double bar = y_[301] * 1.01325;
    EXPECT_NEAR(bar / 2.432, 1.0, 0.005);
    EXPECT_NEAR(bar / 2.43, 1.0, 0.02);
    EXPECT_EQ(korval("PT"), y_[301]);
    // A trace of vapour, the rest liquid; every inflow found again in the phases.
    EXPECT_GT(y_[302], 0.0);
    EXPECT_LE(y_[302], 1e-8);
    const int M = 300;
    for (int i = 1; i <= model_.ni; ++i) {
      const double f = fin_[static_cast<std::size_t>(i - 1)];
      double sum = 0.0;
      for (int sec : {0, M + 20, 2 * M + 40, 3 * M + 60}) sum += stream_[static_cast<std::size_t>(sec + i - 1)];
      EXPECT_NEAR(sum, f, 1e-10) << model_.in[static_cast<std::size_t>(i - 1)].str();
    }
  }
}
}  // namespace tools_road_bubble_point_test
