// Properties of pure water: the Haar-Gallagher-Kell equation of state with its density solver,
// saturation and 20-state cache; the saturated-liquid density and dielectric constant used by
// the transport models; the saturation-pressure correlation; the Gibbs energy, enthalpy and
// volume of liquid water for the standard states; the dielectric constant with its pressure
// and temperature derivatives.
//
// Units: temperatures in K; `QOHGK`, `QOHGKWX`, `QOHGKW`, `QOH2OLT` and `QOEPS` take bar;
// `QOPS` returns MPa; `H2ODEN` returns kg/m3.
#pragma once

namespace elec {

// Density of saturated liquid water, kg/m3, from a correlation in temperature alone; above
// the temperature cap (the water limit of the model, else 573.15 K) ln RHO is extended
// linearly in 1/T.
void H2ODEN(double T, double& RHO);
// Static dielectric constant of water (Uematsu-Franck form with the density of H2ODEN),
// extended in 1/T above the same cap.
void H2ODIE(double T, double& EPS);
// Saturation pressure of water, MPa.
double QOPS(double T);
// Gibbs energy and enthalpy (cal/mol) and molar volume (cm3/mol) of liquid water at T and
// P (bar); the pressure is raised to the liquid side of the saturation curve first.
void QOHGKWX(double T, double P, double& G, double& H, double& V);
// The same below 273.15 K from a constant-heat-capacity liquid, with CP in cal/(mol K).
void QOH2OLT(double T, double P, double& G, double& H, double& V, double& CP);
// The same from the equation of state QOHGK.
void QOHGKW(double T, double P, double& G, double& H, double& V);
// Dielectric constant of water (ICODE 1 and any code other than 2 to 4), d eps/dP per bar
// (2), d eps/dT per K (3), d2 eps/dT2 per K2 (4), at T and P (bar); cached per code.
double QOEPS(double T, double P, int ICODE);
// QOEPS's codes 1, 2 and 3 at one state, as three calls in that order give them (the water
// state under the codes not cached is read once).
void dielectric_terms(double T, double P, double& eps, double& epsp, double& epst);
// QOEPS's codes 1 and 3 at one state, as two calls in that order give them.
void dielectric_value_and_slope(double T, double P, double& eps, double& epst);

// Water by the Haar-Gallagher-Kell (1984) equation of state. T in K, P in bar, D in g/cm3,
// energies in J/g. MODE 1: density given, pressure computed; 2: pressure given, start density
// chosen here; other: pressure given, start density from D. IFLAG nonzero: the three second
// derivatives are written too. Results of the last 20 states are cached (relative 1e-8 on T
// and P); Cp and dV/dT are not written on a cache hit.
void QOHGK(double T, double& P, int MODE, double& D, double& CP, double& DPDD, double& DPDT,
           double& DVDT, int IFLAG, double& D2PDT2, double& D2PDTD, double& D2PDD2, double& G,
           double& H, double& S);

// While an instance made with ON lives, QOHGK serves a cached state only at its own temperature:
// a slot that matches within the tolerance at another temperature is solved again at the
// temperature asked for and takes it. A Newton step of the temperature smaller than the
// tolerance (a temperature computed to its last digits) would otherwise read the state of the
// temperature it left, and its next step would be taken from those stale values.
class WaterCacheExactTemperature {
 public:
  explicit WaterCacheExactTemperature(bool on);
  ~WaterCacheExactTemperature();
  WaterCacheExactTemperature(const WaterCacheExactTemperature&) = delete;
  WaterCacheExactTemperature& operator=(const WaterCacheExactTemperature&) = delete;

 private:
  bool was_;
};

// Component routines of the equation of state (pressures in MPa, densities in g/cm3).
// Density at pressure p (MPa) and temperature T from the start density rho0; DPDRHO receives
// dp/drho (MPa per g/cm3) of the last evaluation.
void QODFIN(double& RHO, double P, double RHO0, double T, double& DPDRHO, int IFLAG);
// Saturation pressure (MPa) and saturated liquid and vapour densities at T.
void QOPCOR(double T, double& P, double& RHOL, double& RHOV);
// Liquid and vapour densities at p (start values in, results out) and the difference of
// their G/RT (liquid minus vapour).
void QOCORR(double T, double P, double& RHOL, double& RHOV, double& DG);

// Temperature derivative at constant pressure of the expansivity (dP/dT)/(rho dP/drho), from
// the density and the pressure derivatives that QOHGK returns.
double water_dalpha_dt(double rho, double DPDD, double DPDT, double D2PDT2, double D2PDTD,
                       double D2PDD2);

}  // namespace elec
