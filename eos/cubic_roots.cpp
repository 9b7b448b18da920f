// The real roots of a cubic polynomial, and the two reverse-communication root searches of the
// cubic equation of state (vapour root in density, liquid root in volume).
#include <algorithm>
#include <cmath>

#include "eos/eos.hpp"
#include "numerics/kernels.hpp"

namespace elec {

namespace {
double mul(int n, double a, double b, double c = 1.0, double d = 1.0) {
  double r;
  MULCHK(n, a, b, c, d, 1.0, 1.0, r);
  return r;
}
}  // namespace

void QOECBC(double C3, double C2, double C1, double C0, int& NROOT, double& X1, double& X2,
            double& X3) {
  X1 = X2 = X3 = 0.0;
  NROOT = 0;
  // Without a cubic term the polynomial is a quadratic (or linear) one.
  if (C3 == 0.0) {
    QUADRA(C2, C1, C0, NROOT, X1, X2);
    return;
  }
  const double a1 = C2 / C3, a2 = C1 / C3;
  double a3 = C0 / C3;
  if (std::fabs(a3) < 1e-24) a3 = 0.0;
  const double s = a1 / 3.0;
  // Every product through the overflow-safe form.
  const double p = a2 - mul(2, a1, s);
  const double hq = (2.0 * mul(3, s, s, s) - mul(2, s, a2) + a3) / 2.0;
  const double p27 = mul(4, p, p, p, 1.0 / 27.0);
  if (std::fabs(p27) >= 1e30) {
    // The cubic term is negligible beside the others.
    QUADRA(C2, C1, C0, NROOT, X1, X2);
    return;
  }
  // The square of q/2 in plain arithmetic: through the overflow-safe form, which gives 0 below
  // 1e-30, a tiny q/2 near coinciding roots made the discriminant exactly 0 and the cubic two
  // roots (the triple root 1/3 of the critical point among them).
  if (std::fabs(hq) >= 1e150) {
    // The square of q/2 would overflow, and capping it at 1e30 gave a root 1.587 times the true
    // one (x^3 + 1e300 came out at -1.587e100). Beside (q/2)^2, at least 1e300, p^3/27 (below
    // 1e30 here) cannot make the discriminant negative: one real root, from the larger cube root
    // u = -cbrt(q/2 + sign(q/2) sqrt(disc)) and its partner -p/(3u), with sqrt(disc) taken as
    // |q/2| sqrt(1 + p^3/27/(q/2)^2) without forming the square.
    const double r = std::fabs(hq) * std::sqrt(1.0 + p27 / hq / hq);
    const double u = -std::copysign(std::cbrt(std::fabs(hq) + r), hq);
    X1 = u - p / (3.0 * u) - s;
    NROOT = 1;
    return;
  }
  const double disc = hq * hq + p27;
  if (disc > 0.0) {
    const double r = std::sqrt(disc);
    X1 = std::cbrt(-hq + r) + std::cbrt(-hq - r) - s;
    NROOT = 1;
  } else if (disc == 0.0) {
    const double y = 2.0 * std::cbrt(-hq);
    X1 = y - s;
    X2 = -y / 2.0 - s;
    if (X2 < X1) std::swap(X1, X2);
    NROOT = 2;
  } else {
    const double c = std::clamp(-hq / std::sqrt(-p * p * p / 27.0), -1.0, 1.0);
    const double th = std::acos(c) / 3.0;
    const double m = 2.0 * std::sqrt(-p / 3.0);
    double x[3] = {m * std::cos(th) - s, m * std::cos(th + 2.0943951023931953) - s,
                   m * std::cos(th + 4.1887902047863905) - s};
    std::sort(x, x + 3);
    X1 = x[0];
    X2 = x[1];
    X3 = x[2];
    NROOT = 3;
  }
}

namespace {

// Working values of the vapour-root search, kept between the calls of one search.
struct VapourSearch {
  double rho = 0, g = 0, tol = 0;
  double rho0 = 0, p0 = 0, g0 = 0;
  double rhos = 0, ps = 0;
  bool stored = false;
  double gmin = 0, rhol = 0, smax = 0, rtol = 0, rhomax = 0;
  double vhi = 0, vlo = 0;
  bool bisect = false;
  double rhop = 0, pp = 0;
  bool extrap = false, limit = false;
  double rhoe = 0, c0 = 0, c1 = 0, c2 = 0, c3 = 0;
};
VapourSearch vs;

// Working values of the liquid-root search.
struct LiquidSearch {
  double gl = 0, dmin = 0;
  double v0 = 0, p0 = 0, d0 = 0;
  double vs = 0, ps = 0;
  bool stored = false;
  double vmax = 0, tol = 0, vtol = 0, vxmax = 0;
  double vp = 0, pp = 0;
  bool extrap = false, limit = false;
};
LiquidSearch ls;

// One more evaluation; false (and ISTATE 5) once the count passes its cap.
bool count(int& ITER, int& ISTATE) {
  ++ITER;
  if (ITER > 99) {
    ISTATE = 5;
    return false;
  }
  return true;
}

// The previous point replaces the saved one when that keeps the root bracketed.
template <class Pt>
void keep_bracket(double pcalc, double p, Pt& saved_x, double& saved_p, Pt prev_x, double prev_p) {
  const bool swap = (pcalc > p && (prev_p >= p || saved_p >= p) && prev_p < saved_p) ||
                    (pcalc > p && prev_p < p && saved_p < p && prev_p > saved_p) ||
                    (pcalc < p && (prev_p <= p || saved_p <= p) && prev_p > saved_p) ||
                    (pcalc < p && prev_p > p && saved_p > p && prev_p < saved_p);
  if (swap) {
    saved_x = prev_x;
    saved_p = prev_p;
  }
}

}  // namespace

void XVPROOT(int& ISTATE, int& IMODE, double B, double VC, double VLIM, double T, double P,
             double& V, double& PCALC, double& DPDV, int& IPURE, int& ITER, double& PEXT,
             double R) {
  VapourSearch& s = vs;
  if (ITER == 0) {
    if (V <= 0.0) V = 0.8999999761581421 * R * T / P;
    s.rho = 1.0 / V;
  } else if (V > 0.0) {
    s.rho = 1.0 / V;
  }
  if (IMODE != 2) {
    if (s.rho == 0.0) s.rho = 1e-15;
    s.g = -DPDV / (s.rho * s.rho);
  }
  auto set_v = [&] { V = 1.0 / s.rho; };

  auto secant = [&] {
    IMODE = 3;
    ISTATE = 3;
    s.rho += (P - PCALC) / (PCALC - s.p0) * (s.rho - s.rho0);
    set_v();
  };
  auto regula_falsi = [&] {
    double step = (P - PCALC) / (PCALC - s.p0) * (s.rho - s.rho0);
    step = std::min(step, std::min((1.0 / B - s.rho) / 2.0, s.smax));
    s.rhop = s.rho;
    s.pp = PCALC;
    s.rho += step;
    set_v();
  };
  auto start_extrapolation = [&] {
    s.extrap = true;
    IMODE = 6;
    s.rhoe = s.rho;
    const double pe = PCALC;
    s.c0 = 1.0 / pe;
    s.c1 = -std::max(s.g, 0.0) / (pe * pe);
    s.c3 = s.c0 - 1.0 / P;
    const double d = std::min(std::max(0.05 * s.rho, (1.0 / VC - s.rho) / 2.0), 0.5 * s.rho);
    s.c2 = -((s.c0 + s.c1 * d) / d) / d;
    s.rho -= (s.c1 + std::sqrt(s.c1 * s.c1 - 4.0 * s.c3 * s.c2)) / (2.0 * s.c2);
    set_v();
  };

  if (ISTATE != 1 && ISTATE != 2 && ISTATE != 3) {
    s.tol = 1e-8 * P;
    s.gmin = IPURE == -1 ? 0.0 : 0.1 * R * T;
    s.rhol = 1.0 / (1.2 * VC);
    s.smax = 0.15 * s.rhol;
    s.rtol = 1e-8 * s.rhol;
    s.rhomax = 0.0;
    s.vhi = R * T;
    s.vlo = 0.0;
    s.bisect = false;
    const double u = std::min(1.25 * P * VC / (R * T), 0.25);
    const double rig = (P / (R * T)) / (1.0 - u);
    s.rho = std::min(0.2 / VC, rig);
    s.rhop = s.rho0 = s.rho;
    s.pp = s.p0 = 0.0;
    set_v();
    ITER = 1;
    ISTATE = 1;
    s.stored = s.extrap = s.limit = false;
    IPURE = 0;
    if (IMODE == 2) s.g = 1e35;
    return;
  }

  if (ISTATE == 1) {
    s.rho0 = s.rho;
    s.p0 = PCALC;
    s.g0 = s.g;
    if (PCALC >= P) {
      s.rho *= std::max(0.96 * P / PCALC, 0.2);
      set_v();
      if (!count(ITER, ISTATE)) return;
      if (s.g0 >= s.gmin) {
        s.rhos = s.rho0;
        s.ps = s.p0;
        s.stored = true;
      }
      return;
    }
    if (s.g <= s.gmin) {
      s.rho /= 2.0;
      set_v();
      count(ITER, ISTATE);
      return;
    }
    if (!s.stored) {
      double est;
      if (IMODE == 2) {
        est = 1.1 * s.rho * (P / PCALC - 1.0);
      } else {
        const double e = P / PCALC - 1.0, w = PCALC / (R * T), sl = PCALC / s.g;
        est = std::max(e * (sl + e * (-3.0 * s.rho + w + 2.0 * sl + e * (-2.0 * s.rho + w + sl))),
                       e * sl);
      }
      s.rho += std::min(0.2 * (s.rhol - s.rho), est);
      set_v();
      ISTATE = 2;
      count(ITER, ISTATE);
      return;
    }
    s.rho0 = s.rhos;
    s.p0 = s.ps;
    ISTATE = 3;
    if (IMODE == 1) secant();
    else regula_falsi();
    return;
  }

  if (ISTATE == 2) {
    if (std::fabs(PCALC - P) < s.tol) {
      ISTATE = 4;
      return;
    }
    if (IMODE == 2) {
      ISTATE = 3;
      regula_falsi();
      return;
    }
    if (P < PCALC && s.g > s.gmin) {
      secant();
      return;
    }
    if (s.g < s.gmin) {
      s.rho = s.rho0 + (s.rho - s.rho0) / 2.0;
      set_v();
      count(ITER, ISTATE);
      return;
    }
    ISTATE = 3;
  }

  // Common part of the search.
  if (std::fabs(PCALC - P) < s.tol) {
    ISTATE = 4;
    return;
  }
  if (s.extrap) {
    if (PCALC > 0.0 || IMODE == 4) {
      IPURE = 1;
      PEXT = PCALC;
      ISTATE = 4;
      return;
    }
    const double d = s.rho - s.rhoe;
    if (std::fabs(d) < 1e-6) {
      ISTATE = 5;
      return;
    }
    s.c2 = -((s.c0 - 1.0 / PCALC + s.c1 * d) / d) / d;
    const double disc = s.c1 * s.c1 - 4.0 * s.c2 * s.c3;
    if (disc <= 0.0) s.rho += (s.rhoe - s.rho) / 4.0;
    else s.rho = s.rhoe - (s.c1 + std::sqrt(disc)) / (2.0 * s.c2);
    set_v();
    return;
  }
  if (!count(ITER, ISTATE)) return;

  if (IMODE == 2) {
    const double r = -PCALC / (V * DPDV);
    if (s.bisect) {
      if (std::fabs(r - 0.9) >= 1e-5 && std::fabs(s.vhi - s.vlo) >= 1e-16) {
        if (r <= 0.9) s.vlo = V;
        else s.vhi = V;
        V = (s.vhi + s.vlo) / 2.0;
        s.rho = 1.0 / V;
        return;
      }
      IPURE = 1;
      PEXT = PCALC;
      ISTATE = 4;
      return;
    }
    if (r < 0.6) {
      s.bisect = true;
      s.vlo = V;
      V = (s.vhi + s.vlo) / 2.0;
      s.rho = 1.0 / V;
      return;
    }
    s.vhi = V;
    if (PCALC < P && V < VLIM) {
      V = VLIM;
      s.rho = 1.0 / V;
      s.limit = s.extrap = true;
      IMODE = 4;
      return;
    }
    if (PCALC == P) {
      ISTATE = 4;
      return;
    }
    keep_bracket(PCALC, P, s.rho0, s.p0, s.rhop, s.pp);
    regula_falsi();
    return;
  }
  if (IMODE == 3) {
    s.rho += (P - PCALC) / s.g;
    set_v();
    return;
  }
  if (IMODE == 1 && PCALC <= P) {
    const double rx = s.rho + (s.rho - s.rho0) * (s.g - s.gmin) / (s.g0 - s.g);
    if (s.g < s.gmin) {
      start_extrapolation();
      return;
    }
    if (rx > s.rhomax) {
      s.rhomax = rx;
      if (rx - s.rho >= s.rtol) {
        s.rho0 = s.rho;
        s.p0 = PCALC;
        s.g0 = s.g;
        s.rho = std::min(s.rho + std::min((P - s.p0) / s.g, s.smax), rx);
        set_v();
        return;
      }
      start_extrapolation();
      return;
    }
  }
  IMODE = 2;
  regula_falsi();
}

void XLQROOT(int& ISTATE, int& IMODE, double B, double VC, double VLIM, double T, double P,
             double& V, double& PCALC, double& DPDV, int& IPURE, int& ITER, double& PEXT,
             double R) {
  LiquidSearch& s = ls;
  const bool starting = ISTATE != 1 && ISTATE != 2 && ISTATE != 3;
  if (!starting) s.dmin = -s.gl / (V * V);

  auto interpolate = [&] {
    const double q = (P - PCALC) / (s.p0 - PCALC);
    const double vn = V + q * ((s.v0 - V) * q + (s.p0 - P) / DPDV);
    s.v0 = V;
    s.p0 = PCALC;
    V = vn;
  };
  auto regula_falsi = [&] {
    const double e = (P - PCALC) * (s.v0 - V);
    double dv = -(V - B) * e / (e + (PCALC - s.p0) * (s.v0 - B));
    if (P < PCALC && dv < 0.0) dv = (s.v0 - V) * (P - PCALC) / (s.p0 - PCALC);
    dv = std::min(dv, s.vmax);
    const double vn = std::max(V + dv, B);
    s.vp = V;
    s.pp = PCALC;
    V = vn;
  };
  // Models P(V') = PCALC + s ln((Vx - V')/(Vx - V)) with the slope Dx at V and a pole at Vx.
  auto log_step = [&](double f) {
    const double dx = std::min(DPDV, -0.1 * R * T / (V * V));
    const double vx = std::max(f * V, 1.3 * VC);
    const double sl = -dx * (vx - V);
    V = vx - std::exp(((P - PCALC) + sl * std::log(vx - V)) / sl);
  };

  if (starting) {
    s.gl = IPURE == -1 ? 0.0 : 0.1 * R * T;
    s.vmax = VC / 1.2;
    s.tol = 1e-8 * std::max(P, 10.0);
    s.vtol = 1e-8 * VC;
    s.vxmax = 0.0;
    V = IMODE == 2 ? VLIM : B + 0.25 * (s.vmax - B);
    s.v0 = s.vp = V;
    s.p0 = s.pp = 0.0;
    ITER = 1;
    ISTATE = 1;
    s.stored = s.extrap = s.limit = false;
    IPURE = 0;
    return;
  }

  if (ISTATE == 1) {
    s.v0 = V;
    s.p0 = PCALC;
    s.d0 = DPDV;
    if (PCALC <= P) {
      // The volume is too large: move towards the co-volume.
      V = B + 0.6 * (s.v0 - B);
      if (!count(ITER, ISTATE)) return;
      if (IMODE == 2) {
        const double f = std::min(1.02 - PCALC / P, 0.3);
        V = s.v0 - f * (s.v0 - B);
      } else {
        if (DPDV >= s.dmin) return;
        const double sl = -s.d0 * (s.v0 - B);
        const double f = std::min(0.93 * (P - PCALC) / (sl + P - PCALC) + 0.0008, 0.4);
        V = s.v0 - f * (s.v0 - B);
      }
      s.vs = s.v0;
      s.ps = s.p0;
      s.stored = true;
      return;
    }
    if (DPDV >= s.dmin) {
      // Not on the liquid branch yet.
      V = B + (V - B) / 2.0;
      count(ITER, ISTATE);
      return;
    }
    if (s.stored) {
      s.v0 = s.vs;
      s.p0 = s.ps;
      ISTATE = 3;
      if (IMODE == 1) {
        IMODE = 3;
        interpolate();
      } else {
        regula_falsi();
      }
      return;
    }
    if (V >= VLIM) {
      // The liquid branch reaches the volume limit above the requested pressure: the next
      // call extrapolates from here (the common part), so the search cannot stall at VLIM.
      V = VLIM;
      IMODE = 4;
      s.limit = true;
      ISTATE = 3;
      count(ITER, ISTATE);
      return;
    }
    if (IMODE == 1) {
      V = s.v0 + std::min(1.2 * (P - PCALC) / s.d0, 0.5 * (VC - s.v0)) + 0.015 * (VC - s.v0);
    } else {
      V = B + 0.5 * (s.vmax - B);
    }
    ISTATE = 2;
    count(ITER, ISTATE);
    return;
  }

  if (ISTATE == 2) {
    if (IMODE == 2) {
      ISTATE = 3;
      regula_falsi();
      return;
    }
    if (PCALC < P && DPDV < s.dmin) {
      IMODE = 3;
      ISTATE = 3;
      interpolate();
      return;
    }
    if (DPDV > s.dmin) {
      V = s.v0 + (V - s.v0) / 2.0;
      count(ITER, ISTATE);
      return;
    }
    ISTATE = 3;
  }

  // Common part of the search.
  if (std::fabs(PCALC - P) < s.tol) {
    ISTATE = 4;
    return;
  }
  if (s.extrap) {
    IPURE = 1;
    PEXT = PCALC;
    ISTATE = 4;
    return;
  }
  if (s.limit) {
    s.extrap = true;
    log_step(1.15);
    return;
  }
  if (V > VLIM && P < PCALC) {
    V = VLIM;
    IMODE = 4;
    s.limit = true;
    return;
  }
  ++ITER;
  if (ITER >= 99) {
    ISTATE = 5;
    return;
  }
  if (IMODE == 2) {
    if (PCALC == P) {
      ISTATE = 4;
      return;
    }
    keep_bracket(PCALC, P, s.v0, s.p0, s.vp, s.pp);
    regula_falsi();
    return;
  }
  if (IMODE == 3) {
    interpolate();
    return;
  }
  if (IMODE == 1 && P <= PCALC) {
    const double w = -DPDV * V * V, w0 = -s.d0 * s.v0 * s.v0;
    const double vx = (s.v0 * (w - s.gl) - V * (w0 - s.gl)) / (w - w0);
    if (vx > s.vxmax) {
      s.vxmax = vx;
      if (vx - V < s.vtol) {
        IMODE = 6;
        s.extrap = true;
        log_step(1.3);
        return;
      }
      s.v0 = V;
      s.p0 = PCALC;
      s.d0 = DPDV;
      V = std::min(s.v0 + std::min((P - s.p0) / s.d0, s.vmax), vx);
      return;
    }
  }
  IMODE = 2;
  regula_falsi();
}

}  // namespace elec
