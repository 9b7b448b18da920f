// The biochemical-reaction section of the results report: per biological reaction, each rate
// row that has a rate variable as an equation of its component species, with the rate and,
// under a time step or a reactor volume, the extent.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "reports/numtext.hpp"
#include "reports/report_lines.hpp"
#include "reports/reports.hpp"
#include "services/strings.hpp"
#include "thermo/vars.hpp"

namespace {

double coef3(const base::Array<double, 3>& t, int c, int s, int r) {
  return t.allocated() && c >= 1 && s >= 1 && r >= 1 && c <= t.extent(1) && s <= t.extent(2) && r <= t.extent(3)
             ? t(c, s, r)
             : 0.0;
}
int itab(const base::Array<int, 2>& t, int i, int k) {
  return t.allocated() && i >= 1 && k >= 1 && i <= t.extent(1) && k <= t.extent(2) ? t(i, k) : 0;
}

// Coefficient of component row C for rate row K of reaction R.
double coefficient(int c, int k, int r) {
  const auto& b = data::CSOL53;
  switch (k) {
    case 1: return coef3(b.BIOTBA, c, 1, r);
    case 2:
    case 3:
    case 4: return coef3(b.BIOTBB, c, k - 1, r);
    case 7: return coef3(b.BIOTBB, c, 4, r);
    case 5:
    case 6: return coef3(b.BIOTBC, c, k - 4, r);
    default: return coef3(b.BIOTBC, c, 3, r);
  }
}

const char* const kLabels[8] = {"Synthesis:      ", "Aerobic Energy: ", "Anoxic En (NO3):", "Anaerobic Energ:",
                                "Aerobic Decay:  ", "Anoxic Dec(NO3):", "Anoxic En (NO2):", "Anoxic Dec(NO2):"};

}  // namespace

namespace elec {

void BIOPRI() {
  // Every biological entry of the model (NBIOE): an entry of no type after the typed ones has
  // no rate rows, but its heading still shows that the model holds it.
  const int nbio = data::CSOLRD.NBIOE;
  if (nbio <= 0) return;
  const auto& s = data::CSERVS;
  std::vector<std::string> lines;
  auto write = [&](const std::string& l) { lines.push_back(l); };
  write("");
  write(" ");
  const int vts = data::CSETUP.NTSPTR, vrv = data::CSETUP.NRVLPT;
  const double ts = vts > 0 ? vars::value(vts) : 0.0, rv = vrv > 0 ? vars::value(vrv) : 0.0;
  if (vts > 0 && ts > 0.0) write(base::format("(A,1P,G15.6,A)", {" Reaction Time Step", ts, " hr"}));
  if (vrv > 0 && rv > 0.0) write(base::format("(A,1P,G15.6,A)", {" Reactor Volume", rv, " m3"}));
  const auto& b = data::CSOL53;
  const int ncrow = b.NBIOPT.allocated() ? static_cast<int>(b.NBIOPT.extent(1)) : 0;
  const auto& vn = data::CSOL2J.VNAME;
  auto name = [&](int sp) {
    std::string n(vn.allocated() && sp >= 1 && sp <= vn.size() ? vn(sp).view() : std::string_view());
    n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
    return n;
  };
  for (int r = 1; r <= nbio; ++r) {
    write("");
    write(" Biochemical Reaction" + base::fmt_I(r, 3));
    for (int k : {1, 2, 3, 7, 4, 5, 6, 8}) {
      const int vrate = itab(data::CSOL54.NBRAPT, k, r);
      if (vrate <= 0) continue;
      std::string line = "   " + std::string(kLabels[k - 1]);
      auto side = [&](bool reactants) {
        bool first = true;
        for (int c = 1; c <= ncrow; ++c) {
          const int sp = itab(b.NBIOPT, c, r);
          const double q = coefficient(c, k, r);
          if (sp == 0 || (reactants ? q >= 0.0 : q <= 0.0)) continue;
          std::string term = first ? " " : " + ";
          first = false;
          if (NZERO(std::abs(q), 1.0)) {
            base::FString<16> t;
            int n = 0;
            COCON(std::abs(q), t.span(), n);
            term += std::string(base::trim_right(t.view())) + " ";
          }
          term += name(sp);
          if (line.size() + term.size() <= 80) {
            line += term;
          } else {
            write(line);
            line = std::string(18, ' ') + term;
          }
        }
      };
      side(true);
      if (k != 5) {
        write(line);
        line = std::string(18, ' ');
      }
      line += " = ";
      side(false);
      write(line);
      write(base::format("(A,1P,E13.5,A)", {"       Rate   =", vars::value(vrate), " gmoles/liter-hr"}));
      const double ext = vars::value(itab(data::CSOL54.NBEXPT, k, r));
      if (vts > 0 && ts > 0.0) write(base::format("(A,1P,E13.5,A)", {"       Extent =", ext, " gmoles"}));
      else if (vrv > 0 && rv > 0.0) write(base::format("(A,1P,E13.5,A)", {"       Extent =", ext, " gmoles/hr"}));
    }
  }
  if (s.IPRTRM != 0)
    for (const std::string& l : lines) base::units().write(s.ITRMUN, l);
  if (s.IPROUE != 0) report::to_file(lines);
}

}  // namespace elec
