// Truncated Taylor expansions ("jets") in one or two variables, used to differentiate the
// Helmholtz function of water exactly: a jet holds the coefficients of the monomials
// dx^a dy^b (a + b <= ORD) of a function around a point, so the partial derivative of order
// (a, b) is coefficient(a, b) * a! * b!. Products are truncated at degree ORD; elementary
// functions are applied through their derivatives at the base value.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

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
  // Whether monomial m can have a coefficient other than zero in a jet that depends on the
  // variables of `vars` (bit 0 the first, bit 1 the second).
  static constexpr bool within(int m, int vars) {
    return (mono[m][0] == 0 || (vars & 1) != 0) && (mono[m][1] == 0 || (vars & 2) != 0);
  }
  struct TermList {
    std::array<Term, NT> t{};
    int n = 0;
  };
  // The terms of `terms`, in their order, whose two coefficients can both be other than zero
  // for factors that depend on the variables of va and vb.
  static constexpr TermList terms_of(int va, int vb) {
    TermList l;
    for (const Term& t : terms)
      if (within(t.i, va) && within(t.j, vb)) l.t[l.n++] = t;
    return l;
  }
};

template <int NV, int ORD>
struct Jet {
  using S = Shape<NV, ORD>;
  static constexpr int N = S::N;
  std::array<double, N> c{};
  // The variables the jet depends on by its making (bit 0 the first, bit 1 the second): the
  // coefficients of the monomials in other variables are zero. A product of two jets in two
  // variables forms only the terms whose coefficients can both be other than zero; the terms
  // it leaves out add zeros, which change no sum (a sum that starts at +0 is never -0), so the
  // coefficients are those of the full product bit for bit.
  int vars = 0;

  Jet() = default;
  Jet(double v) { c[0] = v; }  // NOLINT: constants convert implicitly
  // The independent variable number v (0 or 1) at value x.
  static Jet var(int v, double x) {
    Jet r(x);
    if (v == 0) r.c[S::index(1, 0)] = 1.0;
    if (NV == 2 && v == 1) r.c[S::index(0, 1)] = 1.0;
    r.vars = v == 0 ? 1 : 2;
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

  // f(k) for every coefficient k, unrolled.
  template <class F>
  static void each(F f) {
    [&]<std::size_t... K>(std::index_sequence<K...>) { (f(K), ...); }(std::make_index_sequence<N>{});
  }
  Jet& operator+=(const Jet& o) {
    each([&](std::size_t k) { c[k] += o.c[k]; });
    vars |= o.vars;
    return *this;
  }
  Jet& operator-=(const Jet& o) {
    each([&](std::size_t k) { c[k] -= o.c[k]; });
    vars |= o.vars;
    return *this;
  }
  Jet& operator*=(double s) {
    each([&](std::size_t k) { c[k] *= s; });
    return *this;
  }
  friend Jet operator+(Jet a, const Jet& b) { return a += b; }
  friend Jet operator-(Jet a, const Jet& b) { return a -= b; }
  friend Jet operator-(Jet a) {
    each([&](std::size_t k) { a.c[k] = -a.c[k]; });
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
      product_of<1, 1>(a, b, r);  // each coefficient's terms in the order of the first factor
    } else {
      products()[static_cast<std::size_t>(4 * a.vars + b.vars)](a, b, r);
    }
    r.vars = a.vars | b.vars;
    return r;
  }

  // The terms of the product of factors in the variables VA and VB, unrolled in their order.
  template <int VA, int VB>
  static void product_of(const Jet& a, const Jet& b, Jet& r) {
    static constexpr typename S::TermList l = S::terms_of(VA, VB);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((r.c[l.t[I].k] += a.c[l.t[I].i] * b.c[l.t[I].j]), ...);
    }(std::make_index_sequence<static_cast<std::size_t>(l.n)>{});
  }
  using Product = void (*)(const Jet&, const Jet&, Jet&);
  static const std::array<Product, 16>& products() {
    static constexpr std::array<Product, 16> p = []<std::size_t... K>(std::index_sequence<K...>) {
      return std::array<Product, 16>{&product_of<static_cast<int>(K / 4), static_cast<int>(K % 4)>...};
    }(std::make_index_sequence<16>{});
    return p;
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
