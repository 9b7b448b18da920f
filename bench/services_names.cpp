// Building the sorted index of the variable names and looking names up through it, at the
// default table size of 2000 names.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "services/names.hpp"

namespace {

std::vector<std::string> make_names(int n) {
  // The fixed seed gives the same list for the same n, so BM_LookupNamev can call this again and
  // get exactly the names that fill stored. Numbers are drawn from 0..99999 and may repeat, so the
  // list may hold duplicates.
  std::mt19937 rng(11);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("V" + std::to_string(rng() % 100000) + "AQ");
  return names;
}

void fill(int n) {
  for (auto* a : {&data::CSOL3B.NAMEV, &data::CSOL141.NAMEVSRT}) {
    a->reset();
    a->allocate(n);
  }
  data::CSOL141.NAMEVPOS.reset();
  data::CSOL141.NAMEVPOS.allocate(n);
  data::CSOL3L.N.reset();
  data::CSOL3L.N.allocate(50);
  const auto names = make_names(n);
  for (int i = 1; i <= n; ++i) data::CSOL3B.NAMEV(i) = names[static_cast<std::size_t>(i - 1)];
  data::CSOL3L.N(1) = n;
}

void BM_InitializeNamev(benchmark::State& state) {
  fill(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    elec::INITIALIZENAMEV();
    benchmark::DoNotOptimize(data::CSOL141.NNAMEVSRT);
  }
}
BENCHMARK(BM_InitializeNamev)->Arg(2000);

void BM_LookupNamev(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fill(n);
  // The lookups go through the sorted index, so it is built after fill and before the loop; its
  // cost is not timed here.
  elec::INITIALIZENAMEV();
  const auto names = make_names(n);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(elec::LOOKUPNAMEV(names[i]));
    // Wraps to the first name after the last one.
    i = (i + 1) % names.size();
  }
}
BENCHMARK(BM_LookupNamev)->Arg(2000);

}  // namespace
