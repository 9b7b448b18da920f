// One point's own steps: the removal of inflows that carry only a trace of a material, the
// search of the vapour fraction for a target volume, and the point without inflow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/flows_doubles.hpp"
#include "engine/inflow_names.hpp"
#include "functions/shipped.hpp"
#include "modelfile/readdb.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "thermo/vars.hpp"

namespace {

using namespace data;

using flows_names::inflow;

class Point : public ::testing::Test {
 protected:
  void SetUp() override {
    flows_doubles::reset();
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl"));
    functest::write_state({{"FRAC", 1.0}, {"VOLVAP", 1000.0}});
  }
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
};

TEST_F(Point, McHkRemovesAnInflowWhoseMaterialIsATrace) {
  std::vector<double> x(CSOL2A.NI, 0.0);
  x[inflow("H2OIN") - 1] = 55.508;
  x[inflow("NACLIN") - 1] = 1e-17;
  elec::MCHK({x.data(), CSOL2A.NI});
  EXPECT_EQ(x[inflow("NACLIN") - 1], 0.0);
  EXPECT_EQ(x[inflow("H2OIN") - 1], 55.508);
  const auto buf = elec::errprs_buffer();
  EXPECT_EQ(buf[0].trimmed(), "WARNING: The mole fraction of NACLIN in the feed is less");
}

TEST_F(Point, McHkKeepsInflowsAboveTheTraceLevel) {
  std::vector<double> x(CSOL2A.NI, 0.0);
  x[inflow("H2OIN") - 1] = 55.508;
  x[inflow("NACLIN") - 1] = 1e-12;
  elec::MCHK({x.data(), CSOL2A.NI});
  EXPECT_EQ(x[inflow("NACLIN") - 1], 1e-12);
}

TEST_F(Point, McHkSkipsAMaterialCodeOutsideTheMaterialList) {
  std::vector<double> x(CSOL2A.NI, 0.0);
  x[inflow("H2OIN") - 1] = 55.508;
  x[inflow("NACLIN") - 1] = 1e-17;
  CSOL2A.NICOMP(1, inflow("NACLIN")) = 977;  // no such material
  elec::MCHK({x.data(), CSOL2A.NI});
  EXPECT_EQ(x[inflow("H2OIN") - 1], 55.508);
  EXPECT_EQ(x[inflow("NACLIN") - 1], 0.0);  // its other material is still a trace
}

TEST_F(Point, McHkOfAllZeroInflowsChangesNothing) {
  std::vector<double> x(CSOL2A.NI, 0.0);
  elec::MCHK({x.data(), CSOL2A.NI});
  for (double v : x) EXPECT_EQ(v, 0.0);
}

// Lumped inflows of stream Y: "NACL" + "IN" names input species NACLIN, whose amount goes to
// its members (H2OIN, listed twice, with 2 and 0.5) and whose entry is then 0; a member
// numbered outside 1..NI (0, NI + 1) takes nothing; a lumped name that matches no input
// species leaves Y as it is; only the item-71 entries count.
TEST_F(Point, LumpedInflowsGoToTheirMembers) {
  auto& m = CSOL129;
  if (!m.MIXNAM.allocated()) data::recreate_block("CSOL129");
  ASSERT_TRUE(m.MIXNAM.allocated());
  const int ni = CSOL2A.NI, h2o = inflow("H2OIN"), nacl = inflow("NACLIN");
  m.MIXNAM(1) = "NACL";
  m.MIXCNT(1) = 4;
  const int member[4] = {h2o, 0, ni + 1, h2o};
  const double coef[4] = {2.0, 5.0, 7.0, 0.5};
  for (int k = 1; k <= 4; ++k) {
    m.MIXINS(k, 1) = member[k - 1];
    m.MIXFRC(k, 1) = coef[k - 1];
  }
  m.MIXNAM(2) = "KCL";  // no input species KCLIN
  m.MIXCNT(2) = 1;
  m.MIXINS(1, 2) = h2o;
  m.MIXFRC(1, 2) = 100.0;
  m.MIXNAM(3) = "NACL";  // past the item-71 count
  m.MIXCNT(3) = 1;
  m.MIXINS(1, 3) = h2o;
  m.MIXFRC(1, 3) = 100.0;
  modelfile::control_block().item[71] = 2;
  std::vector<double> y(ni, 0.0);
  y[h2o - 1] = 1.0;
  y[nacl - 1] = 3.0;
  engine::split_lumped_inflows({y.data(), ni});
  EXPECT_DOUBLE_EQ(y[h2o - 1], 1.0 + 3.0 * 2.0 + 3.0 * 0.5);
  EXPECT_EQ(y[nacl - 1], 0.0);
  // Without item 71 nothing is split.
  modelfile::control_block().item[71] = 0;
  y[nacl - 1] = 3.0;
  engine::split_lumped_inflows({y.data(), ni});
  EXPECT_EQ(y[nacl - 1], 3.0);
}

// A point without water inflow is solved without an aqueous phase on the aqueous activity
// model, or on another model whose control item 123 is above 0, for calculation types 0, 1,
// 2, 5, 6 and 99.
TEST_F(Point, BranchWithoutAqueousPhaseFollowsTheModelSwitches) {
  struct Case {
    int mse, item123;
    double water;
    int flash;
    bool nonaqueous;
  };
  const Case cases[] = {
      {0, 0, 0.0, 0, true},   {0, 0, -1.0, 99, true}, {1, 0, 0.0, 0, false}, {1, 1, 0.0, 0, true},
      {3, 2, 0.0, 6, true},   {1, -1, 0.0, 5, false}, {0, 0, 55.5, 0, false}, {1, 1, 1e-9, 1, false},
      {0, 0, 0.0, 3, false},  {1, 1, 0.0, 4, false},  {0, 1, 0.0, 2, true},
  };
  for (const Case& c : cases) {
    CSOL127.MSESW = c.mse;
    CSOL126.ICTL123 = c.item123;
    CSOL3E.VALI(1) = c.water;
    CTRA2A.IFLASH = c.flash;
    EXPECT_EQ(engine::nonaqueous_branch(), c.nonaqueous)
        << "model " << c.mse << ", item 123 " << c.item123 << ", water " << c.water << ", type " << c.flash;
  }
}

class InitialSolids : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl-halite"));
    CTRA2A.PPTVAL.fill(0.0);
  }
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
};

// A solid species given with an amount in the case input puts that amount on the input species
// of its stem; a fraction, or an amount of a species that is not a solid, puts nothing there.
TEST_F(InitialSolids, AGivenSolidAmountGoesToTheInputSpeciesOfItsStem) {
  const int solid = flows_names::species("NACLPPT"), ion = flows_names::species("NAION");
  const int nacl = inflow("NACLIN"), h2o = inflow("H2OIN");
  struct Case {
    int species, code;
    double amount, on_nacl;
  };
  for (const Case c : {Case{solid, 1, 0.25, 0.25}, Case{solid, 2, 0.5, 0.0}, Case{ion, 1, 0.7, 0.0},
                       Case{solid, 0, 0.3, 0.0}}) {
    CSOL4A.NUSET.fill(0);
    CSOL4A.VUSET.fill(0.0);
    CTRA2A.PPTVAL.fill(0.0);
    CSOL4A.NUSET(c.species) = c.code;
    CSOL4A.VUSET(c.species) = c.amount;
    engine::initial_solids();
    EXPECT_EQ(CTRA2A.PPTVAL(nacl), c.on_nacl) << CSOL2J.VNAME(c.species).str() << " code " << c.code;
    EXPECT_EQ(CTRA2A.PPTVAL(h2o), 0.0);
  }
}

// Every engine call starts without the initial solids of an earlier case; the other given
// species values stay.
TEST_F(InitialSolids, EachEngineCallStartsWithoutThem) {
  const int solid = flows_names::species("NACLPPT"), ion = flows_names::species("NAION");
  CSOL4A.NUSET(solid) = 1;
  CSOL4A.VUSET(solid) = 0.25;
  CSOL4A.NUSET(ion) = 3;
  CSOL4A.VUSET(ion) = 0.1;
  elec::FRESET();
  elec::reset_call_start();
  EXPECT_EQ(CSOL4A.NUSET(solid), 0);
  EXPECT_EQ(CSOL4A.VUSET(solid), 0.0);
  EXPECT_EQ(CSOL4A.NUSET(ion), 3);
  EXPECT_EQ(CSOL4A.VUSET(ion), 0.1);
  engine::initial_solids();
  EXPECT_EQ(CTRA2A.PPTVAL(inflow("NACLIN")), 0.0);
}

// The vapour volume follows the fraction: VOLVAP = 2000 FRAC (a vapour refill of the double).
void linear_vapour() {
  flows_doubles::vapfil = [] {
    elec::vars::set(CSETUP.NVVPTR, 2000.0 * elec::vars::value(CSETUP.NFRPTR));
  };
}

TEST_F(Point, VolfracupdFindsTheFractionOfTheTargetVolume) {
  linear_vapour();
  CTRA2A.IVOLUM = 0;
  CTRA2A.VOLVAL = 3000.0;  // 3 L
  elec::VOLFRACUPD();
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_NEAR(elec::vars::value(CSETUP.NFRPTR), 1.5, 1e-6);
  EXPECT_GE(flows_doubles::vapfil_calls, 1);
}

TEST_F(Point, VolfracupdDoesNothingAtTheTargetOrForAnotherVolumeCode) {
  linear_vapour();
  CTRA2A.IVOLUM = 0;
  CTRA2A.VOLVAL = 1000.0;
  elec::VOLFRACUPD();
  EXPECT_EQ(flows_doubles::vapfil_calls, 0);
  CTRA2A.IVOLUM = 1;
  CTRA2A.VOLVAL = 5000.0;
  elec::VOLFRACUPD();
  EXPECT_EQ(flows_doubles::vapfil_calls, 0);
}

TEST_F(Point, VolfracupdWithoutAPositiveTargetFailsWith66) {
  for (double target : {0.0, -5.0}) {
    CENGIN.NERR = 0;
    CTRA2A.IVOLUM = 0;
    CTRA2A.VOLVAL = target;
    elec::VOLFRACUPD();
    EXPECT_EQ(CENGIN.NERR, 66) << target;
    EXPECT_EQ(flows_doubles::vapfil_calls, 0);
  }
}

TEST_F(Point, VolfracupdThatCannotReachTheTargetStopsAfter50StepsWith66) {
  flows_doubles::vapfil = [] {};  // the volume never changes
  CTRA2A.IVOLUM = 0;
  CTRA2A.VOLVAL = 3000.0;
  elec::VOLFRACUPD();
  EXPECT_EQ(CENGIN.NERR, 66);
  EXPECT_LE(flows_doubles::vapfil_calls, 50);
  EXPECT_TRUE(std::isfinite(elec::vars::value(CSETUP.NFRPTR)));
}

class ZeroInflow : public Point {
 protected:
  std::vector<double> x, y, z, stream, spvec, scale, prof;
  void SetUp() override {
    Point::SetUp();
    const int ni = CSOL2A.NI;
    x.assign(ni, 0.0);
    y.assign(ni, 0.0);
    z.assign(ni, 0.0);
    stream.assign(1330, 9.0);
    spvec.assign(610, 9.0);
    scale.assign(300, 0.0);
    prof.assign(10, 0.0);
    const int t[12] = {0, 300, 320, 620, 640, 940, 960, 1260, 0, 1280, 1300, 1330};
    for (int k = 1; k <= 12; ++k) CTRA2A.IGC(k) = t[k - 1];
  }
  void call(double& frac, int nstream = 1330) {
    const int ni = CSOL2A.NI;
    double volout = 0.0, fracout = 0.0;
    elec::CELLEQ(25.0, 1.0, {x.data(), ni}, {y.data(), ni}, {z.data(), ni}, 0.0, 0.0, 0.0, 0.0, frac, volout, fracout,
                 {stream.data(), 1330}, {spvec.data(), 610}, 0, 0, {prof.data(), 10}, nstream, {scale.data(), 300});
  }
};

TEST_F(ZeroInflow, NoInflowSolvesNothingAndLeavesAZeroStreamVector) {
  CENGIN.NERR = 7;
  double frac = 1.0;
  call(frac);
  for (double v : stream) EXPECT_EQ(v, 0.0);
  for (double v : spvec) EXPECT_EQ(v, 9.0);  // the caller's species vector untouched
  EXPECT_EQ(CENGIN.NERR, 7);                  // no solve, status unchanged
}

TEST_F(ZeroInflow, FractionOfZeroOrLessComesBackAs0001) {
  for (double f : {0.0, -2.0}) {
    double frac = f;
    call(frac);
    EXPECT_EQ(frac, 0.001) << f;
  }
}

TEST_F(ZeroInflow, AStreamLengthBeyondTheVectorStops) {
  double frac = 1.0;
  try {
    call(frac, 2000);
    FAIL() << "no stop";
  } catch (const base::FatalStop& e) {
    EXPECT_NE(e.text().find("stream vector"), std::string::npos) << e.text();
  }
}

TEST_F(ZeroInflow, SaltPointSearchOfAnEmptySystemFindsNothing) {
  const int ni = CSOL2A.NI;
  for (int mode : {1, 2}) {
    double s1 = 200.0, s2 = 100.0, frac = 1.0, volout = 0.0, fracout = 0.0;
    elec::SALTPT(mode, 1.0, s1, s2, {x.data(), ni}, {y.data(), ni}, {z.data(), ni}, 0.0, 0.0, 0.0, 0.0, frac, volout,
                 fracout, {stream.data(), 1330}, {spvec.data(), 610}, 0, 0, {prof.data(), 10}, 1330,
                 {scale.data(), 300});
    EXPECT_EQ(s1, -1.0) << mode;
    EXPECT_EQ(s2, -1.0) << mode;
  }
}

TEST_F(ZeroInflow, SaltPointSearchOnAPressureRangeThroughZeroSolvesNothing) {
  const int ni = CSOL2A.NI;
  x[0] = 55.508;  // a point would be solved if the search ran
  for (double end : {0.0, -3.0}) {
    double s1 = end, s2 = 100.0, frac = 1.0, volout = 0.0, fracout = 0.0;
    stream.assign(1330, 9.0);
    elec::SALTPT(2, 25.0, s1, s2, {x.data(), ni}, {y.data(), ni}, {z.data(), ni}, 0.0, 0.0, 0.0, 0.0, frac, volout,
                 fracout, {stream.data(), 1330}, {spvec.data(), 610}, 0, 0, {prof.data(), 10}, 1330,
                 {scale.data(), 300});
    EXPECT_EQ(s1, -1.0);
    EXPECT_EQ(s2, -1.0);
    EXPECT_EQ(stream[0], 9.0) << "a point was solved";
  }
}

// Each point starts without stored kinetic start values: its first kinetic step keeps the
// "KIN" values of the case, whatever an earlier point's steps stored.
TEST_F(ZeroInflow, EachPointStartsWithoutStoredKineticStartValues) {
  CENGIN.KINSTD = 1;
  double frac = 1.0;
  call(frac);
  EXPECT_EQ(CENGIN.KINSTD, 0);
}

}  // namespace
