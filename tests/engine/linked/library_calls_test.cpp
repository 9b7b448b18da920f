// What a program of its own meets calling the engine where the call cannot be answered: each
// such call says why. EQCALC without a model loaded (no EQINIT yet, or after the EQINIT of a
// file that could not be read) is refused instead of solving the storage step's counts as a
// model (an exception from the layout, or "DID NOT MEET ITS SPECIFICATION"); a failed load
// hands back NI = NU = 0 and names the file on standard error; function 16 whose solid is kept
// out is refused, and function 16 where no liquid stands at the temperature and pressure names
// that (both came back as "DID NOT CONVERGE"); the error list's line of a failed call names the
// function's number.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/startup.hpp"
#include "eos/eos.hpp"
#include "tools/scratch_load.hpp"

namespace engine_library_calls_test {

// The error list's entries from FIRST on, each as its three lines.
std::vector<std::string> entries_from(int first) {
  std::vector<std::string> out;
  for (int k = first; k <= data::CGEN56.NERRLS; ++k) {
    std::string e;
    for (int l = 1; l <= 3; ++l) e += std::string(data::CGEN56.ERRTXT(l, k).trimmed()) + "|";
    out.push_back(e);
  }
  return out;
}

// The feed of water 55.508 and NaCl 1 mol on the halite model (inflows 1 and 2).
std::vector<double> brine() {
  std::vector<double> f(scratch::kMax, 0.0);
  f[0] = 55.508;
  f[1] = 1.0;
  return f;
}

bool all_zero(const std::vector<double>& v) {
  for (double x : v)
    if (x != 0.0) return false;
  return true;
}

struct Case {
  const char* name;
  // How the engine is prepared: "none" (the storage step only), "none after the driver's
  // settings" (the regression program's problem sizes and model counts first), "missing" (a
  // model loaded, then the load of a file that is not there), "halite" (the model loaded).
  const char* engine;
  scratch::Call call;
  int isol_halite;  // the flag of halite (species 7, the only solid) in ISOLID
  int ierr;
  const char* entry;  // the call's one error-list entry, its three lines joined by "|"
};

class LibraryCalls : public ::testing::TestWithParam<Case> {};

TEST_P(LibraryCalls, TheCallSaysWhy) {
  const Case& c = GetParam();
  const std::string engine = c.engine;
  scratch::Dir dir;
  if (engine == "none after the driver's settings") {
    data::fresh_state();
    elec::ALLWRK(0);
    elec::ALLELEC(0);
  }
  if (engine == "halite" || engine == "missing") {
    dir.copy_shipped("h2o-nacl-halite");
    const scratch::Model m = scratch::Dir::load("h2o-nacl-halite");
    ASSERT_EQ(m.nu, 7);
    ASSERT_EQ(std::string(m.sp[6].trimmed()), "NACLPPT");
  }
  if (engine == "missing") {
    ::testing::internal::CaptureStderr();
    const scratch::Model m = scratch::Dir::load("NoSuchModel");
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.ni, 0);
    EXPECT_EQ(m.nu, 0);
    EXPECT_EQ(m.n3, 0);
    EXPECT_NE(console.find("the chemistry model \"nosuchmodel.dbs\" could not be read"), std::string::npos) << console;
    EXPECT_NE(console.find("not found"), std::string::npos) << console;
  }
  const int listed = data::CGEN56.NERRLS;
  scratch::Call call = c.call;
  call.stream_start = 7.0;
  call.solids = c.isol_halite;  // halite is the model's only solid
  const scratch::Solved r = scratch::eqcalc(brine(), call);
  EXPECT_EQ(r.ierr, c.ierr);
  EXPECT_TRUE(all_zero(r.stream));
  EXPECT_EQ(entries_from(listed + 1), std::vector<std::string>{c.entry});
}

const Case kCases[] = {
    {"NoModelYet", "none", {.func = 1}, 0, 108,
     " *** ERROR: No Chemistry Model is loaded (EQINIT)|             EQUILIBRIUM FUNCTION:1|            TEMP, PRES|"},
    {"NoModelYetAfterTheDriversSettings", "none after the driver's settings", {.func = 2}, 0, 108,
     " *** ERROR: No Chemistry Model is loaded (EQINIT)|             EQUILIBRIUM FUNCTION:2|"
     "            TEMP, BUBBLE PT PRES (COMPUTE PRES)|"},
    {"ModelFileMissing", "missing", {.func = 1}, 0, 108,
     " *** ERROR: No Chemistry Model is loaded (EQINIT)|             EQUILIBRIUM FUNCTION:1|            TEMP, PRES|"},
    {"SolidFlaggedOut", "halite", {.func = 16, .spec1 = 7, .spec2 = 2}, 1, 109,
     " *** ERROR: The Solid of a Precipitation Point is flagged out|             EQUILIBRIUM FUNCTION:16|"
     "            TEMP, PRES, PRECIPITATION POINT (COMPUTE INFLOW)|"},
    {"SolidsSwitchedOffBySpec3", "halite", {.func = 16, .spec1 = 7, .spec2 = 2, .spec3 = -2.0}, 0, 109,
     " *** ERROR: The Solid of a Precipitation Point is flagged out|             EQUILIBRIUM FUNCTION:16|"
     "            TEMP, PRES, PRECIPITATION POINT (COMPUTE INFLOW)|"},
    // The saturated brine boils at about 108.7 C at 1 atm: above it only steam stands beside halite.
    {"NoLiquidAtThatTemperature", "halite", {.func = 16, .tc = 110.0, .p = 1.0, .spec1 = 7, .spec2 = 2}, 0, 3,
     " *** ERROR: NO PRECIPITATION POINT: NO LIQUID AT THAT TEMPERATURE AND PRESSURE.|"
     "            EQUILIBRIUM FUNCTION:16|            TEMP, PRES, PRECIPITATION POINT (COMPUTE INFLOW)|"},
    {"NoLiquidWithTheWaterAdjusted", "halite", {.func = 16, .tc = 150.0, .p = 1.0, .spec1 = 7, .spec2 = 1}, 0, 3,
     " *** ERROR: NO PRECIPITATION POINT: NO LIQUID AT THAT TEMPERATURE AND PRESSURE.|"
     "            EQUILIBRIUM FUNCTION:16|            TEMP, PRES, PRECIPITATION POINT (COMPUTE INFLOW)|"},
    {"FailedCallNamesItsFunction", "halite", {.func = 12, .tc = std::nan(""), .spec1 = -3.9e6}, 0, 3,
     " *** ERROR: THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.|            EQUILIBRIUM FUNCTION:12|"
     "            PRES, ENTHALPY (COMPUTE TEMP)|"},
};

INSTANTIATE_TEST_SUITE_P(Table, LibraryCalls, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Below the saturated brine's boiling point the precipitation point is found, and it is a state
// of the model: function 1 at its own temperature and pressure with the inflow found holds the
// same liquid, and halite's saturation ratio there is 1. At 105 C and 1 atm.
TEST(LibraryCallsBesideThem, PrecipitationPointBelowTheBrinesBoilingPoint) {
  scratch::Dir dir({"h2o-nacl-halite"});
  const scratch::Model m = scratch::Dir::load("h2o-nacl-halite");
  ASSERT_EQ(m.nu, 7);
  const scratch::Solved r =
      scratch::eqcalc(brine(), {.func = 16, .tc = 105.0, .p = 1.0, .spec1 = 7, .spec2 = 2, .solids = 0});
  ASSERT_EQ(r.ierr, 0);
  const double nacl = r.stream[1], water = r.stream[0];  // the liquid's inflow amounts
  EXPECT_NEAR(water, 55.508, 1e-9);
  // Published halite solubility at 105 C: about 6.8 mol/kg.
  EXPECT_NEAR(nacl / (water * 0.0180153), 6.8, 0.15);
  EXPECT_NEAR(r.y[300], 378.15, 1e-9);
  std::vector<double> prop(scratch::kMax, 0.0);
  int n = 0, ierr = -1;
  elec::EQPROP(54, 105.0, 1.0, r.y.data(), n, prop.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(prop[6], 1.0, 1e-6);
  std::vector<double> fin(scratch::kMax, 0.0);
  fin[0] = 55.508;
  fin[1] = nacl;
  const scratch::Solved plain = scratch::eqcalc(fin, {.func = 1, .tc = 105.0, .p = 1.0, .solids = 0});
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_NEAR(plain.y[303], r.y[303], 1e-6 * r.y[303]);  // the liquid's moles
  EXPECT_EQ(plain.y[302], 0.0);                          // no vapour
}

// A host that sets the stream's section maximum below the 12 sections of the stream vector (5 or
// 11): the load made the list again over the one that exists, and the engine stopped the run.
// Now the load hands back the 12 sections and the model solves, in a second load as well.
TEST(LibraryCallsBesideThem, SectionMaximumBelowTwelve) {
  for (const int maxigc : {5, 11}) {
    scratch::Dir dir({"h2o-nacl-halite"});
    data::fresh_state();
    data::PROBQO.MAXIGC = maxigc;
    elec::ALLELEC(0);
    for (int load = 1; load <= 2; ++load) {
      const scratch::Model m = scratch::Dir::load("h2o-nacl-halite");
      ASSERT_EQ(m.nu, 7) << maxigc << " load " << load;
      ASSERT_GE(data::CTRA2A.IGC.size(), 12);
      EXPECT_EQ(data::CTRA2A.IGC(12), 1330);
      const scratch::Solved r = scratch::eqcalc(brine(), {.func = 1, .solids = 0});
      ASSERT_EQ(r.ierr, 0) << maxigc << " load " << load;
      EXPECT_NEAR(r.stream[300], 56.508, 1e-9);  // the liquid's amount, row 1 of its block
    }
  }
}

}  // namespace engine_library_calls_test
