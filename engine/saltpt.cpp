// Salt-point search: along a temperature range at fixed pressure (mode 1) or a pressure range
// at fixed temperature (mode 2), the points where solids appear in a system without liquid,
// bracketed between full equilibrium points with and without solids.
#include <algorithm>
#include <cmath>
#include <random>

#include "base/array.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"

namespace {

// Restarts of the search on half a range before it gives up.
constexpr int kMaxRestarts = 20;
constexpr double kTrace = 1e-8;

// The arithmetic of a search: additive along temperature, multiplicative along pressure.
struct Axis {
  int mode;
  double mid(double a, double b) const { return mode == 1 ? 0.5 * (a + b) : std::sqrt(a * b); }
  double weighted(double r, double a, double b) const {
    return mode == 1 ? r * a + (1.0 - r) * b : std::pow(a, r) * std::pow(b, 1.0 - r);
  }
  bool small(double a, double b) const { return mode == 1 ? std::abs(b - a) <= 0.1 : std::abs(b / a) <= 1.001; }
  double toward(double a, double x) const { return mode == 1 ? 0.9 * a + 0.1 * x : std::pow(a, 0.9) * std::pow(x, 0.1); }
};

// Kind of a point: 1 without solids, 2 with solids.
int kind_of(double solid_share) { return solid_share < kTrace ? 1 : 2; }

// End-state flags of the last search (kept between calls as the routine's own storage).
int g_flags[2] = {0, 0};

// Outcome of a trial point of the full search.
struct Point {
  double total = 0.0, liquid = 0.0, solid = 0.0;
};

// One bisection between a and b, the end a carrying flag f1 (the other end the other kind).
// Returns false when a midpoint holds liquid and check_liquid is set: then [lo, hi] is the half
// range to scan again.
template <class Solve>
bool bisect(const Axis& ax, double a, double b, int f1, Solve&& solve, double& result, bool check_liquid,
            double& lo, double& hi) {
  const double a0 = a, b0 = b;
  for (int n = 1; n <= 100; ++n) {
    const double m = ax.mid(a, b);
    const Point p = solve(m);
    const int k = kind_of(p.solid);
    if (check_liquid && p.liquid > kTrace) {
      if ((f1 == 1) == (k == 1)) {
        lo = m;
        hi = b0;
      } else {
        lo = a0;
        hi = m;
      }
      return false;
    }
    if (k == f1) a = m;
    else b = m;
    if (ax.small(a, b)) break;
  }
  result = ax.mid(a, b);
  return true;
}

}  // namespace

namespace elec {

void SALTPT(int MODE, double FIXED, double& SPEC1, double& SPEC2, base::ArrayRef<double, 1> X,
            base::ArrayRef<double, 1> Y, base::ArrayRef<double, 1> Z, double SX, double SY, double SZ, double VOL,
            double& FRAC, double& VOLOUT, double& FRACOUT, base::ArrayRef<double, 1> STREAM,
            base::ArrayRef<double, 1> SPVEC, int IPROF, int IUNUSED, base::ArrayRef<double, 1> PROF, int NSTREAM,
            base::ArrayRef<double, 1> SCALE) {
  const Axis ax{MODE};
  double lo = std::min(SPEC1, SPEC2), hi = std::max(SPEC1, SPEC2);
  SPEC1 = SPEC2 = -1.0;
  // A pressure range must be positive at both ends.
  if (MODE != 1 && !(lo > 0.0)) return;
  data::CTRA2A.IFLASH = 0;
  std::minstd_rand rng(20231);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const double step = (hi - lo) / 100.0;
  const double ratio = MODE == 1 ? 1.0 : std::pow(hi / lo, 0.01);

  auto solve = [&](double x) {
    const double tc = MODE == 1 ? x : FIXED, p = MODE == 1 ? FIXED : x;
    CELLEQ(tc, p, X, Y, Z, SX, SY, SZ, VOL, FRAC, VOLOUT, FRACOUT, STREAM, SPVEC, IPROF, IUNUSED, PROF, NSTREAM,
           SCALE);
    const auto& g = data::CTRA2A.IGC;
    Point pt;
    pt.total = STREAM(g(10) + 2);
    if (pt.total != 0.0) {
      pt.liquid = (STREAM(g(2) + 1) + STREAM(g(8) + 1)) / pt.total;
      pt.solid = STREAM(g(4) + 1) / pt.total;
    }
    return pt;
  };
  // Whether x has reached the other end of the scan.
  auto reached_hi = [&](double x) { return MODE == 1 ? x >= hi - 1e-9 * std::abs(step) : x >= hi / (1.0 + 1e-12); };
  auto reached_lo = [&](double x) { return MODE == 1 ? x <= lo + 1e-9 * std::abs(step) : x <= lo * (1.0 + 1e-12); };

  for (int restart = 0; restart <= kMaxRestarts; ++restart) {
    // End scan: from each end inwards to the first point without liquid.
    for (int stage = 0; stage < 2; ++stage) {
      for (;;) {
        const Point p = solve(stage == 0 ? lo : hi);
        if (p.total <= 0.0) return;
        if (p.liquid <= kTrace) {
          g_flags[stage] = kind_of(p.solid);
          break;
        }
        if (stage == 0) {
          lo = MODE == 1 ? lo + step : lo * ratio;
          if (reached_hi(lo)) return;
        } else {
          hi = MODE == 1 ? hi - step : hi / ratio;
          if (reached_lo(hi)) return;
        }
      }
    }
    const int f1 = g_flags[0], f2 = g_flags[1];
    double nlo = lo, nhi = hi, r1 = -1.0, r2 = -1.0;
    if ((f1 == 1 && f2 == 2) || (f1 == 2 && f2 == 1)) {
      if (!bisect(ax, lo, hi, f1, solve, r1, true, nlo, nhi)) {
        lo = nlo;
        hi = nhi;
        continue;
      }
      SPEC1 = r1;
    } else if (f1 == f2 && (f1 == 1 || f1 == 2)) {
      // Probe the interior for a point of the other kind.
      const double hi0 = hi;
      double a = lo, b = hi;
      bool split = false, restarted = false;
      for (int n = 1; n <= 100 && !split; ++n) {
        const double r = n == 1 ? 0.5 : uniform(rng);
        const double x = ax.weighted(r, a, b);
        const Point p = solve(x);
        if (kind_of(p.solid) != f1) {
          split = true;
          // [a, x] has the ends' kind at a; [x, hi before the probing] the other kind at x.
          if (!bisect(ax, a, x, f1, solve, r1, true, nlo, nhi) ||
              !bisect(ax, x, hi0, 3 - f1, solve, r2, true, nlo, nhi)) {
            restarted = true;
            break;
          }
          SPEC1 = r1;
          SPEC2 = r2;
          break;
        }
        a = ax.toward(a, x);
        b = ax.toward(b, x);
        if (ax.small(a, b)) break;
      }
      if (restarted) {
        SPEC1 = SPEC2 = -1.0;
        lo = nlo;
        hi = nhi;
        continue;
      }
      if (!split) return;
    } else {
      return;
    }
    // Final points: the result vectors hold the last of them.
    if (SPEC1 > 0.0) solve(SPEC1);
    if (SPEC2 > 0.0) solve(SPEC2);
    return;
  }
}

}  // namespace elec
