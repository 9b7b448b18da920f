/*
 * Turns the description of a mixed-solvent section into control items, then into the section's
 * integer and real tables. `add_mixed_solvent_items` derives the counts from the list lengths,
 * while `write_mixed_solvent` takes its counts from `item`, so a count changed in between alters
 * which tables appear and how long they are. Most tables are padded with zeros or cut to the
 * announced size; the pair records are written at their own length.
 */
#include "tools/dbs_writer_mse.hpp"

#include <algorithm>

#include "tools/dbs_writer.hpp"

namespace tools {

namespace {

// Works on its own copy, so the description stays unchanged. A longer list is cut, a shorter one
// filled with zeros, and a negative n gives an empty list.
template <class T>
std::vector<T> sized(std::vector<T> v, long long n) {
  v.resize(static_cast<std::size_t>(std::max(0LL, n)), T{});
  return v;
}

// The first n values (fewer when the list is shorter).
std::vector<double> prefix(const std::vector<double>& v, long long n) {
  return {v.begin(), v.begin() + std::clamp<long long>(n, 0, static_cast<long long>(v.size()))};
}

int count(std::size_t n) { return static_cast<int>(n); }

}  // namespace

void add_mixed_solvent_items(const MixedSolventSection& m, std::map<int, int>& it) {
  if (m.species <= 0) return;
  // The fallback to 6 keeps the division for item 76 away from zero and matches the width the
  // writer falls back to.
  const int w8 = m.mser8_width >= 1 ? m.mser8_width : 6;
  it[75] = m.species;
  it[81] = count(m.xspval.size());
  it[97] = count(m.mset3.size());
  it[120] = m.msev5.empty() ? 0 : 1;
  it[122] = m.imsec.empty() ? 0 : 1;
  it[103] = m.mser8_width;
  // Whole rows only: 14 values at width 6 give 2 rows, and the writer then cuts the list to 12
  // values.
  it[76] = count(m.mser8.size()) / w8;
  it[57] = count(m.uq_records.size());
  it[99] = m.uq_width;
  it[58] = count(m.mid_records.size());
  it[108] = m.mid_width;
  // Items 72 and 73 count values, not records: two records give 22 and 16.
  it[72] = 11 * count(m.p7_records.size());
  it[73] = 8 * count(m.sr_records.size());
  it[74] = count(m.mr_records.size());
  it[101] = m.mr_width;
  it[105] = count(m.msex4.size());
  it[121] = count(m.dielpar.size());
}

void write_mixed_solvent(DbsWriter& w, const MixedSolventSection& m,
                         const std::function<int(int)>& item, int nu, int np) {
  const long long n = item(75);
  w.mark("mixed-solvent model section");
  w.ints("MSE SPECIES CODES", sized(m.imsea, n));
  w.ints("MSE CODES PER SPECIES", sized(m.imseb, nu));
  if (const int k = item(81); k >= 1) {
    std::vector<int> sp;
    std::vector<double> v;
    for (const auto& [s, x] : m.xspval) {
      sp.push_back(s);
      v.push_back(x);
    }
    w.ints("SPARSE SPECIES", sized(sp, k));
    w.reals("SPARSE SPECIES VALUES", sized(v, k));
  }
  w.reals("MSE VECTOR A", sized(m.msepa, n));
  w.reals("MSE VECTOR B", sized(m.msepb, n));
  w.reals("MSE VECTOR C", sized(m.msepc, n));
  if (const int r = item(97); r >= 1) {
    std::vector<double> v;
    for (const auto& row : m.mset3) v.insert(v.end(), row.begin(), row.end());
    w.reals("MSE THREE-VALUE ROWS", sized(v, 3LL * r));
  }
  w.reals("MSE FOUR-VALUE ROWS", sized(m.msev4, 4 * n));
  if (item(120) >= 1) w.reals("MSE FIVE-VALUE ROWS", sized(m.msev5, 5 * n));
  // The vapour rows have no item of their own: either optional per-species table brings them in,
  // provided there are vapour species.
  if (np >= 1 && (item(120) >= 1 || item(122) >= 1))
    w.reals("VAPOUR FIVE-VALUE ROWS", sized(m.vapd5, 5LL * np));
  if (item(122) >= 1) w.ints("MSE SPECIES CODES C", sized(m.imsec, n));
  w.reals("MSE PARAMETER ROWS 4", sized(m.mser4, 4 * n));
  w.reals("MSE PARAMETER ROWS 6", sized(m.mser6, 6 * n));
  if (const int r = item(76); r >= 1) {
    // Read from the item, not from `mser8_width`. If item 103 alone is set to 8 where 12 values
    // had given 2 rows of 6, 16 values are written, the last 4 zeros.
    const long long width = item(103) >= 1 ? item(103) : 6;
    w.reals("MSE PARAMETER ROWS 8", sized(m.mser8, width * r));
  }
  // The record lists as given (a count that disagrees with its list makes a file that does).
  if (item(57) >= 1) w.reals("UNSYMMETRIC PAIR RECORDS", m.uq_records);
  if (item(58) >= 1) w.reals("SYMMETRIC PAIR RECORDS", m.mid_records);
  if (item(72) >= 1) {
    std::vector<double> v;
    for (const auto& r : m.p7_records) v.insert(v.end(), r.begin(), r.end());
    w.reals("SEVEN-PLANE PAIR RECORDS", v);
  }
  if (item(73) >= 1) {
    std::vector<double> v;
    for (const auto& r : m.sr_records) v.insert(v.end(), r.begin(), r.end());
    w.reals("SHORT-RANGE PAIR RECORDS", v);
  }
  if (item(74) >= 1) w.reals("MIDDLE-RANGE PAIR RECORDS", m.mr_records);
  // Whole rows only: four values per row, three per dielectric-constant row.
  if (const int a = item(105); a >= 1) w.reals("FOUR-VALUE ROWS", prefix(m.msex4, 4LL * (a / 4)));
  // The integer division drops a partial row: an item of 7 allows 6 values.
  if (const int k = item(121); k >= 1) w.reals("DIELECTRIC-CONSTANT ROWS", prefix(m.dielpar, 3LL * (k / 3)));
}

}  // namespace tools
