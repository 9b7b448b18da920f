/*
 * Turns one gathered liquid-phase state into a call to the transport model chosen by the property
 * code in the shared TRANS00 tables. The small view builders wrap those tables without computing
 * anything, and the dispatcher joins them with the caller's per-species arrays, passes both to the
 * model and copies back its result. The tables and the property code must therefore be set before
 * the call. For the two tension properties, activity coefficients are also picked out of the
 * engine's shared solution state.
 */
#include "transport/dispatch.hpp"

#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "transport/diffusivity.hpp"
#include "transport/surface.hpp"
#include "transport/thermal.hpp"
#include "transport/viscosity.hpp"
#include "transport/water_link.hpp"

namespace elec {

// The initialisers are positional, so their order must follow the member order of LimTables;
// viscosity_set keeps the same order.
LimTables conductivity_set() {
  auto& A = data::TRANS00;
  return {A.CLMTEM.ref(), A.CLMVAL.ref(), A.NCLMPT.ref(), A.CLMPAR.ref(),
          A.CLMSIZ.ref(), A.NCLCNS.ref(), A.ICLCNS.ref(), A.CLCNAM.ref()};
}

LimTables viscosity_set() {
  auto& A = data::TRANS00;
  return {A.VLMTEM.ref(), A.VLMVAL.ref(), A.NVLMPT.ref(), A.VLMPAR.ref(),
          A.VLMSIZ.ref(), A.NVLCNS.ref(), A.IVLCNS.ref(), A.VLCNAM.ref()};
}

// Rereads three-index storage through four logical indices without copying, so the array must
// outlive the view. NTRMAX supplies an extent that the array's own dimensions do not give.
Tab4 tripr_view(base::Array<double, 3>& A) {
  return Tab4{A.data(), A.extent(1), A.extent(2), data::TRANS00.NTRMAX};
}

// Code 1 writes R3, code 3 writes RES2(1..NSEL), and codes 2, 4, 5 and 6 pass R4 and R5. Outputs
// that do not belong to the current code keep the caller's values.
void BINARY2(const Binary2In& in, double& R3, double& R4, double& R5, VecR RES2) {
  auto& A = data::TRANS00;
  auto& B = data::TRANS01;
  // A nonzero LNH4OH takes the last entry off the solvent list: with NTRSLV = 3 the models see
  // solvents 1 and 2 only.
  const int ntw = A.NTRSLV - (A.LNH4OH != 0 ? 1 : 0);
  const int nsel = in.NSEL;
  VecN solnam(A.TRSNMW.data(), std::max(ntw, 0));
  // The models receive the selected species' own charges (the species list of the models).
  switch (A.ITRPRP) {
    case 1: {
      // The static buffers keep their allocation between calls, so they are zeroed each time; at
      // least one element exists even when nsel is 0.
      static std::vector<double> lc, la;
      lc.assign(std::max(nsel, 1), 0.0);
      la.assign(std::max(nsel, 1), 0.0);
      Precon1In p;
      p.T = in.T;
      p.N = nsel;
      p.X = in.CONC;
      p.Z = in.SELZ;
      p.L0 = in.CION;
      p.TMAX = in.TMAX;
      p.TMIN = in.TMIN;
      p.L0B1 = in.CION_A;
      p.L0B2 = in.CION_B;
      // The conductivity model takes viscosities in Pa s; the mixture values come in mPa s.
      p.EPSB1 = in.EPS_A;
      p.EPSB2 = in.EPS_B;
      p.ETAB1 = in.VISM_A * 0.001;
      p.ETAB2 = in.VISM_B * 0.001;
      p.RAD = in.SELSIZ;
      p.A1 = in.PSZ;
      p.A2 = in.PSZ_B;
      p.BI = in.BI;
      p.EPS = in.EPSM;
      p.ETA = in.VISM * 0.001;
      int ierr = 0;
      double kappa = 0.0;
      PRECON1(p, VecR(lc.data(), nsel), VecR(la.data(), nsel), kappa, ierr);
      // On a nonzero ierr R3 keeps the value it had on entry, so the caller must initialise it.
      if (ierr == 0) R3 = kappa;
      break;
    }
    case 2: {
      Previs2In v;
      v.NS = nsel;
      v.NAMES = in.SELNAM;
      v.Z = in.SELZ;
      v.M = in.CONC;
      v.P = A.SSVISA.ref();
      v.G = A.SSVISB.ref();
      // A null p marks the species-specific table as absent, and the model's own table is then
      // viewed instead.
      v.PTAB = in.PTAB.p ? in.PTAB : tripr_view(A.TRIPRA);
      v.GTAB = in.GTAB.p ? in.GTAB : tripr_view(A.TRIPRB);
      v.B = in.BCO;
      v.NREC = A.NBPVIS;
      v.KREC = A.KBPVIS.ref();
      v.VREC = A.BPVIS.ref();
      v.T = in.T;
      v.P_ATM = in.P;
      v.NSOLV = ntw;
      v.SOLNAM = solnam;
      v.DEN = A.TRSDEN.ref();
      v.EPSTAB = A.TRSEPS.ref();
      v.VISTAB = A.TRSVIS.ref();
      v.VISTYP = A.ITRVIS.ref();
      v.NMOD = A.NTRSPC;
      v.MODNAM = B.TRVNAM.ref();
      v.MODTYP = B.ITRTYP.ref();
      v.MODZ = B.TRZCHG.ref();
      v.NLIM = A.NTRSPC;
      v.LIMNAM = B.TRVNAM.ref();
      v.ZLIM = B.TRZCHG.ref();
      v.TAB = viscosity_set();
      PREVIS2(v, R4, R5);
      break;
    }
    case 3: {
      static std::vector<double> d;
      d.assign(std::max(nsel, 1), 0.0);
      DIFMOD(ntw, solnam, nsel, in.SELNAM, in.SELZ, in.SOLAMW, in.CONC, in.SELSIZ, A.TRSEPS.ref(), A.TRSDEN.ref(),
             in.DPAR.data() ? in.DPAR : A.SSDIF.ref(), in.DLIM, in.T, in.PTAB.p ? in.PTAB : tripr_view(A.TRIPRA),
             in.GTAB.p ? in.GTAB : tripr_view(A.TRIPRB), VecR(d.data(), nsel));
      // Copies from the 0-based buffer to the 1-based result, so RES2 needs room for nsel values.
      for (int i = 1; i <= nsel; ++i) RES2(i) = d[i - 1];
      break;
    }
    case 4: {
      // Increments over the selected species, so that their rows match the species of the
      // conductivity model.
      static std::vector<double> thk;
      // One entry per species and solvent, so 3 species in 2 solvents take 6. SINTHM gets this
      // storage through THK before PRETHM reads it.
      thk.assign(static_cast<std::size_t>(std::max(nsel, 1)) * std::max(ntw, 1), 0.0);
      MatR THK(thk.data(), nsel, ntw);
      SINTHM(nsel, in.SELNAM, A.NTRSPC, B.TRVNAM.ref(), ntw, A.THKBCF.ref(), A.NCLCNS.ref(), A.ICLCNS.ref(),
             A.CLCNAM.ref(), in.T, THK);
      PrethmIn t;
      t.N = nsel;
      t.NAMES = in.SELNAM;
      t.Z = in.SELZ;
      t.X = in.XFR1;
      t.U = 0.0;
      t.T = in.T;
      t.P = in.P;
      t.TRSTHK = A.TRSTHK.ref();
      t.ITRTHK = A.ITRTHK.ref();
      t.M = in.SOLMW;
      t.SSTHK = A.SSTHK.ref();
      t.THK = THK;
      t.NREC = A.NBPTHK;
      t.KREC = A.KBPTHK.ref();
      t.VREC = A.BPTHK.ref();
      t.TRSVIS = A.TRSVIS.ref();
      t.ITRVIS = A.ITRVIS.ref();
      t.NSOLV = ntw;
      t.SOLNAM = solnam;
      t.V = in.SOLPAR;
      t.NTRSPC = A.NTRSPC;
      t.TRVNAM = B.TRVNAM.ref();
      t.ITRTYP = B.ITRTYP.ref();
      PRETHM(t, R4, R5);
      break;
    }
    case 5:
    case 6: {
      ACTADD(in.T, in.IOPT);
      // The logarithms of the activity coefficients of the model species, of the phase asked
      // for, picked for the selected species by name: the second liquid's follow the NU of
      // the first.
      auto& lg = data::CSOL102.A1;
      // With NU = 12, model species 3 is read from lg(3) for IOPT = 1 and from lg(15) for IOPT =
      // 2.
      const int off = in.IOPT >= 2 ? data::CSOL2A.NU : 0;
      static std::vector<double> lng;
      lng.assign(std::max(nsel, 1), 0.0);
      // The first name match wins. A species without a match keeps 0, which means an activity
      // coefficient of 1.
      for (int i = 1; i <= nsel; ++i)
        for (int k = 1; k <= A.NTRSPC; ++k)
          if (B.TRVNAM(k) == in.SELNAM(i)) {
            lng[i - 1] = lg(off + k);
            break;
          }
      if (A.ITRPRP == 5) {
        PRESUR(nsel, in.SELNAM, in.T, in.XFR1, VecR(lng.data(), nsel), A.TRSSUR.ref(), A.ITRSUR.ref(),
               A.ITRSR2.ref(), A.TRSSRF.ref(), A.SSSURA.ref(), A.SSSURB.ref(), A.NBPSUR, A.KBPSUR.ref(),
               A.BPSUR.ref(), A.TRSVIS.ref(), A.ITRVIS.ref(), ntw, solnam, R4, R5);
      } else {
        double ift = 0.0;
        PREIFT(nsel, in.SELNAM, in.SELZ, in.T, in.P, in.XFR1, in.XFR2, A.TRSDEN.ref(), VecR(lng.data(), nsel),
               A.SSIFTA.ref(), A.SSIFTB.ref(), A.SSIFTC.ref(), A.NBPIFT, A.KBPIFT.ref(), A.BPIFT.ref(), ntw, solnam,
               ift);
        // The interfacial model returns a single value, so R5 repeats the tension here and is not
        // a ratio to the solvent mixture.
        R4 = R5 = ift;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace elec
