// Closure ratio of the positive and negative parts of a sparse balance sum (function 27).
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/species.hpp"
#include "numerics/matrix_store.hpp"

namespace elec {

namespace {

constexpr double kExpMinus300 = 5.148200222412013e-131;
constexpr double kExp300 = 1.9424263952412558e+130;

double val(int iv) { return vars::value(iv); }

// First-liquid value of an ion or neutral aqueous species from its logarithm, clipped.
double clipped_exp(double v) {
  if (v <= -300.0) return kExpMinus300;
  if (v > 300.0) return kExp300;
  return std::exp(v);
}

// Amount of species s as the closure ratio counts it.
double amount(int s) {
  const auto& e = data::CSOL2E;
  const auto& st = data::CSETUP;
  if (s < 1 || s > data::CSOL2A.NU) return 0.0;
  const double liq = val(st.NLIQPT);
  const int v2 = species::value2_var(s);
  const double second = v2 > 0 ? val(v2) * val(st.NTOPT) : 0.0;
  if (s == 1) return species::x(1) * liq + second;
  if (e.IION(s) >= 1)
    return clipped_exp(species::lnx(s)) * liq + (data::CSOL127.MSEFRAME == 1 ? second : 0.0);
  if (e.IAQ(s) >= 1) return clipped_exp(species::lnx(s)) * liq + second;
  if (e.IPPT(s) > 0 || e.IDOT(s) > 0 || e.ISUS(s) > 0 || e.ILT(s) > 0) return species::x(s);
  if (e.ISOL(s) > 0) return species::x(s) * species::solid_phase_amount(s);
  if (e.IVAP(s) > 0) return species::x(s) * val(st.NVPTR);
  return 0.0;
}

}  // namespace

double USER27(int I) {
  auto& c = data::CENGIN;
  c.USR27P = 0.0;
  c.USR27N = 0.0;
  if (c.ICURTM >= 1 && c.TRMVAL.allocated() && c.ICURTM <= c.TRMVAL.size()) c.TRMVAL(c.ICURTM) = 1.0;
  auto& t = data::CSOL106;
  if (I >= 1 && t.TRMPTR.allocated() && I + 1 <= t.TRMPTR.size()) {
    const int first = std::max(1, t.TRMPTR(I));
    int last = t.TRMPTR(I + 1) - 1;
    // In the dense form the entries must lie in the stored vectors.
    if (t.HTRMIDX < 0) last = std::min<int>(last, t.TRMIDX.allocated() ? static_cast<int>(t.TRMIDX.size()) : 0);
    if (t.HTRMCFA < 0) last = std::min<int>(last, t.TRMCFA.allocated() ? static_cast<int>(t.TRMCFA.size()) : 0);
    if (t.HTRMCFB < 0) last = std::min<int>(last, t.TRMCFB.allocated() ? static_cast<int>(t.TRMCFB.size()) : 0);
    const auto& on = data::CSOL5H.IELIM;
    for (int e = first; e <= last; ++e) {
      const int s = F_IMATRIXGETVALUE_1(t.HTRMIDX, t.TRMIDX, e);
      const double a = F_RMATRIXGETVALUE_1(t.HTRMCFA, t.TRMCFA, e);
      const double b = F_RMATRIXGETVALUE_1(t.HTRMCFB, t.TRMCFB, e);
      double term = 0.0;
      if (a >= 0.0) {
        if (species::table_entry(on, s) < 1) continue;  // a species out of the solve
        term = b * a * amount(s);
      } else {
        term = b * a * val(species::table_entry(data::CSOL5B.NINPTR, s));
      }
      if (term >= 0.0) c.USR27P += term;
      else c.USR27N -= term;
    }
  }
  if (c.USR27N != 0.0) return 1.0 - c.USR27P / c.USR27N;
  return c.USR27P != 0.0 ? 1.0 : 0.0;
}

}  // namespace elec
