#include "transport/surface.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/fstring.hpp"
#include "services/fatal.hpp"
#include "transport/numerics.hpp"
#include "transport/water_link.hpp"

namespace elec {

using tr::sp;

namespace {
constexpr double kR = 8.31452;

// One closed group of electrolyte parameters: solvents s1, s2, species j1, j2 and the
// functions A(T) = a0 + a1/T + a2 T and B(T) = b0 + b1/T + b2 T.
struct Group {
  int s1, s2, j1, j2;
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  double A(double t) const { return a[0] + a[1] / t + a[2] * t; }
  double B(double t) const { return b[0] + b[1] / t + b[2] * t; }
};

// Reads the record list into its closed groups. `ift` selects the interfacial-tension layout
// of the five-parameter form. A group whose solvent keys lie outside 1..NSOLV or whose species
// keys lie outside 1..N (the call's species list) names nothing of this call and is skipped,
// as the thermal-conductivity and viscosity pair lists skip theirs: its keys index the solvent
// fractions and the activities.
std::vector<Group> read_groups(int nrec, MatI K, VecR V, bool ift, int nsolv, int n_species) {
  std::vector<Group> out;
  bool open = false, any = false;
  Group g{};
  int n = 0;
  auto in_range = [&](const Group& x) {
    return x.s1 >= 1 && x.s1 <= nsolv && x.s2 >= 1 && x.s2 <= nsolv && x.j1 >= 1 && x.j1 <= n_species &&
           x.j2 >= 1 && x.j2 <= n_species;
  };
  auto close = [&]() {
    if (open && any && g.j2 >= g.j1 && in_range(g)) out.push_back(g);
  };
  for (int r = 1; r <= nrec; ++r) {
    const int p = K(5, r);
    if (p == 1) {
      close();
      g = Group{K(1, r), K(2, r), K(3, r), K(4, r)};
      n = static_cast<int>(std::fabs(V(r)));
      open = true;
      any = false;
      continue;
    }
    if (!open) continue;  // records before the first header mean nothing
    any = true;
    const double v = V(r);
    // Slot of parameter p by the group's form: a0 a1 a2 as 0 1 2, b0 b1 b2 as 3 4 5.
    int slot = -1;
    switch (n) {
      case 2: slot = p == 2 ? 0 : p == 3 ? 3 : -1; break;
      case 3: slot = p == 2 ? 0 : p == 3 ? 1 : p == 4 ? 3 : -1; break;
      case 4: slot = p == 2 ? 0 : p == 3 ? 1 : p == 4 ? 3 : p == 5 ? 4 : -1; break;
      case 5:
        slot = p == 2 ? 0 : p == 3 ? 1 : p == 4 ? 2 : p == 5 ? 3 : p == 6 ? (ift ? 4 : 5) : -1;
        break;
      case 6: slot = (p >= 2 && p <= 7) ? p - 2 : -1; break;
      default: break;
    }
    if (slot >= 0 && slot < 3) g.a[slot] = v;
    if (slot >= 3) g.b[slot - 3] = v;
  }
  // A header that is the last record opens nothing.
  close();
  return out;
}

// Solvent positions among the species and the normalised solvent fractions of amounts X.
double solvent_fractions(int n, VecN names, VecR X, int nsolv, VecN solnam, std::vector<double>& xs) {
  xs.assign(static_cast<std::size_t>(std::max(nsolv, 0)) + 1, 0.0);
  double s = 0.0;
  for (int i = 1; i <= nsolv; ++i) {
    for (int k = 1; k <= n; ++k)
      if (names(k) == solnam(i)) {
        xs[i] = X(k);  // a solvent that is not among the species counts with no amount
        break;
      }
    s += xs[i];
  }
  for (int i = 1; i <= nsolv; ++i) xs[i] = s != 0.0 ? xs[i] / s : 0.0;
  return s;
}
}  // namespace

void H2OST(double T, double& ST) {
  double tau = 1.0 - T / 647.096;
  if (tau <= 0.1) tau = 0.1;
  ST = 235.8 * std::pow(tau, 1.256) * (1.0 - 0.625 * tau);
}

void DIPST0(double T, double TC, int IEQ, const double* CF, double& ST) {
  if (IEQ == 100) {
    ST = CF[0] + CF[1] * T + CF[2] * T * T + CF[3] * T * T * T + CF[4] * T * T * T * T;
  } else if (IEQ == 106) {
    const double tr = std::min(1.0, T / TC);
    ST = CF[0] * std::pow(1.0 - tr, CF[1] + CF[2] * tr + CF[3] * tr * tr + CF[4] * tr * tr * tr);
  } else {
    FTNSTOP("dipst0:  surface-tension equation " + std::to_string(IEQ) + " is not 100 or 106");
  }
  ST *= 1000.0;
}

void PSEUDO_SURFT(double T, double TC, double TB, double SG, double& ST) {
  ST = TC > T ? 673.7 * SG / std::pow(1.8 * TB, 1.0 / 3.0) * std::pow((TC - T) / TC, sp(1.232f)) : 0.0;
}

void GETST0(double T, int NSOLV, VecN SOLNAM, VecR TCRIT, MatR COEF, VecI IWAT, VecI IEQ, MatR PSEUDO, VecI ITYP,
            VecR ST) {
  for (int i = 1; i <= NSOLV; ++i) {
    if (ITYP(i) == 3) {
      PSEUDO_SURFT(T, PSEUDO(i, 4), PSEUDO(i, 2), PSEUDO(i, 3), ST(i));
    } else if (SOLNAM(i) == "H2O" || IWAT(i) == 1) {
      H2OST(T, ST(i));
    } else {
      const double cf[5] = {COEF(i, 1), COEF(i, 2), COEF(i, 3), COEF(i, 4), COEF(i, 5)};
      // A model file without the extended solvent data holds no equation code (0): the stop
      // names the solvent that lacks it.
      if (IEQ(i) != 100 && IEQ(i) != 106)
        FTNSTOP("getst0:  solvent " + std::string(base::trim(SOLNAM(i).view())) + " has surface-tension equation " +
                std::to_string(IEQ(i)) + ", not 100 or 106 (the model file's extended solvent data, control item "
                "110, give it)");
      DIPST0(T, TCRIT(i), IEQ(i), cf, ST(i));
    }
  }
}

void SURSOL(double T, int NSOLV, VecR ST, MatR K, MatR L, VecR XS, double& SMIX) {
  static std::vector<double> phi;
  phi.assign(static_cast<std::size_t>(std::max(NSOLV, 0)) + 1, 0.0);
  for (int i = 1; i <= NSOLV; ++i) {
    double s = 0.0;
    for (int j = 1; j <= NSOLV; ++j) {
      double d = 0.0;
      for (int k = 1; k <= NSOLV; ++k) d += XS(k) * L(j, k);
      if (d != 0.0) s += XS(j) * L(j, i) / d;
    }
    phi[i] = XS(i) * s;
  }
  SMIX = 0.0;
  for (int i = 1; i <= NSOLV; ++i)
    for (int j = 1; j <= NSOLV; ++j) SMIX += phi[i] * phi[j] * ((ST(i) + ST(j)) * 0.5) * (1.0 + K(i, j));
}

void PRESUR(int N, VecN NAMES, double T, VecR X, VecR LNG, MatR COEF, VecI IWAT, VecI IEQ, VecR TCRIT, MatR SSA,
            MatR SSB, int NREC, MatI KREC, VecR VREC, MatR PSEUDO, VecI ITYP, int NSOLV, VecN SOLNAM, double& SIGMA,
            double& RATIO) {
  static std::vector<double> xs, st;
  solvent_fractions(N, NAMES, X, NSOLV, SOLNAM, xs);
  st.assign(static_cast<std::size_t>(std::max(NSOLV, 0)) + 1, 0.0);
  VecR XS(xs.data() + 1, NSOLV), ST(st.data() + 1, NSOLV);
  GETST0(T, NSOLV, SOLNAM, TCRIT, COEF, IWAT, IEQ, PSEUDO, ITYP, ST);
  double s0 = 0.0;
  SURSOL(T, NSOLV, ST, SSB, SSA, XS, s0);
  const std::vector<Group> groups = read_groups(NREC, KREC, VREC, false, NSOLV, N);
  auto act = [&](int j) { return std::exp(LNG(j)) * X(j); };
  double E = 0.0;
  for (const Group& g : groups) {
    const double w = std::sqrt(xs[g.s1] * xs[g.s2]);
    const double a1 = act(g.j1), a2 = act(g.j2);
    double D = 0.0;
    for (const Group& h : groups)
      if (h.s1 == g.s1 && h.s2 == g.s2 && h.j2 == g.j2) D += h.B(T) * std::sqrt(act(h.j1) * a2);
    double u = 1.0 - g.B(T) * std::sqrt(a1 * a2) / (1.0 + D);
    if (!(u > 0.0)) u = 1.0;
    E += kR * T * w * g.A(T) * std::log(u);
  }
  SIGMA = (s0 + E) / 1000.0;
  RATIO = s0 != 0.0 ? (s0 + E) / s0 : 1.0;
}

double FUNC2(double T, int NSOLV, VecR XS1, VecR XS2, VecR AREA, double S) {
  if (NSOLV <= 0) return -1.0;
  double f = 0.0;
  for (int i = 1; i <= NSOLV; ++i)
    f += std::sqrt(XS1(i) * XS2(i)) *
         std::exp(std::min(200.0, AREA(i) * S * sp(1.0e-7f) / (static_cast<double>(8.31433f) * T)));
  return f - 1.0;
}

double ZBRENT2(const std::function<double(double)>& F, double X1, double X2, double TOL) {
  double t = sp(3.0e-8f);
  // The tolerance grows tenfold after every search that runs out of evaluations; a finite
  // function converges long before twenty such widenings, so they are bounded there (and a
  // function that gives no number ends the search at once).
  for (int restart = 0; restart < 20; ++restart) {
    double a = X1, b = X2, fa = F(a), fb = F(b);
    if (std::isnan(fa) || std::isnan(fb)) return 0.0;
    int k = 0;
    while ((fa > 0.0 && fb > 0.0) || (fa < 0.0 && fb < 0.0)) {
      b *= 1.2;
      if (++k >= 10) return b;
      fb = F(b);
      if (std::isnan(fb)) return 0.0;
    }
    bool converged = true;
    const double root = tr::brent(F, a, b, fa, fb, [t, TOL](double x) { return 2.0 * t * std::fabs(x) + 0.5 * TOL; },
                                  100, converged);
    if (converged && std::isfinite(root)) return root;
    t *= 10.0;
  }
  return 0.0;
}

void IFTSOL(double T, double P, int NSOLV, MatR DEN, MatR SA, MatR SB, MatR SC, VecR XS1, VecR XS2, double& SIGMA0) {
  double g = 0.0, h = 0.0, vw = 0.0;
  QOHGKW(T, P * 1.01325, g, h, vw);
  static std::vector<double> v, area;
  v.assign(static_cast<std::size_t>(std::max(NSOLV, 0)) + 1, 0.0);
  area.assign(v.size(), 0.0);
  for (int j = 1; j <= NSOLV; ++j) {
    if (j == 1 || DEN(j, 1) == 0.0) {
      v[j] = vw;
    } else {
      const double c1 = DEN(j, 1), c2 = DEN(j, 2), c3 = DEN(j, 3), c4 = DEN(j, 4);
      const double tau = std::fabs(c3) <= 1.0e-20 ? 1.0e-8 : 1.0 - std::min(0.98 * c3, T) / c3;
      v[j] = 1000.0 / (c1 / std::pow(c2, 1.0 + std::pow(tau, c4)));
    }
  }
  for (int i = 1; i <= NSOLV; ++i) {
    double vb = v[i];
    for (int j = 1; j <= NSOLV; ++j) {
      double f = SA(i, j) * std::exp(SB(i, j) * (T - 273.15));
      if (i == 1 && j >= 2 && std::fabs(SA(j, 1)) < 1e-8 && std::fabs(SB(j, 1)) < 1e-8 &&
          std::fabs(SA(1, j)) < 1e-8 && std::fabs(SB(1, j)) < 1e-8)
        f = (2.749557 - 0.004961 * T) * std::exp((1.6e-5 * T - 0.0105504) * v[j]);
      vb += (XS1(j) + XS2(j)) * v[j] * f;
    }
    if (vb < 0.0 || vb > sp(50000.0f)) vb = v[i];
    area[i] = std::pow(vb, 2.0 / 3.0) * 84448657.58193398;
  }
  VecR A(area.data() + 1, NSOLV);
  SIGMA0 = ZBRENT2([&](double s) { return FUNC2(T, NSOLV, XS1, XS2, A, s); }, 0.0, 100.0, 1.0e-5);
}

void PREIFT(int N, VecN NAMES, VecR Z, double T, double P, VecR X1, VecR X2, MatR DEN, VecR LNG, MatR SA, MatR SB,
            MatR SC, int NREC, MatI KREC, VecR VREC, int NSOLV, VecN SOLNAM, double& IFT) {
  IFT = 0.0;
  static std::vector<double> xs1, xs2;
  const double s1 = solvent_fractions(N, NAMES, X1, NSOLV, SOLNAM, xs1);
  const double s2 = solvent_fractions(N, NAMES, X2, NSOLV, SOLNAM, xs2);
  if (s1 == 0.0 || s2 == 0.0) return;
  double s0 = 0.0;
  IFTSOL(T, P, NSOLV, DEN, SA, SB, SC, VecR(xs1.data() + 1, NSOLV), VecR(xs2.data() + 1, NSOLV), s0);
  const std::vector<Group> groups = read_groups(NREC, KREC, VREC, true, NSOLV, N);
  auto act = [&](int j) { return std::exp(LNG(j)) * X1(j); };
  auto zeta = [&](int j) {
    const double z = std::fabs(Z(j));
    return z == 0.0 ? 1.0 : z;
  };
  double E = 0.0;
  for (const Group& g : groups) {
    const double w = std::sqrt(0.5 * (xs1[g.s1] + xs2[g.s1]) * 0.5 * (xs1[g.s2] + xs2[g.s2]));
    const double z1 = zeta(g.j1), z2 = zeta(g.j2);
    const double a2 = act(g.j2);
    const double apm = std::pow(std::pow(act(g.j1), z2) * std::pow(a2, z1), 1.0 / (z1 + z2));
    double D = 0.0;
    for (const Group& h : groups)
      if (h.s1 == g.s1 && h.s2 == g.s2 && h.j2 == g.j2)
        D += h.B(T) * std::pow(std::pow(act(h.j1), z2) * std::pow(a2, z1), 1.0 / (z1 + z2));
    double u = 1.0 - g.B(T) * apm / (1.0 + D);
    if (!(u > 0.0)) u = 1.0;
    E += kR * T * w * g.A(T) * std::log(u);
  }
  IFT = (s0 + E) / 1000.0;
}

}  // namespace elec
