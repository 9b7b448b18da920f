// Small built-in functions: guarded ratio, reciprocal, product and logarithm.
#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/guards.hpp"
#include "numerics/kernels.hpp"

namespace elec {

double USER1(double X, double Y) {
  if (!NDZERO(Y, 0.0)) return 1.0;
  const double a = X / Y;
  if (a >= 1.0) return a;
  return a != 0.0 ? 1.0 / a : 0.0;
}

double USER11(double X) { return NDZERO(X, 0.0) ? 1.0 / X : 0.0; }

double USER14(double X, double Y, double Z) { return X > 0.0 ? X * Y : Z; }

double USER18(double X) { return guarded_log(X); }

}  // namespace elec
