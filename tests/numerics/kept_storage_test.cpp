#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "base/array.hpp"
#include "numerics/kept_storage.hpp"

using namespace elec;

namespace {

// Work arrays as the set-up makes them: a member kept between runs (the table of cleared
// storage is keyed by the member).
base::Array<double, 1> smaller_bound;
base::Array<double, 1> replaced_storage;
base::Array<int, 2> written_table;
base::Array<int, 2> used_table;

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

// A table filled column by column: a writer that wrote columns 1..3 with a bound of 3, then
// the next clear of the same storage in the same model read, must leave it wholly zero; a call
// that ends before reporting its bound, and a new model read, leave the next clear whole.
TEST(KeptStorage, ClearOfAWrittenTableCoversTheColumnsWritten) {
  auto& t = written_table;
  t.reset();
  t.allocate(4, 6);
  const auto fill_columns = [&t](int last) {
    for (int c = 1; c <= last; ++c)
      for (int r = 1; r <= 4; ++r) t(r, c) = 10 * c + r;
  };
  const auto zero_everywhere = [&t] {
    for (int c = 1; c <= 6; ++c)
      for (int r = 1; r <= 4; ++r)
        if (t(r, c) != 0) return false;
    return true;
  };
  kept::clear_written(t, 1);
  fill_columns(3);
  kept::written_up_to(t, 3);
  kept::clear_written(t, 1);
  EXPECT_TRUE(zero_everywhere()) << "the columns written by the last call";
  fill_columns(5);  // a call that ends before it reports its bound
  kept::clear_written(t, 1);
  EXPECT_TRUE(zero_everywhere()) << "a call without a bound";
  kept::written_up_to(t, 1);
  t(1, 6) = 7;  // written before a new model read
  kept::clear_written(t, 2);
  EXPECT_TRUE(zero_everywhere()) << "another model read";
}

// A table whose writers fill the columns of the model's reactions: a clear with a smaller
// bound (after a call with more columns) and a clear under a new model read must both leave it
// wholly zero; a clear with the bound of the columns written leaves it zero too.
TEST(KeptStorage, ClearOfTheUsedColumnsCoversEveryEarlierBound) {
  auto& t = used_table;
  t.reset();
  t.allocate(3, 5);
  const auto fill_columns = [&t](int last) {
    for (int c = 1; c <= last; ++c)
      for (int r = 1; r <= 3; ++r) t(r, c) = 10 * c + r;
  };
  const auto zero_everywhere = [&t] {
    for (int c = 1; c <= 5; ++c)
      for (int r = 1; r <= 3; ++r)
        if (t(r, c) != 0) return false;
    return true;
  };
  kept::clear_used(t, 3 * 4, 1);
  fill_columns(4);
  kept::clear_used(t, 3 * 2, 1);
  EXPECT_TRUE(zero_everywhere()) << "a smaller bound after four columns";
  fill_columns(2);
  kept::clear_used(t, 3 * 2, 1);
  EXPECT_TRUE(zero_everywhere()) << "the bound of the columns written";
  t(3, 5) = 7;  // written under an earlier model read
  kept::clear_used(t, 3 * 2, 2);
  EXPECT_TRUE(zero_everywhere()) << "another model read";
}

// Scratch vectors alive at once are each their own, whatever order the earlier ones were given
// back in and however many are taken: a vector given back while a later one is still in use is
// taken again by the next user, never the one in use, and users beyond the kept ones get fresh
// vectors. Each comes as n copies of its value.
TEST(KeptStorage, ScratchVectorsAliveAtOnceAreEachTheirOwn) {
  auto outer = std::make_unique<KeptVector<double>>(4, 1.0);
  auto middle = std::make_unique<KeptVector<double>>(8, 2.0);
  auto inner = std::make_unique<KeptVector<double>>(2, 3.0);
  middle.reset();  // given back before the one taken after it
  std::vector<std::unique_ptr<KeptVector<double>>> many;
  for (int k = 0; k < 40; ++k) many.push_back(std::make_unique<KeptVector<double>>(3, 10.0 + k));
  for (int k = 0; k < 40; ++k) {
    auto& v = many[static_cast<std::size_t>(k)]->vec();
    ASSERT_EQ(v.size(), 3u) << k;
    for (double& x : v) {
      EXPECT_EQ(x, 10.0 + k) << k;
      x = -1.0;  // a user writing its own vector
    }
  }
  EXPECT_EQ(outer->vec(), std::vector<double>(4, 1.0));
  EXPECT_EQ(inner->vec(), std::vector<double>(2, 3.0));
  many.clear();
  KeptVector<double> again(5, 0.5);
  EXPECT_EQ(again.vec(), std::vector<double>(5, 0.5));
  EXPECT_EQ(outer->vec(), std::vector<double>(4, 1.0));
}

}  // namespace
