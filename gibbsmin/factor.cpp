// Factorisation of the active constraints A P = Q R: the first NGACT columns of Q span the
// active normals (independent equalities, then the bounds), the others the free directions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "gibbsmin/work.hpp"
#include "numerics/lapack.hpp"

namespace elec {

void GMFACTOR(double* A, double* Q, int M, int N, int* JPVT) {
  const int ld = data::GMINSIZ.NGMAX;
  const int lwork = std::max({34 * N + 32, 34 * M + 32, 1});
  std::vector<double> tau(static_cast<std::size_t>(std::max(ld, 1)), 0.0), work(static_cast<std::size_t>(lwork), 0.0);
  std::fill(JPVT, JPVT + ld, 0);
  JPVT[0] = 1;  // the first constraint column (the charge balance) stays first
  int info = 0;
  if (M > 0 && N > 0) DGEQP3(M, N, A, ld, JPVT, tau.data(), work.data(), lwork, info);
  std::copy(A, A + static_cast<std::size_t>(ld) * ld, Q);
  if (M > 0) DORGQR(M, M, std::min(M, N), Q, ld, tau.data(), work.data(), lwork, info);
}

void GMINQR(int& NRANK) {
  auto& s = data::GMINSIZ;
  auto& f = data::GMINFCT;
  auto& con = data::GMINIPS.GCON;
  const int nv = s.NGVAR;
  s.NGBND = 0;
  for (int j = 1; j <= nv; ++j)
    for (int i = 1; i <= nv; ++i) f.GACTN(i, j) = f.GR(i, j) = 0.0;
  for (int j = 1; j <= std::min(s.NGCON, s.NGMAX); ++j)
    for (int i = 1; i <= nv; ++i) f.GR(i, j) = con(i, j);
  s.NGACT = 0;
  std::vector<int> jpvt(static_cast<std::size_t>(std::max(s.NGMAX, 1)));
  GMFACTOR(f.GR.data(), f.GQ.data(), nv, std::min(s.NGCON, s.NGMAX), jpvt.data());
  for (int i = 1; i <= nv; ++i) f.GACTL(i) = 0;
  NRANK = 0;
  const int m = std::min(nv, s.NGCON);
  while (NRANK < m && std::fabs(f.GR(NRANK + 1, NRANK + 1)) > 1e-14) ++NRANK;
  s.NGACT = NRANK;
  for (int j = 1; j <= nv; ++j)
    for (int i = 1; i <= nv; ++i)
      if (std::fabs(f.GQ(i, j)) < 1e-10) f.GQ(i, j) = 0.0;
  if (gmin::detail(3)) {
    gmin::lines("(A)", {"q matrix"});
    gmin::matrix_lines(f.GQ, nv, nv, 20);
    gmin::lines("(/,A)", {"r matrix"});
    gmin::matrix_lines(f.GR, nv, s.NGCON, 20);
  }
  if (gmin::debug(2)) {
    gmin::lines("(/,1X,A,I3,/,1X,A,I3,/,1X,A,I3)", {"TOTAL NUMBER OF SPECIES =", nv, "NUMBER OF COMPONENTS    =",
                                                  s.NGCON, "INDEPENDENT CONSTRAINTS =", NRANK});
  }
}

bool CONADD(int J) {
  auto& s = data::GMINSIZ;
  auto& f = data::GMINFCT;
  auto& con = data::GMINIPS.GCON;
  const int nv = s.NGVAR, r = s.NGACT;
  // A full constraint matrix takes no further bound.
  if (s.NGCON + s.NGBND + 1 > s.NGMAX + 1 || J < 1 || J > nv) return false;
  double sigma = 0.0;
  for (int k = r + 1; k <= nv; ++k) sigma += f.GQ(J, k) * f.GQ(J, k);
  sigma = std::sqrt(sigma);
  if (sigma <= 1e-10) {
    // e_J lies in the span of the active constraints already (always so when they are as many
    // as the variables): the others hold the variable at its bound. It is marked bound but
    // takes no active column, which would take a free direction away from the steps (or pass
    // the order of the problem) and leave the multiplier system singular.
    f.GATBND(J) = 1;
    f.GACTL(J) = 0;
    return true;
  }
  auto& H = gmin::work_matrix(1, nv);
  auto& P = gmin::work_matrix(2, nv);
  const int lh = static_cast<int>(H.extent(1)), lp = static_cast<int>(P.extent(1));
  for (int b = 1; b <= nv; ++b)
    for (int a = 1; a <= nv; ++a) H(a, b) = a == b ? 1.0 : 0.0;
  std::vector<double> v(static_cast<std::size_t>(nv + 1), 0.0);
  v[r + 1] = f.GQ(J, r + 1) + sigma;
  double u = v[r + 1] * v[r + 1];
  for (int k = r + 2; k <= nv; ++k) {
    v[k] = f.GQ(J, k);
    u += v[k] * v[k];
  }
  if (v[r + 1] != 0.0) {
    for (int b = r + 1; b <= nv; ++b)
      for (int a = r + 1; a <= nv; ++a) H(a, b) -= 2.0 / u * v[a] * v[b];
    DGEMM('N', 'N', nv, nv, nv, 1.0, f.GQ.data(), s.NGMAX, H.data(), lh, 0.0, P.data(), lp);
    for (int k = r + 1; k <= nv; ++k)
      for (int i = 1; i <= nv; ++i) f.GQ(i, k) = P(i, k);
  }
  ++s.NGBND;
  ++s.NGACT;
  f.GACTL(J) = s.NGACT;
  for (int j = 1; j <= nv; ++j) {
    f.GACTN(j, s.NGBND) = 0.0;
    con(j, s.NGCON + s.NGBND) = 0.0;
    f.GR(j, s.NGACT) = f.GQ(J, j);
  }
  f.GATBND(J) = 1;
  f.GACTN(J, s.NGBND) = 1.0;
  con(J, s.NGCON + s.NGBND) = 1.0;
  if (gmin::detail(1)) {
    gmin::lines("(A)", {" d matrix in conadd"});
    gmin::matrix_lines(f.GACTN, nv, s.NGBND, 10);
  } else if (gmin::detail(3)) {
    gmin::lines("(A)", {" subroutine conadd"});
    gmin::matrix_lines(f.GQ, nv, nv, 10);
    gmin::matrix_lines(f.GR, nv, s.NGCON + s.NGBND, 10);
  }
  return true;
}

void CONDEL(int K, int /*L*/) {
  auto& s = data::GMINSIZ;
  auto& f = data::GMINFCT;
  auto& con = data::GMINIPS.GCON;
  const int nv = s.NGVAR;
  f.GATBND(K) = 0;
  int m = 0;
  for (int o = 1; o <= s.NGBND && m == 0; ++o)
    if (f.GACTN(K, o) == 1.0) m = o;
  if (m == 0) return;  // no bound of K is active: the factorisation stands
  for (int o = m; o <= s.NGBND; ++o)
    for (int i = 1; i <= nv; ++i) {
      f.GACTN(i, o) = o + 1 <= s.NGMAX ? f.GACTN(i, o + 1) : 0.0;
      con(i, s.NGCON + o) = s.NGCON + o + 1 <= s.NGMAX + 1 ? con(i, s.NGCON + o + 1) : 0.0;
    }
  if (gmin::detail(1)) {
    gmin::lines("(A)", {" a matrix in condel"});
    gmin::matrix_lines(con, nv, std::min(s.NGCON + s.NGBND, s.NGMAX + 1), 10, true);
  }
  --s.NGACT;
  f.GACTL(K) = 0;
  --s.NGBND;
  const int n = std::min(s.NGCON + s.NGBND, s.NGMAX);
  for (int j = 1; j <= s.NGMAX; ++j)
    for (int i = 1; i <= s.NGMAX; ++i) f.GR(i, j) = j <= n && i <= nv ? con(i, j) : 0.0;
  std::vector<int> jpvt(static_cast<std::size_t>(std::max(s.NGMAX, 1)));
  GMFACTOR(f.GR.data(), f.GQ.data(), nv, n, jpvt.data());
  // A bound that CONADD marked without a column (the constraints then active implied it) is no
  // longer implied once the bound that implied it is gone, and the factorisation just formed
  // knows only the stored columns: its free directions would move that variable off its bound.
  // Each such bound is added again, in variable order; one still implied stays marked only.
  for (int j = 1; j <= nv; ++j)
    if (f.GATBND(j) == 1 && f.GACTL(j) == 0) CONADD(j);
  if (gmin::detail(3)) {
    gmin::lines("(A)", {" subroutine condel"});
    gmin::lines("(A)", {"q matrix"});
    gmin::matrix_lines(f.GQ, nv, nv, 20);
    gmin::lines("(/,A)", {"r matrix"});
    gmin::matrix_lines(f.GR, nv, n, 20);
  }
}

}  // namespace elec
