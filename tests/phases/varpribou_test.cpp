// Variable dump: the capitalised heading and one fixed-layout line per variable on the
// secondary stream, a variable without value position listed as 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"
#include "services/streams.hpp"

namespace {

std::vector<std::string> g_lines;
int collect(int& kind, int&, const char* text, int len, int&) {
  if (kind == 1) g_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

class Varpribou : public phasetest::Fixture {};

TEST_F(Varpribou, SecondaryStreamLayout) {
  var("T", 298.15);
  var("PT", 1.0, 2);
  data::CSOL3L.KV(8, 2) = 0;  // no value position
  g_lines.clear();
  elec::SET_FILEFCALL(&collect);
  int unit = 0;
  elec::VARPRIBOU(unit);
  elec::SET_FILEFCALL(nullptr);
  ASSERT_EQ(g_lines.size(), 5u);
  EXPECT_EQ(g_lines[0], "");
  EXPECT_EQ(g_lines[1], "");
  EXPECT_EQ(g_lines[2], "        VARIABLE         KV(5,I)   KV(8,I)     VALUE");
  EXPECT_EQ(g_lines[3], "    1  T                    1         1     2.9815000E+02");
  EXPECT_EQ(g_lines[4], "    2  PT                   2         0     0.0000000E+00");
}

}  // namespace
