// The temperature step of the numerical derivatives (SPNUMR) at a fixed temperature.
#pragma once

namespace elec {

// With the temperature fixed, the numerical derivatives still step it when the excess-enthalpy
// switch is set, but nothing the step fills is read: the temperature columns of the
// temperature-pressure table (columns 2 and 4) and the enthalpy-sum derivative enter only the
// Jacobian column of a free temperature, and a call with the temperature free fills them again
// before it reads them. The step (its define evaluation at T + dT, the temperature derivative
// there, the parameter refreshes at T + dT and T, the K values kept and put back) is skipped at
// a fixed temperature. The residual evaluation (SPFNEV) likewise leaves out, at a fixed
// temperature, its first temperature derivative where the layout shows that nothing reads its
// sums before the second one gives them again, and leaves the liquid enthalpy definition to its
// last step where nothing reads it before (see residuals.cpp). At a fixed temperature the
// temperature derivative (DERIVT) leaves the equilibrium constants unrefreshed in its step at
// T + dT where the layout shows that only K definitions whose variables nothing in the step
// reads read them (derivt.cpp): it puts the K-value state back after the step in any case.
// The Jacobian's enthalpy row leaves out the vapour enthalpy at T + dT (its temperature
// derivative) where the row has no free temperature column to take it (jacobian.cpp,
// enthalpy_slopes). `set_enabled(false)` runs the step whenever the excess-enthalpy switch is
// set, makes SPFNEV evaluate all of it, DERIVT refresh the constants in its step and the
// enthalpy row form every derivative, as without the skips.
namespace temperature_step_skip {
void set_enabled(bool on);
bool enabled();
}  // namespace temperature_step_skip

}  // namespace elec
