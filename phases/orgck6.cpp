// Second-liquid test by full initialisation: an initial estimate from the inflows at the
// current temperature and pressure; more liquids in it than in the solve report a new liquid,
// whose amounts and compositions may be loaded. The solve's values survive every
// initialisation.
#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "initial/initial.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "phases/two_liquid.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

// The initialisation's liquids loaded as start values: A and O the first- and second-liquid
// totals of its result.
void load_initialisation(double A, double O) {
  const auto& s = data::CSETUP;
  const int nu = data::CSOL2A.NU;
  const auto& bst = data::CTRA2A.BSTSAV;
  const auto& lq2 = data::CENGIN.SPXLQ2;
  const auto& ispon = data::CSOL5H.ISPON;
  const auto& ispono = data::CSOL5N.ISPONO;
  auto first_liquid = [&](auto share, double total) {
    for (int i = 1; i <= nu; ++i)
      if (phases::liquid_species(i))
        phases::load_fraction(phases::first_liquid_var(i), share(i) / total, vars::of(ispon, i) < 1);
  };
  if (A > 0.0 && O > 0.0) {
    phases::admit_second_liquid();
        vars::set(s.NTOPT, O);
    vars::set(s.NLIQPT, A);
    double Oaq = 0.0;
    for (int i = 1; i <= nu; ++i)
      if (phases::liquid_species(i)) Oaq += lq2(i);
    for (int i = 1; i <= nu; ++i)
      if (phases::liquid_species(i) && Oaq > 0.0)
        phases::load_fraction(phases::second_liquid_var(i), lq2(i) / Oaq, vars::of(ispono, i) < 1);
    first_liquid([&](int i) { return bst(i); }, A);
  } else if (O > 0.0) {
    // The only liquid found is the second: it becomes the first.
    vars::set(s.NTOPT, 0.0);
    double A2 = 0.0;
    for (int i = 1; i <= nu; ++i)
      if (phases::liquid_species(i)) A2 += lq2(i);
    vars::set(s.NLIQPT, A2);
    if (A2 > 0.0) first_liquid([&](int i) { return lq2(i); }, A2);
  } else {
    vars::set(s.NTOPT, O);
    vars::set(s.NLIQPT, A);
    first_liquid([&](int i) { return bst(i); }, A);
  }
  const int numax = data::PROBQO.MAXSPE;
  const double vt = bst(numax + 3);
  if (s.NVPTR > 0 && phases::is_unknown(s.NVPTR)) {
    vars::set(s.NVPTR, vt);
    if (vt <= 0.0) data::CSETUP.VELIM = 1.0;
  }
  const auto& c = data::CSOL2E;
  for (int i = 1; i <= nu; ++i) {
    if (c.IVAP(i) > 0 && vt > 0.0) {
      const int iy = phases::vapour_var(phases::vapour_base(i));
      if (iy > 0) phases::set_fraction(iy, bst(i) > 0.0 ? bst(i) : 0.0);
    }
    if (c.IPPT(i) + c.IDOT(i) > 0 && bst(i) <= 0.0) vars::set(vars::of(data::CSOL5D.IVS, i), 0.0);
  }
}

}  // namespace

void ORGCK6(int IAPPLY, int& IFOUND, int& IERR) {
  IFOUND = 0;
  IERR = 0;
  const auto& s = data::CSETUP;
  auto& e = data::CENGIN;
  const auto& a = data::CSOL2A;
  const double toto = vars::value(s.NTOPT);
  const int nph0 = (vars::value(s.NLIQPT) > 0.0 ? 1 : 0) + (toto > 0.0 ? 1 : 0);
  // A run of the initialisation solver that held the liquids as one (a temperature search
  // from an enthalpy never carries the mixed-solvent second liquid) has not answered the
  // question: the test runs after it too. Skipped there, the enthalpy's temperature search
  // kept a hexane-rich vapour over water at 47 C and 1.04 atm and reported it found, where
  // water and n-hexane stand as two liquids below their three-phase point and no vapour forms.
  // Outside such a search an initialisation that ran answers as before (brine, a hexane liquid
  // and halite on a mixed-solvent model stand as one liquid over halite at 25 C: running the
  // test there too ended that point with IERR 3).
  const bool enthalpy_search = data::CTRA2A.IFLASH == 6;
  if ((e.IOINIT > 0 && (!enthalpy_search || estimate_weighed_second_liquid())) || toto > 0.0 || e.NOOR > 0 ||
      (a.NP < 1 && data::CSOL127.MSEFRAME != 1) || e.IOCHK > 1)
    return;
  double tc = vars::value(s.NTPTR) - 273.15, p = vars::value(s.NPTPTR);
  const int ni = a.NI;
  std::vector<double> feed(static_cast<std::size_t>(std::max(ni, 1)), 0.0);
  for (int j = 1; j <= ni; ++j) {
    const int iv = vars::of(e.INFVAR, j);
    if (iv > 0) feed[static_cast<std::size_t>(j - 1)] = vars::value(iv);
  }
  auto& av = data::CSOL3L.AV;
  const std::vector<double> saved(av.begin(), av.end());
  const int nu = a.NU;
  double A = 0.0, O = 0.0;
  // The test is an estimate at the solve's temperature and pressure: in a solve that computes
  // the temperature from an enthalpy it runs as a point at fixed temperature and pressure, or
  // it would search the temperature again and hold the liquids as one, as that search does.
  const int iflash = data::CTRA2A.IFLASH;
  for (int mode = 1; mode <= 2; ++mode) {
    if (iflash == 6) data::CTRA2A.IFLASH = 0;
    initialise_from_whole_inflows(mode, tc, p, base::ArrayRef<double, 1>(feed.data(), ni), IERR);
    data::CTRA2A.IFLASH = iflash;
    // The solve's values back, whatever the initialisation did to the vector, also before the
    // return on an abort (54): the caller's solve continues or ends with its own values.
    std::copy(saved.begin(), saved.begin() + std::min<std::ptrdiff_t>(av.size(), static_cast<std::ptrdiff_t>(saved.size())),
              av.begin());
    if (e.NERR == 54 || IERR > 0) return;
    A = O = 0.0;
    for (int i = 1; i <= nu; ++i) {
      O += e.SPXLQ2(i);
      if (phases::liquid_species(i)) A += data::CTRA2A.BSTSAV(i);
    }
    const double tot = A + O;
    const int nph1 = (A > 0.0 ? 1 : 0) + (O > 0.0 ? 1 : 0);
    if (nph1 <= nph0) {
      if (mode == 2) return;
      e.SELIM = 0.0;
      data::CTRA2A.NINIT = 0;
      continue;
    }
    if (tot > 1e-8 && (e.IKEYMBG > 0 || (A / tot >= 1e-8 && O / tot >= 1e-8))) IFOUND = 1;
    break;
  }
  if (IFOUND == 1 && IAPPLY > 0) load_initialisation(A, O);
}

}  // namespace elec
