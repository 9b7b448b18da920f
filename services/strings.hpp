// String primitives on character arguments of the caller's length, and the relative value
// comparison. Positions are 1-based; blank means the character ' ' only.
#pragma once

// The C library's <limits.h> defines NZERO (the default nice value) as a macro; the value
// comparison below takes that name, so the macro is included here once and removed.
#include <climits>
#include <span>
#include <string>
#include <string_view>
#ifdef NZERO
#undef NZERO
#endif

namespace elec {

// Upper-cases (lower-cases) the letters of STR up to its trimmed length.
void SYUPPR(std::span<char> STR);
void SYLOWR(std::span<char> STR);
// The upper-case copy of S: a string of S's length with its letters upper-cased by SYUPPR.
// Nothing in the engine calls it; it is kept for hosts that take a copy rather than change
// their own string.
std::string UPPR(std::string_view S);
// Moves the leading blanks of STR to its end; NLEN = trimmed length (0 for a blank STR).
void UTCVCH(std::span<char> STR, int& NLEN);
// Trimmed length of NAME(1:N); N below 0 counts as 0 and N above the length of NAME as that
// length.
int LENQOR(std::string_view NAME, int N);
// Appends the non-blank characters of SRC(IFIRST:ILAST) to DEST at IPOS, advancing IPOS.
// Characters that would land outside DEST, or source positions outside SRC, are not moved
// (IPOS still advances for each non-blank source character taken).
void MOVQOR(std::span<char> DEST, int& IPOS, std::string_view SRC, int IFIRST, int ILAST);
// Copies N characters of SRC from ISRC to DEST at IPOS; IPOS += N. Only the positions that
// lie inside both DEST and SRC are copied.
void MOVES(std::span<char> DEST, int& IPOS, std::string_view SRC, int ISRC, int N);
// Position in STR of the first occurrence of SUB(1:NSUB) in STR(ISTART:NSTR), 0 when none or
// when the counts are out of range (also when NSTR or NSUB exceed the lengths passed).
int INDEL(std::string_view STR, int NSTR, std::string_view SUB, int NSUB, int ISTART);
// First (IMODE 1) or last (IMODE 2) non-blank position of STR(1:N); 0 when none.
int INONBL(int IMODE, std::string_view STR, int N);
// True when A and B differ: relative tolerance 1e-6 of A; a B below 1e-35 in magnitude counts
// as zero, and then A differs when |A| > 1e-35. A NaN in either differs.
bool NZERO(double A, double B);

}  // namespace elec
