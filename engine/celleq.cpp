// One equilibrium point: the calculation case loaded from the caller's temperature, pressure
// and inflows, the trace materials removed from the inflows, the solve (or the branch without
// an aqueous phase), a retry for models with biological reactors, and the results.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "eos/eos.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/kept_storage.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "reports/reports.hpp"
#include "services/fatal.hpp"
#include "services/messages.hpp"
#include "services/names_generation.hpp"
#include "services/streams.hpp"
#include "setup/materials.hpp"
#include "setup/setup.hpp"
#include "thermo/params.hpp"
#include "thermo/vars.hpp"

namespace vars = elec::vars;

namespace engine {
double singular_temperature = 0.0;
double negative_slope_temperature = 0.0;
}  // namespace engine

namespace {

bool host_or_dynamic(int mode) { return mode == 6 || mode == 8; }

// The exchange-list entry of function 99 that fixes the vapour or a liquid amount, as the mode
// and specification of the branch without an aqueous phase; false when there is none.
bool fixed_amount_of_list(int& mode, double& spec) {
  const auto& s = data::CSETUP;
  const int v = elec::IVQT("V"), toto = elec::IVQT("TOTO"), liq = elec::IVQT("LIQMOL");
  const int pt = elec::IVQT("PT"), t = elec::IVQT("T");
  const int n = std::min(s.NXCHG, 100);
  for (int k = 1; k <= n; ++k) {
    const int fix = s.IXCFIX(k), fre = s.IXCFRE(k);
    const bool vap = v > 0 && fix == v;
    const bool liquid = fix > 0 && (fix == toto || fix == liq);
    if (!vap && !liquid) continue;
    if (fre == pt) mode = vap ? 6 : 10;
    else if (fre == t) mode = vap ? 7 : 11;
    else continue;
    spec = data::CENGIN.XCHVAL(k);
    return true;
  }
  return false;
}

// True when an answer of the branch without an aqueous phase (its species vector) holds a phase
// that the call excludes: the vapour of a call without vapour (unless the call gives the vapour
// amount, which then stands as in the regular solve), the liquid of a call without the organic
// liquid where the model holds this liquid as its second liquid, a solid the call does not
// allow. No state without those phases holds a water-free feed (no aqueous liquid forms without
// water), and the point fails rather than answer with them: before, a water-free feed answered
// "no vapour, no organic" with its organic liquid, and "no solids" with its solid, at IERR 0.
bool holds_excluded_phase(base::ArrayRef<double, 1> spec, bool vapour_given) {
  const auto& c = data::CENGIN;
  const int S = data::PROBQO.MAXSPE;
  if (spec.size() < 2 * S + 6) return false;
  if (spec(S + 3) > 0.0 && c.NOVA != 0 && !vapour_given) return true;
  if (spec(2 * S + 6) > 0.0 && c.NOOR != 0 && data::CUNTHM.MTWO != 0) return true;
  // Only the branch's solid phase has a solid total; its entries 1 to NU are then the solids.
  if (spec(S + 4) > 0.0)
    for (int k = 1; k <= data::CSOL2A.NU; ++k)
      if (spec(k) > 0.0 && !elec::allowed_solid(k)) return true;
  return false;
}

// Effective inflow F = X + Z + FRAC Y into VALI, the step copy and the case; TOTMOL its sum.
void load_inflows(base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y, base::ArrayRef<double, 1> Z,
                  double frac) {
  auto& t = data::CTRA2A;
  auto& vali = data::CSOL3E.VALI;
  const int ni = data::CSOL2A.NI;
  double total = 0.0;
  for (int i = 1; i <= ni; ++i) {
    t.FINXVL(i) = X(i);
    t.FINYVL(i) = Y(i);
    t.FINZVL(i) = Z(i);
    const double f = X(i) + Z(i) + frac * Y(i);
    vali(i) = f;
    total += f;
  }
  data::CENGIN.TOTMOL = total;
}

// A point that computes its adjusted inflow (a given volume, pH or species amount) solves for
// the inflow variable itself; the fraction of the adjusted stream that the point used follows
// from it, F = X + Z + fraction x Y. It goes to USED and to "FRAC" (when the model has it), the
// solved inflow to the point's inflow vector. False for any other point.
// The solve held "FRAC" at its start and solved the feed enthalpy "FENTHY" through the flow
// enthalpy equation at that fraction; with the fraction moved, "FENTHY" is formed again from
// the answer's "ENTHALPY" at the fraction used. Left alone, the answer broke that equation: water
// with NaCl, the water inflow of a volume given computed from a start of 72.16 mol, came back at
// 55.508 mol with the start's "FENTHY" ("ENTHALPY" -3,808,819 cal against a flow enthalpy of
// -2,929,861).
bool adjusted_fraction(double& used) {
  const setup::AdjustedInflow a = setup::adjusted_inflow();
  if (a.variable == 0) return false;
  const auto& t = data::CTRA2A;
  const int k = a.input;
  const double f = vars::value(a.variable);
  data::CSOL3E.VALI(k) = f;
  used = (f - t.FINXVL(k) - t.FINZVL(k)) / t.FINYVL(k);
  if (data::CSETUP.NFRPTR > 0) {
    vars::set(data::CSETUP.NFRPTR, used);
    elec::phases::feed_enthalpy_from_total();
  }
  return true;
}

// Trace lines of the point. Each group goes to its stream in one call, at most `cap` lines.
void write_group(bool message_file, const std::vector<std::string>& lines, std::size_t cap) {
  const int n = static_cast<int>(std::min(lines.size(), cap));
  if (n < 1) return;
  base::Array<base::C256, 1> buf(n);
  for (int k = 1; k <= n; ++k) buf(k) = lines[static_cast<std::size_t>(k - 1)];
  auto& sv = data::CSERVS;
  if (message_file) elec::OUEWRITER(sv.IOUTAG, buf.ref(), n);
  else elec::BOUWRITER(sv.IBOTAG, buf.ref(), n);
}

bool secondary_traced() { return data::CSERVS.ITRACE >= 5 && data::CTRA2A.LCFILO > 0; }

std::string real(double v) { return base::fmt_E(v, 13, 5, 1); }
std::string whole(int v) { return base::fmt_I(v, 5); }

// N values five to a line, each line indented by five blanks.
template <class Value>
void five_to_a_line(std::vector<std::string>& lines, int n, Value value) {
  for (int i = 1; i <= n; i += 5) {
    std::string l = "     ";
    for (int k = i; k <= std::min(n, i + 4); ++k) l += real(value(k));
    lines.push_back(l);
  }
}

// The case of the point as the solve receives it.
void trace_point_case() {
  if (!secondary_traced()) return;
  const auto& t = data::CTRA2A;
  const auto& c = data::CENGIN;
  const int ni = data::CSOL2A.NI;
  std::vector<std::string> l{"   *EQUILIBRIUM FLASH" + whole(t.IFLASH),
                             "     TEMK=" + real(t.TEMK) + "   PATM=" + real(t.PATM) + "   TOTMOL=" + real(c.TOTMOL),
                             "     VALI:"};
  five_to_a_line(l, ni, [](int i) { return data::CSOL3E.VALI(i); });
  write_group(false, l, 603);
  // The no-aqueous-phase switch is printed as APHE.
  write_group(false,
              {"     FENXVL=" + real(t.FENXVL) + "   FENYVL=" + real(t.FENYVL) + "   FENZVL=" + real(t.FENZVL),
               "     VOLVAL=" + real(t.VOLVAL) + "   FRACVL=" + real(t.FRACVL),
               "     NINIT=" + whole(t.NINIT) + "   APHE=" + whole(c.NOAQ) + "   NSPPT=" + whole(t.NSPPT) +
                   "   NPERT=" + whole(c.IPERTJ)},
              3);
  if (t.NSPPT > 0) {
    l = {"     PPTVAL:"};
    five_to_a_line(l, ni, [&t](int i) { return t.PPTVAL(i); });
    write_group(false, l, 601);
  }
  if (c.NREAC > 0)
    write_group(false,
                {"     REACTION KINETICS TIME STEP" + whole(c.KSTEP) + " OF" + whole(c.NKSTEP) + " STEP(S) =" +
                 real(c.TKLEN) + " HR"},
                1);
}

// The status of the solve, to the secondary stream and to the message file.
void trace_solve_status() {
  const auto& c = data::CENGIN;
  const auto& sv = data::CSERVS;
  const bool secondary = secondary_traced();
  const bool messages = c.IPROUT > 0 && sv.IOUEUN > 0 && c.NOTR == 0;
  if (!secondary && !messages) return;
  const std::vector<std::string> l{"** NERR =" + whole(c.NERR) + "   IAGAIN =" + whole(c.IAGAIN),
                                   "   NCHEM =" + whole(sv.ICMODE) + "  NOVA =" + whole(c.NOVA) +
                                       "  NOOR =" + whole(c.NOOR)};
  if (secondary) write_group(false, l, l.size());
  if (messages) write_group(true, l, l.size());
}

// The inert solids of the case from the totals block of the stream vector.
void trace_inert_solids(base::ArrayRef<double, 1> STREAM) {
  if (data::CSERVS.ITRACE < 5 || data::CENGIN.NINRT <= 0) return;
  const int tot = data::CTRA2A.IGC(10);
  if (tot + 3 > STREAM.size()) return;
  write_group(false,
              {"   CELLEQ, INERT SOLIDS VOLUME=" + real(STREAM(tot + 1)),
               "                        MASS  =" + real(STREAM(tot + 2)),
               "                        ENTH  =" + real(STREAM(tot + 3))},
              3);
}

}  // namespace

namespace engine {

void initial_solids() {
  const auto& a = data::CSOL2A;
  const auto& cls = data::CSOL2E;
  const auto& given = data::CSOL4A;
  if (!given.NUSET.allocated() || !given.VUSET.allocated()) return;
  auto& ppt = data::CTRA2A.PPTVAL;
  const int nu = std::min({a.NU, static_cast<int>(given.NUSET.size()), static_cast<int>(given.VUSET.size())});
  const int ni = std::min(a.NI, static_cast<int>(ppt.size()));
  for (int i = 1; i <= nu; ++i) {
    if (given.NUSET(i) != 1) continue;
    const int n = vars::of(cls.IDOT, i) + vars::of(cls.IPPT, i);
    if (n < 1 || n > 16) continue;
    const std::string_view stem = data::CSOL2J.VNAME(i).view().substr(0, static_cast<std::size_t>(n - 1));
    for (int j = 1; j <= ni; ++j) {
      if (vars::of(cls.IIN, j) != n) continue;
      if (data::CSOL2J.SPNAME(j).view().substr(0, stem.size()) != stem) continue;
      ppt(j) = given.VUSET(i);
      break;
    }
  }
}

bool nonaqueous_branch() {
  const int fl = data::CTRA2A.IFLASH;
  const bool flash_ok = fl == 0 || fl == 1 || fl == 2 || fl == 5 || fl == 6 || fl == 99;
  const bool model_ok = data::CSOL127.MSESW == 0 || data::CSOL126.ICTL123 > 0;
  return data::CSOL2A.NI >= 1 && data::CSOL3E.VALI(1) <= 0.0 && model_ok && flash_ok;
}

void split_lumped_inflows(base::ArrayRef<double, 1> Y) {
  const auto& m = data::CSOL129;
  if (!m.MIXNAM.allocated() || !m.MIXCNT.allocated() || !m.MIXINS.allocated() || !m.MIXFRC.allocated()) return;
  const int ni = std::min<int>(data::CSOL2A.NI, static_cast<int>(Y.size()));
  const int n = std::min({modelfile::control_item(71), static_cast<int>(m.MIXNAM.size()),
                          static_cast<int>(m.MIXCNT.size()), static_cast<int>(m.MIXINS.extent(2))});
  const auto& spname = data::CSOL2J.SPNAME;
  for (int e = 1; e <= n; ++e) {
    const std::string name = std::string(m.MIXNAM(e).trimmed()) + "IN";
    int lumped = 0;
    for (int i = 1; i <= ni && lumped == 0; ++i)
      if (base::eq_padded(spname(i).view(), name)) lumped = i;
    if (lumped == 0) continue;
    const int cnt = std::min({m.MIXCNT(e), static_cast<int>(m.MIXINS.extent(1)), static_cast<int>(m.MIXFRC.extent(1))});
    for (int k = 1; k <= cnt; ++k) {
      // A member that names no input species of the model takes nothing.
      const int target = m.MIXINS(k, e);
      if (target < 1 || target > ni) continue;
      Y(target) += Y(lumped) * m.MIXFRC(k, e);
    }
    Y(lumped) = 0.0;
  }
}

}  // namespace engine

namespace elec {

void MCHK(base::ArrayRef<double, 1> X) {
  const auto& a = data::CSOL2A;
  const int nmat = setup::material_count();
  const int ni = a.NI;
  std::vector<double> tot(static_cast<std::size_t>(std::max(nmat, 0)) + 1, 0.0);
  double grand = 0.0;
  for (int i = 1; i <= ni; ++i)
    for (int k = 1; k <= 10 && a.NICOMP(k, i) >= 1; ++k) {
      const int p = setup::material_position(a.NICOMP(k, i));
      if (p < 1 || p > nmat) continue;  // a code outside the material list counts nowhere
      const double c = X(i) * a.CIROMP(k, i);
      tot[static_cast<std::size_t>(p)] += c;
      grand += c;
    }
  if (grand == 0.0) return;
  const auto& matyp = data::CSOL5H.MATYP;
  for (int m = 1; m <= nmat; ++m) {
    if (!(tot[static_cast<std::size_t>(m)] / grand < 1e-15)) continue;
    for (int i = 1; i <= ni; ++i)
      for (int k = 1; k <= 10 && a.NICOMP(k, i) != 0; ++k) {
        if (a.NICOMP(k, i) != matyp(m)) continue;
        if (X(i) != 0.0) ERRPRS(52, 0, 0, 1e-15, 0.0, data::CSOL2J.SPNAME(i).view(), "");
        X(i) = 0.0;
        break;
      }
  }
}

void VOLFRACUPD() {
  const auto& t = data::CTRA2A;
  auto& c = data::CENGIN;
  if (t.IVOLUM != 0) return;
  const int frac = data::CSETUP.NFRPTR, volvap = data::CSETUP.NVVPTR;
  const double vt = t.VOLVAL / 1000.0;
  if (!(vt > 0.0)) {
    c.NERR = 66;
    return;
  }
  auto residual = [&] { return vt - vars::value(volvap) / 1000.0; };
  double x = vars::value(frac), r = residual();
  if (std::abs(r / vt) <= 1e-6) return;
  const double v0 = vars::value(volvap) / 1000.0;
  if (!(v0 > 0.0)) {
    c.NERR = 66;  // no vapour volume to scale from
    return;
  }
  double xp = x, rp = r;
  x = x * vt / v0;
  vars::set(frac, x);
  VAPFIL(1);
  r = residual();
  double lo = 0.0, hi = std::exp(299.336);
  for (int step = 2; step <= 50; ++step) {
    if (std::abs(r / vt) <= 1e-6) return;
    const double s = (rp - r) / (xp - x);
    if (s >= 0.0) (r >= 0.0 ? hi : lo) = x;
    else (r >= 0.0 ? lo : hi) = x;
    double xn = std::isfinite(s) && s != 0.0 ? x - r / s : 0.5 * (lo + hi);
    if (xn < lo) xn = 0.75 * lo + 0.25 * hi;
    else if (xn > hi) xn = 0.25 * lo + 0.75 * hi;
    if (xn == x) return;
    xp = x;
    rp = r;
    x = xn;
    vars::set(frac, x);
    VAPFIL(1);
    r = residual();
  }
  if (std::abs(r / vt) <= 1e-6) return;
  c.NERR = 66;
}

namespace {

void solve_point(double TC, double P, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y,
                 base::ArrayRef<double, 1> Z, double SX, double SY, double SZ, double VOL, double& FRAC,
                 double& VOLOUT, double& FRACOUT, base::ArrayRef<double, 1> STREAM,
                 base::ArrayRef<double, 1> SPVEC, int IPROF, base::ArrayRef<double, 1> PROF, int NSTREAM,
                 base::ArrayRef<double, 1> SCALE) {
  auto& c = data::CENGIN;
  auto& t = data::CTRA2A;
  auto& st = data::CSETUP;
  auto& sv = data::CSERVS;
  const int mode = sv.ICMODE;
  const int ni = data::CSOL2A.NI;
  const double vol_scale = host_or_dynamic(mode) ? 1000.0 : 1.0;
  if (NSTREAM > STREAM.size())
    FTNSTOP("celleq:  the stream vector holds " + std::to_string(STREAM.size()) + " values, " +
            std::to_string(NSTREAM) + " announced");
  if (X.size() < ni || Y.size() < ni || Z.size() < ni)
    FTNSTOP("celleq:  an inflow vector is shorter than the " + std::to_string(ni) + " input species");

  // 1. Entry resets.
  c.NDER = 0;
  c.ISOLMK = 0;
  c.KSTEP = 0;
  c.KINSTD = 0;  // nothing stored yet: the first kinetic step keeps the case's "KIN" values
  c.IPRFLG = IPROF;
  c.TKREM = c.NKSTEP >= 1 ? c.TKTOT : 0.0;
  auto& acc = data::CSOL117.A1;
  for (int k = 1; acc.allocated() && k <= acc.size(); ++k) acc(k) = 0.0;
  c.IAGAIN = 0;
  // The retry activities that the phase checks read start neutral: an earlier point's do not
  // belong to this one.
  // They are written per reaction (ACSAVE, 1..NK) and by a case's activity card, which says
  // how far it wrote (kept::written_up_to).
  kept::fill_used(data::CSOL3F.ACV, data::CSOL2A.NK, names_generation(), 1.0);
  // The saved activities are written per species only (ACSAVE).
  kept::clear_used(data::CSOL3F.ACTIV, data::CSOL2A.NU, names_generation());
  c.QTFRSV = 0.0;
  // The other solver state of a point needs no reset here. The two integer lists are the
  // per-species inclusion lists (CSOL5H.IELIM, CSOL5N.IELIM2): the solver loop clears them at
  // the start of every pass, before anything reads them, a retried pass included. The two
  // solver-loop flags are the retry ladder's marks of the phase sets tried (cleared with the
  // lists at every pass start) and the minimiser request IGMREQ (cleared by FRESET and again at
  // the solver loop's entry). Activities are saved per species in one list only (ACTIV,
  // cleared above): no second per-species list is kept between points.
  c.VAPSTA = st.VELIM = c.LQ2STA = c.SELIM = 0.0;
  if (host_or_dynamic(mode)) {
    if (c.NOVA != 0) {
      c.VAPSTA = -1.0;
      st.VELIM = 1.0;
    }
    if (c.NOOR != 0) {
      c.LQ2STA = -1.0;
      c.SELIM = 1.0;
    }
  }
  if (!c.FINSTP.allocated() || c.FINSTP.size() < std::max(ni, 1)) {
    c.FINSTP.reset();
    c.FINSTP.allocate(std::max(ni, 1));
  }

  // 2. Lumped inflows of stream Y go to their members.
  engine::split_lumped_inflows(Y);

  // 3. Trace materials out of the three streams.
  MCHK(X);
  MCHK(Y);
  MCHK(Z);

  bool solve = true;
  bool kinetic_continue = false;
  while (solve) {
    solve = false;
    // 4. Pass start.
    if (!kinetic_continue) {
      if (t.IFLASH != c.IFLPRV) st.ISETU = 0;
      c.IFLPRV = t.IFLASH;
      t.PATM = P;
      t.TEMK = TC + 273.15;
      if (FRAC <= 0.0) FRAC = 0.001;
      // 5. The inflows of the point.
      load_inflows(X, Y, Z, FRAC);
      for (int k = 1; k <= NSTREAM; ++k) STREAM(k) = 0.0;
      // 6. Nothing flows in: nothing to solve.
      if (c.TOTMOL <= 0.0) break;
      // 7. Specifications.
      t.FENXVL = SX;
      t.FENYVL = SY;
      t.FENZVL = SZ;
      t.VOLVAL = VOL * vol_scale;
      t.FRACVL = FRAC;
      FRACOUT = FRAC;
      // 8. Initial solids of the case input.
      engine::initial_solids();
    }
    kinetic_continue = false;
    // 9. Kinetic step.
    if (c.IAGAIN < 1) {
      ++c.KSTEP;
      double len = 0.0;
      if (c.NKSTEP >= 1) {
        if (c.KSTEP < c.NKSTEP) {
          const double given = c.KSTEP < 5 ? c.TKGIVN(c.KSTEP) : 0.0;
          len = given != 0.0 ? given : c.TKREM / (c.NKSTEP + 1 - c.KSTEP);
        } else {
          len = c.TKREM;
        }
        c.TKREM -= len;
      }
      c.TKLEN = len;
    }
    c.TCSTEP = TC;
    c.PCSTEP = t.PATM;
    for (int i = 1; i <= ni; ++i) c.FINSTP(i) = data::CSOL3E.VALI(i);
    // 10. Trace of the case.
    trace_point_case();

    // 11. Host calls keep the messages of the solve.
    if (mode == 8) {
      sv.IMSAVE = 1;
      sv.MSGSAV_CODE = 0;
    }
    // 12. Branch: no water inflow on a model that allows it goes to the non-aqueous solver.
    const int fl = t.IFLASH;
    if (engine::nonaqueous_branch()) {
      int nmode = 1;
      double spec = 0.0;
      if (fl == 1 || fl == 2) {
        nmode = fl == 1 ? 6 : 7;
        spec = st.VAPOR;
      } else if (fl == 6) {
        nmode = 12;
        spec = SY;
      } else if (fl == 99) {
        LAP6();
        if (st.NVPTR > 0 && data::CSOL2A.NP > 0) fixed_amount_of_list(nmode, spec);
      }
      const int nstr = std::max(NSTREAM, t.IGC(12));
      const int nspec = 2 * (data::PROBQO.MAXSPE + 5);
      base::Array<double, 1> flow(std::max(ni, 1)), wstream(std::max(nstr, 1)), wspec(nspec), wscale(300);
      base::Array<int, 1> wigc(15);
      for (int i = 1; i <= ni; ++i) flow(i) = data::CSOL3E.VALI(i);
      for (int k = 1; k <= 12; ++k) wigc(k) = t.IGC(k);
      int i2 = 0, status = 0;
      // A call without vapour hands the branch the third specification by which a caller
      // excludes it; the branch reads the call's other exclusions from its switches.
      NONAQU(nmode, i2, TC, t.PATM, flow.ref(), spec, 0.0, c.NOVA != 0 ? -1.0 : 0.0, wstream.ref(), wspec.ref(),
             wscale.ref(), wigc.ref(), status);
      if (status > 1000) {
        if (mode == 8) sv.IMSAVE = 0;
        c.NERR = status;
        return;
      }
      if (status <= 0) {
        if (mode == 8) sv.IMSAVE = 0;
        if (holds_excluded_phase(wspec.ref(), nmode == 6 || nmode == 7)) {
          c.NERR = 1;
          goto saved_message;
        }
        c.NERR = 0;  // the branch's answer is the point's: no earlier solve's status stays behind it
        for (int k = 1; k <= std::min<int>(nstr, STREAM.size()); ++k) STREAM(k) = wstream(k);
        engine::zeroed_species_vector = nullptr;
        for (int k = 1; k <= std::min<int>(nspec, SPVEC.size()); ++k) SPVEC(k) = wspec(k);
        for (int k = 1; k <= std::min<int>(300, SCALE.size()); ++k) SCALE(k) = wscale(k);
        const double vtot = STREAM(t.IGC(10) + 3);
        if (t.IVOLUM == 0 && vtot > 0.0) {
          const double f = (t.VOLVAL / 1000.0) / vtot;
          STRFAC(STREAM, f);
          STRFACT(SPVEC, f);
        }
        goto saved_message;
      }
      // Status 1 to 1000: the point belongs to the aqueous solver.
    }
    QOSOLV();

    // 14. After the solve.
    if (mode == 8) sv.IMSAVE = 0;
    if (c.NERR == 25 || c.NERR == 28) goto saved_message;
    c.ISOLMK = -1;
    if (c.NERR == 54) return;
    trace_solve_status();
    bool results_from_volume = false;
    if (c.NERR == 15) c.NERR = 14;
    if (c.NERR == 14) {
      if (t.IVOLUM == 0) {
        VOLFRACUPD();
      } else if (t.IVOLUM == 1) {
        FRAC = FRACOUT;
        VOLOUT = vars::value(st.NVVPTR) / vol_scale;
      }
      results_from_volume = true;
    } else if (c.NERR != 0) {
      ++c.IAGAIN;
      data::CSOL2A.MAXCELL = data::CSOLRD.NBIOE > 0 ? 1 : 0;
      if (c.IAGAIN <= data::CSOL2A.MAXCELL) {
        t.NINIT = 0;
        c.NDER = 2;
        solve = true;
        continue;
      }
      if (mode != 8) ERRPRS(9, 0, 0, 0.0, 0.0, "", "");
      if (mode == 6) {
        c.IHSTFL = 1;
        DYHIST();
      }
    }

    // 15. Results.
    if (!results_from_volume) {
      for (int i = 1; i <= ni; ++i) t.PPTVAL(i) = 0.0;
      if (double used = 0.0; adjusted_fraction(used)) FRACOUT = used;
      else if (st.NFRPTR > 0) FRACOUT = vars::value(st.NFRPTR);
      if (st.NVOLPT > 0) VOLOUT = vars::value(st.NVOLPT) / vol_scale;
    }
    if (mode == 6) DYPROF(c.IPRFLG, PROF);
    MFLOWS();
    if (!engine::result_step(FRACOUT, STREAM, SPVEC, c.IPRFLG, PROF, SCALE)) {
      // The next kinetic step of the point starts from this one's outflow.
      solve = true;
      kinetic_continue = true;
      continue;
    }
  }

  // 16. Closing lines: the inert solids, the databank without thermal conductivity.
  trace_inert_solids(STREAM);
  if ((c.ITCFLG & 1) != 0) ERRPRS(55, 0, 0, 0.0, 0.0, "", "");

saved_message:
  // 17. The last message of a host solve, unless it is one of the routine ones.
  switch (sv.MSGSAV_CODE) {
    case 1: case 2: case 9: case 10: case 11: case 21: case 29:
      sv.MSGSAV_CODE = 0;
      break;
    default:
      break;
  }
  if (sv.MSGSAV_CODE != 0 && mode == 8 && c.IMECHO > 0) {
    const std::string t1(sv.MSGSAV_TEXT1.view()), t2(sv.MSGSAV_TEXT2.view());
    ERRPRS(sv.MSGSAV_CODE, sv.MSGSAV_I1, sv.MSGSAV_I2, sv.MSGSAV_R1, sv.MSGSAV_R2, t1, t2);
  }
}

}  // namespace

void CELLEQ(double TC, double P, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y,
            base::ArrayRef<double, 1> Z, double SX, double SY, double SZ, double VOL, double& FRAC,
            double& VOLOUT, double& FRACOUT, base::ArrayRef<double, 1> STREAM, base::ArrayRef<double, 1> SPVEC,
            int IPROF, int /*IUNUSED*/, base::ArrayRef<double, 1> PROF, int NSTREAM, base::ArrayRef<double, 1> SCALE) {
  try {
    solve_point(TC, P, X, Y, Z, SX, SY, SZ, VOL, FRAC, VOLOUT, FRACOUT, STREAM, SPVEC, IPROF, PROF, NSTREAM, SCALE);
  } catch (const SingularTemperature& stop) {
    // The model has no value at a temperature the solve reached (the caller's, or one a search
    // or an iteration stepped onto): the point fails as a point that does not converge, and the
    // search that asked for it goes on from its other points. The call notes the temperature for
    // its error message.
    if (data::CSERVS.ICMODE == 8) data::CSERVS.IMSAVE = 0;
    data::CENGIN.NERR = 1;
    data::CENGIN.ISOLMK = -1;
    engine::singular_temperature = stop.temperature();
    const int n = std::min<int>(NSTREAM, static_cast<int>(STREAM.size()));
    for (int k = 1; k <= n; ++k) STREAM(k) = 0.0;
  }
}

}  // namespace elec
