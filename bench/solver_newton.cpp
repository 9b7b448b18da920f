// The Newton loop of a state point on the shipped water + sodium chloride Pitzer model at
// 1 mol/kg and 25 C (bubble point: the vapour amount held, the pressure free): one iteration
// (SPEXC2 and SPEXC3) and a whole point from the start values; and the heat capacity CALCCP of
// a converged pure-water point of the ideal model with the heat-capacity variables.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

#include "shipped_model.hpp"

namespace {

std::string here() {
  std::string h = __FILE__;
  return h.substr(0, h.find_last_of('/'));
}

// Reading must succeed before the layout, which works on the variables and equations of the model
// just read.
bool set_up(const std::string& file, const std::map<std::string, double>& state) {
  if (!benchmodel::read_model_file(file)) return false;
  benchmodel::lay_out_bubble_point(state);
  return true;
}
int solve() { return benchmodel::solve_point(); }

std::map<std::string, double> salt_1molal() {
  const double liq = 55.508 + 2.0, xw = 55.508 / liq, xs = 1.0 / liq, xh = 1e-7 / 55.508;
  const double psat = 0.031284;  // atm
  return {{"T", 298.15}, {"PT", psat}, {"LPT", std::log(psat)}, {"FRAC", 1.0}, {"V", 0.001}, {"LIQMOL", liq},
          {"PH", 7.0}, {"H2O", xw}, {"LH2O", std::log(xw)}, {"YH2O", 1.0}, {"LYH2O", 0.0}, {"HION", xh},
          {"LHION", std::log(xh)}, {"OHION", xh}, {"LOHION", std::log(xh)}, {"NAION", xs}, {"LNAION", std::log(xs)},
          {"CLION", xs}, {"LCLION", std::log(xs)}, {"H2OIN", 55.509}, {"FH2OY", 55.509}, {"NACLIN", 1.0},
          {"FNACLY", 1.0}, {"DENLIQ", 55.3}, {"ZCOMP", 1.0}, {"I", 1.0}};
}

// The Pitzer point laid out once; the start values kept for every run.
struct PitzerPoint {
  bool ok = false;
  int iterations = 0;
  std::vector<double> start;
};
// The initialiser runs at the first call only; later calls return the same point, also when ok is
// false. The layout itself lives in the shared engine records, so it lasts only until another
// model is read: BM_CALCCP reads one and is registered after both users of this point.
PitzerPoint& pitzer() {
  static PitzerPoint p = [] {
    PitzerPoint q;
    q.ok = set_up(here() + "/../examples/h2o-nacl-pitzer.dbs", salt_1molal());
    if (q.ok) q.start.assign(data::CSOL3L.AV.begin(), data::CSOL3L.AV.end());
    return q;
  }();
  return p;
}
// Puts the saved start values back into AV and clears NERR, because solve_point takes a nonzero
// NERR as a failed solve.
void restart(const PitzerPoint& p) {
  std::copy(p.start.begin(), p.start.end(), data::CSOL3L.AV.begin());
  data::CENGIN.NERR = 0;
}

void BM_NewtonIteration(benchmark::State& state) {
  auto& p = pitzer();
  if (!p.ok) {
    state.SkipWithError("model not read");
    return;
  }
  for (auto _ : state) {
    // Each iteration repeats the first Newton step from the same values, so the measured time
    // includes this copy.
    restart(p);
    data::CSOL3L.ITER = 1;
    int nfreq = 4, idone = 0, iflag = 0, isign = 0, iconv = 0, ires = 0;
    double rnorm = 0.0, dxnorm = 0.0;
    elec::SPEXC2(idone, rnorm, 0, nfreq, iflag);
    elec::SPEXC3(isign, iconv, dxnorm, rnorm, ires);
    benchmark::DoNotOptimize(ires);
  }
}
BENCHMARK(BM_NewtonIteration)->Unit(benchmark::kMicrosecond);

void BM_NewtonPoint(benchmark::State& state) {
  auto& p = pitzer();
  if (!p.ok) {
    state.SkipWithError("model not read");
    return;
  }
  int iterations = 0;
  for (auto _ : state) {
    restart(p);
    iterations = solve();
    if (iterations < 0) {
      state.SkipWithError("the point did not converge");
      return;
    }
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK(BM_NewtonPoint)->Unit(benchmark::kMillisecond);

void BM_CALCCP(benchmark::State& state) {
  auto m = tools::shipped_models(tools::load_published(here() + "/../data/published"))[0];
  m.heat_capacity = true;
  const std::string file = (std::filesystem::temp_directory_path() / "elec_bench_h2o_nacl_cp.dbs").string();
  {
    // The inner block closes the stream, which flushes the file before set_up reads it.
    std::ofstream out(file, std::ios::binary);
    out << tools::write_model(tools::build_model(m)).text();
  }
  auto s = salt_1molal();
  // A trace of 1e-10 mol in place of 1 mol makes the point practically pure water; the other start
  // values remain those of the salt solution.
  s["NACLIN"] = s["FNACLY"] = 1e-10;
  const bool ok = set_up(file, s) && solve() >= 0;
  // The model is in memory once set_up has returned, so the file can go whether or not the point
  // was solved.
  std::filesystem::remove(file);
  if (!ok) {
    state.SkipWithError("point not solved");
    return;
  }
  data::CENGIN.ICPOFF = 0;
  for (auto _ : state) elec::CALCCP();
  state.counters["cp"] = data::CENGIN.CPRES(1);
}
BENCHMARK(BM_CALCCP)->Unit(benchmark::kMillisecond);

}  // namespace
