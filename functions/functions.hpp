// The built-in model functions: the numbered terms that model equations call while their
// residuals are evaluated, their dispatcher USVAL, and the evaluator of text expressions
// COMPEQ. Vector-valued functions read the component index data::CENGIN.KCOMP.
#pragma once

#include <string_view>

namespace elec {

// Value of built-in-function term K of the model equations.
double USVAL(int K);

// Value of the text expression TEXT (read as 400 characters) at the current variable values.
// MODE >= 1 sets every operand to 1.1; VMODE >= 1 every variable to 1e35; IERR 0 on success.
double COMPEQ(int MODE, int& IERR, std::string_view TEXT, int VMODE);

// Central temperature-dependent property function (code ICODE, index I) at T (K).
double USER5(double T, int ICODE, int I);

}  // namespace elec
