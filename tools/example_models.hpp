// The chemistry models shipped in examples/: water + sodium chloride with the ideal activity
// option and with the Pitzer option, and water + potassium chloride + sodium chloride with the
// Pitzer option. Their standard-state data and Pitzer parameters come from the published data
// folder (hkf-species.csv, pitzer-temperature.csv).
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tools/example_ideal_gas.hpp"
#include "tools/model_builder.hpp"

namespace tools {

struct PublishedData {
  // Per species of hkf-species.csv (by its name there, "Na+"): charge, Gf, Hf, S, a1..a4, c1,
  // c2, omega in the file's units and scalings.
  std::map<std::string, std::array<double, 11>> hkf;
  // The rows of pitzer-temperature.csv in its order: the kind ("beta0", "beta1", "Cphi",
  // "theta", "psi"), the ions as written there ("Na+", "Cl-") and the eight coefficients of
  // the temperature function.
  struct PitzerRow {
    std::string kind;
    std::vector<std::string> ions;
    std::array<double, 8> c{};
  };
  std::vector<PitzerRow> pitzer;
  // Per solid of solids-maier-kelley.csv ("Halite"): Gf, Hf, S, V, a, b, c, Tmax.
  std::map<std::string, std::array<double, 8>> solids;
  // Per gas of ideal-gas.csv ("H2O(g)"): Hf, Gf, S, Shomate A..E (tools/example_ideal_gas.hpp).
  std::map<std::string, IdealGasRow> ideal_gas;
};

// Reads the published data of folder DIR; throws std::runtime_error naming the file and line
// of a malformed or missing entry.
PublishedData load_published(const std::string& dir);

// The standard-state entry of model species SPECIES from row CSV of hkf-species.csv ("Na+"):
// omega (absolute for an ion), a1..a4, c1, c2, G, S, H in the engine's order and units.
StandardStateEntry hkf_entry(const PublishedData& d, const std::string& csv, const std::string& species);

// log10 of 1/Psat (Psat in atm) as a + b/T + c T + d T^2, fitted to the saturation-pressure
// equation of Wagner and Pruss (IAPWS) from 0 to 350 C: within 0.02 % to 100 C, where most
// points lie, and with that the smallest largest error above: 0.12 % to 150 C, 0.39 % to
// 200 C, 0.53 % to 350 C. The form's pressure terms are left at 0: they would make K follow
// the system pressure off the saturation line (tools/README.md).
inline constexpr std::array<double, 7> kWaterVapourFit = {-9.61627, 2741.72, 0.00796226, -5.04749e-06, 0, 0, 0};

// The same for a model whose vapour is the cubic equation of state's (water and n-hexane): pure
// water boils where y P phi K = 1, so K is 1/(Psat phi), phi being the cubic equation's
// coefficient of pure water vapour at the temperature and the pressure above (0.9917 at 100 C,
// 0.8774 at 250 C, 0.7120 at 350 C). log10 phi fitted in the same form and subtracted from the
// fit above, within 0.08 % in the pressure from 0 to 350 C. With the fit above beside the cubic
// vapour, pure water boiled at about 1/phi times its vapour pressure (44.5 atm at 250 C, published 39.2).
inline constexpr std::array<double, 7> kWaterVapourFitCubic = {-8.79044, 2656.27, 0.00529481, -2.16138e-06, 0, 0, 0};

// The same for the mixed-solvent model's cubic vapour (water and n-hexane), whose coefficient of
// pure water vapour is lower (0.9882 at 100 C, 0.8607 at 250 C, 0.7866 at 300 C at the pressures
// above): log10 phi fitted as above, within 0.13 % in the pressure from 0 to 350 C (0.05 % from
// 10 C). With the fit above pure water boiled 0.43 % high at 100 C and 1.7 % at 300 C there.
inline constexpr std::array<double, 7> kWaterVapourFitMixedSolventCubic = {-8.87885, 2666.63, 0.00552654, -2.3345e-06, 0, 0, 0};

ChemModel water_nacl_ideal(const PublishedData& d);
ChemModel water_nacl_pitzer(const PublishedData& d);
ChemModel water_kcl_nacl_pitzer(const PublishedData& d);
// Water and sodium chloride with the Pitzer option and the solid halite NACLPPT.
ChemModel water_nacl_halite(const PublishedData& d);
std::vector<ChemModel> shipped_models(const PublishedData& d);
// Water and sodium chloride in the mixed-solvent framework (activity option MixedSolvent):
// species H2O, H2OVAP, HION, OHION, NAION, CLION, no ion pair, no pair coefficients, r = q = 1;
// written by modelgen beside the shipped models as h2o-nacl-mse.
ChemModel water_nacl_mse(const PublishedData& d);
// The water-free example (tools/example_nonaqueous.cpp): water, its vapour and n-butane with
// critical data, n-butane's aqueous species and its input species; written by modelgen beside
// the shipped models.
ChemModel water_free_butane(const PublishedData& d);
// The second-liquid example (tools/example_second_liquid.cpp): water and n-hexane with their
// vapours, n-hexane's aqueous species and the hexane-rich second liquid; h2o-hexane with the
// equation-of-state second liquid, h2o-hexane-mse with the mixed-solvent model and its
// mutual-solubility table. Both written by modelgen beside the shipped models.
ChemModel water_hexane(const PublishedData& d);
ChemModel water_hexane_mse(const PublishedData& d);
// The kinetic example (tools/example_kinetics.cpp): water, its ions and the neutral solutes
// AAQ and BAQ on materials of their own, AAQ -> BAQ by a first-order kinetic reaction of
// forward constant kAToBForward (gmol/(h m3)) and no reverse term; written by modelgen beside
// the shipped models as h2o-a-b-kinetic. The general form takes the forward constant, an
// equilibrium constant (0: no reverse term) and a time step ("TSTEP"; named h2o-a-b-batch).
inline constexpr double kAToBForward = 5.0e4;
ChemModel water_a_to_b();
ChemModel water_a_to_b(bool time_step, double kf, double keq);
// Published mutual solubilities at 25 C: n-hexane in water (mol per mol of water, McAuliffe
// 1966) and water in n-hexane (mol per mol of n-hexane, Polak and Lu 1973).
inline constexpr double kHexaneInWater = 1.986e-6;
inline constexpr double kWaterInHexane = 4.5e-4;
// The water-hexane interaction k_ij of the cubic equation in h2o-hexane's equation-of-state
// liquid, chosen so that the liquid dissolves the published water at 25 C.
inline constexpr double kWaterHexaneInteraction = 0.50;

// A fixture model, not shipped: water, ammonia and carbon dioxide with their vapours, the
// ions of water, ammonium, bicarbonate, carbonate and carbamate, and `extra` further carbon
// species C(a) N(d) O(2a + x) H(3d + 2x + z) of charge z, each formed from CO2AQ, NH3AQ, H2O
// and HION. The constants are plain numbers (log10 K the same at every temperature); the
// material names carry their oxidation states ("N(-3)").
ChemModel water_ammonia_carbon_dioxide(int extra);

// A fixture model, not shipped: water and sodium chloride (as h2o-nacl) with the copper-nickel
// alloy solid CUNIPPT (alloy type 1, x_Cu 0.7, x_Ni 0.3) and the element solids CUELPPT and
// NIELPPT (formation energy 0), in the reaction KCUNIPPT: CUNIPPT = 0.7 CUELPPT + 0.3 NIELPPT.
ChemModel copper_nickel_alloy(const PublishedData& d);

// The molal log10 K at 25 C of a dissociation, from the standard Gibbs energies of formation
// (cal/mol) of its products and of the dissociating species.
double log10k_25c(double g_products, double g_species);

}  // namespace tools
