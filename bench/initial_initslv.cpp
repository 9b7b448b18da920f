// The initialisation solver, alone and behind the phase-amount estimator, at the bubble point
// of the shipped model h2o-nacl-pitzer (1 mol/kg NaCl, 25 C, the vapour fixed at 1e-10 of the
// inflow, the pressure computed) from 100 atm. The solver alone is called as the sub-solver
// (MODE 3), which runs the same activity cycles, Newton iterations and pressure updates as a
// set-up's call without asking the pre-scaling switch.
#include <benchmark/benchmark.h>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "initial/initial.hpp"
#include "setup/setup.hpp"
#include "shipped_model.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"

namespace {

bool load_point() {
  static int loaded = -1;
  if (loaded >= 0) return loaded == 1;
  loaded = 0;
  if (!benchmodel::read_shipped("h2o-nacl-pitzer.dbs")) return false;
  elec::LAP17();
  auto& vali = data::CSOL3E.VALI;
  vali(1) = 55.508250191225926;
  vali(2) = 1.0;
  auto& h = data::CSOL3H;
  h.IFIXV(data::CSETUP.IVVAP) = 1;
  h.FIXVAL(data::CSETUP.IVVAP) = 1e-10 * (vali(1) + vali(2));
  h.ICOMPV(data::CSETUP.IVPT) = 1;
  elec::LAP1();
  elec::LAP2();
  data::CUNTHM.KREFRESH = 1;
  elec::QOKCALC(data::CSOL2A.NK, 298.15, 100.0);
  elec::INTER1(298.15);
  loaded = 1;
  return true;
}

void BM_InitslvBubblePointPitzer(benchmark::State& state) {
  if (!load_point()) {
    state.SkipWithError("model not read");
    return;
  }
  for (auto _ : state) {
    double tc = 25.0, patm = 100.0;
    int ierr = 0;
    data::CSETUP.VELIM = 0.0;
    data::CTRA2A.NINIT = 0;
    elec::INITSLV(3, tc, patm, data::CSOL3E.VALI.ref(), ierr);
    benchmark::DoNotOptimize(patm);
  }
}
BENCHMARK(BM_InitslvBubblePointPitzer)->Unit(benchmark::kMillisecond);

// The phase-amount estimator with the initialisation solver behind it, as the set-up runs it
// for a point of the shipped models: the same bubble point from 100 atm.
void BM_UpperWithInitslvBubblePointPitzer(benchmark::State& state) {
  if (!load_point()) {
    state.SkipWithError("model not read");
    return;
  }
  for (auto _ : state) {
    double patm = 100.0, tk = 298.15, resid = 0.0;
    data::CSETUP.VELIM = 0.0;
    data::CTRA2A.NINIT = 0;
    data::CENGIN.IERRMD = 0;
    elec::UPPER(patm, tk, resid);
    benchmark::DoNotOptimize(patm);
  }
  state.counters["patm"] = data::CTRA2A.BSTSAV(data::PROBQO.MAXSPE + 2);
}
BENCHMARK(BM_UpperWithInitslvBubblePointPitzer)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The equilibrium constants of the same point, as each set-up of the reduced problem asks
// for them: the share of the solver's time that the K values take.
void BM_KValuesOfTheBubblePoint(benchmark::State& state) {
  if (!load_point()) {
    state.SkipWithError("model not read");
    return;
  }
  for (auto _ : state) {
    data::CUNTHM.KREFRESH = 1;
    elec::QOKCALC(data::CSOL2A.NK, 298.15, 0.0313);
    benchmark::DoNotOptimize(data::CSOL2B.AKV(1));
  }
}
BENCHMARK(BM_KValuesOfTheBubblePoint)->Unit(benchmark::kMicrosecond);

}  // namespace
