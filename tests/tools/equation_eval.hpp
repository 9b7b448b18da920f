// An independent evaluator of a chemistry model's compiled equations, for tests.
//
// It reads only what the model-file reader leaves in the module records (the expression tables
// EXEQPT, EXTRM1..3, EXTRMC, EXARGI, EXARGV; KE row 1; NAMEV; the reaction-term tables
// NEQSPA/NEQSPB/CEQSP; the balance lists MATPTR/MATIDX/MATVAL; the species and input-species
// names and classes; RXNVAR) and evaluates the equations at a vector of variable values given
// by variable number. It shares no code with the engine's residual evaluation or with the
// writer of the tables: every rule here is restated from the description of the equation
// terms and of the built-in functions.
//
// Conventions (as the engine's variable layout names them):
// - variable n is values[n - 1], n = 1..N(1);
// - species s named S: its value variable is S (water, neutral aqueous species, ions: the mole
//   fraction in the aqueous liquid; solids: the amount), its logarithm "L" + S, its log
//   activity term "A" + S; a vapour species "BVAP" has "YB", "LYB" and "AYB" instead;
// - the inflow of input species j is the variable named like the input species; when the model
//   has none, the stream inflows "F" + stem + "X", "Z" and "Y" (the last times "FRAC" when that
//   variable exists), as built-in function 21 adds them up;
// - a species without an activity variable contributes 0 as its activity term.
//
// Terms evaluated: variables, constants, text expressions (numbers, variable names, + - * / ^,
// parentheses, a leading sign, EXP, LN, LOG, LOG10, SQRT, ABS), and the built-in functions 5
// (codes 5 and 25: K values, from a caller-given source), 16 (balance sums), 18 (logarithm),
// 20 (codes 23, 24, 33: the ionic-strength sums; 32: flow enthalpy; 35: pH), 21 (code 1: a
// value from its logarithm), 24 (activity logarithms, the built-in form without pair or ion
// lists) and 25 (reaction log-activity sums). Anything else (another function or code, another
// text function, a second liquid, kinetic or biological balance terms, the Pitzer or another
// activity model) throws `Unsupported` naming the function number or the feature; `evaluable`
// tells beforehand whether an equation holds such a term.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace evaltest {

// A term, function, code or model feature that this evaluator does not evaluate.
class Unsupported : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Tables that contradict themselves (an index out of range, a define not led by a variable).
class BadTables : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ln K of reaction k (1..NK) at temperature T (K) and pressure P (atm), on the scale of the
// reaction log-activity sums (mole fractions, activity terms relative to water).
using KValues = std::function<double(int k, double T, double P)>;

// K values taken from a state by name: reaction k's value is the state's value of the
// reaction's name (AKNAME(k)).
KValues k_values_of(const std::map<std::string, double>& state);

// Residual of one equation: its value, its scale (the largest magnitude among its terms and
// among the parts of the sums inside them: round-off is measured against it) and the equation
// number.
struct Residual {
  int equation = 0;
  double value = 0.0;
  double scale = 0.0;
};

class EquationEvaluator {
 public:
  explicit EquationEvaluator(KValues k_values);

  int variable_count() const;
  // Variable number of a name through NAMEV (1..N(1)); 0 when absent. Throws `BadTables` when
  // the name stands twice.
  int variable_number(std::string_view name) const;
  std::string variable_name(int v) const;
  // The value vector from values by name: every variable of the model must be named (the
  // message lists those that are not); names that are no variable are ignored.
  std::vector<double> values(const std::map<std::string, double>& by_name) const;

  // Equations of KE row 1 = 1 (algebraic) and = 2 (define), in equation order.
  std::vector<int> algebraic_equations() const;
  std::vector<int> define_equations() const;
  // True when every term of equation e is one this evaluator evaluates.
  bool evaluable(int e) const;
  // Algebraic equation: first term minus the later ones. Define: the defined variable's value
  // minus the sum of the later terms.
  Residual residual(int e, const std::vector<double>& v) const;
  std::vector<Residual> algebraic_residuals(const std::vector<double>& v) const;
  std::vector<Residual> define_residuals(const std::vector<double>& v) const;
  // The variable that define equation e defines; 0 for another equation.
  int defined_variable(int e) const;
  // A short text naming equation e by its terms ("EQ 4 (define AH2O: F24(1))"), for messages.
  std::string describe(int e) const;

 private:
  KValues k_values_;
};

}  // namespace evaltest
