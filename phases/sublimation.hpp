// Helpers shared by the sublimation routines (SUBLEQN, SUBLKVAL, SUBLSLV).
#pragma once

#include <string>
#include <string_view>

namespace elec::phases::sublimation {

// Species i is a solid (name ending "PPT" or holding "."), or a vapour species.
bool is_solid(int i);
bool is_vapour(int i);
// The part of NAME before ENDING when a blank or the end of the name follows the ending; empty
// when the ending is absent or starts the name ("NH3" of "NH3VAP", "NH4CL" of "NH4CLIN").
std::string stem(std::string_view name, std::string_view ending);
// K of a reaction with Gibbs energy change DG (cal/mol) at T (K), the exponent clipped to
// -700 .. 700.
double reaction_k(double dg, double T);
// The species dimension of the record's per-species vectors.
int species_max();
// A coefficient's magnitude as the reaction listing writes it: F10.3 without trailing zeros
// (2.500 "2.5", 2.000 "2", 10.000 "10").
std::string coefficient_text(double c);

}  // namespace elec::phases::sublimation
