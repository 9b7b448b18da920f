// The water-free example: a model whose feed can hold no water at all, for the branch that
// serves such a point (the equation-of-state species alone). n-Butane is a vapour-phase species
// with critical data that also dissolves in water (C4H10AQ, by Henry's law); C4H10IN is the
// input species of its stem. Water, its vapour and ions keep the model an ordinary aqueous
// model as well. The model has no organic-liquid block: no second liquid of butane forms.
#include "tools/example_models.hpp"

namespace tools {

ChemModel water_free_butane(const PublishedData& d) {
  constexpr int kH = 1, kC = 6, kO = 8;
  ChemModel m;
  m.name = "h2o-butane";
  m.title = "WATER AND N-BUTANE, VAPOUR AND DISSOLVED BUTANE";
  m.species = {
      {"H2O", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"H2OVAP", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"C4H10VAP", 0, {{kC, 4.0}, {kH, 10.0}}},
      {"HION", 1, {{kH, 1.0}}},
      {"OHION", -1, {{kO, 1.0}, {kH, 1.0}}},
      {"C4H10AQ", 0, {{kC, 4.0}, {kH, 10.0}}},
  };
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}}, {"C4H10IN", {{kC, 4.0}, {kH, 10.0}}}};
  m.elements = {{kH, "H", 1.00794}, {kO, "O", 15.9994}, {kC, "C", 12.0107}};
  auto k = [](double v) { return std::array<double, 7>{v, 0, 0, 0, 0, 0, 0}; };
  m.reactions = {
      {"KH2OVAP", {{"H2OVAP", 1.0}}, {{"H2O", 1.0}}, kWaterVapourFit, KSource::Fitted},
      // pKw 13.995 at 25 C (Marshall and Franck 1981), held at every temperature.
      {"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, k(-13.995), KSource::Fitted},
      // Henry's law solubility of n-butane in water at 25 C, 1.2e-5 mol/(m3 Pa) (Sander 2015,
      // Atmos. Chem. Phys. 15, 4399): 1.2e-3 mol/(kg atm), held at every temperature.
      {"KC4H10VAP", {{"C4H10VAP", 1.0}}, {{"C4H10AQ", 1.0}}, k(-2.92), KSource::Fitted},
  };
  // Critical temperature (K), pressure (atm), acentric factor, critical volume (cm3/mol), dipole
  // moment (D) and Fuller diffusion volume (cm3/mol): water (IAPWS), n-butane 425.12 K,
  // 37.96 bar, 0.200, 255 cm3/mol, nonpolar, 4 x 15.9 + 10 x 2.31 = 86.7 cm3/mol from the atomic
  // increments (Poling, Prausnitz and O'Connell 2001).
  m.critical = {kWaterCritical, {425.12, 37.96 / 1.01325, 0.200, 255.0, 0.0, 86.7}};
  add_ideal_gas(m, d);
  return m;
}

}  // namespace tools
