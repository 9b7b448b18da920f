// One solve of a point. TRALAP (the start values of a solve with their estimate) on the shipped
// brine models, at 25 C and 1 atm with 55.508 mol water and 1 mol NaCl, temperature and
// pressure given. The estimate is the real one (UPPER, or INITSLV for the mixed-solvent model):
// a test double of the estimator cannot be linked into this shared program, where it would
// replace the estimator of every other benchmark. Then the solve driver QOSOLV alone on the
// Pitzer bubble point at 1 mol/kg, prepared by one full point through the entry; the share of
// its own work (outside SPEXC2, SPEXC3 and the estimate) is read from a profile of this
// benchmark (perf record, children of QOSOLV).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "shipped_model.hpp"

namespace engine_solve_bench {

constexpr double kWaterPerKg = 55.508250191225926;

// The case of TRALAP: 25 C, 1 atm, temperature and pressure given, 1 kg water and 1 mol NaCl,
// every solid out.
void brine_case() {
  auto& c = data::CTRA2A;
  c.TEMK = 298.15;
  c.PATM = 1.0;
  c.IFLASH = 0;
  c.IVOLUM = 1;
  data::CSERVS.ICMODE = 8;
  data::CENGIN.NALSLD = -1;
  const int w = elec::LOOKUPSPNAME("H2OIN"), s = elec::LOOKUPSPNAME("NACLIN");
  if (w > 0) data::CSOL3E.VALI(w) = kWaterPerKg;
  if (s > 0) data::CSOL3E.VALI(s) = 1.0;
}

void BM_TralapShipped(benchmark::State& state, const char* model) {
  if (!benchmodel::read_shipped(std::string(model) + ".dbs")) {
    state.SkipWithError("model not read");
    return;
  }
  brine_case();
  int nztab = 0;
  data::CENGIN.NERR = 0;
  elec::TRALAP(nztab);
  if (data::CENGIN.NERR != 0) {
    state.SkipWithError("estimate failed");
    return;
  }
  for (auto _ : state) {
    data::CENGIN.NERR = 0;
    elec::TRALAP(nztab);
    benchmark::DoNotOptimize(data::CSOL3E.XVARINI(1));
  }
}
BENCHMARK_CAPTURE(BM_TralapShipped, h2o_nacl, "h2o-nacl")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TralapShipped, h2o_nacl_pitzer, "h2o-nacl-pitzer")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TralapShipped, h2o_kcl_nacl_pitzer, "h2o-kcl-nacl-pitzer")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TralapShipped, h2o_nacl_halite, "h2o-nacl-halite")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TralapShipped, h2o_nacl_mse, "h2o-nacl-mse")->Unit(benchmark::kMicrosecond);

// QOSOLV on the Pitzer bubble point (function 2, 25 C, 1 mol/kg NaCl) that one call of the
// entry has prepared: each iteration solves the point again from the case CELLEQ left.
void BM_QosolvPitzerBubblePoint(benchmark::State& state) {
  constexpr int kLen = 300;
  benchmodel::Scratch dir("h2o-nacl-pitzer");
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
  int ni = 0, nu = 0, n3 = 0;
  std::vector<base::C16> in(kLen), sp(kLen), sc(kLen);
  std::vector<int> type(kLen), igc(12);
  std::vector<double> z(kLen);
  base::Array<int, 2> ici(10, kLen), ics(10, kLen);
  base::Array<double, 2> ci(10, kLen), cs(10, kLen);
  elec::EQINIT("h2o-nacl-pitzer", ni, {in.data(), kLen}, nu, {sp.data(), kLen}, n3, {sc.data(), kLen},
               {type.data(), kLen}, {z.data(), kLen}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
  if (nu <= 0) {
    state.SkipWithError("model not read");
    return;
  }
  std::vector<double> fin(kLen, 0.0), stream(elec::kStreamLen), y(elec::kSpecVecLen), act(kLen), scale(kLen),
      g(kLen);
  std::vector<int> isol(kLen, 1);
  for (int i = 1; i <= ni; ++i) {
    const auto n = in[static_cast<std::size_t>(i - 1)].trimmed();
    if (n == "H2OIN") fin[static_cast<std::size_t>(i - 1)] = kWaterPerKg;
    if (n == "NACLIN") fin[static_cast<std::size_t>(i - 1)] = 1.0;
  }
  double s1 = 0.0, s2 = 0.0;
  int ierr = -1;
  elec::EQCALC(2, 0, 25.0, 1.0, {fin.data(), kLen}, s1, s2, 0.0, {isol.data(), kLen},
               {stream.data(), elec::kStreamLen}, {y.data(), elec::kSpecVecLen}, {act.data(), kLen},
               {scale.data(), kLen}, {g.data(), kLen}, ierr);
  if (ierr != 0) {
    state.SkipWithError("point not solved");
    return;
  }
  for (auto _ : state) {
    elec::QOSOLV();
    if (data::CENGIN.NERR != 0) {
      state.SkipWithError("solve failed");
      return;
    }
  }
}
BENCHMARK(BM_QosolvPitzerBubblePoint)->Unit(benchmark::kMicrosecond);

}  // namespace engine_solve_bench
