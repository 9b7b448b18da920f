// Hand-made equation tables for the solver's tests: a few variables, equations made of terms,
// laid out as the set-up lays out a point.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/function_doubles.hpp"
#include "solver/layout_fixture.hpp"

namespace solvertest {

using namespace data;

inline double residual(int row) { return CSOL3L.AV(CSOL3M.NADIR(11, 1) + row - 1); }

// Hand-made equation tables. Variables: 1 "X" (unknown), 2 "Y" (input), 3 "D" (defined),
// 4 "E" (defined). Terms are given per equation; the defined variable leads a definition.
struct Term {
  int kind;
  int coef;
  int item;
  double constant;
  std::string text;
};
struct Eq {
  int cls;
  std::vector<Term> terms;
  int values = 1;
};

inline Term var(int v, int coef = 1) { return {2, coef, v, 0.0, ""}; }
inline Term con(double c, int coef = 1) { return {3, coef, 0, c, ""}; }
inline Term txt(const std::string& t) { return {4, 1, 0, 0.0, t}; }
inline Term fun(int coef = 1) { return {1, coef, 0, 0.0, ""}; }

class Blocks : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_engine_storage(); }
  void TearDown() override {
    solvertest::usval_hook() = nullptr;
    data::fresh_state();
  }
  // Writes the tables and lays the system out; X = 2, Y = 5.
  void build(const std::vector<Eq>& eqs) {
    auto& l = CSOL3L;
    auto& x = CSOL99;
    const char* names[] = {"X", "Y", "D", "E"};
    const int state[] = {1, 2, 2, 2};
    l.N(1) = 4;
    for (int v = 1; v <= 4; ++v) {
      CSOL3B.NAMEV(v) = names[v - 1];
      l.KV(5, v) = state[v - 1];
      l.KV(7, v) = 1;
    }
    CSOL3E.XVARINI(1) = 2.0;
    CSOL3E.XVARINI(2) = 5.0;
    int t = 1, seg = 1, k = 0;
    l.N(2) = static_cast<int>(eqs.size());
    bool definitions = false;
    for (std::size_t i = 0; i < eqs.size(); ++i) {
      const int e = static_cast<int>(i) + 1;
      l.KE(1, e) = eqs[i].cls;
      l.KE(3, e) = eqs[i].values;
      definitions = definitions || eqs[i].cls == 2;
      x.EXEQPT(e) = t;
      int nvars = 0;
      for (const Term& term : eqs[i].terms) {
        x.EXTRM1(t) = term.kind;
        x.EXTRM2(t) = term.coef;
        x.EXTRMC(t) = term.kind == 3 ? term.constant : term.item;
        CSOL100.A1(t) = term.item;
        x.EXTRM4(t) = seg;
        for (std::size_t c = 0; c < term.text.size(); c += 16) x.EXNAME(seg++) = term.text.substr(c, 16);
        if (term.kind == 2) {
          ++nvars;
          CSOL3M.NZPAIR(++k, 1) = 1;
          CSOL3M.NZPAIR(k, 2) = term.item;
        }
        ++t;
      }
      l.KE(5, e) = nvars;
    }
    x.EXEQPT(l.N(2) + 1) = t;
    x.EXTRM4(t) = seg;
    l.N(3) = k;
    auto& order = CSOL3N.A3;
    order(1) = 13;
    order(2) = definitions ? 12 : 11;
    order(3) = definitions ? 11 : 0;
    solvertest::lay_out(false);
  }
  double value(int v) { return CSOL3L.AV(CSOL3L.KV(8, v)); }
};

}  // namespace solvertest
