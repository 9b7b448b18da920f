// The mixed-solvent model's one-time set-up (work arrays, built-in tables, species list and
// per-species parameters), its reference values and the temperature derivative of the
// reference values for the standard-state routines.
#pragma once

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

// Temperature derivative (forward difference of 0.01 K) of the reference ln gamma into
// EXHMSE, their values at T + 0.01 into EXGMSE; ICODE > 0 also sets the excess-term variable
// (the model's "EXCESSYM", located by LAP6) to 1.9872 T^2 sum x_i EXHMSE(i) and does nothing
// when the model has no such variable.
void AMSEEXC(int ICODE, double T, double P);
// Reference values REF = R1 + R3 + R4 at T (K) and P (bar) from the three reference parts.
void AMSEGM0(double T, double P, base::ArrayRef<double, 1> REF, base::ArrayRef<double, 1> R1,
             base::ArrayRef<double, 1> R3, base::ArrayRef<double, 1> R4);
// The set-up sequence, run once after the work arrays are created: the built-in coefficient
// tables (AMSEBCF, AMSECLS, AMSECHI) and the species set-up (AMSEEXT).
void AMSEBCF();
void AMSECLS();
void AMSECHI();
void AMSEEXT();
// Species list from the model's second name list: as AMSEGMX, with each charge that of the
// model species of that name (0 when the name is not a model species).
void AMSEGMX_GEN(int& N, int& NNEU, base::ArrayRef<base::C16, 1> NAMES, int LEN, base::ArrayRef<double, 1> Z);
// Creates the work arrays and runs the set-up sequence when the work arrays do not exist.
void mse_first_use();
// The mixed-solvent position of model species ISPEC, read from the model's per-species list:
// its column in the per-species mixed-solvent tables (the liquid-density rows among them); 0
// for a species outside the model or without a position.
int mse_column(int ISPEC);

}  // namespace elec
