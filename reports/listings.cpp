// Plain listings of the model variables: the final values of the print list, and the full
// dump of every variable with its kind and value slot. A variable without a value slot lists
// the value 0.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "reports/report_lines.hpp"
#include "reports/reports.hpp"
#include "services/text.hpp"
#include "services/strings.hpp"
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

// The solver's variable listing: input summary (mode 1), results (2), the values at the end of
// Newton iteration ITER (3 and 4), after the fugacity coefficients of the vapour species.
void SPPUT1(int ITER, int MODE) {
  const auto& sw = data::CSERVS;
  const bool file = sw.IPROUE != 0, console = sw.IPRTRM != 0;
  if (!file && !console) return;
  const int n = named_variables();
  int m = 0;
  for (int i = 1; i <= n; ++i) m = std::max(m, kv(6, i));
  std::vector<std::string> lines;  // message-file lines; console lines go at once
  auto con = [&](std::string_view t) {
    if (console) report::to_console(t);
  };
  auto both = [&](const std::string& l) {
    lines.push_back(l);
    con(l);
  };
  if (MODE == 3 || MODE == 4) both(base::format("('1',' THE VALUES OF UNKNOWNS AT END OF ITERATION ',I3)", {ITER}));
  // The fugacity coefficients of the vapour species, under a vapour model that has them: the
  // stored ones of the NAKA model, else those of the log variables.
  const auto& e = data::CENGIN;
  if (e.NFUGSP != 0 && NZERO(e.VAPMOD, 1.0)) {
    for (const std::string& l : base::format_records("(1X,/)", {})) lines.push_back(l);
    for (const std::string& l : base::format_records("(' FUGACITY COEFFICIENTS',/,' ---------------------',/,/,"
                                                     "' VAPOR SPECIES',8X,'FUGACITY',/,' -------------',8X,'--------')",
                                                     {}))
      lines.push_back(l);
    con("");
    con(" Fugacity Coefficients\r\n Vapor Species        Fugacity");
    const bool stored = !NZERO(e.VAPMOD, 3.0);
    const auto& fug = data::CSOL2D.FUGCO;
    for (int k = 1; k <= e.NFUGSP; ++k) {
      double phi = 0.0;
      if (stored) {
        phi = fug.allocated() && k <= fug.size() ? fug(k) : 0.0;
      } else if (e.LOCFUG.allocated() && k <= e.LOCFUG.size()) {
        const int v = e.LOCFUG(k);
        phi = v >= 1 && v <= n ? std::exp(vars::value(v)) : 0.0;
      }
      const std::string_view name = k + 1 <= data::CSOL2J.VNAME.size() ? data::CSOL2J.VNAME(k + 1).view() : "";
      both(base::format("(1X,A16,5X,F8.4)", {name, phi}));
    }
  }
  if (MODE == 2) {
    for (const std::string& l : base::format_records("('1',/,/,' RESULTS/VARIABLES',/,1X,17('-'))", {})) lines.push_back(l);
    con("1\r\n Results/Variables");
  } else if (MODE == 1) {
    for (const std::string& l : base::format_records("(/,/,' INPUT SUMMARY/VARIABLES',/,1X,23('-'))", {})) lines.push_back(l);
    con("\r\n\r\n Input Summary/Variables");
  }
  for (const std::string& l : base::format_records("(1X,/)", {})) lines.push_back(l);
  con("");
  const bool odd = MODE == 1 || MODE == 3;
  const std::string kind_head = odd ? "INPUT/GUESS " : "", type_head = odd ? "TYPE" : "";
  if (m == 1) both(base::format("(6X,'NAME OF VARIABLE  SUBSCRIPT',4X,A12,2X,A4)", {kind_head, type_head}));
  else both(base::format("(6X,'NAME OF VARIABLE',5X,A12,2X,A4)", {kind_head, type_head}));
  if (MODE != 2) both(m == 1 ? base::format("(27X,'(1)',11X,'VALUE')") : base::format("(30X,'VALUE')"));
  for (const std::string& l : base::format_records("(1X,/,/)", {})) lines.push_back(l);
  con("\r\n\r\n");
  auto flush = [&]() {
    if (file) report::to_file(lines);
    lines.clear();
  };
  if (m == 0 || m == 1) {
    // Value slots of the first variable of each type-2 equation.
    std::vector<int> slots;
    const auto& l = data::CSOL3L;
    const int ne = l.N.allocated() ? std::max(l.N(2), 0) : 0;
    const auto& term = data::CSOL3M.NTERM;
    int at = 1;
    for (int q = 1; q <= ne && l.KE.allocated() && q <= l.KE.extent(2); ++q) {
      if (l.KE(1, q) == 2 && l.KE(5, q) >= 1 && term.allocated() && at <= term.extent(1)) {
        const int v = term(at, 2);
        if (v >= 1 && v <= n) slots.push_back(kv(8, v));
      }
      at += std::max(l.KE(5, q), 0);
    }
    const char* const words[11] = {"UNKNOWN", "INPUT", "", "", "", "", "", "", "", "", "INPUT/GUESS"};
    for (int i = 1; i <= n; ++i) {
      const bool selected = MODE == 3 || kv(5, i) == 1 ||
                            (kv(8, i) > 0 && std::find(slots.begin(), slots.end(), kv(8, i)) != slots.end());
      if (!selected) continue;
      const int k5 = kv(5, i);
      // The kind word fills its A12 field from the left, as a 12-character name does.
      std::string word = (MODE == 2 || MODE == 4 || k5 < 1 || k5 > 11) ? "" : words[k5 - 1];
      word.resize(12, ' ');
      const int nval = std::max(kv(7, i), 1);
      for (int k = 1; k <= nval; ++k) {
        const std::string_view name = k == 1 ? data::CSOL3B.NAMEV(i).view() : std::string_view();
        const std::string w = k == 1 ? word : std::string(12, ' ');
        const auto& av = data::CSOL3L.AV;
        const int pos = kv(8, i) + k - 1;
        const double v = kv(8, i) > 0 && av.allocated() && pos <= av.size() ? av(pos) : 0.0;
        if (m == 0) {
          both(base::format("(6X,A16,2X,E15.6,2X,A12)", {name, v, w}));
          continue;
        }
        base::FString<4> digits;
        int ierr = 0;
        ENDO(k % 1000, digits.span(), 4, ierr);
        if (ierr != 0) {
          flush();
          return;
        }
        const std::string sub = kv(7, i) > 1 ? std::string(digits.view().substr(1, 3)) : "";
        both(base::format("(6X,A16,6X,A3,3X,E15.6,2X,A12)", {name, sub, v, w}));
      }
    }
  }
  for (const std::string& l : base::format_records("(1X,/)", {})) lines.push_back(l);
  con("");
  flush();
}

}  // namespace elec
