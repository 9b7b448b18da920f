#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "aqueous_state.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "fresh_transport.hpp"
#include "transport/arrays.hpp"
#include "transport/driver.hpp"
#include "transport/engine_data.hpp"
#include "transport/thermal.hpp"

using namespace elec;

namespace transport_driver_test {

// A solved state of water with KCl at c mol/L (1 L of liquid) and a vapour species, and a
// transport section with water as the only solvent. The ions' name-class marks are set as the
// model reader sets them (an "ION " followed by a blank within the 16 characters).
void kcl_model(double c, const char* potassium = "KION") {
  trtest::engine_arrays();
  auto& A = data::TRANS00;
  ALLTRAN(1);
  A.NTRMAX = 6;
  A.NTRSLV = 1;
  A.NSPTRM = 5;
  A.NBPCON = A.NBPVIS = A.NBPTHK = A.NBPSUR = A.NBPIFT = 0;
  A.LNH4OH = 0;
  ALLTRAN(0);
  A.TRSNAM(1) = "H2O";
  const char* names[4] = {"H2O", potassium, "CLION", "CO2VAP"};
  const double z[4] = {0.0, 1.0, -1.0, 0.0}, mw[4] = {18.015, 39.1, 35.45, 44.0};
  data::CSOL2A.NU = 4;
  for (int i = 1; i <= 4; ++i) {
    data::CSOL2J.VNAME(i) = names[i - 1];
    eng::ZERM()(i) = z[i - 1];
    eng::AMWSPE()(i) = mw[i - 1];
    data::CSOL2E.IION(i) = static_cast<int>(base::index(data::CSOL2J.VNAME(i).view(), "ION "));
    data::CSOL2E.IAQ(i) = 0;
  }
  // Limiting conductances in water at 25 C and crystal radii.
  A.NCLMPT(2, 1) = A.NCLMPT(3, 1) = 1;
  A.CLMTEM(1, 2, 1) = A.CLMTEM(1, 3, 1) = 25.0;
  A.CLMVAL(1, 2, 1) = 73.48;
  A.CLMVAL(1, 3, 1) = 76.35;
  A.CLMSIZ(2) = 1.33;
  A.CLMSIZ(3) = 1.81;
  auto& L = data::CTRLOC;
  auto& V = data::CSOL3L;
  for (int v = 1; v <= 10; ++v) V.KV(8, v) = v;
  L.IXT = 1;
  L.IXPT = 2;
  L.IXVOLL = 3;
  data::CSERVS.IPLIQM = 4;
  L.IXTOTO = 0;
  L.IXVOL2 = 0;
  const double water = 55.345, tot = water + 2.0 * c;
  V.AV(1) = 298.15;
  V.AV(2) = 1.0;
  V.AV(3) = 1.0;
  V.AV(4) = tot;
  V.AV(5) = water / tot;
  V.AV(6) = c / tot;
  V.AV(7) = c / tot;
  for (int i = 1; i <= 3; ++i) {
    L.IXF1(i) = 4 + i;
    L.IXF2(i) = 0;
  }
  L.IXF1(4) = 0;
}

// The tests set small transport capacities by hand (kcl_model); each leaves them as a fresh
// process has them.
class Trancalc : public ::testing::Test {
 protected:
  void TearDown() override { trtest::fresh_transport(); }
};

TEST_F(Trancalc, ConductivityOfAqueousKClNearTheMeasuredValue) {
  kcl_model(0.05);
  double r3 = 0.0, r4 = 0.0, r5 = 0.0;
  TRANCALC(1, 1, r3, r4, r5, VecR(nullptr, 0));
  // Measured 0.006669 S/cm at 25 C (Robinson and Stokes).
  EXPECT_NEAR(r3, 0.006669, 0.05 * 0.006669);
  EXPECT_EQ(r4, 0.0);
}

// An ion whose 16-character name ends in "ION" in its last columns carries no name-class mark,
// yet it is an ion of the conductivity all the same.
TEST_F(Trancalc, IonWithASixteenCharacterNameIsSelected) {
  kcl_model(0.05);
  double short_name = 0.0, r4 = 0.0, r5 = 0.0;
  TRANCALC(1, 1, short_name, r4, r5, VecR(nullptr, 0));
  kcl_model(0.05, "KABCDEFGHIJKLION");
  ASSERT_EQ(data::CSOL2E.IION(2), 0);
  double long_name = 0.0;
  TRANCALC(1, 1, long_name, r4, r5, VecR(nullptr, 0));
  EXPECT_GT(short_name, 0.0);
  EXPECT_DOUBLE_EQ(long_name, short_name);
}

TEST_F(Trancalc, ViscosityAndSelfDiffusivities) {
  kcl_model(0.05);
  double r3 = 0.0, r4 = 0.0, r5 = 0.0, h = 0.0;
  TRANCALC(2, 1, r3, r4, r5, VecR(nullptr, 0));
  H2OVIS(298.15, h);
  EXPECT_NEAR(r4 / r5, 1000.0 * h, 1e-9);
  EXPECT_GT(r5, 1.0);
  EXPECT_LT(r5, 1.01);
  std::vector<double> res(5, -1.0);
  TRANCALC(3, 1, r3, r4, r5, VecR(res.data(), 5));
  // K+ a little below its limiting 1.957e-9 m2/s; the vapour species gets none.
  EXPECT_GT(res[1], 1.7e-9);
  EXPECT_LT(res[1], 1.96e-9);
  EXPECT_EQ(res[3], 0.0);
  EXPECT_EQ(res[4], 0.0);
}

TEST_F(Trancalc, ThermalConductivityOfTheWaterPhase) {
  kcl_model(0.0);
  double r3 = 0.0, r4 = 0.0, r5 = 0.0;
  TRANCALC(4, 1, r3, r4, r5, VecR(nullptr, 0));
  // 0.6065 W/(m K) for water at 25 C, in cal/(h m K).
  EXPECT_NEAR(r4, 860.4206 * 0.6065, 0.01 * 860.4206 * 0.6065);
  EXPECT_DOUBLE_EQ(r5, 1.0);
  ALLTRAN(1);
}

TEST_F(Trancalc, EmptyCasesReturnZeros) {
  kcl_model(0.05);
  double r3 = -1.0, r4 = -1.0, r5 = -1.0;
  // No second liquid phase ("TOTO" missing).
  TRANCALC(1, 2, r3, r4, r5, VecR(nullptr, 0));
  EXPECT_EQ(r3, 0.0);
  EXPECT_EQ(r4, 0.0);
  // No transport solvents.
  data::TRANS00.NTRSLV = 0;
  r3 = -1.0;
  TRANCALC(1, 1, r3, r4, r5, VecR(nullptr, 0));
  EXPECT_EQ(r3, 0.0);
  ALLTRAN(1);
}

// Hand-set state (no shipped or generated model carries a transport section with two
// solvents): the KCl state at c = 0 with species 4 turned into methanol, a second transport
// solvent of constant thermal conductivity 0.2 W/(m K), and the mixed-solvent model's species
// list water, methanol with the UNIQUAC surface parameters of both.
TEST_F(Trancalc, HandSetWaterMethanolThermalConductivityWeighsTheSolventsByTheirSurfaceParameters) {
  kcl_model(0.0);
  auto& A = data::TRANS00;
  ALLTRAN(1);
  A.NTRSLV = 2;
  ALLTRAN(0);
  A.TRSNAM(1) = "H2O";
  A.TRSNAM(2) = "MEOHAQ";
  A.TRSTHK(2, 1) = 0.2;
  data::CSOL2J.VNAME(4) = "MEOHAQ";
  data::CSOL2E.IAQ(4) = 1;
  const double mw = 18.015, mm = 32.04, qw = 1.4, qm = 1.432;
  eng::AMWSPE()(4) = mm;
  auto& V = data::CSOL3L;
  const double xw = 0.7, xm = 0.3;
  V.AV(5) = xw;
  V.AV(8) = xm;
  data::CTRLOC.IXF1(4) = 8;
  trtest::ensure(data::CMSE16.IMSESP, 300);
  trtest::ensure(data::CSOL128A.QUQ, 300);
  const int nmse = data::PROBQO.NMSE;
  data::PROBQO.NMSE = 2;
  data::CMSE16.IMSESP(1) = 1;
  data::CMSE16.IMSESP(2) = 4;
  data::CSOL128A.QUQ(1) = qw;
  data::CSOL128A.QUQ(2) = qm;
  double r3 = 0.0, r4 = 0.0, r5 = 0.0, lw = 0.0;
  TRANCALC(4, 1, r3, r4, r5, VecR(nullptr, 0));
  data::PROBQO.NMSE = nmse;
  ALLTRAN(1);
  H2OTHM(298.15, 1.0 + std::exp(70.6 - 7346.371 / 298.15 + 0.006676507 * 298.15 - 9.033224 * std::log(298.15) +
                                6.132634e-7 * 298.15 * 298.15),
         lw);
  const double lm = 0.2;
  // Pair conductivities weighted by q/M, solvents by mass fraction (outer) and by q x (inner).
  const double sw = qw / mw, sm = qm / mm;
  const double lwm = (sw * lm + sm * lw) / (sw + sm);
  const double phw = xw * mw / (xw * mw + xm * mm), phm = 1.0 - phw;
  const double psw = qw * xw / (qw * xw + qm * xm), psm = 1.0 - psw;
  const double lmix = phw * (psw * lw + psm * lwm) + phm * (psw * lwm + psm * lm);
  EXPECT_NEAR(r4, 860.4206 * lmix, 1e-9 * r4);
  EXPECT_DOUBLE_EQ(r5, 1.0);
}

}  // namespace transport_driver_test
