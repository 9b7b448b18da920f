// Standard states of the mixed-solvent special species: the species listed in MSESST take
// their volume, heat capacity, enthalpy and (with IGMSE at least 1) Gibbs energy from a
// heat-capacity polynomial, reference values, the liquid-density equations, a vapour-pressure
// equation and the excess terms of the mixed-solvent model; HREFAQ sets their reference
// enthalpies after a model is read. T in K, P in bar, energies in cal/mol.
#pragma once

namespace elec {

// Reference enthalpies of the special species at their matching points (MSESST rows 7, 8),
// once per model, and the upper temperature of each row's polynomial (the critical
// temperature of the species' "VAP" partner). Runs when NMSESS is not 0 and IMODTYP is 1.
void HREFAQ();

// The MSESST row of species ISPEC (the first whose entry 1 is ISPEC), 0 when it has none or
// the special path is off (NMSESS 0 or IMODTYP not 1).
int mse_special_row(int ISPEC);
// Property ICODE of species ISPEC, whose MSESST row is J, on the special path: writes the
// result entry of WHKF and returns true for the codes it serves (2, 3, 5; 6 when IGMSE is at
// least 1), false for the others (they take the HKF equations).
bool mse_special_property(double T, double P, int ICODE, int ISPEC, int J);
// Molar volume (cm3/mol) of species ISPEC from the liquid-density equations of its
// mixed-solvent column: the translated cubic (mixed-solvent framework, IMODSW 0) when it has its
// parameters, else the four-parameter equation; 0 when neither gives a value.
double liquid_volume(double T, double P, int ISPEC);
// Vapour pressure (bar) of species ISPEC at T from the equation of its mixed-solvent column of
// VPCOEF; P when the species has no usable equation.
double mse_vapour_pressure(int ISPEC, double T, double P);

}  // namespace elec
