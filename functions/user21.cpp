// Species-indexed quantities (function 21): a species' value from its logarithm, inflows,
// diffusivities and material totals of a phase.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "functions/species.hpp"
#include "setup/case_steps.hpp"
#include "solver/solver.hpp"
#include "transport/diffusivity.hpp"
#include "transport/driver.hpp"
#include "transport/gas.hpp"

namespace elec {

namespace {

// Turns a selector code and an index into one number read from the current variable values, with
// 0.0 where the index or the phase does not apply. Inflow codes sum variable values directly,
// while the material codes first build an amount for each species and then reduce that list to one
// component's total. The two diffusivity codes share the DIFRES table: one index triggers the
// calculation (1 for code 4, 2 for code 5), and other indices read what the table holds, so the
// triggering index has to be evaluated first.
double val(int iv) { return vars::value(iv); }

// The species diffusivity table entry i; 0.0 outside it.
double diffusivity(int i) {
  const auto& d = data::CTRLOC.DIFRES;
  return (i >= 1 && i <= d.size()) ? d(i) : 0.0;
}

// Value of species I (or second-liquid entry I - NU) from its logarithm, 0 beyond -299..299.
double value_from_log(int I) {
  const int nu = data::CSOL2A.NU;
  double v = 0.0;
  if (I < 1) return 0.0;
  if (I <= nu) {
    v = species::lnx(I);
  } else {
    // Indices above NU count entries of the second-liquid list: with NU = 50, I = 53 reads entry
    // 3, and the species number found there selects the logarithm.
    const auto& l = data::CSOL5B.NXVNPT;  // second-liquid list: species of each entry
    const int s = species::table_entry(l, I - nu);
    if (s < 1) return 0.0;
    v = species::lnx2(s);
  }
  // The bounds keep the exponential finite, and a NaN fails both comparisons and so gives 0.
  return (v >= -299.0 && v <= 299.0) ? std::exp(v) : 0.0;
}

// Material total of component code I over the species amounts w.
double material_total(int I, const std::vector<double>& w) {
  const auto& mat = data::CSOL5H.MATLST;
  // The smaller of the two sizes bounds the loop below, so neither the code list nor totals is
  // read past its end.
  const int nmat = std::min<int>(std::max(0, data::CSOLRD.NMATL), mat.allocated() ? static_cast<int>(mat.size()) : 0);
  if (I < 1 || nmat < 1) return 0.0;
  std::vector<double> totals(static_cast<std::size_t>(nmat), 0.0);
  int ierr = 0;
  std::vector<double> amounts = w;
  STRMBL(2, base::ArrayRef<double, 1>(amounts.data(), static_cast<base::idx>(amounts.size())),
         base::ArrayRef<double, 1>(totals.data(), nmat), ierr);
  double r = 0.0;
  // A code missing from the list leaves 0; if it occurs twice, the later entry wins.
  for (int k = 1; k <= nmat; ++k)
    if (mat(k) == I) r = totals[static_cast<std::size_t>(k - 1)];
  return r;
}

}  // namespace

double USER21(int CODE, int I) {
  const auto& st = data::CSETUP;
  const auto& e = data::CSOL2E;
  const int nu = data::CSOL2A.NU, np = data::CSOL2A.NP;
  // Code 1 and anything outside 2..10 end here, so the default branch of the switch sees only 6 to
  // 10.
  if (CODE < 2 || CODE > 10) return value_from_log(I);
  switch (CODE) {
    case 2: {
      if (I < 1 || I > data::CSOL2A.NI) return 0.0;
      // Stream inflows "F" + stem + "X", "Z" and "Y" (the last times "FRAC").
      const auto& niv = data::CTRA2A.NIVT;
      // Each stem's variables sit in one shared table at offset + I: offset 20 with I = 3 reads
      // position 23. A position outside the table adds 0.
      auto part = [&](int offset) {
        const int k = offset + I;
        return niv.allocated() && k >= 1 && k <= niv.size() ? val(niv(k)) : 0.0;
      };
      return part(st.NIVTX) + part(st.NIVTZ) + case_steps::feed_fraction() * part(st.NIVTY);
    }
    case 3: {
      // Inflow mass of solid-solution phase I over its members: each member's input species'
      // inflow times the member's mass per mole (model option 1), or times the input species'
      // molar mass in kg (option 2).
      const auto& l = data::CSOL5L;
      const auto& so = data::CSOL5E;
      double s = 0.0;
      for (int k = 1; k <= l.NSOL; ++k) {
        if (I < 1 || species::member_phase(k) != I) continue;
        const int j = species::table_entry(so.NINSOL, k);
        if (j < 1 || j > data::CSOL2A.NI) continue;
        const double f = val(species::table_entry(data::CSOL5B.NINPTR, j));
        if (data::CENGIN.IMWSW == 1) s += f * (k <= so.EXSOLV.size() ? so.EXSOLV(k) : 0.0);
        else s += f * data::CSOL2F.AMWIN(j) / 1000.0;
      }
      return s;
    }
    case 4: {
      auto& d = data::CTRLOC.DIFRES;
      if (data::CSOL127.MSEFRAME == 1) {
        if (I == 1) {
          double a3 = 0.0, a4 = 0.0, a5 = 0.0;
          TRANCALC(3, 1, a3, a4, a5, base::ArrayRef<double, 1>(d.data(), d.size()));
        }
        return diffusivity(I);
      }
      if (!(val(st.NLIQPT) > 0.0)) {
        // Only this index's entry is cleared, so a later read cannot return a value from when
        // liquid was present.
        if (I >= 1 && I <= d.size()) d(I) = 0.0;
        return 0.0;
      }
      if (val(st.NH2PTR) < 0.01) return 0.0;
      if (I == 1) DIFFUS(val(st.NTPTR));
      return diffusivity(I);
    }
    case 5: {
      auto& d = data::CTRLOC.DIFRES;
      // Vapour species k is stored at k + 1, which makes 2 the first vapour entry and the one that
      // refreshes the rest.
      if (I != 2) return diffusivity(I);
      const double v = val(st.NVPTR);
      const int n = std::min<int>(np, 64);
      if (!(v > 0.0)) {
        for (int k = 2; k <= n + 1 && k <= d.size(); ++k) d(k) = 0.0;
        return 0.0;
      }
      std::array<double, 64> y{}, dv{}, phi{};
      for (int k = 1; k <= n; ++k) y[static_cast<std::size_t>(k - 1)] = species::x(k + 1);
      const double T = val(st.NTPTR), P = val(st.NPTPTR);
      double volvap = 0.0;
      int idx = 0;
      KORVAL("VOLVAP", volvap, idx);
      if (volvap == 0.0) return 0.0;  // no vapour volume: no molar density
      const double rho = v / volvap;
      double rho1 = rho;
      // MUTUAL_DIFF takes the molar density at P and at pressure 1. Within 0.1 of 1 the same
      // density serves for both (P = 1.05); at P = 1.2 the equation of state is evaluated again at
      // 1.0.
      if (!(std::fabs(P - 1.0) < 0.1)) {
        double z = 0.0, hdep = 0.0, sdep = 0.0;
        int ierr = 0;
        SRKF(T, 1.0, y.data(), 2, 2,
             phi.data(), z, hdep, sdep, ierr);
        const double vol1 = z * v * 0.08201 * T / 1.0;
        rho1 = vol1 != 0.0 ? v / vol1 : 0.0;
      }
      // The factor converts atmospheres to bar, so P = 2 is passed as 2.0265.
      MUTUAL_DIFF(T, P * 1.01325, n, base::ArrayRef<double, 1>(y.data(), n), rho, rho1,
                  base::ArrayRef<double, 1>(dv.data(), n));
      for (int k = 1; k <= n && k + 1 <= d.size(); ++k) d(k + 1) = dv[static_cast<std::size_t>(k - 1)];
      return n >= 1 ? dv[0] : 0.0;
    }
    default: {
      // Codes 6 to 10: material totals of a phase.
      std::vector<double> w(static_cast<std::size_t>(std::max(nu, 1)), 0.0);
      const double liq = val(st.NLIQPT), vap = val(st.NVPTR), toto = val(st.NTOPT);
      // Both conditions must hold before second-liquid amounts enter codes 9 and 10.
      const bool second = data::CUNTHM.MTWO >= 1 && toto > 0.0;
      auto at = [&](int i) -> double& { return w[static_cast<std::size_t>(i - 1)]; };
      auto aqueous = [&](int i) { return i == 1 || e.IAQ(i) > 0 || e.IION(i) > 0; };
      for (int i = 1; i <= nu; ++i) {
        const bool solid = e.IPPT(i) > 0 || e.IDOT(i) > 0;
        switch (CODE) {
          case 6: if (aqueous(i)) at(i) = species::x(i) * liq; break;
          case 7: if (e.IVAP(i) > 0) at(i) = species::x(i) * vap; break;
          // Solids are taken as amounts already, whereas the other phases' values are fractions to
          // be scaled by the phase total.
          case 8: if (solid) at(i) = species::x(i); break;
          case 9:
            if (second && aqueous(i) && species::value2_var(i) > 0) at(i) = species::x2(i) * toto;
            break;
          default: {
            // The first matching kind decides the factor, so a species flagged both aqueous and
            // vapour is scaled by the liquid only. With x = 0.2, liq = 50, x2 = 0.1 and toto = 10,
            // an aqueous species gets 10 + 1 = 11.
            const double f = solid ? 1.0 : aqueous(i) ? liq : e.IVAP(i) > 0 ? vap : 0.0;
            at(i) = f * species::x(i);
            if (second && aqueous(i) && species::value2_var(i) > 0) at(i) += species::x2(i) * toto;
          }
        }
      }
      if (CODE == 9 && !second) return 0.0;
      return material_total(I, w);
    }
  }
}

}  // namespace elec
