// Steps both biological reactor models share (the steady-state and the time-step model).
#pragma once

#include <string_view>
#include <vector>

#include "base/array.hpp"

namespace elec::kinetics {

// Heterotrophic reactions (1..NSUB) and the last biological reaction NTOT; the autotrophic
// reactions are NSUB+1..NTOT.
int bio_nsub();
int bio_ntot();
// Clears columns 1..NCOL of the rate table.
void clear_rates(base::ArrayRef<double, 2> RATES, int ncol);
void set_rate(base::ArrayRef<double, 2> RATES, int row, int col, double v);
// Free-ammonia and nitrous-acid nitrogen (CENGIN.SNH3, SHNO2) of two-step nitrification from the
// species "NH3AQ" and "HNO2AQ" of the solution (ITYP 2) or 2 and 0.02 g N/m3 (ITYP 1). A form
// whose species the model lacks keeps its value, unless SET_BOTH_AT_SETUP at ITYP 1.
void nitrogen_forms(int ityp, bool set_both_at_setup);
// Phosphorus switch per substrate from the phosphate concentration P.
void phosphorus_switch(int nsub, double p, base::ArrayRef<double, 1> PSWI);
// Growth, decay and ammonia (or nitrite) use of the NAUT nitrifiers on the substrates S, their
// rate rows 1, 2, 5 and their oxygen demand OXAUT.
void nitrifier_rates(int nsub, int naut, const double* S, base::ArrayRef<double, 2> FINHI,
                     base::ArrayRef<double, 2> RATES, double DO, double& OXAUT);
// The dissolved-oxygen loop of the steady-state reactor during the solve: after each pass it
// compares the assumed DO with the one the pass's oxygen demand implies under aeration,
// DOCAL = DOXSAT - demand / (OXMTC REACVOL), keeps a bracket of the solution and proposes the
// next DO by a secant kept one third inside the bracket. At most 101 passes.
class OxygenLoop {
 public:
  OxygenLoop(double doxsat, double oxmtc, double reacvol) : doxsat_(doxsat), oxmtc_(oxmtc), reacvol_(reacvol), max_(doxsat) {}
  // After pass PASS (1, 2, ...) at DO with the demand OXTOT: true, with the next DO, when
  // another pass is needed. TRACE: write the loop's trace lines.
  bool next(int pass, double& DO, double oxtot, bool trace);

 private:
  double doxsat_, oxmtc_, reacvol_;
  double min_ = 0.0, max_, prev_do_ = 0.0, prev_docal_ = 0.0;
};
// Trace blocks of the reactor parameters (written under debug switch 105 only, through TR):
// substrate k's parameters (the steady-state form with all 22 reaction factors, its inflow
// SUBSIN and CH; the time-step form with 15 factors between SUBSIN, SUBSM and BETA), its
// inhibitors with their concentrations CI (by inhibitor slot) and the inhibition terms FINHI;
// autotrophic reaction m with its inflow biomass and debris, rate parameters, nine factors and,
// in the steady-state form, the molar mass of its biomass species.
class ReactorTrace;
void trace_substrate(const ReactorTrace& tr, int k, bool steady, double subsin, double ch_or_subsm, double beta,
                     base::ArrayRef<double, 1> CI, base::ArrayRef<double, 2> FINHI);
void trace_autotroph(const ReactorTrace& tr, int m, bool steady, double xavin, double xadin);
// HEAD and the values, PER to a record, each by FMT (an integer format when FMT holds "I"), to
// the message file; continuation records are indented by the length of HEAD.
void trace_list(std::string_view head, const std::vector<double>& v, int per, std::string_view fmt);
// The final dissolved oxygen into the variable "DISOXY" when the model has it.
void write_back_do(double DO);

}  // namespace elec::kinetics
