// Phase existence checks: inclusion and exclusion of solids, vapour and a second liquid,
// the two-liquid analysis and the scaling tendencies.
#pragma once

#include <vector>

#include "base/array.hpp"

namespace elec {

// Kind of species I for the organic-liquid treatment: IFLAG 1 a hydrocarbon (a neutral
// aqueous species of formula CnHm, or named with "_"), 2 "CO2AQ", 3 "H2SAQ", 0 otherwise
// (always 0 for a species that is not neutral aqueous).
void CKOIL2(int I, int& IFLAG);

// Aqueous-phase check when the aqueous amount collapses: IRES > 0 keep the aqueous phase,
// 0 drop it, < 0 the check failed.
void AQPCHK(int& IRES, int& IAUX);

// The number N of pre-scaling tendencies and, unless the count-only switch is on, the
// tendencies in TEND(1..N).
void GETPRESCALE(int& N, base::ArrayRef<double, 1> TEND);
// Water-only saturation test at P (atm) and T (K): ISTAT 0 when the model has no vapour-phase
// species, when the temperature or the pressure is computed (IMODE 1 or more: judged from the
// key table, else from the free marks), when an input species other than water has a positive
// inflow, or at a temperature the vapour-pressure equation does not cover (46.13 K or less);
// otherwise 2 below water's saturation pressure, else 1.
void WATSAT(double P, double T, int& ISTAT, int IMODE);
// Liquid-root test of the second liquid's composition: IRES 1 when the equation of state finds
// no proper liquid root for it (the root had to be extrapolated), else 0.
void ORGCK1(int& IRES);
// The diagnostic table "test.csv" of vapour- and liquid-root fugacity coefficients over the
// pressure and temperature grid that the environment variable "VFUGACITY" asks for; Y the NP
// vapour-species amounts of the "ALL" selector. Writes nothing when the file exists already or
// the setting is unusable.
void VAPOR_FUGACITY(const double* Y);
// Residual of the non-aqueous flash equations at T (K) and P (atm): feed F, liquid and vapour
// amounts L and V, compositions Y and X (N entries). Fills PHIV and PHIL (vapour- and
// liquid-root fugacity coefficients, statuses IERRV and IERRL) and RES (2N+2 entries:
// equilibrium, balances, sum of X - 1, sum of Y - 1).
void PHASE2(int N, double T, double P, const double* F, double L, double V, const double* Y,
            const double* X, double* PHIV, double* PHIL, double* RES, int& IERRV, int& IERRL);
// Vapour/organic-liquid flash of the N vapour-phase species at TC (Celsius) and PATM (atm) of
// the feed max(0, FRAC*Z(i)) (IKEEP < 1: absent marked species get a trace feed): vapour and
// liquid amounts V and L, compositions Y and X; NOLIQ or NOLIQ2 1 when no liquid forms, NOVAP 1
// when no vapour forms.
void PHASE1(int MODE, int N, double TC, double PATM, base::ArrayRef<double, 1> Z, double FRAC,
            base::ArrayRef<double, 1> Y, base::ArrayRef<double, 1> X, double& V, double& L,
            int& NOLIQ, int& NOVAP, int& NOLIQ2, int IKEEP);

// True when pre-scaling tendencies are to be computed.
bool CALCPRESCALE();
// Phase checks used by the solver loop.
void PHASEX(int IMODE, int& NCHG);
void ACSAVE();
void SLDREM();
void VAPFIL(int IMODE);
// Vapour inclusion test of a converged liquid with the vapour excluded: IFOUND 1 when the
// vapour should be included; ICOUNT the vapour checks made so far in the solve (above 1 the
// stricter thresholds); IMODE > 0 writes starting values of the vapour variables on inclusion.
void VAPCHK(int IMODE, int& ICOUNT, int& IFOUND);
// The count a check of a converged liquid passes to VAPCHK as ICOUNT: the vapour checks made so
// far in the solve once the phase analysis has removed the vapour in it, at most 1 before.
int converged_vapour_check_count();
// Whether a vapour on a root of the cubic equation lies below the tangent plane of a phase whose
// species have ln(fugacity / P) = D_i (-300 or below: the species is not there): its distance
// sum y_i (ln y_i + ln phi_i(y) - D_i) below -ln THRESHOLD at a composition whose vapour root
// search meets the pressure (status 0). The compositions run from FROM (normalised) to each
// vapour species alone, in STEPS steps. A vapour so found is written to Y and its logarithmic
// fugacity coefficients to LNPHI (FROM may be Y itself).
bool vapour_below_plane(double T, double P, const std::vector<double>& from, const std::vector<double>& d,
                        double threshold, std::vector<double>& y, std::vector<double>& lnphi, int steps = 100);
// Whether the fluid FROM (compressibility factor Z_FROM, its species at ln(fugacity / P) = D_i)
// has a lighter fluid beside it on the same root: along the compositions from FROM to some
// vapour species alone (as vapour_below_plane walks them) the tangent-plane distance rises from
// FROM and then falls to a minimum of its own, at a larger compressibility factor. The fluid's
// Gibbs energy is then not convex between the two: they are two phases, FROM the denser one.
bool lighter_fluid_beside(double T, double P, const std::vector<double>& from, const std::vector<double>& d,
                          double z_from);
// Whether a vapour on a root of the cubic equation lies below the tangent plane of the aqueous
// liquid at T (K) and P (atm), by its activities and the vapour reactions' K (vapour_below_plane,
// starting from the vapour the liquid implies with coefficients 1).
bool vapour_below_liquids(double T, double P, double threshold);
// Second-liquid check: picks the test by the activity model (IMODE passed on as IAPPLY).
void ORGCK(int IMODE, int& IFOUND);
// Whether the initialisation solver's last run weighed the mixed-solvent second liquid (it
// carried that liquid to its end): only then does its answer on the second liquid stand.
bool estimate_weighed_second_liquid();
void SUBNOAQ(int& IOK);
// The initialisation solver in MODE from the whole inflows F of the input species at TC (C) and
// P (atm), without the start's solids (PPTVAL cleared first): the fresh starts of SUBNOAQ and
// ORGCK6.
void initialise_from_whole_inflows(int MODE, double& TC, double& P, base::ArrayRef<double, 1> F, int& IERR);
void ORGFIL(int IMODE);
// Liquid order: ISWAP 2 when the first liquid was the hydrocarbon phase and the first- and
// second-liquid values were exchanged, else 0.
void CKOIL(int& ISWAP);
// Scaling tendencies of the NSCALE solids of the scaling list at the current state, into
// VALUES(1..NSCALE).
void SOLSCA(base::ArrayRef<double, 1> VALUES);


// The second-liquid tests behind one contract: IAPPLY > 0 lets a test write starting values of
// the second-liquid variables when it finds a second liquid; IFOUND 1 when the second liquid
// should be included. ORGCK2 is the equation-of-state test; ORGCK3 tests by Gibbs-energy
// minimisation, ORGCK4 by the two-liquid analysis, ORGCK6 by a full initialisation (IERR its
// status, 0 when the initialisation succeeded).
void ORGCK2(int IAPPLY, int& IFOUND);
void ORGCK3(int IAPPLY, int& IFOUND);
void ORGCK4(int IAPPLY, int& IFOUND);
void ORGCK6(int IAPPLY, int& IFOUND, int& IERR);

// Phase tests by Gibbs-energy minimisation. AQPCHK3: minimises from the inflows alone; IRES 1
// a liquid remains, -1 nothing above the threshold, -2 a vapour only, 0 no liquid and nothing
// to keep (also when the run was stopped); IERR the minimiser's code. ORGCK3A: a trial split of
// the liquid amounts X(1..NU) into a water-rich part and an excess part by the model's
// mutual-solubility table (phase-state layout: NUMAX + 5 + i the excess mole fractions, 2 NUMAX
// + 6 its total); ISKIP 0 when a split was written, 1 when none was made; N is not read.
void AQPCHK3(double DUMMY, int& IRES, int& IERR);
void ORGCK3A(int N, base::ArrayRef<double, 1> X, int& ISKIP);
// The per-species property of the second liquid for the result reports (L2NAME, L2VAL, NL2).
void DIFF2LIQ();
// Solid-vapour (sublimation) equilibria. SUBLEQN builds, for the N input species with amounts X
// at T (K), the set of vapour species and admissible solids made of the fed materials and their
// independent reactions (record CSOL139, count CENGIN.NSUBRX), lists them on the message file and
// gives an input species of a vapour species whose materials are all fed the trace amount 1e-15
// in X. SUBLKVAL fills SUBKVL, the K value of each reaction at T (K) and P (atm).
void SUBLEQN(double T, int N, base::ArrayRef<double, 1> X);
void SUBLKVAL(double T, double P);
// Solves the solid-vapour equilibrium of the reactions at T (K): P (atm) in and out (the computed
// pressure when the case fixes "V" and computes "PT"), V the vapour amount in and out, YV(1..NP)
// the vapour mole fractions and Z(1..NU) the species amounts (solids rewritten). On success the
// results go into the model's variables; STATUS 0 solved, 1 not solved.
void SUBLSLV(double T, double& P, double& V, base::ArrayRef<double, 1> YV, base::ArrayRef<double, 1> Z, int& STATUS);
// Material totals B(1..NSUBMAT) of the sublimation record's materials: KIND 1 of input-species
// amounts X, 2 of species amounts X through MAT, 3 builds MAT (materials x species), 4 of species
// amounts X from the compositions; other kinds leave B zero. IERR is always 0.
void SUBLBAL(int KIND, base::ArrayRef<double, 2> MAT, base::ArrayRef<const double, 1> X, base::ArrayRef<double, 1> B,
             int& IERR);
// Residuals RES and Jacobian JAC (leading dimension NEQ, zeroed by the caller) of the
// sublimation equations at the iterate XU of the NACT active set members ACT: material rows
// (those of the NCE used balances, totals B1), the sum of the vapour mole fractions, one row per
// reaction that takes part; NROW the rows filled. Writes the saturation ratios SUBSAT of the
// solids of the excluded reactions. FIXV > 0: the last unknown is ln P, else the vapour amount.
void SUBLRES(int NACT, base::ArrayRef<const int, 1> ACT, base::ArrayRef<const double, 1> XU,
             base::ArrayRef<double, 1> XS, double LNP, base::ArrayRef<const double, 1> LPHI,
             base::ArrayRef<const double, 1> LNK, base::ArrayRef<double, 2> MAT, double FIXV, int NCE,
             base::ArrayRef<const double, 1> B1, base::ArrayRef<double, 1> BCUR, base::ArrayRef<const int, 1> SOLR,
             int& NROW, base::ArrayRef<double, 1> RES, int NEQ, base::ArrayRef<double, 2> JAC);
// Lists every model variable (number, name, KV(5,I), KV(8,I), value): IUNIT 6 on the console,
// any other unit to the secondary stream.
void VARPRIBOU(int& IUNIT);
// Vapour-only state of a point that nothing condenses in: from the amounts X of the input
// species at TC (C) and PA (atm) writes the vapour composition, enthalpy, compressibility,
// volume and gas properties into the model's variables and clears the liquid quantities; ENTH
// receives the molar vapour enthalpy. With the volume switch 0 the amounts are scaled to fill
// the case volume. IOP shows only in the trace.
void VAPEQ(int& IOP, double& TC, double& PA, base::ArrayRef<double, 1> X, double& ENTH);
// Full-pivoting Gauss-Jordan solve of the first N rows and columns of A (LDA rows, right-hand
// side in column N + 1): X(1..N); IERR 1 when a column found no pivot (its X is 0).
void SIMEQU(int LDA, int N, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> A, int& IERR);


// Solid solutions: MODE 1 includes, MODE 2 excludes every member of the group of slot K.
void LATINC(int MODE, int K);
// Redistributes the material of the inflows X(1..NI) over the input species so that the
// listed ones (LIST, ended by a value <= 0) take as much as the balances allow: XOUT(1..NI).
void INFLMAX(base::ArrayRef<const double, 1> X, base::ArrayRef<const int, 1> LIST, base::ArrayRef<double, 1> XOUT);
// Places the whole inflow into solids when it consists of their input species: IER 0 done,
// 1 not possible. X(1..NI) the caller's inflow work vector; MODE < 1 rebuilds it first.
void SSLDMOL(int MODE, int& IER, base::ArrayRef<double, 1> X);
// IFLAG 0 when the inflow consists only of the input species of solid variable LV, else 1.
void SSLDMOL1(int LV, int& IFLAG);
// Scaling tendencies TEND(1..NPRESC) of the solids listed for scaling output: MODE 2 at the
// current point, MODE 1 from the given TC (C), P (atm), TOTL > 0 and log mole fractions XLN and
// log activity coefficients GLN per species.
void SOLPRESCALE(int MODE, double TC, double P, double TOTL, base::ArrayRef<const double, 1> XLN,
                 base::ArrayRef<const double, 1> GLN, base::ArrayRef<double, 1> TEND);
// Table of the K values, scaling tendencies and temperature ranges of the listed solids.
void SOLCAL();
// Phases present: NPH, and IPHS(1) first liquid, (2) vapour, (3) second liquid (1 present),
// (4) the number of solids present.
void GETPHS(int& NPH, base::ArrayRef<int, 1> IPHS);
// Exchanges the first and the second liquid.
void SWAPPHAS();

// The two-liquid analysis of a liquid feed in the species of the mixed-solvent model.
// CHK2LIQ1: IOPT 3 reads X(1..NU) as species amounts (aqueous and vapour), IOPT 1 reads X as
// inflows by input species ("<B>IN" feeds "<B>AQ", "H2OIN" water), IOPT 2 takes the amounts of
// the current solution; any other IOPT is refused (IERR 1). MODE 0 fixes T (K) and P (atm), 1
// makes P and 2 makes T an unknown with the vapour total fixed to VFIX. IERR 0 when a second
// liquid was found: X(1..NU) the aqueous liquid and the vapour, X(NU+1..2 NU) the second
// liquid, in the units of the amounts read; otherwise IERR 1 and X unchanged. LIQUIDS_ONLY
// splits the feed as liquids alone: no vapour is taken in after convergence (the caller
// decides on the vapour with the model's own equations). The iteration ends where the sum of
// its residuals falls below 1e-3, which leaves the liquids' fractions up to some 1e-3 (relative)
// from their equilibrium; CLOSE carries it on until its Newton step no longer moves the split.
void CHK2LIQ1(int IOPT, double& T, double& P, base::ArrayRef<double, 1> X, int MODE, double VFIX, int& IERR,
              bool LIQUIDS_ONLY = false, bool CLOSE = false);
// Residuals F(1..NUNK) of the two-liquid analysis at the split N1, N2 (liquid amounts per
// mixed-solvent species) and YV (vapour amounts). ISEL 0 evaluates the activity coefficients
// of both liquids, 1 of liquid 1, 2 of liquid 2, 3 or more neither; IHOLD > 0 keeps them.
// ICAT and IANI the reference ions, XW and WORK work arrays of the activity model, LNG1 and
// LNG2 the coefficients kept between calls, PHI the vapour's fugacity coefficients, LNKV the
// ln K of the vapour reactions, VMAP the liquid counterpart of each vapour species, IFIX 1 or
// 2 holds the liquid-1 or liquid-2 amounts at the positive entries of FIX1 or FIX2; NC
// components (CODES, CTOT), NEQR rows of the reaction matrix NUR of which NR reactions with
// ln K in LNK; G work for the Gibbs energies; ICOL the species whose derivative column is
// formed (0 none). The arguments marked unused keep the calling sequence.
void CHK2OBJ(int ISEL, double T, double P, int UNUSED4, int UNUSED5, int UNUSED6, base::ArrayRef<double, 1> FEED,
             base::ArrayRef<double, 1> N1, base::ArrayRef<double, 1> N2,
             base::ArrayRef<double, 1> YV, int ICAT, int IANI, base::ArrayRef<double, 1> XW,
             base::ArrayRef<double, 1> F, base::ArrayRef<double, 1> LNG1, base::ArrayRef<double, 1> LNG2,
             base::ArrayRef<double, 1> WORK, base::ArrayRef<double, 1> PHI, base::ArrayRef<double, 1> LNKV,
             base::ArrayRef<int, 1> VMAP, int IFIX, base::ArrayRef<double, 1> FIX1,
             base::ArrayRef<double, 1> FIX2, int UNUSED24, int MODE, double VFIX, int NUNK, int UNUSED28,
             int NC, base::ArrayRef<int, 1> CODES, base::ArrayRef<double, 1> CTOT, int NEQR, int NR,
             base::ArrayRef<double, 2> NUR, base::ArrayRef<double, 1> G, base::ArrayRef<double, 1> LNK,
             int ICOL, int IHOLD);
// Lists the equation set of the two-liquid analysis (counts, reactions, zero species) in the
// message file: NR reactions and NEQR rows of the NEQR x NMSE matrix NUR, NC components.
void PRINTEQN(int NR, int NEQR, int NC, base::ArrayRef<double, 2> NUR);
// FLAG = the message-suppression flag.
void TOUTPUT(int& FLAG);
// ln K of the vapour reactions at T (K) and P (atm): AKV(v) for vapour species v (1..NP).
void CALCKX(int IFLAG, double T, double P, base::ArrayRef<double, 1> AKV);
}  // namespace elec
