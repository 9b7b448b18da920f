// Results that depend only on the state (T, P) and a list of species, formed from the
// standard-state routine (QOHKFX) and the water routines, kept while their caches stand still.
//
// Within a point the property functions ask the same few states again and again (the species
// perturbations of the numerical Jacobian leave T and P as they are). Each such look-up of
// QOHKFX finds the state in its result cache and writes nothing but the result; the water
// routines likewise find it in theirs. While none of those caches has changed (thermo/cache.hpp:
// every entry stored and every clear counts), forming the results again would find the same
// entries and give the same bits, so the kept ones are taken instead. Only where QOHKFX keeps
// its results in that cache: its own standard-state cache on, the kept standard states of
// earlier solves off (they are looked at before the cache). `set_enabled(false)` turns the
// keeping off (every call forms its results, as without it).
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "data/records.hpp"
#include "thermo/cache.hpp"
#include "thermo/stdstate_reuse.hpp"

namespace elec::state_memo {

inline bool& enabled_flag() {
  static bool on = true;
  return on;
}
inline void set_enabled(bool on) { enabled_flag() = on; }
inline bool enabled() { return enabled_flag(); }

// Whether QOHKFX answers species 1..top at (T, P) from its result cache: an evaluation there
// stores its result, a later look-up of the same state finds it.
inline bool results_cached(int top, double T, double P) {
  const auto& c = data::CSOL146;
  return enabled() && !stdstate_reuse::enabled() && data::CUNTHM.IMODSS < 2 && T > 0.0 && P >= 0.0 && c.HKFCT.allocated() &&
         c.HKFCP.allocated() && c.HKFCV.allocated() && top <= c.HKFCT.extent(1) && c.HKFCT.extent(2) >= 6 &&
         std::min<long long>(c.NCACHE, c.HKFCT.extent(3)) > 0;
}

// The last few states' results of one routine, each with its key: the numbers that name the
// species it was formed for.
class Memo {
 public:
  // The values kept for exactly (T, P) and this key, while the caches have not changed since
  // they were formed; null otherwise.
  const std::vector<double>* find(double T, double P, const int* key, std::size_t n) const {
    const unsigned long now = cache::changes();
    for (const Entry& e : slot_)
      if (e.filled && same(e.T, T) && same(e.P, P) && e.changes == now && e.key.size() == n &&
          std::equal(key, key + n, e.key.begin()))
        return &e.values;
    return nullptr;
  }
  // Keeps the values just formed at (T, P) for this key.
  void keep(double T, double P, const int* key, std::size_t n, const std::vector<double>& values) {
    Entry& e = slot_[next_];
    next_ = (next_ + 1) % slot_.size();
    e.filled = true;
    e.changes = cache::changes();
    e.T = T;
    e.P = P;
    e.key.assign(key, key + n);
    e.values = values;
  }

 private:
  static bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  struct Entry {
    bool filled = false;
    unsigned long changes = 0;
    double T = 0.0, P = 0.0;
    std::vector<int> key;
    std::vector<double> values;
  };
  std::array<Entry, 4> slot_{};
  std::size_t next_ = 0;
};

}  // namespace elec::state_memo
