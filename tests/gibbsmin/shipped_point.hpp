// A shipped model read into fresh engine storage and laid out as for a point, its values those
// of the hand state of sodium chloride at 1 mol/kg (the ideal option's activity sums among them).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "services/names.hpp"

#include "solver/layout_fixture.hpp"
#include "tools/hand_states.hpp"
#include "tools/shipped_model.hpp"

namespace gmintest {

inline void load_point(const std::string& file) {
  ASSERT_TRUE(shipped::read(file));
  solvertest::prepare_model();
  solvertest::set_input_values(evaltest::hand_state_nacl(1.0));
  solvertest::lay_out();
}

// The minimiser's storage and problem input of a run from the inflows (input-species name,
// amount) at TK and 1 atm, state mode ISTATE with the specified vapour SPEC; the input's status.
inline int input_from_inflows(const std::vector<std::pair<const char*, double>>& inflows, double TK, int ISTATE,
                              int NOVAP, int NOLIQ2, double SPEC = 0.0) {
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  s.NGNOVP = NOVAP;
  s.NGNOLQ = NOLIQ2;
  s.NGSTAT = ISTATE;
  c.GSPAMT = SPEC;
  elec::GMINSZ(NOVAP, s.NGNOLQ, 0, s.NGMAX, s.NGANI, s.NGCAT, s.NGNEU);
  elec::ALLGMIN(0);
  s.NGMODE = 1;
  s.NGFEED = data::CSOL2A.NI;
  c.GFEED.allocate(s.NGFEED);
  c.GFEED.fill(0.0);
  for (const auto& [name, amount] : inflows) c.GFEED(elec::LOOKUPSPNAME(name)) = amount;
  c.GTK = TK;
  c.GPATM = 1.0;
  int ierr = -1;
  elec::GMINPUT(ierr);
  return ierr;
}

}  // namespace gmintest
