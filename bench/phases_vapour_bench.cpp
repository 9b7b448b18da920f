// Time of one vapour inclusion test (one vapour species, the shipped water + sodium chloride
// model at 25 C with the vapour left out, equation-of-state vapour) and of one non-aqueous flash
// (one component; carbon dioxide + n-heptane split into two phases).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "phases/phases.hpp"
#include "services/names.hpp"
#include "shipped_model.hpp"
#include "thermo/vars.hpp"

namespace {

void set(const char* name, double v) { elec::vars::set(elec::IVQT(name), v); }

void BM_VapchkOneSpecies(benchmark::State& state) {
  if (!benchmodel::read_shipped("h2o-nacl.dbs")) {
    state.SkipWithError("model not read");
    return;
  }
  auto& av = data::CSOL3L.AV;
  const int nv = data::CSOL3L.N(1);
  // Storage that already holds nv or more values is reused; a smaller array is released first and
  // then allocated at nv.
  if (!av.allocated() || av.size() < nv) {
    av.reset();
    av.allocate(nv);
  }
  // KV(8, v) gives the position of variable v in AV; a position outside 1..size is replaced by v
  // itself, which fits because AV holds at least nv values.
  for (int v = 1; v <= nv; ++v)
    if (data::CSOL3L.KV(8, v) < 1 || data::CSOL3L.KV(8, v) > av.size()) data::CSOL3L.KV(8, v) = v;
  // One mole of dissociated salt adds 2 mol of ions to 55.508 mol of water, so xw is 55.508 /
  // 57.508 = 0.965. AH2O is set to minus LH2O, so the two logarithms cancel.
  const double xw = 55.508 / 57.508;
  set("T", 298.15);
  set("PT", 3.0 / 101.325);
  set("V", 0.0);
  set("H2O", xw);
  set("LH2O", std::log(xw));
  set("AH2O", -std::log(xw));
  set("KH2OVAP", -std::log(3.1699 / 101.325));
  data::CSOL3E.VALI(1) = 55.508;
  data::CSOL3E.VALI(2) = 1.0;
  data::CENGIN.VAPMOD = 4.0;
  data::CENGIN.ISRKON = 1;
  data::CSOL20.A3(1) = 0.0;
  for (auto _ : state) {
    // Both counters start from zero at every call, so no iteration inherits a value from the one
    // before.
    int ncall = 0, incl = 0;
    elec::VAPCHK(0, ncall, incl);
    benchmark::DoNotOptimize(incl);
  }
}
BENCHMARK(BM_VapchkOneSpecies);

// Water alone, or carbon dioxide and n-heptane (published critical data).
void flash_species(int n) {
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSOL2A.NP = n;
  data::CSOL2A.NU = n + 1;
  const double crit[2][3] = {{n == 1 ? 647.096 : 304.13, n == 1 ? 217.755 : 72.808, n == 1 ? 0.3443 : 0.2239},
                             {540.2, 27.0, 0.3495}};
  // CRITSP takes the property first and the component second, the reverse of crit: with n = 2,
  // CRITSP(2, 1) becomes 72.808. With n = 1 the second row of crit stays unread.
  for (int k = 1; k <= n; ++k)
    for (int r = 1; r <= 3; ++r) data::CSOL2G.CRITSP(r, k) = crit[k - 1][r - 1];
  data::CSOL20.A3(1) = 0.0;
  data::CENGIN.ISRKON = 1;
}

void BM_Phase1(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  flash_species(n);
  std::vector<double> feed = n == 1 ? std::vector<double>{1.0} : std::vector<double>{0.6, 0.4};
  std::vector<double> y(feed.size()), x(feed.size());
  const double tc = n == 1 ? 179.82 : 100.0, p = n == 1 ? 9.5 : 20.0;
  for (auto _ : state) {
    double vap = 0.0, org = 0.0;
    int f1 = 0, f2 = 0, f3 = 0;
    elec::PHASE1(0, n, tc, p, base::ArrayRef<double, 1>(feed.data(), n), 1.0, base::ArrayRef<double, 1>(y.data(), n),
                 base::ArrayRef<double, 1>(x.data(), n), vap, org, f1, f2, f3, 1);
    benchmark::DoNotOptimize(vap);
  }
}
BENCHMARK(BM_Phase1)->Arg(1)->Arg(2);

}  // namespace
