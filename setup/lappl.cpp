// LAPPL: the case set-up of the stand-alone modes. It reads the case section of the run input,
// converts the case values to internal units, balances a water analysis, builds the initial
// estimate (minimiser, initialisation solver or phase estimator) and writes the generated
// equation-model input of the case to unit 7: header records, the case variables, one record
// per species, the special variables, the second liquid and "END"; then the increment cases
// and the later cases of a multiple-case run.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "initial/initial.hpp"
#include "modelfile/readdb.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "services/text.hpp"
#include "services/unitconv.hpp"
#include "setup/case_io.hpp"
#include "setup/case_marks.hpp"
#include "setup/case_steps.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"

namespace {

using base::C16;
using elec::caseio::message_lines;
using elec::caseio::write_record;

constexpr double kWaterMolal = 55.508250191225926;
constexpr double kLn10 = 2.302585;
constexpr int kUnit7 = 7;

double log_floor() { return data::PROBQO.XLNMIN; }

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

void trace(std::string_view label) { elec::caseio::trace_label(label); }

bool traced() { return data::CSERVS.ITRACE >= 3 && data::CSERVS.IPROUE != 0; }

// A per-species list in lines of ten, the heading carrying the first ten.
void dump(const std::string& heading, const base::Array<int, 1>& list) {
  if (!traced()) return;
  const int nu = data::CSOL2A.NU;
  std::vector<std::string> l;
  std::string line = heading;
  for (int s = 1; s <= nu && s <= list.size(); ++s) {
    line += base::fmt_I(list(s), 3);
    if (s % 10 == 0) {
      l.push_back(line);
      line = std::string(heading.size(), ' ');
    }
  }
  if (nu % 10 != 0 || nu == 0) l.push_back(line);
  message_lines(l);
}

// Records of the generated input.
std::string value_record(std::string_view name, double v) {
  return base::format("(A,A16,A,1P,E12.5)", {"*", C16(name).str(), "=", v});
}
void record(std::string_view name, double v, bool unknown) {
  write_record(kUnit7, value_record(name, v) + (unknown ? " U" : ""));
}
using elec::caseio::fixed_value_text;

// Whether the model computes variable V by a definition (an equation of the definition kind led
// by the variable): each evaluation writes it over, so a value given to it cannot hold.
bool defined_by_model(int v) {
  const auto& l = data::CSOL3L;
  const auto& x = data::CSOL99;
  if (v < 1 || !l.KE.allocated() || !x.EXEQPT.allocated()) return false;
  const int neq = std::min<int>({l.N(2), static_cast<int>(l.KE.extent(2)), static_cast<int>(x.EXEQPT.size()) - 1});
  for (int e = 1; e <= neq; ++e) {
    const int first = x.EXEQPT(e);
    if (l.KE(1, e) == 2 && first >= 1 && first <= x.EXTRM1.size() && first <= x.EXTRMC.size() &&
        x.EXTRM1(first) == 2 && std::lround(x.EXTRMC(first)) == v)
      return true;
  }
  return false;
}

// A fix of a variable the model computes ("I 0.5 FIX" where the ionic strength is defined from
// the species) is refused, naming its line: solved, the case ended at the computed value, the
// fix dropped without a word.
void refuse_fix_of_defined(std::string_view name) {
  if (!defined_by_model(elec::LOOKUPNAMEV(name))) return;
  std::string at = elec::caseio::run_input_at();
  for (const std::string& l : elec::caseio::fix_free_lines()) {
    const std::size_t colon = l.find(": ");
    if (colon != std::string::npos && l.compare(colon + 2, name.size() + 1, std::string(name) + " ") == 0)
      at = l.substr(0, colon);
  }
  elec::FTNSTOP("lappl:  " + at + ": the case section fixes " + std::string(name) +
                ", which the model computes from other variables; it cannot be fixed");
}

// The record of a variable that the case section fixes ("FIX"): marked " I", as the records of
// a later case are. The set-up lays these variables out as unknowns, and the reader leaves an
// unmarked record at that status: the fix became a start value (LIQMOL 50 FIX solved to the
// liquid of the case without the line, 57.38 mol, with no warning), and a case that fixed one
// and freed "T", "PT" or an inflow counted one unknown more than its equations and stopped. A
// plain start value ("LH2O -0.03") keeps its unmarked record.
void fixed_record(std::string_view name, double v) {
  refuse_fix_of_defined(name);
  write_record(kUnit7, base::format("(A,A16,A)", {"*", C16(name).str(), "="}) + fixed_value_text(v) + " I");
}
// A record of a special variable: the name and "=" unpadded ("*PH="), a fixed one marked " I"
// and written as above.
void special(std::string_view name, double v, bool unknown) {
  if (!unknown) {
    refuse_fix_of_defined(name);
    write_record(kUnit7, "*" + std::string(name) + "=" + fixed_value_text(v) + " I");
    return;
  }
  write_record(kUnit7, base::format("(A,A,A,1P,E12.5)", {"*", std::string(name), "=", v}) + " U");
}

using elec::case_marks::fixed_value;
using elec::case_marks::is_free;
bool is_fixed(int v) { return elec::case_marks::fixed(v); }

using elec::case_marks::ensure;

// The stem of an input species: its name before the "IN" ending.
std::string input_stem(std::string_view name16) {
  const std::string n = trimmed(name16) + " ";
  const std::size_t p = n.find("IN ");
  return p == std::string::npos ? trimmed(name16) : n.substr(0, p);
}

class Lappl : elec::case_marks::CaseRecords {
 public:
  void run();

 private:
  base::Array<base::C80, 1>& txt_ = data::CSOL32.A1;

  double T_ = 298.15;
  double P_ = 1.0;
  double ph_ = 7.0;
  double largest_ = 0.0;
  double bres_ = 0.0;
  bool gmin_taken_ = false;
  double L_ = 1.0;  // liquid total of the species records
  std::vector<double> work_;

  double text_value(int line) const {
    double x = 0.0;
    if (line >= 1 && line <= txt_.size()) elec::DECF(x, txt_(line).view().substr(0, 16), 16);
    return x;
  }
  double vali_sum() const {
    double f = 0.0;
    for (int i = 1; i <= a_.NI; ++i) f += vali_(i);
    return f;
  }
  int read_case_section(bool first);
  void lumped_inputs();
  void case_values();
  void single_species();
  void estimate();
  void header_records();
  void case_records();
  void normalise_vapour();
  void species_records();
  double most_solid(int s) const;
  void special_records();
  void second_liquid_records();
};

// What the lines of a case section set beyond the case itself: the keyword settings (trace
// level, iteration base, bounds, refresh period, time step, hold value, pH, PLIQ, excess and
// vapour model switches, the input and output units), the water analysis' balancing ions, the
// species' given amounts, the solid links, the second-liquid inflows and the activity values.
// Taken before a section is read and put back when it is refused, so that a refused section
// leaves nothing in force: its "LAB BALANCE" ions balanced the next section's analysis, and
// its units read the next section's values.
class SectionSettings {
 public:
  SectionSettings() {
    auto& e = data::CENGIN;
    auto& u = data::CSOL4A;
    for (int* v : {&data::CSERVS.ITRACE, &e.ITRBAS, &e.IBOUN, &e.IVBOU, &e.IHBOU, &e.NFRESW, &e.MOLE, &e.IEXENT})
      ints_.push_back({v, *v});
    for (double* v : {&e.DT, &e.HOLDV, &e.PHSPEC, &e.PLIQ, &e.VAPMOD, &e.VCASE}) reals_.push_back({v, *v});
    for (base::Array<int, 1>* a : {&e.IBALIO, &e.ISLDLK, &u.NUSET, &u.IUNITI, &u.IUNITO}) int_lists_.push_back({a, *a});
    for (base::Array<double, 1>* a : {&e.TWOLAM, &u.VUSET, &data::CSOL3F.ACV, &data::CSOL3F.ACTIV})
      real_lists_.push_back({a, *a});
  }
  void put_back() const {
    put(ints_);
    put(reals_);
    put(int_lists_);
    put(real_lists_);
  }

 private:
  template <typename T>
  struct Kept {
    T* at;
    T value;
  };
  template <typename T>
  static void put(const std::vector<Kept<T>>& kept) {
    for (const Kept<T>& k : kept) put_value(*k.at, k.value);
  }
  template <typename T>
  static void put_value(T& to, const T& from) {
    to = from;
  }
  // The values back in place (the reader allocates none of these arrays).
  template <typename T>
  static void put_value(base::Array<T, 1>& to, const base::Array<T, 1>& from) {
    if (to.allocated() && from.allocated() && to.size() == from.size())
      std::copy(from.data(), from.data() + from.size(), to.data());
  }
  std::vector<Kept<int>> ints_;
  std::vector<Kept<double>> reals_;
  std::vector<Kept<base::Array<int, 1>>> int_lists_;
  std::vector<Kept<base::Array<double, 1>>> real_lists_;
};

// Whether another case section follows on the run input: a line is left that is no
// "REGRESSION" line.
bool another_section() {
  const int unit = data::CENGIN.IRUNUN;
  std::string line(80, ' ');
  int eof = 0;
  elec::IOSBUF(1, unit, 80, line, eof);
  if (eof != 0) return false;
  elec::QOBACK(unit);
  return line.substr(0, 10) != "REGRESSION";
}

// Reads the case section (LAPRD) and returns its end flag. The reader warns and goes on after
// a rejected line, so that every mistake of the section is shown, and raises the status word.
// A value that is no number stops the run here: the line was ignored, so the case is not the
// one given. A value word missing on an inflow line leaves that inflow's value text as it was
// (blank: 0, the pressure 1 atm), and the case is solved with the warning shown. A case without
// a temperature is refused (its temperature would read as 0 in the input unit), and the next
// case section of the run input is read in its place; the run stops when none follows. A
// refused section leaves nothing in force: its settings are put back, its increments dropped,
// the records it copied to unit 7 (print lines, gain lists) go, and its lines count with the
// header cards that a retry's rewind of the run input reads again, so that a retry reads the
// section solved in its place. Counted from the run input's start, the rewind read the refused
// section again on each retry, where the values kept for the retry gave it the temperature of
// the section after it, and solved it: a run of two sections reported two results.
int Lappl::read_case_section(bool first) {
  for (;;) {
    int iend = 0;
    const int increments_before = e_.NINCR;
    const int lines_before = base::units().record(e_.IRUNUN);
    const SectionSettings settings;
    elec::LAPRD(txt_.ref(), iend);
    if (e_.IRDNAN != 0)
      elec::caseio::run_input_stop(
          "lappl:  ", txt_(1).blank() ? "the case section that ends here gives no readable temperature"
                                      : "the case section that ends here has an error (see the warning above); "
                                        "the case is not solved");
    if (!txt_(1).blank()) {
      // The warnings stand; the status word belongs to the solve of the case.
      e_.NERR = 0;
      return iend;
    }
    // The refused section's increment cases go with it: kept, they were solved after the
    // section read in its place (NACLIN 1.0 INCR 0.5 REPE 1 gave a second result at 1.5 mol).
    elec::drop_increments(increments_before);
    settings.put_back();
    base::units().close(kUnit7);
    e_.NRUNLN += base::units().record(e_.IRUNUN) - lines_before;
    message_lines({"", " **  WARNING: THE CASE HAS NO TEMPERATURE; IT IS NOT SOLVED.",
                   "            (" + elec::caseio::run_input_at() + ")"});
    elec::caseio::console_text("\r\n**  WARNING: The case has no temperature; it is not solved. (" +
                               elec::caseio::run_input_at() + ")");
    if (iend == 0 || !another_section())
      elec::caseio::run_input_stop("lappl:  ",
                                   "the case section that ends here gives no temperature, and no case section "
                                   "follows to be solved in its place");
    if (first && e_.IVAPSV == 0)
      for (int k = 1; k <= txt_.size(); ++k) txt_(k).clear();
  }
}

void Lappl::lumped_inputs() {
  const auto& m = data::CSOL129;
  for (int j = 1; j <= std::min(m.NMIX, static_cast<int>(m.MIXNAM.size())); ++j) {
    const std::string lumped = trimmed(m.MIXNAM(j).view()) + "IN";
    for (int k = 1; k <= a_.NI; ++k) {
      if (trimmed(data::CSOL2J.SPNAME(k).view()) != lumped || k + 1 > txt_.size() || txt_(k + 1).blank()) continue;
      const double x = text_value(k + 1);
      for (int q = 1; q <= std::min(m.MIXCNT(j), static_cast<int>(m.MIXINS.extent(1))); ++q) {
        const int i = m.MIXINS(q, j);
        if (i < 1 || i > a_.NI || i + 1 > txt_.size()) continue;
        const double y = x * m.MIXFRC(q, j) + text_value(i + 1);
        std::string g = base::fmt_G(y, 13, 6);
        g.erase(0, g.find_first_not_of(' '));
        txt_(i + 1) = g;
      }
      txt_(k + 1).clear();
    }
  }
}

void Lappl::case_values() {
  auto& h = data::CSOL3H;
  P_ = 1.0;
  T_ = elec::UNTCNV(text_value(1), 1, 1, 0, 0);
  if (s_.NENPTR > 0 && is_fixed(s_.NENPTR)) h.FIXVAL(s_.NENPTR) = elec::UNTCNV(h.FIXVAL(s_.NENPTR), 1, 4, 0, 0);
  if (s_.NVPTR > 0 && is_fixed(s_.NVPTR)) h.FIXVAL(s_.NVPTR) = elec::UNTCNV(h.FIXVAL(s_.NVPTR), 1, 3, 0, 0);
  if (s_.NH2PTR != 0 && is_fixed(s_.NH2PTR)) h.FIXVAL(s_.NH2PTR) = elec::UNTCNV(h.FIXVAL(s_.NH2PTR), 1, 3, 0, 0);
  auto& spec = data::CSOL4A;
  // Species amounts of kind 1 and fixed solid ("PPT") or "." amounts are amounts in moles of
  // the input's amount unit (gram-moles, or pound-moles under pounds): they are converted
  // without a molar mass, which only the inflows, given as masses under mass units, take.
  for (int s = 1; s <= a_.NU; ++s)
    if (spec.NUSET(s) == 1) spec.VUSET(s) = elec::UNTCNV(spec.VUSET(s), 1, 3, 0, 0);
  for (int v = 1; v <= std::min<int>(data::CSOL3L.N(2), static_cast<int>(h.NFIX.size())); ++v) {
    const std::string n = trimmed(data::CSOL3B.NAMEV(v).view());
    if (is_fixed(v) && (n.find("PPT") != std::string::npos || n.find('.') != std::string::npos))
      h.FIXVAL(v) = elec::UNTCNV(h.FIXVAL(v), 1, 3, 0, 0);
  }
  ensure(e_.TWOLAM, a_.NI);
  for (int i = 1; i <= a_.NI; ++i) {
    vali_(i) = elec::UNTCNV(text_value(i + 1), 1, 3, i, 1);
    e_.TWOLAM(i) = elec::UNTCNV(e_.TWOLAM(i), 1, 3, i, 1);
  }
}

void Lappl::single_species() {
  e_.ISNGAQ = 0;
  const double S = vali_sum();
  if (S <= 0.0) return;  // no inflow: no fraction is defined and no species is single
  for (int j = 1; j <= a_.NI; ++j) {
    if (std::fabs(1.0 - vali_(j) / S) > 1e-8) continue;
    std::fill(work_.begin(), work_.end(), 0.0);
    elec::LAP2A(vali_.ref(), base::ArrayRef<double, 1>(work_.data() + 1, static_cast<base::idx>(work_.size()) - 1));
    int n = 0;
    for (int s = 1; s <= a_.NU; ++s)
      if (work_[static_cast<std::size_t>(s)] > 0.0 && (s == 1 || cls_.IAQ(s) > 0)) ++n;
    if (n == 1) {
      e_.IGMREQ = 0;
      s_.VELIM = 1.0;
      e_.ISNGAQ = 1;
      e_.NPHLIM = 1;
      return;
    }
  }
}

void Lappl::header_records() {
  auto& e = e_;
  for (int t = 1; t <= e.NRNTIT; ++t) write_record(kUnit7, data::CSOL8B.RNTITL(t).view());
  write_record(kUnit7, "ERROR 1.0E-10");
  write_record(kUnit7, "ITERATIONS" + base::fmt_I(e.ITRBAS, 4));
  write_record(kUnit7, "LINKOUT FNAME");
  if (e.IBOUN > 0) write_record(kUnit7, "BOUND" + base::fmt_I(e.IBOUN, 4));
  if (e.IVBOU > 0) write_record(kUnit7, "VBOUND" + base::fmt_I(e.IVBOU, 4));
  if (e.IHBOU > 0) write_record(kUnit7, "HBOUND" + base::fmt_I(e.IHBOU, 4));
  std::string units = "UNITS ";
  for (int k = 1; k <= 5; ++k) units += base::fmt_I(data::CSOL4A.IUNITO(k), 3);
  write_record(kUnit7, units);
  if (data::CSERVS.ITRACE > 0) write_record(kUnit7, "DEBUG " + base::fmt_I(data::CSERVS.ITRACE, 3));
  // The time step goes with the rate items: the kinetic reactions and the biological rate
  // entries (the second rate-derivative table).
  if ((e.NREAC != 0 || data::CSOLRD.NBIOE != 0) && s_.NTSPTR > 0)
    write_record(kUnit7, base::format("(A,1P,E12.5)", {"TSTEP=", e.DT}));
  if (e.HOLDV != 0.0) write_record(kUnit7, base::format("(A,1P,E12.5)", {"HOLDUP=", e.HOLDV}));
}

void Lappl::estimate() {
  auto& c = data::CTRA2A;
  const int S0 = static_cast<int>(bst_.size());
  // Preparation.
  if (e_.ISNGAQ != 0) {
    if (is_free(s_.NTPTR)) ++e_.NPHLIM;
    if (is_free(s_.NPTPTR)) ++e_.NPHLIM;
  }
  if (a_.NP > 0 && s_.NVPTR > 0 && is_fixed(s_.NVPTR)) {
    s_.VAPOR = fixed_value(s_.NVPTR);
    s_.VELIM = 0.0;
  }
  if (e_.ISNGAQ != 0) {
    e_.IGMREQ = 0;
    if (e_.NPHLIM <= 1) s_.VELIM = 1.0;
  }
  e_.NESTPS = 0;
  e_.IVPEST = 0;
  const bool mse = data::CSOL127.MSESW == 1;
  for (;;) {
    // 1. Minimiser request.
    if (mse && e_.TWOLIQ != 0 && e_.SELIM <= 0.0 && e_.NOOR == 0 && modelfile::control_item(15) > 0 && a_.NU < 30)
      e_.IGMREQ = 1;
    // 2. Choice.
    int path = 0;  // 3 minimiser, 4 solver, 5 estimator
    if (e_.ISNGAQ != 0) {
      e_.IGMREQ = 0;
      if (e_.NPHLIM <= 1) s_.VELIM = 1.0;
    } else if (largest_ > 0.995) {
      e_.IGMREQ = 0;
    } else if (e_.IGMREQ != 0) {
      path = 3;
    }
    if (path == 0) path = mse ? 4 : 5;
    if (path == 3) {
      c.TEMK = T_;
      c.PATM = P_;
      int ivap = static_cast<int>(std::lround(s_.VELIM));
      if (e_.NOVA != 0) ivap = 1, s_.VELIM = 1.0;
      int iorg = e_.TWOLIQ == 0 ? 1 : static_cast<int>(std::lround(e_.SELIM));
      if (e_.NOOR != 0) iorg = 1, e_.SELIM = 1.0;
      int mode = 0;
      double spec = 0.0;
      if (s_.NVPTR > 0 && is_fixed(s_.NVPTR)) {
        if (is_free(s_.NPTPTR)) mode = 1, spec = fixed_value(s_.NVPTR);
        else if (is_free(s_.NTPTR)) mode = 2, spec = fixed_value(s_.NVPTR);
      }
      if (s_.NLIQPT > 0 && is_fixed(s_.NLIQPT)) {
        if (is_free(s_.NPTPTR)) mode = 3, spec = fixed_value(s_.NLIQPT);
        else if (is_free(s_.NTPTR)) mode = 4, spec = fixed_value(s_.NLIQPT);
      }
      if (mode >= 1) ivap = 0, s_.VELIM = 0.0;
      if (e_.NOTR == 0) {
        message_lines({"GIBBS MINIMIZATION INITIALIZATION"});
        elec::caseio::console_text("Gibbs Minimization Initialization");
      }
      double tc = T_ - 273.15, p = P_, liq = 0.0, f = 0.0, org = 0.0;
      int status = 0;
      elec::GMIN(1, tc, p, mode, spec, a_.NI, vali_.ref(), ivap, iorg, 0, liq, f, org, status);
      P_ = p;
      c.PATM = p;
      T_ = tc + 273.15;
      c.TEMK = T_;
      if (f > 0.0) {
        e_.IVPEST = 1;
        for (int j = 1; j <= a_.NP; ++j) data::CSOL3E.YVAL(j) = bst_(j + 1);
      }
      if (f <= 0.0) s_.VELIM = 1.0;
      s_.VAPOR = f;
      if (s_.NVPTR > 0 && is_fixed(s_.NVPTR)) {
        s_.VAPOR = fixed_value(s_.NVPTR);
        s_.VELIM = 0.0;
      }
      c.NSPPT = 0;
      if (e_.TWOLIQ != 0 && e_.NOOR == 0) {
        double o = 0.0;
        if (e_.ORGSPC.allocated())
          for (int s = 1; s <= std::min<int>(a_.NU, static_cast<int>(e_.ORGSPC.size())); ++s) o += e_.ORGSPC(s);
        e_.ORGTOT = o;
        if (o <= 0.0) {
          e_.SELIM = 1.0;
          e_.LQ2STA = -1.0;
        } else {
          e_.SELIM = e_.LQ2STA = 0.0;
          data::CSOL36.NSWOW.fill(0);
        }
      }
      bres_ = 0.0;
      gmin_taken_ = true;
    } else if (path == 4) {
      e_.SELIM = 1.0;
      e_.LQ2STA = -1.0;
      double tc = T_ - 273.15, p = P_;
      int ierr = 0;
      elec::INITSLV(0, tc, p, vali_.ref(), ierr);
      s_.VAPOR = c.BSTSAV(S0 + 3);
      if (s_.VAPOR > 0.0 && ierr <= 1) {
        e_.IVPEST = 1;
        for (int j = 1; j <= a_.NP; ++j) data::CSOL3E.YVAL(j) = bst_(j + 1);
      }
      if (ierr > 0) elec::INITSLV1(tc, p, vali_.ref(), ierr);
      T_ = tc + 273.15;
      bres_ = 0.0;
    } else {
      elec::UPPER(P_, T_, bres_);
    }
    // 6.-7.
    if (e_.IVAPSV > 0) elec::LAP23();
    if (traced())
      message_lines({"   IN LAPPL (RETURN FROM UPPER)  NERR=" + base::fmt_I(e_.NERR, 2) + "  NOAQ=" +
                     base::fmt_I(e_.NOAQ, 3) + "  NAQIPT=" + base::fmt_I(elec::LOOKUPNAMEV("AQINCL"), 3)});
    // 8.-9.
    ++e_.NESTPS;
    if (s_.NH2PTR > 0 && data::CSOL3H.NFIX(s_.NH2PTR) == 1) break;
    if (e_.IVPEST != 0) {
      if (s_.NVPTR > 0 && is_fixed(s_.NVPTR)) {
        elec::LAP13();
        break;
      }
      if (e_.PHSPEC != 0.0 || e_.UPVSUM != 0.0) break;
    }
    if (bres_ > 50.0 && a_.NP > 0 && e_.NESTPS <= 1 && e_.IPHFSE != 3) continue;
    break;
  }
  // 10.-11.
  // The hook of the redox start (it has no effect of its own).
  elec::LAP24(e_.TWOLIQ, vali_.ref(), bst_.ref(), e_.TWOLAM.ref(), e_.ORGTOT, s_.VAPOR);
  elec::LAP22();
}

void Lappl::case_records() {
  // 2. Temperature.
  write_record(kUnit7, base::format("(A,1P,E12.5)", {"T=", T_}) + (is_free(s_.NTPTR) ? " U LB=0.0 UB=1.0E+25" : ""));
  // 3. Inflows.
  for (int i = 1; i <= a_.NI; ++i) {
    const std::string name = "F" + input_stem(data::CSOL2J.SPNAME(i).view()) + "Y";
    write_record(kUnit7, base::format("(A16,A,1P,E12.5)", {C16(name).str(), "=", vali_(i)}) +
                             (is_free(data::CSOL5B.NINPTR(i)) ? " U LB=0.0 UB=1.0E+25" : ""));
  }
  // 4. Pressure.
  if (s_.NPTPTR > 0) {
    if (P_ <= 0.0) P_ = 1.0;
    write_record(kUnit7,
                 base::format("(A,1P,E12.5)", {"PT=", P_}) + (is_free(s_.NPTPTR) ? " U LB=0.0 UB=1.0E+25" : ""));
  }
  // 5. Vapour fraction. The vapour estimates are turned into fractions only together with the
  // vapour amount "V" they are fractions of: a layout without that variable has no amount to
  // share them out of, so its estimates are written as they stand.
  if (a_.NP > 0 && s_.NVPTR > 0) {
    if (!is_fixed(s_.NVPTR)) special("V", s_.VAPOR, true);
    else special("V", fixed_value(s_.NVPTR), false);
    if (!gmin_taken_) normalise_vapour();
  }
}

// The vapour estimates as fractions. Every vapour species given as a fraction (kind 4) keeps
// its given value and the others share what is left: a given fraction is always applied (the
// exemption a fixed mark could give is not made).
void Lappl::normalise_vapour() {
  const auto& spec = data::CSOL4A;
  double G = 0.0, W = 0.0, A = 0.0;
  std::vector<int> marked;
  int c = 0;
  for (int j = 1; j <= a_.NU; ++j) {
    if (cls_.IVAP(j) == 0) continue;
    ++c;
    marked.push_back(j);
    double v = bst_(j);
    if (e_.TWOLIQ != 0) v = c <= data::CSOL3E.YVAL.size() ? data::CSOL3E.YVAL(c) : 0.0;
    else if (P_ != 0.0) v /= P_;
    if (spec.NUSET(j) == 4) {
      G += spec.VUSET(j);
      W += v;
    }
    bst_(j) = v;
    A += v;
  }
  for (int j : marked) {
    if (spec.NUSET(j) == 4) {
      if (G != 0.0) bst_(j) = spec.VUSET(j);
    } else {
      const double rest = A - W;
      // Nothing left to share (every estimate given): the others stay 0.
      bst_(j) = bst_(j) != 0.0 && rest > 0.0 ? bst_(j) / rest * (1.0 - G) : 0.0;
    }
  }
}

void Lappl::species_records() {
  const int nu = a_.NU;
  const auto& el = data::CSOL5H.IELIM;
  const auto& incl = data::CSOL3G.NELIM3G;
  const auto& spec = data::CSOL4A;
  // 6. Liquid scale.
  const bool mse = data::CSOL127.MSESW == 1;
  const double b = mse || data::CTRA2A.NINIT > 0 ? 1.0 : bst_(1) / kWaterMolal;
  double L = bst_(1);
  for (int s = 2; s <= nu; ++s)
    if ((cls_.IION(s) > 0 || cls_.IAQ(s) > 0) && el(s) != 0) L += b * bst_(s);
  if (L <= 0.0) L = 1.0;
  L_ = L;
  ensure(e_.IXCLMK, data::PROBQO.MAXVAR);
  // 7. Species records.
  for (int s = 1; s <= nu; ++s) {
    double x = bst_(s);
    if (incl(s) == 0) x = 0.0;
    const std::string_view sname = data::CSOL2J.VNAME(s).view();
    std::array<char, 16> buf;
    buf.fill(' ');
    int at = 1;
    double ev = log_floor();
    const bool liquid = s == 1 || (s > a_.NP + 1 && (cls_.IION(s) > 0 || cls_.IAQ(s) > 0 || cls_.ICPI(s) > 0 ||
                                                      cls_.ICPM(s) > 0));
    const bool solid = cls_.IPPT(s) > 0 || cls_.IDOT(s) > 0;
    if (liquid) {
      buf[0] = 'L';
      at = 2;
      elec::MOVQOR(buf, at, sname, 1, 16);
      // Without a water estimate the solutes' factor b is 0: they keep the log floor.
      const double q = s == 1 ? x / L : x * b / L;
      if (q > 0.0) ev = std::log(q);
    } else if (s > a_.NP + 1 && cls_.ISOL(s) > 0) {
      buf[0] = 'L';
      at = 2;
      elec::MOVQOR(buf, at, sname, 1, 16);
      if (x > 0.0) ev = std::log(x);
    } else if (s > a_.NP + 1) {
      elec::MOVQOR(buf, at, sname, 1, 16);
      ev = x;
    } else {
      buf[0] = 'L';
      buf[1] = 'Y';
      at = 3;
      elec::MOVEX(buf, at, sname, 1, 16);
      if (x > 0.0) ev = std::log(x);
    }
    if (s == data::CSOL2E.NHION && x > 0.0) ph_ = -std::log(x) / kLn10;
    const std::string name = trimmed(std::string_view(buf.data(), 16));
    const int v = elec::LOOKUPNAMEV(name);
    if (v > 0 && is_fixed(v)) {
      fixed_record(name, fixed_value(v));
      continue;
    }
    // A species fixed by its amount ("NACLAQ 0.1 FIX", "H2O 50 FIX"): its logarithm is fixed.
    const int w = elec::LOOKUPNAMEV(name.substr(1));
    if (w > 0 && is_fixed(w)) {
      const double f = fixed_value(w);
      fixed_record(name, f > 0.0 ? std::log(f) : log_floor());
      continue;
    }
    if (!solid && incl(s) == 1) {
      record(name, ev, true);
    } else if (spec.NUSET(s) != 0 && solid) {
      double y = 1.0;
      if (spec.NUSET(s) != 1) y = most_solid(s);
      record(name, y * spec.VUSET(s), true);
    } else if (spec.NUSET(s) == 0 && (solid || incl(s) == 0)) {
      if (solid && ev == 0.0) ev = data::CSOL48.PPTADD(s);
      record(name, ev, true);
    }
    if (incl(s) == 0 && v > 0 && v <= e_.IXCLMK.size()) e_.IXCLMK(v) = 1;
  }
  // 8. Scaling of the estimates.
  for (int s = 2; s <= nu; ++s)
    if (cls_.IION(s) > 0 || cls_.IAQ(s) > 0) bst_(s) = b * bst_(s) / L;
  bst_(1) /= L;
}

}  // namespace

namespace {

// The largest amount of solid S that the inflows allow: the least material total over the
// solid's coefficient, over its components.
double Lappl::most_solid(int s) const {
  const auto& code = a_.NCOMP;
  const auto& coef = a_.CROMP;
  double y = 0.0;
  for (int j = 1; j <= 10; ++j) {
    if (j > 1 && (code(j, s) == 0 || y == 0.0)) break;
    int pos = 0;
    elec::MATLOC(code(j, s), pos);
    const double total = pos > 0 ? data::CSOL5H.SUMSPE(pos) : 0.0;
    const double q = coef(j, s) != 0.0 ? total / coef(j, s) : 0.0;
    y = j == 1 ? q : std::min(y, q);
  }
  return y;
}

void Lappl::special_records() {
  // 9. Extra variables.
  // A plain value (fixed mark 1 without "FIX") is a start value; one the section fixes ("LIQMOL
  // 50 FIX", "VOL 2.5 FIX") is fixed.
  for (int k = 1; k <= e_.NXTRA; ++k) {
    const std::string name = trimmed(data::CSOL3B.VARNAM(k).view());
    if (is_fixed(elec::LOOKUPNAMEV(name))) fixed_record(name, fixed_value(elec::LOOKUPNAMEV(name)));
    else record(name, e_.XTRVAL(k), e_.XTRFIX(k) <= 0);
  }
  // 10. Special variables.
  if (data::CSOL2E.NHION > 0) {
    if (s_.NPHPT > 0 && is_fixed(s_.NPHPT)) special("PH", fixed_value(s_.NPHPT), false);
    else special("PH", e_.NOAQ != 0 ? 0.0 : ph_, true);
  }
  // The ionic strength fixed by its keyword line ("I 0.5 FIX"), which gives it no other record.
  if (s_.NIPTR > 0 && is_fixed(s_.NIPTR)) special("I", fixed_value(s_.NIPTR), false);
  if (s_.NENPTR > 0 && is_fixed(s_.NENPTR)) special("FENTHY", fixed_value(s_.NENPTR), false);
  else write_record(kUnit7, "*FENTHY=0.0 U");
  write_record(kUnit7, "*ENTHALPY=0.0 U");
  if (s_.NLIQPT > 0 && !is_fixed(s_.NLIQPT))
    write_record(kUnit7, base::format("(A,1P,E12.5,A)", {"*LIQMOL=", L_, " U"}));
  if (s_.NVOLPT > 0 && !is_fixed(s_.NVOLPT)) write_record(kUnit7, "*VOL=0.0 U");
  // A fixed "FRAC" keeps its value (its record of the extra variables comes before this one).
  if (s_.NFRPTR > 0 && is_fixed(s_.NFRPTR)) special("FRAC", fixed_value(s_.NFRPTR), false);
  else if (s_.NFRPTR > 0 && !is_free(s_.NFRPTR)) write_record(kUnit7, "*FRAC=1.0");
  if (elec::LOOKUPNAMEV("AQINCL") > 0) {
    write_record(kUnit7, e_.NOAQ != 0 ? "*AQINCL=0.0" : "*AQINCL=1.0");
    write_record(kUnit7, e_.NOAQ != 0 ? "*AQEXCL=1.0" : "*AQEXCL=0.0");
  }
  if (elec::LOOKUPNAMEV("N") > 0 && data::CSOL2F.NHELG < 2 && a_.NS > 0)
    write_record(kUnit7, "N=" + base::fmt_I(a_.NS, 6));
  // A model whose count was written negative carries its own value of "M".
  if (elec::LOOKUPNAMEV("M") > 0 && modelfile::control_item(10) > 0 && modelfile::control_block().lappl_switch == 0)
    write_record(kUnit7, "M=" + base::fmt_I(modelfile::control_item(10), 4));
  if (a_.NP > 0) write_record(kUnit7, "NFUGA=" + base::fmt_F(e_.VAPMOD, 3, 1));
}

void Lappl::second_liquid_records() {
  const int nu = a_.NU;
  auto& loc = data::CSOL5D;
  ensure(e_.ORGSPC, nu);
  ensure(e_.TWOLAM, a_.NI);
  // 11.1 The second-liquid amounts from the second-liquid inflows.
  if (!gmin_taken_) {
    e_.ORGSPC.fill(0.0);
    if (e_.LQ2STA >= -0.99) {
      e_.ORGSPC(1) = e_.TWOLAM(1);
      e_.ORGTOT = e_.ORGSPC(1);
      for (int s = 2; s <= nu; ++s) {
        const int p = cls_.IAQ(s);
        if (p <= 1) continue;
        const std::string_view stem = data::CSOL2J.VNAME(s).view().substr(0, static_cast<std::size_t>(p - 1));
        for (int i = 1; i <= a_.NI; ++i)
          if (input_stem(data::CSOL2J.SPNAME(i).view()) == stem) {
            e_.ORGSPC(s) = e_.TWOLAM(i);
            e_.ORGTOT += e_.TWOLAM(i);
            break;
          }
      }
    } else {
      e_.ORGTOT = 0.0;
    }
  }
  const double total = e_.ORGTOT;
  const auto start = [&](int s) {
    const double amount = e_.ORGSPC(s);
    return amount > 0.0 && total > 0.0 ? std::log(amount / total) : log_floor();
  };
  // 11.2
  if (s_.NTOPT > 0 && is_fixed(s_.NTOPT)) special("TOTO", fixed_value(s_.NTOPT), false);
  else special("TOTO", total, true);
  // 11.3 Water.
  if (is_fixed(loc.NBLOC(1))) special("LXH2OO", fixed_value(loc.NBLOC(1)), false);
  else if (is_fixed(loc.NV2LOC(1))) special("LXH2OO", fixed_value(loc.NV2LOC(1)) > 0.0 ? std::log(fixed_value(loc.NV2LOC(1))) : log_floor(), false);
  else special("LXH2OO", start(1), true);
  // 11.4 The other species: "LX" + 14 characters + "O". A fixed one is written under the name
  // of its variable, which the fixing line gave. Otherwise a name that leaves no room for the
  // "O" (14 or more characters) is no model variable and gets no record.
  for (int s = 2; s <= nu; ++s) {
    if (loc.NBLOC(s) == 0) continue;
    if (is_fixed(loc.NBLOC(s))) {
      fixed_record(trimmed(data::CSOL3B.NAMEV(loc.NBLOC(s)).view()), fixed_value(loc.NBLOC(s)));
      continue;
    }
    const std::string sn = trimmed(data::CSOL2J.VNAME(s).view());
    if (sn.size() >= 14) continue;
    const std::string name = "LX" + sn + "O";
    const bool present = elec::LOOKUPNAMEV(name) > 0;
    if (is_fixed(loc.NV2LOC(s))) {
      const double f = fixed_value(loc.NV2LOC(s));
      fixed_record(name, f > 0.0 ? std::log(f) : log_floor());
    } else if (present) {
      record(name, start(s), true);
    }
  }
}

void Lappl::run() {
  auto& c = data::CTRA2A;
  trace("LAPPL, ENTERING");
  elec::caseio::fix_free_lines().clear();
  work_.assign(static_cast<std::size_t>(bst_.size()) + 1, 0.0);
  // 2.
  ensure(e_.TWOLAM, data::PROBQO.MAXINP);
  e_.TWOLAM.fill(0.0);
  e_.IPHIN1 = 0;
  e_.IPHIN2 = 0;
  // 3.
  const bool first = e_.ISETUP == 1;
  if (first) {
    elec::LAP6();
    if (e_.XINIT == 0.0) return;
    if (e_.IVAPSV == 0)
      for (int k = 1; k <= txt_.size(); ++k) txt_(k).clear();
    // The set-up of a try or pass writes its own estimate: the records an earlier try or pass
    // of the case wrote are dropped, the scratch unit starts afresh. Kept, the new records
    // followed the earlier "END", and the case reader (positioned after it) read the earlier
    // ones: every retry solved from the first try's estimate with the phases the retry ladder
    // had just switched off. 1 mol of NaCl in 55.508 mol of water at 100 C and 1.005 atm (its
    // bubble pressure 1.00108 atm) ended four tries from the same start with 32.99 mol of
    // vapour and an error, where the retry that holds the vapour out solves the liquid. The
    // unit starts afresh before the case section is read, so that what the section reader
    // copies to it in this pass (print lines, gain lists) still stands in front of the records.
    base::units().close(kUnit7);
  }
  // 4.-6.
  const int iend = read_case_section(first);
  lumped_inputs();
  trace("LAPPL, RETURN FROM LAPRD");
  // 7.
  if (!first) {
    if (iend == 0) elec::caseio::run_input_stop("lappl:  ", "no further case section ends with END or REGRESSION");
    // The generated input of this pass replaces the previous one: the scratch unit starts
    // afresh (it is opened again at the first record).
    base::units().close(kUnit7);
  }
  // 8.
  header_records();
  // 9.-10.
  case_values();
  if (e_.NLABSP > 0) {
    elec::LABAL();
    for (int i = 1; i <= a_.NI && i <= e_.LABIN.size(); ++i) vali_(i) += e_.LABIN(i);
  }
  // 11.-12.
  single_species();
  e_.WATTHR = data::CSOL127.MSESW == 1 ? 0.95 : 0.2;
  const double S = vali_sum();
  largest_ = 0.0;
  if (S > 0.0)
    for (int i = 1; i <= a_.NI; ++i) largest_ = std::max(largest_, vali_(i) / S);
  e_.WATFRC = S > 0.0 && a_.NI > 0 ? vali_(1) / S : 0.0;
  // 13.-15.
  elec::LAP11();
  if (traced()) {
    std::vector<std::string> l = {"", "   IN LAPPL,    INLET             VALI"};
    for (int i = 1; i <= a_.NI; ++i)
      l.push_back(std::string(13, ' ') + data::CSOL2J.SPNAME(i).str() + base::fmt_E(vali_(i), 15, 6, 1));
    message_lines(l);
  }
  elec::LAP1();
  if (traced()) {
    std::vector<std::string> l = {"", "   IN LAPPL, MOLECULAR UNITS PRESENT:"};
    for (int m = 1; m <= data::CSOLRD.NMATL; ++m)
      if (data::CSOL5H.MATPRS(m) > 0) l.push_back("      NUMBER" + base::fmt_I(data::CSOL5H.MATYP(m), 5));
    message_lines(l);
  }
  // 16.
  P_ = elec::UNTCNV(text_value(a_.NI + 2), 1, 2, 0, 0);
  if (P_ <= 0.0) P_ = 1.0;
  a_.NKA = a_.NK;
  c.TEMK = T_;
  // 17.
  int ierr = 0;
  elec::GENEQA1(T_ - 273.15, P_, vali_, ierr);
  elec::VIRFIL(T_, P_);
  elec::LAP2();
  // 18.-19.
  dump("   IN LAPPL, IELIM:", data::CSOL5H.IELIM);
  if (e_.TWOLIQ != 0) dump("             IELIM2:", data::CSOL5N.IELIM2);
  elec::LAP3();
  elec::QOSET0();
  dump("   IN LAPPL (BEFORE REDOX CHECK)", data::CSOL5H.IELIM);
  elec::LAP4();
  dump("   IN LAPPL (AFTER REDOX CHECK)", data::CSOL5H.IELIM);
  elec::LAP12();
  // 20.
  c.NSPPT = 0;
  for (int s = 1; s <= a_.NU; ++s)
    if ((cls_.IPPT(s) > 0 || cls_.IDOT(s) > 0) && data::CSOL5H.IELIM(s) == 1) c.NSPPT = 1;
  // 21.
  if (e_.NOAQ != 0)
    for (int s = 1; s <= a_.NU; ++s)
      if (s == 1 || cls_.IAQ(s) > 0 || cls_.IION(s) > 0) {
        data::CSOL5H.IELIM(s) = 0;
        data::CSOL3G.NELIM3G(s) = 0;
      }
  dump("   IN LAPPL (AFTER NO AQEUOUS CHECK)", data::CSOL5H.IELIM);
  // 22. The initial estimate, then the case records and the finishing of the estimate.
  estimate();
  case_records();
  if (e_.PREC != 0 && s_.ISETU == 0) elec::TRPPT1();
  c.TEMK = T_;
  data::CSOL48.PPTADD.fill(0.0);
  // The precipitate switch of the host entry is always 0 in the stand-alone modes.
  if (c.NSPPT > 0 && (e_.PREC != 0) == (e_.IVAPSV == 0)) elec::TRPPT2();
  // 23.
  ph_ = 7.0;
  species_records();
  special_records();
  if (e_.TWOLIQ != 0) second_liquid_records();
  write_record(kUnit7, "END");
  // 24.-26.
  elec::LAP15();
  if (iend == 1 && e_.REPINIT == 0.0) elec::case_steps::translate_later_cases();
  elec::FIREW(kUnit7);
  trace("LAPPL, LEAVING");
}

}  // namespace

namespace elec {

void LAPPL() { Lappl().run(); }

}  // namespace elec
