/*
 * Builds the thermal conductivity of a solution from three additive parts: the solvent mixture,
 * increments of the dissolved species and a list of species-pair terms. PRETHM drives the work: it
 * normalises the solvent amounts, has GETLAM pick a correlation for each solvent and passes the
 * values to THMSOL, which mixes them over the pair table of EQTHITA. PRETHM does not call SINTHM,
 * so the increments for the same temperature must already stand in its input. Species are matched
 * between the lists by name.
 */
#include "transport/thermal.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "transport/numerics.hpp"
#include "transport/water_link.hpp"

namespace elec {

using tr::sp;

namespace {
// Gives the 1-based position of the first match, or 0 when the name is absent; the callers here
// take 0 to mean no contribution.
int find_name(int n, VecN list, const base::C16& name) {
  for (int k = 1; k <= n; ++k)
    if (list(k) == name) return k;
  return 0;
}
}  // namespace

void SINTHM(int N, VecN NAMES, int NTRSPC, VecN TRVNAM, int NSOLV, Tab3 THKBCF, VecI NCLCNS, MatI ICLCNS,
            base::ArrayRef<base::C16, 2> CLCNAM, double T, MatR THK) {
  const double d = T - 273.15;
  auto inc = [&](int k, int j) { return THKBCF(1, k, j) + THKBCF(2, k, j) * std::exp(THKBCF(3, k, j) * d); };
  for (int i = 1; i <= N; ++i) {
    const int k = find_name(NTRSPC, TRVNAM, NAMES(i));
    for (int j = 1; j <= NSOLV; ++j) {
      THK(i, j) = 0.0;
      if (k == 0) continue;
      // A first coefficient of -99 or less marks a missing entry. The value then comes from the
      // constituents: counts 1 and 2 with increments 0.01 and 0.02 give 0.05. A constituent that
      // is unlisted or itself marked missing adds nothing.
      if (THKBCF(1, k, j) > -99.0) {
        THK(i, j) = inc(k, j);
        continue;
      }
      for (int l = 1; l <= NCLCNS(k); ++l) {
        const int m = find_name(NTRSPC, TRVNAM, CLCNAM(l, k));
        if (m > 0 && THKBCF(1, m, j) > -99.0) THK(i, j) += ICLCNS(l, k) * inc(m, j);
      }
    }
  }
}

void THMDIP(double T, const double* COEF, double& OUT) {
  OUT = COEF[0] + COEF[1] * T + COEF[2] * T * T + COEF[3] * T * T * T + COEF[4] * T * T * T * T;
}

void H2OTHM(double T, double P, double& OUT) {
  double rho;
  if (T < 273.0) {
    H2ODEN(T, rho);
  } else {
    double g = 0.0, h = 0.0, v = 0.0;
    QOHGKW(T, 1.01325 * P, g, h, v);
    // Turns a molar volume into kg/m3: v = 18.07 cm3/mol gives about 997.
    rho = 18015.34 / v;
  }
  const double t = T / 647.13, r = rho / 317.7;
  const double l0 = std::sqrt(t) * (0.0102811 + 0.0299621 * t + 0.0156146 * t * t - 0.00422464 * t * t * t);
  const double l1 = -0.39707 + 0.400302 * r + 1.06 * std::exp(-0.171587 * (r + 2.39219) * (r + 2.39219));
  // The offset keeps dt above zero at t = 1, where the negative powers of dt below would otherwise
  // divide by zero.
  const double dt = std::fabs(t - 1.0) + 0.00308976;
  const double q = 2.0 + 0.0822994 / std::pow(dt, 0.6);
  const double s = 10.0932 / std::pow(dt, 0.6);
  const double l2 = (0.0701309 / std::pow(t, 10) + 0.011852) * std::pow(r, 1.8) * std::exp(0.642857 * (1.0 - std::pow(r, 2.8))) +
                    0.00169937 * s * std::pow(r, q) * std::exp((q / (1.0 + q)) * (1.0 - std::pow(r, 1.0 + q))) -
                    1.02 * std::exp(-4.11717 * std::pow(t, 1.5) - 6.17937 / std::pow(r, 5));
  OUT = l0 + l1 + l2;
}

// The correlation works in Rankine and Fahrenheit, and the last factor turns Btu/(h ft F) into
// W/(m K).
void PSEUDO_THERMK(double T, double P, double TC, double TB, double PC, double& OUT) {
  double l1 = std::pow(1.8 * TB, sp(0.2904f)) * (0.009961 - 5.364e-6 * (1.8 * T - 459.67));
  // Pressure matters only above 500 psi, about 34 atm. The factor is the ratio of one expression
  // at P to the same expression at 1 atm.
  if (sp(14.6959f) * P > 500.0) {
    const double pr = 101325.0 * P / PC, tr = T / TC, pr1 = 101325.0 / PC;
    const double g = 7.764 * 2.065 * tr * tr * tr;
    l1 *= (17.77 + 0.065 * pr - g / std::exp(0.2 * pr)) / (17.77 + 0.065 * pr1 - g / std::exp(0.2 * pr1));
  }
  OUT = 1.730734666 * l1;
}

void GETLAM(double T, double P, int NSOLV, VecN SOLNAM, MatR TRSTHK, VecI ITRTHK, MatR TRSVIS, VecI ITRVIS, VecR LAM) {
  for (int j = 1; j <= NSOLV; ++j) {
    if (ITRVIS(j) == 3) {
      PSEUDO_THERMK(T, P, TRSVIS(j, 4), TRSVIS(j, 2), TRSVIS(j, 5), LAM(j));
    } else if (SOLNAM(j) == "H2O" || ITRTHK(j) == 1) {
      // ps is the vapour pressure of water in atm. Holding P above it keeps the water correlation
      // on the liquid side: at 373.15 K ps is about 1, so P = 1 is raised to about 2.
      const double ps = std::exp(70.6 - 7346.371 / T + 0.006676507 * T - 9.033224 * std::log(T) + 6.132634e-7 * T * T);
      const double floor = T <= 573.15 ? ps + 1.0 : ps + 5.0;
      H2OTHM(T, std::max(P, floor), LAM(j));
    } else {
      const double c[5] = {TRSTHK(j, 1), TRSTHK(j, 2), TRSTHK(j, 3), TRSTHK(j, 4), TRSTHK(j, 5)};
      THMDIP(T, c, LAM(j));
    }
  }
}

void EQTHITA(double T, int NSOLV, VecN SOLNAM, VecR V, VecR M, VecR LAM, MatR L2) {
  for (int c = 1; c <= NSOLV; ++c)
    for (int i = 1; i <= NSOLV; ++i) {
      // The weights are crossed, each solvent's value taking the other's V/M. With sc = 1, si = 3,
      // LAM(c) = 0.6 and LAM(i) = 0.2 the pair gets 0.5; the diagonal gives back LAM itself.
      const double sc = V(c) / M(c), si = V(i) / M(i);
      // Without weights (no parameter for either solvent) the pair value is the plain mean.
      L2(c, i) = (si + sc) != 0.0 ? (sc * LAM(i) + si * LAM(c)) / (si + sc) : 0.5 * (LAM(i) + LAM(c));
    }
}

void THMSOL(double T, int NSOLV, VecN SOLNAM, VecR M, VecR LAM, Tab3 SSTHK, VecR V, VecR XS, double& LMIX) {
  static std::vector<double> l2;
  l2.assign(static_cast<std::size_t>(std::max(NSOLV, 1) * std::max(NSOLV, 1)), 0.0);
  MatR L2(l2.data(), NSOLV, NSOLV);
  EQTHITA(T, NSOLV, SOLNAM, V, M, LAM, L2);
  double sm = 0.0, sv = 0.0;
  for (int i = 1; i <= NSOLV; ++i) {
    sm += XS(i) * M(i);
    sv += V(i) * XS(i);
  }
  LMIX = 0.0;
  if (sm == 0.0) return;
  for (int i = 1; i <= NSOLV; ++i) {
    // The outer weight is a mass fraction, the inner one a fraction weighted by V, so swapping the
    // two sums would change the result.
    const double phi = XS(i) * M(i) / sm;
    double s = 0.0;
    for (int j = 1; j <= NSOLV; ++j) {
      // Without weights the solvents count by their mole fractions.
      const double psi = sv != 0.0 ? V(j) * XS(j) / sv : XS(j);
      s += psi * L2(j, i) * (1.0 - (SSTHK(j, i, 1) + SSTHK(j, i, 2) * T + SSTHK(j, i, 3) / T));
    }
    LMIX += phi * s;
  }
}

void PRETHM(const PrethmIn& in, double& OUT, double& RATIO) {
  const int ns = std::max(in.NSOLV, 0);
  static std::vector<double> buf;
  static std::vector<int> pos;
  // One buffer holds xs, lam and then w, the amounts in the order of the transport list; the extra
  // element keeps it non-empty.
  buf.assign(static_cast<std::size_t>(2 * ns + std::max(in.NTRSPC, 0) + 1), 0.0);
  pos.assign(static_cast<std::size_t>(ns + 1), 0);
  VecR xs(buf.data(), ns), lam(buf.data() + ns, ns);
  double* w = buf.data() + 2 * ns;
  double s = 0.0;
  for (int j = 1; j <= ns; ++j) {
    pos[j] = find_name(in.N, in.NAMES, in.SOLNAM(j));  // a solvent not among the species has no amount
    if (pos[j] > 0) s += in.X(pos[j]);
  }
  for (int j = 1; j <= ns; ++j) xs(j) = (pos[j] > 0 && s != 0.0) ? in.X(pos[j]) / s : 0.0;
  GETLAM(in.T, in.P, ns, in.SOLNAM, in.TRSTHK, in.ITRTHK, in.TRSVIS, in.ITRVIS, lam);
  double lmix = 0.0;
  THMSOL(in.T, ns, in.SOLNAM, in.M, lam, in.SSTHK, in.V, xs, lmix);
  auto is_solvent = [&](int i) {
    for (int j = 1; j <= ns; ++j)
      if (pos[j] == i) return true;
    return false;
  };
  // An ionic strength widened by the neutral solutes, which count with their full amount; solvents
  // are left out.
  double istar = 0.0;
  for (int i = 1; i <= in.N; ++i) {
    if (std::fabs(in.Z(i)) > sp(1e-4f)) {
      istar += 0.5 * in.Z(i) * in.Z(i) * in.X(i);
    } else if (!is_solvent(i)) {
      istar += in.X(i);
    }
  }
  for (int k = 1; k <= in.NTRSPC; ++k) {
    const int i = find_name(in.N, in.NAMES, in.TRVNAM(k));
    w[k - 1] = (i > 0 && !is_solvent(i)) ? in.X(i) : 0.0;
  }
  double ls = 0.0;
  for (int j = 1; j <= ns; ++j) {
    double t = 0.0;
    for (int i = 1; i <= in.N; ++i)
      if (!is_solvent(i)) t += in.X(i) * in.THK(i, j);
    ls += xs(j) * t;
  }
  // The pair list: groups opened by code 1, evaluated when the next group opens or at the end.
  double lp = 0.0;
  double e1 = 0, e2 = 0, e3 = 0, da = 0, db = 0, pa = 0, pb = 0, ilim = 0;
  int n = 0, f[4] = {0, 0, 0, 0};
  bool open = false;
  auto spec_ok = [&](int k) { return k >= 1 && k <= in.NTRSPC && (in.ITRTYP(k) == 2 || in.ITRTYP(k) == 3); };
  // Adds the finished group to lp. The solvent positions are checked here, the species positions
  // when the group opens, because both index arrays directly.
  auto evaluate = [&]() {
    if (!open || n < 1 || n > 7) return;
    if (f[0] < 1 || f[0] > ns || f[1] < 1 || f[1] > ns) return;
    const double cda = std::clamp(da, -75.0, 75.0), cdb = std::clamp(db, -75.0, 75.0);
    const double y1 = e1 * std::exp(cda) + pa;
    double y2 = 0.0, ee3 = e3;
    if (n >= 3) {
      y2 = e2 * std::exp(cdb) + pb;
    } else {
      ee3 = 0.0;
    }
    // The group's limit caps the ionic strength only when it exceeds 0.01; smaller values mean no
    // limit.
    const double ie = (ilim > sp(0.01f) && istar > ilim) ? ilim : istar;
    lp += (y1 + y2 * std::exp(ee3 * std::sqrt(ie))) * xs(f[0]) * xs(f[1]) * w[f[2] - 1] * w[f[3] - 1];
  };
  for (int r = 1; r <= in.NREC; ++r) {
    const int q = in.KREC(5, r);
    const double u = in.VREC(r);
    // Code 1 first closes the previous group, then stores the four positions and the coefficient
    // count n. Evaluating after the reset would lose the previous group's coefficients.
    if (q == 1) {
      evaluate();
      for (int k = 0; k < 4; ++k) f[k] = in.KREC(k + 1, r);
      n = static_cast<int>(std::fabs(u));
      open = spec_ok(f[2]) && spec_ok(f[3]);
      e1 = e2 = e3 = da = db = pa = pb = ilim = 0.0;
      continue;
    }
    if (!open) continue;
    const double dT = (in.T - 273.15) * u, dP = u * (in.P - 1.0);
    // The limit follows the last coefficient, so its code depends on n: 4 for n = 2, but 5 for n =
    // 3. It must be tested before the switch, where the same codes have other meanings.
    if (q == n + 2) {
      ilim = u;
      continue;
    }
    switch (q) {
      case 2: e1 = u; break;
      case 3: if (n == 2) da = dT; else if (n >= 3) e2 = u; break;
      case 4: if (n >= 3) e3 = u; break;
      case 5: if (n >= 4) da = dT; break;
      case 6: if (n >= 5) pa = dP; break;
      case 7: if (n >= 6) db = dT; break;
      case 8: if (n >= 7) pb = dP; break;
      default: break;
    }
  }
  // No later code 1 closes the last group, so it is evaluated here.
  evaluate();
  const double L = ls + lp + lmix;
  RATIO = lmix != 0.0 ? L / lmix : 1.0;
  if (RATIO < 0.0) RATIO = 1.0;
  OUT = 860.4206 * L;
}

}  // namespace elec
