// The shipped sodium chloride models at the hand-computed states: every equation that the independent
// evaluator of the tools tests handles, summed from USVAL and COMPEQ term by term (an
// algebraic equation's first term minus the others, a define's variable minus its terms),
// equals the evaluator's residual to 1e-12 of its scale; both take their K values from USER5.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "shipped.hpp"
#include "thermo/vars.hpp"
// The evaluator is the tools tests' own; it is compiled into this test program unchanged.
#include "tools/equation_eval.cpp"
#include "tools/hand_states.hpp"

namespace {

using State = std::map<std::string, double>;

std::string text_of_term(int t) {
  const auto& x = data::CSOL99;
  std::string s;
  for (int i = x.EXTRM4(t); i < x.EXTRM4(t + 1); ++i) s += std::string(x.EXNAME(i).view());
  return s;
}

// Value of term t as the residual evaluators form it.
double term_value(int t) {
  const auto& x = data::CSOL99;
  switch (x.EXTRM1(t)) {
    case 1: return x.EXTRM2(t) * elec::USVAL(t);
    case 2: return x.EXTRM2(t) * elec::vars::value(static_cast<int>(std::lround(x.EXTRMC(t))));
    case 3: return x.EXTRM2(t) * x.EXTRMC(t);
    case 4: {
      int ierr = -1;
      const double v = elec::COMPEQ(0, ierr, text_of_term(t), 0);
      EXPECT_EQ(ierr, 0) << text_of_term(t);
      return v;
    }
    default: return 0.0;
  }
}

double residual(int e) {
  const auto& x = data::CSOL99;
  const int first = x.EXEQPT(e), last = x.EXEQPT(e + 1) - 1;
  if (data::CSOL3L.KE(1, e) == 2) {
    double rest = 0.0;
    for (int t = first + 1; t <= last; ++t) {
      const double v = term_value(t);
      rest = x.EXTRM1(t) == 4 ? v : rest + v;
    }
    return elec::vars::value(static_cast<int>(std::lround(x.EXTRMC(first)))) - rest;
  }
  double r = term_value(first);
  for (int t = first + 1; t <= last; ++t) r -= term_value(t);
  return r;
}

class ShippedResiduals : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
};

TEST_P(ShippedResiduals, SumsOfTheBuiltInTermsEqualTheIndependentResiduals) {
  const std::pair<const char*, State> states[] = {
      {"pure water", evaltest::hand_state_pure_water()},
      {"1 mol/kg NaCl", evaltest::hand_state_nacl_1molal()}};
  for (const auto& [name, state] : states) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(functest::load_shipped(dir_, GetParam())) << modelfile::read_failure();
    functest::write_state(state);
    data::CENGIN.U5VALD = 0;
    evaltest::EquationEvaluator ev(
        [](int k, double T, double /*P*/) { return elec::USER5(T, 5, k); });
    const std::vector<double> v = ev.values(state);
    int checked = 0;
    for (const auto& list : {ev.algebraic_equations(), ev.define_equations()}) {
      for (const int e : list) {
        if (!ev.evaluable(e)) continue;
        const evaltest::Residual want = ev.residual(e, v);
        const double got = residual(e);
        EXPECT_NEAR(got, want.value, 1e-12 * std::max(want.scale, 1e-300)) << ev.describe(e);
        ++checked;
      }
    }
    EXPECT_GT(checked, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, ShippedResiduals,
                         ::testing::Values("h2o-nacl", "h2o-nacl-pitzer"));

}  // namespace
