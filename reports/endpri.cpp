// End-of-run writers: the molecular-flows summary table (MPRINT) and the rewrite of the run
// input with the final values of its NAME = value U lines (ENDPRI).
//
// ENDPRI keeps every line whole, leaves a line whose new value would pass column 80 as it was,
// writes a three-digit exponent in place of the letter, and replaces a run input that is a
// file by writing a temporary file beside it and renaming it over the original.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "reports/numtext.hpp"
#include "reports/report_lines.hpp"
#include "reports/reports.hpp"
#include "services/strings.hpp"
#include "services/unitconv.hpp"

namespace {

const char* const kRateWords[17] = {" GMOLES/SEC ", " LBMOLS/SEC ", " GRAMS/SEC  ", " POUNDS/SEC ", " GMOLES/MIN ",
                                    " LBMOLS/MIN ", " GRAMS/MIN  ", " POUNDS/MIN ", " GMOLES/HR  ", " LBMOLS/HR  ",
                                    " GRAMS/HR   ", " POUNDS/HR  ", " GMOLES/DAY ", " LBMOLS/DAY ", " GRAMS/DAY  ",
                                    " POUNDS/DAY ", " MOLE FRAC  "};
const char* const kPhaseWords[5] = {"  LIQUID", "  VAPOR ", "O-LIQUID", " SOLIDS ", "EXCH MED"};

int unit(int g) {
  const auto& u = data::CSOL4A.IUNITO;
  return u.allocated() && g <= u.size() ? u(g) : 0;
}

// The 12-character value field of a rewritten line: " 1.25000E+01", "-3.40000E-03",
// " 0.00000D+00"; a three-digit exponent takes the letter's place (" 1.00000-123"): its last two
// digits alone would write another number, and the field keeps its 12 characters.
std::string value_field(double v) {
  if (!elec::NZERO(std::abs(v), 0.0)) return " 0.00000D+00";
  const double a = std::abs(v);
  int e = static_cast<int>(std::trunc(std::log10(a)));
  if (a < 1.0) e -= 1;
  const double m = v / std::pow(10.0, e);
  base::FString<16> t;
  int ierr = 0;
  elec::ENDF(m, 5, t.span(), 8, ierr);
  std::string text(t.view().substr(0, 8));
  for (std::size_t k = base::trim_right(text).size(); k < 8; ++k) text[k] = '0';
  std::string f = m >= 0.0 ? " " + text.substr(0, 7) : text;
  const int ae = std::abs(e);
  const std::string digits = ae >= 100 ? std::to_string(ae) : (ae < 10 ? "0" : "") + std::to_string(ae);
  if (ae >= 100) f += (e < 0 ? "-" : "+") + digits;
  else f += (e < 0 ? "E-" : "E+") + digits;
  return f;
}

// The line with its final value, or the line unchanged when it takes no part.
std::string rewritten(const std::string& line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return line;
  const int p = static_cast<int>(eq) + 1;
  const int q = elec::INDEL(line, static_cast<int>(line.size()), " U", 2, p);
  if (q <= 0) return line;
  const std::size_t after = static_cast<std::size_t>(q) + 1;  // 0-based position after the U
  if (after < line.size() && line[after] != ' ') return line;
  if (p + 12 > 80) return line;
  std::size_t start = 0;
  if (!line.empty() && line[0] == '*') start = 1;
  start = line.find_first_not_of(' ', start);
  if (start == std::string::npos || start >= eq) return line;
  const std::string name(base::trim_right(std::string_view(line).substr(start, eq - start)));
  double v = 0.0;
  int idx = 0;
  elec::KORVAL(name, v, idx);
  return line.substr(0, eq + 1) + value_field(v) + line.substr(static_cast<std::size_t>(q) - 1);
}

}  // namespace

namespace elec {

void ENDPRI() {
  const int u = data::CENGIN.IRUNIN;  // the run input's unit
  auto& units = base::units();
  std::vector<std::string> lines;
  if (units.is_open(u)) {
    units.rewind(u);
    for (std::string l; units.read(u, l) == 0;) lines.push_back(l);
  }
  if (!lines.empty()) {
    for (std::string& l : lines) l = rewritten(l);
    const std::string path = units.path(u);
    bool done = false;
    if (!path.empty()) {
      // Replace the file whole: a failed write leaves the original as it was.
      const std::string tmp = path + ".tmp";
      {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const std::string& l : lines) out << l << '\n';
        out.flush();
        done = static_cast<bool>(out);
      }
      std::error_code ec;
      if (done) std::filesystem::rename(tmp, path, ec);
      if (!done || ec) {
        std::filesystem::remove(tmp, ec);
        done = false;
      } else {
        units.close(u);
        units.open(u, path, base::OpenStatus::Old);
      }
    }
    if (!done) {
      units.rewind(u);
      for (const std::string& l : lines) units.write(u, l);
    }
    units.rewind(u);
  }
  if (data::CSERVS.ICMODE != 8) ECSPLT();
}

void MPRINT() {
  const auto& s = data::CSERVS;
  const bool console = s.IPRTRM > 0, file = s.IPROUE >= 0;
  const auto& f = data::CTRA2A;
  const int off = f.IOFF;
  std::vector<int> shown;
  for (int c = 1; c <= 5; ++c)
    if (NZERO(f.FLOWS(off + 1, c), 0.0)) shown.push_back(c);
  const int amount = unit(3), time = unit(5);
  const int w = amount == 5 ? 17 : amount + 4 * time - 4;
  const std::string rate = w >= 1 && w <= 17 ? kRateWords[w - 1] : std::string(12, ' ');
  std::string phases(14, ' '), rates(14, ' '), rules(14, ' ');
  for (int c : shown) {
    phases += "   " + std::string(kPhaseWords[c - 1]) + "  ";
    rates += " " + rate;
    rules += " ============";
  }
  if (console) {
    report::to_console(std::string(data::CENGIN.PAGEFD.view()));
    report::to_console("Kalvetronix Summary of Results");
    report::to_console("\r\n\r\nMolecular Flows\r\n\r\n");
    for (const std::string* l : {&phases, &rates, &rules}) report::to_console(*l);
  }
  if (file) {
    std::vector<std::string> head = {"", std::string(22, ' ') + "KALVETRONIX SUMMARY OF RESULTS" + std::string(14, ' ') + "PAGE 3",
                                     std::string(22, ' ') + "==============================", "", "",
                                     std::string(22, ' ') + "        MOLECULAR FLOWS", "", phases, rates, rules};
    report::to_file(head);
  }
  std::vector<double> totals(shown.size(), 0.0);
  const auto& names = data::CSOL2J.SPNAME;
  auto field = [](double v) {
    base::FString<16> t;
    CONEXP(v, 5, 0, t.span());
    return std::string(t.view().substr(0, 13));
  };
  for (int i = 1; i <= data::CSOL2A.NI; ++i) {
    std::string fields;
    for (std::size_t k = 0; k < shown.size(); ++k) {
      data::CSERVS.UNTTOT = f.FLOWS(off + 1, shown[k]);
      const double v = UNTCNV(f.FLOWS(i, shown[k]), 2, 3, i, 1);
      totals[k] += v;
      fields += field(v);
    }
    const int end = data::CSOL2E.IIN.allocated() && i <= data::CSOL2E.IIN.size() ? data::CSOL2E.IIN(i) : 0;
    const std::string name(names(i).view().substr(0, static_cast<std::size_t>(std::clamp(end - 1, 0, 16))));
    std::string line = " " + name;
    line.resize(13, ' ');
    line += " " + fields;
    if (console) report::to_console(line);
    if (file) report::to_file({line});
  }
  std::string fields;
  for (double t : totals) fields += field(t);
  if (console) report::to_console("\r\n\tTotals" + rate + "  " + fields);
  if (file) report::to_file({"", "   TOTALS", rate + "  " + fields});
  if (console) report::to_console("1");
  if (s.IPROUE != 0) report::to_file({"1"});
}

}  // namespace elec
