// Speed of the activity-coefficient entry with the mixed-solvent model (every pair of species
// with middle- and short-range coefficients; at a fixed temperature, where the reference
// values come from the cache, and at a new temperature every call) and of the multicomponent
// aqueous model.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "tests/thermo/caches.hpp"
#include "tests/thermo/mse_model.hpp"
#include "thermo/activity.hpp"

namespace {

using thermo_test::fresh;

// n species: water, a fifth neutral solutes, the rest ions of alternating charge; every pair
// with coefficients; the variables of the entry (mole fractions, "PT", "I").
void mse_entry_model(int n) {
  thermo_test::make_caches();
  std::vector<mse_test::Species> sp;
  sp.push_back({"H2O", 0.0, 1.0, 1.0});
  // With n = 10, species 2 and 3 are neutral and 4 to 10 are ions, even numbers negative and odd
  // ones positive; the lower bound of 1 keeps one neutral solute when n is below 5.
  const int neutral = std::max(1, n / 5);
  for (int i = 2; i <= n; ++i) {
    const bool ion = i > 1 + neutral;
    sp.push_back({"S" + std::to_string(i) + (ion ? "ION" : "AQ"), ion ? ((i % 2) ? 1.0 : -1.0) : 0.0, 1.2, 1.1});
  }
  mse_test::make(sp, 1);
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      // mr is set once per unordered pair, like with like included, while sr is set for both
      // orders and skips i = j: for n = 10 that is 55 and 90 pairs.
      if (j >= i) {
        mse_test::mr(i, j, 1, 0.5 * u(rng));
        mse_test::mr(i, j, 6, 0.5 * u(rng));
      }
      if (i != j) {
        mse_test::sr(i, j, 1, 1000.0 * u(rng));
        mse_test::sr(i, j, 6, 500.0 * u(rng));
      }
    }
  fresh(data::CSOL2E.IION, n);
  fresh(data::CSOL3L.KV, 8, n + 2);
  fresh(data::CSOL3L.AV, n + 2);
  // Every variable sits at its own number in AV: 1..n are the mole fractions, n + 1 is "PT" and n
  // + 2 is "I".
  for (int v = 1; v <= n + 2; ++v) data::CSOL3L.KV(8, v) = v;
  fresh(data::CSOL5D.NVLOC, n);
  fresh(data::CSOL5D.NALOC, n);
  fresh(data::CSOL5D.NV2LOC, n);
  for (int i = 1; i <= n; ++i) {
    data::CSOL5D.NVLOC(i) = i;
    // The fractions add up to 1: for n = 10, 0.6 + 9 * 0.0444.
    data::CSOL3L.AV(i) = i == 1 ? 0.6 : 0.4 / (n - 1);
  }
  data::CSOL3L.AV(n + 1) = 1.0;
  data::CSETUP.NPTPTR = n + 1;
  data::CSETUP.NIPTR = n + 2;
  fresh(data::CSOL102.LNGAM, 2 * n);
  fresh(data::CSOL126.MSEOUT, n);
  fresh(data::CSOL126.MSESAV, n);
}

// Counterpart of mse_entry_model, run after the timed loop so that the next size does not meet the
// arrays of this one. The arrays are grouped by type because each loop needs pointers of a single
// type.
void drop_entry_model() {
  mse_test::drop();
  for (auto* a : {&data::CSOL3L.AV, &data::CSOL102.LNGAM, &data::CSOL126.MSEOUT, &data::CSOL126.MSESAV}) a->reset();
  data::CSOL3L.KV.reset();
  for (auto* a : {&data::CSOL2E.IION, &data::CSOL5D.NVLOC, &data::CSOL5D.NALOC, &data::CSOL5D.NV2LOC}) a->reset();
  data::CSETUP.NPTPTR = data::CSETUP.NIPTR = 0;
  thermo_test::drop_caches();
}

void BM_ACTADD_MixedSolvent_FixedT(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  mse_entry_model(n);
  // This untimed call fills the cache at 298.15 K, so the loop meets only the cached temperature.
  elec::ACTADD(298.15, 1);
  for (auto _ : st) {
    elec::ACTADD(298.15, 1);
    benchmark::DoNotOptimize(data::CSOL102.LNGAM(1));
  }
  // Read before drop_entry_model releases the model.
  st.counters["DBMR_bytes"] = static_cast<double>(data::CMSE18.DBMR.bytes());
  drop_entry_model();
}
BENCHMARK(BM_ACTADD_MixedSolvent_FixedT)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_ACTADD_MixedSolvent_NewT(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  mse_entry_model(n);
  double T = 298.15;
  for (auto _ : st) {
    // The step makes every temperature new, so values cached for the last one do not apply; 10000
    // iterations raise T by only 1 K.
    T += 1e-4;
    elec::ACTADD(T, 1);
    benchmark::DoNotOptimize(data::CSOL102.LNGAM(1));
  }
  drop_entry_model();
}
BENCHMARK(BM_ACTADD_MixedSolvent_NewT)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_MLTACT(benchmark::State& st) {
  const int solutes = static_cast<int>(st.range(0));
  const int nu = 1 + solutes;
  data::CSOL2A.NU = nu;
  data::CSOL2A.NP = 0;
  fresh(data::CSOL2F.ZERM, nu);
  fresh(data::CSOL2J.VNAME, nu);
  fresh(data::CSOL127.MLTSPI, nu);
  fresh(data::CSOL127.MLTSPR, nu);
  std::vector<double> m(static_cast<std::size_t>(nu), 0.0), g(m.size(), 0.0);
  m[0] = 1.0;
  for (int i = 2; i <= nu; ++i) {
    // The last solute is neutral only when there are more than two: 5 solutes give ions 2 to 5
    // with charges +1, -1, +1, -1 and neutral species 6, while 2 solutes give one ion pair.
    const bool neutral = i == nu && solutes > 2;
    data::CSOL2J.VNAME(i) = "S" + std::to_string(i) + (neutral ? "AQ" : "ION");
    data::CSOL2F.ZERM(i) = neutral ? 0.0 : (i % 2 ? -1.0 : 1.0);
    m[static_cast<std::size_t>(i - 1)] = 0.5;
  }
  for (auto _ : st) {
    elec::MLTACT(nu, 298.15, 1.0, base::ArrayRef<double, 1>(m.data(), nu), base::ArrayRef<double, 1>(g.data(), nu));
    benchmark::DoNotOptimize(g[0]);
  }
  data::CSOL2F.ZERM.reset();
  data::CSOL2J.VNAME.reset();
  data::CSOL127.MLTSPI.reset();
  data::CSOL127.MLTSPR.reset();
  data::CSOL2A.NU = 0;
}
BENCHMARK(BM_MLTACT)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
