// The phase count of the solve and the exchange of the two liquids.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

// One state for both tests: two liquids, no vapour, two solids and one suspended species. NAION is
// given no second-liquid variables here, so the exchange also meets a species without a
// counterpart.
class Phases : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    CSETUP.NLIQPT = var("LIQMOL", 50.0);
    CSETUP.NVPTR = var("V", 0.0);
    CSETUP.NTOPT = var("TOTO", 2.0);
    const int w = species("H2O", var("H2O", 0.9), var("LH2O", std::log(0.9)));
    CSOL5D.IVS2(w) = var("XH2OO", 0.01);
    CSOL5D.ILVS2(w) = var("LXH2OO", std::log(0.01));
    const int s = species("NACLPPT", var("NACLPPT", 1.0));
    CSOL2E.IPPT(s) = 1;
    const int d = species("CACL2.2H2O", var("CACL2.2H2O", 0.5));
    CSOL2E.IDOT(d) = 1;
    const int u = species("SANDSUS", var("SANDSUS", 3.0));
    CSOL2E.ISUS(u) = 1;
    const int n = species("NAION", var("NAION", 0.01));
    CSOL2E.IION(n) = 1;
  }
};

// The array reads first liquid, vapour, second liquid, solids: LIQMOL 50 gives 1, V 0 gives 0,
// TOTO 2 gives 1, and NACLPPT and CACL2.2H2O give 2, together 4. SANDSUS has 3.0 but adds nothing.
TEST_F(Phases, CountsLiquidsAndSolidsButNotSuspendedSpecies) {
  int nph = -1;
  std::array<int, 4> iphs{-1, -1, -1, -1};
  elec::GETPHS(nph, {iphs.data(), 4});
  EXPECT_EQ(nph, 4);
  EXPECT_EQ(iphs, (std::array<int, 4>{1, 0, 1, 2}));
}

// Compares the whole value array exactly, so a value disturbed outside the exchanged pairs fails
// too.
TEST_F(Phases, SwappingTwiceRestoresEveryValue) {
  std::vector<double> before(CSOL3L.AV.data() + 0, CSOL3L.AV.data() + CSOL3L.N(1));
  elec::SWAPPHAS();
  EXPECT_EQ(value("LIQMOL"), 2.0);
  EXPECT_EQ(value("TOTO"), 50.0);
  EXPECT_EQ(value("H2O"), 0.01);
  EXPECT_EQ(value("XH2OO"), 0.9);
  EXPECT_EQ(value("LXH2OO"), std::log(0.9));
  elec::SWAPPHAS();
  std::vector<double> after(CSOL3L.AV.data() + 0, CSOL3L.AV.data() + CSOL3L.N(1));
  EXPECT_EQ(before, after);
}

}  // namespace
