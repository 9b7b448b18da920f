// Scaling tendencies of the listed solids: the halite data (form 2) against the published
// solubility, the K-value forms and their scale conversions, the clip, switched-off species,
// and the mended faults (list entries outside the tables, a zero solid coefficient).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"
#include "services/streams.hpp"

namespace {

using namespace data;

using phasetest::kScale;

// Computes the scaling tendency of halite through elec::SOLPRESCALE and compares it with the
// exponential of the ion terms minus ln K. SetUp leaves the ion logarithms at 0, so a test that
// does not call salt() sees the constant alone. Tests change the solid's coefficients through
// row() and then call tend(), which uses mode 1 and passes the arrays. Mode 2 and the SOLCAL table
// take the ion values from the solver variables instead, so those tests set them first.
class Solprescale : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    liq_ = halite_scaling_point(na_, cl_);
    CSOL127.IACTMOD = 0;
    xln_.assign(5, 0.0);
    gln_.assign(5, 0.0);
  }
  double& row(int r, int k = 1) { return CENGIN.PRESCF(r, k); }
  // Sodium chloride at molality m with the mean molal activity coefficient g: mole fractions
  // m/(55.508 + 2m), mole-fraction-scale coefficients g (1 + 2m/55.508).
  void salt(double m, double g) {
    for (int s : {na_, cl_}) {
      xln_[static_cast<std::size_t>(s - 1)] = std::log(m / (55.508 + 2.0 * m));
      gln_[static_cast<std::size_t>(s - 1)] = std::log(g * (1.0 + 2.0 * m / 55.508));
    }
  }
  // The output starts at -1, a value no tendency can have, so a call that writes nothing differs
  // from one that writes 0.
  double tend(double totl = 1.0, int n = 1) {
    std::vector<double> t(static_cast<std::size_t>(n), -1.0);
    elec::SOLPRESCALE(1, 25.0, 1.0, totl, {xln_.data(), 5}, {gln_.data(), 5}, {t.data(), n});
    return t[0];
  }
  int liq_ = 0, na_ = 0, cl_ = 0;
  std::vector<double> xln_, gln_;
};

TEST_F(Solprescale, HaliteAtSixMolalIsJustBelowSaturation) {
  // ln K = 2163/592.48368 = 3.6507 (molal scale); gamma+- 0.986 at 6.0 mol/kg (Robinson and
  // Stokes); the published solubility is 6.15 mol/kg.
  salt(6.0, 0.986);
  // The divisor is R T in cal/mol: 1.9872 * 298.15 = 592.48368, matching the 25 C that tend()
  // passes.
  const double ln_k = 2163.0 / 592.48368;
  EXPECT_NEAR(ln_k, 3.6507, 5e-5);
  const double s = 2.0 * (std::log(6.0 / 67.508) + std::log(0.986 * (1.0 + 12.0 / 55.508)));
  EXPECT_NEAR(tend(), std::exp(s - (ln_k - 2.0 * kScale)), 1e-12);
  EXPECT_NEAR(tend(), 0.909, 0.0005);
  salt(1.0, 0.657);
  EXPECT_LT(tend(), 0.05);
}

TEST_F(Solprescale, TheMolalCoefficientWithoutScaleChangeGivesTheLowerValue) {
  for (int s : {na_, cl_}) {
    xln_[static_cast<std::size_t>(s - 1)] = std::log(6.0 / 67.508);
    gln_[static_cast<std::size_t>(s - 1)] = std::log(0.986);
  }
  // Leaving out the factor 1 + 12/55.508 = 1.2162 for both ions divides 0.909 by 1.2162 squared,
  // which gives 0.615.
  EXPECT_NEAR(tend(), 0.615, 0.0005);
}

TEST_F(Solprescale, FormOneConvertsWithEntry13AndNotAboveActivityType1) {
  row(1) = 1.0;
  row(2) = 1.0;  // log10 K = 1
  row(13) = 2.0;
  row(5) = 0.0;
  // The six decimals matter: the full ln 10 is about 9e-8 larger, which would exceed the 1e-12
  // tolerance.
  const double ln_k = 2.302585;
  EXPECT_NEAR(tend(), std::exp(-(ln_k - 2.0 * kScale)), 1e-12);
  CSOL127.IACTMOD = 2;
  EXPECT_NEAR(tend(), std::exp(-ln_k), 1e-12);
}

TEST_F(Solprescale, FormTwoWithoutConversionUnderActivityType2) {
  CSOL127.IACTMOD = 2;
  EXPECT_NEAR(tend(), std::exp(-2163.0 / 592.48368), 1e-12);
}

TEST_F(Solprescale, ClipAtTwoHundredUsesTheFixedValues) {
  row(2) = 200.0 * 592.48368;  // ln K = -200
  row(5) = 0.0;
  // This is e^200 and the value below is e^-200. Neither contains the 2 * kScale shift that the
  // other activity type 0 results have.
  EXPECT_EQ(tend(), 7.225973768125749e86);
  row(2) = -200.0 * 592.48368;
  EXPECT_EQ(tend(), 1.3838965267367376e-87);
}

TEST_F(Solprescale, SwitchedOffSpeciesGivesNoTendency) {
  CSOL5H.ISPON(cl_) = 0;
  EXPECT_EQ(tend(), 0.0);
}

TEST_F(Solprescale, EmptyOwnListGivesTheConstantAlone) {
  // A first entry after the last makes the list empty. The 2 * kScale shift still applies, so it
  // does not depend on the entries summed.
  row(11) = 3.0;
  row(12) = 2.0;
  EXPECT_NEAR(tend(), std::exp(-(2163.0 / 592.48368 - 2.0 * kScale)), 1e-12);
}

TEST_F(Solprescale, NothingChangesWithoutAPositiveTotalOrListedSolids) {
  EXPECT_EQ(tend(0.0), -1.0);
  CENGIN.NPRESC = 0;
  EXPECT_EQ(tend(), -1.0);
}

TEST_F(Solprescale, ModeTwoReadsTheCurrentValues) {
  salt(6.0, 0.986);
  elec::vars::set(CSOL5D.ILVS(na_), xln_[static_cast<std::size_t>(na_ - 1)] + gln_[static_cast<std::size_t>(na_ - 1)]);
  elec::vars::set(CSOL5D.ILVS(cl_), xln_[static_cast<std::size_t>(cl_ - 1)] + gln_[static_cast<std::size_t>(cl_ - 1)]);
  std::vector<double> t(1, -1.0);
  // Temperature, pressure, total and both arrays are empty or 0 here, so 0.909 can only come from
  // the variables set above, each holding ln x + ln gamma.
  elec::SOLPRESCALE(2, 0.0, 0.0, 0.0, {}, {}, {t.data(), 1});
  EXPECT_NEAR(t[0], 0.909, 0.0005);
  // Without liquid, mode 2 leaves the output untouched instead of writing 0.
  elec::vars::set(liq_, 0.0);
  t[0] = -1.0;
  elec::SOLPRESCALE(2, 0.0, 0.0, 0.0, {}, {}, {t.data(), 1});
  EXPECT_EQ(t[0], -1.0);
}

// Mended: the own list's first and last entry indexed the species list unchecked.
TEST_F(Solprescale, ListEntriesOutsideTheTablesAreNotRead) {
  row(11) = 1.0;
  row(12) = 1.0e7;
  CENGIN.PRESSP(3) = 999999;  // no species
  const double t = tend();
  EXPECT_TRUE(std::isfinite(t));
  // The ion logarithms are 0, so the constant alone remains only if the invalid entries add
  // nothing.
  EXPECT_NEAR(t, std::exp(-(2163.0 / 592.48368 - 2.0 * kScale)), 1e-12);
}

// Mended: a solid coefficient of 0 divided 0 by 0.
TEST_F(Solprescale, ZeroSolidCoefficientGivesNoTendency) {
  CENGIN.PRESNU(1) = 0.0;
  EXPECT_EQ(tend(), 0.0);
}

// The table of SOLCAL, read through the host line callback.
std::vector<std::string>& captured() {
  // The callback is a plain function pointer and cannot carry state, so the lines live in a static
  // shared between tests. Each test clears it before printing.
  static std::vector<std::string> lines;
  return lines;
}
int capture(int&, int&, const char* text, int len, int&) {
  std::string line(text, static_cast<std::size_t>(len));
  // Blank lines are dropped, which is why the test below counts four heading lines and one solid.
  if (line.find_first_not_of(' ') != std::string::npos) captured().push_back(line);
  return 1;
}

TEST_F(Solprescale, SolcalPrintsTheHaliteConstant) {
  salt(6.0, 0.986);
  elec::vars::set(CSOL5D.ILVS(na_), xln_[static_cast<std::size_t>(na_ - 1)] + gln_[static_cast<std::size_t>(na_ - 1)]);
  elec::vars::set(CSOL5D.ILVS(cl_), xln_[static_cast<std::size_t>(cl_ - 1)] + gln_[static_cast<std::size_t>(cl_ - 1)]);
  row(9) = 273.15;
  row(10) = 373.15;
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 0;
  captured().clear();
  elec::SET_FILEFCALL(capture);
  elec::SOLCAL();
  // The callback is taken out before the first ASSERT, because a failing ASSERT returns at once
  // and would leave it installed for later tests.
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  ASSERT_EQ(captured().size(), 4u + 1u) << "heading lines without the two empty ones, and one solid";
  EXPECT_EQ(captured()[0], "      TEMPERATURE: 298.1500 K");
  const std::string& line = captured().back();
  EXPECT_EQ(line.substr(1, 3), "  1");
  EXPECT_EQ(line.substr(5, 7), "NACLPPT");
  // K is printed on the molal scale, exp(3.6507) = 38.503, whereas the tendency in the next column
  // includes the scale change.
  EXPECT_EQ(line.substr(22, 12), " 3.85029E+01");
  EXPECT_EQ(line.substr(35, 12), " 9.09006E-01");
  EXPECT_EQ(line.substr(52, 6), "273.15");
  EXPECT_EQ(line.substr(64, 6), "373.15");
}

TEST_F(Solprescale, SolcalReportsNotAvailableForASwitchedOffSpecies) {
  CSOL5H.ISPON(cl_) = 0;
  CSERVS.IPROUE = 1;
  captured().clear();
  elec::SET_FILEFCALL(capture);
  elec::SOLCAL();
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  ASSERT_FALSE(captured().empty());
  // Columns 39 to 41 lie inside the tendency field that starts at 35. Only the tendency is lost,
  // since K needs no species values.
  EXPECT_EQ(captured().back().substr(39, 3), "N/A");
  EXPECT_EQ(captured().back().substr(22, 12), " 3.85029E+01");
}

}  // namespace
