// The default user rate routine: the template of a user rate library. It is built into the
// program and, as "user_kinetics.so", into a template library in a folder of its own
// ("kinetics_template" of the build), not beside the program, where the engine would take it
// for a user's library. It uses nothing of the engine, so that a user can copy it and build it
// alone.
//
// rate = (3 a1 a2 - (3 / KEQ) a3 a4) VOLLIQ / 1000, with ai the activities of the first four
// terms (exp of the logarithmic amount plus the logarithmic activity coefficient). Without a
// positive equilibrium constant there is no reverse term.
#include "kinetics/user_kinetics.h"

#include <cmath>

#ifndef USER_KINETICS_ABI_NUMBER
#define USER_KINETICS_ABI_NUMBER USER_KINETICS_ABI_VERSION
#endif

extern "C" {

#ifndef USER_KINETICS_WITHOUT_ROUTINE
void USER_KINETICS(const double*, const double*, const double*, const int*, const int*, const char*, int,
                   const double* KEQ, const int*, const int*, const int*, const int*, const int*, const int*,
                   const double*, const double* LNX, const double* LNG, const double*, const double*,
                   const double*, const double*, const double*, const double*, const double* VOLLIQ,
                   const double*, const double*, const double*, const double*, const double*, double* RATE,
                   double*) {
  const double ln3 = 1.0986122886681098;
  double r = std::exp(LNX[0] + LNX[1] + LNG[0] + LNG[1] + ln3);
  if (*KEQ > 0.0) r -= std::exp(ln3 - std::log(*KEQ) + LNX[2] + LNX[3] + LNG[2] + LNG[3]);
  *RATE = r * *VOLLIQ / 1000.0;
}
#endif

#ifndef USER_KINETICS_WITHOUT_ABI
int USER_KINETICS_ABI(void) { return USER_KINETICS_ABI_NUMBER; }
#endif

}  // extern "C"
