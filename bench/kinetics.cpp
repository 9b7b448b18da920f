// Reaction kinetics: one general-law rate of four terms, one rate through the user rate
// library, the idle biological set-up of a point, the rate limiting of 100 reactions over 20
// materials, the heterotroph populations of a reactor with three substrates, and the whole
// steady-state reactor with a nitrifier and its oxygen loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "kinetics/kinetics.hpp"
#include "kinetics/user_library.hpp"
#include "services/files.hpp"
#include "tests/kinetics/bio_reactor_fixture.hpp"
#include "tests/kinetics/kinetic_fixture.hpp"

namespace {

// Reaction 1: AAQ + BAQ <=> H2O + CPPT, all orders 1, constants from KEQ1 and a fixed reverse
// constant, a forward pH exponent.
void four_term_reaction() {
  kintest::make_model(1, {{"KEQ1", 10.0}});
  auto& f = data::CSOL5F;
  f.KINPAR(3, 1) = -1.0;
  f.KINPAR(6, 1) = 2.0;
  f.KINPR2(1, 1) = 0.5;
  kintest::term(1, 1, 2, -1.0, 1.0);
  kintest::term(1, 2, 3, -1.0, 1.0);
  kintest::term(1, 3, 1, 1.0, 1.0);
  kintest::term(1, 4, 4, 1.0, 1.0);
}

void BM_User13GeneralLaw(benchmark::State& state) {
  four_term_reaction();
  for (auto _ : state) benchmark::DoNotOptimize(elec::USER13(1, 1, 1));
  data::fresh_state();
}
BENCHMARK(BM_User13GeneralLaw);

// The same reaction through the default rate routine of the template "user_kinetics.so" in the
// folder "kinetics_template" beside the program.
void BM_User13Library(benchmark::State& state) {
  four_term_reaction();
  elec::reset_user_libraries_for_tests();
  const std::string path = elec::program_path();
  const std::string dir = path.substr(0, path.find_last_of('/')) + "/kinetics_template";
  if (elec::load_user_library_from(1, dir) != 0) {
    state.SkipWithError("kinetics_template/user_kinetics.so is not beside the program");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(elec::USER13(1, 1, 4));
  elec::reset_user_libraries_for_tests();
  data::fresh_state();
}
BENCHMARK(BM_User13Library);

void BM_BioiniIdle(benchmark::State& state) {
  data::fresh_state();
  data::CSOLRD.NBIOE = 2;
  base::Array<double, 1> x(10);
  x.fill(1.0);
  for (auto _ : state) {
    elec::BIOINI(x.ref());
    benchmark::DoNotOptimize(x(1));
  }
}
BENCHMARK(BM_BioiniIdle);

// 100 reactions over 20 materials, each reaction consuming two materials, all short.
void BM_Ratechk(benchmark::State& state) {
  constexpr int NR = 100, NM = 20;
  std::vector<std::pair<std::string, double>> v;
  for (int m = 1; m <= NM; ++m) v.push_back({"IN" + std::to_string(m), 1.0});
  for (int r = 1; r <= NR; ++r) {
    v.push_back({"RATE" + std::to_string(r), 10.0});
    v.push_back({"EXT" + std::to_string(r), 0.0});
  }
  kintest::make_model(NR, v);
  auto& a = data::CSOL2A;
  a.NI = NM;
  data::CSOLRD.NMATL = NM;
  kintest::fresh(a.NICOMP, 10, NM);
  kintest::fresh(a.CIROMP, 10, NM);
  kintest::fresh(data::CSOL2L.MICOMP, 10, NM);
  kintest::fresh(data::CSOL5B.NINPTR, NM);
  for (int i = 1; i <= NM; ++i) {
    a.NICOMP(1, i) = 100 + i;
    a.CIROMP(1, i) = 1.0;
    data::CSOL2L.MICOMP(1, i) = i;
    data::CSOL5B.NINPTR(i) = kintest::var("IN" + std::to_string(i));
  }
  auto& f = data::CSOL5F;
  kintest::fresh(f.KINMBM, NM, NR);
  for (int r = 1; r <= NR; ++r) {
    f.KINMBM((r - 1) % NM + 1, r) = -1.0;
    f.KINMBM(r % NM + 1, r) = -2.0;
    f.NRATPT(r) = kintest::var("RATE" + std::to_string(r));
    f.NEXTPT(r) = kintest::var("EXT" + std::to_string(r));
  }
  data::CENGIN.DT = 1.0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int r = 1; r <= NR; ++r) kintest::set("RATE" + std::to_string(r), 10.0);
    state.ResumeTiming();
    elec::RATECHK();
  }
  data::fresh_state();
}
BENCHMARK(BM_Ratechk);

// Heterotrophs of a steady-state reactor with three Monod substrates, no inflow biomass.
void BM_Biorm2ThreeSubstrates(benchmark::State& state) {
  data::fresh_state();
  kintest::fresh(data::CSOL2F.AMWSPE, 4);
  for (int s = 1; s <= 4; ++s) data::CSOL2F.AMWSPE(s) = 30.0 + s;
  using A = base::Array<double, 1>;
  auto three = [](double a, double b, double c) {
    A x(3);
    x(1) = a;
    x(2) = b;
    x(3) = c;
    return x;
  };
  A rnuh = three(6.0, 4.0, 3.0), rks = three(20.0, 10.0, 5.0), rkinh = three(0, 0, 0), ahm = three(1, 1, 1),
    beta = three(0, 0, 0), ahmd = three(1, 1, 1), bh = three(0.62, 0.4, 0.3), subsin = three(200.0, 100.0, 50.0),
    subcod = three(0, 0, 0), codsub = three(32.0, 64.0, 96.0), ch = three(0.67, 0.6, 0.5), a3m = three(0, 0, 0),
    eps = three(1, 1, 1), rhg = three(0, 0, 0), rhd = three(0, 0, 0), substr = three(0, 0, 0), submin = three(0, 0, 0);
  base::Array<int, 1> isubsp(3), isubin(3);
  for (int k = 1; k <= 3; ++k) {
    isubsp(k) = k + 1;
    isubin(k) = k;
  }
  base::Array<double, 2> finhi(2, 3);
  finhi.fill(1.0);
  for (auto _ : state) {
    double xhv = 0.0, thmin = 0.0;
    elec::BIORM2(0, 0, 3, 0, rnuh.ref(), rks.ref(), rkinh.ref(), ahm.ref(), beta.ref(), ahmd.ref(), bh.ref(),
                 subsin.ref(), subcod.ref(), isubsp.ref(), codsub.ref(), 1.0, 1.0, finhi.ref(), 0.0, ch.ref(), 0.0, 1,
                 isubin.ref(), a3m.ref(), eps.ref(), eps.ref(), eps.ref(), eps.ref(), rhg.ref(), rhd.ref(),
                 substr.ref(), xhv, thmin, submin.ref());
    benchmark::DoNotOptimize(xhv);
  }
  data::fresh_state();
}
BENCHMARK(BM_Biorm2ThreeSubstrates)->Unit(benchmark::kMicrosecond);

// The steady-state reactor during the solve: three substrates, one nitrifier, the oxygen loop.
void BM_Biorm1ThreeSubstratesOneNitrifier(benchmark::State& state) {
  biotest::make_reactor(3, 1, true);
  data::CENGIN.OXMTC = 5.0;
  base::Array<double, 1> x(2);
  x(1) = 200.0;
  auto& rates = data::CSOL75.A1;
  for (auto _ : state) {
    data::CENGIN.DISOXY = 0.0;
    data::CENGIN.XHVSAV = 0.0;
    elec::BIORM1(2, x.ref(), rates.ref());
    benchmark::DoNotOptimize(rates(1, 1));
  }
  data::fresh_state();
}
BENCHMARK(BM_Biorm1ThreeSubstratesOneNitrifier)->Unit(benchmark::kMicrosecond);

}  // namespace
