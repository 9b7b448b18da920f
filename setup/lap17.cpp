// LAP17: the key-variable table NIVT.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"

namespace {

// The special unknowns by their place in NIVT; places 26 to 30 are blank and never written.
constexpr std::string_view kSpecial[31] = {
    "T",      "Z",      "PT",   "V",     "I",     "PH",      "ENTHALPY", "FENTHX",
    "FENTHY", "VOL",    "FRAC", "TSTEP", "AH2O",  "N",       "M",        "FENTHZ",
    "TDELT",  "QTFR",   "FOVAP", "KGRG", "FILIQ", "TOTO",    "AQINCL",   "AQEXCL",
    "REACVOL", "",      "",     "",      "",      "",        "LIQMOL"};

std::string_view head(const base::C16& name, int n) {
  return name.view().substr(0, static_cast<std::size_t>(std::clamp(n, 0, 16)));
}

}  // namespace

namespace elec {

void LAP17() {
  auto& s = data::CSETUP;
  auto& nivt = data::CTRA2A.NIVT;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& vn = data::CSOL2J.VNAME;
  const auto& sp = data::CSOL2J.SPNAME;
  const int nim = data::PROBQO.MAXINP;
  const int nsm = data::PROBQO.MAXSPE;

  // 1. Block offsets.
  s.NIVTL = nim + 50;
  s.NIVTO = nsm + 50 + nim;
  s.NIVTX = s.NIVTO + nsm;
  s.NIVTY = s.NIVTX + nim;
  s.NIVTZ = s.NIVTY + nim;
  // The table must hold every block at the present problem sizes, and the counts of the
  // model must lie within them; anything else would write outside the table.
  if (nivt.size() < s.NIVTZ + nim || a.NI > nim || a.NU > nsm)
    FTNSTOP("lap17:  the key-variable table NIVT (" + std::to_string(nivt.size()) + " entries) does not hold " +
            std::to_string(a.NI) + " input species and " + std::to_string(a.NU) + " species at the maxima " +
            std::to_string(nim) + " and " + std::to_string(nsm));

  // The table is filled again at every point; each entry's name is looked up once per names
  // index (the entry's kept name compared with the one built now).
  static std::vector<ResolvedName> resolved;
  if (resolved.size() < static_cast<std::size_t>(nivt.size())) resolved.resize(static_cast<std::size_t>(nivt.size()));
  auto entry_named = [&](int k, std::string_view name) {
    return resolved[static_cast<std::size_t>(k - 1)].number(name);
  };

  // 2. The special unknowns, whose names never change.
  static std::vector<ResolvedName> specials(std::begin(kSpecial), std::end(kSpecial));
  for (int k = 1; k <= 31; ++k)
    if (!kSpecial[k - 1].empty()) nivt(k) = specials[static_cast<std::size_t>(k - 1)].number();

  // 3. The heat transferred starts at 0.
  auto& varval = data::CSOL3E.VARVAL;
  if (nivt(18) > 0 && nivt(18) <= varval.size()) varval(nivt(18)) = 0.0;

  // 4. Inflow variables and their X, Y and Z parts.
  for (int i = 1; i <= a.NI; ++i) {
    nivt(50 + i) = entry_named(50 + i, sp(i).view());
    const std::string_view stem = head(sp(i), e.IIN(i) - 1);
    nivt(s.NIVTX + i) = entry_named(s.NIVTX + i, setup::joined_name({"F", stem, "X"}).view());
    nivt(s.NIVTY + i) = entry_named(s.NIVTY + i, setup::joined_name({"F", stem, "Y"}).view());
    nivt(s.NIVTZ + i) = entry_named(s.NIVTZ + i, setup::joined_name({"F", stem, "Z"}).view());
  }

  // 5. Species variables (negative: the variable holds the logarithm) and their second-liquid
  //    companions.
  const bool second = data::CUNTHM.MTWO != 0;
  const bool mixed = data::CSOL127.MSESW == 1;
  for (int j = 1; j <= a.NU; ++j) {
    const base::C16& name = vn(j);
    if (e.IVAP(j) != 0) {
      nivt(s.NIVTL + j) = -entry_named(s.NIVTL + j, setup::joined_name({"LY", head(name, e.IVAP(j) - 1)}).view());
    } else if (j == 1 || e.IION(j) != 0 || e.IAQ(j) != 0 || e.ISOL(j) != 0 || e.ICPI(j) != 0 ||
               e.ICPM(j) != 0) {
      nivt(s.NIVTL + j) = -entry_named(s.NIVTL + j, setup::joined_name({"L", head(name, 15)}).view());
    } else {
      nivt(s.NIVTL + j) = entry_named(s.NIVTL + j, name.view());
      continue;
    }
    if (!second) continue;
    base::C16 x;
    if (mixed && (e.IION(j) != 0 || e.IAQ(j) != 0)) {
      x = setup::joined_name({"LX", base::trim_right(head(name, 14)), "O"});
    } else if (!mixed && e.IAQ(j) > 0) {
      // "O" right after the "AQ" ending (which starts at IAQ).
      x = setup::joined_name({"LX", head(name, std::min(e.IAQ(j) + 1, 14)), "O"});
    } else {
      continue;
    }
    nivt(s.NIVTO + j) = -entry_named(s.NIVTO + j, x.view());
  }

  // 6. The second-liquid variable of water.
  if (data::CUNTHM.MTWO > 0) nivt(s.NIVTO + 1) = -entry_named(s.NIVTO + 1, "LXH2OO");
}

}  // namespace elec
