/*
 * Computes the viscosity of electrolyte solutions as a base viscosity times a relative one, made
 * of a long-range ion term, a term linear in the solutes and a sum over species pairs. There are
 * two routes. For water, VISCOS prepares the species lists and VISCALA gathers concentrations, B
 * values and pair parameters for PREVISA. For solvent mixtures, PREVIS2 takes all its data from
 * the caller, including B values of the kind VISBCO computes. Both routes share onsager_fuoss and
 * pair_term, and the aqueous one relies on lists filled in the same species order.
 */
#include "transport/viscosity.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "numerics/matrix_store.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "transport/engine_data.hpp"
#include "transport/arrays.hpp"
#include "transport/limiting.hpp"
#include "transport/numerics.hpp"
#include "transport/water_link.hpp"

namespace elec {

using tr::sp;

namespace {
constexpr int NVISPP = 9;
constexpr double kWaterMolKg = 55.50868;
constexpr double kMolalFactor = 55.508250191225926;

using eng::var_value;

bool aqueous(int i) { return data::CSOL2E.IAQ(i) > 0 || data::CSOL2E.IION(i) > 0; }


// The Onsager-Fuoss long-range quantity X of a set of ions with charges |z|, amounts m and
// limiting conductances w, and their ionic sum Gamma = sum z^2 m. `single` selects the
// series coefficients held in single precision.
struct Ion {
  double az, m, w;
};
// Sums a ten-term series in powers of the matrix M applied to the vector r. For a single ion r is
// zero, so the result is just |z| / w. Every w must be positive, which the callers ensure by
// leaving out ions with tiny conductances.
double onsager_fuoss(const std::vector<Ion>& ions, bool single, double& gam) {
  gam = 0.0;
  double s1 = 0.0, s2 = 0.0;
  for (const Ion& i : ions) {
    gam += i.az * i.az * i.m;
    s1 += i.az * i.az * i.az * i.m / i.w;
    s2 += i.az * i.az * i.az * i.az * i.m / (i.w * i.w);
  }
  // Without ions both gam and s1 are zero, and the divisions below would fail; callers test gam
  // again to see this case.
  if (gam < 1e-35) return 0.0;
  const std::size_t n = ions.size();
  static std::vector<double> buf;
  buf.assign(n * n + 5 * n, 0.0);
  double* M = buf.data();
  double* mu = M + n * n;
  double* om = mu + n;
  double* r = om + n;
  double* rn = r + n;
  double* a = rn + n;
  for (std::size_t i = 0; i < n; ++i) {
    mu[i] = ions[i].az * ions[i].az * ions[i].m / gam;
    om[i] = ions[i].w / ions[i].az;
    r[i] = mu[i] * (ions[i].az / ions[i].w - s2 / s1);
  }
  for (std::size_t i = 0; i < n; ++i) {
    double diag = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      if (j != i) M[i + n * j] = 2.0 * mu[i] * om[i] / (om[i] + om[j]);
      diag += mu[j] * om[j] / (om[j] + om[i]);
    }
    // The lone mu[i] is the off-diagonal formula taken at j = i, where om[i] / (om[i] + om[i]) is
    // one half.
    M[i + n * i] = mu[i] + 2.0 * diag - 1.0;
  }
  const double rt2 = single ? sp(1.4142135623730951f) : 1.4142135623730951;
  const double rt8 = single ? sp(2.8284271247461903f) : 2.8284271247461903;
  double u = 1.0, s = 1.0;
  const double c0 = single ? -0.17157280445098877 : -0.1715728;
  for (std::size_t i = 0; i < n; ++i) a[i] = c0 * r[i];
  for (int k = 1; k <= 10; ++k) {
    // u runs through the binomial coefficients of sqrt(1 + x) at x = 1: 0.5, -0.125, 0.0625. Their
    // running sum s goes 1.5, 1.375, 1.4375 towards the square root of 2, so the factors c shrink.
    u = u * (0.5 - (k - 1)) / k;
    s += u;
    const double c = -rt8 * (rt2 - s);
    for (std::size_t i = 0; i < n; ++i) {
      double v = 0.0;
      for (std::size_t j = 0; j < n; ++j) v += M[i + n * j] * r[j];
      // The product goes to rn first, since overwriting r row by row would feed new values into
      // the remaining rows.
      rn[i] = v;
    }
    for (std::size_t i = 0; i < n; ++i) {
      r[i] = rn[i];
      a[i] += c * r[i];
    }
  }
  const double sg = s1 / gam;
  double x = sg;
  for (std::size_t i = 0; i < n; ++i) x -= 4.0 * (1.0 - (ions[i].az / ions[i].w) / sg) * a[i];
  return x;
}

// Temperature- and ionic-strength-dependent bracket of a species-species parameter vector
// h(0..n+1) (form code h(0)); I is the ionic strength, Icap-limited inside.
struct PairTerm {
  double f = 0.0;      // a1 + a2 Ie + a3 exp(kappa Ie^1.5)
  bool capped = false; // the pair's own limit was used
  bool sign = false;   // form code below -1e-30: signed sum
};
// The count n = |h(0)| decides how the later positions are read. Forms 6 and 7 carry three
// temperature coefficients, starting at h(4) and h(5); form 7 needs the shift because h(4) holds
// its exponent factor. An all-zero block gives f = 0.
PairTerm pair_term(const double* h, int hmax, double T, double I) {
  PairTerm t;
  const int n = static_cast<int>(std::fabs(h[0]));
  t.sign = h[0] < -1e-30;
  const double d = T - 273.15;
  double e[3] = {0.0, 0.0, 0.0};
  if (n == 6)
    for (int k = 0; k < 3; ++k) e[k] = h[4 + k] * d;
  if (n == 7)
    for (int k = 0; k < 3; ++k) e[k] = h[5 + k] * d;
  // Bounds the exponents so that extreme temperatures or coefficients cannot overflow exp.
  for (double& x : e) x = std::clamp(x, -75.0, 75.0);
  const double a1 = std::exp(e[0]) * h[1];
  const double a2 = n >= 2 ? std::exp(e[1]) * h[2] : 0.0;
  const double a3 = n >= 3 ? std::exp(e[2]) * h[3] : 0.0;
  const double kap = std::clamp((n == 7 || n == 4) ? h[4] : 0.08, -1.0, 1.0);
  // The limit sits right after the n coefficients, at h(2) for n = 1 and h(3) for n = 2, which is
  // why a2 and a3 are read only for larger n. hmax is the last valid index of h and guards the
  // read.
  const double icap = (n + 1 <= hmax) ? h[n + 1] : 0.0;
  double ie = I;
  if (icap > sp(0.01f) && I > icap) {
    ie = icap;
    t.capped = true;
  }
  t.f = a1 + a2 * ie + a3 * std::exp(kap * std::pow(ie, 1.5));
  return t;
}
}  // namespace

// Lists the charge, model index and molar mass (divided by 1000) of each aqueous species and
// returns their number. The order must stay the same as in AQUREGA, because PREVISA pairs the
// charges from here with the concentrations from there by position.
int AUXVISA(int MODE, VecR CHG, VecI IDX, VecR AMW) {
  int n = 0;
  auto add = [&](int i) {
    if (n >= CHG.extent(1))
      FTNSTOP("auxvisa:  more aqueous species than the " + std::to_string(CHG.extent(1)) +
              " the transport lists hold");
    ++n;
    CHG(n) = eng::ZERM()(i);
    IDX(n) = i;
    AMW(n) = eng::AMWSPE()(i) / 1000.0;
  };
  if (MODE == 3) add(1);
  for (int i = 1; i <= data::CSOL2A.NU; ++i)
    if (aqueous(i)) add(i);
  return n;
}

void AQUREGA(int MODE, int& NSP, VecN NAMES, VecR CONC, VecI IDX) {
  NSP = 0;
  const auto& L = data::CTRLOC;
  const double xw = var_value(L.IXH2O), nl = var_value(eng::IXLIQM());
  // Without water or liquid no aqueous solution is present.
  if (!(xw > 0.0) || !(nl > 0.0)) return;
  // v is the liquid volume per kilogram of water, so dividing a molality by it gives an amount per
  // volume. With xw = 0.9 and a species fraction of 0.009 the molality is about 0.555.
  const double v = var_value(L.IXVOLL) * kWaterMolKg / (xw * nl);
  if (!(v > 0.0)) return;
  auto add = [&](int i, double c) {
    if (NSP >= CONC.extent(1))
      FTNSTOP("aqurega:  more aqueous species than the " + std::to_string(CONC.extent(1)) +
              " the transport lists hold");
    ++NSP;
    NAMES(NSP) = data::CSOL2J.VNAME(i);
    CONC(NSP) = c;
    IDX(NSP) = i;
  };
  if (MODE == 3) add(1, kWaterMolKg / v);
  for (int i = 1; i <= data::CSOL2A.NU; ++i)
    if (aqueous(i)) add(i, std::max(0.0, var_value(eng::IVARSP()(i)) * kMolalFactor / xw / v));
}

void SINVISA(int NSP, VecN NAMES, double T, VecR B) {
  eng::AqTables M = eng::aq();
  auto bval = [&](int v) { return M.BVISSP(1, v) + M.BVISSP(2, v) * std::exp((T - 273.15) * M.BVISSP(3, v)); };
  for (int b = 1; b <= NSP; ++b) {
    B(b) = 0.0;
    const int k = LOOKUPVNAME(NAMES(b).view());
    // A name that is not found keeps B = 0 and so has no effect on the linear term.
    if (k <= 0) continue;
    if (M.BVISSP(1, k) > -99.0) {
      B(b) = bval(k);
      continue;
    }
    // The constituents of all entries lie end to end, and off counts those passed so far. After
    // entries with 2 and 3 constituents the third one starts at position 6, so off must also
    // advance over entries that do not match.
    int off = 0;
    for (int e = 1; e <= M.NALENT; ++e) {
      if (M.IALSPC(e) == k) {
        for (int c = 1; c <= M.NALCNS(e); ++c) {
          const int v = M.IALCSP(off + c);
          if (v > 0 && M.BVISSP(1, v) > -99.0) B(b) += bval(v) * M.IALCNS(off + c);
        }
        break;
      }
      off += M.NALCNS(e);
    }
  }
}

// Returns the viscosity of water and the long-range ion term relative to it. ETAW is set before
// any early return, since PREVISA needs it even without ions.
void AVIS(double T, int NSP, VecR CHG, VecR CONC, VecI IDX, double& DLR, double& ETAW) {
  H2OVIS(T, ETAW);
  DLR = 0.0;
  static std::vector<Ion> ions;
  ions.clear();
  for (int i = 1; i <= NSP; ++i) {
    if (!(std::fabs(CHG(i)) > 0.01 && CONC(i) > 1e-35)) continue;
    double size = 0.0, lam = 0.0;
    GETLIMA(IDX(i), T, size, lam);
    // onsager_fuoss divides by the conductance, so an ion without one is left out, of the ionic
    // sum as well.
    if (lam < 1e-35) continue;
    ions.push_back({std::fabs(CHG(i)), CONC(i), lam});
  }
  double gam = 0.0;
  const double x = onsager_fuoss(ions, false, gam);
  if (gam < 1e-35) return;
  double eps = 0.0;
  H2ODIE(T, eps);
  // gam / 2 is the ionic strength. The factor 10 brings the viscosity to poise.
  DLR = 0.364541 * 1.4142135623730951 * x / std::sqrt(eps * T) / (ETAW * 10.0) * std::sqrt(gam / 2.0);
}

// With no species present all three solute terms vanish, and the result is water: ETAR = 1 and ETA
// = 1000 etaw.
void PREVISA(int NSP, VecI IDX, VecR CHG, VecR CONC, VecR B, VecR PAIRS, double T, double& ETA, double& ETAR) {
  double dlr = 0.0, etaw = 0.0;
  AVIS(T, NSP, CHG, CONC, IDX, dlr, etaw);
  double I = 0.0, E = 0.0;
  for (int i = 1; i <= NSP; ++i) {
    const double az = std::fabs(CHG(i));
    // Neutral species enter the ionic strength with their full concentration. Each concentration
    // is divided by |z| for E: 1 of charge 2 with 2 of charge -1 gives I = 3 and E = 0.5 + 2 =
    // 2.5, hence weights g of 0.2 and 0.8.
    I += az > 1e-4 ? 0.5 * CHG(i) * CHG(i) * CONC(i) : CONC(i);
    E += CONC(i) / (az < 1e-4 ? 1.0 : az);
  }
  auto g = [&](int i) {
    const double az = std::fabs(CHG(i));
    return E > 1e-35 ? CONC(i) / (az < 1e-4 ? 1.0 : az) / E : 0.0;
  };
  double ds = 0.0;
  for (int i = 1; i <= NSP; ++i) ds += CONC(i) * B(i);
  double dss = 0.0;
  bool sign = false;
  for (int k = 1; k <= NSP; ++k) {
    // Both orders of a pair are visited, so unlike pairs count twice and a species with itself
    // once. Min and max lead both orders to the same stored block.
    for (int p = 1; p <= NSP; ++p) {
      const int i = std::min(p, k), j = std::max(p, k);
      // Blocks are the rows of an upper triangle packed one after another. For NSP = 4 the pair
      // (2, 3) gives 4 - 0 + 1 = 5, after the four blocks of row 1 and the block (2, 2). VISCALA
      // fills the blocks with the same formula, so the two must change together.
      const int blk = (i - 1) * NSP - (i - 1) * (i - 2) / 2 + (j - i);
      const double* h = &PAIRS(blk * NVISPP + 1);
      PairTerm t = pair_term(h, NVISPP - 1, T, I);
      if (t.sign) sign = true;
      double term;
      if (t.capped) {
        // The pair's limit applies inside the bracket only; the squared factor keeps the current
        // I.
        term = t.f * I * I;
      } else {
        // The ionic strength is held at 50 from here on, also for the later pairs.
        I = std::min(I, 50.0);
        t = pair_term(h, NVISPP - 1, T, I);
        term = t.f * I * I;
      }
      dss += g(p) * g(k) * term;
    }
  }
  // One negative form code among the pairs lets the whole pair sum be negative; otherwise it is
  // held at zero or above.
  if (!sign) dss = std::max(0.0, dss);
  ETAR = ds + (1.0 + dlr) + dss;
  if (ETAR < 0.0) ETAR = 1.0 + dlr;
  ETA = ETAR * etaw * 1000.0;
}

// IDX and CHG come from the list AUXVISA built in mode 2, and AQUREGA runs in the same mode here,
// so that both describe the same species at each position.
void VISCALA(VecI IDX, VecR CHG, double T, double& ETA, double& ETAR) {
  // Lists of the aqueous species: as long as the model's species may be (MAXSPE), not the
  // transport tables' extent (NTRMAX), which a model with more aqueous species exceeds.
  const int nmax = std::max(1, data::PROBQO.MAXSPE);
  static std::vector<base::C16> names;
  static std::vector<double> conc, b, pairs;
  static std::vector<int> idx;
  names.resize(nmax);
  conc.resize(nmax);
  b.resize(nmax);
  idx.resize(nmax);
  int nsp = 0;
  AQUREGA(2, nsp, VecN(names.data(), nmax), VecR(conc.data(), nmax), VecI(idx.data(), nmax));
  SINVISA(nsp, VecN(names.data(), nmax), T, VecR(b.data(), nmax));
  // One parameter block per unordered pair of the species present, diagonal included.
  const std::size_t nblk = static_cast<std::size_t>(nsp) * (nsp + 1) / 2;
  // Pairs without an entry stay zero and add nothing to the pair sum.
  pairs.assign(std::max<std::size_t>(nblk, 1) * NVISPP, 0.0);
  eng::AqTables M = eng::aq();
  for (int k = 1; k <= M.NVISPR; ++k) {
    const int s1 = F_IMATRIXGETVALUE_2(M.HKVISPR, M.KVISPR, 1, k);
    const int s2 = F_IMATRIXGETVALUE_2(M.HKVISPR, M.KVISPR, 2, k);
    int o = 0, t = 0;
    // Stops once both species are found. They may be the same one, in which case o and t are equal
    // and the diagonal block is filled.
    for (int q = 1; q <= nsp && (o == 0 || t == 0); ++q) {
      if (o == 0 && idx[q - 1] == s1) o = q;
      if (t == 0 && idx[q - 1] == s2) t = q;
    }
    // A pair entry naming a species that is not present has no block.
    if (o == 0 || t == 0) continue;
    const int i = std::min(o, t), j = std::max(o, t);
    const int blk = (i - 1) * nsp - (i - 1) * (i - 2) / 2 + (j - i);
    for (int v = 1; v <= NVISPP; ++v) pairs[blk * NVISPP + v - 1] = F_RMATRIXGETVALUE_2(M.HVISPR, M.VISPR, v, k);
  }
  PREVISA(nsp, IDX, CHG, VecR(conc.data(), nmax), VecR(b.data(), nmax),
          VecR(pairs.data(), static_cast<base::idx>(pairs.size())), T, ETA, ETAR);
}

void VISCOS(double T, double& ETA, double& ETAR) {
  // The species lists: charges, molar masses and model indices of the aqueous species.
  auto& VISCHG = data::CSOL130.A1;
  auto& VISAMW = data::CSOL130.A2;
  auto& VISIDX = data::CSOL130.A3;
  auto& D = data::VISCOSD;
  // The lists are built once and reused while VISRDY is 1 or more. A change in the model's species
  // needs VISRDY set below 1 before the next call, or the old charges and indices stay in use.
  if (D.VISRDY < 1) {
    VISCHG.reset();
    VISAMW.reset();
    VISIDX.reset();
    const int n = std::max(0, data::PROBQO.MAXSPE);
    VISCHG.allocate(n);
    VISAMW.allocate(n);
    VISIDX.allocate(n);
    AUXVISA(2, VISCHG.ref(), VISIDX.ref(), VISAMW.ref());
    D.VISRDY = 1;
  }
  VISCALA(VISIDX.ref(), VISCHG.ref(), T, ETA, ETAR);
}

// Fills B for each species and solvent separately, so one solvent may use a species' own
// coefficients while another falls back on its constituents. Species missing from LIMNAM get
// zeros.
void VISBCO(int N, VecN NAMES, int NLIM, VecN LIMNAM, int NSOLV, Tab3 BDATA, VecI NCNS, MatI NUCNS,
            base::ArrayRef<base::C16, 2> CNSNAM, double T, MatR B) {
  const double dt = T - kT0;
  auto bval = [&](int k, int s) { return BDATA(1, k, s) + BDATA(2, k, s) * std::exp(BDATA(3, k, s) * dt); };
  for (int i = 1; i <= N; ++i) {
    for (int s = 1; s <= NSOLV; ++s) B(i, s) = 0.0;
    int k = 0;
    for (int q = 1; q <= NLIM && k == 0; ++q)
      if (LIMNAM(q) == NAMES(i)) k = q;
    if (k == 0) continue;
    for (int s = 1; s <= NSOLV; ++s) {
      if (BDATA(1, k, s) > -99.0) {
        B(i, s) = bval(k, s);
        continue;
      }
      double sum = 0.0;
      for (int c = 1; c <= NCNS(k); ++c) {
        double part = 0.0;
        for (int m = 1; m <= NLIM; ++m)
          if (LIMNAM(m) == CNSNAM(c, k) && BDATA(1, m, s) > -99.0) part += bval(m, s);
        sum += NUCNS(c, k) * part;
      }
      B(i, s) = sum;
    }
  }
}

// The counterpart of AVIS for a solvent mixture, with the term relative to ETA0. Each ion first
// gets a value in every solvent, which IONRAD then combines into one for the mixture.
void VISMOD(double T, int NS, VecN NAMES, VecR Z, VecR M, int NSOLV, VecN SOLNAM, VecR X, VecR V, double EPS,
            double ETA0, int NLIM, VecN LIMNAM, VecR ZLIM, const Tab4& PTAB, const Tab4& GTAB,
            const LimTables& TAB, double& DLR) {
  DLR = 0.0;
  static std::vector<Ion> ions;
  static std::vector<double> buf;
  ions.clear();
  const int n = std::max(0, NSOLV);
  buf.assign(static_cast<std::size_t>(4 * n * n + n), 0.0);
  IonPairMatrices pm(buf.data(), n);
  VecR d(buf.data() + 4 * n * n, n);
  for (int i = 1; i <= NS; ++i) {
    if (!(std::fabs(Z(i)) > sp(0.01f) && M(i) > sp(1e-35f))) continue;
    // d and pm are reused from ion to ion, so each row must be filled for all solvents before
    // IONRAD reads them.
    for (int s = 1; s <= n; ++s) {
      base::C16 solv = SOLNAM(s);
      double size = 0.0, lam = 0.0;
      IONLIM(NAMES(i), solv, NSOLV, SOLNAM, T, NLIM, LIMNAM, ZLIM, size, lam, d(s), TAB);
      pm.take_row(PTAB, GTAB, i, s);
    }
    double dm = 0.0;
    IONRAD(NAMES(i), Z(i), T, n, SOLNAM, X, d, V, pm.p0, pm.p1, pm.g0, pm.g1, dm);
    // A conductance of Nernst-Einstein form, proportional to |z| / T, as onsager_fuoss expects for
    // its w.
    const double w = dm * kF2 * 10000.0 * std::fabs(Z(i)) / (kRgas * T);
    if (w < sp(1e-35f)) continue;
    ions.push_back({std::fabs(Z(i)), M(i), w});
  }
  double gam = 0.0;
  const double x = onsager_fuoss(ions, true, gam);
  if (gam < 1e-35) return;
  // The prefactor is the product 0.364541 times the square root of 2 used in AVIS. ETA0 comes in
  // mPa s, hence the division by 1000.
  DLR = 0.5155388091693354 * x / (std::sqrt(EPS * T) * (ETA0 / 1000.0) * 10.0) * std::sqrt(gam / 2.0);
}

void PREVIS2(const Previs2In& in, double& ETA, double& ETAR) {
  const int ns = in.NSOLV > 0 ? in.NSOLV : 0;
  static std::vector<double> buf;
  static std::vector<int> ibuf;
  static std::vector<double> gw;
  buf.assign(static_cast<std::size_t>(4 * ns + 1), 0.0);
  ibuf.assign(static_cast<std::size_t>(2 * ns + 1), 0);
  VecR x(buf.data(), ns), v(buf.data() + ns, ns), eta(buf.data() + 2 * ns, ns), amt(buf.data() + 3 * ns, ns);
  VecI iw(ibuf.data(), ns), pos(ibuf.data() + ns, ns);
  double tot = 0.0;
  for (int s = 1; s <= ns; ++s) {
    // The first species with the solvent's name is taken; the loop relies on pos starting at zero.
    for (int i = 1; i <= in.NS && pos(s) == 0; ++i)
      if (in.NAMES(i) == in.SOLNAM(s)) pos(s) = i;
    // A solvent that is not among the species counts with no amount.
    amt(s) = pos(s) > 0 ? in.M(pos(s)) : 0.0;
    tot += amt(s);
    iw(s) = in.SOLNAM(s) == "H2O" ? 1 : 0;
  }
  for (int s = 1; s <= ns; ++s) x(s) = tot > 0.0 ? amt(s) / tot : 0.0;
  auto is_solvent = [&](int i) {
    for (int s = 1; s <= ns; ++s)
      if (in.NAMES(i) == in.SOLNAM(s)) return true;
    return false;
  };
  // Solvent density columns as separate vectors (rows of the caller's table).
  std::vector<double> d(4 * static_cast<std::size_t>(ns) + 1);
  // SLVDEN takes the four columns separately, so the table is copied column by column, each ns
  // long.
  for (int s = 1; s <= ns; ++s)
    for (int c = 1; c <= 4; ++c) d[(c - 1) * ns + s - 1] = in.DEN(s, c);
  SLVDEN(in.T, ns, iw, VecR(d.data(), ns), VecR(d.data() + ns, ns), VecR(d.data() + 2 * ns, ns),
         VecR(d.data() + 3 * ns, ns), v);
  double rhom = 0.0, eps = 0.0, eta0 = 0.0;
  MIXEPS(ns, in.SOLNAM, in.T, x, v, in.EPSTAB, rhom, eps);
  LQVIS0(in.T, in.P_ATM, ns, iw, in.VISTAB, in.VISTYP, eta);
  MIXVIS(ns, in.SOLNAM, in.P, in.G, in.T, x, v, eta, eta0);
  ETA = 0.0;
  ETAR = 0.0;
  // A mixture without viscosity gives nothing to scale by.
  if (!(eta0 > 0.0)) return;
  double dlr = 0.0;
  VISMOD(in.T, in.NS, in.NAMES, in.Z, in.M, ns, in.SOLNAM, x, v, eps, eta0, in.NLIM, in.LIMNAM, in.ZLIM, in.PTAB,
         in.GTAB, in.TAB, dlr);
  double I = 0.0, E = 0.0;
  for (int i = 1; i <= in.NS; ++i) {
    const double az = std::fabs(in.Z(i));
    if (az > sp(1e-4f)) {
      I += 0.5 * in.Z(i) * in.Z(i) * in.M(i);
    } else if (!is_solvent(i)) {
      I += in.M(i);
    }
    // Solvents are kept out of E, so the weights gw describe the solutes only.
    if (!is_solvent(i)) E += in.M(i) / (az < 1e-4 ? 1.0 : az);
  }
  // Caps the ionic strength for the pair terms alone; the linear term uses the amounts directly.
  const double Ip = std::min(I, 200.0);
  gw.assign(static_cast<std::size_t>(std::max(in.NMOD, 0)) + 1, 0.0);
  for (int j = 1; j <= in.NMOD; ++j) {
    bool solvent = false;
    for (int s = 1; s <= ns; ++s)
      if (in.MODNAM(j) == in.SOLNAM(s)) solvent = true;
    if (solvent || E <= 1e-35) continue;
    for (int i = 1; i <= in.NS; ++i)
      if (in.NAMES(i) == in.MODNAM(j)) {
        const double az = std::fabs(in.Z(i));
        gw[j] = in.M(i) / (az < 1e-4 ? 1.0 : az) / E;
      }
  }
  double ds = 0.0;
  for (int s = 1; s <= ns; ++s)
    for (int i = 1; i <= in.NS; ++i)
      if (!is_solvent(i)) ds += x(s) * eta(s) * in.M(i) * in.B(i, s);
  double dss = 0.0;
  bool sign = false;
  double W[16] = {};
  int ks1 = 0, ks2 = 0, kj1 = 0, kj2 = 0;
  bool open = false;
  auto type_ok = [&](int j) { return j >= 1 && j <= in.NMOD && (in.MODTYP(j) == 2 || in.MODTYP(j) == 3); };
  // Evaluates the group collected so far. A group whose species are not of type 2 or 3, or whose
  // solvents are out of range, is dropped without an effect on the sum.
  auto close = [&]() {
    if (!open) return;
    if (!type_ok(kj1) || !type_ok(kj2)) return;
    if (ks1 < 1 || ks1 > ns || ks2 < 1 || ks2 > ns) return;
    const int n = static_cast<int>(std::fabs(W[1]));
    double h[15];
    // W is filled from position 1, while pair_term expects the form code at h(0), hence the shift
    // by one.
    for (int q = 0; q < 15; ++q) h[q] = W[q + 1];
    // The group's cap sits at position n + 2, i.e. h(n + 1).
    PairTerm t = pair_term(h, 14, in.T, Ip);
    (void)n;
    if (t.sign) sign = true;
    dss += t.f * Ip * Ip * gw[kj1] * gw[kj2] * x(ks1) * x(ks2) * 0.5 * (eta(ks1) + eta(ks2));
  };
  for (int r = 1; r <= in.NREC; ++r) {
    const int p = in.KREC(5, r);
    if (p == 1) {
      // The previous group is evaluated before W is cleared and before the four positions below
      // take the new record's values.
      close();
      std::fill(W, W + 16, 0.0);
      open = true;
    }
    // The code is the position in W. Values that arrive before the first code 1 are cleared when
    // that group opens.
    if (p >= 1 && p <= 15) W[p] = in.VREC(r);
    ks1 = in.KREC(1, r);
    ks2 = in.KREC(2, r);
    kj1 = in.KREC(3, r);
    kj2 = in.KREC(4, r);
  }
  close();
  if (!sign) dss = std::max(0.0, dss);
  // dlr is already relative, whereas ds and dss are viscosities, so only dlr is multiplied by eta0
  // before the common division.
  ETAR = (eta0 * dlr + ds + dss + eta0) / eta0;
  if (ETAR < 0.0) ETAR = 1.0 + dlr;
  ETA = eta0 * ETAR;
}

}  // namespace elec
