// Function 1 on the Pitzer models at 300 to 405 C, where the Pitzer temperature functions run
// far beyond their fitted range towards their pole at 680 K: brines of pH -27 or 25, water
// activity terms down to -130, 42 mol each of H+ and OH- in 98 mol of liquid from 55.5 mol of
// water. An answer returned as found must be a state of the model all the same: every
// equation that the independent evaluator handles holds at it (the vapour's equations only
// where vapour is present), every activity term equals a fresh evaluation of the Pitzer
// routine at the answer, and a liquid left without vapour draws no vapour (pure water vapour
// at the pressure would not form beside it). A point may instead fail with IERR 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "thermo/pitzer.hpp"
#include "thermo/vars.hpp"
#include "tools/equation_eval.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hot_pitzer_brine_equations_test {

struct Row {
  const char* model;
  double tc, p, nacl;
  bool must_solve;  // a point of ordinary brine that must come back as found
};

// The evaluator's equation describes the vapour's side through the vapour fraction YH2O and the
// reaction of the water's vapour (named KH2OVAP).
bool vapour_equation(const std::string& text) {
  int k = 0;
  for (int i = 1; i <= data::CSOL2A.NK; ++i)
    if (base::eq_padded(data::CSOL2J.AKNAMEO(i).view(), "KH2OVAP")) k = i;
  return text.find("YH2O") != std::string::npos ||
         (k > 0 && text.find("F25(" + std::to_string(k) + ")") != std::string::npos);
}

void check_answer(const scratch::Model& m, const scratch::Solved& r) {
  const double vapour = r.y[302], liquid = r.y[303];
  ASSERT_GT(liquid, 0.0);
  std::map<std::string, double> state;
  for (int v = 1; v <= data::CSOL3L.N(1); ++v)
    state[std::string(data::CSOL3B.NAMEV(v).trimmed())] = elec::vars::value(v);
  evaltest::EquationEvaluator ev(evaltest::k_values_of(state));
  const std::vector<double> x = ev.values(state);
  std::vector<int> all = ev.algebraic_equations();
  for (const int e : ev.define_equations()) all.push_back(e);
  for (const int e : all) {
    if (!ev.evaluable(e)) continue;
    const std::string text = ev.describe(e);
    if (vapour == 0.0 && vapour_equation(text)) continue;
    const evaltest::Residual q = ev.residual(e, x);
    // The enthalpy sum adds terms of 1e9 beside the pole; the solver closes it to 5e-8 of them.
    const double tol = text.find("ENTHALPY") != std::string::npos ? 1e-6 : 1e-7;
    EXPECT_LE(std::abs(q.value), tol * std::max(q.scale, 1.0)) << text;
  }
  // The activity terms against the Pitzer routine at the answer: ln gamma of each solute, and
  // ln a_w, each less the logarithm of the species' mole fraction that the term is relative to.
  std::vector<double> lng(static_cast<std::size_t>(m.nu), 0.0);
  double lnaw = 0.0;
  elec::PITZGAM(base::ArrayRef<double, 1>(lng.data(), m.nu), lnaw);
  const double lh2o = state.at("LH2O");
  for (int i = 1; i <= m.nu; ++i) {
    const std::string name(m.sp[static_cast<std::size_t>(i - 1)].trimmed());
    const auto a = state.find("A" + name);
    if (a == state.end()) continue;
    const double fresh = i == 1 ? lnaw - lh2o : lng[static_cast<std::size_t>(i - 1)] - lh2o;
    EXPECT_NEAR(a->second, fresh, 1e-9 * std::max(1.0, std::abs(fresh))) << name;
  }
  if (vapour == 0.0) {
    // ln of the water's activity over that of pure vapour at the pressure: not above 0.
    const double drive = state.at("LH2O") + state.at("AH2O") - state.at("LPT") - state.at("KH2OVAP");
    EXPECT_LE(drive, 1e-9);
  }
}

TEST(RoadHotPitzerBrine, AnswersReturnedAsFoundAreStatesOfTheModel) {
  const Row rows[] = {
      {"h2o-nacl-pitzer", 300.0, 100.0, 0.1, true},   // compressed brine, no vapour
      {"h2o-nacl-pitzer", 370.0, 200.0, 1.0, true},   // brine beside vapour
      {"h2o-nacl-pitzer", 365.0, 150.0, 6.0, true},
      {"h2o-nacl-pitzer", 390.0, 300.0, 3.0, true},
      {"h2o-nacl-pitzer", 380.0, 1.0, 0.1, false},    // pH -27 beside vapour
      {"h2o-nacl-pitzer", 385.0, 1.0, 1.0, false},    // pH -14
      {"h2o-nacl-pitzer", 400.0, 1.0, 0.1, false},    // 98 mol of liquid, 42 mol of H+
      {"h2o-nacl-pitzer", 400.0, 300.0, 0.1, false},
      {"h2o-nacl-pitzer", 405.0, 300.0, 1.0, false},  // pH 25, water term -130
      {"h2o-kcl-nacl-pitzer", 375.0, 25.0, 1.0, false},
      {"h2o-kcl-nacl-pitzer", 400.0, 25.0, 0.5, false},
      {"h2o-kcl-nacl-pitzer", 405.0, 300.0, 1.0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.model) + " " + std::to_string(row.tc) + " C " + std::to_string(row.p) + " atm " +
                 std::to_string(row.nacl) + " mol NaCl");
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(row.model);
    ASSERT_GT(m.nu, 0);
    scratch::Call c;
    c.func = 1;
    c.tc = row.tc;
    c.p = row.p;
    const scratch::Solved r = scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"NACLIN", row.nacl}}), c);
    if (row.must_solve) EXPECT_EQ(r.ierr, 0);
    if (r.ierr == 3) continue;
    ASSERT_EQ(r.ierr, 0);
    check_answer(m, r);
  }
}

}  // namespace tools_road_hot_pitzer_brine_equations_test
