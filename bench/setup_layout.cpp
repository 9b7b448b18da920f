// The layout of a try on the shipped models: QOSETU's full layout (ISETU 0, built or kept) and
// its renumbering pass (ISETU 1), and the species tables of the set-up pass (SPEXIN); the equation generation
// GENEQA1 on the shipped models (a point with water: the model's reactions stay) and on a
// writer-built water + ammonia + carbon dioxide model, also with 50 further carbon species,
// switched to the mixed-solvent framework (a water-free point: the reactions are generated); the
// layout of a writer-built 300-species model. Each model is
// written by the model writer and read once; the step then runs on the loaded model in every
// iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/layout_reuse.hpp"
#include "modelfile/readdb.hpp"
#include "setup/setup.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

#ifndef ELEC_BENCH_DATA_DIR
#define ELEC_BENCH_DATA_DIR "data/published"
#endif

bool load_model(const tools::ChemModel& m) {
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
  const std::string path = "/tmp/elec_bench_setup_layout.dbs";
  {
    std::ofstream out(path, std::ios::binary);
    out << tools::write_model(tools::build_model(m)).text();
  }
  data::CSOLRD.DBSFIL = path;
  int ierr = -1;
  elec::READDB(0, ierr);
  std::remove(path.c_str());
  return ierr == 0;
}

bool load_shipped(int index) {
  const auto models = tools::shipped_models(tools::load_published(ELEC_BENCH_DATA_DIR));
  if (index >= static_cast<int>(models.size())) return false;
  return load_model(models[static_cast<std::size_t>(index)]);
}

// The full layout built every time (second argument 0: the reuse of a kept layout off) or,
// with the same inputs at every call, taken from the kept one (1).
void BM_QosetuFull(benchmark::State& state) {
  if (!load_shipped(static_cast<int>(state.range(0)))) {
    state.SkipWithError("model not loaded");
    return;
  }
  elec::layout_reuse::set_enabled(state.range(1) != 0);
  for (auto _ : state) {
    data::CSETUP.ISETU = 0;
    elec::QOSETU();
    benchmark::DoNotOptimize(data::CSOL5C.NALG(1));
  }
  elec::layout_reuse::set_enabled(true);
}
BENCHMARK(BM_QosetuFull)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_QosetuRenumber(benchmark::State& state) {
  if (!load_shipped(static_cast<int>(state.range(0)))) {
    state.SkipWithError("model not loaded");
    return;
  }
  data::CSETUP.ISETU = 0;
  elec::QOSETU();
  for (auto _ : state) {
    data::CSETUP.ISETU = 1;
    elec::QOSETU();
    benchmark::DoNotOptimize(data::CSOL5C.NALG(1));
  }
}
BENCHMARK(BM_QosetuRenumber)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_Spexin(benchmark::State& state) {
  if (!load_shipped(static_cast<int>(state.range(0)))) {
    state.SkipWithError("model not loaded");
    return;
  }
  for (auto _ : state) {
    elec::SPEXIN();
    benchmark::DoNotOptimize(data::CENGIN.NAQL);
  }
}
BENCHMARK(BM_Spexin)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A point with water under the mixed-solvent switch: the model's reactions stay in force (the
// constant variables renamed and the name index rebuilt).
void BM_Geneqa1Keep(benchmark::State& state) {
  if (!load_shipped(static_cast<int>(state.range(0)))) {
    state.SkipWithError("model not loaded");
    return;
  }
  elec::LAP6();
  data::CSOL127.MSESW = 1;
  base::Array<double, 1> vali(std::max(data::CSOL2A.NI, 1));
  vali(1) = 55.5;
  int ierr = 0;
  for (auto _ : state) {
    elec::GENEQA1(25.0, 1.0, vali, ierr);
    benchmark::DoNotOptimize(data::CSOL2A.NKA);
  }
}
BENCHMARK(BM_Geneqa1Keep)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A water-free point: the reactions generated anew in every iteration; the counters give the
// candidates' reaction count and the species of the model.
void BM_Geneqa1Generate(benchmark::State& state) {
  if (!load_model(tools::water_ammonia_carbon_dioxide(static_cast<int>(state.range(0))))) {
    state.SkipWithError("model not loaded");
    return;
  }
  elec::LAP6();
  data::CSOL127.MSESW = 1;
  base::Array<double, 1> vali(std::max(data::CSOL2A.NI, 1));
  vali(2) = 1.0;
  vali(3) = 1.0;
  int ierr = 0;
  for (auto _ : state) {
    elec::GENEQA1(25.0, 1.0, vali, ierr);
    benchmark::DoNotOptimize(data::CSOL2A.NKA);
  }
  state.counters["reactions"] = data::CSOL2A.NKA;
  state.counters["species"] = data::CSOL2A.NU;
}
BENCHMARK(BM_Geneqa1Generate)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// The layout of the writer-built 300-species model: full layout and renumbering; the counters
// give the species, named variables and equations.
// Water, ammonia and carbon dioxide with 288 further neutral carbon species (300 species), each
// formed by its own reaction from carbon dioxide, ammonia and water.
tools::ChemModel three_hundred_species() {
  constexpr int kC = 6, kN = 7, kO = 8, kH = 1;
  tools::ChemModel m = tools::water_ammonia_carbon_dioxide(0);
  m.name = "nh3co2x300";
  for (int i = 1; static_cast<int>(m.species.size()) < 300; ++i) {
    const int a = 1 + i % 3, d = i % 2, x = i % 4;
    char name[17];
    std::snprintf(name, sizeof name, "Y%03dAQ", i);
    std::vector<std::pair<int, double>> comp = {{kC, static_cast<double>(a)}, {kO, 2.0 * a + x}};
    if (d > 0) comp.push_back({kN, static_cast<double>(d)});
    if (3 * d + 2 * x > 0) comp.push_back({kH, static_cast<double>(3 * d + 2 * x)});
    m.species.push_back({name, 0, comp});
    tools::ChemReaction r{std::string("K") + name, {{name, 1.0}}, {{"CO2AQ", static_cast<double>(a)}}, {}, {}};
    r.log10k[0] = -2.0 - 0.001 * i;
    if (d > 0) r.right.push_back({"NH3AQ", static_cast<double>(d)});
    if (x > 0) r.right.push_back({"H2O", static_cast<double>(x)});
    m.reactions.push_back(r);
  }
  return m;
}

void BM_QosetuLarge(benchmark::State& state) {
  if (!load_model(three_hundred_species())) {
    state.SkipWithError("model not loaded");
    return;
  }
  const bool renumber = state.range(0) != 0;
  data::CSETUP.ISETU = 0;
  elec::QOSETU();
  for (auto _ : state) {
    data::CSETUP.ISETU = renumber ? 1 : 0;
    elec::QOSETU();
    benchmark::DoNotOptimize(data::CSOL5C.NALG(1));
  }
  state.counters["species"] = data::CSOL2A.NU;
  state.counters["variables"] = data::CSOL3L.N(1);
  state.counters["equations"] = data::CSOL3L.N(2);
}
BENCHMARK(BM_QosetuLarge)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
