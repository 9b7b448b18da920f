// What the initialisation solver's test double saw, and the status it returns.
#pragma once

#include <vector>

namespace phasetest {
struct InitslvCall {
  int mode = -1;
  double tc = 0.0, patm = 0.0;
  std::vector<double> feed;
  int status = 0;
};
InitslvCall& initslv_call();
}  // namespace phasetest
