// Gibbs energies of alloy solids from CALPHAD-type models of four alloy families (copper-nickel,
// iron-carbon-manganese steel, 316 stainless steel, duplex stainless steel), for the equilibrium
// constants of reactions that hold an alloy solid.
//
// Units: kelvin, pascals, J/mol (R = 8.31451 J/(mol K)) inside the families; ALLOYT returns
// cal/mol. Arrays are the engine's 1-based views: ACTEL and GEL are (NPH, 6), element i of phase
// j at (j, i).
#pragma once

#include <string>

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

using C20 = base::FString<20>;

// The ten arguments every family entry takes: fractions XEL(6) in the element order of the
// alloy type, activities ACTEL(NPH, 6), element reference Gibbs energies GEL(NPH, 6), phase
// Gibbs energies GPH(6), temperature TK, pressure PPA (a family may overwrite it), element
// count NEL, leading dimension NPH, phase names PHNAME(NPH) and their length (20).
using AlloyFamily = void(base::ArrayRef<const double, 1> XEL, base::ArrayRef<double, 2> ACTEL,
                         base::ArrayRef<double, 2> GEL, base::ArrayRef<double, 1> GPH, double TK,
                         double& PPA, int NEL, int NPH, base::ArrayRef<C20, 1> PHNAME, int LEN);

// Molar Gibbs energy (cal/mol, relative to the elements at 298.15 K) of an alloy solid of type
// ITYPE (1-6) and composition XEL(6) at TC degrees Celsius (IMODE 1 or 2, into GALLOY), and the
// element activities and Gibbs energies (cal/mol) in the columns of the species SPNAMES(NSP)
// that carry the element names (IMODE 0 or 2, rows 1 to min(100, rows of ACTCOL)). ICALC 1
// evaluates the alloy model. The caller's fractions are never changed. Stops naming `alloyt`
// for a type outside 1-6 and for modes 1 and 2 without an evaluation.
void ALLOYT(int IMODE, int ITYPE, base::ArrayRef<const double, 1> XEL, int NSP,
            base::ArrayRef<const base::C16, 1> SPNAMES, double TC, base::ArrayRef<double, 2> ACTCOL,
            base::ArrayRef<double, 2> GCOL, const std::string& TEXT80, double& GALLOY, int ICALC);

// What makes an alloy solid of type ITYPE with fractions X(6) unfit for the alloy models, or
// empty when it is fit: a type outside 1-6, a negative fraction, fractions of the type's
// elements not summing to 1 (within 1e-6), carbon above 0.75 or too little iron (below 1e-4 of
// the manganese or carbon fraction) in the iron-carbon-manganese alloy (fractions Fe, Mn, C),
// carbon and nitrogen together not below 1 in the stainless ones.
std::string alloy_composition_fault(int ITYPE, const double* X);

// One evaluation of alloy model MODEL (1 copper-nickel, 2 iron-carbon-manganese, 3 316
// stainless, 4 duplex) at TK kelvin and 101325 Pa (PIGN is not read); another MODEL does
// nothing.
void ORNLMOD(base::ArrayRef<const double, 1> XEL, base::ArrayRef<double, 2> ACTEL,
             base::ArrayRef<double, 2> GEL, base::ArrayRef<double, 1> GPH, double PIGN, double TK,
             int MODEL, int NEL, base::ArrayRef<C20, 1> PHNAME, int LEN, int NPH);

// Family entries.
AlloyFamily DODA_CU;
AlloyFamily DODA_FECMN;
AlloyFamily DODA_SS316;
AlloyFamily DODA_DUPLEX;

// Copper-nickel (FCC) model: unaries, alloy Gibbs energy, potentials and activities.
double GM_COPPER_NOMAG_CU(double T, double P);
double GM_COPPER_CU(double T, double P);
double GM_NICKEL_NOMAG_CU(double T, double P);
double GM_NICKEL_CU(double T, double P);
double GMOFALLOY_CU(double xni, double T, double P);
double GNIPOT_CU(double xni, double T, double P);
double GCUPOT_CU(double xcu, double T, double P);
double GNIACT_CU(double xni, double T, double P);
double GCUACT_CU(double xcu, double T, double P);
double GNNIACT_CU(double xni, double T, double P);
double GNCUACT_CU(double xcu, double T, double P);
double SUBREGULAR_CU(double x1, double x2, double L0, double L1);
double BETAALLOY_CU(double xcu, double xni);
double TCALLOY_CU(double xcu, double xni);

// 316 stainless (Fe, Cr, Ni, Mo, C): site fractions y (Fe, Cr, Ni, Mo; C, Va) of composition
// x (Fe, Cr, Ni, Mo, C); molar phase Gibbs energies per mole of atoms; the potential vector
// (G, exp(mu/RT) of Fe, Cr, Ni, Mo, C) of phase code 2 (BCC) or 1 (FCC), iron the balance; the
// same with the activities referred to the elements' reference compositions. The fractions
// are taken by value: a fraction of 1 moved below 1 is never written back.
void SITEFRACBCC_316(const double* x, double* y);
void SITEFRACFCC_316(const double* x, double* y);
double GALLOY_BCC_SS316(const double* x, double T, double P);
double GALLOY_FCC_SS316(const double* x, double T, double P);
double GMBCC_SS316(double xcr, double xni, double xmo, double xc, double T, double P);
double GMFCC_SS316(double xcr, double xni, double xmo, double xc, double T, double P);
void POT_SS316(double* pot, double xcr, double xni, double xmo, double xc, double T, double P, int phase);
void ACT_SS316(double* act, const double* x, double T, double P, int phase);

// Duplex stainless (Fe, Cr, Ni, Mo, C, N): the 316 model with nitrogen on the interstitial
// sublattice; site fractions y (Fe, Cr, Ni, Mo; C, N, Va), phase energies, potential vector
// (G, exp(mu/RT) of Fe, Cr, Ni, Mo, C, N) and activity vector; nitrogen gas per mole of N atoms
// and the metal-nitrogen end members.
void SITEFRACBCC_DUP(const double* x, double* y);
void SITEFRACFCC_DUP(const double* x, double* y);
double GALLOY_BCC_DUP(const double* x, double T, double P);
double GALLOY_FCC_DUP(const double* x, double T, double P);
double GMBCC_DUP(double xcr, double xni, double xmo, double xc, double xn, double T, double P);
double GMFCC_DUP(double xcr, double xni, double xmo, double xc, double xn, double T, double P);
void POT_DUP(double* pot, double xcr, double xni, double xmo, double xc, double xn, double T, double P, int phase);
void ACT_DUP(double* act, const double* x, double T, double P, int phase);
double G_N_GAS_DUP(double T);
double G_FEN_BCC_DUP(double T);
double G_CRN_BCC_DUP(double T);
double G_NIN_BCC_DUP(double T);
double G_MON_BCC_DUP(double T);
double G_FEN_FCC_DUP(double T);
double G_CRN_FCC_DUP(double T);
double G_NIN_FCC_DUP(double T);
double G_MON_FCC_DUP(double T);

// End-member Gibbs energies of the steel families (J/mol); 0 outside their temperature ranges.
double G_FE_BCC_SS(double T);
double G_CR_BCC_SS(double T);
double G_MO_BCC_SS(double T);
double G_NI_FCC_SS(double T);
double G_C_GRAPHITE_SS(double T);
double G_FE_FCC_SS(double T);
double G_CR_FCC_SS(double T);
double G_MO_FCC_SS(double T);
double G_NI_BCC_SS(double T);
double G_FEC_BCC_SS(double T, double P);
double G_CRC_BCC_SS(double T, double P);
double G_NIC_BCC_SS(double T);
double G_MOC_BCC_SS(double T);
double G_FEC_FCC_SS(double T, double P);
double G_CRC_FCC_SS(double T);
double G_NIC_FCC_SS(double T);
double G_MOC_FCC_SS(double T);
// Pressure contributions of end members (0 at P = 0).
double GP_FE_BCC_SS(double T, double P);
double GP_FE_FCC_SS(double T, double P);
double GP_CR_BCC_SS(double T, double P);
double GP_MO_BCC_SS(double T, double P);
double GP_NI_FCC_SS(double T, double P);
double GP_C_GRAPHITE_SS(double T, double P);
double GP_C_FCC_SS(double T, double P);

// Solution-model terms shared by the steel families (and, for the magnetic and pressure terms,
// by the copper-nickel model).
double BINARY_REDKLICH_SS(double y1, double y2, double y3, const double* L, int N);
double TERNARY_REDKLICH_SS(double y1, double y2, double y3, double y4, const double* L, int N);
// Magnetic ordering Gibbs energy; flag 1 BCC (p = 0.4), otherwise FCC (p = 0.28); 0 for Tc <= 0.
double MAGTERM_SS(double T, double beta, double Tc, double flag);
double PRESSURETERM_SS(double V0, double A1, double A2, double A3, double A4, double K0, double K1,
                       double K2, double n, double T, double P);

// Iron-carbon-manganese steel: one BCC phase (Fe,Mn)1(C,Va)3, fractions in the order Fe, Mn, C.
// Unaries (P not used), end members with carbon, site fractions y (Fe, Mn, C, Va), the excess
// energy, the phase energy per mole of atoms, the potential vector (G, exp(mu/RT) of Fe, Mn, C)
// and the activity vector (G, a_Fe, a_Mn, a_C).
double G_FE_BCC_FECMN(double T, double P);
double G_MN_BCC_FECMN(double T, double P);
double G_MN_CBCC_FECMN(double T, double P);
double G_C_GRAPHITE_FECMN(double T, double P);
double G_FEC_BCC_FECMN(double T, double P);
double G_MNC_BCC_FECMN(double T, double P);
void SIFRAC_BCC_FECMN(const double* x, double* y);
double RKK_FECMN(const double* y, const double* L1, const double* L2, const double* L3, const double* L4, int n);
double GBCC_FECMN(const double* x, double T, double P);
// True when every composition the potentials step to (manganese and carbon up by 1e-4 of
// their value, iron the balance) keeps a fraction of iron of 0 or more.
bool FECMN_STEPS_KEEP_IRON(const double* x);
double BCC_GM_FECMN(double xc, double xmn, double T, double P);
void BCCPOT_FECMN(double* pot, const double* x, double T, double P);
void BCCACT_FECMN(double* act, const double* x, double T, double P);

// The other families' names of the shared terms: the same functions.
inline double MAGTERM_DUP(double T, double b, double Tc, double f) { return MAGTERM_SS(T, b, Tc, f); }
inline double MAGTERM_FECMN(double T, double b, double Tc, double f) { return MAGTERM_SS(T, b, Tc, f); }
inline double GP_FE_BCC_FECMN(double T, double P) { return GP_FE_BCC_SS(T, P); }
inline double GP_C_GRA_FECMN(double T, double P) { return GP_C_GRAPHITE_SS(T, P); }
inline double GMAG_CU(double T, double b, double Tc, double f) { return MAGTERM_SS(T, b, Tc, f); }
inline double GPTERM_CU(double V0, double A1, double A2, double A3, double A4, double K0, double K1, double K2,
                        double N, double T, double P) {
  return PRESSURETERM_SS(V0, A1, A2, A3, A4, K0, K1, K2, N, T, P);
}
inline double PRESSURETERM_FECMN(double V0, double A1, double A2, double A3, double A4, double K0, double K1,
                                 double K2, double N, double T, double P) {
  return PRESSURETERM_SS(V0, A1, A2, A3, A4, K0, K1, K2, N, T, P);
}

// A single-precision constant widened to double, as the alloy models hold many of theirs.
constexpr double sgl(float f) { return f; }

}  // namespace elec
