// Formatted output and input in the edit descriptors the engine's records use.
//
// Output fields are right-aligned in their width and shown as asterisks when the value does
// not fit. The single-field functions are the fast path; `format` interprets a whole format
// such as "(1X,A,I5,1P,3E13.5,/,T10,'TEXT')" over a list of values, with repeat counts,
// nested groups, scale factors, slashes, positioning and format reversion.
//
// Input follows formatted reading: a blank field reads as 0, blanks inside a field are
// ignored, a real without a decimal point takes d implied decimals, an exponent may be written
// with E, D or only its sign, and list-directed input takes values separated by blanks or
// commas across as many lines as it needs.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base {

// ---- single fields -------------------------------------------------------------------------
std::string fmt_I(long long v, int w, int m = 0);                    // Iw[.m]; w 0: minimal
std::string fmt_F(double v, int w, int d, int scale = 0);            // [kP]Fw.d
std::string fmt_E(double v, int w, int d, int scale = 0, int e = 0); // [kP]Ew.d[Ee]
std::string fmt_ES(double v, int w, int d, int e = 0);               // ESw.d (1P-like)
std::string fmt_G(double v, int w, int d, int scale = 0, int e = 0); // [kP]Gw.d[Ee]
std::string fmt_A(std::string_view s, int w = 0);                    // A or Aw
std::string fmt_L(bool v, int w);                                    // Lw
inline std::string fmt_X(int n) { return std::string(n > 0 ? n : 0, ' '); }

// ---- whole formats --------------------------------------------------------------------------
using FmtArg = std::variant<long long, double, std::string_view, bool>;

// Builds FmtArg from the usual C++ types.
struct Arg {
  FmtArg v;
  Arg(int x) : v(static_cast<long long>(x)) {}            // NOLINT
  Arg(long x) : v(static_cast<long long>(x)) {}           // NOLINT
  Arg(long long x) : v(x) {}                              // NOLINT
  Arg(unsigned x) : v(static_cast<long long>(x)) {}       // NOLINT
  Arg(double x) : v(x) {}                                 // NOLINT
  Arg(float x) : v(static_cast<double>(x)) {}             // NOLINT
  Arg(bool x) : v(x) {}                                   // NOLINT
  Arg(std::string_view x) : v(x) {}                       // NOLINT
  Arg(const char* x) : v(std::string_view(x)) {}          // NOLINT
  Arg(const std::string& x) : v(std::string_view(x)) {}   // NOLINT
};

// Formats the values with a parenthesised format. Returns the records written, one string
// each (a "/" or a format reversion starts a new record). A malformed format is a run-time
// fatal error.
std::vector<std::string> format_records(std::string_view fmt, const std::vector<Arg>& args);
// The same, records joined with '\n'.
std::string format(std::string_view fmt, std::initializer_list<Arg> args = {});

// ---- input fields ---------------------------------------------------------------------------
// Reads an integer field (Iw): blanks ignored, a blank field is 0. nullopt when not a number.
std::optional<long long> read_int_field(std::string_view field);
// Reads a real field (Fw.d, Ew.d, Gw.d, Dw.d): blanks ignored, a blank field is 0.0, d implied
// decimals when there is no point, exponents "E+3", "D-3", "+3". nullopt when not a number.
std::optional<double> read_real_field(std::string_view field, int d = 0);

// List-directed input: values separated by blanks, commas or line ends, "r*value" repeats,
// "r*" and empty comma-delimited items are null values (the target keeps its value), a "/"
// ends the read, quoted strings may hold blanks. `next_line` supplies the next input line and
// returns false at the end of the input.
class ListReader {
 public:
  explicit ListReader(std::function<bool(std::string&)> next_line);
  // Each returns 0 on success (also for a null value), -1 at the end of the input or after a
  // "/", and 1 when the item cannot be read as that type.
  int read(double& v);
  int read(long long& v);
  int read(int& v);
  int read(std::string& v);

 private:
  bool next_item(std::string& item, bool& null_value);
  std::function<bool(std::string&)> next_line_;
  std::string line_;
  std::size_t pos_ = 0;
  bool have_line_ = false;
  bool ended_ = false;
  bool last_was_comma_ = false;
  int repeat_left_ = 0;
  std::string repeat_item_;
  bool repeat_null_ = false;
};

}  // namespace base
