// Bubble points (function 2) of the Pitzer model in one run, as a regression program asks for
// them: the second point at a temperature reuses what the first left (the parameters at that
// temperature, the property function's refresh), the temperature derivative moves the
// temperature and back within every solve, and a point at another temperature lies between.
// Every point gives the values recorded from a run of its own (to 13 digits), and the
// point repeated after the other temperature gives the first one's values to the last bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "modelfile/fixture.hpp"
#include "services/files.hpp"
#include "setup/setup.hpp"
#include "tools/scratch_load.hpp"

namespace tools_point_reuse_test {

using namespace data;

constexpr double kWaterPerKg = 55.508250191225926;

// What one point hands back: the pressure, the activities and the stream vector.
using Result = scratch::Solved;

class PointReuse : public scratch::ShippedTest<"h2o-nacl-pitzer"> {
 protected:
  // Function 2 at TC (C), start pressure 1 atm, 1 kg of water with SALT mol of NaCl.
  Result bubble(double tc, double salt) {
    return calc({{"H2OIN", kWaterPerKg}, {"NACLIN", salt}}, {.func = 2, .tc = tc});
  }
};

// Relative closeness to 1e-12 (absolute below 1e-300).
void expect_close(double got, double want, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), 1e-12 * std::max(std::fabs(want), 1e-300)) << what << ": " << got << " vs "
                                                                               << want;
}

TEST_F(PointReuse, PointsInOneRunGiveTheValuesOfARunWithoutReuse) {
  struct Point {
    double tc, salt;
    double pt;                // bubble pressure, atm
    double a1, a3, a5;       // entries 1, 3 and 5 of the activities handed back
    double stream_sum;        // sum over the stream vector
  };
  const Point first{25.0, 1.0, 0.030240265016424434, 1.0016621140709039, 0.90170218602166552, 0.68087080356225349,
                    -7776458.9629300581};
  const Point at25 = first;
  const Point at60{60.0, 2.0, 0.1832330444383139, 0.99781766518168724, 1.1029152235585533, 0.72096579404573968,
                   -7901903.7348006051};
  const Point points[] = {first, at25, at60, at25};
  std::vector<Result> got;
  for (const auto& p : points) {
    got.push_back(bubble(p.tc, p.salt));
    const Result& r = got.back();
    const std::string at = std::to_string(got.size()) + " (" + std::to_string(p.tc) + " C)";
    ASSERT_EQ(r.ierr, 0) << at;
    expect_close(r.y[301], p.pt, "PT of point " + at);
    expect_close(r.act[0], p.a1, "activity 1 of point " + at);
    expect_close(r.act[2], p.a3, "activity 3 of point " + at);
    expect_close(r.act[4], p.a5, "activity 5 of point " + at);
    double sum = 0.0;
    for (double v : r.stream) sum += v;
    expect_close(sum, p.stream_sum, "stream sum of point " + at);
  }
  // The point repeated after the other temperature gives its first repetition's values exactly.
  EXPECT_EQ(got[3].stream, got[1].stream);
  EXPECT_EQ(got[3].y, got[1].y);
  EXPECT_EQ(got[3].act, got[1].act);
}


// A solve writes the value vector and its bounds only within the layout's positions: beyond
// the furthest end a layout reached, every entry keeps the cleared value through points at
// two temperatures. A value vector grown anew between points is cleared in full again.
TEST_F(PointReuse, ValueVectorBeyondTheLayoutsStaysClearedAndGrownVectorsAreClearedInFull) {
  const auto check_beyond = [](int end, const std::string& at) {
    const auto& av = CSOL3L.AV;
    const auto& low = CSOL3J.AVLOW;
    const auto& upp = CSOL3J.AVUPP;
    int dirty = 0;
    for (int i = end; i <= PROBQO.MAXAV; ++i)
      if (av(i) != 0.0 || low(i) != -1e35 || upp(i) != 1e35) ++dirty;
    EXPECT_EQ(dirty, 0) << "entries past position " << end << " after " << at;
  };
  int end = 0;
  const double temperatures[] = {25.0, 60.0, 25.0};
  for (double tc : temperatures) {
    ASSERT_EQ(bubble(tc, 1.0).ierr, 0) << tc;
    const auto& m = CSOL3M.NADIR;
    end = std::max(end, m(46, 1) + std::max(m(46, 2), m(11, 2)));
    ASSERT_LT(end, PROBQO.MAXAV);
    check_beyond(end, "the point at " + std::to_string(tc) + " C");
  }
  const Result before = bubble(25.0, 1.0);
  const int old = PROBQO.MAXAV;
  elec::ALLAVEC(0);
  ASSERT_GT(PROBQO.MAXAV, old);
  EXPECT_EQ(CSOL3J.AVLOW(old + 1), 0.0);  // the grown part as created
  const Result grown = bubble(25.0, 1.0);
  ASSERT_EQ(grown.ierr, 0);
  check_beyond(end, "the point after the growth");
  EXPECT_EQ(grown.stream, before.stream);
  EXPECT_EQ(grown.y, before.y);
  EXPECT_EQ(grown.act, before.act);
}

}  // namespace tools_point_reuse_test
