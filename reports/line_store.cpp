#include "reports/line_store.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "data/records.hpp"

namespace report {

namespace {

// The store: lines by block, the next line of each block, the capacity.
struct Store {
  std::vector<std::vector<std::string>> lines;
  std::vector<int> next;
  int capacity = 0;
};

Store& store() {
  static Store s;
  return s;
}

}  // namespace

void store_create() {
  Store& s = store();
  if (s.capacity <= 0) s.capacity = 2000;
  if (s.lines.empty()) {
    s.lines.assign(1, std::vector<std::string>(static_cast<std::size_t>(s.capacity)));
    s.next.assign(1, 1);
  }
}

int store_block() {
  store_create();
  return std::min<int>(std::max(store_current_block(), 1), static_cast<int>(store().lines.size()));
}

int& store_current_block() {
  static int block = 0;
  return block;
}

int& store_count() {
  const int b = store_block();
  int& n = store().next[static_cast<std::size_t>(b - 1)];
  n = std::clamp(n, 1, store().capacity);
  return n;
}

std::string_view store_line(int k) {
  const int b = store_block();
  const auto& l = store().lines[static_cast<std::size_t>(b - 1)];
  if (k < 1 || k > static_cast<int>(l.size())) return {};
  return l[static_cast<std::size_t>(k - 1)];
}

void store_set(int k, std::string_view text) {
  const int b = store_block();
  auto& l = store().lines[static_cast<std::size_t>(b - 1)];
  if (k < 1 || k > static_cast<int>(l.size())) return;
  l[static_cast<std::size_t>(k - 1)] = std::string(text.substr(0, std::min<std::size_t>(text.size(), 80)));
}

void store_put(std::string_view text) {
  int& n = store_count();
  store_set(n, text);
  if (n < store().capacity) ++n;
}

}  // namespace report
