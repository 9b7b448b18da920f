// Time of one SRK evaluation (1 and 10 species, Z only and with fugacities and departures) and
// of one phase enthalpy of the vapour.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "modelfile/readdb.hpp"

namespace {

// np vapour-phase species with critical data spread between water and a heavy hydrocarbon.
void load_species(int np) {
  data::fresh_state();
  elec::ALLELEC(0);
  modelfile::control_block() = modelfile::ControlBlock{};
  data::CSOL2A.NP = np;
  data::CSOL2A.NU = np + 1;
  for (int k = 1; k <= np; ++k) {
    const double f = np == 1 ? 0.0 : (k - 1.0) / (np - 1.0);
    data::CSOL2G.CRITSP(1, k) = 647.096 - 300.0 * f;
    data::CSOL2G.CRITSP(2, k) = 217.755 - 180.0 * f;
    data::CSOL2G.CRITSP(3, k) = 0.3443 - 0.2 * f;
  }
  data::CSOL20.A3(1) = 0.0;
  data::CENGIN.ISRKON = 1;
}

void BM_Srkf(benchmark::State& state) {
  const int np = static_cast<int>(state.range(0)), mode = static_cast<int>(state.range(1));
  load_species(np);
  std::vector<double> x(static_cast<std::size_t>(np), 1.0), phi(static_cast<std::size_t>(np));
  double z, h, s;
  int ierr;
  for (auto _ : state) {
    elec::SRKF(400.0, 2.0, x.data(), 2, mode, phi.data(), z, h, s, ierr);
    benchmark::DoNotOptimize(z);
  }
}
BENCHMARK(BM_Srkf)->Args({1, 1})->Args({1, 2})->Args({10, 1})->Args({10, 2});

void BM_EnthasVapour(benchmark::State& state) {
  load_species(10);
  std::vector<double> x(10, 0.1), hi(10);
  double h, dh;
  for (auto _ : state) {
    elec::ENTHAS(260.0, 2.0, 10, x.data(), 2, h, 0, hi.data(), dh, 10, 0);
    benchmark::DoNotOptimize(h);
  }
}
BENCHMARK(BM_EnthasVapour);

}  // namespace
