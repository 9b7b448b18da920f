// Readers of the transport databank files in the run's working directory:
// "LIMCON.DAT" (limiting ionic data), "BINPAR.DAT", "VISPAR.DAT", "DIFPAR.DAT" (species-pair
// parameters), "VPURE.DAT", "VISSOL.DAT" and "CONPAR.DAT" (solvent data). Each file is read
// and indexed once per run; the tables they fill live in the work area (dw()).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/array.hpp"

namespace elec {

// The directory that holds the run's files ("." by default) and a path inside it.
void set_run_dir(std::string dir);
std::string run_path(std::string_view name);
// Forgets the files read so far (the start of a run).
void reset_databanks();

// "LIMCON.DAT".
void GETSOL();  // the run's solvents: NSOLV, SOLNMS
void RDLIMC();  // limiting tables of water, neutral aqueous species and ions
void RDLIMV();  // limiting tables of ions (viscosity runs)
void RDLIMB();  // B-coefficient parameters BVLIM and constituents
// The line (1-based) of the name record of the entry that the tables above take for species
// S in solvent V; 0 when the file has none.
int lim_entry_line(std::string_view S, std::string_view V);

// The text of that name record; empty when the file has none.
std::string lim_name_record(std::string_view S, std::string_view V);

// What the readers of the file passed over (text after the values of a record), as warning
// texts; each is returned once.
std::vector<std::string> lim_file_warnings();
// The line (1-based) of the name record of the entry taken for species S in solvent V when
// its B-coefficient fields (columns 21-50) are blank; 0 otherwise.
int lim_b_blank_line(std::string_view S, std::string_view V);

// "BINPAR.DAT", "VISPAR.DAT", "DIFPAR.DAT".
// A "BINPAR.DAT" set that RDBINP took: its species pair, the line of its name record and its
// upper and lower temperature limits (K).
struct PairRange {
  std::string a, b;
  int line;
  double up, lo;
};
const std::vector<PairRange>& pair_ranges();
void RDBINP();  // BINTAB, TMAXB, TMINB over the selected species list
void RDVISP();  // VISTAB over the model species of types 2 and 3
void RDDIFP();  // DPAR over the model species of types 1, 2 and 3
// What the run would pass over in "BINPAR.DAT" (code 1) or "VISPAR.DAT" (code 2), as warning
// texts: an entry that names a species the model lacks or whose parameter record does not read
// in its fixed columns.
std::vector<std::string> pair_file_warnings(int code);
// True when the file of CODE holds entries but none for the species pair (A, B) in any pair of
// the run's solvents (a file without entries gives no pair parameters on purpose).
bool pair_entry_missing(int code, std::string_view A, std::string_view B);
// The line (1-based) of the name record that RDPARF takes for the pair (A, B) and the
// solvents (S1, S2) in the file of CODE; 0 when none.
int pair_entry_line(int code, std::string_view A, std::string_view B, std::string_view S1,
                    std::string_view S2);
// The stored parameters of one pair for property code 1, 2 or 3 into P (from P(1)); NOTFND is
// 1 when no set matched (P then keeps what the caller put there).
void RDPARF(int IPROP, std::string_view A, std::string_view B, std::string_view S1,
            std::string_view S2, base::ArrayRef<double, 1> P, int& NOTFND);

// "VPURE.DAT", "VISSOL.DAT", "CONPAR.DAT".
void RDVPUR();  // VPDEN, VPEPS, VPVIS, VPFORM
void RDVSOL();  // VSOLP, VSOLG (the file is created empty when missing)
void RDCONP();  // CPARP, CPARG over the selected species list

}  // namespace elec
