// A small aqueous solution laid into the engine's module records: species 1 is water, the
// others solutes with given molar concentrations (volume of solution 1 L per kg of water),
// and the aqueous limiting-data table with one single-point entry per listed species.
#pragma once

#include <string>
#include <vector>

#include "data/records.hpp"
#include "transport/engine_data.hpp"

namespace trtest {

struct Solute {
  std::string name;
  double z;
  double c;       // mol/L
  double lam25;   // limiting conductance at 25 C (0: no entry)
  double size;    // radius, angstrom
  double amw = 0.0;
};

template <class A, class... N>
void ensure(A& a, N... n) {
  if (!a.allocated()) a.allocate(n...);
}

// Creates the engine arrays the transport models read (as the engine's allocation step would).
inline void engine_arrays() {
  ensure(data::CSOL2F.ZERM, 300);
  ensure(data::CSOL2F.AMWSPE, 300);
  ensure(data::CSOL2E.IAQ, 300);
  ensure(data::CSOL2E.IION, 300);
  ensure(data::CSOL2J.VNAME, 300);
  ensure(data::CSOL3L.AV, 400);
  ensure(data::CSOL3L.KV, 8, 400);
  ensure(data::CSOL5D.NVLOC, 300);
  ensure(data::CSOL5D.NV2LOC, 300);
  ensure(data::CSOL5B.NINPTR, 300);
  ensure(data::CSOL115.A1, 300);
  ensure(data::CSOL115.A2, 300);
  auto& M = data::CSOL112;
  ensure(M.A7, 102);
  ensure(M.A8, 102);
  ensure(M.A9, 101);
  ensure(M.A10, 101);
  ensure(M.A11, 3, 300);
  ensure(M.A12, 101);
  ensure(M.A13, 101);
  ensure(M.A14, 101);
  ensure(M.A15, 102);
  ensure(M.A16, 102);
  ensure(data::CSOL2G.A2, 3, 50);
  ensure(data::CSOL2G.A7, 50);
  ensure(data::CSOL2G.A8, 50);
  ensure(data::CSOL37.VPRACK, 2, 50);
}

// Variables: 1 "H2O" mole fraction, 2 "LIQMOL", 3 "VOLLIQ", 4 "I", 4 + k the species k + 1.
inline void set_state(const std::vector<Solute>& sol, double xw = 0.98) {
  engine_arrays();
  auto& A = data::CSOL2A;
  auto& L = data::CTRLOC;
  auto& V = data::CSOL3L;
  A.NU = static_cast<int>(sol.size()) + 1;
  A.NI = 1;
  data::CSOL2J.VNAME(1) = "H2O";
  data::CSOL2F.ZERM(1) = 0.0;
  data::CSOL2F.AMWSPE(1) = 18.01534;
  data::CSOL2E.IAQ(1) = 0;
  data::CSOL2E.IION(1) = 0;
  for (int v = 1; v <= 4 + A.NU; ++v) V.KV(8, v) = v;
  L.IXH2O = 1;
  data::CSERVS.IPLIQM = 2;
  L.IXVOLL = 3;
  L.IXIONS = 4;
  const double liqm = 55.50868 / xw;  // so that the volume per kg of water is 1 L
  V.AV(1) = xw;
  V.AV(2) = liqm;
  V.AV(3) = 1.0;
  double I = 0.0;
  elec::eng::AqTables T = elec::eng::aq();
  T.NALENT = 0;
  int off = 0;
  for (std::size_t k = 0; k < sol.size(); ++k) {
    const int i = static_cast<int>(k) + 2;
    data::CSOL2J.VNAME(i) = sol[k].name;
    data::CSOL2F.ZERM(i) = sol[k].z;
    data::CSOL2F.AMWSPE(i) = sol[k].amw;
    data::CSOL2E.IAQ(i) = sol[k].z == 0.0 ? 1 : 0;
    data::CSOL2E.IION(i) = sol[k].z != 0.0 ? 1 : 0;
    data::CSOL5D.NVLOC(i) = 4 + i;
    V.AV(4 + i) = sol[k].c * xw / 55.508250191225926;
    I += 0.5 * sol[k].z * sol[k].z * sol[k].c;
    if (sol[k].lam25 > 0.0) {
      ++T.NALENT;
      T.IALSPC(T.NALENT) = i;
      T.NALMPT(T.NALENT) = 1;
      T.NALCNS(T.NALENT) = 0;
      T.ALMPAR(T.NALENT) = 0.0;
      T.ALMSIZ(T.NALENT) = sol[k].size;
      ++off;
      T.ALMTEM(off) = 25.0;
      T.ALMVAL(off) = sol[k].lam25;
    }
  }
  V.AV(4) = I;
  T.NALPAR = 0;
}

}  // namespace trtest
