#include "eos/target_search.hpp"

#include <algorithm>
#include <cmath>

namespace elec::eos_search {

bool TargetSearch::step(double here, double v, double r, double G, double D, double& next) {
  bool bisection_step = false;
  if (first) {
    next = t_search ? here + D : here + 0.05 * D;
    if (!t_search && lim.halve_first && next <= 0.0) next = here / 2.0;
    first = false;
  } else {
    // Two values closer than 1e-8 (K or atm) give no slope of their own: the last measured
    // slope stands. Taken as flat, a secant that had closed in on the target to within the
    // flash's own precision (a vapour of 1e-4 mol missed by 6e-12 mol, the next step 1e-10 K)
    // threw the search into a bisection of 200 K, which stopped at its 1e-4 K bracket with the
    // amount 6e-4 of itself off.
    const bool resolved = std::fabs(prev_x - here) > 1e-8;
    const double s = resolved ? (prev_v - v) / (prev_x - here) : slope;
    if (resolved) slope = s;
    const bool upper = D >= 0.0 ? r < 0.0 : r >= 0.0;
    (upper ? hi : lo) = here;
    if (std::fabs(s) < 1e-15 && !bisect) {
      if (t_search) {
        hi = std::min(lim.t_cap, std::max(here + 100.0, hi));
        lo = std::max(lim.t_floor, std::min(here - 100.0, lo));
      } else {
        hi = std::min(lim.p_cap, std::max(here + 50.0, hi));
        lo = std::max(lim.p_floor, std::min(here - 50.0, lo));
      }
      if (steps > 30) limit = steps + 30;
      bisect = true;
    }
    if (bisect) {
      next = 0.5 * (lo + hi);
      bisection_step = true;
    } else {
      next = (G - (v - s * here)) / s;
      const bool below = lim.ends_inside ? next < lo : next <= lo;
      const bool above = lim.ends_inside ? next > hi : next >= hi;
      if (below) next = 0.75 * lo + 0.25 * hi;
      else if (above) next = 0.25 * lo + 0.75 * hi;
      const double cut = t_search ? 20.0 : std::max(lim.p_cut * here, 5.0);
      next = std::clamp(next, here - cut, here + cut);
    }
  }
  if (!t_search) next = std::max(next, lim.p_min);
  if (steps >= limit) {
    if (bisection_step) return false;
    bisect = true;
    limit = steps + 30;
  }
  prev_x = here;
  prev_v = v;
  return true;
}

}  // namespace elec::eos_search
