// The cubic equation of state of the vapour and organic-liquid phases, its root searches, and
// the phase properties built on it (enthalpies, densities, Gibbs energies, the property
// calculator by code).
//
// Units: T in K and P in atm unless a routine says otherwise; energies in cal/mol; molar
// densities in mol/L. Per-species arrays of the cubic equation hold NP entries in vapour-phase
// order (vapour-phase species k is model species k + 1).
#pragma once

#include "base/array.hpp"

#include <string_view>

namespace elec {

// --- Cubic roots and root searches

// Real roots of C3 x^3 + C2 x^2 + C1 x + C0 = 0: NROOT of them (1, 2 or 3; the quadratic
// solver's count when the cubic term vanishes), ascending in X1 <= X2 <= X3, the others 0.
void QOECBC(double C3, double C2, double C1, double C0, int& NROOT, double& X1, double& X2,
            double& X3);

// Reverse-communication searches for the vapour (XVPROOT, in density) and the liquid (XLQROOT,
// in volume) root of a pressure-explicit equation of state. Start with ISTATE 4, ITER 0, V 0
// and PCALC 0; while the search returns ISTATE 1, 2 or 3 evaluate PCALC and DPDV at V and call
// again; ISTATE 4 is done, 5 failed. IMODE: 1 below the pseudo-critical temperature, 2 above
// (the search sets 3 refining, 4 at the volume limit, 6 extrapolating). IPURE -1 on entry
// drops the minimum-slope requirement (one species); 1 on return marks an extrapolated point,
// whose computed pressure is PEXT. B the co-volume, VC the pseudo-critical volume, VLIM the
// volume limit, R the gas constant (8.205e-5 m3 atm/(mol K)).
void XVPROOT(int& ISTATE, int& IMODE, double B, double VC, double VLIM, double T, double P,
             double& V, double& PCALC, double& DPDV, int& IPURE, int& ITER, double& PEXT,
             double R);
void XLQROOT(int& ISTATE, int& IMODE, double B, double VC, double VLIM, double T, double P,
             double& V, double& PCALC, double& DPDV, int& IPURE, int& ITER, double& PEXT,
             double R);

// --- SRK equation of state

// SRK for the NP vapour-phase species at T (K) and P (atm), composition X (NP amounts or
// fractions; negative entries count as 0). IPHASE 2 the vapour root, 1 the organic-liquid
// root, other values the vapour root without the fugacity pressure correction. MODE 1 gives Z
// only; MODE 2 also PHI (NP fugacity coefficients), HDEP (cal/mol) and SDEP (cal/(mol K)).
// IERR 0, 1 (liquid) or 2 (vapour) for an extrapolated root, -1 (-2: vapour search above the
// pseudo-critical temperature) when no acceptable root exists.
void SRKF(double T, double P, const double* X, int IPHASE, int MODE, double* PHI, double& Z,
          double& HDEP, double& SDEP, int& IERR);
// Root of Z^3 - Z^2 + (A - B - B^2) Z - AB = 0 for the phase IPHASE (2 vapour, else liquid).
void SRKCUBIC(double A, double B, int IPHASE, double& Z);
// The correlated interaction parameters of hydrogen sulfide with heavy hydrocarbons at T (K).
void SRKHYDRCARB(double T);

// --- Phase enthalpies

// Enthalpy H (cal/mol of the phase) and species enthalpies HI (N entries) of the aqueous liquid
// (IPHASE -1 or 1) or of the vapour (other values) at TF (degrees Fahrenheit) and P (atm); X
// the N mole fractions or amounts; DH the vapour's ideal-gas heat capacity (0 for the liquid).
// IMODE 5 asks the amine model for its species values; K1 is NP, K2 the input-species count.
void ENTHAS(double TF, double P, int N, const double* X, int IPHASE, double& H, int IMODE,
            double* HI, double& DH, int K1, int K2);
// Mean over [XT(1), X] of the piecewise-linear function through the 8 points (XT, YT),
// constant beyond the last point; 0 for X = 0. NAME is not used; IFLAG is set to 0.
double GENSUM(double X, const double* XT, const double* YT, std::string_view NAME, int& IFLAG);
// Enthalpy of the suspended species at T (K): HI per model species, H their sum over the
// amounts X (per model species).
void ENTHSC(double T, const double* X, double* HI, double& H);
// Fills the tables of the amine enthalpy model.
void AMINE();

// --- Solids

// Totals of the solids (the species of the solid classes) at TK (K), X(i - 1) the amount (mol)
// of model species i: amount (mol), mass (g), heat content (cal), molar density (mol/L), mass
// density (g/L) and volume (L); the densities are 0 without a solid volume.
struct SolidTotals {
  double amount = 0.0, mass = 0.0, heat = 0.0, density = 0.0, mass_density = 0.0, volume = 0.0;
};
SolidTotals solid_totals(double TK, const double* X);

// --- Liquid densities

// Molar density RHO (mol/L) of the aqueous liquid of the current state at T (K); 0 when it
// cannot be computed.
void LIQDEN(double T, double& RHO);
// Second density route (standard volumes, or the mixed-solvent density model); X over the
// species dimension, input for the mixed-solvent model, else the excess partial molar volumes.
void LIQDH(double T, double& RHO, double* X);
// Volume (L) of the suspended species in the liquid.
void SCVOL(double& V);
// Partial molar volume of water (L/mol) at T (K) and the current state.
double WPMVOL(double T);
// Molar density RHO (mol/L) of the organic liquid X at T (K) and P (atm). X is over the NP
// cubic-equation species, except on the mixed-solvent density route (see below), where it is
// the packed liquid list: water first, model species s at position s - NP.
void RACDEN(double T, double P, const double* X, double& RHO);
// True when RACDEN takes the mixed-solvent density route (a mixed-solvent model whose organic
// liquid is not the cubic equation's, control item 123 = 0), which reads the packed list.
bool organic_density_packed();
// RACDEN for an organic liquid X given over the NP cubic-equation species (entry k: vapour-phase
// species k + 1): on the mixed-solvent density route each entry is moved to the packed position
// of its liquid counterpart (species without one count for nothing), else X is passed as it is.
void organic_liquid_density(double T, double P, const double* X, double& RHO);
// SRK density with volume shifts (ICODE 1 liquid, 2 vapour root), mixed-solvent models only.
void MSESRKDEN(int ICODE, double T, double P, const double* X, double& RHO);
// Enthalpy H (cal) of AMT moles of the organic liquid X, species enthalpies HI, heat capacity DH.
void LIQ2EN(double T, double P, const double* X, double AMT, double& H, double* HI, double& DH);
// Sum of y_i d ln gamma_i/dT of the second liquid into module storage.
void DERIVT2(double T);

// --- Gibbs energies and standard liquid volumes

// Gibbs energy G (cal) and entropy S (cal/K) of phase IPH (1 aqueous, 2 vapour, 3 organic
// liquid, 4 solids) of the amounts X by model species at T (K) and P (atm). A2, A5, A7 and A8
// are not used.
void GFREE1(int IPH, double A2, double T, double P, double A5, const double* X, double A7,
            double A8, double& G, double& S);
// Standard Gibbs energies G(1..NU) (cal/mol) at T (K) and P (atm).
void GFREE2(double T, double P, double* G);
// Standard liquid volume V of the species selected by IMODE (amounts X by model species), or of
// the input species (STDLIQVOLIN, X by input species). A2 is not used.
void STDLIQVOL(int IMODE, int A2, const double* X, double& V);
void STDLIQVOLIN(int IMODE, int A2, const double* X, double& V);

// --- Property set-up and calculator

// Loads a liquid composition W and amount N at TK (K) and P (atm) into the model state.
void EQPSET1(double TK, double P, double N, double* W);
// Stores TK (K) and P (atm) and re-evaluates the temperature-dependent parameters.
void EQPSET2(double TK, double P);
// IERR 0 when every vapour-phase species has critical data, else 1; sets the SRK switch.
void EQPSET3(int& IERR);
// Builds the solid-member list where needed and loads the amounts W.
void EQPSET4(int MODE, const double* W);
// Builds the solid-member list where it is not in place, leaving the value slots of the
// variables alone (the solid-solution term during a solve); false when a member has no
// identifiable exchange medium (reported) and the list is incomplete.
bool solid_member_list();
// Property ICODE (1..56) at T (degrees Celsius) and P (atm) of the state vector X: N results
// in PROP, status IERR.
void EQPROP(int ICODE, double T, double P, const double* X, int& N, double* PROP, int& IERR);
// EQPROP on a compact state V (temperature, pressure, amounts).
void EQPROPD(int ICODE, const double* V, int& N, double* OUT, int& IERR);

// The vapour association model on the NP vapour-phase amounts or mole fractions Y at T (K) and
// P (atm): Z out, the fugacity coefficients into CSOL2D.A14. IERR -1 when the first volume was
// not vapour-like (the state is then that at 0.998 of the searched pressure) or the volume
// solve gave no vapour volume. NAKAZ is the same model behind the arguments of a vapour call
// of SRKF (HDEP always 0). VSOLVE solves the model for the volume V (L/mol) at the working
// state in CENGIN (VMPW, VMTW, VMAM, VMBM, VMCM; the last volume VMVLST is the warm start);
// IERR 1 when the vapour has condensed or the solve failed. FUGCCA, the second-virial model,
// takes the pressure first and leaves its fugacity coefficients in CSOL2D.A7 (1 when
// parameters are missing or the volume does not converge).
void NAKA(double T, double P, double& Z, base::ArrayRef<const double, 1> Y, int& IERR);
void VSOLVE(double& V, int& IERR);
void FUGCCA(double P, double T, base::ArrayRef<const double, 1> Y);
void NAKAZ(double T, double P, base::ArrayRef<const double, 1> Y, base::ArrayRef<double, 1> PHI,
           double& Z, double& HDEP, int& IERR);

// One equilibrium point without water at TC (degrees Celsius) and P (atm) for the inflow FLOW
// by input species: a feed of vapour-phase species only is flashed by ORGANIC (MODE 1 or less
// T and P fixed; 2 to 5 the dew or bubble point in P or T; 6 and 7 the vapour amount SPEC1
// with P or T free; 8 and 9 the vapour fraction SPEC1; 10 and 11 the organic-liquid amount
// SPEC1 with P or T free; 12 the enthalpy SPEC1 with T free; 21 the volume SPEC1 (m3) and the
// enthalpy SPEC2); a feed of solids only (MODE 1 or less) passes through as a solid phase.
// STATUS 0: STREAM, SPECIES and SCALING filled (stream sections by IGCW, copies in CSOL116); 1:
// the point belongs to the regular solve (vectors untouched); 1001: the organic flash failed.
// The inflows are stored into their inflow variables on every path. I2 is not used.
void NONAQU(int MODE, int& I2, double TC, double P, base::ArrayRef<double, 1> FLOW, double SPEC1, double SPEC2,
            double SPEC3, base::ArrayRef<double, 1> STREAM, base::ArrayRef<double, 1> SPECIES,
            base::ArrayRef<double, 1> SCALING, base::ArrayRef<int, 1> IGCW, int& STATUS);

// Vapour / organic-liquid equilibrium of the feed FEED (N vapour-phase species, gram-moles) at
// TIN (degrees Celsius) and PIN (atm): MODE 0 one flash; 1 (7) the pressure searched for the
// vapour fraction R(1) (the liquid amount R(1)); 2 (8) the temperature for the vapour fraction
// (the liquid amount); 6 the temperature for the enthalpy R(1); 9 the temperature for the
// enthalpy R(2) inside a pressure search for the volume R(1) (L). R(3) of -1 or -3 keeps the
// vapour out. Out: amounts V, L, the final TOUT (Celsius) and POUT, the total enthalpies HV,
// HL, the fractions X (liquid) and Y (vapour), IERR 1 when the search failed, CPT 0 and the
// heat capacities per unit mass CPV, CPL. The state is written into the model's variables.
// FLAG below 1 lets a missing variable layout be built by one set-up solve.
void ORGANIC(int FLAG, double TIN, double PIN, int MODE, int N, base::ArrayRef<const double, 1> FEED,
             base::ArrayRef<const double, 1> R, double& V, double& L, double& TOUT, double& POUT, double& HV,
             double& HL, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y, int& IERR, double& CPT,
             double& CPV, double& CPL);

// MODE 0: bounds the vapour amounts X (one per input species) by what the inflows can supply;
// IOK 0 when the whole inflow can be vapour, above 0 when part of it cannot.
void VAPMOL(int MODE, int& IOK, base::ArrayRef<double, 1> X);

}  // namespace elec
