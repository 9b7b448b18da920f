/*
 * Tests thermal conductivity of water, of pure and pseudo-component solvents, and of electrolyte
 * solutions, along with the lookup of solute increments. PRETHM takes a structure of views, which
 * the WaterOnly fixture builds over its own arrays. Its expected results start from H2OTHM, add
 * the species and pair contributions in W/(m K), and are scaled by 860.4206 at the end. SINTHM is
 * tested separately with hand-filled tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "transport/thermal.hpp"

using namespace elec;

namespace transport_thermal_test {

TEST(H2othm, WaterAt25C) {
  // 0.6065 W/(m K) at 25 C and 1 atm (IAPWS 2011 formulation).
  double l = 0.0;
  H2OTHM(298.15, 1.0, l);
  EXPECT_NEAR(l, 0.6065, 0.005);
}

TEST(Thmdip, ConstantPolynomialAndPseudoComponentAtOneAtmosphere) {
  const double c[5] = {0.2, 0, 0, 0, 0};
  double l = 0.0;
  THMDIP(350.0, c, l);
  EXPECT_EQ(l, 0.2);
  double a = 0.0, b = 0.0;
  PSEUDO_THERMK(350.0, 1.0, 700.0, 500.0, 2.5e6, a);
  // 500 K becomes 900 degrees Rankine and 350 K becomes 630, or 170.33 F, giving about 0.1129. The
  // exponent is widened from float because the double 0.2904 differs from it in about the eighth
  // digit, which the tolerance of 1e-12 could reveal.
  EXPECT_NEAR(a, 1.730734666 * std::pow(900.0, static_cast<double>(0.2904f)) * (0.009961 - 5.364e-6 * (630.0 - 459.67)),
              1e-12);
  PSEUDO_THERMK(350.0, 40.0, 700.0, 500.0, 2.5e6, b);
  EXPECT_NE(a, b);
}

// Water with two ions that start at zero amount. It owns the storage behind the views, so it has
// to outlive the structure returned by in.
struct WaterOnly {
  base::C16 names[3] = {"H2O", "NA+", "CL-"};
  base::C16 solv[1] = {"H2O"};
  double z[3] = {0.0, 1.0, -1.0}, x[3] = {55.5, 0.0, 0.0};
  double thkc[5] = {}, tv[5] = {}, m[1] = {18.015}, v[1] = {0.0}, ss[3] = {}, thk[3] = {};
  int ithk[1] = {1}, itv[1] = {1}, ityp[3] = {1, 3, 3};
  std::vector<int> krec;
  std::vector<double> vrec;
  // Call this again after changing krec or vrec: the record count and the data pointers are taken
  // at the moment of the call.
  PrethmIn in() {
    PrethmIn p;
    p.N = 3;
    p.NAMES = VecN(names, 3);
    p.Z = VecR(z, 3);
    p.X = VecR(x, 3);
    p.T = 298.15;
    p.P = 1.0;
    p.TRSTHK = MatR(thkc, 1, 5);
    p.ITRTHK = VecI(ithk, 1);
    p.M = VecR(m, 1);
    p.SSTHK = Tab3(ss, 1, 1, 3);
    p.THK = MatR(thk, 3, 1);
    p.NREC = static_cast<int>(vrec.size());
    p.KREC = MatI(krec.data(), 5, p.NREC);
    p.VREC = VecR(vrec.data(), p.NREC);
    p.TRSVIS = MatR(tv, 1, 5);
    p.ITRVIS = VecI(itv, 1);
    p.NSOLV = 1;
    p.SOLNAM = VecN(solv, 1);
    p.V = VecR(v, 1);
    p.NTRSPC = 3;
    p.TRVNAM = VecN(names, 3);
    p.ITRTYP = VecI(ityp, 3);
    return p;
  }
};

TEST(Prethm, SingleSolventAndPairGroups) {
  WaterOnly w;
  double out = 0.0, ratio = 0.0, lw = 0.0;
  // Saturation pressure, about 0.031 atm at 298.15 K. Water is evaluated at one atmosphere above
  // it, here 1.031 atm, and not at the P = 1 passed in.
  const double ps = std::exp(70.6 - 7346.371 / 298.15 + 0.006676507 * 298.15 - 9.033224 * std::log(298.15) +
                             6.132634e-7 * 298.15 * 298.15);
  H2OTHM(298.15, std::max(1.0, ps + 1.0), lw);
  PRETHM(w.in(), out, ratio);
  EXPECT_NEAR(out, 860.4206 * lw, 1e-9);
  EXPECT_EQ(ratio, 1.0);
  // Solute increments and one form-1 pair group: L = Ls + E1 W(Na) W(Cl).
  w.x[1] = w.x[2] = 1.0;
  w.thk[1] = -0.01;
  w.thk[2] = -0.02;
  // Two records of five keys for solvent pair (1, 1) and species 2 and 3: the header with form 1,
  // then its coefficient 0.005. The increments add -0.01 - 0.02 = -0.03.
  w.krec = {1, 1, 2, 3, 1, 1, 1, 2, 3, 2};
  w.vrec = {1.0, 0.005};
  PRETHM(w.in(), out, ratio);
  EXPECT_NEAR(out, 860.4206 * (lw - 0.03 + 0.005), 1e-9);
  // A header directly followed by another header adds nothing.
  w.krec = {1, 1, 2, 3, 1, 1, 1, 2, 3, 1, 1, 1, 2, 3, 2};
  w.vrec = {3.0, 1.0, 0.005};
  double out2 = 0.0;
  PRETHM(w.in(), out2, ratio);
  EXPECT_NEAR(out2, out, 1e-9);
}

// An increment is B1 + B2 * exp(B3 * (T - 273.15)), with the coefficient number as the first index
// of B. Species are matched by name, and XAQ, absent from the list, gets 0.
TEST(Sinthm, IncrementsFromTablesOrConstituents) {
  base::C16 list[3] = {"NA+", "CL-", "NACLAQ"};
  std::vector<double> b(3 * 3 * 1, 0.0);
  Tab3 B(b.data(), 3, 3, 1);
  B(1, 1, 1) = 0.1;
  B(1, 2, 1) = 0.2;
  B(2, 2, 1) = 0.05;
  B(3, 2, 1) = 0.01;
  // -99 marks a species without a value of its own, so NACLAQ is summed from its constituents, one
  // NA+ and two CL-.
  B(1, 3, 1) = -99.0;
  int ncl[3] = {0, 0, 2}, icl[4 * 3] = {};
  std::vector<base::C16> cln(12);
  icl[0 + 4 * 2] = 1;
  icl[1 + 4 * 2] = 2;
  cln[0 + 4 * 2] = "NA+";
  cln[1 + 4 * 2] = "CL-";
  base::C16 names[2] = {"NACLAQ", "XAQ"};
  double thk[2];
  SINTHM(2, VecN(names, 2), 3, VecN(list, 3), 1, B, VecI(ncl, 3), MatI(icl, 4, 3),
         base::ArrayRef<base::C16, 2>(cln.data(), 4, 3), 323.15, MatR(thk, 2, 1));
  // At 50 C the chloride increment is 0.2 + 0.05 * exp(0.5) = 0.2824, and the sum 0.1 + 2 * 0.2824
  // = 0.6649.
  EXPECT_NEAR(thk[0], 0.1 + 2.0 * (0.2 + 0.05 * std::exp(0.01 * 50.0)), 1e-12);
  EXPECT_EQ(thk[1], 0.0);
}

}  // namespace transport_thermal_test
