// Work storage kept between calls, so that a solve makes no allocation once its work vectors
// and arrays have been made at their largest size: a routine that needs a scratch vector at
// every call takes one from a kept stack and gives it back when done; a module work array that
// a routine releases at its end is kept and taken back by its next creation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "base/array.hpp"
#include "engine/solve_memory.hpp"

namespace elec {

// A scratch vector of n copies of v, as std::vector<T>(n, v) is: every element is set anew, only
// the capacity of an earlier vector is reused. It is taken from a stack of kept vectors of T and
// given back on destruction, so that nested users each hold their own. With the memory
// shortcuts off (solve_memory::set_enabled(false)) a fresh vector is made and dropped.
template <class T>
class KeptVector {
 public:
  KeptVector(std::size_t n, const T& v) {
    if (solve_memory::enabled() && !kept().empty()) {
      v_ = std::move(kept().back());
      kept().pop_back();
    }
    v_.assign(n, v);
  }
  ~KeptVector() {
    if (solve_memory::enabled()) kept().push_back(std::move(v_));
  }
  KeptVector(const KeptVector&) = delete;
  KeptVector& operator=(const KeptVector&) = delete;

  std::vector<T>& vec() { return v_; }
  T* data() { return v_.data(); }
  T& operator[](std::size_t i) { return v_[i]; }

 private:
  static std::vector<std::vector<T>>& kept() {
    static std::vector<std::vector<T>> k;
    return k;
  }
  std::vector<T> v_;
};

namespace kept {

// The kept storage of module array MEMBER while the member itself is released.
template <class T, int R>
base::Array<T, R>& storage_of(const base::Array<T, R>* member) {
  static std::vector<std::pair<const base::Array<T, R>*, std::unique_ptr<base::Array<T, R>>>> kept;
  for (auto& [m, a] : kept)
    if (m == member) return *a;
  return *kept.emplace_back(member, std::make_unique<base::Array<T, R>>()).second;
}

// Creates module array ARR with extents n... holding what allocate gives (zeros, blanks): an
// array present at those extents is refilled, a kept one of those extents taken back and
// refilled, else the array is made afresh (always so with the memory shortcuts off).
template <class T, int R, class... N>
void create(base::Array<T, R>& arr, N... n) {
  if (solve_memory::enabled()) {
    if (auto& k = storage_of(&arr); !arr.allocated() && k.allocated()) arr = std::move(k);
    const long long want[] = {std::max<long long>(n, 0)...};
    bool same = arr.allocated();
    for (int d = 1; d <= R && same; ++d) same = arr.extent(d) == want[d - 1];
    if (same) {
      arr.fill(T{});
      return;
    }
  }
  arr.reset();
  arr.allocate(n...);
}

// As `create` for a module array ARR of n entries whose users write only its first `used`
// entries until its next creation. With PARTIAL, when the storage is the one that such a
// creation of ARR last cleared (the same storage at the same extent), only the entries that can
// have been written since, the first max(used, the bound given then), are cleared again: the
// rest still holds what `allocate` gives. Otherwise the whole array is made as `create` makes it.
template <class T>
void create_leading(base::Array<T, 1>& arr, int n, int used, bool partial) {
  struct Cleared {
    const base::Array<T, 1>* member;
    const T* data;
    int used;
  };
  static std::vector<Cleared> cleared;
  Cleared* at = nullptr;
  for (auto& c : cleared)
    if (c.member == &arr) at = &c;
  if (!at) at = &cleared.emplace_back(Cleared{&arr, nullptr, 0});
  const int want = std::max(n, 0);
  used = std::clamp(used, 0, want);
  if (partial && solve_memory::enabled()) {
    if (auto& k = storage_of(&arr); !arr.allocated() && k.allocated()) arr = std::move(k);
    if (arr.allocated() && arr.extent(1) == want && arr.data() == at->data) {
      std::fill(arr.data(), arr.data() + std::max(used, at->used), T{});
      at->used = used;
      return;
    }
  }
  create(arr, want);
  at->data = arr.data();
  at->used = used;
}

// Releases module array ARR (when present), keeping its storage for the next `create`.
template <class T, int R>
void release(base::Array<T, R>& arr) {
  if (solve_memory::enabled() && arr.allocated()) storage_of(&arr) = std::move(arr);
  else arr.reset();
}

}  // namespace kept

}  // namespace elec
