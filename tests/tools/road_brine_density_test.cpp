// The brine densities of the shipped electrolyte models against published densities at 20 C and
// 1 atm: sodium chloride from 0.5 to 26 mass percent (data/published/nacl-density-20C.csv) on
// every model that holds it, potassium chloride from 1 to 24 mass percent
// (data/published/kcl-density-20C.csv) on the potassium model. Each point is solved as a caller
// solves it (function 1, every solid flagged out, the table's molality per 55.508 mol of water)
// and its mass density read from the property calculator (EQPROP 6) at the species vector handed
// back; it lies within 0.1 % of the table. Without the volumetric pair terms of the ions the
// densities rose above the table with the salt (+1.5 % at 26 % NaCl on the Pitzer models, +0.5 %
// on the ideal one with its ion pair).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_brine_density_test {

constexpr double kWater = 55.508;
constexpr double kWaterPerKg = 55.508250191225926;

struct Point {
  int line;
  double percent, molality, density;
};

// The rows of a density table of data/published (mass percent, molality, g/cm3).
std::vector<Point> table(const std::string& file) {
  const std::string path = std::string(ELEC_SOURCE_DIR) + "/data/published/" + file;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::vector<Point> rows;
  std::string line;
  bool heading = true;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    if (heading) {
      heading = false;
      continue;
    }
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream f(line);
    Point p{n, 0.0, 0.0, 0.0};
    f >> p.percent >> p.molality >> p.density;
    EXPECT_FALSE(f.fail()) << path << ", line " << n;
    rows.push_back(p);
  }
  return rows;
}

struct Case {
  const char* model;
  const char* input;
  const char* file;
  std::size_t rows;  // the table's rows, so that a table that lost some is seen
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.model << " " << c.input; }

class RoadBrineDensity : public ::testing::TestWithParam<Case> {};

TEST_P(RoadBrineDensity, DensityAt20CWithinATenthOfAPercentOfTheTable) {
  const Case& c = GetParam();
  const std::vector<Point> rows = table(c.file);
  ASSERT_EQ(rows.size(), c.rows);
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped(c.model);
  ASSERT_GT(m.nu, 0);
  for (const Point& p : rows) {
    const double salt = p.molality * kWater / kWaterPerKg;
    const scratch::Solved s =
        scratch::eqcalc(m.feed({{"H2OIN", kWater}, {c.input, salt}}), {.func = 1, .tc = 20.0, .p = 1.0, .solids = 2});
    ASSERT_EQ(s.ierr, 0) << c.file << ", line " << p.line;
    std::vector<double> prop(elec::kSpecVecLen, 0.0);
    std::vector<double> y = s.y;
    int n = 2, ierr = -1;
    elec::EQPROP(6, 20.0, 1.0, y.data(), n, prop.data(), ierr);
    ASSERT_EQ(ierr, 0);
    const double density = prop[1] / 1000.0;  // g/L to g/cm3
    EXPECT_NEAR(density / p.density, 1.0, 1e-3)
        << c.model << ", " << p.percent << " mass percent: " << density << " g/cm3 against " << p.density;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, RoadBrineDensity,
                         ::testing::Values(Case{"h2o-nacl", "NACLIN", "nacl-density-20C.csv", 19},
                                           Case{"h2o-nacl-pitzer", "NACLIN", "nacl-density-20C.csv", 19},
                                           Case{"h2o-nacl-halite", "NACLIN", "nacl-density-20C.csv", 19},
                                           Case{"h2o-kcl-nacl-pitzer", "NACLIN", "nacl-density-20C.csv", 19},
                                           Case{"h2o-kcl-nacl-pitzer", "KCLIN", "kcl-density-20C.csv", 17}));

}  // namespace tools_road_brine_density_test
