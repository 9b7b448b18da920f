// Line-by-line input of a chemistry-model file in its record forms.
//
// `DbsInput` reads the model file's unit one record at a time, counts the lines, and knows the
// section being read, so that every failure names the file, the line and the section. Each
// record form of the file has one read here: integer tables (13 fields of 6 columns, or 16 of
// 4 columns plus a blank for files without a version line), real tables (6 fields of 13
// columns), name tables (5 names of 16 characters), text tables (2 texts of 40 characters),
// line skips and single lines. A table read skips its header lines, then reads its values in
// array-element order, as many lines as they need; a read with no values still consumes its
// header lines and one line.
//
// Bad input never goes unnoticed: a missing line, a field that is not a number, a number out
// of range, and a count larger than the array it fills all raise `DbsError` with a complete
// message; the reader turns it into its refusal of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace modelfile {

// A refusal of the model file; what() is the complete message for the user.
class DbsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DbsInput {
 public:
  // Reads the already open unit; `file` is the name used in messages.
  DbsInput(int unit, std::string file);

  const std::string& file() const { return file_; }
  int unit() const { return unit_; }
  // Number of the line read last (0 before the first).
  int line_number() const { return line_no_; }

  // The section being read, named in messages.
  void set_section(std::string name) { section_ = std::move(name); }
  const std::string& section() const { return section_; }

  // Integer record form: fields per line, field width and blank columns after each field.
  void set_integer_form(int per_line, int width, int gap);
  struct IntegerForm {
    int per_line, width, gap;
  };
  IntegerForm integer_form() const { return {int_per_line_, int_width_, int_gap_}; }

  // Reads the next line. `read_line` gives it as an 80-column record (cut or blank-filled);
  // `read_raw` as written (up to `max_len` characters, blank-filled to it). Both fail at the end
  // of the file.
  const std::string& read_line();
  std::string read_raw(std::size_t max_len);
  // Like read_line, but returns false at the end of the file instead of failing.
  bool try_read_line(std::string& line);
  // Consumes n lines.
  void skip(int n);

  // Raises DbsError: "<file>, line <n>, <section>: <what>" for the line read last, a given
  // line, or the missing line after the last.
  [[noreturn]] void fail(std::string_view what) const;
  [[noreturn]] void fail_at(int line, std::string_view what) const;
  [[noreturn]] void fail_at_end(std::string_view what) const;
  // Fails unless 0 <= count <= capacity: "<what> count <count> exceeds the <capacity> entries
  // of <array>" (also when the array is absent or the count is negative).
  void require_fit(long long count, long long capacity, std::string_view what,
                   std::string_view array) const;

  // Table reads. `header` header lines are skipped first; n values follow (n <= 0: an empty
  // read, one line). `put(k, value)` receives value k = 1..n in file order.
  void read_ints(long long n, int header, const std::function<void(long long, int)>& put);
  void read_reals(long long n, int header, const std::function<void(long long, double)>& put);
  void read_names(long long n, int header, const std::function<void(long long, std::string_view)>& put);
  void read_texts(long long n, int header, const std::function<void(long long, std::string_view)>& put);
  // n fields of 13 columns, six per line, without header lines (the enciphered blocks).
  void read_fields13(long long n, const std::function<void(long long, std::string_view)>& put);

  // Reads an integer field (blank is 0); fails when it is not an integer of 32 bits.
  int int_field(std::string_view field) const;
  // Reads a real field of the real tables (blank is 0, 6 implied decimals without a point);
  // fails when it is not a finite number.
  double real_field(std::string_view field) const;

 private:
  void read_fields(long long n, int header, int per_line, int width, int gap,
                   const std::function<void(long long, std::string_view)>& put);

  int unit_;
  std::string file_;
  std::string section_;
  int line_no_ = 0;
  std::string line_;
  int int_per_line_ = 13;
  int int_width_ = 6;
  int int_gap_ = 0;
};

// Reads a 13-column real written in exponent form with one digit before the point: a field
// with an exponent gives the value as written, one without is divided by 10 (the scale factor
// of the form). nullopt when the field is not a finite number.
std::optional<double> read_scaled_real13(std::string_view field);
// Reads a real field with d implied decimals; nullopt unless a finite number (an exponent of
// more than four digits is refused rather than wrapped).
std::optional<double> read_real_checked(std::string_view field, int d);
// True when the number in the field carries an exponent (E, D or a sign after the mantissa).
bool has_exponent(std::string_view field);

}  // namespace modelfile
