// The engine's entry points and per-call state: the model load with its file names and
// returned tables, the refusal of caller arrays too short for what is written, the solid
// flags, the guess, the activities handed back, and the settings each equilibrium function
// gives its points (refusals, targets, the error list).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/files.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"

namespace engine_entry_test {

using namespace data;

// A scratch directory made the working directory, with copies of the shipped models.
struct RunDir : scratch::Dir {
  RunDir() : scratch::Dir({"h2o-nacl", "h2o-nacl-halite", "h2o-nacl-pitzer"}) {}
};

// The outputs of EQINIT, filled with markers before the call.
struct Init {
  // The markers tell an output EQINIT never wrote from one it set to zero;
  // AnUnreadableModelGivesNoSpeciesAndTheSections depends on that, since 0 is a legitimate count,
  // type or charge.
  int ni = -7, nu = -7, n3 = -7;
  std::vector<base::C16> in = std::vector<base::C16>(300, base::C16("MARK")),
                         sp = std::vector<base::C16>(300, base::C16("MARK")),
                         sc = std::vector<base::C16>(300, base::C16("MARK"));
  std::vector<int> type = std::vector<int>(300, -7), igc = std::vector<int>(12, -7);
  std::vector<double> z = std::vector<double>(300, -7.0);
  // Indexed from 1 as (component, species), unlike the vectors above, which are read from 0. These
  // four tables carry no marker.
  base::Array<int, 2> ici{10, 300}, ics{10, 300};
  base::Array<double, 2> ci{10, 300}, cs{10, 300};
  // The lengths are repeated here as literals and must stay in step with the vector sizes above,
  // because EQINIT checks what it is told, not what was allocated.
  void call(std::string_view name) {
    elec::EQINIT(name, ni, {in.data(), 300}, nu, {sp.data(), 300}, n3, {sc.data(), 300}, {type.data(), 300},
                 {z.data(), 300}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
  }
};

class Entry : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_engine_storage(); }
  // The engine keeps its state in global records, so anything left behind would reach the next
  // test.
  void TearDown() override { data::fresh_state(); }
};

TEST_F(Entry, LoadsTheModelNamedWithLeadingBlanksAndMixedCase) {
  RunDir run;
  Init r;
  // The blanks are dropped for both files, but only the model file name is lowered in case: the
  // message file keeps the caller's spelling, H2O-NaCl.oue.
  r.call("  H2O-NaCl      ");
  EXPECT_EQ(std::string(CSOLRD.DBSFIL.trimmed()), "h2o-nacl.dbs");
  EXPECT_TRUE(run.has("H2O-NaCl.oue"));
  EXPECT_FALSE(run.has("h2o-nacl.oue"));
  ASSERT_EQ(r.ni, 2);
  // The loops below index literal tables of seven entries, so another count has to end the test
  // here.
  ASSERT_EQ(r.nu, 7);
  EXPECT_EQ(r.type[0], 1);
  const std::vector<int> types = {1, 6, 3, 3, 3, 3, 2};
  const std::vector<double> charges = {0, 0, 1, -1, 1, -1, 0};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(r.type[static_cast<std::size_t>(i)], types[static_cast<std::size_t>(i)]) << r.sp[static_cast<std::size_t>(i)].str();
    EXPECT_EQ(r.z[static_cast<std::size_t>(i)], charges[static_cast<std::size_t>(i)]) << r.sp[static_cast<std::size_t>(i)].str();
  }
  // These sections do not depend on the model: a failed load returns the same last entry, 1330,
  // which is also the shortest stream array EQCALC accepts.
  EXPECT_EQ(r.igc, (std::vector<int>{0, 300, 320, 620, 640, 940, 960, 1260, 0, 1280, 1300, 1330}));
  for (int i = 1; i <= r.ni; ++i) {
    // The returned lists count from 0 and the engine's records from 1, hence the i - 1 on one side
    // only.
    EXPECT_EQ(r.in[static_cast<std::size_t>(i - 1)], CSOL2J.SPNAME(i));
    for (int k = 1; k <= 10; ++k) {
      EXPECT_EQ(r.ici(k, i), CSOL2A.NICOMP(k, i));
      EXPECT_EQ(r.ci(k, i), CSOL2A.CIROMP(k, i));
    }
  }
  for (int i = 1; i <= r.nu; ++i) {
    EXPECT_EQ(r.sp[static_cast<std::size_t>(i - 1)], CSOL2J.VNAME(i));
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(r.ics(k, i), CSOL2A.NCOMP(k, i));
  }
  // Engine call mode 8, print switches off, secondary stream 17.
  EXPECT_EQ(CSERVS.ICMODE, 8);
  EXPECT_EQ(CSERVS.IPROUE, 0);
  EXPECT_EQ(CTRA2A.LCFILO, 17);
  EXPECT_EQ(CTRA2A.NSPPT, 1);
  // A negative control item comes back as a count of 0.
  EXPECT_EQ(r.n3, std::max(0, modelfile::control_item(25)));
}

TEST_F(Entry, TheScalingListOfAModelWithASolid) {
  RunDir run;
  Init r;
  r.call("h2o-nacl-halite");
  // Without at least one entry the loop below would compare nothing and still pass.
  ASSERT_GE(r.n3, 1);
  for (int i = 1; i <= r.n3; ++i) EXPECT_EQ(r.sc[static_cast<std::size_t>(i - 1)], CSOL24B.SCLNAM(i));
}

// An unreadable model hands back no species (NI = NU = N3 = 0: a caller that tests NU sees
// it), the sections, and nothing else.
TEST_F(Entry, AnUnreadableModelGivesNoSpeciesAndTheSections) {
  RunDir run;
  Init r;
  const int stamp = CENGIN.LAYSTP;
  r.call("NoSuchModel");
  EXPECT_EQ(r.ni, 0);
  EXPECT_EQ(r.nu, 0);
  EXPECT_EQ(r.n3, 0);
  // Markers still in place mean the arrays were not touched at all, so a caller may not read them
  // before looking at the counts.
  EXPECT_EQ(r.type[0], -7);
  EXPECT_EQ(r.z[0], -7.0);
  EXPECT_EQ(r.in[0], base::C16("MARK"));
  EXPECT_EQ(r.igc[11], 1330);
  // Only a successful load raises the stamp; compare AModelLoadRaisesTheLayoutStamp.
  EXPECT_EQ(CENGIN.LAYSTP, stamp);
  // The message file is opened before the read.
  EXPECT_TRUE(run.has("NoSuchModel.oue"));
}

// The load sets the console units of traces and keyboard echo (6) and the secondary message
// destination (the secondary stream's unit, 17).
TEST_F(Entry, TheLoadSetsTheConsoleUnits) {
  RunDir run;
  Init r;
  r.call("h2o-nacl");
  // Makes sure the units checked below come from a load that succeeded.
  ASSERT_EQ(r.nu, 7);
  EXPECT_EQ(CSERVS.ITRMUN, 6);
  EXPECT_EQ(CSERVS.ITTYUN, 6);
  EXPECT_EQ(CSERVS.IBOUUN, 17);
}

TEST_F(Entry, ABlankNameGivesTheBareExtensions) {
  RunDir run;
  Init r;
  // Sixteen blanks trim to nothing, so each extension is appended to an empty name. No such model
  // exists here, and the load ends with no species.
  r.call("                ");
  EXPECT_EQ(std::string(CSOLRD.DBSFIL.trimmed()), ".dbs");
  EXPECT_TRUE(run.has(".oue"));
  EXPECT_EQ(r.nu, 0);
}

TEST_F(Entry, AModelLoadRaisesTheLayoutStamp) {
  RunDir run;
  Init r;
  const int stamp = CENGIN.LAYSTP;
  r.call("h2o-nacl");
  EXPECT_EQ(CENGIN.LAYSTP, stamp + 1);
}

// Caller arrays shorter than what the engine writes stop the call naming the argument.
TEST_F(Entry, ShortCallerArraysStopNamingTheArgument) {
  RunDir run;
  Init r;
  r.call("h2o-nacl");
  ASSERT_EQ(r.nu, 7);
  struct Case {
    const char* arg;
    int stream, y, act, g;
  };
  // Each row is exactly one element short in one array and just long enough in the others (1330,
  // 610, and one entry per species, 7), so the stop can only concern the argument named.
  for (const Case c : {Case{"STREAM", 1329, 610, 7, 7}, Case{"Y", 1330, 609, 7, 7}, Case{"ACT", 1330, 610, 6, 7},
                       Case{"G", 1330, 610, 7, 6}}) {
    std::vector<double> fin(2, 1.0), stream(static_cast<std::size_t>(c.stream)), y(static_cast<std::size_t>(c.y)),
        act(static_cast<std::size_t>(c.act)), scale(300), g(static_cast<std::size_t>(c.g));
    std::vector<int> isol(7, 1);
    double s1 = 0, s2 = 0;
    int ierr = -1;
    try {
      elec::EQCALC(2, 0, 25.0, 1.0, {fin.data(), 2}, s1, s2, 0.0, {isol.data(), 7}, {stream.data(), c.stream},
                   {y.data(), c.y}, {act.data(), c.act}, {scale.data(), 300}, {g.data(), c.g}, ierr);
      ADD_FAILURE() << c.arg << ": no stop";
    } catch (const base::FatalStop& e) {
      // The blank after the name matters: without it "Y" or "G" would also match a longer argument
      // name starting with that letter.
      EXPECT_NE(e.text().find(std::string("eqcalc:  the argument ") + c.arg + " "), std::string::npos) << e.text();
    }
    // The stop comes before the error code is written, so the caller's value survives.
    EXPECT_EQ(ierr, -1) << c.arg;
  }
}

TEST_F(Entry, EqinitStopsOnAShortNameList) {
  RunDir run;
  int ni = 0, nu = 0, n3 = 0;
  // Five name slots for a model of seven species; the other arrays have their full length, so
  // SPNAMES is the only one that can be at fault.
  std::vector<base::C16> in(300), sp(5), sc(300);
  std::vector<int> type(300), igc(12);
  std::vector<double> z(300);
  base::Array<int, 2> ici(10, 300), ics(10, 300);
  base::Array<double, 2> ci(10, 300), cs(10, 300);
  try {
    elec::EQINIT("h2o-nacl", ni, {in.data(), 300}, nu, {sp.data(), 5}, n3, {sc.data(), 300}, {type.data(), 300},
                 {z.data(), 300}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
    ADD_FAILURE() << "no stop";
  } catch (const base::FatalStop& e) {
    EXPECT_NE(e.text().find("SPNAMES"), std::string::npos) << e.text();
  }
}

// --- Per-call state on the halite model (species 1..NU with one solid).
class CallState : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-nacl-halite.dbs"));
    nu_ = CSOL2A.NU;
    // A species counts as a solid when either of these entries is positive. The list holds species
    // numbers from 1, so y_ is indexed with s - 1.
    for (int i = 1; i <= nu_; ++i)
      if (CSOL2E.IPPT(i) > 0 || CSOL2E.IDOT(i) > 0) solids_.push_back(i);
    ASSERT_FALSE(solids_.empty());
    // A value other than 0 lets the tests see both a cleared entry and an untouched one.
    y_.assign(610, 5.0);
  }
  void TearDown() override { data::fresh_state(); }
  base::ArrayRef<double, 1> y() { return {y_.data(), 610}; }
  int nu_ = 0;
  std::vector<int> solids_;
  std::vector<double> y_;
};

TEST_F(CallState, AllSolidFlagsOneExcludeEverySolid) {
  // The flag is 1 for the species that are not solids too; species 1 keeps its 5.0 below, so the
  // flag acts on solids alone.
  std::vector<int> flags(static_cast<std::size_t>(nu_), 1);
  elec::STRSOL({flags.data(), nu_}, y());
  EXPECT_EQ(CENGIN.NALSLD, -1);
  for (int s : solids_) EXPECT_EQ(y_[static_cast<std::size_t>(s - 1)], 0.0);
  EXPECT_EQ(y_[0], 5.0);
}

TEST_F(CallState, NoFlagOfOneLeavesTheSolidsFreeAndYUntouched) {
  std::vector<int> flags(static_cast<std::size_t>(nu_), 2);
  flags[0] = 0;
  // A stale value, to show that STRSOL sets the count even when there is nothing to restrict.
  CENGIN.NALSLD = 9;
  elec::STRSOL({flags.data(), nu_}, y());
  EXPECT_EQ(CENGIN.NALSLD, 0);
  for (double v : y_) EXPECT_EQ(v, 5.0);
}

TEST_F(CallState, SolidsFlaggedZeroFormTheAllowedList) {
  // A second solid: the species before the last taken as one.
  const int other = solids_[0] == nu_ ? nu_ - 1 : nu_;
  ASSERT_NE(other, solids_[0]);
  // A positive entry here is all it takes for STRSOL to treat the species as a solid.
  CSOL2E.IPPT(other) = 1;
  std::vector<int> flags(static_cast<std::size_t>(nu_), 1);
  // One solid at 0 beside another at 1 is what makes a list: NALSLD becomes its length, A1 holds
  // the allowed name, and only the excluded solid loses its amount in y.
  flags[static_cast<std::size_t>(solids_[0] - 1)] = 0;
  elec::STRSOL({flags.data(), nu_}, y());
  EXPECT_EQ(CENGIN.NALSLD, 1);
  EXPECT_EQ(CSOL11B.A1(1), CSOL2J.VNAME(solids_[0]));
  EXPECT_EQ(y_[static_cast<std::size_t>(solids_[0] - 1)], 5.0);
  EXPECT_EQ(y_[static_cast<std::size_t>(other - 1)], 0.0);
  // The only solid flagged 0 and none flagged 1: no restriction.
  flags[static_cast<std::size_t>(other - 1)] = 0;
  elec::STRSOL({flags.data(), nu_}, y());
  EXPECT_EQ(CENGIN.NALSLD, 0);
}

TEST_F(CallState, GuessLoadedFromTheSpeciesVector) {
  // A ramp instead of a constant, so a copy shifted by one place would show.
  for (int k = 1; k <= 610; ++k) y_[static_cast<std::size_t>(k - 1)] = k;
  CTRA2A.NINIT = 0;
  elec::STRINI(y());
  EXPECT_EQ(CTRA2A.NINIT, 1);
  for (int i = 1; i <= 305; ++i) EXPECT_EQ(CTRA2A.BSTSAV(i), i);
  // No liquid in the guess but a second liquid: the aqueous model does not use the guess.
  CENGIN.TWOLIQ = 1;
  CSOL127.MSESW = 0;
  // Element 304 counted from 1, so S is 300. The ramp had left 304.0 there, and NINIT must now
  // fall back from the 1 set by the first call.
  y_[303] = 0.0;  // S + 4
  elec::STRINI(y());
  EXPECT_EQ(CTRA2A.NINIT, 0);
}

TEST_F(CallState, ZeroingClearsTheWholeSpeciesVector) {
  elec::STRZER(y());
  for (double v : y_) EXPECT_EQ(v, 0.0);
}

TEST_F(CallState, ResetBeforeEverySolve) {
  // Each setting starts at something other than what FRESET has to leave, so a reset that skipped
  // one would not go unnoticed.
  CENGIN.NOVA = CENGIN.NOOR = CENGIN.IVONLY = CENGIN.NOAQ = 1;
  CENGIN.NALSLD = -1;
  CSETUP.VELIM = CENGIN.SELIM = 1.0;
  CTRA2A.NSPPT = 0;
  CSETUP.NTWOL = 1;
  CENGIN.TWOLIQ = 0;
  elec::FRESET();
  EXPECT_EQ(CENGIN.NOVA + CENGIN.NOOR + CENGIN.IVONLY + CENGIN.NOAQ + CENGIN.NALSLD, 0);
  EXPECT_EQ(CSETUP.VELIM, 0.0);
  EXPECT_EQ(CENGIN.SELIM, 0.0);
  EXPECT_EQ(CTRA2A.NSPPT, 1);
  // Not cleared like the others: with NTWOL at 1, TWOLIQ goes from 0 to 1.
  EXPECT_EQ(CENGIN.TWOLIQ, 1);
}

// Activities: hand-made variable table of three species (log-activity variables 1..3, the
// liquid amount variable 4).
TEST(Activities, PhaseAbsentKeepsThePreviousValueAndLargeLogsGiveZero) {
  // This test has no fixture, so it resets the global records itself, here and at the end.
  data::fresh_state();
  CSOL2A.NU = 3;
  CSOL3L.KV.allocate(8, 6);
  CSOL3L.AV.allocate(6);
  // Row 8 of KV leads from a variable to its slot in AV. Slot and variable number are equal here,
  // so AV(1) is the value of variable 1.
  for (int v = 1; v <= 5; ++v) CSOL3L.KV(8, v) = v;  // variable 6 has no value slot
  CSOL5D.NACLOC.allocate(3);
  CSOL5D.NVLOC.allocate(3);
  CSOL2E.IVAP.allocate(3);
  CSOL2E.IPPT.allocate(3);
  CSOL2E.IDOT.allocate(3);
  CSOL5D.NACLOC(1) = 1;
  CSOL5D.NACLOC(2) = 2;
  // Species 3 points to the variable without a slot, the case that must give 0 whether or not the
  // liquid is present.
  CSOL5D.NACLOC(3) = 6;
  CSETUP.NLIQPT = 4;
  CSOL3L.AV(1) = std::log(0.5);
  // exp(85) is about 8e36, which a double still holds, yet the activity must come back as 0.
  CSOL3L.AV(2) = 85.0;
  CSOL3L.AV(4) = 1.0;
  std::vector<double> act = {9.0, 9.0, 9.0};
  elec::STRACT({act.data(), 3});
  EXPECT_DOUBLE_EQ(act[0], 0.5);
  EXPECT_EQ(act[1], 0.0);
  EXPECT_EQ(act[2], 0.0);  // no value slot
  act = {9.0, 9.0, 9.0};
  CSOL3L.AV(4) = 0.0;  // the liquid is absent
  elec::STRACT({act.data(), 3});
  EXPECT_EQ(act[0], 9.0);
  EXPECT_EQ(act[1], 9.0);
  // The missing slot wins over the absent phase: species 1 and 2 keep 9.0, this one is still
  // zeroed.
  EXPECT_EQ(act[2], 0.0);
  data::fresh_state();
}

// --- Settings of the equilibrium functions on h2o-nacl (vapour species H2OVAP).
class Functions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    // Filled with 3.0 so that a refusal which zeroes the stream can be seen.
    stream_.assign(1330, 3.0);
    CGEN56.NERRLS = 0;
  }
  void TearDown() override { data::fresh_state(); }
  engine::EquilSettings run(int f, std::vector<double> fin, double s1 = 0, double s2 = 0, double s3 = 0,
                            double tc = 25.0, double p = 1.0) {
    // Kept in a member so that the view passed on stays valid and a test can compare the result
    // with the inflows it gave.
    fin_ = std::move(fin);
    return engine::equil_settings(f, tc, p, {fin_.data(), static_cast<base::idx>(fin_.size())}, s1, s2, s3,
                                  {stream_.data(), 1330}, ierr_);
  }
  // Line l of list entry k, both counted from 1.
  std::string line(int l, int k) const { return std::string(CGEN56.ERRTXT(l, k).trimmed()); }
  std::vector<double> fin_, stream_;
  int ierr_ = -1;
};

TEST_F(Functions, BubblePointVapourTarget) {
  struct Case {
    int f;
    double total, vapour;
  };
  // The target is not proportional to the inflow: a total of 10 instead of 1000 is a hundred times
  // smaller, but the target only drops tenfold, from 1e-8 to 1e-9.
  for (const Case c : {Case{2, 1000.0, 1e-8}, Case{2, 10.0, 1e-9}, Case{3, 1000.0, 1e-8}}) {
    const auto s = run(c.f, {c.total * 0.9, c.total * 0.1});
    EXPECT_TRUE(s.solve);
    EXPECT_EQ(ierr_, 0);
    EXPECT_DOUBLE_EQ(CSETUP.VAPOR, c.vapour) << c.f << " " << c.total;
    EXPECT_EQ(CTRA2A.IFLASH, c.f == 2 ? 1 : 2);
    EXPECT_EQ(CTRA2A.IVOLUM, 1);
    // With no single inflow to adjust, the whole feed is the adjusted stream, taken once.
    EXPECT_EQ(s.fraction, 1.0);
    EXPECT_EQ(s.adjusted_stream, fin_);
  }
}

TEST_F(Functions, GivenVapourIsClamped) {
  // The total is 100. Function 6 takes an amount: 500 is cut to 99.999999 and 0 is raised to 1e-8.
  // Function 8 takes a fraction: 0.25 gives 25.
  run(6, {90.0, 10.0}, 500.0);
  EXPECT_DOUBLE_EQ(CSETUP.VAPOR, 0.99999999 * 100.0);
  run(6, {90.0, 10.0}, 0.0);
  EXPECT_DOUBLE_EQ(CSETUP.VAPOR, 1e-10 * 100.0);
  run(8, {90.0, 10.0}, 0.25);
  EXPECT_DOUBLE_EQ(CSETUP.VAPOR, 25.0);
}

TEST_F(Functions, DewPointLiquidTargets) {
  run(4, {90.0, 10.0});
  EXPECT_DOUBLE_EQ(CENGIN.LIQTGT, 1e-6);
  EXPECT_EQ(CENGIN.IDEWFL, 1);
  // The inflow falls from 100 to 1e-3, a factor of 100000, while the target falls only by 1000.
  run(4, {1e-3, 0.0});
  EXPECT_DOUBLE_EQ(CENGIN.LIQTGT, 1e-9);
}

TEST_F(Functions, NumberAboveThirtyIsRefusedWithAListEntry) {
  const auto s = run(31, {1.0, 0.1});
  EXPECT_FALSE(s.solve);
  // The caller's code and the list's code are separate numberings: 104 here, 3 in the entry.
  EXPECT_EQ(ierr_, 104);
  ASSERT_EQ(CGEN56.NERRLS, 1);
  EXPECT_EQ(CGEN56.ERRCOD(1), 3);
  EXPECT_EQ(line(1, 1), " *** ERROR: Function Number exceeds Maximum");
  EXPECT_EQ(line(2, 1), "             EQUILIBRIUM FUNCTION:31");
  EXPECT_EQ(line(3, 1), "            FUNCTION NOT RECOGNIZED");
  for (double v : stream_) EXPECT_EQ(v, 0.0);
}

TEST_F(Functions, FunctionZeroRunsAsOne) {
  const auto s = run(0, {1.0, 0.1});
  EXPECT_TRUE(s.solve);
  EXPECT_EQ(s.ifunc, 1);
  EXPECT_EQ(CTRA2A.IFLASH, 0);
}

TEST_F(Functions, VapourFunctionsNeedVapourSpecies) {
  // Clearing this count is enough to make the model one without vapour.
  CSOL2A.NP = 0;
  for (int f = 2; f <= 9; ++f) {
    run(f, {1.0, 0.1}, 0.5);
    EXPECT_EQ(ierr_, 101) << f;
  }
  // Each refusal adds an entry, so functions 2 to 9 fill entries 1 to 8 and this one belongs to
  // function 9.
  EXPECT_EQ(line(1, 8), " *** ERROR: A Vapor Function was called without Vapor in the Model");
  const auto s = run(10, {1.0, 0.1}, 0.5);
  EXPECT_TRUE(s.solve);
  EXPECT_EQ(ierr_, 0);
}

TEST_F(Functions, InflowAndSpeciesNumbersOutsideTheirRanges) {
  struct Case {
    int f;
    double s1, s2, s3;
    int code;
  };
  // The model has two inflows and seven species. Code 102 stands for a bad inflow number, 103 for
  // a bad species number. In the first row function 17 has 0 for both, and the species is the one
  // reported.
  for (const Case c : {Case{17, 1.0, 0.0, 0.0, 103}, Case{15, 7.0, 0.0, 0.0, 102}, Case{15, 7.0, 3.0, 0.0, 102},
                       Case{15, 7.0, -1.0, 0.0, 102}, Case{16, 2.0, 3.0, 0.0, 102}, Case{16, 99.0, 1.0, 0.0, 103},
                       Case{17, 1.0, 8.0, 1.0, 103}, Case{17, 1.0, 2.0, 5.0, 102}, Case{18, 1.0, 3.0, 0.0, 102}}) {
    const auto s = run(c.f, {1.0, 0.1}, c.s1, c.s2, c.s3);
    EXPECT_FALSE(s.solve) << c.f << " " << c.s2 << " " << c.s3;
    EXPECT_EQ(ierr_, c.code) << c.f << " " << c.s2 << " " << c.s3;
  }
}

TEST_F(Functions, AdjustedInflowStartsAtItsGivenAmount) {
  auto s = run(15, {50.0, 2.0}, 7.0, 2.0);
  ASSERT_TRUE(s.solve);
  EXPECT_EQ(s.adjusted, 2);
  EXPECT_EQ(s.fraction, 2.0);
  // Fixed part plus fraction times adjusted stream gives back the inflow: {50, 0} + 2 * {0, 1} =
  // {50, 2}.
  EXPECT_EQ(s.fixed, (std::vector<double>{50.0, 0.0}));
  EXPECT_EQ(s.adjusted_stream, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(CTRA2A.IVOLUM, 6);
  s = run(15, {50.0, 0.0}, 7.0, 2.0);
  // An inflow given as 0 does not start at 0 but at a small share of the total, here 5e-5.
  EXPECT_DOUBLE_EQ(s.fraction, 1e-6 * 50.0);
  s = run(18, {0.0, 2.0}, 1.0, 0.0);
  EXPECT_EQ(s.adjusted, 1);
  // Function 18 starts an empty inflow high instead: a thousand times the total of 2.
  EXPECT_DOUBLE_EQ(s.fraction, 1000.0 * 2.0);
  EXPECT_EQ(CTRA2A.IVOLUM, 0);
}

TEST_F(Functions, ThirdSpecificationSwitchesPhasesOff) {
  run(1, {1.0, 0.1}, 0.0, 0.0, -3.0);
  EXPECT_EQ(CENGIN.NOVA, 1);
  EXPECT_EQ(CENGIN.NALSLD, -1);
  EXPECT_EQ(CTRA2A.NSPPT, 0);
  // Clears the switches, so that the next run cannot pass on what the previous one left set.
  elec::FRESET();
  // Close to -3 is taken as -3; truncation would have made it -2.
  run(1, {1.0, 0.1}, 0.0, 0.0, -2.995);
  EXPECT_EQ(CENGIN.NOVA, 1);
  EXPECT_EQ(CENGIN.NALSLD, -1);
  elec::FRESET();
  run(1, {1.0, 0.1}, 0.0, 0.0, -1.0);
  EXPECT_EQ(CENGIN.NOVA, 1);
  EXPECT_EQ(CENGIN.NALSLD, 0);
  EXPECT_EQ(CTRA2A.NSPPT, 1);
}

TEST_F(Functions, StatesNoSolveCanReachFailAtOnce) {
  const double nan = std::nan("");
  // Not a number in either place, exactly absolute zero, below it, and infinite.
  for (auto [t, p] : {std::pair{nan, 1.0}, std::pair{25.0, nan}, std::pair{-273.15, 1.0}, std::pair{-300.0, 1.0},
                      std::pair{HUGE_VAL, 1.0}}) {
    // Restarts the list so that every state reports in entry 1.
    CGEN56.NERRLS = 0;
    const auto s = run(2, {1.0, 0.1}, 0, 0, 0, t, p);
    EXPECT_FALSE(s.solve);
    // Reported like a solve that did not converge, not with one of the refusal codes from 101 up.
    EXPECT_EQ(ierr_, 3);
    EXPECT_EQ(CGEN56.NERRLS, 1);
    EXPECT_EQ(line(1, 1), " *** ERROR: THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.");
    EXPECT_EQ(line(3, 1), "            TEMP, BUBBLE PT PRES (COMPUTE PRES)");
  }
}

TEST_F(Functions, TheFortyFirstEntryOverwritesTheFortieth) {
  // Entry k first holds function 30 + k, so entry 39 is 69. Entry 40 gets 70 and is then
  // overwritten by 71, while the count stays at 40.
  for (int f = 31; f <= 71; ++f) run(f, {1.0, 0.1});
  EXPECT_EQ(CGEN56.NERRLS, 40);
  EXPECT_EQ(line(2, 39), "             EQUILIBRIUM FUNCTION:69");
  EXPECT_EQ(line(2, 40), "             EQUILIBRIUM FUNCTION:71");
}

// Refused and failed calls through EQCALC: the print switch is the caller's again, the
// message suppression is off, function 20's settings are undone on return.
TEST_F(Functions, EqcalcRestoresThePrintSwitchAndClearsTheSuppression) {
  // Both start at 1, so a switch that is restored (1) can be told from one that is cleared (0).
  CSERVS.IPROUE = 1;
  CSERVS.NMSUPP = 1;
  std::vector<double> fin = {1.0, 0.1}, stream(1330), y(610), act(7), scale(300), g(7);
  std::vector<int> isol(7, 1);
  double s1 = 0, s2 = 0;
  int ierr = 0;
  elec::EQCALC(40, 0, 25.0, 1.0, {fin.data(), 2}, s1, s2, 0.0, {isol.data(), 7}, {stream.data(), 1330},
               {y.data(), 610}, {act.data(), 7}, {scale.data(), 300}, {g.data(), 7}, ierr);
  EXPECT_EQ(ierr, 104);
  EXPECT_EQ(CSERVS.IPROUE, 1);
  EXPECT_EQ(CSERVS.NMSUPP, 0);
  // The refused call is counted too.
  EXPECT_EQ(CENGIN.NCALLS, 1);
  // A refused temperature gives zeros, not NaN, for the Gibbs energies.
  elec::EQCALC(2, 0, std::nan(""), 1.0, {fin.data(), 2}, s1, s2, 0.0, {isol.data(), 7}, {stream.data(), 1330},
               {y.data(), 610}, {act.data(), 7}, {scale.data(), 300}, {g.data(), 7}, ierr);
  EXPECT_EQ(ierr, 3);
  // NaN is unequal to everything, so a single one in g would fail here.
  for (double v : g) EXPECT_EQ(v, 0.0);
}

}  // namespace engine_entry_test
