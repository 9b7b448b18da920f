// The diagnostic table "test.csv" that "VFUGACITY" asks for: written once, in the working
// directory, over an ascending pressure and temperature grid; every unusable setting writes
// nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vapour_fixture.hpp"
#include "phases/phases.hpp"

namespace {

namespace fs = std::filesystem;

class FugacityTable : public vaptest::SmallModel {
 protected:
  void SetUp() override {
    SmallModel::SetUp();
    species({eos_test::kCO2, eos_test::kHeptane});
    vapour_classes();
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("elec_vfug_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    ::unsetenv("VFUGACITY");
    SmallModel::TearDown();
  }
  static std::vector<std::string> table() {
    std::vector<std::string> lines;
    std::ifstream in("test.csv");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static void write(const char* setting) {
    ::setenv("VFUGACITY", setting, 1);
    const double y[2] = {0.7, 0.3};
    elec::VAPOR_FUGACITY(y);
  }
  fs::path old_, dir_;
};

TEST_F(FugacityTable, MixtureTableOverTheGrid) {
  write("all 1 10 1 25 75 25");  // lower case works: the setting is upper-cased
  const std::vector<std::string> t = table();
  // Header, then per temperature 10 pressures and a blank record.
  ASSERT_EQ(t.size(), 1u + 3u * 11u);
  EXPECT_EQ(t[0], "TEMP,C,PRES,ATM,CO2VAP      ,C7H16VAP    ,ZVAL-VAP,CO2VAP      ,C7H16VAP    ,ZVAL-LIQ");
  EXPECT_EQ(t[1].substr(0, 32), "   0.250000E+02,   0.100000E+01,");
  EXPECT_EQ(t[10].substr(0, 32), "   0.250000E+02,   0.100000E+02,");
  EXPECT_EQ(t[11], "    ");
  EXPECT_EQ(t[12].substr(0, 16), "   0.500000E+02,");
  EXPECT_EQ(t[23].substr(0, 16), "   0.750000E+02,");
  // Eight numbers a record: T, P, two vapour-root coefficients and Z, the same for the liquid.
  EXPECT_EQ(std::count(t[5].begin(), t[5].end(), ','), 7);
  // The second pressure is the geometric step 10^(1/9).
  EXPECT_NEAR(std::stod(t[2].substr(16, 15)), std::pow(10.0, 1.0 / 9.0), 1e-5);
}

// One species, one temperature (NTT = 1 writes T1): six columns per record.
TEST_F(FugacityTable, PureComponentAtOneTemperature) {
  write("C7H16VAP 1 5 1 25 25 1");
  const std::vector<std::string> t = table();
  ASSERT_EQ(t.size(), 1u + 5u + 1u);
  EXPECT_EQ(t[0], "TEMP,C,PRES,ATM,C7H16VAP    ,ZVAL-VAP,C7H16VAP    ,ZVAL-LIQ");
  EXPECT_EQ(std::count(t[1].begin(), t[1].end(), ','), 5);
}

// Written at most once: an existing table is left as it is.
TEST_F(FugacityTable, ExistingTableIsKept) {
  { std::ofstream("test.csv") << "mine\n"; }
  write("ALL 1 10 1 25 75 25");
  EXPECT_EQ(table(), std::vector<std::string>{"mine"});
}

// Settings that give no table: counts out of range, unknown species, fewer than seven words,
// and the settings whose grid cannot be formed (a zero or rejected step would divide by zero, a
// reversed range runs away from its end, a pressure of 0 has no logarithm).
TEST_F(FugacityTable, UnusableSettingsWriteNothing) {
  for (const char* setting : {"ALL 1 4 1 25 75 25", "ALL 1 501 1 25 75 25", "ALL 1 10 1 0 21 1", "H2SVAP 1 10 1 25 75 25",
                              "ALL 1 10 1 25 75", "ALL 1 10 0 25 75 25", "ALL 1 10 X 25 75 25", "ALL 1 10 1 25 75 0",
                              "ALL 0 10 1 25 75 25", "ALL 10 1 -1 25 75 25", "ALL 1 10 1 75 25 -25", "  "}) {
    SCOPED_TRACE(setting);
    write(setting);
    EXPECT_FALSE(fs::exists("test.csv"));
  }
  ::unsetenv("VFUGACITY");
  const double y[2] = {0.7, 0.3};
  elec::VAPOR_FUGACITY(y);
  EXPECT_FALSE(fs::exists("test.csv"));
}

// A table that cannot be opened is skipped; the run goes on.
TEST_F(FugacityTable, UnopenableTableIsSkipped) {
  const fs::path gone = dir_ / "gone";
  fs::create_directories(gone);
  fs::current_path(gone);
  fs::remove(gone);
  write("ALL 1 10 1 25 75 25");
  fs::current_path(dir_);
  EXPECT_FALSE(fs::exists(gone / "test.csv"));
}

}  // namespace
