// The filled stretch of the pair-term caches of built-in functions 2 and 4 (CSOL84.A1,
// CSOL87.A2): entries past it hold +0, so a caller that saves and restores a cache around an
// evaluation keeps only that stretch.
#pragma once

#include <vector>

#include "base/array.hpp"

namespace elec {

// The number of leading entries of CACHE that may hold values: for the two caches above the
// highest entry their function has filled; for any other vector its whole size.
base::idx filled_extent(const base::Array<double, 1>& cache);

// The two caches as they were before a perturbation (the numerical derivatives, the temperature
// derivative, the heat capacity, the sensitivities): `keep` copies each cache's filled stretch,
// `put_back` writes it back and clears what the evaluations in between filled past it, so the
// caches hold again exactly what they held at `keep`. Kept between uses so that a repeated save
// allocates nothing once the buffers have their size.
struct KeptWork {
  std::vector<double> two, four;
  void keep();
  void put_back() const;
};

// Saving only the filled stretch (on by default) skips the copies of the entries past it, which
// hold +0; off, `KeptWork` copies the whole of both caches (thousands of entries), as it did
// before the caches marked their stretch.
namespace work_stretch {
void set_enabled(bool on);
bool enabled();
}  // namespace work_stretch

}  // namespace elec
