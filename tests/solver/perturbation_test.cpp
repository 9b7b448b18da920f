// The Newton matrix by perturbation (SPPERT): its step rule, and its columns on the shipped
// water + sodium chloride model against central differences of the independent evaluator.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include "numerics/matrix_store.hpp"
#include "services/streams.hpp"
#include "solver/evaluator_rows.hpp"
#include "solver/function_doubles.hpp"
#include "solver/layout_fixture.hpp"
#include "solver/solver_util.hpp"
#include "solver/term_tables.hpp"
#include "thermo/vars.hpp"
#include "tools/equation_eval.hpp"
#include "tools/hand_states.hpp"

namespace solver_perturbation_test {

using namespace data;
using namespace elec;

// One call of perturbation_step with its exact result; first_residual is non-zero only in the
// ENTHALPY and FENTHY rows.
struct StepCase {
  double x;
  int kind;
  const char* name;
  double first_residual;
  double want;
};

class PerturbationStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(PerturbationStep, FollowsTheKindAndTheSign) {
  const StepCase c = GetParam();
  EXPECT_DOUBLE_EQ(solver::perturbation_step(c.x, c.kind, c.name, c.first_residual), c.want);
}

// The ordinary step is -x/1000, so 2 gives -0.002 and -5 gives 0.005. At zero it is 1e-4 for kind
// 0 and -1e-4 for kind 1; the log value -0.00005 also gets -1e-4 instead of a vanishing 5e-8, and
// LH2O does so even with kind 0. ENTHALPY with a first residual of -1e6 steps by 1000, a
// thousandth of that residual with its sign turned, while FENTHY with a residual of -1 keeps
// -10/1000.
INSTANTIATE_TEST_SUITE_P(Cases, PerturbationStep,
                         ::testing::Values(StepCase{0.0, 0, "X", 0.0, 1e-4}, StepCase{0.0, 1, "LX", 0.0, -1e-4},
                                           StepCase{-5.0, 1, "LX", 0.0, 0.005},
                                           StepCase{-0.00005, 1, "LX", 0.0, -1e-4},
                                           StepCase{-0.00005, 0, "LH2O", 0.0, -1e-4},
                                           StepCase{10.0, 0, "ENTHALPY", -1e6, 1000.0},
                                           StepCase{10.0, 0, "FENTHY", -1.0, -0.01},
                                           StepCase{2.0, 0, "X", 0.0, -0.002}, StepCase{-2.0, 0, "X", 0.0, 0.002},
                                           StepCase{3.0, 13, "LX", 0.0, -0.003}));

using solvertest::full_residuals;

class PerturbationJacobian : public ::testing::TestWithParam<double> {
 protected:
  // The K values and the data blocks are global and would otherwise carry over into the next
  // factor's run.
  void TearDown() override {
    solvertest::k_state().clear();
    data::fresh_state();
  }
  fixture::TempDir dir_;
};

TEST_P(PerturbationJacobian, ColumnsThroughFunctionDoublesMatchCentralDifferencesOfTheEvaluator) {
  ASSERT_EQ(solvertest::load_shipped(dir_, solvertest::Shipped::kH2oNacl), 0);
  const auto state = evaltest::hand_state_nacl_1molal();
  solvertest::prepare_model();
  solvertest::set_input_values(state);
  solvertest::lay_out();
  solvertest::k_state() = state;
  auto& l = CSOL3L;
  // The reduced system of an untouched layout: every row and unknown kept, in order; the log
  // amounts of kind 1.
  int n = 0;
  // Packs the variables with KV(5, v) = 1 into columns 1 to n; NUNK(v) is the column of variable
  // v, used again below to find its entries.
  for (int v = 1; v <= l.N(1); ++v) {
    if (l.KV(5, v) != 1) continue;
    CSOL5C.NUNK(v) = ++n;
    CSOL64.IMARK2(n) = n;
    CSOL5C.NWHA(v) = CSOL3B.NAMEV(v).view()[0] == 'L' ? 1 : 0;
  }
  for (int r = 1; r <= CSOL3M.NADIR(11, 2); ++r) CSOL64.IMARK1(r) = r;
  // As many unknowns as algebraic rows: the matrix is square, so n also serves as its row length
  // below.
  ASSERT_EQ(n, CSOL3M.NADIR(11, 2));
  // Log amounts moved by the test's factor.
  for (int v = 1; v <= l.N(1); ++v)
    if (l.KV(5, v) == 1 && CSOL3B.NAMEV(v).view()[0] == 'L') l.AV(l.KV(8, v)) *= GetParam();
  // Evaluating first brings the defined variables in line with the moved amounts. Without it the
  // copy taken next could hold old values, and the check after SPPERT would fail although every
  // perturbed unknown was put back.
  SPFNEV();
  const std::vector<double> before(l.AV.begin(), l.AV.begin() + 200);
  SPPERT(n);
  // The value vector is left as it was found.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(l.AV(i + 1), before[static_cast<std::size_t>(i)]) << i + 1;

  const evaltest::EquationEvaluator ev(evaltest::k_values_of(state));
  std::vector<double> x(static_cast<std::size_t>(l.N(1)));
  for (int v = 1; v <= l.N(1); ++v) x[static_cast<std::size_t>(v - 1)] = vars::value(v);
  for (int v = 1; v <= l.N(1); ++v) {
    // The other variables have no column in the reduced system.
    if (l.KV(5, v) != 1) continue;
    const int c = CSOL5C.NUNK(v);
    // The step is relative with a floor: 2e-6 for a value of -2, but 1e-6 for 0.01.
    const double h = 1e-6 * std::max(1.0, std::fabs(x[static_cast<std::size_t>(v - 1)]));
    auto up = x, down = x;
    up[static_cast<std::size_t>(v - 1)] += h;
    down[static_cast<std::size_t>(v - 1)] -= h;
    const auto ru = full_residuals(ev, up), rd = full_residuals(ev, down);
    // The largest slope of the column sets the absolute part of the tolerance, which rows with a
    // zero or nearly cancelled slope need.
    double colmax = 0.0;
    for (std::size_t r = 0; r < ru.size(); ++r) colmax = std::max(colmax, std::fabs((ru[r] - rd[r]) / (2 * h)));
    for (std::size_t r = 0; r < ru.size(); ++r) {
      const double want = (ru[r] - rd[r]) / (2 * h);
      // Rows are stored one after another; r counts from 0 and c from 1, so with n = 4 the third
      // column of the second row lies 6 entries past the start.
      const double got = F_RMATRIXGETVALUE_1(CSOL3N.HA1, CSOL3N.A1,
                                             CSOL3M.NADIR(50, 1) + static_cast<int>(r) * n + c - 1);
      // One per cent is allowed because SPPERT takes one-sided differences with a far larger step
      // than h, which leaves an error of first order in that step.
      EXPECT_NEAR(got, want, 1e-2 * std::fabs(want) + 1e-6 * colmax)
          << "row " << r + 1 << " column " << CSOL3B.NAMEV(v).trimmed();
    }
  }
}

// X unknown (value 2), Y input (5): row 1 is X - 3, row 2 (the pH equation's slot) Y - X*X.
class PerturbationPhRow : public solvertest::Blocks {
 protected:
  void TearDown() override {
    CENGIN.NOAQ = 0;
    solvertest::Blocks::TearDown();
  }
  // With a single unknown each row is one entry long, so row r is simply r - 1 past the start.
  double entry(int r) {
    return F_RMATRIXGETVALUE_1(CSOL3N.HA1, CSOL3N.A1, CSOL3M.NADIR(50, 1) + r - 1);
  }
  void run(int noaq) {
    using solvertest::con;
    using solvertest::txt;
    using solvertest::var;
    build({{1, {var(1), con(3.0)}}, {1, {var(2), txt("X*X")}}});
    CSOL5C.NUNK(1) = 1;
    CSOL64.IMARK2(1) = 1;
    CSOL64.IMARK1(1) = 1;
    CSOL64.IMARK1(2) = 2;
    CSOL5C.NALG(7) = 2;  // no reactions, no balances: the pH slot is slot 7
    CSETUP.NPHPT = 1;
    CENGIN.NOAQ = noaq;
    int n = 1;
    SPPERT(n);
  }
};

TEST_F(PerturbationPhRow, ThroughFunctionDoubleColumnIsAOneSidedDifference) {
  run(0);
  EXPECT_DOUBLE_EQ(entry(1), 1.0);
  // The quotient is (x*x - (x + h)*(x + h)) / h = -3.998; a central difference would give -4 and
  // miss the tolerance.
  EXPECT_NEAR(entry(2), -(2.0 * 2.0 - 0.002), 1e-9);  // step -0.002: -(2x + h)
  EXPECT_EQ(value(1), 2.0);
}

TEST_F(PerturbationPhRow, ThroughFunctionDoubleWithoutAqueousPhaseFixesThePhUnknown) {
  run(1);
  EXPECT_DOUBLE_EQ(entry(1), 1.0);
  // The row's own slope of -3.998 is replaced by 1, while row 1 keeps its ordinary derivative.
  EXPECT_EQ(entry(2), 1.0);
}

// Global because the line hook is a plain function pointer and cannot carry a container of its
// own.
std::vector<std::string> g_lines;
int collect(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) g_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

// Above trace level 6 the base residuals, every perturbed column with its step and the skip
// marks are listed on the message file.
TEST_F(PerturbationPhRow, ThroughFunctionDoubleTraceListsTheSkipMarksTheBaseAndEachColumn) {
  g_lines.clear();
  if (!CTRA2K.LINBUF.allocated()) CTRA2K.LINBUF.allocate(10);
  CSERVS.IPROUE = 1;
  CSERVS.ITRACE = 7;
  elec::SET_FILEFCALL(&collect);
  run(0);
  // The hook and the switches are reset before the first assertion, since a failing ASSERT leaves
  // the test at once.
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  CSERVS.ITRACE = 0;
  // Index of the first line that begins with the text, or -1; each result is asserted before it is
  // used as an index.
  const auto find = [&](std::string_view text) {
    for (std::size_t i = 0; i < g_lines.size(); ++i)
      if (g_lines[i].rfind(text, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  ASSERT_GE(find("   NREMOV:"), 0);
  EXPECT_EQ(g_lines[static_cast<std::size_t>(find("   NREMOV:"))], "   NREMOV:   0   0");
  const int b = find("   ** BASE **");
  ASSERT_GE(b, 0);
  // Residuals X - 3 = -1 and Y - X*X = 1.
  EXPECT_EQ(g_lines[static_cast<std::size_t>(b + 1)], "  RESIDUALS:-1.00000E+00 1.00000E+00");
  const int p = find(" PERTURB KORA VARIABLE   1  X");
  ASSERT_GE(p, 0);
  EXPECT_NE(g_lines[static_cast<std::size_t>(p)].find("-0.20000E-02"), std::string::npos);
  // The first 24 characters are the label and the derivative of row 1, the slope 1 of X - 3.
  EXPECT_EQ(g_lines[static_cast<std::size_t>(p + 3)].substr(0, 24), "  DERIVATIV: 1.00000E+00");
}

// Above trace level 3 the banner goes to the message file only, also with the console on.
TEST_F(PerturbationPhRow, ThroughFunctionDoubleBannerOnTheMessageFileOnly) {
  g_lines.clear();
  if (!CTRA2K.LINBUF.allocated()) CTRA2K.LINBUF.allocate(10);
  CSERVS.IPROUE = 1;
  // The console is switched on as well, so that its captured output can show that the banner stays
  // away from it.
  CSERVS.IPRTRM = 1;
  CSERVS.ITRACE = 4;
  elec::SET_FILEFCALL(&collect);
  ::testing::internal::CaptureStdout();
  run(0);
  const std::string console = ::testing::internal::GetCapturedStdout();
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  CSERVS.IPRTRM = 0;
  CSERVS.ITRACE = 0;
  const std::string banner = "   ** PERTABATIVE JACOBIAN EMPLOYED  **";
  const auto at = std::find(g_lines.begin(), g_lines.end(), banner);
  ASSERT_NE(at, g_lines.end());
  ASSERT_GE(at - g_lines.begin(), 2);
  EXPECT_EQ(console.find("PERTABATIVE"), std::string::npos) << console;
}

// Factor 1.0 keeps the hand state; 1.1 and 0.9 move the log amounts off it, so the columns are
// also compared away from the solution.
INSTANTIATE_TEST_SUITE_P(MovedLogAmounts, PerturbationJacobian, ::testing::Values(1.0, 1.1, 0.9));

}  // namespace solver_perturbation_test
