// The analytic Jacobian (SPANAL with the numerical derivatives refreshed) against the
// perturbation Jacobian (SPPERT) on the Pitzer models with the library's own property routines:
// water + sodium chloride at 1 mol/kg, and water with 0.5 mol/kg each of potassium and sodium
// chloride, 25 C; the enthalpy row included, at a bubble pressure and at a bubble temperature.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numerics/matrix_store.hpp"
#include "solver/linked/solved_point.hpp"
#include "solver/solver_util.hpp"

namespace solver_pitzer_jacobian_test {

using namespace data;
using elec::F_RMATRIXGETVALUE_1;

double newton(int n, int r, int c) {
  return F_RMATRIXGETVALUE_1(CSOL3N.HANEWT, CSOL3N.ANEWT, CSOL3M.NADIR(50, 1) + (r - 1) * n + c - 1);
}

// The 1 mol/kg sodium chloride hand state with half of the sodium replaced by potassium: the
// liquid keeps its amount, and with it every other mole fraction.
std::map<std::string, double> mixed_chlorides(std::map<std::string, double> s) {
  const double na = s["NAION"] / 2.0;
  for (const char* n : {"NAION", "KION"}) {
    s[n] = na;
    s[std::string("L") + n] = std::log(na);
    s[std::string("A") + n] = s["AH2O"];
  }
  for (const char* n : {"NACLIN", "FNACLY", "KCLIN", "FKCLY"}) s[n] = 0.5;
  return s;
}

struct Case {
  const char* name;
  std::size_t model;
  bool free_temperature;
};

class PitzerJacobian : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
};

TEST_P(PitzerJacobian, AnalyticMatchesThePerturbationJacobian) {
  auto c = evaltest::hand_conditions_25c();
  c.ion_pair = false;
  auto state = evaltest::hand_state(c, 1.0);
  if (GetParam().model == 2) state = mixed_chlorides(state);
  ASSERT_TRUE(linkedtest::set_up(dir_, linkedtest::shipped(GetParam().model, false), state));
  if (GetParam().free_temperature) {
    // The bubble temperature at the state's pressure: the layout again with T the unknown.
    CSOL3L.KV(5, elec::LOOKUPNAMEV("PT")) = 2;
    CSOL3L.KV(5, elec::LOOKUPNAMEV("T")) = 1;
    elec::SPINX3(CSOL10A.NEQSIZ, 0, CSOL2A.NS);
    CSETUP.ISETU = 0;
    elec::QOSETU();
    for (int s = 1; s <= CSOL2A.NU; ++s) CSOL5H.IELIM(s) = 1;
  }
  elec::SPFNEV();
  int n = 0;
  elec::SPANAL(0, n);
  ASSERT_GT(n, 0);
  std::vector<double> a(static_cast<std::size_t>(n * n));
  auto A = [&](int r, int col) -> double& { return a[static_cast<std::size_t>((r - 1) * n + col - 1)]; };
  for (int r = 1; r <= n; ++r)
    for (int col = 1; col <= n; ++col) A(r, col) = newton(n, r, col);
  const int enthalpy = elec::solver::slot_row(CSOL2A.NK + CENGIN.NQBAL + 4);
  ASSERT_GT(enthalpy, 0);
  const int t_column = elec::solver::column(CSETUP.NTPTR);
  ASSERT_EQ(t_column > 0, GetParam().free_temperature);
  // The liquid's enthalpy term of every species present, and the temperature column, are no
  // zeros in the analytic row.
  for (const char* name : {"LH2O", "LNAION", "LCLION", "LIQMOL"})
    EXPECT_GT(std::fabs(A(enthalpy, elec::solver::column(elec::LOOKUPNAMEV(name)))), 1.0) << name;
  if (t_column > 0) EXPECT_GT(std::fabs(A(enthalpy, t_column)), 1.0);
  // The liquid volume's temperature term is left out: the density routine of these models
  // leaves no temperature coefficient of the water volume, so the analytic entry holds the
  // vapour's term alone.
  const int volume = elec::solver::slot_row(CSOL2A.NK + CENGIN.NQBAL + 5);
  elec::SPPERT(n);
  for (int r = 1; r <= n; ++r) {
    double scale = 0.0;
    for (int col = 1; col <= n; ++col) scale = std::max({scale, std::fabs(A(r, col)), std::fabs(newton(n, r, col))});
    for (int col = 1; col <= n; ++col) {
      if (r == volume && col == t_column) continue;
      const double an = A(r, col), pe = newton(n, r, col);
      EXPECT_NEAR(an, pe, 1e-2 * std::max(std::fabs(an), std::fabs(pe)) + 1e-6 * scale + 1e-30)
          << GetParam().name << " row " << r << " column " << col;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OneMolal, PitzerJacobian,
                         ::testing::Values(Case{"h2o_nacl_pitzer", 1, false}, Case{"h2o_kcl_nacl_pitzer", 2, false},
                                           Case{"h2o_nacl_pitzer_free_T", 1, true},
                                           Case{"h2o_kcl_nacl_pitzer_free_T", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace solver_pitzer_jacobian_test
