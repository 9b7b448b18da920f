// The temperature step of the numerical derivatives (SPNUMR) at a fixed temperature.
#pragma once

namespace elec {

// With the temperature fixed, the numerical derivatives still step it when the excess-enthalpy
// switch is set, but nothing the step fills is read: the temperature columns of the
// temperature-pressure table (columns 2 and 4) and the enthalpy-sum derivative enter only the
// Jacobian column of a free temperature, and a call with the temperature free fills them again
// before it reads them. The step (its define evaluation at T + dT, the temperature derivative
// there, the parameter refreshes at T + dT and T, the K values kept and put back) is skipped at
// a fixed temperature; `set_enabled(false)` runs it whenever the excess-enthalpy switch is set,
// as without the skip.
namespace temperature_step_skip {
void set_enabled(bool on);
bool enabled();
}  // namespace temperature_step_skip

}  // namespace elec
