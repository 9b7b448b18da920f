// Activity-model terms: Bromley's pair interaction coefficient and its water-activity
// counterpart (functions 2, 4), the Pitzer-form second virial coefficient with its
// ionic-strength derivative and osmotic forms (functions 6, 7, 8), and two Debye-Hueckel terms
// (function 23). Functions 2, 4, 6, 7, 8 are vectors over the pairs, computed whole for
// component 1 and served from their caches for the other components.
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/guards.hpp"
#include "functions/work_marks.hpp"
#include "thermo/activity.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr double kExpMinus300 = 5.148200222412013e-131;

// Entry k of a cache; 0.0 outside it.
double cached(const base::Array<double, 1>& cache, int k) {
  return (k >= 1 && cache.allocated() && k <= cache.size()) ? cache(k) : 0.0;
}

// Pair count of a vector function: the argument N truncated, bounded by the cache and, when a
// pair vector is read, by the values that follow its start in AV.
int pair_count(double n, const base::Array<double, 1>& cache, base::idx vector_length) {
  base::idx m = std::max(0, trunc_int(n));
  m = std::min(m, cache.allocated() ? cache.size() : 0);
  if (vector_length >= 0) m = std::min(m, vector_length);
  return static_cast<int>(m);
}

// Parameter n of pair k of the pair-parameter table; 0.0 outside it.
double pair_parameter(int n, int k) {
  const auto& p = data::CSOL2B.A4;
  if (k < 1 || !p.allocated() || k > p.extent(2)) return 0.0;
  return p(n, k);
}

// Returns entry 1 of the cache after filling entries 1..n by `value(i)`; clears the rest of
// the requested range when the cache is shorter.
template <class F>
double fill_cache(base::Array<double, 1>& cache, int n, F value) {
  for (int i = 1; i <= n; ++i) cache(i) = value(i);
  return cached(cache, 1);
}

// The entries of the caches of functions 2 and 4 that may hold values: the highest entry each
// function has filled since the cache's storage was created. Only these functions write values
// into their caches (the solver's restores put back what they wrote), so the entries past the
// mark are +0: a clearing stops there, and a save of the cache need not go past it.
base::idx& filled_mark(const base::Array<double, 1>& cache) {
  struct Mark {
    const double* storage = nullptr;
    base::idx high = 0;
  };
  static Mark two, four;
  Mark& m = &cache == &data::CSOL84.A1 ? two : four;
  if (m.storage != cache.data()) m = {cache.data(), 0};
  m.high = std::min(m.high, cache.allocated() ? cache.size() : 0);
  return m.high;
}

}  // namespace

namespace {

bool stretch_only = true;

// The entries of CACHE that a save keeps: its filled stretch, or with the stretch switched off
// the whole cache.
base::idx kept_extent(const base::Array<double, 1>& cache) {
  if (!cache.allocated()) return 0;
  return stretch_only ? filled_extent(cache) : cache.size();
}

void keep_cache(const base::Array<double, 1>& cache, std::vector<double>& kept) {
  kept.assign(cache.data(), cache.data() + kept_extent(cache));
}

// Writes the kept entries back and clears what was filled past them since.
void put_cache_back(const std::vector<double>& kept, base::Array<double, 1>& cache) {
  if (!cache.allocated()) return;
  const auto n = std::min(static_cast<base::idx>(kept.size()), cache.size());
  std::copy(kept.begin(), kept.begin() + n, cache.data());
  std::fill(cache.data() + n, cache.data() + std::max(n, filled_extent(cache)), 0.0);
}

}  // namespace

base::idx filled_extent(const base::Array<double, 1>& cache) {
  if (&cache != &data::CSOL84.A1 && &cache != &data::CSOL87.A2) return cache.allocated() ? cache.size() : 0;
  return filled_mark(cache);
}

void KeptWork::keep() {
  keep_cache(data::CSOL84.A1, two);
  keep_cache(data::CSOL87.A2, four);
}

void KeptWork::put_back() const {
  put_cache_back(two, data::CSOL84.A1);
  put_cache_back(four, data::CSOL87.A2);
}

namespace work_stretch {
void set_enabled(bool on) { stretch_only = on; }
bool enabled() { return stretch_only; }
}  // namespace work_stretch

double USER2(double& X, base::ArrayRef<const double, 1> V, double& XI, double& N) {
  auto& cache = data::CSOL84.A1;
  const int k = data::CENGIN.KCOMP;
  if (k > 1) return cached(cache, k);
  ISTREN(XI);
  const double is = XI;
  const int n = pair_count(N, cache, V.size());
  base::idx& high = filled_mark(cache);
  high = std::max<base::idx>(high, n);
  return fill_cache(cache, n, [&](int i) {
    const double b = pair_parameter(1, i);
    const double w = V(i);
    if (!(std::fabs(b) > 1e-25)) return 0.0;  // no pair
    const double c = pair_parameter(2, i), d = pair_parameter(3, i);
    // Without a charge product the first term, w^3 / (w + 1.5 I)^2 in effect, is 0: it is
    // left out rather than divided by w.
    if (w == 0.0) return b + c * is + d * is * is;
    const double den = 1.0 + 1.5 * is / w;
    return (0.06 + 0.6 * b) * w / (den * den) + b + c * is + d * is * is;
  });
}

double USER4(double& T, base::ArrayRef<const double, 1> V, double& XI, double& N) {
  auto& cache = data::CSOL87.A2;
  const int k = data::CENGIN.KCOMP;
  if (k > 1) return cached(cache, k);
  const double is = std::min(XI, 200.0);
  if (trunc_int(N) < 1) {
    if (cache.allocated()) {
      base::idx& high = filled_mark(cache);
      std::fill(cache.data(), cache.data() + high, 0.0);
    }
    return 0.0;
  }
  const int n = pair_count(N, cache, V.size());
  base::idx& high = filled_mark(cache);
  high = std::max<base::idx>(high, n);
  if (!(is > 1e-25)) {
    for (int i = 1; i <= n; ++i) cache(i) = 0.0;
    return 0.0;
  }
  const double a = USER5(T, 4, 0);
  const double s = std::pow(is, 0.5);
  const double t = (1.0 + s) - 2.0 * std::log(1.0 + s) - 1.0 / (1.0 + s);
  return fill_cache(cache, n, [&](int i) {
    const double b = pair_parameter(1, i);
    const double w = V(i);
    if (!(std::fabs(b) > 1e-25) || w == 0.0) return 0.0;
    const double c = pair_parameter(2, i), d = pair_parameter(3, i);
    const double y = 1.5 * is / w;
    const double inner = -w * a * t +
                         (0.06 + 0.6 * b) * is * w * w *
                             ((1.0 + 3.0 * is / w) / ((1.0 + y) * (1.0 + y)) - std::log(1.0 + y) / y) / 1.5 +
                         b * is * is / 2.0 + 2.0 * c * is * is * is / 3.0 + 3.0 * d * is * is * is * is / 4.0;
    return -0.018015339999999998 * (2.0 * is / w + (4.606 / w) * inner);
  });
}

namespace {

// The Pitzer-form pair terms at ionic strength XI: x = 2 sqrt(XI), e = exp(-x) (exp(-300)
// from x = 300 on); a negative ionic strength counts as 0.
struct PitzerForm {
  double xi, x, e;
  explicit PitzerForm(double XI) {
    xi = XI > 0.0 ? XI : 0.0;
    x = 2.0 * std::pow(xi, 0.5);
    e = x < 300.0 ? std::exp(-x) : kExpMinus300;
  }
};

double beta0(int i) { return pair_parameter(1, data::CSOL2A.NS + i); }
double beta1(int i) { return pair_parameter(2, data::CSOL2A.NS + i); }

}  // namespace

double USER6(double& X, base::ArrayRef<const double, 1> Y, double& XI, double& N) {
  auto& cache = data::CSOL93.A1;
  const int k = data::CENGIN.KCOMP;
  if (k > 1) return cached(cache, k);
  const int n = pair_count(N, cache, -1);
  if (!(XI > 0.0)) return fill_cache(cache, n, [](int) { return 0.0; });
  const PitzerForm f(XI);
  return fill_cache(cache, n, [&](int i) {
    return beta0(i) + beta1(i) / (2.0 * f.xi) * (1.0 - (1.0 + f.x) * f.e);
  });
}

double USER7(double& X, base::ArrayRef<const double, 1> Y, double& XI, double& N) {
  auto& cache = data::CSOL93.A2;
  const int k = data::CENGIN.KCOMP;
  if (k > 1) return cached(cache, k);
  const int n = pair_count(N, cache, -1);
  const PitzerForm f(XI);
  return fill_cache(cache, n, [&](int i) { return beta1(i) * (1.0 - (1.0 + f.x + 2.0 * f.xi) * f.e); });
}

double USER8(double& X, base::ArrayRef<const double, 1> Y, double& XI, double& N) {
  auto& cache = data::CSOL93.A3;
  const int k = data::CENGIN.KCOMP;
  if (k > 1) return cached(cache, k);
  const int n = pair_count(N, cache, -1);
  const PitzerForm f(XI);
  return fill_cache(cache, n, [&](int i) { return beta0(i) + beta1(i) * f.e; });
}

double USER23(double T, double X, int ICODE) {
  if (vars::value(data::CSETUP.NH2PTR) < 0.01) return 0.0;
  if (ICODE != 1 && ICODE != 2) return 0.0;
  const double a = USER5(T, 4, 0);
  const double s = std::pow(X > 0.0 ? X : 0.0, 0.5);
  if (ICODE == 1) return -a * s / (1.0 + s);
  return -0.767 * a * (s / (1.0 + 1.2 * s) + 1.67 * std::log(1.0 + 1.2 * s));
}

}  // namespace elec
