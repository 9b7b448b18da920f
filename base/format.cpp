/*
 * Turns values into fixed-width text fields and reads such fields back. The fmt_ functions build
 * one field each. format_records combines them by having Parser turn the format text into a tree
 * of Node, which Writer then walks while taking values in order, and format joins the resulting
 * records. Real output shares two digit helpers that print surplus decimals and round the text
 * themselves, so ties go away from zero. On the input side ListReader cuts lines into items and
 * hands them to the same field readers that are offered for fixed columns. It keeps its position,
 * pending repeats and comma state between calls, so successive reads continue where the last one
 * stopped.
 */
#include "base/format.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/runtime.hpp"

namespace base {

namespace {

std::string stars(int w) { return std::string(w > 0 ? w : 0, '*'); }

// A width of zero or less means no fixed width: the text comes back as it is, with neither padding
// nor asterisks. The callers rely on this for minimal-width output.
std::string right(std::string s, int w) {
  if (w <= 0) return s;
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(w - s.size(), ' ') + s;
}

// Rounds the decimal digit string ds (no point) half away from zero, keeping n digits; returns
// true when the rounding carried into a new leading digit (ds then holds n digits of "10..").
bool round_digits(std::string& ds, std::size_t n) {
  // Only the first dropped digit decides. "9996" cut to 3 digits sees '6', the nines turn to
  // "000", a '1' goes in front and the last digit is dropped, leaving "100" and a true result that
  // tells the caller to raise its exponent or digit count.
  const bool up = ds.size() > n && ds[n] >= '5';
  // Also pads with zeros when fewer than n digits were supplied; in that case there is nothing to
  // round.
  ds.resize(n, '0');
  if (!up) return false;
  for (std::size_t i = n; i-- > 0;) {
    if (ds[i] == '9') {
      ds[i] = '0';
    } else {
      ++ds[i];
      return false;
    }
  }
  ds.insert(ds.begin(), '1');
  if (!ds.empty()) ds.pop_back();
  return true;
}

// Digits of |v| rounded (half away from zero) to n significant digits (n >= 1), and the
// decimal exponent x such that |v| = d.ddd * 10^x. Zero gives n zeros and x = 0.
void sig_digits(double v, int n, std::string& digits, int& x) {
  v = std::fabs(v);
  if (v == 0.0) {
    digits.assign(n, '0');
    x = 0;
    return;
  }
  char buf[128];
  // Prints 41 significant digits so that the rounding is done here and not by printf, which sends
  // exact ties to the even digit: 2.5 to one digit must give 3, where "%.0e" gives 2.
  std::snprintf(buf, sizeof buf, "%.40e", v);
  digits.clear();
  const char* p = buf;
  // Collects the digits up to the exponent letter and passes over the decimal point; atoi then
  // reads the signed exponent after the letter.
  for (; *p && *p != 'e'; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) digits.push_back(*p);
  x = (*p == 'e') ? std::atoi(p + 1) : 0;
  // A carry moves the value up one power of ten: 9.996 to 3 digits becomes "100", so x goes from 0
  // to 1.
  if (round_digits(digits, static_cast<std::size_t>(n))) ++x;
}

// |v| in fixed notation with d decimals, rounded half away from zero.
std::string fixed_digits(double v, int d) {
  char buf[512];
  // The 25 extra decimals let round_digits see a tie: 0.125 with d = 2 gives 0.13, where "%.2f"
  // would give 0.12.
  std::snprintf(buf, sizeof buf, "%.*f", d + 25, std::fabs(v));
  std::string s = buf;
  // Needs '.' as the decimal point of the current C numeric locale. As at least 25 decimals are
  // requested, a point is printed even for d = 0.
  const std::size_t point = s.find('.');
  std::string ds = s.substr(0, point) + s.substr(point + 1);
  const std::size_t keep = point + static_cast<std::size_t>(d);
  // round_digits keeps the length on a carry and so loses a decimal, which is put back here. For
  // 9.96 with d = 1, "996..." becomes "10", then "100", and the split before the last d digits
  // gives "10.0".
  if (round_digits(ds, keep)) ds.push_back('0');
  const std::size_t ip = ds.size() - static_cast<std::size_t>(d);
  std::string r = ds.substr(0, ip);
  // Drop leading zeros of the integer part but keep one.
  std::size_t z = 0;
  while (z + 1 < r.size() && r[z] == '0') ++z;
  r = r.substr(z);
  return d > 0 ? r + "." + ds.substr(ip) : r;
}

}  // namespace

std::string fmt_I(long long v, int w, int m) {
  // Negating in unsigned arithmetic also gives the right magnitude for the smallest long long,
  // whose signed negation would overflow.
  const unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v)
                                       : static_cast<unsigned long long>(v);
  std::string digits = std::to_string(mag);
  // m is a minimum digit count that leaves out the sign: 7 with m = 3 gives "007", and -7 gives
  // "-007".
  if (m > 0 && static_cast<int>(digits.size()) < m) digits = std::string(m - digits.size(), '0') + digits;
  return right((v < 0 ? "-" : "") + digits, w);
}

std::string fmt_F(double v, int w, int d, int scale) {
  if (std::isnan(v)) return right("NaN", w);
  if (std::isinf(v)) return right(v < 0 ? "-Infinity" : "Infinity", w);
  // The scale factor changes the printed value here: with scale 2, 0.5 prints as 50. In fmt_E it
  // only shifts the point and corrects the exponent.
  if (scale != 0) v *= std::pow(10.0, scale);
  std::string s = fixed_digits(v, d < 0 ? 0 : d);
  bool all_zero = true;
  for (char c : s)
    if (c >= '1' && c <= '9') all_zero = false;
  // A negative zero prints without a sign, but a negative value that merely rounds to zero keeps
  // it: -0.001 with d = 2 gives "-0.00".
  const bool neg = std::signbit(v) && !(all_zero && v == 0.0);
  if (d == 0) s += '.';  // Fw.0 shows the point
  std::string out = (neg ? "-" : "") + s;
  // The zero before the point goes only when the field would otherwise overflow: -0.25 with w = 4
  // and d = 2 becomes "-.25". If it still does not fit, right() returns asterisks.
  if (w > 0 && static_cast<int>(out.size()) > w && s.size() > 1 && s[0] == '0' && s[1] == '.') {
    out = (neg ? "-" : "") + s.substr(1);  // drop the optional leading zero
  }
  return right(out, w);
}

std::string fmt_E(double v, int w, int d, int scale, int e) {
  if (std::isnan(v)) return right("NaN", w);
  if (std::isinf(v)) return right(v < 0 ? "-Infinity" : "Infinity", w);
  const int k = scale;
  // A positive k puts k digits before the point and d - k + 1 after it, so d + 1 digits are
  // significant. Otherwise -k of the d decimals are leading zeros and only d + k digits remain.
  // Scales that leave no digit, or need more than d + 1 before the point, fill the field with
  // asterisks.
  const int nsig = k > 0 ? d + 1 : d + k;
  if (nsig < 1 || (k > 0 && k > d + 1)) return stars(w);
  std::string digits;
  int x = 0;
  sig_digits(v, nsig, digits, x);
  // Balances the shifted point. For 12345 with d = 3, x is 4: k = 0 gives 0.123E+05 and k = 1
  // gives 1.235E+04. Zero has no magnitude to express, so its exponent stays 0 for any scale.
  const int expo = v == 0.0 ? 0 : x + 1 - k;
  std::string mant;
  if (k > 0) {
    mant = digits.substr(0, k) + "." + digits.substr(k);
  } else {
    mant = "0." + std::string(-k, '0') + digits;
  }
  const int aexp = std::abs(expo);
  std::string es;
  if (e > 0) {
    std::string ed = std::to_string(aexp);
    // An explicit exponent width is strict: an exponent with more than e digits fills the whole
    // field with asterisks, and a shorter one is padded with zeros.
    if (static_cast<int>(ed.size()) > e) return stars(w);
    es = std::string("E") + (expo < 0 ? "-" : "+") + std::string(e - ed.size(), '0') + ed;
  } else if (aexp <= 99) {
    char b[8];
    std::snprintf(b, sizeof b, "E%c%02d", expo < 0 ? '-' : '+', aexp);
    es = b;
  } else if (aexp <= 999) {
    // Three exponent digits take the place of the letter, so the exponent part stays four
    // characters wide: 1e100 with d = 3 gives "0.100+101".
    char b[8];
    std::snprintf(b, sizeof b, "%c%03d", expo < 0 ? '-' : '+', aexp);
    es = b;
  } else {
    return stars(w);
  }
  const bool neg = std::signbit(v);
  std::string out = (neg ? "-" : "") + mant + es;
  // With k > 0 the digits before the point are significant, so none may be dropped to make room.
  if (w > 0 && static_cast<int>(out.size()) > w && k <= 0) {
    out = (neg ? "-" : "") + mant.substr(1) + es;  // drop the optional leading zero
  }
  return right(out, w);
}

std::string fmt_ES(double v, int w, int d, int e) { return fmt_E(v, w, d, 1, e); }

std::string fmt_G(double v, int w, int d, int scale, int e) {
  if (std::isnan(v) || std::isinf(v)) return fmt_F(v, w, d);
  const int n = e > 0 ? e + 2 : 4;  // width of the exponent part the fixed form leaves blank
  if (v == 0.0) {
    // Zero has no decimal exponent to choose a form by, so it takes the fixed form with d - 1
    // decimals.
    return right(fmt_F(v, w - n, d > 0 ? d - 1 : 0) + std::string(n, ' '), w);
  }
  std::string digits;
  int x = 0;
  // The choice of form uses the rounded digits: 9.996 with d = 3 rounds to 10.0, so j is 2 and one
  // decimal is printed, keeping three significant digits.
  sig_digits(v, d > 0 ? d : 1, digits, x);
  // After rounding to d significant digits, 10^(j-1) <= |v| < 10^j with j = x + 1.
  const int j = x + 1;
  // Fixed form covers rounded magnitudes from 0.1 up to, but not including, 10^d. 12.5 with w = 10
  // and d = 4 has j = 2, so it prints as " 12.50" followed by four blanks, which line up with the
  // exponents of neighbouring fields. The scale factor is left out here and acts only in the
  // exponent form below.
  if (j >= 0 && j <= d) {
    return right(fmt_F(v, w - n, d - j) + std::string(n, ' '), w);
  }
  return fmt_E(v, w, d, scale, e);
}

std::string fmt_A(std::string_view s, int w) {
  if (w <= 0) return std::string(s);
  // Text that is too long keeps its leftmost w characters and does not turn into asterisks:
  // "ABCDE" in width 3 gives "ABC".
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), ' ') + std::string(s);
}

std::string fmt_L(bool v, int w) { return std::string(w > 1 ? w - 1 : 0, ' ') + (v ? "T" : "F"); }

// ---- format interpreter ----------------------------------------------------------------------

namespace {

// One item of a parsed format. The parser fills kind, repeat and w by position, so the order of
// these members matters.
struct Node {
  char kind = 0;  // 'I','F','E','S'(ES),'G','A','L','D' data; 'X','T','R'(TR),'<'(TL),'P','/',':','\'' literal,'(' group
  int repeat = 1;
  // In w and d, -1 means that the format gave no number, which Writer::put replaces by a default
  // where needed; e = 0 means no exponent width. For X, T, TR and TL, w holds the column or count,
  // and for P the signed scale factor.
  int w = -1, d = -1, e = 0;
  std::string text;
  std::vector<Node> kids;
  bool data() const { return std::string_view("IFESGALD").find(kind) != std::string_view::npos && kind != 0; }
};

// Recursive descent over the format text with one shared position. Errors end in runtime_fatal, so
// parse() returns only complete trees.
class Parser {
 public:
  explicit Parser(std::string_view f) : f_(f) {}
  std::vector<Node> parse() {
    skip();
    if (pos_ >= f_.size() || f_[pos_] != '(') fail("format must start with '('");
    ++pos_;
    auto r = list();
    skip();
    if (pos_ < f_.size()) fail("text after the closing parenthesis");
    return r;
  }

 private:
  [[noreturn]] void fail(const char* why) {
    runtime_fatal(std::string("bad format \"") + std::string(f_) + "\": " + why);
  }
  void skip() {
    while (pos_ < f_.size() && f_[pos_] == ' ') ++pos_;
  }
  bool digit() { return pos_ < f_.size() && std::isdigit(static_cast<unsigned char>(f_[pos_])); }
  // Gives 0 when no digit follows, so "F8." means zero decimals. Callers that must tell a missing
  // number from 0 test digit() first.
  int number() {
    int v = 0;
    while (digit()) v = v * 10 + (f_[pos_++] - '0');
    return v;
  }
  // Entered just after an opening parenthesis and consumes the matching closing one, which lets
  // the group case call it recursively.
  std::vector<Node> list() {
    std::vector<Node> out;
    for (;;) {
      skip();
      if (pos_ >= f_.size()) fail("missing ')'");
      char c = f_[pos_];
      if (c == ')') {
        ++pos_;
        return out;
      }
      // Commas are merely skipped, so they are optional wherever the items can be told apart, as
      // in "1P3E13.5".
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == '/') {
        ++pos_;
        out.push_back(Node{'/'});
        continue;
      }
      if (c == ':') {
        ++pos_;
        out.push_back(Node{':'});
        continue;
      }
      if (c == '\'' || c == '"') {
        const char q = c;
        ++pos_;
        Node n{'\''};
        for (;;) {
          if (pos_ >= f_.size()) fail("unclosed literal");
          if (f_[pos_] == q) {
            // A doubled delimiter stands for one such character in the text: 'DON''T' yields
            // DON'T. The other kind of quote is ordinary text.
            if (pos_ + 1 < f_.size() && f_[pos_ + 1] == q) {
              n.text.push_back(q);
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          n.text.push_back(f_[pos_++]);
        }
        out.push_back(std::move(n));
        continue;
      }
      bool neg = false;
      if (c == '-' || c == '+') {
        neg = c == '-';
        ++pos_;
      }
      // The number before a letter has several uses: a repeat count for data items and groups, a
      // blank count for X, a scale factor for P. It stays -1 when absent, so that a written 0
      // remains distinct.
      int rep = -1;
      if (digit()) rep = number();
      skip();
      if (pos_ >= f_.size()) fail("format ends early");
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(f_[pos_])));
      if (c == 'P') {
        ++pos_;
        out.push_back(Node{'P', 1, neg ? -rep : rep});
        continue;
      }
      if (c == '(') {
        ++pos_;
        Node g{'('};
        g.repeat = rep < 0 ? 1 : rep;
        g.kids = list();
        out.push_back(std::move(g));
        continue;
      }
      if (c == 'X') {
        ++pos_;
        out.push_back(Node{'X', 1, rep < 0 ? 1 : rep});
        continue;
      }
      if (c == 'T') {
        ++pos_;
        char k = 'T';
        // TR and TL are stored as 'R' and '<'. The number follows the letters here, whereas for X
        // it comes first.
        if (pos_ < f_.size() && (f_[pos_] == 'R' || f_[pos_] == 'r')) k = 'R', ++pos_;
        else if (pos_ < f_.size() && (f_[pos_] == 'L' || f_[pos_] == 'l')) k = '<', ++pos_;
        out.push_back(Node{k, 1, number()});
        continue;
      }
      if (std::string_view("IFEGALD").find(c) == std::string_view::npos) fail("unknown edit descriptor");
      ++pos_;
      Node n{c};
      // The S must be taken before the width, since "ES" is recognised only as a continuation of
      // E; S alone is an unknown descriptor.
      if (c == 'E' && pos_ < f_.size() && (f_[pos_] == 'S' || f_[pos_] == 's')) n.kind = 'S', ++pos_;
      n.repeat = rep < 0 ? 1 : rep;
      if (digit()) n.w = number();
      if (pos_ < f_.size() && f_[pos_] == '.') {
        ++pos_;
        n.d = number();
      }
      // An E after the decimals is an exponent width only for E, ES and G. After any other
      // descriptor it begins the next item, as in "F8.2E12.4".
      if (pos_ < f_.size() && (f_[pos_] == 'E' || f_[pos_] == 'e') && (n.kind == 'E' || n.kind == 'S' || n.kind == 'G')) {
        ++pos_;
        n.e = number();
      }
      out.push_back(std::move(n));
    }
  }
  std::string_view f_;
  std::size_t pos_ = 0;
};

// Runs a parsed format over the values. The next value, the column and the scale factor live in
// members, so they carry across groups and nested walks. The argument vector is held by reference
// and must outlive the writer.
class Writer {
 public:
  Writer(const std::vector<Arg>& a) : args_(a) {}
  std::vector<std::string> records;

  void run(const std::vector<Node>& top) {
    // Index of the last top-level group: where format reversion resumes.
    int rev = -1;
    for (int i = 0; i < static_cast<int>(top.size()); ++i)
      if (top[i].kind == '(') rev = i;
    int start = 0;
    for (;;) {
      bool consumed = false;
      if (!walk(top, start, consumed)) break;   // ran out of values at a data descriptor
      if (next_ >= args_.size()) break;          // format done and no values left
      // Without this stop, a pass that uses no value would repeat forever while values remain.
      if (!consumed) runtime_fatal("format has no data edit descriptor for the values given");
      end_record();
      // Resumes at the last top-level group, including its repeat count, or at the start when
      // there is none. With "(I5,(F8.2))" and three values, the first record takes two and the
      // second applies F8.2 alone. The scale factor is not reset.
      start = rev < 0 ? 0 : rev;
    }
    // The record in progress is closed even when empty, so the result holds at least one record.
    end_record();
  }

 private:
  // Returns false when a data descriptor is reached with no value left (output ends there).
  bool walk(const std::vector<Node>& nodes, int from, bool& consumed) {
    for (int i = from; i < static_cast<int>(nodes.size()); ++i) {
      const Node& n = nodes[i];
      if (n.kind == '(') {
        for (int r = 0; r < n.repeat; ++r)
          if (!walk(n.kids, 0, consumed)) return false;
        continue;
      }
      if (n.data()) {
        for (int r = 0; r < n.repeat; ++r) {
          // Checked before every repetition, so output can end in the middle of a repeated item;
          // the false result unwinds all enclosing groups.
          if (next_ >= args_.size()) return false;
          put(n, args_[next_++].v);
          consumed = true;
        }
        continue;
      }
      switch (n.kind) {
        case '\'': emit(n.text); break;
        case 'X': col_ += n.w; break;
        // Columns are 1-based in the format and 0-based in col_: T10 sets 9.
        case 'T': col_ = n.w > 0 ? n.w - 1 : 0; break;
        case 'R': col_ += n.w; break;
        // Moving left stops at the first column; col_ is unsigned, so a plain subtraction could
        // wrap around.
        case '<': col_ = col_ > static_cast<std::size_t>(n.w) ? col_ - n.w : 0; break;
        // Stays in force for later items until another P replaces it.
        case 'P': scale_ = n.w; break;
        case '/': end_record(); break;
        case ':':
          // Ends the output before any following literal is written when no values remain.
          if (next_ >= args_.size()) return false;
          break;
        default: break;
      }
    }
    return true;
  }
  void emit(const std::string& s) {
    // Positioning only moves col_. The gap is filled with blanks here, which also keeps the
    // subtraction below from going under zero.
    if (cur_.size() < col_) cur_.resize(col_, ' ');
    // Overwrites what is already there and appends the rest: "xyz" at column index 3 of "ABCDE"
    // replaces "DE" and gives "ABCxyz".
    cur_.replace(col_, std::min(s.size(), cur_.size() - col_), s);
    col_ += s.size();
    started_ = true;
  }
  void end_record() {
    // Blanks from a trailing X or tab are kept, so the record reaches the current column.
    if (col_ > cur_.size()) cur_.resize(col_, ' ');
    records.push_back(cur_);
    cur_.clear();
    col_ = 0;
  }
  // Integers are accepted for real descriptors and converted; text and logical values are fatal.
  static double as_real(const FmtArg& v) {
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<long long>(&v)) return static_cast<double>(*p);
    runtime_fatal("format: a real edit descriptor got a value that is not a number");
  }
  void put(const Node& n, const FmtArg& v) {
    const int w = n.w;
    switch (n.kind) {
      case 'I': {
        long long x = 0;
        // Logical values are accepted too and print as 1 or 0.
        if (auto p = std::get_if<long long>(&v)) x = *p;
        else if (auto q = std::get_if<bool>(&v)) x = *q;
        else runtime_fatal("format: I edit descriptor got a value that is not an integer");
        // A minimum of zero digits prints the value 0 as blanks: I5.0 gives five of them, and
        // without a width there is one.
        emit(n.d == 0 && x == 0 ? std::string(w > 0 ? w : 1, ' ') : fmt_I(x, w < 0 ? 0 : w, n.d < 0 ? 0 : n.d));
        break;
      }
      case 'F': emit(fmt_F(as_real(v), w, n.d < 0 ? 0 : n.d, scale_)); break;
      case 'D':
      case 'E': emit(fmt_E(as_real(v), w, n.d < 0 ? 6 : n.d, scale_, n.e)); break;
      // ES passes no scale factor on, so an earlier P has no effect on it.
      case 'S': emit(fmt_ES(as_real(v), w, n.d < 0 ? 6 : n.d, n.e)); break;
      case 'G': {
        if (auto p = std::get_if<std::string_view>(&v)) {
          emit(fmt_A(*p, w));
        } else if (auto q = std::get_if<long long>(&v)) {
          emit(fmt_I(*q, w));
        } else if (auto b = std::get_if<bool>(&v)) {
          emit(fmt_L(*b, w));
        } else {
          emit(fmt_G(as_real(v), w, n.d < 0 ? 6 : n.d, scale_, n.e));
        }
        break;
      }
      case 'A': {
        auto p = std::get_if<std::string_view>(&v);
        if (!p) runtime_fatal("format: A edit descriptor got a value that is not text");
        emit(fmt_A(*p, w < 0 ? 0 : w));
        break;
      }
      case 'L': {
        auto p = std::get_if<bool>(&v);
        if (!p) runtime_fatal("format: L edit descriptor got a value that is not logical");
        // L without a width takes two columns, so true prints as " T".
        emit(fmt_L(*p, w < 0 ? 2 : w));
        break;
      }
      default: break;
    }
  }

  const std::vector<Arg>& args_;
  std::size_t next_ = 0;
  std::string cur_;
  std::size_t col_ = 0;
  int scale_ = 0;
  bool started_ = false;
};

}  // namespace

std::vector<std::string> format_records(std::string_view fmt, const std::vector<Arg>& args) {
  Parser p(fmt);
  auto nodes = p.parse();
  Writer w(args);
  w.run(nodes);
  // A member of a local object is not moved on return by itself; the explicit move avoids copying
  // the records. They own their text, so the views inside args need to last only for this call.
  return std::move(w.records);
}

std::string format(std::string_view fmt, std::initializer_list<Arg> args) {
  auto recs = format_records(fmt, std::vector<Arg>(args));
  std::string out;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if (i) out += '\n';
    out += recs[i];
  }
  return out;
}

// ---- input -------------------------------------------------------------------------------------

std::optional<long long> read_int_field(std::string_view field) {
  std::string s;
  // Blanks vanish before parsing, even between digits: "1 2" reads as 12.
  for (char c : field)
    if (c != ' ') s.push_back(c);
  if (s.empty()) return 0;
  std::size_t i = 0;
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') neg = s[i++] == '-';
  // A sign with no digits after it is not a number, unlike a wholly blank field.
  if (i >= s.size()) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    // Tested before the multiplication so that v * 10 + 9 cannot overflow. The largest magnitude
    // accepted is 9223372036854775799.
    if (v > (LLONG_MAX - 9) / 10) return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return neg ? -v : v;
}

std::optional<double> read_real_field(std::string_view field, int d) {
  std::string s;
  for (char c : field)
    if (c != ' ') s.push_back(c);
  if (s.empty()) return 0.0;
  std::size_t i = 0;
  std::string mant;
  if (s[i] == '+' || s[i] == '-') mant.push_back(s[i++]);
  bool point = false, digits = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      mant.push_back(c);
      digits = true;
    } else if (c == '.' && !point) {
      mant.push_back(c);
      point = true;
    } else {
      break;
    }
  }
  // A sign or a point alone is rejected, while "5." and ".5" pass.
  if (!digits) return std::nullopt;
  long long exponent = 0;
  if (i < s.size()) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    if (c == 'E' || c == 'D' || c == 'Q') {
      ++i;
      if (i >= s.size()) return std::nullopt;  // exponent letter without digits
    } else if (c != '+' && c != '-') {
      return std::nullopt;
    }
    // When the exponent starts with its sign, i still points at it, so "1.5+3" hands "+3" to the
    // integer reader and gives 1500.
    auto ex = read_int_field(s.substr(i));
    if (!ex || s.substr(i) == "+" || s.substr(i) == "-") return std::nullopt;
    exponent = *ex;
  }
  // One correctly rounded conversion of the whole decimal text (no scaling by powers of ten
  // afterwards); exponents far outside the range of doubles are clamped, which still gives
  // zero or infinity.
  long long shift = exponent - (point ? 0 : d);
  // Implied decimals count only when no point was written, and they add to a written exponent:
  // with d = 2, "12345" becomes 12345e-2, or 123.45, and "12345E1" becomes 12345e-1, or 1234.5.
  shift = std::clamp(shift, -100000LL, 100000LL);
  const std::string text = mant + "e" + std::to_string(shift);
  return std::strtod(text.c_str(), nullptr);
}

ListReader::ListReader(std::function<bool(std::string&)> next_line) : next_line_(std::move(next_line)) {}

// Delivers the next raw item, or false at the end of the input or at a slash. A null value is
// flagged separately, so the read functions can leave their target alone.
bool ListReader::next_item(std::string& item, bool& null_value) {
  null_value = false;
  item.clear();
  // Pending repeats are served before any more text is looked at, so a separator or slash after
  // "3*1.5" takes effect only once all three are used.
  if (repeat_left_ > 0) {
    --repeat_left_;
    item = repeat_item_;
    null_value = repeat_null_;
    return true;
  }
  for (;;) {
    if (ended_) return false;
    if (!have_line_) {
      if (!next_line_(line_)) return false;
      pos_ = 0;
      have_line_ = true;
    }
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
    if (pos_ >= line_.size()) {
      have_line_ = false;
      continue;
    }
    char c = line_[pos_];
    if (c == ',') {
      ++pos_;
      // The flag stays set after a null value, so "1,,,2" gives 1, two nulls and 2. A line end
      // does not clear it either: a comma ending one line and another opening the next enclose a
      // null.
      if (last_was_comma_) {
        null_value = true;
        return true;  // two commas: a null value between them
      }
      last_was_comma_ = true;
      continue;
    }
    if (c == '/') {
      // The end is permanent: later calls return false without asking for another line.
      ended_ = true;
      return false;
    }
    last_was_comma_ = false;
    std::string tok;
    if (c == '\'' || c == '"') {
      const char q = c;
      ++pos_;
      for (;;) {
        if (pos_ >= line_.size()) {
          // A quoted string continues on the next line.
          if (!next_line_(line_)) break;
          pos_ = 0;
          continue;
        }
        if (line_[pos_] == q) {
          if (pos_ + 1 < line_.size() && line_[pos_ + 1] == q) {
            tok.push_back(q);
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        tok.push_back(line_[pos_++]);
      }
      item = tok;
    } else {
      // The delimiter is left unread, so the slash in "5/" still ends the input on the next call.
      while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != ',' && line_[pos_] != '/' &&
             line_[pos_] != '\t')
        tok.push_back(line_[pos_++]);
      const std::size_t star = tok.find('*');
      // "3*1.5" returns 1.5 now and leaves two repeats; "3*" does the same with null values. A
      // star without an integer before it is ordinary text.
      if (star != std::string::npos && star > 0 && read_int_field(tok.substr(0, star))) {
        const long long r = *read_int_field(tok.substr(0, star));
        repeat_item_ = tok.substr(star + 1);
        repeat_null_ = repeat_item_.empty();
        repeat_left_ = static_cast<int>(r) - 1;
        item = repeat_item_;
        null_value = repeat_null_;
      } else {
        item = tok;
      }
    }
    // A separating comma right after the value belongs to it.
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
    if (pos_ < line_.size() && line_[pos_] == ',') {
      ++pos_;
      last_was_comma_ = true;
    }
    return true;
  }
}

// An item that cannot be read has already been consumed, so after a result of 1 the next read goes
// on with the following item, and v is unchanged.
int ListReader::read(double& v) {
  std::string item;
  bool null_value = false;
  if (!next_item(item, null_value)) return -1;
  if (null_value) return 0;
  // Zero implied decimals: "12" in list input means 12.
  auto r = read_real_field(item, 0);
  if (!r) return 1;
  v = *r;
  return 0;
}

int ListReader::read(long long& v) {
  std::string item;
  bool null_value = false;
  if (!next_item(item, null_value)) return -1;
  if (null_value) return 0;
  auto r = read_int_field(item);
  if (!r) return 1;
  v = *r;
  return 0;
}

int ListReader::read(int& v) {
  // Starts from the current value so that a null item, which leaves x alone, writes the same value
  // back.
  long long x = v;
  const int s = read(x);
  if (s == 0) {
    // An integer outside the int range counts as unreadable and leaves v as it was.
    if (x < INT32_MIN || x > INT32_MAX) return 1;
    v = static_cast<int>(x);
  }
  return s;
}

// Any item is acceptable as text, so 1 is never returned; numbers arrive as they were written.
int ListReader::read(std::string& v) {
  std::string item;
  bool null_value = false;
  if (!next_item(item, null_value)) return -1;
  if (!null_value) v = item;
  return 0;
}

}  // namespace base
