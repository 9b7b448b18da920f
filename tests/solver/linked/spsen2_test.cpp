// SPSEN2 with SPSEN3 and SPSEN4 on a converged 1 mol/kg point of the water + sodium chloride
// model: the gains against re-solved points, the temperature step, the failures, and the
// uncertainty propagation of SPSEN4.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/units.hpp"
#include "numerics/matrix_store.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "solver/linked/solved_point.hpp"

namespace solver_spsen2_test {

using namespace data;

class Spsen2 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(linkedtest::set_up(dir_, linkedtest::shipped(0, false), evaltest::hand_state_nacl_1molal()));
    int iterations = 0;
    ASSERT_EQ(linkedtest::solve(iterations), 0);
    std::printf("[ 1 mol/kg ] converged in %d iterations\n", iterations);
    CENGIN.NERR = 0;
  }
  void TearDown() override {
    base::units().close(17);
    data::fresh_state();
  }
  // Values of the unknowns by name.
  std::map<std::string, double> unknowns() {
    std::map<std::string, double> x;
    for (int v = 1; v <= CSOL3L.N(1); ++v)
      if (CSOL3L.KV(5, v) == 1) x[std::string(CSOL3B.NAMEV(v).trimmed())] = CSOL3L.AV(CSOL3L.KV(8, v));
    return x;
  }
  // Gains (percent per percent) by re-solving with variable `name` moved by `step`.
  std::map<std::string, double> resolved_gains(const char* name, double step) {
    const auto base = unknowns();
    const int v = elec::LOOKUPNAMEV(name);
    const double x0 = CSOL3L.AV(CSOL3L.KV(8, v));
    CSOL3L.AV(CSOL3L.KV(8, v)) = x0 + step;
    CSOL3L.ITER = 1;
    int iterations = 0;
    EXPECT_EQ(linkedtest::solve(iterations), 0);
    const auto moved = unknowns();
    std::map<std::string, double> g;
    for (const auto& [n, b] : base) {
      const double m = moved.at(n);
      // The variables of the prefixed logarithmic kinds report the gain of their quantity; the
      // others (also "LH2O", of kind 0) that of their stored value.
      const int kind = CSOL5C.NWHA(elec::LOOKUPNAMEV(n));
      const bool log = kind == 1 || kind == 13 || kind == 15 || kind == 19 || kind == 25 || kind == 28;
      g[n] = log ? (m - b) / (step / x0) : (b != 0.0 ? (m - b) / b / (step / x0) : 0.0);
    }
    CSOL3L.AV(CSOL3L.KV(8, v)) = x0;
    return g;
  }
  std::map<std::string, double> reported_gains(int column) {
    std::map<std::string, double> g;
    for (int k = 1; k <= CENGIN.NOUTSN; ++k) {
      std::string n(CENGIN.OUTNAM(k).trimmed());
      g[n] = CENGIN.OUTSEN(column, k);
    }
    return g;
  }
  void request(std::initializer_list<const char*> names) {
    int j = 0;
    for (const char* n : names) CSOL4A.NSEN(++j) = elec::LOOKUPNAMEV(n);
  }
  fixture::TempDir dir_;
};

TEST_F(Spsen2, GainsToTheSaltInflowMatchResolvedPoints) {
  request({"NACLIN"});
  const auto av0 = std::vector<double>(CSOL3L.AV.begin(), CSOL3L.AV.end());
  elec::SPSEN2();
  ASSERT_EQ(CENGIN.NERR, 0);
  // The point is left as found.
  const auto av1 = std::vector<double>(CSOL3L.AV.begin(), CSOL3L.AV.end());
  for (int k = 1; k <= CSOL3M.NADIR(1, 2); ++k) EXPECT_EQ(av1[static_cast<std::size_t>(k - 1)], av0[static_cast<std::size_t>(k - 1)]) << k;
  const auto reported = reported_gains(1);
  const int v = elec::LOOKUPNAMEV("NACLIN");
  const auto resolved = resolved_gains("NACLIN", 1e-4 * CSOL3L.AV(CSOL3L.KV(8, v)));
  ASSERT_FALSE(reported.empty());
  int compared = 0;
  for (const auto& [name, g] : reported) {
    const auto it = resolved.find(name);
    if (it == resolved.end()) continue;
    std::printf("%-10s reported %12.6g re-solved %12.6g\n", name.c_str(), g, it->second);
    // The Newton matrix of the analysis comes by perturbation: its one-sided steps of 0.1 % of
    // a log amount put h/2 = 2e-3 into the species columns.
    EXPECT_NEAR(g, it->second, 3e-3 * std::max(0.1, std::fabs(it->second))) << name;
    ++compared;
  }
  EXPECT_GE(compared, 8);
  // The data file beside the model: the header and the column of the request.
  base::units().close(17);
  std::ifstream in(dir_.file("model.sen"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" VARIABLES    1"), std::string::npos) << text;
  EXPECT_NE(text.find(" NACLIN"), std::string::npos);
  EXPECT_EQ(std::string(CSOL22B.SENLAB(1).trimmed()), "NACLIN");
}

TEST_F(Spsen2, TemperatureIsSteppedByOneHundredthOfAKelvin) {
  request({"T"});
  elec::SPSEN2();
  ASSERT_EQ(CENGIN.NERR, 0);
  const auto reported = reported_gains(1);
  const auto resolved = resolved_gains("T", 0.01);
  for (const char* name : {"PT", "LHION", "LOHION", "PH"})
    EXPECT_NEAR(reported.at(name), resolved.at(name), 3e-3 * std::max(0.1, std::fabs(resolved.at(name)))) << name;
}

// Call mode 3 steps by 1e-4 over the request's step scale, which nothing sets: taken as 1, the
// gains are finite and agree with those of the other modes.
TEST_F(Spsen2, CallMode3TakesAUnitStepScale) {
  request({"NACLIN"});
  elec::SPSEN2();
  ASSERT_EQ(CENGIN.NERR, 0);
  const auto plain = reported_gains(1);
  CSERVS.ICMODE = 3;
  elec::SPSEN2();
  CSERVS.ICMODE = 8;
  ASSERT_EQ(CENGIN.NERR, 0);
  const auto mode3 = reported_gains(1);
  for (const auto& [name, g] : plain) {
    EXPECT_TRUE(std::isfinite(mode3.at(name))) << name;
    EXPECT_NEAR(mode3.at(name), g, 1e-3 * std::max(1.0, std::fabs(g))) << name;
  }
}

std::vector<std::string> g_lines;
int collect(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) g_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

// In the added-equation mode (5) above trace level 3 the request, the residual derivatives and
// the Newton matrix are listed on the message file.
TEST_F(Spsen2, CallMode5TraceListsTheRequestTheDerivativesAndTheMatrix) {
  request({"NACLIN"});
  g_lines.clear();
  if (!CTRA2K.LINBUF.allocated()) CTRA2K.LINBUF.allocate(10);
  CSERVS.IPROUE = 1;
  CSERVS.ITRACE = 4;
  CSERVS.ICMODE = 5;
  elec::SET_FILEFCALL(&collect);
  elec::SPSEN2();
  elec::SET_FILEFCALL(nullptr);
  CSERVS.ICMODE = 8;
  CSERVS.ITRACE = 0;
  CSERVS.IPROUE = 0;
  ASSERT_EQ(CENGIN.NERR, 0);
  const auto find = [&](std::string_view text) {
    for (std::size_t i = 0; i < g_lines.size(); ++i)
      if (g_lines[i].rfind(text, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  const int head = find(" ** SPSEN2   NSEN      NAME");
  ASSERT_GE(head, 0);
  const std::string want = "          1" + std::string(5 - std::to_string(elec::LOOKUPNAMEV("NACLIN")).size(), ' ') +
                           std::to_string(elec::LOOKUPNAMEV("NACLIN")) + "   NACLIN";
  EXPECT_EQ(g_lines[static_cast<std::size_t>(head + 1)].substr(0, want.size()), want);
  const int reg = find("   REGULAR RESIDUALS");
  ASSERT_GE(reg, 0);
  EXPECT_NE(g_lines[static_cast<std::size_t>(reg)].find("  ADDED RESIDUALS"), std::string::npos);
  EXPECT_EQ(g_lines[static_cast<std::size_t>(reg + 4)].rfind(" RES   NACLIN", 0), 0u);
  EXPECT_GE(find("                    UNKOWNS"), reg);
}

TEST_F(Spsen2, EmptyRequestListGivesStatus26) {
  elec::SPSEN2();
  EXPECT_EQ(CENGIN.NERR, 26);
}

// More columns than the reports hold (a vector request can pass the slot count): refused with
// status 26 before anything is written.
TEST_F(Spsen2, MoreColumnsThanTheReportsHoldGiveStatus26) {
  request({"NACLIN"});
  const int v = CSOL4A.NSEN(1);
  const int elements = CSOL3L.KV(7, v);
  CSOL3L.KV(7, v) = PROBQO.MAXSEN + 1;
  elec::SPSEN2();
  CSOL3L.KV(7, v) = elements;
  EXPECT_EQ(CENGIN.NERR, 26);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("model.sen")));
}

// Two inputs whose terms for the first output row are 0.03 and 0.04: its coefficient of
// variation is 0.05, its standard deviation 0.05 times its value. The call modes 4 and 5 keep the
// rows for the host and propagate nothing.
TEST_F(Spsen2, UncertaintyOfTwoInputsAddsInQuadrature) {
  request({"NACLIN", "H2OIN"});
  elec::SPSEN3(2);
  const int NC = 2;
  int rows = 0;
  for (int v = 1; v <= CSOL3L.N(1); ++v)
    if (CSOL3L.KV(5, v) == 1) ++rows;
  std::vector<double> S(static_cast<std::size_t>(rows * NC), 0.0);
  S[0] = 1.0;
  S[1] = 1.0;
  // The first output row must be of a kind without logarithm for the gains to stay 1.
  int first = 0;
  for (int v = 1; v <= CSOL3L.N(1) && first == 0; ++v)
    if (CSOL3L.KV(5, v) == 1) first = v;
  ASSERT_EQ(std::string(CSOL3B.NAMEV(first).trimmed()), "PT");
  CSOL22A.SENSTD(1) = 0.03 * CSOL22A.SENVAL(1);
  CSOL22A.SENSTD(2) = 0.04 * CSOL22A.SENVAL(2);
  const struct {
    int mode;
    double t1, t2, cov;
  } cases[] = {{8, 0.03, 0.04, 0.05}, {4, 0.0, 0.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CSERVS.ICMODE = c.mode;
    CENGIN.NADD = 0;
    elec::SPSEN4(NC, base::ArrayRef<double, 1>(S.data(), static_cast<int>(S.size())), 10, 2);
    CSERVS.ICMODE = 8;
    EXPECT_NEAR(elec::F_RMATRIXGETVALUE_2(CSOL22A.HA1, CSOL22A.UNCMAT, 1, 1), c.t1, 1e-12);
    EXPECT_NEAR(elec::F_RMATRIXGETVALUE_2(CSOL22A.HA1, CSOL22A.UNCMAT, 1, 2), c.t2, 1e-12);
    EXPECT_NEAR(CSOL22A.OUTCOV(1), c.cov, 1e-12);
    EXPECT_NEAR(CSOL22A.OUTSTD(1), c.cov * CENGIN.OUTVAL(1), 1e-12 * CENGIN.OUTVAL(1));
    EXPECT_EQ(CSOL22A.OUTCOV(2), 0.0);
    EXPECT_EQ(CENGIN.OUTSEN(1, 1), 1.0);  // the row kept for the host in every mode
  }
}

TEST_F(Spsen2, SppsimCopiesTheAnalyticJacobianOfTheEquations) {
  CENGIN.NADD = 0;
  elec::SPPSIM();
  int n = 0;
  elec::SPANAL(0, n);
  auto& nm = CSOL3N;
  std::vector<double> analytic;
  for (int k = 0; k < n * n; ++k) analytic.push_back(elec::F_RMATRIXGETVALUE_1(nm.HA1, nm.A1, CSOL3M.NADIR(50, 1) + k));
  elec::SPPSIM();
  for (int k = 0; k < n * n; ++k) EXPECT_EQ(elec::F_RMATRIXGETVALUE_1(nm.HA1, nm.A1, CSOL3M.NADIR(50, 1) + k), analytic[static_cast<std::size_t>(k)]) << k;
  EXPECT_EQ(CENGIN.ISENJ, 0);
}

}  // namespace solver_spsen2_test
