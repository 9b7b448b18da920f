#include "thermo/activity.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "data/records.hpp"
#include "thermo/mse.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace activity {

double x_from_log(int i) {
  const int iv = vars::of(data::CSOL5D.NALOC, i);
  if (iv == 0) return 0.0;
  const double v = vars::value(iv);
  return (v >= -299.0 && v <= 299.0) ? std::exp(v) : 0.0;
}

}  // namespace activity

namespace {

constexpr double kWaterPerKg = 55.508250191225926;
constexpr double kLnWaterPerKg = 4.016531661798922;
// Kilograms of water per mole as the multicomponent model has always used it (single
// precision).
constexpr double kKgWater = 0.018014999106526375;

using activity::x_from_log;

// A solute counts as an ion when its 16-character name followed by one blank contains "ION ".
bool named_ion(int i) {
  const std::string_view v = data::CSOL2J.VNAME(i).view();
  return v.find("ION ") != std::string_view::npos || (v.size() >= 3 && v.substr(v.size() - 3) == "ION");
}

// The ionic-strength functions of the neutral solutes (F) and of the activity-type-2 solutes
// (L) of the multicomponent model.
double f_neutral(double I, double cn) { return 1.611809565095832 * (1.0 - std::exp(-cn * I)); }
double l_type2(double I, double T) {
  const double s = std::sqrt(I);
  return (6.97222766158597e-7 * T * T + 0.22200282070698374) * I +
         0.3049215578785563 * (1.0 - (1.0 + 2.0 * s - 2.0 * I) * std::exp(-2.0 * s));
}

// Activity type and factor b (a value at most 0 counts as 1) of species i.
int act_type(int i) { return vars::of(data::CSOL127.MLTSPI, i); }
double act_b(int i) {
  const auto& r = data::CSOL127.MLTSPR;
  const double b = (r.allocated() && i <= r.size()) ? r(i) : 0.0;
  return b > 0.0 ? b : 1.0;
}

void mixed_solvent(double T, int IMODE) {
  const int nu = data::CSOL2A.NU;
  const int nmse = data::PROBQO.NMSE;
  auto& lngam = data::CSOL102.LNGAM;
  auto& raw = data::CSOL126.GAMRAW;
  const auto& sp = data::CMSE16.IMSESP;
  const bool second = IMODE >= 2;
  const int off = second ? nu : 0;
  for (int i = 1; i <= nu; ++i) lngam(off + i) = 0.0;
  if (nmse < 1) return;
  // Work vectors kept between calls (the coefficients are formed at every residual
  // evaluation): each is filled anew at every call.
  static thread_local std::vector<double> x, lg, lgraw;
  x.assign(static_cast<std::size_t>(nmse), 0.0);
  lg.assign(x.size(), 0.0);
  const auto& xvar = second ? data::CSOL5D.NV2LOC : data::CSOL5D.NVLOC;
  double sum = 0.0;
  for (int k = 1; k <= nmse; ++k) {
    const int s = vars::of(sp, k);
    x[k - 1] = s >= 1 ? vars::value(vars::of(xvar, s)) : 0.0;
    sum += x[k - 1];
  }
  // The unreferenced results of a first liquid without solvent must not be another call's. The
  // second liquid's call clears only its own copy: where it finds no second liquid it ends
  // without evaluating the model, and the results stay those of the first liquid, which
  // function 31 reads (cleared here, every pass of a model with a second-liquid block left
  // function 31 at 0 while that liquid was absent).
  auto clear = [](base::Array<double, 1>& v) {
    if (v.allocated()) v.fill(0.0);
  };
  if (second) clear(data::CSOL126.MSESAV);
  else clear(raw);
  if (!(sum > 1e-35)) return;
  for (double& v : x) v /= sum;
  lgraw.assign(x.size(), 0.0);
  const double pt = vars::value(data::CSETUP.NPTPTR);
  AMSET(T, pt * 0.101325, base::ArrayRef<double, 1>(x.data(), nmse), base::ArrayRef<double, 1>(lg.data(), nmse),
        base::ArrayRef<double, 1>(lgraw.data(), nmse));
  for (int k = 1; k <= std::min<int>(nmse, static_cast<int>(raw.size())); ++k) raw(k) = lgraw[k - 1];
  if (second) {
    auto& sav = data::CSOL126.MSESAV;
    for (int k = 1; k <= std::min<int>(nmse, static_cast<int>(sav.size())); ++k) sav(k) = lgraw[k - 1];
  }
  lngam(off + 1) = lg[0];
  for (int k = 2; k <= nmse; ++k) {
    const int s = vars::of(sp, k);
    if (s >= 1 && s <= nu) lngam(off + s) = lg[k - 1];
  }
}

void multicomponent(double T) {
  const int nu = data::CSOL2A.NU;
  auto& lngam = data::CSOL102.LNGAM;
  const auto& e = data::CSOL2E;
  const double xw = vars::value(vars::of(data::CSOL5D.NVLOC, 1));
  for (int i = 1; i <= nu; ++i) lngam(i) = 0.0;
  // Without water there are no molalities: the coefficients stay 0.
  if (!(xw > 0.0)) return;
  std::vector<double> m(static_cast<std::size_t>(nu), 0.0), g(m.size(), 0.0);
  m[0] = xw * vars::value(data::CSETUP.NLIQPT);
  for (int i = 2; i <= nu; ++i)
    if (e.IION(i) >= 1 || e.IAQ(i) >= 1) m[i - 1] = vars::value(vars::of(data::CSOL5D.NVLOC, i)) * kWaterPerKg / xw;
  MLTACT(nu, T, vars::value(data::CSETUP.NPTPTR), base::ArrayRef<double, 1>(m.data(), nu),
         base::ArrayRef<double, 1>(g.data(), nu));
  const double lnxw = vars::value(vars::of(data::CSOL5D.NALOC, 1));
  for (int i = 2; i <= nu; ++i)
    if (e.IION(i) >= 1 || e.IAQ(i) >= 1) lngam(i) = g[i - 1] - lnxw + kLnWaterPerKg;
  lngam(1) = g[0] - lnxw;
}

}  // namespace

void ACTADD(double T, int IMODE) {
  double xi = 0.0;
  ISTREN(xi);
  switch (data::CSOL127.MSEFRAME) {
    case 1:
      mixed_solvent(T, IMODE);
      break;
    case 3:
      multicomponent(T);
      break;
    default:
      break;
  }
}

void MLTACT(int N, double T, double P, base::ArrayRef<double, 1> M, base::ArrayRef<double, 1> LNG) {
  const int first = data::CSOL2A.NP + 2;
  double mt = 0.0;
  for (int i = 2; i <= N; ++i) mt += M(i);
  std::vector<double> r(static_cast<std::size_t>(N), 0.0), g1(r.size(), 0.0), g2(r.size(), 0.0);
  const base::ArrayRef<double, 1> R(r.data(), N), G1(g1.data(), N), G2(g2.data(), N);
  // The dilution path from the total molality down to 1e-5: every solute walks the same
  // points (the composition scales as a whole), so the coefficients are evaluated once per
  // point and each path reads its own solute's integrand from them.
  struct Point {
    double step;                 // the step chosen at this point (0 at the last)
    std::vector<double> slope;   // R_i (ln gamma_i(h + dh) - ln gamma_i(h)) / dh
  };
  std::vector<Point> path;
  bool any = false;
  for (int j = first; j <= N; ++j) any = any || M(j) > 0.0;
  for (double h = mt; any;) {
    for (int i = 1; i <= N; ++i) R(i) = i >= first ? h * M(i) / mt : 0.0;
    Point pt{0.0, std::vector<double>(r.size(), 0.0)};
    for (int i = first; i <= N; ++i) pt.slope[i - 1] = R(i);
    G1(1) = 0.0;
    MLTACT1(N, T, P, R, G1);
    const double dh = std::max(1e-10, 0.001 * h);
    for (int i = first; i <= N; ++i) R(i) *= (h + dh) / h;
    G2(1) = 0.0;
    MLTACT1(N, T, P, R, G2);
    for (int i = first; i <= N; ++i) pt.slope[i - 1] *= (G2(i) - G1(i)) / dh;
    const bool last = std::fabs(h - 1e-5) < 9.999999974752427e-7;
    if (!last) {
      double s = mt / 25.0;
      if (h - s <= 1.0) s = std::min(0.1, mt / 25.0);
      if (h - s <= 0.1) s = std::min(0.01, s);
      pt.step = s;
      h = std::max(1e-5, h - s);
    }
    path.push_back(std::move(pt));
    if (last) break;
  }
  // The running integral of sum_j m_j d ln gamma_j, shared by the solutes' paths; each
  // trapezoid takes the step chosen at its first point.
  double S = 0.0;
  for (int j = first; j <= N; ++j) {
    if (!(M(j) > 0.0)) continue;
    for (std::size_t p = 1; p < path.size(); ++p)
      S += (path[p - 1].slope[j - 1] + path[p].slope[j - 1]) * 0.5 * path[p - 1].step;
  }
  LNG(1) = -kKgWater * (mt + S);
  MLTACT1(N, T, P, M, LNG);
  for (int i = first; i <= N; ++i)
    if (act_type(i) == 1) LNG(i) = LNG(1);
}

void MLTACT1(int N, double T, double /*P*/, base::ArrayRef<double, 1> M, base::ArrayRef<double, 1> LNG) {
  const int first = data::CSOL2A.NP + 2;
  const auto& z = data::CSOL2F.ZERM;
  const double tc = T - 273.15;
  for (int i = 2; i <= N; ++i) LNG(i) = 0.0;
  double I = 0.0;
  for (int i = 1; i <= N; ++i) I += z(i) * z(i) * M(i);
  I *= 0.5;
  double sn = 0.0, s2 = 0.0;
  for (int i = first; i <= N; ++i) {
    const int t = act_type(i);
    const double b = act_b(i);
    if (t == 2) s2 += M(i) * b * b;
    else if (t != 1 && !named_ion(i)) sn += M(i) * b * b;
  }
  const double q = 2.95869 - 0.00321502 * tc - 1.7233e-5 * tc * tc;
  const double c = 0.75 - 0.065 * q;
  const double l = 1.0 + 0.055 * q * std::exp(-0.023 * I * I * I);
  const double A = 0.484582 +
                   tc * (0.00158173 + tc * (-2.14065e-5 + tc * (2.56199e-7 + tc * (-1.05332e-9 + tc * 1.57603e-12))));
  const double si = std::sqrt(I);
  const double B = -2.302585092994046 * A * si / (1.0 + l * si) + std::log(c * std::pow(1.0 + 0.1 * I, q) + 1.0 - c);
  const double cn = std::pow(10.0, 0.00495 * tc - 1.9826);
  const double dI = std::max(1e-10, 9.999999747378752e-5 * I);
  const double W = B + 0.5 * sn * (f_neutral(I + dI, cn) - f_neutral(I, cn)) / dI +
                   0.5 * s2 * (l_type2(I + dI, T) - l_type2(I, T)) / dI;
  for (int i = first; i <= N; ++i) {
    const int t = act_type(i);
    if (t == 1) LNG(i) = LNG(1);
    else if (t == 2) LNG(i) = act_b(i) * l_type2(I, T);
    else if (!named_ion(i)) LNG(i) = act_b(i) * f_neutral(I, cn);
    else LNG(i) = z(i) * z(i) * W;
  }
}

}  // namespace elec
