// The report banner on the message file and the console: the page feed before the first case
// only on the message file, the run's title lines cut to 72 characters, the model's description
// under "MODT", the summary heading; and the console heading store's writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "reports/reports.hpp"
#include "services/fixture.hpp"

namespace reports_banner_test {

using Records = std::vector<std::string>;
using data::CENGIN;

const std::string kBanner = "QOR KALVETRONIX........VERSION 9.3 (12-Dec-2026)";
const std::string kPad(22, ' ');

class Banner : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    watch(16);
    fresh(data::CSOL8B.RNTITL, 20);
    fresh(data::CSOL8B.MODTITLE, 20);
    data::CSOL8B.RNTITL(1) = "FIRST TITLE";
    data::CSOL8B.RNTITL(2) = std::string(72, 'A') + "CUT";
    data::CSOL8B.MODTITLE(1) = "Sodium chloride in water";
    // The console tab after a CR LF pair expands from its place in the whole text.
    CENGIN.NRNTIT = 2;
    data::CSOLRD.NMODTITLE = 1;
  }
  void TearDown() override {
    ServicesTest::TearDown();
    data::fresh_state();
  }
};

TEST_F(Banner, FirstCaseWithTitlesAndModelDescriptionOnBothRoutes) {
  data::CSERVS.IPROUE = 1;
  data::CSERVS.IPRTRM = 1;
  CENGIN.ICASE = 0;
  CENGIN.MODT = 1;
  elec::ELHEAD();
  const std::string cut = " " + std::string(72, 'A');
  EXPECT_EQ(records(16), (Records{"\f", "\r", " " + kBanner, " FIRST TITLE", cut, "\r", " MODEL:",
                                  "Sodium chloride in water", "", "", kPad + "KALVETRONIX SUMMARY OF RESULTS",
                                  kPad + "==============================", "", ""}));
  EXPECT_EQ(records(6), (Records{" \f", " " + kBanner, "        FIRST TITLE", "        " + std::string(72, 'A'), "  ",
                                 "      MODEL:", " Sodium chloride in water", "  ", "  ",
                                 " Kalvetronix Summary of Results"}));
}

TEST_F(Banner, LaterCaseKeepsThePageFeedOnlyOnTheConsole) {
  struct Case {
    int iproue, iprtrm, modt;
    bool feed_line, console_feed, model;
  };
  for (const Case c : {Case{1, 1, 0, false, true, false}, Case{1, 0, 1, false, false, true},
                       Case{0, 1, 1, false, true, true}, Case{0, 0, 1, false, false, false}}) {
    SCOPED_TRACE(std::to_string(c.iproue) + std::to_string(c.iprtrm) + std::to_string(c.modt));
    watch(16);
    watch(6);
    data::CSERVS.IPROUE = c.iproue;
    data::CSERVS.IPRTRM = c.iprtrm;
    CENGIN.ICASE = 1;
    CENGIN.MODT = c.modt;
    elec::ELHEAD();
    const Records file = records(16), console = records(6);
    EXPECT_EQ(file.size(), c.iproue ? (c.model ? 13u : 10u) : 0u);
    if (!file.empty()) {
      EXPECT_EQ(file[0], "\r");
    }
    EXPECT_EQ(!console.empty() && console[0] == " \f", c.console_feed);
    bool model_seen = false;
    for (const auto& l : file) model_seen |= l == " MODEL:";
    for (const auto& l : console) model_seen |= l == "      MODEL:";
    EXPECT_EQ(model_seen, c.model);
  }
}

TEST_F(Banner, HeadingStoreWriterSendsTheFirstLines) {
  fresh(CENGIN.TITLIN, 10);
  for (int i = 1; i <= 10; ++i) CENGIN.TITLIN(i) = "LINE " + std::to_string(i);
  elec::WRLINE1(0);
  EXPECT_TRUE(records(6).empty());
  elec::WRLINE1(6);
  EXPECT_EQ(records(6), (Records{" LINE 1", " LINE 2", " LINE 3", " LINE 4", " LINE 5", " LINE 6"}));
  watch(6);
  elec::WRLINE1(12);  // no more lines than the store holds
  EXPECT_EQ(records(6).size(), 10u);
}

}  // namespace reports_banner_test
