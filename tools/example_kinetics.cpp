// The kinetic example: water with two neutral solutes A and B, A converted to B by a first-order
// kinetic reaction in a stirred flow reactor. A and B are held on materials of their own, so
// that each has its balance and the reaction moves amount from one to the other; the ions of
// water give the electroneutrality row. Activities are ideal, and there is no vapour.
//
// At steady state the outflow of A is A_in / (1 + kf gamma_A VOLLIQ / (1000 LIQMOL)), the
// residence term of a first-order reaction in a stirred tank (kf in gmol/(h m3), VOLLIQ in
// litres).
#include "tools/example_models.hpp"

namespace tools {

ChemModel water_a_to_b(bool time_step, double kf, double keq) {
  constexpr int kH = 1, kO = 8, kA = 101, kB = 102;
  ChemModel m;
  m.name = time_step ? "h2o-a-b-batch" : "h2o-a-b-kinetic";
  m.title = time_step ? "WATER, A = B BY A FIRST-ORDER RATE, TIME-STEPPED" : "WATER, A -> B BY A FIRST-ORDER RATE";
  m.species = {
      {"H2O", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"HION", 1, {{kH, 1.0}}},
      {"OHION", -1, {{kO, 1.0}, {kH, 1.0}}},
      {"AAQ", 0, {{kA, 1.0}}},
      {"BAQ", 0, {{kB, 1.0}}},
  };
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}}, {"AIN", {{kA, 1.0}}}, {"BIN", {{kB, 1.0}}}};
  // Materials A and B stand for one molecule each (molar mass 100 g/mol).
  m.elements = {{kH, "H", 1.00794}, {kO, "O", 15.9994}, {kA, "A", 100.0}, {kB, "B", 100.0}};
  m.vapour = VapourOption::None;
  // pKw 13.995 at 25 C (Marshall and Franck 1981), held at every temperature.
  m.reactions = {{"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, {-13.995, 0, 0, 0, 0, 0, 0}, KSource::Fitted}};
  m.kinetics.reactions = {{{{"AAQ", 1.0}}, {{"BAQ", 1.0}}, kf, 0.0, keq}};
  m.kinetics.time_step = time_step;
  return m;
}

ChemModel water_a_to_b() { return water_a_to_b(false, kAToBForward, 0.0); }

}  // namespace tools
