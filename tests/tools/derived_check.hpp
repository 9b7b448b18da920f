// The derived variables a caller reads at an answer of EQCALC, checked against what each is
// derived from: the model's own equations (the pressure's logarithm "LPT" = ln "PT", the
// enthalpy and volume sums over the phases, the flow enthalpy "ENTHALPY" = "FENTHX" + "FENTHZ" +
// "FRAC" "FENTHY" + "QTFR"), the property routine of each phase at the answer's state (EQPROP)
// and the stream vector's rows. Every name is read before any property routine runs, since a
// property call may move the model's variables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "tools/scratch_load.hpp"

namespace derived {

constexpr double kRgas = 0.08206;                       // L atm/(mol K)

// A variable of the loaded model as a caller reads it: its value, and whether the model has it.
struct Read {
  bool has = false;
  double v = 0.0;
};
inline Read read(const char* name) {
  const double v = scratch::korval(name);
  return std::isnan(v) ? Read{} : Read{true, v};
}

// The disagreements found at one answer, each a line naming the quantity and both values.
class Findings {
 public:
  explicit Findings(std::string where) : where_(std::move(where)) {}
  // A and B agree within REL (1e-6) of SCALE, the largest magnitude among the terms compared.
  void same(const std::string& what, double a, double b, double scale, double rel = 1e-6) {
    const double tol = rel * std::max({std::fabs(a), std::fabs(b), std::fabs(scale), 1e-12});
    if (std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= tol) return;
    char line[512];
    std::snprintf(line, sizeof line, "%s: %s %.10g against %.10g", where_.c_str(), what.c_str(), a, b);
    lines_.emplace_back(line);
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::string where_;
  std::vector<std::string> lines_;
};

// The first result of property code CODE at the answer (species vector Y, T in K, P in atm).
inline double property(int code, const std::vector<double>& y, double T, double P) {
  std::vector<double> out(static_cast<std::size_t>(elec::kSpecVecLen), 0.0);
  int n = 1, ierr = 0;
  elec::EQPROP(code, T - 273.15, P, y.data(), n, out.data(), ierr);
  return out[0];
}

// Row R (1-based) of stream section K (1-based, as the section table numbers them).
inline double row(const scratch::Solved& r, int k, int rr) {
  return r.stream[static_cast<std::size_t>(data::CTRA2A.IGC(k) + rr - 1)];
}

// Compares every derived variable of the loaded model M at the answer R against what it is
// derived from; every name read is read before any property routine runs.
inline std::vector<std::string> check(const scratch::Model& m, const scratch::Solved& r, const std::string& where) {
  Findings f(where);
  std::map<std::string, Read> v;
  for (const char* n : {"T",      "PT",     "LPT",    "V",      "LIQMOL", "TOTO",   "ENTHALPY", "ENTHAL", "ENTHAV",
                        "ENTHAL2", "ENTHAS", "FENTHX", "FENTHY", "FENTHZ", "FRAC",     "QTFR",   "VOL",
                        "VOLLIQ", "VOLVAP", "VOLLIQ2", "VOLSOL", "DENLIQ", "DENLIQ2",  "ZCOMP",  "SOLMOL"})
    v[n] = read(n);
  auto val = [&](const char* n) { return v[n].has ? v[n].v : 0.0; };
  const double T = val("T"), P = val("PT"), V = val("V"), L = val("LIQMOL"), L2 = val("TOTO");

  // The model's own equations.
  {
    if (v["LPT"].has && v["PT"].has && P > 0.0) f.same("LPT against ln PT", val("LPT"), std::log(P), 1.0);
    // A model without the second liquid's variables (n-butane alone on h2o-butane, a liquid without
    // water that the stream holds as the second liquid) counts that liquid in its totals: the
    // stream's rows stand for them.
    double sum = 0.0, scale = 0.0;
    for (const char* n : {"ENTHAL", "ENTHAV", "ENTHAL2"}) sum += val(n), scale = std::max(scale, std::fabs(val(n)));
    if (!v["ENTHAL2"].has) sum += row(r, 8, 4), scale = std::max(scale, std::fabs(row(r, 8, 4)));
    if (v["ENTHALPY"].has) f.same("ENTHALPY against its phases' sum", val("ENTHALPY"), sum, scale);
    const double frac = v["FRAC"].has ? val("FRAC") : 1.0;
    const double flow = val("FENTHX") + val("FENTHZ") + frac * val("FENTHY") + val("QTFR");
    if (v["ENTHALPY"].has && v["FENTHY"].has)
      f.same("ENTHALPY against the flow enthalpy FENTHX + FENTHZ + FRAC FENTHY + QTFR", val("ENTHALPY"), flow,
             std::fabs(frac * val("FENTHY")));
    double vol = 0.0, vscale = 0.0;
    for (const char* n : {"VOLLIQ", "VOLVAP", "VOLLIQ2"}) vol += val(n), vscale = std::max(vscale, std::fabs(val(n)));
    if (!v["VOLLIQ2"].has) vol += 1000.0 * row(r, 8, 8), vscale = std::max(vscale, std::fabs(1000.0 * row(r, 8, 8)));
    if (v["VOL"].has) f.same("VOL against its phases' sum", val("VOL"), vol, vscale);
  }

  // The property routines at the answer's state; an absent phase holds none.
  const std::vector<double>& y = r.y;
  if (V > 0.0) {
    const double volvap = property(14, y, T, P);
    if (v["VOLVAP"].has) f.same("VOLVAP against EQPROP 14", val("VOLVAP"), volvap, 0.0);
    if (v["ZCOMP"].has) f.same("ZCOMP against the Z of EQPROP 14", val("ZCOMP"), volvap * P / (V * kRgas * T), 0.0);
    if (v["ENTHAV"].has) f.same("ENTHAV against EQPROP 10", val("ENTHAV"), property(10, y, T, P), 0.0);
  } else {
    for (const char* n : {"VOLVAP", "ENTHAV"})
      if (v[n].has) f.same(std::string(n) + " without vapour", val(n), 0.0, 0.0);
  }
  if (L > 0.0) {
    // The solve and EQPROP 9 take the activity coefficients' temperature derivative over the same
    // step, so the liquid's enthalpy agrees as closely as the rest.
    if (v["ENTHAL"].has) f.same("ENTHAL against EQPROP 9", val("ENTHAL"), property(9, y, T, P), 0.0);
    if (v["VOLLIQ"].has) f.same("VOLLIQ against EQPROP 13", val("VOLLIQ"), property(13, y, T, P), 0.0);
    if (v["DENLIQ"].has) f.same("DENLIQ against EQPROP 6", val("DENLIQ"), property(6, y, T, P), 0.0);
  } else {
    for (const char* n : {"VOLLIQ", "ENTHAL"})
      if (v[n].has) f.same(std::string(n) + " without liquid", val(n), 0.0, 0.0);
  }
  if (L2 > 0.0) {
    // The mixed-solvent second liquid's enthalpy takes its activity coefficients' temperature
    // derivative over 0.1 K, EQPROP 12 over 1 K: the two agree within 1e-3 (4e-4 apart for an
    // n-hexane liquid at 82 C), the equation of state's liquid within 1e-6.
    if (v["ENTHAL2"].has)
      f.same("ENTHAL2 against EQPROP 12", val("ENTHAL2"), property(12, y, T, P), 0.0,
             data::CSOL127.MSEFRAME == 1 ? 1e-3 : 1e-6);
    if (v["VOLLIQ2"].has) f.same("VOLLIQ2 against EQPROP 16", val("VOLLIQ2"), property(16, y, T, P), 0.0);
    // The second liquid's molar density is its amount over its volume.
    if (v["DENLIQ2"].has && val("VOLLIQ2") > 0.0)
      f.same("DENLIQ2 against TOTO / VOLLIQ2", val("DENLIQ2"), L2 / val("VOLLIQ2"), 0.0);
  } else {
    for (const char* n : {"VOLLIQ2", "ENTHAL2"})
      if (v[n].has) f.same(std::string(n) + " without second liquid", val(n), 0.0, 0.0);
  }

  // The stream vector's rows: sections 2 (first liquid), 4 (solids), 6 (vapour), 8 (second
  // liquid) and 10 (totals); row 1 amount, 4 enthalpy, 5 density (mol/L), 8 volume (m3).
  f.same("vapour row 1 against V", row(r, 6, 1), V, 0.0);
  f.same("vapour row 4 against ENTHAV", row(r, 6, 4), val("ENTHAV"), 0.0);
  f.same("vapour row 8 against VOLVAP / 1000", row(r, 6, 8), val("VOLVAP") / 1000.0, 0.0);
  if (V > 0.0 && val("VOLVAP") > 0.0) f.same("vapour row 5 against V / VOLVAP", row(r, 6, 5), V / val("VOLVAP"), 0.0);
  if (L > 0.0) {
    f.same("liquid row 4 against ENTHAL", row(r, 2, 4), val("ENTHAL"), 0.0);
    f.same("liquid row 5 against DENLIQ", row(r, 2, 5), val("DENLIQ"), 0.0);
    f.same("liquid row 8 against VOLLIQ / 1000", row(r, 2, 8), val("VOLLIQ") / 1000.0, 0.0);
  }
  if (L2 > 0.0) {
    f.same("second-liquid row 1 against TOTO", row(r, 8, 1), L2, 0.0);
    f.same("second-liquid row 4 against ENTHAL2", row(r, 8, 4), val("ENTHAL2"), 0.0);
    f.same("second-liquid row 5 against DENLIQ2", row(r, 8, 5), val("DENLIQ2"), 0.0);
    f.same("second-liquid row 8 against VOLLIQ2 / 1000", row(r, 8, 8), val("VOLLIQ2") / 1000.0, 0.0);
  }
  double solids = 0.0;
  for (int i = 1; i <= m.nu; ++i)
    if (m.sp[static_cast<std::size_t>(i - 1)].view().find("PPT") != std::string_view::npos)
      solids += y[static_cast<std::size_t>(i - 1)];
  f.same("solids row 1 against the solid species' amounts", row(r, 4, 1), solids, 0.0);
  if (solids > 0.0) {
    std::vector<double> out(static_cast<std::size_t>(elec::kSpecVecLen), 0.0);
    int n = 6, ierr = 0;
    elec::EQPROP(3, T - 273.15, P, y.data(), n, out.data(), ierr);
    f.same("solids row 1 against EQPROP 3", row(r, 4, 1), out[0], 0.0);
    f.same("solids row 4 against EQPROP 11", row(r, 4, 4), property(11, y, T, P), 0.0);
    f.same("solids row 5 against EQPROP 3", row(r, 4, 5), out[3], 0.0);
    f.same("solids row 8 against EQPROP 15 / 1000", row(r, 4, 8), property(15, y, T, P) / 1000.0, 0.0);
    f.same("solids row 10 against EQPROP 3", row(r, 4, 10), out[1], 0.0);
  }
  if (v["SOLMOL"].has) f.same("SOLMOL against the solid species' amounts", val("SOLMOL"), solids, 0.0);
  double rows8 = 0.0, rows4 = 0.0, scale8 = 0.0, scale4 = 0.0;
  for (const int k : {2, 4, 6, 8}) {
    rows8 += row(r, k, 8), scale8 = std::max(scale8, std::fabs(row(r, k, 8)));
    rows4 += row(r, k, 4), scale4 = std::max(scale4, std::fabs(row(r, k, 4)));
  }
  // The model's VOL sums the fluid phases; the totals' volume holds the solids' too.
  if (v["VOL"].has)
    f.same("totals row 3 against VOL / 1000 and the solids' row 8", row(r, 10, 3), val("VOL") / 1000.0 + row(r, 4, 8),
           scale8);
  f.same("totals row 3 against the phases' rows 8", row(r, 10, 3), rows8, scale8);
  if (v["ENTHALPY"].has) f.same("totals row 6 against ENTHALPY", row(r, 10, 6), val("ENTHALPY"), scale4);
  return f.lines();
}

inline std::string describe(const char* model, int func, double tc, double p, double spec1, const std::vector<double>& fin,
                     const scratch::Model& m) {
  std::string s = std::string(model) + " function " + std::to_string(func);
  char b[160];
  std::snprintf(b, sizeof b, " at %.6g C, %.6g atm, spec %.6g, feed", tc, p, spec1);
  s += b;
  for (int i = 1; i <= m.ni; ++i) {
    std::snprintf(b, sizeof b, " %s %.6g", std::string(m.in[static_cast<std::size_t>(i - 1)].trimmed()).c_str(),
                  fin[static_cast<std::size_t>(i - 1)]);
    s += b;
  }
  return s;
}

}  // namespace derived
