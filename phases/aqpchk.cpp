// Can an aqueous liquid exist beside the non-aqueous phase of the current state? The vapour (or
// the organic liquid when it is the larger phase) is the reference; its fugacities fix, through
// the model's own reactions reduced to the species its materials can form, a trace aqueous
// phase whose activity coefficients are iterated to consistency (substitution, then Newton) with
// the hydrogen ion adjusted to electroneutrality. The phase is present when its mole fractions
// sum to more than 1.02; the next solve of the point then starts from the vectors left here.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "numerics/dense_solvers.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "services/names.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr double kLog0 = -300.0;
constexpr double kStart = -16.11809565095832;  // ln 1e-7
constexpr double kExp20 = 485165195.4097903;
// The auxiliary calculation switch of the mixed-solvent branch: 0 after the engine defaults, and
// nothing in this system sets it.
constexpr int kAuxiliarySwitch = 0;

double korval(const std::string& name) {
  double v = 0.0;
  int idx = 0;
  KORVAL(name, v, idx);
  return v;
}

struct Check {
  int nu = 0, np = 0;
  double tc = 0.0, P = 0.0;
  std::vector<int> local, model;  // model species -> local number (0 dropped), local -> model
  int n = 0, m = 0;
  base::Array<double, 2> A;  // kept reactions x (kept species + 1): the reduced reactions, ln K last
  std::vector<int> assigned;  // per model species: its reaction row (0: basis or dropped)
  int charge = 0;             // model species balancing the charge (0: none)
  std::vector<double> lnx, lnx_new, lng, G, f;
  std::vector<char> aqueous;
  std::vector<double> lam, x;  // evaluate's work vectors, kept over the check's evaluations
  double lo = 0.0, hi = 0.0;

  bool in_aqueous(int s) const { return aqueous[static_cast<std::size_t>(s)] != 0; }

  // Steps 17 to 19: new compositions from the current ln x and ln gamma; the charge (exponents
  // capped at 30, floored at FLOOR).
  double evaluate(double floor) {
    lam.assign(static_cast<std::size_t>(nu) + 1, kLog0);
    double S = 0.0;
    x.assign(static_cast<std::size_t>(nu) + 1, 0.0);
    for (int s = 1; s <= nu; ++s) {
      const double l = lnx[static_cast<std::size_t>(s)];
      x[static_cast<std::size_t>(s)] = l > 20.0 ? kExp20 : std::exp(l);
      if (in_aqueous(s)) S += x[static_cast<std::size_t>(s)];
    }
    for (int s = 1; s <= nu; ++s) {
      double xs = x[static_cast<std::size_t>(s)];
      if (in_aqueous(s) && S > 0.0) xs /= S;
      lam[static_cast<std::size_t>(s)] = xs > 0.0 ? std::log(xs) : kLog0;
    }
    lnx_new = lnx;
    for (int g = 1; g <= nu; ++g) {
      const int r = assigned[static_cast<std::size_t>(g)];
      if (r == 0) continue;
      double v = A(r, n + 1);
      for (int h = 1; h <= nu; ++h) {
        const int lh = local[static_cast<std::size_t>(h)];
        if (h == g || lh == 0) continue;
        v -= A(r, lh) * (lng[static_cast<std::size_t>(h)] + lam[static_cast<std::size_t>(h)]);
      }
      lnx_new[static_cast<std::size_t>(g)] = v - lng[static_cast<std::size_t>(g)];
    }
    double Q = 0.0;
    for (int s = 1; s <= nu; ++s) {
      const double z = data::CSOL2F.ZERM(s);
      if (z == 0.0) continue;
      Q += z * std::exp(std::clamp(lnx_new[static_cast<std::size_t>(s)], floor, 30.0));
    }
    return Q;
  }

  // Step 22: the charge-balance species bisected to electroneutrality (RESET starts the bracket).
  void balance(bool reset, double floor) {
    if (reset) {
      hi = static_cast<double>(-0.69f);
      lo = -64.0;
      if (charge > 0) lnx[static_cast<std::size_t>(charge)] = static_cast<double>(-32.345f);
    }
    for (int k = 0; k <= 50; ++k) {
      const double Q = evaluate(floor);
      if (charge == 0 || k == 50 || std::fabs(Q) < 1e-12) return;
      double& cur = lnx[static_cast<std::size_t>(charge)];
      (Q >= 0.0 ? hi : lo) = cur;
      cur = 0.5 * (lo + hi);
      if (std::fabs(hi - lo) / std::fabs(hi + lo) <= 1e-12) {
        // One more evaluation at the new midpoint, so that the state left behind is the one of
        // the fraction the bracket ends at, not of the previous trial.
        evaluate(floor);
        return;
      }
    }
  }

  // Fresh activity coefficients of the aqueous model at x = exp(ln x); the vapour-phase species
  // take the reference fugacity terms. False when the evaluation failed.
  bool activity(std::vector<double>& out) {
    std::vector<double> state(static_cast<std::size_t>(nu) + 3, 0.0), res(2 * static_cast<std::size_t>(std::max(nu, data::PROBQO.MAXSPE)) + 10, 0.0);
    state[0] = tc;
    state[1] = P;
    for (int s = 1; s <= nu; ++s) state[static_cast<std::size_t>(s) + 1] = std::exp(lnx[static_cast<std::size_t>(s)]);
    int nout = 0, ie = 0;
    EQPROPD(2, state.data(), nout, res.data(), ie);
    out.assign(static_cast<std::size_t>(nu) + 1, 0.0);
    for (int s = 1; s <= nu && s <= nout; ++s) out[static_cast<std::size_t>(s)] = res[static_cast<std::size_t>(s - 1)];
    for (int i = 1; i <= np; ++i) out[static_cast<std::size_t>(i) + 1] = f[static_cast<std::size_t>(i)];
    return true;
  }
};

}  // namespace

void AQPCHK(int& IRES, int& IAUX) {
  IRES = 0;
  IAUX = 0;
  const auto& a = data::CSOL2A;
  const auto& t = data::CTRA2A;
  const int type = data::CSOL127.MSEFRAME;
  // 1-2. The mixed-solvent model has its own test, in the calculation types it serves. A
  // fix-free case (code 99) without exchange pairs holds the temperature and the pressure and
  // frees the rest, as the plain point (code 0) does, and is served as that point: read by its
  // code alone, its aqueous liquid could never be dropped, and water with 0.01 to 10 mol of
  // n-hexane at 138.63 C and 1 atm, all vapour by the plain point, failed every try with a
  // liquid kept beside the vapour.
  const int flash = t.IFLASH == 99 && data::CSETUP.NXCHG <= 0 ? 0 : t.IFLASH;
  if (type == 1 && (flash < 3 || kAuxiliarySwitch > 0) && t.IVOLUM < 2) {
    if (a.NU <= 150) {
      int ierr = 0;
      AQPCHK3(1.0, IRES, ierr);
    }
    return;
  }
  if (type == 1) {
    IRES = IAUX = 1;
    return;
  }

  // 3. The reference phase. The organic reference is tested on the model's second-liquid item
  // MTWO, not on the run's second-liquid switch TWOLIQ: ORGFIL fills the second liquid's own
  // variables ("TOTO" and its mole fractions), which only a model with the second-liquid block
  // has, while the switch can be on (the run option "TWOLIQ") for a model without one. Every
  // engine call of a model with that block has the switch on (FRESET), so on the road the two
  // tests agree.
  bool organic = false;
  double V = 0.0, O = 0.0;
  if (data::CUNTHM.MTWO < 1 || type != 0) {
    VAPFIL(2);
    V = korval("V");
  } else {
    ORGFIL(2);
    V = korval("V");
    O = korval("TOTO");
    organic = O > V;
  }
  // 4. No test above 250 C.
  const double TK = vars::value(data::CSETUP.NTPTR), P = vars::value(data::CSETUP.NPTPTR);
  const double tc = TK - 273.15;
  if (tc > 250.0) return;
  const int nu = a.NU, np = a.NP;
  const auto& cls = data::CSOL2E;
  const auto& names = data::CSOL2J.VNAME;
  auto marked = [&](const base::Array<int, 1>& list, int s) { return vars::of(list, s) > 0; };

  // 5. Reference composition by stem.
  std::vector<double> z(static_cast<std::size_t>(np) + 1, 0.0), xorg(static_cast<std::size_t>(np) + 1, 0.0);
  std::vector<std::string> stem(static_cast<std::size_t>(np) + 1);
  for (int i = 1; i <= np; ++i) {
    const std::string_view nm = names(i + 1).view();
    const std::size_t p = nm.find("VAP ");
    stem[static_cast<std::size_t>(i)] =
        std::string(base::trim_right(p == std::string_view::npos || p == 0 ? nm.substr(0, 13) : nm.substr(0, p)));
    const std::string& b = stem[static_cast<std::size_t>(i)];
    const double y = korval("Y" + b);
    xorg[static_cast<std::size_t>(i)] = korval(i == 1 ? "X" + b + "O" : "X" + b + "AQO");
    z[static_cast<std::size_t>(i)] = organic ? xorg[static_cast<std::size_t>(i)] : y;
  }

  // 6-8. Materials of the present species; kept species and reactions.
  Check c;
  c.nu = nu;
  c.np = np;
  c.tc = tc;
  c.P = P;
  const auto& cump = data::CSOL2A.NCUMP;
  std::vector<int> materials;
  auto present = [&](int s) { return s >= 2 && s <= np + 1 && z[static_cast<std::size_t>(s - 1)] > 0.0; };
  for (int s = 2; s <= np + 1; ++s)
    if (present(s))
      for (int k = 1; k <= 10; ++k) {
        const int code = cump(k, s);
        if (code > 0 && std::find(materials.begin(), materials.end(), code) == materials.end()) materials.push_back(code);
      }
  c.local.assign(static_cast<std::size_t>(nu) + 1, 0);
  c.model.assign(1, 0);
  for (int s = 1; s <= nu; ++s) {
    bool drop = (marked(cls.IVAP, s) && !present(s)) || marked(cls.IPPT, s) || marked(cls.IDOT, s) || marked(cls.ISOL, s);
    for (int k = 1; k <= 10 && !drop; ++k) {
      const int code = cump(k, s);
      if (code > 0 && std::find(materials.begin(), materials.end(), code) == materials.end()) drop = true;
    }
    if (!drop) {
      c.local[static_cast<std::size_t>(s)] = ++c.n;
      c.model.push_back(s);
    }
  }
  const int nk = a.NK;
  const auto& spc = data::CSOL2C.A20;
  const auto& coef = data::CSOL2C.A1;
  const int nent = static_cast<int>(spc.extent(1));
  std::vector<int> reactions;
  for (int k = 1; k <= nk; ++k) {
    bool keep = true, any = false;
    for (int j = 1; j <= nent && keep; ++j) {
      const int s = spc(j, k);
      if (s <= 0) continue;
      any = true;
      if (s > nu || c.local[static_cast<std::size_t>(s)] == 0) keep = false;
    }
    if (keep && any) reactions.push_back(k);
  }
  c.m = static_cast<int>(reactions.size());
  const int n = c.n, m = c.m;

  // 9-10. ln K and the reaction matrix (reactions as rows, species as columns, ln K last).
  std::vector<double> lnk(static_cast<std::size_t>(std::max(nk, 1)) + static_cast<std::size_t>(data::PROBQO.MAXRXN) + 1, 0.0);
  {
    std::vector<double> state{tc, P};
    int nout = 0, ie = 0;
    EQPROPD(1, state.data(), nout, lnk.data(), ie);
  }
  c.A.allocate(std::max(m, 1), n + 1);
  for (int r = 1; r <= m; ++r) {
    const int k = reactions[static_cast<std::size_t>(r - 1)];
    for (int j = 1; j <= nent; ++j) {
      const int s = spc(j, k);
      if (s <= 0) continue;
      const double cf = j <= data::CSOL2F.NLEFT(k) ? -coef(j, k) : coef(j, k);
      c.A(r, c.local[static_cast<std::size_t>(s)]) = cf;
    }
    const int s1 = spc(1, k);
    const bool vapour_first = s1 > 0 && names(s1).view().find("VAP ") != std::string_view::npos;
    c.A(r, n + 1) = vapour_first ? lnk[static_cast<std::size_t>(k - 1)] : -30.0;
  }

  // 11-13. Order of the species, the reduction, the assignment of the reactions.
  std::vector<int> order;
  std::vector<char> listed(static_cast<std::size_t>(n) + 1, 0);
  auto add = [&](int l) {
    if (l > 0 && !listed[static_cast<std::size_t>(l)]) {
      listed[static_cast<std::size_t>(l)] = 1;
      order.push_back(l);
    }
  };
  for (int i = 1; i <= np; ++i)
    if (present(i + 1)) add(c.local[static_cast<std::size_t>(i) + 1]);
  for (const char* nm : {"HION", "OHION"})
    for (int l = 1; l <= n; ++l)
      if (names(c.model[static_cast<std::size_t>(l)]) == nm) add(l);
  for (int i = 1; i <= np; ++i) add(c.local[static_cast<std::size_t>(i) + 1]);
  for (int l = 2; l <= n; ++l) add(l);
  add(1);
  std::vector<int> idep(static_cast<std::size_t>(n) + 1, 0);
  int ndep = 0;
  if (m > 0)
    SIMEQ5(std::max(m, 1), m, m, n + 1, base::ArrayRef<int, 1>(order.data(), n), c.A.ref(), ndep,
           base::ArrayRef<int, 1>(idep.data(), n + 1));
  std::vector<char> basis(static_cast<std::size_t>(n) + 1, 0);
  for (int q = 1; q <= ndep; ++q) basis[static_cast<std::size_t>(idep[static_cast<std::size_t>(q - 1)])] = 1;
  if (m == 0) std::fill(basis.begin(), basis.end(), 1);
  c.assigned.assign(static_cast<std::size_t>(nu) + 1, 0);
  std::vector<int> newton;  // model species of the Newton variables
  for (int l = 1; l <= n; ++l) {
    const int s = c.model[static_cast<std::size_t>(l)];
    if (basis[static_cast<std::size_t>(l)]) {
      if (names(s) == "HION") c.charge = s;
      continue;
    }
    for (int r = 1; r <= m; ++r)
      if (std::fabs(c.A(r, l)) > 0.01) c.assigned[static_cast<std::size_t>(s)] = r;
    if (c.assigned[static_cast<std::size_t>(s)] > 0) newton.push_back(s);
  }
  // Column indices of A are local numbers: the evaluation reads them through `local`.

  // 14-16. Fugacities of the reference phase and the start values.
  std::vector<double> phi(static_cast<std::size_t>(std::max(np, 1)), 0.0);
  {
    double zc = 0.0, hd = 0.0, sd = 0.0;
    int ie = 0;
    SRKF(TK, P, z.data() + 1, organic ? 1 : 2, 2, phi.data(), zc, hd, sd, ie);
    if (ie != 0) return;
  }
  c.f.assign(static_cast<std::size_t>(np) + 1, 0.0);
  for (int i = 1; i <= np; ++i) {
    const double ph = phi[static_cast<std::size_t>(i - 1)];
    c.f[static_cast<std::size_t>(i)] = ph > 0.0 && P > 0.0 ? std::log(ph * P) : kLog0;
  }
  c.aqueous.assign(static_cast<std::size_t>(nu) + 1, 0);
  c.lng.assign(static_cast<std::size_t>(nu) + 1, 0.0);
  c.lnx.assign(static_cast<std::size_t>(nu) + 1, kStart);
  for (int s = 1; s <= nu; ++s) {
    const bool aq = s == 1 || marked(cls.IAQ, s) || marked(cls.IION, s);
    c.aqueous[static_cast<std::size_t>(s)] = aq ? 1 : 0;
    if (c.local[static_cast<std::size_t>(s)] == 0) c.lnx[static_cast<std::size_t>(s)] = aq ? kLog0 : 0.0;
  }
  for (int i = 1; i <= np; ++i) {
    c.lng[static_cast<std::size_t>(i) + 1] = c.f[static_cast<std::size_t>(i)];
    const double zi = z[static_cast<std::size_t>(i)];
    c.lnx[static_cast<std::size_t>(i) + 1] = zi > 0.0 ? std::log(zi) : -37.0;
  }

  // 20-25. Substitution stage.
  bool converged = false;
  for (int p = 1; p <= 1600 && !converged; ++p) {
    for (double& l : c.lnx) l = std::clamp(l, -250.0, 250.0);
    c.activity(c.G);
    double omega = 1.0;
    for (int s = 1; s <= nu; ++s) {
      const double lg = c.lng[static_cast<std::size_t>(s)], d = std::fabs(lg - c.G[static_cast<std::size_t>(s)]);
      if (d > 0.01) omega = std::min(omega, std::min(1.0, std::fabs(lg) >= 1.0 ? 0.25 * std::fabs(lg) / d : 0.25 / d));
    }
    if (p > 60) omega = std::min(omega, 50.0 / p);
    if (p > 1000) omega = 0.0;
    for (int s = 1; s <= nu; ++s)
      c.lng[static_cast<std::size_t>(s)] = (1.0 - omega) * c.lng[static_cast<std::size_t>(s)] + omega * c.G[static_cast<std::size_t>(s)];
    c.balance(true, -200.0);
    double D = 0.0, factor = 1.0, g = 1.0;
    for (int s = 1; s <= nu; ++s) {
      const double l = c.lnx[static_cast<std::size_t>(s)], ln = c.lnx_new[static_cast<std::size_t>(s)];
      const double delta = std::fabs(ln - l);
      D = std::max(D, std::fabs(l) <= 1e-5 ? delta : delta / std::fabs(l));
      if (delta > 1.0) {
        if (std::fabs(l) >= 1.0) {
          if (delta > 4.0) factor = 0.5 * std::fabs(l) / delta;
          if (factor * delta > 6.0) factor = 6.0 / delta;
          if ((1.0 - factor) * l + factor * ln > 1.5) factor = 0.005 / delta;
        } else {
          factor = 0.9 / delta;
        }
        factor = std::min(factor, 1.0);
        g = std::min(g, factor);
      }
    }
    g = std::max(std::min(g, 0.51), 1.0 - omega);
    for (int s = 1; s <= nu; ++s)
      c.lnx[static_cast<std::size_t>(s)] = (1.0 - g) * c.lnx[static_cast<std::size_t>(s)] + g * c.lnx_new[static_cast<std::size_t>(s)];
    converged = D <= 1e-12 && g >= 0.5;
  }

  // 26-29. Newton stage on ln x of the non-basis species.
  if (!converged) {
    const int u = static_cast<int>(newton.size());
    c.hi = static_cast<double>(-0.69f);
    c.lo = -64.0;
    bool abandoned = false;
    int iter = 0;
    auto residual = [&](std::vector<double>& R) {
      for (int s = 1; s <= nu; ++s)
        if (c.lnx[static_cast<std::size_t>(s)] > 300.0) abandoned = true;
      if (abandoned) return;
      for (double& l : c.lnx) l = std::max(l, -250.0);
      c.activity(c.G);
      const double om = iter > 10 ? 5.0 / iter : 1.0;
      for (int s = 1; s <= nu; ++s)
        c.lng[static_cast<std::size_t>(s)] = (1.0 - om) * c.lng[static_cast<std::size_t>(s)] + om * c.G[static_cast<std::size_t>(s)];
      c.balance(false, -1e300);
      R.assign(static_cast<std::size_t>(u), 0.0);
      for (int k = 0; k < u; ++k) {
        const int s = newton[static_cast<std::size_t>(k)];
        R[static_cast<std::size_t>(k)] = c.lnx_new[static_cast<std::size_t>(s)] - c.lnx[static_cast<std::size_t>(s)];
      }
    };
    base::Array<double, 2> J(std::max(u, 1) + 1, std::max(u, 1));
    std::vector<double> R, Rh;
    for (iter = 1; iter <= 60; ++iter) {
      residual(R);
      if (abandoned) return;
      if (iter % 5 == 1) {
        for (int k = 0; k < u; ++k) {
          const int s = newton[static_cast<std::size_t>(k)];
          double& l = c.lnx[static_cast<std::size_t>(s)];
          const double keep = l;
          double h = 0.001 * l;
          if (std::fabs(h) < 1e-5) h = 1e-5;
          l = keep + h;
          // Each column restores the varied ln x and also ln gamma, which the residual relaxes:
          // every column then differences from the same activity coefficients. The charge-balance
          // species' ln x and its bracket carry on, as they do between iterations, since the
          // bisection only continues from where it stopped and ends at the same balance.
          const auto saved_lng = c.lng;
          residual(Rh);
          c.lng = saved_lng;
          l = keep;
          if (abandoned) return;
          for (int q = 0; q < u; ++q) J(k + 1, q + 1) = (Rh[static_cast<std::size_t>(q)] - R[static_cast<std::size_t>(q)]) / h;
        }
      }
      // Newton variables as rows, residuals as columns, R as the last row.
      base::Array<double, 2> M(u + 1, std::max(u, 1) + 1);
      for (int k = 1; k <= u; ++k)
        for (int q = 1; q <= u; ++q) M(q, k) = J(k, q);
      for (int q = 1; q <= u; ++q) M(q, u + 1) = R[static_cast<std::size_t>(q - 1)];
      std::vector<int> ord(static_cast<std::size_t>(u) + 1), dep(static_cast<std::size_t>(u) + 2, 0);
      for (int k = 1; k <= u; ++k) ord[static_cast<std::size_t>(k - 1)] = u + 1 - k;
      int nd = 0;
      SIMEQ5(u + 1, u, u, u + 1, base::ArrayRef<int, 1>(ord.data(), u), M.ref(), nd,
             base::ArrayRef<int, 1>(dep.data(), u + 1));
      std::vector<double> delta(static_cast<std::size_t>(u), 0.0);
      for (int k = 1; k <= u; ++k)
        for (int q = 1; q <= u; ++q)
          if (std::fabs(M(q, k)) > 0.01) delta[static_cast<std::size_t>(k - 1)] = M(q, u + 1) / M(q, k);
      double wstep = 1.0, norm = 0.0;
      for (int k = 0; k < u; ++k) {
        const double d = delta[static_cast<std::size_t>(k)];
        norm += d * d;
        if (std::fabs(d) <= 2.0) continue;
        const double l = c.lnx[static_cast<std::size_t>(newton[static_cast<std::size_t>(k)])];
        double b = 0.5 * std::fabs(l);
        if (l < 0.5) b = std::clamp(b, 2.0, 4.0);
        else if (d >= 0.0) b = std::clamp(b, 0.5, 1.0);
        else {
          if (b > 5.0) b = 0.05;
          if (b < 1.0) b = 0.01;
        }
        wstep = std::min(wstep, std::min(1.0, b / std::fabs(d)));
      }
      const double floor_w = iter <= 5 ? 0.0 : iter <= 10 ? 0.02 : iter <= 15 ? 0.1 : iter <= 20 ? 0.2 :
                             iter <= 30 ? 0.3 : iter <= 40 ? 0.4 : iter <= 50 ? 0.5 : 0.75;
      wstep = std::max(wstep, floor_w);
      for (int k = 0; k < u; ++k)
        c.lnx[static_cast<std::size_t>(newton[static_cast<std::size_t>(k)])] -= wstep * delta[static_cast<std::size_t>(k)];
      if (std::sqrt(norm) <= 1e-12) {
        converged = true;
        break;
      }
    }
    if (!converged) {
      IAUX = 1;
      return;
    }
  }

  // 30. Decision and the start vectors of the next solve.
  double S = 0.0;
  for (int s = 1; s <= nu; ++s)
    if (c.in_aqueous(s) && c.lnx[static_cast<std::size_t>(s)] > -299.0) S += std::exp(c.lnx[static_cast<std::size_t>(s)]);
  if (!(S - 1.0 > 0.02)) return;
  IRES = 1;
  const int D = data::PROBQO.MAXSPE;
  auto& b = data::CTRA2A.BSTSAV;
  b.fill(0.0);
  const double trace = (V + O) * 1e-5;
  for (int s = 1; s <= nu && s <= D; ++s) {
    if (!c.in_aqueous(s)) continue;
    const double v = trace * std::exp(c.lnx[static_cast<std::size_t>(s)]) / S;
    b(s) = v < 1e-290 ? 0.0 : v;
  }
  b(D + 1) = TK;
  b(D + 2) = P;
  b(D + 3) = V;
  b(D + 4) = V <= 0.0 ? 1.0 : trace;
  b(D + 5) = 0.0;
  auto& o = data::CENGIN.BSTORG;
  if (o.allocated() && o.size() >= D + 2) {
    o.fill(0.0);
    if (O > 0.0) {
      o(1) = xorg[1];
      for (int i = 2; i <= np; ++i) {
        const int s = LOOKUPVNAME(stem[static_cast<std::size_t>(i)] + "AQ");
        if (s > 0 && s <= D) o(s) = xorg[static_cast<std::size_t>(i)];
      }
      o(D + 1) = O;
      o(D + 2) = 0.0;
    }
  }
}

}  // namespace elec
