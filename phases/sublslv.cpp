// Solid-vapour equilibrium of the sublimation reactions: the damped Newton iteration with solid
// removal and addition (SUBLSLV), its residuals (SUBLRES), material totals (SUBLBAL), linear
// solve (SIMEQU) and the result stage that writes the model's variables.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "numerics/dense_solvers.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "phases/solid_slots.hpp"
#include "phases/sublimation.hpp"
#include "services/names.hpp"
#include "solver/solver.hpp"
#include "thermo/vars.hpp"

namespace elec {

using phases::at;
using namespace phases::sublimation;

// The sublimation Newton step: any column without pivot fails it (its unknown is not fixed).
void SIMEQU(int LDA, int N, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> A, int& IERR) {
  IERR = simeqt_missing(LDA, N, X, A) > 0 ? 1 : 0;
}

void SUBLBAL(int KIND, base::ArrayRef<double, 2> MAT, base::ArrayRef<const double, 1> X, base::ArrayRef<double, 1> B,
             int& IERR) {
  IERR = 0;
  const auto& rec = data::CSOL139;
  const auto& a = data::CSOL2A;
  const int q = std::min<int>(rec.NSUBMAT, static_cast<int>(B.size()));
  for (int c = 1; c <= q; ++c) B(c) = 0.0;
  auto matches = [&](int code, int c) { return code > 0 && code == rec.SUBMAT(c); };
  // Totals of the amounts X(1..count) of the entities whose compositions are (codes, coefs).
  auto from_compositions = [&](const base::Array<int, 2>& codes, const base::Array<double, 2>& coefs, int count) {
    for (int j = 1; j <= std::min<int>(count, static_cast<int>(X.size())); ++j) {
      if (!(X(j) > 0.0)) continue;
      for (int k = 1; k <= 10; ++k)
        for (int c = 1; c <= q; ++c)
          if (matches(codes(k, j), c)) B(c) += coefs(k, j) * X(j);
    }
  };
  switch (KIND) {
    case 1:
      from_compositions(a.NICUMP, a.CIROMP, a.NI);
      break;
    case 2:
      for (int i = 1; i <= std::min<int>(a.NU, static_cast<int>(X.size())); ++i)
        if (X(i) > 0.0)
          for (int c = 1; c <= q; ++c) B(c) += MAT(c, i) * X(i);
      break;
    case 3:
      for (int i = 1; i <= std::min<int>(a.NU, MAT.extent(2)); ++i)
        for (int c = 1; c <= q; ++c) {
          MAT(c, i) = 0.0;
          for (int k = 1; k <= 10; ++k)
            if (matches(a.NCUMP(k, i), c)) MAT(c, i) += a.CROMP(k, i);
        }
      break;
    case 4:
      from_compositions(a.NCUMP, a.CROMP, a.NU);
      break;
    default:
      break;
  }
}

void SUBLRES(int NACT, base::ArrayRef<const int, 1> ACT, base::ArrayRef<const double, 1> XU,
             base::ArrayRef<double, 1> XS, double LNP, base::ArrayRef<const double, 1> LPHI,
             base::ArrayRef<const double, 1> LNK, base::ArrayRef<double, 2> MAT, double FIXV, int NCE,
             base::ArrayRef<const double, 1> B1, base::ArrayRef<double, 1> BCUR, base::ArrayRef<const int, 1> SOLR,
             int& NROW, base::ArrayRef<double, 1> RES, int NEQ, base::ArrayRef<double, 2> JAC) {
  (void)NCE;
  auto& rec = data::CSOL139;
  const int nr = data::CENGIN.NSUBRX;
  const int nunk = NACT + 1;
  const double V = FIXV > 0.0 ? FIXV : XU(nunk);
  base::ArrayRef<double, 2> jac(JAC.data(), NEQ, JAC.size() / std::max(NEQ, 1));
  NROW = 0;
  int ierr = 0;
  SUBLBAL(2, MAT, base::ArrayRef<const double, 1>(XS.data(), XS.size()), BCUR, ierr);
  auto species = [&](int j) { return rec.SUBSPE(ACT(j)); };
  // Material rows of the balances in use.
  for (int c = 1; c <= rec.NSUBMAT; ++c) {
    if (rec.SUBEXC(nr + c) >= 1 || NROW >= NEQ) continue;
    const int row = ++NROW;
    RES(row) = (BCUR(c) - B1(c)) / B1(c);
    for (int j = 1; j <= NACT; ++j) {
      const int i = species(j);
      if (is_solid(i)) {
        jac(row, j) = MAT(c, i) / B1(c);
      } else {
        const double e = std::exp(XU(j));
        jac(row, j) = (V / B1(c)) * e * MAT(c, i);
        if (FIXV <= 0.0) jac(row, nunk) += e * MAT(c, i) / B1(c);
      }
    }
  }
  // Sum of the vapour mole fractions.
  if (NROW < NEQ) {
    const int row = ++NROW;
    RES(row) = 1.0;
    for (int j = 1; j <= NACT; ++j)
      if (!is_solid(species(j))) {
        const double e = std::exp(XU(j));
        RES(row) -= e;
        jac(row, j) = -e;
      }
  }
  // Reactions: a row for each one that takes part; the saturation ratio of the solid of each
  // excluded one.
  for (int r = 1; r <= nr; ++r) {
    // s = -ln K + sum of nu ln f over the vapour species: 0 at equilibrium, exp(-s) the
    // saturation ratio of the reaction's solid.
    double s = -LNK(r);
    auto vapour_sum = [&](int row) {
      for (int j = 1; j <= NACT; ++j) {
        const int i = species(j);
        if (is_solid(i)) continue;
        const double nu = rec.SUBNU(r, ACT(j));
        if (nu == 0.0) continue;
        s += nu * (XU(j) + LPHI(i) + LNP);
        if (row > 0) {
          jac(row, j) = nu;
          if (FIXV > 0.0) jac(row, nunk) += nu;
        }
      }
    };
    const int solid = SOLR(r);
    if (rec.SUBEXC(r) < 1) {
      if (NROW >= NEQ) continue;
      const int row = ++NROW;
      vapour_sum(row);
      RES(row) = s;
      if (solid > 0) rec.SUBSAT(solid) = 1.0;
    } else if (solid > 0) {
      vapour_sum(0);
      if (s >= 200.0) rec.SUBSAT(solid) = 1.3838965267367376e-87;
      else if (s <= -200.0) rec.SUBSAT(solid) = 7.225973768125749e+86;
      else rec.SUBSAT(solid) = std::exp(-s);
    }
  }
}

namespace {

// Writes the converged iterate into the model's variables and the caller's arrays.
struct Result {
  double T, &P, &V, AG, FIXV;
  int nact;
  const std::vector<int>& act;
  const std::vector<double>& xu;
  base::ArrayRef<double, 1> YV, Z;

  int position(int i) const {
    const auto& rec = data::CSOL139;
    for (int j = 1; j <= nact; ++j)
      if (rec.SUBSPE(act[static_cast<std::size_t>(j)]) == i) return j;
    return 0;
  }
  static void put(std::string_view name, double v) { vars::set(IVQT(name), v); }
  static double get(std::string_view name) { return vars::value(IVQT(name)); }
  static bool has(std::string_view name) { return IVQT(name) > 0; }

  void run() const {
    auto& rec = data::CSOL139;
    const auto& a = data::CSOL2A;
    const int nu = a.NU, np = a.NP, smax = data::PROBQO.MAXSPE;
    const double last = xu[static_cast<std::size_t>(nact + 1)];
    // 1. Vapour mole fractions, solid amounts; the total of the solids stored.
    double tot = 0.0;
    for (int i = 1; i <= nu; ++i) {
      const int j = position(i);
      const double x = j > 0 ? xu[static_cast<std::size_t>(j)] : 0.0;
      const std::string name(data::CSOL2J.VNAME(i).trimmed());
      if (is_vapour(i)) {
        // "Y" and "LY" go before the stem ("YH2O"), as the model names its vapour variables.
        const std::string s = phases::vapour_base(i);
        put("Y" + s, j > 0 ? std::exp(x) : 0.0);
        put("LY" + s, j > 0 ? x : -300.0);
        continue;
      }
      if (!is_solid(i) || !has(name)) continue;
      double stored = 0.0;
      if (j > 0 && x >= 1e-15) {
        stored = x / AG;
        rec.SUBSAT(i) = 1.0;
      }
      if (j > 0) Z(i) = stored;
      // The amount the solid adds to "SOLMOL": the solver's amount, or the feed where the solid
      // reports its feed.
      double counted = stored;
      // A solid fed as the input species of its stem reports the feed, unless a "K" variable
      // gives its equilibrium.
      if (at(data::CSOL2E.IPPT, i) >= 1 && !has("K" + name)) {
        const std::string ppt = stem(data::CSOL2J.VNAME(i).view(), "PPT");
        for (int n = 1; !ppt.empty() && n <= a.NI; ++n) {
          const std::string_view in = data::CSOL2J.SPNAME(n).view();
          const std::size_t p = in.find("IN");
          if (p == std::string_view::npos || in.substr(0, p) != ppt) continue;
          const double v = at(data::CSOL3E.VALI, n);
          stored = v < 1e-15 ? 0.0 : v;
          if (v >= 1e-15) {
            rec.SUBSAT(i) = 1.0;
            Z(i) = v;
            counted = v;
          }
          break;
        }
      }
      put(name, stored);
      tot += counted;
    }
    // "SOLMOL" is the sum of the solid amounts, each counted once: a fed solid by the feed it
    // reports (adding the solver's amount on top would count it twice), an unfed one by the
    // solver's amount though its own variable reads 0 (the handed-back amount Z holds it; left
    // out, a solid of 0.98969 mol formed from the vapour gave "SOLMOL" 0).
    put("SOLMOL", tot);
    // 3. Vapour amount, and the pressure when it was computed.
    double vout = 0.0;
    if (FIXV > 0.0) {
      vout = FIXV / AG;
      P = std::exp(last);
      put("PT", P);
    } else {
      vout = last / AG;
    }
    put("V", vout);
    // 4. The vapour composition.
    std::vector<double> y(static_cast<std::size_t>(std::max(np, 1)), 0.0);
    for (int k = 1; k <= np && k <= YV.size(); ++k) YV(k) = 0.0;
    for (int j = 1; j <= nact; ++j) {
      const int i = rec.SUBSPE(act[static_cast<std::size_t>(j)]);
      if (!is_vapour(i) || i < 2 || i > np + 1) continue;
      const double e = std::exp(xu[static_cast<std::size_t>(j)]);
      y[static_cast<std::size_t>(i - 2)] = e;
      if (i - 1 <= YV.size()) YV(i - 1) = e;
    }
    if (has("CP") && data::CENGIN.ICPOFF == 0) CALCCP();
    V = vout;
    // 7. Enthalpies.
    std::vector<double> hi(static_cast<std::size_t>(std::max(np, 1)), 0.0);
    double h = 0.0, dh = 0.0;
    ENTHAS((T - 273.15) * 1.8 + 32.0, P, np, y.data(), 2, h, 0, hi.data(), dh, np, a.NI);
    put("ENTHAV", vout * h);
    put("ENTHAL", 0.0);
    put("ENTHAS", 0.0);
    double enthalpy = vout * h + (has("ENTHAL2") ? get("ENTHAL2") : 0.0);
    // 8. Fugacity coefficients, compressibility and vapour volume.
    std::vector<double> phi(static_cast<std::size_t>(std::max(np, 1)), 1.0);
    double zc = 1.0, hdep = 0.0, sdep = 0.0;
    int ierr = 0;
    SRKF(T, P, y.data(), 2, 2, phi.data(), zc, hdep, sdep, ierr);
    for (int k = 1; k <= np; ++k)
      vars::set(phases::fugacity_var(phases::vapour_base(k + 1)), std::log(std::max(phi[static_cast<std::size_t>(k - 1)], DBL_MIN)));
    put("ZCOMP", zc);
    double vol = P > 0.0 ? vout * zc * 0.08206 * T / P : 0.0;
    put("VOLVAP", vol);
    // 9-13. Solid properties through the property calculator.
    std::vector<double> x(static_cast<std::size_t>(2 * smax + 11), 0.0);
    for (int j = 1; j <= nact; ++j) {
      const int i = rec.SUBSPE(act[static_cast<std::size_t>(j)]);
      const double u = xu[static_cast<std::size_t>(j)];
      if (i >= 1 && i <= smax) x[static_cast<std::size_t>(i - 1)] = is_solid(i) ? u / AG : std::exp(u);
    }
    x[static_cast<std::size_t>(smax)] = T;
    x[static_cast<std::size_t>(smax + 1)] = P;
    x[static_cast<std::size_t>(smax + 2)] = vout;
    const double tc = T - 273.15;
    auto prop = [&](int code) {
      std::vector<double> out(static_cast<std::size_t>(std::max(smax, 1) + 10), 0.0);
      int n = 0, e = 0;
      EQPROP(code, tc, P, x.data(), n, out.data(), e);
      return out[0];
    };
    const double hs = prop(11);
    put("ENTHAS", hs);
    put("ENTHALPY", enthalpy + hs);
    const double vs = prop(15);
    put("VOLSOL", vs);
    put("VOL", vol + vs);
    data::CENGIN.NERR = 0;
    put("I", 0.0);
    put("LIQMOL", 0.0);
    put("STDVAPVOL", prop(36));
    put("STDSOLVOL", prop(37));
  }
};

}  // namespace

void SUBLSLV(double T, double& P, double& V, base::ArrayRef<double, 1> YV, base::ArrayRef<double, 1> Z, int& STATUS) {
  auto& rec = data::CSOL139;
  const auto& a = data::CSOL2A;
  const auto& bst = data::CTRA2A.BSTSAV;
  const int nr = data::CENGIN.NSUBRX;
  const int nu = a.NU, np = a.NP, ni = a.NI;
  const int smax = species_max();
  const int S = rec.NSUBSPE, Q = rec.NSUBMAT;
  STATUS = 0;
  if (nr < 1 || S < 1 || !rec.SUBEXC.allocated() || !rec.SUBNU.allocated()) {
    // No reactions built: nothing to solve.
    STATUS = 1;
    return;
  }
  // 1-2. Material content of the vapour plus the species amounts.
  std::vector<double> w(static_cast<std::size_t>(std::max(ni, 1)), 0.0);
  for (int j = 1; j <= std::min({np, ni, static_cast<int>(YV.size())}); ++j) w[static_cast<std::size_t>(j - 1)] = V * YV(j);
  double sumz = 0.0;
  for (int i = 1; i <= std::min<int>(nu, static_cast<int>(Z.size())); ++i) sumz += Z(i);
  base::Array<double, 2> mat(std::max(Q, 1), std::max(nu, 1));
  std::vector<double> b1(static_cast<std::size_t>(Q + 1), 0.0), bz(static_cast<std::size_t>(Q + 1), 0.0),
      bcur(static_cast<std::size_t>(Q + 1), 0.0);
  auto vec = [](std::vector<double>& v) { return base::ArrayRef<double, 1>(v.data() + 1, static_cast<int>(v.size()) - 1); };
  auto cvec = [](const std::vector<double>& v) { return base::ArrayRef<const double, 1>(v.data(), static_cast<int>(v.size())); };
  int ierr = 0;
  SUBLBAL(3, mat.ref(), base::ArrayRef<const double, 1>(), vec(b1), ierr);
  SUBLBAL(1, mat.ref(), cvec(w), vec(b1), ierr);
  SUBLBAL(2, mat.ref(), base::ArrayRef<const double, 1>(Z.data(), Z.size()), vec(bz), ierr);
  for (int c = 1; c <= Q; ++c) b1[static_cast<std::size_t>(c)] += bz[static_cast<std::size_t>(c)];
  // 3. The balances in use: not dependent, not empty.
  int nce = 0;
  for (int c = 1; c <= Q; ++c) {
    if (b1[static_cast<std::size_t>(c)] > 1e-200) {
      bool dependent = false;
      for (int m = nr + 1; m <= nr + Q; ++m) dependent = dependent || rec.SUBEXC(m) == rec.SUBMAT(c);
      if (!dependent) ++nce;
    } else {
      rec.SUBEXC(nr + c) = rec.SUBMAT(c);
    }
  }
  const int neq = nce + nr + 1;
  // 4. A case that fixes the vapour amount and computes the pressure.
  double fixv = 0.0;
  {
    const int iv = data::CSETUP.NVPTR, ip = data::CSETUP.NPTPTR;
    const auto& h = data::CSOL3H;
    if (at(h.NFIX, iv) >= 1 && at(h.NFREE, ip) >= 1) fixv = at(h.FIXVAL, iv);
  }
  // 5. Work arrays: the unknowns are at most the set plus the last one, the rows at most NEQ.
  const int L = std::max(neq, S + 1);
  std::vector<double> xu(static_cast<std::size_t>(L + 2), 0.0), dx(static_cast<std::size_t>(L + 1), 0.0),
      res(static_cast<std::size_t>(L + 1), 0.0), lnk(static_cast<std::size_t>(nr + 1), 0.0),
      xs(static_cast<std::size_t>(std::max(smax, nu) + 1), 0.0), lphi(static_cast<std::size_t>(std::max(smax, nu) + 1), 0.0),
      phi(static_cast<std::size_t>(std::max(np, 1)), 1.0);
  std::vector<int> act(static_cast<std::size_t>(S + 2), 0), solr(static_cast<std::size_t>(nr + 1), 0);
  base::Array<double, 2> jac(L, L + 1);
  rec.SUBSAT.reset();
  rec.SUBSAT.allocate(std::max(smax, nu));
  rec.SUBSAT(1) = 1.0;
  // 6. One reaction with one vapour entry and a free vapour amount.
  int vapour_entries = 0;
  for (int r = 1; r <= nr; ++r)
    for (int k = 1; k <= S; ++k)
      if (rec.SUBNU(r, k) != 0.0 && is_vapour(rec.SUBSPE(k))) ++vapour_entries;
  bool single = vapour_entries == 1 && nr == 1 && fixv <= 0.0;
  // 7. ln K, negligible coefficients, the solid of each reaction.
  for (int r = 1; r <= nr; ++r) {
    lnk[static_cast<std::size_t>(r)] = std::log(std::max(at(rec.SUBKVL, r), DBL_MIN));
    for (int k = 1; k <= S; ++k) {
      if (std::abs(rec.SUBNU(r, k)) <= static_cast<double>(1e-4f)) rec.SUBNU(r, k) = 0.0;
      if (rec.SUBNU(r, k) != 0.0 && is_solid(rec.SUBSPE(k))) solr[static_cast<std::size_t>(r)] = rec.SUBSPE(k);
    }
  }
  // 8. Normalisation by the saved solids and vapour.
  const double v0 = V;
  double sumsol = 0.0;
  for (int i = 1; i <= nu; ++i)
    if (is_solid(i) && at(bst, i) > 0.0) sumsol += at(bst, i);
  double bv = at(bst, smax + 3);
  if (bv > 0.0) V = bv;
  else bv = V;
  if (!(sumsol + bv > 0.0)) {
    // Nothing to normalise by: no solid and no vapour amount.
    STATUS = 1;
    return;
  }
  const double ag = 1.0 / (sumsol + bv);
  for (int c = 1; c <= Q; ++c) b1[static_cast<std::size_t>(c)] *= ag;
  // 9. Reactions whose solid has no saved amount stay out until it is added.
  for (int r = 1; r <= nr; ++r) {
    rec.SUBEXC(r) = 0;
    for (int k = 1; k <= S; ++k) {
      const int sp = rec.SUBSPE(k);
      if (rec.SUBNU(r, k) != 0.0 && is_solid(sp) && at(bst, sp) <= 0.0) rec.SUBEXC(r) = sp;
    }
  }
  // 10. Active members and start values.
  int nact = 0;
  double sumv = 0.0;
  for (int k = 1; k <= S; ++k) {
    const int sp = rec.SUBSPE(k);
    const double amt = at(bst, sp);
    const bool solid = is_solid(sp);
    if (amt > 0.0) {
      act[static_cast<std::size_t>(++nact)] = k;
      xu[static_cast<std::size_t>(nact)] = solid ? amt * ag : std::log(amt);
      if (!solid) sumv += amt;
    } else if (!solid) {
      act[static_cast<std::size_t>(++nact)] = k;
      xu[static_cast<std::size_t>(nact)] = std::log(1e-4);
      sumv += 1e-4;
    }
  }
  auto member_solid = [&](int j) { return is_solid(rec.SUBSPE(act[static_cast<std::size_t>(j)])); };
  for (int j = 1; j <= nact; ++j)
    if (!member_solid(j)) xu[static_cast<std::size_t>(j)] = std::log(std::exp(xu[static_cast<std::size_t>(j)]) / sumv);
  // 11. The last unknown.
  double u = ag * at(bst, smax + 3);
  if (u <= 0.0) u = 1e-7;
  if (fixv > 0.0) {
    if (at(bst, smax + 2) > 0.0) P = at(bst, smax + 2);
    if (P <= 0.0) P = 1.0;
    u = std::log(P);
    fixv *= ag;
  }
  xu[static_cast<std::size_t>(nact + 1)] = u;
  // 12. The single-vapour case starts from every member with all material in the vapour.
  if (nact + 1 >= 4) single = false;
  if (single) {
    nact = S;
    for (int k = 1; k <= S; ++k) act[static_cast<std::size_t>(k)] = k, xu[static_cast<std::size_t>(k)] = 0.0;
    rec.SUBEXC(1) = 1;
    V = ag * (v0 + sumz);
    xu[static_cast<std::size_t>(nact + 1)] = V;
  }
  // 13. Vapour unknowns not below -11; the pressure kept for solid additions.
  for (int j = 1; j <= nact; ++j)
    if (!member_solid(j)) xu[static_cast<std::size_t>(j)] = std::max(xu[static_cast<std::size_t>(j)], -11.0);
  const double p_start = P;

  auto iref = [](std::vector<int>& v) { return base::ArrayRef<const int, 1>(v.data() + 1, static_cast<int>(v.size()) - 1); };
  auto dref = [](std::vector<double>& v) { return base::ArrayRef<double, 1>(v.data() + 1, static_cast<int>(v.size()) - 1); };
  auto cref = [](std::vector<double>& v) { return base::ArrayRef<const double, 1>(v.data() + 1, static_cast<int>(v.size()) - 1); };
  bool switched = false;
  double psave = P, rnorm = 0.0, dxn = 0.0;
  int notconv = 1, lastierr = 0, nunk = nact + 1;
  auto switch_to_pressure = [&]() {
    fixv = 1e-9;
    xu[static_cast<std::size_t>(nact + 1)] = std::log(P);
    switched = true;
    psave = P;
  };
  auto finish = [&]() {
    if (lastierr >= 1 && (rnorm > 1e-8 || dxn > 1e-8)) STATUS = 1;
  };
  int iter = 0;
  while (iter < 300) {
    ++iter;
    nunk = nact + 1;
    // 1-3. State of the iterate and the fugacity coefficients.
    const double last = xu[static_cast<std::size_t>(nunk)];
    if (fixv > 0.0) {
      V = fixv;
      P = std::exp(last);
    } else {
      V = last;
    }
    std::fill(xs.begin(), xs.end(), 0.0);
    for (int j = 1; j <= nact; ++j) {
      const int i = rec.SUBSPE(act[static_cast<std::size_t>(j)]);
      xs[static_cast<std::size_t>(i)] = member_solid(j) ? xu[static_cast<std::size_t>(j)] : std::exp(xu[static_cast<std::size_t>(j)]) * V;
    }
    double zc = 1.0, hdep = 0.0, sdep = 0.0;
    int serr = 0;
    if (np >= 1) SRKF(T, P, xs.data() + 2, 2, 2, phi.data(), zc, hdep, sdep, serr);
    for (int i = 2; i <= np + 1; ++i)
      if (is_vapour(i)) lphi[static_cast<std::size_t>(i)] = std::log(std::max(phi[static_cast<std::size_t>(i - 2)], DBL_MIN));
    // 4. Residuals and Jacobian.
    std::fill(res.begin(), res.end(), 0.0);
    jac.fill(0.0);
    int nrow = 0;
    SUBLRES(nact, iref(act), cref(xu), dref(xs), std::log(P), cref(lphi), cref(lnk), mat.ref(), fixv, nce, cref(b1),
            dref(bcur), iref(solr), nrow, dref(res), L, jac.ref());
    // 5. The single-vapour case is decided at once.
    if (single && solr[1] >= 1) {
      STATUS = 0;
      // All material in the vapour when the solid is unsaturated, else no vapour.
      V = rec.SUBSAT(solr[1]) >= 1.0 ? 1e-200 : v0 + sumz;
      return;
    }
    // 6-7. Newton step.
    rnorm = 0.0;
    for (int k = 1; k <= nunk; ++k) {
      jac(k, nunk + 1) = res[static_cast<std::size_t>(k)];
      rnorm += std::abs(res[static_cast<std::size_t>(k)]);
    }
    SIMEQU(L, nunk, dref(dx), jac.ref(), lastierr);
    if (lastierr >= 1 && fixv <= 0.0) {
      switch_to_pressure();
      continue;
    }
    // 8. Damping.
    double lam = 1.0;
    for (int j = 1; j <= nact; ++j) {
      const double uj = xu[static_cast<std::size_t>(j)], d = dx[static_cast<std::size_t>(j)];
      if (d == 0.0) continue;
      const double lim = member_solid(j) ? std::max(0.01, 0.75 * uj) : (uj < -0.10536051565782628 ? 0.5 * uj : 0.0);
      if (lim != 0.0 && std::abs(d / lim) > 1.0) lam = std::min(lam, std::abs(lim / d));
    }
    {
      const double ul = xu[static_cast<std::size_t>(nunk)], d = dx[static_cast<std::size_t>(nunk)];
      if (fixv > 0.0) {
        const double pold = std::exp(ul), pnew = std::exp(ul - lam * d);
        if (d != 0.0 && std::abs(pnew - pold) / pold > 5.0) lam = std::min(lam, std::abs((ul - std::log(1.5 * pold)) / d));
      } else {
        if (d != 0.0 && std::abs(lam * d) > 0.5 * ul) lam = std::max(0.0, 0.5 * ul / std::abs(d));
        if (ul < 1e-15) {
          int nvap = 0;
          for (int j = 1; j <= nact; ++j) nvap += member_solid(j) ? 0 : 1;
          for (int j = 1; j <= nact; ++j)
            if (!member_solid(j)) xu[static_cast<std::size_t>(j)] = std::log(1.0 / nvap);
          V = 1e-9;
          switch_to_pressure();
          continue;
        }
      }
    }
    // 9-10. Update and convergence.
    dxn = 0.0;
    for (int k = 1; k <= nunk; ++k) {
      xu[static_cast<std::size_t>(k)] -= lam * dx[static_cast<std::size_t>(k)];
      dxn += std::abs(dx[static_cast<std::size_t>(k)]);
    }
    if (fixv <= 0.0 && xu[static_cast<std::size_t>(nunk)] < 0.0) xu[static_cast<std::size_t>(nunk)] = 0.5 * V;
    notconv = rnorm > 1e-9 ? 1 : 0;
    if (lam > 0.9 && rnorm < 1e-6 && dxn < 1e-11) notconv = 0;
    STATUS = notconv;
    // 11. A solid whose amount went negative leaves.
    for (int j = 1; j <= nact;) {
      if (!member_solid(j) || xu[static_cast<std::size_t>(j)] >= 0.0) {
        ++j;
        continue;
      }
      const int sp = rec.SUBSPE(act[static_cast<std::size_t>(j)]);
      for (int r = 1; r <= nr; ++r)
        if (solr[static_cast<std::size_t>(r)] == sp) rec.SUBEXC(r) = sp;
      for (int m = j; m <= nact; ++m) {
        xu[static_cast<std::size_t>(m)] = xu[static_cast<std::size_t>(m + 1)];
        act[static_cast<std::size_t>(m)] = act[static_cast<std::size_t>(m + 1)];
      }
      --nact;
    }
    // 12. The most supersaturated excluded solid comes back.
    if ((iter % 30 == 0 || notconv == 0) && nr >= 1) {
      int best = 0;
      double top = 1.0;
      for (int r = 1; r <= nr; ++r) {
        const int sp = solr[static_cast<std::size_t>(r)];
        if (rec.SUBEXC(r) < 1 || sp < 1) continue;
        bool active = false;
        for (int j = 1; j <= nact; ++j) active = active || rec.SUBSPE(act[static_cast<std::size_t>(j)]) == sp;
        if (!active && rec.SUBSAT(sp) > top) top = rec.SUBSAT(sp), best = r;
      }
      // Only a solid that is not active yet is added, and only while the active set has room
      // (NACT < NSUBSPE): re-adding an active solid or overfilling the set would make the
      // sub-solver's system singular or write past its tables.
      if (best > 0 && nact < S) {
        notconv = 1;
        STATUS = 1;
        rec.SUBEXC(best) = 0;
        int member = 0;
        for (int k = 1; k <= S; ++k)
          if (rec.SUBSPE(k) == solr[static_cast<std::size_t>(best)]) member = k;
        xu[static_cast<std::size_t>(nact + 2)] = xu[static_cast<std::size_t>(nact + 1)];
        xu[static_cast<std::size_t>(nact + 1)] = 1e-4;
        act[static_cast<std::size_t>(++nact)] = member;
        if (fixv > 0.0) xu[static_cast<std::size_t>(nact + 1)] = std::log(p_start);
      }
    }
    if (notconv == 0) break;
  }
  nunk = nact + 1;
  // 14. Termination.
  if (data::CSETUP.NTOPT >= 1) vars::set(data::CSETUP.NTOPT, 0.0);
  double rsum = 0.0;
  for (int k = 1; k <= nunk; ++k) rsum += std::abs(res[static_cast<std::size_t>(k)]);
  if (rsum <= static_cast<double>(1e-4f)) STATUS = 0;
  else if (notconv == 1) {
    finish();
    return;
  }
  if (switched) {
    if (P > psave) {
      P = psave;
      V = ag * v0;
      xu[static_cast<std::size_t>(nunk)] = V;
      for (int j = 1; j <= nact; ++j) {
        const int i = rec.SUBSPE(act[static_cast<std::size_t>(j)]);
        if (member_solid(j)) {
          xu[static_cast<std::size_t>(j)] = 0.0;
        } else {
          const double y = i - 1 >= 1 && i - 1 <= YV.size() ? YV(i - 1) : 0.0;
          xu[static_cast<std::size_t>(j)] = y > 0.0 ? std::log(y) : -300.0;
        }
      }
    } else {
      P = psave;
      V = 0.0;
      xu[static_cast<std::size_t>(nunk)] = 0.0;
    }
    fixv = 0.0;
  }
  Result{T, P, V, ag, fixv, nact, act, xu, YV, Z}.run();
  finish();
}

}  // namespace elec
