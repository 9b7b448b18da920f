// The Newton loop of SPEXC2 and SPEXC3 on the shipped water + sodium chloride model: started
// with every log amount 2 off the hand state, it returns to the hand state. The Jacobian comes
// from the SPANAL double (the whole system by perturbation) and the built-in functions from
// their doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "solver/function_doubles.hpp"
#include "solver/layout_fixture.hpp"
#include "solver/spanal_double.hpp"
#include "tools/hand_states.hpp"

namespace solver_newton_loop_test {

using namespace data;
using namespace elec;

struct LoopCase {
  const char* name;
  std::map<std::string, double> (*state)();
};

std::map<std::string, double> nacl01() { return evaltest::hand_state_nacl(0.1); }

class NewtonLoop : public ::testing::TestWithParam<LoopCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(solvertest::load_shipped(dir_, solvertest::Shipped::kH2oNacl), 0);
    state_ = GetParam().state();
    solvertest::prepare_model();
    solvertest::set_input_values(state_);
    // Bubble point: the vapour amount held at its small value, the pressure free.
    for (int v = 1; v <= CSOL3L.N(1); ++v) {
      const auto name = CSOL3B.NAMEV(v).trimmed();
      if (name == "V") CSOL3L.KV(5, v) = 2;
      if (name == "PT") CSOL3L.KV(5, v) = 1;
    }
    solvertest::lay_out();
    solvertest::k_state() = state_;
    // The unknowns in variable order, as the layout numbers them.
    int u = 0;
    for (int v = 1; v <= CSOL3L.N(1); ++v)
      if (CSOL3L.KV(5, v) == 1) {
        ++u;
        CSOL5C.NUNK(v) = u;
        CSOL5C.A3(u) = v;
      }
    auto& en = CENGIN;
    en.NERR = 0;
    en.MAXITR = en.ITRLIM = 100;
    en.CNVTOL = 1e-10;
    en.SMALLX = 1e-6;
    en.LAGSW = -5;
    CSOL3L.ITER = 1;
    solvertest::spanal_calls().clear();
  }
  void TearDown() override {
    solvertest::k_state().clear();
    solvertest::spanal_hook() = nullptr;
    data::fresh_state();
  }
  // Runs the loop as the solve driver does; returns the last IRES.
  int run(int& iterations) {
    int nfreq = 4, idone = 0, iflag = 0, isign = 0, iconv = 0, ires = 4;
    double rnorm = 0.0, dxnorm = 0.0;
    for (iterations = 0; iterations < 200 && ires == 4; ++iterations) {
      SPEXC2(idone, rnorm, 0, nfreq, iflag);
      if (CENGIN.NERR != 0) break;
      SPEXC3(isign, iconv, dxnorm, rnorm, ires);
      if (CENGIN.NERR != 0) break;
    }
    return ires;
  }
  double value(const std::string& name) {
    for (int v = 1; v <= CSOL3L.N(1); ++v)
      if (CSOL3B.NAMEV(v).trimmed() == name && CSOL3L.KV(8, v) > 0) return CSOL3L.AV(CSOL3L.KV(8, v));
    return std::nan("");
  }
  fixture::TempDir dir_;
  std::map<std::string, double> state_;
};

TEST_P(NewtonLoop, ReturnsToTheHandStateFromLogAmountsTwoOffThroughSpanalDouble) {
  ASSERT_EQ(CSOL3M.NADIR(1, 2), CSOL3M.NADIR(11, 2));
  for (int v = 1; v <= CSOL3L.N(1); ++v)
    if (CSOL3L.KV(5, v) == 1 && CSOL3B.NAMEV(v).view()[0] == 'L' && CSOL3B.NAMEV(v).trimmed() != "LIQMOL")
      CSOL3L.AV(CSOL3L.KV(8, v)) -= 2.0;
  int iterations = 0;
  ASSERT_EQ(run(iterations), 0) << "status " << CENGIN.NERR << " after " << iterations;
  EXPECT_EQ(CENGIN.NERR, 0);
  for (int v = 1; v <= CSOL3L.N(1); ++v) {
    if (CSOL3L.KV(5, v) != 1) continue;
    const std::string name(CSOL3B.NAMEV(v).trimmed());
    const auto it = state_.find(name);
    if (it == state_.end()) continue;
    const double want = it->second;
    // Species at the log floor of an absent species are fixed by balances far below any
    // tolerance; the state does not depend on them.
    if (want <= -250.0) continue;
    EXPECT_NEAR(value(name), want, 1e-8 * std::max(1.0, std::fabs(want))) << name;
  }
  for (const char* name : {"LIQMOL", "PT", "I", "PH"}) {
    const auto it = state_.find(name);
    if (it != state_.end()) EXPECT_NEAR(value(name), it->second, 1e-8 * std::max(1.0, std::fabs(it->second))) << name;
  }
  if (std::string(GetParam().name) == "PureWater") {
    EXPECT_NEAR(value("PT"), 3.1699 / 101.325, 0.003 * 3.1699 / 101.325);
    EXPECT_NEAR(value("PH"), 6.9975, 5e-5);
  }
  // The numerical entries are refreshed at iterations 1, 5, 9, ... (period 4).
  const auto& calls = solvertest::spanal_calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], 0);
  if (calls.size() > 4) {
    EXPECT_EQ(calls[1], 1);
    EXPECT_EQ(calls[4], 0);
  }
  std::printf("[ %s ] converged in %d iterations\n", GetParam().name, iterations);
}

TEST_P(NewtonLoop, IterationLimitKeepsThePreviousPointThroughSpanalDouble) {
  for (int v = 1; v <= CSOL3L.N(1); ++v)
    if (CSOL3L.KV(5, v) == 1 && CSOL3B.NAMEV(v).view()[0] == 'L' && CSOL3B.NAMEV(v).trimmed() != "LIQMOL")
      CSOL3L.AV(CSOL3L.KV(8, v)) -= 2.0;
  CENGIN.MAXITR = 1;
  CSOL3L.ITER = 2;
  const int n = CSOL3M.NADIR(1, 2);
  int nfreq = 4, idone = 0, iflag = 0, isign = 0, iconv = 0, ires = 0;
  double rnorm = 0.0, dxnorm = 0.0;
  // Residuals of the start point, as SPEXC3 of an earlier iteration leaves them.
  SPFNEV();
  SPEXC2(idone, rnorm, 0, nfreq, iflag);
  ASSERT_EQ(idone, 1);
  std::vector<double> before(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) before[static_cast<std::size_t>(i - 1)] = CSOL3L.AV(i);
  SPEXC3(isign, iconv, dxnorm, rnorm, ires);
  EXPECT_EQ(ires, 1);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(CSOL3L.AV(i), before[static_cast<std::size_t>(i - 1)]) << i;
}

TEST_P(NewtonLoop, ConvergenceOnTheFirstIterationIsNotAcceptedThroughSpanalDouble) {
  int nfreq = -4, idone = 0, iflag = 7, isign = 0, iconv = 0, ires = 0;
  double rnorm = -1.0, dxnorm = 0.0;
  SPEXC2(idone, rnorm, 0, nfreq, iflag);
  EXPECT_EQ(nfreq, 4);
  EXPECT_EQ(iflag, 0);
  EXPECT_GE(rnorm, 0.0);
  SPEXC3(isign, iconv, dxnorm, rnorm, ires);
  EXPECT_EQ(iconv, 1);
  EXPECT_EQ(ires, 4);
  EXPECT_EQ(CSOL3L.ITER, 2);
  EXPECT_EQ(isign, 1);
}

INSTANTIATE_TEST_SUITE_P(H2oNacl, NewtonLoop,
                         ::testing::Values(LoopCase{"PureWater", evaltest::hand_state_pure_water},
                                           LoopCase{"Nacl01", nacl01},
                                           LoopCase{"Nacl1", evaltest::hand_state_nacl_1molal}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace solver_newton_loop_test
