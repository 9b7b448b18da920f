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
class FreeRead {
 public:
  FreeRead(TextFile& f, std::string what);
  int get_int();
  double get_real();

 private:
  [[noreturn]] void fail(int status, const char* type);
  TextFile& f_;
  std::string what_;
  base::ListReader reader_;
};

// Fixed-field numbers of a record: characters [first, last] (1-based) of line.
double field_real(const TextFile& f, const std::string& line, int first, int last, int decimals,
                  std::string_view what);
int field_int(const TextFile& f, const std::string& line, int first, int last,
              std::string_view what);
// Characters [first, last] of line, blank-padded when the line is shorter.
std::string field_text(const std::string& line, int first, int last);

}  // namespace elec
