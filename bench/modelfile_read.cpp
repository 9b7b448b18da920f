// Reading a large chemistry model: 300 species, 300 input species, 300 reactions, 50
// vapour-phase species with a 1500-entry parameter table in reverse order, 2000 variable names
// and up to 22500 conductivity pairs, written once by the model-file writer into the engine's
// storage as the allocation step creates it; the unpacking of the mixed-solvent pair vectors;
// and a mixed-solvent model whose transport-property section has up to 22500 conductivity
// pair-list entries in descending key order with runs of equal keys (the longest work for the
// ordering of the list), and that ordering alone.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "base/array.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"
#include "modelfile/transport_section.hpp"
#include "tools/dbs_writer.hpp"

namespace {

std::string name(const char* stem, int k, const char* end) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%03d%s", stem, k, end);
  return buf;
}

tools::ModelSpec large_model(int pairs) {
  tools::ModelSpec m = tools::water_nacl();
  m.species.resize(2);
  m.inputs.clear();
  m.reactions.clear();
  m.ions.clear();
  for (int k = 3; k <= 300; ++k)
    m.species.push_back(tools::Species{name("S", k, "AQ"), 0.0, {{1, 2.0}, {8, 1.0}}, 18.0153});
  for (int k = 1; k <= 300; ++k) {
    m.inputs.push_back(tools::InputSpecies{name("I", k, "IN"), {{1, 2.0}, {8, 1.0}}, 18.0153});
    m.reactions.push_back(tools::Reaction{"K" + name("S", k, "AQ"), 1.0, {1.0}, {{1, -1.0}, {k, 1.0}}});
  }
  m.standard_state.hkf.assign(15 * 300, 1.5);
  m.standard_state.thkval.assign(15 * 300, -2.5);
  m.vapour.assign(50, tools::VapourSpecies{});
  for (auto& v : m.vapour) {
    v.eos = {500.0, 50.0, 0.2};
    v.rackett = {100.0, 0.0};
  }
  for (int e = 1500; e >= 1; --e) m.vpptab.push_back({static_cast<double>(e), 2.0 * e, 0, 0, 0, 0});
  m.aqsxsp.clear();
  m.aqsxv1.clear();
  m.aqsxnc.clear();
  m.aqslv1.clear();  // no entries take limiting values
  m.conductivity_pairs.assign(static_cast<std::size_t>(pairs), tools::TransportPair{3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
  m.equations = {};
  m.equations.exeqpt = {1};
  for (int k = 1; k <= 2000; ++k) m.equations.variables.push_back(name("X", k, "VAR"));
  m.equations.ke.assign(1500, {0, 0, 0});
  m.protection = 2;
  return m;
}

// Writes the model once and reads it in every iteration, into the engine's storage as the
// allocation step creates it.
void read_repeatedly(benchmark::State& state, const tools::ModelSpec& spec) {
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
  const std::string path = "/tmp/elec_bench_large_model.dbs";
  {
    std::ofstream out(path, std::ios::binary);
    out << tools::write_model(spec).text();
  }
  data::CSOLRD.DBSFIL = path;
  for (auto _ : state) {
    int ierr = -1;
    elec::READDB(0, ierr);
    if (ierr != 0) state.SkipWithError(modelfile::read_failure().c_str());
    benchmark::DoNotOptimize(ierr);
  }
  std::remove(path.c_str());
  data::fresh_state();
}

void BM_ReadLargeModel(benchmark::State& state) {
  read_repeatedly(state, large_model(static_cast<int>(state.range(0))));
}
// Argument: the number of conductivity pairs (22500 is the largest table).
BENCHMARK(BM_ReadLargeModel)->Arg(0)->Arg(22500)->Unit(benchmark::kMillisecond);

// Unpacking the mixed-solvent pair vectors into the 36 pair tables as the allocation step
// creates them (300 x 300 each, cleared whole at every call), with one record of each kind
// of the widest layouts.
void BM_MsePar2(benchmark::State& state) {
  data::fresh_state();
  elec::ALLELEC(0);
  std::vector<double> v1(28, 1.0), v2(22, 1.0);
  v1[0] = 3;
  v1[1] = 7;
  v2[0] = 7;
  v2[1] = 3;
  for (auto _ : state) {
    int n1 = 1, w1 = 28, n2 = 1, w2 = 22;
    elec::MSE_PAR2(n1, w1, v1, n2, w2, v2);
    benchmark::DoNotOptimize(data::CSOL126.MIDPAR26(3, 7));
  }
  data::fresh_state();
}
BENCHMARK(BM_MsePar2)->Unit(benchmark::kMillisecond);
// Keys of entry e of n: descending, with runs of equal (K1, K2) and of equal K3.
std::array<int, 5> key(int e, int n) {
  const int r = n - e;
  return {1 + r / 150 % 150, 1 + r / 3 % 50, 1 + r % 3, 1 + r % 2, 1 + r % 13};
}

tools::ModelSpec mixed_solvent_model(int pairs) {
  tools::ModelSpec m = tools::water_nacl();
  m.framework = 1;
  tools::TransportSection& t = m.transport;
  for (const char* s : {"H2O", "CH3OHAQ", "C2H5OHAQ"}) {
    tools::TransportSolvent x;
    x.name = s;
    x.density = {1.0, 2.0, 3.0, 4.0};
    t.solvents.push_back(x);
  }
  t.solvent_pairs = {{1, 2, {0.1, 0.2, 0.3}}, {2, 3, {0.4, 0.5, 0.6}}};
  for (int e = 0; e < pairs; ++e) t.conductivity_pairs.push_back({key(e, pairs), 0.001 * e});
  return m;
}

void BM_ReadTransportSection(benchmark::State& state) {
  read_repeatedly(state, mixed_solvent_model(static_cast<int>(state.range(0))));
}
// Argument: the number of conductivity pair-list entries.
BENCHMARK(BM_ReadTransportSection)->Arg(0)->Arg(22500)->Unit(benchmark::kMillisecond);

void BM_OrderPairList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  base::Array<int, 2> k0, k;
  base::Array<double, 1> v0, v;
  k0.allocate(5, n);
  v0.allocate(n);
  for (int e = 1; e <= n; ++e) {
    const auto x = key(e - 1, n);
    for (int i = 1; i <= 5; ++i) k0(i, e) = x[static_cast<std::size_t>(i - 1)];
    v0(e) = e;
  }
  for (auto _ : state) {
    state.PauseTiming();
    k = k0;
    v = v0;
    state.ResumeTiming();
    modelfile::sort_pair_list(k, v, n);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_OrderPairList)->Arg(22500)->Unit(benchmark::kMillisecond);

}  // namespace
