// 1-based, column-major arrays of rank 1 to 3.
//
// `Array<T, R>` owns its storage. Whether it is allocated is kept apart from its extents, so
// an array allocated with an extent of 0 is present and empty. Element access `a(i, j, k)` is
// 1-based with the first index varying fastest; it is bounds-checked in the checking build
// (ELEC_BOUNDS_CHECK) and free otherwise. Storage is contiguous: `data()`, `size()`, and
// `lin(k)` (1-based linear index) give linear access.
//
// `ArrayRef<T, R>` is a non-owning view with the same indexing, for routine arguments that
// the caller passes with explicit shapes (a column of a matrix, a leading part of a vector).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "base/runtime.hpp"

// Element access and the bounds check are inlined at every call, also where the compiler does
// not optimise (the test programs of the checking build): an out-of-line copy of these tiny
// members, emitted by an unoptimised test object that comes first in the link, would otherwise
// serve every call of the optimised library too, and element access took about a third of a
// long engine run's time there.
#define ELEC_HOT [[gnu::always_inline]] inline
#include "base/zeroed.hpp"

#ifndef ELEC_BOUNDS_CHECK
#define ELEC_BOUNDS_CHECK 0
#endif

namespace base {

using idx = std::ptrdiff_t;

// Element types whose value-initialised state is every byte a blank and that are copied byte
// by byte (the fixed-length texts): their arrays take blank-filled storage whose untouched
// pages are never written.
template <class T>
concept BlankStored = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> && requires {
  requires T::blank_stored;
};

namespace detail {
[[noreturn]] void bounds_fail(int dim, idx index, idx extent);
[[noreturn]] void linear_fail(idx index, idx size);
[[noreturn]] void absent_fail();
}  // namespace detail

template <class T, int R>
class ArrayRef {
  static_assert(R >= 1 && R <= 3, "rank 1 to 3");

 public:
  ArrayRef() = default;
  ArrayRef(T* p, idx n1) requires(R == 1) : p_(p), ext_{n1 < 0 ? 0 : n1} {}
  ArrayRef(T* p, idx n1, idx n2) requires(R == 2)
      : p_(p), ext_{n1 < 0 ? 0 : n1, n2 < 0 ? 0 : n2} {}
  ArrayRef(T* p, idx n1, idx n2, idx n3) requires(R == 3)
      : p_(p), ext_{n1 < 0 ? 0 : n1, n2 < 0 ? 0 : n2, n3 < 0 ? 0 : n3} {}

  ELEC_HOT T& operator()(idx i) const requires(R == 1) {
    check(0, i);
    return p_[i - 1];
  }
  ELEC_HOT T& operator()(idx i, idx j) const requires(R == 2) {
    check(0, i);
    check(1, j);
    return p_[(i - 1) + ext_[0] * (j - 1)];
  }
  ELEC_HOT T& operator()(idx i, idx j, idx k) const requires(R == 3) {
    check(0, i);
    check(1, j);
    check(2, k);
    return p_[(i - 1) + ext_[0] * ((j - 1) + ext_[1] * (k - 1))];
  }
  // 1-based linear element.
  T& lin(idx k) const {
    if constexpr (ELEC_BOUNDS_CHECK) {
      if (k < 1 || k > size()) detail::linear_fail(k, size());
    }
    return p_[k - 1];
  }
  ELEC_HOT idx extent(int dim) const { return ext_[dim - 1]; }
  idx size() const {
    idx n = 1;
    for (idx e : ext_) n *= e;
    return n;
  }
  T* data() const { return p_; }
  T* begin() const { return p_; }
  T* end() const { return p_ + size(); }

 private:
  ELEC_HOT void check([[maybe_unused]] int d, [[maybe_unused]] idx i) const {
    if constexpr (ELEC_BOUNDS_CHECK) {
      if (i < 1 || i > ext_[d]) detail::bounds_fail(d + 1, i, ext_[d]);
    }
  }
  T* p_ = nullptr;
  std::array<idx, R> ext_{};
};

template <class T, int R>
class Array {
  static_assert(R >= 1 && R <= 3, "rank 1 to 3");

 public:
  using value_type = T;
  static constexpr int rank = R;

  Array() = default;
  template <class... N>
    requires(sizeof...(N) == R)
  explicit Array(N... n) {
    allocate(n...);
  }
  Array(const Array& o) { *this = o; }
  Array& operator=(const Array& o) {
    if (this == &o) return *this;
    release_storage();
    if (o.alloc_) {
      ext_ = o.ext_;
      const auto n = static_cast<std::size_t>(o.size() > 0 ? o.size() : 1);
      if constexpr (std::is_arithmetic_v<T>) p_.reset(static_cast<T*>(zeroed_allocate(n, sizeof(T))));
      else if constexpr (BlankStored<T>) p_.reset(static_cast<T*>(blank_allocate(n, sizeof(T))));
      else p_.reset(new T[n]);
      if (!p_) runtime_fatal("allocation of an array failed (no memory)");
      std::copy(o.p_.get(), o.p_.get() + o.size(), p_.get());
      alloc_ = true;
    }
    return *this;
  }
  Array(Array&& o) noexcept { *this = std::move(o); }
  Array& operator=(Array&& o) noexcept {
    p_ = std::move(o.p_);
    ext_ = o.ext_;
    alloc_ = o.alloc_;
    o.ext_ = {};
    o.alloc_ = false;
    return *this;
  }

  // Creates the array with the given extents (negative extents count as 0) and fills it with
  // value-initialised elements (0, 0.0, blanks). Creating a present array is a run-time fatal
  // error, as is running out of memory.
  template <class... N>
    requires(sizeof...(N) == R)
  void allocate(N... n) {
    if (!try_allocate(n...)) runtime_fatal("allocation of an array failed (present already or no memory)");
  }
  // The same with a status: false when the array is present already or memory is short.
  template <class... N>
    requires(sizeof...(N) == R)
  bool try_allocate(N... n) {
    return try_allocate_filled(nullptr, n...);
  }
  // Creates a numeric array with every element V, as allocate: storage that holds V from the
  // start (see base::pattern_allocate), whose untouched pages are not written.
  template <class... N>
    requires(sizeof...(N) == R && std::is_arithmetic_v<T>)
  void allocate_filled(const T& v, N... n) {
    if (!try_allocate_filled(&v, n...)) runtime_fatal("allocation of an array failed (present already or no memory)");
  }

 private:
  // Creation with every element *FILL (null: value-initialised).
  template <class... N>
  bool try_allocate_filled([[maybe_unused]] const T* fill, N... n) {
    if (alloc_) return false;
    std::array<idx, R> e{static_cast<idx>(n)...};
    idx total = 1;
    for (auto& x : e) {
      if (x < 0) x = 0;
      if (x != 0 && total > PTRDIFF_MAX / static_cast<idx>(sizeof(T)) / x) return false;
      total *= x;
    }
    T* p = nullptr;
    if constexpr (std::is_arithmetic_v<T>) {
      // Zeroed pages straight from the system (or the zeroed area, see base/zeroed.hpp):
      // untouched storage costs no resident memory. A fill value other than zero comes the
      // same way from storage holding it.
      const auto count = static_cast<std::size_t>(total > 0 ? total : 1);
      bool held = fill == nullptr;  // the storage holds the fill value
      if constexpr (8 % sizeof(T) == 0) {
        if (!held && pattern_of(*fill) != 0) {
          p = static_cast<T*>(pattern_allocate(count, sizeof(T), pattern_of(*fill)));
          if (!p) return false;
          held = true;
        }
      }
      if (p == nullptr) {
        p = static_cast<T*>(zeroed_allocate(count, sizeof(T)));
        if (p != nullptr && !held && *fill != T{}) std::fill(p, p + count, *fill);
      }
    } else if constexpr (BlankStored<T>) {
      // Blanks the same way: the value-initialised text.
      p = static_cast<T*>(blank_allocate(static_cast<std::size_t>(total > 0 ? total : 1), sizeof(T)));
    } else {
      p = new (std::nothrow) T[total > 0 ? total : 1]();
    }
    if (!p) return false;
    p_.reset(p);
    ext_ = e;
    alloc_ = true;
    return true;
  }

 public:
  // Releases the array; releasing an absent array is a run-time fatal error.
  void deallocate() {
    if (!alloc_) runtime_fatal("release of an array that is not allocated");
    release_storage();
  }
  // Releases the array when present.
  void reset() { release_storage(); }

  bool allocated() const { return alloc_; }
  ELEC_HOT idx extent(int dim) const { return ext_[dim - 1]; }
  idx size() const {
    if (!alloc_) return 0;
    idx n = 1;
    for (idx e : ext_) n *= e;
    return n;
  }
  std::size_t bytes() const { return static_cast<std::size_t>(size()) * sizeof(T); }

  T* data() { return p_.get(); }
  const T* data() const { return p_.get(); }
  T* begin() { return p_.get(); }
  T* end() { return p_.get() + size(); }
  const T* begin() const { return p_.get(); }
  const T* end() const { return p_.get() + size(); }

  void fill(const T& v) { std::fill(begin(), end(), v); }

  ELEC_HOT T& operator()(idx i) requires(R == 1) {
    check(0, i);
    return p_[i - 1];
  }
  ELEC_HOT const T& operator()(idx i) const requires(R == 1) {
    check(0, i);
    return p_[i - 1];
  }
  ELEC_HOT T& operator()(idx i, idx j) requires(R == 2) { return p_[offset(i, j)]; }
  ELEC_HOT const T& operator()(idx i, idx j) const requires(R == 2) { return p_[offset(i, j)]; }
  ELEC_HOT T& operator()(idx i, idx j, idx k) requires(R == 3) { return p_[offset(i, j, k)]; }
  ELEC_HOT const T& operator()(idx i, idx j, idx k) const requires(R == 3) { return p_[offset(i, j, k)]; }

  // 1-based linear element.
  T& lin(idx k) {
    check_lin(k);
    return p_[k - 1];
  }
  const T& lin(idx k) const {
    check_lin(k);
    return p_[k - 1];
  }

  ArrayRef<T, R> ref() {
    if constexpr (R == 1) return {data(), ext_[0]};
    else if constexpr (R == 2) return {data(), ext_[0], ext_[1]};
    else return {data(), ext_[0], ext_[1], ext_[2]};
  }
  // Column j of a matrix (rank 2) as a vector view.
  ArrayRef<T, 1> column(idx j) requires(R == 2) { return {&(*this)(1, j), ext_[0]}; }
  // The contiguous tail starting at element (i[, j[, k]]) viewed as a vector, as a routine
  // receives an array element passed as its first argument.
  template <class... N>
    requires(sizeof...(N) == R)
  ArrayRef<T, 1> from(N... n) {
    T* p = &(*this)(n...);
    return {p, static_cast<idx>(end() - p)};
  }

 private:
  ELEC_HOT void check([[maybe_unused]] int d, [[maybe_unused]] idx i) const {
    if constexpr (ELEC_BOUNDS_CHECK) {
      if (!alloc_) detail::absent_fail();
      if (i < 1 || i > ext_[d]) detail::bounds_fail(d + 1, i, ext_[d]);
    }
  }
  void check_lin([[maybe_unused]] idx k) const {
    if constexpr (ELEC_BOUNDS_CHECK) {
      if (!alloc_) detail::absent_fail();
      if (k < 1 || k > size()) detail::linear_fail(k, size());
    }
  }
  ELEC_HOT idx offset(idx i, idx j) const {
    check(0, i);
    check(1, j);
    return (i - 1) + ext_[0] * (j - 1);
  }
  ELEC_HOT idx offset(idx i, idx j, idx k) const {
    check(0, i);
    check(1, j);
    check(2, k);
    return (i - 1) + ext_[0] * ((j - 1) + ext_[1] * (k - 1));
  }
  void release_storage() {
    p_.reset();
    ext_ = {};
    alloc_ = false;
  }

  struct Free {
    void operator()(T* p) const {
      if constexpr (std::is_arithmetic_v<T> || BlankStored<T>) zeroed_release(p);
      else delete[] p;
    }
  };
  std::unique_ptr<T[], Free> p_;
  std::array<idx, R> ext_{};
  bool alloc_ = false;
};

template <class T> using Vec = Array<T, 1>;
template <class T> using Mat = Array<T, 2>;
template <class T> using Cube = Array<T, 3>;

}  // namespace base
