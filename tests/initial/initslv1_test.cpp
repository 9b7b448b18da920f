// The alternative initialisation solver INITSLV1 and its element-balance step INITSLV2 on the
// shipped water + sodium chloride model (ideal activity model: the property service returns
// ln gamma = 0 for every species, and water vapour at 1 atm has phi close to 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "initial/initial.hpp"
#include "services/streams.hpp"
#include "shipped_point.hpp"

namespace {

using namespace data;

std::vector<std::string> g_norm_lines;
int collect_norm_lines(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) g_norm_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

class Initslv1 : public shippedpoint::Shipped {
 protected:
  // The ideal model at 25 C, 1 atm with the inflow given; no vapour amount given.
  void point(double water, double salt) {
    load("h2o-nacl", water, salt, 298.15, 1.0);
    CSETUP.VAPOR = 0.0;
    CSETUP.VELIM = 0.0;
  }
  int run(double tc = 25.0, double patm = 1.0) {
    int ierr = -1;
    elec::INITSLV1(tc, patm, CSOL3E.VALI.ref(), ierr);
    return ierr;
  }
  // Amount of material code c in the species amounts n (entry 0 unused).
  static double material(int c, const std::vector<double>& n) {
    double t = 0.0;
    for (int j = 1; j <= CSOL2A.NU; ++j)
      for (int k = 1; k <= 10; ++k)
        if (CSOL2A.NCUMP(k, j) == c) t += CSOL2A.CROMP(k, j) * n[static_cast<std::size_t>(j)];
    return t;
  }
  static double inflow(int c) {
    double t = 0.0;
    for (int j = 1; j <= CSOL2A.NI; ++j)
      for (int k = 1; k <= 10; ++k)
        if (CSOL2A.NICUMP(k, j) == c) t += CSOL2A.CIROMP(k, j) * CSOL3E.VALI(j);
    return t;
  }
};

// Pure water at 25 C and 1 atm with the ideal model's unit activity coefficients: the
// hydrogen ion at 1.006e-7 mol/kg (pKw 13.995), no vapour, status 0.
TEST_F(Initslv1, PureWaterIdealModelUnitActivity) {
  point(55.508250191225926, 0.0);
  CENGIN.IVAPSV = 7;
  EXPECT_EQ(run(), 0);
  const int h = shippedpoint::species("HION"), oh = shippedpoint::species("OHION");
  ASSERT_GT(h, 0);
  EXPECT_NEAR(CSOL3E.BSTVAL(h), 1.006e-7, 0.01 * 1.006e-7);
  EXPECT_NEAR(CSOL3E.BSTVAL(oh), 1.006e-7, 0.01 * 1.006e-7);
  EXPECT_NEAR(CSOL3E.BSTVAL(1), 55.508250191225926, 1e-6);
  EXPECT_EQ(CSETUP.VAPOR, 0.0);
  EXPECT_EQ(CSETUP.VELIM, 1.0);
  // The basis-change count is kept in IVAPSV and left at its last value: 1 with nothing forced
  // into the basis (the 7 a caller left there does not survive).
  EXPECT_EQ(CENGIN.IVAPSV, 1);
  EXPECT_NEAR(CENGIN.FWATIN, 1.0, 1e-15);
}

// Salt water: the sodium and chloride of the estimate (per kilogram of water) are the inflow's.
TEST_F(Initslv1, SaltWaterKeepsTheSaltPerKilogram) {
  point(55.508250191225926, 1.0);
  EXPECT_EQ(run(), 0);
  const int na = shippedpoint::species("NAION"), cl = shippedpoint::species("CLION"),
            pair = shippedpoint::species("NACLAQ");
  ASSERT_GT(na, 0);
  ASSERT_GT(pair, 0);
  EXPECT_NEAR(CSOL3E.BSTVAL(na) + CSOL3E.BSTVAL(pair), 1.0, 2e-3);
  EXPECT_NEAR(CSOL3E.BSTVAL(cl) + CSOL3E.BSTVAL(pair), 1.0, 2e-3);
  for (int j = 1; j <= CSOL2A.NU; ++j) EXPECT_TRUE(std::isfinite(CSOL3E.BSTVAL(j))) << j;
}

// A given vapour amount is never changed and leaves the vapour in; a break request stops the
// solver with status 54 and nothing written.
TEST_F(Initslv1, GivenVapourAndBreakRequest) {
  point(55.508250191225926, 0.0);
  CSETUP.VAPOR = 0.5;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(CSETUP.VAPOR, 0.5);
  EXPECT_EQ(CSETUP.VELIM, 0.0);
  // The vapour composition of vapour-phase species k stands at YVAL(k).
  EXPECT_GT(CSOL3E.YVAL(1), 0.99);

  CSOL3E.BSTVAL(1) = -1.0;
  CENGIN.IABORT = 1;
  CENGIN.IERRMD = 0;
  CSETUP.VAPOR = 0.0;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(CENGIN.IERRMD, 54);
  EXPECT_EQ(CSOL3E.BSTVAL(1), -1.0);
  CENGIN.IABORT = 0;
  CENGIN.IERRMD = 0;
}

// INITSLV2: the liquid amount closes the total element balance to 1e-10, and the basis amounts
// then meet every element total of the inflow (the amounts are the mole fractions times one
// liquid total, so each element's ratio to its inflow total is the same to 1e-10).
TEST_F(Initslv1, ElementBalanceStepMeetsTheInflowTotals) {
  point(55.508250191225926, 1.0);
  const int nu = CSOL2A.NU;
  std::vector<double> x(static_cast<std::size_t>(nu + 1), 0.0);
  std::vector<int> ib(static_cast<std::size_t>(nu + 1), 0);
  const char* names[] = {"HION", "OHION", "NAION", "CLION", "NACLAQ"};
  const double frac[] = {1e-9, 1e-9, 0.02, 0.02, 1e-3};
  x[1] = 0.95;
  for (int k = 0; k < 5; ++k) x[static_cast<std::size_t>(shippedpoint::species(names[k]))] = frac[k];
  // All species outside the basis: only the liquid amount is found.
  double amlq = 0.0;
  auto X = base::ArrayRef<double, 1>(x.data() + 1, nu);
  auto IB = base::ArrayRef<int, 1>(ib.data() + 1, nu);
  const std::vector<double> x0 = x;
  elec::INITSLV2(CSOL3E.VALI.ref(), X, IB, amlq, 0.0);
  EXPECT_EQ(x, x0);  // a singular basis system leaves the mole fractions
  std::vector<double> n(x.size(), 0.0);
  for (int j = 1; j <= nu; ++j)
    if (j == 1 || CSOL2E.IAQ(j) > 0 || CSOL2E.IION(j) > 0) n[static_cast<std::size_t>(j)] = amlq * x[static_cast<std::size_t>(j)];
  std::vector<int> codes;
  for (int j = 1; j <= CSOL2A.NI; ++j)
    for (int k = 1; k <= 10; ++k)
      if (CSOL2A.NICUMP(k, j) > 0 && std::find(codes.begin(), codes.end(), CSOL2A.NICUMP(k, j)) == codes.end())
        codes.push_back(CSOL2A.NICUMP(k, j));
  double res = 0.0;
  for (int c : codes) res += inflow(c) - material(c, n);
  EXPECT_LE(std::fabs(res) / amlq, 1e-10);

  // Basis: as many species as elements.
  ASSERT_LE(codes.size(), 4u);
  int nb = 0;
  for (const char* s : {"H2O", "HION", "NAION", "CLION"})
    if (nb < static_cast<int>(codes.size())) ib[static_cast<std::size_t>(shippedpoint::species(s))] = 1, ++nb;
  elec::INITSLV2(CSOL3E.VALI.ref(), X, IB, amlq, 0.0);
  const double r0 = material(codes[0], x) / inflow(codes[0]);
  for (int c : codes) EXPECT_NEAR(material(c, x) / inflow(c), r0, 1e-10 * r0) << c;
}

// Water 1 mol and n-hexane 5 mol at 25 C, 1 atm on the mixed-solvent hexane model: in the first
// iterations dependent species whose mass-action mole fraction exceeds 1 are forced into the
// basis. A forced species takes its current value, not the mass-action value that forced it:
// that value is no change the iteration makes, and counted in the norm it moved the relaxation
// and the convergence test (the norm line read 0.23714E-05 at iteration 74).
TEST_F(Initslv1, ForcedBasisSpeciesCountWithTheirCurrentValue) {
  load("h2o-hexane-mse", 1.0, 5.0, 298.15, 1.0);
  CSETUP.VAPOR = 0.0;
  CSETUP.VELIM = 0.0;
  CSERVS.IPROUE = 1;
  CENGIN.NOTRSW = 0;
  CTRA2K.LINBUF.reset();
  CTRA2K.LINBUF.allocate(10);
  g_norm_lines.clear();
  elec::SET_FILEFCALL(&collect_norm_lines);
  const int ierr = run();
  elec::SET_FILEFCALL(nullptr);
  EXPECT_EQ(ierr, 0);
  int norm_lines = 0;
  for (const std::string& l : g_norm_lines)
    if (l.rfind("THE INITIALIZATION NORM=", 0) == 0) {
      ++norm_lines;
      EXPECT_EQ(l, "THE INITIALIZATION NORM=   0.18266E-05     86");
    }
  EXPECT_EQ(norm_lines, 1);
  for (int j = 1; j <= CSOL2A.NU; ++j) EXPECT_TRUE(std::isfinite(CSOL3E.BSTVAL(j))) << j;
}

}  // namespace
