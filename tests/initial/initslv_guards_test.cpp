// Two guards of the initialisation solver on the shipped water + sodium chloride model: the
// species vector a temperature update rebuilds gives the vapour species its own saved estimate
// (not the entry at its reaction's number), and the site number of a complex species is never
// read past the end of the model's term list.
#include <gtest/gtest.h>

#include "data/records.hpp"
#include "initial/initres_impl.hpp"
#include "mini_model.hpp"
#include "services/names.hpp"
#include "shipped_point.hpp"

namespace initial_initslv_guards_test {

using namespace data;
using shippedpoint::reaction;
using shippedpoint::species;

class InitslvGuards : public shippedpoint::Shipped {};

// KH2OVAP is reaction 1 and its vapour species H2OVAP species 2: the vapour's entry takes its
// saved estimate; water's entry (number 1) and every other entry are cleared.
TEST_F(InitslvGuards, TemperatureUpdateGivesTheVapourSpeciesItsOwnEntry) {
  load("h2o-nacl", 55.508250191225926, 1.0, 298.15, 1.0);
  ASSERT_EQ(reaction("KH2OVAP"), 1);
  const int vap = species("H2OVAP");
  ASSERT_EQ(vap, 2);
  const int n = CSOL2A.NU + 3;
  mini::fresh(CSOL139.XSPEC, n);
  for (int j = 1; j <= n; ++j) {
    CSOL139.XSPEC(j) = 7.0;
    CTRA2A.BSTSAV(j) = 10.0 + j;
  }
  elec::initres::vapour_species_entries();
  for (int j = 1; j <= n; ++j) EXPECT_EQ(CSOL139.XSPEC(j), j == vap ? 12.0 : 0.0) << j;
  CSOL139.XSPEC.reset();
}

// The ion pair marked as a complex species with its activity variable "ANACLAQ": a term list
// whose variable term is followed by a built-in function 28 term gives the site number (the
// function's first constant argument); a list that ends at the variable term leaves it 0.
TEST_F(InitslvGuards, ComplexSiteNumberNeverReadsPastTheTermList) {
  load("h2o-nacl", 55.508250191225926, 1.0, 298.15, 1.0);
  const int pair = species("NACLAQ");
  const int v = elec::LOOKUPNAMEV("ANACLAQ");
  ASSERT_GT(pair, 0);
  ASSERT_GT(v, 0);
  CSOL2E.ICPM(pair) = 1;
  CENGIN.NUNKIN = 1;
  mini::fresh(CSOL139.IUNSP, CSOL2A.NU);
  mini::fresh(CSOL139.ISITE, CSOL2A.NU);
  CSOL139.IUNSP(1) = pair;
  auto& x = CSOL99;
  struct Case {
    int terms;
    int site;
  };
  for (const Case c : {Case{3, 4}, Case{2, 0}}) {
    SCOPED_TRACE(c.terms);
    mini::fresh(x.EXTRM1, c.terms);
    mini::fresh(x.EXTRMC, c.terms);
    mini::fresh(x.EXTRM3, c.terms);
    mini::fresh(x.EXARGV, 1);
    x.EXTRM1(1) = 1, x.EXTRMC(1) = 5.0;  // a function term of another kind
    x.EXTRM1(2) = 2, x.EXTRMC(2) = v;    // the activity variable
    if (c.terms == 3) x.EXTRM1(3) = 1, x.EXTRMC(3) = 28.0, x.EXTRM3(3) = 1;
    x.EXARGV(1) = 4.0;
    CSOL139.ISITE.fill(0);
    bool has = false;
    elec::initres::complex_sites(has);
    EXPECT_TRUE(has);
    EXPECT_EQ(CSOL139.ISITE(pair), c.site);
  }
  CSOL139.IUNSP.reset();
  CSOL139.ISITE.reset();
}

}  // namespace initial_initslv_guards_test
