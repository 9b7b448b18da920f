// The generator's second-liquid block: a model whose water and neutral solutes can also form a
// second liquid phase.
//
// The second-liquid species are the liquid sides of the model's leading vapour reactions
// (reactions 1 .. T, each "K" + stem + "VAP": a vapour species = its liquid twin, water's
// KH2OVAP first); second-liquid equation m pairs species m with the K of reaction m, as the
// engine's set-up pairs them. Per second-liquid species the block adds "X" + name + "O" (its
// mole fraction in the second liquid), "LX" + name + "O" (its logarithm, an unknown) and
// "A" + name + "O" (its log activity term there), and "TOTO", the amount of the second liquid.
// The equations, in the places the engine's layout gives them: the values X = EXP(LX) among the
// species values; the T second-liquid equilibria right after the reactions; the sum of the
// second-liquid mole fractions after the vapour sum; the material balances count both liquids.
//
// Without the mixed-solvent option the second liquid is the equation-of-state liquid: its
// activity term is ln phi of the cubic equation of state (function 5 code 22 of the species'
// vapour-phase number), and equilibrium m reads
//   ln(x gamma)aq - ln(x phi)2 - ln P - ln K_m = 0,
// the vapour reaction's K closing the cycle liquid 1 -> vapour -> liquid 2. Under the
// mixed-solvent option both liquids share one activity model (function 24: the second-liquid
// activity term of species s is its entry NU + s, the model at the second liquid's composition)
// and equilibrium m is ln(x gamma)aq - ln(x gamma)2 = 0; the model then carries the
// mutual-solubility table.
#pragma once

#include <string>
#include <vector>

namespace tools {

struct ChemModel;
struct SpeciesClass;
struct GeneratedSystem;
struct Equation;
struct Term;
struct ModelSpec;
enum class EquationType;

// One row of the mutual-solubility table: a solute, its solubility in water (mol per mol of
// water) and the water it carries into the second liquid (mol per mol of the solute).
struct MutualSolubility {
  std::string species;
  double solubility = 0.0, water = 0.0;
};

struct SecondLiquid {
  bool present = false;
  std::vector<MutualSolubility> solubility;  // mixed-solvent option only
  // Lines of the listing on the data of the second liquid and their sources.
  std::vector<std::string> notes;
};

// What the generator's builder lends the block.
struct SystemBuilder {
  virtual ~SystemBuilder() = default;
  virtual int add_variable(const std::string& name, int state) = 0;
  virtual int var(const std::string& name) const = 0;
  virtual void add(EquationType type, std::string label, std::vector<Term> terms, std::vector<int> implicit) = 0;
};

// 0-based indices of the second-liquid species, in equation order; empty without the block.
// Throws std::invalid_argument naming the fault when the description does not fit the block.
std::vector<std::size_t> second_liquid_species(const ChemModel& m, const std::vector<SpeciesClass>& cls);

// Whether the model's second liquid is the equation of state's: its distribution rows then select
// the equation-of-state vapour as well (control item 18).
bool equation_of_state_liquid(const ChemModel& m, const std::vector<SpeciesClass>& cls);
// Whether the model's vapour is the cubic equation of state's: that of a model with the second
// liquid whose vapour species all carry their critical data. The engine's vapour model is then
// the cubic equation's in its estimates and phase checks, with either kind of second liquid.
bool equation_of_state_vapour(const ChemModel& m, const std::vector<SpeciesClass>& cls);

// The block's variables ("TOTO", then per species X, LX, A; then "DENLIQ2", "VOLLIQ2", "ENTHAL2").
void second_liquid_variables(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b);
// The defines of "DENLIQ2", "VOLLIQ2" and "ENTHAL2" (among the expensive defines).
void second_liquid_properties(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b);
// X = EXP(LX) per species.
void second_liquid_values(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b);
// The T equilibria (after the reactions).
void second_liquid_equilibria(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b);
// The sum of the second-liquid mole fractions (after the vapour sum).
void second_liquid_sum(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b);
// The second-liquid variables a balance of element `code` reads ("TOTO" and the X of each
// species holding the element).
std::vector<int> second_liquid_balance_variables(const ChemModel& m, const std::vector<SpeciesClass>& cls,
                                                 const SystemBuilder& b, int code);
// The activity terms "A" + name + "O".
void second_liquid_activities(const ChemModel& m, const std::vector<SpeciesClass>& cls, SystemBuilder& b);
// The file's tables: control item 15 (the names of the second-liquid equations and the
// per-species list), the equation-term columns NK + 1 .. NK + T, and under the mixed-solvent
// option the mutual-solubility rows (control item 97).
void second_liquid_tables(const ChemModel& m, const std::vector<SpeciesClass>& cls, ModelSpec& s);
// The listing's lines of the block.
std::string second_liquid_listing(const ChemModel& m, const std::vector<SpeciesClass>& cls);

}  // namespace tools
