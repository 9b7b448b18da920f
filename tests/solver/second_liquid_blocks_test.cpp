// The second-liquid blocks of a try on the shipped water + n-hexane model
// (examples/h2o-hexane.dbs): a distribution block leaves the Newton system when one of its
// species has no second-liquid counterpart in the system, and without the aqueous liquid the
// first material balance leaves with the second liquid's water.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "solver/solver.hpp"
#include "setup/setup.hpp"
#include "tools/shipped_model.hpp"

namespace solver_second_liquid_blocks_test {

using namespace data;

class SecondLiquidBlocks : public ::testing::Test {
 protected:
  void SetUp() override { load("h2o-hexane.dbs", 0); }
  void TearDown() override { data::fresh_state(); }
  // The model laid out as a try lays it out: every species in both liquids.
  void load(const std::string& file, int msesw) {
    ASSERT_TRUE(shipped::read(file));
    shipped::lay_out(msesw);
    CSERVS.ICMODE = 8;
    CENGIN.TWOLIQ = 1;
    CENGIN.NQBAL = CSOL2A.NU - CSOL2A.NK - CSOL2A.NKINADD - 1;
    elec::QOSETU();
    for (int i = 1; i <= CSOL2A.NU; ++i) CSOL5H.IELIM(i) = CSOL5N.IELIM2(i) = 1;
    CSPEV.A1.fill(0);
    ASSERT_GT(CSETUP.NTWOL, 0);
  }
  static int block_position(int m) { return CSOL2A.NK + CENGIN.NQBAL + CENGIN.NRGDEP + 8 + m; }
  static int alg(int p) { return CSOL5C.NALG(p); }
  static bool out(int p) { return alg(p) > 0 && CSPEV.A1(alg(p)) == 1; }
  // Species of distribution block m (its row of the equation-species table).
  static std::vector<int> species_of(int m) {
    std::vector<int> s;
    for (int k = 1; k <= 10 && CSOL5H.NEQSPE(CSOL2A.NK + 1 + m, k) != 0; ++k) s.push_back(CSOL5H.NEQSPE(CSOL2A.NK + 1 + m, k));
    return s;
  }
  // Positions whose block the step left out.
  static std::set<int> eliminated() {
    std::set<int> p;
    const int ntot = CSOL2A.NK + CENGIN.NQBAL + CENGIN.NRGDEP + CSETUP.NTWOL + CSOL2A.NKINADD + 9;
    for (int q = 1; q <= ntot; ++q)
      if (out(q)) p.insert(q);
    return p;
  }
};

TEST_F(SecondLiquidBlocks, BlockLeavesWithASpeciesOutOfTheSecondLiquid) {
  const int nt = CSETUP.NTWOL;
  // Every species in the second liquid: nothing leaves.
  engine::second_liquid_blocks();
  EXPECT_TRUE(eliminated().empty());
  for (int m = 1; m <= nt; ++m) {
    const std::vector<int> sp = species_of(m);
    ASSERT_FALSE(sp.empty()) << "block " << m << " names no species";
    for (const int s : sp) {
      for (int i = 1; i <= CSOL2A.NU; ++i) CSOL5N.IELIM2(i) = 1;
      CSPEV.A1.fill(0);
      CSOL5N.IELIM2(s) = 0;
      engine::second_liquid_blocks();
      // Exactly the blocks that name species s leave; the aqueous liquid keeps its balances.
      std::set<int> want;
      for (int k = 1; k <= nt; ++k) {
        const std::vector<int> other = species_of(k);
        if (std::find(other.begin(), other.end(), s) != other.end()) want.insert(block_position(k));
      }
      EXPECT_EQ(eliminated(), want) << "species " << CSOL2J.VNAME(s).trimmed();
      // The reduced system has no row for those blocks.
      elec::ALGLIS(0);
      for (const int p : want) EXPECT_EQ(CSOL64.NALREV(alg(p)), 0) << "position " << p;
      EXPECT_GE(CENGIN.NAREMV, static_cast<int>(want.size()));
    }
  }
  // Any mark other than 1 counts as out.
  for (int i = 1; i <= CSOL2A.NU; ++i) CSOL5N.IELIM2(i) = 1;
  CSPEV.A1.fill(0);
  CSOL5N.IELIM2(species_of(1).front()) = 2;
  engine::second_liquid_blocks();
  EXPECT_TRUE(out(block_position(1)));
}

TEST_F(SecondLiquidBlocks, FirstBalanceLeavesOnlyWithoutAqueousLiquidAndSecondLiquidWater) {
  struct Case {
    int noaq, water_in_second;
    bool balance_out;
  };
  const Case cases[] = {{0, 1, false}, {0, 0, false}, {1, 1, false}, {1, 0, true}};
  for (const auto& c : cases) {
    for (int i = 1; i <= CSOL2A.NU; ++i) CSOL5N.IELIM2(i) = 1;
    CSPEV.A1.fill(0);
    CENGIN.NOAQ = c.noaq;
    CSOL5N.IELIM2(1) = c.water_in_second;
    engine::second_liquid_blocks();
    EXPECT_EQ(out(CSOL2A.NK + 2), c.balance_out) << "NOAQ " << c.noaq << ", water " << c.water_in_second;
    for (int k = 2; k <= CENGIN.NQBAL; ++k) EXPECT_FALSE(out(CSOL2A.NK + 1 + k)) << "balance " << k;
  }
  CENGIN.NOAQ = 0;
}

// The mixed-solvent model whose second liquid holds ions keeps that liquid's electroneutrality
// in its last distribution block: with the model's second switch (item 123) at 0 the step never
// takes it out, even when its row of the equation-species table names a species that is out; the
// other model takes it out. A second liquid without ions has no electroneutrality block: its
// last block is a distribution equilibrium and leaves with its species in either model.
TEST_F(SecondLiquidBlocks, MixedSolventElectroneutralityBlockStaysThroughAWrittenSpeciesRow) {
  const int nt = CSETUP.NTWOL;
  const int last_row = CSOL2A.NK + 1 + nt;
  const int s = species_of(1).front();
  int ion = 0;
  for (int i = 1; i <= CSOL2A.NU && ion == 0; ++i)
    if (CSOL2E.IION(i) > 0) ion = i;
  ASSERT_GT(ion, 0);
  for (int k = 1; k <= 10; ++k) CSOL5H.NEQSPE(last_row, k) = 0;
  CSOL5H.NEQSPE(last_row, 1) = s;
  for (const bool ions : {true, false}) {
    // The ion's second-liquid fraction: any variable of the model stands for it here.
    CSOL5D.NV2LOC(ion) = ions ? CSOL5D.NV2LOC(1) : 0;
    for (const int msesw : {0, 1}) {
      CSOL127.MSESW = msesw;
      for (int i = 1; i <= CSOL2A.NU; ++i) CSOL5N.IELIM2(i) = 1;
      CSPEV.A1.fill(0);
      CSOL5N.IELIM2(s) = 0;
      engine::second_liquid_blocks();
      EXPECT_EQ(out(block_position(nt)), msesw == 0 || !ions) << "MSESW " << msesw << ", ions " << ions;
      EXPECT_TRUE(out(block_position(1))) << "MSESW " << msesw << ", ions " << ions;
    }
  }
}

}  // namespace solver_second_liquid_blocks_test
