/*
 * Computes the conductances of two ions at finite concentration from their limiting values. MSA,
 * for water, obtains permittivity and viscosity itself, while MSACON takes them from the caller;
 * both go through msa_eval to msa_pair with their own constant set. There the screening parameter
 * is solved first, as the root of MSAGAM, and the relaxation and electrophoretic corrections are
 * then built from it. If the formulas give no number, both ions keep their limiting conductances.
 */
#include "transport/msa.hpp"

#include <cmath>

#include "transport/numerics.hpp"
#include "transport/water_link.hpp"

namespace elec {

using tr::sp;

// Residual whose root in G is the screening parameter. REC holds, in pairs, diameters,
// concentrations and charges, then temperature and permittivity; slots 9 and 10 are outputs. At G
// = 0 the residual is a scaled sum of squares, and -4 G^2 drives it negative for large G, which
// gives the root search its change of sign.
double MSAGAM(double G, VecR REC, int NREC, int& IFLAG, int IDUM) {
  constexpr double pi = 3.1415927, c1 = 2099818.0;
  // Takes mol/L to particles per cubic angstrom, the unit that matches diameters in angstrom.
  const double na = sp(6.02252e-4f);
  IFLAG = 0;
  const double sig[2] = {REC(1), REC(2)};
  const double rho[2] = {REC(3) * na, REC(4) * na};
  const double z[2] = {REC(5), REC(6)};
  const double t = REC(7), eps = REC(8);
  double s3 = 0.0, om = 0.0, pn = 0.0;
  for (int k = 0; k < 2; ++k) s3 += rho[k] * sig[k] * sig[k] * sig[k];
  const double delta = 1.0 - (pi / 3.0) * s3;
  for (int k = 0; k < 2; ++k) {
    const double d = 1.0 + G * sig[k];
    om += rho[k] * sig[k] * sig[k] * sig[k] / d;
    pn += rho[k] * sig[k] * z[k] / d;
  }
  om = 1.0 + (pi / (2.0 * delta)) * om;
  pn /= om;
  // Overwritten on every call, so after a root search these slots hold the values of the last G
  // tried.
  REC(9) = pn;
  REC(10) = delta;
  double sum = 0.0;
  for (int k = 0; k < 2; ++k) {
    const double q = (z[k] - (pi / (2.0 * delta)) * pn * sig[k] * sig[k]) / (1.0 + G * sig[k]);
    sum += rho[k] * q * q;
  }
  return (c1 / (eps * t)) * sum - 4.0 * G * G;
}

// Integrand of the exponential integrals that e1 has ROMBRG evaluate; X divides and must not be 0.
double MSAINT(double X, double K) { return std::exp(-K * X) / X; }

namespace {

// The constants of the two forms: the water form keeps them in double precision, the
// mixed-solvent form in single precision; the two also differ in the solvent-length factor
// of the relaxation field (s12 in water, s12 squared in the mixed-solvent form).
struct MsaConst {
  double k1;      // kappa^2 = k1 * sum(c z^2) / (eps T)
  double c1;      // 4 pi times the Bjerrum length times eps T
  double k3;      // Bjerrum length times eps T
  double k4;      // 1 / k3
  double na;      // number density per mol/L (electrophoretic term)
  double na4;     // na / 4 of the effective screening parameter
  double k7;      // electrophoretic prefactor
  double pi;
  double tiny;
  double tol;
  bool fx_squared;
};

const MsaConst kWater{1264.6196, 2099818.0, 167098.21, 5.9845047e-6, 6.02252e-4, 6.02252e-4 / 4.0,
                      0.16401606, 3.1415927, 1e-35, 1e-6, false};
const MsaConst kMixed{sp(1264.6196f), 2099818.0, sp(167098.21f), sp(5.9845047e-6f),
                      sp(6.02252e-4f), 0.00015056300617288798, sp(0.16401606f), sp(3.1415927f),
                      sp(1.0e-35f), sp(1.0e-6f), true};

double e1(double s12, double b) {
  double r = 0.0;
  ROMBRG(MSAINT, s12, b, r, TRAPRF);
  return r;
}

// The model for one pair; returns false when the state is degenerate (the formulas give no
// number), in which case the caller keeps the limiting conductances.
bool msa_pair(const MsaConst& C, double T, const double* x, const double* rad, const double* z,
              const double* lam0, double eps, double eta, double* out) {
  // The inputs are radii; the formulas below work with diameters.
  const double sig[2] = {2.0 * rad[0], 2.0 * rad[1]};
  double s = x[0] * z[0] * z[0] + x[1] * z[1] * z[1];
  double ss = x[0] * z[0] * z[0] * sig[0] + x[1] * z[1] * z[1] * sig[1];
  if (s <= sp(1.0e-35f)) {
    // Without ions the concentration weights vanish and sbar would be 0/0, so the charges alone
    // serve as weights.
    s = z[0] * z[0] + z[1] * z[1];
    ss = z[0] * z[0] * sig[0] + z[1] * z[1] * sig[1];
  }
  const double sbar = ss / s;
  const double et = eps * T;
  const double kappa = std::sqrt(C.k1 * s / et);
  // Exact root for ions of equal diameter, where 2 gam (1 + gam sbar) = kappa. For sbar = 4 and
  // kappa = 0.3 it gives 0.105. It sets the search interval below and is the last resort.
  const double gam0 = (std::sqrt(1.0 + 2.0 * kappa * sbar) - 1.0) / (2.0 * sbar);

  double rec[10] = {sig[0], sig[1], x[0], x[1], z[0], z[1], T, et / T, 0.0, 0.0};
  // Stores eps as given, since et / T may differ from it by rounding.
  rec[7] = eps;
  auto resid = [&rec](double g) {
    int flag = 0;
    return MSAGAM(g, VecR(rec, 10), 10, flag, 1);
  };
  int ierr = 0;
  double gam = ZROOT(resid, 0.0, 4.0 * gam0, C.tol, ierr);
  // A failed search is repeated over an interval five times as wide; if that fails too, the
  // estimate gam0 is used.
  if (ierr == 1) gam = ZROOT(resid, 0.0, 20.0 * gam0, C.tol, ierr);
  if (ierr == 1) gam = gam0;
  // Must be read after the search, because resid fills these slots as a side effect.
  const double pn = rec[8], delta = rec[9];

  // No screening means no correction, and K below divides by gam.
  if (std::fabs(gam) < C.tiny) {
    out[0] = lam0[0];
    out[1] = lam0[1];
    return true;
  }
  const double az[2] = {std::fabs(z[0]), std::fabs(z[1])};
  // Screening parameter weighted by the ions' mobilities. For a 1:1 pair at equal concentrations
  // it equals kappa / sqrt(2). Both limiting conductances and charges must be nonzero here;
  // PRECON1 leaves out pairs that fail this.
  const double w = std::sqrt(C.k1 * (x[0] * az[0] * lam0[0] + x[1] * az[1] * lam0[1]) /
                             (et * (lam0[0] / az[0] + lam0[1] / az[1])));
  double e = 0.0;
  for (int k = 0; k < 2; ++k)
    e += z[k] * z[k] * x[k] * std::exp(clip80(-w * sig[k])) / ((1.0 + gam * sig[k]) * (1.0 + gam * sig[k]));
  const double g = (C.c1 / et) * 0.5 * e;
  const double G = z[0] * z[1] * C.k3 / (et * (1.0 + gam * sig[0]) * (1.0 + gam * sig[1]));
  const double s12 = 0.5 * (sig[0] + sig[1]);
  const double D = clip80(w * s12);
  const double E0 = std::exp(-D);
  const double m = E0 / (w * w + 2.0 * gam * w + 2.0 * gam * gam - g);
  const double shD = std::sinh(D), chD = std::cosh(D);
  const double len = C.fx_squared ? s12 * s12 : s12;
  const double a = shD / D - C.k4 * et / (z[0] * z[1]) * D * len * (chD / D - shD / (D * D));
  // First part of dX, the relative relaxation correction that both ions share.
  double dX = w * G * m * (w * w / 3.0) * a;

  double sumk = 0.0;
  for (int k = 0; k < 2; ++k)
    sumk += z[k] * z[k] * x[k] * sig[k] / ((1.0 + gam * sig[k]) * (1.0 + gam * sig[k]));
  const double K = 2.0 * gam * (1.0 + (C.na4 / gam) * (C.c1 / et) * sumk);
  const double o = chD + (K / w) * shD;

  // Degenerate states: K = w divides by zero, s12 (K - w) <= -1 has no logarithm.
  if (K == w || s12 * (K - w) <= -1.0) return false;

  // The exponentials below offset the decay of these integrands at contact: exp(2 K s12) times
  // exp(-(w + 2K) s12) leaves exp(-w s12).
  const double Ea = e1(s12, w + 2.0 * K);
  const double Eb = e1(s12, 2.0 * w + K);
  const double Ec = e1(s12, w + K);
  const double Ed = e1(s12, K);
  const double Ee = e1(s12, 2.0 * K);

  const double O = clip80(2.0 * K * s12), P = clip80(K * s12), R = clip80(-2.0 * D),
               S = clip80(s12 * (K - w));
  const double eO = std::exp(O), eP = std::exp(P), eR = std::exp(R), eS = std::exp(S);
  const double K2 = K * K, w2 = w * w, s122 = s12 * s12;
  const double a5 = (2.0 * K - w) * s12 + 1.0;
  const double a7 = 0.25 * E0 / (K2 * s122);
  const double T1 = 0.25 * (w2 / K2) * eO * Ea + a5 * a7;
  // This term, ratio and G2 all divide by a difference of K and w or of their squares, which is
  // why K == w has already been turned away.
  const double T2 = w * o / (K - w);
  const double T3 = (K2 - 2.0 * w2) * 0.5 / (w * (w + K)) * eP * Eb -
                    eR * (1.0 + P) * 0.5 / (w * (w + K) * s122);
  const double T4 = 0.25 * (K2 - w2) * (K2 - w2) / (K2 * w2) * eP * Ec;
  const double T5 = 0.25 * (K2 / w2) * eS * Ed * (D + 1.0);
  const double ratio = (w2 + K2) / (K2 - w2);
  const double Y1 = -(w2 * a / 3.0) * G * G *
                    (ratio * T1 + T2 * T3 + (T4 - T5 + a7 * (K2 * K * s122 / w + S + 1.0)) * (1.0 + P));
  const double bJ = 1.0 + P + K2 * s122 / 3.0;
  const double bL = eS * (K2 / w2) * Ed * (D + 1.0);
  const double Z1 = bJ * (bL - E0 * K2 / (w * (w + K)) - (K2 / w2) * Ec + ((2.0 * K2 - w2) / K2) * eP * Ec -
                          (S + 1.0) * E0 / (K2 * s122) - E0 * K / (w + K)) +
                    a5 * E0 / (K2 * s122) - ((4.0 * K2 - w2) / K2) * eO * Ea;
  // Y1 is of second order in G; the last term scales with k7 / eta and so couples relaxation with
  // the electrophoretic effect.
  dX = dX + Y1 -
       gam * gam * C.k7 * G * 0.25 / (eta * (lam0[0] / az[0] + lam0[1] / az[1])) * a * Z1;

  const double f = 1.0 / ((1.0 + sig[0] * gam) * (1.0 + sig[1] * gam));
  const double H = 0.25 * f * (chD - shD / D) * w2 * w * m;
  double G2 = G * w2 * f * 0.125 / ((K2 - w2) * s122);
  // In d, c and X a term is set to 0 outright when one of its factors has vanished.
  const double d = std::fabs(o) < C.tiny ? 0.0 : -o * (S + 1.0) * std::exp(-D);
  const double c = (std::fabs(K) < C.tiny || s12 < C.tiny || std::fabs(Ee) < C.tiny)
                       ? 0.0
                       : -2.0 * K2 * s122 * eO * Ee;
  const double X = (std::fabs(o) < C.tiny || w2 + K2 < C.tiny || s12 < C.tiny || std::fabs(Ec) < C.tiny)
                       ? 0.0
                       : o * (w2 + K2) * s122 * eP * Ec;
  G2 = G2 * (1.0 + O + d + c + X);

  for (int k = 0; k < 2; ++k) {
    double sj = 0.0;
    for (int j = 0; j < 2; ++j) {
      const double sjk = 0.5 * (sig[j] + sig[k]);
      sj += C.na * x[j] * z[j] * sjk * sjk;
    }
    const double onep = 1.0 + gam * sig[k];
    // Electrophoretic correction of ion k. Its first part divides by lam0[k], so after the
    // multiplication below it shifts the conductance by an amount independent of lam0[k]; G2 and H
    // are common to both ions.
    const double dv = -(C.k7 * az[k] / (eta * lam0[k])) *
                          (gam / onep + C.pi * pn * sig[k] / (2.0 * delta * z[k] * onep) + (C.pi / z[k]) * sj) +
                      G2 + H;
    // The two corrections multiply: lam0 = 50, dv = -0.1 and dX = -0.05 give 50 * 0.9 * 0.95 =
    // 42.75.
    out[k] = (1.0 + dv) * lam0[k] * (1.0 + dX);
  }
  // Overflow or an invalid operation further up shows here, and one bad value rejects the pair.
  return std::isfinite(out[0]) && std::isfinite(out[1]);
}

void msa_eval(const MsaConst& C, double T, const double* x, const double* rad, const double* z,
              const double* lam0, double eps, double eta, double* out) {
  if (!msa_pair(C, T, x, rad, z, lam0, eps, eta, out)) {
    // out may already hold numbers from the failed attempt, so both entries are replaced together.
    out[0] = lam0[0];
    out[1] = lam0[1];
  }
}

}  // namespace

void MSA(double T, VecR X, VecR SIG, VecR Z, VecR LAM0, VecR LAM) {
  double eps = 0.0, eta = 0.0;
  H2ODIE(T, eps);
  H2OVIS(T, eta);
  // SIG carries radii, as R does in MSACON. The inputs are copied and LAM is written only at the
  // end, so LAM may share storage with LAM0.
  const double x[2] = {X(1), X(2)}, r[2] = {SIG(1), SIG(2)}, z[2] = {Z(1), Z(2)}, l0[2] = {LAM0(1), LAM0(2)};
  double out[2];
  msa_eval(kWater, T, x, r, z, l0, eps, eta, out);
  LAM(1) = out[0];
  LAM(2) = out[1];
}

void MSACON(double T, VecR CONC, VecR R, VecR Z, VecR L0, double EPS, double ETA, VecR OUT) {
  const double x[2] = {CONC(1), CONC(2)}, r[2] = {R(1), R(2)}, z[2] = {Z(1), Z(2)}, l0[2] = {L0(1), L0(2)};
  double out[2];
  // ETA must be in Pa s, as for the other viscosity inputs of the model.
  msa_eval(kMixed, T, x, r, z, l0, EPS, ETA, out);
  OUT(1) = out[0];
  OUT(2) = out[1];
}

}  // namespace elec
