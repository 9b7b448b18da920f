// Start-up of the regression program: the engine configuration written before the engine's
// first call, and the species data kept from the engine's initialisation.
#pragma once

#include <string>

namespace elec {

// Writes the engine configuration (problem-size parameters, start values of the model counts,
// numeric limits) into the engine's module records. IDUMMY is not used.
void ALLWRK(int IDUMMY);

// Initialises the engine with the model named by the run's file name (dw().FNAME) and keeps the
// model's species and input species in the work area. A model that could not be loaded (no
// species returned) stops the run with a message naming the model file.
void load_model();
// The chemistry model's file name: the data file's name lower-cased, with ".dbs".
std::string model_file_name();

}  // namespace elec
