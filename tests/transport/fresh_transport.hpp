// The transport records as a fresh process has them: every scalar of the transport modules at
// its start value (the capacities and counts among them) and the transport arrays released.
// A test that sets small capacities by hand ends with it, so that a later test's model load
// meets the default capacities (a species capacity of 5 would load no species).
#pragma once

#include "data/records.hpp"
#include "transport/arrays.hpp"

namespace trtest {

inline void fresh_transport() {
  elec::ALLTRAN(1);
#define ELEC_MODULE(M)
#define ELEC_SCALAR(M, T, NAME, INIT) data::M.NAME = INIT;
#define ELEC_FIXED(...)
#define ELEC_DYN(...)
#define ELEC_STORE(...)
#define ELEC_ALIAS(...)
#define ELEC_END(M)
#include "data/modules/transport.def"
#include "data/row_macros_end.hpp"
}

}  // namespace trtest
