// Phase-amount estimator of a state point: the vapour amount and composition, the liquid
// water, the second (organic) liquid and whether an aqueous phase exists, then the hand-over
// to the initialisation solver or the permutation initialiser. With it the aqueous check of an
// all-vapour feed (PHASE4) and the second-liquid search.
#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "initial/initial.hpp"
#include "initial/message_line.hpp"
#include "initial/molal_k.hpp"
#include "phases/phases.hpp"
#include "services/host.hpp"
#include "services/messages.hpp"
#include "services/streams.hpp"
#include "setup/setup.hpp"

namespace elec {

namespace {

constexpr double kWaterMol = 55.508250191225926;

// Trace lines of the estimator (trace level above 3) to the message file.
bool tracing() { return data::CSERVS.ITRACE > 3; }
void trace(const std::string& text) { initmsg::message_line(text); }
// A heading and the values V(FIRST..LAST), six to a line.
void trace_values(const std::string& head, const base::Array<double, 1>& v, int first, int last) {
  trace(head);
  std::string text;
  int n = 0;
  for (int j = first; j <= last && j <= v.size(); ++j) {
    if (n == 0) text = base::fmt_X(6);
    text += base::fmt_E(v(j), 12, 4, 1);
    if (++n == 6) trace(text), n = 0;
  }
  if (n > 0) trace(text);
}

// Position of SUB in NAME (1-based), 0 when absent.
int find_in(std::string_view name, std::string_view sub, std::size_t from = 0) {
  const auto p = name.find(sub, from);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Reaction number of the name (first match over AKNAME(1..NK)) compared on its first N
// characters; 0 when absent.
int reaction_named(std::string_view name, std::size_t n) {
  const auto& k = data::CSOL2J.AKNAME;
  for (int r = 1; r <= data::CSOL2A.NK; ++r)
    if (k(r).view().substr(0, n) == name.substr(0, n)) return r;
  return 0;
}

// Drops the aqueous phase: water and every aqueous, ionic, solid and dot species stop taking
// part, and every estimate is cleared.
void drop_aqueous_phase() {
  const auto& e = data::CSOL2E;
  auto& use = data::CSOL5H.ISPUSE;
  auto& act = data::CSOL3G.ISPACT;
  const int nu = data::CSOL2A.NU;
  use(1) = act(1) = 0;
  for (int j = 1; j <= nu; ++j)
    if (e.IAQ(j) > 0 || e.IION(j) > 0 || e.IPPT(j) > 0 || e.IDOT(j) > 0) use(j) = act(j) = 0;
  for (int j = 1; j <= nu; ++j) data::CSOL3E.BSTVAL(j) = 0.0;
}

// State of one call of the estimator (arguments and work vectors).
struct Upper {
  double& PATM;
  double& TK;
  double& RESID;
  std::vector<double> w1, w2, w3;
  double tc = 0.0, totin = 0.0, fw = 0.0, totv = 0.0, xl = 0.0;
  int ivfx = 0, iph = 0, iaqtry = 1;
  double fv_split = 0.0;  // vapour fraction of the two-phase split
  bool split = false;     // the two-phase split ran
  bool vapour_fixed = false;  // step 12 fixed the vapour amount

  // Share of vapour species j in the net feed (the given vapour amount when its net feed is 0).
  double feed_fraction(int j) const {
    if (totv == 0.0) return 0.0;
    const double d = data::CSOL3E.VALI(j) - data::CSOL3K.VINSUB(j);
    return d == 0.0 ? data::CSOL4A.YTARG(j) / totv : d / totv;
  }
  base::ArrayRef<double, 1> W1() { return {w1.data(), static_cast<base::idx>(w1.size())}; }
  base::ArrayRef<double, 1> YVAL() { return data::CSOL3E.YVAL.ref(); }

  void run();
  bool no_estimate();
  void dry_feed();
  void all_vapour_enthalpy(double feed);
  // Second-liquid search; true when the non-aqueous finish ended the estimate.
  bool second_liquid_search(bool& to_all_vapour);
  void hand_over();
  void after_up2();
};

void Upper::all_vapour_enthalpy(double feed) {
  auto& g = data::CENGIN;
  const int np = data::CSOL2A.NP;
  const double tf = (TK - 273.15) * 1.8 + 32.0;
  auto& yenth = data::CSOL29.YENTH;
  for (int j = 1; j <= np; ++j) yenth(j) = data::CSOL3E.YVAL(j);
  double h = 0.0, dh = 0.0;
  ENTHAS(tf, PATM, np, yenth.data(), 2, h, 0, data::CSOL29.HSPECV.data(), dh, np, data::CSOL2A.NI);
  g.HVAPUP = feed * h;
}

// Failure handling without an estimate; false when a given vapour amount lets the estimate go
// on (at the water fix).
bool Upper::no_estimate() {
  auto& g = data::CENGIN;
  if (g.VAPSTA > 0.0) return false;
  RESID = 1000.0;
  if (g.VAPSTA < -0.99) g.VAPSTA = 0.0;
  return true;
}

void Upper::dry_feed() {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& use = data::CSOL5H.ISPUSE;
  auto& bst = data::CSOL3E.BSTVAL;
  auto& y = data::CSOL3E.YVAL;
  const auto& vali = data::CSOL3E.VALI;
  const auto& nm = data::CSOL2J;
  double s = 0.0;
  for (int j = 1; j <= a.NP; ++j) {
    if (use(j + 1) == 0) y(j) = 0.0;
    s += y(j);
  }
  if (s <= 0.0) s = 1.0;
  for (int j = 1; j <= a.NP; ++j) y(j) /= s, bst(j + 1) = y(j);
  const double small7 = 1.0000000116860974e-7, small8 = 9.99999993922529e-9,
               small9 = 9.99999971718069e-10;
  for (int i = 1; i <= a.NU; ++i)
    if ((e.IION(i) >= 1 || e.IAQ(i) >= 1) && use(i) == 1) bst(i) = small7 * totin;
  for (int k = 1; k <= a.NI; ++k) {
    if (vali(k) <= 0.0) continue;
    const std::string_view in = nm.SPNAME(k).view();
    const int at = find_in(in, "IN ", 1);
    if (at < 2) continue;
    const std::string_view stem = in.substr(0, static_cast<std::size_t>(at - 1));
    int vap = 0;
    for (int i = 2; i <= a.NP + 1; ++i) {
      const std::string_view v = nm.VNAME(i).view();
      const int p = find_in(v, "VAP ");
      if (p > 0 && v.substr(0, static_cast<std::size_t>(p - 1)) == stem) vap = i;
    }
    for (int i = 1; i <= a.NU; ++i) {
      const std::string_view v = nm.VNAME(i).view();
      bool same;
      if (i == 1) {
        same = v.substr(0, 3) == stem;
      } else {
        const int p = find_in(v, "AQ ");
        same = p > 0 && v.substr(0, static_cast<std::size_t>(p - 1)) == stem;
      }
      if (!same) continue;
      double b = vali(k);
      if (vap > 0) b -= data::CSETUP.VAPOR * bst(vap);
      bst(i) = b > 0.0 ? b : small8 * totin;
    }
  }
  for (int i = 1; i <= a.NU; ++i)
    if (use(i) == 1 && bst(i) <= 0.0) bst(i) = (e.IDOT(i) < 1 && e.IPPT(i) < 1) ? small9 * totin : 0.0;
}

bool Upper::second_liquid_search(bool& to_all_vapour) {
  auto& g = data::CENGIN;
  auto& s = data::CSETUP;
  const auto& a = data::CSOL2A;
  const auto& h = data::CSOL3H;
  auto& vali = data::CSOL3E.VALI;
  auto& vin = data::CSOL3K.VINSUB;
  auto& y = data::CSOL3E.YVAL;
  const int np = a.NP, ni = a.NI, nu = a.NU;
  const int ivtoto = data::CTRA2A.NIVT(22), ivvap = s.IVVAP, ivpt = s.IVPT, ivt = s.IVT;
  auto fixed = [&](int v) { return v >= 1 && h.IFIXV(v) != 0; };
  auto computed = [&](int v) { return v >= 1 && h.ICOMPV(v) == 1; };
  for (int j = 1; j <= np; ++j) w2[static_cast<std::size_t>(j - 1)] = y(j);
  const double vsave = s.VAPOR;
  tc = TK - 273.15;
  const double w0 = vali(1);
  double s2 = 0.0;
  for (int i = 2; i <= ni; ++i) s2 += vali(i);
  vali(1) = 0.002 * s2 <= w0 ? 0.002 * s2 : 0.001 * w0;
  if (vali(1) <= 0.0) vali(1) = 0.001 * w0;
  const bool pcomp = computed(ivpt), tcomp = computed(ivt);
  const double p0 = PATM;
  double plo = 0.01 * PATM, phi = 10.0 * PATM, phib = phi;
  double tlo = 0.0, thi = 0.0;
  if (tcomp) {
    tc = std::max(tc, 0.0);
    thi = tc + 200.0;
  }
  int f1 = 0, f2 = 0, f3 = 0;
  double frac = 0.99;
  const double tiny4 = 9.99999974737875e-5, lim022 = 0.0219999998807907, lim06 = 0.0599999986588955;
  auto flash = [&]() {
    PHASE1(0, np, tc, PATM, vali.ref(), frac, y.ref(), W1(), s.VAPOR, xl, f1, f2, f3, 0);
  };
  // The last pressure and temperature at which the flash formed a liquid.
  bool liquid_seen = false;
  double p_liquid = PATM, tc_liquid = tc;
  for (int pass = 1; pass <= 100; ++pass) {
    double sv = 0.0;
    for (int i = 1; i <= np; ++i) sv += vali(i);
    frac = sv != 0.0 ? (sv - (w0 - vali(1)) * tiny4 / kWaterMol) / sv : 0.99;
    frac = std::max(frac, 0.99);
    if (frac > 1.0) frac = 0.9999;
    flash();
    if (w1[0] > lim022) {
      for (int r = 0; r < 3 && xl > 1e-20; ++r) {
        const double w = ((xl - w1[0] * xl) / 0.98 * 0.02 + s.VAPOR * y(1)) / frac;
        // The new amount is taken even when it is this small; the search then stops.
        vali(1) = w;
        if (w <= 1e-15) break;
        flash();
        if (w1[0] <= lim022) break;
      }
    }
    double s3 = w0;
    for (int i = 2; i <= ni; ++i) s3 += vali(i);
    if (f3 == 1 && ivtoto >= 1 && h.IFIXV(ivtoto) == 1) {
      bool raised = false;
      for (int k = 1; k <= ni && k <= data::CTRLOC.IVARIN.size(); ++k) {
        const int v = data::CTRLOC.IVARIN(k);
        if (v >= 1 && h.ICOMPV(v) > 0 && vali(k) / s3 <= 0.9) {
          vali(k) *= 10.0;
          raised = true;
          break;
        }
      }
      if (raised) continue;
    }
    if (xl > 0.0 && fixed(ivtoto) && h.IFIXV(ivtoto) == 1) xl = h.FIXVAL(ivtoto);
    const bool liquid = f1 != 1 && f3 != 1;
    if (liquid) {
      liquid_seen = true;
      p_liquid = PATM;
      tc_liquid = tc;
    }
    bool no_vapour_move = false;
    if (liquid) {
      if (!(f2 == 1 && ivfx != 0)) break;
      no_vapour_move = true;
    } else {
      if (ivfx == 0) break;
      bool next = false;
      if ((s.VAPOR - h.FIXVAL(ivvap)) / s3 > 1e-4) {
        if (pcomp) {
          plo = PATM;
          PATM += std::min(0.5 * (phi - plo), 10.0);
          next = phi - plo > lim06 && phib - PATM > 0.06 * phi;
        }
        if (tcomp) {
          const double span = tc - tlo;
          thi = tc;
          tc -= 0.5 * span;
          next = next || span > 0.5;
        }
      }
      if (next) continue;
      if (f2 != 1) break;
      no_vapour_move = true;
    }
    if (no_vapour_move) {
      if (s.VAPOR != 0.0) break;
      bool next = false;
      if (pcomp) {
        phi = PATM;
        PATM -= 0.5 * (phi - plo);
        next = !(phi - plo <= lim06 || phib - PATM <= 0.06 * phi);
      }
      if (tcomp) {
        const double span = thi - tc;
        tlo = tc;
        tc += 0.5 * span;
        next = next || span > 0.5;
      }
      if (!next) break;
    }
  }
  // A vapour amount fixed below the feed leaves a liquid at the answer: a search that ends on
  // a trial without liquid has only found the pressure too low (or the temperature too high),
  // its bracket having shrunk to its limit of 0.06 atm before it held a trial with both phases
  // (a nearly pure n-hexane boils at 0.19 atm: the bracket's last trial, 0.18 atm, was all
  // vapour). Taking that for "no liquid" switched the organic liquid off, and the solve put the
  // hexane into the aqueous liquid at 1115 atm and failed. The search then ends on the liquid
  // side of its bracket, the last trial that formed a liquid.
  if ((f1 == 1 || f3 == 1) && ivfx != 0 && (pcomp || tcomp) && liquid_seen) {
    double s3 = w0;
    for (int i = 2; i <= ni; ++i) s3 += vali(i);
    if (s3 > 0.0 && (h.FIXVAL(ivvap) - s3) / s3 < -1e-4) {
      PATM = p_liquid;
      tc = tc_liquid;
      flash();
    }
  }
  // The pressure never leaves its bracket around the entering pressure.
  PATM = std::clamp(PATM, 0.01 * p0, 10.0 * p0);
  // When the search moved the temperature, the temperature it ended at goes back to the caller
  // together with the pressure: the phase split below was found there, and the solve that follows
  // must start from the same point, not from the entering temperature.
  if (tcomp) TK = tc + 273.15;
  vali(1) = w0;
  for (int j = 1; j <= nu; ++j) vin(j) = 0.0;
  for (int j = 1; j <= np; ++j) vin(j) = w1[static_cast<std::size_t>(j - 1)] * xl;
  const bool no_liquid = f1 == 1 || f3 == 1;
  if (no_liquid && !fixed(ivtoto)) {
    g.ORGOFF = 1.0;
    g.ORGFIX = -1.0;
    if (iaqtry == 0) {
      // No liquid and no aqueous phase to try: the feed is all vapour. The caller takes the
      // all-vapour enthalpy and goes on from its step 11; the vapour flags and the non-aqueous
      // finish below are not for this case.
      g.IERRMD = 14;
      to_all_vapour = true;
      return false;
    }
  }
  if (f2 == 1) {
    if (ivfx == 0) {
      s.VELIM = 1.0;
      s.VAPOR = 0.0;
    } else {
      s.VAPOR = vsave;
      for (int j = 1; j <= np; ++j) y(j) = w2[static_cast<std::size_t>(j - 1)];
    }
  }
  if (iaqtry != 0) return false;
  // Non-aqueous finish.
  g.INOAQ = 1;
  drop_aqueous_phase();
  tc = TK - 273.15;
  RESID = 0.0;
  PHASE1(0, np, tc, PATM, vali.ref(), 1.0, y.ref(), W1(), s.VAPOR, xl, f1, f2, f3, 0);
  s.VELIM = s.VAPOR > 0.0 ? 0.0 : 1.0;
  for (int j = 1; j <= np; ++j) {
    data::CSOL3E.BSTVAL(j + 1) = y(j);
    vin(j) = w1[static_cast<std::size_t>(j - 1)] * xl;
  }
  if (xl == 0.0) {
    g.ORGOFF = 1.0;
    g.ORGFIX = -1.0;
  }
  return true;
}

void Upper::after_up2() {
  const auto& a = data::CSOL2A;
  auto& bst = data::CSOL3E.BSTVAL;
  const auto& y = data::CSOL3E.YVAL;
  const double vap = data::CSETUP.VAPOR;
  data::CENGIN.IUPDONE = 1;
  if (data::CUNTHM.MTWO != 0 && vap != 0.0) bst(2) = y(1);
  if (tracing()) {
    trace_values("  UPPER, AFTER CALL TO QORFSE, YVAL:", y, 1, a.NP);
    trace_values("  UPPER, AFTER CALL TO UP2, VAPOR BSTVAL:", bst, 2, a.NP + 1);
  }
  for (int j = 1; j <= a.NP; ++j) {
    if (data::CSOL2A.NCOMP(2, j + 1) == 0) bst(j + 1) = y(j);
    if (vap > 0.0) bst(j + 1) = std::min(bst(j + 1), y(j));
  }
  double s = 0.0;
  for (int j = 2; j <= a.NP + 1; ++j) s += bst(j);
  if (s > 0.0)
    for (int j = 2; j <= a.NP + 1; ++j) bst(j) /= s;
  if (tracing()) trace_values("  UPPER, REVISED VALUES, VAPOR BSTVAL:", bst, 2, a.NP + 1);
}

void Upper::hand_over() {
  auto& g = data::CENGIN;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  g.IERRMD = 0;
  tc = TK - 273.15;
  for (int i = 1; i <= a.NI; ++i) w3[static_cast<std::size_t>(i - 1)] = data::CSOL3E.VALI(i);
  bool surface = false;
  for (int j = 1; j <= a.NU; ++j)
    if (e.ICPM(j) > 0 || e.ICPI(j) > 0) surface = true;
  if (a.NU < 1 || !surface || data::CSOL109.ICPXMD == 3) {
    int istat = 0;
    INITSLV(0, tc, PATM, base::ArrayRef<double, 1>(w3.data(), static_cast<base::idx>(w3.size())), istat);
    if (g.IERRMD == 54) return;
    if (istat == 66) {
      ERRPRS(66, 0, 0, 0.0, 0.0, " ", " ");
      g.IERRMD = 66;
      return;
    }
    if (data::CSETUP.VAPOR > 0.0 && istat < 2) {
      g.IUPDONE = 1;
      for (int j = 1; j <= a.NP; ++j) data::CSOL3E.YVAL(j) = data::CSOL3E.BSTVAL(j + 1);
    }
    TK = tc + 273.15;
    if (istat <= 1) return;
  }
  TK = tc + 273.15;
  UP2(PATM, TK, RESID);
  if (g.IERRMD > 20) return;
  after_up2();
}

void Upper::run() {
  auto& g = data::CENGIN;
  auto& s = data::CSETUP;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& h = data::CSOL3H;
  const auto& nm = data::CSOL2J;
  auto& vali = data::CSOL3E.VALI;
  auto& vin = data::CSOL3K.VINSUB;
  auto& y = data::CSOL3E.YVAL;
  auto& valmar = data::CSOL3E.VALMAR;
  const int np = a.NP, ni = a.NI, nu = a.NU;
  const int imodtyp = data::CUNTHM.IMODTYP;
  const int ivvap = s.IVVAP, ivliqm = s.IVLIQM;
  auto& akvap = data::CSOL29.AKVAP;
  auto& zfeed = data::CSOL29.ZFEED;

  g.NKSAV = a.NK;
  g.ILIQFX = 0;
  g.IPHFSE = 0;
  g.FRWLIM = 0.2;
  totin = 0.0;
  for (int i = 1; i <= ni; ++i) totin += vali(i);
  fw = totin != 0.0 ? vali(1) / totin : 0.0;
  ivfx = (ivvap >= 1 && np >= 1) ? h.IFIXV(ivvap) : 0;
  const auto& mark = data::CSOL5B.INMARK;
  bool unmarked = false;
  for (int i = 1; i <= ni; ++i)
    if (vali(i) > 0.0 && !(mark.allocated() && i <= mark.size() && mark(i) != 0)) unmarked = true;
  const double wmin = IS_PROII() ? 0.0 : 0.001;
  if (!unmarked && totin > 0.0 && vali(1) / totin < wmin) {
    if (imodtyp == 1) {
      if (data::CUNTHM.IMODSW == 1 && data::CUNTHM.MTWO > 0) g.INOAQ = 1;
    } else if (data::CUNTHM.MTWO > 0) {
      g.INOAQ = 1;
    }
  }
  RESID = 0.0;
  g.IUPDONE = 0;
  s.VAPOR = 0.0;
  for (int j = 1; j <= y.size(); ++j) y(j) = 0.0;

  if (g.INOAQ == 1) {
    g.VAPEST = 0.0;
    g.GASLT = 0.0;
    tc = TK - 273.15;
    for (int j = 1; j <= np; ++j) w2[static_cast<std::size_t>(j - 1)] = y(j);
    const double vsave = s.VAPOR;
    int f1 = 0, f2 = 0, f3 = 0;
    PHASE1(0, np, tc, PATM, vali.ref(), 1.0, y.ref(), W1(), s.VAPOR, xl, f1, f2, f3, 1);
    if (xl <= 0.0) f1 = f3 = 1;
    if (s.VAPOR <= 0.0) f2 = 1;
    if (f3 == 1) {
      g.ORGOFF = 1.0;
      g.ORGFIX = -1.0;
    }
    if (f1 >= 1 && f3 >= 1 && f2 == 0) {
      g.IERRMD = 14;
      for (int i = 1; i <= ni; ++i) vin(i) = 0.0;
      all_vapour_enthalpy(totin);
      xl = 0.0;
    }
    if (f2 == 1) {
      if (ivfx == 0) {
        s.VELIM = 1.0;
      } else {
        for (int j = 1; j <= np; ++j) y(j) = w2[static_cast<std::size_t>(j - 1)];
        s.VAPOR = vsave;
      }
    }
    drop_aqueous_phase();
    for (int j = 1; j <= np; ++j) {
      data::CSOL3E.BSTVAL(j + 1) = y(j);
      vin(j) = xl * w1[static_cast<std::size_t>(j - 1)];
    }
    if (s.VELIM == 1.0) s.VAPOR = 0.0;
    return;
  }

  // Aqueous branch.
  const int npx = np > 0 ? np : ni;
  totv = vali(1);
  for (int i = 2; i <= npx; ++i) totv += vali(i) - vin(i);
  g.GASLT = 0.0;
  for (int i = 1; i <= np; ++i)
    if (data::CSOL2G.CRITSP(1, i) < 200.0) g.GASLT += vali(i) - vin(i);
  // A zero net feed of the vapour-phase species leaves no light-gas share and no split.
  g.FRGASLT = totv != 0.0 ? g.GASLT / totv : 0.0;

  enum class Next { DryCheck, Step8, Step11, Step12, Step13, Step15, Step16, Step17, Done };
  Next next = Next::Step13;
  bool to_dry = false;
  if (np == 0) {
    if (imodtyp == 1) {
      g.VAPEST = 0.0;
      to_dry = true;
    }
  } else {
    g.VAPEST = 0.0;
    for (int i = 1; i <= zfeed.size(); ++i) zfeed(i) = 0.0;
    for (int i = 1; i <= np; ++i) {
      if (totv == 0.0) break;
      zfeed(i) = (vali(i) - vin(i)) / totv;
      if (zfeed(i) == 0.0) zfeed(i) = data::CSOL4A.YTARG(i) / totv;
      else if (zfeed(i) < 0.0) zfeed(i) = 1e-7 * vali(i);
    }
    bool stop_k = false;
    for (int i = 1; i <= nu && !stop_k; ++i) {
      if (e.IVAP(i) == 0) continue;
      const int j = i - 1;
      const std::string_view name = nm.VNAME(i).view();
      if (name.substr(0, 7) == "H2OVAP ") {
        const int r = reaction_named("KH2OVAP         ", 16);
        if (r > 0) {
          const double lnk = std::clamp(initk::molal_lnk(r), -200.0, 200.0);
          akvap(j) = 1.0 / (std::exp(lnk) * PATM);
          if (g.INOVA == 1) {
            stop_k = true;
            if (imodtyp == 1) to_dry = true;
          }
          continue;
        }
      }
      std::array<char, 16> buf;
      buf.fill(' ');
      buf[0] = 'K';
      int pos = 2;
      MOVEX(std::span<char>(buf), pos, name, 1, 16);
      const char vap[] = "VAP";
      for (int c = 0; c < 3 && pos <= 16; ++c) buf[static_cast<std::size_t>(pos++ - 1)] = vap[c];
      const std::size_t n = static_cast<std::size_t>(pos - 1);
      const int r = reaction_named(std::string_view(buf.data(), 16), n);
      if (r > 0) {
        const double lnk = std::clamp(initk::molal_lnk(r), -200.0, 200.0);
        akvap(j) = kWaterMol / (std::exp(lnk) * PATM);
      }
    }
    if (stop_k) {
      if (!to_dry) next = Next::Step13;
    } else {
      g.NPSAV = np;
      g.NISAV = ni;
      double sv = 0.0;
      for (int i = 1; i <= np; ++i) sv += vali(i);
      if (sv != 0.0)
        for (int i = 1; i <= np; ++i) data::CSOL4A.XFEEDV(i) = vali(i) / sv;
      if (ivliqm >= 1 && h.IFIXV(ivliqm) != 0) {
        g.ILIQFX = 1;
        s.VAPOR = totv;
        if (imodtyp == 1 && fw < 0.2) {
          to_dry = true;
        } else {
          valmar(1) = h.FIXVAL(ivliqm);
          for (int j = 1; j <= np; ++j) {
            y(j) = totv != 0.0 ? (vali(j) - vin(j)) / totv : 0.0;
            data::CSOL6.XLIQFX(j) = vali(j) / (1.0 + totv * akvap(j) / valmar(1));
          }
          g.VAPEST = totv;
          next = Next::Step15;
        }
      } else {
        g.ILIQFX = 0;
        if (g.VAPSTA < -0.99) {
          if (fw >= 0.2 || imodtyp != 1) {
            no_estimate();
            return;
          }
          to_dry = true;
        } else if (g.VAPSTA != 0.0 && g.FRGASLT == 0.0 && g.IVAPSV != 0) {
          s.VAPOR = g.VAPSTA;
          for (int j = 1; j <= npx; ++j) y(j) = data::CSOL6.YVAPFX(j);
          if (fw >= 0.2 || imodtyp != 1) next = Next::Step11;
          else to_dry = true;
        } else if (totv == 0.0) {
          // Nothing to split: everything stays liquid.
          iph = 5;
          next = imodtyp == 1 ? Next::DryCheck : Next::Step8;
          if (imodtyp == 1) to_dry = true;
        } else {
          double fl = 0.0, fv = 0.0;
          int ierr = 0;
          QORFSE(np, PATM, TK, akvap.ref(), fl, fv, data::CENGIN.XLIQ.ref(), y.ref(), zfeed.ref(),
                 1e-5, ierr, iph);
          g.IPHFSE = iph;
          fv_split = fv;
          split = true;
          for (int j = 1; j <= np; ++j)
            if (data::CSOL5H.ISPUSE(j + 1) == 1 && y(j) <= 0.0) y(j) = 1e-7;
          if (imodtyp == 1) to_dry = true;
          else next = Next::Step8;
        }
      }
    }
  }
  // The steps from the dry-feed check on, in their order.
  if (to_dry) next = Next::DryCheck;
  for (;;) {
    switch (next) {
      case Next::DryCheck:
        if (ivvap < 1 || np < 1) {
          s.VAPOR = 0.0;
          s.VELIM = 1.0;
        } else if (h.IFIXV(ivvap) >= 1) {
          s.VAPOR = h.FIXVAL(ivvap);
        }
        if (totin != 0.0 && vali(1) / totin <= 0.2) {
          dry_feed();
          return;
        }
        next = Next::Step8;
        break;
      case Next::Step8:
        ivfx = (ivvap >= 1 && np >= 1) ? h.IFIXV(ivvap) : 0;
        if (ivfx != 0) {
          s.VAPOR = h.FIXVAL(ivvap);
          next = Next::Step13;
          break;
        }
        {
          // Step 10: all-vapour feed.
          bool other = false;
          for (int k = np + 1; k <= ni; ++k)
            if (vali(k) - vin(k) > 0.0) other = true;
          if (iph == 3 && !other && g.INOAQ == 0) g.IERRMD = 14;
          if (g.IERRMD == 14) {
            const int ivaraq = data::CTRA2A.NIVT(23);
            // A model with a second liquid but without the aqueous check's variable: the split
            // above knows only the aqueous liquid (its K values are those of the dissolved
            // species), so that a feed of little water and much n-hexane at 25 C came out all
            // vapour, and the solve from that start failed. The flash of the second liquid below
            // decides whether a liquid forms, as it does after the aqueous check.
            const bool organic_only = ivaraq <= 0 && data::CUNTHM.MTWO != 0 && g.ORGOFF == 0.0;
            if ((ivaraq > 0 && g.IWATSAT == 0) || organic_only) {
              tc = TK - 273.15;
              int inoliq = 0, iflag3 = 0;
              if (!organic_only) PHASE4(np, tc, PATM, vali.ref(), 1.0, vin.ref(), iaqtry, inoliq, iflag3);
              if (iaqtry == 1 && !organic_only) {
                g.IERRMD = 0;
                iph = 1;
              } else {
                int f1 = 0, f2 = 0, f3 = 0;
                PHASE1(0, np, tc, PATM, vali.ref(), 1.0, y.ref(), W1(), s.VAPOR, xl, f1, f2, f3, 0);
                if (!(f3 == 1 && g.IERRMD == 14)) {
                  g.IERRMD = 0;
                  iph = 1;
                  next = Next::Step16;
                  break;
                }
              }
            }
            if (g.IERRMD == 14) all_vapour_enthalpy(totv);
          }
          next = Next::Step11;
        }
        break;
      case Next::Step11: {
        bool other = false;
        for (int k = np + 1; k <= ni; ++k)
          if (vali(k) - vin(k) > 0.0) other = true;
        if (iph == 3 && !other) {
          next = Next::Step17;
          break;
        }
        double fv = fv_split;
        if (iph == 3) fv = 0.95;
        if (s.VELIM == 0.0 && iph == 5 && ivfx == 0 && g.NTRYUP < 1) {
          if (no_estimate()) return;
          for (int j = 1; j <= np; ++j) y(j) = feed_fraction(j);
          next = Next::Step12;
          break;
        }
        if (split || iph == 3) s.VAPOR = totv * fv;
        if (s.VAPOR == 0.0) {
          s.VAPOR = 0.02 * totv;
          for (int j = 1; j <= np; ++j) y(j) = feed_fraction(j);
        }
        next = Next::Step12;
        break;
      }
      case Next::Step12:
        if (ivfx == 0) {
          if (g.FRGASLT <= 0.2 && np >= 1 && vali(1) <= 5.0 * y(1) * s.VAPOR) {
            std::vector<double>& amt = w2;
            double sum = 0.0;
            for (int j = 1; j <= np; ++j) {
              amt[static_cast<std::size_t>(j - 1)] = j == 1 ? 0.2 * vali(1) : y(j) * s.VAPOR;
              sum += amt[static_cast<std::size_t>(j - 1)];
            }
            s.VAPOR = sum;
            if (sum != 0.0)
              for (int j = 1; j <= np; ++j) y(j) = amt[static_cast<std::size_t>(j - 1)] / sum;
          }
        } else {
          s.VAPOR = h.FIXVAL(ivvap);
          vapour_fixed = true;
        }
        next = Next::Step13;
        break;
      case Next::Step13:
        g.VAPEST = s.VAPOR;
        if (g.IVAPSV == 0 && g.VAPSTA > 0.0) s.VAPOR = g.VAPSTA;
        if (tracing()) {
          using base::fmt_E;
          using base::fmt_I;
          trace("");
          trace("  UPPER, FIX WATER:  NP=" + fmt_I(np, 3) + "  MTWO=" + fmt_I(data::CUNTHM.MTWO, 4) +
                " VALI(1)=" + fmt_E(vali(1), 12, 4));
          trace("     VAPOR=" + fmt_E(s.VAPOR, 12, 4) + "  YVAL(1)=" + fmt_E(y.size() >= 1 ? y(1) : 0.0, 12, 4) +
                "  VINSUB(1)=" + fmt_E(vin.size() >= 1 ? vin(1) : 0.0, 12, 4));
        }
        valmar(1) = vali(1);
        if (data::CUNTHM.MTWO != 0) valmar(1) -= vin(1);
        if (np >= 1) valmar(1) -= s.VAPOR * y(1);
        if (valmar(1) <= 0.0) valmar(1) = 1e-7 * vali(1);
        if (tracing()) trace("    VALMAR(1)=" + base::fmt_E(valmar(1), 12, 4));
        next = Next::Step15;
        break;
      case Next::Step15:
        for (int j = 2; j <= nu; ++j) valmar(j) = 1e-7;
        if (s.VELIM != 0.0 && !vapour_fixed) {
          s.VAPOR = 0.0;
          for (int j = 1; j <= y.size(); ++j) y(j) = 0.0;
        }
        next = Next::Step16;
        break;
      case Next::Step16: {
        next = Next::Step17;
        if (g.ORGOFF != 0.0) break;
        bool other = false;
        for (int i = 2; i <= ni; ++i)
          if (vali(i) > 0.0) other = true;
        if (!other) {
          g.ORGOFF = 1.0;
        } else if (data::CUNTHM.MTWO != 0) {
          bool to_all_vapour = false;
          if (second_liquid_search(to_all_vapour)) return;
          if (to_all_vapour) {
            all_vapour_enthalpy(totv);
            if (s.VELIM == 1.0) s.VAPOR = 0.0;
            next = Next::Step11;
            break;
          }
        }
        if (s.VELIM == 1.0) s.VAPOR = 0.0;
        break;
      }
      case Next::Step17:
        hand_over();
        return;
      case Next::Done:
        return;
    }
  }
}

}  // namespace

void UPPER(double& PATM, double& TK, double& RESID) {
  const int nvap = std::max<int>(1, static_cast<int>(data::CSOL3E.YVAL.size()));
  // The liquid composition of the split lives beside the estimator's other vapour vectors.
  auto& xliq = data::CENGIN.XLIQ;
  if (!xliq.allocated() || xliq.size() < nvap) {
    xliq.reset();
    xliq.allocate(nvap);
  }
  const int nin = std::max<int>(1, data::CSOL2A.NI);
  Upper u{PATM, TK, RESID, std::vector<double>(static_cast<std::size_t>(nvap)),
          std::vector<double>(static_cast<std::size_t>(nvap)), std::vector<double>(static_cast<std::size_t>(nin))};
  u.run();
}

void PHASE4(int N, double TC, double PATM, base::ArrayRef<double, 1> Z, double FRAC,
            base::ArrayRef<double, 1> VOUT, int& IAQTRY, int& INOLIQ, int& IFLAG3) {
  IAQTRY = INOLIQ = IFLAG3 = 0;
  const double t = TC + 273.15;
  double s = 0.0;
  for (int i = 1; i <= N; ++i) s += Z(i);
  s *= FRAC;
  // A feed without amounts cannot be normalised: no aqueous phase is tried.
  if (N < 1 || s == 0.0) return;
  std::vector<double> x(static_cast<std::size_t>(N)), phi(static_cast<std::size_t>(N));
  for (int i = 1; i <= N; ++i) x[static_cast<std::size_t>(i - 1)] = Z(i) * FRAC / s;
  using base::fmt_E;
  using base::fmt_F;
  using base::fmt_I;
  const bool tr = data::CSERVS.ITRACE > 4;
  auto at = [&](const std::vector<double>& v, int i) { return v[static_cast<std::size_t>(i - 1)]; };
  if (tr) {
    trace("");
    trace("   PHASE4 - NXY=" + fmt_I(N, 3) + "   TC=" + fmt_F(TC, 12, 4) + "   PATM=" + fmt_F(PATM, 12, 4) +
          "  FRAC=" + fmt_F(FRAC, 7, 5));
    trace("");
    trace("    I      VALI          YVEC           XVECO");
    for (int i = 1; i <= N; ++i)
      trace(fmt_I(i, 5) + fmt_E(Z(i), 14, 5, 1) + fmt_E(at(x, i), 14, 5, 1) + fmt_E(at(x, i), 14, 5, 1));
  }
  double z = 0.0, hdep = 0.0, sdep = 0.0;
  int icheck = 0;
  SRKF(t, PATM, x.data(), 1, 2, phi.data(), z, hdep, sdep, icheck);
  if (icheck == 1) INOLIQ = 1;
  if (tr) {
    trace("   LIQUID CHECK, ICHECK=" + fmt_I(icheck, 2) + "  INOLIQ=" + fmt_I(INOLIQ, 2) + "  ZVAL=" +
          fmt_E(z, 12, 5, 1));
    trace("       I      XVECO        SRKX");
    for (int i = 1; i <= N; ++i) trace("  " + fmt_I(i, 6) + fmt_E(at(x, i), 14, 5) + fmt_E(at(phi, i), 14, 5));
  }
  // The water activity figure needs water's vapour-pressure reaction "KH2OVAP". A model
  // without it has no such figure (a log K of 0 would compare the water fugacity in atm with
  // a vapour pressure of 1 atm): no aqueous phase is tried, and the solve's own phase checks
  // decide on a liquid. The estimator reaches this case: the split that sends a feed here has
  // no K of water's either, and a feed of little water (water + n-butane with water at most
  // 0.05 of it) still comes out all vapour.
  const int r = data::CSETUP.IRKH2O;
  const bool has_k = r >= 1 && data::CSOL2B.AKV.allocated() && r <= data::CSOL2B.AKV.size();
  const double lnk = has_k ? data::CSOL2B.AKV(r) : 0.0;
  const double ah2oc = has_k ? x[0] * phi[0] * std::exp(lnk) * PATM : 0.0;
  if (tr && has_k) {
    trace("   AQUEOUS CHECK, KH2OVAP=" + fmt_E(lnk, 14, 5, 1) + "  PATM=" + fmt_E(PATM, 14, 5, 1));
    trace("      AH2OC=" + fmt_E(ah2oc, 14, 5, 1));
  }
  if (has_k && ah2oc >= 0.8) {
    IAQTRY = 1;
    VOUT(1) = 0.05 * Z(1) * FRAC;
    for (int j = 2; j <= N; ++j) VOUT(j) = 0.95 * Z(j) * FRAC;
  }
  if (tr) {
    trace("     IAQTRY=" + fmt_I(IAQTRY, 4));
    trace("       I      VINSUB");
    for (int j = 1; j <= N; ++j) trace("  " + fmt_I(j, 6) + fmt_E(VOUT(j), 14, 5));
  }
}

}  // namespace elec
