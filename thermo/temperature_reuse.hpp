// Reuse of results that are functions of the temperature alone: the model parameters at a
// temperature (INTER1, thermo/params.cpp), water's saturation pressure (QOPS,
// thermo/water.cpp), the temperature parts of water's equation of state and the powers of the
// temperature in its dielectric constant, the logarithms of the temperature in the standard-state
// equations.
#pragma once

namespace elec {

// A bubble point's temperature is fixed, yet a point brings the parameters to it about twenty
// times (the temperature derivatives move to T + dT and back, the property function and the
// initial estimate refresh them), and asks for the saturation pressure at the same temperature
// over a hundred times. With the reuse on:
// - INTER1 keeps, for each of a few temperatures (bit-exact key), the sequence of values it
//   wrote into the parameter tables, and at a kept temperature writes the same sequence back
//   instead of evaluating the functions again. The kept sequences hold only for the input
//   tables they were formed from: a copy of those tables is compared with the tables at the
//   first use in every point (EQCALC calls `begin_point`/`end_point`) and at every use outside
//   a point, and every kept sequence is dropped when they differ (a model read, a caller or a
//   regression program that changed a coefficient). Nothing is kept or used while a
//   regression pass or a reference-state pass is in force (they write the tables).
// - QOPS keeps its last eight results (it reads nothing but T), PRCORR its last two, and the
//   dielectric constant of water the powers of the temperature of its sums for its last eight
//   temperatures.
// - The standard-state equations (QOHKF, thermo/hkf.cpp) keep their two logarithms of the
//   temperature alone (with the reference temperature and theta, by their bits) for the last
//   four.
// - Water's equation of state keeps the parts of its Helmholtz function that depend on the
//   temperature alone (thermo/water.cpp), for its last four temperatures of each form: every
//   density solve and every state evaluated at a kept temperature takes them (they read nothing
//   but T and the equation's constants).
// `set_enabled(false)` turns them all off (every call evaluates, as without them).
namespace temperature_reuse {
void set_enabled(bool on);
bool enabled();
// Drops everything kept.
void forget();
void begin_point();
void end_point();
}  // namespace temperature_reuse

}  // namespace elec
