// The kinetics section of the results report: per kinetic reaction its equation, equilibrium
// constant, rate-law parameters, rate constants, rates, conversion and extent. The lines go
// into the report line store (kept per block for the run) and a copy of this call's lines.
//
// The equation text grows as long as its terms need (no fixed 160-character text) and is
// wrapped; the KEQ variable of a reaction is "KEQ" followed by all digits of its number.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "reports/line_store.hpp"
#include "reports/numtext.hpp"
#include "reports/report_lines.hpp"
#include "reports/reports.hpp"
#include "services/strings.hpp"
#include "thermo/vars.hpp"

namespace {

double table(const base::Array<double, 1>& t, int k) { return t.allocated() && k >= 1 && k <= t.size() ? t(k) : 0.0; }
double table(const base::Array<double, 2>& t, int i, int k) {
  return t.allocated() && i >= 1 && k >= 1 && i <= t.extent(1) && k <= t.extent(2) ? t(i, k) : 0.0;
}
int itable(const base::Array<int, 1>& t, int k) { return t.allocated() && k >= 1 && k <= t.size() ? t(k) : 0; }
int itable(const base::Array<int, 2>& t, int i, int k) {
  return t.allocated() && i >= 1 && k >= 1 && i <= t.extent(1) && k <= t.extent(2) ? t(i, k) : 0;
}

std::string species_name(int s) {
  const auto& vn = data::CSOL2J.VNAME;
  if (!vn.allocated() || s < 1 || s > vn.size()) return "";
  std::string n(vn(s).view());
  n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
  return n;
}

// TEXT blank-padded to WIDTH, as a name of that length fills an A field from its left.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string cocon(double x) {
  base::FString<16> t;
  int n = 0;
  elec::COCON(x, t.span(), n);
  std::string s(t.view());
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// The equation text of reaction K: reactants " = " products, coefficients other than 1 in front.
std::string equation(int k) {
  const auto& f = data::CSOL5F;
  std::string text;
  bool products = false, first = true;
  const int nt = f.NSTOIC.allocated() ? static_cast<int>(f.NSTOIC.extent(1)) : 0;
  for (int i = 1; i <= nt; ++i) {
    const int s = itable(f.NSTOIC, i, k);
    if (s == 0) break;
    const double c = table(f.CSTOIC, i, k);
    if (c >= 0.0 && !products) {
      text += " = ";
      products = true;
      first = true;
    }
    if (!first) text += " + ";
    first = false;
    if (elec::NZERO(std::abs(c), 1.0)) text += cocon(std::abs(c)) + " ";
    text += species_name(s);
  }
  return text;
}

// Room for text after the 16 columns that lead each reaction line of 80.
constexpr std::size_t kRoom = 64;

// Splits S, when longer than 60 characters, just before the last "+" within its first 60 (at
// 60 when there is none); the rest goes on one more line. A rest that would not fit the line
// (more than 64 characters) is split again the same way instead of being cut at 80 columns,
// which would drop the end of the equation from the report.
std::vector<std::string> wrap(std::string s) {
  std::vector<std::string> out;
  while (s.size() > (out.empty() ? 60 : kRoom)) {
    const std::size_t plus = s.rfind('+', 59);
    const std::size_t cut = plus == std::string::npos || plus == 0 ? 60 : plus;
    out.push_back(s.substr(0, cut));
    s = s.substr(cut);
  }
  if (!s.empty()) out.push_back(s);
  return out;
}

}  // namespace

namespace elec {

void KINPRI() {
  const auto& s = data::CSERVS;
  // No host drives this engine: the host kind is blank and the stage number 0.
  const bool known_host = false;
  const int stage = 0;
  report::store_create();
  const int nk = std::max(data::CSOLRD.NKINR, 0);
  std::vector<std::string> copy;
  if (nk > 0) copy.reserve(static_cast<std::size_t>(25 * nk));
  if (stage < 2) report::store_count() = 1;
  const int l0 = report::store_count();
  auto put = [&](const std::string& line) {
    const std::string l = line.substr(0, std::min<std::size_t>(line.size(), 80));
    report::store_put(l);
    if (copy.size() < static_cast<std::size_t>(25 * nk)) copy.push_back(l);
  };
  const std::string x16(16, ' ');
  auto value_of = [](int iv) { return vars::value(iv); };

  double ts = 0.0;
  if (nk > 0 && data::CSETUP.NTSPTR > 0) {
    ts = value_of(data::CSETUP.NTSPTR);
    if (known_host) put(base::format("(A,1P,G15.6,A)", {" KINETICS TIME STEP", ts, " HR"}));
    else put(base::format("(A,I3,A,1P,G15.6,A)", {"  STAGE:", stage, "   TIME STEP: ", ts, " HR"}));
  }
  const auto& f = data::CSOL5F;
  const bool pounds = data::CSOL4A.IUNITO.allocated() && (data::CSOL4A.IUNITO(3) == 2 || data::CSOL4A.IUNITO(3) == 4);
  for (int k = 1; k <= nk; ++k) {
    if (itable(f.NSTOIC, 1, k) == 0) continue;
    // Equation.
    const std::string text(base::trim_right(equation(k)));
    std::string main = text, split;
    if (text.size() > 60) {
      const std::size_t eq = text.find('=');
      if (eq != std::string::npos) {
        main = std::string(base::trim_right(text.substr(0, eq)));
        split = text.substr(eq);
      }
    }
    // The text before the "=" stands on the reaction line whole; only one that would not fit
    // its 64 columns is wrapped, so that no part of it is cut off.
    const std::vector<std::string> head = main.size() <= kRoom ? std::vector<std::string>{main} : wrap(main);
    for (std::size_t q = 0; q < head.size(); ++q)
      put(q == 0 ? "   REACTION:" + base::fmt_I(k, 2) + "  " + head[q] : x16 + head[q]);
    for (const std::string& piece : wrap(split)) put(x16 + piece);
    // Equilibrium constant.
    const std::string keq = "KEQ" + std::to_string(k);
    double kv = 0.0;
    int idx = 0;
    KORVAL(keq, kv, idx);
    if (idx > 0) put(x16 + base::format("(A16,5X,1P,E14.6)", {padded(keq, 16), kv}));
    // Rate-law parameters.
    if (itable(f.KINTYP, k) == 2) {
      put(x16 + base::format("(A,2X,1P,G15.6,A)", {"AF          ", table(f.KINPAR, 1, k), " "}));
      put(x16 + base::format("(A,2X,1P,G15.6,A)", {"BF          ", table(f.KINPAR, 2, k), " "}));
      put(x16 + base::format("(A,2X,1P,G15.6)", {"AR          ", table(f.KINPAR, 4, k)}));
      put(x16 + base::format("(A,2X,1P,G15.6)", {"BR          ", table(f.KINPAR, 5, k)}));
      int np = 0, nr = 0;
      for (int i = 1; i <= 20; ++i) {
        const double order = table(f.KINPAR, 6 + i, k);
        if (order == 0.0) break;
        const double c = table(f.CSTOIC, i, k);
        if (c > 0.0) put(x16 + base::format("(A,I1,11X,1P,G15.6)", {"EP", ++np, order}));
        else if (c < 0.0) put(x16 + base::format("(A,I1,11X,1P,G15.6)", {"ER", ++nr, order}));
      }
      if (table(f.KINPR2, 1, k) != 0.0) put(x16 + base::format("(A,7X,1P,G15.6)", {"ERPH", table(f.KINPR2, 1, k)}));
      if (table(f.KINPR2, 2, k) != 0.0) put(x16 + base::format("(A,7X,1P,G15.6)", {"EPPH", table(f.KINPR2, 2, k)}));
      put(x16 + base::format("(A,2X,1P,G15.6,A)", {"K FORWARD   ", table(f.KFOR, k), "  GMOL/HR/M^3"}));
      put(x16 + base::format("(A,2X,1P,G15.6,A)", {"K REVERSE   ", table(f.KREV, k), "  GMOL/HR/M^3"}));
      put(x16 + base::format("(A,2X,1P,G15.6,A)", {"RATE FORWARD", table(f.RFOR, k), "  GMOL/HR/HR"}));
      put(x16 + base::format("(A,2X,1P,G15.6,A)", {"RATE REVERSE", table(f.RREV, k), "  GMOL/HR/HR"}));
    }
    const int term = itable(f.KINCOD, k);
    const int vrate = itable(f.NRATPT, k), vext = itable(f.NEXTPT, k);
    if (term != 0) {
      const double conv = value_of(itable(f.NCONPT, k));
      if (term < 0) put(x16 + base::format("(A,1P,G14.6,A)", {"CONVERSION", conv, " OF LIMITING REACTANT"}));
      else
        put(x16 + base::format("(A,1P,G14.6,A,A16)",
                               {"CONVERSION", conv, " OF ", padded(species_name(itable(f.NSTOIC, term, k)), 16)}));
      const double ext = value_of(vext);
      put(x16 + base::format("(A,1P,G15.6,A)", {"EXTENT   ", pounds ? ext / 453.59238 : ext, pounds ? " LBMOL" : " GMOL"}));
      continue;
    }
    const int vkf = itable(f.NKRCPT, 1, k), vkr = itable(f.NKRCPT, 2, k);
    if (vkf > 0) {
      put(x16 + base::format("(A,1P,G15.6)", {"K FORWARD", value_of(vkf)}));
      if (vkr > 0) put(x16 + base::format("(A,1P,G15.6)", {"K REVERSE", value_of(vkr)}));
    }
    if (vrate > 0) {
      const double r = value_of(vrate), x = value_of(vext);
      if (pounds) {
        put(x16 + base::format("(A,1P,G15.6,A)", {"RATE     ", r / 453.59238, "  LBMOL/HR/HR"}));
        put(x16 + base::format("(A,1P,G15.6,A)", {"EXTENT   ", x / 453.59238, "  LBMOL/HR"}));
      } else {
        put(x16 + base::format("(A,1P,G15.6,A)", {"RATE          ", r, "  GMOL/HR/HR"}));
        put(x16 + base::format("(A,1P,G15.6,A)", {"EXTENT        ", x, "  GMOL/HR"}));
      }
    }
  }

  int& count = report::store_count();
  if (count > 1) {
    if (s.IPRTRM != 0) {
      std::vector<std::string> lines = {" "};
      if (!known_host) lines.push_back("BLOCK: ");
      for (int q = l0; q < count; ++q) lines.emplace_back(base::trim_right(report::store_line(q)));
      for (const std::string& l : lines) base::units().write(s.ITRMUN, l);
    }
    if (s.IPROUE != 0) {
      std::vector<std::string> lines = {" "};
      if (!known_host) lines.push_back("BLOCK: ");
      for (const std::string& l : copy) lines.emplace_back(base::trim_right(l));
      report::to_file(lines);
    }
    report::store_set(count, "");
    if (ts <= 0.0) count = 1;
  }
}

}  // namespace elec
