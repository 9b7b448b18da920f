// The tools tests' hand-computed states, compiled into this test program unchanged.
#include "tools/hand_states.cpp"
