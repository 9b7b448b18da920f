// Tables derived from the names, compositions and charges: classes and special species,
// materials and merged codes, kinetics balances, complex pairs, ion lists and complex groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/derived.hpp"
#include "modelfile/surface_tables.hpp"

namespace {

using namespace data;

class Derived : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_model_storage(); }
  void species(const std::vector<std::string>& names) {
    CSOL2A.NU = static_cast<int>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) CSOL2J.VNAME(static_cast<long long>(i) + 1) = names[i];
  }
  void inputs(const std::vector<std::string>& names) {
    CSOL2A.NI = static_cast<int>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) CSOL2J.SPNAME(static_cast<long long>(i) + 1) = names[i];
  }
};

TEST_F(Derived, ClassesFromNameEndings) {
  species({"H2O", "NAION", "NACLAQ", "ABCDEFGHIJKLMNAQ", "XYZVAP", "NACL.2H2O", "NACLPPT", "ABCDLT",
           "FELT X", "ZCPI", "ZCPM", "ZSUS", "QSOL", "ABCDEFGHIJKLMPPT"});
  inputs({"H2OIN", "NACLIN", "ABCDEFGHIJKLMNIN", "XYZIN", "ABCDEFGHIJKLMIN"});
  elec::LAP10();
  const auto& e = CSOL2E;
  EXPECT_EQ(e.IION(2), 3);
  EXPECT_EQ(e.IAQ(2), 0);  // an ion is not classified further
  EXPECT_EQ(e.IINFLO(2), 0);
  EXPECT_EQ(e.IAQ(3), 5);
  EXPECT_EQ(e.IINFLO(3), 2);
  EXPECT_EQ(e.IAQ(4), 15);  // fixed columns
  EXPECT_EQ(e.IINFLO(4), 3);
  EXPECT_EQ(e.IVAP(5), 4);
  EXPECT_EQ(e.IINFLO(5), 4);
  EXPECT_EQ(e.IDOT(6), 5);
  EXPECT_EQ(e.IINFLO(6), 2);
  EXPECT_EQ(e.IPPT(7), 5);
  EXPECT_EQ(e.ILT(8), 5);
  EXPECT_EQ(e.ILT(9), 3);  // "LT " starting in column 3: base length 0
  EXPECT_EQ(e.ICPI(10), 2);
  EXPECT_EQ(e.ICPM(11), 2);
  EXPECT_EQ(e.ISUS(12), 2);
  EXPECT_EQ(e.ISOL(13), 2);
  EXPECT_EQ(e.IPPT(14), 14);
  EXPECT_EQ(e.IINFLO(14), 5);
  // The chain stops at the first class: NACLAQ's later lists stay as they were.
  EXPECT_EQ(e.ISOL(3), 0);
  // Input species: "IN" in columns 15-16 and the derived forms.
  EXPECT_EQ(e.IIN(1), 4);
  EXPECT_EQ(e.IIN(3), 15);
  EXPECT_EQ(CTRA2C.INFPNM(3), "ABCDEFGHIJKLMNPP");
  EXPECT_EQ(CTRA2D.INFBNM(2), "NACL");
  // Cross links: the solid to its input species, by the name + "IN" rule.
  EXPECT_EQ(CSOL5H.ISPINF(7), 2);
  EXPECT_EQ(CSOL5H.IINFSP(2), 7);
  EXPECT_EQ(CSOL5H.ISPINF(1), 1);
  EXPECT_EQ(CSOL5H.IINFSP(1), 1);
  EXPECT_EQ(CSOL5H.ISPINF(2), 0);  // ions have no link
}

TEST_F(Derived, InputWithoutInEnding) {
  species({"H2O"});
  inputs({"WATER"});
  CSOLRD.NSOLCP = 1;
  CSOL103.ISOLCP(1) = 1;
  elec::LAP10();
  EXPECT_EQ(CSOL2E.IIN(1), 0);
  EXPECT_EQ(CTRA2D.INFBNM(1), "SOL");
  EXPECT_EQ(CTRA2C.INFPNM(1), "PPT");
}

TEST_F(Derived, HydrogenAndHydroxideIons) {
  struct Case {
    std::vector<std::string> names;
    int nhion;
  };
  const Case cases[] = {
      {{"H2O", "X", "H3OION", "A", "B", "C", "HION"}, 7},
      {{"H2O", "X", "H3OION", "A", "B", "C", "D", "E", "H3OION"}, 3},
      {{"H2O", "NAION"}, 0},
  };
  for (const Case& c : cases) {
    species(c.names);
    inputs({});
    elec::LAP10();
    EXPECT_EQ(CSOL2E.NHION, c.nhion);
  }
  species({"H2O", "OHION", "H2AQ", "OHION"});
  elec::LAP10();
  EXPECT_EQ(CSOL2E.NOHION, 4);
  EXPECT_EQ(CSOLRD.NH2AQ, 3);
  species({"H2O"});
  elec::LAP10();
  EXPECT_EQ(CSOL2E.NOHION, 4);  // kept when none
}

TEST_F(Derived, MaterialList) {
  CSOLRD.NELTCD = 2;
  CSOL73.ELTCOD(1) = 1;
  CSOL73.ELTCOD(2) = 8;
  CSOL2A.NI = 2;
  const int a[] = {1, 11, 0, 8};
  for (int c = 1; c <= 4; ++c) {
    CSOL2A.NICOMP(c, 1) = a[c - 1];
    CSOL2A.CIROMP(c, 1) = 10.0 * c;
  }
  CSOL2A.NICOMP(1, 2) = 17;
  CSOL2A.CIROMP(1, 2) = 3.0;
  CSOL2A.NU = 1;
  CSOL2A.NCOMP(1, 1) = 11;
  CSOL2A.NCOMP(2, 1) = 0;
  CSOL2A.NCOMP(3, 1) = 17;
  elec::MATSET();
  EXPECT_EQ(CSOLRD.NMATL, 4);
  const int l[] = {1, 8, 11, 17};
  for (int t = 1; t <= 4; ++t) EXPECT_EQ(CSOL5H.MATLST(t), l[t - 1]);
  EXPECT_EQ(CSOL5H.MATAMT(3, 1), 20.0);
  EXPECT_EQ(CSOL5H.MATAMT(2, 1), 40.0);  // slot 4 taken after the empty slot 3
  EXPECT_EQ(CSOL2L.MATINX(4, 1), 0);     // ... but the position pass stops at the 0
  EXPECT_EQ(CSOL2L.MATSPX(1, 1), 3);
  EXPECT_EQ(CSOL2L.MATSPX(3, 1), 0);
  EXPECT_EQ(modelfile::material_count(), 4);
}

TEST_F(Derived, KineticBalances) {
  CSOL5F.KINSPC.reset();
  CSOL5F.KINSPC.allocate(20, 2);
  CSOL5F.KINCOF.reset();
  CSOL5F.KINCOF.allocate(20, 2);
  CSOL5F.KINMBM.reset();
  CSOL5F.KINMBM.allocate(300, 2);
  CSOL5F.KINMBM(5, 2) = 99.0;
  CSOLRD.NKINR = 1;
  CSOL2A.NU = 20;
  for (int k = 1; k <= 20; ++k) {
    CSOL5F.KINSPC(k, 1) = k;
    CSOL5F.KINCOF(k, 1) = 1.0;
    CSOL2A.NCOMP(1, k) = 1;
    CSOL2A.CROMP(1, k) = 0.5;
    CSOL2L.MATSPX(1, k) = 1;
  }
  // Species 20's second material is not in the material list: no balance row for it.
  CSOL2A.NCOMP(2, 20) = 5;
  CSOL2L.MATSPX(2, 20) = 0;
  elec::KINMB();
  EXPECT_DOUBLE_EQ(CSOL5F.KINMBM(1, 1), 10.0);  // all 20 participants used
  EXPECT_EQ(CSOL5F.KINMBM(5, 2), 0.0);          // cleared whole
}

TEST_F(Derived, MergedMaterialCodes) {
  struct Case {
    std::vector<int> list;
    std::vector<int> before, after;
  };
  CSOL2A.MBCH = 1;
  const Case cases[] = {
      {{5, 7, 0, 9, 1, 3, 0}, {5, 7, 9, 1, 3, 4}, {5, 5, 1, 1, 1, 4}},
      {{5, 0, 7, 9, 0}, {5, 7, 9}, {5, 7, 9}},
      {{5, 7}, {5, 7}, {5, 7}},
      {{5, 7, 0, 0, 9, 3, 0}, {7, 9}, {5, 9}},
  };
  for (const Case& c : cases) {
    CSOL5I.NMRGL = static_cast<int>(c.list.size());
    for (std::size_t k = 0; k < c.list.size(); ++k) CSOL5I.MRGLST(static_cast<long long>(k) + 1) = c.list[k];
    CSOL2A.NU = 1;
    CSOL2A.NI = 1;
    for (int s = 1; s <= 10; ++s) {
      CSOL2A.NCOMP(s, 1) = s <= static_cast<int>(c.before.size()) ? c.before[static_cast<std::size_t>(s - 1)] : 0;
      CSOL2A.NICOMP(s, 1) = CSOL2A.NCOMP(s, 1);
    }
    elec::REDMATC();
    for (std::size_t s = 0; s < c.after.size(); ++s) {
      EXPECT_EQ(CSOL2A.NCUMP(static_cast<long long>(s) + 1, 1), c.after[s]) << s;
      EXPECT_EQ(CSOL2A.NICUMP(static_cast<long long>(s) + 1, 1), c.after[s]) << s;
    }
  }
}

TEST_F(Derived, ComplexPairs) {
  // Species 2: "XCPI" (p = 2) of charge -1 with HION (b = 2): name "X" + "H" + "IN".
  species({"H2O", "XCPI", "HION", "OHION", "ABCDEFGHIJKLCPI", "YCPI"});
  inputs({"XHIN"});
  elec::LAP10();
  CSOL2F.ZERM(2) = -1;
  CSOL2F.ZERM(3) = 1;
  CSOL2F.ZERM(4) = -1;
  CSOL2F.ZERM(5) = 1;
  CSOL2F.ZERM(6) = 0;  // neutral: no pair
  elec::SCLOCA();
  EXPECT_EQ(CSOL109.NSCLOC, 2);
  EXPECT_EQ(CSOL109.SCLOC(1, 1), 2);
  EXPECT_EQ(CSOL109.SCLOC(2, 1), 3);
  EXPECT_EQ(CSOL109.SCLOC(3, 1), 1);
  // p = 13, OHION b = 3: c = 0 still fits: stem of 12 + "OH" + "IN".
  EXPECT_EQ(CSOL109.SCLOC(1, 2), 5);
  EXPECT_EQ(CSOL109.SCLOC(2, 2), 4);
  EXPECT_EQ(CSOL109.SCLOC(3, 2), 0);
}

TEST_F(Derived, ComplexPairNameTooLongIsCut) {
  species({"H2O", "ABCDEFGHIJKLCPI", "NAXYION"});
  inputs({"ABCDEFGHILNAXYIN"});
  elec::LAP10();
  CSOL2E.NHION = 3;  // an ion with a 4-character stem (b = 5)
  CSOL2F.ZERM(2) = -1;
  CSOL2F.ZERM(3) = 1;
  elec::SCLOCA();
  ASSERT_EQ(CSOL109.NSCLOC, 1);
  // c = 13 + 5 - 16 = 2: the first 9 stem characters, then the 12th, then NAXY and IN.
  EXPECT_EQ(CSOL109.SCLOC(3, 1), 1);
}

TEST_F(Derived, ComplexPairsMakeRoom) {
  std::vector<std::string> names = {"H2O", "HION", "OHION"};
  for (int i = 0; i < 200; ++i) names.push_back("C" + std::to_string(i) + "CPI");
  species(names);
  inputs({});
  elec::LAP10();
  CSOL2F.ZERM(2) = 1;
  CSOL2F.ZERM(3) = -1;
  for (int i = 4; i <= 203; ++i) CSOL2F.ZERM(i) = (i % 2 == 0) ? -1 : 1;
  elec::SCLOCA();
  EXPECT_EQ(CSOL109.NSCLOC, 200);
  CSOL2F.ZERM(3) = 0;
  CSOL2E.IION(3) = 3;
  CSOL2F.ZERM(3) = -1;
  for (int i = 4; i <= 203; ++i) CSOL2F.ZERM(i) = 1;  // all pair with OHION only
  elec::SCLOCA();
  EXPECT_EQ(CSOL109.NSCLOC, 200);
}

TEST_F(Derived, IonInteractionLists) {
  species({"H2O", "NAION", "CLION", "NACLAQ", "ZEROION", "CO2AQ", "CAION"});
  inputs({});
  elec::LAP10();
  const double z[] = {0, 1, -1, 0, 0, 0, 2};
  for (int i = 1; i <= 7; ++i) CSOL2F.ZERM(i) = z[i - 1];
  CSOLRD.IPZMOD = 0;
  elec::IONLOCA();
  EXPECT_EQ(CSOL2M.IPZCAT.size(), 0);  // switch off: nothing
  CSOLRD.IPZMOD = 1;
  elec::IONLOCA();
  EXPECT_EQ(CSOL2M.IPZCAT(1), 2);
  EXPECT_EQ(CSOL2M.IPZCAT(2), 7);
  EXPECT_EQ(CSOL2M.IPZANI(1), 3);
  EXPECT_EQ(CSOL2M.IPZION(7), 2);
  EXPECT_EQ(CSOL2M.IPZION(3), -1);
  EXPECT_EQ(CSOL2M.IPZION(5), 0);  // an ion of charge 0 is in neither list
  EXPECT_EQ(CSOL2M.IPZNEU(2), 6);
  EXPECT_EQ(CSOL2M.IPZNPS(4), 1);
  EXPECT_DOUBLE_EQ(CSOL2M.ZIONPZ(7), 2.0);
  EXPECT_EQ(CSOLRD.NPZFST, 2);
  EXPECT_EQ(CSOLRD.NPZLST, 7);
  species({"NACLAQ", "XPPT"});
  elec::LAP10();
  elec::IONLOCA();
  EXPECT_EQ(CSOLRD.NPZFST, 0);  // species 1 is never taken
  EXPECT_EQ(CSOLRD.NPZLST, 1);
}

TEST_F(Derived, ComplexGroups) {
  // Two complexes with the same key on exchangeable materials 50 and 60.
  species({"H2O", "ACPM", "BCPM", "CCPM", "DCPM"});
  inputs({});
  elec::LAP10();
  auto comp = [](int s, std::vector<std::pair<int, double>> c) {
    for (std::size_t k = 0; k < c.size(); ++k) {
      CSOL2A.NCOMP(static_cast<long long>(k) + 1, s) = c[k].first;
      CSOL2A.CROMP(static_cast<long long>(k) + 1, s) = c[k].second;
    }
  };
  modelfile::SurfaceTables sf;
  for (int s = 2; s <= 5; ++s) sf.ISCPA(s) = 7;
  sf.ISCPB(2) = 50;
  sf.ISCPB(3) = 60;
  sf.ISCPB(4) = 50;
  sf.ISCPB(5) = 60;
  comp(2, {{11, 1}, {50, 1}});  // Na X
  comp(3, {{19, 1}, {60, 1}});  // K Y: Na and K differ, no group with 2
  comp(4, {{50, 1}, {30, 2}});  // X Z2
  comp(5, {{60, 1}, {30, 2}});  // Y Z2: grouped with 4
  CSOL2A.NK = 2;
  CSOL2C.NREACT(1, 1) = 1;
  CSOL2C.NREACT(2, 1) = 5;
  CSOL2C.NREACT(1, 2) = 1;
  CSOL109.KCPXRX(2) = 9;
  elec::CPXSET();
  EXPECT_EQ(CSOL109.KCPXGR(2), 1);
  EXPECT_EQ(CSOL109.KCPXGR(3), 2);
  EXPECT_EQ(CSOL109.KCPXGR(4), 3);
  EXPECT_EQ(CSOL109.KCPXGR(5), 3);
  EXPECT_EQ(CSOL109.CPXREP(4), 1.0);
  EXPECT_EQ(CSOL109.CPXREP(5), 0.0);
  EXPECT_EQ(CSOL109.KCPXRX(1), 7);
  EXPECT_EQ(CSOL109.KCPXRX(2), 0);  // no complex species: cleared
}

}  // namespace
