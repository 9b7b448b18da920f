// Forward-difference Jacobian of the initialisation residuals.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "initial/initial.hpp"
#include "initial/initres_impl.hpp"

namespace elec {

// Builds the residual Jacobian by columns: it moves one unknown, evaluates the residuals again,
// divides their change by the step and restores the unknown. RESIN must hold the residuals of the
// unmoved point on entry; they are copied first because the evaluations write over them, and RESIN
// is left with those of the last moved point.
void PERTSLV(double TC, double P, base::ArrayRef<double, 1> XIN, int PRESCL, int NACT) {
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  const auto& e = data::CSOL2E;
  const int neq = g.NEQIN;
  if (neq < 1) return;
  std::vector<double> f0(neq + 1);
  for (int i = 1; i <= neq; ++i) f0[i] = w.RESIN(i);
  base::Array<double, 2> jac(neq, neq + 1);

  // Evaluates the residuals with `v` moved by h, stores the quotient in column `col` and puts
  // v back exactly.
  auto column = [&](double& v, double h, int col) {
    const double keep = v;
    v = keep + h;
    int status = 0;
    INITRES(1, TC, P, XIN, PRESCL, NACT, status);
    if (col >= 1 && col <= neq)
      for (int i = 1; i <= neq; ++i) jac(i, col) = (w.RESIN(i) - f0[i]) / h;
    v = keep;
  };
  auto small_log_step = [](double u) {
    const double h = 0.001 * u;
    // Near zero the step becomes -1e-4, so the divisor cannot vanish: u = -2 gives -0.002, while u
    // = 0.05 would give 5e-5 and takes -1e-4.
    return std::fabs(h) < 1e-4 ? -1e-4 : h;
  };
  auto total_step = [](double t) { return std::max(0.001 * t, 1e-6); };

  for (int k = 1; k <= g.NUNKIN; ++k) {
    const int s = w.IUNSP(k);
    const double u = w.UNKIN(k);
    const double h = (e.ISOL(s) > 0 || e.IPPT(s) + e.IDOT(s) > 0) ? std::max(0.01 * u, 1e-6)
                                                                   : small_log_step(u);
    column(w.UNKIN(k), h, k);
  }
  if (g.AQFIX <= 0.0) {
    column(g.AMLIQ, total_step(g.AMLIQ), g.NUNKIN + 1);
  } else {
    const double h = 0.001 * g.ALNFIX;
    column(g.ALNFIX, h == 0.0 ? 0.01 : h, g.NUNKIN + 1);
  }
  if (g.AMVAP > 0.0) {
    if (g.VPFIX <= 0.0) {
      column(g.AMVAP, total_step(g.AMVAP), g.NUNKIN + 2);
    } else {
      const double h = 0.001 * g.ALNFIX;
      column(g.ALNFIX, h <= 0.0 ? 0.01 : h, g.NUNKIN + 2);
    }
  }
  if (g.AMORG > 0.0) {
    const auto& pairs = data::CSOL150.IUNPR;
    for (int form = 1; form <= 2; ++form) {
      if ((form == 1 ? g.I2LIQ : g.I2LIQB) <= 0) continue;
      for (int k = 1; k <= g.NUNKIN; ++k) {
        // An index of zero means the species has no unknown in the second liquid, so it gets no
        // column.
        const int k2 = form == 1 ? w.IUNL2(k) : pairs(k);
        if (k2 > 0) column(w.UNKL2(k), small_log_step(w.UNKL2(k)), g.NCOLPH + k2);
      }
      column(g.AMORG, total_step(g.AMORG), g.NCOLPH + g.NUNK2 + 1);
    }
  }
  // The residuals keep their sign here, so solving the augmented system gives the amounts to
  // subtract from the unknowns.
  for (int i = 1; i <= neq; ++i) jac(i, neq + 1) = f0[i];
  initres::note_jacobian_columns(neq + 1);
  for (int c = 1; c <= neq + 1; ++c)
    for (int i = 1; i <= neq; ++i) w.AJACIN(i, c) = jac(i, c);
}

}  // namespace elec
