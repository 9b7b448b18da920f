// The engine members that the aqueous and vapour transport models read, under the names the
// models use for them (one place that maps them onto the module records).
#pragma once

#include "base/array.hpp"
#include "data/records.hpp"

namespace elec::eng {

// Aqueous transport tables of the loaded model (module CSOL112 and its counts).
struct AqTables {
  int& NALENT;
  base::Array<int, 1>& IALSPC;   // model species of each limiting-data entry
  base::Array<int, 1>& NALMPT;   // table points of each entry
  base::Array<int, 1>& NALCNS;   // constituents of each entry
  base::Array<double, 1>& ALMPAR;
  base::Array<double, 1>& ALMSIZ;
  base::Array<double, 1>& ALMTEM;  // concatenated table temperatures (degrees Celsius)
  base::Array<double, 1>& ALMVAL;  // concatenated table values
  base::Array<int, 1>& IALCSP;     // concatenated constituent species
  base::Array<int, 1>& IALCNS;     // concatenated constituent coefficients
  int& NALPAR;
  base::Array<int, 2>& IALPAR;     // conductivity pairs (cation, anion)
  int& HIALPAR;
  base::Array<double, 2>& ALPAR;   // 8 size coefficients and the ionic-strength limit
  int& HALPAR;
  base::Array<double, 2>& BVISSP;  // viscosity B-coefficient parameters b1..b3 per species
  int& NVISPR;
  base::Array<int, 2>& KVISPR;
  int& HKVISPR;
  base::Array<double, 2>& VISPR;
  int& HVISPR;
  int& NDIFPR;
  base::Array<int, 2>& KDIFPR;
  int& HKDIFPR;
  base::Array<double, 2>& DIFPR;
  int& HDIFPR;
};

inline AqTables aq() {
  auto& M = data::CSOL112;
  auto& L = data::CTRLOC;
  return {L.NALENT, M.A12, M.A13, M.A14, M.A9,     M.A10,    M.A7, M.A8, M.A15, M.A16, L.NALPAR, M.A4, M.HA4,
          M.A1,     M.HA1, M.A11, L.NVISPR, M.A5, M.HA5,    M.A2, M.HA2, L.NDIFPR, M.A6, M.HA6, M.A3, M.HA3};
}

// Current value of named variable v of the solved state; 0 for a missing variable.
inline double var_value(int v) {
  if (v <= 0) return 0.0;
  const int pos = data::CSOL3L.KV(8, v);
  return pos > 0 ? data::CSOL3L.AV(pos) : 0.0;
}

// Per-species data.
inline base::Array<double, 1>& ZERM() { return data::CSOL2F.ZERM; }
inline base::Array<double, 1>& AMWSPE() { return data::CSOL2F.AMWSPE; }
inline base::Array<int, 1>& IVARSP() { return data::CSOL5D.NVLOC; }
inline int IXLIQM() { return data::CSERVS.IPLIQM; }
// Conductances per species written by the aqueous conductivity model.
inline base::Array<double, 1>& SPCOND() { return data::CSOL115.A2; }
inline base::Array<double, 1>& SPCONR() { return data::CSOL115.A1; }
// Vapour species data: critical constants (Tc K, Pc atm, omega), dipole moment, diffusion
// volume.
inline base::Array<double, 2>& VAPCRI() { return data::CSOL2G.A2; }
inline base::Array<double, 1>& VAPDIP() { return data::CSOL2G.A7; }
inline base::Array<double, 1>& DIFVOL() { return data::CSOL2G.A8; }

}  // namespace elec::eng
