// Speed of the mixed-solvent special standard states (QOHKFX's special path against its HKF
// path, cache hit and miss), of the parameter step with its regression pass over 300
// parameters, and of the alternative initialisation solver on h2o-kcl-nacl-pitzer.
#include <benchmark/benchmark.h>

#include "data/records.hpp"
#include "initial/initial.hpp"
#include "setup/setup.hpp"
#include "shipped_model.hpp"
#include "tests/thermo/caches.hpp"
#include "thermo/hkf.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"
#include "thermo/stdstate.hpp"

namespace {

using thermo_test::fresh;

// Species 2 an HKF ion (Na+), species 3 a special species with a fourth-degree polynomial.
void special_model() {
  thermo_test::make_caches();
  auto& a = data::CSOL2A;
  a.NU = 3;
  a.NP = 0;
  fresh(data::CSOL2F.HKF, 15, 3);
  fresh(data::CSOL2F.ZERM, 3);
  fresh(data::CSOL18.TMAXSP, 3);
  auto& h = data::CSOL2F.HKF;
  const double na[10] = {0.3306e5 + 53870.0, 0.1839, -228.5, 3.256, -27260.0, 18.18, -29810.0, -62591.0, 13.96, -57433.0};
  for (int k = 1; k <= 10; ++k) h(k, 2) = na[k - 1];
  data::CSOL2F.ZERM(2) = 1.0;
  h(8, 3) = -43413.0, h(9, 3) = 35.49, h(10, 3) = -68906.0;
  fresh(data::CSOL128A.MSESST, 8, 1);
  fresh(data::CSOL128A.MSESTL, 1);
  auto& r = data::CSOL128A.MSESST;
  r(1, 1) = 3, r(2, 1) = 20.0, r(3, 1) = 0.05, r(4, 1) = -4e-5, r(5, 1) = 2e-8, r(6, 1) = -3e-12;
  data::CSOL128A.MSESTL(1) = 500.0;
  auto& u = data::CUNTHM;
  u.IMODTYP = 1;
  u.IMODSS = 1;
  u.NMSESS = 1;
  data::CENGIN.IGMSE = 1;
}

// ISPEC's property CODE at a new temperature every iteration (a cache miss) or the same one.
void property(benchmark::State& st, int ispec, int code, bool hit) {
  special_model();
  elec::stdstate::load_hkf_record(ispec);
  elec::QOHKFX(0.0, 0.0, 1, ispec);
  double T = 320.0;
  for (auto _ : st) {
    if (!hit) T = T > 400.0 ? 320.0 : T + 0.001;
    elec::QOHKFX(T, 5.0, code, ispec);
    benchmark::DoNotOptimize(data::CSOL18.WHKF(13));
  }
}
void BM_QOHKFX_Special_G_Miss(benchmark::State& st) { property(st, 3, 6, false); }
void BM_QOHKFX_Special_G_Hit(benchmark::State& st) { property(st, 3, 6, true); }
void BM_QOHKFX_Special_H_Miss(benchmark::State& st) { property(st, 3, 5, false); }
void BM_QOHKFX_Hkf_G_Miss(benchmark::State& st) { property(st, 2, 6, false); }
void BM_QOHKFX_Hkf_G_Hit(benchmark::State& st) { property(st, 2, 6, true); }
BENCHMARK(BM_QOHKFX_Special_G_Miss);
BENCHMARK(BM_QOHKFX_Special_G_Hit);
BENCHMARK(BM_QOHKFX_Special_H_Miss);
BENCHMARK(BM_QOHKFX_Hkf_G_Miss);
BENCHMARK(BM_QOHKFX_Hkf_G_Hit);

// INTER1 with the regression pass over 300 HKF and heat-capacity parameters of 100 species.
void BM_INTER1_Pass1_300(benchmark::State& st) {
  thermo_test::make_caches();
  const int n = 300, nu = 100;
  auto& a = data::CSOL2A;
  a.NU = nu;
  a.NS = 0;
  data::CSOL2B.NGTD = 0;
  data::CUNTHM.IPITZ = 0;
  fresh(data::CSOL2F.HKF, 15, nu);
  fresh(data::CSOL2F.ZERM, nu);
  fresh(data::CSOL6.NETYPE, n);
  fresh(data::CSOL6.NEPARM, n);
  fresh(data::CSOL9.PRVAL, n);
  for (int k = 1; k <= n; ++k) {
    data::CSOL6.NETYPE(k) = 64 + (k % 10);
    data::CSOL6.NEPARM(k) = 1 + k % nu;
    data::CSOL9.PRVAL(k) = 0.001 * k;
  }
  data::CENGIN.IREGPV = 1;
  data::CENGIN.NPRVAR = n;
  for (auto _ : st) {
    elec::INTER1(298.15);
    benchmark::DoNotOptimize(data::CSOL2F.HKF(1, 2));
  }
  data::CENGIN.IREGPV = 0;
  data::CENGIN.NPRVAR = 0;
}
BENCHMARK(BM_INTER1_Pass1_300)->Unit(benchmark::kMicrosecond);

// INITSLV1 at 25 C and 1 atm on h2o-kcl-nacl-pitzer with 1 mol/kg of each salt.
void BM_INITSLV1_KclNaclPitzer(benchmark::State& st) {
  if (!benchmodel::read_shipped("h2o-kcl-nacl-pitzer.dbs")) {
    st.SkipWithError("model not read");
    return;
  }
  elec::LAP17();
  auto& vali = data::CSOL3E.VALI;
  vali(1) = 55.508250191225926;
  for (int j = 2; j <= data::CSOL2A.NI; ++j) vali(j) = 1.0;
  elec::LAP1();
  elec::LAP2();
  data::CUNTHM.KREFRESH = 1;
  elec::QOKCALC(data::CSOL2A.NK, 298.15, 1.0);
  elec::INTER1(298.15);
  for (auto _ : st) {
    double tc = 25.0, patm = 1.0;
    int ierr = 0;
    data::CSETUP.VAPOR = 0.0;
    data::CSETUP.VELIM = 0.0;
    elec::INITSLV1(tc, patm, vali.ref(), ierr);
    benchmark::DoNotOptimize(data::CSOL3E.BSTVAL(1));
  }
}
BENCHMARK(BM_INITSLV1_KclNaclPitzer)->Unit(benchmark::kMillisecond);

}  // namespace
