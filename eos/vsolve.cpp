// Volume solve of the vapour association model: the vapour volume V (L/mol) at which the
// model's pressure equals the working pressure, at the working state left in CENGIN by NAKA.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/format.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "eos/vapour_association.hpp"
#include "services/streams.hpp"

namespace elec {

namespace {

void message_line(const std::string& text) {
  auto& lb = data::CTRA2K.LINBUF;
  lb(1) = text;
  OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
}

std::string five(double a, double b, double c, double d, double e) {
  return " " + base::fmt_G(a, 16, 6) + base::fmt_G(b, 16, 6) + base::fmt_G(c, 16, 6) + base::fmt_G(d, 16, 6) +
         base::fmt_G(e, 16, 6);
}

// Bisection on f = Pw - P(V) from V0 + h with the first step h, halved each pass: down when f
// is positive, up otherwise, until |f| < tol or the step is at most hmin.
double bisect(double v0, double h, double hmin, double tol, double& f, double& last_step) {
  const auto& e = data::CENGIN;
  double v = v0 + h;
  f = e.VMPW - vapour_association::pressure(v);
  while (std::fabs(f) >= tol && std::fabs(h) > hmin) {
    h /= 2.0;
    v += f > 0.0 ? -std::fabs(h) : std::fabs(h);
    f = e.VMPW - vapour_association::pressure(v);
  }
  last_step = h;
  return v;
}

}  // namespace

namespace vapour_association {

double pressure(double V) {
  const auto& e = data::CENGIN;
  const double y = e.VMBM / (4.0 * V);
  const double d = 1.0 - y;
  return kR * e.VMTW * (1.0 + y + y * y - y * y * y) / (d * d * d * V) - e.VMAM / ((V + e.VMCM) * V);
}

}  // namespace vapour_association

void VSOLVE(double& V, int& IERR) {
  using vapour_association::kR;
  using vapour_association::pressure;
  auto& e = data::CENGIN;
  IERR = 0;
  const double pw = e.VMPW;
  // Pressure tolerances (atm) of 1e-5, 1e-6 and 1e-4, taken relative to the working pressure
  // below 1 atm: an absolute 1e-6 atm would leave the volume of a vapour at 1e-5 atm 10 % off.
  const double scale = std::min(1.0, pw);
  // The previous volume is kept when it still satisfies the equation.
  if (e.VMVLST > 0.0 && e.VMVLST < 200.0 && std::fabs(pw - pressure(e.VMVLST)) < 1e-5 * scale) {
    V = e.VMVLST;
    return;
  }
  const double hard_core = e.VMBM / 4.0;
  const double vmin = 1.0000001 * hard_core;
  double f = 0.0, step = 0.0;
  // The search runs down from 100 ideal-gas volumes; above the hard core even at pressures so
  // high that this lies below it.
  const double top = std::max(100.0 * kR * e.VMTW / pw, 2.0 * vmin);
  V = bisect(vmin, (top - vmin) / 2.0, 1e-15, 1e-6 * scale, f, step);
  e.VMVLST = V;
  if (std::fabs(f) < 1e-4 * scale) return;

  // No vapour root above the hard core: find the turning point of P(V) below it.
  const double core = 0.99999999 * hard_core;
  double h = (core - 1e-9) / 2.0;
  V = 1e-9 + h;
  while (h > 1e-4) {
    const double f1 = pw - pressure(V);
    const double f2 = pw - pressure(1.001 * V);
    V += f2 > f1 ? -h : h;
    h /= 2.0;
  }
  f = pw - pressure(V);
  if (f > 0.0) {
    // The requested pressure lies above the curve: the vapour has condensed. This is no
    // vapour volume, so the caller is told (status 1) as for a failed solve.
    if (data::CSERVS.IPROUE != 0)
      message_line(" GAS PHASE CONDENSED.  V= " + base::fmt_E(V, 12, 6) + " FOR PRESSURE=" + base::fmt_F(pw, 7, 3));
    if (data::CSERVS.IPRTRM != 0)
      WRLINE("Gas phase condensed.  V= " + base::fmt_E(V, 12, 6) + " For pressure=" + base::fmt_F(pw, 7, 3));
    message_line(five(e.VMTW, pw, e.VMAM, e.VMBM, e.VMCM));
    IERR = 1;
    return;
  }
  V = bisect(V, (0.9999999 * hard_core - V) / 2.0, 1e-8, 1e-6 * scale, f, step);
  if (std::fabs(f) < 1e-4 * scale) return;
  IERR = 1;
  message_line(five(V, f, step, 0.0, 0.0).substr(0, 49));
  message_line(five(e.VMTW, pw, e.VMAM, e.VMBM, e.VMCM));
}

}  // namespace elec
