// The value vector of a layout: the value-position index (SPN3) and the starting values and
// bounds (SPVALS), on a shipped model at a hand state and on small tables that show the edge
// cases and the mended faults.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "solver/layout_fixture.hpp"
#include "thermo/vars.hpp"
#include "tools/hand_states.hpp"

namespace solver_value_layout_test {

using namespace data;
using namespace elec;

int index45(int k) { return CSOL3M.A2(CSOL3M.A1(k)); }

TEST(ValueLayout, ShippedModelPositionsReachEveryValueOfTheHandState) {
  fixture::TempDir dir;
  ASSERT_EQ(solvertest::load_shipped(dir, solvertest::Shipped::kH2oNacl), 0);
  const auto state = evaltest::hand_state_nacl_1molal();
  solvertest::set_input_values(state);
  solvertest::lay_out();
  const auto& l = CSOL3L;
  // The unknowns come first, in variable order, at positions 1..n.
  int u = 0;
  for (int v = 1; v <= l.N(1); ++v)
    if (l.KV(5, v) == 1) {
      EXPECT_EQ(l.KV(8, v), ++u) << CSOL3B.NAMEV(v).view();
    }
  EXPECT_EQ(CSOL3M.NADIR(1, 1), 1);
  EXPECT_EQ(CSOL3M.NADIR(1, 2), u);
  // Every entry of every equation's list reaches the value of the variable it names.
  int k = 0;
  for (int e = 1; e <= l.N(2); ++e)
    for (int t = 1; t <= l.KE(5, e); ++t) {
      ++k;
      ASSERT_EQ(CSOL3M.NZPAIR(k, 1), 1);
      const std::string name(CSOL3B.NAMEV(CSOL3M.NZPAIR(k, 2)).trimmed());
      ASSERT_TRUE(state.count(name)) << name;
      EXPECT_EQ(l.AV(index45(k)), state.at(name)) << "equation " << e << " entry " << name;
    }
  EXPECT_EQ(CSOL3M.NDIR(45, 2), k);
}

// Three variables: A (unknown, three elements), B (unknown), C (input); equation 1 (algebraic)
// lists A and C, equation 2 (a define with no values) lists B.
class SmallLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    auto& l = CSOL3L;
    l.N(1) = 3;
    l.N(2) = 2;
    l.N(3) = 3;
    const char* names[] = {"A", "B", "C"};
    const int state[] = {1, 1, 2}, elements[] = {3, 1, 1};
    for (int v = 1; v <= 3; ++v) {
      CSOL3B.NAMEV(v) = names[v - 1];
      l.KV(5, v) = state[v - 1];
      l.KV(7, v) = elements[v - 1];
      CSOL3E.XVARINI(v) = 10.0 * v;
    }
    l.KE(1, 1) = 1;
    l.KE(3, 1) = 1;
    l.KE(5, 1) = 2;
    l.KE(1, 2) = 2;
    l.KE(3, 2) = 0;
    l.KE(5, 2) = 1;
    const int items[] = {1, 3, 2};
    for (int k = 1; k <= 3; ++k) {
      CSOL3M.NZPAIR(k, 1) = 1;
      CSOL3M.NZPAIR(k, 2) = items[k - 1];
    }
    // A's bounds given; B's bound values set but not marked as given.
    auto& b = CSOL3J;
    b.A5(1) = 1.0;
    b.A9(1) = -2.0;
    b.A4(1) = 1.0;
    b.A8(1) = 50.0;
    b.A9(2) = -7.0;
    b.A8(2) = 7.0;
  }
  void TearDown() override { data::fresh_state(); }
  void add_row(double v, double m, double x, double lo = -1.0e35, double hi = 1.0e35) {
    ++nelem_;
    CSOL26.ZTAB(nelem_, 1) = v;
    CSOL26.ZTAB(nelem_, 2) = m;
    CSOL26.ZTAB(nelem_, 3) = x;
    CSOL26.A4(nelem_, 1) = lo;
    CSOL26.A4(nelem_, 2) = hi;
  }
  int nelem_ = 0;
};

TEST_F(SmallLayout, ArrayVariableTakesConsecutivePositionsWithItsValueAndBounds) {
  solvertest::lay_out(false);
  const auto& av = CSOL3L.AV;
  EXPECT_EQ(CSOL3M.NADIR(1, 2), 4);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(av(i), 10.0);
    EXPECT_EQ(CSOL3J.AVLOW(i), -2.0);
    EXPECT_EQ(CSOL3J.AVUPP(i), 50.0);
  }
  EXPECT_EQ(av(4), 20.0);
  // Bound values without their given-markers leave the unknown unbounded.
  EXPECT_EQ(CSOL3J.AVLOW(4), -1.0e35);
  EXPECT_EQ(CSOL3J.AVUPP(4), 1.0e35);
  EXPECT_EQ(av(5), 30.0);
  EXPECT_EQ(CSOL3M.NADIR(2, 1), 5);
}

TEST_F(SmallLayout, EquationWithoutValuesGetsEntryStartButNoPositions) {
  solvertest::lay_out(false);
  EXPECT_EQ(CSOL3M.NDIR(45, 2), 2);
  EXPECT_EQ(index45(1), CSOL3L.KV(8, 1));
  EXPECT_EQ(index45(2), CSOL3L.KV(8, 3));
  EXPECT_EQ(CSOL3M.A1(3), CSOL3M.NDIR(45, 1) + 2);
}

TEST_F(SmallLayout, ElementTableRowsSetElementsAndBoundsByNearestInteger) {
  add_row(1.0, 2.0, 5.0, 0.0, 10.0);
  add_row(1.0, 2.6, 7.0);
  solvertest::lay_out(false);
  int next = 0;
  CSOL3L.AV.fill(0.0);
  SPVALS(next, nelem_);
  EXPECT_EQ(CSOL3L.AV(1), 10.0);
  EXPECT_EQ(CSOL3L.AV(2), 5.0);
  EXPECT_EQ(CSOL3J.AVLOW(2), 0.0);
  EXPECT_EQ(CSOL3J.AVUPP(2), 10.0);
  EXPECT_EQ(CSOL3L.AV(3), 7.0);
}

TEST_F(SmallLayout, ElementTableRowOutsideItsVariableIsSkipped) {
  // Element 4 of A (it has 3), element 0 of A, a variable the model lacks, a NaN variable:
  // none may write into another variable's values.
  add_row(1.0, 4.0, 99.0);
  add_row(1.0, 0.0, 99.0);
  add_row(9.0, 1.0, 99.0);
  add_row(std::nan(""), 1.0, 99.0);
  solvertest::lay_out(false);
  int next = 0;
  SPVALS(next, nelem_);
  for (int i = 1; i < next; ++i) EXPECT_NE(CSOL3L.AV(i), 99.0) << i;
  EXPECT_EQ(CSOL3L.AV(4), 20.0);
}

TEST_F(SmallLayout, ElementCountersAndIndexedEntries) {
  CSOL3B.NAMEV(3) = "I1SET";
  CSOL3L.N(29) = 100;
  CSOL3L.KE(3, 1) = 2;  // equation 1 gives two values
  // Entry 1 (A) is indexed by index set 1, whose element is 3.
  CSOL3L.N(11) = 1;
  CSOL26.A3(1) = 1;
  CSOL101.A1(1) = 3;
  solvertest::lay_out(false);
  const int start = CSOL3M.A1(1);
  EXPECT_EQ(CSOL3M.A2(start), CSOL3L.KV(8, 1) + 2);
  EXPECT_EQ(CSOL3M.A2(start + 1), CSOL3L.KV(8, 1) + 2);
  // The element counter I1SET: positions of its element 1, and one element-table row per value
  // giving that element its own number.
  EXPECT_EQ(CSOL3M.A2(start + 2), CSOL3L.KV(8, 3));
  EXPECT_EQ(CSOL3M.A2(start + 3), CSOL3L.KV(8, 3));
  EXPECT_EQ(CSOL26.ZTAB(1, 1), 3.0);
  EXPECT_EQ(CSOL26.ZTAB(1, 2), 1.0);
  EXPECT_EQ(CSOL26.ZTAB(1, 3), 1.0);
  EXPECT_EQ(CSOL26.ZTAB(2, 1), 3.0);
  EXPECT_EQ(CSOL26.ZTAB(3, 1), 0.0);
}

struct Growth {
  int size;
  int ipos;
  int want;
};

class OrderingListGrowth : public SmallLayout, public ::testing::WithParamInterface<Growth> {};

TEST_P(OrderingListGrowth, GrowsByOneFifthAndAtLeastToTheIndexNeeded) {
  const Growth g = GetParam();
  for (int v = 1; v <= 3; ++v) CSOL3L.KV(8, v) = v;
  CSOL3M.A2.deallocate();
  CSOL3M.A2.allocate(g.size);
  for (int i = 1; i <= g.size; ++i) CSOL3M.A2(i) = -i;
  PROBQO.MAXNZE = g.size;
  int ipos = g.ipos, nelem = 0;
  SPN3(ipos, nelem);
  EXPECT_EQ(ipos, g.ipos + 2);
  EXPECT_EQ(CSOL3M.A2.size(), g.want);
  EXPECT_EQ(PROBQO.MAXNZE, g.want);
  for (int i = 1; i < g.ipos; ++i) EXPECT_EQ(CSOL3M.A2(i), -i);
  EXPECT_EQ(CSOL3M.A2(g.ipos), 1);
  EXPECT_EQ(CSOL3M.A2(g.ipos + 1), 3);
}

// 100 full entries grow to 120; a list of 3 would "grow" to 3 by one fifth and must reach 4,
// then 5.
INSTANTIATE_TEST_SUITE_P(Cases, OrderingListGrowth,
                         ::testing::Values(Growth{100, 100, 120}, Growth{100, 101, 120}, Growth{3, 3, 4},
                                           Growth{3, 4, 5}, Growth{10, 1, 10}));

}  // namespace solver_value_layout_test
