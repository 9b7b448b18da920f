/*
 * Evaluates the three interaction terms of ln gamma in a mixed-solvent electrolyte and their
 * values at the reference state. For the long range, AMSED2 turns molar volumes and polarisations
 * into the solvent's density and dielectric constant with their composition derivatives, AMSEGET
 * adds the coefficient AX, and AMSEGM1 forms the term. AMSEGM32 works from pair parameters that
 * AMSEMID writes into the shared CMSE18 record; AMSEGM4 evaluates the short range directly.
 * AMSEGMI has to run before pair data is read, as it chooses full tables or packed lists.
 * AMSEGM10, AMSEGM30 and AMSEGM40 give the reference parts.
 */
#include "thermo/mse_terms.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "modelfile/sections.hpp"
#include "numerics/matrix_store.hpp"
#include "numerics/sparse_rows.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

constexpr double kR = 8.314517;  // J/(mol K)
constexpr double kRho = 14.0;    // closest-approach parameter of the long-range term

int nmse() { return data::PROBQO.NMSE; }
double zmse(int k) { return data::CMSE11.ZMSE(k); }

// The short-range coefficient tables in slot order: a0, a1 (T), a2 (T^2), a3 (T ln T),
// a4 (T^3), d0 and d1 (composition), p0, p1, p2 (pressure).
std::array<base::Array<double, 2>*, 10> sr_tables() {
  // Slots 5 and 6, counted from 0, are the composition coefficients, out of table-number order.
  // sr_energy, AMSEGM4 and the columns of SRPACK rely on this sequence, so it can only change in
  // all of them at once.
  auto& c = data::CSOL126;
  return {&c.UQPAR01, &c.UQPAR02, &c.UQPAR03, &c.UQPAR06, &c.UQPAR07,
          &c.UQPAR04, &c.UQPAR05, &c.UQPAR08, &c.UQPAR09, &c.UQPAR10};
}

// Temperature functions shared by the pair terms of one evaluation.
struct TFun {
  double T, invT, T2, lnT, TlnT;
  explicit TFun(double t) : T(t), invT(1.0 / t), T2(t * t), lnT(std::log(t)), TlnT(t * std::log(t)) {}
};

// b and c of a middle-range pair from its 26 coefficients c[0..25] (slot k at c[k - 1]) at T
// and P; the exponential terms whose amplitude is 0 are not evaluated.
void mr_terms(const double* c, const TFun& t, double P, double& b, double& cc) {
  // Slots 10 to 12 here and 13 to 15 in cc are the pressure coefficients; AMSEGMI tests this range
  // for MRPRES and AMSEMID clears it. cc comes back without the ionic-strength factor, which
  // AMSEMID applies.
  b = c[0] + c[1] * t.T + c[2] * t.invT + c[3] * t.T2 + c[4] * t.lnT + c[18] * t.TlnT +
      (c[10] + c[11] * t.T + c[12] * t.invT) * P;
  if (c[16] != 0.0) b += c[16] * std::exp(mse_clip(c[17] * t.T));
  if (c[19] != 0.0) b += c[19] / std::exp(mse_clip(c[20] * t.T));
  cc = c[5] + c[6] * t.T + c[7] * t.invT + c[8] * t.T2 + c[9] * t.lnT + c[23] * t.TlnT +
       (c[13] + c[14] * t.T + c[15] * t.invT) * P;
  if (c[21] != 0.0) cc += c[21] * std::exp(mse_clip(c[22] * t.T));
  if (c[24] != 0.0) cc += c[24] / std::exp(mse_clip(c[25] * t.T));
}

// The interaction energy (J/mol) of a short-range pair without its composition slots 6, 7.
double sr_energy(const double* a, const TFun& t, double P) {
  // The omitted slots 5 and 6 multiply X(i) X(j): AMSEGM4 adds them itself, and AMSEGM40 leaves
  // them out because that product vanishes for a solute at infinite dilution.
  return a[0] + a[1] * t.T + a[2] * t.T2 + a[3] * t.TlnT + a[4] * t.T2 * t.T + (a[7] + a[8] * t.T + a[9] * t.T2) * P;
}

// The coefficients of pair (i, j) of the given tables into c.
template <std::size_t N>
void gather(const std::array<base::Array<double, 2>*, N>& tables, int i, int j, double* c) {
  for (std::size_t s = 0; s < N; ++s) c[s] = (*tables[s])(i, j);
}

// tau of an interaction energy DELTA at beta = 1 / (R T): 1 for a vanishing energy; the
// exponent is limited to -300..300 so that tau stays continuous at the limit.
double tau_of(double delta, double beta) {
  if (std::fabs(delta) <= 1e-80) return 1.0;
  return std::exp(-mse_clip(delta * beta));
}

bool dense_form() { return data::CMSE21.MSESPARSE == 0; }

// Pure-liquid molar density (mol/L) from the coefficients A..D of a species.
double liquid_density(int k, double T) {
  const auto& m = data::CMSE14;
  const double A = m.DENMS1(k), B = m.DENMS2(k), C = m.DENMS3(k), D = m.DENMS4(k);
  double tau = 1.0 - T / C;
  // At or above the temperature C the base of the power would be zero or negative; a tiny positive
  // value keeps the power defined. For T = 300 and C = 400, tau is 0.25 and the floor does not
  // act.
  if (!(tau > 0.0)) tau = 1e-8;
  return A / std::pow(B, 1.0 + std::pow(tau, D));
}

// The dielectric constant of neutral species k by its own coefficients (water's when it has
// none), at least 0.01 (in single precision).
double own_dielectric(int k, double T, double epsw) {
  const auto& m = data::CMSE13;
  const double a = m.DIEMS1(k), b = m.DIEMS2(k), c = m.DIEMS3(k);
  if (std::fabs(a) <= 1e-20 && std::fabs(b) <= 1e-20 && std::fabs(c) <= 1e-20) return epsw;
  const double e = a + b / T + c / (T * T);
  return e < 0.01 ? 0.009999999776482582 : e;
}

}  // namespace

// ---- Long range --------------------------------------------------------------------------

double AMSEPOL(double E) { return (E - 1.0) * (2.0 * E + 1.0) / (9.0 * E); }

// Fills the neutral positions only; the caller has to clear the rest. With KH3OION set and OWN
// false each neutral takes water's molar density, while OWN true keeps the species' own
// coefficients. A density of 50 mol/L gives 1 / (50 / 1000) = 20 cm3/mol.
void AMSEV2(double T, Vec1 V, bool OWN) {
  const int nneu = data::CENGIN.NMSENEU;
  const bool h3o = data::CSOLRD.KH3OION != 0;
  double rhow = 0.0;
  H2ODEN(T, rhow);
  for (int k = 1; k <= nneu; ++k) {
    double rho;
    if (data::CMSE13.IMSEFL(k) == 1 || (h3o && !OWN) || std::fabs(data::CMSE14.DENMS1(k)) < 1e-20)
      rho = rhow / 18.01534;
    else
      rho = liquid_density(k, T);
    V(k) = 1.0 / (rho / 1000.0);
  }
}

void AMSED2(double T, double /*P*/, Vec1 X, double& D, double& ES, double& DS, Vec1 DDS, Vec1 DD, Vec1 DES) {
  const int n = nmse(), nneu = data::CENGIN.NMSENEU;
  // Work vectors kept between calls (the activity coefficients of a mixed-solvent liquid are
  // formed at every residual evaluation): each is filled anew at every call.
  static thread_local std::vector<double> v, rho, eps, pol;
  const std::size_t nn = static_cast<std::size_t>(std::max(n, 1));
  v.assign(nn, 0.0);
  rho.assign(nn, 2.0);
  eps.assign(nn, 2.0);
  pol.assign(nn, 0.0);
  AMSEV2(T, Vec1(v.data(), n), false);
  double S = 0.0;
  for (int k = 1; k <= nneu; ++k) S += X(k);
  if (!(S > 0.0)) S = 1.0;
  double vm = 0.0;
  for (int k = 1; k <= nneu; ++k) {
    rho[k - 1] = 1.0 / v[k - 1];
    vm += X(k) / S * v[k - 1];
  }
  DS = vm > 0.0 ? 1.0 / vm : 0.0;
  double epsw = 0.0;
  H2ODIE(T, epsw);
  const bool h3o = data::CSOLRD.KH3OION != 0;
  double pm = 0.0;
  for (int k = 1; k <= nneu; ++k) {
    eps[k - 1] = (data::CMSE13.IMSEFL(k) == 1 || h3o) ? epsw : own_dielectric(k, T, epsw);
    pol[k - 1] = AMSEPOL(eps[k - 1]);
    pm += X(k) / S * DS * v[k - 1] * pol[k - 1];
  }
  const double a = 9.0 * pm + 1.0;
  // Inverts AMSEPOL: setting (E - 1)(2E + 1) / (9E) = pm gives 2 E^2 - a E - 1 = 0, whose positive
  // root this is. A liquid with E = 2 has pm = 5/18, a = 3.5 and returns (3.5 + 4.5) / 4 = 2.
  ES = (a + std::sqrt(a * a + 8.0)) / 4.0;
  D = ES;
  // A quarter of slope is dES/dpm: 9a / sqrt(a^2 + 8) becomes 3a / sqrt(9 pm^2 + 2 pm + 1) once 9
  // is taken out of the root.
  const double slope = 3.0 * a / std::sqrt(9.0 * pm * pm + 2.0 * pm + 1.0) + 9.0;
  for (int k = 1; k <= n; ++k) {
    if (k <= nneu) {
      // Derivatives with respect to X(k) while the other fractions stay fixed, so S changes too;
      // that is where 1 / S comes from. A species with the mixture's own molar density gives DDS =
      // 0, and one with the mixture's polarisation gives DES = 0.
      DDS(k) = DS * (rho[k - 1] - DS) / rho[k - 1] / S;
      DES(k) = slope * ((pol[k - 1] - pm) * DS / rho[k - 1] / S) * 0.25;
    } else {
      DDS(k) = DES(k) = 0.0;
    }
    DD(k) = D / ES * DES(k);
  }
  auto& w = data::CMSE10;
  if (w.A1.allocated() && w.A2.allocated())
    for (int k = 1; k <= std::min<int>(n, static_cast<int>(w.A1.size())); ++k) {
      w.A1(k) = rho[k - 1];
      w.A2(k) = eps[k - 1];
    }
}

void AMSEGET(double T, double P, Vec1 X, double& D, double& ES, double& DS, Vec1 DDS, Vec1 DD, Vec1 DES,
             double& AX) {
  AMSED2(T, P, X, D, ES, DS, DDS, DD, DES);
  const double d = 2.5669721006352905e-38 / (D * 1.1126491140240798e-10 * 1.38066e-23 * T);
  // DS is in mol/cm3 and 1e6 takes it to mol/m3. AX grows with sqrt(DS) and falls with (D T)^1.5,
  // so doubling D divides it by about 2.83.
  AX = std::sqrt(DS * 1e6 * 3.783817075566e24) * d * std::sqrt(d) / 3.0;
}

void AMSEGM1(Vec1 X, double I, double D, double DS, Vec1 DDS, Vec1 DD, double AX, Vec1 LR) {
  const int n = nmse();
  const double si = std::sqrt(I);
  const double u = 1.0 + kRho * si;
  double S = 0.0;
  // A fraction is weighted by 1 for a neutral and by 1 + 14 sqrt(0.5), about 10.9, for a charge of
  // +1 or -1. In a pure neutral liquid S = u = 1, so L and every LR vanish.
  for (int k = 1; k <= n; ++k) S += X(k) * (1.0 + kRho * std::sqrt(zmse(k) * zmse(k) / 2.0));
  const double L = std::log(u / S);
  for (int k = 1; k <= n; ++k) {
    const double z2 = zmse(k) * zmse(k);
    LR(k) = -AX * (2.0 * z2 * L / kRho + si * (z2 - 2.0 * I) / u) -
            (4.0 * AX * I / kRho) *
                (L * (DDS(k) / (2.0 * DS) - 3.0 * DD(k) / (2.0 * D)) - (1.0 + kRho * std::sqrt(z2 / 2.0)) / S + 1.0);
  }
}

void AMSEDIELCONST(double T, double /*P*/, Vec1 X, double& EPS) {
  const int n = nmse(), nneu = data::CENGIN.NMSENEU;
  std::vector<double> v(static_cast<std::size_t>(std::max(n, 1)), 0.0), pol(v.size(), 0.0);
  AMSEV2(T, Vec1(v.data(), n), true);
  double S = 0.0;
  for (int k = 1; k <= nneu; ++k) S += X(k);
  if (!(S > 0.0)) S = 1.0;
  double vm = 0.0;
  for (int k = 1; k <= nneu; ++k) vm += X(k) / S * v[k - 1];
  const double DS = vm > 0.0 ? 1.0 / vm : 0.0;
  double epsw = 0.0;
  H2ODIE(T, epsw);
  for (int k = 1; k <= nneu; ++k)
    pol[k - 1] = AMSEPOL(data::CMSE13.IMSEFL(k) == 1 ? epsw : own_dielectric(k, T, epsw));
  // Binary factor of two neutral positions: the first table row naming their model species.
  const auto& sp = data::CMSE16.IMSESP;
  const auto& tab = data::CMSE12.DIELKIJ;
  // Bounded by both the stored row count and the real table extent, so an NDIEL larger than the
  // table does not lead past its end.
  const int rows = tab.allocated() ? std::min<int>(data::CMSE12.NDIEL, static_cast<int>(tab.extent(2))) : 0;
  auto kij = [&](int i, int j) {
    const int a = sp(i), b = sp(j);
    for (int r = 1; r <= rows; ++r) {
      const int p = static_cast<int>(tab(1, r)), q = static_cast<int>(tab(2, r));
      if ((p == a && q == b) || (p == b && q == a)) return tab(3, r);
    }
    return 0.0;
  };
  double pm = 0.0;
  // The double sum includes i = j. With all kij at 0 it collapses to the sum of x_i v_i pol_i, the
  // same mixing rule as in AMSED2, before the factor DS.
  for (int i = 1; i <= nneu; ++i)
    for (int j = 1; j <= nneu; ++j)
      pm += (X(i) / S) * (X(j) / S) * 0.5 * (v[i - 1] * pol[i - 1] + v[j - 1] * pol[j - 1]) * (1.0 + kij(i, j));
  pm *= DS;
  const double a = 9.0 * pm + 1.0;
  const double ES = (a + std::sqrt(a * a + 8.0)) / 4.0;
  double I = 0.0;
  for (int k = 1; k <= n; ++k) I += 0.5 * X(k) * zmse(k) * zmse(k);
  double G = 0.0;
  if (I > 0.0) {
    // Temperature is held at 573 K, so size does not fall below 1441674 - 1389 * 573 = 645777.
    const double size = 1441674.0 - 1389.0 * std::min(T, 573.0);
    for (int k = 1; k <= n; ++k) {
      const double g = data::CMSE13.PMSE1(k) + data::CMSE13.PMSE2(k) * T;
      if (std::fabs(g) <= 1e-20) continue;
      const double ak = k > nneu ? size : 0.0;
      G += g * X(k) * std::log(1.0 + ak * std::sqrt(I));
    }
  }
  EPS = ES / (1.0 + G);
}

// ---- Middle range ------------------------------------------------------------------------

void AMSESPRS() {
  const int n = nmse();
  const long long n2 = static_cast<long long>(n) * n;
  auto& p = data::CMSE21;
  auto make = [&](base::Array<double, 2>& vals, base::Array<int, 1>& rows, base::Array<int, 1>& cols, int width) {
    vals.reset();
    rows.reset();
    cols.reset();
    vals.allocate(n2, width);
    rows.allocate(n + 1);
    cols.allocate(n2);
  };
  make(p.SRPACK, p.SRROW, p.SRCOL, 10);
  make(p.MRPACK, p.MRROW, p.MRCOL, 26);
  make(p.DUPACK, p.DUROW, p.DUCOL, 3);
  make(p.DMPACK, p.DMROW, p.DMCOL, 45);
  if (!data::CSOL126.MIDPAR01.allocated()) return;
  std::array<double, 45> buf{};
  int ierr = 0;
  auto build = [&](const auto& tables, base::Array<double, 2>& vals, base::Array<int, 1>& rows,
                   base::Array<int, 1>& cols, bool lower) {
    const int width = static_cast<int>(tables.size());
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= (lower ? i : n); ++j) {
        buf.fill(0.0);
        gather(tables, i, j, buf.data());
        double s = 0.0;
        for (int k = 0; k < width; ++k) s += std::fabs(buf[static_cast<std::size_t>(k)]);
        if (s > 0.0) SPRSRADD(i, j, width, Vec1(buf.data(), width), vals.ref(), rows.ref(), cols.ref(), ierr);
      }
  };
  auto& d = data::CMSE02;
  build(sr_tables(), p.SRPACK, p.SRROW, p.SRCOL, false);
  build(modelfile::midpar_tables(), p.MRPACK, p.MRROW, p.MRCOL, false);
  build(std::array<base::Array<double, 2>*, 3>{&d.SRPAR1, &d.SRPAR2, &d.SRPAR3}, p.DUPACK, p.DUROW, p.DUCOL, false);
  // Half of this table suffices because MSEDBP mirrors each value. The other lists keep both (i,
  // j) and (j, i), since their readers do not mirror.
  build(modelfile::mrpar_tables(), p.DMPACK, p.DMROW, p.DMCOL, true);
}

void AMSEGMI() {
  const int n = nmse();
  auto& b = data::CMSE18;
  if (!b.BMR.allocated()) {
    b.BMR.allocate(n, n);
    // A derivative store left from before is released before its handle is replaced. AMSEMID tells
    // the two kinds of store apart by the handle: when it is negative, values are written straight
    // into DBMR.
    if (b.DBMRH >= 0 || b.DBMR.allocated()) F_RMATRIXDELETE_3(b.DBMRH, b.DBMR);
    b.DBMRH = F_RMATRIXCREATE_3(b.DBMR, n, n, n);
    b.SRFLGC.reset();
    b.SRFLGR.reset();
    b.SRFLGC.allocate(n);
    b.SRFLGR.allocate(n);
  }
  if (data::CSOL127.MSEFRAME > 0) {
    data::CMSE21.MSESPARSE = 1;
    AMSESPRS();
  } else {
    data::CMSE21.MSESPARSE = 0;
    if (!b.MRFLGC.allocated()) b.MRFLGC.allocate(n);
    if (!b.MRFLGR.allocated()) b.MRFLGR.allocate(n);
    if (!b.MRPAIR.allocated()) b.MRPAIR.allocate(n, n);
    if (!b.MRPRES.allocated()) b.MRPRES.allocate(n, n);
  }
  b.BMR.fill(0.0);
  F_RMATRIXZERO_3(b.DBMRH, b.DBMR);
  const auto mid = modelfile::midpar_tables();
  if (data::CMSE21.MSESPARSE == 0) {
    for (int i = 1; i <= n; ++i) {
      double si = 0.0, row = 0.0;
      for (int j = 1; j <= n; ++j) {
        // MRFLGC and MRFLGR say whether column or row i of the tables has a nonzero coefficient,
        // MRPAIR the same for one element, MRPRES for its pressure slots alone. They let the full
        // form skip empty work; the packed form does not read them.
        double sp = 0.0, sa = 0.0, sr = 0.0;
        for (int s = 0; s < 26; ++s) {
          const double v = std::fabs((*mid[static_cast<std::size_t>(s)])(j, i));
          sa += v;
          if (s >= 10 && s <= 15) sp += v;
          sr += std::fabs((*mid[static_cast<std::size_t>(s)])(i, j));
        }
        b.MRPRES(j, i) = sp > 1e-20 ? 1 : 0;
        b.MRPAIR(j, i) = sa > 1e-20 ? 1 : 0;
        si += sa;
        row += sr;
      }
      b.MRFLGC(i) = si > 1e-20 ? 1 : 0;
      b.MRFLGR(i) = row > 1e-20 ? 1 : 0;
    }
  }
  const auto sr = sr_tables();
  // These two are needed in both forms, since AMSEGM40 reads the full tables even when packed
  // lists exist.
  b.SRFLGC.fill(0);
  b.SRFLGR.fill(0);
  for (int i = 1; i <= n; ++i) {
    double col = 0.0, row = 0.0;
    for (int j = 1; j <= n; ++j)
      for (const auto* t : sr) {
        col += std::fabs((*t)(j, i));
        row += std::fabs((*t)(i, j));
      }
    b.SRFLGC(i) = col > 1e-20 ? 1 : 0;
    b.SRFLGR(i) = row > 1e-20 ? 1 : 0;
  }
}

void AMSEMID(double T, double P, double I, int MODE) {
  const int n = nmse();
  auto& b = data::CMSE18;
  // Kept between calls, as AMSED2's work vectors.
  static thread_local std::vector<double> g;
  g.assign(static_cast<std::size_t>(std::max(n, 1)), 0.0);
  // The change of ionic strength on adding species k, per mole of mixture: z^2 / 2 - I. At I = 0.1
  // it is 0.4 for a charge of 1 and -0.1 for a neutral, so neutrals have derivatives as well.
  for (int k = 1; k <= n; ++k) g[k - 1] = zmse(k) * zmse(k) / 2.0 - I;
  // The added 0.01 keeps F finite at I = 0, where sq = 0.1 and F = -5.
  const double sq = std::sqrt(I + 0.01);
  const double E = std::exp(-sq), F = -0.5 / sq;
  const TFun t(T);
  // Zero values are not stored through the handle further down, so entries of the previous call
  // have to be cleared first.
  F_RMATRIXZERO_3(b.DBMRH, b.DBMR);
  const int h = b.DBMRH;
  std::array<double, 26> c{};
  if (dense_form()) {
    const auto mid = modelfile::midpar_tables();
    for (int i = 1; i <= n; ++i) {
      if (b.MRFLGC(i) <= 0) continue;
      for (int j = i; j <= n; ++j) {
        if (b.MRPAIR(j, i) <= 0) continue;
        gather(mid, j, i, c.data());
        if (b.MRPRES(j, i) <= 0) std::fill(c.begin() + 10, c.begin() + 16, 0.0);
        double bb = 0.0, cc = 0.0;
        mr_terms(c.data(), t, P, bb, cc);
        cc *= E;
        // The tables are read at row j >= column i and the value is mirrored, so BMR is symmetric.
        // Skipped pairs keep the 0 set by AMSEGMI.
        b.BMR(j, i) = b.BMR(i, j) = bb + cc;
        if (MODE <= 0) continue;
        for (int k = 1; k <= n; ++k) {
          const double v = g[k - 1] * cc * F;
          if (h < 0) {
            b.DBMR(j, i, k) = v;
            b.DBMR(i, j, k) = v;
          } else if (v != 0.0) {
            C_MATRIXSETVALUE(h, j, i, k, v);
            C_MATRIXSETVALUE(h, i, j, k, v);
          }
        }
      }
    }
    return;
  }
  const auto& p = data::CMSE21;
  mse_for_pairs(p.MRROW, p.MRCOL, n, [&](int i, int j, int q) {
    for (int s = 1; s <= 26; ++s) c[static_cast<std::size_t>(s - 1)] = p.MRPACK(q, s);
    double bb = 0.0, cc = 0.0;
    mr_terms(c.data(), t, P, bb, cc);
    cc *= E;
    // Written for (i, j) alone; the opposite element comes from its own list entry.
    b.BMR(i, j) = bb + cc;
    if (MODE > 0 && std::fabs(cc) > 0.0)
      for (int k = 1; k <= n; ++k) F_RMATRIXSETVALUE_3(h, b.DBMR, i, j, k, g[k - 1] * cc * F);
  });
}

void AMSEGM32(double T, double P, Vec1 X, Vec1 MR) {
  auto& b = data::CMSE18;
  if (!b.BMR.allocated()) AMSEGMI();
  const int n = nmse();
  double I = 0.0;
  for (int i = 1; i <= n; ++i) I += X(i) * zmse(i) * zmse(i);
  I *= 0.5;
  // Refreshes BMR and DBMR for this composition; AMSEGM30 leaves them at I = 0, so they cannot be
  // reused.
  AMSEMID(T, P, I, 1);
  const bool dense = dense_form();
  const auto& p = data::CMSE21;
  const int h = b.DBMRH;
  // Kept between calls, as AMSED2's work vectors.
  static thread_local std::vector<char> active;
  static thread_local std::vector<double> V;
  active.assign(static_cast<std::size_t>(std::max(n, 1)), 0);
  V.assign(active.size(), 0.0);
  for (int i = 1; i <= n; ++i) active[i - 1] = std::fabs(X(i)) > 0.0 && (!dense || b.MRFLGR(i) > 0);
  // The columns of each active row: all positions in the dense form, the listed partners in the
  // packed form.
  auto for_row = [&](int i, auto&& f) {
    if (dense) {
      for (int j = 1; j <= n; ++j) f(j);
    } else {
      int lo, hi;
      mse_row_range(p.MRROW, i, lo, hi);
      for (int q = lo; q <= hi; ++q) f(p.MRCOL(q));
    }
  };
  double sumV = 0.0;
  for (int i = 1; i <= n; ++i) {
    if (!active[i - 1]) continue;
    double s = 0.0;
    for_row(i, [&](int j) { s += X(j) * b.BMR(i, j); });
    V[i - 1] = X(i) * s;
    sumV += V[i - 1];
  }
  for (int k = 1; k <= n; ++k) {
    // Each value is the double sum less the terms from differentiating it. For two species at 0.5
    // each with B(1, 2) = B(2, 1) = b alone, sumV = 0.5 b and MR(1) = 0.5 b - 2 * 0.5 b = -0.5 b.
    // The factor 2 relies on B being symmetric.
    double m = sumV;
    for (int i = 1; i <= n; ++i) {
      if (!active[i - 1]) continue;
      double s = 0.0;
      for_row(i, [&](int j) {
        if (X(j) == 0.0) return;
        const double d = F_RMATRIXGETVALUE_3(h, b.DBMR, i, j, k);
        if (d != 0.0) s += X(j) * d;
      });
      m -= X(i) * s + 2.0 * X(i) * b.BMR(i, k);
    }
    MR(k) = m;
  }
}

// ---- Short range -------------------------------------------------------------------------

void AMSEGM4(double T, double P, Vec1 X, Vec1 SR) {
  const int n = nmse();
  const auto& r = data::CSOL128A.RUQ;
  const auto& q = data::CSOL128A.QUQ;
  const std::size_t nn = static_cast<std::size_t>(std::max(n, 1));
  // Kept between calls, as AMSED2's work vectors.
  static thread_local std::vector<double> l, theta, comb, S1, S3, w, tau;
  for (auto* b : {&l, &theta, &comb, &S1, &S3, &w}) b->assign(nn, 0.0);
  double sr_ = 0.0, sq = 0.0, sl = 0.0;
  for (int i = 1; i <= n; ++i) {
    l[i - 1] = 5.0 * (r(i) - q(i)) - r(i) + 1.0;
    sr_ += r(i) * X(i);
    sq += q(i) * X(i);
    sl += X(i) * l[i - 1];
  }
  for (int i = 1; i <= n; ++i) {
    theta[i - 1] = q(i) * X(i) / sq;
    // phi is the volume fraction already divided by X(i), and (q / sq) / phi likewise avoids X(i),
    // so comb stays finite for a species with fraction 0. Equal r and equal q throughout give phi
    // = 1 and comb = 0.
    const double phi = r(i) / sr_;
    comb[i - 1] = std::log(phi) + l[i - 1] - phi * sl + 5.0 * q(i) * std::log((q(i) / sq) / phi);
  }
  const double beta = 1.0 / (kR * T);
  const TFun t(T);
  const auto tabs = sr_tables();
  const auto& d0 = *tabs[5];
  const auto& d1 = *tabs[6];
  // tau(i, j) at (i - 1) + n (j - 1).
  tau.assign(nn * nn, 1.0);
  auto tij = [&](int i, int j) -> double& { return tau[static_cast<std::size_t>(i - 1) + nn * static_cast<std::size_t>(j - 1)]; };
  std::array<double, 10> c{};
  const bool dense = dense_form();
  const auto& p = data::CMSE21;
  if (dense) {
    const auto& flag = data::CMSE18.SRFLGC;
    for (int j = 1; j <= n; ++j) {
      if (flag(j) < 1) continue;
      for (int i = 1; i <= n; ++i) {
        gather(tabs, i, j, c.data());
        const double delta = sr_energy(c.data(), t, P) + (c[5] + c[6] * T) * X(i) * X(j);
        tij(i, j) = tau_of(delta, beta);
      }
    }
  } else {
    mse_for_pairs(p.SRROW, p.SRCOL, n, [&](int i, int j, int e) {
      for (int s = 1; s <= 10; ++s) c[static_cast<std::size_t>(s - 1)] = p.SRPACK(e, s);
      const double delta = sr_energy(c.data(), t, P) + (c[5] + c[6] * T) * X(i) * X(j);
      tij(i, j) = tau_of(delta, beta);
    });
  }
  // S1 (column sums of theta tau); S3 the column sums weighted by the composition
  // coefficients e = d0 + d1 T and the fractions.
  for (int k = 1; k <= n; ++k) {
    double s1 = 0.0;
    for (int j = 1; j <= n; ++j) s1 += theta[j - 1] * tij(j, k);
    S1[k - 1] = s1;
  }
  if (dense) {
    for (int k = 1; k <= n; ++k) {
      double s3 = 0.0;
      for (int j = 1; j <= n; ++j) {
        const double e = d0(j, k) + d1(j, k) * T;
        if (e != 0.0) s3 += theta[j - 1] * tij(j, k) * e * X(j);
      }
      S3[k - 1] = s3;
    }
  } else {
    mse_for_pairs(p.SRROW, p.SRCOL, n, [&](int i, int j, int e) {
      S3[j - 1] += theta[i - 1] * tij(i, j) * (p.SRPACK(e, 6) + p.SRPACK(e, 7) * T) * X(i);
    });
  }
  double G = 0.0;
  for (int j = 1; j <= n; ++j) {
    // A fraction of at most 1e-140 drops out; above it X^2 stays above about 1e-280, still a
    // normal double.
    w[j - 1] = X(j) > 1e-140 ? q(j) * X(j) * X(j) / S1[j - 1] : 0.0;
    G += w[j - 1] * S3[j - 1];
  }
  // Without composition terms B, G and S3 vanish and res is q (1 - ln S1 - A). With all tau = 1,
  // S1 = A = 1 and res = 0, leaving the combinatorial part.
  for (int k = 1; k <= n; ++k) {
    double A = 0.0, B = 0.0;
    for (int j = 1; j <= n; ++j) {
      A += theta[j - 1] * tij(k, j) / S1[j - 1];
      if (w[j - 1] != 0.0) {
        const double e = d0(k, j) + d1(k, j) * T;
        if (e != 0.0) B += tij(k, j) * w[j - 1] * e;
      }
    }
    // The composition terms of the interaction energies as the derivative of the residual
    // Gibbs energy -sum_i q_i x_i ln S1_i: each enters through the column sums S1.
    const double res = q(k) * (1.0 - std::log(S1[k - 1]) - A) +
                       beta * (theta[k - 1] * B - 2.0 * G + q(k) * X(k) * S3[k - 1] / S1[k - 1]);
    SR(k) = comb[k - 1] + res;
  }
}

// ---- Reference terms and species list ----------------------------------------------------

void AMSEGMX(int& N, int& NNEU, base::ArrayRef<base::C16, 1> NAMES, int LEN, Vec1 Z) {
  (void)LEN;  // the names are 16 characters here
  NNEU = 1;
  N = nmse();
  for (int i = 1; i <= N; ++i) {
    const int k = data::CMSE16.IMSESP(i);
    NAMES(i) = k >= 1 ? data::CSOL2J.VNAME(k) : base::C16();
    Z(i) = k >= 1 ? data::CSOL2F.ZERM(k) : 0.0;
    if (std::fabs(Z(i)) < 0.1) NNEU = i;
  }
}

// The long-range part is already zero at the reference state: I = 0 and S = 1 make L vanish in
// AMSEGM1, for ions at infinite dilution too.
void AMSEGM10(double /*T*/, Vec1 OUT) {
  for (int i = 1; i <= nmse(); ++i) OUT(i) = 0.0;
}

void AMSEGM30(double T, double P, Vec1 OUT) {
  auto& b = data::CMSE18;
  if (!b.BMR.allocated()) AMSEGMI();
  AMSEMID(T, P, 0.0, 0);
  const int n = nmse();
  if (dense_form()) {
    for (int i = 1; i <= n; ++i) OUT(i) = -2.0 * b.BMR(1, i);
    return;
  }
  int lo, hi;
  mse_row_range(data::CMSE21.MRROW, 1, lo, hi);
  // Only the listed partners of position 1 are written, so OUT has to arrive cleared, as AMSET and
  // AMSEEXC provide.
  for (int q = lo; q <= hi; ++q) {
    const int j = data::CMSE21.MRCOL(q);
    OUT(j) = -2.0 * b.BMR(1, j);
  }
}

void AMSEGM40(double T, double P, Vec1 OUT) {
  if (!data::CMSE18.BMR.allocated()) AMSEGMI();
  const int n = nmse();
  const auto& r = data::CSOL128A.RUQ;
  const auto& q = data::CSOL128A.QUQ;
  int w = 0;
  for (int i = 1; i <= n && w == 0; ++i)
    if (data::CMSE13.IMSEFL(i) == 1) w = i;
  // Without a flagged solvent fixed size values are used and the residual part stays 0.
  const double rw = w > 0 ? r(w) : 0.92, qw = w > 0 ? q(w) : 1.4;
  const TFun t(T);
  const auto tabs = sr_tables();
  const double RT = kR * T;
  std::array<double, 10> c{};
  auto tau = [&](int a, int b) {
    gather(tabs, a, b, c.data());
    double s = -sr_energy(c.data(), t, P) / RT;
    // Limits the exponent to 700 in magnitude with its sign kept, so exp neither overflows nor
    // reaches 0.
    if (std::fabs(s) > 700.0) s = std::copysign(700.0, s);
    return std::exp(s);
  };
  const auto& flr = data::CMSE18.SRFLGR;
  const auto& flc = data::CMSE18.SRFLGC;
  for (int j = 1; j <= n; ++j) {
    // This is the combinatorial part of AMSEGM4 at X(w) = 1. For the solvent itself rho = 1, both
    // logarithms are 0 and the last two brackets cancel, so comb = 0.
    const double rho = r(j) / rw;
    const double comb = std::log(rho) + 5.0 * q(j) * std::log((q(j) / qw) / rho) + (5.0 * (r(j) - q(j)) - (r(j) - 1.0)) -
                        rho * (5.0 * (rw - qw) - (rw - 1.0));
    double res = 0.0;
    if (w > 0) {
      const double twj = flr(w) < 1 ? 1.0 : tau(w, j);
      const double tjw = flc(w) < 1 ? 1.0 : tau(j, w);
      res = q(j) * (1.0 - std::log(twj) - tjw);
    }
    OUT(j) = comb + res;
  }
}

}  // namespace elec
