/*
 * Checks that a fixed-size record array exists without an allocate call.
 */
#include <gtest/gtest.h>

#include "data/records.hpp"

TEST(Records, FixedMembersPresentFromLoad) {
  EXPECT_TRUE(data::CDEBUG.LDEBUG.allocated());
  EXPECT_EQ(data::CDEBUG.LDEBUG.size(), 105);
  EXPECT_FALSE(data::CDEBUG.LDEBUG(105));
}
