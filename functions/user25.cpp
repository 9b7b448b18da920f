// The reaction log-activity sum (function 25) and the vapour term of the multicomponent
// aqueous model (MLTVAP).
#include <algorithm>
#include <cmath>
#include <string>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "functions/functions.hpp"
#include "functions/guards.hpp"
#include "functions/species.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "thermo/kvalues.hpp"

namespace elec {

namespace {

constexpr double kLnWaterPerKg = 4.016531661798922;

// The per-term value table entry of the evaluator's current term; null outside an algebraic
// equation or the table.
double* current_term_slot() {
  auto& c = data::CENGIN;
  if (c.ICURTM < 1 || !c.TRMVAL.allocated() || c.ICURTM > c.TRMVAL.size()) return nullptr;
  return &c.TRMVAL(c.ICURTM);
}

// Type code of reaction k (2.0: written for the vapour), from its form row.
double reaction_type(int k) {
  const auto& f = data::CSOL128.MLTFRM;
  if (k < 1 || !f.allocated() || f.extent(1) < 2 || k > f.extent(2)) return 0.0;
  return f(2, k);
}

// Log term of solid-solution member s: under model option 1 (IMWSW) its log value, which is
// its fraction already; under option 2 its amount made a fraction of its phase, the sum of the
// amounts of the phase's members whose log values are above -300. A species of no phase, or a
// phase without such an amount, keeps its log value.
double member_log_fraction(int s) {
  const double lnx = species::lnx(s);
  const int p = species::member_phase(species::member_of(s));
  if (data::CENGIN.IMWSW == 1 || p < 1) return lnx;
  double sum = 0.0;
  for (int j = 1; j <= data::CSOL2A.NU; ++j) {
    if (data::CSOL2E.ISOL(j) <= 0 || species::member_phase(species::member_of(j)) != p) continue;
    const int lv = species::log_var(j);
    if (lv < 1 || !species::present(lv)) continue;
    const double v = vars::value(lv);
    if (v > -300.0) sum += std::exp(v);
  }
  return sum > 0.0 ? lnx - std::log(sum) : lnx;
}

}  // namespace

void MLTVAP(int E, int K, double& T) {
  T = 0.0;
  const auto& t96 = data::CSOL96;
  if (K < 1 || E < 1 || K > t96.NEQSPB.extent(2) || E > t96.NEQSPB.extent(1)) return;
  const int s = t96.NEQSPB(E, K);
  const double nu = t96.CEQSP(E, K);
  const int lv = species::log_var(s);
  const auto& names = data::CSOL3B.NAMEV;
  if (lv < 1 || lv > names.size()) return;
  // Base name: characters 3..16 of the log variable's name ("LY" + base), up to a blank.
  std::string b(names(lv).view().substr(2));
  if (const auto p = b.find(' '); p != std::string::npos) b.resize(p);
  // Names are 16 characters: a composed name is cut to 16 as the model file stores it, so that
  // the names of a 13- or 14-character base still find their reaction and variables.
  const auto name16 = [](std::string n) {
    if (n.size() > 16) n.resize(16);
    return n;
  };
  double a1 = 0.0;
  int idx = 0;
  double v = 0.0;
  const std::string kvap = name16("K" + b + "VAP"), kaq = name16("K" + b + "AQ");
  const int rv = LOOKUPAKNAME(kvap);
  if (rv > 0 && reaction_type(rv) == 2.0) {
    KORVAL(kvap, v, idx);
    a1 = -v;
  } else {
    const int ra = LOOKUPAKNAME(kaq);
    if (ra > 0 && reaction_type(ra) == 2.0) {
      KORVAL(kaq, v, idx);
      a1 = v;
    }
  }
  const std::string suffix = b == "H2O" ? "" : "AQ";
  double a2 = 0.0, a3 = 0.0;
  KORVAL(name16("L" + b + suffix), a2, idx);
  KORVAL(name16("A" + b + suffix), a3, idx);
  const double temp = vars::value(data::CSETUP.NTPTR);
  const double vm = steam_molar_volume(temp);
  if (!(vm > 0.0) || !(temp > 0.0)) return;
  const double sign = nu >= 0.0 ? 1.0 : -1.0;
  T = sign * (a1 + a2 + a3 + std::log(8.205e-05) + std::log(temp) - kLnWaterPerKg - std::log(vm)) +
      vars::value(data::CSETUP.NLPTPT);
}

double USER25(int I) {
  double* slot = current_term_slot();
  if (slot) *slot = 0.0;
  const auto& t = data::CSOL96;
  double sum = 0.0, saved = 0.0;
  if (I >= 1 && t.NEQSPA.allocated() && I <= t.NEQSPA.extent(2)) {
    const int width = modelfile::control_item(98) > 0 ? modelfile::control_item(98) : 10;
    const int entries = std::min<int>(width + 2, static_cast<int>(t.NEQSPA.extent(1)));
    const int mode = data::CSOL127.MSEFRAME;
    const auto& st = data::CSETUP;
    for (int e = 1; e <= entries; ++e) {
      const int kind = t.NEQSPA(e, I);
      if (kind == 0) break;
      const int s = t.NEQSPB(e, I);
      const double nu = t.CEQSP(e, I);
      double term = 0.0;
      bool counted = true;
      switch (kind) {
        case 2:
          if (mode == 3 && reaction_type(I) != 2.0) {
            MLTVAP(e, I, term);
            break;
          }
          [[fallthrough]];
        case 1:
        case 3:
          term = (species::lng(s) + species::lnx(s)) * nu;
          break;
        case 4:
        case 6: {
          // For these species the logarithm's variable holds the amount itself; a negative
          // amount counts as none.
          const double v = species::lnx(s);
          if (species::log_var(s) > 0 && species::activity_var(s) > 0 && v > 0.0)
            term = (species::lng(s) + std::log(v)) * nu;
          else
            counted = false;
          break;
        }
        case 5:
          term = (species::lng(s) + member_log_fraction(s)) * nu;
          break;
        case 7:
          term = nu * species::lng(s);
          break;
        case 8:
          term = (species::lng2(s) + species::lnx2(s)) * nu;
          break;
        case 9:
          term = nu * vars::value(st.NLPTPT);
          break;
        case 10: {
          const auto& rv = data::CSOL5P.RXNVAR;
          const int v = (rv.allocated() && I <= rv.size()) ? rv(I) : 0;
          if (v > 0) term = nu * vars::value(v);
          else counted = false;
          break;
        }
        case 11:
          saved = sum * vars::value(st.NAQIPT);
          sum = 0.0;
          continue;
        case 12:
          sum = sum * vars::value(st.NAQXPT) + saved;
          continue;
        default:
          counted = false;
          break;
      }
      if (!counted) continue;
      sum += term;
      if (slot && term > 0.0) *slot += term;
    }
  }
  if (slot && *slot == 0.0) *slot = 1.0;
  return sum;
}

}  // namespace elec
