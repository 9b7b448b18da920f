// Reaction kinetics and biological reactors.
#pragma once

#include "base/array.hpp"

namespace elec {

// Built-in function 13. Mode I = 1: the rate of kinetic reaction J (gram-moles per hour) by
// rate-law type L (4: the user rate library, else the general law). Mode 2: row L of
// biological reaction J of the rate table, rebuilt at J = L = 1. Any other mode: 0.
double USER13(int I, int J, int L);
// Limits the kinetic rates of a time-stepped calculation so that no reaction consumes more of
// a material in one time step than the inflows bring.
void RATECHK();

// Biological reactor set-up of a point: shifts the inflow amounts VALI (NI entries) by the
// rates of the reactor model over the reactor volume, then LAP16.
void BIOINI(base::ArrayRef<double, 1> VALI);
// Takes out of the unknowns the species that the biological reactor leaves without a source.
void LAP16();
// The steady-state and the time-step biological reactor models: the rates of every biological
// reaction into RATES (8 rows per reaction) from the inflow amounts X (ITYP 1) or from the
// current solution (ITYP 2).
void BIORM1(int ITYP, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> RATES);
void BIOTM1(int ITYP, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> RATES);

// --- Biological rate coefficients
// Arrhenius correction at T (K) with P: activation energy (cal/mol), the constant at the
// reference temperature, the reference and the highest temperature (degrees Celsius). IERR 1
// (F untouched) when the activation energy is 0.
void ARRHEN(double T, const double* P, double& F, int& IERR);
// Trapezoidal pH factor with the four limits L: 0 outside L(1)..L(4), 1 from L(2) to L(3);
// 1 for any pH when the limits are all 0 or not ascending.
void PHFUNC(double PH, const double* L, double& F);
// Cubic-spline value Y at X through the N knots XA (ascending), YA with second derivatives Y2A.
void BIOSPLIT(const double* XA, const double* YA, const double* Y2A, int N, double X, double& Y);

// --- Reactor populations
// --- Balance kernels
// Element-form kind KIND (1 ammonia N, 2 nitrate N, 3 oxygen, 4 carbon-dioxide C, 5 nitrite N,
// 6 phosphate P) of the inflow amounts X over the volume VOL (m3): the element amount AMT and
// its concentration CONC (g/m3); without the element, FLOOR = 1e-20 times the total inflow
// stands for the amount. Other kinds write nothing.
void BIOSUM(int KIND, base::ArrayRef<double, 1> X, double VOL, double& AMT, double& FLOOR, double& CONC);
// The same kind for the current solution: the element amount of the inflow variables AMT and
// the concentration of the solution's liquid CONC (g/m3).
void BIOCON(int KIND, double& AMT, double& CONC);
// Outlet density DENSOU of the liquid with its solids (and second liquid) and the ratio
// DRATIO = DENSIN / DENSOU (1 without an inflow density).
void BIODEN(double DENSIN, double& DENSOU, double& DRATIO);
// Pathway factors of the heterotrophs per treated substrate (SUB > 0 or the acetic-acid
// substrate IACET): aerobic A1M, anoxic A2M, fermentation A3M, nitrite A4M, growth AHM and
// decay AHMD, from the dissolved oxygen, nitrate, carbon dioxide and nitrite concentrations.
void BIORM1C(int ITYP, int NSUB, int IACET, base::ArrayRef<double, 1> SUB, double SNHSWI,
             base::ArrayRef<double, 1> PSWI, double DO, double DNO, double DCO2, double DNO2,
             base::ArrayRef<double, 1> RKOH, base::ArrayRef<double, 1> RKNO, base::ArrayRef<double, 1> RNG,
             base::ArrayRef<double, 1> RKCO2, base::ArrayRef<double, 1> RNFERM, base::ArrayRef<double, 1> RKNO2,
             base::ArrayRef<double, 1> RNH, base::ArrayRef<double, 1> A1M, base::ArrayRef<double, 1> A2M,
             base::ArrayRef<double, 1> A3M, base::ArrayRef<double, 1> A4M, base::ArrayRef<double, 1> AHM,
             base::ArrayRef<double, 1> AHMD);
// Heterotrophs of the steady-state reactor: substrate concentrations SUBSTR, active biomass
// XHV, growth and decay rates RHG, RHD, washout indicator THMIN (-1: washed out) and minimum
// concentrations SUBMIN over the NSUB substrates.
void BIORM2(int ISTRT1, int ISTRT2, int NSUB, int IACET, base::ArrayRef<double, 1> RNUH, base::ArrayRef<double, 1> RKS,
            base::ArrayRef<double, 1> RKINH, base::ArrayRef<double, 1> AHM, base::ArrayRef<double, 1> BETA,
            base::ArrayRef<double, 1> AHMD, base::ArrayRef<double, 1> BH, base::ArrayRef<double, 1> SUBSIN,
            base::ArrayRef<double, 1> SUBCOD, base::ArrayRef<int, 1> ISUBSP, base::ArrayRef<double, 1> CODSUB,
            double TAU, double DRATIO, base::ArrayRef<double, 2> FINHI, double XHVIN, base::ArrayRef<double, 1> CH,
            double SUMAC, int IXHVIN, base::ArrayRef<int, 1> ISUBIN, base::ArrayRef<double, 1> A3M,
            base::ArrayRef<double, 1> EPS1, base::ArrayRef<double, 1> EPS3, base::ArrayRef<double, 1> EPS8,
            base::ArrayRef<double, 1> EPS23, base::ArrayRef<double, 1> RHG, base::ArrayRef<double, 1> RHD,
            base::ArrayRef<double, 1> SUBSTR, double& XHV, double& THMIN, base::ArrayRef<double, 1> SUBMIN);
// One-step nitrifiers (autotrophic reaction J) without autotrophs in the inflow: ammonia
// nitrogen SNH, active autotrophs XAVM(1), washout indicator TAMIN; IFLAG 1 when SNH was taken
// from the solution. AMN is the atomic mass of nitrogen.
void BIORC7(int J, base::ArrayRef<double, 1> RNUA, base::ArrayRef<double, 1> RKNH, base::ArrayRef<double, 1> AAM,
            base::ArrayRef<double, 1> BA, base::ArrayRef<double, 1> YA, double SNHIN, double SNHAV, double DRATIO,
            base::ArrayRef<double, 1> EPS22, double AMN, base::ArrayRef<double, 1> AMWSPE,
            base::ArrayRef<int, 1> IXAVM, base::ArrayRef<double, 2> FINHI, double CA1, double TAU, double& TAMIN,
            base::ArrayRef<double, 1> XAVM, double& SNH, int& IFLAG);
// The same with the inflow's active autotrophs XAVINM.
void BIORC5(int J, base::ArrayRef<double, 1> RNUA, base::ArrayRef<double, 1> RKNH, base::ArrayRef<double, 1> AAM,
            base::ArrayRef<double, 1> BA, base::ArrayRef<double, 1> YA, double SNHIN, double SNHAV, double DRATIO,
            double XAVINM, base::ArrayRef<double, 1> EPS22, double AMN, base::ArrayRef<double, 1> AMWSPE,
            base::ArrayRef<int, 1> IXAVM, base::ArrayRef<double, 2> FINHI, double CA1, double TAU, double& TAMIN,
            base::ArrayRef<double, 1> XAVM, double& SNH, int& IFLAG);
// Autotroph washout: clears the autotrophic quantities and rates 1, 5 and 2 of its column.
void BIORC4(base::ArrayRef<double, 1> XAVM, base::ArrayRef<double, 1> XADM, base::ArrayRef<double, 1> RAGM,
            double& RATE1, base::ArrayRef<double, 1> RADM, double& RATE5, base::ArrayRef<double, 1> RNEM,
            double& RATE2, int IFLAG, double& SNH, double& SNHAV, double SNO3IN, double SNO3AD);

// --- Biological reactor: the per-substrate values the rate-row kernels read (the reactor's
// own arrays: yields, COD, stoichiometric factors, pathway factors).
struct BioRates {
  base::ArrayRef<double, 1> YG, CODSUB, EPS1, EPS2, EPS3, EPS4, EPS5, EPS6, EPS7, EPS8, EPS9, EPS13, EPS15, EPS20,
      EPS21, EPS23, EPS24, EPS25, EPS27, A1M, A2M, A3M, A4M, AHM, AHMD;
  // The reactor's module arrays.
  static BioRates modules();
};
// Rate coefficients of every heterotrophic (1..NSUB) and autotrophic (NSUB+1..NTOT) reaction at
// temperature T (K) and pH PH, and the species links of the reactor (biomass, debris, oxygen,
// the acetic-acid substrate).
void BIOVALM(int& NSUB, int& NTOT, double T, double PH);
// Inhibition factors FINHI(1, r) (on the growth rate) and FINHI(2, r) (on the half-saturation
// constant) of reactions 1..N from the inhibitor concentrations CI (per slot) of the solution.
void BIOINHI(int N, base::ArrayRef<double, 1> CI, base::ArrayRef<double, 2> FINHI);
// Inflow concentration SUBSIN (g/m3 over VOL m3) of each substrate from the inflow amounts X;
// ICODE the substrate's material code (0: none).
void BIORM1A(int NSUB, base::ArrayRef<int, 1> ISUBIN, base::ArrayRef<double, 1> SUBSIN, base::ArrayRef<double, 1> X,
             double VOL, base::ArrayRef<int, 1> ICODE);
// Inflow ammonia, nitrate, nitrite and phosphate forms of X over VOL: per form its element
// amount, its adjusted amount (the amount, or a floor without any) and its concentration, less
// what the phases outside the liquid hold.
void BIORM1B(base::ArrayRef<double, 1> X, double VOL, double& SUMNH, double& SUMNAD, double& SNH, double& SUMNO3,
             double& SNO3AD, double& DNO, double& SUMNO2, double& SNO2AD, double& DNO2, double& SUMP, double& SPAD,
             double& SP);
// Concentration CONC (g/m3 over VOL m3) of input species ISP in the current liquid, limited by
// its scarcest material.
void BIORT2(int ISP, double VOL, double& CONC);
// Rate rows 1-8 of every treated substrate reaction, the terms TERM1, TERM2, RSE, the pathway
// shares AERO, ANOX, ANAE, W4, the net ammonia production SUMNX and the acetic acid SUMAC.
void BIORM1D(int NSUB, int IACET, base::ArrayRef<double, 1> SUB, int IXH, int IXHD, base::ArrayRef<int, 1> ISUBSP,
             const BioRates& p, base::ArrayRef<double, 1> AERO, base::ArrayRef<double, 1> ANOX,
             base::ArrayRef<double, 1> ANAE, base::ArrayRef<double, 1> W4, base::ArrayRef<double, 1> TERM1,
             base::ArrayRef<double, 1> TERM2, base::ArrayRef<double, 1> RSE, base::ArrayRef<double, 1> RHG,
             base::ArrayRef<double, 1> RHD, double& SUMNX, double& SUMAC, base::ArrayRef<double, 2> RATES);
// Oxygen demand OXHET of the heterotrophs (grams over the reactor volume).
void BIORM1E(int NSUB, int IACET, int IXH, int IOX, base::ArrayRef<double, 1> SUB, base::ArrayRef<int, 1> ISUBSP,
             double REACVOL, const BioRates& p, base::ArrayRef<double, 1> AERO, base::ArrayRef<double, 1> RSE,
             base::ArrayRef<double, 1> RHD, double& OXHET);
}  // namespace elec
