// Hand-made engine states for the phase routines: named variables with values, species with
// their class markers, algebraic equations whose residual is a given constant, and solid slots
// paired with those equations, written into freshly allocated engine storage.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/fixture.hpp"
#include "services/streams.hpp"
#include "thermo/vars.hpp"

namespace phasetest {

using namespace data;

// ln 55.508...: the scale between the molality and mole-fraction forms of a constant.
inline constexpr double kScale = 4.016531661798922;

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    // The per-species activity-term tables are made by their user, outside the allocation that
    // a fresh state undoes: a test starts without the ones an earlier test's solve made.
    for (auto* t : {&CENGIN.SPAVAR, &CENGIN.SPAVAR2})
      if (t->allocated()) t->deallocate();
    residuals_.clear();
    kinds_.clear();
    CSOL3L.N(1) = 0;
    CSOL3L.N(2) = 0;
    CSOL2A.NU = 0;
    CSOL2A.NI = 0;
    CSOL2A.NKA = 0;
    CSOL5L.NSOL = 0;
    CSOL3N.IOPTN(77) = 1;
    CENGIN.IPHSTA = 1;
    CSERVS.NMSUPP = 0;
    CSERVS.IPROUE = 0;
    CSERVS.IPRTRM = 0;
  }
  void TearDown() override { data::fresh_state(); }

  static void fresh_int(base::Array<int, 1>& a, int n) {
    a.reset();
    a.allocate(n);
  }

  // A named variable with its value; state 1 an unknown, 2 fixed. Returns its number.
  int var(const std::string& name, double value, int state = 1) {
    auto& l = CSOL3L;
    const int n = ++l.N(1);
    CSOL3B.NAMEV(n) = name;
    l.KV(5, n) = state;
    l.KV(8, n) = n;
    l.AV(n) = value;
    return n;
  }
  double value(int v) const { return elec::vars::value(v); }
  double value(const std::string& name) const { return elec::vars::by_name(name); }

  // A species named `name` whose value variable is v (its log variable lv, v when 0).
  int species(const std::string& name, int v, int lv = 0) {
    const int i = ++CSOL2A.NU;
    CSOL2J.VNAME(i) = name;
    CSOL5D.IVS(i) = v;
    CSOL5D.ILVS(i) = lv > 0 ? lv : v;
    CSOL5H.ISPON(i) = 1;
    return i;
  }

  // A liquid sodium chloride point for the scaling tendencies: "LIQMOL", "T" (25 C), "PT"
  // (1 atm), water, the ions (log variables LNAION, LCLION) and the solid NACLPPT, with one
  // listed solid, halite: NaCl(s) = Na+ + Cl-, dG_r -2163 cal/mol at 25 C (Helgeson 1978; Shock
  // and Helgeson 1988) in the van 't Hoff form, two solute particles. Returns "LIQMOL".
  int halite_scaling_point(int& na, int& cl) {
    const int liq = var("LIQMOL", 55.508);
    CSETUP.NLIQPT = liq;
    CSETUP.NTPTR = var("T", 298.15, 2);
    CSETUP.NPTPTR = var("PT", 1.0, 2);
    species("H2O", var("H2O", 0.9));
    na = species("NAION", var("NAION", 0.0), var("LNAION", 0.0));
    cl = species("CLION", var("CLION", 0.0), var("LCLION", 0.0));
    species("NACLPPT", var("NACLPPT", 0.0));
    CENGIN.NPRESC = 1;
    CSOL24B.PRESNM(1) = "NACLPPT";
    auto& r = CENGIN.PRESCF;
    r(1, 1) = 2.0;
    r(2, 1) = -2163.0;
    r(5, 1) = 2.0;
    r(11, 1) = 1.0;
    r(12, 1) = 2.0;
    CENGIN.PRESSP(1) = na;
    CENGIN.PRESCO(1) = 1.0;
    CENGIN.PRESSP(2) = cl;
    CENGIN.PRESCO(2) = 1.0;
    CENGIN.PRESNU(1) = 1.0;
    return liq;
  }

  // An equation of kind `kind`; for kind 1 its residual is the constant r.
  int equation(int kind, double r = 0.0) {
    auto& l = CSOL3L;
    const int e = ++l.N(2);
    l.KE(1, e) = kind;
    residuals_.push_back(kind == 1 ? r : 0.0);
    kinds_.push_back(kind);
    return e;
  }
  void set_residual(int e, double r) { residuals_[static_cast<std::size_t>(e - 1)] = r; }

  // Writes the term tables and the block of the algebraic equations (residuals after the
  // variables, from position 1000).
  void lay_out() {
    auto& x = CSOL99;
    auto& m = CSOL3M;
    int t = 1, first = 1, n = 0;
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
      const int e = static_cast<int>(i) + 1;
      x.EXEQPT(e) = t;
      if (kinds_[i] != 1) continue;
      x.EXTRM1(t) = 3;
      x.EXTRM2(t) = 1;
      x.EXTRMC(t) = residuals_[i];
      ++t;
      m.A2(first + n) = e;
      ++n;
    }
    x.EXEQPT(static_cast<int>(kinds_.size()) + 1) = t;
    m.NDIR(11, 1) = first;
    m.NDIR(11, 2) = n;
    m.NADIR(11, 1) = 1000;
    m.NADIR(11, 2) = n;
  }

  // Solid slot k (the k-th algebraic equation e) of the solid whose amount variable is v and
  // whose reaction r has the participants (species, coefficient): the solid first.
  void slot(int k, int e, int v, bool included, int r, const std::vector<std::pair<int, double>>& parts) {
    auto& g = CSOL3G;
    g.ISLDEQ(k) = 1;
    // The slot names the unknown of its solid: its place in the unknown list that the solver
    // builds from the variables marked unknown (KV row 5), in variable order.
    int u = 0;
    for (int w = 1; w <= v; ++w) u += CSOL3L.KV(5, w) == 1 ? 1 : 0;
    g.ISLDID(k) = u;
    engine::build_unknown_list();
    CSOL3J.LSLDAV(k) = CSOL3L.KV(8, v);
    CENGIN.IEQVAR(v) = e;
    g.NPWOW(k) = included ? 1 : 0;
    g.ISLDXQ(k) = included ? 0 : 1;
    g.ISLDXI(k) = included ? 0 : k;
    CSOL2A.NKA = std::max(CSOL2A.NKA, r);
    CSOL5C.NALG(r + 1) = k;
    CSOL97.NEQALG(k) = e;
    for (std::size_t m = 0; m < parts.size(); ++m) {
      CENGIN.KVSPC(static_cast<int>(m) + 1, r) = parts[m].first;
      CENGIN.RXCOEF(static_cast<int>(m) + 1, r) = parts[m].second;
    }
  }

  std::vector<double> residuals_;
  std::vector<int> kinds_;
};

}  // namespace phasetest

namespace phasetest {

// Lines written to the message file during `f`, read through the host line callback (blank
// lines left out).
template <class F>
std::vector<std::string> message_lines(F&& f) {
  static std::vector<std::string> lines;
  lines.clear();
  data::CSERVS.IPROUE = 1;
  data::CSERVS.IOUEUN = 0;
  elec::SET_FILEFCALL([](int&, int&, const char* text, int len, int&) {
    std::string line(text, static_cast<std::size_t>(len));
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    return 1;
  });
  f();
  elec::SET_FILEFCALL(nullptr);
  data::CSERVS.IPROUE = 0;
  return lines;
}

}  // namespace phasetest
