// The hand states of tests/tools compiled into this test program.
#include "tools/hand_states.cpp"  // NOLINT(bugprone-suspicious-include)
