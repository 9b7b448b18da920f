// Collects the message-file records that the kinetics routines write, for the trace tests:
// install with SET_FILEFCALL(&kintest::collect_trace), read kintest::trace_lines().
#pragma once

#include <string>
#include <vector>

namespace kintest {

inline std::vector<std::string>& trace_lines() {
  static std::vector<std::string> l;
  return l;
}
inline int collect_trace(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) trace_lines().emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

}  // namespace kintest
