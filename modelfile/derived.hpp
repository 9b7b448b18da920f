// Tables derived from the model just read: species classes and special species, materials and
// merged material codes, kinetics balances, and the locations of ions, complexes and charged
// pairs, the Rackett data. None of them reads the file; only RACSET issues messages (warnings).
#pragma once

namespace elec {

// Species classes from the name endings, the hydrogen and hydroxide ions, the links between
// species and input species, and the derived input-species name forms.
void LAP10();
// The material list, the material amounts of the input species and the positions of the
// composition slots in the list.
void MATSET();
// The material balance of every kinetic reaction.
void KINMB();
// Working copies of the composition codes with groups of equivalent materials merged.
void REDMATC();
// Complex species paired with the hydrogen or hydroxide ion of opposite charge.
void SCLOCA();
// The cation, anion and neutral lists of the ion-interaction model.
void IONLOCA();
// Groups of complex species and the complex key of every reaction.
void CPXSET();
// Checks the critical data of the vapour-phase species, supplies missing Rackett parameters and
// builds the pair pseudo-critical temperatures (warnings 17 to 19 for missing data).
void RACSET();
// The last biological entry of type 1 (IBIOT1) and the last of types 2 to 4 (IBIOT2); 0 when none.
void BIOHET();
// The derived-property table: 22 fixed entries, then one per selected species.
void LAP25();
// Marks for the hydrocarbon variant of the equation of state: heavy hydrocarbons (1), the
// H2SVAP (2) and CO2VAP (3) species; nothing without either of those two.
void MAPHYDRCARB();

}  // namespace elec

namespace modelfile {
// Number of materials MATSET will list for the model read so far.
int material_count();
}  // namespace modelfile
