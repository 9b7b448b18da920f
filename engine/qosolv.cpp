// QOSOLV: the solve of one state point. Entry settings, the pass loop, at most 7 tries with the
// set-up of each try, the preparation of the Newton system (phase set record, equation
// elimination, bounds), the Newton iterations with the phase checks and the checks after
// convergence, the finishing steps, the retry ladder over the phase sets, and the exit checks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/kept_storage.hpp"
#include "numerics/kernels.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "phases/scaling_tendency.hpp"
#include "phases/two_liquid.hpp"
#include "reports/reports.hpp"
#include "services/files.hpp"
#include "services/host.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/names_generation.hpp"
#include "services/streams.hpp"
#include "services/system.hpp"
#include "services/unitconv.hpp"
#include "setup/case_steps.hpp"
#include "setup/materials.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/pitzer.hpp"
#include "thermo/vars.hpp"

namespace engine {

int iteration_cap(int max_species) {
  return std::max(50, 50 * std::min(3, 1 + max_species / 300));
}

double elapsed_seconds(double start, double now) {
  const double d = now - start;
  return d < 0.0 ? d + 86400.0 : d;
}

double vapour_k(std::string_view reaction) {
  const auto& names = data::CSOL2J.AKNAME;
  for (int k = 1; k <= data::CSOL2A.NK && k <= names.size(); ++k)
    if (base::eq_padded(names(k).view(), reaction)) {
      // Per mole of the vapour species that leads the reaction (2 H2OVAP = 2 H2O holds K squared).
      const int s = data::CSOL2C.NREACT(1, k);
      const double nu = s > 1 ? elec::phases::vapour_coefficient(elec::phases::vapour_base(s), k) : 1.0;
      return std::exp(std::max(data::CSOL2B.AKV(k) / nu, -250.0));
    }
  return 0.0;
}

double water_activity_of_vapour(int iw, double T, double P, double y, double lnphi) {
  elec::QOKCALC(data::CSOL2A.NK, T, P);
  // Water's vapour reaction found by its species where it is not named "KH2OVAP".
  const std::string base = elec::phases::vapour_base(iw + 1);
  const int r = elec::phases::vapour_reaction(base);
  if (r <= 0 || r > data::CSOL2B.AKV.size()) return 0.0;
  // K per mole of water vapour (the reaction may be written 2 H2OVAP = 2 H2O).
  const double k = std::exp(std::max(data::CSOL2B.AKV(r) / elec::phases::vapour_coefficient(base, r), -250.0));
  return y * std::exp(std::clamp(lnphi, -300.0, 300.0)) * P * k;
}

void kinetic_blocks() {
  const auto& a = data::CSOL2A;
  const auto& cls = data::CSOL2E;
  const auto& f = data::CSOL5F;
  auto& el = data::CSOL5H.IELIM;
  auto& ne = data::CSPEV.A1;  // per ALG number: 1 = the block is left out of this try
  const int first = a.NK + data::CENGIN.NQBAL + data::CENGIN.NRGDEP + data::CSETUP.NTWOL + 8;
  auto entry = [](const auto& t, int i) { return t.allocated() && i >= 1 && i <= t.size() ? t(i) : 0; };
  for (int k = 1; k <= a.NKINADD; ++k) {
    const int s = entry(f.KINADL, k);
    if (s < 1 || s > a.NU || s > el.size()) continue;
    if (entry(cls.IION, s) < 1 && entry(cls.IAQ, s) < 1) continue;
    const int g = entry(data::CSOL5C.NALG, first + k);
    const bool kept = g >= 1 && g <= ne.size() && ne(g) == 0;
    // An entry without amount and without a time step has nothing to form its species from.
    if (elec::vars::value(entry(f.NKINPT, k)) <= 0.0 && data::CENGIN.DT <= 0.0 && kept) {
      el(s) = 0;
      elec::vars::set(entry(data::CSOL5D.NALOC, s), -300.0);
    }
    if (g >= 1 && g <= ne.size()) ne(g) = el(s) == 1 ? 0 : 1;
  }
}

void kinetic_start_values() {
  if (data::CENGIN.KINSTD == 0) return;
  const auto& f = data::CSOL5F;
  for (int k = 1; k <= data::CSOL2A.NKINADD && k <= f.A15.size(); ++k) {
    const int s = elec::vars::of(f.KINADL, k);
    if (s >= 1 && s <= data::CSOL2A.NU) elec::vars::set(elec::vars::of(f.NKINPT, k), f.A15(k));
  }
}

void second_liquid_blocks() {
  const auto& a = data::CSOL2A;
  const auto& el2 = data::CSOL5N.IELIM2;
  auto& ne = data::CSPEV.A1;  // per ALG number: 1 = the block is left out of this try
  auto entry = [](const auto& t, int i) { return t.allocated() && i >= 1 && i <= t.size() ? t(i) : 0; };
  auto eliminate = [&](int p) {
    const int g = entry(data::CSOL5C.NALG, p);
    if (g >= 1 && g <= ne.size()) ne(g) = 1;
  };
  // Without the aqueous liquid, water stands in the first balance only through the second liquid.
  if (data::CENGIN.NOAQ != 0 && el2.allocated() && el2.size() >= 1 && el2(1) == 0) eliminate(a.NK + 2);
  // The mixed-solvent model's last second-liquid block, when it is the second liquid's
  // electroneutrality, names no species; a second liquid without ions has no such block.
  int nt = data::CSETUP.NTWOL;
  if (data::CSOL127.MSESW == 1) nt = elec::second_liquid_equilibria();
  const int first = a.NK + data::CENGIN.NQBAL + data::CENGIN.NRGDEP + 8;
  const auto& q = data::CSOL5H.NEQSPE;
  for (int m = 1; m <= nt; ++m) {
    const int row = a.NK + 1 + m;
    if (row > q.extent(1)) break;
    bool out = false;
    for (int k = 1; k <= 10 && k <= q.extent(2) && q(row, k) != 0; ++k) {
      const int sp = q(row, k);
      if (sp >= 1 && sp <= a.NU && entry(el2, sp) != 1) out = true;
    }
    if (out) eliminate(first + m);
  }
}

void RetryLadder::clear() { used_.fill(0); }

void RetryLadder::record_setup_phase_set() {
  const double velim = data::CSETUP.VELIM, selim = data::CENGIN.SELIM;
  if (velim == 1.0 && selim == 1.0) used_[kStarted] = 1;
  else if (velim == 1.0) used_[kVapour] = 1;
  else if (selim == 1.0) used_[kLiquid2] = 1;
}

void RetryLadder::close_for_final_check() {
  used_[kRepeat] = used_[kVapour] = used_[kLiquid2] = used_[kStarted] = 1;
}

void RetryLadder::reopen_liquid2() { used_[kLiquid2] = 0; }

namespace {

int count_solids_in() {
  const auto& c = data::CSOL2E;
  const auto& el = data::CSOL5H.IELIM;
  int n = 0;
  for (int s = 1; s <= data::CSOL2A.NU; ++s)
    if (c.IDOT(s) + c.IPPT(s) > 0 && el(s) == 1) ++n;
  return n;
}

bool var_fixed(int v) {
  const auto& kv = data::CSOL3L.KV;
  return v > 0 && v <= kv.extent(2) && kv(5, v) == 2;
}

}  // namespace

RetryLadder::Result RetryLadder::on_failure(double run_marker) {
  auto& e = data::CENGIN;
  auto& s = data::CSETUP;
  // 1. The solve marker goes with the phase-check step; a first failure of a run without the
  //    electrolyte marker only repeats the try.
  if (used_[kPhaseCheck] != 0) e.ISOLMK = 0;
  if (run_marker == 0.0 && used_[kRepeat] == 0) {
    used_[kRepeat] = 1;
    return Result::Retry;
  }
  // 2.
  e.IRTRMK = 1;
  if (e.IVAPSV == 1) data::CTRA2A.PPTVAL.fill(0.0);
  e.IVAPSV = 1;
  e.IGMREQ = 0;
  const int solids = count_solids_in();
  // 3. Steps that cannot apply. A phase held at a given amount cannot be dropped: then the
  //    ladder counts as started (no first exclusion).
  const bool v_fixed = var_fixed(s.NVPTR);
  const bool toto_fixed = var_fixed(s.NTOPT);
  if (e.NOVA != 0 || s.NVPTR <= 0 || v_fixed) used_[kVapour] = 1;
  if (v_fixed) used_[kStarted] = 1;
  if (e.NOOR != 0 || e.TWOLIQ == 0 || toto_fixed) used_[kLiquid2] = 1;
  if (toto_fixed) used_[kStarted] = 1;
  if (e.NALSLD < 0 || solids == 0 || data::CSOL5L.NSOL == 0 || e.SCAL != 0) used_[kPhaseCheck] = 1;
  const double toto = s.NTOPT > 0 ? elec::vars::value(s.NTOPT) : 0.0;
  bool exhausted = false;
  if (used_[kStarted] == 0) {
    // 4. First failure of a fresh phase set.
    if (data::CTRA2A.NINIT >= 1) {
      s.VELIM = e.SELIM = e.LQ2STA = 0.0;
    } else if (e.SELIM == 0.0 && e.TWOLIQ != 0 && toto < 0.0) {
      e.SELIM = 1.0;
      e.LQ2STA = -1.0;
      s.VELIM = 0.0;
      used_[kLiquid2] = used_[kStarted] = 1;
    } else {
      s.VELIM = e.SELIM = 1.0;
      e.VAPSTA = e.LQ2STA = -1.0;
      used_[kStarted] = 1;
    }
  } else if (used_[kLiquid2] == 0 || e.NOOR == 2) {
    // 5. Later failures: the first step still open.
    if (e.NOOR == 2) e.NOOR = 0;
    used_[kLiquid2] = 1;
    s.VELIM = 0.0;
    e.SELIM = 1.0;
    e.LQ2STA = -1.0;
  } else if (used_[kVapour] == 0) {
    used_[kVapour] = 1;
    s.VELIM = 1.0;
    e.SELIM = e.LQ2STA = 0.0;
  } else if (used_[kPhaseCheck] == 0) {
    used_[kPhaseCheck] = 1;
    s.VELIM = e.SELIM = e.LQ2STA = 0.0;
    e.ISOLMK = 1;
  } else if (used_[kGibbs] == 0 && data::CSOL2A.NU < 150) {
    used_[kGibbs] = 1;
    s.VELIM = e.SELIM = e.LQ2STA = 0.0;
    e.IGMREQ = 1;
  } else {
    exhausted = true;
  }
  // 6. Switched-off phases stay out.
  if (e.NOVA != 0) {
    s.VELIM = 1.0;
    e.VAPSTA = -1.0;
  }
  if (e.NOOR != 0) {
    e.SELIM = 1.0;
    e.LQ2STA = -1.0;
  }
  elec::REMH2O();
  // 7.
  const int mode = e.NCHEM;
  if (exhausted) {
    if (mode != 6) {
      elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
      e.NERR = 1;
    }
    return Result::Exhausted;
  }
  if (e.ISETUP == 0) {
    elec::ERRPRS(11, 0, 0, 0.0, 0.0, " ", " ");
    e.NERR = 1;
    return Result::Exhausted;
  }
  if (mode == 1 && e.NOTR == 0) elec::ERRPRS(10, 0, 0, 0.0, 0.0, " ", " ");
  // 8.
  e.IVAPSV = 1;
  if (s.NVPTR > 0) {
    const double v = elec::vars::value(s.NVPTR);
    e.VAPSTA = v > 0.0 ? v : -1.0;
    // The retry's estimate starts from this try's vapour amount (VAPSTA) with this try's
    // vapour composition: without it the amount would come with a zero composition.
    if (v > 0.0) {
      auto& y = data::CSOL6.YVAPFX;
      const int n = std::min<int>(data::CSOL2A.NP, y.size());
      for (int j = 1; j <= n; ++j) y(j) = elec::vars::value(elec::vars::of(data::CUNTHM.IYVAR, j));
    }
  }
  return Result::Retry;
}

}  // namespace engine

namespace {

using elec::vars::value;

constexpr double kLogZero = -300.0;

void message_lines(const std::vector<std::string>& lines) {
  if (data::CSERVS.IPROUE == 0) return;
  std::vector<base::C256> buf(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) buf[k] = lines[k];
  int tag = 0;
  elec::OUEWRITER(tag, base::ArrayRef<base::C256, 1>(buf.data(), static_cast<base::idx>(buf.size())),
                  static_cast<int>(buf.size()));
}

// Debug tables of the solve (message file, trace levels 7 and 5).
int table_entry(const base::Array<int, 1>& t, int i) { return t.allocated() && i >= 1 && i <= t.size() ? t(i) : 0; }

int block_count() {
  return data::CSOL2A.NK + data::CENGIN.NQBAL + data::CENGIN.NRGDEP + data::CSETUP.NTWOL + data::CSOL2A.NKINADD + 9;
}

// Per-species values, ten to a line, continuation lines indented by ten.
void species_rows(std::vector<std::string>& out, const std::string& head, const base::Array<int, 1>& v) {
  std::string line = head;
  const int nu = data::CSOL2A.NU;
  for (int s = 1; s <= nu; ++s) {
    line += base::fmt_I(table_entry(v, s), 5);
    if (s % 10 == 0 && s < nu) {
      out.push_back(line);
      line = std::string(10, ' ');
    }
  }
  out.push_back(line);
}

// The blocks of the equation elimination at trace level 7: each block with its ALG number and
// whether it is left out, then the species inclusion of both liquids.
void elimination_table(const char* stage) {
  if (data::CSERVS.ITRACE < 7 || data::CSERVS.IPROUE == 0) return;
  const auto& alg = data::CSOL5C.NALG;
  const auto& ne = data::CSPEV.A1;
  std::vector<std::string> out = {"", stage, "    I      NALG(I)     NELIM(NALG(I))"};
  for (int p = 1; p <= block_count(); ++p) {
    const int g = table_entry(alg, p);
    if (g > 0) out.push_back(base::fmt_I(p, 5) + base::fmt_I(g, 10) + base::fmt_I(table_entry(ne, g), 15));
  }
  species_rows(out, "   IELIM: ", data::CSOL5H.IELIM);
  species_rows(out, "   IELIM2:", data::CSOL5N.IELIM2);
  message_lines(out);
}

// The block table with the sub-system entries, and the variables of the three systems, at
// trace level 5 in the first Newton iteration.
void block_tables() {
  if (data::CSERVS.ITRACE < 5 || data::CSERVS.IPROUE == 0) return;
  const auto& alg = data::CSOL5C.NALG;
  const auto& g = data::CSOL3G;
  const auto& h = data::CSOL36;
  std::vector<std::string> out = {"   IN QOSOLV:", "   I  NALG NELIM(NALG) NPSIG NPEIG NPWOW NVSIG NVEIG NVWOW NSSIG NSEIG NSWOW"};
  for (int p = 1; p <= block_count(); ++p) {
    const int a = table_entry(alg, p);
    std::string line = " " + base::fmt_I(p, 3) + base::fmt_I(a, 5);
    if (a > 0) {
      line += base::fmt_I(table_entry(data::CSPEV.A1, a), 7) + base::fmt_I(table_entry(g.NPSIG, p), 10);
      for (const base::Array<int, 1>* t : {&g.NPEIG, &g.NPWOW, &g.NVSIG, &g.NVEIG, &g.NVWOW, &h.NSSIG, &h.NSEIG, &h.NSWOW})
        line += base::fmt_I(table_entry(*t, p), 6);
    }
    out.push_back(line);
  }
  out.push_back("   IN QOSOLV:");
  out.push_back("     I   VARIABLE        NEPTS  NVEPTS  NSEPTS");
  const auto& names = data::CSOL3B.NAMEV;
  for (int v = 1; v <= std::min<int>(data::CSOL3L.N(1), static_cast<int>(names.size())); ++v) {
    const int e = table_entry(g.NEPTS, v), ve = table_entry(g.NVEPTS, v), se = table_entry(h.NSEPTS, v);
    if (e == 0 && ve == 0 && se == 0) continue;
    out.push_back(" " + base::fmt_I(v, 5) + "  " + std::string(names(v).view()) + base::fmt_I(e, 4) +
                  base::fmt_I(ve, 7) + base::fmt_I(se, 8));
  }
  message_lines(out);
}

// A trace line of the solver loop from trace level NEED on (2 in call mode 3 for all of them).
void trace_line(const char* label, int need = 1) {
  const int level = data::CSERVS.ITRACE;
  if (data::CENGIN.NCHEM == 3) need = std::max(need, 2);
  if (level < need) return;
  if (data::CSERVS.IPROUE != 0) elec::QOCPUTX(label, data::CSERVS.IOUEUN);
  if (data::CSERVS.IPRTRM != 0) elec::QOCPUT(label, data::CSERVS.ITTYUN);
}

double seconds_now() {
  std::int16_t h = 0, m = 0, s = 0, hs = 0;
  elec::GETTIMEC(h, m, s, hs);
  return h * 3600.0 + m * 60.0 + s;
}

bool dates_written() {
  return data::CSERVS.IPROUE != 0 && data::CENGIN.NOTR == 0 && !elec::IS_ASPEN() && !elec::IS_MERIDOX();
}

std::string date_time() {
  char d[10], t[10];
  elec::QODATE(std::span<char>(d, 10));
  elec::QOTIME(std::span<char>(t, 10));
  return std::string(d, 10) + " " + std::string(t, 10);
}

// How a stage ends: converged (finishing steps next), converged and finished already, the try
// failed, a new pass, stop at once, end through the exit checks, iterate on.
enum class End { Converged, Finished, Failed, NewPass, Stop, Checks, Restart };

// A solid's dissolution by its reaction: the reaction, the solid, ln K, the solid's signed
// coefficient (products positive) and the other species' signed coefficients.
struct Dissolution {
  int r = 0, solid = 0;
  double lnk = 0.0, solid_coef = 0.0;
  std::vector<std::pair<int, double>> terms;
};

// The dissolutions of the solids with an amount in SOLIDS (entry s for species s), each by the
// first reaction that holds it with a K the model names; BRINE (entry s for species s) gains
// the amounts of the other species that those amounts give (water and solutes; solids left
// out).
std::vector<Dissolution> dissolve(const std::vector<double>& solids, std::vector<double>& brine) {
  const auto& cls = data::CSOL2E;
  const auto& kv = data::CENGIN.KVSPC;
  const auto& coef = data::CENGIN.RXCOEF;
  const auto& knames = data::CSOL2J.AKNAME;
  const int nu = data::CSOL2A.NU;
  const int nka = std::min<int>(data::CSOL2A.NKA, knames.allocated() ? static_cast<int>(knames.size()) : 0);
  const int width = std::min<int>(10, kv.extent(1));
  std::vector<Dissolution> out;
  for (int s = 1; s <= nu && s < static_cast<int>(solids.size()); ++s) {
    if (!(solids[static_cast<std::size_t>(s)] > 0.0)) continue;
    for (int r = 1; r <= nka && r <= kv.extent(2); ++r) {
      Dissolution d;
      d.r = r;
      d.solid = s;
      bool usable = true;
      const int nleft = data::CSOL2F.NLEFT(r);
      for (int n = 1; n <= width && kv(n, r) != 0; ++n) {
        const int sp = kv(n, r);
        const double c = n <= nleft ? -coef(n, r) : coef(n, r);
        if (sp == s) d.solid_coef = c;
        else if (sp < 1 || sp > nu || (sp > 1 && cls.IION(sp) == 0 && cls.IAQ(sp) == 0)) usable = false;
        else d.terms.emplace_back(sp, c);
      }
      int iv = 0;
      if (usable && d.solid_coef != 0.0) d.lnk = elec::vars::by_name(knames(r).trimmed(), iv);
      if (iv <= 0) continue;
      for (const auto& [sp, c] : d.terms) brine[static_cast<std::size_t>(sp)] += solids[static_cast<std::size_t>(s)] * c / -d.solid_coef;
      out.push_back(std::move(d));
      break;
    }
  }
  return out;
}

// The amounts of the solids in the species vector YS (entry s for species s; 0 for the others).
std::vector<double> solid_amounts(const base::ArrayRef<double, 1>& ys) {
  const auto& cls = data::CSOL2E;
  const int nu = data::CSOL2A.NU;
  std::vector<double> solids(static_cast<std::size_t>(nu) + 1, 0.0);
  for (int s = 2; s <= nu; ++s)
    if (cls.IPPT(s) + cls.IDOT(s) > 0 && ys(s) > 0.0) solids[static_cast<std::size_t>(s)] = ys(s);
  return solids;
}

// The species number of water's vapour species; 0 where the vapour holds no water.
int vapour_water_species() {
  const auto& ivap = data::CSOL2E.IVAP;
  int found = 0;
  for (int i = 2; i <= data::CSOL2A.NP + 1; ++i)
    if (ivap.allocated() && i <= ivap.size() && ivap(i) > 0 && elec::phases::vapour_base(i) == "H2O") found = i;
  return found;
}

bool var_fixed_named(int v) {
  const auto& kv = data::CSOL3L.KV;
  return v > 0 && v <= kv.extent(2) && kv(5, v) == 2;
}

// The state at abort: every named variable with its value (0 for a variable without a value
// slot), to the message file and the console.
void abort_listing() {
  if (data::CENGIN.NOTR != 0 || elec::IS_ASPEN()) return;
  const auto& names = data::CSOL3B.NAMEV;
  std::vector<std::string> lines = {"", " * THE SYSTEM STATE AT ABORT WAS:", ""};
  for (int v = 1; v <= std::min<int>(data::CSOL3L.N(1), static_cast<int>(names.size())); ++v)
    lines.push_back(" " + std::string(names(v).view()) + "    " + base::fmt_E(value(v), 12, 5));
  message_lines(lines);
  if (data::CSERVS.IPRTRM != 0) {
    elec::WRLINE("\r\n * THE SYSTEM STATE AT ABORT WAS:");
    for (std::size_t k = 3; k < lines.size(); ++k) elec::WRLINE(lines[k]);
  }
}

// Result prints of a converged point: the solver's results listing (with a run marker only
// under the SUPP switch) and the final values of the run input's print list.
void result_prints(double run_marker) {
  if (run_marker == 0.0 || data::CENGIN.SUPP != 0) elec::SPPUT1(1, 2);
  if (data::CENGIN.NPRSEL >= 1) elec::PRPRIN();
}

// The variable dumps: at convergence to the message file (with a run marker, always in call
// mode 3); before a retry to the console and the message file under their switches.
void converged_dump(double run_marker) {
  if (data::CSERVS.ITRACE < 2) return;
  if (run_marker != 0.0 || data::CENGIN.NCHEM == 3) elec::VARPRIX(data::CSERVS.IOUEUN);
}

// Before a retry: the variable dumps (trace level 2 or more) and the retry and species
// activities (trace level 4 or more).
void retry_listings() {
  const auto& sw = data::CSERVS;
  if (sw.ITRACE >= 2) {
    if (sw.IPRTRM != 0) elec::VARPRI(6);
    if (sw.IPROUE != 0) elec::VARPRIX(sw.IOUEUN);
  }
  if (sw.ITRACE < 4) return;
  const auto& f = data::CSOL3F;
  auto table = [&](const base::Array<double, 1>& t, int n, const char* console_head, const char* file_head,
                   const char* columns) {
    std::vector<std::string> rows, lines = {"", file_head, "", columns};
    for (int i = 1; i <= std::min<int>(n, t.allocated() ? static_cast<int>(t.size()) : 0); ++i) {
      rows.push_back(" " + base::fmt_I(i, 4) + base::fmt_E(t(i), 14, 5));
      lines.push_back(" " + base::fmt_I(i, 4) + base::fmt_E(t(i), 14, 5, 1));
    }
    if (sw.IPRTRM != 0) {
      elec::WRLINE(console_head);
      elec::WRLINE("\r\n");
      elec::WRLINE(columns);
      for (const std::string& r : rows) elec::WRLINE(r);
    }
    message_lines(lines);
  };
  table(f.ACV, data::CSOL2A.NK, "\r\n  **  Retry Activities", "  **  RETRY ACTIVITIES", "    I      ACV");
  table(f.ACTIV, data::CSOL2A.NU, "\r\n  **  Species Activities", "  **  SPECIES ACTIVITIES", "    I      ACTIV");
}

// A progress announcement of the solve (not with the NOTR switch): CONSOLE to the console,
// FILE_LINES to the message file.
void announce(const std::string& console, const std::vector<std::string>& file_lines) {
  if (data::CENGIN.NOTR != 0) return;
  message_lines(file_lines);
  if (data::CSERVS.IPRTRM != 0) elec::WRLINE(console);
}

void include_vapour_fugacity() {
  data::CENGIN.IVFUGS = 1;
  announce("\r\n* Include Vapor Fugacity", {"", "  * INCLUDE VAPOR FUGACITY"});
}

void include_excess_enthalpy() {
  data::CENGIN.IEXENT = 1;
  announce("\r\n* Include Excess Enthalpy", {"", "  * INCLUDE EXCESS ENTHALPY"});
}

// Clears a table of pairing rows (the species, vapour or second-liquid pairings and the solid
// slots): its writers (the bound routines, the phase checks) set rows of algebraic equations
// only, at most the model's equation count.
void clear_pairing_rows(base::Array<int, 1>& rows) {
  elec::kept::clear_used(rows, data::CSOL3L.N(2), elec::names_generation());
}

class Solver {
 public:
  void run();

 private:
  data::CENGIN_t& e_ = data::CENGIN;
  data::CSETUP_t& s_ = data::CSETUP;
  engine::RetryLadder ladder_;
  double run_marker_ = 0.0;
  double start_secs_ = 0.0;
  int tries_ = 0;
  int iterations_ = 0;
  // The last three steps of a computed pressure and the residual norms after them (see
  // damp_pressure_swing).
  std::array<double, 3> pressure_steps_{}, step_norms_{};
  // The residual norm at the last halving of a pressure swing, and whether the halving is off
  // for the rest of the iterations (damp_pressure_swing).
  double damped_norm_ = 0.0;
  bool swing_damping_off_ = false;
  std::vector<double> step_start_;  // the unknowns before the iteration's step
  int removals_ = 0;
  int solid_changes_ = 0;
  int nova_entry_ = 0, ivonly_entry_ = 0;
  // The pass is a new pass of a later case of a multiple-case run: it keeps the set-up pass
  // marker at 0 and reads the case's records again.
  bool later_case_pass_ = false;
  bool vapour_only_restart_ = false, liquid2_only_restart_ = false, vapour_eos_restart_ = false,
       liquid2_restart_ = false, phases_swapped_ = false;
  // The last second-liquid check of the solve found a second liquid.
  bool liquid2_found_ = false;
  // The start from the liquid after a vapour-only answer that would condense water is taken
  // (once per solve).
  bool liquid_start_taken_ = false;
  // The start from the vapour after a lone second liquid that a vapour forms from is taken (once
  // per solve).
  bool vapour_start_taken_ = false;
  // The start from the estimate, the caller's start left aside, after an answer whose liquid
  // cannot stand beside its vapour, is taken (once per solve).
  bool cold_start_taken_ = false;
  // The start from the dilute side of the liquid's water-activity minimum, after an answer whose
  // liquid cannot stand beside its vapour and the start from the estimate, is taken (once per
  // solve).
  bool dilute_start_taken_ = false;
  // The pass with the vapour switched off after a vapour that is the second liquid
  // (liquid2_from_vapour_start) is taken (once per solve).
  bool liquid2_from_vapour_taken_ = false;
  // That pass was taken after every try had failed (liquid2_after_failures_open).
  bool liquid2_after_failures_ = false;
  // The start from a brine that holds the dissolved solids beside the vapour, after a state of
  // vapour and solids whose solids the vapour's water would dissolve, is taken (once per solve).
  bool brine_start_taken_ = false;
  // The start from the vapour over the solids, after a liquid beside solids that boils, is taken
  // (once per solve).
  bool steam_start_taken_ = false;
  // The liquid amount after each step of the try, and whether the pass from the last iterate of
  // a try that ended on the bounding limit of its still shrinking liquid is taken (once per
  // solve).
  std::vector<double> liquid_steps_;
  bool iterate_start_taken_ = false;
  // The caller's start is saved (by the first of those starts) and put back when the solve ends.
  bool caller_start_saved_ = false;
  // The bubble point's new pass from the estimate at the point where a second liquid was found
  // (liquid2_bubble_start) is taken (once per solve).
  bool liquid2_bubble_start_taken_ = false;
  // The pressure of a bubble point of one liquid at which the second-liquid check found the
  // second liquid (0 while there is none).
  double one_liquid_bubble_p_ = 0.0;
  // The call's start (NINIT and the saved start vectors) as the first of the starts above found
  // it: put back when the solve ends, so that a later solve of the same call (a search's next
  // point) starts as it would have.
  int caller_ninit_ = 0;
  std::vector<double> caller_bstsav_, caller_bstorg_;
  void restore_caller_start();
  int volume_steps_ = 0;
  bool skip_vapour_eos_ = false;

  void entry();
  void pass_start();
  End try_loop();
  End prepare_and_iterate();
  void subsystem_bounds();
  void eliminate_equations();
  End newton();
  void restart_iterations(bool clear_pcod8);
  // Residuals, the heat capacities, then the residuals with the definition equations.
  void evaluate_with_heat_capacities() {
    elec::SPFNEV();
    elec::SCPCALC();
    elec::SPFNEV();
    e_.IDFLIM = 1;
    elec::SPDEFN(2);
    e_.IDFLIM = 0;
  }
  static bool sensitivities_requested() {
    // Whether any request is positive: the list is mostly all zeros, so it is read whole, four
    // entries a step, without a branch per entry.
    const auto& req = data::CSOL4A.NSEN;
    const int* p = req.allocated() ? req.data() : nullptr;
    const base::idx n = req.allocated() ? req.size() : 0;
    int any[4] = {0, 0, 0, 0};
    base::idx k = 0;
    for (; k + 4 <= n; k += 4)
      for (int j = 0; j < 4; ++j) any[j] |= p[k + j] > 0;
    for (; k < n; ++k) any[0] |= p[k] > 0;
    if ((any[0] | any[1] | any[2] | any[3]) != 0) return true;
    const auto& ictrl = data::CSOL3N.ICTRL;
    return ictrl.size() >= 48 && ictrl(48) != 0;
  }
  End converged_steps();
  bool phase_check(End& r);
  // A liquid held without its vapour (VELIM 1) whose temperature or pressure the solve
  // computes is tested for the vapour after each step that heats it or lowers its pressure,
  // for a single aqueous species (ISNGAQ). The vapour comes in only at the phase check of the
  // converged point otherwise: with the enthalpy given, the solve first heats the liquid alone
  // to that enthalpy (pure water at 1 atm: 333.8 C and 25 iterations from function 1's liquid
  // at 99 C) and then brings the temperature back by at most about 10.7 K an iteration (another
  // 24); a warm start from an all-liquid answer always takes this road, since the start leaves
  // the vapour out where the answer it starts from has none. The test is the vapour check of the
  // converged point (VAPCHK) with its later-call margin (a vapour sum above 1.05, some 1.4 K
  // above the boiling point of water), so that a liquid that a step takes just past its
  // boiling point on its way to a liquid answer keeps its phase set. A phase-check state of 2
  // (the next check is to be skipped) is left to the converged point.
  bool superheated(double t_before, double p_before) const {
    const auto& kv = data::CSOL3L.KV;
    auto unknown = [&](int v) { return v > 0 && v <= kv.extent(2) && kv(5, v) == 1; };
    if (std::lround(s_.VELIM) != 1 || e_.ISNGAQ == 0 || e_.NOVA > 0 || e_.NOAQ != 0 || e_.IPHCST == 2) return false;
    if (s_.NVPTR <= 0 || value(s_.NVPTR) > 0.0) return false;
    const bool heated = unknown(s_.NTPTR) && value(s_.NTPTR) > t_before;
    const bool expanded = unknown(s_.NPTPTR) && value(s_.NPTPTR) < p_before;
    if (!heated && !expanded) return false;
    int later = 2, found = 0;
    elec::VAPCHK(0, later, found);
    return found >= 1;
  }
  void damp_pressure_swing(double p_before);
  void keep_vapour_on_real_root();
  // Whether the state holds a vapour whose coefficients are the cubic equation's (not constants
  // of the model's own).
  bool cubic_vapour_present() const;
  // A converged step to be taken again with fresh derivatives (see its definition); switches
  // the refresh to every iteration.
  bool stale_convergence();
  void shorten_step(double f);
  End finish(int from_step = 1);
  End finish_checks(bool& restarted);
  void save_solution();
  void reports();
  End all_vapour_mode();
  bool no_liquid_shortcut(End& r);
  bool dry_start_with_solids();
  bool solid_present() const;
  double deliquescence_molality() const;
  End brine_start(double b);
  bool steam_start(End& r);
  bool steam_from_inflows(End& r);
  std::vector<double> inflows_as(const std::vector<int>& take) const;
  End steam_over_solids(const std::vector<int>& take, const std::vector<double>& amount);
  bool steam_over_allowed_solids(End& r);
  bool liquid_still_shrinking() const;
  End start_from_iterate();
  bool condensation_test();
  bool vapour_condenses_water() const;
  bool water_condenses_from_vapour(End& r);
  double vapour_water_activity() const;
  bool liquid_unstable_beside_vapour() const;
  bool vapour_is_liquid2() const;
  bool vapour_below_liquid2() const;
  bool vapour_below_both_liquids() const;
  bool vapour_on_liquid2_root() const;
  bool liquid2_after_failures_open() const;
  bool liquid2_is_liquid() const;
  End liquid2_from_vapour_start();
  End vapour_only();
  End liquid_start();
  End cold_start();
  double dilute_scale() const;
  End dilute_start(double f);
  End vapour_start();
  End start_from(std::vector<double>& y);
  void save_caller_start();
  // Whether the bubble point's new pass is still open: a bubble point (vapour amount given, the
  // pressure computed) from the estimate, not yet taken, at a finite positive pressure.
  bool liquid2_bubble_start_open() const;
  bool liquid2_bubble_start();
  bool failed_bubble_holds_liquid2();
  void check_second_liquid(int& found);
  End requested_vapour_only();
  // Whether a point without aqueous phase fills the second liquid. Not once the pass runs again
  // without the second liquid because it was mostly water: filling it again would only bring the
  // water back as a second liquid (the aqueous check has just ruled the water liquid out), so
  // the vapour is filled alone.
  bool liquid2_fill_allowed() const {
    return e_.TWOLIQ != 0 && data::CSOL127.MSESW != 1 && !liquid2_restart_;
  }
  End liquid2_only();
  void keep_vapour_target();
  void exit_checks();
  // A mole fraction from its log variable: exp(value), 0 at the log floor or without variable.
  static double fraction_of(int log_var) {
    if (log_var <= 0) return 0.0;
    const double v = value(log_var);
    return v > -299.0 ? std::exp(std::min(v, 300.0)) : 0.0;
  }
  int nalg_at(int p) const {
    const auto& a = data::CSOL5C.NALG;
    return (p >= 1 && p <= a.size()) ? a(p) : 0;
  }
  void eliminate_block(int p) {
    auto& ne = data::CSPEV.A1;  // per ALG number: 1 = the block is left out of this try
    const int g = nalg_at(p);
    if (g >= 1 && g <= ne.size()) ne(g) = 1;
  }
  void keep_block(int p) {
    auto& ne = data::CSPEV.A1;
    const int g = nalg_at(p);
    if (g >= 1 && g <= ne.size()) ne(g) = 0;
  }
};

void Solver::run() {
  entry();
  for (;;) {
    pass_start();
    const End r = try_loop();
    if (r == End::NewPass) {
      // A new pass sets the case up afresh from the run input: the stand-alone modes read the
      // case they solve again, as a retry does. Left where the set-up had read it, the new pass
      // of the run's first case read past its "END" and stopped the run as a case without a
      // temperature (3 mol of NaCl in 55.508 mol of water at 100 C, 0.3 % below its bubble
      // pressure of 1.00108 atm, whose vapour-only answer leaves the salt without water).
      // A later case of the run (its set-up pass marker already 0) is no section of the run
      // input that a set-up reads whole: it is the records of the generated input that change
      // the case before it. Its new pass reads those records again from the solution of the
      // case before, as the case itself did. Set up as a first case, it read the run input
      // past the last "END" and stopped the run (water with 0.4978 mol of n-hexane at 212.8 C
      // and 44.804 atm after the same feed at 50 atm, whose tries fail and whose new pass
      // holds the vapour out; the case alone solves to the liquid).
      later_case_pass_ = false;
      if (const int m = data::CSERVS.ICMODE; m == 0 || m == 1 || m == 3) {
        if (e_.ISETUP == 1) {
          elec::case_steps::rewind_run_input();
        } else {
          engine::reread_later_case();
          later_case_pass_ = true;
        }
      }
      continue;
    }
    if (r == End::Stop) {
      data::CSOL3L.ITER = iterations_;
      restore_caller_start();
      return;
    }
    break;
  }
  restore_caller_start();
  exit_checks();
}

void Solver::entry() {
  auto& c = data::CSOL3L;
  // The repeat limits of the bounding belong to one solve: a limit raised in an earlier point
  // must not shape this one (SPSIM puts back the defaults, a control card of this solve its own).
  e_.NBNDLM = e_.NVBDLM = e_.NHBDLM = 0;
  e_.ISINGF = 0;
  e_.SINGMS = 0.0;
  e_.ICUBFB = 0;
  c.JBOUND = 0;
  e_.IPHCST = 0;
  // Phase-analysis state of the solve: the relaxed temperature ranges, the vapour and
  // second-liquid checks and the marks of the tests that ran.
  e_.ITRLAX = 0;
  e_.NVCHK = e_.NOCHK = 0;
  liquid2_found_ = false;
  e_.IVDROP = 0;
  e_.IVAPRN = e_.IORGRN = 0;
  // The values saved when the vapour was added belong to the solve that saved them: a vapour
  // removed in this solve must not bring back an earlier call's solution.
  e_.IVSAVE = 0;
  e_.IGMREQ = 0;
  // The temperature-derivative sum and the stored heat capacity of an earlier solve.
  e_.TDSUM = 0.0;
  e_.CPSTOR = 0.0;
  c.IZERSP.fill(0);
  e_.CPRES.fill(0.0);
  e_.BOUND = 0;
  e_.IVFUGS = 1;
  elec::RESETT();
  e_.LAGSW = -5;
  e_.NRTACT = data::CSOL2A.NK;
  if (data::CSOL127.MSESW == 3) e_.IPERTJ = 1;  // the whole Jacobian by perturbation
  data::CUNTHM.IRESET = 9073;
  nova_entry_ = e_.NOVA;
  ivonly_entry_ = e_.IVONLY;
  e_.IFSTPT = 1;  // every solve starts at the first point of its run
  // Environment switches, read at every solve.
  static elec::CallVariable notr("NOTR"), notrtest("NOTRTEST"), iftrml("IFTRML");
  if (notr.yes() || notrtest.yes()) e_.NOTR = 1;
  if (iftrml.yes()) data::CSERVS.IPRTRM = 0;
  start_secs_ = seconds_now();
  if (dates_written()) message_lines({"  Start Date: " + date_time()});
  e_.ITRCAP = engine::iteration_cap(data::PROBQO.MAXSPE);
  trace_line("QOSOLV, ENTERING");
}

void Solver::pass_start() {
  e_.NOAQ = 0;
  e_.IBNDMK = 0;  // no variable bounded too often yet in this pass
  data::CSOL5H.IELIM.fill(0);
  data::CSOL5N.IELIM2.fill(0);
  elec::UNTINE();
  e_.CNVTOL = 1e-10;
  e_.VAPSTA = 0.0;
  e_.IVAPSV = 0;
  e_.ISETUP = later_case_pass_ ? 0 : 1;
  tries_ = 0;
  ladder_.clear();
}

End Solver::try_loop() {
  for (;;) {
    ++tries_;
    if (tries_ > 7 || tries_ > data::CSOL2A.MAXRETR + 1) {
      // The loop ends at its limit: a status that reads as success would hide the failure.
      if (e_.NERR == 0 || e_.NERR == 14 || e_.NERR == 15) e_.NERR = 1;
      abort_listing();
      return End::Checks;
    }
    // Every try starts its own scheme history of the phase analysis and its own status, and
    // refreshes the standard states and the property function's cached state.
    e_.NERR = 0;
    e_.IPRECI = 0;
    // The step control of the try: the small-value threshold of the step norm, no earliest
    // accepted iteration, the ionic-strength limit switch off, and the large-step marker clear
    // (an extreme step of an earlier try or point must not cap this one's steps).
    e_.SMALLX = 1e-6;
    e_.ITRMIN = 0;
    e_.ISTPSW = 0;
    e_.LRGSTP = 0;
    // The kinetic entries' sign counters count the iterations of this try: kept, a later solve
    // would zero a trace amount after fewer iterations than a fresh one.
    if (e_.KINSGN.allocated()) e_.KINSGN.fill(0);
    data::CUNTHM.IRESET = 9073;
    e_.U5VALD = 0;
    solid_changes_ = 0;
    e_.LAGNXT = 0;
    e_.CNVTL2 = 1e-6;
    e_.RNORM0 = e_.RNORM1 = 1e30;
    // Set-up of the try.
    auto& g = data::CSOL3G;
    for (auto* rows : {&g.NPSIG, &g.NPEIG, &g.NPWOW}) clear_pairing_rows(*rows);
    // Written and read per named variable only (1..N(1)).
    elec::kept::clear_leading(g.NEPTS, data::CSOL3L.N(1));
    s_.ISETU = 0;
    elec::QOSETU();
    s_.ISETU = 0;
    // A fix-free case of two liquids whose first fixed variable is "VOL": its value is the
    // target of the fixed-volume search, and the search starts without the caller's guess.
    if (data::CTRA2A.IFLASH == 99 && e_.TWOLIQ != 0 && s_.NXCHG >= 1 && s_.NVOLPT > 0 &&
        s_.IXCFIX.size() >= 1 && s_.IXCFIX(1) == s_.NVOLPT) {
      e_.VOLTGT = e_.XCHVAL(1);
      data::CTRA2A.NINIT = 0;
    }
    data::CSOL3L.JBOUND = 0;
    int flag = -100;
    elec::SPEXC1(flag);
    const int st = e_.NERR;
    if (st == 25 || st == 49) return End::Checks;
    if (st == 54) {
      elec::ERRPRS(54, 0, 0, 0.0, 0.0, " ", " ");
      return End::Stop;
    }
    if (st == 66) return End::Stop;
    const End r = prepare_and_iterate();
    if (r == End::Converged && engine::next_case()) {
      // The stand-alone modes go on with the next case of the run input, set up afresh.
      tries_ = 0;
      continue;
    }
    if (r == End::Converged || r == End::Checks) return End::Checks;
    if (r == End::NewPass || r == End::Stop) return r;
    if (failed_bubble_holds_liquid2()) return End::NewPass;
    const engine::RetryLadder::Result lr = ladder_.on_failure(run_marker_);
    if (End sr = End::Failed; lr == engine::RetryLadder::Result::Exhausted && steam_from_inflows(sr)) return sr;
    if (End sr = End::Failed; lr == engine::RetryLadder::Result::Retry && steam_over_allowed_solids(sr)) return sr;
    // Near n-hexane's critical temperature the tries of a flash may all fail where the aqueous
    // liquid stands beside the n-hexane-rich fluid as the second liquid: the estimate flashes
    // that fluid of one root as vapour, and the steps from there end with their status set.
    // Water with 0.4978 mol of n-hexane at 212.80 C, 0.1 % above its three-phase bubble pressure
    // of 44.759 atm, so failed every try, one of them at 0.607 mol of that "vapour", where the
    // aqueous liquid stands beside 0.607 mol of the second liquid. Once the tries are spent the
    // point is solved so with the vapour switched off; the checks at its answer judge it (a
    // vapour below the second liquid's tangent plane, or a second liquid that is no liquid by
    // its roots, fails it).
    if (lr == engine::RetryLadder::Result::Exhausted && liquid2_after_failures_open()) {
      liquid2_after_failures_ = true;
      return liquid2_from_vapour_start();
    }
    if (lr == engine::RetryLadder::Result::Exhausted) {
      abort_listing();
      return End::Checks;
    }
    retry_listings();
    // The next try's estimate is made afresh: the vapour fill of an earlier try marks its state
    // vapour-only, and kept, that mark made every later estimate the vapour alone with the second
    // liquid held out, whose answer no second-liquid check then tests. 0.2 mol of water and 0.8
    // mol of n-hexane at 1 atm on the mixed-solvent model came back all vapour with status 0
    // from 64.83 C up to its dew point at 66.94 C (function 5), where a vapour stands over the
    // hexane liquid: the try that followed the vapour fill, on the two liquids its check found,
    // failed. A vapour-only call (function 24) keeps its own mark.
    e_.IVONLY = ivonly_entry_;
    // The stand-alone modes read the run input again: back to the start of the current case.
    if (const int m = data::CSERVS.ICMODE; m == 0 || m == 1 || m == 3) elec::case_steps::rewind_run_input();
  }
}

End Solver::prepare_and_iterate() {
  auto& c = data::CTRA2A;
  // 1-2. Target volume of a fixed volume; the phase set the set-up chose.
  if (var_fixed_named(s_.NVOLPT) && !var_fixed_named(s_.NVPTR)) e_.VOLTGT = 0.0;
  if (c.NINIT == 0) ladder_.record_setup_phase_set();
  // 3. The set-up found the system all vapour: the vapour-only state, no Newton iterations.
  run_marker_ = e_.ELECMD;
  if (engine::vapour_only_request.active) return requested_vapour_only();
  if (e_.IALLVAP != 0) return all_vapour_mode();
  // 4. No liquid to speak of.
  if (End r = End::Failed; no_liquid_shortcut(r)) return r;
  // 5. Phase markers from the start values; lagged activity coefficients restart. A try that
  // starts with the vapour in clears every vapour pairing row, those of species left out of the
  // solve too: at a try's start the hold list holds what earlier calls left, and rows kept from
  // them made the answer depend on those calls (a bubble point of pure water on the water +
  // n-butane model failed after some call sequences and solved in a fresh process).
  if (s_.NVPTR > 0 && std::abs(value(s_.NVPTR)) > 1e-30) {
    clear_pairing_rows(data::CSOL3G.NVEIG);
    s_.VELIM = 0.0;
  }
  if (e_.TWOLIQ != 0 && s_.NTOPT > 0 && std::abs(value(s_.NTOPT)) > 1e-30) {
    clear_pairing_rows(data::CSOL36.NSEIG);
    e_.SELIM = 0.0;
  }
  // The mixed-solvent model's two liquids: the two-liquid equations re-pointed.
  if (data::CSOL127.MSESW == 1 && e_.TWOLIQ != 0) elec::LLEQNS();
  // USER24 alone writes the lagged coefficients: the clear covers the entries it wrote since.
  elec::kept::clear_used(data::CSOL108.A1, elec::take_lagged_reach(), elec::names_generation());
  e_.LAGLST = 0;
  e_.LAGSW = -5;
  data::CUNTHM.KREFRESH = 1;
  // The added kinetic entries of a later kinetic step start from the previous step's amounts.
  engine::kinetic_start_values();
  // 6. Nothing condenses: the aqueous check may drop the liquid.
  if (condensation_test()) return vapour_only();
  // 7. Excess enthalpy from the start. The switch (IEXENT) is the one the residual evaluation
  // raises as well: a try starts with it off unless the case asks for the excess enthalpy from
  // the start, whatever an earlier try or call left.
  e_.IEXENT = 0;
  if (e_.IEX != 0 && ((s_.NENPTR > 0 && var_fixed_named(s_.NENPTR)) || c.IFLASH >= 5)) {
    e_.IEXENT = 1;
    e_.IPCOD8 = 0;
  }
  // 8.
  if (e_.NERR >= 20) return End::Checks;
  // 10.
  run_marker_ = e_.ELECMD;
  data::CSOL3L.ITER = 1;
  // The refresh period of the numerical derivatives, kept in the module (the Jacobian's trace
  // prints it): the run input's "NFRE" replaces the default, and a negative derivative setting
  // (the header word "NDER") lengthens it by 2.
  e_.NFREQ = (e_.NFRESW >= 1 ? e_.NFRESW : 4) + (e_.NDER < 0 ? 2 : 0);
  // Surface-complexation species with a start amount: the numerical derivatives are refreshed
  // as the switch says (every iteration).
  if (e_.ISCXIN >= 1) e_.NFREQ = e_.ISCXIN;
  // 11. All vapour, no aqueous phase.
  if (e_.NERR == 14 && e_.NOVA == 0) return vapour_only();
  if (e_.NOAQ != 0) return liquid2_only();
  // 12. The solids the caller allows, by variable number: the phase analysis proposes only these.
  {
    const auto& names = data::CSOL11B.A1;
    auto& vars = e_.LSLDFL;
    const int n = std::min({e_.NALSLD, static_cast<int>(names.size()), static_cast<int>(vars.size())});
    for (int k = 1; k <= n; ++k) vars(k) = elec::IVQT(names(k).view());
  }
  // 12-13. The run's vapour model goes into "NFUGA" (the stand-alone modes 1 and 3 keep the
  // value of their case input).
  if (run_marker_ != 0.0) {
    if (const int m = data::CSERVS.ICMODE; m != 1 && m != 3) {
      // Looked up once per names index (name_reuse), as by_name would look it up.
      static elec::ResolvedName nfuga("NFUGA");
      const auto& n = data::CSOL3L.N;
      const bool named = data::CSOL3B.NAMEV.allocated() && n.allocated() && n.size() >= 1;
      elec::vars::set(named ? nfuga.number() : 0, e_.VAPMOD);
    }
    engine::build_unknown_list();
    eliminate_equations();
  }
  // 14. A run input without its end line ends the call.
  if (data::CSOL3N.ICTRL(81) == -1) {
    elec::ERRPRS(6, 0, 0, 0.0, 0.0, " ", " ");
    return End::Stop;
  }
  // 15. The solid pointers on the first case, and on a later case whenever the layout was
  // renewed (the condition of the bounds below): every try clears the pairing list NEPTS, so a
  // later case without them left its solids unpaired. 10 mol of salt on the halite model, then
  // 1 mol, ended with -5.157 mol of halite and status 0 where the case alone has no solid.
  if (run_marker_ != 0.0 && (e_.ISETUP == 1 || s_.ISETU == 1)) elec::SPPPT();
  // 16. A later case of a multiple-case run starts from the solution of the case before it; the
  // vapour takes part when that solution has some (or the model no "V").
  if (e_.ISETUP == 0 && data::CSERVS.ICMODE != 8) {
    engine::later_case_start();
    if (s_.NVPTR <= 0 || value(s_.NVPTR) > 0.0) {
      s_.VELIM = 0.0;
      clear_pairing_rows(data::CSOL3G.NVEIG);
    } else {
      s_.VELIM = 1.0;
    }
  }
  // 17. Bounds.
  if (run_marker_ != 0.0) {
    // The stand-alone set-up pass (XINIT other than 1): the bound marks of SPBND hold exactly
    // the unknowns of the main system with a non-zero start value.
    if (e_.ISETUP == 1 && e_.XINIT != 1.0) {
      auto& mark = data::CSOL3K.A3;
      const auto& unknown = data::CSOL3G.NEPTS;
      const int nv = std::min<int>(data::CSOL3L.N(1), static_cast<int>(mark.size()));
      for (int v = 1; v <= nv; ++v)
        mark(v) = v <= unknown.size() && unknown(v) != 0 && elec::NDZERO(value(v), 0.0) ? 1 : 0;
    }
    // The try cleared the three row tables of SPBND at its start, and nothing sets them before
    // this point (only SPBND and the phase analysis of the Newton iterations do).
    if (e_.ISETUP == 1 || s_.ISETU == 1) elec::pairing_bounds_on_clear_rows();
    subsystem_bounds();
  }
  return newton();
}

// The caller asks for the vapour alone: the inflows go into the vapour at the point's
// temperature and pressure, with no Newton iterations. When a water liquid can form beside
// that vapour (the aqueous-phase check here, or the vapour's water at an activity above 1 by
// the model's own equations, which the finish checks judge as for every vapour answer) the
// vapour alone is not the state at that temperature and pressure: the point fails rather than
// report a vapour that would condense.
End Solver::requested_vapour_only() {
  run_marker_ = 1.0;
  e_.IVFUGS = 1;
  e_.NOAQ = 1;
  s_.VELIM = e_.SELIM = e_.LQ2STA = 0.0;
  e_.NERR = 0;
  elec::VAPFIL(0);
  if (e_.NERR == 1) return End::Checks;
  int present = 0, aux = 0;
  elec::AQPCHK(present, aux);
  if (present > 0) {
    engine::vapour_only_request.liquid_forms = true;
    e_.NERR = 1;
    return End::Checks;
  }
  // The check builds its own trial phase: the vapour state again before the finish.
  elec::VAPFIL(0);
  if (e_.NERR == 1) return End::Checks;
  return finish();
}

End Solver::all_vapour_mode() {
  e_.IVFUGS = 1;
  const auto& a = data::CSOL2A;
  // The inflows go in as a copy: the vapour-only state may scale its amounts.
  std::vector<double> amounts(static_cast<std::size_t>(std::max(a.NI, 1)), 0.0);
  for (int j = 1; j <= a.NI; ++j) amounts[static_cast<std::size_t>(j - 1)] = data::CSOL3E.VALI(j);
  int code = 1;
  double tc = value(s_.NTPTR) - 273.15, pa = value(s_.NPTPTR), h = 0.0;
  elec::VAPEQ(code, tc, pa, base::ArrayRef<double, 1>(amounts.data(), a.NI), h);
  run_marker_ = 1.0;
  return finish(2);
}

// A start of the aqueous model (more than one aqueous species) that the estimate left without
// liquid, beside a vapour and a solid holding the rest of the inflows (steam over halite, say),
// and in which the aqueous-phase check finds that no liquid can form. Such a start has no
// Newton step: the liquid's mole fractions multiply an amount of 1e-60, their columns vanish
// and the matrix is singular at the first iteration, before the step could bound the liquid
// amount and hand the point to the aqueous-phase check; every try then fails, while a warm
// start that keeps a trace of liquid converges to the same vapour and solid. The no-liquid
// shortcut, which otherwise serves only a single aqueous species or the mixed-solvent model,
// takes this start as it is: its balance check still sends a start that does not hold the
// inflows to the Newton iterations.
bool Solver::dry_start_with_solids() {
  if (s_.NVPTR <= 0 || !(value(s_.NVPTR) > 0.0) || e_.NOVA != 0) return false;
  if (!solid_present()) return false;
  // The check builds its trial phase in the values and its fill of the vapour leaves its own
  // status: the start and the try's status go back as they were.
  auto& av = data::CSOL3L.AV;
  const std::vector<double> start(av.data(), av.data() + av.size());
  const int nerr = e_.NERR;
  int present = 1, aux = 0;
  elec::AQPCHK(present, aux);
  std::copy(start.begin(), start.end(), av.data());
  e_.NERR = nerr;
  return present <= 0;
}

// Whether the state holds a solid (a precipitate or a solid species of positive amount).
bool Solver::solid_present() const {
  const auto& cls = data::CSOL2E;
  for (int s = 1; s <= data::CSOL2A.NU; ++s)
    if (cls.IPPT(s) + cls.IDOT(s) > 0 && value(elec::vars::of(data::CSOL5D.NVLOC, s)) > 0.0) return true;
  return false;
}

// The molality at which a brine of the state's solids dissolved in water (mol of solid per kg
// of water) holds its water at the activity of the state's vapour, where the vapour would
// dissolve those solids into it: the brine saturated with them (with the first of them to reach
// saturation as the brine grows more concentrated) holds its water at a lower activity than the
// vapour's. 0 where the vapour stands over the solids, or where no such judgement is made (an
// activity model other than Pitzer's, a computed temperature or pressure).
double Solver::deliquescence_molality() const {
  if (data::CSOLRD.IPZMOD < 1 || s_.NIPTR <= 0) return 0.0;
  const double aw = vapour_water_activity();
  if (!(aw > 0.0 && aw < 1.0)) return 0.0;
  const double lnaw_vapour = std::log(aw);
  const auto& cls = data::CSOL2E;
  const int nu = data::CSOL2A.NU;
  std::vector<double> solids(static_cast<std::size_t>(nu) + 1, 0.0), brine(static_cast<std::size_t>(nu) + 1, 0.0);
  for (int s = 2; s <= nu; ++s)
    if (cls.IPPT(s) + cls.IDOT(s) > 0) solids[static_cast<std::size_t>(s)] = value(elec::vars::of(data::CSOL5D.NVLOC, s));
  const std::vector<Dissolution> reactions = dissolve(solids, brine);
  double total = 0.0;  // mol of the solids dissolved
  for (const Dissolution& d : reactions) total += solids[static_cast<std::size_t>(d.solid)];
  if (reactions.empty() || !(total > 0.0)) return 0.0;
  // The brine's solutes at B mol of solids per kg of water go into the liquid's variables (mole
  // fractions at the water's mole fraction as it is, and the ionic strength) for the activity
  // model; the values are put back at the end.
  const auto& ix = data::CUNTHM.IXVAR;
  const auto& z = data::CSOL2F.ZERM;
  const double xw = elec::vars::by_name("H2O");
  if (!(xw > 0.0)) return 0.0;
  std::vector<std::pair<int, double>> kept;
  auto keep = [&](int iv) {
    for (const auto& k : kept)
      if (k.first == iv) return;
    kept.emplace_back(iv, value(iv));
  };
  std::vector<int> solutes;
  for (int s = 2; s <= nu; ++s)
    if ((cls.IION(s) != 0 || cls.IAQ(s) != 0) && !elec::vars::outside(s, ix.extent(1)) && ix(s) > 0) {
      solutes.push_back(s);
      keep(ix(s));
    }
  keep(s_.NIPTR);
  const double per_kg = std::exp(elec::phases::scaling::kScale);
  std::vector<double> lng(static_cast<std::size_t>(nu) + 1, 0.0);
  const base::ArrayRef<double, 1> lngs(lng.data(), static_cast<base::idx>(lng.size()));
  // ln of the largest saturation of the solids' reactions in the brine at B; LNAW takes its ln a_w.
  auto saturation = [&](double b, double& lnaw) {
    double ionic = 0.0;
    for (int s : solutes) {
      const double m = b * brine[static_cast<std::size_t>(s)] / total;
      elec::vars::set(ix(s), m * xw / per_kg);
      ionic += 0.5 * z(s) * z(s) * m;
    }
    elec::vars::set(s_.NIPTR, ionic);
    std::fill(lng.begin(), lng.end(), 0.0);
    elec::PITZGAM(lngs, lnaw);
    double most = -HUGE_VAL;
    for (const Dissolution& d : reactions) {
      double lnq = 0.0;
      bool open = true;
      for (const auto& [sp, c] : d.terms) {
        const double m = b * brine[static_cast<std::size_t>(sp)] / total;
        if (sp == 1) lnq += c * lnaw;
        else if (m > 0.0) lnq += c * (std::log(m) + lngs(sp) - elec::phases::scaling::kScale);
        else open = false;
      }
      if (open) most = std::max(most, -(lnq - d.lnk) / d.solid_coef);
    }
    return most;
  };
  // The molality of saturation, bracketed by halving or doubling from 1 mol/kg, then halved in
  // ln B; below it, the molality whose water activity is the vapour's.
  double lnaw = 0.0, lo = 1.0, hi = 1.0, found = 0.0;
  bool bracketed = true;
  if (saturation(1.0, lnaw) > 0.0) {
    while (bracketed && saturation(lo, lnaw) > 0.0) bracketed = (lo *= 0.5) >= 1e-8;
    hi = 2.0 * lo;
  } else {
    while (bracketed && !(saturation(hi, lnaw) > 0.0)) bracketed = (hi *= 2.0) <= 1e3;
    lo = 0.5 * hi;
  }
  if (bracketed) {
    for (int k = 0; k < 60; ++k) {
      const double mid = std::sqrt(lo * hi);
      (saturation(mid, lnaw) > 0.0 ? hi : lo) = mid;
    }
    saturation(lo, lnaw);
    if (lnaw_vapour > lnaw) {
      double dilute = lo * 1e-8, concentrated = lo;
      for (int k = 0; k < 80; ++k) {
        const double mid = std::sqrt(dilute * concentrated);
        saturation(mid, lnaw);
        (lnaw > lnaw_vapour ? dilute : concentrated) = mid;
      }
      found = dilute;
    }
  }
  for (const auto& k : kept) elec::vars::set(k.first, k.second);
  elec::PITZGAM(lngs, lnaw);  // its work tables back at the state's liquid
  return found;
}

// The no-liquid shortcut; true when it decided the point (R holds how it ends).
bool Solver::no_liquid_shortcut(End& r) {
  const int msesw = data::CSOL127.MSESW;
  if (!(msesw == 0 || msesw == 1)) return false;
  if (s_.NVPTR <= 0 || s_.NLIQPT <= 0 || data::CSOL3L.KV(5, s_.NLIQPT) != 1) return false;
  if (!(data::CSOL3L.KV(5, s_.NVPTR) == 1 || msesw == 1)) return false;
  // 1. Total inflow and liquid.
  const auto& a = data::CSOL2A;
  double total = 0.0;
  for (int j = 1; j <= a.NI; ++j) total += value(elec::vars::of(e_.INFVAR, j));
  const bool toto = e_.TWOLIQ != 0 && s_.NTOPT > 0;
  const double liquid = value(s_.NLIQPT) + (toto ? value(s_.NTOPT) : 0.0);
  if (!(total > 0.0) || liquid / total > 1e-8) return false;
  if (msesw == 0 && e_.ISNGAQ != 1 && !dry_start_with_solids()) return false;
  // 2. The liquid goes; a vapour of nothing goes too.
  elec::vars::set(s_.NLIQPT, 0.0);
  if (toto) elec::vars::set(s_.NTOPT, 0.0);
  if (value(s_.NVPTR) / total < static_cast<double>(1e-16f)) {
    elec::vars::set(s_.NVPTR, 0.0);
    s_.VELIM = 1.0;
  }
  elec::QOSETU();
  int iv = 0;
  elec::vars::by_name("NFUGA", iv);
  elec::vars::set(iv, e_.VAPMOD);
  run_marker_ = 1.0;
  // 3. Enthalpy given: a secant search on "T" (IFLASH 6) or "PT" (IFLASH 5).
  const int flash = data::CTRA2A.IFLASH;
  if ((flash == 5 || flash == 6) && s_.NFEPTR > 0) {
    const int x_var = flash == 6 ? s_.NTPTR : s_.NPTPTR;
    double x = value(x_var), xold = 0.0, fold = 0.0;
    const double target = value(s_.NFEPTR);
    const double tol = static_cast<double>(0.001f) * 0.5 * total;
    for (int k = 1; k <= 21; ++k) {
      elec::SPFNEV();
      const double f = value(s_.NESPT) + value(s_.NEVPTR);
      int go = 0;
      elec::CONVG(k, target, x, f, xold, fold, 50.0, tol, go);
      if ((flash == 6 && x <= 150.0) || (flash == 5 && x <= 0.0)) return false;  // abandoned
      elec::vars::set(x_var, x);
      if (go == 0) break;
    }
  }
  // 4. The state without liquid.
  elec::REMH2O();
  evaluate_with_heat_capacities();
  elec::vars::set(s_.NENPTR, elec::USER20(31));
  elec::vars::set(s_.NVOLPT, elec::USER20(41));
  // The feed enthalpy from that enthalpy: left alone, it broke the flow-enthalpy equation (steam
  // beside halite at 200 C: "ENTHALPY" -56379.9 against a flow enthalpy of 0).
  elec::phases::feed_enthalpy_from_total();
  // 5. All vapour, or a balanced state.
  if (msesw == 1) {
    std::vector<double> x(static_cast<std::size_t>(std::max(a.NI, 1)), 0.0);
    int ok = 1;
    elec::VAPMOL(0, ok, base::ArrayRef<double, 1>(x.data(), a.NI));
    if (ok == 0) {
      r = vapour_only();
      return true;
    }
  }
  double err = 0.0;
  elec::CKMASS(err);
  if (std::abs(err) < 1e-4) {
    // Beside a solid, water condenses below pure water's activity into a brine that dissolves
    // the solid, which the aqueous-phase check does not see (its trace liquid leaves the solids
    // out): halite's model with 3.766 mol of NaCl per kg of water at 205.6 C came back as steam
    // over halite at 12.64 to 12.8 atm, above the 12.634 atm at which a saturated brine stands
    // beside both, where the model's state is the vapour over a brine below halite's solubility.
    // A state of vapour and solid is solved again from the liquid once (liquid_start). Where that
    // pass comes back here with little salt (the iterations shrink the liquid to a trace again),
    // the vapour and the solid stand only where the vapour's water activity is at most that of
    // the brine saturated with the solids; above it the solids dissolve into a brine beside the
    // vapour (halite's model with 0.0134 mol of NaCl in 55.508 mol of water at 198.28 C came back
    // as steam over halite at 10.87 to 10.9 atm, above the 10.8617 atm of the saturated brine).
    // The point is then solved again once from that brine (brine_start); where that pass comes
    // back here too, the try fails.
    if (msesw == 0 && solid_present() && vapour_water_activity() > 0.0) {
      if (!liquid_start_taken_) {
        r = liquid_start();
        return true;
      }
      if (const double b = deliquescence_molality(); b > 0.0) {
        if (!brine_start_taken_) {
          r = brine_start(b);
          return true;
        }
        elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
        e_.NERR = 1;
        r = End::Failed;
        return true;
      }
    }
    // The state's vapour is judged here as finish_checks judges every other answer's (which
    // finish(5) does not run): water with 1.13e-6 mol of NaCl on halite's model at 0.633 atm,
    // 0.05 K below water's boiling point, came back as steam over halite with status 0, its
    // water at the activity 1.002, where the liquid alone stands. The start from a vapour over
    // solids that got there counts as the start from the liquid, so such a try fails.
    if (water_condenses_from_vapour(r)) return true;
    r = finish(5);
    return true;
  }
  return false;
}

// The condensation test: true when the aqueous check dropped the liquid.
bool Solver::condensation_test() {
  const int flash = data::CTRA2A.IFLASH;
  if (e_.ISNGAQ != 0 || s_.NLIQPT <= 0 || value(s_.NLIQPT) > 0.0) return false;
  if (!(flash <= 0 || flash == 5 || flash == 6) || e_.TWOLIQ != 0 || var_fixed_named(s_.NLIQPT)) return false;
  // 1. The vapour the inflows allow.
  const auto& a = data::CSOL2A;
  const double v_before = value(s_.NVPTR);
  elec::QOSETU();
  std::vector<double> y(static_cast<std::size_t>(std::max(a.NI, 1)), 0.0);
  int ok = 0;
  elec::VAPMOL(0, ok, base::ArrayRef<double, 1>(y.data(), a.NI));
  if (ok > 0) return false;
  // 2-3. Sum of K y P over the input species that have a vapour species.
  const double P = value(s_.NPTPTR);
  elec::QOKCALC(a.NK, value(s_.NTPTR), P);
  double sum = 0.0;
  for (double v : y) sum += v;
  if (sum <= 0.0) sum = 1.0;
  double S = 0.0;
  for (int sp = 2; sp <= a.NP + 1; ++sp) {  // the vapour species follow water
    const int j = data::CSOL5H.NSPIN(sp);
    if (j < 1 || j > a.NI) continue;
    S += engine::vapour_k(std::string("K") + std::string(data::CSOL2J.VNAME(sp).trimmed())) *
         (y[static_cast<std::size_t>(j - 1)] / sum) * P;
  }
  // 4. The aqueous check decides.
  const double limit = data::CSOL127.MSESW == 1 ? 0.5 : 0.01;
  if (S < limit && s_.NVPTR > 0 && data::CSOL3L.KV(8, s_.NVPTR) > 0 && e_.NOVA == 0) {
    int res = 1, aux = 0;
    elec::AQPCHK(res, aux);
    if (res == 0) {
      e_.NOAQ = 1;
      run_marker_ = 1.0;
      return true;
    }
  }
  elec::vars::set(s_.NVPTR, v_before);
  return false;
}

void Solver::eliminate_equations() {
  const auto& a = data::CSOL2A;
  auto& el = data::CSOL5H.IELIM;
  elec::QOSETU();
  for (int s = 1; s <= a.NU; ++s) el(s) = data::CSOL3G.NELIM3G(s) == 0 ? 0 : 1;
  if (e_.IXCLMK.allocated())
    for (int s = 1; s <= a.NU; ++s) {
      const int v = std::abs(elec::vars::of(data::CSOL5D.NVLOC, s));
      if (v >= 1 && v <= e_.IXCLMK.size()) e_.IXCLMK(v) = el(s) == 1 ? 0 : 1;
    }
  elec::LAP7();
  // Per block (ALG number): its writers (the eliminations here, in the exchange and equation-list
  // steps and in the phase checks' solid rows, the heat capacities' copy put back) write block
  // numbers only, which the layout keeps below its block count and the model's equation count.
  const int blocks = a.NK + e_.NQBAL + e_.NRGDEP + s_.NTWOL + a.NKINADD + 9;
  elec::kept::clear_used(data::CSPEV.A1, std::max(blocks, data::CSOL3L.N(2)), elec::names_generation());
  const auto& cls = data::CSOL2E;
  const int nk = a.NK, nq = e_.NQBAL;
  const int neutrality = modelfile::control_item(77);  // below 2: the model has the equation
  e_.IHEXCL = 0;
  if (e_.NOAQ == 0 && neutrality < 2) {
    bool ion = false;
    for (int s = 1; s <= a.NU; ++s)
      if (cls.IION(s) != 0 && el(s) == 1) ion = true;
    if (!ion) eliminate_block(1);
    const int h = cls.NHION;
    if (h >= 1 && el(h) != 1) {
      eliminate_block(nk + nq + 7);
      e_.IHEXCL = 1;
    }
    // A mixed-solvent system without ions may take the equation of state's analytic cubic root
    // when its pressure search fails.
    if (data::CSOL127.MSESW == 1 && !ion && e_.ISNGAQ == 0) e_.ICUBFB = 1;
  }
  // Reactions with an excluded species, unless a solid takes part.
  const auto& q = data::CSOL5H.NEQSPE;
  for (int j = 2; j <= nk + 1 && j <= q.extent(1); ++j) {
    bool out = false, solid = false;
    for (int m = 1; m <= 10 && m <= q.extent(2) && q(j, m) != 0; ++m) {
      const int sp = q(j, m);
      if (sp < 1 || sp > a.NU) continue;
      if (el(sp) != 1) out = true;
      if (cls.ISOL(sp) > 0) solid = true;
    }
    if (out && !solid) eliminate_block(j);
  }
  elimination_table("   QOSOLV, AFTER 220 LOOP");
  // Ion exchange: the exchange reactions a site cannot carry, or whose species are out, go too.
  int exchange_removed = 0;
  elec::IONEXEQU(exchange_removed);
  if (e_.NOAQ != 0)
    for (int p = 1; p <= nk + 1; ++p) eliminate_block(p);
  // Material balances whose species all stay out.
  const auto& ms = data::CSOL5H.NMASPE;
  for (int k = 1; k <= nq && k <= ms.extent(1); ++k) {
    if (neutrality == 1 && (k == 1 || k == nq)) continue;  // the overall balances always stay
    bool any = false;
    for (int m = 1; m <= ms.extent(2) && ms(k, m) > 0; ++m)
      if (ms(k, m) <= a.NU && el(ms(k, m)) == 1) any = true;
    if (!any) eliminate_block(nk + 1 + k);
  }
  elimination_table("   QOSOLV, AFTER 250 LOOP");
  engine::kinetic_blocks();
  engine::second_liquid_blocks();
  elimination_table("   QOSOLV, AFTER 260 LOOP");
  elec::REDEQN();
}

void Solver::subsystem_bounds() {
  // A second liquid that takes part has no pairing rows: rows that an earlier try left while it
  // held the liquid out would keep its amount and composition out of the solve. The same holds
  // for a vapour that the phase check lets in during the iterations: with its pairing rows
  // left, its equilibrium equations stayed out and the point converged with a vapour that was
  // in equilibrium with neither liquid.
  if (e_.SELIM == 0.0) clear_pairing_rows(data::CSOL36.NSEIG);
  // Cleared here, the vapour flags stay clear below until the vapour's own bounds: only the
  // control items and the bound vectors are written in between. The rows of the vapour
  // log-fractions of species left out of the solve stay, as the phase check keeps them when it
  // lets the vapour in.
  const bool vapour_flags_clear = s_.VELIM == 0.0 && data::CSOL3G.NVEIG.allocated();
  if (vapour_flags_clear) elec::release_vapour_pairings();
  if (s_.VELIM == 0.0 && e_.SELIM == 0.0) return;
  auto& ictrl = data::CSOL3N.ICTRL;
  ictrl(78) = -1;
  ictrl(89) = 1;
  const auto& kv = data::CSOL3L.KV;
  auto& lo = data::CSOL3J.A6;
  auto& up = data::CSOL3J.A7;
  const auto& vep = data::CSOL3G.NVEPTS;
  for (int v = 1; v <= std::min<int>(data::CSOL3L.N(1), static_cast<int>(vep.size())); ++v) {
    if (vep(v) == 0) continue;
    const int p = kv(8, v);
    if (p >= 1 && p <= lo.size() && p <= up.size()) lo(p) = -1e30, up(p) = 1e30;
  }
  if (s_.NVPTR > 0) {
    if (!vapour_flags_clear) clear_pairing_rows(data::CSOL3G.NVEIG);
    if (s_.VELIM > 0.0 || std::abs(value(s_.NVPTR)) <= 1e-30) {
      s_.VELIM = 1.0;
      elec::vars::set(s_.NVPTR, 0.0);
      elec::SVBND();
    }
  }
  if (e_.TWOLIQ != 0 && s_.NTOPT > 0) {
    clear_pairing_rows(data::CSOL36.NSEIG);
    if (e_.SELIM > 0.0 || std::abs(value(s_.NTOPT)) <= 1e-30) {
      e_.SELIM = 1.0;
      elec::vars::set(s_.NTOPT, 0.0);
      elec::SSBND();
    }
  }
  data::CSOL3L.ITER = 1;
  ictrl(78) = 0;
  e_.RNORM0 = e_.RNORM1 = 1e30;
  e_.IVFUGS = 1;
}

void Solver::restart_iterations(bool clear_pcod8) {
  data::CSOL3L.ITER = 1;
  e_.LAGNXT = 0;
  e_.RNORM0 = e_.RNORM1 = 1e30;
  e_.IVFUGS = 1;
  e_.IEXENT = 0;
  if (e_.IEX != 0 && ((s_.NENPTR > 0 && var_fixed_named(s_.NENPTR)) || data::CTRA2A.IFLASH >= 5)) {
    e_.IEXENT = 1;
    if (clear_pcod8) e_.IPCOD8 = 0;
  }
  elec::SPFNEV();
  subsystem_bounds();
}

End Solver::newton() {
  auto& c = data::CSOL3L;
  const auto& a = data::CSOL2A;
  const auto& cls = data::CSOL2E;
  for (;;) {
    // 1-3.
    if (e_.IVFUGS == 0 && (e_.RNORM1 < 0.1 || c.ITER >= 5)) include_vapour_fugacity();
    ++iterations_;
    if ((e_.IABORT & 1) != 0) {
      e_.NERR = 54;
      elec::ERRPRS(54, 0, 0, 0.0, 0.0, " ", " ");
      return End::Stop;
    }
    // 4. Residuals, Jacobian and step.
    int idone = 0;
    e_.RNORM0 = e_.RNORM1;
    // The derivative setting goes in as the step's flag, which it clears: a negative setting
    // lengthens the refresh period of the first solve only (kept, it lengthened every later
    // case's as well).
    elec::SPEXC2(idone, e_.RNORM1, e_.NREAC, e_.NFREQ, e_.NDER);
    if (iterations_ == 1) block_tables();
    // 5. Aqueous phase vanished. A point that SUBNOAQ settles without the aqueous phase is
    // finished here: the loop, not the phase routines it calls, owns the order of its steps,
    // and SUBNOAQ's answer is already the solved point without that phase.
    if (e_.NERR == 17) {
      int ok = 1;
      elec::SUBNOAQ(ok);
      if (ok == 0) {
        e_.NERR = 0;
        // SUBNOAQ leaves the definition pass on for the iterations it expects to follow; the
        // point is finished here instead, so the pass goes off after it as at the end of the
        // iterations, or every Newton iteration of the next call would evaluate the
        // definitions too.
        const End r = finish();
        e_.IDFLIM = 0;
        return r;
      }
    }
    // 6. All vapour.
    if (e_.IALVFL != 0) {
      e_.IVFUGS = 1;
      e_.NOAQ = 1;
      s_.VELIM = e_.SELIM = e_.LQ2STA = 0.0;
      e_.IALVFL = 0;
      e_.NERR = 0;
      elec::REMH2O();
      elec::vars::set(s_.NLIQPT, 0.0);
      if (liquid2_fill_allowed()) return liquid2_only();
      return vapour_only();
    }
    // 7. Removal of vanished solids: while the large-step marker is set, a solid whose amount
    // has fallen strictly between 0 and 1e-8 is removed; the marker is cleared after it.
    // The gate is SLDREM's own (0 < x < 1e-8), not "below 1e-8 and not 0": a solid at a small
    // negative amount would call SLDREM, which removes nothing, and still count as a removal
    // and skip an iteration's step; the Newton step's bounds bring such an amount back.
    if (c.ITER % 5 == 0 && removals_ < 13 && e_.LRGSTP != 0) {
      bool vanished = false;
      for (int s = 1; s <= a.NU; ++s) {
        if (cls.IDOT(s) + cls.IPPT(s) <= 0) continue;
        const double x = value(elec::vars::of(data::CSOL5D.NVLOC, s));
        if (x > 0.0 && x < 1e-8) vanished = true;
      }
      if (vanished) {
        elec::SLDREM();
        ++c.ITER;
        ++removals_;
        e_.LRGSTP = 0;
        continue;
      }
    }
    // 8. Phase check during the iterations, then the solid-change restart. The check runs on
    // the loop's schedule: at iteration 1 and 19 once a retry has marked a solid change
    // (ISOLMK). There is no periodic check every NPHINT iterations: its period comes only with a
    // stand-alone case's input, which no engine call carries.
    if (e_.ISOLMK >= 1 && data::CSOL5L.NSOL > 0 && e_.NALSLD >= 0 && e_.SCAL == 0 &&
        ((c.ITER == 1 && solid_changes_ == 0) || (c.ITER == 19 && solid_changes_ < 25))) {
      e_.LAGSW = -5;
      int nchg = 0;
      const int mode = c.ITER == 1 ? 2 : (solid_changes_ % 4 == 0 ? 101 : 1);
      elec::PHASEX(mode, nchg);
      if (e_.NERR == 54) return End::Stop;
      if (nchg == 0 && solid_changes_ >= 7) solid_changes_ = 100;
      e_.LAGNXT = std::min(e_.LAGNXT, 17);
      const int iv = s_.NIPTR;
      if (iv > 0 && data::CSOL3L.KV(8, iv) > 0) {
        const double I = value(iv);
        if (I < 1e-5) elec::vars::set(iv, 2.0);
        else if (I > 15.0 && solid_changes_ < 10) elec::vars::set(iv, 10.0);
        if (solid_changes_ < 11 && (I > 15.0 || solid_changes_ < 6)) {
          const auto& kind = data::CSOL5C.NWHA;
          const auto& names = data::CSOL3B.NAMEV;
          for (int v = 1; v <= std::min<int>(c.N(1), static_cast<int>(kind.size())); ++v) {
            if (kind(v) != 1) continue;
            const std::string n(names(v).view());
            if (n.find("AQ ") == std::string::npos && n.find("ION ") == std::string::npos) continue;
            const double x = value(v);
            if (x >= -4.606 && std::exp(x) >= 0.01) elec::vars::set(v, -4.605170185988091);
          }
        }
      }
      ++solid_changes_;
      {
        char line[80];
        std::snprintf(line, sizeof line, "  ******* Number of Solid changes=%3d  iteration=%3d", nchg, solid_changes_);
        announce(line, {line});
      }
      c.ITER = 1;
      e_.RNORM0 = e_.RNORM1 = 1e30;
      e_.IVFUGS = 1;
      restart_iterations(true);
      continue;
    }
    // 9. Step, update and convergence test.
    if (e_.NERR != 0) {
      if (e_.NERR == 1 && liquid_still_shrinking()) return start_from_iterate();
      return End::Failed;
    }
    int code = 0;
    int isign = 0;
    int iconv = 0;
    double dxnorm = 0.0;
    const double t_before = value(s_.NTPTR), p_before = value(s_.NPTPTR);
    step_start_.resize(static_cast<std::size_t>(std::max(0, data::CSOL3M.NADIR(1, 2))));
    for (std::size_t i = 0; i < step_start_.size(); ++i) step_start_[i] = c.AV(static_cast<int>(i) + 1);
    elec::SPEXC3(isign, iconv, dxnorm, e_.RNORM1, code);
    if (code == 4) damp_pressure_swing(p_before);
    if (code == 4) keep_vapour_on_real_root();
    if (code == 0 && stale_convergence()) code = 4;
    if (s_.NLIQPT > 0) {
      if (c.ITER <= 2) liquid_steps_.clear();
      liquid_steps_.push_back(value(s_.NLIQPT));
    }
    if (e_.IPCOD8 != 0) {
      e_.IEX = 0;
      e_.IEXENT = 0;
    }
    // A converged step whose unknowns are those its residual evaluation saw has the
    // definitions of the point already (solver.hpp, converged_at_evaluated_point).
    const bool evaluated = code == 0 && e_.IPCOD8 == 0 && elec::converged_at_evaluated_point() &&
                           elec::converged_definitions_skip::enabled();
    if ((code == 0 || code == 1) && !evaluated) elec::SPDEFN(2);
    if (c.ITER == 2) elec::ACSAVE();
    if (e_.NERR != 0) return End::Failed;
    if (data::CSOL3N.ICTRL(78) == -1) subsystem_bounds();
    // 10.
    if (code == 4) {
      if (superheated(t_before, p_before)) {
        // The phase check of the converged point (step 11.2), made now: it brings the vapour
        // in, and the iterations start again with it.
        if (e_.IPHCST != 2) e_.IPHCST = 1;
        End r = End::Converged;
        if (phase_check(r)) return r == End::Finished ? End::Converged : r;
        if (e_.IPHCST != 1) {
          restart_iterations(false);
          continue;
        }
      }
      if (e_.IEX != 0 && e_.IEXENT == 0 && (c.ITER > 5 || e_.RNORM1 <= 1e-4)) {
        include_excess_enthalpy();
        elec::SPFNEV();
      }
      continue;
    }
    if (code == 1) {
      if (e_.NCHEM == 1 && e_.NOTR == 0) elec::ERRPRS(7, e_.ITRLIM, 0, 0.0, 0.0, " ", " ");
      e_.NERR = 1;
      return End::Failed;
    }
    if (code != 0) {  // no other code comes without a status
      e_.NERR = std::max(e_.NERR, 1);
      return End::Failed;
    }
    if (e_.IEX != 0 && e_.IEXENT == 0) {
      include_excess_enthalpy();
      continue;
    }
    if (c.JBOUND >= 1) {
      c.JBOUND = -1;
      continue;
    }
    if (e_.IVFUGS == 0) {
      include_vapour_fugacity();
      elec::SPFNEV();
      elec::SPDEFN(2);
      if (s_.NVPTR > 0 && value(s_.NVPTR) > 0.0) continue;
    }
    const End r = converged_steps();
    if (r == End::Restart) continue;
    if (r == End::Failed && e_.NERR == 0) e_.NERR = 1;
    if (r == End::Converged) return finish();
    if (r == End::Finished) return End::Converged;
    return r;
  }
}

// Checks after convergence; End::Converged goes on to the finishing steps, End::Restart
// iterates on (the restart has been made), End::Finished: a shortcut finished the point.
End Solver::converged_steps() {
  auto& c = data::CSOL3L;
  trace_line("QOSOLV, CONVERGED", 2);
  converged_dump(run_marker_);
  c.JBOUND = -1;
  if (e_.IPHCST != 2) e_.IPHCST = 1;
  // 11.1 The liquid has vanished: all vapour. (Every shipped model defines "H2O" as the
  // exponential of "LH2O", which is never negative: only a model that defines it otherwise
  // gets here.)
  if (s_.NH2PTR > 0 && value(s_.NH2PTR) < 0.0) {
    for (int v : {s_.NH2PTR, s_.NIPTR, s_.NDLPTR, s_.NELPTR}) elec::vars::set(v, 0.0);
    const auto& a = data::CSOL2A;
    double vap = 0.0;
    for (int s = 2; s <= a.NP + 1; ++s) {
      const int in = data::CSOL5H.NSPIN(s);
      if (in >= 1 && in <= a.NI) vap += data::CSOL3E.VALI(in);
    }
    elec::vars::set(s_.NVPTR, vap);
    std::vector<double> y(static_cast<std::size_t>(std::max(a.NP, 1)), 0.0);
    if (vap == 0.0) {
      e_.NERR = 1;  // no vapour amount to share out: the try fails instead of dividing by zero
      return End::Failed;
    }
    for (int s = 2; s <= a.NP + 1; ++s) {
      const int in = data::CSOL5H.NSPIN(s);
      if (in < 1 || in > a.NI) continue;  // a vapour species without input species takes no share
      const double x = data::CSOL3E.VALI(in) / vap;
      y[static_cast<std::size_t>(s - 2)] = x;
      elec::vars::set(elec::vars::of(data::CSOL5D.NVLOC, s), x);
      elec::vars::set(elec::vars::of(data::CSOL5D.NALOC, s), x > 0.0 ? std::log(x) : kLogZero);
    }
    double h = 0.0, dh = 0.0;
    std::vector<double> hi(y.size(), 0.0);
    const double tf = (value(s_.NTPTR) - 273.15) * 1.8 + 32.0;
    elec::ENTHAS(tf, value(s_.NPTPTR), a.NP, y.data(), 2, h, 0, hi.data(), dh, a.NP, a.NI);
    elec::vars::set(s_.NEVPTR, h * vap);
    elec::vars::set(s_.NENPTR, h * vap);
    elec::ERRPRS(1, 0, 0, 0.0, 0.0, " ", " ");
    skip_vapour_eos_ = true;
    return End::Converged;
  }
  // 11.2 Final phase check. A bubble point of one liquid to which the check adds the second
  // liquid keeps its pressure (the start of a new pass, see finish_checks).
  const bool one_liquid_bubble = data::CTRA2A.IFLASH == 1 && var_fixed_named(s_.NVPTR) && e_.TWOLIQ != 0 &&
                                 s_.NTOPT > 0 && value(s_.NTOPT) <= 0.0;
  const double p_converged = value(s_.NPTPTR);
  if (e_.IPHCST == 2) {
    e_.IPHCST = 1;
  } else {
    End r = End::Converged;
    if (phase_check(r)) return r;
  }
  // 11.3
  c.JBOUND = -1;
  if (e_.IPHCST == 1 && e_.NERR == 1) {
    ladder_.close_for_final_check();
    return End::Failed;
  }
  // 11.4
  if (e_.NVCHK >= 12 || e_.NOCHK >= 12) {
    e_.NVCHK = e_.NOCHK = 0;
    e_.NERR = 1;
    return End::Failed;
  }
  if (e_.IPHCST != 1) {
    if (one_liquid_bubble && value(s_.NTOPT) > 0.0) one_liquid_bubble_p_ = p_converged;
    restart_iterations(false);
    return End::Restart;
  }
  // Fixed-volume case: one step of the volume search.
  if (data::CTRA2A.IFLASH == 99 && s_.NXCHG == 1 && e_.VOLTGT > 0.0 && s_.NVPTR > 0) {
    double vap = value(s_.NVPTR);
    int ret = 0;
    elec::CONVERGE_VOLUME(data::CSERVS.IPROUE, volume_steps_, e_.VOLTGT, value(s_.NVOLPT), value(s_.NPTPTR),
                          value(s_.NTPTR) - 273.15, vap, ret);
    if (volume_steps_ >= 26 && ret != 0) ret = 66;
    if (ret == 1) {
      elec::vars::set(s_.NVPTR, vap);
      data::CSOL3H.FIXVAL(s_.NVPTR) = vap;
      restart_iterations(false);
      return End::Restart;
    }
    if (ret == 66) e_.NERR = 66;
  }
  // 16. Phase swap, once per call, of the mixed-solvent model's two liquids: the first liquid
  // is the one that holds the key species of the second liquid less, or else the more water.
  if (!phases_swapped_ && data::CSOL127.MSESW == 1 && e_.TWOLIQ != 0 && data::CUNTHM.IMODSW == 0 &&
      s_.NLIQPT > 0 && s_.NTOPT > 0 && value(s_.NLIQPT) > 0.0 && value(s_.NTOPT) > 0.0) {
    // The mole fractions from the unknowns themselves, the logarithms the Newton step solved.
    const auto& d = data::CSOL5D;
    bool swap = false;
    if (const int key = data::CSOL2J.KEY2ND; key > 0) {
      swap = fraction_of(elec::vars::of(d.NALOC, key)) > fraction_of(elec::vars::of(d.NBLOC, key));
    } else {
      const double w1 = fraction_of(elec::vars::of(d.NALOC, 1)), w2 = fraction_of(elec::vars::of(d.NBLOC, 1));
      swap = w2 > w1 || (w1 < 0.05 && w2 < 0.05 && elec::vars::by_name("DENMAS2") > elec::vars::by_name("DENMAS"));
      if (swap && data::CSERVS.IPROUE == 1) message_lines({"     ============== SWAP PHASES ==========="});
    }
    if (swap) {
      phases_swapped_ = true;
      elec::SWAPPHAS();
      restart_iterations(false);
      return End::Restart;
    }
  }
  // 17. The liquids in their order.
  if (e_.TWOLIQ != 0) {
    int swap = 0;
    elec::CKOIL(swap);
    if (swap == 2 && data::CSERVS.IPROUE == 1) message_lines({"     ============== SWAP Liq-1 and Liq-2 ==========="});
  }
  // 18. Heat capacities, removal of marked species, definitions.
  elec::SCPCALC();
  elec::REMH2O();
  e_.IDFLIM = 1;
  elec::SPDEFN(2);
  e_.IDFLIM = 0;
  // 19. Sensitivities.
  if (sensitivities_requested()) {
    elec::SPSEN2();
    elec::REMH2O();
    if (e_.NERR >= 21) return End::Checks;
  }
  // 20. The result prints.
  result_prints(run_marker_);
  // 21.
  if (data::CSOL127.MSESW <= 0 && s_.NIPTR > 0 && value(s_.NIPTR) >= 39.0)
    elec::ERRPRS(5, 0, 0, value(s_.NIPTR), 0.0, " ", " ");
  return End::Converged;
}

// The phase check of the converged point (step 11.2): PHASEX with mode 0, and for a single
// aqueous species a new phase beyond the phase limit that may take the whole inflow. True when
// it decided the point (R: its result); false when the steps after it follow (IPHCST tells
// whether the phase set stands).
bool Solver::phase_check(End& r) {
  int nchg = 0;
  std::array<int, 4> phases{};
  int before = 0, after = 0;
  // The phase count is taken only for a single aqueous species (ISNGAQ), and a new phase counts
  // against the phase limit NPHLIM (the set-up's name of the phase-rule maximum NPHMAX): this
  // loop's gate, which the non-aqueous finish follows as well. The loop keeps its own order
  // here rather than the phase analysis's limit flag ILIMFL: that flag marks a limit step of
  // the analysis, not a phase count, and the loop owns the order of its finishing steps.
  const bool single = e_.ISNGAQ != 0;
  if (single) elec::GETPHS(before, base::ArrayRef<int, 1>(phases.data(), 4));
  elec::PHASEX(0, nchg);
  if (e_.NERR == 54) {
    r = End::Stop;
    return true;
  }
  if (single) {
    // A single aqueous species: a phase beyond the phase limit may take the whole inflow.
    elec::GETPHS(after, base::ArrayRef<int, 1>(phases.data(), 4));
    const auto& a = data::CSOL2A;
    std::vector<double> x(static_cast<std::size_t>(std::max(a.NI, 1)), 0.0);
    const base::ArrayRef<double, 1> xr(x.data(), a.NI);
    if (after > before && phases[1] == 1 && after > e_.NPHLIM) {  // a phase appeared, the vapour is there
      int ok = 1;
      elec::VAPMOL(0, ok, xr);
      if (ok == 0) {
        r = vapour_only();
        if (r == End::Converged) r = End::Finished;
        return true;
      }
    }
    if (nchg > 0 && after + nchg > e_.NPHLIM) {
      int ier = 1;
      elec::SSLDMOL(0, ier, xr);
      if (ier == 0) {
        evaluate_with_heat_capacities();
        r = finish();
        if (r == End::Converged) r = End::Finished;
        return true;
      }
    }
  }
  return false;
}

End Solver::finish(int from_step) {
  const auto& a = data::CSOL2A;
  const double T = value(s_.NTPTR), P = value(s_.NPTPTR);
  if (from_step > 1) skip_vapour_eos_ = true;
  // 1. Equation of state of the vapour.
  const bool eos = !skip_vapour_eos_;
  skip_vapour_eos_ = false;
  int vapour_code = 0;
  if (eos && s_.NVPTR > 0 && value(s_.NVPTR) > 0.0 && a.NP > 0) {
    std::vector<double> y(static_cast<std::size_t>(a.NP), 0.0), phi(static_cast<std::size_t>(a.NP), 0.0);
    for (int s = 2; s <= a.NP + 1; ++s) y[static_cast<std::size_t>(s - 2)] = value(elec::vars::of(data::CSOL5D.NVLOC, s));
    double z = 0.0, hdep = 0.0, sdep = 0.0;
    int ierr = 0;
    if (static_cast<int>(std::lround(e_.VAPMOD)) == 3)  // the NAKA vapour model
      elec::NAKAZ(T, P, base::ArrayRef<const double, 1>(y.data(), a.NP), base::ArrayRef<double, 1>(phi.data(), a.NP),
                  z, hdep, ierr);
    else
      elec::SRKF(T, P, y.data(), 2, 2, phi.data(), z, hdep, sdep, ierr);
    const int mode = e_.NCHEM;
    // A vapour whose fugacity coefficients the model defines by constants alone (the shipped
    // models: an ideal vapour) is the model's own whatever the cubic equation finds: its lack of
    // a vapour root (a dense, mostly n-butane vapour above butane's critical temperature) says
    // nothing about that vapour. Solved again without the vapour, the point came back as the
    // liquid alone with status 0 below its own bubble pressure (water with 0.33 mol of n-butane
    // at 190.58 C and 0.98 times its bubble pressure of 287.44 atm, where the model holds 7.2e-3
    // mol of vapour).
    const bool own_vapour = [&] {
      const auto own = std::make_unique<bool[]>(static_cast<std::size_t>(a.NP));
      std::vector<double> lnphis(static_cast<std::size_t>(a.NP), 0.0);
      return elec::phases::model_vapour_coefficients(a.NP, own.get(), lnphis.data());
    }();
    if (ierr < -1 && mode != 1 && mode != 3 && !own_vapour && !var_fixed_named(s_.NVPTR) && !vapour_eos_restart_ &&
        e_.IVPFIX == 0) {
      vapour_eos_restart_ = true;
      e_.IVFUGS = 1;
      e_.ISOLMK = 0;
      e_.NOVA = 1;
      if (e_.TWOLIQ != 0) e_.SELIM = e_.LQ2STA = 0.0;
      return End::NewPass;
    }
    // A vapour whose root search missed the pressure (a negative code: the cubic equation has
    // no vapour root within 1 % of it, and the coefficients come from the extrapolated point)
    // is no vapour of the model where its equations take the cubic equation's coefficients:
    // those coefficients do not obey the Gibbs-Duhem relation (off by 2 for water and n-hexane
    // near 200 C), so the state is not an equilibrium of the model, and the extrapolation is no
    // warning but a failure of the try. Reported as a warning only, such states came back with
    // IERR 0 on the mixed-solvent water and n-hexane model: the bubble points of 0.5 mol of
    // n-hexane at 220 C (41.917 atm) and at 190.126 C (28.7056 atm), whose vapour trace has
    // only a liquid root, and at 220 C and 41.959 atm a vapour of 0.938 mol beside one liquid,
    // where the model's state is 1.136 mol of vapour on a real root. The iterations converge to
    // such a state from a start past the end of the vapour root, so the try fails rather than
    // report it; the vapour check starts the vapour on a real root where one forms
    // (phases/vapour_check.cpp), and a step from a real root keeps to it
    // (keep_vapour_on_real_root).
    if (ierr < 0 && !own_vapour && static_cast<int>(std::lround(e_.VAPMOD)) == 4) {
      elec::ERRPRS(33, 0, 0, 0.0, 0.0, " ", " ");
      elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
      e_.NERR = 1;
      return End::Failed;
    }
    if (ierr != 0) elec::ERRPRS(33, 0, 0, 0.0, 0.0, " ", " ");
    vapour_code = ierr;
  }
  // 1b. Equation of state of the second liquid (not the mixed-solvent model's), unless the
  // vapour's gave a code: a second liquid of more than 0.7 water is no equation-of-state liquid,
  // so the point is solved again once without it.
  if (eos && vapour_code == 0 && e_.TWOLIQ != 0 && data::CSOL127.MSESW != 1 && s_.NTOPT > 0 &&
      value(s_.NTOPT) > 0.0 && a.NP > 0) {
    std::vector<double> x(static_cast<std::size_t>(a.NP), 0.0), phi(static_cast<std::size_t>(a.NP), 0.0);
    for (int k = 1; k <= a.NP; ++k) {
      const int twin = elec::phases::liquid_counterpart(k + 1);
      x[static_cast<std::size_t>(k - 1)] = twin > 0 ? fraction_of(elec::vars::of(data::CSOL5D.NBLOC, twin)) : 0.0;
    }
    if (x[0] > 0.7) {
      if (!liquid2_restart_) {
        liquid2_restart_ = true;
        e_.SELIM = 1.0;
        e_.LQ2STA = -1.0;
        return End::NewPass;
      }
      // Solved again without it, the point has such a liquid once more: that is no answer, and
      // the try fails rather than report it.
      elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
      e_.NERR = 1;
      return End::Failed;
    }
    double z = 0.0, hdep = 0.0, sdep = 0.0;
    int ierr = 0;
    elec::SRKF(T, P, x.data(), 1, 2, phi.data(), z, hdep, sdep, ierr);
    if (ierr != 0) elec::ERRPRS(37, 0, 0, 0.0, 0.0, " ", " ");
  }
  // 2. The solution is the start of the next case.
  if (from_step <= 2) save_solution();
  if (from_step <= 4) {
    bool restarted = false;
    const End r = finish_checks(restarted);
    if (r != End::Converged || restarted) return r;
  }
  // 5. The K variables of the reaction rows that the generated reactions left unused.
  for (int k = a.NKA + 1; k <= a.NK; ++k) elec::vars::set(elec::vars::of(data::CSOL5P.NKVLOC, k), -300.0);
  if (data::CSOL127.MSESW == 1 && e_.TWOLIQ != 0) elec::DIFF2LIQ();
  if (e_.IHEXCL != 0) elec::vars::set(s_.NPHPT, 1e30);
  // An answer without a first liquid reads the liquid's property variables as 0, whichever way
  // it was reached: the fills without the aqueous phase write them so, while the Newton
  // iterations leave in them what the model's definitions give for an empty liquid (a density
  // of 41.05 mol/L for steam and n-hexane over halite at 150 C, 0 when the same answer came
  // from a fresh start without the aqueous phase).
  if (s_.NLIQPT > 0 && !(value(s_.NLIQPT) > 0.0)) elec::phases::clear_first_liquid_properties();
  // A computed "VOL" is the sum of the phase volumes at the answer. The Newton matrix's volume
  // row takes each liquid's volume as its amount over a density held fixed (no temperature or
  // composition term), so each step sets "VOL" to a linear estimate of the sum while the phase
  // volumes are formed again at the new iterate; a solve that converges slowly ends within its
  // loosened step test with "VOL" one step behind: water with 6.4e-6 mol of n-hexane at the pH
  // given (27.47 C, 12.48 atm), "VOL" 1.0030854 L against a liquid of 1.0030893 L; n-hexane with
  // a trace of water at its dew temperature (504.56 C, 236.98 atm), 2.3723052 L against
  // 2.3723289 L. A given "VOL" is the solve's own specification.
  if (s_.NVOLPT > 0 && !var_fixed_named(s_.NVOLPT)) elec::vars::set(s_.NVOLPT, elec::USER20(41));
  // A computed "ENTHALPY" lags the same way: the Pitzer brine of water 55.508 and NaCl
  // 10.7309233 mol at the pH 4.6579658625 given (184.43 atm, the temperature computed from
  // 382.11 C) ended at 631.866 K with "ENTHALPY" -4112012.19 against its liquid's -4112046.15.
  // It is set to the phases' sum, and the feed enthalpy follows it through the flow enthalpy;
  // where the feed enthalpy is given, "ENTHALPY" stays the flow enthalpy the solve holds.
  if (s_.NENPTR > 0 && !var_fixed_named(s_.NENPTR) && !(s_.NFEPTR > 0 && var_fixed_named(s_.NFEPTR))) {
    elec::vars::set(s_.NENPTR, elec::USER20(31));
    elec::phases::feed_enthalpy_from_total();
  }
  // 6.
  e_.ISETUP = 0;
  data::CSOL3L.ITER = 1;
  elec::LNKOUT();
  reports();
  e_.RNORM0 = e_.RNORM1 = 1e30;
  e_.IVAPSV = 0;
  e_.NVCHK = e_.NOCHK = 0;
  e_.IVDROP = 0;
  trace_line("QOSOLV, LEAVING");
  return End::Converged;
}

// The saved solution: the first section of the value vector, the start of the next case.
void Solver::save_solution() {
  const auto& av = data::CSOL3L.AV;
  auto& saved = data::CSOL3Q.AVLAST;
  if (!av.allocated() || !saved.allocated()) return;
  const int n = std::min<int>({data::CSOL3M.NADIR(1, 2), static_cast<int>(av.size()), static_cast<int>(saved.size())});
  for (int i = 1; i <= n; ++i) saved(i) = av(i);
}

// After a converged point, the reports: the results of the point while a print switch is on,
// the solubility table whenever its option is set.
void Solver::reports() {
  const int mode = e_.NCHEM;
  if (mode != 2 && mode != 7 && (data::CSERVS.IPROUE != 0 || data::CSERVS.IPRTRM != 0)) {
    if (run_marker_ != 0.0) {
      elec::ECOUT(0);
      if (mode == 0 || mode == 1 || mode == 3) elec::ENDPRI();
    }
    if (e_.MOLE != 0) {
      elec::MFLOWS();
      elec::MPRINT();
    }
  }
  if (e_.ISOLTAB > 0) elec::SOLCAL();
}

// Finishing steps 3 and 4: checks that fail the try, and the second-liquid check (which may
// restart the iterations: RESTARTED is then set and the result is that of the iterations).
End Solver::finish_checks(bool& restarted) {
  // 3. Checks that fail the try.
  if (s_.NVPTR > 0 && value(s_.NVPTR) < 0.0) {
    elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    e_.NERR = 1;
    return End::Failed;
  }
  // In the mixed-solvent frame a second liquid standing without the aqueous one is checked for
  // a vapour too (the check reads that liquid's activities): unchecked, the n-hexane liquid of
  // 0.5 mol of water and 1 mol of n-hexane at 100 C, a third of it water, came back with
  // status 0 just below the three-phase pressure, where the vapour forms.
  const bool second_alone = e_.NOAQ != 0 && data::CSOL127.MSEFRAME != 0 && s_.NTOPT > 0 && value(s_.NTOPT) > 0.0;
  if (std::lround(s_.VELIM) == 1 && (e_.NOAQ == 0 || second_alone)) {
    int found = 0;
    // Only the decision is asked for: a vapour found fails the try, so no start values are
    // written into the vapour's variables (they keep what the solve left in them).
    int ncall = elec::converged_vapour_check_count();
    // A liquid beside solids is judged without the margin that a removal of the vapour earns:
    // the vapour, the liquid and the solids stand together at one pressure of the temperature
    // only, so that the solve with all three in fails elsewhere whatever the state, and its
    // removal of the vapour says nothing of the liquid. With the margin, halite's model with 8
    // mol of NaCl in 55.508 mol of water came back at 120 C as the saturated brine over halite
    // with status 0 from 0.955 to 0.995 times the brine's vapour pressure of 1.4513 atm, where
    // the brine boils off and leaves steam over halite.
    const bool beside_solids = data::CSOL127.MSESW == 0 && e_.NOAQ == 0 && solid_present();
    if (beside_solids) ncall = std::min(ncall, 1);
    elec::VAPCHK(0, ncall, found);
    ++e_.NVCHK;
    if (found >= 1 && second_alone && !vapour_start_taken_) return vapour_start();
    if (End r = End::Failed; found >= 1 && beside_solids && steam_start(r)) return r;
    if (found >= 1) {
      elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
      e_.NERR = 1;
      return End::Failed;
    }
  }
  if (vapour_is_liquid2() || vapour_below_liquid2()) {
    // A bubble point that converged with one liquid, took in the second liquid its phase check
    // found and then ran into the one fluid counted twice: the iterations carried the one-liquid
    // point's compositions into the second liquid's. The point is solved once more in a new
    // pass from the estimate with both liquids at the one-liquid point's pressure, where the
    // second liquid stands: water with 0.4978 mol of n-hexane at 212.80 C converged at 91.31
    // atm with one liquid and then ended at 46.81 atm as the fluid counted twice, while the
    // pass with both liquids finds the vapour beside them at 44.759 atm.
    if (one_liquid_bubble_p_ > 0.0 && liquid2_bubble_start_open()) {
      liquid2_bubble_start();
      data::CTRA2A.PATM = one_liquid_bubble_p_;
      return End::NewPass;
    }
    elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    e_.NERR = 1;
    return End::Failed;
  }
  // Two liquids of the mixed-solvent frame that a vapour on the real root of the cubic equation
  // splits: their answer is no equilibrium. Water with 0.1 mol of n-hexane at 183 C came back
  // from 26.12 to 26.33 atm as the two liquids with status 0, while a vapour of n-hexane 0.588
  // lies up to 0.0045 below their tangent plane; no state there has its vapour on a real root
  // (beside the water liquid alone the vapour would hold n-hexane above the hexane liquid's
  // fugacity, or no such vapour has a root). The try fails; a try with the vapour may find it.
  if (vapour_below_both_liquids()) {
    elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    e_.NERR = 1;
    return End::Failed;
  }
  // A vapour beside the aqueous liquid, without the second liquid, that is the denser of two
  // fluids on the cubic's one root (vapour_on_liquid2_root): the second liquid counted under the
  // vapour's name. Water with 0.4978 mol of n-hexane at 212.80 C has its bubble point at 44.759
  // atm, a trace of vapour (water 0.335) beside both liquids (the second one water 0.195); from
  // 0.2 % above that pressure up, the answer came back with status 0 as 0.607 mol of "vapour"
  // of the second liquid's composition and no second liquid, a vapour where the bubble point
  // holds none. The point is solved once more with the vapour switched off
  // (liquid2_from_vapour_start); where it ends on such a vapour again the try fails.
  if (s_.NTOPT > 0 && !(value(s_.NTOPT) > 0.0) && vapour_on_liquid2_root()) {
    if (!liquid2_from_vapour_taken_) return liquid2_from_vapour_start();
    elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    e_.NERR = 1;
    return End::Failed;
  }
  // That pass answers with the second liquid only: with the vapour switched off no vapour check
  // judges a state without it, so such a state is no answer and the try fails.
  if (liquid2_from_vapour_taken_ && nova_entry_ == 0 && !(s_.NTOPT > 0 && value(s_.NTOPT) > 0.0)) {
    elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    e_.NERR = 1;
    return End::Failed;
  }
  // After failed tries that pass's second liquid must be a liquid by its roots: a fluid of one
  // root alone is the vapour by the solve's own naming (vapour_on_liquid2_root), and the state
  // so named no answer of the flash.
  if (liquid2_after_failures_ && nova_entry_ == 0 && !liquid2_is_liquid()) {
    elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    e_.NERR = 1;
    return End::Failed;
  }
  // A vapour beside a liquid at a given temperature and pressure whose water would condense
  // even as pure water: the liquid holds its water at that activity above 1, which only an
  // activity model taken far beyond its range gives (a Pitzer brine of some 37 mol/kg). Started
  // from an all-vapour answer at another temperature, water with 1e-5 mol of NaCl on the Pitzer
  // models came back as the vapour over 3.5e-5 mol of that brine, with status 0, 0.1 % above
  // the bubble pressure, where the liquid alone stands. The point is solved again from the
  // liquid once, after that the try fails.
  // The same holds for a vapour without the aqueous liquid, beside the second liquid or alone:
  // the aqueous-phase check that let the water liquid go judges it by its own trial phase, not
  // by the vapour's water at its activity. Water 0.2 and n-hexane 2.0 at 30 C came back 0.05 to
  // 0.25 % above the three-phase pressure of 0.2830287 atm as 1.34 mol of vapour over the
  // hexane liquid with status 0, its water at the activity 1.003 to 1.017, where the two
  // liquids stand without vapour. Such a point is solved again from the liquid with the aqueous
  // phase allowed. A call that asks for the vapour alone (function 24) has no other state to
  // give: its vapour that would condense water says that a liquid forms (55.508 mol of water at
  // 100 C and 50 atm on h2o-butane, whose vapour holds its water at the activity 49.9, came back
  // all vapour with status 0).
  if (End r = End::Failed; water_condenses_from_vapour(r)) return r;
  // A liquid beside the vapour whose water activity rises as its solutes grow more concentrated
  // (as water leaves it) is no phase that can stand: it would split, and the answer is not an
  // equilibrium. The Pitzer equations, taken far beyond the molalities of their data, turn so
  // at some tens of mol/kg, and there meet the vapour's water fugacity a second time. Started
  // from the all-vapour answer 40 K hotter, water with 1e-6 to 1e-3 mol of NaCl 0.1 % below its
  // bubble pressure came back as the vapour over a trace of 37 mol/kg brine with status 0,
  // while from no start the same call gives the vapour over the dilute liquid. The point is
  // solved again once from the estimate without the caller's start, then once from the brine
  // diluted to the stable side (dilute_start); after that the try fails.
  if (e_.NOAQ == 0 && liquid_unstable_beside_vapour()) {
    if (!cold_start_taken_ && data::CTRA2A.NINIT >= 1) return cold_start();
    if (!dilute_start_taken_)
      if (const double f = dilute_scale(); f > 0.0) return dilute_start(f);
    elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    e_.NERR = 1;
    return End::Failed;
  }
  if (e_.ISINGF != 0 && e_.SINGMS > 1e-8 && e_.NXSPEC == 0) {
    elec::ERRPRS(27, 0, 0, 0.0, 0.0, " ", " ");
    e_.NERR = 1;
    return End::Failed;
  }
  // 4. Second-liquid check.
  const bool liquid2_open = e_.TWOLIQ != 0 && e_.NOOR == 0 && s_.NTOPT > 0 && value(s_.NTOPT) <= 0.0;
  // The checks of one solve are limited to 9. A point whose last check found a second liquid
  // that the solve could not take in is no answer: finishing it unchecked once the limit is
  // reached returned it with IERR 0 (a bubble point of water and n-hexane at 190 C that held all
  // the n-hexane dissolved at 916 atm, where two liquids stand). The try fails instead.
  if (liquid2_open && e_.NOCHK >= 9 && liquid2_found_) {
    elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    e_.NERR = 1;
    return End::Failed;
  }
  if (liquid2_open && e_.NOCHK < 9) {
    int found = 0;
    check_second_liquid(found);
    liquid2_found_ = found >= 1;
    ++e_.NOCHK;
    ladder_.reopen_liquid2();
    // A second liquid found while it is held out of the solve (no amount to start it from)
    // would give the same one-liquid point again: that point is no answer, so the try fails and
    // the next try allows both liquids.
    if (found >= 1 && value(s_.NTOPT) <= 0.0 && e_.SELIM > 0.0) {
      if (liquid2_bubble_start()) return End::NewPass;
      e_.NERR = 1;
      return End::Failed;
    }
    if (found >= 1) {
      if (value(s_.NTOPT) > 0.0) {
        e_.SELIM = e_.LQ2STA = 0.0;
        clear_pairing_rows(data::CSOL36.NSEIG);
      }
      if (e_.NOTR == 0) {
        if (data::CSERVS.IPROUE == 1)
          message_lines({"", "", "    LIQUID INCLUSION ANALYSIS SUGGESTS THAT THE SECOND LIQUID PHASE",
                         "    MAY EXIST.  IT WILL BE INCLUDED."});
        if (data::CSERVS.IPRTRM == 1)
          elec::WRLINE("\tLiquid inclusion analysis suggests that the second liquid phase may exist.  It will be included.");
      }
      restart_iterations(false);
      restarted = true;  // the iterations go on and finish the point themselves
      return newton();
    }
  }
  return End::Converged;
}

// Whether the finished state holds a vapour and a second liquid that are one phase: one
// composition (every mole fraction within 1e-6) and one root of the cubic equation (their
// compressibility factors within 1e-6). Near n-hexane's critical temperature the n-hexane-rich
// fluid has a single root, and a state that counts it twice, as a trace of vapour beside the
// liquid, is no equilibrium of two phases: a bubble point of water with 0.06 mol of n-hexane at
// 215.57 C ended there at 47.32 atm with status 0, while 0.1 % below that pressure the model
// holds no vapour and 0.1 % above it 0.065 mol of vapour and no second liquid. A fluid of one
// species at its vapour pressure has both phases of one composition but two roots, and stands.
// Where the liquid's search finds no root of its own at the second liquid's composition (its
// code -1: it ends on the vapour's root, within its pressure tolerance of 1 %), both phases lie
// on the vapour's one root, and the liquid's inexact root leaves their compositions up to some
// 1e-3 apart and their compressibility factors up to the root's 1 % apart: they are then one
// fluid within 1e-2 on every mole fraction and on the compressibility factor (water with 0.06
// mol of n-hexane at 215.57 C had a bubble pressure of 46.76 atm, water 0.2352 in the vapour
// against 0.2366 in the second liquid, compressibility 0.3670 against 0.3692, while function 1
// holds 0.077 mol of vapour and no second liquid 0.1 % below and above it; a dense second
// liquid refused only as too compressible, code -1 as well, stands beside its vapour far apart
// in both: water 0.17 against 0.35 in the vapour, compressibility 0.28 against 0.59). Counted
// twice so, water with 0.0166 mol of n-hexane came back from function 3 at 55.72 atm as
// 496.12 K with status 0 (mole fractions 7e-7 apart, compressibility factors 1.5e-6), where
// function 2 gives that pressure at 499.10 K and 53.22 atm at 496.12 K; and water with 0.51
// mol of n-hexane had a bubble pressure of 68.49 atm at 240.28 C (mole fractions 3e-5 apart),
// while function 1 holds 0.8 mol of vapour 0.2 % below and 1 % above it.
bool Solver::vapour_is_liquid2() const {
  const int np = data::CSOL2A.NP;
  if (e_.TWOLIQ == 0 || data::CSOL127.MSESW == 1 || np < 1 || s_.NVPTR <= 0 || s_.NTOPT <= 0) return false;
  if (!(value(s_.NVPTR) > 0.0) || !(value(s_.NTOPT) > 0.0)) return false;
  std::vector<double> y(static_cast<std::size_t>(np)), x(y), phi(y);
  bool close = true;  // every mole fraction within 1e-6
  for (int j = 1; j <= np; ++j) {
    const int yv = elec::phases::y_var(j), xv = elec::phases::organic_var(elec::phases::vapour_base(j + 1));
    if (yv <= 0 || xv <= 0) return false;
    const std::size_t u = static_cast<std::size_t>(j - 1);
    y[u] = value(yv);
    x[u] = value(xv);
    const double apart = std::fabs(y[u] - x[u]);
    if (!(apart <= 1e-2)) return false;
    close = close && apart <= 1e-6;
  }
  const double T = value(s_.NTPTR), P = value(s_.NPTPTR);
  double zv = 0.0, zl = 0.0, h = 0.0, sd = 0.0;
  int vapour_code = 0, liquid_code = 0;
  elec::SRKF(T, P, x.data(), 1, 1, phi.data(), zl, h, sd, liquid_code);
  if (!close && liquid_code != -1) return false;
  elec::SRKF(T, P, y.data(), 2, 1, phi.data(), zv, h, sd, vapour_code);
  const double apart = std::fabs(zv - zl) / std::max(std::fabs(zv), std::fabs(zl));
  return liquid_code == -1 ? apart <= 1e-2 : apart <= 1e-6;
}

// Whether a finished state with the second liquid and no vapour has a vapour of lower Gibbs
// energy on the cubic equation: one whose tangent-plane distance from the second liquid, taken
// with the liquid's own fugacities on its root, is below -1e-6 (a vapour in equilibrium with it
// whose fractions would sum to 1.000001). Near n-hexane's critical temperature the n-hexane-rich
// fluid has a dense and a light state, each on a single root: water with 0.0645 mol of n-hexane
// at 213.82 C came back from 45.41 to 45.56 atm with status 0 as the dense fluid (water 0.205)
// as the second liquid, where a vapour of water 0.336 lies 1e-3 below its tangent plane (the
// light fluid stands up to 45.40 atm and again at 45.58). The try fails; the next one finds the
// vapour.
bool Solver::vapour_below_liquid2() const {
  const int np = data::CSOL2A.NP;
  // The pass that switched the vapour off itself (liquid2_from_vapour_start) is checked too.
  if (e_.TWOLIQ == 0 || data::CSOL127.MSESW == 1 || (e_.NOVA > 0 && !liquid2_from_vapour_taken_) || np < 2 ||
      s_.NTOPT <= 0)
    return false;
  if (!(value(s_.NTOPT) > 0.0) || (s_.NVPTR > 0 && value(s_.NVPTR) > 0.0)) return false;
  if (s_.NTPTR <= 0 || s_.NPTPTR <= 0) return false;
  const double T = value(s_.NTPTR), P = value(s_.NPTPTR);
  if (!(T > 0.0) || !(P > 0.0)) return false;
  const std::size_t n = static_cast<std::size_t>(np);
  std::vector<double> x(n), phi(n), d(n, -300.0), y(n), lnphi(n);
  for (int j = 1; j <= np; ++j) {
    const int xv = elec::phases::organic_var(elec::phases::vapour_base(j + 1));
    if (xv <= 0) return false;
    x[static_cast<std::size_t>(j - 1)] = std::max(value(xv), 0.0);
  }
  double sum = 0.0;
  for (const double v : x) sum += v;
  if (!(sum > 0.0)) return false;
  for (double& v : x) v /= sum;
  double z = 0.0, h = 0.0, sd = 0.0;
  int code = 0;
  elec::SRKF(T, P, x.data(), 1, 2, phi.data(), z, h, sd, code);
  for (std::size_t u = 0; u < n; ++u) {
    if (!(x[u] > 0.0)) continue;
    if (!(phi[u] > 0.0) || !std::isfinite(phi[u])) return false;
    d[u] = std::log(x[u]) + std::log(phi[u]);
  }
  return elec::vapour_below_plane(T, P, x, d, 1.000001, y, lnphi);
}

// Whether a finished state of the mixed-solvent frame with both liquids and no vapour has a
// vapour on a real root of the cubic equation below the liquids' tangent plane (distance below
// -1e-6). Only models whose vapour coefficients are the cubic equation's.
bool Solver::vapour_below_both_liquids() const {
  if (data::CSOL127.MSEFRAME == 0 || e_.NOVA > 0 || e_.NOAQ != 0 || data::CSOL2A.NP < 2) return false;
  if (s_.NTOPT <= 0 || !(value(s_.NTOPT) > 0.0) || s_.NVPTR <= 0 || value(s_.NVPTR) > 0.0) return false;
  if (s_.NTPTR <= 0 || s_.NPTPTR <= 0 || !elec::phases::cubic_equation_vapour()) return false;
  return elec::vapour_below_liquids(value(s_.NTPTR), value(s_.NPTPTR), 1.000001);
}

// The fills leave the vapour amount of their last flash in VAPOR, the module value from which
// the set-up of the next pass loads a given vapour amount. A pass that a fill restarts reads its
// target from there: the given amount goes back first. Without it, function 7 on n-hexane with
// a trace of water at 0.2 atm found 0.5 mol of vapour at 25.64 C, restarted, and the next pass
// aimed at the fill's last trial, all vapour, and reported that with IERR 0.
void Solver::keep_vapour_target() {
  const auto& fixval = data::CSOL3H.FIXVAL;
  if (var_fixed_named(s_.NVPTR) && s_.NVPTR <= fixval.size()) s_.VAPOR = fixval(s_.NVPTR);
}

// Whether the vapour of a finished state (alone, beside the aqueous liquid or beside the second
// liquid only), at a temperature and pressure the solve keeps, would condense water. By the
// model's own equations a liquid beside that vapour holds water at the activity y P phi K (the
// vapour check's relation, ln y = ln gamma + ln x - ln P - ln K - ln phi, read the other way); a
// water activity above 1 (above the vapour check's first-call threshold) means that even pure water would condense out of the vapour, so the
// vapour alone is no equilibrium. The fugacity coefficient is the model's own where it defines
// it by constants (the shipped models: an ideal vapour), else the value its variable holds.
// The estimate and the aqueous-phase check that lets the liquid go judge the vapour by the
// engine's vapour model (the cubic equation of state, water's coefficient about 0.85 at 250 C and
// 43 atm) where the model's coefficients are not constants: without this test the point could
// come back as all vapour with status 0 where the model's equations keep most of the water liquid
// (water with a trace of n-butane at 250 C, 1 % above and below its bubble pressure, under a
// model that writes its ideal vapour as an expression).
bool Solver::vapour_condenses_water() const { return vapour_water_activity() > static_cast<double>(1.00002f); }

// How a finished state whose vapour would condense water ends (vapour_condenses_water): true
// with R set where it does. A call that asks for the vapour alone is told that a liquid forms;
// otherwise the point is solved again from the liquid once, with the aqueous phase allowed, and
// after that the try fails.
bool Solver::water_condenses_from_vapour(End& r) {
  if (!vapour_condenses_water()) return false;
  if (engine::vapour_only_request.active) {
    engine::vapour_only_request.liquid_forms = true;
    e_.NERR = 1;
    r = End::Checks;
    return true;
  }
  e_.NOAQ = 0;
  if (!liquid_start_taken_) {
    r = liquid_start();
    return true;
  }
  elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
  e_.NERR = 1;
  r = End::Failed;
  return true;
}

// The water activity at which a liquid beside the finished state's vapour holds its water (see
// vapour_condenses_water); 0 where the state has no vapour with water, or its temperature or
// pressure is computed.
double Solver::vapour_water_activity() const {
  const auto& a = data::CSOL2A;
  if (a.NP < 1 || e_.NOVA > 0 || s_.NVPTR <= 0 || !(value(s_.NVPTR) > 0.0)) return 0.0;
  if (s_.NTPTR <= 0 || s_.NPTPTR <= 0) return 0.0;
  if (elec::phases::is_unknown(s_.NTPTR) || elec::phases::is_unknown(s_.NPTPTR)) return 0.0;
  const double T = value(s_.NTPTR), P = value(s_.NPTPTR);
  if (!(T > 0.0) || !(P > 0.0)) return 0.0;
  for (int i = 1; i <= a.NP; ++i) {
    if (elec::phases::vapour_base(i + 1) != "H2O") continue;
    const int iy = elec::phases::y_var(i);
    const double y = iy > 0 ? value(iy) : 0.0;
    if (!(y > 0.0)) return 0.0;
    const auto own = std::make_unique<bool[]>(static_cast<std::size_t>(a.NP));
    std::vector<double> lnphis(static_cast<std::size_t>(a.NP), 0.0);
    elec::phases::model_vapour_coefficients(a.NP, own.get(), lnphis.data());
    const int ay = elec::phases::fugacity_var("H2O");
    const std::size_t u = static_cast<std::size_t>(i - 1);
    const double lnphi = own[u] ? lnphis[u] : (ay > 0 ? value(ay) : 0.0);
    return engine::water_activity_of_vapour(i, T, P, y, lnphi);
  }
  return 0.0;
}

// Whether the finished state holds a vapour beside a liquid that its own activity model makes
// unstable: under the Pitzer model, the liquid's water activity rises when every solute's
// molality grows (the water's chemical potential falls as water is added at fixed solute
// amounts), so that the liquid lowers its Gibbs energy by splitting and is no equilibrium
// phase. The slope is taken over 0.1 % on either side of the state's molalities. Only where the
// vapour amount is an unknown: there the equations have another root on the stable side that
// the solve could have found; with the vapour amount given (a bubble point) the liquid is the
// feed's own, and its answer is left as the model gives it.
bool Solver::liquid_unstable_beside_vapour() const {
  if (data::CSOLRD.IPZMOD < 1 || data::CSOL127.MSESW == 1) return false;
  if (s_.NVPTR <= 0 || !(value(s_.NVPTR) > 0.0) || var_fixed_named(s_.NVPTR)) return false;
  if (s_.NLIQPT <= 0 || !(value(s_.NLIQPT) > 0.0) || s_.NH2PTR <= 0 || !(value(s_.NH2PTR) > 0.0)) return false;
  if (s_.NIPTR <= 0 || !(value(s_.NIPTR) > 0.0)) return false;
  const double below = elec::pitzer_lnaw_scaled(0.999), above = elec::pitzer_lnaw_scaled(1.001);
  return above > below + 1e-12 * std::fabs(below);
}

// The species vector of the finished state, as the call would hand it back.
std::vector<double> answer_species_vector() {
  const int m = data::PROBQO.MAXSPE;
  std::vector<double> y(static_cast<std::size_t>(2 * (m + 5)), 0.0);
  engine::current_species_vector(base::ArrayRef<double, 1>(y.data(), static_cast<base::idx>(y.size())));
  return y;
}

// The start from the liquid. Where every try's estimate takes the water for vapour (the
// estimate judges the vapour by the engine's vapour model, the cubic equation of state, while
// the model's own equations condense the water at that temperature and pressure), the
// iterations end all vapour, that vapour would condense water, and no try finds the state. The
// point is then solved again in a new pass from a start that holds the vapour's amount as
// liquid (its species at the mole fractions the iterations left in the liquid's variables), as
// from a caller's guess: from the converged liquid the vapour check decides by the model's own
// equations whether a vapour forms. Water with 0.005 mol of n-butane per kg at 250 C is so the
// liquid alone 1 % above its bubble pressure of 43.19 atm and holds 5.96e-3 mol of vapour 1 %
// below it, where every try ended all vapour before.
End Solver::liquid_start() {
  liquid_start_taken_ = true;
  const int m = data::PROBQO.MAXSPE;
  std::vector<double> y = answer_species_vector();
  const base::ArrayRef<double, 1> ys(y.data(), static_cast<base::idx>(y.size()));
  const double total = ys(m + 3);
  const auto& ivap = data::CSOL2E.IVAP;
  for (int i = 1; i <= data::CSOL2A.NU; ++i) {
    const int type = elec::vars::of(data::CSOL5D.NVTYP, i);
    if (ivap.allocated() && i <= ivap.size() && ivap(i) > 0) ys(i) = 0.0;
    else if (type > 0 && type != 2)
      ys(i) = std::exp(std::clamp(value(elec::vars::of(data::CSOL5D.NALOC, i)), -300.0, 0.0)) * total;
  }
  ys(m + 3) = 0.0;
  ys(m + 4) = total;
  return start_from(y);
}

// The roots of the cubic equation at composition Y (T in K, P in atm): Unknown where the
// vapour root search fails, Two where the liquid and vapour roots differ, else one root
// (compressibility factors within 1e-6): DenserOfTwo where a lighter fluid stands apart from
// it on that root (lighter_fluid_beside), Alone where none does.
namespace {
enum class FluidRoots { Unknown, Two, Alone, DenserOfTwo };
FluidRoots fluid_roots(double T, double P, std::vector<double> y) {
  std::vector<double> phi(y.size());
  double zv = 0.0, zl = 0.0, h = 0.0, sd = 0.0;
  int vapour_code = 0, liquid_code = 0;
  elec::SRKF(T, P, y.data(), 1, 1, phi.data(), zl, h, sd, liquid_code);
  elec::SRKF(T, P, y.data(), 2, 2, phi.data(), zv, h, sd, vapour_code);
  if (vapour_code != 0 || !(zv > 0.0) || !(zl > 0.0)) return FluidRoots::Unknown;
  if (!(std::fabs(zv - zl) <= 1e-6 * std::max(zv, zl))) return FluidRoots::Two;
  std::vector<double> d(y.size(), -300.0);
  for (std::size_t u = 0; u < y.size(); ++u)
    if (y[u] > 0.0 && phi[u] > 0.0 && std::isfinite(phi[u])) d[u] = std::log(y[u]) + std::log(phi[u]);
  return elec::lighter_fluid_beside(T, P, y, d, zv) ? FluidRoots::DenserOfTwo : FluidRoots::Alone;
}
}  // namespace

// Whether the finished state's vapour, beside the aqueous liquid, with its amount not given, is
// the second liquid: the cubic equation at the vapour's composition has the one root that the
// liquid's search reaches too (their compressibility factors within 1e-6), and a lighter fluid
// stands apart from it on that root (lighter_fluid_beside: its Gibbs energy not convex between
// them), so the fluid is the denser of two phases, the one that the three-phase point beside
// the aqueous liquid counts as the second liquid. A vapour on a root of its own, where the
// cubic has a liquid and a vapour root, or a fluid with no other phase beside it (whose name
// is only a label, going on smoothly where it changes) is none.
bool Solver::vapour_on_liquid2_root() const {
  const int np = data::CSOL2A.NP;
  if (e_.TWOLIQ == 0 || e_.NOOR != 0 || data::CSOL127.MSESW == 1 || np < 2 || s_.NTOPT <= 0) return false;
  if (s_.NVPTR <= 0 || !(value(s_.NVPTR) > 0.0) || var_fixed_named(s_.NVPTR)) return false;
  if (e_.NOAQ != 0 || s_.NLIQPT <= 0 || !(value(s_.NLIQPT) > 0.0)) return false;
  if (s_.NTPTR <= 0 || s_.NPTPTR <= 0) return false;
  const double T = value(s_.NTPTR), P = value(s_.NPTPTR);
  if (!(T > 0.0) || !(P > 0.0)) return false;
  std::vector<double> y(static_cast<std::size_t>(np));
  for (int j = 1; j <= np; ++j) {
    const int yv = elec::phases::y_var(j);
    if (yv <= 0) return false;
    y[static_cast<std::size_t>(j - 1)] = std::max(value(yv), 0.0);
  }
  return fluid_roots(T, P, y) == FluidRoots::DenserOfTwo;
}

// Whether the answer's second liquid, of the pass after failed tries (liquid2_after_failures_),
// is a liquid by the cubic equation at its composition: its liquid root apart from the vapour
// root, or, on one root, the denser of two fluids (as vapour_on_liquid2_root names it). A fluid
// of one root with no other phase beside it is the vapour by the solve's own naming, so that
// pass's answer with it as the second liquid is no answer.
bool Solver::liquid2_is_liquid() const {
  const int np = data::CSOL2A.NP;
  if (s_.NTPTR <= 0 || s_.NPTPTR <= 0) return false;
  const double T = value(s_.NTPTR), P = value(s_.NPTPTR);
  if (!(T > 0.0) || !(P > 0.0)) return false;
  std::vector<double> x(static_cast<std::size_t>(np));
  for (int j = 1; j <= np; ++j) {
    const int xv = elec::phases::organic_var(elec::phases::vapour_base(j + 1));
    if (xv <= 0) return false;
    x[static_cast<std::size_t>(j - 1)] = std::max(value(xv), 0.0);
  }
  const FluidRoots r = fluid_roots(T, P, x);
  return r == FluidRoots::Two || r == FluidRoots::DenserOfTwo;
}

// Whether the pass with the vapour switched off may follow failed tries: a flash at a given
// temperature and pressure, its vapour amount not given, of a model whose second liquid and
// vapour are the cubic equation's (not the mixed-solvent frame), not yet taken in this solve.
bool Solver::liquid2_after_failures_open() const {
  if (liquid2_from_vapour_taken_ || nova_entry_ != 0 || e_.TWOLIQ == 0 || e_.NOOR != 0 ||
      data::CSOL127.MSESW == 1 || data::CSOL2A.NP < 2)
    return false;
  if (s_.NTOPT <= 0 || s_.NVPTR <= 0 || var_fixed_named(s_.NVPTR) || s_.NTPTR <= 0 || s_.NPTPTR <= 0) return false;
  return !elec::phases::is_unknown(s_.NTPTR) && !elec::phases::is_unknown(s_.NPTPTR);
}

// The pass without the vapour after a vapour on the second liquid's root
// (vapour_on_liquid2_root): the estimate's flash of the n-hexane-rich fluid counts a fluid of
// one root as vapour, so the point is solved once more with the vapour switched off, the
// fluid then filled as the second liquid; the checks at its answer decide on it again, and a
// vapour below the second liquid's tangent plane fails it (vapour_below_liquid2).
End Solver::liquid2_from_vapour_start() {
  liquid2_from_vapour_taken_ = true;
  e_.NOVA = 1;
  e_.SELIM = e_.LQ2STA = 0.0;
  return End::NewPass;
}

// The start from a brine beside the vapour. A state of vapour and solids that the vapour's water
// would dissolve (deliquescence_molality) is solved again in a new pass from that state with the
// solids dissolved into a brine of B mol of solids per kg of water, whose water activity is the
// vapour's, the brine's water taken from the vapour (at most half of the vapour's water); the
// checks at the answer decide on it again.
End Solver::brine_start(double b) {
  brine_start_taken_ = true;
  const int m = data::PROBQO.MAXSPE;
  std::vector<double> y = answer_species_vector();
  const base::ArrayRef<double, 1> ys(y.data(), static_cast<base::idx>(y.size()));
  const int nu = data::CSOL2A.NU;
  std::vector<double> solids = solid_amounts(ys), brine(static_cast<std::size_t>(nu) + 1, 0.0);
  double total = 0.0;
  for (const Dissolution& d : dissolve(solids, brine)) {
    total += ys(d.solid);
    ys(d.solid) = 0.0;
  }
  double liquid = 0.0;
  for (int s = 1; s <= nu; ++s) {
    const double add = brine[static_cast<std::size_t>(s)];
    ys(s) = std::max(0.0, ys(s) + add);
    liquid += add;
  }
  const int vap_water = vapour_water_species();
  if (vap_water > 0 && b > 0.0) {
    const double water = std::min(total / b * std::exp(elec::phases::scaling::kScale), 0.5 * ys(vap_water));
    ys(1) += water;
    ys(vap_water) -= water;
    ys(m + 3) -= water;
    liquid += water;
  }
  ys(m + 4) += liquid;
  return start_from(y);
}

// The start from the vapour over the solids. A liquid beside solids that boils at the
// temperature and pressure leaves its solutes to the solids and its water to the vapour where
// the solids take up all its solutes (within 1e-6 of the liquid: the ions of water's own
// dissociation go back to water as far as they pair); the solve is then made again in a new
// pass from that vapour and those solids, the liquid already solved (no start from the liquid
// follows), and the checks at the answer decide on it again. False (no start) where the solids
// leave solutes in the liquid or the start was taken in this solve.
bool Solver::steam_start(End& r) {
  if (steam_start_taken_) return false;
  const int m = data::PROBQO.MAXSPE;
  std::vector<double> y = answer_species_vector();
  const base::ArrayRef<double, 1> ys(y.data(), static_cast<base::idx>(y.size()));
  const auto& cls = data::CSOL2E;
  const int nu = data::CSOL2A.NU;
  std::vector<double> solids = solid_amounts(ys), unit(static_cast<std::size_t>(nu) + 1, 0.0);
  // Each solid takes what its dissolution gives of the liquid's species, as far as the scarcest
  // of them allows.
  for (const Dissolution& d : dissolve(solids, unit)) {
    double k = HUGE_VAL;
    for (const auto& [sp, c] : d.terms)
      if (const double per = c / -d.solid_coef; per > 0.0) k = std::min(k, ys(sp) / per);
    if (!(k > 0.0 && k < HUGE_VAL)) continue;
    ys(d.solid) += k;
    for (const auto& [sp, c] : d.terms) ys(sp) = std::max(0.0, ys(sp) - k * c / -d.solid_coef);
  }
  // What the solids leave of the solutes: water's own ions, paired by their charges, go back to
  // water; anything else keeps the liquid.
  double plus = 0.0, minus = 0.0, liquid = ys(m + 4);
  const auto& z = data::CSOL2F.ZERM;
  for (int s = 2; s <= nu; ++s)
    if ((cls.IION(s) != 0 || cls.IAQ(s) != 0) && ys(s) > 0.0) {
      if (z(s) > 0.0) plus += z(s) * ys(s);
      else if (z(s) < 0.0) minus -= z(s) * ys(s);
      else return false;
    }
  if (!(liquid > 0.0) || std::max(plus, minus) > 1e-6 * liquid) return false;
  const int vap_water = vapour_water_species();
  if (vap_water == 0) return false;
  const double water = ys(1) + std::min(plus, minus);
  for (int s = 1; s <= nu; ++s)
    if (s == 1 || cls.IION(s) != 0 || cls.IAQ(s) != 0) ys(s) = 0.0;
  ys(vap_water) += water;
  ys(m + 3) += water;
  ys(m + 4) = 0.0;
  steam_start_taken_ = true;
  liquid_start_taken_ = true;
  r = start_from(y);
  return true;
}

// The start from the vapour over the solids that the inflows make, after every try failed with
// a solid and the vapour in its last iterate: the water's vapour species and those solids take
// amounts that hold every material of the inflows (each total within 1e-12 of the inflows'; no
// amount negative), the liquid none. Beside a solid the liquid's iterations can run into a trace
// of brine that they neither shrink away nor hold: water with 1e-4 to 0.1 mol of NaCl on
// halite's model ended with IERR 3 at 0.98 to 0.999 times the saturated brine's vapour pressure
// (1.4513429 atm at 120 C, 4.495857 atm at 160 C), where steam stands over halite. The new pass
// starts dry, and the checks of a vapour over solids decide on it (the brine the vapour's water
// would dissolve them into, else the point fails); the liquid is not tried again. False where no
// such amounts hold the inflows, or the start was taken in this solve.
bool Solver::steam_from_inflows(End& r) {
  if (steam_start_taken_ || data::CSOL127.MSESW != 0 || s_.NVPTR <= 0 || !(value(s_.NVPTR) > 0.0)) return false;
  if (!solid_present()) return false;
  const int vap_water = vapour_water_species();
  if (vap_water == 0) return false;
  std::vector<double> y = answer_species_vector();
  const base::ArrayRef<double, 1> ys(y.data(), static_cast<base::idx>(y.size()));
  std::vector<int> take{vap_water};
  const std::vector<double> solids = solid_amounts(ys);
  for (int s = 2; s <= data::CSOL2A.NU; ++s)
    if (solids[static_cast<std::size_t>(s)] > 0.0) take.push_back(s);
  const std::vector<double> amount = inflows_as(take);
  if (amount.empty()) return false;
  r = steam_over_solids(take, amount);
  return true;
}

// The amounts of the species TAKE (water's vapour species first) that hold every material of
// the inflows: each total within 1e-12 of the inflows', no amount negative. Empty where no such
// amounts exist.
std::vector<double> Solver::inflows_as(const std::vector<int>& take) const {
  const auto& a = data::CSOL2A;
  const int nmat = ::setup::material_count();
  if (nmat < 1) return {};
  // The materials of the inflows and of one mol of each species taken.
  const std::size_t n = take.size(), nm = static_cast<std::size_t>(nmat);
  std::vector<double> want(nm, 0.0);
  std::vector<std::vector<double>> per(n, std::vector<double>(nm, 0.0));
  auto add = [&](std::vector<double>& to, int code, double c) {
    const int p = ::setup::material_position(code);
    if (p >= 1 && p <= nmat) to[static_cast<std::size_t>(p - 1)] += c;
  };
  for (int j = 1; j <= a.NI; ++j) {
    const double f = value(elec::vars::of(e_.INFVAR, j));
    for (int k = 1; k <= 10 && a.NICOMP(k, j) >= 1; ++k) add(want, a.NICOMP(k, j), f * a.CIROMP(k, j));
  }
  for (std::size_t t = 0; t < n; ++t)
    for (int k = 1; k <= 10 && a.NCOMP(k, take[t]) >= 1; ++k) add(per[t], a.NCOMP(k, take[t]), a.CROMP(k, take[t]));
  // Least squares through the normal equations (a few unknowns), by Gaussian elimination.
  std::vector<std::vector<double>> g(n, std::vector<double>(n + 1, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t k = 0; k < nm; ++k) g[i][j] += per[i][k] * per[j][k];
    for (std::size_t k = 0; k < nm; ++k) g[i][n] += per[i][k] * want[k];
  }
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t piv = c;
    for (std::size_t i = c + 1; i < n; ++i)
      if (std::abs(g[i][c]) > std::abs(g[piv][c])) piv = i;
    if (!(std::abs(g[piv][c]) > 0.0)) return {};
    std::swap(g[c], g[piv]);
    for (std::size_t i = 0; i < n; ++i)
      if (i != c)
        for (std::size_t j = n + 1; j-- > c;) g[i][j] -= g[i][c] / g[c][c] * g[c][j];
  }
  std::vector<double> amount(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    amount[i] = g[i][n] / g[i][i];
    if (!(amount[i] >= 0.0)) return {};
  }
  for (std::size_t k = 0; k < nm; ++k) {
    double got = 0.0;
    for (std::size_t t = 0; t < n; ++t) got += amount[t] * per[t][k];
    if (std::abs(got - want[k]) > 1e-12 * std::max(std::abs(want[k]), 1.0)) return {};
  }
  return amount;
}

// The new pass from the species TAKE (water's vapour species first) at AMOUNT, the liquid none;
// taken once per solve.
End Solver::steam_over_solids(const std::vector<int>& take, const std::vector<double>& amount) {
  const int m = data::PROBQO.MAXSPE;
  std::vector<double> y(static_cast<std::size_t>(2 * (m + 5)), 0.0);
  const base::ArrayRef<double, 1> ys(y.data(), static_cast<base::idx>(y.size()));
  for (std::size_t t = 0; t < take.size(); ++t) ys(take[t]) = amount[t];
  // A trace of liquid water (1e-12 of the vapour's, taken from it) marks the liquid as a trace
  // to the no-liquid shortcut; a start of no liquid at all has its liquid made by the estimate.
  ys(1) = 1e-12 * amount[0];
  ys(take[0]) -= ys(1);
  ys(m + 3) = ys(take[0]);
  ys(m + 4) = ys(1);
  steam_start_taken_ = true;
  liquid_start_taken_ = true;
  return start_from(y);
}

// The rung of the ladder after a failed try whose vapour holds the water of the inflows (at
// least 99 % of it) while no solid stands in its last iterate: the start from the vapour over
// the solids the case allows, at the amounts that hold every material of the inflows
// (steam_over_solids), where such amounts exist and give each of those solids an amount. A salt
// that no vapour species holds can then stand only as its solid, yet the tries start from a
// brine, and the liquid's iterations shrink that brine's water into the vapour without ever
// reaching the dry salt: water with 0.001 to 0.01 mol of NaCl on halite's model at 220.977 C
// and 0.0572929 atm (steam over halite) ended each try beside 0.02 to 0.1 mol of brine and the
// call with IERR 3, while 0.03 mol answered. The checks of a vapour over solids decide on the
// answer, as after steam_from_inflows (a brine the vapour's water would dissolve the solids
// into is started from); taken once per solve, never on a point its first try solves.
bool Solver::steam_over_allowed_solids(End& r) {
  if (steam_start_taken_ || data::CSOL127.MSESW != 0 || e_.NALSLD < 0 || s_.NVPTR <= 0) return false;
  // A vapour amount the call gives (functions 6 to 9) is no outcome of the failed try: that the
  // vapour holds the water then says nothing of a dry salt.
  if (var_fixed_named(s_.NVPTR) || solid_present()) return false;
  const int vap_water = vapour_water_species();
  if (vap_water == 0) return false;
  const auto& cls = data::CSOL2E;
  std::vector<int> take{vap_water};
  for (int s = 2; s <= data::CSOL2A.NU; ++s)
    if (cls.IPPT(s) + cls.IDOT(s) > 0 && data::CSOL5H.IELIM(s) == 1) take.push_back(s);
  if (take.size() < 2) return false;
  const std::vector<double> amount = inflows_as(take);
  if (amount.empty() || !(value(s_.NVPTR) >= 0.99 * amount[0])) return false;
  for (std::size_t t = 1; t < amount.size(); ++t)
    if (!(amount[t] > 0.0)) return false;
  r = steam_over_solids(take, amount);
  return true;
}

// Whether a failed try holds the vapour beside a liquid that its steps still shrink: after at
// least ten steps, the liquid amount below a tenth of its amount ten steps before and below
// that of two steps before. The steps bound the liquid amount to some 40 % of a fall at most,
// and a brine of a little salt beside nearly all the water as vapour lies far below the liquid
// the vapour check starts from: water with 0.0134 mol of NaCl at 198.28 C and 11 atm (the
// vapour over 0.123 mol of brine) reached the limit of boundings on the liquid amount at 0.25
// mol of liquid in each try, and the call ended with IERR 3.
bool Solver::liquid_still_shrinking() const {
  if (iterate_start_taken_ || data::CSOL3L.ITER < 11 || s_.NVPTR <= 0 || !(value(s_.NVPTR) > 0.0)) return false;
  // The try stopped on the bounds of the liquid amount, in a brine (ionic strength from 1e-3).
  if (data::CSOL127.MSESW != 0 || data::CSOL3N.ICTRL(94) != s_.NLIQPT) return false;
  if (s_.NIPTR <= 0 || !(value(s_.NIPTR) >= 1e-3)) return false;
  const std::size_t n = liquid_steps_.size();
  if (n < 11) return false;
  const double last = liquid_steps_[n - 1];
  return last > 0.0 && last < 0.1 * liquid_steps_[n - 11] && last < liquid_steps_[n - 3];
}

// The pass from the last iterate of a failed try whose liquid still shrank
// (liquid_still_shrinking): a new pass from that iterate, as from a caller's guess, once per
// solve; the checks at its answer decide on it again.
End Solver::start_from_iterate() {
  iterate_start_taken_ = true;
  std::vector<double> y = answer_species_vector();
  return start_from(y);
}

// The start from the vapour. In the mixed-solvent frame a lone second liquid (the water-free
// fill puts the whole feed into it) that the vapour check finds a vapour from is no answer, and
// the tries that follow come back to it: their estimates hold the feed as one liquid, whose
// Newton matrix is singular (0.5 mol of water and 1 mol of n-hexane at 100 C between 2.995 and
// 3.006 atm, just below the three-phase pressure of 3.0065 atm, where the vapour stands over the
// hexane-rich liquid). The point is solved again in a new pass from a start that holds 99 % of that liquid
// as vapour and 1 % as the first liquid, both of the lone liquid's composition, with the second
// liquid held out; the checks at the answer decide on it again.
End Solver::vapour_start() {
  vapour_start_taken_ = true;
  const int m = data::PROBQO.MAXSPE;
  std::vector<double> y(static_cast<std::size_t>(2 * (m + 5)), 0.0);
  const base::ArrayRef<double, 1> ys(y.data(), static_cast<base::idx>(y.size()));
  const double total = value(s_.NTOPT);
  auto second_fraction = [](int i) {
    const int v = i > 0 ? elec::vars::of(data::CSOL5D.NBLOC, i) : 0;
    return v > 0 ? std::exp(std::clamp(value(v), -300.0, 0.0)) : 0.0;
  };
  const auto& ivap = data::CSOL2E.IVAP;
  for (int i = 1; i <= data::CSOL2A.NU; ++i) {
    const int type = elec::vars::of(data::CSOL5D.NVTYP, i);
    if (ivap.allocated() && i <= ivap.size() && ivap(i) > 0)
      ys(i) = 0.99 * total * second_fraction(elec::phases::liquid_counterpart(i));
    else if (type > 0 && type != 2)
      ys(i) = 0.01 * total * second_fraction(i);
  }
  ys(m + 3) = 0.99 * total;
  ys(m + 4) = 0.01 * total;
  elec::vars::set(s_.NTOPT, 0.0);
  s_.VELIM = 0.0;
  e_.SELIM = 1.0;
  e_.NOAQ = 0;
  return start_from(y);
}

// A new pass from the species vector Y as from a caller's guess; the caller's own start is
// kept (by the first such start of the solve) to be put back when the solve ends.
End Solver::start_from(std::vector<double>& y) {
  save_caller_start();
  e_.IVONLY = ivonly_entry_;  // the vapour fill's mark of a vapour-only state would start the liquid at 0
  elec::STRINI(base::ArrayRef<double, 1>(y.data(), static_cast<base::idx>(y.size())));
  return End::NewPass;
}

// A computed pressure whose Newton steps swing back and forth without the residuals falling
// takes half of each such step. The vapour's fugacity coefficients enter the model's equations
// through built-in function 3, whose dependence on the vapour composition the Newton matrix does
// not carry; near the mixture's critical region that dependence is strong, and the full steps
// cycle about the answer: the bubble point of water with 0.5 mol of n-hexane at 190.126 C in the
// mixed-solvent model swung between 28.66 and 29.53 atm in every try (IERR 3), around the
// 28.7056 atm where the two liquids and a trace of vapour stand. The swing is three steps of
// alternating sign, none below 0.3 of the one before, from the 8th iteration of a try, the
// residual norms of the last two at least half of the one before them; converging iterations
// never show it and keep their full steps.
void Solver::damp_pressure_swing(double p_before) {
  auto& c = data::CSOL3L;
  const auto& kv = c.KV;
  const int v = s_.NPTPTR;
  if (v <= 0 || v > kv.extent(2) || kv(5, v) != 1) return;
  if (c.ITER <= 2) pressure_steps_.fill(0.0), step_norms_.fill(0.0), damped_norm_ = 0.0, swing_damping_off_ = false;
  std::rotate(pressure_steps_.begin(), pressure_steps_.begin() + 1, pressure_steps_.end());
  std::rotate(step_norms_.begin(), step_norms_.begin() + 1, step_norms_.end());
  pressure_steps_[2] = value(v) - p_before;
  step_norms_[2] = e_.RNORM1;
  const auto& d = pressure_steps_;
  const bool swing = d[0] * d[1] < 0.0 && d[1] * d[2] < 0.0 && std::abs(d[2]) > 0.3 * std::abs(d[1]) &&
                     std::abs(d[1]) > 0.3 * std::abs(d[0]);
  const bool stalled = step_norms_[1] >= 0.5 * step_norms_[0] && step_norms_[2] >= 0.5 * step_norms_[0];
  if (!swing || !stalled || c.ITER < 8 || swing_damping_off_) return;
  // A swing that comes back after a halving with the residuals no smaller than at that halving
  // is one the halving itself keeps up: near n-hexane's critical temperature a bubble point
  // beside both liquids (water with 0.4978 mol of n-hexane at 212.80 C) cycled so, every fourth
  // step halved, until the iteration limit, where the full steps converge. The halving stops
  // for the rest of the iterations.
  if (damped_norm_ > 0.0 && !(step_norms_[2] < 0.5 * damped_norm_)) {
    swing_damping_off_ = true;
    return;
  }
  damped_norm_ = step_norms_[2];
  shorten_step(0.5);
  pressure_steps_[2] *= 0.5;
}

// The unknowns moved back to the fraction F of the iteration's step, and the residuals
// evaluated there.
void Solver::shorten_step(double f) {
  auto& c = data::CSOL3L;
  for (std::size_t i = 0; i < step_start_.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    c.AV(k) = step_start_[i] + f * (c.AV(k) - step_start_[i]);
  }
  elec::SPFNEV();
}

// A step that takes the vapour from a real root of the cubic equation to a composition where the
// root search misses the pressure (no vapour root within 1 % of it) is shortened, halving it
// until the vapour keeps a real root. Past the end of the vapour root the coefficients come from
// the extrapolated point and break the Gibbs-Duhem relation, and the iterations found a state
// there (which the finish refuses) instead of the model's state on the real root: water with
// 0.5 mol of n-hexane at 220 C and 41.959 atm on the mixed-solvent model, 0.938 mol of vapour
// (n-hexane 0.525) against the model's 1.136 mol (n-hexane 0.4354; the root ends near 0.46).
// Only models whose vapour coefficients are the cubic equation's; a start off the real root is
// left to the iterations.
bool Solver::cubic_vapour_present() const {
  if (s_.NVPTR <= 0 || !(value(s_.NVPTR) > 0.0)) return false;
  return elec::phases::cubic_equation_vapour();
}

// A step that meets the step test while the residuals after it are still far from 0, taken with
// derivatives from an earlier iterate (the numerical ones are refreshed every few iterations):
// the vapour's coefficients of the cubic equation change fast with its composition near
// n-hexane's critical temperature, and stale derivatives there shrink each step only by half, so
// the step test passed with the state still 1.5e-6 off in the vapour's mole fractions (residual
// squares 1e-10 to 3e-10; water with 0.0645 mol of n-hexane at 213.82 C and 45.44 atm). Such a
// step is not taken as convergence: the iterations go on with the derivatives refreshed at every
// step, which bring the residual squares below 1e-16 in a few steps.
bool Solver::stale_convergence() {
  if (e_.NFREQ == 1 || !(e_.RESSQ > 1e-12) || !cubic_vapour_present()) return false;
  e_.NFREQ = 1;
  return true;
}

void Solver::keep_vapour_on_real_root() {
  const auto& a = data::CSOL2A;
  auto& c = data::CSOL3L;
  if (step_start_.empty() || !cubic_vapour_present()) return;
  const std::size_t np = static_cast<std::size_t>(a.NP);
  // The slot in the unknowns of T, P and each ln y, or 0 for a value the step does not move.
  const auto slot = [&](int v) {
    const int pos = v > 0 && v <= c.KV.extent(2) ? c.KV(8, v) : 0;
    return pos >= 1 && static_cast<std::size_t>(pos) <= step_start_.size() ? pos : 0;
  };
  std::vector<int> ly(np, 0);
  for (int j = 1; j <= a.NP; ++j) {
    ly[static_cast<std::size_t>(j - 1)] = slot(elec::LOOKUPNAMEV("LY" + elec::phases::vapour_base(j + 1)));
    if (ly[static_cast<std::size_t>(j - 1)] == 0) return;
  }
  const int tpos = slot(s_.NTPTR), ppos = slot(s_.NPTPTR);
  // The cubic equation's code for the vapour a fraction F along the step.
  std::vector<double> y(np), phi(np);
  const auto code_at = [&](double f) {
    const auto at = [&](int pos) {
      const double start = step_start_[static_cast<std::size_t>(pos - 1)];
      return start + f * (c.AV(pos) - start);
    };
    for (std::size_t j = 0; j < np; ++j) y[j] = std::exp(at(ly[j]));
    const double T = tpos > 0 ? at(tpos) : value(s_.NTPTR), P = ppos > 0 ? at(ppos) : value(s_.NPTPTR);
    double z = 0.0, h = 0.0, sd = 0.0;
    int code = 0;
    if (!(T > 0.0) || !(P > 0.0)) return -1;
    elec::SRKF(T, P, y.data(), 2, 1, phi.data(), z, h, sd, code);
    return code;
  };
  if (code_at(0.0) < 0 || code_at(1.0) >= 0) return;
  double f = 1.0;
  for (int k = 0; k < 10 && f > 1e-3; ++k) {
    f *= 0.5;
    if (code_at(f) < 0) continue;
    shorten_step(f);
    return;
  }
}

// The start of a bubble point (vapour amount given, the pressure computed) from the point where
// a second liquid was found. The estimate judges the second liquid at the start's pressure: from
// a start where the feed is mostly vapour it carries none, every try then holds the second
// liquid out, and the iterations end at the bubble point of one liquid that holds all of the
// dissolved component, where the second-liquid check finds the second liquid each time (water
// with 0.5 mol of n-hexane at 190 C from 1 atm beside an ideal vapour: 916 atm, against 23.47
// atm for the two liquids).
// At that point's pressure the second liquid stands, so the estimate made there carries it: the
// point is solved once more in a new pass from there.
bool Solver::liquid2_bubble_start_open() const {
  const auto& c = data::CTRA2A;
  if (liquid2_bubble_start_taken_ || c.IFLASH != 1 || c.NINIT != 0) return false;
  if (!var_fixed_named(s_.NVPTR) || s_.NPTPTR <= 0) return false;
  const double P = value(s_.NPTPTR);
  return P > 0.0 && std::isfinite(P);
}

bool Solver::liquid2_bubble_start() {
  if (!liquid2_bubble_start_open()) return false;
  liquid2_bubble_start_taken_ = true;
  data::CTRA2A.PATM = value(s_.NPTPTR);
  // The estimate judges the second liquid afresh at that pressure, as for a fresh call: held out
  // by the pass before, it would stay out whatever the estimate finds there.
  e_.SELIM = e_.LQ2STA = 0.0;
  // The new pass checks its own answer.
  e_.NOCHK = 0;
  liquid2_found_ = false;
  return true;
}

// A bubble point whose try held the second liquid out and did not converge. The iterations
// need not end at a one-liquid point: from a start where the estimate carries no second liquid
// they may run to their limit instead, and every try of the retry ladder begins again from the
// same estimate without the second liquid, so the call fails where two liquids and a trace of
// vapour stand (water with 0.5 mol of n-hexane at 190 C from 1 atm, under the cubic equation's
// vapour: the iteration limit at 81 atm in each try, against 29.2 atm for the two liquids).
// When the last iterate's liquid holds more than the second-liquid check lets it hold, the point
// is solved once more from the estimate at the iterate's pressure, as for a converged one-liquid
// point; where none of that pass's tries finds the state either, the call fails (IERR 3).
bool Solver::failed_bubble_holds_liquid2() {
  if (!liquid2_bubble_start_open() || e_.TWOLIQ == 0 || e_.NOOR != 0 || e_.SELIM <= 0.0) return false;
  if (s_.NTOPT <= 0 || value(s_.NTOPT) > 0.0 || s_.NLIQPT <= 0 || !(value(s_.NLIQPT) > 0.0)) return false;
  int found = 0;
  elec::ORGCK(0, found);
  return found >= 1 && liquid2_bubble_start();
}

// The second-liquid check of a finished state. On the mixed-solvent model the check leaves the
// question to the initial estimate when that weighed the second liquid, but the estimate judged
// it at the start's temperature and pressure: where the solve computes either (a bubble, dew or
// enthalpy point) the finished state lies elsewhere. There the test by full initialisation
// judges the finished state too, and a second liquid it finds is taken in. Taken from the
// estimate alone, water with 0.0014 mol of n-hexane came back from function 3 at 4.027 atm,
// started at 115.2 C, as a bubble point at 105.33 C holding all the n-hexane dissolved, with
// status 0; there the model splits off a second liquid, holds no vapour at 4.027 atm, and has
// the bubble point of the two liquids at 110.21 C.
// A test that finds no second liquid leaves the estimate's answer standing and the solve as it
// found it: the start it keeps (NINIT, the saved start vectors), the second liquid's exclusion
// and the estimate's findings, which the test's own initialisation overwrites (the function's
// checks solve the answer again from them).
void Solver::check_second_liquid(int& found) {
  const bool state_computed = !(var_fixed_named(s_.NTPTR) && var_fixed_named(s_.NPTPTR));
  if (!(data::CSOL127.MSEFRAME == 1 && e_.IOINIT >= 1 && elec::estimate_weighed_second_liquid() && state_computed &&
        e_.NSOLUB >= 1)) {
    elec::ORGCK(1, found);
    return;
  }
  auto& c = data::CTRA2A;
  const int ninit = c.NINIT, ioinit = e_.IOINIT, ioinl2 = e_.IOINL2, ivinit = e_.IVINIT, iorgsw = e_.IORGSW;
  const double selim = e_.SELIM, lq2sta = e_.LQ2STA;
  const std::vector<double> bstsav(c.BSTSAV.begin(), c.BSTSAV.end());
  const std::vector<double> bstorg(e_.BSTORG.begin(), e_.BSTORG.end());
  e_.IOINIT = 0;
  int ierr = 0;
  elec::ORGCK6(1, found, ierr);
  if (found >= 1 || e_.NERR == 54) return;
  c.NINIT = ninit;
  e_.IOINIT = ioinit;
  e_.IOINL2 = ioinl2;
  e_.IVINIT = ivinit;
  e_.IORGSW = iorgsw;
  e_.SELIM = selim;
  e_.LQ2STA = lq2sta;
  if (c.BSTSAV.size() == static_cast<std::ptrdiff_t>(bstsav.size())) std::copy(bstsav.begin(), bstsav.end(), c.BSTSAV.begin());
  if (e_.BSTORG.size() == static_cast<std::ptrdiff_t>(bstorg.size())) std::copy(bstorg.begin(), bstorg.end(), e_.BSTORG.begin());
}

// Saves the call's start (NINIT and the saved start vectors) before a start of the solve's own
// replaces it; the first such start saves it.
void Solver::save_caller_start() {
  if (caller_start_saved_) return;
  caller_start_saved_ = true;
  const auto& c = data::CTRA2A;
  caller_ninit_ = c.NINIT;
  if (c.BSTSAV.allocated()) caller_bstsav_.assign(c.BSTSAV.data(), c.BSTSAV.data() + c.BSTSAV.size());
  if (e_.BSTORG.allocated()) caller_bstorg_.assign(e_.BSTORG.data(), e_.BSTORG.data() + e_.BSTORG.size());
}

// The scale F of the answer's molalities at which the liquid, on the dilute side of its water-
// activity minimum, holds its water at the vapour's activity: from F = 1 (the brine beyond the
// minimum, where the water activity rises with F) down past the minimum to where the water
// activity reaches the vapour's again, then halved between the last two scales. 0 where there
// is none (or the vapour gives no activity: a computed temperature or pressure).
double Solver::dilute_scale() const {
  const double aw = vapour_water_activity();
  if (!(aw > 0.0 && aw < 1.0)) return 0.0;
  const double target = std::log(aw);
  double above = 1.0, below = 0.0;
  for (double g = 0.9; g > 1e-4; g *= 0.9) {
    if (elec::pitzer_lnaw_scaled(g) >= target) {
      below = g;
      break;
    }
    above = g;
  }
  if (below <= 0.0) return 0.0;
  for (int k = 0; k < 60; ++k) {
    const double mid = 0.5 * (above + below);
    (elec::pitzer_lnaw_scaled(mid) >= target ? below : above) = mid;
  }
  return below;
}

// The start from the dilute side of the liquid's water-activity minimum. An answer whose liquid
// cannot stand beside its vapour (liquid_unstable_beside_vapour) that the start from the
// estimate gives again is the brine beyond the minimum; the stable brine that meets the same
// water activity lies on the dilute side, and the tries from the estimate do not reach it: water
// with 1e-6 mol of NaCl at 120 C and 1.000079 atm, where the vapour stands over a trace of
// 14 mol/kg brine, ended IERR 3 after each try found the 25 mol/kg one. The point is solved
// again in a new pass from the answer with its liquid diluted, at the same solute amounts, to
// its molalities times F (dilute_scale), the water taken from the vapour (at most half of the
// vapour's water); the checks at the answer decide on it again.
End Solver::dilute_start(double f) {
  dilute_start_taken_ = true;
  const int m = data::PROBQO.MAXSPE;
  std::vector<double> y = answer_species_vector();
  const base::ArrayRef<double, 1> ys(y.data(), static_cast<base::idx>(y.size()));
  // The liquid's water (species 1) grows by 1/F; the vapour gives it up to half of its water.
  int vap_water = 0;
  const auto& ivap = data::CSOL2E.IVAP;
  for (int i = 2; i <= data::CSOL2A.NP + 1; ++i)
    if (ivap.allocated() && i <= ivap.size() && ivap(i) > 0 && elec::phases::vapour_base(i) == "H2O") vap_water = i;
  if (vap_water > 0) {
    const double moved = std::min(ys(1) * (1.0 / f - 1.0), 0.5 * ys(vap_water));
    ys(1) += moved;
    ys(vap_water) -= moved;
    ys(m + 3) -= moved;
    ys(m + 4) += moved;
  }
  return start_from(y);
}

// The start from the estimate: a new pass that builds its start as a call without a guess
// does, the caller's start left aside for this solve.
End Solver::cold_start() {
  cold_start_taken_ = true;
  save_caller_start();
  data::CTRA2A.NINIT = 0;
  e_.IVONLY = ivonly_entry_;
  return End::NewPass;
}

void Solver::restore_caller_start() {
  if (!caller_start_saved_) return;
  auto& c = data::CTRA2A;
  c.NINIT = caller_ninit_;
  if (c.BSTSAV.allocated() && caller_bstsav_.size() == static_cast<std::size_t>(c.BSTSAV.size()))
    std::copy(caller_bstsav_.begin(), caller_bstsav_.end(), c.BSTSAV.data());
  if (e_.BSTORG.allocated() && caller_bstorg_.size() == static_cast<std::size_t>(e_.BSTORG.size()))
    std::copy(caller_bstorg_.begin(), caller_bstorg_.end(), e_.BSTORG.data());
}

End Solver::vapour_only() {
  const double T0 = value(s_.NTPTR), P0 = value(s_.NPTPTR);
  e_.IVFUGS = 1;
  // A given volume (IVOLUM 0): the vapour fraction is brought to it first.
  if (data::CTRA2A.IVOLUM == 0 && s_.NVVPTR > 0 && value(s_.NVVPTR) != 0.0) elec::VOLFRACUPD();
  elec::VAPFIL(0);
  if (e_.NERR == 1) return End::Checks;
  // A vapour that would condense water is no answer. Once per solve the point is then solved
  // again from the liquid (liquid_start); otherwise the try fails, and the next try allows the
  // liquid again (the retry ladder then holds the vapour out first).
  if (!(e_.NOAQ != 0 && liquid2_fill_allowed()) && vapour_condenses_water()) {
    e_.NOAQ = 0;
    if (!liquid_start_taken_) return liquid_start();
    elec::ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    e_.NERR = 1;
    return End::Failed;
  }
  const int mode = e_.NCHEM;
  if ((mode == 4 || mode == 5 || mode == 8) && !vapour_only_restart_) {
    const bool t_fell = value(s_.NTPTR) < T0;
    const bool p_rose = value(s_.NPTPTR) > P0 && var_fixed_named(s_.NENPTR) && !var_fixed_named(s_.NPTPTR);
    if (t_fell || p_rose) {
      vapour_only_restart_ = true;
      keep_vapour_target();
      e_.NOVA = 0;
      s_.VELIM = e_.SELIM = e_.LQ2STA = 0.0;
      data::CTRA2A.TEMK = value(s_.NTPTR);
      return End::NewPass;
    }
  }
  if (mode != 2 && mode != 6 && mode != 7 && mode != 8) {
    elec::ERRPRS(1, 0, 0, 0.0, 0.0, " ", " ");
    if (e_.NPRSEL >= 1) elec::PRPRIN();
  }
  if (e_.NOAQ != 0 && liquid2_fill_allowed()) return liquid2_only();
  return finish();
}

End Solver::liquid2_only() {
  const double T0 = value(s_.NTPTR);
  e_.IVFUGS = 1;
  elec::ORGFIL(0);
  const int mode = e_.NCHEM;
  if ((mode == 4 || mode == 5 || mode == 8) && !liquid2_only_restart_ && value(s_.NTPTR) < T0) {
    liquid2_only_restart_ = true;
    keep_vapour_target();
    e_.NOAQ = 0;
    s_.VELIM = e_.SELIM = e_.LQ2STA = 0.0;
    data::CTRA2A.TEMK = value(s_.NTPTR);
    return End::NewPass;
  }
  return finish();
}

void Solver::exit_checks() {
  // 1. A fix-free case must hold each fixed value exactly.
  if (data::CTRA2A.IFLASH == 99)
    for (int k = 1; k <= std::min<int>(s_.NXCHG, 100); ++k) {
      const int v = s_.IXCFIX(k);
      if (v > 0 && value(v) != e_.XCHVAL(k)) {
        elec::ERRPRS(53, 0, 0, 0.0, 0.0, " ", " ");
        e_.NERR = 1;
        break;
      }
    }
  // 2.
  data::CSOL3L.ITER = iterations_;
  e_.ITERTO = iterations_;
  e_.ISOLMK = 0;
  e_.IVFUGS = 1;
  e_.NOVA = nova_entry_;
  // 3. End date and run time.
  if (dates_written()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%10.2f", engine::elapsed_seconds(start_secs_, seconds_now()));
    message_lines({"", "  End Date: " + date_time(), "", std::string("  Run time: ") + buf + " seconds"});
  }
  // 4. Pre-scaling tendencies at another temperature or pressure.
  const double T = value(s_.NTPTR), P = value(s_.NPTPTR);
  if (e_.IPRESC != 0 && data::CTRA2A.IFLASH >= 1 && s_.NTPTR > 0 && s_.NPTPTR > 0 && e_.TPRESC > 0.0 &&
      e_.PPRESC > 0.0 && (e_.TPRESC != T || e_.PPRESC != P))
    elec::ERRPRS(65, 0, 0, e_.TPRESC, e_.PPRESC, " ", " ");
  // 5. Negative densities.
  if (s_.NDMSPT > 0 && data::CSOL3L.KV(8, s_.NDMSPT) > 0 && value(s_.NDMSPT) < 0.0) elec::ERRPRS(61, 0, 0, 0.0, 0.0, " ", " ");
  if (s_.NDM2PT > 0 && data::CSOL3L.KV(8, s_.NDM2PT) > 0 && value(s_.NDM2PT) < 0.0) elec::ERRPRS(62, 0, 0, 0.0, 0.0, " ", " ");
}

}  // namespace

namespace elec {

void QOSOLV() {
  const SolveWindowScope window;
  Solver s;
  s.run();
}

}  // namespace elec
