// Activity-coefficient function with lagging (function 24) and the molal pair sums of the
// built-in ion-interaction form (functions 15 and 19).
//
// Model data of the built-in form: the ion list is CSEROW(1..control item 30) (the ion of each
// row; row p has the function-15 sum S15(p)); the pair list is IU24A/B/C(1..item 41) (species,
// partner species, pair number); the single-coefficient option is item 40; the switch that
// forces the built-in form for the second set and the organic entries is item 23; the molal
// flag of a neutral species is ISPLST.
#include <algorithm>
#include <cmath>
#include <utility>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/guards.hpp"
#include "modelfile/readdb.hpp"
#include "services/host.hpp"
#include "thermo/pitzer.hpp"
#include "thermo/vars.hpp"
#include "transport/water_link.hpp"

namespace elec {

namespace {

constexpr double kWaterPerKg = 55.508250191225926;
constexpr double kLnWaterPerKg = 4.016531661798922;

double value_of(int iv) { return vars::value(iv); }

// Entry i of an integer table; 0 outside it.
// (An absent table has no extent.)
int entry(const base::Array<int, 1>& a, int i) { return vars::outside(i, a.extent(1)) ? 0 : a(i); }
double entry(const base::Array<double, 1>& a, int i) { return vars::outside(i, a.extent(1)) ? 0.0 : a(i); }

// Molality of species s per unit of its variable's value.
double molality(int s) {
  const double h2o = value_of(data::CSETUP.NH2PTR);
  if (h2o == 0.0) return 0.0;
  return value_of(entry(data::CSOL5D.NVLOC, s)) * kWaterPerKg / h2o;
}

int ion_rows() { return std::max(0, modelfile::control_item(30)); }
// The model's pair list is taken as present when it has entries (control item 41, the count of
// its three lists). The model file keeps two further integers for this function, control item
// 60 and the per-species table ISPORG, but names no meaning for them as a switch of the list;
// the count alone decides, so a list with entries is never left unread and an empty one never
// read.
int pair_entries() { return std::max(0, modelfile::control_item(41)); }

// Position of species s in the ion list; 0 when it is not there.
int ion_position(int s) {
  const int n = std::min<int>(ion_rows(), static_cast<int>(data::CSOL65.CSEROW.allocated() ? data::CSOL65.CSEROW.size() : 0));
  for (int p = 1; p <= n; ++p)
    if (data::CSOL65.CSEROW(p) == s) return p;
  return 0;
}

// The built-in ion-interaction form of entry I (a species).
// Kept out of line: the activity-model entries above it are the ones called at every evaluation.
[[gnu::noinline]] double built_in_form(int I) {
  const auto& e = data::CSOL2E;
  const auto& st = data::CSETUP;
  const int nu = data::CSOL2A.NU;
  if (I < 1 || I > nu) return 0.0;
  const int cls = e.IAQ(I) >= 1 ? 1 : e.IION(I) >= 1 ? 2 : I == 1 ? 3 : 0;
  if (cls == 0) return 0.0;
  const double h2o = value_of(st.NH2PTR);
  const double t = h2o != 0.0 ? std::min(1e5, kWaterPerKg / h2o) : 1e5;
  const double is = value_of(st.NIPTR);
  const double z = data::CSOL2F.ZERM(I);
  const double b = data::CSOL2F.BINTER(I);
  const double x = value_of(entry(data::CSOL5D.NVLOC, I));
  const double l1 = value_of(entry(data::CSOL5D.NALOC, 1));
  const double sse6 = value_of(st.NSE6PT), sse5 = value_of(st.NSE5PT);
  const int single = modelfile::control_item(40);
  const int npairs = pair_entries();
  const auto& pa = data::CSOL95.IU24A;
  const auto& pb = data::CSOL95.IU24B;
  const auto& pc = data::CSOL95.IU24C;
  const auto& cache = cls == 3 ? data::CSOL93.A3 : data::CSOL93.A1;
  // Sum over the pair-list entries of species s of pair value x partner value x t.
  auto pair_sum = [&](int s, bool& any) {
    double sum = 0.0;
    any = false;
    for (int k = 1; k <= npairs; ++k) {
      if (entry(pa, k) != s) continue;
      any = true;
      sum += entry(cache, entry(pc, k)) * value_of(entry(data::CSOL5D.NVLOC, entry(pb, k))) * t;
    }
    return sum;
  };
  double v = 0.0;
  if (cls == 1) {
    if (entry(data::CSOL95.ISPLST, I) >= 1) {
      const double ev = 2.0 * sse6 + is * b;
      return ev - value_of(entry(data::CSOL5D.NALOC, I)) - kLnWaterPerKg;
    }
    bool any = false;
    const double s = npairs > 0 ? pair_sum(I, any) : 0.0;
    if (any) v = 2.0 * s + (single == 1 ? 2.0 * sse6 : 0.0);
    else if (single >= 1) v = b * t * x + 2.0 * sse6;
    else v = 2.0 * sse6 + is * b;
    return v - l1;
  }
  if (cls == 2) {
    if (ion_rows() < 1) {
      v = 2.302585 * sse5;
    } else {
      const int p = ion_position(I);
      v = p == 0 ? 2.302585 * z * z * sse5 : 2.302585 * (z * z * sse5 + USER15(p));
    }
    if (npairs > 0) {
      bool any = false;
      v += 2.0 * pair_sum(I, any);
    }
    // The extended Debye-Hueckel term; at zero ionic strength it has no value and is left out.
    if (st.NSE10P > 0 && single != 1 && is != 0.0) v -= z * z * value_of(st.NSE10P) / (4.0 * is * is);
    return v - l1;
  }
  // Water.
  const double sse3 = value_of(st.NSE3PT), sse4 = value_of(st.NSE4PT);
  if (ion_rows() > 0 && sse3 != 0.0 && sse4 != 0.0) v = USER19(1) / (sse3 * sse4);
  if (npairs > 0) {
    double u = 0.0;
    for (int k = 1; k <= npairs; ++k) {
      const double pv = entry(cache, entry(pc, k));
      const double partner = value_of(entry(data::CSOL5D.NVLOC, entry(pb, k)));
      if (pv == 0.0 || !(std::fabs(partner) > 1e-100)) continue;
      u += pv * partner * t * value_of(entry(data::CSOL5D.NVLOC, entry(pa, k))) * t;
    }
    if (u != 0.0 && st.NAQSPT > 0) u = -(u + value_of(st.NAQSPT)) * 0.01802;
    v += u;
  }
  if (st.NVPTR > 0 && v > 0.4054651081081644 && value_of(st.NVPTR) > 0.0 && v < 300.0) {
    const double ev = std::exp(v);
    v = std::log(ev - static_cast<double>(0.9f) * (1.0 - ev));
  }
  return v - l1;
}

// Fresh value of entry I.
double fresh_value(int I) {
  const int nu = data::CSOL2A.NU, np = data::CSOL2A.NP;
  const int type = data::CSOL127.MSEFRAME;
  auto& c = data::CENGIN;
  auto& act = data::CSOL102.A1;
  if (I >= 1 && I <= nu && data::CSOLRD.IPZMOD >= 1) {
    auto& g = data::CSOL128.A1;
    if (!g.allocated()) return 0.0;
    if (I == c.IU24TR) PITZGAM(base::ArrayRef<double, 1>(g.data(), g.size()), c.PZLNAW);
    const double l1 = value_of(entry(data::CSOL5D.NALOC, 1));
    return (I == 1 ? c.PZLNAW : g(I)) - l1;
  }
  if (I >= 1 && I <= nu && type >= 1) {
    c.IACTUP = 1;
    if (I == c.IU24TR) ACTADD(value_of(data::CSETUP.NTPTR), 1);
    return entry(act, I);
  }
  // Control item 23 is read only here, where it decides: most entries never need it.
  if (I > nu && I <= 2 * nu && type >= 1 && modelfile::control_item(23) <= 0) {
    c.IACTUP = 1;
    if (I == nu + 1) ACTADD(value_of(data::CSETUP.NTPTR), 2);
    return entry(act, I);
  }
  if (I > nu) {
    // The organic-liquid fugacity logarithm of entry j; entries NU + 2 .. NU + NP name no
    // organic entry and give 0.0.
    const int j = I == nu + 1 ? 1 : I - nu - np;
    if (j < 1) return 0.0;
    return USER5(value_of(data::CSETUP.NTPTR), 22, j);
  }
  return built_in_form(I);
}

// The highest entry of CSOL108.A1 written since take_lagged_reach last read it.
int lagged_reach = 0;

}  // namespace

int take_lagged_reach() { return std::exchange(lagged_reach, 0); }

double USER24(int I) {
  auto& c = data::CENGIN;
  const bool host = IS_ASPEN();
  const int iter = data::CSOL3L.ITER;
  auto& lag = data::CSOL108.A1;
  const bool lagged_entry = !vars::outside(I, lag.extent(1));
  if (!host) {
    if (c.LAGSW == 0) {
      bool fresh = false;
      if (iter >= c.LAGLST && iter % 3 == 0) {
        if (iter != c.LAGLST || I != 1) {
          c.LAGLST = iter;
          fresh = true;
        } else {
          c.LAGLST = iter + 1;
        }
      }
      if (!fresh) {
        c.LAGNXT = iter + 3;
        if (iter < 16 && (iter < 4 || c.CNVMEA >= 1e-6 || c.CNVFLG != 0))
          return lagged_entry ? lag(I) : fresh_value(I);
        c.LAGSW = iter;
      }
    }
    if (c.LAGSW != 0 && (c.LAGSW + 3 < iter || iter < c.LAGSW)) c.LAGNXT = 0;
  }
  const double v = fresh_value(I);
  if (!host && c.LAGSW == 0 && lagged_entry) {
    lagged_reach = std::max(lagged_reach, I);
    lag(I) = 0.75 * lag(I) + 0.25 * v;
  }
  return v;
}

double USER15(int I) {
  const auto& t = data::CSOL65;
  const int rows = ion_rows();
  if (I < 1 || I > rows || !t.CSEPTR.allocated() || I + 1 > t.CSEPTR.size()) return 0.0;
  const auto& b = data::CSOL84.A1;
  const int first = std::max(1, t.CSEPTR(I));
  int last = t.CSEPTR(I + 1) - 1;
  if (!t.CSEIX1.allocated()) return 0.0;
  last = std::min<int>(last, static_cast<int>(std::min({t.CSEIX1.size(), t.CSEIX2.size(), t.CSEVAL.size()})));
  double sum = 0.0;
  for (int e = first; e <= last; ++e) sum += entry(b, t.CSEIX1(e)) * t.CSEVAL(e) * molality(t.CSEIX2(e));
  return sum;
}

double USER19(int I) {
  if (I == 0) return 0.0;
  const int n = std::min<int>(std::max(0, modelfile::control_item(37)),
                              data::CSOL87.IFNLST.allocated() ? static_cast<int>(data::CSOL87.IFNLST.size()) : 0);
  const auto& w = data::CSOL87.A2;
  const auto& sp = data::CSOL2B.NSIDX;
  const auto& z = data::CSOL2F.ZERM;
  double sum = 0.0;
  for (int k = 1; k <= n; ++k) {
    const int p = data::CSOL87.IFNLST(k);
    if (p < 1 || !sp.allocated() || p > sp.extent(2)) continue;
    const int a = sp(1, p), bsp = sp(2, p);
    if (a < 1 || bsp < 1 || a > data::CSOL2A.NU || bsp > data::CSOL2A.NU) continue;
    sum += (molality(a) * z(a) * z(a)) * (molality(bsp) * z(bsp) * z(bsp)) * entry(w, p);
  }
  return sum;
}

}  // namespace elec
