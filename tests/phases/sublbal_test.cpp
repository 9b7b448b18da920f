// Material totals of the sublimation record for the ammonium chloride feed: by input species,
// by species through the composition matrix and from the compositions directly.
#include <gtest/gtest.h>

#include <vector>

#include "phases/sublimation_fixture.hpp"

namespace {

using namespace data;
using subltest::Ammonium;

TEST_F(Ammonium, SublbalKinds) {
  build({0.0, 0.0, 1.0});
  ASSERT_EQ(CSOL139.NSUBMAT, 3);  // N, H, Cl in the order the salt's feed lists them
  const int nu = CSOL2A.NU;
  base::Array<double, 2> mat(3, nu);
  std::vector<double> b(3, -1.0);
  int ierr = -1;
  elec::SUBLBAL(3, mat.ref(), {}, {b.data(), 3}, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(mat(2, solid_), 4.0);  // H in NH4Cl
  EXPECT_EQ(mat(3, nh3_), 0.0);    // no Cl in NH3
  EXPECT_EQ(b, std::vector<double>(3, 0.0));
  // 1 mol NH3 and 2 mol HCl fed as input species.
  std::vector<double> in = {1.0, 2.0, 0.0};
  elec::SUBLBAL(1, mat.ref(), {in.data(), 3}, {b.data(), 3}, ierr);
  EXPECT_EQ(b, (std::vector<double>{1.0, 5.0, 2.0}));
  // 0.5 mol of the solid and a negative amount, which does not count.
  std::vector<double> z(static_cast<std::size_t>(nu), 0.0);
  z[static_cast<std::size_t>(solid_ - 1)] = 0.5;
  z[static_cast<std::size_t>(hcl_ - 1)] = -3.0;
  for (int kind : {2, 4}) {
    elec::SUBLBAL(kind, mat.ref(), {z.data(), nu}, {b.data(), 3}, ierr);
    EXPECT_EQ(b, (std::vector<double>{0.5, 2.0, 0.5})) << kind;
  }
  elec::SUBLBAL(7, mat.ref(), {z.data(), nu}, {b.data(), 3}, ierr);
  EXPECT_EQ(b, std::vector<double>(3, 0.0));
}

}  // namespace
