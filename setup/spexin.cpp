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
#include <string>
#include <string_view>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "services/fatal.hpp"
#include "services/strings.hpp"
#include "setup/setup.hpp"

namespace {

// The first n characters of a 16-character name against a word padded with blanks to n.
bool head_is(std::string_view name, std::string_view word, std::size_t n) {
  if (name.size() < n) return false;
  // Most names differ from the word in their first character.
  if (n > 0 && !word.empty() && name.front() != word.front()) return false;
  const std::size_t m = std::min(word.size(), n);
  if (name.substr(0, m) != word.substr(0, m)) return false;
  return name.substr(m, n - m).find_first_not_of(' ') == std::string_view::npos;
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
  static constexpr std::array<std::string_view, 6> kAmines = {"MEAHAQ",  "DEAHAQ",  "MDEAHAQ",
                                                              "DGAHAQ",  "DIPAHAQ", "TEAHAQ"};
  static constexpr std::array<std::string_view, 8> kSpecial = {"CO2AQ", "H2SAQ", "CO3ION", "HCO3ION",
                                                               "SION",  "HSION", "HION",   "OHION"};
  auto& sp = data::CSOL6.IAMSEC;
  e.IAMINE = 0;
  for (int q = 1; q <= 12; ++q) sp(q) = 0;
  for (int r = 1; r <= nlist; ++r) {
    const std::string_view n = names(r).view();
    for (std::size_t m = 0; m < kAmines.size(); ++m)
      if (head_is(n, kAmines[m], 8)) {
        e.IAMINE = static_cast<int>(m) + 1;
        sp(1) = r;
        e.IEX = 0;
      }
    for (std::size_t m = 0; m < kSpecial.size(); ++m)
      if (head_is(n, kSpecial[m], 8)) sp(static_cast<int>(m) + 2) = r;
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
  const auto first = [](int count, const base::Array<base::C16, 1>& list, std::string_view word, std::size_t n) {
    for (int q = 1; q <= count; ++q)
      if (head_is(list(q).view(), word, n)) return q;
    return 0;
  };
  static constexpr std::array<std::string_view, 16> kVapour = {
      "KNH3VAP", "KCO2VAP", "KH2SVAP", "KSO2VAP",  "KH2OVAP",  "KHCNVAP",  "KH2VAP",   "KARVAP",
      "KN2VAP",  "KCOVAP",  "KCH4VAP", "KC2H4VAP", "KC2H6VAP", "KC3H6VAP", "KC3H8VAP", "KHCHO2VAP"};
  static constexpr std::array<std::string_view, 5> kSolutes = {"NH3AQ", "CO2AQ", "H2SAQ", "SO2AQ", "HCNAQ"};
  static constexpr std::array<std::string_view, 13> kNamed = {"KH2O",     "KCO2AQ",   "KHCO3ION", "KHSO4ION", "KCASO4PP",
                                                              "KCASO4.2", "KCACO3PP", "KMGCO3PP", "KBACO3PP", "KBASO4PP",
                                                              "KSRSO4PP", "KSRCO3PP", "KMGCO3.C"};
  if (a.NK > 0)
    for (std::size_t l = 0; l < kVapour.size(); ++l)
      if (const int q = first(a.NK, j2.AKNAME, kVapour[l], 12); q > 0) data::CSOL10A.A8(q) = static_cast<int>(l) + 1;
  for (std::size_t l = 0; l < kSolutes.size(); ++l)
    if (const int q = first(a.NU, j2.VNAME, kSolutes[l], 8); q > 0) data::CSOL10A.A10(q) = static_cast<int>(l) + 1;
  if (a.NK > 0)
    for (std::size_t l = 0; l < kNamed.size(); ++l)
      if (const int q = first(a.NK, j2.AKNAME, kNamed[l], 8); q > 0) data::CSOL10A.A9(q) = static_cast<int>(l) + 1;
}

}  // namespace elec
