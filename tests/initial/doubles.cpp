#include "doubles.hpp"

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "engine/engine.hpp"
#include "initial/initial.hpp"
#include "initial/initres_impl.hpp"
#include "phases/phases.hpp"
#include "solver/solver.hpp"

namespace elec {

namespace {
// "C", one or two digits, "H", one or two digits.
bool cnhm(std::string_view s) {
  std::size_t k = 0;
  auto digits = [&]() {
    // The whole run of digits is consumed before its length is judged, so three digits fail
    // instead of leaving one behind.
    std::size_t n = 0;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k, ++n;
    return n >= 1 && n <= 2;
  };
  // The k++ steps past the letter before digits() reads on. For C6H14, k goes 1, 2, 3, 5 and ends
  // at the size; CH4 fails here for want of a digit after C, hence its own test in CKOIL2.
  if (s.empty() || s[k++] != 'C' || !digits()) return false;
  if (k >= s.size() || s[k++] != 'H' || !digits()) return false;
  return k == s.size();
}
}  // namespace

void CKOIL2(int I, int& IFLAG) {
  IFLAG = 0;
  const int at = data::CSOL2E.IAQ(I);
  if (at <= 0) return;
  const std::string name(data::CSOL2J.VNAME(I).view());
  // The position is 1-based: C6H14AQ with 6 gives the stem C6H14.
  const std::string stem = name.substr(0, static_cast<std::size_t>(at - 1));
  if (stem == "CH4" || cnhm(stem) || name.find('_') != std::string::npos) IFLAG = 1;
  if (data::CSOL2J.VNAME(I) == "CO2AQ") IFLAG = 2;
  if (data::CSOL2J.VNAME(I) == "H2SAQ") IFLAG = 3;
}

void STRGIB(double TC, double P, base::ArrayRef<double, 1> G) {
  doubles::strgib_tc = TC;
  doubles::strgib_p = P;
  for (int i = 1; i <= data::CSOL2A.NU; ++i)
    G(i) = i < static_cast<int>(doubles::gibbs.size()) ? doubles::gibbs[i] : 0.0;
}

}  // namespace elec

namespace elec {

// INITRES double: mode 1 writes residuals that are plain functions of the unknowns and phase
// totals, one per column of the reduced problem (see doubles.hpp).
void INITRES(int MODE, double TC, double P, base::ArrayRef<double, 1> XIN, int PRESCL, int NACT,
             int& ISTAT) {
  ++doubles::initres_calls;
  if (doubles::initres_real) {
    initres::run(MODE, TC, P, XIN, PRESCL, NACT, ISTAT);
    return;
  }
  ISTAT = 0;
  // Other modes report success and leave the residuals untouched.
  if (MODE != 1) return;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  auto sq = [](double v) { return v * v; };
  for (int k = 1; k <= g.NUNKIN; ++k) w.RESIN(k) = sq(w.UNKIN(k)) + 3.0 * w.UNKIN(k);
  w.RESIN(g.NUNKIN + 1) = sq(g.AMLIQ) + g.ALNFIX * g.ALNFIX * g.ALNFIX;
  // If NCOLPH equals NUNKIN + 1, second-liquid entry 1 falls on this same slot, so the loop below
  // must come later to overwrite it.
  if (g.NEQIN >= g.NUNKIN + 2) w.RESIN(g.NUNKIN + 2) = sq(g.AMVAP);
  for (int k = 1; k <= g.NUNKIN; ++k)
    if (w.IUNL2(k) > 0) w.RESIN(g.NCOLPH + w.IUNL2(k)) = sq(w.UNKL2(k));
  if (g.NEQIN >= g.NCOLPH + g.NUNK2 + 1) w.RESIN(g.NCOLPH + g.NUNK2 + 1) = sq(g.AMORG);
}

}  // namespace elec

namespace elec {

// Water-only saturation test as its interface describes it.
void WATSAT(double P, double T, int& ISTAT, int IMODE) {
  ++doubles::watsat_calls;
  ISTAT = 0;
  const auto& a = data::CSOL2A;
  if (a.NP < 1) return;
  const auto& h = data::CSOL3H;
  // A temperature or pressure marked free leaves nothing to compare, so the status stays 0. The
  // range check keeps an unset index from being read.
  for (const int v : {data::CSETUP.IVT, data::CSETUP.IVPT})
    if (v >= 1 && v <= h.ICOMPV.size() && h.ICOMPV(v) == 1) return;
  for (int i = 2; i <= a.NI; ++i)
    if (data::CSOL3E.VALI(i) > 0.0) return;
  // Antoine equation in kelvin and mmHg, divided by 760 for atm. At 298.15 K it gives about 0.031
  // atm, so 1 atm returns 1 and 0.01 atm returns 2.
  ISTAT = P < std::exp(18.3036 - 3816.44 / (T - 46.13)) / 760.0 ? 2 : 1;
}

void PHASE1(int, int N, double, double, base::ArrayRef<double, 1> Z, double FRAC,
            base::ArrayRef<double, 1> Y, base::ArrayRef<double, 1> X, double& V, double& L,
            int& NOLIQ, int& NOVAP, int& NOLIQ2, int) {
  ++doubles::phase1_calls;
  doubles::phase1_frac = FRAC;
  doubles::phase1_feed1 = N >= 1 ? Z(1) : 0.0;
  const auto& r = doubles::phase1_result;
  // Scripted compositions shorter than N are padded with zeros.
  for (int i = 1; i <= N; ++i) {
    Y(i) = i <= static_cast<int>(r.y.size()) ? r.y[static_cast<std::size_t>(i - 1)] : 0.0;
    X(i) = i <= static_cast<int>(r.x.size()) ? r.x[static_cast<std::size_t>(i - 1)] : 0.0;
  }
  V = r.v;
  L = r.l;
  NOLIQ = r.noliq;
  NOVAP = r.novap;
  NOLIQ2 = r.noliq2;
}

void INITSLV(int MODE, double& TC, double& PATM, base::ArrayRef<double, 1> VALI, int& IERR) {
  ++doubles::initslv_calls;
  if (doubles::initslv_real) {
    initres::solver_run(MODE, TC, PATM, VALI, IERR);
    return;
  }
  // Recorded only on the scripted path; after a real run these keep their earlier values.
  doubles::initslv_mode = MODE;
  doubles::initslv_tc = TC;
  doubles::initslv_patm = PATM;
  doubles::initslv_vapor = data::CSETUP.VAPOR;
  doubles::initslv_y1 = data::CSOL3E.YVAL(1);
  doubles::initslv_vali.assign(VALI.data(), VALI.data() + VALI.size());
  IERR = doubles::initslv_status;
}

}  // namespace elec

namespace elec {

// Material totals as the solver's interface describes them: kind 1 from the inflows of the
// input species, kind 7 from the amounts of the species, over the material-code list.
void STRMBL(int KIND, base::ArrayRef<double, 1> AMOUNTS, base::ArrayRef<double, 1> TOTALS,
            int& IERR) {
  IERR = 0;
  const auto& a = data::CSOL2A;
  const auto& codes = data::CSOL5H.MATYP;
  const int nmat = data::CSOLRD.NMATL;
  if (KIND != 1 && KIND != 7) return;
  for (int h = 1; h <= nmat && h <= TOTALS.size(); ++h) TOTALS(h) = 0.0;
  const int n = KIND == 1 ? a.NI : a.NU;
  for (int i = 1; i <= n && i <= AMOUNTS.size(); ++i)
    for (int c = 1; c <= 10; ++c) {
      const int code = KIND == 1 ? a.NICOMP(c, i) : a.NCOMP(c, i);
      // A zero code ends a species' list, so later entries are ignored.
      if (code == 0) break;
      const double coef = KIND == 1 ? a.CIROMP(c, i) : a.CROMP(c, i);
      for (int h = 1; h <= nmat && h <= TOTALS.size(); ++h)
        if (codes(h) == code) TOTALS(h) += AMOUNTS(i) * coef;
    }
}

}  // namespace elec

namespace elec {

bool CALCPRESCALE() { return doubles::prescale; }

void SOLPRESCALE(int, double, double, double, base::ArrayRef<const double, 1>, base::ArrayRef<const double, 1>,
                 base::ArrayRef<double, 1> OUT) {
  ++doubles::solprescale_calls;
  for (int j = 1; j <= OUT.size(); ++j) OUT(j) = doubles::solprescale_value;
}

}  // namespace elec
