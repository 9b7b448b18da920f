// Water-analysis balance of a stand-alone case: the laboratory analysis is made electrically
// neutral by the balancing criteria, reported before and after, and turned into the
// laboratory inflows of the input species.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "reports/numtext.hpp"
#include "reports/reports.hpp"
#include "services/fatal.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/case_io.hpp"
#include "setup/setup.hpp"

namespace {

// Moles of water in one kilogram.
constexpr double kWaterPerKg = 55.508250191225926;

// Lines that go to the message file whatever its print switch.
void to_file_always(const std::vector<std::string>& lines) {
  auto& s = data::CSERVS;
  auto& lb = data::CTRA2K.LINBUF;
  for (const std::string& l : lines) {
    lb(1) = l;
    elec::OUEWRITER(s.IOUTAG, lb.ref(), 1);
  }
}
// Lines straight to the terminal unit while the console echo is on.
void to_terminal(const std::vector<std::string>& lines) {
  if (data::CSERVS.IPRTRM == 0) return;
  for (const std::string& l : lines) base::units().write(6, l);
}

// X in exponent form with five decimals, 12 characters; blank for zero.
std::string number(double x) {
  std::string s(16, ' ');
  elec::CONEXP(x, 5, 0, s);
  return s.substr(0, 12);
}

// Writes TEXT into LINE at columns C1 .. C1 + size - 1.
void place(std::string& line, int c1, std::string_view text) {
  for (std::size_t k = 0; k < text.size() && c1 - 1 + k < line.size(); ++k) line[c1 - 1 + k] = text[k];
}

// The charge as "+2." or "-1." (its first three characters).
std::string charge_text(double z) {
  if (z == 0.0) return "   ";
  std::string s(16, ' ');
  int ierr = 0;
  elec::ENDF(std::fabs(z), 5, s, 16, ierr);
  const std::string t = (z > 0.0 ? "+" : "-") + s.substr(0, s.find(' '));
  return (t + "   ").substr(0, 3);
}

}  // namespace

namespace elec {

void LABAL() {
  auto& e = data::CENGIN;
  const int NU = data::CSOL2A.NU, NI = data::CSOL2A.NI;
  const auto& z = data::CSOL2F.ZERM;
  const auto& names = data::CSOL2J.VNAME;
  auto& anl = e.ANLVAL;
  const bool file = data::CSERVS.IPROUE != 0;
  ELHEAD();
  caseio::console_text("Laboratory Water Analysis\r\nElectroneutrality Balancing Criteria:");
  to_file_always({std::string(25, ' ') + "LABORATORY WATER ANALYSIS", "",
                  std::string(18, ' ') + "ELECTRONEUTRALITY BALANCING CRITERIA:"});
  for (int a = 1; a <= 2; ++a) {
    const std::string label = a == 1 ? "CATIONS " : "ANIONS  ";
    const int c = e.IBALIO(a);
    std::string l = std::string(16, ' ') + label;
    if (c > 0) {
      l += "- " + names(c).str();
      to_file_always({l});
    } else {
      l += c < 0 ? "- PRORATE ALL " + label : "- SPECIES WITH MAXIMUM EQUIVALENTS/KG H2O";
      if (file) caseio::message_lines({l});
    }
    caseio::console_text(l);
  }
  std::vector<double> S(static_cast<std::size_t>(NU) + 1, 0.0);
  double P = 0.0, Q = 0.0;
  for (int i = 1; i <= NU; ++i) {
    S[i] = anl(i) * z(i);
    if (z(i) > 0.0) P += S[i];
    else if (z(i) < 0.0) Q += S[i];
  }
  const double N = P + Q;
  const auto charge_line = [](const char* caption, double v) {
    return std::string(16, ' ') + caption + base::fmt_E(v, 14, 6, 1) + " EQUIVALENTS/KG H2O";
  };
  const std::vector<std::string> head = {
      "",
      "",
      charge_line("POSITIVE CHARGE:", P),
      charge_line("NEGATIVE CHARGE:", Q),
      charge_line("NET CHARGE:     ", N),
      "",
      "",
      std::string(33, ' ') + "LABORATORY              ADDED        REVISED",
      "   SPECIES        CHARGE  GMOL/KG H2O  EQUIV/KG H2O   GMOL/KG H2O   GMOL/KG H2O",
      "  ==============  ======  ===========  ============  ============  ============"};
  to_file_always(head);
  to_terminal(head);
  // The ion to adjust: -1 prorates over all ions of the needed sign, 0 nothing.
  int n = 0;
  if (N != 0.0) {
    const int sign = N > 0.0 ? -1 : 1;
    n = e.IBALIO(N > 0.0 ? 2 : 1);
    if (n == 0) {
      double best = 0.0;
      for (int i = 1; i <= NU; ++i)
        if (z(i) * sign > 0.0 && S[i] != 0.0 && std::fabs(S[i]) > best) {
          best = std::fabs(S[i]);
          n = i;
        }
      if (n == 0) {
        n = LOOKUPVNAME(N > 0.0 ? "OHION" : "HION");
        if (n == 0) n = NU + 1;
      }
    }
  }
  bool error = false;
  for (int i = 1; i <= NU; ++i) {
    double h = 0.0;
    if (i == n && z(i) != 0.0) {
      h = -N / z(i);
    } else if (n == -1) {
      // Each ion of the needed sign takes its share of the correction; without analysed ions
      // of that sign there is nothing to share.
      if (N > 0.0 && z(i) < 0.0 && Q != 0.0) h = -(S[i] / Q) * N / z(i);
      if (N < 0.0 && z(i) > 0.0 && P != 0.0) h = -(S[i] / P) * N / z(i);
    }
    if (i == 1 && anl(1) == 0.0) h = kWaterPerKg;
    if (anl(i) <= 0.0 && h <= 0.0) continue;
    const double r = anl(i) + h;
    if (r < 0.0) {
      ERRPRS(35, 0, 0, 0.0, 0.0, "", "");
      error = true;
    }
    std::string l(80, ' ');
    place(l, 3, names(i).view());
    place(l, 21, charge_text(z(i)));
    place(l, 26, number(anl(i)));
    place(l, 40, number(S[i]));
    place(l, 54, number(h));
    place(l, 68, number(r));
    const std::string t = caseio::line80(l).substr(0, l.find_last_not_of(' ') + 1);
    to_terminal({t});
    if (file) caseio::message_lines({t});
    anl(i) = r;
  }
  if (error)
    caseio::run_input_stop("labal:  ", "the water analysis of the case section that ends here cannot be balanced "
                                       "with the given criteria (see the table above)");
  const double w = anl(1) / kWaterPerKg;
  for (int i = 2; i <= NU; ++i) anl(i) *= w;
  MOLLIQ(anl.ref(), e.LABIN.ref());
  std::vector<std::string> table = {"",
                                    "",
                                    std::string(36, ' ') + "INFLOWS",
                                    "",
                                    "   NAME                REGULAR     LABORATORY       TOTAL",
                                    "                       GMOLES        GMOLES        GMOLES",
                                    "  ================  ============  ============  ============"};
  for (int k = 1; k <= NI; ++k) {
    std::string l(80, ' ');
    const double reg = data::CSOL3E.VALI(k), lab = e.LABIN(k);
    place(l, 3, data::CSOL2J.SPNAME(k).view());
    place(l, 21, number(reg));
    place(l, 35, number(lab));
    place(l, 49, number(reg + lab));
    table.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
  }
  to_file_always(table);
  to_terminal(table);
  if (file) caseio::message_lines({"1"});
  to_terminal({"1"});
}

}  // namespace elec
