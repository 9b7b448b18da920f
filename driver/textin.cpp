/*
 * Turns input text into lines and reads typed values from them, stopping with an error that names
 * the file, the line and the offending text. A text is loaded, checked and split once; lines are
 * then handed out in order, and the position they leave behind is the line number that errors
 * report. Free-format reads pull as many lines as their values need and remember where they began,
 * so that a short line can be blamed instead of the one after it. Call finish() after the last
 * value of such a read. Fixed-column fields are cut from a line the caller already holds.
 */
#include "driver/textin.hpp"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace elec {

// The order matters: the byte-order mark goes first, then everything from Ctrl-Z on, and only what
// is left is tested for control characters. An empty file passes and gives a text with no lines,
// so the error comes at the first need().
TextFile TextFile::load(const std::string& path, std::string name) {
  // The stream library opens a directory and reads nothing from it: say what it is instead.
  std::error_code ec;
  // With ec given, a missing path yields false instead of an exception and is reported by the open
  // below.
  if (std::filesystem::is_directory(path, ec))
    throw InputError("the file \"" + name + "\" (" + path + ") is a directory");
  // Binary mode keeps the bytes as stored on every platform; carriage returns are dropped later,
  // in from_text.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError("cannot open the file \"" + name + "\" (" + path + ")");
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw InputError("cannot read the file \"" + name + "\" (" + path + ")");
  std::string text = ss.str();
  // A UTF-8 byte-order mark, which some editors put in front of a file, is no part of its first
  // line (the header's first name would not match otherwise).
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // A DOS end-of-file byte (Ctrl-Z, 0x1A), which older editors write after the last line, ends
  // the text: nothing from it on is data.
  if (const std::size_t eof = text.find('\x1A'); eof != std::string::npos) text.resize(eof);
  // Every file the program reads is plain text: a control character other than a tab, a form
  // feed or a line end means a binary file, which would otherwise read as empty or as garbage.
  int line = 1;
  // The unsigned type matters: as signed values, bytes from 0x80 up would be below 0x20 and UTF-8
  // text would be refused.
  for (unsigned char c : text) {
    if (c == '\n') ++line;
    else if ((c < 0x20 && c != '\t' && c != '\r' && c != '\f') || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c));
      throw InputError("file \"" + name + "\", line " + std::to_string(line) +
                       ": not a text file (it holds the byte " + hex + ")");
    }
  }
  return from_text(text, std::move(name));
}

// A line end closes a line and does not open another: "a\n\nb\n" gives "a", "" and "b", and a last
// line without a line end still counts. One carriage return before each line end is dropped.
TextFile TextFile::from_text(std::string_view text, std::string name) {
  TextFile f;
  f.name_ = std::move(name);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string l(text.substr(start, end - start));
    if (!l.empty() && l.back() == '\r') l.pop_back();
    f.lines_.push_back(std::move(l));
    start = end + 1;
  }
  return f;
}

// At the end of the text, returns false and leaves `line` as it was.
bool TextFile::next(std::string& line) {
  if (pos_ >= lines_.size()) return false;
  line = lines_[pos_++];
  return true;
}

std::string TextFile::need(std::string_view what) {
  std::string l;
  if (!next(l))
    throw InputError("file \"" + name_ + "\": end of file after line " +
                     std::to_string(lines_.size()) + "; expected " + std::string(what));
  return l;
}

// Throws with the number of the line last handed out, so call it before reading on.
void TextFile::fail(std::string_view what) const {
  throw InputError("file \"" + name_ + "\", line " + std::to_string(line_no()) + ": " +
                   std::string(what));
}

// The reader's callback holds `this`, so the object must stay where it was built for as long as it
// reads. first_ is 0 until a line has been taken, then keeps the number of the line the read began
// on.
FreeRead::FreeRead(TextFile& f, std::string what, int count)
    : f_(f), what_(std::move(what)), count_(count), reader_([this](std::string& l) {
        if (!f_.next(l)) return false;
        if (first_ == 0) first_ = f_.line_no();
        return true;
      }) {}

// Counts words parted by blanks, tabs or commas: "1.0, 2 3" gives 3. A repeat such as 3*1.5 is one
// word but several values, and a slash may end the list early, so either makes the count unknown,
// -1.
int count_values(std::string_view line) {
  int n = 0;
  bool in_word = false;
  for (char c : line) {
    if (c == '*' || c == '/') return -1;
    const bool sep = c == ' ' || c == '\t' || c == ',';
    if (!sep && !in_word) ++n;
    in_word = !sep;
  }
  return n;
}

namespace {

// The characters of a UTF-8 text: each as its code point, or -1 - byte for a byte that starts
// no valid sequence; `bytes` receives each character's length.
std::vector<long> code_points(std::string_view t, std::vector<std::size_t>* bytes = nullptr) {
  std::vector<long> out;
  for (std::size_t k = 0; k < t.size();) {
    const unsigned char c = static_cast<unsigned char>(t[k]);
    // The lead byte's top bits give the length; 0 marks a continuation byte or an impossible lead.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    long cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t j = 1; n > 1 && j < n; ++j) {
      // Past the end of the text d is 0, which is no continuation byte, so a cut-off sequence is
      // rejected. Setting n to 0 also ends the loop.
      const unsigned char d = k + j < t.size() ? static_cast<unsigned char>(t[k + j]) : 0;
      if ((d >> 6) != 2) n = 0;
      else cp = (cp << 6) | (d & 0x3F);
    }
    if (n == 0) {
      // Only the lead byte is consumed, and decoding resumes at the next one. The offset of -1
      // keeps the value negative for every byte: 0xFF becomes -256, which escape() turns back into
      // \xFF.
      out.push_back(-1 - static_cast<long>(c));
      n = 1;
    } else {
      out.push_back(cp);
    }
    if (bytes) bytes->push_back(n);
    k += n;
  }
  return out;
}

std::string escape(long cp) {
  char b[24];
  if (cp < 0) std::snprintf(b, sizeof b, "\\x%02X", static_cast<unsigned>(-1 - cp));
  else if (cp > 0xFFFF) std::snprintf(b, sizeof b, "\\U%08lX", cp);
  else std::snprintf(b, sizeof b, "\\u%04lX", cp);
  return b;
}

}  // namespace

std::string visible(std::string_view text) {
  std::string out;
  for (long cp : code_points(text)) {
    if (cp >= 0 && cp < 0x80) out.push_back(static_cast<char>(cp));
    else out += escape(cp);
  }
  return out;
}

// Shows at most 80 characters, cut by their byte lengths so that no UTF-8 sequence is split. The
// search for a character outside ASCII covers the whole line, so one beyond the cut is still
// named; its column counts characters, not bytes.
std::string quoted(const std::string& line) {
  std::vector<std::size_t> bytes;
  const std::vector<long> cps = code_points(line, &bytes);
  std::size_t cut = 0;
  for (std::size_t k = 0; k < cps.size() && k < 80; ++k) cut += bytes[k];
  std::string q = "\"" + visible(std::string_view(line).substr(0, cut)) + (cps.size() > 80 ? "..." : "") + "\"";
  for (std::size_t k = 0; k < cps.size(); ++k)
    if (cps[k] < 0 || cps[k] >= 0x80) {
      q += " (with " + escape(cps[k]) + ", a character outside ASCII, in column " + std::to_string(k + 1) + ")";
      break;
    }
  return q;
}

// Only a hint: "1,5" matches whether it means one number or two, so it is used just to extend the
// message of a read that has already failed.
bool decimal_comma(const std::string& line) {
  for (std::size_t k = 1; k + 1 < line.size(); ++k)
    if (line[k] == ',' && std::isdigit(static_cast<unsigned char>(line[k - 1])) &&
        std::isdigit(static_cast<unsigned char>(line[k + 1])))
      return true;
  return false;
}

// Always throws. A negative status is the end of the file, a positive one a value that could not
// be read. got_ counts the values already delivered, so the failing one is got_ + 1.
void FreeRead::fail(int status, const char* type) {
  const std::string of = count_ > 0 ? " of the " + std::to_string(count_) : "";
  // A value looked for on a later line than the read began on: when the first line holds too
  // few values, the fault is there.
  if (status > 0 && first_ > 0 && first_ < f_.line_no() && count_ > 0) {
    const int k = count_values(f_.line(static_cast<std::size_t>(first_ - 1)));
    if (k >= 0 && k < count_) {
      const std::string& line = f_.line(static_cast<std::size_t>(f_.line_no() - 1));
      throw InputError("file \"" + f_.name() + "\", line " + std::to_string(first_) +
                       ": the line holds " + std::to_string(k) + of + " values of " + what_ +
                       "; the rest would be taken from line " + std::to_string(f_.line_no()) +
                       ", which reads " + quoted(line) + " (expected " + type + " as value " +
                       std::to_string(got_ + 1) + "): is a value missing on line " +
                       std::to_string(first_) + "?");
    }
  }
  // The remaining cases over several lines, such as the end of the file or a first line that
  // cannot be counted, keep their own message and only add where the read began.
  std::string began;
  if (first_ > 0 && first_ < f_.line_no()) {
    const int k = count_values(f_.line(static_cast<std::size_t>(first_ - 1)));
    began = "; the read began at line " + std::to_string(first_) +
            (k >= 0 ? ", which holds " + std::to_string(k) + of + " values" : std::string()) +
            " (is a value missing there?)";
  }
  if (status < 0)
    throw EndOfFile("file \"" + f_.name() + "\": end of file after line " +
                    std::to_string(f_.line_no()) + " while reading value " +
                    std::to_string(got_ + 1) + of + " of " + what_ + began);
  const std::string& line = f_.line(static_cast<std::size_t>(f_.line_no() - 1));
  std::string msg = "expected " + std::string(type) + " as value " + std::to_string(got_ + 1) +
                    of + " of " + what_ + "; the line reads " + quoted(line) + began;
  if (decimal_comma(line))
    msg += "; numbers take a decimal point, and a comma separates two values";
  f_.fail(msg);
}

void FreeRead::finish() {
  const int last = f_.line_no();
  if (first_ == 0 || last == first_) return;
  int total = 0;
  for (int l = first_; l <= last; ++l) {
    const int k = count_values(f_.line(static_cast<std::size_t>(l - 1)));
    // One line that cannot be counted makes the total meaningless, so the check is given up.
    if (k < 0) return;
    total += k;
  }
  if (total <= got_) return;
  const int k = count_values(f_.line(static_cast<std::size_t>(first_ - 1)));
  throw InputError("file \"" + f_.name() + "\", line " + std::to_string(first_) + ": the line holds " +
                   std::to_string(k) + " of the " + std::to_string(got_) + " values of " + what_ +
                   "; the rest would be taken from line " + std::to_string(last) +
                   ", whose other values would be dropped (is a value missing on line " +
                   std::to_string(first_) + "?)");
}

int FreeRead::get_int() {
  int v = 0;
  const int s = reader_.read(v);
  if (s != 0) fail(s, "an integer");
  // Counted only after success, since fail() and finish() both rely on got_ being the number
  // delivered.
  ++got_;
  return v;
}

double FreeRead::get_real() {
  double v = 0.0;
  const int s = reader_.read(v);
  if (s != 0) fail(s, "a number");
  ++got_;
  return v;
}

// Six significant digits at most, for messages: 0.1234567 shows as 0.123457.
std::string shown_number(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Columns count from 1 and both ends are included. A short line reads as if padded with blanks:
// columns 3 to 6 of "12345" give "345 ".
std::string field_text(const std::string& line, int first, int last) {
  std::string r;
  for (int c = first; c <= last; ++c) {
    const std::size_t k = static_cast<std::size_t>(c - 1);
    r.push_back(k < line.size() ? line[k] : ' ');
  }
  return r;
}

// `line` should be the one last taken from `f`, because an error reports the current line number
// of `f`. f.fail() throws, so `v` holds a value when it is dereferenced.
double field_real(const TextFile& f, const std::string& line, int first, int last, int decimals,
                  std::string_view what) {
  auto v = base::read_real_field(field_text(line, first, last), decimals);
  if (!v)
    f.fail("expected a number in columns " + std::to_string(first) + "-" +
           std::to_string(last) + " (" + std::string(what) + "), which read " +
           quoted(field_text(line, first, last)));
  return *v;
}

int field_int(const TextFile& f, const std::string& line, int first, int last,
              std::string_view what) {
  auto v = base::read_int_field(field_text(line, first, last));
  if (!v)
    f.fail("expected an integer in columns " + std::to_string(first) + "-" +
           std::to_string(last) + " (" + std::string(what) + "), which read " +
           quoted(field_text(line, first, last)));
  return static_cast<int>(*v);
}

}  // namespace elec
