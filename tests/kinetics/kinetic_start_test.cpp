// The start values of the added kinetic entries in a try: the first kinetic step of a point keeps
// the "KIN" values the case gives; once the previous step has stored its amounts, each entry
// that names a species starts its "KIN" variable from the stored value.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "kinetic_fixture.hpp"

namespace kinetics_kinetic_start_test {

using kintest::fresh;

class KineticStart : public ::testing::Test {
 protected:
  // Three added kinetic entries: AAQ with "KIN1", CPPT with "KIN2", and one that names no
  // species with "KIN3"; the case gives each "KIN" variable its own value.
  void SetUp() override {
    kintest::make_model(3, {{"KIN1", 0.5}, {"KIN2", 0.25}, {"KIN3", 0.125}});
    data::CSOL2A.NKINADD = 3;
    auto& f = data::CSOL5F;
    fresh(f.KINADL, 3);
    f.KINADL(1) = 2;  // AAQ
    f.KINADL(2) = 4;  // CPPT
    f.KINADL(3) = 0;
    fresh(f.NKINPT, 3);
    for (int k = 1; k <= 3; ++k) f.NKINPT(k) = kintest::var("KIN" + std::to_string(k));
    fresh(f.A15, 3);
    f.A15(1) = 0.0375;
    f.A15(2) = 3.5;
    f.A15(3) = 9.0;
  }
  void TearDown() override { data::fresh_state(); }
};

TEST_F(KineticStart, FirstStepKeepsTheCaseValuesAndLaterStepsTakeTheStoredOnes) {
  struct Case {
    const char* what;
    int stored;
    double kin1, kin2, kin3;
  };
  const Case cases[] = {
      // Nothing stored yet (stored values 0 before any step would wipe the case's amounts).
      {"first step of the point", 0, 0.5, 0.25, 0.125},
      // The entry without a species keeps its value in either case.
      {"later step", 1, 0.0375, 3.5, 0.125},
  };
  for (const Case& c : cases) {
    kintest::set("KIN1", 0.5);
    kintest::set("KIN2", 0.25);
    kintest::set("KIN3", 0.125);
    data::CENGIN.KINSTD = c.stored;
    engine::kinetic_start_values();
    EXPECT_EQ(kintest::get("KIN1"), c.kin1) << c.what;
    EXPECT_EQ(kintest::get("KIN2"), c.kin2) << c.what;
    EXPECT_EQ(kintest::get("KIN3"), c.kin3) << c.what;
    // The species' own variables are left alone.
    EXPECT_EQ(kintest::get("AAQ"), 0.01) << c.what;
    EXPECT_EQ(kintest::get("CPPT"), 4.0) << c.what;
  }
}

// A model without the entry's "KIN" variable, a species number outside the model, or fewer
// stored values than entries: nothing is written and nothing fails.
TEST_F(KineticStart, MissingVariablesSpeciesAndStoredValuesArePassedOver) {
  data::CENGIN.KINSTD = 1;
  auto& f = data::CSOL5F;
  f.NKINPT(1) = 0;
  f.KINADL(2) = 5;
  engine::kinetic_start_values();
  EXPECT_EQ(kintest::get("KIN1"), 0.5);
  EXPECT_EQ(kintest::get("KIN2"), 0.25);
  f.NKINPT(1) = kintest::var("KIN1");
  f.KINADL(2) = 4;
  fresh(f.A15, 1);
  f.A15(1) = 0.75;
  engine::kinetic_start_values();
  EXPECT_EQ(kintest::get("KIN1"), 0.75);
  EXPECT_EQ(kintest::get("KIN2"), 0.25);
}

}  // namespace kinetics_kinetic_start_test
