// Molar volumes of species as pure liquids: a four-parameter saturated-liquid density
// equation and the translated SRK liquid volume of the species' vapour-phase partner, with
// the Laguerre polynomial root finder it uses.
#pragma once

#include <complex>

#include "base/array.hpp"

namespace elec {

// Liquid molar volume V (cm3/mol) of species ISPEC at T (K); 0 without parameters.
void LDENEQ(double T, int ISPEC, double& V);
// MODE 1: the corrected SRK liquid volume (cm3/mol) of species ISPEC at T (K) and P (atm);
// MODE 2: the correction itself. 0 whenever the equation cannot be applied.
void LDENEQ2(int MODE, double T, double P, int ISPEC, double& V);
// Roots of the polynomial A(1) + A(2) x + ... + A(M+1) x^M (single-precision complex),
// sorted by ascending real part; IERR 1 when a root did not converge.
void ZROOTS(base::ArrayRef<std::complex<float>, 1> A, int M,
            base::ArrayRef<std::complex<float>, 1> ROOTS, bool POLISH, int& IERR);
// Improves the root X of the polynomial A of degree M in place; ITS the iterations used,
// IERR 1 after 160 iterations without convergence.
void LAGUER(base::ArrayRef<std::complex<float>, 1> A, int M, std::complex<float>& X, int& ITS,
            int& IERR);
// The volume correction for the SRK volume V with attraction A and covolume B (PC in bar).
void VTRANS(int MODE, double T, double V, double TC, double PC, double VC, double X7, double C1,
            double ZK, double ZRA, double A, double B, double& RESULT);

}  // namespace elec
