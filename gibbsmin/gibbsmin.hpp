// Gibbs-energy minimisation: the minimiser start of the initial estimate.
#pragma once

#include "base/array.hpp"

namespace elec {

// Minimiser start: MODE 0 at given T and P, 1 with the vapour amount VFIX given and P computed,
// 2 with VFIX given and T computed; TC (Celsius) and P in/out; IVAPEL, IORGEL 1 exclude the
// vapour / second liquid; LIQ, VAP the phase amounts; BSTVAL and the second-liquid amounts
// filled; IERR 0 success, 10 not applicable, 21 failure.
void GMIN(int I1, double& TC, double& P, int MODE, double VFIX, int NI, base::ArrayRef<double, 1> VALI,
          int IVAPEL, int IORGEL, int I10, double& LIQ, double& VAP, double& X3, int& IERR);

}  // namespace elec
