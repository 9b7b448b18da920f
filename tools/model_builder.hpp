// Generating a chemistry model's compiled equation system from a declarative description.
//
// A `ChemModel` names the species (composition, charge), the input species, the reactions
// (their two sides and K data), the elements with the balance left out, and the activity and
// vapour options. `generate` derives the variables and the equations as typed term records;
// `serialise` turns them into the file's expression tables, equation and variable table rows
// and structure pairs; `build_model` fills a whole `ModelSpec` (equation system, reaction and
// equation-term tables, balance lists, compositions) that `write_model` writes. The naming
// and ordering conventions are in tools/README.md.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/dbs_writer.hpp"
#include "tools/kinetic_reactions.hpp"
#include "tools/second_liquid.hpp"

namespace tools {

struct ChemSpecies {
  std::string name;
  int charge = 0;
  std::vector<std::pair<int, double>> composition;  // (element code, amount)
  // Alloy type 1-6 of an alloy solid, whose composition amounts are its element mole fractions
  // in the order of its type (an iron-carbon-manganese alloy's, type 2, in any order: the
  // engine places them by their element names); 0 for every other species.
  int alloy = 0;
  // A pure element solid (formation energy 0), which needs no dissolution reaction.
  bool element = false;
};

struct ChemInput {
  std::string name;  // ends in "IN"
  std::vector<std::pair<int, double>> composition;
  // Its feed variable "F" + stem + "Y"; without it the case gives the input species' inflow
  // variable its amount directly.
  bool feed = true;
};

// Where a reaction's K comes from. Fitted: the seven coefficients `log10k` of the molality
// scale, log10 K = a1 + a2/T + a3 T + a4 T^2 + a5 + a6 P + a7 P^2 (T in K, P in atm; K form 1).
// StandardState: the engine's standard-state route, ln K = -sum(nu G)/(R T) with the Gibbs
// energies of the participants at T and P (water from its equation of state, the others from
// the model's standard-state table); every participant but water needs standard-state data.
enum class KSource { Fitted, StandardState };

// A reaction: the species it is named after stands first on the left; coefficients positive.
struct ChemReaction {
  std::string name;
  std::vector<std::pair<std::string, double>> left, right;
  std::array<double, 7> log10k{};
  KSource source = KSource::Fitted;
};

struct ChemElement {
  int code = 0;
  std::string name;
  double molar_mass = 0.0;
};

// Ideal: unit molal activity coefficients and unit water activity (the built-in form of
// function 24 with "SSE5" = "SSE6" = 0). Pitzer: function 24 through the Pitzer model.
// MixedSolvent: function 24 through the mixed-solvent electrolyte model (control item 59 = 1),
// whose species are water, the neutral aqueous species and the ions.
enum class ActivityOption { Ideal, Pitzer, MixedSolvent };
// Ideal: the vapour species are an ideal gas (fugacity coefficient 1).
enum class VapourOption { None, Ideal };

// A Pitzer parameter as a function of temperature (T in K), the form the model file's entries
// take: c1 + c2 T + c3/T + c4 ln T + c5/(T - 263) + c6 T^2 + c7/(680 - T) + c8/(T - 227).
// A plain number is the constant c1; mixing parameters take c1 to c6 only.
struct PitzerFunction {
  std::array<double, 8> c{};
  PitzerFunction() = default;
  PitzerFunction(double constant) : c{constant} {}  // NOLINT(google-explicit-constructor)
  explicit PitzerFunction(const std::array<double, 8>& coefficients) : c(coefficients) {}
};
// Pitzer parameters of one cation-anion pair.
struct PitzerPair {
  std::string cation, anion;
  PitzerFunction beta0, beta1, cphi;
};
// A Pitzer mixing parameter: theta of two ions of one sign (`third` empty) or psi of two ions
// of one sign with an ion of the other sign (`third`); with a neutral solute `first`: lambda of
// the neutral with a neutral, a cation or an anion (`third` empty), or zeta with a cation
// (`second`) and an anion (`third`).
struct PitzerMixing {
  std::string first, second, third;
  PitzerFunction value;
};
// The volumetric interaction of two ions in the aqueous density: beta0 and beta1, each
// a + b t + c t^2 with t in C (cm3 kg / mol^2), of the ion-interaction volume terms.
struct DensityPair {
  std::string first, second;
  std::array<double, 3> beta0{}, beta1{};
};

// Standard-state data of one species: its 15 parameters of the standard-state table, in the
// engine's order (for an aqueous species omega, a1..a4, c1, c2, G, S, H; calorie units), and
// its four base values, from which the engine's set-up lists the ions of a species (the ionic
// Born term of function 5 reads them): value 1 is the species' own key; a species with value 2
// not 0, value 3 = 1 and value 4 = 0 lists itself; any other species with value 2 not 0 lists
// the species whose key is its value 2 and the one whose key is its value 4. All 0: no list.
struct StandardStateEntry {
  std::string species;
  std::array<double, 15> par{};
  std::array<double, 4> base{};
};

// A pure solid ("PPT" species): its formation Gibbs energy (cal/mol) and entropy (cal/(mol K))
// at 25 C, heat capacity Cp = a + b T + c/T^2 (cal/(mol K)), molar volume (cm3/mol), the
// temperature range of its data (K) and the scaling-tendency entry's reaction data at 25 C
// (Gibbs energy and enthalpy of dissolution, cal/mol). Its dissolution reaction is the reaction
// with the solid alone on its left.
struct SolidData {
  std::string species;
  double gf = 0.0, s = 0.0, a = 0.0, b = 0.0, c = 0.0, volume = 0.0, tmin = 0.0, tmax = 0.0;
  double dg_dissolution = 0.0, dh_dissolution = 0.0;
};

// Critical temperature (K), pressure (atm), acentric factor and critical volume (cm3/mol) of a
// vapour species; its Rackett compressibility is 0.29056 - 0.08775 x the acentric factor. The
// gas-transport values: dipole moment (debye) and Fuller diffusion volume (cm3/mol); a model
// with any of them writes them for every vapour species (control item 100).
//
// The critical volume is written in cm3/mol, the unit the gas viscosity and thermal
// conductivity (Lucas, Chung) take it in; the vapour-phase density uses only ratios of the
// critical volumes (the Rackett mixing rule and pseudo-critical temperatures), so it reads the
// same value in any unit. Written in L/mol, the gas models took the critical compressibility a
// thousand times too small.
struct CriticalData {
  double tc = 0.0, pc = 0.0, omega = 0.0, vc = 0.0;
  double dipole = 0.0, diffusion_volume = 0.0;
};

// Water vapour: 647.096 K, 220.64 bar, acentric factor 0.3443, 55.95 cm3/mol (IAPWS), 1.85 D,
// Fuller diffusion volume 13.1 cm3/mol.
inline constexpr CriticalData kWaterCritical{647.096, 220.64 / 1.01325, 0.3443, 55.95, 1.85, 13.1};

// An interaction row of the cubic equation of state between two vapour species (by name):
// k_ij = k0 + k1 T + k2 / T, and g, the water term's parameter of a pair with water vapour.
struct EosPair {
  std::string first, second;
  double k0 = 0.0, g = 0.0, k1 = 0.0, k2 = 0.0;
};

// UNIQUAC volume and surface parameters r and q of a species of the mixed-solvent model; a
// species without an entry takes r = q = 1.
struct UniquacSize {
  std::string species;
  double r = 1.0, q = 1.0;
};

// Interaction energies (J/mol, constant in temperature) of a pair of the mixed-solvent model's
// short-range term, tau = exp(-energy / (R T)): `first_second` at table position (first,
// second), `second_first` at (second, first). Each species is water or a solute; a pair
// without an entry has tau = 1.
struct UniquacPair {
  std::string first, second;
  double first_second = 0.0, second_first = 0.0;
};

// A surface-complexation group (control item 44). Its species end in "CPI" and count in the
// liquid as the solutes do: in its mole-fraction sum and, with their charges, in its
// electroneutrality. Site n has the fixed variables "SURCSSA" + n and "SURCMW" + n (P1, P2:
// their product with a species' molality is its site term), "SURCC1" + n and "SURCC2" + n (the
// inner and outer capacitance) and the variables function 28 writes: "SURCMPOT", "SURCMCHG",
// "SURCMCOUL" + n, and under the triple layer "SURCMPOTO", "SURCMPOTB", "SURCMPOTD",
// "SURCMCHGO", "SURCMCHGB", "SURCMCHGD" + n. A surface reaction's equation adds the Coulombic
// exponent of function 28 to its function 25.
struct SurfaceSite {
  int number = 0;
  double p1 = 0.0, p2 = 0.0, c1 = 0.0, c2 = 0.0;
};
struct SurfaceSpecies {
  std::string species;
  int site = 0;             // the number of its site
  double divisor = 0.0;     // diffuse layer: the divisor of its site term
  double zb = 0.0, zd = 0.0;  // triple layer: its charges in the beta and the diffuse plane
};
struct SurfaceReaction {
  std::string reaction;
  double dz = 0.0;            // the surface charge change
  double dzb = 0.0, dzd = 0.0;  // triple layer: the changes in the beta and the diffuse plane
};
struct SurfaceModel {
  // Electrostatic model (control item 45): 1 none, 2 constant capacitance, 3 diffuse layer,
  // 4 triple layer; 0: no surface group.
  int model = 0;
  std::vector<SurfaceSite> sites;
  std::vector<SurfaceSpecies> species;
  std::vector<SurfaceReaction> reactions;
};

struct ChemModel {
  std::string name;   // file name stem
  std::string title;  // title line
  std::vector<ChemSpecies> species;  // species 1 is "H2O"; vapour species follow it
  std::vector<ChemInput> inputs;
  std::vector<ChemReaction> reactions;
  std::vector<ChemElement> elements;
  int left_out = 0;  // element code of the balance left out; 0: hydrogen, as water gives it
  // The material merge list (control item 17): groups of element codes, each group ended by -1
  // or 0, a group the oxidation states of one element (named with the state in parentheses,
  // "H(0)"), which the engine balances as one material. A model with a merge list is a redox
  // model: it balances every merged material, hydrogen too, besides the charge. A model with
  // "H2AQ" has the variable "ORP", the hydrogen couple's potential (function 20 code 45), which
  // is 0 unless the model is a redox model.
  std::vector<int> merge;
  ActivityOption activity = ActivityOption::Ideal;
  VapourOption vapour = VapourOption::Ideal;
  std::vector<PitzerPair> pitzer;
  std::vector<PitzerMixing> pitzer_mixing;
  // Volumetric pair terms of the aqueous density (needs the standard-state group).
  std::vector<DensityPair> density_pairs;
  std::vector<UniquacSize> uniquac;  // mixed-solvent option only
  std::vector<UniquacPair> uniquac_pairs;  // mixed-solvent option only
  std::vector<StandardStateEntry> standard_state;
  std::vector<SolidData> solids;
  // Critical constants of each vapour species.
  std::vector<CriticalData> critical;
  // Interaction rows of the cubic equation of state (control item 22).
  std::vector<EosPair> eos_pairs;
  // The heat-capacity variables "CP" and "CPAQ" and the excess-enthalpy variable "EXCESS"
  // (with the mixed-solvent option also its excess term "EXCESSYM"): fixed, with no equation;
  // the engine's heat-capacity step writes them.
  bool heat_capacity = false;
  // The second liquid (tools/second_liquid.hpp).
  SecondLiquid second_liquid;
  // Kinetic reactions (tools/kinetic_reactions.hpp).
  KineticBlock kinetics;
  // The feed fraction "FRAC", the multiplier of the "F" + stem + "Y" feeds; without it the
  // engine takes the whole of each such feed, and of its enthalpy "FENTHY".
  bool feed_fraction = true;
  // The fixed feed's enthalpy "FENTHX" as the unknown of the flow-enthalpy equation, "FENTHY"
  // then fixed at its start value (no shipped model has it).
  bool free_fixed_feed_enthalpy = false;
  SurfaceModel surface;
};

// Species classes as the engine's `LAP10` derives them from the names. It runs `LAP10` on the
// engine's species and input-species tables (creating the few it needs when the storage does
// not exist), so a model loaded before is not intact afterwards; `generate` and `build_model`
// call it. Build the model first, then read it.
struct SpeciesClass {
  bool ion = false, aqueous = false, vapour = false, solid = false, surface = false;
  int vapour_at = 0;  // position of the "VAP" ending
};
std::vector<SpeciesClass> species_classes(const ChemModel& m);

enum class TermKind { Function = 1, Variable = 2, Constant = 3, Text = 4 };
struct Arg {
  int code = 1;  // 1 constant, 2 variable
  double value = 0.0;
};
struct Term {
  TermKind kind = TermKind::Constant;
  int coef = 1;
  double item = 0.0;  // function number, variable number or constant
  std::vector<Arg> args;
  std::string text;
};
enum class EquationType { Algebraic = 1, Define = 2 };
struct Equation {
  EquationType type = EquationType::Define;
  std::string label;
  std::vector<Term> terms;
  std::vector<int> variables;  // the variable list (structure pairs), 1-based numbers
};

struct GeneratedSystem {
  std::vector<std::string> variables;  // NAMEV
  std::vector<int> state;              // KV row 5
  std::vector<Equation> equations;
  // 1-based number of a variable, 0 when absent.
  int variable(std::string_view name) const;
};

// Number of argument slots that built-in function f reads (1..32), 0 outside.
int function_arguments(int f);

// The variables and equations of the model; throws std::invalid_argument naming the fault
// when the description is inconsistent.
GeneratedSystem generate(const ChemModel& m);
// The file's equation-system tables.
EquationSystem serialise(const GeneratedSystem& g);
// Appends one column of the equation-term tables (codes, species numbers, coefficients),
// padded with zeros to the reaction width + 2.
void append_term_column(ModelSpec& s, std::vector<int> code, std::vector<int> num, std::vector<double> cof);
// The whole model file description.
ModelSpec build_model(const ChemModel& m);
// A readable listing of the variables and equations.
std::string listing(const ChemModel& m, const GeneratedSystem& g);

}  // namespace tools
