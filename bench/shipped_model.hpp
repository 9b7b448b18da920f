// Reads a shipped model of examples/ (beside the bench folder) into fresh engine storage and
// runs the special-variable locator LAP6; false when the file is not read.
#pragma once

#include <string>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "setup/setup.hpp"

namespace benchmodel {

inline bool read_shipped(const std::string& file) {
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
  std::string here = __FILE__;
  here = here.substr(0, here.find_last_of('/'));
  data::CSOLRD.DBSFIL = here + "/../examples/" + file;
  int ierr = -1;
  elec::READDB(0, ierr);
  if (ierr != 0) return false;
  data::CTRA2A.IFLASH = 0;
  data::CTRA2A.IVOLUM = 1;
  elec::LAP6();
  return true;
}

}  // namespace benchmodel
