#include "services/names.hpp"

#include <algorithm>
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

bool less16(const base::C16& a, const base::C16& b) {
  return std::memcmp(a.data(), b.data(), base::C16::length) < 0;  // memcmp compares unsigned bytes
}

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
  int lo = 1, hi = ns, mid = ns / 2;
  while (hi - lo > 1) {
    if (!less16(idx.NAMEVSRT(mid), name)) hi = mid;
    else lo = mid;
    mid = (lo + hi) / 2;
  }
  if (idx.NAMEVSRT(lo) == name) return idx.NAMEVPOS(lo);
  if (idx.NAMEVSRT(hi) == name) return idx.NAMEVPOS(hi);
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

int ResolvedName::number() {
  const auto& idx = data::CSOL141;
  const int ns = idx.NNAMEVSRT;
  const void* at = idx.NAMEVSRT.allocated() ? idx.NAMEVSRT.data() : nullptr;
  // Kept only while the sorted index it was found in stands: the linear lookup without an
  // index reads the names table itself, which may change under the same generation.
  if (reuse_names && ns >= 1 && generation_ == generation && count_ == ns && index_ == at) return number_;
  number_ = LOOKUPNAMEV(name_.view());
  generation_ = generation;
  count_ = ns;
  index_ = at;
  return number_;
}

int ResolvedName::number(std::string_view NAME) {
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
