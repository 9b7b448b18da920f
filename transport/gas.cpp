/*
 * Computes gas-mixture viscosity, thermal conductivity and diffusivities along three paths that do
 * not call one another. MIX_VISCOSITY collects species constants, has MIXING_LUCAS reduce them to
 * pseudo-critical values, and lets HPVSZ2 carry the low-pressure result to the actual pressure.
 * THERMCOND_CHUNG does the same through MIXING_CHUNG, but takes its dilute-gas viscosity from the
 * caller. MUTUAL_DIFF works from the model tables alone and leaves its pair matrix in the shared
 * DIFFUSD record. The first two keep static work buffers, so concurrent calls to either would
 * overwrite each other's data.
 */
#include "transport/gas.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "transport/engine_data.hpp"
#include "transport/numerics.hpp"

namespace elec {

using tr::sp;

namespace {
// Chung coefficients a, b, c, d of B1..B7 (single precision).
const float kChung[7][4] = {{2.4166f, 0.74824f, -0.91858f, 121.72f},  {-0.50924f, -1.5094f, -49.991f, 69.983f},
                            {6.6107f, 5.6207f, 64.760f, 27.039f},     {14.546f, -8.9139f, -5.6379f, 74.344f},
                            {0.79274f, 0.82019f, -0.69369f, 6.3173f}, {-5.8634f, 12.801f, 9.5893f, 65.529f},
                            {91.089f, 128.11f, -54.217f, 523.81f}};
}  // namespace

// Averages Tc, Zc, Vc and the molar mass by mole fraction, then derives the critical pressure from
// those averages as R Tcm Zcm / Vcm (R in cm3 bar/(mol K)). PC itself is not read.
void MIXING_LUCAS(int N, VecR Y, VecR TC, VecR PC, VecR VC, VecR ZC, VecR M, double& TCM, double& PCM, double& VCM,
                  double& ZCM, double& MM) {
  TCM = ZCM = VCM = MM = 0.0;
  for (int k = 1; k <= N; ++k) {
    TCM += Y(k) * TC(k);
    ZCM += Y(k) * ZC(k);
    VCM += Y(k) * VC(k);
    MM += Y(k) * M(k);
  }
  PCM = VCM > 0.0 ? 83.1415926 * TCM * ZCM / VCM : 0.0;
}

// Z1 is the low-pressure reduced viscosity with FP0 and FQ0 already multiplied in. Z2 is its value
// at PR, and FP and FQ rescale those two corrections for the density effect.
void HPVSZ2(double TR, double PR, double Z1, double FP0, double FQ0, double& Z2, double& FP, double& FQ) {
  if (TR <= 1.0 && PR < 0.8) {
    const double alpha = 3.262 + 14.98 * std::pow(PR, 5.508);
    const double beta = 1.390 + 5.746 * PR;
    Z2 = 0.600 + 0.760 * std::pow(PR, alpha) + (6.990 * std::pow(PR, beta) - 0.600) * (1.0 - TR);
  } else if (TR > 1.0 && TR < 40.0 && PR > 0.0 && PR <= 100.0) {
    // For TR above 1, b is positive, so the denominator below cannot vanish. As PR goes to 0 the
    // added term vanishes and Z2 returns to Z1.
    const double a = (0.001245 / TR) * std::exp(sp(5.1726f) * std::pow(TR, sp(-0.3286f)));
    const double b = a * (sp(1.6553f) * TR - sp(1.2723f));
    const double c = (sp(0.4489f) / TR) * std::exp(sp(3.0578f) * std::pow(TR, sp(-37.7332f)));
    const double d = (sp(1.7368f) / TR) * std::exp(sp(2.2310f) * std::pow(TR, sp(-7.6351f)));
    const double f = sp(0.9425f) * std::exp(-sp(0.1853f) * std::pow(TR, sp(0.4489f)));
    Z2 = Z1 * (1.0 + a * std::pow(PR, sp(1.3088f)) / (b * std::pow(PR, f) + 1.0 / (1.0 + c * std::pow(PR, d))));
  } else {
    Z2 = 1.0;
  }
  // At y = 1 both FP and FQ are 1, so corrections already inside Z1 are not applied twice. With
  // FP0 = 1.2 and y = 2, FP = (1 + 0.2 / 8) / 1.2 = 0.854.
  const double y = Z2 / Z1;
  FP = (1.0 + (FP0 - 1.0) * std::pow(y, -3.0)) / FP0;
  const double ly = std::log(y);
  FQ = (1.0 + (FQ0 - 1.0) * (1.0 / y - 0.007 * ly * ly * ly * ly)) / FQ0;
}

void MIX_VISCOSITY(double T, double P, int NP, VecR Y, double& ETA) {
  ETA = 0.0;
  bool any = false;
  for (int k = 1; k <= NP; ++k)
    if (Y(k) > 0.0) any = true;
  // The negated comparisons also turn away NaN; ETA is then left at 0.
  if (!(T > 50.0) || !(P > 0.0) || !any) return;
  auto& crit = eng::VAPCRI();
  auto& dip = eng::VAPDIP();
  auto& mw = eng::AMWSPE();
  auto& names = data::CSOL2J.VNAME;
  static std::vector<double> buf;
  buf.assign(static_cast<std::size_t>(7 * NP), 0.0);
  // These views point into buf, so they must be made after the assign, which may move its storage.
  VecR tc(buf.data(), NP), pc(buf.data() + NP, NP), vc(buf.data() + 2 * NP, NP), zc(buf.data() + 3 * NP, NP),
      m(buf.data() + 4 * NP, NP), fp0(buf.data() + 5 * NP, NP), fq0(buf.data() + 6 * NP, NP);
  for (int k = 1; k <= NP; ++k) {
    // Critical constants and dipoles are numbered by vapour species (k), molar masses and names by
    // model species (k + 1). The factor 1.01325 takes atm to bar.
    tc(k) = crit(1, k);
    pc(k) = crit(2, k) * 1.01325;
    vc(k) = data::CTRLOC.VAPCRV(1, k);
    zc(k) = pc(k) * vc(k) / (tc(k) * 83.14);
    m(k) = mw(k + 1);
  }
  double tcm, pcm, vcm, zcm, mm;
  MIXING_LUCAS(NP, Y, tc, pc, vc, zc, m, tcm, pcm, vcm, zcm, mm);
  const double xi = sp(0.176f) * std::pow(tcm / (mm * mm * mm * pcm * pcm * pcm * pcm), sp(1.0f / 6.0f));
  for (int k = 1; k <= NP; ++k) {
    const double tr = T / tc(k);
    const double mur = 52.46 * dip(k) * dip(k) * pc(k) / (tc(k) * tc(k));
    double f = 1.0;
    // The test on zc keeps the base of the fractional power positive. A reduced dipole of 0.05
    // with zc = 0.229 gives f = 1 + 30.55 * 0.063^1.72 = 1.26.
    if (mur >= 0.022 && zc(k) < 0.292) {
      f = 1.0 + 30.55 * std::pow(0.292 - zc(k), sp(1.72f)) * (mur < 0.075 ? 1.0 : std::fabs(0.96 + 0.1 * (tr - 0.7)));
    }
    fp0(k) = f;
    const int code = names(k + 1) == "HEVAP" ? 1 : (names(k + 1) == "H2VAP" ? 2 : 0);
    if (code == 0) {
      fq0(k) = 1.0;
    } else {
      const double q = code == 1 ? 1.38 : 0.76;
      // The sign is carried separately because tr - 12 can be negative and cannot take the power
      // 1/m directly; its square can. For tr = 10 and m = 4 the term is 4^0.25 = 1.41, subtracted.
      const double s = tr < 12.0 ? -1.0 : 1.0;
      fq0(k) = 1.22 * std::pow(q, sp(0.15f)) *
               (1.0 + sp(0.00385f) * std::pow((tr - 12.0) * (tr - 12.0), 1.0 / m(k)) * s);
    }
  }
  int heavy = 1;
  double ml = m(1);
  for (int k = 1; k <= NP; ++k) {
    if (m(k) > m(heavy)) heavy = k;
    ml = std::min(ml, m(k));
  }
  const double ratio = m(heavy) / ml, yh = Y(heavy);
  // Lowers the quantum factor when very unequal masses mix and the heaviest species is neither
  // scarce nor dominant. A ratio of 10 gives A = 1 - 0.01 * 7.41 = 0.926.
  const double A = (ratio > 9.0 && yh > sp(0.05f) && yh < sp(0.7f)) ? 1.0 - sp(0.01f) * std::pow(ratio, sp(0.87f)) : 1.0;
  double fpm = 0.0, fqm = 0.0;
  for (int k = 1; k <= NP; ++k) {
    fpm += Y(k) * fp0(k);
    fqm += Y(k) * fq0(k);
  }
  fqm *= A;
  const double tr = T / tcm, pr = P / pcm;
  const double z1 = (sp(0.807f) * std::pow(tr, sp(0.618f)) - sp(0.357f) * std::exp(-sp(0.449f) * tr) +
                     sp(0.340f) * std::exp(-sp(4.058f) * tr) + sp(0.018f)) *
                    fpm * fqm;
  double z2, fp, fq;
  HPVSZ2(tr, pr, z1, fpm, fqm, z2, fp, fq);
  // 1 / xi is in micropoise, and 1e-4 converts that to mPa s.
  ETA = z2 * fp * fq / xi * sp(1e-4f);
}

// Sums over all ordered pairs, i = j included, with geometric means for size and energy. A single
// species with Y = 1 gets its own constants back. Each VC must be positive even where Y is 0,
// because the dipole sum divides by the pair volume.
void MIXING_CHUNG(double T, int NP, VecR Y, VecR TC, VecR VC, VecR M, VecR CV, VecR OMEGA, VecR MU, VecR KAPPA,
                  double& TCM, double& VCM, double& MM, double& CVM, double& OMEGAM, double& SMU, double& KAPPAM) {
  double s3 = 0.0, es3 = 0.0, om = 0.0, smu = 0.0, km = 0.0, cv = 0.0, mterm = 0.0;
  auto sig = [&](int i) { return sp(0.809f) * std::pow(VC(i), sp(1.0f / 3.0f)); };
  auto eps = [&](int i) { return TC(i) / sp(1.2593f); };
  for (int i = 1; i <= NP; ++i) {
    cv += Y(i) * CV(i);
    for (int j = 1; j <= NP; ++j) {
      const double yy = Y(i) * Y(j);
      const double sij = std::sqrt(sig(i) * sig(j)), eij = std::sqrt(eps(i) * eps(j));
      const double s3ij = sij * sij * sij;
      s3 += yy * s3ij;
      es3 += yy * eij * s3ij;
      om += yy * 0.5 * (OMEGA(i) + OMEGA(j)) * s3ij;
      smu += yy * MU(i) * MU(i) * MU(j) * MU(j) / s3ij;
      km += yy * std::sqrt(KAPPA(i) * KAPPA(j));
      const double mij = 2.0 * M(i) * M(j) / (M(i) + M(j));
      mterm += yy * eij * sij * sij * std::sqrt(mij);
    }
  }
  const double em = es3 / s3;
  TCM = sp(1.2593f) * em;
  // The divisor is the cube of 0.809 in single precision, which undoes the prefactor in sig.
  VCM = s3 / 0.5294751524925232;
  const double s2 = std::pow(s3, 2.0 / 3.0);
  MM = std::pow(mterm / (em * s2), 2);
  CVM = cv;
  OMEGAM = om / s3;
  SMU = smu;
  KAPPAM = km;
}

void THERMCOND_CHUNG(double T, double V, int NP, VecR Y, double& ETA0, double& LAMBDA) {
  LAMBDA = 0.0;
  // Converted in place ahead of the early returns, so the caller's ETA0 is in Pa s even when
  // LAMBDA stays 0. Passing the same variable again would scale it twice.
  ETA0 *= 0.001;
  if (NP < 1) return;
  auto& crit = eng::VAPCRI();
  auto& dip = eng::VAPDIP();
  auto& mw = eng::AMWSPE();
  auto& hkf = data::CSOL2F.HKF;
  static std::vector<double> buf;
  buf.assign(static_cast<std::size_t>(7 * NP), 0.0);
  VecR tc(buf.data(), NP), vc(buf.data() + NP, NP), m(buf.data() + 2 * NP, NP), cv(buf.data() + 3 * NP, NP),
      om(buf.data() + 4 * NP, NP), mu(buf.data() + 5 * NP, NP), ka(buf.data() + 6 * NP, NP);
  for (int k = 1; k <= NP; ++k) {
    tc(k) = crit(1, k);
    om(k) = crit(3, k);
    vc(k) = data::CTRLOC.VAPCRV(1, k);
    m(k) = mw(k + 1);
    const int c = k + 1;
    const double cp = hkf(3, c) + hkf(4, c) * T + hkf(5, c) * T * T + hkf(11, c) / (T * T) + hkf(12, c) * T * T * T;
    // Ideal-gas Cv in J/(mol K): Cp is converted from calories, then R is subtracted.
    cv(k) = 4.184 * cp - sp(8.314f);
    mu(k) = dip(k);
    // A zero association factor makes the last column of kChung drop out of B.
    ka(k) = 0.0;
  }
  double tcm, vcm, mm, cvm, omm, smu, kam;
  MIXING_CHUNG(T, NP, Y, tc, vc, m, cv, om, mu, ka, tcm, vcm, mm, cvm, omm, smu, kam);
  // Polar quantity: the fourth power of the mixture's reduced dipole moment
  // 131.3 mu_m / sqrt(Vcm Tcm), with mu_m^4 = sigma_m^3 S_mu.
  const double mu4 = 0.5294751524925232 * vcm * smu;
  const double red = 131.3 / std::sqrt(vcm * tcm);
  const double pol = mu4 * red * red * red * red;
  double B[7];
  for (int i = 0; i < 7; ++i)
    B[i] = kChung[i][0] + kChung[i][1] * omm + kChung[i][2] * pol + kChung[i][3] * kam;
  const double y = vcm / (6.0 * V);
  // A volume at or below the packing limit has no dense-gas form.
  if (!(y < 1.0) || !(y > 0.0)) return;
  const double g1 = (1.0 - 0.5 * y) / ((1.0 - y) * (1.0 - y) * (1.0 - y));
  // The divisor normalises g2 to 1 as y goes to 0, where LAMBDA falls back to its dilute-gas term.
  const double g2 = ((B[0] / y) * (1.0 - std::exp(-B[3] * y)) + B[1] * g1 * std::exp(B[4] * y) + B[2] * g1) /
                    (B[0] * B[3] + B[1] + B[2]);
  const double tr = T / tcm;
  // The constants of the correction factor are single precision.
  const double alpha = cvm / sp(8.314f) - 1.5;
  const double beta = sp(0.7862f) - sp(0.7109f) * omm + sp(1.3168f) * omm * omm;
  const double z = 2.0 + 10.5 * tr * tr;
  const double psi = 1.0 + alpha * (sp(0.215f) + sp(0.28288f) * alpha - sp(1.061f) * beta + sp(0.26665f) * z) /
                               (sp(0.6366f) + beta * z + sp(1.061f) * alpha * beta);
  const double q = sp(0.003586f) * std::sqrt(tcm * 1000.0 / mm) / std::pow(vcm, sp(2.0f / 3.0f));
  // 1000 / mm takes g/mol to kg/mol, and 860.42065 = 3600 / 4.184 takes W/(m K) to cal/(h m K).
  LAMBDA = (sp(31.2f) * ETA0 * psi * 1000.0 / mm * (1.0 / g2 + B[5] * y) + q * B[6] * y * y * std::sqrt(tr) * g2) *
           860.42065;
}

void MUTUAL_DIFF(double T, double P, int NP, VecR Y, double RHO, double RHO1, VecR D) {
  auto& F = data::DIFFUSD;
  if (!F.DIFBIN.allocated() || F.NPDIFB != NP) {
    F.DIFBIN.reset();
    F.DIFBIN.allocate(std::max(NP, 0), std::max(NP, 0));
    F.NPDIFB = NP;
  }
  auto& bin = F.DIFBIN;
  auto& crit = eng::VAPCRI();
  auto& vol = eng::DIFVOL();
  auto& mw = eng::AMWSPE();
  double pcm = 0.0;
  for (int k = 1; k <= NP; ++k) pcm += Y(k) * 1.01325 * crit(2, k);
  // Without a pseudo-critical pressure the gas counts as ideal (no dense-gas correction).
  const double pr = pcm > 0.0 ? std::min(P / pcm, 3.0) : 0.0;
  // The cap of 3 on pr keeps this cubic positive: it is 0.086 at 3 but already negative at 3.2.
  const double fd = 1.0 + sp(0.053432f) * pr - sp(0.030182f) * pr * pr - sp(0.029725f) * pr * pr * pr;
  for (int i = 1; i <= NP; ++i)
    for (int j = 1; j <= NP; ++j) {
      const double mij = 2.0 / (1.0 / mw(i + 1) + 1.0 / mw(j + 1));
      const double s = std::pow(vol(i), sp(1.0f / 3.0f)) + std::pow(vol(j), sp(1.0f / 3.0f));
      // A pair without diffusion volumes (a model without the gas-transport values of control
      // item 100) has no Fuller coefficient: 0, not the infinity of a division by zero.
      if (!(s > 0.0)) {
        bin(i, j) = 0.0;
        continue;
      }
      const double d0 = sp(0.00143f) * std::pow(T, 1.75) / (std::sqrt(mij) * 1.01325 * s * s);
      // d0 holds at 1 atm; the density ratio carries it to the actual state, so a gas ten times
      // denser has a tenth of it before fd.
      bin(i, j) = d0 * RHO1 / RHO * fd;
    }
  int npos = 0;
  for (int k = 1; k <= NP; ++k)
    if (Y(k) > 0.0) ++npos;
  for (int k = 1; k <= NP; ++k) {
    if (!(Y(k) > 0.0)) {
      D(k) = 0.0;
    } else if (npos <= 1) {
      D(k) = bin(k, k);
    } else {
      // A partner without a coefficient (0) leaves the species without a mixture value (0).
      double s = 0.0;
      bool known = true;
      for (int j = 1; j <= NP; ++j)
        if (j != k && Y(j) > 0.0) {
          if (bin(j, k) > 0.0) s += Y(j) / bin(j, k);
          else known = false;
        }
      // Partners at 0.6 and 0.3 with coefficients 0.2 and 0.1 give s = 3 + 3 and D = 0.167.
      D(k) = known && s > 0.0 ? 1.0 / s : 0.0;
    }
  }
  for (int k = 1; k <= NP; ++k) {
    // After this loop the diagonal of bin equals D for every species: abundant ones take their
    // self coefficient, the others overwrite it with the mixture value.
    if (Y(k) >= 0.1) {
      D(k) = bin(k, k);
    } else {
      bin(k, k) = D(k);
    }
  }
  for (int k = 1; k <= NP; ++k) D(k) *= 1e-4;
  // From cm2/s to m2/s. The matrix is refilled on each call, so the factor does not accumulate.
  for (double& v : bin) v *= 1e-4;
}

}  // namespace elec
