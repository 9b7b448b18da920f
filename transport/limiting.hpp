// Temperature interpolation of limiting ionic data: natural cubic splines of the Walden
// product (LIMSPL) or of the value itself (LIMSP2) with exponential extrapolation in 1/T,
// the general spline routines, and the engine's lookup of one species' limiting conductance
// and size (GETLIMA).
#pragma once

#include "transport/solvent.hpp"

namespace elec {

// Property at T (K) from an N-point table (TC in degrees Celsius, values V, extrapolation
// coefficient B in K), through the product with the viscosity of water. TC is unchanged on
// return. OUT is left unchanged when T is not a number.
void LIMSPL(int N, VecR TC, VecR V, double B, double T, double& OUT);
// The same on the value itself; TC is converted to kelvin in place and left so.
void LIMSP2(int N, VecR TC, VecR V, double B, double T, double& OUT);
// Second derivatives of the cubic spline through (X, Y); YP1/YPN above 0.99e30 select a
// natural end.
void SPLSET(VecR X, VecR Y, int N, double YP1, double YPN, VecR Y2);
// Value at X of the spline set up by SPLSET.
void SPLVAL(VecR XA, VecR YA, VecR Y2A, int N, double X, double& Y);
// Limiting conductance (S cm2/mol) and size parameter (radius, angstrom) of model species
// ISPEC at T from the model's aqueous limiting-data table.
void GETLIMA(int ISPEC, double T, double& SIZE, double& LAMBDA);

// The logarithm of a table's end value, the anchor of the extrapolation beyond the table: a
// negative value has none, and stops the run naming the routine WHO rather than giving a
// result that is not a number.
double log_anchor(const char* who, double y);

// 273.15 as the table conversions hold it (single precision).
inline constexpr double kT0 = static_cast<double>(273.15f);

}  // namespace elec
