// COMPEQ, the value of a text expression, through the read forms of functions/compeq.cpp. It
// has a unit of its own so that a test program may stand a double in for COMPEQ while the
// residual evaluation still links the read forms it keeps for the model's text terms.
#include "functions/functions.hpp"
#include "functions/text_reuse.hpp"

namespace elec {

double COMPEQ(int MODE, int& IERR, std::string_view TEXT, int VMODE) {
  return compeq::evaluate(compeq::stored(TEXT), MODE, VMODE, IERR);
}

}  // namespace elec
