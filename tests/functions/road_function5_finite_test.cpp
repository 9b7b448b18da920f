// Built-in function 5 on the converged point of every shipped model: each model loaded by EQINIT,
// one point solved by EQCALC (function 1: 25 C, 1 atm, 1 kg of water with 0.1 mol of each other
// input species), then every code 1 to 36 evaluated for every species number.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "tools/scratch_load.hpp"

namespace functions_road_function5_finite_test {

class Function5OnShippedPoint : public ::testing::TestWithParam<const char*> {};

// No code returns a value that is not a finite number. Before, code 23 (the Debye-Hueckel
// denominator) gave +inf on the models whose ions have no ion-size data, and code 26 (the water
// term) gave 0/0 on every model without the "SSE8"/"LIQSUM"/"SSE9" variables.
TEST_P(Function5OnShippedPoint, EveryCodeIsFinite) {
  scratch::Dir dir;
  const scratch::Model model = dir.load_shipped(GetParam());
  ASSERT_GT(model.nu, 0);
  std::map<std::string, double> feed;
  for (int i = 1; i <= model.ni; ++i) {
    const std::string name(model.in[static_cast<std::size_t>(i - 1)].trimmed());
    feed[name] = name == "H2OIN" ? 55.508 : 0.1;
  }
  const scratch::Solved p = scratch::eqcalc(model.feed(feed), {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(p.ierr, 0);
  const double T = scratch::value("T");
  ASSERT_NEAR(T, 298.15, 1e-9);
  for (int code = 1; code <= 36; ++code)
    for (int i = 1; i <= model.nu; ++i) {
      const double v = elec::USER5(T, code, i);
      EXPECT_TRUE(std::isfinite(v)) << "code " << code << ", entry " << i << ": " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, Function5OnShippedPoint,
                         ::testing::Values("h2o-a-b-kinetic", "h2o-butane", "h2o-hexane-mse", "h2o-hexane",
                                           "h2o-kcl-nacl-pitzer", "h2o-nacl-halite", "h2o-nacl-mse",
                                           "h2o-nacl-pitzer", "h2o-nacl"),
                         [](const auto& info) {
                           std::string s = info.param;
                           for (char& ch : s)
                             if (ch == '-') ch = '_';
                           return s;
                         });

}  // namespace functions_road_function5_finite_test
