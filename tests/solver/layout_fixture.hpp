// Test fixture of the solver: a shipped model read into fresh engine storage and laid out the
// way the set-up lays out a point (variables by state, equations by class, the value positions,
// the value-position index and the equation sections of AV), with the values of a state by
// variable name.
#pragma once

#include <map>
#include <string>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace solvertest {

enum class Shipped { kH2oNacl = 0, kH2oNaclPitzer = 1, kH2oKclNaclPitzer = 2 };

// Reads shipped model `which` into fresh engine storage; returns READDB's IERR.
inline int load_shipped(const fixture::TempDir& dir, Shipped which) {
  fixture::allocate_engine_storage();
  const auto models = tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR));
  return fixture::read_spec(dir, tools::build_model(models[static_cast<std::size_t>(which)]));
}

// Lays out the loaded model as a full layout does: every variable and equation one element,
// the ordering list by state and class, the positions (variables, then the equation blocks 13,
// 11, 17, 15, 16, 12), then SPN3 and SPVALS with the current input values, then the equation
// sections and the Newton step. Returns the next free position of AV. With `unit_sizes` off
// the element counts KV(7, .) and KE(3, .) stay as the caller set them.
inline int lay_out(bool unit_sizes = true) {
  auto& l = data::CSOL3L;
  auto& m = data::CSOL3M;
  const int nvar = l.N(1), neq = l.N(2);
  if (unit_sizes) {
    for (int v = 1; v <= nvar; ++v) l.KV(7, v) = 1;
    for (int e = 1; e <= neq; ++e) l.KE(3, e) = 1;
  }
  auto& list = m.A2;
  m.NDIR(1, 1) = 1;
  int j = 1;
  for (int k = 1; k <= 20; ++k) {
    const int kind = k % 10;
    if (k <= 10) {
      for (int v = 1; v <= nvar; ++v)
        if (!data::CSOL3B.NAMEV(v).blank() && l.KV(5, v) == kind) list(j++) = v;
    } else {
      for (int e = 1; e <= neq; ++e)
        if (l.KE(1, e) == kind) list(j++) = e;
    }
    m.NDIR(k, 2) = j - m.NDIR(k, 1);
    m.NDIR(k + 1, 1) = j;
  }
  int p = 1;
  for (int k = 1; k <= 10; ++k)
    for (int i = m.NDIR(k, 1); i < m.NDIR(k, 1) + m.NDIR(k, 2); ++i) {
      l.KV(8, list(i)) = p;
      p += l.KV(7, list(i));
    }
  for (const int k : {13, 11, 17, 15, 16, 12})
    for (int i = m.NDIR(k, 1); i < m.NDIR(k, 1) + m.NDIR(k, 2); ++i) {
      l.KE(4, list(i)) = p;
      p += l.KE(3, list(i));
    }
  int nelem = 0;
  elec::SPN3(j, nelem);
  l.AV.fill(0.0);
  data::CSOL3J.AVLOW.fill(-1.0e35);
  data::CSOL3J.AVUPP.fill(1.0e35);
  data::CENGIN.ISETUP = 1;
  int next = 0;
  elec::SPVALS(next, nelem);
  for (const int k : {13, 11, 17, 15, 16, 12}) {
    m.NADIR(k, 1) = next;
    for (int i = m.NDIR(k, 1); i < m.NDIR(k, 1) + m.NDIR(k, 2); ++i) next += l.KE(3, list(i));
    m.NADIR(k, 2) = next - m.NADIR(k, 1);
  }
  m.NADIR(50, 1) = 1;
  m.NADIR(50, 2) = m.NADIR(1, 2) * m.NADIR(1, 2);
  m.NADIR(46, 1) = next;
  m.NADIR(46, 2) = m.NADIR(1, 2);
  return next + m.NADIR(46, 2);
}

// What the set-up does before the layout: the special-variable locator (pointers, the terms'
// item numbers) and the block order of the residual evaluation.
inline void prepare_model() {
  elec::LAP6();
  auto& order = data::CSOL3N.A3;
  order.fill(0);
  order(1) = 13;
  bool definitions = false;
  for (int e = 1; e <= data::CSOL3L.N(2); ++e) definitions = definitions || data::CSOL3L.KE(1, e) == 2;
  order(2) = definitions ? 12 : 11;
  if (definitions) order(3) = 11;
}

// Input values of the variables from a state by name (a name the state lacks keeps 0).
inline void set_input_values(const std::map<std::string, double>& state) {
  auto& l = data::CSOL3L;
  for (int v = 1; v <= l.N(1); ++v) {
    const auto it = state.find(std::string(data::CSOL3B.NAMEV(v).trimmed()));
    data::CSOL3E.XVARINI(v) = it == state.end() ? 0.0 : it->second;
  }
}

}  // namespace solvertest
