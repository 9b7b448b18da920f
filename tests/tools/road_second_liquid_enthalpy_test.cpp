// The second liquid's enthalpy "ENTHAL2" that a solve hands back, on the shipped water and
// n-hexane models (55.508 mol of water with 1 mol of n-hexane at 25 C and 1 atm: an aqueous
// liquid and an n-hexane liquid). On the mixed-solvent model (organic-liquid switch 0) it holds
// the excess enthalpy of the n-hexane liquid, -1.9872 T^2 sum x d(ln gamma)/dT of about
// -6536 cal, taken while the solve's enthalpy switch is on: without it "ENTHAL2" would be the
// ideal part alone, -39986.4 cal. The enthalpy function (12, temperature from the enthalpy) given
// the plain point's "ENTHALPY" comes back to that point and its "ENTHAL2" from a start below and
// above.
//
// Against the property routine (EQPROP 12) at the answer's state: the equation-of-state liquid
// of the plain water and n-hexane model agrees within 1e-6. The mixed-solvent liquid's two
// enthalpies take the activity coefficients' temperature derivative over different steps, the
// solve's over 0.1 K (0.0369885 per K), EQPROP's over 1 K (0.0368901 per K): they stay 19.6 cal
// (4.2e-4) apart, the solve's being the nearer to the derivative itself (about 0.036999 per K,
// from the two steps).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_second_liquid_enthalpy_test {

// The first result of property code CODE at the answer (species vector Y, T in K, P in atm).
double property(int code, const std::vector<double>& y, double T, double P) {
  std::vector<double> out(static_cast<std::size_t>(elec::kSpecVecLen), 0.0);
  int n = 1, ierr = 0;
  elec::EQPROP(code, T - 273.15, P, y.data(), n, out.data(), ierr);
  EXPECT_EQ(ierr, 0) << "EQPROP " << code;
  return out[0];
}

// What one answer holds: status, temperature (K), the total and second-liquid enthalpies (cal),
// the second liquid's amount (mol) and EQPROP 12 at the answer's state.
struct Answer {
  int ierr;
  double T, h, h2, toto, eqprop12;
};

Answer answer_of(const scratch::Solved& r) {
  Answer a{r.ierr, scratch::korval("T"), scratch::korval("ENTHALPY"), scratch::korval("ENTHAL2"),
           scratch::korval("TOTO"), 0.0};
  a.eqprop12 = property(12, r.y, a.T, scratch::korval("PT"));
  return a;
}

// A shipped model, the plain point's "ENTHALPY", "ENTHAL2" and "TOTO", EQPROP 12 there.
struct Case {
  const char* model;
  double h, h2, toto, eqprop12;
};

class RoadSecondLiquidEnthalpy : public ::testing::TestWithParam<Case> {
 protected:
  scratch::Dir dir_;
  Answer solve(const scratch::Model& m, scratch::Call call) const {
    return answer_of(scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"C6H14IN", 1.0}}), call));
  }
};

TEST_P(RoadSecondLiquidEnthalpy, PlainPointAndEnthalpyFunctionHoldTheSecondLiquidsEnthalpy) {
  const Case c = GetParam();
  const scratch::Model m = dir_.load_shipped(c.model);
  ASSERT_GT(m.nu, 0) << c.model;
  const Answer plain = solve(m, {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_NEAR(plain.T, 298.15, 1e-9);
  EXPECT_NEAR(plain.toto, c.toto, 1e-6);
  EXPECT_NEAR(plain.h, c.h, 1e-6 * std::fabs(c.h));
  EXPECT_NEAR(plain.h2, c.h2, 1e-6 * std::fabs(c.h2));
  EXPECT_NEAR(plain.eqprop12, c.eqprop12, 1e-6 * std::fabs(c.eqprop12));
  for (const double start : {15.0, 35.0}) {
    SCOPED_TRACE(std::string(c.model) + " function 12 from " + std::to_string(start) + " C");
    const Answer r = solve(m, {.func = 12, .tc = start, .p = 1.0, .spec1 = plain.h});
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(r.T, 298.15, 1e-4);
    EXPECT_NEAR(r.h, c.h, 1e-6 * std::fabs(c.h));
    EXPECT_NEAR(r.h2, c.h2, 1e-6 * std::fabs(c.h2));
    EXPECT_NEAR(r.eqprop12, c.eqprop12, 1e-6 * std::fabs(c.eqprop12));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, RoadSecondLiquidEnthalpy,
    ::testing::Values(
        // The mixed-solvent liquid: "ENTHAL2" with its excess enthalpy; EQPROP 12 19.6 cal above.
        Case{"h2o-hexane-mse", -3838525.301198, -46522.566576, 1.000339, -46502.972468},
        // The equation-of-state liquid: "ENTHAL2" and EQPROP 12 the same.
        Case{"h2o-hexane", -3839632.248084, -47631.288525, 1.000366, -47631.288525}),
    [](const ::testing::TestParamInfo<Case>& i) {
      std::string s = i.param.model;
      for (char& ch : s)
        if (ch == '-') ch = '_';
      return s;
    });

}  // namespace tools_road_second_liquid_enthalpy_test
