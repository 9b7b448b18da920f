// Work of the initial estimate that is skipped, or storage kept, because its result is never
// read or is already at hand (initial/initres_eval.cpp, initial/initres_setup.cpp).
#pragma once

namespace elec {

// Switch of the initial estimate's shortcuts (default on). With it off every step runs as
// without them; the values are the same either way.
// - INITRES assembles the residuals and the Jacobian (RESIN, AJACIN, NEQIN, NCOLPH) only for
//   the Newton step (mode 1), not also before the vapour estimate (mode 2), the scaling
//   tendencies (mode 3) and the activity updates (modes 4 and 5). Nothing reads what those
//   assemblies leave: only the Newton iteration and its difference Jacobian (PERTSLV) read
//   them, each right after a mode-1 assembly on a cleared Jacobian, and a new pass makes the
//   work arrays afresh.
// - The activity updates (modes 4 and 5) and the scaling tendencies without the pre-scaling
//   (mode 3) do not write the species amounts (XSPEC, XLIQ2) from the unknowns: they read the
//   unknowns, and each caller writes the unknowns over those amounts (INITSLV's copy back) or
//   assembles again from them before anything reads them. Only a model whose unknowns include a
//   complex species, whose Coulombic term reads the amounts of the liquid, has them written.
//   The second liquid's least amount, which the same step decides, is decided either way.
// - The property state handed to the liquid activity update (EQPROP reads its 2 MAXSPE + 10
//   entries, never writes them) is a vector kept between calls that is zero outside the
//   species amounts; each call writes the amounts and sets them back to zero when done, instead
//   of zeroing the whole vector every time. A call made while the kept vector is in use gets a
//   fresh one.
// - Within one run of the initialisation solver the liquid activity update (code 2 without the
//   exchanger's activities, whose code 33 also writes the exchanger's variables) hands back the
//   coefficients of its last call when it is given bit for bit the same amounts, temperature,
//   pressure and regression switch: a pass whose Newton iteration ends where it started gives
//   the update the inputs of the pass before. The switches EQPROP sets (KREFRESH, LAGSW) are
//   set as that call left them. The kept result is dropped when a run starts and when it ends,
//   so nothing passes from one call to the next (initial/initres_eval.cpp, RunScope).
// - Within one run the set-ups keep the assembly's lists of the unknowns carrying each material
//   and of each reaction's participants: they are made from the model's tables, which a run
//   does not change, and the material lists are made again whenever the unknowns or the
//   materials differ from those they were made for. A run starts and ends with none.
// - The set-up's work arrays (CSOL139, CSOL150: made at every set-up, their storage kept between
//   runs) and the run's per-species arrays (UNKIN, XSPEC, XVAPIN, SCTIN, GAMLN1, GAMLN2, UNKL2,
//   XLIQ2, DISTLN, IPPTIN, IPRESN: made at every run) are written only at species and unknown
//   numbers (1..NU) and at material numbers (at most ten per inflow species); the readers read
//   no further. A creation that finds the
//   storage an earlier one cleared clears only those entries, and those an earlier model's
//   bounds allowed (numerics/kept_storage.hpp, create_leading); the rest still holds the zeros
//   or blanks of the last whole clear. Other storage is cleared whole. A set-up that finds
//   every set-up array at the storage and extents the last set-up left (the set-ups of one run)
//   clears those entries without looking the arrays up in the kept storage.
// - The set-up leaves the materials' names (ELNAM) blank instead of looking each material's
//   code up in the element table: nothing reads them.
// - Within one run of the initialisation solver only the run writes the vectors it leaves for
//   its callers (SPXLQ2, BSTSAV, BSTVAL), at species numbers and in BSTSAV's state entries past
//   MAXSPE; after the run's first whole clear of each, its later clears cover only those.
namespace estimate_shortcuts {
void set_enabled(bool on);
bool enabled();
}  // namespace estimate_shortcuts

}  // namespace elec
