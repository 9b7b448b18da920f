#include "thermo/regression_passes.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/format.hpp"
#include "data/records.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "thermo/cache.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

template <class A>
bool in1(const A& a, int i) {
  return a.allocated() && i >= 1 && i <= a.extent(1);
}
template <class A>
bool in2(const A& a, int i, int j) {
  return a.allocated() && i >= 1 && j >= 1 && i <= a.extent(1) && j <= a.extent(2);
}

std::string_view trimmed(std::string_view s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

// Re-creates a (rows, n) table with n + 1 columns at least, its entries kept.
void grow_columns(base::Array<double, 2>& t, int rows, int need) {
  if (t.allocated() && t.extent(1) >= rows && t.extent(2) >= need) return;
  const base::Array<double, 2> old = t;
  const int cols = std::max(need, old.allocated() ? static_cast<int>(old.extent(2)) * 2 : need);
  t.reset();
  t.allocate(rows, cols);
  t.fill(0.0);
  if (old.allocated())
    for (int j = 1; j <= old.extent(2); ++j)
      for (int i = 1; i <= std::min<int>(rows, old.extent(1)); ++i) t(i, j) = old(i, j);
}
void grow_length(base::Array<double, 1>& t, int need) {
  if (t.allocated() && t.extent(1) >= need) return;
  const base::Array<double, 1> old = t;
  t.reset();
  t.allocate(need);
  t.fill(0.0);
  if (old.allocated())
    for (int i = 1; i <= old.extent(1); ++i) t(i) = old(i);
}

// The pair table of the mixed-solvent model that a type code names, nullptr for other codes;
// `symmetric` tells whether the code writes both (a, b) and (b, a). Short-range tables (IJ at
// an even code, JI at the odd one): Q0, Q1, Q2 (100-105), Q5, Q6 (106-109), Q3, Q4 (209-212),
// QP0-QP2 (224-229) in short-range slots 1-3, 6-7, 4-5, 8-10. Middle-range tables (symmetric):
// BMD0-BMD2 (110-112) in middle-range slots 1-3, BMD3, BMD4 (118, 119) in slots 4-5 and
// CMD0-CMD4 (113-117) in slots 6-10,
// PMB0-PMB2 and PMC0-PMC2 (230-235) in slots 11-16, BMD5-BMD9 (242-246) and CMD5-CMD9
// (247-251) in slots 17-26. Density tables: D0-D2 (170-175, IJ/JI) and DMD1-DMD45 (176-185,
// 217-221, 252-271, 274-283, symmetric).
// The middle-range slots are those the pair terms read (b0-b4 in slots 1-5, c0-c4 in 6-10), not
// the type codes' order: a regressed CMD0 moves c's constant, not b's T^2 term.
base::Array<double, 2>* pair_table(int code, bool& symmetric) {
  auto& c = data::CSOL126;
  auto& d = data::CMSE02;
  base::Array<double, 2>* const uq[10] = {&c.UQPAR01, &c.UQPAR02, &c.UQPAR03, &c.UQPAR04, &c.UQPAR05,
                                          &c.UQPAR06, &c.UQPAR07, &c.UQPAR08, &c.UQPAR09, &c.UQPAR10};
  base::Array<double, 2>* const mid[26] = {
      &c.MIDPAR01, &c.MIDPAR02, &c.MIDPAR03, &c.MIDPAR04, &c.MIDPAR05, &c.MIDPAR06, &c.MIDPAR07,
      &c.MIDPAR08, &c.MIDPAR09, &c.MIDPAR10, &c.MIDPAR11, &c.MIDPAR12, &c.MIDPAR13, &c.MIDPAR14,
      &c.MIDPAR15, &c.MIDPAR16, &c.MIDPAR17, &c.MIDPAR18, &c.MIDPAR19, &c.MIDPAR20, &c.MIDPAR21,
      &c.MIDPAR22, &c.MIDPAR23, &c.MIDPAR24, &c.MIDPAR25, &c.MIDPAR26};
  base::Array<double, 2>* const mr[45] = {
      &d.MRPAR01, &d.MRPAR02, &d.MRPAR03, &d.MRPAR04, &d.MRPAR05, &d.MRPAR06, &d.MRPAR07, &d.MRPAR08, &d.MRPAR09,
      &d.MRPAR10, &d.MRPAR11, &d.MRPAR12, &d.MRPAR13, &d.MRPAR14, &d.MRPAR15, &d.MRPAR16, &d.MRPAR17, &d.MRPAR18,
      &d.MRPAR19, &d.MRPAR20, &d.MRPAR21, &d.MRPAR22, &d.MRPAR23, &d.MRPAR24, &d.MRPAR25, &d.MRPAR26, &d.MRPAR27,
      &d.MRPAR28, &d.MRPAR29, &d.MRPAR30, &d.MRPAR31, &d.MRPAR32, &d.MRPAR33, &d.MRPAR34, &d.MRPAR35, &d.MRPAR36,
      &d.MRPAR37, &d.MRPAR38, &d.MRPAR39, &d.MRPAR40, &d.MRPAR41, &d.MRPAR42, &d.MRPAR43, &d.MRPAR44, &d.MRPAR45};
  symmetric = false;
  if (code >= 100 && code <= 109) return uq[(code - 100) / 2];
  if (code >= 209 && code <= 212) return uq[5 + (code - 209) / 2];
  if (code >= 224 && code <= 229) return uq[7 + (code - 224) / 2];
  if (code >= 170 && code <= 175) {
    base::Array<double, 2>* const sr[3] = {&d.SRPAR1, &d.SRPAR2, &d.SRPAR3};
    return sr[(code - 170) / 2];
  }
  symmetric = true;
  if (code >= 110 && code <= 112) return mid[code - 110];
  if (code >= 118 && code <= 119) return mid[3 + code - 118];
  if (code >= 113 && code <= 117) return mid[5 + code - 113];
  if (code >= 230 && code <= 235) return mid[10 + code - 230];
  if (code >= 242 && code <= 251) return mid[16 + code - 242];
  if (code >= 176 && code <= 185) return mr[code - 176];
  if (code >= 217 && code <= 221) return mr[10 + code - 217];
  if (code >= 252 && code <= 271) return mr[15 + code - 252];
  if (code >= 274 && code <= 283) return mr[35 + code - 274];
  symmetric = false;
  return nullptr;
}

// IJ twin of a short-range or density pair code (the even code of 100-109, 170-175, 224-229;
// the odd one of 209-212).
bool pair_ij(int code) { return (code >= 209 && code <= 212) ? code % 2 == 1 : code % 2 == 0; }

// Entry k (1 the enthalpy of formation, 2-6 the heat-capacity coefficients) of the property
// rows of every named solid whose name is that of species s; six values per name.
void solid_properties(int s, int k, double x) {
  const auto& names = data::CSOL5L.SLDNAM;
  auto& prp = data::CSOL2C.A4;
  if (!in1(data::CSOL2J.VNAME, s)) return;
  const std::string_view name = trimmed(data::CSOL2J.VNAME(s).view());
  for (int q = 1; q <= data::CUNTHM.NSLDNM && in1(names, q); ++q)
    if (trimmed(names(q).view()) == name && in1(prp, 6 * (q - 1) + k)) prp(6 * (q - 1) + k) = x;
}

// A regressed inflow of input species i at the current regression point: the values of the
// first profile named like the species, else the species' plain inflow value. False when the
// point, the species or an entry lies outside its table (nothing written).
bool inflow_store(int i, double v) {
  auto& g = data::CENGIN;
  const int p = g.IRPT;
  const auto& names = data::CSOL2J.SPNAME;
  if (i < 1 || i > data::CSOL2A.NI || !in1(names, i) || !in1(g.NIPROF, p)) return false;
  const std::string_view name = trimmed(names(i).view());
  for (int e = 1; e <= g.NIPROF(p); ++e) {
    if (!in2(g.IPRNAM, e, p)) return false;
    if (trimmed(g.IPRNAM(e, p).view()) != name) continue;
    const int n = in1(g.NIPVAL, p) ? g.NIPVAL(p) : 0;
    if (n <= 0) return true;
    auto& t = g.RIPVAL;
    if (!t.allocated() || n > t.extent(1) || e > t.extent(2) || p > t.extent(3)) return false;
    for (int k = 1; k <= n; ++k) t(k, e, p) = v;
    return true;
  }
  if (!in2(g.RINFL, i, p)) return false;
  g.RINFL(i, p) = v;
  return true;
}

// Writes x into the table element the type code names. False when the location lies outside
// the table (nothing written).
bool store(int code, int loc, double x) {
  const int a = loc / 10000, b = loc % 10000, a1 = loc / 1000, b1 = loc % 1000;
  bool sym_pair = false;
  auto& f = data::CSOL2F;
  auto& hkf = f.HKF;
  auto& kb = data::CSOL2B;
  auto set2 = [](auto& t, int i, int j, double v) {
    if (!in2(t, i, j)) return false;
    t(i, j) = v;
    return true;
  };
  auto sym = [&](auto& t, int i, int j, double v) {
    if (!in2(t, i, j) || !in2(t, j, i)) return false;
    t(i, j) = t(j, i) = v;
    return true;
  };
  auto hkf_set = [&](int row, int s, double v) { return set2(hkf, row, s, v); };

  if (code >= 1 && code <= 7) {  // A-G of a reaction's fitted K
    const int r = loc;
    if (!in2(kb.AXFIT, 7, r) || !in1(kb.KFORM, r) || !in1(kb.KFLAG, r)) return false;
    kb.AXFIT(code, r) = x;
    if (code == 1)
      for (int k = 2; k <= 7; ++k) kb.AXFIT(k, r) = 0.0;
    kb.KFORM(r) = 1.0;
    kb.KFLAG(r) = 1;
    // The scaling-tendency entry named after the reaction (without its first character).
    const auto& names = data::CSOL24B.SCLNAM;
    auto& cf = data::CSOL24A.SCLKCF;
    const auto& kn = data::CSOL2J.AKNAME;
    if (!in1(kn, r)) return true;
    const std::string_view key = trimmed(kn(r).view().substr(1));
    int q = 0;
    for (int e = 1; e <= data::CUNTHM.NSCL && in1(names, e); ++e)
      if (trimmed(names(e).view()) == key) q = e;
    if (q > 0 && in2(cf, 8, q)) {
      cf(code + 1, q) = x;
      if (code == 1) {
        cf(1, q) = 1.0;
        for (int k = 3; k <= 8; ++k) cf(k, q) = 0.0;
      }
    }
    return true;
  }
  if (code >= 9 && code <= 17) {  // B1-D3 of a parameter set
    const int i = (code - 9) / 3 + 1, j = (code - 9) % 3 + 1;
    auto& t = kb.TDCOEF;
    if (!t.allocated() || loc < 1 || loc > t.extent(3) || t.extent(1) < 3 || t.extent(2) < 3) return false;
    t(i, j, loc) = x;
    if (j == 1) t(i, 2, loc) = t(i, 3, loc) = 0.0;
    return true;
  }
  if (code >= 18 && code <= 23) {  // B01-B13 of a general entry
    if (!in2(kb.TDGEN, 8, loc)) return false;
    kb.TDGEN(code - 15, loc) = x;
    if (code == 18)
      for (int k = 4; k <= 8; ++k) kb.TDGEN(k, loc) = 0.0;
    return true;
  }
  if (code >= 31 && code <= 34) return set2(data::CSOL5F.KINPAR, code == 31 ? 1 : code == 32 ? 2 : code == 33 ? 4 : 5, loc, x);
  if (code >= 35 && code <= 44) return set2(data::CSOL5F.KINPAR, code - 28, loc, x);
  if (code >= 45 && code <= 54) {  // EP1-EP10: after the rate parameters of the reactants
    const auto& sto = data::CSOL5F.KINCOF;  // the stoichiometric coefficients of each kinetic reaction
    if (!in2(sto, 1, loc)) return false;
    int n = 0;
    for (int k = 1; k <= std::min<int>(20, static_cast<int>(sto.extent(1))); ++k) n += sto(k, loc) < 0.0;
    return set2(data::CSOL5F.KINPAR, code - 32 + n, loc, x);
  }
  if (code == 272 || code == 273) return set2(data::CSOL5F.KINPR2, code - 271, loc, x);  // ERPH, EPPH
  if (code == 55) return sym(data::CSOL5I.AUXMTA, a1, b1, x);
  if (code == 74 || code == 222) return set2(data::CSOL5I.AUXMTA, a1, b1, x);
  if (code == 75 || code == 223) return set2(data::CSOL5I.AUXMTA, b1, a1, x);
  if (code == 76) return sym(data::CSOL5I.AUXMTB, a1, b1, x);
  if (code == 56 || code == 77) return set2(data::CSOL2G.SRKKIJ, 3, loc, x);
  if (code == 57) return set2(data::CSOL2G.SRKKIJ, 4, loc, x);
  if (code == 78) return set2(data::CSOL2G.SRKKIJ, 5, loc, x);
  if (code == 79) return set2(data::CSOL2G.SRKKIJ, 6, loc, x);
  if (code >= 58 && code <= 63) {  // BD01-BD13: density parameters of a species pair or an entry
    if (loc >= 0) return set2(f.DENPIT, code - 57, loc, x);
    const int pa = -loc / 10000, pb = -loc % 10000;
    auto& t = f.DENPAQ;
    const int n = t.allocated() ? std::min<int>(f.NPITAQ, static_cast<int>(t.extent(2))) : 0;
    for (int p = 1; p <= n; ++p) {
      const long i1 = std::lround(t(1, p)), i2 = std::lround(t(2, p));
      if ((i1 == pa && i2 == pb) || (i1 == pb && i2 == pa)) {
        t(code - 55, p) = x;
        return true;
      }
    }
    // A new row for the pair: the table grows when it is full.
    const int p = f.NPITAQ + 1;
    grow_columns(t, std::max<int>(8, t.allocated() ? static_cast<int>(t.extent(1)) : 8), p);
    f.NPITAQ = p;
    t(1, p) = pa;
    t(2, p) = pb;
    t(code - 55, p) = x;
    return true;
  }
  if (code >= 64 && code <= 73) {  // HKF parameters of a species (HW the conventional omega)
    const int s = loc;
    if (!in2(hkf, 12, s)) return false;
    double v = x;
    if (code == 64) {
      if (!in1(f.ZERM, s)) return false;
      v = x + 53870.0 * f.ZERM(s);
    }
    hkf(code - 63, s) = v;
    hkf(12, s) = 0.0;
    return true;
  }
  if (code >= 120 && code <= 151) return set2(data::CSOL1K.PZBCOF, ((code - 120) % 8) + 1, loc, x);
  if (code >= 152 && code <= 169) return set2(data::CSOL1K.PZTCOF, ((code - 152) % 6) + 1, loc, x);
  if (code >= 186 && code <= 190) {
    static constexpr int row[5] = {3, 4, 5, 11, 12};
    solid_properties(loc, code - 184, x / 4.184);
    return hkf_set(row[code - 186], loc, x / 4.184);
  }
  if (code == 192) solid_properties(loc, 1, x);
  if (code >= 191 && code <= 193) return hkf_set(code == 191 ? 1 : code == 192 ? 7 : 2, loc, x);
  if (code == 194) {  // molar volume of a solid (and of its solid entry)
    if (!hkf_set(6, loc, 1000.0 * x)) return false;
    const auto& e = data::CSOL2E;
    if (e.IPPT(loc) + e.IDOT(loc) > 0) {
      int m = 0;
      for (int i = 1; i <= loc; ++i)
        if (e.IPPT(i) + e.IDOT(i) > 0) ++m;
      set2(data::CSOL2G.VSOLC, 1, m, 1000.0 * x);
    }
    return true;
  }
  if (code >= 195 && code <= 198) {  // dielectric parameters of a mixed-solvent species
    auto& d = data::CSOL128A.DIEPAR;
    if (!in2(d, 4, loc)) return false;
    auto& m1 = data::CMSE13.DIEMS1;
    auto& m2 = data::CMSE13.DIEMS2;
    if (code == 195) {
      for (int k = 1; k <= 4; ++k) d(k, loc) = 0.0;
      if (in1(m1, loc)) m1(loc) = 0.0;
      if (in1(m2, loc)) m2(loc) = 0.0;
      if (in1(m1, loc)) m1(loc) = x;
    }
    if (code == 196 && in1(m2, loc)) m2(loc) = x;
    d(code - 194, loc) = x;
    return true;
  }
  if (code == 199 || code == 200) {
    auto& t = code == 199 ? data::CSOL128A.RUQ : data::CSOL128A.QUQ;
    if (!in1(t, loc)) return false;
    t(loc) = x;
    return true;
  }
  if (code >= 201 && code <= 205) {
    static constexpr int row[5] = {3, 4, 11, 5, 12};
    return hkf_set(row[code - 201], loc, x / 4.184);
  }
  if (code >= 206 && code <= 208) return hkf_set(code == 206 ? 1 : code == 207 ? 6 : 2, loc, x);
  if (code >= 213 && code <= 216) {
    if (loc < 1 || loc > data::CSOL2A.NU) return false;
    return set2(data::CSOL147.LDENC, code - 212, loc, x);
  }
  if (code >= 236 && code <= 240) {  // CPL1-CPL5: heat capacity of a special species
    auto& t = data::CSOL128A.MSESST;
    auto& u = data::CUNTHM;
    const int n = t.allocated() ? std::min<int>(u.NMSESS, static_cast<int>(t.extent(2))) : 0;
    for (int j = 1; j <= n; ++j)
      if (std::lround(t(1, j)) == loc) {
        t(code - 234, j) = x / 4.184;
        return true;
      }
    const int j = u.NMSESS + 1;
    grow_columns(t, 8, j);
    grow_length(data::CSOL128A.MSESTL, j);
    u.NMSESS = j;
    for (int k = 1; k <= 8; ++k) t(k, j) = 0.0;
    data::CSOL128A.MSESTL(j) = 0.0;
    t(1, j) = loc;
    t(code - 234, j) = x / 4.184;
    return true;
  }
  if (code >= 284 && code <= 286) {
    if (!set2(data::CSOL2G.CRITSP, code == 284 ? 3 : code == 285 ? 1 : 2, loc, x)) return false;
    ZEROFW();
    return true;
  }
  if (code == 287) {
    if (!in2(data::CSOL2G.VSOLC, 1, b) || !in2(hkf, 6, a)) return false;
    data::CSOL2G.VSOLC(1, b) = 1e6 * x;
    hkf(6, a) = 1e6 * x;
    return true;
  }
  if (code == 288) return set2(data::CSOL2G.VSOLC, 2, b, 1e6 * x);
  if (code == 241) return inflow_store(loc, x);
  if (base::Array<double, 2>* t = pair_table(code, sym_pair)) {
    if (sym_pair) return sym(*t, a, b, x);
    return pair_ij(code) ? set2(*t, a, b, x) : set2(*t, b, a, x);
  }
  return true;  // codes without a table: nothing to write
}

void skipped_message(int k, int code, int loc, int count) {
  auto& lb = data::CTRA2K.LINBUF;
  if (!lb.allocated()) return;
  lb(1) = " INTER1: REGRESSION PARAMETER" + base::fmt_I(k, 5) + " (TYPE" + base::fmt_I(code, 4) +
          ", LOCATION" + base::fmt_I(loc, 9) + ") IS OUTSIDE ITS TABLE AND IS NOT APPLIED" +
          (count > 1 ? "; " + std::to_string(count) + " PARAMETERS SKIPPED" : std::string());
  OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
}

}  // namespace

void INFLREG(int I, double V) {
  if (inflow_store(I, V)) return;
  auto& lb = data::CTRA2K.LINBUF;
  if (!lb.allocated()) return;
  lb(1) = " INFLREG: INPUT SPECIES" + base::fmt_I(I, 5) + " AT REGRESSION POINT" + base::fmt_I(data::CENGIN.IRPT, 5) +
          " IS OUTSIDE THE INFLOW TABLES; THE VALUE IS NOT STORED";
  OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
}

void ZEROFW() {
  auto& m = data::CSOL20.A3;
  if (m.allocated() && m.size() >= 1) m(1) = 0.0;
}

void inter1_parameter_pass() {
  auto& g = data::CENGIN;
  auto& u = data::CUNTHM;
  if ((u.IREGPS == 0 && g.IREGPV == 0) || g.NPRVAR <= 0) return;
  auto& pv = data::CSOL9.PRVAL;
  const auto& iv = data::CSOL9.IPRVAR;
  const auto& type = data::CSOL6.NETYPE;
  const auto& where = data::CSOL6.NEPARM;
  // Links: target = source x factor + offset.
  if (g.IREGPV > 0 && g.NPLINK > 0)
    for (int j = 1; j <= g.NPLINK && in2(g.IPLINK, 2, j) && in2(g.RPLINK, 2, j); ++j) {
      const int t = g.IPLINK(1, j), s = g.IPLINK(2, j);
      if (in1(pv, t) && in1(pv, s)) pv(t) = pv(s) * g.RPLINK(1, j) + g.RPLINK(2, j);
    }
  // The standard-state results and the K values of the last state depend on the tables.
  if (data::CSOL146.HKFCT.allocated()) data::CSOL146.HKFCT.fill(0.0);
  cache::note_cleared();
  u.HKFTL = u.HKFPL = 0.0;
  if (data::CGEN17.KCACHE.allocated()) data::CGEN17.KCACHE.fill(0.0);

  int first = 0, first_code = 0, first_loc = 0, skipped = 0;
  for (int k = 1; k <= g.NPRVAR; ++k) {
    if (!in1(type, k) || !in1(where, k)) break;
    double x = 0.0;
    bool have = false;
    if (u.IREGPS > 0) {
      const int v = in1(iv, k) ? iv(k) : 0;
      if (v == 0) continue;
      x = vars::value(v);
      have = true;
    }
    if (g.IREGPV > 0 && in1(pv, k)) {
      x = pv(k);
      have = true;
    }
    if (!have) continue;  // neither switch positive: no source for the value
    if (!store(type(k), where(k), x)) {
      if (++skipped == 1) first = k, first_code = type(k), first_loc = where(k);
    }
  }
  if (skipped > 0) skipped_message(first, first_code, first_loc, skipped);
}

void inter1_reference_pass() {
  auto& g = data::CENGIN;
  if (g.NREFC <= 0) return;
  auto& hkf = data::CSOL2F.HKF;
  const auto& e = data::CSOL2E;
  for (int n = 1; n <= g.NREFC; ++n) {
    if (!in1(g.REFNAM, n) || !in1(g.IREFMD, n)) break;
    const int s = LOOKUPVNAME(g.REFNAM(n).view());
    if (s == 0 || !in2(hkf, 10, s)) continue;
    double s0 = 0.0;
    const auto& el = g.REFELM;
    if (el.allocated() && el.extent(1) >= 2 && n <= el.extent(3))
      for (int k = 1; k <= std::min<int>(20, static_cast<int>(el.extent(2))); ++k) s0 += el(1, k, n) * el(2, k, n);
    int gs, ss, hs;
    if (e.IAQ(s) + e.IION(s) >= 1) gs = 8, ss = 9, hs = 10;
    else if (e.IVAP(s) >= 1) gs = 1, ss = 2, hs = 6;
    else if (e.IPPT(s) + e.IDOT(s) >= 1) gs = 1, ss = 2, hs = 7;
    else continue;
    const int mode = g.IREFMD(n);
    if (mode < 2) hkf(hs, s) = (hkf(ss, s) - s0) * 298.15 + hkf(gs, s);
    else if (mode == 2) hkf(ss, s) = (hkf(hs, s) - hkf(gs, s)) / 298.15 + s0;
    else if (mode == 3) hkf(gs, s) = hkf(hs, s) - (hkf(ss, s) - s0) * 298.15;
  }
}

}  // namespace elec
