// Time of one Gibbs-energy minimisation from the inflows on the shipped water + sodium chloride
// model (1 mol/kg at 25 C and 1 atm, no vapour).
#include <benchmark/benchmark.h>

#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "services/names.hpp"
#include "shipped_model.hpp"

namespace {

void BM_GminShippedNacl(benchmark::State& state) {
  if (!benchmodel::read_shipped("h2o-nacl.dbs")) {
    state.SkipWithError("h2o-nacl.dbs not read");
    return;
  }
  std::vector<double> feed(static_cast<std::size_t>(data::CSOL2A.NI), 0.0);
  feed[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508250191225926;
  feed[static_cast<std::size_t>(elec::LOOKUPSPNAME("NACLIN") - 1)] = 1.0;
  int ierr = 0;
  for (auto _ : state) {
    double tc = 25.0, p = 1.0, aq = 0, vap = 0, org = 0;
    elec::GMIN(1, tc, p, 0, 0.0, static_cast<int>(feed.size()),
               base::ArrayRef<double, 1>(feed.data(), static_cast<long>(feed.size())), 1, 1, 0, aq, vap, org, ierr);
  }
  state.counters["ierr"] = ierr;
}
BENCHMARK(BM_GminShippedNacl)->Unit(benchmark::kMillisecond);

}  // namespace
