// Function 12 (pressure and enthalpy given, temperature computed) on pure water at 1 atm, as a
// caller makes the calls: the storage created once, EQINIT of a shipped model, then EQCALC.
//   - Cold start (INIT 0) at 100 C with the enthalpy halfway between function 1's liquid at
//     99 C and its vapour at 101 C: the answer boils half of the water at 99.97 C.
//   - Warm start (INIT 1) from function 1's all-liquid answer at 99 C, same enthalpy.
//   - A liquid point for comparison: cold start at 50 C with function 1's enthalpy at 60 C.
// Argument 0 picks the model (0: h2o-nacl-pitzer, 1: h2o-nacl). The counter newton_iterations
// is the engine's count of Newton iterations of the last call (ITER after the call).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "shipped_model.hpp"

namespace {

constexpr int kLen = 300;
constexpr double kWater = 55.508;

const char* const kModels[] = {"h2o-nacl-pitzer", "h2o-nacl"};

struct Point {
  int ierr = -1;
  std::vector<double> stream = std::vector<double>(elec::kStreamLen), y = std::vector<double>(elec::kSpecVecLen);
};

struct Water {
  int ni = 0, nu = 0, n3 = 0;
  std::vector<double> fin = std::vector<double>(kLen, 0.0);

  explicit Water(const std::string& model) {
    data::fresh_state();
    elec::ALLELEC(0);
    data::CSERVS.ICMODE = 8;
    std::vector<base::C16> in(kLen), sp(kLen), sc(kLen);
    std::vector<int> type(kLen), igc(12);
    std::vector<double> z(kLen);
    base::Array<int, 2> ici(10, kLen), ics(10, kLen);
    base::Array<double, 2> ci(10, kLen), cs(10, kLen);
    elec::EQINIT(model, ni, {in.data(), kLen}, nu, {sp.data(), kLen}, n3, {sc.data(), kLen}, {type.data(), kLen},
                 {z.data(), kLen}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
    for (int i = 1; i <= ni; ++i)
      if (in[static_cast<std::size_t>(i - 1)].trimmed() == "H2OIN") fin[static_cast<std::size_t>(i - 1)] = kWater;
  }
  // EQCALC of function FUNC at TC (C) and 1 atm with SPEC1; INIT 1 starts from GUESS.
  Point call(int func, double tc, double spec1 = 0.0, const Point* guess = nullptr) {
    Point r;
    if (guess != nullptr) r.y = guess->y;
    std::vector<double> f = fin, act(kLen), scale(kLen), g(kLen);
    std::vector<int> isol(kLen, 1);
    double s1 = spec1, s2 = 0.0;
    elec::EQCALC(func, guess != nullptr ? 1 : 0, tc, 1.0, {f.data(), kLen}, s1, s2, 0.0, {isol.data(), kLen},
                 {r.stream.data(), elec::kStreamLen}, {r.y.data(), elec::kSpecVecLen}, {act.data(), kLen},
                 {scale.data(), kLen}, {g.data(), kLen}, r.ierr);
    return r;
  }
  static double enthalpy() {
    double v = 0.0;
    int idx = 0;
    elec::KORVAL("ENTHALPY", v, idx);
    return v;
  }
};

// Times function 12 from START (C) with the enthalpy TARGET; WARM_FROM > 0 starts from function
// 1's answer at that temperature.
void run(benchmark::State& state, double start, double target_low, double target_high, double warm_from) {
  const std::string model = kModels[state.range(0)];
  benchmodel::Scratch dir(model);
  Water w(model);
  if (w.nu <= 0) {
    state.SkipWithError("model not read");
    return;
  }
  if (w.call(1, target_low).ierr != 0) {
    state.SkipWithError("function 1 failed");
    return;
  }
  const double h_low = Water::enthalpy();
  if (w.call(1, target_high).ierr != 0) {
    state.SkipWithError("function 1 failed");
    return;
  }
  const double target = 0.5 * (h_low + Water::enthalpy());
  Point guess;
  if (warm_from > 0.0) guess = w.call(1, warm_from);
  const Point* g = warm_from > 0.0 ? &guess : nullptr;
  int iter = 0, failed = 0;
  for (auto _ : state) {
    const Point r = w.call(12, start, target, g);
    iter = data::CSOL3L.ITER;
    failed += r.ierr != 0;
  }
  state.counters["newton_iterations"] = iter;
  state.counters["failed_calls"] = failed;
}

// The midpoint between the liquid at 99 C and the vapour at 101 C, no start, from 100 C.
void BM_EnthalpyGivenColdBoilingMidpoint(benchmark::State& state) { run(state, 100.0, 99.0, 101.0, 0.0); }
BENCHMARK(BM_EnthalpyGivenColdBoilingMidpoint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same from 20 C, where the estimate's search starts far below the boiling point.
void BM_EnthalpyGivenColdBoilingMidpointFrom20C(benchmark::State& state) { run(state, 20.0, 99.0, 101.0, 0.0); }
BENCHMARK(BM_EnthalpyGivenColdBoilingMidpointFrom20C)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same midpoint from function 1's all-liquid answer at 99 C.
void BM_EnthalpyGivenWarmBoilingMidpoint(benchmark::State& state) { run(state, 99.0, 99.0, 101.0, 99.0); }
BENCHMARK(BM_EnthalpyGivenWarmBoilingMidpoint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A liquid point: function 1's enthalpy at 60 C (both ends at 60 C), no start, from 50 C.
void BM_EnthalpyGivenColdLiquid(benchmark::State& state) { run(state, 50.0, 60.0, 60.0, 0.0); }
BENCHMARK(BM_EnthalpyGivenColdLiquid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
