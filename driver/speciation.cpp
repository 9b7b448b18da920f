/*
 * Runs the equilibrium engine for one composition and derives from its result what the driver
 * needs. SPECPT fills a SpecResult, IONLST turns that into a liquid species list, and REDOXP
 * computes a potential from it. DIFSPC chains the first two on a slightly enriched composition and
 * compares the new concentrations with the caller's to split each entity among its species. The
 * model and the entity data are read from the shared work area, where the fractions are also
 * stored.
 */
#include "driver/speciation.hpp"

#include <cmath>
#include <string>

#include "driver/console.hpp"
#include "driver/engine_api.hpp"
#include "driver/textin.hpp"
#include "driver/work.hpp"

namespace elec {

void SPECPT(int IORP, double& ORP, int NC, base::ArrayRef<const base::C16, 1> CNAM, double T,
            double P, base::ArrayRef<const double, 1> X, int IMODE, SpecResult& R, int& IFAIL) {
  DriverWork& w = dw();
  // This value remains when the calculation fails, when no potential is asked for, or when REDOXP
  // lacks a species it needs.
  ORP = -100.0;
  IFAIL = 0;
  Table<double, 1> fin(kMaxSpec);
  Table<int, 1> isol(kMaxSpec);
  if (IMODE == 1) {
    for (int i = 1; i <= std::min(NC, w.NINP); ++i) fin(i) = X(i);
  } else {
    for (int i = 1; i <= w.NINP; ++i) {
      fin(i) = 0.0;
      // An input species that no name matches stays at 0. A repeated name overwrites the earlier
      // amount, and names unknown to the model have no effect.
      for (int j = 1; j <= NC; ++j)
        if (CNAM(j).view() == w.INNAMS(i).view()) fin(i) = X(j);
    }
  }
  isol.fill(1);
  int ierr = 0;
  double spec1 = 0.0, spec2 = 0.0;
  // The engine is given the temperature in Celsius, T less 273.15.
  EQCALC(2, 0, T - static_cast<double>(273.15f), P, {fin.data(), kMaxSpec}, spec1, spec2, 0.0,
         {isol.data(), kMaxSpec}, {R.stream.data(), R.stream.size()},
         {R.spvec.data(), R.spvec.size()}, {R.act.data(), R.act.size()},
         {R.scale.data(), R.scale.size()}, {R.gibbs.data(), R.gibbs.size()}, ierr);
  if (ierr != 0) {
    IFAIL = 1;
    con_write(" Equilibrium computations failed. ");
    con_write(" Electrical conductivity will not be computed");
    return;
  }
  if (IORP == 1) REDOXP(R, T, ORP);
}

void IONLST(const SpecResult& R, int& NOUT, base::ArrayRef<base::C16, 1> ONAM,
            base::ArrayRef<double, 1> OCONC, base::ArrayRef<double, 1> OCHG) {
  DriverWork& w = dw();
  // The aqueous volume scaled by 1000, so that the division below yields mol/L.
  const double D = 1000.0 * R.stream(w.IGC(2) + 8);
  NOUT = 0;
  for (int i = 1; i <= w.NSPEC; ++i) {
    const int t = w.SPTYPE(i);
    if (t < 1 || t > 3) continue;
    if (NOUT >= ONAM.size())
      throw InputError("the speciation holds more than " + std::to_string(ONAM.size()) +
                       " water, neutral aqueous and ionic species");
    ++NOUT;
    ONAM(NOUT) = w.SPNAMS(i);
    OCHG(NOUT) = w.SPCHRG(i);
    // No aqueous volume (a failed calculation): no concentration rather than Inf or NaN.
    OCONC(NOUT) = D > 0.0 && std::isfinite(D) ? std::max(0.0, R.spvec(i) / D) : 0.0;
  }
}

bool DIFSPC(int IPT, int NC, base::ArrayRef<const base::C16, 1> CNAM, double T, double P,
            base::ArrayRef<const double, 1> COLD) {
  DriverWork& w = dw();
  Table<double, 1> xp(kMaxComp);
  // The added 1e-7 makes even a component with amount 0 change; an amount of 1 becomes 1.0020001.
  for (int k = 1; k <= NC; ++k) xp(k) = 1.002 * w.CPT(IPT, k) + 1e-7;
  SpecResult r;
  double orp = 0.0;
  int ifail = 0;
  SPECPT(0, orp, NC, CNAM, T, P, {xp.data(), kMaxComp}, 0, r, ifail);
  if (ifail != 0) {
    // No result to compare with (the failed calculation leaves no aqueous volume): every
    // species of an entity is taken to carry the whole entity, as when nothing changes.
    for (int e = 1; e <= w.NENT; ++e)
      for (int m = 1; m <= w.NENTC(e); ++m) w.ENTFR(m, e, IPT) = 1.0;
    return false;
  }
  int nout = 0;
  Table<base::C16, 1> names(kMaxLiq);
  Table<double, 1> cnew(kMaxLiq), chg(kMaxLiq);
  IONLST(r, nout, {names.data(), kMaxLiq}, {cnew.data(), kMaxLiq}, {chg.data(), kMaxLiq});
  // With an empty liquid list ENTFR is left as it was.
  if (nout == 0) return true;
  for (int e = 1; e <= w.NENT; ++e) {
    if (w.NENTC(e) <= 0) continue;
    auto find = [&](int m) {
      for (int s = 1; s <= nout; ++s)
        if (names(s).view() == w.ENTNAM(m, e).view()) return s;
      // Positions count from 1, so 0 can mean not found.
      return 0;
    };
    double tot = 0.0;
    for (int m = 1; m <= w.NENTC(e); ++m) {
      const int s = find(m);
      // One position s serves both lists, so COLD must hold the same species in the same order as
      // IONLST gives them.
      if (s > 0) tot += w.ENTCOF(m, e) * (cnew(s) - COLD(s));
    }
    for (int m = 1; m <= w.NENTC(e); ++m) {
      const int s = find(m);
      // With coefficients 1 and changes of 0.003 and 0.001, tot is 0.004 and the fractions are
      // 0.75 and 0.25. A total near zero gives 1 instead of a division by it; a species not in the
      // list keeps its old fraction.
      if (s > 0) w.ENTFR(m, e, IPT) = std::fabs(tot) > 1e-35 ? (cnew(s) - COLD(s)) / tot : 1.0;
    }
  }
  return true;
}

void REDOXP(const SpecResult& R, double T, double& ORP) {
  DriverWork& w = dw();
  int ih = 0, ih2 = 0;
  for (int i = 1; i <= w.NSPEC; ++i) {
    if (w.SPNAMS(i).view() == base::C16("HION").view()) ih = i;
    if (w.SPNAMS(i).view() == base::C16("H2AQ").view()) ih2 = i;
  }
  if (ih2 == 0 || ih == 0) {
    con_plain(" H2AQ is not in the model. Oxidation-reduction potential cannot be calculated");
    return;
  }
  double lh = 0.0, lh2 = 0.0;
  int idx = 0;
  KORVAL(base::C16("LHION").view(), lh, idx);
  KORVAL(base::C16("LH2AQ").view(), lh2, idx);
  // Two HION are set against one H2AQ, hence the factors 2 and the half in front. Both activities
  // must be positive for the logarithms to be finite.
  ORP = 0.5 * ((2.0 * R.gibbs(ih) - R.gibbs(ih2)) / static_cast<double>(23060.363f) +
               (T / static_cast<double>(11604.608f)) *
                   (2.0 * (std::log(R.act(ih)) + lh) - (std::log(R.act(ih2)) + lh2)));
}

}  // namespace elec
