// The variable listings: the print list's final values on the terminal unit and the message
// file, the full dump to the console, a unit or the message file; a variable without a value
// slot lists 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "reports/reports.hpp"
#include "services/fixture.hpp"

namespace reports_listings_test {

using Records = std::vector<std::string>;
using namespace data;

class Listings : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    watch(16);
    watch(9);
    fresh(CSOL3L.N, 50);
    fresh(CSOL3L.KV, 8, 4);
    fresh(CSOL3L.AV, 2);
    fresh(CSOL3B.NAMEV, 4);
    fresh(CSOL8A.PRSEL, 4);
    CSOL3L.N(1) = 3;
    const char* names[] = {"T", "PT", "NOSLOT"};
    const int kinds[] = {1, 2, 11}, slots[] = {1, 2, 7};
    for (int i = 1; i <= 3; ++i) {
      CSOL3B.NAMEV(i) = names[i - 1];
      CSOL3L.KV(5, i) = kinds[i - 1];
      CSOL3L.KV(8, i) = slots[i - 1];
    }
    CSOL3L.AV(1) = 298.15;
    CSOL3L.AV(2) = -0.5;
  }
  void TearDown() override {
    ServicesTest::TearDown();
    data::fresh_state();
  }
};

const Records kDump = {"",
                       "",
                       "        VARIABLE         KV(5,I)   KV(8,I)     VALUE",
                       "    1  T                    1         1     2.9815000E+02",
                       "    2  PT                   2         2    -5.0000000E-01",
                       "    3  NOSLOT              11         7     0.0000000E+00"};

TEST_F(Listings, FullDumpToAUnitTheMessageFileAndTheConsole) {
  elec::VARPRI(9);
  EXPECT_EQ(records(9), kDump);
  EXPECT_TRUE(records(16).empty());
  elec::VARPRIX(9);  // any unit but the console means the message file
  EXPECT_EQ(records(16), kDump);
  elec::VARPRIX(6);
  const Records console = records(6);
  ASSERT_EQ(console.size(), 6u);
  EXPECT_EQ(console[2], "         Variable         KV(5,I)   KV(8,I)     Value");
  EXPECT_EQ(console[5], " " + kDump[5]);
}

TEST_F(Listings, PrintListOnTheRoutesWhoseSwitchIsPositive) {
  CENGIN.NPRSEL = 2;
  CSOL8A.PRSEL(1) = 3;
  CSOL8A.PRSEL(2) = 1;
  const Records want = {"",
                        "",
                        "                        FINAL  VARIABLE  VALUES",
                        "                        -----------------------",
                        "",
                        "      NAME               VALUE            NAME               VALUE",
                        "    NOSLOT             0.000000E+00",
                        "    T                  2.981500E+02",
                        "",
                        "",
                        ""};
  struct Case {
    int iproue, iprtrm;
  };
  for (const Case c : {Case{1, 1}, Case{1, 0}, Case{0, 1}, Case{-1, -1}}) {
    SCOPED_TRACE(std::to_string(c.iproue) + " " + std::to_string(c.iprtrm));
    watch(16);
    watch(6);
    CSERVS.IPROUE = c.iproue;
    CSERVS.IPRTRM = c.iprtrm;
    elec::PRPRIN();
    EXPECT_EQ(records(16), c.iproue > 0 ? want : Records{});
    // The terminal keeps the blanks the layout writes before its unused second pair.
    Records terminal = want;
    terminal[6] += "     ";
    terminal[7] += "     ";
    EXPECT_EQ(records(6), c.iprtrm > 0 ? terminal : Records{});
  }
  // An empty print list: the heading and the closing lines.
  watch(16);
  CSERVS.IPROUE = 1;
  CENGIN.NPRSEL = 0;
  elec::PRPRIN();
  EXPECT_EQ(records(16).size(), 9u);
}

}  // namespace reports_listings_test
