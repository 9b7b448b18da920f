// A chemistry model of examples/ read into fresh engine storage, every variable with its own
// value slot (all values 0), for the phase tests that run on the generated models.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"

namespace phasetest {

inline void read_example(const fixture::TempDir& dir, const std::string& file) {
  std::ifstream in(std::string(ELEC_SOURCE_DIR) + "/examples/" + file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::ostringstream text;
  text << in.rdbuf();
  fixture::allocate_engine_storage();
  ASSERT_EQ(fixture::read_text(dir, text.str()), 0) << modelfile::read_failure();
  auto& l = data::CSOL3L;
  l.AV.reset();
  l.AV.allocate(l.N(1));
  l.AV.fill(0.0);
  for (int v = 1; v <= l.N(1); ++v) l.KV(8, v) = v;
}

}  // namespace phasetest
