// The Soave-Redlich-Kwong equation of state of the vapour and organic-liquid phases: mixture
// parameters with the water term, the root by the reverse-communication searches, fugacity
// coefficients and the enthalpy and entropy departures.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "data/records.hpp"
#include "eos/compressibility_only.hpp"
#include "eos/eos.hpp"
#include "eos/srk_results.hpp"
#include "modelfile/readdb.hpp"

namespace elec {

namespace compressibility_only {
namespace {
bool& flag() {
  static bool on = true;
  return on;
}
}  // namespace
void set_enabled(bool on) { flag() = on; }
bool enabled() { return flag(); }
}  // namespace compressibility_only

namespace {
bool same_bits(const double* a, const double* b, int n) {
  return n <= 0 || std::memcmp(a, b, static_cast<std::size_t>(n) * sizeof(double)) == 0;
}
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

// The next slot of a ring of SIZE slots, NEXT the one after it and USED the slots filled.
int take_slot(int& next, int& used, int size) {
  const int slot = next;
  next = (next + 1) % size;
  used = std::max(used, slot + 1);
  return slot;
}

// One evaluation of SRKF with the inputs it was made from (see eos/srk_results.hpp).
struct KeptEvaluation {
  double T = 0.0, P = 0.0;
  int iphase = 0, full = 0, np = 0, frame = 0, cubic = 0, rows = 0, organic = 0;
  std::vector<double> x, pairs, phi;
  double Z = 0.0, hdep = 0.0, sdep = 0.0;
  int ierr = 0;
};

// The temperature part of one pass: the interaction rows, the alpha functions and the pair
// attraction matrix at TP, with the water term's 1 - Tr^0.8 (see eos/srk_results.hpp).
struct PassKey {
  double tp = 0.0;
  int np = 0, frame = 0, rows = 0, organic = 0;
  bool operator==(const PassKey& o) const {
    return same_bits(tp, o.tp) && np == o.np && frame == o.frame && rows == o.rows && organic == o.organic;
  }
};
struct KeptPass {
  PassKey key;
  double fw = 0.0;
  std::vector<double> pairs, alf, at, kij, gw, aij;
};

struct KeptEvaluations {
  std::array<KeptEvaluation, 8> slot;
  std::array<KeptPass, 4> pass;
  int used = 0, next = 0, pass_used = 0, pass_next = 0;
  void clear() { used = next = pass_used = pass_next = 0; }
};

KeptEvaluations& kept() {
  static KeptEvaluations k;
  return k;
}

bool& results_flag() {
  static bool on = true;
  return on;
}


// The pair rows' entries that SRKF reads, in order, into `out`.
void read_pairs(std::vector<double>& out) {
  out.clear();
  const int nrows = modelfile::control_item(22);
  const auto& rows = data::CSOL2G.EOSPAR;
  for (int r = 1; r <= nrows && r <= rows.extent(2); ++r)
    for (int k = 1; k <= 6; ++k) out.push_back(rows(k, r));
}
}  // namespace

namespace srk_results {
void set_enabled(bool on) {
  results_flag() = on;
  kept().clear();
}
bool enabled() { return results_flag(); }
}  // namespace srk_results

namespace {
constexpr double kR = 8.205e-5;   // m3 atm/(mol K)
constexpr double kRcal = 1.9872;  // cal/(mol K)

// Fills the interaction matrix and the water-term parameters of the model's rows at T, then
// the correlated hydrogen sulfide pairs. The matrix is rebuilt on every pass, so that the
// correlated pairs follow the temperature whether or not the model lists rows.
void interaction_parameters(double T, int np) {
  auto& kij = data::CSOL20.A6;
  auto& gw = data::CSOL20.A7;
  for (int j = 1; j <= np; ++j) {
    gw(j) = 0.0;
    for (int i = 1; i <= np; ++i) kij(i, j) = 0.0;
  }
  const int nrows = modelfile::control_item(22);
  const auto& rows = data::CSOL2G.EOSPAR;
  for (int r = 1; r <= nrows && r <= rows.extent(2); ++r) {
    const int i = static_cast<int>(rows(1, r)), j = static_cast<int>(rows(2, r));
    const int lo = std::min(i, j), hi = std::max(i, j);
    if (lo < 1 || hi > np) continue;
    const double k = rows(3, r) + rows(5, r) * T + rows(6, r) / T;
    kij(lo, hi) = kij(hi, lo) = k;
    if (lo == 1) gw(hi) = rows(4, r);
  }
  SRKHYDRCARB(T);
}

// Pressure and its volume derivative of the mixture (a, b) at V; a volume at or below the
// co-volume is taken just above it.
void pressure(double T, double a, double b, double V, double& pc, double& dpdv) {
  const double vb = std::max(V - b, 1e-12 * b);
  const double vv = V * (V + b);
  pc = kR * T / vb - a / vv;
  dpdv = a * (2.0 * V + b) / (vv * vv) - kR * T / (vb * vb);
}
}  // namespace

void SRKHYDRCARB(double T) {
  const int np = data::CSOL2A.NP;
  const auto& map = data::CSOL148.IHCMAP;
  if (!map.allocated()) return;
  int h = 0;
  for (int k = 1; k <= np && k + 1 <= map.size(); ++k)
    if (map(k + 1) == 2) h = k;
  if (h == 0) return;
  auto& kij = data::CSOL20.A6;
  const auto& crit = data::CSOL2G.CRITSP;
  const bool organic_codes = modelfile::control_item(123) > 0;
  for (int k = 1; k <= np && k + 1 <= map.size(); ++k) {
    if (organic_codes) {
      const int code = data::CSOL2A.NCOMP(1, k + 1);
      if (code < 8501 || code > 8899) continue;
    }
    if (map(k + 1) != 1 || kij(k, h) != 0.0) continue;
    const double w = std::min(crit(3, k), 0.438);
    const double tr = T / crit(1, k);
    const double v = 0.60154 - 1.7208 * w + 1.35369 * w * w -
                     (0.80127 - 3.7062 * w + 4.35889 * w * w) / tr;
    kij(k, h) = kij(h, k) = v;
  }
}

void SRKCUBIC(double A, double B, int IPHASE, double& Z) {
  int n = 0;
  double r1, r2, r3;
  QOECBC(1.0, -1.0, A - B - B * B, -A * B, n, r1, r2, r3);
  double liquid, vapour;
  if (n >= 3) {
    liquid = r1 >= 0.0 ? r1 : (r2 >= 0.0 ? r2 : r3);
    vapour = r3;
  } else if (n == 2) {
    liquid = r1 >= 0.0 ? r1 : r2;
    vapour = r2;
  } else {
    liquid = vapour = r1;
  }
  const double c = IPHASE == 2 ? vapour : liquid;
  Z = B > c ? 1.63 * B : c;
}

void SRKF(double T, double P, const double* X, int IPHASE, int MODE, double* PHI, double& Z,
          double& HDEP, double& SDEP, int& IERR) {
  const int np = data::CSOL2A.NP;
  IERR = 0;
  Z = 1.0;
  HDEP = SDEP = 0.0;
  if (MODE > 1)
    for (int k = 0; k < np; ++k) PHI[k] = 1.0;
  if (data::CSOL127.MSEFRAME == 3 && IPHASE == 2) return;
  if (data::CENGIN.ISRKON == 0) return;

  auto& w = data::CSOL20;
  auto& bi = w.A1;
  auto& ai = w.A2;
  auto& mi = w.A3;
  auto& at = w.A4;
  auto& alf = w.A5;
  auto& kij = w.A6;
  auto& gw = w.A7;
  auto& x = w.A8;
  auto& aij = w.A9;
  auto& ew = w.A10;
  auto& dat = w.A11;
  const auto& crit = data::CSOL2G.CRITSP;

  // Pure-component constants, recomputed after a change of the critical data.
  if (mi(1) == 0.0) {
    kept().clear();
    for (int k = 1; k <= np; ++k) {
      const double tc = crit(1, k), pc = crit(2, k), om = crit(3, k);
      bi(k) = 7.108840717500001e-6 * tc / pc;
      ai(k) = 2.877883607750625e-9 * tc * tc / pc;
      mi(k) = om * (1.55171 - 0.15613 * om) + w.A13(k);
    }
  }

  // A kept evaluation with the same inputs gives the results (see eos/srk_results.hpp).
  const bool keep = srk_results::enabled();
  const int full = MODE > 1 ? 1 : 0;
  static thread_local std::vector<double> pairs;
  if (keep) {
    read_pairs(pairs);
    const int frame = data::CSOL127.MSEFRAME, cubic = data::CENGIN.ICUBFB;
    const int rows = modelfile::control_item(22), organic = modelfile::control_item(123);
    auto& k = kept();
    for (int e = 0; e < k.used; ++e) {
      const KeptEvaluation& h = k.slot[static_cast<std::size_t>(e)];
      if (!same_bits(h.T, T) || !same_bits(h.P, P) || h.iphase != IPHASE || h.full < full || h.np != np ||
          h.frame != frame || h.cubic != cubic || h.rows != rows || h.organic != organic ||
          !same_bits(h.x.data(), X, np) || h.pairs.size() != pairs.size() ||
          !same_bits(h.pairs.data(), pairs.data(), static_cast<int>(pairs.size())))
        continue;
      Z = h.Z;
      IERR = h.ierr;
      if (full) {
        for (int j = 0; j < np; ++j) PHI[j] = h.phi[static_cast<std::size_t>(j)];
        HDEP = h.hdep;
        SDEP = h.sdep;
      }
      return;
    }
  }
  // Keeps this evaluation's results, unless it switched off the cubic fall-back.
  const int cubic_in = data::CENGIN.ICUBFB;
  auto store = [&] {
    if (!keep || data::CENGIN.ICUBFB != cubic_in) return;
    auto& k = kept();
    KeptEvaluation& h =
        k.slot[static_cast<std::size_t>(take_slot(k.next, k.used, static_cast<int>(k.slot.size())))];
    h.T = T;
    h.P = P;
    h.iphase = IPHASE;
    h.full = full;
    h.np = np;
    h.frame = data::CSOL127.MSEFRAME;
    h.cubic = cubic_in;
    h.rows = modelfile::control_item(22);
    h.organic = modelfile::control_item(123);
    h.x.assign(X, X + np);
    h.pairs = pairs;
    h.phi.assign(PHI, PHI + (full ? np : 0));
    h.Z = Z;
    h.hdep = HDEP;
    h.sdep = SDEP;
    h.ierr = IERR;
  };

  double sum = 0.0;
  for (int k = 1; k <= np; ++k) {
    x(k) = std::max(0.0, X[k - 1]);
    sum += x(k);
  }
  if (sum <= 0.0) return;
  double b = 0.0;
  for (int k = 1; k <= np; ++k) {
    x(k) /= sum;
    b += x(k) * bi(k);
  }

  const int frame = data::CSOL127.MSEFRAME;
  const bool org_flag = modelfile::control_item(123) != 0;
  const auto& names = data::CSOL2J.VNAME;
  double a = 0.0;
  // Z alone needs no temperature derivative: the pass at T + 0.01 K is left out then (see
  // eos/compressibility_only.hpp).
  const bool z_only = MODE < 2 && compressibility_only::enabled();
  const int organic_item = modelfile::control_item(123), rows_item = modelfile::control_item(22);
  for (int pass = z_only ? 2 : 1; pass <= 2; ++pass) {
    const double tp = pass == 1 ? T + 0.01 : T;
    const PassKey key{tp, np, frame, rows_item, organic_item};
    // The temperature part kept for this temperature, when the same inputs made it (the
    // evaluation's key less T, P, the phase, the composition and the mode).
    const KeptPass* hit = nullptr;
    if (keep) {
      const auto& k = kept();
      for (int e = 0; e < k.pass_used && !hit; ++e) {
        const KeptPass& h = k.pass[static_cast<std::size_t>(e)];
        if (h.key == key && h.pairs == pairs) hit = &h;
      }
    }
    double fw;
    if (hit) {
      fw = hit->fw;
      for (int k = 1; k <= np; ++k) {
        alf(k) = hit->alf[static_cast<std::size_t>(k - 1)];
        at(k) = hit->at[static_cast<std::size_t>(k - 1)];
        gw(k) = hit->gw[static_cast<std::size_t>(k - 1)];
      }
      for (int j = 1; j <= np; ++j)
        for (int i = 1; i <= np; ++i) {
          const auto e = static_cast<std::size_t>((j - 1) * np + (i - 1));
          kij(i, j) = hit->kij[e];
          aij(i, j) = hit->aij[e];
        }
    } else {
      interaction_parameters(tp, np);
      // 1 - Tr^0.8 of water (vapour-phase species 1): its alpha and the water term both take it.
      const double trw = tp / crit(1, 1);
      fw = 1.0 - std::pow(trw, 0.8);
      for (int k = 1; k <= np; ++k) {
        const double tr = tp / crit(1, k);
        double al;
        if (names(k + 1) == "H2VAP") {
          al = 1.202 * std::exp(-0.30228 * tr);
        } else if (k == 1) {
          if (frame == 1 && !org_flag) {
            const double s = 1.0 - std::sqrt(tr);
            al = 1.0 + 1.318711 * s + 2.304407 * s * s;
          } else {
            al = 1.0 + 0.662 * fw;
          }
          al *= al;
        } else {
          al = 1.0 + mi(k) * (1.0 - std::sqrt(tr));
          al *= al;
        }
        alf(k) = al;
        at(k) = ai(k) * al;
      }
      for (int j = 1; j <= np; ++j)
        for (int i = 1; i <= np; ++i) aij(i, j) = std::sqrt(at(i) * at(j)) * (1.0 - kij(i, j));
      if (keep) {
        auto& k = kept();
        const int slot = take_slot(k.pass_next, k.pass_used, static_cast<int>(k.pass.size()));
        KeptPass& h = k.pass[static_cast<std::size_t>(slot)];
        h.key = key;
        h.fw = fw;
        h.pairs = pairs;
        h.alf.assign(static_cast<std::size_t>(np), 0.0);
        h.at.assign(static_cast<std::size_t>(np), 0.0);
        h.gw.assign(static_cast<std::size_t>(np), 0.0);
        h.kij.assign(static_cast<std::size_t>(np * np), 0.0);
        h.aij.assign(static_cast<std::size_t>(np * np), 0.0);
        for (int q = 1; q <= np; ++q) {
          h.alf[static_cast<std::size_t>(q - 1)] = alf(q);
          h.at[static_cast<std::size_t>(q - 1)] = at(q);
          h.gw[static_cast<std::size_t>(q - 1)] = gw(q);
        }
        for (int j = 1; j <= np; ++j)
          for (int i = 1; i <= np; ++i) {
            const auto e = static_cast<std::size_t>((j - 1) * np + (i - 1));
            h.kij[e] = kij(i, j);
            h.aij[e] = aij(i, j);
          }
      }
    }
    // Composition-dependent water term.
    double s = 0.0;
    for (int k = 1; k <= np; ++k) s += x(k) * gw(k) * fw;
    const double x1 = x(1);
    ew(1) = s * x1 * (2.0 - x1);
    for (int k = 2; k <= np; ++k) ew(k) = (gw(k) * fw - s) * x1 * x1;
    a = x1 * x1 * s;
    for (int j = 1; j <= np; ++j)
      for (int i = 1; i <= np; ++i) a += x(i) * x(j) * aij(i, j);
    if (z_only) continue;
    for (int j = 1; j <= np; ++j)
      for (int i = 1; i <= np; ++i)
        dat(i, j) = pass == 1 ? aij(i, j) : (dat(i, j) - aij(i, j)) / 0.01;
  }
  // Temperature derivative of the attraction; the water term does not enter it.
  double dadt = 0.0;
  for (int j = 1; j <= np && !z_only; ++j)
    for (int i = 1; i <= np; ++i) dadt += x(i) * x(j) * dat(i, j);

  // Root search by reverse communication.
  const double rt = kR * T;
  const double tpc = 0.20268 * a / (b * kR);
  const double vc = 3.8473 * b;
  int imode = T < tpc ? 1 : 2;
  const double vlim = imode == 1 ? vc : (IPHASE == 1 ? 4.2 * b : b);
  int ipure = np == 1 ? -1 : 0;
  int istate = 4, iter = 0;
  double v = 0.0, pcalc = 0.0, dpdv = 0.0, pext = 0.0;
  double ve = 0.0, pe = 0.0, de = 0.0;  // the last evaluated point
  // The searches cap their evaluations; the bound here only guards against a search that
  // would cycle without counting.
  for (int calls = 0;; ++calls) {
    if (calls > 1000) {
      istate = 5;
      break;
    }
    if (IPHASE == 1) XLQROOT(istate, imode, b, vc, vlim, T, P, v, pcalc, dpdv, ipure, iter, pext, kR);
    else XVPROOT(istate, imode, b, vc, vlim, T, P, v, pcalc, dpdv, ipure, iter, pext, kR);
    if (istate < 1 || istate > 3) break;
    pressure(T, a, b, v, pcalc, dpdv);
    ve = v;
    pe = pcalc;
    de = dpdv;
  }
  v = ve;
  pcalc = pe;
  dpdv = de;
  if (istate == 5) {
    IERR = IPHASE == 1 ? 1 : 2;
  } else if (std::fabs(pcalc - P) <= 0.009999999776482582 * P) {
    IERR = 0;
  } else if (data::CENGIN.ICUBFB == 1) {
    bool forbidden = false;
    for (int k = 1; k <= np && !forbidden; ++k) {
      if (x(k) <= 0.0) continue;
      for (int c = 1; c <= 10; ++c)
        if (data::CSOL2A.NCOMP(c, k + 1) == 403) forbidden = true;
    }
    if (forbidden) {
      data::CENGIN.ICUBFB = 0;
      IERR = -1;
    } else {
      double zc;
      SRKCUBIC(a * P / (rt * rt), b * P / rt, IPHASE, zc);
      if (IPHASE != 2 || (v * pcalc / rt) / zc <= 10.0) {
        pcalc = P;
        v = zc * rt / P;
        IERR = 0;
      } else {
        IERR = 2;
      }
    }
  } else {
    IERR = -1;
  }
  if (IERR == -1 && IPHASE == 2 && imode == 2) IERR = -2;

  if (pcalc <= 1e-35) pcalc = P;
  Z = pcalc * v / rt;
  if (IPHASE == 1 && v * dpdv != 0.0 && -1.0 / (v * dpdv) > 0.005) IERR = -1;
  const double A = a * pcalc / (rt * rt), B = b * pcalc / rt;
  if (MODE < 2) {
    store();
    return;
  }

  const double l1 = std::log1p(B / Z);
  const double lzb = std::log(std::max(Z - B, 1e-300));
  const double c = IPHASE == 2 ? (P / pcalc) * (P / pcalc) : (IPHASE == 1 ? (pcalc / P) * (pcalc / P) : 1.0);
  for (int k = 1; k <= np; ++k) {
    double sk = 0.0;
    for (int j = 1; j <= np; ++j) sk += x(j) * aij(k, j);
    double lp = (Z - 1.0) * bi(k) / b - lzb - (A / B) * ((2.0 * sk + ew(k)) / a - bi(k) / b) * l1;
    lp = std::clamp(lp, -69.0, 69.0);
    PHI[k - 1] = std::exp(lp) * c;
  }
  const double d = dadt / (kR * b);
  HDEP = kRcal * T * (Z - 1.0 - (A / B - d) * l1);
  SDEP = kRcal * (lzb + d * l1);
  store();
}

}  // namespace elec
