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
// instead (a result formed while a cache of the water routines served a nearby state is not
// kept). The kept
// results are dropped when a model is read (`forget`), when a species' reference enthalpy is
// moved (HREFAQ), and whenever a regression may change the model's parameters; none is kept
// then. Water's standard state (QOHGKWX) and the temperature slope of its volume are kept with
// the state in the same way. `set_enabled(true)` turns the reuse on; it is off by default,
// because it does not give the values of a run without it to the last digits everywhere: the
// water equation of state's cache beneath serves a state within 1e-8 relative of a cached one
// with the cached value, so a result depends on which states a solve met before it. A solve whose temperature or pressure is searched
// meets such near states, and a kept result (formed in another solve) then differs from the
// solve's own by up to about 1e-9 relative (a repeated bubble temperature, the point after a
// failed call). Within one solve the standard-state routine's own result cache serves.
namespace stdstate_reuse {
void set_enabled(bool on);
bool enabled();
void forget();
void begin_point();
void end_point();
// Water's standard Gibbs energy, enthalpy and volume (QOHGKWX) at T (K) and P (bar), kept
// values where the reuse serves.
void water(double T, double P, double& G, double& H, double& V);
}  // namespace stdstate_reuse

}  // namespace elec
