// Plain listings of the model variables: the final values of the print list, and the full
// dump of every variable with its kind and value slot. A variable without a value slot lists
// the value 0.
#include <algorithm>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "reports/report_lines.hpp"
#include "reports/reports.hpp"
#include "thermo/vars.hpp"

namespace {

int named_variables() {
  const auto& n = data::CSOL3L.N;
  return n.allocated() ? std::max(n(1), 0) : 0;
}

int kv(int row, int i) {
  const auto& t = data::CSOL3L.KV;
  return t.allocated() && i >= 1 && i <= t.extent(2) ? t(row, i) : 0;
}

// Records to the engine's terminal unit.
void to_terminal(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) base::units().write(data::CSERVS.ITRMUN, l);
}

// One line of the full dump: number, name, kind, value slot, value.
std::string dump_line(int i) {
  return base::format("(1X,I4,2X,A16,I6,I10,1P,E18.7)", {i, data::CSOL3B.NAMEV(i).view(), kv(5, i), kv(8, i),
                                                          elec::vars::value(i)});
}

// The full dump: to the console through the console line, or to a unit (the message file when
// TO_FILE) as records.
void dump(int IUNIT, bool to_file) {
  const int n = named_variables();
  if (IUNIT == base::kConsoleOut) {
    report::to_console("\r\n\r\n        Variable         KV(5,I)   KV(8,I)     Value");
    for (int i = 1; i <= n; ++i) report::to_console(dump_line(i));
    return;
  }
  std::vector<std::string> lines = base::format_records("(/,/,'        VARIABLE         KV(5,I)   KV(8,I)     VALUE')", {});
  for (int i = 1; i <= n; ++i) lines.push_back(dump_line(i));
  if (to_file) {
    report::to_file(lines);
    return;
  }
  for (const std::string& l : lines) base::units().write(IUNIT, l);
}

}  // namespace

namespace elec {

void PRPRIN() {
  const auto& s = data::CSERVS;
  const bool file = s.IPROUE > 0, console = s.IPRTRM > 0;
  if (!file && !console) return;
  std::vector<std::string> lines = base::format_records(
      "(/,/,'                        FINAL  VARIABLE  VALUES',/,'                        -----------------------',/,/,"
      "'      NAME               VALUE','            NAME               VALUE')",
      {});
  const auto& sel = data::CSOL8A.PRSEL;
  const int n = std::min<int>(data::CENGIN.NPRSEL, sel.allocated() ? static_cast<int>(sel.size()) : 0);
  for (int k = 1; k <= n; ++k) {
    const int v = sel(k);
    if (v < 1 || v > named_variables()) continue;
    lines.push_back(base::format("(4X,A16,1P,E15.6,5X,A16,E15.6)", {data::CSOL3B.NAMEV(v).view(), vars::value(v)}));
  }
  for (const std::string& l : base::format_records("(/,/)", {})) lines.push_back(l);
  if (console) to_terminal(lines);
  if (file) report::to_file(lines);
}

void VARPRI(int IUNIT) { dump(IUNIT, false); }

void VARPRIX(int IUNIT) { dump(IUNIT, IUNIT != base::kConsoleOut); }

}  // namespace elec
