// Work storage kept between calls, so that a solve makes no allocation once its work vectors
// and arrays have been made at their largest size: a routine that needs a scratch vector at
// every call takes one from a kept stack and gives it back when done; a module work array that
// a routine releases at its end is kept and taken back by its next creation.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/array.hpp"
#include "engine/solve_memory.hpp"

namespace elec {

// A scratch vector of n copies of v, as std::vector<T>(n, v) is: every element is set anew, only
// the capacity of an earlier vector is reused. It is one of a pool of kept vectors of T, taken
// while free and given back on destruction (in any order), so that users alive at once each
// hold their own. With the memory shortcuts off (solve_memory::set_enabled(false)), or with
// every kept vector taken, a fresh vector is made and dropped.
template <class T>
class KeptVector {
 public:
  KeptVector(std::size_t n, const T& v) {
    if (pool_.free != 0 && solve_memory::enabled()) {
      slot_ = std::countr_zero(pool_.free);
      pool_.free &= pool_.free - 1;
      v_ = &pool_.vectors[slot_];
    }
    v_->assign(n, v);
  }
  ~KeptVector() {
    if (slot_ >= 0) pool_.free |= std::uint32_t{1} << slot_;
  }
  KeptVector(const KeptVector&) = delete;
  KeptVector& operator=(const KeptVector&) = delete;

  std::vector<T>& vec() { return *v_; }
  T* data() { return v_->data(); }
  T& operator[](std::size_t i) { return (*v_)[i]; }

 private:
  struct Pool {
    std::uint32_t free = 0xffff;  // a bit per vector: set while it is free
    std::vector<T> vectors[16];
  };
  static inline Pool pool_;
  std::vector<T> own_;
  std::vector<T>* v_ = &own_;
  int slot_ = -1;
};

namespace kept {

// The entry of module array MEMBER in the table V of entries with a `member` field, or null.
// The search starts after the entry found last: the users walk the same members in the same
// order call after call, so the entry is mostly the first one looked at.
template <class E, class M>
E* find_member(std::vector<E>& v, std::size_t& next, const M* member) {
  const std::size_t n = v.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = next + k < n ? next + k : next + k - n;
    if (v[i].member == member) {
      next = i + 1 < n ? i + 1 : 0;
      return &v[i];
    }
  }
  return nullptr;
}

// The kept storage of module array MEMBER while the member itself is released.
template <class T, int R>
base::Array<T, R>& storage_of(const base::Array<T, R>* member) {
  struct Kept {
    const base::Array<T, R>* member;
    std::unique_ptr<base::Array<T, R>> storage;
  };
  static std::vector<Kept> kept;
  static std::size_t next = 0;
  if (Kept* k = find_member(kept, next, member)) return *k->storage;
  return *kept.emplace_back(Kept{member, std::make_unique<base::Array<T, R>>()}).storage;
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
  static std::size_t next = 0;
  Cleared* at = find_member(cleared, next, &arr);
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

// Clears module array ARR (present) whose users write only its first `used` entries until its
// next clear: with the memory shortcuts on, a clear of the storage that the previous such clear
// of ARR saw clears only the first max(used, the bound given then) entries, the rest still
// holding zeros; any other clear is whole (create_leading with the array's own extent).
template <class T>
void clear_leading(base::Array<T, 1>& arr, int used) {
  if (arr.allocated()) create_leading(arr, static_cast<int>(arr.size()), used, true);
}

// Clearing of a module array ARR whose one writer fills it in leading slices of its last
// dimension (columns of a matrix, entries of a vector) after clearing it: `clear_written`
// clears it at the start of the writer's call and `written_up_to` records, once the writer is
// done, the last slice it wrote. The next `clear_written` of the same storage (the same data,
// extents and model read: a model read makes and clears the storage anew) clears only the
// slices recorded; the rest still holds zeros. Until `written_up_to` is called the whole array
// counts as written, so a writer ended early leaves the next clear whole. Any other storage is
// cleared whole, and so is every clear with the memory shortcuts off.
template <class T, int R>
class WrittenMark {
 public:
  // With `used` given (0 or more), the writers write at most the first `used` elements until
  // the next clear: that bound stands in for `written_up_to`, and this clear covers it too.
  // With `value` given, the array is filled with it instead of zeros (every clear of the array
  // fills the same value: past the bound it still holds that value).
  static void clear_written(base::Array<T, R>& arr, int generation, long long used = -1, const T& value = T{}) {
    Mark& m = of(&arr);
    const long long bound = used < 0 ? arr.size() : std::min<long long>(used, arr.size());
    if (solve_memory::enabled() && arr.allocated() && arr.data() == m.data &&
        arr.size() == m.size && generation == m.generation) {
      std::fill(arr.data(), arr.data() + (used < 0 ? m.written : std::max(m.written, bound)), value);
    } else {
      arr.fill(value);
    }
    m.data = arr.data();
    m.size = arr.size();
    m.generation = generation;
    m.written = bound;
  }
  static void written_up_to(const base::Array<T, R>& arr, long long last) {
    Mark& m = of(&arr);
    if (m.data != arr.data() || m.size != arr.size() || arr.size() == 0) return;
    const long long slice = arr.size() / std::max<long long>(arr.extent(R), 1);
    m.written = std::clamp<long long>(last, 0, arr.extent(R)) * slice;
  }

 private:
  struct Mark {
    const base::Array<T, R>* member;
    const T* data;
    long long size;
    int generation;
    long long written;
  };
  static Mark& of(const base::Array<T, R>* member) {
    static std::vector<Mark> marks;
    static std::size_t next = 0;
    if (Mark* m = find_member(marks, next, member)) return *m;
    return marks.emplace_back(Mark{member, nullptr, 0, 0, 0});
  }
};

template <class T, int R>
void clear_written(base::Array<T, R>& arr, int generation) {
  WrittenMark<T, R>::clear_written(arr, generation);
}
template <class T, int R>
void written_up_to(const base::Array<T, R>& arr, long long last) {
  WrittenMark<T, R>::written_up_to(arr, last);
}

// Clearing of a module array ARR (any rank, present or not) whose writers, from one clear to
// the next, write only its first `used` elements in storage order (the leading columns of a
// table), where `used` follows from the model read (its species, its reactions): a clear of the
// same storage, extents and model read as the previous one covers the first max(used, the
// bound given then) elements, the rest still holding zeros; any other clear is whole.
template <class T, int R>
void clear_used(base::Array<T, R>& arr, long long used, int generation) {
  if (arr.allocated()) WrittenMark<T, R>::clear_written(arr, generation, std::max<long long>(used, 0));
}

// As `clear_used`, filling ARR with VALUE instead of zeros: for an array whose every clear
// fills that value (the neutral entries of a table of factors).
template <class T, int R>
void fill_used(base::Array<T, R>& arr, long long used, int generation, const T& value) {
  if (arr.allocated()) WrittenMark<T, R>::clear_written(arr, generation, std::max<long long>(used, 0), value);
}

// Clears module array ARR (when present) of numbers, unless with the memory shortcuts on every
// byte of it is zero already: a table that stays empty from one clear to the next (a request
// list an engine call never fills) is then read, not written again. Its bytes are the same
// afterwards either way.
template <class T, int R>
void clear_unless_zero(base::Array<T, R>& arr) {
  static_assert(std::is_arithmetic_v<T>);
  if (!arr.allocated()) return;
  if (solve_memory::enabled()) {
    const auto* p = reinterpret_cast<const unsigned char*>(arr.data());
    const std::size_t n = static_cast<std::size_t>(arr.size()) * sizeof(T);
    // Four words at a step, without a branch per word.
    std::uint64_t any[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32)
      for (int k = 0; k < 4; ++k) {
        std::uint64_t w;
        std::memcpy(&w, p + i + 8 * k, 8);
        any[k] |= w;
      }
    for (; i < n; ++i) any[0] |= p[i];
    if ((any[0] | any[1] | any[2] | any[3]) == 0) return;
  }
  arr.fill(T{});
}

// Releases module array ARR (when present), keeping its storage for the next `create`.
template <class T, int R>
void release(base::Array<T, R>& arr) {
  if (solve_memory::enabled() && arr.allocated()) storage_of(&arr) = std::move(arr);
  else arr.reset();
}

}  // namespace kept

}  // namespace elec
