// Transport properties of the vapour phase: viscosity by the corresponding-states method of
// Lucas (polar, quantum and high-pressure corrections), thermal conductivity of the dense gas
// by the method of Chung et al., and binary and mixture diffusivities by the Fuller
// correlation. Vapour species k is model species k + 1. T in K; P in bar; viscosities in
// mPa s; molar volumes in cm3/mol; thermal conductivity in cal/(h m K); diffusivities in m2/s.
#pragma once

#include "transport/solvent.hpp"

namespace elec {

void MIX_VISCOSITY(double T, double P, int NP, VecR Y, double& ETA);
// ETA0 is the dilute-gas viscosity (mPa s in, Pa s on return).
void THERMCOND_CHUNG(double T, double V, int NP, VecR Y, double& ETA0, double& LAMBDA);
void MIXING_CHUNG(double T, int NP, VecR Y, VecR TC, VecR VC, VecR M, VecR CV, VecR OMEGA, VecR MU, VecR KAPPA,
                  double& TCM, double& VCM, double& MM, double& CVM, double& OMEGAM, double& SMU, double& KAPPAM);
void MIXING_LUCAS(int N, VecR Y, VecR TC, VecR PC, VecR VC, VecR ZC, VecR M, double& TCM, double& PCM, double& VCM,
                  double& ZCM, double& MM);
void HPVSZ2(double TR, double PR, double Z1, double FP0, double FQ0, double& Z2, double& FP, double& FQ);
// Diffusivity D of each vapour species in the mixture; RHO and RHO1 the molar densities at
// the state and at 1 atm. The binary coefficients stay in DIFFUSD.DIFBIN.
void MUTUAL_DIFF(double T, double P, int NP, VecR Y, double RHO, double RHO1, VecR D);

}  // namespace elec
