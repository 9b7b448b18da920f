// The phase-amount estimator UPPER and the permutation initialiser UP2 on the shipped models
// (read, set up by LAP6, LAP17 and the material-presence steps, K values at the point), and
// the permutation pieces UP3 and PRMVAL on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "doubles.hpp"
#include "mini_model.hpp"
#include "shipped_point.hpp"
#include "initial/initial.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

using namespace data;

using shippedpoint::Shipped;
using shippedpoint::reaction;
using shippedpoint::species;

TEST_F(Shipped, UpperThroughInitslvDoublePureWaterBubblePoint) {
  load("h2o-nacl", 55.508, 0.0, 298.15, 100.0);
  double patm = 100.0, tk = 298.15, resid = -1.0;
  elec::UPPER(patm, tk, resid);
  const double k = std::exp(CSOL2B.AKV(reaction("KH2OVAP")));
  EXPECT_NEAR(CSOL29.AKVAP(1), 1.0 / (k * 100.0), 1e-12);
  EXPECT_NEAR(CSOL29.AKVAP(1), 3.128e-4, 3.128e-4 * 0.003);
  EXPECT_EQ(CENGIN.IPHFSE, 5);  // the split finds all liquid; the fixed amount decides
  ASSERT_EQ(doubles::initslv_calls, 1);
  EXPECT_EQ(doubles::initslv_mode, 0);
  EXPECT_NEAR(doubles::initslv_tc, 25.0, 1e-12);
  EXPECT_EQ(doubles::initslv_patm, 100.0);
  EXPECT_NEAR(doubles::initslv_vapor, 1e-10 * 55.508, 1e-20);
  EXPECT_EQ(doubles::initslv_y1, 1.0);
  ASSERT_GE(doubles::initslv_vali.size(), 2u);
  EXPECT_EQ(doubles::initslv_vali[0], 55.508);
  EXPECT_EQ(CENGIN.IUPDONE, 1);
  EXPECT_EQ(CSETUP.VAPOR, 1e-10 * 55.508);
  EXPECT_NEAR(CSOL3E.VALMAR(1), 55.508 - 1e-10 * 55.508, 1e-12);
  EXPECT_EQ(CSOL3E.VALMAR(3), 1e-7);
  EXPECT_EQ(CENGIN.ORGOFF, 1.0);  // nothing but water flows
  EXPECT_EQ(resid, 0.0);
  EXPECT_NEAR(tk, 298.15, 1e-9);
}

TEST_F(Shipped, UpperHandsAStatusTwoToTheInitialiser) {
  load("h2o-nacl", 55.508, 0.0, 298.15, 1.0);
  doubles::initslv_status = 2;
  double patm = 1.0, tk = 298.15, resid = -1.0;
  elec::UPPER(patm, tk, resid);
  EXPECT_EQ(CENGIN.IUPDONE, 1);
  EXPECT_LT(resid, 50.0);
  const int h = species("HION"), oh = species("OHION");
  EXPECT_NEAR(CSOL3E.BSTVAL(h), 1.006e-7, 0.05 * 1.006e-7);
  EXPECT_NEAR(CSOL3E.BSTVAL(oh), 1.006e-7, 0.05 * 1.006e-7);
  // The vapour species' estimates are normalised: water alone.
  EXPECT_NEAR(CSOL3E.BSTVAL(2), 1.0, 1e-12);
}

TEST_F(Shipped, Up2PureWaterIons) {
  load("h2o-nacl", 55.508, 0.0, 298.15, 1.0);
  const double bres = run_up2(1.0, 298.15);
  ASSERT_EQ(CENGIN.IERRMD, 0);
  const int h = species("HION"), oh = species("OHION");
  EXPECT_NEAR(CSOL3E.BSTVAL(h), 1.006e-7, 0.05 * 1.006e-7);
  EXPECT_NEAR(CSOL3E.BSTVAL(oh), 1.006e-7, 0.05 * 1.006e-7);
  // Sodium and chloride are absent from the inflow: never permuted, left at 0.
  EXPECT_EQ(CSOL3E.BSTVAL(species("NAION")), 0.0);
  EXPECT_EQ(CENGIN.KH2O, reaction("KH2O"));
  // Only the charge term is scored (every reaction derives a species): at least 1.
  EXPECT_GE(bres, 1.0);
  EXPECT_LT(bres, 1.1);
}

TEST_F(Shipped, Up2ExactEstimateScoresTheWeightOfItsTerms) {
  load("h2o-nacl", 55.508, 0.0, 298.15, 1.0);
  run_up2(1.0, 298.15);
  // Hydrogen ion at the exact square root of Kw: the charge term is 1.
  const std::vector<double> lnk = shippedpoint::molal_lnk();
  CSOL3E.VALMAR(species("HION")) = std::exp(0.5 * lnk[static_cast<std::size_t>(reaction("KH2O"))]);
  int code = -1;
  const double res = elec::UP2RES(1, 1e35, 1.0, lnk.data(), code);
  EXPECT_EQ(code, 0);
  // The derivations take ln 10 as 2.302585: exact to about 1e-6.
  EXPECT_NEAR(res, 1.0, 1e-5);
  EXPECT_NEAR(CSOL3E.VALMAR(species("OHION")) / CSOL3E.VALMAR(species("HION")), 1.0, 1e-5);
}

TEST_F(Shipped, Up2SodiumChlorideSolutionBalancesTheCharge) {
  // Every reaction derives a species and no solid lists a material: the norm is the charge
  // term, and the best estimate balances the ions.
  load("h2o-nacl", 55.508, 1.0, 298.15, 1.0);
  const double bres = run_up2(1.0, 298.15);
  ASSERT_EQ(CENGIN.IERRMD, 0);
  EXPECT_EQ(CENGIN.NMATBL, 0);
  const auto& b = CSOL3E.BSTVAL;
  const double plus = b(species("HION")) + b(species("NAION"));
  const double minus = b(species("OHION")) + b(species("CLION"));
  EXPECT_GT(plus, 0.0);
  EXPECT_NEAR(bres, (plus / minus) * (plus / minus) < 1.0 ? (minus / plus) * (minus / plus) : (plus / minus) * (plus / minus), 1e-9);
  EXPECT_LT(bres, 1.1);
  // Sodium follows its pair and chloride through the pair's reaction.
  const double k = std::exp(shippedpoint::molal_lnk()[static_cast<std::size_t>(reaction("KNACLAQ"))]);
  EXPECT_NEAR(b(species("NAION")), k * b(species("NACLAQ")) / b(species("CLION")), 1e-5 * b(species("NAION")));
}

// A later try of a point: the retry activity a try saved for the pair's reaction carries the
// factor from molality to mole fraction (0.7 / 55.508 here: one dissolved species more on the
// pair's right side), so the derived quotient meets the table's own K over it. Converting that K
// to molality as well made the quotient 55.508 times too large.
TEST_F(Shipped, Up2QuotientWithASavedRetryActivityMeetsTheTablesK) {
  load("h2o-nacl", 55.508, 1.0, 298.15, 1.0);
  const int r = reaction("KNACLAQ");
  const double saved = 0.7 / 55.508250191225926;
  CSOL3F.ACV(r) = saved;
  run_up2(1.0, 298.15);
  ASSERT_EQ(CENGIN.IERRMD, 0);
  const auto& b = CSOL3E.BSTVAL;
  const double q = b(species("NAION")) * b(species("CLION")) / b(species("NACLAQ"));
  EXPECT_NEAR(q, std::exp(CSOL2B.AKV(r)) / saved, 1e-5 * q);
  // Without a saved retry activity the quotient is the molality-scale K: 55.508 times the table's.
  CSOL3F.ACV(r) = 1.0;
  run_up2(1.0, 298.15);
  const double bare = b(species("NAION")) * b(species("CLION")) / b(species("NACLAQ"));
  EXPECT_NEAR(bare, std::exp(CSOL2B.AKV(r)) * 55.508250191225926, 1e-5 * bare);
}

TEST_F(Shipped, SecondLiquidSearchSeesTheFeedAlmostWithoutWater) {
  struct Case {
    double water, salt, seen;
  } table[] = {{100.0, 10.0, 0.02}, {100.0, 100000.0, 0.1}};
  for (const Case& c : table) {
    load("h2o-nacl", c.water, c.salt, 298.15, 1.0);
    CUNTHM.MTWO = 1;
    doubles::phase1_calls = 0;
    doubles::phase1_result = {{1.0}, {0.0}, 1.0, 0.0, 1, 0, 1};  // no liquid forms
    double patm = 1.0, tk = 298.15, resid = -1.0;
    elec::UPPER(patm, tk, resid);
    ASSERT_GE(doubles::phase1_calls, 1);
    EXPECT_NEAR(doubles::phase1_feed1, c.seen, 1e-12 * c.seen) << c.salt;
    EXPECT_EQ(CSOL3E.VALI(1), c.water);  // restored
    // No second liquid and "TOTO" not fixed: the second liquid is switched off.
    EXPECT_EQ(CENGIN.ORGOFF, 1.0);
    EXPECT_EQ(CENGIN.ORGFIX, -1.0);
    EXPECT_NE(CENGIN.IERRMD, 14);  // the aqueous phase stays
    EXPECT_EQ(doubles::initslv_calls, 1);
  }
}

TEST_F(Shipped, UpperWithoutVapourSpeciesFeedSplitsNothing) {
  // No inflow at all: the net feed of the vapour-phase species is 0; no light-gas share is
  // formed from it and the feed composition stays finite.
  load("h2o-nacl", 0.0, 0.0, 298.15, 1.0);
  double patm = 1.0, tk = 298.15, resid = -1.0;
  elec::UPPER(patm, tk, resid);
  EXPECT_EQ(CENGIN.FRGASLT, 0.0);
  EXPECT_TRUE(std::isfinite(CSOL29.ZFEED(1)));
  EXPECT_TRUE(std::isfinite(CSETUP.VAPOR));
}

TEST_F(Shipped, Up2NormRejectsASpecifiedPhWithoutHydrogenIonSpecies) {
  load("h2o-nacl", 55.508, 1.0, 298.15, 1.0);
  run_up2(1.0, 298.15);
  const std::vector<double> lnk = shippedpoint::molal_lnk();
  const int ph = elec::IVQT("PH");
  ASSERT_GT(ph, 0);
  CSOL3H.IFIXV(ph) = 1;
  CSOL3H.FIXVAL(ph) = 7.0;
  int code = -1;
  const double ok = elec::UP2RES(1, 1e35, 1.0, lnk.data(), code);
  EXPECT_EQ(code, 0);
  EXPECT_LT(ok, 1e35);
  // A model without a hydrogen ion: the pH term cannot be formed (the material block empty,
  // so that the specified blocks run).
  CENGIN.NMATBL = -1;
  CSOL2E.NHION = 0;
  const double res = elec::UP2RES(1, 1e35, 1.0, lnk.data(), code);
  EXPECT_EQ(res, 1e35);
  EXPECT_EQ(code, 0);
}

// The trial factors of the search: one permuted species (the hydrogen ion of pure water, its
// optimum H* the square root of Kw) started T decades from H*. The first loop tries 1e-7,
// 10^-3.5, 1, 10^3.5 and 1e7 times the start, every further loop half the spacing around the
// best: upwards 7, 3.5, 1.75, 0.875 decades at most in four loops and 0.4375 more in the fifth
// (retry flag 1). Permutation 0 applies no factor: it scores the values as they stand (the start
// in the first loop, the best so far in later ones), so the lowest factor of a lone species is
// never tried and downwards the steps are 3.5, 1.75, 0.875, 0.4375. A start so far off that
// every trial is rejected leaves the start values.
TEST_F(Shipped, Up2TrialFactorsHalveTheirSpacingEveryLoop) {
  struct Case {
    double target;   // decades from the start to H*
    int retry;       // IVAPSV
    double reached;  // decades from the start to the best value
  } table[] = {{0.0, 0, 0.0},         {3.5, 0, 3.5},          {8.75, 0, 8.75},         {13.5625, 0, 13.125},
               {13.5625, 1, 13.5625}, {-3.5, 0, -3.5},        {-5.25, 0, -5.25},       {-7.0, 0, -6.5625},
               {-7.0, 1, -6.78125},   {-13.5625, 0, 0.0}};
  for (const Case& c : table) {
    SCOPED_TRACE(std::to_string(c.target) + " decades, retry flag " + std::to_string(c.retry));
    load("h2o-nacl", 55.508, 0.0, 298.15, 1.0);
    const int h = species("HION");
    const double lk = shippedpoint::molal_lnk()[static_cast<std::size_t>(reaction("KH2O"))] / 2.302585;
    const double best = std::pow(10.0, 0.5 * lk);
    const double start = best * std::pow(10.0, -c.target);
    CSOL3E.VALMAR(1) = CSOL3E.VALI(1);
    for (int j = 2; j <= CSOL2A.NU; ++j) CSOL3E.VALMAR(j) = 1e-7;
    CSOL3E.VALMAR(h) = start;
    CENGIN.IVAPSV = c.retry;
    double patm = 1.0, tk = 298.15, bres = 0.0;
    elec::UP2(patm, tk, bres);
    ASSERT_EQ(CENGIN.IERRMD, 0);
    ASSERT_EQ(CSOL2E.IONPTR(1), h);  // the one permuted position
    EXPECT_NEAR(std::log10(CSOL3E.BSTVAL(h) / start), c.reached, 1e-9);
    TearDown();
  }
}

// The norm's specified blocks with a value that leaves no ratio to form: a specified ionic
// strength of 0, a specified species amount of 0 or a species whose current value is 0, and
// the vapour term when the vapour pressures sum to 0. Each rejects the permutation (1e35)
// without a termination code; the same set-up with a usable value scores a finite norm.
TEST_F(Shipped, Up2NormRejectsAZeroInASpecifiedOrVapourTerm) {
  struct Case {
    const char* what;
    const char* variable;  // fixed variable, "" for the vapour term
    double usable, zero;   // its fixed value, or the water vapour's value
    bool zero_current;     // the zero is the species' current value, not the fixed one
  } table[] = {{"specified ionic strength 0", "I", 1e-7, 0.0, false},
               {"specified amount 0", "HION", 1e-7, 0.0, false},
               {"species value 0", "NAION", 1e-7, 1e-7, true},
               {"vapour pressures summing to 0", "", 0.0313, 0.0, false}};
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    load("h2o-nacl", 55.508, 0.0, 298.15, 1.0);
    run_up2(1.0, 298.15);
    const std::vector<double> lnk = shippedpoint::molal_lnk();
    CENGIN.NMATBL = -1;  // an empty material block: the specified blocks follow
    const int h = species("HION");
    const double kw = std::exp(0.5 * lnk[static_cast<std::size_t>(reaction("KH2O"))]);
    auto norm = [&](double value) {
      CSOL3E.VALMAR(h) = kw;
      int v = 0;
      if (*c.variable == '\0') {
        CSETUP.VELIM = 0.0;
        CSOL3H.IFIXV(CSETUP.IVVAP) = 0;
        CSOL28.NVALM(2) = 1;
        CSOL2C.MVAL(5, 2) = 0;  // the water vapour keeps the value given
        CSOL3E.VALMAR(2) = value;
      } else {
        v = elec::IVQT(c.variable);
        EXPECT_GT(v, 0);
        CSOL3H.IFIXV(v) = 1;
        CSOL3H.FIXVAL(v) = value;
        if (c.zero_current) {
          CSOL3E.VALMAR(species(c.variable)) = 0.0;
          EXPECT_EQ(CSOL28.NVALM(species(c.variable)), 1);  // absent from the feed: not derived
        }
      }
      int code = -1;
      const double res = elec::UP2RES(1, 1e35, 1.0, lnk.data(), code);
      EXPECT_EQ(code, 0);
      if (v > 0) CSOL3H.IFIXV(v) = 0;
      return res;
    };
    if (!c.zero_current) {
      const double ok = norm(c.usable);
      EXPECT_GE(ok, 1.0);
      EXPECT_LT(ok, 1e35);
    }
    EXPECT_EQ(norm(c.zero), 1e35);
    TearDown();
  }
}

// The pre-balance of the two water ions with one of them missing from the model: the ion that
// exists leaves the permuted set when it is pre-balanced; nothing is read or written for the
// missing one (no entry 0), and every value stays finite.
TEST_F(Shipped, Up2PreBalanceWithoutOneWaterIon) {
  struct Case {
    double ph;
    bool no_hion;
    const char* what;
  };
  for (const Case& c : {Case{7.0, true, "specified pH, no hydrogen ion"}, Case{0.0, true, "charge, no hydrogen ion"},
                        Case{0.0, false, "charge, no hydroxide ion"}}) {
    SCOPED_TRACE(c.what);
    load("h2o-nacl", 55.508, 1.0, 298.15, 1.0);
    CENGIN.PHSPEC = c.ph;
    const int kept = c.no_hion ? species("OHION") : species("HION");
    if (c.no_hion) CSOL2E.NHION = 0;
    else CSOL2E.NOHION = 0;
    const double bres = run_up2(1.0, 298.15);
    EXPECT_TRUE(std::isfinite(bres));
    // With a specified pH the remaining ion is pre-balanced; the salt's own ions balance the
    // charge, so the charge pre-balance does nothing.
    if (c.ph != 0.0) {
      EXPECT_EQ(CSOL28.NVALM(kept), -2);
    } else {
      EXPECT_NE(CSOL28.NVALM(kept), -2);
    }
    for (int j = 1; j <= CSOL2A.NU; ++j) EXPECT_TRUE(std::isfinite(CSOL3E.BSTVAL(j))) << j;
    TearDown();
  }
}

// A specified pH with and without the water-dissociation reaction (the model written with the
// reaction reversed, HION + OHION = H2O, which the permutation set-up does not take for it):
// both water ions leave the permuted set either way; the hydrogen ion takes 10^-pH, the
// hydroxide ion Kw / 10^-pH only when the reaction is there to give Kw.
TEST_F(Shipped, Up2SpecifiedPhFixesBothWaterIonsWithOrWithoutTheWaterReaction) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "no water reaction" : "water reaction");
    tools::ChemModel m = tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR));
    m.name = "ions";
    if (reversed)
      for (auto& r : m.reactions)
        if (r.name == "KH2O") std::swap(r.left, r.right);
    load_text(tools::write_model(tools::build_model(m)).text(), 55.508, 0.0, 298.15, 1.0);
    CENGIN.PHSPEC = 7.0;
    run_up2(1.0, 298.15);
    const int h = species("HION"), oh = species("OHION");
    EXPECT_EQ(CENGIN.KH2O, reversed ? 0 : reaction("KH2O"));
    EXPECT_EQ(CSOL28.NVALM(h), -2);
    EXPECT_EQ(CSOL28.NVALM(oh), -2);
    EXPECT_NEAR(CSOL3E.VALMAR(h), 1e-7, 1e-20);
    TearDown();
  }
}

// An ion valued from the feed takes what flows in less the inflow's share given to the second
// liquid: with 0.3 of the 1.0 mol of salt in the second liquid, chloride (in no reaction of the
// Pitzer model) starts at 0.7 of its all-aqueous value, 1 mol/kg.
TEST_F(Shipped, Up1IonFromTheFeedLeavesOutTheSecondLiquidsShare) {
  double value[2] = {0.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    load("h2o-nacl-pitzer", 55.508, 1.0, 298.15, 1.0);
    if (CENGIN.TWOLAM.allocated()) CENGIN.TWOLAM.reset();
    CENGIN.TWOLAM.allocate(CSOL2A.NI);
    CENGIN.TWOLAM.fill(0.0);
    CENGIN.TWOLAM(2) = k == 0 ? 0.0 : 0.3;
    CSOL3E.VALMAR(1) = CSOL3E.VALI(1);
    int nnv = 0;
    elec::UP1(nnv);
    const int cl = species("CLION");
    ASSERT_EQ(CSOL3C.ISUPV(cl), 1);  // in no reaction: valued from the feed
    value[k] = CSOL3E.VALMAR(cl);
    TearDown();
  }
  EXPECT_NEAR(value[0], 1.0, 1e-5);  // 55.508 mol of water: 1.0000045 kg
  EXPECT_NEAR(value[1] / value[0], 0.7, 1e-12);
}

// A reaction with more than four participants besides the species (and water) gives it no
// formula: the species stays permuted and no slot of its formula is written, the fifth (the
// reaction) included. Here the ion pair's reaction gains the water ions and the vapour.
TEST_F(Shipped, Up1FormulaWithMoreThanFourOtherParticipantsLeavesTheSpeciesPermuted) {
  load("h2o-nacl", 55.508, 1.0, 298.15, 1.0);
  const int k = reaction("KNACLAQ"), na = species("NAION"), cl = species("CLION"), pair = species("NACLAQ");
  ASSERT_GT(k, 0);
  int nnv = 0;
  elec::UP1(nnv);
  EXPECT_EQ(CSOL28.NVALM(na), 1);  // sodium, first in species order, takes the reaction
  EXPECT_EQ(std::abs(CSOL2C.MVAL(5, na)), k);
  int last = 0;
  while (last < 10 && CSOL2C.IRXSP(last + 1, k) != 0) ++last;
  ASSERT_EQ(last, 3);
  for (const char* extra : {"HION", "OHION", "H2OVAP"}) {
    ++last;
    CSOL2C.IRXSP(last, k) = species(extra);
    CSOL2C.RXCOF(last, k) = 1.0;
  }
  elec::UP1(nnv);
  for (const int s : {na, cl, pair}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(CSOL28.NVALM(s), 0);
    for (int m = 1; m <= 5; ++m) EXPECT_EQ(CSOL2C.MVAL(m, s), 0) << m;
  }
  EXPECT_EQ(CENGIN.IERRMD, 0);
}

// The list of balanced materials stops at its length: a list of one entry takes sodium, the
// first material of halite, and leaves chloride out.
TEST_F(Shipped, Up1MaterialListStopsAtItsLength) {
  load("h2o-nacl-halite", 55.508, 1.0, 298.15, 1.0);
  int nnv = 0;
  elec::UP1(nnv);
  ASSERT_EQ(CENGIN.NMATBL, 2);
  CSOL2C.MATBAL.reset();
  CSOL2C.MATBAL.allocate(1);
  elec::UP1(nnv);
  EXPECT_EQ(CENGIN.NMATBL, 1);
  EXPECT_EQ(CSOL2C.MATBAL(1), CSOL2A.NCOMP(1, species("NACLPPT")));
}

TEST(Phase4, ZeroFeedTriesNoAqueousPhase) {
  std::vector<double> z = {0.0, 0.0}, vout = {5.0, 6.0};
  int iaq = -1, inoliq = -1, if3 = -1;
  elec::PHASE4(2, 25.0, 1.0, {z.data(), 2}, 1.0, {vout.data(), 2}, iaq, inoliq, if3);
  EXPECT_EQ(iaq, 0);
  EXPECT_EQ(inoliq, 0);
  EXPECT_EQ(if3, 0);
  EXPECT_EQ(vout[0], 5.0);
  EXPECT_EQ(vout[1], 6.0);
}

// UP3 on hand-built tables: water, its ions, sodium, potassium, chloride and HS-.
class Up3 : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    mini::load({{"H2O", 0, {{1, 2}, {8, 1}}},
                {"H2OVAP", 0, {{1, 2}, {8, 1}}},
                {"HION", 1, {{1, 1}}},
                {"OHION", -1, {{8, 1}, {1, 1}}},
                {"NAION", 1, {{11, 1}}},
                {"KION", 1, {{19, 1}}},
                {"CLION", -1, {{17, 1}}},
                {"HSION", -1, {{1, 1}, {16, 1}}}},
               {{"H2OIN", {{1, 2}, {8, 1}}}}, 1);
    CSOL2E.NHION = 3;
    CSOL2E.NOHION = 4;
    const int codes[] = {1, 8, 11, 17, 19, 16};
    for (int i = 0; i < 6; ++i) CSOL5H.MATYP(i + 1) = codes[i];
    CSOLRD.NMATL = 6;
    CSOL28.AVAIL(1) = 111.0;
    CSOL28.AVAIL(3) = 2.0;   // sodium
    CSOL28.AVAIL(4) = 3.0;   // chloride
    CSOL28.AVAIL(6) = 0.5;   // sulfur
    CSOL3E.VALMAR(1) = CSOL3E.VALI(1) = 55.508250191225926;  // one kilogram, all liquid
    for (int s = 1; s <= 8; ++s) CSOL28.NVALM(s) = 1, CSOL3G.ISPACT(s) = 1;
  }
  void TearDown() override { data::fresh_state(); }
};

TEST_F(Up3, SingleMaterialIonsFirstInSpeciesOrder) {
  CSOL28.NVALM(5) = CSOL28.NVALM(6) = CSOL28.NVALM(7) = 0;
  int ipt = 6;
  elec::UP3(ipt, 4);
  EXPECT_EQ(ipt, 4);
  EXPECT_EQ(CSOL28.NVALM(5), 1);
  EXPECT_NEAR(CSOL3E.VALMAR(5), 1.8, 1e-12);
  EXPECT_EQ(CSOL28.NVALM(6), 1);
  EXPECT_EQ(CSOL3E.VALMAR(6), 1e-7);  // potassium is not in the feed
  EXPECT_EQ(CSOL28.NVALM(7), 0);
}

TEST_F(Up3, TwoMaterialIonInTheSecondPass) {
  CSOL28.NVALM(8) = 0;
  int ipt = 5;
  elec::UP3(ipt, 4);
  EXPECT_EQ(ipt, 4);
  EXPECT_NEAR(CSOL3E.VALMAR(8), 0.9 * 0.5, 1e-12);
}

TEST_F(Up3, NothingQualifies) {
  CSOL28.NVALM(3) = 0;  // the hydrogen ion is never taken out
  int ipt = 6;
  elec::UP3(ipt, 4);
  EXPECT_EQ(ipt, 6);
  EXPECT_EQ(CSOL28.NVALM(3), 0);
  ipt = 3;  // at or below the target nothing changes
  elec::UP3(ipt, 4);
  EXPECT_EQ(ipt, 3);
}

std::vector<std::string> g_up3_lines;
int collect_up3(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) g_up3_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

// At trace level 5 the revision lists the species on entry, then each species it takes out
// with the material total it used and its estimate.
TEST_F(Up3, TraceListsTheSpeciesAndTheRevisions) {
  g_up3_lines.clear();  // a run repeated in one process starts without the lines of the last
  CSOL28.NVALM(5) = 0;
  CTRA2K.LINBUF.reset();
  CTRA2K.LINBUF.allocate(10);
  CSERVS.IPROUE = 1;
  CSERVS.ITRACE = 5;
  elec::SET_FILEFCALL(&collect_up3);
  int ipt = 5;
  elec::UP3(ipt, 4);
  ipt = 4;
  elec::UP3(ipt, 4);
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  CSERVS.ITRACE = 0;
  const auto& l = g_up3_lines;
  ASSERT_EQ(l.size(), 3u + 8u + 7u + 1u + 3u + 8u + 1u);
  EXPECT_EQ(l[1], " ENTERING UP3,   IPT=   5  IPTMAX=   4");
  EXPECT_EQ(l[2], "   I   NVALM      VALMAR     NCOMP(1) NCOMP(2) NCOMP(3)");
  EXPECT_EQ(l[7], "   5     0      0.00000E+00    11        0        0");
  EXPECT_EQ(l[13], "   H2OKG=  1.00000E+00");
  EXPECT_EQ(l[16], "   ** REVISIONS");
  EXPECT_EQ(l[17], "   I   NVALM     AVAILABLE      VALMAR");
  EXPECT_EQ(l[18], "   5     1      2.00000E+00  1.80000E+00");
  EXPECT_EQ(l.back(), "   ** NO REVISIONS NECESSARY - IPT LE IPTMAX");
}

// Hand-built permutation set-ups: species 1..NU active, hydrogen and oxygen the materials,
// WATER mol of water inflow and liquid, every solute at 1e-7 to start.
void active_water_solution(int nu, double water) {
  for (int s = 1; s <= nu; ++s) CSOL3G.ISPACT(s) = 1;
  CSOL5H.MATYP(1) = 1;
  CSOL5H.MATYP(2) = 8;
  CSOLRD.NMATL = 2;
  CSOL3E.VALI(1) = CSOL3E.VALMAR(1) = water;
  for (int s = 2; s <= nu; ++s) CSOL3E.VALMAR(s) = 1e-7;
}

TEST(Up2Limits, MorePermutedSpeciesThanTheCounterHoldsIsRefusedInEveryMode) {
  // Twenty solutes, each in two reactions of ten participants: no formula fits (more than four
  // other participants), so all twenty stay permuted; 5^20 permutations are refused.
  fixture::allocate_engine_storage();
  std::vector<mini::Sp> sp = {{"H2O", 0, {{1, 2}, {8, 1}}}};
  for (int i = 1; i <= 20; ++i) sp.push_back({"S" + std::to_string(100 + i), 0, {{1, 1}}});
  mini::load(sp, {{"H2OIN", {{1, 2}, {8, 1}}}});
  CSOL2A.NK = 4;
  CSOL2A.NNV = 0;
  for (int k = 1; k <= 4; ++k) {
    CSOL2F.NLEFTK(k) = 1;
    for (int j = 1; j <= 10; ++j) {
      CSOL2C.IRXSP(j, k) = 1 + j + (k <= 2 ? 0 : 10);
      CSOL2C.RXCOF(j, k) = 1.0;
    }
  }
  active_water_solution(21, 55.5);
  for (int mode : {0, 8}) {
    CSERVS.ICMODE = mode;
    CENGIN.IERRMD = 0;
    CSOL3E.BSTVAL.fill(-1.0);
    double patm = 1.0, tk = 298.15, bres = -5.0;
    elec::UP2(patm, tk, bres);
    EXPECT_EQ(CENGIN.IERRMD, 28) << mode;
    EXPECT_EQ(bres, -5.0) << mode;
    EXPECT_EQ(CSOL3E.BSTVAL(2), -1.0) << mode;
    for (int s = 2; s <= 21; ++s) EXPECT_EQ(CSOL28.NVALM(s), 0) << s;
    EXPECT_EQ(CSOL2C.MVAL(5, 2), 0);
  }
  data::fresh_state();
}

// Six species are permuted before the charge pre-balance; the specified pH then fixes the
// hydrogen ion, and the five left are searched (with the warning) in call mode 1, where six
// would be refused: the count after the pre-balance decides.
TEST(Up2Limits, SpecifiedPhBringsSixPermutedSpeciesDownToFiveBeforeTheLimitHandSet) {
  fixture::allocate_engine_storage();
  std::vector<mini::Sp> sp = {{"H2O", 0, {{1, 2}, {8, 1}}}, {"HION", 1, {{1, 1}}}, {"OHION", -1, {{8, 1}, {1, 1}}}};
  for (int i = 1; i <= 5; ++i) sp.push_back({"S" + std::to_string(100 + i), 0, {{1, 1}}});
  mini::load(sp, {{"H2OIN", {{1, 2}, {8, 1}}}});
  CSOL2E.NHION = 2;
  CSOL2E.NOHION = 3;
  // Water's dissociation; then two reactions of the five solutes and the hydrogen ion, whose
  // formulas (five other participants) do not fit: all six stay permuted.
  CSOL2A.NK = 3;
  CSOL2A.NNV = 0;
  const int water[] = {1, 2, 3};
  for (int j = 1; j <= 3; ++j) CSOL2C.IRXSP(j, 1) = water[j - 1], CSOL2C.RXCOF(j, 1) = 1.0;
  for (int k = 2; k <= 3; ++k)
    for (int j = 1; j <= 6; ++j) CSOL2C.IRXSP(j, k) = j < 6 ? 3 + j : 2, CSOL2C.RXCOF(j, k) = 1.0;
  for (int k = 1; k <= 3; ++k) CSOL2F.NLEFTK(k) = 1, CSOL3F.ACV(k) = 1.0;
  CSOL2B.AKV(1) = std::log(1e-14);
  active_water_solution(8, 55.508250191225926);
  CENGIN.PHSPEC = 7.0;
  CSERVS.ICMODE = 1;
  CENGIN.IERRMD = 0;
  double patm = 1.0, tk = 298.15, bres = -5.0;
  elec::UP2(patm, tk, bres);
  EXPECT_EQ(CENGIN.IERRMD, 0);
  EXPECT_EQ(CSOL28.NVALM(2), -2);
  EXPECT_NEAR(CSOL3E.BSTVAL(2), 1e-7, 1e-20);
  EXPECT_NEAR(CSOL3E.BSTVAL(3), 1e-7, 1e-18);
  EXPECT_TRUE(std::isfinite(bres));
  EXPECT_LT(bres, 1e35);
  int permuted = 0;
  for (int s = 4; s <= 8; ++s) permuted += CSOL28.NVALM(s) == 0 ? 1 : 0;
  EXPECT_EQ(permuted, 5);
  data::fresh_state();
}

// An ion-exchange species in the second slot of a reaction with one left-side participant
// enters the equilibrium term with its value like any solute (only water, solids, dot and
// ILT species, held at activity 1, are left out there).
TEST(Up2Res, ExchangerInTheSecondSlotEntersTheEquilibriumTermHandSet) {
  fixture::allocate_engine_storage();
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}},
              {"HION", 1, {{1, 1}}},
              {"OHION", -1, {{8, 1}, {1, 1}}},
              {"YAQ", 0, {{11, 1}}},
              {"XSOL", 0, {{11, 1}}}},
             {{"H2OIN", {{1, 2}, {8, 1}}}});
  ASSERT_GT(CSOL2E.ISOL(5), 0);
  CSOL2E.NHION = 2;
  CSOL2E.NOHION = 3;
  CSOL2A.NK = 1;
  CSOL2A.NNV = 0;
  CSOL2C.IRXSP(1, 1) = 4;
  CSOL2C.IRXSP(2, 1) = 5;
  CSOL2C.RXCOF(1, 1) = CSOL2C.RXCOF(2, 1) = 1.0;
  CSOL2F.NLEFTK(1) = 1;
  CSOL3F.ACV(1) = 1.0;
  CENGIN.KSKIP1.reset();  // the set-up's per-reaction marks: the first participant counts
  CENGIN.KSKIP1.allocate(1);
  for (int s = 1; s <= 5; ++s) CSOL28.NVALM(s) = 1, CSOL28.IORDSP(s) = s;
  auto& v = CSOL3E.VALMAR;
  v(1) = 55.508250191225926;
  v(2) = v(3) = 1e-7;
  v(4) = 1.0;
  v(5) = 10.0;
  CENGIN.NMATBL = 0;
  const std::vector<double> lnk = {0.0, 0.0};
  int code = -1;
  // Equilibrium term 10^(2 log 10) = 100, the balanced charge term 1.
  EXPECT_NEAR(elec::UP2RES(1, 1e35, 1.0, lnk.data(), code), 101.0, 1e-9);
  EXPECT_EQ(code, 0);
  data::fresh_state();
}

TEST(Prmval, MixedRadixDigitsMostSignificantFirst) {
  std::vector<double> valmar(6, 0.0), ionarr = {1.0, 2.0, 3.0}, valp = {1, 10, 100, 1000, 10000},
                      valp1 = {1, 2, 3, 4, 5}, vali = {7.0, 8.0};
  std::vector<int> nalq = {25, 5, 1}, ionptr = {4, -99, -2};
  double tk = 300.0, patm = 1.0;
  // 38 = 1*25 + 2*5 + 3: species 4 gets 1*10, the pressure 2*3, inflow 2 3*4.
  elec::PRMVAL({valmar.data(), 6}, {ionarr.data(), 3}, 3, {valp.data(), 5}, {nalq.data(), 3}, 38,
               {ionptr.data(), 3}, {valp1.data(), 5}, tk, patm, {vali.data(), 2}, 2);
  EXPECT_EQ(valmar[3], 10.0);
  EXPECT_EQ(patm, 6.0);
  EXPECT_EQ(vali[1], 12.0);
  EXPECT_EQ(tk, 300.0);
  // Permutation 0 changes nothing.
  valmar[3] = -1.0;
  elec::PRMVAL({valmar.data(), 6}, {ionarr.data(), 3}, 3, {valp.data(), 5}, {nalq.data(), 3}, 0,
               {ionptr.data(), 3}, {valp1.data(), 5}, tk, patm, {vali.data(), 2}, 2);
  EXPECT_EQ(valmar[3], -1.0);
}

}  // namespace
