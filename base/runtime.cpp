/*
 * Turns a failed array check into a RuntimeFatal: the helpers word the message and hand it to
 * runtime_fatal, whose throw means that none of them returns.
 */
#include "base/runtime.hpp"

#include <string>

#include "base/array.hpp"

namespace base {

// The exception needs its own copy, because what may view a caller's temporary.
void runtime_fatal(std::string_view what) { throw RuntimeFatal(std::string(what)); }

namespace detail {
void bounds_fail(int dim, idx index, idx extent) {
  runtime_fatal("array index " + std::to_string(index) + " of dimension " + std::to_string(dim) +
                " is outside 1.." + std::to_string(extent));
}
void linear_fail(idx index, idx size) {
  runtime_fatal("array element " + std::to_string(index) + " is outside 1.." + std::to_string(size));
}
void absent_fail() { runtime_fatal("reference to an array that is not allocated"); }
}  // namespace detail

}  // namespace base
