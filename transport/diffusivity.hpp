// Self-diffusivities of the species of an electrolyte solution: infinite-dilution values per
// solvent (DIFLIM), corrected for ionic relaxation (mean spherical approximation) and
// hard-sphere crowding (Enskog), combined over cation-anion pairs and neutral solutes as a
// weighted harmonic mean (DIFMOD); the aqueous form works on the engine's current solution
// (DIFFUS). Diffusivities in m2/s, T in K, radii in angstrom, molar masses in kg/mol.
#pragma once

#include "transport/mixcond.hpp"

namespace elec {

// Limiting diffusivity DLIM(g, i) of each entity g in each solvent i and its size RENT(g).
void DIFLIM(int NDSP, VecN DSPNAM, int NSOLV, VecN SOLNAM, int NLIM, VecN LIMNAM, VecR ZLIM, const LimTables& TAB,
            double TK, MatR DLIM, VecR RENT);

// Self-diffusion coefficients DSELF of the NSPC species of one state point.
void DIFMOD(int NSOLV, VecN SOLNAM, int NSPC, VecN SPCNAM, VecR ZSP, VecR AMWSP, VecR AMTSP, VecR RDEF,
            MatR EPSPAR, MatR VPAR, Tab3 DPAR, MatR DLSP, double T, const Tab4& IRTAB1, const Tab4& IRTAB2,
            VecR DSELF);
// Size parameter of species I next to species J by the pair's form code (DPAR(1..4, I, J)).
double DIFPRM(int I, int J, Tab3 DPAR, VecR RDEF, double X, double T);
// The W-weighted sum over LIST(1..N) of the size parameters of species B next to LIST(l)
// (MODE 1) or of LIST(l) next to B (MODE 2); 0 when N <= 0. Nothing in the engine calls it.
double DIFTRM(int B, VecI LIST, int MODE, VecR W, int N, Tab3 DPAR, VecR RDEF, double X, double T);
// Molar density of a solvent from its correlation (A, B, C, D), times X: 1000 X A /
// B^(1 + tau^D), tau = 1 - T/C; water's density (kg/m3) when |A| < 1e-20. Nothing in the engine
// calls it.
void H2OVMR(double T, double X, double A, double B, double C, double D, double& OUT);
// Relaxation-corrected diffusivity D of a tracer (charge sign ZI, limiting value D0I) in the
// field of a cation-anion pair (concentrations C, radii R, charge signs Z, limiting D0P).
void DIFREL(double T, double EPS, VecR C, VecR R, VecR Z, VecR D0P, double ZI, double& D0I, double& D);
// Hard-sphere friction ratio F of a tracer in the mixture (C, R, AM: tracer, solvent, two
// partners) to that in the pure solvent of molar density RHO0 (mol/cm3).
void DIFHS(double T, double RHO0, VecR C, VecR R, VecR AM, double& F);
// Dilute hard-sphere diffusion coefficient and contact value of the pair distribution.
void HSD0(double T, double D1, double D2, double M1, double M2, double N, double& D);
void HSCOLL(double D1, double D2, double Z2, double ETA, double& G);

// Aqueous phase of the current solution: diffusivities into DIFRES per model species.
void DIFFUS(double T);
void DIFCALA(VecR CHG, VecR AMW, double T);
void SINDIFA(int N, VecN NAMES, double T, VecR D0, VecR R);
void PREDIFA(int N, VecR CHG, VecR AMW, VecR AMT, Tab3 DPAR, VecR R, VecR D0, double T, VecR D);
void MSADIF(double T, VecR C, VecR R, VecR Z, VecR D0P, double ZI, double D0I, double& D);
void HSDIF(double T, VecR C, VecR R, VecR AM, double& F);
// Critical constants of the vapour partner (stem + "VAP") of neutral aqueous species I.
void DIFNAM(int I, int N, VecN NAMES, double& TC, double& PC, double& OMEGA);
// Limiting diffusivity of a neutral species in water from its table (TC converted to kelvin
// in place); DIFLM2 without the viscosity scaling.
void DIFLMT(int N, VecR TC, VecR V, double B, double T, double& D);
void DIFLM2(int N, VecR TC, VecR V, double B, double T, double& D);

}  // namespace elec
