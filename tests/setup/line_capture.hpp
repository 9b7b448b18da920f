// Lines sent to the message-file and secondary streams, collected through the host line callback.
#pragma once

#include <string>
#include <vector>

#include "services/streams.hpp"

namespace capture {

inline std::vector<std::string>& lines() {
  static std::vector<std::string> l;
  return l;
}
inline int collect(int& /*kind*/, int& /*tag*/, const char* text, int len, int& /*declared*/) {
  lines().emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}
// Clears the collected lines and installs the callback.
inline void start() {
  lines().clear();
  elec::SET_FILEFCALL(&collect);
}
// The number of collected lines that begin with HEAD.
inline int starting(const std::string& head) {
  int n = 0;
  for (const std::string& l : lines())
    if (l.rfind(head, 0) == 0) ++n;
  return n;
}
// The collected lines, one per line of text.
inline std::string text() {
  std::string all;
  for (const auto& l : lines()) all += l + "\n";
  return all;
}

}  // namespace capture
