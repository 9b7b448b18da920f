// Result reports: the molecular flows of a solved point (the flow map, the conversion of the
// liquid fraction unknowns into species amounts, the exchange and surface species, and the
// liquid composition expressed as inflow amounts) and the solver layout lists they read.
// All results are module data (CTRA2A, CENGIN) unless an argument says otherwise.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

// Intermediate print of the solver's state at iteration ITER (selection ISEL).
void SPPUT1(int ITER, int ISEL);
// Final values of the variables of the print list (CSOL8A.PRSEL), to the terminal unit and the
// message file while their switches are positive.
void PRPRIN();
// Every named variable with its kind, value slot and value: to the console for unit 6, else
// to the unit (VARPRI) or to the message file whatever the unit's number (VARPRIX).
void VARPRI(int IUNIT);
void VARPRIX(int IUNIT);

// Builds the solver layout lists of CENGIN (NINVAR, IVAPL, IORGL, the solid list, IPHCOD,
// INFROW, IHYDIN, IVARSP) from the layout when CENGIN.LAYSTP differs from the stamp of their
// last build or the model's counts no longer fit them.
void FLOLST();

// Flow map: MAPFLO (which variable feeds each cell of FLOWS), MAPSOL and IHYDIN. Rebuilt when
// the temperature cell is empty or the layout stamp has changed since its last build.
void FLOMAP();
// First-liquid species amounts (mole fraction times LIQMOL) into SPAMT(1..NU), 0 elsewhere.
void FCONV(base::ArrayRef<double, 1> SPAMT);
// Second-liquid species amounts (exp of the log mole fraction times TOTO) into SPAMT.
void FCONV1(base::ArrayRef<double, 1> SPAMT);
// Moves the exchange and surface species (CPI, CPM) out of the first-liquid amounts SPAMT
// into the solid column of FLOWS and stores their enthalpy and volume shares.
void SCFLOW(base::ArrayRef<double, 1> SPAMT);
// IDIFF = 0 when inflow INFL and species ISPEC have the same composition, else 1.
void MATCK(int INFL, int ISPEC, int& IDIFF);
// IVAL = the inflow of the exchange pair (I, J) or (J, I), 0 when the pair is not listed.
void SCFIND(int I, int J, int& IVAL);
// The liquid of species amounts SPAMT(1..NU) as inflow amounts XIN(1..NI) with the same
// material totals.
void MOLLIQ(base::ArrayRef<double, 1> SPAMT, base::ArrayRef<double, 1> XIN);
// The report banner: engine name and version, the run's title lines, the model's description
// lines under the option "MODT", and the summary heading; a page feed before the first case.
void ELHEAD();
// Title lines 1..N of the console heading store (CENGIN.TITLIN) to the console.
void WRLINE1(int N);

// The stream report's lists (CENGIN.LST..., counts NLS...), row counters (NINF1, NINF2,
// NSLDROW, NSLDEND) and single values (CENGIN.R...) of the solved point, then ECOUT1(IARG).
void ECOUT(int IARG);
// Prints the main results report from what ECOUT prepared: banner, summary lines, kinetics and
// biological sections, stream table, activity tables and diffusivity tables. IARG positive
// with the Meridox host skips all but the stream table.
void ECOUT1(int IARG);
// The printer that ECOUT hands the prepared lists to: ECOUT1 unless a test puts its own.
extern void (*ECOUT_PRINTER)(int);
// The kinetics section of the results report, through the report line store.
void KINPRI();
// The biochemical-reaction section of the results report.
void BIOPRI();
// The activity-coefficient and K-value tables, through the report line store, to the message
// file.
void PRTACT();

// Output kinds of the report (CSOL4A.A10): for the k-th variable with exactly one value, 2 when
// the solver solves for it at this point (solved_for), else 1. Nothing in call modes 4, 5.
void LNKOUT();
// True when the solver solves for named variable I at this point: the unknown kind (1) of its
// row of the variable table, which the layout of the point sets.
bool solved_for(int I);
// Rewrites the NAME = value U lines of the run input (unit 8) with the final values
// of the variables, then writes the plot record unless the call mode is 8.
void ENDPRI();
// The plot records of unit 14 ("<model>.plt"): the header at the first point of a run, then
// one values record per point.
void ECSPLT();
// A new run of plot records: the next ECSPLT writes the header again.
void ECSPLT_RESET();
// NAME = the name of variable I when it is plottable, else blanks.
void GRASAN(std::span<char> NAME, int I);
// Scaling-plot columns: MODE 1 builds their names (NSC out), MODE 2 their values.
void SCLPLT(int MODE, int NUMAX, int& NSC, std::vector<std::string>& NAMES, std::vector<double>& VALS);
// Blanks characters I1 to I2 of STR.
void BLFILL(std::span<char> STR, int I1, int I2);
// Summary of results and the molecular-flow table.
void MPRINT();
// Variable I for the stream report: NAME(1:16), its value with the report's corrections (ln
// of the water mole fraction added to a first-liquid activity coefficient, the second-liquid
// log mole fraction to a type-29 one, a log K moved to the other concentration scale), KIND
// "UNKNOWN" or "INPUT", IHOLD (several values), ITYPE (class code) and COMP (0). ISKIP = 1
// and nothing else set for a variable with more than one value.
void LNKSUB(int I, std::span<char> NAME, double& VALUE, std::span<char> KIND, int& IHOLD, int& ITYPE, int& ISKIP,
            double& COMP);
// Exchanges entries I and J of three parallel report lists.
void SWITCH(base::ArrayRef<base::C16, 1> NAMES, base::ArrayRef<int, 1> LENS, base::ArrayRef<double, 1> VALUES, int I,
            int J);
// Sorts entries I1..I2 of the lists by name (ascending; equal names are exchanged too).
void ASORT(base::ArrayRef<base::C16, 1> NAMES, base::ArrayRef<int, 1> LENS, base::ArrayRef<double, 1> VALUES, int I1,
           int I2);

// Result quantity by code: N values into VALUES(1..); IERR 1 for an unknown code, a quantity
// that is not available, or an answer longer than VALUES (N then holds its length).
void EQSOLD(int ICODE, int& N, base::ArrayRef<double, 1> VALUES, int& IERR);
// EQSOLD for a code of one value; a code that returns a list gives IERR 1.
void EQSOLD_S(int ICODE, int& N, double& VALUE, int& IERR);

// Dynamic call mode 6 (data set by the dynamic host, CENGIN rows of DYHIST): when IFLAG is not
// 0, DYPROF fills VALUES with the current values of the profile variables (and, after the first
// profile name beginning "AC_", the species activities) and DYPROF1 copies NSRCV entries of SRC
// into DEST after the first profile name beginning "SC_"; neither writes past its vector.
// DYHIST writes the history log: a section marker, or after a failed point (failure flag IHSTFL
// 1) the diagnostic block and the variable dump. IDYMAP(KIND, I) is entry I of unit list KIND
// (1 to 5), 0 outside the lists.
void DYPROF(int IFLAG, base::ArrayRef<double, 1> VALUES);
void DYPROF1(int IFLAG, base::ArrayRef<double, 1> DEST, base::ArrayRef<double, 1> SRC);
void DYHIST();
int IDYMAP(int KIND, int I);

}  // namespace elec
