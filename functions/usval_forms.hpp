// The built-in function a model term calls and the forms of its arguments, as USVAL reads
// them (functions/usval.cpp); the layout's readers (what an equation's evaluation reads) take
// them from here too.
#pragma once

#include <array>

#include "data/records.hpp"
#include "thermo/vars.hpp"

namespace elec::usval_forms {

// Argument forms of functions 1..32: per position 'D' a double slot, 'I' an integer slot,
// 'V' the vector address of functions 2, 4, 6, 7, 8 (loaded separately), '-' not used.
inline constexpr const char* kForms[33] = {
    "----",                                                  // (none)
    "DD--", "DVDD", "DDDI", "DVDD", "DII-", "DVDD", "DVDD",  // 1-7
    "DVDD", "I---", "I---", "D---", "DD--", "III-", "DDD-",  // 8-14
    "I---", "I---", "DI--", "D---", "I---", "I---", "II--",  // 15-21
    "----", "DDI-", "I---", "I---", "III-", "I---", "I---",  // 22-28
    "----", "I---", "D---", "D---"};                         // 29-32

// Per function, the argument entries it reads: up to its last position that is not '-'.
inline constexpr std::array<int, 33> kUsed = [] {
  std::array<int, 33> used{};
  for (int f = 0; f < 33; ++f)
    for (int n = 0; n < 4; ++n)
      if (kForms[f][n] != '-') used[static_cast<std::size_t>(f)] = n + 1;
  return used;
}();

// The function USVAL calls for term K: its number (outside 1..32: function 1; 22 and 29 give
// 0.0), or 0 for a term outside the tables.
inline int function_of(int K) {
  const auto& f100 = data::CSOL100;
  // An absent table has no extents: the range checks by extent also cover a table not created.
  if (vars::outside(K, f100.A1.extent(1)) || vars::outside(K, data::CSOL99.EXTRM3.extent(1))) return 0;
  const int f = f100.A1(K);
  return vars::outside(f, 32) ? 1 : f;
}

// The form of argument n (1-based) of function f: 'D' a number, 'I' an integer (both read from
// the entry's constant or variable), 'V' a run of the value vector from the entry's variable to
// its end, '-' not read.
inline char argument_form(int f, int n) { return f < 1 || f > 32 || n < 1 || n > 4 ? '-' : kForms[f][n - 1]; }

}  // namespace elec::usval_forms
