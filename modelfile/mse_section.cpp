// The mixed-solvent model section of the chemistry-model file and the unpacking of its two
// packed pair-parameter vectors.
//
// The section fills the per-species lists and the pair tables of the mixed-solvent activity
// model. Pair tables are indexed by mixed-solvent species numbers: every record that names a
// pair is checked while it is read, so that a number outside 1..NMSE refuses the file at the
// line that holds it and nothing is written outside a table.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"

namespace modelfile {

// The symmetric middle-range tables in the order of their values in a packed record.
std::array<base::Array<double, 2>*, 26> midpar_tables() {
  auto& c = data::CSOL126;
  return {&c.MIDPAR01, &c.MIDPAR02, &c.MIDPAR03, &c.MIDPAR04, &c.MIDPAR05, &c.MIDPAR06,
          &c.MIDPAR07, &c.MIDPAR08, &c.MIDPAR09, &c.MIDPAR10, &c.MIDPAR11, &c.MIDPAR12,
          &c.MIDPAR13, &c.MIDPAR14, &c.MIDPAR15, &c.MIDPAR16, &c.MIDPAR17, &c.MIDPAR18,
          &c.MIDPAR19, &c.MIDPAR20, &c.MIDPAR21, &c.MIDPAR22, &c.MIDPAR23, &c.MIDPAR24,
          &c.MIDPAR25, &c.MIDPAR26};
}

// The unsymmetric short-range tables in the order of their value pairs in a packed record.
std::array<base::Array<double, 2>*, 10> uqpar_tables() {
  auto& c = data::CSOL126;
  return {&c.UQPAR01, &c.UQPAR02, &c.UQPAR03, &c.UQPAR04, &c.UQPAR05,
          &c.UQPAR06, &c.UQPAR07, &c.UQPAR08, &c.UQPAR09, &c.UQPAR10};
}

// The middle-range tables of the wide records, in record order.
std::array<base::Array<double, 2>*, 45> mrpar_tables() {
  auto& c = data::CMSE02;
  return {&c.MRPAR01, &c.MRPAR02, &c.MRPAR03, &c.MRPAR04, &c.MRPAR05, &c.MRPAR06, &c.MRPAR07,
          &c.MRPAR08, &c.MRPAR09, &c.MRPAR10, &c.MRPAR11, &c.MRPAR12, &c.MRPAR13, &c.MRPAR14,
          &c.MRPAR15, &c.MRPAR16, &c.MRPAR17, &c.MRPAR18, &c.MRPAR19, &c.MRPAR20, &c.MRPAR21,
          &c.MRPAR22, &c.MRPAR23, &c.MRPAR24, &c.MRPAR25, &c.MRPAR26, &c.MRPAR27, &c.MRPAR28,
          &c.MRPAR29, &c.MRPAR30, &c.MRPAR31, &c.MRPAR32, &c.MRPAR33, &c.MRPAR34, &c.MRPAR35,
          &c.MRPAR36, &c.MRPAR37, &c.MRPAR38, &c.MRPAR39, &c.MRPAR40, &c.MRPAR41, &c.MRPAR42,
          &c.MRPAR43, &c.MRPAR44, &c.MRPAR45};
}

namespace {

using Table = base::Array<double, 2>;

// Values at or below this magnitude leave their pair entries alone.
constexpr double kTiny = 1e-20;

// The packed records name a pair by two reals, taken to the nearest integer (halves away from
// zero); a number that lies in no table gives 0.
int pair_index(double v) {
  const double r = std::round(v);
  return std::fabs(r) < 1e9 ? static_cast<int>(r) : 0;
}

// A species number as it stands in a record, for messages.
std::string number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

std::array<Table*, 3> srpar_tables() {
  auto& c = data::CMSE02;
  return {&c.SRPAR1, &c.SRPAR2, &c.SRPAR3};
}

// Whole-array clearing: these tables hold MAXMSE^2 reals each and are cleared at every read.
template <std::size_t N>
void clear(const std::array<Table*, N>& tables, std::size_t count = N) {
  for (std::size_t k = 0; k < count; ++k) tables[k]->fill(0.0);
}

// The smallest leading square of the tables (a pair (i, j) lies in every table when both are
// at most this).
template <std::size_t N>
long long square_extent(const std::array<Table*, N>& tables) {
  long long n = -1;
  for (const Table* t : tables) {
    const long long e = t->allocated() ? std::min<long long>(t->extent(1), t->extent(2)) : 0;
    n = n < 0 ? e : std::min(n, e);
  }
  return std::max(n, 0LL);
}

// Stores v at (i, j) and (j, i).
void put_both(Table& t, int i, int j, double v) {
  t(i, j) = v;
  t(j, i) = v;
}

// Names the table being read in every message of the section (an early end of the file too).
void section(DbsInput& in, std::string_view what) {
  in.set_section("mixed-solvent model section, " + std::string(what));
}

// Reads a list of n reals that forms records of `width` values, the first two of each naming a
// pair of mixed-solvent species; the pairs of the whole records are checked at the line that
// holds them. `count_item` names the list in messages.
std::vector<double> pair_records(DbsInput& in, long long n, long long width, int nmse,
                                 int count_item) {
  if (n > kMaxEntries)
    in.fail("control item " + std::to_string(count_item) + ": " + std::to_string(n) +
            " values are too many");
  const long long whole = width >= 1 ? n / width * width : 0;
  std::vector<double> v(static_cast<std::size_t>(n > 0 ? n : 0));
  in.read_reals(n, 3, [&](long long k, double x) {
    v[static_cast<std::size_t>(k - 1)] = x;
    if (k > whole || (k - 1) % width >= 2) return;
    const double r = std::round(x);
    if (!(r >= 1.0 && r <= nmse))
      in.fail("species number " + number_text(x) +
              " of record " + std::to_string((k - 1) / width + 1) + " (control item " +
              std::to_string(count_item) + ") is outside 1 to " + std::to_string(nmse));
  });
  return v;
}

// A packed record must carry the values that every record fills (the first ten after the pair).
void require_width(DbsInput& in, long long records, long long width, int width_item,
                   std::string_view tables) {
  if (records >= 1 && width < 12)
    in.fail("control item " + std::to_string(width_item) + ": a record width of " +
            std::to_string(width) + " is below the 12 values that every record of " +
            std::string(tables) + " carries");
}

void require_pair_tables(DbsInput& in, int nmse, long long extent, std::string_view tables) {
  in.require_fit(nmse, extent, "control item 75 (mixed-solvent species)", tables);
}

}  // namespace

void read_mixed_solvent(ReadContext& cx) {
  DbsInput& in = cx.in;
  section(in, "counts");
  const int nmse = control_item(75);
  const int nu = data::CSOL2A.NU;
  const int np = data::CSOL2A.NP;
  auto& ms = data::CSOL128A;
  auto& m16 = data::CMSE16;
  auto& g = data::CSOL2G;
  auto& v147 = data::CSOL147;

  // Every pair table holds the model's mixed-solvent species; the per-species lists are checked
  // by the reads that fill them.
  require_pair_tables(in, nmse, square_extent(midpar_tables()), "the tables MIDPAR01 to MIDPAR26");
  require_pair_tables(in, nmse, square_extent(uqpar_tables()), "the tables UQPAR01 to UQPAR10");
  require_pair_tables(in, nmse, square_extent(mrpar_tables()), "the tables MRPAR01 to MRPAR45");
  require_pair_tables(in, nmse, square_extent(srpar_tables()), "the tables SRPAR1 to SRPAR3");
  const auto& p7 = data::CSOL126.MSEP7;
  require_pair_tables(in, nmse,
                      p7.allocated() && p7.extent(3) >= 7 ? std::min(p7.extent(1), p7.extent(2)) : 0,
                      "MSEP7");

  section(in, "IMSEA");
  int_table(in, m16.IMSEA, nmse, "IMSEA");
  section(in, "IMSEB");
  int_table(in, m16.IMSEB, nu, "IMSEB");

  // Values given for a few species: all others are 0.
  auto& xsp = data::CSOL18.XSPVAL;
  if (xsp.allocated()) xsp.fill(0.0);
  if (const int n = control_item(81); n >= 1) {
    section(in, "XSPVAL");
    if (n > kMaxEntries) in.fail("control item 81: " + std::to_string(n) + " entries are too many");
    const long long cap = xsp.allocated() ? xsp.size() : 0;
    std::vector<int> sp(static_cast<std::size_t>(n));
    in.read_ints(n, 3, [&](long long k, int s) {
      if (s < 1 || s > cap)
        in.fail("species number " + std::to_string(s) + " of entry " + std::to_string(k) +
                " is outside 1 to " + std::to_string(cap));
      sp[static_cast<std::size_t>(k - 1)] = s;
    });
    const std::vector<double> v = real_list(in, n);
    for (std::size_t k = 0; k < sp.size(); ++k) xsp(sp[k]) = v[k];
  }

  section(in, "MSEPA");
  real_table(in, ms.MSEPA, nmse, "MSEPA");
  section(in, "MSEPB");
  real_table(in, ms.MSEPB, nmse, "MSEPB");
  section(in, "MSEPC");
  real_table(in, ms.MSEPC, nmse, "MSEPC");
  const int m3 = control_item(97);
  if (m3 >= 1) {
    section(in, "MSET3");
    real_table(in, ms.MSET3, 3, m3, "MSET3");
  }
  section(in, "MSEV4");
  real_table(in, v147.MSEV4, 4, nmse, "MSEV4");
  const bool v5 = control_item(120) >= 1, c5 = control_item(122) >= 1;
  if (v5) {
    section(in, "MSEV5");
    real_table(in, v147.MSEV5, 5, nmse, "MSEV5");
  }
  if (np >= 1 && (v5 || c5)) {
    section(in, "VAPD5");
    real_table(in, g.VAPD5, 5, np, "VAPD5");
  }
  if (c5) {
    section(in, "IMSEC");
    int_table(in, g.IMSEC, nmse, "IMSEC");
  }
  section(in, "MSER4");
  real_table(in, ms.MSER4, 4, nmse, "MSER4");
  section(in, "MSER6");
  real_table(in, ms.MSER6, 6, nmse, "MSER6");
  // A factor of 0 means 1 (a -0.0 too: the test is numeric).
  for (int i = 1; i <= nmse; ++i) {
    if (ms.MSEPB(i) == 0.0) ms.MSEPB(i) = 1.0;
    if (ms.MSEPC(i) == 0.0) ms.MSEPC(i) = 1.0;
  }
  if (const int r = control_item(76); r >= 1) {
    section(in, "MSER8");
    const int w = control_item(103) >= 1 ? control_item(103) : 6;
    if (w > 8)
      in.fail("control item 103: MSER8 rows of " + std::to_string(w) +
              " values do not fit the 8 values per species of MSER8");
    real_table(in, ms.MSER8, w, r, "MSER8");
    data::CUNTHM.NMSESS = r;
  }

  // The two packed pair vectors: the unsymmetric one (item 57, width item 99) first, then the
  // symmetric one (item 58, width item 108).
  {
    const int n57 = control_item(57), n58 = control_item(58);
    const int w99 = control_item(99), w108 = control_item(108);
    std::vector<double> uq, mid;
    if (n57 >= 1) {
      section(in, "UQPAR01 to UQPAR10");
      require_width(in, n57 / w99, w99, 99, "UQPAR01 to UQPAR10");
      uq = pair_records(in, n57, w99, nmse, 57);
    }
    if (n58 >= 1) {
      section(in, "MIDPAR01 to MIDPAR26");
      require_width(in, n58 / w108, w108, 108, "MIDPAR01 to MIDPAR26");
      mid = pair_records(in, n58, w108, nmse, 58);
    }
    int n1 = n58 / w108, w1 = w108, n2 = n57 / w99, w2 = w99;
    elec::MSE_PAR2(n1, w1, mid, n2, w2, uq);
  }

  if (const int n = control_item(72); n >= 1) {
    section(in, "MSEP7");
    const std::vector<double> v = pair_records(in, n, 11, nmse, 72);
    auto& t = data::CSOL126.MSEP7;
    t.fill(0.0);
    for (long long k = 0; k < n / 11; ++k) {
      const double* r = v.data() + 11 * k;
      const int i = pair_index(r[0]), j = pair_index(r[1]);
      auto put = [&](int a, int b, int plane, double x) {
        if (std::fabs(x) > kTiny) t(a, b, plane) = x;
      };
      put(i, j, 1, r[2]);
      put(j, i, 1, r[2]);
      put(i, j, 2, r[3]);
      put(j, i, 2, r[3]);
      put(i, j, 3, r[4]);
      put(j, i, 3, r[4]);
      put(i, j, 4, r[5]);
      put(j, i, 4, r[6]);
      put(i, j, 5, r[7]);
      put(j, i, 5, r[8]);
      put(i, j, 6, r[9]);
      put(j, i, 6, r[9]);
      put(i, j, 7, r[10]);
      put(j, i, 7, r[10]);
    }
  }

  if (const int n = control_item(73); n >= 1) {
    section(in, "SRPAR1 to SRPAR3");
    const std::vector<double> v = pair_records(in, n, 8, nmse, 73);
    const auto sr = srpar_tables();
    clear(sr);
    for (long long k = 0; k < n / 8; ++k) {
      const double* r = v.data() + 8 * k;
      const int i = pair_index(r[0]), j = pair_index(r[1]);
      for (int t = 0; t < 3; ++t) {
        (*sr[static_cast<std::size_t>(t)])(i, j) = r[2 + 2 * t];
        (*sr[static_cast<std::size_t>(t)])(j, i) = r[3 + 2 * t];
      }
    }
  }

  if (const int n = control_item(74); n >= 1) {
    section(in, "MRPAR01 to MRPAR45");
    const int w = control_item(101);
    require_width(in, n / w, w, 101, "MRPAR01 to MRPAR45");
    const std::vector<double> v = pair_records(in, n, w, nmse, 74);
    const auto mr = mrpar_tables();
    // Only the tables of the first two groups start from zero; the later ones keep what they
    // hold where this model gives no value.
    clear(mr, 15);
    // The values a record of width w fills: groups end at 12, 17, 21, 37 and 47 values.
    int used = 12;
    for (int end : {17, 21, 37, 47})
      if (w > used) used = end;
    used = std::min(used, w);  // never past the record
    for (long long k = 0; k < n / w; ++k) {
      const double* r = v.data() + static_cast<std::size_t>(w) * static_cast<std::size_t>(k);
      const int i = pair_index(r[0]), j = pair_index(r[1]);
      for (int p = 3; p <= used; ++p) put_both(*mr[static_cast<std::size_t>(p - 3)], i, j, r[p - 1]);
    }
  }

  auto& cb = control_block();
  const int a = control_item(105);
  if (a >= 1 || m3 >= 1) {
    section(in, "MSEX4");
    if (a < 0) in.fail("control item 105: the MSEX4 value count " + std::to_string(a) + " is negative");
    const long long rows = a / 4 + static_cast<long long>(std::max(m3, 0));
    if (rows > kMaxEntries) in.fail("control item 105: " + std::to_string(rows) + " MSEX4 rows are too many");
    ms.MSEX4.reset();
    ms.MSEX4.allocate(4, rows);
    // Rows read from the file (none when only MSET3 rows are appended).
    const int read_rows = a / 4;
    ms.NX4READ = 0;
    if (a >= 1) {
      real_table(in, ms.MSEX4, 4, read_rows, "MSEX4");
      cb.item[105] = read_rows;
      ms.NX4READ = read_rows;
    }
    for (int k = 1; k <= m3; ++k) {
      const int row = read_rows + k;
      ms.MSEX4(1, row) = 1.0;
      for (int q = 1; q <= 3; ++q) ms.MSEX4(q + 1, row) = ms.MSET3(q, k);
    }
    if (m3 >= 1) cb.item[105] = read_rows + m3;
    data::CENGIN.NPAIR = static_cast<int>(rows);
  }

  if (const int n = control_item(121); n >= 1) {
    section(in, "DIELPAR");
    auto& d = data::CMSE12;
    const int rows = n / 3;
    if (rows > kMaxEntries) in.fail("control item 121: " + std::to_string(rows) + " DIELPAR rows are too many");
    d.DIELPAR.reset();
    d.DIELPAR.allocate(3, rows);
    real_table(in, d.DIELPAR, 3, rows, "DIELPAR");
    d.NDIELP = rows;
  }
}

}  // namespace modelfile

namespace elec {

void MSE_PAR2(int& N1, int& W1, std::span<const double> V1, int& N2, int& W2,
              std::span<const double> V2) {
  using namespace modelfile;
  auto& cb = control_block();
  // The pairs a table holds; a record naming another pair is passed over (the model reader
  // refuses such files before it calls this).
  auto inside = [](const Table& t, int i, int j) {
    return i >= 1 && j >= 1 && i <= t.extent(1) && j <= t.extent(1) && i <= t.extent(2) &&
           j <= t.extent(2);
  };
  // Records wholly inside the vector; a record only gives values up to its own width.
  auto records = [](int n, int w, std::span<const double> v) {
    if (n < 1 || w < 1) return 0LL;
    return std::min<long long>(n, static_cast<long long>(v.size()) / w);
  };

  const auto mid = midpar_tables();
  clear(mid);
  cb.item[58] = static_cast<int>(std::clamp(static_cast<long long>(N1) * W1, -2147483647LL, 2147483647LL));
  if (cb.item[58] > 0) {
    // Values 3 to 12 always; 13 to 18 for widths above 12; 19 to 28 for widths above 18.
    const int used = std::min(W1, W1 > 18 ? 28 : W1 > 12 ? 18 : 12);
    const long long nr = records(N1, W1, V1);
    for (long long k = 0; k < nr; ++k) {
      const double* r = V1.data() + static_cast<std::size_t>(W1) * static_cast<std::size_t>(k);
      const int i = pair_index(r[0]), j = pair_index(r[1]);
      for (int p = 3; p <= used; ++p) {
        Table& t = *mid[static_cast<std::size_t>(p - 3)];
        if (std::fabs(r[p - 1]) > kTiny && inside(t, i, j)) put_both(t, i, j, r[p - 1]);
      }
    }
  }

  const auto uq = uqpar_tables();
  clear(uq);
  cb.item[57] = static_cast<int>(std::clamp(static_cast<long long>(N2) * W2, -2147483647LL, 2147483647LL));
  if (N2 > 0) {
    // Value pairs 3-4 .. 11-12 always; 13-16 for widths above 12; 17-22 for widths above 16.
    const int used = std::min(W2, W2 > 16 ? 22 : W2 > 12 ? 16 : 12);
    const long long nr = records(N2, W2, V2);
    for (long long k = 0; k < nr; ++k) {
      const double* r = V2.data() + static_cast<std::size_t>(W2) * static_cast<std::size_t>(k);
      const int i = pair_index(r[0]), j = pair_index(r[1]);
      for (int m = 1; 2 * m + 2 <= used; ++m) {
        Table& t = *uq[static_cast<std::size_t>(m - 1)];
        if (!inside(t, i, j)) continue;
        t(i, j) = r[2 * m];
        t(j, i) = r[2 * m + 1];
      }
    }
  }
}

}  // namespace elec
