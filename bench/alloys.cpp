// Speed of the alloy entry: one alloy solid's Gibbs energy per family at 150 C.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "alloys/alloys.hpp"

namespace {

void alloy_at_150c(benchmark::State& st, int type, std::array<double, 6> x) {
  // Built before the timed loop, so its construction is not measured.
  std::vector<base::C16> names{"FEELPPT"};
  double g = 0.0;
  for (auto _ : st) {
    elec::ALLOYT(1, type, base::ArrayRef<const double, 1>(x.data(), 6), 1,
                 base::ArrayRef<const base::C16, 1>(names.data(), 1), 150.0, base::ArrayRef<double, 2>(),
                 base::ArrayRef<double, 2>(), "", g, 1);
    // Counts g as used, so the optimiser cannot discard the computation behind it.
    benchmark::DoNotOptimize(g);
  }
}

// BENCHMARK registers functions that take only the state, so each wrapper fixes type and x; the
// six entries add up to 1, here 0.7 + 0.3.
void BM_ALLOYT_CopperNickel(benchmark::State& st) { alloy_at_150c(st, 1, {0.7, 0.3, 0, 0, 0, 0}); }
void BM_ALLOYT_IronCarbonManganese(benchmark::State& st) { alloy_at_150c(st, 2, {0.97, 0.02, 0.01, 0, 0, 0}); }
void BM_ALLOYT_Stainless316(benchmark::State& st) { alloy_at_150c(st, 3, {0.68, 0.17, 0.12, 0.025, 0.005, 0}); }
// The 0.0 keeps the fifth place, so that the last 0.06 lands in the sixth.
void BM_ALLOYT_Duplex(benchmark::State& st) { alloy_at_150c(st, 6, {0.6, 0.25, 0.06, 0.03, 0.0, 0.06}); }

BENCHMARK(BM_ALLOYT_CopperNickel);
BENCHMARK(BM_ALLOYT_IronCarbonManganese);
BENCHMARK(BM_ALLOYT_Stainless316);
BENCHMARK(BM_ALLOYT_Duplex);

}  // namespace
