// FLLAP: the set-up pass of call mode 4, in which the host has placed the whole case in the
// records (temperature, pressure, inflows, solid amounts, calculation and volume types, saved
// start values, a list of named values and a list of fixed/free exchanges). It resolves the
// key-variable table, fixes and frees the variables, builds the initial estimate and loads the
// start values of every variable. It reads no file and writes only trace lines.
//
// What the host places before the call, in the records that hold these quantities: the
// iteration settings in the case's iteration base ITRBAS and BOUN setting IBOUN; named values
// directly in the start values XVARINI (kept, as no step clears them); the solid amount of the
// solid linked to input species i in PPTVAL(i); the fixed/free exchanges in the exchange list
// (NXCHG pairs: the variable IXCFRE(k) to free, the variable IXCFIX(k) to fix at XCHVAL(k)), of
// which at most five are used.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "initial/initial.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/kept_storage.hpp"
#include "services/names.hpp"
#include "setup/case_io.hpp"
#include "setup/case_marks.hpp"
#include "setup/case_steps.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"

namespace {

using elec::case_marks::ensure;
using elec::caseio::add_lines;
using elec::caseio::mark_lines;
using elec::caseio::message_lines;
using elec::caseio::real_lines;

constexpr double kWaterMolal = 55.508250191225926;
constexpr double kLn10 = 2.302585;
constexpr double kLogZero = -300.0;
// The exchange list holds at most this many pairs; later pairs are not used.
constexpr int kMaxExchange = 5;

using enum elec::case_marks::Key;

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Stem of a species with a solid ending: the part before its first "." or else before "PPT ";
// -1 when it has neither.
int solid_stem(std::string_view name16) {
  const std::string n = trimmed(name16) + " ";
  if (const std::size_t d = n.find('.'); d != std::string::npos) return static_cast<int>(d);
  if (const std::size_t p = n.find("PPT "); p != std::string::npos) return static_cast<int>(p);
  return -1;
}
// Stem of an input species: the part before "IN "; 14 characters for a full name ending in "IN".
int input_stem(std::string_view name16) {
  const std::string n = std::string(name16.substr(0, 16)) + " ";
  if (n.size() >= 16 && n.substr(14, 2) == "IN") return 14;
  const std::size_t p = n.find("IN ");
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

class Fllap : elec::case_marks::CaseRecords {
 public:
  explicit Fllap(int& count) : count_(count) {}
  void run();

 private:
  int& count_;
  double T_ = 298.15;
  double P_ = 1.0;
  double ph_ = 7.0;
  std::vector<std::pair<int, double>> exchanged_;  // the fixed variables of the exchange list
  std::vector<int> freed_;                         // and the variables it frees

  void status(int v, int st) {
    if (v >= 1 && v <= nvar()) data::CSOL3L.KV(5, v) = st;
  }
  void all_status(int st) {
    for (int v = 1; v <= nvar(); ++v) data::CSOL3L.KV(5, v) = st;
  }
  bool traced(int level) const { return data::CSERVS.ITRACE >= level && data::CSERVS.IPROUE != 0; }

  void defaults();
  void link_solids();
  void host_solids();
  void saved_start_check();
  void solid_amount_check();
  void fixed_values();
  void saved_start();
  void algorithmic_start();
  void load();
};

void Fllap::defaults() {
  c_.LCFILI = 10;
  c_.LREFSV = 11;
  c_.LREFIL = 12;
  e_.SPGRAV = 0.0;
  e_.MAXITR = e_.ITRBAS <= 0 ? 50 : std::max(e_.ITRBAS, 30);
  e_.IBOUN = e_.IBOUN <= 0 ? 20 : std::max(e_.IBOUN, 20);
  e_.IVBOU = 15;
  auto& h = data::CSOL3H;
  for (int v = 1; v <= nvar(); ++v) {
    h.NFIX(v) = 0;
    h.NFREE(v) = 1;
    h.FIXVAL(v) = 0.0;
  }
  // The case's vapour target is the set-up's (CSETUP.VAPOR), which the host call sets: this pass
  // serves call mode 4 only, where no case section is read, so the vapour value that the
  // stand-alone case reader keeps (CENGIN.VCASE) never belongs to the case here.
  if (s_.VAPOR >= 0.0) bst_.fill(0.0);
}

void Fllap::link_solids() {
  auto& link = e_.ISLDLK;
  for (int i = 1; i <= a_.NI; ++i) {
    link(i) = 0;
    const std::string_view in = data::CSOL2J.SPNAME(i).view();
    const int li = input_stem(in);
    if (li <= 0) continue;
    for (int s = 1; s <= a_.NU; ++s) {
      const std::string_view sn = data::CSOL2J.VNAME(s).view();
      if (solid_stem(sn) == li && sn.substr(0, static_cast<std::size_t>(li)) == in.substr(0, static_cast<std::size_t>(li)))
        link(i) = s;
    }
  }
}

void Fllap::host_solids() {
  auto& spec = data::CSOL4A;
  for (int i = 1; i <= a_.NI; ++i) {
    const int s = e_.ISLDLK(i);
    if (s < 1 || s > a_.NU) continue;
    const double x = c_.PPTVAL(i);
    if (x > 0.0) {
      spec.NUSET(s) = 1;
      spec.VUSET(s) = x;
      const int v = data::CSOL5D.NVLOC(s);
      if (v >= 1 && v <= e_.ISLDMK.size()) e_.ISLDMK(v) = 1;
      c_.NSPPT = 1;
      data::CSOL3G.NELIM3G(s) = 1;
      data::CSOL5H.IELIM(s) = 1;
    } else {
      spec.NUSET(s) = 0;
      spec.VUSET(s) = 0.0;
    }
  }
}

// The saved start stands only when every present material is held by a species with a saved
// amount and every material of such a species is present.
void Fllap::saved_start_check() {
  if (c_.NINIT == 0) return;
  const auto& prs = data::CSOL5H.MATPRS;
  const int nmat = data::CSOLRD.NMATL;
  std::vector<int> held(static_cast<std::size_t>(std::max(nmat, 0)) + 1, 0);
  for (int s = 1; s <= a_.NU; ++s) {
    if (c_.BSTSAV(s) <= 0.0) continue;
    for (int j = 1; j <= 10 && a_.NCOMP(j, s) != 0; ++j) {
      int pos = 0;
      elec::MATLOC(a_.NCOMP(j, s), pos);
      if (pos < 1 || prs(pos) <= 0) {
        c_.NINIT = 0;
        return;
      }
      held[static_cast<std::size_t>(pos)] = 1;
    }
  }
  for (int m = 1; m <= nmat; ++m)
    if (prs(m) > 0 && held[static_cast<std::size_t>(m)] == 0) c_.NINIT = 0;
}

// A host solid amount that needs more of a material than the inflows bring is cut to a tenth
// of what the material allows; one with an absent material is dropped.
void Fllap::solid_amount_check() {
  for (int i = 1; i <= a_.NI; ++i) {
    if (c_.PPTVAL(i) <= 0.0) continue;
    for (int j = 1; j <= 10 && a_.NICOMP(j, i) != 0; ++j) {
      const double c = data::CSOL2A.CIROMP(j, i);
      int pos = 0;
      elec::MATLOC(a_.NICOMP(j, i), pos);
      if (pos < 1 || data::CSOL5H.MATPRS(pos) <= 0) {
        c_.PPTVAL(i) = 0.0;
        break;
      }
      const double avail = data::CSOL5H.SUMSPE(pos);
      if (c > 0.0 && avail < c_.PPTVAL(i) * c) c_.PPTVAL(i) = 0.1 * avail / c;
    }
  }
}

void Fllap::fixed_values() {
  exchanged_.clear();
  freed_.clear();
  switch (c_.IFLASH) {
    case 1:
    case 2:
      fix(key(KV), s_.VAPOR);
      break;
    case 3:
    case 4:
      fix(key(KPH), c_.FIXVAR);
      break;
    case 7: {
      const int n = std::min(s_.NXCHG, kMaxExchange);
      if (s_.NXCHG > kMaxExchange && traced(1))
        message_lines({"   IN FLLAP, ONLY THE FIRST" + base::fmt_I(kMaxExchange, 2) + " OF" + base::fmt_I(s_.NXCHG, 4) +
                       " EXCHANGES ARE USED"});
      for (int k = 1; k <= n; ++k) {
        int vf = s_.IXCFRE(k);
        const int vx = s_.IXCFIX(k);
        if (vf < 1 || vf > nvar() || vx < 1 || vx > nvar()) break;
        const std::string first = trimmed(data::CSOL3B.NAMEV(vf).view());
        const std::string second = trimmed(data::CSOL3B.NAMEV(vx).view());
        // An input species is freed through its inflow variable.
        if (const int i = elec::LOOKUPSPNAME(first); i > 0) {
          const int li = input_stem(data::CSOL2J.SPNAME(i).view());
          if (const int y = elec::IVQT("F" + first.substr(0, static_cast<std::size_t>(std::max(li, 0))) + "Y"); y > 0)
            vf = y;
        }
        const double x = e_.XCHVAL(k);
        elec::case_marks::exchange(vf, vx, x);
        start(vx, x);
        if (const int l = elec::IVQT("L" + second); l > 0) start(l, x > 0.0 ? std::log(x) : kLogZero);
        exchanged_.emplace_back(vx, x);
        freed_.push_back(vf);
      }
      break;
    }
    default:
      break;
  }
}

void Fllap::saved_start() {
  const int S0 = static_cast<int>(bst_.size());
  all_status(2);
  s_.VAPOR = c_.BSTSAV(S0 + 3);
  s_.VELIM = s_.VAPOR <= 0.0 ? 1.0 : 0.0;
  if (e_.BSTORG.allocated() && e_.BSTORG.size() >= S0 + 2) {
    e_.ORGTOT = e_.BSTORG(S0 + 1);
    if (e_.BSTORG(S0 + 2) >= 1.0) {
      e_.ORGTOT = 0.0;
      e_.LQ2STA = -1.0;
    }
  }
  c_.PPTVAL.fill(0.0);
  for (int s = 1; s <= S0; ++s) bst_(s) = c_.BSTSAV(s);
  elec::kept::written_up_to(bst_, S0);
  if (e_.BSTORG.allocated() && e_.ORGSPC.allocated())
    for (int s = 1; s <= std::min<int>({a_.NU, static_cast<int>(e_.ORGSPC.size()), static_cast<int>(e_.BSTORG.size())});
         ++s)
      e_.ORGSPC(s) = e_.ORGTOT * e_.BSTORG(s);
}

void Fllap::algorithmic_start() {
  elec::LAP3();
  elec::QOSET0();
  elec::LAP4();
  elec::LAP12();
  std::vector<double> saved(static_cast<std::size_t>(a_.NI) + 1, 0.0);
  for (int pass = 1; pass <= 2; ++pass) {
    for (int i = 1; i <= a_.NI; ++i) {
      saved[static_cast<std::size_t>(i)] = vali_(i);
      double r = std::max(0.0, c_.NSPPT != 0 ? vali_(i) - c_.PPTVAL(i) : vali_(i));
      if (c_.NSPPT != 0 && r == 0.0 && vali_(i) > 0.0) r = 1e-6 * vali_(i);
      vali_(i) = r;
    }
    if (traced(4)) {
      std::vector<std::string> l = {"   IN FLLAP, VALI BEFORE PPTVAL CORRECTION:"};
      add_lines(l, real_lines(a_.NI, [&](int i) { return saved[static_cast<std::size_t>(i)]; }));
      l.emplace_back("   PPTVAL:");
      add_lines(l, real_lines(a_.NI, [&](int i) { return c_.PPTVAL(i); }));
      l.emplace_back("   IN FLLAP, VALI AFTER PPTVAL CORRECTION:");
      add_lines(l, real_lines(a_.NI, [&](int i) { return vali_(i); }));
      l.push_back("   IN FLLAP, VELIM =" + base::fmt_F(s_.VELIM, 6, 1));
      message_lines(l);
    }
    if (e_.NOAQ != 0)
      for (int s = 1; s <= a_.NU; ++s)
        if (s == 1 || cls_.IAQ(s) > 0 || cls_.IION(s) > 0) {
          data::CSOL5H.IELIM(s) = 0;
          data::CSOL3G.NELIM3G(s) = 0;
        }
    elec::FIXFRE();
    double bres = 0.0;
    elec::UPPER(P_, T_, bres);
    double total = 0.0;
    for (int i = 1; i <= a_.NI; ++i) {
      total += vali_(i);
      vali_(i) = saved[static_cast<std::size_t>(i)];
    }
    if (traced(4)) {
      std::vector<std::string> l = {"   IN FLLAP, RETURN FROM UPPER, BRES=" + base::fmt_E(bres, 12, 4, 1) + "  BSTVAL:"};
      add_lines(l, real_lines(a_.NU, [&](int k) { return bst_(k); }));
      message_lines(l);
    }
    if (fixed(s_.NH2PTR)) break;
    if (e_.IVPEST != 0) {
      if (fixed(key(KV))) {
        elec::LAP13();
        break;
      }
      if (c_.FIXVAR != 0.0 || e_.UPVSUM != 0.0) break;
    }
    if (bres > 50.0 && a_.NP > 0 && e_.IVAPSV == 0 && e_.IPHFSE != 3 && s_.VAPOR < 0.05 * total) s_.VELIM = 1.0;
    if (c_.IFLASH == 1 || c_.IFLASH == 2) s_.VELIM = 0.0;
    if (!(bres > 50.0 && a_.NP > 0 && e_.IPHFSE != 3)) break;
  }
  all_status(2);
}

void Fllap::load() {
  const int nu = a_.NU;
  const auto& el = data::CSOL5H.IELIM;
  // Kept species carried as logarithms (or without a variable) start at 1e-7 at least.
  for (int s = 1; s <= nu; ++s) {
    const int v = species_var(s);
    const bool left_out_vapour = cls_.IVAP(s) != 0 && s_.VELIM == 1.0;
    if (el(s) == 1 && v <= 0 && !left_out_vapour && bst_(s) <= 0.0) bst_(s) = 1e-7;
  }
  // Statuses by the calculation and volume types, then the exchanged pairs.
  double target = 0.0;
  // The regression exchange's status-change flag holds only while the inflow code and the
  // heat-transfer switch are those of the previous call (the status step below remembers them).
  if (c_.IVOLUM != s_.LIVOLM || s_.NQTFSW != s_.LQTFSW) e_.IRGCHG = 0;
  setup::host_key_statuses(target);
  for (const auto& [v, x] : exchanged_) status(v, 2);
  for (const int v : freed_) status(v, 1);
  // Fixed inputs.
  start(key(KT), T_);
  if (const int z = key(KZ); z > 0 && a_.NS > 0) {
    // Column 7 holds the length of a vector variable; column 8 is Z's place in AV and stays.
    data::CSOL3L.KV(7, z) = a_.NS;
    auto& zt = data::CSOL26.ZTAB;
    for (int k = 1; k <= a_.NS && k <= zt.extent(1); ++k) {
      zt(k, 1) = z;
      zt(k, 2) = k;
      zt(k, 3) = elec::case_steps::phase_value(k);
    }
    count_ = a_.NS;
  }
  for (int i = 1; i <= a_.NI; ++i) {
    start(c_.NIVT(50 + i), vali_(i));
    start(c_.NIVT(s_.NIVTX + i), c_.FINXVL(i));
    start(c_.NIVT(s_.NIVTY + i), c_.FINYVL(i));
    start(c_.NIVT(s_.NIVTZ + i), c_.FINZVL(i));
  }
  auto& kv = data::CSOL3L.KV;
  for (int v = 1; v <= std::min(nvar(), static_cast<int>(e_.IOUTMK.size())); ++v) e_.IOUTMK(v) = kv(5, v) == 1 ? 1 : 0;
  start(key(KPT), P_);
  // Vapour: the amount, and the vapour species as fractions of their sum (a species given as
  // a vapour fraction keeps its value).
  if (a_.NP > 0) {
    start(key(KV), s_.VAPOR);
    double sum = 0.0;
    int c = 0;
    for (int s = 2; s <= nu && cls_.IVAP(s) != 0; ++s) {
      ++c;
      if (e_.TWOLIQ != 0) bst_(s) = c <= data::CSOL3E.YVAL.size() ? data::CSOL3E.YVAL(c) : 0.0;
      else if (P_ != 0.0) bst_(s) /= P_;
      sum += bst_(s);
    }
    for (int s = 2; s <= nu && cls_.IVAP(s) != 0; ++s) {
      if (data::CSOL4A.NUSET(s) == 4 && !fixed(std::abs(species_var(s)))) bst_(s) = data::CSOL4A.VUSET(s);
      else if (sum > 0.0) bst_(s) /= sum;
    }
  }
  // Trial solids: the table is built anew unless the regression exchange changed statuses.
  if (e_.IRGCHG == 0 && c_.NINIT == 0) elec::TRPPT1();
  data::CSOL48.PPTADD.fill(0.0);
  if (c_.NSPPT > 0 && c_.NINIT == 0) elec::TRPPT2();
  // Species start values.
  const bool ph_given = c_.IVOLUM == 6 || fixed(key(KPH));
  for (int s = 1; s <= nu; ++s) {
    if (s == cls_.NHION && bst_(s) > 0.0 && !ph_given) ph_ = -std::log(bst_(s)) / kLn10;
    const int v = species_var(s);
    if (v < 0) start(-v, bst_(s) > 0.0 ? std::log(bst_(s)) : kLogZero);
    else if (v > 0) start(v, bst_(s));
    if ((cls_.IPPT(s) > 0 || cls_.IDOT(s) > 0) && c_.NSPPT != 0) {
      if (c_.NINIT == 1) {
        // A saved start keeps the saved amount as the solid's start value and hands it back
        // as the input species' solid amount, through the trial-solid table.
        for (int r = 1; r <= std::min<int>(a_.NI, static_cast<int>(c_.KVEC.extent(2))); ++r)
          if (c_.KVEC(3, r) == s) {
            if (const int i = c_.KVEC(2, r); i > 0 && i <= c_.PPTVAL.size()) c_.PPTVAL(i) = c_.BSTSAV(s);
            break;
          }
      } else if (v > 0) {
        for (int i = 1; i <= a_.NI; ++i)
          if (e_.ISLDLK(i) == s) {
            start(v, c_.PPTVAL(i) + data::CSOL48.PPTADD(s));
            if (traced(3))
              message_lines({"    KPPT=" + base::fmt_I(i, 5) + "  " + data::CSOL2J.VNAME(s).str() +
                             base::fmt_E(start_of(v), 13, 5, 1)});
          }
      }
    }
    if (data::CSOL3G.NELIM3G(s) == 0) {
      bst_(s) = 0.0;
      if (const int w = std::abs(v); w >= 1 && w <= e_.IXCLMK.size()) e_.IXCLMK(w) = 1;
    }
  }
  // Second liquid.
  if (e_.TWOLIQ != 0 && e_.ORGSPC.allocated()) {
    double total = e_.ORGTOT;
    if (c_.NINIT == 0) {
      total = e_.ORGINI.allocated() ? e_.ORGINI(1) : 0.0;
      e_.ORGSPC(1) = total;
      for (int s = 2; s <= nu && s <= e_.ORGSPC.size(); ++s) {
        e_.ORGSPC(s) = 0.0;
        const int p = cls_.IAQ(s);
        if (p <= 1) continue;
        for (int i = 1; i <= a_.NI; ++i) {
          const std::string_view in = data::CSOL2J.SPNAME(i).view();
          if (input_stem(in) == p - 1 && in.substr(0, static_cast<std::size_t>(p - 1)) ==
                                             data::CSOL2J.VNAME(s).view().substr(0, static_cast<std::size_t>(p - 1))) {
            e_.ORGSPC(s) = e_.ORGINI.allocated() ? e_.ORGINI(i) : 0.0;
            total += e_.ORGSPC(s);
          }
        }
      }
      if (e_.LQ2STA < -0.99) {
        total = 0.0;
        e_.ORGSPC.fill(0.0);
      }
      e_.ORGTOT = total;
    }
    start(key(KTOTO), total);
    for (int s = 1; s <= nu && s <= e_.ORGSPC.size(); ++s) {
      const int v = std::abs(liquid2_var(s));
      if (v == 0) continue;
      const double x = e_.ORGSPC(s);
      start(v, total > 0.0 && x > 0.0 ? std::log(x / total) : kLogZero);
      if (total > 0.0 && data::CSOL5N.IELIM2(s) == 0) {
        e_.ORGSPC(s) = 0.0;
        if (v <= e_.IXCLMK.size()) e_.IXCLMK(v) = 1;
      }
    }
  }
  // Remaining special variables.
  double ionic = 0.0, liquid = bst_(1);
  for (int s = 1; s <= nu; ++s) {
    if (cls_.IION(s) > 0) ionic += 0.5 * bst_(s) * data::CSOL2F.ZERM(s) * data::CSOL2F.ZERM(s);
    if (cls_.IION(s) > 0 || cls_.IAQ(s) > 0) {
      const int v = species_var(s);
      const double x = v < 0 && -v <= xini_.size() ? std::exp(xini_(-v)) : bst_(s);
      liquid += x * bst_(1) / kWaterMolal;
    }
  }
  if (ionic < 1e-6) ionic = 1.01e-6;
  if (e_.NOAQ != 0) ionic = 0.0, ph_ = 0.0;
  start(key(KI), ionic);
  start(key(KLIQMOL), liquid > 0.0 ? liquid : 1.0);
  if (s_.NLIQPT > 0 && fixed(s_.NLIQPT)) start(s_.NLIQPT, e_.LIQTGT);
  start(key(KPH), fixed(key(KPH)) || c_.IVOLUM == 6 ? c_.FIXVAR : ph_);
  if (c_.IVOLUM == 7 && c_.NFIXVA >= 1 && c_.NFIXVA <= nu) {
    const int v = species_var(c_.NFIXVA);
    if (v < 0) start(-v, c_.FIXVAR > 0.0 ? std::log(c_.FIXVAR) : kLogZero);
    else start(v, c_.FIXVAR);
  }
  key_case_values(e_.QTFRSV, modelfile::control_item(10));
  start(key(KAQINCL), e_.NOAQ != 0 ? 0.0 : 1.0);
  start(key(KAQEXCL), e_.NOAQ != 0 ? 1.0 : 0.0);
  // The exchanged variables fixed again at their saved values (the estimate's fix/free step
  // reset their marks).
  for (const auto& [v, x] : exchanged_) {
    fix(v, x);
    status(v, 2);
    start(v, x);
  }
  for (const int v : freed_) free_var(v);
  if (traced(3)) {
    std::vector<std::string> l = {"   N(1) =" + base::fmt_I(data::CSOL3L.N(1), 5)};
    for (int v = 1; v <= nvar(); ++v)
      l.push_back(base::fmt_I(v, 5) + "  " + std::string(data::CSOL3B.NAMEV(v).view().substr(0, 12)) +
                  base::fmt_I(kv(5, v), 3) + base::fmt_I(kv(7, v), 5));
    message_lines(l);
  }
}

void Fllap::run() {
  count_ = 0;
  defaults();
  if (e_.IVAPSV == 1 || c_.BSTSAV(1) == 0.0) c_.NINIT = 0;
  if (c_.NIVT(1) == 0) {
    link_solids();
    elec::LAP6();
    elec::LAP17();
    start(key(KQTFR), 0.0);
  }
  // The exclusion, output and solid marks of the variables: a host run creates them here.
  ensure(e_.IXCLMK, data::PROBQO.MAXVAR);
  ensure(e_.IOUTMK, data::PROBQO.MAXVAR);
  ensure(e_.ISLDMK, data::PROBQO.MAXVAR);
  e_.IXCLMK.fill(0);
  // The solid marks are the bound marks of this set-up's trial precipitates only.
  e_.ISLDMK.fill(0);
  T_ = c_.TEMK;
  P_ = c_.PATM > 0.0 ? c_.PATM : 1.0;
  host_solids();
  elec::VIRFIL(T_, P_);
  if (traced(3)) {
    std::vector<std::string> l = {"   IN FLLAP,  IFLASH=" + base::fmt_I(c_.IFLASH, 3)};
    for (int i = 1; i <= a_.NI; ++i)
      l.push_back("      " + data::CSOL2J.SPNAME(i).str() + base::fmt_E(vali_(i), 15, 6, 1));
    l.push_back("   NINIT =" + base::fmt_I(c_.NINIT, 3) +
                (c_.NINIT == 0 ? "  --  ALGORITHMIC INIT" : "  --  INITIALIZATION BY BSTSAV"));
    message_lines(l);
  }
  elec::LAP11();
  elec::LAP1();
  saved_start_check();
  solid_amount_check();
  elec::LAP2();
  if (traced(4)) {
    std::vector<std::string> l = {"   IN FLLAP, MOLECULAR UNITS PRESENT:"};
    for (int m = 1; m <= data::CSOLRD.NMATL; ++m)
      if (data::CSOL5H.MATPRS(m) > 0) l.push_back("      NUMBER" + base::fmt_I(data::CSOL5H.MATYP(m), 5));
    add_lines(l, mark_lines("   IN FLLAP, IELIM:", data::CSOL5H.IELIM, a_.NU));
    message_lines(l);
  }
  fixed_values();
  if (c_.NINIT == 1) saved_start();
  else algorithmic_start();
  load();
}

}  // namespace

namespace elec {

void FLLAP(int& NZTAB) { Fllap(NZTAB).run(); }

}  // namespace elec
