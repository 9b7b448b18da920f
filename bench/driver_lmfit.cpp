// The Levenberg-Marquardt fit against MINPACK's lmdif (loaded from the system's cminpack
// library when present) on NIST StRD nonlinear-regression problems from their second start.
// Counters: residual evaluations and the largest relative error against the certified values.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "driver/console.hpp"
#include "driver/lmfit.hpp"

namespace {

// One data set with its model. x and y have equal length, as do start and certified, whose length
// is the number of parameters the model reads from b.
struct Problem {
  const char* name;
  std::vector<double> x, y, start, certified;
  double (*model)(const double* b, double x);
};

double exp_rise(const double* b, double x) { return b[0] * (1.0 - std::exp(-b[1] * x)); }
double mgh09(const double* b, double x) {
  return b[0] * (x * x + x * b[1]) / (x * x + x * b[2] + b[3]);
}
// For large x the exponential vanishes and the curve levels off at b[0]: with the start values
// 700, 5, 0.75, 1.3 it is about 699 at x = 15.
double rat43(const double* b, double x) {
  return b[0] / std::pow(1.0 + std::exp(b[1] - b[2] * x), 1.0 / b[3]);
}

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. Its order is the meaning of the benchmark argument: 0 is Misra1a, 3 is Rat43.
const std::vector<Problem>& problems() {
  static const std::vector<Problem> p = {
      {"Misra1a",
       {77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8, 378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0},
       {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02, 44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78},
       {250, 5e-4},
       {2.3894212918E+02, 5.5015643181E-04},
       exp_rise},
      {"BoxBOD", {1, 2, 3, 5, 7, 10}, {109, 149, 149, 191, 213, 224}, {100, 0.75},
       {2.1380940889E+02, 5.4723748542E-01}, exp_rise},
      {"MGH09",
       {4, 2, 1, 0.5, 0.25, 0.167, 0.125, 0.1, 0.0833, 0.0714, 0.0625},
       {1.957E-01, 1.947E-01, 1.735E-01, 1.600E-01, 8.440E-02, 6.270E-02, 4.560E-02, 3.420E-02,
        3.230E-02, 2.350E-02, 2.460E-02},
       {0.25, 0.39, 0.415, 0.39},
       {1.9280693458E-01, 1.9128232873E-01, 1.2305650693E-01, 1.3606233068E-01},
       mgh09},
      {"Rat43",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {16.08, 33.83, 65.80, 97.20, 191.55, 326.20, 386.87, 520.53, 590.03, 651.92, 724.93,
        699.56, 689.96, 637.56, 717.41},
       {700, 5, 0.75, 1.3},
       {6.9964151270E+02, 5.2771253025E+00, 7.5962938329E-01, 1.2792483859E+00},
       rat43},
  };
  return p;
}

// Dividing by the certified value requires it to be nonzero. A parameter 1 % off in either
// direction counts as 0.01, and the worst parameter decides.
double max_rel_error(const Problem& p, const std::vector<double>& b) {
  double e = 0.0;
  for (std::size_t k = 0; k < b.size(); ++k)
    e = std::max(e, std::fabs(b[k] / p.certified[k] - 1.0));
  return e;
}

void BM_Lmfit(benchmark::State& state) {
  const Problem& p = problems()[static_cast<std::size_t>(state.range(0))];
  const int m = static_cast<int>(p.x.size()), n = static_cast<int>(p.start.size());
  std::stringstream sink;
  elec::set_error_stream(&sink);
  int evals = 0;
  std::vector<double> b;
  int ier = 0;
  for (auto _ : state) {
    // The fit works in place on b, so each iteration has to start again from a fresh copy.
    // Resetting evals likewise makes the counter that of the last fit, not a sum over iterations.
    b = p.start;
    evals = 0;
    // The jacobian has m x n entries and jtj only one triangle of a symmetric n x n matrix. For
    // Misra1a (m = 14, n = 2) the sizes are 28 for jac, 3 for jtj and 10 + 28 + 3 = 41 for work.
    // These allocations are timed too.
    std::vector<double> f(static_cast<std::size_t>(m)), jac(static_cast<std::size_t>(m * n)),
        jtj(static_cast<std::size_t>(n * (n + 1) / 2)),
        work(static_cast<std::size_t>(5 * n + 2 * m + n * (n + 1) / 2)), parm(4, 0.0);
    double ssq = 0;
    int infer = 0;
    elec::LMFIT(
        [&](base::ArrayRef<double, 1> x, int mm, int, base::ArrayRef<double, 1> r) {
          ++evals;
          // ArrayRef counts from 1 and the vectors from 0, hence i - 1. The residual is measured
          // minus model, as in residuals() below, so both solvers minimise the same sum.
          for (int i = 1; i <= mm; ++i) r(i) = p.y[static_cast<std::size_t>(i - 1)] - p.model(x.data(), p.x[static_cast<std::size_t>(i - 1)]);
        },
        m, n, 10, 1e-12, 1e-12, 5000, 1, {parm.data(), 4}, {b.data(), n}, ssq, {f.data(), m},
        {jac.data(), m, n}, m, {jtj.data(), static_cast<base::idx>(jtj.size())},
        {work.data(), static_cast<base::idx>(work.size())}, infer, ier, 99);
    benchmark::DoNotOptimize(b.data());
  }
  // Detach the stream before the local sink is destroyed.
  elec::set_error_stream(nullptr);
  state.counters["evals"] = evals;
  state.counters["max_rel_err"] = max_rel_error(p, b);
  state.counters["ier"] = ier;
  state.SetLabel(p.name);
}

using lmdif1_t = int (*)(int (*)(void*, int, int, const double*, double*, int), void*, int, int,
                         double*, double*, double, int*, double*, int);

lmdif1_t lmdif1() {
  // The library is looked up once and the outcome kept, including a null result when the library
  // or the symbol is absent. The handle is not closed, since that could unload the code behind the
  // pointer.
  static lmdif1_t f = [] {
    void* h = dlopen("libcminpack.so.1", RTLD_NOW);
    return h ? reinterpret_cast<lmdif1_t>(dlsym(h, "lmdif1")) : nullptr;
  }();
  return f;
}

// Travels through the solver's void pointer, because a plain C callback cannot capture the problem
// or the counter.
struct Ctx {
  const Problem* p;
  int evals;
};

int residuals(void* c, int m, int, const double* x, double* r, int) {
  Ctx* ctx = static_cast<Ctx*>(c);
  ++ctx->evals;
  for (int i = 0; i < m; ++i)
    r[i] = ctx->p->y[static_cast<std::size_t>(i)] - ctx->p->model(x, ctx->p->x[static_cast<std::size_t>(i)]);
  // MINPACK stops the fit on a negative return value, so zero means carry on.
  return 0;
}

void BM_Lmdif(benchmark::State& state) {
  const Problem& p = problems()[static_cast<std::size_t>(state.range(0))];
  // Calling through a null pointer would crash, so the benchmark reports itself skipped before the
  // loop starts.
  if (!lmdif1()) {
    state.SkipWithError("libcminpack.so.1 is not installed");
    return;
  }
  const int m = static_cast<int>(p.x.size()), n = static_cast<int>(p.start.size());
  std::vector<double> b;
  Ctx ctx{&p, 0};
  int info = 0;
  for (auto _ : state) {
    b = p.start;
    ctx.evals = 0;
    std::vector<double> f(static_cast<std::size_t>(m));
    std::vector<int> iwa(static_cast<std::size_t>(n));
    // This is the smallest workspace lmdif1 accepts: for Rat43 (m = 15, n = 4) it is 60 + 20 + 15
    // = 95.
    const int lwa = m * n + 5 * n + m;
    std::vector<double> wa(static_cast<std::size_t>(lwa));
    info = lmdif1()(residuals, &ctx, m, n, b.data(), f.data(), 1e-10, iwa.data(), wa.data(), lwa);
    benchmark::DoNotOptimize(b.data());
  }
  // lmdif1 estimates the jacobian by forward differences, so this count includes n extra residual
  // calls for each jacobian, four for Rat43.
  state.counters["evals"] = ctx.evals;
  state.counters["max_rel_err"] = max_rel_error(p, b);
  state.counters["info"] = info;
  state.SetLabel(p.name);
}

}  // namespace

// The range must stay within the indices of problems(), which are used without a bounds check.
BENCHMARK(BM_Lmfit)->DenseRange(0, 3);
BENCHMARK(BM_Lmdif)->DenseRange(0, 3);
