// Pure phases on the shipped halite model: halite forms from a feed above its solubility
// (about 6.15 mol/kg in the model) and stays out of a dilute one, with its saturation index in
// the result table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "services/names.hpp"
#include "gibbsmin/shipped_point.hpp"
#include "services/streams.hpp"
#include "tools/hand_states.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

class Halite : public ::testing::Test {
 protected:
  void SetUp() override { gmintest::load_point("h2o-nacl-halite.dbs"); }
  void TearDown() override {
    CSERVS.IPROUE = 0;
    data::fresh_state();
  }
  static int run(double salt, double tc = 25.0, int novap = 1) {
    std::vector<double> f(static_cast<std::size_t>(CSOL2A.NI), 0.0);
    f[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508250191225926;
    f[static_cast<std::size_t>(elec::LOOKUPSPNAME("NACLIN") - 1)] = salt;
    double p = 1.0, org = 0;
    int ierr = -1;
    aq_ = vap_ = -1.0;
    elec::GMIN(1, tc, p, 0, 0.0, static_cast<int>(f.size()), base::ArrayRef<double, 1>(f.data(), static_cast<long>(f.size())),
               novap, 1, 0, aq_, vap_, org, ierr);
    return ierr;
  }
  static inline double aq_ = 0.0, vap_ = 0.0;
};

TEST_F(Halite, FormsAboveItsSolubilityOnly) {
  const int solid = elec::LOOKUPVNAME("NACLPPT"), na = elec::LOOKUPVNAME("NAION");
  ASSERT_GT(solid, 0);
  ASSERT_EQ(run(8.0), 0);
  EXPECT_GT(CENGIN.SPXINI(solid), 1.0);
  EXPECT_NEAR(CENGIN.SPXINI(na), 6.15, 0.1);
  EXPECT_NEAR(CENGIN.SPXINI(solid) + CENGIN.SPXINI(na) * CENGIN.SPXINI(1) / 55.508250191225926, 8.0, 1e-4);
  static std::vector<std::string> lines;
  lines.clear();
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 0;
  elec::SET_FILEFCALL([](int&, int&, const char* text, int len, int&) {
    lines.emplace_back(text, static_cast<std::size_t>(len));
    return 1;
  });
  ASSERT_EQ(run(1.0), 0);
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  EXPECT_EQ(CENGIN.SPXINI(solid), 0.0);
  EXPECT_NEAR(CENGIN.SPXINI(na), 1.0, 1e-4);
  bool heading = false, negative = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("log SI") != std::string::npos) heading = true;
    if (heading && lines[i].rfind(" NACLPPT", 0) == 0) negative = std::stod(lines[i].substr(14)) < 0.0;
  }
  EXPECT_TRUE(heading);
  EXPECT_TRUE(negative);
}

// The result table of a point that forms halite: the mole table, two empty lines, then the pure
// phases present with their amounts.
TEST_F(Halite, TwoEmptyLinesBetweenTheMoleTableAndThePurePhases) {
  static std::vector<std::string> lines;
  lines.clear();
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 0;
  elec::SET_FILEFCALL([](int&, int&, const char* text, int len, int&) {
    std::string l(text, static_cast<std::size_t>(len));
    l.erase(l.find_last_not_of(' ') + 1);
    lines.push_back(l);
    return 1;
  });
  ASSERT_EQ(run(8.0), 0);
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  std::size_t head = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("MOLES") != std::string::npos && lines[i].find("MOL FRAC") != std::string::npos) head = i;
  ASSERT_LT(head, lines.size());
  std::size_t e = head + 1;
  while (e < lines.size() && !lines[e].empty()) ++e;
  ASSERT_LT(e + 2, lines.size());
  EXPECT_GT(e, head + 1);  // the mole table has rows
  EXPECT_EQ(lines[e], "");
  EXPECT_EQ(lines[e + 1], "");
  EXPECT_NE(lines[e + 2].find(" NACLPPT "), std::string::npos) << lines[e + 2];
}

// Above the boiling point the water goes into the vapour and the salt into halite. The ions,
// the liquid water and the hydrogen ion end on their bounds, and some of these bounds are
// implied by the others and the balances (no sodium ion and halite holding the sodium leave
// no chloride ion): counted as active columns they took the free direction between the liquid
// and the vapour water away and left the multiplier system singular (code 3, nothing written).
TEST_F(Halite, AboveTheBoilingPointTheWaterBoilsAndTheSaltFormsHalite) {
  const int solid = elec::LOOKUPVNAME("NACLPPT"), vap = elec::LOOKUPVNAME("H2OVAP");
  for (double tc : {120.0, 150.0, 200.0}) {
    SCOPED_TRACE(tc);
    ASSERT_EQ(run(1.0, tc, 0), 0);
    EXPECT_EQ(aq_, 0.0);
    EXPECT_NEAR(vap_, 55.508250191225926, 1e-9 * 55.508250191225926);
    EXPECT_NEAR(CENGIN.SPXINI(vap), 1.0, 1e-9);  // a vapour mole fraction
    EXPECT_NEAR(CENGIN.SPXINI(solid), 1.0, 1e-9);
    EXPECT_FALSE(GMINCALC.GX.allocated());
  }
}

}  // namespace

namespace {

// The temperature range of halite is read from its own column of the model file's solid
// tables, which number every solid-type species: here a suspended species holds column 1, with
// a range that excludes 25 C, and halite column 2, with a range that includes it. Before, the
// minimiser took the column from its own count of solids (1), so halite never formed.
TEST_F(Halite, RangeComesFromTheSpeciesOwnColumnOfTheSolidTables) {
  const int solid = elec::LOOKUPVNAME("NACLPPT");
  ASSERT_GT(solid, 0);
  auto& g = CSOL2G;
  ASSERT_GE(g.TSLDRG.extent(2), 2);
  ASSERT_EQ(g.SLDSPN(1), solid);
  g.SLDSPN(1) = elec::LOOKUPVNAME("NAION");  // stands for a suspended species
  g.SLDSPN(2) = solid;
  g.TSLDRG(1, 1) = 350.0;
  g.TSLDRG(2, 1) = 400.0;
  g.TSLDRG(1, 2) = 250.0;
  g.TSLDRG(2, 2) = 400.0;
  ASSERT_EQ(run(8.0), 0);
  EXPECT_GT(CENGIN.SPXINI(solid), 1.0);
}

}  // namespace
