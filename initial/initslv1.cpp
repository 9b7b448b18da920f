// The alternative initialisation solver: damped successive substitution between the element
// balances of a basis of abundant species and the mass-action laws of the reactions, with
// activity coefficients from the property service and fugacity coefficients of the vapour.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "initial/initial.hpp"
#include "numerics/dense_solvers.hpp"
#include "services/messages.hpp"
#include "services/streams.hpp"

namespace elec {

namespace {

constexpr double kAlnMin = -300.0;         // log amount of an absent species
constexpr double kLnTiny = -207.2326583694641;  // ln 1e-90
constexpr double kLnTrace = -36.841361487904734;  // ln 1e-16
constexpr double kWaterPerKg = 55.508250191225926;

// Species classes of the solver: liquid type (water, solutes, surface species), vapour type,
// fixed-activity type (solids).
struct Classes {
  static bool liquid(int i) {
    const auto& e = data::CSOL2E;
    return i == 1 || e.IAQ(i) + e.IION(i) + e.ICPM(i) + e.ICPI(i) > 0;
  }
  static bool vapour(int i) { return data::CSOL2E.IVAP(i) > 0; }
  static bool fixed(int i) {
    const auto& e = data::CSOL2E;
    return e.IPPT(i) + e.IDOT(i) + e.ISOL(i) > 0;
  }
};

}  // namespace

void INITSLV1(double& TC, double& PATM, base::ArrayRef<double, 1> VALI, int& IERR) {
  const auto& a = data::CSOL2A;
  const int nu = a.NU, ni = a.NI, np = a.NP, nk = a.NKA;
  auto& g = data::CENGIN;
  auto& st = data::CSETUP;
  const Classes cl;
  const auto& rx = data::CSOL2C;
  const auto& nleft = data::CSOL2F.NLEFT;
  IERR = 0;
  auto vec = [](int n, double v = 0.0) { return std::vector<double>(static_cast<std::size_t>(std::max(n, 0) + 1), v); };
  auto ivec = [](int n) { return std::vector<int>(static_cast<std::size_t>(std::max(n, 0) + 1), 0); };

  // Set-up: activity terms, a given vapour amount, the water fraction of the inflow.
  std::vector<double> lng = vec(nu), lngn = vec(nu), lnx = vec(nu), lnxn = vec(nu);
  for (int k = 1; k <= np; ++k) lng[k + 1] = std::log(PATM);
  int vfix = 0;
  if (st.VAPOR > 0.0) vfix = 1;
  else st.VAPOR = 0.0;
  double tin = 0.0;
  for (int j = 1; j <= ni; ++j) tin += VALI(j);
  g.FWATIN = tin != 0.0 ? VALI(1) / tin : 0.0;

  std::vector<double> x = vec(std::max(nu, data::PROBQO.MAXSPE));
  LAP2A(VALI, base::ArrayRef<double, 1>(x.data() + 1, static_cast<int>(x.size()) - 1));

  // Unknowns: the species present with an amount that are water, solutes or (vapour allowed)
  // vapour species.
  std::vector<int> excl = ivec(nu), iunk = ivec(nu), unk(1, 0);
  for (int i = 1; i <= nu; ++i) {
    if (data::CSOL2E.IPPT(i) > 0 || data::CSOL2E.IDOT(i) > 0) x[i] = 0.0;
    int c = data::CSOL2E.IAQ(i) + data::CSOL2E.IION(i);
    if (st.VELIM <= 1e-4) c += data::CSOL2E.IVAP(i);
    if (!(x[i] > 0.0) || (c < 1 && i != 1)) {
      excl[i] = 1;
    } else {
      unk.push_back(i);
      iunk[i] = static_cast<int>(unk.size()) - 1;
    }
  }
  const int nunk = static_cast<int>(unk.size()) - 1;
  std::vector<int> reac(1, 0);
  for (int r = 1; r <= nk; ++r) {
    bool ok = true;
    for (int j = 1; j <= 10; ++j) {
      const int s = rx.IRXSP(j, r);
      if (s >= 1 && s <= nu && excl[s] == 1) ok = false;
    }
    if (ok) reac.push_back(r);
  }
  const int nr = static_cast<int>(reac.size()) - 1;

  // ln K of every reaction at the point.
  const int nout = std::max({nu, a.NK, nk, data::PROBQO.MAXSPE, data::PROBQO.MAXRXN}) * 2 + 8;
  std::vector<double> out(static_cast<std::size_t>(nout), 0.0), state(static_cast<std::size_t>(nu + 2), 0.0);
  state[0] = TC;
  state[1] = PATM;
  int n = a.NK, ierr = 0;
  EQPROPD(1, state.data(), n, out.data(), ierr);
  std::vector<double> lnkr = vec(nk);
  for (int r = 1; r <= nk; ++r) lnkr[r] = out[static_cast<std::size_t>(r - 1)];

  // Reaction matrix (NR rows, NUNK + 1 columns; the last holds ln K) and its saved copy.
  const int lda = std::max(nr, 1), m = nunk + 1;
  std::vector<double> a0(static_cast<std::size_t>(lda * m), 0.0);
  auto A0 = [&](int row, int col) -> double& { return a0[static_cast<std::size_t>((col - 1) * lda + row - 1)]; };
  for (int q = 1; q <= nr; ++q) {
    const int r = reac[q];
    for (int j = 1; j <= 10; ++j) {
      const int s = rx.IRXSP(j, r);
      if (s < 1 || s > nu) continue;
      A0(q, iunk[s]) = j <= nleft(r) ? -rx.RXCOF(j, r) : rx.RXCOF(j, r);
    }
    A0(q, m) = lnkr[r];
  }
  std::vector<double> am = a0;
  auto A = [&](int row, int col) -> double& { return am[static_cast<std::size_t>((col - 1) * lda + row - 1)]; };
  const base::ArrayRef<double, 2> Aref(am.data(), lda, m);

  std::vector<int> ib = ivec(nu), row = ivec(nunk), ord = ivec(nunk), forced(1, 0), idep = ivec(nunk);
  std::vector<double> phi = vec(np);
  auto in_liquid = [&](int i) { return cl.liquid(i) && !cl.vapour(i); };

  // The mass-action value of dependent unknown u from its pivot row.
  auto mass_action = [&](int u) {
    const int s = unk[u], r = row[u];
    double v = A(r, m);
    for (int w = 1; w <= nunk; ++w)
      if (w != u && !cl.fixed(unk[w])) v -= A(r, w) * (lng[unk[w]] + lnx[unk[w]]);
    return v - lng[s];
  };

  double norm = 0.0, prev_norm = 0.0, wgt = 0.0, we = 0.0, amlq = 0.0, svn = 0.0;
  int nvz = 0, iter = 0;
  while (true) {
    ++iter;
    if (iter > 100) break;
    if (iter >= 2) am = a0;
    if ((g.IABORT & 1) != 0) {
      g.IERRMD = 54;
      return;
    }
    // Log mole fractions of the phases.
    double sl = 0.0, sv = 0.0;
    for (int i = 1; i <= nu; ++i) {
      if (in_liquid(i)) sl += x[i];
      else if (cl.vapour(i)) sv += x[i];
    }
    if (!(sl > 0.0)) sl = 1.0;
    if (!(sv > 0.0)) sv = 1.0;
    for (int i = 1; i <= nu; ++i) {
      if (in_liquid(i) || cl.vapour(i)) {
        const double q = x[i] / (cl.vapour(i) ? sv : sl);
        lnx[i] = q > 0.0 ? std::log(q) : kAlnMin;
      } else {
        lnx[i] = x[i];
      }
    }
    lnxn = lnx;

    // The basis: eliminate the least abundant unknowns first; a dependent unknown whose
    // mass-action mole fraction exceeds 1 is forced into the basis (at most 5 times, in the
    // first ten iterations). The count of basis changes is kept in IVAPSV and left at its last
    // value: the set-up steps after the estimate read it (LAP23, the trial-precipitate choice,
    // the retry's clear of the precipitate values) as they do after a retry.
    int& nchange = g.IVAPSV;
    nchange = 1;
    forced.assign(1, 0);
    while (true) {
      std::fill(ord.begin(), ord.end(), 0);
      std::vector<char> listed(static_cast<std::size_t>(nunk + 1), 0);
      int no = 0;
      for (int f = static_cast<int>(forced.size()) - 1; f >= 1; --f) {
        ord[++no] = forced[f];
        listed[forced[f]] = 1;
      }
      for (int pass = 0; pass < 3; ++pass) {
        auto group = [&](int s) {
          if (pass == 0) return !cl.vapour(s) && !cl.fixed(s);
          if (pass == 1) return cl.vapour(s);
          return cl.fixed(s) && !cl.vapour(s);
        };
        while (true) {
          int best = 0;
          for (int u = 1; u <= nunk; ++u)
            if (!listed[u] && group(unk[u]) && x[unk[u]] != 0.0 && (best == 0 || x[unk[u]] > x[unk[best]])) best = u;
          if (best == 0) break;
          ord[++no] = best;
          listed[best] = 1;
        }
      }
      int ndep = 0;
      if (nr >= 1 && nunk >= 1)
        SIMEQ5(lda, nr, nr, m, base::ArrayRef<int, 1>(ord.data() + 1, nunk), Aref, ndep,
               base::ArrayRef<int, 1>(idep.data() + 1, nunk));
      else
        for (int u = 1; u <= nunk; ++u) idep[++ndep] = u;
      std::fill(ib.begin(), ib.end(), 0);
      for (int k = 1; k <= ndep; ++k) ib[unk[idep[k]]] = 1;
      for (int u = 1; u <= nunk; ++u) {
        row[u] = 0;
        if (ib[unk[u]] == 1) continue;
        for (int r = 1; r <= nr; ++r)
          if (std::fabs(A(r, u)) > 0.01) row[u] = r;
      }
      if (!(iter <= 10 && nchange <= std::min(nunk - 1, 5))) break;
      int pick = 0;
      double top = -100.0;
      for (int u = 1; u <= nunk; ++u) {
        const int s = unk[u];
        if (row[u] == 0) {
          lnxn[s] = lnx[s];
          continue;
        }
        const double v = mass_action(u);
        lnxn[s] = v;
        if (v > 0.0 && v > lnx[s] && std::find(forced.begin() + 1, forced.end(), u) == forced.end() && v > top) {
          top = v;
          pick = u;
        }
      }
      if (pick == 0) break;
      forced.push_back(pick);
      am = a0;
      ++nchange;
    }

    // Fugacity coefficients of the vapour.
    if (np >= 1) {
      double z = 0.0, hd = 0.0, sd = 0.0, sy = 0.0;
      int ie = 0;
      for (int k = 1; k <= np; ++k) sy += std::max(x[k + 1], 0.0);
      // No vapour composition at all: the ideal gas.
      if (sy > 0.0) SRKF(TC + 273.15, PATM, &x[2], 2, 2, &phi[1], z, hd, sd, ie);
      else std::fill(phi.begin(), phi.end(), 1.0);
      for (int k = 1; k <= np; ++k) lng[k + 1] = std::log(phi[k] * PATM);
    }
    // Target activity terms, from the sixth iteration on.
    if (iter >= 6) {
      std::fill(lngn.begin(), lngn.end(), 0.0);
      for (int i = 1; i <= nu; ++i) state[static_cast<std::size_t>(i + 1)] = x[i];
      n = nu;
      std::fill(out.begin(), out.end(), 0.0);
      EQPROPD(2, state.data(), n, out.data(), ierr);
      for (int i = 1; i <= nu; ++i) lngn[i] = out[static_cast<std::size_t>(i - 1)];
      for (int k = 1; k <= np; ++k) lngn[k + 1] = std::log(phi[k] * PATM);
    }
    // Damped activity terms.
    double lam1 = 1.0;
    for (int i = 1; i <= nu; ++i) {
      const double d = std::fabs(lng[i] - lngn[i]);
      if (d > 0.01) lam1 = std::min(lam1, std::min(1.0, 0.25 * std::max(1.0, std::fabs(lng[i])) / d));
    }
    const double lam = std::min(lam1, std::max(0.0, (60 - iter) * 0.009999999776482582));
    for (int i = 1; i <= nu; ++i) lng[i] = (1.0 - lam) * lng[i] + lam * lngn[i];

    // A basis unknown takes its current value. One forced into the basis this iteration still
    // held the mass-action value that forced it, which then counted in the norm, the
    // relaxation and the convergence test as a change the iteration never makes.
    for (int u = 1; u <= nunk; ++u)
      lnxn[unk[u]] = row[u] != 0 ? std::max(mass_action(u), kLnTiny) : lnx[unk[u]];

    // Norm of the change.
    norm = 0.0;
    for (int i = 1; i <= nu; ++i) {
      if (!(lnx[i] > kLnTrace)) continue;
      if (cl.vapour(i) && !(st.VAPOR > 0.0 || nvz < 6)) continue;
      double d = std::fabs(lnxn[i] - lnx[i]);
      if (std::fabs(lnx[i]) > 1e-5) d /= std::fabs(lnx[i]);
      norm = std::max(norm, d);
    }
    // Relaxation.
    if (iter == 1) wgt = 1e-4;
    else if (norm - prev_norm >= 9.999999747378752e-05) wgt = std::max(wgt / 10.0, 0.002 * iter);
    else wgt = std::max(1.1 * wgt, 0.002 * iter);
    prev_norm = norm;
    we = std::min(wgt + 1e-7, 1.0);
    for (int i = 1; i <= nu; ++i) lnx[i] = (1.0 - we) * lnx[i] + we * lnxn[i];

    // New mole fractions.
    double sln = 0.0;
    svn = 0.0;
    for (int i = 1; i <= nu; ++i) {
      if (in_liquid(i) || cl.vapour(i)) {
        if (lnx[i] - 0.10000000149011612 > kAlnMin) {
          lnx[i] = std::min(lnx[i], 2.3);
          x[i] = std::exp(lnx[i]);
          (cl.vapour(i) ? svn : sln) += x[i];
        } else {
          x[i] = 0.0;
        }
      } else {
        x[i] = lnx[i];
      }
    }
    for (int i = 1; i <= nu; ++i) {
      if (in_liquid(i) && sln > 0.0) x[i] /= sln;
      else if (cl.vapour(i) && svn > 0.0) x[i] /= svn;
    }
    // Vapour amount.
    if (st.VELIM <= 1e-4 && vfix == 0) {
      if (svn > 1.005) {
        st.VAPOR = st.VAPOR * (1.0 - we) + (0.019999999552965164 * amlq + st.VAPOR) * we;
      } else if (svn < 0.995) {
        st.VAPOR = st.VAPOR * (1.0 - we) + 0.75 * st.VAPOR * we;
        if (st.VAPOR < 1e-4 * amlq) st.VAPOR = 0.0;
      }
      nvz = st.VAPOR > 0.0 ? 0 : nvz + 1;
    }
    INITSLV2(VALI, base::ArrayRef<double, 1>(x.data() + 1, nu), base::ArrayRef<int, 1>(ib.data() + 1, nu), amlq,
             st.VAPOR);
    if (iter >= 10 && norm <= 1e-4) break;
  }

  // The norm line.
  if (g.NOTRSW == 0) {
    auto& sv = data::CSERVS;
    if (sv.IPROUE >= 1) {
      auto& lb = data::CTRA2K.LINBUF;
      lb(1) = "";
      lb(2) = "THE INITIALIZATION NORM= " + base::fmt_G(norm, 13, 5) + base::fmt_I(iter, 7);
      lb(3) = "";
      OUEWRITER(sv.IOUTAG, lb.ref(), 3);
    }
    if (sv.IPRTRM >= 1)
      WRLINE("\r\nThe Initialization Norm= " + base::fmt_G(norm, 13, 5) + base::fmt_I(iter, 7) + "\r\n");
  }
  // Vapour indicator.
  if (st.VAPOR > 0.0) {
    st.VELIM = 0.0;
  } else {
    st.VAPOR = 0.0;
    if (svn < 0.5) st.VELIM = 1.0;
  }
  if (vfix == 1) st.VELIM = 0.0;

  // Amounts per kilogram of water (or per liquid for a dry feed of the mixed-solvent framework).
  double scale = amlq;
  if (!(data::CUNTHM.IMODTYP == 1 && g.FWATIN < g.FRWLIM)) {
    if (x[1] < 0.6) {
      double rest = 0.0;
      for (int i = 2; i <= nu; ++i)
        if (in_liquid(i)) rest += x[i];
      x[1] = 0.6;
      for (int i = 2; i <= nu; ++i) {
        if (!in_liquid(i)) continue;
        if (rest > 0.0) x[i] *= 0.4 / rest;
        if (x[i] > 0.0) x[i] = std::max(x[i], 1e-8);
      }
    }
    scale = kWaterPerKg / x[1];
  }
  auto& bst = data::CSOL3E.BSTVAL;
  auto& yval = data::CSOL3E.YVAL;
  bst(1) = amlq * x[1];
  for (int i = 2; i <= nu; ++i) {
    if (cl.vapour(i)) {
      // Vapour-phase species k stands at species k + 1.
      if (i - 1 <= yval.size()) yval(i - 1) = x[i];
      bst(i) = x[i];
    } else if (cl.liquid(i)) {
      bst(i) = scale * x[i];
    } else {
      bst(i) = 0.0;
    }
  }
}

void INITSLV2(base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> X, base::ArrayRef<int, 1> IBAS,
              double& AMLQ, double VAP) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const int nu = a.NU, ni = a.NI, np = a.NP;
  auto liquid = [&](int i) { return i == 1 || e.IAQ(i) > 0 || e.IION(i) > 0; };
  auto vapour = [&](int i) { return e.IVAP(i) > 0; };

  // Vapour composition.
  double sy = 0.0;
  for (int i = 2; i <= np + 1 && i <= nu; ++i) sy += X(i);
  if (!(sy > 0.0)) sy = 1.0;
  std::vector<double> y(static_cast<std::size_t>(nu + 1), 0.0);
  for (int i = 1; i <= nu; ++i)
    if (vapour(i)) y[i] = X(i) / sy;

  // Element totals of the inflow.
  std::vector<int> code;
  std::vector<double> b;
  double tin = 0.0;
  for (int j = 1; j <= ni; ++j) {
    if (!(VALI(j) > 1e-25)) continue;
    tin += VALI(j);
    for (int s = 1; s <= 10; ++s) {
      const int c = a.NICUMP(s, j);
      if (c <= 0) continue;
      auto it = std::find(code.begin(), code.end(), c);
      if (it == code.end()) {
        code.push_back(c);
        b.push_back(0.0);
        it = code.end() - 1;
      }
      b[static_cast<std::size_t>(it - code.begin())] += VALI(j) * a.CIROMP(s, j);
    }
  }
  const int ne = static_cast<int>(code.size());
  // Coefficient of element e in species i.
  auto coef = [&](int el, int i) {
    double v = 0.0;
    for (int s = 1; s <= 10; ++s)
      if (a.NCUMP(s, i) == code[static_cast<std::size_t>(el - 1)]) v += a.CROMP(s, i);
    return v;
  };
  std::vector<double> r(static_cast<std::size_t>(ne + 2), 0.0);
  auto residuals = [&](bool nonbasis_only) {
    for (int el = 1; el <= ne; ++el) {
      double v = b[static_cast<std::size_t>(el - 1)];
      for (int i = 1; i <= nu; ++i) {
        if (nonbasis_only && IBAS(i) == 1) continue;
        if (liquid(i)) v -= AMLQ * X(i) * coef(el, i);
        else if (vapour(i) && VAP > 0.0) v -= VAP * y[i] * coef(el, i);
      }
      r[static_cast<std::size_t>(el)] = v;
    }
  };

  // Liquid amount by bisection on the total element balance.
  double lo = 1e-5 * tin, hi = 10.0 * tin;
  AMLQ = 0.5 * (hi + lo);
  for (int it = 1; it <= 40; ++it) {
    residuals(false);
    double total = 0.0;
    for (int el = 1; el <= ne; ++el) total += r[static_cast<std::size_t>(el)];
    if (std::fabs(total) / AMLQ <= 1e-10) break;
    if (total < 0.0) hi = AMLQ;
    else lo = AMLQ;
    AMLQ = 0.5 * (hi + lo);
  }

  // The basis system: element balances of the basis species (and the charge balance when there
  // are more basis species than elements under the charge switch).
  int nb = 0;
  for (int i = 1; i <= nu; ++i)
    if (IBAS(i) == 1) ++nb;
  const int ns = std::max(ne, nb);
  if (ns < 1) return;
  residuals(true);
  // A redox model (material merge list not empty) balances the charge in the last row.
  const bool charge = nb > ne && data::CSOL5I.NMRGL > 0;
  std::vector<double> mm(static_cast<std::size_t>(ns * (ns + 1)), 0.0);
  auto M = [&](int i, int j) -> double& { return mm[static_cast<std::size_t>((j - 1) * ns + i - 1)]; };
  for (int el = 1; el <= ne; ++el) M(el, ns + 1) = r[static_cast<std::size_t>(el)];
  if (charge) {
    double q = 0.0;
    for (int i = 1; i <= nu; ++i)
      if (IBAS(i) != 1 && liquid(i)) q += AMLQ * X(i) * data::CSOL2F.ZERM(i);
    M(nb, ns + 1) = -q;
  }
  int k = 0;
  for (int i = 1; i <= nu; ++i) {
    if (!(liquid(i) || vapour(i)) || IBAS(i) != 1) continue;
    ++k;
    for (int el = 1; el <= ne; ++el) M(el, k) = coef(el, i);
    if (charge) M(nb, k) = data::CSOL2F.ZERM(i);
  }
  std::vector<double> z(static_cast<std::size_t>(ns + 1), 0.0);
  SIMEQ1(ns, ns, base::ArrayRef<double, 1>(z.data() + 1, ns), base::ArrayRef<double, 2>(mm.data(), ns, ns + 1));
  bool any = false;
  for (int q = 1; q <= ns; ++q) any = any || std::fabs(z[static_cast<std::size_t>(q)]) > 1e-16;
  if (!any) return;

  // New amounts, then mole fractions of each phase.
  const double ve = VAP > 0.0 ? VAP : 1e-10 * tin;
  double sl = 0.0, sv = 0.0;
  k = 0;
  for (int i = 1; i <= nu; ++i) {
    if (!(liquid(i) || vapour(i))) continue;
    if (IBAS(i) == 1) X(i) = std::max(z[static_cast<std::size_t>(++k)], 1e-90);
    else X(i) = liquid(i) ? AMLQ * X(i) : ve * X(i);
    (liquid(i) ? sl : sv) += X(i);
  }
  if (!(sl > 0.0)) sl = 1.0;
  if (!(sv > 0.0)) sv = 1.0;
  for (int i = 1; i <= nu; ++i) {
    if (liquid(i)) X(i) /= sl;
    else if (vapour(i)) X(i) /= sv;
  }
}

}  // namespace elec
