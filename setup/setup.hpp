// Key-variable set-up of a case: the special-variable locator LAP6, the key-variable table
// LAP17 (NIVT) and the fix/free codes of the key variables LAP21, with the two name helpers
// they share (MOVEX, CORDDR) and a count of the unknowns they leave for a loaded model.
// All results are module data (data/modules/setup.def and the records they name).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

#include "base/array.hpp"
#include "base/fstring.hpp"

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

// Class of a name from its ending: 1 IN, 2 AQ, 3 ION, 4 PPT, 5 H2O, 6 OUT, 7 SOL, 8 O,
// 9 a trailing digit, 10 VAP, 11 SUS, 12 LT, 15 CPI, 16 CPM, 0 none (and for a blank name).
int ENDCHK(std::string_view NAME);
inline void ENDCHK(std::string_view NAME, int& ICLASS) { ICLASS = ENDCHK(NAME); }

// Three-way comparison of S1(IP1 .. IP1 + LEN - 1) with S2(IP2 .. IP2 + LEN - 1): IRES -1,
// 0 or +1; a length of 0 or less compares equal. Characters past a string's end are blanks.
void QOCOMP(std::string_view S1, int IP1, std::string_view S2, int IP2, int LEN, int& IRES);

// The first species whose name's first IN - IP + 1 characters equal NAME(IP:IN); 0 when none
// and when the part is empty.
int NAMCOM(std::string_view NAME, int IP, int IN);

// IFLAG 1 when NAME is a vapour-phase variable ("V", "YH2O", "LYH2O", "Y" or "LY" + the stem
// of one of the species 1 .. NP + 1), else 0; a species name is never one.
void VAPVAR(std::string_view NAME, int& IFLAG);

// NKLOC(i): the species named by reaction i's name without its first letter, when it is one.
void LAP26();

// Position of material code ICODE in MATYP(1..NMATYP); 0 when absent.
void MATLOC(int ICODE, int& IPOS);

// Material totals of the inflows and material presence (SUMSPE, MATPRS), through the redox
// groups and the reactions.
void LAP1();
// Species that can exist with the present materials (NELIM3G, IELIM, IELIM2) and the
// vapour-completeness flag.
void LAP2();
// Redox check: species carrying a material present only through a redox group stay only while
// an unbroken reaction holds them; redox flags of the reactions.
void LAP4();
// Warning about a redox material that no species holds but an inflow brings.
void LAP5();
// Species of each reaction equation and second-liquid equation (NEQSPE).
void QOSET0();

// Exchange species (NXSPEC), the equation-count correction of their media (NXCORR) and the
// reactions that form them (NXREAC).
void IONEXCHK();

// Copies each derived-property variable's switch PRPFLG onto the define equation that
// computes it (NDEFEN).
void SETDEFS();

// Value-vector layout of a set-up pass: the ordering list NORDV by variable kind and
// equation type, the value positions (KV row 8, KE row 4), the sections NADIR, the block
// order IBLKOR; the values through SPVALS.
void SPINX3(const base::Array<int, 2>& NEQSIZ, int NZTAB, int NS);

// Fix/free exchange of a multiple case: swaps the value positions of the variable pairs
// ICHG1/ICHG2 and renumbers the unknowns to positions 1..n in variable order.
void CHANGE();

// Grows the value vector AV and its parallel vectors AVLOW, AVUPP, AVLAST to at least NEW
// entries (NEW 0: by a fifth), keeping the values and moving the 11 reserved slots at the old
// end to the new end.
void ALLAVEC(int NEW);
// Forgets how far the value vector and its bounds were last cleared: the first set-up pass
// after a model load clears them in full (the storage they lie in may hold an earlier
// model's values beyond the new model's layouts).
void FORGET_CLEARED_VALUES();

// The set-up executive of one try (IFLAG set to 0 when ICTRL(76) is -100).
void SPEXC1(int& IFLAG);

// Switches the derived-property variables of the model on (PRPFLG 1) or off (2) by property
// codes ICODES(1..N) and sets the property switches; NROWS the rows scanned.
void PROPCAL(int N, const int* ICODES, int& NROWS);
void PROPCAL_S(int N, int ICODE, int& NROWS);

// Species tables, amine model, coefficient and pair tables of a set-up pass.
void SPEXIN();
// Under the mixed-solvent model (MSESW 1): for a point without water inflow (VALI(1) not
// positive), no biological or kinetic reactions and no multiple case, replaces the model's
// reactions by formation reactions generated from the species the inflow's materials can form
// at TC (C) and P (atm), with their constants; otherwise puts the model's reactions back when
// generated ones are in force. A generated set that would not fit the model's tables leaves
// the model's reactions in force and says so. IERR is always 0.
void GENEQA1(double TC, double P, base::Array<double, 1>& VALI, int& IERR);
// Case section of the stand-alone run input (read from unit IRUNUN up to "END", "REGRESSION"
// or the end of the input): titles, settings, fixed and free marks, the species
// specifications, the water analysis, sensitivity requests (copied to unit 7) and the value
// texts of the inflow variables: VALTXT(1) the temperature, VALTXT(1 + k) input species k,
// VALTXT(NI + 2) the pressure. IEND 1 when the section ended with "END" or "REGRESSION".
void LAPRD(base::ArrayRef<base::C80, 1> VALTXT, int& IEND);
// ICOMM 1 for a blank line or one whose first non-blank character is ";"; otherwise the line
// from its first ";" on is blanked.
void COMMEN(std::span<char> LINE, int LENGTH, int& ICOMM);
// One water-analysis line ("LAB "): an analysis value or the balancing ions; IERR 1 when the
// line was rejected (with its message; nothing stored).
void LAREAD(std::span<char> LINE, int LENGTH, int& IERR);
// Takes the "INCR" and "REPE" phrases out of a case-section line into the increment list;
// IERR 1 for a rejected line (with its message).
void LAP14(std::span<char> LINE, int LENGTH, int& IERR);
// Writes the later cases of the increment list to unit 7 (value records, "END" after each
// step) and empties the list; nothing while no entry has a repeat count.
void LAP15();
// Empties the increment list from entry KEEP + 1 on (names blank, values and counts 0) and
// leaves KEEP entries.
void drop_increments(int KEEP);
// Equation-model section of the run input (unit 7 when ELECMD is set, else unit 5) up to its
// "END" card: control cards, variable and array-element cards (NZTAB counts the element-table
// rows; 0 at the first point), print lists and gain requests. ICTRL(81) -1 at the end of the
// input.
void SPIN(int& NZTAB);
// Reads cards until one that SPIN finishes (KIND: 2 INCLUDE, 3 END, 15 EQUATIONS, 16
// ITERATIONS, 23 ERROR, 26 VARIABLES, ... as the keyword table gives; 1 a variable card); WORD
// keeps the name of the last variable card for continuation cards.
void SPRCRD(int& NELEM, std::span<char> LINE, int& KIND, base::C16& WORD);
// Removes the blanks around every "=" of LINE.
void SPGAIN(std::span<char> LINE);
// Rewrites a variable card into the element layout (name 1-16, type 26-35, first subscript
// 36-40, last subscript 56-60) and gives its value text; IERR 1 for a rejected card.
void SPVAR1(std::span<char> LINE, const base::C16& WORD, int& IERR, base::C16& VALTXT);
// The subscripted form of SPVAR1: the layout into OUT.
void SDIMEN(std::string_view LINE, std::span<char> OUT, const base::C16& WORD, int& IERR, base::C16& VALTXT);
// Stores a card in the element layout: type, value, bounds XLB / XUB, element-table rows.
void SPSUB7(std::string_view LINE, int& NELEM, double XLB, double XUB, const base::C16& VALTXT);
// A(IA : IA + NC - 1) = B(IB : IB + NC - 1), then A(IA + NC : IEND) blank.
void NOVE(std::span<char> A, int IA, std::string_view B, int IB, int NC, int IEND);
// Removes the blanks of A(1:NC), the rest filled with blanks.
void PDPACK(std::span<char> A, int NC);
// Finishes an "INCLUDE" (2), "EQUATIONS" (15) or "ITERATIONS" (16) card.
void SPINH1(int KIND, std::string_view LINE, int& NRANGE);
// Adds a variable, or the variables a pattern with one "*" matches, to the print list.
void PRLIST(const base::C16& NAME);
// Reads a "GAIN" request (the card in LINE, further lines from IUNIT up to "LISTEND") into
// NSEN and SENSTD; LINE receives the closing line.
void SPSEN1(std::span<char> LINE, int IUNIT);
// Balances the water analysis of the case (ANLVAL) by the criteria IBALIO, reports it and
// leaves the laboratory inflows in LABIN; a balance that needs a negative value stops the run.
void LABAL();
// The case driver of stand-alone runs and its iteration settings.
void LAPPL();
void FLLAP(int& NZTAB);
// Regression points: binds the declared data-set variables and parameters to model variables
// (once) and, when the current point's data set differs from the previous point's, fixes the
// new set's independent variables and makes its dependent ones unknowns (lists ICHG1 / ICHG2
// with NCHG1 / NCHG2).
void REGCHK();
// Initial values of a solve: the call start, the set-up pass, the saved-value start or the
// algorithmic estimate, and the loading of the estimate into the start values XVARINI of the
// variables. NZTAB receives the rows of the vector-variable table ZTAB (0 when none). NERR
// carries the outcome: 49 (minimiser start failed), 54 (abort) and 66 (fixed volume beyond
// reach) end the call before the loading.
void TRALAP(int& NZTAB);
// Fixed/free flags NFIX, NFREE of the key variables for the calculation type IFLASH.
void FIXFRE();
// Saved values of a guess: dropped (NINIT 0) when a present material has no carrier among the
// species with a positive saved amount; else species holding an absent material get 0.
void LAP18();
// Each trial precipitate PPTVAL capped at 0.1 x its material's total / coefficient; 0 when a
// material is absent.
void LAP19();
// On a retry: the bounded-variable mark becomes the first material code of the species it
// names other than hydrogen and oxygen (0 when it names no species).
void LAP3();
// Second-liquid start amounts of the neutral aqueous inputs: min(1e-6 x total, 1e-5 x inflow),
// at least 1e-7.
void LAP12();
// Values of the species variables after the elimination: -300 (log) or 0 for excluded
// species, -16 for a restored species whose log value is below -299.
void LAP9();
// The four named parameters of each surface site ("SURCSSA", "SURCMW", "SURCC1", "SURCC2" +
// the site number) into the site's parameter table.
void CPXSET2();
// Floor of 1e-15 under every positive species estimate.
void LAP23();
// Hook of the redox start; does nothing.
void LAP24(int TWOLIQ, base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> BSTVAL,
           base::ArrayRef<double, 1> ORGINI, double ORGTOT, double VAPOR);
// Trial precipitates of an estimate pass added to PPTVAL without over-using a material; NREV
// the number of significant additions; IFIRST 0 on the first pass of a set-up.
void LAP20(int& NREV, int& IFIRST);
// Dissolved species of the estimate scaled down per over-used material.
void LAP22();
// Uniform start 1/n of the vapour species when none has an estimate.
void LAP13();

// Hook of the phase-inclusion analysis for a table of results over several cases; that table
// is never filled, so the call has no effect.
void SCLRES();

// Regression input of a later case of a multiple case.
void SPRGEC();
// Loads the regression parameters and the current point's independent and measured values
// into the value vector.
void SPRGIN();
// Observables of the current regression point IRGPT: CALC(s) its calculated value and RES(s)
// its weighted residual, s = 1..NOBS; a point with more observables than the arrays hold uses
// the first that fit and says so.
void REGOBJ(int& NOBS, base::ArrayRef<double, 1> RES, base::ArrayRef<double, 1> CALC);
// Standard-state property ICODE (1 volume, 2 heat capacity, 3 Gibbs energy, 4 enthalpy,
// 5 entropy) of the species named after the first underscore of NAME(1:LEN), at the current T
// and P; 0 when it cannot be formed.
void STDPROP1(int ICODE, std::string_view NAME, int LEN, double& VALUE);
// Activity product of the electrolyte of ion NAME(1:LEN) and its reference counter-ion under
// the mixed-solvent model; 0 when it cannot be formed.
void REGMACT(std::string_view NAME, int LEN, double& VALUE);
// IMODE 2: saves AV(1..N) as the values of regression point IPOINT (not after a failed solve);
// otherwise restores them when the point's values are marked saved.
void REGSV(int IMODE, int IPOINT, int N);
}  // namespace elec

namespace setup {

// The variable name the parts make one after the other, cut or blank-filled to the names'
// length: the names the locators build from species names, with no string put together.
inline base::C16 joined_name(std::initializer_list<std::string_view> parts) {
  base::C16 out;
  std::size_t at = 0;
  for (const std::string_view p : parts) {
    const std::size_t n = std::min(p.size(), base::C16::length - at);
    std::memcpy(out.data() + at, p.data(), n);
    at += n;
  }
  return out;
}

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

// Whether the inflow code IVOLUM is one of a case that computes the amount of one inflow: 0
// (a given volume), 6 (a given pH) and 7 (a given species amount).
inline bool adjusts_inflow(int ivolum) { return ivolum == 0 || ivolum == 6 || ivolum == 7; }

// The inflow that such a case computes: the last input species whose part of the adjusted
// stream (FINYVL) is not zero, and the variable that holds its inflow (NIVT entry 50 + i).
// Both 0 for any other case, when no input species has such a part, or when the model has no
// inflow variable for it.
struct AdjustedInflow {
  int input = 0;     // input species
  int variable = 0;  // its inflow variable
};
AdjustedInflow adjusted_inflow();
// LAP21 as the set-up of call mode 4 (FLLAP) applies it: the same base codes and inflow codes,
// with that mode's table of calculation types: IFLASH 7 leaves the key variables to the
// exchange list (FLLAP applies it after this call), 8 fixes "H2O" and frees "T", and every
// other code above 6 is taken as 1.
void host_key_statuses(double& TARGET);

// Oxidation state written in a material name, as the equation generation reads it: the number
// in parentheses ("FE(+3)", "S(-2)"), else the number after "+" ("FE+3"), else the number
// starting at a "-" that is not the first character ("S-2"); 0 when none is readable.
double material_valence(std::string_view name);

}  // namespace setup
