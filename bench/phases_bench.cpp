// Time of the phase routines on hand-made states: the full phase inclusion analysis after
// convergence without solids and with one (halite-like) solid whose equation residual is a
// constant, the saved activities of a try (ACSAVE), and the scaling tendencies at the end of a
// point (SOLSCA) over a table of ten solids.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

int add_var(const std::string& name, double value, int state = 1) {
  auto& l = CSOL3L;
  const int n = ++l.N(1);
  CSOL3B.NAMEV(n) = name;
  l.KV(5, n) = state;
  l.KV(8, n) = n;
  l.AV(n) = value;
  return n;
}

int add_species(const std::string& name, int v) {
  const int i = ++CSOL2A.NU;
  CSOL2J.VNAME(i) = name;
  CSOL5D.IVS(i) = v;
  CSOL5D.ILVS(i) = v;
  CSOL5H.ISPON(i) = 1;
  return i;
}

// A converged liquid with a vapour: "T", "PT", "LIQMOL", "V" and ten aqueous species; with
// `solid` one solid (excluded, undersaturated) paired with an algebraic equation.
void state(bool solid) {
  data::fresh_state();
  elec::ALLELEC(0);
  CSERVS.ICMODE = 8;
  CSOL3L.N(1) = CSOL3L.N(2) = 0;
  CSOL2A.NU = CSOL2A.NI = CSOL2A.NKA = 0;
  CSETUP.NTPTR = add_var("T", 298.15, 2);
  CSETUP.NPTPTR = add_var("PT", 1.0, 2);
  CSETUP.NLIQPT = add_var("LIQMOL", 55.5);
  CSETUP.NVPTR = add_var("V", 0.001);
  CSETUP.NH2PTR = add_var("H2O", 0.96);
  for (int i = 0; i < 10; ++i) add_species("ION" + std::to_string(i), add_var("ION" + std::to_string(i), 0.004));
  CSOL3N.IOPTN(77) = solid ? 1 : 0;
  if (!solid) return;
  const int v = add_var("NACLPPT", 0.0);
  const int sp = add_species("NACLPPT", v);
  CSOL2E.IPPT(sp) = 1;
  auto& l = CSOL3L;
  const int e = ++l.N(2);
  l.KE(1, e) = 1;
  auto& x = CSOL99;
  x.EXEQPT(e) = 1;
  x.EXTRM1(1) = 3;
  x.EXTRM2(1) = 1;
  x.EXTRMC(1) = 4.5;  // undersaturated: tendency e^-4.5
  x.EXEQPT(e + 1) = 2;
  auto& m = CSOL3M;
  m.A2(1) = e;
  m.NDIR(11, 1) = 1;
  m.NDIR(11, 2) = 1;
  m.NADIR(11, 1) = 1000;
  m.NADIR(11, 2) = 1;
  auto& g = CSOL3G;
  g.ISLDEQ(1) = 1;
  g.ISLDID(1) = 1;
  g.ISLDXQ(1) = 1;
  g.ISLDXI(1) = 1;
  g.NPWOW(1) = 0;
  CSOL3J.NBVAR(1) = v;
  CSOL3J.LSLDAV(1) = v;
  CENGIN.IEQVAR(v) = e;
  CSOL2A.NKA = 1;
  CSOL5C.NALG(2) = 1;
  CSOL97.NEQALG(1) = e;
  CENGIN.KVSPC(1, 1) = sp;
  CENGIN.RXCOEF(1, 1) = 1.0;
  CENGIN.KVSPC(2, 1) = 2;
  CENGIN.RXCOEF(2, 1) = -1.0;
}

void BM_PhasexAfterConvergence(benchmark::State& st) {
  state(st.range(0) != 0);
  for (auto _ : st) {
    CENGIN.IPHSTA = 1;
    int nfin = 0;
    elec::PHASEX(0, nfin);
    benchmark::DoNotOptimize(nfin);
  }
  data::fresh_state();
}
BENCHMARK(BM_PhasexAfterConvergence)->Arg(0)->Arg(1)->ArgNames({"solid"})->Unit(benchmark::kMicrosecond);

void BM_Acsave(benchmark::State& st) {
  state(false);
  CENGIN.SPAVAR.allocate(CSOL2A.NU);
  for (int i = 1; i <= CSOL2A.NU; ++i) CENGIN.SPAVAR(i) = CSOL5D.IVS(i);
  CENGIN.NACV = 10;
  for (int j = 1; j <= 10; ++j)
    for (int r = 1; r <= 3; ++r) CENGIN.ACVTAB(r, j) = (r % 2 == 0 ? -1 : 1) * CSOL5D.IVS(1 + (j + r) % 10);
  for (auto _ : st) {
    elec::ACSAVE();
    benchmark::DoNotOptimize(CSOL3F.ACV(1));
  }
  CENGIN.SPAVAR.deallocate();
  data::fresh_state();
}
BENCHMARK(BM_Acsave)->Unit(benchmark::kMicrosecond);

// Ten listed solids, each the van 't Hoff form of a 1:1 salt of two of the ten ions.
void BM_SolscaTenEntries(benchmark::State& st) {
  state(false);
  CENGIN.NPRESC = 10;
  for (int k = 1; k <= 10; ++k) {
    CSOL24B.PRESNM(k) = "SOLID" + std::to_string(k);
    CENGIN.PRESCF(1, k) = 2.0;
    CENGIN.PRESCF(2, k) = -2163.0 - 10.0 * k;
    CENGIN.PRESCF(5, k) = 2.0;
    CENGIN.PRESCF(11, k) = 2 * k - 1;
    CENGIN.PRESCF(12, k) = 2 * k;
    CENGIN.PRESSP(2 * k - 1) = 1 + (k - 1) % 10;
    CENGIN.PRESSP(2 * k) = 1 + k % 10;
    CENGIN.PRESCO(2 * k - 1) = CENGIN.PRESCO(2 * k) = 1.0;
    CENGIN.PRESNU(k) = 1.0;
  }
  std::vector<double> t(300, 0.0);
  for (auto _ : st) {
    elec::SOLSCA({t.data(), 300});
    benchmark::DoNotOptimize(t[0]);
  }
  data::fresh_state();
}
BENCHMARK(BM_SolscaTenEntries)->Unit(benchmark::kMicrosecond);

}  // namespace
