// Creation and release of the engine's dynamic module arrays.
//
// Every routine here works from the module tables (data/modules/*.def): a module's arrays form
// one allocation block of the routine that owns the table file, in table order; a block is made
// of guard groups, and a group is present exactly when its guard array is. A mode below 1
// creates every absent group (arrays filled with 0, 0.0 or blanks), 1 or more releases every
// present group, matrix-store arrays first. ALLELEC3 has its own mode rule (see below).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace elec {

// The whole allocation step: the blocks of its own table, then (release only) ALLGAMM, then
// ALLELEC1, ALLELEC2 and ALLELEC3, each with the same mode.
void ALLELEC(int MODE);
// The property work vectors of CSOL134.
void ALLELEC1(int MODE);
// The second table of blocks (solution state, case, output, mixed-solvent tables, ...); its
// release-only blocks release the arrays that their users created at run time.
void ALLELEC2(int MODE);
// End-of-file flags, the log K cache, the input-species table, the message line buffer and
// the collected message lists. Mode 0 creates what is absent and keeps what is present; any
// other mode (negative values included) releases, the message lists only while both list
// counts are 0, so that pending messages are never lost.
void ALLELEC3(int MODE);
// Work arrays of the mixed-solvent activity model (created on demand by its routines), then
// ALLGAMM1 and ALLGAMM2 with the same mode.
void ALLGAMM(int MODE);
void ALLGAMM1(int MODE);
void ALLGAMM2(int MODE);

}  // namespace elec

namespace data {

// The allocation routines that own blocks.
enum class Step { ALLELEC, ALLELEC1, ALLELEC2, ALLELEC3, ALLGAMM, ALLGAMM1, ALLGAMM2 };

// Storage held right now: ordinary arrays present and their bytes; matrix-store arrays held
// dense and their bytes.
struct StorageUse {
  int arrays = 0;
  std::size_t bytes = 0;
  int stores = 0;
  std::size_t store_bytes = 0;
};

// What one module's block holds now (zero for a module without a block).
StorageUse block_use(std::string_view module);
// What the blocks of one routine hold now.
StorageUse step_use(Step step);
// The modules of a routine's blocks, in block order.
std::vector<std::string_view> step_blocks(Step step);

// Releases the arrays of a module's block (matrix-store arrays through the matrix store) and
// creates them again, filled, with the problem-size parameters as they are now. For the arrays
// sized by counts that the model file gives (the Pitzer, kinetic, biological, surface and
// further parameter tables): the reader sets the parameter to the model's count and calls
// this before it fills the block. Arrays created at run time by their users are released. A
// block whose framework is not selected is left alone, and so are the message lists while
// messages are pending.
void recreate_block(std::string_view module);

// The bytes that recreate_block(module) would create with the problem-size parameters as they
// are now (arrays that their users create at run time excluded). Counted in floating point, so
// that sizes from absurd parameters are refused before anything is created.
double block_bytes_needed(std::string_view module);

// A fresh engine state: every dynamic array released (the message lists and the arrays that
// users created at run time included, matrix-store arrays through the matrix store) and every
// module scalar and fixed array of the tables (the services' state included) back at its value
// at load; the problem-size
// parameters return to their presets. ALLELEC(0) then creates the storage anew.
void fresh_state();

// The state that the storage step leaves. The first ALLELEC with mode 0 after the start (or
// after a release or a fresh state) keeps every module scalar and fixed array, the problem-size
// parameters and which arrays exist at which extents (the caller's settings written before it
// included); a release or a fresh state drops it. A model load returns the engine to it before
// the model is read (restore_storage_state), so that the load gives what a first load in a new
// process gives: arrays back at their kept extents and cleared (or filled with their value),
// arrays that their users created since released, scalars and fixed arrays at the kept values.
// Left as they are: the services' state (units, print switches, trace level, message state),
// the debug switches, the collected message lists and the layout stamp, which is never given
// twice. Nothing happens while no state is kept.
void keep_storage_state();
// The modules that a model load leaves as they are (listed above).
bool kept_by_load(std::string_view module);
void drop_storage_state();
// Releases every array that its user creates at run time (the modules outside the allocation
// tables), as a new process starts without them.
void release_run_time_arrays();
bool storage_state_kept();
void restore_storage_state();

// Switches of the storage step's shortcuts, each on by default; a test turns one off to check
// that the values the engine reads stay the same.
struct StorageShortcuts {
  // Clearing a large numeric array hands its whole pages back to the system, which gives them
  // again as zero pages when they are next read or written, instead of writing a zero into
  // every element: storage that a model never uses is then never made resident. The same switch
  // covers the regression program's work tables: the numeric ones come from zero pages, the
  // per-point species names are created for each block's points instead of for 2000 at the
  // start, a point's pair table is copied over its own species only (the rest of it is never
  // written), and the limiting-data tables are not cleared before their first reading. It
  // also covers the zeroed area (base/zeroed.hpp): the first storage step lays its numeric
  // arrays out there and a model load clears them by clearing the area; with the switch off
  // every array is created on the heap and cleared element by element.
  bool zero_pages = true;
};
StorageShortcuts& storage_shortcuts();

// Every byte of [P, P + N) set to 0 (the zero-page shortcut where it applies).
void clear_bytes(void* p, std::size_t n);

}  // namespace data
