#include "driver/console.hpp"

#include <iostream>

#include "base/format.hpp"
#include "base/units.hpp"
#include "driver/textin.hpp"

namespace elec {

namespace {
std::ostream* g_err = nullptr;
bool g_cc = false;
bool g_overwrite = false;  // the last record written was a "+" record
}  // namespace

std::ostream& error_stream() { return g_err ? *g_err : std::cerr; }
void set_error_stream(std::ostream* s) { g_err = s; }

void set_carriage_control(bool on) {
  g_cc = on;
  g_overwrite = false;
}

void con_write(std::string_view record) {
  if (!g_cc || record.empty()) {
    con_plain(record);
    return;
  }
  const char control = record.front();
  record.remove_prefix(1);
  // "+": the record replaces the line before it. A line already written cannot be taken back,
  // so the terminal is told to move up one line and clear it (the ANSI sequences ESC [1A and
  // ESC [2K), which a terminal shows as the line overwritten in place. Only a "+" record
  // written straight after another one does this: the first of a series keeps the dialogue
  // line above it.
  if (control == '+' && g_overwrite) {
    base::units().write(base::kConsoleOut, std::string(kOverwrite) + std::string(record));
  } else {
    base::units().write(base::kConsoleOut, record);
  }
  g_overwrite = control == '+';
}

void con_plain(std::string_view record) {
  g_overwrite = false;
  base::units().write(base::kConsoleOut, record);
}

std::string con_read_line(std::string_view what) {
  std::string line;
  const int s = base::units().read(base::kConsoleIn, line);
  if (s != 0)
    throw InputError("console: end of input while waiting for " + std::string(what));
  return line;
}

int con_read_int(std::string_view what) {
  base::ListReader r([](std::string& l) { return base::units().read(base::kConsoleIn, l) == 0; });
  int v = 0;
  const int s = r.read(v);
  if (s < 0) throw InputError("console: end of input while waiting for " + std::string(what));
  if (s > 0) throw InputError("console: the answer to " + std::string(what) + " is not a whole number");
  return v;
}

}  // namespace elec
