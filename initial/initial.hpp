// Initial-estimate builder: the linear-programming starts of a point (species amounts that
// satisfy the material balances and electroneutrality) and the solid-equilibrium start.
// All routines read the model's composition and class tables (CSOL2A, CSOL2E, CSOL2F, CSOL2J)
// and write nothing to the module records.
#pragma once

#include "base/array.hpp"

namespace elec {

// Dense big-M simplex: maximises COST . X over X >= 0 subject to M rows A(i, .) X {=, >=, <=}
// RHS(i), row type ITYPE(i) 0, negative, positive. A is M by N by columns (leading dimension
// M). Structural costs must lie above -900. X (N entries, zeroed by the caller) receives the
// structural variables basic at the end (all N entries 0 when no right-hand side is positive).
// IERR: 0 solved (also when the pivot limit M + 50 ends the search), -1 no pivot row found,
// -i row i ends with a positive artificial variable. The basis reached is handed out in every
// case. Shared with the feasible start of the Gibbs-energy minimiser.
void LPSUBI(int M, int N, base::ArrayRef<int, 1> ITYPE, base::ArrayRef<double, 1> COST,
            base::ArrayRef<double, 2> A, base::ArrayRef<double, 1> RHS,
            base::ArrayRef<double, 1> X, int& IERR);

// First species amounts X (NU entries written) from the inflows VALI (NI input species): the
// species that can be formed from the materials of the inflow, each at least 1e-3 of the
// smallest material total, balancing every material and the charge, with water weighted most.
// Candidates that end below 1e-4 of the smallest total, and all other species, get 0.
void LAP2A(base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> X);

// Variant of LAP2A for the initialisation problem. MODE 0: no vapour species nor solids,
// initialisation weights, every candidate at least the lower bound; MODE 1: no vapour
// species, no lower bound, as much material as possible in solids. Water is reweighted and
// the program solved again (at most twice) while it takes under a quarter of the water inflow.
void LAP2AX(int MODE, base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> X);

// Splits the inflow VALI between the organic (second) liquid and the aqueous phase: ORG
// (species-maximum entries, by species number) receives the organic-liquid amounts, REM (NI
// entries) the aqueous part of each inflow. IERR -1 when the organic liquid receives 1e-5
// gram-moles or less in all, else 0.
void LAP2BA(base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> REM,
            base::ArrayRef<double, 1> ORG, int& IERR);

// Splits the current amounts X between two electroneutral liquids tied by the model's pair
// table: X (in: current amounts; out: first liquid), X2 (out: second liquid). IERR 0 split
// made, 1 no split (no pair rows, or one liquid would stay empty; X and X2 unchanged).
void LAP2BX(base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> X,
            base::ArrayRef<double, 1> X2, int& IERR);

// Solid amounts (NU entries in X, 0 for every other species) of the cheapest combination of
// solids, by Gibbs energy at TC (Celsius) and P (atm), that takes up the materials of the
// inflow VALI; hydrogen and oxygen may be left over cheaply, other materials at a heavy price.
void SLDEQUIL(double TC, double P, base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> X);

// The simplex of SLDEQUIL: M equality rows with the material codes ICODE(i) (hydrogen and
// oxygen rows get the cheap artificial variables), N structural columns with costs above -20.
// The basis reached is added to X in every case. IERR 0, -1 no pivot row, -i row i not met.
void LPSUBS(int M, int N, base::ArrayRef<double, 1> COST, base::ArrayRef<double, 2> A,
            base::ArrayRef<double, 1> RHS, base::ArrayRef<int, 1> ICODE,
            base::ArrayRef<double, 1> X, int& IERR);

// Ion-exchange restructuring of the reduced initialisation problem (IUNSP, ISPUN, NUNKIN,
// IRXUN, NRXIN, IELEM, ELTOT, ELNAM, NELEM): exchanger species keep an unknown only through a
// usable exchange reaction (one per leading species, at most one less than the exchanger
// species of its material); species that lose their unknown are recorded once per solve in
// ISPFIX/XSPFIX and their amounts taken out of the material totals at every set-up.
void IONEXEQU1();

// Residuals of the reduced initialisation problem. MODE 0 or below builds the problem; 1
// residuals (RESIN) and Jacobian (AJACIN); 2 also the vapour estimate; 3 also the scaling
// tendencies of the solids; 4 the activity coefficients of the first liquid and the
// fugacity coefficients; 5 those of the second liquid. TC in Celsius, P in atm, XIN the scaled
// inflows, PRESCL the prescaling flag, NACT the count of activity passes. ISTAT 0, 5 an
// unusable structure, 7 an overflowing vapour estimate.
void INITRES(int MODE, double TC, double P, base::ArrayRef<double, 1> XIN, int PRESCL, int NACT,
             int& ISTAT);

// Coulombic term G (natural-log units) of the surface complex formed by reaction K at TK
// (kelvin) from the liquid amounts N (NU entries; only ratios to N(1) count); 0 when the
// surface holds no charge, no sorbent, no ions, or the reaction's site is not in the table.
void CMPLXCOLU(int K, double TK, base::ArrayRef<double, 1> N, double& G);

// Forward-difference Jacobian of the reduced problem: every unknown and phase total is moved
// in turn, INITRES mode 1 re-evaluated, the quotients written to AJACIN column by column with
// the unperturbed residuals after the last column. The unknowns are restored exactly.
void PERTSLV(double TC, double P, base::ArrayRef<double, 1> XIN, int PRESCL, int NACT);

// Initialisation solver of a point: MODE 0 a normal start; TC (Celsius) and PATM (atm) may be
// changed by its outer updates; VALI the inflows; IERR its status (0 success).
void INITSLV(int MODE, double& TC, double& PATM, base::ArrayRef<double, 1> VALI, int& IERR);

// Second-liquid start amounts: the share of each inflow that also exists as a neutral aqueous
// species placed in the second liquid (VINSUB), by the critical temperature of its vapour-phase
// counterpart; ORGTOT their total. Nothing happens without the second-liquid switch MTWO.
void LAP11();

// Two-phase split of the N vapour-phase species at P (atm) and T (K) from fixed ratios K = y/x
// and the feed Z: liquid and vapour fractions FL, FV, compositions X and Y; IERR 1 when the
// bisection found no split; IPH 1 two phases, 2 vapour at its dew point, 3 all vapour, 5 all
// liquid. Water's saturation test decides a water-only feed first (IWATSAT 1 then).
void QORFSE(int N, double P, double T, base::ArrayRef<double, 1> K, double& FL, double& FV,
            base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y,
            base::ArrayRef<double, 1> Z, double TOL, int& IERR, int& IPH);

// Aqueous check of an all-vapour feed Z (N vapour-phase species, times FRAC) at TC (Celsius)
// and PATM (atm): IAQTRY 1 (and the condensed amounts in VOUT) when the water activity a liquid
// would need reaches 0.8; INOLIQ 1 when the liquid-like root was extrapolated; IFLAG3 0.
void PHASE4(int N, double TC, double PATM, base::ArrayRef<double, 1> Z, double FRAC,
            base::ArrayRef<double, 1> VOUT, int& IAQTRY, int& INOLIQ, int& IFLAG3);

// Phase-amount estimator of a point at PATM (atm) and TK (K): vapour amount and composition,
// liquid water, second liquid, aqueous phase; then the initialisation solver or the
// permutation initialiser. RESID 0, the best norm of UP2 when it ran, 1000 without estimate.
void UPPER(double& PATM, double& TK, double& RESID);

// Permutation initialiser: the best combination of trial magnitudes of the species that no
// reaction fixes, scored by the permutation residual norm; BRES that norm. PATM and TK change
// only when they are permuted (retries).
void UP2(double& PATM, double& TK, double& BRES);

// Set-up of the permutation initialiser: supplied values, the parts of the inflows they take,
// the reaction assigned to each derivable species (MVAL, SCVAL), their order (IORDSP) and the
// balanced materials (MATBAL); NNVOUT the vapour species with a phase-equilibrium reaction.
void UP1(int& NNVOUT);

// Takes species out of the permuted set (estimates from the feed) until IPT is at IPTMAX.
void UP3(int& IPT, int IPTMAX);

// Applies permutation NPERM (0-based, mixed radix NALQ) to the IPT permuted positions IONPTR:
// species values, or -98 the temperature, -99 the pressure, -k inflow k.
void PRMVAL(base::ArrayRef<double, 1> VALMAR, base::ArrayRef<double, 1> IONARR, int IPT,
            base::ArrayRef<double, 1> VALP, base::ArrayRef<int, 1> NALQ, int NPERM,
            base::ArrayRef<int, 1> IONPTR, base::ArrayRef<double, 1> VALP1, double& TK,
            double& PATM, base::ArrayRef<double, 1> VALI, int NI);

// Residual norm of permutation N (1-based) against the best norm BRES of the loop: derives the
// assigned species, then sums the ratio terms of the equilibrium, charge, vapour, material,
// ionic-strength, pH and species blocks (each term at least 1). LNKM(r): molality-scale ln K
// of reaction r. 1e35 rejects the permutation; ICODE > 0 an impossible value (termination
// code of message 31).
double UP2RES(int N, double BRES, double PATM, const double* LNKM, int& ICODE);

// Trial-precipitate table (KVEC, CVEC, FIWAT) from the model's solid-dissolution equations:
// per trial the reaction named like its K variable, the solid's input species, the solid and
// the dissolved species with their coefficients.
void TRPPT1();

// First amounts (PPTAMT) of the solids of the table that the current estimates BSTVAL
// oversaturate tenfold or more, then one solid per shared single cation and per solid group.
void TRPPT2();

// Organic key IKEYMBG of the inflow VALI: 1 when it holds a material of the listed codes (or of
// 8501..8899) or the model a hydrocarbon solute, else 0.
void CHKMBG(base::ArrayRef<double, 1> VALI);

// First split of the NP volatile species between liquid, second liquid and vapour at the fixed
// ratios KV (vapour over liquid) and exp(DLN) (liquid over second liquid), by nested bisection
// on the vapour and second-liquid amounts. XAQ, XORG: ln mole fractions (0 absent); Y the vapour
// fractions at species m + 1; IERR 0, 1 no split within 0.1, 2 a negative phase amount (the
// phase amounts then keep their entry values).
void NEWCOMP(int NU, int NP, base::ArrayRef<double, 1> XAQ, base::ArrayRef<double, 1> XORG,
             base::ArrayRef<double, 1> Y, base::ArrayRef<double, 1> KV, base::ArrayRef<double, 1> DLN,
             double& AMLIQ, double& AMORG, double& AMVAP, int& IERR);

// Alternative initialisation solver, when INITSLV failed: successive substitution between the
// element balances of a basis of the most abundant species and the mass-action laws of the
// other unknowns, at TC (C) and P (atm) for the inflows VALI. Writes BSTVAL, YVAL, VAPOR and
// VELIM (a given vapour amount stays); IERR always 0; a break request ends it with IERRMD 54
// and nothing written.
void INITSLV1(double& TC, double& P, base::ArrayRef<double, 1> VALI, int& IERR);
// Element-balance step of INITSLV1: the liquid amount AMLQ that closes the total element
// balance of the inflow VALI at the mole fractions X (water and solutes over the liquid,
// vapour species over the vapour of amount VAP), then the amounts of the basis species (IBAS
// 1) from the element balances; X returns the corrected mole fractions.
void INITSLV2(base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> X, base::ArrayRef<int, 1> IBAS,
              double& AMLQ, double VAP);

// Routines of the initial estimate built in other files of the folder.
// Phase and species amounts of a first estimate (BSTVAL, VAPOR, YVAL); P, T (K) in/out; BRES
// the balance residual; IPHFSE (alias UPSTAT) the phase code of its last two-phase split.
void UPPER(double& P, double& T, double& BRES);
// Second-liquid start amounts (ORGINI) of a set-up.
// Trial precipitates: set-up (TRPPT1) and revision into PPTADD (TRPPT2).
}  // namespace elec
