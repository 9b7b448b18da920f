// The regression program's shared work area: the model's species list, the run's selections
// and databank tables, the points of the current data block, everything precomputed per point,
// and the calculated values. The main program, the block readers, the speciation step and the
// regression objective read and write it directly.
#pragma once

#include "base/fstring.hpp"
#include "driver/table.hpp"

namespace elec {

// Capacities of the work area.
inline constexpr int kMaxPoints = 2000;   // points per block
inline constexpr int kMaxComp = 20;       // composition entries per point
inline constexpr int kMaxLiq = 50;        // liquid species per point
inline constexpr int kMaxSolv = 5;        // solvents of a run
inline constexpr int kMaxSolvTab = 50;    // solvent slots of the per-solvent tables
inline constexpr int kMaxPairs = 6;       // species pairs of a fit
inline constexpr int kMaxPar = 64;        // fitted parameters
inline constexpr int kMaxEnt = 5;         // diffusing entities
inline constexpr int kMaxEntComp = 7;     // species per entity
inline constexpr int kMaxBlocks = 10000;  // blocks per run
inline constexpr int kMaxSpec = 300;      // model species
inline constexpr int kMaxTabT = 10;       // table temperatures of a limiting-data entry
inline constexpr int kMaxCnst = 4;        // constituents of a composite species

struct DriverWork {
  DriverWork();

  // Model species (after the engine's initialisation).
  int NSPEC = 0;
  Table<base::C16, 1> SPNAMS{kMaxSpec};
  Table<int, 1> SPTYPE{kMaxSpec};
  Table<double, 1> SPCHRG{kMaxSpec};
  // Input species and the stream section table (main program).
  int NINP = 0;
  Table<base::C16, 1> INNAMS{kMaxSpec};
  Table<int, 1> IGC{12};

  // Run selections.
  int IPROP = 0, MODE = 0, NBIP = 0;
  base::C16 FNAME;
  int ISOLV1 = 0, ISOLV2 = 0, NSELSP = 0, IPFLAG = 0;
  Table<base::C16, 1> SELNMS{kMaxLiq};
  Table<double, 1> SELCHG{kMaxLiq};
  base::C16 SLVNM1, SLVNM2;
  int NPAIRS = 1;
  Table<base::C16, 1> PAIRA{kMaxPairs}, PAIRB{kMaxPairs};
  int IMIXON = 0, NMIXION = 0;
  Table<int, 1> IMIXION{2};
  int IMSV1 = 0, IMSV2 = 0, IMIXOPT = 0, ISOLVB = 0, NBSP = 0, IBOPT = 0, NBPAR = 0, NXBASE = 0;
  Table<base::C16, 1> BSPNAM{kMaxPairs};

  // Run tables.
  int NSOLV = 0;
  Table<base::C16, 1> SOLNMS{kMaxSolv};
  Table<double, 2> VPEPS{kMaxSolvTab, 2}, VPDEN{kMaxSolvTab, 4}, VPVIS{kMaxSolvTab, 5};
  Table<int, 1> VPFORM{kMaxSolvTab};
  Table<double, 4> CPARP{kMaxSolv, kMaxSolv, kMaxLiq, 2}, CPARG{kMaxSolv, kMaxSolv, kMaxLiq, 2};
  Table<double, 3> VSOLP{kMaxSolv, kMaxSolv, 3}, VSOLG{kMaxSolv, kMaxSolv, 3};
  Table<double, 5> BINTAB;  // (50, 50, 5, 5, 15), created for conductivity runs
  double TMAXB = 1000.0, TMINB = -1000.0;
  Table<double, 5> VISTAB;  // (5, 5, 50, 50, 9), created for viscosity runs
  Table<double, 3> DPAR{4, kMaxLiq, kMaxLiq};
  // Limiting ionic data ("LIMCON.DAT") per model species and solvent slot.
  Table<double, 3> TLIM{kMaxTabT, kMaxSpec, kMaxSolvTab}, VLIM{kMaxTabT, kMaxSpec, kMaxSolvTab};
  // Whether the reader has written an entry into TLIM, VLIM, NTLIM and BLIM since they were
  // created: until it has, they hold zeros throughout, and clearing a species' rows would write
  // zeros over zeros across all of their pages (2.4 MB; a species' row of NTLIM and BLIM alone
  // spans 45 pages).
  bool LIMSET = false;
  Table<int, 2> NTLIM{kMaxSpec, kMaxSolvTab};
  Table<double, 2> BLIM{kMaxSpec, kMaxSolvTab};
  Table<double, 1> RLIM{kMaxSpec};
  Table<int, 1> NCNST{kMaxSpec};
  Table<int, 2> NUCNST{kMaxCnst, kMaxSpec};
  Table<base::C16, 2> CNSNAM{kMaxCnst, kMaxSpec};
  Table<double, 3> BVLIM{3, kMaxSpec, kMaxSolvTab};
  Table<double, 1> SPMAP{kMaxLiq};  // size parameters mapped onto the selected list
  // Species list of the viscosity and self-diffusivity models: charges, model positions and
  // molar masses (kg/mol).
  int NSLST = 0;
  Table<double, 1> SLCHG{kMaxLiq}, SLAMW{kMaxLiq};
  Table<int, 1> SLIDX{kMaxLiq};

  // Block data.
  int NCMP = 0;
  Table<base::C16, 1> CMPNMS{kMaxComp};
  // The molar masses of the composition record and its line (for the checks of the block).
  Table<double, 1> CMPMW{kMaxComp};
  int LINECM = 0;
  int NPT = 0;
  Table<double, 1> TPT{kMaxPoints};
  Table<double, 2> CPT{kMaxPoints, kMaxComp};
  Table<double, 1> YEXP{kMaxPoints};
  Table<int, 1> ICUPT{kMaxPoints}, IFLGPT{kMaxPoints};
  int NENT = 0;
  Table<int, 1> NENTC{kMaxEnt};
  Table<base::C16, 2> ENTNAM{kMaxEntComp, kMaxEnt};
  Table<int, 2> ENTCOF{kMaxEntComp, kMaxEnt};
  Table<double, 2> DEXP{kMaxPoints, kMaxEnt};
  // Where the block stands in the data file, for messages: the header's line number and the
  // first line of each point.
  int LINEHD = 0;
  Table<int, 1> LINEPT{kMaxPoints};
  // Self-diffusivity blocks: the line of each entity line, and the diffusivity code of each
  // point as read (1: the values times 1e-9, 2: times 1e-5, others: as written).
  Table<int, 1> LINENT{kMaxEnt};
  Table<int, 1> IDIFPT{kMaxPoints};

  // Per-point quantities.
  Table<int, 1> NIONPT{kMaxPoints};
  // The activity coefficient of water (rational scale) of each point's speciation (0 when the
  // model has no water species).
  Table<double, 1> GAMWPT{kMaxPoints};
  // (50, points): the block's points with the storage shortcuts on (created for each block, as
  // a blank-filled table of 2000 points would be written whole at every start), else 2000.
  Table<base::C16, 2> IONNMS;
  Table<double, 2> IONCPT{kMaxLiq, kMaxPoints}, IONZPT{kMaxLiq, kMaxPoints};
  Table<double, 1> EPSPT{kMaxPoints}, VISPT0{kMaxPoints};
  Table<double, 2> XSOLPT{kMaxSolv, kMaxPoints}, DSOLPT{kMaxSolv, kMaxPoints};
  Table<double, 3> LAMLPT;  // (50, 5, 2000), conductivity
  Table<double, 2> LAM0PT{kMaxLiq, kMaxPoints}, SPMAPPT{kMaxLiq, kMaxPoints};
  Table<double, 3> BIPPT, BIPPT2, BIPPT3;  // (50, 50, points of the block), conductivity
  Table<double, 1> AUX1PT{kMaxPoints}, AUX2PT{kMaxPoints}, AUX3PT{kMaxPoints},
      AUX4PT{kMaxPoints};
  Table<double, 2> LAM0P2{kMaxLiq, kMaxPoints}, LAM0P3{kMaxLiq, kMaxPoints};
  Table<double, 3> VBCPT;   // (50, 2000, 5), viscosity
  Table<double, 3> DLIMPT;  // (50, 2000, 5), self-diffusivity
  Table<double, 3> ENTFR{kMaxEntComp, kMaxEnt, kMaxPoints};

  // Calculated values.
  Table<double, 1> YCAL{kMaxPoints}, YCAL2{kMaxPoints};
  Table<double, 2> DCAL{kMaxPoints, kMaxEnt};
};

// The process's work area; reset_work() gives a fresh one (the start of a run).
DriverWork& dw();
void reset_work();

}  // namespace elec
