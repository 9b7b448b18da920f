// The engine's functions agree with one another on every shipped model. For random feeds and
// temperatures (a fixed seed) each point is solved as a caller of the library solves it, every
// solid flagged out (as the regression program passes them):
//   - function 2 gives the bubble pressure Pb; function 1 at 0.98 Pb has vapour, at 1.02 Pb none;
//   - function 12 with the enthalpy of function 1 at 1.02 Pb, from a start above and one below,
//     comes back to function 1's temperature and phases;
//   - functions 6 and 7 with the vapour amount of function 1 at 0.98 Pb come back to its
//     pressure and temperature (where that amount fixes the state: liquid and vapour present);
//   - function 1 at 0.98 Pb started from its own answer (INIT 1) gives the cold answer;
//   - function 20 (no vapour, no solids) at 1.02 Pb gives function 1's answer there with every
//     solid flagged out;
//   - on the brines, function 10 with the liquid amount of function 1 at 0.999 Pb comes back to
//     its pressure, and function 18 with the volume of function 1 at 1.02 Pb, the water inflow
//     computed from 20 % off, to its state.
// The halite model runs a second time with the solid allowed (function 20 still compared with
// function 1 with the solid flagged out), its feeds from 0.5 up to 12 mol of NaCl, beyond the
// salt's solubility at every temperature drawn.
// A model without vapour species has a base point at 1 to 5 atm in place of both sides of the
// bubble pressure.
// A call that fails clearly (IERR 3) agrees with anything; a disagreement is two answers of
// IERR 0 of different states (1e-4 relative on temperature, pressure and phase amounts, a phase
// present on one side only) or function 1 with the wrong phase on a side of the bubble
// pressure. Each disagreement is printed with the model, the function, the feed, the
// temperature and pressure and both answers, and counted; the test fails on any.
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

namespace tools_agreement_test {

using seeded::Random;

constexpr std::uint64_t kSeed = 20261216;
constexpr int kPoints = 16;
constexpr double kTol = 1e-4;
constexpr double kWater = 55.508;
constexpr double kBelow = 0.98, kAbove = 1.02, kNear = 0.999;
// A call's solid flag that flags every solid out whatever the case allows.
constexpr int kSolidsOut = 2;

// A feed input drawn log-uniformly between lo and hi (mol).
struct Input {
  const char* name;
  double lo, hi;
};

// A case: the model, the water of its feeds and its other inputs.
struct Case {
  const char* label;
  const char* model;
  double water;
  std::vector<Input> inputs;
  int solids = 1;      // the flag of every species: 1 every solid flagged out, 0 allowed
  bool brine = false;  // the functions of a liquid amount and of a volume are compared too
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

using answer::State;
using answer::state_of;
using answer::text;

class Agreement : public ::testing::TestWithParam<Case> {
 protected:
  // The total volume (m3) of an answer.
  static double last_volume(const scratch::Solved& r) {
    return r.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 2)];
  }
  // Records a disagreement.
  void disagree(const std::string& what, int func, double tc, double p, const State& a, const State& b) {
    ++count_;
    std::string feed;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      char b2[64];
      std::snprintf(b2, sizeof b2, "%s%s %.6g", i == 0 ? "" : ", ", names_[i].c_str(), amounts_[i]);
      feed += b2;
    }
    std::printf("DISAGREEMENT %s: function %d (%s), feed %s, T %.6g C, P %.8g atm\n    %s\n    %s\n",
                GetParam().label, func, what.c_str(), feed.c_str(), tc, p, text(a).c_str(), text(b).c_str());
    std::fflush(stdout);
  }
  bool present(double amount) const { return cmp().present(amount); }
  answer::Compare cmp() const { return {total_, kTol}; }
  // Two answers of IERR 0 of different states (temperature and pressure compared as asked).
  void compare(const std::string& what, int func, double tc, double p, const State& a, const State& b, bool t,
               bool pr) {
    if (a.ierr != 0 || b.ierr != 0) return;
    if (!cmp().same(a, b, t, pr)) disagree(what, func, tc, p, a, b);
  }

  // Where a solid is allowed, the model's enthalpy at a pressure may fall as the temperature
  // rises (the salt dissolving as it warms), and one enthalpy then belongs to two states: an
  // answer of function 12 whose enthalpy function 1 brackets at 1e-5 either side of its
  // temperature, at its pressure, is another state with that enthalpy (the brine beside halite
  // boiling at its temperature, the vapour amount free there), printed and counted apart.
  bool enthalpy_between_plain_points(const State& a, double h) {
    const scratch::Call below{.func = 1, .tc = a.T * (1.0 - 1e-5) - 273.15, .p = a.P, .solids = GetParam().solids};
    scratch::Call above = below;
    above.tc = a.T * (1.0 + 1e-5) - 273.15;
    const State lo = state_of(scratch::eqcalc(fin_, below)), hi = state_of(scratch::eqcalc(fin_, above));
    const double tol = 1e-6 * std::fabs(h);
    return std::fabs(a.h - h) <= tol && lo.ierr == 0 && hi.ierr == 0 && std::min(lo.h, hi.h) <= h + tol &&
           h - tol <= std::max(lo.h, hi.h);
  }

  int count_ = 0, other_ = 0;
  std::vector<double> fin_;
  double total_ = 0.0;
  std::vector<std::string> names_;
  std::vector<double> amounts_;
};

TEST_P(Agreement, FunctionsAgreeAtRandomPoints) {
  const Case& c = GetParam();
  scratch::Dir dir({c.model});
  const scratch::Model m = scratch::Dir::load(c.model);
  ASSERT_GT(m.nu, 0) << c.model;
  // The bubble pressure and the vapour amount exist only for a model with vapour species; a
  // model without has its base point at a pressure of 1 to 5 atm.
  const bool vapour_model = data::CSOL2A.NP > 0;
  Random r(kSeed);
  int failures = 0;
  for (int k = 0; k < kPoints; ++k) {
    names_ = {"H2OIN"};
    amounts_ = {c.water};
    for (const Input& in : c.inputs) {
      names_.push_back(in.name);
      amounts_.push_back(r.log_uniform(in.lo, in.hi));
    }
    const double tc = r.uniform(10.0, 200.0);
    std::map<std::string, double> given;
    total_ = 0.0;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      ASSERT_GT(m.input(names_[i]), 0) << names_[i];
      given[names_[i]] = amounts_[i];
      total_ += amounts_[i];
    }
    const auto fin = m.feed(given);
    fin_ = fin;
    scratch::Solved last, hi_solved;
    auto solve = [&](scratch::Call call) {
      call.solids = call.solids == kSolidsOut ? 1 : c.solids;
      last = scratch::eqcalc(fin, call);
      const State s = state_of(last);
      if (s.ierr != 0) {
        ++failures;
        std::printf("failed clearly %s: function %d, IERR %d, T %.6g C, P %.8g atm, SPEC1 %.8g\n", c.label, call.func,
                    s.ierr, call.tc, call.p, call.spec1);
      }
      return s;
    };
    // A pressure for a model without vapour species, drawn for every point (the draws do not
    // depend on the answers).
    const double p_liquid = r.log_uniform(1.0, 5.0);
    State bubble, lo, hi;
    std::vector<double> lo_y;
    double below = p_liquid, above = p_liquid;
    if (vapour_model) {
      // Bubble pressure, and function 1 on both sides of it.
      bubble = solve({.func = 2, .tc = tc, .p = 1.0});
      if (bubble.ierr != 0 || !(bubble.P > 0.0)) continue;
      const double pb = bubble.P;
      below = kBelow * pb;
      above = kAbove * pb;
      lo = solve({.func = 1, .tc = tc, .p = below});
      lo_y = last.y;
      hi = solve({.func = 1, .tc = tc, .p = above});
      hi_solved = last;
      if (lo.ierr == 0 && !present(lo.vap)) disagree("no vapour at 0.98 Pb", 1, tc, below, bubble, lo);
      if (hi.ierr == 0 && present(hi.vap)) disagree("vapour at 1.02 Pb", 1, tc, above, bubble, hi);
    } else {
      hi = lo = solve({.func = 1, .tc = tc, .p = above});
      lo_y = last.y;
      hi_solved = last;
    }
    // Warm equal to cold.
    if (lo.ierr == 0) {
      const State warm = solve({.func = 1, .init = 1, .tc = tc, .p = below, .guess = &lo_y});
      compare("warm start from the cold answer", 1, tc, below, lo, warm, true, true);
    }
    // Temperature from the enthalpy, from above and from below.
    if (hi.ierr == 0) {
      for (const double start : {tc + 15.0, std::max(tc - 15.0, 2.0)}) {
        const State back = solve({.func = 12, .tc = start, .p = above, .spec1 = hi.h});
        if (back.ierr == 0 && !cmp().same(hi, back) && enthalpy_between_plain_points(back, hi.h)) {
          ++other_;
          std::printf("ANOTHER STATE %s: function 12 (enthalpy of function 1, start %.6g C), T %.6g C, P %.8g atm\n"
                      "    %s\n    %s\n",
                      c.label, start, tc, above, text(hi).c_str(), text(back).c_str());
          continue;
        }
        compare("enthalpy of function 1, start " + std::to_string(start) + " C", 12, tc, above, hi, back, true, true);
      }
    }
    // No vapour and no solids: function 1 with every solid flagged out.
    if (hi.ierr == 0) {
      const State plain = c.solids == 1 ? hi : solve({.func = 1, .tc = tc, .p = above, .solids = kSolidsOut});
      const State f20 = solve({.func = 20, .tc = tc, .p = above});
      compare("function 1 with the solids flagged out", 20, tc, above, plain, f20, true, true);
    }
    // The liquid amount of the brine just below its bubble pressure, where the liquid, its salt
    // dissociated, holds more moles than the feed.
    if (c.brine && vapour_model && bubble.ierr == 0) {
      const double near = kNear * bubble.P;
      const State boiling = solve({.func = 1, .tc = tc, .p = near});
      if (boiling.ierr == 0 && present(boiling.vap) && present(boiling.liq)) {
        const State f10 = solve({.func = 10, .tc = tc, .p = below, .spec1 = boiling.liq});
        compare("liquid amount of function 1", 10, tc, near, boiling, f10, true, true);
      }
    }
    if (c.brine && hi.ierr == 0) {
      const double volume = last_volume(hi_solved);
      auto fin18 = fin;
      fin18[static_cast<std::size_t>(m.input("H2OIN") - 1)] = 0.8 * c.water;
      scratch::Call call{.func = 18, .tc = tc, .p = above, .spec1 = volume, .spec2 = double(m.input("H2OIN"))};
      call.solids = c.solids;
      const State f18 = state_of(scratch::eqcalc(fin18, call));
      if (f18.ierr != 0) {
        ++failures;
        std::printf("failed clearly %s: function 18, IERR %d, T %.6g C, P %.8g atm, SPEC1 %.8g\n", c.label, f18.ierr, tc,
                    above, volume);
      }
      compare("volume of function 1", 18, tc, above, hi, f18, true, true);
    }
    // Pressure and temperature from the vapour amount.
    if (vapour_model && lo.ierr == 0 && present(lo.vap) && present(lo.liq + lo.liq2)) {
      const State p6 = solve({.func = 6, .tc = tc, .p = 1.0, .spec1 = lo.vap});
      compare("vapour amount of function 1", 6, tc, below, lo, p6, true, true);
      const State t7 = solve({.func = 7, .tc = 25.0, .p = below, .spec1 = lo.vap});
      compare("vapour amount of function 1", 7, tc, below, lo, t7, true, true);
    }
  }
  std::printf("AGREEMENT %s: %d disagreements over %d points (%d calls failed clearly, %d other states)\n", c.label,
              count_, kPoints, failures, other_);
  EXPECT_EQ(count_, 0) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    ShippedModels, Agreement,
    ::testing::Values(Case{"h2o-nacl", "h2o-nacl", kWater, {{"NACLIN", 0.01, 5.0}}, 1, true},
                      Case{"h2o-nacl-pitzer", "h2o-nacl-pitzer", kWater, {{"NACLIN", 0.01, 5.0}}, 1, true},
                      Case{"h2o-kcl-nacl-pitzer", "h2o-kcl-nacl-pitzer", kWater, {{"NACLIN", 0.01, 3.0}, {"KCLIN", 0.01, 3.0}}},
                      Case{"h2o-nacl-halite", "h2o-nacl-halite", kWater, {{"NACLIN", 0.01, 5.0}}, 1, true},
                      Case{"h2o-nacl-halite-solid", "h2o-nacl-halite", kWater, {{"NACLIN", 0.5, 12.0}}, 0, true},
                      Case{"h2o-nacl-mse", "h2o-nacl-mse", kWater, {{"NACLIN", 0.01, 5.0}}},
                      Case{"h2o-hexane", "h2o-hexane", kWater, {{"C6H14IN", 1e-3, 1.0}}},
                      Case{"n-hexane", "h2o-hexane", 1e-6, {{"C6H14IN", 0.5, 2.0}}},
                      Case{"h2o-hexane-mse", "h2o-hexane-mse", kWater, {{"C6H14IN", 1e-3, 1.0}}},
                      Case{"h2o-butane", "h2o-butane", kWater, {{"C4H10IN", 1e-3, 0.5}}},
                      Case{"h2o-a-b-kinetic", "h2o-a-b-kinetic", kWater, {{"AIN", 1e-3, 1.0}, {"BIN", 1e-3, 1.0}}}),
    [](const ::testing::TestParamInfo<Case>& i) {
      std::string n = i.param.label;
      std::replace(n.begin(), n.end(), '-', '_');
      return n;
    });

}  // namespace tools_agreement_test
