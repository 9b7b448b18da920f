// Problem input of the minimiser: the variables (primary species, second-liquid copies, pure
// solids), their codes, names, start amounts and charges, u0/RT, the constraint matrix and the
// start state of the bounds.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "gibbsmin/work.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "services/names.hpp"

namespace elec {

namespace {

// Only trailing blanks go, leading ones stay. A name made of blanks alone gives an empty string.
std::string trimmed(std::string_view s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// The part of NAME (16 characters, blank-padded) before the first occurrence of TAG; empty
// when TAG does not occur or starts the name.
std::string stem(std::string_view name, std::string_view tag) {
  // Padding to 16 characters plus one more blank lets a tag that ends in a blank match at the very
  // end of a full-length name. "CO2AQ" with the tag "AQ " gives "CO2", while an AQ followed by
  // another letter does not match.
  std::string n(name);
  n.resize(std::max<std::size_t>(n.size(), 16), ' ');
  n += ' ';
  const auto p = n.find(tag);
  return p == std::string::npos || p == 0 ? std::string() : n.substr(0, p);
}

bool is_solid(int k) {
  const auto& e = data::CSOL2E;
  return e.IPPT(k) + e.IDOT(k) + e.ISOL(k) >= 1;
}

// Start amounts from the inflows (MODE 1): the linear-programming start, the second-liquid
// split of the mixed-solvent model, traces for the copies and the charge balance.
bool start_from_inflows(std::vector<double>& XA, std::vector<double>& XB) {
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  const auto& e = data::CSOL2E;
  const auto& z = data::CSOL2F.ZERM;
  const auto& a = data::CSOL2A;
  const int nu = a.NU, nx = s.NGNUMX;
  double sum = 0.0;
  for (int j = 1; j <= s.NGFEED; ++j) sum += c.GFEED(j);
  if (!(sum > 0.0) || !std::isfinite(sum)) return false;  // an empty feed has no scale
  // The feed is scaled to a total of 0.1, so the absolute thresholds further on act on a known
  // size. With a total of 50 the factor is 0.002 and an inflow of 10 becomes 0.02; the printed
  // tables divide by GSCALE to get back. GSPAMT has to be scaled along with the feed.
  c.GSCALE = 0.1 / sum;
  c.GSPAMT *= c.GSCALE;
  for (int j = 1; j <= s.NGFEED; ++j) XB[j] = c.GFEED(j) * c.GSCALE;
  std::fill(XA.begin(), XA.end(), 0.0);
  // Both vectors are used from index 1 with element 0 idle, so the views start one element in.
  LAP2B(c.GTK, c.GPATM, s.NGSTAT, c.GSPAMT, base::ArrayRef<const double, 1>(XB.data() + 1, static_cast<long>(XB.size()) - 1),
        base::ArrayRef<double, 1>(XA.data() + 1, 2 * nx + 6));
  if (s.NGAMOD == 1 && s.NGNOLQ < 1) {
    std::fill(XB.begin(), XB.end(), 0.0);
    // XB serves both ways: the amounts go in at 1 to nu, and afterwards the second-liquid total is
    // read at 2*nx+6 and the share of species k at nx+5+k.
    for (int k = 1; k <= nu; ++k) XB[k] = XA[k];
    int status = 0;
    ORGCK3A(2 * nx + 6, base::ArrayRef<double, 1>(XB.data() + 1, 2 * nx + 7), status);
    const double t2 = XB[2 * nx + 6];
    double v = 0.0, l = t2;
    // The total t2 is divided into a vapour part v and a liquid part l. For NGSTAT 1 or 2 the
    // vapour gets the specified GSPAMT, with 1e-8 as the floor of either part; otherwise it gets a
    // quarter, so t2 = 0.04 gives 0.01 and 0.03. Without a vapour phase l stays t2.
    if (s.NGNOVP == 0 && (s.NGSTAT == 1 || s.NGSTAT == 2)) {
      v = std::max(c.GSPAMT, static_cast<double>(1e-8f));
      l = std::max(t2 - v, 1e-8);
    } else if (s.NGNOVP == 0) {
      v = 0.25 * t2;
      l = 0.75 * t2;
    }
    for (int k = 1; k <= nu; ++k) {
      if (e.IVAP(k) == 0) XA[k] = XB[k];
      // Every liquid species of the split takes its share in the copies, the ions too (their
      // share of the excess part would be lost otherwise).
      if (!(e.IAQ(k) + e.IION(k) > 0 || k == 1)) continue;
      // Species 1 is compared by the first three characters of its name, the others by the part
      // before "AQ ". A name without that tag gives an empty stem, which skips the partner search.
      const std::string sk = k == 1 ? std::string(data::CSOL2J.VNAME(k).view()).substr(0, 3)
                                    : stem(data::CSOL2J.VNAME(k).view(), "AQ ");
      int match = 0;
      for (int kp = 2; kp <= a.NP + 1 && !sk.empty(); ++kp)
        if (trimmed(stem(data::CSOL2J.VNAME(kp).view(), "VAP ")) == trimmed(sk)) match = kp;
      const double xk = XB[nx + 5 + k];
      if (match > 0) {
        XA[nu + k] = l * xk;
        // The vapour amount is rebuilt from XB, replacing the linear-programming value in XA. A
        // species without a vapour partner leaves its whole share, t2 * xk, in the copy.
        XA[match] = XB[match] + v * xk;
      } else {
        XA[nu + k] = t2 * xk;
      }
    }
  }
  // A copy without an amount starts as a trace; when the copies take part, the trace is taken
  // from the species' first-liquid amount (when that holds more), so that the start keeps the
  // materials of the feed.
  for (int k = 1; k <= nu; ++k)
    if (XA[nu + k] <= 0.0 && XA[k] > 0.0 && (e.IAQ(k) > 0 || (s.NGAMOD == 1 && e.IAQ(k) + e.IION(k) > 0) || k == 1)) {
      XA[nu + k] = k == 1 ? 1e-11 : 1e-8;
      // The trace is taken off only when the first liquid holds more than twice as much, so that
      // amount stays positive: 0.05 becomes 0.04999999 beside a copy of 1e-8.
      if (s.NGNOLQ < 1 && XA[k] > 2.0 * XA[nu + k]) XA[k] -= XA[nu + k];
    }
  double q1 = 0.0, q2 = 0.0;
  for (int k = 1; k <= nu; ++k) {
    q1 += XA[k] * z(k);
    q2 += XA[nu + k] * z(k);
  }
  // An index of 0 means the name is not in the model. The fallback is then the first species with
  // a charge of the right sign, and H3OION takes precedence over any such cation.
  int cp = LOOKUPVNAME("HION"), cm = LOOKUPVNAME("OHION");
  if (cp == 0)
    for (int k = 1; k <= nu && cp == 0; ++k)
      if (z(k) > 0.0) cp = k;
  if (cp > 0 && !(data::CSOL2J.VNAME(cp) == "HION")) {
    const int h3o = LOOKUPVNAME("H3OION");
    if (h3o > 0) cp = h3o;
  }
  if (cm == 0)
    for (int k = 1; k <= nu && cm == 0; ++k)
      if (z(k) < 0.0) cm = k;
  // The missing charge is supplied by one ion, added in the liquid that starts after off. A sum of
  // -0.002 with a cation of charge 2 adds 0.001 of it; a sum of zero adds nothing. Each liquid is
  // balanced by itself because each has its own charge constraint in GMINPUT.
  auto balance = [&](double qq, int off) {
    if (qq <= 0.0) {
      if (cp > 0) XA[off + cp] += std::fabs(qq / z(cp));
    } else if (cm > 0) {
      XA[off + cm] += std::fabs(qq / z(cm));
    }
  };
  balance(q1, 0);
  balance(q2, nu);
  return true;
}

// Start amounts from a phase-state vector (MODE 2 and above).
bool start_from_state(std::vector<double>& XA, std::vector<double>& XB) {
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  const auto& e = data::CSOL2E;
  const int nu = data::CSOL2A.NU, nx = s.NGNUMX;
  // Positions outside 1 to NGFEED read as zero, so a short state vector simply has no second
  // liquid or vapour.
  auto feed = [&](int j) { return j >= 1 && j <= s.NGFEED ? c.GFEED(j) : 0.0; };
  std::fill(XB.begin(), XB.end(), 0.0);
  const double L = feed(2 * nx + 6), V = feed(nx + 3);
  for (int k = 1; k <= nu; ++k) {
    // Vapour entries are multiplied by the vapour total at nx+3, and copy entries by the
    // second-liquid total at 2*nx+6; first-liquid and solid entries are taken as amounts. A total
    // of 2 with an entry of 0.3 gives 0.6.
    XB[k] = feed(k) * (e.IVAP(k) > 0 ? V : 1.0);
    if (L > 0.0) XB[nu + k] = feed(nx + 5 + k) * L;
  }
  double S = 0.0;
  for (int j = 1; j <= 2 * nu; ++j) S += XB[j];
  if (!(S > 0.0) || !std::isfinite(S)) return false;
  c.GSCALE = 0.1 / S;
  for (int j = 1; j <= 2 * nu; ++j) XB[j] *= c.GSCALE;
  std::fill(XA.begin(), XA.end(), 0.0);
  for (int j = 1; j <= 2 * nu; ++j)
    if (XB[j] > 1e-14) XA[j] = XB[j];
  // Empty copies are seeded by moving material, not by adding it, so the totals of the state are
  // kept. Species 1 gives about 0.1 percent, other dissolved species a quarter, a vapour species
  // half.
  if (s.NGNOLQ < 1) {
    for (int k = 1; k <= nu; ++k) {
      if (!(XA[nu + k] <= 0.0 && XA[k] > 0.0)) continue;
      if (k == 1) {
        const double m = 0.0010000000474974513 * XA[k];
        XA[nu + k] += m;
        XA[k] -= m;
      } else if (e.IAQ(k) > 0 || (s.NGAMOD == 1 && e.IION(k) > 0)) {
        const double m = 0.25 * XA[k];
        XA[nu + k] += m;
        XA[k] -= m;
      } else if (e.IVAP(k) > 0) {
        std::string b = trimmed(stem(data::CSOL2J.VNAME(k).view(), "VAP "));
        if (b.empty()) continue;
        // The vapour species feeds the copy of its dissolved partner: "CO2VAP" gives "CO2" and
        // then "CO2AQ". The copy may already hold an amount, so the share is added to it.
        const int a = b == "H2O" ? 1 : LOOKUPVNAME(b + "AQ");
        if (a > 0) {
          const double m = 0.5 * XA[k];
          XA[nu + a] += m;
          XA[k] -= m;
        }
      }
    }
  }
  return true;
}

}  // namespace

// A positive value makes GMINPUT switch the debug output off.
void INPUT3(int& FLAG) { FLAG = data::CENGIN.MSGOFF; }

void INPUT2(double TK, double PATM, base::ArrayRef<double, 1> U) {
  const auto& s = data::GMINSIZ;
  const auto& q = data::GMINAQSP;
  const int nu = s.NGNU;
  std::vector<double> state(static_cast<std::size_t>(2 * s.NGNUMX + 10), 0.0);
  std::vector<double> G(static_cast<std::size_t>(std::max(2 * s.NGNUMX, nu) + 10), 0.0);
  int n = 0, ierr = 0;
  // EQPROP is given the temperature in degrees Celsius, while the division by RT below needs
  // kelvin.
  EQPROP(25, TK - 273.15, PATM, state.data(), n, G.data(), ierr);
  for (int k = 1; k <= nu; ++k) {
    const int i = q.GVARIX(k);
    if (i > 0 && i <= U.size()) U(i) = G[k - 1] / 1.9872 / TK;
    // A copy gets the same u0/RT as its first-liquid species, found through slot nu + k. The two
    // liquids therefore share one reference state.
    if (s.NGNOLQ < 1) {
      const int i2 = q.GVARIX(nu + k);
      if (i2 > 0 && i2 <= U.size()) U(i2) = G[k - 1] / 1.9872 / TK;
    }
  }
}

void INPUT1(base::Array<int, 2>& COMPC, base::Array<double, 2>& COMPV, int& IERR) {
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  auto& q = data::GMINAQSP;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const int nu = a.NU;
  IERR = 0;
  for (auto* m : {&q.GSPIX, &q.GVARIX, &q.GVLINK})
    if (!m->allocated()) {
      // One slot per primary species and one per copy; the arrays are kept between calls, hence
      // the reset further down.
      m->allocate(std::max(2 * nu, 1));
      m->fill(0);
    }
  s.NGNU = nu;
  s.NGNUMX = data::PROBQO.MAXSPE;
  s.NGAMOD = data::CSOL127.IACTMOD;
  const int nx = s.NGNUMX;
  // Index 0 is unused and ORGCK3A is handed 2*nx + 7 elements from index 1, which needs 2*nx + 8.
  // A longer feed sets the length instead.
  const std::size_t len = static_cast<std::size_t>(std::max(2 * nx + 8, s.NGFEED + 1));
  std::vector<double> XA(len, 0.0), XB(len, 0.0);
  const bool ok = s.NGMODE < 2 ? start_from_inflows(XA, XB) : start_from_state(XA, XB);
  if (!ok) {
    IERR = 21;
    return;
  }
  q.GSPIX.fill(0);
  q.GVARIX.fill(0);
  q.GVLINK.fill(0);
  int v = 0;
  auto add = [&](int k, double x, int slot) {
    ++v;
    // The count goes on past NGMAX although nothing more is stored, so NGVAR ends above the limit
    // and GMINPUT can report it.
    if (v > s.NGMAX) return;
    c.GX(v) = x;
    if (v <= q.GSPIX.size()) q.GSPIX(v) = k;
    q.GVARIX(slot) = v;
  };
  // The order of the three passes matters: first-liquid and vapour species, then copies, then
  // solids. GMINPUT treats every variable after NGSOLN as a pure phase. Only species with a
  // positive start amount become variables.
  for (int k = 1; k <= nu; ++k)
    if ((e.IVAP(k) < 1 || s.NGNOVP != 1) && !is_solid(k) && XA[k] > 0.0) add(k, XA[k], k);
  if (s.NGNOLQ < 1) {
    for (int k = 1; k <= nu; ++k) {
      if (!((e.IAQ(k) + e.IION(k) >= 1 || k == 1) && XA[nu + k] > 0.0)) continue;
      add(k, XA[nu + k], nu + k);
      if (v > s.NGMAX || v > q.GVLINK.size()) continue;
      // GVLINK holds a species number, not a variable index. The copy of species 1 links to
      // species 2 directly when it is not flagged aqueous; an aqueous copy links to the vapour
      // species with the same stem, as CO2AQ to CO2VAP. Without a match it stays 0.
      if (k == 1 && e.IAQ(k) < 1) {
        q.GVLINK(v) = 2;
      } else if (e.IAQ(k) >= 1) {
        const std::string sk = trimmed(stem(data::CSOL2J.VNAME(k).view(), "AQ "));
        for (int j = 1; j <= nu && !sk.empty(); ++j)
          if (trimmed(stem(data::CSOL2J.VNAME(j).view(), "VAP ")) == sk) q.GVLINK(v) = j;
      }
    }
  }
  // A negative NSLDFL admits no solids, zero admits all that pass the temperature test, and a
  // positive value is the number of entries to search in the list of allowed solids.
  const int nfl = data::CENGIN.NSLDFL;
  if (nfl >= 0) {
    const auto& rg = data::CSOL2G.TSLDRG;
    for (int k = 1; k <= nu; ++k) {
      if (!is_solid(k)) continue;
      // The range is the species' own column of the file's solid tables, which number every
      // solid-type species (suspended and LT species too), not only the solids counted here.
      // The table has two rows, the lower and the upper limit (rows 1 and 2; there is no
      // third row to read the upper limit from).
      const int col = phases::solid_table_column(k);
      double tmin = 0.0, tmax = 0.0;
      if (rg.allocated() && col >= 1 && col <= rg.extent(2)) tmin = rg(1, col), tmax = rg(2, col);
      // An upper limit of 0 means no range is known, and the solid is kept. Otherwise the range
      // must be at least 0.1 wide and contain GTK: with 273.15 to 373.15, 298.15 passes and 400
      // does not.
      if (tmax > 0.0 && !(tmax - tmin >= static_cast<double>(0.1f) && tmin <= c.GTK && c.GTK <= tmax)) continue;
      if (nfl > 0) {
        bool listed = false;
        // The caller's list of the solids allowed (STRSOL), not the layout's solid list.
        const auto& allowed = data::CSOL11B.SOLSEL;
        // The bound is cut to the size of the list, so an unallocated list admits no solid.
        for (int j = 1; j <= std::min<int>(nfl, allowed.allocated() ? static_cast<int>(allowed.size()) : 0) && !listed; ++j)
          listed = allowed(j) == data::CSOL2J.VNAME(k);
        if (!listed) continue;
      }
      if (XA[k] > 0.0) add(k, XA[k], k);
    }
  }
  s.NGVAR = v;
  if (v > s.NGMAX) return;  // reported by GMINPUT
  s.NGSOLN = 0;
  auto describe = [&](int vv, int k) {
    for (int m = 1; m <= 10; ++m) {
      COMPC(m, vv) = a.NCUMP(m, k);
      COMPV(m, vv) = a.CROMP(m, k);
    }
    q.GZ(vv) = data::CSOL2F.ZERM(k);
  };
  for (int k = 1; k <= nu; ++k) {
    const int vv = q.GVARIX(k);
    if (vv <= 0) continue;
    if (is_solid(k)) {
      q.GCODE(vv) = k + 100000;
    } else {
      // The code tells the phase by its range: species 7 is 7 in the first liquid, 10007 as
      // vapour, 15007 as a copy and 100007 as a solid. The tests in GMINPUT rely on these ranges,
      // which hold for species numbers below 5000.
      q.GCODE(vv) = e.IVAP(k) > 0 ? k + 10000 : k;
      ++s.NGSOLN;
    }
    describe(vv, k);
    q.GNAME(vv) = data::CSOL2J.VNAME(k).view();
  }
  if (s.NGNOLQ < 1)
    for (int k = 1; k <= nu; ++k) {
      const int vv = q.GVARIX(nu + k);
      if (vv <= 0) continue;
      q.GCODE(vv) = k + 15000;
      ++s.NGSOLN;
      describe(vv, k);
      // The leading X also keeps a copy out of the partner search in GMINPUT, since the stem
      // "XCO2" differs from the vapour's "CO2".
      q.GNAME(vv) = ("X" + trimmed(data::CSOL2J.VNAME(k).view())).substr(0, 16);
    }
}

void GMINPUT(int& IERR) {
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  auto& q = data::GMINAQSP;
  auto& con = data::GMINIPS.GCON;
  auto& compc = data::GMINIPS.GCOMPC;
  auto& d = data::GMINDEBUG;
  auto& bnd = data::GMINFCT.GATBND;
  const int n = s.NGMAX;
  base::Array<int, 2> COMPC(10, std::max(2 * n, 1));
  base::Array<double, 2> COMPV(10, std::max(2 * n, 1));
  COMPC.fill(0);
  COMPV.fill(0.0);
  d.NGUNIT = data::CSERVS.IOUEUN;
  d.NGDBG = data::CSERVS.IPROUE;
  IERR = 0;
  int flag = 0;
  INPUT3(flag);
  if (flag > 0) d.NGDBG = 0;
  d.NGDBGD = 0;
  // The matrix is filled sparsely below, so entries left from an earlier problem must be cleared
  // first.
  compc.fill(0);
  con.fill(0.0);
  q.GNAME.fill(base::C16{});
  INPUT1(COMPC, COMPV, IERR);
  if (IERR != 0) return;
  if (c.GTK == 0.0) c.GTK = 298.1499938964844;
  {
    // A-phi is only printed: its poles at 263 K and 680 K (and a non-positive temperature)
    // give 0 instead of a division by zero.
    const double T = c.GTK;
    const double v = 0.33690154552459717 - 0.00063210043 * T + 9.142523765563965 / T - 0.0135143986 * std::log(T) +
                     0.00226089488 / (T - 263.0) + 1.92118597e-6 * T * T + 45.2586464 / (680.0 - T);
    data::GMINAQPAR.GAPHI = T > 0.0 && T != 263.0 && T != 680.0 && std::isfinite(v) ? v : 0.0;
  }
  if (s.NGVAR > n) {
    if (gmin::debug(0)) gmin::lines("(/,A)", {" ** TOO MANY SPECIES **"});
    IERR = 1;
    return;
  }
  const int nv = s.NGVAR;
  for (int v = 1; v <= nv; ++v) {
    // Bound states: 0 is free, 1 is held at zero, and 2, set further down, marks a variable that
    // alone carries a constraint.
    bnd(v) = c.GX(v) == 0.0 ? 1 : 0;
    q.GPURE(v) = v <= s.NGSOLN ? 0 : 1;
  }
  int ncol = 1;
  // Column 1 is the charge balance of the first liquid, column 2 that of the second when it has
  // variables. Their codes in compc stay 0, so no component, whose code is positive, can be
  // matched to them.
  for (int v = 1; v <= nv; ++v)
    if (q.GCODE(v) < 15000) con(v, 1) = q.GZ(v);
  bool second = false;
  for (int v = 1; v <= nv; ++v) second = second || (q.GCODE(v) > 15000 && q.GCODE(v) < 20000);
  if (second) {
    ncol = 2;
    for (int v = 1; v <= nv; ++v)
      if (q.GCODE(v) > 15000 && q.GCODE(v) < 20000) con(v, 2) = q.GZ(v);
  }
  const int first = ncol + 1;
  for (int v = 1; v <= nv; ++v)
    for (int m = 1; m <= 10; ++m) {
      const int code = COMPC(m, v);
      if (code <= 0) continue;
      int col = 0;
      // A component gets its column when its code is first met; later species with the same code
      // reuse that column.
      for (int j = 1; j <= ncol && col == 0; ++j)
        if (compc(j) == code) col = j;
      if (col == 0) {
        if (ncol + 1 > n) continue;  // more components than the matrix holds: never in a model
        col = ++ncol;
        compc(col) = code;
      }
      con(v, col) = COMPV(m, v);
    }
  s.NGCON = ncol;
  // One more column fixes a phase amount: the vapour total for NGSTAT 1 and 2, the first-liquid
  // total for 3 and 4.
  if (s.NGSTAT >= 1 && s.NGSTAT <= 4 && ncol + 1 <= n + 1) {
    s.NGCON = ++ncol;
    for (int v = 1; v <= nv; ++v) {
      const int code = q.GCODE(v);
      const bool in = s.NGSTAT <= 2 ? (code >= 10000 && code <= 14999) : code < 10000;
      con(v, ncol) = in ? 1.0 : 0.0;
    }
    for (int v = 1; v <= nv; ++v) {
      const int code = q.GCODE(v);
      if (!(code >= 10000 && code <= 14999)) continue;
      q.GPAIR(1, v) = v;
      const std::string sv = trimmed(stem(q.GNAME(v).view(), "VAP "));
      int partner = 0;
      if (sv == "H2O") {
        // Water is paired with variable 1, which relies on species 1 having been added first in
        // INPUT1.
        partner = 1;
      } else if (!sv.empty()) {
        for (int u = 1; u <= nv; ++u)
          if (trimmed(stem(q.GNAME(u).view(), "AQ ")) == sv) partner = u;
      }
      q.GPAIR(2, v) = partner;
    }
  }
  for (int j = first; j <= s.NGCON; ++j) {
    int cnt = 0, last = 0;
    for (int v = 1; v <= nv; ++v)
      if (con(v, j) != 0.0) ++cnt, last = v;
    // A constraint with a single nonzero entry already fixes that variable's amount. The charge
    // columns are left out because the loop starts at first.
    if (cnt == 1) bnd(last) = 2;
  }
  // Solids that start below 1e-5, against a scaled feed of 0.1, begin as absent with their bound
  // active. Those marked 2 are left alone, as their amount is fixed.
  for (int v = s.NGSOLN + 1; v <= nv; ++v)
    if (bnd(v) == 0 && c.GX(v) < 1e-5) {
      c.GX(v) = 0.0;
      bnd(v) = 1;
    }
  int ncat = 0, nan = 0, nneu = 0;
  // Variable 1 is not counted. Copies, vapour species and solids are, each by the sign of its
  // charge.
  for (int v = 2; v <= nv; ++v) {
    if (q.GZ(v) > 0.0) ++ncat;
    else if (q.GZ(v) < 0.0) ++nan;
    else ++nneu;
  }
  INPUT2(c.GTK, c.GPATM, c.GU0.ref());
  const char* msg = nullptr;
  if (ncat > s.NGCAT) IERR = 4, msg = " ** TOO MANY CATIONS **";
  else if (nan > s.NGANI) IERR = 5, msg = " ** TOO MANY ANIONS  **";
  else if (nneu > s.NGNEU) IERR = 6, msg = " ** TOO MANY NEUTRALS *";
  if (msg != nullptr) {
    if (gmin::debug(0)) gmin::lines("(/,A)", {msg});
    return;
  }
  if (!gmin::debug(0)) return;
  auto table = [&](int from, int to) {
    gmin::lines("(4X,A,7X,A,11X,A,7X,A,5X,A,6X,A,2X,A)", {"ID", "NAME", "MOLES", "Z", "u0rt", "tmin", "tmax"});
    for (int v = from; v <= to; ++v)
      gmin::lines("(I6,1X,A12,1PG15.7,0PF3.0,G10.3,2F7.3)",
                  {q.GCODE(v), std::string(q.GNAME(v).view()).substr(0, 12), c.GX(v) / c.GSCALE, q.GZ(v), c.GU0(v), 0.0, 0.0});
  };
  gmin::lines("(10X,A)", {"AQUEOUS SPECIES"});
  table(1, s.NGSOLN);
  if (nv > s.NGSOLN) {
    gmin::lines("(10X,A)", {"SOLID PHASES"});
    table(s.NGSOLN + 1, nv);
  }
  gmin::lines("(10X,A)", {"CONSTRAINT EQUATIONS"});
  // Wide matrices are printed in blocks of 20 columns; the rows below use the same blocks.
  for (int j0 = 1; j0 <= s.NGCON; j0 += 20) {
    std::string line(12, ' ');
    for (int j = j0; j <= std::min(s.NGCON, j0 + 19); ++j) line += base::fmt_I(compc(j), 7);
    gmin::lines("(A)", {line});
  }
  for (int v = 1; v <= nv; ++v)
    for (int j0 = 1; j0 <= s.NGCON; j0 += 20) {
      std::string line = j0 == 1 ? std::string(q.GNAME(v).view()).substr(0, 12) : std::string(12, ' ');
      for (int j = j0; j <= std::min(s.NGCON, j0 + 19); ++j) line += base::fmt_F(con(v, j), 7, 1);
      gmin::lines("(A)", {line});
    }
  gmin::lines("(A,F7.2,A,F7.2,A,F7.4)", {"t = ", c.GTK, "p = ", c.GPATM, "aphi = ", data::GMINAQPAR.GAPHI});
}

}  // namespace elec
