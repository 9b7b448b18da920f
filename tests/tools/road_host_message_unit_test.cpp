// A host that gives the engine the unit of its message file after loading a model receives the
// block message of every failed point there; the program itself leaves that unit at 0 and no
// block message is made. The model is the shipped h2o-nacl-pitzer; the failed point is a
// bubble point at a temperature that is not a number, which fails before any solve.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "data/records.hpp"
#include "services/messages.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_host_message_unit_test {

constexpr int kHostUnit = 9;
constexpr double kWaterPerKg = 55.508250191225926;

// The records written to the host's unit, one per line.
std::vector<std::string> lines_of(const std::stringstream& s) {
  std::vector<std::string> out;
  std::istringstream in(s.str());
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool holds(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// A failed bubble point of 1 mol/kg NaCl on the loaded model, with the host unit UNIT set
// after the load (0: no host unit); the records that reached the unit.
std::vector<std::string> failed_point(int unit) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  EXPECT_GT(m.nu, 0);
  EXPECT_EQ(data::CSERVS.IMRKUN, 0);  // the load leaves no host unit
  std::stringstream host;
  base::units().attach(kHostUnit, &host);
  data::CSERVS.IMRKUN = unit;
  const scratch::Solved r = scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}),
                                            {.func = 2, .tc = std::nan(""), .p = 1.0});
  EXPECT_EQ(r.ierr, 3);
  EXPECT_EQ(data::CSERVS.NBLERR, unit > 0 ? 1 : 0);
  base::units().close(kHostUnit);
  return lines_of(host);
}

TEST(RoadHostMessageUnit, AFailedPointSendsItsBlockMessageToTheHostsUnit) {
  const std::vector<std::string> lines = failed_point(kHostUnit);
  EXPECT_TRUE(holds(lines, "$ERROR"));
  EXPECT_TRUE(holds(lines, " *** ERROR: The equilibrium computation did not converge."));
  EXPECT_TRUE(holds(lines, "Equilibrium Function  2:"));
}

TEST(RoadHostMessageUnit, WithoutAHostUnitNoBlockMessageIsMade) {
  EXPECT_TRUE(failed_point(0).empty());
}

}  // namespace tools_road_host_message_unit_test
