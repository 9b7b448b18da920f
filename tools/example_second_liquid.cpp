// The second-liquid example: water and n-hexane, whose liquids are almost immiscible. The
// hexane-rich liquid is the second liquid of the model; n-hexane also has its vapour and its
// aqueous species. Two variants share the description: the equation-of-state second liquid
// (ideal aqueous activities, ln phi of the cubic equation of state in the second liquid) and
// the mixed-solvent one, which carries the mutual-solubility table.
//
// Published data at 25 C:
// - n-hexane in water: 9.5 mg per kg of water (McAuliffe, J. Phys. Chem. 70, 1267 (1966)),
//   1.102e-4 mol/kg, mole fraction 1.99e-6;
// - water in n-hexane: 94 mg per kg of n-hexane (Polak and Lu, Can. J. Chem. 51, 4018 (1973)),
//   mole fraction 4.5e-4, 4.5e-4 mol of water per mol of n-hexane;
// - vapour pressure of n-hexane: 20.2 kPa (0.19936 atm);
// - critical data of n-hexane: 507.6 K, 30.25 bar, acentric factor 0.301, 371 cm3/mol (Poling,
//   Prausnitz and O'Connell, The Properties of Gases and Liquids, 5th ed., 2001); nonpolar;
//   Fuller diffusion volume 6 x 15.9 + 14 x 2.31 = 127.74 cm3/mol (the same book, Table 11-1);
// - UNIQUAC size of n-hexane from its groups (2 CH3 + 4 CH2): r 4.4998, q 3.856.
// KC6H14VAP: C6H14VAP = C6H14AQ with K = m / (y P) of the saturated solution under the pure
// hexane's vapour: 1.102e-4 / 0.19936 = 5.530e-4 mol/(kg atm), log10 K = -3.2573, held at every
// temperature.
//
// The mixed-solvent variant refers C6H14AQ to infinite dilution in water, so the hexane liquid
// exists in it only through the short-range (UNIQUAC) energies of the water-hexane pair: the
// two constants below make both liquids of the model have the published compositions at 25 C
// (hexane mole fraction 1.986e-6 in the water liquid, water mole fraction 4.49e-4 in the hexane
// liquid: the equal activities of both species in both liquids, water with r = q = 1, give
// 7090.4027 and 19790.628 J/mol; the six digits that the model file keeps move the two
// fractions by 5e-6 of themselves). Its hexane liquid then has the activity 1.986e-6 on the aqueous scale, and with
// KC6H14VAP the vapour pressure 0.19935 atm at 25 C (published 0.1994). Without them the
// short-range term was the combinatorial part alone: hexane mixed with water almost ideally
// (ln gamma 1.75 in pure hexane instead of -13.1), the liquids never split, and pure liquid
// hexane had a vapour pressure of 5.8e5 atm, so every feed at 1 atm put all its hexane into the
// vapour. The energies are held at every temperature: the model's vapour pressure of hexane is
// 0.072 atm at 0 C and 0.473 atm at 50 C (published 0.060 and 0.533), its normal boiling point
// near 76 C (published 68.7 C), as the constant KC6H14VAP allows.
//
// Both variants give C6H14AQ its standard state (tools/example_ideal_gas.hpp): with KC6H14VAP
// held at every temperature, the dissolved n-hexane has the enthalpy of the gas.
// Without it the species' standard enthalpy was 0 at every temperature. In the mixed-solvent
// variant the model's liquid n-hexane then had -6.54 kcal/mol (the excess term alone) where its
// vapour has -39.96 at 25 C: the liquid lay 33 kcal/mol above its vapour, and boiling released
// heat, while the model's own vapour pressures (d ln P / d(1/T)) give the vaporisation enthalpy
// +6.54 kcal/mol. With it the liquid has -46.50 kcal/mol at 25 C (published -47.49) and the heat
// capacity of the gas. In the equation-of-state variant the hexane liquid takes its enthalpy
// from the cubic equation, and only the n-hexane dissolved in the water lacked its enthalpy.
#include <cstdio>

#include "tools/example_models.hpp"

namespace tools {

namespace {

ChemModel hexane_water(const PublishedData& d, const std::string& name, ActivityOption activity) {
  constexpr int kH = 1, kC = 6, kO = 8;
  ChemModel m;
  m.name = name;
  m.title = "WATER AND N-HEXANE, VAPOUR AND SECOND LIQUID";
  m.activity = activity;
  m.species = {
      {"H2O", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"H2OVAP", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"C6H14VAP", 0, {{kC, 6.0}, {kH, 14.0}}},
      {"HION", 1, {{kH, 1.0}}},
      {"OHION", -1, {{kO, 1.0}, {kH, 1.0}}},
      {"C6H14AQ", 0, {{kC, 6.0}, {kH, 14.0}}},
  };
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}}, {"C6H14IN", {{kC, 6.0}, {kH, 14.0}}}};
  m.elements = {{kH, "H", 1.00794}, {kO, "O", 15.9994}, {kC, "C", 12.0107}};
  auto k = [](double v) { return std::array<double, 7>{v, 0, 0, 0, 0, 0, 0}; };
  // The mixed-solvent variant's K carries the cubic vapour's coefficient of pure n-hexane vapour
  // at its vapour pressure at 25 C (log10 phi -0.00494), so that the model's vapour pressure
  // there stays 0.19935 atm under that vapour.
  const double kHexaneVapourLog10K = activity == ActivityOption::MixedSolvent ? -3.25236 : -3.2573;
  // The vapour reactions come first: second-liquid equation m takes the K of reaction m.
  m.reactions = {
      {"KH2OVAP", {{"H2OVAP", 1.0}}, {{"H2O", 1.0}},
       activity == ActivityOption::Ideal ? kWaterVapourFitCubic : kWaterVapourFitMixedSolventCubic, KSource::Fitted},
      {"KC6H14VAP", {{"C6H14VAP", 1.0}}, {{"C6H14AQ", 1.0}}, k(kHexaneVapourLog10K), KSource::Fitted},
      // pKw 13.995 at 25 C (Marshall and Franck 1981), held at every temperature.
      {"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, k(-13.995), KSource::Fitted},
  };
  m.critical = {kWaterCritical, {507.6, 30.25 / 1.01325, 0.301, 371.0, 0.0, 127.74}};
  add_ideal_gas(m, d);
  m.second_liquid.present = true;
  m.second_liquid.notes = {
      "PUBLISHED AT 25 C: N-HEXANE IN WATER 9.5 MG/KG (X 1.986E-6; MCAULIFFE, J. PHYS. CHEM. 70, 1267, 1966),",
      "WATER IN N-HEXANE 94 MG/KG (X 4.49E-4; POLAK AND LU, CAN. J. CHEM. 51, 4018, 1973),",
      "N-HEXANE VAPOUR PRESSURE 20.2 KPA; KC6H14VAP = 1.102E-4 MOL/KG / 0.19936 ATM (LOG10 K -3.2573);",
      "CRITICAL DATA 507.6 K, 30.25 BAR, OMEGA 0.301 (POLING, PRAUSNITZ AND O'CONNELL 2001)."};
  if (activity == ActivityOption::Ideal) {
    // The equation-of-state liquid: the water-hexane interaction k_ij sets the water dissolved
    // in the hexane liquid (without it the liquid holds 47 times the published amount).
    m.eos_pairs = {{"H2OVAP", "C6H14VAP", kWaterHexaneInteraction}};
    char note[96];
    std::snprintf(note, sizeof note, "WATER-HEXANE INTERACTION OF THE CUBIC EQUATION K12 = %g, FITTED TO THE WATER IN",
                  kWaterHexaneInteraction);
    m.second_liquid.notes.push_back(note);
    m.second_liquid.notes.push_back("N-HEXANE AT 25 C.");
  }
  if (activity == ActivityOption::MixedSolvent) {
    m.uniquac = {{"C6H14AQ", 4.4998, 3.856}};
    m.uniquac_pairs = {{"H2O", "C6H14AQ", 7090.40, 19790.6}};
    m.second_liquid.notes.push_back(
        "WATER-HEXANE SHORT-RANGE ENERGIES FITTED TO BOTH PUBLISHED SOLUBILITIES AT 25 C; HEXANE VAPOUR");
    m.second_liquid.notes.push_back("PRESSURE OF THE MODEL AT 25 C 0.19935 ATM.");
    m.second_liquid.solubility = {{"C6H14AQ", kHexaneInWater, kWaterInHexane}};
  }
  // Both variants hold KC6H14VAP at every temperature: the dissolved n-hexane has the gas's
  // enthalpy (the K does not depend on the row, so no equilibrium moves).
  m.standard_state.push_back(dissolved_gas_entry(d.ideal_gas.at("n-C6H14(g)"), kHexaneVapourLog10K, "C6H14AQ"));
  return m;
}

}  // namespace

ChemModel water_hexane(const PublishedData& d) { return hexane_water(d, "h2o-hexane", ActivityOption::Ideal); }
ChemModel water_hexane_mse(const PublishedData& d) {
  return hexane_water(d, "h2o-hexane-mse", ActivityOption::MixedSolvent);
}

}  // namespace tools
