// Line splitting and number fields: words of a line (UTEXT, UTEXTX, SPEXTR), run-together
// exponent numbers (PADOUTREAL), integer and real fields (DECO, DECF, SYC2R with its syntax
// check SYNCHK) and zero-filled digits (ENDO).
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

// The words of LINE, at most n of them, each cut to word_len characters. A ";" starts a
// comment; blanks separate words; an apostrophe-quoted word keeps its blanks.
std::vector<std::string> split_words(std::string_view LINE, int n, std::size_t word_len);

// WORDS(1..N) receive the words of LINE; entries without a word are blank. N is limited to
// the entries WORDS has.
template <std::size_t L>
void UTEXTX(std::string_view LINE, base::Array<base::FString<L>, 1>& WORDS, int N) {
  const int n = static_cast<int>(std::min<base::idx>(N, WORDS.size()));
  for (int i = 1; i <= n; ++i) WORDS(i).clear();
  const std::vector<std::string> w = split_words(LINE, n, L);
  for (std::size_t i = 0; i < w.size(); ++i) WORDS(static_cast<base::idx>(i) + 1) = w[i];
}
// UTEXTX with N = 20.
template <std::size_t L>
void UTEXT(std::string_view LINE, base::Array<base::FString<L>, 1>& WORDS) {
  UTEXTX(LINE, WORDS, 20);
}

// Inserts a blank before a minus sign that follows a run-together exponent ("1.5E+03-2.0",
// "1.234-103-5.0"); the last character of STR is lost with each insertion.
void PADOUTREAL(std::span<char> STR);
// Blank-separated words of LINE into WORDS(1..40) (16 characters each; longer words keep their
// first 16 characters).
void SPEXTR(std::string_view LINE, base::ArrayRef<base::C16, 1> WORDS);
// Integer read from the first min(N, trimmed length) characters of TEXT (at most 20); an
// unreadable field gives 0. IERR is always 0.
void DECO(int& IVAL, std::string_view TEXT, int N, int& IERR);
// Real read from TEXT(1:L), L the position before the first blank in columns 2 to N. A field
// that is not a number is a run-time fatal error.
void DECF(double& VALUE, std::string_view TEXT, int N);
// Checked conversion of TEXT to a real: IERR 0 (VALUE set) or the negative code of SYNCHK.
void SYC2R(std::string_view TEXT, double& VALUE, int& IERR);
// Syntax of a number: IERR 0 blank or integer, 1 real, -1 misplaced character, -2 text after
// the number, -3 no mantissa digit, -4 exponent without digits; IPOS the position found.
void SYNCHK(std::string_view TEXT, int& IPOS, int& IERR);
// INUM as NDIG zero-filled digits in STR; IERR 1 for a negative INUM. A STR shorter than NDIG
// stops the run.
void ENDO(int INUM, std::span<char> STR, int NDIG, int& IERR);

}  // namespace elec
