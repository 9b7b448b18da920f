// Line-oriented input of the regression program's text files: the experimental-data file and
// the transport databank files. A file is read once into memory; reads report the file name and
// line number of any malformed or missing record.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"

namespace elec {

// Bad outside input: the message names the file (or the console) and the line.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The end of a file in the middle of a free-form read (an InputError that some readers take as
// the normal end of their data).
class EndOfFile : public InputError {
 public:
  using InputError::InputError;
};

// A run that has to stop after a failure it already reported (exit status non-zero).
class RunFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TextFile {
 public:
  TextFile() = default;
  // Reads the file at path; `name` is how messages call it. A missing file is an InputError.
  static TextFile load(const std::string& path, std::string name);
  static TextFile from_text(std::string_view text, std::string name);

  // The next line; false at the end of the file.
  bool next(std::string& line);
  // The next line, which must exist: the end of the file is an InputError naming `what`.
  std::string need(std::string_view what);
  // Moves back to the start of the line last read.
  void back() {
    if (pos_ > 0) --pos_;
  }
  void rewind() { pos_ = 0; }
  bool at_end() const { return pos_ >= lines_.size(); }
  // 1-based number of the line last read (0 before the first).
  int line_no() const { return static_cast<int>(pos_); }
  std::size_t position() const { return pos_; }
  void seek(std::size_t pos) { pos_ = pos; }
  std::size_t line_count() const { return lines_.size(); }
  const std::string& line(std::size_t i) const { return lines_[i]; }  // 0-based
  const std::string& name() const { return name_; }

  [[noreturn]] void fail(std::string_view what) const;

 private:
  std::string name_;
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
};

// One free-form (list-directed) read over a file: numbers separated by blanks or commas, going
// on to further lines until all are read; the rest of the last line is dropped.
//
// A failed read names the line it failed on, quotes that line and, when the read began on an
// earlier line, says how many of its values that line held (a value missing at the end of a
// line is otherwise taken from the next line and the fault shows one line late).
class FreeRead {
 public:
  // `count`, when known, is the number of values the read takes (for the messages).
  FreeRead(TextFile& f, std::string what, int count = 0);
  int get_int();
  double get_real();
  // After the last value: a read that went on to further lines and left values unread on its
  // last line has taken values of the next record; that is refused, naming the first line.
  void finish();

 private:
  [[noreturn]] void fail(int status, const char* type);
  TextFile& f_;
  std::string what_;
  int count_ = 0;
  int got_ = 0;     // values read so far
  int first_ = 0;   // line number of the first line the read took (0 before it took one)
  base::ListReader reader_;
};

// The values (blank- or comma-separated words) on a line, as a free-form read sees them; -1
// when the line holds a repeat count or a slash, whose meaning the count cannot follow.
int count_values(std::string_view line);

// A number as a message shows it (shortest of fixed and exponent form).
std::string shown_number(double v);

// Fixed-field numbers of a record: characters [first, last] (1-based) of line.
double field_real(const TextFile& f, const std::string& line, int first, int last, int decimals,
                  std::string_view what);
int field_int(const TextFile& f, const std::string& line, int first, int last,
              std::string_view what);
// A text as a message shows it: a character outside ASCII as an escape of its code point
// ("\u041A" for a Cyrillic capital Ka, "\u00A0" for a no-break space), a byte that is no
// UTF-8 as "\xNN", so that a look-alike or an invisible character can be seen.
std::string visible(std::string_view text);
// A line as a message quotes it: at most 80 characters, in double quotes, shown by visible();
// when it holds characters outside ASCII, the first of them follows with its column, counted
// in characters.
std::string quoted(const std::string& line);
// True when the line holds a digit, a comma and a digit in a row (a decimal comma).
bool decimal_comma(const std::string& line);
// Characters [first, last] of line, blank-padded when the line is shorter.
std::string field_text(const std::string& line, int first, int last);

}  // namespace elec
