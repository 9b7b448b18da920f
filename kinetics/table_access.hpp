// Reads of module tables at indexes that come from other tables or from the model: an entry
// outside the table (or of a table not created) reads as 0, so that such an index is skipped
// and never read out of range.
#pragma once

#include "base/array.hpp"

namespace elec::kinetics {

template <class T>
T at(const base::Array<T, 1>& a, long long i) {
  return (a.allocated() && i >= 1 && i <= a.size()) ? a(i) : T{};
}
template <class T>
T at(const base::Array<T, 2>& a, long long i, long long j) {
  return (a.allocated() && i >= 1 && j >= 1 && i <= a.extent(1) && j <= a.extent(2)) ? a(i, j) : T{};
}
template <class T>
T at(const base::Array<T, 3>& a, long long i, long long j, long long k) {
  return (a.allocated() && i >= 1 && j >= 1 && k >= 1 && i <= a.extent(1) && j <= a.extent(2) && k <= a.extent(3))
             ? a(i, j, k)
             : T{};
}

template <class T>
T at(base::ArrayRef<T, 1> a, long long i) {
  return (i >= 1 && i <= a.size()) ? a(i) : T{};
}
template <class T>
T at(base::ArrayRef<T, 2> a, long long i, long long j) {
  return (i >= 1 && j >= 1 && i <= a.extent(1) && j <= a.extent(2)) ? a(i, j) : T{};
}

}  // namespace elec::kinetics
