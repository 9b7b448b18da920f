// Temperature steps of the differences in temperature (TEMPERT).
#include <cmath>

#include "data/records.hpp"
#include "solver/solver.hpp"

namespace elec {

void TEMPERT(double T, double DT, int& IFLAG, double& DTOUT) {
  // The window is DT plus 0.05 K held in single precision.
  const double w = DT + static_cast<double>(0.05f);
  DTOUT = DT;
  // Above a limit the step goes up; at or below it, down.
  auto limit = [&](double c) {
    if (std::fabs(c - T) < w) DTOUT = c >= T ? -DT : DT;
  };
  limit(data::CUNTHM.THKFMX);
  limit(data::CUNTHM.TH2OMX);
  const auto& tmax = data::CSOL18.TMAXSP;
  if (tmax.allocated())
    for (long long s = 1; s <= data::CSOL2A.NU && s <= tmax.size(); ++s)
      if (tmax(s) > 373.0) limit(tmax(s));
  // Freezing point: below it the step goes down, at or above it up.
  if (std::fabs(273.15 - T) < w) DTOUT = T < 273.15 ? -DT : DT;
  IFLAG = 0;
}

}  // namespace elec
