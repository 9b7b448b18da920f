// A surface-complexation fixture for function 28: species 1 H2O, 2 NAION, 3 CLION, 4 SOHCPI
// (0), 5 SOH2CPI (+1), 6 SOCPI (-1), the three surface species on surface 7; reaction 1 belongs
// to surface 7, reaction 2 to the unlisted surface 8. Water's variable is 55.508... so that a
// mole-fraction value is its molality. Variables 10..13 are the surface parameters (site
// density 2, molar weight 5, capacitances 1e4 and 2), 14..16 the potential, charge and
// Coulombic factor (9 at the start), 17..22 the triple-layer potentials and charges.
#pragma once

#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "variables.hpp"

namespace functest {

inline void make_surface() {
  modelfile::control_block() = modelfile::ControlBlock{};
  auto& a = data::CSOL2A;
  a.NU = 6;
  functest::make_variables({{"H2O", 55.508250191225926}, {"NAION", 0.1}, {"CLION", 0.1},
                            {"SOHCPI", 0.007}, {"SOH2CPI", 0.002}, {"SOCPI", 0.001},
                            {"T", 298.15}, {"I", 0.1}, {"LIQMOL", 1.0},
                            {"SURCSSA7", 2.0}, {"SURCMW7", 5.0}, {"SURCC17", 1.0e4}, {"SURCC27", 2.0},
                            {"SURCMPOT7", 9.0}, {"SURCMCHG7", 9.0}, {"SURCMCOUL7", 9.0},
                            {"SURCMPOTO7", 0.0}, {"SURCMPOTB7", 0.0}, {"SURCMPOTD7", 0.0},
                            {"SURCMCHGO7", 0.0}, {"SURCMCHGB7", 0.0}, {"SURCMCHGD7", 0.0}});
  fresh(data::CSOL5D.NVLOC, 6);
  for (int s = 1; s <= 6; ++s) data::CSOL5D.NVLOC(s) = s;
  auto& e = data::CSOL2E;
  for (auto* t : {&e.IION, &e.ICPI, &e.ICPM}) {
    fresh(*t, 6);
    t->fill(0);
  }
  e.IION(2) = e.IION(3) = 4;
  e.ICPI(4) = e.ICPI(5) = e.ICPI(6) = 4;
  fresh(data::CSOL2F.ZERM, 6);
  const double z[] = {0, 1, -1, 0, 1, -1};
  for (int s = 1; s <= 6; ++s) data::CSOL2F.ZERM(s) = z[s - 1];
  auto& st = data::CSETUP;
  st.NH2PTR = 1;
  st.NTPTR = 7;
  st.NIPTR = 8;
  st.NLIQPT = 9;
  st.NVLQPT = 0;
  auto one = [](base::Array<int, 1>& t, int v) {
    fresh(t, 1);
    t(1) = v;
  };
  one(st.NSCPOT, 14);
  one(st.NSCCHG, 15);
  one(st.NSCCOU, 16);
  one(st.NSCPTO, 17);
  one(st.NSCPTB, 18);
  one(st.NSCPTD, 19);
  one(st.NSCCGO, 20);
  one(st.NSCCGB, 21);
  one(st.NSCCGD, 22);
  auto& sc = data::CSOL109;
  modelfile::control_block().item[70] = 1;
  one(sc.A12, 7);
  for (auto* t : {&sc.A2}) {
    fresh(*t, 6);
    t->fill(0);
  }
  sc.A2(4) = sc.A2(5) = sc.A2(6) = 7;
  for (auto* t : {&sc.A1, &sc.A3, &sc.A5, &sc.A6}) {
    fresh(*t, 6);
    t->fill(0.0);
  }
  fresh(sc.A11, 2);
  sc.A11(1) = 7;
  sc.A11(2) = 8;  // a surface that is not listed
  for (auto* t : {&sc.A8, &sc.A9, &sc.A10}) {
    fresh(*t, 2);
    t->fill(0.0);
  }
  sc.A8(1) = 1.0;
  fresh(sc.A29, 4, 1);
  for (int n = 1; n <= 4; ++n) sc.A29(n, 1) = 9 + n;
}

}  // namespace functest
