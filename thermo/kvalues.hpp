// Equilibrium constants of the reactions: the K-value driver with its linearised cache, the
// correlation and standard-state routes, the multicomponent-model K values, the scale
// conversion, and the constants of combined reaction sets. ln K natural; T in K.
#pragma once

#include <string_view>
#include <vector>

#include "solver/solver_util.hpp"
#include "thermo/kvalue_window.hpp"

namespace elec {

// ln K, d ln K/dT and d ln K/dP of reactions 1..N at T (K) and P (atm) into AKV, DLNKDT,
// DLNKDP.
void QOKCALC(int N, double T, double P);
// ln K of reactions 1..N from the model's correlations or standard-state data (P in atm).
void QOKCAL(int N, double T, double P);
// Constants of the current (generated) reaction set from those of the read reactions.
void KVALALT(double T, double P);
// ln K of read reaction IREAC at T (K) and P (bar) from the standard Gibbs energies of its
// species; cached per reaction.
double QOHKVL(double T, double P, int IREAC);
// ln K and d ln K/dT of reactions 1..N for the multicomponent aqueous model.
void MLTKVAL(int N, double T, double P);
// Saturation pressure of water (atm) at T (K) by the correlation of the multicomponent model,
// with the temperature T1 (about T + 0.01) in the exponent's denominator.
double water_vapour_pressure(double T, double T1);
// Molar volume of saturated steam (m3/mol) at T (K) from that saturation pressure.
double steam_molar_volume(double T);
// Converts XLNK of the read reaction KNAME between the molality (IMODE >= 2: from) and the
// mole-fraction scale (IMODE < 2: to molality) into YLNK.
void KCONVERT(int IMODE, std::string_view KNAME, double XLNK, double& YLNK);
// Evaluates the quadratic parameter sets and then all K values at T (K), P (atm).
void VIRFIL(double T, double P);
// Forgets the ln K values QOKCALC kept from its last refresh (with the K cache); inside a
// solve they are kept until its end.
void forget_window_values();
// The span of one solve: the ln K values of QOKCALC's last refresh are forgotten where it
// starts and where it ends, and kept through the cache resets between (a property call the
// initial estimate makes marks the standard-state caches stale, and the first property
// evaluation after it clears the K cache, though the model data and the state are the same).
class SolveWindowScope {
 public:
  SolveWindowScope();
  ~SolveWindowScope();
  SolveWindowScope(const SolveWindowScope&) = delete;
  SolveWindowScope& operator=(const SolveWindowScope&) = delete;
};

// The equilibrium constants of the current state: the K-value table with its derivatives, the
// copy the central property function took at its last refresh, the linearisation window of
// QOKCALC and its refresh request. A temperature step taken to
// differentiate (activity coefficients, define quantities, heat capacity) keeps them before
// the step and puts them back after it: the step's own evaluations would otherwise leave the
// window centred at the stepped temperature, and the next evaluation at the state's own
// temperature would read ln K off that window instead of the state's own values. The buffers
// keep their room between uses.
class KValueState {
 public:
  void keep();
  void put_back() const;

 private:
  std::vector<double> coef_;
  // Only the leading entries the K-value routines (their only writers) can write: reactions
  // 1..NK, and those the clears reach (thermo/kvalues.cpp).
  solver::LeadingValues<double> akv_, dlnkdt_, dlnkdp_, refreshed_;
  bool has_coef_ = false;
  long coef_columns_ = 0;
  double tklow_ = 0.0, tkhigh_ = 0.0, pkfit_ = 0.0;
  int itkfit_ = 0, krefresh_ = 0;
  unsigned window_id_ = 0;
};

}  // namespace elec
