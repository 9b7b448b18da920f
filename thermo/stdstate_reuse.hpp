// Reuse of the standard-state results of QOHKFX (thermo/hkf.cpp) between solves.
#pragma once

namespace elec {

// Reuse of the standard-state properties (volume, heat capacity, entropy, enthalpy, Gibbs
// energy of one species by QOHKFX) at a state evaluated earlier with the same model load.
// Every solve empties QOHKFX's own result cache (RESETT), so each point evaluates the HKF
// equations of every species again, for the K values, the enthalpies and the density, at the
// same few states as the point before. While a point is being solved (between `begin_point`
// and `end_point`, which EQCALC calls), a result at a state (T, P and the switches of the HKF
// route: IMODSS, THKFMX) that an earlier solve of the same model load computed is taken
// instead: the same number, as it depends on nothing else but the model's tables (a result
// formed while a cache of the water routines served a nearby state is not kept). The kept
// results are dropped when a model is read (`forget`), when a species' reference enthalpy is
// moved (HREFAQ), and whenever a regression may change the model's parameters; none is kept
// then. Water's standard state (QOHGKWX) and the temperature slope of its volume are kept with
// the state in the same way. `set_enabled(false)` turns the reuse off (every result evaluated, as without it).
namespace stdstate_reuse {
void set_enabled(bool on);
bool enabled();
void forget();
void begin_point();
void end_point();
// Water's standard Gibbs energy, enthalpy and volume (QOHGKWX) and its volume's temperature
// slope (water_volume_slope) at T (K) and P (bar), kept values where the reuse serves.
void water(double T, double P, double& G, double& H, double& V);
double water_slope(double T, double P);
}  // namespace stdstate_reuse

}  // namespace elec
