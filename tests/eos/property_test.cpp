#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos_fixture.hpp"
#include "thermo/vars.hpp"

using namespace elec;
using eos_test::EosFixture;

namespace {

constexpr double kCw = 55.508250191225926;

// A model held only in names: species and named variables, no engine layout yet.
class Property : public EosFixture {
 protected:
  int S = 0;
  void SetUp() override {
    EosFixture::SetUp();
    S = data::PROBQO.MAXSPE;
  }
  void model(const std::vector<std::string>& species, const std::vector<std::string>& variables, int np = 0) {
    auto& a = data::CSOL2A;
    a.NU = static_cast<int>(species.size());
    a.NP = np;
    for (int i = 1; i <= a.NU; ++i) data::CSOL2J.VNAME(i) = species[static_cast<std::size_t>(i - 1)];
    data::CSOL3L.N(1) = static_cast<int>(variables.size());
    for (int v = 1; v <= data::CSOL3L.N(1); ++v) data::CSOL3B.NAMEV(v) = variables[static_cast<std::size_t>(v - 1)];
  }
  std::vector<double> state() const { return std::vector<double>(static_cast<std::size_t>(2 * S + 10), 0.0); }
  // Water and n-heptane as the cubic-equation species, with ideal-gas sets of the case set-up.
  void water_heptane_ideal_gas() {
    species({eos_test::kWater, eos_test::kHeptane});
    data::CSOL2F.NHELG = 0;
    auto& c = data::CSOL2C;
    c.HIG0(1) = -57798.0;
    c.CIG1(1) = 8.0;
    c.HIG0(2) = -44890.0;
    c.CIG1(2) = 40.0;
  }
  static double slot(int v) { return data::CSOL3L.KV(8, v); }
  static double value(int v) { return vars::value(v); }
};

const std::vector<std::string> kAqueous = {"H2O", "HION", "OHION", "NAION", "CLION", "NACLAQ"};
const std::vector<std::string> kAqueousVars = {"T",     "PT",    "I",     "H2O",    "LH2O",   "HION",  "LHION",
                                               "OHION", "LOHION", "NAION", "LNAION", "CLION", "LCLION",
                                               "NACLAQ", "LNACLAQ", "LIQMOL", "XH2OO",  "LXH2OO"};

// Classes by name ending: the ending in the last characters of the field, followed by a blank
// anywhere, or (".") anywhere; a name can be in several classes.
TEST_F(Property, ClassesFromTheNameEndings) {
  model({"H2O", "ABCDEFGHIJKLMION", "NAION", "IONXAQ", "CACO3.2H2O", "CO2VAP", "NACLPPT", "XSOL", "AB.LT"},
        {"T", "PT", "H2O", "LH2O", "NAION", "LNAION", "IONXAQ", "LIONXAQ"});
  std::vector<double> w = state();
  w[0] = 1.0;
  EQPSET1(298.15, 1.0, 1.0, w.data());
  const auto& e = data::CSOL2E;
  EXPECT_EQ(e.IION(2), 14);
  EXPECT_EQ(e.IION(3), 3);
  EXPECT_EQ(e.IION(4), 0);  // "ION" without a following blank
  EXPECT_EQ(e.IAQ(4), 5);
  EXPECT_EQ(e.IDOT(5), 6);
  EXPECT_EQ(e.IVAP(6), 4);
  EXPECT_EQ(e.IPPT(7), 5);
  EXPECT_EQ(e.ISOL(8), 2);
  EXPECT_EQ(e.IDOT(9), 3);
  EXPECT_EQ(e.ILT(9), 4);
}

// A fresh layout: fixed value slots, the loaded values (-300 or 0 for an absent species), the
// second-liquid variables, and a second call that finds the layout and rebuilds nothing.
TEST_F(Property, FreshLayoutLoadsTheCompositionAndIsKept) {
  model({"H2O", "H2OVAP", "HION", "OHION", "NACLAQ", "CACO3PPT", "DUMMY"},
        {"T", "PT", "YH2O", "LYH2O", "H2O", "LH2O", "HION", "LHION", "OHION", "LOHION", "NACLAQ", "LNACLAQ",
         "CACO3PPT", "DUMMY", "LDUMMY", "LIQMOL", "TOTO", "XH2OO", "LXH2OO", "XNACLAQO", "LXNACLAQO"},
        1);
  modelfile::control_block().item[15] = 1;
  data::CSOL2G.CRITSP(1, 1) = 647.096;
  data::CSOL2G.CRITSP(2, 1) = 217.755;
  std::vector<double> w = state();
  w[0] = 0.9;     // water
  w[1] = 0.0;     // water vapour: absent, a vapour species
  w[2] = 0.1;     // HION
  w[5] = 2.0;     // the solid's amount
  w[S + 4 + 1] = 3.0;  // second liquid: water
  w[S + 4 + 5] = 1.0;  // second liquid: NACLAQ
  EQPSET1(310.0, 2.0, 5.0, w.data());
  const auto& s = data::CSETUP;
  const auto& d = data::CSOL5D;
  EXPECT_EQ(s.NTPTR, 1);
  EXPECT_EQ(slot(1), 1);
  EXPECT_EQ(slot(2), 2);
  EXPECT_DOUBLE_EQ(value(s.NTPTR), 310.0);
  EXPECT_DOUBLE_EQ(value(s.NPTPTR), 2.0);
  EXPECT_EQ(d.NVLOC(1), 5);
  EXPECT_EQ(slot(5), 101);
  EXPECT_EQ(d.NALOC(1), 6);
  EXPECT_EQ(slot(6), 101 + S);
  EXPECT_EQ(d.NVLOC(2), 3);  // the vapour variable "Y" + stem
  EXPECT_EQ(data::CUNTHM.IYVAR(1), 3);
  EXPECT_EQ(d.NVLOC(6), 13);  // a plain solid: one variable for the amount and its log
  EXPECT_EQ(d.NALOC(6), 13);
  EXPECT_EQ(s.NH2PTR, 5);
  EXPECT_EQ(s.NLIQPT, 16);
  EXPECT_DOUBLE_EQ(value(16), 5.0);
  EXPECT_DOUBLE_EQ(value(17), 4.0);  // TOTO
  EXPECT_DOUBLE_EQ(value(6), std::log(0.9));
  EXPECT_DOUBLE_EQ(value(4), -300.0);         // absent vapour species
  EXPECT_DOUBLE_EQ(value(10), -300.0);        // absent ion
  EXPECT_DOUBLE_EQ(value(13), std::log(2.0));  // the solid's variable ends with its log
  EXPECT_DOUBLE_EQ(value(15), 0.0);           // a species of no class
  EXPECT_EQ(d.NBLOC(1), 19);
  EXPECT_EQ(d.NV2LOC(1), 18);
  EXPECT_EQ(d.NBLOC(5), 21);
  EXPECT_DOUBLE_EQ(value(18), 0.75);
  EXPECT_DOUBLE_EQ(value(21), std::log(0.25));
  EXPECT_EQ(slot(18), 101 + 2 * S);
  EXPECT_EQ(data::CENGIN.ISRKON, 1);

  // The second call finds the layout in place: a renamed variable is not looked at again.
  data::CSOL3B.NAMEV(5) = "RENAMED";
  data::CSOL2G.CRITSP(1, 1) = 0.0;
  w[0] = 0.5;
  EQPSET1(320.0, 1.0, 1.0, w.data());
  EXPECT_EQ(d.NVLOC(1), 5);
  EXPECT_EQ(s.NH2PTR, 5);
  EXPECT_DOUBLE_EQ(value(5), 0.5);
  EXPECT_EQ(data::CENGIN.ISRKON, 0);
}

class Calculator : public Property {
 protected:
  void aqueous(double m_nacl, double m_h, double m_oh) {
    model(kAqueous, kAqueousVars);
    auto& f = data::CSOL2F;
    f.ZERM(2) = 1.0;
    f.ZERM(3) = -1.0;
    f.ZERM(4) = 1.0;
    f.ZERM(5) = -1.0;
    x = state();
    x[0] = kCw;
    x[1] = m_h;
    x[2] = m_oh;
    x[3] = m_nacl;
    x[4] = m_nacl;
  }
  int call(int code, double tc = 25.0, double p = 1.0) {
    prop.assign(static_cast<std::size_t>(2 * S + 10), -1.0);
    N = -7;
    int ierr = -9;
    EQPROP(code, tc, p, x.data(), N, prop.data(), ierr);
    return ierr;
  }
  static int NU_() { return data::CSOL2A.NU; }
  std::vector<double> x, prop;
  int N = 0;
};

// Codes that no block serves, and codes of the mixed-solvent model under another model.
TEST_F(Calculator, UnservedCodesAndMixedSolventOnlyCodes) {
  aqueous(0.1, 0.0, 0.0);
  for (int code : {-1, 0, 4, 5, 32, 57}) {
    EXPECT_EQ(call(code), 1) << code;
    EXPECT_EQ(N, -7) << code;
    EXPECT_EQ(prop[0], 0.0) << code;
  }
  for (int code : {38, 39, 42, 43, 44, 46, 47, 48, 49, 50, 53}) {
    EXPECT_EQ(call(code), 2) << code;
    EXPECT_EQ(N, 0) << code;
    EXPECT_EQ(prop[0], 0.0) << code;
  }
  EXPECT_EQ(call(43), 2);
  EXPECT_EQ(prop[1], 0.0);
  EXPECT_EQ(data::CENGIN.LAGSW, -5);
  EXPECT_EQ(data::CUNTHM.KREFRESH, 1);
}

// Ionic strength: molal for the default models, 0 with status 1 in a water-poor liquid.
TEST_F(Calculator, IonicStrength) {
  aqueous(1.0, 0.0, 0.0);
  EXPECT_EQ(call(41), 0);
  EXPECT_EQ(N, 1);
  EXPECT_NEAR(prop[0], 1.0, 1e-12);
  // Both liquids: the empty second liquid has no molal ionic strength (status 1).
  EXPECT_EQ(call(55), 1);
  EXPECT_EQ(N, 4);
  const double xsum = x[0] + 2.0;
  EXPECT_NEAR(prop[0], 1.0 / xsum, 1e-15);  // 0.5 (x_Na + x_Cl)
  EXPECT_NEAR(prop[1], 1.0, 1e-12);
  EXPECT_EQ(prop[2], 0.0);
  EXPECT_EQ(prop[3], 0.0);
  x[0] = 0.001;
  EXPECT_EQ(call(41), 1);
  EXPECT_EQ(prop[0], 0.0);
}

// pH of pure water at 25 C from the molalities of pK_w 13.995 (ideal solution).
TEST_F(Calculator, PhOfPureWater) {
  const double m = std::pow(10.0, -13.995 / 2.0);
  aqueous(0.0, m, m);
  EXPECT_EQ(call(40), 0);
  EXPECT_EQ(N, 2);
  EXPECT_NEAR(prop[0], 6.998, 0.0006);
  EXPECT_NEAR(prop[1], 6.998, 0.0006);
  // Without the hydroxide ion's amount: status 3; without the species: status 2.
  x[2] = 0.0;
  EXPECT_EQ(call(40), 3);
  EXPECT_EQ(N, 0);
  data::CSOL2J.VNAME(3) = "OHXION";
  EXPECT_EQ(call(40), 2);
}

// Solid tables: heat content, volume and the per-volume entries; solids without volume keep
// their totals with status 0 and per-volume entries of 0.
TEST_F(Calculator, SolidTables) {
  model({"H2O", "NACLPPT", "NAION", "KCLPPT"}, {"T", "PT"});
  data::CSOL2E.IPPT(2) = data::CSOL2E.IPPT(4) = 5;  // no code here loads the classes
  data::CSOL2E.IION(3) = 3;
  modelfile::control_block().item[12] = 2;
  auto& sp = data::CSOL2C.SLDPAR;
  sp(1) = -98000.0;  // first solid: a1, a2
  sp(2) = 12.0;
  sp(7) = -104000.0;  // second solid: a1, a3
  sp(9) = 0.004;
  auto& v = data::CSOL2G.SLDDEN;
  v(1, 1) = 27.0;
  v(2, 1) = 0.01;
  v(1, 2) = 37.5;
  x = state();
  x[1] = 2.0;
  x[3] = 1.0;
  const double T = 323.15, D = T - 298.15;
  const double h1 = -98000.0 + 12.0 * D, h2 = -104000.0 + 0.002 * (T * T - 298.15 * 298.15);
  const double v1 = (27.0 + 0.01 * D) / 1000.0, v2 = 0.0375;
  EXPECT_EQ(call(11, 50.0), 0);
  EXPECT_NEAR(prop[0], 2.0 * h1 + h2, 1e-8);
  EXPECT_EQ(call(15, 50.0), 0);
  EXPECT_NEAR(prop[0], 2.0 * v1 + v2, 1e-14);
  EXPECT_EQ(call(3, 50.0), 0);
  EXPECT_EQ(N, 6);
  EXPECT_NEAR(prop[3], 3.0 / (2.0 * v1 + v2), 1e-9);
  EXPECT_NEAR(prop[5], 2.0 * v1 + v2, 1e-14);
  // Code 15 skips a solid without amount but still advances the table row.
  x[1] = 0.0;
  EXPECT_EQ(call(15, 50.0), 0);
  EXPECT_NEAR(prop[0], v2, 1e-14);
  v(1, 1) = v(2, 1) = v(1, 2) = 0.0;
  x[1] = 2.0;
  EXPECT_EQ(call(3, 50.0), 0);
  EXPECT_EQ(prop[0], 3.0);
  EXPECT_EQ(prop[3], 0.0);
  EXPECT_EQ(prop[4], 0.0);
  EXPECT_EQ(prop[5], 0.0);
}

// Saturation ratios: clipped at 1e-35 / 1e+35; a reaction with an absent aqueous species keeps 0.
TEST_F(Calculator, SaturationRatios) {
  aqueous(1e-3, 0.0, 0.0);
  data::CSOL2J.VNAME(6) = "NACLPPT";
  data::CSOL2A.NK = data::CSOL2A.NKA = 1;
  auto& sp = data::CSOL2C.KRSPEC;
  auto& cf = data::CSOL2C.CREACT;
  sp(1, 1) = 6;
  sp(2, 1) = 4;
  sp(3, 1) = 5;
  cf(1, 1) = cf(2, 1) = cf(3, 1) = 1.0;
  data::CSOL2F.NLEFT(1) = 1;
  EXPECT_EQ(call(2), 0);
  const double lng = prop[3] + prop[4];
  EXPECT_EQ(call(54), 0);
  EXPECT_EQ(N, 6);
  const double lnk = data::CSOL2B.AKV(1);
  const double w = 1e-3 / (x[0] + 2e-3);
  const double lsr = 2.0 * std::log(w) + lng - lnk;
  const double expect = lsr > 80.6 ? 1e35 : (lsr < -80.6 ? 1e-35 : std::exp(lsr));
  EXPECT_NEAR(prop[5] / expect, 1.0, 1e-9);
  EXPECT_EQ(prop[0], 0.0);
  x[4] = 0.0;
  EXPECT_EQ(call(54), 0);
  EXPECT_EQ(prop[5], 0.0);
}

// Liquid enthalpy of water at 25 C (-68315 cal/mol); the phase enthalpy of code 19 is code 9's,
// and the model is left at the temperature asked, not a step above it; the density of water.
TEST_F(Calculator, LiquidEnthalpyAndPhaseGibbsEnergy) {
  model({"H2O"}, {"T", "PT", "H2O", "LH2O", "LIQMOL"});
  data::CSOL2F.NHELG = 1;
  data::CSOL2F.NHDIR = 1;
  x = state();
  x[0] = 2.0;
  EXPECT_EQ(call(9), 0);
  EXPECT_EQ(N, 1);
  EXPECT_NEAR(prop[0], 2.0 * -68315.0, 10.0);
  const double h9 = prop[0];
  EXPECT_DOUBLE_EQ(value(data::CSETUP.NTPTR), 298.15);
  EXPECT_EQ(call(19), 0);
  EXPECT_EQ(N, 3);
  EXPECT_DOUBLE_EQ(prop[2], h9);
  EXPECT_DOUBLE_EQ(value(data::CSETUP.NTPTR), 298.15);
  // Density of the loaded water at 25 C by the equation of state: 997.05 kg/m3.
  data::CSOL2F.AMWSPE(1) = 18.01534;
  EXPECT_EQ(call(6), 0);
  EXPECT_EQ(N, 2);
  EXPECT_NEAR(prop[1], 997.05, 0.015);
  EXPECT_NEAR(prop[0] * 18.01534, prop[1], 1e-9);
}

// Second-liquid enthalpy under an activity model without one: nothing computed, status 0.
TEST_F(Calculator, SecondLiquidEnthalpyWithoutAModel) {
  aqueous(0.0, 0.0, 0.0);
  data::CSOL127.MSEFRAME = 3;
  EXPECT_EQ(call(12), 0);
  EXPECT_EQ(prop[0], 0.0);
  EXPECT_EQ(N, -7);
}

// The second liquid's Gibbs energy (code 21) under the multicomponent aqueous model: the
// equation-of-state route, whose status is the check of the vapour species' critical data
// alone (0 with them, 1 without), whatever the enthalpy step before it left.
TEST_F(Calculator, SecondLiquidGibbsEnergyStatusIsTheCriticalDataCheck) {
  model({"H2O", "H2OVAP", "HION", "OHION"}, {"T", "PT", "YH2O", "LYH2O", "H2O", "LH2O", "LIQMOL"}, 1);
  data::CSOL127.MSEFRAME = 3;
  x = state();
  x[0] = kCw;
  x[S + 5] = 1.0;       // second liquid: water
  x[2 * S + 5] = 2.0;   // its amount
  struct Row {
    double tc, pc;
    int status;
  } rows[] = {{647.096, 217.755, 0}, {0.0, 0.0, 1}};
  for (const Row& r : rows) {
    data::CSOL2G.CRITSP(1, 1) = r.tc;
    data::CSOL2G.CRITSP(2, 1) = r.pc;
    EXPECT_EQ(call(21), r.status) << r.tc;
    EXPECT_EQ(N, 3) << r.tc;
    EXPECT_EQ(prop[2], 0.0) << r.tc;  // no second-liquid enthalpy under this model
  }
}

// LIQ2EN on the ideal-gas enthalpies with the SRK liquid departure; at 298.15 K every species
// enthalpy is its reference value.
TEST_F(Property, OrganicLiquidEnthalpy) {
  water_heptane_ideal_gas();
  const double y[2] = {0.2, 1.8};
  double h, hi[2], dh;
  LIQ2EN(298.15, 1.0, y, 3.0, h, hi, dh);
  EXPECT_DOUBLE_EQ(hi[0], -57798.0);
  EXPECT_DOUBLE_EQ(hi[1], -44890.0);
  EXPECT_NEAR(dh, 0.1 * 8.0 + 0.9 * 40.0, 1e-12);
  const double x[2] = {0.1, 0.9};
  double phi[2], z, hdep, sdep;
  int ierr;
  SRKF(298.15, 1.0, x, 1, 2, phi, z, hdep, sdep, ierr);
  EXPECT_LT(hdep, -1000.0);  // a liquid's departure
  EXPECT_NEAR(h, 3.0 * (0.1 * -57798.0 + 0.9 * -44890.0 + hdep), 1e-6);
  EXPECT_DOUBLE_EQ(data::CSOL6.A1(2), phi[1]);
}

// The mixed-solvent model with its own organic-liquid treatment (control item 123 = 0): with no
// aqueous phase (IAQABS, the no-aqueous-phase switch NOAQ) the second liquid is the SRK liquid
// of the ideal-gas enthalpies.
TEST_F(Property, OrganicLiquidEnthalpyWithoutAnAqueousPhaseIsTheSrkLiquid) {
  water_heptane_ideal_gas();
  const double y[2] = {0.2, 1.8}, x[2] = {0.1, 0.9}, T = 320.0, dt = T - 298.15;
  data::CSOL127.MSEFRAME = 1;
  modelfile::control_block().item[123] = 0;
  data::CENGIN.NOAQ = 1;
  double phi[2], z, hdep, sdep;
  int ierr;
  SRKF(T, 2.0, x, 1, 2, phi, z, hdep, sdep, ierr);
  double h = 0.0, hi[2], dh;
  LIQ2EN(T, 2.0, y, 3.0, h, hi, dh);
  EXPECT_NEAR(h, 3.0 * (0.1 * (-57798.0 + 8.0 * dt) + 0.9 * (-44890.0 + 40.0 * dt) + hdep), 1e-6);
  EXPECT_NEAR(dh, 0.1 * 8.0 + 0.9 * 40.0, 1e-12);
  // With an aqueous phase the mixed-solvent route runs instead: nothing of a zero amount.
  data::CENGIN.NOAQ = 0;
  LIQ2EN(320.0, 2.0, y, 0.0, h, hi, dh);
  EXPECT_EQ(h, 0.0);
  EXPECT_EQ(dh, 0.0);
}

// The shifted SRK density runs only for the mixed-solvent model with the SRK organic liquid;
// without volume shifts it is the plain SRK volume.
TEST_F(Property, ShiftedSrkDensity) {
  species({eos_test::kWater, eos_test::kHeptane});
  const double y[2] = {0.0, 2.0};
  double rho = -1.0;
  MSESRKDEN(1, 298.15, 1.0, y, rho);
  EXPECT_EQ(rho, -1.0);
  data::CSOL127.MSEFRAME = 1;
  modelfile::control_block().item[123] = 1;
  MSESRKDEN(1, 298.15, 1.0, y, rho);
  const double x[2] = {0.0, 1.0};
  double phi[2], z, hdep, sdep;
  int ierr;
  SRKF(298.15, 1.0, x, 1, 1, phi, z, hdep, sdep, ierr);
  EXPECT_NEAR(rho, 1000.0 / (z * 0.08206 * 298.15 * 1000.0), 1e-12);
  const double none[2] = {0.0, 0.0};
  MSESRKDEN(2, 298.15, 1.0, none, rho);
  EXPECT_EQ(rho, 0.0);
}

// The second liquid's activity temperature sum is 0 while the enthalpy switch is off.
TEST_F(Property, SecondLiquidActivityDerivativeOffGivesZero) {
  data::CENGIN.HORGSM = 5.0;
  data::CENGIN.IENTSW = 0;
  DERIVT2(300.0);
  EXPECT_EQ(data::CENGIN.HORGSM, 0.0);
}

}  // namespace

namespace {

// The compact driver spreads temperature, pressure and the first liquid's amounts as the
// calculator lays them out.
TEST_F(Calculator, CompactDriverSpreadsTheFirstLiquid) {
  aqueous(1.0, 0.0, 0.0);
  EXPECT_EQ(call(55), 1);
  const std::vector<double> direct = prop;
  std::vector<double> v(static_cast<std::size_t>(NU_() + 2), 0.0);
  v[0] = 25.0;
  v[1] = 1.0;
  for (int i = 1; i <= NU_(); ++i) v[static_cast<std::size_t>(i + 1)] = x[static_cast<std::size_t>(i - 1)];
  int n = 0, ierr = 0;
  std::vector<double> out(8, -1.0);
  EQPROPD(55, v.data(), n, out.data(), ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(n, 4);
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(out[static_cast<std::size_t>(k)], direct[static_cast<std::size_t>(k)]);
  // A code the driver does not lay out is not handled.
  n = -3;
  EQPROPD(41, v.data(), n, out.data(), ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(n, -3);
  EXPECT_EQ(out[0], 0.0);
}

// A species variable at the end of the variable table has no log variable after it: nothing is
// written past the table.
TEST_F(Property, SpeciesVariableLastInTheTable) {
  model({"H2O", "NAION"}, {"T", "PT", "H2O", "LH2O", "NAION"});
  data::CSOL3L.KV(8, 6) = 77;
  std::vector<double> w = state();
  w[0] = 0.9;
  w[1] = 0.1;
  EQPSET1(298.15, 1.0, 1.0, w.data());
  EXPECT_EQ(data::CSOL5D.NVLOC(2), 5);
  EXPECT_EQ(data::CSOL5D.NALOC(2), 0);
  EXPECT_EQ(data::CSOL3L.KV(8, 6), 77);
  EXPECT_DOUBLE_EQ(value(5), 0.1);
}

// Largest amount of an input species from the material totals (through a double of the
// totals): the smallest total over coefficient; a zero coefficient sets no limit; an input
// species outside the list is refused.
TEST_F(Calculator, MaxInputAmountThroughStrmblDouble) {
  aqueous(0.0, 0.0, 0.0);
  auto& a = data::CSOL2A;
  a.NI = 1;
  data::CSOL2L.MICOMP(1, 1) = 1;
  a.CIROMP(1, 1) = 2.0;
  data::CSOL2L.MICOMP(2, 1) = 2;
  a.CIROMP(2, 1) = 1.0;
  data::CSOL2L.MICOMP(3, 1) = 3;
  a.CIROMP(3, 1) = 0.0;
  data::CSOL2F.AMWIN(1) = 58.44;
  std::vector<double> v(static_cast<std::size_t>(NU_() + 2), 0.0);
  v[0] = 1.0;
  v[2] = 3.0;
  v[3] = 1.0;
  int n = -1, ierr = -1;
  double out[2] = {-1.0, -1.0};
  EQPROPD(4, v.data(), n, out, ierr);  // kind 2: totals 4, 8 -> min(4 / 2, 8 / 1)
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(out[0], 2.0);
  EXPECT_DOUBLE_EQ(out[1], 2.0 * 58.44);
  EXPECT_EQ(n, -1);
  EQPROPD(5, v.data(), n, out, ierr);  // kind 1: totals 4, 4 -> 2
  EXPECT_DOUBLE_EQ(out[0], 2.0);
  v[0] = 2.0;
  EQPROPD(4, v.data(), n, out, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(out[0], 0.0);
}

}  // namespace

namespace {

// One pass over the codes on a dilute NaCl solution without vapour-phase species: status and
// result count of each, finite results, and the model left at the temperature asked. Without
// vapour amount the vapour volume is 0, and without solids their totals are 0: both status 0.
TEST_F(Calculator, CodeTable) {
  struct Row {
    int code, status, n;
  } rows[] = {{2, 0, 6},  {1, 0, 0},  {3, 0, 6},  {6, 0, 2},  {9, 0, 1},  {10, 0, 1}, {11, 0, 1},
              {13, 0, 1}, {14, 0, 1}, {15, 0, 1}, {16, 1, 1}, {19, 0, 3}, {20, 0, 3}, {22, 0, 3},
              {23, 0, 1}, {24, 0, 1}, {25, 0, 6}, {28, 0, 6}, {29, 0, 1}, {34, 0, 1}, {35, 0, 1},
              {36, 0, 1}, {37, 0, 1}, {40, 0, 2}, {41, 0, 1}, {51, 0, 1}, {52, 0, 1}, {54, 0, 6},
              {55, 1, 4}};
  aqueous(0.01, 1e-7, 1e-7);
  data::CSOL2F.AMWSPE(1) = 18.01534;
  for (const Row& r : rows) {
    EXPECT_EQ(call(r.code, 40.0, 2.0), r.status) << r.code;
    EXPECT_EQ(N, r.n) << r.code;
    for (int k = 0; k < std::max(N, 1); ++k) EXPECT_TRUE(std::isfinite(prop[static_cast<std::size_t>(k)])) << r.code << " " << k;
    EXPECT_DOUBLE_EQ(value(data::CSETUP.NTPTR), 313.15) << r.code;
  }
}

}  // namespace

namespace {

// 0.01 mol/kg NaCl at 25 C through the calculator's density code: 0.99746 g/cm3 from the ions'
// standard volumes and the Debye-Hueckel volume term, at the ionic strength the set-up loads.
TEST_F(Calculator, DiluteSodiumChlorideDensity) {
  aqueous(0.01, 0.0, 0.0);
  eos_test::hkf_sodium_chloride(4, 5);
  data::CSOL2F.NHELG = 1;
  data::CSOL2F.NHDIR = 1;
  auto& f = data::CSOL2F;
  f.AMWSPE(1) = 18.01534;
  f.AMWSPE(4) = 22.98977;
  f.AMWSPE(5) = 35.453;
  EXPECT_EQ(call(6), 0);
  EXPECT_NEAR(value(data::CSETUP.NIPTR), 0.01, 1e-12);
  EXPECT_NEAR(prop[1] / 1000.0, 0.99746, 2e-5);
}

}  // namespace
