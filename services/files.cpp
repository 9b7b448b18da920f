#include "services/files.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

#include "base/fstring.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "services/strings.hpp"

namespace elec {

namespace {

std::string_view sv(std::span<char> s) { return {s.data(), s.size()}; }

// Maps an open status word to the unit table's status; false for a word that is no status.
bool status_of(std::string_view word, base::OpenStatus& st) {
  const std::string w = base::upper(base::trim(word));
  if (w == "OLD") st = base::OpenStatus::Old;
  else if (w == "NEW") st = base::OpenStatus::New;
  else if (w == "UNKNOWN") st = base::OpenStatus::Unknown;
  else if (w == "REPLACE") st = base::OpenStatus::Replace;
  else if (w == "SCRATCH") st = base::OpenStatus::Scratch;
  else return false;
  return true;
}

// Opens a file with an open status word; the open's status code (0 success, 1 failure).
int open_with_status(int unit, std::string_view name, std::string_view status) {
  base::OpenStatus st{};
  if (!status_of(status, st)) return 1;
  return base::units().open(unit, base::trim(name), st) == 0 ? 0 : 1;
}

// The directory part of the program's path (without the last separator), empty when the path
// has none.
std::string program_dir() {
  const std::string p = program_path();
  const std::size_t k = p.find_last_of("/\\");
  return (k == std::string::npos || k == 0) ? std::string() : p.substr(0, k);
}

}  // namespace

std::string program_path() {
  std::array<char, 4096> buf{};
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

void FIOPEN(int IUNIT, std::string_view NAME, std::string_view MODE, int IFORM, int& IERR) {
  IERR = -1;
  if (base::len_trim(NAME) == 0) return;
  base::FString<260> file(NAME);
  PREPENDWORKDIR(file.span());
  base::FString<3> mode(MODE);
  SYUPPR(mode.span());
  const std::string_view word = mode == "INP" ? "OLD" : mode == "APP" ? "APP" : "UNKNOWN";
  const std::string_view name = file.trimmed();
  int status = 1;
  if (IFORM == 0) {
    if (word == "OLD") {
      int ierr2 = 0;
      OPENUNFORMAT(IUNIT, name, word, ierr2);
      IERR = ierr2 == 0 ? 0 : -1;
      return;
    }
    status = open_with_status(IUNIT, name, word);
  } else if (base::index(name, "DBSFIL.DBS") != 0) {
    status = open_with_status(IUNIT, name, word);
  } else if (word == "APP") {
    status = base::units().open(IUNIT, name, base::OpenStatus::Append) == 0 ? 0 : 1;
  } else {
    status = open_with_status(IUNIT, name, word);
  }
  IERR = status == 0 ? 0 : -1;
}

void FICLOS(int IUNIT) { base::units().close(IUNIT); }

int unformatted_layout(std::string_view path) {
  std::ifstream f(std::string(base::trim(path)), std::ios::binary);
  if (!f) return -1;
  std::array<char, 4> b{}, c{};
  if (!f.read(b.data(), 4)) return -1;
  if (static_cast<unsigned char>(b[0]) != 75) return 0;
  const long n = 256L * static_cast<signed char>(b[1]) + 75;
  if (n > 0) f.seekg(n, std::ios::cur);
  if (!f.read(c.data(), 4)) return -1;
  return b == c ? 0 : 1;
}

void OPENUNFORMAT(int IUNIT, std::string_view NAME, std::string_view STATUS, int& IERR) {
  if (!base::Units::exists(base::trim(NAME))) {
    IERR = 999;
    return;
  }
  const int layout = unformatted_layout(NAME);
  if (layout < 0) {
    IERR = 1;
    return;
  }
  if (layout == 1) {
    OPENUNFPS(IUNIT, NAME, STATUS, IERR);
    return;
  }
  IERR = open_with_status(IUNIT, NAME, STATUS);
}

void OPENUNFPS(int IUNIT, std::string_view NAME, std::string_view STATUS, int& IERR) {
  IERR = open_with_status(IUNIT, NAME, STATUS);
}

bool FEXIST(std::string_view NAME) {
  const std::string_view name = base::trim_right(NAME.substr(0, std::min<std::size_t>(NAME.size(), 300)));
  if (name.empty()) return false;
  return base::Units::exists(name);
}

void FISTAT(std::string_view NAME, int& IERR) {
  IERR = -1;
  if (base::len_trim(NAME) <= 1) return;
  std::string field(NAME);
  field.append(260, ' ');
  PREPENDWORKDIR(std::span<char>(field));
  if (FEXIST(field)) IERR = 0;
}

void PREPENDWORKDIR(std::span<char> NAME) {
  auto& s = data::CSERVS;
  if (s.IHOSTL <= 0 || base::index(s.WORKDIR.view(), "\\") == 0 || base::index(sv(NAME), "\\") != 0) return;
  int L = 0;
  UTCVCH(s.WORKDIR.span(), L);
  base::FString<300> bare(sv(NAME));
  bare.adjustl();
  base::assign(NAME, std::string(s.WORKDIR.sub(1, static_cast<std::size_t>(L))) + "\\" + bare.str());
}

namespace {

// A value found with a "\\" in it (and not starting blank) is given in its short path form.
void short_path(std::span<char> VALUE) {
  if (!VALUE.empty() && VALUE[0] != ' ' && base::index(sv(VALUE), "\\") != 0) {
    const base::FString<300> copy(sv(VALUE));
    DOSPATH(copy.view(), VALUE);
  }
}

}  // namespace

void GETENVC(std::string_view NAME, std::span<char> VALUE) {
  const char* v = std::getenv(std::string(base::trim_right(NAME)).c_str());
  base::assign(VALUE, v ? std::string_view(v) : std::string_view());
}

void GETENVX(std::string_view NAME, std::span<char> VALUE) {
  base::assign(VALUE, "");
  // The name in capitals, its first 300 characters without trailing blanks: converted in a
  // buffer of its own length (the callers ask for short names at every point).
  const std::string_view given = base::trim_right(NAME.substr(0, std::min<std::size_t>(NAME.size(), 300)));
  std::array<char, 300> upper_name;
  std::copy(given.begin(), given.end(), upper_name.begin());
  base::upper(std::span<char>(upper_name.data(), given.size()));
  const std::string_view name(upper_name.data(), given.size());
  const auto& s = data::CSERVS;
  bool found = false;
  if (name == "SYSNUV") {
    if (s.IHOSTL == 1) {
      base::assign(VALUE, s.SYSNUVDIR.view());
      found = true;
    } else {
      GETENVC("SYSNUVREG", VALUE);
      found = base::len_trim(sv(VALUE)) != 0;
      // No installation configuration store exists on this platform: that step is skipped.
      if (!found) {
        std::string dir = program_dir();
        if (dir.size() > 4) {
          const std::string tail = base::upper(std::string_view(dir).substr(dir.size() - 4));
          if (tail == "/SYS" || tail == "\\SYS") {
            dir.replace(dir.size() - 3, 3, "NUV");
            int ierr = -1;
            FISTAT(dir + "/PUBLIC.DDB", ierr);
            if (ierr == 0) {
              base::assign(VALUE, dir);
              found = true;
            }
          }
        }
      }
    }
  } else if (name == "SYSPRO") {
    if (s.IHOSTL == 1) {
      base::assign(VALUE, s.SYSPRODIR.view());
      found = true;
    } else {
      const std::string dir = program_dir();
      int ierr = -1;
      if (!dir.empty()) FISTAT(dir + "/ASCREEN.MAC", ierr);
      if (ierr == 0) {
        base::assign(VALUE, dir);
        found = true;
      }
    }
  }
  if (!found) GETENVC(base::trim(name), VALUE);
  short_path(VALUE);
}

namespace {

// The engine call in progress (environment_per_call): nesting depth and the number of the
// outermost call, counted from 1.
struct EngineCall {
  int depth = 0;
  unsigned long number = 0;
};
EngineCall& engine_call() {
  static EngineCall c;
  return c;
}

}  // namespace

namespace environment_per_call {
void begin() {
  EngineCall& c = engine_call();
  if (c.depth++ == 0) ++c.number;
}
void end() {
  EngineCall& c = engine_call();
  if (c.depth > 0) --c.depth;
}
}  // namespace environment_per_call

std::string_view CallVariable::value() {
  const EngineCall& c = engine_call();
  if (c.depth > 0 && call_ == c.number) return value_;
  const char* v = std::getenv(name_);
  if (c.depth == 0) {
    call_ = 0;
    return v ? std::string_view(v) : std::string_view();
  }
  value_.assign(v ? v : "");
  call_ = c.number;
  return value_;
}

void CallVariable::get(std::span<char> VALUE) {
  base::assign(VALUE, value());
  short_path(VALUE);
}

void DOSPATH(std::string_view IN, std::span<char> OUT) {
  base::assign(OUT, IN);
  if (base::len_trim(IN) == 0) return;
  base::FString<260> longp(IN);
  longp.adjustl();
  // The path has no short form here: the long path, cut before the terminating NUL position.
  base::assign(OUT, longp.sub(1, std::min<std::size_t>(longp.len_trim(), 259)));
}

}  // namespace elec
