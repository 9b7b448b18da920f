// TRALAP: the initial values of one solve. Three stages share the call's local values: the call
// start (inflow checks, equation generation, limits, fix/free reset) with the set-up pass
// (material presence, possible species, fixed values of the calculation type); then either the
// start from the saved values of a guess or the algorithmic estimate (estimate passes with the
// trial precipitates and one of the estimators); and last the loading of the estimate into the
// start value XVARINI of every named variable.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "numerics/kept_storage.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "initial/initial.hpp"
#include "kinetics/kinetics.hpp"
#include "modelfile/readdb.hpp"
#include "phases/phases.hpp"
#include "services/host.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/names_generation.hpp"
#include "setup/case_io.hpp"
#include "setup/case_marks.hpp"
#include "setup/case_steps.hpp"
#include "setup/materials.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"

namespace {

// Moles of water in one kilogram. A molality m becomes moles as m * n(water) / 55.508, and a ratio
// of moles to water becomes a molality when multiplied by it.
constexpr double kWaterMolal = 55.508250191225926;
// Divides a natural logarithm into a decimal one for the pH, so a molality of 1e-7 gives 16.118 /
// 2.302585 = 7.0.
constexpr double kLn10 = 2.302585;
// Start value of a log-form variable whose amount is zero or negative, where the logarithm itself
// would be minus infinity or undefined.
constexpr double kLogZero = -300.0;

using enum elec::case_marks::Key;
using elec::case_marks::ensure;
using elec::caseio::mark_lines;
using elec::caseio::real_lines;

// Which way the estimate stage ended.
enum class Outcome { Load, End, Restart };

// The result still points at the caller's characters, so it must not outlive them. Only blanks at
// the end are cut; a name of blanks gives an empty view.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
// A variable number of 0 or beyond the name table gives an empty name, so callers can compare the
// result with names such as "TOTO" or "PT" without checking the number first.
std::string_view var_name(int v) {
  const auto& n = data::CSOL3B.NAMEV;
  return (v >= 1 && v <= n.size()) ? trimmed(n(v).view()) : std::string_view{};
}

// Holds what the stages of one call hand to each other. The stages also write straight into the
// shared case records inherited from CaseRecords and the data tables, so they depend on the order
// in which run() calls them.
class Tralap : elec::case_marks::CaseRecords {
 public:
  explicit Tralap(int& nztab) : nztab_(nztab) {}
  void run();

 private:
  // Local values of the call.
  int& nztab_;
  double ph_ = 7.0;
  // Working temperature in kelvin. An estimator may move it away from the case value, and load()
  // takes the start value of "T" from here.
  double T_ = 0.0;
  // Working pressure. It is replaced by 1 when the case gives no positive pressure, and estimators
  // may change it before load() reads it.
  double P_ = 1.0;
  // Liquid amount found by an estimator. A negative value means that none was found, and load()
  // then uses the sum of the liquid species instead.
  double liquid_ = -1.0;
  // Largest share of one inflow in the inflow total. Above 0.995 the Gibbs minimiser is not chosen
  // as the estimator.
  double largest_ = 0.0;
  // Set once the minimiser has run, even when it gave up with code 10. load() then leaves the
  // vapour composition as it stands, without normalising it.
  int gmin_tried_ = 0;
  // Allows the dew re-estimate once per call. Without it estimate() could ask run() for a restart
  // again and again.
  int dew_done_ = 0;
  std::vector<double> work_;  // species amounts of the linear-programming starts

  // This length also locates the totals stored behind the species values: S()+3 is the vapour and
  // S()+4 the liquid in BSTSAV, and S()+1 and S()+2 are the total and the limit of the second
  // liquid in BSTORG.
  int S() const { return static_cast<int>(bst_.size()); }
  // Row 5 of KV holds 1 for an unknown and 2 for a known variable. Both start paths end up here
  // before load(), where the rows of freed exchange variables are set back to 1.
  void mark_all_known() {
    auto& kv = data::CSOL3L.KV;
    for (int v = 1; v <= std::min<int>(data::CSOL3L.N(1), static_cast<int>(kv.extent(2))); ++v) kv(5, v) = 2;
  }
  // Species 1, the water, is not covered reliably by these class marks, so the callers that sum or
  // scale the liquid treat it separately and loop from species 2.
  bool liquid_species(int s) const {
    return cls_.IION(s) + cls_.IAQ(s) + cls_.ICPI(s) + cls_.ICPM(s) > 0;
  }
  double vali_sum() const {
    double f = 0.0;
    for (int i = 1; i <= a_.NI; ++i) f += vali_(i);
    return f;
  }
  bool redox_groups() const {
    const auto& g = data::CSOL5I.MRGLST;
    const int n = std::min<int>(data::CSOL5I.NMRGL, static_cast<int>(g.size()));
    for (int q = 1; q <= n; ++q)
      if (g(q) > 0) return true;
    return false;
  }
  // The linear-programming amounts, in work_ (made here: only a start that calls this reads it).
  void lp_start() {
    // One element more than there are species, with element 0 unused, lets work(s) take the
    // species number directly. LAP2A gets a view that begins at element 1.
    work_.assign(static_cast<std::size_t>(S()) + 1, 0.0);
    elec::LAP2A(vali_.ref(), base::ArrayRef<double, 1>(work_.data() + 1, static_cast<base::idx>(work_.size()) - 1));
  }
  double& work(int s) { return work_[static_cast<std::size_t>(s)]; }

  // A solid that the call flags out (every solid when the allowed-solid count is negative,
  // one not on the allowed list when it is positive) takes no part, and its dissolution block
  // goes with it, whichever start the solve takes: the phase check that would remove it does
  // not run for such a call, and the solve must not hold it at a negative amount, nor start it
  // from the amount a guess carries.
  void exclude_flagged_solids() {
    if (e_.NALSLD == 0) return;
    for (int s = 1; s <= a_.NU; ++s)
      if ((cls_.IPPT(s) > 0 || cls_.IDOT(s) > 0) && !elec::allowed_solid(s)) {
        // Both marks are needed: load() reads IELIM when it sets the floors, and NELIM3G when it
        // zeroes the amount and excludes the variable from the solve.
        data::CSOL5H.IELIM(s) = 0;
        data::CSOL3G.NELIM3G(s) = 0;
      }
  }
  // Trace tables of the set-up go to the message file from the trace level each names on.
  static bool traced(int level) { return data::CSERVS.ITRACE >= level && data::CSERVS.IPROUE != 0; }
  void trace_call_start() const;
  void call_start();
  void add_water();
  void no_water_start();
  void setup_pass();
  void saved_value_start();
  Outcome estimate();
  void load();
};

// The loop exists for the dew re-estimate, which changes T_ or P_ and then needs the set-up pass
// and the estimate once more. Outcome::End leaves before load(), so no start values are loaded and
// NERR tells the reason.
void Tralap::run() {
  call_start();
  for (;;) {
    setup_pass();
    if (c_.NINIT == 1) {
      // The estimate excludes the flagged solids in each of its passes. The start from saved
      // values skips that stage, so they are excluded here.
      exclude_flagged_solids();
      saved_value_start();
      break;
    }
    const Outcome o = estimate();
    if (o == Outcome::End) return;
    if (o == Outcome::Load) break;
  }
  load();
}

// Trace water for a water-free inflow: the linear-programming amounts, normalised, mark the
// species without amount for removal, and 1e-6 of their total becomes the water inflow.
void Tralap::add_water() {
  // The amounts must already be in work_, so callers run lp_start() first. If no amount is
  // positive, the total is taken as 1 to keep the division defined.
  double sum = 0.0;
  for (int s = 1; s <= a_.NU; ++s) sum += work(s);
  if (sum <= 0.0) sum = 1.0;
  auto& zs = data::CSOL3L.IZERSP;
  for (int s = 1; s <= a_.NU; ++s) {
    work(s) /= sum;
    if (work(s) <= 0.0 && s <= zs.size()) zs(s) = 1;
  }
  // With amounts adding up to 100 the water inflow becomes 1e-4. FINYVL gets the same value so
  // that the given inflow and the working inflow agree.
  vali_(1) = 1e-6 * sum;
  c_.FINYVL(1) = 1e-6 * sum;
  e_.IH2OAD = 1;
}

// Decides whether a case without water needs trace water. The routes are tried in order: a second
// liquid with interaction pairs, then control item 28, then carbon dioxide with sulfur. The first
// route that applies settles the question, and a positive water inflow ends the method at once.
void Tralap::no_water_start() {
  if (e_.TWOLIQ > 0 && e_.IDEWFL != 0 && (c_.IFLASH == 7 || c_.IFLASH == 8) && elec::CALCPRESCALE()) e_.NOOR = 1;
  const double w = vali_(1);
  if (w > 0.0) return;
  const auto ions = [&] {
    int n = 0;
    for (int s = 1; s <= a_.NU; ++s)
      if (cls_.IION(s) > 0 && work(s) > 0.0) ++n;
    return n;
  };
  if (e_.TWOLIQ > 0 && e_.NOOR == 0 && e_.NPAIR > 0) {
    lp_start();
    // Fewer than two ions with an amount cannot form a charged pair, so water is added without
    // looking at the pair table.
    if (ions() < 2) {
      add_water();
      return;
    }
    double sum = 0.0;
    for (int s = 1; s <= a_.NU; ++s) sum += work(s);
    if (sum <= 0.0) sum = 1.0;
    const auto& pt = data::CSOL128A.PAIRTB;
    const int rows = pt.allocated() ? std::min<int>(e_.NPAIR, static_cast<int>(pt.extent(2))) : 0;
    for (int r = 1; r <= rows; ++r) {
      const int s1 = static_cast<int>(pt(1, r));
      const int s2 = static_cast<int>(pt(2, r));
      if (s1 < 1 || s2 < 1 || s1 > a_.NU || s2 > a_.NU) continue;
      // Both partners need a mole fraction of at least 1e-7. With a total of 2 that is 2e-7 each.
      // The first such pair adds the water and ends the search, since a second call would scale
      // the amounts again.
      if (work(s1) / sum >= 1e-7 && work(s2) / sum >= 1e-7) {
        add_water();
        return;
      }
    }
    // No pair had enough of both partners, so the case stays without water and the routes below
    // are not tried.
    return;
  }
  if (modelfile::control_item(28) > 0) {
    lp_start();
    add_water();
    return;
  }
  // Carbon dioxide with sulfur and nothing else.
  if (elec::LOOKUPSPNAME("CO2IN") <= 0) return;
  static constexpr std::string_view kSulfur[] = {"SULFURELIN", "S1IN", "S2IN", "S3IN", "S4IN", "S5IN", "S6IN", "S7IN"};
  bool sulfur = false;
  // Marks the inflows this route accepts, indexed by inflow number with element 0 unused. A
  // positive inflow outside the marks ends the route without adding water.
  std::vector<char> known(static_cast<std::size_t>(a_.NI) + 1, 0);
  known[static_cast<std::size_t>(elec::LOOKUPSPNAME("CO2IN"))] = 1;
  for (std::string_view n : kSulfur)
    if (const int i = elec::LOOKUPSPNAME(n); i > 0) {
      known[static_cast<std::size_t>(i)] = 1;
      if (vali_(i) > 0.0) sulfur = true;
    }
  for (int i = 1; i <= a_.NI; ++i)
    if (!known[static_cast<std::size_t>(i)] && vali_(i) > 0.0) return;
  if (!sulfur) return;
  lp_start();
  if (ions() == 0) add_water();
}

// The order of the steps matters. Trace water is added before the inflow total is formed, so the
// fractions and the equation generation see the final inflows. The variables are freed here before
// the set-up pass fixes those of the calculation type.
void Tralap::call_start() {
  // A1. Second-liquid start amounts, initialiser flags, enthalpy-property switch.
  ensure(e_.ORGINI, data::PROBQO.MAXINP);
  // Written per inflow species only (1..NI).
  elec::kept::clear_leading(e_.ORGINI, a_.NI);
  e_.IPHIN1 = e_.IPHIN2 = e_.IPHONC = 0;
  if (c_.IFLASH == 5 || c_.IFLASH == 6 || c_.IFLASH == 9) e_.IPCOD8 = 0;
  // A2. Code 99: inflows that a pair frees get the pair's start value.
  const int npairs = std::min<int>(s_.NXCHG, static_cast<int>(s_.IXCFIX.size()));
  if (c_.IFLASH == 99 && npairs > 0) {
    std::vector<int> listed;
    for (int k = 1; k <= npairs; ++k) {
      const std::string_view n = var_name(s_.IXCFRE(k));
      // The freed variable must be named F...Y, and the part between is the inflow stem. "FNACLY",
      // for example, leads to the inflow "NACLIN". Other names belong to variables that are not
      // inflows and are passed over.
      if (s_.IXCFRE(k) <= 0 || n.size() < 2 || n.front() != 'F' || n.back() != 'Y') continue;
      const int i = elec::LOOKUPSPNAME(std::string(n.substr(1, n.size() - 2)) + "IN");
      if (i < 1 || i > a_.NI) continue;
      if (vali_(i) <= 0.0) vali_(i) = e_.XCHSTV(k);
      listed.push_back(i);
    }
    int positive = 0;
    double sum = 0.0;
    for (int i = 1; i <= a_.NI; ++i)
      if (vali_(i) > 0.0) ++positive, sum += vali_(i);
    // With at most one positive inflow, the listed ones that are still not positive get a trace.
    // If the single positive inflow is 5, each of them becomes 5e-6, so that the species they feed
    // can appear.
    if (positive <= 1)
      for (int i : listed)
        if (vali_(i) <= 0.0) vali_(i) = 1e-6 * sum;
  }
  // A3.
  data::CSOL3L.IZERSP.fill(0);
  e_.IH2OAD = 0;
  // A4. No-water start of the mixed-solvent model.
  if (data::CSOL127.MSESW == 1) no_water_start();
  // A5. Inflow total; few inflows with a second liquid drop the guess.
  double F = vali_sum();
  // Keeps the divisions by F below defined when the case has no inflow at all.
  if (F <= 0.0) F = 1.0;
  e_.ISNGAQ = 0;
  int counted = 0;
  largest_ = 0.0;
  for (int i = 1; i <= a_.NI; ++i) {
    const double frac = vali_(i) / F;
    if (frac > 1e-35) ++counted;
    largest_ = std::max(largest_, frac);
  }
  if (counted < 3 && e_.TWOLIQ > 0) c_.NINIT = 0;
  // A6. Single-component test.
  for (int i = 1; i <= a_.NI; ++i) {
    // Passes only an inflow that makes up the whole total to within 1e-8. The linear-programming
    // start then shows whether it yields a single species among water and the molecular solutes.
    if (std::abs(vali_(i) / F - 1.0) > static_cast<double>(1e-8f)) continue;
    lp_start();
    int n = 0;
    for (int s = 1; s <= a_.NU; ++s)
      if ((s == 1 || cls_.IAQ(s) > 0) && work(s) > 0.0) ++n;
    if (n == 1) {
      e_.IGMREQ = 0;
      // A limit of 1 shuts the vapour out, and 0 lets it in. Together with a phase limit of one,
      // this begins the case as a single liquid, which the estimate relaxes if temperature or
      // pressure is free.
      s_.VELIM = 1.0;
      e_.ISNGAQ = 1;
      e_.NPHLIM = 1;
      break;
    }
  }
  // A7-A10.
  e_.WATTHR = data::CSOL127.MSESW == 1 ? 0.95 : 0.2;
  if (e_.ICASE > 0) elec::INTER1(c_.TEMK);
  a_.NKA = a_.NK;
  int ierr = 0;
  // The equation generation takes the temperature in degrees Celsius, while the case record holds
  // kelvin.
  elec::GENEQA1(c_.TEMK - 273.15, c_.PATM, vali_, ierr);
  e_.WATFRC = vali_(1) / F;
  // A11. Limits of the Newton step.
  e_.ITRLIM = std::max(e_.ITRLIM, 30);
  if (e_.BOUND >= 1 && e_.BOUND <= 19) e_.BOUND = 20;
  // A12. Every named variable free.
  for (int v = 1; v <= nvar(); ++v) {
    // Clears the marks and values left by an earlier solve. The set-up pass puts back what this
    // calculation type fixes, so clearing any later would wipe those out.
    free_var(v);
    data::CSOL3H.FIXVAL(v) = 0.0;
  }
  // Its writers set species entries (1..NU); the copies of the saved start values set it
  // whole and say so (kept::written_up_to), so that the next clear is whole again.
  if (e_.VAPSTA >= 0.0) elec::kept::clear_used(bst_, a_.NU, elec::names_generation());
  // A13. When the guess is ignored.
  if (e_.IVAPSV == 1 || c_.BSTSAV(1) == 0.0 || vali_(1) <= 0.0 ||
      (data::CSOL127.MSESW == 1 && a_.NU > 225 && elec::CALCPRESCALE()))
    c_.NINIT = 0;
  // A14. Code 99: a fixed vapour variable; enthalpy given with the temperature free is code 6.
  if (c_.IFLASH == 99) {
    e_.IVPFIX = 0;
    for (int k = 1; k <= npairs; ++k) {
      int flag = 0;
      elec::VAPVAR(var_name(s_.IXCFIX(k)), flag);
      if (flag == 1) {
        e_.IVPFIX = 1;
        s_.VELIM = 0.0;
        break;
      }
    }
    // A guess without vapour contradicts a case that fixes a vapour variable, so the algorithmic
    // estimate is used instead.
    if (c_.NINIT > 0 && e_.IVPFIX == 1 && c_.BSTSAV(S() + 3) <= 0.0) c_.NINIT = 0;
    if (npairs == 1 && var_name(s_.IXCFIX(1)) == "ENTHALPY" && var_name(s_.IXCFRE(1)) == "T") {
      c_.IFLASH = 6;
      if (c_.FRACVL <= 0.0) c_.FRACVL = 1.0;
      // Solves the enthalpy balance for the value per unit of this feed. With a target of -100,
      // other feeds at -20 and 0, a transfer of 10 and an amount of 2, it gives (-100 + 20 - 0 -
      // 10) / 2 = -45. The amount was made positive just above, so the division is defined.
      c_.FENYVL = (e_.XCHVAL(1) - c_.FENXVL - c_.FENZVL - e_.QTFRSV) / c_.FRACVL;
    }
  }
  // A15. Key-variable tables.
  if (c_.NIVT(1) == 0) {
    if (e_.NCHEM != 7) elec::LAP6();
    elec::LAP17();
  }
  ensure(e_.IXCLMK, data::PROBQO.MAXVAR);
  // Its writers mark variables of the model (1..N(1)).
  elec::kept::clear_leading(e_.IXCLMK, data::CSOL3L.N(1));
  // A16. Set-up state.
  ph_ = 7.0;
  // The working state is set here and not in the set-up pass, because a restart must keep the
  // temperature or pressure that the dew re-estimate has just written.
  T_ = c_.TEMK;
  P_ = c_.PATM > 0.0 ? c_.PATM : 1.0;
  elec::VIRFIL(T_, P_);
  trace_call_start();
  liquid_ = -1.0;
  gmin_tried_ = 0;
  dew_done_ = 0;
}

// Reads T_ and P_, so it must come after they are set. It writes nothing below trace level 3 or
// without a message file.
void Tralap::trace_call_start() const {
  if (!traced(3)) return;
  std::vector<std::string> l = {"   IN TRALAP,  IFLASH=" + base::fmt_I(c_.IFLASH, 3) + "  TABS=" + base::fmt_F(T_, 10, 4) +
                                    "  PT=" + base::fmt_F(P_, 10, 5),
                                "                INLET             VALI"};
  for (int i = 1; i <= a_.NI; ++i)
    l.push_back(std::string(13, ' ') + data::CSOL2J.SPNAME(i).str() + base::fmt_E(vali_(i), 15, 6, 1));
  l.push_back("   NINIT =" + base::fmt_I(c_.NINIT, 3) +
              (c_.NINIT == 1 ? "  --  INITIALIZATION BY BSTSAV" : "  --  ALGORITHMIC INIT"));
  elec::caseio::message_lines(l);
}

// Runs again after a restart, so nothing here may rely on call_start() having just run.
// Calculation types without a case in the switch leave the variables as they are.
void Tralap::setup_pass() {
  // B1.
  elec::LAP11();
  elec::LAP1();
  if (c_.NINIT != 0) elec::LAP18();
  elec::LAP19();
  elec::LAP2();
  // B2.
  if (traced(5)) {
    std::vector<std::string> l = {"   IN TRALAP, MOLECULAR UNITS PRESENT:"};
    for (int k = 1; k <= setup::material_count(); ++k)
      if (data::CSOL5H.MATPRS(k) > 0) l.push_back("      NUMBER" + base::fmt_I(data::CSOL5H.MATYP(k), 5));
    elec::caseio::add_lines(l, mark_lines("   IN TRALAP, IELIM:", data::CSOL5H.IELIM, a_.NU));
    if (e_.TWOLIQ > 0) elec::caseio::add_lines(l, mark_lines("             IELIM2:", data::CSOL5N.IELIM2, a_.NU));
    elec::caseio::message_lines(l);
  }
  // B3. Fixed values of the calculation type.
  switch (c_.IFLASH) {
    case 1:
    case 2:
      fix(key(KV), s_.VAPOR);
      break;
    case 7:
    case 8:
      fix(s_.NLIQPT, e_.LIQTGT);
      break;
    case 3:
    case 4:
      // The given pH goes into the working value. For these two types load() does not recompute
      // the pH from the hydrogen ion, so the value lasts until the end.
      ph_ = c_.FIXVAR;
      break;
    case 9:
      // The volume given: the value the estimate's volume update aims at once FIXFRE has marked
      // the volume fixed (every given value was cleared at the start of the call).
      if (const int v = key(KVOL); elec::case_marks::in_range(v)) data::CSOL3H.FIXVAL(v) = c_.VOLVAL;
      break;
    case 99: {
      const int npairs = std::min<int>(s_.NXCHG, static_cast<int>(s_.IXCFIX.size()));
      if (npairs <= 0) break;
      static constexpr std::pair<int, std::string_view> kKeys[] = {
          {KT, "T"}, {KPT, "PT"}, {KV, "V"}, {KPH, "PH"}, {KENTH, "ENTHALPY"}};
      // First brings the five key variables to their ordinary state: temperature and pressure
      // fixed, the other three free. The exchange pairs are applied afterwards, because this loop
      // would otherwise undo them.
      for (const auto& [k, name] : kKeys) {
        // Looks the variable number up by name when the key table has no entry yet. Variables that
        // the model lacks are skipped.
        if (c_.NIVT(k) == 0) c_.NIVT(k) = elec::IVQT(name);
        const int v = c_.NIVT(k);
        if (v <= 0) continue;
        if (k == KT || k == KPT) fix(v, data::CSOL3H.FIXVAL(v));
        else free_var(v);
      }
      for (int k = 1; k <= npairs; ++k) {
        const int v = s_.IXCFIX(k);
        if (v <= 0) continue;
        elec::case_marks::exchange(s_.IXCFRE(k), v, e_.XCHVAL(k));
        if (var_name(v) == "ENTHALPY") e_.IPCOD8 = 0;
      }
      break;
    }
    default:
      break;
  }
  // B4.
  elec::QOSET0();
}

// Takes the place of the estimators when a usable guess exists. It fills the same records that
// they fill, so load() can treat both starts alike.
void Tralap::saved_value_start() {
  const int S0 = S();
  if (!elec::IS_ASPEN() && modelfile::control_item(29) > 0) elec::BIOINI(vali_.ref());
  mark_all_known();
  s_.VAPOR = c_.BSTSAV(S0 + 3);
  // The saved vapour amount decides the limit: any positive amount lets the vapour take part, and
  // zero shuts it out.
  s_.VELIM = s_.VAPOR > 0.0 ? 0.0 : 1.0;
  ensure(e_.BSTORG, S0 + 5);
  ensure(e_.ORGSPC, S0);
  const bool no_liquid2 = e_.TWOLIQ < 1 || e_.NOOR > 0;
  if (no_liquid2) {
    e_.SELIM = 1.0;
    e_.ORGTOT = 0.0;
  } else {
    e_.ORGTOT = e_.BSTORG(S0 + 1);
    e_.SELIM = e_.BSTORG(S0 + 2);
    // The total and the limit are made to agree from both sides. A total that is not positive sets
    // the limit to 1, and a limit of 1 sets the total to 0, so the second liquid is never half
    // present.
    if (e_.ORGTOT <= 0.0) {
      e_.SELIM = 1.0;
      e_.LQ2STA = -1.0;
    }
    if (e_.SELIM >= 1.0) {
      e_.ORGTOT = 0.0;
      e_.LQ2STA = -1.0;
    }
    if (c_.IFLASH == 99)
      for (int k = 1; k <= std::min<int>(s_.NXCHG, 100); ++k)
        if (var_name(s_.IXCFIX(k)) == "TOTO") {
          // A fixed second-liquid total overrides the saved one and brings the phase in, even if
          // the guess had none.
          e_.ORGTOT = e_.XCHVAL(k);
          e_.SELIM = e_.LQ2STA = 0.0;
        }
  }
  const auto& el2 = data::CSOL5N.IELIM2;
  for (int s = 1; s <= S0; ++s) {
    bst_(s) = c_.BSTSAV(s);
    // BSTORG holds fractions of the second liquid, so the total turns them into amounts. A total
    // of 4 and a fraction of 0.25 give 1.
    double x = no_liquid2 ? 0.0 : e_.ORGTOT * e_.BSTORG(s);
    // A species excluded from the second liquid keeps no positive amount, whatever the guess
    // holds.
    if (s <= el2.size() && el2(s) == 0) x = std::min(x, 0.0);
    e_.ORGSPC(s) = x;
  }
  // Tells the kept storage how far the array was filled, since clear_used() relies on that the
  // next time the values are cleared.
  elec::kept::written_up_to(bst_, S0);
}

// Repeats a pass that lowers the inflows by the trial precipitates, runs one estimator and
// restores the inflows. Another pass follows a large residual, a reset of the precipitates or a
// revision by LAP20. NERR is 49, 54 or 66 when the method ends the call.
Outcome Tralap::estimate() {
  const int S0 = S();
  auto& ppt = c_.PPTVAL;
  // 1.
  elec::LAP3();
  const auto redox_trace = [&](const char* head) {
    if (!traced(5)) return;
    std::vector<std::string> l = {head};
    elec::caseio::add_lines(l, mark_lines("", data::CSOL5H.IELIM, a_.NU));
    elec::caseio::message_lines(l);
  };
  redox_trace("   IN TRALAP (BEFORE REDOX CHECK)");
  elec::LAP4();
  redox_trace("   IN TRALAP (AFTER REDOX CHECK)");
  elec::LAP12();
  // 2.
  e_.NESTPS = 0;
  int ifirst = 0;
  ensure(e_.PPTOLD, static_cast<int>(data::CSOL48.PPTADD.size()));
  // Written and read per species only (1..NU, LAP20).
  elec::kept::clear_leading(e_.PPTOLD, a_.NU);
  int loop = 0;
  int reset_once = 0;
  for (int i = 1; i <= a_.NI; ++i) {
    const int sp = data::CSOL5H.NINSP(i);
    // An inflow whose species is a solid starts with 95 percent of it precipitated, so 2.0 gives
    // 1.9 and leaves 0.1 to dissolve. The value takes effect only while NSPPT is at least 1.
    if (sp > 0 && sp <= a_.NU && cls_.ISOL(sp) > 0) ppt(i) = 0.95 * vali_(i);
  }
  std::vector<double> saved(static_cast<std::size_t>(a_.NI) + 1, 0.0);
  double bres = 0.0;
  for (;;) {
    // 3. Estimate pass.
    ++loop;
    int nrev = 0;
    double saved_total = 0.0;
    // Keeps the true inflows, because VALI is lowered for the length of the pass and later passes
    // must start from the full amounts.
    for (int i = 1; i <= a_.NI; ++i) saved[static_cast<std::size_t>(i)] = vali_(i), saved_total += vali_(i);
    if (c_.NSPPT >= 1) {
      double lowered = 0.0;
      for (int i = 1; i <= a_.NI; ++i) vali_(i) -= ppt(i), lowered += vali_(i);
      // If the precipitates would take almost the whole inflow, they are dropped for this pass.
      // With a total of 10 the bound is 0.01, so a remainder of 0.005 restores the full inflows
      // and sets NSPPT to 0.
      if (lowered <= 0.001 * saved_total && c_.NSPPT > 0) {
        c_.NSPPT = 0;
        for (int i = 1; i <= a_.NI; ++i) vali_(i) = saved[static_cast<std::size_t>(i)];
      }
    }
    // Without an aqueous phase, water, molecular solutes and ions are taken out of both
    // elimination lists.
    if (e_.NOAQ > 0)
      for (int s = 1; s <= a_.NU; ++s)
        if (s == 1 || cls_.IAQ(s) > 0 || cls_.IION(s) > 0) {
          data::CSOL5H.IELIM(s) = 0;
          data::CSOL3G.NELIM3G(s) = 0;
        }
    exclude_flagged_solids();
    // 4.
    if (traced(4)) {
      std::vector<std::string> l = {"  -------- IN TRALAP, INITIALIZATION ITERATION LOOP" + base::fmt_I(loop, 4),
                                    "    VALI BEFORE PPTVAL CORRECTION:"};
      elec::caseio::add_lines(l, real_lines(a_.NI, [&](int i) { return saved[static_cast<std::size_t>(i)]; }));
      l.emplace_back("   PPTVAL:");
      elec::caseio::add_lines(l, real_lines(a_.NI, [&](int i) { return ppt(i); }));
      l.emplace_back("   IN TRALAP, VALI AFTER PPTVAL CORRECTION:");
      elec::caseio::add_lines(l, real_lines(a_.NI, [&](int i) { return vali_(i); }));
      l.push_back("   IN TRALAP, VELIM =" + base::fmt_F(s_.VELIM, 6, 1));
      elec::caseio::message_lines(l);
    }
    // 5-6.
    if (modelfile::control_item(29) > 0 && !elec::IS_ASPEN()) {
      elec::BIOINI(vali_.ref());
      if (traced(4)) {
        std::vector<std::string> l = {"   IN TRALAP, VALI AFTER BIOINI CORRECTION:"};
        elec::caseio::add_lines(l, real_lines(a_.NI, [&](int i) { return vali_(i); }));
        elec::caseio::message_lines(l);
      }
    }
    elec::FIXFRE();
    // 7. Phase limit and vapour.
    if (e_.ISNGAQ != 0) {
      if (is_free(key(KT))) ++e_.NPHLIM, s_.VELIM = 0.0;
      if (is_free(key(KPT))) ++e_.NPHLIM, s_.VELIM = 0.0;
    }
    // A fixed vapour amount outranks an estimated one and needs the phase to be allowed, whatever
    // the limit was before.
    if (s_.NVPTR > 0 && a_.NP > 0 && fixed(s_.NVPTR)) {
      s_.VAPOR = data::CSOL3H.FIXVAL(s_.NVPTR);
      s_.VELIM = 0.0;
    }
    if (e_.ISNGAQ != 0) {
      e_.IGMREQ = 0;
      if (e_.NPHLIM <= 1) s_.VELIM = 1.0;
    }
    // 8. Choice of estimator.
    int step = 11;
    // The step numbers match the sections below. A vapour-only case comes first, then a dominant
    // inflow rules out the minimiser, and the ordinary estimator in section 11 is the default.
    if (e_.IVONLY == 1) {
      step = 9;
    } else if (largest_ > 0.995) {
      e_.IGMREQ = 0;
    } else if (e_.IGMREQ != 0 && c_.IFLASH <= 0) {
      step = 10;
    }
    if (step == 9) {
      // 9. Vapour only.
      c_.NINIT = 0;
      c_.BSTSAV.fill(0.0);
      if (e_.BSTORG.allocated()) e_.BSTORG.fill(0.0);
      bst_.fill(0.0);
      // With vapour alone, the vapour amount is the whole inflow and the composition is simply
      // each inflow's share of it. The saved guess is cleared so that no liquid values carry over.
      s_.VAPOR = vali_sum();
      e_.IVPEST = 1;
      c_.BSTSAV(S0 + 3) = s_.VAPOR;
      // Vapour entry k belongs to species k + 1, because species 1 is the liquid water and the
      // vapour species follow it.
      for (int k = 1; k <= a_.NP; ++k) {
        data::CSOL3E.YVAL(k) = s_.VAPOR != 0.0 ? vali_(k) / s_.VAPOR : 0.0;
        bst_(k + 1) = data::CSOL3E.YVAL(k);
      }
      bres = 0.0;
      e_.SELIM = 1.0;
      e_.LQ2STA = -1.0;
      e_.NOOR = 1;
      liquid_ = 0.0;
    } else if (step == 10) {
      // 10. Gibbs-energy minimiser.
      if (e_.NOTR == 0) {
        elec::caseio::message_lines({"GIBBS MINIMIZATION INITIALIZATION"});
        elec::caseio::console_text("Gibbs Minimization Initialization");
      }
      // The minimiser takes whole-number flags, so the limits 0.0 and 1.0 are rounded. A phase
      // that is switched off altogether is forced to 1 in both forms.
      int ivapel = static_cast<int>(std::lround(s_.VELIM));
      if (e_.NOVA > 0) ivapel = 1, s_.VELIM = 1.0;
      int iorgel = static_cast<int>(std::lround(e_.SELIM));
      if (e_.TWOLIQ < 1 || e_.NOOR > 0) iorgel = 1, e_.SELIM = 1.0;
      int mode = 0;
      double vfix = 0.0;
      // With the vapour amount fixed and pressure or temperature free, the minimiser searches for
      // the free one: mode 1 for pressure, mode 2 for temperature. The vapour must then be
      // allowed. If both are free, pressure is chosen.
      if (s_.NVPTR > 0 && fixed(s_.NVPTR)) {
        const int pt = key(KPT), t = key(KT);
        if (is_free(pt) || is_free(t)) {
          mode = is_free(pt) ? 1 : 2;
          vfix = data::CSOL3H.FIXVAL(s_.NVPTR);
          ivapel = 0;
          s_.VELIM = 0.0;
        }
      }
      double tc = c_.TEMK - 273.15, p = P_, liq = 0.0, vap = 0.0, x3 = 0.0;
      int ierr = 0;
      elec::GMIN(1, tc, p, mode, vfix, a_.NI, vali_.ref(), ivapel, iorgel, 0, liq, vap, x3, ierr);
      if (ierr == 21) {
        elec::ERRPRS(60, 0, 0, 0.0, 0.0, " ", " ");
        e_.NERR = 49;
        return Outcome::End;
      }
      if (e_.NERR == 54) return Outcome::End;
      // Code 10 is not fatal. Setting the step to 11 lets the next block run the ordinary
      // estimator within the same pass.
      if (ierr == 10) {
        e_.IGMREQ = 0;
        gmin_tried_ = 1;
        step = 11;
      } else {
        // The minimiser may have moved temperature and pressure, so both are taken back, with the
        // temperature returned to kelvin.
        liquid_ = liq;
        P_ = p;
        c_.PATM = p;
        T_ = tc + 273.15;
        if (vap > 0.0) {
          e_.IVPEST = 1;
          for (int k = 1; k <= a_.NP; ++k) data::CSOL3E.YVAL(k) = bst_(k + 1);
        } else {
          s_.VELIM = 1.0;
        }
        s_.VAPOR = vap;
        if (s_.NVPTR > 0 && fixed(s_.NVPTR)) {
          s_.VAPOR = data::CSOL3H.FIXVAL(s_.NVPTR);
          s_.VELIM = 0.0;
        }
        c_.NSPPT = 0;
        bres = 0.0;
        if (e_.TWOLIQ > 0 && e_.NOOR == 0) {
          // The sum of the second-liquid amounts decides whether that phase is started or shut
          // out.
          double o = 0.0;
          if (e_.ORGSPC.allocated())
            for (int s = 1; s <= std::min<int>(a_.NU, static_cast<int>(e_.ORGSPC.size())); ++s) o += e_.ORGSPC(s);
          if (o > 0.0) {
            e_.SELIM = e_.LQ2STA = 0.0;
            data::CSOL36.NSWOW.fill(0);
          } else {
            e_.SELIM = 1.0;
            e_.LQ2STA = -1.0;
          }
        }
        gmin_tried_ = 1;
      }
    }
    if (step == 11) {
      // 11. Estimator.
      if (data::CSOL127.MSESW == 1) {
        // These copies go in with the temperature in Celsius and may come back changed. They are
        // written to T_ and P_ only after both estimator calls.
        double tc = T_ - 273.15, pt = P_;
        int ierr = 0;
        elec::INITSLV(0, tc, pt, vali_.ref(), ierr);
        if (e_.NERR == 54) return Outcome::End;
        if (ierr == 66) {
          elec::ERRPRS(66, 0, 0, 0.0, 0.0, " ", " ");
          e_.NERR = 66;
          return Outcome::End;
        }
        // This estimator leaves its liquid and vapour totals in the slots behind the species
        // values of BSTSAV, so they are read from there.
        liquid_ = c_.BSTSAV(S0 + 4);
        const double total = vali_sum();
        // The aqueous phase is kept only if the liquid is more than 1e-10 of the inflow total. A
        // total of zero counts as no liquid.
        if (e_.INOAQE != 0) e_.NOAQ = (total != 0.0 && liquid_ / total > 1e-10) ? 0 : 1;
        s_.VAPOR = c_.BSTSAV(S0 + 3);
        if (s_.VAPOR > 0.0 && ierr < 2) {
          e_.IVPEST = 1;
          for (int k = 1; k <= a_.NP; ++k) data::CSOL3E.YVAL(k) = bst_(k + 1);
        }
        // Any remaining positive code brings in the second estimator. The liquid amount from the
        // first is then discarded, and load() sums the species instead.
        if (ierr > 0) {
          elec::INITSLV1(tc, pt, vali_.ref(), ierr);
          if (e_.NERR == 54) return Outcome::End;
          liquid_ = -1.0;
        }
        T_ = tc + 273.15;
        P_ = pt;
        bres = 0.0;
        if (e_.TWOLIQ > 0 && e_.NOOR == 0) {
          double o = 0.0;
          if (e_.ORGSPC.allocated())
            for (int s = 1; s <= std::min<int>(a_.NU, static_cast<int>(e_.ORGSPC.size())); ++s) o += e_.ORGSPC(s);
          if (e_.INOAQE != 0 && total > 0.0 && o / total <= 1e-10 && liquid_ / total > 1e-6 && liquid_ != 0.0 &&
              c_.BSTSAV(1) / liquid_ < 0.2)
            e_.NOAQ = 1;
          if (o > 0.0) {
            e_.SELIM = e_.LQ2STA = 0.0;
            data::CSOL36.NSWOW.fill(0);
          } else {
            e_.SELIM = 1.0;
            e_.LQ2STA = -1.0;
          }
        }
      } else {
        // The other models get their estimate from UPPER, which also returns the residual. Section
        // 15 uses it to decide on another pass.
        elec::UPPER(P_, T_, bres);
        if (e_.NERR == 54) return Outcome::End;
      }
    }
    // 12.
    if (e_.IVAPSV > 0) elec::LAP23();
    if (traced(4)) {
      std::vector<std::string> l = {"   IN TRALAP, RETURN FROM UPPER, BRES=" + base::fmt_E(bres, 12, 4, 1) + "  BSTVAL:"};
      elec::caseio::add_lines(l, real_lines(a_.NU, [&](int k) { return bst_(k); }));
      elec::caseio::message_lines(l);
    }
    if (modelfile::control_item(29) > 0 && e_.REACVOL > 0.0) {
      const auto& bio = data::CSOL53.NBIOPT;
      const int rows = bio.allocated() ? std::min<int>(modelfile::control_item(29), static_cast<int>(bio.extent(2))) : 0;
      for (int k = 1; k <= rows; ++k)
        for (int col = 2; col <= 3; ++col) {
          const int sp = bio(col, k);
          if (sp > 0 && sp <= a_.NU) {
            const int in = data::CSOL5H.NSPIN(sp);
            if (in >= 1 && in <= a_.NI) bst_(sp) = vali_(in);
          }
        }
    }
    // 13. End of the pass; the dew re-estimate of a fixed liquid amount.
    double lowered = vali_sum();
    for (int i = 1; i <= a_.NI; ++i) vali_(i) = saved[static_cast<std::size_t>(i)];
    ++e_.NESTPS;
    bool skip_14_15 = false;
    // With the liquid amount fixed, sections 14 and 15 are skipped. The first time round, a case
    // found to have no aqueous phase but more than 2 percent water gets a new temperature or
    // pressure.
    if (fixed(s_.NLIQPT)) {
      const double x = lowered != 0.0 ? vali_(1) / lowered : 0.0;
      if (e_.NOAQ > 0 && x > static_cast<double>(0.02f) && dew_done_ == 0 && (c_.IFLASH == 7 || c_.IFLASH == 8)) {
        e_.NOAQ = 0;
        dew_done_ = 1;
        // Inverts a straight line of 1/T against the logarithm of the water pressure P * x. For P
        // * x = 0.5 it gives 1 / 0.0028263 - 5, about 348.8 K, and the result is kept at 274 K or
        // more. The other branch solves the same line for P: at 350 K the water pressure is about
        // 0.432, which is then divided by x.
        if (c_.IFLASH == 8) T_ = std::max(274.0, 1.0 / (0.0026799 - 0.0002112 * std::log(P_ * x)) - 5.0);
        else P_ = std::exp((1.0 - 0.0026799 * T_) / (-0.0002112 * T_)) / x;
        return Outcome::Restart;
      }
      skip_14_15 = true;
    }
    bool another = false;
    if (!skip_14_15) {
      // 14. Second-liquid target of a code-99 case.
      if (e_.TWOLIQ > 0 && e_.NOOR == 0 && c_.IFLASH == 99 && s_.NXCHG > 0) {
        double target = 0.0;
        // The exchange list holds 100 pairs; the search stays inside it.
        for (int k = 1; k <= std::min<int>(s_.NXCHG, 100); ++k)
          if (var_name(s_.IXCFIX(k)) == "TOTO") {
            // A fixed second-liquid total brings the phase in, whatever the estimator decided
            // about it.
            target = e_.XCHVAL(k);
            e_.SELIM = e_.LQ2STA = 0.0;
          }
        if (target > 0.0) {
          ensure(e_.ORGSPC, a_.NU);
          double o = 0.0;
          for (int s = 1; s <= a_.NU; ++s) o += e_.ORGSPC(s);
          // Without amounts from the estimator, a rough composition is made up: a little water,
          // more of the molecular solutes and a trace of ions. Excluded species and those of other
          // kinds get zero.
          if (o <= 0.0) {
            const auto& el2 = data::CSOL5N.IELIM2;
            for (int s = 1; s <= a_.NU; ++s) {
              double x = 0.0;
              if (s <= el2.size() && el2(s) <= 0) x = 0.0;
              else if (s == 1) x = static_cast<double>(0.01f);
              else if (cls_.IAQ(s) > 0) x = 0.2;
              else if (cls_.IION(s) > 0) x = 1e-7;
              e_.ORGSPC(s) = x;
              o += x;
            }
          }
          // Scales the composition to the target. Amounts of 0.01 and 0.2 with a target of 2.1 are
          // multiplied by 10 and become 0.1 and 2.0.
          if (o > 0.0)
            for (int s = 1; s <= a_.NU; ++s) e_.ORGSPC(s) *= target / o;
        }
      }
      // 15. Vapour after the estimate.
      const bool v_fixed = s_.NVPTR > 0 && fixed(s_.NVPTR);
      // A fixed vapour amount needs the phase and a matching start from LAP13. If an estimated
      // vapour comes with a given value or a vapour sum, the limit stays as it is, which is why
      // the middle branch is empty.
      if (e_.IVPEST != 0 && v_fixed) {
        e_.IVPFIX = 1;
        s_.VELIM = 0.0;
        elec::LAP13();
      } else if (e_.IVPEST != 0 && (c_.FIXVAR != 0.0 || e_.UPVSUM != 0.0)) {
      } else {
        if (c_.IFLASH == 1 || c_.IFLASH == 2) s_.VELIM = 0.0;
        // NESTPS was already counted up for this pass, so a large residual can ask for one repeat
        // only, after the first pass.
        if (bres > 50.0 && a_.NP != 0 && e_.NESTPS <= 1 && e_.IPHFSE != 3) another = true;
      }
    }
    if (another) continue;
    // 16.
    if (c_.NINIT == 0 && redox_groups()) {
      ensure(e_.ORGINI, data::PROBQO.MAXINP);
      ensure(e_.ORGSPC, S0);
      elec::LAP24(e_.TWOLIQ, vali_.ref(), bst_.ref(), e_.ORGINI.ref(), e_.ORGTOT, s_.VAPOR);
    }
    // 17. Precipitates.
    if (e_.NERR == 28 && reset_once == 0) {
      // Error 28 clears the trial precipitates and starts over, once per estimate. After that
      // LAP20 is no longer called, so the cleared values stay and nrev remains 0.
      nrev = 0;
      data::CSOL48.PPTADD.fill(0.0);
      for (int i = 1; i <= a_.NI; ++i) ppt(i) = 0.0;
      e_.NERR = 0;
      reset_once = 1;
      continue;
    }
    if (reset_once == 0 && e_.NALSLD >= 0) elec::LAP20(nrev, ifirst);
    // 18.
    if (nrev > 0 && loop <= 10) continue;
    // Revisions of the precipitates stop asking for passes once the loop counter exceeds 10, even
    // if LAP20 would still change something.
    break;
  }
  if (traced(4)) {
    std::vector<std::string> l = {"  -------- IN TRALAP, AFTER " + base::fmt_I(loop, 4) + " INITIALIZATION LOOPS - FINAL PPTVAL",
                                  "   PPTVAL:"};
    elec::caseio::add_lines(l, real_lines(a_.NI, [&](int i) { return ppt(i); }));
    elec::caseio::message_lines(l);
  }
  if (!redox_groups()) elec::LAP22();
  mark_all_known();
  return Outcome::Load;
}

// Turns the estimate into start values. Until section 10 the liquid species may be molalities or
// amounts, depending on the path, and only after that do they share one basis. Later sections
// overwrite start values set by earlier ones, so their order must be kept.
void Tralap::load() {
  const int S0 = S();
  const int nu = a_.NU;
  auto& kv = data::CSOL3L.KV;
  auto& h = data::CSOL3H;
  const auto& el = data::CSOL5H.IELIM;
  const int nh = cls_.NHION;
  // 1. Masses of the exchange media (kg).
  double medium[11] = {};
  const auto& sol = data::CSOL5E;
  const int nsol = std::min<int>(data::CSOL5L.NSOL, static_cast<int>(sol.NSOLVN.size()));
  if (e_.NXSPEC > 0)
    for (int k = 1; k <= nsol; ++k) {
      const int m = sol.NSOLTY(k), sp = sol.NSOLVN(k);
      if (m < 1 || m > 10 || sp < 1 || sp > nu || cls_.ISOL(sp) <= 0) continue;
      const int in = data::CSOL5H.NSPIN(sp);
      // Moles times the molar mass give grams, and division by 1000 gives kilograms. An inflow of
      // 2 with a molar mass of 50 adds 0.1.
      if (in >= 1 && in <= a_.NI && vali_(in) > 0.0) medium[m] += vali_(in) * data::CSOL2F.AMWIN(in) / 1000.0;
    }
  // 2.
  if (e_.NOOR > 0 || e_.TWOLIQ < 1) {
    e_.SELIM = 1.0;
    e_.LQ2STA = -1.0;
  }
  // 3. Floors.
  for (int s = 1; s <= nu; ++s) {
    if (species_var(s) > 0) continue;
    if (cls_.IVAP(s) >= 1 && s_.VELIM >= 1.0) continue;
    // A species that is present but has no amount gets 1e-7, so its log-form variable starts at a
    // finite value. Solids are left at zero, and eliminated species are capped at zero.
    if (el(s) == 1 && cls_.ISOL(s) < 1 && bst_(s) <= 0.0) bst_(s) = 1e-7;
    else if (el(s) == 0) bst_(s) = std::min(bst_(s), 0.0);
  }
  // 4. Exchange sites.
  if (e_.NXSPEC > 0)
    for (int k = 1; k <= nsol; ++k) {
      const int m = sol.NSOLTY(k), sp = sol.NSOLVN(k);
      if (m < 1 || m > 10 || sp < 1 || sp > nu || el(sp) != 1 || cls_.ISOL(sp) <= 0 || bst_(sp) > 0.0 ||
          medium[m] <= 0.0)
        continue;
      // The class entry gives the position where the suffix begins, so the characters before it
      // form the stem. The matching inflow is the one whose name has the same stem before its own
      // suffix.
      const std::string_view st = data::CSOL2J.VNAME(sp).view().substr(0, static_cast<std::size_t>(std::max(cls_.ISOL(sp) - 1, 0)));
      for (int i = 1; i <= a_.NI; ++i) {
        const int p = cls_.IIN(i);
        if (p < 1 || vali_(i) <= 0.0) continue;
        if (data::CSOL2J.SPNAME(i).view().substr(0, static_cast<std::size_t>(p - 1)) == st) {
          // The site value is the inflow per kilogram of medium: 0.3 on 0.1 kg gives 3. A medium
          // without mass was skipped above, so the division is defined.
          bst_(sp) = vali_(i) / medium[m];
          break;
        }
      }
    }
  // 5.
  elec::LAP21(ph_);
  // 6. Vector table of "Z". Without interaction entries (NS = 0) Z keeps the length the value
  // layout gave it: the places in AV were counted with that length, and a length of 0 set here
  // would leave Z a place without an element (no unknown, no bounds) while its equation stays.
  nztab_ = 0;
  if (data::CSOL127.MSESW < 1) {
    const int z = key(KZ);
    const int ns = a_.NS;
    if (z > 0 && ns > 0 && e_.PHASEV.allocated()) {
      kv(7, z) = ns;
      auto& zt = data::CSOL26.ZTAB;
      const int n = std::min<int>(ns, static_cast<int>(zt.extent(1)));
      for (int k = 1; k <= n; ++k) {
        zt(k, 1) = z;
        zt(k, 2) = k;
        zt(k, 3) = elec::case_steps::phase_value(k);
      }
      nztab_ = n;
    }
  }
  // 7. Output marks.
  ensure(e_.IOUTMK, data::PROBQO.MAXVAR);
  for (int v = 1; v <= std::min<int>(data::CSOL3L.N(1), static_cast<int>(e_.IOUTMK.size())); ++v)
    e_.IOUTMK(v) = kv(5, v) == 1 ? 1 : 0;
  // Adds the species variables to the marks whatever their KV row says. The sign of the variable
  // number only tells the form, so its absolute value is used.
  for (int s = 1; s <= nu; ++s)
    if (const int v = std::abs(species_var(s)); v >= 1 && v <= e_.IOUTMK.size()) e_.IOUTMK(v) = 1;
  // 8. Case values.
  start(key(KT), T_);
  start(key(KPT), P_);
  for (int i = 1; i <= a_.NI; ++i) {
    start(c_.NIVT(50 + i), vali_(i));
    if (s_.NIVTX > 0) start(c_.NIVT(s_.NIVTX + i), c_.FINXVL(i));
    if (s_.NIVTY > 0) start(c_.NIVT(s_.NIVTY + i), c_.FINYVL(i));
    if (s_.NIVTZ > 0) start(c_.NIVT(s_.NIVTZ + i), c_.FINZVL(i));
  }
  // 9. Vapour.
  if (a_.NP != 0) {
    start(key(KV), s_.VAPOR);
    if (gmin_tried_ == 0 && nu > 1) {
      const bool from_yval = c_.NINIT == 0 && (e_.NERR == 14 || (e_.TWOLIQ > 0 && e_.NOOR < 1));
      double sum = 0.0;
      int last = 1;
      // The vapour species form one block from species 2 on. The loop ends at the first species
      // that is not vapour, which keeps k in step with s.
      for (int s = 2, k = 1; s <= nu && cls_.IVAP(s) != 0; ++s, ++k) {
        if (from_yval) bst_(s) = data::CSOL3E.YVAL(k);
        sum += bst_(s);
        last = s;
      }
      if (sum != 0.0)
        for (int s = 2; s <= last; ++s) {
          // Normalises the composition first, then puts given values in place of the normalised
          // ones unless the variable is fixed.
          bst_(s) /= sum;
          const auto& nuset = data::CSOL4A.NUSET;
          if (s <= nuset.size() && nuset(s) == 4 && !fixed(std::abs(species_var(s)))) bst_(s) = data::CSOL4A.VUSET(s);
        }
    }
  }
  // 10. Liquid total and pH.
  const double F = vali_sum();
  const bool keep_ph = c_.IFLASH == 3 || c_.IFLASH == 4 || c_.IVOLUM == 6;
  double L = 0.0;
  double m = 0.0;
  // On these paths the species values are already amounts, so they are summed as they stand. The
  // other branch starts from molalities.
  if (data::CSOL127.MSESW == 1 || c_.NINIT > 0) {
    L = bst_(1);
    for (int s = 2; s <= nu; ++s)
      if (liquid_species(s)) L += bst_(s);
    if (L <= 0.0) L = 1.0;
    // The hydrogen ion gives a meaningful molality only when water makes up more than 30 percent
    // of the liquid. Otherwise m stays 0 and the pH is left as it was.
    if (bst_(1) / L > 0.3 && nh > 0) m = bst_(nh) * kWaterMolal / bst_(1);
  } else {
    // The hydrogen ion value must be read before the loop below turns molalities into amounts.
    m = nh > 0 ? bst_(nh) : 0.0;
    L = bst_(1);
    for (int s = 2; s <= nu; ++s)
      if (liquid_species(s)) {
        // With 111.0165 mol of water, which is 2 kg, a molality of 0.1 becomes 0.2 mol.
        bst_(s) = bst_(s) * bst_(1) / kWaterMolal;
        L += bst_(s);
      }
    if (L <= 0.0) L = 1.0;
  }
  if (!keep_ph && m > 0.0) ph_ = -std::log(m) / kLn10;
  // 11. Liquid amount and mole fractions.
  const auto scale_liquid = [&](double f) {
    // Touches only water and the liquid species. Vapour fractions and solid amounts have their own
    // basis and must not be scaled along.
    bst_(1) *= f;
    for (int s = 2; s <= nu; ++s)
      if (liquid_species(s)) bst_(s) *= f;
  };
  const int lq = s_.NLIQPT;
  if (c_.IFLASH == 7 || c_.IFLASH == 8 || (lq > 0 && kv(5, lq) == 2)) {
    double v = lq > 0 ? h.FIXVAL(lq) : 0.0;
    // Holds a given liquid amount at 1e-10 of the inflow total or more, so the liquid does not
    // vanish and its composition stays defined.
    if (F > 0.0 && v / F <= 1e-10) v = 1e-10 * F;
    start(lq, v);
    scale_liquid(v / L);
  } else {
    // A negative liquid_ means that the estimator gave no amount, so the sum of the species is
    // used. A vapour-only case starts with no liquid.
    start(key(KLIQMOL), e_.IVONLY != 0 ? 0.0 : (liquid_ < 0.0 ? L : liquid_));
  }
  scale_liquid(1.0 / L);
  // 12. Species.
  ensure(e_.IXCLMK, data::PROBQO.MAXVAR);
  for (int s = 1; s <= nu; ++s) {
    // Needs only the ratio to water, so the scaling above does not matter. A ratio of 1.8015e-6
    // times 55.508 is 1e-4, which gives a pH of 4.
    if (data::CSOL127.MSESW != 1 && s == nh && c_.IFLASH != 3 && c_.IFLASH != 4 && c_.IVOLUM != 6 && bst_(s) > 0.0 &&
        bst_(1) > 0.0)
      ph_ = -std::log(bst_(s) * kWaterMolal / bst_(1)) / kLn10;
    const int e = species_var(s);
    // A negative variable number marks a log-form variable and a positive one a linear variable.
    // Zero means that the species has none.
    if (e < 0) start(-e, bst_(s) > 0.0 ? std::log(bst_(s)) : kLogZero);
    else if (e > 0) start(e, bst_(s));
    if ((cls_.IPPT(s) != 0 || cls_.IDOT(s) != 0) && c_.NSPPT != 0) {
      if (bst_(s) > 0.0 || c_.NINIT == 1) {
        for (int r = 1; r <= std::min<int>(a_.NI, static_cast<int>(c_.KVEC.extent(2))); ++r)
          if (c_.KVEC(3, r) == s) {
            if (const int i = c_.KVEC(2, r); i > 0 && i <= c_.PPTVAL.size()) c_.PPTVAL(i) = c_.BSTSAV(s);
            break;
          }
      } else if (e > 0) {
        // A solid without an estimated amount starts from the trial precipitate of the inflow that
        // shares its variable, plus the addition from PPTADD. If no inflow shares it, the value
        // already loaded is the base.
        double w = start_of(e);
        for (int i = 1; i <= a_.NI; ++i) {
          const int sp = data::CSOL5H.NINSP(i);
          if (sp >= 1 && sp <= nu && data::CSOL5D.NVLOC(sp) == e) {
            w = c_.PPTVAL(i);
            break;
          }
        }
        start(e, w + data::CSOL48.PPTADD(s));
      }
    }
    // The amount is cleared only after the start value was loaded, so the ionic strength below no
    // longer counts the species, and the mark tells the solve to leave its variable out.
    if (data::CSOL3G.NELIM3G(s) == 0) {
      bst_(s) = 0.0;
      if (const int v = std::abs(e); v >= 1 && v <= e_.IXCLMK.size()) e_.IXCLMK(v) = 1;
    }
  }
  // 13. Second liquid.
  const int toto = key(KTOTO);
  if (e_.TWOLIQ == 0 || e_.NOOR > 0) {
    start(toto, 0.0);
  } else {
    ensure(e_.ORGSPC, S0);
    if (c_.NINIT == 0) {
      // LQ2STA is -1 when the second liquid was shut out. The bound of -0.99 avoids an exact
      // comparison.
      if (e_.LQ2STA < -0.99) {
        e_.ORGTOT = 0.0;
        e_.ORGSPC.fill(0.0);
      } else if (gmin_tried_ == 0 && data::CSOL127.MSESW != 0 && data::CSOL127.MSESW != 1) {
        // Here the second-liquid start amounts are stored by inflow, not by species. Water is
        // carried over directly, and the molecular solutes are matched by name stem below.
        ensure(e_.ORGINI, data::PROBQO.MAXINP);
        e_.ORGTOT = e_.ORGINI(1);
        e_.ORGSPC(1) = e_.ORGINI(1);
        for (int s = 2; s <= nu; ++s) {
          if (cls_.IAQ(s) == 0) continue;
          const std::string_view st = data::CSOL2J.VNAME(s).view().substr(0, static_cast<std::size_t>(cls_.IAQ(s) - 1));
          for (int j = 1; j <= a_.NI; ++j)
            if (cls_.IIN(j) == cls_.IAQ(s) &&
                data::CSOL2J.SPNAME(j).view().substr(0, static_cast<std::size_t>(cls_.IIN(j) - 1)) == st) {
              e_.ORGSPC(s) = e_.ORGINI(j);
              e_.ORGTOT += e_.ORGINI(j);
            }
        }
      } else {
        e_.ORGTOT = 0.0;
        for (int s = 1; s <= nu; ++s) e_.ORGTOT += e_.ORGSPC(s);
      }
    }
    start(toto, e_.ORGTOT);
    const auto& el2 = data::CSOL5N.IELIM2;
    for (int s = 1; s <= nu; ++s) {
      const int v = std::abs(liquid2_var(s));
      if (v == 0) continue;
      // The floor goes in first and is replaced only for a positive amount, so each of these
      // variables ends with a finite logarithm.
      start(v, kLogZero);
      if (e_.ORGTOT > 0.0) {
        if (e_.ORGSPC(s) > 0.0) start(v, std::log(e_.ORGSPC(s) / e_.ORGTOT));
        if (s <= el2.size() && el2(s) == 0) {
          e_.ORGSPC(s) = 0.0;
          if (v <= e_.IXCLMK.size()) e_.IXCLMK(v) = 1;
        }
      }
    }
  }
  // 14. Ionic strength and pH.
  double I = 0.0;
  // Without an aqueous phase, both the pH and the ionic strength start at 0, and the floor below
  // does not apply.
  if (e_.NOAQ == 1) {
    ph_ = 0.0;
  } else {
    if (bst_(1) > 0.0)
      for (int s = 1; s <= nu; ++s)
        if (cls_.IION(s) != 0) I += bst_(s) * kWaterMolal / bst_(1) * data::CSOL2F.ZERM(s) * data::CSOL2F.ZERM(s);
    // Half the sum of molality times charge squared: 0.1 molal of a salt with charges +1 and -1
    // gives 0.5 * (0.1 + 0.1) = 0.1. The next line keeps the start value above 1e-6, also when
    // there is no water to refer to.
    I *= 0.5;
    if (I < 1e-6) I = 1.01e-6;
  }
  start(key(KI), I);
  start(key(KPH), ph_);
  // 15. A species amount given.
  if (c_.IVOLUM == 7 && c_.NFIXVA >= 1 && c_.NFIXVA <= nu) {
    const int e = species_var(c_.NFIXVA);
    const int v = std::abs(e);
    if (v > 0) {
      // A log-form variable given no positive amount is fixed at the log floor, never at the
      // logarithm of 0 or of a negative amount.
      const double x = e > 0 ? c_.FIXVAR : (c_.FIXVAR > 0.0 ? std::log(c_.FIXVAR) : kLogZero);
      // Fixing alone would leave the start value from section 12 in place, so the given value is
      // written to both.
      fix(v, x);
      start(v, x);
    }
  }
  // 16. Key case values.
  // The heat transferred to the case is the point's stored "QTFR" value; "M" counts the rows
  // of the model's first interaction-pair table.
  key_case_values(e_.QTFRSV, modelfile::control_item(10));
  if (key(KAQINCL) > 0) {
    // The two marks are complementary: exactly one of them is 1.
    start(key(KAQINCL), e_.NOAQ == 0 ? 1.0 : 0.0);
    start(key(KAQEXCL), e_.NOAQ == 0 ? 0.0 : 1.0);
  }
  // 17. Code 99 pairs.
  if (c_.IFLASH == 99)
    for (int k = 1; k <= std::min<int>(s_.NXCHG, static_cast<int>(s_.IXCFIX.size())); ++k) {
      const int vf = s_.IXCFIX(k), vr = s_.IXCFRE(k);
      if (vf > 0) {
        // Runs after the earlier sections so that the given values replace whatever the estimate
        // put into the fixed variables.
        start(vf, e_.XCHVAL(k));
        fix(vf, e_.XCHVAL(k));
        kv(5, vf) = 2;
      }
      if (vr > 0) {
        // A freed pressure or temperature starts from the estimate. This also overwrites the
        // stored start value of the pair.
        if (var_name(vr) == "PT") e_.XCHSTV(k) = P_;
        else if (var_name(vr) == "T") e_.XCHSTV(k) = T_;
        // A stored value at or below -1e35 counts as not given, and the start value loaded earlier
        // stays.
        if (e_.XCHSTV(k) > static_cast<double>(-1e35f)) start(vr, e_.XCHSTV(k));
        h.NFREE(vr) = 1;
        kv(5, vr) = 1;
      }
    }
  // 18. Phase limit.
  if (e_.ISNGAQ != 0) {
    // Counts afresh: one phase, plus one for each of temperature and pressure that is unknown.
    // Both being free gives 3. It must come after the pairs above, which may free either of them.
    e_.NPHLIM = 1;
    if (s_.NTPTR > 0 && kv(5, s_.NTPTR) == 1) ++e_.NPHLIM;
    if (s_.NPTPTR > 0 && kv(5, s_.NPTPTR) == 1) ++e_.NPHLIM;
  }
  // 19. Trace hydrogen and oxygen of a redox model.
  if (modelfile::control_item(28) > 0) {
    const auto trace = [&](std::string_view in, std::string_view aq) {
      const int sp = elec::LOOKUPVNAME(aq);
      if (elec::LOOKUPSPNAME(in) != 1 || sp < 1 || sp > nu || bst_(sp) <= 0.0) return;
      bst_(sp) = 1e-29;
      if (const int e = species_var(sp); e < 0) start(-e, std::log(1e-29));
    };
    trace("H2IN", "H2AQ");
    trace("O2IN", "O2AQ");
    if (e_.TWOLIQ > 0 && e_.ORGSPC.allocated()) {
      const int h2 = elec::LOOKUPVNAME("H2AQ"), o2 = elec::LOOKUPVNAME("O2AQ");
      for (int s = 1; s <= std::min<int>(nu, static_cast<int>(e_.ORGSPC.size())); ++s) {
        // Picks species that have an amount in the first liquid but none in the second. They get a
        // small positive amount so that the logarithm of their start value is finite.
        if (bst_(s) <= 0.0 || e_.ORGSPC(s) > 0.0) continue;
        const int v = std::abs(liquid2_var(s));
        if (v == 0) continue;
        e_.ORGSPC(s) = (s == h2 || s == o2) ? 1e-29 : 1e-8;
        start(v, std::log(e_.ORGSPC(s)));
      }
    }
  }
}

}  // namespace

namespace elec {

// Uses a fresh object for each call, so no working value carries over. NZTAB is written only when
// the load stage is reached and keeps the caller's value if the estimate ends the call early.
void TRALAP(int& NZTAB) {
  Tralap t(NZTAB);
  t.run();
}

}  // namespace elec
