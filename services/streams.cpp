#include "services/streams.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "services/host.hpp"
#include "services/system.hpp"

namespace elec {

namespace {

LineCallback g_callback = nullptr;

void stream_write(int unit, int kind, int& TAG, base::ArrayRef<base::C256, 1> LINES, int N) {
  if (N < 1) return;
  const int n = static_cast<int>(std::min<base::idx>(N, LINES.size()));
  // A unit below 1 skips the file, yet the callback below still gets the lines. A failed write
  // ends this loop but not the callback's.
  if (unit >= 1) {
    for (int i = 1; i <= n; ++i)
      if (base::units().write(unit, LINES(i).trimmed()) != 0) break;
  }
  if (g_callback) {
    // The callback takes this and kind by reference, so a value it changes is what it receives
    // with the next line of the same call.
    int declared = static_cast<int>(base::C256::length);
    for (int i = 1; i <= n; ++i) {
      const std::string copy(LINES(i).trimmed());
      if (g_callback(kind, TAG, copy.c_str(), static_cast<int>(copy.size()), declared) == 0) break;
    }
  }
  // Lines are blanked even when a write failed or the callback stopped early, so a refill starts
  // from clean lines. Lines past N keep their content.
  for (int i = 1; i <= n; ++i) LINES(i).clear();
}

void console_record(int unit, std::string_view text) { base::units().write(unit, " " + std::string(text)); }

// The end-of-file flag of a unit, or nullptr when the unit lies outside the table.
int* eof_flag(int unit) {
  auto& f = data::CGEN2.IEOFFL;
  if (!f.allocated() || unit < 1 || unit > f.size()) return nullptr;
  return &f(unit);
}

void line_io(bool to_message_file, int MODE, int IUNIT, int N, std::span<char> LINE, int& IEOF) {
  IEOF = 0;
  // N is cut to 160 and to the length of LINE, and a negative N becomes 0: N 200 with an
  // 80-character LINE gives K 80.
  const int K = std::clamp(std::min(N, 160), 0, static_cast<int>(LINE.size()));
  const std::string_view line(LINE.data(), LINE.size());
  if (MODE == 2) {
    const base::FString<160> buf(line.substr(0, static_cast<std::size_t>(K)));
    const std::string record = " " + std::string(buf.sub(1, 79));
    auto& s = data::CSERVS;
    if (IUNIT != s.ITTYUN) {
      if (to_message_file) {
        auto& lb = data::CTRA2K.LINBUF;
        lb(1) = record;
        OUEWRITER(s.IOUTAG, lb.ref(), 1);
      } else {
        base::units().write(IUNIT, record);
      }
    } else if (s.IPRTRM != 0) {
      WRLINE(record);
    }
    return;
  }
  int* flag = eof_flag(IUNIT);
  // A set flag answers without touching the unit. Testing for null here also lets the store after
  // a failed read use the pointer directly.
  if (!flag || *flag == 1) {
    IEOF = 1;
    return;
  }
  std::string rec;
  if (base::units().read(IUNIT, rec) != 0) {
    IEOF = 1;
    *flag = 1;
    return;
  }
  // Blank padding to 160 makes a short record overwrite old text in the first K characters; LINE
  // beyond K is left alone.
  const base::FString<160> buf(rec);
  std::copy_n(buf.data(), K, LINE.begin());
}

}  // namespace

void OUEWRITER(int& TAG, base::ArrayRef<base::C256, 1> LINES, int N) {
  stream_write(data::CSERVS.IOUEUN, 2, TAG, LINES, N);
}

void BOUWRITER(int& TAG, base::ArrayRef<base::C256, 1> LINES, int N) {
  stream_write(data::CTRA2A.LCFILO, 1, TAG, LINES, N);
}

void SET_FILEFCALL(LineCallback ADDR) { g_callback = ADDR; }

void WRLINE(std::string_view TEXT) {
  if ((IS_ASPEN() && !data::CSERVS.IOVRCN) || IS_PROII() || IS_IDEAS() || IS_UNISIM() || IS_HYSYS() || IS_GPROMS())
    return;
  static constexpr std::array<int, 10> kStops{7, 14, 21, 28, 35, 42, 49, 56, 63, 70};
  constexpr std::size_t kLen = 300;
  const int unit = IS_MERIDOX() ? 78 : base::kConsoleOut;
  std::string w(TEXT.substr(0, std::min(TEXT.size(), kLen)));
  w.resize(kLen, ' ');
  if (base::is_blank(w)) {
    console_record(unit, " ");
    return;
  }
  for (std::size_t p; (p = w.find('\t')) != std::string::npos;) {
    // W counts the characters before the tab. After 3 characters the next stop is 7, so 4 blanks
    // go in; after exactly 7 the stop is 14, giving 7 blanks. From 70 on, a tab becomes 8 blanks.
    const int W = static_cast<int>(p);
    int B = 8;
    for (const int S : kStops)
      if (W < S) {
        B = S - W;
        break;
      }
    w = w.substr(0, p) + std::string(static_cast<std::size_t>(B), ' ') + w.substr(p + 1);
    w.resize(kLen, ' ');
  }
  const std::size_t M = base::len_trim(w);
  if (std::string_view(w).substr(0, M).find("\r\n") == std::string_view::npos) {
    console_record(unit, std::string_view(w).substr(0, M));
    return;
  }
  // Each pass removes one CR LF pair, so the loop ends. "A", two pairs and "B" give three records,
  // the middle one blank; a blank remainder after the last pair gives none.
  for (std::size_t p; (p = w.find("\r\n")) != std::string::npos;) {
    console_record(unit, p == 0 ? std::string_view(" ") : base::trim_right(std::string_view(w).substr(0, p)));
    w = w.substr(p + 2);
    w.resize(kLen, ' ');
  }
  if (!base::is_blank(w)) console_record(unit, base::trim_right(w));
}

void IOSBUF(int MODE, int IUNIT, int N, std::span<char> LINE, int& IEOF) { line_io(false, MODE, IUNIT, N, LINE, IEOF); }

void IOSBUFX(int MODE, int IUNIT, int N, std::span<char> LINE, int& IEOF) { line_io(true, MODE, IUNIT, N, LINE, IEOF); }

void REWIND(int IUNIT) {
  base::units().rewind(IUNIT);
  // The flag is cleared whatever the rewind returned; left set, it would make later reads report
  // end of file.
  if (int* f = eof_flag(IUNIT)) *f = 0;
}

void QOBACK(int IUNIT) {
  base::units().backspace(IUNIT);
  if (int* f = eof_flag(IUNIT)) *f = 0;
}

void FIREW(int IUNIT) {
  if (base::units().rewind(IUNIT) > 0) {
    const base::C80 msg("*** WARNING *** System not able to rewind unit " + base::fmt_I(IUNIT, 2));
    WRLINE(msg.view());
  }
}

namespace {
// The label stands in a field of 32 characters (callers pass it unpadded), so that the times of
// all trace records line up in one column.
std::string trace_record(std::string_view LABEL) {
  double t = 0.0;
  SECOND(t);
  return " **TIME** " + base::FString<32>(LABEL).str() + base::fmt_F(t, 12, 4);
}
}  // namespace

void QOCPUTX(std::string_view LABEL, int IUNIT) {
  const std::string rec = trace_record(LABEL);
  if (IUNIT == 6) {
    WRLINE(rec);
    return;
  }
  auto& lb = data::CTRA2K.LINBUF;
  lb(1) = rec;
  OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
}

void QOCPUT(std::string_view LABEL, int IUNIT) {
  const std::string rec = trace_record(LABEL);
  if (IUNIT == 6) WRLINE(rec);
  else base::units().write(IUNIT, rec);
}

}  // namespace elec
