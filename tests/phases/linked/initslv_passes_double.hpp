// Test double of the initialisation solver for ORGCK6: per mode the start it leaves where the
// solver leaves it (species amounts in BSTSAV, second-liquid amounts per species in SPXLQ2),
// its status, and the modes it was called with. It scribbles over the value vector, which the
// caller must put back.
#pragma once

#include <vector>

namespace twoliq {
struct InitslvPasses {
  struct Result {
    std::vector<double> first, second;  // per species from 1
    double vapour = 0.0;
    int status = 0;
  };
  Result mode1, mode2;
  std::vector<int> modes;
  std::vector<int> iflash;  // per call, the calculation type the solver saw
  std::vector<double> start_solids;  // per call, the sum of PPTVAL the solver would add to its feed
};
InitslvPasses& initslv_passes();
}  // namespace twoliq
