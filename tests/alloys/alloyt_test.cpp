// The alloy entry: the Gibbs energy of an alloy solid and the species columns.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "alloys/alloys.hpp"
#include "alloys/family.hpp"
#include "base/runtime.hpp"

namespace alloys_alloyt_test {

struct Call {
  std::array<double, 6> x{};
  std::vector<base::C16> names{"H2O", "CUELPPT", "NIELPPT", "CUELPPT"};
  int rows = 100;
  std::vector<double> act, g;
  double galloy = -1.0;
  void run(int mode, int type, double tc, int icalc = 1) {
    const int n = static_cast<int>(names.size());
    act.assign(static_cast<std::size_t>(rows * n), -7.0);
    g.assign(static_cast<std::size_t>(rows * n), -7.0);
    elec::ALLOYT(mode, type, base::ArrayRef<const double, 1>(x.data(), 6), n,
                 base::ArrayRef<const base::C16, 1>(names.data(), n), tc,
                 base::ArrayRef<double, 2>(act.data(), rows, n), base::ArrayRef<double, 2>(g.data(), rows, n), "",
                 galloy, icalc);
  }
  double a(int k, int j) const { return act[static_cast<std::size_t>((j - 1) * rows + k - 1)]; }
  double gc(int k, int j) const { return g[static_cast<std::size_t>((j - 1) * rows + k - 1)]; }
};

std::array<double, 2> activities(double xcu, double xni, double T) {
  alloys_test::Family f{elec::DODA_CU, 2};
  f.x = {xcu, xni, 0, 0, 0, 0};
  f.run(T);
  return {f.a(1, 1), f.a(1, 2)};
}

TEST(Alloyt, CopperNickelAt25CIsTheMixingTerm) {
  Call c;
  c.x = {0.7, 0.3, 0, 0, 0, 0};
  c.run(1, 1, 25.0);
  const auto a = activities(0.7, 0.3, 298.15);
  EXPECT_NEAR(c.galloy, 1.987173 * 298.15 * (0.7 * std::log(a[0]) + 0.3 * std::log(a[1])), 1e-9);
  EXPECT_NEAR(c.galloy, 86.1, 0.05);
  c.x = {0.3, 0.7, 0, 0, 0, 0};
  c.run(1, 1, 150.0);
  EXPECT_LT(c.galloy, 0.0);
}

TEST(Alloyt, ModesFillColumnsAndGibbsEnergy) {
  Call c;
  c.x = {0.7, 0.3, 0, 0, 0, 0};
  c.run(1, 1, 100.0);
  const double g1 = c.galloy;
  // Mode 1 touches no column.
  EXPECT_EQ(c.a(1, 2), -7.0);
  c.galloy = -1.0;
  c.run(0, 1, 100.0);
  EXPECT_EQ(c.galloy, -1.0);  // mode 0 never writes the Gibbs energy
  const auto a = activities(0.7, 0.3, 373.15);
  for (int k : {1, 50, 100}) {
    EXPECT_NEAR(c.a(k, 2), a[0], 1e-12);
    EXPECT_NEAR(c.a(k, 4), a[0], 1e-12);  // a second species of the same name
    EXPECT_NEAR(c.a(k, 3), a[1], 1e-12);
    EXPECT_NEAR(c.gc(k, 2), (elec::GM_COPPER_CU(373.15, 0) - elec::GM_COPPER_CU(298.15, 0)) / 4.184, 1e-9);
  }
  EXPECT_EQ(c.a(1, 1), -7.0);
  c.run(2, 1, 100.0);
  EXPECT_DOUBLE_EQ(c.galloy, g1);
  // Without an evaluation mode 0 copies the fractions.
  c.run(0, 1, 100.0, 0);
  EXPECT_EQ(c.a(3, 2), 0.7);
  EXPECT_EQ(c.gc(3, 2), -7.0);
  // Fewer rows than 100: only those are written.
  c.rows = 3;
  c.run(0, 1, 100.0);
  EXPECT_NEAR(c.a(3, 3), a[1], 1e-12);
}

TEST(Alloyt, RepeatedCallsGiveIdenticalResults) {
  Call c;
  c.x = {0.45, 0.55, 0, 0, 0, 0};
  c.run(1, 1, 150.0);
  const double first = c.galloy;
  c.x = {0.7, 0.3, 0, 0, 0, 0};
  c.run(1, 1, 150.0);
  c.x = {0.45, 0.55, 0, 0, 0, 0};
  c.run(1, 1, 150.0);
  EXPECT_EQ(c.galloy, first);
}

// A type outside 1-6 used to give a Gibbs energy of 0 without a word; modes 1 and 2 without an
// evaluation took logarithms of zeroed activities.
TEST(Alloyt, RefusesUnknownTypeAndModesWithoutEvaluation) {
  Call c;
  c.x = {0.7, 0.3, 0, 0, 0, 0};
  for (int type : {0, 7}) {
    try {
      c.run(1, type, 25.0);
      ADD_FAILURE() << type;
    } catch (const base::FatalStop& e) {
      EXPECT_NE(std::string(e.what()).find("alloyt:"), std::string::npos);
    }
  }
  for (int mode : {1, 2}) {
    try {
      c.run(mode, 1, 25.0, 0);
      ADD_FAILURE() << mode;
    } catch (const base::FatalStop& e) {
      EXPECT_NE(std::string(e.what()).find("alloyt:"), std::string::npos);
    }
  }
}

}  // namespace alloys_alloyt_test
