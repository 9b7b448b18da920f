/*
 * Plays the equilibrium engine with plain arithmetic: EQINIT describes a model held in memory, and
 * EQCALC splits the inflows into species by fixed coefficients. Both work on the one Engine object
 * behind engine(), which also logs each EQCALC call for a test to inspect. A test installs its
 * model with reset() first, because EQCALC takes its species order and counts from that model.
 */
#include "engine_double.hpp"

#include <memory>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"

namespace fake {

namespace {
std::unique_ptr<Engine> g_engine;
}  // namespace

// H2O is matched whole, the rest by ending and case: H2OVAP gives 6, H2OIN gives 8, NAION gives 3.
// A name with none of the endings gives 0.
int type_of(const std::string& n) {
  auto ends = [&](const std::string& s) {
    return n.size() >= s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0;
  };
  if (n == "H2O") return 1;
  if (ends("ION")) return 3;
  if (ends("AQ")) return 2;
  if (ends("PPT")) return 4;
  if (ends("VAP")) return 6;
  if (ends("IN")) return 8;
  return 0;
}

Engine& engine() {
  if (!g_engine) g_engine = std::make_unique<Engine>();
  return *g_engine;
}

// Replaces the whole object, so the call log, the EQINIT count and fail_rule start empty again.
// References taken from engine() before a reset dangle afterwards.
void reset(Model m) {
  g_engine = std::make_unique<Engine>();
  g_engine->model = std::move(m);
}

Model nacl_kcl_model(const std::string& name) {
  Model m;
  m.name = name;
  m.species = {"H2O", "NAION", "KION", "CLION", "NACLAQ", "NACLPPT", "H2OVAP"};
  m.charges = {0, 1, 1, -1, 0, 0, 0};
  m.molar_masses = {18.0152, 22.98977, 39.0983, 35.453, 58.44277, 58.44277, 18.0152};
  m.inputs = {{"H2OIN", 18.0152, {{"H2O", 1.0}}},
              {"NACLIN", 58.443, {{"NAION", 0.99}, {"CLION", 0.99}, {"NACLAQ", 0.01}}},
              {"KCLIN", 74.551, {{"KION", 1.0}, {"CLION", 1.0}}}};
  return m;
}

}  // namespace fake

namespace elec {

void EQINIT(std::string_view NAME, int& NI, base::ArrayRef<base::C16, 1> INNAM, int& NU,
            base::ArrayRef<base::C16, 1> SPNAM, int& N3, base::ArrayRef<base::C16, 1> NAM3,
            base::ArrayRef<int, 1> ITYPE, base::ArrayRef<double, 1> ZCHG,
            base::ArrayRef<int, 1> IGC, base::ArrayRef<int, 2>, base::ArrayRef<double, 2>,
            base::ArrayRef<int, 2>, base::ArrayRef<double, 2>) {
  fake::Engine& e = fake::engine();
  ++e.eqinit_calls;
  // On a mismatch every output keeps the value the caller gave it, though the call is still
  // counted.
  if (std::string(base::trim(NAME)) != e.model.name) return;  // no such model file
  NI = static_cast<int>(e.model.inputs.size());
  for (int i = 1; i <= NI; ++i) INNAM(i) = e.model.inputs[static_cast<std::size_t>(i - 1)].input;
  NU = static_cast<int>(e.model.species.size());
  for (int i = 1; i <= NU; ++i) {
    const std::string& s = e.model.species[static_cast<std::size_t>(i - 1)];
    SPNAM(i) = s;
    ITYPE(i) = fake::type_of(s);
    ZCHG(i) = e.model.charges[static_cast<std::size_t>(i - 1)];
  }
  if (!data::CSOL2F.AMWSPE.allocated()) data::CSOL2F.AMWSPE.allocate(data::PROBQO.MAXSPE);
  for (int i = 1; i <= NU; ++i)
    data::CSOL2F.AMWSPE(i) = e.model.molar_masses[static_cast<std::size_t>(i - 1)];
  if (!data::CSOL2F.AMWIN.allocated()) data::CSOL2F.AMWIN.allocate(data::PROBQO.MAXINP);
  for (int i = 1; i <= NI; ++i)
    data::CSOL2F.AMWIN(i) = e.model.inputs[static_cast<std::size_t>(i - 1)].molar_mass;
  N3 = 0;
  (void)NAM3;
  const int M = 300;
  // IGC(2) is 300, so the volume EQCALC writes to STREAM(308) is entry 8 after that offset.
  const int igc[12] = {0, M, M + 20, 2 * M + 20, 2 * M + 40, 3 * M + 40,
                       3 * M + 60, 4 * M + 60, 0, 4 * M + 80, 4 * M + 100, 4 * M + 130};
  for (int k = 1; k <= 12; ++k) IGC(k) = igc[k - 1];
}

void EQCALC(int IFUNC, int INIT, double TC, double P, base::ArrayRef<double, 1> FIN, double&,
            double&, double, base::ArrayRef<int, 1>, base::ArrayRef<double, 1> STREAM,
            base::ArrayRef<double, 1> SPVEC, base::ArrayRef<double, 1> ACT,
            base::ArrayRef<double, 1>, base::ArrayRef<double, 1> GIBBS, int& IERR) {
  fake::Engine& e = fake::engine();
  fake::Call c{TC, P, {}};
  const int ni = static_cast<int>(e.model.inputs.size());
  for (int i = 1; i <= ni; ++i) c.fin.push_back(FIN(i));
  // Logged before the checks, so failing calls are in the log too.
  e.calls.push_back(c);
  for (base::idx k = 1; k <= STREAM.size(); ++k) STREAM(k) = 0.0;
  for (base::idx k = 1; k <= SPVEC.size(); ++k) SPVEC(k) = 0.0;
  // Other combinations of IFUNC and INIT get 104 and never reach fail_rule. On an error STREAM and
  // SPVEC are zero, while ACT and GIBBS are not written.
  IERR = IFUNC == 2 && INIT == 0 ? 0 : 104;
  if (IERR == 0 && e.fail_rule) IERR = e.fail_rule(c);
  if (IERR != 0) return;
  double mass_g = 0.0;
  for (int i = 1; i <= ni; ++i) {
    const fake::Split& s = e.model.inputs[static_cast<std::size_t>(i - 1)];
    mass_g += FIN(i) * s.molar_mass;
    // Amounts add up because inputs can share a product: 2 NACLIN and 1 KCLIN in the NaCl-KCl
    // model give CLION 2 * 0.99 + 1 = 2.98.
    for (const auto& [name, coef] : s.products) {
      for (std::size_t k = 0; k < e.model.species.size(); ++k)
        if (e.model.species[k] == name) SPVEC(static_cast<base::idx>(k + 1)) += coef * FIN(i);
    }
  }
  // Aqueous volume (m3) at 1 kg per litre.
  STREAM(300 + 8) = mass_g / 1000.0 / 1000.0;
  for (std::size_t k = 0; k < e.model.species.size(); ++k) {
    ACT(static_cast<base::idx>(k + 1)) = 1.0;
    GIBBS(static_cast<base::idx>(k + 1)) = 0.0;
  }
}

void KORVAL(std::string_view, double& VALUE, int& IDX) {
  VALUE = 0.0;
  IDX = 0;
}

}  // namespace elec
