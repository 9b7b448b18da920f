// The stream report's lists and single values: every named variable of a solved point is
// classified by its name into the vapour, aqueous, ion, solid, hydrate, inflow, second-liquid,
// SOL, SUS, LT, exchange and diffusivity lists or into a result value; the lists are lined up
// row by row against the inflows, scaled by their phase totals and the values converted to the
// report units, before the report is printed.
//
// Every append and every row move is bounded by the list's storage: an entry beyond it is
// dropped, never written past the list.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "reports/reports.hpp"
#include "services/strings.hpp"
#include "services/unitconv.hpp"

namespace {

using data::CENGIN;

// One report list: its names, name lengths and values, and its entry count.
struct List {
  base::Array<base::C16, 1>& names;
  base::Array<int, 1>& lens;
  base::Array<double, 1>& values;
  int& count;

  int capacity() const {
    if (!names.allocated() || !lens.allocated() || !values.allocated()) return 0;
    return static_cast<int>(std::min({names.size(), lens.size(), values.size()}));
  }
  std::string_view name(int k) const { return names(k).view(); }
  int len(int k) const { return lens(k); }
  // The stored name without its last N characters.
  std::string_view stem(int k, int n) const { return name(k).substr(0, static_cast<std::size_t>(std::max(0, len(k) - n))); }
  void append(std::string_view name, int len, double value) {
    if (count >= capacity()) return;
    ++count;
    names(count) = name;
    lens(count) = len;
    values(count) = value;
  }
  void swap(int i, int j) {
    if (i < 1 || j < 1 || i > capacity() || j > capacity()) return;
    elec::SWITCH(names.ref(), lens.ref(), values.ref(), i, j);
  }
  void sort(int i1, int i2) {
    i2 = std::min(i2, capacity());
    if (i1 >= 1 && i1 < i2) elec::ASORT(names.ref(), lens.ref(), values.ref(), i1, i2);
  }
  void clear() {
    count = 0;
    for (int k = 1; k <= capacity(); ++k) {
      names(k) = "";
      lens(k) = 0;
      values(k) = 0.0;
    }
  }
  int first_named(std::string_view n, int from, int to) const {
    for (int k = from; k <= std::min(to, capacity()); ++k)
      if (base::trim_right(name(k)) == n) return k;
    return 0;
  }
};

List vap() { auto& e = CENGIN; return {e.LSTVAPN, e.LSTVAPL, e.LSTVAPV, e.NLSVAP}; }
List aq() { auto& e = CENGIN; return {e.LSTAQN, e.LSTAQL, e.LSTAQV, e.NLSAQ}; }
List ion() { auto& e = CENGIN; return {e.LSTIONN, e.LSTIONL, e.LSTIONV, e.NLSION}; }
List ppt() { auto& e = CENGIN; return {e.LSTPPTN, e.LSTPPTL, e.LSTPPTV, e.NLSPPT}; }
List hyd() { auto& e = CENGIN; return {e.LSTHYDN, e.LSTHYDL, e.LSTHYDV, e.NLSHYD}; }
List in() { auto& e = CENGIN; return {e.LSTINN, e.LSTINL, e.LSTINV, e.NLSIN}; }
List org() { auto& e = CENGIN; return {e.LSTORGN, e.LSTORGL, e.LSTORGV, e.NLSORG}; }
List sol() { auto& e = CENGIN; return {e.LSTSOLN, e.LSTSOLL, e.LSTSOLV, e.NLSSOL}; }
List sus() { auto& e = CENGIN; return {e.LSTSUSN, e.LSTSUSL, e.LSTSUSV, e.NLSSUS}; }
List lt() { auto& e = CENGIN; return {e.LSTLTN, e.LSTLTL, e.LSTLTV, e.NLSLT}; }
List cp() { auto& e = CENGIN; return {e.LSTCPN, e.LSTCPL, e.LSTCPV, e.NLSCP}; }

// The list of variable class c (1 to 11).
List of_class(int c) {
  switch (c) {
    case 1: return vap();
    case 2: return aq();
    case 3: return ion();
    case 4: return ppt();
    case 5: return hyd();
    case 6: return in();
    case 7: return org();
    case 8: return sol();
    case 9: return sus();
    case 10: return lt();
    default: return cp();
  }
}

// Amount of a log unknown: exp(v), 0 when the magnitude is 200 or more.
double amount(double v) { return std::abs(v) < 200.0 ? std::exp(v) : 0.0; }

// True when TEXT stands in the 16-character name followed by a blank or at its end; POS gets
// the 1-based start of the first such place.
bool ends_in(std::string_view n16, std::string_view text, int* pos = nullptr) {
  for (std::size_t p = n16.find(text); p != std::string_view::npos; p = n16.find(text, p + 1)) {
    const std::size_t end = p + text.size();
    if (end == n16.size() || n16[end] == ' ') {
      if (pos) *pos = static_cast<int>(p) + 1;
      return true;
    }
  }
  return false;
}

// The result value that the whole name (or, for "VISGAS", its start) names; nullptr for none.
double* result_value(std::string_view n) {
  auto& e = CENGIN;
  if (n.starts_with("VISGAS")) return &e.RVISGAS;
  struct Row {
    const char* name;
    double* value;
  };
  const Row rows[] = {{"T", &e.RTEMP},         {"PT", &e.RPRES},           {"I", &e.RIONST},
                      {"PH", &e.RPH},          {"PH2ND", &e.RPH2ND},       {"OSPRES", &e.ROSPRES},
                      {"ORP", &e.RORP},        {"ECOND", &e.RECOND},       {"ECOND2", &e.RECOND2},
                      {"ECONDM", &e.RECONDM},  {"VISABS", &e.RVISABS},     {"VISABS2", &e.RVISABS2},
                      {"VISREL", &e.RVISREL},  {"THERMGAS", &e.RTHERMGAS}, {"THERMLIQ", &e.RTHERMLIQ},
                      {"THERMLIQ2", &e.RTHERMLIQ2}, {"SURFTENS", &e.RSURFTENS}, {"SURFTENS2", &e.RSURFTENS2},
                      {"IFTENS", &e.RIFTENS},  {"CPAQ", &e.RCPAQ},         {"CPVAP", &e.RCPVAP},
                      {"CPSLD", &e.RCPSLD},    {"CPORG", &e.RCPORG},       {"ENTHAL", &e.RENTHAL},
                      {"ENTHAL2", &e.RENTHAL2}, {"ENTHAV", &e.RENTHAV},    {"ENTHAS", &e.RENTHAS},
                      {"DENMAS", &e.RDENMAS},  {"DENMAS2", &e.RDENMAS2},   {"VOLLIQ", &e.RVOLLIQ},
                      {"VOLLIQ2", &e.RVOLLIQ2}, {"VOLVAP", &e.RVOLVAP},    {"VOLSOL", &e.RVOLSOL},
                      {"STDLIQ1VOL", &e.RSTDLIQ1VOL}, {"STDLIQ2VOL", &e.RSTDLIQ2VOL},
                      {"STDVAPVOL", &e.RSTDVAPVOL}, {"STDSOLVOL", &e.RSTDSOLVOL}};
  for (const Row& r : rows)
    if (n == r.name) return r.value;
  return nullptr;
}

// Names that go to the result-value step.
bool result_name(std::string_view n) {
  if (n.size() < 3 || n == "CON1" || n == "TOTO" || n == "THERMLIQ" || n == "IFTENS") return true;
  for (const char* p : {"ENTHA", "SOLMAS", "DENMAS", "SOLMOL", "VOLSOL", "VOLVAP", "VOLLIQ", "OSPRES", "ORP",
                        "ECOND", "VISABS", "VISGAS", "THERMGAS", "THERMLIQ2", "CPAQ", "CPVAP", "CPSLD", "CPORG",
                        "PH2ND", "LIQMOL", "STDVAP", "STDSOL", "STDLIQ", "SURFTENS", "VISREL"})
    if (n.starts_with(p)) return true;
  return false;
}

// Values of one call that only scale the lists.
struct Totals {
  double liqmol = 0.0, toto = 0.0, totv = 0.0, pt = 0.0;
  bool ly_seen = false;
};

void result_step(std::string_view n, double v, Totals& t) {
  if (n == "LIQMOL") t.liqmol = v;
  else if (n == "TOTO") t.toto = v;
  else if (n == "V") t.totv = v;
  if (n == "PT") t.pt = v;
  if (double* r = result_value(n)) {
    const bool thousand = n == "STDLIQ1VOL" || n == "STDLIQ2VOL" || n == "STDVAPVOL" || n == "STDSOLVOL";
    *r = thousand ? 1000.0 * v : v;
  }
}

// The class of a listed variable (0: not listed); NAME and L may be rewritten (vapour names).
int classify(std::string& name, int& L, Totals& t) {
  const auto two = CENGIN.TWOLIQ;
  std::string n16 = name;
  n16.resize(16, ' ');
  const std::string_view v(n16), trimmed = base::trim_right(v);
  int pos = 0;
  if (ends_in(v, "AQ")) return 2;
  if (ends_in(v, "ION") || (trimmed.starts_with("A") && ends_in(v, "IONO"))) return 3;
  if (ends_in(v, "PPT")) return 4;
  if (ends_in(v, "SUS")) return 9;
  if (ends_in(v, "LT")) return 10;
  if (ends_in(v, "SOL")) return 8;
  if (ends_in(v, "CPI") || ends_in(v, "CPM")) return 11;
  const bool h2o = ends_in(v, "H2O", &pos);
  if (h2o && pos <= 3) {
    if (trimmed == "YH2O") return 0;
    if (trimmed == "PH2O" || trimmed == "LYH2O") {
      if (trimmed == "LYH2O") t.ly_seen = true;
      name = "H2OVAP";
      L = 6;
      return 1;
    }
    return trimmed == "AYH2O" ? 1 : 2;
  }
  if (h2o && trimmed.find('.') != std::string_view::npos) return 5;
  if (ends_in(v, "IN")) return 6;
  if (ends_in(v, "O") && two != 0 && (trimmed.starts_with("LX") || trimmed.starts_with("X"))) return 7;
  if (trimmed.starts_with("AY")) return 1;
  if (trimmed == "AH2OO") return 7;
  if (ends_in(v, "AQO") && trimmed.starts_with("A") && two > 0) return 7;
  if (ends_in(v, "VAP")) return 1;
  if (trimmed.starts_with("LY")) {
    name = std::string(trimmed.substr(1)) + "VAP";
    L += 2;
    t.ly_seen = true;
    return 1;
  }
  return 0;
}

// Appends the variable to the list of its class with the stored name and value of that list.
void append(int c, const std::string& name, int L, double v, double companion) {
  List l = of_class(c);
  if (c == 1 && name == "H2OVAP") return l.append(name, 6, amount(v));
  switch (c) {
    case 2:
      if (base::trim_right(name) == "H2O") return l.append(name, L, v);
      return l.append(std::string_view(name).substr(1), L - 1, amount(v));
    case 1:
    case 3:
    case 11: return l.append(std::string_view(name).substr(1), L - 1, amount(v));
    case 7: return l.append(std::string_view(name).substr(std::min<std::size_t>(2, name.size())), L - 2, amount(v));
    case 8: return l.append(std::string_view(name).substr(1), L - 1, amount(v) * companion);
    default: return l.append(name, L, v);
  }
}

// ---- ordering ---------------------------------------------------------------------------------

// Entry k of list A lines up with inflow p when its length is the inflow's + DL and its name
// without its last NA characters equals the inflow's name without its last two.
bool lines_up(const List& a, int k, const List& inflows, int p, int dl, int na) {
  return a.len(k) == inflows.len(p) + dl && a.stem(k, na) == inflows.stem(p, 2);
}

void order_lists() {
  auto& e = CENGIN;
  List I = in(), A = aq(), O = org(), V = vap(), P = ppt();
  const bool two = e.TWOLIQ != 0;
  // 1. Inflows for components that can precipitate.
  for (int j = 1; j <= A.count; ++j) {
    const int L = A.len(j);
    const std::string_view s = A.stem(j, 2);
    bool solid = false, inflow = false;
    for (int k = 1; k <= P.count && !solid; ++k) solid = P.len(k) == L + 1 && P.stem(k, 3) == s;
    for (int k = 1; k <= I.count && !inflow; ++k) inflow = I.len(k) == L && I.stem(k, 2) == s;
    if (solid && !inflow) I.append(std::string(s) + "IN", L, 0.0);
  }
  // 2. Water's inflow first.
  if (const int k = I.first_named("H2OIN", 1, I.count); k > 0) I.swap(k, 1);
  // 3. Inflows with an aqueous species, then those without.
  const int nin = I.count;
  auto has_aqueous = [&](int p) {
    for (int k = 1; k <= A.count; ++k)
      if (A.len(k) == I.len(p) && A.stem(k, 2) == I.stem(p, 2)) return true;
    return false;
  };
  int b = nin + 1;
  for (int p = 2; p <= nin;) {
    if (has_aqueous(p)) {
      ++p;
    } else if (p == b) {
      break;
    } else {
      --b;
      I.swap(p, b);
    }
  }
  if (nin == 0) {
    e.NINF1 = e.NINF2 = 1;
  } else {
    e.NINF2 = b;
    e.NINF1 = b > 2 ? b - 1 : 1;
    I.sort(2, e.NINF1);
    if (e.NINF1 < nin) I.sort(e.NINF2, nin);
  }
  // 4. Aqueous and second-liquid lists.
  if (A.count > 1) {
    if (const int k = A.first_named("H2O", 1, A.count); k > 0) A.swap(k, 1);
    if (two && O.count > 0)
      if (const int k = O.first_named("H2OO", 1, O.count); k > 0) O.swap(k, 1);
    for (int p = 2; p <= e.NINF1; ++p)
      for (int q = p; q <= A.count; ++q)
        if (lines_up(A, q, I, p, 0, 2)) {
          A.swap(q, p);
          break;
        }
    if (two && O.count >= 2)
      for (int p = 2; p <= e.NINF1; ++p)
        for (int q = 2; q <= O.count; ++q)
          if (lines_up(O, q, I, p, 1, 3)) {
            O.swap(q, p);
            break;
          }
    if (!(two && O.count < 2)) {
      A.sort(e.NINF2, A.count);
      if (two) O.sort(e.NINF2, O.count);
    }
  }
  // 5. Vapour list.
  if (V.count > 1) {
    if (const int k = V.first_named("H2OVAP", 1, V.count); k > 0) V.swap(k, 1);
    for (int p = 2; p <= nin; ++p)
      for (int q = 1; q <= V.count; ++q)
        if (lines_up(V, q, I, p, 1, 3)) {
          V.swap(q, p);
          break;
        }
  }
  // 6. Row-aligned lists.
  e.NSLDROW = std::max(nin, P.count);
  int last = e.NSLDROW;
  struct Aligned {
    List list;
    int start;
    bool hydrate, solid;
  };
  for (Aligned al : {Aligned{ppt(), 1, false, true}, Aligned{sol(), 2, false, false}, Aligned{hyd(), 2, true, false},
                     Aligned{sus(), 2, false, false}, Aligned{lt(), 2, false, false}}) {
    List& l = al.list;
    const int n = l.count;
    if (n == 0) continue;
    auto matches = [&](int k, int m, bool second) {
      if (second) return l.len(k) == I.len(m) - 2 && base::trim_right(l.name(k)) == I.stem(m, 2);
      if (al.hydrate) return l.len(k) + 2 == I.len(m) && base::trim_right(l.name(k)) == I.stem(m, 2);
      return lines_up(l, k, I, m, 1, 3);
    };
    int r = std::max(last, n) + 1;
    for (int k = 1; k <= n; ++k) {
      bool found = false;
      for (int m = al.start; m <= nin && !found; ++m) found = matches(k, m, false);
      if (!found && r <= l.capacity()) {
        l.swap(k, r);
        ++r;
      }
    }
    if (al.solid)
      if (const int k = l.first_named("H2OPPT", 1, n); k > 0) l.swap(k, 1);
    for (int pass = 0; pass < (al.solid ? 2 : 1); ++pass)
      for (int p = 2; p <= nin; ++p)
        for (int q = 1; q <= n; ++q)
          if (matches(q, p, pass == 1)) {
            l.swap(q, p);
            break;
          }
    const int used = std::max(r - 1, last);
    if (used > last) l.sort(last + 1, used);
    last = used;
  }
  e.NSLDEND = last;
  // 7. Ions and exchange species by name.
  List X = ion(), C = cp();
  if (X.count > 0) X.sort(1, X.count);
  if (C.count > 0) C.sort(1, C.count);
}

void reset() {
  auto& e = CENGIN;
  for (int c = 1; c <= 11; ++c) of_class(c).clear();
  e.NLSDIF = 0;
  if (e.LSTDIFN.allocated())
    for (int k = 1; k <= e.LSTDIFN.size(); ++k) e.LSTDIFN(k) = "";
  if (e.LSTDIFV.allocated())
    for (int k = 1; k <= e.LSTDIFV.size(); ++k) e.LSTDIFV(k) = 0.0;
  e.NINF1 = e.NINF2 = e.NSLDROW = e.NSLDEND = 0;
  for (double* r : {&e.RTEMP, &e.RPRES, &e.RIONST, &e.RPH, &e.RPH2ND, &e.ROSPRES, &e.RORP, &e.RECOND, &e.RECOND2,
                    &e.RECONDM, &e.RVISABS, &e.RVISABS2, &e.RVISGAS, &e.RVISREL, &e.RTHERMGAS, &e.RTHERMLIQ,
                    &e.RTHERMLIQ2, &e.RSURFTENS, &e.RSURFTENS2, &e.RIFTENS, &e.RCPAQ, &e.RCPVAP, &e.RCPSLD,
                    &e.RCPORG, &e.RENTHAL, &e.RENTHAL2, &e.RENTHAV, &e.RENTHAS, &e.RENTHALPY, &e.RDENMAS,
                    &e.RDENMAS2, &e.RVOLLIQ, &e.RVOLLIQ2, &e.RVOLVAP, &e.RVOLSOL, &e.RSTDLIQ1VOL, &e.RSTDLIQ2VOL,
                    &e.RSTDVAPVOL, &e.RSTDSOLVOL})
    *r = 0.0;
}

void scale(List l, int upto, double f) {
  for (int k = 1; k <= std::min(upto, l.capacity()); ++k) l.values(k) *= f;
}
void zero(List l, int upto) { scale(l, upto, 0.0); }

}  // namespace

namespace elec {

void (*ECOUT_PRINTER)(int) = ECOUT1;

void ECOUT(int IARG) {
  auto& e = CENGIN;
  reset();
  Totals t;
  const auto& n = data::CSOL3L.N;
  const int nv = n.allocated() ? n(1) : 0;
  for (int i = 1; i <= nv; ++i) {
    base::C16 name16;
    base::FString<8> kind;
    double v = 0.0, companion = 0.0;
    int hold = 0, type = 0, skip = 0;
    LNKSUB(i, name16.span(), v, kind.span(), hold, type, skip, companion);
    if (skip != 0) continue;
    const bool is_unknown = solved_for(i);
    const std::string_view nm = name16.trimmed();
    if (nm.starts_with("D_") && v != 0.0) {
      if (e.NLSDIF < std::min<int>(e.LSTDIFN.size(), e.LSTDIFV.size())) {
        ++e.NLSDIF;
        e.LSTDIFN(e.NLSDIF) = nm.substr(2);
        e.LSTDIFV(e.NLSDIF) = v;
      }
      continue;
    }
    if (nm == "CPAQ") {
      result_step(nm, v, t);
      continue;
    }
    if (hold != 0 || type == 4 || type == 14 || type == 26 || nm.starts_with("TMOL")) continue;
    int L = static_cast<int>(nm.size());
    if (L == 4 && nm.starts_with("AH2")) continue;
    if (result_name(nm)) {
      result_step(nm, v, t);
      continue;
    }
    std::string name(nm);
    const int c = classify(name, L, t);
    if (c == 0) continue;
    if (is_unknown || c == 6 || c == 9) append(c, name, L, v, companion);
  }

  order_lists();

  // Phase totals.
  scale(aq(), e.NLSAQ, t.liqmol);
  scale(ion(), e.NLSION, t.liqmol);
  scale(cp(), e.NLSCP, t.liqmol);
  if (e.TWOLIQ != 0) scale(org(), std::max(e.NLSAQ, e.NLSORG), t.toto);
  if (e.NLSVAP > 0) {
    // The vapour total is held times the pressure; without a pressure of the model the
    // set-up pressure divides it.
    if (!t.ly_seen) {
      const double p = NZERO(t.pt, 0.0) ? t.pt : data::CTRA2A.PATM;
      t.totv = p != 0.0 ? t.totv / p : 0.0;
    }
    scale(vap(), std::max(e.NLSVAP, e.NLSIN), t.totv);
  }

  // Temperature and pressure.
  if (!NZERO(e.RTEMP, 0.0)) e.RTEMP = data::CTRA2A.TEMK;
  e.RPRES = NZERO(t.pt, 0.0) ? t.pt : data::CTRA2A.PATM;
  e.RTEMP = UNTCNV(e.RTEMP, 2, 1, 0, 0);

  // A point that is all vapour.
  if (e.NERR == 15) {
    e.RIONST = 0.0;
    const auto cap = [](const List& l) { return l.capacity(); };
    zero(ion(), cap(ion()));
    zero(aq(), cap(aq()));
    zero(org(), data::PROBQO.MAXLIQ);
    for (List l : {sus(), lt(), hyd(), ppt(), cp()}) zero(l, cap(l));
    List V = vap(), I = in();
    for (int k = 1; k <= std::min({data::PROBQO.MAXVAP, V.capacity(), I.capacity()}); ++k) V.values(k) = I.values(k);
  }

  // Report units.
  e.RPRES = UNTCNV(e.RPRES, 2, 2, 0, 0);
  for (double* r : {&e.RENTHAL, &e.RENTHAL2, &e.RENTHAV, &e.RENTHAS}) *r = UNTCNV(*r, 2, 4, 0, 0);
  e.RENTHALPY = e.RENTHAL + e.RENTHAV + e.RENTHAS + e.RENTHAL2;
  for (double* r : {&e.RDENMAS, &e.RDENMAS2}) *r = UNTCNV(*r, 2, 6, 0, 0);
  for (double* r : {&e.RVOLLIQ, &e.RVOLLIQ2, &e.RVOLVAP, &e.RVOLSOL}) *r = UNTCNV(*r, 2, 8, 0, 0);

  ECOUT_PRINTER(IARG);
}

}  // namespace elec
