// The inflow at which a solid starts to precipitate (function 16) on the shipped halite model:
// the adjusted inflow that a caller reads (the inflow variable) must be the answer's. Water
// 55.508 mol at 220.977 C and 0.0572929 atm is all vapour; the NaCl inflow for a trace of halite
// computed from 0.00102197 mol came back with IERR 0 and 5.55e-7 mol of halite in the species
// vector, the inflow variable still at the start amount: function 1 with that amount holds
// 0.00102 mol of halite. The call fails clearly, or answers with the inflow that function 1
// at the answer's temperature and pressure turns into the answer's halite.
// Beside it a brine that saturates: from 5 mol of NaCl at 25 C and 1 atm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "tools/scratch_load.hpp"

namespace tools_road_precipitation_inflow_test {

struct Row {
  double start;   // the NaCl inflow the search starts from (mol)
  double tc, p;   // C, atm
  bool answers;   // the call must answer (else it may fail clearly)
};

TEST(RoadPrecipitationInflow, InflowReadIsTheAnswers) {
  const Row rows[] = {
      {0.001021970764, 220.977, 0.0572929, false},
      {5.0, 25.0, 1.0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.tc) + " C");
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped("h2o-nacl-halite");
    ASSERT_GT(m.nu, 0);
    const int k = m.input("NACLIN");
    const int ppt = m.species("NACLPPT");
    ASSERT_GT(k, 0);
    ASSERT_GT(ppt, 0);
    const scratch::Solved s =
        scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"NACLIN", r.start}}),
                        {.func = 16, .tc = r.tc, .p = r.p, .spec1 = static_cast<double>(ppt),
                         .spec2 = static_cast<double>(k), .solids = 0});
    if (!r.answers && s.ierr != 0) {
      EXPECT_EQ(s.ierr, 3);
      continue;
    }
    ASSERT_EQ(s.ierr, 0);
    const std::size_t t = elec::kSpecVecLen / 2 - 5;
    const double T = s.y[t], P = s.y[t + 1];
    const double halite = s.y[static_cast<std::size_t>(ppt - 1)];
    const double inflow = scratch::value("NACLIN");
    EXPECT_GT(halite, 0.0);
    const scratch::Solved plain = scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"NACLIN", inflow}}),
                                                  {.func = 1, .tc = T - 273.15, .p = P, .solids = 0});
    ASSERT_EQ(plain.ierr, 0) << "function 1 with " << inflow << " mol of NaCl";
    EXPECT_NEAR(plain.y[static_cast<std::size_t>(ppt - 1)], halite, 1e-6 * inflow + 1e-9 * 55.508);
  }
}

}  // namespace tools_road_precipitation_inflow_test
