/*
 * Solves and reduces small dense linear systems, mostly in place on the caller's array. The
 * Gauss-Jordan routines share one pattern: choose a pivot, flag its row as used, and subtract it
 * from the other rows. Rows stay where they are, so a solution is read through the recorded pivot
 * rows. The full-pivoting solve also serves the transposed Newton systems, which are copied first.
 * The LU pair differs: the factorisation does exchange rows, and its factors and pivot list must
 * reach the solve unchanged.
 */
#include "numerics/dense_solvers.hpp"

#include <cmath>
#include <vector>

namespace elec {

namespace {

using Mat = base::ArrayRef<double, 2>;

// The caller's array read as A(LDA, *).
Mat view(Mat A, int lda) {
  // A leading dimension below 1 becomes 1 so that the division stays defined. The column count is
  // rounded down: 12 elements with LDA 5 give a 5 x 2 view.
  const base::idx ld = lda > 0 ? lda : 1;
  return Mat(A.data(), ld, A.size() / ld);
}

// Single-precision thresholds widened to double.
constexpr double kPiv5 = static_cast<double>(1e-6f);
constexpr double kPiv9 = static_cast<double>(1e-10f);
constexpr double kPiv8 = static_cast<double>(1e-20f);

// The free row (flag 0) of largest |a(r, col)| among rows 1..nrow, lowest index on ties;
// 0 when no row is free. `best` receives its magnitude (-1 when none).
int pivot_row(Mat a, int col, int nrow, const std::vector<char>& used, double& best) {
  int p = 0;
  // Starting below zero lets a free row whose entry is exactly 0 be chosen, so a result of 0 means
  // that no row qualified, not that the column is zero; callers test the magnitude separately.
  best = -1.0;
  for (int r = 1; r <= nrow; ++r) {
    if (used[r]) continue;
    const double v = std::fabs(a(r, col));
    if (v > best) {
      best = v;
      p = r;
    }
  }
  return p;
}

// Row r minus f times row p over columns c1..c2, f = a(r, col) / a(p, col) taken first; results
// of magnitude below `cut` become 0 (cut 0: no cut).
void eliminate(Mat a, int r, int p, int col, int c1, int c2, double cut = 0.0) {
  const double f = a(r, col) / a(p, col);
  for (int c = c1; c <= c2; ++c) {
    double v = a(r, c) - f * a(p, c);
    if (std::fabs(v) < cut) v = 0.0;
    a(r, c) = v;
  }
}

// Row p times 1 / a(p, col) over columns 1..nc, with the same cut.
void scale(Mat a, int p, int col, int nc, double cut = 0.0) {
  // The reciprocal is taken before the loop because the loop overwrites a(p, col) when c reaches
  // col.
  const double s = 1.0 / a(p, col);
  for (int c = 1; c <= nc; ++c) {
    double v = a(p, c) * s;
    if (std::fabs(v) < cut) v = 0.0;
    a(p, c) = v;
  }
}

}  // namespace

void SIMEQ1(int LDA, int N, base::ArrayRef<double, 1> X, Mat A) {
  Mat a = view(A, LDA);
  std::vector<char> used(N + 1, 0);
  std::vector<int> piv(N + 1, 0);
  for (int c = 1; c <= N; ++c) {
    double best;
    const int p = pivot_row(a, c, N, used, best);
    if (p == 0 || best < 1e-150) {
      a(1, 1) = 1e35;
      return;
    }
    used[p] = 1;
    piv[c] = p;
    // Elimination starts right of the pivot column, so old values remain in column c. They do no
    // harm: later searches look only at later columns, and a(piv[c], c) must keep its value as the
    // divisor of the final step.
    for (int r = 1; r <= N; ++r)
      if (r != p) eliminate(a, r, p, c, c + 1, N + 1);
  }
  for (int c = 1; c <= N; ++c) X(c) = a(piv[c], N + 1) / a(piv[c], c);
}

void SIMEQ5(int LDA, int NPIV, int NROW, int M, base::ArrayRef<int, 1> ORDER, Mat A, int& NDEP,
            base::ArrayRef<int, 1> IDEP) {
  Mat a = view(A, LDA);
  std::vector<char> used(NROW > 0 ? NROW + 1 : 1, 0);
  std::vector<char> pivoted(M + 1, 0);
  for (int e = 1; e <= M - 1; ++e) {
    // Columns late in ORDER get the first choice of rows, so dependence tends to fall on those
    // listed first. With M = 4 the sequence is ORDER(3), ORDER(2), ORDER(1).
    const int col = ORDER(M - e);
    if (col <= 0 || col > M || NROW < 1) continue;
    double best;
    const int p = pivot_row(a, col, NROW, used, best);
    if (p == 0 || !(best > kPiv5)) continue;
    used[p] = 1;
    pivoted[col] = 1;
    for (int r = 1; r <= NROW; ++r)
      if (r != p) eliminate(a, r, p, col, 1, M);
    scale(a, p, col, M);
  }
  NDEP = 0;
  for (int c = 1; c <= M - 1; ++c)
    if (!pivoted[c]) IDEP(++NDEP) = c;
}

void SIMEQ9(int LDA, int NPIV, int NROW, int M, base::ArrayRef<int, 1> ORDER, Mat A, int& IERR) {
  Mat a = view(A, LDA);
  IERR = 0;
  std::vector<char> used(NROW > 0 ? NROW + 1 : 1, 0);
  std::vector<int> pivrow(M + 1, 0);
  for (int u = 1; u <= M; ++u) {
    const int col = ORDER(u);
    if (col <= 0 || col > M || NROW < 1 || pivrow[col] > 0) continue;
    double best;
    const int p = pivot_row(a, col, NROW, used, best);
    if (p == 0 || !(best > kPiv9)) continue;
    used[p] = 1;
    pivrow[col] = p;
    for (int r = 1; r <= NROW; ++r)
      if (r != p) eliminate(a, r, p, col, 1, M + 1);
    scale(a, p, col, M + 1);
  }
  // ORDER is input until the loop above ends and is overwritten only here, so a caller must fill
  // it again before another call. If column 3 took its pivot in row 1, ORDER(3) becomes 1.
  for (int c = 1; c <= M; ++c) ORDER(c) = pivrow[c];
}

void SIMEQ8(int LDA, int NPIV, int NROW, int M, base::ArrayRef<int, 1> ORDER, int ICONT, Mat A,
            int& IERR) {
  Mat a = view(A, LDA);
  IERR = 0;
  std::vector<char> used(NROW > 0 ? NROW + 1 : 1, 0);
  std::vector<char> pivoted(M + 1, 0);
  for (int u = 1; u <= M; ++u) {
    const int col = ORDER(u);
    if (col <= 0 || col > M || pivoted[col]) continue;
    int p = 0;
    double best = -1.0;
    if (NROW >= 1) p = pivot_row(a, col, NROW, used, best);
    if (p > 0 && best > kPiv8) {
      used[p] = 1;
      pivoted[col] = 1;
      for (int r = 1; r <= NROW; ++r)
        if (r != p) eliminate(a, r, p, col, 1, M, 1e-10);
      scale(a, p, col, M, 1e-10);
      // With large entries the rounding residue in the pivot column can exceed the cut, so the
      // column is cleared explicitly.
      for (int r = 1; r <= NROW; ++r)
        if (r != p) a(r, col) = 0.0;
      continue;
    }
    // Reached only for a valid, not yet pivoted column; invalid or repeated ORDER entries were
    // skipped without error. On this return A stays partly reduced.
    if (ICONT < 1) {
      IERR = 1;
      return;
    }
  }
}

void SIMEQ6(int LDA, int MODE, base::ArrayRef<int, 1> ORDER, int NROW, int NPIV, int NC,
            base::ArrayRef<int, 1> USED, base::ArrayRef<int, 1> PIV, Mat A) {
  Mat a = view(A, LDA);
  // MODE 0 never clears the state, so USED and PIV must hold valid values before such a call.
  if (MODE > 0) {
    for (int r = 1; r <= NROW; ++r) USED(r) = 0;
    for (int k = 1; k <= NPIV; ++k) PIV(k) = 0;
  }
  for (int round = 1; round <= NPIV; ++round) {
    int p = 0, k = 0;
    if (MODE == 0) {
      for (int o = 1; o <= NPIV && p == 0; ++o) {
        const int col = ORDER(o);
        if (col <= 0 || col > NPIV || PIV(col) > 0) continue;
        // The loop has no early exit, so the highest qualifying row wins, whatever its magnitude.
        for (int r = 1; r <= NROW; ++r)
          if (USED(r) <= 0 && std::fabs(a(r, col)) > 1e-5) p = r;
        if (p > 0) k = col;
      }
    } else {
      for (int o = 1; o <= NROW && p == 0; ++o) {
        const int r = ORDER(o);
        if (r <= 0 || r > NROW || USED(r) > 0) continue;
        for (int c = 1; c <= NPIV; ++c)
          if (std::fabs(a(r, c)) >= 1e-5 && PIV(c) <= 0) {
            p = r;
            k = c;
            break;
          }
      }
    }
    if (p == 0) break;  // no pivot now means none in the remaining rounds either
    PIV(k) = p;
    USED(p) = 1;
    scale(a, p, k, NC);
    for (int r = 1; r <= NROW; ++r)
      if (r != p) eliminate(a, r, p, k, 1, NC, 1e-5);
  }
}

void SIMEQA(int LDA, int& N, int NC, Mat A) {
  Mat a = view(A, LDA);
  std::vector<char> used(NC > 0 ? NC + 1 : 1, 0);
  int npiv = 0;
  for (int f = 1; f <= N; ++f) {
    int h = 0;
    // The first acceptable column from the right is taken, not the largest: a row (2, 5, 0.0005)
    // pivots on column 2 and becomes (0.4, 1, 0.00025).
    for (int c = NC; c >= 1; --c)
      if (!used[c] && std::fabs(a(f, c)) > 0.001) {
        h = c;
        break;
      }
    if (h == 0) continue;
    used[h] = 1;
    ++npiv;
    scale(a, f, h, NC);
    for (int r = 1; r <= N; ++r)
      if (r != f) eliminate(a, r, f, h, 1, NC);
  }
  // N bounds both row loops, so it changes only at the end. Rows without pivot are not moved, so
  // the pivot rows need not be the first N.
  N = npiv;
}

int simeqt_missing(int LDA, int N, base::ArrayRef<double, 1> X, Mat A) {
  Mat a = view(A, LDA);
  std::vector<char> rowused(N + 1, 0), colused(N + 1, 0);
  std::vector<int> piv(N + 1, 0);
  for (int step = 1; step <= N; ++step) {
    int pr = 0, pc = 0;
    double best = -1.0;
    for (int c = 1; c <= N; ++c) {
      if (colused[c]) continue;
      for (int r = 1; r <= N; ++r) {
        if (rowused[r]) continue;
        const double v = std::fabs(a(r, c));
        if (v > best) {
          best = v;
          pr = r;
          pc = c;
        }
      }
    }
    // The best entry is the largest of all free rows and columns, so once it fails no other can
    // pass.
    if (pr == 0 || best < 1e-16) break;
    piv[pc] = pr;
    rowused[pr] = 1;
    colused[pc] = 1;
    for (int r = 1; r <= N; ++r)
      if (r != pr) eliminate(a, r, pr, pc, 1, N + 1);
  }
  int missing = 0;
  for (int c = 1; c <= N; ++c) {
    if (piv[c] > 0) {
      X(c) = a(piv[c], N + 1) / a(piv[c], c);
    } else {
      // Setting the free unknown to 0 removes its term from the other equations. For x + y = 2, 2x
      // + 2y = 4 the pivot is row 2, column 1, giving x = 4 / 2 = 2, y = 0 and a return of 1.
      X(c) = 0.0;
      ++missing;
    }
  }
  return missing;
}

void SIMEQT(int LDA, int N, base::ArrayRef<double, 1> X, Mat A, int& IERR) {
  // One column without pivot (rank N-1) counts as solved, its unknown 0; two or more fail.
  IERR = simeqt_missing(LDA, N, X, A) >= 2 ? 1 : 0;
}

int cksing_missing(int N, base::ArrayRef<double, 1> A, base::ArrayRef<double, 1> B, int accepted) {
  if (N < 1) return 0;
  // The elimination runs on a copy, so A is never changed and B only on acceptance.
  base::Array<double, 2> w(N, N + 1);
  base::Array<double, 1> x(N);
  for (int r = 1; r <= N; ++r) {
    for (int c = 1; c <= N; ++c) w(r, c) = A(c + N * (r - 1));  // W = A transposed
    w(r, N + 1) = B(r);
  }
  const int missing = simeqt_missing(N, N, x.ref(), w.ref());
  if (missing <= accepted)
    for (int r = 1; r <= N; ++r) B(r) = x(r);
  return missing;
}

void CKSING(int N, base::ArrayRef<double, 1> A, base::ArrayRef<double, 1> B, int& IERR) {
  IERR = cksing_missing(N, A, B, 1) >= 2 ? 1 : 0;
}

void DECOMP(int N, base::ArrayRef<double, 1> A, base::ArrayRef<int, 1> IPVT) {
  // M(i, j) is stored at A(j, i).
  if (N < 1) return;
  auto m = [&](int i, int j) -> double& { return A(j + N * (i - 1)); };
  IPVT(N) = 1;
  for (int k = 1; k <= N - 1; ++k) {
    int p = k;
    for (int i = k + 1; i <= N; ++i)
      if (std::fabs(m(i, k)) > std::fabs(m(p, k))) p = i;
    IPVT(k) = p;
    // The sign flips at each real exchange; once a zero pivot has set it to 0, negation leaves it
    // 0.
    if (p != k) IPVT(N) = -IPVT(N);
    const double t = m(p, k);
    m(p, k) = m(k, k);
    m(k, k) = t;
    if (t != 0.0) {
      // Multipliers are stored negated below the diagonal, so both routines add. For M = (1 2; 4
      // 6) rows are exchanged, the multiplier is -0.25, the diagonal becomes 4 and 0.5, and IPVT
      // is (2, -1).
      for (int i = k + 1; i <= N; ++i) m(i, k) = -m(i, k) / t;
      for (int j = k + 1; j <= N; ++j) {
        const double s = m(p, j);
        m(p, j) = m(k, j);
        m(k, j) = s;
        if (s != 0.0)
          for (int i = k + 1; i <= N; ++i) m(i, j) += m(i, k) * s;
      }
    }
    if (m(k, k) == 0.0) IPVT(N) = 0;
  }
  if (m(N, N) == 0.0) IPVT(N) = 0;
}

void SOLVE(int N, base::ArrayRef<double, 1> A, base::ArrayRef<double, 1> B,
           base::ArrayRef<int, 1> IPVT) {
  auto m = [&](int i, int j) -> double { return A(j + N * (i - 1)); };
  if (N > 1) {
    for (int k = 1; k <= N - 1; ++k) {
      // DECOMP does not exchange earlier multipliers, so each exchange of B must come just before
      // its own elimination step, in the same order. With the factors of (1 2; 4 6), B = (5, 16)
      // becomes (16, 1), then (1, 2) after back substitution.
      const int p = IPVT(k);
      const double t = B(p);
      B(p) = B(k);
      B(k) = t;
      for (int i = k + 1; i <= N; ++i) B(i) += m(i, k) * t;
    }
    for (int k = N; k >= 2; --k) {
      double t = 0.0;
      // For a zero diagonal t stays 0, so the unknown set to 0 adds nothing to the rows above.
      if (m(k, k) != 0.0) {
        B(k) /= m(k, k);
        t = -B(k);
      } else {
        B(k) = 0.0;
      }
      for (int i = 1; i <= k - 1; ++i) B(i) += m(i, k) * t;
    }
  }
  if (N >= 1) B(1) /= m(1, 1);
}

}  // namespace elec
