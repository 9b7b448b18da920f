// The one-variable search of the organic-liquid flash (ORGANIC) and of the organic-liquid fill
// (ORGFIL): the temperature or the pressure moves until a phase amount or an enthalpy meets its
// target. Each caller keeps its own end tests and bracket limits; the step rule is this one.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace elec::eos_search {

// The limits of one caller's search.
struct Limits {
  double t_floor = 150.0;                                // lowest temperature of a widened bracket (K)
  double t_cap = std::numeric_limits<double>::infinity();  // highest one
  double p_floor = 1e-10, p_cap = 1000.0;                // pressure bracket after a flat secant (atm)
  double p_cut = 0.1;      // a pressure step is at most this share of the pressure (at least 5 atm)
  double p_min = 1e-16;    // the smallest pressure tried
  bool ends_inside = false;  // a secant value on a bracket end is taken as inside
  bool halve_first = true;   // a first pressure step to zero or below halves the pressure instead
};

// Secant steps inside the bracket of the values seen so far, cut to 20 K or to the larger of a
// share of the pressure and 5 atm; a secant outside the bracket goes to its quarter point. A
// flat secant (slope below 1e-15) widens the bracket and turns to bisection; reaching the step
// limit turns the secant stage to bisection with 30 more steps, and ends a bisection.
struct TargetSearch {
  Limits lim;
  bool t_search = true;  // false: the pressure is searched
  int limit = 60, steps = 0;
  bool bisect = false, first = true;
  double lo = 0.0, hi = 0.0;
  double prev_x = 0.0, prev_v = 0.0;
  double slope = 0.0;  // the last slope measured between two values of the variable

  // The next value of the searched variable after the value V (residual R = G - V) found at
  // HERE, for the target G and the direction D of the first step (its sign: V falls as the
  // variable rises when D < 0). False when the search ends without an answer.
  bool step(double here, double v, double r, double G, double D, double& next);
};

// Whether the vapour amount found for the fixed amount G of a mixture fed F misses it by more
// than 1e-3 of the smaller phase's share (G or F - G), R = G - the amount found. Near a bubble or
// dew point a bracket of 1e-4 K holds a phase of some 1e-5 of the feed: a search that stopped at
// that width returned a point off its fixed amount (a vapour of 1e-4 of the feed came back 0.75 %
// short), so while the amount is missed the searches halve their bracket on, down to 1e-10 K
// (1e-12 atm).
inline bool amount_missed(double G, double F, double r) {
  const double smaller = std::min(G, F - G);
  return smaller > 0.0 && std::fabs(r) > 1e-3 * smaller;
}

}  // namespace elec::eos_search
