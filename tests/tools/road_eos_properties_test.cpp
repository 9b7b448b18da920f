// The phase properties that a solve through the engine's entry points leaves in the model's
// variables: the bubble point of pure water at 100 C on the shipped ideal model, read by name
// (SRK compressibility of the vapour, liquid density, the molar liquid enthalpy). Published
// values: steam tables at 100 C (liquid 958.35 kg/m3, enthalpy) and the SRK compressibility of
// saturated steam.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "modelfile/fixture.hpp"
#include "services/files.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_eos_properties_test {

using namespace data;

// Runs in a scratch directory with a copy of the shipped ideal model.
class RoadProperties : public ::testing::Test {
 protected:
  static double korval(std::string_view name) { return scratch::value(name); }
  scratch::Dir dir_{"h2o-nacl"};
};

TEST_F(RoadProperties, BubblePointOfPureWaterAtOneHundredCelsius) {
  const scratch::Model m = scratch::Dir::load("h2o-nacl");
  ASSERT_GT(m.nu, 0);
  std::vector<double> fin = m.feed({{"H2OIN", 55.508250191225926}});
  std::vector<double> stream(1330, 0.0), y(610, 0.0), act(300, 0.0), scale(300), g(300, 0.0);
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

// pH and pOH of a Pitzer liquid (EQPROP 40) belong to the liquid passed, whatever was solved
// before: the 0.1 mol/kg NaCl point gives the same values after a 5 mol/kg solve as right after
// its own. The activity model evaluates all its coefficients at water's entry; read at the
// entries of H+ and OH- alone, they were those of the last liquid evaluated.
TEST_F(RoadProperties, PitzerPhOfALiquidDoesNotDependOnTheSolvesBefore) {
  const scratch::Model m = dir_.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  auto solve = [&](double nacl) {
    return scratch::eqcalc(m.feed({{"H2OIN", 55.508250191225926}, {"NACLIN", nacl}}), {.tc = 25.0, .p = 1.0});
  };
  auto ph_poh = [](const std::vector<double>& y) {
    std::vector<double> prop(610, 0.0);
    int n = 2, ierr = -1;
    elec::EQPROP(40, 25.0, 1.0, y.data(), n, prop.data(), ierr);
    EXPECT_EQ(ierr, 0);
    return std::pair{prop[0], prop[1]};
  };
  const scratch::Solved dilute = solve(0.1);
  ASSERT_EQ(dilute.ierr, 0);
  const auto first = ph_poh(dilute.y);
  // pH + pOH is pKw (13.995 at 25 C) less log10 of the water activity (0.9966 at 0.1 mol/kg).
  EXPECT_NEAR(first.first + first.second, 13.995 + 0.0015, 0.01);
  ASSERT_EQ(solve(5.0).ierr, 0);
  const auto second = ph_poh(dilute.y);
  EXPECT_NEAR(second.first, first.first, 1e-12);
  EXPECT_NEAR(second.second, first.second, 1e-12);
}

// The second liquid's volume (EQPROP 16) of a mixed-solvent model whose organic liquid is the
// cubic equation's (the shipped water and n-hexane model with control item 123 set): a mole of
// n-hexane with a trace of water takes about hexane's liquid volume, 131.6 cm3/mol at 25 C
// (0.6548 g/cm3), not that of water (18 cm3/mol). The equation reads the composition of its own
// species (the vapour species' liquid counterparts, water and hexane), in their order.
TEST_F(RoadProperties, CubicEquationSecondLiquidVolumeOfHexane) {
  dir_.copy_shipped("h2o-hexane-mse");
  const std::filesystem::path file = dir_.path() / "h2o-hexane-mse.dbs";
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The control block's last row holds items 118 to 123.
  const std::size_t block = text.find("CONTROL BLOCK");
  ASSERT_NE(block, std::string::npos);
  const std::string last_row = "\n     0     0     0     0     0     0\n";
  const std::size_t row = text.find(last_row, block);
  ASSERT_NE(row, std::string::npos);
  text.replace(row, last_row.size(), "\n     0     0     0     0     0     1\n");
  std::ofstream(file, std::ios::binary) << text;
  const scratch::Model m = scratch::Dir::load("h2o-hexane-mse");
  ASSERT_GT(m.nu, 0);
  const int S = PROBQO.MAXSPE;
  std::vector<double> x(static_cast<std::size_t>(2 * S + 10), 0.0), prop(x.size(), 0.0);
  x[static_cast<std::size_t>(S + 5 + m.species("H2O") - 1)] = 0.01;
  x[static_cast<std::size_t>(S + 5 + m.species("C6H14AQ") - 1)] = 0.99;
  x[static_cast<std::size_t>(2 * S + 6 - 1)] = 1.0;  // a mole of the second liquid
  int n = 1, ierr = -1;
  elec::EQPROP(16, 25.0, 1.0, x.data(), n, prop.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(prop[0] / 0.1316, 1.0, 0.2) << prop[0] << " L";
}

}  // namespace tools_road_eos_properties_test
