// The equation evaluator on a small table set written with the model-file writer and read
// back: a hydrogen balance, the water dissociation, its K value, a mole fraction, an activity
// and the ionic strength, at the hand-computed pure-water state and at states that break one
// equation each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/equation_eval.hpp"
#include "tools/hand_states.hpp"
#include "shipped_model.hpp"

namespace tools_equation_eval_test {

using evaltest::EquationEvaluator;
using State = std::map<std::string, double>;

// Builds the expression tables term by term; variables are numbered as they are first named.
class Tables {
 public:
  using Arg = std::variant<double, std::string>;  // a constant or a variable name

  int var(const std::string& name) {
    for (std::size_t i = 0; i < q.variables.size(); ++i)
      if (q.variables[i] == name) return static_cast<int>(i) + 1;
    q.variables.push_back(name);
    return static_cast<int>(q.variables.size());
  }
  // Starts equation of type 1 (algebraic) or 2 (define).
  void equation(int type) {
    q.exeqpt.push_back(static_cast<int>(q.extrm1.size()) + 1);
    q.ke.push_back({type, 0, 0});
  }
  void variable(const std::string& name, int coef = 1) { add(2, coef, var(name), 0); }
  // A text term: its 16-character segments go to the name table; every term points at the
  // next free segment, so a text ends where the next term's segments begin.
  void text(const std::string& expr) {
    add(4, 1, 0.0, 0);
    for (std::size_t i = 0; i < expr.size(); i += 16) q.exname.push_back(expr.substr(i, 16));
  }
  void constant(double c, int coef = 1) { add(3, coef, c, 0); }
  int terms() const { return static_cast<int>(q.extrm1.size()); }
  void function(int f, const std::vector<Arg>& args, int coef = 1) {
    add(1, coef, f, static_cast<int>(q.exargi.size()) + 1);
    for (const Arg& a : args) {
      if (const double* c = std::get_if<double>(&a)) {
        q.exargi.push_back(1);
        q.exargv.push_back(*c);
      } else {
        q.exargi.push_back(2);
        q.exargv.push_back(var(std::get<std::string>(a)));
      }
    }
  }
  tools::EquationSystem done() {
    tools::EquationSystem out = q;
    out.exeqpt.push_back(static_cast<int>(out.extrm1.size()) + 1);
    return out;
  }

  tools::EquationSystem q;

 private:
  void add(int kind, int coef, double c, int arg) {
    q.extrm4.push_back(static_cast<int>(q.exname.size()) + 1);
    q.extrm1.push_back(kind);
    q.extrm2.push_back(coef);
    q.extrmc.push_back(c);
    q.extrm3.push_back(arg);
  }
};

// The water + sodium chloride model with a small equation system. Species: 1 H2O, 2 H2OVAP,
// 3 HION, 4 OHION, 5 NAION, 6 CLION, 7 NACLAQ; reaction 2 is KH2O.
class EvalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_model_storage();
    model = tools::water_nacl();
    t = Tables{};
    for (const char* n : {"T", "PT", "KH2O", "LIQMOL", "H2O", "LH2O", "AH2O", "HION", "LHION",
                          "AHION", "OHION", "LOHION", "AOHION", "H2OIN", "SSE3", "SSE4", "I",
                          "YH2O", "LYH2O", "AYH2O", "LPT", "V", "NAION", "LNAION", "ANAION",
                          "CLION", "LCLION", "ACLION", "NACLAQ", "LNACLAQ", "ANACLAQ", "NACLIN",
                          "KH2OVAP", "KNACLAQ", "PH"})
      t.var(n);
    // Reaction-term tables, 12 entries per reaction (width 10 + 2), each reaction with its K
    // variable (kind 10): 1 H2OVAP = H2O with the log pressure (kind 9), 2 H2O = HION + OHION,
    // 3 NACLAQ = NAION + CLION.
    const int rows = 12;
    model.neqspa.assign(rows * 3, 0);
    model.neqspb.assign(rows * 3, 0);
    model.ceqsp.assign(rows * 3, 0.0);
    struct Entry {
      int kind, species;
      double nu;
    };
    const std::vector<std::vector<Entry>> reactions = {
        {{2, 2, -1.0}, {1, 1, 1.0}, {9, 0, -1.0}, {10, 0, -1.0}},
        {{1, 1, -1.0}, {1, 3, 1.0}, {1, 4, 1.0}, {10, 0, -1.0}},
        {{1, 7, -1.0}, {1, 5, 1.0}, {1, 6, 1.0}, {10, 0, -1.0}},
    };
    for (std::size_t k = 0; k < reactions.size(); ++k)
      for (std::size_t e = 0; e < reactions[k].size(); ++e) {
        const std::size_t at = k * rows + e;
        model.neqspa[at] = reactions[k][e].kind;
        model.neqspb[at] = reactions[k][e].species;
        model.ceqsp[at] = reactions[k][e].nu;
      }
    // Balance rows: 1 hydrogen, 2 H2O + 2 H2OVAP + HION + OHION - 2 H2OIN (input species 1);
    // 2 sodium, NAION + NACLAQ - NACLIN (input species 2).
    model.materials.start = {1, 6, 9};
    model.materials.ix2 = {1, 6, 9};
    model.materials.ix1 = {1, 2, 3, 4, 1, 5, 7, 2};
    model.materials.a = {2.0, 2.0, 1.0, 1.0, -2.0, 1.0, 1.0, -1.0};
    // 1: 0 = balance; 2: 0 = reaction 2; 3: KH2O = K value; 4: HION from its log;
    // 5: AHION = activity; 6, 7, 8: SSE3, SSE4 and I.
    t.equation(1);
    t.constant(0.0);
    t.function(16, {1.0});
    t.equation(1);
    t.constant(0.0);
    t.function(25, {2.0});
    t.equation(2);
    t.variable("KH2O");
    t.function(5, {std::string("T"), 5.0, 2.0});
    t.equation(2);
    t.variable("HION");
    t.function(21, {1.0, 3.0});
    t.equation(2);
    t.variable("AHION");
    t.function(24, {3.0});
    t.equation(2);
    t.variable("SSE3");
    t.function(20, {23.0});
    t.equation(2);
    t.variable("SSE4");
    t.function(20, {24.0});
    t.equation(2);
    t.variable("I");
    t.function(20, {33.0});
    // 9, 10: the other two reactions and their K values (11, 12); 13: the sodium balance;
    // 14: electroneutrality; 15: the aqueous mole fractions sum to 1; 16: pH.
    for (const double k : {1.0, 3.0}) {
      t.equation(1);
      t.constant(0.0);
      t.function(25, {k});
    }
    for (const auto& [name, k] : {std::pair{"KH2OVAP", 1.0}, std::pair{"KNACLAQ", 3.0}}) {
      t.equation(2);
      t.variable(name);
      t.function(5, {std::string("T"), 5.0, k});
    }
    t.equation(1);
    t.constant(0.0);
    t.function(16, {2.0});
    t.equation(1);
    t.constant(0.0);
    for (const auto& [ion, z] : {std::pair{"HION", 1}, std::pair{"OHION", -1},
                                 std::pair{"NAION", 1}, std::pair{"CLION", -1}})
      t.variable(ion, z);
    t.equation(1);
    t.constant(1.0);
    for (const char* n : {"H2O", "HION", "OHION", "NAION", "CLION", "NACLAQ"}) t.variable(n);
    t.equation(1);
    t.variable("PH");
    t.function(20, {35.0});
    equations = static_cast<int>(t.q.ke.size());
  }

  void read() {
    model.equations = t.done();
    ASSERT_EQ(fixture::read_spec(dir, model), 0) << modelfile::read_failure();
  }

  tools::ModelSpec model;
  Tables t;
  int equations = 0;  // of the table set before a test adds its own
  fixture::TempDir dir;
};

TEST_F(EvalTest, EveryResidualIsZeroAtTheHandStates) {
  read();
  const std::pair<const char*, State> states[] = {
      {"pure water", evaltest::hand_state_pure_water()},
      {"1 mol/kg NaCl", evaltest::hand_state_nacl_1molal()}};
  for (const auto& [name, s] : states) {
    SCOPED_TRACE(name);
    EquationEvaluator ev(evaltest::k_values_of(s));
    EXPECT_EQ(ev.algebraic_equations(), (std::vector<int>{1, 2, 9, 10, 13, 14, 15, 16}));
    EXPECT_EQ(ev.define_equations(), (std::vector<int>{3, 4, 5, 6, 7, 8, 11, 12}));
    const std::vector<double> v = ev.values(s);
    for (const auto& r : ev.algebraic_residuals(v))
      EXPECT_LE(std::fabs(r.value), 1e-14 * r.scale) << ev.describe(r.equation);
    for (const auto& r : ev.define_residuals(v))
      EXPECT_LE(std::fabs(r.value), 1e-14 * r.scale) << ev.describe(r.equation);
  }
}

// One value changed: the residual of the equation that reads it moves by the expected amount.
TEST_F(EvalTest, ResidualsFollowTheTermsAndSigns) {
  read();
  const State base = evaltest::hand_state_pure_water();
  EquationEvaluator ev(evaltest::k_values_of(base));
  struct Case {
    const char* variable;
    double delta;
    int equation;
    double expected;  // residual after the change
  };
  const double h = base.at("HION"), lh = base.at("LHION");
  const Case cases[] = {
      // 0 - (2 water + H + OH - 2 inflow): one more mol of inflow gives +2.
      {"H2OIN", 1.0, 1, 2.0},
      // 0 - (-(LH2O + AH2O) + (LHION + AHION) + (LOHION + AOHION) - KH2O).
      {"LHION", 0.25, 2, -0.25},
      {"LH2O", 0.25, 2, 0.25},
      {"KH2O", 0.5, 2, 0.5},
      // A define: the variable minus its value.
      {"KH2O", 0.5, 3, 0.5},
      {"HION", 1e-9, 4, 1e-9},
      {"LHION", 0.1, 4, h - std::exp(lh + 0.1)},
      // The activity term is relative to water's log value.
      {"LH2O", -0.01, 5, -0.01},
      {"SSE3", 2.0, 8, -1.0},
      // The vapour reaction reads the vapour's log mole fraction and the log pressure.
      {"LPT", 0.1, 9, 0.1},
      {"LYH2O", 0.1, 9, 0.1},
      {"AYH2O", 0.1, 9, 0.1},
      {"LH2O", 0.1, 9, -0.1},
      {"LNACLAQ", 0.1, 10, 0.1},
      {"NACLIN", 1.0, 13, 1.0},
      {"YH2O", 1.0, 1, -2.0 * evaltest::kHandVapourAmount},
      {"NAION", 1e-3, 14, -1e-3},
      {"CLION", 1e-3, 14, 1e-3},
      {"H2O", 1e-3, 15, -1e-3},
      {"LHION", 0.1, 16, 0.1 / 2.302585},
  };
  for (const Case& c : cases) {
    State s = base;
    s[c.variable] += c.delta;
    const std::vector<double> v = ev.values(s);
    const auto r = ev.residual(c.equation, v);
    EXPECT_NEAR(r.value, c.expected, 1e-12 * std::max(1.0, r.scale))
        << c.variable << " in " << ev.describe(c.equation);
  }
}

TEST_F(EvalTest, KValuesComeFromTheSourceWithTheReactionAndTemperature) {
  read();
  State s = evaltest::hand_state_pure_water();
  int asked = 0;
  double at = 0.0;
  EquationEvaluator ev([&](int k, double T, double P) {
    asked = k;
    at = T;
    return k == 2 ? s.at("KH2O") : 0.0;
  });
  const auto r = ev.residual(3, ev.values(s));
  EXPECT_EQ(asked, 2);
  EXPECT_DOUBLE_EQ(at, 298.15);
  EXPECT_EQ(r.value, 0.0);
}

TEST_F(EvalTest, StateMustNameEveryVariable) {
  read();
  State s = evaltest::hand_state_pure_water();
  s.erase("SSE4");
  s.erase("LOHION");
  EquationEvaluator ev(evaltest::k_values_of(s));
  try {
    ev.values(s);
    FAIL() << "no error";
  } catch (const evaltest::BadTables& e) {
    EXPECT_NE(std::string(e.what()).find("SSE4"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("LOHION"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ev.variable_number("KH2O"), 3);
  EXPECT_EQ(ev.variable_number("NOSUCH"), 0);
}

// Terms the evaluator does not evaluate are refused by name, never given a value.
TEST_F(EvalTest, UnsupportedTermsThrowWithTheirFunction) {
  struct Case {
    const char* name;
    void (*add)(Tables&);
    const char* message;
  };
  const Case cases[] = {
      {"function 3", [](Tables& t) { t.function(3, {std::string("T"), 1.0, 1.0, 2.0}); },
       "built-in function 3"},
      {"function 5 code 18", [](Tables& t) { t.function(5, {std::string("T"), 18.0, 0.0}); },
       "function 5 with code 18"},
      {"function 20 code 41", [](Tables& t) { t.function(20, {41.0}); },
       "function 20 with code 41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    t.equation(1);
    t.constant(0.0);
    c.add(t);
    read();
    const State s = evaltest::hand_state_pure_water();
    EquationEvaluator ev(evaltest::k_values_of(s));
    const int e = static_cast<int>(ev.algebraic_equations().back());
    EXPECT_FALSE(ev.evaluable(e));
    EXPECT_TRUE(ev.evaluable(1));
    try {
      ev.algebraic_residuals(ev.values(s));
      FAIL() << "no error";
    } catch (const evaltest::Unsupported& x) {
      EXPECT_NE(std::string(x.what()).find(c.message), std::string::npos) << x.what();
    }
  }
}

TEST_F(EvalTest, InconsistentTablesAreReported) {
  // A define led by a constant, and an argument with an unknown code.
  t.equation(2);
  t.constant(1.0);
  t.variable("T");
  t.equation(1);
  t.constant(0.0);
  t.function(25, {2.0});
  t.q.exargi.back() = 7;
  read();
  const State s = evaltest::hand_state_pure_water();
  EquationEvaluator ev(evaltest::k_values_of(s));
  const std::vector<double> v = ev.values(s);
  EXPECT_THROW(ev.residual(equations + 1, v), evaltest::BadTables);
  try {
    ev.residual(equations + 2, v);
    FAIL() << "no error";
  } catch (const evaltest::BadTables& x) {
    EXPECT_NE(std::string(x.what()).find("code 7"), std::string::npos) << x.what();
  }
}

// Text terms: the expressions the model writer uses, the operator rules, a define whose text
// replaces what was summed before it, and texts that cannot be evaluated.
TEST_F(EvalTest, TextExpressions) {
  struct Case {
    const char* text;
    double value;
  };
  const State base = evaltest::hand_state_nacl_1molal();
  const double h = base.at("HION"), w = base.at("H2O");
  const Case cases[] = {
      {"EXP(LHION)", h},
      {"(HION+OHION)*27.754125095612963/H2O", (2.0 * h) * 27.754125095612963 / w},
      {"2*3+4", 10.0},
      {"2+3*4", 14.0},
      {"2^3^2", 64.0},
      {"2**3", 8.0},
      {"-2^2", -4.0},
      {"8/2/2", 2.0},
      {"1-2-3", -4.0},
      {"1.5E-3*2", 0.003},
      {"4/0", 0.0},
      {"LOG(0)", std::log(1e-25)},
      {"EXP(100)", 8.223012714622913e36},
      {"SQRT(HION)*SQRT(HION)", h},
      {"ABS(-3)+LOG10(100)", 5.0},
  };
  for (const Case& c : cases) {
    t.equation(2);
    t.variable("PH");
    t.text(c.text);
  }
  // 5 + {2} + 1: the text replaces the 5.
  t.equation(2);
  t.variable("PH");
  t.constant(5.0);
  t.text("2");
  t.constant(1.0);
  const char* const bad[] = {"HION + OHION", "NOSUCH+1", "(1+2", "2*", "SIN(1)"};
  for (const char* b : bad) {
    t.equation(2);
    t.variable("PH");
    t.text(b);
  }
  t.equation(2);
  t.variable("PH");
  t.constant(0.0);  // the last text ends where this term's segments would begin
  read();
  State s = base;
  s["PH"] = 0.0;
  EquationEvaluator ev(evaltest::k_values_of(s));
  const std::vector<double> v = ev.values(s);
  int e = equations;
  for (const Case& c : cases) {
    const auto r = ev.residual(++e, v);
    EXPECT_NEAR(-r.value, c.value, 1e-15 * std::fabs(c.value)) << ev.describe(e);
  }
  EXPECT_DOUBLE_EQ(ev.residual(++e, v).value, -3.0) << ev.describe(e);
  EXPECT_THROW(ev.residual(++e, v), evaltest::BadTables);  // a blank: the engine refuses it too
  EXPECT_THROW(ev.residual(++e, v), evaltest::BadTables);  // not a variable
  EXPECT_THROW(ev.residual(++e, v), evaltest::BadTables);
  EXPECT_THROW(ev.residual(++e, v), evaltest::BadTables);
  EXPECT_THROW(ev.residual(++e, v), evaltest::Unsupported);
}

// The hand states by themselves: the closed forms against the published numbers they come
// from, and the balances that any model of these species must find in them.
TEST(HandStates, PublishedConstantsAndBalances) {
  const double w = 55.508250191225926;
  const State water = evaltest::hand_state_pure_water();
  const State salt = evaltest::hand_state_nacl_1molal();
  // Water's ion product at unit activities: m(H) m(OH) = 10^-13.995.
  for (const State* s : {&water, &salt}) {
    const double f = w / s->at("H2O");
    EXPECT_NEAR(std::log10(f * s->at("HION") * f * s->at("OHION")), -13.995, 1e-12);
    // The engine's pH rule differs from -log10 m(H) only by its single-precision ln 55.508.
    EXPECT_NEAR(s->at("PH"), 6.9975, 5e-6);
    double sum = 0.0;
    for (const char* n : {"H2O", "HION", "OHION", "NAION", "CLION", "NACLAQ"}) sum += s->at(n);
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_NEAR(s->at("HION") + s->at("NAION"), s->at("OHION") + s->at("CLION"), 1e-24);
    // Vapour pressure of water at 25 C, 3.1699 kPa.
    EXPECT_NEAR(s->at("PT"), 0.0312845, 1e-7);
    EXPECT_DOUBLE_EQ(s->at("KH2OVAP"), -s->at("LPT"));
  }
  // 1 mol/kg: Na(+) + NaCl(aq) per kg of water is 1, and the dissociation constant from the
  // standard Gibbs energies, dG = -1060 cal/mol, is K = 5.984 (log K 0.777).
  const double f = w / salt.at("H2O");
  EXPECT_NEAR(f * (salt.at("NAION") + salt.at("NACLAQ")), 1.0, 1e-14);
  const double m = f * salt.at("NAION");
  EXPECT_NEAR(m * m / (f * salt.at("NACLAQ")), 5.984, 1e-3);
  EXPECT_NEAR(m, 0.8727, 1e-4);
  EXPECT_NEAR(salt.at("I"), 0.5 * (2.0 * m + 2.0 * std::pow(10.0, -6.9975)), 1e-14);
  // Pure water: the salt's ions at the log floor, and practically no salt inflow.
  EXPECT_EQ(water.at("LNAION"), -300.0);
  EXPECT_LT(water.at("NACLIN"), 1e-120);
  EXPECT_GT(water.at("NACLIN"), 0.0);
  // Inflows: all the water that went into liquid, ions and vapour.
  EXPECT_NEAR(salt.at("H2OIN"),
              salt.at("H2O") * salt.at("LIQMOL") + salt.at("OHION") * salt.at("LIQMOL") +
                  evaltest::kHandVapourAmount,
              1e-12);
  EXPECT_THROW(evaltest::hand_state_nacl(0.0), std::invalid_argument);
}

// The shipped water + sodium chloride models: at the hand states of pure water and of 1 mol/kg
// sodium chloride, at 25 C and at 100 C with the K values the engine gives the model as read,
// every equation that the evaluator can evaluate has a zero residual, and the others are
// exactly the defines of the property routines (and, under the Pitzer option, the activities).
// The hand states' activity terms are the ideal ones; the Pitzer model's equations other than
// its activity defines do not depend on the option, so the states solve them as well.
struct ShippedCase {
  const char* file;
  bool pitzer, ion_pair;
};
class ShippedModel : public ::testing::TestWithParam<ShippedCase> {
 protected:
  void TearDown() override { data::fresh_state(); }
};

TEST_P(ShippedModel, HandStatesSolveEveryEvaluableEquation) {
  const ShippedCase c = GetParam();
  ASSERT_TRUE(shipped::read(c.file));
  std::vector<std::string> expected = {"DENLIQ", "ZCOMP", "VOLLIQ", "VOLVAP", "ENTHAL", "ENTHAV"};
  if (c.pitzer) {
    for (const char* a : {"AH2O", "AHION", "AOHION", "ANAION", "ACLION"}) expected.push_back(a);
    if (c.ion_pair) expected.push_back("ANACLAQ");
  }
  for (const double T : {298.15, 373.15}) {
    const evaltest::HandConditions hc = shipped::conditions(T, c.ion_pair);
    for (const double b : {0.0, 1.0}) {
      SCOPED_TRACE(std::to_string(T) + " K, " + std::to_string(b) + " mol/kg");
      const State s = evaltest::hand_state(hc, b);
      EquationEvaluator ev(evaltest::k_values_of(s));
      const std::vector<double> v = ev.values(s);
      std::vector<std::string> unchecked;
      // Round-off relative to the equation's scale; near 1 atm (100 C) "LPT" = ln "PT" is close
      // to 0 and carries the absolute round-off of a logarithm of a number near 1 (1e-16).
      auto tolerance = [](const evaltest::Residual& r) { return std::max(1e-14 * r.scale, 1e-15); };
      for (const int e : ev.algebraic_equations()) {
        ASSERT_TRUE(ev.evaluable(e)) << ev.describe(e);
        const auto r = ev.residual(e, v);
        EXPECT_LE(std::fabs(r.value), tolerance(r)) << ev.describe(e) << " = " << r.value;
      }
      for (const int e : ev.define_equations()) {
        if (!ev.evaluable(e)) {
          unchecked.push_back(ev.variable_name(ev.defined_variable(e)));
          EXPECT_THROW(ev.residual(e, v), evaltest::Unsupported) << ev.describe(e);
          continue;
        }
        const auto r = ev.residual(e, v);
        EXPECT_LE(std::fabs(r.value), tolerance(r)) << ev.describe(e) << " = " << r.value;
      }
      EXPECT_EQ(unchecked, expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedExamples, ShippedModel,
                         ::testing::Values(ShippedCase{"h2o-nacl.dbs", false, true},
                                           ShippedCase{"h2o-nacl-pitzer.dbs", true, false}),
                         [](const auto& info) { return info.param.pitzer ? "Pitzer" : "Ideal"; });

}  // namespace tools_equation_eval_test
