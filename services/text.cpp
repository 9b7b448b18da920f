/*
 * Splits input lines into words, and checks and converts numbers held as text. SYNCHK walks a
 * number with a small state machine and reports its kind or the failing position; SYC2R relies on
 * it before converting, while DECO and DECF convert without it. split_words may first call
 * PADOUTREAL to part numbers that have run together. ENDO goes the other way, from an integer to
 * zero-filled digits.
 */
#include "services/text.hpp"

#include <algorithm>
#include <limits>

#include "base/format.hpp"
#include "base/runtime.hpp"
#include "data/records.hpp"
#include "services/fatal.hpp"
#include "services/strings.hpp"

namespace elec {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exp_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Drops the first k characters of s, blank-filling at the end, then left-adjusts.
void shift_left(std::string& s, std::size_t k) {
  // The cap matters when a word fills the whole string: the caller then passes one more than the
  // length, for a delimiter that is not there.
  k = std::min(k, s.size());
  s.erase(0, k);
  s.append(k, ' ');
  base::adjustl(std::span<char>(s));
}

}  // namespace

std::vector<std::string> split_words(std::string_view LINE, int n, std::size_t word_len) {
  std::vector<std::string> words;
  std::string s(LINE);
  const std::size_t L = s.size();
  // Padding runs on the copy, before the comment is cut off and words are sought, so that
  // "1.0E+05-2.0" comes out as two words. The length stays the same, so each inserted blank costs
  // the last character.
  if (data::CSERVS.LPADNUM) PADOUTREAL(std::span<char>(s));
  const std::size_t k = s.find(';');
  if (k == 0) return words;
  if (k != std::string::npos) std::fill(s.begin() + static_cast<std::ptrdiff_t>(k), s.end(), ' ');
  base::adjustl(std::span<char>(s));
  for (int i = 1; i <= n; ++i) {
    if (base::is_blank(s)) break;
    std::size_t e = 0;
    bool quoted = false;
    // The opening quote is removed and a blank appended, which keeps the length. If no closing
    // quote follows, or it follows at once, both steps are undone and the text is read as an
    // ordinary word with its quote. Otherwise 'A B' C gives the words "A B" and "C".
    if (s[0] == '\'') {
      s.erase(0, 1);
      s.push_back(' ');
      const std::size_t q = s.find('\'');
      if (q == 0 || q == std::string::npos) {
        s.insert(s.begin(), '\'');
        s.pop_back();
      } else {
        e = q;
        quoted = true;
      }
    }
    if (!quoted) {
      const std::size_t b = s.find(' ');
      e = b == std::string::npos ? L : b;
    }
    // The word is cut to word_len, but the shift below uses its full length e plus the delimiter,
    // so the cut-off tail does not turn up as the next word.
    words.push_back(s.substr(0, std::min(e, word_len)));
    shift_left(s, e + 1);
  }
  return words;
}

void PADOUTREAL(std::span<char> STR) {
  const int len = static_cast<int>(STR.size());
  auto at = [&](int p) { return STR[static_cast<std::size_t>(p - 1)]; };
  // Starting at 6 keeps at(p - 5), the furthest look back, inside STR.
  for (int p = 6; p <= len; ++p) {
    if (at(p) != '-') continue;
    // Looks for a minus right after a complete exponent: in "1.0E+05-2.0" the minus at 8 follows
    // E, a sign and two digits. The minus of an exponent itself, as in "1.0E-05", does not match.
    const bool lettered = is_exp_letter(at(p - 4)) && is_sign(at(p - 3)) && is_digit(at(p - 2)) && is_digit(at(p - 1));
    // The form without a letter has a three-digit exponent, as in "1.0+105-2.0". Its first digit
    // stops at 3 because a double's decimal exponent does not go beyond 308.
    const bool three = is_sign(at(p - 4)) && is_digit(at(p - 5)) && at(p - 3) >= '0' && at(p - 3) <= '3' &&
                       is_digit(at(p - 2)) && is_digit(at(p - 1));
    if (!lettered && !three) continue;
    std::copy_backward(STR.begin() + (p - 1), STR.end() - 1, STR.end());
    STR[static_cast<std::size_t>(p - 1)] = ' ';
    ++p;  // the minus sign's new position; the blank before it stops a second insertion
  }
}

void SPEXTR(std::string_view LINE, base::ArrayRef<base::C16, 1> WORDS) {
  const int nw = static_cast<int>(std::min<base::idx>(40, WORDS.size()));
  for (int i = 1; i <= nw; ++i) WORDS(i).clear();
  int w = 1;
  std::size_t pos = 0;
  bool started = false, advance = false;
  for (const char c : LINE) {
    if (c == ' ') {
      // Moving on is put off until the next non-blank character, and happens only once a word has
      // begun. Leading blanks and runs of blanks therefore make no empty words.
      if (started) advance = true;
      continue;
    }
    if (advance) {
      if (++w > nw) return;
      pos = 0;
      advance = false;
    }
    if (nw < 1) return;
    // Characters past the 16th are dropped and do not spill into the next word.
    if (pos < base::C16::length) WORDS(w)(pos + 1) = c;
    ++pos;
    started = true;
  }
}

void DECO(int& IVAL, std::string_view TEXT, int N, int& IERR) {
  IVAL = 0;
  IERR = 0;
  const base::FString<20> buf(TEXT);
  // The field is at most N characters and ends at the last non-blank of the first 20; a blank TEXT
  // or an N below 1 returns 0.
  const int w = std::min(N, static_cast<int>(buf.len_trim()));
  if (w < 1) return;
  const auto v = base::read_int_field(buf.sub(1, static_cast<std::size_t>(w)));
  // Text that does not read as an integer, or whose value lies outside the range of int, leaves
  // IVAL at 0 and IERR at 0.
  if (v && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max()) IVAL = static_cast<int>(*v);
}

void DECF(double& VALUE, std::string_view TEXT, int N) {
  VALUE = 0.0;
  const int n = std::min(N, static_cast<int>(TEXT.size()));
  if (n < 1) return;
  // The search starts at column 2, so a blank in column 1 does not end the field. For "12.5 7"
  // with N 6 it finds 5, and the field is "12.5".
  const int p = INDEL(TEXT, n, " ", 1, 2);
  const int L = p > 0 ? p - 1 : n;
  const std::string_view field = TEXT.substr(0, static_cast<std::size_t>(L));
  const auto v = base::read_real_field(field, 0);
  if (!v) base::runtime_fatal("input conversion error: \"" + std::string(field) + "\" is not a number");
  VALUE = *v;
}

// IERR becomes 0 for an integer or blank text, 1 for a real, -1 for a misplaced character, -2 for
// text after the number's trailing blank, -3 for a mantissa without digits and -4 for an exponent
// without digits. IPOS is -1 unless the check fails; then it is the offending position, or the
// length plus 1 when the text ends too soon. "12 4" gives -2 with IPOS 4.
void SYNCHK(std::string_view TEXT, int& IPOS, int& IERR) {
  enum State { Lead, Sign, Mant, Exp, ExpSign, ExpDig, Trail } st = Lead;
  IPOS = -1;
  IERR = 0;
  int ndig = 0;
  bool real = false;
  const int len = static_cast<int>(TEXT.size());
  auto fail = [&](int code, int pos) {
    IERR = code;
    IPOS = pos;
  };
  for (int i = 1; i <= len; ++i) {
    const char c = TEXT[static_cast<std::size_t>(i - 1)];
    const bool dig = is_digit(c), sgn = is_sign(c), blank = c == ' ', point = c == '.', letter = is_exp_letter(c);
    switch (st) {
      case Lead:
      case Sign:
        if (blank && st == Lead) break;
        if (dig) {
          ++ndig;
          st = Mant;
        } else if (point) {
          real = true;
          st = Mant;
        } else if (sgn && st == Lead) {
          st = Sign;
        } else if (sgn || blank || letter) {
          return fail(-3, i);
        } else {
          return fail(-1, i);
        }
        break;
      case Mant:
        if (dig) {
          ++ndig;
        } else if (point) {
          if (real) return fail(-1, i);
          real = true;
        } else if (letter || sgn || blank) {
          if (ndig == 0) return fail(-3, i);
          if (blank) {
            st = Trail;
          } else {
            real = true;
            // A sign straight after the mantissa starts an exponent without a letter, so "1.5-3"
            // is a valid real. After a letter one sign may still follow; after a sign only digits
            // may.
            st = letter ? Exp : ExpSign;
          }
        } else {
          return fail(-1, i);
        }
        break;
      case Exp:
      case ExpSign:
        if (dig) {
          st = ExpDig;
        } else if (blank) {
          return fail(-4, i);
        } else if (sgn && st == Exp) {
          st = ExpSign;
        } else {
          return fail(-1, i);
        }
        break;
      case ExpDig:
        if (blank) st = Trail;
        else if (!dig) return fail(-1, i);
        break;
      case Trail:
        if (!blank) return fail(-2, i);
        break;
    }
  }
  switch (st) {
    case Lead: IERR = 0; break;
    case Sign: return fail(-3, len + 1);
    case Mant:
      if (ndig == 0) return fail(-3, len + 1);
      IERR = real ? 1 : 0;
      break;
    case Exp:
    case ExpSign: return fail(-4, len + 1);
    case ExpDig:
    case Trail: IERR = real ? 1 : 0; break;
  }
}

void SYC2R(std::string_view TEXT, double& VALUE, int& IERR) {
  IERR = 0;
  VALUE = 0.0;
  int ipos = 0;
  SYNCHK(TEXT, ipos, IERR);
  if (IERR < 0) return;
  // SYNCHK's 1 for a real is reset, so callers see 0 for any valid number and a negative code for
  // an error.
  IERR = 0;
  const int i = INONBL(1, TEXT, static_cast<int>(TEXT.size()));
  const int j = INONBL(2, TEXT, static_cast<int>(TEXT.size()));
  // Blank text passes the check but has no field to convert; VALUE stays 0.
  if (i < 1) return;
  const std::string_view field = TEXT.substr(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - i + 1));
  const auto v = base::read_real_field(field, 0);
  if (!v) base::runtime_fatal("input conversion error: \"" + std::string(field) + "\" is not a number");
  VALUE = *v;
}

void ENDO(int INUM, std::span<char> STR, int NDIG, int& IERR) {
  IERR = 0;
  if (static_cast<long>(STR.size()) < NDIG) FTNSTOP("endo:  NUMBER TO LARGE IN ENDO");
  if (INUM < 0) {
    IERR = 1;
    return;
  }
  const int M = std::max(NDIG, 4);
  // The width is at least M, so taking the last M characters below stays inside D.
  const std::string D = base::fmt_I(INUM, std::max(8, M));
  std::string F(static_cast<std::size_t>(std::max(10, M)), ' ');
  std::copy(D.end() - M, D.end(), F.begin());
  // Blanks in the last NDIG of the M columns become zeros: INUM 7 with NDIG 5 gives "    7", then
  // "00007".
  for (int k = std::max(M - NDIG, 0); k < M; ++k)
    if (F[static_cast<std::size_t>(k)] == ' ') F[static_cast<std::size_t>(k)] = '0';
  base::assign(STR, F);
}

}  // namespace elec
