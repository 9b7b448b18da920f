#include "thermo/params.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "services/names_generation.hpp"
#include "thermo/regression_passes.hpp"
#include "thermo/temperature_reuse.hpp"

namespace elec {

namespace {

// One write of INTER1 into the parameter tables: `v` into *p, or, where `count` > 0, zeros
// into the first two rows of `count` columns of TDVAL starting at p, `stride` apart.
struct Write {
  double* p;
  double v;
  int count;
  int stride;
};

// The writes of the run being recorded for the reuse; null when none is.
std::vector<Write>* recording = nullptr;

void put(double& dst, double v) {
  dst = v;
  if (recording != nullptr) recording->push_back({&dst, v, 0, 0});
}

double quadratic(double t, const double* a) { return a[0] + a[1] * t + a[2] * t * t; }
double logarithmic(double T, const double* a) {
  return a[0] * std::log((T - 243.0) / T) + a[1] / T + a[2];
}
double seven_term(double t, const double* a) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t, t6 = t5 * t;
  return a[0] + a[1] * t + a[2] * t2 + a[3] * t3 + a[4] * t4 + a[5] * t5 + a[6] * t6;
}

// c / (T - pole): a zero coefficient contributes nothing even at the pole; a nonzero one at
// the pole has no value: the evaluation stops with SingularTemperature, which fails the point
// being solved rather than the run.
double pole_term(double c, double T, double pole, double sign) {
  if (c == 0.0) return 0.0;
  const double d = sign * (T - pole);
  if (d == 0.0) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "inter1:  temperature %.6g K is a singular point of the Pitzer temperature "
                  "functions (1/(T - %.0f))",
                  T, pole);
    throw SingularTemperature(T, buf);
  }
  return c / d;
}

void family1(double T, double t) {
  auto& b = data::CSOL2B;
  const int ns = data::CSOL2A.NS;
  for (int k = 1; k <= ns; ++k) {
    if (b.TDGRP(k) < 0) {
      put(b.TDVAL(1, k), 0.0);
      continue;
    }
    const double form = b.TDFORM(k);
    if (form == 0.0) continue;
    for (int i = 1; i <= 3; ++i) {
      const double a[3] = {b.TDCOEF(i, 1, k), b.TDCOEF(i, 2, k), b.TDCOEF(i, 3, k)};
      put(b.TDVAL(i, k), form > 0.0 ? quadratic(t, a) : logarithmic(T, a));
    }
  }
}

// Forms of the general entries by selector (form code m, row r) -> (m - 1) * 2 + r.
enum Form { kQuad, kLog, kSeven, kZero };
constexpr Form kSelector[16] = {kQuad, kQuad, kLog,  kLog,  kQuad, kLog,   kLog,   kQuad,
                                kSeven, kSeven, kSeven, kLog, kLog, kSeven, kSeven, kZero};

// True when the first eight values of an entry (kind, form, the two quadratic rows) are all
// +0: its two quadratic forms then give +0 at any finite temperature.
bool empty_entry(const double* a) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    std::uint64_t w = 0;
    std::memcpy(&w, a + i, sizeof w);
    bits |= w;
  }
  return bits == 0;
}

bool passes_idle();

// The entries that are not empty, listed once per layout of a loaded model: the list holds as
// long as the table does (a model load and every layout move the stamp; a regression pass, which
// may write the table, never uses it). Null while the table must be read entry by entry.
const base::Array<int, 1>* listed_entries() {
  auto& e = data::CENGIN;
  const auto& b = data::CSOL2B;
  if (e.LAYSTP <= 0 || !passes_idle()) {
    e.I1GSTP = -1;
    return nullptr;
  }
  if (e.I1GSTP == e.LAYSTP && e.I1GCNT == b.NGTD && e.I1GLST.allocated()) return &e.I1GLST;
  int n = 0;
  for (int k = 1; k <= b.NGTD; ++k) n += empty_entry(&b.TDGEN(1, k)) ? 0 : 1;
  e.I1GLST.reset();
  e.I1GLST.allocate(n + 1);
  n = 0;
  for (int k = 1; k <= b.NGTD; ++k)
    if (!empty_entry(&b.TDGEN(1, k))) e.I1GLST(++n) = k;
  e.I1GLST(n + 1) = b.NGTD + 1;  // the end mark
  e.I1GSTP = e.LAYSTP;
  e.I1GCNT = b.NGTD;
  return &e.I1GLST;
}

void family2(double T, double t) {
  auto& b = data::CSOL2B;
  const int ns = data::CSOL2A.NS;
  const auto& iam = data::CSOL6.IAMCOL;
  // The table holds room for every entry; most are empty, and those are only cleared.
  const bool skip_empty = std::isfinite(t) && b.TDGEN.extent(1) >= 8;
  const base::Array<int, 1>* listed = skip_empty ? listed_entries() : nullptr;
  int next = 1;  // the next listed entry
  for (int k = 1; k <= b.NGTD; ++k) {
    if (listed != nullptr) {
      const int upto = (*listed)(next);
      const int first = k;
      for (; k < upto && k <= b.NGTD; ++k) {
        b.TDVAL(1, ns + k) = 0.0;
        b.TDVAL(2, ns + k) = 0.0;
      }
      if (recording != nullptr && k > first)
        recording->push_back({&b.TDVAL(1, ns + first), 0.0, k - first, static_cast<int>(b.TDVAL.extent(1))});
      if (k > b.NGTD) break;
      ++next;
    } else if (skip_empty && empty_entry(&b.TDGEN(1, k))) {
      put(b.TDVAL(1, ns + k), 0.0);
      put(b.TDVAL(2, ns + k), 0.0);
      continue;
    }
    const int kind = static_cast<int>(b.TDGEN(1, k));
    if (kind == 2 || kind == 4 || kind == 5 || kind == 6) continue;
    if (kind == 3) {
      for (int q = 1; q <= b.NGTD; ++q) {
        const int col = (iam.allocated() && q <= iam.size()) ? iam(q) : 0;
        if (col == 0) continue;
        const int c = static_cast<int>(b.TDGEN(2, q));
        if (c <= 3)
          put(b.TDVAL(c, col), seven_term(t, &b.TDGEN(3, q)));
        else
          put(b.TDVAL(c - 3, col), logarithmic(T, &b.TDGEN(3, q)));
      }
      continue;
    }
    const double m = b.TDGEN(2, k);
    int start = 3;
    for (int r = 1; r <= 2; ++r) {
      const int s = static_cast<int>((m - 1.0) * 2.0 + r);
      const Form f = (s >= 1 && s <= 16) ? kSelector[s - 1] : kQuad;
      const double* a = &b.TDGEN(start, k);
      double v = 0.0;
      switch (f) {
        case kQuad: v = quadratic(t, a); start += 3; break;
        case kLog: v = logarithmic(T, a); start += 3; break;
        case kSeven: v = seven_term(t, a); start += 7; break;
        case kZero: v = 0.0; break;
      }
      put(b.TDVAL(r, ns + k), v);
    }
  }
}

// Packed index of the pair a < b among n ions.
int packed(int a, int b, int n) { return (a - 1) * n + (b - a) - a * (a - 1) / 2; }

// The Pitzer model's Debye-Hueckel slope A-phi at T (K); stops with SingularTemperature at its
// poles, 263 K and 680 K.
double aphi_at(double T) {
  return 0.33690154552459717 - 6.3210043e-4 * T + 9.142523765563965 / T - 1.35143986e-2 * std::log(T) +
         pole_term(2.26089488e-3, T, 263.0, 1.0) + 1.92118597e-6 * T * T + pole_term(45.2586464, T, 680.0, -1.0);
}

void family3(double T) {
  auto& u = data::CUNTHM;
  put(u.APHI, aphi_at(T));
  const auto& k = data::CSOL1K;
  auto& m = data::CSOL2M;
  const auto& z = data::CSOL2F.ZERM;
  for (int j = 1; j <= u.NPZBIN; ++j) {
    const double* c = &k.PZBCOF(1, j);
    const double v = c[0] + c[1] * T + c[2] / T + c[3] * std::log(T) + pole_term(c[4], T, 263.0, 1.0) +
                     c[5] * T * T + pole_term(c[6], T, 680.0, -1.0) + pole_term(c[7], T, 227.0, 1.0);
    const int mc = m.IPZION(k.IPZBIN(1, j));
    const int na = std::abs(m.IPZION(k.IPZBIN(2, j)));
    switch (k.IPZBIN(3, j)) {
      case 1: put(m.PZB0(mc, na), v); break;
      case 2: put(m.PZB1(mc, na), v); break;
      case 3: put(m.PZB2(mc, na), v); break;
      case 4:
        put(m.PZC(mc, na), v / (2.0 * std::sqrt(std::fabs(z(m.IPZCAT(mc)) * z(m.IPZANI(na))))));
        break;
      default: break;
    }
  }
  const int ncat = data::CSOL2A.NPCAT, nani = data::CSOL2A.NPANI;
  for (int j = 1; j <= u.NPZTER; ++j) {
    const double* c = &k.PZTCOF(1, j);
    const double v = c[0] + c[1] * T + c[2] / T + c[3] * std::log(T) +
                     pole_term(c[4], T, 263.0, 1.0) + c[5] * T * T;
    const int e1 = k.IPZTER(1, j), e2 = k.IPZTER(2, j), e3 = k.IPZTER(3, j);
    auto P = [&](int s) { return m.IPZION(s); };
    auto Q = [&](int s) { return m.IPZNPS(s); };  // a neutral species' place in the neutral list
    switch (k.IPZTER(4, j)) {
      case 1: put(m.PZLNN(Q(e1), Q(e2)), v); break;
      case 2: put(m.PZLNC(Q(e1), P(e2)), v); break;
      case 3: put(m.PZLNA(Q(e1), std::abs(P(e2))), v); break;
      case 4: put(m.PZZETA((Q(e1) - 1) * ncat + P(e2), std::abs(P(e3))), v); break;
      case 11:
        put(m.PZTHC(packed(std::min(P(e1), P(e2)), std::max(P(e1), P(e2)), ncat)), v);
        break;
      case 12:
        put(m.PZPSIC(packed(std::min(P(e1), P(e2)), std::max(P(e1), P(e2)), ncat), std::abs(P(e3))), v);
        break;
      case 13: {
        const int a = std::abs(P(e1)), b = std::abs(P(e2));
        put(m.PZTHA(packed(std::min(a, b), std::max(a, b), nani)), v);
        break;
      }
      case 14: {
        const int a = std::abs(P(e1)), b = std::abs(P(e2));
        put(m.PZPSIA(packed(std::min(a, b), std::max(a, b), nani), P(e3)), v);
        break;
      }
      default: break;
    }
  }
}

// True when a run of INTER1 writes nothing but its tables: no regression value and no
// reference state is passed into the model data.
bool passes_idle() {
  const auto& g = data::CENGIN;
  const auto& u = data::CUNTHM;
  return ((u.IREGPS == 0 && g.IREGPV == 0) || g.NPRVAR <= 0) && g.NREFC <= 0;
}

// ---------------------------------------------------------------------------------------
// The reuse of INTER1's results per temperature (temperature_reuse).
//
// INTER1 reads, besides T: CSOL2A.NS, NPCAT, NPANI; CSOL2B.NGTD, TDGRP, TDFORM, TDCOEF, TDGEN;
// CSOL6.IAMCOL (1..NGTD); CUNTHM.IPITZ, NPZBIN, NPZTER; CSOL1K.PZBCOF, IPZBIN, PZTCOF, IPZTER;
// CSOL2M.IPZION, IPZNPS, IPZCAT, IPZANI; CSOL2F.ZERM; and, for the regression and reference
// passes, CENGIN/CUNTHM's pass switches (no reuse while a pass is in force). It writes
// CSOL2B.TDVAL; CUNTHM.APHI; CSOL2M.PZB0, PZB1, PZB2, PZC, PZLNN, PZLNC, PZLNA, PZZETA, PZTHC,
// PZPSIC, PZTHA, PZPSIA; CENGIN.I1VALD, I1TEMP, I1LAYS (and the listing of the general entries,
// CENGIN.I1GSTP, I1GCNT, I1GLST after LAYSTP, which only saves work). A kept run is the
// sequence of its writes into the tables; it holds while the inputs above (compared as a copy:
// the contents of the parts read, and where every table read or written stands) and the names
// generation are unchanged. A temperature not kept is evaluated and its writes recorded in the
// oldest of the slots; every kept run is dropped when the inputs differ from the copy, while a
// pass is in force and when the switch is set, and is formed again at its next use.

// A copy of INTER1's inputs, compared with the tables or taken from them.
class Inputs {
 public:
  bool same() {
    take_ = false;
    same_ = true;
    at_ = 0;
    walk();
    return same_ && at_ == kept_.size();
  }
  // The key is sized by a first walk and then copied at its full length at once, not grown
  // through copies of itself.
  void take() {
    kept_.clear();
    size_ = 0;
    sizing_ = true;
    walk();
    sizing_ = false;
    kept_.reserve(size_);
    take_ = true;
    walk();
    take_ = false;
  }
  void clear() { kept_.clear(); }

 private:
  void add(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    if (sizing_) {
      size_ += n;
      return;
    }
    if (take_) {
      kept_.insert(kept_.end(), b, b + n);
      return;
    }
    if (!same_) return;
    if (at_ + n > kept_.size() || (n > 0 && std::memcmp(kept_.data() + at_, b, n) != 0)) {
      same_ = false;
      return;
    }
    at_ += n;
  }
  template <class V>
  void value(V v) {
    add(&v, sizeof v);
  }
  // Where a table stands and its shape.
  template <class T, int R>
  void place(const base::Array<T, R>& a) {
    value(a.allocated() ? static_cast<const void*>(a.data()) : nullptr);
    for (int d = 1; d <= R; ++d) value(a.allocated() ? a.extent(d) : 0);
  }
  // Where a table stands, its shape and the contents of its first `cols` columns (last index).
  template <class T, int R>
  void columns(const base::Array<T, R>& a, long long cols) {
    place(a);
    if (!a.allocated() || a.extent(R) <= 0) return;
    const long long n = std::clamp<long long>(cols, 0, a.extent(R));
    add(a.data(), static_cast<std::size_t>(n * (a.size() / a.extent(R))) * sizeof(T));
  }
  template <class T, int R>
  void whole(const base::Array<T, R>& a) {
    columns(a, a.allocated() ? a.extent(R) : 0);
  }
  void walk() {
    const auto& b = data::CSOL2B;
    const auto& k = data::CSOL1K;
    const auto& m = data::CSOL2M;
    const auto& u = data::CUNTHM;
    const int ns = data::CSOL2A.NS;
    value(names_generation());
    value(ns);
    value(data::CSOL2A.NPCAT);
    value(data::CSOL2A.NPANI);
    value(b.NGTD);
    value(u.IPITZ);
    value(u.NPZBIN);
    value(u.NPZTER);
    columns(b.TDGRP, ns);
    columns(b.TDFORM, ns);
    columns(b.TDCOEF, ns);
    columns(b.TDGEN, b.NGTD);
    // The column list is read for the general entries only (1..NGTD): the room past them, most
    // of the table, is not an input.
    columns(data::CSOL6.IAMCOL, b.NGTD);
    columns(k.PZBCOF, u.NPZBIN);
    columns(k.IPZBIN, u.NPZBIN);
    columns(k.PZTCOF, u.NPZTER);
    columns(k.IPZTER, u.NPZTER);
    whole(m.IPZION);
    whole(m.IPZNPS);
    whole(m.IPZCAT);
    whole(m.IPZANI);
    whole(data::CSOL2F.ZERM);
    // The tables written: the kept writes point into them.
    place(b.TDVAL);
    place(m.PZB0);
    place(m.PZB1);
    place(m.PZB2);
    place(m.PZC);
    place(m.PZLNN);
    place(m.PZLNC);
    place(m.PZLNA);
    place(m.PZZETA);
    place(m.PZTHC);
    place(m.PZPSIC);
    place(m.PZTHA);
    place(m.PZPSIA);
  }

  std::vector<unsigned char> kept_;
  std::size_t at_ = 0, size_ = 0;
  bool same_ = true;
  bool take_ = false, sizing_ = false;
};

// A zero run of a kept sequence: its first entry and its column count.
using ZeroRun = std::pair<double*, int>;

struct KeptRun {
  std::uint64_t t_bits = 0;  // the temperature, bit for bit
  bool used = false;
  std::vector<Write> writes;
  // The sequence's zero runs (the empty general entries), when no other write of it lands in
  // them; empty otherwise.
  std::vector<ZeroRun> runs;

  // Notes the zero runs after recording.
  void note_runs() {
    runs.clear();
    for (const Write& w : writes)
      if (w.count > 0) runs.emplace_back(w.p, w.count);
    for (const Write& w : writes) {
      if (w.count > 0) continue;
      for (const Write& z : writes) {
        if (z.count == 0) continue;
        const std::ptrdiff_t d = w.p - z.p;
        if (d >= 0 && d < static_cast<std::ptrdiff_t>(z.count) * z.stride && d % z.stride < 2) {
          runs.clear();
          return;
        }
      }
    }
  }
};

struct KeptRuns {
  // Eight: a point brings the parameters to its temperature and to the temperature derivatives'
  // step, so a run that goes back and forth among a few temperatures meets about twice as many.
  static constexpr int kSlots = 8;
  bool enabled = true;
  int depth = 0;         // points being solved
  bool checked = false;  // the inputs were compared in this point
  // The zero runs that the last run of INTER1 in this point wrote, or replayed, and that stand
  // since: within a point nothing but INTER1 writes the general entries' part of TDVAL
  // (VIRFIL writes the parameter sets' columns, which come before it), so a replay of a
  // sequence with the same runs need not write those zeros again. Empty when not known.
  std::vector<ZeroRun> standing;
  Inputs inputs;
  KeptRun runs[kSlots];
  int next = 0;
  void drop() {
    for (auto& r : runs) r.used = false;
    inputs.clear();
    checked = false;
    standing.clear();
  }
};

KeptRuns& kept() {
  static KeptRuns k;
  return k;
}

std::uint64_t bits_of(double x) {
  std::uint64_t w = 0;
  std::memcpy(&w, &x, sizeof w);
  return w;
}

// True once the kept runs are known to belong to the current inputs (they are dropped where
// they do not): compared at the first use in a point and at every use outside one.
void confirm_inputs(KeptRuns& k) {
  if (k.depth > 0 && k.checked) return;
  if (!k.inputs.same()) {
    k.drop();
    k.inputs.take();
  }
  k.checked = k.depth > 0;
}

void replay(const std::vector<Write>& writes, bool zeros_stand) {
  for (const Write& w : writes) {
    if (w.count == 0) {
      *w.p = w.v;
      continue;
    }
    if (zeros_stand) continue;
    double* p = w.p;
    for (int c = 0; c < w.count; ++c, p += w.stride) {
      p[0] = 0.0;
      p[1] = 0.0;
    }
  }
}

// Stops recording however the evaluation ends.
struct Recording {
  explicit Recording(std::vector<Write>* into) { recording = into; }
  ~Recording() { recording = nullptr; }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
};

void evaluate(double T) {
  const double t = T - 273.15;
  // The regression parameters reach their tables before any function is evaluated.
  inter1_parameter_pass();
  family1(T, t);
  if (data::CSOL2B.NGTD > 0) family2(T, t);
  if (data::CUNTHM.IPITZ > 0) family3(T);
  inter1_reference_pass();
}

}  // namespace

namespace temperature_reuse {
void set_enabled(bool on) {
  kept().enabled = on;
  forget();
}
bool enabled() { return kept().enabled; }
void forget() { kept().drop(); }
void begin_point() {
  ++kept().depth;
  kept().checked = false;
  kept().standing.clear();
}
void end_point() {
  kept().depth = std::max(kept().depth - 1, 0);
  kept().checked = false;
  kept().standing.clear();
}
}  // namespace temperature_reuse

void INTER1(double T) {
  auto& k = kept();
  auto& e = data::CENGIN;
  // An evaluation stopped at a singular temperature leaves the tables partly written: they are
  // no longer those of the temperature of the last complete run.
  struct Incomplete {
    KeptRuns& k;
    data::CENGIN_t& e;
    bool done = false;
    ~Incomplete() {
      if (done) return;
      e.I1VALD = 0;
      k.standing.clear();
    }
  } incomplete{k, e};
  if (!k.enabled || !passes_idle()) {
    // A pass may write the input tables: nothing kept from before holds after it.
    if (k.enabled) k.drop();
    evaluate(T);
  } else {
    confirm_inputs(k);
    const std::uint64_t key = bits_of(T);
    KeptRun* found = nullptr;
    for (auto& r : k.runs)
      if (r.used && r.t_bits == key) found = &r;
    if (found != nullptr) {
      replay(found->writes, !found->runs.empty() && found->runs == k.standing);
    } else {
      KeptRun& r = k.runs[k.next];
      k.next = (k.next + 1) % KeptRuns::kSlots;
      r.used = false;
      r.writes.clear();
      {
        Recording on(&r.writes);
        evaluate(T);
      }
      r.t_bits = key;
      r.used = true;
      r.note_runs();
      found = &r;
    }
    if (k.depth > 0) k.standing = found->runs;
    else k.standing.clear();
  }
  incomplete.done = true;
  e.I1VALD = passes_idle() ? 1 : 0;
  e.I1TEMP = T;
  e.I1LAYS = e.LAYSTP;
}

bool pitzer_slope_positive(double T) {
  if (data::CUNTHM.IPITZ <= 0) return true;
  if (T == 263.0 || T == 680.0) return false;
  const double a = aphi_at(T);
  return std::isfinite(a) && a > 0.0;
}

void inter1_at(double T) {
  const auto& e = data::CENGIN;
  if (e.I1VALD == 1 && e.I1TEMP == T && e.I1LAYS == e.LAYSTP && passes_idle()) return;
  INTER1(T);
}

}  // namespace elec
