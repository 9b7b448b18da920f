// The kinetic blocks of a try: an added kinetic entry whose species is aqueous or an ion, with no
// "KIN" amount and no time step, takes its species out of the system (log amount -300) and its
// block with it; a solid's entry, an entry with an amount or a time step keeps both.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.hpp"
#include "kinetic_fixture.hpp"

namespace kinetics_kinetic_blocks_test {

using kintest::fresh;

class KineticBlocks : public ::testing::Test {
 protected:
  // Two added kinetic entries, for AAQ and for the solid CPPT; their blocks at the positions
  // after the material balances, ALG numbers 7 and 8.
  void SetUp() override {
    kintest::make_model(2, {{"KIN1", 0.0}, {"KIN2", 0.0}});
    auto& a = data::CSOL2A;
    a.NK = 2;
    a.NKINADD = 2;
    data::CENGIN.NQBAL = 3;
    data::CENGIN.NRGDEP = 0;
    data::CSETUP.NTWOL = 0;
    data::CENGIN.DT = 0.0;
    auto& f = data::CSOL5F;
    fresh(f.KINADL, 2);
    f.KINADL(1) = 2;  // AAQ
    f.KINADL(2) = 4;  // CPPT
    fresh(f.NKINPT, 2);
    f.NKINPT(1) = kintest::var("KIN1");
    f.NKINPT(2) = kintest::var("KIN2");
    fresh(data::CSOL5C.NALG, 30);
    first_ = a.NK + data::CENGIN.NQBAL + 8;
    data::CSOL5C.NALG(first_ + 1) = 7;
    data::CSOL5C.NALG(first_ + 2) = 8;
    fresh(data::CSPEV.A1, 30);
    fresh(data::CSOL5H.IELIM, 4);
    data::CSOL5H.IELIM.fill(1);
  }
  void TearDown() override { data::fresh_state(); }
  int first_ = 0;
};

TEST_F(KineticBlocks, EntryWithoutAmountOrTimeStepTakesItsAqueousSpeciesOut) {
  struct Case {
    const char* what;
    double kin, dt;
    bool aqueous_out;
  };
  const Case cases[] = {
      {"no amount, no time step", 0.0, 0.0, true},
      {"a negative amount counts as none", -1.0, 0.0, true},
      {"an amount", 0.5, 0.0, false},
      {"a time step", 0.0, 2.0, false},
  };
  for (const auto& c : cases) {
    data::CSOL5H.IELIM.fill(1);
    data::CSPEV.A1.fill(0);
    kintest::set("KIN1", c.kin);
    kintest::set("LAAQ", -2.0);
    data::CENGIN.DT = c.dt;
    engine::kinetic_blocks();
    EXPECT_EQ(data::CSOL5H.IELIM(2), c.aqueous_out ? 0 : 1) << c.what;
    EXPECT_EQ(kintest::get("LAAQ"), c.aqueous_out ? -300.0 : -2.0) << c.what;
    EXPECT_EQ(data::CSPEV.A1(7), c.aqueous_out ? 1 : 0) << c.what;
    // The solid's entry is never one of these, and its species takes part: its block stays.
    EXPECT_EQ(data::CSOL5H.IELIM(4), 1) << c.what;
    EXPECT_EQ(data::CSPEV.A1(8), 0) << c.what;
  }
}

// The block follows its species: one already out of the system takes its block along even with
// an amount, and an entry with no block number or no species is passed over.
TEST_F(KineticBlocks, BlockFollowsTheSpeciesAndMissingLinksArePassedOver) {
  kintest::set("KIN1", 1.0);
  data::CSOL5H.IELIM(2) = 0;
  engine::kinetic_blocks();
  EXPECT_EQ(data::CSPEV.A1(7), 1);
  EXPECT_EQ(kintest::get("LAAQ"), std::log(0.1)) << "an amount leaves the log value alone";
  // A block already left out is not "kept": its species stays in even without an amount.
  data::CSOL5H.IELIM(2) = 1;
  data::CSPEV.A1(7) = 1;
  kintest::set("KIN1", 0.0);
  engine::kinetic_blocks();
  EXPECT_EQ(data::CSOL5H.IELIM(2), 1);
  EXPECT_EQ(data::CSPEV.A1(7), 0);
  // No species, a species number outside the model, no block: nothing changes.
  data::CSOL5F.KINADL(1) = 0;
  data::CSOL5F.KINADL(2) = 9;
  data::CSOL5C.NALG(first_ + 1) = 0;
  data::CSPEV.A1.fill(0);
  engine::kinetic_blocks();
  EXPECT_EQ(data::CSPEV.A1(7), 0);
  EXPECT_EQ(data::CSPEV.A1(8), 0);
  EXPECT_EQ(data::CSOL5H.IELIM(2), 1);
}

}  // namespace kinetics_kinetic_blocks_test
