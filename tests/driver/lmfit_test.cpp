#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "base/units.hpp"
#include "driver/console.hpp"
#include "driver/lmfit.hpp"

namespace driver_lmfit_test {

// One fit with the settings the regression program uses, messages captured.
struct Fit {
  int M, N;
  std::vector<double> x;
  double ssq = 0;
  std::vector<double> f, xjac, xjtj, work;
  int infer = -1, ier = -1;
  std::stringstream report, summary;
  std::vector<double> parm = {0, 0, 0, 0};

  Fit(int m, int n, std::vector<double> x0) : M(m), N(n), x(std::move(x0)) {
    f.assign(static_cast<std::size_t>(std::max(M, 1)), 0.0);
    xjac.assign(static_cast<std::size_t>(std::max(M, 1) * std::max(N, 1)), 0.0);
    xjtj.assign(static_cast<std::size_t>(std::max(N * (N + 1) / 2, 1)), 0.0);
    work.assign(static_cast<std::size_t>(5 * std::max(N, 1) + 2 * std::max(M, 1) + N * (N + 1) / 2 + 8), 0.0);
  }
  void run(const elec::LmResidual& fn, int iopt = 1, int maxfn = 999, int ixjac = -1,
           double eps = 1e-6, double delta = 1e-6, int nsig = 7) {
    if (ixjac < 0) ixjac = M;
    base::units().attach(42, &report);
    elec::set_error_stream(&summary);
    elec::LMFIT(fn, M, N, nsig, eps, delta, maxfn, iopt, {parm.data(), 4}, {x.data(), N}, ssq,
                {f.data(), M}, {xjac.data(), std::max(ixjac, 1), N}, ixjac,
                {xjtj.data(), static_cast<base::idx>(xjtj.size())},
                {work.data(), static_cast<base::idx>(work.size())}, infer, ier, 42);
    elec::set_error_stream(nullptr);
    base::units().close(42);
  }
};

elec::LmResidual exp_model(const std::vector<double>& xs, const std::vector<double>& ys) {
  return [xs, ys](base::ArrayRef<double, 1> b, int m, int, base::ArrayRef<double, 1> f) {
    for (int i = 1; i <= m; ++i)
      f(i) = ys[i - 1] - b(1) * (1.0 - std::exp(-b(2) * xs[i - 1]));
  };
}

TEST(Lmfit, Misra1aReachesCertifiedValues) {
  const std::vector<double> x{77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                              378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
  const std::vector<double> y{10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                              44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};
  Fit fit(14, 2, {250.0, 5e-4});
  fit.run(exp_model(x, y), 1, 999, -1, 9.999999974752427e-07, 9.999999974752427e-07, 7);
  // At the minimum the sum of squares changes only by rounding, so the search for a descent
  // step may end on the Marquardt bound (131) with the certified values reached.
  EXPECT_TRUE(fit.ier == 0 || fit.ier == 131) << fit.ier;
  EXPECT_NEAR(fit.x[0] / 2.3894212918E+02, 1.0, 2e-7);
  EXPECT_NEAR(fit.x[1] / 5.5015643181E-04, 1.0, 2e-7);
  EXPECT_NEAR(fit.ssq / 1.2455138894E-01, 1.0, 1e-9);
  // Summary: three lines on the error stream.
  std::string s = fit.summary.str();
  EXPECT_NE(s.find("  Norm. grad ="), std::string::npos);
  EXPECT_NE(s.find("   Marquardt parameter:"), std::string::npos);
  EXPECT_NE(s.find(" Function evaluations.\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(fit.work[1], std::floor(fit.work[1]));  // evaluations, a whole number
}

TEST(Lmfit, BoxBodReachesCertifiedValues) {
  const std::vector<double> x{1, 2, 3, 5, 7, 10};
  const std::vector<double> y{109, 149, 149, 191, 213, 224};
  Fit fit(6, 2, {100.0, 0.75});
  fit.run(exp_model(x, y), 1, 999, -1, 1e-10, 1e-10, 9);
  EXPECT_EQ(fit.ier, 0);
  EXPECT_NEAR(fit.x[0] / 2.1380940889E+02, 1.0, 1e-6);
  EXPECT_NEAR(fit.x[1] / 5.4723748542E-01, 1.0, 1e-6);
}

TEST(Lmfit, ImmediateGradientConvergence) {
  // Residuals already zero: the gradient test holds at the start.
  Fit fit(3, 2, {1.0, 2.0});
  int calls = 0;
  fit.run([&](base::ArrayRef<double, 1> b, int m, int, base::ArrayRef<double, 1> f) {
    ++calls;
    for (int i = 1; i <= m; ++i) f(i) = (b(1) - 1.0) * i + (b(2) - 2.0) * 1e-9;
  });
  EXPECT_EQ(fit.ier, 0);
  EXPECT_EQ(fit.infer & 4, 4);
  EXPECT_EQ(calls, 3);  // N + 1 evaluations
  EXPECT_EQ(fit.work[4], 0.0);  // no iteration
  EXPECT_EQ(fit.work[1], 3.0);
}

TEST(Lmfit, CompletionCodesAndMessages) {
  const std::vector<double> bx{1, 2, 3, 5, 7, 10};
  const std::vector<double> by{109, 149, 149, 191, 213, 224};
  const elec::LmResidual constant = [](base::ArrayRef<double, 1>, int m, int,
                                       base::ArrayRef<double, 1> f) {
    for (int i = 1; i <= m; ++i) f(i) = 1.0;
  };
  const elec::LmResidual shift = [](base::ArrayRef<double, 1> b, int m, int,
                                    base::ArrayRef<double, 1> f) {
    for (int i = 1; i <= m; ++i) f(i) = b(1) - 2.0;
  };
  struct Case {
    const char* name;
    int m, n;
    std::vector<double> start;
    elec::LmResidual fn;
    int iopt, maxfn, ixjac;
    double delta;
    int ier;
    std::string report;  // expected start of the messages on the report unit
  };
  const std::vector<Case> cases = {
      {"M above the Jacobian's leading dimension", 4, 1, {1.0}, constant, 1, 999, 3, 1e-6, 130,
       " FLD Error No:130\n"
       " incorrect: M =    4  N =    1  IOPT =    1  PARM(1) =0.0000E+00  PARM(2) =0.0000E+00\n"
       "  Norm. grad =0.0000E+00  No. of significant digits:    0\n"
       "   Marquardt parameter:0.0000E+00\n"
       "     0  Iterations;     0 Function evaluations.\n"},
      {"M equal to the leading dimension", 3, 1, {0.0}, shift, 1, 999, 3, 1e-6, 0, ""},
      {"option out of range", 2, 1, {1.0}, constant, 3, 999, 2, 1e-6, 130, " FLD Error No:130\n"},
      {"no parameter", 2, 0, {}, constant, 1, 999, 2, 1e-6, 130,
       " FLD Error No:130\n incorrect: M =    2  N =    0"},
      // A negative gradient bound keeps the zero gradient from counting as convergence.
      {"no residual depends on a parameter", 3, 2, {1.0, 1.0}, constant, 1, 999, 3, -1.0, 38,
       " FLD Error No: 38\n Trivial solution\n"},
      {"evaluation limit", 6, 2, {1.0, 1.0}, exp_model(bx, by), 1, 5, 6, 1e-6, 133,
       " FLD Error No:133\n Function evaluations exceed MAXFN =    5\n"},
  };
  for (const auto& c : cases) {
    Fit fit(c.m, c.n, c.start.empty() ? std::vector<double>{0.0} : c.start);
    fit.run(c.fn, c.iopt, c.maxfn, c.ixjac, 1e-6, c.delta);
    EXPECT_EQ(fit.ier, c.ier) << c.name;
    EXPECT_EQ(fit.report.str().substr(0, c.report.size()), c.report) << c.name;
    if (c.ier == 0) {
      EXPECT_EQ(fit.report.str(), "") << c.name;
    }
    // The summary reaches the error stream whatever the code.
    EXPECT_NE(fit.summary.str().find(" Function evaluations."), std::string::npos) << c.name;
    if (c.ier == 130 && !c.start.empty()) {
      EXPECT_EQ(fit.x[0], c.start[0]) << c.name;
    }
  }
}

TEST(Lmfit, ZeroColumnIsRecovered) {
  // The second parameter does not enter the residuals: its column is zero, the recovery sets
  // its scaling to 1 and the first parameter still converges.
  Fit fit(4, 2, {0.0, 5.0});
  fit.run([](base::ArrayRef<double, 1> b, int m, int, base::ArrayRef<double, 1> f) {
    for (int i = 1; i <= m; ++i) f(i) = b(1) * i - 2.0 * i;
  });
  EXPECT_EQ(fit.ier, 0);
  EXPECT_NEAR(fit.x[0], 2.0, 1e-6);
  EXPECT_EQ(fit.x[1], 5.0);
}

TEST(Lmfit, MarquardtBoundExceeded) {
  // A residual whose sum of squares rises in every direction the step takes: the finite-
  // difference slope points the wrong way, so AL grows by 4 per rejection until above 120.
  Fit fit(1, 1, {1.0});
  fit.run([](base::ArrayRef<double, 1> b, int, int, base::ArrayRef<double, 1> f) {
    const double d = b(1) - 1.0;
    // A kink: tiny slope to the right of 1, very steep to the left.
    f(1) = 1.0 + (d >= 0 ? -1e-3 * d : -1e6 * d) + (d > 1e-9 ? 1e9 * d * d : 0.0);
  });
  EXPECT_EQ(fit.ier, 131);
  EXPECT_NE(fit.report.str().find("  exceed PARM(2) =0.1200E+03"), std::string::npos);
  EXPECT_GT(fit.work[3], 120.0);
}

TEST(Lmfit, SpdfacSolvesAndFlagsSingular) {
  // [[4,2],[2,3]] x = [2,5] -> x = [-0.5, 2]
  std::vector<double> a{4, 2, 3};
  std::vector<double> b{2, 5};
  double d1, d2;
  int ier = -1;
  elec::SPDFAC({a.data(), 3}, 1, 2, {b.data(), 2}, 2, d1, d2, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(b[0], -0.5, 1e-14);
  EXPECT_NEAR(b[1], 2.0, 1e-14);
  EXPECT_NEAR(d1 * std::pow(2.0, d2), 8.0, 1e-12);
  std::vector<double> s{1, 1, 1};
  std::vector<double> c{1, 1};
  elec::SPDFAC({s.data(), 3}, 1, 2, {c.data(), 2}, 2, d1, d2, ier);
  EXPECT_EQ(ier, 129);
  EXPECT_EQ(c[0], 1.0);  // not solved
}

TEST(Lmfit, SpddecKeepsTheMatrixAndSpdslvSolvesWithItsFactor) {
  // The 3 x 3 matrix [[4,2,0],[2,5,1],[0,1,3]] (packed upper triangle by columns), its
  // determinant 4(15-1) - 2(6) = 44, and A x = [2, 7, 7] for x = [0, 1, 2].
  const std::vector<double> a{4, 2, 5, 0, 1, 3};
  std::vector<double> ul(6, 0.0), x(3, 0.0);
  const std::vector<double> b{2, 7, 7};
  double d1 = 0, d2 = 0;
  int ier = -1;
  elec::SPDDEC({a.data(), 6}, {ul.data(), 6}, 3, d1, d2, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(a, (std::vector<double>{4, 2, 5, 0, 1, 3}));
  EXPECT_NEAR(d1 * std::pow(2.0, d2), 44.0, 1e-12);
  elec::SPDSLV({ul.data(), 6}, {b.data(), 3}, 3, {x.data(), 3});
  EXPECT_NEAR(x[0], 0.0, 1e-14);
  EXPECT_NEAR(x[1], 1.0, 1e-14);
  EXPECT_NEAR(x[2], 2.0, 1e-14);
  // The same factor as SPDFAC's, whose solution it gives.
  std::vector<double> f = a, y = b;
  elec::SPDFAC({f.data(), 6}, 1, 3, {y.data(), 3}, 3, d1, d2, ier);
  EXPECT_EQ(f, ul);
  EXPECT_EQ(y, x);
  const std::vector<double> singular{1, 1, 1};
  std::vector<double> u2(3, 0.0);
  elec::SPDDEC({singular.data(), 3}, {u2.data(), 3}, 2, d1, d2, ier);
  EXPECT_EQ(ier, 129);
}

TEST(Lmfit, OptionsWithoutDescentAndCallerSettings) {
  const std::vector<double> x{1, 2, 3, 5, 7, 10};
  const std::vector<double> y{109, 149, 149, 191, 213, 224};
  {
    // Every trial point accepted: a straight line is still found.
    Fit fit(4, 2, {0.0, 0.0});
    fit.run([](base::ArrayRef<double, 1> b, int m, int, base::ArrayRef<double, 1> f) {
      for (int i = 1; i <= m; ++i) f(i) = b(1) * i + b(2) - (2.0 * i + 1.0);
    }, 0);
    EXPECT_EQ(fit.ier, 0);
    EXPECT_NEAR(fit.x[0], 2.0, 1e-5);
    EXPECT_NEAR(fit.x[1], 1.0, 1e-5);
  }
  {
    Fit fit(6, 2, {100.0, 0.75});  // the built-in settings given explicitly
    fit.parm = {0.01, 2.0, 120.0, 0.2};
    fit.run(exp_model(x, y), 2);
    Fit ref(6, 2, {100.0, 0.75});
    ref.run(exp_model(x, y), 1);
    EXPECT_EQ(fit.ier, ref.ier);
    EXPECT_EQ(fit.x, ref.x);
    EXPECT_EQ(fit.work[1], ref.work[1]);
  }
}

TEST(Lmfit, GradientPlacementOnReturn) {
  // Converged at the start with a small gradient g = J'F: for N <= 2 it is moved to WORK(6..),
  // for N = 3 it stays after the packed normal matrix, at WORK(7..9).
  auto residual = [](base::ArrayRef<double, 1> b, int m, int, base::ArrayRef<double, 1> f) {
    for (int i = 1; i <= m; ++i) f(i) = 1e-8 + (b(1) - 1.0) * i;
  };
  Fit two(3, 2, {1.0, 0.0});
  two.run(residual);
  EXPECT_EQ(two.ier, 0);
  EXPECT_NEAR(two.work[5], 6e-8, 1e-12);  // WORK(6) = sum of i * 1e-8
  EXPECT_EQ(two.work[6], 0.0);
  EXPECT_NEAR(two.work[0], 2.0 * 6e-8, 1e-12);  // twice the gradient norm
  Fit three(3, 3, {1.0, 0.0, 0.0});
  three.run(residual);
  EXPECT_EQ(three.ier, 0);
  EXPECT_NEAR(three.work[6], 6e-8, 1e-12);  // WORK(7)
  EXPECT_EQ(three.work[7], 0.0);
}

}  // namespace driver_lmfit_test
