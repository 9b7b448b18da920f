/*
 * Computes the conductivity by a chain that CONCALA runs: GETIONA lists the ions with their
 * limiting data, BINPARA finds a size and an ionic-strength limit for each cation-anion pair, and
 * PRECON solves the pairs and averages them. The ion lists carry the data between the steps, and
 * pair matrices are addressed by position in those lists, starting at 1, not by species index.
 * Lists and matrices are static and reused, so calls must not overlap. A solution without ions of
 * both signs gives a conductivity of 0.
 */
#include "transport/conductivity.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "data/records.hpp"
#include "numerics/matrix_store.hpp"
#include "services/fatal.hpp"
#include "transport/engine_data.hpp"
#include "transport/limiting.hpp"
#include "transport/msa.hpp"
#include "transport/numerics.hpp"

namespace elec {

namespace {
constexpr double kSmall = 1e-35;
// The two water constants differ in the sixth digit and serve different conversions; merging them
// would shift the results slightly.
constexpr double kWaterMolKg = 55.50868;
constexpr double kMolalFactor = 55.508250191225926;

using eng::var_value;

// Fills only index, concentration and charge; lam and r hold old values until GETIONA calls
// GETLIMA for the entry.
void append(IonList& L, int i, double c, double z) {
  if (L.n >= MAXION)
    FTNSTOP("getiona:  more than " + std::to_string(MAXION) + " ions of one sign in the solution");
  L.idx[L.n] = i;
  L.c[L.n] = c;
  L.z[L.n] = z;
  ++L.n;
}

// Half the sum of z^2 c: 0.1 mol/L of a 2+ ion with 0.2 mol/L of a 1- ion gives 0.5 (0.4 + 0.2) =
// 0.3.
double ionic_strength(const IonList& C, const IonList& A) {
  double s = 0.0;
  for (int i = 0; i < C.n; ++i) s += C.z[i] * C.z[i] * C.c[i];
  for (int j = 0; j < A.n; ++j) s += A.z[j] * A.z[j] * A.c[j];
  return 0.5 * s;
}

void msa2(double T, double xi, double xj, double ri, double rj, double zi, double zj, double li, double lj,
          double& oi, double& oj) {
  double x[2] = {xi, xj}, r[2] = {ri, rj}, z[2] = {zi, zj}, l0[2] = {li, lj}, o[2];
  MSA(T, VecR(x, 2), VecR(r, 2), VecR(z, 2), VecR(l0, 2), VecR(o, 2));
  oi = o[0];
  oj = o[1];
}
}  // namespace

void GETIONA(int IMODE, double T, IonList& CAT, IonList& ANI, double& CTOT) {
  // Emptied before the early returns, which leave CTOT unwritten; the caller must preset it, as
  // CONCALA does.
  CAT.n = ANI.n = 0;
  // Cut-off relative to the ionic strength: mode 0 drops ions at or below 0.1 % of it, mode 1
  // keeps nearly all, and other modes keep whatever is positive.
  const double e = IMODE == 0 ? 0.001 : (IMODE == 1 ? 1e-20 : 0.0);
  const auto& L = data::CTRLOC;
  const double xw = var_value(L.IXH2O), liqm = var_value(eng::IXLIQM());
  // Without water or liquid there is no aqueous solution to list (and no volume per kg).
  if (!(xw > 0.0) || !(liqm > 0.0)) return;
  const double v = var_value(L.IXVOLL) * kWaterMolKg / (xw * liqm);
  if (!(v > 0.0)) return;
  const auto& A = data::CSOL2A;
  double sum = 0.0;
  for (int j = 2; j <= A.NI; ++j) {
    const int iv = L.IVARIN(j);
    if (iv > 0) sum += var_value(iv);
  }
  // The water factors cancel against those in v, leaving the sum divided by the value at IXVOLL.
  CTOT = sum * kWaterMolKg / (xw * liqm * v);
  const double I = var_value(L.IXIONS);
  const auto& E = data::CSOL2E;
  for (int i = 1; i <= A.NU; ++i) {
    const double z = eng::ZERM()(i);
    IonList* list = z > 0.01 ? &CAT : (z < -0.01 ? &ANI : nullptr);
    if (!list) continue;
    // Species flagged in IION or IAQ are scaled from mole fraction to mol per kg of water: 0.001
    // at xw = 0.99 gives about 0.056. Others are taken as they stand.
    const double f = (E.IION(i) > 0 || E.IAQ(i) > 0) ? kMolalFactor / xw : 1.0;
    const double m = f * var_value(eng::IVARSP()(i));
    if (m > e * I) append(*list, i, m / v, z);
    // Drops an entry just appended with a negligible concentration. After a species that was not
    // appended, the last entry has already passed this test, so nothing is lost.
    if (list->n > 0 && list->c[list->n - 1] < 1e-30) --list->n;
  }
  for (IonList* l : {&CAT, &ANI})
    for (int k = 0; k < l->n; ++k) GETLIMA(l->idx[k], T, l->r[k], l->lam[k]);
}

void EFFSIG(const IonList& CAT, const IonList& ANI, int NPAR, const double* PAR, double T, double ICAPIJ,
            double& SIGPIJ) {
  double I = ionic_strength(CAT, ANI);
  if (ICAPIJ > 0.1) I = std::fmin(ICAPIJ, I);
  const double dT = T - 298.15;
  const double sI = std::sqrt(I);
  auto par = [PAR](int p) { return PAR[p - 1]; };
  // Three coefficients are read whatever NPAR is, so PAR must hold at least three values.
  double a1 = par(1), a2 = par(2), a3 = par(3), p = 0.0;
  if (NPAR == 4) p = par(4);
  // With 6 coefficients the last three are temperature slopes; with 7 the fourth is the exponent p
  // and the slopes move up by one.
  if (NPAR == 6) {
    a1 = par(1) + par(4) * dT;
    a2 = par(2) + par(5) * dT;
    a3 = par(3) + par(6) * dT;
  } else if (NPAR == 7) {
    a1 = par(1) + par(5) * dT;
    a2 = par(2) + par(6) * dT;
    a3 = par(3) + par(7) * dT;
    p = par(4);
  }
  switch (NPAR) {
    case 1:
      SIGPIJ = std::fmax(a1, 0.01);
      break;
    case 2:
    case 3:
    case 6: {
      double x = NPAR == 2 ? std::fabs(a1 + 0.2 * sI) : std::fabs(a1 + a2 * sI);
      const double base = NPAR == 2 ? a2 : a3;
      // Beyond this x, x^10 is about 1e35 and the term vanishes. With NPAR = 3, coefficients 1,
      // 0.5, 3 and I = 1, x is 1.5 and the size 3 + 1/57.7 = 3.017.
      if (x > 3160.0) {
        SIGPIJ = base;
      } else {
        x = std::fmax(x, 0.001);
        SIGPIJ = base + sI / std::pow(x, 10);
      }
      break;
    }
    case 4:
    case 7: {
      const double x = std::fabs(a1 + a2 * sI);
      const double xp = std::pow(x, p);
      // A power that is 0 or underflows makes sqrt(I)/x^p infinite at any I > 0: the size is
      // then the cap below (20). At I = 0 the term is 0.
      if (x <= std::pow(1e35, 1.0 / p)) SIGPIJ = xp > 0.0 ? a3 + sI / xp : (sI > 0.0 ? 20.0 : a3);
      else SIGPIJ = a3;
      break;
    }
    // Other counts, 0 included, leave SIGPIJ as the caller set it; BINPARA's -100 then makes
    // PRECON use the ions' own radii.
    default:
      break;
  }
  if (SIGPIJ > 20.0) SIGPIJ = 20.0;
}

void BINPARA(const IonList& CAT, const IonList& ANI, double T, PairMatrix& SIGP, PairMatrix& ICAP) {
  SIGP.fill(-100.0);
  ICAP.fill(-100.0);
  double PAR[12] = {};
  eng::AqTables M = eng::aq();
  for (int u = 0; u < CAT.n; ++u) {
    for (int v = 0; v < ANI.n; ++v) {
      int npar = 0;
      // The first matching record wins. The order matters: cation index first, then anion index.
      for (int k = 1; k <= M.NALPAR; ++k) {
        if (F_IMATRIXGETVALUE_2(M.HIALPAR, M.IALPAR, 1, k) == CAT.idx[u] &&
            F_IMATRIXGETVALUE_2(M.HIALPAR, M.IALPAR, 2, k) == ANI.idx[v]) {
          for (int p = 1; p <= 8; ++p) {
            PAR[p - 1] = F_RMATRIXGETVALUE_2(M.HALPAR, M.ALPAR, p, k);
            // npar ends as the position of the last nonzero coefficient, and it selects the
            // formula in EFFSIG: (3, 0, 0.2, 0, ...) gives 3. A trailing zero therefore changes
            // the form used.
            if (PAR[p - 1] != 0.0) npar = p;
          }
          ICAP(u + 1, v + 1) = F_RMATRIXGETVALUE_2(M.HALPAR, M.ALPAR, 9, k);
          break;
        }
      }
      EFFSIG(CAT, ANI, npar, PAR, T, ICAP(u + 1, v + 1), SIGP(u + 1, v + 1));
    }
  }
}

void PRECON(int IMODE1, int IMODE2, double CTOT, double T, const IonList& CAT, const IonList& ANI,
            const PairMatrix& SIGP, const PairMatrix& ICAP, double* LCP, double* LCM, double& LAMBDA,
            double& COND, int& IERR) {
  // Q counts the cations' charge only and also divides the anion fractions, which sum to 1 only in
  // an electroneutral solution.
  double Q = 0.0;
  for (int i = 0; i < CAT.n; ++i) Q += std::fabs(CAT.z[i]) * CAT.c[i];
  const double I = ionic_strength(CAT, ANI);
  if (Q <= 1e-30 || I <= 1e-30) {
    // COND, LAMBDA and the ion conductances stay unwritten here, so callers must preset what they
    // read.
    IERR = 1;
    return;
  }
  IERR = 0;
  static PairMatrix F, V;  // scratch: F(i, j) cation i next to anion j, V(j, i) anion j next to i
  if (!F.allocated()) {
    F.allocate(MAXION, MAXION);
    V.allocate(MAXION, MAXION);
  }
  double fp[MAXION], fm[MAXION];
  for (int i = 0; i < CAT.n; ++i) fp[i] = std::fabs(CAT.z[i]) * CAT.c[i] / Q;
  for (int j = 0; j < ANI.n; ++j) fm[j] = std::fabs(ANI.z[j]) * ANI.c[j] / Q;
  const double sI = std::sqrt(I);
  for (int i = 0; i < CAT.n; ++i) {
    for (int j = 0; j < ANI.n; ++j) {
      const double zi = std::fabs(CAT.z[i]), zj = std::fabs(ANI.z[j]);
      double xi, xj;
      if (IMODE1 == 1) {
        // The fully dissociated binary salt with the solution's ionic strength: charges 2 and 1 at
        // I = 0.3 give xi = 0.6/6 = 0.1 and xj = 0.6/3 = 0.2, which balance.
        xi = 2.0 * I / (zi * (zi + zj));
        xj = 2.0 * I / (zj * (zi + zj));
      } else {
        xi = Q / zi;
        xj = Q / zj;
      }
      const double sg = SIGP(i + 1, j + 1);
      // A fitted pair size replaces both radii at once.
      const double ri = sg > tr::sp(0.001f) ? sg : CAT.r[i];
      const double rj = sg > tr::sp(0.001f) ? sg : ANI.r[j];
      const double li0 = CAT.lam[i], lj0 = ANI.lam[j];
      double li = 0.0, lj = 0.0;
      if (li0 > kSmall && lj0 > kSmall && zi > kSmall && zj > kSmall) {
        const double cap = ICAP(i + 1, j + 1);
        if (cap > 0.1 && cap < I) {
          // Evaluated at the pair's limit and extrapolated with ln(G / G0) proportional to
          // the square root of the ionic strength.
          xi = 2.0 * cap / (zi * (zi + zj));
          xj = 2.0 * cap / (zj * (zi + zj));
          double gi, gj;
          msa2(T, xi, xj, ri, rj, CAT.z[i], ANI.z[j], li0, lj0, gi, gj);
          const double l0 = li0 + lj0;
          // Conductances summing to 0 leave the pair's values at 0 rather than dividing by
          // zero (a not-a-number would spread through every sum of the mixing rules).
          if (gi + gj != 0.0) {
            // With l0 = 100, a sum of 60 at cap = 4 and I = 9, u = ln(0.6)/2 and G = 100 exp(3u) =
            // 46.5, shared in the ratio found at the limit.
            const double u = std::log(std::fabs(gi + gj) / l0) / std::sqrt(cap);
            const double G = l0 * std::exp(u * sI);
            li = G * gi / (gi + gj);
            lj = G * gj / (gi + gj);
          }
        } else {
          msa2(T, xi, xj, ri, rj, CAT.z[i], ANI.z[j], li0, lj0, li, lj);
        }
        // A pair whose net contribution is negative is dropped whole, both ions together.
        if (zi * xi * li + zj * xj * lj < 0.0) li = lj = 0.0;
      }
      F(i + 1, j + 1) = li;
      V(j + 1, i + 1) = lj;
    }
  }
  double t[MAXION], m[MAXION];
  for (int i = 0; i < CAT.n; ++i) {
    t[i] = 0.0;
    for (int j = 0; j < ANI.n; ++j) t[i] += fm[j] * F(i + 1, j + 1);
  }
  for (int j = 0; j < ANI.n; ++j) {
    m[j] = 0.0;
    for (int i = 0; i < CAT.n; ++i) m[j] += fp[i] * V(j + 1, i + 1);
  }
  // The sums pass over a zero divisor (a pair without conductances) instead of dividing by it.
  if (IMODE2 == 1) {
    // This weighting reduces to the plain averages t and m when an ion's pair values are all equal
    // to its average; CONCALA passes 0 and takes the plain ones.
    for (int i = 0; i < CAT.n; ++i) {
      double s = 0.0;
      for (int j = 0; j < ANI.n; ++j) {
        const double vji = V(j + 1, i + 1);
        if (vji != 0.0) s += fm[j] * F(i + 1, j + 1) * m[j] / vji;
      }
      LCP[i] = s;
    }
    for (int j = 0; j < ANI.n; ++j) {
      double s = 0.0;
      for (int i = 0; i < CAT.n; ++i) {
        const double fij = F(i + 1, j + 1);
        if (fij != 0.0) s += fp[i] * V(j + 1, i + 1) * std::pow(t[i] / fij, 1.0 / (ANI.z[j] * ANI.z[j]));
      }
      LCM[j] = s;
    }
  } else {
    for (int i = 0; i < CAT.n; ++i) LCP[i] = t[i];
    for (int j = 0; j < ANI.n; ++j) LCM[j] = m[j];
  }
  double s = 0.0;
  for (int i = 0; i < CAT.n; ++i) s += std::fabs(CAT.z[i]) * CAT.c[i] * LCP[i];
  for (int j = 0; j < ANI.n; ++j) s += std::fabs(ANI.z[j]) * ANI.c[j] * LCM[j];
  // Dividing by 1000 turns mol/L into mol/cm3: 0.01 mol/L of a 1:1 salt with 70 and 75 gives
  // 0.00145 S/cm.
  COND = std::fmax(s / 1000.0, 0.0);
  LAMBDA = CTOT > kSmall ? 1000.0 * COND / CTOT : 0.0;
}

void CONCALA(int IMODE, double T, double& COND) {
  auto& SPCOND = eng::SPCOND();
  auto& SPCONR = eng::SPCONR();
  const int nu = data::CSOL2A.NU;
  // Cleared before any return, so species not listed read 0.
  for (int i = 1; i <= nu; ++i) SPCOND(i) = SPCONR(i) = 0.0;
  COND = 0.0;
  // Written as a negation so that a T that is not a number also returns 0.
  if (!(T <= 646.996)) return;
  static IonList cat, ani;
  double ctot = 0.0;
  GETIONA(IMODE, T, cat, ani, ctot);
  if (cat.n == 0 || ani.n == 0) return;
  static PairMatrix sigp, icap;
  if (!sigp.allocated()) {
    sigp.allocate(MAXION, MAXION);
    icap.allocate(MAXION, MAXION);
  }
  BINPARA(cat, ani, T, sigp, icap);
  double lcp[MAXION], lcm[MAXION], lambda = 0.0;
  int ierr = 0;
  PRECON(1, 0, ctot, T, cat, ani, sigp, icap, lcp, lcm, lambda, COND, ierr);
  if (IMODE != 1) return;
  double S = 0.0;
  for (const IonList* l : {&cat, &ani})
    for (int k = 0; k < l->n; ++k) S += std::fabs(l->z[k]) * l->c[k] * l->lam[k];
  // Limiting molar conductivity of the mixture. Each ion's limiting value is scaled by the same
  // ratio lambda / o, not taken from lcp or lcm: 50 with lambda = 120 and o = 150 becomes 40.
  const double o = ctot > kSmall ? S / ctot : 0.0;
  for (const IonList* l : {&cat, &ani}) {
    for (int k = 0; k < l->n; ++k) {
      const int s = l->idx[k];
      SPCONR(s) = l->lam[k];
      // Without a charge-carrying solution (IERR = 1) there is no ratio to scale by.
      SPCOND(s) = (o > kSmall && ierr == 0) ? l->lam[k] * lambda / o : l->lam[k];
    }
  }
}

}  // namespace elec
