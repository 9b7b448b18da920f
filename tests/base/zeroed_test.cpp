// The zeroed area: arrays laid out in it read as zeros (text arrays as blanks), clear_area()
// returns every one of them to zeros (blanks) whatever was written, a released array leaves
// its neighbours' values alone, and once nothing lives in it the area starts again with zeros
// (blanks). Each test runs in a process of its own, so the area holds only what the test lays
// out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "base/array.hpp"
#include "base/fstring.hpp"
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

bool all_blank(const Array<base::C16, 1>& a) {
  return std::all_of(a.begin(), a.end(), [](const base::C16& x) { return x.blank(); });
}

TEST(ZeroedArea, TextArraysMadeInAScopeLiveThereAndReadAsBlanks) {
  static_assert(base::BlankStored<base::C16> && base::BlankStored<base::FString<300>>);
  Array<base::C16, 1> names, outside;
  Array<base::FString<300>, 2> lines;
  Array<double, 1> values;
  {
    const base::AreaScope area;
    names.allocate(700);  // several pages
    values.allocate(50);
    lines.allocate(3, 9);
  }
  outside.allocate(40);
  EXPECT_TRUE(base::in_area(names.data()));
  EXPECT_TRUE(base::in_area(lines.data()));
  EXPECT_FALSE(base::in_area(outside.data()));
  EXPECT_TRUE(all_blank(names));
  EXPECT_TRUE(all_blank(outside));
  EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const base::FString<300>& x) { return x.blank(); }));
  EXPECT_TRUE(all_zero(values));
  // Text and numbers do not share storage: writing one leaves the other alone.
  names.fill("NACL");
  EXPECT_TRUE(all_zero(values));
  EXPECT_EQ(names(700), "NACL");
}

TEST(ZeroedArea, ClearingTheAreaBlanksEveryTextArrayInIt) {
  Array<base::C16, 1> small, big, outside;
  Array<double, 1> values;
  {
    const base::AreaScope area;
    small.allocate(3);  // shares its page with the start of the next array
    big.allocate(2000);
    values.allocate(10);
  }
  outside.allocate(10);
  small.fill("H2O");
  big.fill("CL-");
  values.fill(2.5);
  outside.fill("NA+");
  ASSERT_TRUE(base::clear_area());
  EXPECT_TRUE(all_blank(small));
  EXPECT_TRUE(all_blank(big));
  EXPECT_TRUE(all_zero(values));
  EXPECT_TRUE(std::all_of(outside.begin(), outside.end(), [](const base::C16& x) { return x == "NA+"; }));
}

TEST(ZeroedArea, AReleasedTextArrayLeavesItsNeighboursAndComesBackBlank) {
  Array<base::C16, 1> before, middle, after;
  {
    const base::AreaScope area;
    before.allocate(5);
    middle.allocate(1000);  // whole pages inside, partial pages at both ends
    after.allocate(7);
  }
  before.fill("A");
  middle.fill("B");
  after.fill("C");
  middle.reset();
  EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](const base::C16& x) { return x == "A"; }));
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](const base::C16& x) { return x == "C"; }));
  // Once nothing lives in the text part of the area, it starts again from its beginning: the
  // same place, blank.
  const base::C16* first = before.data();
  before.reset();
  after.reset();
  {
    const base::AreaScope area;
    middle.allocate(1000);
  }
  EXPECT_EQ(middle.data(), first);
  EXPECT_TRUE(all_blank(middle));
}

TEST(ZeroedArea, ACopyOfAnAreaTextArrayIsOrdinaryStorage) {
  Array<base::C16, 1> a;
  {
    const base::AreaScope area;
    a.allocate(10);
  }
  a.fill("SO4-2");
  Array<base::C16, 1> b = a;
  EXPECT_FALSE(base::in_area(b.data()));
  ASSERT_TRUE(base::clear_area());
  EXPECT_TRUE(all_blank(a));
  EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](const base::C16& x) { return x == "SO4-2"; }));
}

// Blanking a stretch of text storage hands back only the pages wholly inside it: the texts
// around it, on the pages it shares at both ends, keep their values, in the area or not.
TEST(ZeroedArea, BlankingAStretchLeavesTheTextsAroundIt) {
  Array<base::C16, 1> in_area, outside;
  {
    const base::AreaScope area;
    in_area.allocate(3000);  // several whole pages
  }
  outside.allocate(3000);
  for (Array<base::C16, 1>* a : {&in_area, &outside}) {
    a->fill("KEEP");
    // Entries 101 .. 2900: starts and ends inside a page.
    base::blank_bytes(&(*a)(101), 2800 * sizeof(base::C16));
    for (int i = 1; i <= 3000; ++i) {
      if (i >= 101 && i <= 2900) EXPECT_TRUE((*a)(i).blank()) << i;
      else EXPECT_EQ((*a)(i), "KEEP") << i;
    }
  }
}

// Arrays made filled with a value hold it in every element, in the area (in storage that
// holds the value) or on the heap; clearing the area returns them to the value, and filling a
// stretch through pattern_bytes leaves the values around it.
TEST(ZeroedArea, FilledArraysHoldTheirValueThroughAClearOfTheArea) {
  Array<double, 1> low, high, outside;
  Array<int, 2> marks;
  {
    const base::AreaScope area;
    low.allocate_filled(-1.0e35, 3000);
    high.allocate_filled(1.0e35, 3000);
    marks.allocate_filled(-7, 40, 30);
  }
  outside.allocate_filled(0.48508, 100);
  EXPECT_TRUE(base::in_area(low.data()));
  EXPECT_TRUE(base::in_area(marks.data()));
  EXPECT_FALSE(base::in_area(outside.data()));
  const auto all = [](const auto& a, auto v) { return std::all_of(a.begin(), a.end(), [v](auto x) { return x == v; }); };
  EXPECT_TRUE(all(low, -1.0e35));
  EXPECT_TRUE(all(high, 1.0e35));
  EXPECT_TRUE(all(marks, -7));
  EXPECT_TRUE(all(outside, 0.48508));
  low.fill(2.0);
  marks.fill(3);
  outside.fill(4.0);
  ASSERT_TRUE(base::clear_area());
  EXPECT_TRUE(all(low, -1.0e35));
  EXPECT_TRUE(all(marks, -7));
  EXPECT_TRUE(all(outside, 4.0));
  // A stretch set back to the value: the entries around it keep theirs.
  high.fill(5.0);
  base::pattern_bytes(&high(11), 2900 * sizeof(double), base::pattern_of(1.0e35));
  for (int i = 1; i <= 3000; ++i) EXPECT_EQ(high(i), i >= 11 && i <= 2910 ? 1.0e35 : 5.0) << i;
}

}  // namespace base_zeroed_test
