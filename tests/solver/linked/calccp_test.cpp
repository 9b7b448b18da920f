// CALCCP on converged points of the water + sodium chloride model with the heat-capacity
// variables: the heat capacity of pure water against IAPWS-95, the gates, and a call that
// leaves the solver's state as it found it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "solver/linked/solved_point.hpp"
#include "numerics/matrix_store.hpp"

namespace solver_calccp_test {

using namespace data;

class Calccp : public ::testing::Test {
 protected:
  // Converged pure water at T (K); false when the model is not read or the loop fails.
  void converge(double T, double P, std::size_t model = 0) {
    ASSERT_TRUE(linkedtest::set_up(dir_, linkedtest::shipped(model, true), linkedtest::water_at(T, P)));
    int iterations = 0;
    ASSERT_EQ(linkedtest::solve(iterations), 0) << "status " << CENGIN.NERR;
    std::printf("[ %.2f K ] converged in %d iterations, PT %.6g atm\n", T, iterations, linkedtest::value("PT"));
    CENGIN.ICPOFF = 0;
  }
  void TearDown() override { data::fresh_state(); }
  std::vector<double> newton_matrix() {
    auto& n = CSOL3N;
    const int order = CSOL3M.NADIR(11, 2);
    std::vector<double> x;
    for (int k = 0; k < order * order; ++k) x.push_back(elec::F_RMATRIXGETVALUE_1(n.HA1, n.A1, CSOL3M.NADIR(50, 1) + k));
    return x;
  }
  std::vector<double> av() { return {CSOL3L.AV.begin(), CSOL3L.AV.end()}; }
  fixture::TempDir dir_;
};

// IAPWS-95 isobaric heat capacity of liquid water at saturation, J/(g K); the model's enthalpies
// are in thermochemical calories (4.184 J), so CALCCP gives cal/(g K).
TEST_F(Calccp, PureWaterMatchesIapws95) {
  struct Case {
    double T, P, cp;
  };
  for (const Case c : {Case{298.15, 0.0313, 4.1813}, Case{373.15, 1.0, 4.2157}}) {
    converge(c.T, c.P);
    elec::CALCCP();
    const double cp = c.cp / 4.184;
    std::printf("T %.2f: CP %.6g CPAQ %.6g CPVAP %.6g cal/(g K)\n", c.T, CENGIN.CPRES(1), CENGIN.CPRES(2), CENGIN.CPRES(3));
    EXPECT_NEAR(CENGIN.CPRES(2), cp, 0.005 * cp) << c.T;
    // The vapour is held at a trace without vapour-phase heat capacity here: the system value
    // is the liquid's up to the trace's weight.
    EXPECT_NEAR(CENGIN.CPRES(1), CENGIN.CPRES(2), 1e-4 * cp) << c.T;
    EXPECT_EQ(linkedtest::value("CPAQ"), CENGIN.CPRES(2));
    EXPECT_EQ(linkedtest::value("CP"), CENGIN.CPRES(1));
    data::fresh_state();
  }
}

TEST_F(Calccp, LeavesUnknownsResidualsAndNewtonMatrixAsFound) {
  converge(298.15, 0.0313);
  elec::SPFNEV();
  const auto av0 = av();
  const auto nm0 = newton_matrix();
  const auto kv0 = std::vector<int>(CSOL3L.KV.begin(), CSOL3L.KV.end());
  elec::CALCCP();
  const double first = CENGIN.CPRES(2);
  auto av1 = av();
  // Only the result variables differ.
  for (const int v : {CSETUP.NCPPT, CSETUP.NCPAPT})
    if (v > 0) av1[static_cast<std::size_t>(CSOL3L.KV(8, v) - 1)] = 0.0;
  ASSERT_EQ(av1.size(), av0.size());
  for (std::size_t k = 0; k < av0.size(); ++k) EXPECT_EQ(av1[k], av0[k]) << "AV(" << k + 1 << ")";
  EXPECT_EQ(newton_matrix(), nm0);
  EXPECT_EQ(std::vector<int>(CSOL3L.KV.begin(), CSOL3L.KV.end()), kv0);
  EXPECT_EQ(CENGIN.U5SKIP, 0);
  elec::CALCCP();
  EXPECT_EQ(CENGIN.CPRES(2), first);
}

TEST_F(Calccp, SwitchedOffGivesZerosAndChangesNothing) {
  converge(298.15, 0.0313);
  elec::CALCCP();
  ASSERT_GT(CENGIN.CPRES(1), 0.0);
  const auto av0 = av();
  CENGIN.ICPOFF = 1;
  elec::CALCCP();
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(CENGIN.CPRES(k), 0.0) << k;
  EXPECT_EQ(linkedtest::value("CP"), 0.0);
  auto after = av();
  for (const int v : {CSETUP.NCPPT, CSETUP.NCPAPT})
    after[static_cast<std::size_t>(CSOL3L.KV(8, v) - 1)] = av0[static_cast<std::size_t>(CSOL3L.KV(8, v) - 1)];
  EXPECT_EQ(after, av0);
}

TEST_F(Calccp, PitzerModelReturnsAtItsGate) {
  converge(298.15, 0.0313, 1);
  ASSERT_GT(CSOLRD.IPZMOD, 0);
  elec::CALCCP();
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(CENGIN.CPRES(k), 0.0) << k;
}

}  // namespace solver_calccp_test

namespace solver_calccp_test {

using namespace data;

class CalccpEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(linkedtest::set_up(dir_, linkedtest::shipped(0, true), linkedtest::water_at(298.15, 0.0313)));
    int iterations = 0;
    ASSERT_EQ(linkedtest::solve(iterations), 0);
    CENGIN.ICPOFF = 0;
  }
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
};

// A liquid present in amount whose species carry no molar mass: the liquid's value is 0, not a
// division by a zero mass.
TEST_F(CalccpEdges, ZeroLiquidMassGivesZeroNotNan) {
  CSOL2F.AMWSPE.fill(0.0);
  elec::CALCCP();
  for (int k = 1; k <= 5; ++k) {
    EXPECT_TRUE(std::isfinite(CENGIN.CPRES(k))) << k;
    EXPECT_EQ(CENGIN.CPRES(k), 0.0) << k;
  }
}

// Without "LIQMOL" the aqueous pass has no liquid amount: value and mass 0.
TEST_F(CalccpEdges, WithoutLiquidAmountTheAqueousValueIsZero) {
  CSETUP.NLIQPT = 0;
  elec::CALCCP();
  EXPECT_EQ(CENGIN.CPRES(2), 0.0);
  EXPECT_TRUE(std::isfinite(CENGIN.CPRES(1)));
}

// A state whose temperature is an unknown and no held vapour amount can take its place: the
// slope of the aqueous enthalpy function, which for pure water is the same heat capacity.
TEST_F(CalccpEdges, FreeTemperatureTakesTheEnthalpySlope) {
  elec::CALCCP();
  const double sensitivity = CENGIN.CPRES(2);
  const int v = elec::LOOKUPNAMEV("V");
  const int t = CSETUP.NTPTR;
  // "V" becomes an unknown kind-17 variable that the pass frees anyway; rename it so that no
  // held "V" is found, and free "T" by its kind.
  CSOL3B.NAMEV(v) = "VX";
  CSOL5C.NWHA(t) = 1;
  elec::CALCCP();
  EXPECT_NEAR(CENGIN.CPRES(2), sensitivity, 2e-3 * sensitivity);
  EXPECT_NE(CENGIN.CPRES(2), sensitivity);
}

}  // namespace solver_calccp_test
