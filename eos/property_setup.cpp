// Set-up steps of the property evaluation: the species classes by name ending, the variables
// of each species and of the named state quantities (given fixed value slots when the engine
// has not laid the model out), the loading of a composition, temperature and pressure with the
// parameters and ionic-strength terms that depend on them, the critical-data check of the
// vapour-phase species, and the solid-member list of the exchanger terms.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "eos/property_setup.hpp"
#include "functions/functions.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/kept_storage.hpp"
#include "services/messages.hpp"
#include "services/strings.hpp"
#include "solver/solver.hpp"
#include "thermo/params.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr int kAbsentLog = -300;

int nsmax() { return data::PROBQO.MAXSPE; }

// Position of a class ending in a 16-character name: FIXED when the ending fills the last
// characters of the field, else the first occurrence of the ending followed by a blank, else 0.
int ending_at(std::string_view name, std::string_view ending, int fixed) {
  if (name.substr(static_cast<std::size_t>(fixed - 1)) == ending) return fixed;
  return static_cast<int>(base::index(name, std::string(ending) + " "));
}

// A species of the classes LT, ".", PPT or SUS: a solid without a separate log variable.
bool plain_solid(int i) {
  const auto& e = data::CSOL2E;
  return e.ILT(i) > 0 || e.IDOT(i) > 0 || e.IPPT(i) > 0 || e.ISUS(i) > 0;
}

bool solid_member(int i) { return plain_solid(i) || data::CSOL2E.ISOL(i) > 0; }

// Rebuilds the ten class lists from the species names.
void build_classes() {
  auto& e = data::CSOL2E;
  const int nu = data::CSOL2A.NU;
  for (auto* l : {&e.IION, &e.IAQ, &e.IVAP, &e.ISOL, &e.ICPM, &e.ICPI, &e.ILT, &e.IDOT, &e.IPPT, &e.ISUS})
    l->fill(0);
  const auto& vn = data::CSOL2J.VNAME;
  for (int i = 1; i <= nu; ++i) {
    const std::string_view n = vn(i).view();
    e.IION(i) = ending_at(n, "ION", 14);
    e.IAQ(i) = ending_at(n, "AQ", 15);
    e.IVAP(i) = ending_at(n, "VAP", 14);
    e.ISOL(i) = ending_at(n, "SOL", 14);
    e.ICPM(i) = ending_at(n, "CPM", 14);
    e.ICPI(i) = ending_at(n, "CPI", 14);
    e.ILT(i) = ending_at(n, "LT", 15);
    e.IDOT(i) = static_cast<int>(base::index(n, "."));
    e.IPPT(i) = ending_at(n, "PPT", 14);
    e.ISUS(i) = ending_at(n, "SUS", 14);
  }
}

// Gives named variable v the value slot SLOT (nothing outside the variable table).
void give_slot(int v, int slot) {
  auto& kv = data::CSOL3L.KV;
  if (v >= 1 && kv.allocated() && v <= kv.extent(2)) kv(8, v) = slot;
}

// The named state variables: their module index and the value slot a fresh layout gives them
// (0: the index is located, no slot given).
struct StateVar {
  std::string_view name;
  int data::CSETUP_t::*index;
  int slot;
};

const StateVar kStateVars[] = {
    {"T", &data::CSETUP_t::NTPTR, 1},      {"PT", &data::CSETUP_t::NPTPTR, 2},
    {"SSE3", &data::CSETUP_t::NSE3PT, 3},  {"SSE4", &data::CSETUP_t::NSE4PT, 4},
    {"SSE5", &data::CSETUP_t::NSE5PT, 5},  {"SSE6", &data::CSETUP_t::NSE6PT, 6},
    {"SSE10", &data::CSETUP_t::NSE10P, 7}, {"I", &data::CSETUP_t::NIPTR, 8},
    {"AQSUM", &data::CSETUP_t::NAQSPT, 9}, {"VOLLIQ", &data::CSETUP_t::NVLQPT, 10},
    {"ZCOMP", &data::CSETUP_t::NZCPT, 11}, {"V", &data::CSETUP_t::NVPTR, 12},
    {"LIQMOL", &data::CSETUP_t::NLIQPT, 13}, {"TOTO", &data::CSETUP_t::NTOPT, 14},
    {"H2O", &data::CSETUP_t::NH2PTR, 0},
};

}  // namespace

bool property_layout_in_place() {
  const auto& s = data::CSETUP;
  const auto& kv = data::CSOL3L.KV;
  if (s.NPTPTR <= 0 || s.NTPTR <= 0 || vars::of(data::CSOL5D.NVLOC, 1) <= 0) return false;
  if (!kv.allocated() || s.NTPTR > kv.extent(2) || kv(8, s.NTPTR) <= 0) return false;
  const auto& e = data::CSOL2E;
  for (int i = 1; i <= data::CSOL2A.NU; ++i)
    if (e.IAQ(i) > 0 || e.IION(i) > 0) return true;
  return false;
}

void build_species_classes() { build_classes(); }

namespace {

// Locates the variables of the species and of the named state quantities and gives them their
// value slots.
void build_layout() {
  build_classes();
  const int nu = data::CSOL2A.NU, ns = nsmax();
  const auto& e = data::CSOL2E;
  const auto& vn = data::CSOL2J.VNAME;
  // Vapour variable names "Y" + stem, for the vapour-class species that follow water.
  std::vector<std::string> yname(static_cast<std::size_t>(nu) + 1);
  for (int i = 2; i <= nu && e.IVAP(i) > 0; ++i) yname[static_cast<std::size_t>(i)] = modelfile::vapour_fraction_name(i);
  // Second-liquid log variable names "LX" + name + "O" (names of 14 or more characters: none).
  const bool two_liquids = modelfile::control_item(15) > 0;
  const bool mse = data::CSOL127.MSEFRAME == 1;
  std::vector<std::string> lx2(static_cast<std::size_t>(nu) + 1);
  for (int i = 1; i <= nu; ++i) {
    const bool liquid = i == 1 || (mse ? e.IAQ(i) + e.IION(i) > 0 : e.IAQ(i) > 0);
    const std::string_view t = vn(i).trimmed();
    if (two_liquids && liquid && t.size() < 14) lx2[static_cast<std::size_t>(i)] = "LX" + std::string(t) + "O";
  }
  auto& s = data::CSETUP;
  for (const StateVar& sv : kStateVars) s.*sv.index = 0;
  auto& d = data::CSOL5D;
  auto& iy = data::CUNTHM.IYVAR;
  const int np = data::CSOL2A.NP;
  if (!iy.allocated() || iy.size() < std::max(np, 1)) {
    if (iy.allocated()) iy.reset();
    iy.allocate(std::max({np, data::PROBQO.MAXVAP, 1}));
  }
  const int nv = data::CSOL3L.N(1);
  const auto& names = data::CSOL3B.NAMEV;
  auto set = [](base::Array<int, 1>& t, int i, int v) {
    if (t.allocated() && i >= 1 && i <= t.size()) t(i) = v;
  };
  for (int v = 1; v <= nv && v <= names.size(); ++v) {
    const std::string_view name = names(v).trimmed();
    for (int i = 1; i <= nu; ++i) {
      bool matched = false;
      if (name == vn(i).trimmed()) {
        matched = true;
        set(d.NVLOC, i, v);
        give_slot(v, 100 + i);
        if (!plain_solid(i)) {
          // The log variable follows; a species variable at the end of the table has none, and
          // gets 0 rather than the number v + 1 of a variable that does not exist.
          set(d.NALOC, i, v < nv ? v + 1 : 0);
          if (v < nv) give_slot(v + 1, 100 + ns + i);
        } else {
          set(d.NALOC, i, v);
        }
      } else if (e.IVAP(i) > 0 && !yname[static_cast<std::size_t>(i)].empty() && name == yname[static_cast<std::size_t>(i)]) {
        matched = true;
        set(d.NVLOC, i, v);
        give_slot(v, 100 + i);
        set(d.NALOC, i, v < nv ? v + 1 : 0);
        if (v < nv) give_slot(v + 1, 100 + ns + i);
        set(iy, i - 1, v);
      }
      const std::string& l2 = lx2[static_cast<std::size_t>(i)];
      if (!l2.empty() && name == l2) {
        set(d.NBLOC, i, v);
        give_slot(v, 100 + 3 * ns + i);
        if (v > 1) {
          set(d.NV2LOC, i, v - 1);
          give_slot(v - 1, 100 + 2 * ns + i);
        }
      }
      if (matched) break;
    }
    for (const StateVar& sv : kStateVars) {
      if (name != sv.name) continue;
      s.*sv.index = v;
      if (sv.slot > 0) give_slot(v, sv.slot);
    }
  }
}

// The log value written for a species whose amount is not positive: -300 for water and the
// species of the listed classes, else 0.
double absent_log(int i, bool with_ion_vap) {
  const auto& e = data::CSOL2E;
  const bool listed = i == 1 || e.IAQ(i) > 0 || e.ISOL(i) > 0 || e.ICPM(i) > 0 || e.ICPI(i) > 0 ||
                      (with_ion_vap && (e.IION(i) > 0 || e.IVAP(i) > 0));
  return listed ? kAbsentLog : 0.0;
}

// The activity sums "SSE3", "SSE4", "SSE5", "SSE6", "SSE10" (in this order) that the model
// defines by constants alone: a define equation of the variable whose right side holds only
// constant terms, and their sum (the last such definition of a variable holds).
struct ActivitySums {
  bool defined[5] = {false, false, false, false, false};
  double value[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
};

ActivitySums constant_activity_sums() {
  ActivitySums out;
  const auto& s = data::CSETUP;
  const int vars5[5] = {s.NSE3PT, s.NSE4PT, s.NSE5PT, s.NSE6PT, s.NSE10P};
  if (std::all_of(std::begin(vars5), std::end(vars5), [](int v) { return v <= 0; })) return out;
  constant_definitions(vars5, 5, out.defined, out.value);
  return out;
}

}  // namespace

void EQPSET1(double TK, double P, double N, double* W) {
  if (!property_layout_in_place()) build_layout();
  const auto& s = data::CSETUP;
  const auto& d = data::CSOL5D;
  const int nu = data::CSOL2A.NU, ns = nsmax();
  vars::set(s.NLIQPT, N);
  // The transport models and the unit conversions find "LIQMOL" through the services record,
  // which otherwise only a solve's layout fills: a state handed over right after a load would
  // give them no liquid (every transport property 0).
  data::CSERVS.IPLIQM = s.NLIQPT;
  double s2 = 0.0;
  for (int i = 1; i <= nu; ++i) s2 += W[ns + 4 + i];
  if (s2 > 0.0) vars::set(s.NTOPT, s2);
  for (int i = 1; i <= nu; ++i) {
    const int ix = vars::of(d.NVLOC, i);
    if (ix <= 0) continue;
    const double w = W[i - 1];
    vars::set(ix, w);
    vars::set(vars::of(d.NALOC, i), w > 0.0 ? std::log(w) : absent_log(i, true));
  }
  if (s2 > 0.0) {
    for (int i = 1; i <= nu; ++i) {
      const int ix2 = vars::of(d.NV2LOC, i);
      if (ix2 <= 0) continue;
      const double w = W[ns + 4 + i];
      const double x = w / s2;
      vars::set(ix2, x);
      vars::set(vars::of(d.NBLOC, i), w > 0.0 ? std::log(x) : absent_log(i, false));
    }
  }
  auto& on = data::CENGIN.ISRKON;
  on = 1;
  const auto& crit = data::CSOL2G.CRITSP;
  for (int j = 1; j <= data::CSOL2A.NP; ++j) {
    if (!NZERO(crit(1, j), 0.0) || !NZERO(crit(2, j), 0.0)) {
      on = 0;
      break;
    }
  }
  EQPSET2(TK, P);
}

void EQPSET2(double TK, double P) {
  auto& c = data::CENGIN;
  const auto& s = data::CSETUP;
  data::CUNTHM.IRESET = 9073;
  c.U5SKIP = 0;
  vars::set(s.NTPTR, TK);
  vars::set(s.NPTPTR, P);
  if (s.NAQSPT > 0) vars::set(s.NAQSPT, USER20(1));
  inter1_at(TK);
  const int npairs = data::CSOL2A.NS;
  const auto& val = data::CSOL2B.NSVAL;
  // The charge products of the pairs, in a scratch vector kept from call to call (this runs at
  // every activity update of the estimate).
  KeptVector<double> z(static_cast<std::size_t>(std::max(npairs, 1)), 0.0);
  for (int k = 1; k <= npairs && k <= val.size(); ++k) z[static_cast<std::size_t>(k - 1)] = std::fabs(val(k));
  const base::ArrayRef<const double, 1> zr(z.data(), static_cast<base::idx>(z.vec().size()));
  c.KCOMP = 1;
  double t = TK, I = 0.0, nc = npairs;
  USER2(t, zr, I, nc);
  // The pair terms' ionic strength routine has stored the composition's own strength in "I"
  // and handed back the one held at 100.
  const double composition_strength = vars::value(s.NIPTR);
  if (I <= 0.0) I = 1e-6;
  if (I > 200.0) I = 200.0;
  // "I" is the composition's ionic strength, as a solve's model defines it: the activity terms
  // below take the strength held at 100, but the routines that read "I" (the Pitzer equations,
  // the density) took the held value here and the uncapped one in a solve, so a brine above 100
  // had another density, volume and enthalpy at the property routine than the solve's answer.
  vars::set(s.NIPTR, data::CSOL127.MSEFRAME < 1 ? std::max(composition_strength, I) : I);
  if (data::CSOL127.MSEFRAME == 1) return;
  USER4(t, zr, I, nc);
  nc = data::CSOL2F.NPITAQ;
  if (nc > 0) {
    USER6(t, zr, I, nc);
    USER7(t, zr, I, nc);
    USER8(t, zr, I, nc);
  }
  // The activity sums take the model's own definition where it is a constant (an ideal model
  // defines its Debye-Hueckel and neutral sums as 0); the others are refreshed through the
  // built-in functions that define them.
  const ActivitySums fixed = constant_activity_sums();
  auto refresh = [&](int v, int k, auto built_in) {
    if (v <= 0) return;
    vars::set(v, fixed.defined[k] ? fixed.value[k] : built_in());
  };
  refresh(s.NSE3PT, 0, [] { return USER20(23); });
  refresh(s.NSE4PT, 1, [] { return USER20(24); });
  refresh(s.NSE6PT, 3, [] { return USER20(25); });
  refresh(s.NSE10P, 4, [] { return USER20(26); });
  refresh(s.NSE5PT, 2, [&] { return USER23(TK, I, 1); });
}

void EQPSET3(int& IERR) {
  IERR = 0;
  auto& on = data::CENGIN.ISRKON;
  const int np = data::CSOL2A.NP;
  if (np == 0) {
    IERR = 1;
    on = 0;
    return;
  }
  on = 1;
  const auto& crit = data::CSOL2G.CRITSP;
  for (int j = 1; j <= np; ++j) {
    if (!NZERO(crit(1, j), 0.0) || !NZERO(crit(2, j), 0.0)) {
      on = 0;
      IERR = 1;
      return;
    }
  }
}

namespace {

// Makes a per-member table hold at least N entries (its contents are rewritten by the caller).
template <class T>
void ensure_members(base::Array<T, 1>& a, int n) {
  if (a.allocated() && a.size() >= n) return;
  if (a.allocated()) a.reset();
  a.allocate(std::max(n, 1));
}

bool member_list_in_place() {
  const auto& c = data::CENGIN;
  if (c.NSMEMB <= 0 || c.NXMED <= 0 || !c.ISMSPC.allocated() || c.ISMSPC(1) <= 0) return false;
  const int v = c.ISMVAR(1);
  const auto& kv = data::CSOL3L.KV;
  return kv.allocated() && v >= 1 && v <= kv.extent(2) && kv(8, v) > 0;
}

bool has_component(int s, int code) {
  const auto& nc = data::CSOL2A.NCOMP;
  for (int d = 1; d <= 10; ++d) {
    if (nc(d, s) < 1) return false;
    if (nc(d, s) == code) return true;
  }
  return false;
}

// Exchange charge of solid member species s: the larger charge magnitude of the two partners
// in the first reaction that lists s (0 when none does).
double exchange_charge(int s) {
  const auto& sp = data::CSOL2C.KRSPEC;
  const auto& z = data::CSOL2F.ZERM;
  const int nk = std::min<int>(data::CSOL2A.NK, static_cast<int>(sp.extent(2)));
  for (int r = 1; r <= nk; ++r) {
    int m = 0;
    for (int p = 1; p <= 10 && p <= sp.extent(1); ++p) {
      if (sp(p, r) <= 0) break;
      if (sp(p, r) == s) {
        m = p;
        break;
      }
    }
    if (m == 0) continue;
    const int a = m <= 2 ? 3 : 1;
    double zz = 0.0;
    for (int p : {a, a + 1}) {
      const int q = p <= sp.extent(1) ? sp(p, r) : 0;
      if (q >= 1 && q <= z.size()) zz = std::max(zz, std::fabs(z(q)));
    }
    return zz;
  }
  return 0.0;
}

// Exchange medium of member species s with exchange charge z: its first component that no ion
// (charged member) or neutral aqueous species (uncharged member) has; 0 when there is none.
int exchange_medium(int s, double z) {
  const auto& nc = data::CSOL2A.NCOMP;
  const auto& e = data::CSOL2E;
  const int nu = data::CSOL2A.NU;
  for (int c = 1; c <= 10; ++c) {
    const int code = nc(c, s);
    if (code == 0) return 0;
    bool shared = false;
    for (int j = 2; j <= nu && !shared; ++j) {
      const bool kind = z != 0.0 ? e.IION(j) != 0 : e.IAQ(j) != 0;
      shared = kind && has_component(j, code);
    }
    if (!shared) return code;
  }
  return 0;
}

// Rebuilds the solid-member list; false when a member has no exchange medium (reported). With
// SLOTS the variables that name a species get their value slots 100 + species (the property
// set-up's layout); without, the value slots of a solve's layout are left alone.
bool build_members(bool slots) {
  build_classes();
  auto& c = data::CENGIN;
  const int nu = data::CSOL2A.NU;
  const int nv = data::CSOL3L.N(1);
  const auto& names = data::CSOL3B.NAMEV;
  const auto& vn = data::CSOL2J.VNAME;
  const int cap = std::max(nu, 1);
  ensure_members(c.ISMVAR, cap);
  ensure_members(c.ISMSPC, cap);
  ensure_members(c.SMNAME, cap);
  ensure_members(c.ISMGRP, cap);
  ensure_members(c.ZSMEMB, cap);
  c.NSMEMB = 0;
  c.ISMVAR.fill(0);
  c.ISMSPC.fill(0);
  c.ISMGRP.fill(0);
  c.ZSMEMB.fill(0.0);
  for (int v = 1; v <= nv && v <= names.size(); ++v) {
    const std::string_view name = names(v).trimmed();
    int i = 0;
    for (int k = 1; k <= nu; ++k)
      if (name == vn(k).trimmed()) {
        i = k;
        break;
      }
    if (i == 0) continue;
    if (slots) give_slot(v, 100 + i);
    if (!solid_member(i) || c.NSMEMB >= cap) continue;
    const int k = ++c.NSMEMB;
    c.ISMVAR(k) = v;
    c.ISMSPC(k) = i;
    c.SMNAME(k) = vn(i);
  }
  const auto& e = data::CSOL2E;
  for (int k = 1; k <= c.NSMEMB; ++k) {
    const int s = c.ISMSPC(k);
    if (e.ISOL(s) <= 0) continue;
    c.ZSMEMB(k) = exchange_charge(s);
    const int medium = exchange_medium(s, c.ZSMEMB(k));
    if (medium == 0) {
      ERRPRS(14, 0, 0, 0.0, 0.0, vn(s).view(), "");
      return false;
    }
    int g = 0;
    for (int q = 1; q <= c.NXMED; ++q)
      if (c.IXMEDC(q) == medium) g = q;
    if (g == 0 && c.NXMED < c.IXMEDC.size()) {
      g = ++c.NXMED;
      c.IXMEDC(g) = medium;
    }
    c.ISMGRP(k) = g;
  }
  set_solid_solution_layout();
  for (int i = 1; i < c.NSMEMB; ++i)
    for (int j = i + 1; j <= c.NSMEMB; ++j)
      if (c.ISMSPC(j) <= c.ISMSPC(i)) {
        std::swap(c.ISMSPC(i), c.ISMSPC(j));
        std::swap(c.ISMVAR(i), c.ISMVAR(j));
        std::swap(c.SMNAME(i), c.SMNAME(j));
        std::swap(c.ISMGRP(i), c.ISMGRP(j));
        std::swap(c.ZSMEMB(i), c.ZSMEMB(j));
      }
  return true;
}

}  // namespace

bool solid_member_list() { return member_list_in_place() || build_members(false); }

void EQPSET4(int MODE, const double* W) {
  if (!member_list_in_place()) {
    // Where a layout is in place (a solve's, or the one the property set-up gave the species'
    // variables), the list is rebuilt without giving value slots: slots 100 + species over a
    // solve's layout moved its values (after a solve on a model without an exchanger, the
    // derived variables of water and the ions read 0). Without a layout the members get the
    // property set-up's slots.
    if (!build_members(!property_layout_in_place())) return;
    if (MODE < 1) return;
  }
  const auto& c = data::CENGIN;
  for (int k = 1; k <= c.NSMEMB; ++k) {
    const int s = c.ISMSPC(k);
    if (s > 0) vars::set(c.ISMVAR(k), W[s - 1]);
  }
}

}  // namespace elec
