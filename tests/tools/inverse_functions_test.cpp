// The engine's functions that compute the temperature, the pressure or an inflow from a
// quantity of the answer come back to the point that function 1 solves, on the salt models.
// For random NaCl feeds in 55.508 mol of water at 10 to 250 C (a fixed seed), function 2 gives
// the bubble pressure Pb; function 1 solves a liquid point above it and a boiling point at
// 0.98 Pb. Each function whose given values can be read off one of those answers (its vapour
// fraction, liquid amount, enthalpy, volume, pH, chloride amount) is called with them from a
// start 10 to 15 K or 20 % away, and must come back to that answer: temperature, pressure and
// phase amounts within 1e-4 relative, and its own target met.
// A call that fails clearly (IERR 3) is counted and printed, not failed; an answer of IERR 0 at
// another state, or one that misses its target, is a disagreement and fails the test, except
// where the given values belong to two states: an answer that meets its target and that
// function 1 at its temperature and pressure gives again is another state with those values
// (a brine's pH passes through a minimum near 250 C, and the pH of a liquid hardly moves with
// the pressure), printed and counted apart.
// The functions: 3 (bubble temperature at function 2's pressure), 8 to 11 (vapour fraction,
// liquid amount), 13 and 14 (pH), 17 (the chloride ion's value, NaCl inflow computed), 18
// (volume, water inflow computed), 19 (enthalpy, pressure computed), 20, 22 and 23 (no vapour, at
// the liquid's temperature and pressure) and 21 (volume and enthalpy) at the liquid and at the
// boiling point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"
#include "tools/seeded_random.hpp"

namespace tools_inverse_functions_test {

using answer::State;

constexpr std::uint64_t kSeed = 20261217;
constexpr int kPoints = 8;
constexpr double kWater = 55.508;

struct Case {
  const char* model;
  int solids;  // 1: every solid flagged out; 0: solids allowed
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.model; }

// An answer with what the functions read off it.
struct Answer {
  State s;
  // The total volume (m3), the pH and the chloride ion's model variable (the value function 17
  // fixes).
  double volume = 0.0, ph = 0.0, chloride = 0.0;
  std::vector<double> y;
};

class InverseFunctions : public ::testing::TestWithParam<Case> {
 protected:
  Answer solve(const std::vector<double>& fin, scratch::Call call) {
    call.solids = GetParam().solids;
    const scratch::Solved r = scratch::eqcalc(fin, call);
    Answer a;
    a.s = answer::state_of(r);
    a.y = r.y;
    const int igc10 = data::CTRA2A.IGC(10);
    a.volume = r.stream[static_cast<std::size_t>(igc10 + 2)];
    a.ph = scratch::korval("PH");
    a.chloride = scratch::korval("CLION");
    if (a.s.ierr != 0) {
      ++clear_[call.func];
      std::printf("failed clearly %s: function %d, IERR %d, start T %.6g C, P %.8g atm, SPEC %.10g %.10g %.10g (%s)\n",
                  GetParam().model, call.func, a.s.ierr, call.tc, call.p, call.spec1, call.spec2, call.spec3,
                  point_.c_str());
    }
    return a;
  }
  // Compares an answer with the point it must come back to; TARGET_MET is its own target. An
  // answer of IERR 0 at another state that meets its target, where function 1 at its temperature
  // and pressure (same feed) gives that state again, is another state with the same given values:
  // printed and counted apart.
  void check(int func, const Answer& want, const Answer& got, bool target_met, bool t = true, bool p = true,
             bool same_feed = true) {
    ++calls_[func];
    if (want.s.ierr != 0 || got.s.ierr != 0) return;
    const answer::Compare cmp{total_, 1e-4};
    if (cmp.same(want.s, got.s, t, p) && target_met) return;
    if (target_met && same_feed) {
      const scratch::Solved again = scratch::eqcalc(fin_, {.func = 1, .tc = got.s.T - 273.15, .p = got.s.P,
                                                           .solids = GetParam().solids});
      if (cmp.same(got.s, answer::state_of(again))) {
        ++other_[func];
        std::printf("ANOTHER STATE %s: function %d (%s)\n    want %s\n    got  %s\n", GetParam().model, func,
                    point_.c_str(), answer::text(want.s).c_str(), answer::text(got.s).c_str());
        return;
      }
    }
    ++disagree_[func];
    std::printf("DISAGREEMENT %s: function %d%s (%s)\n    want %s\n    got  %s\n", GetParam().model, func,
                target_met ? "" : " target missed", point_.c_str(), answer::text(want.s).c_str(),
                answer::text(got.s).c_str());
    std::fflush(stdout);
  }
  static bool near(double a, double b, double tol) { return std::fabs(a - b) <= tol * std::max(std::fabs(a), 1.0); }

  double total_ = 0.0;
  int chloride_ = 0;
  std::string point_;
  std::vector<double> fin_;
  std::map<int, int> calls_, clear_, disagree_, other_;
};

TEST_P(InverseFunctions, ComeBackToFunctionOne) {
  const Case& c = GetParam();
  scratch::Dir dir({c.model});
  const scratch::Model m = scratch::Dir::load(c.model);
  ASSERT_GT(m.nu, 0) << c.model;
  const int nacl = m.input("NACLIN"), water = m.input("H2OIN");
  ASSERT_GT(nacl, 0);
  ASSERT_GT(water, 0);
  chloride_ = m.species("CLION");
  ASSERT_GT(chloride_, 0);
  seeded::Random r(kSeed);
  for (int k = 0; k < kPoints; ++k) {
    const double salt = r.log_uniform(0.01, 5.0);
    const double tc = r.uniform(10.0, 250.0);
    const double up = r.uniform(1.1, 3.0);
    const double dt = r.uniform(10.0, 15.0) * (r.chance(0.5) ? 1.0 : -1.0);
    const double dp = r.chance(0.5) ? 1.2 : 0.8;
    total_ = kWater + salt;
    char b[160];
    std::snprintf(b, sizeof b, "NaCl %.6g mol, %.6g C, start %+.3g K, pressure x %.2g", salt, tc, dt, dp);
    point_ = b;
    const auto fin = m.feed({{"H2OIN", kWater}, {"NACLIN", salt}});
    fin_ = fin;
    const double tstart = std::max(tc + dt, 1.0);
    const Answer bubble = solve(fin, {.func = 2, .tc = tc, .p = 1.0});
    if (bubble.s.ierr != 0 || !(bubble.s.P > 0.0)) continue;
    const double pb = bubble.s.P;
    // The bubble temperature at the bubble pressure.
    check(3, bubble, solve(fin, {.func = 3, .tc = tstart, .p = pb}), true);

    // The liquid above the bubble pressure.
    const double pl = std::max(up * pb, 1.0);
    const Answer liq = solve(fin, {.func = 1, .tc = tc, .p = pl});
    if (liq.s.ierr == 0) {
      for (const int f : {20, 22, 23}) check(f, liq, solve(fin, {.func = f, .tc = tc, .p = pl}), true);
      // The pH, the temperature computed (function 14) and the pressure (function 13; the pH of
      // a liquid hardly moves with the pressure, so only the temperature and the target count).
      const Answer a14 = solve(fin, {.func = 14, .tc = tstart, .p = pl, .spec1 = liq.ph});
      check(14, liq, a14, near(a14.ph, liq.ph, 1e-6));
      const Answer a13 = solve(fin, {.func = 13, .tc = tc, .p = dp * pl, .spec1 = liq.ph});
      check(13, liq, a13, near(a13.ph, liq.ph, 1e-6), true, false);
      // The water inflow for the volume, from 20 % off.
      auto fin18 = fin;
      fin18[static_cast<std::size_t>(water - 1)] = dp * kWater;
      const Answer a18 = solve(fin18, {.func = 18, .tc = tc, .p = pl, .spec1 = liq.volume, .spec2 = double(water)});
      check(18, liq, a18, near(a18.volume, liq.volume, 1e-6), true, true, false);
      // The NaCl inflow for the chloride amount and for the pH, from 20 % off.
      auto fin17 = fin;
      fin17[static_cast<std::size_t>(nacl - 1)] = dp * salt;
      const Answer a17 = solve(fin17, {.func = 17, .tc = tc, .p = pl, .spec1 = liq.chloride,
                                       .spec2 = double(chloride_), .spec3 = double(nacl)});
      check(17, liq, a17, near(a17.chloride, liq.chloride, 1e-6), true, true, false);
      // The temperature and pressure from the volume and the enthalpy.
      const Answer a21 = solve(fin, {.func = 21, .tc = tstart, .p = dp * pl, .spec1 = liq.volume, .spec2 = liq.s.h});
      check(21, liq, a21, near(a21.volume, liq.volume, 1e-6) && near(a21.s.h, liq.s.h, 1e-6));
    }

    // The boiling point below the bubble pressure: liquid and vapour.
    const double pv = 0.98 * pb;
    const Answer two = solve(fin, {.func = 1, .tc = tc, .p = pv});
    const answer::Compare cmp{total_, 1e-4};
    if (two.s.ierr != 0 || !cmp.present(two.s.vap) || !cmp.present(two.s.liq)) continue;
    const double vf = two.s.vap / total_;
    const Answer a8 = solve(fin, {.func = 8, .tc = tc, .p = dp * pv, .spec1 = vf});
    check(8, two, a8, true);
    const Answer a9 = solve(fin, {.func = 9, .tc = tstart, .p = pv, .spec1 = vf});
    check(9, two, a9, true);
    const Answer a10 = solve(fin, {.func = 10, .tc = tc, .p = dp * pv, .spec1 = two.s.liq});
    check(10, two, a10, true);
    const Answer a11 = solve(fin, {.func = 11, .tc = tstart, .p = pv, .spec1 = two.s.liq});
    check(11, two, a11, true);
    const Answer a19 = solve(fin, {.func = 19, .tc = tc, .p = dp * pv, .spec1 = two.s.h});
    check(19, two, a19, near(a19.s.h, two.s.h, 1e-6));
    const Answer a21 = solve(fin, {.func = 21, .tc = tstart, .p = dp * pv, .spec1 = two.volume, .spec2 = two.s.h});
    check(21, two, a21, near(a21.volume, two.volume, 1e-6) && near(a21.s.h, two.s.h, 1e-6));
  }
  int disagreements = 0;
  for (const auto& [f, n] : calls_) {
    std::printf("FUNCTION %s %d: %d calls, %d disagreements, %d failed clearly, %d other states\n", c.model, f, n,
                disagree_[f], clear_[f], other_[f]);
    disagreements += disagree_[f];
  }
  EXPECT_EQ(disagreements, 0) << c.model;
}

INSTANTIATE_TEST_SUITE_P(SaltModels, InverseFunctions,
                         ::testing::Values(Case{"h2o-nacl", 1}, Case{"h2o-nacl-pitzer", 1}, Case{"h2o-nacl-halite", 0},
                                           Case{"h2o-nacl-mse", 1}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n = i.param.model;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace tools_inverse_functions_test
