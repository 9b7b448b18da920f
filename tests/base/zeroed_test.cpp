// The zeroed area: arrays laid out in it read as zeros, clear_area() returns every one of them
// to zeros whatever was written, a released array leaves its neighbours' values alone, and
// once nothing lives in it the area starts again with zeros. Each test runs in a process of
// its own, so the area holds only what the test lays out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "base/array.hpp"
#include "base/zeroed.hpp"

namespace base_zeroed_test {

using base::Array;

bool all_zero(const Array<double, 1>& a) {
  return std::all_of(a.begin(), a.end(), [](double x) { return x == 0.0; });
}

TEST(ZeroedArea, ArraysMadeInAScopeLiveThereAndReadAsZeros) {
  Array<double, 1> a, b;
  Array<int, 2> c;
  {
    const base::AreaScope area;
    a.allocate(3000);  // several pages
    c.allocate(7, 5);
  }
  b.allocate(3000);
  EXPECT_TRUE(base::in_area(a.data()));
  EXPECT_TRUE(base::in_area(c.data()));
  EXPECT_FALSE(base::in_area(b.data()));
  EXPECT_TRUE(all_zero(a));
  EXPECT_TRUE(std::all_of(c.begin(), c.end(), [](int x) { return x == 0; }));
  // Distinct storage: writing one leaves the other alone.
  a.fill(1.5);
  EXPECT_TRUE(std::all_of(c.begin(), c.end(), [](int x) { return x == 0; }));
}

TEST(ZeroedArea, ClearingTheAreaZeroesEveryArrayInItAndNothingElse) {
  Array<double, 1> small1, big, small2, outside;
  {
    const base::AreaScope area;
    small1.allocate(5);  // shares its page with the start of the next array
    big.allocate(5000);
    small2.allocate(3);
  }
  outside.allocate(100);
  small1.fill(2.0);
  big.fill(3.0);
  small2.fill(4.0);
  outside.fill(5.0);
  ASSERT_TRUE(base::clear_area());
  EXPECT_TRUE(all_zero(small1));
  EXPECT_TRUE(all_zero(big));
  EXPECT_TRUE(all_zero(small2));
  EXPECT_TRUE(std::all_of(outside.begin(), outside.end(), [](double x) { return x == 5.0; }));
}

TEST(ZeroedArea, AReleasedArrayLeavesItsNeighboursValues) {
  Array<double, 1> before, middle, after;
  {
    const base::AreaScope area;
    before.allocate(37);
    middle.allocate(4 * 1024 + 3);  // whole pages inside, partial pages at both ends
    after.allocate(41);
  }
  before.fill(7.0);
  middle.fill(8.0);
  after.fill(9.0);
  middle.reset();
  EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](double x) { return x == 7.0; }));
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](double x) { return x == 9.0; }));
}

TEST(ZeroedArea, OnceEmptyItStartsAgainWithZeros) {
  Array<double, 1> a;
  const double* first = nullptr;
  {
    const base::AreaScope area;
    a.allocate(1000);
  }
  first = a.data();
  a.fill(6.0);
  a.reset();
  {
    const base::AreaScope area;
    a.allocate(1000);
  }
  // The same place, and what the released array held is gone.
  EXPECT_EQ(a.data(), first);
  EXPECT_TRUE(all_zero(a));
}

TEST(ZeroedArea, ACopyOfAnAreaArrayIsOrdinaryStorage) {
  Array<double, 1> a;
  {
    const base::AreaScope area;
    a.allocate(10);
  }
  a.fill(1.25);
  Array<double, 1> b = a;
  EXPECT_FALSE(base::in_area(b.data()));
  ASSERT_TRUE(base::clear_area());
  EXPECT_TRUE(all_zero(a));
  EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](double x) { return x == 1.25; }));
}

TEST(ZeroedArea, EmptyArraysArePresentAndDistinct) {
  Array<double, 1> a, b;
  {
    const base::AreaScope area;
    a.allocate(0);
    b.allocate(0);
  }
  EXPECT_TRUE(a.allocated());
  EXPECT_EQ(a.size(), 0);
  EXPECT_NE(a.data(), b.data());
}

}  // namespace base_zeroed_test
