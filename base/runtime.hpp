// The two ways the program stops from deep inside the engine.
//
// `FatalStop` is the engine's own fatal stop: a routine that cannot go on names itself and
// the reason; the program's top level turns it into the dump file, the console line and a
// non-zero exit status. `RuntimeFatal` stands for the run-time library's fatal errors (an
// array created twice or released while absent, memory exhausted, an input conversion that
// has no error branch, an index out of bounds in the checking build).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

class FatalStop : public std::runtime_error {
 public:
  explicit FatalStop(std::string text) : std::runtime_error(text), text_(std::move(text)) {}
  // The text the stopping routine gave ("name:  reason").
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class RuntimeFatal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void runtime_fatal(std::string_view what);

}  // namespace base
