// The report's variable access: output kinds after a solve, one variable with its report
// corrections, and the exchange and sort of the report lists.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/shipped.hpp"
#include "modelfile/fixture.hpp"
#include "reports/reports.hpp"
#include "services/names.hpp"

namespace {

using namespace data;

class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl"));
    if (!CSOL4A.A10.allocated()) CSOL4A.A10.allocate(PROBQO.MAXVAR);
    if (!CSOL5C.NWHA.allocated()) CSOL5C.NWHA.allocate(PROBQO.MAXVAR);
  }
  void TearDown() override { data::fresh_state(); }
  struct Out {
    std::string name, kind;
    double value = -1, comp = -1;
    int hold = -1, type = -1, skip = -1;
  };
  static Out sub(int v) {
    Out o;
    char name[20], kind[8];
    std::fill(name, name + 20, '#');
    elec::LNKSUB(v, name, o.value, kind, o.hold, o.type, o.skip, o.comp);
    o.name = std::string(name, 20);
    o.kind = std::string(kind, 8);
    return o;
  }
  fixture::TempDir dir_;
};

TEST_F(Links, OutputKindsFollowTheUnknownFlagsOfSingleValuedVariables) {
  const int nv = CSOL3L.N(1);
  ASSERT_GE(nv, 4);
  for (int v = 1; v <= nv; ++v) {
    CSOL3L.KV(7, v) = 1;
    CSOL3L.KV(5, v) = v % 2 == 1 ? 1 : 2;  // odd variables unknown, even ones input
    CSOL4A.A10(v) = 0;
  }
  CSOL3L.KV(7, 2) = 3;  // several values: not counted
  elec::LNKOUT();
  EXPECT_EQ(CSOL4A.A10(1), 2);  // variable 1 (unknown)
  EXPECT_EQ(CSOL4A.A10(2), 2);  // variable 3 (unknown) takes position 2
  EXPECT_EQ(CSOL4A.A10(3), 1);  // variable 4 (input)
  for (int v = 1; v <= nv; ++v) CSOL4A.A10(v) = 0;
  CSERVS.ICMODE = 4;
  elec::LNKOUT();
  EXPECT_EQ(CSOL4A.A10(1), 0);
}

TEST_F(Links, VariableWithSeveralValuesIsSkippedUntouched) {
  const int v = elec::IVQT("NAION");
  CSOL3L.KV(7, v) = 2;
  const Out o = sub(v);
  EXPECT_EQ(o.skip, 1);
  EXPECT_EQ(o.name, std::string(20, '#'));
  EXPECT_EQ(o.value, -1);
  EXPECT_EQ(o.type, -1);
}

TEST_F(Links, ActivityCoefficientsAreReportedOnTheMolalScale) {
  functest::write_state({{"LIQMOL", 56.0}, {"LH2O", std::log(0.95)}, {"ANAION", -0.3}, {"AH2O", -0.01}, {"KH2O", 0.0}});
  for (int v = 1; v <= CSOL3L.N(1); ++v) CSOL3L.KV(7, v) = 1;
  const int ana = elec::IVQT("ANAION"), ah2o = elec::IVQT("AH2O"), kh2o = elec::IVQT("KH2O");
  CSOL5C.NWHA(ana) = 2;
  CSOL5C.NWHA(ah2o) = 2;
  CSOL5C.NWHA(kh2o) = 3;
  CSOL3L.KV(5, ana) = 1;
  CSOL3L.KV(6, ana) = 0;
  struct Case {
    int v;
    double want;
  };
  const std::vector<Case> cases = {{ana, -0.3 + std::log(0.95)}, {ah2o, -0.01 + std::log(0.95)}, {kh2o, 0.0}};
  for (const Case& c : cases) {
    const Out o = sub(c.v);
    EXPECT_EQ(o.skip, 0);
    EXPECT_NEAR(o.value, c.want, 1e-14) << c.v;
    EXPECT_EQ(o.comp, 0.0);
  }
  const Out o = sub(ana);
  EXPECT_EQ(o.name.substr(0, 16), "ANAION          ");
  EXPECT_EQ(o.name.substr(16), "####");
  EXPECT_EQ(o.kind, "UNKNOWN ");
  EXPECT_EQ(o.hold, 0);
  EXPECT_EQ(o.type, 2);
  // Under the mixed-solvent model the solved value is reported as it is.
  CSOL127.MSEFRAME = 1;
  EXPECT_NEAR(sub(ana).value, -0.3, 1e-15);
}

// An exchange variable (type 13) "LXSOL" reports as its companion the amount of its solid "XSOL":
// the value of the amount variable of the solid's type in the solid list.
TEST_F(Links, ExchangeVariableCarriesItsSolidsAmount) {
  functest::write_state({{"LIQMOL", 2.5}});
  const int v = elec::IVQT("NACLAQ");
  for (int k = 1; k <= CSOL3L.N(1); ++k) CSOL3L.KV(7, k) = 1;
  CSOL3B.NAMEV(v) = "LXSOL";
  CSOL5C.NWHA(v) = 13;
  ASSERT_TRUE(CSOL5L.SOLNAM.allocated());
  ASSERT_TRUE(CSOL5E.NSOLTY.allocated());
  ASSERT_TRUE(CSOL21.MSOLGV.allocated());
  CSOL5L.SOLNAM(1) = "XSOL";
  CSOL5E.NSOLTY(1) = 1;
  CSOL21.MSOLGV(1) = elec::IVQT("LIQMOL");  // the solid's amount variable ("SOLMAS")
  EXPECT_EQ(sub(v).comp, 2.5);
  CSOL5L.SOLNAM(1) = "OTHERSOL";  // no solid of that name: 0
  EXPECT_EQ(sub(v).comp, 0.0);
}

TEST_F(Links, SortByNameExchangesEqualNamesToo) {
  base::Array<base::C16, 1> names(5);
  base::Array<int, 1> lens(5);
  base::Array<double, 1> values(5);
  const std::vector<std::string> n = {"NAION", "CLION", "NAION", "AH2O", "H2O"};
  for (int i = 1; i <= 5; ++i) {
    names(i) = n[static_cast<std::size_t>(i - 1)];
    lens(i) = i;
    values(i) = 10.0 * i;
  }
  elec::ASORT(names.ref(), lens.ref(), values.ref(), 2, 2);
  elec::ASORT(names.ref(), lens.ref(), values.ref(), 3, 2);
  EXPECT_EQ(names(1), "NAION");
  EXPECT_EQ(lens(2), 2);
  elec::ASORT(names.ref(), lens.ref(), values.ref(), 1, 5);
  const std::vector<std::string> want = {"AH2O", "CLION", "H2O", "NAION", "NAION"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(names(i), want[static_cast<std::size_t>(i - 1)]) << i;
  EXPECT_EQ(lens(1), 4);
  EXPECT_EQ(values(3), 50.0);
  // The two NAION entries: lengths and values travel with their names.
  EXPECT_EQ(lens(4) + lens(5), 4);
  EXPECT_EQ(values(4) / lens(4), 10.0);
  elec::SWITCH(names.ref(), lens.ref(), values.ref(), 1, 2);
  EXPECT_EQ(names(1), "CLION");
  EXPECT_EQ(lens(1), 2);
}

}  // namespace
