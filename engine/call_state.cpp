// Engine defaults and the per-call state of a state point: the reset before every solve, the
// caller's species vector as guess and solid flags, and the activities and Gibbs energies
// handed back.
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "engine/engine.hpp"
#include "numerics/kept_storage.hpp"
#include "services/names_generation.hpp"
#include "services/system.hpp"
#include "thermo/gibbs.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

bool is_solid(int i) {
  const auto& e = data::CSOL2E;
  return (e.IPPT.allocated() && i <= e.IPPT.size() && e.IPPT(i) > 0) ||
         (e.IDOT.allocated() && i <= e.IDOT.size() && e.IDOT(i) > 0);
}

// Length of the species vector: two blocks of S + 5.
int species_vector_length() { return 2 * (data::PROBQO.MAXSPE + 5); }

// The Newton loop's iteration limit as the model load sets it.
constexpr int kLoadIterationLimit = 50;

}  // namespace

void INITIA() {
  auto& sv = data::CSERVS;
  auto& c = data::CTRA2A;
  auto& e = data::CENGIN;
  data::CSOLRD.DBSFIL = "";
  if (data::CSOL3B.HDCARD.allocated())
    for (int k = 1; k <= data::CSOL3B.HDCARD.size(); ++k) data::CSOL3B.HDCARD(k) = base::C80();
  // Units: model file, message file, run input, secondary stream (EQINIT makes it 17).
  data::CSOLRD.IDBSUN = 3;
  sv.IOUEUN = 16;
  // The console for traces and keyboard echo (unit 6), and the message destination besides the
  // message file, which starts as the message file itself.
  sv.ITRMUN = 6;
  sv.ITTYUN = 6;
  sv.IBOUUN = sv.IOUEUN;
  e.IRUNUN = 5;
  c.LCFILO = 0;
  // Upper temperatures of the water properties and of the standard-state properties.
  data::CUNTHM.TH2OMX = 573.15;
  data::CUNTHM.THKFMX = 573.15;
  // Convergence test and Newton iteration cap (the solver loop recomputes the cap per solve).
  e.IALTCV = 1;
  e.IEX = 1;  // the excess enthalpy is requested unless an option or the model clears it
  e.IENTSW = 0;  // the enthalpy switch: each solve sets it as its case asks
  e.ALTABS = 1.0e-8;
  e.ALTREL = 1.0e-8;
  e.MAXITR = kLoadIterationLimit;
  c.IOFF = data::PROBQO.MAXINP;
  // Counters, switches and targets of the calls.
  c.IFLASH = 0;
  c.NSPPT = 0;
  c.NFIXVA = 0;
  c.FIXVAR = 0.0;
  c.VOLVAL = 0.0;
  c.NINIT = 0;
  e.NCALLS = 0;
  e.NITTOT = 0;
  e.IRXADD = 0;  // no regression declaration has added a reaction
  e.NITCUM = 0;
  e.NALSLD = 0;
  e.NOAQ = 0;  // the aqueous-phase-absent flag IAQABS
  e.DVWDT = 0.0;
  e.DVODT = 0.0;
  e.IBLKMS = 0;
  e.ADDAMT = 0.0;
  // The solid-volume locator is found again for the next layout; the regression-parameter
  // switches of the model tables are off until a regression pass turns them on.
  data::CUNTHM.ISOLOC = 0;
  data::CUNTHM.IREGPS = 0;
  e.IREGPV = 0;
  // The property function's cached state, its standard-state reset request and enthalpy skip.
  e.U5VALD = 0;
  data::CUNTHM.IRESET = 0;
  e.U5SKIP = 0;
  // The phase-analysis state of a solve.
  e.IPRECI = 0;
  e.IPHSTA = 0;
  e.ITRLAX = 0;
  e.IVCHK = 0;
  e.IVDROP = 0;
  e.IOCHK = 0;
  data::CSETUP.VELIM = 0.0;
  e.SELIM = 0.0;
  e.IVSAVE = 0;
  e.IVAPRN = 0;
  e.IORGRN = 0;
  e.IVAPIN = 0;
  sv.IPROUE = 0;
  sv.IPRTRM = 0;
  sv.IPRBOU = 0;
  sv.NMSUPP = 0;
  sv.IMSAVE = 0;
  DEBGET(sv.ITRACE, sv.IDBLEV);
}

void FRESET() {
  auto& e = data::CENGIN;
  auto& c = data::CTRA2A;
  e.NOVA = 0;
  e.NOOR = 0;
  e.NOAQ = 0;
  e.IVONLY = 0;
  e.NALSLD = 0;
  e.IDEWFL = 0;
  e.IVAPSV = 0;
  e.IGMREQ = 0;
  data::CSETUP.VELIM = 0.0;
  e.SELIM = 0.0;
  e.VAPSTA = 0.0;
  e.LQ2STA = 0.0;
  e.ADDAMT = 0.0;
  c.NSPPT = 1;
  if (c.NIVT.allocated() && c.NIVT.size() >= 1) c.NIVT(1) = 0;
  if (data::CSETUP.NTWOL > 0) e.TWOLIQ = 1;
}

void fresh_search_pass(int noor) {
  data::CENGIN.IVONLY = 0;
  data::CENGIN.NOOR = noor;
}

bool allowed_solid(int s) {
  const int n = data::CENGIN.NALSLD;
  if (n == 0) return true;
  const auto& list = data::CSOL11B.A1;
  for (int k = 1; k <= n && list.allocated() && k <= list.size(); ++k)
    if (list(k) == data::CSOL2J.VNAME(s)) return true;
  return false;
}

void reset_call_start() {
  auto& e = data::CENGIN;
  auto& c = data::CTRA2A;
  // The all-vapour finding of the initialisation solver and the full-report option belong to
  // the point that set them; so does the initialisation solver's "result is current" pair.
  e.IALLVAP = 0;
  e.FULL = 0;
  e.IOINIT = 0;
  e.IOINL2 = 0;
  e.IVINIT = 0;
  // The set-up's vapour-estimate flag belongs to the call whose estimate left a vapour
  // composition: kept, it would send a later call's set-up past its second estimate pass (a
  // failed all-vapour point would make every later pH-target call fail).
  e.IVPEST = 0;
  // Every call lays its system out anew.
  data::CSETUP.ISETU = 0;
  // The phase analysis's limit flag (set by the solids-limit step and by the vapour test of a
  // superheated liquid) and the pre-scaling marks (tendencies set in the point, the solid total
  // of their last update) belong to the call that set them: kept, the limit step of every later
  // call would skip its solid-amount limit, and a later call's per-species pre-scaling
  // tendencies would be running maxima over earlier calls. They are cleared per call, not per
  // solve: the pre-scaling tendencies are a running maximum over the solves of one point.
  e.ILIMFL = 0;
  e.IPRSIN = 0;
  e.SLDTOT = 0.0;
  // The step limiter raises the Newton loop's iteration limit in hard cases, for the rest of
  // that call: kept, a later call would iterate on where a fresh process stops (and fails
  // differently, or converges where it fails).
  e.MAXITR = kLoadIterationLimit;
  // The pH target belongs to the call that gave it (functions 13 to 15): kept, the initial
  // estimate of a later call would start its hydrogen ion at that pH.
  e.PHSPEC = 0.0;
  // The target volume of the fixed-volume search belongs to the call that fixed the volume: kept,
  // a stand-alone case's target would steer a later call's search.
  e.VOLTGT = 0.0;
  // The second-liquid share of each input species is a start the initial estimate computes
  // from the call's own inflows when none is given (an engine call gives none): kept, a later
  // call would start its organic liquid from an earlier call's feed.
  // Its writers (UPPER, LAP11, PHASE4) write input species and species entries only.
  const int gen = names_generation();
  const int nu = data::CSOL2A.NU;
  kept::clear_used(data::CSOL3K.VINSUB, std::max(nu, data::CSOL2A.NI), gen);
  // The trial-precipitate additions belong to the estimate passes that made them: a call whose
  // solids are flagged out makes none, and its solids' starts would take an earlier call's.
  // Written per species only (LAP20, TRPPT2).
  kept::clear_used(data::CSOL48.PPTADD, nu, gen);
  // The vapour mole fractions of an estimate belong to the call that estimated them: kept, the
  // initial estimate of a later call would start its vapour (or its liquid amounts net of the
  // vapour) from an earlier call's composition.
  if (data::CSOL3E.YVAL.allocated()) data::CSOL3E.YVAL.fill(0.0);
  // The saved start values hold what the last solve found: a call gives its own start (INIT 1
  // loads them from the caller's vector) or none, and a call without one must not start from an
  // earlier call's solution.
  // Its writers set species entries (1..NU) and the state entries past MAXSPE; a start the
  // caller gives (STRINI) sets it whole and says so (kept::written_up_to).
  if (auto& b = c.BSTSAV; b.allocated()) {
    kept::clear_used(b, nu, gen);
    for (int k = data::PROBQO.MAXSPE + 1; k <= b.size(); ++k) b(k) = 0.0;
  }
  // The participant table of the retry activities is built by the permutation start of a try
  // and read after the second iteration of every try: kept, the first try of a later call would
  // save retry activities that the call made first in a process does not have (all 1), and its
  // next try would start from them.
  // Its one writer (UP2) clears it and fills the columns of the model's reactions.
  if (auto& rx = data::CSOL3F.IACTRX; rx.allocated()) kept::clear_used(rx, rx.extent(1) * data::CSOL2A.NK, gen);
  // The list of the vapour's rows that the vapour's removal pairs out of the system is built by
  // a solve's set-up for its layout (SPPPT); a solve that removes the vapour before its own
  // set-up built the list (the no-liquid shortcut) read an earlier call's list and took the
  // vapour's equilibrium rows out, where the same call made first after the model load keeps
  // them in. Function 99 on water with 5.94 mol of n-hexane at 138.63 C and 1 atm ended its
  // tries at 55.48 mol of liquid after any earlier call, at 29.87 mol of vapour beside 50.96 mol
  // of liquid first after the load. Written per variable (SPPPT), up to the model's count.
  if (const auto& n = data::CSOL3L.N; n.allocated() && n.size() >= 1 && data::CSOL3G.NVEPTS.allocated())
    kept::clear_used(data::CSOL3G.NVEPTS, n(1), gen);
  // A sensitivity request belongs to the stand-alone case that read it: an engine call never
  // carries one (the request list, its standard deviations and its print switch; the request
  // mark of the solver's control array is cleared with that array below).
  auto& req = data::CSOL4A;
  if (req.NSEN.allocated()) req.NSEN.fill(0);
  // Only a case's request card writes the standard deviations: mostly they are zeros already.
  kept::clear_unless_zero(data::CSOL22A.SENSTD);
  // The bound marks of the solids belong to the stand-alone case that set them (its case
  // section, its set-up pass): an engine call starts without.
  kept::clear_unless_zero(data::CSOL3K.A3);
  e.ISENFL = 0;
  // The solver's control array holds the option switches of a case input (the sensitivity
  // request mark among them), which an engine call never reads, and what the solves of the
  // last call left in it: the variable and step of its last bounding (entries 94 and 96), which
  // the first bounding of a later call would count as a repeat or not, and the phase-elimination
  // marks. An engine call starts with it cleared, as the first call after the model load does.
  if (auto& ctrl = data::CSOL3N.ICTRL; ctrl.allocated()) ctrl.fill(0);
  // The initial solids of a case input belong to that case: an engine call starts without.
  auto& given = req;
  if (given.NUSET.allocated() && given.VUSET.allocated()) {
    const int nu = std::min({data::CSOL2A.NU, static_cast<int>(given.NUSET.size()), static_cast<int>(given.VUSET.size())});
    for (int i = 1; i <= nu; ++i)
      if (is_solid(i)) {
        given.NUSET(i) = 0;
        given.VUSET(i) = 0.0;
      }
  }
}

void clear_start_values() {
  // The set-up of a solve writes the start value of every variable of the phases the call
  // lets in, and each set-up pass copies all start values into the value vector: the variables
  // of a phase the call leaves out (the second liquid under "no organic", the vapour under "no
  // vapour") would otherwise take an earlier call's start values, and KORVAL would give them
  // where the same call made first after the model load gives the value of a freshly read
  // model. An engine call reads no case input, so a freshly read model's start values are
  // zeros. The variables are read by number up to the model's count only.
  auto& x = data::CSOL3E.XVARINI;
  const auto& n = data::CSOL3L.N;
  if (!x.allocated() || !n.allocated() || n.size() < 1) return;
  std::fill_n(x.data(), std::clamp<long long>(n(1), 0, x.size()), 0.0);
}

void STRZER(base::ArrayRef<double, 1> Y) {
  const int n = std::min<int>(species_vector_length(), static_cast<int>(Y.size()));
  for (int k = 1; k <= n; ++k) Y(k) = 0.0;
}

void STRSOL(base::ArrayRef<int, 1> ISOLID, base::ArrayRef<double, 1> Y) {
  auto& e = data::CENGIN;
  const int nu = std::min<int>(data::CSOL2A.NU, static_cast<int>(ISOLID.size()));
  int flagged = 0;
  for (int i = 1; i <= nu; ++i)
    if (is_solid(i) && ISOLID(i) == 1) ++flagged;
  if (flagged == 0) {
    e.NALSLD = 0;
    return;
  }
  auto& list = data::CSOL11B.A1;
  int n = 0;
  for (int i = 1; i <= nu; ++i) {
    if (!is_solid(i)) continue;
    if (ISOLID(i) == 0) {
      ++n;
      if (list.allocated() && n <= list.size()) list(n) = data::CSOL2J.VNAME(i);
    } else if (i <= Y.size()) {
      Y(i) = 0.0;
    }
  }
  e.NALSLD = n > 0 ? n : -1;
}

void STRINI(base::ArrayRef<double, 1> Y) {
  auto& c = data::CTRA2A;
  auto& e = data::CENGIN;
  const int S = data::PROBQO.MAXSPE;
  const int nu = data::CSOL2A.NU;
  if (Y.size() < species_vector_length()) return;
  if (!c.BSTSAV.allocated()) c.BSTSAV.allocate(S + 5);
  if (!e.BSTORG.allocated() || e.BSTORG.size() < S + 5) {
    e.BSTORG.reset();
    e.BSTORG.allocate(S + 5);
  }
  c.NINIT = 1;
  const bool no_solids = e.IPCD20 != 0;
  for (int i = 1; i <= S + 5; ++i) {
    c.BSTSAV(i) = (i <= nu && no_solids && is_solid(i)) ? 0.0 : Y(i);
    e.BSTORG(i) = e.TWOLIQ > 0 ? Y(S + 5 + i) : 0.0;
  }
  kept::written_up_to(c.BSTSAV, c.BSTSAV.size());
  if (c.BSTSAV(S + 4) <= 0.0 && e.BSTORG(S + 1) > 0.0) {
    if (data::CSOL127.MSESW > 0) {
      // The caller's liquid is the second liquid: it becomes the first.
      for (int i = 1; i <= S; ++i)
        if (c.BSTSAV(i) <= 0.0) c.BSTSAV(i) = e.BSTORG(i);
      c.BSTSAV(S + 4) = e.BSTORG(S + 1);
      for (int i = 1; i <= S + 5; ++i) e.BSTORG(i) = 0.0;
    } else {
      c.NINIT = 0;
    }
  }
}

void STRACT(base::ArrayRef<double, 1> ACT) {
  const auto& d = data::CSOL5D;
  const auto& s = data::CSETUP;
  const int nu = std::min<int>(data::CSOL2A.NU, static_cast<int>(ACT.size()));
  for (int i = 1; i <= nu; ++i) {
    const int ia = vars::of(d.NACLOC, i);
    const auto& kv = data::CSOL3L.KV;
    if (ia < 1 || !kv.allocated() || ia > kv.extent(2) || kv(8, ia) < 1) {
      ACT(i) = 0.0;
      continue;
    }
    // The amount of the species' phase: the vapour, a solid's own amount, else the liquid.
    double phase = 0.0;
    const auto& e2 = data::CSOL2E;
    if (e2.IVAP.allocated() && i <= e2.IVAP.size() && e2.IVAP(i) > 0) {
      phase = vars::value(s.NVPTR);
    } else if (is_solid(i) || s.NLIQPT < 1) {
      phase = vars::value(vars::of(d.NVLOC, i));
    } else {
      phase = vars::value(s.NLIQPT);
    }
    if (phase <= 0.0) continue;
    const double x = vars::value(ia);
    ACT(i) = std::abs(x) < 85.0 ? std::exp(x) : 0.0;
  }
}

void STRGIB(double TC, double P, base::ArrayRef<double, 1> G) {
  const int nu = std::min<int>(data::CSOL2A.NU, static_cast<int>(G.size()));
  for (int i = 1; i <= nu; ++i) G(i) = HGIBB(i, 0, TC + 273.15, P);
}

}  // namespace elec
