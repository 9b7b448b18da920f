// The phase properties that a solve through the engine's entry points leaves in the model's
// variables: the bubble point of pure water at 100 C on the shipped ideal model, read by name
// (SRK compressibility of the vapour, liquid density, the molar liquid enthalpy). Published
// values: steam tables at 100 C (liquid 958.35 kg/m3, enthalpy) and the SRK compressibility of
// saturated steam.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "modelfile/fixture.hpp"
#include "services/files.hpp"

namespace tools_road_eos_properties_test {

using namespace data;

class RoadProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    char tmpl[] = "/tmp/elec_road_props_XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::copy_file(std::filesystem::path(ELEC_SOURCE_DIR) / "examples" / "h2o-nacl.dbs",
                               dir_ / "h2o-nacl.dbs");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    elec::FICLOS(CSERVS.IOUEUN);
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    data::fresh_state();
  }
  static double korval(std::string_view name) {
    double v = 0.0;
    int idx = 0;
    elec::KORVAL(name, v, idx);
    EXPECT_GT(idx, 0) << name;
    return v;
  }
  std::filesystem::path dir_, old_;
};

TEST_F(RoadProperties, BubblePointOfPureWaterAtOneHundredCelsius) {
  int ni = 0, nu = 0, n3 = 0;
  std::vector<base::C16> in(300), sp(300), sc(300);
  std::vector<int> type(300), igc(12);
  std::vector<double> z(300);
  base::Array<int, 2> ici(10, 300), ics(10, 300);
  base::Array<double, 2> ci(10, 300), cs(10, 300);
  elec::EQINIT("h2o-nacl", ni, {in.data(), 300}, nu, {sp.data(), 300}, n3, {sc.data(), 300}, {type.data(), 300},
               {z.data(), 300}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
  ASSERT_GT(nu, 0);
  std::vector<double> fin(300, 0.0), stream(1330, 0.0), y(610, 0.0), act(300, 0.0), scale(300), g(300, 0.0);
  for (int i = 1; i <= ni; ++i)
    if (in[static_cast<std::size_t>(i - 1)].trimmed() == "H2OIN") fin[static_cast<std::size_t>(i - 1)] = 55.508250191225926;
  std::vector<int> isol(300, 1);
  double s1 = 0.0, s2 = 0.0;
  int ierr = -1;
  elec::EQCALC(2, 0, 100.0, 1.0, {fin.data(), 300}, s1, s2, 0.0, {isol.data(), 300}, {stream.data(), 1330},
               {y.data(), 610}, {act.data(), 300}, {scale.data(), 300}, {g.data(), 300}, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(korval("PT") * 101.325 / 101.418, 1.0, 0.003);
  // SRK compressibility of saturated steam at 100 C.
  EXPECT_NEAR(korval("ZCOMP"), 0.992, 0.001);
  // 958.35 kg/m3 of water, 18.01528 g/mol: 53.20 mol/L.
  EXPECT_NEAR(korval("DENLIQ") / 53.20, 1.0, 0.01);
  // Molar liquid enthalpy: -68315 cal/mol at 25 C and 1353 cal/mol more at 100 C (steam tables,
  // 314.3 kJ/kg from 25 C).
  EXPECT_NEAR(korval("ENTHAL") / korval("LIQMOL"), -68315.0 + 1353.0, 15.0);
}

}  // namespace tools_road_eos_properties_test
