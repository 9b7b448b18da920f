/*
 * Gives the logarithmic activity coefficients of a mixed-solvent liquid, raw and relative to a
 * reference state. AMSET prepares the model on first use, takes the reference values from a
 * one-state cache or recomputes them, then subtracts them from the raw sum that AMSEGMTT assembles
 * out of the long-, middle- and short-range terms. The cache and the separate terms live in the
 * shared CMSE19 record.
 */
#include "thermo/mse.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "thermo/mse_setup.hpp"
#include "thermo/mse_terms.hpp"

namespace elec {

void AMSET(double T, double P, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> LNG,
           base::ArrayRef<double, 1> LNGRAW) {
  mse_first_use();
  auto& g = data::CMSE19;
  for (auto* v : {&g.GAMLR, &g.GAMMR, &g.GAMSR, &g.GAMREF, &g.GREF1, &g.GREF3, &g.GREF4}) v->fill(0.0);
  const int n = data::PROBQO.NMSE;
  double S = 0.0;
  for (int i = 1; i <= data::CENGIN.NMSENEU; ++i) S += X(i);
  // The negated test also stops on a NaN sum; LNG and LNGRAW then stay untouched, while the
  // record's terms have already been cleared.
  if (!(S > 0.0)) return;
  const double pb = 10.0 * P;
  // The reference values depend on T and P only: kept from the last state within 1e-10.
  const bool same = std::fabs(pb - g.PREFC) / (pb + g.PREFC) < 1e-10 && std::fabs(T - g.TREFC) / (T + g.TREFC) < 1e-10;
  if (same) {
    // Only the sum is restored here: GREF1, GREF3 and GREF4 keep the zeros set above.
    for (int i = 1; i <= n; ++i) g.GAMREF(i) = g.GREFSV(i);
  } else {
    AMSEGM0(T, pb, g.GAMREF.ref(), g.GREF1.ref(), g.GREF3.ref(), g.GREF4.ref());
    g.TREFC = T;
    g.PREFC = pb;
    for (int i = 1; i <= n; ++i) g.GREFSV(i) = g.GAMREF(i);
  }
  AMSEGMTT(T, pb, X, LNGRAW, g.GAMLR.ref(), g.GAMMR.ref(), g.GAMSR.ref());
  LNG(1) = LNGRAW(1) - g.GAMREF(1);
  // A negative fraction gives 0 instead of a referenced value.
  for (int i = 2; i <= n; ++i) LNG(i) = X(i) >= 0.0 ? LNGRAW(i) - g.GAMREF(i) : 0.0;
}

void AMSEGMTT(double T, double P, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> LNG,
              base::ArrayRef<double, 1> LR, base::ArrayRef<double, 1> MR, base::ArrayRef<double, 1> SR) {
  const int n = data::PROBQO.NMSE;
  const std::size_t nn = static_cast<std::size_t>(std::max(n, 1));
  // Kept between calls (the activity coefficients of a mixed-solvent liquid are formed at every
  // residual evaluation): each is filled anew at every call.
  static thread_local std::vector<double> dds, dd, des;
  for (auto* b : {&dds, &dd, &des}) b->assign(nn, 0.0);
  const Vec1 DDS(dds.data(), n), DD(dd.data(), n), DES(des.data(), n);
  double D = 0.0, ES = 0.0, DS = 0.0, AX = 0.0;
  AMSEGET(T, P, X, D, ES, DS, DDS, DD, DES, AX);
  double I = 0.0;
  for (int i = 1; i <= n; ++i) I += X(i) * 0.5 * data::CMSE11.ZMSE(i) * data::CMSE11.ZMSE(i);
  AMSEGM1(X, I, D, DS, DDS, DD, AX, LR);
  AMSEGM32(T, P, X, MR);
  AMSEGM4(T, P, X, SR);
  for (int i = 1; i <= n; ++i) LNG(i) = LR(i) + MR(i) + SR(i);
}

}  // namespace elec
