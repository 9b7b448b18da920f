/*
 * Computes each solvent's viscosity at one temperature, by the water routine or by one of two
 * correlation forms chosen per solvent.
 */
#include "driver/solvent.hpp"

#include <cmath>
#include <string>

#include "driver/textin.hpp"
#include "driver/transport_link.hpp"
#include "driver/work.hpp"

namespace elec {

void SOLVIS(double T, double* VIS) {
  DriverWork& w = dw();
  for (int s = 1; s <= w.NSOLV; ++s) {
    const double a = w.VPVIS(s, 1), b = w.VPVIS(s, 2), c = w.VPVIS(s, 3), d = w.VPVIS(s, 4),
                 e = w.VPVIS(s, 5);
    double v = 0.0;
    // Tested before VPFORM, so a solvent without a first coefficient needs no valid form.
    if (w.SOLNMS(s) == "H2O" || std::fabs(a) < 1e-20) {
      v = transport_link().h2ovis(T);
    } else if (w.VPFORM(s) == 1) {
      v = std::exp(a + b / T + c * std::log(T) + d * std::pow(T, e));
    } else if (w.VPFORM(s) == 2) {
      v = std::exp(c + a / (T * T) + b / T + d * T);
    } else {
      throw InputError("file \"VPURE.DAT\": solvent \"" + std::string(base::trim(w.SOLNMS(s).view())) +
                       "\" has a viscosity correlation type other than 1 or 2");
    }
    // VIS counts from 0 and must hold NSOLV values.
    VIS[s - 1] = v * 1000.0;
  }
}

}  // namespace elec
