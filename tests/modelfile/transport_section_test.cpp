// The transport-property section of a mixed-solvent model: a whole section read into the
// transport arrays, its edge cases, the order of the conductivity pair list and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/transport_section.hpp"
#include "tools/dbs_writer.hpp"
#include "transport/arrays.hpp"

namespace {

using namespace data;

class TransportRead : public ::testing::Test {
 protected:
  // Every test starts without transport arrays: the reader creates them.
  void SetUp() override {
    fixture::allocate_model_storage();
    elec::ALLTRAN(1);
  }
  int read(const tools::ModelSpec& s) { return fixture::read_spec(dir, s); }
  fixture::TempDir dir;
};

TEST_F(TransportRead, TheTransportSwitchCountsTheExtendedEntriesOfTheModelReadLast) {
  // 1 thermal-conductivity coefficient, 1 thermal-conductivity pair, 2 surface-tension pairs and
  // 1 interfacial-tension pair.
  ASSERT_EQ(read(fixture::mixed_solvent_model()), 0) << modelfile::read_failure();
  EXPECT_EQ(CENGIN.TRPRSW, 5);
  // Without the extended data the switch is off; so it is for a model of another framework read
  // after a mixed-solvent one.
  tools::ModelSpec plain = fixture::mixed_solvent_model();
  tools::TransportSection& t = plain.transport;
  t.extended = false;
  t.interfacial_form = 0;
  t.thermal_coefficients.clear();
  t.thermal_pairs.clear();
  t.surface_pairs.clear();
  t.interfacial_pairs.clear();
  ASSERT_EQ(read(plain), 0) << modelfile::read_failure();
  EXPECT_EQ(CENGIN.TRPRSW, 0);
  ASSERT_EQ(read(fixture::mixed_solvent_model()), 0) << modelfile::read_failure();
  ASSERT_EQ(CENGIN.TRPRSW, 5);
  ASSERT_EQ(read(tools::water_nacl()), 0) << modelfile::read_failure();
  EXPECT_EQ(CENGIN.TRPRSW, 0);
  // Nor has such a model transport solvents (the preset, 5, is not left standing).
  EXPECT_EQ(TRANS00.NTRSLV, 0);
}

TEST_F(TransportRead, AnAqueousModelHasNoTransportSolvents) {
  TRANS00.NTRSLV = 5;  // the preset, as a fresh engine holds it
  ASSERT_EQ(read(tools::water_nacl()), 0) << modelfile::read_failure();
  EXPECT_EQ(TRANS00.NTRSLV, 0);
}

TEST_F(TransportRead, WholeSectionOfThreeSolvents) {
  ASSERT_EQ(read(fixture::mixed_solvent_model()), 0) << modelfile::read_failure();
  const auto& A = TRANS00;
  EXPECT_EQ(A.NTRSLV, 3);
  EXPECT_EQ(A.NTRSOM, 3);
  EXPECT_EQ(A.NBPCON, 4);
  EXPECT_EQ(A.NBPVIS, 2);
  EXPECT_EQ(A.NBPTHK, 1);
  EXPECT_EQ(A.NBPSUR, 2);
  EXPECT_EQ(A.NBPIFT, 1);
  EXPECT_EQ(A.LNH4OH, 1);  // the last solvent is NH4OHAQ

  // Block 1: names and column-major rows of every solvent, the extended data too.
  EXPECT_EQ(A.TRSNAM(2), base::C16("CH3OHAQ"));
  EXPECT_DOUBLE_EQ(A.TRSDEN(2, 3), 2.3);
  EXPECT_DOUBLE_EQ(A.TRSDEN(3, 4), 3.4);
  EXPECT_DOUBLE_EQ(A.TRSEPS(1, 2), 1.6);
  EXPECT_DOUBLE_EQ(A.TRSVIS(3, 5), 4.5);
  EXPECT_EQ(A.ITRVIS(2), 2);
  EXPECT_EQ(A.ITRTHK(3), 1);
  EXPECT_EQ(A.ITRSR2(1), 106);
  EXPECT_DOUBLE_EQ(A.TRSSRF(2), 602.0);
  EXPECT_DOUBLE_EQ(A.TRSTHK(1, 5), 3.5);
  EXPECT_DOUBLE_EQ(A.TRSSUR(2, 1), 5.1);

  // Block 2: symmetric pair parameters, the later of (2, 3) and (3, 2) wins for both orders;
  // the surface factor is ordered and 1.0 where no pair sets it.
  EXPECT_DOUBLE_EQ(A.SSVISA(1, 2, 3), 0.13);
  EXPECT_DOUBLE_EQ(A.SSVISA(2, 1, 3), 0.13);
  EXPECT_DOUBLE_EQ(A.SSVISB(2, 3, 1), 2.21);
  EXPECT_DOUBLE_EQ(A.SSVISB(3, 2, 1), 2.21);
  EXPECT_DOUBLE_EQ(A.SSTHK(3, 2, 2), 2.32);
  EXPECT_DOUBLE_EQ(A.SSSURA(1, 2), 0.9);
  EXPECT_DOUBLE_EQ(A.SSSURA(2, 1), 0.8);
  EXPECT_DOUBLE_EQ(A.SSSURA(3, 2), 2.9);
  EXPECT_DOUBLE_EQ(A.SSSURA(2, 3), 2.8);
  EXPECT_DOUBLE_EQ(A.SSSURA(1, 3), 1.0);
  EXPECT_DOUBLE_EQ(A.SSSURA(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(A.SSSURB(2, 3), 2.7);
  EXPECT_DOUBLE_EQ(A.SSIFTA(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(A.SSIFTB(1, 2), 2.0);
  EXPECT_DOUBLE_EQ(A.SSIFTC(1, 2), 3.0);
  EXPECT_DOUBLE_EQ(A.SSIFTA(2, 1), 4.0);
  EXPECT_DOUBLE_EQ(A.SSIFTC(2, 1), 6.0);
  EXPECT_DOUBLE_EQ(A.SSIFTA(3, 2), 21.0);
  EXPECT_DOUBLE_EQ(A.SSIFTA(2, 3), 24.0);

  // Block 3: both solvent orders, the third coefficient untouched.
  auto& T = TRANS00;
  EXPECT_DOUBLE_EQ(elec::tripr(T.TRIPRA, 1, 2, 5, 2), 0.6);
  EXPECT_DOUBLE_EQ(elec::tripr(T.TRIPRA, 2, 1, 5, 1), 0.5);
  EXPECT_DOUBLE_EQ(elec::tripr(T.TRIPRB, 2, 1, 5, 2), 0.8);
  EXPECT_DOUBLE_EQ(elec::tripr(T.TRIPRB, 2, 1, 5, 3), 0.0);

  // Blocks 4 to 8: the limiting set.
  EXPECT_DOUBLE_EQ(A.CLMTEM(2, 5, 1), 25.0);
  EXPECT_DOUBLE_EQ(A.CLMVAL(2, 5, 1), 50.1);
  EXPECT_DOUBLE_EQ(A.CLMVAL(1, 6, 2), 76.3);
  EXPECT_EQ(A.NCLMPT(5, 1), 2);
  EXPECT_DOUBLE_EQ(A.CLMPAR(6, 2), 130.0);
  EXPECT_DOUBLE_EQ(A.CLMSIZ(6), 1.81);
  EXPECT_EQ(A.ICLCNS(3, 7), 2);
  EXPECT_EQ(A.CLCNAM(1, 7), base::C16("NAION"));
  EXPECT_EQ(A.CLCNAM(2, 7), base::C16("CLION"));
  EXPECT_TRUE(A.CLCNAM(3, 7).blank());  // link 0: the name stays as it was
  EXPECT_EQ(A.NCLCNS(7), 2);

  // Block 9 sorted by (K1, K2), then (K3, K4, K5); the values move with their keys.
  const int k9[4][5] = {{1, 2, 3, 3, 1}, {1, 5, 1, 1, 1}, {1, 5, 1, 1, 2}, {2, 1, 1, 1, 1}};
  const double v9[4] = {40.0, 30.0, 20.0, 10.0};
  for (int e = 1; e <= 4; ++e) {
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(A.KBPCON(i, e), k9[e - 1][i - 1]) << e;
    EXPECT_DOUBLE_EQ(A.BPCON(e), v9[e - 1]);
  }

  // Blocks 10 to 13: the viscosity set and the thermal-conductivity coefficients.
  EXPECT_DOUBLE_EQ(A.VISBCF(1, 5, 1), 0.08);
  EXPECT_DOUBLE_EQ(A.VISBCF(3, 7, 2), -0.02);
  EXPECT_DOUBLE_EQ(A.THKBCF(2, 7, 3), 0.004);
  EXPECT_EQ(A.NVLCNS(7), 1);
  EXPECT_EQ(A.IVLCNS(1, 7), 3);
  EXPECT_EQ(A.VLCNAM(1, 7), base::C16("NAION"));

  // Block 14 as read; block 15 without the mirrored store; blocks 16 to 18.
  EXPECT_EQ(A.KBPVIS(1, 1), 2);
  EXPECT_DOUBLE_EQ(A.BPVIS(1), 1.5);
  EXPECT_DOUBLE_EQ(A.BPVIS(2), 2.5);
  EXPECT_DOUBLE_EQ(A.SSDIF(1, 1, 2), 0.5);
  EXPECT_DOUBLE_EQ(A.SSDIF(1, 2, 1), 0.0);
  EXPECT_DOUBLE_EQ(A.SSDIF(4, 2, 1), 0.6);
  EXPECT_DOUBLE_EQ(A.BPTHK(1), 3.5);
  EXPECT_EQ(A.KBPSUR(2, 2), 3);
  EXPECT_DOUBLE_EQ(A.BPSUR(2), 5.5);
  EXPECT_DOUBLE_EQ(A.BPIFT(1), 6.5);

  // Phase types of the model species.
  const int types[] = {1, 6, 3, 3, 3, 3, 2};
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(TRANS01.ITRTYP(n), types[n - 1]) << n;

  // The file after the section is read in its own integer form.
  EXPECT_TRUE(modelfile::model_loaded());
  EXPECT_EQ(CSOL3L.N(1), 10);
}

TEST_F(TransportRead, IonsTakeTheLimitingSetIntoTheViscositySet) {
  // Values standing in the viscosity set before the read are replaced for the ions, for the
  // solvents of the model; other species and solvents keep theirs.
  tools::ModelSpec m = fixture::mixed_solvent_model();
  ASSERT_EQ(read(m), 0) << modelfile::read_failure();
  auto& A = TRANS00;
  A.VLMTEM(1, 5, 1) = A.VLMVAL(2, 5, 1) = A.VLMPAR(5, 1) = A.VLMSIZ(5) = 99.0;
  A.NVLMPT(5, 1) = 9;
  A.VLMSIZ(7) = A.VLMTEM(1, 7, 1) = 77.0;
  A.VLMTEM(1, 5, 4) = 44.0;
  A.VLMVAL(1, 3, 1) = 33.0;
  ASSERT_EQ(read(m), 0) << modelfile::read_failure();
  for (int s = 1; s <= 3; ++s)
    for (int c = 1; c <= A.NLMPTS; ++c) {
      EXPECT_EQ(A.VLMTEM(c, 5, s), A.CLMTEM(c, 5, s));
      EXPECT_EQ(A.VLMVAL(c, 6, s), A.CLMVAL(c, 6, s));
    }
  EXPECT_DOUBLE_EQ(A.VLMVAL(2, 5, 1), 50.1);
  EXPECT_DOUBLE_EQ(A.VLMVAL(1, 3, 1), 0.0);  // HION: no limiting data, zeros copied
  EXPECT_EQ(A.NVLMPT(5, 1), 2);
  EXPECT_DOUBLE_EQ(A.VLMPAR(5, 1), 120.0);
  EXPECT_DOUBLE_EQ(A.VLMSIZ(5), 1.02);
  EXPECT_DOUBLE_EQ(A.VLMSIZ(7), 77.0);  // NACLAQ is no ion
  EXPECT_DOUBLE_EQ(A.VLMTEM(1, 7, 1), 77.0);
  EXPECT_DOUBLE_EQ(A.VLMTEM(1, 5, 4), 44.0);  // beyond the model's solvents
}

// A solvent other than water whose surface-tension equation is neither 100 nor 106 is refused
// at the load, naming it; water by name or by its code 1, and a file without the extended data,
// load.
TEST_F(TransportRead, AnUnknownSurfaceTensionEquationIsRefusedNamingTheSolvent) {
  tools::ModelSpec m = fixture::mixed_solvent_model();
  m.transport.solvents[1].surface_equation = 0;
  EXPECT_NE(read(m), 0);
  EXPECT_NE(modelfile::read_failure().find("solvent 2 \"CH3OHAQ\": its surface-tension equation (ITRSR2) is 0, "
                                           "not 100 or 106"),
            std::string::npos)
      << modelfile::read_failure();
  m.transport.solvents[1].surface_form = 1;  // takes water's own
  EXPECT_EQ(read(m), 0) << modelfile::read_failure();
  m = fixture::mixed_solvent_model();
  m.transport.solvents[0].surface_equation = 7;  // water by its name
  ASSERT_EQ(m.transport.solvents[0].name, "H2O");
  EXPECT_EQ(read(m), 0) << modelfile::read_failure();
  m.transport.solvents[1].surface_equation = 0;
  m.transport.extended = false;
  m.transport.interfacial_form = 0;
  m.transport.thermal_coefficients.clear();
  m.transport.thermal_pairs.clear();
  m.transport.surface_pairs.clear();
  m.transport.interfacial_pairs.clear();
  EXPECT_EQ(read(m), 0) << modelfile::read_failure();
}

TEST_F(TransportRead, NoSolventsStillReadsTheLaterBlocks) {
  tools::ModelSpec m = fixture::mixed_solvent_model();
  m.transport.solvents.clear();
  m.transport.solvent_pairs.clear();
  m.transport.solvent_triples.clear();
  ASSERT_EQ(read(m), 0) << modelfile::read_failure();
  const auto& A = TRANS00;
  EXPECT_EQ(A.NTRSLV, 0);
  EXPECT_EQ(A.LNH4OH, 0);
  EXPECT_TRUE(A.TRSNAM.allocated());
  EXPECT_EQ(A.TRSNAM.size(), 0);
  EXPECT_EQ(A.SSSURA.size(), 0);
  EXPECT_DOUBLE_EQ(A.CLMSIZ(6), 1.81);
  EXPECT_DOUBLE_EQ(A.BPCON(1), 40.0);
  EXPECT_EQ(TRANS01.ITRTYP(5), 3);
}

TEST_F(TransportRead, ShortControlBlockHasNoExtendedData) {
  // A file of version 8.0 has 104 control items: items 110 to 117 count as 0, so the extended
  // solvent data, the thermal-conductivity coefficients and pair lists 16 to 18 are absent.
  tools::ModelSpec m = fixture::mixed_solvent_model();
  m.version_line = "CHEMISTRY MODEL FILE   VERSION 16.0";
  ASSERT_EQ(read(m), 0) << modelfile::read_failure();
  const auto& A = TRANS00;
  EXPECT_EQ(modelfile::control_block().item_count, 104);
  EXPECT_DOUBLE_EQ(A.TRSVIS(3, 5), 4.5);
  EXPECT_EQ(A.ITRTHK(3), 0);
  EXPECT_DOUBLE_EQ(A.TRSTHK(1, 5), 0.0);
  EXPECT_DOUBLE_EQ(A.SSVISB(3, 2, 1), 2.21);
  EXPECT_DOUBLE_EQ(A.SSTHK(3, 2, 2), 0.0);
  EXPECT_DOUBLE_EQ(A.SSSURA(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(A.SSIFTA(1, 2), 0.0);
  EXPECT_DOUBLE_EQ(A.THKBCF(2, 7, 3), 0.0);
  EXPECT_DOUBLE_EQ(A.BPVIS(2), 2.5);
  EXPECT_EQ(A.NBPTHK, 0);
  EXPECT_EQ(A.NBPSUR, 0);
  EXPECT_EQ(A.NBPIFT, 0);
}

TEST_F(TransportRead, SixColumnIntegersInAFileWithoutVersionLine) {
  // The rest of such a file has integers of 4 columns (and a 104-item control block); the
  // section keeps 13 of 6.
  tools::ModelSpec m = fixture::mixed_solvent_model();
  m.version_line = "CHEMISTRY MODEL";
  const tools::DbsWriter w = tools::write_model(m);
  ASSERT_EQ(fixture::read_text(dir, w.text()), 0) << modelfile::read_failure();
  EXPECT_EQ(w.lines()[static_cast<std::size_t>(w.line_of("control block") + 1)].substr(0, 5), "   0 ");
  EXPECT_EQ(TRANS00.KBPCON(2, 2), 5);
  EXPECT_EQ(TRANS00.ITRVIS(3), 3);
  EXPECT_EQ(CSOL3L.N(1), 10);
}

TEST_F(TransportRead, InterfacialTensionForms) {
  struct Case {
    int form;
    double a21, b21, c12;
  };
  // Form 2: four values per pair (a and b of each order); 3: six; any other form: none, and
  // the file goes on with the next block.
  for (const Case& c : {Case{2, 3.0, 4.0, 0.0}, Case{3, 4.0, 5.0, 3.0}, Case{5, 0.0, 0.0, 0.0}}) {
    elec::ALLTRAN(1);
    tools::ModelSpec m = fixture::mixed_solvent_model();
    m.transport.interfacial_form = c.form;
    ASSERT_EQ(read(m), 0) << c.form << ": " << modelfile::read_failure();
    const auto& A = TRANS00;
    EXPECT_DOUBLE_EQ(A.SSIFTA(2, 1), c.a21) << c.form;
    EXPECT_DOUBLE_EQ(A.SSIFTB(2, 1), c.b21) << c.form;
    EXPECT_DOUBLE_EQ(A.SSIFTC(1, 2), c.c12) << c.form;
    EXPECT_DOUBLE_EQ(A.SSSURB(1, 2), 0.7) << c.form;
    EXPECT_DOUBLE_EQ(A.TRIPRA(1, 2, 5), 0.5) << c.form;
  }
}

TEST_F(TransportRead, AmmoniaSolventOnlyAsTheExactLastName) {
  struct Case {
    const char* last;
    const char* first;
    int flag;
  };
  for (const Case& c : {Case{"NH4OHAQ         ", "H2O", 1}, Case{"NH4OHAQ", "H2O", 1},
                        Case{"nh4ohaq", "H2O", 0}, Case{" NH4OHAQ", "H2O", 0},
                        Case{"H2O", "NH4OHAQ", 0}}) {
    tools::ModelSpec m = fixture::mixed_solvent_model();
    m.transport.solvents[2].name = c.last;
    m.transport.solvents[0].name = c.first;
    ASSERT_EQ(read(m), 0) << modelfile::read_failure();
    EXPECT_EQ(TRANS00.LNH4OH, c.flag) << '"' << c.last << '"';
  }
}

TEST_F(TransportRead, LaterModelWithLargerExtentsGetsNewArrays) {
  tools::ModelSpec small = fixture::mixed_solvent_model();
  small.transport.solvents.pop_back();
  small.transport.solvent_pairs.resize(1);
  small.transport.conductivity_pairs.resize(2);
  ASSERT_EQ(read(small), 0) << modelfile::read_failure();
  auto& A = TRANS00;
  EXPECT_EQ(A.TRSNAM.extent(1), 2);
  EXPECT_EQ(A.KBPCON.extent(2), 2);
  EXPECT_EQ(A.LNH4OH, 0);

  ASSERT_EQ(read(fixture::mixed_solvent_model()), 0) << modelfile::read_failure();
  EXPECT_EQ(A.TRSNAM.extent(1), 3);
  EXPECT_EQ(A.SSVISB.extent(1), 3);
  EXPECT_EQ(A.KBPCON.extent(2), 4);
  EXPECT_DOUBLE_EQ(A.SSVISB(3, 2, 1), 2.21);
  EXPECT_DOUBLE_EQ(A.BPCON(4), 10.0);
  EXPECT_TRUE(elec::transport_arrays_fit());

  // A smaller model after it keeps the arrays as they are; the counts are its own.
  A.SSSURB(3, 3) = 5.0;
  ASSERT_EQ(read(small), 0) << modelfile::read_failure();
  EXPECT_EQ(A.TRSNAM.extent(1), 3);
  EXPECT_EQ(A.NTRSLV, 2);
  EXPECT_EQ(A.NBPCON, 2);
  EXPECT_DOUBLE_EQ(A.SSSURB(3, 3), 5.0);
}

// ---- the order of the conductivity pair list -----------------------------------------------

using Keys = std::vector<std::array<int, 5>>;

// The two exchange passes as they stand, quadratic.
void reference_sort(Keys& k, std::vector<double>& v) {
  const std::size_t n = k.size();
  auto key1 = [&](std::size_t e) { return static_cast<long long>(k[e][0]) * 10000 + k[e][1]; };
  auto key2 = [&](std::size_t e) {
    return static_cast<long long>(k[e][2]) * 1000000 + static_cast<long long>(k[e][3]) * 100 + k[e][4];
  };
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i; j < n; ++j)
      if (key1(j) < key1(i)) {
        std::swap(k[i], k[j]);
        std::swap(v[i], v[j]);
      }
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i; j < n; ++j)
      if (key1(j) == key1(i) && key2(j) < key2(i)) {
        std::swap(k[i], k[j]);
        std::swap(v[i], v[j]);
      }
}

void fast_sort(Keys& k, std::vector<double>& v) {
  const int n = static_cast<int>(k.size());
  base::Array<int, 2> key;
  base::Array<double, 1> val;
  key.allocate(5, std::max(n, 1));
  val.allocate(std::max(n, 1));
  for (int e = 1; e <= n; ++e) {
    for (int i = 1; i <= 5; ++i) key(i, e) = k[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(i - 1)];
    val(e) = v[static_cast<std::size_t>(e - 1)];
  }
  modelfile::sort_pair_list(key, val, n);
  for (int e = 1; e <= n; ++e) {
    for (int i = 1; i <= 5; ++i) k[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(i - 1)] = key(i, e);
    v[static_cast<std::size_t>(e - 1)] = val(e);
  }
}

TEST(PairListOrder, EqualKeysEndAsTheExchangePassesLeaveThem) {
  // Not a stable sort: of two equal keys ahead of a smaller one, the first ends last.
  EXPECT_EQ(modelfile::exchange_sort_order({2, 2, 1}), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(modelfile::exchange_sort_order({3, 1, 2, 1}), (std::vector<int>{1, 3, 2, 0}));
  EXPECT_EQ(modelfile::exchange_sort_order({}), std::vector<int>{});
  EXPECT_EQ(modelfile::exchange_sort_order({5, 5, 5}), (std::vector<int>{0, 1, 2}));
}

TEST(PairListOrder, AgreesWithTheQuadraticPasses) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 400; ++trial) {
    const int n = static_cast<int>(rng() % 60);
    const int range = 1 + static_cast<int>(rng() % 4);  // few distinct keys: many ties
    Keys k(static_cast<std::size_t>(n));
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int e = 0; e < n; ++e) {
      for (auto& x : k[static_cast<std::size_t>(e)]) x = static_cast<int>(rng() % range);
      v[static_cast<std::size_t>(e)] = e;  // identifies the entry
    }
    if (trial % 7 == 0)  // keys that collide: K2 of 10000 reaches into K1, K5 of 100 into K4
      for (auto& x : k) {
        x[1] = (x[1] % 2) * 10000;
        x[4] = (x[4] % 2) * 100;
      }
    Keys kr = k, kf = k;
    std::vector<double> vr = v, vf = v;
    reference_sort(kr, vr);
    fast_sort(kf, vf);
    ASSERT_EQ(kf, kr) << "trial " << trial;
    ASSERT_EQ(vf, vr) << "trial " << trial;
  }
}

TEST(PairListOrder, LongListsWithRunsOfEqualKeys) {
  // 3000 entries: descending with runs of equal keys (the most exchanges), and keys cycling
  // through 40 values downwards (long runs rotated many times between their appends).
  const int n = 3000;
  for (int pattern = 0; pattern < 2; ++pattern) {
    Keys k(n);
    std::vector<double> v(n);
    for (int e = 0; e < n; ++e) {
      k[static_cast<std::size_t>(e)] = pattern == 0 ? std::array<int, 5>{(n - e) / 7 % 40, (n - e) / 3 % 5, (n - e) % 2, 0, 1}
                                                    : std::array<int, 5>{39 - e % 40, 1, e % 3, 0, 0};
      v[static_cast<std::size_t>(e)] = e;
    }
    Keys kr = k, kf = k;
    std::vector<double> vr = v, vf = v;
    reference_sort(kr, vr);
    fast_sort(kf, vf);
    EXPECT_EQ(kf, kr) << pattern;
    EXPECT_EQ(vf, vr) << pattern;
  }
}

// ---- bad input ----------------------------------------------------------------------------

class TransportBadInput : public TransportRead {
 protected:
  void expect_refused(const std::vector<std::string>& lines, const std::vector<std::string>& fragments,
                      const std::string& note) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    EXPECT_EQ(fixture::read_text(dir, text), 1) << note;
    const std::string& msg = modelfile::read_failure();
    EXPECT_NE(msg.find(dir.file("model.dbs")), std::string::npos) << note << ": " << msg;
    EXPECT_NE(msg.find("transport-property section"), std::string::npos) << note << ": " << msg;
    for (const std::string& f : fragments) EXPECT_NE(msg.find(f), std::string::npos) << note << ": " << msg;
    EXPECT_FALSE(modelfile::model_loaded()) << note;
    EXPECT_FALSE(base::units().is_open(CSOLRD.IDBSUN)) << note;
  }
  // Line number (1-based) of the first data line of the array whose title is given.
  static int data_line(const tools::DbsWriter& w, const std::string& title) {
    const auto& l = w.lines();
    const auto at = std::find(l.begin() + w.line_of("transport-property section") - 1, l.end(), title);
    return static_cast<int>(at - l.begin()) + 4;
  }
};

TEST_F(TransportBadInput, TruncatedSection) {
  const tools::DbsWriter w = tools::write_model(fixture::mixed_solvent_model());
  for (const char* title : {"SOLVENT NAMES", "SOLVENT PAIR INTERFACIAL TENSION", "CONDUCTIVITY PAIR LIST VALUES",
                            "INTERFACIAL TENSION PAIR LIST VALUES"}) {
    // The file ends inside the array's header, or after its first data line.
    for (int keep : {1, 4}) {
      const int first = data_line(w, title) - 3;
      std::vector<std::string> lines(w.lines().begin(), w.lines().begin() + first - 1 + keep);
      // the pair-list values are one line long: ending after it leaves only the next section
      if (keep == 4 && std::string(title) == "INTERFACIAL TENSION PAIR LIST VALUES") continue;
      expect_refused(lines, {"line " + std::to_string(first + keep), "ends early"},
                     std::string(title) + " " + std::to_string(keep));
    }
  }
}

TEST_F(TransportBadInput, RecordsThatDoNotMatchTheirLayout) {
  const tools::DbsWriter w = tools::write_model(fixture::mixed_solvent_model());
  struct Case {
    const char* title;
    std::size_t column;
    const char* text;
    const char* fragment;
  };
  for (const Case& c : {Case{"SOLVENT VISCOSITY FORM", 0, "   1.5", "ITRVIS"},
                        Case{"SOLVENT PAIRS", 6, "    x2", "solvent pairs"},
                        Case{"SOLVENT DENSITY", 13, "  0.2?00E+01", "TRSDEN"},
                        Case{"CONDUCTIVITY PAIR LIST KEYS", 0, "ABCDEF", "KBPCON"},
                        Case{"LIMITING POINT VALUES", 0, "   1.0E+9999", "CLMVAL"}}) {
    std::vector<std::string> lines = w.lines();
    const int at = data_line(w, c.title);
    std::string& l = lines[static_cast<std::size_t>(at - 1)];
    l.resize(std::max(l.size(), c.column + std::string(c.text).size()), ' ');
    l.replace(c.column, std::string(c.text).size(), c.text);
    expect_refused(lines, {"line " + std::to_string(at), c.fragment}, c.title);
  }
}

TEST_F(TransportBadInput, IndicesOutsideTheirTables) {
  struct Case {
    const char* note;
    void (*change)(tools::TransportSection&);
    std::vector<std::string> fragments;
  };
  const Case cases[] = {
      {"pair solvent", [](tools::TransportSection& t) { t.solvent_pairs[1].t = 4; },
       {"solvent pairs", "entry 2: solvent index 4 is outside 1..3"}},
      {"pair solvent 0", [](tools::TransportSection& t) { t.solvent_pairs[0].s = 0; },
       {"entry 1: solvent index 0 is outside 1..3"}},
      {"triple solvent", [](tools::TransportSection& t) { t.solvent_triples[0].t = 7; },
       {"solvent triples", "solvent index 7 is outside 1..3"}},
      {"triple third", [](tools::TransportSection& t) { t.solvent_triples[0].u = 202; },
       {"third index 202 is outside 1..201"}},
      {"point", [](tools::TransportSection& t) { t.limiting_points[3].point = 11; },
       {"limiting-table points", "entry 4: point index 11 is outside 1..10"}},
      {"species", [](tools::TransportSection& t) { t.limiting_points[0].species = 301; },
       {"species index 301 is outside 1..300"}},
      {"table solvent", [](tools::TransportSection& t) { t.limiting_tables[0].solvent = -1; },
       {"limiting tables", "solvent index -1"}},
      {"size species", [](tools::TransportSection& t) { t.sizes[2].species = 0; },
       {"size parameters", "entry 3: species index 0"}},
      {"slot", [](tools::TransportSection& t) { t.limiting_constituents[2].slot = 5; },
       {"limiting-set constituents", "slot index 5 is outside 1..4"}},
      {"link", [](tools::TransportSection& t) { t.viscosity_constituents[0].link = 8; },
       {"VLCNAM links", "entry 1: species link 8 exceeds the model's species (7)"}},
      {"coefficient", [](tools::TransportSection& t) { t.viscosity_coefficients[1].index[0] = 4; },
       {"viscosity coefficients", "coefficient index 4 is outside 1..3"}},
      {"thermal coefficient", [](tools::TransportSection& t) { t.thermal_coefficients[0].index[2] = 202; },
       {"thermal-conductivity coefficients", "solvent index 202"}},
      {"diffusivity parameter", [](tools::TransportSection& t) { t.diffusivity[0].index[0] = 5; },
       {"self-diffusivity parameters", "parameter index 5 is outside 1..4"}},
      {"point count", [](tools::TransportSection& t) { t.limiting_tables[1].points = 11; },
       {"NCLMPT", "point count 11 exceeds the points of a table (10)"}},
      {"constituent count", [](tools::TransportSection& t) { t.viscosity_counts[0].count = 5; },
       {"NVLCNS", "constituent count 5 exceeds the slots of a species (4)"}},
  };
  for (const Case& c : cases) {
    tools::ModelSpec m = fixture::mixed_solvent_model();
    c.change(m.transport);
    expect_refused(tools::write_model(m).lines(), c.fragments, c.note);
  }
}

TEST_F(TransportBadInput, CountsBeyondTheCapacities) {
  tools::ModelSpec m = fixture::mixed_solvent_model();
  m.items[82] = 202;
  const tools::DbsWriter w = tools::write_model(m);
  expect_refused(w.lines(),
                 {"line " + std::to_string(w.line_of("transport-property section")),
                  "202 transport solvents exceed the solvent capacity of 201"},
                 "solvents");
  // A damaged pair-list count: the list is made for it, and its read runs into the next array.
  const tools::DbsWriter v = tools::write_model(fixture::mixed_solvent_model());
  std::vector<std::string> lines = v.lines();
  const int item = 90;
  std::string& l = lines[static_cast<std::size_t>(v.line_of("control block") + 2 + (item - 1) / 13 - 1)];
  l.replace(static_cast<std::size_t>((item - 1) % 13 * 6), 6, "999999");
  expect_refused(lines, {"KBPCON", "is not an integer"}, "pair list");
}

TEST_F(TransportBadInput, SuccessAfterRefusal) {
  tools::ModelSpec m = fixture::mixed_solvent_model();
  m.transport.solvent_pairs[0].s = 9;
  ASSERT_EQ(read(m), 1);
  ASSERT_EQ(read(fixture::mixed_solvent_model()), 0) << modelfile::read_failure();
  EXPECT_DOUBLE_EQ(TRANS00.SSVISA(2, 1, 1), 0.11);
}

}  // namespace
