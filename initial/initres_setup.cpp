// Set-up of the reduced initialisation problem: start amounts from the linear-programming
// starts, the materials, the species unknowns and reactions, the starting unknowns and the
// count of equations.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "base/fstring.hpp"
#include "engine/solve_memory.hpp"
#include "eos/eos.hpp"
#include "initial/initial.hpp"
#include "initial/estimate_shortcuts.hpp"
#include "initial/initres_impl.hpp"
#include "numerics/dense_solvers.hpp"
#include "numerics/kept_storage.hpp"
#include "services/names.hpp"
#include "thermo/kvalues.hpp"

namespace elec::initres {

int species_named(std::string_view name) {
  const auto& a = data::CSOL2A;
  if (base::is_blank(name)) return 0;
  for (int j = 1; j <= a.NU; ++j)
    if (data::CSOL2J.VNAME(j) == name) return j;
  return 0;
}


double clipped_exp(double u) { return std::exp(std::clamp(u, -300.0, 300.0)); }

bool fixed_var(int v) {
  const auto& h = data::CSOL3H;
  return v >= 1 && v <= h.IFIXV.size() && h.IFIXV(v) > 0;
}
bool computed_var(int v) {
  const auto& h = data::CSOL3H;
  return v >= 1 && v <= h.ICOMPV.size() && h.ICOMPV(v) > 0;
}
bool p_or_t_computed() { return computed_var(data::CSETUP.IVPT) || computed_var(data::CSETUP.IVT); }

namespace {

// The part of NAME before the first occurrence of SUB, or "" when SUB does not occur.
std::string stem_before(std::string_view name, std::string_view sub) {
  const std::size_t p = name.find(sub);
  return p == std::string_view::npos ? std::string() : std::string(name.substr(0, p));
}

// A fresh work array of n entries (its storage kept from the previous run, see end_block).
template <class A>
void fresh(A& arr, int n) {
  kept::create(arr, std::max(n, 1));
}
// The same for an array that the initial estimate writes only at its first USED entries (see
// initial/estimate_shortcuts.hpp).
template <class A>
void fresh(A& arr, int n, int used) {
  kept::create_leading(arr, std::max(n, 1), used, estimate_shortcuts::enabled());
}

void create_structure() {
  auto& w = data::CSOL139;
  auto& pr = data::CSOL150;
  const int nu = data::CSOL2A.NU;
  const int maxsp = std::max<int>(data::PROBQO.MAXSPE, nu);
  const int maxel = std::max<int>(data::PROBQO.MAXCMP, 1);
  const int nk = std::max(data::CSOL2A.NK, 1);
  // Materials come from the inflow species, at most ten each.
  const int nel = 10 * std::max(data::CSOL2A.NI, 0);
  // A set-up that finds every array at the storage and extents the last creation left (the
  // set-ups of one run: the run's end releases them) clears what that creation would clear,
  // the entries the estimate writes, without looking each array up in the kept storage again.
  struct Made {
    std::array<int, 5> sizes{};
    std::array<const void*, 14> data{};
  };
  static Made made;
  const std::array<int, 5> sizes = {maxsp, maxel, nk, nu, nel};
  const auto storage = [&] {
    return std::array<const void*, 14>{w.IELEM.data(),  w.ELTOT.data(),  w.ELNAM.data(),   w.IUNSP.data(),
                                       w.ISPUN.data(),  w.IRXUN.data(),  w.XSCR.data(),    w.IUNL2.data(),
                                       w.ALNKIN.data(), w.ISLDIX.data(), w.ISITE.data(),   pr.IPAIRS.data(),
                                       pr.IUNPR.data(), pr.IPRRX.data()};
  };
  const std::array<const void*, 14> data = storage();
  const bool present = std::none_of(data.begin(), data.end(), [](const void* d) { return d == nullptr; });
  if (present && estimate_shortcuts::enabled() && solve_memory::enabled() && made.sizes == sizes &&
      made.data == data) {
    const auto lead = [](auto& arr, int used) {
      std::fill(arr.data(), arr.data() + std::clamp<long long>(used, 0, arr.size()), std::remove_cvref_t<decltype(arr(1))>{});
    };
    lead(w.IELEM, nel);
    lead(w.ELTOT, nel);
    lead(w.ELNAM, nel);
    for (auto* arr : {&w.IUNSP, &w.ISPUN, &w.IUNL2, &w.ISLDIX, &w.ISITE, &pr.IPAIRS, &pr.IUNPR, &pr.IPRRX}) lead(*arr, nu);
    lead(w.XSCR, nu);
    w.IRXUN.fill(0);
    w.ALNKIN.fill(0.0);
    return;
  }
  fresh(w.IELEM, maxel, nel);
  fresh(w.ELTOT, maxel, nel);
  fresh(w.ELNAM, maxel, nel);
  fresh(w.IUNSP, maxsp, nu);
  fresh(w.ISPUN, maxsp, nu);
  fresh(w.IRXUN, nk);
  fresh(w.XSCR, maxsp, nu);
  fresh(w.IUNL2, maxsp, nu);
  fresh(w.ALNKIN, nk);
  fresh(w.ISLDIX, maxsp, nu);
  fresh(w.ISITE, maxsp, nu);
  fresh(pr.IPAIRS, maxsp, nu);
  fresh(pr.IUNPR, maxsp, nu);
  fresh(pr.IPRRX, maxsp, nu);
  made.sizes = sizes;
  made.data = storage();
}

double sum_liquid(const base::Array<double, 1>& x) {
  double s = 0.0;
  for (int j = 1; j <= data::CSOL2A.NU; ++j)
    if (liquid(j)) s += x(j);
  return s;
}

// Cold start: the start amounts (steps a to f).
void cold_amounts(base::ArrayRef<double, 1> XIN) {
  const auto& a = data::CSOL2A;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  const int ni = std::max(a.NI, 1);
  std::vector<double> local(static_cast<std::size_t>(ni) + 1, 0.0);
  base::ArrayRef<double, 1> loc(local.data() + 1, ni);
  for (int i = 1; i <= a.NI; ++i) loc(i) = XIN(i);
  if (g.I2LIQB >= 1) {
    int st = 0;
    LAP2BA(XIN, loc, w.XLIQ2.ref(), st);
    if (st == -1) g.I2LIQB = 0;
  }
  if (a.NI < 1 || XIN(1) <= 0.0) LAP2A(loc, w.XSPEC.ref());
  else LAP2AX(0, loc, w.XSPEC.ref());

  // Dissolved permanent gases go to the vapour.
  const auto& h = data::CSOL3H;
  const int iv = data::CSETUP.IVVAP;
  const bool v_fixed_positive = iv > 0 && fixed_var(iv) && h.FIXVAL(iv) > 0.0;
  if (data::CSETUP.VELIM == 0.0 && g.INOVA == 0 && data::CSOL127.MSEFRAME == 0 && !v_fixed_positive) {
    double s = 0.0;
    for (int j = 1; j <= a.NU; ++j) s += w.XSPEC(j);
    if (s <= 0.0) s = 1.0;
    for (const char* gas : {"CH4", "N2", "O2", "H2"}) {
      const std::string vname = std::string(gas) + "VAP", aname = std::string(gas) + "AQ";
      for (int W = 1; W <= a.NU; ++W) {
        if (!(data::CSOL2J.VNAME(W) == vname)) continue;
        for (int A = 1; A <= a.NU; ++A) {
          if (!(data::CSOL2J.VNAME(A) == aname)) continue;
          if (w.XSPEC(A) / s > 0.01) {
            w.XSPEC(W) = static_cast<double>(0.9999f) * w.XSPEC(A);
            w.XSPEC(A) *= static_cast<double>(1e-4f);
            g.AMVAP += w.XSPEC(W);
          }
        }
      }
    }
  }
  // Presence.
  for (int j = 1; j <= a.NU; ++j) w.IPRESN(j) = w.XSPEC(j) > 1e-35 ? 1 : 0;
  for (int j = 1; j <= a.NU; ++j)
    if (vapour(j)) w.IPRESN(j) = 1;
  // Absent aqueous forms take their vapour forms with them.
  for (int j = 1; j <= a.NU; ++j) {
    if (w.IPRESN(j) != 0) continue;
    std::string partner;
    if (j == 1) {
      if (a.NU < 2) continue;
      partner = std::string(data::CSOL2J.VNAME(2).view());
    } else if (data::CSOL2E.IAQ(j) > 0) {
      const std::string st = stem_before(data::CSOL2J.VNAME(j).view(), "AQ ");
      if (st.empty()) continue;
      partner = st + "VAP";
    } else {
      continue;
    }
    for (int k = 1; k <= a.NU; ++k)
      if (data::CSOL2J.VNAME(k) == partner) w.IPRESN(k) = 0;
  }
  // Second liquid in the distribution form.
  if (g.I2LIQ > 0) {
    const double s1 = sum_liquid(w.XSPEC);
    int st = 0;
    LAP2BX(loc, w.XSPEC.ref(), w.XLIQ2.ref(), st);
    const double s1p = sum_liquid(w.XSPEC), s2 = sum_liquid(w.XLIQ2);
    if (s2 <= 0.0 || st > 0) g.I2LIQ = 0;
    const double f = s1p + s2 > 0.0 ? s1 / (s1p + s2) : 1.0;
    for (int j = 1; j <= a.NU; ++j) {
      w.XSPEC(j) *= f;
      if (g.I2LIQ > 0) w.XLIQ2(j) *= f;
    }
  }
}

// Solids given as input, once per solve.
void input_solids(base::ArrayRef<double, 1> XIN) {
  auto& g = data::CENGIN;
  if (g.INITPP != 0) return;
  g.INITPP = 1;
  const auto& a = data::CSOL2A;
  auto& w = data::CSOL139;
  const auto& ppt = data::CTRA2A.PPTVAL;
  for (int i = 1; i <= a.NI && i <= ppt.size(); ++i) {
    if (ppt(i) <= 0.0) continue;
    const std::string_view nm = data::CSOL2J.SPNAME(i).view();
    if (nm.find("IN ") == std::string_view::npos) continue;
    const std::string stem = stem_before(nm, "IN ");
    const std::string target = stem.find('.') == std::string::npos ? stem + "PPT" : stem;
    const double add = ppt(i) * g.SCALIN;
    for (int s = 1; s <= a.NU; ++s) {
      if (numbered_solid(s) && data::CSOL2J.VNAME(s) == target) {
        w.XSPEC(s) += add;
        XIN(i) += add;
        w.IPPTIN(s) = 1;
      }
      if (g.ISOLON > 0 && exchanger(s) && data::CSOL2J.VNAME(s) == stem + "SOL") {
        w.XSPEC(s) += add;
        XIN(i) += add;
      }
    }
  }
}

// The exchanger's mass in kg: every exchanger input adds its amount times its
// molar mass. Model option IMWSW = 1 would take that molar mass from a separate
// table of molar masses indexed per species, but no model file or set-up step
// fills such a table, so both settings take the input species' own molar mass
// AMWIN (g/mol, hence /1000). Reading an empty table would give a zero mass and
// make every exchanger concentration infinite.
void exchanger_mass(base::ArrayRef<double, 1> XIN) {
  auto& g = data::CENGIN;
  if (g.SOLVKG > 0.0 || g.ISOLON <= 0) return;
  const auto& a = data::CSOL2A;
  auto& w = data::CSOL139;
  EQPSET4(0, w.XSPEC.data());
  for (int i = 1; i <= a.NI; ++i) {
    const std::string_view nm = data::CSOL2J.SPNAME(i).view();
    if (nm.find("IN ") == std::string_view::npos) continue;
    const std::string sol = stem_before(nm, "IN ") + "SOL";
    for (int s = 1; s <= a.NU; ++s)
      if (exchanger(s) && data::CSOL2J.VNAME(s) == sol)
        g.SOLVKG += XIN(i) / g.SCALIN * data::CSOL2F.AMWIN(i) / 1000.0;
  }
}

void materials(base::ArrayRef<double, 1> XIN) {
  const auto& a = data::CSOL2A;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  g.NELEM = 0;
  const auto& codes = data::CSOL73.ELTCOD;
  for (int i = 1; i <= a.NI; ++i) {
    if (std::fabs(XIN(i)) <= 1e-35) continue;
    for (int k = 1; k <= 10; ++k) {
      const int code = a.NICUMP(k, i);
      if (code < 1) continue;
      int at = 0;
      for (int e = 1; e <= g.NELEM; ++e)
        if (w.IELEM(e) == code) at = e;
      if (at > 0) {
        w.ELTOT(at) += a.CIROMP(k, i) * XIN(i);
        continue;
      }
      if (g.NELEM >= w.IELEM.size()) continue;
      at = ++g.NELEM;
      w.IELEM(at) = code;
      w.ELTOT(at) = a.CIROMP(k, i) * XIN(i);
    }
  }
  // The materials' names in one pass over the element table: a material takes the name of the
  // last entry with its code, and keeps the blank of its creation when no entry has it. Nothing
  // in the library reads them, so with the estimate's shortcuts on they are left blank.
  if (estimate_shortcuts::enabled()) return;
  const int nlist = static_cast<int>(std::min({codes.size(), data::CSOL74.ELTNAM.size(), w.IELEM.size()}));
  for (int m = 1; m <= nlist; ++m) {
    const int code = codes(m);
    if (code < 1) continue;
    for (int e = 1; e <= g.NELEM; ++e)
      if (w.IELEM(e) == code) w.ELNAM(e) = data::CSOL74.ELTNAM(m);
  }
}

// The inclusion codes of the solids. Every rule but the one for elemental sulfur writes codes of
// numbered solids only: for a model without them (SOLIDS false) those rules are left out.
void inclusion_rules(double TC, bool solids) {
  const auto& a = data::CSOL2A;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  if (solids) {
    // Only carrier of a material: per material, the slots that carry its code and the last
    // species with one, from one pass over the species' slots.
    const int ne = std::max(g.NELEM, 0);
    KeptVector<int> count(static_cast<std::size_t>(ne) + 1, 0), who(static_cast<std::size_t>(ne) + 1, 0);
    for (int s = 1; s <= a.NU; ++s)
      for (int k = 1; k <= 10; ++k) {
        const int code = a.NCUMP(k, s);
        if (code == 0) continue;
        for (int e = 1; e <= ne; ++e)
          if (w.IELEM(e) == code) {
            ++count[static_cast<std::size_t>(e)];
            who[static_cast<std::size_t>(e)] = s;
          }
      }
    for (int e = 1; e <= ne; ++e)
      if (count[static_cast<std::size_t>(e)] == 1 && numbered_solid(who[static_cast<std::size_t>(e)]))
        w.IPPTIN(who[static_cast<std::size_t>(e)]) = 3;
    // No dissolution reaction.
    for (int s = 1; s <= a.NU; ++s) {
      if (!numbered_solid(s)) continue;
      const std::string kname = "K" + std::string(base::trim_right(data::CSOL2J.VNAME(s).view()));
      bool found = false;
      for (int r = 1; r <= a.NK && !found; ++r) found = data::CSOL2J.AKNAME(r) == kname;
      if (!found) w.IPPTIN(s) = 3;
    }
  }
  // Elemental sulfur.
  bool s403 = false;
  for (int e = 1; e <= g.NELEM; ++e) s403 = s403 || w.IELEM(e) == 403;
  if (s403 && g.NSOLLS == 0) {
    const bool mse_limit = data::CSOL127.MSEFRAME == 1 && data::CSOLRD.VERMSEPUB >= 9.299;
    if (!mse_limit || TC < 127.0)
      for (int s = 1; s <= a.NU; ++s)
        if (data::CSOL2J.VNAME(s) == "SULFURELPPT") w.IPPTIN(s) = 1;
  }
  // No water: hydrates and hydroxides of two or more water-material slots leave.
  if (solids && w.IPRESN(1) == 0)
    for (int s = 1; s <= a.NU; ++s) {
      if (!numbered_solid(s)) continue;
      int n = 0;
      for (int k = 1; k <= 10; ++k)
        if (a.NCUMP(k, s) == 1 || a.NCUMP(k, s) == 21) ++n;
      if (n > 1) w.IPPTIN(s) = 0;
    }
}

void select_unknowns(base::ArrayRef<double, 1> XIN) {
  const auto& a = data::CSOL2A;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  g.NUNKIN = 0;
  for (int j = 1; j <= a.NU; ++j) {
    if (g.AMLIQ <= 0.0 && w.XSPEC(j) <= 1e-300 && (a.NI < 1 || XIN(1) <= 0.0)) continue;
    if (numbered_solid(j) && w.IPPTIN(j) <= 0) continue;
    if (g.AMVAP <= 0.0 && vapour(j)) continue;
    if ((vapour(j) || j == 1 || data::CSOL2E.IAQ(j) > 0 || data::CSOL2E.IION(j) > 0) && w.IPRESN(j) <= 0)
      continue;
    bool carried = true;
    for (int k = 1; k <= 10 && carried; ++k) {
      const int c = a.NCUMP(k, j);
      if (c <= 0) continue;
      bool in = false;
      for (int e = 1; e <= g.NELEM && !in; ++e) in = w.IELEM(e) == c;
      carried = in;
    }
    if (!carried) continue;
    ++g.NUNKIN;
    w.IUNSP(g.NUNKIN) = j;
    w.ISPUN(j) = g.NUNKIN;
  }
}

void vapour_partners() {
  const auto& a = data::CSOL2A;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  auto& pr = data::CSOL150;
  if (!paired_form()) return;
  for (int k = 1; k <= pr.IPAIRS.size(); ++k) pr.IPAIRS(k) = pr.IUNPR(k) = pr.IPRRX(k) = 0;
  g.NUNPR = 0;
  for (int W = 1; W <= g.NUNKIN; ++W) {
    const int s = w.IUNSP(W);
    if (!(s == 1 || data::CSOL2E.IAQ(s) > 0)) continue;
    const std::string_view ns = data::CSOL2J.VNAME(s).view();
    const std::size_t ls = s == 1 ? 3 : (ns.find("AQ ") == std::string_view::npos ? 0 : ns.find("AQ "));
    for (int v = 2; v <= a.NP + 1; ++v) {
      const std::string_view nv = data::CSOL2J.VNAME(v).view();
      const std::size_t p = nv.find("VAP ");
      const std::size_t lv = p == std::string_view::npos ? 0 : p;
      if (ls == 0 || lv == 0 || ls != lv || ns.substr(0, ls) != nv.substr(0, lv)) continue;
      ++g.NUNPR;
      pr.IPAIRS(g.NUNPR) = W;
      pr.IUNPR(W) = g.NUNPR;
      break;
    }
  }
  const auto& rx = data::CSOL2C.IRXSP;
  for (int p = 1; p <= g.NUNPR; ++p) {
    const int s = w.IUNSP(pr.IPAIRS(p));
    const std::string_view ns = data::CSOL2J.VNAME(s).view();
    const std::string st = s == 1 ? std::string(ns.substr(0, 3)) : stem_before(ns, "AQ");
    for (int r = 1; r <= a.NK; ++r) {
      if (rx(2, r) != s || rx(1, r) < 1) continue;
      if (stem_before(data::CSOL2J.VNAME(rx(1, r)).view(), "VAP") == st) {
        pr.IPRRX(p) = r;
        break;
      }
    }
  }
}

void select_reactions() {
  const auto& a = data::CSOL2A;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  const auto& rx = data::CSOL2C.IRXSP;
  g.NRXIN = 0;
  for (int r = 1; r <= a.NK; ++r) {
    const int first = rx(1, r);
    if (first < 1 || exchanger(first)) continue;
    bool all = true;
    for (int k = 1; k <= slots() && rx(k, r) != 0 && all; ++k) {
      const int p = rx(k, r);
      all = p >= 1 && p <= a.NU && w.ISPUN(p) > 0;
    }
    if (all) w.IRXUN(++g.NRXIN) = r;
  }
  IONEXEQU1();
}

// Cold start of the unknowns (step 18a); false when the set-up returns at once.
bool cold_unknowns(base::ArrayRef<double, 1> XIN) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  const int n = g.NUNKIN;
  g.AMORG = 0.0;
  double saq = 0.0;
  zero_species(w.UNKIN);
  zero_species(w.UNKL2);
  for (int W = 1; W <= n; ++W) {
    const int s = w.IUNSP(W);
    w.UNKIN(W) = w.XSPEC(s);
    if (s == 1 || e.IAQ(s) > 0) {
      g.AMLIQ += w.XSPEC(s);
      saq += w.XSPEC(s);
      if (g.I2LIQ > 0 || g.I2LIQB > 0) {
        g.AMORG += w.XLIQ2(s);
        w.UNKL2(W) = w.XLIQ2(s);
      }
    } else if (e.IION(s) > 0 || complex_species(s)) {
      g.AMLIQ += w.XSPEC(s);
      if (g.I2LIQ > 0) {
        g.AMORG += w.XLIQ2(s);
        w.UNKL2(W) = w.XLIQ2(s);
      }
    }
  }
  if (g.AMVAP > 0.0) {
    const double f = 1.0 - std::min(g.AMVAP / 10.0, 0.999);
    for (int W = 1; W <= n; ++W) {
      const int s = w.IUNSP(W);
      w.XSPEC(s) *= f;
      w.XLIQ2(s) *= f;
      w.UNKIN(W) = w.XSPEC(s);
      if (w.UNKL2(W) != 0.0) w.UNKL2(W) = w.XLIQ2(s);
    }
    g.AMLIQ *= f;
    saq *= f;
    g.AMORG *= f;
  }
  const bool dist = g.I2LIQ > 0 && data::CUNTHM.IMODSW == 0;
  const double liq = g.AMLIQ > 0.0 ? g.AMLIQ : 1.0;
  const double org = g.AMORG > 0.0 ? g.AMORG : 1.0;
  for (int W = 1; W <= n; ++W) {
    const int s = w.IUNSP(W);
    if (vapour(s)) {
      if (w.UNKIN(W) <= 0.0) w.UNKIN(W) = s == 2 ? 0.0 : -16.0;
    } else if (liquid(s)) {
      w.UNKIN(W) = std::log((w.UNKIN(W) > 0.0 ? w.UNKIN(W) : 1e-7) / liq);
    } else if (exchanger(s)) {
      w.UNKIN(W) = w.XSPEC(s) > 0.0 ? std::max(std::log(w.XSPEC(s)), -300.0) : -300.0;
    }
    if (dist || data::CSOL150.IUNPR(W) > 0)
      w.UNKL2(W) = std::log((w.UNKL2(W) > 0.0 ? w.UNKL2(W) : 1e-7) / org);
  }
  if (saq <= 0.0) {
    g.I2LIQ = 0;
    g.AMORG = 0.0;
    LAP2AX(1, XIN, w.XSPEC.ref());
    double tot = 0.0;
    for (int j = 1; j <= a.NU; ++j)
      if (liquid(j) || numbered_solid(j)) tot += w.XSPEC(j);
    if (tot <= 0.0) {
      for (int j = 1; j <= a.NU; ++j) {
        w.IUNSP(j) = w.ISPUN(j) = j;
        w.UNKIN(j) = w.XSPEC(j);
      }
      g.NUNKIN = a.NU;
      g.AMVAP = g.AMLIQ = 0.0;
      return false;
    }
  }
  // Fixed phase amounts under a computed pressure or temperature.
  g.AQFIX = 0.0;
  const auto& h = data::CSOL3H;
  double sin = 0.0, snp = 0.0;
  for (int i = 1; i <= a.NI; ++i) {
    sin += XIN(i);
    if (i <= a.NP) snp += XIN(i);
  }
  const int il = data::CSETUP.IVLIQM, iv = data::CSETUP.IVVAP;
  if (il > 0 && fixed_var(il) && p_or_t_computed()) {
    g.AQFIX = std::min(std::max(h.FIXVAL(il) * g.SCALIN, 1e-6), 0.9999 * sin);
    g.AMLIQ = g.AQFIX;
    g.AMVAP = std::max(snp - g.AQFIX - g.AMORG, 0.0);
  }
  if (iv > 0 && fixed_var(iv) && p_or_t_computed()) {
    g.VPFIX = std::max(h.FIXVAL(iv) * g.SCALIN, 1e-6);
    g.AMVAP = g.VPFIX;
    if (sin > 0.0) {
      g.AMLIQ *= 1.0 - g.VPFIX / sin;
      g.AMORG *= 1.0 - g.VPFIX / sin;
    }
  }
  if (g.AMVAP > 0.0) {
    zero_species(w.XVAPIN);
    double sv = 0.0;
    for (int W = 1; W <= n; ++W) {
      const int s = w.IUNSP(W);
      if (!vapour(s)) continue;
      w.XVAPIN(W) = w.XSPEC(s) > 0.0 ? w.XSPEC(s) : 1e-7;
      sv += w.XVAPIN(W);
    }
    for (int W = 1; W <= n; ++W)
      if (vapour(w.IUNSP(W))) w.UNKIN(W) = std::log(w.XVAPIN(W) / sv);
  }
  return true;
}

void warm_unknowns() {
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  for (int W = 1; W <= g.NUNKIN; ++W) {
    const int s = w.IUNSP(W);
    w.UNKIN(W) = w.XSPEC(s);
    if (g.I2LIQ > 0 || g.I2LIQB > 0) w.UNKL2(W) = w.XLIQ2(s);
  }
  const int il = data::CSETUP.IVLIQM, iv = data::CSETUP.IVVAP;
  if (g.AMVAP > 0.0 && g.VPFIX == 0.0 && fixed_var(iv) && p_or_t_computed()) g.VPFIX = g.AMVAP;
  if (g.AMLIQ > 0.0 && g.AQFIX == 0.0 && fixed_var(il) && p_or_t_computed()) g.AQFIX = g.AMLIQ;
}

// Dependent materials leave the balances (from the last to the first).
void drop_dependent_materials() {
  const auto& a = data::CSOL2A;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  const int ne = g.NELEM, n = g.NUNKIN;
  if (ne < 1 || n < 1) return;
  base::Array<double, 2> m(ne, n);
  for (int k = 1; k <= ne; ++k)
    for (int W = 1; W <= n; ++W) {
      const int s = w.IUNSP(W);
      for (int c = 1; c <= 10; ++c)
        if (a.NCOMP(c, s) == w.IELEM(k) && a.NCOMP(c, s) != 0) {
          m(k, W) = a.CROMP(c, s);
          break;
        }
    }
  int rows = ne;
  SIMEQA(ne, rows, n, m.ref());
  for (int k = ne; k >= 1; --k) {
    bool dependent = true;
    for (int W = 1; W <= n && dependent; ++W) dependent = std::fabs(m(k, W)) < 1e-8;
    if (!dependent) continue;
    for (int e = k; e < g.NELEM; ++e) {
      w.IELEM(e) = w.IELEM(e + 1);
      w.ELTOT(e) = w.ELTOT(e + 1);
      w.ELNAM(e) = w.ELNAM(e + 1);
    }
    w.IELEM(g.NELEM) = 0;
    w.ELTOT(g.NELEM) = 0.0;
    w.ELNAM(g.NELEM) = "";
    --g.NELEM;
  }
}

// The K values of the last refresh: its temperature, pressure and ln K per reaction.
struct KSnapshot {
  double tk = -1.0, p = -1.0;
  std::vector<double> lnk;
};
KSnapshot k_snapshot;

// The equilibrium constants at TK and P, refreshed (with a new linearisation) unless the table
// still holds exactly what the last refresh here gave at the same temperature and pressure: a
// solve sets the problem up many times at one point. Any other computation of the table, at
// another point or from other coefficients, changes an entry and forces the refresh; so does
// the regression mode.
void refresh_k(int nk, double tk, double p) {
  const auto& akv = data::CSOL2B.AKV;
  KSnapshot& k = k_snapshot;
  bool same = data::CUNTHM.IREGPS < 1 && tk == k.tk && p == k.p && nk >= 0 && akv.size() >= nk &&
              k.lnk.size() == static_cast<std::size_t>(nk);
  for (int r = 1; same && r <= nk; ++r) same = akv(r) == k.lnk[static_cast<std::size_t>(r - 1)];
  if (same) return;
  data::CUNTHM.KREFRESH = 1;
  QOKCALC(nk, tk, p);
  k.tk = tk;
  k.p = p;
  k.lnk.assign(static_cast<std::size_t>(std::max(nk, 0)), 0.0);
  for (int r = 1; r <= nk && r <= akv.size(); ++r) k.lnk[static_cast<std::size_t>(r - 1)] = akv(r);
}

}  // namespace

void complex_sites(bool& has_complex) {
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  has_complex = false;
  for (int W = 1; W <= g.NUNKIN; ++W)
    if (complex_species(w.IUNSP(W))) has_complex = true;
  if (!has_complex) return;
  const auto& x = data::CSOL99;
  const int nterms = static_cast<int>(std::min({x.EXTRM1.size(), x.EXTRMC.size(), x.EXTRM3.size()}));
  for (int W = 1; W <= g.NUNKIN; ++W) {
    const int s = w.IUNSP(W);
    if (!complex_species(s)) continue;
    const int v = LOOKUPNAMEV("A" + std::string(data::CSOL2J.VNAME(s).view().substr(0, 15)));
    if (v < 1) continue;
    // A variable term followed by a term of built-in function 28: its first constant argument.
    for (int t = 1; t + 1 <= nterms; ++t) {
      if (x.EXTRM1(t) != 2 || std::lround(x.EXTRMC(t)) != v) continue;
      if (x.EXTRM1(t + 1) != 1 || std::lround(x.EXTRMC(t + 1)) != 28) continue;
      const int at = x.EXTRM3(t + 1);
      if (at >= 1 && at <= x.EXARGV.size()) w.ISITE(s) = static_cast<int>(x.EXARGV(at));
    }
  }
}

bool setup_complex_flag = false;

void setup(double TC, double P, base::ArrayRef<double, 1> XIN, int& ISTAT) {
  const auto& a = data::CSOL2A;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  ISTAT = 0;
  if (!(estimate_shortcuts::enabled() && run_in_progress())) forget_material_incidence();
  create_structure();
  int nsld = 0;
  for (int s = 1; s <= a.NU; ++s)
    if (numbered_solid(s)) w.ISLDIX(s) = ++nsld;
  refresh_k(a.NK, TC + 273.15, P);
  for (int r = 1; r <= a.NK; ++r) w.ALNKIN(r) = data::CSOL2B.AKV(r);

  const bool cold = g.AMLIQ <= 0.0;
  if (cold) cold_amounts(XIN);
  input_solids(XIN);
  exchanger_mass(XIN);
  materials(XIN);
  inclusion_rules(TC, nsld > 0);

  if (g.AMVAP <= 0.0) {
    const auto& h = data::CSOL3H;
    const int iv = data::CSETUP.IVVAP, il = data::CSETUP.IVLIQM;
    if (iv > 0 && fixed_var(iv)) g.AMVAP = h.FIXVAL(iv) * g.SCALIN;
    if (il > 0 && fixed_var(il) && p_or_t_computed()) {
      g.AQFIX = h.FIXVAL(il) * g.SCALIN;
      g.AMVAP = 10.0 - g.AQFIX;
      if (g.AMVAP <= 0.0) g.AMVAP = static_cast<double>(1e-6f);
    }
  }
  select_unknowns(XIN);
  vapour_partners();
  complex_sites(setup_complex_flag);
  select_reactions();

  if (cold) {
    if (!cold_unknowns(XIN)) return;
  } else {
    warm_unknowns();
  }

  g.NSPECQ = g.NSPECG;
  g.NUNK2 = 0;
  if (data::CSOL127.MSEFRAME == 1) {
    for (int W = 1; W <= g.NUNKIN; ++W) {
      const int s = w.IUNSP(W);
      const bool skip = vapour(s) || solid(s) ||
                        (data::CUNTHM.IMODSW == 1 &&
                         (data::CSOL2E.IION(s) > 0 || data::CSOL150.IUNPR(W) < 1));
      w.IUNL2(W) = skip ? 0 : ++g.NUNK2;
    }
  } else {
    g.NUNK2 = g.NUNPR;
  }
  if (g.NUNKIN < g.NRXIN + g.NELEM + g.NSPECQ && g.IPURE == 0) drop_dependent_materials();
  if (g.NUNKIN < g.NRXIN + g.NELEM + g.NSPECG) g.NSPECQ = 0;
  const int vap = g.AMVAP > 0.0 ? 1 : 0;
  if (g.I2LIQ > 0 || g.I2LIQB > 0) {
    g.NEQIN = g.NELEM + g.NRXIN + g.NSPECQ + (g.NUNK2 + 1) + 1 + vap;
  } else {
    if (g.IPURE > 0 && g.NUNKIN < g.NRXIN + g.NELEM + g.NSPECQ) {
      g.NELEM = g.NUNKIN - g.NRXIN - g.NSPECQ;
      if (g.NELEM < 1) ISTAT = 5;
    }
    g.NEQIN = g.NELEM + g.NRXIN + g.NSPECQ + 1 + vap;
  }
  if (g.NRXIN + g.NELEM + g.NSPECQ != g.NUNKIN) ISTAT = 5;

  if (cold) {
    if (g.I2LIQ > 0 && data::CUNTHM.IMODSW == 0) {
      for (int j = 1; j <= w.DISTLN.size(); ++j) w.DISTLN(j) = 0.0;
      for (int W = 1; W <= g.NUNKIN; ++W) {
        const int s = w.IUNSP(W);
        if (s == 1 || data::CSOL2E.IAQ(s) > 0 || data::CSOL2E.IION(s) > 0)
          w.DISTLN(s) = w.UNKIN(W) - w.UNKL2(W);
      }
    } else if (g.I2LIQB > 0 || g.I2LIQ > 0) {
      for (int W = 1; W <= g.NUNKIN; ++W)
        if (data::CSOL150.IUNPR(W) > 0) w.DISTLN(w.IUNSP(W)) = w.UNKIN(W) - w.UNKL2(W);
    }
  }
}

}  // namespace elec::initres
