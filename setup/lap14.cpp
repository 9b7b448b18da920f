// Multiple-case increments of the case section: LAP14 takes "INCR" and "REPE" phrases out of
// a line into the increment list; LAP15 writes one further case of value records per repeat
// step to the generated equation-model input and empties the list.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/format.hpp"
#include "data/records.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/strings.hpp"
#include "services/text.hpp"
#include "services/unitconv.hpp"
#include "setup/case_io.hpp"
#include "setup/setup.hpp"

namespace {

using elec::caseio::message_lines;

// 1-based column of the first character of the first word at or after column FROM of LINE,
// and the column of its last character; 0 when the line holds no further word.
int word_start(std::string_view line, int from) {
  for (int c = std::max(from, 1); c <= static_cast<int>(line.size()); ++c)
    if (line[c - 1] != ' ') return c;
  return 0;
}
int word_end(std::string_view line, int start) {
  int c = start;
  while (c < static_cast<int>(line.size()) && line[c] != ' ') ++c;
  return c;
}

// The word after the word that starts at column AT: its first and last columns (0 when none).
bool next_word(std::string_view line, int at, int& first, int& last) {
  first = word_start(line, word_end(line, at) + 1);
  if (first == 0) return false;
  last = word_end(line, first);
  return true;
}

std::string word(std::string_view line, int first, int last) {
  return std::string(line.substr(first - 1, last - first + 1));
}

void reject(const std::string& why, const std::string& line) {
  std::vector<std::string> l = {"", "", " *** ERROR: " + why, "             " + line.substr(0, 64)};
  message_lines(l);
  elec::caseio::console_text("\r\n\r\n*** ERROR: " + why + "\r\n             " + line.substr(0, 64));
}

void trace_line(const char* head, std::string_view line) {
  if (data::CSERVS.ITRACE > 3) message_lines({head, " " + std::string(line.substr(0, 71))});
}

void trace_list() {
  if (data::CSERVS.ITRACE <= 3) return;
  auto& e = data::CENGIN;
  std::vector<std::string> l = {"    IN LAP14, NINCR=" + base::fmt_I(e.NINCR, 3),
                                "     I  VARINC           VSTART         VINCR        NREPE"};
  for (int k = 1; k <= e.NINCR; ++k)
    l.push_back(base::fmt_I(k, 6) + "  " + std::string(data::CSOL47.VARINC(k).view()) +
                base::fmt_E(data::CSOL46.VSTART(k), 14, 5, 1) + base::fmt_E(data::CSOL46.VINCR(k), 14, 5, 1) +
                base::fmt_I(data::CSOL46.NREPE(k), 6));
  message_lines(l);
}

}  // namespace

namespace elec {

void LAP14(std::span<char> LINE, int LENGTH, int& IERR) {
  IERR = 0;
  auto& e = data::CENGIN;
  const int n = std::min<int>(LENGTH, static_cast<int>(LINE.size()));
  std::string line(LINE.data(), static_cast<std::size_t>(n));
  const std::string received = line;
  const int i = INDEL(line, n, "INCR", 4, 1);
  const int r = INDEL(line, n, "REPE", 4, 1);
  if (i == 0 && r == 0) return;
  // The list holds as many entries as its arrays; a line beyond that is rejected.
  if (e.NINCR >= std::min<int>(data::CSOL46.VSTART.size(), data::CSOL47.VARINC.size())) {
    reject("MORE INCREMENT/REPEAT ENTRIES THAN THE LIST HOLDS (" +
               std::to_string(data::CSOL46.VSTART.size()) + "):", received);
    IERR = 1;
    return;
  }
  const int k = e.NINCR + 1;
  int first = 0, last = 0;
  if (i > 0) {
    trace_line("    IN LAP14, INCR FROUND IN:", line);
    double v = 0.0;
    int ierr = 1;
    if (next_word(line, i, first, last)) SYC2R(word(line, first, last), v, ierr);
    if (ierr != 0) {
      reject("THE INCREMENT OF THE FOLLOWING LINE IS MISSING OR NO NUMBER:", received);
      IERR = 1;
      return;
    }
    data::CSOL46.VINCR(k) = v;
    std::fill(line.begin() + (i - 1), line.begin() + last, ' ');
  }
  if (r > 0) {
    trace_line("    IN LAP14, REPE FROUND IN:", line);
    const int rr = INDEL(line, n, "REPE", 4, 1);
    if (rr == 0 || !next_word(line, rr, first, last)) {
      reject("THE REPEAT COUNT OF THE FOLLOWING LINE IS MISSING:", received);
      IERR = 1;
      return;
    }
    const std::string count = word(line, first, last);
    if (data::CSERVS.ITRACE > 3) message_lines({"       LINE(IX5:IX6-):" + count});
    int nrep = 0, ierr = 0;
    DECO(nrep, count, 4, ierr);
    data::CSOL46.NREPE(k) = nrep;
    std::fill(line.begin() + (rr - 1), line.begin() + last, ' ');
  }
  // The first word names the variable, the next one is the start value.
  const int f1 = word_start(line, 1);
  int vs = 0, ve = 0;
  if (f1 == 0 || !next_word(line, f1, vs, ve)) {
    reject("THE START VALUE OF THE FOLLOWING LINE IS MISSING:", received);
    IERR = 1;
    return;
  }
  e.NINCR = k;
  std::string name = word(line, f1, word_end(line, f1));
  if (name.rfind("TEMP", 0) == 0) name = "T";
  else if (name.rfind("PRES", 0) == 0) name = "PT";
  data::CSOL47.VARINC(k) = name;
  const std::string start = word(line, vs, ve);
  if (start.substr(0, 4) == "PREV") {
    ERRPRS(22, 0, 0, 0.0, 0.0, received, "");
    IERR = 1;
  } else {
    double v = 0.0;
    int ierr = 0;
    SYC2R(start, v, ierr);
    if (ierr != 0) {
      reject("THE START VALUE OF THE FOLLOWING LINE IS NO NUMBER:", received);
      IERR = 1;
    } else {
      data::CSOL46.VSTART(k) = v;
      trace_list();
    }
  }
  std::copy(line.begin(), line.end(), LINE.begin());
}

void LAP15() {
  auto& e = data::CENGIN;
  auto& c46 = data::CSOL46;
  auto& names = data::CSOL47.VARINC;
  if (e.NINCR <= 0) return;
  if (data::CSERVS.ITRACE > 3) {
    std::vector<std::string> l = {"  ** IN LAP15,  NINCR=" + base::fmt_I(e.NINCR, 3),
                                  "    I     VSTART        VINCR         NREPE"};
    for (int k = 1; k <= e.NINCR; ++k)
      l.push_back(base::fmt_I(k, 5) + base::fmt_E(c46.VSTART(k), 14, 5, 1) + base::fmt_E(c46.VINCR(k), 14, 5, 1) +
                  base::fmt_I(c46.NREPE(k), 6));
    message_lines(l);
  }
  int steps = 0;
  for (int k = 1; k <= e.NINCR; ++k) steps = std::max(steps, c46.NREPE(k));
  if (steps == 0) return;
  const int unit = 7;
  for (int s = 1; s <= steps; ++s) {
    for (int k = 1; k <= e.NINCR; ++k) {
      if (c46.NREPE(k) < s) continue;
      double v = c46.VSTART(k) + s * c46.VINCR(k);
      const std::string name(names(k).trimmed());
      const std::string_view n16 = names(k).view();
      std::string out = name;
      if (name == "T" || name.rfind("TEMP", 0) == 0) {
        v = UNTCNV(v, 1, 1, 0, 0);
        out = "T";
      } else if (name == "PT" || name.rfind("PRES", 0) == 0) {
        v = UNTCNV(v, 1, 2, 0, 0);
        out = "PT";
      } else if (name.rfind("ENTH", 0) == 0) {
        v = UNTCNV(v, 1, 4, 0, 0);
        if (name == "ENTHALPY") out = "FENTHY";
      } else if (const int p = INDEL(n16, 16, "IN ", 3, 1); p > 0) {
        v = UNTCNV(v, 1, 3, LOOKUPSPNAME(n16), 1);
        out = "F" + std::string(n16.substr(0, static_cast<std::size_t>(p - 1))) + "Y";
      } else if (name == "H2O" || name == "V" || INDEL(n16, 16, "PPT ", 4, 1) > 0 || INDEL(n16, 16, ".", 1, 1) > 0) {
        // Water, vapour and solid amounts are amounts in moles of the input unit, as in the
        // first case and the later cases: no molar mass divides them (under grams a solid's 1.0
        // was written as 0.0171).
        v = UNTCNV(v, 1, 3, 0, 0);
      }
      caseio::write_record(unit, base::format("(A,A16,A,1P,E12.5)", {"*", base::C16(out).str(), "=", v}));
    }
    caseio::write_record(unit, "END");
  }
  drop_increments(0);
}

void drop_increments(int KEEP) {
  auto& e = data::CENGIN;
  auto& c46 = data::CSOL46;
  for (int k = std::max(KEEP, 0) + 1; k <= e.NINCR; ++k) {
    data::CSOL47.VARINC(k).clear();
    c46.VSTART(k) = 0.0;
    c46.VINCR(k) = 0.0;
    c46.NREPE(k) = 0;
  }
  e.NINCR = std::min(e.NINCR, std::max(KEEP, 0));
}

}  // namespace elec
