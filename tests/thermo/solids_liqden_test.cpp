#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "services/streams.hpp"
#include "thermo/liqden.hpp"
#include "thermo/params.hpp"
#include "thermo/solids.hpp"
#include "thermo/temperature_reuse.hpp"
#include "model_fixture.hpp"

namespace {

using cf = std::complex<float>;

TEST(Liqden, RootsOfCubicSortedAndReal) {
  // (x - 1)(x - 2)(x - 3) = -6 + 11x - 6x^2 + x^3.
  cf a[4] = {cf(-6, 0), cf(11, 0), cf(-6, 0), cf(1, 0)};
  cf r[3];
  int ierr = -1;
  elec::ZROOTS(base::ArrayRef<cf, 1>(a, 4), 3, base::ArrayRef<cf, 1>(r, 3), true, ierr);
  ASSERT_EQ(ierr, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(r[k].real(), k + 1.0, 1e-5);
    EXPECT_EQ(r[k].imag(), 0.0f);
  }
  // A complex pair: x^2 + 1 times (x - 2).
  cf b[4] = {cf(-2, 0), cf(1, 0), cf(-2, 0), cf(1, 0)};
  elec::ZROOTS(base::ArrayRef<cf, 1>(b, 4), 3, base::ArrayRef<cf, 1>(r, 3), true, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(r[2].real(), 2.0, 1e-5);
  EXPECT_NEAR(std::fabs(r[0].imag()), 1.0, 1e-5);
}

class LiquidDensity : public thermo_test::ModelFixture {
 protected:
  void TearDown() override {
    data::CSOL147.LDENC.reset();
    data::CSOL147.VTRPAR.reset();
    data::CMSE16.IMSEB.reset();
    data::CSOL2G.CRITSP.reset();
    data::CSOL2G.VPCOEF.reset();
    data::CSOL37.VPRACK.reset();
    data::CUNTHM.IMSELS = 0;
    ModelFixture::TearDown();
  }
};

TEST_F(LiquidDensity, FourParameterEquation) {
  make_model(2, 1);
  thermo_test::fresh(data::CSOL147.LDENC, 4, 2);
  data::CUNTHM.IMSELS = 1;
  auto& c = data::CSOL147.LDENC;
  c(1, 2) = 2.0, c(2, 2) = 0.3, c(3, 2) = 500.0, c(4, 2) = 0.0;
  double v = 0.0;
  elec::LDENEQ(300.0, 2, v);
  EXPECT_NEAR(v, 1000.0 * 0.3 * 0.3 / 2.0, 1e-9);  // A4 = 0: the same at every temperature
  c(4, 2) = 0.28;
  double v1 = 0.0, v2 = 0.0;
  elec::LDENEQ(0.98 * 500.0 + 1.0, 2, v1);
  elec::LDENEQ(0.98 * 500.0 + 20.0, 2, v2);
  EXPECT_EQ(v1, v2);  // held at its value for T = 0.98 A3
  elec::LDENEQ(300.0, 1, v);  // no coefficients
  EXPECT_EQ(v, 0.0);
}

// SRK liquid volume of water from its vapour-phase partner: near the saturated-liquid volume
// in magnitude once translated; MODE 1 plus MODE 2 give back the SRK root.
TEST_F(LiquidDensity, TranslatedSrkVolume) {
  make_model(3, 1);
  data::CUNTHM.IMODTYP = 1;
  data::CSOL2A.NP = 1;
  data::CSOL2J.VNAME(2) = "H2OVAP";
  data::CSOL2J.VNAME(3) = "H2OAQ";
  thermo_test::fresh(data::CSOL2G.CRITSP, 3, 1);
  thermo_test::fresh(data::CSOL2G.VPCOEF, 5, 1);
  thermo_test::fresh(data::CSOL37.VPRACK, 2, 1);
  thermo_test::fresh(data::CSOL147.VTRPAR, 5, 3);
  thermo_test::fresh(data::CMSE16.IMSEB, 3);
  data::CMSE16.IMSEB(3) = 3;
  auto& cr = data::CSOL2G.CRITSP;
  cr(1, 1) = 647.1, cr(2, 1) = 217.7, cr(3, 1) = 0.344;
  auto& vp = data::CSOL2G.VPCOEF;  // ln(P/Pa) of water (DIPPR form)
  vp(1, 1) = 73.649, vp(2, 1) = -7258.2, vp(3, 1) = -7.3037, vp(4, 1) = 4.1653e-6, vp(5, 1) = 2.0;
  data::CSOL37.VPRACK(1, 1) = 55.9;
  auto& t = data::CSOL147.VTRPAR;
  t(1, 3) = 0.0, t(2, 3) = 0.0, t(3, 3) = 0.2338, t(4, 3) = 0.95, t(5, 3) = 0.5;
  double v1 = 0.0, v2 = 0.0;
  elec::LDENEQ2(1, 298.15, 1.0, 3, v1);
  elec::LDENEQ2(2, 298.15, 1.0, 3, v2);
  EXPECT_GT(v1, 10.0);
  EXPECT_LT(v1, 30.0);
  // The sum is the SRK liquid root at 1.02 times the vapour pressure: above the covolume.
  const double b = 7.2037001279999995 * 647.1 / (217.7 * 1.01325);
  EXPECT_GT(v1 + v2, b);
  // A name without "AQ " looks for "VAP" itself: none here.
  double v = -1.0;
  elec::LDENEQ2(1, 298.15, 1.0, 1, v);
  EXPECT_EQ(v, 0.0);
  data::CUNTHM.IMODTYP = 2;
  elec::LDENEQ2(1, 298.15, 1.0, 3, v);
  EXPECT_EQ(v, 0.0);
}

class Solids : public thermo_test::ModelFixture {
 protected:
  void TearDown() override {
    data::CSOL5L.SLDNAM.reset();
    data::CSOL8A.IPSOL.reset();
    data::CSOL2G.VSOLC.reset();
    data::CSOL5E.RHOSOL.reset();
    data::CSOL5E.IVSOLN.reset();
    data::CSOL5E.IVSOLM.reset();
    data::CSOL3L.KV.reset();
    data::CSOL3L.AV.reset();
    data::CSOL24A.SCLKCF.reset();
    data::CUNTHM.NSLDNM = 0;
    data::CUNTHM.ISOLOC = 0;
    ModelFixture::TearDown();
  }
  void two_solids() {
    make_model(4, 1);
    data::CSOL2J.VNAME(2) = "NACLPPT";
    data::CSOL2J.VNAME(3) = "KCLPPT";
    data::CSOL2J.VNAME(4) = "NACL.2H2O";
    data::CUNTHM.NSLDNM = 2;
    thermo_test::fresh(data::CSOL5L.SLDNAM, 2);
    data::CSOL5L.SLDNAM(1) = "NACLPPT";
    data::CSOL5L.SLDNAM(2) = "KCLPPT";
    thermo_test::fresh(data::CSOL8A.IPSOL, 4);
    thermo_test::fresh(data::CSOL2G.VSOLC, 2, 2);
    thermo_test::fresh(data::CSOL5E.RHOSOL, 2);
    thermo_test::fresh(data::CSOL5E.IVSOLN, 2);
    thermo_test::fresh(data::CSOL5E.IVSOLM, 2);
    auto& v = data::CSOL2G.VSOLC;
    v(1, 1) = 27.015, v(2, 1) = 0.004;  // halite, cm3/mol
    v(1, 2) = 37.524, v(2, 2) = -0.5;   // a large negative coefficient
    thermo_test::fresh(data::CSOL3L.KV, 8, 2);
    thermo_test::fresh(data::CSOL3L.AV, 2);
    data::CSOL3L.KV(8, 1) = 1;
    data::CSOL3L.KV(8, 2) = 2;
    data::CSOL5E.IVSOLN(1) = 1;
    data::CSOL5E.IVSOLN(2) = 2;
  }
};

// Above trace level 4 the solid links go to the message file once they are made: an empty line,
// then the title and the first NI entries of the table in fields of 5.
TEST_F(Solids, LinksTracedAboveLevelFour) {
  two_solids();
  data::CSOL2A.NI = 4;
  static std::vector<std::string> lines;
  lines.clear();
  data::CTRA2K.LINBUF.reset();
  data::CTRA2K.LINBUF.allocate(10);  // the engine's message-line buffer
  data::CSERVS.ITRACE = 5;
  data::CSERVS.IPROUE = 1;
  data::CSERVS.IOUEUN = 0;
  elec::SET_FILEFCALL([](int&, int&, const char* text, int len, int&) {
    lines.emplace_back(text, static_cast<std::size_t>(len));
    return 1;
  });
  elec::SOLLOC();
  elec::SET_FILEFCALL(nullptr);
  data::CSERVS.IPROUE = 0;
  data::CSERVS.ITRACE = 0;
  data::CTRA2K.LINBUF.reset();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(lines[1], "   SOLLOC, IPSOL:    0    1    2    0");
}

TEST_F(Solids, VolumesAndDensities) {
  two_solids();
  double rho = 0, v = 0;
  elec::SOLDEN(2, 298.15, rho, v);
  EXPECT_EQ(data::CSOL8A.IPSOL(2), 1);
  EXPECT_EQ(data::CSOL8A.IPSOL(3), 2);
  EXPECT_EQ(data::CSOL8A.IPSOL(4), 0);
  EXPECT_DOUBLE_EQ(v, 27.015 / 1000.0);
  EXPECT_DOUBLE_EQ(rho, 1000.0 / 27.015);
  elec::SOLDEN(1, 298.15, rho, v);  // not a solid
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(rho, 0.0);
  // Total of all solids: the second keeps at least 75 % of its volume.
  data::CSOL3L.AV(1) = 2.0;
  data::CSOL3L.AV(2) = 1.0;
  elec::SOLDEN(0, 348.15, rho, v);
  const double v1 = (27.015 + 50.0 * 0.004) / 1000.0, v2 = 0.75 * 37.524 / 1000.0;
  EXPECT_NEAR(v, 2.0 * v1 + v2, 1e-12);
  EXPECT_NEAR(rho, 3.0 / v, 1e-9);
  elec::SOLDEN(3, 348.15, rho, v);  // the single-solid branch follows the linear law
  EXPECT_NEAR(v, (37.524 - 25.0) / 1000.0, 1e-12);
  data::CSOL3L.AV(1) = data::CSOL3L.AV(2) = 0.0;
  elec::SOLDEN(0, 298.15, rho, v);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(rho, 0.0);
}

TEST_F(Solids, GibbsEnergyOfSolid) {
  const double cp[5] = {10.98, 0.0039, 0.0, 0.0, 0.0};
  double g = 0.0;
  elec::SLDPROP(298.15, 1.0, -91807.0, 17.24, 27.015, base::ArrayRef<const double, 1>(cp, 5), g);
  EXPECT_DOUBLE_EQ(g, -91807.0);
  // dG/dT = -S at constant P, and the volume term (P - 1) V / 41.2933.
  double g1 = 0, g2 = 0;
  elec::SLDPROP(373.14, 1.0, -91807.0, 17.24, 27.015, base::ArrayRef<const double, 1>(cp, 5), g1);
  elec::SLDPROP(373.16, 1.0, -91807.0, 17.24, 27.015, base::ArrayRef<const double, 1>(cp, 5), g2);
  const double T = 373.15;
  const double S = 17.24 + 10.98 * std::log(T / 298.15) + 0.0039 * (T - 298.15);
  EXPECT_NEAR((g2 - g1) / 0.02, -S, 1e-4);
  elec::SLDPROP(298.15, 101.0, -91807.0, 17.24, 27.015, base::ArrayRef<const double, 1>(cp, 5), g);
  EXPECT_NEAR(g, -91807.0 + 100.0 * 27.015 / 41.2933, 1e-9);
}

TEST_F(Solids, ScalingTableConstants) {
  make_model(1, 1);
  thermo_test::fresh(data::CSOL24A.SCLKCF, 17, 2);
  data::CSOL24A.SCLKCF(8, 1) = 1.0;  // form 0 with only s7: log10 Kw
  data::CSOL24A.SCLKCF(1, 2) = 1.0;  // form 1: s1 + s2 t
  data::CSOL24A.SCLKCF(2, 2) = 1.5;
  data::CSOL24A.SCLKCF(3, 2) = 0.01;
  double v[2];
  elec::MLTKVAL1(2, 298.15, 1.0, base::ArrayRef<double, 1>(v, 2));
  EXPECT_NEAR(v[0], 2.302585 * -13.9967, 2e-4);
  EXPECT_NEAR(v[1], 2.302585 * (1.5 + 0.25), 1e-9);
  double w[2];
  elec::MLTKVAL1(2, 700.0, 1.0, base::ArrayRef<double, 1>(w, 2));
  elec::MLTKVAL1(2, 647.1, 1.0, base::ArrayRef<double, 1>(v, 2));
  EXPECT_EQ(w[0], v[0]);
}

// Temperature-dependent parameter sets and general entries.
class Params : public thermo_test::ModelFixture {
 protected:
  void TearDown() override {
    auto& b = data::CSOL2B;
    b.TDCOEF.reset();
    b.TDFORM.reset();
    b.TDGRP.reset();
    b.TDVAL.reset();
    b.TDGEN.reset();
    b.NGTD = 300;
    elec::temperature_reuse::set_enabled(true);
    ModelFixture::TearDown();
  }
};

TEST_F(Params, ParameterSetsAndGeneralEntries) {
  make_model(1, 1);
  auto& b = data::CSOL2B;
  data::CSOL2A.NS = 3;
  thermo_test::fresh(b.TDCOEF, 3, 3, 3);
  thermo_test::fresh(b.TDFORM, 3);
  thermo_test::fresh(b.TDGRP, 3);
  thermo_test::fresh(b.TDVAL, 3, 10);
  thermo_test::fresh(b.TDGEN, 16, 3);
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) b.TDCOEF(i, j, k) = i + 10.0 * j;
  b.TDFORM(1) = 1.0;   // quadratic
  b.TDFORM(2) = 0.0;   // left alone
  b.TDFORM(3) = -1.0;  // logarithmic, but the set is a group follower
  b.TDGRP(3) = -1;
  b.TDVAL(1, 2) = 7.0;
  b.TDVAL(2, 3) = 8.0;
  b.NGTD = 3;
  b.TDGEN(1, 1) = 1.0, b.TDGEN(2, 1) = 8.0;  // seven-term row 1, zero row 2
  for (int r = 3; r <= 9; ++r) b.TDGEN(r, 1) = 1.0;
  b.TDGEN(1, 2) = 1.0, b.TDGEN(2, 2) = 3.0;  // quadratic row 1, logarithmic row 2
  b.TDGEN(3, 2) = 1.0, b.TDGEN(6, 2) = 2.0, b.TDGEN(7, 2) = 300.0, b.TDGEN(8, 2) = 4.0;
  b.TDGEN(1, 3) = 1.0, b.TDGEN(2, 3) = 6.0;  // seven-term row 1, logarithmic row 2 from 10
  b.TDGEN(10, 3) = 1.0;
  b.TDVAL(2, 4) = 99.0;
  elec::INTER1(298.15);
  EXPECT_DOUBLE_EQ(b.TDVAL(1, 1), 11.0 + 25.0 * 21.0 + 625.0 * 31.0);
  EXPECT_EQ(b.TDVAL(1, 2), 7.0);
  EXPECT_EQ(b.TDVAL(1, 3), 0.0);
  EXPECT_EQ(b.TDVAL(2, 3), 8.0);
  const double t = 25.0;
  EXPECT_NEAR(b.TDVAL(1, 4), 1 + t + t * t + std::pow(t, 3) + std::pow(t, 4) + std::pow(t, 5) + std::pow(t, 6), 1e-3);
  EXPECT_EQ(b.TDVAL(2, 4), 0.0);
  EXPECT_DOUBLE_EQ(b.TDVAL(1, 5), 1.0);
  EXPECT_NEAR(b.TDVAL(2, 5), 2.0 * std::log((298.15 - 243.0) / 298.15) + 300.0 / 298.15 + 4.0, 1e-12);
  EXPECT_NEAR(b.TDVAL(2, 6), std::log((298.15 - 243.0) / 298.15), 1e-12);
}

// Empty general entries (the table has room for many more than a model uses) are cleared,
// whatever they held, between entries that are evaluated; the evaluated ones follow a change
// of temperature.
TEST_F(Params, EmptyGeneralEntriesAreClearedAndOthersFollowTemperature) {
  make_model(1, 1);
  auto& b = data::CSOL2B;
  data::CSOL2A.NS = 0;
  thermo_test::fresh(b.TDVAL, 3, 6);
  thermo_test::fresh(b.TDGEN, 16, 4);
  b.NGTD = 4;
  b.TDGEN(1, 1) = 1.0, b.TDGEN(2, 1) = 1.0;  // quadratic rows 1 and 2
  b.TDGEN(3, 1) = 2.0, b.TDGEN(4, 1) = 0.5, b.TDGEN(7, 1) = 0.01;
  b.TDGEN(4, 3) = -0.0;  // not empty by its bits: evaluated, and still 0
  b.TDGEN(1, 4) = 1.0, b.TDGEN(2, 4) = 2.0;  // logarithmic row 1
  b.TDGEN(3, 4) = 1.0, b.TDGEN(4, 4) = 300.0, b.TDGEN(5, 4) = -1.0;
  for (int k = 1; k <= 4; ++k) b.TDVAL(1, k) = b.TDVAL(2, k) = 5.0;
  for (const double T : {298.15, 323.15, 298.15}) {
    elec::INTER1(T);
    const double t = T - 273.15;
    EXPECT_DOUBLE_EQ(b.TDVAL(1, 1), 2.0 + 0.5 * t) << T;
    EXPECT_DOUBLE_EQ(b.TDVAL(2, 1), 0.01 * t) << T;
    for (const int k : {2, 3}) {
      EXPECT_EQ(b.TDVAL(1, k), 0.0) << T;
      EXPECT_EQ(b.TDVAL(2, k), 0.0) << T;
    }
    EXPECT_NEAR(b.TDVAL(1, 4), std::log((T - 243.0) / T) + 300.0 / T - 1.0, 1e-12) << T;
  }
}


// The entries that are not empty are listed once per layout of a loaded model: listed runs
// give the values of a run that reads every entry, to the last bit, and a table that changes
// with a new layout (a model load or a layout moves the stamp) is read anew. (Every run here is
// evaluated: none is taken from the runs kept per temperature.)
TEST_F(Params, ListedGeneralEntriesGiveTheValuesOfAFullReadAndFollowANewLayout) {
  elec::temperature_reuse::set_enabled(false);
  struct Value {
    int row, entry;
    double value;
  };
  // Entry 1: quadratic rows 1 and 2; entry 3: not empty by its bits; entry 5: logarithmic row 1.
  const Value table[] = {{1, 1, 1.0}, {2, 1, 1.0}, {3, 1, 2.0},  {4, 1, 0.5},   {7, 1, 0.01}, {4, 3, -0.0},
                         {1, 5, 1.0}, {2, 5, 2.0}, {3, 5, 1.0}, {4, 5, 300.0}, {5, 5, -1.0}};
  make_model(1, 1);
  auto& b = data::CSOL2B;
  auto& e = data::CENGIN;
  data::CSOL2A.NS = 0;
  b.NGTD = 5;
  thermo_test::fresh(b.TDVAL, 3, b.NGTD + 1);
  thermo_test::fresh(b.TDGEN, 16, b.NGTD);
  for (const Value& v : table) b.TDGEN(v.row, v.entry) = v.value;
  const auto values = [&] { return std::vector<double>(b.TDVAL.begin(), b.TDVAL.end()); };
  const auto garbage = [&] {
    for (double& v : b.TDVAL) v = 5.0;
  };
  std::vector<std::vector<double>> read;
  e.LAYSTP = 0;  // no model loaded: every entry is read
  for (const double T : {298.15, 323.15}) {
    garbage();
    elec::INTER1(T);
    read.push_back(values());
  }
  EXPECT_EQ(e.I1GSTP, -1);
  e.LAYSTP = 7;
  for (int pass = 0; pass < 2; ++pass) {
    int i = 0;
    for (const double T : {298.15, 323.15}) {
      garbage();
      elec::INTER1(T);
      EXPECT_EQ(values(), read[static_cast<std::size_t>(i++)]) << T;
    }
  }
  EXPECT_EQ(e.I1GSTP, 7);
  // Entry 2 gets a quadratic row with a new layout: it is evaluated.
  b.TDGEN(1, 2) = 1.0, b.TDGEN(2, 2) = 1.0, b.TDGEN(3, 2) = 4.0;
  ++e.LAYSTP;
  elec::INTER1(298.15);
  EXPECT_EQ(b.TDVAL(1, 2), 4.0);
  EXPECT_EQ(e.I1GSTP, 8);
}

}  // namespace
