// Steps that complete the vapour-phase species data once the model's tables are read.
#include <algorithm>
#include <cmath>
#include <string>

#include "data/records.hpp"
#include "modelfile/derived.hpp"
#include "modelfile/readdb.hpp"
#include "services/messages.hpp"
#include "services/strings.hpp"
#include "base/fstring.hpp"

namespace elec {

namespace {

// The name of vapour-phase species k in messages: the stem in front of its "VAP" ending.
// Vapour-phase species k is model species k + 1 (model species 1 is liquid water); a species
// without that ending is named whole.
std::string vapour_stem(int k) {
  const auto& v = data::CSOL2J.VNAME;
  const auto& ivap = data::CSOL2E.IVAP;
  const long long s = k + 1LL;
  if (s > v.size() || s > ivap.size()) return std::string();
  const std::string_view name = v(s).view();
  const int at = ivap(s);
  if (at > 1 && at <= static_cast<int>(name.size())) return std::string(name.substr(0, static_cast<std::size_t>(at - 1)));
  return std::string(v(s).trimmed());
}

}  // namespace

void RACSET() {
  const int np = data::CSOL2A.NP;
  auto& eos = data::CSOL2G.VPEOSC;
  auto& rack = data::CSOL37.VPRACK;
  auto& tc = data::CSOL37.RACKTC;
  const bool multicomponent = modelfile::control_item(59) == 3;
  auto missing = [](double x) { return !NZERO(x, 0.0); };
  for (int i = 1; i <= np; ++i) {
    const std::string name = base::C16(vapour_stem(i)).str();
    if (multicomponent) {
      for (int r = 1; r <= 3; ++r)
        if (eos(r, i) <= 0.0) eos(r, i) = eos(r, 1);
      if (rack(1, i) == 0.0) rack(1, i) = rack(1, 1);
    }
    if (missing(rack(1, i))) ERRPRS(17, 0, 0, 0.0, 0.0, name, "");
    if (missing(eos(1, i))) ERRPRS(18, 0, 0, 0.0, 0.0, name, "");
    if (missing(eos(2, i))) ERRPRS(19, 0, 0, 0.0, 0.0, name, "");
    if (missing(rack(2, i))) rack(2, i) = 0.29056 - 0.08775 * eos(3, i);
    for (int j = i; j <= np; ++j) {
      const double vi = rack(1, i), vj = rack(1, j);
      // A negative critical volume or temperature has no pseudo-critical value: such a pair
      // counts as one without data (0) rather than carrying a NaN into the density.
      const double vv = vj * vi, tt = eos(1, i) * eos(1, j);
      const double a = vv >= 0.0 ? 8.0 * std::sqrt(vv) : 0.0;
      const double m = std::pow(std::cbrt(vi) + std::cbrt(vj), 3);
      const double b = tt >= 0.0 ? std::sqrt(tt) : 0.0;
      if (m != 0.0) {
        tc(i, j) = tc(j, i) = a * b / m;
      } else {
        tc(i, j) = 0.0;
      }
    }
  }
}

void BIOHET() {
  auto& rd = data::CSOLRD;
  rd.IBIOT1 = rd.IBIOT2 = 0;
  const auto& p = data::CSOL52.BIOPAR;
  const long long n = p.allocated() && p.extent(1) >= 1 ? std::min<long long>(rd.NBIOE, p.extent(2)) : 0;
  for (long long k = 1; k <= n; ++k) {
    const double t = p(1, k);
    if (t == 1.0) rd.IBIOT1 = static_cast<int>(k);
    else if (t == 2.0 || t == 3.0 || t == 4.0) rd.IBIOT2 = static_cast<int>(k);
  }
}

void MAPHYDRCARB() {
  const auto& v = data::CSOL2J.VNAME;
  const int nu = data::CSOL2A.NU;
  int p = 0, q = 0;
  for (int i = 1; i <= nu; ++i) {
    if (v(i) == "H2SVAP") p = i;
    if (v(i) == "CO2VAP") q = i;
  }
  if (p == 0 && q == 0) return;
  auto& map = data::CSOL148.IHCMAP;
  const auto& txt = data::CSOL124.TXTLSA;
  const auto& ivap = data::CSOL2E.IVAP;
  auto digit = [](char c, char lo = '0', char hi = '9') { return c >= lo && c <= hi; };
  for (int i = 1; i <= nu && i <= txt.size() && i <= map.size(); ++i) {
    if (ivap(i) <= 0) continue;
    const std::string_view t = txt(i).view();
    if (t[0] != 'C' || (t[2] != 'H' && t[3] != 'H')) continue;
    const std::size_t blank = t.find(' ');
    const std::size_t len = blank == std::string_view::npos ? t.size() : blank;
    const bool short_carbon = t[2] == 'H' && digit(t[1], '5', '9') && digit(t[3]) && digit(t[4]) && len == 5;
    const bool long_carbon = t[2] != 'H' && t[3] == 'H' && digit(t[1]) && digit(t[2]) && digit(t[4]) &&
                             digit(t[5]) && len == 6;
    if (short_carbon || long_carbon) map(i) = 1;
  }
  if (p > 0 && p <= map.size()) map(p) = 2;
  if (q > 0 && q <= map.size()) map(q) = 3;
}

}  // namespace elec
