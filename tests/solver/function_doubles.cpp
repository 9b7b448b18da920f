// The independent evaluator of tests/tools compiled into this test program, and the doubles of USVAL, COMPEQ and USER5 built on that evaluator.
#include "solver/function_doubles.hpp"

#include "functions/functions.hpp"
#include "functions/text_reuse.hpp"
#include "thermo/vars.hpp"
#include "tools/equation_eval.cpp"  // NOLINT(bugprone-suspicious-include)

namespace solvertest {

std::map<std::string, double>& k_state() {
  static std::map<std::string, double> state;
  return state;
}

std::function<double(int K)>& usval_hook() {
  static std::function<double(int K)> hook;
  return hook;
}

namespace {

std::vector<double> current_values() {
  std::vector<double> v(static_cast<std::size_t>(data::CSOL3L.N(1)));
  for (int n = 1; n <= data::CSOL3L.N(1); ++n) v[static_cast<std::size_t>(n - 1)] = elec::vars::value(n);
  return v;
}

}  // namespace

}  // namespace solvertest

namespace elec {

double USVAL(int K) {
  if (solvertest::usval_hook()) return solvertest::usval_hook()(K);
  const evaltest::EquationEvaluator ev(evaltest::k_values_of(solvertest::k_state()));
  const std::vector<double> v = solvertest::current_values();
  const evaltest::KValues k = evaltest::k_values_of(solvertest::k_state());
  const evaltest::Evaluation e(ev, k, v);
  const int coef = data::CSOL99.EXTRM2(K);
  try {
    return coef != 0 ? e.term(K) / coef : 0.0;
  } catch (const evaltest::Unsupported&) {
    // A property the evaluator does not compute (densities, enthalpies, volumes of the
    // property routines): the state's value of the variable that the term's equation defines.
    int eq = 0;
    for (int q = 1; q <= data::CSOL3L.N(2); ++q)
      if (data::CSOL99.EXEQPT(q) <= K && K < data::CSOL99.EXEQPT(q + 1)) eq = q;
    const int d = eq > 0 ? ev.defined_variable(eq) : 0;
    const auto it = solvertest::k_state().find(d > 0 ? ev.variable_name(d) : "");
    if (it == solvertest::k_state().end() || coef == 0) throw;
    return it->second / coef;
  }
}

double COMPEQ(int, int& IERR, std::string_view TEXT, int) {
  IERR = 0;
  const evaltest::EquationEvaluator ev(evaltest::k_values_of(solvertest::k_state()));
  evaltest::Expression x(evaltest::trim(TEXT), [&](const std::string& name) {
    const int n = ev.variable_number(name);
    if (n == 0) throw evaltest::BadTables("no variable " + name);
    return vars::value(n);
  });
  return x.value();
}

double USER5(double, int, int) { return 0.0; }

namespace {
// The residual evaluation keeps the library's read forms of its text terms; every text term of
// these tests must reach the COMPEQ double above instead.
[[maybe_unused]] const bool kTextTermsThroughCompeq = [] {
  text_reuse::set_enabled(false);
  return true;
}();
}  // namespace

}  // namespace elec
