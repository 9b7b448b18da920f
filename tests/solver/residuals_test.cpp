// Residual evaluation by equation block: the shipped water + sodium chloride model at the hand
// states against the independent evaluator, and hand-made term tables for the block rules,
// the skip and redefinition marks, the forced-zero rows and the mended faults.
#include <gtest/gtest.h>

#include <cmath>

#include <cmath>
#include <string>
#include <vector>

#include "solver/function_doubles.hpp"
#include "solver/layout_fixture.hpp"
#include "solver/term_tables.hpp"
#include "thermo/vars.hpp"
#include "tools/equation_eval.hpp"
#include "tools/hand_states.hpp"

namespace solver_residuals_test {

using namespace data;
using namespace elec;

double residual(int row) { return CSOL3L.AV(CSOL3M.NADIR(11, 1) + row - 1); }

struct HandCase {
  const char* name;
  std::map<std::string, double> (*state)();
};

std::map<std::string, double> residual_nacl01() { return evaltest::hand_state_nacl(0.1); }

class HandStates : public ::testing::TestWithParam<HandCase> {
 protected:
  void TearDown() override {
    solvertest::k_state().clear();
    data::fresh_state();
  }
  fixture::TempDir dir_;
};

TEST_P(HandStates, ResidualsThroughFunctionDoublesEqualTheEvaluatorAndVanish) {
  ASSERT_EQ(solvertest::load_shipped(dir_, solvertest::Shipped::kH2oNacl), 0);
  const auto state = GetParam().state();
  solvertest::prepare_model();
  solvertest::set_input_values(state);
  solvertest::lay_out();
  solvertest::k_state() = state;
  const evaltest::EquationEvaluator ev(evaltest::k_values_of(state));
  const std::vector<double> v = ev.values(state);
  // Poison the residual section: every slot must be written.
  for (int r = 1; r <= CSOL3M.NADIR(11, 2); ++r) CSOL3L.AV(CSOL3M.NADIR(11, 1) + r - 1) = 1.0e300;
  SPFNEV();
  const std::vector<int> alg = ev.algebraic_equations();
  ASSERT_EQ(static_cast<int>(alg.size()), CSOL3M.NADIR(11, 2));
  for (std::size_t i = 0; i < alg.size(); ++i) {
    const evaltest::Residual want = ev.residual(alg[i], v);
    const double tol = 1e-12 * std::max(want.scale, 1e-300) + 1e-300;
    const double got = residual(static_cast<int>(i) + 1);
    EXPECT_NEAR(got, want.value, tol) << ev.describe(alg[i]);
    EXPECT_LE(std::fabs(got), 1e-9 * std::max(want.scale, 1.0)) << ev.describe(alg[i]);
  }
  // Away from the solution: every log amount (the "L" unknowns) moved by +10 %, the residuals
  // (now far from zero) still equal the evaluator's at the values the definitions leave.
  for (int n = 1; n <= CSOL3L.N(1); ++n)
    if (CSOL3L.KV(5, n) == 1 && CSOL3B.NAMEV(n).view()[0] == 'L') CSOL3L.AV(CSOL3L.KV(8, n)) *= 1.1;
  SPFNEV();
  std::vector<double> moved(v.size());
  for (int n = 1; n <= CSOL3L.N(1); ++n) moved[static_cast<std::size_t>(n - 1)] = elec::vars::value(n);
  int nonzero = 0;
  for (std::size_t i = 0; i < alg.size(); ++i) {
    const evaltest::Residual want = ev.residual(alg[i], moved);
    EXPECT_NEAR(residual(static_cast<int>(i) + 1), want.value, 1e-12 * want.scale + 1e-300) << ev.describe(alg[i]);
    nonzero += std::fabs(want.value) > 1e-6 * want.scale;
  }
  EXPECT_GT(nonzero, 0);
  // Back at the hand state, the definitions leave every defined variable at its value.
  for (int n = 1; n <= CSOL3L.N(1); ++n)
    if (CSOL3L.KV(8, n) >= 1) CSOL3L.AV(CSOL3L.KV(8, n)) = v[static_cast<std::size_t>(n - 1)];
  SPFNEV();
  for (const int e : ev.define_equations()) {
    const int d = ev.defined_variable(e);
    EXPECT_NEAR(elec::vars::value(d), v[static_cast<std::size_t>(d - 1)],
                1e-12 * std::fabs(v[static_cast<std::size_t>(d - 1)]) + 1e-300)
        << ev.describe(e);
  }
}

INSTANTIATE_TEST_SUITE_P(H2oNacl, HandStates,
                         ::testing::Values(HandCase{"PureWater", evaltest::hand_state_pure_water},
                                           HandCase{"Nacl01", [] { return evaltest::hand_state_nacl(0.1); }},
                                           HandCase{"Nacl1", evaltest::hand_state_nacl_1molal}),
                         [](const auto& p) { return std::string(p.param.name); });

using solvertest::Blocks;
using solvertest::con;
using solvertest::fun;
using solvertest::txt;
using solvertest::var;

TEST_F(Blocks, DefinitionSumsItsTermsAndStoresTheNegatedValue) {
  build({{2, {var(3), con(2.0, 3), var(1, -1)}}, {1, {var(1), con(2.0)}}});
  SPFNEV();
  EXPECT_EQ(value(3), 4.0);  // 3*2 - 2
  EXPECT_EQ(CSOL3L.AV(CSOL3M.NADIR(12, 1)), -4.0);
  EXPECT_EQ(residual(1), 0.0);
}

TEST_F(Blocks, TextTermThroughFunctionDoubleReplacesWhatWasSummedBeforeIt) {
  build({{2, {var(3), con(100.0), txt("X*Y"), con(1.0)}}, {1, {var(1), txt("Y-3"), con(1.0)}}});
  SPFNEV();
  EXPECT_EQ(value(3), 11.0);     // 100 dropped: X*Y + 1
  EXPECT_EQ(residual(1), -1.0);  // 2 - (5 - 3) - 1 (a text term subtracts its own value)
}

// A text term keeps its last value with the values of its variables: a variable moved by one
// unit in the last place, or a zero that changes its sign, makes it evaluate again.
TEST_F(Blocks, TextTermIsEvaluatedAgainWhenAVariableMovesByTheLeastStep) {
  build({{2, {var(3), txt("X*Y")}}, {1, {var(1), con(2.0)}}});
  SPFNEV();
  EXPECT_EQ(value(3), 10.0);
  SPFNEV();
  EXPECT_EQ(value(3), 10.0);
  const double x = std::nextafter(2.0, 3.0);
  CSOL3L.AV(CSOL3L.KV(8, 1)) = x;
  SPFNEV();
  EXPECT_EQ(value(3), x * 5.0);
  CSOL3L.AV(CSOL3L.KV(8, 2)) = -1.0;
  CSOL3L.AV(CSOL3L.KV(8, 1)) = 0.0;
  SPFNEV();
  EXPECT_EQ(value(3), 0.0);
  EXPECT_TRUE(std::signbit(value(3)));
  CSOL3L.AV(CSOL3L.KV(8, 1)) = -0.0;
  SPFNEV();
  EXPECT_EQ(value(3), 0.0);
  EXPECT_FALSE(std::signbit(value(3)));
}

TEST_F(Blocks, TextTermLongerThan25SegmentsThroughFunctionDoubleIsEvaluatedWhole) {
  std::string text = "X";
  while (text.size() < 30 * 16) text += "+1";
  const double want = 2.0 + static_cast<double>((text.size() - 1) / 2);
  build({{1, {con(0.0), txt(text)}}});
  SPFNEV();
  EXPECT_EQ(residual(1), -want);
}

TEST_F(Blocks, TakenOutRowIsZeroAndSkippedRowKeepsItsResidual) {
  build({{1, {var(1), con(7.0)}}, {1, {var(2), con(1.0)}}, {1, {var(2), var(1)}}});
  SPFNEV();
  EXPECT_EQ(residual(1), -5.0);
  EXPECT_EQ(residual(2), 4.0);
  EXPECT_EQ(residual(3), 3.0);
  CSPEV.A1(1) = 1;  // row 1 taken out
  CSPEV.A3(3) = 1;  // equation 3 inactive
  CSOL3L.AV(CSOL3L.KV(8, 2)) = 6.0;
  CSPEV.A2(2) = 1;  // equation 2 skipped: keeps 4
  SPEVFT(11, 0);
  EXPECT_EQ(residual(1), 0.0);
  EXPECT_EQ(residual(2), 4.0);
  EXPECT_EQ(residual(3), 0.0);
  for (int r = 1; r <= PROBQO.MAXUNK; ++r) ASSERT_EQ(CSOL105.A1(r), 1.0);
  EXPECT_EQ(CENGIN.ICURRW, 3);
}

TEST_F(Blocks, PairedRowsAreForcedToZero) {
  build({{1, {var(1), con(7.0)}}, {1, {var(2), con(1.0)}}, {1, {var(2), var(1)}}});
  CSOL3G.NPEIG(2) = 1;  // species pairing in force
  CSOL3G.NVEIG(3) = 1;  // vapour pairing
  SPFNEV();
  EXPECT_EQ(residual(1), -5.0);
  EXPECT_EQ(residual(2), 0.0);
  EXPECT_EQ(residual(3), 0.0);
  EXPECT_EQ(CENGIN.NFZERO(1), 0);
  EXPECT_EQ(CENGIN.NFZERO(2), 1);
  EXPECT_EQ(CENGIN.NFZERO(3), 1);
}

TEST_F(Blocks, LevelOneDefinitionWaitsForTheLevelLimit) {
  build({{2, {var(3), con(9.0)}}, {1, {var(3), con(0.0)}}});
  CENGIN.NDEFLV.fill(0);  // the define switches SETDEFS writes (CSOL114.NDEFEN)
  CENGIN.NDEFLV(1) = 1;
  CSOL3L.AV(CSOL3L.KV(8, 3)) = 4.0;
  SPFNEV();
  EXPECT_EQ(value(3), 0.0);
  EXPECT_EQ(residual(1), 0.0);
  CENGIN.IDFLIM = 1;
  SPFNEV();
  EXPECT_EQ(value(3), 9.0);
  EXPECT_EQ(residual(1), 9.0);
}

TEST_F(Blocks, OnlyTheLaterOfTwoDefinitionsOfAVariableCounts) {
  build({{2, {var(3), con(1.0)}}, {2, {var(3), con(2.0)}}, {1, {var(3), con(0.0)}}});
  CSOL5C.NDEFRE(1) = 1;
  CENGIN.IREDEF = 1;
  SPFNEV();
  EXPECT_EQ(value(3), 2.0);
  EXPECT_EQ(CSOL3L.AV(CSOL3M.NADIR(12, 1)), 0.0);  // the earlier one's slot untouched
  EXPECT_EQ(CSOL3L.AV(CSOL3M.NADIR(12, 1) + 1), -2.0);
}

TEST_F(Blocks, SkippedSubstitutionThroughFunctionDoubleKeepsItsSlots) {
  // Two substitution equations of three and two values; the first is skipped: the second
  // still writes its own slots, never the first one's.
  build({{3, {fun()}, 3}, {3, {fun()}, 2}, {1, {var(1), con(0.0)}}});
  solvertest::usval_hook() = [](int K) { return 100.0 * K + CENGIN.KCOMP; };
  const int s = CSOL3M.NADIR(13, 1);
  ASSERT_EQ(CSOL3M.NADIR(13, 2), 5);
  SPFNEV();
  EXPECT_EQ(CSOL3L.AV(s), 101.0);
  EXPECT_EQ(CSOL3L.AV(s + 2), 103.0);
  EXPECT_EQ(CSOL3L.AV(s + 3), 201.0);
  for (int i = 0; i < 5; ++i) CSOL3L.AV(s + i) = -1.0;
  CSPEV.A2(1) = 1;
  SPEVFT(13, 0);
  EXPECT_EQ(CSOL3L.AV(s), -1.0);
  EXPECT_EQ(CSOL3L.AV(s + 2), -1.0);
  EXPECT_EQ(CSOL3L.AV(s + 3), 201.0);
  EXPECT_EQ(CSOL3L.AV(s + 4), 202.0);
}

TEST_F(Blocks, SystemWithoutDefinitionsEvaluatesItsAlgebraicBlockOnce) {
  build({{1, {var(1), var(2)}}});
  SPFNEV();
  EXPECT_EQ(residual(1), -3.0);
  EXPECT_EQ(CSOL3N.A3(3), 0);
}

}  // namespace solver_residuals_test
