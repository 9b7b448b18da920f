#include <cmath>
#include <utility>

#include "eos/eos.hpp"
#include "numerics/kernels.hpp"

namespace elec {

void QUART(double A4, double A3, double A2, double A1, double A0, double& X1, double& X2,
           double& X3, double& X4) {
  X1 = X2 = X3 = X4 = 0.0;
  if (A4 == 0.0) return;
  const double a = A3 / A4, b = A2 / A4;
  double c, d;
  MULCHK(2, A1, 1.0 / A4, 1.0, 1.0, 1.0, 1.0, c);
  MULCHK(2, A0, 1.0 / A4, 1.0, 1.0, 1.0, 1.0, d);

  double bd, aad, cc;
  MULCHK(2, b, d, 1.0, 1.0, 1.0, 1.0, bd);
  MULCHK(3, a, a, d, 1.0, 1.0, 1.0, aad);
  MULCHK(2, c, c, 1.0, 1.0, 1.0, 1.0, cc);
  int nroot = 0;
  double y1, y2, y3;
  QOECBC(1.0, -b, a * c - 4.0 * d, 4.0 * bd - aad - cc, nroot, y1, y2, y3);

  // R^2 = a^2/4 - b + y1 vanishes for a quartic whose resolvent root makes it so (two pairs of
  // roots symmetric about -a/4); the products above carry rounding, so a value lost in that
  // rounding counts as zero, where the other branch is the right one.
  const double r2 = a * a / 4.0 - b + y1;
  const double r2scale = std::fabs(a * a / 4.0) + std::fabs(b) + std::fabs(y1);
  const double r = std::fabs(r2) <= 1e-12 * r2scale ? 0.0 : std::sqrt(std::fabs(r2));
  double p, q;
  if (r != 0.0) {
    double ab, aaa;
    MULCHK(2, a, b, 1.0, 1.0, 1.0, 1.0, ab);
    MULCHK(3, a, a, a, 1.0, 1.0, 1.0, aaa);
    p = 3.0 * a * a / 4.0 - r * r - 2.0 * b;
    q = (4.0 * ab - 8.0 * c - aaa) / (4.0 * r);
  } else {
    p = 3.0 * a * a / 4.0 - 2.0 * b;
    q = y1 * y1 - 4.0 * d > 0.0 ? 2.0 * std::sqrt(y1 * y1 - 4.0 * d) : 0.0;
  }
  const double g = std::sqrt(std::fabs(p + q)) / 2.0;
  const double h = std::sqrt(std::fabs(p - q)) / 2.0;
  double x[4] = {r / 2.0 - a / 4.0 + g, r / 2.0 - a / 4.0 - g, h - (a / 4.0 + r / 2.0),
                 -(a / 4.0 + r / 2.0 + h)};
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 0; i < 3 - pass; ++i)
      if (x[i + 1] < x[i]) std::swap(x[i], x[i + 1]);
  X1 = x[0];
  X2 = x[1];
  X3 = x[2];
  X4 = x[3];
}

}  // namespace elec
