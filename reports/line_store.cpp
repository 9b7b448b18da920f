/*
 * Reads and writes all resolve their block through store_block, which creates the store on demand,
 * so callers need no setup call.
 */
#include "reports/line_store.hpp"

#include <algorithm>

#include "data/records.hpp"

namespace report {

namespace {

int capacity() { return data::CENGIN.RPTLIN.extent(1); }
int blocks() { return data::CENGIN.RPTLIN.extent(2); }

}  // namespace

void store_create() {
  auto& e = data::CENGIN;
  // Once the store exists, a later change of MAXRPL has no effect.
  if (e.RPTLIN.allocated()) return;
  if (e.MAXRPL <= 0) e.MAXRPL = 2000;
  e.RPTLIN.allocate(e.MAXRPL, 1);
  e.NRPTLN.reset();
  e.NRPTLN.allocate(1);
  e.NRPTLN(1) = 1;
}

int store_block() {
  store_create();
  return std::clamp(data::CENGIN.IRPBLK, 1, blocks());
}

int& store_count() {
  const int b = store_block();
  int& n = data::CENGIN.NRPTLN(b);
  // Clamps the stored count itself, so a 0 left there becomes 1 before it is used as a subscript.
  n = std::clamp(n, 1, capacity());
  return n;
}

std::string_view store_line(int k) {
  const int b = store_block();
  if (k < 1 || k > capacity()) return {};
  return data::CENGIN.RPTLIN(k, b).view();
}

void store_set(int k, std::string_view text) {
  const int b = store_block();
  if (k < 1 || k > capacity()) return;
  data::CENGIN.RPTLIN(k, b) = text;
}

void store_put(std::string_view text) {
  int& n = store_count();
  store_set(n, text);
  if (n < capacity()) ++n;
}

}  // namespace report
