// Observables of a regression point on small hand-filled tables: plain variables with the four
// residual forms, penalties and weights, the enthalpy forms that end the point, the scaling
// forms, the two-liquid and mean-activity forms, standard-state properties of water, and the
// value vector saved per point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "line_capture.hpp"
#include "modelfile/fixture.hpp"
#include "named_variables.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "thermo/water.hpp"

namespace setup_regression_observables_test {

using namespace data;

// The activity entries (names starting with A before a species name) hold natural logarithms, so
// ln 0.5 here appears as the factor 0.5 in the expected products. An entry's place in this list,
// counted from 1, is its variable number.
const std::vector<std::pair<std::string, double>> kVars = {
    {"T", 298.15},   {"PT", 1.0},        {"XA", 2.0},      {"VAPX", 3.0},  {"V", 0.0},
    {"ENTHAL", 100}, {"H2OIN", 10.0},    {"FNACLY", 2.0},  {"NACLAQ", 0.2}, {"ANACLAQ", std::log(0.5)},
    {"SO4ION", 0.1}, {"ASO4ION", std::log(0.5)}, {"HION", 0.01}, {"AHION", std::log(0.8)},
    {"NAION", 0.3},  {"ANAION", std::log(0.9)}};
// The place in this list, counted from 1, is the species number that ZERM, SUBSAT, IELIM and the
// expected reference ions use: HION 2, OHION 3, SO4ION 4, NAION 5, NACLPPT 7, KCLPPT 8. Reordering
// it breaks those literals.
const std::vector<std::string> kSpecies = {"H2O", "HION", "OHION", "SO4ION", "NAION", "NACLAQ", "NACLPPT", "KCLPPT"};

using named_variables::fresh;

// Each test fills point 1 through observe(), and through scaling() where solids matter, then calls
// run(), which leaves the results in res and calc. These two count from 0 while the engine tables
// count from 1, so observable 1 is res[0].
class RegressionObservables : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    // Must follow the storage allocation, whose NAMEV, KV, AV and NWHA it replaces with arrays
    // sized to kVars, and must precede var(), which looks names up in the index built here.
    named_variables::install(kVars, 0);
    CSETUP.NTPTR = var("T");
    CSETUP.NPTPTR = var("PT");
    CSOL2A.NU = static_cast<int>(kSpecies.size());
    for (int s = 1; s <= CSOL2A.NU; ++s) {
      const std::string& sp = kSpecies[static_cast<std::size_t>(s - 1)];
      CSOL2J.VNAME(s) = sp;
      CSOL5H.IELIM(s) = 1;
      // The marks come from the name alone: H2O and NACLAQ match neither pattern and so stay
      // neutral, dissolved species.
      if (sp.find("ION") != std::string::npos) CSOL2E.IION(s) = 1;
      if (sp.find("PPT") != std::string::npos) CSOL2E.IPPT(s) = 1;
    }
    // Charges by species number: HION +1, OHION -1, SO4ION -2, NAION +1.
    CSOL2F.ZERM(2) = 1, CSOL2F.ZERM(3) = -1, CSOL2F.ZERM(4) = -2, CSOL2F.ZERM(5) = 1;
    CENGIN.IRGPT = 1;
    fresh(CENGIN.NOBSPT, 1);
    // Room for 40 observables at the single point; observe() does not check its list against this.
    fresh(CENGIN.OBSNAM, 40, 1);
    fresh(CENGIN.OBSMEA, 40);
    CSERVS.IPROUE = 1;
    capture::start();
  }
  void TearDown() override {
    // The observable tables are created by their users; a fresh state does not drop them.
    auto& e = CENGIN;
    for (auto* a : {&e.NOBSPT, &e.NSCLPT, &e.IRGPEN}) a->reset();
    for (auto* a : {&e.OBSMEA, &e.SCLLIM, &e.RGPTGT, &e.RGPWGT, &e.PTWGT}) a->reset();
    e.SETWGT.reset(), e.OBSNAM.reset(), e.SCLNPT.reset();
    CUNTHM.NSCL = 0;
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  int var(const std::string& n) { return elec::IVQT(n); }
  void observe(const std::vector<std::pair<std::string, double>>& o) {
    // The count limits what is read, so names left over from a longer earlier list do no harm.
    CENGIN.NOBSPT(1) = static_cast<int>(o.size());
    for (std::size_t s = 0; s < o.size(); ++s) {
      CENGIN.OBSNAM(static_cast<int>(s) + 1, 1) = o[s].first;
      CENGIN.OBSMEA(static_cast<int>(s) + 1) = o[s].second;
    }
  }
  // Runs REGOBJ with arrays of 30 entries preset to 99.
  int run() {
    // An entry that is still 99 afterwards was not written by REGOBJ; the presets are renewed on
    // every run, so results of an earlier run cannot satisfy a later check.
    res.assign(30, 99.0);
    calc.assign(30, 99.0);
    // Starting from -1 makes a returned count of 0 distinguishable from a count that was never
    // set.
    int nobs = -1;
    elec::REGOBJ(nobs, base::ArrayRef<double, 1>(res.data(), 30), base::ArrayRef<double, 1>(calc.data(), 30));
    return nobs;
  }
  // Scaling tendencies NACLPPT 2.0 and KCLPPT 0.5, from the sublimation ratios (no liquid).
  void scaling(const std::vector<std::string>& listed, double limit) {
    fresh(CSOL139.SUBSAT, CSOL2A.NU);
    // Entries 1, 7 and 8 are H2O, NACLPPT and KCLPPT in kSpecies.
    CSOL139.SUBSAT(1) = 1.0;
    CSOL139.SUBSAT(7) = 2.0;
    CSOL139.SUBSAT(8) = 0.5;
    CENGIN.NSCALE = 2;
    CENGIN.SCANAM(1) = "NACLPPT";
    CENGIN.SCANAM(2) = "KCLPPT";
    fresh(CENGIN.NSCLPT, 1);
    fresh(CENGIN.SCLNPT, 4, 1);
    fresh(CENGIN.SCLLIM, 1);
    // listed holds the solids that SC_MAX and SC_MIN consider at this point, at most 4; it is
    // separate from the SCANAM names set above.
    CENGIN.NSCLPT(1) = static_cast<int>(listed.size());
    for (std::size_t j = 0; j < listed.size(); ++j) CENGIN.SCLNPT(static_cast<int>(j) + 1, 1) = listed[j];
    CENGIN.SCLLIM(1) = limit;
  }
  std::vector<double> res, calc;
};

TEST_F(RegressionObservables, APointWithoutObservablesTouchesNeitherArray) {
  CENGIN.NOBSPT(1) = 0;
  EXPECT_EQ(run(), 0);
  EXPECT_DOUBLE_EQ(res[0], 99.0);
  EXPECT_DOUBLE_EQ(calc[0], 99.0);
}

TEST_F(RegressionObservables, ResidualFormsOfAPlainVariable) {
  // With c = 2 and m = 4, forms 0 and 1 give (c - m)/m = -0.5, form 2 gives (c - m)/c = -1, form 3
  // gives c - m = -2 and form 4 gives (c - m)/(c + m) = -1/3. The unlisted form 7 falls back to
  // the difference.
  struct Case {
    int form;
    double expected;
  };
  // Calculated 2, measured 4.
  for (const Case c : {Case{1, -0.5}, Case{0, -0.5}, Case{2, -1.0}, Case{3, -2.0}, Case{4, -1.0 / 3.0}, Case{7, -2.0}}) {
    CENGIN.IRGRES = c.form;
    observe({{"XA", 4.0}});
    ASSERT_EQ(run(), 1);
    EXPECT_DOUBLE_EQ(calc[0], 2.0);
    EXPECT_DOUBLE_EQ(res[0], c.expected) << "form " << c.form;
  }
  // A measured zero takes the difference in the relative forms.
  CENGIN.IRGRES = 1;
  observe({{"XA", 0.0}});
  run();
  EXPECT_DOUBLE_EQ(res[0], 2.0);
}

TEST_F(RegressionObservables, TemperatureInCelsiusOtherNamesAsVariablesAbsentPhaseZero) {
  CENGIN.IRGRES = 3;
  // Kind 16 makes VAPX a vapour quantity, so its stored 3.0 counts only while the variable behind
  // NVPTR is not zero.
  CSOL5C.NWHA(var("VAPX")) = 16;
  CSETUP.NVPTR = var("V");  // vapour amount 0: a vapour quantity counts as 0
  observe({{"T", 0.0}, {"TEMP", 0.0}, {"VAPX", 0.0}, {"NOSUCH", 1.0}});
  ASSERT_EQ(run(), 4);
  // 298.15 K less 273.15; the tolerance absorbs the rounding of that subtraction.
  EXPECT_NEAR(calc[0], 25.0, 1e-12);
  EXPECT_DOUBLE_EQ(calc[1], 0.0);
  EXPECT_DOUBLE_EQ(calc[2], 0.0);
  EXPECT_DOUBLE_EQ(calc[3], 0.0);
  EXPECT_DOUBLE_EQ(res[3], -1.0);
  CSOL3L.AV(var("V")) = 1.0;
  run();
  EXPECT_DOUBLE_EQ(calc[2], 3.0);
}

TEST_F(RegressionObservables, PenaltiesAndWeightsScaleTheResidual) {
  CENGIN.IRGRES = 3;
  CENGIN.NRGPEN = 2;
  fresh(CENGIN.IRGPEN, 2);
  fresh(CENGIN.RGPTGT, 2);
  fresh(CENGIN.RGPWGT, 2);
  CENGIN.IRGPEN(1) = 1;
  CENGIN.IRGPEN(2) = 0;  // no parameter: no penalty
  CENGIN.RGPVAL(1) = 0.5;
  CENGIN.RGPTGT(1) = 0.25;
  CENGIN.RGPWGT(1) = 2.0;
  CENGIN.RGPWGT(2) = 100.0;
  fresh(CENGIN.PTWGT, 1);
  fresh(CENGIN.SETWGT, 1, 1);
  CENGIN.PTWGT(1) = 3.0;
  CENGIN.SETWGT(1, 1) = 2.0;
  CENGIN.IRGSET = 1;
  observe({{"XA", 1.0}});
  run();
  // The difference 2 - 1 gains the penalty 2.0 x (0.5 - 0.25) = 0.5 before weighting, and the
  // point weight 3 times the set weight 2 then multiplies the sum: 1.5 x 6 = 9.
  EXPECT_DOUBLE_EQ(res[0], (1.0 + 0.5) * 6.0);
}

TEST_F(RegressionObservables, HeatOfDilutionEndsThePointAndLeavesLaterEntries) {
  CENGIN.NCIN = 2;
  CSOL5B.NINPTR(1) = var("H2OIN");
  CSOL5B.NINPTR(2) = var("FNACLY");
  CENGIN.ENTSPE(1) = 5.0;
  observe({{"HDILUT", 0.0}, {"XA", 1.0}});
  ASSERT_EQ(run(), 2);
  // The inflow enthalpy 10 x 5 = 50 is taken from the total of 100 and the rest divided by the 2.0
  // of FNACLY, giving 25. The count returned is still 2, although entry 2 is never filled.
  EXPECT_DOUBLE_EQ(calc[0], (100.0 - 10.0 * 5.0) / 2.0);
  EXPECT_DOUBLE_EQ(res[0], calc[0]);
  EXPECT_DOUBLE_EQ(calc[1], 99.0);
  EXPECT_DOUBLE_EQ(res[1], 99.0);
  observe({{"DHMIX", 0.0}, {"XA", 1.0}});
  run();
  // DHMIX takes ENTHAL as it stands, without the inflow term or the division.
  EXPECT_DOUBLE_EQ(calc[0], 100.0);
  EXPECT_DOUBLE_EQ(res[1], 99.0);
}

TEST_F(RegressionObservables, ScalingMaximumAndNamedSolid) {
  scaling({"NACLPPT", "KCLPPT"}, 1.0);
  observe({{"SC_MAX", 1.0}});
  run();
  EXPECT_DOUBLE_EQ(calc[0], 2.0);
  // The residual is ln 2 - ln 1, a difference of logarithms.
  EXPECT_DOUBLE_EQ(res[0], std::log(2.0));
  scaling({"GYPSUM"}, 1.0);
  observe({{"SC_MAX", 1.0}, {"SC_KCLPPT", 0.25}});
  run();
  EXPECT_DOUBLE_EQ(calc[0], 0.0);
  // GYPSUM matches no scaling solid, so there is no maximum to take a logarithm of, and the
  // residual is the fixed 10. SC_KCLPPT still finds its ratio by name without being listed.
  EXPECT_DOUBLE_EQ(res[0], 10.0);
  EXPECT_DOUBLE_EQ(calc[1], 0.5);
  EXPECT_DOUBLE_EQ(res[1], std::log(0.5) - std::log(0.25));
}

TEST_F(RegressionObservables, ScalingMinimumSkipsSolidsWithTheirOwnObservable) {
  scaling({"NACLPPT", "KCLPPT"}, 1.0);
  observe({{"SC_MIN", 0.0}});
  run();
  EXPECT_DOUBLE_EQ(res[0], 10.0);  // NACLPPT: 10 x |2 - 1|; KCLPPT below the limit
  EXPECT_DOUBLE_EQ(calc[0], 2.0);
  scaling({"NACLPPT", "KCLPPT"}, 1.0);
  observe({{"SC_MIN", 0.0}, {"SC_NACLPPT", 2.0}});
  run();
  // NACLPPT is left to its own observable and KCLPPT at 0.5 is under the limit of 1, so nothing
  // remains to be counted.
  EXPECT_DOUBLE_EQ(res[0], 0.0);
  EXPECT_DOUBLE_EQ(calc[0], 0.0);
  EXPECT_DOUBLE_EQ(res[1], 0.0);
}

TEST_F(RegressionObservables, AMeasuredScalingTendencyOfZeroGivesResidualTenNotInfinity) {
  scaling({"NACLPPT"}, 1.0);
  observe({{"SC_NACLPPT", 0.0}});
  run();
  EXPECT_DOUBLE_EQ(calc[0], 2.0);
  EXPECT_DOUBLE_EQ(res[0], 10.0);
  EXPECT_NE(capture::text().find("THE MEASURED VALUE OF SC_NACLPPT IS NOT POSITIVE"), std::string::npos)
      << capture::text();
}

TEST_F(RegressionObservables, MoreObservablesThanTheArraysHoldUseTheFirstThatFit) {
  CENGIN.IRGRES = 3;
  observe({{"XA", 0.0}, {"XA", 1.0}, {"XA", 2.0}});
  // run() always passes 30 entries, so the short arrays need a direct call.
  std::vector<double> r(2, 99.0), c(2, 99.0);
  int nobs = 0;
  elec::REGOBJ(nobs, base::ArrayRef<double, 1>(r.data(), 2), base::ArrayRef<double, 1>(c.data(), 2));
  EXPECT_EQ(nobs, 2);
  EXPECT_DOUBLE_EQ(r[1], 1.0);
  EXPECT_NE(capture::text().find("REGRESSION POINT 1 HAS 3 OBSERVABLES; ONLY THE FIRST 2 ARE USED."),
            std::string::npos);
}

TEST_F(RegressionObservables, TwoLiquidFormsOfANeutralSpeciesAndAnIon) {
  CSOL127.MSESW = 1;
  observe({{"LLE_NACLAQ", 0.0}, {"LLE_SO4ION", 0.0}});
  run();
  EXPECT_NEAR(calc[0], 0.2 * 0.5, 1e-15);
  // The -2 ion needs two H+: 0.05 x 0.008^2 = 3.2e-6.
  EXPECT_NEAR(calc[1], (0.5 * 0.1) * std::pow(0.8 * 0.01, 2), 1e-18);
  EXPECT_DOUBLE_EQ(res[1], calc[1]);
}

TEST_F(RegressionObservables, MeanActivityPairsWithTheReferenceIon) {
  CSOL127.MSESW = 1;
  double v = 0.0;
  // A -2 anion with H+ (+1): (gamma m)^1 x (gamma' m')^2.
  elec::REGMACT("SO4ION", 6, v);
  EXPECT_NEAR(v, (0.5 * 0.1) * std::pow(0.8 * 0.01, 2), 1e-18);
  EXPECT_EQ(CENGIN.IREFCT, 2);
  EXPECT_EQ(CENGIN.IREFAN, 3);
  // H+ out of the system: the first marked cation (NAION) stands in.
  CSOL5H.IELIM(2) = 0;
  elec::REGMACT("SO4ION", 6, v);
  // NAION brings 0.9 x 0.3 = 0.27 in place of the H+ product: 0.05 x 0.27^2 = 0.003645.
  EXPECT_NEAR(v, (0.5 * 0.1) * std::pow(0.9 * 0.3, 2), 1e-15);
  EXPECT_EQ(CENGIN.IREFCT, 5);
  // Not the mixed-solvent model, or no such species: 0.
  CSOL127.MSESW = 0;
  elec::REGMACT("SO4ION", 6, v);
  // v still held the previous product, so this shows that REGMACT writes the 0 itself.
  EXPECT_DOUBLE_EQ(v, 0.0);
  CSOL127.MSESW = 1;
  elec::REGMACT("CAION", 5, v);
  EXPECT_DOUBLE_EQ(v, 0.0);
}

TEST_F(RegressionObservables, WaterStandardStateVolumeAndHeatCapacity) {
  double G = 0, H = 0, V = 0, G2 = 0, H2 = 0, V2 = 0;
  // The variable table has PT at 1.0 atm, which is the 1.01325 bar passed here; the exact
  // comparisons below depend on the two agreeing.
  elec::QOHGKWX(298.15, 1.01325, G, H, V);
  elec::QOHGKWX(298.05, 1.01325, G2, H2, V2);
  double v = 0.0;
  elec::STDPROP1(1, "V_H2O", 5, v);
  EXPECT_DOUBLE_EQ(v, V);
  elec::STDPROP1(2, "CP_H2O", 6, v);
  // The heat capacity is a difference quotient over a step of -0.1 K, which is why the second
  // state above lies at 298.05.
  EXPECT_NEAR(v, (H2 - H) / -0.1, 1e-9);
  EXPECT_GT(v, 17.0);  // about 18 cal/(mol K)
  EXPECT_LT(v, 19.0);
  elec::STDPROP1(4, "H_H2O", 5, v);
  EXPECT_DOUBLE_EQ(v, H);
  // No underscore, an unknown species, a solid, a code out of range: 0.
  for (const auto& [code, name] : std::vector<std::pair<int, std::string>>{
           {1, "VH2O"}, {1, "V_CAION"}, {3, "G_NACLPPT"}, {6, "V_H2O"}, {0, "V_H2O"}}) {
    v = 1.0;
    elec::STDPROP1(code, name, static_cast<int>(name.size()), v);
    EXPECT_DOUBLE_EQ(v, 0.0) << name << " " << code;
  }
}

TEST_F(RegressionObservables, SavedValuesPerPoint) {
  fresh(CSOL3L.AV, 10);
  for (int i = 1; i <= 10; ++i) CSOL3L.AV(i) = i;
  CENGIN.NERR = 0;
  // First argument 2 saves and 1 restores; the others are the point and the number of leading AV
  // entries.
  elec::REGSV(2, 1, 5);
  for (int i = 1; i <= 10; ++i) CSOL3L.AV(i) = -1.0;
  elec::REGSV(1, 1, 5);  // never marked: nothing restored
  EXPECT_DOUBLE_EQ(CSOL3L.AV(3), -1.0);
  // Saving does not set this mark, so whoever saves a point must set it before a restore takes
  // effect.
  CENGIN.IAVSAV(1) = 1;
  elec::REGSV(1, 1, 5);
  EXPECT_DOUBLE_EQ(CSOL3L.AV(3), 3.0);
  // Only the first 5 values were asked for, so entry 6 keeps its -1.
  EXPECT_DOUBLE_EQ(CSOL3L.AV(6), -1.0);
  // A failed solve saves nothing.
  CENGIN.NERR = 1;
  CSOL3L.AV(3) = 7.0;
  elec::REGSV(2, 1, 5);
  CSOL3L.AV(3) = 0.0;
  elec::REGSV(1, 1, 5);
  EXPECT_DOUBLE_EQ(CSOL3L.AV(3), 3.0);
  // A point or a count outside the table stops instead of writing past it.
  EXPECT_THROW(elec::REGSV(2, 2, 5), base::FatalStop);
  // AV was allocated with 10 entries above, so a count of 11 runs one past its end.
  EXPECT_THROW(elec::REGSV(1, 1, 11), base::FatalStop);
}

}  // namespace setup_regression_observables_test
