// Results of a point: the stream vector from the flow table, the cleaning of trace amounts, the
// species vector from the value vector, the fixed-volume scaling of the stream vector, the
// inert solids, and the refusal of result vectors shorter than their layout.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/flows_doubles.hpp"
#include "engine/inflow_names.hpp"
#include "engine/flows_states.hpp"
#include "functions/shipped.hpp"
#include "services/names.hpp"

namespace {

using namespace data;

constexpr int M = 300;  // input-species and species maximum of the default sizes

using flows_names::inflow;
using flows_names::species;

// The section table of the stream vector at the default sizes.
void set_sections() {
  const int t[12] = {0, M, M + 20, 2 * M + 20, 2 * M + 40, 3 * M + 40, 3 * M + 60, 4 * M + 60, 0, 4 * M + 80, 4 * M + 100, 4 * M + 130};
  for (int k = 1; k <= 12; ++k) CTRA2A.IGC(k) = t[k - 1];
}

using flows_states::brine;
using flows_states::kWater;

class Results : public ::testing::Test {
 protected:
  void SetUp() override {
    flows_doubles::reset();
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl"));
    set_sections();
    stream_.assign(1330, 0.0);
    spvec_.assign(610, -7.0);
    scale_.assign(300, 0.0);
    prof_.assign(10, 0.0);
  }
  void TearDown() override { data::fresh_state(); }
  bool run(double frac = 1.0) {
    return engine::result_step(frac, S(), Y(), 0, base::ArrayRef<double, 1>(prof_.data(), 10),
                               base::ArrayRef<double, 1>(scale_.data(), 300));
  }
  base::ArrayRef<double, 1> S() { return {stream_.data(), static_cast<int>(stream_.size())}; }
  base::ArrayRef<double, 1> Y() { return {spvec_.data(), static_cast<int>(spvec_.size())}; }
  double s(int k) const { return stream_[static_cast<std::size_t>(k - 1)]; }
  double y(int k) const { return spvec_[static_cast<std::size_t>(k - 1)]; }
  fixture::TempDir dir_;
  std::vector<double> stream_, spvec_, scale_, prof_;
};

TEST_F(Results, BrinePointFillsStreamAndSpeciesVectors) {
  const auto st = brine();
  functest::write_state(st);
  CTRA2A.PATM = 1.0;
  flows_doubles::scaling_value = 0.25;
  elec::MFLOWS();
  EXPECT_TRUE(run());
  const int w = inflow("H2OIN"), n = inflow("NACLIN");
  // First liquid: amounts, total, temperature, pressure, enthalpy, volume in litres, mass.
  EXPECT_NEAR(s(w), kWater + 1e-7, 1e-9);
  EXPECT_NEAR(s(n), 1.0, 1e-9);
  EXPECT_NEAR(s(M + 1), kWater + 1e-7 + 1.0, 1e-9);
  EXPECT_NEAR(s(M + 2), 25.0, 1e-12);
  EXPECT_DOUBLE_EQ(s(M + 3), 1.0);
  EXPECT_DOUBLE_EQ(s(M + 4), -3.9e6);
  EXPECT_DOUBLE_EQ(s(M + 8), 1.017);
  EXPECT_NEAR(s(M + 10), s(w) * CSOL2F.AMWIN(w) + s(n) * CSOL2F.AMWIN(n), 1e-9);
  // Vapour section and block; its entry of section 11 is 0 without a mapped ZCOMP value.
  EXPECT_DOUBLE_EQ(s(2 * M + 40 + w), 0.002);
  EXPECT_DOUBLE_EQ(s(3 * M + 40 + 1), 0.002);
  EXPECT_DOUBLE_EQ(s(3 * M + 40 + 8), 0.0489);
  // Solids and second liquid are empty: their pressure is the point's, their volume 0.
  EXPECT_EQ(s(2 * M + 20 + 1), 0.0);
  EXPECT_DOUBLE_EQ(s(2 * M + 20 + 3), 1.0);
  EXPECT_EQ(s(2 * M + 20 + 8), 0.0);
  EXPECT_DOUBLE_EQ(s(2 * M + 20 + 9), 1.0);  // the fraction used
  // Totals: amount, volume, mass, enthalpy.
  const int tot = 4 * M + 80;
  EXPECT_NEAR(s(tot + 2), s(M + 1) + 0.002, 1e-12);
  EXPECT_NEAR(s(tot + 3), 1.017 + 0.0489, 1e-12);
  EXPECT_NEAR(s(tot + 6), -3.9e6 - 115.0, 1e-6);
  // Species vector: amounts from the log variables times LIQMOL, then T, P, vapour, LIQMOL.
  EXPECT_NEAR(y(species("NAION")), 0.9, 1e-12);
  EXPECT_NEAR(y(species("NACLAQ")), 0.1, 1e-12);
  EXPECT_NEAR(y(1), kWater, 1e-9);
  EXPECT_NEAR(y(species("H2OVAP")), 1.0, 1e-15);  // a vapour species reports its mole fraction
  EXPECT_NEAR(y(M + 1), 298.15, 1e-9);
  EXPECT_DOUBLE_EQ(y(M + 2), 1.0);
  EXPECT_DOUBLE_EQ(y(M + 3), 0.002);
  EXPECT_NEAR(y(M + 4), st.at("LIQMOL"), 1e-12);
  EXPECT_EQ(y(2 * M + 6), 0.0);  // cleared: no second liquid
  EXPECT_EQ(scale_[0], 0.25);    // the scaling tendencies were asked for
}

// Between two kinetic steps each added kinetic entry takes the current value of its species'
// variable (the one named after the species) as its start value, with its flag cleared; an
// entry without a species starts from 0.
TEST_F(Results, NextKineticStepStartsTheAddedEntriesFromTheirSpeciesValues) {
  const auto st = brine();
  functest::write_state(st);
  CTRA2A.PATM = 1.0;
  elec::MFLOWS();
  CENGIN.NKSTEP = 3;
  CENGIN.KSTEP = 1;
  CSOL2A.NKINADD = 2;
  auto& f = CSOL5F;
  for (auto* a : {&f.KINADL, &f.A13}) {
    a->reset();
    a->allocate(2);
    a->fill(7);
  }
  f.A15.reset();
  f.A15.allocate(2);
  f.A15.fill(9.0);
  f.KINADL(1) = species("NAION");
  f.KINADL(2) = 0;
  EXPECT_FALSE(run());  // the next step is prepared
  EXPECT_EQ(f.A13(1), 0);
  EXPECT_DOUBLE_EQ(f.A15(1), st.at("NAION"));
  EXPECT_EQ(f.A13(2), 0);
  EXPECT_EQ(f.A15(2), 0.0);
  EXPECT_EQ(CTRA2A.NINIT, 1);
  EXPECT_EQ(CENGIN.KINSTD, 1) << "the next step's tries are to start from the stored values";
}

// The last kinetic step (and a point without kinetic steps) prepares no next step: no start
// values are stored.
TEST_F(Results, LastKineticStepStoresNoStartValues) {
  functest::write_state(brine());
  CTRA2A.PATM = 1.0;
  elec::MFLOWS();
  for (const auto& [steps, step] : std::vector<std::pair<int, int>>{{0, 1}, {3, 3}}) {
    CENGIN.KINSTD = 0;
    CENGIN.NKSTEP = steps;
    CENGIN.KSTEP = step;
    EXPECT_TRUE(run()) << steps;
    EXPECT_EQ(CENGIN.KINSTD, 0) << steps;
  }
}

TEST_F(Results, LogAmountBelowTheFloorIsExactlyZero) {
  for (const auto& [ln, zero] : std::vector<std::pair<double, bool>>{{-299.33, true}, {-299.32, false}}) {
    auto st = brine();
    st["LNACLAQ"] = ln;
    functest::write_state(st);
    elec::MFLOWS();
    run();
    if (zero) EXPECT_EQ(y(species("NACLAQ")), 0.0) << ln;
    else EXPECT_GT(y(species("NACLAQ")), 0.0) << ln;
  }
}

TEST_F(Results, TraceLiquidAmountsAreCleanedButVapourAmountsStay) {
  functest::write_state(brine());
  elec::MFLOWS();
  const int n = inflow("NACLIN"), w = inflow("H2OIN");
  const int off = CTRA2A.IOFF;
  CTRA2A.FLOWS(n, 1) = 1e-16;  // below 1e-15 of the liquid total
  CTRA2A.FLOWS(n, 2) = 1e-16;
  CTRA2A.FLOWS(off + 1, 2) += 1e-16;
  run();
  EXPECT_EQ(s(n), 0.0);
  EXPECT_DOUBLE_EQ(s(M + 1), s(w));  // total summed again
  EXPECT_EQ(s(2 * M + 40 + n), 1e-16);
}

TEST_F(Results, AllVapourPointReportsOnlyTheVapourSpecies) {
  functest::write_state(brine());
  CENGIN.NERR = 14;
  elec::MFLOWS();
  // A liquid column the flow table still holds is cleared.
  CTRA2A.FLOWS(inflow("NACLIN"), 1) = 3.0;
  run();
  for (int i = 1; i <= CSOL2A.NI; ++i) {
    EXPECT_EQ(CTRA2A.FLOWS(i, 1), 0.0);
    EXPECT_EQ(s(i), 0.0);
  }
  for (int i = 1; i <= CSOL2A.NU; ++i) {
    if (i >= 2 && i <= CSOL2A.NP + 1) EXPECT_GT(y(i), 0.0) << i;
    else EXPECT_EQ(y(i), 0.0) << i;
  }
}

TEST_F(Results, EmptyPhaseReportsZeroVolumeAndThePointsPressure) {
  auto st = brine();
  st["PT"] = 0.0;  // no pressure in the flow table: every block takes PATM
  functest::write_state(st);
  CTRA2A.PATM = 2.5;
  elec::MFLOWS();
  run();
  for (int b : {M, 2 * M + 20, 3 * M + 40, 4 * M + 60}) EXPECT_DOUBLE_EQ(s(b + 3), 2.5) << b;
  for (int r : {4, 6, 7, 8, 18}) EXPECT_EQ(s(4 * M + 60 + r), 0.0) << r;  // second liquid
}

TEST_F(Results, FixedVolumeWithoutAqueousPhaseScalesTheStreamNotTheSpecies) {
  functest::write_state(brine());
  elec::MFLOWS();
  CTRA2A.IVOLUM = 0;
  CENGIN.NOAQ = 1;
  CTRA2A.VOLVAL = 2.0 * 1000.0 * (1.017 + 0.0489);  // twice the point's volume
  run();
  const int tot = 4 * M + 80;
  EXPECT_NEAR(s(tot + 3), CTRA2A.VOLVAL / 1000.0, 1e-12);
  EXPECT_NEAR(s(3 * M + 40 + 1), 0.004, 1e-15);
  EXPECT_NEAR(y(species("NAION")), 0.9, 1e-12);  // the species amounts unscaled
}

TEST_F(Results, ShortResultVectorsStopNamingTheVector) {
  functest::write_state(brine());
  elec::MFLOWS();
  std::vector<double> short_stream(1000, 0.0), short_spec(300, 0.0);
  try {
    engine::result_step(1.0, {short_stream.data(), 1000}, Y(), 0, {prof_.data(), 10}, {scale_.data(), 300});
    FAIL() << "no stop";
  } catch (const base::FatalStop& e) {
    EXPECT_NE(e.text().find("stream vector"), std::string::npos) << e.text();
  }
  try {
    engine::result_step(1.0, S(), {short_spec.data(), 300}, 0, {prof_.data(), 10}, {scale_.data(), 300});
    FAIL() << "no stop";
  } catch (const base::FatalStop& e) {
    EXPECT_NE(e.text().find("species vector"), std::string::npos) << e.text();
  }
}

TEST_F(Results, StrfacScalesTheExtensiveEntriesOnly) {
  std::vector<double> v(1330);
  for (int k = 1; k <= 1330; ++k) v[static_cast<std::size_t>(k - 1)] = k;
  elec::STRFAC({v.data(), 1330}, 2.0);
  std::set<int> scaled;
  for (int sec : {0, M + 20, 2 * M + 40, 3 * M + 60})
    for (int i = 1; i <= M; ++i) scaled.insert(sec + i);
  for (int blk : {M, 2 * M + 20, 3 * M + 40, 4 * M + 60})
    for (int r : {1, 4, 8, 10, 18}) scaled.insert(blk + r);
  for (int r : {2, 3, 5, 6, 18}) scaled.insert(4 * M + 80 + r);
  for (int k = 1; k <= 1330; ++k)
    EXPECT_EQ(v[static_cast<std::size_t>(k - 1)], scaled.count(k) ? 2.0 * k : k) << k;
}

TEST_F(Results, StrfactLeavesVapourSpeciesAndIntensiveEntries) {
  std::vector<double> v(610, 1.0);
  elec::STRFACT({v.data(), 610}, 3.0);
  for (int i = 1; i <= CSOL2A.NU; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i - 1)], CSOL2E.IVAP(i) > 0 ? 1.0 : 3.0) << i;
  EXPECT_EQ(v[M], 1.0);          // M + 1, temperature
  EXPECT_EQ(v[M + 1], 1.0);      // M + 2, pressure
  EXPECT_EQ(v[M + 2], 3.0);      // M + 3, vapour amount
  EXPECT_EQ(v[M + 3], 3.0);      // M + 4, liquid amount
  EXPECT_EQ(v[2 * M + 5], 3.0);  // 2M + 6, second-liquid amount
  EXPECT_EQ(v[2 * M + 6], 1.0);
}

TEST_F(Results, RokentSumsTheInertSolidsWithNonZeroQuantity) {
  CENGIN.NINRT = 3;
  const double c1[7] = {2.0, 100.0, 0.001, 5.0, 0.01, 1e-5, 1e-8};
  const double c3[7] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  for (int k = 1; k <= 7; ++k) {
    CSOL8A.INRCOF(k, 1) = c1[k - 1];
    CSOL8A.INRCOF(k, 2) = 99.0;
    CSOL8A.INRCOF(k, 3) = c3[k - 1];
  }
  CSOL8A.INRAMT(1) = 0.5;
  CSOL8A.INRAMT(2) = 0.0;  // skipped
  CSOL8A.INRAMT(3) = 2.0;
  const double T = 350.0;
  double H = -1.0;
  elec::ROKENT(T, H);
  const double m1 = 0.5 * (2.0 + 100.0 / T + 0.001 * T), m3 = 2.0;
  EXPECT_NEAR(H, m1 * (5.0 + 0.01 * T + 1e-5 * T * T + 1e-8 * T * T * T) + m3 * 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(CENGIN.INRQTO, 2.5);
  EXPECT_NEAR(CENGIN.INRMTO, m1 + m3, 1e-12);
  EXPECT_NEAR(CENGIN.INRCTO, m1 * (0.01 + 2e-5 * T + 3e-8 * T * T), 1e-12);
  EXPECT_NEAR(CSOL8A.INRHCP(1), m1, 1e-12);
  CENGIN.NINRT = 0;
  elec::ROKENT(T, H);
  EXPECT_EQ(H, 0.0);
  EXPECT_EQ(CENGIN.INRQTO, 0.0);
}

}  // namespace
