/*
 * Edits, searches and compares character data within the lengths the caller passes. Positions are
 * 1-based at the interface and become 0-based indices at each access; those outside the text are
 * skipped, or the search answers 0. MOVQOR and MOVES advance the caller's IPOS, so successive
 * calls can build up one line.
 */
#include "services/strings.hpp"

#include <algorithm>
#include <cmath>

#include "base/fstring.hpp"

namespace elec {

void SYUPPR(std::span<char> STR) {
  const std::size_t n = base::len_trim(std::string_view(STR.data(), STR.size()));
  base::upper(STR.first(n));
}

std::string UPPR(std::string_view S) {
  std::string t(S);
  SYUPPR(std::span<char>(t.data(), t.size()));
  return t;
}

void SYLOWR(std::span<char> STR) {
  const std::size_t n = base::len_trim(std::string_view(STR.data(), STR.size()));
  base::lower(STR.first(n));
}

void UTCVCH(std::span<char> STR, int& NLEN) {
  base::adjustl(STR);
  NLEN = static_cast<int>(base::len_trim(std::string_view(STR.data(), STR.size())));
}

int LENQOR(std::string_view NAME, int N) {
  const std::size_t n = N < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(N), NAME.size());
  return static_cast<int>(base::len_trim(NAME.substr(0, n)));
}

void MOVQOR(std::span<char> DEST, int& IPOS, std::string_view SRC, int IFIRST, int ILAST) {
  for (int k = std::max(IFIRST, 1); k <= ILAST && k <= static_cast<int>(SRC.size()); ++k) {
    const char c = SRC[static_cast<std::size_t>(k - 1)];
    if (c == ' ') continue;
    // The range test guards the store alone: moving "AB" into a one-character DEST from IPOS 1
    // stores "A" and leaves IPOS at 3.
    if (IPOS >= 1 && IPOS <= static_cast<int>(DEST.size())) DEST[static_cast<std::size_t>(IPOS - 1)] = c;
    ++IPOS;
  }
}

void MOVES(std::span<char> DEST, int& IPOS, std::string_view SRC, int ISRC, int N) {
  const int n = N < 0 ? 0 : N;
  for (int k = 0; k < n; ++k) {
    const long d = static_cast<long>(IPOS) + k;
    const long s = static_cast<long>(ISRC) + k;
    if (d >= 1 && d <= static_cast<long>(DEST.size()) && s >= 1 && s <= static_cast<long>(SRC.size()))
      DEST[static_cast<std::size_t>(d - 1)] = SRC[static_cast<std::size_t>(s - 1)];
  }
  // This adds N itself, not the clamped n, so a negative N copies nothing and moves IPOS back.
  IPOS += N;
}

int INDEL(std::string_view STR, int NSTR, std::string_view SUB, int NSUB, int ISTART) {
  // The last test makes SUB fit between ISTART and NSTR: with NSTR 5 and NSUB 2, ISTART can be 4
  // at most.
  if (NSTR < 1 || NSUB < 1 || ISTART < 1 || ISTART > NSTR || NSUB > NSTR || ISTART > NSTR - NSUB + 1) return 0;
  if (NSTR > static_cast<int>(STR.size()) || NSUB > static_cast<int>(SUB.size())) return 0;
  const std::string_view hay = STR.substr(0, static_cast<std::size_t>(NSTR));
  const std::size_t p = hay.find(SUB.substr(0, static_cast<std::size_t>(NSUB)), static_cast<std::size_t>(ISTART - 1));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int INONBL(int IMODE, std::string_view STR, int N) {
  const int n = std::min(N, static_cast<int>(STR.size()));
  if (n < 1) return 0;
  if (IMODE == 1) {
    for (int k = 1; k <= n; ++k)
      if (STR[static_cast<std::size_t>(k - 1)] != ' ') return k;
  } else if (IMODE == 2) {
    for (int k = n; k >= 1; --k)
      if (STR[static_cast<std::size_t>(k - 1)] != ' ') return k;
  }
  return 0;
}

bool NZERO(double A, double B) {
  // Comparisons with NaN are false, so the negated <= makes a NaN count as different; a plain >
  // would call it equal.
  if (std::fabs(B) < 1e-35) return !(std::fabs(A) <= 1e-35);
  // The tolerance scales with A alone, so the order of the arguments matters. An A of 0 differs
  // from every B that reaches this line.
  return !(std::fabs(A - B) <= 1e-6 * std::fabs(A));
}

}  // namespace elec
