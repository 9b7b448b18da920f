/*
 * Checks the unit codes, the unit cards and the conversions built on them. UNTINE sets the default
 * codes, UNTVEC replaces them from the words of a card in CARDWD, and UNTCNV converts a value with
 * the input codes IUNITI (IDIR 1) or the output codes IUNITO (IDIR 2). MOLMW supplies the mean
 * molar mass that a conversion for a whole phase needs. All of them work through shared records,
 * so the order of calls matters, and the tests call UNTINE again to return to the defaults.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/runtime.hpp"
#include "fixture.hpp"
#include "services/messages.hpp"
#include "services/unitconv.hpp"

namespace {

class UnitsTest : public ServicesTest {
 protected:
  // UNTINE comes last because it fills the code arrays and the word table that are set up just
  // before it.
  void SetUp() override {
    ServicesTest::SetUp();
    fresh(data::CSOL4A.IUNITI, 5);
    fresh(data::CSOL4A.IUNITO, 5);
    fresh(data::CSOL4B.CARDWD, 40);
    fresh(data::CSOL4B.UNITWD, 40);
    fresh(data::CSOL2F.AMWIN, 3);
    fresh(data::CSOL2F.AMWSPE, 3);
    // Used by conversions with K1 and K2 both 2: 36.0 on input becomes 36.0 / 18.0 = 2.0. With
    // both 1 the next value applies, and 2.0 on output becomes 2.0 * 58.44 = 116.88.
    data::CSOL2F.AMWSPE(2) = 18.0;
    data::CSOL2F.AMWIN(1) = 58.44;
    elec::UNTINE();
  }
  void output(int group, int code) { data::CSOL4A.IUNITO(group) = code; }
  void input(int group, int code) { data::CSOL4A.IUNITI(group) = code; }
  // Entries after the given words keep what an earlier card left there; an empty word is needed to
  // end a scan early.
  void card(std::initializer_list<const char*> words) {
    int j = 1;
    for (const char* w : words) data::CSOL4B.CARDWD(j++) = w;
  }
  // Returns the stop text, or "no stop" when the conversion returns, so a test can compare one
  // string.
  static std::string stop_text(double x, int idir, int group, int k1 = 0, int k2 = 0) {
    try {
      elec::UNTCNV(x, idir, group, k1, k2);
    } catch (const base::FatalStop& e) {
      return e.text();
    }
    return "no stop";
  }
};

TEST_F(UnitsTest, DefaultsAndWords) {
  const int defaults[] = {2, 1, 1, 2, 3};
  for (int g = 1; g <= 5; ++g) {
    EXPECT_EQ(data::CSOL4A.IUNITI(g), defaults[g - 1]);
    EXPECT_EQ(data::CSOL4A.IUNITO(g), data::CSOL4A.IUNITI(g));
  }
  EXPECT_EQ(data::CSOL4B.UNITWD(2), "CENTIGRADE");
  // A word stands at 8 * (group - 1) + code: MOLEFRAC is group 3, code 5, at 16 + 5 = 21, and
  // HOURS is group 5, code 3, at 32 + 3 = 35.
  EXPECT_EQ(data::CSOL4B.UNITWD(21), "MOLEFRAC");
  EXPECT_EQ(data::CSOL4B.UNITWD(35), "HOURS");
  EXPECT_TRUE(data::CSOL4B.UNITWD(5).blank());
}

// Flow rows combine a mass or mole factor with a time factor. With code 4 and time code 1,
// 453.59238 times the molar mass 18.0, over 453.59238, is 18.0, and over 3600 is 0.005. Without K1
// and K2 no molar mass enters. Group 5 gives 0 on output but passes the value through on input,
// and group 9 passes it through both ways.
TEST_F(UnitsTest, Conversions) {
  struct Case {
    int group, code;  // output (IDIR 2) or input (IDIR 1) code set for the group; 0 keeps the default
    int time;         // time code, 0 keeps the default
    double x;
    int idir, igroup, k1, k2;
    double want;
  } cases[] = {
      {0, 0, 0, 25.0, 1, 1, 0, 0, 298.15},
      {0, 0, 0, 298.15, 2, 1, 0, 0, 25.0},
      {1, 1, 0, 300.0, 2, 1, 0, 0, 300.0},
      {1, 3, 0, 300.0, 2, 1, 0, 0, 80.33},
      {1, 4, 0, 300.0, 2, 1, 0, 0, 540.0},
      {1, 3, 0, 80.33, 1, 1, 0, 0, 300.0},
      {1, 4, 0, 540.0, 1, 1, 0, 0, 300.0},
      {2, 2, 0, 1.0, 2, 2, 0, 0, 1.0 / 0.98692},
      {2, 4, 0, 1.0, 2, 2, 0, 0, 1.0 / 0.068046},
      {2, 3, 0, 1.0, 2, 2, 0, 0, 1.0 / 9.8692e-6},
      {2, 2, 0, 1.0, 1, 2, 0, 0, 0.98692},
      {3, 4, 1, 453.59238, 2, 3, 2, 2, 0.005},
      {3, 3, 0, 2.0, 2, 3, 1, 1, 116.88},
      {3, 2, 2, 453.59238 * 60, 2, 3, 0, 0, 1.0},
      {3, 3, 0, 5.0, 1, 3, 0, 0, 5.0},
      {3, 3, 0, 36.0, 1, 3, 2, 2, 2.0},
      {3, 4, 4, 24.0, 1, 3, 0, 0, 453.59238},
      {4, 1, 0, 251.99579, 2, 4, 0, 0, 1.0},
      {4, 3, 0, 1.0, 1, 4, 0, 0, 0.23888},
      {4, 2, 1, 3600.0, 2, 4, 0, 0, 1.0},
      {4, 2, 1, 1.0, 1, 4, 0, 0, 3600.0},
      {0, 0, 0, 7.0, 2, 5, 0, 0, 0.0},
      {0, 0, 0, 7.0, 2, 9, 0, 0, 7.0},
      {0, 0, 0, 7.0, 1, 9, 0, 0, 7.0},
      {0, 0, 0, 7.0, 1, 5, 0, 0, 7.0},
      {3, 2, 0, 16.01837, 2, 6, 0, 0, 1.0},
      {3, 3, 0, 16.01837, 2, 6, 0, 0, 16.01837},
      {3, 2, 0, 1.0, 2, 8, 0, 0, 0.035316},
      {3, 9, 0, 3.0, 2, 7, 0, 0, 3.0},
  };
  for (const auto& c : cases) {
    // Restores the defaults so that the codes of one case do not reach the next; a 0 in the table
    // relies on this.
    elec::UNTINE();
    if (c.group) (c.idir == 1 ? data::CSOL4A.IUNITI : data::CSOL4A.IUNITO)(c.group) = c.code;
    if (c.time) (c.idir == 1 ? data::CSOL4A.IUNITI : data::CSOL4A.IUNITO)(5) = c.time;
    // The tolerance is relative for large results and about 1e-9 near zero, where a purely
    // relative one would demand exact equality.
    EXPECT_NEAR(elec::UNTCNV(c.x, c.idir, c.igroup, c.k1, c.k2), c.want, 1e-9 * (1.0 + std::abs(c.want)))
        << "group " << c.igroup << " code " << c.code << " dir " << c.idir;
  }
}

TEST_F(UnitsTest, OneAtmosphereInBarAndPsia) {
  output(2, 2);
  EXPECT_NEAR(elec::UNTCNV(1.0, 2, 2, 0, 0), 1.0132534, 1e-7);
  output(2, 4);
  EXPECT_NEAR(elec::UNTCNV(1.0, 2, 2, 0, 0), 14.695941, 1e-6);
}

TEST_F(UnitsTest, MoleFractionOutput) {
  output(3, 5);
  data::CSERVS.UNTTOT = 4.0;
  // The result is 1.0 / 4.0 for each time code, 7 included, because a fraction carries no time
  // unit.
  for (const int t : {1, 2, 3, 4, 7}) {
    output(5, t);
    EXPECT_DOUBLE_EQ(elec::UNTCNV(1.0, 2, 3, 0, 0), 0.25);
  }
  // A zero total gives 0 instead of a division by zero.
  data::CSERVS.UNTTOT = 0.0;
  EXPECT_EQ(elec::UNTCNV(1.0, 2, 3, 0, 0), 0.0);
}

TEST_F(UnitsTest, UnitCards) {
  card({"UNITIN", "FAH", "PSIA"});
  // Mode 1 changes the input codes. Groups that the card does not name keep their defaults, here 1
  // for flow and 3 for time, and the output codes stay untouched.
  elec::UNTVEC(1);
  EXPECT_EQ(data::CSOL4A.IUNITI(1), 3);
  EXPECT_EQ(data::CSOL4A.IUNITI(2), 4);
  EXPECT_EQ(data::CSOL4A.IUNITI(3), 1);
  EXPECT_EQ(data::CSOL4A.IUNITI(5), 3);
  EXPECT_EQ(data::CSOL4A.IUNITO(1), 2);
  card({"UNITOU", "DAYS", "", "JOULES"});
  elec::UNTVEC(2);
  EXPECT_EQ(data::CSOL4A.IUNITO(5), 4);
  EXPECT_EQ(data::CSOL4A.IUNITO(4), 2);  // the scan stopped at the blank word
  card({"UNITOU", "XYZ", "KEL", "RAN", "lbs"});
  elec::UNTVEC(2);
  EXPECT_EQ(data::CSOL4A.IUNITO(1), 4);  // a later word of the group wins
  EXPECT_EQ(data::CSOL4A.IUNITO(3), 1);  // lower case matches nothing
  // In call mode 4 UNTINE applies the card itself, after the defaults, so no UNTVEC call is needed
  // here.
  data::CSERVS.ICMODE = 4;
  card({"UNITOU", "PAS"});
  elec::UNTINE();
  EXPECT_EQ(data::CSOL4A.IUNITO(2), 3);
}

TEST_F(UnitsTest, IllegalUnitsStop) {
  input(1, 5);
  EXPECT_EQ(stop_text(1.0, 1, 1), "untcnv:  ");
  EXPECT_EQ(elec::errprs_buffer()[0].trimmed(), " *** ERROR: ILLEGAL INPUT UNITS HAVE BEEN DESIGNATED FOR TEMPERATURE.");
  input(3, 5);
  EXPECT_EQ(stop_text(1.0, 1, 3), "untcnv:  ");
  EXPECT_EQ(elec::errprs_buffer()[0].trimmed(), " *** ERROR: ILLEGAL INPUT UNITS HAVE BEEN DESIGNATED FOR FLOW.");
  // Clears the illegal temperature and flow codes, so that the next stop can come from the time
  // code alone.
  elec::UNTINE();
  input(5, 0);
  // Places a known message in the buffer; finding it unchanged after the stop shows that the stop
  // wrote none.
  elec::ERRPRS(9, 0, 0, 0, 0, "", "");
  EXPECT_EQ(stop_text(1.0, 1, 4), "untcnv:  ");  // time code: no message
  EXPECT_EQ(elec::errprs_buffer()[0].trimmed(), " *** ERROR: EQUILIBRIUM COMPUTATION FAILED TO CONVERGE.");
  elec::UNTINE();
  output(2, 0);
  EXPECT_EQ(stop_text(1.0, 2, 2), "untcnv:  ");
  output(2, 1);
  // Code 3 needs a molar mass, so the next two calls get as far as the species selection and stop
  // there.
  output(3, 3);
  EXPECT_EQ(stop_text(1.0, 2, 3, 1, 3), "untcnv:  ");
  EXPECT_EQ(stop_text(1.0, 2, 3, 9, 1), "untcnv:  ");  // no such input species
  output(5, 6);
  EXPECT_EQ(stop_text(1.0, 2, 5), "untcnv:  ");
  // A direction other than 1 or 2 stops too.
  EXPECT_EQ(stop_text(1.0, 3, 1), "untcnv:  ");
  data::CSOL4A.IUNITI(1) = 0;  // codes are 0 until UNTINE runs
  EXPECT_EQ(stop_text(1.0, 1, 1), "untcnv:  ");
}

TEST_F(UnitsTest, MeanMolarMassOfTheSolids) {
  auto& e = data::CSOL2E;
  for (auto* a : {&e.IAQ, &e.IDOT, &e.IION, &e.IPPT, &e.ISOL, &e.IVAP}) fresh(*a, 4);
  fresh(data::CSOL2F.AMWSPE, 4);
  fresh(data::CSOL3L.KV, 8, 6);
  fresh(data::CSOL3L.AV, 6);
  fresh(data::CSOL5D.NVLOC, 4);
  fresh(data::CSOL5D.NALOC, 4);
  fresh(data::CSOL5E.NSOLTY, 4);
  fresh(data::CSOL5C.NIRUP, 6);
  fresh(data::CSOL21.MSOLGV, 10);
  data::CSOL5L.NSOLNM = 0;
  data::CSOL2A.NU = 4;
  // Species 2 a precipitate (58.44), 3 a solid of group 1 scaled by variable 5, 4 an ion.
  const double mw[] = {18.0, 58.44, 100.0, 23.0};
  for (int k = 1; k <= 4; ++k) {
    data::CSOL2F.AMWSPE(k) = mw[k - 1];
    data::CSOL5D.NVLOC(k) = k;
  }
  // Gives each variable the place in AV that equals its number, so AV(5) below is the value of
  // variable 5.
  for (int v = 1; v <= 6; ++v) data::CSOL3L.KV(8, v) = v;
  e.IPPT(2) = 14;
  e.ISOL(3) = 14;
  e.IION(4) = 3;
  // This entry and the next three tie species 3 to solid group 1 and its scaling variable 5.
  data::CSOL5D.NALOC(3) = 1;
  data::CSOL5C.NIRUP(1) = 1;  // the logarithmic variable's solid entry
  data::CSOL5E.NSOLTY(1) = 1;
  data::CSOL21.MSOLGV(1) = 5;
  // The start value -1 shows that MOLMW writes the 0 itself when there is nothing to average.
  double wm = -1.0;
  elec::MOLMW(3, wm);
  EXPECT_EQ(wm, 0.0);  // empty solid list
  data::CSOL5L.NSOLNM = 2;
  elec::MOLMW(3, wm);
  EXPECT_EQ(wm, 0.0);  // all amounts 0
  data::CSOL3L.AV(2) = 1.0;
  data::CSOL3L.AV(3) = 2.0;
  data::CSOL3L.AV(5) = 0.5;
  elec::MOLMW(3, wm);
  // Species 3 counts with 2.0 * 0.5 = 1.0 mole beside 1.0 mole of species 2, so the mean is 158.44
  // / 2 = 79.22.
  EXPECT_DOUBLE_EQ(wm, (58.44 * 1.0 + 100.0 * 1.0) / 2.0);
  output(3, 3);
  // Group 7 takes its molar mass from the solids: 2.0 * 79.22 = 158.44.
  EXPECT_DOUBLE_EQ(elec::UNTCNV(2.0, 2, 7, 0, 0), 2.0 * 79.22);
  // Liquid: water and the ion, scaled by the liquid total.
  data::CSERVS.IPLIQM = 6;
  data::CSOL3L.AV(6) = 2.0;
  data::CSOL3L.AV(1) = 3.0;
  data::CSOL3L.AV(4) = 1.0;
  elec::MOLMW(1, wm);
  // The total of 2.0 scales water to 6.0 and the ion to 2.0 moles: (108 + 46) / 8 = 19.25.
  EXPECT_DOUBLE_EQ(wm, (18.0 * 6.0 + 23.0 * 2.0) / 8.0);
  // Without a liquid-total variable the mean is 0, even though the species amounts are still set.
  data::CSERVS.IPLIQM = 0;
  elec::MOLMW(1, wm);
  EXPECT_EQ(wm, 0.0);
}

}  // namespace
