// Shared pieces of the vapour association model (NAKA and its volume solve VSOLVE).
#pragma once

namespace elec::vapour_association {

inline constexpr double kR = 0.082054;  // L atm/(mol K)

// Pressure (atm) of the model at volume V (L/mol) for the working state in CENGIN (VMTW,
// VMAM, VMBM, VMCM).
double pressure(double V);

}  // namespace elec::vapour_association
