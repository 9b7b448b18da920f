// The surface-complexation tables of module CSOL109 under the names the model reader and the
// complex set-up use (the module's table holds them by position).
#pragma once

#include "data/records.hpp"

namespace modelfile {

struct SurfaceTables {
  base::Array<double, 1>& SCPVA = data::CSOL109.A1;   // per species, electrostatic terms
  base::Array<int, 1>& ISCPA = data::CSOL109.A2;      // per species: key (surface) of a complex
  base::Array<int, 1>& ISCPB = data::CSOL109.A4;      // per species: exchangeable material code
  base::Array<double, 1>& SCPVB = data::CSOL109.A5;   // per species (surface model 4)
  base::Array<double, 1>& SCPVC = data::CSOL109.A6;   // per species (surface model 4)
  base::Array<double, 2>& SITPAR = data::CSOL109.A7;  // five parameters per surface site
  base::Array<double, 1>& SCRXV = data::CSOL109.A8;   // per reaction, electrostatic terms
  base::Array<double, 1>& SCRXA = data::CSOL109.A9;   // per reaction (surface model 4)
  base::Array<double, 1>& SCRXB = data::CSOL109.A10;  // per reaction (surface model 4)
  base::Array<int, 1>& ISITE = data::CSOL109.A12;     // one integer per surface site
  base::Array<double, 1>& SCHA = data::CSOL109.A18;   // suspended-solid enthalpy data
  base::Array<double, 1>& SCHB = data::CSOL109.A19;
  base::Array<double, 1>& SCVLM = data::CSOL109.A20;  // suspended-solid molar volume
};

}  // namespace modelfile
