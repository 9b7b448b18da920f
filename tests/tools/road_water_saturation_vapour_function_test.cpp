// The water saturation test of a pure-water feed where the model computes water vapour's
// fugacity coefficient by the vapour function (function 3) rather than giving it as a constant,
// reached through a stand-alone run (header card, run input, the solver loop of one point) and
// through EQCALC, from a model file written into the test's scratch directory.
//
// The model: water and sodium chloride with the ideal solution, its "AYH2O" (ln of water
// vapour's fugacity coefficient) defined as F3(T, PT, code, 1.), and water vapour given the
// parameters of the second-virial vapour model (the vapour function's code 2): characteristic
// temperatures 600 K and 600 K, factor 0, volume 500 cm3/mol. Worked by hand at 100 C:
//   epsilon = 1.9872 x 600 cal/mol; B = 500 - 3.06 x 500 exp(-600/373.15 + 1.1) = -420.660 cm3/mol
//   (water's own second virial coefficient is about -450 cm3/mol there);
//   V from P V^2/(R T) - V - B = 0 (R = 82.057), ln phi = 2 B / V - ln(P V / (R T));
//   K of "KH2OVAP" from the model's fit, log10 K = -9.61627 + 2741.72/T + 0.00796226 T
//   - 5.04749e-06 T^2 = -0.00046884 (1/K = 1.00108013 atm, the ideal vapour's boiling pressure);
//   pure water boils below the pressure P* at which phi P K = 1: P* = 1.0152413 atm, with
//   ln phi = -0.0140468; at 1.014 atm ln phi = -0.0140295 (phi P K = 0.99879, the water boils),
//   at 1.0165 atm phi P K = 1.00122 (it stays liquid).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "thermo/vars.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_water_saturation_vapour_function_test {

constexpr double kWater = 55.508250191225926;

// Writes "virial.dbs" into the working directory: the model above, the vapour function's code
// the constant CODE, or the variable "NFUGA" (which holds the run's vapour model) when CODE is 0.
void write_virial_model(double code) {
  tools::ChemModel m = tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = "virial";
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  int defined = 0;
  for (tools::Equation& e : g.equations) {
    if (e.label != "fugacity of H2OVAP") continue;
    ASSERT_EQ(e.terms.size(), 2u);
    const tools::Arg code_arg = code > 0.0 ? tools::Arg{1, code} : tools::Arg{2, static_cast<double>(g.variable("NFUGA"))};
    e.terms[1] = tools::Term{tools::TermKind::Function,
                             1,
                             3.0,
                             {{2, static_cast<double>(g.variable("T"))},
                              {2, static_cast<double>(g.variable("PT"))},
                              code_arg,
                              {1, 1.0}},
                             ""};
    e.variables.push_back(g.variable("T"));
    e.variables.push_back(g.variable("PT"));
    if (code <= 0.0) e.variables.push_back(g.variable("NFUGA"));
    ++defined;
  }
  ASSERT_EQ(defined, 1);
  spec.equations = tools::serialise(g);
  ASSERT_EQ(spec.vapour.size(), 1u);
  auto& par = spec.vapour[0].par;  // k, -, q, s, r, u of the second-virial model
  par[2] = 600.0;
  par[4] = 500.0;
  par[5] = 600.0;
  std::ofstream("virial.dbs", std::ios::binary) << tools::write_model(spec).text();
}

double value(const char* name) { return elec::vars::by_name(name); }

struct Case {
  const char* header;
  double vapmod;  // the run's vapour model that the header gives
  double p;       // atm
  bool vapour;    // all vapour; else all liquid
  double ay;      // "AYH2O" of the all-vapour answer
};

// A stand-alone run of one kilogram of water at 100 C and the case's pressure on the model
// written with CODE: solved without a stop or an error, all the water in the phase the case
// names.
void expect_stand_alone(double code, const Case& c) {
  SCOPED_TRACE(std::string(c.header) + " at " + std::to_string(c.p) + " atm");
  scratch::Dir dir;
  write_virial_model(code);
  ASSERT_GT(scratch::Dir::load("virial").nu, 0);
  const std::string run = "TEMP 100\nPRES " + std::to_string(c.p) + "\nH2OIN 55.508\nEND\n";
  EXPECT_EQ(scratch::stand_alone(run, c.header), "");
  EXPECT_EQ(data::CENGIN.NERR, 0);
  EXPECT_EQ(data::CENGIN.VAPMOD, c.vapmod);
  EXPECT_NEAR(value("V"), c.vapour ? 55.508 : 0.0, 1e-9);
  // The liquid holds water's own ions besides (7.4e-7 mol at 100 C).
  EXPECT_NEAR(value("LIQMOL"), c.vapour ? 0.0 : 55.508, 1e-5);
  EXPECT_NEAR(value("AYH2O"), c.ay, 2e-7);
}

// The model whose water coefficient takes the run's vapour model ("NFUGA"), run stand-alone under
// the header options of the vapour model. Under "NOTH" (the second-virial
// model, the vapour switch 2) the saturation test judges the water by that model's coefficient
// for water alone, as the model's own equations do: the water boils below 1.0152413 atm, not
// below the ideal vapour's 1.00108 atm nor the cubic equation's. Under "IDEA" the coefficient
// is 1 and the water boils below 1.00108 atm.
TEST(RoadWaterSaturationVapourFunction, TheRunsVapourModelDecidesWhereTheModelTakesIt) {
  for (const Case& c : {Case{"ELEC NOTH", 2.0, 1.0140, true, -0.0140295}, Case{"ELEC NOTH", 2.0, 1.0165, false, 0.0},
                        Case{"ELEC IDEA", 1.0, 1.0005, true, 0.0}, Case{"ELEC IDEA", 1.0, 1.0020, false, 0.0}})
    expect_stand_alone(0.0, c);
}

// The model whose water coefficient is the second-virial model's whatever the run's vapour model
// (the code 2 given as a constant). Its bubble pressure of pure water (function 2) is the
// hand-worked 1.0152413 atm with ln phi = -0.0140468. At 1.014 atm the water boils by the
// model's equations, through EQCALC (function 1, the cubic-equation switch of the engine's
// defaults) and in stand-alone runs under the cubic-equation, ideal and second-virial switches
// alike; at 1.0165 atm it stays liquid. Judged by the switch's own vapour model instead (the
// cubic equation puts the boiling pressure at 1.0096 atm, the ideal vapour at 1.00108 atm),
// the water at 1.014 atm came back all liquid with status 0, with or without a trace of salt.
TEST(RoadWaterSaturationVapourFunction, TheModelsOwnVapourModelDecidesWhateverTheRunsSwitch) {
  {
    scratch::Dir dir;
    write_virial_model(2.0);
    const scratch::Model model = scratch::Dir::load("virial");
    ASSERT_GT(model.nu, 0);
    const std::vector<double> feed = model.feed({{"H2OIN", kWater}});
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = 100.0, .p = 1.0}).ierr, 0);
    EXPECT_NEAR(value("PT"), 1.0152413, 1e-7);
    EXPECT_NEAR(value("AYH2O"), -0.0140468, 1e-7);
    for (const double p : {1.0140, 1.0165}) {
      SCOPED_TRACE("EQCALC at " + std::to_string(p) + " atm");
      ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 100.0, .p = p}).ierr, 0);
      EXPECT_NEAR(value("V"), p < 1.015 ? kWater : 0.0, 1e-9);
      EXPECT_NEAR(value("LIQMOL"), p < 1.015 ? 0.0 : kWater, 1e-5);
    }
    // A trace of salt (1e-6 mol; the ideal solution leaves water's activity at 1): the vapour
    // check of the liquid judges it by the same coefficient. At 1.014 atm the liquid boils and
    // no all-liquid answer comes back with status 0 (no liquid holding water can stand beside
    // the vapour there: the call fails); at 1.0165 atm it stands.
    const std::vector<double> trace = model.feed({{"H2OIN", kWater}, {"NACLIN", 1e-6}});
    const scratch::Solved boiling = scratch::eqcalc(trace, {.func = 1, .tc = 100.0, .p = 1.0140});
    EXPECT_FALSE(boiling.ierr == 0 && value("V") <= 0.0) << "an all-liquid answer reported as success";
    ASSERT_EQ(scratch::eqcalc(trace, {.func = 1, .tc = 100.0, .p = 1.0165}).ierr, 0);
    EXPECT_EQ(value("V"), 0.0);
    EXPECT_NEAR(value("LIQMOL"), kWater, 1e-5);
  }
  for (const Case& c : {Case{"ELEC", 4.0, 1.0140, true, -0.0140295}, Case{"ELEC", 4.0, 1.0165, false, 0.0},
                        Case{"ELEC IDEA", 1.0, 1.0140, true, -0.0140295}, Case{"ELEC NOTH", 2.0, 1.0140, true, -0.0140295}})
    expect_stand_alone(2.0, c);
}

}  // namespace tools_road_water_saturation_vapour_function_test
