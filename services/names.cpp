#include "services/names.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "base/zeroed.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "services/name_reuse.hpp"
#include "services/names_generation.hpp"

namespace elec {

namespace {

int linear(const base::Array<base::C16, 1>& table, int count, std::string_view name) {
  const int n = static_cast<int>(std::min<base::idx>(count, table.size()));
  for (int i = 1; i <= n; ++i)
    if (base::eq_padded(table(i).view(), name)) return i;
  return 0;
}

// The 16 characters of a name as two numbers whose order is the order of the unsigned bytes
// (the first byte the most significant), so that two comparisons order or match two names.
std::pair<std::uint64_t, std::uint64_t> words(const base::C16& a) {
  static_assert(base::C16::length == 16);
  std::uint64_t hi = 0, lo = 0;
  std::memcpy(&hi, a.data(), sizeof hi);
  std::memcpy(&lo, a.data() + sizeof hi, sizeof lo);
  if constexpr (std::endian::native == std::endian::little) return {__builtin_bswap64(hi), __builtin_bswap64(lo)};
  return {hi, lo};
}

bool less16(const base::C16& a, const base::C16& b) { return words(a) < words(b); }

}  // namespace

int LOOKUPVNAME(std::string_view NAME) { return linear(data::CSOL2J.VNAME, data::CSOL2A.NU, NAME); }
int LOOKUPSPNAME(std::string_view NAME) { return linear(data::CSOL2J.SPNAME, data::CSOL2A.NI, NAME); }
int LOOKUPAKNAME(std::string_view NAME) { return linear(data::CSOL2J.AKNAME, data::CSOL2A.NK, NAME); }

int LOOKUPSPNAMENOIN(std::string_view NAME) {
  const std::size_t k = NAME.find(' ');
  const std::string_view stem = k == std::string_view::npos ? NAME : NAME.substr(0, k);
  const base::C16 key(std::string(stem) + "IN");
  return LOOKUPSPNAME(key.view());
}

int LOOKUPNAMEV(std::string_view NAME) {
  const base::C16 name(NAME);
  const auto& idx = data::CSOL141;
  const int ns = static_cast<int>(
      std::min<base::idx>({idx.NNAMEVSRT, idx.NAMEVSRT.size(), idx.NAMEVPOS.size()}));
  if (ns < 1) return linear(data::CSOL3B.NAMEV, data::CSOL3L.N(1), name.view());
  const auto key = words(name);
  int lo = 1, hi = ns, mid = ns / 2;
  while (hi - lo > 1) {
    if (!(words(idx.NAMEVSRT(mid)) < key)) hi = mid;
    else lo = mid;
    mid = (lo + hi) / 2;
  }
  if (words(idx.NAMEVSRT(lo)) == key) return idx.NAMEVPOS(lo);
  if (words(idx.NAMEVSRT(hi)) == key) return idx.NAMEVPOS(hi);
  return 0;
}

int IVQT(std::string_view NAME) { return LOOKUPNAMEV(NAME.substr(0, std::min<std::size_t>(NAME.size(), 16))); }

namespace {
int generation = 0;
bool reuse_names = true;
}  // namespace

int names_generation() { return generation; }

void name_reuse::set_enabled(bool on) { reuse_names = on; }
bool name_reuse::enabled() { return reuse_names; }

// The storage of the sorted index: null while it is not allocated.
static const void* index_storage() { return data::CSOL141.NAMEVSRT.data(); }

int ResolvedName::number() {
  // Kept only while the sorted index it was found in stands: the linear lookup without an
  // index reads the names table itself, which may change under the same generation.
  if (reuse_names && generation_ == generation && count_ == data::CSOL141.NNAMEVSRT && count_ >= 1 &&
      index_ == index_storage())
    return number_;
  return look_up();
}

int ResolvedName::look_up() {
  number_ = LOOKUPNAMEV(name_.view());
  generation_ = generation;
  count_ = data::CSOL141.NNAMEVSRT;
  index_ = index_storage();
  return number_;
}

int ResolvedName::number(std::string_view NAME) {
  if (NAME.size() >= base::C16::length) {
    // The name cut to its first 16 characters: compared in place.
    if (std::memcmp(NAME.data(), name_.data(), base::C16::length) != 0) return renamed(NAME);
    return number();
  }
  return renamed(NAME);
}

int ResolvedName::renamed(std::string_view NAME) {
  const base::C16 name(NAME);
  if (std::memcmp(name.data(), name_.data(), base::C16::length) != 0) {
    name_ = name;
    generation_ = -1;
  }
  return number();
}

void INITIALIZENAMEV() {
  ++generation;
  auto& idx = data::CSOL141;
  const auto& namev = data::CSOL3B.NAMEV;
  // Cleared by handing back the pages of the index that lie in the zeroed area: a model's
  // names fill its first entries only.
  base::blank_bytes(idx.NAMEVSRT.data(), idx.NAMEVSRT.bytes());
  data::clear_bytes(idx.NAMEVPOS.data(), idx.NAMEVPOS.bytes());
  const int nv = static_cast<int>(
      std::max<base::idx>(0, std::min<base::idx>({data::CSOL3L.N(1), namev.size(), idx.NAMEVSRT.size(),
                                                 idx.NAMEVPOS.size()})));
  std::vector<int> order(static_cast<std::size_t>(nv));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less16(namev(a), namev(b)); });
  for (int i = 1; i <= nv; ++i) {
    idx.NAMEVPOS(i) = order[static_cast<std::size_t>(i - 1)];
    idx.NAMEVSRT(i) = namev(idx.NAMEVPOS(i));
  }
  idx.NNAMEVSRT = nv;
}

void SPETYP(std::string_view NAME, int& ITYPE, int& NLEN) {
  const base::C16 name(NAME);
  if (name.view().substr(0, 4) == "H2O ") {
    ITYPE = 1;
    NLEN = 3;
    return;
  }
  NLEN = static_cast<int>(name.len_trim());
  // The name with one blank appended, so that an ending in the last columns is found too.
  const std::string buf = std::string(name.view()) + ' ';
  static constexpr std::pair<std::string_view, int> kEndings[] = {
      {"AQ ", 2},  {"ION ", 3}, {"PPT ", 4}, {"H2O ", 5}, {"VAP ", 6},  {"SOL ", 7},
      {"IN ", 8},  {"SUS ", 9}, {"LT ", 10}, {"CPI ", 11}, {"CPM ", 12}};
  ITYPE = 0;
  for (const auto& [ending, type] : kEndings)
    if (buf.find(ending) != std::string::npos) {
      ITYPE = type;
      return;
    }
}

}  // namespace elec
