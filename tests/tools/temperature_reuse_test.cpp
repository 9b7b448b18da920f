// The parameters kept per temperature belong to the coefficients and the model they were formed
// from: a caller that changes a coefficient between two points at one temperature, or reads
// another model, gets the new parameters, as without the reuse. (The values with and without
// the reuse over one shipped model's run: reuse_guard_test.cpp.)
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "thermo/temperature_reuse.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_temperature_reuse_test {

TEST(TemperatureReuse, APitzerCoefficientChangedBetweenPointsHandSetReachesTheNextPoint) {
  elec::temperature_reuse::set_enabled(true);
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", reuse_guard::kWaterPerKg}, {"NACLIN", 1.0}});
  const scratch::Solved first = scratch::eqcalc(feed, {.func = 2, .tc = 25.0});
  ASSERT_EQ(first.ierr, 0);

  // The constant term of the model's first beta0 entry, raised as a caller fitting it would.
  auto& k = data::CSOL1K;
  int entry = 0;
  for (int j = 1; j <= data::CUNTHM.NPZBIN && entry == 0; ++j)
    if (k.IPZBIN(3, j) == 1) entry = j;
  ASSERT_GT(entry, 0) << "the model has no beta0 entry";
  k.PZBCOF(1, entry) += 0.05;

  const scratch::Solved kept = scratch::eqcalc(feed, {.func = 2, .tc = 25.0});
  elec::temperature_reuse::set_enabled(false);
  const scratch::Solved fresh = scratch::eqcalc(feed, {.func = 2, .tc = 25.0});
  elec::temperature_reuse::set_enabled(true);
  ASSERT_EQ(kept.ierr, 0);
  ASSERT_EQ(fresh.ierr, 0);
  // The change moves the activities, and the point with the reuse follows it.
  ASSERT_EQ(fresh.act.size(), first.act.size());
  double moved = 0.0;
  for (std::size_t i = 0; i < first.act.size(); ++i)
    moved = std::max(moved, std::fabs(fresh.act[i] - first.act[i]) / std::max(std::fabs(first.act[i]), 1e-300));
  EXPECT_GT(moved, 1e-3);
  reuse_guard::expect_same({kept.spec1, kept.spec2}, {fresh.spec1, fresh.spec2}, "specifications");
  reuse_guard::expect_same(kept.act, fresh.act, "activities");
  reuse_guard::expect_same(kept.y, fresh.y, "species vector");
}

// The parameters kept from one model do not serve the next one read in the same process: a
// point of the second model at the first one's temperature is the point solved without the reuse.
TEST(TemperatureReuse, AModelReadAfterAnotherGetsItsOwnParameters) {
  auto point = [](const char* model) {
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(model);
    EXPECT_GT(m.nu, 0) << model;
    std::vector<double> feed(scratch::kMax, 0.0);
    for (int i = 1; i <= m.ni; ++i)
      feed[static_cast<std::size_t>(i - 1)] =
          m.in[static_cast<std::size_t>(i - 1)].trimmed() == "H2OIN" ? reuse_guard::kWaterPerKg : 1.0;
    return scratch::eqcalc(feed, {.func = 2, .tc = 25.0});
  };
  elec::temperature_reuse::set_enabled(true);
  ASSERT_EQ(point("h2o-nacl-pitzer").ierr, 0);
  const scratch::Solved kept = point("h2o-kcl-nacl-pitzer");
  elec::temperature_reuse::set_enabled(false);
  const scratch::Solved fresh = point("h2o-kcl-nacl-pitzer");
  elec::temperature_reuse::set_enabled(true);
  ASSERT_EQ(fresh.ierr, 0);
  EXPECT_EQ(kept.ierr, 0);
  reuse_guard::expect_same(kept.stream, fresh.stream, "stream");
  reuse_guard::expect_same(kept.act, fresh.act, "activities");
  reuse_guard::expect_same(kept.y, fresh.y, "species vector");
}

// Points at several temperatures in turn, each coming back after the others (the parameters of
// more temperatures than are kept are formed, replaced and formed again): every point is the
// point solved without the reuse.
TEST(TemperatureReuse, PointsAtTemperaturesInTurnEachGetTheirOwnParameters) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", reuse_guard::kWaterPerKg}, {"NACLIN", 2.0}});
  const double temps[] = {25.0, 50.0, 75.0, 100.0, 60.0, 25.0, 100.0, 40.0, 50.0, 75.0, 90.0, 25.0, 60.0};
  const auto run = [&](bool reuse) {
    elec::temperature_reuse::set_enabled(reuse);
    std::vector<scratch::Solved> out;
    for (double tc : temps) out.push_back(scratch::eqcalc(feed, {.func = 2, .tc = tc}));
    return out;
  };
  const auto kept = run(true);
  const auto fresh = run(false);
  elec::temperature_reuse::set_enabled(true);
  ASSERT_EQ(kept.size(), fresh.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(temps[i]);
    ASSERT_EQ(fresh[i].ierr, 0);
    EXPECT_EQ(kept[i].ierr, 0);
    reuse_guard::expect_same({kept[i].spec1, kept[i].spec2}, {fresh[i].spec1, fresh[i].spec2}, "specifications");
    reuse_guard::expect_same(kept[i].act, fresh[i].act, "activities");
    reuse_guard::expect_same(kept[i].y, fresh[i].y, "species vector");
  }
}

}  // namespace tools_temperature_reuse_test
