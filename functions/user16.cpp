// Signed balance sums over the sparse coefficient lists (function 16): species amounts of all
// phases with positive coefficients, inflows with negative ones, and the extents of the kinetic
// and biological reactions.
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/species.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/matrix_store.hpp"

namespace elec {

namespace {

double val(int iv) { return vars::value(iv); }

// Amount of species s in its phase as the balance sums count it.
double amount(int s) {
  const auto& e = data::CSOL2E;
  const auto& st = data::CSETUP;
  if (s < 1 || s > data::CSOL2A.NU) return 0.0;
  const double liq = val(st.NLIQPT);
  auto with_second = [&](double first) {
    const int v2 = species::value2_var(s);
    return v2 > 0 ? first + val(v2) * val(st.NTOPT) : first;
  };
  if (s == 1 || e.IION(s) >= 1 || e.IAQ(s) >= 1) return with_second(species::x(s) * liq);
  if (e.IPPT(s) > 0 || e.IDOT(s) > 0 || e.ISUS(s) > 0 || e.ILT(s) > 0) return species::x(s);
  if (e.ISOL(s) > 0) return species::x(s) * species::solid_phase_amount(s);
  if (e.IVAP(s) > 0) return species::x(s) * val(st.NVPTR);
  if (e.ICPI(s) > 0 || e.ICPM(s) > 0) return species::x(s) * liq;
  return 0.0;
}

// The kinetic terms of balance row I: each pair (a, k) of the row's kinetic coefficient list adds
// a times the extent of kinetic reaction k ("EXT" + k). A consumed material has a > 0, so that
// the balance reads amounts - inflows + consumption. The biological terms add their
// coefficient times the biological extent variable that the pair (class, number) selects.
// Negative contributions are counted, as the inflows are, in the term's scale value.
// The terms take the extents (NEXTPT, NBEXPT), not the rate variables (NRATPT, NBRAPT): a
// balance of amounts needs the amount converted, and the extent is that amount (the rate times
// the time step in a time-stepped model, gmol; the rate itself in a flow model, where both are
// gmol/h). Taking the rate would add gmol/h to gmol wherever the time step is not 1 h.
double rate_terms(int I, double* slot) {
  double s = 0.0;
  auto add = [&](double coef, double x) {
    const double t = coef * x;
    s += t;
    if (slot && coef < 0.0) *slot -= t;
  };
  const auto& k = data::CSOL91;
  auto row = [](const base::Array<int, 1>& start, int i, int& first, int& last) {
    if (!start.allocated() || i < 1 || i + 1 > start.size()) return false;
    first = std::max(1, start(i));
    last = start(i + 1) - 1;
    return true;
  };
  int first = 0, last = -1;
  if (data::CSOLRD.NKINR > 0 && row(k.CRBPTR, I, first, last)) {
    const auto& ext = data::CSOL5F.NEXTPT;
    last = std::min<int>({last, static_cast<int>(k.CRBIDX.size()), static_cast<int>(k.CRBVAL.size())});
    for (int e = first; e <= last; ++e)
      add(k.CRBVAL(e), val(species::table_entry(ext, k.CRBIDX(e))));
  }
  if (data::CSOLRD.NBIOE > 0 && row(k.CRAPTR, I, first, last)) {
    const auto& bext = data::CSOL54.NBEXPT;
    last = std::min<int>({last, static_cast<int>(k.CRAIX1.size()), static_cast<int>(k.CRAIX2.size()),
                          static_cast<int>(k.CRAVAL.size())});
    for (int e = first; e <= last; ++e) {
      const int g = k.CRAIX1(e), h = k.CRAIX2(e);
      const bool inside = bext.allocated() && g >= 1 && h >= 1 && g <= bext.extent(1) && h <= bext.extent(2);
      add(k.CRAVAL(e), inside ? val(bext(g, h)) : 0.0);
    }
  }
  return s;
}

}  // namespace

double USER16(int I) {
  auto& c = data::CENGIN;
  double* slot = (c.ICURTM >= 1 && c.TRMVAL.allocated() && c.ICURTM <= c.TRMVAL.size())
                     ? &c.TRMVAL(c.ICURTM)
                     : nullptr;
  if (slot) *slot = 0.0;
  auto& m = data::CSOL66;
  const int rows = modelfile::control_item(31);
  if (I < 1 || I > rows || !m.MATPTR.allocated() || I + 1 > m.MATPTR.size()) return 0.0;
  const int first = std::max(1, m.MATPTR(I));
  int last = m.MATPTR(I + 1) - 1;
  // In the dense form the entries must lie in the stored vectors.
  if (m.HMATIDX < 0) last = std::min<int>(last, m.MATIDX.allocated() ? static_cast<int>(m.MATIDX.size()) : 0);
  if (m.HMATVAL < 0) last = std::min<int>(last, m.MATVAL.allocated() ? static_cast<int>(m.MATVAL.size()) : 0);
  double s = 0.0, f = 0.0;
  const auto& inflow = data::CSOL5B.NINPTR;
  for (int e = first; e <= last; ++e) {
    const int sp = F_IMATRIXGETVALUE_1(m.HMATIDX, m.MATIDX, e);
    const double coef = F_RMATRIXGETVALUE_1(m.HMATVAL, m.MATVAL, e);
    if (coef >= 0.0) {
      s += coef * amount(sp);
    } else {
      const double t = coef * val(species::table_entry(inflow, sp));
      f += t;
      if (slot) *slot -= t;
    }
  }
  s += rate_terms(I, slot);
  return s + f;
}

}  // namespace elec
