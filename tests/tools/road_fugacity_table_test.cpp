// The fugacity table that "VFUGACITY" asks for ("test.csv") through the engine's entry points:
// the water + n-hexane model gives its vapour's fugacity coefficients by the engine's vapour
// model (the cubic equation), so its vapour check writes the table into the working directory;
// a model whose vapour coefficients are constants (water + sodium chloride) writes none.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "tools/scratch_load.hpp"

namespace tools_road_fugacity_table_test {

std::vector<std::string> table(const scratch::Dir& dir) {
  std::vector<std::string> lines;
  std::ifstream in(dir.path() / "test.csv");
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

struct Setting {
  Setting() { ::setenv("VFUGACITY", "ALL 1 5 1 100 100 1", 1); }
  ~Setting() { ::unsetenv("VFUGACITY"); }
};

// 0.5 mol of water and 1 mol of n-hexane at 100 C and 5 atm, above their three-phase pressure of
// 3.0065 atm: the two liquids, whose vapour the check judges. The table holds the header and, for
// the one temperature, 5 pressures and a blank record.
TEST(RoadFugacityTable, HexaneModelWritesTheTableWhereTheVariableIsSet) {
  const Setting set;
  scratch::Dir dir{"h2o-hexane"};
  const scratch::Model m = scratch::Dir::load("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved r = scratch::eqcalc(m.feed({{"H2OIN", 0.5}, {"C6H14IN", 1.0}}), {.func = 1, .tc = 100.0, .p = 5.0});
  ASSERT_EQ(r.ierr, 0);
  ASSERT_TRUE(dir.has("test.csv"));
  const std::vector<std::string> t = table(dir);
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[0].substr(0, 16), "TEMP,C,PRES,ATM,");
  EXPECT_NE(t[0].find("ZVAL-VAP,"), std::string::npos);
  EXPECT_EQ(t[1].substr(0, 32), "   0.100000E+03,   0.100000E+01,");
}

TEST(RoadFugacityTable, ModelWithConstantVapourCoefficientsWritesNone) {
  const Setting set;
  scratch::Dir dir{"h2o-nacl"};
  const scratch::Model m = scratch::Dir::load("h2o-nacl");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved r = scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"NACLIN", 1.0}}), {.func = 1, .tc = 100.0, .p = 5.0});
  ASSERT_EQ(r.ierr, 0);
  EXPECT_FALSE(dir.has("test.csv"));
}

}  // namespace tools_road_fugacity_table_test
