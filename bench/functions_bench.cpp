// The built-in model functions on the residual path: one pass over every built-in-function and
// text term of the shipped water and sodium chloride model (K values cached), the text
// expression "EXP(LNAION)", and a USER5 call served from its state cache.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/functions.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "shipped_model.hpp"

namespace {

// Reads examples/h2o-nacl.dbs into fresh engine storage, runs LAP6 and gives every variable a
// value slot holding a plausible value.
bool load_model() {
  static bool loaded = false;
  if (loaded) return true;
  if (!benchmodel::read_shipped("h2o-nacl.dbs")) return false;
  auto& l = data::CSOL3L;
  for (int v = 1; v <= l.N(1); ++v) {
    if (l.KV(8, v) < 1 || l.KV(8, v) > l.AV.size()) l.KV(8, v) = v;
    l.AV(l.KV(8, v)) = 0.01;
  }
  auto set = [&](const char* name, double x) {
    const int v = elec::LOOKUPNAMEV(name);
    if (v > 0) l.AV(l.KV(8, v)) = x;
  };
  set("T", 298.15);
  set("PT", 1.0);
  set("H2O", 0.96);
  set("LIQMOL", 57.0);
  set("V", 0.001);
  set("LNAION", std::log(0.017));
  loaded = true;
  return true;
}

// The text of text term t.
std::string text_of(int t) {
  const auto& x = data::CSOL99;
  std::string s;
  for (int i = x.EXTRM4(t); i < x.EXTRM4(t + 1); ++i) s += std::string(x.EXNAME(i).view());
  return s;
}

void BM_AllTermsOfTheModel(benchmark::State& state) {
  if (!load_model()) {
    state.SkipWithError("model not read");
    return;
  }
  // The terms the residuals evaluate, without those that call the property routines of the
  // equations of state (function 5 codes 6, 7, 18, 21; function 20 codes 36, 37).
  std::vector<int> functions;
  std::vector<std::string> texts;
  const auto& x = data::CSOL99;
  for (int t = 1; t <= data::CSOLRD.NEXTRM; ++t) {
    if (x.EXTRM1(t) == 4) texts.push_back(text_of(t));
    if (x.EXTRM1(t) != 1) continue;
    const int f = data::CSOL100.A1(t);
    const int code = static_cast<int>(x.EXARGV(x.EXTRM3(t) + (f == 5 ? 1 : 0)));
    if (f == 5 && code != 5 && code != 25) continue;
    if (f == 20 && (code == 36 || code == 37)) continue;
    functions.push_back(t);
  }
  data::CENGIN.KCOMP = 1;
  elec::USER5(298.15, 5, 1);  // warm the cache
  for (auto _ : state) {
    double sum = 0.0;
    for (const int t : functions) sum += elec::USVAL(t);
    for (const auto& s : texts) {
      int ierr = 0;
      sum += elec::COMPEQ(0, ierr, s, 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["terms"] = static_cast<double>(functions.size() + texts.size());
}
BENCHMARK(BM_AllTermsOfTheModel);

void BM_CompeqExpOfALog(benchmark::State& state) {
  if (!load_model()) {
    state.SkipWithError("model not read");
    return;
  }
  for (auto _ : state) {
    int ierr = 0;
    benchmark::DoNotOptimize(elec::COMPEQ(0, ierr, "EXP(LNAION)", 0));
  }
}
BENCHMARK(BM_CompeqExpOfALog);

void BM_User5CacheHit(benchmark::State& state) {
  if (!load_model()) {
    state.SkipWithError("model not read");
    return;
  }
  const int code = static_cast<int>(state.range(0));
  elec::USER5(298.15, 5, 2);
  for (auto _ : state) benchmark::DoNotOptimize(elec::USER5(298.15, code, 2));
}
// Code 5 tests the cache (after the phase fractions); code 25 skips the refresh test.
BENCHMARK(BM_User5CacheHit)->Arg(5)->Arg(25);

}  // namespace
