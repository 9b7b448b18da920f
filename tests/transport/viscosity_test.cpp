/*
 * Tests solution viscosity in water and in mixed solvents: a long-range term, a term linear in
 * concentration and pair terms, added up as a viscosity relative to the solvent. VISCOS and
 * AQUREGA read engine tables that outlive a single test, so a test first sets the state, then
 * clears the coefficients, and clears the ready flag before VISCOS so that the species lists are
 * gathered anew. PREVISA, VISBCO and PREVIS2 take their data as arguments. Expected values reuse
 * AVIS for the long-range part, which leaves the other terms to be checked by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "aqueous_state.hpp"
#include "data/records.hpp"
#include "transport/arrays.hpp"
#include "transport/engine_data.hpp"
#include "transport/viscosity.hpp"

using namespace elec;

namespace transport_viscosity_test {

// Water viscosity in mPa s, the unit in which VISCOS and PREVIS2 return eta.
double water_mpas(double t) {
  double e = 0.0;
  H2OVIS(t, e);
  return 1000.0 * e;
}

// Zeroes the three B coefficients of species 1 to 300 and the pair count, so that values written
// by an earlier test do not add to the next result. Tests that need coefficients write them after
// this call.
void clear_b() {
  trtest::engine_arrays();
  eng::AqTables M = eng::aq();
  for (int i = 1; i <= 300; ++i) M.BVISSP(1, i) = M.BVISSP(2, i) = M.BVISSP(3, i) = 0.0;
  M.NVISPR = 0;
}

TEST(Viscos, PureWaterIsTheWaterViscosity) {
  trtest::set_state({});
  clear_b();
  // Clearing the flag makes the next VISCOS gather its species lists; left at 1, it would go on
  // using those of the previous state.
  data::VISCOSD.VISRDY = 0;
  double eta = 0.0, etar = 0.0;
  VISCOS(298.15, eta, etar);
  EXPECT_DOUBLE_EQ(etar, 1.0);
  EXPECT_NEAR(eta, 0.8907, 5e-5);
}

TEST(Viscos, DiluteKClFollowsTheFalkenhagenLimitingLaw) {
  // Falkenhagen coefficient A of KCl in water at 25 C: 0.00505 (L/mol)^0.5.
  const double c = 1e-4;
  trtest::set_state({{"K+", 1.0, c, 73.48, 1.33}, {"CL-", -1.0, c, 76.35, 1.81}});
  clear_b();
  data::VISCOSD.VISRDY = 0;
  double eta = 0.0, etar = 0.0;
  VISCOS(298.15, eta, etar);
  // The B coefficients are zero, so the excess over 1 comes from the square-root term: at c = 1e-4
  // it is about 0.00505 * 0.01 = 5.05e-5.
  EXPECT_NEAR((etar - 1.0) / std::sqrt(c), 0.00505, 0.0003);
  EXPECT_NEAR(eta, etar * water_mpas(298.15), 1e-12);
}

TEST(Viscos, BCoefficientsOfSpeciesAndComposites) {
  // NaCl: B(Na+) = 0.086, B(Cl-) = -0.007 L/mol; a composite NACLAQ made of both.
  const double c = 0.5;
  trtest::set_state({{"NA+", 1.0, c, 50.1, 0.95}, {"CL-", -1.0, c, 76.35, 1.81}, {"NACLAQ", 0.0, 0.2, 0.0, 0.0}});
  clear_b();
  eng::AqTables M = eng::aq();
  M.BVISSP(1, 2) = 0.086;
  M.BVISSP(1, 3) = -0.007;
  // Species 4 is the composite, water being species 1. The value -99 says it has no coefficient,
  // which sends the lookup to its constituents.
  M.BVISSP(1, 4) = -99.0;
  // Registers the composite: its species index, the offset 0 into the constituent lists, two
  // constituents, and then one each of species 2 and 3.
  ++M.NALENT;
  M.IALSPC(M.NALENT) = 4;
  M.NALMPT(M.NALENT) = 0;
  M.NALCNS(M.NALENT) = 2;
  M.IALCSP(1) = 2;
  M.IALCNS(1) = 1;
  M.IALCSP(2) = 3;
  M.IALCNS(2) = 1;
  data::VISCOSD.VISRDY = 0;
  double eta = 0.0, etar = 0.0, dlr = 0.0, etaw = 0.0;
  VISCOS(298.15, eta, etar);
  double chg[2] = {1.0, -1.0}, conc[2] = {c, c};
  int idx[2] = {2, 3};
  // AVIS gets the ions alone, since the uncharged composite adds nothing to the long-range term.
  AVIS(298.15, 2, VecR(chg, 2), VecR(conc, 2), VecI(idx, 2), dlr, etaw);
  // The ions add 0.5 * 0.079 = 0.0395 and the composite 0.2 * 0.079 = 0.0158.
  EXPECT_NEAR(etar, 1.0 + dlr + c * (0.086 - 0.007) + 0.2 * (0.086 - 0.007), 1e-9);
  clear_b();
}

TEST(Previsa, PairTermsCapsAndSign) {
  // Two ions of one salt; only a code-4 pair entry on the cation-anion block.
  double chg[2] = {1.0, -1.0}, conc[2] = {0.5, 0.5}, b[2] = {0.0, 0.0};
  int idx[2] = {2, 3};
  trtest::set_state({{"K+", 1.0, 0.5, 73.48, 1.33}, {"CL-", -1.0, 0.5, 76.35, 1.81}});
  // Three blocks of nine numbers for the species pairs (1, 1), (1, 2) and (2, 2); the first number
  // of a block is its code, and blocks left at code 0 add nothing.
  std::vector<double> pairs(3 * 9, 0.0);
  double* h = &pairs[1 * 9];  // block (1, 2)
  h[0] = 4.0;
  h[1] = 0.01;
  h[2] = 0.02;
  h[3] = 0.03;
  h[4] = 0.5;  // kappa
  double eta = 0.0, etar = 0.0, dlr = 0.0, etaw = 0.0;
  PREVISA(2, VecI(idx, 2), VecR(chg, 2), VecR(conc, 2), VecR(b, 2), VecR(pairs.data(), 27), 298.15, eta, etar);
  AVIS(298.15, 2, VecR(chg, 2), VecR(conc, 2), VecI(idx, 2), dlr, etaw);
  const double I = 0.5;
  // At I = 0.5 the exponential is exp(0.5 * 0.35355) = 1.1934 and f = 0.05580, so the pair part of
  // the result is 0.5 * 0.05580 * 0.25 = 0.00698.
  const double f = 0.01 + 0.02 * I + 0.03 * std::exp(0.5 * std::pow(I, 1.5));
  // The block (1, 2) is visited twice (k, p and p, k) with weights 1/2 each.
  EXPECT_NEAR(etar, 1.0 + dlr + 2.0 * 0.25 * f * I * I, 1e-12);
  // A negative total below -1 - dlr: the relative viscosity falls back to 1 + dlr.
  h[1] = -50.0;
  // The negative code lets the sum keep its sign: f is about -49.95, and the pair part about -6.24
  // would make the relative viscosity negative.
  h[0] = -4.0;
  PREVISA(2, VecI(idx, 2), VecR(chg, 2), VecR(conc, 2), VecR(b, 2), VecR(pairs.data(), 27), 298.15, eta, etar);
  EXPECT_NEAR(etar, 1.0 + dlr, 1e-12);
  // Unsigned: the negative species-species sum is cut at zero.
  h[0] = 4.0;
  PREVISA(2, VecI(idx, 2), VecR(chg, 2), VecR(conc, 2), VecR(b, 2), VecR(pairs.data(), 27), 298.15, eta, etar);
  EXPECT_NEAR(etar, 1.0 + dlr, 1e-12);
}

TEST(Visbco, TablesCompositesAndMissingData) {
  base::C16 lim[3] = {"NA+", "CL-", "NACLAQ"};
  std::vector<double> bd(3 * 3 * 1, 0.0);
  Tab3 B3(bd.data(), 3, 3, 1);
  B3(1, 1, 1) = 0.08;
  B3(2, 1, 1) = 0.01;
  B3(3, 1, 1) = 0.02;
  B3(1, 2, 1) = -0.007;
  // -99 again marks a species without its own coefficients; its constituent counts are one NA+ and
  // two CL-.
  B3(1, 3, 1) = -99.0;
  int ncns[3] = {0, 0, 2}, nucns[4 * 3] = {};
  std::vector<base::C16> cn(4 * 3);
  nucns[0 + 4 * 2] = 1;
  nucns[1 + 4 * 2] = 2;
  cn[0 + 4 * 2] = "NA+";
  cn[1 + 4 * 2] = "CL-";
  // The requested order differs from the table order, so the match has to go by name.
  base::C16 sp[3] = {"NACLAQ", "NA+", "XAQ"};
  double b[3];
  const double T = 323.15;
  VISBCO(3, VecN(sp, 3), 3, VecN(lim, 3), 1, B3, VecI(ncns, 3), MatI(nucns, 4, 3),
         base::ArrayRef<base::C16, 2>(cn.data(), 4, 3), T, MatR(b, 3, 1));
  // With T - 273.15 = 50 this is 0.08 + 0.01 * e = 0.10718, and the composite gives 0.10718 -
  // 0.014 = 0.09318. The offset is widened from float, as the double constant would shift the
  // result by more than 1e-14.
  const double bna = 0.08 + 0.01 * std::exp(0.02 * (T - static_cast<double>(273.15f)));
  EXPECT_NEAR(b[1], bna, 1e-14);
  EXPECT_NEAR(b[0], bna + 2.0 * (-0.007), 1e-14);
  EXPECT_EQ(b[2], 0.0);
  // A composite without constituents gives 0.
  ncns[2] = 0;
  VISBCO(1, VecN(sp, 1), 3, VecN(lim, 3), 1, B3, VecI(ncns, 3), MatI(nucns, 4, 3),
         base::ArrayRef<base::C16, 2>(cn.data(), 4, 3), T, MatR(b, 3, 1));
  EXPECT_EQ(b[0], 0.0);
}

TEST(Previs2, WaterAloneAgreesWithTheAqueousModel) {
  // KCl in water as a one-solvent mixed-solvent solution: the same long-range term as the
  // aqueous model (to the precision of the constants), and eta0 the water viscosity.
  const double c = 0.01;
  base::C16 names[3] = {"H2O", "K+", "CL-"};
  double z[3] = {0.0, 1.0, -1.0}, m[3] = {55.3, c, c};
  // Zero tables remove the pair and B contributions, leaving the long-range term for the
  // comparison.
  std::vector<double> pg(1 * 1 * 3, 0.0), tab4(1 * 1 * 3 * 2, 0.0), bmat(3, 0.0);
  std::vector<double> den(4, 0.0), epst(2, 0.0), vist(5, 0.0);
  int vtyp[1] = {1};
  base::C16 solv[1] = {"H2O"};
  int mtyp[3] = {1, 3, 3};
  // Limiting data: K+ and Cl- one point each in water.
  std::vector<double> tl(10 * 3, 0.0), vl(10 * 3, 0.0), bl(3, 0.0), rl(3, 0.0);
  std::vector<int> nt(3, 0), nc(3, 0), nu(12, 0);
  std::vector<base::C16> cn(12);
  // Water has no limiting points; each ion has one at 25 C. With ten rows per species, elements 10
  // and 20 are the first points of species 2 and 3.
  nt[1] = nt[2] = 1;
  tl[10] = tl[20] = 25.0;
  vl[10] = 73.48;
  vl[20] = 76.35;
  Previs2In in;
  in.NS = 3;
  in.NAMES = VecN(names, 3);
  in.Z = VecR(z, 3);
  in.M = VecR(m, 3);
  in.P = Tab3(pg.data(), 1, 1, 3);
  in.G = Tab3(pg.data(), 1, 1, 3);
  in.PTAB = Tab4{tab4.data(), 1, 1, 3};
  in.GTAB = Tab4{tab4.data(), 1, 1, 3};
  in.B = MatR(bmat.data(), 3, 1);
  in.T = 298.15;
  in.NSOLV = 1;
  in.SOLNAM = VecN(solv, 1);
  in.DEN = MatR(den.data(), 1, 4);
  in.EPSTAB = MatR(epst.data(), 1, 2);
  in.VISTAB = MatR(vist.data(), 1, 5);
  in.VISTYP = VecI(vtyp, 1);
  in.NMOD = 3;
  in.MODNAM = VecN(names, 3);
  in.MODTYP = VecI(mtyp, 3);
  in.MODZ = VecR(z, 3);
  in.NLIM = 3;
  in.LIMNAM = VecN(names, 3);
  in.ZLIM = VecR(z, 3);
  in.TAB = {Tab3(tl.data(), 10, 3, 1), Tab3(vl.data(), 10, 3, 1), MatI(nt.data(), 3, 1), MatR(bl.data(), 3, 1),
            VecR(rl.data(), 3), VecI(nc.data(), 3), MatI(nu.data(), 4, 3),
            base::ArrayRef<base::C16, 2>(cn.data(), 4, 3)};
  double eta = 0.0, etar = 0.0;
  PREVIS2(in, eta, etar);
  trtest::set_state({{"K+", 1.0, c, 73.48, 1.33}, {"CL-", -1.0, c, 76.35, 1.81}});
  clear_b();
  data::VISCOSD.VISRDY = 0;
  double ea = 0.0, ear = 0.0;
  VISCOS(298.15, ea, ear);
  // The excess over 1 is compared, not etar itself, because the excess is small at c = 0.01 and a
  // difference in it would otherwise vanish beside the 1.
  EXPECT_NEAR(etar - 1.0, ear - 1.0, 1e-3 * (ear - 1.0));
  EXPECT_NEAR(eta / etar, water_mpas(298.15), 1e-12);
}

TEST(Viscos, SpeciesListsAreGatheredOncePerModel) {
  const double c = 0.1;
  trtest::set_state({{"K+", 1.0, c, 73.48, 1.33}, {"CL-", -1.0, c, 76.35, 1.81}});
  clear_b();
  data::VISCOSD.VISRDY = 0;
  double e1 = 0.0, r1 = 0.0, e2 = 0.0, r2 = 0.0;
  VISCOS(298.15, e1, r1);
  EXPECT_EQ(data::VISCOSD.VISRDY, 1);
  // A changed charge table is not seen until the model is loaded again (flag cleared).
  eng::ZERM()(2) = 2.0;
  VISCOS(298.15, e2, r2);
  EXPECT_EQ(r2, r1);
  data::VISCOSD.VISRDY = 0;
  VISCOS(298.15, e2, r2);
  EXPECT_NE(r2, r1);
  // Puts the shared charge table back for the tests that follow.
  eng::ZERM()(2) = 1.0;
}

TEST(Aqurega, WaterFirstInModeThree) {
  trtest::set_state({{"K+", 1.0, 0.3, 73.48, 1.33}, {"CL-", -1.0, 0.3, 76.35, 1.81}});
  base::C16 names[4];
  double conc[4];
  int idx[4], n = 0;
  // Mode 3 lists water ahead of the ions, as species 1 with 55.50868; mode 2 leaves it out, so the
  // first name is K+ and the count drops from 3 to 2.
  AQUREGA(3, n, VecN(names, 4), VecR(conc, 4), VecI(idx, 4));
  ASSERT_EQ(n, 3);
  EXPECT_EQ(idx[0], 1);
  EXPECT_NEAR(conc[0], 55.50868, 1e-9);
  EXPECT_NEAR(conc[1], 0.3, 1e-12);
  AQUREGA(2, n, VecN(names, 4), VecR(conc, 4), VecI(idx, 4));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(names[0] == "K+");
}

}  // namespace transport_viscosity_test
