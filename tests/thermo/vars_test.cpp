// Access to the named variables' values (thermo/vars.hpp): a variable number outside the
// variable table, a value position outside the value vector, or a table not created (or
// released) gives 0 and is not written, and the range checks read no storage past the tables.
#include <gtest/gtest.h>

#include <utility>

#include "data/records.hpp"
#include "thermo/vars.hpp"

namespace thermo_vars_test {

using data::CSOL3L;

// Takes the variable table and value vector out of the module for the test and puts the
// module's own back afterwards.
class VarsTables : public ::testing::Test {
 protected:
  void SetUp() override {
    kv_ = std::move(CSOL3L.KV);
    av_ = std::move(CSOL3L.AV);
  }
  void TearDown() override {
    CSOL3L.KV = std::move(kv_);
    CSOL3L.AV = std::move(av_);
  }
  // Three variables; variable 1 at value position 2, variable 2 at position 5 (past a value
  // vector of 4), variable 3 without a position.
  static void make_tables() {
    CSOL3L.KV.reset();
    CSOL3L.AV.reset();
    CSOL3L.KV.allocate(8, 3);
    CSOL3L.KV(8, 1) = 2;
    CSOL3L.KV(8, 2) = 5;
    CSOL3L.KV(8, 3) = 0;
    CSOL3L.AV.allocate(4);
    for (int i = 1; i <= 4; ++i) CSOL3L.AV(i) = 10.0 * i;
  }

 private:
  base::Array<int, 2> kv_;
  base::Array<double, 1> av_;
};

TEST_F(VarsTables, ValuesInsideTheTablesAreReadAndWritten) {
  make_tables();
  EXPECT_EQ(elec::vars::value(1), 20.0);
  elec::vars::set(1, 7.5);
  EXPECT_EQ(CSOL3L.AV(2), 7.5);
  EXPECT_EQ(elec::vars::value(1), 7.5);
}

TEST_F(VarsTables, NumbersAndPositionsOutsideTheTablesGiveZeroAndWriteNothing) {
  make_tables();
  // Variable numbers below 1 (the most negative included) and past the table; a position past
  // the value vector (variable 2) and no position (variable 3).
  for (int iv : {0, -1, -2147483647 - 1, 4, 2147483647, 2, 3}) {
    SCOPED_TRACE(iv);
    EXPECT_EQ(elec::vars::value(iv), 0.0);
    elec::vars::set(iv, -1.0);
  }
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(CSOL3L.AV(i), 10.0 * i);
}

TEST_F(VarsTables, TablesNotCreatedOrReleasedGiveZero) {
  // Neither table created.
  EXPECT_EQ(elec::vars::value(1), 0.0);
  elec::vars::set(1, 3.0);
  // The variable table without the value vector, then the value vector released again.
  make_tables();
  CSOL3L.AV.reset();
  EXPECT_EQ(elec::vars::value(1), 0.0);
  elec::vars::set(1, 3.0);
  EXPECT_FALSE(CSOL3L.AV.allocated());
  // A released variable table in front of a value vector.
  make_tables();
  CSOL3L.KV.reset();
  EXPECT_EQ(elec::vars::value(1), 0.0);
  elec::vars::set(1, 3.0);
  EXPECT_EQ(CSOL3L.AV(2), 20.0);
  // The per-species table look-up: absent, and outside.
  base::Array<int, 1> table;
  EXPECT_EQ(elec::vars::of(table, 1), 0);
  table.allocate(2);
  table(1) = 9;
  table(2) = 8;
  EXPECT_EQ(elec::vars::of(table, 2), 8);
  EXPECT_EQ(elec::vars::of(table, 0), 0);
  EXPECT_EQ(elec::vars::of(table, 3), 0);
  table.reset();
  EXPECT_EQ(elec::vars::of(table, 1), 0);
}

}  // namespace thermo_vars_test
