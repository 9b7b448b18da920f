#include <gtest/gtest.h>

#include <cmath>

#include "eos/eos.hpp"
#include "eos_fixture.hpp"

using namespace elec;

namespace {

constexpr double kMw = 18.01534;

// An aqueous state held in named variables: water and up to two ions, mole fractions from
// molalities, one mole of liquid at 1 atm.
class Density : public eos_test::EosFixture {
 protected:
  void var(int iv, double v) {
    data::CSOL3L.KV(8, iv) = iv;
    data::CSOL3L.AV(iv) = v;
  }
  void state(double molality, double ionic_strength) {
    auto& a = data::CSOL2A;
    a.NU = 3;
    a.NP = 0;
    auto& c = data::CSETUP;
    c.NH2PTR = 1;
    c.NIPTR = 2;
    c.NLIQPT = 3;
    c.NPTPTR = 4;
    c.NDLPTR = 5;
    const double total = 55.508250191225926 + 2 * molality;
    const double x[3] = {55.508250191225926 / total, molality / total, molality / total};
    for (int i = 1; i <= 3; ++i) {
      data::CSOL5D.NVLOC(i) = 10 + i;
      data::CSOL5D.NALOC(i) = 20 + i;
      var(10 + i, x[i - 1]);
      var(20 + i, x[i - 1] > 0 ? std::log(x[i - 1]) : -300.0);
    }
    var(1, x[0]);
    var(2, ionic_strength);
    var(3, 1.0);
    var(4, 1.0);
    auto& f = data::CSOL2F;
    f.AMWSPE(1) = kMw;
    f.AMWSPE(2) = 22.98977;
    f.AMWSPE(3) = 35.453;
    data::CSOL2E.IION(2) = data::CSOL2E.IION(3) = 14;
    f.ZERM(2) = 1.0;
    f.ZERM(3) = -1.0;
  }
  void hkf_ions() { eos_test::hkf_sodium_chloride(2, 3); }
};

// Pure water at 25 C: Kell's 997.045 kg/m3 on the built-in model (also with no ionic strength
// at all) and the equation of state's 997.05 kg/m3 on the standard-volume route.
TEST_F(Density, PureWaterAt25C) {
  for (double I : {1e-12, 0.0}) {
    state(0.0, I);
    data::CSOL2F.NHELG = 0;
    double rho = 0;
    LIQDEN(298.15, rho);
    EXPECT_NEAR(rho * kMw, 997.045, 1e-3) << I;
    data::CSOL2F.NHELG = 1;
    data::CSOL2F.NHDIR = 1;
    LIQDEN(298.15, rho);
    EXPECT_NEAR(rho * kMw, 997.05, 0.015) << I;
  }
}

// 0.01 mol/kg NaCl at 25 C: 0.99746 g/cm3 from the ions' standard volumes and the
// Debye-Hueckel volume term.
TEST_F(Density, DiluteSodiumChlorideAt25C) {
  state(0.01, 0.01);
  hkf_ions();
  data::CSOL2F.NHELG = 1;
  data::CSOL2F.NHDIR = 1;
  double rho = 0;
  LIQDEN(298.15, rho);
  const double total = 55.508250191225926 + 0.02;
  const double mm = (55.508250191225926 * kMw + 0.01 * (22.98977 + 35.453)) / total;
  EXPECT_NEAR(rho * mm / 1000.0, 0.99746, 2e-5);
}

TEST_F(Density, SwitchedOffOrWithoutWaterGivesZero) {
  state(0.0, 0.0);
  data::CENGIN.IDENOFF = 1;
  double rho = 5;
  LIQDEN(298.15, rho);
  EXPECT_EQ(rho, 0.0);
  data::CENGIN.IDENOFF = 0;
  var(1, 0.0);
  rho = 5;
  LIQDEN(298.15, rho);
  EXPECT_EQ(rho, 0.0);
}

// The partial molar volume of water in pure water is its molar volume; without a current
// liquid density there is none.
TEST_F(Density, PartialMolarVolumeOfWater) {
  state(0.0, 1e-12);
  double rho = 0;
  LIQDEN(298.15, rho);
  var(5, rho);
  EXPECT_NEAR(WPMVOL(298.15), kMw / 997.045, 1e-6);
  EXPECT_EQ(data::CSOL3L.AV(3), 1.0);  // restored
  var(5, 0.0);
  EXPECT_EQ(WPMVOL(298.15), 0.0);
}

// Suspended species: total moles over the liquid's volume plus theirs.
TEST_F(Density, SlurryDensity) {
  state(0.0, 1e-12);
  data::CSOL2A.NU = 4;
  data::CSOL5D.NVLOC(4) = 14;
  var(14, 0.1);
  data::CSOL2E.ICPI(4) = 1;
  data::CSOL109.VOLSUS(4) = 40.0;
  double liquid = 0, slurry = 0, v = 0;
  LIQDEN(298.15, liquid);
  modelfile::control_block().item[70] = 1;
  SCVOL(v);
  EXPECT_NEAR(v, 0.1 * 40.0 / 1000.0, 1e-15);
  LIQDEN(298.15, slurry);
  const double nl = 55.508250191225926 / (55.508250191225926) * 1.0;
  EXPECT_NEAR(slurry, (nl + 0.1) / (nl / liquid + 0.004), 1e-9);
}

}  // namespace
