// Every reuse and shortcut of the engine that is on by default, switched together: a caller
// that compares a run with and without them (the benchmarks, the guard tests) names them here
// once. The standard states kept between solves (thermo/stdstate_reuse.hpp) are off by default
// and are not in the list.
#pragma once

#include "engine/layout_reuse.hpp"
#include "engine/solve_memory.hpp"
#include "eos/compressibility_only.hpp"
#include "eos/state_memo.hpp"
#include "eos/srk_results.hpp"
#include "functions/text_reuse.hpp"
#include "functions/work_marks.hpp"
#include "initial/estimate_shortcuts.hpp"
#include "services/name_reuse.hpp"
#include "solver/solver.hpp"
#include "solver/temperature_step.hpp"
#include "thermo/temperature_reuse.hpp"

namespace elec::default_reuses {

inline void set_enabled(bool on) {
  text_reuse::set_enabled(on);
  layout_reuse::set_enabled(on);
  name_reuse::set_enabled(on);
  solve_memory::set_enabled(on);
  work_stretch::set_enabled(on);
  temperature_step_skip::set_enabled(on);
  converged_definitions_skip::set_enabled(on);
  compressibility_only::set_enabled(on);
  estimate_shortcuts::set_enabled(on);
  temperature_reuse::set_enabled(on);
  srk_results::set_enabled(on);
  state_memo::set_enabled(on);
}

}  // namespace elec::default_reuses
