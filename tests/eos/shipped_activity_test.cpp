// The calculator's activity coefficients (code 2) on the shipped sodium chloride models at the
// hand-computed 1 mol/kg state: the values that the model's own definitions give the solve (the
// definition block evaluated at the same state), and for the ideal model the closed form
// -ln x(water) of every species.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "solver/layout_fixture.hpp"
#include "services/names.hpp"
#include "solver/solver.hpp"
#include "thermo/vars.hpp"
#include "tools/hand_states.hpp"
#include "tools/shipped_model.hpp"

namespace eos_shipped_activity_test {

using namespace data;

struct Case {
  const char* file;
  bool ideal;
};

class ShippedActivity : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { data::fresh_state(); }
};

// The activity terms "A" + name (water and the aqueous species) as the definition block gives
// them at the loaded state, fresh (no lagging).
std::vector<double> solve_terms() {
  CENGIN.LAGSW = -5;
  elec::DEFEVAL();
  std::vector<double> a(static_cast<std::size_t>(CSOL2A.NU) + 1, 0.0);
  for (int i = 1; i <= CSOL2A.NU; ++i) {
    const std::string name = "A" + std::string(CSOL2J.VNAME(i).trimmed());
    for (int v = 1; v <= CSOL3L.N(1); ++v)
      if (CSOL3B.NAMEV(v).trimmed() == name) a[static_cast<std::size_t>(i)] = elec::vars::value(v);
  }
  return a;
}

TEST_P(ShippedActivity, CodeTwoGivesTheModelsOwnActivityTerms) {
  const Case c = GetParam();
  evaltest::HandConditions hc = evaltest::hand_conditions_25c();
  hc.ion_pair = c.ideal;  // the Pitzer models have no ion pair
  const auto s = evaltest::hand_state(hc, 1.0);
  ASSERT_TRUE(shipped::read(c.file));
  solvertest::prepare_model();
  solvertest::set_input_values(s);
  solvertest::lay_out();
  const std::vector<double> want = solve_terms();
  // The liquid's amounts from the hand state's mole fractions.
  const double n = s.at("LIQMOL");
  std::vector<double> x(static_cast<std::size_t>(2 * PROBQO.MAXSPE + 10), 0.0), lng(x.size(), 0.0);
  std::vector<int> liquid;
  for (int i = 1; i <= CSOL2A.NU; ++i) {
    const std::string name(CSOL2J.VNAME(i).trimmed());
    if (name.find("VAP") != std::string::npos || !s.count(name)) continue;
    x[static_cast<std::size_t>(i - 1)] = s.at(name) * n;
    liquid.push_back(i);
  }
  ASSERT_GE(liquid.size(), 5u);
  int nn = 0, ierr = -1;
  elec::EQPROP(2, 25.0, 1.0, x.data(), nn, lng.data(), ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nn, CSOL2A.NU);
  const double ln_xw = std::log(s.at("H2O"));
  for (int i : liquid) {
    SCOPED_TRACE(std::string(CSOL2J.VNAME(i).trimmed()));
    const double got = lng[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(got, want[static_cast<std::size_t>(i)], 1e-9);
    if (c.ideal) {
      EXPECT_NEAR(got, -ln_xw, 1e-9);
    }
  }
  if (!c.ideal) {
    // The Pitzer model: the ions' terms are not those of an ideal solution at 1 mol/kg.
    const int na = elec::LOOKUPVNAME("NAION");
    EXPECT_GT(std::fabs(lng[static_cast<std::size_t>(na - 1)] + ln_xw), 0.1);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, ShippedActivity,
                         ::testing::Values(Case{"h2o-nacl.dbs", true}, Case{"h2o-nacl-pitzer.dbs", false}),
                         [](const auto& info) { return info.param.ideal ? std::string("Ideal") : std::string("Pitzer"); });

}  // namespace eos_shipped_activity_test
