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

// The tolerance of the dielectric-constant and solvent-function caches: a slot serves only the
// very state it holds. A slot that served any state within 1e-8 relative would hand a value of
// another state to the caller, so that a standard-state property, and with it the last bits of a
// solve, depended on which states had been met before (the order of its evaluations). The
// water equation of state's cache keeps its 1e-8: its density is solved to about 1e-9 relative
// only, and with that cache exact two bubble-point searches of the water and n-hexane models
// that succeed failed.
constexpr double kExactState = 0.0;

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
// for j = 2..n. The slots past `filled` are known to be free: their keys are not read. Slots
// are taken in order and a row is cleared as a whole, so the taken slots of a row come first:
// with the last of slots 1..filled taken, none before it is free.
template <class KeyT, class Move>
int store_slot(int n, int filled, KeyT key_t, Move move) {
  const int last = filled < n ? filled : n;
  if (!(last >= 1 && key_t(last) > 0.0))
    for (int j = 1; j <= last; ++j)
      if (!(key_t(j) > 0.0)) {
        for (int k = j + 1; k <= last; ++k)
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

// Two slots of a cache row to look at first: those of the last states found or stored there.
// A slot whose keys are exactly the state asked for is the slot `find` gives for it: a state is
// stored only where no slot matches it within the tolerance, into the first free slot or, with
// none free, into the last after the others moved down, so every slot before it holds a state
// stored before it that does not match it. A noted slot that no longer holds the state asked
// for (moved, cleared, taken by another) is passed by. The rule holds for the states stored
// with the slot count of the look-up: a change of the count drops the noted slots.
struct Recent {
  int n = 0;
  int slot[2] = {0, 0};
  void count(int slots) {
    if (slots == n) return;
    n = slots;
    slot[0] = slot[1] = 0;
  }
  void note(int j) {
    if (slot[0] == j) return;
    slot[1] = slot[0];
    slot[0] = j;
  }
};

// `find` looking first at the slots RECENT noted (for a state with finite keys, T above 0 and
// P not below 0, which a slot matches within the tolerance exactly where `find` compares them).
template <class KeyT, class KeyP>
int find(int n, double T, double P, double tol, KeyT key_t, KeyP key_p, Recent& recent) {
  recent.count(n);
  if (T > 0.0 && T < HUGE_VAL && P >= 0.0 && P < HUGE_VAL)
    for (const int j : recent.slot)
      if (j >= 1 && j <= n && key_t(j) == T && key_p(j) == P) {
        recent.note(j);
        return j;
      }
  const int j = find(n, T, P, tol, key_t, key_p);
  if (j != 0) recent.note(j);
  return j;
}

// `store_slot` for a row whose slots RECENT notes: the slot taken is noted, and the noted
// slots follow the states when they move down.
template <class KeyT, class Move>
int store_slot(int n, KeyT key_t, Move move, Recent& recent) {
  recent.count(n);
  bool moved = false;
  const int j = store_slot(n, key_t, [&](int to, int from) {
    moved = true;
    move(to, from);
  });
  if (moved)
    for (int& s : recent.slot) s = s > 1 ? s - 1 : 0;
  recent.note(j);
  return j;
}

}  // namespace elec::cache
