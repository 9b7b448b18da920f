// Time of the whole allocation step (create at the default sizes, then release), with the
// nominal bytes it creates and the resident memory it takes right after the create.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "data/allocation.hpp"

namespace {

// Resident set of the process in bytes.
double resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0;
}

double nominal_bytes() {
  double total = 0;
  for (auto step : {data::Step::ALLELEC, data::Step::ALLELEC1, data::Step::ALLELEC2, data::Step::ALLELEC3}) {
    const data::StorageUse u = data::step_use(step);
    total += static_cast<double>(u.bytes + u.store_bytes);
  }
  return total;
}

void BM_CreateAndRelease(benchmark::State& state) {
  data::fresh_state();
  double nominal = 0, resident = -1;
  for (auto _ : state) {
    const double before = resident_bytes();
    elec::ALLELEC(0);
    state.PauseTiming();
    // The first create meets memory the process never had: its growth of the resident set
    // is what the storage costs.
    if (resident < 0) resident = resident_bytes() - before;
    nominal = nominal_bytes();
    state.ResumeTiming();
    elec::ALLELEC(1);
  }
  state.counters["nominal_MB"] = nominal / 1e6;
  state.counters["resident_after_create_MB"] = resident / 1e6;
  data::fresh_state();
}
BENCHMARK(BM_CreateAndRelease)->Unit(benchmark::kMillisecond);

}  // namespace
