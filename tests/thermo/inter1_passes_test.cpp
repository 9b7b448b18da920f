// The regression passes of INTER1: every family of type codes writes its table element with its
// side effects, the edge cases of the parameter pass (A after B, symmetric and one-sided pairs,
// new MSESST and DENPAQ rows, HW of an anion, no source, locations outside the tables) and the
// reference-state pass against the NBS tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "model_fixture.hpp"
#include "services/streams.hpp"
#include "thermo/params.hpp"
#include "thermo/regression_passes.hpp"

namespace {

using thermo_test::fresh;

class Inter1Passes : public thermo_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    make_model(4, 2);
    data::CSOL2A.NS = 0;
    data::CSOL2B.NGTD = 0;
    auto& b = data::CSOL2B;
    fresh(b.KFLAG, 2);
    fresh(b.TDCOEF, 3, 3, 2);
    fresh(b.TDGEN, 8, 2);
    fresh(data::CSOL5F.KINPAR, 26, 2);
    fresh(data::CSOL5I.AUXMTA, 5, 5);
    fresh(data::CSOL5I.AUXMTB, 5, 5);
    fresh(data::CSOL2G.SRKKIJ, 6, 2);
    fresh(data::CSOL2G.CRITSP, 3, 2);
    fresh(data::CSOL2G.VSOLC, 2, 2);
    fresh(data::CSOL2F.DENPAQ, 8, 1);
    fresh(data::CSOL2F.DENPIT, 6, 2);
    fresh(data::CSOL1K.PZBCOF, 8, 2);
    fresh(data::CSOL1K.PZTCOF, 6, 2);
    fresh(data::CSOL128A.DIEPAR, 4, 2);
    fresh(data::CSOL128A.RUQ, 2);
    fresh(data::CSOL128A.QUQ, 2);
    fresh(data::CSOL147.LDENC, 4, 4);
    fresh(data::CSOL128A.MSESST, 8, 1);
    fresh(data::CSOL128A.MSESTL, 1);
    fresh(data::CSOL24B.SCLNAM, 2);
    fresh(data::CSOL24A.SCLKCF, 17, 2);
    fresh(data::CSOL6.NETYPE, 8);
    fresh(data::CSOL6.NEPARM, 8);
    fresh(data::CSOL9.PRVAL, 8);
    fresh(data::CSOL9.IPRVAR, 8);
    if (!data::CTRA2K.LINBUF.allocated()) fresh(data::CTRA2K.LINBUF, 1200);  // the message lines
    data::CSOL2F.NPITAQ = 0;
    data::CUNTHM.NMSESS = 0;
    data::CUNTHM.NSCL = 2;
    data::CSOL2J.AKNAME(1) = "KCALCITE";
    data::CSOL24B.SCLNAM(2) = "CALCITE";
    data::CSOL2E.IPPT(4) = 5;
    data::CSOL2F.ZERM(3) = -1.0;
    data::CENGIN.IREGPV = 1;
  }
  void TearDown() override {
    auto& b = data::CSOL2B;
    b.KFLAG.reset(), b.TDCOEF.reset(), b.TDGEN.reset();
    data::CSOL5F.KINPAR.reset();
    data::CSOL5I.AUXMTA.reset(), data::CSOL5I.AUXMTB.reset();
    for (auto* a : {&data::CSOL2G.SRKKIJ, &data::CSOL2G.CRITSP, &data::CSOL2G.VSOLC, &data::CSOL2F.DENPAQ,
                    &data::CSOL2F.DENPIT, &data::CSOL1K.PZBCOF, &data::CSOL1K.PZTCOF, &data::CSOL128A.DIEPAR,
                    &data::CSOL147.LDENC, &data::CSOL128A.MSESST, &data::CSOL24A.SCLKCF})
      a->reset();
    data::CSOL128A.RUQ.reset(), data::CSOL128A.QUQ.reset(), data::CSOL128A.MSESTL.reset();
    data::CSOL24B.SCLNAM.reset();
    data::CSOL6.NETYPE.reset(), data::CSOL6.NEPARM.reset(), data::CSOL9.PRVAL.reset(), data::CSOL9.IPRVAR.reset();
    auto& g = data::CENGIN;
    g.IREGPV = g.NPRVAR = g.NPLINK = g.NREFC = 0;
    g.REFNAM.reset(), g.REFELM.reset(), g.IREFMD.reset(), g.IPLINK.reset(), g.RPLINK.reset();
    data::CSOL2F.NPITAQ = 0;
    data::CUNTHM.NMSESS = data::CUNTHM.NSCL = 0;
    ModelFixture::TearDown();
  }
  // The parameters (code, location, value) in order, then INTER1.
  void apply(const std::vector<std::tuple<int, int, double>>& p) {
    data::CENGIN.NPRVAR = static_cast<int>(p.size());
    for (int k = 1; k <= static_cast<int>(p.size()); ++k) {
      const auto& [c, l, v] = p[static_cast<std::size_t>(k - 1)];
      data::CSOL6.NETYPE(k) = c;
      data::CSOL6.NEPARM(k) = l;
      data::CSOL9.PRVAL(k) = v;
    }
    elec::INTER1(298.15);
  }
};

// One row per code family: the element written and its side effects.
TEST_F(Inter1Passes, EachFamilyWritesItsTable) {
  using data::CSOL2F;
  struct Row {
    int code, loc;
    double x;
    std::function<double()> got;
    double want;
  };
  const std::vector<Row> rows = {
      {3, 1, 2.5, [] { return data::CSOL2B.AXFIT(3, 1); }, 2.5},
      {3, 1, 2.5, [] { return data::CSOL24A.SCLKCF(4, 2); }, 2.5},  // the reaction's scaling entry
      {11, 2, 4.0, [] { return data::CSOL2B.TDCOEF(1, 3, 2); }, 4.0},
      {20, 1, 5.0, [] { return data::CSOL2B.TDGEN(5, 1); }, 5.0},
      {33, 2, 6.0, [] { return data::CSOL5F.KINPAR(4, 2); }, 6.0},
      {40, 1, 7.0, [] { return data::CSOL5F.KINPAR(12, 1); }, 7.0},
      {57, 2, 0.1, [] { return data::CSOL2G.SRKKIJ(4, 2); }, 0.1},
      {60, 2, 0.2, [] { return data::CSOL2F.DENPIT(3, 2); }, 0.2},
      {66, 2, 0.3, [] { return CSOL2F.HKF(3, 2); }, 0.3},
      {125, 2, 0.4, [] { return data::CSOL1K.PZBCOF(6, 2); }, 0.4},
      {160, 1, 0.5, [] { return data::CSOL1K.PZTCOF(3, 1); }, 0.5},
      {188, 2, 4.184, [] { return CSOL2F.HKF(5, 2); }, 1.0},
      {194, 4, 0.025, [] { return data::CSOL2G.VSOLC(1, 1); }, 25.0},  // the first solid
      {196, 2, 0.6, [] { return data::CSOL128A.DIEPAR(2, 2); }, 0.6},
      {200, 1, 0.7, [] { return data::CSOL128A.QUQ(1); }, 0.7},
      {203, 1, 8.368, [] { return CSOL2F.HKF(11, 1); }, 2.0},
      {214, 3, 0.8, [] { return data::CSOL147.LDENC(2, 3); }, 0.8},
      {285, 1, 647.1, [] { return data::CSOL2G.CRITSP(1, 1); }, 647.1},
      {287, 20001, 1e-5, [] { return CSOL2F.HKF(6, 2); }, 10.0},
      {288, 10002, 2e-6, [] { return data::CSOL2G.VSOLC(2, 2); }, 2.0},
  };
  for (const Row& r : rows) {
    apply({{r.code, r.loc, r.x}});
    EXPECT_NEAR(r.got(), r.want, 1e-12 * std::fabs(r.want)) << "code " << r.code;
  }
  // A critical datum makes the equation of state recompute its constants.
  const bool had = data::CSOL20.A3.allocated();
  if (!had) fresh(data::CSOL20.A3, 2);
  data::CSOL20.A3(1) = 0.5;
  apply({{286, 2, 50.0}});
  EXPECT_EQ(data::CSOL2G.CRITSP(2, 2), 50.0);
  EXPECT_EQ(data::CSOL20.A3(1), 0.0);
  if (!had) data::CSOL20.A3.reset();
  EXPECT_EQ(data::CSOL2B.KFORM(1), 1.0);
  EXPECT_EQ(data::CSOL2B.KFLAG(1), 1);
  EXPECT_EQ(data::CSOL2F.HKF(12, 2), 0.0);
}

// A after B keeps only A (B..G cleared, the scaling entry set to form 1); B after A keeps both.
TEST_F(Inter1Passes, AAfterBClearsTheOtherCoefficients) {
  apply({{2, 1, 3.0}, {1, 1, 1.5}});
  EXPECT_EQ(data::CSOL2B.AXFIT(1, 1), 1.5);
  EXPECT_EQ(data::CSOL2B.AXFIT(2, 1), 0.0);
  EXPECT_EQ(data::CSOL24A.SCLKCF(1, 2), 1.0);
  EXPECT_EQ(data::CSOL24A.SCLKCF(3, 2), 0.0);
  apply({{1, 1, 1.5}, {2, 1, 3.0}});
  EXPECT_EQ(data::CSOL2B.AXFIT(1, 1), 1.5);
  EXPECT_EQ(data::CSOL2B.AXFIT(2, 1), 3.0);
}

// Symmetric codes store at (a, b) and (b, a); IJ codes at (a, b) only and their JI twins at
// (b, a); HW of a species of charge -1 stores x - 53870.
TEST_F(Inter1Passes, PairsAndTheConventionalOmega) {
  apply({{55, 2003, 0.5}, {74, 1004, 0.25}, {76, 3005, 0.75}, {75, 2004, 0.125}});
  EXPECT_EQ(data::CSOL5I.AUXMTA(2, 3), 0.5);
  EXPECT_EQ(data::CSOL5I.AUXMTA(3, 2), 0.5);
  EXPECT_EQ(data::CSOL5I.AUXMTA(1, 4), 0.25);
  EXPECT_EQ(data::CSOL5I.AUXMTA(4, 1), 0.0);
  EXPECT_EQ(data::CSOL5I.AUXMTA(4, 2), 0.125);
  EXPECT_EQ(data::CSOL5I.AUXMTB(5, 3), 0.75);
  data::CSOL2F.HKF(12, 3) = 9.0;
  apply({{64, 3, 150000.0}});
  EXPECT_EQ(data::CSOL2F.HKF(1, 3), 150000.0 - 53870.0);
  EXPECT_EQ(data::CSOL2F.HKF(12, 3), 0.0);
}

// EP1-EP10 follow the rate parameters of a reaction's reactants (its negative stoichiometric
// coefficients); ERPH and EPPH write the two pH exponents; the solid codes also write the
// property row of every named solid of the species' name (HRFS the enthalpy, CPS1-CPS5 the heat
// capacity in cal), the other solid codes leave it alone.
TEST_F(Inter1Passes, KineticExponentsAndSolidPropertyRows) {
  auto& k = data::CSOL5F;
  fresh(k.KINCOF, 20, 2);
  fresh(k.KINPR2, 2, 2);
  k.KINCOF(1, 2) = -1.0;
  k.KINCOF(2, 2) = -2.0;
  k.KINCOF(3, 2) = 1.0;
  apply({{45, 2, 0.5}, {54, 1, 0.25}, {272, 1, 1.5}, {273, 2, 2.5}});
  EXPECT_EQ(k.KINPAR(15, 2), 0.5);  // 45 - 32 + 2
  EXPECT_EQ(k.KINPAR(22, 1), 0.25);  // 54 - 32 + 0
  EXPECT_EQ(k.KINPR2(1, 1), 1.5);
  EXPECT_EQ(k.KINPR2(2, 2), 2.5);
  k.KINCOF.reset();
  k.KINPR2.reset();

  auto& names = data::CSOL5L.SLDNAM;
  auto& prp = data::CSOL2C.A4;
  fresh(names, 3);
  fresh(prp, 18);
  data::CSOL2J.VNAME(4) = "HALITEPPT";
  names(2) = "SYLVITEPPT";
  names(1) = data::CSOL2J.VNAME(4);
  names(3) = data::CSOL2J.VNAME(4);
  data::CUNTHM.NSLDNM = 3;
  apply({{192, 4, -98000.0}, {186, 4, 41.84}, {190, 4, 8.368}, {191, 4, 7.0}, {194, 4, 0.025}});
  for (const int q : {1, 3}) {
    EXPECT_EQ(prp(6 * (q - 1) + 1), -98000.0) << q;
    EXPECT_NEAR(prp(6 * (q - 1) + 2), 10.0, 1e-12) << q;
    EXPECT_NEAR(prp(6 * (q - 1) + 6), 2.0, 1e-12) << q;
    EXPECT_EQ(prp(6 * (q - 1) + 3), 0.0) << q;
  }
  for (int e = 7; e <= 12; ++e) EXPECT_EQ(prp(e), 0.0) << e;  // the row of another name
  EXPECT_EQ(data::CSOL2F.HKF(7, 4), -98000.0);
  data::CUNTHM.NSLDNM = 0;
  names.reset();
  prp.reset();
}

// The mixed-solvent pair tables: one row per code family and range end. IJ codes write (a, b),
// their JI twins (b, a); the middle-range and density-parameter codes write both.
TEST_F(Inter1Passes, MixedSolventPairTables) {
  auto& c = data::CSOL126;
  auto& d = data::CMSE02;
  std::vector<base::Array<double, 2>*> tables = {&c.UQPAR01, &c.UQPAR03, &c.UQPAR04, &c.UQPAR05, &c.UQPAR06,
                                                 &c.UQPAR07, &c.UQPAR08, &c.UQPAR10, &c.MIDPAR01, &c.MIDPAR03,
                                                 &c.MIDPAR04, &c.MIDPAR05, &c.MIDPAR06, &c.MIDPAR08, &c.MIDPAR09,
                                                 &c.MIDPAR10, &c.MIDPAR11, &c.MIDPAR16,
                                                 &c.MIDPAR17, &c.MIDPAR22, &c.MIDPAR26, &d.SRPAR1, &d.SRPAR3,
                                                 &d.MRPAR01, &d.MRPAR10, &d.MRPAR11, &d.MRPAR15, &d.MRPAR16,
                                                 &d.MRPAR35, &d.MRPAR36, &d.MRPAR45};
  for (auto* t : tables) fresh(*t, 3, 3);
  struct Row {
    int code;
    base::Array<double, 2>* table;
    bool ij, symmetric;
  };
  const std::vector<Row> rows = {
      {100, &c.UQPAR01, true, false},  {101, &c.UQPAR01, false, false}, {104, &c.UQPAR03, true, false},
      {106, &c.UQPAR04, true, false},  {109, &c.UQPAR05, false, false}, {209, &c.UQPAR06, true, false},
      {210, &c.UQPAR06, false, false}, {212, &c.UQPAR07, false, false}, {224, &c.UQPAR08, true, false},
      {229, &c.UQPAR10, false, false}, {110, &c.MIDPAR01, true, true},  {112, &c.MIDPAR03, true, true},
      // BMD3, BMD4 are b's T^2 and ln T terms (slots 4, 5); CMD0-CMD4 are c's five (slots 6-10).
      {118, &c.MIDPAR04, true, true},  {119, &c.MIDPAR05, true, true},  {113, &c.MIDPAR06, true, true},
      {116, &c.MIDPAR09, true, true},  {117, &c.MIDPAR10, true, true},
      {230, &c.MIDPAR11, true, true},  {235, &c.MIDPAR16, true, true},  {242, &c.MIDPAR17, true, true},
      {247, &c.MIDPAR22, true, true},  {251, &c.MIDPAR26, true, true},  {170, &d.SRPAR1, true, false},
      {175, &d.SRPAR3, false, false},  {176, &d.MRPAR01, true, true},   {185, &d.MRPAR10, true, true},
      {217, &d.MRPAR11, true, true},   {221, &d.MRPAR15, true, true},   {252, &d.MRPAR16, true, true},
      {271, &d.MRPAR35, true, true},   {274, &d.MRPAR36, true, true},   {283, &d.MRPAR45, true, true},
  };
  for (const Row& r : rows) {
    for (auto* t : tables) t->fill(0.0);
    apply({{r.code, 10003, 0.5}});
    auto& t = *r.table;
    EXPECT_EQ(t(1, 3), r.ij || r.symmetric ? 0.5 : 0.0) << "code " << r.code;
    EXPECT_EQ(t(3, 1), !r.ij || r.symmetric ? 0.5 : 0.0) << "code " << r.code;
    double total = 0.0;
    for (auto* u : tables)
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) total += (*u)(i, j);
    EXPECT_EQ(total, r.symmetric ? 1.0 : 0.5) << "code " << r.code << " wrote another table";
  }
  // A pair outside the tables is skipped.
  for (auto* t : tables) t->fill(0.0);
  apply({{110, 40003, 0.5}, {100, 30004, 0.5}});
  for (auto* t : tables)
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ((*t)(i, j), 0.0);
  for (auto* t : tables) t->reset();
}

// A CPL code for a species without an MSESST row adds one row (the table re-created larger with
// its rows kept); a second CPL code in the same pass finds that row. A BD pair stored in reverse
// order is updated; a new pair grows the full DENPAQ table.
TEST_F(Inter1Passes, NewRowsGrowTheirTables) {
  data::CUNTHM.NMSESS = 1;
  data::CSOL128A.MSESST(1, 1) = 2.0;
  data::CSOL128A.MSESST(2, 1) = 11.0;
  apply({{236, 3, 4.184}, {238, 3, 8.368}});
  EXPECT_EQ(data::CUNTHM.NMSESS, 2);
  ASSERT_GE(data::CSOL128A.MSESST.extent(2), 2);
  EXPECT_EQ(data::CSOL128A.MSESST(2, 1), 11.0);
  EXPECT_EQ(data::CSOL128A.MSESST(1, 2), 3.0);
  EXPECT_NEAR(data::CSOL128A.MSESST(2, 2), 1.0, 1e-15);
  EXPECT_NEAR(data::CSOL128A.MSESST(4, 2), 2.0, 1e-15);
  EXPECT_GE(data::CSOL128A.MSESTL.size(), 2);

  data::CSOL2F.NPITAQ = 1;
  data::CSOL2F.DENPAQ(1, 1) = 4.0;
  data::CSOL2F.DENPAQ(2, 1) = 3.0;
  apply({{58, -30004, 0.5}, {59, -10002, 0.25}});
  EXPECT_EQ(data::CSOL2F.DENPAQ(3, 1), 0.5);
  EXPECT_EQ(data::CSOL2F.NPITAQ, 2);
  ASSERT_GE(data::CSOL2F.DENPAQ.extent(2), 2);
  EXPECT_EQ(data::CSOL2F.DENPAQ(1, 2), 1.0);
  EXPECT_EQ(data::CSOL2F.DENPAQ(2, 2), 2.0);
  EXPECT_EQ(data::CSOL2F.DENPAQ(4, 2), 0.25);
}

// A location outside its table is skipped, never written; a parameter without a source (its
// variable 0 under IREGPS, or neither switch positive) leaves every table as it was.
TEST_F(Inter1Passes, BadLocationsAndMissingSourcesAreSkipped) {
  apply({{66, 9, 1.0}, {214, 7, 1.0}, {125, 5, 1.0}, {3, 3, 1.0}, {66, 2, 0.5}});
  EXPECT_EQ(data::CSOL2F.HKF(3, 2), 0.5);  // the valid one after them is still applied
  data::CENGIN.IREGPV = 0;
  data::CUNTHM.IREGPS = 1;
  apply({{66, 2, 0.75}});  // IPRVAR(1) = 0
  EXPECT_EQ(data::CSOL2F.HKF(3, 2), 0.5);
  data::CUNTHM.IREGPS = -1;
  apply({{66, 2, 0.75}});
  EXPECT_EQ(data::CSOL2F.HKF(3, 2), 0.5);
  data::CUNTHM.IREGPS = 0;
}

// The links set a parameter from another before the tables are written; the standard-state
// cache and the last-state keys of the K values are emptied.
TEST_F(Inter1Passes, LinksAndCaches) {
  auto& g = data::CENGIN;
  g.NPLINK = 1;
  fresh(g.IPLINK, 2, 1);
  fresh(g.RPLINK, 2, 1);
  g.IPLINK(1, 1) = 2, g.IPLINK(2, 1) = 1;
  g.RPLINK(1, 1) = 2.0, g.RPLINK(2, 1) = 0.5;
  data::CSOL146.HKFCT(1, 2, 1) = 300.0;
  data::CUNTHM.TKVLST = 300.0;
  data::CGEN17.KCACHE(1, 1) = 300.0;
  apply({{66, 1, 1.0}, {67, 1, 0.0}});
  EXPECT_EQ(data::CSOL2F.HKF(4, 1), 2.5);
  EXPECT_EQ(data::CSOL146.HKFCT(1, 2, 1), 0.0);
  EXPECT_EQ(data::CUNTHM.TKVLST, 0.0);
  EXPECT_EQ(data::CGEN17.KCACHE(1, 1), 0.0);
}

// Reference states against the NBS tables (Wagman et al. 1982), in calories: halite from
// H -411.153 kJ/mol, S 72.13 J/(mol K) and its elements Na 51.21, 1/2 Cl2 111.533 gives
// G = -384.14 kJ/mol (table -384.138); CO2(aq) from H -413.80, S 117.6, C 5.740 and O2
// 205.138 gives -385.99 (table -385.98); mode 2 returns S from H and G.
TEST_F(Inter1Passes, ReferenceStatesAgainstNbsTables) {
  auto& g = data::CENGIN;
  data::CSOL2J.VNAME(4) = "NACLPPT";
  data::CSOL2J.VNAME(2) = "CO2AQ";
  data::CSOL2E.IAQ(2) = 4;
  auto& h = data::CSOL2F.HKF;
  h(7, 4) = -411153.0 / 4.184, h(2, 4) = 72.13 / 4.184;
  h(10, 2) = -413800.0 / 4.184, h(9, 2) = 117.6 / 4.184;
  g.NREFC = 3;
  fresh(g.REFNAM, 3);
  fresh(g.REFELM, 2, 20, 3);
  fresh(g.IREFMD, 3);
  g.REFNAM(1) = "NACLPPT", g.REFNAM(2) = "CO2AQ", g.REFNAM(3) = "NOSUCH";
  g.REFELM(1, 1, 1) = 1.0, g.REFELM(2, 1, 1) = 51.21 / 4.184;
  g.REFELM(1, 2, 1) = 0.5, g.REFELM(2, 2, 1) = 223.066 / 4.184;
  g.REFELM(1, 1, 2) = 1.0, g.REFELM(2, 1, 2) = 5.740 / 4.184;
  g.REFELM(1, 2, 2) = 1.0, g.REFELM(2, 2, 2) = 205.138 / 4.184;
  g.IREFMD(1) = g.IREFMD(2) = 3;
  elec::INTER1(298.15);
  EXPECT_NEAR(h(1, 4) * 4.184 / 1000.0, -384.14, 0.005);
  EXPECT_NEAR(h(1, 4) * 4.184 / 1000.0, -384.138, 0.01);
  EXPECT_NEAR(h(8, 2) * 4.184 / 1000.0, -385.99, 0.005);
  EXPECT_NEAR(h(8, 2) * 4.184 / 1000.0, -385.98, 0.015);
  // Mode 2: S back from H and G; any other mode: nothing.
  const double s = h(9, 2);
  h(9, 2) = 0.0;
  g.IREFMD(2) = 2;
  elec::INTER1(298.15);
  EXPECT_NEAR(h(9, 2), s, 1e-12);
}

// Regressed inflows (type code 241): three input species, two regression points. Point 1
// names a profile after NACLIN but gives its profiles no values; point 2 has the profiles
// KCLIN and NACLIN with two values each (the value table holds three).
class Inflreg : public Inter1Passes {
 protected:
  void SetUp() override {
    Inter1Passes::SetUp();
    auto& g = data::CENGIN;
    data::CSOL2A.NI = 3;
    fresh(data::CSOL2J.SPNAME, 3);
    data::CSOL2J.SPNAME(1) = "H2OIN";
    data::CSOL2J.SPNAME(2) = "NACLIN";
    data::CSOL2J.SPNAME(3) = "KCLIN";
    fresh(g.NIPROF, 2), fresh(g.NIPVAL, 2), fresh(g.IPRNAM, 2, 2), fresh(g.RIPVAL, 3, 2, 2), fresh(g.RINFL, 3, 2);
    g.NIPROF(1) = 1, g.NIPVAL(1) = 0, g.IPRNAM(1, 1) = "NACLIN";
    g.NIPROF(2) = 2, g.NIPVAL(2) = 2, g.IPRNAM(1, 2) = "KCLIN", g.IPRNAM(2, 2) = "NACLIN";
    g.RIPVAL.fill(-1.0);
    g.RINFL.fill(-1.0);
    g.IRPT = 2;
    elec::SET_FILEFCALL([](int&, int&, const char* text, int len, int&) {
      std::string line(text, static_cast<std::size_t>(len));
      if (line.find_first_not_of(' ') != std::string::npos) lines().push_back(line);
      return 1;
    });
    lines().clear();
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    auto& g = data::CENGIN;
    g.NIPROF.reset(), g.NIPVAL.reset(), g.IPRNAM.reset(), g.RIPVAL.reset(), g.RINFL.reset();
    g.IRPT = 0;
    data::CSOL2J.SPNAME.reset();
    data::CSOL2A.NI = 0;
    Inter1Passes::TearDown();
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  // Every entry of the two inflow tables in order.
  static std::vector<double> tables() {
    auto& g = data::CENGIN;
    std::vector<double> v;
    for (int p = 1; p <= 2; ++p)
      for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 3; ++k) v.push_back(g.RIPVAL(k, e, p));
    for (int p = 1; p <= 2; ++p)
      for (int i = 1; i <= 3; ++i) v.push_back(g.RINFL(i, p));
    return v;
  }
};

// A matching profile name (the second profile: the first match counts, trailing blanks
// ignored) gets the value in its first NIPVAL entries only; a species without a profile gets
// its plain inflow value; a point whose profiles have no values changes nothing.
TEST_F(Inflreg, ProfileOrPlainInflowOfTheCurrentPoint) {
  auto& g = data::CENGIN;
  elec::INFLREG(2, 0.5);
  EXPECT_EQ(g.RIPVAL(1, 2, 2), 0.5);
  EXPECT_EQ(g.RIPVAL(2, 2, 2), 0.5);
  EXPECT_EQ(g.RIPVAL(3, 2, 2), -1.0);  // past NIPVAL
  EXPECT_EQ(g.RIPVAL(1, 1, 2), -1.0);  // the KCLIN profile
  EXPECT_EQ(g.RINFL(2, 2), -1.0);
  elec::INFLREG(1, 0.7);
  EXPECT_EQ(g.RINFL(1, 2), 0.7);
  EXPECT_EQ(g.RINFL(1, 1), -1.0);  // only the current point
  g.IRPT = 1;
  const std::vector<double> before = tables();
  elec::INFLREG(2, 0.9);  // NACLIN has a profile at point 1, with no values
  EXPECT_EQ(tables(), before);
  elec::INFLREG(3, 0.9);  // KCLIN has none there: its plain value
  EXPECT_EQ(g.RINFL(3, 1), 0.9);
  g.NIPROF(1) = 0;  // no profiles: the plain value even for a named species
  elec::INFLREG(2, 0.3);
  EXPECT_EQ(g.RINFL(2, 1), 0.3);
  EXPECT_TRUE(lines().empty());
}

// An input species or a regression point outside the tables writes nothing and one message
// per call; so does a profile count beyond the name table.
TEST_F(Inflreg, OutOfRangeSpeciesOrPointWritesNothing) {
  auto& g = data::CENGIN;
  const std::vector<double> before = tables();
  struct Case {
    int irpt, species;
  };
  for (const Case c : {Case{2, 0}, Case{2, 4}, Case{0, 1}, Case{3, 1}, Case{-1, 2}}) {
    SCOPED_TRACE(std::to_string(c.irpt) + " " + std::to_string(c.species));
    lines().clear();
    g.IRPT = c.irpt;
    elec::INFLREG(c.species, 5.0);
    EXPECT_EQ(tables(), before);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find("INFLREG"), std::string::npos);
  }
  lines().clear();
  g.IRPT = 2;
  g.NIPROF(2) = 3;  // a third profile that the name table does not hold
  elec::INFLREG(1, 5.0);
  EXPECT_EQ(tables(), before);
  EXPECT_EQ(lines().size(), 1u);
}

// Through the parameter pass: code 241 with the input species as location; a bad location
// among them is skipped with the pass's one message and the others are still applied.
TEST_F(Inflreg, CodeOfTheParameterPass) {
  auto& g = data::CENGIN;
  apply({{241, 2, 0.25}, {241, 7, 9.0}, {241, 3, 0.125}});
  EXPECT_EQ(g.RIPVAL(1, 2, 2), 0.25);
  EXPECT_EQ(g.RIPVAL(2, 2, 2), 0.25);
  EXPECT_EQ(g.RIPVAL(1, 1, 2), 0.125);  // KCLIN is the first profile
  EXPECT_EQ(g.RINFL(3, 2), -1.0);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_NE(lines()[0].find("TYPE 241"), std::string::npos);
}

}  // namespace
