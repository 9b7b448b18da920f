// Time of the solid-vapour solve of three species, NH4Cl(s) = NH3(g) + HCl(g) with an ideal
// vapour: the solid comes back from a supersaturated vapour of 2 mol NH3 and 1 mol HCl at 1 atm
// (reactions rebuilt for every solve, as the salt-point search does).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;
using Composition = std::vector<std::pair<int, double>>;

// Appends at the next one-based NU and returns that index, so NU must be zero before the first
// call. Each element of c fills one row of column i, code and amount at the same row.
int add_species(const std::string& name, const Composition& c, int vap, int ppt) {
  const int i = ++CSOL2A.NU;
  CSOL2J.VNAME(i) = name;
  CSOL2E.IVAP(i) = vap;
  CSOL2E.IPPT(i) = ppt;
  for (std::size_t k = 0; k < c.size(); ++k) {
    CSOL2A.NCUMP(static_cast<int>(k) + 1, i) = c[k].first;
    CSOL2A.CROMP(static_cast<int>(k) + 1, i) = c[k].second;
  }
  return i;
}

void add_input(const std::string& name, const Composition& c) {
  const int j = ++CSOL2A.NI;
  CSOL2J.SPNAME(j) = name;
  for (std::size_t k = 0; k < c.size(); ++k) {
    CSOL2A.NICUMP(static_cast<int>(k) + 1, j) = c[k].first;
    CSOL2A.CIROMP(static_cast<int>(k) + 1, j) = c[k].second;
  }
}

// The order of the calls fixes the species numbers: water 1, the two vapours 2 and 3, the solid 4.
void ammonium_chloride() {
  data::fresh_state();
  elec::ALLELEC(0);
  CSOL3L.N(1) = CSOL3L.N(2) = 0;
  CSOL2A.NU = CSOL2A.NI = 0;
  CSOL127.MSEFRAME = 1;
  CENGIN.ISRKON = 0;
  // Codes local to this model, not atomic numbers; they only have to agree between species and
  // inputs.
  const int n = 1, h = 2, cl = 3, o = 4;
  add_species("H2O", {{h, 2}, {o, 1}}, 0, 0);
  const int nh3 = add_species("NH3VAP", {{n, 1}, {h, 3}}, 4, 0);
  const int hcl = add_species("HCLVAP", {{h, 1}, {cl, 1}}, 4, 0);
  add_species("NH4CLPPT", {{n, 1}, {h, 4}, {cl, 1}}, 0, 6);
  CSOL2A.NP = 2;
  add_input("NH3IN", {{n, 1}, {h, 3}});
  add_input("HCLIN", {{h, 1}, {cl, 1}});
  add_input("NH4CLIN", {{n, 1}, {h, 4}, {cl, 1}});
  CTRA2A.BSTSAV(nh3) = 2.0;
  CTRA2A.BSTSAV(hcl) = 1.0;
  // The total of the two amounts above, 2 + 1, kept beyond the MAXSPE species slots.
  CTRA2A.BSTSAV(PROBQO.MAXSPE + 3) = 3.0;
}

void BM_SublslvThreeSpecies(benchmark::State& state) {
  ammonium_chloride();
  // Sized from NU, so the model must be set up first.
  std::vector<double> z(static_cast<std::size_t>(CSOL2A.NU), 0.0);
  for (auto _ : state) {
    std::vector<double> x = {0.0, 0.0, 1.0};
    elec::SUBLEQN(298.15, 3, {x.data(), 3});
    // Replaced after SUBLEQN, so that every solve starts from the same constant. At 1 atm the
    // partial pressures give 2/3 * 1/3 * 100, about 22, which is above 1: the vapour is
    // supersaturated.
    CSOL139.SUBKVL.reset();
    CSOL139.SUBKVL.allocate(1);
    CSOL139.SUBKVL(1) = 100.0;
    std::vector<double> yv = {2.0 / 3.0, 1.0 / 3.0};
    double P = 1.0, V = 3.0;
    int status = 0;
    elec::SUBLSLV(298.15, P, V, {yv.data(), 2}, {z.data(), static_cast<int>(z.size())}, status);
    benchmark::DoNotOptimize(V);
    if (status != 0) state.SkipWithError("not solved");
  }
  data::fresh_state();
}
BENCHMARK(BM_SublslvThreeSpecies);

}  // namespace
