// The diagnostic table "test.csv": SRK fugacity coefficients and compressibility factors of the
// vapour species over a pressure and temperature grid, vapour root and liquid root, written once
// per run directory when the environment variable "VFUGACITY" asks for it.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "phases/phases.hpp"
#include "services/files.hpp"
#include "services/strings.hpp"
#include "services/text.hpp"

namespace elec {

namespace {

constexpr const char* kTable = "test.csv";

// The grid and composition of a usable setting.
struct Setting {
  bool all = true;
  int species = 0;  // the one vapour-phase component (1-based) when not all
  double p1 = 0, p2 = 0, t1 = 0, t2 = 0;
  int npp = 0, ntt = 0;
};

// Reads and checks the setting; false leaves nothing to write. Besides the counts, the grid must
// ascend with positive steps and a positive lowest pressure: a zero step or a reversed range would
// divide by zero or run the grid away from its end, and a pressure of 0 has no logarithm.
bool read_setting(Setting& st) {
  std::array<char, 120> raw{};
  raw.fill(' ');
  GETENVX("VFUGACITY", raw);
  if (std::all_of(raw.begin(), raw.end(), [](char c) { return c == ' ' || c == '\0'; })) return false;
  std::string text(raw.data(), raw.size());
  SYUPPR(std::span<char>(text.data(), text.size()));
  base::Array<base::C16, 1> words(20);
  UTEXT(text, words);
  for (int k = 1; k <= 7; ++k)
    if (words(k).trimmed().empty()) return false;
  double v[7] = {};
  for (int k = 2; k <= 7; ++k) {
    int ierr = 0;
    SYC2R(words(k).view(), v[k - 1], ierr);
    if (ierr < 0) v[k - 1] = 0.0;
  }
  st.p1 = v[1];
  st.p2 = v[2];
  const double dp = v[3];
  st.t1 = v[4];
  st.t2 = v[5];
  const double dt = v[6];
  if (!(dp > 0.0 && dt > 0.0 && st.p1 > 0.0 && st.p1 <= st.p2 && st.t1 <= st.t2)) return false;
  const double npp = std::floor((st.p2 - st.p1) / dp) + 1.0, ntt = std::floor((st.t2 - st.t1) / dt) + 1.0;
  if (!(npp >= 5.0 && npp <= 500.0 && ntt >= 1.0 && ntt <= 20.0)) return false;
  st.npp = static_cast<int>(npp);
  st.ntt = static_cast<int>(ntt);
  if (words(1) == "ALL") return true;
  st.all = false;
  const auto& a = data::CSOL2A;
  for (int k = 1; k <= a.NU; ++k)
    if (data::CSOL2E.IVAP(k) > 0 && data::CSOL2J.VNAME(k) == words(1).view() && k >= 2 && k <= a.NP + 1)
      st.species = k - 1;
  return st.species > 0;
}

std::string name12(int component) {
  return std::string(data::CSOL2J.VNAME(component + 1).view().substr(0, 12));
}

}  // namespace

void VAPOR_FUGACITY(const double* Y) {
  Setting st;
  if (!read_setting(st) || FEXIST(kTable)) return;
  const int np = data::CSOL2A.NP;
  if (np < 1) return;
  std::vector<double> x(static_cast<std::size_t>(np), 0.0), phil(x.size(), 0.0), phiv(x.size(), 0.0);
  if (st.all) {
    for (int i = 0; i < np; ++i) x[static_cast<std::size_t>(i)] = Y[i];
  } else {
    x[static_cast<std::size_t>(st.species - 1)] = 1.0;
  }
  // A table that cannot be opened is not written; the calculation goes on.
  std::ofstream out(kTable, std::ios::out | std::ios::trunc);
  if (!out) return;

  const int first = st.all ? 1 : st.species, last = st.all ? np : st.species;
  std::string head = "TEMP,C,PRES,ATM,";
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = first; i <= last; ++i) head += name12(i) + ",";
    head += pass == 0 ? "ZVAL-VAP," : "ZVAL-LIQ";
  }
  out << head << '\n';

  const double lp1 = std::log(st.p1), lp2 = std::log(st.p2);
  for (int k = 0; k < st.ntt; ++k) {
    const double tc = st.ntt == 1 ? st.t1 : st.t1 + k * (st.t2 - st.t1) / (st.ntt - 1);
    for (int j = 0; j < st.npp; ++j) {
      const double p = std::exp(lp1 + j * (lp2 - lp1) / (st.npp - 1));
      double zl = 0.0, zv = 0.0, h = 0.0, sd = 0.0;
      int ierr = 0;
      SRKF(tc + 273.15, p, x.data(), 1, 2, phil.data(), zl, h, sd, ierr);
      SRKF(tc + 273.15, p, x.data(), 2, 2, phiv.data(), zv, h, sd, ierr);
      std::string rec = base::fmt_E(tc, 15, 6) + "," + base::fmt_E(p, 15, 6) + ",";
      for (int i = first; i <= last; ++i) rec += base::fmt_E(phiv[static_cast<std::size_t>(i - 1)], 15, 6) + ",";
      rec += base::fmt_E(zv, 15, 6) + ",";
      for (int i = first; i <= last; ++i) rec += base::fmt_E(phil[static_cast<std::size_t>(i - 1)], 15, 6) + ",";
      rec += base::fmt_E(zl, 15, 6);
      out << rec << '\n';
    }
    out << "    \n";
  }
}

}  // namespace elec
