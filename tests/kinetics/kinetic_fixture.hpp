// A small kinetic model for the rate tests: named variables with values (NAMEV, KV row 8, AV),
// four species and the kinetic tables at NR reactions.
//
// Species: 1 H2O, 2 AAQ (aqueous), 3 BAQ (aqueous), 4 CPPT (solid, amount in "LCPPT"). Each has
// its value variable (name), its logarithmic variable ("L" + name) and its activity term ("A" +
// name); AAQ and BAQ have diffusivity variables "D_AAQ", "D_BAQ".
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "services/names.hpp"
#include "tests/functions/variables.hpp"

namespace kintest {

template <class A, class... N>
void fresh(A& a, N... n) {
  functest::fresh(a, n...);
  a.fill({});
}

// Variables named and valued as given (the value of variable v at AV(v + 3)), as a new layout:
// located variables are looked up again.
inline void make_variables(const std::vector<std::pair<std::string, double>>& vars) {
  functest::make_variables(vars);
  ++data::CENGIN.LAYSTP;
}

inline int var(const std::string& name) { return elec::LOOKUPNAMEV(name); }
inline double get(const std::string& name) { return data::CSOL3L.AV(data::CSOL3L.KV(8, var(name))); }
inline void set(const std::string& name, double x) { data::CSOL3L.AV(data::CSOL3L.KV(8, var(name))) = x; }

// The species, their classes and variable links, the keyword slots and NR empty kinetic
// reactions. `extra` adds further variables (KEQ variables, rates, extents ...).
inline void make_model(int nr, std::vector<std::pair<std::string, double>> extra = {}) {
  data::fresh_state();
  std::vector<std::pair<std::string, double>> v = {
      {"T", 300.0},     {"PT", 1.0},       {"PH", 7.0},        {"LIQMOL", 50.0},  {"SOLMOL", 2.0},
      {"VOLLIQ", 1000.0}, {"VOLSOL", 500.0}, {"TSTEP", 0.5},     {"H2O", 0.9},      {"LH2O", 0.0},
      {"AH2O", 0.0},    {"AAQ", 0.01},     {"LAAQ", std::log(0.1)}, {"AAAQ", std::log(0.5)},
      {"BAQ", 0.02},    {"LBAQ", std::log(0.2)}, {"ABAQ", 0.0}, {"CPPT", 4.0},     {"LCPPT", 4.0},
      {"ACPPT", 0.0},   {"D_AAQ", 1e-9},   {"D_BAQ", 2e-9}};
  v.insert(v.end(), extra.begin(), extra.end());
  make_variables(v);
  auto& a = data::CSOL2A;
  a.NU = 4;
  const char* names[] = {"H2O", "AAQ", "BAQ", "CPPT"};
  fresh(data::CSOL2J.VNAME, 4);
  fresh(data::CSOL5D.NVLOC, 4);
  fresh(data::CSOL5D.NALOC, 4);
  fresh(data::CSOL5D.NV2LOC, 4);
  fresh(data::CSOL5D.NBLOC, 4);
  for (int s = 1; s <= 4; ++s) {
    data::CSOL2J.VNAME(s) = names[s - 1];
    data::CSOL5D.NVLOC(s) = var(names[s - 1]);
    data::CSOL5D.NALOC(s) = var(std::string("L") + names[s - 1]);
  }
  auto& e = data::CSOL2E;
  for (auto* t : {&e.IAQ, &e.IION, &e.ISOL, &e.IVAP, &e.IDOT, &e.IPPT}) fresh(*t, 4);
  e.IAQ(2) = 1;
  e.IAQ(3) = 1;
  e.IPPT(4) = 1;
  // Variable types as the set-up gives them: water 6, aqueous 1, the solid an amount (0).
  fresh(data::CSOL5D.NVTYP, 4);
  data::CSOL5D.NVTYP(1) = 6;
  data::CSOL5D.NVTYP(2) = data::CSOL5D.NVTYP(3) = 1;
  auto& st = data::CSETUP;
  st.NTPTR = var("T");
  st.NPTPTR = var("PT");
  st.NPHPT = var("PH");
  st.NLIQPT = var("LIQMOL");
  st.NSMLPT = var("SOLMOL");
  st.NVLQPT = var("VOLLIQ");
  st.NVSLPT = var("VOLSOL");
  st.NTSPTR = var("TSTEP");
  data::CSOLRD.NKINR = nr;
  auto& f = data::CSOL5F;
  fresh(f.KINSPC, 20, nr);
  fresh(f.KINCOF, 20, nr);
  fresh(f.KINPAR, 26, nr);
  fresh(f.KINPR2, 2, nr);
  fresh(f.KINTYP, nr);
  fresh(f.KFOR, nr);
  fresh(f.KREV, nr);
  fresh(f.RFOR, nr);
  fresh(f.RREV, nr);
  fresh(f.NRATPT, nr);
  fresh(f.NEXTPT, nr);
}

// Term i of reaction k: species s, coefficient c, order ord.
inline void term(int k, int i, int s, double c, double ord) {
  auto& f = data::CSOL5F;
  f.KINSPC(i, k) = s;
  f.KINCOF(i, k) = c;
  f.KINPAR(6 + i, k) = ord;
}

}  // namespace kintest
