// Projected Newton step of the minimiser: the Hessian of G/RT, its projection on the free
// directions Z of the active constraints and a modified Cholesky solve that stays defined
// when the projected Hessian is not positive definite.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "gibbsmin/work.hpp"
#include "numerics/lapack.hpp"
#include "phases/phase_vars.hpp"

namespace elec {

void CHOL(int N, double* A, double* B, int LDA) {
  auto a = [&](int i, int j) -> double& { return A[(i - 1) + static_cast<std::size_t>(j - 1) * LDA]; };
  double gamma = 0.0, xi = 0.0;
  for (int j = 1; j <= N; ++j) {
    // The largest diagonal and off-diagonal magnitudes set the scale for the smallest pivot delta
    // and the bound beta2. Both are positive even for a zero matrix, so the logarithm and the
    // divisions below are defined.
    gamma = std::max(gamma, std::fabs(a(j, j)));
    for (int i = 1; i < j; ++i) xi = std::max(xi, std::fabs(a(i, j)));
  }
  const double delta = std::max({1.0, gamma, xi}) * 2e-11;
  const double beta2 = std::max({gamma, delta, xi / static_cast<double>(static_cast<float>(std::max(N, 1)))});
  for (int j = 1; j <= N; ++j) {
    double s = 0.0;
    for (int k = 1; k < j; ++k) {
      // Only the upper triangle is read and overwritten. Columns are finished left to right, since
      // each entry needs the earlier columns and their pivots.
      a(k, j) = (a(k, j) - DDOT(k - 1, &a(1, k), 1, &a(1, j), 1)) / a(k, k);
      s += a(k, j) * a(k, j);
    }
    const double d = a(j, j) - s;
    // A negative pivot is replaced by its magnitude, and a tiny one by delta. With d = -4 and
    // beta2 = 8, w is 4 and e is 2, so the stored root is 2. For a positive d between delta and
    // beta2 this is the ordinary Cholesky pivot.
    const double w = std::max(delta, std::fabs(d));
    const double ld = d == 0.0 ? 0.0 : std::log(std::fabs(d));
    const double ex = 2.0 * ld - std::log(beta2);
    // For a nonzero d this is d * d / beta2, formed through logarithms and capped so that it
    // cannot overflow.
    const double e = ex > 87.5 ? 1e38 : std::exp(ex);
    a(j, j) = std::sqrt(std::max(e, w));
  }
  // Forward substitution with the transposed factor, then back substitution by columns, both in B,
  // which ends up holding the solution.
  for (int j = 1; j <= N; ++j) B[j - 1] = (B[j - 1] - DDOT(j - 1, &a(1, j), 1, B, 1)) / a(j, j);
  for (int j = N; j >= 1; --j) {
    B[j - 1] /= a(j, j);
    DAXPY(j - 1, -B[j - 1], &a(1, j), 1, B, 1);
  }
}

namespace {

// The Hessian trace (detail level 1 exactly): per block of 12 consecutive indices, the rows of
// the block restricted to its columns.
void hessian_trace() {
  const auto& d = data::GMINDEBUG;
  if (d.NGDBG <= 0 || d.NGDBGD != 1) return;
  const auto& h = data::GMINCHLSKY.GHESS;
  const int n = data::GMINSIZ.NGVAR;
  gmin::lines("(A)", {"  hessian matrix        "});
  for (int b = 1; b <= n; b += 12) {
    const int e = std::min(n, b + 11);
    for (int i = b; i <= e; ++i) {
      std::string row;
      for (int j = b; j <= e; ++j) row += " " + base::fmt_E(h(i, j), 10, 3);
      phases::write_lines({row});
    }
  }
}

}  // namespace

void HESS() {
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  auto& h = data::GMINCHLSKY.GHESS;
  const auto& code = data::GMINAQSP.GCODE;
  // The differences below need the gradient at the unperturbed amounts as their base.
  GRAD(0, -1);
  const int ns = s.NGSOLN;
  if (s.NGIDEAL == 1) {
    // Ideal mixing; an amount or a phase total of 0 counts as the amount floor GXMIN.
    double tot[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 1; i <= ns; ++i) {
      const int k = gmin::var_class(code(i));
      if (k <= 3) tot[k] += c.GX(i);
    }
    h.fill(0.0);
    for (int i = 1; i <= ns; ++i) {
      const int k = gmin::var_class(code(i));
      if (k > 3) continue;
      const double t = std::max(tot[k], c.GXMIN);
      for (int l = 1; l <= ns; ++l) {
        // These are the derivatives of ln(n/t) within one phase: an amount of 0.02 in a total of
        // 0.1 gives 50 - 10 = 40 on the diagonal and -10 beside it. Different phases do not
        // couple.
        if (l == i) h(i, i) = 1.0 / std::max(c.GX(i), c.GXMIN) - 1.0 / t;
        else if (gmin::var_class(code(l)) == k) h(i, l) = -1.0 / t;
      }
    }
    hessian_trace();
    return;
  }
  // Otherwise the stored Hessian is reused to save gradient calls. With NGHPER = 5 it is rebuilt
  // up to iteration 2 and then at 5, 10 and so on; with 0 it stays as it was after iteration 2.
  if (!(s.NGITER <= 2 || (s.NGHPER > 0 && s.NGITER % s.NGHPER == 0))) {
    hessian_trace();
    return;
  }
  auto& g = data::GMINGRHS.GGRAD;
  std::vector<double> g0(static_cast<std::size_t>(s.NGVAR + 1), 0.0);
  for (int i = 1; i <= s.NGVAR; ++i) g0[i] = g(i);
  h.fill(0.0);
  for (int i = 1; i <= ns; ++i) {
    const double n0 = c.GX(i);
    // The step is relative, 1e-5 for an amount of 0.05, and a tiny absolute one replaces it when
    // the amount is zero.
    double step = 2e-4 * n0;
    if (step == 0.0) step = 1e-15;
    c.GX(i) = n0 + step;
    GRAD(0, i);
    for (int l = 1; l <= ns; ++l) h(i, l) = (g(l) - g0[l]) / step;
    c.GX(i) = n0;
  }
  // GRAD overwrote the gradient at each perturbed point, and MINIMIZE still needs the one at the
  // current amounts.
  for (int i = 1; i <= s.NGVAR; ++i) g(i) = g0[i];
  hessian_trace();
}

void MINIMIZE() {
  auto& s = data::GMINSIZ;
  auto& q = data::GMINFCT.GQ;
  auto& ch = data::GMINCHLSKY;
  auto& g = data::GMINGRHS.GGRAD;
  const int nv = s.NGVAR, ld = s.NGMAX;
  HESS();
  s.NGFREE = nv - s.NGACT;
  // With as many active constraints as variables no direction is left, so the step is zero.
  if (s.NGFREE <= 0) {
    for (int j = 1; j <= nv; ++j) ch.GSTEP(j) = 0.0;
    return;
  }
  const int nf = s.NGFREE;
  auto& T = gmin::work_matrix(1, nv);
  const int lt = static_cast<int>(T.extent(1));
  const double* z = &q(1, s.NGACT + 1);
  // Z is the set of GQ columns after NGACT. This forms Z'H and the second product Z'HZ, so a step
  // built from Z leaves the active constraints unchanged to first order.
  DGEMM('T', 'N', nf, nv, nv, 1.0, z, ld, ch.GHESS.data(), ld, 0.0, T.data(), lt);
  for (int j = 1; j <= nf; ++j)
    for (int i = 1; i <= nf; ++i) ch.GPHESS(i, j) = 0.0;
  DGEMM('N', 'N', nf, nf, nv, 1.0, T.data(), lt, z, ld, 0.0, ch.GPHESS.data(), ld);
  // GPGRAD keeps the negative projected gradient, while its copy in GPSTEP is the right-hand side
  // that CHOL overwrites with the solution.
  for (int k = 1; k <= nf; ++k) ch.GPGRAD(k) = ch.GPSTEP(k) = -DDOT(nv, &q(1, s.NGACT + k), 1, g.data(), 1);
  if (gmin::debug(2)) {
    gmin::lines("(1X,A)", {"projected gradient"});
    for (int k = 1; k <= nf; ++k) gmin::lines("(1X,1PE12.4)", {ch.GPSTEP(k)});
  }
  if (nf == 1) {
    // With one free direction the curvature floor of 1e-5 keeps the step downhill: a curvature of
    // -3 and a GPGRAD of 0.002 give a step of 200.
    ch.GPHESS(1, 1) = std::max(ch.GPHESS(1, 1), 1e-5);
    ch.GPSTEP(1) = ch.GPGRAD(1) / ch.GPHESS(1, 1);
  } else {
    CHOL(nf, ch.GPHESS.data(), ch.GPSTEP.data(), ld);
  }
  // The reduced step is carried back to all variables; the stride ld walks along row j of Z.
  for (int j = 1; j <= nv; ++j) ch.GSTEP(j) = DDOT(nf, &q(j, s.NGACT + 1), ld, ch.GPSTEP.data(), 1);
  if (gmin::debug(1) && data::GMINDEBUG.NGDBGD <= 2) {
    gmin::lines("(1X,A)", {"p vector"});
    for (int j = 1; j <= nv; ++j) gmin::lines("(1X,1PE12.4)", {ch.GSTEP(j)});
  }
}

}  // namespace elec
