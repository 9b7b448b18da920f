// The chemistry-model file reader.
//
// `READDB(0, IERR)` reads the model file whose name the engine left in the model-file name
// buffer (the model name, left-adjusted, trimmed, followed by ".dbs", lower case) into the
// module records, and runs the derived-table steps at their places in the file. IERR is 0 on
// success and 1 when the file is refused: not found, a version the engine does not read, a
// databank newer than the engine, or any malformed or truncated part, any count larger than
// the table it fills. Every refusal leaves one message naming the file, the line and the
// section (`modelfile::read_failure()`), closes the file, and leaves `model_loaded()` false,
// so that nothing goes on as if a model were loaded.
//
// A full read covers the file from its version line to the variable names, with every derived
// table, the molar-mass check and the reaction variables, and for a mixed-solvent model its
// mixed-solvent model section and its transport-property section.
// A call with MODE 1 or more is the short re-read: the control block found by its marker line
// ("NPAR=MODEL"), the expression counts after "NPAR2=EQN" and the model counters after
// ":N=KORA "; everything else keeps its contents and no derived step runs. A file without the
// first marker leaves everything as it was (IERR 0); one without a later marker is refused.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace elec {

void READDB(int MODE, int& IERR);

}  // namespace elec

namespace modelfile {

// The control block of the model read last: items 1 to 123 as read and adjusted, and the
// switches derived from them that the engine's later steps read.
struct ControlBlock {
  std::array<int, 124> item{};  // item[k], k = 1..123
  int item_count = 0;           // items the file held: 104, 117 or 123
  int lappl_switch = 0;         // 1 when item 10 was negative
  int solver_switch = 0;        // 2 with organic-liquid names (item 15)
  int vapour_count = 0;         // second copy of NP for the solver
};
ControlBlock& control_block();
inline int control_item(int k) { return control_block().item[static_cast<std::size_t>(k)]; }

// The name of the vapour mole-fraction variable of model species I: "Y" + the stem of its name
// (the part before "VAP"); empty when I is not a vapour-class species.
std::string vapour_fraction_name(int I);
// The message of the last refused read; empty after a successful one.
const std::string& read_failure();
// True after a successful full read, false after a refusal (and before any read).
bool model_loaded();
// The file version of the last read (0 for a file without a version line).
double file_version();

// The version of the model-file format that this engine reads (the highest file version it
// accepts).
double engine_version();

// The file version given by line 1: `present` is false without "VERSION", `readable` false
// when the number after it cannot be read.
struct VersionLine {
  bool present = false;
  bool readable = true;
  double version = 0.0;
};
VersionLine scan_version_line(std::string_view line);

// Number of control items a file of this version holds (104, 117 or 123); 0 for a version
// between 9.0 and 9.1, which has no defined layout.
int control_item_count(double version);

}  // namespace modelfile
