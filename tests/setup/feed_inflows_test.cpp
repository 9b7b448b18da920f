// The inflow variables that the material balances read, from the feed variables of the case:
// the "Y" part scaled by "FRAC" plus the "X" part, on a small hand-made variable table.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "named_variables.hpp"
#include "services/names.hpp"
#include "setup/case_steps.hpp"
#include "thermo/vars.hpp"

namespace setup_feed_inflows_test {

using namespace data;

class FeedInflows : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_engine_storage(); }
  void TearDown() override { data::fresh_state(); }
  // Water with a "Y" feed only, sodium chloride with both parts, potassium chloride with no feed
  // variable; the first two inflow variables start at values the step must replace. "FRAC" is
  // left out of the table when FRAC_VALUE is negative.
  void install(double frac_value) {
    std::vector<std::pair<std::string, double>> v = {
        {"H2OIN", -7.0},   {"FH2OY", 40.0},  {"NACLIN", -7.0},
        {"FNACLY", 2.0},   {"FNACLX", 0.25}, {"KCLIN", 3.0}};
    if (frac_value >= 0.0) v.emplace_back("FRAC", frac_value);
    named_variables::install(v, 2);
    CSOL2A.NI = 3;
    CSETUP.NFRPTR = var("FRAC");
    auto& b = CSOL5B;
    b.NINPTR(1) = var("H2OIN"), b.NFYPTR(1) = var("FH2OY"), b.NFXPTR(1) = 0;
    b.NINPTR(2) = var("NACLIN"), b.NFYPTR(2) = var("FNACLY"), b.NFXPTR(2) = var("FNACLX");
    b.NINPTR(3) = var("KCLIN"), b.NFYPTR(3) = b.NFXPTR(3) = 0;
  }
  static int var(const char* n) { return elec::LOOKUPNAMEV(n); }
  static double value(const char* n) { return elec::vars::value(var(n)); }
};

TEST_F(FeedInflows, TheYPartScaledByTheFeedFractionPlusTheXPartAndNoFeedKeepsTheInflow) {
  struct Case {
    double frac;  // negative: the model has no "FRAC"
    double water, salt;
  };
  for (const Case c : {Case{0.5, 20.0, 1.25}, Case{1.0, 40.0, 2.25}, Case{-1.0, 40.0, 2.25}}) {
    SCOPED_TRACE(c.frac);
    install(c.frac);
    std::vector<double> x(3, -1.0);
    elec::case_steps::inflows_from_feed_variables({x.data(), 3});
    EXPECT_DOUBLE_EQ(value("H2OIN"), c.water);
    EXPECT_DOUBLE_EQ(value("NACLIN"), c.salt);
    EXPECT_DOUBLE_EQ(value("KCLIN"), 3.0);
    EXPECT_DOUBLE_EQ(x[0], c.water);
    EXPECT_DOUBLE_EQ(x[1], c.salt);
    EXPECT_DOUBLE_EQ(x[2], 3.0);
  }
}

TEST_F(FeedInflows, AShortVectorTakesItsEntriesAndEveryInflowVariableIsSet) {
  install(1.0);
  elec::case_steps::inflows_from_feed_variables({});
  EXPECT_DOUBLE_EQ(value("H2OIN"), 40.0);
  EXPECT_DOUBLE_EQ(value("NACLIN"), 2.25);
  std::vector<double> x(1, -1.0);
  install(0.5);
  elec::case_steps::inflows_from_feed_variables({x.data(), 1});
  EXPECT_DOUBLE_EQ(x[0], 20.0);
  EXPECT_DOUBLE_EQ(value("NACLIN"), 1.25);
}

}  // namespace setup_feed_inflows_test
