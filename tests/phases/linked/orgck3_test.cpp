// The second-liquid test by minimisation: the cases in which it answers without minimising.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

class Orgck3 : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    CSOL2A.NP = 1;
    var("T", 298.15, 2);
    var("PT", 1.0, 2);
    var("LIQMOL", 55.6);
    toto_ = var("TOTO", 0.0);
    species("H2O", var("H2O", 0.98));
    var("LH2O", std::log(0.98));
    const int b = species("BUOHAQ", var("BUOHAQ", 0.02));
    var("LBUOHAQ", std::log(0.02));
    CSOL2E.IAQ(b) = 1;
    CENGIN.MSEIDX(1) = 1;
    CENGIN.MSEIDX(b) = 2;
    CENGIN.NOOR = 0;
    CENGIN.NSOLUB = 0;
  }
  // Calls the test and checks that no variable changed.
  int found() {
    const std::vector<double> before(CSOL3L.AV.begin(), CSOL3L.AV.end());
    int f = -1;
    elec::ORGCK3(1, f);
    const std::vector<double> after(CSOL3L.AV.begin(), CSOL3L.AV.end());
    EXPECT_TRUE(before == after);
    return f;
  }
  int toto_ = 0;
};

TEST_F(Orgck3, AnswersNoWithoutMinimising) {
  // No solubility-table species in the liquid: no trial split, no second liquid.
  EXPECT_EQ(found(), 0);
  // A table entry whose solute is far below its solubility makes no split either.
  CENGIN.SOLUB(1, 1) = 2;
  CENGIN.SOLUB(2, 1) = 1.0;
  CENGIN.SOLUB(3, 1) = 0.5;
  CENGIN.NSOLUB = 1;
  EXPECT_EQ(found(), 0);
  // A second liquid already in the solve, or the second liquid switched off.
  CENGIN.SOLUB(2, 1) = 0.001;
  CSOL3L.AV(CSOL3L.KV(8, toto_)) = 1.0;
  EXPECT_EQ(found(), 0);
  CSOL3L.AV(CSOL3L.KV(8, toto_)) = 0.0;
  CENGIN.NOOR = 1;
  EXPECT_EQ(found(), 0);
  // No vapour-phase species and not the mixed-solvent model.
  CENGIN.NOOR = 0;
  CSOL2A.NP = 0;
  CSOL127.IACTMOD = 0;
  EXPECT_EQ(found(), 0);
}

}  // namespace
