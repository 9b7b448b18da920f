#include "services/system.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "services/files.hpp"
#include "services/host.hpp"

namespace elec {

namespace {

std::tm local_now(int& millis) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Reads an integer from the first four characters of s (an empty s reads as 0).
std::optional<long long> first_four(std::string_view s) { return base::read_int_field(s.substr(0, 4)); }

void set_switch(long long n, bool on) {
  // Numbers that name no switch are skipped (the table ends at 101).
  if (n >= 1 && n <= data::CDEBUG.LDEBUG.size()) data::CDEBUG.LDEBUG(static_cast<base::idx>(n)) = on;
}

int next_pos(int p) { return p >= 80 ? 1 : p + 1; }

}  // namespace

void SECOND(double& T) {
  T = 0.0;
  if (data::CSERVS.IHOSTL == 1 || IS_ASPEN()) return;
  using clock = std::chrono::steady_clock;
  static std::optional<clock::time_point> first;
  const auto now = clock::now();
  if (!first) {
    first = now;
    return;
  }
  T = std::chrono::duration<double>(now - *first).count();
}

void GETTIMEC(std::int16_t& IH, std::int16_t& IM, std::int16_t& IS, std::int16_t& IHS) {
  int ms = 0;
  const std::tm tm = local_now(ms);
  IH = static_cast<std::int16_t>(tm.tm_hour);
  IM = static_cast<std::int16_t>(tm.tm_min);
  IS = static_cast<std::int16_t>(tm.tm_sec);
  IHS = static_cast<std::int16_t>(ms / 10);
}

void format_date(std::span<char> S, int year, int month, int day) {
  base::assign(S, base::fmt_I(month, 2, 2) + "/" + base::fmt_I(day, 2, 2) + "/" + base::fmt_I(year, 4, 4));
}

void format_time(std::span<char> S, int hour, int minute, int second) {
  std::string t = base::fmt_I(hour, 2) + ":" + base::fmt_I(minute, 2) + ":" + base::fmt_I(second, 2);
  for (char& c : t)
    if (c == ' ') c = '0';
  base::assign(S, t);
}

void QODATE(std::span<char> S) {
  int ms = 0;
  const std::tm tm = local_now(ms);
  format_date(S, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

void QOTIME(std::span<char> S) {
  std::int16_t h = 0, m = 0, s = 0, hs = 0;
  GETTIMEC(h, m, s, hs);
  format_time(S, h, m, s);
}

void DATEVERS(std::span<char> BDATE, std::span<char> DBVER, std::span<char> PVER, std::span<char> PBUILD,
              std::span<char> BTIME) {
  base::assign(BDATE, "12-Dec-2026");
  base::assign(DBVER, data::DBSVER.DBSVER.view());
  // The product version is also the highest model-file version the reader accepts.
  base::assign(PVER, "9.3");
  base::assign(PBUILD, "1.0.0");
  base::assign(BTIME, "12:00 PM");
}

void DEBGET(int& ITR, int& IDB) {
  ITR = 0;
  IDB = 0;
}

// The variable is applied on every call, straight from the environment: its name needs none of
// the translations of GETENVX, and the numbers read are the same (blanks never count, the value
// is cut at 256 characters). Between two engine calls a run may set it; within one engine call
// nothing sets it, so there the value read first in the call serves (the environment is not
// searched again at each return of the dense routines).
void GETDBGNOS() {
  static CallVariable debugnum("DEBUGNUM");
  const std::string_view value = debugnum.value();
  GETDBG(value.substr(0, std::min<std::size_t>(value.size(), 256)));
}

void GETDBG(std::string_view S) {
  std::string t;
  for (const char c : S)
    if (c != ' ') t.push_back(c);
  // An empty list (the variable unset, as at nearly every return of the dense routines) names
  // no switch.
  if (t.empty()) {
  } else if (t.find_first_of("+-") == std::string::npos) {
    if (const auto n = first_four(t); n && *n >= 1 && *n <= 999) set_switch(*n, true);
  } else {
    if (t[0] != '+' && t[0] != '-') t.insert(t.begin(), '+');
    std::size_t i = 0;
    while (i < t.size()) {
      const bool on = t[i] == '+';
      const std::size_t j = t.find_first_of("+-", i + 1);
      const std::string_view item = std::string_view(t).substr(i + 1, (j == std::string::npos ? t.size() : j) - i - 1);
      if (const auto n = first_four(item); n && *n >= 1 && *n <= 999) set_switch(*n, on);
      i = j == std::string::npos ? t.size() : j;
    }
  }
  auto& dbg = data::CDEBUG.LDEBUG;
  if (dbg(15)) data::CSERVS.ITRACE = 5;
  dbg(101) = dbg(18);
}

void FLPTX1() {}

void FLPTX() { GETDBGNOS(); }

void SAVE_FLPTX(std::int16_t& OLD) {
  GETDBGNOS();
  if (IS_ASPEN() || IS_HYSYS()) return;
  // The mode in force is the one the dense routines want; report it as the replaced word.
  OLD = 0x23F;
}

void XDBRK() {
  auto& s = data::CSERVS;
  s.KEYCHR = ' ';
  const int hd = s.IKEYHD, tl = s.IKEYTL;
  auto restore = [&] {
    s.IKEYHD = hd;
    s.IKEYTL = tl;
  };
  auto empty = [&] { return s.IKEYTL == s.IKEYHD; };
  auto peek = [&] { return s.KEYBUF(next_pos(s.IKEYTL)); };
  if (empty()) return;
  const int key = peek();
  s.KEYCHR = key;
  if (key == 27 || (key != 0 && key != 224)) return;
  s.IKEYTL = next_pos(s.IKEYTL);
  for (int step = 0; empty() && step < 50; ++step) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (empty()) return;
  if (peek() != 0) return restore();
  s.IKEYTL = next_pos(s.IKEYTL);
  CLS();
  s.IKEYTL = s.IKEYHD;
  const char* prompt[] = {"If you are running NUV PROCESS, use the Esc", "key to abort the run and save results.",
                          "Using the Break key will not save your results", "Do you want to stop (y/n) :"};
  for (int r = 0; r < 4; ++r) {
    SCRPOS(17 + r, 4);
    SCRTXT(prompt[r]);
  }
  int step = 0;
  for (; empty() && step < 601; ++step) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (empty()) return restore();
  SCRKEY(22);
  const int answer = peek();
  CLS();
  if (answer == 'Y' || answer == 'y') SCRCLR(1);
  restore();
}

void CLS() {}

}  // namespace elec
