// Key-variable set-up of a case: the special-variable locator LAP6, the key-variable table
// LAP17 (NIVT) and the fix/free codes of the key variables LAP21, with the two name helpers
// they share (MOVEX, CORDDR) and a count of the unknowns they leave for a loaded model.
// All results are module data (data/modules/setup.def and the records they name).
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace elec {

// Stem of a name: SRC(I1 : p - 1) appended to DEST at IPOS (IPOS advanced by the characters
// taken), p the start of the first class ending of SRC(1 : I2) found in the order PPT, VAP, AQ,
// ION, IN, OUT, SOL, SUS, CPI, CPM; else its first "."; else two before its first "LT "; else
// I2 + 1. Characters that would land outside DEST are not written.
void MOVEX(std::span<char> DEST, int& IPOS, std::string_view SRC, int I1, int I2);

// Composition of species ISPEC without its water of hydration (HYDRA), sorted by material
// code: N entries in ICODES / COEFS (the rest 0).
void CORDDR(int ISPEC, int& N, std::array<int, 10>& ICODES, std::array<double, 10>& COEFS);

// Locates the model's special variables by name (keyword slots, inflow, equilibrium-constant,
// species and surface-site variables), renames the equilibrium-constant variables after their
// reactions, classifies the species (NVTYP), reads hydration numbers (HYDRA), groups solids
// of identical dry composition (NPRE) and converts the expression tables' function numbers
// and argument entries to integers.
void LAP6();

// Fills the key-variable table NIVT: the 31 special unknowns, the inflow variables and their
// X / Y / Z parts, the species variables and the second-liquid species variables.
void LAP17();

// Unknown (KV row 5 = 1) or fixed (2) code of the key variables for the case's IFLASH and
// IVOLUM; TARGET receives FIXVAR for the pH-target codes.
void LAP21(double& TARGET);

// Enlarges the value vector AV and the vectors beside it, keeping their values: to exactly NEW
// entries when NEW >= 1, else by one fifth.
void ALLAVEC(int NEW);

}  // namespace elec

namespace setup {

struct UnknownCount {
  int unknowns = 0;   // named variables with KV(5, i) = 1
  int algebraic = 0;  // equation-table entries with KE(1, e) = 1
};

// For the model loaded by READDB and the engine storage allocated (ALLELEC): runs LAP6, LAP17
// and LAP21 with IFLASH = iflash and IVOLUM = ivolum, counts the unknowns and the algebraic
// equations, and puts KV row 5, IFLASH and IVOLUM back as they were, so the model stays as
// read. The other results of the three routines (slots, NIVT, VAPOR, VELIM, ISETU) stay
// as they left them. Assumes what a set-up has at that point: the per-variable fixed flags NFIX
// as the case left them (all 0 after the reset of a set-up, and no calculation type below 9
// fixes "VOL"), no code-99 exchange list, the heat-transfer switch off. A variable that LAP21
// does not name keeps the code the file gave it. Stops (FTNSTOP) when the engine storage of
// the set-up is absent, as after a read into the reader's tables alone.
UnknownCount count_free_unknowns(int iflash, int ivolum);

}  // namespace setup
