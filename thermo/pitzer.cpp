#include "thermo/pitzer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr double kWaterPerKg = 55.508250191225926;

// Chebyshev coefficients of the J0 integral of the E-theta terms for x <= 1 and x > 1
// (Harvie 1981; Pitzer, Activity Coefficients in Electrolyte Solutions, 2nd ed., 1991,
// Appendix B, Table B-1).
constexpr std::array<double, 21> kJLow = {
    1.925154014814667,  -0.060076477753119, -0.029779077456514, -0.007299499690937,
    0.000388260636404,  0.000636874599598,  0.000036583601823,  -0.000045036975204,
    -0.000004537895710, 0.000002937706971,  0.000000396566462,  -0.000000202099617,
    -0.000000025267769, 0.000000013522610,  0.000000001229405,  -0.000000000821969,
    -0.000000000050847, 0.000000000046333,  0.000000000001943,  -0.000000000002563,
    -0.000000000010991};
constexpr std::array<double, 21> kJHigh = {
    0.628023320520852,  0.462762985338493,  0.150044637187895,  -0.028796057604906,
    -0.036552745910311, -0.001668087945272, 0.006519840398744,  0.001130378079086,
    -0.000887171310131, -0.000242107641309, 0.000087294451594,  0.000034682122751,
    -0.000004583768938, -0.000003548684306, -0.000000250453880, 0.000000216991779,
    0.000000080779570,  0.000000004558555,  -0.000000006944757, -0.000000002849257,
    0.000000000237816};

void j0j1(double x, double& J0, double& J1) {
  const bool low = x <= 1.0;
  double z, dz;
  if (low) {
    const double x02 = std::pow(x, 0.2);
    z = 4.0 * x02 - 2.0;
    dz = 4.0 * x02 / (5.0 * x);
  } else {
    const double xm = std::pow(x, -0.1);
    z = 4.444444444 * xm - 2.44444444;
    dz = -4.444444444 * xm / (10.0 * x);
  }
  const auto& a = low ? kJLow : kJHigh;
  double b[23] = {}, d[23] = {};
  for (int k = 20; k >= 0; --k) {
    b[k] = z * b[k + 1] - b[k + 2] + a[static_cast<std::size_t>(k)];
    d[k] = z * d[k + 1] + b[k + 1] - d[k + 2];
  }
  J0 = x / 4.0 - 1.0 + (b[0] - b[2]) / 2.0;
  J1 = x * (0.25 + dz * (d[0] - d[2]) / 2.0);
}

// 2 (1 - (1 + x) e^-x) / x^2 and -2 (1 - (1 + x + x^2/2) e^-x) / x^2, by their series where
// x is so small that the differences cancel (the limits are 1 and 0). e is e^-x.
void gfun(double x, double e, double& g, double& gp) {
  if (std::fabs(x) < 1e-3) {
    g = 1.0 - 2.0 * x / 3.0 + x * x / 4.0 - x * x * x / 15.0;
    gp = -x / 3.0 + x * x / 4.0 - x * x * x / 10.0;
    return;
  }
  g = 2.0 * (1.0 - (1.0 + x) * e) / (x * x);
  gp = -2.0 * (1.0 - (1.0 + x + x * x / 2.0) * e) / (x * x);
}

// The terms of PITZGAM that depend on the ionic strength alone: e^(-alpha_k sqrt(I)), g_k and
// g'_k of the alphas (the four constants PITZGAM sets) and the Debye-Hueckel term of F. The
// ionic strength is an unknown of its own, so the solver's perturbations of the species amounts
// call PITZGAM again and again at one I: a call at the same I (bit for bit) within the same
// EQCALC call (the engine's call count, CENGIN.NCALLS) takes them as the first call formed
// them; any other call forms them anew.
struct IonicTerms {
  int call = -1;
  std::uint64_t bits = 0;  // of I
  double g[5] = {}, gp[5] = {}, ea[5] = {};
  bool formed[5] = {};  // per alpha
  double dh = 0.0;
};
IonicTerms ionic_terms;

// Phi, Phi_phi and Phi' of one like-charge pair.
struct Mix {
  double phi = 0.0, phiphi = 0.0, phip = 0.0;
};

// Work state of one evaluation.
struct Work {
  double I = 0.0;
  std::vector<double> m;  // molality per species
  std::vector<Mix> MixC;  // per packed cation pair
  std::vector<Mix> MixA;  // per packed anion pair
};
Work w;

// E-theta values of the pairs of charges met in one PITZHOMIX call, keyed by the pair of
// charge magnitudes (the terms depend on both charges, not only on their product).
struct EthetaCache {
  static constexpr int kSlots = 16;
  int used = 0;
  double zi[kSlots] = {}, zj[kSlots] = {};
  double eth[kSlots] = {}, ethp[kSlots] = {};
  void clear() { used = 0; }
  // The E-theta terms of charges (a, b), computed on first use.
  void get(double a, double b, double I, double aphi, double& e, double& ep) {
    const double lo = std::min(std::fabs(a), std::fabs(b)), hi = std::max(std::fabs(a), std::fabs(b));
    for (int k = 0; k < used; ++k) {
      if (zi[k] == lo && zj[k] == hi) {
        e = eth[k];
        ep = ethp[k];
        return;
      }
    }
    double E[1] = {0.0}, EP[1] = {0.0};
    PITZELECTS(a, b, 1, I, aphi, base::ArrayRef<double, 1>(E, 1), base::ArrayRef<double, 1>(EP, 1));
    e = E[0];
    ep = EP[0];
    if (used < kSlots) {
      zi[used] = lo;
      zj[used] = hi;
      eth[used] = e;
      ethp[used] = ep;
      ++used;
    }
  }
};
EthetaCache etheta;

}  // namespace

void PITZELECTS(double ZI, double ZJ, int K, double I, double APHI, base::ArrayRef<double, 1> ETH,
                base::ArrayRef<double, 1> ETHP) {
  // At zero ionic strength both terms vanish from the model (they enter multiplied by
  // molalities); their limits are taken as 0.
  if (!(I > 0.0)) {
    ETH(K) = 0.0;
    ETHP(K) = 0.0;
    return;
  }
  const double s = 6.0 * APHI * std::sqrt(I);
  double j0ij, j1ij, j0ii, j1ii, j0jj, j1jj;
  j0j1(s * ZI * ZJ, j0ij, j1ij);
  j0j1(s * ZI * ZI, j0ii, j1ii);
  j0j1(s * ZJ * ZJ, j0jj, j1jj);
  const double f = ZI * ZJ / (4.0 * I);
  ETH(K) = f * (j0ij - (j0ii + j0jj) / 2.0);
  ETHP(K) = (f / (2.0 * I)) * (j1ij - (j1ii + j1jj) / 2.0) - ETH(K) / I;
}

void PITZHOMIX() {
  const auto& m = data::CSOL2M;
  const auto& z = data::CSOL2F.ZERM;
  const double aphi = data::CUNTHM.APHI;
  etheta.clear();
  // Inline at both lists: with a pair or two per list a call's set-up costs more than its pairs.
  auto mix = [&] [[gnu::always_inline]] (int n, const base::Array<int, 1>& list,
                                          const base::Array<double, 1>& theta, std::vector<Mix>& out) {
    // Every pair 1..np is written below, in the pair order; entry 0 is never written.
    out.resize(static_cast<std::size_t>(n * (n - 1) / 2) + 1);
    std::size_t p = 0;
    for (int a = 1; a < n; ++a) {
      const double zi = z(list(a));
      for (int b = a + 1; b <= n; ++b) {
        ++p;
        const double zj = z(list(b));
        double e = 0.0, ep = 0.0;
        if (zi != zj) etheta.get(zi, zj, w.I, aphi, e, ep);
        Mix& x = out[p];
        x.phi = theta(static_cast<int>(p)) + e;
        x.phiphi = x.phi + w.I * ep;
        x.phip = ep;
      }
    }
  };
  mix(data::CSOL2A.NPCAT, m.IPZCAT, m.PZTHC, w.MixC);
  mix(data::CSOL2A.NPANI, m.IPZANI, m.PZTHA, w.MixA);
}

void PITZGAM(base::ArrayRef<double, 1> LNG, double& LNAW) {
  static ResolvedName kWater("H2O"), kLiqmol("LIQMOL"), kIonicStrength("I");
  const auto& e = data::CSOL2E;
  const auto& pm = data::CSOL2M;
  const auto& z = data::CSOL2F.ZERM;
  auto& u = data::CUNTHM;
  const int nu = data::CSOL2A.NU;
  const int nc = data::CSOL2A.NPCAT;
  const int na = data::CSOL2A.NPANI;
  data::CSOL2A.NA = na;
  const double aphi = u.APHI;

  // Molalities.
  const double xw = vars::by_name(kWater);
  // Every species 1..nu is written below; entry 0 is never written, so it stays 0.
  w.m.resize(static_cast<std::size_t>(nu) + 1);
  auto x_of = [&](int i) {
    const auto& ix = u.IXVAR;
    return vars::outside(i, ix.extent(1)) ? 0.0 : vars::value(ix(i));
  };
  auto solute = [&](int i) { return e.IION(i) != 0 || e.IAQ(i) != 0; };
  int i1 = 0, i2 = -1;
  for (int i = 1; i <= nu; ++i) {
    const double x = x_of(i);
    w.m[static_cast<std::size_t>(i)] = solute(i) ? x * kWaterPerKg / xw : x;
    if (i >= 2 && solute(i)) {
      if (i1 == 0) i1 = i;
      i2 = i;
    }
  }
  if (nu >= 1) w.m[1] = x_of(1) * vars::by_name(kLiqmol);
  auto M = [&](int s) { return w.m[static_cast<std::size_t>(s)]; };
  double mt = 0.0;
  for (int i = i1; i >= 1 && i <= i2; ++i) {
    LNG(i) = 0.0;
    mt += M(i);
  }
  u.PZALPH(1) = 2.0;
  u.PZALPH(2) = 1.4;
  u.PZALPH(3) = 12.0;
  u.PZALPH(4) = 50.0;

  const double I = vars::by_name(kIonicStrength);
  w.I = I;
  const double sI = std::sqrt(std::max(I, 0.0));
  double Z = 0.0;
  for (int c = 1; c <= nc; ++c) Z += std::fabs(z(pm.IPZCAT(c))) * M(pm.IPZCAT(c));
  for (int a = 1; a <= na; ++a) Z += std::fabs(z(pm.IPZANI(a))) * M(pm.IPZANI(a));

  // e^(-alpha sqrt(I)) of the four alphas, for B-phi and, where the argument is not clamped,
  // for g and g'; formed for the alphas the pairs below use (a model of singly charged ions
  // uses two of them, the second only for a pair with a beta2). With the Debye-Hueckel term they are kept for the ionic strength of
  // the last call (see IonicTerms).
  IonicTerms& it = ionic_terms;
  if (it.call != data::CENGIN.NCALLS || it.bits != std::bit_cast<std::uint64_t>(I)) {
    it.call = data::CENGIN.NCALLS;
    it.bits = std::bit_cast<std::uint64_t>(I);
    std::fill(std::begin(it.formed), std::end(it.formed), false);
    it.dh = sI / (1.0 + 1.2 * sI) + 1.6666666666666667 * std::log(1.0 + 1.2 * sI);
  }
  const double* g = it.g;
  const double* gp = it.gp;
  const double* ea = it.ea;
  const auto alpha_terms = [&](int k) {
    if (it.formed[k]) return;
    it.ea[k] = std::exp(-u.PZALPH(k) * sI);
    const double a = u.PZALPH(k) * sI;
    const double x = std::clamp(a, -250.0, 250.0);
    gfun(x, x == a ? it.ea[k] : std::exp(-x), it.g[k], it.gp[k]);
    it.formed[k] = true;
  };

  // The cation-anion terms B, B_phi and B' of each pair enter F, the water sum W, SC and the
  // two ions' ln gamma right where they are formed, pair by pair in the order (c, a) with the
  // anions inside; F and W start from their Debye-Hueckel terms.
  const double dh = it.dh;
  double F = -aphi * dh;
  double W = -aphi * I * sI / (1.0 + 1.2 * sI);
  double SC = 0.0;
  for (int c = 1; c <= nc; ++c) {
    const int sc = pm.IPZCAT(c);
    // Molalities held in locals: the stores to LNG would otherwise make every M read again.
    const double mc = M(sc);
    const double zc = z(sc);
    for (int a = 1; a <= na; ++a) {
      const int sa = pm.IPZANI(a);
      const double ma = M(sa);
      const double za = std::fabs(z(sa));
      int p = 1, q = 3;
      if (zc == 2.0 && za == 2.0) {
        p = 2;
        q = 3;
      } else if (zc >= 2.0 && za >= 2.0) {
        p = 2;
        q = 4;
      }
      alpha_terms(p);
      const double b0 = pm.PZB0(c, a), b1 = pm.PZB1(c, a), b2 = pm.PZB2(c, a);
      // The second alpha's terms are formed only for a pair with a beta2 (a pair of singly
      // charged ions has none in most models). Without it, b2 * g, b2 * e^(-alpha sqrt(I)) and
      // b2 * g' are zeros whatever the values, of the sign that stands in for them here: g and
      // the exponential are positive and g' is negative wherever I > 0, where B' is formed.
      double gq = 1.0, eq = 1.0, gpq = -1.0;
      if (b2 != 0.0) {
        alpha_terms(q);
        gq = g[q];
        eq = ea[q];
        gpq = gp[q];
      }
      const double B = b0 + b1 * g[p] + b2 * gq;
      const double Bphi = b0 + b1 * ea[p] + b2 * eq;
      // B' grows like 1/sqrt(I) as I goes to 0 but enters multiplied by two molalities; at
      // zero ionic strength its contribution is 0.
      const double Bp = I > 0.0 ? (b1 * gp[p] + b2 * gpq) / I : 0.0;
      const double mcma = mc * ma;
      F += mcma * Bp;
      const double cca = pm.PZC(c, a);
      const double t = 2.0 * B + Z * cca;
      LNG(sc) += ma * t;
      LNG(sa) += mc * t;
      W += mcma * (Bphi + Z * cca);
      SC += mcma * cca;
    }
  }
  PITZHOMIX();

  // Like-charge pairs: list 1 with its partner list 2 and their psi table; the pairs are
  // numbered (1,2), (1,3), ..., (2,3), ... as the tables hold them. Inline at both lists, as
  // the mixing terms above.
  auto pairs = [&] [[gnu::always_inline]] (int n1, const base::Array<int, 1>& l1, int n2,
                                            const base::Array<int, 1>& l2, const std::vector<Mix>& mix,
                                            const base::Array<double, 2>& psi) {
    int p = 0;
    for (int c = 1; c < n1; ++c) {
      const int s1 = l1(c);
      const double m1 = M(s1);
      for (int d = c + 1; d <= n1; ++d) {
        ++p;
        const int s2 = l1(d);
        const double m2 = M(s2), m12 = m1 * m2;
        const Mix& x = mix[static_cast<std::size_t>(p)];
        F += m12 * x.phip;
        LNG(s1) += 2.0 * m2 * x.phi;
        LNG(s2) += 2.0 * m1 * x.phi;
        W += m12 * x.phiphi;
        for (int a = 1; a <= n2; ++a) {
          const int sa = l2(a);
          const double ma = M(sa);
          const double ps = psi(p, a);
          LNG(s1) += ma * m2 * ps;
          LNG(s2) += ma * m1 * ps;
          LNG(sa) += m12 * ps;
          W += m12 * ma * ps;
        }
      }
    }
  };
  pairs(nc, pm.IPZCAT, na, pm.IPZANI, w.MixC, pm.PZPSIC);
  pairs(na, pm.IPZANI, nc, pm.IPZCAT, w.MixA, pm.PZPSIA);

  // Neutral species: position n of the neutral list is species IPZNEU(n).
  const auto& neu = pm.IPZNEU;
  const int nn = neu.allocated() ? std::min<int>(data::CSOL2A.NPNEU, static_cast<int>(neu.size())) : 0;
  for (int n = 1; n <= nn; ++n) {
    const int sn = neu(n);
    if (sn < 1 || sn > nu) continue;
    const double mn = M(sn);
    for (int c = 1; c <= nc; ++c) {
      const int sc = pm.IPZCAT(c);
      const double mc = M(sc);
      const double l = pm.PZLNC(n, c);
      LNG(sc) += 2.0 * mn * l;
      LNG(sn) += 2.0 * mc * l;
      W += mn * mc * l;
      for (int a = 1; a <= na; ++a) {
        const int sa = pm.IPZANI(a);
        const double ma = M(sa);
        const double zeta = pm.PZZETA((n - 1) * nc + c, a);
        LNG(sn) += mc * ma * zeta;
        LNG(sc) += ma * mn * zeta;
        LNG(sa) += mn * mc * zeta;
        W += mn * mc * ma * zeta;
      }
    }
    for (int a = 1; a <= na; ++a) {
      const int sa = pm.IPZANI(a);
      const double l = pm.PZLNA(n, a);
      LNG(sa) += 2.0 * mn * l;
      LNG(sn) += 2.0 * M(sa) * l;
      W += mn * M(sa) * l;
    }
    for (int n2 = 1; n2 <= nn; ++n2) {
      const int sn2 = neu(n2);
      if (sn2 < 1 || sn2 > nu) continue;
      const double l = pm.PZLNN(n, n2);
      LNG(sn) += 2.0 * M(sn2) * l;
      W += mn * M(sn2) * l;
    }
  }

  for (int i = i1; i >= 1 && i <= i2; ++i) LNG(i) += z(i) * z(i) * F + std::fabs(z(i)) * SC;
  LNAW = mt > 0.0 ? -0.0180153 * (mt + 2.0 * W) : 0.0;
}

double pitzer_lnaw_scaled(double f) {
  static ResolvedName kIonicStrength("I");
  const auto& e = data::CSOL2E;
  const int nu = data::CSOL2A.NU;
  const auto& ix = data::CUNTHM.IXVAR;
  // The variables changed, each once (a variable two species shared would be scaled twice),
  // with the values they held.
  std::vector<std::pair<int, double>> kept;
  auto scale = [&](int iv) {
    if (iv <= 0) return;
    for (const auto& k : kept)
      if (k.first == iv) return;
    const double v = vars::value(iv);
    kept.emplace_back(iv, v);
    vars::set(iv, v * f);
  };
  for (int i = 2; i <= nu; ++i)
    if ((e.IION(i) != 0 || e.IAQ(i) != 0) && !vars::outside(i, ix.extent(1))) scale(ix(i));
  scale(kIonicStrength.number());
  std::vector<double> lng(static_cast<std::size_t>(nu) + 1, 0.0);
  double lnaw = 0.0;
  PITZGAM(base::ArrayRef<double, 1>(lng.data(), static_cast<base::idx>(lng.size())), lnaw);
  for (const auto& k : kept) vars::set(k.first, k.second);
  return lnaw;
}

}  // namespace elec
