// Shipped models of examples/ (beside the bench folder) read into fresh engine storage, and a
// state point of one laid out and solved as the solve driver does.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/readdb.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"

namespace benchmodel {

// Reads the model file at `path` into fresh engine storage and runs LAP6; false when it is not
// read.
inline bool read_model_file(const std::string& path) {
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
  data::CSOLRD.DBSFIL = path;
  int ierr = -1;
  elec::READDB(0, ierr);
  if (ierr != 0) return false;
  data::CTRA2A.IFLASH = 0;
  data::CTRA2A.IVOLUM = 1;
  elec::LAP6();
  return true;
}

inline bool read_shipped(const std::string& file) {
  std::string here = __FILE__;
  here = here.substr(0, here.find_last_of('/'));
  return read_model_file(here + "/../examples/" + file);
}

// Lays out the model read last at a bubble point (the vapour amount "V" held, the pressure "PT"
// free) with the state's values as input values, as the set-up does (SPINX3, QOSETU, every
// species taking part, the reactions' species of LAP26), then the pairing lists and bounds that
// the solve driver makes before its first try, and the Newton loop's settings of a solve.
inline void lay_out_bubble_point(const std::map<std::string, double>& state) {
  auto& l = data::CSOL3L;
  for (int v = 1; v <= l.N(1); ++v) {
    l.KV(7, v) = 1;
    const std::string name(data::CSOL3B.NAMEV(v).trimmed());
    const auto it = state.find(name);
    data::CSOL3E.XVARINI(v) = it == state.end() ? 0.0 : it->second;
    if (name == "V") l.KV(5, v) = 2;
    if (name == "PT") l.KV(5, v) = 1;
  }
  for (int e = 1; e <= l.N(2); ++e) l.KE(3, e) = 1;
  auto& en = data::CENGIN;
  en.ISETUP = 1;
  en.ICASE = 0;
  en.NERR = 0;
  elec::SPINX3(data::CSOL10A.NEQSIZ, 0, data::CSOL2A.NS);
  data::CSETUP.ISETU = 0;
  elec::QOSETU();
  for (int s = 1; s <= data::CSOL2A.NU; ++s) data::CSOL5H.IELIM(s) = 1;
  elec::LAP26();
  elec::SPPPT();
  elec::SPBND();
  en.MAXITR = en.ITRLIM = 100;
  en.CNVTOL = 1e-10;
  en.SMALLX = 1e-6;
}

// The Newton loop of SPEXC2 and SPEXC3 from the current values; the iterations it took, -1 when
// it did not converge.
inline int solve_point() {
  int nfreq = 4, idone = 0, iflag = 0, isign = 0, iconv = 0, ires = 4, it = 0;
  double rnorm = 0.0, dxnorm = 0.0;
  data::CSOL3L.ITER = 1;
  for (; it < 200 && ires == 4; ++it) {
    elec::SPEXC2(idone, rnorm, 0, nfreq, iflag);
    if (data::CENGIN.NERR != 0) return -1;
    elec::SPEXC3(isign, iconv, dxnorm, rnorm, ires);
    if (data::CENGIN.NERR != 0) return -1;
  }
  return ires == 0 ? it : -1;
}

// A working directory of its own holding a copy of the shipped model "<model>.dbs", for the
// engine's files (the message file is written beside the model); removed at the end.
class Scratch {
 public:
  explicit Scratch(const std::string& model) {
    char tmpl[] = "/tmp/elec_bench_XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::string here = __FILE__;
    here = here.substr(0, here.find_last_of('/'));
    std::filesystem::copy_file(here + "/../examples/" + model + ".dbs", dir_ / (model + ".dbs"));
    std::filesystem::current_path(dir_);
  }
  ~Scratch() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

 private:
  std::filesystem::path dir_, old_;
};

}  // namespace benchmodel
