/*
 * Helpers for reading the run input and reporting on it. Text is built as lists of lines and sent
 * to the message file or console, depending on switches in the shared service record that are
 * tested at each call. Rejected input ends in run_input_stop, which adds the current place in the
 * run input, so it must be called before further lines are read.
 */
#include "setup/case_io.hpp"

#include <algorithm>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "services/fatal.hpp"
#include "services/streams.hpp"
#include "setup/setup.hpp"

namespace elec::caseio {

void message_lines(const std::vector<std::string>& lines) {
  auto& s = data::CSERVS;
  if (s.IPROUE == 0) return;
  // Each line passes through the first entry of this shared buffer, whose earlier content is lost.
  auto& lb = data::CTRA2K.LINBUF;
  for (const std::string& l : lines) {
    lb(1) = l;
    OUEWRITER(s.IOUTAG, lb.ref(), 1);
  }
}

std::vector<std::string> list_lines(std::string_view lead, int n, int per, int indent,
                                    const std::function<std::string(int)>& item) {
  std::vector<std::string> out;
  std::string line(lead);
  for (int k = 1; k <= n; ++k) {
    // The break comes before an item, not after one, so a full last line leaves no empty line
    // behind it: 10 items at 5 per line give two lines, 12 give three. PER must not be 0.
    if (k > 1 && (k - 1) % per == 0) {
      out.push_back(line);
      line.assign(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    }
    line += item(k);
  }
  out.push_back(line);
  return out;
}

std::vector<std::string> real_lines(int n, const std::function<double(int)>& v) {
  return list_lines("     ", n, 5, 5, [&](int k) { return base::fmt_E(v(k), 13, 5, 1); });
}

std::vector<std::string> mark_lines(std::string_view lead, const base::Array<int, 1>& m, int n) {
  // The indent equals the length of the lead, so the columns of further lines stand under those of
  // the first.
  return list_lines(lead, std::min<int>(n, static_cast<int>(m.size())), 10, static_cast<int>(lead.size()),
                    [&](int k) { return base::fmt_I(m(k), 4); });
}

void console_text(std::string_view text) {
  if (data::CSERVS.IPRTRM != 0) WRLINE(text);
}

void trace_label(std::string_view label) {
  const auto& s = data::CSERVS;
  if (s.ITRACE < (s.ICMODE == 3 ? 2 : 1)) return;
  if (s.IPROUE != 0) QOCPUTX(label, s.IOUEUN);
  if (s.IPRTRM != 0) QOCPUT(label, 6);
}

void write_record(int IUNIT, std::string_view record) {
  auto& u = base::units();
  // An open unit is written where it stands; a failed open or write stops the run.
  if (!u.is_open(IUNIT) && u.open(IUNIT, "", base::OpenStatus::Scratch) != 0)
    FTNSTOP("cannot open a scratch file for unit " + std::to_string(IUNIT));
  if (u.write(IUNIT, record) != 0) FTNSTOP("a record to unit " + std::to_string(IUNIT) + " was lost");
}

bool title_line(std::string_view line, int& count, void (*warn)(int limit)) {
  if (line.substr(0, 4) != "TITL") return false;
  auto& e = data::CENGIN;
  ++count;
  if (count <= e.MXRNTI) {
    data::CSOL8B.RNTITL(count) = line;
    e.NRNTIT = count;
  } else if (count == e.MXRNTI + 1) {
    warn(e.MXRNTI);
  }
  return true;
}

void increments(std::span<char> line, const char* tag) {
  int ierr = 0;
  LAP14(line, static_cast<int>(line.size()), ierr);
  if (ierr != 0) {
    // Set before the stop, because run_input_stop does not return.
    data::CENGIN.NERR = 1;
    run_input_stop(tag, "the increment or repeat phrase of this line is rejected (see the message above)");
  }
}

std::string run_input_at() {
  const int unit = data::CENGIN.IRUNUN;
  const std::string path = base::units().path(unit);
  return "run input " + (path.empty() ? "on unit " + std::to_string(unit) : path) + ", line " +
         std::to_string(base::units().record(unit));
}

// 0.1 becomes " 1.000000000E-01", which fills the 16 characters; a minus sign takes the leading
// blank.
std::string fixed_value_text(double v) { return base::format("(1P,E16.9)", {v}); }

std::vector<std::string>& fix_free_lines() {
  // One list for the whole run; callers change it in place through the reference, and it keeps its
  // lines until one of them empties it.
  static std::vector<std::string> lines;
  return lines;
}

void run_input_stop(std::string_view tag, std::string_view what) {
  FTNSTOP(std::string(tag) + run_input_at() + ": " + std::string(what));
}

std::string line80(std::string_view TEXT) {
  std::string l(TEXT.substr(0, 80));
  l.resize(80, ' ');
  return l;
}

}  // namespace elec::caseio
