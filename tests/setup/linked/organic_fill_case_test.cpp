// Stand-alone cases of a water-free feed that fix a phase amount and free the temperature: the
// organic-liquid fill takes its calculation type from the case's fixed and free variables and
// searches the temperature at which the phase holds the amount given.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "base/units.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "modelfile/fixture.hpp"
#include "services/files.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"

namespace setup_organic_fill_case_test {
using namespace data;
constexpr int kMax = 300;

class StandAloneOrganicFill : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    char tmpl[] = "/tmp/elec_orgfil_XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    load("h2o-hexane");
  }
  void load(const std::string& model) {
    std::filesystem::copy_file(std::filesystem::path(ELEC_SOURCE_DIR) / "examples" / (model + ".dbs"),
                               dir_ / (model + ".dbs"));
    std::vector<base::C16> sc(kMax), sp(kMax);
    std::vector<int> type(kMax), igc(12);
    std::vector<double> z(kMax);
    base::Array<int, 2> ici(10, kMax), ics(10, kMax);
    base::Array<double, 2> ci(10, kMax), cs(10, kMax);
    in_.assign(kMax, base::C16());
    int nu = 0, n3 = 0, ni = 0;
    elec::EQINIT(model, ni, {in_.data(), kMax}, nu, {sp.data(), kMax}, n3, {sc.data(), kMax}, {type.data(), kMax},
                 {z.data(), kMax}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
    ASSERT_GT(nu, 0) << model;
  }
  void TearDown() override {
    base::units().close(5);
    base::units().close(7);
    base::units().close(8);
    elec::FICLOS(CSERVS.IOUEUN);
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    data::fresh_state();
  }
  // The stand-alone call mode, the header card "ELEC NOAQ" (no aqueous phase) and the case on
  // the run-input unit; then the solve.
  void solve(const std::string& text) {
    CSERVS.ICMODE = 1;
    CSOL3B.HDCARD(1) = "ELEC NOAQ";
    in_text_.str(text);
    in_text_.clear();
    base::units().close(5);
    base::units().attach(5, &in_text_);
    elec::REWIND(5);
    CENGIN.IRUNUN = 5;
    CENGIN.ISETUP = 1;
    CENGIN.NERR = 0;
    CTRA2A.IFLASH = 0;
    elec::FRESET();
    elec::QOSOLV();
  }
  std::filesystem::path dir_, old_;
  std::vector<base::C16> in_;
  std::stringstream in_text_;
};

// One mole of n-hexane at 1 atm with 0.005 mol of it liquid ("TOTO" fixed), or with 0.005 mol of
// it vapour ("V" fixed), the temperature free: the dew point and the bubble point of a single
// component are its normal boiling point, 342.14 K by the model's equation of state (measured
// 341.88 K, 68.73 C; NIST webbook). The fixed amount is met within 1e-8 of itself, the other
// phase holds the rest. Before, such a case stopped at the count of unknowns against equations
// (the fixed amount's record left it an unknown), and the fill, which read the wrong row of the
// variable table for the kinds, never took a calculation type from the case.
TEST_F(StandAloneOrganicFill, FixedPhaseAmountWithTheTemperatureFreeGivesTheBoilingPoint) {
  struct Case {
    const char* line;
    const char* fixed;
    const char* other;
  };
  for (const Case& c : {Case{"TOTO 0.005 FIX", "TOTO", "V"}, Case{"V 0.005 FIX", "V", "TOTO"}}) {
    SCOPED_TRACE(c.line);
    solve(std::string("TEMP 40 FREE\nPRES 1\nC6H14IN 1.0\n") + c.line + "\nEND\n");
    ASSERT_EQ(CENGIN.NERR, 0);
    EXPECT_NEAR(elec::vars::by_name(c.fixed), 0.005, 1e-8 * 0.005);
    EXPECT_NEAR(elec::vars::by_name(c.other), 0.995, 1e-8);
    EXPECT_NEAR(elec::vars::by_name("T"), 342.136, 1e-3);
    EXPECT_NEAR(elec::vars::by_name("T"), 341.88, 0.5);
    EXPECT_DOUBLE_EQ(elec::vars::by_name("PT"), 1.0);
    TearDown();
    SetUp();
  }
}

}  // namespace setup_organic_fill_case_test
