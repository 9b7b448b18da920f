/*
 * Cuts fixed-column records from an open unit into typed values and throws a located DbsError on
 * input it refuses. Table reads pass through read_fields, which skips headers, pulls lines with
 * read_line, slices them and calls back with a 1-based index; the typed wrappers convert or check
 * each slice before passing it on. The line counter and section name are shared state that the
 * fail functions put into messages, so the section must be set before its reads. Real conversion
 * tries a strict fast path first, then a general one.
 */
#include "modelfile/dbs_input.hpp"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "base/format.hpp"
#include "base/units.hpp"

namespace modelfile {

namespace {
constexpr std::size_t kRecord = 80;

// A start past the end gives an empty field rather than the exception substr would throw; a field
// cut by the end is returned short.
std::string_view field_at(const std::string& line, std::size_t start, std::size_t width) {
  if (start >= line.size()) return {};
  return std::string_view(line).substr(start, width);
}
}  // namespace

DbsInput::DbsInput(int unit, std::string file) : unit_(unit), file_(std::move(file)) {}

void DbsInput::set_integer_form(int per_line, int width, int gap) {
  int_per_line_ = per_line;
  int_width_ = width;
  int_gap_ = gap;
}

// Status -1 is the end of the file and leaves the counter alone, which is why fail_at_end reports
// line_no_ + 1. The blank fill to 80 columns lets a short line supply blank fields.
bool DbsInput::try_read_line(std::string& line) {
  std::string raw;
  const int st = base::units().read(unit_, raw);
  if (st == -1) return false;
  if (st != 0) fail("the model file cannot be read");
  ++line_no_;
  line = raw.substr(0, std::min(raw.size(), kRecord));
  line.resize(kRecord, ' ');
  return true;
}

// The reference is to the member buffer, so the next read_line overwrites it, along with the text
// behind views cut from it.
const std::string& DbsInput::read_line() {
  if (!try_read_line(line_)) fail_at_end("the file ends early");
  return line_;
}

std::string DbsInput::read_raw(std::size_t max_len) {
  std::string raw;
  const int st = base::units().read(unit_, raw);
  if (st == -1) fail_at_end("the file ends early");
  ++line_no_;
  if (st != 0) fail("the model file cannot be read");
  raw.resize(max_len, ' ');
  return raw;
}

void DbsInput::skip(int n) {
  for (int i = 0; i < n; ++i) read_line();
}

void DbsInput::fail(std::string_view what) const { fail_at(line_no_, what); }

void DbsInput::fail_at_end(std::string_view what) const { fail_at(line_no_ + 1, what); }

void DbsInput::fail_at(int line, std::string_view what) const {
  std::string msg = file_;
  msg += ", line ";
  msg += std::to_string(line);
  if (!section_.empty()) {
    msg += ", ";
    msg += section_;
  }
  msg += ": ";
  msg += what;
  throw DbsError(msg);
}

void DbsInput::require_fit(long long count, long long capacity, std::string_view what,
                           std::string_view array) const {
  if (count < 0) fail(std::string(what) + " count " + std::to_string(count) + " is negative");
  if (count > capacity)
    fail(std::string(what) + " count " + std::to_string(count) + " exceeds the " +
         std::to_string(capacity) + " entries of " + std::string(array));
}

int DbsInput::int_field(std::string_view field) const {
  const auto v = base::read_int_field(field);
  // The range is tested before the cast, so 3000000000 is refused instead of being narrowed to a
  // wrong int.
  if (!v || *v < INT_MIN || *v > INT_MAX)
    fail("\"" + std::string(base::trim(field)) + "\" is not an integer");
  return static_cast<int>(*v);
}

double DbsInput::real_field(std::string_view field) const {
  const auto v = read_real_checked(field, 6);
  if (!v) fail("\"" + std::string(base::trim(field)) + "\" is not a number");
  return *v;
}

// Reads as many lines as n needs: 14 values at 13 per line take two lines, and the rest of the
// second is ignored. The view given to put points into the line buffer, so put must copy what it
// keeps and must not read from this object. Values before a bad field have already been delivered
// when the failure is thrown.
void DbsInput::read_fields(long long n, int header, int per_line, int width, int gap,
                           const std::function<void(long long, std::string_view)>& put) {
  skip(header);
  if (n <= 0) {
    read_line();
    return;
  }
  long long k = 0;
  while (k < n) {
    const std::string& line = read_line();
    for (int f = 0; f < per_line && k < n; ++f) {
      ++k;
      // The gap follows each field: with width 4 and gap 1 the third field (f = 2) starts at
      // offset 10.
      put(k, field_at(line, static_cast<std::size_t>(f) * (width + gap), width));
    }
  }
}

void DbsInput::read_ints(long long n, int header, const std::function<void(long long, int)>& put) {
  read_fields(n, header, int_per_line_, int_width_, int_gap_,
              [&](long long k, std::string_view f) { put(k, int_field(f)); });
}

void DbsInput::read_reals(long long n, int header,
                          const std::function<void(long long, double)>& put) {
  read_fields(n, header, 6, 13, 0, [&](long long k, std::string_view f) { put(k, real_field(f)); });
}

void DbsInput::read_names(long long n, int header,
                          const std::function<void(long long, std::string_view)>& put) {
  // Names are printable text: a control or binary byte in one is damage, never part of a name.
  read_fields(n, header, 5, 16, 0, [&](long long k, std::string_view name) {
    for (const char c : name)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
        fail("name " + std::to_string(k) + " holds a byte that is not printable text");
    put(k, name);
  });
}

void DbsInput::read_texts(long long n, int header,
                          const std::function<void(long long, std::string_view)>& put) {
  read_fields(n, header, 2, 40, 0, put);
}

// Unlike read_fields, a count of zero or less consumes no line here. Fields go out as raw text
// because their digits may still need deciphering before conversion.
void DbsInput::read_fields13(long long n,
                             const std::function<void(long long, std::string_view)>& put) {
  long long k = 0;
  while (k < n) {
    const std::string& line = read_line();
    for (int f = 0; f < 6 && k < n; ++f) {
      ++k;
      put(k, field_at(line, static_cast<std::size_t>(f) * 13, 13));
    }
  }
}

bool has_exponent(std::string_view field) {
  bool seen_digit = false;
  for (char c : field) {
    if (c == ' ') continue;
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      seen_digit = true;
    } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
      // A letter counts even before any digit; a sign counts only after a digit or point, so
      // "-1.5" has no exponent while "1.5-3" has one.
      return true;
    } else if ((c == '+' || c == '-') && seen_digit) {
      return true;
    }
  }
  return false;
}

// The form the model files are written in: an optional sign, digits with a decimal point, an
// optional exponent letter E or D with at most four digits, no blanks inside. Converted in one
// correctly rounded step, which gives the same value as the general path below; anything else
// (or a value out of range) is left to that path.
static std::optional<double> plain_real(std::string_view field) {
  const std::size_t b = field.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::nullopt;
  const std::string_view t = field.substr(b, field.find_last_not_of(' ') - b + 1);
  char buf[48];
  // The output never outgrows the trimmed text, so this one test keeps all later writes inside
  // buf.
  if (t.size() + 2 > sizeof buf) return std::nullopt;
  std::size_t i = 0, n = 0;
  if (t[i] == '+' || t[i] == '-') {
    // Only a minus is copied, since from_chars rejects a leading plus.
    if (t[i] == '-') buf[n++] = '-';
    ++i;
  }
  bool point = false;
  int digits = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    buf[n++] = c;
  }
  // Without a point the implied decimals apply, and their number is not known here; the general
  // path handles such fields.
  if (!point || digits == 0) return std::nullopt;
  if (i < t.size()) {
    if (t[i] != 'E' && t[i] != 'e' && t[i] != 'D' && t[i] != 'd') return std::nullopt;
    // D is rewritten as e, the only kind of exponent letter from_chars knows besides E.
    buf[n++] = 'e';
    if (++i < t.size() && (t[i] == '+' || t[i] == '-')) buf[n++] = t[i++];
    std::size_t exponent_digits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++exponent_digits) buf[n++] = t[i];
    if (exponent_digits == 0 || exponent_digits > 4 || i != t.size()) return std::nullopt;
  }
  double v = 0.0;
  const auto r = std::from_chars(buf, buf + n, v);
  if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Blanks are dropped wherever they stand. The library read decides whether the field is valid, but
// its value is used only for that test; the result comes from the second conversion.
std::optional<double> read_real_checked(std::string_view field, int d) {
  if (const auto v = plain_real(field)) return v;
  // The exponent part, when there is one, must have at most four digits.
  std::string s;
  for (char c : field)
    if (c != ' ') s.push_back(c);
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
  if (i < s.size()) {
    std::size_t j = i;
    if (std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // What remains after the optional letter and sign is the exponent: "1.0E12345" leaves five
    // characters and is refused.
    if (s.size() - j > 4) return std::nullopt;
  }
  const auto v = base::read_real_field(field, d);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  // The same number converted in one correctly rounded step, so that a value written with its
  // seven digits reads back exactly.
  std::string mant, expo;
  std::size_t k = 0;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) mant.push_back(s[k++]);
  bool point = false;
  for (; k < s.size() && (std::isdigit(static_cast<unsigned char>(s[k])) || s[k] == '.'); ++k) {
    point = point || s[k] == '.';
    mant.push_back(s[k]);
  }
  if (k < s.size() && std::isalpha(static_cast<unsigned char>(s[k]))) ++k;
  long e = 0;
  // strtol takes the sign too, so "1.5+3" and "1.5D3" both give mantissa 1.5 and exponent 3.
  if (k < s.size()) e = std::strtol(s.c_str() + k, nullptr, 10);
  // Implied decimals move into the exponent: with d = 6, "1234567" becomes 1234567e-6, or
  // 1.234567, and "12E3" becomes 12e-3, or 0.012.
  if (!point) e -= d;
  const double exact = std::strtod((mant + "e" + std::to_string(e)).c_str(), nullptr);
  return std::isfinite(exact) ? std::optional<double>(exact) : std::nullopt;
}

std::optional<double> read_scaled_real13(std::string_view field) {
  auto v = read_real_checked(field, 6);
  if (!v) return std::nullopt;
  // "1.5" gives 0.15 and "1.5E0" gives 1.5. The division follows the implied decimals, so
  // "1234567" gives 0.1234567.
  if (!has_exponent(field)) *v /= 10.0;
  return v;
}

}  // namespace modelfile
