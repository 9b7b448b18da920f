// Reads into the engine's storage as the allocation step creates it: tables sized from
// presets that are empty before any model is known are made room for through the storage
// area's block re-creation.
#include <gtest/gtest.h>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/surface_tables.hpp"
#include "tools/dbs_writer.hpp"

namespace {

using namespace data;

class EngineStorage : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_engine_storage(); }
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir;
};

TEST_F(EngineStorage, IonInteractionModelWithSurfaces) {
  ASSERT_EQ(CSOL1K.IPAIDX.extent(2), 0);
  ASSERT_EQ(CSOL2M.IPZCAT.size(), 0);
  tools::ModelSpec m = tools::water_nacl();
  m.protection = 2;
  m.pitzer = true;
  m.items[67] = 2;  // cations HION, NAION
  m.items[68] = 2;  // anions OHION, CLION
  m.items[69] = 1;  // NACLAQ
  m.ipa_idx = {{5, 6, 0, 0}, {3, 6, 0, 0}};
  m.ipa_cof = {{0.0765, 0.2664}, {0.1775, 0.2945}};
  m.surface_present = true;
  m.surface.isite = {1, 2, 3};
  m.surface.sitpar.assign(15, 1.0);
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_EQ(PROBQO.MAXK65, 2);
  EXPECT_DOUBLE_EQ(CSOL1K.IPACOF(2, 1), 0.2664);
  EXPECT_EQ(CSOL1K.IPAIDX(1, 2), 3);
  EXPECT_EQ(CSOL2M.IPZCAT(1), 3);
  EXPECT_EQ(CSOL2M.IPZCAT(2), 5);
  EXPECT_EQ(CSOL2M.IPZANI(2), 6);
  EXPECT_EQ(CSOL2M.IPZNEU(1), 7);
  EXPECT_EQ(CSOL2M.IPZION(4), -1);
  EXPECT_EQ(CSOL2M.A16.extent(1), 4);  // the ion-interaction tables follow the new counts
  modelfile::SurfaceTables sf;
  EXPECT_EQ(PROBQO.MAXSCX, 4);
  EXPECT_EQ(sf.ISITE(3), 3);
  // The rest of the model as written.
  EXPECT_EQ(CSOL2J.VNAME(7), "NACLAQ");
  EXPECT_NEAR(CSOL2B.KEQCOF(1, 2), -13.995, 1e-12);
  EXPECT_EQ(CSOL2E.NHION, 3);
  EXPECT_EQ(CTRA2C.INFPNM(2), "NACLPPT");
}

TEST_F(EngineStorage, WaterSodiumChlorideInEveryMode) {
  for (int mode : {0, 1, 2}) {
    tools::ModelSpec m = tools::water_nacl();
    m.protection = mode;
    ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
    EXPECT_EQ(CSOL2J.SPNAME(2), "NACLIN");
    EXPECT_DOUBLE_EQ(CSOL2C.IONPA(2), 3.5);
    EXPECT_EQ(CSOLRD.NMATL, 4);
  }
}

// Control item 123 is kept as the model switch that the engine reads beside the activity-model
// type; each model read sets it afresh, and the second-liquid form of the mixed-solvent model
// (the switch the estimators and the phase swap read) is that same item.
TEST_F(EngineStorage, ControlItem123IsKeptAsTheModelSwitch) {
  for (const int item : {1, 0, 2}) {
    CSOL126.ICTL123 = 5;
    tools::ModelSpec m = tools::water_nacl();
    m.items[123] = item;
    ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
    EXPECT_EQ(CSOL126.ICTL123, item);
    EXPECT_EQ(CUNTHM.IMODSW, item);
  }
}

TEST_F(EngineStorage, MixedSolventModelAtTheDefaultSizes) {
  // The pair tables as the allocation step creates them (300 mixed-solvent species), with the
  // values of an earlier model in them.
  ASSERT_EQ(CSOL126.MIDPAR01.extent(1), 300);
  CSOL126.MIDPAR01(300, 300) = 1.0;
  CMSE02.MRPAR15(300, 1) = 1.0;
  CSOL126.MSEP7(1, 300, 7) = 1.0;
  ASSERT_EQ(fixture::read_spec(dir, fixture::water_nacl_mse()), 0) << modelfile::read_failure();
  EXPECT_EQ(PROBQO.MAXMSE, 4);
  EXPECT_EQ(CSOL126.MIDPAR01(300, 300), 0.0);
  EXPECT_EQ(CMSE02.MRPAR15(300, 1), 0.0);
  EXPECT_EQ(CSOL126.MSEP7(1, 300, 7), 0.0);
  EXPECT_DOUBLE_EQ(CSOL126.MIDPAR10(2, 3), -9.75);
  EXPECT_DOUBLE_EQ(CSOL126.UQPAR05(4, 1), 66.0);
  EXPECT_DOUBLE_EQ(CSOL126.MSEP7(2, 3, 5), -5.0);
  EXPECT_DOUBLE_EQ(CMSE02.MRPAR10(1, 4), 10.0);
  EXPECT_EQ(CMSE16.IMSEA(4), 7);
  EXPECT_EQ(CMSE12.NDIELP, 2);
  EXPECT_EQ(CSOL2J.VNAME(7), "NACLAQ");
}

}  // namespace
