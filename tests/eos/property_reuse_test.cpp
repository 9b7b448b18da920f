// The property calculator on the shipped Pitzer model (examples/h2o-nacl-pitzer.dbs) called in
// turn with other codes, temperatures and compositions gives what a first call in a freshly
// read model gives: the parameters found at a temperature, the pair caches and the state
// vector kept from call to call leave no trace of the earlier calls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "tools/shipped_model.hpp"

namespace eos_property_reuse_test {

using namespace data;

class PropertyReuse : public ::testing::Test {
 protected:
  void SetUp() override { load(); }
  void TearDown() override { data::fresh_state(); }
  void load() {
    data::fresh_state();
    ASSERT_TRUE(shipped::read("h2o-nacl-pitzer.dbs"));
  }
  static int species(const std::string& name) {
    for (int i = 1; i <= CSOL2A.NU; ++i)
      if (CSOL2J.VNAME(i).trimmed() == name) return i;
    ADD_FAILURE() << "no species " << name;
    return 1;
  }
  // A kilogram of water with M mol/kg of sodium and chloride ions in the liquid block.
  static std::vector<double> liquid(double m) {
    std::vector<double> x(static_cast<std::size_t>(2 * PROBQO.MAXSPE + 10), 0.0);
    x[0] = 55.508250191225926;
    x[static_cast<std::size_t>(species("NAION") - 1)] = m;
    x[static_cast<std::size_t>(species("CLION") - 1)] = m;
    return x;
  }
  static std::vector<double> call(int code, double tc, const std::vector<double>& x) {
    std::vector<double> prop(x.size(), 0.0);
    int n = 0, ierr = -1;
    elec::EQPROP(code, tc, 1.0, x.data(), n, prop.data(), ierr);
    EXPECT_EQ(ierr, 0) << code << " at " << tc;
    prop.resize(static_cast<std::size_t>(std::max(n, 1)));
    return prop;
  }
};

TEST_F(PropertyReuse, CallsInTurnGiveTheValuesOfFirstCalls) {
  const auto one = liquid(1.0), three = liquid(3.0);
  // First calls, each in a freshly read model.
  const auto lng25 = call(2, 25.0, one);
  load();
  const auto lng60 = call(2, 60.0, one);
  load();
  const auto rho60 = call(6, 60.0, three);
  ASSERT_GT(lng25.size(), 3u);
  EXPECT_NE(lng25, lng60);
  // The same calls in one model, with others between them.
  load();
  call(2, 25.0, three);
  const std::vector<std::vector<double>> got = {call(2, 25.0, one), call(6, 60.0, three), call(2, 60.0, one),
                                                call(9, 25.0, three), call(2, 25.0, one)};
  const std::vector<std::vector<double>> want = {lng25, rho60, lng60, {}, lng25};
  for (std::size_t k = 0; k < got.size(); ++k) {
    if (want[k].empty()) continue;
    ASSERT_EQ(got[k].size(), want[k].size()) << k;
    for (std::size_t i = 0; i < want[k].size(); ++i)
      EXPECT_NEAR(got[k][i], want[k][i], 1e-12 * std::max(std::fabs(want[k][i]), 1e-300)) << k << " " << i;
  }
}

}  // namespace eos_property_reuse_test
