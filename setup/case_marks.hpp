// Fixed and free marks of the named variables (CSOL3H.NFIX, NFREE and the fixed values FIXVAL),
// shared by the case set-ups. A variable number outside the marks is neither fixed nor free,
// and setting its marks does nothing.
#pragma once

#include "data/records.hpp"

namespace elec::case_marks {

inline bool in_range(int v) {
  const auto& h = data::CSOL3H;
  return v >= 1 && v <= h.NFIX.size() && v <= h.NFREE.size() && v <= h.FIXVAL.size();
}
inline bool fixed(int v) { return in_range(v) && data::CSOL3H.NFIX(v) != 0; }
inline bool is_free(int v) { return in_range(v) && data::CSOL3H.NFREE(v) != 0; }
inline double fixed_value(int v) { return in_range(v) ? data::CSOL3H.FIXVAL(v) : 0.0; }
inline void fix(int v, double x) {
  if (!in_range(v)) return;
  auto& h = data::CSOL3H;
  h.NFIX(v) = 1;
  h.NFREE(v) = 0;
  h.FIXVAL(v) = x;
}
inline void release(int v) {
  if (!in_range(v)) return;
  data::CSOL3H.NFIX(v) = 0;
  data::CSOL3H.NFREE(v) = 1;
}

}  // namespace elec::case_marks
