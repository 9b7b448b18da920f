// The steady-state biological reactor (BIORM1): a continuously stirred activated-sludge tank of
// volume REACVOL fed at FLOWVOL, aerated toward the oxygen saturation with the transfer
// coefficient OXMTC. From the inflow (ITYP 1) or the current solution (ITYP 2) it solves the
// heterotrophs on every substrate (BIORM2) and the nitrifiers, writes the rates of every
// biological reaction into RATES, and during the solve finds the dissolved oxygen DO at which
// the oxygen demand equals the transfer (a secant in a bracket). Warnings and summary
// quantities of the treatment are kept in CENGIN.
//
// Also here: what both reactor models share (trace control, the nitrogen forms of two-step
// nitrification, the nitrifiers' rates, the write-back of DO).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "kinetics/bio_model.hpp"
#include "kinetics/bio_shared.hpp"
#include "kinetics/kinetics.hpp"
#include "modelfile/readdb.hpp"
#include "phases/phase_vars.hpp"
#include "services/streams.hpp"

namespace elec {

namespace kinetics {

// The caller's level goes into saved_ before the body overwrites ITRACE, and on_ is read only
// after the new level is in place, so this order must stay. A switch table with fewer than 105
// entries counts as switched off.
ReactorTrace::ReactorTrace() : saved_(data::CSERVS.ITRACE) {
  const auto& d = data::CDEBUG.LDEBUG;
  data::CSERVS.ITRACE = (d.size() >= 105 && d(105)) ? 4 : 0;
  on_ = phases::trace_on(4);
}

// Restoring here covers every way out of the scope that holds the object. Nested objects unwind in
// reverse order, so the outermost one puts back the level it found.
ReactorTrace::~ReactorTrace() { data::CSERVS.ITRACE = saved_; }

void ReactorTrace::line(std::string_view fmt, std::initializer_list<base::Arg> args) const {
  if (!on_) return;
  std::vector<std::string> lines;
  phases::add_lines(lines, fmt, args);
  phases::write_lines(lines);
}

// Cuts the list into records of four, with the format chosen by how many items are left: six items
// give one record of four and one of two. An empty list writes nothing.
void ReactorTrace::values(const std::vector<std::pair<const char*, double>>& items) const {
  if (!on_) return;
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n; i += 4) {
    const auto& a = items[i];
    // The indices are clamped to the last item so the references stay inside the vector on a short
    // final record. The repeated items are not printed, because the switch below picks the format
    // by n - i.
    const auto& b = items[std::min(i + 1, n - 1)];
    const auto& c = items[std::min(i + 2, n - 1)];
    const auto& d = items[std::min(i + 3, n - 1)];
    switch (std::min<std::size_t>(4, n - i)) {
      case 1: line("(A,1PE12.4)", {a.first, a.second}); break;
      case 2: line("(A,1PE12.4,A,E12.4)", {a.first, a.second, b.first, b.second}); break;
      case 3: line("(A,1PE12.4,A,E12.4,A,E12.4)", {a.first, a.second, b.first, b.second, c.first, c.second}); break;
      default:
        line("(A,1PE12.4,A,E12.4,A,E12.4,A,E12.4)",
             {a.first, a.second, b.first, b.second, c.first, c.second, d.first, d.second});
    }
  }
}

// ch_or_subsm is printed as CH for the steady model and as SUBSM for the time-step model. beta
// appears only in the time-step output, so the steady caller can pass 0.
void trace_substrate(const ReactorTrace& tr, int k, bool steady, double subsin, double ch_or_subsm, double beta,
                     base::ArrayRef<double, 1> CI, base::ArrayRef<double, 2> FINHI) {
  if (!tr.on()) return;
  const auto& b = data::CBLK40;
  auto v = [k](const base::Array<double, 1>& t) { return at(t, k); };
  // Factors in the order of the parameter record; the time-step model prints the first 15.
  const std::vector<std::pair<const char*, double>> eps = {
      {"  EPS1=", v(b.EPS1M)},   {"  EPS2=", v(b.EPS2M)},   {"  EPS3=", v(b.EPS3M)},   {"  EPS4=", v(b.EPS4M)},
      {"  EPS5=", v(b.EPS5M)},   {"  EPS6=", v(b.EPS6M)},   {"  EPS7=", v(b.EPS7M)},   {"  EPS8=", v(b.EPS8M)},
      {"  EPS9=", v(b.EPS9M)},   {"  EPS13=", v(b.EPS13M)}, {"  EPS15=", v(b.EPS15M)}, {"  EPS17=", v(b.EPS17M)},
      {"  EPS18=", v(b.EPS18M)}, {"  EPS20=", v(b.EPS20M)}, {"  EPS21=", v(b.EPS21M)}, {"  EPS23=", v(b.EPS23M)},
      {"  EPS24=", v(b.EPS24M)}, {"  EPS25=", v(b.EPS25M)}, {"  EPS26=", v(b.EPS26M)}, {"  EPS27=", v(b.EPS27M)},
      {"  EPS28=", v(b.EPS28M)}, {"  EPS29=", v(b.EPS29M)}};
  if (steady) {
    tr.line("(A,I4)", {" - Substrate", k});
    std::vector<std::pair<const char*, double>> items = {
        {"  RNUH=", v(b.RNUHM)}, {"  YG=", v(b.YGM)},         {"  BH=", v(b.BHM)},        {"  RKS=", v(b.RKSM)},
        {"  RKOH=", v(b.RKOHM)}, {"  RKCO2=", v(b.RKCO2M)},   {"  RNFERM=", v(b.RNFERMM)}, {"  RKINH=", v(b.RKINHM)},
        {"  RNG=", v(b.RNGM)},   {"  RKNO=", v(b.RKNOM)},     {"  RNH=", v(b.RNHM)},      {"  RKNO2=", v(b.RKNO2M)}};
    items.insert(items.end(), eps.begin(), eps.end());
    items.push_back({"  SUBSIN=", subsin});
    items.push_back({"  CH=", ch_or_subsm});
    tr.values(items);
  } else {
    tr.line("(A,I4,A,1PE12.4,A,E12.4)", {"  SUBSTR", k, ":   SUBSIN=", subsin, "  SUBSM=", ch_or_subsm});
    std::vector<std::pair<const char*, double>> items = {
        {"  YG=", v(b.YGM)},     {"  RNUH=", v(b.RNUHM)},   {"  BH=", v(b.BHM)},          {"  CODSUB=", v(b.CODSUBM)},
        {"  RNG=", v(b.RNGM)},   {"  RKS=", v(b.RKSM)},     {"  RKOH=", v(b.RKOHM)},      {"  RKNO=", v(b.RKNOM)},
        {"  RKCO2=", v(b.RKCO2M)}, {"  RNFERM=", v(b.RNFERMM)}, {"  RKINH=", v(b.RKINHM)}};
    // Takes the entries EPS1 to EPS21 of the list above by position. Inserting or reordering an
    // entry there changes what the time-step model prints.
    items.insert(items.end(), eps.begin(), eps.begin() + 15);
    items.push_back({"  BETA=", beta});
    tr.values(items);
  }
  // The inhibitors of reaction k: the entries of its table up to the first without a slot.
  const auto& inhc = data::CSOL52.BIOINK;
  // For inhibitor j of reaction k, BIOINK column 1 is the slot in CI and column 2 the species
  // number; BIOINV columns 1 to 3 hold KTOX, NEXP and MEXP. A slot beyond CI prints a
  // concentration of 0.
  const auto& ktox = data::CSOL52.BIOINV;
  const int nj = static_cast<int>(inhc.allocated() ? inhc.extent(1) : 0);
  for (int j = 1; j <= nj; ++j) {
    const int slot = at(inhc, j, 1, k);
    if (slot < 1) break;
    const double conc = slot <= CI.size() ? CI(slot) : 0.0;
    tr.line("(A,I5,A,1PE12.4,A,E12.4,A,E12.4,A,E12.4)",
            {"    INHIB SPECIES", at(inhc, j, 2, k), " CONC=", conc, " KTOX=", at(ktox, j, 1, k), " NEXP=", at(ktox, j, 2, k),
             " MEXP=", at(ktox, j, 3, k)});
  }
  // A column outside FINHI prints 1.0 for both terms, the neutral value for factors that multiply
  // a rate and a half-saturation constant.
  const bool fin = k >= 1 && k <= FINHI.extent(2) && FINHI.extent(1) >= 2;
  tr.line("(A,1PE12.4,A,E12.4)", {"    INHIB TERMS: FINHI(1)=", fin ? FINHI(1, k) : 1.0, "  FINHI(2)=", fin ? FINHI(2, k) : 1.0});
}

// m counts the nitrifier equations from 1, not the columns of RATES, where the same equation
// stands at nsub + m. The molar mass is added for the steady model only.
void trace_autotroph(const ReactorTrace& tr, int m, bool steady, double xavin, double xadin) {
  if (!tr.on()) return;
  const auto& b = data::CBLK40;
  auto v = [m](const base::Array<double, 1>& t) { return at(t, m); };
  tr.line("(A,I4,/,A,I5,A,1PE12.4,A,I5,A,E12.4)",
          {" - Autotrophic Equation", m, "   IXAVINM=", at(b.IXAVINM, m), "  XAVINM=", xavin, "  IXADINM=", at(b.IXADINM, m),
           "  XADINM=", xadin});
  std::vector<std::pair<const char*, double>> items = {
      {"  RNUA=", v(b.RNUAM)},   {"  YA=", v(b.YAM)},       {"  RKOA=", v(b.RKOAM)},   {"  BA=", v(b.BAM)},
      {"  RKNH=", v(b.RKNHM)},   {"  EPS10=", v(b.EPS10M)}, {"  EPS11=", v(b.EPS11M)}, {"  EPS12=", v(b.EPS12M)},
      {"  EPS14=", v(b.EPS14M)}, {"  EPS16=", v(b.EPS16M)}, {"  EPS19=", v(b.EPS19M)}, {"  EPS22=", v(b.EPS22M)},
      {"  EPS30=", v(b.EPS30M)}, {"  EPS31=", v(b.EPS31M)}};
  if (steady) items.push_back({"    AMWSPE=", at(data::CSOL2F.AMWSPE, at(b.IXAVM, m))});
  tr.values(items);
}

// A negative count is taken as no substrates.
int bio_nsub() { return std::max(0, data::CSOLRD.IBIOT1); }
// The total is held at no less than the substrate count, so ntot - nsub, the number of nitrifier
// equations, cannot be negative. With IBIOT1 = 3 and IBIOT2 = 0 the total is 3 and there are no
// nitrifiers.
int bio_ntot() { return std::max(bio_nsub(), data::CSOLRD.IBIOT2); }

// Clears whole columns 1 to ncol, cut to the size of RATES; columns beyond ncol keep their
// contents.
void clear_rates(base::ArrayRef<double, 2> RATES, int ncol) {
  for (int c = 1; c <= ncol && c <= RATES.extent(2); ++c)
    for (int r = 1; r <= RATES.extent(1); ++r) RATES(r, c) = 0.0;
}

// A write beyond the table is dropped silently, so a caller may pass a smaller RATES. The row must
// be at least 1, since only its upper end is checked.
void set_rate(base::ArrayRef<double, 2> RATES, int row, int col, double v) {
  if (row <= RATES.extent(1) && col >= 1 && col <= RATES.extent(2)) RATES(row, col) = v;
}

// Sets SNH3 and SHNO2, which the two-step nitrifiers use as their substrate concentrations. ityp 1
// gives the fixed starts 2.0 and 0.02; otherwise the loop computes them from the current solution.
// A form whose species is not in the model keeps its earlier value, unless set_both_at_setup has
// just filled it.
void nitrogen_forms(int ityp, bool set_both_at_setup) {
  auto& e = data::CENGIN;
  if (ityp != 2) {
    if (set_both_at_setup) {
      e.SNH3 = 2.0;
      e.SHNO2 = 0.02;
    }
    // The steady-state model sets a form only where the model has its species.
  }
  const auto& a = data::CSOL2A;
  int found = 0;
  const double liq = val(data::CSETUP.NLIQPT);
  // The volume variable is divided by 1000 to give m3, so the concentrations below come out as
  // grams of nitrogen per m3.
  const double vol = val(data::CSETUP.NVLQPT) / 1000.0;
  const auto& names = data::CSOL2J.VNAME;
  const int nu = std::min<int>(a.NU, static_cast<int>(names.allocated() ? names.size() : 0));
  for (int s = 1; s <= nu && found < 2; ++s) {
    const std::string_view name = names(s).view();
    // The blank in the pattern marks the end of the name, so a longer name that merely starts with
    // NH3AQ does not match. This relies on names padded with blanks.
    const bool nh3 = name.substr(0, 6) == "NH3AQ ";
    const bool hno2 = !nh3 && name.substr(0, 7) == "HNO2AQ ";
    if (!nh3 && !hno2) continue;
    ++found;
    // Moles of liquid times mole fraction gives moles of the species, and 14.0067 turns them into
    // grams of nitrogen. A liquid volume of 0 gives 0 through ratio.
    double v = ityp == 1 ? (nh3 ? 2.0 : 0.02) : ratio(liq * species_value(s) * 14.0067, vol);
    (nh3 ? e.SNH3 : e.SHNO2) = v;
  }
}

// A saturation factor for the substrates whose PSWPAR is positive: p = 0.2 gives 0.5, and p = 0
// gives 0. The others get 1, which leaves them independent of phosphorus.
void phosphorus_switch(int nsub, double p, base::ArrayRef<double, 1> PSWI) {
  for (int k = 1; k <= nsub; ++k) PSWI(k) = at(data::CENGIN.PSWPAR, k) > 0.0 ? p / (0.2 + p) : 1.0;
}

// Computes growth, decay and nitrogen turnover for up to two nitrifier reactions from the
// populations already in XAVM, then writes rate rows 1, 2 and 5 of their columns. S[m - 1] is the
// substrate concentration of reaction m. OXAUT returns the oxygen demand of the whole tank, 0 when
// there are no nitrifiers.
void nitrifier_rates(int nsub, int naut, const double* S, base::ArrayRef<double, 2> FINHI,
                     base::ArrayRef<double, 2> RATES, double DO, double& OXAUT) {
  auto& b = data::CBLK40;
  auto& w = data::CBLK41;
  const auto& e = data::CENGIN;
  const auto& amw = data::CSOL2F.AMWSPE;
  OXAUT = 0.0;
  if (naut < 1) return;
  double bracket = 0.0;
  for (int m = 1; m <= std::min(naut, 2); ++m) {
    const int c = nsub + m;
    const double W = at(amw, at(b.IXAVM, m));
    // The first inhibition factor scales the maximum rate, the second the half-saturation
    // constant, so a larger f2 slows growth mainly at low substrate.
    const double f1 = at(FINHI, 1, c), f2 = at(FINHI, 2, c);
    // Oxygen limitation of both growth and decay: DO equal to RKOAM gives 0.5, and DO = 0 stops
    // both.
    w.AAM(m) = ratio(DO, at(b.RKOAM, m) + DO);
    w.RAGM(m) = at(b.RNUAM, m) * f1 * ratio(S[m - 1], at(b.RKNHM, m) * f2 + S[m - 1]) * w.XAVM(m) * w.AAM(m);
    w.RADM(m) = at(b.BAM, m) * w.XAVM(m) * w.AAM(m);
    // The mass rates are divided by the molar mass W to give molar ones; growth is also divided by
    // EPS11, the coefficient that ties cells to one turn of the reaction.
    set_rate(RATES, 1, c, ratio(w.RAGM(m), W * at(b.EPS11M, m)));
    set_rate(RATES, 5, c, ratio(w.RADM(m), W));
    // The first reaction takes its factors from EPS10 and EPS12, the second from EPS30 and EPS31.
    // EPS11 and EPS14 serve both.
    const double eps_n = m == 1 ? at(b.EPS10M, m) : at(b.EPS30M, m);
    const double eps_d = m == 1 ? at(b.EPS12M, m) : at(b.EPS31M, m);
    // The yield term is the substrate nitrogen growth uses: RAGM = 2 with YAM = 0.2 gives 10. It
    // is subtracted, so net use makes RNEM negative, and the minus sign in row 2 turns that into a
    // positive rate.
    w.RNEM(m) = w.RAGM(m) * ratio(eps_n, at(b.EPS11M, m)) * ratio(14.0067, W) - ratio(w.RAGM(m), at(b.YAM, m));
    set_rate(RATES, 2, c, -ratio(w.RNEM(m), 14.0067 * eps_d));
    // Adds the oxygen for decay and for the row 2 reaction. The second part equals the row 2 rate
    // times EPS14, because that rate is -RNEM / (14.0067 * eps_d).
    bracket += ratio(w.RADM(m), W) * at(b.EPS16M, m) - w.RNEM(m) / 14.0067 * ratio(at(b.EPS14M, m), eps_d);
  }
  // The molar demand per m3 becomes a mass for the whole tank, the basis on which OxygenLoop::next
  // divides by transfer coefficient and volume.
  OXAUT = bracket * at(amw, e.IOX) * data::CENGIN.REACVOL;
}

// One step of the search for the DO that reproduces itself. oxtot must be the demand worked out at
// the DO passed in. True means DO now holds a new trial value and the rates must be computed
// again; false leaves DO unchanged, so it still belongs to the rates of the last pass. The bracket
// and the previous point are kept between calls, so one object serves one solve.
bool OxygenLoop::next(int pass, double& DO, double oxtot, bool trace) {
  if (!(DO > 0.0)) return false;
  auto line = [&](std::string_view fmt, std::initializer_list<base::Arg> args) {
    if (!trace) return;
    std::vector<std::string> lines;
    phases::add_lines(lines, fmt, args);
    phases::write_lines(lines);
  };
  // Solves transfer = demand for the oxygen level. With saturation 8, coefficient 100, volume 10
  // and demand 4000 it gives 8 - 4000 / 1000 = 4. A demand above the largest possible transfer
  // gives a negative value, which the bracket safeguard below keeps from becoming a trial DO.
  const double DOCAL = doxsat_ - oxtot / (oxmtc_ * reacvol_);
  const double DIF = DO - DOCAL;
  // A trial below the implied level becomes the lower end of the bracket, one above it the upper
  // end. In the example above, a trial of 5 has DIF = 1 and moves the upper end to 5.
  if (DIF < 0.0) min_ = DO;
  if (DIF > 0.0) max_ = DO;
  const double DIFMXM = max_ - min_;
  line("(A,1PE12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4)",
       {"     DOXMIN=", min_, "  DOXMAX=", max_, "  DIFMXM=", DIFMXM, "   --DOCAL=", DOCAL, "  DIF=", DIF});
  // This message does not depend on the trace. Pass 100 may still give a new DO, and pass 101 is
  // the last.
  if (pass >= 100) WRLINE(base::format("(A,I3)", {"iterdo=", pass}));
  // The search goes on only while the error is significant both relatively and absolutely and the
  // bracket is still open. Since the condition is written as a negated conjunction, a NaN in DIF
  // also ends the loop.
  if (!(std::abs(DIF) / DO > 1e-8 && std::abs(DIF) > 1e-9 && pass <= 100 && max_ > 0.0 && DIFMXM / max_ > 1e-8))
    return false;
  double DONEW;
  // With no earlier point for a secant, the first step takes the implied level itself, subject to
  // the bracket.
  if (pass == 1) {
    DONEW = DOCAL;
  } else {
    const double dd = prev_do_ - DO;
    // The line DOCAL = SLOPE * DO + BFAC through the last two points meets DOCAL = DO at BFAC / (1
    // - SLOPE). Points (4, 5) and (5, 4) give SLOPE = -1, BFAC = 9 and a new DO of 4.5.
    const double SLOPE = dd != 0.0 ? (prev_docal_ - DOCAL) / dd : 0.0;
    const double BFAC = DOCAL - DO * SLOPE;
    // A secant parallel to the diagonal (slope 1) has its fixed point at infinity on the side
    // of BFAC's sign: the bracket end on that side stands for it, and the safeguard below then
    // lands one third inside the bracket from that end, as for any secant beyond the bracket
    // (dividing by 1 - SLOPE would give an infinity). BFAC is -DIF, never 0 here. A secant
    // without a step takes the middle of the bracket.
    if (dd == 0.0) DONEW = 0.5 * (min_ + max_);
    else if (SLOPE == 1.0) DONEW = BFAC > 0.0 ? max_ : min_;
    else DONEW = BFAC / (1.0 - SLOPE);
    line("(A,1PE12.4,A,E12.4,A,E12.4)", {"       SLOPE=", SLOPE, "  BFAC=", BFAC, "  DONEW=", DONEW});
  }
  // The point must be stored after the slope has used the previous one and before DO is
  // overwritten below.
  prev_docal_ = DOCAL;
  prev_do_ = DO;
  // A step on or beyond an end is put one third inside the bracket from that end. With a bracket
  // of 3 to 6, a step to 2 becomes 4 and a step to 7 becomes 5.
  if (DONEW <= min_) DONEW = 2.0 / 3.0 * min_ + 1.0 / 3.0 * max_;
  if (DONEW >= max_) DONEW = 2.0 / 3.0 * max_ + 1.0 / 3.0 * min_;
  line("(A,1PE12.4)", {"       DONEW=", DONEW});
  DO = DONEW;
  return true;
}

// Does nothing when the model has no variable for dissolved oxygen. BIORM1 calls it on the early
// return as well as at the end, so the variable follows DISOXY either way.
void write_back_do(double DO) {
  const int iv = data::CSETUP.NDOXPT;
  if (iv > 0) vars::set(iv, DO);
}

}  // namespace kinetics

namespace {

using namespace kinetics;

// The substrate's material code: the first code of its input species' composition.
int substrate_code(int s) { return at(data::CSOL2A.NICOMP, 1, s); }

// The ammonia each substrate reaction makes per unit volume (its factors against its rate rows,
// summed) and the acetic acid the fermentation makes.
void ammonia_trace(const ReactorTrace& tr, int nsub, base::ArrayRef<double, 2> RATES, double SUMNX, double SUMAC) {
  // Recomputes the ammonia balance from the finished RATES, for printing only; none of its sums go
  // back into the solve.
  const auto& b = data::CBLK40;
  const auto& e = data::CENGIN;
  const auto& w = data::CBLK41;
  const double vol = e.REACVOL;
  for (int k = 1; k <= nsub; ++k) {
    if (!(w.SUBSINM(k) > 0.0 || k == e.IACET)) continue;
    auto v = [k](const base::Array<double, 1>& t) { return at(t, k); };
    auto r = [&](int row) { return at(RATES, row, k); };
    // Pairs of factor and rate row. Growth (row 1) takes ammonia up, hence its minus sign; the
    // trace prints the factor without sign, so only SUMADD shows the direction.
    const std::pair<double, int> terms[] = {{-v(b.EPS2M), 1}, {v(b.EPS5M), 2},  {v(b.EPS7M), 3},  {v(b.EPS25M), 7},
                                            {v(b.EPS9M), 4},  {v(b.EPS20M), 5}, {v(b.EPS21M), 6}, {v(b.EPS27M), 8}};
    tr.line("(A,I4)", {"   ** AMMONIA SUM, SUBSTRATE", k});
    double add = 0.0;
    for (const auto& [eps, row] : terms) {
      tr.line("(A,1PE12.4,A,I1,A,E12.4)", {"      EPS=", std::abs(eps), "  RATES(", row, ")=", r(row)});
      add += eps * r(row);
    }
    tr.line("(A,1PE12.4,A,E12.4,A)", {"      SUMADD=", add, " GMOL/M3 ", add * vol, " GMOL   ****"});
    tr.line("(A,I4,A,1PE12.4,A,E12.4)", {"   ** ACETIC PRODUCED, SUBSTRATE", k, "  EPS23=", v(b.EPS23M), "  RATES(4)=", r(4)});
  }
  tr.line("(A,1PE12.4)", {"   ** ACETIC PRODUCED, SUMAC=", SUMAC});
  tr.line("(A,1PE12.4)", {"    SUMNX =", SUMNX});
}

// Inflow amounts that BIORM1B finds and summarise needs after the loop. sumx is the total inflow,
// used there as the scale for telling a real amount from rounding.
struct Summary {
  double sumnh = 0, sno3ad = 0, sno2ad = 0, sumx = 0;
};

// Warnings and summary quantities after the oxygen loop.
void summarise(int nsub, int naut, const Summary& in, const ReactorTrace& tr, base::ArrayRef<double, 2> RATES) {
  // Works from the rates and factors the last pass left in CBLK41 and RATES, so it must run after
  // the oxygen loop. BIOWRN must already be allocated; BIORM1 sees to that before the loop.
  auto& e = data::CENGIN;
  auto& b = data::CBLK40;
  auto& w = data::CBLK41;
  const double vol = e.REACVOL;
  const double mx = at(data::CSOL2F.AMWSPE, e.IXHVSP);
  // The acetic acid reaction counts even without inflow, since fermentation of other substrates
  // can supply it. The same test is used throughout the solve.
  auto treated = [&](int k) { return w.SUBSINM(k) > 0.0 || k == e.IACET; };
  double rqh = 0.0, g = 0.0, d = 0.0, u = 0.0;
  for (int k = 1; k <= nsub; ++k) {
    if (!treated(k)) continue;
    const double rhg = w.RHGM(k), rhd = w.RHDM(k);
    // Nitrogen built into new cells, less what decay gives back. The decay part is split over the
    // A1M, A2M and A4M paths by their share of AHMD, and is left out when AHMD is 0 to avoid the
    // division.
    double t = rhg * ratio(b.EPS2M(k), b.EPS3M(k));
    if (w.AHMD(k) != 0.0)
      t -= (b.EPS20M(k) * w.A1M(k) + b.EPS21M(k) * w.A2M(k) + b.EPS27M(k) * w.A4M(k)) * rhd / w.AHMD(k);
    rqh += ratio(14.0067, mx) * t * vol;
    g += rhg;
    d += rhd;
    // Growth divided by yield is the substrate used: growth of 3 at a yield of 0.6 uses 5.
    u += ratio(rhg, b.YGM(k));
  }
  e.RQNITH = rqh;
  // The phosphorus need is taken as one fifth of the nitrogen need, so 10 gives 2; the nitrifiers'
  // need below follows the same rule.
  e.RQPHOH = rqh / 5.0;
  double rqa = 0.0, cpa = 0.0;
  for (int m = 1; m <= naut; ++m) {
    const double W = at(data::CSOL2F.AMWSPE, at(b.IXAVM, m));
    rqa += (ratio(b.EPS10M(m), b.EPS11M(m)) * w.RAGM(m) - w.RADM(m) * b.EPS22M(m)) * ratio(14.0067, W) * vol;
    cpa += w.RAGM(m) * vol;
  }
  e.RQNITA = rqa;
  e.RQPHOA = rqa / 5.0;
  // Net growth per substrate used. Growth 3, decay 1 and use 5 give 0.4; it is 0 when nothing was
  // used.
  e.YGOBS = u != 0.0 ? (g - d) / u : 0.0;
  e.SUBUTL = u * vol;
  e.CELPRH = g * vol;
  e.CELPRA = cpa;
  // Nitrate (component rows 10, 17) and nitrite (22, 25) made by the reactions.
  const auto& ta = data::CSOL53.BIOTBA;
  const auto& tb = data::CSOL53.BIOTBB;
  const auto& tc = data::CSOL53.BIOTBC;
  // Sums coefficient times rate for two component rows over the reactions that ran, giving the net
  // amount made per unit volume, negative when consumed.
  auto made = [&](int r1, int r2) {
    double n = 0.0;
    // The eight rate rows are spread over three tables: row 1 in BIOTBA, rows 2, 3, 4 and 7 in
    // BIOTBB, rows 5, 6 and 8 in BIOTBC. Row 7 is the fourth column of BIOTBB, so the columns do
    // not follow the row numbers.
    auto coef = [&](int row, int slot_row, int k) {
      // Coefficient of component row `row` for rate row slot_row of reaction k.
      switch (slot_row) {
        case 1: return at(ta, row, 1, k);
        case 2: return at(tb, row, 1, k);
        case 3: return at(tb, row, 2, k);
        case 4: return at(tb, row, 3, k);
        case 7: return at(tb, row, 4, k);
        case 5: return at(tc, row, 1, k);
        case 6: return at(tc, row, 2, k);
        default: return at(tc, row, 3, k);
      }
    };
    for (int k = 1; k <= nsub; ++k) {
      if (!treated(k)) continue;
      for (int j = 1; j <= 8; ++j) n += (coef(r1, j, k) + coef(r2, j, k)) * at(RATES, j, k);
    }
    // Nitrifier columns are filled only in rows 1, 2 and 5, so only those are summed.
    for (int k = nsub + 1; k <= nsub + naut; ++k)
      for (int j : {1, 2, 5}) {
        const int slot_row = j == 1 ? 1 : (j == 2 ? 2 : 5);
        n += (coef(r1, slot_row, k) + coef(r2, slot_row, k)) * at(RATES, j, k);
      }
    return n;
  };
  const double n3 = made(10, 17), n2 = made(22, 25);
  // Feed plus production can nearly cancel, so a remainder within 1e-9 of the total inflow is
  // reported as 0. With a total of 1000 the limit is 1e-6.
  const double t = 1e-9 * in.sumx;
  const double a3 = in.sno3ad + vol * n3, a2 = in.sno2ad + vol * n2;
  e.PRONIT = std::abs(a3) > t ? a3 * 14.0067 : 0.0;
  e.PRONIT2 = std::abs(a2) > t ? a2 * 14.0067 : 0.0;
  auto& wrn = data::CENGIN.BIOWRN;
  if (const int iph = data::CSETUP.NPHPT; iph > 0) {
    const double ph = val(iph);
    // Slot 9 holds the pH itself when it lies outside 5.5 to 8.5. It has to be set after the loop,
    // because each pass clears the warnings.
    if (ph < 5.5 || ph > 8.5) wrn(9) = ph;
  }
  if (tr.on()) {
    tr.line("(A,1PE12.4,A,E12.4,A,E12.4,A,E12.4)", {"    RQNITH=", e.RQNITH, " RQNITA=", e.RQNITA, " RQPHOH=", e.RQPHOH, " RQPHOA=", e.RQPHOA});
    tr.line("(A,1PE12.4,A,E12.4,A,E12.4,A,E12.4)", {"    YGOBS =", e.YGOBS, " SUBUTL=", e.SUBUTL, " CELPRH=", e.CELPRH, " CELPRA=", e.CELPRA});
    tr.line("(A,1PE12.4,A,E12.4,A,E12.4,A,E12.4)", {"    SUMN =", n3, " SUMNPR =", vol * n3, " SNO3AD=", in.sno3ad, " PRONIT =", e.PRONIT});
    tr.line("(A,1PE12.4,A,E12.4,A,E12.4,A,E12.4)", {"    SUMN2=", n2, " SUMNPR2=", vol * n2, " SNO2AD=", in.sno2ad, " PRONIT2=", e.PRONIT2});
    for (int i = 1; i <= 10; ++i)
      if (wrn(i) != 0.0) tr.line("(A,I2,A,1PE12.4)", {"   ** BIOWRN(", i, ") =", wrn(i)});
  }
}

}  // namespace

// X holds the inflow amounts by input species; RATES has one column per reaction, substrates first
// and nitrifiers from nsub + 1. The routine gathers concentrations and coefficients once, then
// repeats the heterotroph and nitrifier steps for each trial DO. Only ITYP 2 iterates; other
// values leave after one pass with DO as it started. DISOXY and XHVSAV carry the result over as
// start values for the next call.
void BIORM1(int ITYP, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> RATES) {
  auto& e = data::CENGIN;
  auto& b = data::CBLK40;
  auto& w = data::CBLK41;
  const auto& st = data::CSETUP;
  int nsub = bio_nsub(), ntot = bio_ntot();
  const int naut = ntot - nsub;
  clear_rates(RATES, ntot);
  // Both values are divisors further down. The negated test also catches NaN, and the rates have
  // already been cleared, so this return reports no reaction.
  if (!(e.REACVOL > 0.0) || !(e.FLOWVOL > 0.0)) {
    write_back_do(e.DISOXY);
    return;
  }
  ReactorTrace tr;
  if (data::CSERVS.IPROUE != 0) QOCPUTX("BIORM1, ENTERING                ", data::CSERVS.IOUEUN);
  // At least one element is kept, so the views below have storage even without substrates.
  const int n = std::max(nsub, 1);
  std::vector<double> aero(n + 1), anox(n + 1), anae(n + 1), w4(n + 1), subcod(n + 1), pswi(n + 1), ci;
  // The vectors carry an unused element 0, so k indexes vector and view alike. The view does not
  // own its data: a vector must not be resized while a view of it is in use.
  auto vec = [](std::vector<double>& v) { return base::ArrayRef<double, 1>(v.data() + 1, static_cast<long>(v.size()) - 1); };
  for (int k = 1; k <= nsub; ++k) {
    w.A1M(k) = w.A2M(k) = w.A3M(k) = w.A4M(k) = w.AHM(k) = w.AHMD(k) = 0.0;
    w.TERM1M(k) = w.TERM2M(k) = w.RSEM(k) = 0.0;
  }
  // The default goes into the shared record, so the oxygen loop, which divides by the coefficient,
  // and later calls see the same positive value.
  if (!(e.OXMTC > 0.0)) e.OXMTC = 100.0;
  e.PRONIT = e.PRONIT2 = 0.0;

  // Start value of the dissolved oxygen.
  double DO = e.DISOXY, DOXSAT = 0.0, SUMOXY = 0.0;
  if (ITYP == 1) {
    if (!(DO > 0.0)) DO = 4.0;
  } else {
    BIOCON(3, SUMOXY, DOXSAT);
    // A start above saturation would need oxygen to leave the water, so it is replaced by half the
    // saturation: with saturation 8, a stored 9 becomes 4. A missing or zero start gets the same
    // value.
    if (DO > DOXSAT || !(DO > 0.0)) DO = 0.5 * DOXSAT;
  }
  tr.line("(A,I3,/,A,1PE12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4,A,E12.4,A,E12.4)",
          {"  ENTERING BIORM1,  ITYP=", ITYP, "   REACVOL=", e.REACVOL, "  FLOWVOL=", e.FLOWVOL, "  DENSIN=", e.DENSIN,
           "   SUMOXY= ", SUMOXY, "  DOXSAT= ", DOXSAT, "  DO=    ", DO, "   OXMTC=", e.OXMTC});
  double DRATIO = 1.0, DENSOU = 0.0;
  if (ITYP != 1) BIODEN(e.DENSIN, DENSOU, DRATIO);

  // Element forms of the inflow (or of the solution) over the flow: per kind the amount, the
  // amount the concentration stands on (BIOSUM's floor where there is none) and the
  // concentration.
  double SNH = 0, DNO = 0, DNO2 = 0, DCO2 = 0, SP = 0, amt = 0;
  // Seven entries let the kinds 1 to 6 index directly. Kind 3 is oxygen, read separately above, so
  // its entry stays 0.
  double am[7] = {0, 0, 0, 0, 0, 0, 0}, ad[7] = {0, 0, 0, 0, 0, 0, 0};
  double sumx = 0.0;
  for (int j = 1; j <= X.size(); ++j) sumx += X(j);
  auto form = [&](int kind, double& conc) {
    if (ITYP == 1) {
      BIOSUM(kind, X, e.FLOWVOL, am[kind], ad[kind], conc);
      // The floor from BIOSUM stands only where the amount is zero; a real amount replaces it.
      if (am[kind] > 0.0) ad[kind] = am[kind];
    } else {
      BIOCON(kind, am[kind], conc);
      ad[kind] = am[kind];
    }
  };
  form(1, SNH);
  form(2, DNO);
  form(5, DNO2);
  form(4, DCO2);
  form(6, SP);
  if (ITYP == 1)
    tr.line("(A,/,A,1PE12.4)", {"  -- Concentrations (ITYP=1)", "   DRATIO=", DRATIO});
  else
    tr.line("(A,/,A,1PE12.4,A,E12.4,A,E12.4)",
            {"  -- Concentrations (ITYP=2)", "   DENSIN=", e.DENSIN, " DENSOU=", DENSOU, " DRATIO=", DRATIO});
  tr.line("(A,1PE12.4,A,E12.4,A,E12.4)", {"   SUMNH3=", am[1], "  SUMNAD=", ad[1], "  SNH= ", SNH});
  tr.line("(A,1PE12.4,A,E12.4,A,E12.4)", {"   SUMNO3=", am[2], "  SNO3AD=", ad[2], "  DNO= ", DNO});
  tr.line("(A,1PE12.4,A,E12.4,A,E12.4)", {"   SUMNO2=", am[5], "  SNO2AD=", ad[5], "  DNO2=", DNO2});
  tr.line("(A,1PE12.4,A,E12.4,A,E12.4)", {"   SUMCO2=", am[4], "  SCO2AD=", ad[4], "  DCO2=", DCO2});
  nitrogen_forms(ITYP, false);
  // Start values of the two-step nitrifiers.
  if (naut == 2) {
    if (ITYP == 2) {
      for (int m = 1; m <= 2; ++m) w.XAVM(m) = biomass_conc(b.IXAVM(m), val(st.NVLQPT) / 1000.0);
    } else {
      // The rates are proportional to XAVM, so the additions of 2.0 and 0.5 give growth something
      // to start from when the inflow brings no nitrifiers.
      w.XAVM(1) = w.XAVINM(1) + 2.0;
      w.XAVM(2) = w.XAVINM(2) + 0.5;
    }
  }
  // Inhibition, coefficients at the reactor's temperature and pH, residence time.
  base::Array<double, 2> finhi(2, std::max(ntot, 1));
  // Sized by the number of model species before any view of it is taken. BIOINHI then gets this
  // vector and finhi, which the traces and rate steps below read.
  ci.assign(static_cast<std::size_t>(std::max(data::CSOL2A.NU, 1)) + 1, 0.0);
  BIOINHI(std::max(nsub, ntot), vec(ci), finhi.ref());
  const double TK = val(st.NTPTR), PH = val(st.NPHPT);
  BIOVALM(nsub, ntot, TK, PH);
  double FLOWAQ = 0.0;
  if (ITYP == 1) FLOWAQ = e.FLOWVOL;
  else if (ITYP == 2) FLOWAQ = 0.001 * (val(st.NVLQPT) + val(st.NVSLPT) + val(st.NVL2PT));
  double TAU;
  if (FLOWAQ > 0.0) {
    // With a reactor of 100, an outlet flow of 20 and an inflow of 25, the residence time is 5 and
    // DRATIO becomes 0.8, replacing the density ratio from BIODEN. For ITYP 1 the two flows are
    // equal and DRATIO is 1.
    TAU = e.REACVOL / FLOWAQ;
    DRATIO = FLOWAQ / e.FLOWVOL;
  } else {
    // An outlet density ratio of 0 (no density) counts as 1.
    TAU = e.REACVOL / e.FLOWVOL / (DRATIO > 0.0 ? DRATIO : 1.0);
  }
  std::vector<int> codes(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 1; k <= nsub; ++k) codes[static_cast<std::size_t>(k)] = substrate_code(b.A37(k));
  BIORM1A(nsub, b.A37.ref(), w.SUBSINM.ref(), X, e.FLOWVOL, base::ArrayRef<int, 1>(codes.data() + 1, n));
  const auto& amwin = data::CSOL2F.AMWIN;
  // Moles times molar mass over the flow volume. An index of 0 or one beyond X counts as a species
  // absent from the feed and gives 0.
  auto inflow_conc = [&](int i) { return i >= 1 && i <= X.size() ? X(i) * at(amwin, i) / e.FLOWVOL : 0.0; };
  // All entries are cleared before the active ones are filled, so an equation no longer in use
  // does not keep an earlier inflow.
  for (int m = 1; m <= w.XAVINM.size(); ++m) w.XAVINM(m) = w.XADINM(m) = 0.0;
  const double XHVIN = inflow_conc(e.IXHVIN), XHDIN = inflow_conc(e.IXHDIN);
  for (int m = 1; m <= naut; ++m) {
    w.XAVINM(m) = inflow_conc(at(b.IXAVINM, m));
    w.XADINM(m) = inflow_conc(at(b.IXADINM, m));
  }
  Summary sum;
  sum.sumx = sumx;
  double SUMNAD = 0, SNHIN = 0, SUMNO3 = 0, SNO3IN = 0, SUMNO2 = 0, SNO2IN = 0, SUMP = 0, SPAD = 0, SPIN = 0;
  // These totals come from the feed X for every ITYP, while the concentrations from form come from
  // the solution unless ITYP is 1.
  BIORM1B(X, e.FLOWVOL, sum.sumnh, SUMNAD, SNHIN, SUMNO3, sum.sno3ad, SNO3IN, SUMNO2, sum.sno2ad, SNO2IN, SUMP, SPAD,
          SPIN);
  const auto& amw = data::CSOL2F.AMWSPE;
  for (int k = 1; k <= nsub; ++k) w.CHM(k) = ratio(b.YGM(k) * b.CODSUBM(k), at(amw, b.A38(k)));
  tr.line("(A,1PE12.4,A,E12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4,A,I4)",
          {"   TK=", TK, "  PH=", PH, "  TAU=", TAU, "  FLOWAQ=", FLOWAQ, "   SNHIN=", SNHIN, "  SUMN=", sum.sumnh,
           "   XHVIN=", XHVIN, "  XHDIN=", XHDIN, "  NINHMX", modelfile::control_item(38)});
  for (int k = 1; k <= nsub; ++k)
    if (w.SUBSINM(k) > 0.0 || k == e.IACET) trace_substrate(tr, k, true, w.SUBSINM(k), w.CHM(k), 0.0, vec(ci), finhi.ref());
  for (int m = 1; m <= naut; ++m) trace_autotroph(tr, m, true, w.XAVINM(m), w.XADINM(m));
  if (data::CSERVS.IPROUE != 0) QOCPUTX("BIORM1, BEGIN OXYGEN LOOP       ", data::CSERVS.IOUEUN);

  // A half-saturation switch of the same form as the one for phosphorus. Both are worked out once,
  // so every pass sees the same nutrient limits even if SNH changes in the nitrifier step.
  const double SNHSWI = SNH / (0.2 + SNH);
  phosphorus_switch(nsub, SP, vec(pswi));
  const BioRates p = BioRates::modules();
  // The warnings are indexed from the first pass on, so the block must exist before the reference
  // to it is taken.
  if (!e.BIOWRN.allocated()) data::recreate_block("CBLK33");
  auto& wrn = e.BIOWRN;
  double XHV = 0.0, XHD = 0.0, SUMAC = 0.0, SNHCAL = 0.0, OXHET = 0.0, OXAUT = 0.0, THMIN = 0.0, TAMIN = 0.0;
  // Lives outside the loop because it holds the bracket and the previous point from pass to pass.
  OxygenLoop loop(DOXSAT, e.OXMTC, e.REACVOL);
  for (int pass = 1;; ++pass) {
    // Clearing on each pass leaves only the warnings that belong to the final DO.
    for (int i = 1; i <= 10; ++i) wrn(i) = 0.0;
    tr.line("(A,I4,A,1PE12.4)", {" **** DO ITERATION", pass, "  DO=", DO});
    // Heterotrophs.
    BIORM1C(ITYP, nsub, e.IACET, w.SUBSINM.ref(), SNHSWI, vec(pswi), DO, DNO, DCO2, DNO2, b.RKOHM.ref(), b.RKNOM.ref(),
            b.RNGM.ref(), b.RKCO2M.ref(), b.RNFERMM.ref(), b.RKNO2M.ref(), b.RNHM.ref(), w.A1M.ref(), w.A2M.ref(),
            w.A3M.ref(), w.A4M.ref(), w.AHM.ref(), w.AHMD.ref());
    for (int k = 1; k <= nsub; ++k)
      tr.line("(A,I3,A,1PE12.4,A,E12.4,A,E12.4,A,E12.4,A,E12.4,A,E12.4)",
              {"   S", k, " A1=", w.A1M(k), " A2=", w.A2M(k), " A3=", w.A3M(k), " A4=", w.A4M(k), " AH=", w.AHM(k),
               " AHD=", w.AHMD(k)});
    // A population saved by an earlier pass or call serves as the starting value, and the flag
    // tells BIORM2 that XHV holds one.
    const int start = e.XHVSAV > 0.0 ? 1 : 0;
    if (start) XHV = e.XHVSAV;
    THMIN = 0.0;
    BIORM2(start, start, nsub, e.IACET, b.RNUHM.ref(), b.RKSM.ref(), b.RKINHM.ref(), w.AHM.ref(), w.BETAM.ref(),
           w.AHMD.ref(), b.BHM.ref(), w.SUBSINM.ref(), vec(subcod), b.A38.ref(), b.CODSUBM.ref(), TAU, DRATIO,
           finhi.ref(), XHVIN, w.CHM.ref(), SUMAC, e.IXHVIN, b.A37.ref(), w.A3M.ref(), b.EPS1M.ref(), b.EPS3M.ref(),
           b.EPS8M.ref(), b.EPS23M.ref(), w.RHGM.ref(), w.RHDM.ref(), w.SUBSTRM.ref(), XHV, THMIN, w.SUBMINM.ref());
    // Saved before washout can zero XHV, so what is kept for the next start is the value BIORM2
    // left.
    e.XHVSAV = XHV;
    // The state without heterotrophs: substrates stay at their inflow concentration, and growth,
    // decay and the substrate columns of RATES are zero. Nitrifier columns are not touched.
    auto washout = [&]() {
      XHV = XHD = 0.0;
      for (int k = 1; k <= nsub; ++k) {
        w.SUBSTRM(k) = w.SUBSINM(k);
        w.RHGM(k) = w.RHDM(k) = w.RSEM(k) = 0.0;
        for (int r = 1; r <= RATES.extent(1) && k <= RATES.extent(2); ++r) RATES(r, k) = 0.0;
      }
    };
    // A negative THMIN is treated as the sign that the population cannot hold itself, and is
    // recorded in warning slot 1.
    if (THMIN < 0.0) {
      wrn(1) = -1.0;
      washout();
    } else {
      double s = 0.0;
      for (int k = 1; k <= nsub; ++k)
        if (w.SUBSINM(k) > 0.0 || k == e.IACET)
          s += b.BHM(k) * w.BETAM(k) * (b.EPS17M(k) * w.A1M(k) + b.EPS18M(k) * w.A2M(k));
      // Dead cells fed in plus those formed during the residence time. XHDIN = 10, DRATIO = 1, XHV
      // = 1000, TAU = 0.2 and s = 0.1 give 10 + 20 = 30.
      XHD = XHDIN / DRATIO + XHV * TAU * s;
      double SUMNX = 0.0;
      BIORM1D(nsub, e.IACET, w.SUBSINM.ref(), e.IXHVSP, e.IXHDSP, b.A38.ref(), p, vec(aero), vec(anox), vec(anae),
              vec(w4), w.TERM1M.ref(), w.TERM2M.ref(), w.RSEM.ref(), w.RHGM.ref(), w.RHDM.ref(), SUMNX, SUMAC, RATES);
      if (tr.on()) ammonia_trace(tr, nsub, RATES, SUMNX, SUMAC);
      // Turns the acetic acid made per reactor volume into a concentration on the inflow, the form
      // in which BIORM2 receives it on the next pass. The trace above needs the unscaled value, so
      // it comes first.
      if (e.IACET > 0) SUMAC = SUMAC * e.REACVOL * at(amwin, at(b.A37, e.IACET)) / e.FLOWVOL;
      // Inflow ammonia plus the net production in the tank, as a mass of nitrogen. For ITYP above
      // 1 a result of zero or less means growth used more than there was: the shortage goes to
      // slot 3 as a positive number and the heterotrophs are dropped.
      SNHCAL = (e.REACVOL * SUMNX + sum.sumnh) * 14.0067;
      tr.line("(A,1PE12.4,A,E12.4,A,E12.4)", {"   ** AMMONIA: IN=", sum.sumnh, "  SUMNX =", SUMNX, "  SNHCAL=", SNHCAL});
      if (SNHCAL <= 0.0 && ITYP > 1) {
        wrn(3) = -SNHCAL;
        washout();
      }
    }
    // Also runs after a washout, when RSEM and RHDM are already zero.
    BIORM1E(nsub, e.IACET, e.IXHVSP, e.IOX, w.SUBSINM.ref(), b.A38.ref(), e.REACVOL, p, vec(aero), w.RSEM.ref(),
            w.RHDM.ref(), OXHET);
    // Nitrifiers.
    OXAUT = 0.0;
    if (naut > 0) {
      const double mx = at(amw, e.IXHVSP);
      // Collects the heterotrophs' effect on ammonia for the nitrifier balance: nitrogen released
      // with the substrate, less uptake by growth, plus release by decay. A path whose divisor
      // factor is 0 contributes nothing.
      double CA1 = 0.0;
      for (int k = 1; k <= nsub; ++k) {
        if (!(w.SUBSINM(k) > 0.0 || k == e.IACET)) continue;
        double u = ratio(w.A2M(k) * b.EPS7M(k), b.EPS6M(k));
        if (b.EPS4M(k) != 0.0) u += w.A1M(k) * b.EPS5M(k) / b.EPS4M(k);
        if (b.EPS8M(k) != 0.0) u += w.A3M(k) * b.EPS9M(k) / b.EPS8M(k);
        if (b.EPS24M(k) != 0.0) u += w.A4M(k) * b.EPS25M(k) / b.EPS24M(k);
        double h = 0.0;
        if (w.RHGM(k) != 0.0 && w.AHM(k) != 0.0)
          h = w.RHGM(k) * (14.0067 / w.AHM(k) * (w.TERM2M(k) - w.TERM1M(k)) * u -
                           b.EPS2M(k) * ratio(14.0067, b.EPS3M(k) * mx));
        if (w.AHMD(k) != 0.0)
          h += w.RHDM(k) / w.AHMD(k) * (w.A1M(k) * b.EPS20M(k) + w.A2M(k) * b.EPS21M(k) + w.A4M(k) * b.EPS27M(k)) *
               ratio(14.0067, mx);
        CA1 += h;
      }
      // The nitrogen mass is spread over the inflow volume, so it can be set beside SNHIN.
      double SNHAV = SNHCAL / e.FLOWVOL;
      const int c1 = nsub + 1;
      tr.line("(A,/,A,1PE12.4,A,E12.4,A,E12.4)",
              {"   ** AMMONIA SUM, AUTOTROPHIC", "      CA1=", CA1, "  SNHAV=", SNHAV, "  SNH=", SNH});
      tr.line("(A,1PE12.4)", {"  AUTOTROPHIC - DO=", DO});
      if (naut == 1) {
        w.AAM(1) = ratio(DO, b.RKOAM(1) + DO);
        TAMIN = 0.0;
        int flag = 0;
        tr.line("(A,1PE12.4)", {"    AAM(1)=", w.AAM(1)});
        // The balance depends on whether the feed brings nitrifiers: BIORC7 solves it without
        // them, BIORC5 takes their inflow concentration. Both are given XAVM, SNH and TAMIN to
        // fill.
        if (!(w.XAVINM(1) > 0.0))
          BIORC7(c1, b.RNUAM.ref(), b.RKNHM.ref(), w.AAM.ref(), b.BAM.ref(), b.YAM.ref(), SNHIN, SNHAV, DRATIO,
                 b.EPS22M.ref(), 14.0067, data::CSOL2F.AMWSPE.ref(), b.IXAVM.ref(), finhi.ref(), CA1, TAU, TAMIN,
                 w.XAVM.ref(), SNH, flag);
        else
          BIORC5(c1, b.RNUAM.ref(), b.RKNHM.ref(), w.AAM.ref(), b.BAM.ref(), b.YAM.ref(), SNHIN, SNHAV, DRATIO,
                 w.XAVINM(1), b.EPS22M.ref(), 14.0067, data::CSOL2F.AMWSPE.ref(), b.IXAVM.ref(), finhi.ref(), CA1, TAU,
                 TAMIN, w.XAVM.ref(), SNH, flag);
        // As with THMIN, a negative value means the nitrifiers do not hold. BIORC4 supplies the
        // rates to store, and their oxygen demand is set to 0.
        if (TAMIN < 0.0) {
          wrn(2) = -1.0;
          double r1 = 0, r5 = 0, r2 = 0;
          BIORC4(w.XAVM.ref(), w.XADM.ref(), w.RAGM.ref(), r1, w.RADM.ref(), r5, w.RNEM.ref(), r2, flag, SNH, SNHAV,
                 SUMNO3, sum.sno3ad);
          set_rate(RATES, 1, c1, r1);
          set_rate(RATES, 5, c1, r5);
          set_rate(RATES, 2, c1, r2);
          OXAUT = 0.0;
        } else {
          // Must follow the balance above, because it uses the XAVM just found. The second entry
          // of S below is only a filler, as one reaction reads S[0] alone.
          w.XADM(1) = b.BAM(1) * w.AAM(1) * w.XAVM(1) * TAU * b.EPS19M(1) + w.XADINM(1) / DRATIO;
          const double S[2] = {SNH, 0.0};
          nitrifier_rates(nsub, 1, S, finhi.ref(), RATES, DO, OXAUT);
        }
      } else {
        // In two-step nitrification XAVM is not solved here: the rates use the start values set
        // before the loop. The first reaction feeds on SNH3, the second on SHNO2, both from
        // nitrogen_forms.
        for (int m = 1; m <= 2; ++m) {
          w.AAM(m) = ratio(DO, b.RKOAM(m) + DO);
          w.XADM(m) = w.XADINM(m) / DRATIO + b.EPS19M(m) * b.BAM(m) * w.AAM(m) * w.XAVM(m) * TAU;
        }
        const double S[2] = {e.SNH3, e.SHNO2};
        nitrifier_rates(nsub, 2, S, finhi.ref(), RATES, DO, OXAUT);
      }
      for (int m = 1; m <= std::min(naut, 2); ++m)
        tr.line("(A,I1,A,I4,A,1PE12.4,A,E12.4,A,E12.4)",
                {"  ** Autotrophic Reaction ", m, ":   IRCN=", nsub + m, "  RATE1=", at(RATES, 1, nsub + m),
                 "  RATE2=", at(RATES, 2, nsub + m), "  RATE5=", at(RATES, 5, nsub + m)});
    } else {
      // Without nitrifiers their state is cleared so no earlier values remain, and SNH is read
      // from the current solution; amt only receives the amount that comes with it.
      for (int m = 1; m <= w.XAVM.size(); ++m) w.XAVM(m) = w.XADM(m) = w.RAGM(m) = w.RADM(m) = w.RNEM(m) = 0.0;
      BIOCON(1, amt, SNH);
    }
    tr.line("(A,1PE12.4,A,E12.4)", {"   OXAUT=", OXAUT, "  OXHET=", OXHET});

    // During the solve the assumed DO must equal the one the demand implies.
    if (!(e.OXMTC > 0.0) || ITYP != 2) break;
    if (DO > 0.0) tr.line("(A,1PE12.4,A,E12.4)", {"     OXHET =", OXHET, "  OXAUT=", OXAUT});
    // When this returns false, DO is the value this pass used, so RATES, the populations and the
    // stored DISOXY agree with one another.
    if (!loop.next(pass, DO, OXHET + OXAUT, tr.on())) break;
  }
  if (data::CSERVS.IPROUE != 0) QOCPUTX("BIORM1, END OXYGEN LOOP         ", data::CSERVS.IOUEUN);
  tr.line("(A,1PE12.4,A,E12.4)", {"    SUMOXM=", SUMOXY * 15.9994, "   OXTOT =", OXHET + OXAUT});
  // Reads the state of the final pass only and changes nothing the summary uses.
  if (tr.on()) {
    // The state the last pass left: populations, substrates and the rates of every column.
    tr.line("(A,1PE12.4,A,E12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4)",
            {"    THMIN  =", THMIN, "  XHV   =", XHV, "  XHD   =", XHD, "  TAMIN =", TAMIN, "    SNH    =", SNH,
             "  DO    =", DO});
    for (int m = 1; m <= naut; ++m)
      tr.line("(A,I3,A,1PE12.4,A,E12.4,A,E12.4,A,E12.4,A,E12.4)",
              {"    AUTOTROPH", m, "  XAVM=", w.XAVM(m), "  XADM=", w.XADM(m), "  RAGM=", w.RAGM(m), "  RADM=", w.RADM(m),
               "  RNEM=", w.RNEM(m)});
    for (int k = 1; k <= nsub; ++k) {
      if (!(w.SUBSINM(k) > 0.0 || k == e.IACET)) continue;
      tr.line("(A,I3,/,A,1PE12.4,A,E12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4,A,E12.4,/,A,E12.4,A,E12.4,A,E12.4)",
              {"    SUBSTRATE", k, "     SUBSTR=", w.SUBSTRM(k), "  SUBMIN=", w.SUBMINM(k), "  RHG =", w.RHGM(k),
               "  RHD  =", w.RHDM(k), "     AERO =", aero[k], "  ANOX=", anox[k], "  ANAE=", anae[k],
               "     TERM1=", w.TERM1M(k), "  TERM2 =", w.TERM2M(k), "  RSE =", w.RSEM(k)});
      for (int r = 1; r <= std::min<int>(8, static_cast<int>(RATES.extent(1))); ++r)
        tr.line("(A,I1,A,I4,A,1PE12.4)", {"    RATES(", r, ",", k, ")=", at(RATES, r, k)});
    }
    for (int c = nsub + 1; c <= ntot; ++c)
      tr.line("(A,I4,A,1PE12.4,A,E12.4,A,E12.4)",
              {"    RATES(1,", c, ")=", at(RATES, 1, c), "  ROW 2=", at(RATES, 2, c), "  ROW 5=", at(RATES, 5, c)});
  }
  summarise(nsub, naut, sum, tr, RATES);
  if (data::CSERVS.IPROUE != 0) QOCPUTX("BIORM1, LEAVING                 ", data::CSERVS.IOUEUN);
  // Becomes the starting DO of the next call, where it is checked against the saturation again
  // unless ITYP is 1.
  e.DISOXY = DO;
  write_back_do(DO);
}

}  // namespace elec
