// The vapour fugacity function (function 3): ln of the fugacity coefficient of vapour species I
// by the vapour model that the real code selects (1 ideal, 3 NAKA, 4 SRK, anything else the
// association model). Index 1 evaluates the model for all vapour species; higher indices read
// what the last index-1 call of the same model left. The SRK coefficients are kept with the
// temperature, pressure and composition they were computed for, and any index computes them
// anew at another state: a higher index read alone (or before index 1) at a new state read the
// coefficients of an earlier call's vapour.
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "functions/guards.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

// Number of vapour species that every table of the function can hold.
int vapour_count() {
  int n = data::CSOL2A.NP;
  for (const auto* a : {&data::CSOL6.A2, &data::CSOL6.A3, &data::CSOL6.A18, &data::CSOL10A.A1,
                        &data::CSOL2D.A7, &data::CSOL2D.A14})
    n = std::min<int>(n, a->allocated() ? static_cast<int>(a->size()) : 0);
  return n;
}

// The current vapour mole fractions y(1..n) into w.
void load_composition(base::Array<double, 1>& w, int n) {
  const auto& iy = data::CUNTHM.IYVAR;
  for (int k = 1; k <= n; ++k) w(k) = vars::value(vars::of(iy, k));
}

// True when y(1..n) holds the current vapour mole fractions.
bool same_composition(const base::Array<double, 1>& y, int n) {
  const auto& iy = data::CUNTHM.IYVAR;
  for (int k = 1; k <= n; ++k)
    if (y(k) != vars::value(vars::of(iy, k))) return false;
  return true;
}

}  // namespace

double USER3(double T, double P, double RCODE, int I) {
  if (data::CSETUP.VELIM == 1.0) return 0.0;
  const int c = trunc_int(RCODE);
  const int n = vapour_count();
  if (I < 1 || I > n) return 0.0;  // no such vapour species
  if (c == 4) {
    auto& cache = data::CSOL6.A3;
    auto& y = data::CSOL6.A2;
    auto& st = data::CSOL6;
    if (I == 1 || T != st.SRKT || P != st.SRKP || !same_composition(y, n)) {
      load_composition(y, n);
      double z = 0.0, h = 0.0, s = 0.0;
      int ierr = 0;
      SRKF(T, P, y.data(), 2, 2, cache.data(), z, h, s, ierr);
      st.SRKT = T;
      st.SRKP = P;
    }
    const double phi = cache(I);
    return phi > 0.0 ? std::log(phi) : 0.0;
  }
  auto& table = data::CSOL10A.A1;
  if (c == 1) {
    table(I) = 1.0;
    return 0.0;
  }
  auto& y = data::CSOL6.A18;
  load_composition(y, n);
  double phi = 0.0;
  if (c == 3) {
    auto& d = data::CSOL2D;
    auto& kij = d.A8;
    auto& comp = data::CSOL6.A19;
    const int m = std::min<int>({data::CSOL2A.NNV, n, static_cast<int>(kij.extent(1)),
                                 static_cast<int>(kij.extent(2)),
                                 comp.allocated() ? static_cast<int>(comp.size()) : 0});
    if (m > 0) {
      for (int i = 1; i <= m; ++i)
        for (int j = i + 1; j <= m; ++j) kij(j, i) = kij(i, j);
      for (int k = 1; k <= m; ++k) comp(k) = y(k);
    }
    if (I == 1) {
      double z = 0.0;
      int ierr = 0;
      NAKA(T, P, z, base::ArrayRef<const double, 1>(comp.data(), std::max(m, 0)), ierr);
    }
    phi = d.A14(I);
  } else {
    if (I == 1) FUGCCA(P, T, base::ArrayRef<const double, 1>(y.data(), n));
    phi = data::CSOL2D.A7(I);
  }
  table(I) = phi;
  return phi > 0.0 ? std::log(phi) : phi;
}

}  // namespace elec
