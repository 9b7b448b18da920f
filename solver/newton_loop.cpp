// The two halves of one Newton iteration of a state point (SPEXC2: residuals on the first
// iteration, Jacobian and limited step; SPEXC3: step applied, residuals at the new point,
// convergence test), the application of the step (SPSTEP) and the convergence test (SPCONV).
//
// Storage used (module data):
//   CSOL3L   AV, KV, ITER; CSOL3M.NADIR the sections (1 unknowns, 11 residuals, 46 step,
//            50 the Newton matrix); CSOL3N.A1 the Newton matrix (handle HA1), ICTRL
//   CENGIN   NERR (status), CNVTOL, MAXITR, IENOFF, NITCUM, NORDPV, IBNDIT, RESSQ, DXNORM,
//            TOLPRV, SMALLX, IALTCV/ALTABS/ALTREL, ITRMIN, IPRSUP, LAGSW (the "(INIT)" marker)
//   CSOL3J   NBVAR (variable of each unknown) and A2 (fix state, -1 = released by an inclusion)
//   CSOL105  A1, the residual factor of each row
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "numerics/kernels.hpp"
#include "numerics/matrix_store.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "solver/solver.hpp"
#include "reports/reports.hpp"
#include "solver/solver_util.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

bool nonzero(double x) { return std::fabs(x) > 1.0e-35; }

// One line to the message file while its print switch is on.
void message_file(std::string_view text) {
  auto& s = data::CSERVS;
  if (s.IPROUE == 0) return;
  auto& lb = data::CTRA2K.LINBUF;
  lb(1) = std::string(text);
  OUEWRITER(s.IOUTAG, lb.ref(), 1);
}

// One line to the message file and to the console, each while its switch is on.
void both_streams(std::string_view text) {
  message_file(text);
  if (data::CSERVS.IPRTRM != 0) WRLINE(text);
}

// ALG number of slot `slot` of the layout, 0 when the slot is absent.
int slot_alg(int slot) {
  const auto& nalg = data::CSOL5C.NALG;
  if (slot < 1 || !nalg.allocated() || slot > nalg.size()) return 0;
  return std::max(0, nalg(slot));
}

// Fix state of the variable of unknown i (0 when unknown).
int fix_state_of_unknown(int i) {
  const auto& nbvar = data::CSOL3J.NBVAR;
  const auto& fix = data::CSOL3J.A2;
  if (i < 1 || !nbvar.allocated() || i > nbvar.size()) return 0;
  const int v = nbvar(i);
  return v >= 1 && fix.allocated() && v <= fix.size() ? fix(v) : 0;
}

// Sum of the phase amounts that scales the energy and volume residuals (1 when not positive).
double total_amount() {
  const auto& st = data::CSETUP;
  double t = 0.0;
  for (const int v : {st.NVPTR, st.NLIQPT, st.NTOPT}) t += solver::variable_value(v);
  static ResolvedName kSolmol("SOLMOL");
  const int solid = kSolmol.number();
  if (solid > 0) t += solver::variable_value(solid);
  return t > 0.0 ? t : 1.0;
}

// Whether the point has an enthalpy given (its enthalpy variable fixed).
bool enthalpy_given() {
  const auto& kv = data::CSOL3L.KV;
  for (const int v : {data::CSETUP.NENPTR, data::CSETUP.NFEPTR})
    if (v > 0 && v <= kv.extent(2) && kv(5, v) == 2) return true;
  return false;
}

}  // namespace

namespace solver {

int refresh_code(int iter, int nfreq, int nkinr, double ionic_strength) {
  int inumer = 0;
  if (nfreq >= 5) inumer = iter <= 1000 ? (iter - 1) % nfreq : 0;
  else if (nfreq >= 2) inumer = iter <= 15 ? (iter - 1) % nfreq : 0;
  if (nkinr > 0) inumer = 0;
  if (nfreq <= 4 && ionic_strength >= 1.0) inumer = 0;
  return inumer;
}

}  // namespace solver

void SPSTEP(base::ArrayRef<const int, 2> KK, base::ArrayRef<double, 1> X, int ISIGN) {
  const int n = KK(1, 2), step = KK(46, 1);
  for (int i = 1; i <= n; ++i) {
    const double s = X(step + i - 1);
    if (nonzero(X(i)) || nonzero(s)) X(i) -= ISIGN * s;
  }
}

void SPCONV(int& ICONV, double& DXN, double& RSQ) {
  auto& l = data::CSOL3L;
  const auto& m = data::CSOL3M;
  auto& en = data::CENGIN;
  const int n = m.NADIR(1, 2);
  const int x0 = m.NADIR(1, 1), s0 = m.NADIR(46, 1), r0 = m.NADIR(11, 1);
  double xmax = -1.0e35;
  for (int i = 1; i <= n; ++i) xmax = std::max(xmax, std::fabs(l.AV(x0 + i - 1)));
  // Rows of the energy and volume relations, scaled by the total amount.
  const int base_slot = data::CSOL2A.NK + en.NQBAL;
  const int alg_fenth = slot_alg(base_slot + 3), alg_enth = slot_alg(base_slot + 4),
            alg_vol = slot_alg(base_slot + 5);
  double total = -1.0;
  en.RESSQ = 0.0;
  double S = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double x = l.AV(x0 + i - 1);
    bool counts = !(fix_state_of_unknown(i) == -1 && l.ITER > 15);
    if (std::fabs(x) < en.SMALLX && xmax > 0.01) counts = false;
    if (counts && nonzero(x)) {
      const double q = l.AV(s0 + i - 1) / x;
      if (std::fabs(q) >= 1.0e-10) S += q * q;
    }
    double r = l.AV(r0 + i - 1);
    if (std::fabs(r) < 1.0e-10) continue;
    if (std::fabs(r) > 1.0e15) r = std::copysign(1.0e15, r);
    if (i == alg_enth || i == alg_fenth || i == alg_vol) {
      if (total < 0.0) total = total_amount();
      r /= total;
      if (i != alg_vol && en.IENOFF > 0) r = 0.0;
    }
    en.RESSQ += r * r;
  }
  double T = en.CNVTOL;
  if (l.ITER >= 41) T = 500.0 * en.CNVTOL;
  else if (l.ITER >= 31) T = 100.0 * en.CNVTOL;
  else if (l.ITER >= 21) T = 10.0 * en.CNVTOL;
  en.DXNORM = S;
  auto& sv = data::CSERVS;
  // The iteration line goes to the message file and the console; with both switched off
  // nothing reads it, so it is not formatted.
  if (en.IPRSUP == 0 && (sv.IPROUE != 0 || sv.IPRTRM != 0)) {
    const double tp = en.TOLPRV;
    std::string line = "  ITERATION" + base::fmt_I(l.ITER, 4) + "   NORM =" + base::fmt_E(S, 13, 5, 1);
    if (std::fabs(T - tp) > std::fabs(1.0e-4 * T) || l.ITER <= 1)
      line += " (CONVERGENCE CRITERION:" + base::fmt_E(T, 12, 4, 1) + ")";
    else
      line += std::string("  ") + (en.LAGSW == 0 ? "(INIT) " : "       ") + base::fmt_E(en.RESSQ, 15, 5, 1);
    both_streams(line);
  }
  if (sv.ITRACE >= 2 && sv.IPROUE != 0) QOCPUTX("SPCONV", 0);
  en.TOLPRV = T;

  ICONV = 3;
  bool test = en.IBNDIT <= 0;
  if (test) {
    if (l.ITER < en.ITRMIN) {
      test = false;
    } else {
      en.ITRMIN = 0;
      if (S <= T && data::CSOL3N.ICTRL(97) == 0) {
        ICONV = 1;
        return;
      }
    }
  }
  // The alternative criterion on the residuals scaled by their factors.
  if (test && en.IALTCV == 1 && l.ITER > 30) {
    const double F = l.ITER > 35 ? 10.0 : 1.0;
    const bool trace = sv.ITRACE >= 4;
    if (trace) {
      message_file("  * TEST FOR CONVERGENCE BY ALTERNATE CONVERGENCE");
      message_file("      CONVERGENCE TOLERANCE - ABS:" + base::fmt_E(en.ALTABS, 10, 3, 1) +
                   "  REL:" + base::fmt_E(en.ALTREL, 10, 3, 1) + "  FACTOR:" + base::fmt_F(F, 6, 2));
    }
    const auto& factor = data::CSOL105.A1;
    bool pass = true;
    for (int row = 1; row <= m.NADIR(11, 2); ++row) {
      const double r = l.AV(r0 + row - 1);
      const double w = row <= factor.size() ? factor(row) : 0.0;
      const double ratio = w == 0.0 ? 0.0 : std::fabs(r / w);
      if (trace)
        message_file("   ALG" + base::fmt_I(row, 4) + " RESIDUAL:" + base::fmt_E(r, 14, 5, 1) + "  FACTOR:" +
                     base::fmt_E(w, 14, 5, 1) + "  RATIO:" + base::fmt_E(ratio, 14, 5, 1));
      if (w == 0.0) pass = false;
      else if (ratio > en.ALTREL * F && std::fabs(r) > en.ALTABS * F) pass = false;
    }
    if (pass) {
      if (en.IPRSUP == 0) message_file("  ** CONVERGENCE BY ALTERNATE CRITERION");
      ICONV = 1;
      return;
    }
  }
  DXN = S;
  RSQ = en.RESSQ;
}

void SPEXC2(int& IDONE, double& RNORM, int NKINR, int& NFREQ, int& IFLAG) {
  auto& l = data::CSOL3L;
  auto& m = data::CSOL3M;
  auto& en = data::CENGIN;
  auto& n = data::CSOL3N;
  // Clear the block of the Newton matrix that the previous and the present system use (the
  // present order is at most the number of rows).
  {
    const int order = std::max(en.NORDPV, std::max(0, m.NADIR(11, 2)));
    const int first = std::max(1, m.NADIR(50, 1));
    long long used = static_cast<long long>(order) * order;
    if (n.HA1 < 0) used = std::min<long long>(used, static_cast<long long>(n.A1.size()) - first + 1);
    if (n.HA1 < 0 && n.A1.allocated() && used > 0) std::fill_n(n.A1.data() + (first - 1), used, 0.0);
    else
      for (long long k = 0; k < used; ++k) F_RMATRIXDELETEVALUE_1(n.HA1, n.A1, static_cast<int>(first + k));
  }
  if (l.ITER <= 1) {
    SPFNEV();
    if (en.NERR != 0) return;
    double s = 0.0;
    const int r0 = m.NADIR(11, 1);
    for (int i = 0; i < m.NADIR(11, 2); ++i) {
      const double r = std::fabs(l.AV(r0 + i));
      if (r < 1.0e-8) continue;
      const double c = std::min(r, 1.0e15);
      s += c * c;
    }
    RNORM = s;
  }
  IFLAG = 0;
  if (NFREQ <= 0) NFREQ = std::abs(NFREQ);
  const int ip = data::CSETUP.NIPTR;
  const double ionic = ip > 0 && l.KV(8, ip) > 0 ? l.AV(l.KV(8, ip)) : -1.0;
  const int inumer = solver::refresh_code(l.ITER, NFREQ, NKINR, ionic);
  int order = 0;
  SPANAL(inumer, order);
  en.NORDPV = std::max(order, m.NADIR(11, 2) - en.NAREMV);
  SPSIM();
  if (en.IENOFF == 1) {
    for (const int v : {data::CSETUP.NENPTR, data::CSETUP.NFEPTR})
      if (v > 0 && l.KV(8, v) > 0) l.AV(l.KV(8, v)) = 0.0;
  }
  if (en.NERR == 0) IDONE = 1;
}

namespace {
bool converged_as_evaluated = false;
}  // namespace

bool converged_at_evaluated_point() { return converged_as_evaluated; }

void SPEXC3(int& ISIGN, int& ICONV, double& DXNORM, double& RNORM, int& IRES) {
  auto& l = data::CSOL3L;
  auto& m = data::CSOL3M;
  auto& en = data::CENGIN;
  const base::ArrayRef<const int, 2> dir(&m.NADIR(1, 1), 50, 2);
  const base::ArrayRef<double, 1> av(&l.AV(1), l.AV.size());
  IRES = -100;
  ISIGN = 1;
  converged_as_evaluated = false;
  const int vt = data::CSETUP.IVT;
  const double t_from = solver::variable_value(vt);
  SPSTEP(dir, av, ISIGN);
  const int print = data::CSOL3N.ICTRL(26);
  if (print == 1) SPPUT1(l.ITER, 4);
  if (print == 2) SPPUT1(l.ITER, 3);
  const int n = m.NADIR(1, 2);
  std::vector<double> saved(static_cast<std::size_t>(std::max(0, n)));
  for (int i = 1; i <= n; ++i) saved[static_cast<std::size_t>(i - 1)] = l.AV(i);
  {
    // A step of the temperature smaller than the tolerance of the water equation of state's
    // cache, where the enthalpy is given, reads water's properties at the new
    // temperature, not those of the temperature it left (a step of 2.5e-6 K to 60 C read the
    // enthalpy of the start, the next step, taken from that stale row, went 2.5e-6 K past 60 C
    // and was accepted).
    const double t_to = solver::variable_value(vt);
    const WaterCacheExactTemperature exact(t_to != t_from && std::fabs(t_to - t_from) <= 1e-8 * std::fabs(t_to) &&
                                           enthalpy_given());
    SPFNEV();
  }
  if (en.NERR != 0) return;
  ISIGN = -1;
  SPSTEP(dir, av, ISIGN);
  SPCONV(ICONV, DXNORM, RNORM);
  // What the lag rule of the activity coefficients reads of this test: the relative step norm,
  // and whether the step was scaled in this iteration (its norm then understates the distance
  // to convergence). The next refresh is decided afresh.
  en.CNVMEA = en.DXNORM;
  en.CNVFLG = en.IBNDIT > 0 ? 1 : 0;
  en.LAGNXT = 0;
  if (ICONV == 1 && l.ITER != 1) {
    IRES = 0;
    ISIGN = 1;
    SPSTEP(dir, av, ISIGN);
    bool same = true;
    for (int i = 1; i <= n && same; ++i)
      same = std::bit_cast<std::uint64_t>(l.AV(i)) == std::bit_cast<std::uint64_t>(saved[static_cast<std::size_t>(i - 1)]);
    converged_as_evaluated = same;
    return;
  }
  if (l.ITER > en.MAXITR) {
    IRES = 1;
    return;
  }
  ISIGN = 1;
  for (int i = 1; i <= n; ++i) l.AV(i) = saved[static_cast<std::size_t>(i - 1)];
  ++l.ITER;
  ++en.NITCUM;
  IRES = 4;
}

}  // namespace elec
