// Every derived variable a caller reads agrees, at the answer handed back, with what it is
// derived from: the model's own equations (the enthalpy and volume sums over the phases, the
// flow enthalpy "ENTHALPY" = "FENTHX" + "FENTHZ" + "FRAC" "FENTHY" + "QTFR"), the property routine
// of its phase at the answer's state (EQPROP: the liquid's density 6, enthalpy 9 and volume 13,
// the vapour's enthalpy 10 and volume 14 and its compressibility from that volume, the second
// liquid's enthalpy 12 and volume 16, the solids' amount, mass, density 3, enthalpy 11 and volume
// 15; the second liquid's density from its amount and volume),
// and the stream vector's rows (each phase's amount, enthalpy, density and volume, the totals'
// volume and enthalpy). An absent phase holds no enthalpy and no volume.
//
// The first test solves points of the water and n-hexane, water and n-butane and halite models
// that the vapour and second-liquid fills answer (two phases at a vapour amount given, all
// vapour, steam beside halite), and answers whose derived variables were left behind by a
// search (the water inflow of a volume given, whose "FENTHY" kept the search's start fraction;
// slow solves of the dew temperature and of the temperature for a pH, whose "VOL" was one
// Newton step behind its phases), each checked so. The second solves Pitzer brines whose
// activity coefficients move fast with the temperature (near the critical point of water, trace
// brines at a dew point). The third runs every shipped model at random points (a fixed seed, a
// handful of calls per model: the functions of a given temperature and pressure, of the bubble
// pressure and of a vapour amount given, solids allowed or flagged out, feeds from water alone
// to organics with a trace of water), and checks every answer of IERR 0. The fourth does the
// same for the functions that search for their answer from a plain point's value (the dew
// temperature, the pressure or temperature for a pH, the water inflow for a pH or a volume, the
// temperature and pressure for a volume and an enthalpy).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "tools/scratch_load.hpp"
#include "tools/seeded_random.hpp"

namespace tools_road_derived_variables_test {

using seeded::Random;

constexpr int kSpeciesMax = elec::kSpecVecLen / 2 - 5;  // 300: the species vector's blocks
constexpr double kRgas = 0.08206;                       // L atm/(mol K)

// A variable of the loaded model as a caller reads it: its value, and whether the model has it.
struct Read {
  bool has = false;
  double v = 0.0;
};
Read read(const char* name) {
  const double v = scratch::korval(name);
  return std::isnan(v) ? Read{} : Read{true, v};
}

// The disagreements found at one answer, each a line naming the quantity and both values.
class Findings {
 public:
  explicit Findings(std::string where) : where_(std::move(where)) {}
  // A and B agree within REL (1e-6) of SCALE, the largest magnitude among the terms compared.
  void same(const std::string& what, double a, double b, double scale, double rel = 1e-6) {
    const double tol = rel * std::max({std::fabs(a), std::fabs(b), std::fabs(scale), 1e-12});
    if (std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= tol) return;
    char line[512];
    std::snprintf(line, sizeof line, "%s: %s %.10g against %.10g", where_.c_str(), what.c_str(), a, b);
    lines_.emplace_back(line);
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::string where_;
  std::vector<std::string> lines_;
};

// The first result of property code CODE at the answer (species vector Y, T in K, P in atm).
double property(int code, const std::vector<double>& y, double T, double P) {
  std::vector<double> out(static_cast<std::size_t>(elec::kSpecVecLen), 0.0);
  int n = 1, ierr = 0;
  elec::EQPROP(code, T - 273.15, P, y.data(), n, out.data(), ierr);
  return out[0];
}

// Row R (1-based) of stream section K (1-based, as the section table numbers them).
double row(const scratch::Solved& r, int k, int rr) {
  return r.stream[static_cast<std::size_t>(data::CTRA2A.IGC(k) + rr - 1)];
}

// Compares every derived variable of the loaded model M at the answer R against what it is
// derived from; every name read is read before any property routine runs.
std::vector<std::string> check(const scratch::Model& m, const scratch::Solved& r, const std::string& where) {
  Findings f(where);
  std::map<std::string, Read> v;
  for (const char* n : {"T",      "PT",     "V",      "LIQMOL", "TOTO",   "ENTHALPY", "ENTHAL", "ENTHAV",
                        "ENTHAL2", "ENTHAS", "FENTHX", "FENTHY", "FENTHZ", "FRAC",     "QTFR",   "VOL",
                        "VOLLIQ", "VOLVAP", "VOLLIQ2", "VOLSOL", "DENLIQ", "DENLIQ2",  "ZCOMP",  "SOLMOL"})
    v[n] = read(n);
  auto val = [&](const char* n) { return v[n].has ? v[n].v : 0.0; };
  const double T = val("T"), P = val("PT"), V = val("V"), L = val("LIQMOL"), L2 = val("TOTO");

  // The model's own equations.
  {
    double sum = 0.0, scale = 0.0;
    for (const char* n : {"ENTHAL", "ENTHAV", "ENTHAL2"}) sum += val(n), scale = std::max(scale, std::fabs(val(n)));
    if (v["ENTHALPY"].has) f.same("ENTHALPY against its phases' sum", val("ENTHALPY"), sum, scale);
    const double frac = v["FRAC"].has ? val("FRAC") : 1.0;
    const double flow = val("FENTHX") + val("FENTHZ") + frac * val("FENTHY") + val("QTFR");
    if (v["ENTHALPY"].has && v["FENTHY"].has)
      f.same("ENTHALPY against the flow enthalpy FENTHX + FENTHZ + FRAC FENTHY + QTFR", val("ENTHALPY"), flow,
             std::fabs(frac * val("FENTHY")));
    double vol = 0.0, vscale = 0.0;
    for (const char* n : {"VOLLIQ", "VOLVAP", "VOLLIQ2"}) vol += val(n), vscale = std::max(vscale, std::fabs(val(n)));
    if (v["VOL"].has) f.same("VOL against its phases' sum", val("VOL"), vol, vscale);
  }

  // The property routines at the answer's state; an absent phase holds none.
  const std::vector<double>& y = r.y;
  if (V > 0.0) {
    const double volvap = property(14, y, T, P);
    if (v["VOLVAP"].has) f.same("VOLVAP against EQPROP 14", val("VOLVAP"), volvap, 0.0);
    if (v["ZCOMP"].has) f.same("ZCOMP against the Z of EQPROP 14", val("ZCOMP"), volvap * P / (V * kRgas * T), 0.0);
    if (v["ENTHAV"].has) f.same("ENTHAV against EQPROP 10", val("ENTHAV"), property(10, y, T, P), 0.0);
  } else {
    for (const char* n : {"VOLVAP", "ENTHAV"})
      if (v[n].has) f.same(std::string(n) + " without vapour", val(n), 0.0, 0.0);
  }
  if (L > 0.0) {
    // The solve and EQPROP 9 take the activity coefficients' temperature derivative over the same
    // step, so the liquid's enthalpy agrees as closely as the rest.
    if (v["ENTHAL"].has) f.same("ENTHAL against EQPROP 9", val("ENTHAL"), property(9, y, T, P), 0.0);
    if (v["VOLLIQ"].has) f.same("VOLLIQ against EQPROP 13", val("VOLLIQ"), property(13, y, T, P), 0.0);
    if (v["DENLIQ"].has) f.same("DENLIQ against EQPROP 6", val("DENLIQ"), property(6, y, T, P), 0.0);
  } else {
    for (const char* n : {"VOLLIQ", "ENTHAL"})
      if (v[n].has) f.same(std::string(n) + " without liquid", val(n), 0.0, 0.0);
  }
  if (L2 > 0.0) {
    // The mixed-solvent second liquid's enthalpy takes its activity coefficients' temperature
    // derivative over 0.1 K, EQPROP 12 over 1 K: the two agree within 1e-3 (4e-4 apart for an
    // n-hexane liquid at 82 C), the equation of state's liquid within 1e-6.
    if (v["ENTHAL2"].has)
      f.same("ENTHAL2 against EQPROP 12", val("ENTHAL2"), property(12, y, T, P), 0.0,
             data::CSOL127.MSEFRAME == 1 ? 1e-3 : 1e-6);
    if (v["VOLLIQ2"].has) f.same("VOLLIQ2 against EQPROP 16", val("VOLLIQ2"), property(16, y, T, P), 0.0);
    // The second liquid's molar density is its amount over its volume.
    if (v["DENLIQ2"].has && val("VOLLIQ2") > 0.0)
      f.same("DENLIQ2 against TOTO / VOLLIQ2", val("DENLIQ2"), L2 / val("VOLLIQ2"), 0.0);
  } else {
    for (const char* n : {"VOLLIQ2", "ENTHAL2"})
      if (v[n].has) f.same(std::string(n) + " without second liquid", val(n), 0.0, 0.0);
  }

  // The stream vector's rows: sections 2 (first liquid), 4 (solids), 6 (vapour), 8 (second
  // liquid) and 10 (totals); row 1 amount, 4 enthalpy, 5 density (mol/L), 8 volume (m3).
  f.same("vapour row 1 against V", row(r, 6, 1), V, 0.0);
  f.same("vapour row 4 against ENTHAV", row(r, 6, 4), val("ENTHAV"), 0.0);
  f.same("vapour row 8 against VOLVAP / 1000", row(r, 6, 8), val("VOLVAP") / 1000.0, 0.0);
  if (V > 0.0 && val("VOLVAP") > 0.0) f.same("vapour row 5 against V / VOLVAP", row(r, 6, 5), V / val("VOLVAP"), 0.0);
  if (L > 0.0) {
    f.same("liquid row 4 against ENTHAL", row(r, 2, 4), val("ENTHAL"), 0.0);
    f.same("liquid row 5 against DENLIQ", row(r, 2, 5), val("DENLIQ"), 0.0);
    f.same("liquid row 8 against VOLLIQ / 1000", row(r, 2, 8), val("VOLLIQ") / 1000.0, 0.0);
  }
  if (L2 > 0.0) {
    f.same("second-liquid row 1 against TOTO", row(r, 8, 1), L2, 0.0);
    f.same("second-liquid row 4 against ENTHAL2", row(r, 8, 4), val("ENTHAL2"), 0.0);
    f.same("second-liquid row 5 against DENLIQ2", row(r, 8, 5), val("DENLIQ2"), 0.0);
    f.same("second-liquid row 8 against VOLLIQ2 / 1000", row(r, 8, 8), val("VOLLIQ2") / 1000.0, 0.0);
  }
  double solids = 0.0;
  for (int i = 1; i <= m.nu; ++i)
    if (m.sp[static_cast<std::size_t>(i - 1)].view().find("PPT") != std::string_view::npos)
      solids += y[static_cast<std::size_t>(i - 1)];
  f.same("solids row 1 against the solid species' amounts", row(r, 4, 1), solids, 0.0);
  if (solids > 0.0) {
    std::vector<double> out(static_cast<std::size_t>(elec::kSpecVecLen), 0.0);
    int n = 6, ierr = 0;
    elec::EQPROP(3, T - 273.15, P, y.data(), n, out.data(), ierr);
    f.same("solids row 1 against EQPROP 3", row(r, 4, 1), out[0], 0.0);
    f.same("solids row 4 against EQPROP 11", row(r, 4, 4), property(11, y, T, P), 0.0);
    f.same("solids row 5 against EQPROP 3", row(r, 4, 5), out[3], 0.0);
    f.same("solids row 8 against EQPROP 15 / 1000", row(r, 4, 8), property(15, y, T, P) / 1000.0, 0.0);
    f.same("solids row 10 against EQPROP 3", row(r, 4, 10), out[1], 0.0);
  }
  if (v["SOLMOL"].has) f.same("SOLMOL against the solid species' amounts", val("SOLMOL"), solids, 0.0);
  double rows8 = 0.0, rows4 = 0.0, scale8 = 0.0, scale4 = 0.0;
  for (const int k : {2, 4, 6, 8}) {
    rows8 += row(r, k, 8), scale8 = std::max(scale8, std::fabs(row(r, k, 8)));
    rows4 += row(r, k, 4), scale4 = std::max(scale4, std::fabs(row(r, k, 4)));
  }
  // The model's VOL sums the fluid phases; the totals' volume holds the solids' too.
  if (v["VOL"].has)
    f.same("totals row 3 against VOL / 1000 and the solids' row 8", row(r, 10, 3), val("VOL") / 1000.0 + row(r, 4, 8),
           scale8);
  f.same("totals row 3 against the phases' rows 8", row(r, 10, 3), rows8, scale8);
  if (v["ENTHALPY"].has) f.same("totals row 6 against ENTHALPY", row(r, 10, 6), val("ENTHALPY"), scale4);
  return f.lines();
}

std::string describe(const char* model, int func, double tc, double p, double spec1, const std::vector<double>& fin,
                     const scratch::Model& m) {
  std::string s = std::string(model) + " function " + std::to_string(func);
  char b[160];
  std::snprintf(b, sizeof b, " at %.6g C, %.6g atm, spec %.6g, feed", tc, p, spec1);
  s += b;
  for (int i = 1; i <= m.ni; ++i) {
    std::snprintf(b, sizeof b, " %s %.6g", std::string(m.in[static_cast<std::size_t>(i - 1)].trimmed()).c_str(),
                  fin[static_cast<std::size_t>(i - 1)]);
    s += b;
  }
  return s;
}

// A point solved from a shipped model, what its answer holds, and the checks of every derived
// variable there.
struct Row {
  const char* model;
  int func;
  double tc, p, spec1;
  std::map<std::string, double> feed;
  double vapour;                       // the answer's vapour amount (negative: not compared)
  std::map<std::string, double> read;  // values the answer's variables hold (within 1e-7)
  int solids = 1;                      // 1: every solid flagged out; 0: solids allowed
  const char* inflow = nullptr;        // the input whose inflow the call computes (SPEC2)
};
void solve_and_check(const std::vector<Row>& rows) {
  std::string loaded;
  scratch::Dir dir;
  scratch::Model m;
  for (const Row& q : rows) {
    if (loaded != q.model) {
      m = dir.load_shipped(q.model);
      loaded = q.model;
    }
    ASSERT_GT(m.nu, 0) << q.model;
    const auto fin = m.feed(q.feed);
    const std::string at = describe(q.model, q.func, q.tc, q.p, q.spec1, fin, m);
    const double spec2 = q.inflow != nullptr ? m.input(q.inflow) : 0.0;
    const scratch::Solved r =
        scratch::eqcalc(fin, {.func = q.func, .tc = q.tc, .p = q.p, .spec1 = q.spec1, .spec2 = spec2, .solids = q.solids});
    ASSERT_EQ(r.ierr, 0) << at;
    if (q.vapour >= 0.0) {
      EXPECT_NEAR(scratch::korval("V"), q.vapour, 1e-3 * q.vapour) << at;
    }
    for (const auto& [name, value] : q.read) EXPECT_NEAR(scratch::korval(name), value, 1e-7 * std::fabs(value)) << at;
    for (const std::string& line : check(m, r, at)) ADD_FAILURE() << line;
  }
}

// Answers the vapour and second-liquid fills leave: water and n-hexane, two phases at a vapour
// amount given (function 7, n-hexane with a trace of water, half and nine tenths of it vapour at
// 0.2 atm), two phases at a temperature and pressure, all vapour; water and n-butane all vapour;
// steam beside halite; and answers a search left derived variables behind in.
TEST(RoadDerivedVariables, AnswersOfTheVapourAndSecondLiquidFills) {
  solve_and_check({
      {"h2o-hexane", 7, 25.0, 0.2, 0.5, {{"C6H14IN", 1.0}, {"H2OIN", 1e-6}}, 0.5, {{"VOL", 60.677396}}},
      {"h2o-hexane", 7, 25.0, 0.2, 0.9, {{"C6H14IN", 1.0}, {"H2OIN", 1e-6}}, 0.9, {{"VOL", 109.101015}}},
      {"h2o-hexane", 1, 138.4698, 8.60014, 0.0, {{"C6H14IN", 0.39079}, {"H2OIN", 0.122967}}, -1.0,
       {{"ZCOMP", 0.86456609}}},
      {"h2o-hexane", 1, 250.0, 1.0, 0.0, {{"C6H14IN", 1.0}, {"H2OIN", 0.5}}, 1.5, {{"FENTHY", -57990.501}}},
      {"h2o-butane", 1, 223.5, 1.0, 0.0, {{"C4H10IN", 1.0}, {"H2OIN", 0.5}}, 1.5, {{"FENTHY", -52419.885}}},
      {"h2o-nacl-halite", 1, 200.0, 1.0, 0.0, {{"H2OIN", 1.0}, {"NACLIN", 1.0}}, 1.0, {{"FENTHY", -56379.895}}, 0},
      {"h2o-nacl-halite", 1, 25.0, 1.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 8.0}}, 0.0, {}, 0},
      // The water inflow for 1 L of brine, searched from 72.1604 mol: "FENTHY" is the answer's
      // enthalpy over the water inflow found, not over the start's.
      {"h2o-nacl", 18, 25.0, 1.0, 0.001, {{"H2OIN", 72.1604}, {"NACLIN", 1.0}}, 0.0,
       {{"FRAC", 54.3367305665}, {"FENTHY", -70104.0283356}, {"VOL", 1.0}}, 1, "H2OIN"},
      // Slow solves: the dew temperature of n-hexane with a trace of water, the temperature of
      // water with a trace of n-hexane at a pH given.
      {"h2o-hexane-mse", 5, 358.60333495877933, 236.98235258386595, 0.0,
       {{"H2OIN", 0.0058008911543765444}, {"C6H14IN", 7.8927989598341108}}, 7.89859590169, {{"VOL", 2.37232888406}}},
      {"h2o-hexane-mse", 14, 11.980004245537812, 12.477326026433635, 6.9974963825459433,
       {{"H2OIN", 55.508}, {"C6H14IN", 6.3724767239359146e-06}}, 0.0, {{"VOL", 1.00308932245}}},
      {"h2o-hexane-mse", 14, 111.08186952260967, 288.83618558276839, 6.9974963719612635,
       {{"H2OIN", 55.508}, {"C6H14IN", 3.6666170306123721e-06}}, 0.0, {{"VOL", 1.0540958056}}},
      // The temperature of a concentrated Pitzer brine at a pH given near the water's critical
      // point: "ENTHALPY" is its liquid's enthalpy (it ended 34 J above it).
      {"h2o-nacl-pitzer", 14, 382.10981207765929, 184.42975949638171, 4.6579658625472318,
       {{"H2OIN", 55.508}, {"NACLIN", 10.730923300706436}}, 0.0, {{"ENTHALPY", -4112039.136}, {"ENTHAL", -4112039.136}}},
  });
}

// The Pitzer brines' liquid enthalpy at answers where the temperature derivative of the
// activity coefficients moves fast or its step meets a limit of the property correlations: a
// brine boiling near the critical point of water (function 3 at 240 atm, and at 280 atm with 10
// mol of KCl, where the liquid's enthalpy is small beside its excess term; without the KCl the
// liquid of the bubble point at 280 atm would split), trace brines of 1e-6 mol at their dew
// pressure at 643 K and 0.1 K below the 573.15 K limit, and one at its dew
// temperature at 200 atm. "ENTHAL" and EQPROP 9 take that derivative over the same step, so they
// agree to 1e-6 (a step of 1 K in EQPROP 9 left them 1e-2, 0.65, 4.5e-3, 1.7e-4 and 9.7e-4
// apart here).
TEST(RoadDerivedVariables, PitzerLiquidEnthalpyWhereTheActivityDerivativeMovesFast) {
  solve_and_check({
      {"h2o-kcl-nacl-pitzer", 3, 360.0, 240.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 0.76}}, -1.0,
       {{"T", 655.2480417}, {"PT", 240.0}, {"ENTHAL", -3302366.49}}},
      {"h2o-kcl-nacl-pitzer", 3, 360.0, 280.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 0.76}, {"KCLIN", 10.0}}, -1.0,
       {{"T", 658.63945505}, {"PT", 280.0}, {"ENTHAL", 113444.8867}}},
      {"h2o-kcl-nacl-pitzer", 4, 370.0, 150.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 1e-7}}, -1.0,
       {{"T", 643.15}, {"PT", 181.003078}, {"LIQMOL", 1e-6}, {"ENTHAL", -0.05106808067}}},
      {"h2o-nacl-pitzer", 4, 299.9, 80.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 1e-7}}, -1.0,
       {{"T", 573.05}, {"PT", 69.8891375}, {"LIQMOL", 1e-6}, {"ENTHAL", -0.06038337627}}},
      {"h2o-nacl-pitzer", 5, 300.0, 200.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 1e-6}}, -1.0,
       {{"T", 641.40285149}, {"PT", 200.0}, {"LIQMOL", 3.05294e-5}, {"ENTHAL", -1.78458513}}},
  });
}

// Pitzer brines so concentrated that their ionic strength passes 100, where the activity
// model's terms are held at that of 100 but "I" is the composition's: a salt crust with a few
// micromoles of water at 17.5 C and 121 atm ("I" 38,893), and KCl in a little water at 1 C and
// 90 atm ("I" 107). The liquid's density, volume and enthalpy the solve hands back are those of
// the property routine there (which read "I" at 100 and gave 80.69146 against 70.530267 mol/L
// and 2769.5941 against 2769.0862 cal).
// The ions' volumetric pair terms take "I" as it is, so the crust's density falls to 0.140 mol/L.
TEST(RoadDerivedVariables, PitzerBrinesAboveTheIonicStrengthCap) {
  solve_and_check({
      {"h2o-kcl-nacl-pitzer", 1, 17.5013, 120.995, 0.0,
       {{"H2OIN", 2.875e-6}, {"NACLIN", 0.00126783}, {"KCLIN", 0.000746593}}, -1.0,
       {{"I", 38892.902913}, {"LIQMOL", 0.004031721}, {"DENLIQ", 0.1402423179}, {"VOLLIQ", 0.02874824847},
        {"ENTHAL", 48108451.64}}},
      {"h2o-kcl-nacl-pitzer", 1, 1.0, 90.3345, 0.0, {{"H2OIN", 0.142704}, {"NACLIN", 1.09e-5}, {"KCLIN", 0.276088}},
       -1.0, {{"I", 107.3954957}, {"DENLIQ", 31.19724065}, {"VOLLIQ", 0.02227446356}, {"ENTHAL", 2769.086224}}},
  });
}

// The shipped models, each loaded in turn by the random tests.
constexpr const char* kShippedModels[] = {"h2o-nacl",       "h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer",
                                          "h2o-nacl-halite", "h2o-nacl-mse",    "h2o-butane",
                                          "h2o-hexane",      "h2o-hexane-mse",  "h2o-a-b-kinetic"};

// Every shipped model at random points.
TEST(RoadDerivedVariables, EveryShippedModelAtRandomAnswers) {
  constexpr std::uint64_t kSeed = 20261217;
  constexpr int kPointsPerModel = 8;
  Random rnd(kSeed);
  int answers = 0;
  for (const char* model : kShippedModels) {
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(model);
    ASSERT_GT(m.nu, 0) << model;
    for (int k = 0; k < kPointsPerModel; ++k) {
      std::vector<double> fin(scratch::kMax, 0.0);
      double total = 0.0;
      const bool little_water = rnd.chance(0.3);
      for (int i = 1; i <= m.ni; ++i) {
        const bool water = m.in[static_cast<std::size_t>(i - 1)].trimmed() == "H2OIN";
        double& a = fin[static_cast<std::size_t>(i - 1)];
        a = water ? (little_water ? rnd.log_uniform(1e-6, 1.0) : 55.508) : rnd.log_uniform(1e-3, 6.0);
        total += a;
      }
      static const int functions[] = {1, 1, 1, 2, 6, 7};
      const int func = functions[rnd.below(static_cast<int>(std::size(functions)))];
      const double tc = rnd.uniform(20.0, 280.0);
      const double p = rnd.log_uniform(0.2, 80.0);
      const double spec1 = (func == 6 || func == 7) ? rnd.uniform(0.05, 0.95) * total : 0.0;
      const int solids = rnd.chance(0.5) ? 1 : 0;
      const std::string at = describe(model, func, tc, p, spec1, fin, m);
      const scratch::Solved r = scratch::eqcalc(fin, {.func = func, .tc = tc, .p = p, .spec1 = spec1, .solids = solids});
      if (r.ierr != 0) continue;
      ++answers;
      for (const std::string& line : check(m, r, at)) ADD_FAILURE() << line;
    }
  }
  // The seed gives answers on every model; a sequence that fails everywhere checks nothing.
  EXPECT_GE(answers, 40);
}

// Every shipped model at random answers of the searching functions, each started from a plain
// point (function 1) whose value it is given: its pH at a temperature or pressure moved, its pH
// and its volume (in m3, as the stream vector holds it) with the water inflow computed from a
// start 0.7 or 1.3 times the feed's, its volume and enthalpy from a temperature and pressure
// moved; and the dew temperature from a temperature moved.
TEST(RoadDerivedVariables, EveryShippedModelAtRandomAnswersOfTheSearches) {
  constexpr std::uint64_t kSeed = 20261218;
  constexpr int kPointsPerModel = 4;
  Random rnd(kSeed);
  int answers = 0, inflows = 0;
  for (const char* model : kShippedModels) {
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(model);
    ASSERT_GT(m.nu, 0) << model;
    const int water = m.input("H2OIN");
    ASSERT_GT(water, 0) << model;
    for (int k = 0; k < kPointsPerModel; ++k) {
      std::vector<double> fin(scratch::kMax, 0.0);
      const bool little_water = rnd.chance(0.3);
      for (int i = 1; i <= m.ni; ++i)
        fin[static_cast<std::size_t>(i - 1)] =
            i == water ? (little_water ? rnd.log_uniform(1e-6, 1.0) : 55.508) : rnd.log_uniform(1e-5, 8.0);
      const double tc = rnd.uniform(5.0, 300.0);
      const double p = rnd.log_uniform(0.05, 250.0);
      const double dt = rnd.uniform(5.0, 25.0) * (rnd.chance(0.5) ? 1.0 : -1.0);
      const double dp = rnd.chance(0.5) ? 1.3 : 0.7;
      const int solids = rnd.chance(0.5) ? 1 : 0;
      const scratch::Solved base = scratch::eqcalc(fin, {.func = 1, .tc = tc, .p = p, .solids = solids});
      if (base.ierr != 0) continue;
      const double ph = scratch::korval("PH"), h = scratch::korval("ENTHALPY");
      const double vol = base.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 2)];
      const bool liquid = scratch::korval("LIQMOL") > 0.0 && std::isfinite(ph);
      struct Ask {
        int func;
        double tc, p, spec1, spec2;
        std::vector<double> feed;
      };
      std::vector<Ask> asks;
      if (data::CSOL2A.NP > 0) asks.push_back({5, std::max(tc + dt, 1.0), p, 0.0, 0.0, fin});
      std::vector<double> moved = fin;
      moved[static_cast<std::size_t>(water - 1)] *= dp;
      if (liquid) {
        asks.push_back({14, std::max(tc + dt, 1.0), p, ph, 0.0, fin});
        asks.push_back({13, tc, p * dp, ph, 0.0, fin});
        asks.push_back({15, tc, p, ph, static_cast<double>(water), moved});
      }
      if (vol > 0.0) {
        asks.push_back({18, tc, p, vol, static_cast<double>(water), moved});
        if (std::isfinite(h)) asks.push_back({21, std::max(tc + dt, 1.0), p * dp, vol, h, fin});
      }
      for (const Ask& a : asks) {
        const std::string at = describe(model, a.func, a.tc, a.p, a.spec1, a.feed, m) + ", spec2 " + std::to_string(a.spec2);
        const scratch::Solved r =
            scratch::eqcalc(a.feed, {.func = a.func, .tc = a.tc, .p = a.p, .spec1 = a.spec1, .spec2 = a.spec2, .solids = solids});
        if (r.ierr != 0) continue;
        ++answers;
        if (a.func == 15 || a.func == 18) ++inflows;
        for (const std::string& line : check(m, r, at)) ADD_FAILURE() << line;
      }
    }
  }
  // The seed gives answers of the searches on every model, the water inflow's among them.
  EXPECT_GE(answers, 60);
  EXPECT_GE(inflows, 15);
}

}  // namespace tools_road_derived_variables_test
