#include "transport/driver.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/species_lists.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "transport/arrays.hpp"
#include "transport/diffusivity.hpp"
#include "transport/dispatch.hpp"
#include "transport/engine_data.hpp"
#include "transport/numerics.hpp"
#include "transport/pairs.hpp"
#include "transport/viscosity.hpp"

namespace elec {

using tr::sp;

namespace {
bool selected_type(int t) { return t == 1 || t == 2 || t == 3; }
}  // namespace

void TRINIT(int& NU, VecN SPNAM, VecI ITYPE, VecR Z) {
  NU = data::CSOL2A.NU;
  if (NU > SPNAM.extent(1))
    FTNSTOP("trinit:  the model has " + std::to_string(NU) + " species; the transport list holds " +
            std::to_string(SPNAM.extent(1)));
  for (int i = 1; i <= NU; ++i) {
    SPNAM(i) = data::CSOL2J.VNAME(i);
    Z(i) = eng::ZERM()(i);
    // The type from the name's ending, as the model reader gives it: a 16-character name whose
    // "ION" or "AQ" fills the last columns is an ion or a neutral aqueous species too.
    int len = 0;
    SPETYP(SPNAM(i).view(), ITYPE(i), len);
  }
}

void EQUILI2(int IOPT, double& T, double& P, double& VOL, VecR AMT, VecR XFR, int& IERR) {
  using eng::var_value;
  const auto& L = data::CTRLOC;
  IERR = 0;
  T = var_value(L.IXT);
  P = var_value(L.IXPT);
  VOL = var_value(IOPT == 1 ? L.IXVOLL : L.IXVOL2);
  for (double& a : AMT) a = 0.0;
  for (double& x : XFR) x = 0.0;
  const double w = IOPT == 1 ? var_value(eng::IXLIQM()) : var_value(L.IXTOTO);
  const double w2 = IOPT == 1 ? var_value(L.IXTOTO) : 0.0;
  if (w <= 1e-30) {
    IERR = 1;
    return;
  }
  const int nsp = data::TRANS00.NSPTRM;
  auto& typ = data::TRANS01.ITRTYP;
  double s = 0.0;
  for (int i = 1; i <= data::CSOL2A.NU; ++i) {
    if (selected_type(typ(i))) {
      if (IOPT == 1) {
        AMT(i) = w * var_value(L.IXF1(i));
        if (w2 > 0.0 && L.IXF2(i) > 0) AMT(i + nsp + 5) = w2 * var_value(L.IXF2(i));
      } else if (L.IXF2(i) > 0) {
        AMT(i) = w * var_value(L.IXF2(i));
      }
      s += AMT(i);
    } else {
      AMT(i) = IOPT == 1 ? var_value(eng::IVARSP()(i)) : 0.0;
    }
  }
  if (s <= 1e-30) {
    IERR = 1;
    return;
  }
  for (int i = 1; i <= data::CSOL2A.NU; ++i)
    if (selected_type(typ(i))) XFR(i) = AMT(i) / s;
}

void AQUREG(int N, VecN NAMES, VecI ITYPE, VecR Z, double VOL, VecR AMT, int& NSEL, VecN SELNAM, VecR CONC,
            VecR SELZ, VecR XFR1, VecR XFR2) {
  const int off = data::TRANS00.NSPTRM + 5;
  for (int i = 1; i <= NSEL; ++i) XFR2(i) = 0.0;
  double s1 = 0.0, s2 = 0.0;
  for (int i = 1; i <= N; ++i)
    if (selected_type(ITYPE(i))) {
      s1 += AMT(i);
      s2 += AMT(i + off);
    }
  NSEL = 0;
  for (int i = 1; i <= N; ++i) {
    if (!selected_type(ITYPE(i))) continue;
    ++NSEL;
    SELNAM(NSEL) = NAMES(i);
    CONC(NSEL) = std::max(0.0, AMT(i) / VOL);
    SELZ(NSEL) = Z(i);
    XFR1(NSEL) = s1 > 0.0 ? AMT(i) / s1 : 0.0;
    if (s2 > 0.0) XFR2(NSEL) = AMT(i + off) / s2;
  }
}

void TRANCALC(int IPROP, int IOPT, double& R3, double& R4, double& R5, VecR RES) {
  auto& A = data::TRANS00;
  auto& B = data::TRANS01;
  A.ITRPRP = IPROP;
  R3 = R4 = R5 = 0.0;
  if (IPROP == 3)
    for (int k = 1; k <= std::min<base::idx>(A.NSPTRM, RES.extent(1)); ++k) RES(k) = 0.0;
  if (A.NTRSLV < 1) return;
  ALLTRAN(0);
  for (int i = 1; i <= A.NTRSLV; ++i) A.TRSNMW(i) = A.TRSNAM(i);
  const int ntw = (A.LNH4OH != 0 && IPROP > 1) ? A.NTRSLV - 1 : A.NTRSLV;
  const int nsp = A.NSPTRM;
  TRINIT(A.NTRSPC, B.TRVNAM.ref(), B.ITRTYP.ref(), B.TRZCHG.ref());
  const int nspc = A.NTRSPC;

  // Work data of the call (kept between calls to spare the allocations).
  const int nmax = std::max(A.NTRMAX, nspc);
  static std::vector<base::C16> selnam;
  static std::vector<double> conc, selz, siz, xfr1, xfr2, amt, xfr, amw, res2;
  selnam.resize(nmax);
  for (auto* v : {&conc, &selz, &siz, &xfr1, &xfr2, &amw, &res2}) v->assign(nmax, 0.0);
  amt.assign(static_cast<std::size_t>(2 * nsp + 10), 0.0);
  xfr.assign(amt.size(), 0.0);

  double T = 0.0, P = 0.0, vol = 0.0;
  int ierr = 0;
  EQUILI2(IOPT, T, P, vol, VecR(amt.data(), static_cast<base::idx>(amt.size())),
          VecR(xfr.data(), static_cast<base::idx>(xfr.size())), ierr);
  if (ierr != 0) return;

  // Temperature range of the conductivity pair parameters.
  double tmax = 1000.0, tmin = 0.0;
  {
    auto& map = data::CSOL115.A3;
    auto present = [&](int k) {
      if (k < 1 || !map.allocated() || k > map.extent(1)) return false;
      const int e = map(k);
      return e >= 1 && e <= static_cast<int>(amt.size()) && amt[e - 1] > 0.0;
    };
    bool flag = false;
    int n = 0;
    for (int i = 1; i <= A.NBPCON; ++i) {
      const int c = A.KBPCON(5, i);
      const double v = A.BPCON(i);
      if (c == 1) {
        n = static_cast<int>(v);
        flag = present(A.KBPCON(1, i)) && present(A.KBPCON(2, i));
      } else if (flag && c == n + 2 && std::fabs(v) > 0.001) {
        tmax = std::min(tmax, v);
      }
      if (flag && c == n + 3) {
        if (std::fabs(v) > 0.001) tmin = std::max(tmin, v);
        flag = false;
      }
    }
  }
  const bool outside = IPROP == 1 && (T > tmax || T < tmin);
  const double ta = T > tmax ? tmax : tmin, tb = T > tmax ? tmax - 1.0 : tmin + 1.0;

  // At least one solvent present.
  bool any = false;
  for (int i = 1; i <= ntw && !any; ++i)
    for (int k = 1; k <= nspc; ++k)
      if (A.TRSNMW(i) == B.TRVNAM(k) && xfr[k - 1] > 1e-6) {
        any = true;
        break;
      }
  if (!any) return;

  static std::vector<int> iwat;
  static std::vector<double> sv;
  iwat.assign(std::max(ntw, 1), 0);
  // Per solvent: molar volumes, pure viscosities and fractions at T, TA and TB.
  sv.assign(static_cast<std::size_t>(std::max(ntw, 1)) * 7, 0.0);
  VecR rhos(sv.data(), ntw), rhosa(sv.data() + ntw, ntw), rhosb(sv.data() + 2 * ntw, ntw),
      vis0(sv.data() + 3 * ntw, ntw), vis0a(sv.data() + 4 * ntw, ntw), vis0b(sv.data() + 5 * ntw, ntw),
      xs(sv.data() + 6 * ntw, ntw);
  for (int i = 1; i <= ntw; ++i) iwat[i - 1] = A.TRSNMW(i) == "H2O" ? 1 : 0;
  VecI IW(iwat.data(), ntw);
  auto den = [&](double t, VecR out) {
    SLVDEN(t, ntw, IW, A.TRSDEN.column(1), A.TRSDEN.column(2), A.TRSDEN.column(3), A.TRSDEN.column(4), out);
  };
  den(T, rhos);
  LQVIS0(T, P, ntw, IW, A.TRSVIS.ref(), A.ITRVIS.ref(), vis0);
  if (outside) {
    den(ta, rhosa);
    den(tb, rhosb);
    LQVIS0(ta, P, ntw, IW, A.TRSVIS.ref(), A.ITRVIS.ref(), vis0a);
    LQVIS0(tb, P, ntw, IW, A.TRSVIS.ref(), A.ITRVIS.ref(), vis0b);
  }
  int nsel = 0;
  AQUREG(nspc, B.TRVNAM.ref(), B.ITRTYP.ref(), B.TRZCHG.ref(), vol, VecR(amt.data(), static_cast<base::idx>(amt.size())),
         nsel, VecN(selnam.data(), nmax), VecR(conc.data(), nmax), VecR(selz.data(), nmax), VecR(xfr1.data(), nmax),
         VecR(xfr2.data(), nmax));
  // Model index of each selected species, its size parameter (mapped by name) and molar mass.
  static std::vector<int> midx;
  midx.assign(std::max(nsel, 1), 0);
  for (int j = 1, k = 0; k < nspc && j <= nsel; ++k)
    if (selected_type(B.ITRTYP(k + 1))) midx[(j++) - 1] = k + 1;
  SPCMAP(nspc, base::ArrayRef<const base::C16, 1>(B.TRVNAM.data(), nspc),
         base::ArrayRef<const int, 1>(B.ITRTYP.data(), nspc), base::ArrayRef<const double, 1>(A.CLMSIZ.data(), nspc),
         nsel, base::ArrayRef<const base::C16, 1>(selnam.data(), nsel), VecR(siz.data(), nsel));
  for (int j = 1; j <= nsel; ++j) {
    const int k = midx[j - 1];
    if (std::fabs(selz[j - 1]) < sp(0.001f)) siz[j - 1] = 1.0;
    if (std::fabs(siz[j - 1]) < sp(0.0001f)) siz[j - 1] = 1.0;
    amw[j - 1] = eng::AMWSPE()(k) / 1000.0;
  }
  double S = 0.0;
  for (int i = 1; i <= ntw; ++i) {
    xs(i) = 0.0;
    for (int j = 1; j <= nsel; ++j)
      if (selnam[j - 1] == A.TRSNMW(i)) {
        xs(i) = conc[j - 1];
        break;
      }
    S += xs(i);
  }
  if (S <= 1e-8) return;
  for (int i = 1; i <= ntw; ++i) xs(i) /= S;
  double vmix = 0.0, epsm = 0.0, epsa = 0.0, epsb = 0.0, vism = 0.0, visa = 0.0, visb = 0.0, dummy = 0.0;
  MIXEPS(ntw, A.TRSNMW.ref(), T, xs, rhos, A.TRSEPS.ref(), vmix, epsm);
  MIXVIS(ntw, A.TRSNMW.ref(), A.SSVISA.ref(), A.SSVISB.ref(), T, xs, rhos, vis0, vism);
  if (outside) {
    MIXEPS(ntw, A.TRSNMW.ref(), ta, xs, rhosa, A.TRSEPS.ref(), dummy, epsa);
    MIXEPS(ntw, A.TRSNMW.ref(), tb, xs, rhosb, A.TRSEPS.ref(), dummy, epsb);
    MIXVIS(ntw, A.TRSNMW.ref(), A.SSVISA.ref(), A.SSVISB.ref(), ta, xs, rhosa, vis0a, visa);
    MIXVIS(ntw, A.TRSNMW.ref(), A.SSVISA.ref(), A.SSVISB.ref(), tb, xs, rhosb, vis0b, visb);
  }

  // The species-specific tables re-indexed by the selected species. The tables hold NTRMAX
  // species, fewer than a model may have: a species numbered beyond them has no entry (the
  // model file cannot give it one) and reads 0, where the folded index would reach into the
  // next coefficient's species, or past the end of the table for the last coefficient.
  static std::vector<double> pt, gt, dp;
  const int nc = std::max(A.NCFPAR, 2);
  pt.assign(static_cast<std::size_t>(std::max(ntw, 1)) * std::max(ntw, 1) * std::max(nsel, 1) * nc, 0.0);
  gt.assign(pt.size(), 0.0);
  Tab4 PT{pt.data(), ntw, ntw, nsel}, GT{gt.data(), ntw, ntw, nsel};
  for (int j = 1; j <= nsel; ++j)
    for (int m = 1; m <= std::min(A.NCFPAR, nc); ++m)
      for (int a = 1; a <= ntw; ++a)
        for (int b = 1; b <= ntw; ++b) {
          const int k = midx[j - 1];
          const bool held = k >= 1 && k <= A.NTRMAX;
          PT(a, b, j, m) = held ? tripr(A.TRIPRA, a, b, k, m) : 0.0;
          GT(a, b, j, m) = held ? tripr(A.TRIPRB, a, b, k, m) : 0.0;
        }

  Binary2In in;
  in.T = T;
  in.P = P;
  in.NSEL = nsel;
  in.SELNAM = VecN(selnam.data(), nsel);
  in.CONC = VecR(conc.data(), nsel);
  in.SELZ = VecR(selz.data(), nsel);
  in.SOLAMW = VecR(amw.data(), nsel);
  in.EPSM = epsm;
  in.VISM = vism;
  in.SELSIZ = VecR(siz.data(), nsel);
  in.XS = xs;
  in.RHOS = rhos;
  in.TMAX = tmax;
  in.TMIN = tmin;
  in.EPS_A = epsa;
  in.EPS_B = epsb;
  in.VISM_A = visa;
  in.VISM_B = visb;
  in.XFR1 = VecR(xfr1.data(), nsel);
  in.XFR2 = VecR(xfr2.data(), nsel);
  in.IOPT = IOPT;
  in.PTAB = PT;
  in.GTAB = GT;

  static std::vector<double> lamlim, dlimc, cion, ciona, cionb, psz, bi, pszb, dlim, bco, solmw, solpar;
  const std::size_t ns2 = static_cast<std::size_t>(std::max(nsel, 1));
  const std::size_t nt = static_cast<std::size_t>(std::max(ntw, 1));
  for (auto* v : {&cion, &ciona, &cionb}) v->assign(ns2, 0.0);
  for (auto* v : {&lamlim, &dlimc, &dlim, &bco}) v->assign(ns2 * nt, 0.0);
  for (auto* v : {&psz, &bi, &pszb}) v->assign(ns2 * ns2, 0.0);
  const LimTables cset = conductivity_set();
  if (IPROP == 1) {
    auto limits = [&](double t, VecR out) {
      CONLIM(t, nsel, in.SELNAM, in.SELZ, ntw, A.TRSNMW.ref(), nspc, B.TRVNAM.ref(), B.TRZCHG.ref(), cset,
             MatR(lamlim.data(), nsel, ntw), MatR(dlimc.data(), nsel, ntw));
      CONION(t, nsel, in.SELNAM, in.SELZ, ntw, A.TRSNMW.ref(), xs, t == T ? rhos : (t == ta ? rhosa : rhosb), PT, GT,
             MatR(dlimc.data(), nsel, ntw), out);
    };
    limits(T, VecR(cion.data(), nsel));
    if (outside) {
      limits(ta, VecR(ciona.data(), nsel));
      limits(tb, VecR(cionb.data(), nsel));
    }
    const double tbin = outside ? ta : T;
    BINPAR(nsel, in.SELNAM, in.CONC, in.SELZ, ntw, xs, tbin, A.NBPCON, A.KBPCON.ref(), A.BPCON.ref(), in.SELSIZ,
           MatR(psz.data(), nsel, nsel), MatR(bi.data(), nsel, nsel));
    if (outside) {
      std::vector<double> bi2(ns2 * ns2);
      BINPAR(nsel, in.SELNAM, in.CONC, in.SELZ, ntw, xs, tb, A.NBPCON, A.KBPCON.ref(), A.BPCON.ref(), in.SELSIZ,
             MatR(pszb.data(), nsel, nsel), MatR(bi2.data(), nsel, nsel));
    } else {
      pszb = psz;
    }
  } else if (IPROP == 2) {
    VISBCO(nsel, in.SELNAM, nspc, B.TRVNAM.ref(), ntw, A.VISBCF.ref(), A.NVLCNS.ref(), A.IVLCNS.ref(), A.VLCNAM.ref(),
           T, MatR(bco.data(), nsel, ntw));
  } else if (IPROP == 3) {
    DIFLIM(nsel, in.SELNAM, ntw, A.TRSNMW.ref(), nspc, B.TRVNAM.ref(), B.TRZCHG.ref(), cset, T,
           MatR(dlim.data(), nsel, ntw), in.SELSIZ);
    // Diffusivity pair parameters of the selected species. The species-specific tables are
    // indexed by model species throughout (TRIPRA and TRIPRB above). The model file's SSDIF,
    // though, is stored by solvent pair (parameter, solvent, solvent), a layout the stored files
    // keep, and holds no species pairs: read at two species' model indices it would hand a
    // pair the values of an unrelated solvent pair. So no pair of the self-diffusivity model has
    // parameters here (0: no pair term), and SSDIF is not read.
    dp.assign(4 * ns2 * ns2, 0.0);
    in.DPAR = Tab3(dp.data(), 4, nsel, nsel);
  }
  in.CION = VecR(cion.data(), nsel);
  in.CION_A = VecR(ciona.data(), nsel);
  in.CION_B = VecR(cionb.data(), nsel);
  in.PSZ = MatR(psz.data(), nsel, nsel);
  in.BI = MatR(bi.data(), nsel, nsel);
  in.PSZ_B = MatR(pszb.data(), nsel, nsel);
  in.DLIM = MatR(dlim.data(), nsel, ntw);
  in.BCO = MatR(bco.data(), nsel, ntw);
  // Per solvent: the surface parameter of the short-range term of the mixed-solvent activity
  // model and the molar mass, both of the last species of the model's list with the solvent's
  // name (the thermal-conductivity mixing rule weighs the solvents by their ratio). A solvent
  // that the list lacks has the parameter 0 and the molar mass of the model species of its name.
  solmw.assign(nt, 0.0);
  solpar.assign(nt, 0.0);
  for (int i = 1; i <= ntw; ++i)
    for (int k = 1; k <= nspc; ++k)
      if (B.TRVNAM(k) == A.TRSNMW(i)) solmw[i - 1] = eng::AMWSPE()(k);
  {
    const auto& pos = data::CMSE16.IMSESP;
    const auto& q = data::CSOL128A.QUQ;
    const long long n = std::min<long long>({data::PROBQO.NMSE, pos.allocated() ? pos.size() : 0,
                                             q.allocated() ? q.size() : 0});
    for (int i = 1; i <= ntw; ++i)
      for (long long e = 1; e <= n; ++e) {
        const int k = pos(e);
        if (k < 1 || k > nspc || !(B.TRVNAM(k) == A.TRSNMW(i))) continue;
        solpar[i - 1] = q(e);
        solmw[i - 1] = eng::AMWSPE()(k);
      }
  }
  in.SOLMW = VecR(solmw.data(), ntw);
  in.SOLPAR = VecR(solpar.data(), ntw);
  BINARY2(in, R3, R4, R5, VecR(res2.data(), nmax));
  if (IPROP == 3) {
    for (int k = 1; k <= nspc && k <= RES.extent(1); ++k) {
      RES(k) = 0.0;
      for (int j = 1; j <= nsel; ++j)
        if (selnam[j - 1] == B.TRVNAM(k)) {
          RES(k) = res2[j - 1];
          break;
        }
    }
  }
}

}  // namespace elec
