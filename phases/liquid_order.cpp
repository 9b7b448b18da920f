// The order of the two liquids of the mixed-solvent model: the hydrocarbon test of a species
// (CKOIL2), the exchange of the liquids when the first one is the oil phase (CKOIL), and the
// second liquid's per-species list for the result reports (DIFF2LIQ).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "phases/phases.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

using vars::value;

// The oil species' name and the hydrocarbon fraction above which the liquids are exchanged.
constexpr std::string_view kOilName = "OIL";
constexpr double kOilLimit = 0.5;

bool digit(char c, char lo, char hi) { return c >= lo && c <= hi; }

// A liquid-phase species: neutral aqueous, an ion, or water.
bool liquid_species(int i) {
  const auto& e = data::CSOL2E;
  return i == 1 || e.IAQ(i) > 0 || e.IION(i) > 0;
}

// Formula rule of the hydrocarbons CnHm: C<d>H<d>, C<d>H<dd> (4 to 9 carbons), C<dd>H<dd>.
bool hydrocarbon_formula(std::string_view f) {
  // The size test comes first so that f[2] and f[3] exist when they are read. One of them must be
  // 'H', which places the hydrogen count after a one-digit or a two-digit carbon count.
  if (f.size() < 4 || f[0] != 'C' || (f[2] != 'H' && f[3] != 'H')) return false;
  // The length runs to the first blank, so a padded formula is judged without its padding: "C6H14"
  // followed by blanks has length 5 and passes the next-to-last pattern with '6', '1' and '4'.
  const std::size_t blank = f.find(' ');
  const std::size_t len = blank == std::string_view::npos ? f.size() : blank;
  if (len > 10) return false;
  if (f[2] == 'H' && len == 4) return digit(f[1], '1', '9') && digit(f[3], '1', '9');
  if (f[2] == 'H' && len == 5) return digit(f[1], '4', '9') && digit(f[3], '1', '9') && digit(f[4], '0', '9');
  if (f[3] == 'H' && len == 6)
    return digit(f[1], '1', '9') && digit(f[2], '0', '9') && digit(f[4], '1', '9') && digit(f[5], '0', '9');
  return false;
}

}  // namespace

void CKOIL2(int K, int& IHC) {
  IHC = 0;
  const auto& e = data::CSOL2E;
  // The range test must precede IAQ(K), which is read only for a valid K. A species with IAQ below
  // 1 keeps IHC = 0.
  if (K < 1 || K > e.IAQ.size() || e.IAQ(K) < 1) return;
  const auto& form = data::CENGIN.SPFORM;
  const std::string_view f = K <= form.size() ? form(K).view() : std::string_view();
  // Methane needs its own test because "CH4" has no digit after the C and fails the formula rule.
  if (base::trim_right(f) == "CH4") IHC = 1;
  if (hydrocarbon_formula(f)) IHC = 1;
  const auto& codes = data::CSOL2A.NCUMP;
  const int first = codes(1, K);
  if (first >= 8501 && first <= 8999) {
    bool alone = true;
    // One further positive code in rows 2 to 10 is enough to reject the species here. The
    // underscore test below is reached only when the first code lies outside 8501 to 8999.
    for (int c = 2; c <= 10; ++c) alone = alone && codes(c, K) <= 0;
    if (alone) IHC = 1;
  } else if (data::CSOL2J.VNAME(K).trimmed().find('_') != std::string_view::npos) {
    IHC = 1;
  }
  // These names are tested last so that 2 or 3 replaces a 1 set above.
  const auto& name = data::CSOL2J.VNAME(K);
  if (name == "CO2AQ") IHC = 2;
  if (name == "H2SAQ") IHC = 3;
}

void CKOIL(int& ISWAP) {
  ISWAP = 0;
  const auto& s = data::CSETUP;
  if (data::CENGIN.IREPEAT > 0 || data::CSOL127.MSEFRAME < 1 || data::CUNTHM.MTWO < 1 || data::CUNTHM.IMODSW != 0)
    return;
  // The exchange applies only while the first liquid has an amount and the second has none.
  if (value(s.NLIQPT) <= 0.0 || value(s.NTOPT) > 0.0) return;
  const int nu = data::CSOL2A.NU;
  const auto& d = data::CSOL5D;
  double oil = 0.0;
  if (kOilName == "OIL") {
    for (int i = 1; i <= nu; ++i) {
      int ihc = 0;
      CKOIL2(i, ihc);
      // Codes 2 and 3 count as well, so CO2AQ and H2SAQ add to the sum. Values of 0.30 and 0.25
      // give 0.55 and lead to an exchange, whereas exactly 0.5 does not.
      if (ihc > 0) oil += value(vars::of(d.NVLOC, i));
    }
  } else {
    for (int i = 1; i <= nu; ++i) {
      if (data::CSOL2J.VNAME(i) == kOilName && liquid_species(i)) {
        oil = value(vars::of(d.NVLOC, i));
        break;
      }
    }
  }
  if (oil <= kOilLimit) return;
  ISWAP = 2;
  auto swap_values = [](int a, int b) {
    // An index of zero or less marks an absent variable, and the pair is then left untouched.
    if (a <= 0 || b <= 0) return;
    const double va = value(a);
    vars::set(a, value(b));
    vars::set(b, va);
  };
  for (int i = 1; i <= nu; ++i) {
    if (!liquid_species(i)) continue;
    const int v1 = vars::of(d.NVLOC, i), v2 = vars::of(d.NV2LOC, i);
    if (v1 <= 0 || v2 <= 0) continue;
    swap_values(v1, v2);
    swap_values(vars::of(d.NALOC, i), vars::of(d.NBLOC, i));
  }
  // The totals follow their species values, so the amount now stands under the second liquid.
  swap_values(s.NLIQPT, s.NTOPT);
  if (data::CENGIN.SELIM == 1.0) data::CENGIN.SELIM = 0.0;
}

void DIFF2LIQ() {
  auto& e = data::CENGIN;
  const auto& s = data::CSETUP;
  const int nu = data::CSOL2A.NU;
  const int want = std::max(nu, 1);
  // Both arrays are replaced together, so the size of L2NAME also bounds L2VAL.
  if (!e.L2NAME.allocated() || e.L2NAME.size() < want) {
    if (e.L2NAME.allocated()) e.L2NAME.reset();
    if (e.L2VAL.allocated()) e.L2VAL.reset();
    e.L2NAME.allocate(want);
    e.L2VAL.allocate(want);
  }
  // Clearing comes before the conditions below, so an early return leaves an empty list rather
  // than the previous one.
  for (int k = 1; k <= e.L2NAME.size(); ++k) {
    e.L2NAME(k).clear();
    e.L2VAL(k) = 0.0;
  }
  e.NL2 = 0;

  const auto& names = data::CSOL114.DPNAME;
  int entry = 0;
  for (int k = 1; k <= names.size() && entry == 0; ++k)
    if (names(k).view().starts_with("D_")) entry = k;
  const double toto = value(s.NTOPT);
  if (!(data::CSOL127.MSEFRAME == 1 && data::CUNTHM.MTWO > 0 && toto > 0.0 && entry > 0 &&
        data::CSOL114.DPSWIT(entry) < 2))
    return;

  const auto& c = data::CSOL2E;
  const auto& d = data::CSOL5D;
  const std::size_t width = static_cast<std::size_t>(2 * std::max(data::PROBQO.MAXSPE, nu) + 10);
  std::vector<double> amounts(width, 0.0), values(std::max<std::size_t>(width, 300), 0.0);
  for (int i = 1; i <= nu; ++i) {
    const int v2 = vars::of(d.NV2LOC, i);
    const bool listed = liquid_species(i) || c.ICPM(i) > 0 || c.ICPI(i) > 0;
    // The stored value is scaled by the second liquid's total: 0.25 with a total of 4 gives 1.
    if (listed && v2 > 0) amounts[static_cast<std::size_t>(i - 1)] = value(v2) * toto;
  }
  // The property call may change the values: they are restored afterwards.
  auto& av = data::CSOL3L.AV;
  const std::vector<double> saved(av.begin(), av.end());
  vars::set(s.NVLQPT, value(s.NVL2PT));
  int n = 0, ierr = 0;
  EQPROP(8, value(s.NTPTR) - 273.15, value(s.NPTPTR), amounts.data(), n, values.data(), ierr);
  for (int k = 1; k <= n && k <= nu && e.NL2 < e.L2NAME.size(); ++k) {
    const double v = values[static_cast<std::size_t>(k - 1)];
    // Entries that are not positive, NaN included, are skipped, so the list is compact and its
    // positions need not match species numbers.
    if (!(v > 0.0)) continue;
    ++e.NL2;
    e.L2NAME(e.NL2) = std::string(data::CSOL2J.VNAME(k).trimmed()) + "O";
    e.L2VAL(e.NL2) = v;
  }
  std::copy(saved.begin(), saved.end(), av.begin());
}

}  // namespace elec
