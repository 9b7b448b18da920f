// The result accessor: single values of the saved stream vector with their guarded ratios, the
// ionic strengths, named and per-species lists on a hand-set state of the shipped model, the
// extra-value table, unknown codes and answers longer than the caller's array.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/shipped.hpp"
#include "modelfile/fixture.hpp"
#include "reports/reports.hpp"
#include "services/names.hpp"

namespace {

using namespace data;

class Accessor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl"));
    values_.allocate(2000);
    m_ = PROBQO.MAXINP;
  }
  void TearDown() override { data::fresh_state(); }
  // Entry j of the property block of stream section k.
  double& P(int k, int j) { return CSOL116.A1(section(2 * k) + j); }
  int section(int k) const {
    const int mult[12] = {0, 1, 1, 2, 2, 3, 3, 4, 0, 4, 4, 4};
    const int add[12] = {0, 0, 20, 20, 40, 40, 60, 60, 0, 80, 100, 130};
    return mult[k - 1] * m_ + add[k - 1];
  }
  struct Result {
    int n = -1, ierr = -1;
  };
  Result call(int code) {
    Result r;
    elec::EQSOLD(code, r.n, values_.ref(), r.ierr);
    return r;
  }
  fixture::TempDir dir_;
  base::Array<double, 1> values_;
  int m_ = 0;
};

TEST_F(Accessor, StreamValuesAndTheirGuardedRatios) {
  P(1, 1) = 56.5;   // liquid amount
  P(1, 2) = 25.0;   // temperature
  P(1, 6) = 7.1;    // pH
  P(1, 8) = 1.02;   // volume / 1000
  P(1, 10) = 1058;  // mass
  P(2, 1) = 2.0;
  P(2, 5) = 2.16;
  P(2, 10) = 116.9;
  P(4, 1) = 0.0;
  P(4, 8) = 0.0;
  P(4, 10) = 5.0;
  CSOL116.A1(section(10) + 6) = -123.0;
  CSOL116.A1(section(11) + 6) = 0.99;
  struct Case {
    int code;
    double want;
  };
  const std::vector<Case> cases = {
      {1, 25.0},    {3, 300.0},   {4, -123.0}, {15, 0.99}, {101, 56.5},  {106, 1058 / 1.02 / 1000},
      {108, 7.1},   {201, 2.0},   {206, 2.16 * 116.9 / 2.0}, {306, 0.0}, {406, 0.0}, {402, 5.0},
      {501, 1e30},
  };
  for (const Case& c : cases) {
    const Result r = call(c.code);
    EXPECT_EQ(r.ierr, 0) << c.code;
    EXPECT_EQ(r.n, 1) << c.code;
    EXPECT_NEAR(values_(1), c.want, 1e-12 * std::max(1.0, std::abs(c.want))) << c.code;
  }
  // pH only with a saved first liquid; the liquid ratio is 0 for an empty liquid.
  CSOL116.A2(1) = 0.9;
  call(3);
  EXPECT_EQ(values_(1), 7.1);
  P(1, 1) = 0.0;
  call(106);
  EXPECT_EQ(values_(1), 0.0);
  CENGIN.SRCHRV = -4.5;
  call(1001);
  EXPECT_EQ(values_(1), -4.5);
  double v = 0.0;
  int n = 0, ierr = 0;
  elec::EQSOLD_S(1, n, v, ierr);
  EXPECT_EQ(v, 25.0);
  EXPECT_EQ(ierr, 0);
  elec::EQSOLD_S(2001, n, v, ierr);
  EXPECT_EQ(ierr, 1);
}

TEST_F(Accessor, UnknownCodesAnswerNothing) {
  for (int code : {0, 17, 118, 208, 2015, 2020, 2031, 3005, 3009, 99999}) {
    values_(1) = 42.0;
    const Result r = call(code);
    EXPECT_EQ(r.ierr, 1) << code;
    EXPECT_EQ(r.n, 0) << code;
    EXPECT_EQ(values_(1), 42.0) << code;
  }
}

TEST_F(Accessor, IonicStrengthsOfAnEmptyAndABrineLiquid) {
  Result r = call(55);
  EXPECT_EQ(r.n, 4);
  EXPECT_EQ(values_(1), 0.0);
  EXPECT_EQ(values_(2), 1e30);
  EXPECT_EQ(values_(4), 1e30);
  // Saved first liquid: water 55.508, Na+ and Cl- 1 mol each: I = 1 mol/kg.
  const int na = elec::LOOKUPVNAME("NAION"), cl = elec::LOOKUPVNAME("CLION");
  CSOL116.A2(1) = 55.508;
  CSOL116.A2(na) = 1.0;
  CSOL116.A2(cl) = 1.0;
  r = call(55);
  EXPECT_NEAR(values_(1), 1.0 / 57.508, 1e-12);
  EXPECT_NEAR(values_(2), 55.508250191225926 / 55.508, 1e-12);
}

TEST_F(Accessor, SpeciesListsOfAHandSetState) {
  functest::write_state({{"H2O", 0.96}, {"NAION", 0.017}, {"CLION", 0.017}, {"LIQMOL", 57.0}, {"VOLLIQ", 1.1},
                         {"V", 0.5}, {"YH2O", 1.0}, {"D_NAION", 1.3e-9}});
  const int na = elec::LOOKUPVNAME("NAION"), vap = elec::LOOKUPVNAME("H2OVAP");
  Result r = call(2009);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.n, CSOL2A.NU);
  EXPECT_NEAR(values_(1), 0.96 * 57.0, 1e-12);
  EXPECT_NEAR(values_(na), 0.017 * 57.0, 1e-12);
  EXPECT_NEAR(values_(vap), 0.5, 1e-12);
  r = call(2010);
  EXPECT_NEAR(values_(na), 0.017 * 57.0 * CSOL2F.AMWSPE(na), 1e-9);
  r = call(2006);
  EXPECT_NEAR(values_(na), 0.017 * 57.0 / 1.1, 1e-12);
  EXPECT_EQ(values_(vap), 0.0);
  CSETUP.NDFLOC(na) = elec::IVQT("CLION");  // the model has no "D_" variables: borrow one
  r = call(2008);
  EXPECT_EQ(values_(na), 0.017);
  EXPECT_EQ(values_(1), 0.0);
  // No liquid volume: molar concentrations are 0, not a division by zero.
  functest::write_state({{"H2O", 0.96}, {"NAION", 0.017}, {"LIQMOL", 57.0}, {"VOLLIQ", 0.0}});
  r = call(2006);
  EXPECT_EQ(r.ierr, 0);
  for (int i = 1; i <= CSOL2A.NU; ++i) EXPECT_EQ(values_(i), 0.0) << i;
}

// The second liquid's diffusivity list as the two-liquid step leaves it (species name + "O"):
// no shipped model has second-liquid diffusivities, so the list is set by hand.
TEST_F(Accessor, HandSetSecondLiquidDiffusivitiesGoToTheirSpecies) {
  auto& e = CENGIN;
  // The list as this test sets it, whatever an earlier test's two-liquid step left.
  e.L2NAME.reset();
  e.L2VAL.reset();
  e.L2NAME.allocate(4);
  e.L2VAL.allocate(4);
  e.L2NAME(1) = "NAIONO";
  e.L2VAL(1) = 1.1e-9;
  e.L2NAME(2) = "H2OO";
  e.L2VAL(2) = 2.0e-9;
  e.NL2 = 2;
  const int na = elec::LOOKUPVNAME("NAION"), cl = elec::LOOKUPVNAME("CLION");
  const Result r = call(2013);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.n, CSOL2A.NU);
  EXPECT_EQ(values_(1), 2.0e-9);
  EXPECT_EQ(values_(na), 1.1e-9);
  EXPECT_EQ(values_(cl), 0.0);
}

TEST_F(Accessor, AnswerLongerThanTheCallersArrayIsRefused) {
  base::Array<double, 1> small(5);
  int n = 0, ierr = 0;
  elec::EQSOLD(2001, n, small.ref(), ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(n, CSOL116.A1.size());
  CENGIN.LCNTON = true;
  elec::EQSOLD(2001, n, small.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, CSOL116.A1.size());
}

TEST_F(Accessor, SwitchDependentCodes) {
  struct Case {
    int code, ierr, n;
  };
  // Aqueous model, no second liquid, no kinetics, no binary diffusion matrix.
  const std::vector<Case> cases = {{5000, 1, 0}, {2012, 1, 0}, {20012, 1, 0}, {2040, 1, 0}, {2041, 1, 0},
                                   {4000, 1, 0}, {2021, 0, 0}, {308, 1, 0}};
  for (const Case& c : cases) {
    values_(1) = values_(2) = 7.0;
    const Result r = call(c.code);
    EXPECT_EQ(r.ierr, c.ierr) << c.code;
    EXPECT_EQ(r.n, c.n) << c.code;
  }
  call(5000);
  EXPECT_EQ(values_(1), 0.0);
  EXPECT_EQ(values_(2), 0.0);
  CENGIN.NEXTRA(3) = 2;
  CENGIN.VEXTRA(1, 3) = 1.5;
  CENGIN.VEXTRA(2, 3) = 2.5;
  const Result r = call(2023);
  EXPECT_EQ(r.n, 2);
  EXPECT_EQ(values_(2), 2.5);
}

}  // namespace
