// Numbers as short texts for the report writers and the set-up listings. Every text is a
// blank-padded character field; CONEXP, BIGNUM and COCON work on its first 16 characters.
#pragma once

#include <span>

namespace elec {

// X with at most NDEC decimals, left-adjusted in STR(1:NMAX), no trailing zeros, the point
// always kept ("5.", "2.5", "-0.3"); magnitudes above 2^31 in exponent form ("3.0000D+09",
// "1.0000+150"). NDEC below 1 rounds to an integer ("123457."). IERR = 1 (STR unchanged) when
// NMAX exceeds 16 or STR.
void ENDF(double X, int NDEC, std::span<char> STR, int NMAX, int& IERR);
// X in exponent form, NDEC (0..9) decimals, NDEC + 7 characters: " 1.235E+04", "-1.230E-03";
// a three-digit exponent takes the place of the letter (" 1.000-123"). Zero gives
// " 0.000E+00" when IZERO is not 0, else a blank text.
void CONEXP(double X, int NDEC, int IZERO, std::span<char> STR);
// The number whose logarithm is X (base 10 when MODE is 1, natural otherwise) in exponent form
// with five decimals: 400 gives " 1.00000E+400", -2.5 gives " 3.16228E-03".
void BIGNUM(double X, int MODE, std::span<char> STR);
// X with six significant digits and without trailing zeros ("100", "12.3457", "0.00012");
// magnitudes of 1e5 and more as rounded integers ("123457"); NCHAR the trimmed length.
void COCON(double X, std::span<char> STR, int& NCHAR);
// exp(X) with X clipped to +-690.77554 (ln 1e300) when its magnitude exceeds 690.78; X keeps
// the clipped value.
double BDEXP(double& X);

}  // namespace elec
