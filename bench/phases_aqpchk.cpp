// The aqueous-phase check on a humid gas of twenty species: water with its vapour and ions and
// eight gases (CO2, N2, H2S, Ar, He, Ne, Kr, Xe), each as vapour and dissolved, fed at 25 C
// and 1 atm with water below saturation. The Henry constants are rounded literature values
// (Sander 2015) and the critical data those of Poling, Prausnitz and O'Connell (2001): the
// model serves the timing only.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "phases/phases.hpp"
#include "services/names.hpp"
#include "shipped_model.hpp"
#include "thermo/vars.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

tools::ChemModel humid_gases() {
  constexpr int kH = 1, kHe = 2, kC = 6, kN = 7, kO = 8, kNe = 10, kS = 16, kAr = 18, kKr = 36, kXe = 54;
  struct Gas {
    const char* stem;
    std::vector<std::pair<int, double>> comp;
    double log10k;  // dissolution, mol/(kg atm)
    tools::CriticalData crit;  // Tc K, Pc atm, acentric factor, Vc cm3/mol
  };
  // Each gas brings its own element, so that the species are the reactions and the elements.
  const std::vector<Gas> gases = {
      {"CO2", {{kC, 1}, {kO, 2}}, -1.47, {304.13, 72.8, 0.224, 94.0}},
      {"N2", {{kN, 2}}, -3.19, {126.2, 33.5, 0.037, 90.0}},
      {"H2S", {{kH, 2}, {kS, 1}}, -1.00, {373.1, 88.2, 0.100, 99.0}},
      {"AR", {{kAr, 1}}, -2.85, {150.9, 48.0, 0.000, 75.0}},
      {"HE", {{kHe, 1}}, -3.43, {5.2, 2.24, -0.390, 57.0}},
      {"NE", {{kNe, 1}}, -3.35, {44.4, 27.2, -0.040, 42.0}},
      {"KR", {{kKr, 1}}, -2.60, {209.4, 54.3, 0.000, 91.0}},
      {"XE", {{kXe, 1}}, -2.37, {289.7, 57.6, 0.000, 118.0}},
  };
  tools::ChemModel m;
  m.name = "bench-humid-gases";
  m.title = "WATER AND EIGHT GASES";
  auto k = [](double v) { return std::array<double, 7>{v, 0, 0, 0, 0, 0, 0}; };
  m.species = {{"H2O", 0, {{kH, 2.0}, {kO, 1.0}}}, {"H2OVAP", 0, {{kH, 2.0}, {kO, 1.0}}}};
  m.critical = {{647.096, 217.755, 0.3443, 55.95}};
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}}};
  m.reactions = {{"KH2OVAP", {{"H2OVAP", 1.0}}, {{"H2O", 1.0}}, tools::kWaterVapourFit, tools::KSource::Fitted},
                 {"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, k(-13.995), tools::KSource::Fitted}};
  for (const Gas& g : gases) {
    m.species.push_back({std::string(g.stem) + "VAP", 0, g.comp});
    m.critical.push_back(g.crit);
    m.inputs.push_back({std::string(g.stem) + "IN", g.comp});
    m.reactions.push_back({"K" + std::string(g.stem) + "VAP", {{std::string(g.stem) + "VAP", 1.0}},
                           {{std::string(g.stem) + "AQ", 1.0}}, k(g.log10k), tools::KSource::Fitted});
  }
  m.species.push_back({"HION", 1, {{kH, 1.0}}});
  m.species.push_back({"OHION", -1, {{kO, 1.0}, {kH, 1.0}}});
  for (const Gas& g : gases) m.species.push_back({std::string(g.stem) + "AQ", 0, g.comp});
  m.elements = {{kH, "H", 1.00794},  {kHe, "HE", 4.002602}, {kC, "C", 12.0107}, {kN, "N", 14.0067},
                {kO, "O", 15.9994},  {kNe, "NE", 20.1797}, {kS, "S", 32.065},  {kAr, "AR", 39.948},
                {kKr, "KR", 83.798}, {kXe, "XE", 131.293}};
  return m;
}

bool load_point() {
  static int loaded = -1;
  if (loaded >= 0) return loaded == 1;
  loaded = 0;
  const std::string file = (std::filesystem::temp_directory_path() / "elec_bench_humid_gases.dbs").string();
  {
    std::ofstream out(file, std::ios::binary);
    out << tools::write_model(tools::build_model(humid_gases())).text();
  }
  const bool read = benchmodel::read_model_file(file);
  std::filesystem::remove(file);
  if (!read || data::CSOL2A.NU != 20) return false;
  // Per mole of gas 0.025 mol of water: about 78 % of its saturation at 25 C and 1 atm.
  std::map<std::string, double> state = {{"T", 298.15}, {"PT", 1.0}, {"FRAC", 1.0}};
  for (const char* g : {"H2O", "CO2", "N2", "H2S", "AR", "HE", "NE", "KR", "XE"}) {
    const double n = std::string(g) == "H2O" ? 0.025 * 8 * 0.125 : 0.125;
    state[std::string(g) + "IN"] = n;
    state["F" + std::string(g) + "Y"] = n;
  }
  benchmodel::lay_out_bubble_point(state);
  for (const auto& [name, v] : state) {
    const int iv = elec::IVQT(name);
    if (iv > 0) elec::vars::set(iv, v);
  }
  int ierr = 0;
  elec::EQPSET3(ierr);
  loaded = ierr == 0 ? 1 : 0;
  return loaded == 1;
}

void BM_AqpchkHumidGasTwentySpecies(benchmark::State& state) {
  if (!load_point()) {
    state.SkipWithError("model not read or laid out");
    return;
  }
  int ires = -1, iaux = -1;
  for (auto _ : state) {
    elec::AQPCHK(ires, iaux);
    benchmark::DoNotOptimize(ires);
  }
  state.counters["ires"] = ires;
  state.counters["species"] = data::CSOL2A.NU;
}
BENCHMARK(BM_AqpchkHumidGasTwentySpecies)->Unit(benchmark::kMillisecond);

}  // namespace
