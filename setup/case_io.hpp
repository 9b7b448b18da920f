// Output shared by the readers of the stand-alone run input: message lines to the message file
// (while its print switch is on), console lines (while the console echo is on) and records of
// the generated equation-model input, whose unit is opened as a scratch file when it is not
// open yet, so that no record is lost.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/array.hpp"

namespace elec::caseio {

// The lines, one record each, to the message file when IPROUE is on.
void message_lines(const std::vector<std::string>& lines);
// Trace lines of a list: LEAD followed by ITEM(1..N), PER to a line; every further line starts
// with INDENT blanks. With N = 0 the lead stands alone.
std::vector<std::string> list_lines(std::string_view lead, int n, int per, int indent,
                                    const std::function<std::string(int)>& item);
// Trace lines of N reals V(1..N) (1P E13.5), five to a line, each line indented by five blanks.
std::vector<std::string> real_lines(int n, const std::function<double(int)>& v);
// Trace lines of a per-species mark list M(1..N) (I4), ten to a line after LEAD; N is cut to
// the size of M.
std::vector<std::string> mark_lines(std::string_view lead, const base::Array<int, 1>& m, int n);
// LINES appended to TO.
inline void add_lines(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}
// The text (CR LF pairs split it into records) to the console when IPRTRM is on.
void console_text(std::string_view text);
// A 32-character trace label of the set-up at trace level 1 (2 in call mode 3), timed, to the
// message file and to the console, each while its switch is on.
void trace_label(std::string_view label);
// One record to IUNIT, opening the unit as a scratch file first when it is not open.
void write_record(int IUNIT, std::string_view record);
// A "TITL" line of a case section: raises COUNT; the first MXRNTI such lines become the title
// lines (CSOL8B.RNTITL, count NRNTIT), the next one calls WARN with the limit, later ones are
// dropped. False, with nothing done, for any other line.
bool title_line(std::string_view line, int& count, void (*warn)(int limit));
// Takes the increment phrases out of a case-section line (LAP14); a rejected line sets the
// status word to 1 and stops the run with TAG.
void increments(std::span<char> line, const char* tag);
// Where the run input (unit IRUNUN) stands: "run input NAME, line N", N the line last read; a
// unit without a file is named by its number.
std::string run_input_at();
// The value of a fixed record of the generated input: ten digits (1P,E16.9), which the reader's
// 16-character word holds, so that the case meets the value given (the five digits of a start
// value fixed a species given as 0.1, its logarithm, at 0.09999951).
std::string fixed_value_text(double v);
// The lines of the case section last read that fix or free a variable ("FIX", "FREE"), each
// as "run input NAME, line N: " and the line: the case set-up empties the list, the section
// reader fills it, and a case whose unknowns do not match its equations names them.
std::vector<std::string>& fix_free_lines();
// Stops the run with TAG, the place in the run input and WHAT.
[[noreturn]] void run_input_stop(std::string_view tag, std::string_view what);
// TEXT cut or blank-padded to 80 characters.
std::string line80(std::string_view TEXT);

}  // namespace elec::caseio
