// Molecular flows on the shipped models with hand-set solved states: the flow map, the
// liquid amounts and their expression as inflow amounts (material balance), the exchange and
// surface species moved into the solid column, and the composition and pair lookups.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/shipped.hpp"
#include "modelfile/fixture.hpp"
#include "reports/reports.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"

namespace {

std::vector<std::string> g_lines;
int capture(int& /*kind*/, int& /*tag*/, const char* text, int len, int& /*declared*/) {
  g_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

using namespace data;

constexpr double kWater = 55.508;

// A liquid of the given species amounts (mol), written as the model's mole fractions and its
// liquid total LIQMOL; other variables as given.
std::map<std::string, double> liquid(const std::map<std::string, double>& amounts,
                                     std::map<std::string, double> extra = {}) {
  double total = 0.0;
  for (const auto& [n, v] : amounts) total += v;
  for (const auto& [n, v] : amounts) extra[n] = v / total;
  extra["LIQMOL"] = total;
  return extra;
}

int species(const std::string& n) { return elec::LOOKUPVNAME(n); }
int inflow(const std::string& n) { return elec::LOOKUPSPNAME(n); }

class Flows : public ::testing::Test {
 protected:
  void load(const std::string& model) {
    ASSERT_TRUE(functest::load_shipped(dir_, model)) << model;
    spamt_.reset();
    xin_.reset();
    spamt_.allocate(PROBQO.MAXSPE);
    xin_.allocate(PROBQO.MAXINP);
  }
  void TearDown() override { data::fresh_state(); }

  // Material totals of the species amounts and of the inflow amounts, per material code.
  std::map<int, double> species_totals() const {
    std::map<int, double> t;
    for (int i = 1; i <= CSOL2A.NU; ++i)
      for (int j = 1; j <= 10 && CSOL2A.NCOMP(j, i) > 0; ++j) t[CSOL2A.NCOMP(j, i)] += spamt_(i) * CSOL2A.CROMP(j, i);
    return t;
  }
  std::map<int, double> inflow_totals() const {
    std::map<int, double> t;
    for (int i = 1; i <= CSOL2A.NI; ++i)
      for (int j = 1; j <= 10 && CSOL2A.NICOMP(j, i) > 0; ++j) t[CSOL2A.NICOMP(j, i)] += xin_(i) * CSOL2A.CIROMP(j, i);
    return t;
  }
  void expect_balance() const {
    const auto s = species_totals(), x = inflow_totals();
    for (const auto& [code, v] : s) {
      const auto it = x.find(code);
      const double got = it == x.end() ? 0.0 : it->second;
      EXPECT_NEAR(got, v, 1e-10 * std::max(1.0, std::abs(v))) << "material " << code;
    }
  }

  fixture::TempDir dir_;
  base::Array<double, 1> spamt_, xin_;
};

TEST_F(Flows, BrineOfEachShippedModelGoesBackToItsInflows) {
  struct Case {
    std::string model;
    std::map<std::string, double> amounts;
    std::map<std::string, double> want;
  };
  const std::vector<Case> cases = {
      {"h2o-nacl",
       {{"H2O", kWater}, {"HION", 1e-7}, {"OHION", 1e-7}, {"NAION", 0.9}, {"CLION", 0.9}, {"NACLAQ", 0.1}},
       {{"H2OIN", kWater + 1e-7}, {"NACLIN", 1.0}}},
      {"h2o-nacl-pitzer",
       {{"H2O", kWater}, {"HION", 2e-7}, {"OHION", 2e-7}, {"NAION", 1.0}, {"CLION", 1.0}},
       {{"H2OIN", kWater + 2e-7}, {"NACLIN", 1.0}}},
      {"h2o-kcl-nacl-pitzer",
       {{"H2O", kWater}, {"HION", 1e-7}, {"OHION", 1e-7}, {"NAION", 1.0}, {"KION", 0.5}, {"CLION", 1.5}},
       {{"H2OIN", kWater + 1e-7}, {"NACLIN", 1.0}, {"KCLIN", 0.5}}},
      {"h2o-nacl-halite",
       {{"H2O", kWater}, {"HION", 1e-7}, {"OHION", 1e-7}, {"NAION", 6.0}, {"CLION", 6.0}},
       {{"H2OIN", kWater + 1e-7}, {"NACLIN", 6.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    load(c.model);
    functest::write_state(liquid(c.amounts));
    elec::FCONV(spamt_.ref());
    for (const auto& [n, v] : c.amounts) EXPECT_NEAR(spamt_(species(n)), v, 1e-12 * std::max(1.0, v)) << n;
    elec::MOLLIQ(spamt_.ref(), xin_.ref());
    EXPECT_EQ(CENGIN.NERR, 0);
    for (const auto& [n, v] : c.want) EXPECT_NEAR(xin_(inflow(n)), v, 1e-9) << n;
    expect_balance();
    data::fresh_state();
  }
}

TEST_F(Flows, WaterAloneGoesWhollyToTheWaterInflow) {
  load("h2o-nacl");
  functest::write_state(liquid({{"H2O", kWater}}));
  elec::FCONV(spamt_.ref());
  elec::MOLLIQ(spamt_.ref(), xin_.ref());
  EXPECT_DOUBLE_EQ(xin_(inflow("H2OIN")), kWater);
  EXPECT_EQ(xin_(inflow("NACLIN")), 0.0);
}

TEST_F(Flows, SolutesBeyondTheWaterStillBalance) {
  // S >= W: a tenth of the water goes straight to the water inflow, the rest through the
  // linear program; the totals still agree.
  load("h2o-kcl-nacl-pitzer");
  functest::write_state(liquid({{"H2O", 1.0}, {"NAION", 2.0}, {"KION", 1.0}, {"CLION", 3.0}}));
  elec::FCONV(spamt_.ref());
  elec::MOLLIQ(spamt_.ref(), xin_.ref());
  EXPECT_NEAR(xin_(inflow("H2OIN")), 1.0, 1e-10);
  EXPECT_NEAR(xin_(inflow("NACLIN")), 2.0, 1e-10);
  EXPECT_NEAR(xin_(inflow("KCLIN")), 1.0, 1e-10);
  expect_balance();
}

TEST_F(Flows, UnknownMaterialCodeStopsWithMessage25AndStatus20) {
  load("h2o-nacl");
  functest::write_state(liquid({{"H2O", kWater}, {"NACLAQ", 1.0}}));
  elec::FCONV(spamt_.ref());
  CSOL2A.NCOMP(1, species("NACLAQ")) = 977;
  elec::MOLLIQ(spamt_.ref(), xin_.ref());
  EXPECT_EQ(CENGIN.NERR, 20);
  for (int i = 1; i <= CSOL2A.NI; ++i) EXPECT_EQ(xin_(i), 0.0) << i;
  const auto buf = elec::errprs_buffer();
  ASSERT_GE(buf.size(), 2u);
  EXPECT_EQ(buf[1].trimmed(), "            MATERIAL CODE:  977");
}

TEST_F(Flows, TotalsNoInflowCanReproduceEndInTheLinearSolveWithoutAMessage) {
  // An ion pair of two sodium and one chloride: no mix of water and salt inflows carries it,
  // so every linear program fails and the last resort loses that material, without a message.
  load("h2o-nacl");
  const int pair = species("NACLAQ");
  for (int j = 1; j <= 10; ++j)
    if (CSOL2A.NCOMP(j, pair) > 0 && CSOL2A.NCOMP(j, pair) == CSOL2A.NCOMP(1, species("NAION")))
      CSOL2A.CROMP(j, pair) = 2.0;
  functest::write_state(liquid({{"H2O", kWater}, {"NACLAQ", 1.0}}));
  elec::FCONV(spamt_.ref());
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 16;
  g_lines.clear();
  elec::SET_FILEFCALL(&capture);
  elec::MOLLIQ(spamt_.ref(), xin_.ref());
  elec::SET_FILEFCALL(nullptr);
  std::string all;
  for (const auto& l : g_lines) all += l + "\n";
  EXPECT_EQ(all.find("WARNING"), std::string::npos) << all;
  EXPECT_EQ(all.find("MATERIAL CODE:"), std::string::npos) << all;
  for (int i = 1; i <= CSOL2A.NI; ++i) EXPECT_TRUE(std::isfinite(xin_(i))) << i;
  EXPECT_NEAR(xin_(inflow("H2OIN")), kWater, 1e-9);
  EXPECT_EQ(CENGIN.NERR, 0);
}

TEST_F(Flows, SecondLiquidAmountsComeFromItsLogMoleFractions) {
  // The shipped models have no second liquid: one is made of borrowed variables. "FRAC"
  // becomes the phase total "TOTO"; water, an ion and the ion pair get log mole fractions.
  load("h2o-nacl");
  CSOL3B.NAMEV(elec::IVQT("FRAC")) = "TOTO";
  elec::INITIALIZENAMEV();
  ++CENGIN.LAYSTP;
  functest::write_state({{"TOTO", 2.0}, {"LH2O", std::log(0.7)}, {"LNAION", std::log(0.1)},
                         {"LNACLAQ", std::log(0.2)}, {"LYH2O", std::log(0.9)}, {"H2O", 0.5}});
  const std::vector<std::pair<std::string, std::string>> links = {
      {"H2O", "LH2O"}, {"NAION", "LNAION"}, {"NACLAQ", "LNACLAQ"}, {"H2OVAP", "LYH2O"}};
  for (const auto& [sp, var] : links) CSOL5D.NBLOC(species(sp)) = elec::IVQT(var);
  elec::FCONV1(spamt_.ref());
  EXPECT_NEAR(spamt_(1), 1.4, 1e-12);
  EXPECT_NEAR(spamt_(species("NAION")), 0.2, 1e-12);
  EXPECT_NEAR(spamt_(species("NACLAQ")), 0.4, 1e-12);
  EXPECT_EQ(spamt_(species("H2OVAP")), 0.0);  // not a liquid species
  EXPECT_EQ(spamt_(species("CLION")), 0.0);   // no second-liquid variable
}

TEST_F(Flows, MapNamesTheInflowVapourSolidAndPropertyVariables) {
  load("h2o-nacl-halite");
  elec::FLOMAP();
  const auto& m = CTRA2A.MAPFLO;
  const int off = CTRA2A.IOFF;
  EXPECT_EQ(off, PROBQO.MAXINP);
  EXPECT_EQ(m(inflow("H2OIN"), 1), elec::IVQT("H2OIN"));
  EXPECT_EQ(m(inflow("NACLIN"), 1), elec::IVQT("NACLIN"));
  EXPECT_EQ(m(inflow("H2OIN"), 2), elec::IVQT("YH2O"));
  EXPECT_EQ(m(inflow("NACLIN"), 2), 0);
  EXPECT_EQ(m(inflow("NACLIN"), 4), elec::IVQT("NACLPPT"));
  EXPECT_EQ(m(inflow("H2OIN"), 4), 0);
  const std::vector<std::tuple<int, int, std::string>> special = {
      {1, 1, "LIQMOL"}, {1, 2, "V"}, {2, 1, "T"}, {3, 1, "PT"}, {4, 1, "ENTHAL"}, {4, 2, "ENTHAV"},
      {5, 1, "DENLIQ"}, {6, 1, "PH"}, {7, 1, "I"}, {8, 1, "VOLLIQ"}, {8, 2, "VOLVAP"}, {9, 2, "ZCOMP"}};
  for (const auto& [r, c, n] : special) {
    EXPECT_GT(m(off + r, c), 0) << n;
    EXPECT_EQ(m(off + r, c), elec::IVQT(n)) << n;
  }
  EXPECT_EQ(m(off + 1, 3), 0);   // no TOTO
  EXPECT_EQ(m(off + 16, 2), 0);  // no THERMGAS
}

TEST_F(Flows, MapIsKeptUntilTheLayoutChanges) {
  load("h2o-nacl");
  elec::FLOMAP();
  const int off = CTRA2A.IOFF;
  ASSERT_GT(CTRA2A.MAPFLO(off + 2, 1), 0);
  CTRA2A.MAPFLO(1, 1) = -5;  // a mark a rebuild would overwrite
  elec::FLOMAP();
  EXPECT_EQ(CTRA2A.MAPFLO(1, 1), -5);
  ++CENGIN.LAYSTP;  // a new layout or another model
  elec::FLOMAP();
  EXPECT_EQ(CTRA2A.MAPFLO(1, 1), elec::IVQT("H2OIN"));
}

TEST_F(Flows, VapourWithoutInflowReportsMessage40AndStaysUnmapped) {
  load("h2o-nacl");
  CSOL2J.SPNAME(inflow("H2OIN")) = "WATERIN";
  elec::FLOMAP();
  const auto buf = elec::errprs_buffer();
  ASSERT_GE(buf.size(), 2u);
  EXPECT_EQ(buf[1].trimmed(), "            INFLOWS.  YOUR MODEL SHOULD INCLUDE THE INFLOW H2OIN");
  for (int k = 1; k <= CSOL2A.NI; ++k) EXPECT_EQ(CTRA2A.MAPFLO(k, 2), 0);
}

TEST_F(Flows, MatckComparesCompositionsSlotBySlot) {
  load("h2o-nacl");
  const int in = inflow("NACLIN"), sp = species("NACLAQ");
  auto& a = CSOL2A;
  int diff = -1;
  elec::MATCK(in, sp, diff);
  EXPECT_EQ(diff, 0);
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> species;
    int want;
  };
  const int c1 = a.NICOMP(1, in), c2 = a.NICOMP(2, in);
  const double f1 = a.CIROMP(1, in), f2 = a.CIROMP(2, in);
  const std::vector<Case> cases = {
      {"same codes, other order", {{c2, f2}, {c1, f1}}, 0},
      {"coefficient 2.0000001 against 2.0", {{c1, f1 + 1e-7}, {c2, f2}}, 1},
      {"one code fewer", {{c1, f1}}, 1},
      {"another code", {{c1, f1}, {c2 + 100, f2}}, 1},
  };
  for (const Case& c : cases) {
    for (int j = 1; j <= 10; ++j) {
      a.NCOMP(j, sp) = 0;
      a.CROMP(j, sp) = 0.0;
    }
    for (std::size_t j = 0; j < c.species.size(); ++j) {
      a.NCOMP(static_cast<int>(j) + 1, sp) = c.species[j].first;
      a.CROMP(static_cast<int>(j) + 1, sp) = c.species[j].second;
    }
    elec::MATCK(in, sp, diff);
    EXPECT_EQ(diff, c.want) << c.what;
  }
}

TEST_F(Flows, ScfindFindsEitherOrderOfThePair) {
  load("h2o-nacl");
  auto& p = CSOL109;
  p.SCLOC(1, 1) = 5;
  p.SCLOC(2, 1) = 3;
  p.SCLOC(3, 1) = 2;
  p.SCLOC(1, 2) = 6;
  p.SCLOC(2, 2) = 4;
  p.SCLOC(3, 2) = 1;
  p.NSCLOC = 2;
  const std::vector<std::tuple<int, int, int>> cases = {{5, 3, 2}, {3, 5, 2}, {6, 4, 1}, {4, 6, 1}, {5, 4, 0}, {7, 7, 0}};
  for (const auto& [i, j, want] : cases) {
    int v = -1;
    elec::SCFIND(i, j, v);
    EXPECT_EQ(v, want) << i << "," << j;
  }
}

class ExchangeSpecies : public Flows {
 protected:
  void SetUp() override {
    load("h2o-nacl");
    functest::write_state(liquid({{"H2O", 50.0}, {"HION", 1e-7}, {"OHION", 1e-7}, {"NAION", 1.0}, {"CLION", 1.0},
                                  {"NACLAQ", 0.5}}));
    // Per test a fresh flow table.
    for (int r = 1; r <= CTRA2A.FLOWS.extent(1); ++r)
      for (int c = 1; c <= 6; ++c) CTRA2A.FLOWS(r, c) = 0.0;
  }
  void pair(int row, int s, int ion, int in) {
    CSOL109.SCLOC(1, row) = s;
    CSOL109.SCLOC(2, row) = ion;
    CSOL109.SCLOC(3, row) = in;
    CSOL109.NSCLOC = std::max(CSOL109.NSCLOC, row);
  }
};

TEST_F(ExchangeSpecies, CpmSpeciesMoveWhollyToTheSolidColumn) {
  CSOL2E.ICPM(species("NACLAQ")) = 5;
  elec::FCONV(spamt_.ref());
  const double water = spamt_(1);
  elec::SCFLOW(spamt_.ref());
  EXPECT_NEAR(CTRA2A.FLOWS(inflow("NACLIN"), 4), 0.5, 1e-12);
  EXPECT_EQ(spamt_(species("NACLAQ")), 0.0);
  EXPECT_EQ(spamt_(1), water);
}

// A CPM species without an inflow row stays in the liquid (as a CPI species without a pair row
// does), so that its material is not lost from the table. The evaluation pressure is stored although the model has neither
// enthalpy nor volume share variables.
TEST_F(ExchangeSpecies, CpmSpeciesWithoutInflowRowStaysInTheLiquid) {
  const int na = species("NAION");
  CSOL2E.ICPM(na) = 5;
  functest::write_state(liquid({{"H2O", 50.0}, {"HION", 1e-7}, {"OHION", 1e-7}, {"NAION", 1.0}, {"CLION", 1.0},
                                {"NACLAQ", 0.5}},
                               {{"PT", 3.5}}));
  CTRA2A.PATM = -1.0;
  elec::FCONV(spamt_.ref());
  ASSERT_GT(spamt_(na), 0.0);
  const double water = spamt_(1), amount = spamt_(na);
  elec::SCFLOW(spamt_.ref());
  ASSERT_EQ(CENGIN.INFROW(na), 0);
  EXPECT_EQ(spamt_(na), amount);  // kept: no row of the solid column receives it
  EXPECT_EQ(spamt_(1), water);
  for (int r = 1; r <= CTRA2A.FLOWS.extent(1); ++r) EXPECT_EQ(CTRA2A.FLOWS(r, 4), 0.0) << r;
  EXPECT_EQ(CTRA2A.PATM, 3.5);
}

TEST_F(ExchangeSpecies, EqualCpiChargesPairUpWhole) {
  const int na = species("NAION"), cl = species("CLION");
  CSOL2E.ICPI(na) = 3;
  CSOL2E.ICPI(cl) = 3;
  pair(1, na, CSOL2E.NOHION, inflow("NACLIN"));
  pair(2, cl, CSOL2E.NHION, inflow("NACLIN"));
  elec::FCONV(spamt_.ref());
  const double water = spamt_(1);
  elec::SCFLOW(spamt_.ref());
  EXPECT_NEAR(CTRA2A.FLOWS(inflow("NACLIN"), 4), 2.0, 1e-12);
  EXPECT_EQ(spamt_(na), 0.0);
  EXPECT_EQ(spamt_(cl), 0.0);
  EXPECT_NEAR(spamt_(1), water - 1.0, 1e-12);  // the anion's water, one per charge
}

TEST_F(ExchangeSpecies, CpiWithoutPairInflowStaysInTheLiquid) {
  const int na = species("NAION"), cl = species("CLION");
  CSOL2E.ICPI(na) = 3;
  CSOL2E.ICPI(cl) = 3;
  CSOL109.NSCLOC = 0;
  elec::FCONV(spamt_.ref());
  const double na_amount = spamt_(na), cl_amount = spamt_(cl), water = spamt_(1);
  elec::SCFLOW(spamt_.ref());
  EXPECT_EQ(spamt_(na), na_amount);
  EXPECT_EQ(spamt_(cl), cl_amount);
  EXPECT_EQ(spamt_(1), water);
  EXPECT_EQ(CTRA2A.FLOWS(inflow("NACLIN"), 4), 0.0);
  // And the liquid still balances through its inflows.
  elec::MOLLIQ(spamt_.ref(), xin_.ref());
  expect_balance();
}

TEST_F(ExchangeSpecies, NoExchangeSpeciesChangesNothing) {
  elec::FCONV(spamt_.ref());
  std::vector<double> before(spamt_.data(), spamt_.data() + spamt_.size());
  elec::SCFLOW(spamt_.ref());
  for (int i = 1; i <= CSOL2A.NU; ++i) EXPECT_EQ(spamt_(i), before[static_cast<std::size_t>(i - 1)]);
  EXPECT_EQ(CTRA2A.FLOWS(inflow("NACLIN"), 4), 0.0);
}

}  // namespace
