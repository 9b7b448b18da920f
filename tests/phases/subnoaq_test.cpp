// A fresh start without the aqueous phase from the initialisation solver (through its test
// double): phase totals, negligible totals, the values of every species class, and a failed
// initialisation that changes nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "phases/initslv_double.hpp"
#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

class Subnoaq : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    CSETUP.NTPTR = 0;  // no property refresh in the residual evaluation
    CSETUP.NPTPTR = var("PT", 2.0, 2);
    CSETUP.NLIQPT = var("LIQMOL", 9.0);
    CSETUP.NVPTR = var("V", 9.0);
    CSETUP.NTOPT = var("TOTO", 9.0);
    w_ = species("H2O", var("H2O", 0.5), var("LH2O", 0.1));
    n_ = species("NAION", var("NAION", 0.5), var("LNAION", 0.1));
    CSOL2E.IION(n_) = 1;
    y_ = species("CO2VAP", var("YCO2", 0.5), var("LYCO2", 0.1));
    CSOL2E.IVAP(y_) = 1;
    s_ = species("NACLPPT", var("NACLPPT", 0.5));
    CSOL2E.IPPT(s_) = 1;
    CSOL2A.NI = 2;
    CENGIN.INFVAR(1) = var("H2OIN", 10.0, 2);
    CENGIN.INFVAR(2) = var("NACLIN", 1.0, 2);
    auto& b = CTRA2A.BSTSAV;
    const int numax = PROBQO.MAXSPE;
    b(w_) = 0.0;
    b(n_) = 0.0;
    b(y_) = 0.25;
    b(s_) = 1.0;
    b(numax + 3) = 0.25;
    b(numax + 4) = 0.0;
    phasetest::initslv_call() = {};
  }
  int w_ = 0, n_ = 0, y_ = 0, s_ = 0;
};

TEST_F(Subnoaq, AllVapourStartThroughInitslvDouble) {
  int ierr = -1;
  elec::SUBNOAQ(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(phasetest::initslv_call().mode, 3);
  EXPECT_EQ(phasetest::initslv_call().feed, (std::vector<double>{10.0, 1.0}));
  EXPECT_EQ(value("LIQMOL"), 0.0);
  EXPECT_EQ(value("V"), 0.25);
  EXPECT_EQ(value("TOTO"), 0.0);
  // No liquid: water and ions at the log floor.
  EXPECT_EQ(value("H2O"), 0.0);
  EXPECT_EQ(value("LH2O"), -300.0);
  EXPECT_EQ(value("LNAION"), -300.0);
  // Vapour: the amount itself, not divided by the vapour total.
  EXPECT_EQ(value("YCO2"), 0.25);
  EXPECT_EQ(value("LYCO2"), std::log(0.25));
  EXPECT_EQ(value("NACLPPT"), 1.0);
  EXPECT_EQ(CENGIN.IDEFPASS, 1);
}

TEST_F(Subnoaq, NegligibleTotalIsStoredAsZeroThroughInitslvDouble) {
  CTRA2A.BSTSAV(PROBQO.MAXSPE + 3) = 1e-12;  // 1e-12 / 11 of the inflow
  CTRA2A.BSTSAV(PROBQO.MAXSPE + 4) = 5.0;
  CTRA2A.BSTSAV(w_) = 4.0;
  int ierr = -1;
  elec::SUBNOAQ(ierr);
  EXPECT_EQ(value("V"), 0.0);
  EXPECT_EQ(value("LYCO2"), -299.336);
  EXPECT_EQ(value("YCO2"), 0.0);
  EXPECT_EQ(value("LIQMOL"), 5.0);
  EXPECT_EQ(value("H2O"), 0.8);
}

TEST_F(Subnoaq, FailedInitialisationChangesNothingThroughInitslvDouble) {
  phasetest::initslv_call().status = 7;
  int ierr = -1;
  elec::SUBNOAQ(ierr);
  EXPECT_EQ(ierr, 7);
  EXPECT_EQ(value("LIQMOL"), 9.0);
  EXPECT_EQ(value("H2O"), 0.5);
}

}  // namespace
