#include "transport/limiting.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "services/fatal.hpp"
#include "transport/engine_data.hpp"
#include "transport/numerics.hpp"

namespace elec {

namespace {
constexpr int kMaxPts = 12;
constexpr double kSmall = 1e-35;

// A model file's tables hold at most 10 points (a longer entry is refused at its line when the
// model loads); a longer table handed to these routines otherwise stops here rather than run
// past their work storage of 12 points.
void check_points(const char* who, int n) {
  if (n > kMaxPts)
    FTNSTOP(std::string(who) + ":  a limiting-data table of " + std::to_string(n) +
            " points exceeds the 12 points the interpolation holds");
}

// Natural spline through n points evaluated at t.
double natural_spline(double* x, double* y, int n, double t) {
  double y2[kMaxPts];
  VecR X(x, n), Y(y, n), Y2(y2, n);
  SPLSET(X, Y, n, 1e35, 1e35, Y2);
  double out = 0.0;
  SPLVAL(X, Y, Y2, n, t, out);
  return out;
}

double water_visc(double t) {
  double e = 0.0;
  H2OVIS(t, e);
  return e;
}

}  // namespace

double log_anchor(const char* who, double y) {
  // The value here is the table's, scaled by the viscosity of water where the model does so:
  // the message says that the table's end value is negative rather than show the scaled number.
  if (y < 0.0)
    FTNSTOP(std::string(who) + ":  a limiting-data table ends in a negative value, whose logarithm the "
                                "extrapolation beyond the table would take");
  return std::log(y);
}

void SPLSET(VecR X, VecR Y, int N, double YP1, double YPN, VecR Y2) {
  static std::vector<double> u;
  if (N < 2) return;
  if (static_cast<int>(u.size()) < N + 1) u.resize(N + 1);
  const double big = tr::sp(0.99e30f);
  if (YP1 > big) {
    Y2(1) = 0.0;
    u[1] = 0.0;
  } else {
    Y2(1) = -0.5;
    u[1] = (3.0 / (X(2) - X(1))) * ((Y(2) - Y(1)) / (X(2) - X(1)) - YP1);
  }
  for (int i = 2; i <= N - 1; ++i) {
    const double sig = (X(i) - X(i - 1)) / (X(i + 1) - X(i - 1));
    const double p = sig * Y2(i - 1) + 2.0;
    Y2(i) = (sig - 1.0) / p;
    u[i] = (6.0 * ((Y(i + 1) - Y(i)) / (X(i + 1) - X(i)) - (Y(i) - Y(i - 1)) / (X(i) - X(i - 1))) /
                (X(i + 1) - X(i - 1)) -
            sig * u[i - 1]) /
           p;
  }
  double qn, un;
  if (YPN > big) {
    qn = 0.0;
    un = 0.0;
  } else {
    qn = 0.5;
    un = (3.0 / (X(N) - X(N - 1))) * (YPN - (Y(N) - Y(N - 1)) / (X(N) - X(N - 1)));
  }
  Y2(N) = (un - qn * u[N - 1]) / (qn * Y2(N - 1) + 1.0);
  for (int k = N - 1; k >= 1; --k) Y2(k) = Y2(k) * Y2(k + 1) + u[k];
}

void SPLVAL(VecR XA, VecR YA, VecR Y2A, int N, double X, double& Y) {
  int klo = 1, khi = N;
  while (khi - klo > 1) {
    const int k = (khi + klo) / 2;
    if (XA(k) > X) {
      khi = k;
    } else {
      klo = k;
    }
  }
  const double h = XA(khi) - XA(klo);
  if (h == 0.0) {
    tr::console_pause("bad xa input in splin1");
    // Coincident abscissae give no interval to interpolate in: the tabulated value stands.
    Y = YA(klo);
    return;
  }
  const double a = (XA(khi) - X) / h;
  const double b = (X - XA(klo)) / h;
  Y = a * YA(klo) + b * YA(khi) + ((a * a * a - a) * Y2A(klo) + (b * b * b - b) * Y2A(khi)) * (h * h) / 6.0;
}

void LIMSPL(int N, VecR TC, VecR V, double B, double T, double& OUT) {
  if (N < 1) return;
  check_points("limspl", N);
  double tk[kMaxPts], y[kMaxPts];
  for (int i = 1; i <= N; ++i) {
    tk[i - 1] = TC(i) + kT0;
    y[i - 1] = water_visc(tk[i - 1]) * V(i);
  }
  if (T >= tk[0] && T <= tk[N - 1] && N >= 2) {
    OUT = natural_spline(tk, y, N, T) / water_visc(T);
  } else if (T <= tk[0]) {
    OUT = std::exp(log_anchor("limspl", y[0]) - B / tk[0] + B / T) / water_visc(T);
  } else if (T >= tk[N - 1]) {
    OUT = std::exp(log_anchor("limspl", y[N - 1]) - B / tk[N - 1] + B / T) / water_visc(T);
  }
}

void LIMSP2(int N, VecR TC, VecR V, double B, double T, double& OUT) {
  if (N < 1) return;
  check_points("limsp2", N);
  double v[kMaxPts];
  for (int i = 1; i <= N; ++i) {
    TC(i) += kT0;
    v[i - 1] = V(i);
  }
  if (T >= TC(1) && T <= TC(N) && N >= 2) {
    OUT = natural_spline(TC.data(), v, N, T);
  } else if (T <= TC(1)) {
    OUT = std::exp(log_anchor("limsp2", v[0]) - B / TC(1) + B / T);
  } else if (T >= TC(N)) {
    OUT = std::exp(log_anchor("limsp2", v[N - 1]) - B / TC(N) + B / T);
  }
}

namespace {
// The working table of one species: the last matching entry of the aqueous limiting data.
struct AqEntry {
  bool found = false;
  int n = 0;
  double tc[kMaxPts] = {};
  double v[kMaxPts] = {};
  double b = 0.0;
  double size = 0.0;
  int ncns = 0;
  int csp[4] = {};
  int cnu[4] = {};
};

AqEntry find_entry(int ispec) {
  const eng::AqTables A = eng::aq();
  AqEntry e;
  int offp = 0, offc = 0;
  for (int k = 1; k <= A.NALENT; ++k) {
    const int np = A.NALMPT(k), nc = A.NALCNS(k);
    if (A.IALSPC(k) == ispec) {
      e.found = true;
      check_points("getlima", np);
      e.n = np;
      for (int i = 1; i <= np; ++i) {
        e.tc[i - 1] = A.ALMTEM(offp + i);
        e.v[i - 1] = A.ALMVAL(offp + i);
      }
      e.b = A.ALMPAR(k);
      e.size = A.ALMSIZ(k);
      if (nc > 4)
        FTNSTOP("getlima:  species " + std::to_string(ispec) + " has " + std::to_string(nc) +
                " constituents; at most 4 are allowed");
      e.ncns = nc;
      for (int i = 1; i <= nc; ++i) {
        e.csp[i - 1] = A.IALCSP(offc + i);
        e.cnu[i - 1] = A.IALCNS(offc + i);
      }
    }
    offp += np;
    offc += nc;
  }
  return e;
}

// The default one-point table: 60 S cm2/mol at 25 C, B = 0, size 2.
void default_entry(AqEntry& e) {
  e.n = 1;
  e.tc[0] = 25.0;
  e.v[0] = 60.0;
  e.b = 0.0;
  e.size = 2.0;
}
}  // namespace

void GETLIMA(int ISPEC, double T, double& SIZE, double& LAMBDA) {
  AqEntry e = find_entry(ISPEC);
  if (!e.found) default_entry(e);
  SIZE = e.size;
  if (e.n > 0) {
    LIMSPL(e.n, VecR(e.tc, e.n), VecR(e.v, e.n), e.b, T, LAMBDA);
    return;
  }
  // A composed species: a sphere with the volume of its constituents, each constituent's
  // Stokes radius taken proportional to |z| / lambda.
  double E = 0.0, S3 = 0.0;
  for (int c = 0; c < e.ncns; ++c) {
    const int sp = e.csp[c];
    const double nu = e.cnu[c];
    // A constituent without an entry of its own takes the default table.
    AqEntry w = find_entry(sp);
    if (!w.found) default_entry(w);
    double lam = 0.0;
    if (w.n > 0) LIMSPL(w.n, VecR(w.tc, w.n), VecR(w.v, w.n), w.b, T, lam);
    const double zc = sp > 0 ? eng::ZERM()(sp) : 0.0;
    if (lam > kSmall) E += nu * std::pow(std::fabs(zc) / lam, 3);
    S3 += nu * std::pow(w.size, 3);
  }
  const double z = eng::ZERM()(ISPEC);
  LAMBDA = E > kSmall ? std::fabs(z) / std::cbrt(E) : 0.0;
  SIZE = std::cbrt(S3);
}

}  // namespace elec
