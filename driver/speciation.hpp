// Speciation of one experimental point through the engine, and the liquid species list with
// concentrations and charges taken from the result.
#pragma once

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "driver/table.hpp"

namespace elec {

// Results of one speciation.
struct SpecResult {
  Table<double, 1> stream{1330};
  Table<double, 1> spvec{610};
  Table<double, 1> act{610};
  Table<double, 1> scale{610};
  Table<double, 1> gibbs{610};
};

// Speciates the point of temperature T (K), starting pressure P (atm) and composition
// X(1..NC) named CNAM(1..NC) with the model in the work area: IMODE 0 matches the names with
// the input species, 1 takes X in the input species' order. IORP 1 also computes the
// oxidation-reduction potential ORP (else -100). IFAIL 1 when the calculation failed (the two
// console lines are written).
void SPECPT(int IORP, double& ORP, int NC, base::ArrayRef<const base::C16, 1> CNAM, double T,
            double P, base::ArrayRef<const double, 1> X, int IMODE, SpecResult& R, int& IFAIL);

// The liquid species list (water, neutral aqueous species, ions in model order) of a result:
// names, concentrations (mol/L, floored at 0) and charges; NOUT entries.
void IONLST(const SpecResult& R, int& NOUT, base::ArrayRef<base::C16, 1> ONAM,
            base::ArrayRef<double, 1> OCONC, base::ArrayRef<double, 1> OCHG);

// Entity fractions ENTFR(., ., IPT) of the point IPT from a speciation of the slightly
// enriched composition; COLD holds the concentrations of the point's own liquid list. False
// when that speciation failed and every species of an entity was taken to carry the whole
// entity (the fractions are then not computed ones).
bool DIFSPC(int IPT, int NC, base::ArrayRef<const base::C16, 1> CNAM, double T, double P,
            base::ArrayRef<const double, 1> COLD);

// Oxidation-reduction potential (V) from the activities and Gibbs energies of "HION" and
// "H2AQ"; ORP unchanged when the model lacks either.
void REDOXP(const SpecResult& R, double T, double& ORP);

}  // namespace elec
