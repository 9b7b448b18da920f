// A mixed-solvent model held in the module records: n species, position i = model species i,
// with names, charges, UNIQUAC r and q, solvent density and dielectric rows and empty pair
// tables; the work arrays and the pair bookkeeping are left to the first evaluation and
// released again by drop().
#pragma once

#include <array>
#include <string>
#include <vector>

#include "caches.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/sections.hpp"
#include "numerics/matrix_store.hpp"

namespace mse_test {

struct Species {
  std::string name;
  double z = 0.0;
  double r = 1.0, q = 1.0;
  // Liquid density A..D and dielectric a..c (0: the water values).
  double dens[4] = {0, 0, 0, 0};
  double diel[3] = {0, 0, 0};
};

inline std::array<base::Array<double, 2>*, 10> sr_slots() {
  auto& c = data::CSOL126;
  return {&c.UQPAR01, &c.UQPAR02, &c.UQPAR03, &c.UQPAR06, &c.UQPAR07,
          &c.UQPAR04, &c.UQPAR05, &c.UQPAR08, &c.UQPAR09, &c.UQPAR10};
}

inline void make(const std::vector<Species>& sp, int frame = 1) {
  using thermo_test::fresh;
  const int n = static_cast<int>(sp.size());
  data::PROBQO.NMSE = n;
  data::CSOL2A.NU = n;
  data::CSOL127.MSEFRAME = frame;
  fresh(data::CSOL2J.VNAME, n);
  fresh(data::CSOL2F.ZERM, n);
  fresh(data::CMSE16.IMSEA, n);
  auto& m = data::CSOL128A;
  fresh(m.MSEPB, n);
  fresh(m.MSEPC, n);
  fresh(m.MSER4, 4, n);
  fresh(m.MSER6, 6, n);
  fresh(data::CSOL147.MSEV4, 4, n);
  fresh(data::CMSE17.A1, n);
  fresh(data::CMSE17.A4, n);
  for (int i = 1; i <= n; ++i) {
    const auto& s = sp[static_cast<std::size_t>(i - 1)];
    data::CSOL2J.VNAME(i) = s.name;
    data::CSOL2F.ZERM(i) = s.z;
    data::CMSE16.IMSEA(i) = i;
    m.MSEPB(i) = s.r;
    m.MSEPC(i) = s.q;
    for (int k = 0; k < 4; ++k) data::CSOL147.MSEV4(k + 1, i) = s.dens[k];
    for (int k = 0; k < 3; ++k) m.MSER4(k + 1, i) = s.diel[k];
  }
  for (auto* t : modelfile::midpar_tables()) fresh(*t, n, n);
  for (auto* t : sr_slots()) fresh(*t, n, n);
  for (auto* t : modelfile::mrpar_tables()) fresh(*t, n, n);
  auto& c2 = data::CMSE02;
  for (auto* t : {&c2.SRPAR1, &c2.SRPAR2, &c2.SRPAR3}) fresh(*t, n, n);
}

// Middle-range coefficient of slot s (1..26) of the pair, both orientations.
inline void mr(int i, int j, int s, double v) {
  auto& t = *modelfile::midpar_tables()[static_cast<std::size_t>(s - 1)];
  t(i, j) = v;
  t(j, i) = v;
}
// Short-range coefficient of slot s (1..10) at (i, j) only.
inline void sr(int i, int j, int s, double v) { (*sr_slots()[static_cast<std::size_t>(s - 1)])(i, j) = v; }

// Releases the pair bookkeeping so that the next evaluation builds it again.
inline void drop_bookkeeping() {
  auto& b = data::CMSE18;
  b.BMR.reset();
  if (b.DBMRH >= 0 || b.DBMR.allocated()) elec::F_RMATRIXDELETE_3(b.DBMRH, b.DBMR);
  for (auto* a : {&b.MRFLGC, &b.MRFLGR, &b.SRFLGC, &b.SRFLGR}) a->reset();
  b.MRPAIR.reset();
  b.MRPRES.reset();
  auto& p = data::CMSE21;
  for (auto* a : {&p.SRPACK, &p.MRPACK, &p.DUPACK, &p.DMPACK}) a->reset();
  for (auto* a : {&p.SRROW, &p.SRCOL, &p.MRROW, &p.MRCOL, &p.DUROW, &p.DUCOL, &p.DMROW, &p.DMCOL}) a->reset();
  p.ISPRS = 0;
}

inline void drop() {
  drop_bookkeeping();
  if (data::CMSE11.ZMSE.allocated()) elec::ALLGAMM(1);
  data::CMSE19.TREFC = data::CMSE19.PREFC = 0.0;
  data::CENGIN.NMSENEU = 0;
  data::CENGIN.IVHMSE = 0;
  for (auto* t : modelfile::midpar_tables()) t->reset();
  for (auto* t : sr_slots()) t->reset();
  for (auto* t : modelfile::mrpar_tables()) t->reset();
  auto& c2 = data::CMSE02;
  for (auto* t : {&c2.SRPAR1, &c2.SRPAR2, &c2.SRPAR3}) t->reset();
  data::CSOL2J.VNAME.reset();
  data::CSOL2F.ZERM.reset();
  data::CMSE16.IMSEA.reset();
  auto& m = data::CSOL128A;
  for (auto* a : {&m.MSEPB, &m.MSEPC}) a->reset();
  m.MSER4.reset();
  m.MSER6.reset();
  data::CSOL147.MSEV4.reset();
  data::CMSE17.A1.reset();
  data::CMSE17.A4.reset();
  data::CSOL127.MSEFRAME = 0;
  data::PROBQO.NMSE = 300;
  data::CSOL2A.NU = 0;
}

}  // namespace mse_test
