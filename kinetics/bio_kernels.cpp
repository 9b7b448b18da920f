// Balance kernels of the biological reactor: element-form totals and concentrations of the
// inflow (BIOSUM) and of the solution (BIOCON), the outlet density (BIODEN) and the pathway
// factors of the heterotrophs (BIORM1C); and the trace listing of values that the biological
// routines share.
//
// Element forms: 1 ammonia nitrogen (material code 4), 2 nitrate nitrogen (33), 3 oxygen (57),
// 4 carbon-dioxide carbon (25), 5 nitrite nitrogen (32), 6 phosphate phosphorus (27), in grams
// of the element per cubic metre.
#include <algorithm>
#include <cmath>

#include "base/format.hpp"
#include "data/records.hpp"
#include "kinetics/bio_model.hpp"
#include "kinetics/bio_shared.hpp"
#include "kinetics/kinetics.hpp"
#include "modelfile/readdb.hpp"
#include "phases/phase_vars.hpp"

namespace elec {

namespace {

using kinetics::at;
using kinetics::coefficient;
using kinetics::val;

// Turns inflow and solved phase amounts into the concentrations, pathway factors and reaction
// rates of the biological reactor. BIORM1B and BIORM1A start from the inflow and take off what
// lies outside the liquid, while BIOCON and BIORT2 work from the solution itself. BIORM1C fills
// the pathway factors, BIORM1D normalizes them into shares and rates, and BIORM1E uses the AERO
// and RSE left by BIORM1D for the oxygen demand, so these three must run in that order. The
// solution state is read from the shared data records, and results go back through the reference
// arguments.
bool element_form(int kind, int& code, double& mass) {
  static constexpr int codes[] = {4, 33, 57, 25, 32, 27};
  static constexpr double masses[] = {14.0067, 14.0067, 15.9994, 12.0111, 14.0067, 30.9738};
  // An unknown kind leaves code and mass alone, and BIOSUM and BIOCON then return with their
  // outputs unchanged.
  if (kind < 1 || kind > 6) return false;
  code = codes[kind - 1];
  mass = masses[kind - 1];
  return true;
}

}  // namespace

namespace kinetics {

// Continuation lines are indented by the width of head: seven values with per = 3 give lines of 3,
// 3 and 1. An empty list still writes head, and per must not be zero.
void trace_list(std::string_view head, const std::vector<double>& v, int per, std::string_view fmt) {
  std::vector<std::string> lines;
  std::string line(head);
  const bool integers = fmt.find('I') != std::string_view::npos;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0 && i % static_cast<std::size_t>(per) == 0) {
      lines.push_back(line);
      line.assign(head.size(), ' ');
    }
    line += integers ? base::format(fmt, {static_cast<int>(v[i])}) : base::format(fmt, {v[i]});
  }
  lines.push_back(line);
  phases::write_lines(lines);
}

}  // namespace kinetics

void BIOSUM(int KIND, base::ArrayRef<double, 1> X, double VOL, double& AMT, double& FLOOR, double& CONC) {
  int code = 0;
  double mass = 0.0;
  if (!element_form(KIND, code, mass)) return;
  AMT = 0.0;
  double total = 0.0;
  const int ni = std::min<int>(data::CSOL2A.NI, static_cast<int>(X.size()));
  for (int j = 1; j <= ni; ++j) {
    AMT += coefficient(j, code, true) * X(j);
    total += X(j);
  }
  double a = AMT;
  // FLOOR is written only when the element is absent, for example 1e-17 for a total inflow of
  // 1000. It keeps CONC slightly above zero, and BIORM1B puts AMT in its place when there is a
  // real amount.
  if (AMT <= 0.0) {
    FLOOR = total * 1e-20;
    a = FLOOR;
  }
  CONC = VOL > 1e-30 ? a * mass / VOL : 0.0;
}

// The two results have different sources: AMT sums the input species' variables, whereas CONC
// counts just the aqueous and ionic species of the solved liquid.
void BIOCON(int KIND, double& AMT, double& CONC) {
  int code = 0;
  double mass = 0.0;
  if (!element_form(KIND, code, mass)) return;
  const auto& a = data::CSOL2A;
  const auto& st = data::CSETUP;
  AMT = 0.0;
  for (int j = 1; j <= a.NI; ++j) AMT += coefficient(j, code, true) * val(at(data::CSOL5B.NINPTR, j));
  // The division by 1000 brings the liquid volume to cubic metres, as the concentration unit
  // needs.
  const double liq = val(st.NLIQPT), vol = val(st.NVLQPT) / 1000.0;
  double sum = 0.0;
  for (int s = 1; s <= a.NU; ++s)
    if (at(data::CSOL2E.IAQ, s) > 0 || at(data::CSOL2E.IION, s) > 0)
      sum += coefficient(s, code, false) * val(at(data::CSOL5D.NVLOC, s)) * liq;
  CONC = vol > 0.0 ? sum * mass / vol : 0.0;
}

void BIODEN(double DENSIN, double& DENSOU, double& DRATIO) {
  const auto& st = data::CSETUP;
  const auto& e = data::CSOL2E;
  double m = 0.0;
  for (int s = 1; s <= data::CSOL2A.NU; ++s)
    if (at(e.IDOT, s) > 0 || at(e.IPPT, s) > 0 || at(e.ISUS, s) > 0)
      m += val(at(data::CSOL5D.NVLOC, s)) * at(data::CSOL2F.AMWSPE, s);
  double f = val(st.NDMSPT) * val(st.NLMSPT) * 1000.0;
  // DENSOU is a mean density weighted by mass, so each phase adds mass times density to f. Solids
  // of mass 100 in volume 50 add 100 * 100 * 1000 / 50 = 200000; with 900 of liquid at density 1
  // the result is 1100000 / 1000 = 1100.
  if (const double vs = val(st.NVSLPT); vs > 0.0) f += m * m * 1000.0 / vs;
  double w = m + val(st.NLMSPT);
  // The second liquid counts only when both its mass and its density have a variable.
  if (st.NLM2PT > 0 && st.NDM2PT > 0) {
    w += val(st.NLM2PT);
    f += val(st.NDM2PT) * val(st.NLM2PT) * 1000.0;
  }
  DENSOU = w != 0.0 ? f / w : 0.0;
  // Without an inflow density (or an outlet density) the reactor takes the two as equal.
  DRATIO = DENSIN > 0.0 && DENSOU > 0.0 ? DENSIN / DENSOU : 1.0;
}

void BIORM1C(int ITYP, int NSUB, int IACET, base::ArrayRef<double, 1> SUB, double SNHSWI,
             base::ArrayRef<double, 1> PSWI, double DO, double DNO, double DCO2, double DNO2,
             base::ArrayRef<double, 1> RKOH, base::ArrayRef<double, 1> RKNO, base::ArrayRef<double, 1> RNG,
             base::ArrayRef<double, 1> RKCO2, base::ArrayRef<double, 1> RNFERM, base::ArrayRef<double, 1> RKNO2,
             base::ArrayRef<double, 1> RNH, base::ArrayRef<double, 1> A1M, base::ArrayRef<double, 1> A2M,
             base::ArrayRef<double, 1> A3M, base::ArrayRef<double, 1> A4M, base::ArrayRef<double, 1> AHM,
             base::ArrayRef<double, 1> AHMD) {
  // A switching term c / (K + c) over a zero denominator counts as 0.
  auto sw = [](double c, double k) { return k + c != 0.0 ? c / (k + c) : 0.0; };
  for (int i = 1; i <= NSUB; ++i) {
    // Skipped substrates keep whatever their factors held before; BIORM1D and BIORM1E skip by the
    // same test and so do not read them.
    if (!(SUB(i) > 0.0) && i != IACET) continue;
    // The swapped arguments turn the switch into an inhibition term K / (K + DO). With K = 0.2 and
    // DO = 1.8 it is 0.1, while the aerobic term is 0.9.
    const double o = sw(RKOH(i), DO);
    const double p = PSWI(i) * SNHSWI;
    // Below type 2 the aerobic pathway runs unlimited, without the nutrient or oxygen switches;
    // the other pathways keep theirs.
    A1M(i) = ITYP < 2 ? 1.0 : p * sw(DO, RKOH(i));
    A2M(i) = p * o * sw(DNO, RKNO(i)) * RNG(i);
    A3M(i) = p * o * sw(RKNO(i), DNO) * sw(DCO2, RKCO2(i)) * RNFERM(i);
    // Without this test a zero constant would make the switch 1 for any nitrite present, so zero
    // has to mean that the pathway is off.
    A4M(i) = RKNO2(i) > 0.0 ? p * o * sw(DNO2, RKNO2(i)) * RNH(i) : 0.0;
    AHM(i) = A1M(i) + A2M(i) + A3M(i) + A4M(i);
    // The fermentation factor A3M is left out, because BIORM1D spreads RHD over the other three
    // pathways only.
    AHMD(i) = A1M(i) + A2M(i) + A4M(i);
  }
}

}  // namespace elec

namespace elec {

namespace {
using kinetics::at;
using kinetics::coefficient;
using kinetics::in_liquid;
using kinetics::phase_amount;
using kinetics::ratio;
using kinetics::species_value;
using kinetics::val;

// A substrate takes part when it flows in (SUB > 0) or is the acetic-acid substrate, which
// fermentation can make without inflow.
bool treated(base::ArrayRef<double, 1> SUB, int i, int IACET) { return SUB(i) > 0.0 || i == IACET; }

// Rates beyond the extents of RATES are dropped, so a caller may pass an array with fewer than
// eight rows; row itself must be at least 1.
void set_rate(base::ArrayRef<double, 2> RATES, int row, int col, double v) {
  if (row <= RATES.extent(1) && col >= 1 && col <= RATES.extent(2)) RATES(row, col) = v;
}
}  // namespace

void BIORM1B(base::ArrayRef<double, 1> X, double VOL, double& SUMNH, double& SUMNAD, double& SNH, double& SUMNO3,
             double& SNO3AD, double& DNO, double& SUMNO2, double& SNO2AD, double& DNO2, double& SUMP, double& SPAD,
             double& SP) {
  // The adjusted amount is the amount itself, or BIOSUM's floor when there is none.
  auto form = [&](int kind, double& amt, double& adj, double& conc) {
    BIOSUM(kind, X, VOL, amt, adj, conc);
    if (amt > 0.0) adj = amt;
  };
  form(1, SUMNH, SUMNAD, SNH);
  form(2, SUMNO3, SNO3AD, DNO);
  form(5, SUMNO2, SNO2AD, DNO2);
  form(6, SUMP, SPAD, SP);
  // BIOSUM reports a tiny floor concentration for an absent element. Here it becomes a true zero,
  // except for ammonia, which keeps the floor.
  if (!(SUMNO3 > 0.0)) DNO = 0.0;
  if (!(SUMNO2 > 0.0)) DNO2 = 0.0;
  if (!(SUMP > 0.0)) SP = 0.0;
  // Material held outside the liquid (vapour, solids, organic liquid) does not reach the
  // reactor's liquid.
  double n4 = 0.0, n33 = 0.0, n32 = 0.0, p27 = 0.0;
  const auto& a = data::CSOL2A;
  for (int s = 1; s <= a.NU; ++s) {
    if (in_liquid(s)) continue;
    const double amt = phase_amount(s);
    for (int k = 1; k <= 10; ++k) {
      const int code = at(a.NCOMP, k, s);
      if (code <= 0) break;
      const double x = amt * at(a.CROMP, k, s);
      // An element is collected only while its concentration is positive, so nothing is deducted
      // from one that did not flow in.
      if (code == 4 && SNH > 0.0) n4 += x;
      else if (code == 33 && DNO > 0.0) n33 += x;
      else if (code == 32 && DNO2 > 0.0) n32 += x;
      else if (code == 27 && SP > 0.0) p27 += x;
    }
  }
  if (VOL > 1e-30) {
    SNH -= n4 * 14.0067 / VOL;  // may turn negative: the ammonia deficit is reported later
    // Unlike ammonia, these stop at zero: 1.0 dissolved less 1.4 held elsewhere gives 0.
    DNO = std::max(0.0, DNO - n33 * 14.0067 / VOL);
    DNO2 = std::max(0.0, DNO2 - n32 * 14.0067 / VOL);
    SP = std::max(0.0, SP - p27 * 30.9738 / VOL);
  }
}

void BIORM1A(int NSUB, base::ArrayRef<int, 1> ISUBIN, base::ArrayRef<double, 1> SUBSIN, base::ArrayRef<double, 1> X,
             double VOL, base::ArrayRef<int, 1> ICODE) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& st = data::CSETUP;
  const int ni = std::min<int>(a.NI, static_cast<int>(X.size()));
  for (int i = 1; i <= NSUB; ++i) {
    // Zero is set first, so an invalid species index or a vanishing volume yields no substrate.
    SUBSIN(i) = 0.0;
    const int s = ISUBIN(i);
    if (s < 1 || s > ni || !(VOL > 1e-30)) continue;
    const double ms = at(data::CSOL2F.AMWIN, s);
    double sub = X(s);
    // The parts of s held in the vapour, the organic liquid and a solid.
    const int sv = kinetics::linked_species(s, e.IVAP);
    const int sa = kinetics::linked_species(s, e.IAQ);
    int ss = kinetics::linked_species(s, e.IPPT);
    if (ss == 0) ss = kinetics::linked_species(s, e.IDOT);
    // The vapour value is a fraction and needs the vapour total to become an amount; the solid's
    // value below is taken off as it stands.
    if (sv > 0) sub -= species_value(sv) * val(st.NVPTR);
    const int v2 = at(data::CSOL5D.NV2LOC, sa);
    if (sa > 0 && v2 > 0) sub -= val(v2) * val(st.NTOPT);
    if (ss > 0) sub -= species_value(ss);
    double conc = sub * ms / VOL;
    // The substrate's material brought by the other input species, less what the other phases
    // hold of it (the parts of s already taken off are not taken twice).
    const int c = ICODE(i);
    const double coef = c > 0 ? coefficient(s, c, true) : 0.0;
    if (coef != 0.0) {
      // Other carriers are converted to equivalents of s by their coefficients: if s holds 6 of
      // the material and j holds 2, one mole of j counts as a third of a mole of s.
      for (int j = 1; j <= ni; ++j)
        if (j != s) conc += coefficient(j, c, true) / coef * X(j) * ms / VOL;
      double held = 0.0;
      for (int sp = 1; sp <= a.NU; ++sp) {
        if (in_liquid(sp) || sp == sv || sp == ss) continue;
        const double cc = coefficient(sp, c, false);
        if (cc != 0.0) held += cc * phase_amount(sp);
      }
      conc -= held * ms / (coef * VOL);
    }
    SUBSIN(i) = conc;
  }
}

// The concentration is set by the scarcest material of the input species. Amounts 6 and 10 with
// coefficients 2 and 5 allow 3 and 2 moles, so 2 is taken.
void BIORT2(int ISP, double VOL, double& CONC) {
  CONC = 0.0;
  const auto& a = data::CSOL2A;
  if (ISP < 1 || ISP > a.NI || !(VOL > 0.0)) return;
  const double liq = val(data::CSETUP.NLIQPT);
  bool any = false;
  double least = 0.0;
  for (int k = 1; k <= 10; ++k) {
    const int code = at(a.NICOMP, k, ISP);
    if (code == 0) break;
    const double coef = at(a.CIROMP, k, ISP);
    if (coef == 0.0) continue;
    double amt = 0.0;
    for (int s = 2; s <= a.NU; ++s)
      if (in_liquid(s)) amt += coefficient(s, code, false) * species_value(s) * liq;
    // Species 1 is left out of the loop above and enters here with fixed counts, two of MBCH and
    // one of MBCO.
    if (code == a.MBCH) amt += 2.0 * species_value(1) * liq;
    if (code == a.MBCO) amt += species_value(1) * liq;
    const double q = amt / coef;
    if (!any || q < least) least = q;
    any = true;
  }
  if (any) CONC = least * at(data::CSOL2F.AMWIN, ISP) / VOL;
}

void BIOINHI(int N, base::ArrayRef<double, 1> CI, base::ArrayRef<double, 2> FINHI) {
  const int nr = FINHI.extent(1) >= 2 ? std::min<int>(N, static_cast<int>(FINHI.extent(2))) : 0;
  // The factors are made neutral before any early return, so switched-off inhibition leaves the
  // rates unchanged.
  for (int r = 1; r <= nr; ++r) FINHI(1, r) = FINHI(2, r) = 1.0;
  if (modelfile::control_item(38) < 1) return;
  std::fill(CI.begin(), CI.end(), 0.0);
  const auto& st = data::CSETUP;
  const double volliq = val(st.NVLQPT);
  if (!(volliq > 0.0) || N < 1) return;
  const auto& inhc = data::CSOL52.BIOINK;
  const auto& ktox = data::CSOL52.BIOINV;
  const int nj = static_cast<int>(inhc.allocated() ? inhc.extent(1) : 0);
  const int nk = static_cast<int>(inhc.allocated() ? inhc.extent(2) : 0);
  const double v = (volliq + val(st.NVSLPT)) / 1000.0;
  const double liq = val(st.NLIQPT);
  for (int r = 1; r <= nr; ++r) {
    for (int j = 1; j <= nj; ++j) {
      // A slot below 1 ends the reaction's list. One beyond CI is passed over here and counts as
      // zero concentration in the second pass.
      const int slot = at(inhc, j, 1, r);
      if (slot < 1) break;
      if (slot > CI.size()) continue;
      double c = 0.0;
      for (int k = 2; k <= nk; ++k) {
        const int s = at(inhc, j, k, r);
        if (s <= 0) break;
        // By the species' variable type: an amount (0), or a mole fraction of the liquid (1),
        // times "LIQMOL". Water, vapour, solid-solution and complex members (other types) are
        // no inhibitor amounts in the liquid and add nothing.
        const int type = at(data::CSOL5D.NVTYP, s);
        if (type != 0 && type != 1) continue;
        double x = species_value(s) * at(data::CSOL2F.AMWSPE, s) / v;
        if (type == 1) x *= liq;
        c += x;
      }
      CI(slot) = c;
    }
  }
  for (int r = 1; r <= nr; ++r) {
    if (at(inhc, 1, 1, r) <= 0) continue;
    for (int j = 1; j <= nj; ++j) {
      const int slot = at(inhc, j, 1, r);
      if (slot < 1) break;
      const double kt = at(ktox, j, 1, r);
      const double ci = slot <= CI.size() ? CI(slot) : 0.0;
      // With ci = 30 and kt = 100, h is 0.7, and an exponent of 2 gives a factor of 0.49. A toxic
      // limit that is not positive means no inhibition.
      double h = kt > 0.0 ? 1.0 - ci / kt : 1.0;
      // At or beyond the toxic concentration the factor is the smallest, never ln 0.
      if (h <= 0.0) h = 1e-15;
      const double lh = std::log(h);
      // Factors multiply over the inhibitors of a reaction; the two rows differ only in the
      // exponent column.
      FINHI(1, r) *= std::exp(at(ktox, j, 2, r) * lh);
      FINHI(2, r) *= std::exp(at(ktox, j, 3, r) * lh);
    }
  }
}

void BIORM1D(int NSUB, int IACET, base::ArrayRef<double, 1> SUB, int IXH, int IXHD, base::ArrayRef<int, 1> ISUBSP,
             const BioRates& p, base::ArrayRef<double, 1> AERO, base::ArrayRef<double, 1> ANOX,
             base::ArrayRef<double, 1> ANAE, base::ArrayRef<double, 1> W4, base::ArrayRef<double, 1> TERM1,
             base::ArrayRef<double, 1> TERM2, base::ArrayRef<double, 1> RSE, base::ArrayRef<double, 1> RHG,
             base::ArrayRef<double, 1> RHD, double& SUMNX, double& SUMAC, base::ArrayRef<double, 2> RATES) {
  SUMNX = SUMAC = 0.0;
  const auto& amw = data::CSOL2F.AMWSPE;
  const double mh = at(amw, IXH), md = at(amw, IXHD);
  for (int i = 1; i <= NSUB; ++i) {
    if (!treated(SUB, i, IACET)) continue;
    const double ms = at(amw, ISUBSP(i));
    const double r1 = ratio(RHG(i), mh * p.EPS3(i));
    double r5 = 0.0, r6 = 0.0, r8 = 0.0;
    // The three shares add up to 1, so RHD is fully distributed; with no active pathway these
    // rates stay 0.
    if (p.AHMD(i) != 0.0) {
      r5 = p.A1M(i) / p.AHMD(i) * ratio(RHD(i), md);
      r6 = p.A2M(i) / p.AHMD(i) * ratio(RHD(i), md);
      r8 = p.A4M(i) / p.AHMD(i) * ratio(RHD(i), md);
    }
    // Factors 0.4, 0.2, 0.1 and 0.1 sum to 0.8 and become shares 0.5, 0.25, 0.125 and 0.125.
    if (p.AHM(i) != 0.0) {
      AERO(i) = p.A1M(i) / p.AHM(i);
      ANOX(i) = p.A2M(i) / p.AHM(i);
      ANAE(i) = p.A3M(i) / p.AHM(i);
      W4(i) = p.A4M(i) / p.AHM(i);
    } else {
      AERO(i) = ANOX(i) = ANAE(i) = W4(i) = 0.0;
    }
    TERM1(i) = ratio(p.EPS1(i), p.EPS3(i) * mh);
    TERM2(i) = p.YG(i) != 0.0 ? ratio(1.0, p.YG(i) * p.CODSUB(i)) : 0.0;
    // TERM2 is the whole substrate need per unit of growth and TERM1 the part already used by r1.
    // The difference is what the four pathways below divide among themselves.
    RSE(i) = RHG(i) * ms * (TERM2(i) - TERM1(i));
    const double r2 = ratio(AERO(i) * RSE(i), ms * p.EPS4(i));
    const double r3 = ratio(ANOX(i) * RSE(i), ms * p.EPS6(i));
    const double r7 = p.EPS24(i) > 0.0 ? ratio(W4(i) * RSE(i), ms * p.EPS24(i)) : 0.0;
    const double r4 = ratio(ANAE(i) * RSE(i), ms * p.EPS8(i));
    const double r[8] = {r1, r2, r3, r4, r5, r6, r7, r8};
    for (int row = 1; row <= 8; ++row) set_rate(RATES, row, i, r[row - 1]);
    // The coefficients were stored as magnitudes, so the sign is set here: r1 takes nitrogen up,
    // the other rates release it.
    SUMNX += p.EPS5(i) * r2 - p.EPS2(i) * r1 + p.EPS7(i) * r3 + p.EPS25(i) * r7 + p.EPS9(i) * r4 +
             p.EPS20(i) * r5 + p.EPS21(i) * r6 + p.EPS27(i) * r8;
    SUMAC += p.EPS23(i) * r4;
  }
}

void BIORM1E(int NSUB, int IACET, int IXH, int IOX, base::ArrayRef<double, 1> SUB, base::ArrayRef<int, 1> ISUBSP,
             double REACVOL, const BioRates& p, base::ArrayRef<double, 1> AERO, base::ArrayRef<double, 1> RSE,
             base::ArrayRef<double, 1> RHD, double& OXHET) {
  const auto& amw = data::CSOL2F.AMWSPE;
  const double mh = at(amw, IXH);
  double sum = 0.0;
  for (int i = 1; i <= NSUB; ++i) {
    if (!treated(SUB, i, IACET)) continue;
    const double ms = at(amw, ISUBSP(i));
    // RSE times AERO is the substrate going the aerobic way; EPS13 over EPS4 converts it to moles
    // of oxygen per mole of substrate.
    sum += ratio(RSE(i), ms) * AERO(i) * ratio(p.EPS13(i), p.EPS4(i));
    if (p.AHMD(i) != 0.0) sum += p.A1M(i) / p.AHMD(i) * ratio(RHD(i), mh) * p.EPS15(i);
  }
  // The molar sum per volume becomes a mass for the whole reactor.
  OXHET = sum * at(amw, IOX) * REACVOL;
}

}  // namespace elec
