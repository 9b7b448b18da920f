// The layout of a try on the shipped models: QOSETU's full layout (ISETU 0) and its renumbering
// pass (ISETU 1), and the species tables of the set-up pass (SPEXIN). Each model is written by
// the model writer and read once; the layout then runs on the loaded model in every iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/readdb.hpp"
#include "setup/setup.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

#ifndef ELEC_BENCH_DATA_DIR
#define ELEC_BENCH_DATA_DIR "data/published"
#endif

bool load_shipped(int index) {
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
  const auto models = tools::shipped_models(tools::load_published(ELEC_BENCH_DATA_DIR));
  if (index >= static_cast<int>(models.size())) return false;
  const std::string path = "/tmp/elec_bench_setup_layout.dbs";
  {
    std::ofstream out(path, std::ios::binary);
    out << tools::write_model(tools::build_model(models[static_cast<std::size_t>(index)])).text();
  }
  data::CSOLRD.DBSFIL = path;
  int ierr = -1;
  elec::READDB(0, ierr);
  std::remove(path.c_str());
  return ierr == 0;
}

void BM_QosetuFull(benchmark::State& state) {
  if (!load_shipped(static_cast<int>(state.range(0)))) {
    state.SkipWithError("model not loaded");
    return;
  }
  for (auto _ : state) {
    data::CSETUP.ISETU = 0;
    elec::QOSETU();
    benchmark::DoNotOptimize(data::CSOL5C.NALG(1));
  }
}
BENCHMARK(BM_QosetuFull)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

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

}  // namespace
