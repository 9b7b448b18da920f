// The built-in model functions on the residual path: one pass over every built-in-function and
// text term of each shipped model (K values cached), the text expression "EXP(LNAION)", a
// USER5 call served from its state cache, and the functions whose terms no shipped model
// carries (vapour fugacity, solid-solution, lattice and surface-complexation terms) on small
// fixtures.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "thermo/vars.hpp"
#include "setup/setup.hpp"
#include "shipped_model.hpp"
#include "../tests/functions/surface_fixture.hpp"

// Heap allocations of the program, counted so that the benchmarks can report the allocations
// per evaluation (the residual path allocates nothing).
std::atomic<long> g_allocations{0};

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Runs the benchmark loop body `f` and reports the heap allocations per iteration.
template <class F>
void measured(benchmark::State& state, F&& f) {
  const long before = g_allocations.load();
  for (auto _ : state) f();
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_iter"] = n > 0 ? static_cast<double>(g_allocations.load() - before) / n : 0.0;
}

const char* const kShipped[] = {"h2o-nacl.dbs", "h2o-nacl-pitzer.dbs", "h2o-kcl-nacl-pitzer.dbs",
                                 "h2o-nacl-halite.dbs"};

// Reads the shipped model FILE (examples/) into fresh engine storage, runs LAP6 and gives every
// variable a value slot holding a plausible value.
// The shipped model in engine storage ("" after a fixture below replaced it).
std::string loaded;

bool load_model(const std::string& file = "h2o-nacl.dbs") {
  if (loaded == file) return true;
  loaded.clear();
  if (!benchmodel::read_shipped(file)) return false;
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
  loaded = file;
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
  const std::string file = kShipped[state.range(0)];
  state.SetLabel(file);
  if (!load_model(file)) {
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
  measured(state, [&] {
    double sum = 0.0;
    for (const int t : functions) sum += elec::USVAL(t);
    for (const auto& s : texts) {
      int ierr = 0;
      sum += elec::COMPEQ(0, ierr, s, 0);
    }
    benchmark::DoNotOptimize(sum);
  });
  state.counters["terms"] = static_cast<double>(functions.size() + texts.size());
}
BENCHMARK(BM_AllTermsOfTheModel)->DenseRange(0, 3);

void BM_CompeqExpOfALog(benchmark::State& state) {
  if (!load_model()) {
    state.SkipWithError("model not read");
    return;
  }
  measured(state, [] {
    int ierr = 0;
    benchmark::DoNotOptimize(elec::COMPEQ(0, ierr, "EXP(LNAION)", 0));
  });
}
BENCHMARK(BM_CompeqExpOfALog);

void BM_User5CacheHit(benchmark::State& state) {
  if (!load_model()) {
    state.SkipWithError("model not read");
    return;
  }
  const int code = static_cast<int>(state.range(0));
  elec::USER5(298.15, 5, 2);
  measured(state, [&] { benchmark::DoNotOptimize(elec::USER5(298.15, code, 2)); });
}
// Code 5 tests the cache (after the phase fractions); code 25 skips the refresh test; codes 6
// and 7 are the liquid and vapour enthalpies with their derivatives (three enthalpy calls each).
BENCHMARK(BM_User5CacheHit)->Arg(5)->Arg(25)->Arg(6)->Arg(7);

// --- Functions whose terms no shipped model carries, on small fixtures.

using functest::fresh;

// Engine storage holding the named variables `names` (values 0) with value slots; species
// 1..nu, species s's value variable is s.
void fixture(const std::vector<std::string>& names, int nu) {
  loaded.clear();
  data::fresh_state();
  elec::ALLELEC(0);
  auto& l = data::CSOL3L;
  const int n = static_cast<int>(names.size());
  l.N(1) = n;
  for (int v = 1; v <= n; ++v) {
    data::CSOL3B.NAMEV(v) = names[static_cast<std::size_t>(v - 1)];
    l.KV(8, v) = v;
    l.AV(v) = 0.0;
  }
  elec::INITIALIZENAMEV();
  data::CSOL2A.NU = nu;
  for (int s = 1; s <= nu; ++s) data::CSOL5D.NVLOC(s) = s;
}

void set(const char* name, double x) { elec::vars::set(elec::LOOKUPNAMEV(name), x); }

// Function 3 by SRK for water and carbon dioxide: index 1 evaluates the equation of state,
// index 2 reads its stored vector.
void BM_VapourFugacitySrk(benchmark::State& state) {
  fixture({"YH2O", "YCO2VAP"}, 3);
  auto& a = data::CSOL2A;
  a.NP = 2;
  data::CSOL2J.VNAME(1) = "H2O";
  data::CSOL2J.VNAME(2) = "H2OVAP";
  data::CSOL2J.VNAME(3) = "CO2VAP";
  const double crit[2][3] = {{647.096, 217.755, 0.3443}, {304.13, 72.808, 0.2239}};
  for (int k = 1; k <= 2; ++k)
    for (int r = 1; r <= 3; ++r) data::CSOL2G.CRITSP(r, k) = crit[k - 1][r - 1];
  data::CSOL20.A3(1) = 0.0;
  data::CENGIN.ISRKON = 1;
  fresh(data::CUNTHM.IYVAR, 2);
  data::CUNTHM.IYVAR(1) = 1;
  data::CUNTHM.IYVAR(2) = 2;
  set("YH2O", 0.1);
  set("YCO2VAP", 0.9);
  data::CSETUP.VELIM = 0.0;
  const int index = static_cast<int>(state.range(0));
  elec::USER3(350.0, 20.0, 4.0, 1);
  measured(state, [&] { benchmark::DoNotOptimize(elec::USER3(350.0, 20.0, 4.0, index)); });
}
BENCHMARK(BM_VapourFugacitySrk)->Arg(1)->Arg(2);

// Function 9 for a member of a three-member solid solution, layout 1 (binary terms) and 2
// (Wilson).
void BM_SolidSolutionTerm(benchmark::State& state) {
  fixture({"H2O", "ASOL", "BSOL", "CSOL"}, 4);
  data::CSOL2E.ISOL.fill(0);
  for (int s = 2; s <= 4; ++s) data::CSOL2E.ISOL(s) = 2;
  auto& c = data::CENGIN;
  c.NSMEMB = 3;
  for (auto* t : {&c.ISMGRP, &c.ISMSPC, &c.ISMVAR}) fresh(*t, 3);
  for (int k = 1; k <= 3; ++k) {
    c.ISMGRP(k) = 1;
    c.ISMSPC(k) = k + 1;
    c.ISMVAR(k) = k + 1;
  }
  c.NXMED = 1;
  c.IMWSW = static_cast<int>(state.range(0));
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) {
      data::CSOL5I.A1(a, b) = a == b ? 1.0 : 0.5 + 0.1 * a;
      data::CSOL5I.A2(a, b) = 0.05 * b;
    }
  set("ASOL", 0.5);
  set("BSOL", 0.3);
  set("CSOL", 0.2);
  measured(state, [] { benchmark::DoNotOptimize(elec::USER9(2)); });
}
BENCHMARK(BM_SolidSolutionTerm)->Arg(1)->Arg(2);

// Function 17 for a member of a three-member lattice phase with the volume correlation.
void BM_LatticeTerm(benchmark::State& state) {
  fixture({"H2O", "ALT", "BLT", "CLT", "LATMOL1"}, 4);
  auto& l = data::CSOL78;
  for (int s = 2; s <= 4; ++s) {
    l.ILATSP(1, s) = 1;
    l.ILATSP(2, s) = s;
    l.LATSPV(1, s) = 1.0 + s;
  }
  l.LATLST(1) = 2;
  auto& p = data::CSOL79C.LATPAR;
  p(4, 1) = 600.0;
  p(5, 1) = 100.0;
  p(6, 1) = 1.0;
  p(7, 1) = 1.0;
  p(8, 1) = 1.0;
  data::CSETUP.LATMPT(1) = 5;
  set("ALT", 0.5);
  set("BLT", 0.3);
  set("CLT", 0.2);
  set("LATMOL1", 1.0);
  measured(state, [] { benchmark::DoNotOptimize(elec::USER17(300.0, 1)); });
}
BENCHMARK(BM_LatticeTerm);

// Function 28 under the diffuse-layer (3) and triple-layer (4) models, 0.1 mol/kg NaCl and
// three surface species (the fixture of the function's tests).
void BM_SurfaceTerm(benchmark::State& state) {
  loaded.clear();
  data::fresh_state();
  functest::make_surface();
  auto& sc = data::CSOL109;
  sc.A3(4) = 1.0;
  sc.A1(4) = 2.0;
  sc.A5(5) = 0.25;
  set("SURCC27", 1.0e5);
  sc.IELMOD = static_cast<int>(state.range(0));
  measured(state, [] {
    set("SURCMPOTD7", 0.0);  // the triple layer starts from its analytic value each time
    benchmark::DoNotOptimize(elec::USER28(1));
  });
  modelfile::control_block() = modelfile::ControlBlock{};
}
BENCHMARK(BM_SurfaceTerm)->Arg(3)->Arg(4);

}  // namespace
