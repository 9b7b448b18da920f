// SPEXIN: the species tables that the enthalpy, amine, interaction-parameter and built-in
// property routines look species up in, rebuilt from the loaded model on every set-up pass.
//
// Homes of the tables (shared with their readers):
//   aqueous-phase list: names CSOL10B.A1, types CSOL2C.ICCCLS (1 solvent or neutral, 2 ion,
//   3 other), count before the first type 3 CENGIN.NAQL;
//   special-species positions CSOL6.IAMSEC (12), amine CENGIN.IAMINE;
//   liquid coefficients per list row CSOL2C.HLQ0, CLQ1..CLQ5, the ion's data-set number
//   CSOL2C.ICCSUB and value CSOL2C.S298; vapour coefficients CSOL2C.HIG0, CIG1..CIG5;
//   links of the pair table CSOL6.A17; reaction codes CSOL10A.A8 (vapour reactions) and A9
//   (named reactions), molecular-solute codes per species CSOL10A.A10.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "services/fatal.hpp"
#include "services/strings.hpp"
#include "setup/setup.hpp"

namespace {

// A word blank-padded to 12 characters, held as two machine words for its first 8 and its next
// 4 characters. SPEXIN matches every name of the species and reaction lists against about
// thirty such words at every set-up pass: compared as words, a match is a load and a compare
// or two instead of a string comparison.
struct Word {
  std::uint64_t head;
  std::uint32_t tail;
};
constexpr Word word(std::string_view w) {
  std::array<char, 12> b{};
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = i < w.size() ? w[i] : ' ';
  std::array<char, 8> h{};
  std::array<char, 4> t{};
  for (std::size_t i = 0; i < 8; ++i) h[i] = b[i];
  for (std::size_t i = 0; i < 4; ++i) t[i] = b[8 + i];
  return {std::bit_cast<std::uint64_t>(h), std::bit_cast<std::uint32_t>(t)};
}

// The first N (8 or 12) characters of a name against a word padded with blanks to N.
template <std::size_t N>
bool head_is(std::string_view name, const Word& w) {
  static_assert(N == 8 || N == 12);
  if (name.size() < N) return false;
  std::uint64_t h;
  std::memcpy(&h, name.data(), sizeof h);
  if (h != w.head) return false;
  if constexpr (N == 8) {
    return true;
  } else {
    std::uint32_t t;
    std::memcpy(&t, name.data() + 8, sizeof t);
    return t == w.tail;
  }
}

// The first of entries 1..COUNT of LIST whose first N characters are the word W; 0 for none.
template <std::size_t N>
int first_with_head(int count, const base::Array<base::C16, 1>& list, const Word& w) {
  for (int q = 1; q <= count; ++q)
    if (head_is<N>(list(q).view(), w)) return q;
  return 0;
}

[[noreturn]] void short_table(const char* table, int need, int have) {
  elec::FTNSTOP("spexin:  model file " + std::string(base::trim_right(data::CSOLRD.DBSFIL.view())) +
                ": the coefficient list " + table + " holds " + std::to_string(have) + " values, " +
                std::to_string(need) + " are needed");
}

// Copies six values of a coefficient list from position `from` + 1 into row r of six columns.
template <class Src, class Col>
void copy_six(const Src& src, int from, const std::array<Col*, 6>& cols, int r, const char* table) {
  if (from + 6 > src.size()) short_table(table, from + 6, static_cast<int>(src.size()));
  for (int c = 0; c < 6; ++c) (*cols[static_cast<std::size_t>(c)])(r) = src(from + c + 1);
}

}  // namespace

namespace elec {

void SPEXIN() {
  const auto& a = data::CSOL2A;
  const auto& cl = data::CSOL2E;
  const auto& j2 = data::CSOL2J;
  auto& c2 = data::CSOL2C;
  auto& e = data::CENGIN;
  auto& names = data::CSOL10B.A1;
  auto& types = c2.ICCCLS;

  // 1. The liquid-property work vectors (CSOL10A.A2, A3, A4) are not cleared here: nothing
  //    writes them (the property routines keep their fractions in CUNTHM.XFRAC, X2FRAC and
  //    YFRAC), so they hold the zeros of their creation.

  // 2. The aqueous-phase list: the solvent, then the species after the vapour species.
  names(1) = j2.VNAME(1);
  types(1) = 1;
  int k = 1;
  e.NAQL = a.NU - a.NP;
  bool other = false;
  for (int i = a.NP + 2; i <= a.NU; ++i) {
    ++k;
    names(k) = j2.VNAME(i);
    types(k) = cl.IION(i) > 0 ? 2 : (cl.IAQ(i) > 0 ? 1 : 3);
    if (types(k) == 3 && !other) {
      other = true;
      e.NAQL = k - 1;
    }
  }
  const int nlist = k;

  // 3. The amine and the special species (a later match overrides an earlier one).
  static constexpr std::array<Word, 6> kAmines = {word("MEAHAQ"), word("DEAHAQ"),  word("MDEAHAQ"),
                                                   word("DGAHAQ"), word("DIPAHAQ"), word("TEAHAQ")};
  static constexpr std::array<Word, 8> kSpecial = {word("CO2AQ"), word("H2SAQ"), word("CO3ION"), word("HCO3ION"),
                                                   word("SION"),  word("HSION"), word("HION"),   word("OHION")};
  auto& sp = data::CSOL6.IAMSEC;
  e.IAMINE = 0;
  for (int q = 1; q <= 12; ++q) sp(q) = 0;
  for (int r = 1; r <= nlist; ++r) {
    const std::string_view n = names(r).view();
    for (std::size_t m = 0; m < kAmines.size(); ++m)
      if (head_is<8>(n, kAmines[m])) {
        e.IAMINE = static_cast<int>(m) + 1;
        sp(1) = r;
        e.IEX = 0;
      }
    for (std::size_t m = 0; m < kSpecial.size(); ++m)
      if (head_is<8>(n, kSpecial[m])) sp(static_cast<int>(m) + 2) = r;
    const std::string_view head = n.substr(0, 12);
    if (head.find("ACO2ION ") != std::string_view::npos) sp(10) = r;
    if (head.find("AH2ION  ") != std::string_view::npos) sp(11) = r;
  }
  for (int q = 1; q <= 11; ++q)
    if (sp(q) == 0) sp(q) = -1;
  if (e.IAMINE > 0) AMINE();

  // 4. The coefficient rows: liquid names, then the ions found in the list, and the vapour.
  const std::array<base::Array<double, 1>*, 6> liq = {&c2.HLQ0, &c2.CLQ1, &c2.CLQ2, &c2.CLQ3, &c2.CLQ4, &c2.CLQ5};
  const std::array<base::Array<double, 1>*, 6> vap = {&c2.HIG0, &c2.CIG1, &c2.CIG2, &c2.CIG3, &c2.CIG4, &c2.CIG5};
  if (a.NNL + a.NNI > 0) {
    for (int i = 1; i <= a.NNL; ++i) copy_six(c2.LIQPAR, 6 * (i - 1), liq, i + 1, "of the liquid names");
    int at = 6 * a.NNL;
    for (int j = 1; j <= a.NNI; ++j) {
      int row = 0;
      for (int r = 1; r <= e.NAQL && row == 0; ++r)
        if (names(r).view() == j2.IONNAM(j).view()) row = r;
      if (row == 0) continue;  // an ion outside the list consumes no row
      copy_six(c2.LIQPAR, at, liq, row, "of the liquid names");
      at += 6;
      c2.ICCSUB(row) = static_cast<int>(c2.IONPA(j));
      c2.S298(row) = c2.IONPB(j);
    }
  }
  for (int i = 1; i <= a.NNV; ++i) copy_six(c2.VPAMIN, 6 * (i - 1), vap, i, "of the vapour species");

  // 5. Links from the rows of kind 3 of the first pair table to the second pair table.
  const auto& b = data::CSOL2B;
  auto& link = data::CSOL6.A17;
  for (int i = 1; i <= b.NGTD && i <= link.size(); ++i) {
    // A kind outside 2 .. 4 is no kind 3 under NZERO's tolerance (1e-6 relative) either.
    const double kind = b.TPCORR(1, i);
    if (kind < 2.0 || kind > 4.0 || NZERO(kind, 3.0)) continue;
    const int s1 = b.TPCKEY(1, i), s2 = b.TPCKEY(2, i);
    for (int m = 1; m <= a.NS; ++m) {
      const int t1 = b.NSIDX(1, m), t2 = b.NSIDX(2, m);
      if ((s1 == t1 || s1 == t2) && (s2 == t1 || s2 == t2)) {
        link(i) = m;
        break;
      }
    }
  }

  // 6. to 8. Code numbers of the vapour reactions, molecular solutes and named reactions.
  static constexpr std::array<Word, 16> kVapour = {
      word("KNH3VAP"),  word("KCO2VAP"),  word("KH2SVAP"),  word("KSO2VAP"),  word("KH2OVAP"),  word("KHCNVAP"),
      word("KH2VAP"),   word("KARVAP"),   word("KN2VAP"),   word("KCOVAP"),   word("KCH4VAP"),  word("KC2H4VAP"),
      word("KC2H6VAP"), word("KC3H6VAP"), word("KC3H8VAP"), word("KHCHO2VAP")};
  static constexpr std::array<Word, 5> kSolutes = {word("NH3AQ"), word("CO2AQ"), word("H2SAQ"), word("SO2AQ"),
                                                   word("HCNAQ")};
  static constexpr std::array<Word, 13> kNamed = {
      word("KH2O"),     word("KCO2AQ"),   word("KHCO3ION"), word("KHSO4ION"), word("KCASO4PP"),
      word("KCASO4.2"), word("KCACO3PP"), word("KMGCO3PP"), word("KBACO3PP"), word("KBASO4PP"),
      word("KSRSO4PP"), word("KSRCO3PP"), word("KMGCO3.C")};
  if (a.NK > 0)
    for (std::size_t l = 0; l < kVapour.size(); ++l)
      if (const int q = first_with_head<12>(a.NK, j2.AKNAME, kVapour[l]); q > 0) data::CSOL10A.A8(q) = static_cast<int>(l) + 1;
  for (std::size_t l = 0; l < kSolutes.size(); ++l)
    if (const int q = first_with_head<8>(a.NU, j2.VNAME, kSolutes[l]); q > 0) data::CSOL10A.A10(q) = static_cast<int>(l) + 1;
  if (a.NK > 0)
    for (std::size_t l = 0; l < kNamed.size(); ++l)
      if (const int q = first_with_head<8>(a.NK, j2.AKNAME, kNamed[l]); q > 0) data::CSOL10A.A9(q) = static_cast<int>(l) + 1;
}

}  // namespace elec
