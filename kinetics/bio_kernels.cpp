// Balance kernels of the biological reactor: element-form totals and concentrations of the
// inflow (BIOSUM) and of the solution (BIOCON), the outlet density (BIODEN) and the pathway
// factors of the heterotrophs (BIORM1C).
//
// Element forms: 1 ammonia nitrogen (material code 4), 2 nitrate nitrogen (33), 3 oxygen (57),
// 4 carbon-dioxide carbon (25), 5 nitrite nitrogen (32), 6 phosphate phosphorus (27), in grams
// of the element per cubic metre.
#include <algorithm>

#include "data/records.hpp"
#include "kinetics/kinetics.hpp"
#include "kinetics/table_access.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

using kinetics::at;

bool element_form(int kind, int& code, double& mass) {
  static constexpr int codes[] = {4, 33, 57, 25, 32, 27};
  static constexpr double masses[] = {14.0067, 14.0067, 15.9994, 12.0111, 14.0067, 30.9738};
  if (kind < 1 || kind > 6) return false;
  code = codes[kind - 1];
  mass = masses[kind - 1];
  return true;
}

// Coefficient of material CODE in the composition of species s (input species when `input`),
// the first match among its up to ten codes; 0 when it has none.
double coefficient(int s, int code, bool input) {
  const auto& c = data::CSOL2A;
  for (int k = 1; k <= 10; ++k) {
    const int m = input ? at(c.NICOMP, k, s) : at(c.NCOMP, k, s);
    if (m == 0) break;
    if (m == code) return input ? at(c.CIROMP, k, s) : at(c.CROMP, k, s);
  }
  return 0.0;
}

double val(int iv) { return vars::value(iv); }

}  // namespace

void BIOSUM(int KIND, base::ArrayRef<double, 1> X, double VOL, double& AMT, double& FLOOR, double& CONC) {
  int code = 0;
  double mass = 0.0;
  if (!element_form(KIND, code, mass)) return;
  AMT = 0.0;
  double total = 0.0;
  const int ni = std::min<int>(data::CSOL2A.NI, static_cast<int>(X.size()));
  for (int j = 1; j <= ni; ++j) {
    AMT += coefficient(j, code, true) * X(j);
    total += X(j);
  }
  double a = AMT;
  if (AMT <= 0.0) {
    FLOOR = total * 1e-20;
    a = FLOOR;
  }
  CONC = VOL > 1e-30 ? a * mass / VOL : 0.0;
}

void BIOCON(int KIND, double& AMT, double& CONC) {
  int code = 0;
  double mass = 0.0;
  if (!element_form(KIND, code, mass)) return;
  const auto& a = data::CSOL2A;
  const auto& st = data::CSETUP;
  AMT = 0.0;
  for (int j = 1; j <= a.NI; ++j) AMT += coefficient(j, code, true) * val(at(data::CSOL5B.NINPTR, j));
  const double liq = val(st.NLIQPT), vol = val(st.NVLQPT) / 1000.0;
  double sum = 0.0;
  for (int s = 1; s <= a.NU; ++s)
    if (at(data::CSOL2E.IAQ, s) > 0 || at(data::CSOL2E.IION, s) > 0)
      sum += coefficient(s, code, false) * val(at(data::CSOL5D.NVLOC, s)) * liq;
  CONC = vol > 0.0 ? sum * mass / vol : 0.0;
}

void BIODEN(double DENSIN, double& DENSOU, double& DRATIO) {
  const auto& st = data::CSETUP;
  const auto& e = data::CSOL2E;
  double m = 0.0;
  for (int s = 1; s <= data::CSOL2A.NU; ++s)
    if (at(e.IDOT, s) > 0 || at(e.IPPT, s) > 0 || at(e.ISUS, s) > 0)
      m += val(at(data::CSOL5D.NVLOC, s)) * at(data::CSOL2F.AMWSPE, s);
  double f = val(st.NDMSPT) * val(st.NLMSPT) * 1000.0;
  if (const double vs = val(st.NVSLPT); vs > 0.0) f += m * m * 1000.0 / vs;
  double w = m + val(st.NLMSPT);
  if (st.NLM2PT > 0 && st.NDM2PT > 0) {
    w += val(st.NLM2PT);
    f += val(st.NDM2PT) * val(st.NLM2PT) * 1000.0;
  }
  DENSOU = w != 0.0 ? f / w : 0.0;
  // Without an inflow density (or an outlet density) the reactor takes the two as equal.
  DRATIO = DENSIN > 0.0 && DENSOU > 0.0 ? DENSIN / DENSOU : 1.0;
}

void BIORM1C(int ITYP, int NSUB, int IACET, base::ArrayRef<double, 1> SUB, double SNHSWI,
             base::ArrayRef<double, 1> PSWI, double DO, double DNO, double DCO2, double DNO2,
             base::ArrayRef<double, 1> RKOH, base::ArrayRef<double, 1> RKNO, base::ArrayRef<double, 1> RNG,
             base::ArrayRef<double, 1> RKCO2, base::ArrayRef<double, 1> RNFERM, base::ArrayRef<double, 1> RKNO2,
             base::ArrayRef<double, 1> RNH, base::ArrayRef<double, 1> A1M, base::ArrayRef<double, 1> A2M,
             base::ArrayRef<double, 1> A3M, base::ArrayRef<double, 1> A4M, base::ArrayRef<double, 1> AHM,
             base::ArrayRef<double, 1> AHMD) {
  // A switching term c / (K + c) over a zero denominator counts as 0.
  auto sw = [](double c, double k) { return k + c != 0.0 ? c / (k + c) : 0.0; };
  for (int i = 1; i <= NSUB; ++i) {
    if (!(SUB(i) > 0.0) && i != IACET) continue;
    const double o = sw(RKOH(i), DO);
    const double p = PSWI(i) * SNHSWI;
    A1M(i) = ITYP < 2 ? 1.0 : p * sw(DO, RKOH(i));
    A2M(i) = p * o * sw(DNO, RKNO(i)) * RNG(i);
    A3M(i) = p * o * sw(RKNO(i), DNO) * sw(DCO2, RKCO2(i)) * RNFERM(i);
    A4M(i) = RKNO2(i) > 0.0 ? p * o * sw(DNO2, RKNO2(i)) * RNH(i) : 0.0;
    AHM(i) = A1M(i) + A2M(i) + A3M(i) + A4M(i);
    AHMD(i) = A1M(i) + A2M(i) + A4M(i);
  }
}

}  // namespace elec
