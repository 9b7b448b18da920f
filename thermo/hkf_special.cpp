/*
 * Evaluates volume, heat capacity, enthalpy and Gibbs energy of the species listed in MSESST and
 * leaves them in the work vector WHKF. HREFAQ has to come first after a model is read, since it
 * stores the polynomial's temperature limits and shifts the reference enthalpies. After that,
 * mse_special_row finds a species' row and mse_special_property evaluates it from the reference
 * values already loaded in WHKF. The excess terms are kept in saved sets, keyed by temperature and
 * pressure in EXSVKY.
 */
#include "thermo/hkf_special.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/records.hpp"
#include "thermo/cache.hpp"
#include "thermo/hkf.hpp"
#include "thermo/liqden.hpp"
#include "thermo/mse_setup.hpp"
#include "thermo/stdstate.hpp"
#include "thermo/stdstate_reuse.hpp"

namespace elec {

namespace {

constexpr double kR = 1.9872;
constexpr double kTr = 298.15;
// ln 55.508250191225926: the molality to mole-fraction scale of the special species.
constexpr double kLn55 = 4.016531661798922;

double& W(int i) { return data::CSOL18.WHKF(i); }

// Upper temperature of the polynomial: the species' own limit, else 98 % of the row's limit,
// else -1 (none).
double cap(int ispec, int j) {
  const auto& tmax = data::CSOL18.TMAXSP;
  if (tmax.allocated() && ispec <= tmax.size() && tmax(ispec) > 5.0) return tmax(ispec);
  const auto& tl = data::CSOL128A.MSESTL;
  if (tl.allocated() && j <= tl.size() && tl(j) > 1.0) return 0.9800000190734863 * tl(j);
  return -1.0;
}

// The excess terms E_H and E_G of column c at (T, P), through saved set s (1: Tr and P_v, 2: T
// and P_v, 3: T and P). Zero for a species outside the model's excess tables.
void excess(int s, int c, double T, double P, double& eh, double& eg) {
  eh = eg = 0.0;
  auto& m = data::CMSE17;
  if (c < 1 || !m.EXHMSE.allocated() || !m.EXGMSE.allocated() || c > m.EXHMSE.size() ||
      c > m.EXGMSE.size())
    return;
  auto& hs = s == 1 ? m.EXHSV1 : s == 2 ? m.EXHSV2 : m.EXHSV3;
  auto& gs = s == 1 ? m.EXGSV1 : s == 2 ? m.EXGSV2 : m.EXGSV3;
  const bool saved = hs.allocated() && gs.allocated() && hs.size() >= m.EXHMSE.size() &&
                     gs.size() >= m.EXGMSE.size();
  auto& key = data::CENGIN.EXSVKY;
  // The tolerance is finer than the spacing of doubles (3e-14 against 5.7e-14 at 298.15 K), so a
  // set is reused only at exactly the same state. A zero key never matches, and IMODSS of 2 or
  // more forces a new evaluation.
  if (saved && data::CUNTHM.IMODSS < 2 && std::fabs(key(1, s) - T) <= 1e-16 * T &&
      std::fabs(key(2, s) - P) <= 1e-16 * P && key(1, s) > 0.0) {
    m.EXHMSE(c) = hs(c);
    m.EXGMSE(c) = gs(c);
  } else {
    AMSEEXC(0, T, P);
    if (saved) {
      for (int i = 1; i <= m.EXHMSE.size(); ++i) hs(i) = m.EXHMSE(i);
      for (int i = 1; i <= m.EXGMSE.size(); ++i) gs(i) = m.EXGMSE(i);
      key(1, s) = T;
      key(2, s) = P;
    }
  }
  eh = m.EXHMSE(c);
  eg = m.EXGMSE(c);
}

}  // namespace

double liquid_volume(double T, double P, int ISPEC) {
  const int c = mse_column(ISPEC);
  double v = 0.0;
  if (c < 1) return v;
  const auto& vt = data::CSOL147.VTRPAR;
  const auto& ld = data::CSOL147.LDENC;
  if (data::CUNTHM.IMODTYP == 1 && data::CUNTHM.IMODSW == 0 && vt.allocated() && c <= vt.extent(2) &&
      std::fabs(vt(1, c)) > 1e-20)
    LDENEQ2(1, T, P, ISPEC, v);
  // Zero means no volume yet, so this equation is also tried when the cubic ran but left v at
  // zero.
  if (v == 0.0 && ld.allocated() && c <= ld.extent(2) && std::fabs(ld(1, c)) > 1e-20) LDENEQ(T, ISPEC, v);
  return v;
}

int mse_special_row(int ISPEC) {
  const auto& u = data::CUNTHM;
  const auto& t = data::CSOL128A.MSESST;
  if (u.NMSESS <= 0 || u.IMODTYP != 1 || !t.allocated() || t.extent(1) < 8) return 0;
  const int n = std::min<int>(u.NMSESS, static_cast<int>(t.extent(2)));
  for (int j = 1; j <= n; ++j)
    if (std::lround(t(1, j)) == ISPEC) return j;
  return 0;
}

double mse_vapour_pressure(int ISPEC, double T, double P) {
  const int c = mse_column(ISPEC);
  const auto& vp = data::CSOL2G.VPCOEF;
  const auto& flag = data::CSOL2G.IVPFLG;
  // A column outside the coefficient table (or no flag for it) has no equation.
  if (c < 1 || !vp.allocated() || vp.extent(1) < 5 || c > vp.extent(2) || !flag.allocated() ||
      c > flag.size() || flag(c) == 0)
    return P;
  bool any = false;
  // Five zero coefficients would give exp(0) / 100000 = 1e-5 bar; returning P instead makes the (P
  // - pv) term of the Gibbs energy vanish.
  for (int k = 1; k <= 5; ++k) any = any || vp(k, c) != 0.0;
  if (!any) return P;
  return std::exp(vp(1, c) + vp(2, c) / T + vp(3, c) * std::log(T) + vp(4, c) * std::pow(T, vp(5, c))) /
         100000.0;
}

bool mse_special_property(double T, double P, int ICODE, int ISPEC, int J) {
  if (ICODE == 6 && data::CENGIN.IGMSE < 1) return false;
  if (ICODE != 2 && ICODE != 3 && ICODE != 5 && ICODE != 6) return false;
  const auto& row = data::CSOL128A.MSESST;
  const int c = mse_column(ISPEC);
  if (ICODE == 2) {
    const double v = liquid_volume(T, P, ISPEC);
    W(11) = v;
    return true;
  }
  // The polynomial in the species' temperature: below 5 K the evaluation is at 5 K, as the HKF
  // equations are.
  const double t = std::max(T, 5.0);
  const double c1 = row(2, J), c2 = row(3, J), c3 = row(4, J), c4 = row(5, J), c5 = row(6, J);
  auto cp = [&](double x) { return c1 + x * (c2 + x * (c3 + x * (c4 + x * c5))); };
  // Antiderivative of cp without a constant: A(x) - A(kTr) is the polynomial's enthalpy change
  // from 298.15 K.
  auto A = [&](double x) {
    return x * (c1 + x * (c2 / 2.0 + x * (c3 / 3.0 + x * (c4 / 4.0 + x * c5 / 5.0))));
  };
  const double tl = cap(ISPEC, J);
  const bool above = tl > 0.0 && tl < t;
  const double tt = above ? tl : t;
  if (ICODE == 3) {
    W(12) = cp(tt);
    return true;
  }
  const double pv = mse_vapour_pressure(ISPEC, t, P);
  double ehr = 0.0, egr = 0.0, eh = 0.0, eg = 0.0;
  excess(1, c, kTr, pv, ehr, egr);
  excess(2, c, t, pv, eh, eg);
  if (ICODE == 5) {
    // Past the limit cp stays at its value at tl: with tl 600 K and t 650 K, A runs to 600 K and
    // 50 cp(600) is added.
    const double ext = above ? cp(tl) * (t - tl) : 0.0;
    W(14) = ext + A(tt) - A(kTr) + W(17) + kR * kTr * kTr * ehr - kR * t * t * eh;
    return true;
  }
  // Gibbs energy by Gibbs-Helmholtz from the reference Gibbs energy, with the reference
  // enthalpy G_r + Tr S_r.
  const double gr = W(16), sr = W(18);
  // a0 is the constant part of the enthalpy, H(x) = a0 + A(x) - R x^2 E_H(x). Integrating H / x^2
  // from kTr to t turns a0 into L, A into Jt and the excess part into the eg - egr term of B.
  const double a0 = sr * kTr + gr + kR * kTr * kTr * ehr - A(kTr);
  const double B = gr * t / kTr + kR * t * (eg - egr);
  const double L = a0 * (1.0 - t / kTr);
  auto integral = [&](double x) {  // the polynomial part of the integral of H / t^2, times t
    return c1 * std::log(x / kTr) + c2 * (x - kTr) / 2.0 + c3 * (x * x - kTr * kTr) / 6.0 +
           c4 * (x * x * x - kTr * kTr * kTr) / 12.0 + c5 * (x * x * x * x - kTr * kTr * kTr * kTr) / 20.0;
  };
  double Jt = 0.0;
  if (!above) {
    Jt = t * integral(t);
  } else {
    const double cpl = cp(tl);
    // Above tl the polynomial enthalpy continues as A(tl) + cpl (x - tl), which over x^2
    // integrates to a logarithm and a 1/x term.
    Jt = t * (integral(tl) + cpl * std::log(t / tl) - (A(tl) - cpl * tl) * (1.0 / t - 1.0 / tl));
  }
  double vl = 0.0;
  const auto& ld = data::CSOL147.LDENC;
  if (c > 0 && ld.allocated() && c <= ld.extent(2) && std::fabs(ld(1, c)) > 1e-20) LDENEQ(t, ISPEC, vl);
  double ehp = 0.0, egp = 0.0;
  excess(3, c, t, P, ehp, egp);
  // The volume term carries the liquid from pv to P: 18 cm3/mol over 10 bar is 18 J, or 4.3
  // cal/mol.
  W(13) = B - Jt + L + vl * 1e-6 * (P - pv) * 100000.0 / 4.184 + kR * t * (egp - eg) + kR * t * kLn55;
  return true;
}

void HREFAQ() {
  auto& u = data::CUNTHM;
  if (u.NMSESS == 0 || u.IMODTYP != 1) return;
  const int nu = data::CSOL2A.NU, np = data::CSOL2A.NP;
  const auto& names = data::CSOL2J.VNAME;
  auto& row = data::CSOL128A.MSESST;
  auto& tl = data::CSOL128A.MSESTL;
  const auto& crit = data::CSOL2G.CRITSP;
  for (int i = 1; i <= nu; ++i) {
    const int j = mse_special_row(i);
    if (j == 0) continue;
    const std::string name(names(i).view());
    const std::size_t at = name.find("AQ ");
    // A name starting "CO2AQ " looks for "CO2VAP"; a name without "AQ " looks for plain "VAP".
    const std::string partner = (at == std::string::npos ? std::string() : name.substr(0, at)) + "VAP";
    for (int k = 2; k <= np + 1 && k <= nu; ++k) {
      if (!(names(k) == partner.c_str())) continue;
      // The limit is stored before the enthalpy below is evaluated, because cap reads it there.
      if (crit.allocated() && k - 1 <= crit.extent(2) && tl.allocated() && j <= tl.size())
        tl(j) = crit(1, k - 1);
      break;
    }
    const double ts = row(7, j), hs = row(8, j);
    if (!(ts > 10.0) || !(std::fabs(hs) > 1e-8)) continue;
    stdstate::load_hkf_record(i);
    QOHKFX(ts, 1.01325, 5, i);
    const double h = W(14);
    // The reference enthalpy is a plain addend of h, so h - W(17) is the rest. With hs -60000, h
    // -49000 and W(17) -50000 the rest is 1000, and the new reference -61000 gives -60000 at ts.
    W(17) = hs - (h - W(17));
    data::CSOL2F.HKF(10, i) = W(17);
    // Clearing the matching temperature makes a later call skip this row, so the shift is applied
    // once.
    row(7, j) = 0.0;
    // The cached and kept results of the species were formed with the old reference.
    stdstate_reuse::forget();
    auto& c = data::CSOL146;
    if (c.HKFCT.allocated() && i <= c.HKFCT.extent(1))
      for (int code = 1; code <= c.HKFCT.extent(2); ++code)
        for (int s = 1; s <= c.HKFCT.extent(3); ++s) c.HKFCT(i, code, s) = 0.0;
    cache::note_cleared();
  }
}

}  // namespace elec
