#include "thermo/solids.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "initial/message_line.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

double solid_volume(int a, double T) {
  const auto& v = data::CSOL2G.VSOLC;
  return (v(1, a) + (T - 298.15) * v(2, a)) / 1000.0;
}

}  // namespace

void SOLLOC() {
  auto& ip = data::CSOL8A.IPSOL;
  const auto& vn = data::CSOL2J.VNAME;
  const int nu = std::min<int>(data::CSOL2A.NU, static_cast<int>(std::min(ip.size(), vn.size())));
  for (int i = 1; i <= nu; ++i) ip(i) = 0;
  auto& u = data::CUNTHM;
  if (u.NSLDNM < 1) {
    u.ISOLOC = 1;
    return;
  }
  const auto& sn = data::CSOL5L.SLDNAM;
  const int ns = std::min<int>(u.NSLDNM, static_cast<int>(sn.size()));
  // A solid matches the species whose whole name is the solid's name up to and including the
  // marker; later passes override earlier ones.
  auto pass = [&](std::string_view marker, bool whole) {
    for (int a = 1; a <= ns; ++a) {
      const std::string_view s = sn(a).view();
      std::size_t len = 0;
      if (whole) {
        if (s.find('.') == std::string_view::npos) continue;
        len = base::len_trim(s);
      } else {
        const std::size_t k = s.find(marker);
        if (k == std::string_view::npos) continue;
        len = k + 3;  // the name through the three marker letters
      }
      for (int i = 1; i <= nu; ++i) {
        const std::string_view v = vn(i).view();
        if (base::len_trim(v) == len && v.substr(0, len) == s.substr(0, len)) {
          ip(i) = a;
          u.ISOLOC = 1;
          break;
        }
      }
    }
  };
  pass("PPT ", false);
  pass(".", true);
  pass("SOL ", false);
  // Above trace level 4 the message file receives the table: an empty line, then the first NI
  // entries ten to a line (I5), continuation lines indented as far as the title.
  if (data::CSERVS.ITRACE > 4 && data::CSERVS.IPROUE != 0) {
    initmsg::message_line("");
    const int n = std::min<int>(data::CSOL2A.NI, static_cast<int>(ip.size()));
    std::string line = "   SOLLOC, IPSOL:";
    for (int i = 1; i <= n; ++i) {
      line += base::fmt_I(ip(i), 5);
      if (i % 10 == 0 && i < n) {
        initmsg::message_line(line);
        line = std::string(17, ' ');
      }
    }
    initmsg::message_line(line);
  }
}

void SOLDEN(int ISPEC, double T, double& RHO, double& V) {
  auto& u = data::CUNTHM;
  if (u.ISOLOC == 0) SOLLOC();
  RHO = 0.0;
  V = 0.0;
  if (u.ISOLV0 > 0) return;
  auto& rs = data::CSOL5E.RHOSOL;
  if (ISPEC != 0) {
    const auto& ip = data::CSOL8A.IPSOL;
    const int a = (ip.allocated() && ISPEC >= 1 && ISPEC <= ip.size()) ? ip(ISPEC) : 0;
    if (a == 0) return;
    V = solid_volume(a, T);
    RHO = std::fabs(V) > 1e-35 ? 1.0 / V : 0.0;
    rs(a) = RHO;
    return;
  }
  double sum = 0.0;
  const auto& vs = data::CSOL2G.VSOLC;
  // The amount variables of the solids (IVSOLN, with the multipliers IVSOLM and IVMULT) are
  // named by no step of this program, so their tables do not exist: a solid without them counts
  // with no amount, and the total volume is 0, instead of a read outside a table.
  const auto& vn = data::CSOL5E.IVSOLN;
  const auto& vm = data::CSOL5E.IVSOLM;
  const auto& mult = data::CSOL22A.IVMULT;
  for (int a = 1; a <= u.NSLDNM; ++a) {
    const double v = std::max(solid_volume(a, T), 0.75 * vs(1, a) / 1000.0);
    rs(a) = v > 0.0 ? 1.0 / v : 0.0;
    if (!vn.allocated() || a > vn.size()) continue;
    double n = vars::value(vn(a));
    const int m = vm.allocated() && a <= vm.size() ? vm(a) : 0;
    if (m > 0 && mult.allocated() && m <= mult.size()) n *= vars::value(mult(m));
    V += v * n;
    sum += n;
  }
  RHO = V > 0.0 ? sum / V : 0.0;
}

void SLDPROP(double T, double P, double GF, double S, double V, base::ArrayRef<const double, 1> CP,
             double& G) {
  constexpr double tr = 298.15;
  const double dt = T - tr;
  G = GF - S * dt + CP(1) * (dt - T * std::log(T / tr)) +
      CP(2) * (tr * T - T * T / 2.0 - tr * tr / 2.0) +
      0.5 * CP(3) * (2.0 / tr - 1.0 / T - T / (tr * tr)) +
      0.5 * CP(4) * (tr * tr * T - T * T * T / 3.0 - 2.0 * tr * tr * tr / 3.0) +
      CP(5) * (tr * tr * tr * T - T * T * T * T / 4.0 - 3.0 * tr * tr * tr * tr / 4.0) / 3.0 +
      (P - 1.0) * V / 41.2933;
}

void water_density_and_log_kw(double T, double& rho, double& log_kw) {
  const double tau = 647.26 - T;
  const double c = std::cbrt(tau);
  rho = (1.0 + 0.1342489 * c - 0.003946263 * tau) /
        (3.1975 - 0.3151548 * c - 0.001203374 * tau + 7.489081e-13 * tau * tau * tau * tau);
  log_kw = -4.098 - 3245.2 / T + 223620.0 / (T * T) - 3.984e7 / (T * T * T) +
           (13.957 - 1262.3 / T + 856410.0 / (T * T)) * std::log10(rho);
}

void MLTKVAL1(int N, double T, double /*X*/, base::ArrayRef<double, 1> VALUES) {
  const double tp = std::min(T, 647.1);
  const double t = tp - 273.15;
  double d = 0.0, j = 0.0;
  water_density_and_log_kw(tp, d, j);
  const auto& s = data::CSOL24A.SCLKCF;
  for (int i = 1; i <= N; ++i) {
    const int k = static_cast<int>(std::lround(s(1, i)));
    double L = 0.0;
    if (k == 0) {
      L = s(2, i) / tp + s(3, i) + s(4, i) * tp + s(5, i) * std::log10(tp) + s(6, i) / (tp * tp) +
          s(8, i) * j;
    } else if (k == 1) {
      L = s(2, i) + s(3, i) * t + s(4, i) * t * t + s(5, i) * t * t * t +
          s(6, i) * t * t * t * t + s(7, i) * t * t * t * t * t + s(8, i) * j;
    }
    VALUES(i) = 2.302585 * L;
  }
}

}  // namespace elec
