// The main road: the phase inclusion analysis after convergence at a converged bubble point of
// every shipped model (the hand state of sodium chloride at 1 mol/kg with a small vapour amount)
// changes nothing, proposes nothing and leaves the phase set standing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "phases/phases.hpp"
#include "services/names.hpp"
#include "solver/layout_fixture.hpp"
#include "thermo/vars.hpp"
#include "tools/hand_states.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

class ShippedRoad : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { data::fresh_state(); }
};

TEST_P(ShippedRoad, FullAnalysisAtAConvergedBubblePointChangesNothing) {
  ASSERT_TRUE(shipped::read(GetParam()));
  solvertest::prepare_model();
  solvertest::set_input_values(evaltest::hand_state_nacl_1molal());
  solvertest::lay_out();
  ASSERT_GT(elec::vars::by_name("V"), 0.0);
  elec::SPFNEV();
  // The halite model: the solid's slot as the layout pairs it (its reaction's algebraic
  // equation), excluded, as at a point undersaturated with it.
  const int solid = elec::LOOKUPNAMEV("NACLPPT");
  if (solid > 0) {
    const int r = elec::LOOKUPAKNAME("KNACLPPT");
    ASSERT_GT(r, 0);
    // Equation 19 of the listing, algebraic equation 6: "reaction KNACLPPT".
    const int e = 19;
    ASSERT_EQ(CSOL3L.KE(1, e), 1);
    int k = 0;
    for (int q = 1; q <= e; ++q) k += CSOL3L.KE(1, q) == 1;
    ASSERT_GT(e, 0);
    CSOL3G.ISLDEQ(k) = 1;
    CSOL3G.ISLDXQ(k) = 1;
    CSOL3G.ISLDXI(k) = k;
    CSOL3G.NPWOW(k) = 0;
    // The slot names the solid's unknown in the unknown list the solver builds.
    ASSERT_EQ(CSOL3L.KV(5, solid), 1);
    engine::build_unknown_list();
    int u = 0;
    for (int w = 1; w <= solid; ++w) u += CSOL3L.KV(5, w) == 1 ? 1 : 0;
    CSOL3G.ISLDID(k) = u;
    CSOL3J.LSLDAV(k) = CSOL3L.KV(8, solid);
    CENGIN.IEQVAR(solid) = e;
    CSOL5C.NALG(r + 1) = k;
    CSOL97.NEQALG(k) = e;
    CSOL5L.NSOL = 1;
    CSOL5L.SOLNAM(1) = "NACLPPT";
  }
  CSOL3N.IOPTN(77) = 1;
  CENGIN.IPHSTA = 1;
  CENGIN.IPRECI = 0;
  CENGIN.NERR = 0;
  const std::vector<double> before(CSOL3L.AV.begin(), CSOL3L.AV.end());
  int nfin = -1;
  elec::PHASEX(0, nfin);
  EXPECT_EQ(nfin, 0);
  EXPECT_EQ(CENGIN.IPHSTA, 1);
  EXPECT_EQ(CENGIN.IPRECI, 0);
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_EQ(CSETUP.VELIM, 0.0);
  const std::vector<double> after(CSOL3L.AV.begin(), CSOL3L.AV.end());
  EXPECT_TRUE(before == after);
  if (solid > 0) {
    const double s = CENGIN.SCLTND(elec::LOOKUPVNAME("NACLPPT"));
    EXPECT_GT(s, 0.0);
    EXPECT_LT(s, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedRoad,
                         ::testing::Values("h2o-nacl.dbs", "h2o-nacl-pitzer.dbs", "h2o-kcl-nacl-pitzer.dbs",
                                           "h2o-nacl-halite.dbs"),
                         [](const auto& p) {
                           std::string n = p.param;
                           n = n.substr(0, n.find('.'));
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
