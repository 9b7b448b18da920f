// The molecular flows of a solved point (FCONV, SCFLOW, MOLLIQ) on hand-set brines of the
// shipped models, and LNKOUT over 2000 single-valued variables.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "reports/reports.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"

namespace {

// Reads examples/<model>.dbs into fresh engine storage, runs LAP6 and writes a brine of the
// given amounts as mole fractions with its liquid total.
bool load_brine(const std::string& model, const std::map<std::string, double>& amounts) {
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
  std::string here = __FILE__;
  here = here.substr(0, here.find_last_of('/'));
  data::CSOLRD.DBSFIL = here + "/../examples/" + model + ".dbs";
  int ierr = -1;
  elec::READDB(0, ierr);
  if (ierr != 0) return false;
  data::CTRA2A.IFLASH = 0;
  data::CTRA2A.IVOLUM = 1;
  elec::LAP6();
  auto& l = data::CSOL3L;
  double total = 0.0;
  for (const auto& [n, v] : amounts) total += v;
  for (int v = 1; v <= l.N(1); ++v) {
    if (l.KV(8, v) < 1 || l.KV(8, v) > l.AV.size()) l.KV(8, v) = v;
    l.AV(l.KV(8, v)) = 0.0;
  }
  auto set = [&](const std::string& name, double x) {
    const int v = elec::LOOKUPNAMEV(name);
    if (v > 0) l.AV(l.KV(8, v)) = x;
  };
  for (const auto& [n, v] : amounts) set(n, v / total);
  set("LIQMOL", total);
  set("T", 298.15);
  set("PT", 1.0);
  return true;
}

void run_flows(benchmark::State& state, const std::string& model, const std::map<std::string, double>& amounts) {
  if (!load_brine(model, amounts)) {
    state.SkipWithError("model not read");
    return;
  }
  base::Array<double, 1> spamt(data::PROBQO.MAXSPE), xin(data::PROBQO.MAXINP);
  for (auto _ : state) {
    elec::FCONV(spamt.ref());
    elec::SCFLOW(spamt.ref());
    elec::MOLLIQ(spamt.ref(), xin.ref());
    benchmark::DoNotOptimize(xin.data());
  }
  data::fresh_state();
}

void BM_FlowsNaCl(benchmark::State& state) {
  run_flows(state, "h2o-nacl",
            {{"H2O", 55.508}, {"HION", 1e-7}, {"OHION", 1e-7}, {"NAION", 0.9}, {"CLION", 0.9}, {"NACLAQ", 0.1}});
}
BENCHMARK(BM_FlowsNaCl);

void BM_FlowsKClNaCl(benchmark::State& state) {
  run_flows(state, "h2o-kcl-nacl-pitzer",
            {{"H2O", 55.508}, {"HION", 1e-7}, {"OHION", 1e-7}, {"NAION", 1.0}, {"KION", 0.5}, {"CLION", 1.5}});
}
BENCHMARK(BM_FlowsKClNaCl);

void BM_LnkoutTwoThousandVariables(benchmark::State& state) {
  data::fresh_state();
  auto& l = data::CSOL3L;
  l.N.allocate(12);
  l.N(1) = 2000;
  l.KV.allocate(8, 2000);
  data::CSOL4A.A10.allocate(2000);
  data::CSOL4A.A15.allocate(2000);
  for (int v = 1; v <= 2000; ++v) {
    l.KV(7, v) = v % 7 == 0 ? 2 : 1;
    data::CSOL4A.A15(v) = v % 3 == 0 ? 1 : 0;
  }
  for (auto _ : state) {
    elec::LNKOUT();
    benchmark::DoNotOptimize(data::CSOL4A.A10.data());
  }
  data::fresh_state();
}
BENCHMARK(BM_LnkoutTwoThousandVariables);

}  // namespace
