// Sizes and storage of one minimiser run.
#include <algorithm>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"

namespace elec {

void GMINSZ(int /*NOVAP*/, int& NOLIQ2, int /*ISPARE*/, int& NGMAX, int& NGANI, int& NGCAT, int& NGNEU) {
  const auto& a = data::CSOL2A;
  const auto& z = data::CSOL2F.ZERM;
  const auto& e = data::CSOL2E;
  NGMAX = data::PROBQO.MAXSPE + 6;
  NGANI = NGCAT = NGNEU = 0;
  auto count = [&](int k) {
    if (z(k) > 0.0) ++NGCAT;
    else if (z(k) < 0.0) ++NGANI;
    else ++NGNEU;
  };
  for (int k = 1; k <= a.NU; ++k) count(k);
  if (data::CUNTHM.MTWO <= 0) NOLIQ2 = 1;
  if (NOLIQ2 <= 0)
    for (int k = 1; k <= a.NU; ++k)
      if (e.IAQ(k) + e.IION(k) > 0 || k == 1) {
        ++NGMAX;
        count(k);
      }
  NGNEU += 5;
  NGANI = std::max(NGANI, 5);
  NGCAT = std::max(NGCAT, 5);
  NGNEU = std::max(NGNEU, 5);
}

namespace {

// Every array of the run, those that ALLGMIN creates and those made during the run.
template <class F>
void each_array(F&& f) {
  auto& q = data::GMINAQSP;
  auto& c = data::GMINCALC;
  auto& p = data::GMINIPS;
  auto& h = data::GMINCHLSKY;
  auto& t = data::GMINFCT;
  auto& g = data::GMINGRHS;
  f(q.GNAME), f(q.GCODE), f(q.GZ), f(q.GPURE), f(q.GPAIR), f(q.GSPIX), f(q.GVARIX), f(q.GVLINK);
  f(c.GX), f(c.GU0), f(c.GXFRAC), f(c.GLNA), f(c.GLNGAM), f(c.GLNGSV), f(c.GACOEF), f(c.GFEED);
  f(p.GCON), f(p.GCOMPC);
  f(h.GHESS), f(h.GPHESS), f(h.GPGRAD), f(h.GPSTEP), f(h.GSTEP), f(h.GWORK1), f(h.GWORK2);
  f(t.GQ), f(t.GR), f(t.GACTN), f(t.GACTL), f(t.GATBND);
  f(g.GGRAD), f(g.GLAMB), f(g.GIPIV);
}

template <class T, int R, class... N>
void fresh(base::Array<T, R>& a, N... n) {
  a.reset();
  a.allocate(std::max(0, n)...);
  a.fill(T{});
}

}  // namespace

// The whole set is released on every call and, for MODE < 1, created anew: a run that ended
// early never leaves the next run on absent or stale arrays.
void ALLGMIN(int MODE) {
  each_array([](auto& a) { a.reset(); });
  if (MODE >= 1) return;
  const int n = std::max(0, data::GMINSIZ.NGMAX);
  auto& q = data::GMINAQSP;
  auto& c = data::GMINCALC;
  auto& h = data::GMINCHLSKY;
  auto& t = data::GMINFCT;
  auto& g = data::GMINGRHS;
  fresh(data::GMINIPS.GCON, n, n + 1);
  fresh(data::GMINIPS.GCOMPC, n);
  for (auto* v : {&c.GU0, &c.GX, &q.GZ, &c.GXFRAC, &c.GLNA, &c.GLNGAM, &c.GLNGSV, &c.GACOEF, &h.GPSTEP, &g.GGRAD,
                  &h.GPGRAD, &h.GSTEP, &g.GLAMB})
    fresh(*v, n);
  for (auto* v : {&q.GPURE, &q.GCODE, &t.GATBND, &t.GACTL, &g.GIPIV}) fresh(*v, n);
  fresh(q.GNAME, n);
  for (auto* m : {&t.GQ, &t.GR, &t.GACTN, &h.GHESS, &h.GPHESS}) fresh(*m, n, n);
  fresh(q.GPAIR, 2, n);
}

}  // namespace elec
