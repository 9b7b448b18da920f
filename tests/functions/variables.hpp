// A small set of named model variables (NAMEV, KV row 8, AV) for the built-in function tests,
// and the term tables of built-in-function terms written directly.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "services/names.hpp"

namespace functest {

template <class A, class... N>
void fresh(A& a, N... n) {
  a.reset();
  a.allocate(n...);
}

// Variables 1..n named and valued as given; the value of variable v sits at AV(v + 3) so that
// a read that skips KV row 8 is caught.
inline void make_variables(const std::vector<std::pair<std::string, double>>& vars) {
  const int n = static_cast<int>(vars.size());
  fresh(data::CSOL3L.N, 2);
  data::CSOL3L.N(1) = n;
  fresh(data::CSOL3B.NAMEV, n + 1);
  fresh(data::CSOL3L.KV, 8, n + 1);
  fresh(data::CSOL3L.AV, n + 4);
  for (int v = 1; v <= n; ++v) {
    data::CSOL3B.NAMEV(v) = vars[static_cast<std::size_t>(v - 1)].first;
    data::CSOL3L.KV(8, v) = v + 3;
    data::CSOL3L.AV(v + 3) = vars[static_cast<std::size_t>(v - 1)].second;
  }
  elec::INITIALIZENAMEV();
}

inline void set_value(const std::string& name, double x) {
  data::CSOL3L.AV(data::CSOL3L.KV(8, elec::LOOKUPNAMEV(name))) = x;
}

// One built-in-function argument: code 1 a constant, code 2 a variable number.
struct Arg {
  int code;
  double value;
};

// Term tables holding one built-in-function term per entry of `terms` (function number and
// its arguments, stored one after another), as the reader and LAP6 leave them.
inline void make_terms(const std::vector<std::pair<double, std::vector<Arg>>>& terms) {
  int nargs = 0;
  for (const auto& t : terms) nargs += static_cast<int>(t.second.size());
  const int nt = static_cast<int>(terms.size());
  auto& x = data::CSOL99;
  fresh(x.EXTRM1, nt);
  fresh(x.EXTRMC, nt);
  fresh(x.EXTRM3, nt);
  fresh(x.EXARGI, nargs + 1);
  fresh(x.EXARGV, nargs + 1);
  fresh(data::CSOL100.A1, nt);
  fresh(data::CSOL100.A2, nargs + 1);
  data::CSOLRD.NEXTRM = nt;
  data::CSOLRD.NEXARG = nargs;
  int j = 1;
  for (int k = 1; k <= nt; ++k) {
    const auto& t = terms[static_cast<std::size_t>(k - 1)];
    x.EXTRM1(k) = 1;
    x.EXTRMC(k) = t.first;
    x.EXTRM3(k) = j;
    data::CSOL100.A1(k) = static_cast<int>(std::lround(t.first));
    for (const Arg& a : t.second) {
      x.EXARGI(j) = a.code;
      x.EXARGV(j) = a.value;
      data::CSOL100.A2(j) = static_cast<int>(a.value);
      ++j;
    }
  }
}

}  // namespace functest
