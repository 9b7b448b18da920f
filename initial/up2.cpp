// Permutation initialiser: the set-up of the search (supplied values, the reaction assigned to
// each derivable species, their order, the balanced materials: UP1), the count revision (UP3),
// the residual norm of one permutation (UP2RES) and the search itself (UP2, PRMVAL).
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "initial/initial.hpp"
#include "initial/message_line.hpp"
#include "initial/molal_k.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"

namespace elec {

namespace {

// Dividing the water value VALMAR(1) by this gives kilograms of water, which is how molalities and
// mole amounts are converted into each other below: 111.0165 becomes 2 kg.
constexpr double kWaterMol = 55.508250191225926;
constexpr double kLn10 = 2.302585;
// Longest participant list of a reaction. Loops over IRXSP stop earlier at the first zero entry,
// so the list must have no gaps.
constexpr int kMaxPrt = 10;
constexpr int kMaxPositions = 20;  // positions of IONARR and NALQ
// PRMVAL takes the permutation number as an int: 5^13 = 1220703125 still fits in 32 bits, while
// 5^14 = 6103515625 does not.
constexpr int kMaxPermuted = 13;   // 5^13 is the largest exact permutation count

bool solid_or_dot(int s) {
  const auto& e = data::CSOL2E;
  return e.IPPT(s) > 0 || e.IDOT(s) > 0;
}
bool amount_species(int s) {  // held as an amount: solids, dot and ILT species
  const auto& e = data::CSOL2E;
  return e.IPPT(s) > 0 || e.IDOT(s) > 0 || e.ILT(s) > 0;
}
int matloc(int code) {
  // Starting from 0 lets callers treat a code that MATLOC gives no position as absent; they test
  // for a positive position before indexing.
  int p = 0;
  MATLOC(code, p);
  return p;
}

// Variable number of the name, 0 when the model has none.
int var_of(std::string_view name) { return IVQT(name); }

// Fixed value of variable v when it exists and is fixed.
bool fixed_value(int v, double& x) {
  const auto& h = data::CSOL3H;
  // The lower bound catches the 0 that var_of gives for an unknown name, and both bounds must be
  // tested before IFIXV is indexed. On false, x keeps the caller's value.
  if (v < 1 || v > h.IFIXV.size() || h.IFIXV(v) == 0) return false;
  x = h.FIXVAL(v);
  return true;
}

// Input species to species map of the search (filled by UP2): 0 for the vapour-phase input
// species, the species of the same stem and class, -1 when there is none.
std::vector<int> g_inmap;
int input_species_map(int k) {
  // An empty or too short map gives -1. Callers treat 0 and -1 alike, as having no mapped species,
  // and then use the input species' own composition or, for the vapour-phase inputs, species k +
  // 1.
  return k >= 1 && k <= static_cast<int>(g_inmap.size()) ? g_inmap[static_cast<std::size_t>(k - 1)] : -1;
}

// Makes sure the per-reaction skip marks cover the model's reactions.
void size_kskip1() {
  auto& k = data::CENGIN.KSKIP1;
  const int nk = std::max(1, data::CSOL2A.NK);
  // The array is replaced only when it is missing or too short, so a larger one from an earlier
  // model stays. References to it must therefore be taken after this call.
  if (!k.allocated() || k.size() < nk) {
    k.reset();
    k.allocate(nk);
  }
}

// Position of species s among the participants of reaction k, 0 when absent.
int position_in(int s, int k) {
  for (int j = 1; j <= kMaxPrt; ++j) {
    const int p = data::CSOL2C.IRXSP(j, k);
    if (p == 0) break;
    if (p == s) return j;
  }
  return 0;
}

// Formula of species s from reaction k: the other participants signed, into MVAL(1..4, s).
// FORM_A: the form of a reaction without a left-side count; false when the formula does not
// fit (more than four other participants), which leaves the species permuted.
bool build_formula(int s, int k, bool form_a) {
  auto& c = data::CSOL2C;
  auto& m = data::CSOL2C.MVAL;
  auto& sc = data::CSOL28.SCVAL;
  // The signs set here are read by derive in UP2RES: a positive entry adds its log10 value to the
  // numerator, a negative one to the denominator. MVAL(5) carries the reaction number, positive
  // when ln K is added and negative when it is subtracted.
  const int pos = position_in(s, k);
  const int nleft = data::CSOL2F.NLEFTK(k);
  const bool skip_first = data::CENGIN.KSKIP1(k) >= 1;
  int entries[4] = {0, 0, 0, 0};
  double coefs[4] = {0, 0, 0, 0};
  int n = 0;
  // With a left-side count, a species on the right gets +1 and one on the left -1, so the side
  // opposite the species lands in the numerator. For participants 5, 7, 9 with one on the left and
  // s = 7, the entries become 5 and -9 and MVAL(5) becomes +k.
  const int sigma = (!form_a && nleft >= 1) ? (pos > nleft ? 1 : -1) : 0;
  for (int j = 1; j <= kMaxPrt; ++j) {
    const int p = c.IRXSP(j, k);
    if (p == 0) break;
    if (p == s || p == 1) continue;  // water adds nothing to a formula
    // A leading solid or dot species has no concentration term, so it is left out of the product.
    if (j == 1 && skip_first) continue;
    int signed_p;
    if (form_a || nleft < 1) {
      // Without a count the first participant alone forms the left side. If s is that one, the
      // others all go in the numerator; otherwise the first is the numerator and the rest divide.
      signed_p = (pos == 1) ? p : (j == 1 ? p : -p);
    } else {
      signed_p = j <= nleft ? sigma * p : -sigma * p;
    }
    // Nothing has been written to MVAL or SCVAL at this point, so a failed fit leaves the species'
    // old formula entries as they were. The callers clear them.
    if (n == 4) return false;
    entries[n] = signed_p;
    coefs[n] = c.RXCOF(j, k);
    ++n;
  }
  for (int i = 0; i < 4; ++i) m(i + 1, s) = entries[i], sc(i + 1, s) = coefs[i];
  if (form_a || nleft < 1) m(5, s) = pos == 1 ? -k : k;
  else m(5, s) = sigma * k;
  // The species' own coefficient becomes the divisor of the logarithm in derive, which reads 0 as
  // 1.
  sc(5, s) = pos >= 1 ? c.RXCOF(pos, k) : 0.0;
  return true;
}

void add_matbal(int code) {
  auto& mb = data::CSOL2C.MATBAL;
  auto& n = data::CENGIN.NMATBL;
  // A material shared by several species is entered once, so that it adds one term to the norm and
  // counts once in the weights built from NMATBL.
  for (int i = 1; i <= n; ++i)
    if (mb(i) == code) return;
  if (n >= mb.size()) return;  // the list holds 100 codes
  mb(++n) = code;
}

// The amount of input species K that the case gives to the second liquid (its "TWOLIQ" third
// word); 0 without one.
double second_liquid_inflow(int k) {
  const auto& t = data::CENGIN.TWOLAM;
  return t.allocated() && k >= 1 && k <= t.size() ? t(k) : 0.0;
}

// One pass of the set-up; false when a cycle was broken and the set-up must start again.
bool up1_pass(int& NNVOUT) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  auto& g = data::CENGIN;
  auto& w = data::CSOL28;
  auto& c3 = data::CSOL3C;
  auto& c2 = data::CSOL2C;
  auto& valmar = data::CSOL3E.VALMAR;
  auto& vst = data::CSOL6.VALST;
  auto& s4 = data::CSOL4A;
  const auto& vali = data::CSOL3E.VALI;
  const int nu = a.NU, nk = a.NK, ni = a.NI, nnv = a.NNV;
  // Sizing comes first because it may replace the array, which would leave the reference taken on
  // the next line pointing at the old one.
  size_kskip1();
  auto& kskip = g.KSKIP1;
  // The work arrays are cleared on each pass, and NUSET and VUSET carry a broken cycle into the
  // next one. In NVALM, 0 means still to be permuted, 1 known or derived, above 1 a copy of that
  // species' value, and negative a value that the derivation must leave alone.
  w.NVALM.fill(0);
  w.IORDSP.fill(0);
  w.NRXCNT.fill(0);
  w.IPEND.fill(0);
  c3.ISUPV.fill(0);
  vst.fill(0.0);
  w.VSUPSD.fill(0.0);
  for (int s = 1; s <= nu; ++s)
    for (int m = 1; m <= 5; ++m) c2.MVAL(m, s) = 0, w.SCVAL(m, s) = 0.0;
  kskip.fill(0);
  c3.NEQN.fill(0);
  w.NRXBLK.fill(0);
  c2.MATBAL.fill(0);
  w.MATSUP.fill(0.0);
  w.VALFLO.fill(0.0);
  g.NMATBL = 0;
  // Water counts as known, and with MVAL(5,1) at 0 the derivation leaves its value unchanged.
  w.NVALM(1) = 1;
  const double kg = valmar(1) / kWaterMol;
  // Supplied values.
  auto add_sup = [&](int s, double amount) {
    // Books an amount in moles against each material of the species, so that fractional supplies
    // can later be measured against what is left.
    for (int c = 1; c <= 10; ++c) {
      const int code = a.NCOMP(c, s);
      if (code == 0) break;
      const int p = matloc(code);
      if (p > 0 && p <= w.MATSUP.size()) w.MATSUP(p) += amount * a.CROMP(c, s);
    }
  };
  std::vector<int> fraction_kind;
  const auto& sv = data::CSERVS;
  for (int s = 2; s <= nu; ++s) {
    const int kind = s4.NUSET(s);
    if (kind == 0) continue;
    if (sv.ITRACE >= 2 && sv.IPROUE == 1)
      initmsg::message_line("  SUPPLIED: " + base::fmt_A(data::CSOL2J.VNAME(s).view(), 16) +
                            base::fmt_E(s4.VUSET(s), 14, 5, 1) + "   (NUSET=" + base::fmt_I(kind, 4) + ")");
    w.NVALM(s) = 1;
    c3.ISUPV(s) = 1;
    c2.MVAL(5, s) = 0;
    const double v = s4.VUSET(s);
    // Kind 3 is stored unchanged as a molality and multiplied by the water mass for the material
    // totals: 0.5 with 2 kg books 1 mole. Kind 4 sets the supplied marks but no value.
    if (kind == 3) {
      valmar(s) = v;
      add_sup(s, v * kg);
    } else if (kind == 2) {
      fraction_kind.push_back(s);
    } else if (kind != 4) {
      // Amounts of solids go to VSUPSD instead of VALMAR. UP2 copies the positive ones into BSTVAL
      // after the search. Dissolved species are divided by the water mass to become molalities.
      if (solid_or_dot(s)) w.VSUPSD(s) = v;
      else if (e.ISOL(s) > 0 || e.ISUS(s) > 0) valmar(s) = v;
      else valmar(s) = kg != 0.0 ? v / kg : 0.0;
      add_sup(s, v);
      if (kind != 1) fraction_kind.push_back(s);
    }
  }
  // Fractions wait until the loop above has finished, because they are shares of the material left
  // after the supplied amounts, whatever the species order.
  for (int s : fraction_kind) {
    double f = -1.0;
    bool bad = false;
    for (int c = 1; c <= 10; ++c) {
      const int code = a.NCOMP(c, s);
      if (code == 0) break;
      const int p = matloc(code);
      if (p == 0 || a.CROMP(c, s) == 0.0) {
        bad = true;
        break;
      }
      // This is the amount of the species that the remaining material could form; the smallest
      // over its materials limits it. With 0.6 left at coefficient 2 and 0.5 left at coefficient
      // 1, f is min(0.3, 0.5) = 0.3, and a supplied fraction of 0.5 gives 0.15 moles.
      const double q = (data::CSOL5H.AVAIL2(p) - w.MATSUP(p)) / a.CROMP(c, s);
      if (q <= 0.0) bad = true;
      f = f < 0.0 ? q : std::min(f, q);
    }
    // An exhausted or unknown material, a zero coefficient or an empty composition ends in a tiny
    // positive factor instead of zero or a negative amount.
    if (bad || f < 0.0) f = 1e-30;
    if (solid_or_dot(s)) w.VSUPSD(s) = f * s4.VUSET(s);
    else valmar(s) = kg != 0.0 ? f * s4.VUSET(s) / kg : 0.0;
  }
  // Parts of the inflows already taken.
  const int mode = data::CSERVS.ICMODE;
  // This step assigns to VALFLO while the next two add to it, so it has to run first.
  if (mode != 2 && mode != 5 && mode != 6 && mode != 7 && mode != 8)
    for (int s = 1; s <= nu; ++s)
      if (solid_or_dot(s) && e.IINFLO(s) >= 1 && e.IINFLO(s) <= ni) w.VALFLO(e.IINFLO(s)) = w.VSUPSD(s);
  for (int k = 1; k <= ni; ++k)
    if (data::CSOL3K.VINSUB(k) > 0.0) w.VALFLO(k) += data::CSOL3K.VINSUB(k);
  for (int s = 2; s <= a.NP + 1; ++s)
    if (e.IINFLO(s) >= 1 && e.IINFLO(s) <= ni)
      w.VALFLO(e.IINFLO(s)) += data::CSOL3E.YVAL(s - 1) * data::CSETUP.VAPOR;
  // At least 0.01 percent of a positive inflow stays for the solution: an inflow of 2 can have at
  // most 1.9998 taken. Later code that takes logarithms of values built from the remainder depends
  // on it being above zero.
  for (int k = 1; k <= ni; ++k) w.VALFLO(k) = std::min(w.VALFLO(k), 0.9999 * vali(k));
  if (sv.ITRACE >= 3 && sv.IPROUE != 0) {
    bool head = false;
    for (int k = 1; k <= ni; ++k) {
      if (w.VALFLO(k) == 0.0) continue;
      if (!head) {
        initmsg::message_line("");
        initmsg::message_line("   IN UP1, AFTER ADJUSTMENTS FOR NUSET/VUSET");
        initmsg::message_line("               INLET            VALFLO");
        head = true;
      }
      initmsg::message_line(base::fmt_X(13) + base::fmt_A(data::CSOL2J.SPNAME(k).view(), 16) +
                            base::fmt_E(w.VALFLO(k), 15, 6, 1));
    }
  }
  // Keeps the supplied values as they are before the estimates below overwrite VALMAR. UP2 falls
  // back on them for supplied species that end the search at zero.
  for (int s = 1; s <= nu; ++s) s4.VALSUP(s) = valmar(s);
  // Vapour species from their phase-equilibrium reactions.
  NNVOUT = nnv;
  // Reaction j - 1 belongs to vapour species j, and the run ends at the first reaction with a
  // third participant. MVAL(5) is negative, so the value is the second participant's term times
  // ACV divided by K.
  for (int j = 2; j <= nnv + 1 && j - 1 <= nk; ++j) {
    if (c2.IRXSP(3, j - 1) != 0) break;
    w.NVALM(j) = 1;
    c3.NEQN(j - 1) = 1;
    w.IRXUSE(j) = j - 1;
    c2.MVAL(1, j) = c2.IRXSP(2, j - 1);
    w.SCVAL(1, j) = c2.RXCOF(2, j - 1);
    c2.MVAL(5, j) = -(j - 1);
  }
  const auto& act = data::CSOL3G.ISPACT;
  for (int k = 1; k <= nk; ++k)
    for (int j = 1; j <= kMaxPrt; ++j) {
      const int p = c2.IRXSP(j, k);
      if (p == 0) break;
      // A reaction with an inactive participant can neither derive a species in the loop below nor
      // add to the norm, so it is marked as used and as blocked.
      if (act(p) == 0) c3.NEQN(k) = 1, w.NRXBLK(k) = 1;
    }
  // Steps back from reaction min(NNV, NK) to the last one with a vapour participant, then one
  // forward. Searches for a species' own reaction start there; with no vapour reaction they start
  // at 1.
  int k0 = std::min(nnv, nk);
  auto has_vapour = [&](int k) {
    for (int j = 1; j <= kMaxPrt; ++j) {
      const int p = c2.IRXSP(j, k);
      if (p == 0) break;
      if (e.IVAP(p) > 0) return true;
    }
    return false;
  };
  while (k0 >= 1 && !has_vapour(k0)) --k0;
  k0 += 1;
  const int nh = e.NHION, noh = e.NOHION;
  auto add_materials = [&](int s) {
    for (int c = 1; c <= 10; ++c) {
      const int code = a.NCOMP(c, s);
      if (code == 0) continue;
      // Hydrogen and oxygen have balances of their own only in a redox model (one whose
      // material merge list is not empty).
      if ((code == a.MBCH || code == a.MBCO) && data::CSOL5I.NMRGL <= 0) continue;
      add_matbal(code);
    }
  };
  for (int s = nnv + 2; s <= nu; ++s) {
    bool handled = false;
    // Hydroxide comes from the first reaction led by water: MVAL(5) = +k and the other ion as a
    // negative entry give K divided by that ion and by ACV. KH2O is kept for the charge
    // pre-balance in UP2.
    if (s == noh && noh > 0) {
      for (int k = 1; k <= nk; ++k) {
        if (c2.IRXSP(1, k) != 1) continue;
        g.KH2O = k;
        c3.NEQN(k) = 1;
        w.NVALM(s) = 1;
        w.IRXUSE(s) = k;
        c2.MVAL(5, s) = k;
        // The ion's partner is whichever of places 2 and 3 does not hold the species itself. With
        // participants 1, 7, 9 and s = 9 it is 7.
        const int other = c2.IRXSP(2, k) == s ? c2.IRXSP(3, k) : c2.IRXSP(2, k);
        c2.MVAL(1, s) = -other;
        w.SCVAL(1, s) = 1.0;
        handled = true;
        break;
      }
    }
    bool fed = false;
    if (!handled) {
      int count_a = 0, count_b = 0, last = 0, usable = 0;
      bool aqueous_first = false;
      for (int k = k0; k <= nk; ++k) {
        if (w.NRXBLK(k) == 1) continue;
        const int p1 = c2.IRXSP(1, k);
        // The mark is positive when a solid or dot species leads the reaction. Such a reaction is
        // closed in NEQN, which keeps it out of the norm.
        kskip(k) = p1 > 0 ? e.IPPT(p1) + e.IDOT(p1) : 0;
        if (kskip(k) != 0) c3.NEQN(k) = 1;
        if (position_in(s, k) == 0) continue;
        ++count_a;
        last = k;
        // A reaction led by another solid counts in both totals, so the difference is the number
        // of reactions that can give this species' value.
        if (kskip(k) != 0 && p1 != s) {
          ++count_b;
        } else {
          usable = k;
          if (kskip(k) == 0) aqueous_first = true;
        }
      }
      (void)last;
      // Without a reaction free of a leading solid the species is treated as supplied: it stays
      // out of the pending list and, if it is an ion, its charge enters the pre-balance.
      if (!aqueous_first) c3.ISUPV(s) = 1;
      // Exactly one usable reaction is left, for example three reactions with two led by other
      // solids: 3 - 2 = 1.
      if (count_a - count_b == 1) {
        // The formula comes from the one reaction that can give the species' value, not from the
        // last reaction it takes part in: that may be led by another solid, which says nothing
        // about the species' amount in solution.
        const int k = usable;
        const bool solid_first = c2.IRXSP(1, k) == s && kskip(k) > 0;
        // The reaction may derive one species only, so the first in species order to claim it
        // through NEQN keeps it. A species that already has a value is not given a formula.
        if (w.NVALM(s) != 1 && c2.IRXSP(1, k) != 1 && !solid_first && c3.NEQN(k) != 1) {
          if (build_formula(s, k, false)) {
            w.NVALM(s) = 1;
            c3.NEQN(k) = 1;
            w.IRXUSE(s) = k;
          } else {
            // The formula did not fit, so NVALM stays 0 and the species is open to the second
            // assignment below or, failing that, to permutation.
            for (int m = 1; m <= 5; ++m) c2.MVAL(m, s) = 0, w.SCVAL(m, s) = 0.0;
          }
        }
      } else if (count_a - count_b < 1) {
        // No reaction can give the value, so it is taken from the feed: the species becomes known,
        // with no formula.
        fed = true;
        c3.ISUPV(s) = 1;
        w.NVALM(s) = 1;
        c2.MVAL(5, s) = 0;
        double v = 0.0;
        const double per_kg = valmar(1) != 0.0 ? kWaterMol / valmar(1) : 0.0;
        // An ion collects what is left of each input that shares a material with it, hydrogen and
        // oxygen aside. An inflow of 0.5 with 0.1 taken, no second liquid, coefficient 2 and 1 kg
        // of water gives 0.8.
        if (e.IION(s) > 0 && e.IAQ(s) == 0) {
          for (int k = 1; k <= ni; ++k)
            for (int c = 1; c <= 10; ++c) {
              const int code = a.NICOMP(c, k);
              if (code == 0) break;
              if (code == a.MBCH || code == a.MBCO) continue;
              bool shared = false;
              for (int d = 1; d <= 10 && a.NCOMP(d, s) != 0; ++d) shared = shared || a.NCOMP(d, s) == code;
              if (shared) v += (vali(k) - w.VALFLO(k) - second_liquid_inflow(k)) * per_kg * a.CIROMP(c, k);
            }
          valmar(s) = v;
          vst(s) = v;
        } else if (e.IAQ(s) > 0 && s > 2 * nnv) {
          const std::size_t at = static_cast<std::size_t>(e.IAQ(s) - 1);
          for (int k = 1; k <= ni; ++k) {
            const int ia = e.IIN(k);
            if (ia != e.IAQ(s)) continue;
            if (data::CSOL2J.SPNAME(k).view().substr(0, at) != data::CSOL2J.VNAME(s).view().substr(0, at)) continue;
            valmar(s) = (vali(k) - w.VALFLO(k)) * per_kg;
            break;
          }
        } else if (e.IAQ(s) > 0) {
          // Up to species 2 * NNV the input number is the species number less NNV: with NNV = 4,
          // species 6 takes input 2.
          const int m = s - nnv;
          const double part = vali(m) - w.VALFLO(m);
          // The estimated vapour part is taken off first, which can push the value to zero or
          // below; the two floors that follow make it positive again when the species is in use or
          // some inflow remains.
          v = (part - g.VAPEST * data::CSOL3E.YVAL(m)) * per_kg;
          if (data::CSOL5H.ISPUSE(s) == 1 && v <= 0.0) v = 1e-7;
          if (g.ILIQFX == 0) {
            if (v <= 0.0 && part > 0.0) v = 1e-6;
          } else {
            v = data::CSOL6.XLIQFX(m) * per_kg;
          }
          for (int k = 1; k <= nk; ++k) {
            const int p1 = c2.IRXSP(1, k);
            if (p1 > 0 && e.IVAP(p1) > 0 && c2.IRXSP(2, k) == s && c2.IRXSP(3, k) == 0) {
              // The estimate may not exceed the K of the reaction that pairs this species alone
              // with a vapour species. The exponent is held at 700 because exp overflows a double
              // a little above 709.
              v = std::min(v, std::exp(std::min(initk::molal_lnk(k), 700.0)));
              break;
            }
          }
          valmar(s) = v;
        }
      }
    }
    // Species held as amounts take a fixed value or zero. Clearing MVAL(5) cancels a formula set
    // above, and NK + 1 lies beyond the real reaction numbers. IVSPC must have been filled by UP2
    // before this.
    if (!fed && amount_species(s)) {
      double x = 0.0;
      valmar(s) = fixed_value(w.IVSPC(s), x) ? x : 0.0;
      w.NVALM(s) = 1;
      c2.MVAL(5, s) = 0;
      w.IRXUSE(s) = nk + 1;
      add_materials(s);
    }
  }
  // Second assignment of the reactions still open.
  for (int k = 1; k <= nk; ++k) {
    // Counts in how many reactions without a leading solid each species occurs, as the basis for
    // the choice below.
    if (kskip(k) >= 1) continue;
    for (int j = 1; j <= kMaxPrt; ++j) {
      const int p = c2.IRXSP(j, k);
      if (p == 0) break;
      ++w.NRXCNT(p);
    }
  }
  for (int k = 1; k <= nk; ++k) {
    if (c3.NEQN(k) == 1 || kskip(k) >= 1 || c2.IRXSP(1, k) == 1) continue;
    int best = 0;
    for (int j = 1; j <= kMaxPrt; ++j) {
      const int p = c2.IRXSP(j, k);
      if (p == 0) break;
      if (p == nh || w.NVALM(p) != 0 || w.NRXCNT(p) >= 201) continue;
      // The species found in the fewest reactions is preferred, and on a tie the earlier
      // participant: with counts 3 and 1 the second is chosen.
      if (best == 0 || w.NRXCNT(p) < w.NRXCNT(best)) best = p;
    }
    if (best == 0) continue;
    if (!build_formula(best, k, true)) {
      for (int m = 1; m <= 5; ++m) c2.MVAL(m, best) = 0, w.SCVAL(m, best) = 0.0;
      continue;
    }
    w.SCVAL(5, best) = 0.0;
    c3.NEQN(k) = 1;
    w.NVALM(best) = 1;
    w.IRXUSE(best) = k;
  }
  // Derivation order.
  int placed = 0;
  auto place = [&](int s) { w.IORDSP(++placed) = s; };
  // Water and the vapour species take the positions equal to their own numbers, which is why
  // UP2RES can start the ordered derivations at a fixed place in IORDSP.
  place(1);
  for (int j = 2; j <= nnv + 1; ++j) place(j);
  std::vector<int> pending;
  for (int s = nnv + 2; s <= nu; ++s) {
    // Species with a known value need no predecessors and are placed at once. Hydroxide is among
    // them because UP2RES derives it before walking the list.
    const bool derived = w.NVALM(s) != 0 && c2.MVAL(5, s) != 0 && c3.ISUPV(s) == 0 && s != nh && s != noh;
    if (derived) {
      pending.push_back(s);
      w.IPEND(s) = 1;
    } else {
      place(s);
    }
  }
  auto is_placed = [&](int p) {
    for (int i = 1; i <= placed; ++i)
      if (w.IORDSP(i) == p) return true;
    return false;
  };
  bool progress = true;
  // Each sweep places the species whose reaction has all other participants placed. If A needs B
  // and B needs C, which is known, B goes first and A follows. A sweep that places nothing means
  // the rest wait on each other.
  while (!pending.empty() && progress) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      const int s = *it;
      const int k = std::abs(c2.MVAL(5, s));
      bool ready = true;
      for (int j = 1; j <= kMaxPrt && k <= nk; ++j) {
        const int p = c2.IRXSP(j, k);
        if (p <= 0) break;
        if (p != s && !is_placed(p)) ready = false;
      }
      if (ready) {
        place(s);
        w.IPEND(s) = 0;
        it = pending.erase(it);
        progress = true;
      } else {
        ++it;
      }
    }
  }
  if (!pending.empty()) {
    // The cycle is cut by supplying its first species as a molality of 1e-7. The set-up must then
    // run again, since a supplied species changes which reactions are free.
    s4.NUSET(pending.front()) = 3;
    s4.VUSET(pending.front()) = 1e-7;
    return false;
  }
  return true;
}

}  // namespace

void UP1(int& NNVOUT) {
  const int nu = data::CSOL2A.NU;
  // Each restart supplies one more species, so the set-up ends after at most NU passes.
  for (int pass = 0; pass <= nu; ++pass)
    if (up1_pass(NNVOUT)) return;
  // Reached when the last permitted pass still found a cycle. The code 28 is above the limit of 20
  // at which UP2 returns right after the set-up.
  ERRPRS(30, 0, 0, 0.0, 0.0, " ", " ");
  data::CENGIN.IERRMD = 28;
}

// Reduces the number of permuted species to IPTMAX by giving some of them estimates from the
// available material, one class of species after another. IPT is lowered with each estimate and
// can stay above the limit when no suitable species remain.
void UP3(int& IPT, int IPTMAX) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  auto& w = data::CSOL28;
  auto& valmar = data::CSOL3E.VALMAR;
  const bool trace = data::CSERVS.ITRACE >= 5 && data::CSERVS.IPROUE != 0;
  if (trace) {
    initmsg::message_line("");
    initmsg::message_line(" ENTERING UP3,   IPT=" + base::fmt_I(IPT, 4) + "  IPTMAX=" + base::fmt_I(IPTMAX, 4));
    initmsg::message_line("   I   NVALM      VALMAR     NCOMP(1) NCOMP(2) NCOMP(3)");
    for (int s = 1; s <= a.NU; ++s)
      initmsg::message_line(" " + base::fmt_I(s, 3) + base::fmt_I(w.NVALM(s), 6) + "    " +
                            base::fmt_E(valmar(s), 13, 5, 1) + base::fmt_I(a.NCOMP(1, s), 6) +
                            base::fmt_I(a.NCOMP(2, s), 9) + base::fmt_I(a.NCOMP(3, s), 9));
  }
  if (IPT <= IPTMAX) {
    if (trace) initmsg::message_line("   ** NO REVISIONS NECESSARY - IPT LE IPTMAX");
    return;
  }
  const double h2okg = valmar(1) / kWaterMol;
  // Without water inflow the liquid share is taken as 1.
  const double f = data::CSOL3E.VALI(1) != 0.0 ? valmar(1) / data::CSOL3E.VALI(1) : 1.0;
  // Total of a material left in the feed, as summed by UP2 before the call; 0 when the code has no
  // position.
  auto avail = [&](int code) {
    const int p = matloc(code);
    return p >= 1 && p <= w.AVAIL.size() ? w.AVAIL(p) : 0.0;
  };
  auto a1 = [&](int s) { return avail(a.NCOMP(1, s)); };
  auto a2 = [&](int s) { return a.NCOMP(2, s) != 0 ? std::min(a1(s), avail(a.NCOMP(2, s))) : a1(s); };
  // The scarcest material bounds the estimate. It is the smallest total over the whole
  // composition, where a1 and a2 look at the first one or two materials.
  auto amin = [&](int s) {
    double m = a1(s);
    for (int c = 2; c <= 10 && a.NCOMP(c, s) != 0; ++c) m = std::min(m, avail(a.NCOMP(c, s)));
    return m;
  };
  int r = IPT - IPTMAX;
  const int nh = e.NHION, noh = e.NOHION;
  auto per_kg = [&](double x) { return h2okg != 0.0 ? x / h2okg : 0.0; };
  if (trace) {
    initmsg::message_line("");
    initmsg::message_line("");
    initmsg::message_line("   H2OKG=" + base::fmt_E(h2okg, 13, 5, 1));
    initmsg::message_line("");
    initmsg::message_line("");
    initmsg::message_line("   ** REVISIONS ");
    initmsg::message_line("   I   NVALM     AVAILABLE      VALMAR");
  }
  // The passes go from ions of one material to ions of at most two, other ions, dissolved neutral
  // species and last the ISOL species. With IPT = 6 and a limit of 4, the first two matches end
  // the work.
  for (int pass = 1; pass <= 5 && r > 0; ++pass) {
    for (int s = 2; s <= a.NU && r > 0; ++s) {
      if (w.NVALM(s) != 0) continue;
      double est, used;
      bool take = false;
      switch (pass) {
        case 1:
          take = e.IION(s) != 0 && s != nh && a.NCOMP(2, s) == 0;
          used = a1(s);
          // Ions take 90 percent of the material, scaled by the liquid share and put on a molality
          // basis: 2 moles, a share of 0.5 and 1 kg of water give 0.9.
          est = per_kg(used * 0.9 * f);
          break;
        case 2:
          take = e.IION(s) != 0 && s != nh && s != noh && a.NCOMP(3, s) == 0;
          used = a2(s);
          est = per_kg(used * 0.9 * f);
          break;
        case 3:
          take = e.IION(s) != 0 && s != nh && s != noh;
          used = amin(s);
          est = per_kg(used * 0.9 * f);
          break;
        case 4:
          take = e.IAQ(s) != 0;
          used = amin(s);
          est = per_kg(used * f);
          break;
        default:
          take = e.ISOL(s) != 0;
          used = amin(s);
          est = 0.9 * used / 100.0;
          break;
      }
      if (!take) continue;
      // The species has no formula at this point, so the mark alone turns it into a known value
      // that the derivation and the search leave alone.
      w.NVALM(s) = 1;
      --r;
      --IPT;
      // A zero estimate for an active species would break the logarithms in UP2RES, so it becomes
      // 1e-7.
      valmar(s) = (data::CSOL3G.ISPACT(s) == 1 && est <= 0.0) ? 1e-7 : est;
      if (trace)
        initmsg::message_line(" " + base::fmt_I(s, 3) + base::fmt_I(w.NVALM(s), 6) + "    " +
                              base::fmt_E(used, 13, 5, 1) + base::fmt_E(valmar(s), 13, 5, 1));
    }
  }
}

// Turns a permutation number into one of five levels for each position by reading it as base-5
// digits, with NALQ holding the place values. For three positions NALQ is 25, 5, 1, and number 37
// gives the digits 1, 2, 2.
void PRMVAL(base::ArrayRef<double, 1> VALMAR, base::ArrayRef<double, 1> IONARR, int IPT,
            base::ArrayRef<double, 1> VALP, base::ArrayRef<int, 1> NALQ, int NPERM,
            base::ArrayRef<int, 1> IONPTR, base::ArrayRef<double, 1> VALP1, double& TK,
            double& PATM, base::ArrayRef<double, 1> VALI, int NI) {
  // Number 0 leaves the current values untouched, so the starting point itself is evaluated in
  // place of the corner where each position has its lowest level.
  if (NPERM == 0) return;
  long long rest = NPERM;
  for (int l = 1; l <= IPT; ++l) {
    const int d = static_cast<int>(rest / NALQ(l));
    rest %= NALQ(l);
    const int p = IONPTR(l);
    if (p > 0) {
      // The level is a factor on the position's base value, and the digit is shifted by one
      // because VALP counts from 1.
      VALMAR(p) = IONARR(l) * VALP(d + 1);
      continue;
    }
    const double x = IONARR(l) * VALP1(d + 1);
    // Nonpositive pointers are no species: -98 and -99 stand for TK and PATM, others for the
    // inflow of the input species with that number. These use the narrower factors in VALP1.
    if (p == -98) TK = x;
    else if (p == -99) PATM = x;
    else if (-p >= 1 && -p <= NI) VALI(-p) = x;
  }
}

// Completes the derived species for one set of permuted values and returns how badly the set
// misses the remaining conditions. Each term is a squared ratio turned to be at least 1, so
// smaller is better and a perfect fit gives the sum of the weights. A value of 1e35 rejects the
// set, and a nonzero ICODE makes UP2 end the whole search.
double UP2RES(int N, double BRES, double PATM, const double* LNKM, int& ICODE) {
  ICODE = 0;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& g = data::CENGIN;
  const auto& w = data::CSOL28;
  const auto& c2 = data::CSOL2C;
  const auto& acv = data::CSOL3F.ACV;
  auto& vm = data::CSOL3E.VALMAR;
  const int nu = a.NU, np = a.NP, nnv = a.NNV;
  const double velim = data::CSETUP.VELIM;
  double res = 1e25;
  const double reject = 1e35;
  // Terms only add to the norm, so a partial sum above the best cannot win any more. The first
  // permutation is evaluated without this cut because BRES is still 0 then.
  auto stop_early = [&]() { return res > BRES && N > 1; };
  auto ratio_term = [](double d) {  // 10^(2d), inverted below 1
    // A miss counts the same in both directions: d = 1 and d = -1 both give 100, and d = 0 gives
    // 1.
    const double t = std::pow(10.0, 2.0 * d);
    return t < 1.0 ? 1.0 / t : t;
  };
  auto derive = [&](int s) -> int {  // 0 fine, 1 reject, 2 termination
    if (w.NVALM(s) > 1) {
      vm(s) = vm(w.NVALM(s));
      return 0;
    }
    // Keeps known values, including the water ions that the charge pre-balance marked with -2.
    if (w.NVALM(s) < 0 || c2.MVAL(5, s) == 0) return 0;
    // Both sums start at 1 and the two ones cancel in the difference below.
    double anume = 1.0, amk = 1.0;
    for (int m = 1; m <= 4; ++m) {
      const int mj = c2.MVAL(m, s);
      if (mj == 0) continue;
      const int ma = std::abs(mj);
      // Species held as amounts enter with unit activity, so their stored amount must not be used
      // here. The check that follows protects the logarithm.
      const double x = amount_species(ma) ? 1.0 : vm(ma);
      if (x <= 0.0) {
        ICODE = 1;
        return 2;
      }
      if (ma == 1) continue;
      (mj < 0 ? amk : anume) += w.SCVAL(m, s) * std::log10(x);
    }
    const int r = std::abs(c2.MVAL(5, s));
    const double den = w.SCVAL(5, s) != 0.0 ? w.SCVAL(5, s) : 1.0;
    if (acv(r) <= 0.0) {
      ICODE = 2;
      return 2;
    }
    const double lk = LNKM[r] / kLn10;
    // Works in log10. With one numerator of 0.01, ACV = 1, log10 K = -5 and divisor 1, the
    // positive form gives (1 - 2) - 1 - 0 - 5 = -7, a value of 1e-7.
    double v = c2.MVAL(5, s) < 0 ? (anume - amk + std::log10(acv(r)) - lk) / den
                                 : (anume - amk - std::log10(acv(r)) + lk) / den;
    // Tiny results are held at 1e-35 so that they stay positive for later logarithms, while a
    // result above 1e35 rejects the permutation.
    v = std::max(v, -35.0);
    if (v > 35.0) return 1;
    vm(s) = std::pow(10.0, v);
    return 0;
  };
  // Derived species: OH-, then the ordered species, then water and the vapour species.
  auto run = [&](int s) -> int {
    if (vm(1) < 0.0) return 3;
    return derive(s);
  };
  int st = 0;
  // Hydroxide goes first because formulas of the ordered species may use it. The vapour species
  // come last, since they are built from dissolved ones, and are derived only when VELIM is 0.
  if (e.NOHION > 0) st = run(e.NOHION);
  for (int i = np + 2; i <= nu && st == 0; ++i) st = run(w.IORDSP(i));
  if (velim == 0.0)
    for (int s = 1; s <= np + 1 && st == 0; ++s) st = run(s);
  if (st == 3) return 1e25;
  if (st == 1) return reject;
  if (st == 2) return reject;
  // Equilibrium block.
  res = 0.0;
  for (int i = 1; i <= a.NK; ++i) {
    // Reactions used for a derivation are met by construction, and solid-led or blocked ones carry
    // the same mark, so only the open ones are measured.
    if (data::CSOL3C.NEQN(i) == 1) continue;
    double A = 1.0, B = 1.0;
    bool dropped = false;
    const int nleft = data::CSOL2F.NLEFTK(i);
    for (int j = 1; j <= kMaxPrt; ++j) {
      const int sp = c2.IRXSP(j, i);
      if (sp == 0) break;
      // A participant at zero means that the equilibrium cannot be expressed, so the reaction adds
      // no term; a negative value is an error instead.
      if (vm(sp) == 0.0) {
        dropped = true;
        break;
      }
      if (vm(sp) < 0.0) {
        ICODE = 3;
        return reject;
      }
      const double t = c2.RXCOF(j, i) * std::log10(vm(sp));
      // A gathers the left side and B the right. The second participant is on the left when the
      // count is 2 or more, and from the third on they go to the right. Water and a leading solid
      // add nothing.
      if (j == 1) {
        if (sp != 1 && g.KSKIP1(i) <= 0) A += t;
      } else if (j == 2 && nleft == 0) {
        if (sp != 1) B += t;
      } else if (j == 2) {
        if (sp != 1 && !amount_species(sp)) (nleft >= 2 ? A : B) += t;
      } else if (sp != 1) {
        B += t;
      }
    }
    if (dropped) continue;
    if (acv(i) <= 0.0) {
      ICODE = 4;
      return reject;
    }
    const double d = B + std::log10(acv(i)) - A - LNKM[i] / kLn10;
    // The term is 10^(2d), so a miss of 17.5 decades already equals the reject value of 1e35. The
    // other blocks use the same limit.
    if (std::abs(d) > 17.5) return reject;
    res += ratio_term(d);
  }
  if (stop_early()) return res;
  // Charge block.
  double ionic = 0.0, qp = 0.0, qn = 0.0;
  for (int s = 1; s <= nu; ++s) {
    const double z = data::CSOL2F.ZERM(s);
    ionic += 0.5 * z * z * vm(s);
    if (e.IION(s) == 0) continue;
    if (z > 0.0) qp += z * vm(s);
    else qn -= z * vm(s);
  }
  if (ionic > 25.0) return reject;
  // Both charge sums must be positive for the logarithms below. This sets ICODE, so it ends the
  // search and not only this permutation.
  if (qn <= 0.0 || qp <= 0.0) {
    ICODE = 5;
    return reject;
  }
  {
    const double d = std::log10(qn) - std::log10(qp);
    if (std::abs(d) > 17.5) return reject;
    const int nm = g.NMATBL;
    // The charge term weighs as much as the material balances together: with 3 materials and d =
    // 0.5 it adds 3 * 10 = 30.
    if (nm > 0) res += nm * ratio_term(d);
    else if (nm == 0) res += ratio_term(d);
  }
  if (stop_early()) return res;
  // Vapour block.
  double x = 0.0;
  const int vv = var_of("V");
  // Compares PATM with the sum of the vapour species' values. The test is left out when there is
  // no vapour phase to check, when VELIM is 1 or when V is fixed.
  if (np != 0 && velim != 1.0 && !fixed_value(vv, x)) {
    double s = 0.0;
    for (int j = 2; j <= nnv + 1; ++j) s += vm(j);
    if (s == 0.0) return reject;  // no vapour pressure to compare
    double t = (PATM / s) * (PATM / s);
    if (t < 1.0 && t != 0.0) t = 1.0 / t;
    res += t;
    if (stop_early()) return res;
  }
  if (g.NMATBL == 0) return res;
  const double kg = vm(1) / kWaterMol;
  for (int p = 1; p <= g.NMATBL; ++p) {
    const int code = c2.MATBAL(p);
    double fed = 0.0;
    for (int k = 1; k <= a.NI; ++k) {
      const double v = data::CSOL3E.VALI(k);
      if (v == 0.0) continue;
      // Inflow already taken by supplied solids or vapour is left out, matching the totals used
      // for the estimates.
      const double part = v - w.VALFLO(k);
      const int map = k <= np ? k + 1 : input_species_map(k);
      for (int c = 1; c <= 10; ++c) {
        // A mapped input uses the composition of its species, an unmapped one its own list. Codes
        // and coefficients must come from the same choice.
        const int cc = map > 0 ? a.NCOMP(c, map) : a.NICOMP(c, k);
        if (cc == 0) break;
        if (cc == code) fed += part * (map > 0 ? a.CROMP(c, map) : a.CIROMP(c, k));
      }
    }
    if (fed == 0.0) continue;
    double weight;
    // With IVAPSV at 1, a material fed at more than 0.1 per mole of water gets the full weight: 6
    // moles against 55.5 give 0.108 and qualify. Otherwise the material named by MATWGT alone is
    // weighted.
    if (g.IVAPSV == 1) weight = (vm(1) != 0.0 && fed / vm(1) > 0.1) ? g.NMATBL : 1.0;
    else weight = code == g.MATWGT ? g.NMATBL : 1.0;
    double held = 0.0;
    if (np != 0 && velim == 0.0)
      for (int s = 2; s <= np + 1; ++s) {
        if (vm(s) == 0.0) continue;
        // A vapour species' value divided by PATM is its fraction, which VAPOR turns into an
        // amount.
        for (int c = 1; c <= 10 && a.NCOMP(c, s) != 0; ++c)
          if (a.NCOMP(c, s) == code) held += data::CSETUP.VAPOR * vm(s) / PATM * a.CROMP(c, s);
      }
    for (int s = nnv + 2; s <= nu; ++s) {
      if (vm(s) == 0.0) continue;
      // Molalities are multiplied by the water mass to compare with the feed in moles; amount
      // species are in moles already.
      const double amt = amount_species(s) ? vm(s) : vm(s) * kg;
      for (int c = 1; c <= 10 && a.NCOMP(c, s) != 0; ++c)
        if (a.NCOMP(c, s) == code) held += amt * a.CROMP(c, s);
    }
    if (held == 0.0) return res;
    const double ratio = held / fed;
    if (ratio <= 0.0) {
      ICODE = 6;
      return reject;
    }
    if (std::abs(std::log10(ratio)) > 17.5) return reject;
    double t = ratio * ratio;
    if (t < 1.0) t = 1.0 / t;
    res += t * weight;
    if (stop_early()) return res;
  }
  // Specified ionic strength.
  const int vi = var_of("I");
  if (fixed_value(vi, x)) {
    double ic = 0.0;
    for (int s = 1; s <= nu; ++s)
      if (e.IION(s) != 0) ic += 0.5 * data::CSOL2F.ZERM(s) * data::CSOL2F.ZERM(s) * vm(s);
    if (ic == 0.0 || x == 0.0) return reject;
    double t = (x / ic) * (x / ic);
    if (t < 1.0) t = 1.0 / t;
    res += t;
    if (stop_early()) return res;
  }
  // Specified pH.
  const int vph = var_of("PH");
  if (fixed_value(vph, x)) {
    const int nh = e.NHION;
    if (nh <= 0 || vm(nh) == 0.0) return reject;
    // The target is compared with the hydrogen ion molality: pH 3 against 0.002 gives the ratio
    // 0.5, squared 0.25, inverted to a term of 4.
    double t = std::pow(10.0, -x) / vm(nh);
    t *= t;
    if (t < 1.0) t = 1.0 / t;
    res += t;
    if (stop_early()) return res;
  }
  // Specified species values.
  for (int s = 1; s <= nu; ++s) {
    // Fixed amounts were put into VALMAR by the set-up and are not searched, so they need no term.
    if (amount_species(s)) continue;
    if (!fixed_value(w.IVSPC(s), x)) continue;
    // Vapour species are compared as amounts, the others directly as stored.
    const double cur = s == 1 ? vm(1) : (s <= np + 1 ? data::CSETUP.VAPOR * vm(s) / PATM : vm(s));
    if (cur == 0.0 || x == 0.0) return reject;
    double t = (x / cur) * (x / cur);
    if (t < 1.0) t = 1.0 / t;
    res += t;
    if (stop_early()) return res;
  }
  return res;
}

namespace {

// Charge the feed can still supply against the known charge Q (sign), the pre-balance's SUP.
double supply_charge(double q) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& w = data::CSOL28;
  const auto& z = data::CSOL2F.ZERM;
  const auto& iq = data::CSOL3C.IQCNT;
  // Finds the material that identifies an ion by passing over code 1 and oxygen, looking at no
  // more than three places.
  auto principal = [&](int i) {
    int m = a.NCOMP(1, i);
    if (m == 1 || m == a.MBCO) m = a.NCOMP(2, i);
    if (m == 1 || m == a.MBCO) m = a.NCOMP(3, i);
    return m;
  };
  auto has_material = [&](int i, int code) {
    for (int c = 1; c <= 3; ++c)
      if (a.NCOMP(c, i) == code) return true;
    return false;
  };
  double sup = 0.0;
  for (int l = 2; l <= a.NI; ++l) {
    const int map = input_species_map(l);
    const int sp = l <= a.NP ? l + 1 : map;
    for (int c = 1; c <= 10; ++c) {
      const int code = sp > 0 ? a.NCOMP(c, sp) : a.NICOMP(c, l);
      const double coef = sp > 0 ? a.CROMP(c, sp) : a.CIROMP(c, l);
      if (code == 0 || code == a.MBCH || code == a.MBCO) continue;
      int ion = 0;
      // Takes the first ion built on this material that is not yet in the known charge and does
      // not have the same sign as q. IQCNT must therefore be filled before the call.
      for (int i = a.NP + 1; i <= a.NU && ion == 0; ++i)
        if (e.IION(i) != 0 && iq(i) == 0 && principal(i) == code && q * z(i) <= 0.0) ion = i;
      if (ion == 0) continue;
      int other = 0;
      for (int i = a.NP + 1; i <= a.NU && other == 0; ++i)
        if (i != ion && e.IION(i) != 0 && has_material(i, code)) other = i;
      double charge, share;
      if (other != 0) {
        // If another ion holds the same material, the larger charge of the two is used, which
        // gives the most the feed could supply.
        charge = std::abs(z(ion)) >= std::abs(z(other)) ? z(ion) : z(other);
        share = 1.0;
      } else {
        charge = z(ion);
        // Species tied to the same representative share the material equally, so only the ionic
        // part counts: one ion and one neutral species give a share of 0.5.
        const int rep = w.NVALM(ion) >= 2 ? w.NVALM(ion) : ion;
        int ions = 1, neutrals = 0;
        for (int i = a.NP + 1; i <= a.NU; ++i) {
          if (i == ion || w.NVALM(i) != rep || !has_material(i, code)) continue;
          if (e.IION(i) != 0) ++ions;
          else ++neutrals;
        }
        share = neutrals == 0 ? 1.0 : static_cast<double>(ions) / (ions + neutrals);
      }
      sup += share * (data::CSOL3E.VALI(l) - w.VALFLO(l)) * coef * std::abs(charge);
    }
  }
  return sup;
}

}  // namespace

// Runs the set-up, then searches a grid of five levels per permuted position, recentring on the
// best point and halving the spacing after each loop. PATM, TK and the inflows return with the
// best point, the species values end in BSTVAL and BRES holds the norm. On failure IERRMD is set
// and the search stops early.
void UP2(double& PATM, double& TK, double& BRES) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  auto& g = data::CENGIN;
  auto& w = data::CSOL28;
  auto& c2 = data::CSOL2C;
  auto& vm = data::CSOL3E.VALMAR;
  auto& bst = data::CSOL3E.BSTVAL;
  auto& vali = data::CSOL3E.VALI;
  const auto& h = data::CSOL3H;
  const int nu = a.NU, ni = a.NI, nk = a.NK, np = a.NP;
  const int nh = e.NHION, noh = e.NOHION;
  // 1. Activity variables of the reactions' participants.
  auto& iactrx = data::CSOL3F.IACTRX;
  iactrx.fill(0);
  w.IVACT.fill(0);
  for (int k = 1; k <= nk; ++k) {
    int col = 0;
    const int p1 = c2.IRXSP(1, k);
    for (int j = 1; j <= kMaxPrt; ++j) {
      const int sp = c2.IRXSP(j, k);
      if (sp == 0) break;
      if (e.IVAP(sp) > 0 || amount_species(sp)) continue;
      if (w.IVACT(sp) == 0) {
        std::string name = "A" + std::string(data::CSOL2J.VNAME(sp).view().substr(0, 15));
        w.IVACT(sp) = IVQT(name);
      }
      // The first participant's activity variable is stored negative to mark the left side; so is
      // water in second place, unless a vapour species leads the reaction.
      const bool negate = j == 1 || (j == 2 && sp == 1 && p1 > 0 && e.IVAP(p1) == 0);
      if (col < iactrx.extent(1)) iactrx(++col, k) = negate ? -w.IVACT(sp) : w.IVACT(sp);
    }
  }
  // 2. Material totals, variable numbers, hydrogen and hydroxide ions active.
  w.AVAIL.fill(0.0);
  w.IVSPC.fill(0);
  // Must precede UP1, which looks up fixed amounts through IVSPC.
  for (int s = 1; s <= nu; ++s) w.IVSPC(s) = IVQT(data::CSOL2J.VNAME(s).view());
  // UP1 blocks reactions with an inactive participant, so the water ions have to be active before
  // it runs.
  if (nh > 0) data::CSOL3G.ISPACT(nh) = 1;
  if (noh > 0) data::CSOL3G.ISPACT(noh) = 1;
  // 3. Set-up.
  int nnv = 0;
  UP1(nnv);
  if (g.IERRMD > 20) return;
  // 4. Feed totals.
  auto add_avail = [&](int code, double x) {
    const int p = matloc(code);
    if (p >= 1 && p <= w.AVAIL.size()) w.AVAIL(p) += x;
  };
  // Needs the VALFLO set by UP1. Water, input 1, is booked separately below as two hydrogen and
  // one oxygen per mole.
  for (int k = 2; k <= ni; ++k)
    for (int c = 1; c <= 10; ++c) {
      const int code = a.NICOMP(c, k);
      if (code != 0) add_avail(code, a.CIROMP(c, k) * (vali(k) - w.VALFLO(k)));
    }
  add_avail(a.MBCH, 2.0 * vali(1));
  add_avail(a.MBCO, vali(1));
  // 5. Inactive species are neither permuted nor derived.
  for (int s = 1; s <= nu; ++s)
    if (data::CSOL3G.ISPACT(s) != 1) vm(s) = 0.0, w.NVALM(s) = 1, c2.MVAL(5, s) = 0;
  // ln K of every reaction for the norm and the derivations, which combine molalities with the
  // reaction's retry activity: the molality scale while the retry activity is the neutral 1 (none
  // saved in this point), the table's own scale once a try saved one (it carries the scale factor).
  std::vector<double> lnk(static_cast<std::size_t>(nk) + 1, 0.0);
  auto refresh_k = [&]() {
    const auto& acv = data::CSOL3F.ACV;
    for (int r = 1; r <= nk; ++r)
      lnk[static_cast<std::size_t>(r)] = initk::quotient_lnk(r, r <= acv.size() && acv(r) != 1.0);
  };
  refresh_k();
  // 6. Counting.
  const int mode = data::CSERVS.ICMODE;
  const int vt = data::CSETUP.IVT, vpt = data::CSETUP.IVPT;
  auto free_var = [&](int v) { return v >= 1 && v <= h.ICOMPV.size() && h.ICOMPV(v) == 1; };
  int ipt = 0;
  std::vector<int> nalq;
  long long nmperm = 1;
  g_inmap.assign(static_cast<std::size_t>(std::max(ni, 0)), -1);
  // The second pass is needed only when the pre-balance has taken the water ions out of the
  // permuted set, and recounts without them.
  for (int pass = 1; pass <= 2; ++pass) {
    ipt = 0;
    for (int s = 1; s <= nu; ++s)
      if (w.NVALM(s) == 0) ++ipt;
    // The limit applies to species alone. Free TK, PATM and inflow positions are added afterwards
    // and can raise the count above it.
    UP3(ipt, mode == 7 ? 2 : 4);
    if (g.IVAPSV >= 2) {
      if (free_var(vt)) ++ipt;
      if (free_var(vpt)) ++ipt;
      for (int l = 1; l <= ni; ++l)
        if (free_var(IVQT(data::CSOL2J.SPNAME(l).view()))) ++ipt;
    }
    for (int k = 1; k <= ni; ++k) {
      int m = -1;
      if (k <= np) {
        m = 0;
      } else {
        const int at = e.IIN(k);
        for (int j = 1; j <= nu && m < 0 && at > 0; ++j) {
          // The position of the class mark in the name must agree with the input's, and then the
          // characters before it are compared; the lowest matching species is kept.
          const int mark = e.IAQ(j) ? e.IAQ(j) : e.IION(j) ? e.IION(j) : e.IPPT(j) ? e.IPPT(j) : e.IDOT(j) ? e.IDOT(j) : e.ILT(j);
          const std::size_t n = static_cast<std::size_t>(at - 1);
          if (mark == at && data::CSOL2J.VNAME(j).view().substr(0, n) == data::CSOL2J.SPNAME(k).view().substr(0, n)) m = j;
        }
      }
      g_inmap[static_cast<std::size_t>(k - 1)] = m;
    }
    if (pass == 2) break;
    // Charge pre-balance. Each ion that exists leaves the permuted set (status -2); a value
    // that needs the water reaction is set only when the model has it, and an absent ion gets
    // neither value nor status.
    // The pre-balance sets bare molalities (no activity terms): the molality-scale Kw.
    const double kw = g.KH2O > 0 ? std::exp(initk::molal_lnk(g.KH2O)) : 0.0;
    const bool water_reaction = g.KH2O > 0;
    bool again = false;
    auto pre_balanced = [&](int s) {
      if (s <= 0) return;
      w.NVALM(s) = -2;
      again = true;
    };
    if (g.PHSPEC != 0.0) {
      // With a specified pH the hydrogen ion follows directly and hydroxide from Kw: pH 9 and Kw =
      // 1e-14 give 1e-9 and 1e-5.
      if (nh > 0) vm(nh) = std::pow(10.0, -g.PHSPEC);
      if (nh > 0 && noh > 0 && water_reaction) vm(noh) = kw / vm(nh);
      pre_balanced(nh);
      pre_balanced(noh);
    } else {
      const double wat = vm(1);
      data::CSOL3C.IQCNT.fill(0);
      double q = 0.0;
      for (int s = 1; s <= nu; ++s) {
        if (e.IION(s) == 0 || s == nh || s == noh || data::CSOL3C.ISUPV(s) == 0) continue;
        // Sums the known charge in moles and marks the ions included, which supply_charge reads to
        // avoid counting them again.
        q += vm(s) * data::CSOL2F.ZERM(s) * wat / kWaterMol;
        data::CSOL3C.IQCNT(s) = 1;
      }
      if (wat != 0.0 && std::abs(q / wat) >= 1e-7) {
        const double sup = supply_charge(q);
        // The water ions balance only the charge that the feed cannot. With q = 0.3, a supply of
        // 0.1 and 1 kg of water, hydroxide becomes 0.2 and hydrogen Kw / 0.2; a negative q swaps
        // the roles.
        if (std::abs(q) - std::abs(sup) > 0.0) {
          const double m = (std::abs(q) - std::abs(sup)) * kWaterMol / wat;
          const int carrier = q >= 0.0 ? noh : nh, partner = q >= 0.0 ? nh : noh;
          if (water_reaction && carrier > 0 && partner > 0) {
            vm(carrier) = m;
            vm(partner) = kw / m;
          }
          pre_balanced(nh);
          pre_balanced(noh);
        }
      }
    }
    if (!again) break;
  }
  // The count of the last pass (after the charge pre-balance has fixed the water ions) decides.
  for (int l = 0; l < ipt; ++l) nmperm *= 5;
  // 7. Search set-up.
  const int nloop = g.IVAPSV == 1 ? 5 : 4;
  if (data::CSERVS.ITRACE >= 4)
    ::engine::report_lines({"", "  UP2: IPT=  " + base::fmt_I(ipt, 4) + "  NMSTPS=" + base::fmt_I(5, 5) +
                                  "       ILOOP=" + base::fmt_I(nloop, 4) + "  NMPERM=" + base::fmt_I(nmperm, 10)});
  // Beyond the positions of the search tables or the exact permutation count the search is
  // refused, whatever the call mode.
  if (ipt > kMaxPermuted || (ipt >= 6 && (mode == 1 || mode == 3))) {
    ERRPRS(29, ipt, ipt - 5, 0.0, 0.0, " ", " ");
    g.IERRMD = 28;
    return;
  }
  nalq.assign(static_cast<std::size_t>(kMaxPositions), 0);
  for (int l = 1; l <= ipt; ++l) {
    // Place values for PRMVAL: three positions give 25, 5 and 1. Entries past the count stay 0 and
    // are not read.
    long long q = 1;
    for (int i = 0; i < ipt - l; ++i) q *= 5;
    nalq[static_cast<std::size_t>(l - 1)] = static_cast<int>(q);
  }
  if (ipt >= 5)
    ::engine::report_lines({"", "",
                          " *** WARNING: THE INITIALIZER HAS FOUND" + base::fmt_I(ipt, 3) +
                              " SPECIES WHICH MUST BE PERMUTED.",
                          "              THIS COULD REQUIRE SIGNIFICANT COMPUTER TIME.  TO REDUCE THAT TIME",
                          "              GUESS MORE AQUEOUS SOLUTION SPECIES (-ION OR -AQ).", ""});
  auto& vst = data::CSOL6.VALST;
  for (int s = 1; s <= nu; ++s) vst(s) = vm(s);
  // A separate copy of the starting values, used at the end if the search rejects everything.
  std::vector<double> start(static_cast<std::size_t>(nu) + 1, 0.0);  // by species number
  for (int s = 1; s <= nu; ++s) start[static_cast<std::size_t>(s)] = vm(s);
  double wdec = 3.5, step = 0.1;
  std::vector<double> ionarr(kMaxPositions + 1, 0.0), valp(6, 0.0), valp1(6, 0.0);
  std::vector<double> valibs(static_cast<std::size_t>(ni) + 1, 0.0);
  auto& ionptr = data::CSOL2E.IONPTR;
  int icode = 0;
  for (int loop = 1; loop <= nloop; ++loop) {
    int n = 0;
    for (int s = 1; s <= nu; ++s)
      if (w.NVALM(s) == 0 && n < kMaxPositions) {
        data::CSOL2E.IONPTR(++n) = s;
        // The base lies two steps below the current value, so the third of the five levels is the
        // value itself. From 1e-3 with a spacing of 3.5 decades the levels are 1e-10, 10^-6.5,
        // 1e-3, 10^0.5 and 1e4.
        ionarr[static_cast<std::size_t>(n)] = vm(s) / std::pow(10.0, 2.0 * wdec);
      }
    if (g.IVAPSV >= 2) {
      // These quantities vary far less than molalities: a step of 0.1 gives factors of about 0.63,
      // 0.79, 1, 1.26 and 1.58 around the current value.
      const double f = std::pow(10.0, 2.0 * step);
      if (free_var(vt) && n < kMaxPositions) data::CSOL2E.IONPTR(++n) = -98, ionarr[static_cast<std::size_t>(n)] = TK / f;
      if (free_var(vpt) && n < kMaxPositions) data::CSOL2E.IONPTR(++n) = -99, ionarr[static_cast<std::size_t>(n)] = PATM / f;
      for (int l = 1; l <= ni; ++l)
        if (free_var(IVQT(data::CSOL2J.SPNAME(l).view())) && n < kMaxPositions) {
          data::CSOL2E.IONPTR(++n) = -l;
          ionarr[static_cast<std::size_t>(n)] = (vali(l) - w.VALFLO(l)) / f;
        }
    }
    ipt = n;
    BRES = 0.0;
    for (int l = 1; l <= 5; ++l) {
      valp[static_cast<std::size_t>(l)] = std::pow(10.0, wdec * (l - 1));
      valp1[static_cast<std::size_t>(l)] = std::pow(10.0, step * (l - 1));
    }
    double tprev = TK, tbest = TK, pbest = PATM;
    for (long long perm = 1; perm <= nmperm; ++perm) {
      // In the first loop each permutation starts from the same set-up values, so nothing derived
      // for one set carries over to the next.
      if (loop == 1)
        for (int s = 1; s <= nu; ++s) vm(s) = vst(s);
      PRMVAL(vm.ref(), base::ArrayRef<double, 1>(ionarr.data() + 1, kMaxPositions), ipt,
             base::ArrayRef<double, 1>(valp.data() + 1, 5), base::ArrayRef<int, 1>(nalq.data(), kMaxPositions),
             static_cast<int>(perm - 1), ionptr.ref(), base::ArrayRef<double, 1>(valp1.data() + 1, 5), TK,
             PATM, vali.ref(), ni);
      if (std::abs(TK - tprev) >= 1e-4 * TK) {
        tprev = TK;
        // The constants depend on TK, so after a relative change of 1e-4 or more they are
        // recomputed first and then copied into the table that the norm reads.
        QOKCALC(nk, TK, PATM);
        refresh_k();
      }
      const double res = UP2RES(static_cast<int>(perm), BRES, PATM, lnk.data(), icode);
      if (icode != 0) {
        ERRPRS(31, icode, 0, 0.0, 0.0, " ", " ");
        g.IERRMD = 28;
        return;
      }
      // The first permutation is accepted whatever its norm, so that BSTVAL, the inflows and BRES
      // hold a real point for the others to beat. A norm of exactly 0 is not accepted later.
      if (perm == 1 || (res < BRES && res != 0.0)) {
        BRES = res;
        tbest = TK;
        pbest = PATM;
        for (int k = 1; k <= ni; ++k) valibs[static_cast<std::size_t>(k)] = vali(k);
        for (int s = 1; s <= nu; ++s) bst(s) = vm(s);
      }
    }
    // The best point becomes the centre of the next, finer loop, so TK, PATM and the inflows must
    // be put back along with the species values.
    for (int s = 1; s <= nu; ++s) vm(s) = bst(s);
    TK = tbest;
    PATM = pbest;
    for (int k = 1; k <= ni; ++k) vali(k) = valibs[static_cast<std::size_t>(k)], w.VALIBS(k) = vali(k);
    // The spacing runs through 3.5, 1.75, 0.875 and 0.4375 decades over four loops.
    wdec *= 0.5;
    step *= 0.5;
    // With nothing to permute, further loops would evaluate the same single point again.
    if (ipt == 0) break;
  }
  // A best norm equal to the reject value means that no set was usable, so the values from before
  // the search are returned.
  if (BRES == 1e35)
    for (int s = 1; s <= nu; ++s) bst(s) = start[static_cast<std::size_t>(s)];
  // The fit norm: outside call mode 3 unless suppressed; in call mode 3 only when tracing.
  if ((mode != 3 && g.NOTRSW == 0) || (mode == 3 && data::CSERVS.ITRACE >= 2))
    ::engine::report_lines({" THE INITIALIZATION RESULTED IN A FIT NORM=" + base::fmt_E(BRES, 10, 3)});
  for (int s = 1; s <= nu; ++s) {
    // Supplied solids were kept out of VALMAR during the search and are entered here; a supplied
    // species that ended at zero gets its saved value back.
    if (w.VSUPSD(s) > 0.0) bst(s) = w.VSUPSD(s);
    if (bst(s) == 0.0 && data::CSOL4A.NUSET(s) > 0) bst(s) = data::CSOL4A.VALSUP(s);
  }
  if (data::CSERVS.ITRACE >= 2 && mode != 3) {
    const char* label = "UP2, INITIALIZATION COMPLETE    ";
    if (data::CSERVS.IPROUE != 0) QOCPUTX(label, data::CSERVS.IOUEUN);
    if (data::CSERVS.IPRTRM != 0) QOCPUT(label, data::CSERVS.ITTYUN);
  }
}

}  // namespace elec
