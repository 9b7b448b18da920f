// Truncated Taylor expansions ("jets") in one or two variables, used to differentiate the
// Helmholtz function of water exactly: a jet holds the coefficients of the monomials
// dx^a dy^b (a + b <= ORD) of a function around a point, so the partial derivative of order
// (a, b) is coefficient(a, b) * a! * b!. Products are truncated at degree ORD; elementary
// functions are applied through their derivatives at the base value.
#pragma once

#include <array>
#include <cmath>

namespace elec::jet {

template <int NV, int ORD>
struct Shape {
  static_assert(NV == 1 || NV == 2);
  static constexpr int N = NV == 1 ? ORD + 1 : (ORD + 1) * (ORD + 2) / 2;
  // Monomial exponents, ordered by total degree.
  static constexpr std::array<std::array<int, 2>, N> mono = [] {
    std::array<std::array<int, 2>, N> m{};
    int k = 0;
    for (int d = 0; d <= ORD; ++d) {
      if (NV == 1) {
        m[k++] = {d, 0};
      } else {
        for (int a = d; a >= 0; --a) m[k++] = {a, d - a};
      }
    }
    return m;
  }();
  static constexpr int index(int a, int b) {
    for (int k = 0; k < N; ++k)
      if (mono[k][0] == a && mono[k][1] == b) return k;
    return -1;
  }
  struct Term {
    int i, j, k;
  };
  static constexpr int count_terms() {
    int n = 0;
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j)
        if (mono[i][0] + mono[i][1] + mono[j][0] + mono[j][1] <= ORD) ++n;
    return n;
  }
  static constexpr int NT = count_terms();
  // Products of two monomials that stay within the degree.
  static constexpr std::array<Term, NT> terms = [] {
    std::array<Term, NT> t{};
    int n = 0;
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j)
        if (mono[i][0] + mono[i][1] + mono[j][0] + mono[j][1] <= ORD)
          t[n++] = {i, j, index(mono[i][0] + mono[j][0], mono[i][1] + mono[j][1])};
    return t;
  }();
};

template <int NV, int ORD>
struct Jet {
  using S = Shape<NV, ORD>;
  static constexpr int N = S::N;
  std::array<double, N> c{};

  Jet() = default;
  Jet(double v) { c[0] = v; }  // NOLINT: constants convert implicitly
  // The independent variable number v (0 or 1) at value x.
  static Jet var(int v, double x) {
    Jet r(x);
    if (v == 0) r.c[S::index(1, 0)] = 1.0;
    if (NV == 2 && v == 1) r.c[S::index(0, 1)] = 1.0;
    return r;
  }
  double val() const { return c[0]; }
  // Partial derivative of order (a, b).
  double d(int a, int b) const {
    const int k = S::index(a, b);
    if (k < 0) return 0.0;
    double f = 1.0;
    for (int i = 2; i <= a; ++i) f *= i;
    for (int i = 2; i <= b; ++i) f *= i;
    return c[k] * f;
  }

  Jet& operator+=(const Jet& o) {
    for (int k = 0; k < N; ++k) c[k] += o.c[k];
    return *this;
  }
  Jet& operator-=(const Jet& o) {
    for (int k = 0; k < N; ++k) c[k] -= o.c[k];
    return *this;
  }
  Jet& operator*=(double s) {
    for (double& x : c) x *= s;
    return *this;
  }
  friend Jet operator+(Jet a, const Jet& b) { return a += b; }
  friend Jet operator-(Jet a, const Jet& b) { return a -= b; }
  friend Jet operator-(Jet a) {
    for (double& x : a.c) x = -x;
    return a;
  }
  friend Jet operator*(Jet a, double s) { return a *= s; }
  friend Jet operator*(double s, Jet a) { return a *= s; }
  friend Jet operator+(Jet a, double s) {
    a.c[0] += s;
    return a;
  }
  friend Jet operator+(double s, Jet a) {
    a.c[0] += s;
    return a;
  }
  friend Jet operator-(Jet a, double s) {
    a.c[0] -= s;
    return a;
  }
  friend Jet operator-(double s, Jet a) { return -a + s; }
  friend Jet operator*(const Jet& a, const Jet& b) {
    Jet r(0.0);
    if constexpr (NV == 1) {
      for (int k = 0; k <= ORD; ++k)
        for (int i = 0; i <= k; ++i) r.c[k] += a.c[i] * b.c[k - i];
    } else {
      for (const auto& t : S::terms) r.c[t.k] += a.c[t.i] * b.c[t.j];
    }
    return r;
  }
  friend Jet operator/(const Jet& a, const Jet& b) { return a * recip(b); }
  friend Jet operator/(double s, const Jet& b) { return recip(b) * s; }
  friend Jet operator/(Jet a, double s) { return a *= 1.0 / s; }

  // f(x) from the derivatives f[0..ORD] of f at x's base value.
  static Jet compose(const Jet& x, const double* f) {
    Jet h = x;
    h.c[0] = 0.0;
    Jet r(f[0]);
    Jet p = h;
    double fact = 1.0;
    for (int n = 1; n <= ORD; ++n) {
      fact *= n;
      r += p * (f[n] / fact);
      if (n < ORD) p = p * h;
    }
    return r;
  }
  friend Jet recip(const Jet& x) {
    const double v = 1.0 / x.c[0];
    double f[ORD + 1];
    double t = v;
    for (int n = 0; n <= ORD; ++n) {
      f[n] = t;
      t *= -(n + 1) * v;
    }
    return compose(x, f);
  }
  friend Jet exp(const Jet& x) {
    const double e = std::exp(x.c[0]);
    double f[ORD + 1];
    for (int n = 0; n <= ORD; ++n) f[n] = e;
    return compose(x, f);
  }
  friend Jet log(const Jet& x) {
    const double v = 1.0 / x.c[0];
    double f[ORD + 1];
    f[0] = std::log(x.c[0]);
    double t = v;
    for (int n = 1; n <= ORD; ++n) {
      f[n] = t;
      t *= -n * v;
    }
    return compose(x, f);
  }
  // x^a for a real exponent (x > 0) or a whole exponent.
  friend Jet pow(const Jet& x, double a) {
    double f[ORD + 1];
    const double x0 = x.c[0];
    double coef = 1.0;
    for (int n = 0; n <= ORD; ++n) {
      f[n] = coef * std::pow(x0, a - n);
      coef *= (a - n);
    }
    return compose(x, f);
  }
};

}  // namespace elec::jet
