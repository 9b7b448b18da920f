// Sections from the compressed coefficient lists to the four-value species table.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "modelfile/alloy_elements.hpp"
#include "modelfile/derived.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"
#include "modelfile/surface_tables.hpp"
#include "numerics/matrix_store.hpp"
#include "services/names.hpp"

namespace modelfile {

namespace {

// The entry count of a compressed-row table from its last row start.
long long entry_count(DbsInput& in, int last_start, std::string_view name) {
  // A row start is the 1-based position of the row's first entry, and the start after the last row
  // lies one past the final entry. Starts 1, 3, 3, 6 describe three rows with 5 entries, the
  // second row empty. A last start of 1 is accepted and gives an empty table. Widening before the
  // subtraction keeps the smallest int from overflowing.
  const long long e = static_cast<long long>(last_start) - 1;
  if (e < 0) in.fail(std::string(name) + ": the last row start " + std::to_string(last_start) + " is below 1");
  if (e > kMaxEntries) in.fail(std::string(name) + ": " + std::to_string(e) + " entries are too many");
  return e;
}

// Entries a matrix of the matrix store holds: its dense array's, or as many as it was created
// with in the sparse form.
template <class T>
long long store_capacity(int handle, const base::Array<T, 1>& a) {
  // A negative handle marks the dense form, where the array's own size is the limit.
  return handle < 0 ? a.size() : data::PROBQO.MAXCFL;
}

// The old values are lost, so this may only run before the list is read.
template <class T>
void recreate(base::Array<T, 1>& a, long long n) {
  a.reset();
  a.allocate(n);
}

}  // namespace

// The lists are taken strictly in file order, and control items tell which are present and how
// long they are. Skipping or reordering a read would make the next one take the wrong fields.
// Lists held in plain arrays are read in place; those that may sit in the matrix store go through
// work lists and are stored entry by entry.
void read_coefficient_lists(ReadContext& cx) {
  DbsInput& in = cx.in;
  const int nu = data::CSOL2A.NU;
  if (const int n = control_item(107); n >= 1) {
    in.set_section("two-value species list");
    const std::vector<int> s = int_list(in, n);
    // All species numbers come first, then the values two by two: the third species number (k = 2)
    // takes v[4] and v[5]. A species named twice keeps its last pair, and one not named is left
    // untouched.
    const std::vector<double> v = real_list(in, 2LL * n);
    auto& t = data::CSOL128A.SPVAL2;
    for (int k = 0; k < n; ++k) {
      const int sp = s[static_cast<std::size_t>(k)];
      if (sp < 1 || sp > t.extent(2))
        in.fail("species number " + std::to_string(sp) + " is outside 1 to " + std::to_string(t.extent(2)));
      t(1, sp) = v[static_cast<std::size_t>(2 * k)];
      t(2, sp) = v[static_cast<std::size_t>(2 * k + 1)];
    }
  }
  in.set_section("BINTER");
  real_table(in, data::CSOL2F.BINTER, nu, "BINTER");

  if (const int r = control_item(30); r >= 1) {
    in.set_section("per-ion table");
    auto& c = data::CSOL65;
    int_table(in, c.CSEROW, r, "CSEROW");
    int_table(in, c.CSEPTR, r + 1LL, "CSEPTR");
    const long long e = entry_count(in, c.CSEPTR(r + 1), "CSEPTR");
    // The three lists run in parallel, so one that is too short causes all three to be recreated
    // at the same length. Arrays that are large enough are kept and may be longer than e; CSEPTR,
    // not their size, tells where the entries end.
    if (e > c.CSEIX1.size() || e > c.CSEIX2.size() || e > c.CSEVAL.size()) {
      recreate(c.CSEIX1, e);
      recreate(c.CSEIX2, e);
      recreate(c.CSEVAL, e);
    }
    int_table(in, c.CSEIX1, e, "CSEIX1");
    int_table(in, c.CSEIX2, e, "CSEIX2");
    real_table(in, c.CSEVAL, e, "CSEVAL");
  }

  if (const int r = control_item(31); r >= 1) {
    in.set_section("material coefficient lists");
    auto& m = data::CSOL66;
    int_table(in, m.MATPTR, r + 1LL, "MATPTR");
    const long long e = entry_count(in, m.MATPTR(r + 1), "MATPTR");
    int_table(in, m.MATPT2, r + 1LL, "MATPT2");
    // The index and value of an entry share the same position in these two lists. The destination
    // may be dense or sparse, so both are read whole, checked against its capacity and then set
    // one at a time.
    const std::vector<int> col = int_list(in, e);
    const std::vector<double> val = real_list(in, e);
    in.require_fit(e, store_capacity(m.HMATIDX, m.MATIDX), "material entry", "MATIDX");
    in.require_fit(e, store_capacity(m.HMATVAL, m.MATVAL), "material entry", "MATVAL");
    for (int k = 1; k <= e; ++k) {
      elec::F_IMATRIXSETVALUE_1(m.HMATIDX, m.MATIDX, k, col[static_cast<std::size_t>(k - 1)]);
      elec::F_RMATRIXSETVALUE_1(m.HMATVAL, m.MATVAL, k, val[static_cast<std::size_t>(k - 1)]);
    }
    auto& rd = data::CSOLRD;
    for (int row = 1; row <= r; ++row) {
      const int first = m.MATPTR(row);
      // An empty row has equal starts: 4 and 4 give last = 3, and the loop below does not run.
      const int last = m.MATPTR(row + 1) - 1;
      // Together with the next check this keeps k within 1 to e before the store is asked for an
      // entry. The start of an empty row is not tested, since nothing is fetched through it.
      if (first < 1 && first <= last)
        in.fail("MATPTR: row " + std::to_string(row) + " starts at " + std::to_string(first));
      if (last > e) in.fail("MATPTR: row " + std::to_string(row) + " runs past the " + std::to_string(e) + " entries");
      for (int k = first; k <= last; ++k) {
        // Looks for the rows holding an entry with index 1: a value within 0.001 of 1 sets
        // MATROW1, and one within 0.001 of 2 sets MATROW2. If several rows match, the last one
        // stands.
        if (elec::F_IMATRIXGETVALUE_1(m.HMATIDX, m.MATIDX, k) != 1) continue;
        const double v = elec::F_RMATRIXGETVALUE_1(m.HMATVAL, m.MATVAL, k);
        if (std::fabs(v - 1.0) < 0.001) rd.MATROW1 = row;
        if (std::fabs(v - 2.0) < 0.001) rd.MATROW2 = row;
      }
    }

    auto& k = data::CSOL91;
    // These lists and the biological ones below have the same r rows as the material lists, so
    // they are read only inside the item 31 branch.
    if (control_item(14) >= 1) {
      in.set_section("kinetic coefficient lists");
      int_table(in, k.CRBPTR, r + 1LL, "CRBPTR");
      const long long ek = entry_count(in, k.CRBPTR(r + 1), "CRBPTR");
      if (ek >= 1) {
        // Unlike the per-ion lists, these are recreated even when the old arrays would be large
        // enough, so that their size and MAXCRB both equal the entry count.
        recreate(k.CRBIDX, ek);
        recreate(k.CRBVAL, ek);
        data::PROBQO.MAXCRB = static_cast<int>(ek);
        int_table(in, k.CRBIDX, ek, "CRBIDX");
        real_table(in, k.CRBVAL, ek, "CRBVAL");
      }
    }
    if (control_item(29) >= 1) {
      in.set_section("biological coefficient lists");
      int_table(in, k.CRAPTR, r + 1LL, "CRAPTR");
      const long long eb = entry_count(in, k.CRAPTR(r + 1), "CRAPTR");
      // Created at the entry count when they are smaller, as the kinetic lists are.
      if (eb > k.CRAIX1.size() || eb > k.CRAIX2.size() || eb > k.CRAVAL.size()) {
        recreate(k.CRAIX1, eb);
        recreate(k.CRAIX2, eb);
        recreate(k.CRAVAL, eb);
      }
      int_table(in, k.CRAIX1, eb, "CRAIX1");
      int_table(in, k.CRAIX2, eb, "CRAIX2");
      real_table(in, k.CRAVAL, eb, "CRAVAL");
    }
  }

  if (const int n = control_item(34); n >= 1) {
    in.set_section("lattice list");
    int_table(in, data::CSOL78.LATLST, n, "LATLST");
  }

  if (const int t = control_item(43); t >= 1) {
    in.set_section("term coefficient lists");
    auto& m = data::CSOL106;
    int_table(in, m.TRMPTR, t + 1LL, "TRMPTR");
    const long long e = entry_count(in, m.TRMPTR(t + 1), "TRMPTR");
    // The file holds all indices, then all first coefficients, then all second ones; position i in
    // the three lists belongs to one term entry.
    const std::vector<int> var = int_list(in, e);
    const std::vector<double> ca = real_list(in, e);
    const std::vector<double> cb = real_list(in, e);
    in.require_fit(e, store_capacity(m.HTRMIDX, m.TRMIDX), "term entry", "TRMIDX");
    in.require_fit(e, store_capacity(m.HTRMCFA, m.TRMCFA), "term entry", "TRMCFA");
    in.require_fit(e, store_capacity(m.HTRMCFB, m.TRMCFB), "term entry", "TRMCFB");
    for (int q = 1; q <= e; ++q) {
      const std::size_t i = static_cast<std::size_t>(q - 1);
      elec::F_IMATRIXSETVALUE_1(m.HTRMIDX, m.TRMIDX, q, var[i]);
      elec::F_RMATRIXSETVALUE_1(m.HTRMCFA, m.TRMCFA, q, ca[i]);
      elec::F_RMATRIXSETVALUE_1(m.HTRMCFB, m.TRMCFB, q, cb[i]);
    }
  }
}

void read_lattice_surface(ReadContext& cx) {
  DbsInput& in = cx.in;
  const int nu = data::CSOL2A.NU;
  const int nk = data::CSOL2A.NK;
  // Cleared first so that a model without lattice entries does not inherit the flag from one read
  // earlier.
  data::CENGIN.ISSGON = 0;
  if (const int l = control_item(35); l >= 1) {
    in.set_section("lattice entries");
    auto& names = data::CSOL79D.LATNAM;
    require_block(in, names, 3, l, "LATNAM");
    // Three names per entry, running number to (name, entry): k = 5 goes to (2, 2). The names are
    // stored directly as they are read, so the block has to be checked beforehand.
    in.read_names(3LL * l, 3, [&](long long k, std::string_view s) { names((k - 1) % 3 + 1, (k - 1) / 3 + 1) = s; });
    real_table(in, data::CSOL79C.LATPAR, 15, l, "LATPAR");
    int_table(in, data::CSOL78.ILATSP, 3, nu, "ILATSP");
    real_table(in, data::CSOL78.LATSPV, 6, nu, "LATSPV");
    // The solid-solution groups are in use when any species is a member of one.
    const auto& sp = data::CSOL78.ILATSP;
    for (int s = 1; s <= nu && s <= sp.extent(2); ++s)
      if (sp(1, s) > 0) data::CENGIN.ISSGON = 1;
    auto& of = data::CSOL81.ILATOF;
    for (int r = 1; r <= l; ++r) {
      // The second name of an entry is looked up among the species. A result of 0 means no match
      // and the entry is passed over; otherwise ILATOF leads from the species back to its lattice
      // entry.
      const int s = elec::LOOKUPVNAME(names(2, r).view());
      if (s != 0) {
        in.require_fit(s, of.size(), "species", "ILATOF");
        of(s) = r;
      }
    }
  }
  // The number of surface sites (control item 70) is the count of site rows the Coulombic
  // term of the complexation searches; a model without the group has none.
  data::CSOL109.NSURF = 0;
  if (control_item(44) >= 1) {
    in.set_section("surface complexation");
    auto& c = data::CSOL109;
    SurfaceTables sf;
    real_table(in, sf.SCPVA, nu, "SCPVA");
    int_table(in, sf.ISCPA, nu, "ISCPA");
    int_table(in, sf.ISCPB, nu, "ISCPB");
    real_table(in, sf.SCRXV, nk, "SCRXV");
    real_table(in, sf.SCHA, nu, "SCHA");
    real_table(in, sf.SCHB, nu, "SCHB");
    real_table(in, sf.SCVLM, nu, "SCVLM");
    // The site tables are sized before any model is known; make room for this model's sites.
    const int s = control_item(70);
    if (s > kMaxEntries) in.fail("control item 70: " + std::to_string(s) + " surface sites are too many");
    if (s > sf.ISITE.size()) recreate(sf.ISITE, s);
    // The array is replaced when it is absent, has too few columns for the sites or has fewer than
    // the five rows stored for each site.
    if (s >= 1 && (!sf.SITPAR.allocated() || sf.SITPAR.extent(2) < s || sf.SITPAR.extent(1) < 5)) {
      sf.SITPAR.reset();
      sf.SITPAR.allocate(5, s);
    }
    int_table(in, sf.ISITE, s, "ISITE");
    real_table(in, sf.SITPAR, 5, s, "SITPAR");
    c.NSURF = s;
    // The file carries these four lists only when item 45 is 4; reading them otherwise would
    // consume the fields of the next section.
    if (control_item(45) == 4) {
      real_table(in, sf.SCPVB, nu, "SCPVB");
      real_table(in, sf.SCPVC, nu, "SCPVC");
      real_table(in, sf.SCRXA, nk, "SCRXA");
      real_table(in, sf.SCRXB, nk, "SCRXB");
    }
    in.require_fit(nu, c.KCPXGR.size(), "NU (species)", "KCPXGR");
    in.require_fit(nu, c.CPXREP.size(), "NU (species)", "CPXREP");
    in.require_fit(nk, c.KCPXRX.size(), "NK (reactions)", "KCPXRX");
    // Takes no arguments, so the tables and NSURF have to be in place before this call.
    elec::CPXSET();
  }
}

void read_alloys_masses(ReadContext& cx) {
  DbsInput& in = cx.in;
  const int nu = data::CSOL2A.NU;
  const int ni = data::CSOL2A.NI;
  if (data::CSOL2A.NALLOYS >= 1) {
    in.set_section("alloy list");
    auto& type = data::CSOL2E.IALLOY;
    if (nu > 0) in.require_fit(nu, type.size(), "IALLOY", "IALLOY");
    // Keeps the file line of each species' type, because the check below runs after the whole list
    // has been read and must still report the right line. Slot 0 is unused, as species count from
    // 1.
    std::vector<int> line(static_cast<std::size_t>(std::max(nu, 0)) + 1, 0);
    in.read_ints(nu, 3, [&](long long k, int v) {
      type(k) = v;
      line[static_cast<std::size_t>(k)] = in.line_number();
    });
    // An iron-carbon-manganese alloy's fractions are placed by their element names: a name the
    // model does not know would otherwise pass as one of its elements.
    for (int s = 1; s <= nu; ++s) {
      if (type(s) != 2) continue;
      // Only the fault text matters here; the fractions are discarded.
      std::array<double, 6> x{};
      if (const std::string fault = alloy_fractions(s, x); !fault.empty())
        in.fail_at(line[static_cast<std::size_t>(s)], "alloy species " + std::string(data::CSOL2J.VNAME(s).trimmed()) +
                                                          " (iron-carbon-manganese, type 2): " + fault);
    }
  }
  // The mixture count: the case set-up splits the lumped inflows of these mixtures.
  data::CSOL129.NMIX = std::max(0, control_item(71));
  if (const int n = control_item(71); n >= 1) {
    in.set_section("mixture definitions");
    auto& m = data::CSOL129;
    name_table(in, m.MIXNAM, n, "MIXNAM");
    int_table(in, m.MIXCNT, n, "MIXCNT");
    // Only the number of columns can be checked yet; the rows needed depend on each mixture's own
    // count and are checked in the loop.
    require_block(in, m.MIXINS, 1, n, "MIXINS");
    require_block(in, m.MIXFRC, 1, n, "MIXFRC");
    for (int e = 1; e <= n; ++e) {
      const int cnt = m.MIXCNT(e);
      if (cnt > 0) {
        in.require_fit(cnt, m.MIXINS.extent(1), "mixture constituent", "MIXINS");
        in.require_fit(cnt, m.MIXFRC.extent(1), "mixture constituent", "MIXFRC");
      }
      // Each mixture's indices are followed directly by its fractions, before the next mixture
      // begins, so the two reads must stay in the same loop.
      in.read_ints(cnt, 3, [&](long long k, int v) { m.MIXINS(k, e) = v; });
      in.read_reals(cnt, 3, [&](long long k, double v) { m.MIXFRC(k, e) = v; });
    }
  }
  in.set_section("molar masses");
  real_table(in, data::CSOL2F.AMWIN, ni, "AMWIN");
  real_table(in, data::CSOL2F.AMWSPE, nu, "AMWSPE");
  data::CUNTHM.NPRREC = std::max(0, control_item(10));
  if (const int n = control_item(10); n >= 1) {
    in.set_section("correlation tables");
    real_table(in, data::CSOL2B.TPCORR, 16, n, "TPCORR");
    int_table(in, data::CSOL2B.TPCKEY, 2, n, "TPCKEY");
  }
  in.set_section("four-value species table");
  if (const int n = control_item(24); n != 0) real_table(in, data::CSOL19.SPCOF4, 4, n, "SPCOF4");
  // Runs even when item 24 is 0, so the table needs four rows and nu columns in either case.
  sort_spcof4(in, nu);
}

// Moves each column to the position given by the species number in its first row, exchanging
// columns in place. First-row values 2, 3, 0 become 3, 2, 0 and then 0, 2, 3. Afterwards that row
// is overwritten with type codes, so the routine cannot be run again on the same data.
void sort_spcof4(DbsInput& in, int nu) {
  auto& t = data::CSOL19.SPCOF4;
  if (nu <= 0) return;
  require_block(in, t, 4, nu, "SPCOF4");
  auto key = [&](long long m) {
    // The small addition lets a number stored slightly low truncate correctly: 2.99995 gives 3.
    // Anything below 1, or not a number, yields 0, meaning an unused column. The cap keeps the
    // conversion in range, and the column check then refuses such a number.
    const double x = t(1, m) + 0.0001;
    return x >= 1.0 ? (x < 2e9 ? static_cast<long long>(x) : 2'000'000'000LL) : 0LL;
  };
  for (long long m = 1; m <= nu; ++m) {
    long long k = key(m);
    long long exchanges = 0;
    while (k >= 1 && k != m) {
      if (k > t.extent(2))
        in.fail("SPCOF4: species number " + std::to_string(k) + " is beyond the " +
                std::to_string(t.extent(2)) + " columns of the table");
      // Every exchange settles one column, so distinct numbers need no more than nu of them. With
      // first-row values 3, 0, 3 the exchange of columns 1 and 3 brings 3 back each time, and the
      // loop would never end without this count.
      if (++exchanges > nu)
        in.fail("SPCOF4: the species number " + std::to_string(k) + " is given twice");
      for (int r = 1; r <= 4; ++r) std::swap(t(r, m), t(r, k));
      k = key(m);
    }
  }
  const auto& e = data::CSOL2E;
  for (long long k = 1; k <= nu; ++k) {
    if (!(t(1, k) > 0.0)) continue;
    // IION is tested second, so a species with both flags ends with 2. A species with neither flag
    // keeps its number in the first row.
    if (e.IAQ(k) > 0) t(1, k) = 1.0;
    if (e.IION(k) > 0) t(1, k) = 2.0;
  }
}

}  // namespace modelfile
