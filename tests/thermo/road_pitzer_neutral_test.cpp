// A neutral solute under the Pitzer model, through the engine's entry points: the water + sodium
// chloride Pitzer model with dissolved n-butane (C4H10VAP, C4H10AQ by Henry's law), generated
// with the neutral's lambda and zeta entries (with Na+, with Cl-, with itself, and with Na+ Cl-)
// and without them, loaded through EQINIT and solved through EQCALC at the bubble point.
// At the bubble point the liquid is the feed, so both models solve the same molalities and
// the differences of their activity terms are the neutral's terms alone:
//   ln gamma_n   gains 2 lambda_nc m_c + 2 lambda_na m_a + 2 lambda_nn m_n + zeta m_c m_a,
//   ln gamma_c   gains 2 lambda_nc m_n + zeta m_n m_a (the anion likewise),
//   ln a_w       gains -0.0180153 x 2 (lambda_nc m_n m_c + lambda_na m_n m_a + lambda_nn m_n^2
//                                       + zeta m_n m_c m_a),
// and the butane's partial pressure over the brine rises by the factor gamma_n (salting out).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"

namespace thermo_road_pitzer_neutral_test {

constexpr double kWaterPerKg = 55.508250191225926;
constexpr double kLambdaNa = 0.1, kLambdaCl = 0.05, kLambdaSelf = 0.2, kZeta = -0.01;

class RoadPitzerNeutral : public ::testing::Test {
 protected:
  // The Pitzer water + NaCl model with dissolved butane, with the neutral's entries when
  // WITH_NEUTRAL_TERMS, written into the scratch directory and loaded through EQINIT.
  void load(const std::string& name, bool with_neutral_terms) {
    fixture::allocate_model_storage();
    tools::ChemModel m = tools::water_nacl_pitzer(tools_published());
    m.name = name;
    constexpr int kH = 1, kC = 6;
    m.species.insert(m.species.begin() + 2, tools::ChemSpecies{"C4H10VAP", 0, {{kC, 4.0}, {kH, 10.0}}});
    m.species.push_back({"C4H10AQ", 0, {{kC, 4.0}, {kH, 10.0}}});
    m.inputs.push_back({"C4H10IN", {{kC, 4.0}, {kH, 10.0}}});
    m.elements.push_back({kC, "C", 12.0107});
    // Henry's law, 1.2e-3 mol/(kg atm) at 25 C (Sander 2015), held at every temperature.
    m.reactions.push_back({"KC4H10VAP", {{"C4H10VAP", 1.0}}, {{"C4H10AQ", 1.0}}, {-2.92, 0, 0, 0, 0, 0, 0},
                           tools::KSource::Fitted});
    m.critical.push_back({425.12, 37.96 / 1.01325, 0.200, 255.0});
    if (with_neutral_terms) {
      m.pitzer_mixing.push_back({"C4H10AQ", "NAION", "", kLambdaNa});
      m.pitzer_mixing.push_back({"C4H10AQ", "CLION", "", kLambdaCl});
      m.pitzer_mixing.push_back({"C4H10AQ", "C4H10AQ", "", kLambdaSelf});
      m.pitzer_mixing.push_back({"C4H10AQ", "NAION", "CLION", kZeta});
    }
    const std::string text = tools::write_model(tools::build_model(m)).text();
    data::fresh_state();
    fixture::allocate_engine_storage();
    std::ofstream(dir_.path() / (name + ".dbs"), std::ios::binary) << text;
    model_ = scratch::Dir::load(name);
    ASSERT_GT(model_.nu, 0);
  }
  static const tools::PublishedData& tools_published() { return shipped::published(); }

  // The solved bubble point of 1 kg of water, 1 mol NaCl and 0.02 mol butane at 25 C: the
  // activity terms of water, Na+, Cl- and the dissolved butane, their molalities and the
  // butane's partial pressure (atm).
  struct Point {
    double a_w = 0, a_na = 0, a_cl = 0, a_n = 0;
    double m_na = 0, m_cl = 0, m_n = 0;
    double p_butane = 0;
  };
  Point solve() const {
    const scratch::Solved r = scratch::eqcalc(
        model_.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}, {"C4H10IN", 0.02}}), {.func = 2, .tc = 25.0, .p = 1.0});
    EXPECT_EQ(r.ierr, 0);
    const auto amount = [&](std::string_view n) { return r.y[static_cast<std::size_t>(model_.species(n) - 1)]; };
    const double kg = amount("H2O") / kWaterPerKg;
    Point p;
    p.a_w = scratch::value("AH2O");
    p.a_na = scratch::value("ANAION");
    p.a_cl = scratch::value("ACLION");
    p.a_n = scratch::value("AC4H10AQ");
    p.m_na = amount("NAION") / kg;
    p.m_cl = amount("CLION") / kg;
    p.m_n = amount("C4H10AQ") / kg;
    p.p_butane = scratch::value("PT") * scratch::value("YC4H10");
    return p;
  }

  scratch::Dir dir_;
  scratch::Model model_;
};

TEST_F(RoadPitzerNeutral, NeutralSoluteTermsReachTheActivitiesOfAllSpeciesAndSaltOutTheGas) {
  load("pitzer-butane", true);
  const Point with = solve();
  load("pitzer-butane-plain", false);
  const Point without = solve();
  // The same liquid in both: all the butane is dissolved at the bubble point.
  ASSERT_NEAR(with.m_n, 0.02, 1e-6);
  ASSERT_NEAR(with.m_na, 1.0, 1e-6);
  ASSERT_NEAR(without.m_n, with.m_n, 1e-9);
  const double mc = with.m_na, ma = with.m_cl, mn = with.m_n;
  const double dn = 2.0 * kLambdaNa * mc + 2.0 * kLambdaCl * ma + 2.0 * kLambdaSelf * mn + kZeta * mc * ma;
  EXPECT_NEAR(with.a_n - without.a_n, dn, 1e-8);
  EXPECT_NEAR(with.a_na - without.a_na, 2.0 * kLambdaNa * mn + kZeta * mn * ma, 1e-8);
  EXPECT_NEAR(with.a_cl - without.a_cl, 2.0 * kLambdaCl * mn + kZeta * mn * mc, 1e-8);
  const double dw =
      -0.0180153 * 2.0 * (kLambdaNa * mn * mc + kLambdaCl * mn * ma + kLambdaSelf * mn * mn + kZeta * mn * mc * ma);
  EXPECT_NEAR(with.a_w - without.a_w, dw, 1e-9);
  // Salting out: the same dissolved butane holds the higher partial pressure.
  EXPECT_NEAR(with.p_butane / without.p_butane, std::exp(dn), 1e-6);
}

}  // namespace thermo_road_pitzer_neutral_test
