#include "thermo/kvalues.hpp"

#include <cmath>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "alloys/alloys.hpp"
#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/solve_memory.hpp"
#include "initial/message_line.hpp"
#include "modelfile/alloy_elements.hpp"
#include "numerics/kept_storage.hpp"
#include "services/fatal.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"
#include "thermo/hkf.hpp"
#include "thermo/kvalue_window.hpp"
#include "thermo/solids.hpp"
#include "thermo/stdstate.hpp"
#include "thermo/vars.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

constexpr double kLn10 = 2.302585;       // log10 K to ln K, as the correlations are stored
constexpr double kLn55 = 4.016531661798922;  // ln 55.508250191225926
constexpr double kR = 1.9872;

int nearest(double v) { return static_cast<int>(std::lround(v)); }

bool same(double a, double b, double tol) { return !(std::fabs(a - b) > tol * std::fabs(a)); }

// The most reactions the K-value routines have been called for since the program started. The
// pressure derivatives of ln K (sized for the largest model) are written only at 1..N by them,
// so past this count they are still the zeros of their allocation and need no clearing.
int& dlp_reactions() {
  static int n = 0;
  return n;
}
void note_dlp_reactions(int N) { dlp_reactions() = std::max(dlp_reactions(), N); }

// Zeroes the pressure derivatives of ln K: those of every reaction a K-value call has written
// with the memory shortcuts on, the whole table with them off.
void clear_dlp(int N) {
  note_dlp_reactions(N);
  auto& dlp = data::CSOL5G.DLNKDP;
  if (!solve_memory::enabled()) {
    dlp.fill(0.0);
    return;
  }
  const long n = std::min<long>(dlp.size(), dlp_reactions());
  for (long i = 1; i <= n; ++i) dlp(i) = 0.0;
}

// The Gibbs energy (cal/mol) of alloy solid s: its type and composition checked, then the alloy
// model at T (K). A composition the models cannot take, or a result that is not a number,
// stops the run naming the species.
double alloy_g(int s, double T) {
  const auto& name = data::CSOL2J.VNAME(s);
  const int type = data::CSOL2E.IALLOY(s);
  auto stop = [&](const std::string& why) {
    FTNSTOP("qohkvl:  alloy species " + std::string(name.trimmed()) + " (species " + std::to_string(s) +
            "): " + why);
  };
  std::array<double, 6> x{};
  if (const std::string fault = modelfile::alloy_fractions(s, x); !fault.empty()) stop(fault);
  if (const std::string fault = alloy_composition_fault(type, x.data()); !fault.empty()) stop(fault);
  const int nu = data::CSOL2A.NU;
  double galloy = 0.0;
  ALLOYT(1, type, base::ArrayRef<const double, 1>(x.data(), 6), nu,
         base::ArrayRef<const base::C16, 1>(data::CSOL2J.VNAME.data(), nu), T - 273.15,
         base::ArrayRef<double, 2>(), base::ArrayRef<double, 2>(), "", galloy, 1);
  if (!std::isfinite(galloy))
    stop("the alloy model gives no finite Gibbs energy at " + std::to_string(T) +
         " K (an element activity is zero or not a number)");
  return galloy;
}

// Evaluation of ln K at (T, P): the correlations, then the current reaction set.
void evaluate(int N, double T, double P) {
  QOKCAL(N, T, P);
  if (data::CSOL2A.JGENEQA > 0) KVALALT(T, P);
}

// The ln K values of the last refresh of QOKCALC's linearisation window at its four states,
// with the reaction count, temperature and pressure they were formed for. A solve refreshes
// the window at one state more than once: the refresh forced where it starts right after one
// made at the same state, the first refresh of the Newton loop at the state of the initial
// estimate's last one, and the temperature step's refresh at its stepped temperature at each
// of its evaluations (the unstepped window is put back after each). The values, formed from
// the same data at the same states, are then taken again. They are forgotten where a solve
// starts and ends (and with the K cache outside a solve), and not used in a regression, which
// may pass new parameters between evaluations, nor with combined reaction sets (whose
// constants go past the N asked for).
struct WindowValues {
  bool valid = false;
  int solves = 0;  // solves under way
  unsigned model = 0;  // window_model_reads() when the values were formed
  int n = 0;
  double t = 0.0, p = 0.0;
  std::vector<double> lnk;  // the four states' values of reaction i at 4 (i - 1) .. 4 i - 1
};
WindowValues& window_values() {
  static WindowValues w;
  return w;
}
// The last name given to a window (kvalue_window_id).
unsigned last_window_id = 0;

bool window_values_usable() {
  const auto& g = data::CENGIN;
  return data::CUNTHM.IREGPS <= 0 && g.IREGPV == 0 && g.NREFC <= 0 && data::CSOL2A.JGENEQA <= 0;
}

}  // namespace

double QOHKVL(double T, double P, int IREAC) {
  auto& cache = data::CGEN17.KCACHE;
  const bool cached = cache.allocated() && IREAC >= 1 && IREAC <= cache.extent(2);
  if (cached && same(cache(1, IREAC), T, 1e-16) && same(cache(2, IREAC), P, 1e-16) &&
      cache(1, IREAC) != 0.0)
    return cache(3, IREAC);
  auto& u = data::CUNTHM;
  if (!same(u.TKVLST, T, 1e-16) || !same(u.PKVLST, P, 1e-16) || u.TKVLST == 0.0)
    QOHKFX(T, P, 1, 1);
  u.TKVLST = T;
  u.PKVLST = P;

  const auto& e = data::CSOL2E;
  const auto& h = data::CSOL2F.HKF;
  const auto& isp = data::CSOL2C.IRXSPO;
  const auto& cof = data::CSOL2C.RXCOFO;
  auto has = [](const base::Array<int, 1>& marker, int s) {
    return !vars::outside(s, marker.extent(1)) && marker(s) >= 1;
  };
  // The reaction's first species with the correlated standard state, looked for where a solid
  // without its own data asks for it.
  int l = -1;
  const auto first_correlated = [&] {
    if (l < 0) {
      l = 0;
      for (int k = 1; k <= 10 && l == 0; ++k) {
        const int s = isp(k, IREAC);
        if (s > 0 && has(e.ILT, s)) l = s;
      }
    }
    return l;
  };
  const int nleft = data::CSOL2F.NLEFTO(IREAC);
  double dg = 0.0;
  for (int k = 1; k <= 10; ++k) {
    const int s = isp(k, IREAC);
    if (s <= 0) continue;
    double G = 0.0;
    if (has(e.IVAP, s)) {
      G = stdstate::vapour_g(T, h(1, s), h(2, s), h(3, s), h(4, s), h(5, s), h(12, s), h(11, s));
    } else if (!has(e.IPPT, s) && !has(e.IDOT, s)) {
      if (has(e.ILT, s)) {
        G = stdstate::correlated_g(h(1, s), h(2, s), h(3, s), h(4, s), h(5, s), h(6, s));
      } else if (s == 1) {
        double hw = 0.0, vw = 0.0;
        QOHGKWX(T, P, G, hw, vw);
      } else {
        G = stdstate::aqueous_g(s, T, P);
      }
    } else if (has(e.IALLOY, s)) {
      G = alloy_g(s, T);
    } else if (const int lt = first_correlated(); lt > 0) {
      G = stdstate::correlated_g(h(1, lt), h(2, lt), h(3, lt), h(7, lt), h(8, lt), h(9, lt));
    } else {
      G = stdstate::solid_g(s, T, P / 1.01325);
    }
    dg += (k <= nleft ? -1.0 : 1.0) * cof(k, IREAC) * G;
  }
  const double lnk = -dg / (kR * T);
  if (cached) {
    cache(1, IREAC) = T;
    cache(2, IREAC) = P;
    cache(3, IREAC) = lnk;
    solve_memory::note_kcache_column(IREAC);
  }
  return lnk;
}

double water_vapour_pressure(double T, double T1) {
  // Below 50 C the published denominator constant 2.1878462e-3 makes it continuous with the
  // upper branch at 50 C and 3.1668 kPa at 25 C; above, 3.346313 gives 1 atm at 100 C, the
  // fixed point of the fit.
  const double h = 647.26 - T;
  double b, c, d, e, f;
  if (T - 273.15 < 50.0) {
    b = 3.2437814, c = 0.00586826, d = 1.1702379e-8, e = 0.0, f = 2.1878462e-3;
  } else {
    b = 3.346313, c = 0.041411299258470535, d = 7.515485e-9, e = 6.56444e-11,
    f = 0.013794480822980404;
  }
  const double v = h * (b + c * h + d * h * h * h + e * h * h * h * h) / ((1.0 + f * h) * T1);
  return 221.0577 * std::pow(10.0, -v) / 1.01325;
}

double steam_molar_volume(double T) {
  const double t1 = T + 0.01;
  const double pi = water_vapour_pressure(T, t1) / t1;
  const double t2 = t1 * t1;
  const double b0 = 1.89 - 2641.6201171875 * std::pow(10.0, 80870.0 / t2) / t1;
  const double g1 = 82.54601 / t1 - 162460.0 / t2;
  const double g2 = 0.21828 - 126970.0 / t2;
  const double g3 = 0.0003635 - std::pow(1.61293e+16 / (t2 * t2 * t2), 4.0);
  const double v = 4.55504 / pi + b0 + b0 * b0 * g1 * pi + std::pow(b0, 4) * g2 * pi * pi * pi -
                   std::pow(b0, 13) * g3 * std::pow(pi, 12);
  return v * 18.1015 / 1000000.0;
}

void MLTKVAL(int N, double T, double /*P*/) {
  if (N < 1) return;
  auto& akv = data::CSOL2B.AKV;
  auto& dlt = data::CSOL5G.DLNKDT;
  const auto& ax = data::CSOL2B.AXFIT;
  const auto& frm = data::CSOL128.MLTFRM;
  const auto& isp = data::CSOL2C.IRXSP;
  const double ts0 = std::min(T, 647.1);
  const double tc0 = ts0 - 273.15;
  const double delta = (tc0 >= 50.0 && tc0 < 51.0) ? 0.1 : -0.1;
  KeptVector<double> work(static_cast<std::size_t>(N) + 1, 0.0);
  for (int pass = 1; pass <= 2; ++pass) {
    const double ts = pass == 1 ? ts0 : ts0 + delta;
    const double tc = ts - 273.15;
    double rhow = 0.0, lkw = 0.0;
    water_density_and_log_kw(ts, rhow, lkw);
    const double psat = water_vapour_pressure(ts, ts + 0.009999999776482582);
    for (int j = 1; j <= N; ++j) {
      const double* a = &ax(1, j);
      double lk = 0.0;
      // The reaction's form code (0 where the model has no form rows).
      const double form = frm.allocated() && frm.extent(1) >= 2 && j <= frm.extent(2) ? frm(2, j) : 0.0;
      switch (nearest(form)) {
        case 0:
          lk = a[0] / ts + a[1] + a[2] * ts + a[3] * std::log10(ts) + a[4] / (ts * ts) + a[6] * lkw;
          break;
        case 1:
          lk = a[0] + tc * (a[1] + tc * (a[2] + tc * (a[3] + tc * (a[4] + tc * a[5])))) + a[6] * lkw;
          break;
        case 2:
          if (isp(1, j) == 2 && isp(2, j) == 1)
            lk = -std::log10(psat);
          else
            lk = -(a[0] + tc * (a[1] + tc * (a[2] + tc * (a[3] + tc * (a[4] + tc * a[5])))));
          break;
        default: lk = 0.0; break;
      }
      if (pass == 1)
        akv(j) = kLn10 * lk;
      else
        work[static_cast<std::size_t>(j)] = kLn10 * lk;
    }
  }
  for (int j = 1; j <= N; ++j) dlt(j) = (work[static_cast<std::size_t>(j)] - akv(j)) / delta;
}

void KCONVERT(int IMODE, std::string_view KNAME, double XLNK, double& YLNK) {
  YLNK = XLNK;
  // A blank name: no character but blanks (looked for from the left, where a name starts).
  if (std::all_of(KNAME.begin(), KNAME.end(), [](char ch) { return ch == ' '; })) return;
  const auto& names = data::CSOL2J.AKNAMEO;
  // Texts of one length are equal, blank-padded, when their characters are.
  const auto equal = [KNAME](std::string_view name) {
    return name.size() == KNAME.size() ? name == KNAME : base::eq_padded(name, KNAME);
  };
  int r = 0;
  for (int i = 1; i <= data::CSOL2A.NK && i <= names.size(); ++i)
    if (equal(names(i).view())) r = i;
  if (r == 0) return;
  const auto& e = data::CSOL2E;
  const int nleft = data::CSOL2F.NLEFTO(r);
  double n = 0.0;
  for (int k = 1; k <= 10; ++k) {
    const int s = data::CSOL2C.IRXSPO(k, r);
    if (s <= 0) continue;
    if (e.IION(s) >= 1 || e.IAQ(s) >= 1) n += (k > nleft ? 1.0 : -1.0) * data::CSOL2C.RXCOFO(k, r);
  }
  if (std::fabs(n) > 1e-8) YLNK = IMODE < 2 ? XLNK + kLn55 * n : XLNK - kLn55 * n;
}

void QOKCAL(int N, double T, double P) {
  auto& akv = data::CSOL2B.AKV;
  auto& dlt = data::CSOL5G.DLNKDT;
  auto& dlp = data::CSOL5G.DLNKDP;
  clear_dlp(N);
  const auto& u = data::CUNTHM;
  if (u.IMODTYP == 3) {
    MLTKVAL(N, T, P);
    return;
  }
  const auto& ax = data::CSOL2B.AXFIT;
  const auto& kf = data::CSOL2B.KFORM;
  const auto& names = data::CSOL2J.AKNAMEO;
  auto axfit_lnk = [&](int i) {
    return kLn10 * (ax(1, i) + ax(2, i) / T + ax(3, i) * T + ax(4, i) * T * T) +
           kLn10 * (ax(5, i) + ax(6, i) * P + ax(7, i) * P * P);
  };
  const int helg = data::CSOL2F.NHELG;
  if (helg == 1 || helg == 3) {
    for (int i = 1; i <= N; ++i) {
      const int j = data::CSOL2C.IRXSPO(1, i);
      const int k = nearest(kf(i));
      const bool fitted = j >= 1 && (data::CSOL2E.ISOL(j) > 0 || k == 1);
      double lnk = 0.0;
      if (data::CSOL2F.NHDIR <= 0) {
        if (fitted) {
          lnk = axfit_lnk(i);
        } else {
          const auto& th = data::CSOL2F.THKVAL;
          auto e = [&](int b) { return th(b, i) + th(b + 1, i) * P + th(b + 2, i) * P * P; };
          lnk = kLn10 * (e(1) + e(4) / T + e(7) * T + e(10) * T * T);
        }
        if (k == 1 || k == 3 || u.IKCONV < 1) KCONVERT(2, names(i).view(), lnk, lnk);
      } else if (fitted) {
        if (data::CSERVS.ITRACE > 1 && data::CSERVS.IPROUE != 0) {
          initmsg::message_line("");
          initmsg::message_line("  HELG DIRECT SECTION, EQUIL EQN" + base::fmt_I(i, 3) + " USING KFIT VALUES:");
          std::string line = "    ";
          for (int c = 1; c <= 4; ++c) line += " AX" + std::to_string(c) + "=" + base::fmt_E(ax(c, i), 12, 4, 1);
          initmsg::message_line(line);
        }
        lnk = axfit_lnk(i);
        if (u.IMODTYP < 2) KCONVERT(2, names(i).view(), lnk, lnk);
      } else {
        lnk = QOHKVL(T, 1.01325 * P, i);
      }
      akv(i) = lnk;
    }
    return;
  }
  for (int i = 1; i <= N; ++i) {
    double lnk = 0.0;
    if (nearest(kf(i)) == 2) {
      const double a = -ax(1, i) / 592.42405, b = ax(2, i) / 4.575236, c = ax(3, i) / 1.9872;
      const double r = 298.15 / T;
      lnk = a + kLn10 * (c * ((r - 1.0) / kLn10 - std::log10(r)) - b * (1.0 / T - 0.0033540164346805303));
      dlt(i) = (kLn10 * b + c * (T - 298.15)) / (T * T);
      dlp(i) = 0.0;
    } else {
      lnk = axfit_lnk(i);
      dlt(i) = kLn10 * (ax(3, i) - ax(2, i) / (T * T) + 2.0 * ax(4, i) * T);
      dlp(i) = kLn10 * (ax(6, i) + 2.0 * ax(7, i) * P);
    }
    KCONVERT(2, names(i).view(), lnk, lnk);
    akv(i) = lnk;
  }
}

void QOKCALC(int N, double T, double P) {
  auto& u = data::CUNTHM;
  if (u.IREGPS > 0) u.KREFRESH = 1;
  bool cache_route = false;
  if (u.IMODTYP == 3) {
    data::CSOL2F.NHDIR = 0;
    cache_route = true;
  } else if (data::CSOL2F.NHELG == 1 || data::CSOL2F.NHELG == 3) {
    cache_route = true;
  }
  auto& akv = data::CSOL2B.AKV;
  auto& dlt = data::CSOL5G.DLNKDT;
  auto& dlp = data::CSOL5G.DLNKDP;
  note_dlp_reactions(N);

  if (!cache_route) {
    QOKCAL(N, T, P);
    if (data::CSOL2A.JGENEQA <= 0) return;
    KVALALT(T, P);
    KeptVector<double> copy(static_cast<std::size_t>(std::max(N, 0)) + 1, 0.0);
    for (int i = 1; i <= N; ++i) copy[static_cast<std::size_t>(i)] = akv(i);
    double dt = 0.1;
    int iflag = 0;
    TEMPERT(T, 0.1, iflag, dt);
    evaluate(N, T + dt, P);
    for (int i = 1; i <= N; ++i) {
      dlt(i) = (akv(i) - copy[static_cast<std::size_t>(i)]) / dt;
      dlp(i) = 0.0;
    }
    return;
  }

  auto& c = data::CSOL136.AKCOEF;
  const int iter = data::CSOL3L.ITER;
  bool refresh = u.KREFRESH > 0;
  if (u.KREFRESH > 0) u.KREFRESH = 0;
  // The linearisation table holds the reaction count it was made for; a call with more
  // reactions makes it anew with the larger count.
  if (c.allocated() && c.extent(2) < N) c.deallocate();
  if (!c.allocated()) {
    c.allocate(4, std::max(N, 0));
    u.ITKFIT = iter;
    u.TKLOW = u.TKHIGH = u.PKFIT = 0.0;
    refresh = true;
  }
  if (iter % 2 == 0 && std::fabs((u.TKLOW + u.TKHIGH) / 2.0 - T) > 0.005 && iter != u.ITKFIT)
    refresh = true;
  if (T < u.TKLOW || T > u.TKHIGH) refresh = true;
  if (iter % 2 == 0 && std::fabs(P - u.PKFIT) > 0.02 * P && iter != u.ITKFIT) {
    refresh = true;
    u.KREFRESH = 0;
    u.ITKFIT = iter;
  } else if (refresh) {
    u.KREFRESH = 0;
    u.ITKFIT = iter;
  }
  if (refresh) {
    const double dp = 0.10000000149011612 * P;
    const double states[4][2] = {{T, P}, {T - 2.5, P}, {T + 2.5, P}, {T + 2.5, P + dp}};
    WindowValues& w = window_values();
    const bool usable = window_values_usable();
    if (usable && w.valid && w.model == window_model_reads() && w.n == N && w.t == T && w.p == P) {
      clear_dlp(N);  // as the evaluations do
      for (int i = 1; i <= N; ++i)
        for (int r = 0; r < 4; ++r) c(r + 1, i) = w.lnk[static_cast<std::size_t>(4 * (i - 1) + r)];
    } else {
      for (int r = 0; r < 4; ++r) {
        evaluate(N, states[r][0], states[r][1]);
        for (int i = 1; i <= N; ++i) c(r + 1, i) = akv(i);
      }
      w.valid = usable;
      w.model = window_model_reads();
      w.n = N;
      w.t = T;
      w.p = P;
      w.lnk.resize(static_cast<std::size_t>(4 * std::max(N, 0)));
      for (int i = 1; i <= N; ++i)
        for (int r = 0; r < 4; ++r) w.lnk[static_cast<std::size_t>(4 * (i - 1) + r)] = c(r + 1, i);
    }
    for (int i = 1; i <= N; ++i) {
      const double c2 = (c(3, i) - c(2, i)) / 5.0;
      const double c3 = (c(4, i) - c(3, i)) / ((P + dp) - P);
      const double c1 = c(1, i) - T * c2 - P * c3;
      c(1, i) = c1;
      c(2, i) = c2;
      c(3, i) = c3;
    }
    kvalue_window_current = ++last_window_id;
    if (N >= 1) {
      u.TKHIGH = T + 2.5;
      u.TKLOW = T - 2.5;
      u.PKFIT = P;
    }
  }
  for (int i = 1; i <= N; ++i) {
    akv(i) = c(1, i) + T * c(2, i) + P * c(3, i);
    dlt(i) = c(2, i);
    dlp(i) = c(3, i);
  }
}

void forget_window_values() {
  WindowValues& w = window_values();
  if (w.solves == 0) w.valid = false;
}

SolveWindowScope::SolveWindowScope() {
  WindowValues& w = window_values();
  ++w.solves;
  w.valid = false;
}

SolveWindowScope::~SolveWindowScope() {
  WindowValues& w = window_values();
  --w.solves;
  w.valid = false;
}

void KValueState::keep() {
  // The tables are written at reactions 1..NK only, except by two clears: the regenerated
  // reaction set's evaluation clears AKV whole, and the pressure derivatives' clear reaches the
  // most reactions a call has had (every entry with the memory shortcuts off). The entries past
  // those keep their values through the step.
  const long long nk = data::CSOL2A.NK;
  akv_.keep(data::CSOL2B.AKV, data::CSOL2A.JGENEQA > 0 ? data::CSOL2B.AKV.size() : nk);
  dlnkdt_.keep(data::CSOL5G.DLNKDT, nk);
  dlnkdp_.keep(data::CSOL5G.DLNKDP,
               solve_memory::enabled() ? std::max<long long>(nk, dlp_reactions()) : data::CSOL5G.DLNKDP.size());
  refreshed_.keep(data::CSOL31.A1, nk);
  const auto& c = data::CSOL136.AKCOEF;
  has_coef_ = c.allocated();
  coef_columns_ = has_coef_ ? static_cast<long>(c.extent(2)) : 0;
  coef_.assign(c.begin(), c.end());
  const auto& u = data::CUNTHM;
  tklow_ = u.TKLOW;
  tkhigh_ = u.TKHIGH;
  pkfit_ = u.PKFIT;
  itkfit_ = u.ITKFIT;
  krefresh_ = u.KREFRESH;
  window_id_ = kvalue_window_current;
}

void KValueState::put_back() const {
  akv_.put_back(data::CSOL2B.AKV);
  dlnkdt_.put_back(data::CSOL5G.DLNKDT);
  dlnkdp_.put_back(data::CSOL5G.DLNKDP);
  refreshed_.put_back(data::CSOL31.A1);
  // The window as it was: made anew at its former size when the step made it again.
  auto& c = data::CSOL136.AKCOEF;
  if (c.allocated() && (!has_coef_ || c.extent(2) != coef_columns_)) c.deallocate();
  if (has_coef_) {
    if (!c.allocated()) c.allocate(4, coef_columns_);
    std::copy(coef_.begin(), coef_.end(), c.begin());
  }
  auto& u = data::CUNTHM;
  u.TKLOW = tklow_;
  u.TKHIGH = tkhigh_;
  u.PKFIT = pkfit_;
  u.ITKFIT = itkfit_;
  u.KREFRESH = krefresh_;
  kvalue_window_current = window_id_;
}

void VIRFIL(double T, double P) {
  auto& u = data::CUNTHM;
  if (u.IRESET == 9073) QOHGIN();
  u.IRESET = 0;
  const double tc = T - 273.15;
  auto& b = data::CSOL2B;
  data::CENGIN.I1VALD = 0;  // the pair values below are no longer INTER1's
  for (int i = 1; i <= data::CSOL2A.NS; ++i)
    for (int k = 1; k <= 3; ++k)
      b.TDVAL(k, i) = b.TDCOEF(k, 1, i) + b.TDCOEF(k, 2, i) * tc + b.TDCOEF(k, 3, i) * tc * tc;
  QOKCALC(data::CSOL2A.NK, T, P);
}

}  // namespace elec
