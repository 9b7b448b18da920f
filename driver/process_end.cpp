#include "driver/process_end.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "base/units.hpp"

namespace elec {

namespace {
bool g_enabled = true;
}

void process_end::set_enabled(bool on) { g_enabled = on; }
bool process_end::enabled() { return g_enabled; }

int end_process(int status) {
  if (!g_enabled) return status;
  // What the destructors would have done that outlives the process: the units' last records
  // written and their files closed, the buffered console output written.
  base::units().close_all();
  std::cout.flush();
  std::clog.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace elec
