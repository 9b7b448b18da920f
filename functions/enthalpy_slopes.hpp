// The phase enthalpies' derivatives that the Jacobian's enthalpy row reads (CENGIN DHLDT1,
// DHLDT2, DHLDP, DHLDL for the first liquid, HVTOT, DHVDT, DHVDP for the vapour).
//
// The property function forms the liquid (code 6) and vapour (code 7) enthalpies at every
// definition pass, many times a point, while the Jacobian reads their temperature and pressure
// derivatives only where it is formed. Each of those derivatives needs two more enthalpy
// evaluations (at T + dT and at P - dP), so the property function keeps the inputs of its last
// evaluation and makes them when the derivatives are first read after it: `read` gives the
// derivatives of the last evaluation, as if it had formed them then. `forget` drops what an
// earlier call left (the pending inputs and every derivative): a call's Jacobian sees only the
// enthalpies of its own evaluations.
#pragma once

namespace elec::enthalpy_slopes {

struct Slopes {
  double DHLDT1, DHLDT2, DHLDP, DHLDL;  // liquid: d/dT (two parts), d/dP, per amount of liquid
  double HVTOT, DHVDT, DHVDP;           // vapour: per amount of vapour, d/dT, d/dP
};

// The derivatives of the last liquid and vapour enthalpy evaluations (the pending evaluations
// at the stepped states made now, their results left in CENGIN as well); the vapour's by T and
// P only when VAPOUR is asked for (a row without vapour terms leaves them pending), and its
// temperature derivative DHVDT only with VAPOUR_DT as well (a row without a free temperature
// column leaves its step at T + dT pending: DHVDT is then as an earlier read left it). The
// vapour's step at T + dT is made after its step at P - dP.
Slopes read(bool vapour, bool vapour_dt = true);

// The steps of the enthalpy derivatives at T (K): 0.1 K signed by TEMPERT (away from the limits
// of the data), and 0.003 atm (held in single precision) below the pressure.
struct Steps {
  double dt, dp;
};
Steps steps(double T);

// Keeps the inputs of the liquid enthalpy just formed at T (K) and P (atm): its value H per
// amount of liquid, the liquid AMOUNT and the arguments its evaluation had (N fractions X, the
// phase code, the species offset K1, the component count K2). DHLDT1 and DHLDP are formed from
// them, at T + dt and at P - dp, when read.
void defer_liquid(double T, double P, double h, double amount, int n, const double* x, int phase, int k1, int k2);
// The same for the vapour enthalpy (N vapour fractions Y): DHVDT and DHVDP.
void defer_vapour(double T, double P, double h, double amount, int n, const double* y, int k2);

// Drops the pending evaluations and sets the seven derivatives to zero.
void forget();

}  // namespace elec::enthalpy_slopes
