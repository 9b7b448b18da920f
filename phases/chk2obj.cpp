// Residual equations of the two-liquid analysis: equal activities of the neutral species in both
// liquids, equal mean activities of the salts with a reference counter-ion, electroneutrality of
// liquid 1, the derived equilibria in liquid 2, balances of the zero species and of the
// components, the vapour-liquid equilibria and, with T or P unknown, the fixed vapour total.
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "phases/phases.hpp"
#include "phases/two_liquid.hpp"
#include "thermo/mse.hpp"

namespace elec {

namespace phases {

TwoLiquidActivity& two_liquid_activity() {
  static TwoLiquidActivity model = AMSET;
  return model;
}

}  // namespace phases

namespace {

constexpr double kLnGammaCap = 100.0;

// Activity coefficients of one liquid from the mixed-solvent model, capped at +-100 in
// logarithm. A liquid without material keeps its previous coefficients.
void liquid_coefficients(double T, double pmpa, int nmse, base::ArrayRef<double, 1> N, double S,
                         base::ArrayRef<double, 1> XW, base::ArrayRef<double, 1> LNG, base::ArrayRef<double, 1> WORK) {
  if (!(S > 0.0)) return;
  for (int k = 1; k <= nmse; ++k) XW(k) = N(k) / S;
  phases::two_liquid_activity()(T, pmpa, base::ArrayRef<double, 1>(XW.data(), nmse), base::ArrayRef<double, 1>(LNG.data(), nmse),
        base::ArrayRef<double, 1>(WORK.data(), nmse));
  for (int k = 1; k <= nmse; ++k) LNG(k) = std::clamp(LNG(k), -kLnGammaCap, kLnGammaCap);
}

}  // namespace

void CHK2OBJ(int ISEL, double T, double P, int, int, int, base::ArrayRef<double, 1> FEED,
             base::ArrayRef<double, 1> N1, base::ArrayRef<double, 1> N2, base::ArrayRef<double, 1> YV, int ICAT,
             int IANI, base::ArrayRef<double, 1> XW, base::ArrayRef<double, 1> F, base::ArrayRef<double, 1> LNG1,
             base::ArrayRef<double, 1> LNG2, base::ArrayRef<double, 1> WORK, base::ArrayRef<double, 1> PHI,
             base::ArrayRef<double, 1> LNKV, base::ArrayRef<int, 1> VMAP, int IFIX, base::ArrayRef<double, 1> FIX1,
             base::ArrayRef<double, 1> FIX2, int, int MODE, double VFIX, int NUNK, int, int NC,
             base::ArrayRef<int, 1> CODES, base::ArrayRef<double, 1> CTOT, int NEQR, int NR,
             base::ArrayRef<double, 2> NUR, base::ArrayRef<double, 1> G, base::ArrayRef<double, 1> LNK, int ICOL,
             int IHOLD) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& msesp = data::CMSE16.IMSEA;
  const int nmse = data::PROBQO.NMSE;
  const int np = a.NP;
  for (int r = 1; r <= NUNK; ++r) F(r) = 0.0;
  double S1 = 0.0, S2 = 0.0;
  for (int k = 1; k <= nmse; ++k) {
    S1 += N1(k);
    S2 += N2(k);
  }
  // ln x + ln gamma of species k in a liquid; only read for a positive amount.
  auto act1 = [&](int k) { return std::log(N1(k) / S1) + LNG1(k); };
  auto act2 = [&](int k) { return std::log(N2(k) / S2) + LNG2(k); };

  if (ICOL == 0 || FEED(ICOL) > 0.0) {
    if (IHOLD <= 0) {
      const double pmpa = P * 0.101325;
      if (ISEL == 0 || ISEL == 1) liquid_coefficients(T, pmpa, nmse, N1, S1, XW, LNG1, WORK);
      if (ISEL == 0 || ISEL == 2) liquid_coefficients(T, pmpa, nmse, N2, S2, XW, LNG2, WORK);
    }
    for (int k = 1; k <= nmse; ++k) {
      const int i = msesp(k);
      // A species missing from either liquid has no activity there: its residual is its amount.
      if (N1(k) <= 0.0) {
        F(k) = N1(k);
      } else if (N2(k) <= 0.0) {
        F(k) = N2(k);
      } else if (e.IION(i) < 1) {
        F(k) = act1(k) - act2(k);
      } else if (k == ICAT) {
        double q = 0.0;
        for (int j = 1; j <= nmse; ++j) q += data::CSOL2F.ZERM(msesp(j)) * N1(j);
        F(k) = q / S1;
      } else {
        const int p = data::CSOL2F.ZERM(i) > 0.0 ? IANI : ICAT;
        if (p < 1 || N1(p) <= 0.0 || N2(p) <= 0.0) {
          F(k) = 0.0;
        } else {
          const double zk = std::fabs(data::CSOL2F.ZERM(i)), zp = std::fabs(data::CSOL2F.ZERM(msesp(p)));
          F(k) = (zk * act1(p) + zp * act1(k)) - (zk * act2(p) + zp * act2(k));
        }
      }
    }
    if (MODE == 2) {
      GFREE2(T, P, G.data());
      for (int r = 1; r <= NR; ++r) {
        double s = 0.0;
        for (int k = 1; k <= nmse; ++k) s += NUR(r, k) * G(msesp(k));
        LNK(r) = -s / (1.9872 * T);
      }
    }
    for (int r = 1; r <= NR; ++r) {
      double s = -LNK(r);
      bool ok = true;
      for (int k = 1; k <= nmse && ok; ++k) {
        if (NUR(r, k) == 0.0) continue;
        if (N2(k) > 0.0) s += NUR(r, k) * act2(k);
        else ok = false;
      }
      if (ok) F(nmse + r) = s;
    }
  }

  // The vapour amount whose liquid counterpart is species k.
  auto vapour_of = [&](int k) {
    for (int v = 1; v <= np; ++v)
      if (VMAP(v) == k) return YV(v);
    return 0.0;
  };
  for (int r = NR + 1; r <= NEQR; ++r)
    for (int k = 1; k <= nmse; ++k)
      if (NUR(r, k) > 0.0) F(nmse + r) = FEED(k) - N1(k) - N2(k) - vapour_of(k);

  for (int c = 1; c <= NC; ++c) {
    double s = -CTOT(c);
    for (int k = 1; k <= nmse; ++k) {
      if (!(FEED(k) > 0.0)) continue;
      const int i = msesp(k);
      for (int j = 1; j <= 10; ++j)
        if (a.NCOMP(j, i) == CODES(c)) s += (N1(k) + N2(k)) * a.CROMP(j, i);
    }
    for (int v = 1; v <= np; ++v) {
      if (!(YV(v) > 0.0) || VMAP(v) < 1) continue;
      const int i = msesp(VMAP(v));
      if (i < 1) continue;
      for (int j = 1; j <= 10; ++j)
        if (a.NCOMP(j, i) == CODES(c)) s += YV(v) * a.CROMP(j, i);
    }
    F(nmse + NEQR + c) = s;
  }

  if (IFIX == 1)
    for (int k = 1; k <= nmse; ++k)
      if (FIX1(k) > 0.0) F(k) = N1(k) - FIX1(k);
  if (IFIX == 2)
    for (int k = 1; k <= nmse; ++k)
      if (FIX2(k) > 0.0) F(k) = N2(k) - FIX2(k);

  double Vt = 0.0;
  for (int v = 1; v <= np; ++v) Vt += YV(v);
  if (!(Vt > 0.0)) return;
  double z = 0.0, hdep = 0.0, sdep = 0.0;
  int ierr = 0;
  SRKF(T, P, YV.data(), 2, 2, PHI.data(), z, hdep, sdep, ierr);
  if (MODE == 2) CALCKX(ISEL, T, P, LNKV);
  const bool second = S1 <= S2;
  const double S = second ? S2 : S1;
  for (int v = 1; v <= np; ++v) {
    const int k = VMAP(v);
    if (!(YV(v) > 0.0) || k < 1 || !(PHI(v) > 0.0)) continue;
    const double n = second ? N2(k) : N1(k);
    if (!(n > 0.0)) continue;
    const double act = std::log(n / S) + (second ? LNG2(k) : LNG1(k));
    F(2 * nmse + v) = std::log(YV(v) / Vt) + std::log(PHI(v)) + LNKV(v) + std::log(P) - act;
  }
  if (MODE > 0 && VFIX > 0.0) F(2 * nmse + np + 1) = (Vt - VFIX) / VFIX;
}

}  // namespace elec
