// Time of one SRK evaluation (1 and 10 species, Z only and with fugacities and departures), of
// one phase enthalpy of the vapour, of the liquid density of a 10-species liquid, and of the
// property calculator's log activities of a laid-out 20-species liquid beside the activity
// calls they make.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "modelfile/readdb.hpp"

namespace {

// np vapour-phase species with critical data spread between water and a heavy hydrocarbon.
void load_species(int np) {
  data::fresh_state();
  elec::ALLELEC(0);
  modelfile::control_block() = modelfile::ControlBlock{};
  data::CSOL2A.NP = np;
  data::CSOL2A.NU = np + 1;
  for (int k = 1; k <= np; ++k) {
    const double f = np == 1 ? 0.0 : (k - 1.0) / (np - 1.0);
    data::CSOL2G.CRITSP(1, k) = 647.096 - 300.0 * f;
    data::CSOL2G.CRITSP(2, k) = 217.755 - 180.0 * f;
    data::CSOL2G.CRITSP(3, k) = 0.3443 - 0.2 * f;
  }
  data::CSOL20.A3(1) = 0.0;
  data::CENGIN.ISRKON = 1;
}

void BM_Srkf(benchmark::State& state) {
  const int np = static_cast<int>(state.range(0)), mode = static_cast<int>(state.range(1));
  load_species(np);
  std::vector<double> x(static_cast<std::size_t>(np), 1.0), phi(static_cast<std::size_t>(np));
  double z, h, s;
  int ierr;
  for (auto _ : state) {
    elec::SRKF(400.0, 2.0, x.data(), 2, mode, phi.data(), z, h, s, ierr);
    benchmark::DoNotOptimize(z);
  }
}
BENCHMARK(BM_Srkf)->Args({1, 1})->Args({1, 2})->Args({10, 1})->Args({10, 2});

void BM_EnthasVapour(benchmark::State& state) {
  load_species(10);
  std::vector<double> x(10, 0.1), hi(10);
  double h, dh;
  for (auto _ : state) {
    elec::ENTHAS(260.0, 2.0, 10, x.data(), 2, h, 0, hi.data(), dh, 10, 0);
    benchmark::DoNotOptimize(h);
  }
}
BENCHMARK(BM_EnthasVapour);

}  // namespace

namespace {

// A liquid of water and n - 1 solutes (alternating cations and anions) laid out by the property
// set-up from its names; x the state vector of the property calculator.
std::vector<double> load_liquid(int n) {
  data::fresh_state();
  elec::ALLELEC(0);
  modelfile::control_block() = modelfile::ControlBlock{};
  auto& a = data::CSOL2A;
  a.NU = n;
  a.NP = 0;
  data::CSOL2J.VNAME(1) = "H2O";
  int nv = 0;
  auto var = [&](const std::string& name) { data::CSOL3B.NAMEV(++nv) = name; };
  var("T");
  var("PT");
  var("I");
  var("LIQMOL");
  var("H2O");
  var("LH2O");
  for (int i = 2; i <= n; ++i) {
    const std::string name = "S" + std::to_string(i) + "ION";
    data::CSOL2J.VNAME(i) = name;
    data::CSOL2F.ZERM(i) = i % 2 == 0 ? 1.0 : -1.0;
    data::CSOL2F.AMWSPE(i) = 20.0 + i;
    var(name);
    var("L" + name);
  }
  data::CSOL2F.AMWSPE(1) = 18.01534;
  data::CSOL3L.N(1) = nv;
  const int S = data::PROBQO.MAXSPE;
  std::vector<double> x(static_cast<std::size_t>(2 * S + 10), 0.0);
  x[0] = 55.508;
  for (int i = 2; i <= n; ++i) x[static_cast<std::size_t>(i - 1)] = 0.05;
  return x;
}

void BM_Liqden(benchmark::State& state) {
  std::vector<double> x = load_liquid(10);
  int n = 0, ierr = 0;
  std::vector<double> prop(x.size());
  elec::EQPROP(6, 25.0, 1.0, x.data(), n, prop.data(), ierr);  // lays the liquid out and loads it
  double rho = 0.0;
  for (auto _ : state) {
    elec::LIQDEN(298.15, rho);
    benchmark::DoNotOptimize(rho);
  }
}
BENCHMARK(BM_Liqden);

// The activity coefficients of the 20 species of the loaded liquid, as the calculator's code 2
// asks for them, and code 2 itself.
void BM_ActivityCalls(benchmark::State& state) {
  std::vector<double> x = load_liquid(20);
  int n = 0, ierr = 0;
  std::vector<double> prop(x.size());
  elec::EQPROP(2, 25.0, 1.0, x.data(), n, prop.data(), ierr);
  for (auto _ : state) {
    double s = 0.0;
    for (int i = 1; i <= 20; ++i) s += elec::USER24(i);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ActivityCalls);

void BM_EqpropLogActivities(benchmark::State& state) {
  std::vector<double> x = load_liquid(20);
  int n = 0, ierr = 0;
  std::vector<double> prop(x.size());
  for (auto _ : state) {
    elec::EQPROP(2, 25.0, 1.0, x.data(), n, prop.data(), ierr);
    benchmark::DoNotOptimize(prop[0]);
  }
}
BENCHMARK(BM_EqpropLogActivities);

}  // namespace

namespace {

// The parameter and ionic-strength refresh that the calculator runs for every load.
void BM_Eqpset2(benchmark::State& state) {
  std::vector<double> x = load_liquid(20);
  int n = 0, ierr = 0;
  std::vector<double> prop(x.size());
  elec::EQPROP(2, 25.0, 1.0, x.data(), n, prop.data(), ierr);
  for (auto _ : state) elec::EQPSET2(298.15, 1.0);
}
BENCHMARK(BM_Eqpset2);

}  // namespace
