// Multipliers of the active bounds, the dense solve behind them, and the result tables.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "gibbsmin/work.hpp"
#include "numerics/lapack.hpp"

namespace elec {

void AXB(int N, const double* A, const double* B, double* X, int& INFO) {
  const int ld = data::GMINSIZ.NGMAX;
  // The factor at the order of the system (the run's work matrix, kept between calls).
  auto& AF = gmin::work_matrix(2, N);
  const int lf = static_cast<int>(AF.extent(1));
  // The copy goes entry by entry because the two matrices can have different leading dimensions. A
  // itself must survive, since the refinement below compares against it.
  for (int j = 1; j <= N; ++j)
    for (int i = 1; i <= N; ++i) AF(i, j) = A[(i - 1) + static_cast<std::size_t>(j - 1) * ld];
  auto& piv = data::GMINGRHS.GIPIV;
  DGETRF(N, N, AF.data(), lf, piv.data(), INFO);
  // On a singular matrix or another failure X is left untouched, so the caller has to test INFO
  // before using it.
  if (INFO != 0) return;
  // B and X must both have NGMAX entries, not just N, because the whole leading dimension is
  // copied.
  std::vector<double> x(B, B + ld);
  DGETRS('N', N, 1, AF.data(), lf, piv.data(), x.data(), ld, INFO);
  if (INFO != 0) return;
  std::vector<double> work(static_cast<std::size_t>(3 * std::max(ld, 1))), ferr(1), berr(1);
  std::vector<int> iwork(static_cast<std::size_t>(std::max(ld, 1)));
  // Iterative refinement corrects the solution with the residual of the original matrix, which
  // helps when the system is badly conditioned.
  DGERFS('N', N, 1, A, ld, AF.data(), lf, piv.data(), B, ld, x.data(), ld, ferr.data(), berr.data(), work.data(),
         iwork.data(), INFO);
  std::copy(x.begin(), x.end(), X);
}

void PHASEF(int NRANK0, int& IERR) {
  auto& s = data::GMINSIZ;
  auto& f = data::GMINFCT;
  auto& lam = data::GMINGRHS.GLAMB;
  const auto& g = data::GMINGRHS.GGRAD;
  const int nv = s.NGVAR, ld = s.NGMAX;
  // The system of the bound columns: NGBND columns at the leading dimension NGMAX, the only
  // part of the matrix that the solve reads.
  std::vector<double> m(static_cast<std::size_t>(ld) * static_cast<std::size_t>(std::max(s.NGBND, 1)), 0.0),
      b(static_cast<std::size_t>(ld), 0.0), x(static_cast<std::size_t>(ld), 0.0);
  // Variables without an active bound keep a multiplier of zero, and so do all of them when the
  // solve fails.
  for (int i = 1; i <= nv; ++i) lam(i) = 0.0;
  const int nb = s.NGACT - NRANK0;
  // Columns NRANK0 + 1 to NGACT of GQ are the directions that the bounds add to the constraints.
  // The gradient projected on them must equal the sum of the bound columns times their
  // multipliers; with one bound, a GQ entry of 0.5 and a projection of 1 give a multiplier of 2.
  // The system is square when NGACT - NRANK0 equals NGBND.
  for (int l = 1; l <= nb; ++l) b[l - 1] = DDOT(nv, &f.GQ(1, NRANK0 + l), 1, g.data(), 1);
  std::vector<int> km(static_cast<std::size_t>(s.NGBND + 1), 0);
  for (int mm = 1; mm <= s.NGBND; ++mm) {
    // A bound column of GACTN is recognised by its entry of exactly 1.0, whose row is the bounded
    // variable. Projecting such a unit column on GQ just picks out that row of GQ.
    for (int k = 1; k <= nv && km[mm] == 0; ++k)
      if (f.GACTN(k, mm) == 1.0) km[mm] = k;
    if (km[mm] == 0) continue;
    for (int l = 1; l <= nb; ++l) m[(l - 1) + static_cast<std::size_t>(mm - 1) * ld] = f.GQ(km[mm], NRANK0 + l);
  }
  AXB(s.NGBND, m.data(), b.data(), x.data(), IERR);
  if (IERR == 0)
    for (int mm = 1; mm <= s.NGBND; ++mm)
      if (km[mm] > 0) lam(km[mm]) = x[mm - 1];
  if (gmin::debug(2)) {
    gmin::lines("(1X,A)", {"calculated phase multipliers"});
    for (int i = 1; i <= nv; ++i) gmin::lines("(1X,1PE12.3)", {lam(i)});
  }
}

void GMOUTPUT() {
  const auto& s = data::GMINSIZ;
  if (data::GMINDEBUG.NGDBG <= 0) return;
  const auto& c = data::GMINCALC;
  const auto& q = data::GMINAQSP;
  const auto& g = data::GMINGRHS;
  double tot[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= s.NGVAR; ++i) {
    const int k = gmin::var_class(q.GCODE(i));
    if (k != 4) tot[k] += c.GX(i);
  }
  // An empty phase gets a total of 1, so its fractions print as 0 instead of dividing by zero.
  for (double& t : tot)
    if (!(t > 0.0)) t = 1.0;
  auto fraction = [&](int i, bool pure_over_30000) {
    const int k = gmin::var_class(q.GCODE(i));
    if (k == 4) return pure_over_30000 ? c.GX(i) / tot[5] : c.GX(i);
    if (pure_over_30000 && q.GCODE(i) > 30000) return c.GX(i) / tot[5];
    return c.GX(i) / tot[k];
  };
  gmin::lines("(/,/,A,T8,A,T24,A,T37,A,T50,A,T63,A,/)", {"  ID", "NAME", "ACT COEF", "LNG", "LNA", "MOL FRAC"});
  for (int i = 1; i <= s.NGSOLN; ++i)
    gmin::lines("(I6,1X,A16,4G13.5)", {q.GCODE(i), std::string(q.GNAME(i).view()), c.GACOEF(i),
                                        std::exp(c.GLNGAM(i)), std::exp(c.GLNA(i)), fraction(i, false)});
  gmin::lines("(/,/,A,I3,A,F8.1,A,G13.5,/)",
              {"     OUTPUT DATA  ITERATION = ", s.NGITER, "  TC=", c.GTK - 273.15, "  PATM=", c.GPATM});
  gmin::lines("(5X,A,6X,A,7X,A,6X,A,8X,A,9X,A)", {"ID", "NAME", "MOLES", "MOL FRAC", "ln a", "u"});
  for (int i = 1; i <= s.NGSOLN; ++i)
    gmin::lines("(1X,I6,1X,A12,4(1PE12.4))", {q.GCODE(i), std::string(q.GNAME(i).view()).substr(0, 12),
                                             c.GX(i) / c.GSCALE, fraction(i, true), c.GLNA(i), g.GGRAD(i)});
  gmin::lines("(/)", {});  // two empty lines
  // The remaining tables cover pure solids only.
  if (s.NGSOLN >= s.NGVAR) return;
  for (int i = s.NGSOLN + 1; i <= s.NGVAR; ++i)
    if (c.GX(i) > c.GXMIN / 5.0)
      gmin::lines("(1X,I6,1X,A12,1PE12.4)", {q.GCODE(i), std::string(q.GNAME(i).view()).substr(0, 12), c.GX(i) / c.GSCALE});
  gmin::lines("(/,8X,A,6X,A,/)", {"NAME", "log SI"});
  for (int j = s.NGSOLN + 1; j <= s.NGVAR; ++j) {
    // A solid that is present is at saturation, so its index is 0. For an absent one the
    // multiplier, in units of RT, is turned from natural to decimal logarithm: 4.605 gives about
    // -2, undersaturated.
    const double si = c.GX(j) > 1e-12 ? 0.0 : -g.GLAMB(j) / 2.3025898933410645;
    gmin::lines("(1X,A12,1X,G13.5)", {std::string(q.GNAME(j).view()).substr(0, 12), si});
  }
}

}  // namespace elec
