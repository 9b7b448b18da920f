// Test fixtures of the model-file reader: fresh engine storage at the default sizes, a
// temporary directory, and a read of a written model.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/units.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/surface_tables.hpp"
#include "tools/dbs_writer.hpp"

namespace fixture {

template <class A, class... N>
void fresh(A& a, N... n) {
  a.reset();
  a.allocate(n...);
}

// The biological-reactor tables for `entries` entries, every per-entry extent `extent`.
inline void allocate_biological_storage(int extent, int entries) {
  using namespace data;
  fresh(CSOL52.BIOPAR, extent, entries);
  fresh(CSOL53.BIOTBA, extent, extent, entries);
  fresh(CSOL53.BIOTBB, extent, extent, entries);
  fresh(CSOL53.BIOTBC, extent, extent, entries);
  fresh(CSOL53.BIOSPI, extent, entries);
  fresh(CSOL52.BIOINK, extent, extent, entries);
  fresh(CSOL52.BIOINV, extent, 3, entries);
  fresh(CSOL53.BIOLST, entries);
}

// The whole engine storage as the allocation step creates it, from a fresh state, in the call
// mode of the engine's own callers.
inline void allocate_engine_storage() {
  data::fresh_state();
  elec::ALLELEC(0);
  data::CSERVS.ICMODE = 8;
}

// Every array the reader fills, created anew (zeros and blanks) at the default problem sizes.
inline void allocate_model_storage() {
  using namespace data;
  modelfile::SurfaceTables sf;
  // Problem-size parameters that a model read may raise, back at their presets.
  PROBQO.MAXSCX = 1;
  PROBQO.MAXK65 = PROBQO.MAXK66 = 0;
  PROBQO.MAXPCA = PROBQO.MAXPAN = PROBQO.MAXPNE = 0;
  PROBQO.MAX91A = PROBQO.MAX91B = 0;
  PROBQO.MAXKIN = PROBQO.MAXBRX = 0;
  const int spe = 300, ins = 300, rxn = 310, ftv = 5000, ion = 150, liq = 51, vap = 50,
            spr = 10, xeq = 511, lpr = 1800, mat = 300, gtm = 300, nam = 2000, cse = 5300,
            spv = 180000, ltx = 100, lat = 26, kin = 0, ksp = 20;
  fresh(CSOL2A.CROMP, 10, spe);
  fresh(CSOL2A.CIROMP, 10, ins);
  fresh(CSOL2A.NCOMP, 10, spe);
  fresh(CSOL2A.NICOMP, 10, ins);
  fresh(CSOL2A.NCUMP, 10, spe);
  fresh(CSOL2A.NICUMP, 10, ins);
  fresh(CSOL2B.NSIDX, 2, ftv);
  fresh(CSOL2B.NSLINK, ftv);
  fresh(CSOL2B.NSMAT, 3, 3, ftv);
  fresh(CSOL2B.NSVAL, ftv);
  fresh(CSOL2B.KEQCOF, 7, rxn);
  fresh(CSOL2B.KEQFRM, rxn);
  fresh(CSOL2B.KEQFRO, rxn);
  fresh(CSOL2B.ISPORG, spe);
  fresh(CSOL2B.TPCORR, 16, gtm);
  fresh(CSOL2B.TPCKEY, 2, gtm);
  fresh(CSOL2C.CREACO, spr, rxn);
  fresh(CSOL2C.CREACT, spr, rxn);
  fresh(CSOL2C.NREACO, spr, rxn);
  fresh(CSOL2C.NREACT, spr, rxn);
  fresh(CSOL2C.IONPA, ion);
  fresh(CSOL2C.IONPB, ion);
  fresh(CSOL2C.LIQPAR, lpr);
  for (auto* a : {&CSOL2E.IAQ, &CSOL2E.IDOT, &CSOL2E.IION, &CSOL2E.IPPT, &CSOL2E.ISOL,
                  &CSOL2E.IVAP, &CSOL2E.IINFLO, &CSOL2E.ISUS, &CSOL2E.ILT, &CSOL2E.ICPI,
                  &CSOL2E.ICPM, &CSOL2E.IALLOY})
    fresh(*a, spe);
  fresh(CSOL2E.IIN, ins);
  CSOL2E.NHION = CSOL2E.NOHION = 0;
  fresh(CSOL2F.ZERM, spe);
  fresh(CSOL2F.AMWIN, ins);
  fresh(CSOL2F.AMWSPE, spe);
  fresh(CSOL2F.BINTER, spe);
  fresh(CSOL2G.IMSEC, spe);
  for (auto* a : {&CSOL2J.AKNAME, &CSOL2J.AKNAMEO}) fresh(*a, rxn);
  for (auto* a : {&CSOL2J.VNAME, &CSOL2J.ACTNAM}) fresh(*a, spe);
  fresh(CSOL2J.SPNAME, ins);
  fresh(CSOL2J.IONNAM, ion);
  fresh(CSOL2J.LIQNAM, liq);
  fresh(CSOL2J.INFLOWUSER, spe);
  fresh(CSOL2K.ORGNAM, spe);
  fresh(CSOL2L.MATINX, 10, ins);
  fresh(CSOL2L.MATSPX, 10, spe);
  fresh(CSOL2M.IPZCAT, 0);
  fresh(CSOL2M.IPZANI, 0);
  fresh(CSOL2M.IPZNEU, 0);
  fresh(CSOL2M.IPZION, spe);
  fresh(CSOL2M.IPZNPS, spe);
  fresh(CSOL2M.ZIONPZ, spe);
  fresh(CSOL1K.IPAIDX, 4, 50);
  fresh(CSOL1K.IPACOF, 10, 50);
  fresh(CSOL1K.IPBIDX, 4, 50);
  fresh(CSOL1K.IPBCOF, 8, 50);
  fresh(CSOL19.SPCOF4, 4, spe);
  fresh(CSOL20.VAPPRM, vap);
  fresh(CSOL3B.NAMEV, nam);
  fresh(CSOL5F.KINSPC, ksp, kin);
  fresh(CSOL5F.KINCOF, ksp, kin);
  fresh(CSOL5F.KINMBM, mat, kin);
  fresh(CSOL5H.MATLST, mat);
  fresh(CSOL5H.MATAMT, mat, ins);
  fresh(CSOL5H.IINFSP, ins);
  fresh(CSOL5H.ISPINF, spe);
  fresh(CSOL5I.MRGLST, 2000);
  fresh(CSOL6.ZERMH, spe);
  fresh(CSOL8B.MODTITLE, 20);
  fresh(CSOL38.LIQDPAR, 2, liq);
  fresh(CSOL65.CSEROW, ion);
  fresh(CSOL65.CSEPTR, ion + 1);
  fresh(CSOL65.CSEIX1, cse);
  fresh(CSOL65.CSEIX2, cse);
  fresh(CSOL65.CSEVAL, cse);
  fresh(CSOL66.MATPTR, mat);
  fresh(CSOL66.MATPT2, mat);
  CSOL66.HMATIDX = CSOL66.HMATVAL = -1;
  CSOL106.HTRMIDX = CSOL106.HTRMCFA = CSOL106.HTRMCFB = -1;
  fresh(CSOL66.MATIDX, spv);
  fresh(CSOL66.MATVAL, spv);
  fresh(CSOL73.ELTCOD, mat);
  fresh(CSOL73.ELTMAS, mat);
  fresh(CSOL73.ELTVOL, mat);
  fresh(CSOL74.ELTNAM, mat);
  fresh(CSOL78.LATLST, ltx);
  fresh(CSOL78.ILATSP, 3, spe);
  fresh(CSOL78.LATSPV, 6, spe);
  fresh(CSOL79C.LATPAR, 15, lat);
  fresh(CSOL79D.LATNAM, 3, lat);
  fresh(CSOL81.ILATOF, spe);
  fresh(CSOL87.IFNLST, ftv);
  fresh(CSOL91.CRBPTR, mat);
  fresh(CSOL91.CRBIDX, 0);
  fresh(CSOL91.CRBVAL, 0);
  fresh(CSOL91.CRAPTR, mat);
  fresh(CSOL91.CRAIX1, 0);
  fresh(CSOL91.CRAIX2, 0);
  fresh(CSOL91.CRAVAL, 0);
  fresh(CSOL95.ISPLST, spe);
  fresh(CSOL95.IU24A, 2 * gtm);
  fresh(CSOL95.IU24B, 2 * gtm);
  fresh(CSOL95.IU24C, 2 * gtm);
  fresh(CSOL96.NEQSPA, spr + 2, xeq);
  fresh(CSOL96.NEQSPB, spr + 2, xeq);
  fresh(CSOL96.CEQSP, spr + 2, xeq);
  fresh(CSOL103.ISOLCP, ins);
  fresh(CSOL106.TRMPTR, mat);
  fresh(CSOL106.TRMIDX, spv);
  fresh(CSOL106.TRMCFA, spv);
  fresh(CSOL106.TRMCFB, spv);
  for (auto* a : {&sf.SCPVA, &sf.SCHA, &sf.SCHB, &sf.SCVLM, &sf.SCPVB,
                  &sf.SCPVC, &CSOL109.CPXREP})
    fresh(*a, spe);
  for (auto* a : {&sf.SCRXV, &sf.SCRXA, &sf.SCRXB}) fresh(*a, rxn);
  fresh(sf.ISCPA, spe);
  fresh(sf.ISCPB, spe);
  fresh(CSOL109.KCPXGR, spe);
  fresh(CSOL109.KCPXRX, rxn);
  fresh(sf.ISITE, 1);
  fresh(sf.SITPAR, 5, 1);
  fresh(CSOL109.SCLOC, 3, ins);
  fresh(CSOL124.TXTLSA, spe + 1);
  fresh(CSOL124.TXTLSB, spe + 1);
  CSOL127.MLTRX2.reset();
  CSOL127.MLTSPI.reset();
  CSOL127.MLTSPR.reset();
  fresh(CSOL128A.SPVAL2, 2, spe);
  fresh(CSOL129.MIXNAM, 5);
  fresh(CSOL129.MIXCNT, 5);
  fresh(CSOL129.MIXINS, 50, 5);
  fresh(CSOL129.MIXFRC, 50, 5);
  fresh(CSOL135.DBKLIN, 22);
  fresh(CSOL147.MSEV4, 4, spe);
  fresh(CSOL147.MSEV5, 5, spe);
  fresh(CMSE16.IMSEA, spe);
  fresh(CMSE16.IMSEB, spe);
  fresh(CTRA2D.INFBNM, ins);
  fresh(CTRA2C.INFPNM, ins);
  // Standard-state, density, vapour-phase, solid and reaction-list tables.
  fresh(CSOL2F.HELIM, 8);
  fresh(CSOL2F.HKF, 15, spe + 1);
  fresh(CSOL2F.THGEN, 25, spe);
  fresh(CSOL2F.THKVAL, 15, rxn);
  fresh(CSOL2F.HEBASE, 4, spe);
  fresh(CSOL2F.DENHEL, 4, spe);
  fresh(CSOL2F.DENPIT, 6, ftv);
  fresh(CSOL2F.DENPAQ, 8, spe);
  fresh(CSOL2F.NLEFT, rxn);
  fresh(CSOL2F.NLEFTO, rxn);
  for (auto* a : {&CSOL2D.VPAR01, &CSOL2D.VPAR02, &CSOL2D.VPAR03, &CSOL2D.VPAR04, &CSOL2D.VPAR05,
                  &CSOL2D.VPAR06, &CSOL2D.VPAR07, &CSOL2D.VPAR08, &CSOL2D.VPAR09, &CSOL2D.VPAR10,
                  &CSOL2D.VPAR11, &CSOL2D.VPAR12, &CSOL2D.VPAR13, &CSOL2D.VPAR14, &CSOL2D.VPAR15})
    fresh(*a, vap);
  fresh(CSOL2D.VPPAIR, vap, vap);
  fresh(CSOL2D.VPTRIP, 3, 150);
  fresh(CSOL2C.VPAMIN, 300);
  fresh(CSOL2C.SLDPAR, 1800);
  fresh(CSOL2G.VPEOSC, 3, vap);
  fresh(CSOL2G.VPGTRA, vap);
  fresh(CSOL2G.VPGDIF, vap);
  fresh(CSOL2G.VPPTAB, 6, 1500);
  fresh(CSOL2G.SLDDEN, 2, 300);
  fresh(CSOL2G.SLDSUB, 2, 300);
  fresh(CSOL2G.SLDSPN, 300);
  fresh(CSOL5L.SLDNAM, 300);
  fresh(CSOL35.SPXEQN, spe);
  fresh(CSOL3C.RXNUPI, rxn);
  fresh(CSOL5C.TRPVAL, 300);
  fresh(CSOL30.SPLSTA, spe);
  fresh(CSOL30.SPLSTB, spe);
  fresh(CSOL37.VPRACK, 2, vap);
  fresh(CSOL37.RACKTC, vap, vap);
  // Auxiliary, kinetics, merge-list, scaling and biological tables (no kinetic reactions and
  // no biological entries at the default sizes).
  fresh(CSOL5I.AUXSPI, spe);
  fresh(CSOL5E.AUXVAL, 300);
  fresh(CSOL5I.AUXMTA, 50, 50);
  fresh(CSOL5I.AUXMTB, 50, 50);
  fresh(CSOL5F.KINCOD, kin);
  fresh(CSOL5F.KINPAR, 26, kin);
  fresh(CSOL5F.KINPR2, 2, kin);
  fresh(CSOL5F.KINADL, kin);
  fresh(CSOL5F.KINMAT, kin, kin);
  fresh(CSOL30.XTRTBA, spe + 2, 10);
  fresh(CSOL30.XTRTBB, spe + 2, 10);
  fresh(CSOL30.XTRTBC, ins + 2, 10);
  fresh(CSOL24B.SCLNAM, 300);
  fresh(CSOL24A.SCLPAR, 17, 300);
  fresh(CSOL24A.SCLFAC, 300);
  fresh(CSOL24A.SCLIDX, 3000);
  fresh(CSOL24A.SCLVAL, 3000);
  allocate_biological_storage(1, 0);
  fresh(CGEN24.INSPRM, 25, ins);
  // The aqueous transport tables in their dense form.
  auto& t = CSOL112;
  t.HA1 = t.HA2 = t.HA3 = t.HA4 = t.HA5 = t.HA6 = -1;
  fresh(t.AQCPVL, 9, 200);
  fresh(t.AQVPVL, 9, 200);
  fresh(t.AQDPVL, 4, 200);
  fresh(t.AQCPKY, 2, 200);
  fresh(t.AQVPKY, 2, 200);
  fresh(t.AQDPKY, 2, 200);
  for (auto* a : {&t.AQSLV1, &t.AQSLV2}) fresh(*a, 102);
  for (auto* a : {&t.AQSXV1, &t.AQSXV2}) fresh(*a, 101);
  for (auto* a : {&t.AQSXSP, &t.AQSXIC, &t.AQSXNC}) fresh(*a, 101);
  for (auto* a : {&t.AQSCSP, &t.AQSCMU}) fresh(*a, 102);
  fresh(t.AQSBVC, 3, spe);
  // Expression, counter, equation and variable tables.
  const int eqn = 1501, ptr = 8000, uex = 5000;
  fresh(CSOL99.EXEQPT, eqn);
  for (auto* a : {&CSOL99.EXTRM1, &CSOL99.EXTRM2, &CSOL99.EXTRM3, &CSOL99.EXTRM4}) fresh(*a, ptr);
  fresh(CSOL99.EXTRMC, ptr);
  fresh(CSOL99.EXARGI, uex);
  fresh(CSOL99.EXARGV, uex);
  fresh(CSOL99.EXNAME, 2500);
  fresh(CSOL114.DPNAME, 400);
  fresh(CSOL114.DPSWIT, 400);
  fresh(CSOL3L.N, 50);
  fresh(CSOL3L.KE, 5, eqn);
  fresh(CSOL3L.KV, 8, nam + 1);
  fresh(CSOL3M.NZPAIR, ptr, 2);
  fresh(CSOL10A.SPXTAB, 3, 25);
  fresh(CSOL101.SPNLST, 1000);
  fresh(CSOL5P.RXNVAR, rxn);
  fresh(CSOL148.IHCMAP, spe);
}

// The tables of the mixed-solvent model section, created anew (zeros) for `nmse` mixed-solvent
// species: the pair tables of CSOL126 and CMSE02 at that size, the per-species rows of CSOL128A
// and the lists of CSOL18 and CSOL2G at the default species size.
inline void allocate_mixed_solvent_storage(int nmse) {
  using namespace data;
  PROBQO.NMSE = nmse;
  for (const char* m : {"CSOL126", "CMSE01", "CMSE02", "CSOL128A"}) recreate_block(m);
  fresh(CSOL18.WHKF, 25);
  fresh(CSOL18.XSPVAL, 300);
  fresh(CSOL2G.VAPD5, 5, 300);
  fresh(CSOL2G.IMSEC, 300);
  CMSE12.DIELPAR.reset();
  CMSE12.NDIELP = 0;
  CSOL128A.NX4READ = 0;
}

// The water + sodium chloride model in the mixed-solvent framework (control item 59 = 1) with
// its mixed-solvent model section: the mixed-solvent species H2O, NAION, CLION and NACLAQ (model
// species 1, 5, 6 and 7), a value of every table of the section, and one record of every
// pair-record kind. Its transport-property section is empty (counts 82 to 95 and 110 to 117
// stay 0).
inline tools::ModelSpec water_nacl_mse() {
  tools::ModelSpec m = tools::water_nacl();
  m.titles = {"WATER AND SODIUM CHLORIDE, MIXED-SOLVENT MODEL"};
  m.framework = 1;
  tools::MixedSolventSection& x = m.mixed_solvent;
  x.species = 4;
  x.imsea = {1, 5, 6, 7};           // model species of each mixed-solvent species
  x.imseb = {1, 0, 0, 0, 2, 3, 4};  // mixed-solvent species of each model species
  x.xspval = {{5, 573.15}, {6, 623.15}};
  x.msepa = {18.0153, 22.9898, 35.453, 58.4428};
  x.msepb = {0.92, 0.0, 1.4, -0.0};   // zeros read as 1
  x.msepc = {0.0, 1.25, 0.75, 2.5};
  x.mset3 = {{0.1, 0.2, 0.3}, {-1.5, 2.5, -3.5}};
  x.msev4 = {1.0, 2.0, 3.0, 4.0, 0, 0, 0, 0, 0, 0, 0, 0, -4.0, -3.0, -2.0, -1.0};
  x.msev5 = {5.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6.5};
  x.vapd5 = {647.096, 220.64, 0.3443, 55.95, 0.2};  // the one vapour-phase species
  x.imsec = {3, 0, 0, 9};
  x.mser4 = {1.1, 1.2, 1.3, 1.4};
  x.mser6.assign(24, 0.0);
  x.mser6[23] = 7.25;
  x.mser8_width = 5;
  x.mser8 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // two rows of five
  // One unsymmetric record (1, 4) and one symmetric record (2, 3) of width 12.
  x.uq_records = {1, 4, 10.5, -20.5, 30.5, -40.5, 0, 0, 0, 0, 55.0, 66.0};
  x.mid_records = {2, 3, 0.125, 5e-21, 0, 0, 0, 0, 0, 0, 0, -9.75};
  x.p7_records = {{3, 2, 1.5, 2.5, 3.5, 1e-21, 4.75, 5.0, -5.0, 6.0, 7.0}};
  x.sr_records = {{2, 4, 0.5, -0.5, 0.0, 1.0, 2.0, 3.0}};
  x.mr_records = {4, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  x.msex4 = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};  // two rows; the rest dropped
  x.dielpar = {78.38, -0.4617, 0.0, 24.3, 1.2, -3.0e-3};
  return m;
}

// Water + sodium chloride in the mixed-solvent framework with three transport solvents and a
// section that uses every block. Species: 1 H2O, 2 H2OVAP, 3 HION, 4 OHION, 5 NAION, 6 CLION,
// 7 NACLAQ.
inline tools::ModelSpec mixed_solvent_model() {
  tools::ModelSpec m = tools::water_nacl();
  m.framework = 1;
  tools::TransportSection& t = m.transport;
  auto solvent = [](std::string name, double base) {
    tools::TransportSolvent s;
    s.name = std::move(name);
    s.density = {base + 0.1, base + 0.2, base + 0.3, base + 0.4};
    s.dielectric = {base + 0.5, base + 0.6};
    s.viscosity = {base + 1.1, base + 1.2, base + 1.3, base + 1.4, base + 1.5};
    s.viscosity_form = static_cast<int>(base);
    s.thermal_form = 1;
    s.surface_form = 0;
    s.surface_equation = 106;
    s.critical_temperature = 600.0 + base;
    s.thermal = {base + 2.1, base + 2.2, base + 2.3, base + 2.4, base + 2.5};
    s.surface = {base + 3.1, base + 3.2, base + 3.3, base + 3.4, base + 3.5};
    return s;
  };
  t.solvents = {solvent("H2O", 1.0), solvent("CH3OHAQ", 2.0), solvent("NH4OHAQ", 3.0)};
  t.extended = true;
  t.interfacial_form = 3;
  t.solvent_pairs = {
      {1, 2, {0.11, 0.12, 0.13}, {0.21, 0.22, 0.23}, {0.31, 0.32, 0.33}, {0.9, 0.8}, 0.7, {1, 2, 3, 4, 5, 6}},
      {2, 3, {1.11, 1.12, 1.13}, {1.21, 1.22, 1.23}, {1.31, 1.32, 1.33}, {1.9, 1.8}, 1.7, {11, 12, 13, 14, 15, 16}},
      // the same pair in the other order: its values stand for both orders
      {3, 2, {2.11, 2.12, 2.13}, {2.21, 2.22, 2.23}, {2.31, 2.32, 2.33}, {2.9, 2.8}, 2.7, {21, 22, 23, 24, 25, 26}},
  };
  t.solvent_triples = {{1, 2, 5, {0.5, 0.6}, {0.7, 0.8}}};
  t.limiting_points = {{1, 5, 1, 0.0, 26.5}, {2, 5, 1, 25.0, 50.1}, {1, 6, 2, 25.0, 76.3}, {1, 7, 1, 25.0, 9.5}};
  t.limiting_tables = {{5, 1, 2, 120.0}, {6, 2, 1, 130.0}, {7, 1, 1, 140.0}};
  t.sizes = {{5, 1.02}, {6, 1.81}, {7, 2.5}};
  t.limiting_constituents = {{1, 7, 1, 5}, {2, 7, 1, 6}, {3, 7, 2, 0}};
  t.limiting_counts = {{7, 2}};
  t.conductivity_pairs = {
      {{2, 1, 1, 1, 1}, 10.0}, {{1, 5, 1, 1, 2}, 20.0}, {{1, 5, 1, 1, 1}, 30.0}, {{1, 2, 3, 3, 1}, 40.0}};
  t.viscosity_coefficients = {{{1, 5, 1}, 0.08}, {{3, 7, 2}, -0.02}};
  t.viscosity_constituents = {{1, 7, 3, 5}};
  t.viscosity_counts = {{7, 1}};
  t.viscosity_pairs = {{{2, 1, 5, 6, 1}, 1.5}, {{1, 1, 5, 6, 1}, 2.5}};
  t.diffusivity = {{{1, 1, 2}, 0.5}, {{4, 2, 1}, 0.6}};
  t.thermal_coefficients = {{{2, 7, 3}, 0.004}};
  t.thermal_pairs = {{{1, 2, 5, 6, 1}, 3.5}};
  t.surface_pairs = {{{1, 2, 5, 6, 1}, 4.5}, {{1, 3, 5, 6, 1}, 5.5}};
  t.interfacial_pairs = {{{1, 2, 0, 0, 1}, 6.5}};
  return m;
}

// A fresh temporary directory, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/elec_modelfile_XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Writes the text as the model file and reads it with READDB(0); returns IERR.
inline int read_text(const TempDir& dir, const std::string& text, const std::string& name = "model.dbs") {
  const std::string path = dir.file(name);
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  data::CSOLRD.DBSFIL = path;
  data::CSERVS.ICMODE = 8;
  int ierr = -1;
  elec::READDB(0, ierr);
  return ierr;
}

inline int read_spec(const TempDir& dir, const tools::ModelSpec& spec) {
  return read_text(dir, tools::write_model(spec).text());
}

}  // namespace fixture
