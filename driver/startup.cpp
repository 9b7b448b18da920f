#include "driver/startup.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/array.hpp"
#include "data/records.hpp"
#include "driver/databank.hpp"
#include "driver/engine_api.hpp"
#include "driver/textin.hpp"
#include "driver/work.hpp"
#include "modelfile/readdb.hpp"

namespace elec {

void ALLWRK(int /*IDUMMY*/) {
  auto& p = data::PROBQO;
  auto& a = data::CSOL2A;
  auto& f = data::CSOL2F;

  // Host call mode: no run input, no report files.
  data::CSERVS.ICMODE = 8;

  // Model counts, replaced later by the model file.
  a.NU = 300;
  a.NI = 300;
  a.NK = 300;
  a.NP = 50;
  a.NNI = 150;
  a.NNL = 50;
  a.NS = 5000;
  f.NHELG = 1;
  p.NSCLE = 300;
  p.NMSE = 300;
  // The mixed-solvent framework switch (control-block item 59) starts as the framework's.
  data::CSOL127.MSEFRAME = 1;

  // Model dimensions. The liquid-name maximum follows the model's density-entry count.
  const int L = std::max(51, f.NPITAQ);
  p.MAXSPE = 300;
  p.MAXINP = 300;
  p.MAXION = 150;
  p.MAXLIQ = L;
  p.MAXVAP = 50;
  p.MAXRXN = 310;
  p.MAXNS = 5000;
  p.MAXCMP = 300;
  p.MAXNCP = 10;
  p.MAXC5E = 300;
  p.MAXC24S = 300;

  // Equation system and solver.
  p.MAXVAR = 2000;
  p.MAXEQN = 1501;
  p.MAXAV = 20623;
  p.MAXUNK = L + 470;
  p.MAXADD = std::max(L + 51, 25);
  p.MAXJAC = p.MAXUNK + p.MAXADD;
  p.MAXTEQ = L + 460;
  p.MAXTRM = 12;
  p.MAXPTR = 8000;
  p.MAXNZE = 50000;
  p.MAXCFL = 180000;
  p.MAXUEX = 5000;
  p.MAXSEN = 305;
  p.MAXHIS = 20;
  p.MAXAMT = 610;
  p.MAXRSV = 1330;
  p.MAXPRO = 400;
  p.MAXVNM = 100;

  // Model features: no kinetic or biological reactions, so their tables are created empty.
  p.MAXKIN = 0;
  p.MAXKSP = 20;
  p.MAXBRX = 0;
  p.MAXBIO = p.MAXBI1 = p.MAXBI2 = p.MAXBI3 = p.MAXBI4 = p.MAXBI5 = p.MAXBI6 = p.MAXBI7 = 1;
  p.MAXB40 = 1;
  p.MAXB41 = 2;
  p.MAXPCA = a.NPCAT;
  p.MAXPAN = a.NPANI;
  p.MAXPNE = a.NPNEU;
  // The surface-complexation extent: the sites of control-block item 70 as they stand, plus 1.
  const auto& item = modelfile::control_block().item;
  p.MAXSCX = item[70] + 1;
  p.MAXSSM = 50;
  p.MAXLAT = 26;
  p.MAXRDS = p.MAXRDV = p.MAXRIV = p.MAXRPA = p.MAXRGX = 1;
  p.MAXTRA = 102;
  p.MAXTRB = 102;
  p.MAXTRC = 101;
  p.MAXPR1 = 90000;
  p.MAXPR2 = 90000;
  p.MAXPR3 = 22500;
  p.MAXCF1 = 4;
  p.MAXCF2 = 9;
  p.MAXCF3 = 9;
  p.MAXMSG = 40;
  p.MAXLINES = 6;

  // List lengths of single modules.
  p.MAXFLW = 330;
  p.MAXNIV = 1850;
  p.MAXIGC = 12;
  p.MAXCRD = 302;
  p.MAXGRD = 2400;
  p.MAXC65 = 5300;
  p.MAXC24 = 3000;
  p.MAX2C1 = 1800;
  p.MAX2C2 = 300;
  p.MAX2C3 = 1800;
  p.MAX33R = 301;
  p.MAXC7D = 600;
  p.MAX5IV = 2000;
  p.MAXC46 = 50;
  p.MAXC3R = 50;
  p.MAXC99 = 500;
  p.MAXXTR = 10;
  p.MAXC2G = 1500;
  p.MAXC2D = 150;
  p.MAXC21 = 10;
  p.MAX101 = 1000;
  p.MAXC78 = 100;
  p.MAXG02 = 100;
  p.MAXC9R = 2;
  p.MAX91A = 0;
  p.MAX91B = 0;
  // Counts of control-block items 41, 65 and 66 as they stand: before any model is read they
  // are 0, which gives 300, 0 and 0; the reader grows the lists a model needs.
  p.MAXK41 = std::max(item[41], 300);
  p.MAXK65 = item[65];
  p.MAXK66 = item[66];
  p.MAXC8A = 10;
  p.MAXC13 = 100;
  p.MAXLPI = L + 150;
  p.MAXC7A = 150;

  // Work-array extents of single routines. These, MAXTRM, MAXT01-MAXT09 and the numeric limits
  // below are written for a host to read; the routines that use them keep their values as
  // constants equal to these defaults (work arrays sized from the problem's own counts, the
  // logarithm clamps of the solver), so a host that writes others changes nothing. This program
  // writes only the defaults, and MAXT07 keeps its start value: the transport count it would
  // track is held by the transport records themselves.
  p.MAXSJE = p.MAXUNK * 305;
  p.MAXSE2 = 610;
  p.MAXUN2 = p.MAXUNK * p.MAXUNK;
  p.MAXXPR = 400;
  p.MAXXPA = 50;
  p.MAXXPB = 50;
  p.MAXXPC = 90;
  p.MAXCKE = 200;
  p.MAXUPV = 100;

  // Transport group.
  p.MAXTSP = L + 150;
  p.MAXT01 = 5;
  p.MAXT02 = 150;
  p.MAXT03 = 12;
  p.MAXT04 = 2;
  p.MAXT05 = 4;
  p.MAXT06 = 10;
  p.MAXT07 = 5;
  p.MAXT08 = 9;
  p.MAXT09 = 3;

  // Numeric limits of logarithms before exponentiation.
  p.XLNMIN = -300.0;
  p.XLNMAX = 300.0;
  p.XLNTNY = -299.336;
  p.XLNBIG = 299.336;
}

std::string model_file_name() {
  return base::lower(base::trim(dw().FNAME.view())) + ".dbs";
}

void load_model() {
  DriverWork& w = dw();
  int ni = -1, nu = -1, n3 = 0;
  Table<base::C16, 1> nam3(kMaxSpec);
  base::Array<int, 2> ici(10, kMaxSpec), ics(10, kMaxSpec);
  base::Array<double, 2> ci(10, kMaxSpec), cs(10, kMaxSpec);
  Table<int, 1> itype(kMaxSpec);
  Table<double, 1> zchg(kMaxSpec);
  EQINIT(w.FNAME.view(), ni, {w.INNAMS.data(), kMaxSpec}, nu, {w.SPNAMS.data(), kMaxSpec}, n3,
         {nam3.data(), kMaxSpec}, {itype.data(), kMaxSpec}, {zchg.data(), kMaxSpec},
         {w.IGC.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
  if (nu < 1 || ni < 0) {
    // How the model is named matters only when no file of that name is there; a file that is
    // there was refused by the reader, whose message (file, line, section and cause) follows on
    // a line of its own.
    std::error_code ec;
    std::string msg = "the chemistry model \"" + model_file_name() + "\" could not be read";
    if (!std::filesystem::exists(run_path(model_file_name()), ec))
      msg += "; the chemistry model is named after the data file: \"" + std::string(base::trim(w.FNAME.view())) +
             "\" lower-cased (at most 16 characters) with \".dbs\"";
    if (const std::string& why = modelfile::read_failure(); !why.empty()) msg += ":\n " + why;
    throw InputError(msg);
  }
  if (nu > kMaxSpec || ni > kMaxSpec)
    throw InputError("the chemistry model has more than " + std::to_string(kMaxSpec) +
                     " species or input species");
  w.NINP = ni;
  w.NSPEC = nu;
  for (int i = 1; i <= nu; ++i) {
    w.SPTYPE(i) = itype(i);
    w.SPCHRG(i) = zchg(i);
  }
}

}  // namespace elec
