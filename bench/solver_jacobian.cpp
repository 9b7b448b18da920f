// The residuals and Jacobians of one Newton iteration on the shipped water + sodium chloride
// Pitzer model at 1 mol/kg and 25 C: SPFNEV, SPANAL with the numerical derivatives refreshed
// (INUMER 0) and reused (INUMER 1), and the perturbation Jacobian SPPERT.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <map>
#include <string>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"

// The program's heap-allocation count (functions_bench.cpp).
extern std::atomic<long> g_allocations;

namespace {

// Reads examples/h2o-nacl-pitzer.dbs, gives the variables the values of a 1 mol/kg solution at
// 25 C, lays the point out (SPINX3, QOSETU) with every species taking part, and evaluates the
// residuals once. Returns the order of the reduced system, 0 when the model could not be read.
int load_point() {
  static int order = -1;
  if (order >= 0) return order;
  order = 0;
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
  std::string here = __FILE__;
  here = here.substr(0, here.find_last_of('/'));
  data::CSOLRD.DBSFIL = here + "/../examples/h2o-nacl-pitzer.dbs";
  int ierr = -1;
  elec::READDB(0, ierr);
  if (ierr != 0) return 0;
  data::CTRA2A.IFLASH = 0;
  data::CTRA2A.IVOLUM = 1;
  elec::LAP6();
  // 1 kg of water with 1 mol NaCl: mole fractions in the liquid of 57.51 mol.
  const double liq = 55.508 + 2.0, xw = 55.508 / liq, xs = 1.0 / liq, xh = 1e-7 / 55.508;
  const double psat = 0.031284;  // atm
  const std::map<std::string, double> state = {
      {"T", 298.15}, {"PT", psat}, {"LPT", std::log(psat)}, {"FRAC", 1.0}, {"V", 0.001}, {"LIQMOL", liq},
      {"PH", 7.0}, {"H2O", xw}, {"LH2O", std::log(xw)}, {"YH2O", 1.0}, {"LYH2O", 0.0}, {"HION", xh},
      {"LHION", std::log(xh)}, {"OHION", xh}, {"LOHION", std::log(xh)}, {"NAION", xs}, {"LNAION", std::log(xs)},
      {"CLION", xs}, {"LCLION", std::log(xs)}, {"H2OIN", 55.509}, {"FH2OY", 55.509}, {"NACLIN", 1.0},
      {"FNACLY", 1.0}, {"DENLIQ", 55.3}, {"ZCOMP", 1.0}, {"I", 1.0}};
  auto& l = data::CSOL3L;
  for (int v = 1; v <= l.N(1); ++v) {
    l.KV(7, v) = 1;
    const auto it = state.find(std::string(data::CSOL3B.NAMEV(v).trimmed()));
    data::CSOL3E.XVARINI(v) = it == state.end() ? 0.0 : it->second;
  }
  for (int e = 1; e <= l.N(2); ++e) l.KE(3, e) = 1;
  data::CENGIN.ISETUP = 1;
  data::CENGIN.ICASE = 0;
  data::CENGIN.NERR = 0;
  elec::SPINX3(data::CSOL10A.NEQSIZ, 0, data::CSOL2A.NS);
  data::CSETUP.ISETU = 0;
  elec::QOSETU();
  for (int s = 1; s <= data::CSOL2A.NU; ++s) data::CSOL5H.IELIM(s) = 1;
  elec::SPFNEV();
  int n = 0;
  elec::SPANAL(0, n);
  order = n;
  return order;
}

void BM_SPFNEV(benchmark::State& state) {
  if (load_point() == 0) {
    state.SkipWithError("model not read");
    return;
  }
  // The residual evaluation works in storage it keeps: the count stays at 0.
  const long before = g_allocations.load();
  for (auto _ : state) elec::SPFNEV();
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_iter"] = n > 0 ? static_cast<double>(g_allocations.load() - before) / n : 0.0;
}
BENCHMARK(BM_SPFNEV);

void BM_SPANAL(benchmark::State& state) {
  if (load_point() == 0) {
    state.SkipWithError("model not read");
    return;
  }
  const int inumer = static_cast<int>(state.range(0));
  int n = 0;
  for (auto _ : state) elec::SPANAL(inumer, n);
  state.counters["order"] = n;
}
BENCHMARK(BM_SPANAL)->Arg(0)->Arg(1);

void BM_SPPERT(benchmark::State& state) {
  int n = load_point();
  if (n == 0) {
    state.SkipWithError("model not read");
    return;
  }
  elec::ALGLIS(0);
  for (auto _ : state) elec::SPPERT(n);
}
BENCHMARK(BM_SPPERT);

}  // namespace
