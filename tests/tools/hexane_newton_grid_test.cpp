// A measuring run, not a check: the Newton iterations and the answers of a grid of bubble
// temperatures (function 3, from 25 C) and temperatures of a vapour amount given (function 7, from
// 25 C and from 150 C) on the shipped water and n-hexane model, 0.2 to 40 atm, over five feeds.
// It prints one line per call (the call, IERR, the engine's iteration count, T, P, the vapour and
// the second liquid) and the totals, for comparing two builds line by line. Run it by name:
//   test_tools --gtest_also_run_disabled_tests --gtest_filter='*HexaneNewtonGrid*'
// GRID_ONE="water hexane pressure" in the environment runs the seven calls of one feed and
// pressure only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/records.hpp"
#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_hexane_newton_grid_test {

class HexaneNewtonGrid : public scratch::ShippedTest<"h2o-hexane"> {};

TEST_F(HexaneNewtonGrid, DISABLED_PrintsIterationsAndAnswers) {
  struct Feed {
    double water, hexane;
  };
  std::vector<Feed> feeds = {{55.508, 0.5}, {55.508, 5.0}, {2.0, 5.0}, {10.0, 1.0}, {1.0, 10.0}};
  std::vector<double> pressures = {0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 40.0};
  if (const char* one = std::getenv("GRID_ONE")) {  // "water hexane pressure"
    Feed f{};
    double p = 0;
    if (std::sscanf(one, "%lf %lf %lf", &f.water, &f.hexane, &p) == 3) {
      feeds = {f};
      pressures = {p};
    }
  }
  long total = 0;
  int failed = 0, calls = 0;
  for (const Feed& f : feeds)
    for (const double p : pressures) {
      auto run = [&](int func, double tc, double spec1) {
        const scratch::Solved r = calc({{"H2OIN", f.water}, {"C6H14IN", f.hexane}},
                                       {.func = func, .init = 0, .tc = tc, .p = p, .spec1 = spec1, .solids = 0});
        const answer::State s = answer::state_of(r);
        const int it = data::CENGIN.NITCUM;
        total += it;
        ++calls;
        if (s.ierr != 0) ++failed;
        std::printf("f%d w %g hx %g p %g tc %g v %g | ierr %d it %d T %.12g P %.12g vap %.12g liq2 %.12g\n", func,
                    f.water, f.hexane, p, tc, spec1, s.ierr, it, s.T, s.P, s.vap, s.liq2);
        std::fflush(stdout);
      };
      run(3, 25.0, 0.0);
      const double n = f.water + f.hexane;
      for (const double tc : {25.0, 150.0})
        for (const double frac : {0.25, 0.5, 0.75}) run(7, tc, frac * n);
    }
  std::printf("calls %d failed %d iterations %ld\n", calls, failed, total);
}

}  // namespace tools_hexane_newton_grid_test
