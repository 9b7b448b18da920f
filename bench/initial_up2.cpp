// The permutation initialiser UP2 on the shipped model h2o-kcl-nacl-pitzer (1 mol/kg of each
// salt, 25 C, 1 atm, the vapour amount fixed) and its residual norm UP2RES alone, 2,500
// evaluations (the count of a search over four permuted species).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "initial/initial.hpp"
#include "modelfile/readdb.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"
#include "shipped_model.hpp"

namespace {

// Both benchmarks share this one set-up. The static holds -1 before the first call, 0 after a
// failed read and 1 once the point is ready; it goes to 0 before the read, so the early return
// leaves a failure on record and later calls return false without reading again.
bool load_point() {
  static int loaded = -1;
  if (loaded >= 0) return loaded == 1;
  loaded = 0;
  if (!benchmodel::read_shipped("h2o-kcl-nacl-pitzer.dbs")) return false;
  elec::LAP17();
  auto& vali = data::CSOL3E.VALI;
  // Every inflow gets 1 mol first, then input 1, the water, is overwritten; the order matters.
  for (int i = 1; i <= data::CSOL2A.NI; ++i) vali(i) = 1.0;
  vali(1) = 55.508;
  data::CSOL3H.IFIXV(data::CSETUP.IVVAP) = 1;
  data::CSOL3H.FIXVAL(data::CSETUP.IVVAP) = 1e-8;
  elec::LAP1();
  elec::LAP2();
  data::CUNTHM.KREFRESH = 1;
  elec::QOKCALC(data::CSOL2A.NK, 298.15, 1.0);
  elec::INTER1(298.15);
  for (int r = 1; r <= data::CSOL2A.NK; ++r) data::CSOL3F.ACV(r) = 1.0;
  loaded = 1;
  return true;
}

void start_values() {
  auto& vm = data::CSOL3E.VALMAR;
  vm(1) = 55.508;
  for (int j = 2; j <= data::CSOL2A.NU; ++j) vm(j) = 1e-7;
}

void BM_Up2Pitzer(benchmark::State& state) {
  if (!load_point()) {
    state.SkipWithError("model not read");
    return;
  }
  // The start vector and the three arguments are set anew in each pass, so no solve starts from
  // the result of the one before; the reset is part of the measured time.
  for (auto _ : state) {
    start_values();
    double patm = 1.0, tk = 298.15, bres = 0.0;
    elec::UP2(patm, tk, bres);
    benchmark::DoNotOptimize(bres);
  }
}
BENCHMARK(BM_Up2Pitzer)->Unit(benchmark::kMillisecond);

void BM_Up2ResidualNorm2500(benchmark::State& state) {
  if (!load_point()) {
    state.SkipWithError("model not read");
    return;
  }
  start_values();
  double patm = 1.0, tk = 298.15, bres = 0.0;
  elec::UP2(patm, tk, bres);  // builds the assignment and order tables
  // Slot 0 stays unused, so that reaction r sits at index r.
  std::vector<double> lnk(static_cast<std::size_t>(data::CSOL2A.NK) + 1);
  for (int r = 1; r <= data::CSOL2A.NK; ++r)
    elec::KCONVERT(1, data::CSOL2J.AKNAME(r).view(), data::CSOL2B.AKV(r), lnk[static_cast<std::size_t>(r)]);
  // One iteration is 2,500 evaluations: a reported 1 ms means 0.4 microseconds each.
  for (auto _ : state) {
    int code = 0;
    double sum = 0.0;
    for (int n = 1; n <= 2500; ++n) sum += elec::UP2RES(n, 1e35, patm, lnk.data(), code);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Up2ResidualNorm2500)->Unit(benchmark::kMillisecond);

}  // namespace
