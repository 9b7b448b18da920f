// The state of an EQCALC answer as the tests that compare the engine's functions read it, and
// their comparison: temperature, pressure and phase amounts within a relative tolerance, a
// phase present on one side only counting as a difference.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace answer {

// The state of an answer: its status, temperature (K), pressure (atm), phase amounts (vapour,
// first liquid, solid mass, second liquid) and enthalpy.
struct State {
  int ierr = -1;
  double T = 0.0, P = 0.0, vap = 0.0, liq = 0.0, solid = 0.0, liq2 = 0.0, h = 0.0;
};

inline State state_of(const scratch::Solved& r) {
  const int s = elec::kSpecVecLen / 2 - 5;  // the species maximum
  const int totals = elec::kStreamLen - 50;  // 0-based start of the stream vector's totals block
  State st;
  st.ierr = r.ierr;
  st.T = r.y[static_cast<std::size_t>(s)];
  st.P = r.y[static_cast<std::size_t>(s + 1)];
  st.vap = r.y[static_cast<std::size_t>(s + 2)];
  st.liq = r.y[static_cast<std::size_t>(s + 3)];
  st.solid = r.y[static_cast<std::size_t>(s + 4)];
  st.liq2 = r.y[static_cast<std::size_t>(2 * s + 5)];
  st.h = r.stream[static_cast<std::size_t>(totals + 5)];
  return st;
}

inline std::string text(const State& s) {
  char b[256];
  std::snprintf(b, sizeof b, "IERR %d T %.8g K P %.8g atm vapour %.6g liquid %.6g solid %.6g liquid2 %.6g", s.ierr,
                s.T, s.P, s.vap, s.liq, s.solid, s.liq2);
  return b;
}

// Comparison of two answers of a feed of TOTAL mol within the relative tolerance TOL.
struct Compare {
  double total = 0.0;
  double tol = 1e-4;
  // Whether a phase amount is there (a trace below 1e-9 of the feed counts as none).
  bool present(double amount) const { return amount > 1e-9 * total; }
  // Two values of a quantity differ beyond the tolerance (amounts below the trace floor are 0).
  bool differ(double a, double b, bool amount) const {
    if (amount && !present(a) && !present(b)) return false;
    if (amount && present(a) != present(b)) return true;
    return std::fabs(a - b) > tol * std::max(std::fabs(a), std::fabs(b));
  }
  bool same_phases(const State& a, const State& b) const {
    return !differ(a.vap, b.vap, true) && !differ(a.liq, b.liq, true) && !differ(a.solid, b.solid, true) &&
           !differ(a.liq2, b.liq2, true);
  }
  // The same state: temperature and pressure (as asked) and the phase amounts.
  bool same(const State& a, const State& b, bool t = true, bool p = true) const {
    return !(t && differ(a.T, b.T, false)) && !(p && differ(a.P, b.P, false)) && same_phases(a, b);
  }
};

}  // namespace answer
