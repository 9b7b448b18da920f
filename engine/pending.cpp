// Routines of this folder that are not built yet: each stops the run with its name.
#include "engine/engine.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void STRGIB(double, double, base::ArrayRef<double, 1>) {
  FTNSTOP("STRGIB:  not built yet");
}

__attribute__((weak)) void STRACT(base::ArrayRef<double, 1>) { FTNSTOP("STRACT:  not built yet"); }

}  // namespace elec
