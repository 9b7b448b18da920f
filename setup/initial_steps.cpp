// Small steps around the initial estimate of a set-up: LAP18 (consistency of the saved values),
// LAP19 (cap of the trial precipitates), LAP3 (material of a bounded variable), LAP12
// (second-liquid start amounts), LAP9 (species variables after the elimination) and CPXSET2
// (surface-complexation parameters into their named variables).
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/surface_tables.hpp"
#include "services/names.hpp"
#include "services/strings.hpp"
#include "setup/materials.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"

namespace {

constexpr double kLogZero = -300.0;

using setup::material_position;
int nmaterials() { return setup::material_count(); }
bool present(int k) {
  const auto& m = data::CSOL5H.MATPRS;
  return k >= 1 && k <= m.size() && m(k) >= 1;
}

// Species (or input species) name before its class ending at position p (1-based), i.e. its
// first p - 1 characters.
std::string_view stem(std::string_view name, int p) {
  return name.substr(0, static_cast<std::size_t>(std::clamp(p - 1, 0, static_cast<int>(name.size()))));
}

}  // namespace

namespace elec {

void LAP18() {
  auto& c = data::CTRA2A;
  if (c.NINIT == 0) return;
  const auto& a = data::CSOL2A;
  const auto& sav = c.BSTSAV;
  const int nu = std::min<int>(a.NU, static_cast<int>(a.NCOMP.extent(2)));
  // Every present material needs a species with a positive saved amount that carries it.
  for (int k = 1; k <= nmaterials(); ++k) {
    if (!present(k)) continue;
    const int code = data::CSOL5H.MATYP(k);
    bool carried = false;
    for (int s = 1; s <= nu && !carried; ++s) {
      if (sav(s) <= 0.0) continue;
      for (int j = 1; j <= 10 && a.NCOMP(j, s) >= 1; ++j)
        if (a.NCOMP(j, s) == code) {
          carried = true;
          break;
        }
    }
    if (!carried) {
      c.NINIT = 0;
      return;
    }
  }
  // Saved amounts of species that hold an absent material are dropped.
  for (int s = 1; s <= nu; ++s) {
    if (sav(s) <= 0.0) continue;
    for (int j = 1; j <= 10 && a.NCOMP(j, s) >= 1; ++j)
      if (!present(material_position(a.NCOMP(j, s)))) {
        c.BSTSAV(s) = 0.0;
        break;
      }
  }
}

void LAP19() {
  const auto& a = data::CSOL2A;
  auto& ppt = data::CTRA2A.PPTVAL;
  const int ni = std::min<int>({a.NI, static_cast<int>(ppt.size()), static_cast<int>(a.NICOMP.extent(2))});
  for (int i = 1; i <= ni; ++i) {
    if (ppt(i) <= 0.0) continue;
    for (int j = 1; j <= 10 && a.NICOMP(j, i) >= 1; ++j) {
      const int k = nmaterials() < 1 ? 0 : material_position(a.NICOMP(j, i));
      if (k < 1 || !present(k)) {
        ppt(i) = 0.0;
        break;
      }
      const double coef = a.CIROMP(j, i);
      if (coef == 0.0) continue;  // a zero coefficient demands nothing of the material
      const double total = data::CSOL5H.SUMSPE(k);
      if (total < ppt(i) * coef) ppt(i) = 0.1 * total / coef;
    }
  }
}

// The mark is the variable the Newton step bounded at its limit of boundings. In a model whose
// species enter the system through the logarithms of their amounts, as in every shipped model,
// the unknowns that get bounded are the temperature, the pressure, inflow variables and those
// logarithms ("LCLION", "LH2O"): none is named as a species, so there the mark comes out 0.
void LAP3() {
  auto& mark = data::CENGIN.IBNDMK;
  if (mark == 0 || data::CENGIN.IVAPSV == 0) return;
  const auto& names = data::CSOL3B.NAMEV;
  const int s = (mark >= 1 && mark <= names.size()) ? LOOKUPVNAME(names(mark).view()) : 0;
  const auto& a = data::CSOL2A;
  int code = 0;
  if (s >= 1 && s <= a.NCOMP.extent(2))
    for (int j = 1; j <= 10; ++j) {
      const int c = a.NCOMP(j, s);
      if (c != 0 && c != a.MBCH && c != a.MBCO) {
        code = c;
        break;
      }
    }
  mark = code;
}

void LAP12() {
  auto& e = data::CENGIN;
  const auto& a = data::CSOL2A;
  if (e.TWOLIQ == 0 || e.LQ2STA < 0.0 || a.NU < 2 || !e.ORGINI.allocated()) return;
  const auto& cls = data::CSOL2E;
  const auto& j2 = data::CSOL2J;
  const int ni = std::min<int>({a.NI, static_cast<int>(e.ORGINI.size()), static_cast<int>(cls.IIN.size())});
  for (int s = 2; s <= a.NU; ++s) {
    if (cls.IAQ(s) == 0 || data::CSOL5H.IELIM(s) == 0) continue;
    const std::string_view st = stem(j2.VNAME(s).view(), cls.IAQ(s));
    for (int j = 1; j <= ni; ++j) {
      if (cls.IIN(j) != cls.IAQ(s) || stem(j2.SPNAME(j).view(), cls.IIN(j)) != st) continue;
      double& x = e.ORGINI(j);
      if (!NZERO(x, 0.0)) x = std::min(1e-6 * e.ORGTOT, 1e-5 * data::CSOL3E.VALI(j));
      if (!NZERO(x, 0.0)) x = 1e-7;
    }
  }
}

void LAP9() {
  const auto& d = data::CSOL5D;
  const auto& el = data::CSOL5H.IELIM;
  const int nu = std::min<int>(data::CSOL2A.NU, static_cast<int>(el.size()));
  for (int i = 1; i <= nu; ++i) {
    const int type = vars::of(d.NVTYP, i);
    if (el(i) != 1) {
      if (type > 0) vars::set(vars::of(d.NALOC, i), kLogZero);
      else if (type == 0) vars::set(vars::of(d.NVLOC, i), 0.0);
    } else if (type > 0) {
      const int v = vars::of(d.NALOC, i);
      if (v > 0 && vars::value(v) < kLogZero + 1.0) vars::set(v, -16.0);
    }
  }
}

void CPXSET2() {
  if (modelfile::control_item(44) < 1) return;
  modelfile::SurfaceTables sf;
  auto& cols = data::CSOL109.A29;
  const int nsites = std::min<int>({modelfile::control_item(70), static_cast<int>(sf.ISITE.size()),
                                    static_cast<int>(cols.extent(2))});
  const auto& names = data::CSOL3B.NAMEV;
  const int nvar = std::min<int>(data::CSOL3L.N(1), static_cast<int>(names.size()));
  static constexpr std::array<std::string_view, 4> kStems = {"SURCSSA", "SURCMW", "SURCC1", "SURCC2"};
  for (int k = 1; k <= nsites; ++k) {
    // The site number without leading blanks in a 4-character field.
    std::string field = std::to_string(sf.ISITE(k));
    field.resize(4, ' ');
    for (int t = 1; t <= 4; ++t) cols(t, k) = 0;
    std::array<base::C16, 4> want;
    for (int t = 0; t < 4; ++t) want[static_cast<std::size_t>(t)] = std::string(kStems[static_cast<std::size_t>(t)]) + field;
    int found = 0;
    for (int v = 1; v <= nvar && found < 4; ++v) {
      const std::string_view n = names(v).view();
      if (n.substr(0, 4) != "SURC") continue;
      for (int t = 0; t < 4; ++t)
        if (names(v) == want[static_cast<std::size_t>(t)]) {
          cols(t + 1, k) = v;
          ++found;
          break;
        }
    }
    // The model's site data are the variables' values: parameters 2 to 5 of the site go into
    // its four variables; the site table itself is left as the model file gave it.
    if (sf.SITPAR.allocated() && k <= sf.SITPAR.extent(2))
      for (int t = 1; t <= 4; ++t)
        if (cols(t, k) > 0) vars::set(cols(t, k), sf.SITPAR(t + 1, k));
  }
}

}  // namespace elec
