// The linear-programming start LAP2A on a synthetic model: 200 species over 30 materials
// (water, then species of one to three materials each, some charged), 30 input species of
// one material each.
#include <benchmark/benchmark.h>

#include <random>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "initial/initial.hpp"

namespace {

template <class A, class... N>
void fresh(A& a, N... n) {
  a.reset();
  a.allocate(n...);
}

void synthetic_model(int nu, int nmat) {
  auto& a = data::CSOL2A;
  auto& e = data::CSOL2E;
  a.NU = nu;
  a.NI = nmat;
  fresh(a.NCUMP, 10, nu);
  fresh(a.CROMP, 10, nu);
  fresh(a.NICUMP, 10, nmat);
  fresh(a.CIROMP, 10, nmat);
  for (auto* m : {&e.IAQ, &e.IION, &e.IVAP, &e.IPPT, &e.IDOT}) fresh(*m, nu);
  fresh(data::CSOL2F.ZERM, nu);
  // Material 1 and 2 are hydrogen and oxygen; input species 1 is water.
  a.NICUMP(1, 1) = 1;
  a.CIROMP(1, 1) = 2.0;
  a.NICUMP(2, 1) = 2;
  a.CIROMP(2, 1) = 1.0;
  for (int i = 2; i <= nmat; ++i) {
    a.NICUMP(1, i) = i + 1;
    a.CIROMP(1, i) = 1.0;
  }
  a.NCUMP(1, 1) = 1;
  a.CROMP(1, 1) = 2.0;
  a.NCUMP(2, 1) = 2;
  a.CROMP(2, 1) = 1.0;
  std::mt19937 rng(5);
  for (int j = 2; j <= nu; ++j) {
    const int n = 1 + static_cast<int>(rng() % 3);
    for (int k = 1; k <= n; ++k) {
      a.NCUMP(k, j) = 1 + static_cast<int>(rng() % (nmat + 1));
      a.CROMP(k, j) = 1.0 + static_cast<double>(rng() % 2);
    }
    const int kind = static_cast<int>(rng() % 4);
    if (kind == 0) {
      e.IION(j) = 5;
      data::CSOL2F.ZERM(j) = (rng() % 2) ? 1.0 : -1.0;
    } else if (kind == 1) {
      e.IAQ(j) = 5;
    } else if (kind == 2) {
      e.IPPT(j) = 5;
    }
  }
}

void BM_Lap2a(benchmark::State& state) {
  synthetic_model(200, 30);
  base::Array<double, 1> vali(30), x(200);
  vali.fill(1.0);
  vali(1) = 55.5;
  for (auto _ : state) {
    elec::LAP2A(vali.ref(), x.ref());
    benchmark::DoNotOptimize(x.data());
  }
  data::fresh_state();
}
BENCHMARK(BM_Lap2a)->Unit(benchmark::kMillisecond);

}  // namespace
