/*
 * Converts blocks of reals between their plain and protected forms, using one run-wide state for
 * the digit table and the two switches. On reading, EE_INIT comes first, then EE_INITREADER once
 * KENCRYPT is known, then the header and field reads; fields stay text, and WRONGI undoes
 * scrambling on the converted numbers. On writing, field_lines formats and optionally enciphers.
 * Both directions count positions from 1 within a block, so a shifted count gives wrong values
 * without an error.
 */
#include "modelfile/easy_encrypt.hpp"

#include <cmath>
#include <functional>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "modelfile/dbs_input.hpp"

namespace elec {

namespace {
// One row per field position: the symbol that stands for the digit 0, 1, ..., 9. Each row is
// a permutation of the ten digits, so an enciphered field still reads as a number.
constexpr std::array<std::string_view, 6> kCipherRows = {
    "7302968145", "4950718362", "1687203594", "8529134076", "2064587913", "5813640297"};
constexpr std::string_view kPlainRow = "0123456789";

// Positions 1 to 6 give rows 0 to 5, and 7 starts again at 0. The second modulo keeps the index in
// range for k below 1.
int row_of(int k) { return ((k - 1) % 6 + 6) % 6; }

void build_table(EasyEncrypt& s) {
  for (std::size_t r = 0; r < 6; ++r)
    for (std::size_t j = 0; j < 10; ++j) s.cipher[r][j] = kCipherRows[r][j];
  for (std::size_t j = 0; j < 10; ++j) s.plain[j] = kPlainRow[j];
}
}  // namespace

EasyEncrypt& easy_encrypt() {
  // Built on first use, so the table is valid even before EE_INIT runs.
  static EasyEncrypt state = [] {
    EasyEncrypt s;
    build_table(s);
    return s;
  }();
  return state;
}

// The writer switch and the stored header words keep their values.
void EE_INIT() {
  EasyEncrypt& s = easy_encrypt();
  build_table(s);
  s.EEREADON = false;
}

bool EE_INITREADER() {
  EasyEncrypt& s = easy_encrypt();
  const int k = data::CSOLRD.KENCRYPT;
  if (k == 0 || k == 1) s.EEREADON = false;
  else if (k == 2) s.EEREADON = true;
  return s.EEREADON;
}

void EE_EAT_HEADER(int n, modelfile::DbsInput& in) {
  EasyEncrypt& s = easy_encrypt();
  // The word reader returns -1 for a slash as well as for the end of the file; this flag tells
  // them apart.
  bool at_end = false;
  base::ListReader words([&](std::string& line) {
    if (!in.try_read_line(line)) {
      at_end = true;
      return false;
    }
    return true;
  });
  for (int i = 0; i < n; ++i) {
    std::string w;
    const int st = words.read(w);
    if (st == -1) {
      if (at_end) in.fail_at_end("the file ends early, inside the header of a protected block");
      break;  // a slash ends the header early; the other words stay as they were
    }
    if (i < 6) s.header[static_cast<std::size_t>(i)] = w;
  }
}

void EE_READ_AND_DECRYPT(int n, std::vector<C13>& fields, int len, modelfile::DbsInput& in) {
  in.read_line();
  fields.assign(static_cast<std::size_t>(n > 0 ? n : 0), C13());
  const bool decipher = easy_encrypt().EEREADON;
  in.read_fields13(n, [&](long long k, std::string_view f) {
    fields[static_cast<std::size_t>(k - 1)] =
        decipher ? EE_DECRYPT_SS(static_cast<int>(k), f) : C13(f);
  });
  (void)len;
}

void WRONGI1(int pos, double value, double& result) {
  // value is a copy, so result may be the same element, as in WRONGI.
  result = value;
  if (data::CSOLRD.KENCRYPT == 0 || value == 0.0) return;
  result = value / modelfile::scramble_factor(pos);
}

void WRONGI(int n, base::ArrayRef<double, 1> values) {
  for (int i = 1; i <= n; ++i) WRONGI1(i, values(i), values(i));
}

C13 EE_DECRYPT_SS(int k, std::string_view field) {
  const EasyEncrypt& s = easy_encrypt();
  const auto& row = s.cipher[static_cast<std::size_t>(row_of(k))];
  C13 out(field);
  for (std::size_t i = 1; i <= 13; ++i) {
    for (std::size_t j = 0; j < 10; ++j) {
      if (out(i) == row[j]) {
        out(i) = s.plain[j];
        // Stopping at the first match is essential: the new digit could otherwise match a later
        // symbol and be replaced again. Characters outside the row, such as signs, points and
        // blanks, pass unchanged.
        break;
      }
    }
  }
  return out;
}

// Exponent digits are enciphered along with those of the mantissa.
C13 EE_ENCRYPT_DS(int k, double value) {
  const EasyEncrypt& s = easy_encrypt();
  const auto& row = s.cipher[static_cast<std::size_t>(row_of(k))];
  C13 out(modelfile::field13(value));
  for (std::size_t i = 1; i <= 13; ++i) {
    for (std::size_t j = 0; j < 10; ++j) {
      if (out(i) == s.plain[j]) {
        out(i) = row[j];
        break;
      }
    }
  }
  return out;
}

void EE_ENCRYPT_AND_WRITE(int n, std::span<const double> values, int unit) {
  const EasyEncrypt& s = easy_encrypt();
  // The count is capped at the span's length because first() requires it; a negative n writes
  // nothing.
  const std::size_t count = std::min(values.size(), static_cast<std::size_t>(n > 0 ? n : 0));
  for (const std::string& line :
       modelfile::field_lines(values.first(count), s.EEREADON && s.EEWRITEON))
    base::units().write(unit, line);
}

void EE_TOGGLE_SWITCH(int on) { easy_encrypt().EEWRITEON = on == 1; }

}  // namespace elec

namespace modelfile {

double scramble_factor(int k) {
  // The exponent runs from -5 to 5 and repeats every 11 positions. For k = 2, 10 - 5 = 5 gives 32;
  // for k = 3, 15 % 11 - 5 = -1 gives 0.5, negated because k is odd.
  const int e = ((5 * (k % 11)) % 11 + 11) % 11 - 5;
  const double mag = std::ldexp(1.0, e);
  return (k % 2 != 0) ? -mag : mag;
}

// Without the zero case, a zero at an odd position would become negative zero.
double scramble(int k, double v) { return v == 0.0 ? 0.0 : v * scramble_factor(k); }

std::string field13(double v) { return base::fmt_E(v, 13, 6); }

std::vector<std::string> field_lines(std::span<const double> values, bool encipher) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t m = 1; m <= values.size(); ++m) {
    const int k = static_cast<int>(m);
    line += encipher ? elec::EE_ENCRYPT_DS(k, values[m - 1]).str() : field13(values[m - 1]);
    // Eight values give a line of six fields and a line of two; an empty span gives no lines.
    if (m % 6 == 0 || m == values.size()) {
      lines.push_back(line);
      line.clear();
    }
  }
  return lines;
}

}  // namespace modelfile
