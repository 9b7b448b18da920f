// Element access of the matrix store in its two forms, and one dense LU solve through the
// LAPACK wrappers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "numerics/lapack.hpp"
#include "numerics/matrix_store.hpp"

namespace {

// A Newton-matrix-like rank-1 matrix of n x n elements: set every element, then read every one.
void store_set_get(benchmark::State& state, bool sparse) {
  const int n = static_cast<int>(state.range(0));
  data::CDEBUG.LDEBUG(101) = sparse;
  base::Array<double, 1> a;
  int h = elec::F_RMATRIXCREATE_1(a, n * n);
  data::CDEBUG.LDEBUG(101) = false;
  double sum = 0.0;
  for (auto _ : state) {
    for (int i = 1; i <= n * n; ++i) elec::F_RMATRIXSETVALUE_1(h, a, i, 0.5 * i);
    for (int i = 1; i <= n * n; ++i) sum += elec::F_RMATRIXGETVALUE_1(h, a, i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2 * n * n);
  elec::F_RMATRIXDELETE_1(h, a);
}

void BM_DenseSetGet(benchmark::State& state) { store_set_get(state, false); }
void BM_SparseSetGet(benchmark::State& state) { store_set_get(state, true); }
BENCHMARK(BM_DenseSetGet)->Arg(30)->Arg(100);
BENCHMARK(BM_SparseSetGet)->Arg(30)->Arg(100);

// Rank-2 element reads, the form of the interaction-parameter tables.
void rank2_get(benchmark::State& state, bool sparse) {
  const int n = static_cast<int>(state.range(0));
  data::CDEBUG.LDEBUG(101) = sparse;
  base::Array<double, 2> a;
  int h = elec::F_RMATRIXCREATE_2(a, n, n);
  data::CDEBUG.LDEBUG(101) = false;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) elec::F_RMATRIXSETVALUE_2(h, a, i, j, i + 0.1 * j);
  double sum = 0.0;
  for (auto _ : state) {
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) sum += elec::F_RMATRIXGETVALUE_2(h, a, i, j);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
  elec::F_RMATRIXDELETE_2(h, a);
}
void BM_DenseGet2(benchmark::State& state) { rank2_get(state, false); }
void BM_SparseGet2(benchmark::State& state) { rank2_get(state, true); }
BENCHMARK(BM_DenseGet2)->Arg(100);
BENCHMARK(BM_SparseGet2)->Arg(100);

// One LU factorisation and solve of an n x n system (the matrix copied in each time).
void BM_LuSolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> m(static_cast<std::size_t>(n) * n), lu(m.size()), b(n), x(n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) m[i + static_cast<std::size_t>(n) * j] = std::sin(1.3 * i + 0.7 * j * j);
    m[j + static_cast<std::size_t>(n) * j] += n;
    b[j] = std::cos(0.4 * j);
  }
  std::vector<int> ipiv(n);
  for (auto _ : state) {
    lu = m;
    x = b;
    int info = 0;
    elec::DGETRF(n, n, lu.data(), n, ipiv.data(), info);
    elec::DGETRS('N', n, 1, lu.data(), n, ipiv.data(), x.data(), n, info);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_LuSolve)->Arg(30)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
