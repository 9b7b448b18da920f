// Slot handling of the small first-in-first-out result caches of the water and
// standard-state routines: a slot is free when its temperature key is not above 0; when all
// are taken the oldest (slot 1) is dropped and the others move down.
#pragma once

#include <cmath>

namespace elec::cache {

// The count of slots found for a state that matched within the tolerance but not exactly: the
// value served then is that of a nearby state, so a result formed from it depends on which
// states came before (the kept standard states of thermo/hkf.cpp keep no such result).
inline long& near_hits() {
  static long n = 0;
  return n;
}

// The count of changes of these caches that can make a look-up find another entry: every store
// that drops the oldest entry or lands before a taken slot (store_slot below) and every clear
// (note_cleared, by whoever empties them) adds one. Any other store goes into a free slot after
// every taken one, where no look-up finds it before the entry it found already. While the count
// stands still a look-up of a state made earlier finds the same entry with the same value, or
// (where it stored one) the entry it stored; so a result formed from the caches at one state is
// the same when formed again at that state, and forming it again would store nothing.
inline unsigned long& changes() {
  static unsigned long n = 0;
  return n;
}
inline void note_cleared() { ++changes(); }

// The first slot 1..n whose keys match T and P within the relative tolerance tol, or 0.
template <class KeyT, class KeyP>
int find(int n, double T, double P, double tol, KeyT key_t, KeyP key_p) {
  for (int j = 1; j <= n; ++j)
    if (std::fabs(key_t(j) - T) <= tol * T && std::fabs(key_p(j) - P) <= tol * P) {
      if (key_t(j) != T || key_p(j) != P) ++near_hits();
      return j;
    }
  return 0;
}

// The slot that takes a new entry: the first free one, else slot n after move(j - 1, j)
// for j = 2..n. The slots past `filled` are known to be free: their keys are not read.
template <class KeyT, class Move>
int store_slot(int n, int filled, KeyT key_t, Move move) {
  for (int j = 1; j <= filled && j <= n; ++j)
    if (!(key_t(j) > 0.0)) {
      for (int k = j + 1; k <= filled && k <= n; ++k)
        if (key_t(k) > 0.0) {
          ++changes();
          break;
        }
      return j;
    }
  if (filled < n) return filled + 1;
  ++changes();
  for (int j = 2; j <= n; ++j) move(j - 1, j);
  return n;
}
template <class KeyT, class Move>
int store_slot(int n, KeyT key_t, Move move) {
  return store_slot(n, n, key_t, move);
}

}  // namespace elec::cache
