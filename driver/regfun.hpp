// The regression objective and the point models for trial parameters.
#pragma once

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "driver/table.hpp"

namespace elec {

// Whether REGFUN writes its trial vector ("PARMOD:") to the console; on by default. The
// program's own checks of a fitted vector evaluate it with the echo off.
void set_regfun_echo(bool on);
// Residuals F(1..M) of the stored points of the block for the trial parameters X(1..N);
// stores the calculated values YCAL, YCAL2, DCAL in the work area.
void REGFUN(base::ArrayRef<double, 1> X, int M, int N, base::ArrayRef<double, 1> F);

// Diffusivity of each entity at point IPT from the self-diffusivities DSELF of the point's
// NSP species (names from the work area's point list).
void PARMAP(int IPT, int NSP, const double* DSELF);

// Pair size factors SIG (50 x 50) and ionic-strength limits BLIMS (-100) of the NS species of a
// point from the conductivity pair table at T; RDEF the own size parameters.
void CONBIP(int NS, const double* CONC, const double* Z, int NSOLV, const double* X, double T,
            const Table<double, 5>& BINTAB, const double* RDEF, double* SIG, double* BLIMS);

// The size factor SIG of the one pair (IA, IB) at ionic strength I, the parameters of the
// fitted solvent pair (IS1, IS2) taken from PAR with the layout of NPAR parameters.
void CONBIR(double I, int IA, int IB, int NSOLV, const double* X, int IS1, int IS2,
            const Table<double, 5>& BINTAB, int NPAR, const double* PAR, double T, double& SIG);

// Viscosity ETA (mPa s) and viscosity relative to the solvent mixture ETAR of a point of NS
// species (names, charges Z, concentrations M) at T, with the solvent-pair tables Q and R of the
// viscosity mixing rule, the limiting-property pair tables PTAB and GTAB, the B coefficients
// B (50 x 5) and the species-pair table VISTAB; solvent data from the work area.
void VISPT(int NS, const base::C16* NAMES, const double* Z, const double* M,
           const Table<double, 3>& Q, const Table<double, 3>& R, const Table<double, 4>& PTAB,
           const Table<double, 4>& GTAB, const double* B, const Table<double, 5>& VISTAB, double T,
           double& ETA, double& ETAR);

}  // namespace elec
