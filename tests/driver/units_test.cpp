// Speciation, selection dialogues, species lists, start-up configuration and pair size factors.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "base/units.hpp"
#include "data/records.hpp"
#include "driver/console.hpp"
#include "driver/regfun.hpp"
#include "driver/selection.hpp"
#include "driver/speciation.hpp"
#include "driver/species_lists.hpp"
#include "driver/startup.hpp"
#include "modelfile/readdb.hpp"
#include "driver/textin.hpp"
#include "driver/work.hpp"
#include "engine_double.hpp"
#include "fake_transport.hpp"

namespace driver_units_test {

// Loads the fake NaCl-KCl model into the work area.
void load() {
  fake::reset(fake::nacl_kcl_model("M"));
  elec::reset_work();
  elec::dw().FNAME = "M";
  elec::load_model();
}

struct Console {
  std::stringstream in, out;
  explicit Console(const std::string& answers) {
    in.str(answers);
    base::units().attach(base::kConsoleIn, &in);
    base::units().attach(base::kConsoleOut, &out);
  }
  ~Console() {
    base::units().close(base::kConsoleIn);
    base::units().close(base::kConsoleOut);
  }
};

TEST(Speciation, InflowsByNameLaterEntryWins) {
  load();
  Console con("");
  base::C16 names[3] = {"NACLIN", "H2OIN", "NACLIN"};
  double x[3] = {0.1, 0.9, 0.2};
  elec::SpecResult r;
  double orp = 0;
  int ifail = -1;
  elec::SPECPT(0, orp, 3, {names, 3}, 298.15, 24.0, {x, 3}, 0, r, ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(orp, -100.0);
  const auto& c = fake::engine().calls.back();
  EXPECT_EQ(c.fin[0], 0.9);  // H2OIN
  EXPECT_EQ(c.fin[1], 0.2);  // NACLIN: the later entry
  EXPECT_NEAR(c.tc, 25.0, 1e-5);
  // Liquid list: water, ions and neutral aqueous species in model order, mol/L.
  int n = 0;
  base::C16 on[50];
  double oc[50], oz[50];
  elec::IONLST(r, n, {on, 50}, {oc, 50}, {oz, 50});
  ASSERT_EQ(n, 5);
  EXPECT_EQ(on[1], "NAION");
  EXPECT_EQ(oz[3], -1.0);
  const double litres = (0.9 * 18.0152 + 0.2 * 58.443) / 1000.0;
  EXPECT_NEAR(oc[1], 0.2 * 0.99 / litres, 1e-12);
  // The oxidation-reduction potential needs "H2AQ": a message, no value.
  elec::REDOXP(r, 298.15, orp);
  EXPECT_EQ(orp, -100.0);
  EXPECT_NE(con.out.str().find("H2AQ is not in the model"), std::string::npos);
}

TEST(Speciation, FailureAndEntityFractions) {
  load();
  Console con("");
  elec::DriverWork& w = elec::dw();
  w.NCMP = 2;
  w.CMPNMS(1) = "NACLIN";
  w.CMPNMS(2) = "H2OIN";
  w.CPT(1, 1) = 0.01;
  w.CPT(1, 2) = 0.99;
  w.NENT = 2;
  w.NENTC(1) = 2;
  w.ENTNAM(1, 1) = "NAION";
  w.ENTNAM(2, 1) = "NACLAQ";
  w.ENTCOF(1, 1) = w.ENTCOF(2, 1) = 1;
  w.NENTC(2) = 1;
  w.ENTNAM(1, 2) = "KION";  // no KCl: the entity does not change
  w.ENTCOF(1, 2) = 1;
  elec::SpecResult r;
  double orp = 0;
  int ifail = 0;
  double x[2] = {0.01, 0.99};
  elec::SPECPT(0, orp, 2, {&w.CMPNMS(1), 2}, 298.15, 24.0, {x, 2}, 0, r, ifail);
  int n = 0;
  base::C16 on[50];
  double oc[50], oz[50];
  elec::IONLST(r, n, {on, 50}, {oc, 50}, {oz, 50});
  elec::DIFSPC(1, 2, {&w.CMPNMS(1), 2}, 298.15, 24.0, {oc, 50});
  EXPECT_NEAR(w.ENTFR(1, 1, 1), 0.99, 1e-6);
  EXPECT_NEAR(w.ENTFR(2, 1, 1), 0.01, 1e-6);
  EXPECT_EQ(w.ENTFR(1, 2, 1), 1.0);  // TOT = 0
  // A failed speciation: the two lines, IFAIL = 1; DIFSPC then writes no Inf or NaN.
  fake::engine().fail_rule = [](const fake::Call&) { return 3; };
  elec::SPECPT(0, orp, 2, {&w.CMPNMS(1), 2}, 298.15, 24.0, {x, 2}, 0, r, ifail);
  EXPECT_EQ(ifail, 1);
  EXPECT_NE(con.out.str().find(" Equilibrium computations failed. \n"), std::string::npos);
  w.ENTFR(1, 1, 1) = 7.0;
  elec::DIFSPC(1, 2, {&w.CMPNMS(1), 2}, 298.15, 24.0, {oc, 50});
  EXPECT_TRUE(std::isfinite(w.ENTFR(1, 1, 1)));
  elec::IONLST(r, n, {on, 50}, {oc, 50}, {oz, 50});
  for (int i = 0; i < n; ++i) EXPECT_EQ(oc[i], 0.0);
}

TEST(Selection, ThresholdsAndTable) {
  load();
  elec::DriverWork& w = elec::dw();
  elec::Table<double, 1> amounts(610);
  amounts(1) = 55.0;   // H2O
  amounts(2) = 0.0004; // NAION: below the significant threshold
  amounts(3) = 0.1;    // KION
  amounts(4) = 0.1;    // CLION
  w.SPCHRG(5) = 0.005; // NACLAQ: neutral by its charge
  {
    Console con("0\n");
    elec::SpeciesChoice s;
    elec::SELSPC(1, amounts, s);
    EXPECT_EQ(s.NCAT, 1);
    EXPECT_EQ(s.CATNMS(1), "KION");
    EXPECT_EQ(s.NNEU, 1);  // H2O; NACLAQ has amount 0
  }
  {
    Console con("1\n");
    elec::SpeciesChoice s;
    elec::SELSPC(1, amounts, s);
    EXPECT_EQ(s.NCAT, 2);
    EXPECT_EQ(s.NNEU, 1);
  }
  {
    Console con("1\n");
    elec::SpeciesChoice s;
    elec::SELSPC(3, amounts, s);  // self-diffusivity: amount 0 is kept
    EXPECT_EQ(s.NNEU, 2);
  }
  // Two cations and one anion: one paired line and a cation line; the count is asked, 9 pairs
  // are reduced to 6; numbers out of range are refused.
  elec::SpeciesChoice s;
  s.NCAT = 2;
  s.CATNMS(1) = "NAION";
  s.CATNMS(2) = "KION";
  s.NANI = 1;
  s.ANINMS(1) = "CLION";
  Console con("9\n1\n3\n2\n3\n1\n1\n1\n0\n4\n2\n3\n1\n1\n1\n");
  elec::SELPAR(1, s);
  EXPECT_EQ(w.NPAIRS, 6);
  EXPECT_EQ(w.PAIRA(1), "NAION");
  EXPECT_EQ(w.PAIRB(1), "CLION");
  EXPECT_EQ(w.PAIRA(2), "KION");
  EXPECT_EQ(w.PAIRB(4), "KION");  // after the refused 0 and 4
  const std::string out = con.out.str();
  EXPECT_NE(out.find(" \n \n         Cations                       Anions\n"
                     "  1      NAION                   3     CLION           \n"
                     "  2      KION            \n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" How many species pairs will be regressed? \n"), std::string::npos);
  EXPECT_NE(out.find(" First species for the pair  1: \n"), std::string::npos);
  EXPECT_NE(out.find(" Invalid number: choose 1 to  3."), std::string::npos);
}

TEST(Selection, SinglePairIsNotAskedForOneCationOneAnion) {
  load();
  elec::SpeciesChoice s;
  s.NCAT = 1;
  s.CATNMS(1) = "NAION";
  s.NANI = 1;
  s.ANINMS(1) = "CLION";
  Console con("1\n2\n");
  elec::SELPAR(2, s);
  EXPECT_EQ(elec::dw().NPAIRS, 1);
  EXPECT_EQ(con.out.str().find("How many"), std::string::npos);
  Console con3("1\n1\n1\n");
  elec::SELPAR(3, s);  // self-diffusivity always asks
  EXPECT_NE(con3.out.str().find("How many"), std::string::npos);
}

TEST(SpeciesLists, SelectionMapAndTransportList) {
  base::C16 names[4] = {"NAION", "H2O", "NACLPPT", "NAION"};
  int types[4] = {3, 1, 4, 3};
  double val[4] = {1, 2, 3, 4};
  base::C16 out[50];
  double vout[50] = {};
  int n = -1;
  elec::SPCSEL(4, {names, 4}, {types, 4}, {val, 4}, n, {out, 50}, {vout, 50});
  EXPECT_EQ(n, 3);
  EXPECT_EQ(out[1], "H2O");
  int none[1] = {4};
  elec::SPCSEL(1, {names + 2, 1}, {none, 1}, {val, 1}, n, {out, 50}, {vout, 50});
  EXPECT_EQ(n, 0);
  // A name twice in the source list: the later value; unmatched targets keep theirs.
  base::C16 tgt[2] = {"NAION", "KION"};
  double o[2] = {-1, -2};
  int idum[4] = {};
  elec::SPCMAP(4, {names, 4}, {idum, 4}, {val, 4}, 2, {tgt, 2}, {o, 2});
  EXPECT_EQ(o[0], 4.0);
  EXPECT_EQ(o[1], -2.0);
  // Transport list: water only for codes 2 and 3.
  if (!data::CSOL2F.AMWSPE.allocated()) data::CSOL2F.AMWSPE.allocate(300);
  data::CSOL2F.AMWSPE(2) = 18.0152;
  double xo[50];
  int idx[50];
  double amw[50];
  EXPECT_EQ(elec::SOLLST(2, 4, {types, 4}, {val, 4}, {xo, 50}, {idx, 50}, {amw, 50}), 3);
  EXPECT_EQ(idx[1], 2);
  EXPECT_NEAR(amw[1], 0.0180152, 1e-15);
  EXPECT_EQ(elec::SOLLST(4, 4, {types, 4}, {val, 4}, {xo, 50}, {idx, 50}, {amw, 50}), 2);
  EXPECT_EQ(idx[1], 4);
}

TEST(Startup, DerivedProblemSizes) {
  data::CSOL2F.NPITAQ = 0;
  elec::ALLWRK(0);
  const auto& p = data::PROBQO;
  EXPECT_EQ(p.MAXLIQ, 51);
  EXPECT_EQ(p.MAXLPI, 201);
  EXPECT_EQ(p.MAXUNK, 521);
  EXPECT_EQ(p.MAXTEQ, 511);
  EXPECT_EQ(p.MAXADD, 102);
  EXPECT_EQ(p.MAXJAC, 623);
  EXPECT_EQ(p.MAXUN2, 271441);
  EXPECT_EQ(p.MAXSJE, 158905);
  EXPECT_EQ(p.MAXKIN, 0);
  EXPECT_EQ(p.MAXBRX, 0);
  EXPECT_EQ(data::CSOL2A.NU, 300);
  EXPECT_EQ(data::CSOL2A.NS, 5000);
  EXPECT_EQ(data::CSERVS.ICMODE, 8);
  data::CSOL2F.NPITAQ = 60;
  elec::ALLWRK(0);
  EXPECT_EQ(p.MAXLIQ, 60);
  EXPECT_EQ(p.MAXUNK, 530);
  EXPECT_EQ(p.MAXJAC, 641);
  EXPECT_EQ(p.MAXSJE, 161650);
  data::CSOL2F.NPITAQ = 0;
  elec::ALLWRK(0);
  // Before any model is read the framework switch starts at 1 and the counts of control-block
  // items 41, 65, 66 and 70 are 0.
  EXPECT_EQ(data::CSOL127.MSEFRAME, 1);
  EXPECT_EQ(p.MAXK41, 300);
  EXPECT_EQ(p.MAXK65, 0);
  EXPECT_EQ(p.MAXK66, 0);
  EXPECT_EQ(p.MAXSCX, 1);
  // Counts standing when the presets are written size the lists they derive.
  auto& item = modelfile::control_block().item;
  const auto kept = item;
  item[41] = 500;
  item[65] = 2;
  item[66] = 3;
  item[70] = 3;
  elec::ALLWRK(0);
  EXPECT_EQ(p.MAXK41, 500);
  EXPECT_EQ(p.MAXK65, 2);
  EXPECT_EQ(p.MAXK66, 3);
  EXPECT_EQ(p.MAXSCX, 4);
  item[41] = 200;
  elec::ALLWRK(0);
  EXPECT_EQ(p.MAXK41, 300);
  item = kept;
  elec::ALLWRK(0);
}

TEST(Startup, ModelNotLoadedStops) {
  fake::reset(fake::nacl_kcl_model("OTHER"));
  elec::reset_work();
  elec::dw().FNAME = " MyModel";
  try {
    elec::load_model();
    ADD_FAILURE();
  } catch (const elec::InputError& e) {
    EXPECT_NE(std::string(e.what()).find("\"mymodel.dbs\""), std::string::npos) << e.what();
  }
}

// A pair table with one set for species (1, 2) in solvents (s1, s2).
elec::Table<double, 5> table_with(int s1, int s2, std::vector<double> p) {
  elec::Table<double, 5> b(50, 50, 5, 5, 15);
  b(1, 2, s1, s2, 1) = static_cast<double>(p.size());
  for (std::size_t k = 0; k < p.size(); ++k) b(1, 2, s1, s2, static_cast<int>(k) + 2) = p[k];
  return b;
}

TEST(PairSizes, LayoutsAndClipping) {
  struct Case {
    std::vector<double> p;
    double T, I, expect;
  } cases[] = {
      {{4.0}, 350.0, 0.5, 4.0},                                   // n = 1: P0 at any I
      {{30.0}, 298.15, 0.5, 20.0},                                // clipped
      {{4.0, 0.01}, 323.15, 0.3, 4.0 + 0.01 * (323.15 - 298.15f)},  // n = 2: k0, t0
      {{2.0, 100.0, 0.0}, 298.15, 1.0, 20.0},                     // huge exponent
  };
  const double x[1] = {1.0};
  for (const auto& c : cases) {
    auto b = table_with(1, 1, c.p);
    double sig = -1.0;
    elec::CONBIR(c.I, 1, 2, 1, x, 0, 0, b, 0, nullptr, c.T, sig);
    EXPECT_NEAR(sig, c.expect, 1e-9) << c.p[0];
  }
  // C0 at most 0.001 leaves the factor unchanged.
  auto b = table_with(1, 1, {0.0005});
  double sig = 3.3;
  elec::CONBIR(0.1, 1, 2, 1, x, 0, 0, b, 0, nullptr, 298.15, sig);
  EXPECT_EQ(sig, 3.3);
  // The fitted set replaces the file's for the solvent pair being fitted.
  const double par[1] = {6.0};
  elec::CONBIR(0.1, 1, 2, 1, x, 1, 1, b, 1, par, 298.15, sig);
  EXPECT_EQ(sig, 6.0);
  // Two solvents with same-solvent entries only: the mole-fraction average of the two k0.
  elec::Table<double, 5> two(50, 50, 5, 5, 15);
  two(1, 2, 1, 1, 1) = 1;
  two(1, 2, 1, 1, 2) = 2.0;
  two(1, 2, 2, 2, 1) = 1;
  two(1, 2, 2, 2, 2) = 4.0;
  const double x2[2] = {0.25, 0.75};
  elec::CONBIR(0.1, 1, 2, 2, x2, 0, 0, two, 0, nullptr, 298.15, sig);
  EXPECT_NEAR(sig, 3.5, 1e-12);
  // CONBIP: every pair starts at the own size, limits at -100.
  const double conc[2] = {0.1, 0.1}, z[2] = {1, -1}, rdef[2] = {1.5, 2.5};
  std::vector<double> S(2500), BL(2500);
  elec::CONBIP(2, conc, z, 2, x2, 298.15, two, rdef, S.data(), BL.data());
  EXPECT_NEAR(S[0 + 50 * 1], 3.5, 1e-12);
  EXPECT_EQ(S[1 + 50 * 0], 2.5);
  EXPECT_EQ(BL[1], -100.0);
}

TEST(PointModels, ViscosityPairTermAndBCoefficients) {
  elec::reset_work();
  fake::install_transport();
  elec::transport_link().vismod = [](double, int, const base::C16*, const double*, const double*,
                                     const double*, const double*, double, double,
                                     const elec::Table<double, 4>&,
                                     const elec::Table<double, 4>&) { return 0.0; };
  elec::DriverWork& w = elec::dw();
  w.NSPEC = 3;
  w.SPNAMS(1) = "H2O";
  w.SPTYPE(1) = 1;
  w.SPNAMS(2) = "NAION";
  w.SPTYPE(2) = 3;
  w.SPNAMS(3) = "CLION";
  w.SPTYPE(3) = 3;
  w.NSOLV = 1;
  w.SOLNMS(1) = "H2O";
  const base::C16 names[3] = {"H2O", "NAION", "CLION"};
  const double z[3] = {0, 1, -1}, m[3] = {55.0, 0.5, 0.5};
  std::vector<double> B(250, 0.0);
  B[1] = 0.08;  // NAION in water
  elec::Table<double, 5> vt(5, 5, 50, 50, 9);
  vt(1, 1, 2, 3, 1) = 1;    // n = 1: f = W(2)
  vt(1, 1, 2, 3, 2) = 0.4;
  vt(1, 1, 2, 3, 3) = 0.0;  // no cap
  double eta = 0, etar = 0;
  elec::VISPT(3, names, z, m, w.VSOLP, w.VSOLG, w.CPARP, w.CPARG, B.data(), vt, 298.15, eta, etar);
  const double eta0 = 0.89;  // the stand-in water viscosity, mPa s
  const double I = 0.5;      // ionic strength
  const double g = 0.5;      // equivalent fraction of each ion among the solutes
  const double expect = (0.08 * 0.5 * eta0 + 0.4 * I * I * g * g * eta0 + eta0) / eta0;
  EXPECT_NEAR(etar, expect, 1e-12);
  EXPECT_NEAR(eta, eta0 * expect, 1e-12);
  // A signed group may lower the viscosity; an unsigned one is floored at zero.
  vt(1, 1, 2, 3, 2) = -0.4;
  elec::VISPT(3, names, z, m, w.VSOLP, w.VSOLG, w.CPARP, w.CPARG, B.data(), vt, 298.15, eta, etar);
  EXPECT_NEAR(etar, 1.04, 1e-12);
  vt(1, 1, 2, 3, 1) = -1;
  elec::VISPT(3, names, z, m, w.VSOLP, w.VSOLG, w.CPARP, w.CPARG, B.data(), vt, 298.15, eta, etar);
  EXPECT_NEAR(etar, 1.04 - 0.4 * 0.25 * 0.25, 1e-12);
  // A negative relative viscosity gives 1 plus the long-range term.
  vt(1, 1, 2, 3, 2) = -40.0;
  elec::VISPT(3, names, z, m, w.VSOLP, w.VSOLG, w.CPARP, w.CPARG, B.data(), vt, 298.15, eta, etar);
  EXPECT_EQ(etar, 1.0);
}

}  // namespace driver_units_test
