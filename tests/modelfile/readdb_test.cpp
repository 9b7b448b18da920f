// Full reads of written models: what the reader stores, in every protection mode.
#include <gtest/gtest.h>

#include <cmath>

#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/readdb.hpp"
#include "tools/dbs_writer.hpp"

namespace {

using namespace data;

class ReadModel : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { fixture::allocate_model_storage(); }
  fixture::TempDir dir;
};

TEST_P(ReadModel, WaterSodiumChlorideAsWritten) {
  tools::ModelSpec spec = tools::water_nacl();
  spec.protection = GetParam();
  spec.liquids = {tools::Liquid{"WATERLIQ", {1.5, -2.25, 0.0, 3e-5, 4.0e10, -7.0}, {0.5, 2.0}}};
  ASSERT_EQ(fixture::read_spec(dir, spec), 0) << modelfile::read_failure();
  EXPECT_TRUE(modelfile::model_loaded());
  EXPECT_NEAR(modelfile::file_version(), 9.3, 1e-12);
  EXPECT_EQ(CSOLRD.NMODTITLE, 1);
  EXPECT_EQ(CSOL8B.MODTITLE(1), "WATER AND SODIUM CHLORIDE");

  EXPECT_EQ(CSOL2A.NU, 7);
  EXPECT_EQ(CSOL2A.NI, 2);
  EXPECT_EQ(CSOL2A.NK, 3);
  EXPECT_EQ(CSOL2A.NKA, 3);
  const char* species[] = {"H2O", "H2OVAP", "HION", "OHION", "NAION", "CLION", "NACLAQ"};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(CSOL2J.VNAME(i), species[i - 1]);
  EXPECT_EQ(CSOL2J.SPNAME(1), "H2OIN");
  EXPECT_EQ(CSOL2J.SPNAME(2), "NACLIN");
  EXPECT_EQ(CSOL2J.AKNAME(3), "KNACLAQ");
  EXPECT_EQ(CSOL2J.AKNAMEO(3), "KNACLAQ");
  EXPECT_EQ(CSOL2J.ACTNAM(1), "AH2O");

  // Compositions, balance codes and the element table.
  EXPECT_EQ(CSOL2A.NCOMP(1, 4), 8);
  EXPECT_EQ(CSOL2A.NCOMP(3, 4), 99);
  EXPECT_DOUBLE_EQ(CSOL2A.CROMP(3, 4), -1.0);
  EXPECT_EQ(CSOL2A.NICOMP(2, 2), 17);
  EXPECT_DOUBLE_EQ(CSOL2A.CIROMP(1, 1), 2.0);
  EXPECT_EQ(CSOL2A.MBCH, 1);
  EXPECT_EQ(CSOL2A.MBCO, 8);
  EXPECT_EQ(CSOL73.ELTCOD(3), 11);
  EXPECT_EQ(CSOL74.ELTNAM(4), "CL");
  EXPECT_NEAR(CSOL73.ELTMAS(2), 15.9994, 1e-12);

  // Reactions, charges, ions and liquids; the protected values come back in every mode.
  EXPECT_EQ(CSOL2C.NREACT(3, 2), 4);
  EXPECT_EQ(CSOL2C.NREACO(3, 2), 4);
  EXPECT_DOUBLE_EQ(CSOL2C.CREACT(1, 3), -1.0);
  EXPECT_NEAR(CSOL2B.KEQCOF(1, 2), -13.995, 1e-12);
  EXPECT_NEAR(CSOL2B.KEQCOF(2, 1), -3816.44, 1e-9);
  EXPECT_DOUBLE_EQ(CSOL2B.KEQFRO(1), 1.0);
  EXPECT_DOUBLE_EQ(CSOL2F.ZERM(6), -1.0);
  EXPECT_DOUBLE_EQ(CSOL6.ZERMH(5), 1.0);
  EXPECT_EQ(CSOL2J.IONNAM(2), "OHION");
  EXPECT_EQ(CSOL2J.LIQNAM(1), "WATERLIQ");
  const double liq[] = {1.5, -2.25, 0.0, 3e-5, 4.0e10, -7.0};
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(CSOL2C.LIQPAR(k), liq[k - 1], 1e-6 * std::fabs(liq[k - 1])) << k;
  EXPECT_DOUBLE_EQ(CSOL38.LIQDPAR(2, 1), 2.0);
  EXPECT_DOUBLE_EQ(CSOL2C.IONPA(1), 9.0);
  EXPECT_DOUBLE_EQ(CSOL2C.IONPA(4), 3.0);
  // The third ion value follows the liquid parameters, six places per ion.
  EXPECT_DOUBLE_EQ(CSOL2C.LIQPAR(6 + 1), 0.0);

  // Molar masses.
  EXPECT_NEAR(CSOL2F.AMWIN(2), 58.4428, 1e-12);
  EXPECT_NEAR(CSOL2F.AMWSPE(5), 22.9898, 1e-12);

  // Classes, special species and links.
  EXPECT_EQ(CSOL2E.IION(3), 2);
  EXPECT_EQ(CSOL2E.IAQ(7), 5);
  EXPECT_EQ(CSOL2E.IVAP(2), 4);
  EXPECT_EQ(CSOL2E.NHION, 3);
  EXPECT_EQ(CSOL2E.NOHION, 4);
  EXPECT_EQ(CSOL2E.IINFLO(7), 2);
  EXPECT_EQ(CSOL2E.IINFLO(2), 1);
  EXPECT_EQ(CSOL2E.IIN(2), 5);
  EXPECT_EQ(CTRA2C.INFPNM(2), "NACLPPT");

  // Materials: the element codes first, then the input-species codes not yet listed.
  EXPECT_EQ(CSOLRD.NMATL, 4);
  EXPECT_EQ(CSOL2L.MATSPX(2, 6), 0);  // code 99 (charge) is not a material of any input
  EXPECT_EQ(CSOL2L.MATSPX(1, 6), 4);
  EXPECT_DOUBLE_EQ(CSOL5H.MATAMT(4, 2), 1.0);
}

INSTANTIATE_TEST_SUITE_P(ProtectionModes, ReadModel, ::testing::Values(0, 1, 2));

}  // namespace
