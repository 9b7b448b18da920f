// Speed of the water equation of state, the saturated-water correlations, the K-value driver
// and the Pitzer model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/pitzer.hpp"
#include "tests/thermo/caches.hpp"
#include "thermo/water.hpp"

namespace {

using thermo_test::fresh;

void water_caches() { thermo_test::make_caches(); }

// The outputs of QOHGK live in members, so one object serves every call of a benchmark. run()
// loads p from P each time, so each call starts from the requested value whatever the previous
// call left in p.
struct Hgk {
  double p = 0, rho = 0, cp = 0, dpdd = 0, dpdt = 0, dvdt = 0, a = 0, b = 0, c = 0, g = 0, h = 0,
         s = 0;
  void run(double T, double P) {
    p = P;
    elec::QOHGK(T, p, 2, rho, cp, dpdd, dpdt, dvdt, 1, a, b, c, g, h, s);
  }
};

void BM_QOHGK_Evaluate(benchmark::State& st) {
  water_caches();
  Hgk w;
  for (auto _ : st) {
    // Emptied inside the loop, because each pass asks for the same state and would otherwise find
    // the result of the pass before. The cost of the fill is part of the measured time.
    data::CMDHGK.THGKC.fill(0.0);
    w.run(350.0, 10.0);
    benchmark::DoNotOptimize(w.rho);
  }
}
BENCHMARK(BM_QOHGK_Evaluate);

void BM_QOHGK_CacheHit(benchmark::State& st) {
  water_caches();
  Hgk w;
  // This untimed call puts the state in the cache, so the timed calls repeat a state already seen.
  w.run(350.0, 10.0);
  for (auto _ : st) {
    w.run(350.0, 10.0);
    benchmark::DoNotOptimize(w.rho);
  }
}
BENCHMARK(BM_QOHGK_CacheHit);

void BM_H2ODEN(benchmark::State& st) {
  double rho = 0.0, T = 298.15;
  for (auto _ : st) {
    elec::H2ODEN(T, rho);
    benchmark::DoNotOptimize(rho);
  }
}
BENCHMARK(BM_H2ODEN);

void BM_H2ODIE(benchmark::State& st) {
  double eps = 0.0, T = 298.15;
  for (auto _ : st) {
    elec::H2ODIE(T, eps);
    benchmark::DoNotOptimize(eps);
  }
}
BENCHMARK(BM_H2ODIE);

// 20 reactions over 21 ions with HKF parameters and water.
void model_20() {
  // Species 1 is water and 2 to 22 are the ions. Reaction r uses species r + 1 and r + 2, so nu
  // must be at least nk + 2: the last reaction, 20, reaches species 22.
  const int nu = 22, nk = 20;
  auto& a = data::CSOL2A;
  a.NU = nu, a.NK = nk, a.NKA = nk;
  fresh(data::CSOL2F.HKF, 15, nu);
  fresh(data::CSOL2F.ZERM, nu);
  fresh(data::CSOL2F.NLEFTO, nk);
  auto& e = data::CSOL2E;
  for (auto* m : {&e.IAQ, &e.IION, &e.IVAP, &e.IPPT, &e.IDOT, &e.ILT, &e.ISOL, &e.IALLOY})
    fresh(*m, nu);
  fresh(data::CSOL2J.AKNAMEO, nk);
  fresh(data::CSOL2C.IRXSPO, 10, nk);
  fresh(data::CSOL2C.RXCOFO, 10, nk);
  fresh(data::CSOL2B.AKV, nk);
  fresh(data::CSOL2B.AXFIT, 7, nk);
  fresh(data::CSOL2B.KFORM, nk);
  fresh(data::CSOL5G.DLNKDT, nk);
  fresh(data::CSOL5G.DLNKDP, nk);
  fresh(data::CGEN17.KCACHE, 3, nk);
  auto& h = data::CSOL2F.HKF;
  for (int i = 2; i <= nu; ++i) {
    // The sign alternates with the index, so the two ions of each reaction carry opposite charges:
    // reaction 1 joins species 2 (+1) and 3 (-1).
    const double z = i % 2 == 0 ? 1.0 : -1.0;
    data::CSOL2F.ZERM(i) = z;
    e.IION(i) = 1;
    // Only the first parameter differs between ions: 33060 + 53870 + 200 = 87130 for species 2,
    // and 33060 - 53870 + 300 = -20510 for species 3.
    const double p[10] = {0.3306e5 + 53870.0 * z + 100.0 * i, 0.1839, -228.5, 3.256, -27260.0,
                          18.18, -29810.0, -62591.0, 13.96, -57433.0};
    for (int k = 1; k <= 10; ++k) h(k, i) = p[k - 1];
  }
  for (int r = 1; r <= nk; ++r) {
    data::CSOL2C.IRXSPO(1, r) = 1;
    data::CSOL2C.RXCOFO(1, r) = 1.0;
    data::CSOL2C.IRXSPO(2, r) = r + 1;
    data::CSOL2C.RXCOFO(2, r) = 1.0;
    data::CSOL2C.IRXSPO(3, r) = r + 2;
    data::CSOL2C.RXCOFO(3, r) = 1.0;
    data::CSOL2F.NLEFTO(r) = 1;
  }
  // Benchmarks that want the other route set NHELG to 1 after calling this function; set before,
  // it would be overwritten here.
  data::CSOL2F.NHELG = 0;
  data::CUNTHM.IMODSS = 2;
}

// The standard-state route at a new state every iteration (all caches emptied and the
// linearisation rebuilt: four evaluations of every reaction).
void BM_QOKCALC_20_StandardStates(benchmark::State& st) {
  water_caches();
  model_20();
  data::CSOL2F.NHELG = 1;
  data::CSOL2F.NHDIR = 1;
  for (auto _ : st) {
    data::CMDHGK.THGKC.fill(0.0);
    data::CMEPCN.TEPSC.fill(0.0);
    data::CMOMCN.TOMC.fill(0.0);
    data::CGEN17.KCACHE.fill(0.0);
    // Raised again on every pass, so each timed call rebuilds; the window benchmark raises it only
    // once, ahead of its loop.
    data::CUNTHM.KREFRESH = 1;
    elec::QOKCALC(20, 350.0, 5.0);
    benchmark::DoNotOptimize(data::CSOL2B.AKV(1));
  }
}
BENCHMARK(BM_QOKCALC_20_StandardStates);

// The same model between rebuilds: ln K moves along the linearisation.
void BM_QOKCALC_20_Window(benchmark::State& st) {
  water_caches();
  model_20();
  data::CSOL2F.NHELG = 1;
  data::CSOL2F.NHDIR = 1;
  data::CUNTHM.KREFRESH = 1;
  // Builds the linearisation outside the timing. The loop then asks for the same temperature and
  // pressure without raising KREFRESH again.
  elec::QOKCALC(20, 350.0, 5.0);
  for (auto _ : st) {
    elec::QOKCALC(20, 350.0, 5.0);
    benchmark::DoNotOptimize(data::CSOL2B.AKV(1));
  }
}
BENCHMARK(BM_QOKCALC_20_Window);

// The direct route over log K correlations.
void BM_QOKCALC_20_Correlations(benchmark::State& st) {
  model_20();
  data::CSOL2F.NHELG = 0;
  // Each reaction gets its own second coefficient, from -1001 for reaction 1 to -1020 for reaction
  // 20.
  for (int r = 1; r <= 20; ++r) data::CSOL2B.AXFIT(2, r) = -1000.0 - r;
  for (auto _ : st) {
    elec::QOKCALC(20, 350.0, 5.0);
    benchmark::DoNotOptimize(data::CSOL2B.AKV(1));
  }
}
BENCHMARK(BM_QOKCALC_20_Correlations);

// 10 ions (5 cations and 5 anions of charges 1 and 2) with binary parameters, theta and psi.
void pitzer_10() {
  // Species 1 is water, 2 to 6 are the cations and 7 to 11 the anions. The index arithmetic below
  // relies on this order.
  const int nc = 5, na = 5, nu = 1 + nc + na;
  auto& a = data::CSOL2A;
  a.NU = nu, a.NPCAT = nc, a.NPANI = na;
  fresh(data::CSOL2F.ZERM, nu);
  auto& e = data::CSOL2E;
  fresh(e.IION, nu);
  fresh(e.IAQ, nu);
  auto& m = data::CSOL2M;
  fresh(m.IPZCAT, nc);
  fresh(m.IPZANI, na);
  fresh(m.IPZION, nu);
  fresh(m.IPZNEU, nu);
  for (auto* t : {&m.PZB0, &m.PZB1, &m.PZB2, &m.PZC}) fresh(*t, nc, na);
  // One entry per unordered pair of like-charged ions: 5 * 4 / 2 = 10. The psi tables add a second
  // index for the ion of opposite sign.
  fresh(m.PZTHC, nc * (nc - 1) / 2);
  fresh(m.PZTHA, na * (na - 1) / 2);
  fresh(m.PZPSIC, nc * (nc - 1) / 2, na);
  fresh(m.PZPSIA, na * (na - 1) / 2, nc);
  for (auto* t : {&m.PZLNA, &m.PZLNC, &m.PZLNN, &m.PZZETA}) fresh(*t, 1, 1);
  // Three leading variables (H2O, I, LIQMOL) come before one variable per species, so species i
  // sits at 3 + i and nv is 14. IXVAR records that mapping.
  const int nv = 3 + nu;
  fresh(data::CSOL3B.NAMEV, nv);
  fresh(data::CSOL3L.KV, 8, nv);
  fresh(data::CSOL3L.AV, nv);
  fresh(data::CSOL3L.N, 2);
  data::CSOL3L.N(1) = nv;
  fresh(data::CUNTHM.IXVAR, nu);
  for (int v = 1; v <= nv; ++v) data::CSOL3L.KV(8, v) = v;
  data::CSOL3B.NAMEV(1) = "H2O";
  data::CSOL3B.NAMEV(2) = "I";
  data::CSOL3B.NAMEV(3) = "LIQMOL";
  // The total is 55.508 + 0.5 * 10 = 60.508, which gives water a mole fraction of about 0.917 and
  // each ion about 0.00826.
  const double mol = 0.5, total = 55.508 + mol * (nc + na);
  data::CSOL3L.AV(1) = 55.508 / total;
  data::CSOL3L.AV(3) = 55.508;
  double I = 0.0;
  for (int i = 1; i <= nu; ++i) {
    data::CSOL3B.NAMEV(3 + i) = "X" + std::to_string(i);
    data::CUNTHM.IXVAR(i) = 3 + i;
    if (i == 1) {
      data::CSOL3L.AV(4) = 55.508 / total;
      continue;
    }
    const bool cat = i <= 1 + nc;
    // Even species get magnitude 1 and odd ones 2, so species 2 is +1, 3 is +2, 7 is -2 and 8 is
    // -1.
    const double z = (cat ? 1.0 : -1.0) * (i % 2 == 0 ? 1.0 : 2.0);
    data::CSOL2F.ZERM(i) = z;
    e.IION(i) = 1;
    data::CSOL3L.AV(3 + i) = mol / total;
    I += 0.5 * mol * z * z;
    if (cat) {
      // IPZCAT and IPZANI map a position to a species, and IPZION maps back, with the sign telling
      // the two lists apart: species 3 gives 2, species 7 gives -1. Both directions must agree.
      m.IPZCAT(i - 1) = i;
      m.IPZION(i) = i - 1;
    } else {
      m.IPZANI(i - 1 - nc) = i;
      m.IPZION(i) = -(i - 1 - nc);
    }
  }
  // Stored only after the loop has summed all ions. The squared charges add up to 11 for the
  // cations and 14 for the anions, so I = 0.5 * 0.5 * 25 = 6.25.
  data::CSOL3L.AV(2) = I;
  for (int c = 1; c <= nc; ++c)
    for (int an = 1; an <= na; ++an) {
      m.PZB0(c, an) = 0.08;
      m.PZB1(c, an) = 0.3;
      m.PZC(c, an) = 0.001;
    }
  m.PZTHC.fill(0.01);
  m.PZTHA.fill(-0.01);
  m.PZPSIC.fill(0.002);
  m.PZPSIA.fill(-0.002);
  data::CUNTHM.APHI = 0.3915;
}

void BM_PITZGAM_10Ions(benchmark::State& st) {
  pitzer_10();
  // The length must match nu in pitzer_10, one entry for water and ten for the ions.
  std::vector<double> lng(11, 0.0);
  double lnaw = 0.0;
  for (auto _ : st) {
    elec::PITZGAM(base::ArrayRef<double, 1>(lng.data(), 11), lnaw);
    benchmark::DoNotOptimize(lnaw);
  }
}
BENCHMARK(BM_PITZGAM_10Ions);

}  // namespace
