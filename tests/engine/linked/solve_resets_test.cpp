// What one solve leaves to the next: nothing of its step control. Points of the shipped halite
// model solved by EQCALC after EQINIT, nothing set by hand:
//   - The same point gives the same answer whether it follows a quiet point or one whose
//     Newton iterations took a step above 1e8 on a species amount (7 mol of NaCl in 1 kg of
//     water at 110 C and 1 atm, where the saturated brine boils off and leaves steam over
//     halite); the large-step marker of that point must not cap the steps of the next one or
//     add its solid regularisation entries.
//   - The repeat limits of the bounding start from their defaults in every solve: after a
//     solve in which an unknown fell below -140 (the same-unknown limit rises to 50), a solve
//     without such an unknown ends with the default limits 30, 15 and 20.
//   - A warm start from a point holding 1e9 mol of halite to a point that dissolves all of it:
//     the halite's steps exceed 1e8, the large-step marker caps them, and the halite, shrunk
//     below 1e-8 mol, is removed during the Newton iterations. The point converges without
//     halite to the answer of a fresh load (without the removal the 3 mol point hands back
//     1 mol in the vapour's entry of the species vector, with all the water in the liquid),
//     and the removal does not outlive its point: a saturated brine solved next holds the
//     halite a fresh load gives it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace engine_solve_resets_test {

using namespace data;

constexpr double kWater = 55.508;  // mol of water in the feed (1 kg)

class SolveResets : public scratch::ShippedTest<"h2o-nacl-halite"> {
 protected:
  // Function FUNC at TC (C) and 1 atm with 1 kg of water and SALT mol NaCl, solids allowed;
  // a warm start from the species vector GUESS when one is given.
  scratch::Solved solve(int func, double tc, double salt, const std::vector<double>* guess = nullptr) const {
    return calc({{"H2OIN", kWater}, {"NACLIN", salt}},
                {.func = func, .init = guess != nullptr ? 1 : 0, .tc = tc, .p = 1.0, .solids = 0, .guess = guess});
  }
};

// The points solved after each predecessor: with halite (8 mol at 25 C), without (1 mol), and
// the bubble point of the brine.
struct Later {
  int func;
  double tc, salt;
};
const Later kLater[] = {{1, 25.0, 8.0}, {1, 60.0, 1.0}, {2, 80.0, 3.0}};

TEST_F(SolveResets, APointAfterAnExtremeStepGivesTheAnswerItGivesAfterAQuietPoint) {
  for (const Later& p : kLater) {
    SCOPED_TRACE("function " + std::to_string(p.func) + " at " + std::to_string(p.tc) + " C, " +
                 std::to_string(p.salt) + " mol NaCl");
    ASSERT_EQ(solve(1, 25.0, 0.5).ierr, 0);  // a quiet predecessor
    const scratch::Solved quiet = solve(p.func, p.tc, p.salt);
    ASSERT_EQ(quiet.ierr, 0);
    // 7 mol NaCl at 110 C and 1 atm: the water boils off. (The large-step marker after the call
    // is that of the try that gave the answer, which need not take steps above 1e8.)
    EXPECT_EQ(solve(1, 110.0, 7.0).ierr, 0);
    scratch::expect_same(quiet, solve(p.func, p.tc, p.salt), 1e-12, "after the extreme step");
  }
}

TEST_F(SolveResets, TheRepeatLimitsStartFromTheirDefaultsInEverySolve) {
  // Pure water at 25 C: an unknown of the absent salt falls below -140.
  ASSERT_EQ(solve(1, 25.0, 0.0).ierr, 0);
  ASSERT_EQ(CENGIN.NBNDLM, 50);
  // 1 mol NaCl, bubble point at 25 C: no unknown falls that low.
  ASSERT_EQ(solve(2, 25.0, 1.0).ierr, 0);
  EXPECT_EQ(CENGIN.NBNDLM, 30);
  EXPECT_EQ(CENGIN.NVBDLM, 15);
  EXPECT_EQ(CENGIN.NHBDLM, 20);
}

TEST_F(SolveResets, AWarmStartFromAHugeSolidRemovesTheVanishedSolidInTheIterations) {
  const int halite = model_.species("NACLPPT");
  ASSERT_GT(halite, 0);
  const auto halite_of = [&](const scratch::Solved& r) { return r.y[static_cast<std::size_t>(halite - 1)]; };
  // Undersaturated points the halite dissolves into. Each, and the saturated brine of 8 mol at
  // 25 C, is first solved as the first call after a load.
  const Later kDissolved[] = {{1, 25.0, 3.0}, {1, 25.0, 1.0}, {1, 100.0, 0.1}};
  for (const Later& p : kDissolved) {
    SCOPED_TRACE(std::to_string(p.salt) + " mol NaCl at " + std::to_string(p.tc) + " C");
    model_ = scratch::Dir::load("h2o-nacl-halite");
    const scratch::Solved fresh = solve(p.func, p.tc, p.salt);
    ASSERT_EQ(fresh.ierr, 0);
    ASSERT_EQ(halite_of(fresh), 0.0);
    model_ = scratch::Dir::load("h2o-nacl-halite");
    const scratch::Solved saturated = solve(1, 25.0, 8.0);
    ASSERT_EQ(saturated.ierr, 0);
    ASSERT_GT(halite_of(saturated), 1.0);

    const scratch::Solved huge = solve(1, 25.0, 1e9);
    ASSERT_EQ(huge.ierr, 0);
    ASSERT_GT(halite_of(huge), 0.99e9);
    const scratch::Solved warm = solve(p.func, p.tc, p.salt, &huge.y);
    ASSERT_EQ(warm.ierr, 0);
    EXPECT_EQ(halite_of(warm), 0.0) << "the vanished halite is removed";
    EXPECT_EQ(scratch::korval("NACLPPT"), 0.0);
    scratch::expect_same(fresh, warm, 1e-8, "warm start from 1e9 mol of halite");
    scratch::expect_same(saturated, solve(1, 25.0, 8.0), 1e-8, "saturated brine after the removal");
  }
}

}  // namespace engine_solve_resets_test
