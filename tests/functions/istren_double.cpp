// Test double of the ionic-strength routine: gives the ionic strength the test sets.
#include "functions/istren_double.hpp"

#include "thermo/activity.hpp"

namespace functest {
double ionic_strength_double = 0.0;
}

namespace elec {
void ISTREN(double& XI) { XI = functest::ionic_strength_double; }
}  // namespace elec
