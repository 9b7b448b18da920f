// The layout lists of the molecular flows for members of a solid phase (SOL-class species): on
// the shipped ideal sodium chloride model, two of its species are given the SOL class of one
// solid group by hand, since no shipped model has such species. They are entered as solids of
// that phase with the phase's solid-mass variable as its total, not as first-liquid species,
// and the flow map puts the member's inflow in the solid-phase column.
#include <gtest/gtest.h>

#include <string>

#include "data/records.hpp"
#include "functions/shipped.hpp"
#include "modelfile/fixture.hpp"
#include "reports/reports.hpp"
#include "services/names.hpp"

namespace reports_flows_solid_phase_test {

using namespace data;

class SolidPhase : public ::testing::Test {
 protected:
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
};

// The SOL class for species NAME in solid group GROUP: its log variable links to solid entry
// ENTRY, which names the group.
void member_of(const std::string& name, int entry, int group) {
  const int s = elec::LOOKUPVNAME(name);
  ASSERT_GT(s, 0) << name;
  CSOL2E.ISOL(s) = static_cast<int>(name.size()) - 1;
  const int v = CSOL5D.NALOC(s);
  ASSERT_GT(v, 0) << name;
  CSOL5C.NIRUP(v) = entry;
  CSOL5E.NSOLTY(entry) = group;
}

TEST_F(SolidPhase, TwoMembersOfOnePhaseAreSolidsOfThatPhaseWithItsTotal) {
  ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl"));
  const int total = elec::IVQT("V");  // a variable to stand for the phase's solid mass
  ASSERT_GT(total, 0);
  CSOL21.MSOLGV(2) = total;
  member_of("NACLAQ", 1, 2);
  member_of("NAION", 2, 2);
  ++CENGIN.LAYSTP;
  elec::FLOLST();
  const auto& c = CENGIN;
  int members = 0;
  for (int j = 1; j <= c.NSLDL; ++j) {
    const int s = c.ISLDSP(j);
    const std::string name(base::trim_right(CSOL2J.VNAME(s).view()));
    if (name == "NACLAQ" || name == "NAION") {
      ++members;
      EXPECT_EQ(c.ISLDKD(j), 2) << name;
      EXPECT_EQ(c.ISLDVR(j), CSOL5D.LOCSP(s)) << name;
      EXPECT_EQ(c.IPHCOD(s), 5) << name << ": not counted in the first liquid";
    } else {
      EXPECT_EQ(c.ISLDKD(j), 0) << name << ": an ordinary solid";
    }
  }
  EXPECT_EQ(members, 2);
  EXPECT_EQ(c.ISLDTV(2), total);

  // The inflow of the member whose stem names one goes to the solid-phase column, with the
  // phase total beside it, and not to the ordinary solid column.
  elec::FLOMAP();
  const int in = elec::LOOKUPSPNAME("NACLIN");
  ASSERT_GT(in, 0);
  EXPECT_EQ(CTRA2A.MAPFLO(in, 5), elec::IVQT("NACLAQ"));
  EXPECT_EQ(CTRA2A.MAPSOL(in), total);
  EXPECT_EQ(CTRA2A.MAPFLO(in, 4), 0);
}

}  // namespace reports_flows_solid_phase_test
