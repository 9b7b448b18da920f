#include <gtest/gtest.h>

#include <utility>

#include "base/array.hpp"
#include "numerics/kept_storage.hpp"

using namespace elec;

namespace {

// Work arrays as the set-up makes them: a member kept between runs (the table of cleared
// storage is keyed by the member).
base::Array<double, 1> smaller_bound;
base::Array<double, 1> replaced_storage;

// A run writes entries 1..5; the next creation, with a bound of 2 (another model), must still
// clear them: the array reads as wholly zero again.
TEST(KeptStorage, LeadingCreationClearsWhatAnEarlierBoundAllowed) {
  auto& a = smaller_bound;
  kept::create_leading(a, 8, 5, true);
  for (int i = 1; i <= 5; ++i) a(i) = i;
  const double* storage = a.data();
  kept::release(a);
  kept::create_leading(a, 8, 2, true);
  ASSERT_EQ(a.data(), storage);  // the kept storage, cleared in part
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(a(i), 0.0) << "entry " << i;
}

// Storage that someone else put in place may hold anything: it is cleared whole.
TEST(KeptStorage, LeadingCreationOfOtherStorageClearsItWhole) {
  auto& a = replaced_storage;
  kept::create_leading(a, 8, 2, true);
  base::Array<double, 1> other;
  other.allocate(8);
  other(7) = 3.0;
  a = std::move(other);
  kept::create_leading(a, 8, 2, true);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(a(i), 0.0) << "entry " << i;
}

}  // namespace
