// Species lists of the transport calculations: the selected liquid species (water, neutral
// aqueous species, ions), name-based value maps, and the species a transport model works on.
#pragma once

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

// Keeps the species of phase type 1, 2 or 3 in order: NOUT names and values. More species than
// NAMOUT holds is an InputError naming the limit.
void SPCSEL(int N, base::ArrayRef<const base::C16, 1> NAMES, base::ArrayRef<const int, 1> ITYPE,
            base::ArrayRef<const double, 1> VAL, int& NOUT, base::ArrayRef<base::C16, 1> NAMOUT,
            base::ArrayRef<double, 1> VALOUT);

// OUT(j) = VAL(i) for every i, j with NAMES2(j) equal to NAMES(i); unmatched entries keep their
// values (IDUM is not read).
void SPCMAP(int N, base::ArrayRef<const base::C16, 1> NAMES, base::ArrayRef<const int, 1> IDUM,
            base::ArrayRef<const double, 1> VAL, int M, base::ArrayRef<const base::C16, 1> NAMES2,
            base::ArrayRef<double, 1> OUT);

// Lists the species that the model of transport property IPROP works on (types 1 to 3 for
// codes 2 and 3, types 2 and 3 otherwise): their values X, positions and molar masses (kg/mol).
// Returns the count.
int SOLLST(int IPROP, int N, base::ArrayRef<const int, 1> ITYPE,
           base::ArrayRef<const double, 1> X, base::ArrayRef<double, 1> XOUT,
           base::ArrayRef<int, 1> IDX, base::ArrayRef<double, 1> AMW);

}  // namespace elec
