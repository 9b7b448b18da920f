// A biological reactor model for the reactor tests and benchmarks, on the kinetic fixture's
// species (1 H2O, 2 AAQ, 3 BAQ, 4 CPPT): NSUB heterotrophic reactions growing biomass CPPT
// (input "BIOMIN") on substrate AAQ (input "SUBIN"), then NAUT autotrophic reactions with the
// same biomass. Molar masses 1 g/mol and a COD of one mole equal to its molar mass, so that the
// yield per mass of substrate is YG. Heterotrophs: mu 6/d, K 20 g/m3, b 0.62/d, Y 0.67 (ASM1 at
// 20 C, Henze et al. 1987); nitrifiers: mu 0.8/d, K_NH 1, K_O 0.4, b 0.05/d, Y 0.24. With
// OXYGEN, BAQ holds dissolved oxygen (material 57) and ammonia (4) and is the reactor's oxygen
// species.
// Reactor: 1 m3 fed at 1 m3/d, inflow 200 mol SUBIN.
#pragma once

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "tests/kinetics/kinetic_fixture.hpp"

namespace biotest {

inline void make_reactor(int nsub, int naut, bool oxygen) {
  using kintest::fresh;
  kintest::make_model(1, {{"SUBIN", 200.0}, {"BIOMIN", 0.0}, {"DISOXY", 0.0}});
  auto& p = data::PROBQO;
  p.MAXBRX = nsub + naut;
  p.MAXBI6 = 36;
  p.MAXBI7 = 25;
  p.MAXBI3 = p.MAXBI2 = p.MAXBI1 = 4;
  p.MAXBIO = 8;
  p.MAXBI5 = 10;
  p.MAXBI4 = 10;
  p.MAXB40 = 2;
  for (const char* m : {"CSOL52", "CSOL53", "CSOL54", "CSOL75", "CBLK40", "CBLK41", "CBLK33"})
    data::recreate_block(m);
  auto& r = data::CSOLRD;
  r.NBIOE = nsub + naut;
  r.IBIOT1 = nsub;
  r.IBIOT2 = naut > 0 ? nsub + naut : 0;
  auto& par = data::CSOL52.BIOPAR;
  auto& b = data::CSOL53;
  for (int k = 1; k <= nsub; ++k) {
    par(1, k) = 1.0;
    par(3, k) = 0.67;   // YG
    par(5, k) = 6.0;    // mu, 1/d
    par(6, k) = 0.62;   // b, 1/d
    par(7, k) = 1.0;    // COD per mole
    par(8, k) = 1.0;    // substrate input species
    par(10, k) = 20.0;  // K, g/m3
    par(11, k) = 0.2;   // K_O, g/m3
    b.NBIOPT(1, k) = 2;
    b.NBIOPT(2, k) = 4;
    b.BIOTBA(1, 1, k) = -1.0;
    b.BIOTBA(2, 1, k) = 1.0;
    b.BIOTBB(1, 1, k) = -1.0;  // aerobic substrate use
    if (oxygen) {
      b.NBIOPT(9, k) = 3;
      b.BIOTBB(9, 1, k) = -0.5;  // oxygen of the aerobic use
    }
  }
  for (int k = nsub + 1; k <= nsub + naut; ++k) {
    par(1, k) = 2.0;
    par(3, k) = 0.24;
    par(5, k) = 0.8;
    par(6, k) = 0.05;
    par(11, k) = 0.4;
    par(13, k) = 1.0;
    b.NBIOPT(2, k) = 4;
    b.BIOTBA(2, 1, k) = 1.0;
    b.BIOTBA(16, 1, k) = -4.0;
    b.BIOTBB(16, 1, k) = -1.0;
    b.BIOTBB(9, 1, k) = -3.4;
  }
  auto& a = data::CSOL2A;
  a.NI = 2;
  fresh(data::CSOL2J.SPNAME, 2);
  data::CSOL2J.SPNAME(1) = "SUBIN";
  data::CSOL2J.SPNAME(2) = "BIOMIN";
  fresh(data::CSOL5H.NSPIN, 4);
  data::CSOL5H.NSPIN(2) = 1;
  data::CSOL5H.NSPIN(4) = 2;
  fresh(data::CSOL2F.AMWIN, 2);
  data::CSOL2F.AMWIN(1) = data::CSOL2F.AMWIN(2) = 1.0;
  fresh(data::CSOL2F.AMWSPE, 4);
  data::CSOL2F.AMWSPE(1) = 18.015;
  for (int s = 2; s <= 4; ++s) data::CSOL2F.AMWSPE(s) = 1.0;
  // Materials: 102 the substrate (SUBIN, AAQ), 103 the biomass (BIOMIN, CPPT), 57 oxygen (BAQ).
  fresh(a.NCOMP, 10, 4);
  fresh(a.CROMP, 10, 4);
  fresh(a.NICOMP, 10, 2);
  fresh(a.CIROMP, 10, 2);
  a.NICOMP(1, 1) = 102;
  a.CIROMP(1, 1) = 1.0;
  a.NICOMP(1, 2) = 103;
  a.CIROMP(1, 2) = 1.0;
  a.NCOMP(1, 2) = 102;
  a.CROMP(1, 2) = 1.0;
  a.NCOMP(1, 4) = 103;
  a.CROMP(1, 4) = 1.0;
  if (oxygen) {  // BAQ also carries ammonia nitrogen (material 4), which the heterotrophs need
    a.NCOMP(1, 3) = 57;
    a.CROMP(1, 3) = 1.0;
    a.NCOMP(2, 3) = 4;
    a.CROMP(2, 3) = 1.0;
    a.NICOMP(2, 1) = 4;  // and the substrate inflow brings 0.1 mol of ammonia nitrogen a mole
    a.CIROMP(2, 1) = 0.1;
  }
  data::CSOLRD.NMATL = 2;
  fresh(data::CSOL5H.MATYP, 2);
  data::CSOL5H.MATYP(1) = 102;
  data::CSOL5H.MATYP(2) = 103;
  fresh(data::CSOL5H.A1, 2, 2);
  data::CSOL5H.A1(1, 1) = 1.0;
  data::CSOL5H.A1(2, 2) = 1.0;
  fresh(data::CSOL5B.NINPTR, 2);
  data::CSOL5B.NINPTR(1) = kintest::var("SUBIN");
  data::CSOL5B.NINPTR(2) = kintest::var("BIOMIN");
  data::CSETUP.NDOXPT = kintest::var("DISOXY");
  auto& e = data::CENGIN;
  e.REACVOL = 1.0;
  e.FLOWVOL = 1.0;
  e.DISOXY = 0.0;
  e.XHVSAV = 0.0;
}

}  // namespace biotest
