// The reduced system (ALGLIS, NAMEALG), the analytic Jacobian (SPANAL with SPNUMR) on the
// shipped water + sodium chloride model at the hand states against central differences of the
// independent evaluator and against the perturbation Jacobian, the worked entries of the volume
// and pH rows, the species step of the numerical derivatives, and the added outputs (ADDALG,
// ADDEVL).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "engine/engine.hpp"
#include "numerics/matrix_store.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "solver/evaluator_rows.hpp"
#include "solver/function_doubles.hpp"
#include "solver/layout_fixture.hpp"
#include "solver/solver_util.hpp"
#include "thermo/vars.hpp"
#include "tools/equation_eval.hpp"
#include "tools/hand_states.hpp"

namespace solver_jacobian_test {

using namespace data;
using namespace elec;

int slots() { return CSOL2A.NK + CENGIN.NQBAL + CENGIN.NRGDEP + CSETUP.NTWOL + CSOL2A.NKINADD + 9; }
int var(const std::string& name) { return LOOKUPNAMEV(name); }
double newton(int n, int r, int c) {
  return F_RMATRIXGETVALUE_1(CSOL3N.HANEWT, CSOL3N.ANEWT, CSOL3M.NADIR(50, 1) + (r - 1) * n + c - 1);
}
bool is_log_amount(int v) {
  const auto name = CSOL3B.NAMEV(v).view();
  return CSOL3L.KV(5, v) == 1 && name[0] == 'L' && !base::eq_padded(name, "LIQMOL");
}

// The shipped model laid out at a state as the solve driver lays out a point: the layout, the
// equation slots and kinds (QOSETU), every species taking part.
class Shipped : public ::testing::Test {
 protected:
  void TearDown() override {
    solvertest::k_state().clear();
    data::fresh_state();
  }
  // `unknowns` names further variables that become unknowns before the layout.
  // `fixed` names variables that are fixed before it.
  void load(const std::map<std::string, double>& state, const std::vector<std::string>& unknowns = {},
            const std::vector<std::string>& fixed = {}) {
    ASSERT_EQ(solvertest::load_shipped(dir_, solvertest::Shipped::kH2oNacl), 0);
    solvertest::prepare_model();
    solvertest::set_input_values(state);
    for (const auto& u : unknowns) CSOL3L.KV(5, var(u)) = 1;
    for (const auto& f : fixed) CSOL3L.KV(5, var(f)) = 2;
    solvertest::lay_out();
    CSETUP.ISETU = 0;
    QOSETU();
    for (int s = 1; s <= CSOL2A.NU; ++s) CSOL5H.IELIM(s) = 1;
    solvertest::k_state() = state;
  }
  fixture::TempDir dir_;
};

TEST_F(Shipped, AlglisOnAnUntouchedSystemGivesIdentityMapsAndNames) {
  load(evaltest::hand_state_nacl_1molal());
  CSOL5C.NALGNM = 0;
  ALGLIS(0);
  EXPECT_EQ(CENGIN.NAREMV, 0);
  EXPECT_EQ(CENGIN.NERR, 0);
  for (int a = 1; a <= 13; ++a) EXPECT_EQ(CSOL64.NALREV(a), a) << a;
  for (int u = 1; u <= 13; ++u) EXPECT_EQ(CSOL64.NUNREV(u), u) << u;
  auto name = [](int slot) { return std::string(CSOL5C.A13(CSOL5C.NALG(slot)).trimmed()); };
  const int nk = CSOL2A.NK, nq = CENGIN.NQBAL;
  EXPECT_EQ(name(1), "Neutral");
  EXPECT_EQ(name(2), "VLE K1");
  EXPECT_EQ(name(3), "Chem K2");
  EXPECT_EQ(name(nk + 2).substr(0, 8), "Mat bal ");
  EXPECT_EQ(name(nk + nq + 7), "pH");
  EXPECT_EQ(name(slots()), "sum aq X");
  // A species out of the system takes its unknown along.
  const int na = CSOL2J.VNAME(5).trimmed() == "NAION" ? 5 : 0;
  ASSERT_GT(na, 0);
  CSOL5H.IELIM(na) = 0;
  ALGLIS(0);
  EXPECT_EQ(CSOL64.NUNREV(CSOL5C.NUNK(var("LNAION"))), 0);
  EXPECT_EQ(CENGIN.NERR, 0);
}

int species(const std::string& name) {
  for (int j = 1; j <= CSOL2A.NU; ++j)
    if (CSOL2J.VNAME(j).trimmed() == name) return j;
  return 0;
}
int alg_of_slot(int slot) { return CSOL5C.NALG(slot); }

// Sodium chloride taken out of the water + sodium chloride model: its three species leave, the
// ion pair's reaction goes with them (NELIM), and the dependence check must take out exactly the
// sodium and chlorine balances. The oxygen balance still fixes the water amount and must stay:
// dropping it too leaves 9 equations for 10 unknowns.
TEST_F(Shipped, SodiumChlorideOutTakesItsTwoBalancesAndKeepsTheOxygenBalance) {
  load(evaltest::hand_state_pure_water());
  const int nk = CSOL2A.NK, nq = CENGIN.NQBAL;
  ASSERT_EQ(nq, 3);
  for (const char* s : {"NAION", "CLION", "NACLAQ"}) {
    ASSERT_GT(species(s), 0) << s;
    CSOL5H.IELIM(species(s)) = 0;
  }
  ASSERT_EQ(CSOL66.MBCODE(1), CSOL2A.MBCO) << "the first balance is the oxygen balance";
  ASSERT_EQ(CSOL2A.NKA, 3);
  const int knacl = 3;  // KH2OVAP, KH2O, KNACLAQ
  ASSERT_EQ(std::string(CSOL3B.NAMEV(CSOL5P.NKVLOC(knacl)).trimmed()), "KNACLAQ");
  CSPEV.NELIM(alg_of_slot(knacl + 1)) = 1;
  ALGLIS(0);
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_EQ(CENGIN.NAREMV, 3);
  auto kept_row = [&](int slot) { return CSOL64.NALREV(alg_of_slot(slot)) > 0; };
  EXPECT_TRUE(kept_row(nk + 2)) << "oxygen balance " << CSOL5C.A13(alg_of_slot(nk + 2)).trimmed();
  EXPECT_FALSE(kept_row(nk + 3));
  EXPECT_FALSE(kept_row(nk + 4));
  EXPECT_TRUE(kept_row(1)) << "electroneutrality";
  EXPECT_FALSE(kept_row(knacl + 1));
  // Square: as many equations as unknowns are kept.
  const int rows = 13;
  int equations = 0, unknowns = 0;
  for (int a = 1; a <= rows; ++a) equations += CSOL64.NALREV(a) > 0 ? 1 : 0;
  for (int u = 1; u <= rows; ++u) unknowns += CSOL64.NUNREV(u) > 0 ? 1 : 0;
  EXPECT_EQ(equations, 10);
  EXPECT_EQ(unknowns, 10);
  for (const char* v : {"LNAION", "LCLION", "LNACLAQ"}) EXPECT_EQ(CSOL64.NUNREV(CSOL5C.NUNK(var(v))), 0) << v;
  // Called directly the check raises the count by the two balances only.
  base::Array<int, 1> flags;
  flags.allocate(PROBQO.MAXUNK);
  flags.fill(0);
  flags(alg_of_slot(knacl + 1)) = 1;
  int naremv = 1;
  CHKEQN(3, naremv, flags.ref());
  EXPECT_EQ(naremv, 3);
  EXPECT_EQ(flags(alg_of_slot(nk + 2)), 0);
  EXPECT_EQ(flags(alg_of_slot(nk + 3)), 1);
  EXPECT_EQ(flags(alg_of_slot(nk + 4)), 1);
  EXPECT_EQ(flags(alg_of_slot(1)), 0);
}

// The check also clears a flag on a balance that it finds independent, and finds a charge
// column without ions dependent.
TEST_F(Shipped, DependenceCheckClearsAnIndependentBalanceAndDropsElectroneutralityWithoutIons) {
  load(evaltest::hand_state_pure_water());
  const int nk = CSOL2A.NK;
  base::Array<int, 1> flags;
  flags.allocate(PROBQO.MAXUNK);
  flags.fill(0);
  flags(alg_of_slot(nk + 2)) = 1;  // the oxygen balance flagged by mistake
  int naremv = 1;
  CHKEQN(5, naremv, flags.ref());
  EXPECT_EQ(flags(alg_of_slot(nk + 2)), 0);
  EXPECT_EQ(naremv, 0);
  // Every charged species out: electroneutrality is found dependent and leaves.
  for (const char* s : {"HION", "OHION", "NAION", "CLION"}) CSOL5H.IELIM(species(s)) = 0;
  flags.fill(0);
  naremv = 0;
  CHKEQN(0, naremv, flags.ref());
  EXPECT_EQ(flags(alg_of_slot(1)), 1);
  EXPECT_EQ(naremv, 1);
}

// The ratio balance that follows the model's own balances: with an unknown removed beyond the
// equations, the last balance goes when no species of positive coefficient in the ratio lists
// takes part; a species that takes part keeps it (the surplus unknown then costs a preferred
// balance or electroneutrality instead).
TEST_F(Shipped, LastBalanceGoesWhenNoSpeciesOfTheRatioListsTakesPart) {
  load(evaltest::hand_state_pure_water());
  const int nk = CSOL2A.NK, nq = CENGIN.NQBAL;
  const int last = alg_of_slot(nk + 1 + nq);
  auto& t = CSOL106;
  t.HTRMIDX = t.HTRMCFA = t.HTRMCFB = -1;  // dense lists
  for (auto* a : {&t.TRMCFA, &t.TRMCFB}) {
    a->reset();
    a->allocate(2);
  }
  t.TRMIDX.reset();
  t.TRMIDX.allocate(2);
  t.TRMPTR.reset();
  t.TRMPTR.allocate(2);
  t.TRMPTR(1) = 1;
  t.TRMPTR(2) = 3;
  const int saved_item = modelfile::control_block().item[43];
  modelfile::control_block().item[43] = 1;
  const int nacl_in = LOOKUPSPNAME("NACLIN");
  struct Case {
    const char* what;
    const char* species;  // of the positive entry
    double coef;          // of that entry
    bool last_kept;
  };
  const Case cases[] = {
      {"its species out of the system", "NAION", 1.0, false},
      {"its species in the system", "CLION", 1.0, true},
      {"a species in the system with coefficient 0", "CLION", 0.0, false},
  };
  for (const auto& c : cases) {
    for (int j = 1; j <= CSOL2A.NU; ++j) CSOL5H.IELIM(j) = 1;
    CSOL5H.IELIM(species("NAION")) = 0;  // one unknown out, no equation with it
    t.TRMIDX(1) = species(c.species);
    t.TRMCFA(1) = c.coef;
    t.TRMIDX(2) = nacl_in;
    t.TRMCFA(2) = -1.0;  // an inflow entry never holds the balance
    ALGLIS(0);
    EXPECT_EQ(CSOL64.NALREV(last) > 0, c.last_kept) << c.what;
    EXPECT_EQ(CENGIN.NAREMV, 1) << c.what;
    EXPECT_EQ(CENGIN.NERR, 0) << c.what;
  }
  // Without ratio balances the rule does not apply.
  modelfile::control_block().item[43] = 0;
  t.TRMIDX(1) = species("NAION");
  ALGLIS(0);
  EXPECT_GT(CSOL64.NALREV(last), 0);
  modelfile::control_block().item[43] = saved_item;
}

// REDEQN: with fewer unknowns than equations kept it marks the last balance for the next
// renumbering; it does nothing with its switch off, when the counts agree, or while a
// redox-marked reaction stays in the system.
TEST_F(Shipped, RedeqnMarksTheLastBalanceOnlyWhenUnknownsRunShort) {
  load(evaltest::hand_state_pure_water());
  const int nk = CSOL2A.NK, nq = CENGIN.NQBAL;
  const int last = alg_of_slot(nk + nq + 1);
  for (const char* s : {"NAION", "CLION", "NACLAQ"}) CSOL5H.IELIM(species(s)) = 0;
  // The ion pair's reaction stays: 3 unknowns out, 2 balances found dependent.
  CENGIN.IREDEQ = 0;
  REDEQN();
  EXPECT_EQ(CSPEV.NELIM(last), 0);
  CENGIN.IREDEQ = 1;
  CSOL92.IRDXFL(2) = 1;
  REDEQN();
  EXPECT_EQ(CSPEV.NELIM(last), 0) << "a redox-marked reaction in the system keeps every balance";
  CSOL92.IRDXFL(2) = 0;
  REDEQN();
  EXPECT_EQ(CSPEV.NELIM(last), 1);
  // With the reaction out as well the counts agree and nothing is marked.
  CSPEV.NELIM(last) = 0;
  CSPEV.NELIM(alg_of_slot(3 + 1)) = 1;
  REDEQN();
  EXPECT_EQ(CSPEV.NELIM(last), 0);
  EXPECT_EQ(CENGIN.NAREMV, 3);
}

TEST(Namealg, LabelsCarryReactionNumbersAndMaterialCodes) {
  fixture::allocate_engine_storage();
  CSOL2A.NK = 12;
  CSOL2A.NP = 0;
  CENGIN.NQBAL = 8;
  CSOL5C.NALG(1) = 1;
  CSOL5C.NALG(13) = 2;       // reaction 12
  CSOL5C.NALG(12 + 1 + 8) = 3;  // balance 8
  CSOL66.MBCODE(8) = 8;
  CSOL5C.NALGNM = 0;
  NAMEALG();
  EXPECT_EQ(CSOL5C.A13(1).trimmed(), "Neutral");
  EXPECT_EQ(CSOL5C.A13(2).trimmed(), "Chem K12");
  EXPECT_EQ(CSOL5C.A13(3).trimmed(), "Mat bal 8");
  EXPECT_EQ(CSOL5C.NALGNM, 3);
  // Built once per layout.
  CSOL66.MBCODE(8) = 9;
  NAMEALG();
  EXPECT_EQ(CSOL5C.A13(3).trimmed(), "Mat bal 8");
  data::fresh_state();
}

TEST(SpeciesStep, FollowsTheSizeOfTheLogAmount) {
  EXPECT_DOUBLE_EQ(solver::species_step(0.0), 1e-4);
  EXPECT_DOUBLE_EQ(solver::species_step(-0.05), 1e-4);
  EXPECT_DOUBLE_EQ(solver::species_step(-20.0), 0.02);
  EXPECT_DOUBLE_EQ(solver::species_step(3.0), -0.003);
}

struct Point {
  const char* name;
  double molality;  // 0: pure water
  double factor;    // applied to every log amount
};

std::map<std::string, double> state_of(const Point& p) {
  return p.molality > 0.0 ? evaltest::hand_state_nacl(p.molality) : evaltest::hand_state_pure_water();
}

class AnalyticJacobian : public Shipped, public ::testing::WithParamInterface<Point> {};

TEST_P(AnalyticJacobian, ThroughFunctionDoublesMatchesDifferencesOfTheEvaluatorAndSppert) {
  load(state_of(GetParam()));
  auto& l = CSOL3L;
  for (int v = 1; v <= l.N(1); ++v)
    if (is_log_amount(v)) l.AV(l.KV(8, v)) *= GetParam().factor;
  SPFNEV();
  std::vector<double> before(static_cast<std::size_t>(l.N(1)) + 1);
  for (int v = 1; v <= l.N(1); ++v) before[static_cast<std::size_t>(v)] = vars::value(v);
  int n = 0;
  solver::analytic_jacobian(0, n);
  ASSERT_EQ(n, 13);
  // Every named variable is back at its value.
  for (int v = 1; v <= l.N(1); ++v) EXPECT_EQ(vars::value(v), before[static_cast<std::size_t>(v)]) << CSOL3B.NAMEV(v).trimmed();
  std::vector<double> a(static_cast<std::size_t>(n * n));
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) a[static_cast<std::size_t>((r - 1) * n + c - 1)] = newton(n, r, c);
  auto A = [&](int r, int c) { return a[static_cast<std::size_t>((r - 1) * n + c - 1)]; };

  // Rows without define quantities against central differences of the evaluator.
  const evaltest::EquationEvaluator ev(evaltest::k_values_of(solvertest::k_state()));
  std::vector<double> x(static_cast<std::size_t>(l.N(1)));
  for (int v = 1; v <= l.N(1); ++v) x[static_cast<std::size_t>(v - 1)] = vars::value(v);
  const int nk = CSOL2A.NK, nq = CENGIN.NQBAL;
  std::vector<int> plain_slots = {1, nk + nq + 6, slots()};
  for (int j = 1; j <= nq; ++j) plain_slots.push_back(nk + 1 + j);
  std::vector<std::vector<double>> diff(static_cast<std::size_t>(n + 1), std::vector<double>(static_cast<std::size_t>(n + 1)));
  for (int v = 1; v <= l.N(1); ++v) {
    const int c = solver::column(v);
    if (c <= 0) continue;
    const double h = 1e-6 * std::max(1.0, std::fabs(x[static_cast<std::size_t>(v - 1)]));
    auto up = x, down = x;
    up[static_cast<std::size_t>(v - 1)] += h;
    down[static_cast<std::size_t>(v - 1)] -= h;
    const auto ru = solvertest::full_residuals(ev, up), rd = solvertest::full_residuals(ev, down);
    for (int r = 1; r <= n; ++r) diff[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = (ru[static_cast<std::size_t>(r - 1)] - rd[static_cast<std::size_t>(r - 1)]) / (2 * h);
  }
  for (const int s : plain_slots) {
    const int r = solver::slot_row(s);
    ASSERT_GT(r, 0) << "slot " << s;
    double scale = 0.0;
    for (int c = 1; c <= n; ++c) scale = std::max(scale, std::fabs(diff[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
    for (int c = 1; c <= n; ++c) {
      const double want = diff[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      // Below 1e-30 the Jacobian holds a cancelled aqueous sum at an exact zero.
      EXPECT_NEAR(A(r, c), want, 1e-6 * std::fabs(want) + 1e-8 * scale + 1e-30) << "row " << r << " column " << c;
    }
  }

  // The whole matrix against the perturbation Jacobian, within its one-sided steps: 1e-2, or
  // the step's own error for an exponential term, half the step 0.001 |x| of a log amount x (1 %
  // at ln x = -20). The volume row is left out: the doubles give the liquid and vapour volumes
  // of the state whatever the amounts, while the analytic row follows the amounts.
  std::vector<double> step_error(static_cast<std::size_t>(n + 1), 1e-2);
  for (int v = 1; v <= l.N(1); ++v)
    if (const int c = solver::column(v); c > 0 && is_log_amount(v))
      step_error[static_cast<std::size_t>(c)] = std::max(1e-2, 0.001 * std::fabs(vars::value(v)));
  SPPERT(n);
  const int volume = solver::slot_row(nk + nq + 5);
  for (int r = 1; r <= n; ++r) {
    if (r == volume) continue;
    double scale = 0.0;
    for (int c = 1; c <= n; ++c) scale = std::max({scale, std::fabs(A(r, c)), std::fabs(newton(n, r, c))});
    for (int c = 1; c <= n; ++c)
      EXPECT_NEAR(A(r, c), newton(n, r, c),
                  step_error[static_cast<std::size_t>(c)] * std::max(std::fabs(A(r, c)), std::fabs(newton(n, r, c))) +
                      1e-6 * scale + 1e-30)
          << "row " << r << " column " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(HandStates, AnalyticJacobian,
                         ::testing::Values(Point{"water", 0.0, 1.0}, Point{"water_up", 0.0, 1.1},
                                           Point{"nacl01", 0.1, 1.0}, Point{"nacl01_down", 0.1, 0.9},
                                           Point{"nacl1", 1.0, 1.0}, Point{"nacl1_up", 1.0, 1.1},
                                           Point{"nacl1_down", 1.0, 0.9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shipped, NumericalDerivativesThroughFunctionDoublesLeaveTheStateAsFound) {
  load(evaltest::hand_state_nacl_1molal());
  auto& l = CSOL3L;
  SPFNEV();
  ALGLIS(0);
  for (int i = 1; i <= 5; ++i) {
    CSOL84.A1(i) = 0.25 * i;
    CSOL87.A2(i) = -0.5 * i;
  }
  // The named variables and the substitution section (the definition section keeps the values
  // of the last perturbation until the next evaluation).
  auto snapshot = [&] {
    std::vector<double> v;
    for (int n = 1; n <= l.N(1); ++n) v.push_back(vars::value(n));
    for (int i = 0; i < CSOL3M.NADIR(13, 2); ++i) v.push_back(l.AV(CSOL3M.NADIR(13, 1) + i));
    return v;
  };
  const std::vector<double> av = snapshot();
  const std::vector<double> w2(CSOL84.A1.begin(), CSOL84.A1.end()), w4(CSOL87.A2.begin(), CSOL87.A2.end());
  const double tdsum = CENGIN.TDSUM;
  for (const int inumer : {0, 1}) {
    SPNUMR(inumer);
    EXPECT_EQ(snapshot(), av);
    for (int e = 1; e <= l.N(2); ++e) EXPECT_EQ(CSPEV.NREMOV(e), 0) << e;
    EXPECT_TRUE(std::equal(w2.begin(), w2.end(), CSOL84.A1.begin()));
    EXPECT_TRUE(std::equal(w4.begin(), w4.end(), CSOL87.A2.begin()));
    EXPECT_EQ(CENGIN.TDSUM, tdsum);
  }
  // The perturbation Jacobians and the temperature derivative leave the same state as found.
  struct Step {
    const char* name;
    void (*run)();
  };
  const Step steps[] = {
      {"SPPERT", [] { int n = 0; SPPERT(n); }},
      {"SPPERD", [] { SPPERD(); }},
      {"DERIVT", [] { CENGIN.IEXENT = 1; DERIVT(); CENGIN.IEXENT = 0; }},
  };
  for (const auto& st : steps) {
    st.run();
    EXPECT_EQ(snapshot(), av) << st.name;
    for (int e = 1; e <= l.N(2); ++e) EXPECT_EQ(CSPEV.NREMOV(e), 0) << st.name << " " << e;
    EXPECT_TRUE(std::equal(w2.begin(), w2.end(), CSOL84.A1.begin())) << st.name;
    EXPECT_TRUE(std::equal(w4.begin(), w4.end(), CSOL87.A2.begin())) << st.name;
  }
}

TEST_F(Shipped, VolumeRowEntriesOfTheVapour) {
  load(evaltest::hand_state_nacl_1molal(), {"T", "PT"});
  vars::set(var("V"), 2.0);
  vars::set(var("ZCOMP"), 1.0);
  vars::set(var("T"), 300.0);
  vars::set(var("PT"), 1.0);
  int n = 0;
  solver::analytic_jacobian(0, n);
  const int r = solver::slot_row(CSOL2A.NK + CENGIN.NQBAL + 5);
  ASSERT_GT(r, 0);
  EXPECT_NEAR(solver::jac_get(r, solver::column(var("V"))), -24.618, 1e-9);
  EXPECT_NEAR(solver::jac_get(r, solver::column(var("T"))), -0.16412, 1e-12);
  EXPECT_NEAR(solver::jac_get(r, solver::column(var("PT"))), 49.236, 1e-9);
}

TEST_F(Shipped, PhRowThroughAConstantUsvalDoubleTakesTheWaterTermOnlyForH3oion) {
  // Every built-in function term gives 0, so that the define quantities do not move and the
  // numerical part adds nothing: the row holds the analytic entries alone (the evaluator double
  // cannot follow a renamed hydrogen ion).
  solvertest::usval_hook() = [](int) { return 0.0; };
  for (const bool h3o : {false, true}) {
    load(evaltest::hand_state_nacl_1molal());
    if (h3o) CSOL2J.VNAME(CSOL2E.NHION) = "H3OION";
    int n = 0;
    solver::analytic_jacobian(0, n);
    const int r = solver::slot_row(CSOL2A.NK + CENGIN.NQBAL + 7);
    ASSERT_GT(r, 0);
    EXPECT_EQ(solver::jac_get(r, solver::column(var("LHION"))), 0.4342944994430173) << h3o;
    EXPECT_EQ(solver::jac_get(r, solver::column(var("LH2O"))), h3o ? -0.4342944994430173 : 0.0) << h3o;
    EXPECT_EQ(solver::jac_get(r, solver::column(var("PH"))), 1.0);
    solvertest::k_state().clear();
    data::fresh_state();
  }
  solvertest::usval_hook() = nullptr;
}

// A regression-dependent slot (call mode 3) carries definition d of the slot table: its row takes
// 1.0 in the column of the variable that d defines, and nothing without a definition. The slot is
// given the pH equation's row, whose pH variable is fixed and whose own slot is left empty, and
// the defined variable becomes an unknown in its place, so that the system stays square; the
// built-in functions give 0 through a double, so that the numerical part adds nothing.
TEST_F(Shipped, RegressionSlotThroughAConstantUsvalDoubleTakesItsDefinedVariable) {
  solvertest::usval_hook() = [](int) { return 0.0; };
  load(evaltest::hand_state_nacl_1molal());
  int d = 0;
  for (int e = 1; e <= CSOL3L.N(2) && d == 0; ++e)
    if (const int v = solver::defined_variable(e); v > 0 && v != var("PH")) d = e;
  ASSERT_GT(d, 0) << "the model has no definition";
  const std::string defined(CSOL3B.NAMEV(solver::defined_variable(d)).trimmed());
  int algebraic = 0;
  for (int e = 1; e <= CSOL3L.N(2) && algebraic == 0; ++e)
    if (CSOL3L.KE(1, e) == 1) algebraic = e;
  EXPECT_EQ(solver::defined_variable(algebraic), 0);
  EXPECT_EQ(solver::defined_variable(0), 0);
  EXPECT_EQ(solver::defined_variable(CSOL3L.N(2) + 1), 0);
  solvertest::k_state().clear();
  data::fresh_state();

  struct Case {
    int definition;
    double want;
  };
  const Case cases[] = {{d, 1.0}, {0, 0.0}, {algebraic, 0.0}};
  for (const auto& c : cases) {
    load(evaltest::hand_state_nacl_1molal(), {defined}, {"PH"});
    // One regression slot after the second-liquid sum: the later slots move up by one.
    const int nk = CSOL2A.NK, nq = CENGIN.NQBAL;
    auto& alg = CSOL5C.NALG;
    auto& rows = CSOL5C.NALGRW;
    for (int p = slots(); p >= nk + nq + 9; --p) {
      alg(p + 1) = alg(p);
      for (int k = 1; k <= 2; ++k) rows(k, p + 1) = rows(k, p);
    }
    CENGIN.NRGDEP = 1;
    alg(nk + nq + 9) = alg(nk + nq + 7);
    alg(nk + nq + 7) = 0;
    for (int k = 1; k <= 2; ++k) rows(k, nk + nq + 9) = rows(k, nk + nq + 7), rows(k, nk + nq + 7) = 0;
    if (CENGIN.NRGDEF.allocated()) CENGIN.NRGDEF.deallocate();
    CENGIN.NRGDEF.allocate(1);
    CENGIN.NRGDEF(1) = c.definition;
    int n = 0;
    solver::analytic_jacobian(0, n);
    const int r = solver::slot_row(nk + nq + 9);
    ASSERT_GT(r, 0);
    ASSERT_GT(solver::column(var(defined)), 0);
    EXPECT_EQ(solver::jac_get(r, solver::column(var(defined))), c.want) << defined << ", definition " << c.definition;
    // The pH slot is empty: none of its entries.
    EXPECT_EQ(solver::jac_get(r, solver::column(var("LHION"))), 0.0);
    solvertest::k_state().clear();
    data::fresh_state();
  }
  solvertest::usval_hook() = nullptr;
}

TEST_F(Shipped, AddedOutputsAreNamedInTheirOrderAndVanishAtTheBasePoint) {
  load(evaltest::hand_state_nacl_1molal());
  CSOLRD.NKINR = 12;
  ADDALG();
  std::vector<std::string> names;
  for (int k = 1; k <= CENGIN.NADD; ++k) names.emplace_back(CSOL70.ADDNAM(k).trimmed());
  std::vector<std::string> want = {"XXWAT", "XXNACLAQ", "FKWAT"};
  for (int j = 1; j <= 12; ++j) want.push_back("RRATE" + std::to_string(j));
  EXPECT_EQ(names, want);
  const double fk = std::exp(vars::value(var("AH2O")) - std::log(vars::value(var("PT"))) - vars::value(var("KH2OVAP")));
  EXPECT_DOUBLE_EQ(CSOL70.ADDVAL(3), fk);
  EXPECT_EQ(CSOL70.ADDVAR(1), var("H2O"));
  ADDEVL();
  for (int k = 1; k <= CENGIN.NADD; ++k) EXPECT_EQ(CSOL70.ADDRES(k), 0.0) << names[static_cast<std::size_t>(k - 1)];
  // More outputs than the store holds: it fills up and stops there.
  CSOLRD.NKINR = 500;
  ADDALG();
  EXPECT_EQ(CENGIN.NADD, PROBQO.MAXADD);
  EXPECT_EQ(CSOL70.ADDNAM(PROBQO.MAXADD).trimmed(), "RRATE" + std::to_string(PROBQO.MAXADD - 3));
  CSOLRD.NKINR = 0;
}

TEST_F(Shipped, AddedRowsTakeTheirOutputsColumnsAndStopAtAFullUnknownList) {
  load(evaltest::hand_state_nacl_1molal());
  SPFNEV();
  int n = 0;
  solver::analytic_jacobian(0, n);
  ADDALG();
  ASSERT_EQ(CENGIN.NADD, 3);  // XXWAT, XXNACLAQ, FKWAT
  SPANAD(n);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(solver::jac_get(n + k, n + k), 1.0) << k;
  // "XXWAT": minus the water fraction in the column of its logarithm.
  EXPECT_EQ(solver::jac_get(n + 1, solver::column(var("LH2O"))), -vars::value(var("H2O")));
  // An unknown list without its closing 0: the added rows are formed from the entries up to the
  // list's capacity, and nothing is read past it.
  auto& unvar = CSOL5C.NUNVAR;
  std::vector<int> kept(unvar.begin(), unvar.end());
  int last = 0;
  for (int u = 1; u <= unvar.size() && unvar(u) != 0; ++u) last = u;
  ASSERT_GT(last, 0);
  for (int u = last + 1; u <= unvar.size(); ++u) unvar(u) = var("VOL");
  SPANAD(n);
  EXPECT_EQ(solver::jac_get(n + 1, solver::column(var("LH2O"))), -vars::value(var("H2O")));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(solver::jac_get(n + k, n + k), 1.0) << k;
  std::copy(kept.begin(), kept.end(), unvar.begin());
}

std::vector<std::string> g_spanad_lines;
int collect_spanad(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) g_spanad_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

// Above trace level 4 the added rows are listed with the order line and the whole extended
// matrix, headed by the unknowns' and the outputs' names.
TEST_F(Shipped, AddedRowsAreListedOnTheMessageFileAboveTraceLevelFour) {
  load(evaltest::hand_state_nacl_1molal());
  SPFNEV();
  int n = 0;
  solver::analytic_jacobian(0, n);
  ADDALG();
  ASSERT_EQ(CENGIN.NADD, 3);
  g_spanad_lines.clear();
  if (!CTRA2K.LINBUF.allocated()) CTRA2K.LINBUF.allocate(10);
  CSERVS.IPROUE = 1;
  CSERVS.ITRACE = 5;
  elec::SET_FILEFCALL(&collect_spanad);
  SPANAD(n);
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  CSERVS.ITRACE = 0;
  const auto& l = g_spanad_lines;
  const auto at = [&](std::string_view text) {
    return std::find_if(l.begin(), l.end(), [&](const std::string& x) { return x.find(text) != std::string::npos; });
  };
  const auto order = at("** IN SPANAD, NTOT=");
  ASSERT_NE(order, l.end());
  EXPECT_EQ(order->substr(0, 31), "  ** IN SPANAD, NTOT=" + base::fmt_I(n, 4) + "  NADD");
  const auto head = at("ANALYTICAL JACOBIAN FROM SPANAL & SPANAD");
  ASSERT_NE(head, l.end());
  // The names: five to a line, the last ones the outputs.
  const int m = n + 3;
  const int name_lines = (m + 4) / 5;
  std::string names;
  for (int i = 1; i <= name_lines; ++i) names += *(head + 1 + i);
  EXPECT_NE(names.find("LH2O"), std::string::npos);
  EXPECT_NE(names.find("FKWAT"), std::string::npos);
  // Row n + 1 ("XXWAT") starts with its number and shows minus the water fraction.
  const auto row = std::find_if(head, l.end(), [&](const std::string& x) { return x.rfind(base::fmt_I(n + 1, 3) + "  ", 0) == 0; });
  ASSERT_NE(row, l.end());
  EXPECT_EQ(row->size(), 5u + 14u * 5u);
}

TEST_F(Shipped, SpecialPointersZeroAreNeverUsedAsIndices) {
  load(evaltest::hand_state_nacl_1molal());
  // Without the temperature, water and liquid-amount pointers the residuals and the
  // temperature derivative of the activity coefficients still run, reading nothing through a 0.
  CSETUP.NTPTR = 0;
  CSETUP.NH2PTR = 0;
  CSETUP.NLIQPT = 0;
  CENGIN.IEXENT = 1;
  SPFNEV();
  DERIVT();
  auto& l = CSOL3L;
  for (int i = 0; i < CSOL3M.NADIR(11, 2); ++i) EXPECT_TRUE(std::isfinite(l.AV(CSOL3M.NADIR(11, 1) + i))) << i;
  EXPECT_TRUE(std::isfinite(CENGIN.TDSUM));
}

// An ion without a value variable (NVLOC 0) gives the electroneutrality row no entry and is
// never looked up through the 0; the other ions keep theirs.
TEST_F(Shipped, IonWithoutValueVariableGivesTheNeutralityRowNoEntry) {
  load(evaltest::hand_state_nacl_1molal());
  const int na = LOOKUPVNAME("NAION"), cl = LOOKUPVNAME("CLION");
  ASSERT_GT(na, 0);
  ASSERT_GT(cl, 0);
  const int lna = var("LNAION"), lcl = var("LCLION");
  CSOL5D.NVLOC(na) = 0;
  int n = 0;
  solver::analytic_jacobian(0, n);
  const int r = solver::slot_row(1);
  ASSERT_GT(r, 0);
  EXPECT_EQ(solver::jac_get(r, solver::column(lna)), 0.0);
  // The entry holds the value before the residuals were evaluated again at the end.
  EXPECT_NEAR(solver::jac_get(r, solver::column(lcl)), -vars::value(var("CLION")), 1e-12);
  EXPECT_NE(solver::jac_get(r, solver::column(lcl)), 0.0);
}

// Fresh engine storage with a layout of no reactions, NQ balances and NT distribution
// equations; the caller places the slots it needs.
void bare_layout(int nq, int nt) {
  fixture::allocate_engine_storage();
  CSOL2A.NK = 0;
  CENGIN.NQBAL = nq;
  CENGIN.NRGDEP = 0;
  CSETUP.NTWOL = nt;
}

// The temperature entries of a second-liquid distribution row: without an aqueous phase the
// terms start after the position marker (code 11); a row without the marker gets no entry (its
// first term would lie past the term positions), and neither does a column or row 0.
TEST(ReducedSystem, DistributionRowTemperatureEntriesStartAfterTheMarkerAndNeedOne) {
  bare_layout(0, 1);
  CSOL5C.NALG(9) = 1;  // the one distribution slot
  CSOL64.NALREV(1) = 1;
  auto& tp = CSOL85.DTPTAB;
  if (!tp.allocated()) tp.allocate(PROBQO.MAXSPE, 5);
  tp.fill(0.0);
  const int neutral = 2, organic = 3, anion = 4;
  tp(neutral, 2) = 0.3;
  tp(organic, 4) = 0.5;
  tp(anion, 2) = 0.25;
  CSOL2E.IION(neutral) = 0;
  auto put_terms = [](std::initializer_list<std::pair<int, int>> terms) {
    for (int t = 1; t <= 12; ++t) CSOL96.NEQSPA(t, 1) = CSOL96.NEQSPB(t, 1) = 0;
    int t = 1;
    for (const auto& [code, sp] : terms) {
      CSOL96.NEQSPA(t, 1) = code;
      CSOL96.NEQSPB(t, 1) = sp;
      ++t;
    }
  };
  struct Case {
    const char* what;
    int noaq, cx, row;
    std::initializer_list<std::pair<int, int>> terms;
    double expected;
  };
  const Case cases[] = {
      {"aqueous phase: from the first term", 0, 2, 1, {{1, neutral}, {8, organic}}, -0.3 + 0.5},
      {"no aqueous phase: after the marker", 1, 2, 1, {{2, anion}, {11, 0}, {1, neutral}, {8, organic}}, -0.3 + 0.5},
      {"no aqueous phase and no marker: no entry", 1, 2, 1, {{8, organic}, {1, neutral}}, 0.0},
      {"column 0", 0, 0, 1, {{1, neutral}, {8, organic}}, 0.0},
      {"row 0", 0, 2, 0, {{1, neutral}, {8, organic}}, 0.0},
  };
  for (const auto& c : cases) {
    put_terms(c.terms);
    CENGIN.NOAQ = c.noaq;
    CSOL64.NALREV(1) = c.row;
    solver::jac_set(1, 2, 0.0);
    solver::jac_set(1, 1, 0.0);
    solver::second_liquid_state_entries(c.cx, 2, 4);
    EXPECT_NEAR(solver::jac_get(1, 2), c.expected, 1e-15) << c.what;
    EXPECT_EQ(solver::jac_get(1, 1), 0.0) << c.what;
  }
  // An ion takes four terms: its own, the counter-ion's and two in the second liquid.
  CSOL2E.IION(anion) = 1;
  put_terms({{1, anion}, {1, neutral}, {8, organic}, {8, organic}});
  CENGIN.NOAQ = 0;
  CSOL64.NALREV(1) = 1;
  solver::jac_set(1, 2, 0.0);
  solver::second_liquid_state_entries(2, 2, 4);
  EXPECT_NEAR(solver::jac_get(1, 2), -0.25 - 0.3 + 0.5 + 0.5, 1e-15);
  data::fresh_state();
}

// The rate entries of a species column: each balance takes the pairs (a, r) of its kinetic list
// times the rate derivative of r, and the entries (b, g, h) of its biological list times the
// second rate derivative at (g - 1) M + h; an added kinetic equation subtracts its coefficient
// times the rate derivative.
TEST(ReducedSystem, KineticEntriesFollowEachBalancesCoefficientLists) {
  bare_layout(2, 0);
  CSOL2A.NKINADD = 1;
  CENGIN.NREAC = 2;
  CSOL5C.NALG(2) = 1;  // balance 1
  CSOL5C.NALG(3) = 2;  // balance 2
  CSOL5C.NALG(2 + 8 + 1) = 3;  // the added kinetic equation
  for (int a = 1; a <= 3; ++a) CSOL64.NALREV(a) = a;
  const int s = 2, c = 4;
  auto fresh1 = [](auto& t, int n) { t.reset(); t.allocate(n); t.fill({}); };
  auto& d = CSOL85;
  d.DRATE.reset();
  d.DRATE.allocate(2, 3);
  d.DRATE.fill(0.0);
  d.DRATE(1, s) = 0.5;
  d.DRATE(2, s) = -2.0;
  auto& k = CSOL91;
  fresh1(k.CRBPTR, 3);
  fresh1(k.CRBIDX, 3);
  fresh1(k.CRBVAL, 3);
  k.CRBPTR(1) = 1;  // balance 1: (3, reaction 1), (1, reaction 2); balance 2: (-1, reaction 1)
  k.CRBPTR(2) = 3;
  k.CRBPTR(3) = 4;
  k.CRBIDX(1) = 1, k.CRBVAL(1) = 3.0;
  k.CRBIDX(2) = 2, k.CRBVAL(2) = 1.0;
  k.CRBIDX(3) = 1, k.CRBVAL(3) = -1.0;
  CSOL5F.KINMAT.reset();
  CSOL5F.KINMAT.allocate(1, 2);
  CSOL5F.KINMAT(1, 1) = 4.0;
  CSOL5F.KINMAT(1, 2) = 0.0;
  // The biological list of balance 2: (b 0.5, class 2, entry 3) with 4 entries per class.
  auto& bext = CSOL54.NBEXPT;
  bext.reset();
  bext.allocate(8, 4);
  fresh1(k.CRAPTR, 3);
  fresh1(k.CRAIX1, 1);
  fresh1(k.CRAIX2, 1);
  fresh1(k.CRAVAL, 1);
  k.CRAPTR(1) = 1, k.CRAPTR(2) = 1, k.CRAPTR(3) = 2;
  k.CRAIX1(1) = 2, k.CRAIX2(1) = 3, k.CRAVAL(1) = 0.5;
  d.DRATE2.reset();
  d.DRATE2.allocate(32, 3);
  d.DRATE2.fill(0.0);
  d.DRATE2((2 - 1) * 4 + 3, s) = 6.0;
  for (int r = 1; r <= 3; ++r) solver::jac_set(r, c, 0.0);
  solver::species_kinetic_entries(s, c, true);
  EXPECT_DOUBLE_EQ(solver::jac_get(1, c), 3.0 * 0.5 + 1.0 * -2.0);
  EXPECT_DOUBLE_EQ(solver::jac_get(2, c), -1.0 * 0.5 + 0.5 * 6.0);
  EXPECT_DOUBLE_EQ(solver::jac_get(3, c), -4.0 * 0.5);
  // The kinetic pass takes the first list only; a column 0 takes nothing.
  for (int r = 1; r <= 3; ++r) solver::jac_set(r, c, 0.0);
  solver::species_kinetic_entries(s, c, false);
  EXPECT_DOUBLE_EQ(solver::jac_get(2, c), -0.5);
  solver::species_kinetic_entries(s, 0, true);
  EXPECT_DOUBLE_EQ(solver::jac_get(2, c), -0.5);
  data::fresh_state();
}

TEST(ReducedSystem, EntriesWithARowOrColumnZeroAreNeverTouched) {
  fixture::allocate_engine_storage();
  solver::jac_set(1, 1, 5.0);
  solver::jac_set(0, 1, 7.0);
  solver::jac_add(1, 0, 7.0);
  EXPECT_EQ(solver::jac_get(0, 1), 0.0);
  EXPECT_EQ(solver::jac_get(1, 1), 5.0);
  data::fresh_state();
}

}  // namespace solver_jacobian_test
