// Fixture of the thermo tests: creates the caches of the water and standard-state routines
// empty (as the allocation step and the solve reset leave them) and releases them afterwards.
#pragma once

#include <gtest/gtest.h>

#include "caches.hpp"

namespace thermo_test {

class CacheFixture : public ::testing::Test {
 protected:
  void SetUp() override { make_caches(); }
  void TearDown() override { drop_caches(); }
};

}  // namespace thermo_test
