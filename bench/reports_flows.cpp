// The molecular flows of a solved point (FCONV, SCFLOW, MOLLIQ) on hand-set brines of the
// shipped models and on a liquid of 40 inflows over 15 materials, and LNKOUT over 2000
// single-valued variables, and the stream report of 300 species.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/array.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "reports/reports.hpp"
#include "services/names.hpp"
#include "services/unitconv.hpp"
#include "setup/setup.hpp"

namespace {

// Reads examples/<model>.dbs into fresh engine storage, runs LAP6 and writes a brine of the
// given amounts as mole fractions with its liquid total.
bool load_brine(const std::string& model, const std::map<std::string, double>& amounts) {
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
  std::string here = __FILE__;
  here = here.substr(0, here.find_last_of('/'));
  data::CSOLRD.DBSFIL = here + "/../examples/" + model + ".dbs";
  int ierr = -1;
  elec::READDB(0, ierr);
  if (ierr != 0) return false;
  data::CTRA2A.IFLASH = 0;
  data::CTRA2A.IVOLUM = 1;
  elec::LAP6();
  auto& l = data::CSOL3L;
  double total = 0.0;
  for (const auto& [n, v] : amounts) total += v;
  for (int v = 1; v <= l.N(1); ++v) {
    if (l.KV(8, v) < 1 || l.KV(8, v) > l.AV.size()) l.KV(8, v) = v;
    l.AV(l.KV(8, v)) = 0.0;
  }
  auto set = [&](const std::string& name, double x) {
    const int v = elec::LOOKUPNAMEV(name);
    if (v > 0) l.AV(l.KV(8, v)) = x;
  };
  for (const auto& [n, v] : amounts) set(n, v / total);
  set("LIQMOL", total);
  set("T", 298.15);
  set("PT", 1.0);
  return true;
}

void run_flows(benchmark::State& state, const std::string& model, const std::map<std::string, double>& amounts) {
  if (!load_brine(model, amounts)) {
    state.SkipWithError("model not read");
    return;
  }
  base::Array<double, 1> spamt(data::PROBQO.MAXSPE), xin(data::PROBQO.MAXINP);
  for (auto _ : state) {
    elec::FCONV(spamt.ref());
    elec::SCFLOW(spamt.ref());
    elec::MOLLIQ(spamt.ref(), xin.ref());
    benchmark::DoNotOptimize(xin.data());
  }
  data::fresh_state();
}

void BM_FlowsNaCl(benchmark::State& state) {
  run_flows(state, "h2o-nacl",
            {{"H2O", 55.508}, {"HION", 1e-7}, {"OHION", 1e-7}, {"NAION", 0.9}, {"CLION", 0.9}, {"NACLAQ", 0.1}});
}
BENCHMARK(BM_FlowsNaCl);

void BM_FlowsKClNaCl(benchmark::State& state) {
  run_flows(state, "h2o-kcl-nacl-pitzer",
            {{"H2O", 55.508}, {"HION", 1e-7}, {"OHION", 1e-7}, {"NAION", 1.0}, {"KION", 0.5}, {"CLION", 1.5}});
}
BENCHMARK(BM_FlowsKClNaCl);

// A liquid of 60 neutral aqueous species over 15 materials, written as 40 inflows: water,
// one inflow per further material and 26 inflows of two materials each.
void BM_MolliqFortyInflowsFifteenMaterials(benchmark::State& state) {
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
  constexpr int kSpecies = 60, kInflows = 40, kMaterials = 15;
  auto& a = data::CSOL2A;
  auto& m = data::CSOL5H;
  a.NU = kSpecies;
  a.NI = kInflows;
  data::CSOLRD.NMATL = kMaterials;
  for (int k = 1; k <= kMaterials; ++k) m.MATLST(k) = k;
  // Species 1 is water (materials 1 and 2); species i > 1 holds materials m1 and m2 of 3..15.
  auto composition = [](int i, int slot) -> std::pair<int, double> {
    if (i == 1) return slot == 1 ? std::pair{1, 2.0} : std::pair{2, 1.0};
    const int m1 = 3 + i % 13, m2 = 3 + (i * 5) % 13;
    if (slot == 1) return {m1, 1.0};
    return m2 != m1 ? std::pair{m2, 0.5} : std::pair{0, 0.0};
  };
  for (int i = 1; i <= kSpecies; ++i) {
    for (int slot = 1; slot <= 2; ++slot) {
      const auto [code, amt] = composition(i, slot);
      a.NCOMP(slot, i) = code;
      a.CROMP(slot, i) = amt;
    }
    data::CSOL2E.IAQ(i) = i > 1 ? 1 : 0;
  }
  for (int j = 1; j <= kInflows; ++j) {
    if (j == 1 || j > 14) {
      const int i = j == 1 ? 1 : j - 13;
      for (int slot = 1; slot <= 2; ++slot) {
        a.NICOMP(slot, j) = a.NCOMP(slot, i);
        a.CIROMP(slot, j) = a.CROMP(slot, i);
      }
    } else {
      a.NICOMP(1, j) = j + 1;
      a.CIROMP(1, j) = 1.0;
    }
  }
  m.NSPIN(1) = 1;
  ++data::CENGIN.LAYSTP;
  base::Array<double, 1> spamt(data::PROBQO.MAXSPE), xin(data::PROBQO.MAXINP);
  spamt(1) = 55.508;
  for (int i = 2; i <= kSpecies; ++i) spamt(i) = 0.01 * i;
  for (auto _ : state) {
    elec::MOLLIQ(spamt.ref(), xin.ref());
    benchmark::DoNotOptimize(xin.data());
  }
  if (data::CENGIN.NERR != 0) state.SkipWithError("the liquid was not expressed as inflows");
  data::fresh_state();
}
BENCHMARK(BM_MolliqFortyInflowsFifteenMaterials);

void BM_LnkoutTwoThousandVariables(benchmark::State& state) {
  data::fresh_state();
  auto& l = data::CSOL3L;
  l.N.allocate(12);
  l.N(1) = 2000;
  l.KV.allocate(8, 2000);
  data::CSOL4A.A10.allocate(2000);
  data::CSOL4A.A15.allocate(2000);
  for (int v = 1; v <= 2000; ++v) {
    l.KV(7, v) = v % 7 == 0 ? 2 : 1;
    data::CSOL4A.A15(v) = v % 3 == 0 ? 1 : 0;
  }
  for (auto _ : state) {
    elec::LNKOUT();
    benchmark::DoNotOptimize(data::CSOL4A.A10.data());
  }
  data::fresh_state();
}
BENCHMARK(BM_LnkoutTwoThousandVariables);

// The stream report of a liquid of 300 species, each with its own inflow: ECOUT classifies
// and lines up the lists, ECOUT1 formats the whole report (message-file switch on, no unit
// open, so the lines are formatted and handed over but not written).
void BM_ReportThreeHundredSpecies(benchmark::State& state) {
  data::fresh_state();
  elec::ALLELEC(0);
  elec::UNTINE();
  constexpr int kSpecies = 299;
  auto& a = data::CSOL2A;
  auto& j = data::CSOL2J;
  auto& c = data::CSOL2E;
  a.NU = a.NI = kSpecies + 1;
  j.VNAME(1) = "H2O";
  j.SPNAME(1) = "H2OIN";
  c.IIN(1) = 4;
  auto& l = data::CSOL3L;
  l.N(1) = 2 * (kSpecies + 1) + 1;
  int v = 0;
  auto var = [&](const std::string& name, double value, bool unknown) {
    ++v;
    data::CSOL3B.NAMEV(v) = name;
    l.KV(5, v) = unknown ? 1 : 2;
    l.KV(7, v) = 1;
    l.KV(8, v) = v;
    l.AV(v) = value;
    data::CSOL4A.A15(v) = unknown ? 1 : 0;
  };
  var("LIQMOL", 60.0, true);
  var("H2O", 0.9, true);
  var("H2OIN", 55.5, false);
  for (int k = 1; k <= kSpecies; ++k) {
    char stem[8];
    std::snprintf(stem, sizeof stem, "SP%03d", k);
    j.VNAME(k + 1) = std::string(stem) + "AQ";
    j.SPNAME(k + 1) = std::string(stem) + "IN";
    c.IAQ(k + 1) = 6;
    c.IIN(k + 1) = 6;
    var("L" + std::string(stem) + "AQ", -8.0, true);
    var(std::string(stem) + "IN", 1e-3, false);
  }
  data::CSERVS.IPROUE = 1;
  data::CSERVS.IPRTRM = 0;
  data::CSERVS.IOUEUN = 0;
  for (auto _ : state) {
    elec::ECOUT(0);
    benchmark::DoNotOptimize(data::CENGIN.NLSAQ);
  }
  data::fresh_state();
}
BENCHMARK(BM_ReportThreeHundredSpecies)->Unit(benchmark::kMillisecond);

}  // namespace
