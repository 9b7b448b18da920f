// Difference Jacobian PERTSLV over the INITRES double of this folder (residuals that are plain
// functions of the unknowns, so every column's quotient is known in closed form).
#include <gtest/gtest.h>

#include "doubles.hpp"
#include "initial/initial.hpp"
#include "mini_model.hpp"

namespace {

using data::CENGIN;
using data::CSOL139;

// Three species unknowns (water, H2OVAP, the solid NACLPPT), the liquid and vapour columns,
// one second-liquid unknown (of unknown 1) and the second-liquid total: 7 equations.
class Pertslv : public ::testing::Test {
 protected:
  void SetUp() override {
    mini::water_nacl();
    for (auto* a : {&CSOL139.RESIN, &CSOL139.UNKIN, &CSOL139.UNKL2}) mini::fresh(*a, 20);
    mini::fresh(CSOL139.IUNSP, 20);
    mini::fresh(CSOL139.IUNL2, 20);
    mini::fresh(data::CSOL150.IUNPR, 20);
    mini::fresh(CSOL139.AJACIN, 7, 8);
    CENGIN.NUNKIN = 3;
    CSOL139.IUNSP(1) = 1;
    CSOL139.IUNSP(2) = 2;
    CSOL139.IUNSP(3) = 8;
    CSOL139.UNKIN(1) = -0.05;  // step -1e-4, not -5e-5
    CSOL139.UNKIN(2) = -20.0;  // step -0.02
    CSOL139.UNKIN(3) = 0.0;    // a solid amount of 0: step 1e-6
    CENGIN.NEQIN = 7;
    CENGIN.NCOLPH = 5;
    CENGIN.NUNK2 = 1;
    CENGIN.I2LIQ = 1;
    CSOL139.IUNL2(1) = 1;
    CSOL139.UNKL2(1) = -3.0;
    CENGIN.AMLIQ = 5.0;
    CENGIN.AMVAP = 1e-4;
    CENGIN.AMORG = 2.0;
  }
  void TearDown() override {
    mini::clear();
    CENGIN.NUNKIN = CENGIN.NEQIN = CENGIN.NCOLPH = CENGIN.NUNK2 = CENGIN.I2LIQ = 0;
    CENGIN.AMLIQ = CENGIN.AMVAP = CENGIN.AMORG = CENGIN.ALNFIX = CENGIN.AQFIX = CENGIN.VPFIX = 0.0;
  }
  void run() {
    base::Array<double, 1> xin(2);
    int st = 0;
    elec::INITRES(1, 25.0, 1.0, xin.ref(), 0, 1, st);  // the caller's last evaluation
    elec::PERTSLV(25.0, 1.0, xin.ref(), 0, 1);
  }
  static double J(int i, int c) { return CSOL139.AJACIN(i, c); }
};

TEST_F(Pertslv, StepsOfEachColumnWithInitresDouble) {
  run();
  // d(u^2 + 3u) by forward difference: 2u + 3 + h.
  EXPECT_NEAR(J(1, 1), 2 * -0.05 + 3 - 1e-4, 1e-9);
  EXPECT_NEAR(J(2, 2), 2 * -20.0 + 3 - 0.02, 1e-9);
  EXPECT_NEAR(J(3, 3), 3 + 1e-6, 1e-8);
  EXPECT_NEAR(J(4, 4), 2 * 5.0 + 0.005, 1e-9);   // liquid total: 0.001 of it
  EXPECT_NEAR(J(5, 5), 2e-4 + 1e-6, 1e-9);       // vapour total: at least 1e-6
  EXPECT_NEAR(J(6, 6), 2 * -3.0 - 0.003, 1e-9);  // second-liquid unknown
  EXPECT_NEAR(J(7, 7), 2 * 2.0 + 0.002, 1e-9);   // second-liquid total
  EXPECT_EQ(J(1, 2), 0.0);
  // The residual column and the unknowns as they were.
  EXPECT_NEAR(J(1, 8), 0.0025 - 0.15, 1e-15);
  EXPECT_EQ(CSOL139.UNKIN(1), -0.05);
  EXPECT_EQ(CSOL139.UNKIN(2), -20.0);
  EXPECT_EQ(CENGIN.AMLIQ, 5.0);
  EXPECT_EQ(CENGIN.AMORG, 2.0);
  EXPECT_EQ(CSOL139.UNKL2(1), -3.0);
  EXPECT_EQ(doubles::initres_calls > 0, true);
}

TEST_F(Pertslv, FixedPhaseAmountsMoveTheLogOffsetWithInitresDouble) {
  CENGIN.AQFIX = 1.0;
  CENGIN.ALNFIX = 0.0;  // liquid column: step 0.01
  run();
  EXPECT_NEAR(J(4, 4), 1e-4, 1e-12);
  // Vapour fixed too, ALNFIX = -2: the vapour column steps by 0.01, the liquid column by
  // 0.001 ALNFIX = -0.002. d(a^3) by forward difference: 3a^2 + 3ah + h^2.
  CENGIN.VPFIX = 1.0;
  CENGIN.ALNFIX = -2.0;
  run();
  EXPECT_NEAR(J(4, 4), 12 + 3 * -2.0 * -0.002 + 4e-6, 1e-8);
  EXPECT_NEAR(J(4, 5), 12 + 3 * -2.0 * 0.01 + 1e-4, 1e-8);
  EXPECT_EQ(CENGIN.ALNFIX, -2.0);
}

TEST_F(Pertslv, NoVapourLeavesItsColumnEmptyWithInitresDouble) {
  CENGIN.AMVAP = 0.0;
  CSOL139.AJACIN.fill(9.0);
  run();
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(J(i, 5), 0.0) << i;
}

}  // namespace
