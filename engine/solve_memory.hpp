// Memory traffic inside a solve: clearing only the used part of the property caches, and
// work vectors kept between calls instead of allocated anew.
#pragma once

namespace elec {

// Switch of the memory shortcuts inside a solve (default on). With it off, every clear writes
// the whole array and every work vector is allocated afresh, as without them; the values are
// the same either way.
// - RESETT clears the standard-state cache (CSOL146: HKFCT, HKFCP, HKFCV) and the per-reaction
//   K cache (CGEN17.KCACHE) only up to the highest species row and cached-state slot, or
//   reaction column, stored in since the last clear (RESETT's or QOHGIN's), and at least over the model's species
//   (NU), the first slot and the model's reactions (NK): QOHKFX and QOHKVL are their only
//   writers of non-zero values and report each row, slot or column they store in
//   (`note_hkf_row`, `note_kcache_column`); everything past that bound is still
//   zero, so the arrays read as wholly cleared. The marks go back to zero after a clear; a clear
//   by anyone else (READDB, the storage step) only leaves them too high, which costs a longer
//   clear, never a missed one.
// - TRPPT1 clears its trial-precipitate table (KVEC, CVEC, FIWAT) over the columns of the
//   trials its last call wrote, when the storage and the model read are those of that call
//   (kept::clear_written, numerics/kept_storage.hpp); it is the table's only writer.
// - QOKCAL clears the pressure derivatives of ln K (CSOL5G.DLNKDP) over the most reactions
//   a K-value routine (QOKCAL, QOKCALC, their only writers, at 1..N) has been called for, and
//   the initial estimate's inner Newton clears its Jacobian (CSOL139.AJACIN) over the most rows
//   an assembly has reached since its last clear (the difference Jacobian writes only those
//   rows); past those bounds both still hold zeros.
// - A kept layout's restore clears the tables the layout zeroes (NALG, NALGRW, NDEFRE, NDEFEN)
//   past its set stretch only up to the reach the last layout with keys left in the same
//   storage (engine/qosetu.cpp, ZeroedReach), and QOSET0 clears the equation-species table
//   (NEQSPE) over the rows of the model's reactions and second-liquid equations and those the
//   previous clear covered (setup/material_presence.cpp): past them both still hold zeros.
//   The try's clear of the solid pairings per variable (CSOL3G.NEPTS, written and read at
//   1..N(1)) and the estimate's clear of the second-liquid start amounts (CENGIN.ORGINI,
//   written at 1..NI) cover those entries and the ones their previous clear covered
//   (kept::clear_leading).
// - A call's reset (FRESET) clears the reactions' participant table (CSOL3F.IACTRX, written by
//   UP2 over the model's reactions' columns), the estimate's start values (CSOL3K.VINSUB,
//   written per species and input species) and its precipitate additions (CSOL48.PPTADD, per
//   species), and CELLEQ the saved species activities (CSOL3F.ACTIV, per species), over those
//   entries and the ones the previous clear of the same storage and model read covered
//   (kept::clear_used); past them all still hold zeros. So does FRESET's clear of the saved
//   start values (CTRA2A.BSTSAV, written per species and in the state entries past MAXSPE,
//   which it clears always; a start the caller gives sets them whole and says so,
//   kept::written_up_to), and CELLEQ's reset of the retry activities to 1 (CSOL3F.ACV, per
//   reaction; a case's activity card says it wrote them whole), whose entries past the bound
//   still hold 1 (kept::fill_used). FRESET clears the standard deviations of
//   a sensitivity request (CSOL22A.SENSTD, written only by a case's request card) only when
//   they hold anything but zeros (kept::clear_unless_zero). The estimate's call start clears
//   the best start values (CSOL3E.BSTVAL, written per species) over the species and the
//   entries the previous clear covered, and wholly after a copy of the saved start values
//   has set them whole (kept::written_up_to). A try's start clears the lagged
//   activity coefficients (CSOL108.A1) over the entries USER24, their only writer, wrote since
//   (functions/user24.cpp, take_lagged_reach) and those the previous clear covered. The flow map's rebuild (FLOMAP, its
//   only writer) clears the inflow rows every build since the map's last whole clear wrote and
//   the property rows after IOFF (reports/flows.cpp).
// - The solve (engine/qosolv.cpp) clears its tables per algebraic equation, the species,
//   vapour and second-liquid pairings and the solid slots (CSOL3G.NPSIG, NPEIG, NPWOW, NVEIG,
//   CSOL36.NSEIG: rows of algebraic equations, at most N(2)) and the block eliminations
//   (CSPEV.A1: block numbers, at most the layout's block count or N(2)), over those rows and
//   the ones the previous clear covered (kept::clear_used).
// - MFLOWS clears the flow table (CTRA2A.FLOWS) over the input species' rows (1..NI, and the
//   rows NSPIN names) and the property rows after IOFF, all that its writers (MFLOWS, SCFLOW,
//   the result step) write, when the table is the one it cleared last in the same model read.
// - The result step fills the caller's species vector without clearing it again when the call
//   zeroed it (EQCALC without a start) and nothing has written it since
//   (engine::zeroed_species_vector).
// - Work storage is kept between calls (numerics/kept_storage.hpp): the module work arrays of
//   the initial estimate's inner Newton (CSOL139, CSOL150: released at the end of each run,
//   taken back and refilled with zeros by the next run's creation at the same extents, made
//   afresh when the extents change) and the scratch vectors of that Newton, of its activity and
//   fugacity updates, of the Newton step's solve (SPMTIV, SPSIM) and of QOKCALC's and MLTKVAL's
//   temperature differences (set anew at every use exactly as a fresh vector is; only their
//   capacity survives; a pool of 16 per element type, taken while free).
namespace solve_memory {
void set_enabled(bool on);
bool enabled();
// QOHKFX stored a result in species row `row` of the standard-state cache, in cached-state
// slot `slot` (moving the earlier states of that row within slots 1..slot).
void note_hkf_row(int row, int slot);
// QOHKVL stored a result in reaction column `column` of the K cache.
void note_kcache_column(int column);
// Empties the K cache (CGEN17.KCACHE) as RESETT does: up to the column mark and the model's
// reactions with the shortcuts on, wholly with them off; the mark goes back to zero. The ln K
// values QOKCALC kept from its last refresh are forgotten with it.
void clear_k_cache();
}  // namespace solve_memory

}  // namespace elec
