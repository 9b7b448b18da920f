// The time-step biological reactor (BIOTM1): the rates of every biological reaction at the
// concentrations present in the reactor over one time step, with the dissolved oxygen from the
// oxygen balance of that step. The rate function turns the rates into extents over the kinetics
// time step DT, which is also the step of the oxygen balance here.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "kinetics/bio_model.hpp"
#include "kinetics/bio_shared.hpp"
#include "kinetics/kinetics.hpp"
#include "phases/phases.hpp"

namespace elec {

// Gathers the reactor state first, then turns it into rates: concentrations, inhibition factors,
// the share of each substrate, pathway factors, heterotroph growth and decay, and last the
// nitrifiers. ITYP 1 takes the concentrations from the inflow amounts X over REACVOL; the other
// branch takes them from the current solution and gets the dissolved oxygen from a balance.
// Intermediate results go into the shared CBLK41 and CENGIN records, where later steps of the same
// call read them, so the order of the steps matters. Reactions 1..nsub are heterotrophic and
// nsub+1..ntot autotrophic, in RATES as in the factor arrays.
void BIOTM1(int ITYP, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> RATES) {
  using namespace kinetics;
  auto& e = data::CENGIN;
  auto& b = data::CBLK40;
  auto& w = data::CBLK41;
  const auto& st = data::CSETUP;
  const auto& a = data::CSOL2A;
  const auto& amwin = data::CSOL2F.AMWIN;
  int nsub = bio_nsub(), ntot = bio_ntot();
  const int naut = ntot - nsub;
  // Every column is rewritten or cleared: a substrate this call does not treat has no rates.
  clear_rates(RATES, ntot);
  // The pathway factors of every substrate start from 0, as in the reactor model: the factor
  // routine writes only the substrates it treats, and an untreated one's growth and decay rates
  // must not come from an earlier call's factors.
  for (int k = 1; k <= nsub; ++k) w.A1M(k) = w.A2M(k) = w.A3M(k) = w.A4M(k) = w.AHM(k) = w.AHMD(k) = 0.0;
  ReactorTrace tr;
  // Temperature and pH come from the solution only for ITYP 2; otherwise 293.15 K (20 degrees
  // Celsius) and pH 7 stand in.
  const double TK = ITYP == 2 ? val(st.NTPTR) : 293.15;
  const double PH = ITYP == 2 ? val(st.NPHPT) : 7.0;
  // Must run before the concentrations are gathered, because it also sets the species links, such
  // as IXHVSP, IOX and IACET, that are read below.
  BIOVALM(nsub, ntot, TK, PH);
  const int n = std::max(nsub, 1);
  // One extra element lets the vectors be indexed directly by k = 1..nsub, leaving element 0
  // unused; n is at least 1, so the views made from them are not empty.
  std::vector<double> subsm(n + 1), aero(n + 1), anox(n + 1), anae(n + 1), w4(n + 1), pswi(n + 1);
  std::vector<double> ci(static_cast<std::size_t>(std::max(a.NU, 1)) + 1, 0.0);
  // The view starts at element 1, so index k of the view and index k of the vector are the same
  // element.
  auto vec = [](std::vector<double>& v) { return base::ArrayRef<double, 1>(v.data() + 1, static_cast<long>(v.size()) - 1); };

  double VOLREAC = 0, VOLLQ = 0, TOTMOL = 0, O2BEG = 0, O2END = 0, DO = 0, DOXSAT = 0;
  double SNH = 0, DNO = 0, DNO2 = 0, DCO2 = 0, SP = 0, amt = 0, adj = 0, SUMNO = 0, SUMCO2 = 0, SUMNH = 0;
  double XHV = 0, XHD = 0;
  if (ITYP == 1) {
    VOLREAC = e.REACVOL;
    // Finds the inflow variable of species s and gives its mass per reactor volume, or 0 without
    // such an inflow or without a volume. With X = 2, AMWIN = 50 and REACVOL = 4 the result is 25.
    auto conc = [&](int s) {
      const int i = at(data::CSOL5H.NSPIN, s);
      return i >= 1 && i <= X.size() && VOLREAC > 0.0 ? X(i) * at(amwin, i) / VOLREAC : 0.0;
    };
    for (int k = 1; k <= nsub; ++k) w.SUBSTRM(k) = conc(b.A38(k));
    XHV = conc(e.IXHVSP);
    for (int m = 1; m <= naut; ++m) w.XAVM(m) = conc(b.IXAVM(m));
    BIOSUM(2, X, VOLREAC, SUMNO, adj, DNO);
    BIOSUM(5, X, VOLREAC, amt, adj, DNO2);
    BIOSUM(3, X, VOLREAC, amt, adj, DO);
    BIOSUM(4, X, VOLREAC, SUMCO2, adj, DCO2);
    BIOSUM(1, X, VOLREAC, SUMNH, adj, SNH);
    BIOSUM(6, X, VOLREAC, amt, adj, SP);
  } else {
    VOLLQ = val(st.NVLQPT);
    // Liquid plus solid volume, divided by 1000 to go from litres to the m3 that the concentration
    // routines expect.
    VOLREAC = (VOLLQ + val(st.NVSLPT)) / 1000.0;
    TOTMOL = val(st.NLIQPT);
    for (int k = 1; k <= nsub; ++k) BIORT2(b.A37(k), VOLREAC, w.SUBSTRM(k));
    XHV = biomass_conc(e.IXHVSP, VOLREAC);
    XHD = biomass_conc(e.IXHDSP, VOLREAC);
    BIOCON(2, SUMNO, DNO);
    BIOCON(5, amt, DNO2);
    BIOCON(1, SUMNH, SNH);
    BIOCON(4, SUMCO2, DCO2);
    BIOCON(3, O2BEG, DOXSAT);
    BIOCON(6, amt, SP);
    // The negated test also catches a NaN. The default of 100 is stored in the shared record, so
    // it stays in force after this call.
    if (!(e.OXMTC > 0.0)) e.OXMTC = 100.0;
    O2END = species_value(e.IOX) * TOTMOL + species_value(e.IOXVAP) * val(st.NVPTR);
    if (const int v2 = at(data::CSOL5D.NV2LOC, e.IOX); e.IOX > 0 && v2 > 0) O2END += val(v2) * val(st.NTOPT);
    const double A = at(amwin, at(data::CSOL5H.NSPIN, e.IOX));
    // BIOCON counts oxygen atoms, while A is the molar mass of O2, hence the half: 4 moles of
    // atoms give 4 * 32 * 0.5 = 64 g. O2END already counts molecules and takes the full A.
    O2BEG *= A * 0.5;
    O2END *= A;
    tr.line("(A,I4,A,1PE12.4,A,E12.4,A,E12.4)",
            {"   IOX=", e.IOX, "  TOTMOL=", TOTMOL, "  V=", val(st.NVPTR), "  O2END=", O2END});
    // The oxygen balance over the kinetics time step; without a step the saturation stands.
    const double den = e.OXMTC * VOLREAC * e.DT;
    // The oxygen lost over the step must be supplied by transfer, which is proportional to the gap
    // between saturation and DO. With DOXSAT = 8, a loss of 600 and den = 200, the gap is 3 and DO
    // is 5.
    DO = den != 0.0 ? DOXSAT - (O2BEG - O2END) / den : DOXSAT;
    // A loss too large for the transfer would give a negative concentration; a tenth of saturation
    // replaces it. In the same example a loss of 1800 gives -1, which becomes 0.8.
    if (DOXSAT > 0.0 && DO <= 0.0) DO = 0.1 * DOXSAT;
    for (int m = 1; m <= naut; ++m) {
      w.XAVM(m) = biomass_conc(b.IXAVM(m), VOLREAC);
      w.XADM(m) = biomass_conc(b.A49(m), VOLREAC);
    }
  }
  tr.line("(A,/,A,1PE12.4,A,E12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4)",
          {"  ENTERING BIOTM1", "   TK=", TK, "  PH=", PH, "  SUMNO=", SUMNO, "  DNO=", DNO, "   SUMCO2=", SUMCO2,
           "  DCO2=", DCO2, "  SUMNH=", SUMNH, "  SNH=", SNH, "   DOXSAT=", DOXSAT, "  DO=", DO});
  tr.line("(A,1PE12.4,A,E12.4,/,A,E12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4)",
          {"   O2BEG=", O2BEG, "  O2END=", O2END, "   OXMTC=", e.OXMTC, "  VOLREAC=", VOLREAC, "  VOLLQ=", VOLLQ,
           "   REACVOL=", e.REACVOL, "  TINC= ", e.DT});

  // Sized for all ntot reactions, since the nitrifiers read their columns from it as well as the
  // heterotrophs.
  base::Array<double, 2> finhi(2, std::max(ntot, 1));
  BIOINHI(std::max(nsub, ntot), vec(ci), finhi.ref());

  // Available substrate: the largest amount of each substrate's input species that the current
  // inflows allow, less its part in the vapour.
  const int ni = std::max(a.NI, 1);
  std::vector<double> cur(static_cast<std::size_t>(ni), 0.0), big(static_cast<std::size_t>(ni), 0.0);
  for (int j = 1; j <= a.NI; ++j) cur[static_cast<std::size_t>(j - 1)] = val(at(data::CSOL5B.NINPTR, j));
  std::vector<int> list;
  for (int k = 1; k <= nsub; ++k)
    if (b.A37(k) >= 1 && b.A37(k) <= a.NI) list.push_back(b.A37(k));
  // The closing 0 is not an inflow number, and it keeps the list from being empty when no
  // substrate has a valid inflow.
  list.push_back(0);
  INFLMAX(base::ArrayRef<const double, 1>(cur.data(), ni), base::ArrayRef<const int, 1>(list.data(), static_cast<long>(list.size())),
          base::ArrayRef<double, 1>(big.data(), ni));
  double total_cod = 0.0;
  for (int k = 1; k <= nsub; ++k) {
    const int i = b.A37(k);
    double s = i >= 1 && i <= a.NI ? big[static_cast<std::size_t>(i - 1)] : 0.0;
    tr.line("(A,I4,A,1PE12.4)", {"   Substrate", k, "  COMOUT (Liq In)=", s});
    if (const int sv = linked_species(i, data::CSOL2E.IVAP); sv > 0) {
      const double frac = species_value(sv), v = val(st.NVPTR);
      s -= frac * v;
      tr.line("(A,1PE12.4,A,E12.4,A,E12.4)", {"      Vap Frac=", frac, "  V=", v, "  Vap Out=", frac * v});
    }
    tr.line("(A,1PE12.4)", {"  SUBSINM=", s});
    w.SUBSINM(k) = s;
    total_cod += s * b.CODSUBM(k);
  }
  // Each substrate's share of the total oxygen demand, which needs the finished sum and so a
  // second loop. Demands of 300 and 100 give 0.75 and 0.25; without a positive total every share
  // is 0.
  for (int k = 1; k <= nsub; ++k) w.BETAM(k) = total_cod > 0.0 ? w.SUBSINM(k) * b.CODSUBM(k) / total_cod : 0.0;
  // Substrate concentrations of the argument over the reactor volume, with the substrate's
  // material brought by the other input species.
  for (int k = 1; k <= nsub; ++k) {
    const int i = b.A37(k);
    subsm[static_cast<std::size_t>(k)] = 0.0;
    // X is read here for either ITYP. A substrate skipped here keeps 0 and counts as untreated,
    // unless it is IACET.
    if (i < 1 || i > X.size() || !(VOLREAC > 0.0)) continue;
    double s = X(i) * at(amwin, i) / VOLREAC;
    const int code = at(a.NICOMP, 1, i);
    const double ci_own = code > 0 ? coefficient(i, code, true) : 0.0;
    // Other inflows holding the same material are converted to equivalent amounts of this
    // substrate. If the substrate has coefficient 2 and inflow l has 1, then X(l) = 4 adds 2
    // units. The test also prevents a division by zero.
    if (ci_own != 0.0)
      for (int l = 1; l <= std::min<int>(a.NI, static_cast<int>(X.size())); ++l)
        if (l != i) s += coefficient(l, code, true) / ci_own * X(l) * at(amwin, i) / VOLREAC;
    subsm[static_cast<std::size_t>(k)] = s;
  }
  for (int k = 1; k <= nsub; ++k)
    if (subsm[static_cast<std::size_t>(k)] > 0.0 || k == e.IACET)
      trace_substrate(tr, k, false, w.SUBSINM(k), subsm[static_cast<std::size_t>(k)], w.BETAM(k), vec(ci), finhi.ref());
  for (int m = 1; m <= naut; ++m) trace_autotroph(tr, m, false, at(w.XAVINM, m), at(w.XADINM, m));
  // Ammonia limitation between 0 and 1, half at SNH = 0.1; SNH = 0.4 gives 0.8.
  const double SNHSWI = SNH / (0.1 + SNH);
  tr.line("(A,1PE12.4,A,E12.4)", {"   SNH=", SNH, "  SNHSWI=", SNHSWI});
  double OXHET = 0.0;
  phosphorus_switch(nsub, SP, vec(pswi));
  // Fills the factors A1M to AHMD, so it has to come before the growth and decay rates that
  // multiply by AHM and AHMD.
  BIORM1C(ITYP, nsub, e.IACET, vec(subsm), SNHSWI, vec(pswi), DO, DNO, DCO2, DNO2, b.RKOHM.ref(), b.RKNOM.ref(),
          b.RNGM.ref(), b.RKCO2M.ref(), b.RNFERMM.ref(), b.RKNO2M.ref(), b.RNHM.ref(), w.A1M.ref(), w.A2M.ref(),
          w.A3M.ref(), w.A4M.ref(), w.AHM.ref(), w.AHMD.ref());
  for (int k = 1; k <= nsub; ++k) {
    const double s = w.SUBSTRM(k);
    double den = b.RKSM(k) * finhi(2, k) + s;
    // Substrate inhibition: a high concentration slows growth again. With a half-saturation of 10,
    // s = 50 and RKINHM = 100, the denominator rises from 60 to 85 and s / den falls from 0.83 to
    // 0.59. A constant of 0 or less leaves the term out.
    if (b.RKINHM(k) > 0.0) den += s * s / b.RKINHM(k);
    // All substrates share the one biomass XHV, so BETAM gives each reaction its part and the
    // biomass is not counted once per substrate.
    w.RHGM(k) = ratio(b.RNUHM(k) * finhi(1, k) * s, den) * XHV * w.AHM(k) * w.BETAM(k);
    w.RHDM(k) = b.BHM(k) * XHV * w.AHMD(k) * w.BETAM(k);
  }
  auto treated = [&](int k) { return subsm[static_cast<std::size_t>(k)] > 0.0 || k == e.IACET; };
  for (int k = 1; k <= nsub; ++k) {
    if (!treated(k)) continue;
    tr.line("(A,I4,A,1PE12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4,A,E12.4)",
            {"   SUBSTRATE", k, "  A1M=", w.A1M(k), "  A2M=", w.A2M(k), "  A3M=", w.A3M(k),
             "                 A4M=", w.A4M(k), "  AHM=", w.AHM(k), "  AHMD=", w.AHMD(k)});
    tr.line("(A,I4,A,1PE12.4,A,E12.4,/,A,E12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4)",
            {"   SUBSTRATE", k, "  RNUHM=", b.RNUHM(k), "  FINHI(1,I)=", finhi(1, k), "      SUBSTRM=", w.SUBSTRM(k),
             "  RKSM=", b.RKSM(k), "  FINHI(2,I)=", finhi(2, k), "      RKINHM=", b.RKINHM(k), "  BETAM=", w.BETAM(k),
             "  BHM=", b.BHM(k), "      RHGM=", w.RHGM(k), "  RHDM=", w.RHDM(k)});
  }
  const BioRates p = BioRates::modules();
  double SUMNX = 0.0, SUMAC = 0.0;
  // Takes the growth and decay rates just computed and fills the heterotrophic columns of RATES,
  // along with aero and RSEM, which the oxygen demand call after it needs.
  BIORM1D(nsub, e.IACET, vec(subsm), e.IXHVSP, e.IXHDSP, b.A38.ref(), p, vec(aero), vec(anox), vec(anae), vec(w4),
          w.TERM1M.ref(), w.TERM2M.ref(), w.RSEM.ref(), w.RHGM.ref(), w.RHDM.ref(), SUMNX, SUMAC, RATES);
  BIORM1E(nsub, e.IACET, e.IXHVSP, e.IOX, vec(subsm), b.A38.ref(), e.REACVOL, p, vec(aero), w.RSEM.ref(), w.RHDM.ref(),
          OXHET);
  double OXAUT = 0.0;
  // With any other number of autotrophic reactions nitrifier_rates is not called and OXAUT stays
  // 0.
  if (naut == 1) {
    const double S[2] = {SNH, 0.0};
    nitrifier_rates(nsub, 1, S, finhi.ref(), RATES, DO, OXAUT);
  } else if (naut == 2) {
    // Called before S is built, because S copies SNH3 and SHNO2 at that moment. The two-step case
    // works on these forms, the one-step case on the ammonia nitrogen SNH.
    nitrogen_forms(ITYP, true);
    const double S[2] = {e.SNH3, e.SHNO2};
    nitrifier_rates(nsub, 2, S, finhi.ref(), RATES, DO, OXAUT);
  }
  tr.line("(A,1PE12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4)",
          {"    XHV   =", XHV, "  XHD   =", XHD, "  OXHET =", OXHET, "    SNH   =", SNH, "  OXAUT   =", OXAUT});
  // Skips the trace loops altogether when tracing is off; they only print and change no rate.
  if (tr.on()) {
    for (int m = 1; m <= naut; ++m)
      tr.line("(A,I4,A,1PE12.4,A,E12.4,/,A,E12.4,A,E12.4,A,E12.4)",
              {"    Autotrophic Reactiion", m, "   XAVM=", w.XAVM(m), "  XADM=", w.XADM(m), "      RAGM=", w.RAGM(m),
               "  RADM=", w.RADM(m), "  RNEM=", w.RNEM(m)});
    for (int k = 1; k <= nsub; ++k) {
      if (!treated(k)) continue;
      for (int r = 1; r <= std::min<int>(6, static_cast<int>(RATES.extent(1))); ++r)
        tr.line("(A,I1,A,I4,A,1PE12.4)", {"    RATES(", r, ",", k, ")=", at(RATES, r, k)});
      tr.line("(A,I4,A,1PE12.4,/,A,E12.4,A,E12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4,A,E12.4,A,E12.4)",
              {"    SUBSTRATE", k, "     SUBSTR=", w.SUBSTRM(k), "     RHG =", w.RHGM(k), "  RHD  =", w.RHDM(k),
               "  AERO  =", aero[static_cast<std::size_t>(k)], "  ANOX=", anox[static_cast<std::size_t>(k)],
               "     ANAE=", anae[static_cast<std::size_t>(k)], "  TERM1=", w.TERM1M(k), "  TERM2 =", w.TERM2M(k),
               "  RSE =", w.RSEM(k)});
    }
    for (int c = nsub + 1; c <= ntot; ++c)
      tr.line("(A,I4,A,1PE12.4,A,E12.4,A,E12.4)",
              {"    RATES(1,", c, ")=", at(RATES, 1, c), "  ROW 2=", at(RATES, 2, c), "  ROW 5=", at(RATES, 5, c)});
  }
  // Comes last and hands on the DO that the rates above were computed with, including the
  // tenth-of-saturation substitute where it applied.
  write_back_do(DO);
}

}  // namespace elec
