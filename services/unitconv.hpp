// Unit choices of the input and output quantities (temperature, pressure, amount, energy,
// time), the table of unit words, the conversion between internal and chosen units, and the
// mean molar mass of a phase.
#pragma once

namespace elec {

// Both unit choices to degrees Celsius, atmospheres, gram-moles, calories and hours; fills the
// unit words.
void UNTINE();
// Unit words 2 to 6 of the current card into the input units (IMODE 1) or output units.
void UNTVEC(int IMODE);
// X converted from input units to internal (IDIR 1) or from internal to output units (IDIR
// 2). IGROUP: 1 temperature, 2 pressure, 3 amount per time, 4 energy per time, 5 (zero), 6 to 8
// amount-dependent factors. K1 is the species (K2 2) or input species (K2 1) whose molar mass a
// mass unit needs. An illegal unit stops the run.
double UNTCNV(double X, int IDIR, int IGROUP, int K1, int K2);
// Mean molar mass of phase IPHASE (2 vapour, 3 solids, other liquid).
void MOLMW(int IPHASE, double& WM);
// The solid group (solid phase, 1 to the number of solid-mass variables) of species K of the
// SOL class, as the layout's solid list gives it; 0 when it has none.
int solid_group(int k);

}  // namespace elec
