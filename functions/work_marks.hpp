// The filled stretch of the pair-term caches of built-in functions 2 and 4 (CSOL84.A1,
// CSOL87.A2): entries past it hold +0, so a caller that saves and restores a cache around an
// evaluation keeps only that stretch.
#pragma once

#include "base/array.hpp"

namespace elec {

// The number of leading entries of CACHE that may hold values: for the two caches above the
// highest entry their function has filled; for any other vector its whole size.
base::idx filled_extent(const base::Array<double, 1>& cache);

}  // namespace elec
