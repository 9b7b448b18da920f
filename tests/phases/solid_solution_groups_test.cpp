// The solid-solution switch as a model file sets it: the reader raises it when a species is a
// member of a solid-solution group (row 1 of the lattice species codes), and a model read
// after it without such a member has it down again.
#include <gtest/gtest.h>

#include <string>

#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "tools/dbs_writer.hpp"

namespace phases_solid_solution_groups_test {

using namespace data;

class SolidSolutionGroups : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_model_storage(); }
  void TearDown() override { data::fresh_state(); }
  // Reads the water + NaCl model with one lattice entry on NAION; `row` gives NAION's three
  // lattice species codes.
  void read(int row1, int row2) {
    tools::ModelSpec m = tools::water_nacl();
    m.lattice = {tools::LatticeEntry{{"A", "NAION", "C"}, {}}};
    int na = 0;
    for (std::size_t i = 0; i < m.species.size(); ++i)
      if (m.species[i].name == "NAION") na = static_cast<int>(i) + 1;
    ASSERT_GT(na, 0);
    m.ilatsp.assign(3 * m.species.size(), 0);
    m.ilatsp[3 * static_cast<std::size_t>(na - 1)] = row1;
    m.ilatsp[3 * static_cast<std::size_t>(na - 1) + 1] = row2;
    ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
    ASSERT_EQ(CSOL78.ILATSP(1, na), row1);
  }
  fixture::TempDir dir;
};

TEST_F(SolidSolutionGroups, GroupMemberRaisesTheSwitchUntilTheNextModel) {
  read(2, 0);
  EXPECT_NE(CENGIN.ISSGON, 0);
  // A lattice entry whose species is in no group (a code in another row only) leaves it down.
  read(0, 3);
  EXPECT_EQ(CENGIN.ISSGON, 0);
  read(1, 0);
  EXPECT_NE(CENGIN.ISSGON, 0);
  // A model without lattice entries.
  ASSERT_EQ(fixture::read_spec(dir, tools::water_nacl()), 0) << modelfile::read_failure();
  EXPECT_EQ(CENGIN.ISSGON, 0);
}

}  // namespace phases_solid_solution_groups_test
