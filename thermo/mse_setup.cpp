/*
 * Prepares the mixed-solvent model and supplies its reference values. mse_first_use creates the
 * shared arrays once, clears the built-in tables and lets AMSEEXT fill in species names, charges,
 * size, density and dielectric parameters. AMSEGM0 sums the three reference parts, and AMSEEXC
 * differences that sum over temperature for the excess term.
 */
#include "thermo/mse_setup.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "services/names.hpp"
#include "thermo/mse_terms.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

int nmse() { return data::PROBQO.NMSE; }

}  // namespace

// The built-in coefficient tables of these three routines are read by no part of the engine:
// they are left cleared.
void AMSEBCF() {
  auto& t = data::CMSE05;
  t.A1.fill(0.0);
  t.A2.fill(0.0);
}

void AMSECLS() {
  auto& t = data::CMSE06;
  t.A1.fill(0.0);
  t.A2.fill(0.0);
  t.A3.fill(base::C16());
  t.A4.fill(base::C16());
}

void AMSECHI() {
  auto& t = data::CMSE08;
  for (auto* a : {&t.A1, &t.A2, &t.A3, &t.A4}) a->fill(0.0);
  data::CMSE09.A1.fill(0.0);
}

void AMSEGMX_GEN(int& N, int& NNEU, base::ArrayRef<base::C16, 1> NAMES, int LEN, base::ArrayRef<double, 1> Z) {
  (void)LEN;  // the names are 16 characters here
  NNEU = 1;
  N = nmse();
  const auto& names = data::CUNTHM.MSENAM;
  for (int i = 1; i <= N; ++i) {
    NAMES(i) = (names.allocated() && i <= names.size()) ? names(i) : base::C16();
    const int k = LOOKUPVNAME(NAMES(i).view());
    Z(i) = k >= 1 ? data::CSOL2F.ZERM(k) : 0.0;
    // Ends at the position of the last neutral, so loops over 1..NNEU cover neutrals alone only if
    // the list puts them before the ions: charges 0, 0, 1, -1 give 2.
    if (std::fabs(Z(i)) < 0.1) NNEU = i;
  }
}

void AMSEEXT() {
  int n = 0;
  auto& m13 = data::CMSE13;
  auto& m14 = data::CMSE14;
  auto& z = data::CMSE11.ZMSE;
  if (data::CUNTHM.IMSELS < 1)
    AMSEGMX(n, data::CENGIN.NMSENEU, m13.MSESPN.ref(), 16, z.ref());
  else
    AMSEGMX_GEN(n, data::CENGIN.NMSENEU, m13.MSESPN.ref(), 16, z.ref());
  for (int i = 1; i <= n; ++i) m13.IMSEFL(i) = 0;
  // Position 1 is the reference solvent, which takes water's density and dielectric constant in
  // AMSEV2 and AMSED2.
  m13.IMSEFL(1) = 1;
  auto& ms = data::CSOL128A;
  const auto& ldenc = data::CSOL147.LDENC;
  for (int i = 1; i <= n; ++i) {
    // A parameter that is zero or negative becomes 1, since AMSEGM4 divides by sums of these
    // values and takes logarithms of their ratios.
    if (ms.QUQ(i) <= 1e-20) ms.QUQ(i) = 1.0;
    if (ms.RUQ(i) <= 1e-20) ms.RUQ(i) = 1.0;
    m13.PMSE1(i) = ms.MSEPR6(1, i);
    m13.PMSE2(i) = ms.MSEPR6(2, i);
    const bool ion = std::fabs(z(i)) > 0.001;
    m14.DENMS1(i) = ion ? 0.0 : ldenc(1, i);
    m14.DENMS2(i) = ion ? 0.0 : ldenc(2, i);
    m14.DENMS3(i) = ion ? 0.0 : ldenc(3, i);
    m14.DENMS4(i) = ion ? 0.0 : ldenc(4, i);
    m13.DIEMS1(i) = ion ? 0.0 : ms.DIEPAR(1, i);
    m13.DIEMS2(i) = ion ? 0.0 : ms.DIEPAR(2, i);
    m13.DIEMS3(i) = ion ? 0.0 : ms.DIEPAR(3, i);
  }
  // A neutral species without density coefficients takes those of the first species.
  for (int i = 2; i <= n; ++i)
    if (std::fabs(m14.DENMS1(i)) < 1e-20) {
      m14.DENMS1(i) = m14.DENMS1(1);
      m14.DENMS2(i) = m14.DENMS2(1);
      m14.DENMS3(i) = m14.DENMS3(1);
      m14.DENMS4(i) = m14.DENMS4(1);
    }
}

void mse_first_use() {
  // The charge array doubles as the flag that set-up has run. ALLGAMM has to come before the four
  // routines that fill the arrays.
  if (data::CMSE11.ZMSE.allocated()) return;
  ALLGAMM(0);
  AMSEBCF();
  AMSECLS();
  AMSECHI();
  AMSEEXT();
}

void AMSEGM0(double T, double P, base::ArrayRef<double, 1> REF, base::ArrayRef<double, 1> R1,
             base::ArrayRef<double, 1> R3, base::ArrayRef<double, 1> R4) {
  AMSEGM10(T, R1);
  AMSEGM30(T, P, R3);
  AMSEGM40(T, P, R4);
  for (int i = 1; i <= nmse(); ++i) REF(i) = R1(i) + R3(i) + R4(i);
}

int mse_column(int ISPEC) {
  const auto& map = data::CMSE16.IMSEB;
  return map.allocated() && ISPEC >= 1 && ISPEC <= map.size() ? map(ISPEC) : 0;
}

void AMSEEXC(int ICODE, double T, double P) {
  // The variable that receives the excess term: the model's "EXCESSYM" variable.
  const int iv = data::CSETUP.NEXYPT;
  // With no receiving variable the routine returns before set-up, leaving EXGMSE and EXHMSE as
  // they were.
  if (ICODE > 0 && iv < 1) return;
  mse_first_use();
  const int n = nmse();
  auto& eg = data::CMSE17.EXGMSE;
  auto& eh = data::CMSE17.EXHMSE;
  eg.fill(0.0);
  eh.fill(0.0);
  const std::size_t nn = static_cast<std::size_t>(std::max(n, 1));
  std::vector<double> w1(nn, 0.0), w2(nn, 0.0), w3(nn, 0.0);
  const base::ArrayRef<double, 1> W1(w1.data(), n), W2(w2.data(), n), W3(w3.data(), n);
  AMSEGM0(T, P, eg.ref(), W1, W2, W3);
  // EXGMSE is used twice: its values at T are copied here before the second call overwrites them
  // with those at T + 0.01. A value rising from 1.0000 to 1.0002 gives 0.0002 / 0.01 = 0.02 per K.
  for (int i = 1; i <= n; ++i) eh(i) = eg(i);
  AMSEGM0(T + 0.01, P, eg.ref(), W1, W2, W3);
  for (int i = 1; i <= n; ++i) eh(i) = (eg(i) - eh(i)) / 0.01;
  if (ICODE <= 0) return;
  // Amount of each listed species from its variable; a missing species or variable counts 0.
  double S = 0.0;
  for (int i = 1; i <= n; ++i) {
    const int k = vars::of(data::CMSE16.IMSESP, i);
    if (k >= 1) S += vars::value(vars::of(data::CSOL5D.ISPAMV, k)) * eh(i);
  }
  vars::set(iv, 1.9872 * T * T * S);
}

}  // namespace elec
