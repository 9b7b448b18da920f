// A given volume (function 18) on the shipped water + n-hexane and water + n-butane models, the
// water inflow searched from another start. Each volume is that of function 1 at the water
// inflow expected, so the answer is known: all vapour, vapour over the water liquid (water-rich),
// vapour over the hydrocarbon liquid (hydrocarbon-rich), and the two liquids either way round.
// The first row: function 1 with 55.5079065252 mol of water and 7.2653102 mol of n-hexane at
// 73.6981 C and 0.0129078 atm holds 62.7732167252 mol of vapour in 138.4001572 m3. From 38.8556
// mol of water the call failed with IERR 3: the plain points of its search along the water
// inflow each solved 1 mol of water whatever amount the search set (8.2653 mol of vapour, 18.2
// m3 at every trial), as the organic reference phase of the aqueous check reset the fraction
// of the adjusted stream, and with it the water inflow, to 1.
// The answer is checked against function 1 at the water inflow it reports: the same volume.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_volume_water_vapour_test {

struct Case {
  const char* what;
  const char* model;
  const char* other;  // the hydrocarbon's inflow
  double other_amount, tc, p;
  double volume;       // m3, given
  double start;        // the caller's water inflow
  double water;        // the water inflow expected (mol)
  double vapour;       // "V" expected (mol)
  double water_tol;    // relative
};

const Case kCases[] = {
    {"all vapour, water-rich", "h2o-hexane", "C6H14IN", 7.2653102, 73.6981, 0.0129078, 138.4001572, 38.8556,
     55.5079065252, 62.7732167252, 1e-8},
    {"all vapour, water-rich, from above", "h2o-hexane", "C6H14IN", 2.0, 100.0, 1.0, 0.9717783338, 45.0, 30.0, 32.0,
     1e-8},
    {"all vapour, hexane-rich", "h2o-hexane", "C6H14IN", 10.0, 100.0, 1.0, 0.3278673112, 3.0, 1.0, 11.0, 1e-7},
    {"vapour over the water liquid", "h2o-hexane", "C6H14IN", 1.0, 90.0, 1.0, 0.09712307718, 40.0, 55.508,
     3.259847561, 1e-6},
    {"vapour over the hexane liquid", "h2o-hexane", "C6H14IN", 5.0, 65.0, 1.0, 0.04539725772, 0.1, 0.2, 1.67558242,
     1e-6},
    {"the two liquids, water-rich", "h2o-hexane", "C6H14IN", 0.5, 60.0, 1.0, 0.001086143215, 70.0, 55.508, 0.0, 1e-6},
    {"the two liquids, hexane-rich", "h2o-hexane", "C6H14IN", 10.0, 50.0, 1.0, 0.001378296115, 2.0, 1.0, 0.0, 1e-5},
    {"all vapour, butane", "h2o-butane", "C4H10IN", 1.0, 120.0, 0.5, 0.7070706426, 5.0, 10.0, 11.0, 1e-8},
    {"vapour over the water liquid, butane", "h2o-butane", "C4H10IN", 1.0, 25.0, 1.0, 0.02556303701, 40.0, 55.508,
     1.031086186, 1e-5},
};

double volume_of(const scratch::Solved& s) { return s.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 2)]; }

TEST(RoadVolumeWaterVapour, WaterInflowForAVolumeAcrossThePhases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(c.model);
    ASSERT_GT(m.nu, 0);
    const int water = m.input("H2OIN");
    ASSERT_GT(water, 0);
    const auto fin = m.feed({{"H2OIN", c.start}, {c.other, c.other_amount}});
    const scratch::Solved s = scratch::eqcalc(fin, {.func = 18, .tc = c.tc, .p = c.p, .spec1 = c.volume,
                                                    .spec2 = static_cast<double>(water), .solids = 0});
    ASSERT_EQ(s.ierr, 0);
    const double found = scratch::value("H2OIN");
    EXPECT_NEAR(found, c.water, c.water_tol * c.water);
    EXPECT_NEAR(scratch::value(c.other), c.other_amount, 1e-9 * c.other_amount);
    EXPECT_NEAR(scratch::value("V"), c.vapour, 1e-6 * (c.vapour + 1e-3));
    EXPECT_NEAR(volume_of(s), c.volume, 1e-6 * c.volume);
    // All vapour: the volume is the vapour's.
    if (c.vapour >= 0.999999 * (c.water + c.other_amount))
      EXPECT_NEAR(scratch::value("VOLVAP") / 1000.0, c.volume, 1e-6 * c.volume);

    // Function 1 at the water inflow found holds the volume given.
    const scratch::Solved plain =
        scratch::eqcalc(m.feed({{"H2OIN", found}, {c.other, c.other_amount}}), {.func = 1, .tc = c.tc, .p = c.p, .solids = 0});
    ASSERT_EQ(plain.ierr, 0);
    EXPECT_NEAR(volume_of(plain), c.volume, 1e-6 * c.volume);
  }
}

// The second liquid without vapour, above n-hexane's critical temperature: function 1 with
// 0.001157 mol of water and 0.0069688 mol of n-hexane at 355.872 C and 197.937 atm holds all of
// it as the second liquid, 0.0081258 mol in 2.637430544e-6 m3. From other starts of either
// inflow the call came back with IERR 0 at the caller's start (or near it), its stream rows
// scaled to the volume and the model's "TOTO", "ENTHAL2" and "VOL" those of the start (water
// from 0.0008099: 0.0078407 mol in the stream beside "TOTO" 0.0077787, 2.6166e-6 m3 in "VOL").
// The answer's stream rows are function 1's at the inflows it reports, and "TOTO" is its row.
TEST(RoadVolumeWaterVapour, SecondLiquidVolumeSearchedAlongEitherInflow) {
  struct Start {
    const char* adjusted;
    double water, hexane;  // the caller's inflows (mol)
  };
  const Start kStarts[] = {
      {"H2OIN", 0.0003471, 0.0069688}, {"H2OIN", 0.0008099, 0.0069688}, {"H2OIN", 0.0017355, 0.0069688},
      {"C6H14IN", 0.001157, 0.00487816}, {"C6H14IN", 0.001157, 0.0104532}, {"C6H14IN", 0.001157, 0.0209064},
  };
  for (const Start& st : kStarts) {
    SCOPED_TRACE(std::string(st.adjusted) + " from " + std::to_string(st.water) + ", " + std::to_string(st.hexane));
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped("h2o-hexane");
    ASSERT_GT(m.nu, 0);
    const int adjusted = m.input(st.adjusted);
    ASSERT_GT(adjusted, 0);
    const scratch::Solved s = scratch::eqcalc(m.feed({{"H2OIN", st.water}, {"C6H14IN", st.hexane}}),
                                              {.func = 18, .tc = 355.872, .p = 197.937, .spec1 = 2.637430544e-6,
                                               .spec2 = static_cast<double>(adjusted), .solids = 0});
    ASSERT_EQ(s.ierr, 0);
    const double water = scratch::value("H2OIN"), hexane = scratch::value("C6H14IN");
    EXPECT_NEAR(water, 0.001157, 1e-6 * 0.001157);
    EXPECT_NEAR(hexane, 0.0069688, 1e-6 * 0.0069688);
    EXPECT_NEAR(scratch::value("TOTO"), 0.0081258, 1e-6 * 0.0081258);
    EXPECT_NEAR(scratch::value("VOL") / 1000.0, 2.637430544e-6, 1e-6 * 2.637430544e-6);
    EXPECT_NEAR(s.stream[static_cast<std::size_t>(data::CTRA2A.IGC(8))], 0.0081258, 1e-6 * 0.0081258);
    EXPECT_NEAR(s.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 1)], 0.0081258, 1e-6 * 0.0081258);
    EXPECT_NEAR(volume_of(s), 2.637430544e-6, 1e-6 * 2.637430544e-6);

    const scratch::Solved plain = scratch::eqcalc(m.feed({{"H2OIN", water}, {"C6H14IN", hexane}}),
                                                  {.func = 1, .tc = 355.872, .p = 197.937, .solids = 0});
    ASSERT_EQ(plain.ierr, 0);
    // The second liquid's amounts by inflow, its moles, enthalpy and volume, and the totals.
    for (const int k : {data::CTRA2A.IGC(7) + 1, data::CTRA2A.IGC(7) + 2, data::CTRA2A.IGC(8) + 1,
                        data::CTRA2A.IGC(8) + 4, data::CTRA2A.IGC(8) + 8, data::CTRA2A.IGC(10) + 2,
                        data::CTRA2A.IGC(10) + 3}) {
      const std::size_t u = static_cast<std::size_t>(k - 1);
      EXPECT_NEAR(s.stream[u], plain.stream[u], 1e-6 * std::abs(plain.stream[u])) << "stream entry " << k;
    }
  }
}

// A trace of the second liquid beside the water liquid on the mixed-solvent model: function 1
// with 55.5079714926 mol of water and 0.0053286732 mol of n-hexane at 171.549 C and 143.826 atm
// holds 0.001055220134 mol of the second liquid beside 55.51224505 mol of liquid in
// 0.001106203689 m3. From 72.1604 or 444.064 mol of water the call came back with IERR 0 at
// 55.50797108 mol as one liquid of 55.5133 mol ("TOTO" 0, enthalpy -3641917.95 J against
// -3641924.85 J): the trace moves the volume by less than its tolerance.
TEST(RoadVolumeWaterVapour, TraceSecondLiquidBesideTheWaterLiquid) {
  for (const double start : {72.1604, 444.064, 38.86, 6.94, 2000.0}) {
    SCOPED_TRACE("water from " + std::to_string(start));
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped("h2o-hexane-mse");
    ASSERT_GT(m.nu, 0);
    const int water = m.input("H2OIN");
    ASSERT_GT(water, 0);
    const scratch::Solved s = scratch::eqcalc(m.feed({{"H2OIN", start}, {"C6H14IN", 0.0053286732}}),
                                              {.func = 18, .tc = 171.549, .p = 143.826, .spec1 = 0.001106203689,
                                               .spec2 = static_cast<double>(water), .solids = 0});
    ASSERT_EQ(s.ierr, 0);
    const double found = scratch::value("H2OIN");
    EXPECT_NEAR(found, 55.5079714926, 1e-9 * 55.5079714926);
    EXPECT_NEAR(scratch::value("C6H14IN"), 0.0053286732, 1e-9 * 0.0053286732);
    EXPECT_NEAR(scratch::value("TOTO"), 0.001055220134, 1e-6 * 0.001055220134);
    EXPECT_NEAR(scratch::value("LIQMOL"), 55.51224505, 1e-9 * 55.51224505);
    EXPECT_NEAR(scratch::value("ENTHALPY"), -3641924.8543, 1e-3);
    EXPECT_NEAR(volume_of(s), 0.001106203689, 1e-6 * 0.001106203689);
    const double toto = scratch::value("TOTO"), h = scratch::value("ENTHALPY");

    // Function 1 at the water inflow found is the same state.
    const scratch::Solved plain = scratch::eqcalc(m.feed({{"H2OIN", found}, {"C6H14IN", 0.0053286732}}),
                                                  {.func = 1, .tc = 171.549, .p = 143.826, .solids = 0});
    ASSERT_EQ(plain.ierr, 0);
    EXPECT_NEAR(scratch::value("TOTO"), toto, 1e-6 * toto);
    EXPECT_NEAR(scratch::value("ENTHALPY"), h, 1e-3);
    EXPECT_NEAR(volume_of(plain), 0.001106203689, 1e-6 * 0.001106203689);
  }
}

}  // namespace tools_road_volume_water_vapour_test
