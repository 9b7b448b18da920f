// The bounded-variable mark of the Newton step (CENGIN.IBNDMK, also named NVBLIM) through the
// engine's entry points: a try that bounds one variable at the limit of boundings records that
// variable and fails; a retry's estimate (LAP3) turns the mark into a material code of that
// variable's species; the next point starts without a mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_bounding_mark_test {

using namespace data;

std::string marked_name() {
  const int v = CENGIN.IBNDMK;
  if (v < 1 || v > CSOL3B.NAMEV.size()) return "";
  return std::string(CSOL3B.NAMEV(v).trimmed());
}

TEST(RoadBoundingMark, TheLastTrysBoundedVariableStaysMarkedUntilTheNextPoint) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl");
  ASSERT_GT(m.nu, 0);
  // Water with a trace of salt at 234.8 C and 3.3 atm: the last try bounds the sodium ion's
  // logarithm at the limit of boundings; no try is left after it. (At 3.1095 atm it did so
  // before the brine's density took the ions' volumetric terms.)
  const scratch::Solved bounded =
      scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"NACLIN", 7.6514118728416323e-06}}),
                      {.func = 1, .tc = 234.84167929966924, .p = 3.3, .solids = 0});
  EXPECT_EQ(bounded.ierr, 3);
  EXPECT_EQ(marked_name(), "LNAION");
  // A liquid at 25 C: its pass starts without the mark, and nothing bounds.
  const scratch::Solved liquid =
      scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"NACLIN", 1.0}}), {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(liquid.ierr, 0);
  EXPECT_EQ(CENGIN.IBNDMK, 0);
}

}  // namespace tools_road_bounding_mark_test
