// Equation generation GENEQA1: the shipped models (not of the mixed-solvent framework) are never
// touched; a water + ammonia + carbon dioxide model switched to the mixed-solvent framework gets,
// at a water-free point, reactions that balance every material and the charge with
// ln K = -sum(nu G)/(R T); the next point with water puts the model's reactions back (the
// equation-term rows rebuilt from the reaction tables, so compared term by term in any order).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/line_capture.hpp"
#include "setup/setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

using namespace data;

// The reaction and equation-term tables of reactions 1..NK and the variable names.
struct Tables {
  std::vector<std::string> aknam, namev;
  std::vector<int> irxsp, nleft;
  std::vector<double> rxcof, keqfrm;
  // Per equation-term row: its (type, value, coefficient) entries, sorted.
  std::vector<std::vector<std::tuple<int, int, double>>> terms;
  // Per reaction: the species of its equation (NEQSPE), sorted.
  std::vector<std::vector<int>> neqspe;
  bool operator==(const Tables&) const = default;
};

Tables snapshot() {
  Tables t;
  const int nk = CSOL2A.NK;
  for (int k = 1; k <= nk; ++k) {
    t.aknam.emplace_back(CSOL2J.AKNAME(k).view());
    t.nleft.push_back(CSOL2F.NLEFT(k));
    t.keqfrm.push_back(CSOL2B.KEQFRM(k));
    for (int j = 1; j <= 10; ++j) {
      t.irxsp.push_back(CSOL2C.IRXSP(j, k));
      t.rxcof.push_back(CSOL2C.RXCOF(j, k));
    }
    std::vector<std::tuple<int, int, double>> row;
    for (int j = 1; j <= CSOL96.NEQSPA.extent(1); ++j)
      if (CSOL96.NEQSPA(j, k) != 0) row.emplace_back(CSOL96.NEQSPA(j, k), CSOL96.NEQSPB(j, k), CSOL96.CEQSP(j, k));
    std::sort(row.begin(), row.end());
    t.terms.push_back(row);
  }
  for (int v = 1; v <= CSOL3L.N(1); ++v) t.namev.emplace_back(CSOL3B.NAMEV(v).view());
  for (int k = 1; k <= nk; ++k) {
    std::vector<int> row;
    for (int j = 1; j <= CSOL5H.NEQSPE.extent(2); ++j) row.push_back(CSOL5H.NEQSPE(k + 1, j));
    std::sort(row.begin(), row.end());
    t.neqspe.push_back(row);
  }
  return t;
}

int species(const std::string& n) { return elec::LOOKUPVNAME(n); }

class Generation : public ::testing::Test {
 protected:
  void load(const tools::ChemModel& m) {
    fixture::allocate_engine_storage();
    ASSERT_EQ(fixture::read_spec(dir_, tools::build_model(m)), 0);
    elec::LAP6();
    elec::QOSET0();
    vali_.allocate(std::max(CSOL2A.NI, 1));
  }
  void load_mixed_solvent() {
    load(tools::water_ammonia_carbon_dioxide(0));
    CSOL127.MSESW = 1;
    vali_(1) = 0.0;
    vali_(2) = 1.0;
    vali_(3) = 0.5;
  }
  // GENEQA1 at 25 C and 1 atm leaves the reaction tables as they were.
  void expect_kept(const Tables& before) {
    int ierr = 7;
    elec::GENEQA1(25.0, 1.0, vali_, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(CSOL2A.JGENEQA, 0);
    EXPECT_TRUE(snapshot() == before);
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  base::Array<double, 1> vali_;
  fixture::TempDir dir_;
};

TEST_F(Generation, ShippedModelsKeepTheEquationSystemOfTheirFile) {
  const auto models = tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR));
  for (const auto& m : models) {
    SCOPED_TRACE(m.name);
    load(m);
    const Tables before = snapshot();
    for (const double water : {0.0, 55.5}) {
      vali_(1) = water;
      expect_kept(before);
    }
    // Under the mixed-solvent switch a point with water keeps the reactions as read too.
    CSOL127.MSESW = 1;
    vali_(1) = 55.5;
    expect_kept(before);
    vali_.reset();
    data::fresh_state();
  }
}

TEST_F(Generation, WaterFreePointGetsBalancedReactionsWithTheirConstants) {
  load_mixed_solvent();
  const double T = 60.0 + 273.15, P = 2.0;
  std::vector<double> G(static_cast<std::size_t>(CSOL2A.NU));
  elec::GFREE2(T, P, G.data());
  int ierr = 7;
  elec::GENEQA1(60.0, P, vali_, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(CSOL2A.JGENEQA, 1);
  const int nka = CSOL2A.NKA;
  ASSERT_GT(nka, 0);
  ASSERT_LE(nka, CSOL2A.NK);
  EXPECT_EQ(CUNTHM.KREFRESH, 1);
  EXPECT_FALSE(CSOL136.AKCOEF.allocated());
  const int hion = species("HION");
  std::map<std::string, int> named;
  for (int q = 1; q <= nka; ++q) {
    const std::string name(base::trim_right(CSOL2J.AKNAME(q).view()));
    SCOPED_TRACE(name);
    ++named[name];
    std::map<int, double> balance;  // by element code, 0 for the charge
    double sum = 0.0;
    int terms = 0;
    for (int t = 1; t <= 10; ++t) {
      const int s = CSOL2C.IRXSP(t, q);
      if (s <= 0) continue;
      ++terms;
      const double nu = (t <= CSOL2F.NLEFT(q) ? -1.0 : 1.0) * CSOL2C.RXCOF(t, q);
      for (int k = 1; k <= 10; ++k)
        if (CSOL2A.NCOMP(k, s) > 0) balance[CSOL2A.NCOMP(k, s)] += nu * CSOL2A.CROMP(k, s);
      balance[0] += nu * CSOL2F.ZERM(s);
      sum += nu * G[static_cast<std::size_t>(s - 1)];
    }
    EXPECT_GE(terms, 2);
    for (const auto& [code, b] : balance) EXPECT_NEAR(b, 0.0, 1e-12) << "element " << code;
    EXPECT_NEAR(CENGIN.GENLNK(q), -sum / (1.9872 * T), 1e-12 * std::max(1.0, std::fabs(CENGIN.GENLNK(q))));
    // The species formed is named by the reaction and stands first; the hydrogen ion is never
    // formed.
    EXPECT_EQ(name, "K" + std::string(base::trim_right(CSOL2J.VNAME(CSOL2C.IRXSP(1, q)).view())));
    EXPECT_NE(CSOL2C.IRXSP(1, q), hion);
    // The equation-term row: the non-solid species with signed coefficients, one type 9 per
    // vapour species, then the closing constant entry.
    int last = 0;
    for (int j = 1; j <= CSOL96.NEQSPA.extent(1); ++j)
      if (CSOL96.NEQSPA(j, q) != 0) last = j;
    ASSERT_GT(last, 0);
    EXPECT_EQ(CSOL96.NEQSPA(last, q), 10);
  }
  for (const auto& [n, c] : named) EXPECT_EQ(c, 1) << n;
  // Each vapour species is in phase equilibrium with its dissolved form.
  const std::vector<std::pair<std::string, std::string>> pairs = {{"NH3VAP", "NH3AQ"}, {"CO2VAP", "CO2AQ"}};
  for (const auto& [vap, aq] : pairs) {
    SCOPED_TRACE(vap);
    const int q = elec::LOOKUPAKNAME("K" + vap);
    ASSERT_GT(q, 0);
    EXPECT_EQ(CSOL2F.NLEFT(q), 1);
    EXPECT_EQ(CSOL2C.IRXSP(1, q), species(vap));
    EXPECT_EQ(CSOL2C.IRXSP(2, q), species(aq));
    EXPECT_EQ(CSOL2C.RXCOF(1, q), 1.0);
    EXPECT_EQ(CSOL2C.RXCOF(2, q), 1.0);
    EXPECT_EQ(CSOL2C.IRXSP(3, q), 0);
    EXPECT_EQ(CSOL96.NEQSPA(1, q), 2);
    EXPECT_EQ(CSOL96.NEQSPA(3, q), 9);
    EXPECT_EQ(CSOL96.NEQSPA(4, q), 10);
  }
  // Rows past the generated set are empty.
  for (int q = nka + 1; q <= CSOL2A.NK; ++q) EXPECT_EQ(CSOL96.NEQSPA(1, q), 0) << q;
}

TEST_F(Generation, NextPointWithWaterRestoresTheReactionsAsRead) {
  load_mixed_solvent();
  const Tables before = snapshot();
  int ierr = 0;
  elec::GENEQA1(25.0, 1.0, vali_, ierr);
  ASSERT_EQ(CSOL2A.JGENEQA, 1);
  EXPECT_FALSE(snapshot() == before);
  // A later set-up pass locates the special variables again: the names stay the reactions'.
  elec::LAP6();
  vali_(1) = 55.5;
  elec::GENEQA1(25.0, 1.0, vali_, ierr);
  EXPECT_EQ(CSOL2A.JGENEQA, 0);
  EXPECT_EQ(CSOL2A.NKA, CSOL2A.NK);
  const Tables after = snapshot();
  EXPECT_EQ(after.aknam, before.aknam);
  EXPECT_EQ(after.irxsp, before.irxsp);
  EXPECT_EQ(after.rxcof, before.rxcof);
  EXPECT_EQ(after.nleft, before.nleft);
  EXPECT_EQ(after.keqfrm, before.keqfrm);
  EXPECT_EQ(after.terms, before.terms);
  EXPECT_EQ(after.namev, before.namev);
  EXPECT_EQ(after.neqspe, before.neqspe);
}

TEST_F(Generation, SpeciesVariablesKeepTheirNamesAfterTheReactionLinks) {
  // The species a reaction's name designates (LAP26) and the variable carrying its constant
  // are two tables: a set-up pass after the links must not rename species variables.
  load_mixed_solvent();
  const Tables before = snapshot();
  elec::LAP26();
  EXPECT_EQ(CSOL5P.NKLOC(elec::LOOKUPAKNAME("KH2O")), 1);
  elec::LAP6();
  EXPECT_EQ(snapshot().namev, before.namev);
}

TEST_F(Generation, TooManyReactionsForTheModelKeepsItsReactionsAndSaysSo) {
  load_mixed_solvent();
  // Only the first two reactions of the model take part: the generated set cannot fit.
  CSOL2A.NK = 2;
  const Tables before = snapshot();
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 16;
  capture::start();
  expect_kept(before);
  const std::string all = capture::text();
  EXPECT_NE(all.find("keeps the model's reactions"), std::string::npos) << all;
  EXPECT_NE(all.find("hold 2"), std::string::npos) << all;
}

TEST_F(Generation, KeepCasesOfTheMixedSolventModel) {
  struct Case {
    const char* what;
    void (*set)();
  };
  const Case cases[] = {
      {"kinetic reactions", [] { CENGIN.NREAC = 1; }},
      {"multiple case", [] { CENGIN.ICASE = 1; }},
      {"no aqueous species", [] { CSOL2E.IAQ.fill(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_mixed_solvent();
    const Tables before = snapshot();
    c.set();
    expect_kept(before);
    vali_.reset();
    data::fresh_state();
  }
}

TEST(MaterialValence, NamesOfMaterials) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"FE(+3)", 3.0}, {"FE(3)", 3.0}, {"S(-2)", -2.0}, {"FE+3", 3.0}, {"FE+2 ", 2.0},
      {"S-2", -2.0},   {"H", 0.0},     {"-2", 0.0},     {"FE(X)+2", 2.0}, {"", 0.0},
      {"N(-3)", -3.0}, {"MN(+7)X", 7.0}, {"FE(", 0.0},
  };
  for (const auto& [name, v] : cases) EXPECT_EQ(setup::material_valence(name), v) << "'" << name << "'";
}

}  // namespace
