// Creates the result caches of the water and standard-state routines empty, as the
// allocation step leaves them, and releases them (shared by the thermo tests and benchmarks).
#pragma once

#include "data/records.hpp"

namespace thermo_test {

template <class A, class... N>
void fresh(A& a, N... n) {
  a.reset();
  a.allocate(n...);
}

inline void make_caches() {
  auto& h = data::CMDHGK;
  for (auto* a : {&h.DHGKC, &h.DPDDC, &h.DPDTC, &h.D2TTC, &h.D2TDC, &h.D2DDC, &h.GHGKC,
                  &h.HHGKC, &h.THGKC, &h.PHGKC, &h.SHGKC})
    fresh(*a, 20);
  auto& e = data::CMEPCN;
  e.NEPSC = 5;
  for (auto* a : {&e.TEPSC, &e.PEPSC, &e.EPSC}) fresh(*a, 4, 5);
  auto& o = data::CMOMCN;
  o.NOMC = 6;
  for (auto* a : {&o.TOMC, &o.POMC, &o.VOMC}) fresh(*a, 4, 6);
  fresh(data::CSOL18.WHKF, 25);
  auto& k = data::CSOL146;
  k.NCACHE = 10;
  for (auto* a : {&k.HKFCT, &k.HKFCP, &k.HKFCV}) fresh(*a, 10, 6, 10);
}

inline void drop_caches() {
  auto& h = data::CMDHGK;
  for (auto* a : {&h.DHGKC, &h.DPDDC, &h.DPDTC, &h.D2TTC, &h.D2TDC, &h.D2DDC, &h.GHGKC,
                  &h.HHGKC, &h.THGKC, &h.PHGKC, &h.SHGKC})
    a->reset();
  auto& e = data::CMEPCN;
  for (auto* a : {&e.TEPSC, &e.PEPSC, &e.EPSC}) a->reset();
  auto& o = data::CMOMCN;
  for (auto* a : {&o.TOMC, &o.POMC, &o.VOMC}) a->reset();
  data::CSOL18.WHKF.reset();
  auto& k = data::CSOL146;
  for (auto* a : {&k.HKFCT, &k.HKFCP, &k.HKFCV}) a->reset();
}

}  // namespace thermo_test
