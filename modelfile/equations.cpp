// The last sections of a full read: the expression tables, the derived-property table, the
// model counters, the equation and variable tables, the variable names with their sorted
// index; then the molar-mass check and the reaction-to-variable index.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "data/records.hpp"
#include "modelfile/alloy_elements.hpp"
#include "modelfile/derived.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"

namespace elec {

void LAP25() {
  static const struct {
    const char* name;
    int on;
  } fixed[22] = {{"OSPRES", 1},   {"ORP", 1},        {"ECOND", 2},      {"ECONDM", 2},     {"VISABS", 2},
                 {"VISREL", 2},   {"CP", 2},         {"ECOND2", 2},     {"ECONDM2", 2},    {"VISABS2", 2},
                 {"VISREL2", 2},  {"VISGAS", 2},     {"THERMGAS", 2},   {"STDLIQ1VOL", 1}, {"STDLIQ2VOL", 1},
                 {"STDVAPVOL", 1}, {"STDSOLVOL", 1}, {"THERMLIQ", 2},   {"THERMLIQ2", 2},  {"SURFTENS", 2},
                 {"SURFTENS2", 2}, {"IFTENS", 2}};
  auto& names = data::CSOL114.DPNAME;
  auto& sw = data::CSOL114.DPSWIT;
  const long long cap = std::min(names.size(), sw.size());
  auto put = [&](long long k, std::string_view name, int dflt) {
    if (k > cap) return;
    names(k) = name;
    if (sw(k) <= 0) sw(k) = dflt;
  };
  for (int k = 1; k <= 22; ++k) put(k, fixed[k - 1].name, fixed[k - 1].on);
  if (cap >= 7 && sw(7) == 2) data::CSOLRD.CPSWFL = 1;
  const auto& e = data::CSOL2E;
  const auto& v = data::CSOL2J.VNAME;
  long long k = 22;
  for (long long s = 1; s <= data::CSOL2A.NU; ++s) {
    if (s > 1 && e.IAQ(s) <= 0 && e.IION(s) <= 0 && e.IVAP(s) <= 0) continue;
    put(++k, "D_" + std::string(v(s).view().substr(0, 14)), 2);
  }
}

}  // namespace elec

namespace modelfile {

namespace {

// Number of derived-property entries the species of the model need (22 fixed ones first).
long long derived_property_entries() {
  const auto& e = data::CSOL2E;
  long long k = 22;
  for (long long s = 1; s <= data::CSOL2A.NU; ++s)
    if (s == 1 || e.IAQ(s) > 0 || e.IION(s) > 0 || e.IVAP(s) > 0) ++k;
  return k;
}

// One record of integers that fills a row of a two-dimensional table.
void row_table(DbsInput& in, base::Array<int, 2>& a, int row, long long n, std::string_view name) {
  require_block(in, a, row, n, name);
  in.read_ints(n, 3, [&](long long k, int v) { a(row, k) = v; });
}

}  // namespace

void read_equation_system(ReadContext& cx) {
  DbsInput& in = cx.in;
  auto& rd = data::CSOLRD;
  auto& x = data::CSOL99;
  in.set_section("expression tables");
  in.read_ints(4, 3, [&](long long k, int v) {
    (k == 1 ? rd.NEXEQ : k == 2 ? rd.NEXTRM : k == 3 ? rd.NEXARG : rd.NEXNAM) = v;
  });
  const bool named = rd.NEXNAM >= 2;
  int_table(in, x.EXEQPT, rd.NEXEQ + 1LL, "EXEQPT");
  int_table(in, x.EXTRM1, rd.NEXTRM, "EXTRM1");
  int_table(in, x.EXTRM2, rd.NEXTRM, "EXTRM2");
  real_table(in, x.EXTRMC, rd.NEXTRM, "EXTRMC");
  int_table(in, x.EXTRM3, rd.NEXTRM, "EXTRM3");
  if (named) int_table(in, x.EXTRM4, rd.NEXTRM, "EXTRM4");
  int_table(in, x.EXARGI, rd.NEXARG, "EXARGI");
  real_table(in, x.EXARGV, rd.NEXARG, "EXARGV");
  if (named) name_table(in, x.EXNAME, rd.NEXNAM, "EXNAME");

  in.set_section("derived-property table");
  const long long need = derived_property_entries();
  in.require_fit(need, std::min(data::CSOL114.DPNAME.size(), data::CSOL114.DPSWIT.size()),
                 "derived-property entry", "DPNAME");
  elec::LAP25();

  in.set_section("model counters");
  auto& l = data::CSOL3L;
  in.require_fit(29, l.N.size(), "model counter", "N");
  in.read_ints(30, 3, [&](long long k, int v) {
    if (k <= 29) l.N(k) = v;
    else l.ITER = v;
  });
  const int nvar = l.N(1), neq = l.N(2), npair = l.N(3);
  // The tables of the equation system follow, as many entries as these counters say.
  if (nvar < 0 || neq < 0 || npair < 0)
    in.fail("the counters of variables, equations and structure pairs (" + std::to_string(nvar) + ", " +
            std::to_string(neq) + ", " + std::to_string(npair) + ") must not be negative");
  if (const int n = l.N(13); n >= 1) int_table(in, data::CSOL101.SPNLST, n, "SPNLST");
  in.set_section("equation table");
  for (int row : {1, 2, 5}) row_table(in, l.KE, row, neq, "KE");
  in.set_section("variable table");
  for (int row : {5, 6}) row_table(in, l.KV, row, nvar, "KV");
  in.set_section("structure pairs");
  auto& z = data::CSOL3M.NZPAIR;
  if (npair > 0) {
    in.require_fit(npair, z.allocated() ? z.extent(1) : 0, "N(3) (structure pairs)", "NZPAIR");
    if (z.extent(2) < 2) in.require_fit(2, z.extent(2), "structure pair", "NZPAIR");
  }
  in.read_ints(npair > 0 ? 2LL * npair : 0, 3, [&](long long k, int v) { z((k - 1) / 2 + 1, (k - 1) % 2 + 1) = v; });
  if (const int n = l.N(6); n >= 1) {
    in.set_section("structure table");
    int_table(in, data::CSOL10A.SPXTAB, 3, n, "SPXTAB");
  }
  in.set_section("variable names");
  name_table(in, data::CSOL3B.NAMEV, nvar, "NAMEV");
  // Each variable has a name that starts in the first column: a blank name, or one that starts
  // with a blank, is a line read where the names are not (a section that did not end where its
  // counts say, a cut file). A name may repeat: a later variable of a reaction's name is the one
  // that the reaction's lookup finds.
  {
    const auto& v = data::CSOL3B.NAMEV;
    for (int m = 1; m <= nvar; ++m)
      if (v(m).blank() || v(m).view().front() == ' ')
        in.fail("variable " + std::to_string(m) + " has no name, or a name that starts with a blank");
  }
  elec::INITIALIZENAMEV(data::CSOL3B.NAMEV, nvar);
}

namespace {

// The molar mass of one entry from its composition and the element table; false when a
// component's element is missing or has no mass.
bool composed_mass(const base::Array<int, 2>& code, const base::Array<double, 2>& coef, long long i,
                   double& sum, bool& any_component) {
  const auto& t = data::CSOL73;
  bool checkable = true;
  sum = 0.0;
  any_component = false;
  for (long long k = 1; k <= std::min<long long>(10, code.extent(1)); ++k) {
    const int c = code(k, i);
    if (c <= 0) continue;
    any_component = true;
    const long long at = element_entry(c);
    if (at == 0 || at > t.ELTMAS.size() || t.ELTMAS(at) <= 0.0) {
      checkable = false;
      continue;
    }
    if (checkable) sum += coef(k, i) * t.ELTMAS(at);
  }
  return checkable;
}

void check_masses(DbsInput& in, const base::Array<int, 2>& code, const base::Array<double, 2>& coef,
                  base::Array<double, 1>& mass, const base::Array<base::C16, 1>& names, int n) {
  for (long long i = 1; i <= n; ++i) {
    double sum = 0.0;
    bool any = false;
    if (!composed_mass(code, coef, i, sum, any)) continue;
    if (!std::isfinite(sum))
      in.fail("the molar mass of " + std::string(names(i).trimmed()) +
              " from its composition is not a finite number");
    // An entry without any component has no composed mass (0): it is reported as any other
    // entry whose stored mass differs from it by more than 0.1, and keeps its stored mass
    // rather than taking 0, which later divisions by the mass cannot stand.
    if (std::abs(sum - mass(i)) > 0.1) elec::ERRPRS(41, 0, 0, 0.0, 0.0, names(i).view(), "");
    if (any) mass(i) = sum;
  }
}

}  // namespace

void finish_read(ReadContext& cx) {
  DbsInput& in = cx.in;
  in.set_section("molar-mass check");
  const auto& a = data::CSOL2A;
  auto& f = data::CSOL2F;
  check_masses(in, a.NICOMP, a.CIROMP, f.AMWIN, data::CSOL2J.SPNAME, a.NI);
  check_masses(in, a.NCOMP, a.CROMP, f.AMWSPE, data::CSOL2J.VNAME, a.NU);
  check_reaction_balance(cx);
  in.set_section("molar-mass check");
  data::CSOL2A.JGENEQA = 0;
  auto& rx = data::CSOL5P.RXNVAR;
  rx.fill(0);
  in.require_fit(a.NK, rx.size(), "NK (reactions)", "RXNVAR");
  std::unordered_map<std::string_view, int> last;
  const auto& names = data::CSOL3B.NAMEV;
  for (int m = 1; m <= data::CSOL3L.N(1); ++m) last[names(m).view()] = m;
  for (int j = 1; j <= a.NK; ++j) {
    const auto it = last.find(data::CSOL2J.AKNAME(j).view());
    if (it != last.end()) rx(j) = it->second;
  }
  elec::MAPHYDRCARB();
}

}  // namespace modelfile
