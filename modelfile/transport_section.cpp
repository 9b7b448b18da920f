// The transport-property section of a mixed-solvent model (framework 1).
//
// The section has no counts, keywords or version marks of its own: its counts are control
// items 82 to 95 and 110 to 117, and it is a sequence of arrays, each read as three header
// lines followed by its values in one of three layouts, a new line whenever a layout line is
// used up: names 5A16, reals 6E13.6, integers 13I6 (whatever the file version). Values fill
// an array section in storage order (first index fastest); the next array starts on a new line.
//
// The section and the transport models name the same tables differently. Section name (left)
// and the array of TRANS00 / TRANS01 that holds it (right; transport.def carries the left
// names as aliases, except MAXTRS and MAXTSP, which PROBQO uses for counts of its own):
//
//   counts                              solvent data (block 1)
//   NTRSOL, NTRSOM, MAXTSV   NTRSLV     SLVNAM  TRSNAM     SLVTCI  ITRTHK
//   MAXTRS                   NTRMAX     SLVCN4  TRSDEN     SLVSTI  ITRSUR
//   MAXTCF                   NCFPUR     SLVCN2  TRSEPS     SLVSTJ  ITRSR2
//   MAXTPP                   NCFPAR     SLVCOF  TRSVIS     SLVST0  TRSSRF
//   MAXTIC                   NLMPTS     SLVIEQ  ITRVIS     SLVTCC  TRSTHK
//   MAXTNS                   NCNSTM                        SLVSTC  TRSSUR
//   MAXTSP                   NSPTRM     solvent pairs and triples (blocks 2, 3)
//   NBINTB                   NBPCON     SLPVS1  SSVISA     SLPIF1  SSIFTA
//   NVSCTB                   NBPVIS     SLPVS2  SSVISB     SLPIF2  SSIFTB
//   NTHCTB                   NBPTHK     SLPTHC  SSTHK      SLPIF3  SSIFTC
//   NSURTB                   NBPSUR     SLPSTF  SSSURA     SLTVD1  TRIPRA (folded, tripr())
//   NIFTTB                   NBPIFT     SLPSTS  SSSURB     SLTVD2  TRIPRB (folded, tripr())
//   NH4LST                   LNH4OH
//   TRSTYP                   ITRTYP     pair lists (blocks 9, 14, 16, 17, 18)
//                                       BINKEY  KBPCON     BINVAL  BPCON
//   limiting set (blocks 4 to 8)        VSCKEY  KBPVIS     VSCVAL  BPVIS
//   SSLCF1  CLMTEM     SSLNKY  ICLCNS   THCKEY  KBPTHK     THCVAL  BPTHK
//   SSLCF2  CLMVAL     SSLNAM  CLCNAM   SURKEY  KBPSUR     SURVAL  BPSUR
//   SSLIEQ  NCLMPT     SSLSPK  NCLCNS   IFTKEY  KBPIFT     IFTVAL  BPIFT
//   SSLVAL  CLMPAR
//   SSLSP0  CLMSIZ                      viscosity set (blocks 10, 12, 13 and the ion copy)
//                                       SSVPAR  VISBCF     SSVCF1  VLMTEM
//   thermal conductivity (block 11)     SSVSPK  NVLCNS     SSVCF2  VLMVAL
//   SSTPAR  THKBCF                      SSVNKY  IVLCNS     SSVIEQ  NVLMPT
//                                       SSVNAM  VLCNAM     SSVVAL  VLMPAR
//   self-diffusivity (block 15)                            SSVSP0  VLMSIZ
//   DIFSLP  SSDIF
#include "modelfile/transport_section.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"
#include "services/names.hpp"
#include "transport/arrays.hpp"

namespace modelfile {

TransportCounts transport_counts() {
  TransportCounts n;
  n.NTR = control_item(82);
  n.NPR = control_item(83);
  n.NTS = control_item(84);
  n.NSC = control_item(85);
  n.NSS = control_item(86);
  n.NS0 = control_item(87);
  n.NLN = control_item(88);
  n.NLK = control_item(89);
  n.NBINTB = control_item(90);
  n.NVP = control_item(91);
  n.NVN = control_item(92);
  n.NVK = control_item(93);
  n.NVSCTB = control_item(94);
  n.NDS = control_item(95);
  n.XTD = control_item(110);
  n.NTP = control_item(111);
  n.NTHCTB = std::max(0, control_item(112));
  n.NSURTB = control_item(113);
  n.IFM = control_item(116);
  n.NIFTTB = control_item(117);
  return n;
}

namespace {

// Slots 0..n-1, each free or taken, with the count of free slots below a slot and the slot of
// the t-th free one (both in log n steps).
class FreeSlots {
 public:
  explicit FreeSlots(int n) : n_(n), tree_(static_cast<std::size_t>(n) + 1) {
    for (int i = 1; i <= n; ++i) tree_[static_cast<std::size_t>(i)] = i & -i;  // all free
    while (top_ * 2 <= n) top_ *= 2;
  }
  int free_below(int slot) const {
    int c = 0;
    for (int i = slot; i > 0; i -= i & -i) c += tree_[static_cast<std::size_t>(i)];
    return c;
  }
  void take(int slot) {
    for (int i = slot + 1; i <= n_; i += i & -i) --tree_[static_cast<std::size_t>(i)];
  }
  int nth_free(int t) const {  // t = 0 for the first free slot
    int pos = 0;
    for (int step = top_; step > 0; step /= 2)
      if (pos + step <= n_ && tree_[static_cast<std::size_t>(pos + step)] <= t) {
        pos += step;
        t -= tree_[static_cast<std::size_t>(pos)];
      }
    return pos;
  }

 private:
  int n_;
  int top_ = 1;
  std::vector<int> tree_;
};

// The final order of a run of equal keys: entries appended in the order of `entries`, the
// run rotated (first entry to the end) rotations[k] times before entry k is appended and
// `last` times after the last one. Worked backwards over the final slots: the run as it
// stood after appending entry k fills the free slots in cyclic order from a base slot; entry
// k, its last, takes the slot k - 1 places on, and the base moves to where the run's first
// entry stood before the rotations that came before entry k.
std::vector<int> place_run(const std::vector<int>& entries, const std::vector<long long>& rotations, long long last) {
  const int m = static_cast<int>(entries.size());
  if (m <= 1) return entries;
  std::vector<int> out(static_cast<std::size_t>(m));
  FreeSlots slots(m);
  int base = static_cast<int>((m - last % m) % m);
  for (int k = m; k >= 1; --k) {
    const int at = slots.nth_free((slots.free_below(base) + k - 1) % k);
    out[static_cast<std::size_t>(at)] = entries[static_cast<std::size_t>(k - 1)];
    slots.take(at);
    if (k == 1) break;
    const int size = k - 1;
    const int j = static_cast<int>((size - rotations[static_cast<std::size_t>(k - 1)] % size) % size);
    base = slots.nth_free((slots.free_below(base) + j) % size);
  }
  return out;
}

}  // namespace

std::vector<int> exchange_sort_order(const std::vector<long long>& keys) {
  // The exchange sort works like a row of cells that the entries enter one after the other:
  // an entry takes the first cell holding a larger key, and the entry it displaces moves on in
  // the same way. The cells stay in key order; an entry joins the end of the run of its own key,
  // and every run of a larger key, displaced at its first entry, has that entry move to its
  // end. So each run sees appends of its own entries and, in between, one rotation (first to
  // last) per entry of a smaller key; the rotations are counted, and each run is laid out at the
  // end.
  const int n = static_cast<int>(keys.size());
  std::vector<long long> distinct(keys);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const int m = static_cast<int>(distinct.size());
  std::vector<int> tree(static_cast<std::size_t>(m) + 1, 0);  // entries so far, by key rank
  auto smaller = [&](int r) {  // entries so far with a rank below r (0-based)
    long long c = 0;
    for (int i = r; i > 0; i -= i & -i) c += tree[static_cast<std::size_t>(i)];
    return c;
  };
  auto count_in = [&](int r) {
    for (int i = r + 1; i <= m; i += i & -i) ++tree[static_cast<std::size_t>(i)];
  };
  struct Run {
    std::vector<int> entries;
    std::vector<long long> rotations;  // before each append
    long long seen = 0;                // smaller entries counted up to the last append
  };
  std::vector<Run> runs(static_cast<std::size_t>(m));
  for (int e = 0; e < n; ++e) {
    const int r = static_cast<int>(std::lower_bound(distinct.begin(), distinct.end(), keys[static_cast<std::size_t>(e)]) -
                                   distinct.begin());
    Run& run = runs[static_cast<std::size_t>(r)];
    const long long s = smaller(r);
    run.rotations.push_back(s - run.seen);
    run.seen = s;
    run.entries.push_back(e);
    count_in(r);
  }
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(n));
  for (int r = 0; r < m; ++r) {
    const Run& run = runs[static_cast<std::size_t>(r)];
    const std::vector<int> placed = place_run(run.entries, run.rotations, smaller(r) - run.seen);
    order.insert(order.end(), placed.begin(), placed.end());
  }
  return order;
}

void sort_pair_list(base::Array<int, 2>& KEY, base::Array<double, 1>& VAL, int n) {
  if (n < 2) return;
  struct Entry {
    std::array<int, 5> k;
    double v;
  };
  std::vector<Entry> list(static_cast<std::size_t>(n));
  std::vector<long long> key(static_cast<std::size_t>(n));
  for (int e = 1; e <= n; ++e) {
    Entry& x = list[static_cast<std::size_t>(e - 1)];
    for (int i = 0; i < 5; ++i) x.k[static_cast<std::size_t>(i)] = KEY(i + 1, e);
    x.v = VAL(e);
  }
  auto key1 = [](const Entry& x) { return static_cast<long long>(x.k[0]) * 10000 + x.k[1]; };
  auto key2 = [](const Entry& x) {
    return static_cast<long long>(x.k[2]) * 1000000 + static_cast<long long>(x.k[3]) * 100 + x.k[4];
  };
  auto reorder = [&](std::size_t from, std::size_t to, auto&& keyf) {
    key.assign(to - from, 0);
    for (std::size_t i = from; i < to; ++i) key[i - from] = keyf(list[i]);
    const std::vector<int> order = exchange_sort_order(key);
    std::vector<Entry> sorted;
    sorted.reserve(to - from);
    for (int o : order) sorted.push_back(list[from + static_cast<std::size_t>(o)]);
    std::copy(sorted.begin(), sorted.end(), list.begin() + static_cast<std::ptrdiff_t>(from));
  };
  reorder(0, list.size(), key1);
  // The second pass exchanges only within a run of equal key1, which the first pass has made
  // contiguous.
  for (std::size_t a = 0; a < list.size();) {
    std::size_t b = a + 1;
    while (b < list.size() && key1(list[b]) == key1(list[a])) ++b;
    if (b - a > 1) reorder(a, b, key2);
    a = b;
  }
  for (int e = 1; e <= n; ++e) {
    const Entry& x = list[static_cast<std::size_t>(e - 1)];
    for (int i = 0; i < 5; ++i) KEY(i + 1, e) = x.k[static_cast<std::size_t>(i)];
    VAL(e) = x.v;
  }
}

namespace {

// Reads the arrays of the section, naming each in the messages.
class SectionReader {
 public:
  explicit SectionReader(DbsInput& in) : in_(in) {}

  void array(std::string_view name) { in_.set_section("transport-property section, " + std::string(name)); }

  // A count that temporary lists or tables are made for.
  void guard(long long n) const {
    if (n > kMaxEntries) in_.fail(std::to_string(n) + " entries are too many");
  }

  // n entries of as many indices as `bounds` has, each within 1..its bound.
  struct Bound {
    std::string_view what;
    long long hi;
  };
  std::vector<int> indices(std::string_view name, long long n, std::initializer_list<Bound> bounds) {
    array(name);
    const long long w = static_cast<long long>(bounds.size());
    guard(n * w);
    std::vector<int> v(static_cast<std::size_t>(n * w));
    in_.read_ints(n * w, 3, [&](long long k, int x) {
      const Bound& b = bounds.begin()[(k - 1) % w];
      if (x < 1 || x > b.hi)
        in_.fail("entry " + std::to_string((k - 1) / w + 1) + ": " + std::string(b.what) + " index " +
                 std::to_string(x) + " is outside 1.." + std::to_string(b.hi));
      v[static_cast<std::size_t>(k - 1)] = x;
    });
    return v;
  }

  // n integers, none above hi (`what` names the value, `limit` what hi is).
  std::vector<int> ints_at_most(std::string_view name, long long n, std::string_view what, long long hi,
                                std::string_view limit) {
    array(name);
    guard(n);
    std::vector<int> v(static_cast<std::size_t>(n));
    in_.read_ints(n, 3, [&](long long k, int x) {
      if (x > hi)
        in_.fail("entry " + std::to_string(k) + ": " + std::string(what) + " " + std::to_string(x) + " exceeds " +
                 std::string(limit) + " (" + std::to_string(hi) + ")");
      v[static_cast<std::size_t>(k - 1)] = x;
    });
    return v;
  }
  std::vector<int> ints(std::string_view name, long long n) {
    array(name);
    guard(n);
    return int_list(in_, n);
  }
  std::vector<double> reals(std::string_view name, long long n) {
    array(name);
    guard(n);
    return real_list(in_, n);
  }

  DbsInput& in() { return in_; }

 private:
  DbsInput& in_;
};

// Reads a pair list (quintuples, then values) of n entries into KEY(5, n) and VAL(n).
void pair_list(SectionReader& rd, base::Array<int, 2>& KEY, base::Array<double, 1>& VAL, int n,
               std::string_view kname, std::string_view vname) {
  rd.array(kname);
  int_table(rd.in(), KEY, 5, n, kname);
  rd.array(vname);
  real_table(rd.in(), VAL, n, vname);
}

}  // namespace

}  // namespace modelfile

namespace elec {

void GETTRPRP(modelfile::DbsInput& IN, int NU, const base::Array<base::C16, 1>& VNAME,
              const modelfile::TransportCounts& N) {
  using modelfile::SectionReader;
  auto& A = data::TRANS00;
  auto& B = data::TRANS01;
  SectionReader rd(IN);
  IN.set_section("transport-property section");
  const int NTR = N.NTR;
  const int ntr = std::max(0, NTR);
  // Counts and capacities that the arrays are made for (reported at the section's first line).
  const int first = IN.line_number() + 1;
  if (NTR > A.NTRMAX)
    IN.fail_at(first, "control item 82: " + std::to_string(NTR) +
                          " transport solvents exceed the solvent capacity of " + std::to_string(A.NTRMAX));
  if (NU > A.NSPTRM)
    IN.fail_at(first, "the model's " + std::to_string(NU) + " species exceed the " + std::to_string(A.NSPTRM) +
                          " species of the transport tables");

  A.NTRSOL = A.NTRSOM = A.MAXTSV = NTR;
  A.NBINTB = N.NBINTB;
  A.NVSCTB = N.NVSCTB;
  A.NTHCTB = N.NTHCTB;
  A.NSURTB = N.NSURTB;
  A.NIFTTB = N.NIFTTB;
  // Arrays made for an earlier model keep their extents; when this one needs more, they are
  // made again (the earlier model's transport data go with them).
  if (!transport_arrays_fit()) ALLTRAN(1);
  ALLTRAN(0);
  // The surface-tension pair factors start at 1 (no correction). The allocation fills them with
  // 1.0 too, so a model without transport solvents (where this loop does nothing) also keeps
  // factors of 1, never 0, which would cancel every solvent's share.
  for (int t = 1; t <= ntr; ++t)
    for (int s = 1; s <= ntr; ++s) A.SLPSTF(s, t) = 1.0;
  A.NH4LST = 0;

  // The integer layout of this section is 13I6 in every file version.
  const auto form = IN.integer_form();
  IN.set_integer_form(13, 6, 0);
  const bool xtd = N.XTD > 0;
  const long long nsp = A.NSPTRM, nsv = A.NTRMAX;

  // Block 1: solvent data.
  if (NTR >= 1) {
    rd.array("TRSNAM");
    modelfile::name_table(IN, A.SLVNAM, NTR, "TRSNAM");
    rd.array("TRSDEN");
    modelfile::real_table(IN, A.SLVCN4, NTR, 4, "TRSDEN");
    rd.array("TRSEPS");
    modelfile::real_table(IN, A.SLVCN2, NTR, 2, "TRSEPS");
    rd.array("TRSVIS");
    modelfile::real_table(IN, A.SLVCOF, NTR, A.MAXTCF, "TRSVIS");
    rd.array("ITRVIS");
    modelfile::int_table(IN, A.SLVIEQ, NTR, "ITRVIS");
    if (xtd) {
      rd.array("ITRTHK");
      modelfile::int_table(IN, A.SLVTCI, NTR, "ITRTHK");
      rd.array("ITRSUR");
      modelfile::int_table(IN, A.SLVSTI, NTR, "ITRSUR");
      rd.array("ITRSR2");
      modelfile::int_table(IN, A.SLVSTJ, NTR, "ITRSR2");
      rd.array("TRSSRF");
      modelfile::real_table(IN, A.SLVST0, NTR, "TRSSRF");
      rd.array("TRSTHK");
      modelfile::real_table(IN, A.SLVTCC, NTR, A.MAXTCF, "TRSTHK");
      rd.array("TRSSUR");
      modelfile::real_table(IN, A.SLVSTC, NTR, A.MAXTCF, "TRSSUR");
      // A solvent other than water (by name or by its ITRSUR code 1) and a petroleum fraction
      // (viscosity form 3) takes its surface tension from the equation ITRSR2 names: 100 or
      // 106. Another code would stop the first surface-tension request of a solved point, so
      // the file is refused here, naming the solvent.
      for (int s = 1; s <= NTR; ++s) {
        const int eq = A.SLVSTJ(s);
        if (A.SLVNAM(s) == "H2O" || A.SLVSTI(s) == 1 || A.SLVIEQ(s) == 3 || eq == 100 || eq == 106) continue;
        IN.fail("solvent " + std::to_string(s) + " \"" + std::string(base::trim(A.SLVNAM(s).view())) +
                "\": its surface-tension equation (ITRSR2) is " + std::to_string(eq) +
                ", not 100 or 106; water (ITRSUR 1) takes its own");
      }
    }
    // Only the last solvent is tested, exactly (case and leading blanks count).
    if (base::trim_right(A.SLVNAM(NTR).view()) == "NH4OHAQ") A.NH4LST = 1;
  }

  // Block 2: solvent pairs; the values of (s, t) are stored at (t, s) as well, except the
  // ordered surface-tension factor and the interfacial-tension values of each order.
  if (N.NPR >= 1) {
    const int npp = std::max(0, A.MAXTPP);
    const auto st = rd.indices("solvent pairs", N.NPR, {{"solvent", ntr}, {"solvent", ntr}});
    auto pair = [&](std::size_t e) { return std::pair<int, int>(st[2 * e], st[2 * e + 1]); };
    auto symmetric3 = [&](base::Array<double, 3>& a, const std::vector<double>& w) {
      for (std::size_t e = 0; e < static_cast<std::size_t>(N.NPR); ++e) {
        const auto [s, t] = pair(e);
        for (int k = 1; k <= npp; ++k) a(s, t, k) = a(t, s, k) = w[e * static_cast<std::size_t>(npp) + static_cast<std::size_t>(k - 1)];
      }
    };
    const long long n = N.NPR;
    symmetric3(A.SLPVS1, rd.reals("SSVISA", n * npp));
    symmetric3(A.SLPVS2, rd.reals("SSVISB", n * npp));
    if (xtd) {
      symmetric3(A.SLPTHC, rd.reals("SSTHK", n * npp));
      const auto f = rd.reals("SSSURA", 2 * n);
      for (std::size_t e = 0; e < static_cast<std::size_t>(n); ++e) {
        const auto [s, t] = pair(e);
        A.SLPSTF(s, t) = f[2 * e];
        A.SLPSTF(t, s) = f[2 * e + 1];
      }
      const auto b = rd.reals("SSSURB", n);
      for (std::size_t e = 0; e < static_cast<std::size_t>(n); ++e) {
        const auto [s, t] = pair(e);
        A.SLPSTS(s, t) = A.SLPSTS(t, s) = b[e];
      }
      if (N.IFM == 2 || N.IFM == 3) {
        const std::size_t w = N.IFM == 2 ? 4 : 6;
        const auto v = rd.reals("SSIFTA", n * static_cast<long long>(w));
        base::Array<double, 2>* tab[] = {&A.SLPIF1, &A.SLPIF2, &A.SLPIF3};
        const std::size_t per = w / 2;
        for (std::size_t e = 0; e < static_cast<std::size_t>(n); ++e) {
          const auto [s, t] = pair(e);
          for (std::size_t k = 0; k < per; ++k) {
            (*tab[k])(s, t) = v[e * w + k];
            (*tab[k])(t, s) = v[e * w + per + k];
          }
        }
      }
    }
  }

  // Block 3: solvent triples (species-specific solvent-pair parameters), MAXTPP - 1 values each.
  if (N.NTS >= 1) {
    const int nv = std::max(0, A.MAXTPP - 1);
    const auto stu = rd.indices("solvent triples", N.NTS,
                                {{"solvent", ntr}, {"solvent", ntr}, {"third", nsv}});
    for (base::Array<double, 3>* a : {&A.SLTVD1, &A.SLTVD2}) {
      const auto w = rd.reals(a == &A.SLTVD1 ? "TRIPRA" : "TRIPRB", static_cast<long long>(N.NTS) * nv);
      for (std::size_t e = 0; e < static_cast<std::size_t>(N.NTS); ++e) {
        const int s = stu[3 * e], t = stu[3 * e + 1], u = stu[3 * e + 2];
        for (int m = 1; m <= nv; ++m)
          tripr(*a, s, t, u, m) = tripr(*a, t, s, u, m) = w[e * static_cast<std::size_t>(nv) + static_cast<std::size_t>(m - 1)];
      }
    }
  }

  // Block 4: points of the limiting-value tables, (point, species, solvent).
  if (N.NSC >= 1) {
    const auto cns = rd.indices("limiting-table points", N.NSC,
                                {{"point", A.MAXTIC}, {"species", nsp}, {"solvent", nsv}});
    for (base::Array<double, 3>* a : {&A.SSLCF1, &A.SSLCF2}) {
      const auto v = rd.reals(a == &A.SSLCF1 ? "CLMTEM" : "CLMVAL", N.NSC);
      for (std::size_t e = 0; e < v.size(); ++e) (*a)(cns[3 * e], cns[3 * e + 1], cns[3 * e + 2]) = v[e];
    }
  }

  // Block 5: point counts and extrapolation coefficients of the tables, (species, solvent).
  if (N.NSS >= 1) {
    const auto ns = rd.indices("limiting tables", N.NSS, {{"species", nsp}, {"solvent", nsv}});
    const auto np = rd.ints_at_most("NCLMPT", N.NSS, "point count", A.MAXTIC, "the points of a table");
    const auto v = rd.reals("CLMPAR", N.NSS);
    for (std::size_t e = 0; e < v.size(); ++e) {
      A.SSLIEQ(ns[2 * e], ns[2 * e + 1]) = np[e];
      A.SSLVAL(ns[2 * e], ns[2 * e + 1]) = v[e];
    }
  }

  // Block 6: size parameters.
  if (N.NS0 >= 1) {
    const auto n = rd.indices("size parameters", N.NS0, {{"species", nsp}});
    const auto v = rd.reals("CLMSIZ", N.NS0);
    for (std::size_t e = 0; e < v.size(); ++e) A.SSLSP0(n[e]) = v[e];
  }

  // Constituents (slot, species) with their coefficients and name links into VNAME; a link of
  // 0 or less leaves the slot's name as it is.
  const long long nu = std::min<long long>(NU, VNAME.allocated() ? VNAME.size() : 0);
  auto constituents = [&](int n, base::Array<int, 2>& coef, base::Array<base::C16, 2>& name,
                          std::string_view slots, std::string_view cname, std::string_view lname) {
    const auto qn = rd.indices(slots, n, {{"slot", A.MAXTNS}, {"species", nsp}});
    const auto c = rd.ints(cname, n);
    const auto k = rd.ints_at_most(lname, n, "species link", nu, "the model's species");
    for (std::size_t e = 0; e < c.size(); ++e) {
      coef(qn[2 * e], qn[2 * e + 1]) = c[e];
      if (k[e] >= 1) name(qn[2 * e], qn[2 * e + 1]) = VNAME(k[e]);
    }
  };
  // Constituent counts per species, at most the slots of a species.
  auto counts = [&](int n, base::Array<int, 1>& count, std::string_view species, std::string_view cname) {
    const auto s = rd.indices(species, n, {{"species", nsp}});
    const auto c = rd.ints_at_most(cname, n, "constituent count", A.MAXTNS, "the slots of a species");
    for (std::size_t e = 0; e < c.size(); ++e) count(s[e]) = c[e];
  };

  // Blocks 7 and 8: constituents of the limiting set.
  if (N.NLN >= 1) constituents(N.NLN, A.SSLNKY, A.SSLNAM, "limiting-set constituents", "ICLCNS", "CLCNAM links");
  if (N.NLK >= 1) counts(N.NLK, A.SSLSPK, "limiting-set constituent counts", "NCLCNS");

  // Block 9: the conductivity pair list, in key order.
  if (N.NBINTB >= 1) {
    modelfile::pair_list(rd, A.BINKEY, A.BINVAL, N.NBINTB, "KBPCON", "BPCON");
    modelfile::sort_pair_list(A.BINKEY, A.BINVAL, N.NBINTB);
  }

  // Blocks 10 and 11: B coefficients of the viscosity and the thermal conductivity,
  // (coefficient, species, solvent).
  auto coefficients = [&](int n, base::Array<double, 3>& a, std::string_view what, std::string_view name) {
    const auto kns = rd.indices(what, n, {{"coefficient", A.MAXTPP}, {"species", nsp}, {"solvent", nsv}});
    const auto v = rd.reals(name, n);
    for (std::size_t e = 0; e < v.size(); ++e) a(kns[3 * e], kns[3 * e + 1], kns[3 * e + 2]) = v[e];
  };
  if (N.NVP >= 1) coefficients(N.NVP, A.SSVPAR, "viscosity coefficients", "VISBCF");
  if (N.NTP >= 1) coefficients(N.NTP, A.SSTPAR, "thermal-conductivity coefficients", "THKBCF");

  // Blocks 12 and 13: constituents of the viscosity set (counts first).
  if (N.NVK >= 1) counts(N.NVK, A.SSVSPK, "viscosity-set constituent counts", "NVLCNS");
  if (N.NVN >= 1) constituents(N.NVN, A.SSVNKY, A.SSVNAM, "viscosity-set constituents", "IVLCNS", "VLCNAM links");

  // Block 14: the viscosity pair list, as read.
  if (N.NVSCTB >= 1) modelfile::pair_list(rd, A.VSCKEY, A.VSCVAL, N.NVSCTB, "KBPVIS", "BPVIS");

  // Block 15: self-diffusivity pair parameters (parameter, solvent, solvent), stored once.
  if (N.NDS >= 1) {
    const auto qst = rd.indices("self-diffusivity parameters", N.NDS,
                                {{"parameter", 4}, {"solvent", nsv}, {"solvent", nsv}});
    const auto v = rd.reals("SSDIF", N.NDS);
    for (std::size_t e = 0; e < v.size(); ++e) A.DIFSLP(qst[3 * e], qst[3 * e + 1], qst[3 * e + 2]) = v[e];
  }

  // Blocks 16 to 18: the pair lists of thermal conductivity, surface and interfacial tension.
  if (N.NTHCTB >= 1) modelfile::pair_list(rd, A.THCKEY, A.THCVAL, N.NTHCTB, "KBPTHK", "BPTHK");
  if (N.NSURTB >= 1) modelfile::pair_list(rd, A.SURKEY, A.SURVAL, N.NSURTB, "KBPSUR", "BPSUR");
  if (N.NIFTTB >= 1) modelfile::pair_list(rd, A.IFTKEY, A.IFTVAL, N.NIFTTB, "KBPIFT", "BPIFT");

  IN.set_integer_form(form.per_line, form.width, form.gap);

  // Phase types; an ion takes the limiting set's data into the viscosity set.
  const int ntic = A.MAXTIC;
  for (int n = 1; n <= NU; ++n) {
    int type = 0, len = 0;
    SPETYP(VNAME(n).view(), type, len);
    B.TRSTYP(n) = type;
    if (type != 3) continue;
    for (int s = 1; s <= ntr; ++s) {
      for (int c = 1; c <= ntic; ++c) {
        A.SSVCF1(c, n, s) = A.SSLCF1(c, n, s);
        A.SSVCF2(c, n, s) = A.SSLCF2(c, n, s);
      }
      A.SSVIEQ(n, s) = A.SSLIEQ(n, s);
      A.SSVVAL(n, s) = A.SSLVAL(n, s);
    }
    A.SSVSP0(n) = A.SSLSP0(n);
  }
}

}  // namespace elec
