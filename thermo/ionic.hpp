// Ionic strength of the current solution.
#pragma once

namespace elec {

// Ionic strength of the current solution into XI and into the model's ionic-strength variable.
void ISTREN(double& XI);

}  // namespace elec
