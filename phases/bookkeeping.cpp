// Phase bookkeeping of the solve: a fresh start without the aqueous phase (SUBNOAQ), the saved
// activities of a try (ACSAVE), the phase count (GETPHS) and the exchange of the two liquids
// (SWAPPHAS).
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "functions/species.hpp"
#include "initial/initial.hpp"
#include "phases/phases.hpp"
#include "phases/solid_slots.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "solver/solver.hpp"
#include "thermo/vars.hpp"

namespace elec {

using phases::at;

namespace {

constexpr double kScale = 4.016531661798922;  // ln 55.508250191225926
constexpr double kLogZero = -300.0;           // log value of an absent aqueous species
constexpr double kLogZeroVap = -299.336;      // log value of an absent vapour species

double value(int v) { return vars::value(v); }

// ln W of the water value, the log-zero value for a non-positive water value.
double log_water(double w) { return w > 0.0 ? std::log(w) : kLogZero; }

void swap_values(int a, int b) {
  const double x = value(a);
  vars::set(a, value(b));
  vars::set(b, x);
}

void dump(const char* title, const char* head, const base::Array<double, 1>& v, int n) {
  auto& s = data::CSERVS;
  std::vector<std::string> lines = {"", title, head};
  for (int i = 1; i <= n; ++i) lines.push_back(" " + base::fmt_I(i, 4) + base::fmt_E(at(v, i), 14, 5, 1));
  auto& lb = data::CTRA2K.LINBUF;
  for (const auto& l : lines) {
    if (s.IPRTRM != 0) WRLINE(l);
    if (s.IPROUE != 0) {
      lb(1) = l;
      OUEWRITER(s.IOUTAG, lb.ref(), 1);
    }
  }
}

}  // namespace

void ACSAVE() {
  const auto& e = data::CENGIN;
  const double w = value(data::CSETUP.NH2PTR);
  const bool convert = data::CSOL127.IACTMOD < 1 || w >= 0.01;
  const double lw = log_water(w);
  auto& acv = data::CSOL3F.ACV;
  const auto& tab = e.ACVTAB;
  const int rows = tab.allocated() ? static_cast<int>(std::min<long long>(10, tab.extent(1))) : 0;
  const int nacv = std::min<int>(e.NACV, std::min<int>(acv.allocated() ? static_cast<int>(acv.size()) : 0,
                                                         tab.allocated() ? static_cast<int>(tab.extent(2)) : 0));
  const double lo = std::exp(-30.0), hi = std::exp(30.0);
  for (int j = 1; j <= nacv; ++j) {
    double p = 1.0;
    for (int r = 1; r <= rows; ++r) {
      const int ent = tab(r, j);
      if (ent == 0) continue;
      const int k = std::abs(ent);
      const double z = value(k);
      double t = z;
      if (convert) {
        t = lw + z;
        // The rows hold activity variables, and water's is "AH2O": no entry is named "H2O",
        // so water's factor takes the dissolved species' ln 55.508 as well, and the retry
        // estimate's K of a reaction with water (KH2O, KH2OVAP) is 55.508 off its scale. The
        // scale stays: sparing water's entry (the species list below spares species 1) moved 8
        // of 950 calls on h2o-nacl to another status and 14 to another state. It gained the dew
        // pressure of water with 0.001 mol of NaCl at 100 C from 20 and 100 atm (1.0010801 atm,
        // IERR 3 before), and lost answers that stand: the dew temperature of that feed at 100
        // atm (585.1639 K from 25, 100, 200 and 300 C, where function 1 holds vapour and a trace
        // of brine) failed with IERR 3, and the enthalpy given at 25 and 100 C (function 19)
        // went from the liquid at 924 to 1191 atm, which function 1 gives there, to a boiling
        // state at the vapour pressure that function 1 at its own pressure holds as liquid. An
        // estimate only starts a try; its K sets which of the states a retry reaches.
        if (base::trim_right(phases::variable_name(k)) != "H2O") t -= kScale;
      }
      const double f = t < -30.0 ? lo : t > 30.0 ? hi : std::exp(t);
      p = std::clamp(p, 1e-6, 1e6);
      if (ent > 0) p *= f;
      else if (NZERO(f, 0.0)) p /= f;
    }
    acv(j) = p;
  }
  auto& activ = data::CSOL3F.ACTIV;
  const int nu = std::min<int>(data::CSOL2A.NU, activ.allocated() ? static_cast<int>(activ.size()) : 0);
  for (int i = 1; i <= nu; ++i) {
    // Located for the current layout (not the built-in functions' table, which only some of
    // them fill as they run).
    const int a = species::activity_var(i);
    if (a <= 0) continue;
    const double z = value(a);
    activ(i) = convert ? z + lw - (i >= 2 ? kScale : 0.0) : z;
  }
  if (data::CSERVS.ITRACE >= 4 && (data::CSERVS.IPRTRM != 0 || data::CSERVS.IPROUE != 0)) {
    dump("  **  SETUP RETRY ACTIVITIES (ACSAVE)", "    I      ACV", acv, nacv);
    dump("  **  SETUP SEPCIES ACTIVITIES (ACSAVE)", "    I      ACTIV", activ, nu);
  }
}

void GETPHS(int& NPH, base::ArrayRef<int, 1> IPHS) {
  const auto& st = data::CSETUP;
  int iphs[5] = {0, 0, 0, 0, 0};
  NPH = 0;
  if (value(st.NLIQPT) > 0.0) {
    ++NPH;
    iphs[1] = 1;
  }
  if (st.NVPTR > 0 && value(st.NVPTR) > 0.0) {
    ++NPH;
    iphs[2] = 1;
  }
  if (st.NTOPT > 0 && value(st.NTOPT) > 0.0) {
    ++NPH;
    iphs[3] = 1;
  }
  const auto& c = data::CSOL2E;
  for (int i = 1; i <= data::CSOL2A.NU; ++i) {
    if (at(c.IPPT, i) <= 0 && at(c.IDOT, i) <= 0) continue;
    if (value(at(data::CSOL5D.IVS, i)) > 0.0) {
      ++NPH;
      ++iphs[4];
    }
  }
  for (int k = 1; k <= 4 && k <= IPHS.size(); ++k) IPHS(k) = iphs[k];
}

void SWAPPHAS() {
  const auto& c = data::CSOL2E;
  const auto& d = data::CSOL5D;
  for (int i = 1; i <= data::CSOL2A.NU; ++i) {
    if (!(at(c.IAQ, i) > 0 || at(c.IION, i) > 0 || i == 1)) continue;
    if (at(d.IVS2, i) <= 0 || at(d.IVS, i) <= 0) continue;
    swap_values(d.IVS(i), d.IVS2(i));
    swap_values(at(d.ILVS, i), at(d.ILVS2, i));
  }
  swap_values(data::CSETUP.NLIQPT, data::CSETUP.NTOPT);
}

void initialise_from_whole_inflows(int MODE, double& TC, double& P, base::ArrayRef<double, 1> F, int& IERR) {
  // F is the whole inflow of each input species, the part in a solid included. The try's
  // set-up left the solid amounts of its start in PPTVAL (for a warm start the caller's solids;
  // its estimator is handed the inflows less these), and the initialisation solver adds PPTVAL
  // to the inflows it is given. With F they counted twice: a warm start whose guess held 0.3
  // mol of halite for 1 mol of NaCl fed came back from SUBNOAQ with 1.3 mol of halite and IERR
  // 0, and the second-liquid test ORGCK6 judged the liquids of a start with the solid's salt
  // added once more. The fresh start is made from the inflows alone; the solver clears PPTVAL
  // when it ends in any case, so that nothing after it reads the cleared values.
  data::CTRA2A.PPTVAL.fill(0.0);
  INITSLV(MODE, TC, P, F, IERR);
}

void SUBNOAQ(int& IERR) {
  IERR = 0;
  const auto& a = data::CSOL2A;
  const auto& st = data::CSETUP;
  const int ni = std::max(0, a.NI);
  std::vector<double> f(static_cast<std::size_t>(std::max(ni, 1)), 0.0);
  double ftot = 0.0;
  for (int j = 1; j <= ni; ++j) {
    f[static_cast<std::size_t>(j - 1)] = value(at(data::CENGIN.INFVAR, j));
    ftot += f[static_cast<std::size_t>(j - 1)];
  }
  data::CTRA2A.NINIT = 0;
  double tc = value(st.NTPTR) - 273.15;
  double p = value(st.NPTPTR);
  initialise_from_whole_inflows(3, tc, p, base::ArrayRef<double, 1>(f.data(), ni), IERR);
  if (IERR != 0 || data::CENGIN.NERR == 54) return;
  const auto& best = data::CTRA2A.BSTSAV;
  const int numax = data::PROBQO.MAXSPE;
  double rl = at(best, numax + 4), rv = at(best, numax + 3), ro = 0.0;
  for (int i = 1; i <= a.NU; ++i) ro += at(data::CENGIN.SPXLQ2, i);
  // A phase total that is a negligible part of the inflow is stored as exactly 0 (a zero
  // inflow total leaves every total 0).
  const auto negligible = [&](double x) { return !(ftot > 0.0) || x / ftot < 1e-12; };
  if (negligible(rl)) rl = 0.0;
  if (negligible(rv)) rv = 0.0;
  if (negligible(ro)) ro = 0.0;
  vars::set(st.NLIQPT, rl);
  vars::set(st.NVPTR, rv);
  vars::set(st.NTOPT, ro);
  const auto& c = data::CSOL2E;
  const auto& d = data::CSOL5D;
  for (int i = 1; i <= a.NU; ++i) {
    const double b = at(best, i);
    const int iv = at(d.IVS, i), il = at(d.ILVS, i);
    if (at(c.IAQ, i) + at(c.IION, i) >= 1 || i == 1) {
      if (b > 0.0 && rl > 0.0) {
        vars::set(iv, b / rl);
        vars::set(il, std::log(b / rl));
      } else {
        vars::set(il, kLogZero);
        vars::set(iv, 0.0);
      }
    } else if (at(c.IDOT, i) + at(c.IPPT, i) + at(c.ISUS, i) >= 1) {
      vars::set(il, b);
    } else if (at(c.IVAP, i) >= 1) {
      if (b > 0.0 && rv > 0.0) {
        vars::set(il, std::log(b));
        vars::set(iv, b);
      } else {
        vars::set(il, kLogZeroVap);
        vars::set(iv, 0.0);
      }
    } else if (il > 0) {
      vars::set(il, b);
    }
  }
  auto& e = data::CENGIN;
  e.IDEFPASS = 0;
  SPFNEV();
  SCPCALC();
  e.IDEFPASS = 1;
  SPFNEV();
}

}  // namespace elec
