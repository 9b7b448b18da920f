// The generator's kinetic reactions: reactions that run at a finite rate instead of reaching
// equilibrium.
//
// Kinetic reaction k (1-based, in the description's order) adds the variables "RATE"k (its net
// rate, gmol/h), "EXT"k (its extent), "KRCF"k and "KRCR"k (its forward and reverse rate
// constants, gmol/(h m3)) and, when it has an equilibrium constant, "KEQ"k; a time-stepped
// model adds "TSTEP" (the time step, h, set from the case). The equations, after the K values:
//   KRCFk = kf, KRCRk = kr (constants), KEQk = K,
//   RATEk = function 13 (1, k, 1), the general rate law of the engine's rate function,
//   EXTk = RATEk (a flow model: gmol/h) or EXTk = RATEk*TSTEP (a time-stepped model: gmol).
// The rate law takes the constant kf (parameter row 3) and either the constant kr (row 6) or,
// with an equilibrium constant, kr = kf/K (row 6 = -1: the rate function reads "KEQ"k); the
// order of each term is its coefficient.
//
// The extents enter the material balances: balance row j (the rows of the element list, the
// one left out excepted) carries, per kinetic reaction that changes its element, the pair
// (a, k) with a = the element consumed per unit extent (minus what the reaction forms), so
// that function 16's residual  amounts - inflows + sum(a EXTk)  vanishes at the solution.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tools {

struct ChemModel;
struct SpeciesClass;
struct SystemBuilder;
struct ModelSpec;

// One kinetic reaction: reactants -> products, coefficients positive; forward and reverse
// rate constants in gmol/(h m3) per unit activity; with `keq` above 0 the reverse constant is
// kf/keq instead of `kr`.
struct KineticReactionData {
  std::vector<std::pair<std::string, double>> reactants, products;
  double kf = 0.0, kr = 0.0, keq = 0.0;
};

struct KineticBlock {
  std::vector<KineticReactionData> reactions;
  // The extents are the changes over the case's time step ("TSTEP") instead of per hour.
  bool time_step = false;
  // Lines of the listing on the data of the reactions and their sources.
  std::vector<std::string> notes;
};

// Throws std::invalid_argument naming the fault when the block does not fit the model.
void check_kinetics(const ChemModel& m, const std::vector<SpeciesClass>& cls);
// The block's variables ("TSTEP", then per reaction RATE, EXT, KRCF, KRCR and KEQ).
void kinetic_variables(const ChemModel& m, SystemBuilder& b);
// The block's defines (after the K values).
void kinetic_equations(const ChemModel& m, SystemBuilder& b);
// The extent variables that the balance of element `code` reads.
std::vector<int> kinetic_balance_variables(const ChemModel& m, const SystemBuilder& b, int code);
// The file's tables: the kinetics tables (species, coefficients, parameters) and the kinetic
// coefficient lists beside the material balance rows. Call after the balance rows are built.
void kinetic_tables(const ChemModel& m, ModelSpec& s);
// The listing's lines of the block; empty without kinetic reactions.
std::string kinetic_listing(const ChemModel& m);

}  // namespace tools
