// The activity-coefficient entry of the engine (ionic strength, the mixed-solvent and the
// multicomponent aqueous models) and the multicomponent aqueous model itself.
#pragma once

#include "base/array.hpp"

namespace elec {

// Activity coefficients of the current composition at T (K): the ionic strength always, then
// the model of the activity-model type (1 mixed solvent, 3 multicomponent aqueous) into the
// natural logarithms LNGAM (mole-fraction scale). IMODE < 2: first liquid (positions 1..NU);
// IMODE >= 2: second liquid (NU + 1..2 NU), honoured by the mixed-solvent model only.
void ACTADD(double T, int IMODE);
// Ionic strength of the current composition (molal; mole-fraction scale for the mixed-solvent
// model), stored uncapped in the variable "I"; XI is capped at 100 for activity-model types
// below 1.
void ISTREN(double& XI);
// The ionic strength ISTREN stores, from the current composition, without storing it.
double ionic_strength_of_composition();
// Multicomponent aqueous model for N species at T (K); P (atm) is not used. M(1): moles of
// water, M(i): molalities of the solutes (0 elsewhere). Out: LNG(1) = ln a_w (Gibbs-Duhem
// integral along a dilution path), LNG(i) = ln gamma of solute i (molality scale).
void MLTACT(int N, double T, double P, base::ArrayRef<double, 1> M, base::ArrayRef<double, 1> LNG);
// The formula routine of MLTACT: LNG(2..N) at composition M; LNG(1) is an input (the value
// that activity type 1 copies) and stays unchanged.
void MLTACT1(int N, double T, double P, base::ArrayRef<double, 1> M, base::ArrayRef<double, 1> LNG);

namespace activity {
// Mole fraction of species i from its logarithmic variable: 0 when the species has no such
// variable or its value lies outside -299..299 (an absent species).
double x_from_log(int i);
}  // namespace activity

}  // namespace elec
