// The algebraic residuals of the independent evaluator at a vector of values, after its
// definitions are evaluated in order (a property definition it does not compute keeps the
// value it has), for difference checks of the solver's Jacobians.
#pragma once

#include <vector>

#include "tools/equation_eval.hpp"

namespace solvertest {

inline std::vector<double> full_residuals(const evaltest::EquationEvaluator& ev, std::vector<double> v) {
  for (const int e : ev.define_equations()) {
    const int d = ev.defined_variable(e);
    try {
      v[static_cast<std::size_t>(d - 1)] -= ev.residual(e, v).value;
    } catch (const evaltest::Unsupported&) {
    }
  }
  std::vector<double> r;
  for (const int e : ev.algebraic_equations()) r.push_back(ev.residual(e, v).value);
  return r;
}

}  // namespace solvertest
