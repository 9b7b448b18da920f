// The kinetic example (water, AAQ -> BAQ by a first-order rate): the committed files are what
// the generator writes; the model reads back with its kinetic tables, whose balance
// coefficients count a consumed material positive (the reader's material change counts it
// negative); through the engine's entry points the solved stirred tank gives the
// first-order outflow A_in / (1 + kf gamma_A VOLLIQ / (1000 LIQMOL)), the rate coming from
// built-in function 13 through the equation evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "functions/functions.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/files.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace kinetics_example_kinetics_test {

using namespace data;

constexpr int kMax = 300, kStream = 1330, kSpecies = 610;
constexpr double kWater = 55.508;

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

double value(const std::string& name) {
  const int v = elec::LOOKUPNAMEV(name);
  EXPECT_GT(v, 0) << name;
  return v > 0 ? elec::vars::value(v) : std::nan("");
}

// Runs in a scratch directory; loads a model written there through EQINIT and solves points
// at a given temperature and pressure (function 1) through EQCALC.
class KineticExample : public ::testing::Test {
 protected:
  void load_shipped(const std::string& model) {
    dir_.copy_shipped(model);
    load(model);
  }
  void load_built(const tools::ChemModel& m) {
    fixture::allocate_model_storage();
    const std::string text = tools::write_model(tools::build_model(m)).text();
    data::fresh_state();
    fixture::allocate_engine_storage();
    std::ofstream(dir_.path() / (m.name + ".dbs"), std::ios::binary) << text;
    load(m.name);
  }
  void load(const std::string& model) {
    model_ = scratch::Dir::load(model);
    ASSERT_EQ(model_.nu, 5) << model;
    ASSERT_EQ(model_.ni, 3);
  }
  // Function 1 at 25 C and 1 atm with the feed water, a, b (mol).
  void solve(double a, double b) {
    std::vector<double> fin = model_.feed({{"H2OIN", kWater}, {"AIN", a}, {"BIN", b}});
    stream_.assign(kStream, 0.0);
    std::vector<double> y(kSpecies), act(kMax), scale(kMax), g(kMax);
    std::vector<int> isol(kMax, 1);
    double s1 = 0.0, s2 = 0.0;
    ierr_ = -1;
    elec::EQCALC(1, 0, 25.0, 1.0, {fin.data(), kMax}, s1, s2, 0.0, {isol.data(), kMax}, {stream_.data(), kStream},
                 {y.data(), kSpecies}, {act.data(), kMax}, {scale.data(), kMax}, {g.data(), kMax}, ierr_);
  }
  // Moles of a dissolved species in the solved liquid.
  static double amount(const std::string& species) { return value(species) * value("LIQMOL"); }

  scratch::Dir dir_;
  scratch::Model model_;
  int ierr_ = -1;
  std::vector<double> stream_;
};

TEST_F(KineticExample, CommittedFilesAreCurrent) {
  fixture::allocate_model_storage();
  const tools::ChemModel m = tools::water_a_to_b();
  const std::string base = std::string(ELEC_SOURCE_DIR) + "/examples/" + m.name;
  EXPECT_EQ(file_text(base + ".dbs"), tools::write_model(tools::build_model(m)).text()) << "run modelgen examples";
  EXPECT_EQ(file_text(base + ".lst"), tools::listing(m, tools::generate(m))) << "run modelgen examples";
}

// The kinetics tables as the rate function reads them, the material change of the reader
// (formed positive) and the balance coefficients (consumed positive): one is minus the other
// on every balance row.
TEST_F(KineticExample, ReadsItsKineticTablesWithTheBalanceSigns) {
  load_shipped("h2o-a-b-kinetic");
  const auto& f = CSOL5F;
  ASSERT_EQ(CSOLRD.NKINR, 1);
  const int a = elec::LOOKUPVNAME("AAQ"), b = elec::LOOKUPVNAME("BAQ");
  EXPECT_EQ(f.KINSPC(1, 1), a);
  EXPECT_EQ(f.KINSPC(2, 1), b);
  EXPECT_EQ(f.KINCOF(1, 1), -1.0);
  EXPECT_EQ(f.KINCOF(2, 1), 1.0);
  EXPECT_EQ(f.KINCOF(3, 1), 0.0);
  EXPECT_EQ(f.KINPAR(3, 1), tools::kAToBForward);
  EXPECT_EQ(f.KINPAR(6, 1), 0.0);
  EXPECT_EQ(f.KINPAR(7, 1), 1.0);  // first order in A
  const auto& k = CSOL91;
  const int rows = modelfile::control_item(31);
  ASSERT_EQ(rows, 3);  // O, A, B: hydrogen is left out
  int seen = 0;
  for (int row = 1; row <= rows; ++row) {
    const int code = CSOL66.MATPT2(row);
    int t = 0;
    elec::MATLOC(code, t);
    ASSERT_GT(t, 0) << "row " << row;
    double coef = 0.0;
    for (int e = k.CRBPTR(row); e < k.CRBPTR(row + 1); ++e) {
      EXPECT_EQ(k.CRBIDX(e), 1);
      coef += k.CRBVAL(e);
      ++seen;
    }
    EXPECT_EQ(coef, -f.KINMBM(t, 1)) << "material code " << code;
    if (code == 101) EXPECT_EQ(coef, 1.0);
    if (code == 102) EXPECT_EQ(coef, -1.0);
  }
  EXPECT_EQ(seen, 2);
}

// The stirred tank at steady state, kr 0: the outflow of A from the solved liquid's own
// activity coefficient, volume and amount; B takes what A loses; the rate of function 13 and
// the extent are that difference.
TEST_F(KineticExample, SolvedOutflowIsTheFirstOrderStirredTank) {
  load_shipped("h2o-a-b-kinetic");
  struct Case {
    double a, b;
  };
  for (const Case c : {Case{1.0, 0.1}, Case{0.01, 0.5}}) {
    SCOPED_TRACE(c.a);
    solve(c.a, c.b);
    ASSERT_EQ(ierr_, 0);
    const double gamma = std::exp(value("AAAQ")), vol = value("VOLLIQ"), liq = value("LIQMOL");
    const double expected = c.a / (1.0 + tools::kAToBForward * gamma * vol / (1000.0 * liq));
    // Within the solver's convergence of the balances.
    EXPECT_NEAR(amount("AAQ") / expected, 1.0, 1e-6);
    // Enough conversion that a missing rate would show.
    EXPECT_LT(expected, 0.7 * c.a);
    EXPECT_NEAR(amount("BAQ"), c.b + c.a - amount("AAQ"), 1e-9 * (c.a + c.b));
    EXPECT_NEAR(value("RATE1"), c.a - amount("AAQ"), 1e-6 * c.a);
    EXPECT_EQ(value("EXT1"), value("RATE1"));
    // The rate function ran through the evaluator: its type and rates are left for the report.
    EXPECT_EQ(CSOL5F.KINTYP(1), 1);
    EXPECT_NEAR(CSOL5F.KFOR(1), tools::kAToBForward, 1e-9 * tools::kAToBForward);
    EXPECT_NEAR(CSOL5F.RFOR(1), value("RATE1"), 1e-6 * value("RATE1"));
    EXPECT_EQ(value("KRCF1"), tools::kAToBForward);
  }
}

// A model with a rate-controlled reaction refreshes the numerical derivatives of its rate terms
// in every Newton iteration (the count of rate-controlled reactions, not of added kinetic
// entries, decides it; the shipped model has one reaction and no added entries): a point of the
// stirred tank converges in 7 or 8 iterations, where derivatives kept for four iterations take
// 13 to 16.
TEST_F(KineticExample, RateControlledReactionRefreshesTheDerivativesEveryIteration) {
  load_shipped("h2o-a-b-kinetic");
  for (const double a : {1.0, 0.01, 0.3}) {
    SCOPED_TRACE(a);
    solve(a, 0.1);
    ASSERT_EQ(ierr_, 0);
    EXPECT_LE(CENGIN.NITCUM, 8);
  }
}

// Material balance of every point: what leaves as A and B is what came in, whichever of the
// two the feed lacks. With no B fed, the reaction alone brings B into the system, and the
// solve must hold it (a material present only through the kinetic reaction); with no A fed
// and no reverse rate, A stays absent.
TEST_F(KineticExample, EveryPointBalancesItsMaterialWhicheverSoluteTheFeedLacks) {
  load_shipped("h2o-a-b-kinetic");
  struct Case {
    double a, b;
  };
  for (const Case c : {Case{1.0, 0.0}, Case{0.01, 0.0}, Case{1.0, 0.1}, Case{0.0, 0.5}}) {
    SCOPED_TRACE(testing::Message() << c.a << " A, " << c.b << " B");
    solve(c.a, c.b);
    ASSERT_EQ(ierr_, 0);
    const double a = amount("AAQ"), b = amount("BAQ");
    // Within the Newton convergence of the balances (the point converges in 7 or 8 iterations).
    EXPECT_NEAR(a + b, c.a + c.b, 1e-9 * (c.a + c.b));
    if (c.a > 0.0) EXPECT_GT(b - c.b, 0.3 * c.a);  // the reaction ran
    if (c.a == 0.0) EXPECT_NEAR(a, 0.0, 1e-12);
  }
}

// Function 16 on the solved state: the balance rows of A and B vanish, and one more unit of
// extent raises the row of the consumed material A by one and lowers that of the formed B.
TEST_F(KineticExample, BalanceRowsCountTheExtentOfAConsumedMaterialPositive) {
  load_shipped("h2o-a-b-kinetic");
  solve(1.0, 0.1);
  ASSERT_EQ(ierr_, 0);
  int row_a = 0, row_b = 0;
  for (int row = 1; row <= modelfile::control_item(31); ++row) {
    if (CSOL66.MATPT2(row) == 101) row_a = row;
    if (CSOL66.MATPT2(row) == 102) row_b = row;
  }
  ASSERT_GT(row_a, 0);
  ASSERT_GT(row_b, 0);
  const double ra = elec::USER16(row_a), rb = elec::USER16(row_b);
  EXPECT_NEAR(ra, 0.0, 1e-6);
  EXPECT_NEAR(rb, 0.0, 1e-6);
  const int ext = elec::LOOKUPNAMEV("EXT1");
  ASSERT_EQ(CSOL5F.NEXTPT(1), ext);
  elec::vars::set(ext, elec::vars::value(ext) + 1.0);
  EXPECT_NEAR(elec::USER16(row_a) - ra, 1.0, 1e-12);
  EXPECT_NEAR(elec::USER16(row_b) - rb, -1.0, 1e-12);
}

// The time-stepped model (a writer-built fixture of the same chemistry, A = B with an
// equilibrium constant of 5, extents over the case's time step): each solved point is one
// implicit step of the batch reactor dA/dt = -(k'f A - k'r B), k'f = kf gamma_A VOLLIQ /
// (1000 LIQMOL), k'r = k'f / 5 (gamma_B = gamma_A), so a1 = a_eq + (a0 - a_eq) / (1 + k dt)
// with k = k'f + k'r; chaining the points with each outflow as the next feed approaches the
// analytic a(t) = a_eq + (a0 - a_eq) exp(-k t) with an error that halves with the step. B
// starts absent: the running reaction brings it into the system.
TEST_F(KineticExample, TimeStepsFollowTheFirstOrderApproachToEquilibrium) {
  constexpr double keq = 5.0, hours = 1.0;
  load_built(tools::water_a_to_b(true, tools::kAToBForward, keq));
  ASSERT_GT(elec::LOOKUPNAMEV("TSTEP"), 0);
  // The analytic error of n steps over the hour.
  auto run = [&](int n, double& k) {
    CENGIN.DT = hours / n;
    double a = 1.0, b = 0.0;
    for (int step = 1; step <= n; ++step) {
      solve(a, b);
      EXPECT_EQ(ierr_, 0) << "step " << step;
      if (ierr_ != 0) return std::nan("");
      EXPECT_EQ(value("TSTEP"), hours / n);
      const double g = std::exp(value("AAAQ")), kf = tools::kAToBForward * g * value("VOLLIQ") / (1000.0 * value("LIQMOL"));
      EXPECT_NEAR(std::exp(value("ABAQ")), g, 1e-12);
      k = kf * (1.0 + 1.0 / keq);
      const double eq = (a + b) / (1.0 + keq);
      const double one_step = eq + (a - eq) / (1.0 + k * hours / n);
      EXPECT_NEAR(amount("AAQ"), one_step, 5e-6 * (a + b)) << "step " << step;
      EXPECT_NEAR(value("EXT1"), value("RATE1") * hours / n, 1e-12 * std::abs(value("RATE1")));
      const double total = a + b;
      a = amount("AAQ");
      b = amount("BAQ");
      EXPECT_NEAR(a + b, total, 1e-6 * total);
    }
    const double eq = 1.0 / (1.0 + keq);
    return a - (eq + (1.0 - eq) * std::exp(-k * hours));
  };
  double k = 0.0;
  const double e10 = run(10, k), e20 = run(20, k);
  // About one time constant: the amount has moved well towards equilibrium.
  EXPECT_GT(k * hours, 0.9);
  EXPECT_LT(std::abs(e20), 0.01);
  EXPECT_GT(e10, 0.0);  // implicit steps lag the exponential
  EXPECT_NEAR(e10 / e20, 2.0, 0.15);
}

// Function 20 code 66 on a solved point of a model whose first kinetic reaction is water's
// dissociation (a negligible forward constant, so the point is the plain one) and whose second
// is A = B with its "KEQ2": K of a reaction is exp(-sum(nu G)/RT) from the species' Gibbs
// energies, which follow the model's pKw of 13.995 (Marshall and Franck 1981) on the engine's
// mole-fraction scale (Kw / 55.508^2, as the rate law's activities are), and a rate-law
// order above the coefficient raises K to the largest order per coefficient. K of reaction 1
// is the result; K of reaction 2 goes into "KEQ2" (A and B have the same standard Gibbs energy,
// since no reaction ties them: K = 1 where the model's equation holds 5).
TEST_F(KineticExample, EquilibriumConstantsOfTheKineticReactionsFollowTheModelsGibbsEnergies) {
  const double kw = std::pow(10.0, -13.995) / (55.508250191225926 * 55.508250191225926);
  for (const double order : {1.0, 2.0}) {
    SCOPED_TRACE(order);
    tools::ChemModel m = tools::water_a_to_b(false, tools::kAToBForward, 5.0);
    m.name = "h2o-a-b-water";
    m.kinetics.reactions.insert(m.kinetics.reactions.begin(),
                                {{{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, 1e-20, 0.0, 0.0});
    fixture::allocate_model_storage();
    tools::ModelSpec spec = tools::build_model(m);
    spec.kinetic_reactions[0].par[6] = order;  // the order of water's term
    const std::string text = tools::write_model(spec).text();
    data::fresh_state();
    fixture::allocate_engine_storage();
    std::ofstream(dir_.path() / (m.name + ".dbs"), std::ios::binary) << text;
    load(m.name);
    solve(1.0, 0.1);
    ASSERT_EQ(ierr_, 0);
    ASSERT_EQ(CSOLRD.NKINR, 2);
    EXPECT_EQ(value("KEQ2"), 5.0);  // the model's own equation
    const double k1 = elec::USER20(66);
    EXPECT_NEAR(k1 / std::pow(kw, order), 1.0, 1e-5);  // the scale conversion in single precision
    EXPECT_NEAR(value("KEQ2"), 1.0, 1e-9);
  }
}

// Kinetic reactions the generator cannot serve are refused with the fault named.
TEST(KineticGenerator, RefusesReactionsItCannotServe) {
  fixture::allocate_model_storage();
  struct Case {
    const char* what;
    void (*damage)(tools::ChemModel&);
  };
  const Case cases[] = {
      {"is not a species of the model", [](tools::ChemModel& m) { m.kinetics.reactions[0].products[0].first = "CAQ"; }},
      {"needs reactants and products", [](tools::ChemModel& m) { m.kinetics.reactions[0].products.clear(); }},
      {"coefficients are positive", [](tools::ChemModel& m) { m.kinetics.reactions[0].reactants[0].second = -1.0; }},
      {"positive forward constant", [](tools::ChemModel& m) { m.kinetics.reactions[0].kf = 0.0; }},
      {"positive forward constant", [](tools::ChemModel& m) { m.kinetics.reactions[0].kr = std::nan(""); }},
      {"does not balance the charge", [](tools::ChemModel& m) { m.kinetics.reactions[0].products[0].first = "HION"; }},
      {"time step without kinetic reactions", [](tools::ChemModel& m) {
         m.kinetics.reactions.clear();
         m.kinetics.time_step = true;
       }},
  };
  for (const Case& c : cases) {
    tools::ChemModel m = tools::water_a_to_b();
    c.damage(m);
    try {
      tools::generate(m);
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

}  // namespace kinetics_example_kinetics_test
