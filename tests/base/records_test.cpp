#include <gtest/gtest.h>

#include "data/records.hpp"

TEST(Records, FixedMembersPresentFromLoad) {
  EXPECT_TRUE(data::CDEBUG.LDEBUG.allocated());
  EXPECT_EQ(data::CDEBUG.LDEBUG.size(), 101);
  EXPECT_FALSE(data::CDEBUG.LDEBUG(101));
}
