// What an equation's evaluation reads, from the layout (see pass_reads.hpp).
#include "solver/pass_reads.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "data/records.hpp"
#include "functions/usval_forms.hpp"
#include "functions/text_reuse.hpp"
#include "services/names_generation.hpp"
#include "thermo/vars.hpp"

namespace elec::solver {

namespace {

// The argument entries of the built-in term t that USVAL reads: [first, first + n).
struct Arguments {
  int first = 0, n = 0;
};
Arguments arguments(int t, int f) {
  const auto& x = data::CSOL99;
  if (vars::outside(t, x.EXTRM3.extent(1))) return {};
  const int n = f >= 1 && f <= 32 ? usval_forms::kUsed[static_cast<std::size_t>(f)] : 0;
  const base::idx nargs = std::min({x.EXARGI.extent(1), x.EXARGV.extent(1), data::CSOL100.A2.extent(1),
                                    static_cast<base::idx>(data::CSOLRD.NEXARG)});
  const int first = x.EXTRM3(t);
  if (first < 1 || first + n - 1 > nargs) return {};  // USVAL then calls nothing
  return {first, n};
}

}  // namespace

BuiltIn built_in(int t) {
  const int f = usval_forms::function_of(t);
  if (f != 5 && f != 20) return {f, 0};
  const Arguments a = arguments(t, f);
  const int k = f == 5 ? 2 : 1;  // the code's argument position
  if (a.n < k) return {f, 0};
  const auto& x = data::CSOL99;
  const int j = a.first + k - 1;
  // A constant entry gives the code; a variable entry gives it at the time of the call; any
  // other entry leaves the argument block as the last call left it.
  if (x.EXARGI(j) != 1) return {f, kVariableCode};
  return {f, static_cast<int>(x.EXARGV(j))};
}

bool reads_derivative_sums(BuiltIn b) {
  if (b.f == 5) return b.code == 6 || b.code == 31 || b.code == kVariableCode;
  if (b.f == 20) return b.code == 48 || b.code == 55 || b.code == kVariableCode;
  return false;
}

bool equation_reads(int e, int first, std::vector<int>& reads) {
  const auto& l = data::CSOL3L;
  const auto& x = data::CSOL99;
  bool described = true;
  // A definition's first term and first structure entry are its variable, which it writes.
  const int own = l.KE(1, e) == 2 ? 1 : 0;
  const int t1 = x.EXEQPT(e + 1);
  for (int t = x.EXEQPT(e) + own; t < t1; ++t) {
    switch (x.EXTRM1(t)) {
      case 1: {
        const int f = usval_forms::function_of(t);
        const Arguments a = arguments(t, f);
        for (int k = 1; k <= a.n; ++k) {
          const char form = usval_forms::argument_form(f, k);
          const int j = a.first + k - 1;
          if (form == 'V') described = false;
          else if (form != '-' && x.EXARGI(j) == 2) reads.push_back(data::CSOL100.A2(j));
        }
        break;
      }
      case 2: reads.push_back(data::CSOL100.A1(t)); break;
      case 4:
        if (const compeq::Plan* p = text_plan(t)) {
          const int* v = compeq::variable_numbers(*p);
          reads.insert(reads.end(), v, v + compeq::variable_count(*p));
        }
        break;
      default: break;
    }
  }
  const auto& pairs = data::CSOL3M.NZPAIR;
  if (pairs.allocated()) {
    const long last = std::min<long>(first + std::max(0, l.KE(5, e)), pairs.extent(1));
    for (long k = first + 1 + own; k <= last; ++k) {
      const int it = pairs(k, 2);
      if (pairs(k, 1) == 1) reads.push_back(it);
      else if (pairs(k, 1) == 2) reads.push_back(-it);
    }
  }
  return described;
}

namespace {

// Compares the tables with the kept copy in place, and copies them once one differs.
struct Bytes {
  std::vector<unsigned char>& kept;
  std::size_t at = 0;
  bool same = true;
  void add(const void* p, std::size_t n) {
    if (n == 0 || !p) return;
    if (same && at + n <= kept.size() && std::memcmp(kept.data() + at, p, n) == 0) {
      at += n;
      return;
    }
    if (same) {
      same = false;
      kept.resize(at);
    }
    const auto* b = static_cast<const unsigned char*>(p);
    kept.insert(kept.end(), b, b + n);
    at += n;
  }
  void add_int(long long v) { add(&v, sizeof v); }
  // Entries first .. first + n - 1 of a one-dimensional table (as far as it reaches).
  template <class T>
  void add_range(const base::Array<T, 1>& a, long long first, long long n) {
    const long long have = a.allocated() ? a.size() : 0;
    const long long last = std::min(have, first + n - 1);
    add_int(last - first + 1);
    if (first >= 1 && last >= first) add(&a(first), sizeof(T) * static_cast<std::size_t>(last - first + 1));
  }
};

}  // namespace

namespace {

// What changes with a new layout, a model load or a renaming, and the tables' storage; the
// tables are compared only when it moved.
struct Stamp {
  int laystp, generation, nvar, neq, nu, nexarg, pointers[4], order[3], spare;  // no padding
  const void* tables[17];
};

// The copy of the tables the watches share, the stamp it was compared at, and the count of
// the contents it has held (raised whenever a comparison finds the tables changed).
struct SharedCopy {
  Stamp stamp{};
  bool stamped = false;
  std::vector<unsigned char> kept;
  unsigned long content = 0;
};
SharedCopy& shared_copy() {
  static SharedCopy c;
  return c;
}

// Brings the shared copy up to the tables as they stand; returns its content count.
unsigned long layout_content() {
  SharedCopy& sc = shared_copy();
  const auto& l = data::CSOL3L;
  const auto& m = data::CSOL3M;
  const auto& x = data::CSOL99;
  const auto& c = data::CSOL5C;
  const auto& s = data::CSETUP;
  const auto& order = data::CSOL3N.A3;
  const int nvar = l.N.allocated() && l.N.size() >= 2 ? l.N(1) : 0;
  const int neq = l.N.allocated() && l.N.size() >= 2 ? l.N(2) : 0;
  // The stamp: a model load and every full layout raise LAYSTP, a renaming of the variables
  // the names generation; the tables' storage and the counts and pointers read with them.
  const Stamp now{data::CENGIN.LAYSTP, names_generation(), nvar, neq, data::CSOL2A.NU, data::CSOLRD.NEXARG,
                  s.NELPTR, s.NLIQPT, s.NTOPT, s.NTPTR,
                  {order.allocated() && order.size() >= 3 ? order(1) : 0, order.allocated() && order.size() >= 3 ? order(2) : 0,
                   order.allocated() && order.size() >= 3 ? order(3) : 0},
                  0,
                  {l.KE.data(), m.A2.data(), m.NZPAIR.data(), c.NDEFTY.data(), c.NWHA.data(), data::CSOL3B.NAMEV.data(),
                   x.EXEQPT.data(), x.EXTRM1.data(), x.EXTRM3.data(), x.EXTRM4.data(), x.EXNAME.data(), x.EXARGI.data(),
                   x.EXARGV.data(), data::CSOL100.A1.data(), data::CSOL100.A2.data(), data::CSOL5D.NVLOC.data(),
                   data::CSOL5D.NV2LOC.data()}};
  static_assert(offsetof(Stamp, tables) == 14 * sizeof(int) && sizeof(Stamp) == offsetof(Stamp, tables) + sizeof(Stamp::tables),
                "the stamp has no padding");
  if (sc.stamped && std::memcmp(&now, &sc.stamp, sizeof now) == 0) return sc.content;
  sc.stamp = now;
  sc.stamped = true;
  // The tables themselves.
  Bytes b{sc.kept};
  if (l.KE.allocated() && neq >= 1 && neq <= l.KE.extent(2)) b.add(&l.KE(1, 1), sizeof(int) * 5 * static_cast<std::size_t>(neq));
  // The counts and pointers (not the stamps nor the storage).
  b.add(&now.nvar, offsetof(Stamp, tables) - offsetof(Stamp, nvar));
  for (const int k : {11, 12, 13, 40}) {
    const int first = m.NDIR(k, 1), n = m.NDIR(k, 2);
    b.add_int(first);
    b.add_range(m.A2, first, n);
  }
  b.add_range(c.NDEFTY, 1, neq);
  b.add_range(c.NWHA, 1, nvar);
  b.add_range(data::CSOL3B.NAMEV, 1, nvar);
  b.add_range(x.EXEQPT, 1, neq + 1);
  const int nterm = neq >= 1 && neq + 1 <= x.EXEQPT.size() ? x.EXEQPT(neq + 1) : 0;
  b.add_range(x.EXTRM1, 1, nterm);
  b.add_range(x.EXTRM3, 1, nterm);
  b.add_range(x.EXTRM4, 1, nterm + 1);
  b.add_range(data::CSOL100.A1, 1, nterm);
  b.add_range(x.EXARGI, 1, data::CSOLRD.NEXARG);
  b.add_range(x.EXARGV, 1, data::CSOLRD.NEXARG);
  b.add_range(data::CSOL100.A2, 1, data::CSOLRD.NEXARG);
  int nseg = 0;  // the text segments reach to the last term's end mark
  for (int t = 1; t <= nterm + 1 && t <= x.EXTRM4.size(); ++t) nseg = std::max(nseg, x.EXTRM4(t));
  b.add_range(x.EXNAME, 1, nseg);
  const auto& pairs = m.NZPAIR;
  long long entries = 0;
  for (int e = 1; e <= neq; ++e) entries += std::max(0, l.KE(5, e));
  if (pairs.allocated()) {
    const long long n = std::min<long long>(entries, pairs.extent(1));
    b.add_int(n);
    if (n > 0) {
      b.add(&pairs(1, 1), sizeof(int) * static_cast<std::size_t>(n));
      b.add(&pairs(1, 2), sizeof(int) * static_cast<std::size_t>(n));
    }
  }
  b.add_range(data::CSOL5D.NVLOC, 1, data::CSOL2A.NU);
  b.add_range(data::CSOL5D.NV2LOC, 1, data::CSOL2A.NU);
  if (b.same && b.at == sc.kept.size()) return sc.content;
  sc.kept.resize(b.at);
  return ++sc.content;
}

}  // namespace

bool LayoutWatch::changed() {
  const unsigned long now = layout_content();
  const bool moved = !called_ || now != seen_;
  called_ = true;
  seen_ = now;
  return moved;
}

}  // namespace elec::solver
