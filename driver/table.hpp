// Column-major tables of rank 1 to 5 with 1-based indices, for the regression program's
// multi-index work tables (pair parameters per species pair and solvent pair, for instance).
// Bounds-checked in the checking build.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "base/array.hpp"
#include "data/allocation.hpp"

namespace elec {

template <class T, int R>
class Table {
  static_assert(R >= 1 && R <= 5);

 public:
  Table() = default;
  template <class... N>
    requires(sizeof...(N) == R)
  explicit Table(N... n) {
    resize(n...);
  }
  // Gives the table new extents and fills it with value-initialised elements. A numeric table
  // takes them from zero pages of the system: the pages of a large table that a run never
  // uses (most of the per-point tables hold room for 2000 points and 50 species) are never
  // made resident.
  template <class... N>
    requires(sizeof...(N) == R)
  void resize(N... n) {
    ext_ = {static_cast<base::idx>(n)...};
    base::idx total = 1;
    for (auto& e : ext_) {
      if (e < 0) e = 0;
      total *= e;
    }
    v_.reset();
    v_.allocate(total);
    if (!data::storage_shortcuts().zero_pages) fill(T{});
  }
  void fill(const T& x) { std::fill(v_.begin(), v_.end(), x); }

  template <class... I>
    requires(sizeof...(I) == R)
  T& operator()(I... i) {
    return v_.data()[offset({static_cast<base::idx>(i)...})];
  }
  template <class... I>
    requires(sizeof...(I) == R)
  const T& operator()(I... i) const {
    return v_.data()[offset({static_cast<base::idx>(i)...})];
  }
  base::idx extent(int d) const { return ext_[static_cast<std::size_t>(d - 1)]; }
  base::idx size() const { return v_.size(); }
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }

 private:
  std::size_t offset(const std::array<base::idx, R>& ix) const {
    base::idx off = 0, stride = 1;
    for (int d = 0; d < R; ++d) {
      if constexpr (ELEC_BOUNDS_CHECK) {
        if (ix[static_cast<std::size_t>(d)] < 1 ||
            ix[static_cast<std::size_t>(d)] > ext_[static_cast<std::size_t>(d)])
          base::detail::bounds_fail(d + 1, ix[static_cast<std::size_t>(d)],
                                    ext_[static_cast<std::size_t>(d)]);
      }
      off += (ix[static_cast<std::size_t>(d)] - 1) * stride;
      stride *= ext_[static_cast<std::size_t>(d)];
    }
    return static_cast<std::size_t>(off);
  }
  base::Array<T, 1> v_;
  std::array<base::idx, R> ext_{};
};

}  // namespace elec
