// Vapour-forming inflows: inflows that all belong to input species with a vapour-phase species
// stay unchanged (flag 0); the vapour name is the stem before "IN " (the whole name when there
// is none) + "VAP"; mode 0 rebuilds the inflows from the case's inflow variables.
#include <gtest/gtest.h>

#include <vector>

#include "eos/eos.hpp"
#include "phases/phase_fixture.hpp"

namespace {

using namespace data;

class Vapmol : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    species("H2O", var("H2O", 0.0));
    species("H2OVAP", var("YH2O", 0.0));
    species("C4H10VAP", var("YC4H10", 0.0));
    species("C3H8VAP", var("YC3H8", 0.0));
  }
  int input(const std::string& name) {
    const int j = ++CSOL2A.NI;
    CSOL2J.SPNAME(j) = name;
    return j;
  }
};

TEST_F(Vapmol, AllVapourFormingInflowsStayUnchanged) {
  input("C4H10IN");
  input("C3H8");  // no "IN ": looked up as C3H8VAP
  input("H2OIN");
  std::vector<double> x{2.0, 0.5, 1e-3};
  int flag = 9;
  elec::VAPMOL(1, flag, {x.data(), 3});
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(x, (std::vector<double>{2.0, 0.5, 1e-3}));
}

TEST_F(Vapmol, ModeZeroRebuildsTheInflowsFromTheCaseVariables) {
  const int b = input("C4H10IN");
  const int p = input("C3H8IN");
  CSETUP.NFRPTR = var("FRAC", 0.5, 2);
  CSOL5B.NFYPTR(b) = var("FC4H10Y", 4.0, 2);
  CSOL5B.NFXPTR(b) = var("FC4H10X", 1.0, 2);
  CSOL5B.NFYPTR(p) = var("FC3H8Y", 0.0, 2);
  CSOL5B.NFXPTR(p) = var("FC3H8X", 0.25, 2);
  CENGIN.INFVAR(b) = var("C4H10IN", 0.0, 2);
  CENGIN.INFVAR(p) = var("C3H8IN", 0.0, 2);
  std::vector<double> x{9.0, 9.0};
  int flag = 9;
  elec::VAPMOL(0, flag, {x.data(), 2});
  EXPECT_EQ(flag, 0);
  EXPECT_DOUBLE_EQ(x[0], 4.0 * 0.5 + 1.0);
  EXPECT_DOUBLE_EQ(x[1], 0.25);
  EXPECT_DOUBLE_EQ(value("C4H10IN"), 3.0);
  EXPECT_DOUBLE_EQ(value("C3H8IN"), 0.25);
}

TEST_F(Vapmol, NoInflowIsLeftAlone) {
  input("C4H10IN");
  std::vector<double> x{0.0};
  int flag = 9;
  elec::VAPMOL(1, flag, {x.data(), 1});
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(x[0], 0.0);
}

}  // namespace
