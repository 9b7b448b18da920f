// The ionic strength that the test double of ISTREN returns.
#pragma once

namespace functest {
extern double ionic_strength_double;
}
