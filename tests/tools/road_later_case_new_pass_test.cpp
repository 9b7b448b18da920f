// A later case of a multiple-case stand-alone run whose point takes a new pass, on the shipped
// cubic model of water and n-hexane (examples/h2o-hexane.dbs): water 55.508 with 0.4978 mol of
// n-hexane at 212.8 C and 44.804 atm, 0.1 % above its three-phase bubble pressure, fails its tries
// and is solved again in a new pass with the vapour held out, which gives the liquid.
// As the run's only case it so solves. As a later case (after the same feed at 50 atm, or at 150
// C) its new pass set the case up as a first one, read the run input past its last "END" and
// stopped the run as a case without a temperature; the new pass now reads the later case's
// records again and gives the answer of the case alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_later_case_new_pass_test {

struct Answer {
  std::string stop;
  int status = -1;
  double pt = NAN, vapour = NAN, liquid = NAN;  // "PT", "V", "LIQMOL"
};

Answer run(const std::string& input) {
  scratch::Dir dir({"h2o-hexane"});
  EXPECT_GT(scratch::Dir::load("h2o-hexane").nu, 0);
  Answer a;
  a.stop = scratch::stand_alone(input, "ELEC");
  a.status = data::CENGIN.NERR;
  a.pt = scratch::korval("PT");
  a.vapour = scratch::korval("V");
  a.liquid = scratch::korval("LIQMOL");
  return a;
}

TEST(RoadLaterCaseNewPass, LaterCaseGivesTheAnswerOfTheCaseAlone) {
  const std::string feed = "H2OIN 55.508\nC6H14IN 0.4978\n";
  for (const std::string& input : {"TEMP 212.8\nPRES 44.804\n" + feed + "END\n",
                                   "TEMP 212.8\nPRES 50\n" + feed + "END\nPRES 44.804\nEND\n",
                                   "TEMP 150\nPRES 50\n" + feed + "END\nTEMP 212.8\nPRES 44.804\nEND\n"}) {
    const Answer a = run(input);
    EXPECT_EQ(a.stop, "") << input;
    EXPECT_EQ(a.status, 0) << input;
    EXPECT_NEAR(a.pt, 44.804, 1e-9) << input;
    EXPECT_EQ(a.vapour, 0.0) << input;
    EXPECT_NEAR(a.liquid, 55.398343, 1e-6) << input;
  }
}

}  // namespace tools_road_later_case_new_pass_test
