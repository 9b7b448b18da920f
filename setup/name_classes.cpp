// Name helpers of the set-up: the class of a name from its ending, the stem of a name, the
// species that match part of a name, vapour-phase variables, the species of each reaction,
// material positions and the dry composition of a species.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "data/records.hpp"
#include "services/names.hpp"
#include "services/strings.hpp"
#include "setup/setup.hpp"

namespace elec {

// Copies the stem of a name, SRC from I1 up to its ending, into DEST at IPOS. "NACLAQ" with I1 = 1
// and I2 = 16 finds "AQ  " at p = 5, so four characters, "NACL", are copied.
void MOVEX(std::span<char> DEST, int& IPOS, std::string_view SRC, int I1, int I2) {
  static constexpr std::string_view kEndings[] = {"PPT ", "VAP ", "AQ  ", "ION ", "IN  ",
                                                  "OUT ", "SOL ", "SUS ", "CPI ", "CPM "};
  const std::size_t n = static_cast<std::size_t>(std::max(I2, 0));
  const std::string_view head = SRC.substr(0, std::min(n, SRC.size()));
  // The 80-column buffer: SRC(1:n), blank-padded, so an ending may meet the padding.
  std::string buffer(80, ' ');
  std::copy_n(head.begin(), std::min<std::size_t>(head.size(), 80), buffer.begin());
  long p = 0;
  // The table order decides, not the place in the name: the first ending in the list that occurs
  // in the buffer wins, even if another one stands further left.
  for (std::string_view e : kEndings) {
    const std::size_t at = buffer.find(e);
    if (at != std::string::npos) {
      p = static_cast<long>(at) + 1;
      break;
    }
  }
  // Without a listed ending the stem stops before a dot, so "NACL.2H2O" gives "NACL". For "LT " it
  // stops two characters before the L, and failing both the whole range up to I2 is taken.
  if (p == 0) {
    if (const std::size_t dot = head.find('.'); dot != std::string_view::npos) {
      p = static_cast<long>(dot) + 1;
    } else if (const std::size_t lt = head.find("LT "); lt != std::string_view::npos) {
      p = static_cast<long>(lt) + 1 - 2;
    } else {
      p = static_cast<long>(I2) + 1;
    }
  }
  const long c = p - I1;
  // An empty stem copies nothing and leaves DEST and IPOS as they were.
  if (c > 0) MOVES(DEST, IPOS, SRC, I1, static_cast<int>(c));
}

// Returns the N material codes of a species with their coefficients, the hydration water taken
// out, sorted by ascending code. Entries past N are zero.
void CORDDR(int ISPEC, int& N, std::array<int, 10>& ICODES, std::array<double, 10>& COEFS) {
  const auto& a = data::CSOL2A;
  ICODES.fill(0);
  COEFS.fill(0.0);
  N = 0;
  for (int k = 1; k <= 10; ++k) {
    const int code = a.NCOMP(k, ISPEC);
    if (code == 0) break;
    ICODES[static_cast<std::size_t>(N)] = code;
    COEFS[static_cast<std::size_t>(N)] = a.CROMP(k, ISPEC);
    ++N;
  }
  const double hydra = data::CSOL5H.HYDRA(ISPEC);
  // Each water takes 2 from the MBCH coefficient and 1 from the MBCO coefficient. With HYDRA = 2,
  // coefficients of 4 and 2 both fall to 0 and their codes are dropped. The survivors are packed
  // in place, which is possible because kept never runs ahead of k.
  if (std::abs(hydra) > 1e-30) {
    int kept = 0;
    for (int k = 0; k < N; ++k) {
      double c = COEFS[static_cast<std::size_t>(k)];
      if (ICODES[static_cast<std::size_t>(k)] == a.MBCH) c -= 2.0 * hydra;
      if (ICODES[static_cast<std::size_t>(k)] == a.MBCO) c -= hydra;
      if (std::abs(c) <= 1e-30) continue;
      ICODES[static_cast<std::size_t>(kept)] = ICODES[static_cast<std::size_t>(k)];
      COEFS[static_cast<std::size_t>(kept)] = c;
      ++kept;
    }
    for (int k = kept; k < N; ++k) {
      ICODES[static_cast<std::size_t>(k)] = 0;
      COEFS[static_cast<std::size_t>(k)] = 0.0;
    }
    N = kept;
  }
  // Codes and coefficients must be swapped together, or a coefficient would end up with another
  // material.
  for (int j = 0; j + 1 < N; ++j)
    for (int k = j + 1; k < N; ++k)
      if (ICODES[static_cast<std::size_t>(j)] >= ICODES[static_cast<std::size_t>(k)]) {
        std::swap(ICODES[static_cast<std::size_t>(j)], ICODES[static_cast<std::size_t>(k)]);
        std::swap(COEFS[static_cast<std::size_t>(j)], COEFS[static_cast<std::size_t>(k)]);
      }
}


namespace {

// The name as the classifiers see it: 16 characters, blank-padded, and one blank after (held
// in place: the classifiers run at every name lookup).
struct ClassifierBuffer {
  std::array<char, 17> c;
  // The view points into this object, so the buffer must stay alive, as a named local, for as long
  // as the view is used.
  std::string_view view() const { return {c.data(), c.size()}; }
};
ClassifierBuffer classifier_buffer(std::string_view name) {
  ClassifierBuffer b;
  b.c.fill(' ');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 16), b.c.begin());
  return b;
}

// "Contains S " or "tail S": S followed by a blank anywhere in the buffer, or the last
// characters of the 16 are S.
bool ends_with_class(std::string_view b, std::string_view s) {
  // The search goes on past a hit that no blank follows: in "INDIN" the first "IN" is followed by
  // D, the second by a blank, so the class matches.
  for (std::size_t at = b.find(s); at != std::string_view::npos; at = b.find(s, at + 1))
    if (at + s.size() < b.size() && b[at + s.size()] == ' ') return true;
  return b.substr(16 - s.size(), s.size()) == s;
}

}  // namespace

// Returns the class number of the first test that fits, 0 for a blank name or no match. The order
// is part of the result: "H2O" must be tested before the plain "O", which it would also satisfy,
// and the digit test comes last, so "CO2" gives 9.
int ENDCHK(std::string_view NAME) {
  const ClassifierBuffer buffer = classifier_buffer(NAME);
  const std::string_view b = buffer.view();
  const int len = LENQOR(b, 16);
  if (len == 0) return 0;
  static constexpr std::pair<std::string_view, int> kTests[] = {
      {"IN", 1}, {"AQ", 2}, {"ION", 3}, {"PPT", 4}};
  for (const auto& [s, c] : kTests)
    if (ends_with_class(b, s)) return c;
  if (b.find("H2O ") != std::string_view::npos) return 5;
  if (ends_with_class(b, "OUT")) return 6;
  if (ends_with_class(b, "SOL")) return 7;
  if (b.find("O ") != std::string_view::npos || b[15] == 'O') return 8;
  static constexpr std::pair<std::string_view, int> kLater[] = {
      {"VAP", 10}, {"SUS", 11}, {"LT", 12}, {"CPI", 15}, {"CPM", 16}};
  for (const auto& [s, c] : kLater)
    if (ends_with_class(b, s)) return c;
  const char last = b[static_cast<std::size_t>(len - 1)];
  if (last >= '0' && last <= '9') return 9;
  return 0;
}

// Compares LEN characters from the 1-based positions IP1 and IP2 and gives -1, 0 or 1. "AB"
// against "ABC" over three characters gives -1, since a blank sorts before C. A LEN of 0 or less
// gives 0, equal.
void QOCOMP(std::string_view S1, int IP1, std::string_view S2, int IP2, int LEN, int& IRES) {
  IRES = 0;
  for (int k = 0; k < LEN; ++k) {
    // Characters past the end of a string compare as blanks, as in a blank-padded field.
    const std::size_t i1 = static_cast<std::size_t>(IP1 - 1 + k), i2 = static_cast<std::size_t>(IP2 - 1 + k);
    const auto c1 = static_cast<unsigned char>(i1 < S1.size() ? S1[i1] : ' ');
    const auto c2 = static_cast<unsigned char>(i2 < S2.size() ? S2[i2] : ' ');
    if (c1 != c2) {
      IRES = c1 < c2 ? -1 : 1;
      return;
    }
  }
}

// Returns the first species whose name begins with characters IP to IN of NAME, or 0. This is a
// prefix match: a caller that wants the whole name must include the trailing blanks, as VAPVAR
// does with 1 to 16.
int NAMCOM(std::string_view NAME, int IP, int IN) {
  // An empty part names no species (every name would compare equal over no characters).
  const int n = IN - IP + 1;
  if (n <= 0 || IP < 1) return 0;
  const auto& vn = data::CSOL2J.VNAME;
  const int nu = std::min<int>(data::CSOL2A.NU, static_cast<int>(vn.size()));
  for (int i = 1; i <= nu; ++i) {
    int ires = 0;
    QOCOMP(vn(i).view(), 1, NAME, IP, n, ires);
    if (ires == 0) return i;
  }
  return 0;
}

// Sets IFLAG to 1 for a vapour-phase variable. A full species name is ruled out first, so a
// species that happens to begin with Y is not mistaken for one.
void VAPVAR(std::string_view NAME, int& IFLAG) {
  IFLAG = 0;
  if (NAMCOM(NAME, 1, 16) != 0) return;
  const ClassifierBuffer buffer = classifier_buffer(NAME);
  const std::string_view b = buffer.view();
  if (b == "V                " || b.substr(0, 6) == "LYH2O " || b.substr(0, 5) == "YH2O ") {
    IFLAG = 1;
    return;
  }
  const int len = LENQOR(b, 16);
  int skip = 0;
  if (b[0] == 'Y') skip = 1;
  else if (b.substr(0, 2) == "LY") skip = 2;
  else return;
  const int l = len - skip;
  const auto& vn = data::CSOL2J.VNAME;
  const int last = std::min<int>(data::CSOL2A.NP + 1, static_cast<int>(vn.size()));
  for (int i = 1; i <= last; ++i) {
    // The 3 is the length of "VAP": "CO2VAP" leaves 3 characters, which matches "YCO2" without its
    // Y. Equal lengths are required so that a shorter stem does not match the start of a longer
    // one, and a negative length must not reach the unsigned cast below.
    const int li = LENQOR(vn(i).view(), 16) - 3;
    if (li != l || li < 0) continue;
    if (b.substr(static_cast<std::size_t>(skip), static_cast<std::size_t>(l)) == vn(i).view().substr(0, static_cast<std::size_t>(li))) {
      IFLAG = 1;
      return;
    }
  }
}

void LAP26() {
  const auto& ak = data::CSOL2J.AKNAME;
  auto& nkloc = data::CSOL5P.NKLOC;
  const int nk = std::min<int>({data::CSOL2A.NK, static_cast<int>(ak.size()), static_cast<int>(nkloc.size())});
  for (int i = 1; i <= nk; ++i) {
    // The reaction name without its first character is looked up as a species name; the added
    // blank restores the 16-character width.
    const std::string name = std::string(ak(i).view().substr(1, 15)) + " ";
    // A reaction without such a species keeps the NKLOC entry it had.
    if (const int j = LOOKUPVNAME(name); j > 0) nkloc(i) = j;
  }
}

// Linear search of the material list; IPOS is the 1-based position of the first match. It is 0
// when the code is not listed or the list is not allocated, so callers must test it before using
// it as an index.
void MATLOC(int ICODE, int& IPOS) {
  IPOS = 0;
  const auto& m = data::CSOL5H.MATYP;
  const int n = std::min<int>(data::CSOLRD.NMATL, m.allocated() ? static_cast<int>(m.size()) : 0);
  for (int t = 1; t <= n; ++t)
    if (m(t) == ICODE) {
      IPOS = t;
      return;
    }
}

}  // namespace elec
