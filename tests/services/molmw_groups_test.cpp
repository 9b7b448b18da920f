// Mean molar mass of the solids for SOL-class species whose solid group is missing: a species
// whose solid entry has no group (a plain solid), or whose group has no solid-mass variable,
// counts no amount, where the group lookup read outside the group list or the value vector;
// the group is found through the solid entry that the species' logarithmic variable links to.
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "services/unitconv.hpp"

namespace services_molmw_groups_test {

class SolidGroups : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    auto& e = data::CSOL2E;
    for (auto* a : {&e.IAQ, &e.IDOT, &e.IION, &e.IPPT, &e.ISOL, &e.IVAP}) fresh(*a, 3);
    fresh(data::CSOL2F.AMWSPE, 3);
    fresh(data::CSOL3L.KV, 8, 6);
    fresh(data::CSOL3L.AV, 6);
    fresh(data::CSOL5D.NVLOC, 3);
    fresh(data::CSOL5D.NALOC, 3);
    fresh(data::CSOL5E.NSOLTY, 4);
    fresh(data::CSOL5C.NIRUP, 6);
    fresh(data::CSOL21.MSOLGV, 10);
    data::CSOL5L.NSOLNM = 2;
    data::CSOL2A.NU = 3;
    // Species 2 a precipitate of 58.44 g/mol, one mole; species 3 a SOL species of 100 g/mol,
    // two moles per unit of its group's mass, through solid entry 2, which its logarithmic
    // variable 5 links to.
    const double mw[] = {18.0, 58.44, 100.0};
    for (int k = 1; k <= 3; ++k) {
      data::CSOL2F.AMWSPE(k) = mw[k - 1];
      data::CSOL5D.NVLOC(k) = k;
    }
    for (int v = 1; v <= 6; ++v) data::CSOL3L.KV(8, v) = v;
    e.IPPT(2) = 8;
    e.ISOL(3) = 5;
    data::CSOL5D.NALOC(3) = 5;
    data::CSOL5C.NIRUP(5) = 2;
    data::CSOL3L.AV(2) = 1.0;
    data::CSOL3L.AV(3) = 2.0;
    data::CSOL3L.AV(6) = 0.5;  // a solid-mass value
  }
};

TEST_F(SolidGroups, SolSpeciesWithoutGroupOrMassVariableCountsNothing) {
  struct Case {
    int group;     // the group of solid entry 2
    int variable;  // the group's solid-mass variable
    double wm;
  };
  const Case cases[] = {
      {0, 6, 58.44},                              // a plain solid entry: no group
      {1, 0, 58.44},                              // the layout found no mass variable
      {1, 6, (58.44 * 1.0 + 100.0 * 1.0) / 2.0},  // 2 mol per unit times 0.5
  };
  for (const Case& c : cases) {
    data::CSOL5E.NSOLTY(2) = c.group;
    data::CSOL21.MSOLGV(1) = c.variable;
    double wm = -1.0;
    elec::MOLMW(3, wm);
    EXPECT_DOUBLE_EQ(wm, c.wm) << "group " << c.group << ", variable " << c.variable;
  }
  EXPECT_EQ(elec::solid_group(3), 1);
  data::CSOL5C.NIRUP(5) = 9;  // beyond the solid entries
  EXPECT_EQ(elec::solid_group(3), 0);
  data::CSOL5D.NALOC(3) = 9;  // beyond the variables
  EXPECT_EQ(elec::solid_group(3), 0);
}

}  // namespace services_molmw_groups_test
