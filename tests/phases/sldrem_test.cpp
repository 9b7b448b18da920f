// Removal of vanishing solids: only amounts strictly between 0 and 1e-8, never a "LT" name.
#include <gtest/gtest.h>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

// Builds each solid from a variable, an equation and a slot, runs elec::SLDREM over the shared
// phase tables and reads back what it changed. solid() has to run before SLDREM and returns the
// slot that the assertions index. A removed solid has NPWOW 0 and both its current and saved
// amounts 0, while ISLDXQ and ISLDXI mark the slot. The last test follows the message printed for
// a removal.
class Sldrem : public phasetest::Fixture {
 protected:
  // A solid NAME with amount a, included, in slot k paired with its own equation.
  int solid(const std::string& name, double a) {
    const int v = var(name, a);
    const int e = equation(1);
    const int k = ++slots_;
    slot(k, e, v, true, k, {});
    CSOL43.AVSAVE(CSOL3L.KV(8, v)) = a;
    return k;
  }
  int slots_ = 0;
};

struct Case {
  double amount;
  bool removed;
};
class SldremAmounts : public Sldrem, public ::testing::WithParamInterface<Case> {};

TEST_P(SldremAmounts, OnlyTinyPositiveAmountsAreRemoved) {
  const int k = solid("NACLPPT", GetParam().amount);
  elec::SLDREM();
  const bool removed = GetParam().removed;
  EXPECT_EQ(CSOL3G.NPWOW(k), removed ? 0 : 1);
  EXPECT_EQ(CSOL3G.ISLDXQ(k), removed ? 1 : 0);
  EXPECT_EQ(CSOL3G.ISLDXI(k), removed ? k : 0);
  EXPECT_EQ(value("NACLPPT"), removed ? 0.0 : GetParam().amount);
  EXPECT_EQ(CSOL43.AVSAVE(CSOL3L.KV(8, 1)), removed ? 0.0 : GetParam().amount);
}

INSTANTIATE_TEST_SUITE_P(Table, SldremAmounts,
                         ::testing::Values(Case{5e-9, true}, Case{1e-8, false}, Case{0.0, false}, Case{-1e-9, false},
                                           Case{1e-3, false}));

TEST_F(Sldrem, LtNameIsNeverRemovedAndAllQualifyingSolidsGoInOneCall) {
  // FELT has the same amount as NACLPPT, so only its name can keep it in.
  const int a = solid("FELT", 5e-9);
  const int b = solid("NACLPPT", 5e-9);
  const int c = solid("KCLPPT", 2e-9);
  elec::SLDREM();
  EXPECT_EQ(CSOL3G.NPWOW(a), 1);
  EXPECT_EQ(CSOL3G.NPWOW(b), 0);
  EXPECT_EQ(CSOL3G.NPWOW(c), 0);
}

}  // namespace

namespace {

TEST_F(Sldrem, RemovalIsReportedWithThePrintSwitchOn) {
  solid("NACLPPT", 5e-9);
  const auto lines = phasetest::message_lines([] { elec::SLDREM(); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 41), "**** Remove solid NACLPPT          value=");
  // The first solid is already at 0, so a second qualifying one is needed to show that NMSUPP, not
  // a lack of work, silences the message.
  CSERVS.NMSUPP = 1;
  solid("KCLPPT", 5e-9);
  EXPECT_TRUE(phasetest::message_lines([] { elec::SLDREM(); }).empty());
}

}  // namespace
