// Sections from the standard-state tables to the Rackett data: standard-state and density
// parameters, the vapour-phase species tables, the solid-type tables and the reaction lists.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "modelfile/derived.hpp"
#include "modelfile/easy_encrypt.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"
#include "modelfile/transport_section.hpp"
#include "numerics/matrix_store.hpp"

namespace modelfile {

namespace {

// A protected block of rows x cols values into a(1..rows, 1..cols), first index fastest; the
// values are unscrambled at their running positions when the fields were not deciphered.
void protected_table(DbsInput& in, base::Array<double, 2>& a, long long rows, long long cols,
                     std::string_view name) {
  const long long n = rows > 0 && cols > 0 ? rows * cols : 0;
  require_block(in, a, rows, cols, name);
  const std::vector<double> v = protected_block(in, n);
  const bool deciphered = elec::easy_encrypt().EEREADON;
  for (long long k = 1; k <= n; ++k) {
    double x = v[static_cast<std::size_t>(k - 1)];
    if (!deciphered) elec::WRONGI1(static_cast<int>(k), x, x);
    a((k - 1) % rows + 1, (k - 1) / rows + 1) = x;
  }
}

// The fifteen per-species parameter lists of the vapour-phase species, in file order.
std::array<base::Array<double, 1>*, 15> vapour_parameter_lists() {
  auto& d = data::CSOL2D;
  return {&d.VPAR01, &d.VPAR02, &d.VPAR03, &d.VPAR04, &d.VPAR05, &d.VPAR06, &d.VPAR07, &d.VPAR08,
          &d.VPAR09, &d.VPAR10, &d.VPAR11, &d.VPAR12, &d.VPAR13, &d.VPAR14, &d.VPAR15};
}

}  // namespace

void read_standard_state(ReadContext& cx) {
  DbsInput& in = cx.in;
  auto& f = data::CSOL2F;
  const int nu = data::CSOL2A.NU;
  const int nk = data::CSOL2A.NK;
  const int ns = data::CSOL2A.NS;
  if (f.NHELG != 0) {
    in.set_section("standard-state tables");
    real_table(in, f.HELIM, 8, "HELIM");
    protected_table(in, f.HKF, 15, nu, "HKF");
    real_table(in, f.THGEN, 25, nu, "THGEN");
    protected_table(in, f.THKVAL, 15, nk, "THKVAL");
    real_table(in, f.HEBASE, 4, nu, "HEBASE");
  }
  in.set_section("density tables");
  real_table(in, f.DENHEL, 4, nu, "DENHEL");
  if (ns >= 1) real_table(in, f.DENPIT, 6, ns, "DENPIT");
  if (const int n = f.NPITAQ; n >= 1) {
    // The table grows with the model: five columns to spare beyond its entries.
    const bool near_limit = n > data::PROBQO.MAXSPE - 5;
    if (near_limit || !f.DENPAQ.allocated() || f.DENPAQ.extent(2) < n) {
      if (n > kMaxEntries) in.fail("NPITAQ " + std::to_string(n) + " entries are too many");
      f.DENPAQ.reset();
      f.DENPAQ.allocate(8, n + 5);
    }
    real_table(in, f.DENPAQ, 8, n, "DENPAQ");
  }
}

void sort_vapour_pair_table(int n) {
  auto& t = data::CSOL2G.VPPTAB;
  for (int e = 1; e <= n; ++e)
    if (!(t(2, e) > t(1, e))) std::swap(t(1, e), t(2, e));
  // The exchange sort runs over the two keys of each column only; the columns move once.
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  std::vector<double> k1(order.size()), k2(order.size());
  for (int e = 1; e <= n; ++e) {
    k1[static_cast<std::size_t>(e - 1)] = t(1, e);
    k2[static_cast<std::size_t>(e - 1)] = t(2, e);
  }
  for (std::size_t e = 0; e + 1 < order.size(); ++e)
    for (std::size_t g = e + 1; g < order.size(); ++g)
      if (k1[g] < k1[e] || (k1[g] == k1[e] && !(k2[g] > k2[e]))) {
        std::swap(k1[g], k1[e]);
        std::swap(k2[g], k2[e]);
        std::swap(order[g], order[e]);
      }
  std::vector<double> copy(static_cast<std::size_t>(6 * n));
  for (int e = 1; e <= n; ++e)
    for (int r = 1; r <= 6; ++r) copy[static_cast<std::size_t>(6 * (e - 1) + r - 1)] = t(r, e);
  for (int e = 1; e <= n; ++e) {
    const int from = order[static_cast<std::size_t>(e - 1)];
    for (int r = 1; r <= 6; ++r) t(r, e) = copy[static_cast<std::size_t>(6 * (from - 1) + r - 1)];
  }
}

void read_vapour_tables(ReadContext& cx) {
  DbsInput& in = cx.in;
  const int np = data::CSOL2A.NP;
  auto& d = data::CSOL2D;
  auto& g = data::CSOL2G;
  if (np != 0) {
    in.set_section("vapour-phase species tables");
    const auto lists = vapour_parameter_lists();
    if (np > 0)
      for (const auto* l : lists) in.require_fit(np, l->size(), "NP (vapour-phase species)", "VPAR01 to VPAR15");
    in.read_reals(15LL * np, 3, [&](long long k, double v) {
      (*lists[static_cast<std::size_t>((k - 1) % 15)])((k - 1) / 15 + 1) = v;
    });
    real_table(in, data::CSOL2C.VPAMIN, 6LL * np, "VPAMIN");
    real_table(in, g.VPEOSC, 3, np, "VPEOSC");
    if (control_item(100) >= 1) {
      real_table(in, g.VPGTRA, np, "VPGTRA");
      real_table(in, g.VPGDIF, np, "VPGDIF");
    }
    if (const int n = control_item(20); n >= 1) {
      in.set_section("vapour-phase pair entries");
      real_table(in, d.VPTRIP, 3, n, "VPTRIP");
      const int last = in.line_number();
      auto index = [&](double x) {
        const double v = std::trunc(x - 1.0);
        return v >= 1.0 && v <= static_cast<double>(d.VPPAIR.extent(1)) ? static_cast<long long>(v) : 0LL;
      };
      for (int e = 1; e <= n; ++e) {
        const long long i = index(d.VPTRIP(1, e)), j = index(d.VPTRIP(2, e));
        if (i == 0 || j == 0 || j > d.VPPAIR.extent(2))
          in.fail_at(last, "pair entry " + std::to_string(e) + " names a vapour-phase species outside 1 to " +
                               std::to_string(d.VPPAIR.extent(1)));
        d.VPPAIR(i, j) = d.VPTRIP(3, e);
      }
    }
  }
  if (const int n = control_item(22); n >= 1) {
    in.set_section("vapour-phase parameter table");
    if (cx.version < 4.39) {
      // Files before 4.39 hold four values per row (no temperature terms of the pair
      // parameter, k1 = k2 = 0); the rest of each row stays 0. Four, not five: these files are
      // written four to a row, and a fifth value per row would shift every row after the first.
      require_block(in, g.VPPTAB, 6, n, "VPPTAB");
      for (int e = 1; e <= n; ++e)
        for (int r = 1; r <= 6; ++r) g.VPPTAB(r, e) = 0.0;
      in.read_reals(4LL * n, 3, [&](long long k, double v) { g.VPPTAB((k - 1) % 4 + 1, (k - 1) / 4 + 1) = v; });
    } else {
      real_table(in, g.VPPTAB, 6, n, "VPPTAB");
    }
    sort_vapour_pair_table(n);
  }
}

void read_solids_reactions(ReadContext& cx) {
  DbsInput& in = cx.in;
  const int nu = data::CSOL2A.NU;
  const int nk = data::CSOL2A.NK;
  const int np = data::CSOL2A.NP;
  auto& g = data::CSOL2G;
  auto& f = data::CSOL2F;
  in.set_section("solid-species tables");
  if (control_item(15) >= 1) int_table(in, data::CSOL35.SPXEQN, nu, "SPXEQN");
  // The solid list of the solid-volume routines: item 12 rows of the solid tables, named by the
  // solid-type species in species order.
  data::CUNTHM.NSLDNM = 0;
  data::CUNTHM.ISOLOC = 0;
  data::CSOL5L.SLDNAM.reset();
  if (const int n = control_item(12); n >= 1) {
    real_table(in, data::CSOL2C.SLDPAR, 6LL * n, "SLDPAR");
    real_table(in, g.SLDDEN, 2, n, "SLDDEN");
    real_table(in, g.SLDSUB, 2, n, "SLDSUB");
    const auto& e = data::CSOL2E;
    auto& names = data::CSOL5L.SLDNAM;
    names.allocate(std::max<long long>(g.SLDSPN.size(), n));
    data::CUNTHM.NSLDNM = n;
    int count = 0;
    for (int k = 1; k <= nu; ++k) {
      if (e.IPPT(k) + e.IDOT(k) + e.ISOL(k) + e.ISUS(k) + e.ILT(k) < 1) continue;
      ++count;
      in.require_fit(count, std::min(g.SLDSPN.size(), names.size()), "solid-type species", "SLDSPN");
      g.SLDSPN(count) = k;
      names(count) = data::CSOL2J.VNAME(k);
    }
  }
  in.set_section("reaction lists");
  int_table(in, data::CSOL3C.RXNUPI, nk, "RXNUPI");
  int_table(in, f.NLEFT, nk, "NLEFT");
  std::copy_n(f.NLEFT.data(), std::min(f.NLEFT.size(), f.NLEFTO.size()), f.NLEFTO.data());
  if (const int n = control_item(11); n >= 1) real_table(in, data::CSOL5C.TRPVAL, n, "TRPVAL");
  in.set_section("per-species lists");
  real_table(in, data::CSOL30.SPLSTA, nu, "SPLSTA");
  if (control_item(15) >= 1) real_table(in, data::CSOL30.SPLSTB, nu, "SPLSTB");
  if (np >= 1) {
    in.set_section("Rackett data");
    real_table(in, data::CSOL37.VPRACK, 2, np, "VPRACK");
    require_block(in, data::CSOL37.RACKTC, np, np, "RACKTC");
    require_block(in, g.VPEOSC, 3, np, "VPEOSC");
    elec::RACSET();
  }
}

}  // namespace modelfile

namespace modelfile {

namespace {
// The first extent of a table whose rows the engine's configuration fixes (the file holds
// that many values per entry); a table that is absent cannot take the entries.
template <class T, int R>
long long rows_of(DbsInput& in, const base::Array<T, R>& a, long long entries, std::string_view name) {
  if (entries > 0 && (!a.allocated() || a.extent(1) < 1)) in.require_fit(entries, 0, name, name);
  return a.allocated() ? a.extent(1) : 0;
}

template <class T>
void table3(DbsInput& in, base::Array<T, 3>& a, long long n, std::string_view name) {
  const long long r = rows_of(in, a, n, name), c = a.allocated() ? a.extent(2) : 0;
  if (n > 0) in.require_fit(n, a.extent(3), name, name);
  const long long total = n > 0 ? r * c * n : 0;
  auto put = [&](long long k, T v) { a((k - 1) % r + 1, (k - 1) / r % c + 1, (k - 1) / (r * c) + 1) = v; };
  if constexpr (std::is_same_v<T, int>) in.read_ints(total, 3, put);
  else in.read_reals(total, 3, put);
}
}  // namespace

void read_kinetics_scaling(ReadContext& cx) {
  DbsInput& in = cx.in;
  const int nu = data::CSOL2A.NU;
  if (control_item(27) >= 1) {
    in.set_section("auxiliary species tables");
    auto& i5 = data::CSOL5I;
    int_table(in, i5.AUXSPI, nu, "AUXSPI");
    const int n = control_item(36);
    if (n > 0) {
      in.require_fit(n, data::CSOL5E.AUXVAL.size(), "control item 36", "AUXVAL");
      require_block(in, i5.AUXMTA, n, n, "AUXMTA");
    }
    // Each entry: its value, then the column of the first square table.
    const long long w = n > 0 ? n + 1LL : 0;
    in.read_reals(w * n, 3, [&](long long k, double v) {
      const long long e = (k - 1) / w + 1, r = (k - 1) % w;
      if (r == 0) data::CSOL5E.AUXVAL(e) = v;
      else i5.AUXMTA(r, e) = v;
    });
    real_table(in, i5.AUXMTB, n, n, "AUXMTB");
  }
  auto& f = data::CSOL5F;
  if (const int nr = data::CSOLRD.NKINR; nr >= 1) {
    in.set_section("kinetics tables");
    int_table(in, f.KINCOD, nr, "KINCOD");
    const long long ksp = rows_of(in, f.KINSPC, nr, "KINSPC");
    int_table(in, f.KINSPC, ksp, nr, "KINSPC");
    real_table(in, f.KINCOF, ksp, nr, "KINCOF");
    real_table(in, f.KINPAR, 26, nr, "KINPAR");
    if (control_item(115) >= 1) real_table(in, f.KINPR2, 2, nr, "KINPR2");
    if (const int na = data::CSOL2A.NKINADD; na >= 1) {
      f.KINMAT.reset();
      f.KINMAT.allocate(nr, nr);
      int_table(in, f.KINADL, na, "KINADL");
      real_table(in, f.KINMAT, nr, nr, "KINMAT");
    }
  }
  elec::KINMB();
  auto& x = data::CSOL30;
  if (const int n = control_item(17); n >= 1) {
    in.set_section("merge list");
    int_table(in, data::CSOL5I.MRGLST, n, "MRGLST");
    const int cols = control_item(28);
    real_table(in, x.XTRTBA, control_item(54), cols, "XTRTBA");
    real_table(in, x.XTRTBB, control_item(53), cols, "XTRTBB");
    if (control_item(15) >= 1) real_table(in, x.XTRTBC, control_item(54), cols, "XTRTBC");
  }
  elec::REDMATC();
  auto& s = data::CSOL24A;
  if (const int n = control_item(25); n >= 1) {
    in.set_section("scaling tables");
    name_table(in, data::CSOL24B.SCLNAM, n, "SCLNAM");
    const int rows = control_item(62);
    if (rows >= 10) {
      real_table(in, s.SCLPAR, rows, n, "SCLPAR");
    } else {
      require_block(in, s.SCLPAR, 12, n, "SCLPAR");
      in.read_reals(9LL * n, 3, [&](long long k, double v) {
        const long long e = (k - 1) / 9 + 1, r = (k - 1) % 9 + 1;
        s.SCLPAR(r <= 5 ? r : r + 3, e) = v;
      });
    }
    if (cx.version > 6.501) real_table(in, s.SCLFAC, n, "SCLFAC");
    else s.SCLFAC.fill(1.0);
  }
  if (const int n = control_item(26); n >= 1) {
    in.set_section("scaling lists");
    int_table(in, s.SCLIDX, n, "SCLIDX");
    real_table(in, s.SCLVAL, n, "SCLVAL");
  }
}


// The reactor models take the heterotrophic entries (type 1) as reactions 1 to IBIOT1 and the
// autotrophic ones after them, at most two: another order or more autotrophs cannot be modelled.
void check_biological_order(const DbsInput& in) {
  const auto& rd = data::CSOLRD;
  const auto& p = data::CSOL52.BIOPAR;
  bool other = false;
  for (int k = 1; k <= rd.NBIOE && k <= p.extent(2); ++k) {
    if (p(1, k) != 1.0) {
      other = true;
    } else if (other) {
      in.fail("biological entry " + std::to_string(k) +
              " is heterotrophic (type 1) but follows an entry of another type: the heterotrophic entries come first");
    }
  }
  if (const int naut = std::max(rd.IBIOT1, rd.IBIOT2) - rd.IBIOT1; naut > 2)
    in.fail(std::to_string(naut) + " autotrophic biological entries: more than 2 are not modelled");
}

void read_biological_tables(ReadContext& cx) {
  DbsInput& in = cx.in;
  const int n = data::CSOLRD.NBIOE;
  if (n >= 1) {
    in.set_section("biological-reactor tables");
    auto& b2 = data::CSOL52;
    auto& b3 = data::CSOL53;
    real_table(in, b2.BIOPAR, rows_of(in, b2.BIOPAR, n, "BIOPAR"), n, "BIOPAR");
    table3(in, b3.BIOTBA, n, "BIOTBA");
    table3(in, b3.BIOTBB, n, "BIOTBB");
    table3(in, b3.BIOTBC, n, "BIOTBC");
    int_table(in, b3.BIOSPI, rows_of(in, b3.BIOSPI, n, "BIOSPI"), n, "BIOSPI");
    if (control_item(38) >= 1) {
      table3(in, b2.BIOINK, n, "BIOINK");
      table3(in, b2.BIOINV, n, "BIOINV");
    }
    int_table(in, b3.BIOLST, n, "BIOLST");
  }
  elec::BIOHET();
  if (n >= 1) check_biological_order(in);
}

}  // namespace modelfile

namespace modelfile {

namespace {

// A pair matrix of the transport tables: its handle, dense array and configured extents.
template <class T>
struct PairMatrix {
  int& handle;
  base::Array<T, 2>& a;
  long long rows, cols;  // configured extents (the sparse form's capacity)
};

template <class T>
long long pair_rows(const PairMatrix<T>& m) {
  return m.handle < 0 ? (m.a.allocated() ? m.a.extent(1) : 0) : m.rows;
}
template <class T>
long long pair_cols(const PairMatrix<T>& m) {
  return m.handle < 0 ? (m.a.allocated() ? m.a.extent(2) : 0) : m.cols;
}

// Pairs of the aqueous transport tables: 2 x n keys, then `per` values for each pair (read
// into work lists in one read each, moved into the matrices value by value).
void read_pairs(DbsInput& in, PairMatrix<int> keys, PairMatrix<double> vals, long long n, long long per,
                std::string_view name) {
  in.require_fit(n, std::min(pair_cols(keys), pair_cols(vals)), name, name);
  if (pair_rows(keys) < 2) in.require_fit(2, pair_rows(keys), name, std::string(name) + " keys");
  const long long stored = std::min<long long>(per, pair_rows(vals));
  const std::vector<int> k = int_list(in, 2 * n);
  const std::vector<double> v = real_list(in, per * n);
  for (long long j = 1; j <= n; ++j) {
    for (int r = 1; r <= 2; ++r)
      elec::F_IMATRIXSETVALUE_2(keys.handle, keys.a, r, static_cast<int>(j), k[static_cast<std::size_t>(2 * (j - 1) + r - 1)]);
    for (long long r = 1; r <= stored; ++r)
      elec::F_RMATRIXSETVALUE_2(vals.handle, vals.a, static_cast<int>(r), static_cast<int>(j),
                                v[static_cast<std::size_t>(per * (j - 1) + r - 1)]);
  }
}

// The aqueous transport tables when the allocation step has not created them: the pair
// matrices through the matrix store, the lists at their configured extents, all zero.
void create_aqueous_transport_tables() {
  auto& t = data::CSOL112;
  const auto& p = data::PROBQO;
  t.HA1 = elec::F_RMATRIXCREATE_2(t.AQCPVL, p.MAXCPP, p.MAXCPR);
  t.HA2 = elec::F_RMATRIXCREATE_2(t.AQVPVL, p.MAXVPP, p.MAXVPR);
  t.HA3 = elec::F_RMATRIXCREATE_2(t.AQDPVL, p.MAXDPP, p.MAXDPR);
  t.HA4 = elec::F_IMATRIXCREATE_2(t.AQCPKY, 2, p.MAXCPR);
  t.HA5 = elec::F_IMATRIXCREATE_2(t.AQVPKY, 2, p.MAXVPR);
  t.HA6 = elec::F_IMATRIXCREATE_2(t.AQDPKY, 2, p.MAXDPR);
  for (auto* a : {&t.AQSLV1, &t.AQSLV2}) a->allocate(p.MAXTRB);
  for (auto* a : {&t.AQSXV1, &t.AQSXV2}) a->allocate(p.MAXTRC);
  for (auto* a : {&t.AQSXSP, &t.AQSXIC, &t.AQSXNC}) a->allocate(p.MAXTRC);
  for (auto* a : {&t.AQSCSP, &t.AQSCMU}) a->allocate(p.MAXTRA);
  t.AQSBVC.allocate(3, p.MAXSPE);
}

}  // namespace

void read_aqueous_transport(ReadContext& cx) {
  DbsInput& in = cx.in;
  if (const int form = control_item(16); form == 10 || form == 8) {
    in.set_section("input-species parameters");
    real_table(in, data::CGEN24.INSPRM, 25, data::CSOL2A.NI, "INSPRM");
  }
  // The entry counts the aqueous transport models read: those of the tables read below, 0 for
  // a table the file does not hold.
  auto& counts = data::CTRLOC;
  counts.NALENT = counts.NALPAR = counts.NVISPR = counts.NDIFPR = 0;
  data::CENGIN.TRPRSW = 0;
  if (data::CSOL127.MSEFRAME == 1) {
    // A mixed-solvent model carries the transport-property section instead. Its extended data
    // (thermal conductivity, surface and interfacial tension) are counted in the transport-property
    // switch that the built-in functions of those properties require.
    const TransportCounts n = transport_counts();
    elec::GETTRPRP(in, data::CSOL2A.NU, data::CSOL2J.VNAME, n);
    data::CENGIN.TRPRSW = std::max(0, n.NTP) + n.NTHCTB + std::max(0, n.NSURTB) + std::max(0, n.NIFTTB);
    return;
  }
  // A model without the transport-property section has no transport solvents: the
  // mixed-solvent driver then has nothing to compute (its preset of 5 would have it build its
  // tables for nothing).
  data::TRANS00.NTRSLV = 0;
  in.set_section("aqueous transport tables");
  auto& t = data::CSOL112;
  const auto& p = data::PROBQO;
  if (!t.AQSLV1.allocated()) create_aqueous_transport_tables();
  // The transport models walk the concatenated lists by these counts: the table points of the
  // entries (`AQSXIC`) are the item-47 values in file order, their constituents (`AQSXNC`) the
  // item-48 entries. Counts that do not sum to those items are refused at the line that gives
  // them: such a file loaded and then gave a conductivity of 0 as a success, or read past the
  // lists.
  const int values = std::max(0, control_item(47));
  const int constituents = std::max(0, control_item(48));
  auto require_sum = [&](long long sum, int items, std::string_view held, std::string_view list,
                         int item) {
    if (sum != items)
      in.fail("the limiting-data entries hold " + std::to_string(sum) + " " + std::string(held) + " (" +
              std::string(list) + "), but control item " + std::to_string(item) + " counts " +
              std::to_string(items));
  };
  long long points = 0, parts = 0;
  if (const int n = control_item(46); n >= 1) {
    int_table(in, t.AQSXSP, n, "AQSXSP");
    // A per-entry count: refused at its line when negative or above `most` (0: no limit); the
    // sum of the entries' counts is returned.
    auto read_counts = [&](base::Array<int, 1>& a, std::string_view list, std::string_view unit, int most) {
      in.require_fit(n, a.size(), list, list);
      long long sum = 0;
      in.read_ints(n, 3, [&](long long k, int v) {
        auto head = [&] {
          return "limiting-data entry " + std::to_string(k) + " (" + std::string(list) + ") has " +
                 std::to_string(v) + " " + std::string(unit);
        };
        if (most > 0 && v > most) in.fail(head() + "; at most " + std::to_string(most) + " are allowed");
        if (v < 0) in.fail(head() + "; a count below 0 is not allowed");
        a(k) = v;
        sum += v;
      });
      return sum;
    };
    // An entry holds at most the limiting-table points of the transport counts (10), as the
    // mixed-solvent tables do: a larger count is refused at its line, where it would otherwise
    // load and then stop the first conductivity or viscosity of a solved point (and be cut to
    // the first points by the diffusivity).
    points = read_counts(t.AQSXIC, "AQSXIC", "table points", data::TRANS00.NLMPTS);
    require_sum(points, values, "table points", "AQSXIC", 47);
    // An entry is composed of at most 4 constituents, all the limiting-data models hold: a
    // larger count is refused at its line, where it would otherwise load and then stop the
    // first conductivity or viscosity of a solved point (and be cut to 4 by the diffusivity).
    parts = read_counts(t.AQSXNC, "AQSXNC", "constituents", 4);
    require_sum(parts, constituents, "constituents", "AQSXNC", 48);
    real_table(in, t.AQSXV1, n, "AQSXV1");
    real_table(in, t.AQSXV2, n, "AQSXV2");
    counts.NALENT = n;
  }
  if (values >= 1) {
    real_table(in, t.AQSLV1, values, "AQSLV1");
    // Values that no entry takes (a file without entries) are refused here.
    require_sum(points, values, "table points", "AQSXIC", 47);
    real_table(in, t.AQSLV2, values, "AQSLV2");
  }
  if (constituents >= 1) {
    // A constituent names a model species (0: none); the models read that species' charge
    // and its own limiting data.
    const int species = data::CSOL2A.NU;
    in.require_fit(constituents, t.AQSCSP.size(), "AQSCSP", "AQSCSP");
    in.read_ints(constituents, 3, [&](long long k, int v) {
      if (v < 0 || v > species)
        in.fail("constituent entry " + std::to_string(k) + " (AQSCSP) names species " + std::to_string(v) +
                "; 0 (none) to " + std::to_string(species) + " are allowed");
      t.AQSCSP(k) = v;
    });
    require_sum(parts, constituents, "constituents", "AQSXNC", 48);
    int_table(in, t.AQSCMU, constituents, "AQSCMU");
  }
  PairMatrix<int> ck{t.HA4, t.AQCPKY, 2, p.MAXCPR};
  PairMatrix<double> cv{t.HA1, t.AQCPVL, p.MAXCPP, p.MAXCPR};
  if (const int n = control_item(49); n >= 1) {
    in.set_section("conductivity pairs");
    if (cx.version > 4.49) {
      read_pairs(in, ck, cv, n, pair_rows(cv), "AQCPVL");
    } else {
      // The older files have eight values per pair; the ninth reads as 0.
      read_pairs(in, ck, cv, n, 8, "AQCPVL");
      if (pair_rows(cv) >= 9)
        for (int j = 1; j <= n; ++j) elec::F_RMATRIXDELETEVALUE_2(cv.handle, cv.a, 9, j);
    }
    counts.NALPAR = n;
  }
  if (cx.version > 6.001) {
    in.set_section("aqueous transport tables");
    real_table(in, t.AQSBVC, 3, data::CSOL2A.NU, "AQSBVC");
    if (const int n = control_item(51); n >= 1) {
      in.set_section("viscosity pairs");
      PairMatrix<double> vv{t.HA2, t.AQVPVL, p.MAXVPP, p.MAXVPR};
      read_pairs(in, {t.HA5, t.AQVPKY, 2, p.MAXVPR}, vv, n, pair_rows(vv), "AQVPVL");
      counts.NVISPR = n;
    }
    if (const int n = control_item(52); n >= 1) {
      in.set_section("diffusivity pairs");
      PairMatrix<double> dv{t.HA3, t.AQDPVL, p.MAXDPP, p.MAXDPR};
      read_pairs(in, {t.HA6, t.AQDPKY, 2, p.MAXDPR}, dv, n, pair_rows(dv), "AQDPVL");
      counts.NDIFPR = n;
    }
  }
}

namespace {
// The composition of species S as (material code, amount) pairs; empty when the file gives it
// none (a species without a composition, whose reactions cannot be judged).
std::vector<std::pair<int, double>> composition(int S) {
  const auto& a = data::CSOL2A;
  std::vector<std::pair<int, double>> out;
  if (S < 1 || S > a.NU || S > a.NCOMP.extent(2) || S > a.CROMP.extent(2)) return out;
  const long long slots = std::min<long long>({10, a.NCOMP.extent(1), a.CROMP.extent(1)});
  for (long long c = 1; c <= slots; ++c)
    if (a.NCOMP(c, S) != 0 && a.CROMP(c, S) != 0.0) out.emplace_back(a.NCOMP(c, S), a.CROMP(c, S));
  return out;
}

// Whether reaction K takes a vapour species (species 2 .. NP + 1) to one other species, two
// participants in all: the phase change whose K the phase checks judge a vapour by. Only these
// are judged for balance; a redox reaction joins material codes of different oxidation states
// (joined by the merge lists) and an exchange reaction sites, neither balancing code by code.
bool vapour_pair(int K, long long TERMS) {
  const auto& c = data::CSOL2C;
  int count = 0;
  bool vapour = false;
  for (long long j = 1; j <= TERMS; ++j) {
    const int s = c.NREACT(j, K);
    if (s == 0) continue;
    ++count;
    vapour = vapour || (s >= 2 && s <= data::CSOL2A.NP + 1);
  }
  return count == 2 && vapour;
}

std::string amount_text(double v) {
  std::string t = std::to_string(v);
  t.erase(t.find_last_not_of('0') + 1);
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}
}  // namespace

void check_reaction_balance(ReadContext& cx) {
  const auto& a = data::CSOL2A;
  const auto& c = data::CSOL2C;
  const auto& nleft = data::CSOL2F.NLEFT;
  const int nw = control_item(98);
  const int nk = std::min<long long>({a.NK, c.NREACT.extent(2), c.CREACT.extent(2), nleft.size()});
  const long long terms = std::min<long long>({nw, c.NREACT.extent(1), c.CREACT.extent(1)});
  DbsInput& in = cx.in;
  in.set_section("reaction coefficients table");
  for (int k = 1; k <= nk; ++k) {
    // Per material code: the amount on the left less that on the right (the sides split by the
    // reaction's left-side count), and the sum of the coefficients as signed in the file. Some
    // files write the left side's coefficients negative; a reaction balanced in either reading
    // is taken as written.
    std::vector<std::array<double, 3>> net;  // code, split, signed
    double scale = 0.0;
    bool judged = true;
    for (long long j = 1; j <= terms && judged; ++j) {
      const int s = c.NREACT(j, k);
      if (s == 0) continue;
      const std::vector<std::pair<int, double>> parts = composition(s);
      judged = !parts.empty();
      const double nu = c.CREACT(j, k);
      for (const std::pair<int, double>& part : parts) {
        const double code = part.first;
        auto it = std::find_if(net.begin(), net.end(), [code](const auto& e) { return e[0] == code; });
        if (it == net.end()) it = net.insert(net.end(), {code, 0.0, 0.0});
        (*it)[1] += (j <= nleft(k) ? nu : -nu) * part.second;
        (*it)[2] += nu * part.second;
        scale += std::abs(nu * part.second);
      }
    }
    if (!judged || !vapour_pair(k, terms)) continue;
    const double tol = 1e-6 * std::max(1.0, scale);
    const auto off = [tol](std::size_t i) { return [i, tol](const auto& e) { return std::abs(e[i]) > tol; }; };
    const auto split = std::find_if(net.begin(), net.end(), off(1));
    if (split == net.end() || std::none_of(net.begin(), net.end(), off(2))) continue;
    // A reaction that makes or destroys material is no equilibrium the engine can judge: a
    // water vapour reaction written H2OVAP = 2 H2O under another name than "KH2OVAP" loaded,
    // and pure water then came back all liquid below the model's bubble pressure, or all
    // vapour above it, with status 0.
    const int code = static_cast<int>((*split)[0]);
    double left = 0.0;
    for (long long j = 1; j <= terms && j <= nleft(k); ++j)
      for (const std::pair<int, double>& part : composition(c.NREACT(j, k)))
        if (part.first == code) left += c.CREACT(j, k) * part.second;
    // The reaction's first coefficient: three header lines, then six values to a line.
    const int line = cx.reaction_coefficients_line + 3 + static_cast<int>(((k - 1) * static_cast<long long>(nw)) / 6) + 1;
    in.fail_at(line, "reaction " + std::string(base::trim_right(data::CSOL2J.AKNAME(k).view())) +
                         " does not balance: material code " + std::to_string(code) + ", " + amount_text(left) +
                         " on the left, " + amount_text(left - (*split)[1]) + " on the right");
  }
}

}  // namespace modelfile
