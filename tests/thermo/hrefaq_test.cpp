// HREFAQ: the reference enthalpy of a special species adjusted so that its enthalpy at the
// matching point is the tabulated one, the polynomial's upper temperature from the critical
// temperature of the "VAP" partner, and a second call that changes nothing.
#include <gtest/gtest.h>

#include "data/records.hpp"
#include "thermo/hkf.hpp"
#include "thermo/hkf_special.hpp"
#include "special_states.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "tools/example_mixed_solvent.hpp"

namespace {

class Hrefaq : public thermo_test::SpecialStates {
 protected:
  void SetUp() override {
    SpecialStates::SetUp();
    thermo_test::fresh(data::CSOL2G.CRITSP, 3, 1);
    data::CSOL2G.CRITSP(1, 1) = 513.92;  // ethanol
    row(27.0, 0.09, -1e-4, 0, 0, 351.44, -62000.0);
  }
};

TEST_F(Hrefaq, MatchingPointEnthalpyAndUpperTemperature) {
  elec::HREFAQ();
  EXPECT_EQ(data::CSOL128A.MSESTL(1), 513.92);
  EXPECT_EQ(data::CSOL128A.MSESST(7, 1), 0.0);  // made once
  thermo_test::make_caches();                   // an emptied cache
  EXPECT_NEAR(prop(351.44, 1.01325, 5), -62000.0, 1e-8);
  // The Gibbs energy and entropy references stay as read.
  EXPECT_EQ(data::CSOL2F.HKF(8, kSpec), -43330.0);
  EXPECT_EQ(data::CSOL2F.HKF(9, kSpec), 35.0);
  // A second call changes nothing.
  const double h10 = data::CSOL2F.HKF(10, kSpec);
  elec::HREFAQ();
  EXPECT_EQ(data::CSOL2F.HKF(10, kSpec), h10);
  EXPECT_EQ(data::CSOL128A.MSESTL(1), 513.92);
}

// The results cached before the adjustment are not handed out after it.
TEST_F(Hrefaq, NoStaleCachedEnthalpy) {
  prop(351.44, 1.01325, 5);
  elec::HREFAQ();
  EXPECT_NEAR(prop(351.44, 1.01325, 5), -62000.0, 1e-8);
}

// Off outside the mixed-solvent framework; a species without "AQ " looks for "VAP" itself, and
// a matching point at or below 10 K or with no enthalpy is no matching point.
TEST_F(Hrefaq, SwitchesAndPartnerNames) {
  data::CUNTHM.IMODTYP = 0;
  elec::HREFAQ();
  EXPECT_EQ(data::CSOL128A.MSESTL(1), 0.0);
  EXPECT_EQ(data::CSOL128A.MSESST(7, 1), 351.44);
  data::CUNTHM.IMODTYP = 1;
  data::CSOL2J.VNAME(3) = "ETOH";
  data::CSOL128A.MSESST(8, 1) = 0.0;
  elec::HREFAQ();
  EXPECT_EQ(data::CSOL128A.MSESTL(1), 0.0);          // "VAP" is not species 2
  EXPECT_EQ(data::CSOL128A.MSESST(7, 1), 351.44);    // no enthalpy given: not adjusted
  data::CSOL2J.VNAME(2) = "VAP";
  elec::HREFAQ();
  EXPECT_EQ(data::CSOL128A.MSESTL(1), 513.92);
}

}  // namespace

// The framework-1 water + ethanol model read from a file: the reader sets the model switches,
// and HREFAQ has adjusted the ethanol's reference enthalpy to its matching point and taken the
// polynomial's upper temperature from the critical temperature of C2H5OHVAP.

namespace {

class HrefaqFromFile : public thermo_test::CacheFixture {
 protected:
  void SetUp() override {
    CacheFixture::SetUp();
    fixture::allocate_model_storage();
    fixture::allocate_mixed_solvent_storage(4);
  }
  void TearDown() override {
    data::fresh_state();
    CacheFixture::TearDown();
  }
  fixture::TempDir dir;
};

TEST_F(HrefaqFromFile, WaterEthanolModel) {
  tools::ModelSpec m = tools::water_ethanol_mse();
  m.items[102] = 1;
  m.items[104] = 7;  // not an option: read as 1
  m.items[45] = 3;
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  const auto& u = data::CUNTHM;
  EXPECT_EQ(u.IMODTYP, 1);
  EXPECT_EQ(u.IMODSS, 1);
  EXPECT_EQ(u.NMSESS, 1);
  EXPECT_EQ(u.IKCONV, 1);
  EXPECT_EQ(data::CENGIN.IMWSW, 1);
  EXPECT_EQ(data::CSOL109.ICPXMD, 3);
  EXPECT_EQ(data::CENGIN.NPAIR, 0);
  EXPECT_EQ(data::CSOL128A.MSESTL(1), 513.92);
  EXPECT_EQ(data::CSOL128A.MSESST(7, 1), 0.0);
  thermo_test::make_caches();
  elec::stdstate::load_hkf_record(4);
  elec::QOHKFX(0.0, 0.0, 1, 4);
  elec::QOHKFX(323.15, 1.01325, 5, 4);
  EXPECT_NEAR(data::CSOL18.WHKF(14), -68370.0, 1e-6);
}

}  // namespace
