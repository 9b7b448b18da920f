// Calls seen by the test doubles of the alternative vapour models (vapour_models_double.cpp).
#pragma once

#include <vector>

namespace functest {

struct VapourModelCalls {
  int naka = 0, fugcca = 0;
  double t = 0.0, p = 0.0;
  std::vector<double> y;
  // The coefficients the doubles write for vapour species k.
  double naka_phi(int k) const { return 1.0 + 0.1 * k; }
  double fugcca_phi(int k) const { return k == 3 ? -0.25 : 0.5 * k; }
  void clear() { *this = VapourModelCalls{}; }
};

extern VapourModelCalls vapour_model_calls;

}  // namespace functest
