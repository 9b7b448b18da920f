// One point through the engine's entry points, as the regression program asks for it: the
// storage created once (ALLELEC), EQINIT of the shipped water + sodium chloride Pitzer model
// (timed alone and with the storage), then function 2 (bubble point, no
// guess, every solid flagged out) at 25 C with 1 mol/kg NaCl, at 100 C with 6 mol/kg, over a grid
// of 0.1-6 mol/kg x 25-100 C, and as a sequence of points the way tarven runs a data file
// (several points at one temperature, then another, then back); the resident-memory growth over
// 10,000 points is reported as a counter. The point benchmarks run with the engine's reuse of
// earlier work at the same state off (argument 0) and on (1, the default of the library).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/default_reuses.hpp"
#include "shipped_model.hpp"

namespace {

constexpr int kLen = 300;
constexpr double kWaterPerKg = 55.508250191225926;

// Resident set size in kB (0 where /proc is not readable).
long rss_kb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

using benchmodel::Scratch;

struct Engine {
  int ni = 0, nu = 0, n3 = 0;
  std::vector<base::C16> in = std::vector<base::C16>(kLen), sp = std::vector<base::C16>(kLen),
                         sc = std::vector<base::C16>(kLen);
  std::vector<int> type = std::vector<int>(kLen), igc = std::vector<int>(12);
  std::vector<double> z = std::vector<double>(kLen);
  base::Array<int, 2> ici{10, kLen}, ics{10, kLen};
  base::Array<double, 2> ci{10, kLen}, cs{10, kLen};

  // The storage as the program creates it once, at its start.
  Engine() {
    data::fresh_state();
    elec::ALLELEC(0);
    data::CSERVS.ICMODE = 8;
  }
  void init(const std::string& model) {
    elec::EQINIT(model, ni, {in.data(), kLen}, nu, {sp.data(), kLen}, n3, {sc.data(), kLen},
                 {type.data(), kLen}, {z.data(), kLen}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(),
                 cs.ref());
  }
};

// The inflows of 1 kg of water with SALT mol of NaCl.
std::vector<double> inflows(const Engine& e, double salt) {
  std::vector<double> fin(kLen, 0.0);
  for (int i = 1; i <= e.ni; ++i) {
    const auto n = e.in[static_cast<std::size_t>(i - 1)].trimmed();
    if (n == "H2OIN") fin[static_cast<std::size_t>(i - 1)] = kWaterPerKg;
    if (n == "NACLIN") fin[static_cast<std::size_t>(i - 1)] = salt;
  }
  return fin;
}

int bubble_point(std::vector<double>& fin, double tc = 25.0) {
  static std::vector<double> stream(elec::kStreamLen), y(elec::kSpecVecLen), act(kLen), scale(kLen),
      g(kLen);
  static std::vector<int> isol(kLen, 1);
  double s1 = 0.0, s2 = 0.0;
  int ierr = -1;
  elec::EQCALC(2, 0, tc, 1.0, {fin.data(), kLen}, s1, s2, 0.0, {isol.data(), kLen},
               {stream.data(), elec::kStreamLen}, {y.data(), elec::kSpecVecLen}, {act.data(), kLen},
               {scale.data(), kLen}, {g.data(), kLen}, ierr);
  return ierr;
}

void BM_EqinitPitzer(benchmark::State& state) {
  Scratch dir("h2o-nacl-pitzer");
  Engine e;
  for (auto _ : state) {
    e.init("h2o-nacl-pitzer");
    benchmark::DoNotOptimize(e.nu);
  }
  if (e.nu <= 0) state.SkipWithError("model not read");
}
BENCHMARK(BM_EqinitPitzer)->Unit(benchmark::kMillisecond);

void BM_StorageAndEqinitPitzer(benchmark::State& state) {
  Scratch dir("h2o-nacl-pitzer");
  for (auto _ : state) {
    Engine e;
    e.init("h2o-nacl-pitzer");
    benchmark::DoNotOptimize(e.nu);
  }
}
BENCHMARK(BM_StorageAndEqinitPitzer)->Unit(benchmark::kMillisecond);

// Sets the engine's reuse switches from the benchmark's argument; back on at the end.
struct Reuse {
  explicit Reuse(const benchmark::State& state) { set(state.range(0) != 0); }
  ~Reuse() { set(true); }
  static void set(bool on) { elec::default_reuses::set_enabled(on); }
};

// One point a call, in turn over the points (salt, tc) of LIST; the time is per point.
void run_points(benchmark::State& state, const std::vector<std::pair<double, double>>& list) {
  Reuse reuse(state);
  Scratch dir("h2o-nacl-pitzer");
  Engine e;
  e.init("h2o-nacl-pitzer");
  if (e.nu <= 0) {
    state.SkipWithError("model not read");
    return;
  }
  std::vector<std::vector<double>> fins;
  for (const auto& [salt, tc] : list) {
    fins.push_back(inflows(e, salt));
    auto f = fins.back();
    if (bubble_point(f, tc) != 0) {
      state.SkipWithError("point not solved");
      return;
    }
  }
  std::size_t k = 0;
  for (auto _ : state) {
    auto f = fins[k];
    benchmark::DoNotOptimize(bubble_point(f, list[k].second));
    k = (k + 1) % list.size();
  }
}

void BM_BubblePointPitzerOneMolal(benchmark::State& state) { run_points(state, {{1.0, 25.0}}); }
BENCHMARK(BM_BubblePointPitzerOneMolal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BubblePointPitzerSixMolal100C(benchmark::State& state) { run_points(state, {{6.0, 100.0}}); }
BENCHMARK(BM_BubblePointPitzerSixMolal100C)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The grid 0.1-6 mol/kg x 25-100 C, the temperature changing from each point to the next.
void BM_BubblePointPitzerGrid(benchmark::State& state) {
  std::vector<std::pair<double, double>> list;
  for (double salt : {0.1, 0.5, 1.0, 2.0, 4.0, 6.0})
    for (double tc : {25.0, 50.0, 75.0, 100.0}) list.emplace_back(salt, tc);
  run_points(state, list);
}
BENCHMARK(BM_BubblePointPitzerGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A fixed number of points in one process, for instruction counts: argument 0 picks the list
// (0: 1 mol/kg at 25 C; 1: the grid above), argument 1 the number of points, run once in turn
// over the list. Under valgrind's cachegrind, (I(N+1 points) - I(1 point))/N is a point's count.
void BM_BubblePointsCounted(benchmark::State& state) {
  std::vector<std::pair<double, double>> list{{1.0, 25.0}};
  if (state.range(0) == 1) {
    list.clear();
    for (double salt : {0.1, 0.5, 1.0, 2.0, 4.0, 6.0})
      for (double tc : {25.0, 50.0, 75.0, 100.0}) list.emplace_back(salt, tc);
  }
  Scratch dir("h2o-nacl-pitzer");
  Engine e;
  e.init("h2o-nacl-pitzer");
  std::vector<std::vector<double>> fins;
  for (const auto& [salt, tc] : list) fins.push_back(inflows(e, salt));
  int failures = 0;
  for (auto _ : state) {
    for (long k = 0; k < state.range(1); ++k) {
      const auto i = static_cast<std::size_t>(k) % list.size();
      auto f = fins[i];
      failures += bubble_point(f, list[i].second) != 0;
    }
  }
  state.counters["failed_points"] = failures;
}
BENCHMARK(BM_BubblePointsCounted)->Args({0, 1})->Args({0, 25})->Args({1, 1})->Args({1, 25})->Iterations(1);

// Points as tarven calls them for a data file: a block of rising molalities at 25 C, one at
// 50 C, then 25 C again.
void BM_BubblePointPitzerSequence(benchmark::State& state) {
  std::vector<std::pair<double, double>> list;
  for (double tc : {25.0, 50.0, 25.0})
    for (double salt : {0.1, 0.2, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) list.emplace_back(salt, tc);
  run_points(state, list);
}
BENCHMARK(BM_BubblePointPitzerSequence)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Resident-memory growth over 10,000 points after a warm-up of 100.
void BM_BubblePointMemoryOver10000(benchmark::State& state) {
  Scratch dir("h2o-nacl-pitzer");
  Engine e;
  e.init("h2o-nacl-pitzer");
  const auto fin = inflows(e, 1.0);
  long growth = 0;
  int failures = 0;
  for (auto _ : state) {
    for (int k = 0; k < 100; ++k) {
      auto f = fin;
      bubble_point(f);
    }
    const long before = rss_kb();
    for (int k = 0; k < 10000; ++k) {
      auto f = fin;
      failures += bubble_point(f) != 0;
    }
    growth = rss_kb() - before;
  }
  state.counters["rss_growth_kB"] = static_cast<double>(growth);
  state.counters["failed_points"] = failures;
}
BENCHMARK(BM_BubblePointMemoryOver10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident-memory growth over 100,000 points in the sequence of a run (after a warm-up of one
// round): rounds of five points at 25 C (0.5 to 2.5 mol/kg), one at 60 C, one at 25 C again.
void BM_PointSequenceMemoryOver100000(benchmark::State& state) {
  Scratch dir("h2o-nacl-pitzer");
  Engine e;
  e.init("h2o-nacl-pitzer");
  const struct {
    double tc, salt;
  } round[] = {{25.0, 0.5}, {25.0, 1.0}, {25.0, 1.5}, {25.0, 2.0}, {25.0, 2.5}, {60.0, 1.0}, {25.0, 1.0}};
  long growth = 0;
  int failures = 0;
  for (auto _ : state) {
    for (const auto& p : round) {
      auto f = inflows(e, p.salt);
      bubble_point(f, p.tc);
    }
    const long before = rss_kb();
    for (int k = 0; k < 100000; ++k) {
      const auto& p = round[k % 7];
      auto f = inflows(e, p.salt);
      failures += bubble_point(f, p.tc) != 0;
    }
    growth = rss_kb() - before;
  }
  state.counters["rss_growth_kB"] = static_cast<double>(growth);
  state.counters["failed_points"] = failures;
}
BENCHMARK(BM_PointSequenceMemoryOver100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A call that fails, as a caller may make it: function 19 (temperature and enthalpy given, the
// pressure computed) on the water + sodium chloride model with 6.6 mol/kg at 9.6 C and an
// enthalpy that no state of the feed has there; the time is per call.
void BM_FailingPressureForEnthalpyBrine(benchmark::State& state) {
  Scratch dir("h2o-nacl");
  Engine e;
  e.init("h2o-nacl");
  const auto fin = inflows(e, 6.6394914974722488);
  std::vector<double> stream(elec::kStreamLen), y(elec::kSpecVecLen), act(kLen), scale(kLen), g(kLen);
  std::vector<int> isol(kLen, 1);
  int ierr = 0;
  for (auto _ : state) {
    auto f = fin;
    double s1 = -3361927.0645191218, s2 = 0.0;
    elec::EQCALC(19, 0, 9.5532566600544442, 1.0, {f.data(), kLen}, s1, s2, 0.0, {isol.data(), kLen},
                 {stream.data(), elec::kStreamLen}, {y.data(), elec::kSpecVecLen}, {act.data(), kLen},
                 {scale.data(), kLen}, {g.data(), kLen}, ierr);
  }
  if (ierr == 0) state.SkipWithError("the call solved");
}
BENCHMARK(BM_FailingPressureForEnthalpyBrine)->Unit(benchmark::kMillisecond);

}  // namespace
