// The independent evaluator of the compiled model equations (see equation_eval.hpp).
#include "tools/equation_eval.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/matrix_store.hpp"

namespace evaltest {

namespace {

constexpr double kWaterPerKg = 55.508250191225926;  // mol of water per kg
// The pH rule's constants: ln 55.50825 in single precision and ln 10 to seven digits.
constexpr double kPhLnWater = 4.016540050506592;
constexpr double kLn10 = 2.302585;

// Strips trailing blanks only, because the table names are padded on the right to a fixed width.
// Leading and inner blanks stay, and an all-blank name becomes empty.
std::string trim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string text_of(double x) {
  std::ostringstream o;
  o.precision(10);
  o << x;
  return o.str();
}

std::string species_name(int s) { return trim(data::CSOL2J.VNAME(s).view()); }

// The variable names of species s: its value, its logarithm and its activity term.
struct SpeciesNames {
  std::string value, log, activity;
};
// IVAP holds the 1-based position where the vapour suffix starts, so the base name is everything
// before it. With "CO2VAP" and IVAP 4 the base is "CO2", giving "YCO2", "LYCO2" and "AYCO2".
SpeciesNames names_of_species(int s) {
  const auto& c = data::CSOL2E;
  const std::string name = species_name(s);
  if (c.IVAP(s) > 0) {
    const std::string base = name.substr(0, static_cast<std::size_t>(c.IVAP(s) - 1));
    return {"Y" + base, "LY" + base, "AY" + base};
  }
  // These kinds have no separate logarithm variable: the log name equals the value name. A reader
  // of the log name therefore gets the plain value and must take the logarithm itself, as
  // reaction_sum does for kinds 4 and 6.
  if (c.IPPT(s) > 0 || c.IDOT(s) > 0 || c.ISUS(s) > 0 || c.ILT(s) > 0)
    return {name, name, "A" + name};
  return {name, "L" + name, "A" + name};
}

// The term range of equation e, checked against the expression counts.
std::pair<int, int> terms_of(int e) {
  const auto& x = data::CSOL99;
  const int neq = data::CSOLRD.NEXEQ, ntrm = data::CSOLRD.NEXTRM;
  if (e < 1 || e > neq)
    throw BadTables("equation " + std::to_string(e) + " has no expression entry (NEXEQ " +
                    std::to_string(neq) + ")");
  // EXEQPT holds where each equation starts, so an equation ends one term before its successor's
  // start. Starts of 5 and 9 give the terms 5..8.
  const int first = x.EXEQPT(e), last = x.EXEQPT(e + 1) - 1;
  // A range with last equal to first - 1 is an empty equation and passes here; residual() refuses
  // it later.
  if (first < 1 || last > ntrm || last < first - 1)
    throw BadTables("equation " + std::to_string(e) + " has the term range " +
                    std::to_string(first) + ".." + std::to_string(last) + " (NEXTRM " +
                    std::to_string(ntrm) + ")");
  return {first, last};
}

// The function number is stored as a real, so it is rounded and not truncated: 15.9999999 must
// still mean function 16.
int function_number(int t) { return static_cast<int>(std::lround(data::CSOL99.EXTRMC(t))); }

// Argument entry n (1-based) of function term t.
int argument_entry(int t, int n) {
  // EXTRM3 points at the first argument and the others follow it directly. The check below keeps
  // the entry inside the table, but does not know how many arguments the function takes.
  const int first = data::CSOL99.EXTRM3(t), j = first + n - 1;
  if (first < 1 || j > data::CSOLRD.NEXARG)
    throw BadTables("term " + std::to_string(t) + " (function " +
                    std::to_string(function_number(t)) + ") reads argument entry " +
                    std::to_string(j) + " (NEXARG " + std::to_string(data::CSOLRD.NEXARG) + ")");
  return j;
}

// The code a function term passes as argument n, when that argument is a constant.
bool constant_code(int t, int n, int& code) {
  const int j = argument_entry(t, n);
  // For an argument that is a variable, `code` is left as the caller set it, so the messages in
  // unsupported_term then report code 0.
  if (data::CSOL99.EXARGI(j) != 1) return false;
  code = static_cast<int>(data::CSOL99.EXARGV(j));
  return true;
}

// Why the model's activity function cannot be evaluated here; empty when it can.
std::string unsupported_activity_model() {
  if (data::CSOLRD.IPZMOD > 0) return "function 24 under the Pitzer model";
  // Every value from 1 up is refused for function 24. Functions 20 and 25 test the same item more
  // narrowly, so a model refused here may still have those terms evaluated.
  if (modelfile::control_item(59) >= 1)
    return "function 24 under activity model " + std::to_string(modelfile::control_item(59));
  if (modelfile::control_item(41) > 0 || modelfile::control_item(30) > 0)
    return "function 24 with pair or ion lists";
  return {};
}

// Why term t cannot be evaluated here; empty when it can.
std::string unsupported_term(int t) {
  // Only built-in function terms are judged here. A text term passes, although Expression::apply
  // can still throw Unsupported when the text names a function it does not know.
  if (data::CSOL99.EXTRM1(t) != 1) return {};
  const int f = function_number(t);
  int code = 0;
  switch (f) {
    case 16:
      if (modelfile::control_item(14) > 0 || modelfile::control_item(29) > 0)
        return "function 16 of a model with kinetic or biological terms";
      return {};
    case 18:
    case 25:
      return {};
    case 24:
      return unsupported_activity_model();
    case 5:
      // In function 5 the code is the second argument; the first is the temperature and the third
      // the reaction number. Both accepted codes lead to k_value().
      if (constant_code(t, 2, code) && (code == 5 || code == 25)) return {};
      return "built-in function 5 with code " + std::to_string(code);
    case 20:
      if (constant_code(t, 1, code) &&
          (code == 23 || code == 24 || code == 32 || code == 33 || code == 35))
        return {};
      return "built-in function 20 with code " + std::to_string(code);
    case 21:
      // The code is argument 1 and the species argument 2. Codes 2 to 10 are refused; all others
      // are evaluated alike by value_from_log().
      if (constant_code(t, 1, code) && (code < 2 || code > 10)) return {};
      return "built-in function 21 with code " + std::to_string(code);
    default:
      return "built-in function " + std::to_string(f);
  }
}

// The text of expression term t: its 16-character segments EXTRM4(t) .. EXTRM4(t+1) - 1 of
// EXNAME, joined.
std::string expression_text(int t) {
  const auto& x = data::CSOL99;
  if (data::CSOLRD.NEXNAM < 2) throw BadTables("a text term in a model without expression names");
  // A text's end is known only from the start of the next term's segments, so a text term always
  // needs a term after it. Starts of 3 and 5 give segments 3 and 4, at most 32 characters.
  if (t + 1 > data::CSOLRD.NEXTRM)
    throw BadTables("text term " + std::to_string(t) + " is the last term: its text has no end");
  const int first = x.EXTRM4(t), last = x.EXTRM4(t + 1) - 1;
  if (first < 1 || last < first || last > data::CSOLRD.NEXNAM || last - first + 1 > 25)
    throw BadTables("text term " + std::to_string(t) + " has the segments " +
                    std::to_string(first) + ".." + std::to_string(last) + " (NEXNAM " +
                    std::to_string(data::CSOLRD.NEXNAM) + ")");
  std::string text;
  // Segments are joined with their padding and only the end of the whole text is trimmed. A short
  // segment before the last thus leaves a blank inside, which Expression::value() refuses.
  for (int i = first; i <= last; ++i) text += std::string(x.EXNAME(i).view());
  return trim(text);
}

// A text expression over model variables: numbers, variable names, + - * / ^ (also **),
// parentheses, a leading sign, and the functions EXP, LN, LOG, LOG10, SQRT and ABS with the
// engine's guards (EXP of more than 85 is exp 85; a logarithm or root of a value not above 0
// takes 1e-25 or 1e-35); a division by exactly 0 gives 0. Blanks inside the text, other
// functions and anything unreadable are refused.
class Expression {
 public:
  Expression(std::string text, std::function<double(const std::string&)> variable)
      : s_(std::move(text)), variable_(std::move(variable)) {}

  // Parses and computes in one pass by recursive descent: sum calls product, product calls power,
  // power calls operand. The position p_ is never reset, so an object gives its value once;
  // Evaluation::text builds a new one each time.
  double value() {
    if (s_.empty()) throw BadTables("an empty text expression");
    if (s_.find(' ') != std::string::npos)
      throw BadTables("the text expression '" + s_ + "' holds a blank");
    const double v = sum();
    // sum() stops at the first character it cannot use. Without this test "A)" would silently be
    // read as "A".
    if (p_ != s_.size()) fail("unexpected '" + s_.substr(p_, 1) + "'");
    return v;
  }

 private:
  // Being marked noreturn, this lets number() end with a call to it and no return value.
  [[noreturn]] void fail(const std::string& why) const {
    throw BadTables("text expression '" + s_ + "': " + why);
  }
  bool take(char c) {
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  double sum() {
    // A leading sign is not consumed here: the sum starts at 0 and the loop applies the sign to
    // the whole product that follows. With A = 3, "-A^2" is 0 - 9 = -9. A sign after an operator,
    // as in "2*-A", is refused by operand().
    double v = (p_ < s_.size() && (s_[p_] == '-' || s_[p_] == '+')) ? 0.0 : product();
    for (;;) {
      if (take('+')) v += product();
      else if (take('-')) v -= product();
      else return v;
    }
  }
  double product() {
    double v = power();
    for (;;) {
      if (p_ + 1 < s_.size() && s_[p_] == '*' && s_[p_ + 1] == '*') return v;
      if (take('*')) {
        v *= power();
      } else if (take('/')) {
        const double d = power();
        v = d == 0.0 ? 0.0 : v / d;
      } else {
        return v;
      }
    }
  }
  // Powers group from the left, so 2^3^2 is 8^2 = 64 and not 2^9. The exponent is a single
  // operand, hence a negative one needs parentheses: "A^(-1)" is read, "A^-1" is refused.
  double power() {
    double v = operand();
    for (;;) {
      if (take('^')) v = std::pow(v, operand());
      else if (p_ + 1 < s_.size() && s_[p_] == '*' && s_[p_ + 1] == '*') {
        p_ += 2;
        v = std::pow(v, operand());
      } else {
        return v;
      }
    }
  }
  double operand() {
    if (take('(')) {
      const double v = sum();
      if (!take(')')) fail("a parenthesis is not closed");
      return v;
    }
    if (p_ >= s_.size()) fail("an operand is missing at the end");
    const char c = s_[p_];
    // A leading digit or point always means a number, so a variable whose name starts with a digit
    // cannot be read from a text.
    if ((c >= '0' && c <= '9') || c == '.') return number();
    // A name runs to the next operator, parenthesis or comma. No rule consumes a comma, so a call
    // with two arguments fails as an unclosed parenthesis.
    std::size_t q = p_;
    while (q < s_.size() && std::string_view("+-*/^(),").find(s_[q]) == std::string_view::npos) ++q;
    if (q == p_) fail("an operand is missing before '" + s_.substr(p_, 1) + "'");
    const std::string name = s_.substr(p_, q - p_);
    p_ = q;
    // The parenthesis right after the name is all that separates a function from a variable.
    if (take('(')) {
      const double v = sum();
      if (!take(')')) fail("a parenthesis is not closed");
      return apply(name, v);
    }
    return variable_(name);
  }
  double number() {
    std::size_t q = p_;
    while (q < s_.size() && ((s_[q] >= '0' && s_[q] <= '9') || s_[q] == '.')) ++q;
    // Both E and D mark an exponent. As std::stod reads no D, it is turned into E first: "1.5D2"
    // becomes "1.5E2" and gives 150.
    if (q < s_.size() && (s_[q] == 'E' || s_[q] == 'D')) {
      ++q;
      if (q < s_.size() && (s_[q] == '+' || s_[q] == '-')) ++q;
      while (q < s_.size() && s_[q] >= '0' && s_[q] <= '9') ++q;
    }
    std::string t = s_.substr(p_, q - p_);
    for (char& ch : t)
      if (ch == 'D') ch = 'E';
    p_ = q;
    // std::stod throws when the number is out of range and stops early on text such as "1.2.3" or
    // "2E". Both cases fall through to fail(), which stands outside the try so that its own
    // exception is not swallowed here.
    try {
      std::size_t used = 0;
      const double v = std::stod(t, &used);
      if (used == t.size()) return v;
    } catch (const std::exception&) {
    }
    fail("'" + t + "' is not a number");
  }
  double apply(const std::string& f, double v) const {
    if (f == "EXP") return v <= 85.0 ? std::exp(v) : 8.223012714622913e36;
    // LN and LOG are both the natural logarithm; base 10 is LOG10 alone. The guard acts only at or
    // below 0, where LN gives about -57.56, so a tiny positive value such as 1e-30 keeps its own,
    // lower logarithm.
    if (f == "LN" || f == "LOG") return std::log(v <= 0.0 ? 1e-25 : v);
    if (f == "LOG10") return std::log10(v <= 0.0 ? 1e-25 : v);
    if (f == "SQRT") return std::sqrt(v <= 0.0 ? 1e-35 : v);
    if (f == "ABS") return std::fabs(v);
    throw Unsupported("the text function " + f + " (in '" + s_ + "')");
  }

  std::string s_;
  std::size_t p_ = 0;
  std::function<double(const std::string&)> variable_;
};

// One evaluation at a value vector.
class Evaluation {
 public:
  // Keeps references only, so the evaluator, the K function and the value vector must outlive this
  // object. residual() builds it on the stack for a single equation.
  Evaluation(const EquationEvaluator& ev, const KValues& k, const std::vector<double>& v)
      : ev_(ev), k_(k), v_(v) {}

  double value(int n) const {
    // Variable numbers count from 1. The vector's length is tested too, since a caller may pass
    // one that is shorter than the loaded model needs.
    if (n < 1 || n > ev_.variable_count() || static_cast<std::size_t>(n) > v_.size())
      throw BadTables("variable number " + std::to_string(n) + " is outside 1.." +
                      std::to_string(ev_.variable_count()) + " (or the value vector)");
    return v_[static_cast<std::size_t>(n - 1)];
  }
  double named(const std::string& name, const std::string& reader) const {
    const int n = ev_.variable_number(name);
    if (n == 0)
      throw BadTables(reader + " reads the variable " + name + ", which the model does not have");
    return value(n);
  }
  // An optional variable: `fallback` when the model does not have it.
  double optional(const std::string& name, double fallback) const {
    const int n = ev_.variable_number(name);
    return n == 0 ? fallback : value(n);
  }

  // Value of term t (its coefficient applied).
  double term(int t) const {
    const auto& x = data::CSOL99;
    const double coef = static_cast<double>(x.EXTRM2(t));
    double v = 0.0;
    // Reset for each term, because balance(), reaction_sum() and text() only ever raise it. A
    // caller must read magnitude() before it evaluates the next term.
    magnitude_ = 0.0;
    switch (x.EXTRM1(t)) {
      case 1: v = coef * function(t); break;
      // EXTRMC holds a variable number here and the constant itself for kind 3; for kind 1 it
      // holds the function number.
      case 2: v = coef * value(static_cast<int>(std::lround(x.EXTRMC(t)))); break;
      case 3: v = coef * x.EXTRMC(t); break;
      case 4: v = text(t); break;  // no coefficient
      default: return 0.0;  // other kinds contribute nothing
    }
    // The parts inside a function are recorded before the term's coefficient, so they are scaled
    // by it; a text term has none. If a balance adds 5 and -4.999 under a coefficient of -2, the
    // value is -0.002 but the magnitude is 10.
    if (x.EXTRM1(t) == 4) magnitude_ = std::max(std::fabs(v), magnitude_);
    else magnitude_ = std::max(std::fabs(v), std::fabs(coef) * magnitude_);
    return v;
  }
  // Value of text term t; the magnitude is that of its largest variable operand or result.
  double text(int t) const {
    Expression e(expression_text(t), [this](const std::string& name) {
      const double v = named(name, "a text expression");
      magnitude_ = std::max(magnitude_, std::fabs(v));
      return v;
    });
    return e.value();
  }
  // The size of the last term's parts: a sum's magnitude is that of its largest contribution,
  // the scale against which its round-off is measured.
  double magnitude() const { return magnitude_; }

 private:
  double function(int t) const {
    // This is the same test evaluable() uses, so the two agree on function terms. A newly
    // supported function needs an entry both there and in the switch below.
    if (const std::string why = unsupported_term(t); !why.empty())
      throw Unsupported(why + " (term " + std::to_string(t) + ")");
    switch (function_number(t)) {
      case 5: return k_value(t);
      case 16: return balance(iarg(t, 1));
      case 18: return logarithm(arg(t, 1));
      case 20: return solution_quantity(iarg(t, 1));
      case 21: return value_from_log(iarg(t, 2));
      case 24: return activity_log(iarg(t, 1));
      case 25: return reaction_sum(iarg(t, 1));
      default: throw Unsupported("built-in function " + std::to_string(function_number(t)));
    }
  }

  double arg(int t, int n) const {
    const auto& x = data::CSOL99;
    // EXARGI tells how to read the entry: 1 means EXARGV is the argument itself, 2 means it is the
    // number of the variable holding the argument.
    const int j = argument_entry(t, n);
    switch (x.EXARGI(j)) {
      case 1: return x.EXARGV(j);
      case 2: return value(static_cast<int>(x.EXARGV(j)));
      default:
        throw BadTables("argument entry " + std::to_string(j) + " of function " +
                        std::to_string(function_number(t)) + " has the code " +
                        std::to_string(x.EXARGI(j)));
    }
  }
  int iarg(int t, int n) const { return static_cast<int>(arg(t, n)); }  // toward zero

  void check_species(int s, const char* reader) const {
    if (s < 1 || s > data::CSOL2A.NU)
      throw BadTables(std::string(reader) + " names species " + std::to_string(s) + " (NU " +
                      std::to_string(data::CSOL2A.NU) + ")");
  }
  double species_log(int s, const char* reader) const {
    return named(names_of_species(s).log, reader);
  }
  double species_value(int s, const char* reader) const {
    return named(names_of_species(s).value, reader);
  }
  // A model without the activity variable counts as 0. The term is added to a logarithm, so 0
  // stands for a factor of 1.
  double species_activity(int s) const { return optional(names_of_species(s).activity, 0.0); }

  // Function 5, codes 5 and 25: ln K of reaction I at temperature D1.
  double k_value(int t) const {
    const int k = iarg(t, 3);
    if (k < 1 || k > data::CSOL2A.NK)
      throw BadTables("function 5 asks for the K value of reaction " + std::to_string(k));
    // "PT" is read even when the K function ignores it, so a model without that variable is
    // refused here.
    return k_(k, arg(t, 1), named("PT", "function 5"));
  }

  // Amount of species s in its phase, as the balance sums count it.
  double species_amount(int s, double liquid) const {
    const auto& c = data::CSOL2E;
    check_species(s, "function 16");
    // Values of these species are relative to the liquid, so they are multiplied by its amount.
    // The kinds below already hold amounts, vapour values are multiplied by "V", and a species of
    // no listed kind adds 0.
    if (s == 1 || c.IION(s) >= 1 || c.IAQ(s) >= 1 || c.ICPI(s) >= 1 || c.ICPM(s) >= 1)
      return species_value(s, "function 16") * liquid;
    if (c.IPPT(s) > 0 || c.IDOT(s) > 0 || c.ISUS(s) > 0 || c.ILT(s) > 0)
      return species_value(s, "function 16");
    if (c.ISOL(s) > 0) throw Unsupported("function 16 over a solid-solution member");
    if (c.IVAP(s) > 0) return species_value(s, "function 16") * named("V", "function 16");
    return 0.0;
  }
  // Inflow of input species j.
  double inflow(int j) const {
    if (j < 1 || j > data::CSOL2A.NI)
      throw BadTables("function 16 names input species " + std::to_string(j) + " (NI " +
                      std::to_string(data::CSOL2A.NI) + ")");
    const std::string name = trim(data::CSOL2J.SPNAME(j).view());
    // A variable bearing the input's own name takes precedence. Otherwise the name is cut before
    // position IIN and the stream variables are tried: "CO2IN" with IIN 4 gives "FCO2X", "FCO2Y"
    // and "FCO2Z".
    if (ev_.variable_number(name) != 0) return named(name, "function 16");
    const int in = data::CSOL2E.IIN(j);
    const std::string stem = in > 1 ? name.substr(0, static_cast<std::size_t>(in - 1)) : name;
    const int x = ev_.variable_number("F" + stem + "X"), y = ev_.variable_number("F" + stem + "Y"),
              z = ev_.variable_number("F" + stem + "Z");
    if (x == 0 && y == 0 && z == 0)
      throw BadTables("the model has no inflow variable of input species " + name);
    // Absent parts count as 0, and only the Y part is multiplied by "FRAC", or by 1 without that
    // variable. X = 1, Y = 4, Z = 0 and FRAC = 0.25 give 2.
    return (x ? value(x) : 0.0) + (z ? value(z) : 0.0) +
           (y ? optional("FRAC", 1.0) * value(y) : 0.0);
  }
  // Function 16: signed balance sum over row `row` of the balance lists.
  double balance(int row) const {
    if (row < 1 || row > modelfile::control_item(31))
      throw BadTables("function 16 reads balance row " + std::to_string(row) + " of " +
                      std::to_string(modelfile::control_item(31)));
    auto& m = data::CSOL66;
    const double liquid = named("LIQMOL", "function 16");
    double sum = 0.0;
    // The row's entries run from its own pointer up to, but not including, the next row's pointer.
    for (int e = m.MATPTR(row); e < m.MATPTR(row + 1); ++e) {
      const int s = elec::F_IMATRIXGETVALUE_1(m.HMATIDX, m.MATIDX, e);
      const double coef = elec::F_RMATRIXGETVALUE_1(m.HMATVAL, m.MATVAL, e);
      // The coefficient's sign decides what s numbers: a species when it is not negative, an input
      // species when it is. The row is therefore amounts minus inflows: amounts of 2 and 3 against
      // an inflow of 5 sum to 0, with a magnitude of 5.
      const double part = coef * (coef >= 0.0 ? species_amount(s, liquid) : inflow(s));
      sum += part;
      magnitude_ = std::max(magnitude_, std::fabs(part));
    }
    return sum;
  }

  // Function 18: the natural logarithm (of a positive value only: the engine's stand-in value
  // for others is no state to check).
  static double logarithm(double x) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(x > 0.0)) throw Unsupported("function 18 of the value " + text_of(x));
    return std::log(x);
  }

  // Function 20: codes 23 and 24 (the cation and anion parts of the molal ionic-strength sum),
  // 33 (their mean, from "SSE3" and "SSE4") and 35 (pH).
  double solution_quantity(int code) const {
    if (modelfile::control_item(59) == 1)
      throw Unsupported("function 20 under the mixed-solvent activity model");
    const auto& c = data::CSOL2E;
    if (code == 35) {
      const int h = c.NHION;
      if (h < 1) throw BadTables("function 20 code 35 in a model without a hydrogen ion");
      // Adding ln 55.508 turns the logarithm from a mole-fraction basis into a molal one, and
      // dividing by ln 10 makes it decimal. A log value of -20.134635 with no activity term gives
      // 16.118095 / 2.302585 = 7.
      const double ph = -(species_log(h, "function 20") + species_activity(h) + kPhLnWater) / kLn10;
      return ph * optional("AQINCL", 1.0);
    }
    if (code == 32)  // flow enthalpy: each part only when its variables are there
      return optional("FENTHX", 0.0) + optional("FENTHZ", 0.0) +
             (ev_.variable_number("FRAC") && ev_.variable_number("FENTHY")
                  ? named("FRAC", "function 20") * named("FENTHY", "function 20")
                  : 0.0) +
             optional("QTFR", 0.0);
    if (code == 33)
      return (named("SSE3", "function 20") + named("SSE4", "function 20")) * 0.5;
    const double water = named("H2O", "function 20");
    // Codes 23 and 24 alone get this far. With almost no water the factor below would grow without
    // bound, so the sum is taken as 0.
    if (water < 0.01) return 0.0;
    const double f = kWaterPerKg / water;
    double sum = 0.0;
    for (int s = 1; s <= data::CSOL2A.NU; ++s) {
      const double z = data::CSOL2F.ZERM(s);
      // Code 23 keeps positive charges and code 24 negative ones; an ion with charge 0 enters
      // neither sum.
      if (c.IION(s) < 1 || (code == 23 ? z <= 0.0 : z >= 0.0)) continue;
      // With H2O at 0.5 the factor is about 111.02, so an ion of value 0.001 and charge 2 adds
      // 0.11102 * 4 = 0.444. The customary half is applied later, by code 33.
      sum += f * species_value(s, "function 20") * z * z;
    }
    return sum;
  }

  // Function 21, code 1: species I's value from its logarithm (0 beyond -299..299).
  double value_from_log(int s) const {
    // Tested before check_species(), which would report such an entry as bad tables and not as
    // something unsupported.
    if (s > data::CSOL2A.NU) throw Unsupported("function 21 for a second-liquid entry");
    check_species(s, "function 21");
    const double v = species_log(s, "function 21");
    return (v >= -299.0 && v <= 299.0) ? std::exp(v) : 0.0;
  }

  // Function 24: ln of the activity term of species I in the built-in ion-interaction form,
  // relative to the amount of water (the log value of species 1 is subtracted).
  double activity_log(int s) const {
    if (s > data::CSOL2A.NU) throw Unsupported("function 24 for a second-set entry");
    if (s < 1) return 0.0;
    const auto& c = data::CSOL2E;
    const double l1 = species_log(1, "function 24");
    double e = 0.0;
    // The aqueous test comes before the ion test, so a species flagged as both takes this form.
    // "I" is read only for a nonzero BINTER, which lets a model without that variable pass
    // otherwise.
    if (c.IAQ(s) >= 1) {
      const double b = data::CSOL2F.BINTER(s);
      e = 2.0 * optional("SSE6", 0.0) + (b != 0.0 ? named("I", "function 24") * b : 0.0);
    } else if (c.IION(s) >= 1) {
      const double z = data::CSOL2F.ZERM(s);
      // The factor is ln 10: "SSE5" is taken as a decimal logarithm and brought to the natural
      // one.
      e = 2.302585 * optional("SSE5", 0.0);
      if (ev_.variable_number("SSE10") != 0) {
        const double is = named("I", "function 24");
        // With charge 2, SSE10 = 0.5 and I = 1 this takes off 4 * 0.5 / 4 = 0.5.
        e -= z * z * named("SSE10", "function 24") / (4.0 * is * is);
      }
    } else if (s != 1) {
      return 0.0;  // neither aqueous, ion nor water
    }
    // For species 1, unless it is flagged aqueous or ion, e is still 0 and the result is just
    // minus its own log value.
    return e - l1;
  }

  // Function 25: the log-activity sum of reaction K over its entries in the reaction-term
  // tables.
  double reaction_sum(int k) const {
    if (k < 1 || k > data::CSOL2A.NK)
      throw BadTables("function 25 asks for reaction " + std::to_string(k) + " (NK " +
                      std::to_string(data::CSOL2A.NK) + ")");
    const auto& t = data::CSOL96;
    const int entries = reaction_width() + 2;
    double sum = 0.0, saved = 0.0;
    // Entries are read in table order up to the first kind 0, or to the width plus two. The order
    // matters, since kinds 11 and 12 act on the sum built so far.
    for (int e = 1; e <= entries; ++e) {
      const int kind = t.NEQSPA(e, k);
      if (kind == 0) break;
      const int s = t.NEQSPB(e, k);
      const double nu = t.CEQSP(e, k);
      // Checked only by the kinds that name a species; for the others s is not used.
      auto species = [&] { check_species(s, "function 25"); };
      double term = 0.0;
      switch (kind) {
        case 2:
          // Only vapour entries depend on this model choice; past the test they are summed like
          // kinds 1 and 3.
          if (modelfile::control_item(59) == 3)
            throw Unsupported("function 25 vapour entries under the multicomponent model");
          [[fallthrough]];
        case 1:
        case 3:
          species();
          term = (species_activity(s) + species_log(s, "function 25")) * nu;
          break;
        case 4:
        case 6: {
          species();
          const SpeciesNames n = names_of_species(s);
          const int lv = ev_.variable_number(n.log);
          // The logarithm is taken here because the log name of a solid is its plain value. The
          // entry adds nothing when either variable is missing or the value is 0, which also keeps
          // the logarithm away from 0.
          if (lv != 0 && ev_.variable_number(n.activity) != 0 && value(lv) != 0.0)
            term = (species_activity(s) + std::log(value(lv))) * nu;
          break;
        }
        case 7:
          species();
          term = nu * species_activity(s);
          break;
        case 9:
          term = nu * named("LPT", "function 25");
          break;
        case 10:
          // A reaction without a variable of its own has 0 here, and the entry adds nothing.
          if (data::CSOL5P.RXNVAR(k) > 0) term = nu * value(data::CSOL5P.RXNVAR(k));
          break;
        case 11:
          // Kind 11 closes a first group, weighted by "AQINCL", and starts a second; kind 12
          // weights that by "AQEXCL" and adds the first back. Groups of 4 and 6 give 4 with
          // weights 1 and 0, and 6 with weights 0 and 1. A kind 11 needs a later kind 12, or the
          // first group is lost.
          saved = sum * named("AQINCL", "function 25");
          sum = 0.0;
          continue;
        case 12:
          sum = sum * named("AQEXCL", "function 25") + saved;
          continue;
        default:
          throw Unsupported("function 25 entry kind " + std::to_string(kind) + " (reaction " +
                            std::to_string(k) + ")");
      }
      sum += term;
      magnitude_ = std::max(magnitude_, std::fabs(term));
    }
    return sum;
  }

  static int reaction_width() {
    const int nw = modelfile::control_item(98);
    return nw > 0 ? nw : 10;
  }

  const EquationEvaluator& ev_;
  const KValues& k_;
  const std::vector<double>& v_;
  // Mutable because the evaluating methods are const yet report the size of their parts through
  // it.
  mutable double magnitude_ = 0.0;
};

}  // namespace

KValues k_values_of(const std::map<std::string, double>& state) {
  // The map is captured by copy, so the function stays valid after the caller's state is gone.
  // Temperature and pressure are ignored: the K values are those of the given state.
  return [state](int k, double /*T*/, double /*P*/) {
    const std::string name = trim(data::CSOL2J.AKNAME(k).view());
    const auto it = state.find(name);
    if (it == state.end()) throw BadTables("the state has no K value for reaction " + name);
    return it->second;
  };
}

EquationEvaluator::EquationEvaluator(KValues k_values) : k_values_(std::move(k_values)) {}

// Read from the loaded tables on every call. The evaluator stores nothing but the K function, so
// it follows whichever model is loaded, and a value vector fits only the model it was built for.
int EquationEvaluator::variable_count() const { return data::CSOL3L.N(1); }

// Returns the 1-based number, or 0 when the name is absent. The scan goes on after a match on
// purpose, so that a duplicate name is reported and not settled by whichever comes first.
int EquationEvaluator::variable_number(std::string_view name) const {
  int found = 0;
  for (int v = 1; v <= variable_count(); ++v) {
    if (data::CSOL3B.NAMEV(v) == name) {
      if (found != 0)
        throw BadTables("the variable name " + std::string(name) + " stands twice in NAMEV (" +
                        std::to_string(found) + " and " + std::to_string(v) + ")");
      found = v;
    }
  }
  return found;
}

std::string EquationEvaluator::variable_name(int v) const {
  // A bad number yields a label such as "#0" and no exception, so describe() can still print a
  // term that points outside the variables.
  if (v < 1 || v > variable_count()) return "#" + std::to_string(v);
  return trim(data::CSOL3B.NAMEV(v).view());
}

std::vector<double> EquationEvaluator::values(const std::map<std::string, double>& by_name) const {
  std::vector<double> out(static_cast<std::size_t>(variable_count()), 0.0);
  std::string missing;
  for (int v = 1; v <= variable_count(); ++v) {
    const auto it = by_name.find(variable_name(v));
    // Missing names are gathered so that one message lists them all. Names in the map that the
    // model does not have are ignored.
    if (it == by_name.end()) missing += " " + variable_name(v);
    else out[static_cast<std::size_t>(v - 1)] = it->second;
  }
  if (!missing.empty()) throw BadTables("the state gives no value for:" + missing);
  return out;
}

// Type 1 equations are listed here and type 2 in define_equations(). An equation of another type
// appears in neither list, and residual() refuses it.
std::vector<int> EquationEvaluator::algebraic_equations() const {
  std::vector<int> out;
  for (int e = 1; e <= data::CSOL3L.N(2); ++e)
    if (data::CSOL3L.KE(1, e) == 1) out.push_back(e);
  return out;
}

std::vector<int> EquationEvaluator::define_equations() const {
  std::vector<int> out;
  for (int e = 1; e <= data::CSOL3L.N(2); ++e)
    if (data::CSOL3L.KE(1, e) == 2) out.push_back(e);
  return out;
}

// A false result means a function term is unsupported. Broken tables still throw, and an empty
// equation counts as evaluable although residual() rejects it.
bool EquationEvaluator::evaluable(int e) const {
  const auto [first, last] = terms_of(e);
  for (int t = first; t <= last; ++t)
    if (!unsupported_term(t).empty()) return false;
  return true;
}

Residual EquationEvaluator::residual(int e, const std::vector<double>& v) const {
  const auto [first, last] = terms_of(e);
  if (last < first) throw BadTables("equation " + std::to_string(e) + " has no term");
  const Evaluation ev(*this, k_values_, v);
  const auto& x = data::CSOL99;
  Residual r{e, 0.0, 0.0};
  const int type = data::CSOL3L.KE(1, e);
  // The head of a define is read through EXTRMC as a variable number, which holds only for a term
  // of kind 2. Its coefficient is not applied.
  if (type == 2 && x.EXTRM1(first) != 2)
    throw BadTables("define equation " + std::to_string(e) + " does not start with a variable");
  if (type != 1 && type != 2)
    throw Unsupported("equation " + std::to_string(e) + " of type " + std::to_string(type));
  if (type == 1 && x.EXTRM1(first) == 4)
    throw Unsupported("algebraic equation " + std::to_string(e) + " led by a text term");
  // The first term counts whole: the defined variable's value, or the algebraic equation's
  // first term with its coefficient.
  const double head = type == 2 ? ev.value(static_cast<int>(std::lround(x.EXTRMC(first))))
                                : ev.term(first);
  // For an algebraic equation this must directly follow ev.term(first), as the next term
  // overwrites the magnitude.
  r.scale = type == 2 ? std::fabs(head) : ev.magnitude();
  // A define sums its later terms, except that a text term replaces what was summed before it;
  // an algebraic equation subtracts every later term.
  double rest = 0.0;
  // In a define, later terms of 2, a text worth 5 and 3 leave rest at 2, then 5, then 8. The scale
  // keeps the largest magnitude met, including that of terms a text replaced.
  for (int t = first + 1; t <= last; ++t) {
    const double tv = ev.term(t);
    if (type == 2 && x.EXTRM1(t) == 4) rest = tv;
    else rest += tv;
    r.scale = std::max(r.scale, ev.magnitude());
  }
  // A head of 10 with later terms of 4 and 5.999 leaves 0.001 on a scale of 10, so the residual is
  // to be judged relative to the scale.
  r.value = head - rest;
  return r;
}

std::vector<Residual> EquationEvaluator::algebraic_residuals(const std::vector<double>& v) const {
  std::vector<Residual> out;
  // An exception from one equation ends the whole list. A caller that wants the rest tests
  // evaluable() and calls residual() for each equation itself.
  for (const int e : algebraic_equations()) out.push_back(residual(e, v));
  return out;
}

std::vector<Residual> EquationEvaluator::define_residuals(const std::vector<double>& v) const {
  std::vector<Residual> out;
  for (const int e : define_equations()) out.push_back(residual(e, v));
  return out;
}

int EquationEvaluator::defined_variable(int e) const {
  // An equation number out of range or one of another type gives 0, which is no variable's number,
  // so callers can ask about any equation.
  if (e < 1 || e > data::CSOL3L.N(2) || data::CSOL3L.KE(1, e) != 2) return 0;
  const int first = terms_of(e).first;
  if (data::CSOL99.EXTRM1(first) != 2) return 0;
  return static_cast<int>(std::lround(data::CSOL99.EXTRMC(first)));
}

std::string EquationEvaluator::describe(int e) const {
  const auto& x = data::CSOL99;
  std::string s = "EQ " + std::to_string(e) + " (" +
                  (data::CSOL3L.KE(1, e) == 2 ? "define" : "algebraic") + "):";
  const auto [first, last] = terms_of(e);
  for (int t = first; t <= last; ++t) {
    s += " " + std::to_string(x.EXTRM2(t)) + "*";
    switch (x.EXTRM1(t)) {
      case 1: {
        s += "F" + std::to_string(function_number(t)) + "(";
        const int f = function_number(t);
        // Function 5 shows three arguments and function 21 two, matching what the evaluation
        // reads; any other shows its first.
        const int n = (f == 5) ? 3 : (f == 21) ? 2 : 1;
        for (int a = 1; a <= n; ++a) {
          const int j = x.EXTRM3(t) + a - 1;
          // Stops quietly where argument_entry() would throw, so the rest of the equation is still
          // printed.
          if (j < 1 || j > data::CSOLRD.NEXARG) break;
          if (a > 1) s += ",";
          const double value = x.EXARGV(j);
          s += x.EXARGI(j) == 2 ? variable_name(static_cast<int>(value)) : text_of(value);
        }
        s += ")";
        break;
      }
      case 2: s += variable_name(static_cast<int>(std::lround(x.EXTRMC(t)))); break;
      case 3: s += text_of(x.EXTRMC(t)); break;
      case 4: s += "{" + expression_text(t) + "}"; break;
      default: s += "kind" + std::to_string(x.EXTRM1(t)); break;
    }
  }
  return s;
}

}  // namespace evaltest
