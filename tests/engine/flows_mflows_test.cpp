// The flow table of a solved point on the shipped models with hand-written states: amounts by
// input species per phase, the property rows, the all-vapour point, hydrates, the scale-solid
// corrections and the rows of variables the model lacks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/flows_doubles.hpp"
#include "engine/inflow_names.hpp"
#include "engine/flows_states.hpp"
#include "functions/shipped.hpp"
#include "reports/reports.hpp"
#include "services/names.hpp"

namespace {

using namespace data;

using flows_names::inflow;
using flows_names::species;

using flows_states::brine;
using flows_states::kWater;

class Mflows : public ::testing::Test {
 protected:
  void load(const std::string& model) { ASSERT_TRUE(functest::load_shipped(dir_, model)) << model; }
  void SetUp() override { flows_doubles::reset(); }
  void TearDown() override { data::fresh_state(); }
  double flow(int r, int c) const { return CTRA2A.FLOWS(r, c); }
  int off() const { return CTRA2A.IOFF; }
  fixture::TempDir dir_;
};

TEST_F(Mflows, BrineWithVapourByInflowAndProperties) {
  load("h2o-nacl");
  functest::write_state(brine());
  elec::MFLOWS();
  EXPECT_EQ(off(), PROBQO.MAXINP);
  const int w = inflow("H2OIN"), s = inflow("NACLIN");
  // First liquid on the inflow basis: the salt's material is one NaCl, the water its own.
  EXPECT_NEAR(flow(w, 1), kWater + 1e-7, 1e-9);
  EXPECT_NEAR(flow(s, 1), 1.0, 1e-9);
  EXPECT_NEAR(flow(off() + 1, 1), flow(w, 1) + flow(s, 1), 1e-12);
  // Vapour: mole fraction times the vapour amount.
  EXPECT_DOUBLE_EQ(flow(w, 2), 0.002);
  EXPECT_EQ(flow(s, 2), 0.0);
  EXPECT_DOUBLE_EQ(flow(off() + 1, 2), 0.002);
  // Temperature in degrees Celsius and pressure in every column.
  for (int c = 1; c <= 5; ++c) {
    EXPECT_NEAR(flow(off() + 2, c), 25.0, 1e-12) << c;
    EXPECT_DOUBLE_EQ(flow(off() + 3, c), 1.0) << c;
  }
  EXPECT_DOUBLE_EQ(flow(off() + 4, 1), -3.9e6);
  EXPECT_DOUBLE_EQ(flow(off() + 4, 2), -115.0);
  EXPECT_DOUBLE_EQ(flow(off() + 5, 1), 1.037);
  EXPECT_DOUBLE_EQ(flow(off() + 5, 2), 0.002 / 48.9);  // vapour: amount over volume
  EXPECT_DOUBLE_EQ(flow(off() + 6, 1), 7.0);
  EXPECT_DOUBLE_EQ(flow(off() + 7, 1), 0.9);
  EXPECT_DOUBLE_EQ(flow(off() + 8, 1), 1017.0);
  EXPECT_DOUBLE_EQ(flow(off() + 8, 2), 48.9);
  EXPECT_DOUBLE_EQ(flow(off() + 9, 2), 0.9995);
  // No solids, no second liquid; rows of variables the model lacks are 0.
  for (int c : {3, 4, 5}) EXPECT_EQ(flow(off() + 1, c), 0.0) << c;
  for (int r : {16, 17, 18, 19}) EXPECT_EQ(flow(off() + r, 1), 0.0) << r;
}

TEST_F(Mflows, AllVapourPointLeavesTheFirstLiquidEmptyButFillsItsPropertyRows) {
  load("h2o-nacl");
  functest::write_state(brine());
  CENGIN.NERR = 14;
  elec::MFLOWS();
  for (int i = 1; i <= CSOL2A.NI; ++i) EXPECT_EQ(flow(i, 1), 0.0) << i;
  EXPECT_EQ(flow(off() + 1, 1), 0.0);
  EXPECT_NEAR(flow(off() + 2, 1), 25.0, 1e-12);
  EXPECT_DOUBLE_EQ(flow(off() + 4, 1), -3.9e6);
  EXPECT_DOUBLE_EQ(flow(inflow("H2OIN"), 2), 0.002);
}

TEST_F(Mflows, NoAqueousPhaseSkipsTheFirstLiquidToo) {
  load("h2o-nacl");
  functest::write_state(brine());
  CENGIN.NOAQ = 1;
  elec::MFLOWS();
  EXPECT_EQ(flow(off() + 1, 1), 0.0);
}

TEST_F(Mflows, VapourVolumeOfZeroLeavesTheVapourDensityZero) {
  load("h2o-nacl");
  auto s = brine();
  for (double v : {0.0, -1.0}) {
    s["VOLVAP"] = v;
    functest::write_state(s);
    elec::MFLOWS();
    EXPECT_EQ(flow(off() + 5, 2), 0.0) << v;
  }
}

TEST_F(Mflows, AHydrateCountsIntoItsInflowAndItsWaterIntoWater) {
  load("h2o-nacl-halite");
  auto s = brine();
  s["NACLPPT"] = 0.25;
  functest::write_state(s);
  elec::FLOMAP();
  // Halite taken as a dihydrate counted through its base part instead of its own map entry.
  const int k = species("NACLPPT"), n = inflow("NACLIN"), w = inflow("H2OIN");
  CTRA2A.MAPFLO(n, 4) = 0;
  CENGIN.IHYDIN(k) = n;
  CSOL5H.HYDRA(k) = 2.0;
  elec::MFLOWS();
  EXPECT_DOUBLE_EQ(flow(n, 4), 0.25);
  EXPECT_DOUBLE_EQ(flow(w, 4), 0.5);
  EXPECT_DOUBLE_EQ(flow(off() + 1, 4), 0.75);
}

TEST_F(Mflows, MappedSolidGoesToTheSolidColumn) {
  load("h2o-nacl-halite");
  auto s = brine();
  s["NACLPPT"] = 0.25;
  functest::write_state(s);
  elec::MFLOWS();
  EXPECT_DOUBLE_EQ(flow(inflow("NACLIN"), 4), 0.25);
  EXPECT_DOUBLE_EQ(flow(off() + 1, 4), 0.25);
  EXPECT_TRUE(std::isfinite(flow(off() + 5, 4)));
}

// Renames variable FROM to TO and lays the model out again (a new layout stamp).
void rename(const std::string& from, const std::string& to) {
  const int v = elec::IVQT(from);
  ASSERT_GT(v, 0) << from;
  CSOL3B.NAMEV(v) = to;
  elec::INITIALIZENAMEV();
  ++CENGIN.LAYSTP;
}

TEST_F(Mflows, MissingLiquidEnthalpyGivesZero) {
  load("h2o-nacl");
  functest::write_state(brine());
  rename("ENTHAL", "ENTHXX");
  elec::MFLOWS();
  EXPECT_EQ(flow(off() + 4, 1), 0.0);
  EXPECT_NEAR(flow(off() + 2, 1), 25.0, 1e-12);
}

TEST_F(Mflows, ScaleSolidsMoveTheirEnthalpyVolumeAndAmountsShare) {
  // Borrowed variables play the scale-solid totals: "SSE5" as ENTHASC, "SSE6" as VOLSC and
  // "ZCOMP" as SCMOL.
  load("h2o-nacl");
  rename("SSE5", "ENTHASC");
  rename("SSE6", "VOLSC");
  rename("ZCOMP", "SCMOL");
  elec::LAP6();
  auto s = brine();
  s["ENTHASC"] = -1000.0;
  s["VOLSC"] = 17.0;
  s["SCMOL"] = 0.5;
  functest::write_state(s);
  elec::MFLOWS();
  EXPECT_DOUBLE_EQ(flow(off() + 4, 1), -3.9e6 + 1000.0);
  EXPECT_DOUBLE_EQ(flow(off() + 4, 4), -1000.0);
  EXPECT_DOUBLE_EQ(flow(off() + 8, 1), 1017.0 - 17.0);
  EXPECT_DOUBLE_EQ(flow(off() + 8, 4), 17.0);
  EXPECT_DOUBLE_EQ(flow(off() + 5, 1), (s["LIQMOL"] - 0.5) / (1017.0 - 17.0));
}

TEST_F(Mflows, ScaleSolidsFillingTheLiquidVolumeGiveDensityZeroNotInfinity) {
  load("h2o-nacl");
  rename("SSE5", "ENTHASC");
  rename("SSE6", "VOLSC");
  elec::LAP6();
  auto s = brine();
  s["VOLSC"] = 1017.0;  // as large as the liquid volume
  functest::write_state(s);
  elec::MFLOWS();
  EXPECT_EQ(flow(off() + 5, 1), 0.0);
}

}  // namespace
