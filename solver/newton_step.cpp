// The Newton step of one iteration: the dense solve of the reduced system (SPMTIV), the step
// limits by variable kind and the bounding bookkeeping (SPSIM).
//
// Storage used (module data):
//   CSOL3L   AV, KV, ITER; CSOL3M.NADIR (1 unknowns, 11 residuals, 46 step, 50 Newton matrix)
//   CSOL3N   A1 the Newton matrix (handle HA1), ICTRL (50 detail print, 78/89 vapour
//            elimination, 94/96/97 the limiting unknown and its repeat count)
//   CSOL64   IMARK1 = NALREV (row of each ALG number), IMARK2 = NUNREV (column of each unknown)
//   CSOL5C   A3 = NUNVAR, NUNK, NWHA, NIRUP; CSOL3B.NAMEV
//   CSOL3J   AVLOW/AVUPP (bounds of the unknowns), NBVAR and A2 = NFIXST
//   CSOL15   A1, the freeze list
//   CENGIN   NERR, NAREMV, MAXITR, ITRLIM, ITRCAS, NPHINT, IBNDIT, RESSQ, the repeat limits
//            NBNDLM/NVBDLM/NHBDLM, the aqueous counters NAQDEC/NAQOVR, LRGSTP, NVCHKP,
//            ISTPSW, IFALLB, IBNDMK, IPHOUT, IALVFL, IAQRST, SELIM, IVPCMP, IPRSUP
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "numerics/dense_solvers.hpp"
#include "numerics/kept_storage.hpp"
#include "numerics/lapack.hpp"
#include "numerics/matrix_store.hpp"
#include "phases/phases.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "services/system.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"

namespace elec {

namespace {

using solver::int_at;

// The tuned constants of the step limits, indexed from 0.
constexpr std::array<double, 20> kStepk = {
    0.306714506999016, 0.652035283840032, 0.476192107775304, 0.9375892,         0.175596726591879,
    0.1582739,         0.51632472838375,  0.449323872973746, 0.0849747745771817, 1.38391223577092,
    0.264,             1.1393156240013,   3.90000001341105,  2.0,               6.58580208840698,
    1.65490208930999,  0.886138681640625, 12.300000190734863, 0.147,            53.6249999795109};

bool is_zero(double x) { return std::fabs(x) <= 1.0e-35; }

double value_of(int v) { return solver::variable_value(v); }

void set_value(int v, double x) {
  auto& l = data::CSOL3L;
  if (v >= 1 && v <= l.N(1) && l.KV(8, v) > 0) l.AV(l.KV(8, v)) = x;
}

std::string name_of(int v) {
  const auto& nm = data::CSOL3B.NAMEV;
  return v >= 1 && v <= nm.size() ? std::string(nm(v).view()) : std::string(16, ' ');
}

std::string_view trimmed(const std::string& s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string_view() : std::string_view(s).substr(0, e + 1);
}

// The name of variable v as name_of gives it, without a copy: a view of the name table's entry
// (valid while the table stands), or 16 blanks.
std::string_view name_view(int v) {
  static constexpr std::string_view kBlank = "                ";
  const auto& nm = data::CSOL3B.NAMEV;
  return v >= 1 && v <= nm.size() ? nm(v).view() : kBlank;
}

// A limit L on a decrease: when d > 0 and L < f d, f := L / d.
// The limits are magnitudes: a limit taken from a negative value (0.9 x of a kind-38 unknown at
// x < 0, a share of a negative aqueous amount) would turn the fraction negative, and the
// fraction scales every unknown's step, so a negative one would reverse the whole step.
void limit_decrease(double L, double d, double& f) {
  L = std::fabs(L);
  if (d > 0.0 && L < f * d) f = L / d;
}

// Total inflow: the values of the inflow variables of the input species.
double total_inflow() {
  double q = 0.0;
  for (int j = 1; j <= data::CSOL2A.NI; ++j) q += value_of(int_at(data::CSOL5B.NINPTR, j));
  return q;
}

struct Unknown {
  int i = 0;        // unknown number (its value is AV(i))
  int v = 0;        // its variable
  int kind = 0;
  std::string_view name;  // a view of its entry of the name table
  double x = 0.0, d = 0.0;
  double* step = nullptr;  // the stored step
};

void set_step(Unknown& u, double d) {
  u.d = d;
  *u.step = d;
}

// Limit on the change of the decimal logarithm for the logarithmic unknowns; a negative value
// means no limit (the unknown takes no part in the minimum).
double log_limit(const Unknown& u, double q) {
  const double ax = std::fabs(u.x);
  const auto& k = kStepk;
  const auto near_one = [&](double c) { return std::fabs(std::log(std::exp(u.x) + c * std::exp(u.x)) - u.x); };
  const auto capped = [&](double L, double cap) { return L > cap && ax <= k[19] ? cap : L; };
  switch (u.kind == 13 || u.kind == 15 || u.kind == 25 ? u.kind : 1) {
    case 13: return 3.0;
    case 15: {
      if (q < 1.0e-10) return -1.0;
      double L = u.d < 0.0 ? k[5] * ax : k[1] * ax;
      if (ax < 2.0) L = near_one(k[6]);
      return std::min(k[14], L);
    }
    case 25: {
      if (q < 1.0e-10) return -1.0;
      double L = u.d < 0.0 ? std::min(k[13], k[4] * ax) : std::min(k[12], k[0] * ax);
      if (ax < 2.0) L = near_one(k[2]);
      return L;
    }
    default: {
      // Kind 1 and "LH2O"; kinds 6 and 39 take the same limit.
      if (q < 1.0e-10) return -1.0;
      double L = u.d < 0.0 ? capped(k[4] * ax, k[13]) : capped(k[0] * ax, k[12]);
      if (ax < 2.0) L = near_one(k[2]);
      return L;
    }
  }
}

void raise_iteration_horizon() {
  auto& en = data::CENGIN;
  int lim = en.ITRCAS;
  if (lim <= 0) {
    const int numax = data::PROBQO.MAXSPE;
    lim = std::max(50, 50 * std::min(3, 1 + numax / 300)) + 3 * std::max(0, en.NPHINT) + 50;
  }
  en.ITRLIM = en.MAXITR = lim;
  en.NBNDLM = 50;
}

double logarithmic_rule(Unknown& u) {
  if (u.x < -140.0) raise_iteration_horizon();
  const double q = std::fabs(u.d) / 2.302585;
  const double L = log_limit(u, q);
  if (L < 0.0 || L >= q) return 1.0;
  return L / q;
}

double bound_rule(Unknown& u) {
  const auto& j = data::CSOL3J;
  double f = 1.0;
  if (int_at(data::CSOL15.A1, u.i) > 0) set_step(u, 0.0);
  if (is_zero(u.x) && std::fabs(u.d) < 1.0e-15) set_step(u, 0.0);
  const double xn = u.x - u.d;
  const double up = j.AVUPP(u.i), lo = j.AVLOW(u.i);
  if (xn > up && NZERO(xn, u.x)) f = (up - u.x) / (xn - u.x);
  if (lo > xn && NZERO(u.x, xn)) f = (u.x - lo) / (u.x - xn);
  // An unknown already past its bound and stepping further gives a negative quotient; the
  // fraction scales every unknown's step, so it stops at 0 (no step) rather than reversing all.
  return std::max(f, 0.0);
}

void aqueous_rule(Unknown& u, double Q, double& f) {
  auto& en = data::CENGIN;
  const double L = u.x;
  if (u.d > 0.0) {
    ++en.NAQDEC;
    if (L < u.d) ++en.NAQOVR;
    else en.NAQOVR = 0;
    limit_decrease(kStepk[7] * L, u.d, f);
  } else if (u.d < 0.0) {
    en.NAQDEC = 0;
    en.NAQOVR = 0;
    if (L - u.d * f > 2.5 * Q && kStepk[8] * std::fabs(L) < std::fabs(u.d * f)) f = kStepk[8] * std::fabs(L) / std::fabs(u.d);
  }
}

void default_rule(Unknown& u, double& f) {
  const auto& st = data::CSETUP;
  if (u.name.compare(0, 6, "TDELT ") == 0) {
    limit_decrease(0.9 * value_of(st.NTDLPT), u.d, f);
    return;
  }
  if (u.kind != 7) return;
  const double frac = value_of(st.NFRPTR);
  if (data::CSOL3L.ITER <= 8 && u.d != 0.0) {
    const double L = 0.25 * frac;
    if (std::fabs(L) < std::fabs(f * u.d)) f = std::fabs(L / u.d);
  } else if (u.d > 0.0) {
    limit_decrease(0.99 * frac, u.d, f);
  } else {
    const double L = 5.0 * std::fabs(frac);
    if (L < f * std::fabs(u.d)) f = L / std::fabs(u.d);
  }
}

void species_amount_rule(Unknown& u, double& f) {
  auto& en = data::CENGIN;
  const int s = int_at(data::CSOL5C.NIRUP, u.v);
  const double liq = value_of(data::CSETUP.NLIQPT);
  // The kinetic entries of this species count the iterations in which its new value stays
  // non-negative (up) or would turn negative (down); after twenty down a trace amount is
  // zeroed, and a value that would turn negative is held or halved.
  if (const int nka = data::CSOL2A.NKINADD; nka > 0 && s > 0) {
    auto& sign = en.KINSGN;
    if (!sign.allocated() || sign.size() < nka) {
      std::vector<int> kept(sign.allocated() ? sign.begin() : nullptr, sign.allocated() ? sign.end() : nullptr);
      if (sign.allocated()) sign.deallocate();
      sign.allocate(nka);
      for (std::size_t k = 0; k < kept.size(); ++k) sign(static_cast<int>(k) + 1) = kept[k];
    }
    for (int e = 1; e <= nka; ++e) {
      if (int_at(data::CSOL5F.KINADL, e) != s) continue;
      int& c = sign(e);
      if (u.x - u.d < 0.0) {
        c = std::min(c, 0) - 1;
        if (c < -20 && u.x <= 1.0e-6 * liq) {
          u.x = 0.0;
          data::CSOL3L.AV(u.i) = 0.0;
        }
        if (u.x <= 0.0) set_step(u, 0.0);
        else f = std::min(f, 0.5 * u.x / u.d);
      } else {
        c = std::max(c, 0) + 1;
      }
    }
  }
  const double xn = u.x - u.d;
  if (xn < 0.0 && u.d > 0.0 && (en.LRGSTP != 0 || u.d > 1.0e8)) {
    if (u.d > 1.0e8) en.LRGSTP = 1;
    f = std::min(f, std::fabs(0.75 * u.x / u.d));
  }
  if (u.d > 0.0 && u.x < -0.001 * kStepk[15] * liq && s >= 1 && s <= data::CSOL2A.NU) {
    const auto& c = data::CSOL2A;
    double rmin = 0.0;
    bool first = true;
    for (int k = 1; k <= 5; ++k) {
      const int code = c.NCOMP(k, s);
      if (code <= 0) continue;
      double a = 0.0;
      for (int j = 1; j <= c.NI; ++j) {
        const double feed = value_of(int_at(data::CSOL5B.NINPTR, j));
        for (int kk = 1; kk <= 5; ++kk)
          if (c.NICOMP(kk, j) == code) a += c.CIROMP(kk, j) * feed;
      }
      const double coef = c.CROMP(k, s);
      if (coef == 0.0) continue;
      const double ratio = a / coef;
      if (first || ratio < rmin) rmin = ratio;
      first = false;
    }
    const double K = u.x < 0.0 ? kStepk[9] : kStepk[10];
    f = std::min(f, std::max(std::fabs(u.x) * K / u.d, rmin * K / u.d));
  }
}

// Kind 32; returns false when the solve is given up.
bool phase_amount_rule(Unknown& u, double& f) {
  auto& en = data::CENGIN;
  const int iter = data::CSOL3L.ITER;
  if (base::eq_padded(u.name, "FENTHY")) {
    default_rule(u, f);
    return true;
  }
  if (en.RESSQ > 0.01 && iter <= 9 && u.d > 1.0e-8) {
    set_step(u, 0.0);
    f = 0.95;
    default_rule(u, f);
    return true;
  }
  if (iter > 10 && u.x < 1.0e-20) {
    en.NERR = 1;
    return false;
  }
  const double xn = u.x - u.d;
  if (xn <= 0.0) {
    if (u.x <= 0.0) {
      set_step(u, -1.0e-5);
      f = 0.95;
    } else {
      f = std::fabs(u.x - 0.5 * u.x) / std::fabs(xn - u.x);
    }
  } else if (!is_zero(u.x)) {
    // Shares of |x|, as for kind 5: x itself is negative when the amount starts below zero
    // (x < 0 < xn), and a negative factor would reverse the step.
    const double r = std::fabs(xn / u.x);
    if (r >= 1.5) f = 0.5 * std::fabs(u.x) / std::fabs(xn - u.x);
    else if (r <= 0.5) f = 0.2 * std::fabs(u.x) / std::fabs(xn - u.x);
  }
  return true;
}

}  // namespace

namespace solver {

double step_constant(int j) { return j >= 0 && j < 20 ? kStepk[static_cast<std::size_t>(j)] : 0.0; }

double step_fraction(int i, double Q, bool& give_up) {
  auto& l = data::CSOL3L;
  auto& en = data::CENGIN;
  const auto& m = data::CSOL3M;
  const auto& st = data::CSETUP;
  give_up = false;
  Unknown u;
  u.i = i;
  u.v = int_at(data::CSOL5C.A3, i);
  u.kind = int_at(data::CSOL5C.NWHA, u.v);
  u.name = name_view(u.v);
  u.x = l.AV(i);
  u.step = &l.AV(m.NADIR(46, 1) + i - 1);
  u.d = *u.step;
  const bool lh2o = base::eq_padded(u.name, "LH2O");
  if (u.kind == 15) {
    if (data::CSETUP.VELIM == 1.0) set_step(u, 0.0);
    return logarithmic_rule(u);
  }
  if (u.kind == 1 || u.kind == 13 || u.kind == 39 || u.kind == 25 || u.kind == 6 || lh2o)
    return logarithmic_rule(u);

  double f = bound_rule(u);
  if (base::eq_padded(u.name, "LIQMOL")) {
    aqueous_rule(u, Q, f);
    return f;
  }
  double xn = u.x - u.d;
  switch (u.kind) {
    case 5:
      // The step is cut to half or a third of |x|: with x itself a negative x would turn the
      // factor negative and reverse the step.
      if (!is_zero(u.x)) {
        const double r = std::fabs(xn / u.x);
        if (r >= 1.5) f = 0.5 * std::fabs(u.x) / std::fabs(xn - u.x);
        else if (r <= 0.667) f = 0.333 * std::fabs(u.x) / std::fabs(xn - u.x);
      }
      break;
    case 8:
    case 9: species_amount_rule(u, f); break;
    case 10: {
      limit_decrease(0.9 * value_of(st.NIPTR), u.d, f);
      const double c = en.ISTPSW > 0 || l.ITER > 15 ? 3.0 : 1.5;
      if (std::fabs(u.d) > c) f = std::min(f, c / std::fabs(xn - u.x));
      break;
    }
    case 11: {
      if (u.x < 100.0) u.x = l.AV(i) = 100.0;
      if (u.x > 1500.0) u.x = l.AV(i) = 1500.0;
      xn = u.x - u.d;
      const double lim = 10.0 * kStepk[11];
      if (std::fabs(u.d) > lim) f = std::min(f, lim / std::fabs(xn - u.x));
      break;
    }
    case 17:
      if (en.NVCHKP > 1 && u.d > 0.0) {
        const double L = kStepk[18] * std::fabs(value_of(st.NVPTR));
        if (L <= std::fabs(u.d)) {
          if (l.ITER < 5) {
            set_step(u, 0.0);
            f = std::min(0.7, f);
          } else {
            f = L / u.d;
          }
        }
      }
      break;
    case 18: {
      const double p = value_of(st.NPTPTR);
      limit_decrease(kStepk[16] * p, u.d, f);
      if (std::fabs(u.d) > kStepk[17]) {
        f = std::min(f, kStepk[17] / std::fabs(xn - u.x));
        const double pn = p - u.d * f;
        if (pn < 1.0e-10 || pn > 1.0e10) {
          set_value(st.NPTPTR, pn < 1.0e-10 ? 1.0e-8 : 1.0e10);
          set_step(u, 0.0);
          f = 0.8;
        }
      }
      break;
    }
    case 27:
      if (u.d > 0.0) f = std::fabs(std::max(0.01, std::fabs(0.5 * u.x)) / u.d);
      if (u.x > 0.0 && u.d < 0.0) f = std::fabs(std::max(100.0, std::fabs(0.5 * u.x)) / u.d);
      break;
    case 32:
      if (!phase_amount_rule(u, f)) {
        give_up = true;
        return f;
      }
      break;
    case 35:
      if (!is_zero(u.x) && u.d > 0.0 && !(xn / u.x > 0.5)) f = std::min(f, 0.95 * u.x / std::fabs(xn - u.x));
      break;
    case 38: limit_decrease(0.9 * u.x, u.d, f); break;
    default: default_rule(u, f); break;
  }
  return f;
}

}  // namespace solver

namespace {

void both_streams(std::string_view text) {
  if (data::CENGIN.IPRSUP != 0) return;
  solver::message(text);
}

// Vanishing aqueous phase: the second liquid takes over, or the aqueous-phase check decides.
// Returns true when SPSIM is to return at once (status 15 or 17).
bool aqueous_vanishes() {
  auto& en = data::CENGIN;
  const auto& st = data::CSETUP;
  if (data::CUNTHM.MTWO > 0 && en.SELIM <= 0.0 && data::CSOL127.MSEFRAME > 0 && data::CSOL126.ICTL123 == 0 &&
      value_of(st.NTOPT) > 0.0) {
    en.IPHOUT = 2;
    en.NERR = 1;
    return false;
  }
  int ires = 0, iaux = 0;
  AQPCHK(ires, iaux);
  if (ires > 0) {
    en.NERR = 1;
    return false;
  }
  if (ires == 0) {
    // No water liquid can form: the solver loop reads the all-vapour flag and fills the phases
    // without aqueous liquid instead of failing the try on the status.
    en.NERR = 15;
    en.IALVFL = 1;
    en.IAQRST = 1;
  } else {
    en.NERR = 17;
  }
  return true;
}

// Consecutive steps of this solve scaled to a negligible fraction and limited by the aqueous
// or the second liquid's amount, whichever of the two (see SPSIM's bounding bookkeeping).
int negligible_steps = 0;
constexpr double kNegligibleFraction = 1.0e-10;

// Bookkeeping when the aqueous amount limits the step; true when SPSIM returns at once.
bool aqueous_bounding(double Q) {
  auto& en = data::CENGIN;
  auto& l = data::CSOL3L;
  const auto& st = data::CSETUP;
  const int c = en.NAQDEC;
  const double lq = value_of(st.NLIQPT);
  const bool setup_switch = en.IVPCMP != 0 && data::CSOL127.MSEFRAME != 1;
  if (c <= 5 || setup_switch) {
    if (data::CSOL3N.ICTRL(97) >= en.NHBDLM) {
      both_streams("");
      both_streams(" *** WARNING:" + base::fmt_I(data::CSOL3N.ICTRL(97), 3) + " BOUNDINGS ON THE VARIABLE LIQMOL");
      both_streams("");
      if (setup_switch) en.NERR = 1;
      else if (lq < 1.0e-6 * Q) return aqueous_vanishes();
      else en.NERR = 1;
    }
    return false;
  }
  const int v = st.NVPTR;
  if (v > 0 && l.KV(5, v) == 2 && data::CUNTHM.MTWO <= 0) return false;
  const double factor = c <= 10 ? 1.0e-8 : c <= 15 ? 1.0e-7 : 1.0e-5;
  if (lq < factor * Q) return aqueous_vanishes();
  if (l.ITER + 2 > en.ITRLIM) en.ITRLIM = l.ITER + 4;
  return false;
}

}  // namespace

void SPMTIV() {
  auto& l = data::CSOL3L;
  auto& m = data::CSOL3M;
  auto& en = data::CENGIN;
  auto& store = data::CSOL3N;
  const auto& alrev = data::CSOL64.IMARK1;
  const auto& unrev = data::CSOL64.IMARK2;
  const int rows = m.NADIR(11, 2), r0 = m.NADIR(11, 1);
  const int order = rows - en.NAREMV;
  const int mm = std::max(0, order);
  // The step's work vectors are kept between steps (numerics/kept_storage.hpp).
  KeptVector<double> kb(0, 0.0);
  auto& b = kb.vec();
  b.reserve(static_cast<std::size_t>(mm));
  for (int row = 1; row <= rows; ++row)
    if (int_at(alrev, row) > 0) b.push_back(l.AV(r0 + row - 1));
  b.resize(static_cast<std::size_t>(mm), 0.0);
  const std::size_t n2 = static_cast<std::size_t>(mm) * static_cast<std::size_t>(mm);
  KeptVector<double> ka(n2, 0.0);
  auto& a = ka.vec();
  const int first = m.NADIR(50, 1);
  if (store.HA1 < 0 && store.A1.allocated() && first >= 1 &&
      static_cast<long long>(first) - 1 + static_cast<long long>(n2) <= store.A1.size()) {
    // The dense form with the whole block inside it: the same entries by one copy.
    std::copy_n(store.A1.data() + (first - 1), n2, a.data());
  } else {
    for (std::size_t k = 0; k < n2; ++k)
      a[k] = F_RMATRIXGETVALUE_1(store.HA1, store.A1, first + static_cast<int>(k));
  }
  bool solved = false;
  if (mm > 0) {
    KeptVector<double> klu(0, 0.0);
    auto& lu = klu.vec();
    lu = a;
    KeptVector<int> ipiv(static_cast<std::size_t>(mm), 0);
    int info = 0;
    DGETRF(mm, mm, lu.data(), mm, ipiv.data(), info);
    if (info == 0 && ipiv[static_cast<std::size_t>(mm - 1)] != 0) {
      DGETRS('T', mm, 1, lu.data(), mm, ipiv.data(), b.data(), mm, info);
      en.IFALLB = 0;
      solved = info == 0;
    }
  }
  if (!solved) {
    // A system of order 0 counts as singular rather than giving a zero step: the order is 0
    // where every row was removed as one that no unknown moves, and a zero step would end the
    // iterations as converged without any of those equations met.
    bool singular = mm == 0;
    for (int r = 0; r < mm && !singular; ++r) {
      bool any = false;
      for (int c = 0; c < mm && !any; ++c) any = std::fabs(a[static_cast<std::size_t>(r * mm + c)]) > 0.0;
      if (!any) singular = true;
    }
    if (!singular) {
      en.IFALLB = 1;
      // The elimination fallback counts the step singular as soon as one unknown has no pivot,
      // where CKSING's own rule accepts one and takes the step with that unknown held. A Newton
      // matrix of rank n-1 leaves one equation out of the step, and the convergence test looks
      // at the step size only: the iterations then settle on a point that meets the other
      // equations and not that one, reported as converged. Function 21 on a liquid (an
      // all-zero pressure column) ended at 1.18 atm where 2 atm was the answer, a superheated
      // liquid; water and n-hexane at 62 C kept a water liquid whose equation stayed 0.014 off.
      // Singular, the try fails and the retry ladder and the functions' searches take over.
      singular = cksing_missing(mm, base::ArrayRef<double, 1>(a.data(), static_cast<base::idx>(n2)),
                                base::ArrayRef<double, 1>(b.data(), mm), 0) > 0;
    }
    if (singular) {
      ERRPRS(27, 0, 0, 0.0, 0.0, "", "");
      // The framed warning goes to the message file only (the console has message 27).
      if (data::CSERVS.IPROUE != 0 && data::CSERVS.NMSUPP == 0) {
        solver::log_line("");
        solver::log_line("WARNING: SINGULAR MATRIX DURING ITERATIVE PROCESS.");
        solver::log_line("");
      }
      en.NERR = 3;
      return;
    }
  }
  for (int row = 1; row <= rows; ++row) {
    const int c = int_at(unrev, row);
    l.AV(r0 + row - 1) = c > 0 && c <= mm ? b[static_cast<std::size_t>(c - 1)] : 0.0;
  }
}

void SPSIM() {
  auto& l = data::CSOL3L;
  auto& m = data::CSOL3M;
  auto& en = data::CENGIN;
  auto& ictrl = data::CSOL3N.ICTRL;
  const auto& st = data::CSETUP;
  const auto& alrev = data::CSOL64.IMARK1;
  const int n = m.NADIR(1, 2), rows = m.NADIR(11, 2), r0 = m.NADIR(11, 1);
  const double Q = total_inflow();
  en.IBNDIT = 0;
  if (l.ITER % 20 == 2) XDBRK();
  if (l.ITER == 1) {
    ictrl(97) = 0;
    negligible_steps = 0;
    en.NAQDEC = 0;
    en.NAQOVR = 0;
  }
  const int trace = data::CSERVS.ITRACE;
  if (en.NBNDLM == 0) en.NBNDLM = 30;
  if (en.NVBDLM == 0) en.NVBDLM = 15;
  if (en.NHBDLM == 0) en.NHBDLM = 20;
  // Detail print of the system: first setting.
  if ((trace >= 4 && l.ITER == 1) || trace == 5 || trace >= 7) ictrl(50) = 1;
  if (l.ITER == 1 && trace >= 4) {
    solver::message("");
    solver::message("");
  }
  KeptVector<double> kept_residuals(0, 0.0);
  auto& kept = kept_residuals.vec();
  for (int row = 1; row <= rows; ++row)
    if (int_at(alrev, row) > 0) kept.push_back(l.AV(r0 + row - 1));
  if (ictrl(50) == 1) {
    solver::message("ITERATION IS=" + base::fmt_I(l.ITER, 5) + base::fmt_I(n, 5));
    solver::message("RESIDUALS");
    std::string line;
    for (int row = 1; row <= rows; ++row) {
      line += base::fmt_E(l.AV(r0 + row - 1), 14, 5, 1);
      if (row % 5 == 0 || row == rows) {
        solver::message(line);
        line.clear();
      }
    }
    solver::message("UNKNOWN          VALUE");
    for (int i = 1; i <= n; ++i) solver::message(name_of(int_at(data::CSOL5C.A3, i)) + base::fmt_E(l.AV(i), 14, 5, 1));
  }
  // Second setting: the Jacobian listed, and at the highest levels its empty rows and columns.
  // (Levels 6 and 7 list it on the first iteration only: 0 on the later ones.)
  ictrl(50) = trace >= 8 || ((trace == 6 || trace == 7) && l.ITER == 1) ? 1 : 0;
  const int order = rows - en.NAREMV;
  const auto entry = [&](int r, int c) {
    return F_RMATRIXGETVALUE_1(data::CSOL3N.HA1, data::CSOL3N.A1, m.NADIR(50, 1) + (r - 1) * order + c - 1);
  };
  if (ictrl(50) == 1) {
    solver::message("JACOBIAN MATRIX");
    for (int r = 1; r <= order; ++r) {
      std::string line = base::fmt_I(r, 5);
      for (int c = 1; c <= order; ++c) {
        line += base::fmt_E(entry(r, c), 13, 5, 1);
        if (c % 6 == 0 || c == order) {
          solver::message(line);
          line = "     ";
        }
      }
    }
  }
  if (trace >= 8) {
    for (int r = 1; r <= order; ++r) {
      bool any = false;
      for (int c = 1; c <= order && !any; ++c) any = std::fabs(entry(r, c)) > 1.0e-40;
      if (!any) solver::message("JACOBIAN IS SING, ROW=" + base::fmt_I(r, 5));
    }
    for (int c = 1; c <= order; ++c) {
      bool any = false;
      for (int r = 1; r <= order && !any; ++r) any = std::fabs(entry(r, c)) > 1.0e-40;
      if (!any) solver::message("JACOBIAN IS SING, COL=" + base::fmt_I(c, 5));
    }
  }
  // Third setting, for the step lists.
  // (Levels 4 and 6 list them on the first iteration only: 0 on the later ones.)
  ictrl(50) = trace == 5 || trace >= 7 || ((trace == 4 || trace == 6) && l.ITER == 1) ? 1 : 0;
  SPMTIV();
  if (en.NERR != 0) return;
  const int s0 = m.NADIR(46, 1);
  if (r0 != s0)
    for (int k = 0; k < rows; ++k) l.AV(s0 + k) = l.AV(r0 + k);

  const auto list_steps = [&](const char* title) {
    if (ictrl(50) != 1) return;
    solver::message(title);
    for (int i = 1; i <= n; ++i) solver::message(name_of(int_at(data::CSOL5C.A3, i)) + base::fmt_E(l.AV(s0 + i - 1), 14, 5, 1));
  };
  list_steps("CHANGE VECTOR");
  double f = 1.0;
  int kstar = 0;
  bool gave_up = false;
  for (int i = 1; i <= n; ++i) {
    bool stop = false;
    const double fi = solver::step_fraction(i, Q, stop);
    if (stop) {
      gave_up = true;
      break;
    }
    if (fi < f) {
      f = fi;
      kstar = i;
    }
  }
  if (!gave_up) {
    if (!NZERO(f, 1.0)) {
      ictrl(96) = 0;
      ictrl(97) = 0;
      negligible_steps = 0;
    } else {
      const double scale = f * kStepk[3];
      for (int k = 0; k < rows; ++k) l.AV(s0 + k) *= scale;
      en.IBNDIT = 1;
      list_steps("CHANGE VECTOR AFTER SCALING");
      const int vstar = int_at(data::CSOL5C.A3, kstar);
      both_streams("  * BOUNDING ON ITERATION" + base::fmt_I(l.ITER, 4) + ", VARIABLE " + name_of(vstar) +
                   " VALUE=" + base::fmt_E(value_of(vstar), 13, 5, 1));
      if (ictrl(96) == kstar || ictrl(96) == 0) ++ictrl(97);
      else ictrl(97) = 0;
      const int kind = int_at(data::CSOL5C.NWHA, vstar);
      if (kind == 17 && ictrl(97) >= en.NVBDLM) {
        ictrl(89) = 1;
        both_streams("");
        both_streams("VAPOR IS ELIMINATED");
        both_streams("");
        data::CSETUP.VELIM = 1.0;
        en.NERR = 0;
        ictrl(78) = -1;
        ictrl(96) = 0;
        ictrl(97) = 0;
        const int v = st.NVPTR;
        if (v > 0) {
          set_value(v, 0.0);
          const int u = int_at(data::CSOL5C.NUNK, v);
          if (u >= 1 && u <= n) l.AV(s0 + u - 1) = 0.0;
        }
      } else {
        if (trimmed(name_of(vstar)) == "LIQMOL") {
          if (aqueous_bounding(Q)) return;
        } else if (ictrl(97) >= en.NBNDLM) {
          en.IBNDMK = vstar;
          both_streams("");
          both_streams(" *** WARNING:" + base::fmt_I(ictrl(97), 3) + " BOUNDINGS ON SAME VARIABLE");
          both_streams("");
          en.NERR = 1;
        }
        ictrl(94) = vstar;
        ictrl(96) = kstar;
        // A step scaled to a negligible fraction moves nothing. Where the limiting unknown
        // alternates between the aqueous amount and the second liquid's (from a nearly
        // singular matrix beside both liquids), the count of the same unknown restarts every
        // other step and never fills: the solve ran to its iteration limit with the residual
        // unchanged. Negligible steps limited by either amount count together, and the same
        // limit gives the solve up. No unknown reached the limit alone, so none is marked for
        // the retries' estimate.
        const bool phase_amount = trimmed(name_of(vstar)) == "LIQMOL" || (st.NTOPT > 0 && vstar == st.NTOPT);
        negligible_steps = f < kNegligibleFraction && phase_amount ? negligible_steps + 1 : 0;
        if (en.NERR == 0 && negligible_steps >= en.NBNDLM) {
          both_streams("");
          both_streams(" *** WARNING:" + base::fmt_I(negligible_steps, 3) + " BOUNDINGS ON SAME VARIABLE");
          both_streams("");
          en.NERR = 1;
        }
      }
    }
  }
  // Finish: the residuals back, and no step for what must not move.
  std::size_t k = 0;
  for (int row = 1; row <= rows; ++row)
    if (int_at(alrev, row) > 0 && k < kept.size()) l.AV(r0 + row - 1) = kept[k++];
  for (int row = 1; row <= rows; ++row) {
    const int v = int_at(data::CSOL3J.NBVAR, row);
    if (int_at(data::CSOL3J.A2, v) > 0) l.AV(s0 + row - 1) = 0.0;
  }
  const auto clear_phase = [&](int v, bool out) {
    if (v <= 0 || !out) return;
    const int u = int_at(data::CSOL5C.NUNK, v);
    if (u >= 1 && u <= rows) l.AV(s0 + u - 1) = 0.0;
  };
  clear_phase(st.NVPTR, st.VELIM == 1.0);
  clear_phase(st.NTOPT, en.SELIM == 1.0);
  if (trace >= 9 && data::CSERVS.IPROUE != 0) {
    solver::message("      AV Vector");
    const int last = s0 + m.NADIR(46, 2) - 1;
    std::string line;
    for (int p = 1; p <= last; ++p) {
      line += base::fmt_I(p, 6) + base::fmt_E(l.AV(p), 14, 5, 1);
      if (p % 4 == 0 || p == last) {
        solver::message(line);
        line.clear();
      }
    }
  }
}

}  // namespace elec
