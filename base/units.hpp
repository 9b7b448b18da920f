// Numbered I/O units: sequential text files read and written record by record (one line a
// record), with rewind, backspace and end-of-file flags. Unit 5 is the console input and unit
// 6 the console output unless they are opened on a file; tests may attach any stream to a
// unit in place of a file.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace base {

enum class OpenStatus { Old, New, Unknown, Replace, Scratch, Append };

inline constexpr int kConsoleIn = 5;
inline constexpr int kConsoleOut = 6;

// Status results: 0 success, -1 end of file, positive an error.
class Units {
 public:
  Units();
  ~Units();
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;

  // Opens a file on a unit (closing what the unit had). Old: the file must exist; New: it must
  // not; Unknown: opened for reading and writing, created when missing; Replace: created or
  // emptied; Append: positioned at its end; Scratch: a temporary file removed at close. An
  // existing file that cannot be written is opened for reading under Old and Unknown only; a
  // directory is never opened.
  int open(int unit, std::string_view path, OpenStatus status);
  // Attaches a stream the caller owns (console or test double).
  void attach(int unit, std::iostream* stream);
  // Closes the unit; closing a unit that is not open does nothing. 1 when a record written to
  // the unit's file was lost (a write failed, or the file could not be written at close).
  int close(int unit);
  void close_all();
  bool is_open(int unit) const;
  std::string path(int unit) const;

  // Reads the next record into line (without its line end). -1 at the end of the file, which
  // also sets the unit's end-of-file flag; 1 when the unit is not open or the read failed.
  int read(int unit, std::string& line);
  // Writes one record. 1 when the unit is not open or the write failed.
  int write(int unit, std::string_view line);
  // Writes text that may hold several records separated by '\n'.
  int write_text(int unit, std::string_view text);
  int flush(int unit);
  int rewind(int unit);
  // Moves back by one record (to the start of the record last read or written).
  int backspace(int unit);
  bool eof(int unit) const;
  // The number of the record last read or written since the unit was opened or rewound (1 for
  // the first record; a backspace steps it back): how a reader names the line of a message.
  // 0 before the first record and on the console.
  int record(int unit) const;

  static bool exists(std::string_view path);

 private:
  struct Unit;
  Unit* find(int unit) const;
  Unit& slot(int unit);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process's unit table.
Units& units();

}  // namespace base
