#include "transport/numerics.hpp"

#include <string>

#include <unistd.h>

#include "base/units.hpp"

namespace elec {

namespace tr {
void console_pause(std::string_view text) {
  auto& u = base::units();
  u.write(base::kConsoleOut, std::string(" ") + std::string(text));
  u.write(base::kConsoleOut, " Press Enter to continue.");
  // Only a person at a terminal is waited for: a scripted run would lose its next answer.
  if (::isatty(STDIN_FILENO) == 1) {
    std::string line;
    u.read(base::kConsoleIn, line);
  }
}
}  // namespace tr

void TRAPRF(Integrand FUNK, double AA, double P, double& S, int N) {
  const double a = tr::sp(1.0e-20f);
  const double b = 1.0 / AA;
  auto g = [&](double t) { return FUNK(1.0 / t, P) / (t * t); };
  if (N == 1) {
    S = (b - a) * g(0.5 * (a + b));
    return;
  }
  long it = 1;
  for (int j = 1; j < N - 1; ++j) it *= 3;
  const double tnm = static_cast<double>(it);
  const double del = (b - a) / (3.0 * tnm);
  const double ddel = del + del;
  double t = a + 0.5 * del;
  double sum = 0.0;
  for (long j = 1; j <= it; ++j) {
    sum += g(t);
    t += ddel;
    sum += g(t);
    t += del;
  }
  S = (S + (b - a) * sum / tnm) / 3.0;
}

namespace {
// Neville's scheme on n points at x (work storage of 12 points).
void neville(const double* xa, const double* ya, int n, double x, double& y, double& dy) {
  double c[12], d[12];
  int ns = 0;
  double dif = std::fabs(x - xa[0]);
  for (int i = 0; i < n; ++i) {
    const double dift = std::fabs(x - xa[i]);
    if (dift < dif) {
      ns = i;
      dif = dift;
    }
    c[i] = ya[i];
    d[i] = ya[i];
  }
  y = ya[ns];
  --ns;  // 0-based: ns now points one below, as the 1-based scheme's ns - 1
  dy = 0.0;
  for (int m = 1; m < n; ++m) {
    for (int i = 0; i < n - m; ++i) {
      const double ho = xa[i] - x;
      const double hp = xa[i + m] - x;
      const double w = c[i + 1] - d[i];
      double den = ho - hp;
      if (den == 0.0) {
        tr::console_pause("failure in polint");
        continue;
      }
      den = w / den;
      d[i] = hp * den;
      c[i] = ho * den;
    }
    // 1-based: if 2 ns < N - m then DY = c(ns + 1) else DY = d(ns), ns = ns - 1.
    const int ns1 = ns + 1;  // the 1-based ns
    if (2 * ns1 < n - m) {
      dy = c[ns1];
    } else {
      dy = d[ns1 - 1];
      --ns;
    }
    y += dy;
  }
}
}  // namespace

void PLINTP(base::ArrayRef<double, 1> XA, base::ArrayRef<double, 1> YA, int N, double X, double& Y,
            double& DY) {
  if (N < 1) return;
  if (N > 12) N = 12;
  neville(XA.data(), YA.data(), N, X, Y, DY);
}

void ROMBRG(Integrand FUNC, double A, double P, double& SS, StageRule CHOOSE) {
  constexpr int jmax = 14, k = 5;
  double h[jmax + 2], s[jmax + 2];
  h[1] = 1.0;
  s[1] = 0.0;
  double dss = 0.0;
  const double eps = tr::sp(1.0e-6f);
  for (int j = 1; j <= jmax; ++j) {
    CHOOSE(FUNC, A, P, s[j], j);
    if (j >= k) {
      neville(&h[j - k + 1], &s[j - k + 1], k, 0.0, SS, dss);
      if (std::fabs(dss) <= eps * std::fabs(SS)) return;
    }
    s[j + 1] = s[j];
    h[j + 1] = h[j] / 9.0;
  }
}

}  // namespace elec
