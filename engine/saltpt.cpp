// Salt-point search: along a temperature range at fixed pressure (mode 1) or a pressure range
// at fixed temperature (mode 2), the points where solids appear in a system without liquid,
// bracketed between full equilibrium points with and without solids.
#include <algorithm>
#include <cmath>
#include <random>

#include "base/fstring.hpp"

#include "base/array.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "eos/eos.hpp"
#include "phases/phases.hpp"
#include "services/messages.hpp"
#include "thermo/vars.hpp"

namespace {

// Restarts of the search on half a range before it gives up.
constexpr int kMaxRestarts = 20;
constexpr double kTrace = 1e-8;
// Seed of the random weights: every search draws the same sequence.
constexpr unsigned kSeed = 20231;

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

// End-state flags of the last search of each routine (kept between calls as their storage).
int g_flags[2] = {0, 0};
int g_flags1[2] = {0, 0};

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

// Probes the interior of [lo, hi], whose ends are both of kind f, for a point of the other
// kind: first the middle, then random weights, shrinking the range towards every point of the
// same kind; gives up after 100 points or once the range is small. Returns true with the point
// x and the lower end a as it stands then.
template <class Solve, class Rng>
bool probe(const Axis& ax, double lo, double hi, int f, Solve&& solve, Rng& rng, double& a, double& x) {
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  a = lo;
  double b = hi;
  for (int n = 1; n <= 100; ++n) {
    const double r = n == 1 ? 0.5 : uniform(rng);
    x = ax.weighted(r, a, b);
    if (kind_of(solve(x).solid) != f) return true;
    a = ax.toward(a, x);
    b = ax.toward(b, x);
    if (ax.small(a, b)) break;
  }
  return false;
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
  std::minstd_rand rng(kSeed);
  const double step = (hi - lo) / 100.0;
  const double ratio = MODE == 1 ? 1.0 : std::pow(hi / lo, 0.01);

  // Every trial point starts with the phase switches of the search's start: a point that ended
  // all vapour would otherwise send every later point down the vapour-only estimate, which
  // fails and reads as a point without solids.
  const int noor = data::CENGIN.NOOR;
  auto solve = [&](double x) {
    const double tc = MODE == 1 ? x : FIXED, p = MODE == 1 ? FIXED : x;
    fresh_search_pass(noor);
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
      // Probe the interior for a point of the other kind; it splits the range in two, [a, x]
      // with the ends' kind at a and [x, hi before the probing] with the other kind at x.
      double a = lo, x = hi;
      if (!probe(ax, lo, hi, f1, solve, rng, a, x)) return;
      if (!bisect(ax, a, x, f1, solve, r1, true, nlo, nhi) || !bisect(ax, x, hi, 3 - f1, solve, r2, true, nlo, nhi)) {
        SPEC1 = SPEC2 = -1.0;
        lo = nlo;
        hi = nhi;
        continue;
      }
      SPEC1 = r1;
      SPEC2 = r2;
    } else {
      return;
    }
    // Final points: the result vectors hold the last of them.
    if (SPEC1 > 0.0) solve(SPEC1);
    if (SPEC2 > 0.0) solve(SPEC2);
    return;
  }
}

void SALTPT1(int MODE, double FIXED, double& SPEC1, double& SPEC2, base::ArrayRef<double, 1> /*X*/,
             base::ArrayRef<double, 1> /*Y*/, base::ArrayRef<double, 1> /*Z*/, double /*SX*/, double /*SY*/,
             double /*SZ*/, double /*VOL*/, double& /*FRAC*/, double& /*VOLOUT*/, double& /*FRACOUT*/,
             base::ArrayRef<double, 1> /*STREAM*/, base::ArrayRef<double, 1> /*SPVEC*/, int /*IPROF*/,
             int /*IUNUSED*/, base::ArrayRef<double, 1> /*PROF*/, int /*NSTREAM*/, base::ArrayRef<double, 1> /*SCALE*/) {
  auto& c = data::CENGIN;
  const auto& st = data::CSETUP;
  const int ni = data::CSOL2A.NI, np = data::CSOL2A.NP;
  const Axis ax{MODE};
  // Work vectors: the vapour amounts the inflows can supply, the start composition of the
  // vapour species and a working copy, and the species result of a sublimation point.
  const int nvec = std::max({data::PROBQO.MAXVAP, ni, np, 1});
  base::Array<double, 1> supply(nvec), start(nvec), comp(nvec), result(std::max(data::PROBQO.MAXSPE, 1));
  // Nothing found until a boundary is: no exit leaves the caller's range in SPEC1 and SPEC2.
  double lo = std::min(SPEC1, SPEC2), hi = std::max(SPEC1, SPEC2);
  SPEC1 = SPEC2 = -1.0;
  int iok = 0;
  VAPMOL(0, iok, supply.ref());
  if (iok != 0) {
    ERRPRS(8, 0, 0, 0.0, 0.0, "", "");
    c.NERR = 1;
    return;
  }
  double vsum = 0.0;
  for (int i = 1; i <= ni; ++i) vsum += supply(i);
  // The start composition: each vapour species takes its input species' share of the supply.
  const auto& nvloc = data::CSOL5D.NVLOC;
  if (vsum > 0.0)
    for (int i = 2; i <= np + 1; ++i) {
      base::C16 name = data::CSOL2J.VNAME(i);
      int j = 0, found = 0;
      FOUND_IN_INFLOW_VAP(name, j, found);
      const double y = found != 0 && j >= 1 && j <= ni ? supply(j) / vsum : 0.0;
      vars::set(vars::of(nvloc, i), y);
      start(i - 1) = y;
    }
  data::CTRA2A.IFLASH = 0;
  if (MODE != 1 && !(lo > 0.0)) return;
  auto total = [&] {
    return vars::value(st.NVPTR) + vars::value(st.NLIQPT) + vars::value(st.NTOPT) + vars::value(st.NSMLPT);
  };
  if (total() <= 0.0) {
    c.NERR = 1;
    return;
  }
  int ierr = 0;
  // One sublimation point at x; its solid share.
  auto SUBFLS = [&](double x) {
    const double tk = (MODE == 1 ? x : FIXED) + 273.15, p = MODE == 1 ? FIXED : x;
    for (int i = 2; i <= np + 1; ++i) {
      comp(i - 1) = start(i - 1);
      vars::set(vars::of(nvloc, i), start(i - 1));
    }
    for (int k = 1; k <= result.size(); ++k) result(k) = 0.0;
    SUBLEQN(tk, ni, supply.ref());
    ierr = 0;
    if (c.NSUBRX >= 1) {
      SUBLKVAL(tk, p);
      double pp = p, vv = vsum;  // the search keeps its own pressure and supply
      SUBLSLV(tk, pp, vv, comp.ref(), result.ref(), ierr);
    }
    Point pt;
    pt.total = total();
    pt.solid = pt.total != 0.0 ? vars::value(st.NSMLPT) / pt.total : 0.0;
    return pt;
  };
  // The bisection of a bracket whose end a carries flag f (its midpoint is the boundary).
  auto GETSALTPT = [&](double a, double b, int f) {
    double r = -1.0, unused_lo = 0.0, unused_hi = 0.0;
    bisect(ax, a, b, f, SUBFLS, r, false, unused_lo, unused_hi);
    return r;
  };
  std::minstd_rand rng(kSeed);
  g_flags1[0] = kind_of(SUBFLS(lo).solid);
  g_flags1[1] = kind_of(SUBFLS(hi).solid);
  if (ierr > 0) {
    c.NERR = 1;
    return;
  }
  const int f1 = g_flags1[0], f2 = g_flags1[1];
  if (f1 != f2) {
    SPEC1 = GETSALTPT(lo, hi, f1);
  } else {
    double a = lo, x = hi;
    if (!probe(ax, lo, hi, f1, SUBFLS, rng, a, x)) {
      // Nothing of the other kind found; a failed last solve makes it a failed search.
      if (ierr != 0) c.NERR = 1;
      return;
    }
    SPEC1 = GETSALTPT(a, x, f1);
    SPEC2 = GETSALTPT(x, hi, 3 - f1);
  }
  if (ierr > 0) {
    c.NERR = 1;
    return;
  }
  if (SPEC1 > 0.0) {
    SUBFLS(SPEC1);
    if (ierr > 0) {
      c.NERR = 1;
      return;
    }
  }
  if (SPEC2 > 0.0) SUBFLS(SPEC2);
}

}  // namespace elec
