// The stream report's lists and single values from a hand-set table of named variables: the
// classification by name, the row alignment against the inflows, the phase-total scaling, the
// fall-back to the set-up pressure and the bounded lists. The report printer is a double that
// only counts its calls: every test here passes through it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "reports/report_double.hpp"
#include "reports/reports.hpp"
#include "services/unitconv.hpp"

namespace reports_ecout_test {

using namespace data;

struct Var {
  std::string name;
  double value;
  bool unknown;
  int hold = 0;
};

// The entries 1..N of a list as "NAME=value" texts (blank rows as "").
std::vector<std::string> rows(const base::Array<base::C16, 1>& names, int n) {
  std::vector<std::string> out;
  for (int k = 1; k <= n; ++k) out.emplace_back(names(k).trimmed());
  return out;
}

class EcoutThroughPrintDouble : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    elec::UNTINE();
    report_double::calls = 0;
    elec::ECOUT_PRINTER = report_double::print;
    CTRA2A.TEMK = 300.0;
    CTRA2A.PATM = 2.0;
  }
  void TearDown() override {
    elec::ECOUT_PRINTER = elec::ECOUT1;
    data::fresh_state();
  }
  void set(const std::vector<Var>& vars) {
    auto& l = CSOL3L;
    l.N(1) = static_cast<int>(vars.size());
    for (int i = 1; i <= l.N(1); ++i) {
      const Var& v = vars[static_cast<std::size_t>(i - 1)];
      CSOL3B.NAMEV(i) = v.name;
      l.KV(5, i) = v.unknown ? 1 : 2;
      l.KV(6, i) = v.hold;
      l.KV(7, i) = 1;
      l.KV(8, i) = i;
      l.AV(i) = v.value;
    }
  }
};

TEST_F(EcoutThroughPrintDouble, BrineListsLineUpWithTheirInflows) {
  set({{"T", 298.15, false},         {"PT", 0.0, false},          {"I", 1.5, true},
       {"PH", 7.0, true},            {"V", 0.4, true},            {"LIQMOL", 60.0, true},
       {"H2OIN", 55.5, false},       {"NACLIN", 1.0, false},      {"KCLIN", 0.5, false},
       {"LNACLAQ", std::log(1e-3), true}, {"H2O", 0.9, true},     {"LCASO4AQ", std::log(1e-4), true},
       {"LNAION", std::log(0.01), true},  {"LCLION", std::log(0.01), true}, {"LHION", -250.0, true},
       {"NACLPPT", 0.3, true},       {"CASO4PPT", 0.2, true},     {"ZNOPPT", 0.1, true},
       {"PH2O", std::log(0.03), true}, {"YH2O", 0.5, true},       {"D_H2O", 2.3e-9, false},
       {"D_NAION", 0.0, false},      {"ENTHALPY", 5.0, true},     {"ENTHAL", -100.0, true},
       {"VISGASX", 0.01, true},      {"VISRELX", 2.0, true},      {"CPAQ", 75.0, true, 1},
       {"CPVAP", 8.0, true, 1},      {"STDLIQ1VOL", 0.002, true}, {"CP", 3.0, true}});
  elec::ECOUT(7);
  EXPECT_EQ(report_double::calls, 1);
  EXPECT_EQ(report_double::last_arg, 7);
  const auto& e = CENGIN;
  // Inflows: water, the first group (with an aqueous species; CASO4IN added for the solid),
  // then the second group.
  EXPECT_EQ(rows(e.LSTINN, e.NLSIN), (std::vector<std::string>{"H2OIN", "CASO4IN", "NACLIN", "KCLIN"}));
  EXPECT_EQ(e.NINF1, 3);
  EXPECT_EQ(e.NINF2, 4);
  EXPECT_EQ(e.LSTINV(2), 0.0);
  EXPECT_EQ(rows(e.LSTAQN, e.NLSAQ), (std::vector<std::string>{"H2O", "CASO4AQ", "NACLAQ"}));
  EXPECT_NEAR(e.LSTAQV(1), 0.9 * 60.0, 1e-12);
  EXPECT_NEAR(e.LSTAQV(3), 1e-3 * 60.0, 1e-14);
  EXPECT_EQ(rows(e.LSTIONN, e.NLSION), (std::vector<std::string>{"CLION", "HION", "NAION"}));
  EXPECT_EQ(e.LSTIONV(2), 0.0);  // a log value of -250 is no amount
  EXPECT_NEAR(e.LSTIONV(3), 0.6, 1e-13);
  // Solids: each in its inflow's row, the one without an inflow above the reserved rows.
  EXPECT_EQ(e.NSLDROW, 4);
  EXPECT_EQ(e.NSLDEND, 5);
  EXPECT_EQ(rows(e.LSTPPTN, 5), (std::vector<std::string>{"", "CASO4PPT", "NACLPPT", "", "ZNOPPT"}));
  EXPECT_EQ(e.LSTPPTV(3), 0.3);
  // Vapour: the water entry, scaled by the vapour total over the set-up pressure (no "PT").
  ASSERT_EQ(e.NLSVAP, 1);
  EXPECT_EQ(rows(e.LSTVAPN, 1), (std::vector<std::string>{"H2OVAP"}));
  EXPECT_NEAR(e.LSTVAPV(1), 0.03 * 0.4 / 2.0, 1e-15);
  ASSERT_EQ(e.NLSDIF, 1);
  EXPECT_EQ(e.LSTDIFN(1).trimmed(), "H2O");
  EXPECT_EQ(e.LSTDIFV(1), 2.3e-9);
  // Single values.
  EXPECT_NEAR(e.RTEMP, 25.0, 1e-9);
  EXPECT_EQ(e.RPRES, 2.0);
  EXPECT_EQ(e.RIONST, 1.5);
  EXPECT_EQ(e.RPH, 7.0);
  EXPECT_EQ(e.RVISGAS, 0.01);
  EXPECT_EQ(e.RVISREL, 0.0);
  EXPECT_EQ(e.RCPAQ, 75.0);  // even with a subscript mark
  EXPECT_EQ(e.RCPVAP, 0.0);
  EXPECT_EQ(e.RSTDLIQ1VOL, 2.0);
  EXPECT_EQ(e.RENTHALPY, e.RENTHAL);
  EXPECT_NE(e.RENTHAL, 0.0);
}

TEST_F(EcoutThroughPrintDouble, VapourTotalOverThePressureUnlessAnLyNameWasSeen) {
  struct Case {
    const char* vapour;
    double pt, patm, want;
  };
  for (const Case c : {Case{"LYCO2", 4.0, 2.0, 0.5 * 2.0}, Case{"XCO2VAP", 4.0, 2.0, 0.5 * 2.0 / 4.0},
                       Case{"XCO2VAP", 0.0, 2.0, 0.5 * 2.0 / 2.0}, Case{"XCO2VAP", 0.0, 0.0, 0.0}}) {
    SCOPED_TRACE(std::string(c.vapour) + " PT " + std::to_string(c.pt) + " set-up " + std::to_string(c.patm));
    CTRA2A.PATM = c.patm;
    set({{"PT", c.pt, false}, {"V", 2.0, true}, {c.vapour, std::log(0.5), true}, {"CO2IN", 1.0, false}});
    elec::ECOUT(0);
    const auto& e = CENGIN;
    ASSERT_EQ(e.NLSVAP, 1);
    EXPECT_EQ(e.LSTVAPN(1).trimmed(), "CO2VAP");
    EXPECT_EQ(e.LSTVAPL(1), 6);
    EXPECT_NEAR(e.LSTVAPV(1), c.want, 1e-15);
    EXPECT_TRUE(std::isfinite(e.LSTVAPV(1)));
  }
}

TEST_F(EcoutThroughPrintDouble, WithoutLiquidTotalOrWithAnAllVapourPointTheLiquidIsZero) {
  set({{"H2OIN", 55.5, false}, {"NACLIN", 1.0, false}, {"H2O", 0.9, true}, {"LNAION", std::log(0.01), true},
       {"LNACLAQ", std::log(0.01), true}, {"PH2O", 0.0, true}, {"V", 1.0, true}, {"PT", 1.0, false}});
  elec::ECOUT(0);
  const auto& e = CENGIN;
  EXPECT_EQ(e.LSTAQV(1), 0.0);  // no variable "LIQMOL"
  EXPECT_EQ(e.LSTIONV(1), 0.0);
  EXPECT_EQ(e.LSTVAPV(1), 1.0);
  CENGIN.NERR = 15;
  elec::ECOUT(0);
  EXPECT_EQ(e.LSTVAPV(1), 55.5);  // the inflow amounts row by row
  EXPECT_EQ(e.LSTVAPV(2), 1.0);
  EXPECT_EQ(e.LSTIONV(1), 0.0);
}

TEST_F(EcoutThroughPrintDouble, ListsNeverGrowPastTheirStorage) {
  std::vector<Var> vars;
  const int ions = static_cast<int>(CENGIN.LSTIONN.size()) + 10;
  for (int k = 1; k <= ions; ++k) vars.push_back({"LI" + std::to_string(1000 + k) + "ION", -1.0, true});
  set(vars);
  elec::ECOUT(0);
  EXPECT_EQ(CENGIN.NLSION, static_cast<int>(CENGIN.LSTIONN.size()));
  EXPECT_EQ(report_double::calls, 1);
}

}  // namespace reports_ecout_test
