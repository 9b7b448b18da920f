// Time of one two-liquid analysis (CHK2LIQ1) under a two-group Margules activity model (A = 3):
// water and one partly miscible neutral solute, and a ten-species model (water, four
// water-like and five solute-like neutral species, each of the latter in the mutual-solubility
// table). The Margules model is installed through the analysis's activity hook, so that the
// other benchmarks keep the mixed-solvent model.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "phases/phases.hpp"
#include "phases/two_liquid.hpp"
#include "thermo/mse.hpp"

namespace {

constexpr double kA = 3.0;
int g_water_like = 1;  // mixed-solvent positions 1..g_water_like form group 0

void margules(double, double, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> LNG, base::ArrayRef<double, 1>) {
  const int n = data::PROBQO.NMSE;
  double x1 = 0.0;
  for (int k = g_water_like + 1; k <= n; ++k) x1 += X(k);
  for (int k = 1; k <= n; ++k) {
    const double other = k <= g_water_like ? x1 : 1.0 - x1;
    LNG(k) = kA * other * other;
  }
}

// Water, WATER_LIKE - 1 further group-0 species and SOLUTES group-1 species, each with a code
// of its own; equal feeds; the solutes in the mutual-solubility table.
void model(int water_like, int solutes) {
  data::fresh_state();
  elec::ALLELEC(0);
  using namespace data;
  g_water_like = water_like;
  const int n = water_like + solutes;
  CSOL2A.NU = n;
  CSOL2A.NP = 0;
  PROBQO.NMSE = n;
  CENGIN.NSOLUB = 0;
  for (int i = 1; i <= n; ++i) {
    CSOL2J.VNAME(i) = i == 1 ? std::string("H2O") : "S" + std::to_string(i) + "AQ";
    if (i > 1) CSOL2E.IAQ(i) = 1;
    CMSE16.IMSEA(i) = i;
    CMSE16.IMSEB(i) = i;
    CSOL2A.NCOMP(1, i) = i + 1;
    CSOL2A.CROMP(1, i) = 1.0;
    if (i == 1) {
      CSOL2A.NCOMP(2, i) = 1;
      CSOL2A.CROMP(2, i) = 2.0;
    }
    if (i > water_like) {
      const int e = ++CENGIN.NSOLUB;
      CSOL128A.MSET3(1, e) = i;
      CSOL128A.MSET3(2, e) = 0.1;
      CSOL128A.MSET3(3, e) = 0.1;
    }
  }
  elec::phases::two_liquid_activity() = margules;
}

void run(benchmark::State& state, int water_like, int solutes) {
  model(water_like, solutes);
  const int n = water_like + solutes;
  std::vector<double> x(2 * static_cast<std::size_t>(n));
  int ierr = 0;
  for (auto _ : state) {
    std::fill(x.begin(), x.end(), 0.0);
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = 1.0 / n;
    double T = 298.15, P = 1.0;
    elec::CHK2LIQ1(3, T, P, base::ArrayRef<double, 1>(x.data(), 2 * n), 0, 0.0, ierr);
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["IERR"] = ierr;
  elec::phases::two_liquid_activity() = elec::AMSET;
  data::fresh_state();
}

void BM_Chk2liq1MargulesBinary(benchmark::State& state) { run(state, 1, 1); }
void BM_Chk2liq1TenSpecies(benchmark::State& state) { run(state, 5, 5); }

BENCHMARK(BM_Chk2liq1MargulesBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chk2liq1TenSpecies)->Unit(benchmark::kMillisecond);

}  // namespace
