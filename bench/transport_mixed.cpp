// Conductivity, viscosity and self-diffusivity of a 10-ion solution in a water-methanol
// mixture: one state-point evaluation of each mixed-solvent model.
#include <benchmark/benchmark.h>

#include <vector>

#include "transport/diffusivity.hpp"
#include "transport/mixcond.hpp"
#include "transport/viscosity.hpp"
#include "transport/water_link.hpp"

using namespace elec;

namespace {

// Species arrays hold the two solvents at indexes 0 and 1 and the ions from 2 to 11, which is why
// ion data is shifted by two throughout.
constexpr int kIons = 10, kSolv = 2, kSp = kIons + kSolv;

// Owns the storage behind the views that tab() and the benchmarks build, so a Solution must
// outlive every view and input record made from it.
struct Solution {
  std::vector<base::C16> names = std::vector<base::C16>(kSp);
  base::C16 solv[kSolv] = {"H2O", "MEOH"};
  double z[kSp], m[kSp], amw[kSp], rad[kSp], l0[kSp];
  // Limiting data: one point per species and solvent.
  std::vector<double> tl = std::vector<double>(10 * kSp * kSolv), vl = std::vector<double>(10 * kSp * kSolv),
                      bl = std::vector<double>(kSp * kSolv), rl = std::vector<double>(kSp);
  std::vector<int> nt = std::vector<int>(kSp * kSolv), nc = std::vector<int>(kSp), nu = std::vector<int>(4 * kSp);
  std::vector<base::C16> cn = std::vector<base::C16>(4 * kSp);
  std::vector<double> ptab = std::vector<double>(kSolv * kSolv * kSp * 2), a = std::vector<double>(kSp * kSp),
                      bi = std::vector<double>(kSp * kSp, -100.0), dpar = std::vector<double>(4 * kSp * kSp);
  double eps[50 * 2] = {}, vpar[50 * 4] = {}, dlsp[kSp * kSolv], dself[kSp];
  LimTables tab() {
    return {Tab3(tl.data(), 10, kSp, kSolv), Tab3(vl.data(), 10, kSp, kSolv), MatI(nt.data(), kSp, kSolv),
            MatR(bl.data(), kSp, kSolv),     VecR(rl.data(), kSp),             VecI(nc.data(), kSp),
            MatI(nu.data(), 4, kSp),         base::ArrayRef<base::C16, 2>(cn.data(), 4, kSp)};
  }
  Solution() {
    const char* ion[kIons] = {"H+", "LI+", "NA+", "K+", "MG++", "OH-", "CL-", "BR-", "NO3-", "SO4--"};
    const double zz[kIons] = {1, 1, 1, 1, 2, -1, -1, -1, -1, -2};
    const double lam[kIons] = {349.8, 38.7, 50.1, 73.5, 53.0, 198.0, 76.3, 78.1, 71.5, 80.0};
    const double r[kIons] = {0.9, 0.6, 0.95, 1.33, 0.65, 1.4, 1.81, 1.95, 1.8, 2.3};
    names[0] = "H2O";
    names[1] = "MEOH";
    z[0] = z[1] = 0.0;
    m[0] = 40.0;
    m[1] = 8.0;
    amw[0] = 0.018;
    amw[1] = 0.032;
    rad[0] = 1.4;
    rad[1] = 1.9;
    for (int i = 0; i < kIons; ++i) {
      names[i + 2] = ion[i];
      z[i + 2] = zz[i];
      // Dividing by the square of z gives 0.02 for the single-charged ions and 0.005 for MG++ and
      // SO4--, so every ion has the same product of m and z squared.
      m[i + 2] = 0.02 / (zz[i] * zz[i]);
      amw[i + 2] = 0.03;
      rad[i + 2] = r[i];
    }
    // The tables are filled through the same views the models receive later, which keeps the
    // 1-based, column-major layout in one place.
    LimTables t = tab();
    for (int k = 1; k <= kSp; ++k) {
      t.RLIM(k) = rad[k - 1];
      for (int s = 1; s <= kSolv; ++s) {
        // With a single point per species and solvent, only row 1 of the ten rows is filled, and
        // the count must say so.
        t.NTLIM(k, s) = 1;
        t.TLIM(1, k, s) = 25.0;
        // k counts from 1 with two solvents ahead of the ions, hence k - 3. For NA+, k is 5, so
        // lam[2] gives 50.1 in water and 50.1 * 0.4 = 20.04 in methanol. The solvents themselves
        // take 2.0e-9 in both columns.
        t.VLIM(1, k, s) = k > 2 ? lam[k - 3] * (s == 1 ? 1.0 : 0.4) : 2.0e-9;
      }
    }
    // Column-major fill in which entry (i, j) depends on the row alone: each species keeps its own
    // radius against every partner.
    for (int i = 0; i < kSp; ++i)
      for (int j = 0; j < kSp; ++j) a[i + kSp * j] = rad[i];
  }
};

void BM_MixedSolventConductivity(benchmark::State& st) {
  Solution s;
  // x repeats the solvent amounts 40 and 8 set in Solution, divided by their sum; change them
  // together.
  double x[kSolv] = {40.0 / 48.0, 8.0 / 48.0}, v[kSolv] = {18.07, 40.7};
  double lamlim[kSp * kSolv], dlim[kSp * kSolv], lam0[kSp], lc[kSp], la[kSp], kappa = 0.0;
  Tab4 pt{s.ptab.data(), kSolv, kSolv, kSp};
  Precon1In in;
  in.T = 298.15;
  in.N = kSp;
  in.X = VecR(s.m, kSp);
  in.Z = VecR(s.z, kSp);
  // A view of lam0, which is still unset here. CONION fills it inside the loop before PRECON1
  // reads it, so the input record needs setting up only once.
  in.L0 = VecR(lam0, kSp);
  in.L0B1 = in.L0;
  in.L0B2 = in.L0;
  in.RAD = VecR(s.rad, kSp);
  in.A1 = MatR(s.a.data(), kSp, kSp);
  in.A2 = in.A1;
  in.BI = MatR(s.bi.data(), kSp, kSp);
  in.EPS = 65.0;
  in.ETA = 1.2e-3;
  for (auto _ : st) {
    // The three calls form a chain: CONLIM supplies dlim, CONION turns it into lam0 for the
    // mixture, and PRECON1 reads lam0 through the input record to give kappa. Their order cannot
    // change.
    CONLIM(298.15, kSp, VecN(s.names.data(), kSp), VecR(s.z, kSp), kSolv, VecN(s.solv, kSolv), kSp,
           VecN(s.names.data(), kSp), VecR(s.z, kSp), s.tab(), MatR(lamlim, kSp, kSolv), MatR(dlim, kSp, kSolv));
    CONION(298.15, kSp, VecN(s.names.data(), kSp), VecR(s.z, kSp), kSolv, VecN(s.solv, kSolv), VecR(x, kSolv),
           VecR(v, kSolv), pt, pt, MatR(dlim, kSp, kSolv), VecR(lam0, kSp));
    int ierr = 0;
    PRECON1(in, VecR(lc, kSp), VecR(la, kSp), kappa, ierr);
    benchmark::DoNotOptimize(kappa);
  }
  st.counters["kappa_S_per_cm"] = kappa;
}
BENCHMARK(BM_MixedSolventConductivity)->Unit(benchmark::kMicrosecond);

void BM_MixedSolventViscosity(benchmark::State& st) {
  Solution s;
  std::vector<double> pg(kSolv * kSolv * 3, 0.0), bmat(kSp * kSolv, 0.05), den(kSolv * 4, 0.0), epst(kSolv * 2, 0.0),
      vist(kSolv * 5, 0.0);
  int vtyp[kSolv] = {1, 1}, mtyp[kSp];
  // Ions get type 3 and both solvents type 2; the next line then corrects water to type 1.
  for (int i = 0; i < kSp; ++i) mtyp[i] = i < 2 ? 2 : 3;
  mtyp[0] = 1;
  // The table is column-major with two rows, so methanol, the second row, owns the odd indexes 1,
  // 3, 5 and 7. Water's row stays zero.
  den[1] = 2.288;  // methanol density coefficients d1..d4 in its row
  den[3] = 0.2685;
  den[5] = 512.64;
  den[7] = 0.2453;
  epst[1] = 32.6;
  // At 298.15 this gives -11.55 + 1200 / 298.15 = -7.525, or about 5.4e-4 Pa s.
  vist[1] = -11.55;  // ln(eta / Pa s) = C1 + C2 / T
  vist[3] = 1200.0;
  Previs2In in;
  in.NS = kSp;
  in.NAMES = VecN(s.names.data(), kSp);
  in.Z = VecR(s.z, kSp);
  in.M = VecR(s.m, kSp);
  in.P = Tab3(pg.data(), kSolv, kSolv, 3);
  in.G = in.P;
  in.PTAB = Tab4{s.ptab.data(), kSolv, kSolv, kSp};
  in.GTAB = in.PTAB;
  in.B = MatR(bmat.data(), kSp, kSolv);
  in.T = 298.15;
  in.NSOLV = kSolv;
  in.SOLNAM = VecN(s.solv, kSolv);
  in.DEN = MatR(den.data(), kSolv, 4);
  in.EPSTAB = MatR(epst.data(), kSolv, 2);
  in.VISTAB = MatR(vist.data(), kSolv, 5);
  in.VISTYP = VecI(vtyp, kSolv);
  in.NMOD = kSp;
  in.MODNAM = in.NAMES;
  in.MODTYP = VecI(mtyp, kSp);
  in.MODZ = in.Z;
  in.NLIM = kSp;
  in.LIMNAM = in.NAMES;
  in.ZLIM = in.Z;
  in.TAB = s.tab();
  double eta = 0.0, etar = 0.0;
  for (auto _ : st) {
    PREVIS2(in, eta, etar);
    benchmark::DoNotOptimize(eta);
  }
  st.counters["eta_mPa_s"] = eta;
}
BENCHMARK(BM_MixedSolventViscosity)->Unit(benchmark::kMicrosecond);

void BM_MixedSolventSelfDiffusivity(benchmark::State& st) {
  Solution s;
  // These are the same four methanol coefficients as in the viscosity benchmark, but this table
  // has 50 rows, so neighbouring columns lie 50 elements apart.
  s.vpar[1] = 2.288;
  s.vpar[1 + 50] = 0.2685;
  s.vpar[1 + 100] = 512.64;
  s.vpar[1 + 150] = 0.2453;
  s.eps[1] = 32.6;
  double rent[kSp];
  for (auto _ : st) {
    // DIFLIM must run first, since it fills the dlsp table that DIFMOD takes as input.
    DIFLIM(kSp, VecN(s.names.data(), kSp), kSolv, VecN(s.solv, kSolv), kSp, VecN(s.names.data(), kSp),
           VecR(s.z, kSp), s.tab(), 298.15, MatR(s.dlsp, kSp, kSolv), VecR(rent, kSp));
    DIFMOD(kSolv, VecN(s.solv, kSolv), kSp, VecN(s.names.data(), kSp), VecR(s.z, kSp), VecR(s.amw, kSp),
           VecR(s.m, kSp), VecR(s.rad, kSp), MatR(s.eps, 50, 2), MatR(s.vpar, 50, 4), Tab3(s.dpar.data(), 4, kSp, kSp),
           MatR(s.dlsp, kSp, kSolv), 298.15, Tab4{s.ptab.data(), kSolv, kSolv, kSp},
           Tab4{s.ptab.data(), kSolv, kSolv, kSp}, VecR(s.dself, kSp));
    benchmark::DoNotOptimize(s.dself[3]);
  }
  // Index 4 is NA+: two solvents, then H+ and LI+, come before it.
  st.counters["D_Na_m2_per_s"] = s.dself[4];
}
BENCHMARK(BM_MixedSolventSelfDiffusivity)->Unit(benchmark::kMicrosecond);

}  // namespace
