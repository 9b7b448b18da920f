/*
 * Adapts the transport-property routines to the callable entries of a TransportLink. Each entry is
 * a captureless lambda that wraps the caller's raw pointers and tables, together with the run's
 * data in the work area, in array views, calls one routine and hands back its result. The work
 * area is fetched anew on each call, so an entry follows the current solvents and species even
 * after reset_work() has replaced that object. The entries keep no state of their own, but several
 * take what another computed: conion, for instance, needs the table conlim fills.
 */
#include "driver/transport_link.hpp"

#include <vector>

#include "driver/work.hpp"
#include "transport/diffusivity.hpp"
#include "transport/mixcond.hpp"
#include "transport/solvent.hpp"
#include "transport/viscosity.hpp"

namespace elec {

namespace {

VecN solvents() { return {dw().SOLNMS.data(), kMaxSolv}; }

// Water markers of the run's solvents.
std::vector<int> water_flags() {
  DriverWork& w = dw();
  std::vector<int> f(kMaxSolv, 0);
  // SOLNMS counts from 1 and the vector from 0; slots past NSOLV keep 0, so they never count as
  // water.
  for (int s = 1; s <= w.NSOLV; ++s) f[static_cast<std::size_t>(s - 1)] = w.SOLNMS(s) == "H2O";
  return f;
}

// The limiting-data tables of the model species.
LimTables lim_tables() {
  // The views point into the current work area and own nothing, so they must not outlive a
  // reset_work(). Their extents are the capacities the tables were created with, not the counts in
  // use, because the extents fix where an element lies.
  DriverWork& w = dw();
  LimTables t;
  t.TLIM = {w.TLIM.data(), kMaxTabT, kMaxSpec, kMaxSolvTab};
  t.VLIM = {w.VLIM.data(), kMaxTabT, kMaxSpec, kMaxSolvTab};
  t.NTLIM = {w.NTLIM.data(), kMaxSpec, kMaxSolvTab};
  t.BLIM = {w.BLIM.data(), kMaxSpec, kMaxSolvTab};
  t.RLIM = {w.RLIM.data(), kMaxSpec};
  t.NCNST = {w.NCNST.data(), kMaxSpec};
  t.NUCNST = {w.NUCNST.data(), kMaxCnst, kMaxSpec};
  t.CNSNAM = {w.CNSNAM.data(), kMaxCnst, kMaxSpec};
  return t;
}

// The view type takes a mutable pointer, hence the cast. The last extent is not passed on, as it
// is not needed to locate an element: a 5 x 5 x 50 x 2 table gives 5, 5 and 50.
Tab4 tab4(const Table<double, 4>& t) {
  return {const_cast<double*>(t.data()), t.extent(1), t.extent(2), t.extent(3)};
}
Tab3 tab3(const Table<double, 3>& t) {
  return {const_cast<double*>(t.data()), t.extent(1), t.extent(2), t.extent(3)};
}
// An empty list still gets a view of extent 1, so the true count has to travel separately, as n
// does in the calls below.
VecN names_of(const base::C16* n, int count) {
  return {const_cast<base::C16*>(n), std::max(count, 1)};
}
VecR vec(const double* p, int n) { return {const_cast<double*>(p), std::max(n, 1)}; }

}  // namespace

TransportLink model_transport_link() {
    TransportLink l;
    l.slvden = [](double T, double* vol) {
      DriverWork& w = dw();
      auto iw = water_flags();
      // The routine wants the four columns of VPDEN as separate vectors, each 50 long. The
      // caller's vol needs room for 5 values, whatever NSOLV is.
      SLVDEN(T, w.NSOLV, {iw.data(), kMaxSolv}, {&w.VPDEN(1, 1), kMaxSolvTab},
             {&w.VPDEN(1, 2), kMaxSolvTab}, {&w.VPDEN(1, 3), kMaxSolvTab},
             {&w.VPDEN(1, 4), kMaxSolvTab}, {vol, kMaxSolv});
    };
    // The result is in Pa s while mixvis takes mPa s, and nothing here converts: 0.00089 Pa s has
    // to be passed on as 0.89.
    l.h2ovis = [](double T) {
      double eta = 0.0;
      H2OVIS(T, eta);
      return eta;
    };
    l.mixeps = [](double T, const double* x, const double* vol) {
      DriverWork& w = dw();
      double rho = 0.0, eps = 0.0;
      MIXEPS(w.NSOLV, solvents(), T, vec(x, kMaxSolv), vec(vol, kMaxSolv),
             {w.VPEPS.data(), kMaxSolvTab, 2}, rho, eps);
      return eps;
    };
    l.mixvis = [](double T, const double* x, const double* vol, const double* eta,
                  const Table<double, 3>& p, const Table<double, 3>& g) {
      double v = 0.0;
      MIXVIS(dw().NSOLV, solvents(), tab3(p), tab3(g), T, vec(x, kMaxSolv), vec(vol, kMaxSolv),
             vec(eta, kMaxSolv), v);
      return v;
    };
    l.conlim = [](double T, int n, const base::C16* names, const double* z,
                  Table<double, 2>& dlim) {
      DriverWork& w = dw();
      // Scratch for the first of CONLIM's two 50 x 5 tables; it is dropped on return and only dlim
      // reaches the caller.
      Table<double, 2> lam(kMaxLiq, kMaxSolv);
      CONLIM(T, n, names_of(names, n), vec(z, n), w.NSOLV, solvents(), w.NSPEC,
             {w.SPNAMS.data(), kMaxSpec}, {w.SPCHRG.data(), kMaxSpec}, lim_tables(),
             {lam.data(), kMaxLiq, kMaxSolv}, {dlim.data(), kMaxLiq, kMaxSolv});
    };
    l.conion = [](double T, int n, const base::C16* names, const double* z, const double* x,
                  const double* vol, const Table<double, 4>& ptab, const Table<double, 4>& gtab,
                  const Table<double, 2>& dlim, double* lam0) {
      CONION(T, n, names_of(names, n), vec(z, n), dw().NSOLV, solvents(), vec(x, kMaxSolv),
             vec(vol, kMaxSolv), tab4(ptab), tab4(gtab),
             {const_cast<double*>(dlim.data()), kMaxLiq, kMaxSolv}, {lam0, kMaxLiq});
    };
    l.condpt = [](const CondArgs& a, double& kappa) {
      Precon1In in;
      in.T = a.T;
      in.N = a.n;
      in.X = vec(a.conc, kMaxLiq);
      in.Z = vec(a.z, kMaxLiq);
      in.L0 = vec(a.L0, kMaxLiq);
      in.TMAX = a.TMAX;
      in.TMIN = a.TMIN;
      in.L0B1 = vec(a.L0B1, kMaxLiq);
      in.L0B2 = vec(a.L0B2, kMaxLiq);
      in.EPSB1 = a.EPSB1;
      in.EPSB2 = a.EPSB2;
      in.ETAB1 = a.ETAB1;
      in.ETAB2 = a.ETAB2;
      in.RAD = vec(a.RAD, kMaxLiq);
      // The pair matrices are addressed with a column length of 50 even when the point has fewer
      // species: element (2, 3) lies 101 places after the first, so a matrix packed to n x n would
      // be misread.
      in.A1 = {const_cast<double*>(a.A1), kMaxLiq, kMaxLiq};
      in.A2 = {const_cast<double*>(a.A2), kMaxLiq, kMaxLiq};
      in.BI = {const_cast<double*>(a.BI), kMaxLiq, kMaxLiq};
      in.EPS = a.EPS;
      in.ETA = a.ETA;
      in.clear_species_conductances = false;  // a point's evaluation changes no engine data
      // The two per-species results are discarded; the caller gets kappa by reference and the
      // status as the return value, to be tested before kappa is used.
      std::vector<double> lamc(kMaxLiq), lama(kMaxLiq);
      int ierr = 0;
      PRECON1(in, {lamc.data(), kMaxLiq}, {lama.data(), kMaxLiq}, kappa, ierr);
      return ierr;
    };
    l.visbco = [](double T, int n, const base::C16* names, Table<double, 2>& b) {
      DriverWork& w = dw();
      VISBCO(n, names_of(names, n), w.NSPEC, {w.SPNAMS.data(), kMaxSpec}, w.NSOLV,
             {w.BVLIM.data(), 3, kMaxSpec, kMaxSolvTab}, {w.NCNST.data(), kMaxSpec},
             {w.NUCNST.data(), kMaxCnst, kMaxSpec}, {w.CNSNAM.data(), kMaxCnst, kMaxSpec}, T,
             {b.data(), kMaxLiq, kMaxSolv});
    };
    l.vismod = [](double T, int n, const base::C16* names, const double* z, const double* m,
                  const double* x, const double* vol, double eps, double eta0,
                  const Table<double, 4>& ptab, const Table<double, 4>& gtab) {
      DriverWork& w = dw();
      double dlr = 0.0;
      VISMOD(T, n, names_of(names, n), vec(z, n), vec(m, n), w.NSOLV, solvents(),
             vec(x, kMaxSolv), vec(vol, kMaxSolv), eps, eta0, w.NSPEC,
             {w.SPNAMS.data(), kMaxSpec}, {w.SPCHRG.data(), kMaxSpec}, tab4(ptab), tab4(gtab),
             lim_tables(), dlr);
      return dlr;
    };
    l.diflim = [](double T, int n, const base::C16* names, Table<double, 2>& dlim, double* rent) {
      DriverWork& w = dw();
      DIFLIM(n, names_of(names, n), w.NSOLV, solvents(), w.NSPEC, {w.SPNAMS.data(), kMaxSpec},
             {w.SPCHRG.data(), kMaxSpec}, lim_tables(), T, {dlim.data(), kMaxLiq, kMaxSolv},
             {rent, kMaxLiq});
    };
    // The charges passed in are ignored: charges and molar masses come from SLCHG and SLAMW, so
    // species i of names, conc and rdef has to be entry i of that list.
    l.difmod = [](double T, int n, const base::C16* names, const double*, const double* conc,
                  const double* rdef, const Table<double, 2>& dlim, const Table<double, 4>& ptab,
                  const Table<double, 4>& gtab, double* dself) {
      DriverWork& w = dw();
      DIFMOD(w.NSOLV, solvents(), n, names_of(names, n), {w.SLCHG.data(), kMaxLiq},
             {w.SLAMW.data(), kMaxLiq}, vec(conc, kMaxLiq), vec(rdef, kMaxLiq),
             {w.VPEPS.data(), kMaxSolvTab, 2}, {w.VPDEN.data(), kMaxSolvTab, 4},
             {w.DPAR.data(), 4, kMaxLiq, kMaxLiq},
             {const_cast<double*>(dlim.data()), kMaxLiq, kMaxSolv}, T, tab4(ptab), tab4(gtab),
             {dself, kMaxLiq});
    };
    return l;
}

TransportLink& transport_link() {
  // Built on the first call and shared from then on: an entry replaced through the returned
  // reference stays replaced for later callers, and reset_work() does not restore it.
  static TransportLink link = model_transport_link();
  return link;
}

}  // namespace elec
