// The dynamic call mode's history log and profile copies on a small hand-set state: the section
// markers, the diagnostic block after a failed point with its variable dump, the unit lists,
// and the profile vectors (variable values, species activities after an "AC_" name, the copy
// after an "SC_" name), none of them written past the host's vector.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "reports/reports.hpp"
#include "services/fixture.hpp"

namespace reports_dynamic_test {

using Records = std::vector<std::string>;
using namespace data;

constexpr int kLog = 9;

class Dynamic : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    watch(kLog);
    // Variables T, PT, AH2O, ANAION (log activities) and NOSLOT (no value slot).
    fresh(CSOL3L.N, 50);
    fresh(CSOL3L.KV, 8, 5);
    fresh(CSOL3L.AV, 4);
    fresh(CSOL3B.NAMEV, 5);
    CSOL3L.N(1) = 5;
    const char* names[] = {"T", "PT", "AH2O", "ANAION", "NOSLOT"};
    const int kinds[] = {1, 2, 2, 2, 11}, slots[] = {1, 2, 3, 4, 9};
    const double values[] = {298.15, 1.0, std::log(0.98), std::log(0.7)};
    for (int i = 1; i <= 5; ++i) {
      CSOL3B.NAMEV(i) = names[i - 1];
      CSOL3L.KV(5, i) = kinds[i - 1];
      CSOL3L.KV(8, i) = slots[i - 1];
      if (i <= 4) CSOL3L.AV(i) = values[i - 1];
    }
    // Species: water, sodium ion, chloride ion (no activity variable).
    fresh(CSOL2J.VNAME, 3);
    CSOL2J.VNAME(1) = "H2O";
    CSOL2J.VNAME(2) = "NAION";
    CSOL2J.VNAME(3) = "CLION";
    CSOL2A.NU = 3;
    // Unit list 1 of the host: units 101 and 205.
    auto& e = CENGIN;
    fresh(e.IDYUNL, 4, 5);
    e.NDYUNL(1) = 2;
    e.IDYUNL(1, 1) = 101;
    e.IDYUNL(2, 1) = 205;
    e.IHSLOG = kLog;
    e.IHSUNI = 2;
  }
  void TearDown() override {
    ServicesTest::TearDown();
    data::fresh_state();
  }
  // Profile names and variable numbers of the host.
  static void profiles(const std::vector<std::string>& names, const std::vector<int>& vars) {
    auto& e = CENGIN;
    fresh(GRDAT1.PRFNAM, 10);
    fresh(e.IPRFVR, 10);
    for (std::size_t k = 0; k < names.size(); ++k) GRDAT1.PRFNAM(static_cast<int>(k) + 1) = names[k];
    for (std::size_t k = 0; k < vars.size(); ++k) e.IPRFVR(static_cast<int>(k) + 1) = vars[k];
    e.NPROF = static_cast<int>(names.size());
    e.NPRFNM = static_cast<int>(names.size());
  }
};

TEST_F(Dynamic, UnitListsAnswerZeroOutsideTheirKindsAndCounts) {
  struct Case {
    int kind, i, want;
  };
  for (const Case c : {Case{1, 1, 101}, Case{1, 2, 205}, Case{1, 3, 0}, Case{1, 0, 0}, Case{6, 1, 0}, Case{0, 1, 0},
                       Case{2, 1, 0}}) {
    EXPECT_EQ(elec::IDYMAP(c.kind, c.i), c.want) << c.kind << " " << c.i;
  }
}

TEST_F(Dynamic, SectionMarkersByCode) {
  struct Case {
    int code;
    Records lines;
  };
  CENGIN.HSTIME = 1.5;
  const std::vector<Case> cases = {
      {0,
       {"", "", " ** IN THE CASE OF ABNORMAL TERMINATION, THE LAST LISTED ENTRY INDICATES",
        "    THE LOCATION OF THE FAILURE.", ""}},
      {1, {" ---- BEGIN PELMORAX INITIALIZATION SECTION"}},
      {2, {" ---- BEGIN PELMORAX SETUP SECTION"}},
      {3, {" ---- BEGIN PELMORAX STARTUP SECTION"}},
      {4, {" --------- STARTUP UNIT    205"}},
      {5, {" ---- BEGIN PELMORAX TIME STEP SECTION, TIME= 1.50000E+00"}},
      {6, {" --------- COMPUTE UNIT    205"}},
      {7, {" --------- OUTPUT UNIT    205"}},
      {8, {}},
      {9, {}},
      {10, {" ---- BEGIN COMPLETION SECTION"}},
  };
  for (const Case& c : cases) {
    watch(kLog);
    CENGIN.IHSSEC = c.code;
    elec::DYHIST();
    EXPECT_EQ(records(kLog), c.lines) << c.code;
  }
}

TEST_F(Dynamic, FailedPointWritesTheCaseAndTheDumpThenMarkersAgain) {
  auto& c = CTRA2A;
  CSOL2A.NI = 2;
  fresh(CTRA2D.INFBNM, 2);
  fresh(CSOL3E.VALI, 2);
  fresh(c.FINXVL, 2);
  fresh(c.FINYVL, 2);
  CTRA2D.INFBNM(1) = "H2OIN";
  CTRA2D.INFBNM(2) = "NACLINFLOWSTREAM";  // the first 8 characters are printed
  CSOL3E.VALI(1) = 55.508;
  CSOL3E.VALI(2) = 1.0;
  c.FINYVL(1) = 55.508;
  c.FINYVL(2) = 1.0;
  c.IFLASH = 0;
  c.IVOLUM = 1;
  c.TEMK = 298.15;
  c.PATM = 1.0;
  c.FRACVL = 1.0;
  c.FENXVL = 0.0;
  c.FENYVL = -1.5e4;
  CENGIN.IHSTFL = 1;
  CENGIN.IHSSEC = 8;
  elec::DYHIST();
  const Records want = {
      "",
      "",
      " ***  UNIT    205 EQUILIBRIUM COMPUTATION DID NOT CONVERGE.",
      "",
      "   EQUILIBRIUM TYPE:  0  --  TEMPERATURE AND PRESSURE FIXED, ENTHALPY UNKNOWN",
      "   COMPUTATION TYPE:  1  --  FRAC FIXED, VOLUME UNKOWN",
      "     TEMPERATURE    298.1500 K     PRESSURE      1.0000 ATM",
      "",
      "     FOR  ENTHALPY=FENX+FRAC*FENY  AND  VALI(I)=FX(I)+FRAC*FY(I)",
      "     FRAC  1.00000E+00     FENX  0.00000E+00     FENY -1.50000E+04",
      "                    VALI             FX              FY",
      "     1 H2OIN     5.55080E+01     0.00000E+00     5.55080E+01",
      "     2 NACLINFL  1.00000E+00     0.00000E+00     1.00000E+00",
      "",  // the group's leading slash before the format runs out of values
      "",
      "",
      "        VARIABLE         KV(5,I)   KV(8,I)     VALUE",
      "    1  T                    1         1     2.9815000E+02",
      "    2  PT                   2         2     1.0000000E+00",
      "    3  AH2O                 2         3    -2.0202707E-02",
      "    4  ANAION               2         4    -3.5667494E-01",
      "    5  NOSLOT              11         9     0.0000000E+00",
      " ",
  };
  EXPECT_EQ(records(kLog), want);
  EXPECT_EQ(CENGIN.IHSTFL, 0);
  // The flag was reset: the next call writes the section marker again (code 8: nothing).
  watch(kLog);
  CENGIN.IHSSEC = 2;
  elec::DYHIST();
  EXPECT_EQ(records(kLog), (Records{" ---- BEGIN PELMORAX SETUP SECTION"}));
}

TEST_F(Dynamic, ProfileTakesVariableValuesAndActivitiesAfterTheFirstAcName) {
  struct Case {
    std::vector<std::string> names;
    std::vector<int> vars;
    int flag;
    std::vector<double> want;  // the host's vector after the call, from all -1
  };
  const double a_w = 0.98, a_na = 0.7;
  const std::vector<Case> cases = {
      // Values of T and PT; the species block from position 3 (the "AC_" name): water and
      // sodium ion, chloride without an activity variable keeps its value.
      {{"T", "P", "AC_H2O", "AC_NA", "AC_CL"}, {1, 2, 0, 0, 0}, 1, {298.15, 1.0, a_w, a_na, -1, -1}},
      // Flag 0: nothing.
      {{"T", "P", "AC_H2O"}, {1, 2, 0}, 0, {-1, -1, -1, -1, -1, -1}},
      // "AC_" first (q = 1): the activity block is skipped; a variable without a slot gives 0.
      {{"AC_H2O", "NOSLOT"}, {0, 5}, 1, {-1, 0.0, -1, -1, -1, -1}},
      // The block starting at position 5 would run past the vector's 6 entries: it stops there.
      {{"T", "P", "X", "Y", "AC_H2O"}, {1, 2, 0, 0, 0}, 1, {298.15, 1.0, -1, -1, a_w, a_na}},
  };
  for (const Case& c : cases) {
    profiles(c.names, c.vars);
    base::Array<double, 1> prof(6);
    prof.fill(-1.0);
    elec::DYPROF(c.flag, prof.ref());
    for (int k = 1; k <= 6; ++k) EXPECT_NEAR(prof(k), c.want[static_cast<std::size_t>(k - 1)], 1e-12) << c.names[0] << " " << k;
  }
}

TEST_F(Dynamic, ProfileCopyStartsAtTheFirstScNameAndStaysInTheVector) {
  struct Case {
    std::vector<std::string> names;
    int nsrcv, flag;
    std::vector<double> want;
  };
  const std::vector<Case> cases = {
      // "SC_" names only after "AC_" names: the copy starts at the first "SC_" name.
      {{"AC_H2O", "AC_NA", "SC_A", "SC_B"}, 2, 1, {-1, -1, 10, 20, -1}},
      // Three entries from position 4 would pass the fifth: two are copied.
      {{"T", "P", "X", "SC_A"}, 3, 1, {-1, -1, -1, 10, 20}},
      // No "SC_" name, a first "SC_" name (q = 1), no count, flag 0: nothing.
      {{"T", "AC_H2O"}, 2, 1, {-1, -1, -1, -1, -1}},
      {{"SC_A", "T"}, 2, 1, {-1, -1, -1, -1, -1}},
      {{"T", "SC_A"}, 0, 1, {-1, -1, -1, -1, -1}},
      {{"T", "SC_A"}, 2, 0, {-1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    profiles(c.names, {});
    CENGIN.NSRCV = c.nsrcv;
    base::Array<double, 1> dest(5), src(3);
    dest.fill(-1.0);
    src(1) = 10.0;
    src(2) = 20.0;
    src(3) = 30.0;
    elec::DYPROF1(c.flag, dest.ref(), src.ref());
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(dest(k), c.want[static_cast<std::size_t>(k - 1)]) << c.names[0] << " " << k;
  }
}

}  // namespace reports_dynamic_test
