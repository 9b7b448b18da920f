// A shipped model read into fresh engine storage and laid out as for a point, its values those
// of the hand state of sodium chloride at 1 mol/kg (the ideal option's activity sums among them).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "solver/layout_fixture.hpp"
#include "tools/hand_states.hpp"
#include "tools/shipped_model.hpp"

namespace gmintest {

inline void load_point(const std::string& file) {
  ASSERT_TRUE(shipped::read(file));
  solvertest::prepare_model();
  solvertest::set_input_values(evaltest::hand_state_nacl(1.0));
  solvertest::lay_out();
}

}  // namespace gmintest
