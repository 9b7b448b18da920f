// The fugacity section of the solver's results listing on a solved point of the shipped water
// and n-butane model: the model's variables of the fugacity class ("AY" + a vapour species'
// stem: the log fugacity coefficients, in model order) are found when the model is laid out,
// and the listing, with the message-file print switch on as a caller sets it, shows each
// vapour species with the coefficient of its variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "reports/reports.hpp"
#include "services/names.hpp"
#include "setup/line_capture.hpp"
#include "tools/scratch_load.hpp"

namespace reports_road_fugacity_listing_test {

std::vector<std::string> listing() {
  auto& s = data::CSERVS;
  s.IPROUE = 1;
  s.IPRTRM = 0;
  capture::start();
  elec::SPPUT1(1, 2);
  elec::SET_FILEFCALL(nullptr);
  s.IPROUE = 0;
  return capture::lines();
}

TEST(RoadFugacityListing, ResultsListingShowsTheVapourSpeciesCoefficients) {
  scratch::Dir dir({"h2o-butane"});
  const scratch::Model m = scratch::Dir::load("h2o-butane");
  ASSERT_GT(m.nu, 0);
  // Water with some butane at 25 C and 1 atm: a vapour of both over the water.
  const scratch::Solved p = scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"C4H10IN", 1.0}}), {.func = 1});
  ASSERT_EQ(p.ierr, 0);
  const auto& e = data::CENGIN;
  // Both vapour species' variables are of the fugacity class: "AYC4H10" ends in a digit, which
  // the layout once read as an indexed name (class 0), leaving n-butane out of the section.
  ASSERT_EQ(e.NFUGSP, 2);
  EXPECT_EQ(e.LOCFUG(1), elec::LOOKUPNAMEV("AYH2O"));
  EXPECT_EQ(e.LOCFUG(2), elec::LOOKUPNAMEV("AYC4H10"));
  ASSERT_NE(e.VAPMOD, 1.0);  // no "IDEA" card: the section is written

  const std::vector<std::string> r = listing();
  const std::vector<std::string> head = {" FUGACITY COEFFICIENTS", " ---------------------", "",
                                         " VAPOR SPECIES        FUGACITY", " -------------        --------"};
  auto at = std::find(r.begin(), r.end(), head[0]);
  ASSERT_NE(at, r.end());
  ASSERT_GE(r.end() - at, 8);
  for (std::size_t k = 0; k < head.size(); ++k) EXPECT_EQ(at[static_cast<long>(k)], head[k]);
  EXPECT_EQ(at[5], " H2OVAP" + std::string(17, ' ') + base::format("(F6.4)", {std::exp(scratch::value("AYH2O"))}));
  EXPECT_EQ(at[6], " C4H10VAP               1.0000");  // the model's "AYC4H10 = 0."
  EXPECT_EQ(at[7], "1");  // the results heading follows the two species
  // The section comes before the results heading.
  EXPECT_LT(at - r.begin(), std::find(r.begin(), r.end(), " RESULTS/VARIABLES") - r.begin());

  // Under the ideal-vapour model the section is left out.
  data::CENGIN.VAPMOD = 1.0;
  const std::vector<std::string> ideal = listing();
  EXPECT_EQ(std::find(ideal.begin(), ideal.end(), head[0]), ideal.end());
}

// Under the NAKA vapour model (a run input's "NAKA" card) the listing takes the coefficients
// that model stores, not the variables: hand-set stored values on the solved butane point.
TEST(RoadFugacityListing, NakaModelListsItsStoredCoefficientsHandSet) {
  scratch::Dir dir({"h2o-butane"});
  const scratch::Model m = scratch::Dir::load("h2o-butane");
  ASSERT_GT(m.nu, 0);
  ASSERT_EQ(scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"C4H10IN", 1.0}}), {.func = 1}).ierr, 0);
  data::CENGIN.VAPMOD = 3.0;
  auto& fug = data::CSOL2D.FUGCO;
  ASSERT_TRUE(fug.allocated());
  ASSERT_GE(fug.size(), 2);
  fug(1) = 0.98765;
  fug(2) = 0.54321;
  const std::vector<std::string> r = listing();
  auto at = std::find(r.begin(), r.end(), " FUGACITY COEFFICIENTS");
  ASSERT_GE(r.end() - at, 8);
  EXPECT_EQ(at[5], " H2OVAP" + std::string(17, ' ') + "0.9877");
  EXPECT_EQ(at[6], " C4H10VAP               0.5432");
  EXPECT_EQ(at[7], "1");
}

}  // namespace reports_road_fugacity_listing_test
