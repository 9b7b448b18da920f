// The equilibrium functions: each numbered function becomes the calculation type, the targets
// and the inflow vectors of one or more equilibrium points, with the searches and retries some
// of them need, and the solve status becomes the caller's error code.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "eos/eos.hpp"
#include "functions/species.hpp"
#include "modelfile/readdb.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "services/host.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "thermo/params.hpp"
#include "thermo/vars.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

constexpr std::string_view kFunctionNames[30] = {
    "TEMP, PRES",
    "TEMP, BUBBLE PT PRES (COMPUTE PRES)",
    "PRES, BUBBLE PT TEMP (COMPUTE TEMP)",
    "TEMP, DEW PT PRES (COMPUTE PRES)",
    "PRES, DEW PT TEMP (COMPUTE TEMP)",
    "TEMP, VAPOR (COMPUTE PRES)",
    "PRES, VAPOR (COMPUTE TEMP)",
    "TEMP, V/F (COMPUTE PRES)",
    "PRES, V/F (COMPUTE TEMP)",
    "TEMP, L   (COMPUTE P)",
    "PRES, L   (COMPUTE T)",
    "PRES, ENTHALPY (COMPUTE TEMP)",
    "PRES, pH  (COMPUTE TEMP)",
    "TEMP, pH  (COMPUTE PRES)",
    "TEMP, PRES, PH (COMPUTE INFLOW)",
    "TEMP, PRES, PRECIPITATION POINT (COMPUTE INFLOW)",
    "TEMP, PRES, CONCENTRATION POINT (COMPUTE INFLOW)",
    "TEMP, PRES, VOLUME (COMPUTE H2O INFLOW)",
    "TEMP, ENTHALPY,  ( COMPUTE PRES )",
    "TEMP, PRES, NO VAPOR, NO SOLIDS",
    "VOLUME, ENTHALPY  (COMPUTE TEMP, PRES)",
    "TEMP, PRES, NO VAPOR",
    "TEMP, PRES, NO VAPOR, NO ORGANIC",
    "TEMP, PRES, VAPOR ONLY",
    "PRES, SALTPOINT TEMP",
    "TEMP, SALTPOINT PRES",
    "Saturate Gas stream",
    "Saturate Oil stream",
    "P,SaltPoint(true)",
    "T,SaltPoint(true)",
};

std::string_view function_name(int f) {
  if (f == 99) return "FIX/FREE EQUILIBRIUM TYPE";
  if (f >= 1 && f <= 30) return kFunctionNames[f - 1];
  return "FUNCTION NOT RECOGNIZED";
}

// Clamps x to [lo, hi].
double clamp(double x, double lo, double hi) { return std::max(std::min(x, hi), lo); }

// A species or inflow number given as a real: its integer part, 0 (no such number) when it
// is not finite or lies beyond the integers.
int number_of(double x) {
  if (!(std::abs(x) < 2147483647.0)) return 0;
  return static_cast<int>(x);
}

// The temperatures (K) the models' property routines are built for: the water equation of
// state and the standard-state correlations behind every shipped model. A point outside is
// refused rather than solved from extrapolated data.
constexpr double kLowestTemperature = 200.0, kHighestTemperature = 1273.15;
// The highest pressure (atm) the searches of functions 19 and 21 try: the top of the vapour
// fill's pressure bracket. The water equation of state holds to about 9,900 atm; a state the
// searches would find beyond that (a brine's enthalpy met at 40,000 atm) is no answer.
constexpr double kHighestPressure = 3000.0;
// The water's critical temperature (K), and the start just below it from which a call whose
// start lay above it is made again (see Equil::run).
constexpr double kWaterCriticalTemperature = 647.096, kBelowWaterCritical = 646.15;

// Whether function F takes the caller's pressure as given (the others compute the pressure,
// or search a pressure range, from P as a start).
bool takes_pressure(int f) {
  switch (f) {
    case 2: case 4: case 6: case 8: case 10: case 13: case 19: case 21: case 26: case 30: case 99:
      return false;
    default:
      return true;
  }
}

// Whether function F computes the temperature (the caller's TC is a start only).
bool computes_temperature(int f) {
  switch (f) {
    case 3: case 5: case 7: case 9: case 11: case 12: case 14: case 21: case 25: case 29:
      return true;
    default:
      return false;
  }
}

// Whether every value of the model's variables, as a caller reads them through KORVAL, is
// finite.
bool model_values_finite();

// Whether function F reads its first and its second specification value.
bool reads_spec1(int f) { return (f >= 6 && f <= 19) || f == 21 || f == 25 || f == 26 || f == 29 || f == 30; }
bool reads_spec2(int f) { return (f >= 15 && f <= 18) || f == 21 || f == 25 || f == 26 || f == 29 || f == 30; }

// Appends one entry of type 3 to the engine's error list (the last entry is overwritten when
// the list is full). Line 2 names the function number, indented by 13 for a refused call and
// by 12 for a failed solve.
void add_list_entry(std::string_view text, int ifunc, bool failed_solve = false) {
  auto& g = data::CGEN56;
  if (!g.ERRCOD.allocated() || !g.ERRTXT.allocated()) return;
  const int cap = std::min<int>(static_cast<int>(g.ERRCOD.size()), static_cast<int>(g.ERRTXT.extent(2)));
  if (cap < 1) return;
  if (g.NERRLS < cap) ++g.NERRLS;
  const int k = std::min(g.NERRLS, cap);
  g.ERRCOD(k) = 3;
  for (int l = 1; l <= g.ERRTXT.extent(1); ++l) g.ERRTXT(l, k) = base::C256();
  if (g.ERRTXT.extent(1) >= 1) g.ERRTXT(1, k) = std::string(" *** ERROR: ") + std::string(text);
  if (g.ERRTXT.extent(1) >= 2)
    g.ERRTXT(2, k) = std::string(failed_solve ? 12 : 13, ' ') + "EQUILIBRIUM FUNCTION:" + std::to_string(ifunc);
  if (g.ERRTXT.extent(1) >= 3) g.ERRTXT(3, k) = std::string(12, ' ') + std::string(function_name(ifunc));
}

// Removes the error-list entries from position FIRST on (the entries of the current call).
void drop_list_entries(int first) {
  auto& g = data::CGEN56;
  if (!g.ERRCOD.allocated() || !g.ERRTXT.allocated()) return;
  for (int k = std::max(first, 1); k <= g.NERRLS && k <= g.ERRCOD.size(); ++k) {
    g.ERRCOD(k) = 0;
    for (int l = 1; l <= g.ERRTXT.extent(1); ++l) g.ERRTXT(l, k) = base::C256();
  }
  g.NERRLS = std::min(g.NERRLS, std::max(first - 1, 0));
}

// One call of EQUIL: the inflow vectors, targets and the points it solves.
class Equil {
 public:
  Equil(int ifunc, double tc, double p, base::ArrayRef<double, 1> fin, double& spec1, double& spec2,
        double spec3, base::ArrayRef<double, 1> stream, base::ArrayRef<double, 1> y,
        base::ArrayRef<double, 1> scale, int& ierr)
      : f_(ifunc), tc_(tc), p_(p), fin_(fin), spec1_(spec1), spec2_(spec2), spec3_(spec3),
        stream_(stream), y_(y), scale_(scale), ierr_(ierr) {}

  void run();
  // The set-up of the call: inflow vectors, calculation type, targets; false when the call is
  // refused or its state cannot be solved (IERR and the error list then say why).
  bool prepare() { return prepare(false); }
  double fraction() const { return a_; }
  int adjusted() const { return k_; }
  int function() const { return f_; }
  double enthalpy() const { return enthalpy_; }
  double volume() const { return volume_; }
  base::ArrayRef<double, 1> fixed_stream() const { return F_; }
  base::ArrayRef<double, 1> adjusted_stream() const { return A_; }

 private:
  int status() const { return e_.NERR; }
  // With DEFER_ZERO, the stream vector is cleared by the first solve (CELLEQ clears the same
  // entries before it writes any), or where the call ends or reads it without one.
  bool prepare(bool defer_zero);
  // Solves one point at the temperature TC (C) and the pressure P_ with the current settings.
  void solve(double tc) {
    // The solves a call may make again after judging solves are recorded: those of the functions
    // whose liquid is judged by its split, from above the water's critical temperature only (see
    // answer_liquid_stands), and those of the functions whose answers the plain points judge.
    recorded_ = (split_judged() && tc + 273.15 > kWaterCriticalTemperature) || f_ == 4 || f_ == 5 || f_ == 13 ||
                f_ == 14 || f_ == 18 || f_ == 19;
    if (recorded_) record_solve(tc);
    double vol = 0.0;
    if (engine::point_routine != nullptr) {
      settle_stream();
      engine::zeroed_species_vector = nullptr;
      engine::point_routine(tc, p_, F_, A_, Z_, 0.0, enthalpy_, 0.0, volume_, a_, vol, found_, stream_,
                            y_, 0, 0, prof_, lstrm_, scale_);
      return;
    }
    CELLEQ(tc, p_, F_, A_, Z_, 0.0, enthalpy_, 0.0, volume_, a_, vol, found_, stream_, y_, 0, 0,
           prof_, lstrm_, scale_);
    stream_pending_ = false;
  }
  // A solve of the searches of function 19 after its first solve: a solve that ended all vapour
  // leaves the vapour fill's switches on (vapour only, no organic liquid), and every later solve
  // of the call would then look for a vapour alone and fail wherever a liquid forms. Each starts
  // with the phase switches that the call set.
  void retry_solve(double tc) {
    fresh_search_pass(noor_);
    solve(tc);
  }
  void failure_path(std::string_view text = "THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.");
  // The caller asked the computation to stop (status 54): the call ends with IERR 1.
  bool halted() {
    if (status() != 54) return false;
    ierr_ = 1;
    return true;
  }
  // The failure path, unless the caller stopped the computation.
  void fail_unless_halted(std::string_view text = "THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.") {
    if (!halted()) failure_path(text);
  }
  // Whether the solved point meets what the function specifies: a finite state inside the
  // models' range, the volume target of functions 18 and 21, the enthalpy target of functions
  // 12, 19 and 21, the vapour amount of functions 2, 3 and 6 to 9, an aqueous liquid for the pH of
  // functions 13 and 14, no liquid for function 24.
  bool specification_met() const;
  // Function 18: whether the solved point holds every inflow but the adjusted one as the caller
  // gave it (the inflow variables of the model, where it has them).
  bool fixed_inflows_kept() const;
  // Functions 10 and 11: the largest liquid amount the feed can give, the liquid of its bubble
  // point where that holds more moles than the inflows (a liquid of ions); the sum of the inflows
  // otherwise (where the bubble point does not solve, the caller's target). TC in C.
  double liquid_capacity(double tc);
  // The distance from a vapour amount GIVEN (the target of functions 2, 3 and 6 to 9) within
  // which a point meets it (see specification_met).
  double vapour_tolerance(double given) const;
  // Whether the phases of a point with the vapour and an organic liquid are those found at its
  // temperature and pressure: beside both liquids, the vapour solved with the fugacity
  // coefficients of the cubic equation of state; without the aqueous liquid, a vapour that
  // condenses no water (true for any other point).
  bool phases_agree() const;
  // Whether the aqueous liquid of an answer on a Pitzer model above the water's critical
  // temperature is a liquid that can stand (see the definition). TC (C) is the temperature
  // given to function 1.
  bool answer_liquid_stands(double tc);
  // Whether the solved temperature and pressure are finite, the temperature inside the models'
  // range where the function computes it and the pressure positive where it computes that.
  bool state_finite() const;
  // The enthalpy of the solved point: the sum of its phases' enthalpies in the stream vector.
  double solved_enthalpy() const;
  bool solved() const { return status() == 0 || status() == 14 || status() == 15; }
  bool enthalpy_from_phase_boundaries(double tc);
  // The point between the phase boundaries whose vapour amount (BOUNDARY_VAPOUR_, held as
  // functions 6 and 8 hold it) met the enthalpy in the last search of
  // enthalpy_from_phase_boundaries, which the function's own solve starts from (empty where
  // none did).
  std::vector<double> boundary_point_;
  double boundary_vapour_ = 0.0;
  // Function 19 where the answer of its own solve from that point does not stand: the point
  // itself, solved again with its vapour amount held. True where it solves and meets the
  // enthalpy (to be judged).
  bool boundary_point_again(double tc);
  // Function 24 where the vapour-only solve cannot tell whether a liquid forms: on a model with
  // an organic liquid (its aqueous check takes the organic liquid as its reference phase when
  // that is the larger, and pure water then passes for that liquid), and on a model without
  // vapour species (no vapour state exists at all). The point without the request shows
  // whether any liquid, aqueous or organic, forms. True when the call has ended (failed, or
  // aborted); false with the vapour-only point solved again.
  bool liquid_forms(double tc);
  // Functions 21, 18 and 19 where the solve from the caller's start fails: the temperature and
  // pressure, the adjusted inflow, or the pressure for the target along a simpler solve's points.
  bool volume_along_pressure(double tc, double p0);
  // Function 21: the enthalpy's point at the pressure P from the temperature T (C), T moved to
  // the point's and V its volume; false where it does not solve.
  bool enthalpy_point(double P, double& T, double& v);
  // Function 21: the lowest pressure PE (and its temperature TE, C) down to which the
  // enthalpy's points boil, from the point with vapour B; false where the call is aborted.
  bool boiling_edge(const std::vector<double>& b, double& te, double& pe);
  // Function 21: the search along the pressure from the function's own answer (where it has one:
  // a liquid's pressure is left open by the solve's tolerance on the volume) or from the
  // caller's start, the liquid preferred to three phases beside a solid with the same volume
  // and enthalpy. True where the call has ended (IERR 0 with the answer in place, or aborted).
  bool volume_and_enthalpy(double tc);
  // Whether the solved point's enthalpy meets the enthalpy given (functions 12, 19 and 21).
  bool enthalpy_met() const;
  // Whether a solid species of the point holds an amount.
  bool solid_present() const;
  // The plain point (function 1) with the adjusted inflow at A, the function's inflow code
  // IVOLUM restored after it; true where it solved.
  bool plain_point_at_inflow(double A, double tc);
  // Function 16: whether no liquid stands at the temperature and pressure beside the solid. The
  // plain point with the adjusted inflow as large as all the others together (for the salts of
  // the shipped models several times what saturates the water) holds the solid beside its
  // saturated liquid where a liquid stands there; a saturated liquid boils last of the liquids
  // of that feed, so where that point holds the solid without any liquid, none stands. False
  // where that point does not solve or holds no solid (nothing is known then).
  bool no_liquid_for_solid(double tc);
  bool volume_along_inflow(double tc);
  // Function 18: whether the answer, a point without the second liquid on a model that has one,
  // is the state of the plain point at the inflow it found (see the definition). The answer is
  // in place again, solved again from itself, when it stands; any other answer stands as solved.
  bool volume_answer_holds(double tc);
  // Function 17 where the solve from the caller's start misses: the adjusted inflow for the
  // species value along the plain points at the temperature and pressure.
  bool species_value_along_inflow(double tc);
  // Function 13 where the solve from the caller's start fails, or functions 13 and 14 where
  // the answer does not stand: the pressure (13) at the temperature, or the temperature (14) at
  // the pressure, for the pH along the plain points.
  bool ph_along_plain_points(double tc);
  // Function 19 where the solve from the caller's start fails: the pressure for the target along
  // the plain points at the temperature, from the pressure in hand, the enthalpy taken to fall
  // as the pressure rises; with FROM_CALLERS_START, from the caller's pressure in the direction
  // that the plain points there show.
  bool enthalpy_along_pressure(double tc, bool from_callers_start = false);
  // Function 12 where the solve from the caller's start fails: the temperature for the target
  // along the plain points at the pressure.
  bool enthalpy_along_temperature(double tc);
  // Functions 13 and 14: whether the answer is the state that the plain point at its own
  // temperature and pressure gives (see the check after the solve). The answer is in place
  // again when it stands.
  bool ph_answer_holds();
  // The check above for an answer without vapour: it fails where the plain point there holds a
  // vapour; where it stands, the call's own last solve is made again from its start, and gives
  // the answer back as it was.
  bool liquid_ph_answer_holds();
  // Functions 13 and 14: whether the state in hand holds the pH given, to the tolerance within
  // which the search along the plain points places it.
  bool ph_met() const {
    const double target = spec1_, ph = model_value("PH");
    return std::isfinite(target) && std::isfinite(ph) && std::abs(ph - target) <= 1e-9 * std::max(std::abs(target), 1.0);
  }
  // Whether the pH given lies between those of the plain points 1e-8 either side of the
  // answer's temperature (function 14) or pressure (function 13): the state that holds it is
  // the answer's to the precision of the solve (the plain points overwrite the answer in hand).
  bool ph_between_plain_points(const std::vector<double>& answer);
  // The judgement of a pH answer by the plain point at its own temperature and pressure (just
  // solved): its pH is the one given, or, where the pH moves fast with the computed variable,
  // the plain points beside the answer bracket it.
  bool plain_point_holds_ph(const std::vector<double>& answer) { return ph_met() || ph_between_plain_points(answer); }
  // What the last solve of a pH function (or of function 1 or 18) started from, so that its
  // answer can be solved again the same way after a judging solve has moved the solver's start.
  struct SolveStart {
    double tc = 0.0, p = 0.0, vapour = 0.0, liqtgt = 0.0, enthalpy = 0.0, volume = 0.0, a = 0.0;
    int ninit = 0, iflash = 0, ivonly = 0, noor = 0, nova = 0;
    std::vector<double> y, bstsav, bstorg;
  };
  SolveStart last_start_;
  // Whether the last solve was recorded in last_start_.
  bool recorded_ = false;
  // The functions whose answer's liquid is judged by whether it would split: those that take
  // the inflows as given and hold no pH target.
  bool split_judged() const { return (f_ >= 1 && f_ <= 12) || f_ == 19 || f_ == 20 || f_ == 21; }
  void record_solve(double tc) {
    SolveStart& r = last_start_;
    r.tc = tc;
    r.p = p_;
    r.vapour = s_.VAPOR;
    r.liqtgt = e_.LIQTGT;
    r.enthalpy = enthalpy_;
    r.volume = volume_;
    r.a = a_;
    r.ninit = c_.NINIT;
    r.iflash = c_.IFLASH;
    r.ivonly = e_.IVONLY;
    r.noor = e_.NOOR;
    r.nova = e_.NOVA;
    r.y.assign(y_.data(), y_.data() + y_.size());
    r.bstsav.assign(c_.BSTSAV.begin(), c_.BSTSAV.end());
    r.bstorg.assign(e_.BSTORG.begin(), e_.BSTORG.end());
  }
  // A solve again from what the solve R started from.
  void repeat_solve(const SolveStart& r) {
    p_ = r.p;
    s_.VAPOR = r.vapour;
    e_.LIQTGT = r.liqtgt;
    enthalpy_ = r.enthalpy;
    volume_ = r.volume;
    a_ = r.a;
    c_.NINIT = r.ninit;
    c_.IFLASH = r.iflash;
    e_.IVONLY = r.ivonly;
    e_.NOOR = r.noor;
    e_.NOVA = r.nova;
    std::copy(r.y.begin(), r.y.end(), y_.data());
    if (c_.BSTSAV.size() == static_cast<std::ptrdiff_t>(r.bstsav.size()))
      std::copy(r.bstsav.begin(), r.bstsav.end(), c_.BSTSAV.begin());
    if (e_.BSTORG.size() == static_cast<std::ptrdiff_t>(r.bstorg.size()))
      std::copy(r.bstorg.begin(), r.bstorg.end(), e_.BSTORG.begin());
    solve(r.tc);
  }
  // Function 12's answer where it is all vapour: true where the plain point at its temperature
  // and pressure has a liquid (that point is then the state solved; true as well where the run
  // is aborted there); false otherwise, with the answer solved again from itself.
  bool condenses_at_answer();
  // The phase amounts (vapour, first liquid, second liquid) of the plain point at the temperature
  // TC (C) and the pressure P from a fresh start with the call's phase switches; false where it
  // does not solve.
  bool plain_phases(double tc, double P, double& vap, double& liq, double& liq2);
  // The species vector of the answer in hand, kept while plain points judge it.
  std::vector<double> keep_answer() const;
  void load_answer(const std::vector<double>& answer);
  // The kept answer solved again from itself with the function's own settings (the plain points
  // that judged it overwrote the model's state); true when it solves and meets the target.
  // FROM_ITSELF_ONLY: without the further starts that bring a searched answer back.
  bool solve_again(const std::vector<double>& answer, bool from_itself_only = false);
  // Functions 2 and 3 on a model with an organic liquid: whether the answer, a bubble point
  // without the second liquid, is the model's state, judged by the plain point at its
  // temperature and pressure. Where that point holds a second liquid, the bubble point is solved
  // again from it, and the state found is judged in turn. True with the answer (or the state
  // found) in place.
  bool second_liquid_answer_holds();
  // Functions 6 to 9: whether the answer, a vapour beside one liquid of a model with an organic
  // liquid, agrees with the plain points beside it. The answer is in place again when it stands.
  bool vapour_answer_holds();
  // Function 2: whether the answer, a bubble point beside the second liquid, has vapour in the
  // plain point below its pressure. The answer is in place again when it stands.
  bool bubble_answer_holds();
  // Functions 2 and 3: whether the answer holds its incipient vapour; an answer without it is
  // solved again from itself with a larger trace of vapour. The answer is in place when it does.
  bool bubble_vapour_present(double tc);
  // Function 3 on a model with an organic liquid: whether the answer, a bubble point without the
  // second liquid, has no vapour in the plain point below its temperature. The answer is in place
  // again when it stands.
  bool bubble_temperature_answer_holds();
  // Functions 2 and 3: whether the answer's vapour, on the cubic equation, is the lowest vapour
  // against the liquids beside it (no other vapour on a real root lies below their tangent plane).
  bool bubble_vapour_lowest() const;
  // Function 2 on a model with the second liquid and the cubic equation's vapour, where the solve
  // missed: the bubble point beside both liquids from the plain points along the pressure (see
  // the definition). True with an answer in place that meets the target.
  bool three_phase_bubble_along_pressure(double tc);
  // Whether the vapour of the plain points 0.1 % either side of the answer's temperature (where
  // the function computes it) or pressure brackets TARGET (within TOL): no less on the side of
  // more vapour, no more on the other (MORE_SIDE_ONLY: that side only). The answer is in place
  // again when it stands.
  bool plain_points_bracket(double target, double tol, bool more_side_only = false);
  // The quantity of the plain points that a bracket compares with the target: the vapour amount,
  // which rises with the temperature and falls as the pressure rises, or the enthalpy, which
  // need not move one way with the pressure (a concentrated brine's enthalpy rises there as the
  // vapour takes its water).
  enum class Bracketed { Vapour, Enthalpy };
  // The judgement of plain_points_bracket on the answer in hand, which the plain points leave
  // overwritten. For the enthalpy, the target must lie between the values of the two sides
  // (within TOL, in either order).
  bool plain_points_bracket_once(double target, double tol, bool more_side_only,
                                 Bracketed quantity = Bracketed::Vapour);
  // Functions 4, 5 and 19: whether the answer, a dew point (a trace of liquid beside the vapour)
  // or the state of an enthalpy, is the state that the plain points beside it give: the vapour
  // amount (dew points) or the enthalpy (function 19) of the plain points 0.1 % either side of
  // the computed temperature or pressure bracket the answer's. The answer is in place again,
  // solved once more from what its own last solve started from, when it stands.
  bool target_answer_holds();
  // Functions 4 and 5 where the answer does not stand: whether the cause is a salt that the
  // vapour does not carry (the vapour holds water alone, the answer's liquid holds ions and no
  // solid stands beside it), so that no trace of liquid can hold the salt and the feed has no
  // dew point. Read off the answer in hand, before it is judged.
  bool salt_without_dew_point() const;
  // Whether the state in hand is the kept answer (temperature and pressure to 1e-6 of theirs,
  // phase amounts to 1e-6 of the feed, or to twice the tolerance of a vapour amount given).
  bool same_state(const std::vector<double>& answer) const;
  // Functions 6 to 9 where the solve from the caller's start fails: the temperature (7, 9) or
  // the pressure (6, 8) for the vapour amount along the plain points.
  bool vapour_along_plain_points(double tc);
  // Function 3 where the solve from the caller's start fails: the solve again from the first
  // temperature below the start (5, 10, 20 K lower and so on) whose plain point holds no
  // vapour, and where that one does not solve, from the next such below. True when a solve
  // succeeds. BELOW: the highest of those temperatures (TC where none).
  bool bubble_temperature_from_below(double tc, double& below);
  // Function 5 where the refinement on the vapour amount fails: the temperature whose dew
  // pressure (a trace of liquid, the pressure computed) is the pressure given, by a secant from
  // TC. True with that point in place.
  bool dew_temperature_along_dew_pressure(double tc);
  // Function 3 where its own solve misses: the temperature whose bubble pressure (the trace of
  // vapour held, the pressure computed) is the pressure given, by a secant from TC. True with
  // that point in place.
  bool bubble_temperature_along_bubble_pressure(double tc);
  // The secant on the temperature (K) behind both: MISS(T, g) solves the point at T and gives
  // the logarithm of its pressure over the one given (false where it does not solve); from TC
  // (C), true where g falls within 1e-10, that point in place.
  template <class Miss>
  bool temperature_along_pressure(double tc, Miss miss);
  // The dew pressure at TC with a trace of liquid held, from a start at P: directly, or
  // stepping down from a larger liquid. True with that point in place.
  bool dew_pressure_of_trace(double tc, double P);
  // Functions 4 and 5 where the answer does not stand: the dew point from the plain points along
  // the pressure (4) or the temperature (5) at the caller's other one. The points step from the
  // answer refused towards more vapour until one holds no liquid, and the bracket between it and
  // the last one with a liquid is halved until that one's liquid is the function's trace. The
  // dew solves of a trace may hold another root there: water 0.07 and n-hexane 0.09 mol at 132 C
  // ended at 7.8608 atm, above the bubble pressure of 7.2681 atm, from every start, the plain
  // point just above the dew pressure of 6.6249 atm included. True with the plain point at the
  // bracket's end with the liquid in place (to be judged), its liquid no more than a thousandth
  // of the vapour, the dew refinement's own limit.
  // REFUSED: the pressure (atm) or temperature (K) of the answer refused.
  bool dew_along_plain_points(double tc, double refused);
  template <class FirstTrial, class ValueAt, class Own>
  bool target_search(double target, double tol, bool rising, double x0, double xmax, FirstTrial first_trial,
                     ValueAt value_at, Own own);
  void zero_stream() {
    for (int k = 1; k <= lstrm_; ++k) stream_(k) = 0.0;
    stream_pending_ = false;
  }
  // The stream vector's clear, where prepare left it to the first solve.
  void settle_stream() {
    if (stream_pending_) zero_stream();
  }
  // Entry k of the stream vector as the caller will see it.
  double stream_at(int k) const { return stream_pending_ ? 0.0 : stream_(k); }
  bool refuse(int code, std::string_view text) {
    ierr_ = code;
    add_list_entry(text, f_);
    zero_stream();
    return true;
  }
  bool setup_function();
  void generic();
  void water_saturation();
  void salt_point();
  void dew_refinement();
  double model_value(std::string_view name) const { return vars::by_name(name); }
  void added_amount() {
    const double given = (f_ >= 15 && f_ <= 17 && k_ >= 1) ? fin_(k_) : 0.0;
    e_.ADDAMT = found_ - given - (f_ == 16 ? c_.FIXVAR : 0.0);
  }

  data::CENGIN_t& e_ = data::CENGIN;
  data::CTRA2A_t& c_ = data::CTRA2A;
  data::CSETUP_t& s_ = data::CSETUP;
  int f_;
  double tc_, p_;
  base::ArrayRef<double, 1> fin_;
  double& spec1_;
  double& spec2_;
  double spec3_;
  base::ArrayRef<double, 1> stream_, y_, scale_;
  int& ierr_;
  bool stream_pending_ = false;
  // A failure of a first try that a second one follows: the call's status only, no report.
  bool quiet_failure_ = false;
  int ni_ = 0, S_ = 0, lstrm_ = 0, k_ = 0, list_mark_ = 0;
  // The no-organic switch as the call set it (function 23, or SPEC3).
  int noor_ = 0;
  double total_ = 0.0, a_ = 1.0, found_ = 0.0, enthalpy_ = 0.0, volume_ = 0.0;
  // The vapour amount that functions 6 to 9 give (the module value VAPOR is the solve's start
  // and the fills overwrite it).
  double vapour_ = 0.0;
  // The calculation type and the vapour amount as the function's row set them.
  int flash_ = 0;
  double vapour_set_ = 0.0;
  // The caller's pressure.
  double p_start_ = 0.0;
  // Whether a search takes the point it found where the function's own solve from there comes
  // to another state.
  bool keep_found_state_ = false;
  // The relative width of a bracket within which a search takes its better end (0: none).
  double search_width_ = 0.0;
  // Whether a search whose start does not solve tries the starts below it before those above.
  bool starts_below_first_ = false;
  // Function 21: the species vector of the point with vapour whose volume came nearest the
  // target in the last search along the pressure (empty where none solved), and its miss.
  std::vector<double> nearest_boiling_;
  double nearest_boiling_miss_ = 0.0;
  // Function 21: the enthalpy's points follow the liquid from their start, each within
  // kBranchStep (K) of the temperature it starts from.
  bool liquid_branch_ = false;
  static constexpr double kBranchStep = 10.0;
  // Function 21: the enthalpy's points of the call that did not solve (pressure, start
  // temperature, liquid branch) and the status each ended with. The searches and restarts of
  // one call try the same pressures from the same temperature again (a search's start and its
  // direction's point, a restart's halved and doubled starts), and a point that failed once
  // fails again: water 55.508 with 4.8e-6 mol of NaCl on the Pitzer model, 2.05e-5 m3 and
  // -72,003 J given (an enthalpy no pressure reaches), failed 24 points of 0.13 s at 16
  // pressures (3.0 s; now 0.9 s).
  struct FailedPoint {
    double p, t;
    bool liquid_branch;
    int status;
  };
  std::vector<FailedPoint> failed_points_;
  // The inflow vectors F, A, Z (an entry per input species) and the profile entry of the call,
  // views of one block of zeros made at the call's set-up.
  base::Array<double, 1> vectors_;
  base::ArrayRef<double, 1> F_, A_, Z_, prof_;
};

void Equil::failure_path(std::string_view text) {
  ierr_ = 3;
  zero_stream();
  if (quiet_failure_) return;
  if (e_.IBLKMS != 0 && !IS_FLOWSHEET()) BLERRP(3, f_, 0, 0.0, 0.0, function_name(f_), "");
  add_list_entry(text, f_, true);
}

double Equil::solved_enthalpy() const {
  double h = 0.0;
  for (const int k : {2, 4, 6, 8}) h += stream_at(c_.IGC(k) + 4);
  return h;
}

bool model_values_finite() {
  const auto& kv = data::CSOL3L.KV;
  const auto& av = data::CSOL3L.AV;
  if (!kv.allocated() || !av.allocated()) return true;
  // The model's variables: the columns after them hold no value position of this layout
  // (and reading them would bring every page of the table in).
  const int nv = std::min<int>(static_cast<int>(kv.extent(2)), data::CSOL3L.N.allocated() ? data::CSOL3L.N(1) : 0);
  for (int iv = 1; iv <= nv; ++iv) {
    const int pos = kv(8, iv);
    if (pos >= 1 && pos <= av.size() && !std::isfinite(av(pos))) return false;
  }
  return true;
}

double Equil::vapour_tolerance(double given) const {
  const double smaller = std::min(given, total_ - given);
  const double slack = smaller < 1e-7 * total_ ? 2e-6 * total_ : std::min(2e-6 * total_, 1e-2 * smaller);
  return 1e-3 * smaller + slack;
}

bool Equil::state_finite() const {
  const double T = y_(S_ + 1), P = y_(S_ + 2);
  if (!std::isfinite(T) || !std::isfinite(P)) return false;
  if (computes_temperature(f_) && (T < kLowestTemperature || T > kHighestTemperature)) return false;
  // Beside the pole of the Pitzer temperature functions at 680 K their values are huge and the
  // Debye-Hueckel slope turns negative: a solve there converges to states of no meaning (water
  // with 1 mol of NaCl at 406.86 C and 100 atm ended as a brine of pH 3495, its hydrogen ion's
  // activity below the smallest double, and was returned as found). An aqueous liquid at such
  // a temperature is no state of the model; the call notes the temperature for its message.
  if (y_(S_ + 4) > 0.0 && !pitzer_slope_positive(T)) {
    engine::negative_slope_temperature = T;
    return false;
  }
  return takes_pressure(f_) || P > 0.0;
}

bool Equil::specification_met() const {
  if (!state_finite()) return false;
  const double liquid = y_(S_ + 4) + y_(2 * S_ + 6);
  // The total volume (m3) of a volume target.
  if (f_ == 18 || f_ == 21) {
    const double v = stream_at(c_.IGC(10) + 3);
    if (!(std::abs(v - volume_) <= 1e-6 * std::abs(volume_))) return false;
  }
  // The inflows that function 18 does not adjust are the caller's: with halite allowed, water
  // 55.508 and NaCl 10 mol at 25 C and 1 atm, 1.1056e-3 m3 given, the solve of the water inflow
  // ended with IERR 0 at 61.19 mol of pure water, the NaCl inflow gone (its variable 0, Na+
  // 7.8e-14), where the plain point with 55.50 mol of water holds that volume beside halite.
  if (f_ == 18 && !fixed_inflows_kept()) return false;
  // The species vector's vapour is the model's "V": where the volume step of a point that ended
  // all vapour scales the stream and species vectors as a whole to the given volume, every
  // inflow is scaled, not the adjusted one, and the model's variables keep the unscaled point.
  // Water 38.8556 (searched) with 7.2653102 mol of n-hexane at 73.6981 C and 0.0129078 atm,
  // 138.4001572 m3 given: IERR 0 with a vapour of water and n-hexane both scaled by 1.361 from
  // that start, "V" 46.12 mol beside a species vector of 62.77, where the plain point with
  // 55.508 mol of water holds that volume.
  if (f_ == 18 && s_.NVPTR > 0) {
    const double v = vars::value(s_.NVPTR), vy = y_(S_ + 3);
    if (!(std::abs(v - vy) <= 1e-6 * std::max(std::abs(v), std::abs(vy)) + 1e-12 * total_)) return false;
  }
  // The same scaling of a point without the aqueous liquid that ended with the second liquid:
  // the stream's second-liquid and totals rows are scaled, the model's "TOTO" keeps the point
  // solved. Water 0.0008099 mol (searched) with 0.0069688 mol of n-hexane at 355.872 C and
  // 197.937 atm, 2.6374305e-6 m3 given: IERR 0 at the caller's water inflow, a second liquid
  // of 0.0078407 mol in the stream beside "TOTO" 0.0077787 and a model volume of 2.6166e-6 m3,
  // where the plain point with 0.001157 mol of water holds that volume. With the n-hexane
  // searched instead, every start other than the answer came back so.
  if (f_ == 18 && s_.NTOPT > 0) {
    const double l = stream_at(c_.IGC(8) + 1), t = vars::value(s_.NTOPT);
    if (l > 0.0 && !(std::abs(l - t) <= 1e-6 * std::max(std::abs(l), std::abs(t)) + 1e-12 * total_)) return false;
  }
  switch (f_) {
    case 10: case 11: {
      // The liquid amount given, beside vapour. The clamp of the target keeps a trace of vapour.
      const double l = model_value("LIQMOL");
      return y_(S_ + 3) > 0.0 && std::abs(l - e_.LIQTGT) <= 1e-6 * e_.LIQTGT;
    }
    case 12: case 19: case 21:
      return enthalpy_met();
    case 6: case 7: case 8: case 9: {
      // The vapour amount given. The fills without the aqueous phase meet it within 1e-3 of the
      // smaller phase, and keep at least 1e-7 of the feed in either phase; a point that ends
      // with another amount (all vapour) is no answer. The check goes beyond the function's own
      // settings: such a point was reported found.
      // A point without vapour holds none of it, whatever that slack: water with 0.0102 mol of
      // n-hexane at 59.79 atm, 1.09e-5 mol of vapour given (less than 2e-6 of the feed), came
      // back from function 7 as the two liquids without vapour at 494.58 K with IERR 0, where
      // function 1 holds that vapour at 502.96 K.
      // Above the fills' floor that slack is at most 1 % of the smaller phase: 1.124e-5 mol of
      // vapour passed for 1.092e-5 given (the same feed from 240 C, 502.978 K for 502.960 K).
      const double v = y_(S_ + 3);
      return std::isfinite(v) && v > 0.0 && std::abs(v - vapour_) <= vapour_tolerance(vapour_);
    }
    case 2: case 3: {
      // The trace of vapour of a bubble point. A plain point that the check of the answer
      // solved is no bubble point: water with 0.4978 mol of n-hexane at 212.80209 C came back
      // from function 2 with IERR 0 as 0.736 mol of vapour at 44.753 atm, the plain point there.
      const double v = y_(S_ + 3);
      return std::isfinite(v) && std::abs(v - vapour_set_) <= vapour_tolerance(vapour_set_);
    }
    case 17: {
      // The species value given. With halite allowed, water 50 and NaCl 12 mol at 90 C and 1 atm,
      // the chloride ion's value of the saturated brine (0.0957744) given and the water inflow
      // computed, came back with IERR 0 at 1176 mol of water, the chloride ion at 0.01.
      // A species of a phase that the point does not hold has no value there, whatever its
      // variable keeps: water 0.5 with n-butane at 25 C and 1 atm, the vapour's n-butane fraction
      // given and the n-butane computed, came back with IERR 0 at 1.05e-5 mol of it, the water
      // all liquid and no vapour. The vapour species follow water.
      const int sp = c_.NFIXVA;
      if (sp >= 2 && sp <= data::CSOL2A.NP + 1 && !(y_(S_ + 3) > 0.0)) return false;
      if ((sp == 1 || data::CSOL2E.IAQ(sp) != 0 || data::CSOL2E.IION(sp) != 0) && !(y_(S_ + 4) > 0.0)) return false;
      const double x = species::x(sp);
      return std::isfinite(x) && std::abs(x - c_.FIXVAR) <= 1e-6 * std::abs(c_.FIXVAR);
    }
    case 13: case 14: case 15:
      // A pH needs the aqueous liquid. Function 15 raises its inflow tenfold at each failed try
      // and may end all vapour: water with n-hexane at 282.902 C and 107.197 atm, the pH of the
      // liquid given, came back with IERR 0 at 177.9 mol of n-hexane and no liquid ("PH" 0).
      return status() != 14 && y_(S_ + 4) > 0.0;
    case 16:
      // A solid's precipitation point lies in the liquid it precipitates from. Without a liquid
      // the point holds the solid's trace as given but leaves the adjusted inflow where it
      // started, the species vector and the inflow variable apart: water 55.508 mol at
      // 220.977 C and 0.0572929 atm, the NaCl inflow for a trace of halite computed from
      // 0.00102197 mol, came back all vapour with IERR 0 and 5.55e-7 mol of halite, "NACLIN"
      // still 0.00102197, where function 1 with that inflow does not solve.
      return liquid > 0.0;
    case 24:
      return liquid == 0.0 && stream_at(c_.IGC(2) + 1) == 0.0 && stream_at(c_.IGC(8) + 1) == 0.0;
    default:
      return true;
  }
}

// The phases of a point with a given vapour amount, against those that the estimate, the
// aqueous-phase check and the water-free fill find at its temperature and pressure. These judge
// the vapour by the cubic equation of state; the solve of the three phases holds it by the
// model's own vapour equations. Where the model's coefficients differ from the equation's, the
// two place the three phases at different temperatures: water 0.2 and n-hexane 0.8 mol at 1 atm
// (an ideal vapour in the model's equations) held 0.3 to 0.9 mol of vapour beside both liquids
// at 62.3995 C, where the point at that temperature is all vapour and the two liquids stand
// without vapour up to 61.563 C; no state holds such a vapour amount. Without the aqueous
// liquid, the water-free fill's vapour over the hexane liquid at 61.5603 C (0.955 mol) holds
// water above saturation by the coefficients the fill solved it with: the water condenses, and
// the point at that temperature is the two liquids.
bool Equil::phases_agree() const {
  const bool aqueous = y_(S_ + 4) > 0.0, organic = y_(2 * S_ + 6) > 0.0;
  const int np = data::CSOL2A.NP;
  if (!(y_(S_ + 3) > 0.0) || np < 1 || (aqueous && !organic)) return true;
  const double T = y_(S_ + 1), P = y_(S_ + 2);
  const std::size_t n = static_cast<std::size_t>(np);
  std::vector<double> y(n, 0.0), solved(n, 0.0);
  for (int i = 1; i <= np; ++i) {
    const std::size_t u = static_cast<std::size_t>(i - 1);
    const int iy = phases::y_var(i);
    y[u] = iy > 0 ? vars::value(iy) : 0.0;
    // The logarithm of the fugacity coefficient the point was solved with; a species without
    // that variable is solved as an ideal gas.
    const int ay = phases::fugacity_var(phases::vapour_base(i + 1));
    solved[u] = ay > 0 ? vars::value(ay) : 0.0;
  }
  if (!aqueous) {
    // The water of the vapour at the activity y phi P K (ln K as the point holds it): above 1
    // (the vapour check's margin) it condenses.
    for (int i = 1; i <= np; ++i) {
      const std::size_t u = static_cast<std::size_t>(i - 1);
      const std::string base = phases::vapour_base(i + 1);
      bool has_k = false;
      const double lnk = base == "H2O" ? phases::vapour_ln_k(base, &has_k) : 0.0;
      if (!has_k || !(y[u] > 0.0) || !(P > 0.0)) continue;
      const double ln_activity = std::log(y[u]) + solved[u] + std::log(P) + lnk;
      if (ln_activity > std::log(static_cast<double>(1.00002f))) return false;
    }
    return true;
  }
  std::vector<double> phi(n, 0.0);
  double z = 0.0, hdep = 0.0, sdep = 0.0;
  int ierr = 0;
  SRKF(T, P, y.data(), 2, 2, phi.data(), z, hdep, sdep, ierr);
  if (ierr < 0) return false;
  for (std::size_t u = 0; u < n; ++u) {
    if (!(y[u] > 0.0)) continue;
    if (!(phi[u] > 0.0) || !(std::abs(std::log(phi[u]) - solved[u]) <= 1e-6)) return false;
  }
  return true;
}

// Above the water's critical temperature the Pitzer terms, far beyond their fitted range and
// near their pole at 680 K, dissociate the water of a brine without bound, and an answer's
// liquid there may hold its water at a higher activity as water leaves it, its dissociation
// receding (the water's chemical potential falls as water is added): such a liquid lowers its
// Gibbs energy by splitting, and is no equilibrium. The vapour check cannot see it, for the
// liquid's water lies below the vapour's activity, and the test of the liquid beside a vapour
// scales the solutes as they are, the water's dissociation held. Water 55.508 with 5.59 mol of
// NaCl (halite flagged out) at 0.78 atm came back at 674.26 K as 78.73 mol of such a liquid
// alone (12 mol of the water dissociated) with IERR 0, where the vapour beside a concentrated
// brine (29.76 mol of vapour, 38.90 of liquid) solves the same equations at a Gibbs energy 1.54
// RT lower; at 674.12 K that liquid even held its water 3.5 % above the vapour's activity; and
// from a start with a part of its water as vapour the same call ended with 9.88 mol of vapour
// over a liquid of that kind, the state of highest Gibbs energy between the two. The answer is
// judged by its liquid alone with 0.1 % more water, the vapour held out, solved from the answer:
// the liquid's water activity must not fall. Where that point does not solve, or solves to
// another branch, nothing is judged. The functions that compute the temperature reach such
// states too: function 11 from 401.85 C with 64.89 mol of liquid given came to 10.03 mol of
// vapour at 674.2617 K over such a liquid, and the bubble temperature of water with 0.76 mol of
// NaCl at 280 atm (the KCl-NaCl model) to 667.21348 K, where function 1 refuses the liquid.
bool Equil::answer_liquid_stands(double tc) {
  if (!split_judged() || data::CSOLRD.IPZMOD < 1 || data::CSOL127.MSESW == 1 || e_.NOVA != 0 || s_.NVPTR <= 0) return true;
  if (data::CSOL2A.NP != 1 || phases::vapour_base(2) != "H2O" || ni_ < 1 || !(A_(1) > 0.0)) return true;
  // Function 1 at the temperature given; the others at the answer's own temperature and pressure.
  if (f_ != 1) tc = y_(S_ + 1) - 273.15;
  if (!(tc + 273.15 > kWaterCriticalTemperature) || !(y_(S_ + 4) > 0.0)) return true;
  const int ix = phases::concentration_var("H2O"), ia = phases::activity_var("H2O");
  if (ix <= 0 || ia <= 0 || s_.NLIQPT <= 0) return true;
  const double lnaw = vars::value(ix) + vars::value(ia), liquid = vars::value(s_.NLIQPT);
  const double vapour = std::max(y_(S_ + 3), 0.0);
  const std::vector<double> answer = keep_answer();
  const SolveStart own = last_start_;
  const bool recorded = recorded_;
  const double p_call = p_;
  // The start of the liquid's point: the answer without its vapour (the vapour holds water
  // alone, vapour species 1 being model species 2).
  std::vector<double> liquid_start = answer;
  liquid_start[static_cast<std::size_t>(S_ + 2)] = 0.0;
  liquid_start[1] = 0.0;
  const int nova = e_.NOVA;
  const double velim = s_.VELIM, water = A_(1), added = 1e-3 * (water - vapour);
  A_(1) = water - vapour + added;
  e_.NOVA = 1;
  s_.VELIM = 1.0;
  load_answer(liquid_start);
  c_.IFLASH = 0;
  // At the answer's pressure (load_answer sets it).
  retry_solve(tc);
  p_ = p_call;
  const bool judged = solved() && !(y_(S_ + 3) > 0.0) &&
                      std::abs(vars::value(s_.NLIQPT) - liquid - added) <= 1e-2 * liquid;
  const double lnaw_added = vars::value(ix) + vars::value(ia);
  A_(1) = water;
  e_.NOVA = nova;
  s_.VELIM = velim;
  // A computation stopped by the caller ends the call (false: the caller's stop is reported).
  if (status() == 54) return false;
  // The call's own solve, made again from its start, gives the answer back as it was (solved
  // again from itself it moved by some 1e-9), and leaves the next call the start it left before.
  const bool unstable = judged && lnaw_added < lnaw;
  // An answer whose last solve started below that temperature (a search of the temperature
  // from below) is solved again from itself, from the call's start or as the plain point.
  if (!recorded) return !unstable && solve_again(answer, false) && same_state(answer);
  repeat_solve(own);
  if (status() == 54 || unstable) return false;
  if (solved() && same_state(answer)) return true;
  return solve_again(answer, true);
}

// The function's row: calculation type, targets, flags; true when the call is refused.
bool Equil::setup_function() {
  const int np = data::CSOL2A.NP;
  const double tot = total_;
  if (f_ > 30 && f_ != 99) return refuse(104, "Function Number exceeds Maximum");
  if (f_ >= 2 && f_ <= 9 && np == 0) return refuse(101, "A Vapor Function was called without Vapor in the Model");
  switch (f_) {
    case 1: c_.IFLASH = 0; break;
    case 2: case 3:
      c_.IFLASH = f_ == 2 ? 1 : 2;
      s_.VAPOR = std::min(1e-10 * tot, 1e-8);
      break;
    case 4: case 5: {
      c_.IFLASH = f_ == 4 ? 7 : 8;
      e_.IDEWFL = 1;
      double liq = std::min(1e-6 * tot, 1e-6);
      liq = std::max(liq, (f_ == 4 ? 1e-10 : 1e-6) * tot);
      e_.LIQTGT = liq;
      break;
    }
    case 6: case 7:
      c_.IFLASH = f_ == 6 ? 1 : 2;
      s_.VAPOR = vapour_ = clamp(spec1_, 1e-10 * tot, 0.99999999 * tot);
      break;
    case 8: case 9:
      c_.IFLASH = f_ == 8 ? 1 : 2;
      s_.VAPOR = vapour_ = clamp(spec1_ * tot, 1e-10 * tot, 0.99999999 * tot);
      break;
    case 10: case 11:
      // The upper end of the clamp is the sum of the inflows here; a brine's liquid, its salt
      // dissociated, holds more moles than that, and generic() raises the end to the liquid of
      // the bubble point where the target lies above it.
      c_.IFLASH = f_ == 10 ? 7 : 8;
      e_.LIQTGT = clamp(spec1_, 1e-10 * tot, 0.99999999 * tot);
      break;
    case 12: c_.IFLASH = 6; enthalpy_ = spec1_; break;
    case 13: case 14:
      c_.IFLASH = f_ == 13 ? 3 : 4;
      e_.PHSPEC = spec1_;
      c_.FIXVAR = spec1_;
      break;
    case 15: case 16: case 17: {
      c_.IVOLUM = f_ == 15 ? 6 : 7;
      if (f_ == 15) {
        e_.PHSPEC = spec1_;
        c_.FIXVAR = spec1_;
        k_ = number_of(spec2_);
      } else if (f_ == 16) {
        c_.FIXVAR = 1e-8 * tot;
        c_.NFIXVA = number_of(spec1_);
        k_ = number_of(spec2_);
      } else {
        c_.FIXVAR = spec1_;
        c_.NFIXVA = number_of(spec2_);
        // The species number is tested before the inflow number.
        if (c_.NFIXVA < 1 || c_.NFIXVA > data::CSOL2A.NU)
          return refuse(103, "A Species No. is missing in a Species Specification Function");
        k_ = number_of(spec3_);
      }
      // A species or inflow number outside the model is refused here rather than indexing past
      // the model's tables in the solve (function 16 takes a species number in SPEC1).
      if (f_ == 16 && (c_.NFIXVA < 1 || c_.NFIXVA > data::CSOL2A.NU))
        return refuse(103, "A Species No. is missing in a Species Specification Function");
      if (k_ < 1 || k_ > ni_) return refuse(102, "An Inflow No. is missing in an Inflow Specification Function");
      break;
    }
    case 18:
      c_.IVOLUM = 0;
      volume_ = spec1_;
      k_ = std::max(number_of(spec2_), 1);
      if (k_ > ni_) return refuse(102, "An Inflow No. is missing in an Inflow Specification Function");
      break;
    case 19: c_.IFLASH = 5; enthalpy_ = spec1_; break;
    case 20:
      c_.IFLASH = 0;
      e_.NOVA = 1;
      s_.VELIM = 1.0;
      e_.NALSLD = -1;
      c_.NSPPT = 0;
      break;
    case 21: c_.IFLASH = 9; volume_ = spec1_; enthalpy_ = spec2_; break;
    case 22: c_.IFLASH = 0; e_.NOVA = 1; s_.VELIM = 1.0; break;
    case 23: c_.IFLASH = 0; e_.NOVA = 1; s_.VELIM = 1.0; e_.NOOR = 1; break;
    case 24: c_.IFLASH = 0; e_.IVONLY = 1; break;
    case 25: case 26: case 29: case 30:
      c_.IFLASH = f_ <= 26 ? f_ - 15 : f_ - 15;
      break;
    case 27: case 28: c_.IFLASH = f_ - 15; break;
    case 99: c_.IFLASH = 99; break;
    default: break;
  }
  // The adjusted inflow of functions 15 to 18: F holds the others, A the unit vector of k.
  if (f_ >= 15 && f_ <= 18) {
    for (int i = 1; i <= ni_; ++i) {
      F_(i) = fin_(i);
      A_(i) = 0.0;
    }
    A_(k_) = 1.0;
    if (fin_(k_) > 0.0) {
      a_ = fin_(k_);
      F_(k_) = 0.0;
      if (f_ == 15) a_ = std::max(a_, 1e-8 * tot);
    } else {
      a_ = f_ == 18 ? 1000.0 * tot : 1e-6 * tot;
    }
  }
  // Phases switched off by SPEC3.
  if (std::abs(spec3_ + 1.0) <= 0.01 || std::abs(spec3_ + 3.0) <= 0.01) {
    e_.NOVA = 1;
    s_.VELIM = 1.0;
  }
  if (std::abs(spec3_ + 2.0) <= 0.01 || std::abs(spec3_ + 3.0) <= 0.01) {
    e_.NALSLD = -1;
    c_.NSPPT = 0;
  }
  return false;
}

bool Equil::prepare(bool defer_zero) {
  auto& n = data::CSOL2A;
  ni_ = n.NI;
  S_ = data::PROBQO.MAXSPE;
  // A flowsheet host owns the abort request: it stays as the host set it.
  if (!IS_FLOWSHEET()) e_.IABORT = 0;
  e_.NERR = 0;
  e_.NITCUM = 0;
  // The whole Jacobian by perturbation only for a model that declares extra rows of its own.
  e_.IPERTJ = modelfile::control_item(21) > 0 ? 1 : 0;
  ierr_ = 0;
  c_.IFLASH = 0;
  c_.IVOLUM = 1;
  e_.IDEWFL = 0;
  // Function 99 solves with the exchange list its caller's case input gave; every other call
  // starts without one (the water saturation's own pair ends with its step).
  if (f_ != 99) s_.NXCHG = 0;
  if (f_ < 1) f_ = 1;
  list_mark_ = data::CGEN56.NERRLS + 1;
  lstrm_ = std::min<int>(4 * data::PROBQO.MAXINP + 130, static_cast<int>(stream_.size()));
  if (defer_zero) stream_pending_ = true;
  else zero_stream();
  const base::idx len = std::max(ni_, 1);
  // A second try of the call sets it up again on fresh vectors.
  if (vectors_.allocated()) vectors_.deallocate();
  vectors_.allocate(3 * len + 1);
  F_ = base::ArrayRef<double, 1>(vectors_.data(), len);
  A_ = base::ArrayRef<double, 1>(vectors_.data() + len, len);
  Z_ = base::ArrayRef<double, 1>(vectors_.data() + 2 * len, len);
  prof_ = base::ArrayRef<double, 1>(vectors_.data() + 3 * len, 1);
  total_ = 0.0;
  for (int i = 1; i <= ni_; ++i) {
    A_(i) = fin_(i);
    total_ += fin_(i);
  }
  a_ = 1.0;
  // A negative amount of an input has no meaning: the call is refused (a total of 0 or less
  // from amounts that are not negative stays "nothing is solved").
  for (int i = 1; i <= ni_; ++i) {
    if (fin_(i) < 0.0) {
      refuse(105, "An Inflow Amount is negative");
      return false;
    }
  }
  if (setup_function()) return false;
  flash_ = c_.IFLASH;
  vapour_set_ = s_.VAPOR;
  p_start_ = p_;
  // A state no solve can reach: the failure path at once (a specification value that the
  // function reads and that is not finite included).
  const bool specs_finite = (!reads_spec1(f_) || std::isfinite(spec1_)) && (!reads_spec2(f_) || std::isfinite(spec2_)) &&
                            (f_ != 17 || std::isfinite(spec3_));
  if (!std::isfinite(tc_) || !std::isfinite(p_) || tc_ <= -273.15 || !std::isfinite(total_) || !specs_finite) {
    failure_path();
    return false;
  }
  // A temperature outside the models' range, or a pressure that is not positive where the
  // function takes it as given: refused, nothing is solved.
  if (tc_ + 273.15 < kLowestTemperature || tc_ + 273.15 > kHighestTemperature) {
    refuse(106, "A Temperature is outside the Range of the Models");
    return false;
  }
  if (takes_pressure(f_) && !(p_ > 0.0)) {
    refuse(107, "A given Pressure is not positive");
    return false;
  }
  return true;
}

void Equil::run() {
  // The caller's stream vector holds zeros wherever the call did not write, however it ends.
  struct Settle {
    Equil& q;
    ~Settle() { q.settle_stream(); }
  } settle{*this};
  if (!prepare(true)) return;
  // The vapour-only request lasts as long as the call's solves.
  struct Request {
    explicit Request(bool on) { engine::vapour_only_request = {on, false}; }
    ~Request() { engine::vapour_only_request = {}; }
  } request(f_ == 24);
  if (f_ == 25 || f_ == 26 || f_ == 29 || f_ == 30) {
    salt_point();
  } else if (f_ == 27 || f_ == 28) {
    water_saturation();
  } else {
    // A temperature of a phase split or of an enthalpy (functions 7, 9, 11 and 12) searched
    // from a start above the water's critical temperature: there the plain points hold no liquid
    // of water, or, beside the pole of the Pitzer terms, a liquid of no meaning, and neither the
    // solve nor the search along the plain points reaches the boiling brine below (water with
    // 1 mol of NaCl on the Pitzer model at 0.95832 atm, 12.157 mol of vapour given from 400 C:
    // the plain point at 673.15 K gave 83.5 mol of "liquid" without vapour, the one 5 K above
    // did not solve, and the call failed where function 1 holds that vapour at 100 C; the
    // enthalpy of a dilute brine's two phases at 644 K, given from 406.84 C, ended at 867 K).
    // Where the call fails so, it is made once more from a start just below the water's critical
    // temperature; its answer goes through every check of the call. The first try leaves no
    // failure behind: its error list entries are dropped and its failure is not reported.
    const bool start_below = (f_ == 7 || f_ == 9 || f_ == 11 || f_ == 12) && tc_ + 273.15 > kWaterCriticalTemperature;
    quiet_failure_ = start_below;
    generic();
    quiet_failure_ = false;
    if (start_below && ierr_ == 3) {
      drop_list_entries(list_mark_);
      tc_ = kBelowWaterCritical - 273.15;
      p_ = p_start_;
      if (!prepare(false)) return;
      generic();
    }
  }
  // A success hands back only values a caller can use, the model's variables included.
  if (ierr_ == 0 && !model_values_finite()) failure_path("THE EQUILIBRIUM COMPUTATION GAVE A RESULT THAT IS NOT FINITE.");
}

void Equil::salt_point() {
  const int mode = (f_ == 25 || f_ == 29) ? 1 : 2;
  const double fixed = mode == 1 ? p_ : tc_;
  double vol = 0.0;
  if (f_ == 25 || f_ == 26) {
    const int iflash = c_.IFLASH;
    c_.IFLASH = 0;
    solve(tc_);
    if (halted()) return;
    c_.IFLASH = iflash;
    settle_stream();
    // The result vectors keep this point whatever the search finds.
    const bool point_solved = solved();
    SALTPT1(mode, fixed, spec1_, spec2_, F_, A_, Z_, 0.0, enthalpy_, 0.0, volume_, a_,
            vol, found_, stream_, y_, 0, 0, prof_, lstrm_, scale_);
    ierr_ = 0;
    // A point that did not converge is no answer: it had come back with IERR 0 (halite's
    // model with its solid flagged out at 297.2 C and 1 atm: 2 mol of liquid without water
    // beside all the water as vapour, an enthalpy of -1.2e27).
    if (!point_solved) failure_path();
    return;
  }
  settle_stream();
  SALTPT(mode, fixed, spec1_, spec2_, F_, A_, Z_, 0.0, enthalpy_, 0.0, volume_, a_,
         vol, found_, stream_, y_, 0, 0, prof_, lstrm_, scale_);
  ierr_ = 0;
  // The result vectors hold the search's last point; where its solve did not converge they
  // hold no state, and the call fails (it had handed back such a point with IERR 0). Trial
  // points that fail are still judged by their shares inside the search.
  if (!solved()) failure_path();
}

void Equil::water_saturation() {
  const bool aqueous = data::CSOL127.MSESW <= 0;
  const double tot = total_;
  // A solve of a gas stream may end all vapour: every later solve starts without its fill's
  // switches.
  const int noor = e_.NOOR;
  c_.IFLASH = 0;
  if (aqueous && A_(1) < 0.1 * tot) A_(1) = 0.1 * tot;
  solve(tc_);
  if (halted()) return;
  if (aqueous) {
    const double shares[2] = {0.6, 0.9};
    for (int t = 0; t < 2 && status() != 0 && status() != 14; ++t) {
      A_(1) = shares[t] * tot;
      fresh_search_pass(noor);
      solve(tc_);
      if (halted()) return;
    }
    if (status() != 0 && status() != 14) {
      ++e_.NERR;
      failure_path();
      return;
    }
  }
  const bool vapour = y_(S_ + 3) > 1e-6;
  const bool liquid2 = y_(2 * S_ + 6) > 1e-6;
  if (!vapour && !liquid2) {
    ++e_.NERR;
    failure_path();
    return;
  }
  // Start: the water share of a saturated vapour.
  const double psat = QOPS(tc_ + 273.15) * 10.0 / 1.01325;
  const double q = clamp(psat / p_, 0.1, 0.3);
  A_(1) = std::max(q * tot / (1.0 - q), 0.01 * tot);

  const bool both = vapour && liquid2 && data::CSOL127.MSESW == 1;
  // The exchange pair set below (the liquid fixed at 1e-6 mol, the water inflow freed) serves
  // this step's own solve: its count is 0 again when the step ends, however it ends, so that a
  // later function-99 call solves with the list its own caller gives (none through EQCALC: the
  // plain point). Left at 1, such a call fixed the liquid of another feed at 1e-6 mol and freed
  // its water inflow (h2o-hexane-mse, 0.5 mol of n-hexane at 95 C and 1 atm: 2.564 mol of water
  // left of the caller's 55.508).
  struct PairEnds {
    data::CSETUP_t& s;
    ~PairEnds() { s.NXCHG = 0; }
  } pair_ends{s_};
  if (both) {
    ierr_ = 1;
  } else {
    c_.IFLASH = 99;
    s_.NXCHG = 1;
    s_.IXCFIX(1) = LOOKUPNAMEV("LIQMOL");
    s_.IXCFRE(1) = LOOKUPNAMEV("FH2OY");
    e_.XCHVAL(1) = 1e-6;
    e_.XCHSTV(1) = A_(1);
    fresh_search_pass(noor);
    solve(tc_);
    if (halted()) return;
    if (status() == 14) {
      ierr_ = 0;
    } else {
      ierr_ = status();
      e_.NERR = 0;
      // Only this call's entries leave the list: earlier calls' failures stay recorded.
      if (data::CGEN56.NERRLS >= list_mark_) drop_list_entries(list_mark_);
    }
  }
  auto water_left = [&](double& w, double& W) {
    const double ys3 = y_(S_ + 3), y2s6 = y_(2 * S_ + 6);
    w = y_(1);
    if (!(ys3 > 1e-6)) w += y_(2) * ys3;
    if (!(y2s6 > 1e-6)) w += y_(S_ + 6) * y2s6;
    W = y_(1) + y_(2) * ys3 + y_(S_ + 6) * y2s6;
  };
  double w = 0.0, W = 0.0;
  water_left(w, W);
  if (both) w = 1.0;
  if (w > 0.0 && w <= 1e-6 && ierr_ == 0) return;
  c_.IFLASH = 0;
  double lo = 0.0, hi = 0.0, tol = 1e-6;
  bool have_lo = false, have_hi = false;
  double x = A_(1);
  for (int pass = 1;; ++pass) {
    if (pass == 1) {
      if (both) {
        hi = x;
      } else {
        hi = W;
        if (W - w <= 0.0) hi += 0.1;
        hi = std::min(hi, w + 0.1 * tot);
        if (ierr_ != 0) {
          if (w <= 0.0) hi = 0.01 * tot;
          else if (w > 1e-6) hi = 0.05 * tot;
        }
      }
      x = hi;
    }
    if (pass > 51) {
      ++e_.NERR;
      failure_path();
      return;
    }
    A_(1) = x;
    fresh_search_pass(noor);
    solve(tc_);
    if (halted()) return;
    ierr_ = status() == 14 ? 0 : status();
    water_left(w, W);
    const bool narrow = have_lo && have_hi && std::abs(hi - lo) < 0.001 * std::max(std::abs(hi), 1e-300);
    if (narrow || pass > 15) tol = 1e-5;
    if (ierr_ == 0 && w > 0.0 && w <= tol) return;
    if (pass > 5 && ierr_ == 0 && w > 0.0 && (narrow || w / tot < 1e-5)) return;
    if (w > 0.0 && ierr_ != 0 && have_hi) {
      // A failed solve that left a liquid is no upper end of the bracket where a solved one is
      // known: the liquid of a point just above the saturation (1.6e-8 mol of water liquid in
      // n-hexane at 50 C and 0.3 atm) may not converge, and with the bracket's upper end held
      // there every later try fell below the saturation or failed at it until the search ran
      // out of passes (IERR 3). The next try lies between the failed point and the solved end.
      x = 0.5 * (x + hi);
      continue;
    }
    if (w > 0.0) {
      hi = x;
      if (ierr_ == 0) have_hi = true;
      if (!have_lo) lo = 0.5 * hi;
    } else {
      lo = x;
      if (ierr_ == 0) have_lo = true;
      if (!have_hi) hi = 2.0 * lo;
    }
    x = 0.5 * (lo + hi);
  }
}

void Equil::dew_refinement() {
  auto& sv = data::CSERVS;
  const double target = e_.LIQTGT;
  const int np = data::CSOL2A.NP;
  const int nu = data::CSOL2A.NU;
  // The liquid amount: the first liquid and the organic liquid of the model; inside the
  // refinement loop the organic liquid counts only with the second-liquid switch on.
  auto liquid_amount = [&](bool in_loop) {
    double l = model_value("LIQMOL");
    if (s_.NTOPT > 0 && (!in_loop || e_.TWOLIQ > 0)) l += model_value("TOTO");
    return l;
  };
  // Solids that sublimate: a "PPT" species whose "VAP" twin among the vapour species is present.
  auto sublimating = [&]() {
    double sum = 0.0;
    for (int i = 1; i <= nu; ++i) {
      const std::string name(base::trim_right(data::CSOL2J.VNAME(i).view()));
      if (name.size() < 3 || name.compare(name.size() - 3, 3, "PPT") != 0) continue;
      const std::string twin = name.substr(0, name.size() - 3) + "VAP";
      for (int j = 2; j <= np + 1 && j <= nu; ++j)
        if (base::eq_padded(data::CSOL2J.VNAME(j).view(), twin) && y_(j) > 0.0) sum += y_(i);
    }
    return sum;
  };
  double liquid = liquid_amount(false);
  if (status() == 0 && target * 0.1 < liquid && liquid <= target && sublimating() <= 0.0) return;
  // The dew pressure (function 4) holds its liquid target on the first liquid alone: where the
  // organic liquid forms first (water 0.2 and n-hexane 0.8 mol at 61.919 C), the solve ended at
  // the pressure where the water liquid appears beside an organic liquid of 0.046 mol (1.0124
  // atm), and returned it as the dew point that function 5 places at 1 atm. Such an answer is
  // refined as function 5's is, on the pressure; a point that met its target stands.
  // A solve that failed is refined as well, from the caller's pressure: with n-hexane nearly
  // alone (1e-6 mol of water beside 0.7751185 mol at 72.967636 C) the solve held the water
  // liquid as the one that forms and failed, while the n-hexane liquid forms at 1.132515 atm,
  // where the plain points and the bubble pressure place it.
  const bool on_pressure = f_ == 4;
  if (on_pressure && status() == 0 && liquid <= target) return;

  const int iprout = sv.IPROUE, iprcon = sv.IPRTRM;
  sv.IPROUE = 0;
  sv.IPRTRM = 0;
  double tc = tc_;
  double vap = 0.5 * total_;
  if (on_pressure) p_ = p_start_;
  if (status() == 0) {
    if (on_pressure) p_ = y_(S_ + 2);
    else tc = y_(S_ + 1) - 273.15;
    vap = model_value("V") + 0.5 * (liquid - target);
  }
  const int free_flash = on_pressure ? 1 : 2;
  c_.IFLASH = free_flash;
  c_.NINIT = 0;
  s_.VAPOR = vap;
  const double f09 = static_cast<double>(0.9f), f0001 = static_cast<double>(0.001f);
  bool converged = false;
  bool failed = false;
  // Every pass solves with the phase switches the search started with: after a pass that ended
  // all vapour the next would look for the water liquid alone, though a second liquid may form
  // first.
  const int noor = e_.NOOR;
  for (int pass = 1;; ++pass) {
    sv.NMSUPP = 1;
    fresh_search_pass(noor);
    solve(tc);
    if (status() == 14 || status() == 15) e_.NERR = 0;
    if (status() == 54) {
      ierr_ = 1;
      sv.IPROUE = iprout;
      sv.IPRTRM = iprcon;
      e_.NOOR = 0;
      return;
    }
    if (status() != 0) {
      if (c_.IFLASH != 0) {
        c_.IFLASH = 0;  // a plain point at the start temperature next
        continue;
      }
      failed = true;
      break;
    }
    sv.NMSUPP = 0;
    liquid = liquid_amount(true);
    const double vapour = model_value("V");
    const double newvap = vapour + f09 * (liquid - 0.5 * target) + f09 * sublimating();
    if (on_pressure) p_ = y_(S_ + 2);
    else tc = y_(S_ + 1) - 273.15;
    const double previous = vap;
    // The next solve's settings are made before the test: the final solve after convergence
    // runs with the new vapour amount as well.
    vap = newvap;
    s_.VAPOR = vap;
    c_.IFLASH = free_flash;
    c_.NINIT = 0;
    if ((newvap <= previous && liquid > 0.0 && std::abs(liquid / newvap) < f0001) ||
        (target * 0.1 <= liquid && liquid <= target)) {
      converged = true;
      break;
    }
    if (pass >= 20) {
      e_.NERR = 1;
      break;
    }
  }
  sv.IPROUE = iprout;
  sv.IPRTRM = iprcon;
  sv.NMSUPP = 0;
  if (converged) {
    fresh_search_pass(noor);
    solve(tc);
  }
  if (failed && status() == 0) e_.NERR = 1;
  e_.NOOR = 0;
}

bool Equil::fixed_inflows_kept() const {
  for (int i = 1; i <= ni_; ++i) {
    if (i == k_) continue;
    int iv = 0;
    const double v = vars::by_name(data::CSOL2J.SPNAME(i).trimmed(), iv);
    if (iv > 0 && !(std::abs(v - F_(i)) <= 1e-6 * F_(i))) return false;
  }
  return true;
}

double Equil::liquid_capacity(double tc) {
  // The bubble point's solve with the function's own start; the caller's start vector is kept for
  // the solve of the target.
  const int ninit = c_.NINIT;
  const std::vector<double> start(c_.BSTSAV.begin(), c_.BSTSAV.end());
  const double target = e_.LIQTGT;
  c_.IFLASH = f_ == 10 ? 1 : 2;
  s_.VAPOR = std::min(1e-10 * total_, 1e-8);
  solve(tc);
  // Where the bubble point does not solve, the target stays as given: the solve meets it or the
  // call fails.
  double capacity = std::max(total_, spec1_ / 0.99999999);
  if (solved() && std::isfinite(y_(S_ + 4)) && std::isfinite(y_(2 * S_ + 6)))
    capacity = std::max(total_, y_(S_ + 4) + y_(2 * S_ + 6));
  c_.IFLASH = flash_;
  s_.VAPOR = vapour_set_;
  e_.LIQTGT = target;
  c_.NINIT = ninit;
  if (c_.BSTSAV.size() == static_cast<std::ptrdiff_t>(start.size()))
    std::copy(start.begin(), start.end(), c_.BSTSAV.begin());
  return capacity;
}

void Equil::generic() {
  auto& sv = data::CSERVS;
  double tc = tc_;
  noor_ = e_.NOOR;
  if (f_ == 5) {
    double t = tc_;
    int ierr = 0;
    DEWPOINT_ESTIMATE(p_, fin_, t, ierr);
    if (ierr != 0) {
      double cover = 0.0;
      ESTDEWT(p_, fin_, t, cover, ierr);
      if (!(ierr == 0 && cover > 0.7)) t = std::max(tc_, t);
    }
    tc = t;
  }
  // A liquid amount above the inflows' sum: the clamp's upper end is the liquid the feed can
  // hold. Clamped to the sum, a brine's target was met with a vapour as large as the salt's
  // amount: water 55.508 with 6.16486 mol of NaCl at 157.404 C, 64.2568 mol of liquid given
  // (function 1 holds it at 4.35885 atm beside 3.58097 mol of vapour), came back with IERR 0 at
  // 4.28769 atm with 61.6729 mol of liquid and 6.16486 of vapour.
  if ((f_ == 10 || f_ == 11) && spec1_ > 0.99999999 * total_) {
    const double capacity = liquid_capacity(tc);
    if (status() == 54) {
      ierr_ = 1;
      return;
    }
    e_.LIQTGT = clamp(spec1_, 1e-10 * total_, 0.99999999 * capacity);
  }
  int retries15 = 0, refine16 = 0;
  bool isothermal_tried = false;
  for (;;) {
    if (f_ == 5) sv.NMSUPP = 1;
    solve(tc);
    if (f_ == 5) sv.NMSUPP = 0;
    int st = status();
    if (st == 54) {
      ierr_ = 1;
      return;
    }
    if (st > 1000) {
      ierr_ = st;
      return;
    }
    if (st == 14 || st == 15) st = 0;
    if (f_ == 15 && st == 1 && retries15 <= 2) {
      if (retries15 == 0) {
        // A point at the current inflows, the adjusted amount held; from there the search again.
        retries15 = 1;
        c_.IVOLUM = 1;
        solve(tc);
        c_.IVOLUM = 6;
        if (halted()) return;
        if (status() == 0 || status() == 14 || status() == 15) {
          c_.NINIT = 1;
          continue;
        }
        st = status();
      }
      if (st == 1) {
        a_ *= 10.0;
        ++retries15;
        continue;
      }
    }
    added_amount();
    if (f_ == 16 && st <= 0 && refine16 < 4) {
      const double r = c_.FIXVAR != 0.0 ? (found_ + fin_(k_) - c_.FIXVAR) / c_.FIXVAR : 0.0;
      if (r < 0.001) {
        ++refine16;
        c_.FIXVAR *= static_cast<double>(0.1f);
        a_ = found_;
        STRINI(y_);
        continue;
      }
    }
    ierr_ = st;
    // Function 12, and function 21 likewise: after a failed first attempt, the point at the
    // caller's temperature (and pressure) becomes the start of a second attempt. For function
    // 21 the initialisation solver's start fails wherever a gas dissolves in the liquid: its
    // first pressure update seeks the pressure of a trace of vapour, the bubble pressure of the
    // dissolved gas (hundreds of atm for butane in water), is held at its 550 atm cap, and a
    // trial held at the cap counts as no change, so that the later volume updates never bring
    // the pressure back; the Newton iterations, which move the pressure by at most 12.3 atm a
    // step, then run out before they reach a point a few atm from the start. The isothermal
    // point has the phases and amounts near the answer, and the two-phase volume converges from
    // it within a few iterations.
    if ((f_ == 12 || f_ == 21) && st > 0 && !isothermal_tried) {
      isothermal_tried = true;
      c_.IFLASH = 0;
      solve(tc);
      if (halted()) return;
      const bool ok = status() == 0 || status() == 14 || status() == 15;
      STRINI(y_);
      if (f_ == 12) {
        enthalpy_ = spec1_;
        c_.IFLASH = 6;
      } else {
        volume_ = spec1_;
        enthalpy_ = spec2_;
        c_.IFLASH = 9;
      }
      if (ok) continue;
    }
    break;
  }
  if (f_ == 4 || f_ == 5) dew_refinement();
  if (f_ == 4 && !solved() && status() != 54) {
    // A search that finds nothing leaves the call as the refinement left it: the failed state of
    // its last solve hung on the start that earlier calls left (water with 6.9e-6 mol of NaCl at
    // 90.7 C ended 2e-8 apart in pressure after other calls than alone).
    const std::vector<double> kept_y(y_.begin(), y_.end()), kept_stream(stream_.begin(), stream_.end());
    if (!dew_pressure_of_trace(tc, p_start_)) {
      if (halted()) return;
      std::copy(kept_y.begin(), kept_y.end(), y_.begin());
      std::copy(kept_stream.begin(), kept_stream.end(), stream_.begin());
      failure_path();
      return;
    }
  }
  if (f_ == 5 && !solved() && status() != 54 && !dew_temperature_along_dew_pressure(tc)) {
    fail_unless_halted();
    return;
  }
  if (f_ == 3 && !(solved() && specification_met())) {
    // Where no start below solves, the secant along the bubble pressure from the highest plain
    // point below without vapour (the bubble pressure's solve above the n-hexane's critical
    // temperature may not converge).
    double below = tc;
    if (!bubble_temperature_from_below(tc, below) && status() != 54) bubble_temperature_along_bubble_pressure(below);
    if (halted()) return;
  }
  if (ierr_ == 1 && status() == 54) return;
  if (f_ == 24 && (solved() ? s_.NTOPT > 0 : data::CSOL2A.NP == 0) && liquid_forms(tc)) return;
  // The inflow for a volume that the solve from the caller's start missed: from the points of
  // the plain function along that inflow.
  if (f_ == 18 && !(solved() && specification_met())) {
    if (volume_along_inflow(tc)) return;
    if (ierr_ == 1 && status() == 54) return;
  } else if (f_ == 18 && !volume_answer_holds(tc)) {
    // An answer that is not the plain point's state at its inflow: the search along the inflow,
    // whose answers are plain points; where it finds none, the call fails.
    if (halted()) return;
    if (volume_along_inflow(tc)) return;
    fail_unless_halted("THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION.");
    return;
  }
  if (f_ == 17 && !(solved() && specification_met())) {
    if (species_value_along_inflow(tc)) return;
    if (ierr_ == 1 && status() == 54) return;
  }
  // The pressure for a pH that the solve from the caller's start missed: from the plain points
  // along the pressure.
  // A search that finds nothing ends the call as the solve's own try would have: the plain point
  // it leaves in hand has another pH.
  if (f_ == 13 && !(solved() && specification_met())) {
    const bool own_solved = solved();
    if (!ph_along_plain_points(tc))
      fail_unless_halted(own_solved ? "THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION."
                                    : "THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.");
    return;
  }
  // The temperature and pressure for a volume and an enthalpy: from the enthalpy's points along
  // the pressure, starting at the function's own answer where it has one.
  // Where nothing found holds both, the call fails: the state last solved is no answer.
  if (f_ == 21 && !(ierr_ == 1 && status() == 54)) {
    const bool ended = volume_and_enthalpy(tc);
    if (halted() || (ended && ierr_ == 0)) return;
    failure_path();
    return;
  }
  // The pressure for an enthalpy that the solve from the caller's start missed: from the phase
  // boundaries at the temperature, else from the plain points along the pressure. The answer
  // found goes through the checks below, as the solve's own does.
  // A concentrated brine's enthalpy need not fall as the pressure rises: water with 5.59 mol
  // of NaCl at 368 C (solids flagged out) has -3618956 J at 55.47 atm (42.5 mol of vapour),
  // -3470150 J at 129.4 atm and -3576480 J at its bubble pressure of 184.9 atm, the liquid's
  // excess enthalpy falling as the vapour takes its water. The search from the bubble
  // pressure went up, the liquid's way, and the call failed where function 1 holds the
  // enthalpy. The last search, from the caller's pressure, follows the slope of the plain points
  // there.
  if (f_ == 19 && !(solved() && specification_met())) {
    bool found = enthalpy_from_phase_boundaries(tc);
    if (!found && status() != 54) found = enthalpy_along_pressure(tc);
    if (!found && status() != 54) enthalpy_along_pressure(tc, true);
    if (halted()) return;
  }
  // The temperature for an enthalpy that the solve from the caller's start missed: from the
  // plain points along the temperature. The search's answer goes through the same checks as the
  // solve's own below: from -2 C, the enthalpy of water 0.5 and n-hexane 2 mol at 28 C and
  // 0.2307 atm (the vapour over the water liquid) ended all vapour at 284.68 K, where the plain
  // point is the two liquids, and was returned with IERR 0.
  if (f_ == 12 && !(solved() && specification_met())) {
    enthalpy_along_temperature(tc);
    if (ierr_ == 1 && status() == 54) return;
  }
  // The temperature or pressure for a vapour amount that the solve from the caller's start
  // missed: from the plain points along it.
  // A search that finds nothing leaves the call as its own tries left it: the retry marks and
  // the vapour composition of the last failed try, which the plain points of the search would
  // otherwise have overwritten (a vapour amount beyond the water of a brine at 162 C, which no
  // state holds, ended with the marks of the search's last plain point).
  if (f_ >= 6 && f_ <= 9 && !(solved() && specification_met())) {
    const int retried = e_.IVAPSV;
    const double retry_vapour = e_.VAPSTA;
    const std::vector<double> retry_y(data::CSOL6.YVAPFX.begin(), data::CSOL6.YVAPFX.end());
    if (vapour_along_plain_points(tc)) {
      if (!phases_agree() || !vapour_answer_holds()) {
        if (halted()) return;
        failure_path("NO STATE OF THE PHASES FOUND HOLDS THE VAPOR AMOUNT GIVEN.");
      }
      return;
    }
    if (ierr_ == 1 && status() == 54) return;
    e_.IVAPSV = retried;
    e_.VAPSTA = retry_vapour;
    std::copy(retry_y.begin(), retry_y.end(), data::CSOL6.YVAPFX.begin());
  }
  // The bubble pressure beside both liquids that the solve from the caller's start missed: from
  // the plain points along the pressure. The answer found goes through the checks below.
  // A search that finds nothing leaves the answer as the solve's own tries left it.
  if (f_ == 2 && !(solved() && specification_met())) {
    const std::vector<double> missed = keep_answer();
    const bool found = three_phase_bubble_along_pressure(tc);
    if (halted()) return;
    if (!found)
      for (int i = 1; i <= y_.size(); ++i) y_(i) = missed[static_cast<std::size_t>(i - 1)];
  }
  // A precipitation point not found where no liquid stands at the temperature and pressure:
  // the call names that cause. The species vector stays as the function's own solve left it.
  if (f_ == 16 && !(solved() && specification_met())) {
    const bool converged = solved();
    const std::vector<double> missed = keep_answer();
    const bool no_liquid = no_liquid_for_solid(tc);
    std::copy(missed.begin(), missed.end(), y_.begin());
    fail_unless_halted(no_liquid   ? "NO PRECIPITATION POINT: NO LIQUID AT THAT TEMPERATURE AND PRESSURE."
                       : converged ? "THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION."
                                   : "THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.");
    return;
  }
  if (!solved()) {
    failure_path(engine::vapour_only_request.liquid_forms ? "NO ALL-VAPOR STATE EXISTS: A LIQUID FORMS."
                                                          : "THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.");
    return;
  }
  // A point that ends without the function's own target met is no answer to the call.
  if (!specification_met()) {
    // Function 24 misses its target only where a liquid forms (the point routine's water-free
    // branch flashes the feed and hands back its liquid): no all-vapour state exists there.
    failure_path(f_ == 24 && state_finite() ? "NO ALL-VAPOR STATE EXISTS: A LIQUID FORMS."
                                            : "THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION.");
    return;
  }
  if (f_ >= 6 && f_ <= 9 && !phases_agree()) {
    failure_path("NO STATE OF THE PHASES FOUND HOLDS THE VAPOR AMOUNT GIVEN.");
    return;
  }
  if (!answer_liquid_stands(tc)) {
    fail_unless_halted("NO STABLE STATE FOUND: THE LIQUID WOULD SPLIT THERE.");
    return;
  }
  // A dew point that the plain points beside it do not give (see target_answer_holds) is no dew
  // point; where the answer's liquid holds a salt that the vapour does not carry, the feed has
  // none.
  // Where the plain points hold a dew point elsewhere, the search along them gives it, judged in
  // turn.
  if (f_ == 4 || f_ == 5) {
    const bool salt = salt_without_dew_point();
    const double refused = y_(f_ == 4 ? S_ + 2 : S_ + 1);
    if (!target_answer_holds()) {
      if (halted()) return;
      const bool found = !salt && dew_along_plain_points(tc, refused);
      if (halted()) return;
      if (!found || !target_answer_holds()) {
        fail_unless_halted(salt ? "A FEED WITH A SALT THAT DOES NOT BOIL HAS NO DEW POINT."
                                : "NO DEW POINT: THE STATE FOUND IS NOT THE EQUILIBRIUM THERE.");
        return;
      }
    }
  }
  // A vapour amount that the plain points beside the answer do not bracket: the search along the
  // plain points gives the state of the amount, or the call fails.
  if (f_ >= 6 && f_ <= 9 && !vapour_answer_holds()) {
    if (halted()) return;
    const bool found = vapour_along_plain_points(tc);
    if (ierr_ == 1 && status() == 54) return;
    if (!found || !phases_agree() || !vapour_answer_holds()) {
      fail_unless_halted("NO STATE OF THE PHASES FOUND HOLDS THE VAPOR AMOUNT GIVEN.");
      return;
    }
  }
  // A bubble point without the second liquid where the plain point at its temperature and
  // pressure splits one off: the bubble point of the two liquids from that point, or the call
  // fails.
  if ((f_ == 2 || f_ == 3) && !second_liquid_answer_holds()) {
    fail_unless_halted("NO BUBBLE POINT FOUND BESIDE THE SECOND LIQUID THAT FORMS THERE.");
    return;
  }
  // A bubble point whose trace of vapour the solve dropped (V = 0, no vapour composition) is no
  // bubble point: n-hexane 0.05 mol with 1e-6 mol of water at 0 C came back from function 2 with
  // IERR 0 at the right pressure but without the vapour that forms there.
  if ((f_ == 2 || f_ == 3) && !bubble_vapour_present(tc)) {
    fail_unless_halted("NO BUBBLE POINT: THE VAPOR THAT FORMS THERE WAS NOT FOUND.");
    return;
  }
  // A bubble point below which the plain point holds no vapour: the solve from a fresh start at
  // the caller's pressure (the call may have started from a guess), or the call fails.
  if (f_ == 2 && !bubble_answer_holds()) {
    if (halted()) return;
    p_ = p_start_;
    c_.IFLASH = flash_;
    s_.VAPOR = vapour_set_;
    c_.NINIT = 0;
    retry_solve(tc);
    if (halted()) return;
    if (!(solved() && specification_met()) || !bubble_answer_holds()) {
      fail_unless_halted("NO BUBBLE POINT: NO VAPOR FORMS BELOW THE PRESSURE FOUND.");
      return;
    }
  }
  // That check solves the answer again from itself with the function's own trace of vapour,
  // which the solve may drop once more: n-hexane 0.0124430 mol with 1e-6 mol of water at
  // 77.6484 C came back from function 2 with IERR 0 at 1.3137340 atm without vapour (and
  // without its composition), after the vapour had been found at 1.3137333 atm with 1e-7 of
  // the feed. The state returned must hold the vapour as well.
  if (f_ == 2 && !bubble_vapour_present(tc)) {
    fail_unless_halted("NO BUBBLE POINT: THE VAPOR THAT FORMS THERE WAS NOT FOUND.");
    return;
  }
  // A bubble point whose vapour, though in equilibrium with the liquids, is not the vapour of
  // lowest Gibbs energy against them: no state of the model holds it (the liquids split off
  // another vapour there), and the call fails rather than report it found.
  if (f_ == 2 && !bubble_vapour_lowest()) {
    failure_path("NO BUBBLE POINT: THE LIQUIDS ARE UNSTABLE AGAINST ANOTHER VAPOR THERE.");
    return;
  }
  // A bubble temperature below which the plain point holds vapour is no bubble point: the solve
  // from the plain points below the caller's start that hold no vapour, or the secant along the
  // bubble pressure from the answer refused, finds the bubble point that stands, or the call
  // fails.
  if (f_ == 3 && !bubble_temperature_answer_holds()) {
    if (halted()) return;
    // The temperature of the answer refused, near the bubble point that stands: the start of the
    // secant along the bubble pressure where the solve from below finds none.
    const double refused = y_(S_ + 1) - 273.15;
    double below = tc;
    const bool found = bubble_temperature_from_below(tc, below);
    if (halted()) return;
    auto stands = [&] { return second_liquid_answer_holds() && bubble_temperature_answer_holds(); };
    if (!(found && stands()) &&
        (status() == 54 || !bubble_temperature_along_bubble_pressure(refused) || !stands())) {
      fail_unless_halted("NO BUBBLE POINT: VAPOR FORMS BELOW THE TEMPERATURE FOUND.");
      return;
    }
  }
  // The bubble temperature is judged as the bubble pressure is: water with 0.1 mol of n-hexane
  // at 26.838996 atm (the mixed-solvent model), from a start at 190 C, ended at 458.15 K with a
  // trace of vapour beside both liquids, the bubble point that function 2 at 185 C refuses (a
  // vapour of another composition lies below the liquids' tangent plane there, and function 1
  // has no state from 26.85 atm up), and the call reported it found; so with 0.01 and 0.5 mol.
  if (f_ == 3 && !bubble_vapour_lowest()) {
    failure_path("NO BUBBLE POINT: THE LIQUIDS ARE UNSTABLE AGAINST ANOTHER VAPOR THERE.");
    return;
  }
  // An all-vapour answer to function 12 where the plain point at its temperature and pressure
  // has a liquid: the enthalpy's own solve balanced the vapour's enthalpy far below the dew
  // point (0.1 mol of water with 1 mol of n-hexane at 41.959 atm, the vapour of the model's
  // cubic equation, ended all vapour at 80 C where two liquids stand). The plain points along
  // the temperature give the state of the enthalpy; where they do not, the call fails.
  if (f_ == 12 && condenses_at_answer()) {
    if (halted()) return;
    const bool found = enthalpy_along_temperature(tc);
    if (ierr_ == 1 && status() == 54) return;
    if (!found || condenses_at_answer()) {
      fail_unless_halted("THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION.");
      return;
    }
  }
  // The same for function 19: the vapour's enthalpy hardly moves with the pressure, and the
  // enthalpy's own solve may end far above the dew point (water with 8.17e-4 mol of NaCl beside
  // halite at 33.71 C, the enthalpy of function 1 at 0.04995 atm given from 0.035 atm, came back
  // all vapour at 0.502 atm, ten times the water's vapour pressure, where the plain point is the
  // liquid). The plain points along the pressure give the state of the enthalpy; where they do
  // not, the call fails.
  if (f_ == 19) {
    p_ = y_(S_ + 2);
    if (condenses_at_answer()) {
      if (halted()) return;
      const bool found = enthalpy_along_pressure(tc);
      if (ierr_ == 1 && status() == 54) return;
      if (found) p_ = y_(S_ + 2);
      if (!found || condenses_at_answer()) {
        fail_unless_halted("THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION.");
        return;
      }
    }
  }
  // The all-vapour answer solved again from itself, or the point of the search, must still
  // meet the target.
  if ((f_ == 12 || f_ == 19) && !(solved() && specification_met())) {
    failure_path("THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION.");
    return;
  }
  // An enthalpy's answer that the plain points beside it do not bracket (see
  // target_answer_holds): the state of the enthalpy from the phase boundaries at the temperature
  // (the function's own solve from the point of the vapour amount that holds it, else that point
  // itself: three phases of a binary lie at one pressure, where the solve of the enthalpy may
  // leave them), else from the plain points along the pressure, each judged in turn; where none
  // gives one, the call fails.
  if (f_ == 19 && !target_answer_holds()) {
    if (halted()) return;
    bool found = false;
    for (const int way : {0, 1, 2}) {
      p_ = p_start_;
      c_.NINIT = 0;
      const bool solved_target = way == 0   ? enthalpy_from_phase_boundaries(tc)
                                 : way == 1 ? boundary_point_again(tc)
                                            : enthalpy_along_pressure(tc);
      if (ierr_ == 1 && status() == 54) return;
      if (solved_target && solved() && specification_met() && target_answer_holds()) {
        found = true;
        break;
      }
      if (halted()) return;
    }
    if (!found) {
      failure_path("THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION.");
      return;
    }
  }
  // A pH answer that the plain point at its own temperature and pressure does not give again
  // is no state of the model. The pH's solve holds the liquid's pH and the phase balances, but
  // not that the phases found are those of least Gibbs energy, nor that the point lies where the
  // models hold: water with 0.0041644388 mol of NaCl, the pH 5.805557369 given from 361.87 C and
  // 34.105 atm, came back from function 13 at 189.6464 atm with a "liquid" of NaCl(aq) holding
  // 1.6e-13 mol of water beside all the water as vapour, where the plain point is the liquid of
  // 55.5153 mol of pH 5.9297; 8.759574 mol of NaCl with the solids flagged out, from 5.94 C and
  // 0.000237 atm, ended at 1.57e-11 atm, where no plain point solves; the Pitzer brine of NaCl
  // 0.01876 and KCl 0.03238 mol ended from 398.454 C at 672.63 K with 0.26397 mol of liquid,
  // where the plain point holds 0.34053. Each such answer holds a vapour beside the liquid whose
  // pH was met: the solve moves the water into the vapour and keeps what is left of the liquid
  // at the pH given (a remnant without water, or one at a pressure where no liquid stands). A
  // trace of water, a pressure far below the water's vapour pressure or a temperature near the
  // model's limit each mark some of them and miss others, while the vapour marks them all. An
  // answer without vapour is the liquid alone, which may lie below its bubble pressure: the
  // Pitzer brine of NaCl 3.6207 and KCl 0.034648 mol at 358.138 C, the pH of its liquid at
  // 173.2 atm given from 121.24 atm, came back at 169.67477 atm with the liquid alone (the
  // model's liquid does not depend on the pressure, so every pressure met the pH), where the
  // plain point holds 3.765 mol of vapour (its bubble pressure is 170.625 atm); such an answer
  // fails where the plain point there holds a vapour. The plain point must hold the pH given as
  // well: the function's own solve closes the pH no tighter than its step test on the variable
  // it computes, which a liquid's pH hardly fixes. The Pitzer brine of water 55.508 and NaCl
  // 10.7309233 mol at 358.716 C, the pH of function 1 at 124.8 atm (3.995797676, vapour beside
  // the liquid) given from 682 atm, came back from function 13 with the liquid at 1217.7933 atm,
  // where the plain point's pH is 3.995761388 (the liquid holds the pH at 1217.6652 atm).
  // Function 13 then searches the pressure, function 14 the temperature, along the plain
  // points, whose answer is a plain point; a search that finds nothing fails the call.
  if ((f_ == 13 || f_ == 14) && !ph_answer_holds()) {
    if (halted()) return;
    const bool found = ph_along_plain_points(tc);
    if (halted()) return;
    if (!found || !(solved() && specification_met()) || !ph_answer_holds()) {
      fail_unless_halted("THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION.");
      return;
    }
  }
  // A function that takes the caller's pressure answers at that pressure. The secant of the
  // bubble temperature along the bubble pressure ends, where no bubble point lies at the pressure
  // given, on its last bubble pressure at the lowest temperature: water with 1 mol of butane at
  // 5 atm came back from function 3 with IERR 0 at 200 K and 831.77 atm (the butane dissolved
  // holds the bubble pressure above 800 atm at every temperature).
  if (takes_pressure(f_) && !(std::abs(y_(S_ + 2) - p_start_) <= 1e-6 * p_start_)) {
    failure_path("THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION.");
    return;
  }
  ierr_ = 0;
}

bool Equil::bubble_vapour_present(double tc) {
  const auto holds_vapour = [&] { return y_(S_ + 3) > 0.0; };
  if (holds_vapour()) return true;
  // The solve's trace (1e-10 of the feed) may fall below what the solve keeps of a phase; the
  // same point with 1e-7 of the feed as vapour holds it, within what the function accepts.
  // From the answer first, else from a fresh start at the caller's state.
  const std::vector<double> answer = keep_answer();
  const int init = c_.NINIT;
  for (const bool fresh : {false, true}) {
    for (int i = 1; i <= y_.size(); ++i) y_(i) = answer[static_cast<std::size_t>(i - 1)];
    STRINI(y_);
    p_ = fresh ? p_start_ : y_(S_ + 2);
    if (fresh) c_.NINIT = 0;
    c_.IFLASH = flash_;
    s_.VAPOR = 1e-7 * total_;
    retry_solve(fresh ? tc_ : f_ == 3 ? y_(S_ + 1) - 273.15 : tc);
    s_.VAPOR = vapour_set_;
    c_.NINIT = init;
    if (status() == 54) return false;
    if (solved() && specification_met() && holds_vapour()) return true;
  }
  return false;
}

bool Equil::ph_answer_holds() {
  if (!(y_(S_ + 3) > 0.0)) return liquid_ph_answer_holds();
  const std::vector<double> answer = keep_answer();
  double vap = 0.0, liq = 0.0, liq2 = 0.0;
  const bool plain = plain_phases(answer[static_cast<std::size_t>(S_)] - 273.15, answer[static_cast<std::size_t>(S_ + 1)],
                                  vap, liq, liq2);
  if (status() == 54 || !plain || !same_state(answer) || !plain_point_holds_ph(answer)) return false;
  // The answer itself stays the call's: solved again from itself with the function's settings.
  return solve_again(answer, true);
}

bool Equil::liquid_ph_answer_holds() {
  const std::vector<double> answer = keep_answer();
  const SolveStart own = last_start_;
  double vap = 0.0, liq = 0.0, liq2 = 0.0;
  const bool plain = plain_phases(answer[static_cast<std::size_t>(S_)] - 273.15, answer[static_cast<std::size_t>(S_ + 1)],
                                  vap, liq, liq2);
  if (status() == 54) return false;
  if (plain && ((vap > 0.0 && !same_state(answer)) || !plain_point_holds_ph(answer))) return false;
  // The liquid stands. The call's own last solve, made again from what it started from, gives
  // it back; a solve again from the answer itself would move it along a pressure the pH hardly
  // fixes (a brine whose liquid does not depend on the pressure moved by 1e-3 atm), and the
  // judging solve leaves the solver's start and set-up moved.
  repeat_solve(own);
  if (status() == 54) return false;
  if (solved() && specification_met() && same_state(answer)) return true;
  return solve_again(answer, true);
}

bool Equil::ph_between_plain_points(const std::vector<double>& answer) {
  const bool on_temperature = f_ == 14;
  const double T = answer[static_cast<std::size_t>(S_)], P = answer[static_cast<std::size_t>(S_ + 1)];
  double side[2] = {0.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    const double f = k == 0 ? 1.0 - 1e-8 : 1.0 + 1e-8;
    double vap = 0.0, liq = 0.0, liq2 = 0.0;
    if (!plain_phases(on_temperature ? f * T - 273.15 : T - 273.15, on_temperature ? P : f * P, vap, liq, liq2))
      return false;
    side[k] = model_value("PH") - spec1_;
    if (!std::isfinite(side[k])) return false;
  }
  return side[0] * side[1] <= 0.0;
}

bool Equil::condenses_at_answer() {
  const double vapour = y_(S_ + 3);
  if (!(vapour > 0.0) || y_(S_ + 4) > 0.0 || y_(2 * S_ + 6) > 0.0) return false;
  const double tc = y_(S_ + 1) - 273.15;
  const int flash = c_.IFLASH;
  const std::vector<double> answer = keep_answer();
  c_.IFLASH = 0;
  c_.NINIT = 0;
  retry_solve(tc);
  c_.IFLASH = flash;
  if (status() == 54) return true;
  if (solved() && (y_(S_ + 4) > 0.0 || y_(2 * S_ + 6) > 0.0)) return true;
  // The plain point is the vapour as well (or does not solve): the answer, solved again from
  // itself with the function's own settings, stands.
  for (int i = 1; i <= y_.size(); ++i) y_(i) = answer[static_cast<std::size_t>(i - 1)];
  STRINI(y_);
  enthalpy_ = spec1_;
  solve(tc);
  // Where that solve fails, the plain point at the answer's temperature and pressure, solved
  // again as above, is the state: water with 0.1073901426 mol of NaCl at 13.9989068 atm, the
  // enthalpy of function 1's vapour beside halite at 210.7654002 C (-3133271.61 J) given, came
  // to that state from 240.8 C and from 180.8 C, but its solve again from itself ended with the
  // NaCl counted in the vapour (55.6154 mol, -3139333 J) and the call failed. The plain point
  // is the vapour beside halite with the enthalpy given; the checks after this one judge it.
  if (status() != 54 && !(solved() && specification_met())) {
    load_answer(answer);
    c_.IFLASH = 0;
    c_.NINIT = 0;
    retry_solve(tc);
    c_.IFLASH = flash;
    enthalpy_ = spec1_;
  }
  return false;
}

bool Equil::plain_phases(double tc, double P, double& vap, double& liq, double& liq2) {
  const double p = p_;
  p_ = P;
  c_.IFLASH = 0;
  c_.NINIT = 0;
  retry_solve(tc);
  p_ = p;
  c_.IFLASH = flash_;
  if (status() == 54 || !solved() || !state_finite()) return false;
  vap = y_(S_ + 3);
  liq = y_(S_ + 4);
  liq2 = y_(2 * S_ + 6);
  return std::isfinite(vap) && std::isfinite(liq) && std::isfinite(liq2);
}

std::vector<double> Equil::keep_answer() const {
  std::vector<double> answer(static_cast<std::size_t>(y_.size()));
  for (int i = 1; i <= y_.size(); ++i) answer[static_cast<std::size_t>(i - 1)] = y_(i);
  return answer;
}

void Equil::load_answer(const std::vector<double>& answer) {
  for (int i = 1; i <= y_.size(); ++i) y_(i) = answer[static_cast<std::size_t>(i - 1)];
  STRINI(y_);
  p_ = y_(S_ + 2);
}

bool Equil::solve_again(const std::vector<double>& answer, bool from_itself_only) {
  load_answer(answer);
  const double tc = y_(S_ + 1) - 273.15;
  c_.IFLASH = flash_;
  s_.VAPOR = vapour_set_;
  retry_solve(tc);
  if (status() == 54) return false;
  if (solved() && specification_met()) return true;
  if (from_itself_only) return false;
  // The solve from a fresh start at the caller's temperature and pressure, where it comes to
  // the answer again: the bubble point of water with 0.4978 mol of n-hexane at 212.80209 C
  // (44.7531 atm, a trace of vapour beside both liquids) solves from there, but not from itself.
  const int init = c_.NINIT;
  load_answer(answer);
  p_ = p_start_;
  c_.NINIT = 0;
  retry_solve(tc_);
  c_.NINIT = init;
  if (status() == 54) return false;
  if (solved() && specification_met() && same_state(answer)) return true;
  // An answer that a search found as a plain point (the function's own solve from there failed)
  // is that plain point again.
  load_answer(answer);
  c_.IFLASH = 0;
  retry_solve(tc);
  c_.IFLASH = flash_;
  return solved() && specification_met();
}

// The solve of a vapour amount may end with the vapour beside one liquid where the other liquid
// forms: water 0.5 and n-hexane 1 mol at 11 atm with 1.24262 mol of vapour (the vapour over the
// water liquid at 150 C), the temperature computed from 25 C, ended at 395.36 K with a vapour of
// 0.8 n-hexane at 11 atm, far above the n-hexane's vapour pressure there: the plain point at that
// temperature is the two liquids without vapour, and the call reported that state found. The
// vapour of the plain points rises with the temperature and falls as the pressure rises, so the
// answer's amount lies between those of the plain points 0.1 % either side of its temperature
// (functions 7, 9) or pressure (6, 8); where one of them does not solve, the one 1 % away judges,
// and where neither does, that side judges nothing. Compared there rather than at the answer's
// own state, a fluid that boils as one species (the amounts of its two phases free at its vapour
// pressure) and three phases (free at their temperature and pressure) stand.
// A model without the second liquid is judged the same way: the Pitzer brine of water 55.508
// and NaCl 2.14679 mol at 91.1083 C, 52.621 mol of vapour given, came back from function 6 with
// IERR 0 at 1.16031 atm, far above the feed's bubble pressure of 0.66881 atm, where the plain
// points hold no vapour (the brine left, 41 mol/kg, has a water activity above 1 in the
// model's terms: a stationary state of higher Gibbs energy than the liquid alone).
bool Equil::vapour_answer_holds() {
  const double vap = y_(S_ + 3), liq = y_(S_ + 4), liq2 = y_(2 * S_ + 6);
  if (!(vap > 0.0)) return true;
  if (s_.NTOPT <= 0 ? !(liq > 0.0) : (liq > 0.0) == (liq2 > 0.0)) return true;
  if (s_.NTOPT > 0) return plain_points_bracket(vapour_, 1e-3 * std::min(vapour_, total_ - vapour_) + 2e-6 * total_);
  // An answer that holds is the call's own solve's: the start vector it leaves for the next call
  // stays that solve's estimate, not the answer the judging solves started from, as it was
  // before brines were judged.
  auto& c = data::CTRA2A;
  const int ninit = c.NINIT;
  const std::vector<double> start(c.BSTSAV.begin(), c.BSTSAV.end());
  const bool holds = plain_points_bracket(vapour_, 1e-3 * std::min(vapour_, total_ - vapour_) + 2e-6 * total_);
  if (holds && c.BSTSAV.size() == static_cast<std::ptrdiff_t>(start.size())) {
    c.NINIT = ninit;
    std::copy(start.begin(), start.end(), c.BSTSAV.begin());
  }
  return holds;
}

bool Equil::plain_points_bracket(double target, double tol, bool more_side_only) {
  // The answer solved again from itself may come to another state (water 55.508 and n-hexane
  // 0.03 mol at 215.57458 C: 47.0724 atm, whose plain points below do not solve, became 47.2371
  // atm, below which the plain point holds no vapour); that state is judged in turn.
  for (int pass = 0; pass < 3; ++pass) {
    const std::vector<double> answer = keep_answer();
    if (!plain_points_bracket_once(target, tol, more_side_only)) return false;
    if (!solve_again(answer)) return false;
    if (same_state(answer)) return true;
  }
  return false;
}

bool Equil::same_state(const std::vector<double>& answer) const {
  auto close = [](double a, double b, double tol) { return std::abs(a - b) <= tol; };
  const auto at = [&](int k) { return answer[static_cast<std::size_t>(k - 1)]; };
  // A vapour amount given (functions 6 to 9) is met within vapour_tolerance, and two solves of
  // one state each meet it so: their phase amounts may lie twice that apart. n-hexane 2 mol with
  // 1e-6 mol of water, 1.9581 mol of vapour at 4.378391 atm (the temperature computed from 120 or
  // 124 C): every solve again of the answer came to 397.441000017 K, its vapour between 1.95806
  // and 1.95814 mol (the amounts of a fluid that boils like one species move by some 5e4 mol per
  // K), and the call failed at that state though function 6 there from 1 atm gives it.
  const double given = f_ >= 6 && f_ <= 9 ? 2.0 * vapour_tolerance(vapour_) : 0.0;
  const double T = at(S_ + 1), P = at(S_ + 2), amounts = std::max(1e-6 * total_, given);
  return close(y_(S_ + 1), T, 1e-6 * T) && close(y_(S_ + 2), P, 1e-6 * P) && close(y_(S_ + 3), at(S_ + 3), amounts) &&
         close(y_(S_ + 4), at(S_ + 4), amounts) && close(y_(2 * S_ + 6), at(2 * S_ + 6), amounts);
}

bool Equil::plain_points_bracket_once(double target, double tol, bool more_side_only, Bracketed quantity) {
  const bool on_temperature = computes_temperature(f_);
  const bool enthalpy = quantity == Bracketed::Enthalpy;
  const double T = y_(S_ + 1), P = y_(S_ + 2);
  bool more_judged = false;
  // The enthalpies of the sides that solved.
  std::vector<double> sides;
  for (const double side : {-1.0, 1.0}) {
    // The side of more vapour: above the temperature, below the pressure.
    const bool more = (side > 0.0) == on_temperature;
    if (more_side_only && !more) continue;
    for (const double step : {0.001, 0.01}) {
      const double x = 1.0 + side * step;
      double v = 0.0, l = 0.0, o = 0.0;
      const bool judged = on_temperature ? plain_phases(x * T - 273.15, P, v, l, o)
                                         : plain_phases(T - 273.15, x * P, v, l, o);
      if (status() == 54) return false;
      if (!judged) continue;
      if (enthalpy) {
        const double h = solved_enthalpy();
        if (!std::isfinite(h)) continue;
        sides.push_back(h);
        break;
      }
      if (more ? v < target - tol : v > target + tol) return false;
      if (more) more_judged = true;
      break;
    }
  }
  if (enthalpy) {
    if (sides.size() == 2) {
      const auto [lo, hi] = std::minmax(sides[0], sides[1]);
      return lo - tol <= target && target <= hi + tol;
    }
    // Where a side does not solve, the plain point at the answer's own temperature and pressure
    // must, and hold the enthalpy.
    double v = 0.0, l = 0.0, o = 0.0;
    const bool judged = plain_phases(T - 273.15, P, v, l, o);
    return status() != 54 && judged && std::abs(solved_enthalpy() - target) <= tol;
  }
  // Where no plain point of more vapour solves, on a model without the second liquid, the plain
  // point at the answer's own temperature and pressure must: the Pitzer brine of water 55.508,
  // NaCl 1.63831 and KCl 1.82324 mol at 0.25163738 atm, 55.441632 mol of vapour given, came back
  // from function 7 (from 85.4641 C) with IERR 0 at 639.06559 K with 0.066 mol of water left
  // beside 3.46 mol of salt and an enthalpy of -1.16e9 J, where no plain point at or above that
  // temperature solves and the one 0.1 % below holds 52.02 mol of vapour.
  if (!more_side_only && s_.NTOPT <= 0 && !more_judged) {
    double v = 0.0, l = 0.0, o = 0.0;
    const bool judged = plain_phases(T - 273.15, P, v, l, o);
    if (status() == 54 || !judged) return false;
  }
  return true;
}

// A bubble point beside the second liquid where the n-hexane-rich fluid only changes its name:
// water 55.508 and n-hexane 0.0600018 mol at 215.57458 C, the pressure computed from 100 atm,
// ended at 47.234 atm with a trace of vapour beside 0.0716 mol of the second liquid, while the
// plain point 0.1 % below that pressure holds the fluid as 0.065 mol of second liquid and no
// vapour; the call reported that bubble point found. Below a bubble point the vapour stands.
// Only that side judges: above a bubble point beside the second liquid close to the n-hexane's
// critical temperature the plain points hold the n-hexane-rich fluid as vapour for up to 1 % of
// the pressure before it becomes the second liquid.
bool Equil::bubble_answer_holds() {
  if (s_.NTOPT <= 0 || !(y_(2 * S_ + 6) > 0.0)) return true;
  return plain_points_bracket(1e-9 * total_, 0.0, true);
}

// Dew points and enthalpies are judged as the vapour amounts of functions 6 to 9 are: the
// computed temperature or pressure of the answer must be where the plain points change as the
// answer does. A dew point's vapour is the largest a point of the feed holds beside a liquid: the
// plain points on the side of more vapour hold no less, those on the other side no more. On the
// Pitzer models the dew solve of a dilute brine met the vapour's water activity on the far side
// of the activity model's range, a trace of liquid of tens of mol/kg whose water activity is far
// above 1: water 55.508 with NaCl 0.0018 and KCl 0.0008 mol at 90 C came back from function 4 with
// IERR 0 at 52.86035 atm beside 0.00815 mol of such a liquid (water activity 76), where the
// bubble pressure is 0.69272 atm and the plain points there are the liquid alone; on the mixed-
// solvent model water 0.07 and n-hexane 0.09 mol at 132 C came back at 7.8608194 atm, above the
// bubble pressure of 7.2680789 atm, where the plain points are the two liquids. An enthalpy's
// answer (function 19) lies between the enthalpies of the plain points beside it: water 1.3 and
// n-hexane 2.3 mol at 142.6 C, the enthalpy of the three phases at 9.55252 atm given from 37.8
// atm, came back at 12.628459 atm as the vapour over one mixed liquid, where the plain points
// are the two liquids without vapour.
bool Equil::target_answer_holds() {
  const std::vector<double> answer = keep_answer();
  const SolveStart own = last_start_;
  const bool recorded = recorded_;
  // An answer that holds leaves the next call the start its own solve left, not the one of the
  // judging solves.
  const int ninit = c_.NINIT;
  const std::vector<double> start(c_.BSTSAV.begin(), c_.BSTSAV.end());
  const bool enthalpy = f_ == 19;
  const double vapour = y_(S_ + 3);
  const double target = enthalpy ? enthalpy_ : vapour;
  // The enthalpy within the tolerance of specification_met; the vapour within that of a vapour
  // amount given.
  const double tol = enthalpy ? 1e-6 * std::abs(enthalpy_) + 1e-3 * total_
                              : 1e-3 * std::min(vapour, total_ - vapour) + 2e-6 * total_;
  if (!std::isfinite(target) ||
      !plain_points_bracket_once(target, tol, false, enthalpy ? Bracketed::Enthalpy : Bracketed::Vapour))
    return false;
  // The answer stands: its own last solve, made again from what it started from, gives it back;
  // where it does not, the answer solved again from itself.
  if (recorded) repeat_solve(own);
  if (status() == 54) return false;
  if (!(recorded && solved() && specification_met() && same_state(answer)) &&
      !(solve_again(answer, true) && same_state(answer)))
    return false;
  c_.NINIT = ninit;
  if (c_.BSTSAV.size() == static_cast<std::ptrdiff_t>(start.size()))
    std::copy(start.begin(), start.end(), c_.BSTSAV.begin());
  return true;
}

bool Equil::salt_without_dew_point() const {
  if (data::CSOL2A.NP != 1 || phases::vapour_base(2) != "H2O") return false;
  if (!(y_(S_ + 4) > 0.0) || solid_present() || s_.NIPTR <= 0) return false;
  return vars::value(s_.NIPTR) > 0.0;
}

// On the mixed-solvent water and n-hexane model at 185.451 C the bubble point of water with 0.1
// mol of n-hexane came back at 27.0008 atm with IERR 0: a trace of vapour (n-hexane 0.5964, on
// the real root of the cubic equation, in equilibrium with both liquids) near the end of that
// root, while a vapour of another composition on a real root lies some 0.02 below the liquids'
// tangent plane there. The two liquids are unstable at that pressure: function 1 holds 0.16 mol
// of vapour beside the water liquid alone just below it, and no state up to about 27.9 atm,
// where the two liquids stand without vapour; the same from 183 C up.
// The liquids' fugacities are those of the answer's vapour (ln y + ln phi, equal at the
// equilibrium), so the check needs no liquid model. Only models whose vapour coefficients are
// the cubic equation's.
bool Equil::bubble_vapour_lowest() const {
  const int np = data::CSOL2A.NP;
  if (np < 2 || !(y_(S_ + 3) > 0.0) || !phases::cubic_equation_vapour()) return true;
  const std::size_t n = static_cast<std::size_t>(np);
  const double T = y_(S_ + 1), P = y_(S_ + 2);
  std::vector<double> y(n, 0.0), phi(n, 0.0), d(n, -300.0), found(n, 0.0), lnphi(n, 0.0);
  for (int i = 1; i <= np; ++i) {
    const int iy = phases::y_var(i);
    y[static_cast<std::size_t>(i - 1)] = iy > 0 ? std::max(vars::value(iy), 0.0) : 0.0;
  }
  double z = 0.0, hdep = 0.0, sdep = 0.0;
  int code = 0;
  SRKF(T, P, y.data(), 2, 2, phi.data(), z, hdep, sdep, code);
  // A vapour off the real root is judged by the other checks.
  if (code != 0) return true;
  for (std::size_t u = 0; u < n; ++u)
    if (y[u] > 0.0 && phi[u] > 0.0 && std::isfinite(phi[u])) d[u] = std::log(y[u]) + std::log(phi[u]);
  return !vapour_below_plane(T, P, y, d, 1.000001, found, lnphi);
}

// The bubble temperature of water with 0.00112 mol of n-hexane at 3.3246 atm, the vapour from
// the cubic equation, ended from a start at 108.47 C at 376.025 K with all the n-hexane dissolved,
// where the plain point at 3.3246 atm holds 2.7e-5 mol of second liquid and no vapour (the bubble
// pressure of the two liquids there is 3.268 atm): the second-liquid checks inside the solve did
// not find it (the full initialisation at the finished bubble point did not solve, and the
// two-liquid analysis found no split), and the call reported that bubble point found. The
// bubble point of the two liquids lies at 376.620 K.
bool Equil::second_liquid_answer_holds() {
  for (int pass = 0; pass < 3; ++pass) {
    if (s_.NTOPT <= 0 || e_.NOOR > 0 || y_(2 * S_ + 6) > 0.0) return true;
    const std::vector<double> answer = keep_answer();
    double vap = 0.0, liq = 0.0, liq2 = 0.0;
    const bool judged = plain_phases(y_(S_ + 1) - 273.15, y_(S_ + 2), vap, liq, liq2);
    if (status() == 54) return false;
    // No second liquid at the plain point: the answer stands, solved again from itself.
    if (!judged || !(liq2 > 0.0)) return solve_again(answer, true);
    // The plain point holding the second liquid is the start of the function's own solve.
    if (!solve_again(keep_answer(), true)) return false;
  }
  return s_.NTOPT <= 0 || y_(2 * S_ + 6) > 0.0;
}

// Near n-hexane's critical temperature the bubble point of water with n-hexane beside both
// liquids failed from the caller's start: the one-liquid bubble point and the pass from the
// estimate with both liquids ended as the n-hexane-rich fluid counted twice. Water with 0.4978
// mol of n-hexane at 213.5 C so ended at 45.606 atm with IERR 3, where a trace of vapour (water
// 0.332) stands beside both liquids (the second one water 0.200) at 45.330 atm: 0.1 % below it
// the plain point holds the vapour beside the aqueous liquid alone, 0.1 % above it the aqueous
// liquid beside the second liquid. The pressure where the plain points change so is bracketed:
// down from the pressure the solve ended at, in steps of 1 %, to two points with the vapour in a
// row (above the bubble point the fluid of one root may be named vapour over a stretch of the
// pressure), then up to the first point with the second liquid, the bracket halved to 1e-4 of
// the pressure. The function's own solve from the estimate at either end of it must end inside
// it. TC in C.
bool Equil::three_phase_bubble_along_pressure(double tc) {
  if (e_.TWOLIQ == 0 || e_.NOOR != 0 || data::CSOL127.MSESW == 1 || s_.NTOPT <= 0 || data::CSOL2A.NP < 2 ||
      !phases::cubic_equation_vapour())
    return false;
  // +1: the aqueous liquid beside the second liquid alone; -1: the vapour beside the aqueous
  // liquid alone; 0: another state, or no solve. FLUID: the amount of that other phase.
  double fluid = 0.0;
  auto side = [&](double P) {
    double vap = 0.0, liq = 0.0, liq2 = 0.0;
    if (!plain_phases(tc, P, vap, liq, liq2) || !(liq > 0.0)) return 0;
    fluid = vap + liq2;
    if (liq2 > 0.0 && !(vap > 0.0)) return 1;
    if (vap > 0.0 && !(liq2 > 0.0)) return -1;
    return 0;
  };
  double P = y_(S_ + 2);
  if (!(P > 0.0) || !std::isfinite(P)) P = p_start_;
  if (!(P > 0.0) || !std::isfinite(P)) return false;
  // Above the bubble point the n-hexane-rich fluid may be named vapour over stretches of the
  // pressure and the second liquid between them (water with 0.4 mol of n-hexane at 212.8 C: the
  // second liquid from 44.7575 atm, vapour from 45.66 to 47.5 atm, the second liquid again at
  // 47.9 atm), and a bracket found there is that change of name: the fluid's amount is the same
  // on both sides (0.47434 and 0.47430 mol at 47.831 and 47.835 atm), where at the bubble point
  // it jumps (0.5888 mol of vapour, 0.4864 mol of second liquid). Where the solves below land
  // in no bracket found, one that is such a change of name is passed: the search goes on below
  // it, down to a point with the second liquid and from there as before.
  for (int round = 0; round < 3; ++round) {
    // Down to two points with the vapour in a row (after a change of name, below a point with
    // the second liquid first): a little above the bubble point the fluid of one root may be
    // named vapour over a narrow stretch of the pressure.
    bool second_seen = round == 0;
    int vapour_points = 0;
    for (int k = 0; vapour_points < 2; ++k) {
      if (k == 24) return false;
      const int s0 = side(P);
      if (status() == 54 || s0 == 0) return false;
      second_seen = second_seen || s0 > 0;
      vapour_points = s0 < 0 && second_seen ? vapour_points + 1 : 0;
      if (vapour_points < 2) P /= 1.01;
    }
    // Then up to the first point with the second liquid.
    double lo = P, hi = P, vapour_lo = fluid, second_hi = 0.0;
    for (int k = 0;; ++k) {
      if (k == 24) return false;
      hi = lo * 1.01;
      const int s1 = side(hi);
      if (status() == 54 || s1 == 0) return false;
      if (s1 > 0) {
        second_hi = fluid;
        break;
      }
      lo = hi;
      vapour_lo = fluid;
    }
    while (hi - lo > 1e-4 * hi) {
      const double mid = 0.5 * (lo + hi);
      const int sm = side(mid);
      if (status() == 54 || sm == 0) return false;
      (sm > 0 ? hi : lo) = mid;
      (sm > 0 ? second_hi : vapour_lo) = fluid;
    }
    // The function's own solve from the estimate at the bracket's ends, the upper first, then
    // from above it: water with 0.4978 mol of n-hexane at 213 C solves to its bubble point at
    // 44.92045 atm from 45 atm, but not from the bracket's ends at 44.9204 and 44.9239 atm. Solved
    // again from itself the answer need not solve; the checks below judge it from their own
    // starts, the fresh one at the pressure this solve started from.
    for (const double start : {hi, lo, 1.001 * hi, 1.002 * hi, 1.005 * hi, 1.01 * hi}) {
      p_ = start;
      c_.NINIT = 0;
      c_.IFLASH = flash_;
      s_.VAPOR = vapour_set_;
      retry_solve(tc);
      if (status() == 54) return false;
      const double found = y_(S_ + 2);
      if (solved() && specification_met() && y_(2 * S_ + 6) > 0.0 && found >= lo * (1.0 - 1e-9) &&
          found <= hi * (1.0 + 1e-9)) {
        // The checks' fresh solve starts where this one did.
        p_start_ = start;
        return true;
      }
    }
    // A bracket across which the fluid keeps its amount is a change of its name.
    if (!(vapour_lo > 0.0 && second_hi > 0.0) || std::abs(vapour_lo - second_hi) > 1e-3 * second_hi) return false;
    P = lo / 1.01;
  }
  return false;
}

// The bubble temperature of water with 0.008011 mol of n-hexane at 40.11693 atm, computed from
// 201.83 C or 211.83 C, ended at 482.0939 K with all the n-hexane dissolved in the one liquid and
// a trace of vapour, where the plain point at that temperature and pressure holds 3.4e-4 mol of
// vapour, as do the plain points down to 480.15 K; the call reported that bubble point found.
// The n-hexane-rich liquid boils off at 479.982 K (the bubble pressure of the two liquids there
// is 40.11693 atm), and the function's own solve from the two liquids below still drops the
// second liquid and comes back to 482.0939 K. Below a bubble temperature no vapour stands: the
// plain point 0.1 % below the answer (1 % where that one does not solve) judges.
// Beside the second liquid the same holds, judged closer (0.01 %, then 0.1 %): water with
// 0.30657 mol of n-hexane at 47.30625 atm, from a start at 222 C, ended at 489.26622 K with
// 0.3908 mol of second liquid beside a trace of vapour of nearly its own composition, where the
// plain points from 489.05 K up hold 0.44 mol of vapour and no second liquid; the bubble point
// stands at 489.01002 K, 0.05 % below, and the call reported the other found. Near the
// n-hexane's critical temperature the plain points may name the n-hexane-rich fluid vapour
// where the answer has it as the second liquid: a plain vapour with no second liquid beside it
// that holds the answer's second liquid within 2 % is that fluid, and no vapour.
bool Equil::bubble_temperature_answer_holds() {
  if (s_.NTOPT <= 0 || e_.NOOR > 0) return true;
  const std::vector<double> answer = keep_answer();
  const double T = y_(S_ + 1), P = y_(S_ + 2), second = y_(2 * S_ + 6);
  const bool beside_second = second > 0.0;
  const double scale = beside_second ? 0.1 : 1.0;
  for (const double step : {1e-3 * scale, 1e-2 * scale}) {
    double vap = 0.0, liq = 0.0, liq2 = 0.0;
    const bool judged = plain_phases((1.0 - step) * T - 273.15, P, vap, liq, liq2);
    if (status() == 54) return false;
    if (!judged) continue;
    const bool second_named_vapour =
        beside_second && !(liq2 > 0.0) && std::abs(vap - second) <= 0.02 * second;
    if (vap > 1e-9 * total_ && !second_named_vapour) return false;
    break;
  }
  // Beside the second liquid the solve again must come back to the answer: from the bubble
  // point of water with 0.008011 mol of n-hexane at 40.11693 atm (479.98213 K) it drops the
  // second liquid and ends at 482.0939 K, where vapour stands below.
  const bool again = solve_again(answer, true);
  if (again && (!beside_second || same_state(answer))) return true;
  if (status() == 54 || !beside_second) return false;
  // Beside the second liquid the bubble point may not solve again from itself (water with
  // 0.30657 mol of n-hexane at 47.30625 atm at 489.01002 K): the temperature whose bubble
  // pressure is the one given, by the secant from the answer's, must come to the answer again.
  const bool found = bubble_temperature_along_bubble_pressure(T - 273.15);
  return status() != 54 && found && same_state(answer);
}

bool Equil::liquid_forms(double tc) {
  auto& request = engine::vapour_only_request;
  // The point without the request, from a fresh start; the vapour-only estimate that the
  // request's solve ran leaves the organic liquid excluded.
  request.active = false;
  e_.IVONLY = 0;
  e_.NOOR = 0;
  c_.NINIT = 0;
  solve(tc);
  const bool aborted = status() == 54;
  const bool forms = solved() && (y_(S_ + 4) > 0.0 || y_(2 * S_ + 6) > 0.0);
  request.active = true;
  e_.IVONLY = 1;
  c_.NINIT = 0;
  if (aborted) {
    ierr_ = 1;
    return true;
  }
  if (forms) {
    request.liquid_forms = true;
    failure_path("NO ALL-VAPOR STATE EXISTS: A LIQUID FORMS.");
    return true;
  }
  // The vapour-only point again: the call hands it back.
  solve(tc);
  if (status() != 54) return false;
  ierr_ = 1;
  return true;
}

// The search behind functions 18, 19 and 21 where the solve from the caller's start fails: one
// quantity X (the adjusted inflow, or the pressure) moved along the points of a simpler solve
// (VALUE_AT: the volume in m3, or the enthalpy, of that solve's point at X, false where none
// solves), whose value is monotonic in X (RISING: it rises with X). A secant from X0 (or a
// multiple of it whose point solves) and a first trial (FIRST_TRIAL of X0 and its value), kept
// inside the bounds that the points solved so far set, finds the point with the target value (within TOL of it; steps at most a
// factor of 4, X staying positive); the function's own solve (OWN, from that point loaded as the
// start) then gives the answer, or, where it still misses (or, with keep_found_state_, comes to
// another state), the point found is the answer: it meets the target. True when the call ends
// with a point that meets the function's targets (IERR 0).
template <class FirstTrial, class ValueAt, class Own>
bool Equil::target_search(double target, double tol, bool rising, double x0, double xmax, FirstTrial first_trial,
                          ValueAt value_at, Own own) {
  double v0 = 0.0, v1 = 0.0;
  // The start: X0, or where its point does not solve, the first of X0 halved, doubled and so on
  // that does (halved and quartered before doubled with starts_below_first_).
  bool started = false;
  const double f2 = starts_below_first_ ? 0.25 : 2.0, f3 = starts_below_first_ ? 2.0 : 0.25;
  for (const double f : {1.0, 0.5, f2, f3, 4.0}) {
    if (f * x0 > xmax) continue;
    if (value_at(f * x0, v0)) {
      x0 *= f;
      started = true;
      break;
    }
    if (status() == 54) return false;
  }
  if (!started) return false;
  double x1 = std::min(first_trial(x0, v0), xmax);
  // What the points solved so far show of the answer, the value being monotonic in X: it lies
  // above every X whose value falls short of the target (LO) and below every X whose value
  // passes it (HI).
  double lo = 0.0, hi = xmax;
  bool have_lo = false, have_hi = false;
  auto place = [&](double x, double v) {
    if (rising ? v < target : v > target) {
      if (!have_lo || x > lo) lo = x;
      have_lo = true;
    } else {
      if (!have_hi || x < hi) hi = x;
      have_hi = true;
    }
  };
  place(x0, v0);
  bool met = false;
  // Trials in a row that did not halve the smallest miss so far.
  double best = std::abs(v0 - target);
  int slow = 0;
  for (int k = 0; k < 40 && !met; ++k) {
    if (k > 0) {
      // Equal values (a flat stretch) step on as the first trial did; between two bounds they take
      // the middle: stepping on there crept along the flat side by the secant's last step (a
      // vapour amount whose first secant landed 1e-5 of the bracket inside its liquid end).
      double next = v1 != v0 ? x1 - (v1 - target) * (x1 - x0) / (v1 - v0)
                             : (have_lo && have_hi ? std::sqrt(lo * hi) : x1 * (x1 / x0));
      // Across a jump of the value (a boiling point of n-hexane's enthalpy at its pressure) the
      // secant over a point on each side lands beside the near one again and again: the bracket
      // shrank by a few per cent a step and the 40 trials ran out 5 K short of a liquid's
      // temperature. Two trials in a row that do not halve the smallest miss take the middle.
      if (slow >= 2 && have_lo && have_hi) {
        next = std::sqrt(lo * hi);
        slow = 0;
      }
      if (std::isfinite(next)) next = clamp(next, 0.25 * x1, 4.0 * x1);
      // A secant that goes back among the points already passed (the values of a nearly flat
      // stretch, such as a liquid's volume just above its bubble pressure, differ by rounding
      // only and give it any direction) would creep along that stretch by the rounding's steps:
      // the answer lies between the bounds, whose middle (or, with one bound only, twice or half
      // of it) is taken instead.
      if (!std::isfinite(next) || (have_lo && next <= lo) || (have_hi && next >= hi)) {
        if (have_lo && have_hi) next = std::sqrt(lo * hi);
        else if (have_lo) next = 2.0 * lo;
        else next = 0.5 * hi;
      }
      // No answer beyond the largest X (the search would only come back to it).
      if (next > xmax) {
        if (x1 >= xmax || (have_lo && lo >= xmax)) return false;
        next = xmax;
      }
      if (!(next > 0.0) || !std::isfinite(next)) return false;
      x0 = x1;
      v0 = v1;
      x1 = next;
    }
    // A trial between the bounds whose point does not solve (near a phase boundary, where the
    // plain point may fail) moves halfway back towards the last point solved, a few times: a
    // secant over two liquid points overshot the bubble point of two liquids and failed there.
    for (int back = 0; !value_at(x1, v1); ++back) {
      if (status() == 54 || k == 0 || back == 4 || !(have_lo && have_hi)) return false;
      x1 = std::sqrt(x0 * x1);
    }
    place(x1, v1);
    met = std::abs(v1 - target) <= tol;
    // A bracket narrower than the search's width (where it sets one) holds the answer as closely
    // as the points can place it: its better end stands, to be judged by the function's checks.
    if (!met && search_width_ > 0.0 && have_lo && have_hi && hi - lo <= search_width_ * hi) {
      if (std::abs(v1 - target) > std::abs(v0 - target)) {
        x1 = x0;
        if (!value_at(x1, v1)) {
          if (status() == 54) ierr_ = 1;
          return false;
        }
      }
      met = true;
    }
    const double miss = std::abs(v1 - target);
    slow = miss > 0.5 * best ? slow + 1 : 0;
    best = std::min(best, miss);
  }
  if (!met) return false;
  const std::vector<double> found = keep_answer();
  STRINI(y_);
  own(x1);
  if (status() == 54) {
    ierr_ = 1;
    return false;
  }
  if (!(solved() && specification_met()) || (keep_found_state_ && !same_state(found))) {
    if (!value_at(x1, v1)) {
      if (status() == 54) ierr_ = 1;
      return false;
    }
    if (!specification_met()) return false;
  }
  ierr_ = 0;
  return true;
}

bool Equil::plain_point_at_inflow(double A, double tc) {
  const int ivolum = c_.IVOLUM;
  a_ = A;
  c_.IVOLUM = 1;
  c_.IFLASH = 0;
  c_.NINIT = 0;
  retry_solve(tc);
  c_.IVOLUM = ivolum;
  found_ = A;
  return status() != 54 && solved();
}

bool Equil::no_liquid_for_solid(double tc) {
  double others = 0.0;
  for (int i = 1; i <= ni_; ++i)
    if (i != k_) others += F_(i);
  if (!(others > 0.0) || !plain_point_at_inflow(others, tc)) return false;
  const int solid = c_.NFIXVA;
  return y_(solid) > 0.0 && !(y_(S_ + 4) > 0.0) && !(y_(2 * S_ + 6) > 0.0);
}

// Function 18: a point that ends all vapour leaves the volume to the all-vapour step, which
// scales "FRAC" while the solve holds the adjusted inflow itself, so the volume found belongs to
// no inflow the point reports. Along the adjusted inflow, the plain points at the temperature
// and pressure (function 1 with that inflow given) have a volume that grows with it.
bool Equil::volume_along_inflow(double tc) {
  if (!(volume_ > 0.0) || k_ < 1) return false;
  // Each plain point holds the adjusted amount A (the point of the two streams at the fraction
  // A, function 1 at those inflows). Each solve starts with the call's phase switches: steam over
  // halite (water 55.508 with 0.5 mol of NaCl at 110 C and 1 atm, its own volume given) met the
  // volume at the first point, and after the function's own solve from there ended all vapour,
  // the same point solved again kept that solve's vapour-only switches, failed, and the call
  // failed with IERR 3.
  auto volume_at = [&](double A, double& v) {
    if (!plain_point_at_inflow(A, tc)) return false;
    v = stream_at(c_.IGC(10) + 3);
    return std::isfinite(v) && v > 0.0;
  };
  // The first trial takes the volume as proportional to the inflow, as where that inflow is
  // most of the feed.
  auto first_trial = [&](double a0, double v0) { return clamp(a0 * volume_ / v0, 0.01 * a0, 100.0 * a0); };
  // The answer is the point found where the function's own solve from it comes to another state
  // (see volume_answer_holds: a solve of the inflow may leave out a trace second liquid).
  keep_found_state_ = true;
  const bool found = target_search(volume_, 1e-9 * volume_, true, a_ > 0.0 ? a_ : 1.0, HUGE_VAL, first_trial, volume_at,
                                   [&](double A) {
    a_ = A;
    retry_solve(tc);
  });
  keep_found_state_ = false;
  if (found) added_amount();
  return found;
}

// A solve of the inflow for a volume may end without a trace of the second liquid that the plain
// point at the same inflow holds: n-hexane 0.0053286732 mol at 171.549 C and 143.826 atm,
// 0.001106203689 m3 given and the water inflow computed from 72.1604 (or 444.064) mol, came back
// with IERR 0 at 55.50797 mol of water as one liquid of 55.5133 mol, enthalpy -3641917.95 J,
// where function 1 at that inflow holds 0.00105522 mol of the second liquid beside it
// (-3641924.83 J); from 38.86 or 6.94 mol the solve found that state. The second liquid's molar
// volume is close to the first liquid's, so the trace it takes from that liquid moves the volume
// by some 1e-8 of it, far inside the target's tolerance: the point without it meets the target as
// well as the state does, and the other checks of the answer (the vapour's amount, the inflows
// kept) do not look at the second liquid. Only such an answer, a point without the second liquid
// on a model that has one, is judged against the plain point at its inflow (two more solves); a
// model without the second liquid has no such phase to leave out.
bool Equil::volume_answer_holds(double tc) {
  if (s_.NTOPT <= 0 || y_(2 * S_ + 6) > 0.0) return true;
  const std::vector<double> answer = keep_answer();
  const SolveStart own = last_start_;
  const double A = found_;
  const bool plain = plain_point_at_inflow(A, tc);
  // The trace may lie inside the tolerance of same_state (1e-6 of a feed that holds the caller's
  // start of the inflow): any second liquid of the plain point judges the answer.
  if (status() == 54 || !plain || y_(2 * S_ + 6) > 0.0 || !same_state(answer)) return false;
  // The answer stands: the call's own last solve, made again from its start, gives it back as
  // it was (a solve again from the answer itself settles elsewhere where the volume hardly
  // depends on the inflow: water with 1 mol of n-hexane at 90 C and 1 atm moved by 4.4e-8).
  found_ = A;
  repeat_solve(own);
  if (status() == 54) return false;
  if (!(solved() && specification_met() && same_state(answer))) {
    a_ = A;
    if (!solve_again(answer, true)) return false;
  }
  added_amount();
  return true;
}

// Function 17: a point that ends all vapour is the vapour of the inflows as they stand, the
// fixed species value and the adjusted inflow left out (water 0.007 with 1 mol of n-butane at
// 25 C and 1 atm, the water's vapour fraction of 0.01 mol given, ended at 0.00695 with the water
// where it started); with the n-butane adjusted instead, or the n-butane's fraction given, the
// solve did not converge. Along the adjusted inflow, the plain points (function 1 with that
// inflow given) have a species value that moves one way within a phase; the direction is taken
// from the start and the point 5 % above it. Where the value does not move (two phases of two
// components at a given temperature and pressure hold fixed compositions) any point holding it
// is an answer.
bool Equil::species_value_along_inflow(double tc) {
  const double target = c_.FIXVAR;
  if (!std::isfinite(target) || k_ < 1) return false;
  const double tol = 1e-9 * std::max(std::abs(target), 1e-300);
  auto value_at = [&](double A, double& v) {
    if (!plain_point_at_inflow(A, tc) || !state_finite()) return false;
    v = species::x(c_.NFIXVA);
    return std::isfinite(v);
  };
  const double a0 = a_ > 0.0 ? a_ : 1e-6 * total_;
  double v0 = 0.0, v1 = 0.0;
  if (!value_at(a0, v0)) return false;
  if (std::abs(v0 - target) > tol) {
    if (!value_at(1.05 * a0, v1)) return false;
  } else {
    v1 = v0;
  }
  const bool rising = v1 >= v0;
  auto first_trial = [&](double a, double v) { return ((v > target) != rising ? 1.1 : 1.0 / 1.1) * a; };
  const bool found = target_search(target, tol, rising, a0, HUGE_VAL, first_trial, value_at, [&](double A) {
    a_ = A;
    found_ = A;
    retry_solve(tc);
  });
  if (found) added_amount();
  return found;
}

// Function 13: a liquid's pH hardly depends on the pressure, and beside halite (the salt's
// activity fixed by the solid) the solve of the pressure does not converge: water 55.508 with
// 8.61292 mol of NaCl at 103.761 C, the pH of function 1 at 2.27147 atm given, ran down to
// 0.052 atm and failed from 1.81718 atm, where the plain point has that pH within 1e-6. Along the
// pressure, the plain points at the temperature have a pH that moves one way; the direction is
// taken from the start and the point 5 % above it.
// Function 14 searches the temperature the same way, at the pressure given, from the caller's
// start and the point 1 K above it, where its own answer does not stand: the Pitzer brine of
// water 55.508 and NaCl 10.7309233 mol at 184.43 atm, the pH 4.6579658625 given from 382.11 C,
// ended at 631.865915 K, where the plain point's pH is 4.6579646013 (the liquid holds the pH
// 2.9e-4 K higher).
bool Equil::ph_along_plain_points(double tc) {
  const double target = spec1_;
  if (!std::isfinite(target)) return false;
  const double tol = 1e-9 * std::max(std::abs(target), 1.0);  // as ph_met judges it
  // The variable searched: the pressure (atm), or the temperature above the lowest one (K).
  const bool on_temperature = f_ == 14;
  auto ph_at = [&](double x, double& ph) {
    p_ = on_temperature ? p_start_ : x;
    c_.IFLASH = 0;
    c_.NINIT = 0;
    retry_solve(on_temperature ? kLowestTemperature + x - 273.15 : tc);
    c_.IFLASH = flash_;
    if (status() == 54 || !solved() || !(y_(S_ + 4) > 0.0)) return false;
    ph = model_value("PH");
    return std::isfinite(ph);
  };
  const double x0 = on_temperature ? std::max(tc_ + 273.15 - kLowestTemperature, 1.0) : p_start_ > 0.0 ? p_start_ : 1.0;
  double ph0 = 0.0, ph1 = 0.0;
  if (!ph_at(x0, ph0)) return false;
  // The start holds the pH: that point is the answer.
  if (std::abs(ph0 - target) <= tol) {
    ierr_ = 0;
    return specification_met();
  }
  if (!ph_at(on_temperature ? x0 + 1.0 : 1.05 * x0, ph1) || ph1 == ph0) return false;
  const bool rising = ph1 > ph0;
  auto first_trial = [&](double x, double v) {
    const bool up = (v > target) != rising;
    return on_temperature ? (up ? x + 10.0 : std::max(x - 10.0, 0.5 * x)) : (up ? 1.1 : 1.0 / 1.1) * x;
  };
  // The answer is the plain point found. The function's own solve from it holds its pH variable
  // at the target but closes the pH row no tighter than its step test on the variable computed,
  // which the pH hardly fixes: the Pitzer brine of water 55.508 and NaCl 10.7309233 mol at
  // 358.716 C, the pH of function 1 at 132.3 atm (4.447009827, vapour beside the liquid) given
  // from 409 atm, came back from function 13 with the liquid at 344.6485 atm, where the plain
  // point's pH is 4.447134833; the liquid holds that pH at 344.7659 atm.
  const double xmax = on_temperature ? kHighestTemperature - kLowestTemperature : kHighestPressure;
  return target_search(target, tol, rising, x0, xmax, first_trial, ph_at, [&](double x) {
    double ph = 0.0;
    ph_at(x, ph);
  });
}

// The enthalpy's solve at the pressure P from the temperature T (C), and where that does not
// converge, from the plain point at T and P; T is moved to the point's temperature and V is its
// volume. The point with vapour nearest the volume given is kept (nearest_boiling_).
bool Equil::enthalpy_point(double P, double& T, double& v) {
  for (const FailedPoint& f : failed_points_)
    if (f.p == P && f.t == T && f.liquid_branch == liquid_branch_) {
      e_.NERR = f.status;
      return false;
    }
  const double t_start = T;
  auto failed = [&] {
    if (status() != 54) failed_points_.push_back({P, t_start, liquid_branch_, status()});
    return false;
  };
  p_ = P;
  enthalpy_ = spec2_;
  c_.IFLASH = 6;
  c_.NINIT = 0;
  retry_solve(T);
  // A point held to the liquid branch near its start: a solve that went far from the start's
  // temperature found another root of the enthalpy and is solved again from the plain point.
  auto far = [&] { return liquid_branch_ && solved() && std::abs(y_(S_ + 1) - 273.15 - T) > kBranchStep; };
  if (status() != 54 && (!solved() || far())) {
    c_.IFLASH = 0;
    retry_solve(T);
    if (status() != 54 && solved()) {
      STRINI(y_);
      c_.IFLASH = 6;
      retry_solve(T);
    }
  }
  // A feed that boils like one species (n-hexane with a trace of water) boils over a few
  // hundredths of a kelvin, its vapour amount swinging from none to all across them: the
  // enthalpy's solve, closed by its steps, ended up to 900 J off the enthalpy (at 5 atm, from
  // 0.39 to 0.61 mol of vapour at one pressure), and the volumes of such points scattered
  // about the target without a bracket. The plain points along the temperature give the
  // enthalpy's point there, as they give function 12's answer (the call's status is the
  // search along the pressure's to set, unless the run is stopped).
  if (status() != 54 && solved() && !far() && !enthalpy_met()) {
    const int ierr = ierr_;
    enthalpy_along_temperature(y_(S_ + 1) - 273.15);
    if (status() != 54) ierr_ = ierr;
  }
  c_.IFLASH = 9;
  if (status() == 54 || !solved() || far()) return failed();
  v = stream_at(c_.IGC(10) + 3);
  const double t = y_(S_ + 1) - 273.15;
  if (!std::isfinite(v) || !(v > 0.0) || !std::isfinite(t)) return failed();
  // A point outside the models' temperature range is no answer, and no start for the next one:
  // water 55.508 with 0.0029333 mol of n-hexane, 0.0144782 m3 and -16,013.7 J given from 69.27 C
  // and 1.06 atm, solved at 1.06 atm to 2000 K (all vapour), and every later point of the call,
  // started there, failed (62 points, 4.1 s; now 0.8 s).
  if (y_(S_ + 1) < kLowestTemperature || y_(S_ + 1) > kHighestTemperature) return failed();
  T = t;
  if (y_(S_ + 3) > 0.0 && (nearest_boiling_.empty() || std::abs(v - volume_) < nearest_boiling_miss_)) {
    nearest_boiling_ = keep_answer();
    nearest_boiling_miss_ = std::abs(v - volume_);
  }
  return true;
}

// Function 21: a liquid's volume hardly depends on the pressure, so the Newton step of the
// function's solve, which finds the temperature and the pressure together, throws the pressure
// far off (below the vapour pressure, where the state it iterates on is no longer the liquid)
// unless it starts at the answer. Along the pressure, the points of the enthalpy target
// (function 12's solve at each pressure) have a volume that falls as the pressure rises, liquid
// or not. Where the function's own solve still cannot place the pressure (pure water's liquid),
// the point found meets both targets.
// The search starts at the pressure P0 and the temperature TC (C). A liquid's volume moves by
// some 5e-5 of itself per atm: a volume met to 1e-9 of itself leaves its pressure some 2e-5
// atm open, a third of the pressure of a brine at 10 C (0.012 atm), so the search closes to
// 1e-13 of the volume. Each point is the enthalpy's solve from the temperature of the point
// before, and where that does not converge, from the plain point at that temperature and the
// pressure (the isothermal start of function 12): from a fresh start at the caller's
// temperature the enthalpy's solve failed below the bubble pressure of a brine beside halite,
// and the search ended at its start.
bool Equil::volume_along_pressure(double tc, double p0) {
  if (!(volume_ > 0.0)) return false;
  double t_found = tc;
  auto volume_at = [&](double P, double& v) { return enthalpy_point(P, t_found, v); };
  // Beside halite the enthalpy of the brine falls as the temperature rises (the salt dissolving as
  // it warms), and along the enthalpy's points the temperature then rises with the pressure, and
  // the liquid's volume with it: water 55.508 with 7.8212877 mol of NaCl, the liquid of function
  // 1 at 1.0154353 atm and 11.765159 C given (1.71 mol of halite), moved down from 0.812 atm into
  // the vapour and failed with IERR 3. The direction is taken from the points at the start and
  // 5 % above it (below it, where that one does not solve) where both are liquid without vapour.
  // Beside halite the points with vapour rise with the pressure as well: at one pressure the
  // saturated brine, halite and the vapour stand at one temperature, and along the enthalpy's
  // points a higher pressure boils more of the brine at a higher temperature. Water 55.508
  // with 9.7109705 mol of NaCl, the brine of function 1 at 190.57952 C and 9.398635 atm given
  // from 175.6 C and 11.28 atm, had its points boil (0.33 mol of vapour at 200.1 C), went up
  // the pressure to 99 atm and failed. The direction is then taken from two points that both
  // boil; elsewhere a point with vapour has a volume that falls as the pressure rises.
  nearest_boiling_.clear();
  if (!(p0 > 0.0)) p0 = 1.0;
  bool rising = false;
  double v0 = 0.0;
  if (volume_at(p0, v0)) {
    const bool boils = y_(S_ + 3) > 0.0, beside_solid = boils && solid_present();
    const double t0 = t_found;
    for (const double f : {1.05, 0.95}) {
      double v1 = 0.0;
      if (boils && !beside_solid) break;
      if (volume_at(f * p0, v1)) {
        if ((y_(S_ + 3) > 0.0) == boils) rising = (v1 > v0) == (f > 1.0);
        break;
      }
      if (status() == 54) return false;
    }
    t_found = t0;
  }
  if (status() == 54) return false;
  // The first trial: 10 % towards the target from the start.
  auto first_trial = [&](double p, double v) { return ((v > volume_) != rising ? 1.1 : 1.0 / 1.1) * p; };
  // The point found stands where the function's own solve from it comes to another state (its
  // pressure left as open as the solve's tolerance on the volume leaves it).
  keep_found_state_ = true;
  search_width_ = 1e-12;
  const bool found = target_search(volume_, 1e-13 * volume_, rising, p0, kHighestPressure, first_trial, volume_at,
                                   [&](double P) {
    p_ = P;
    retry_solve(t_found);
  });
  keep_found_state_ = false;
  search_width_ = 0.0;
  return found;
}

bool Equil::enthalpy_met() const {
  // The enthalpy balance closes to the solver's tolerance; the all-vapour and no-liquid
  // finishes may leave it open by far more, which this catches.
  const double h = solved_enthalpy();
  const double tol = 1e-6 * std::max(std::abs(enthalpy_), std::abs(h)) + 1e-3 * total_;
  return std::isfinite(h) && std::abs(h - enthalpy_) <= tol;
}

bool Equil::solid_present() const {
  const int nu = data::CSOL2A.NU;
  const auto& ippt = data::CSOL2E.IPPT;
  for (int i = 1; i <= nu && i <= ippt.size(); ++i)
    if (ippt(i) > 0 && species::x(i) > 0.0) return true;
  return false;
}

// Function 21: from the point with vapour B (a species vector) down the pressure to the edge
// where the enthalpy's points stop boiling: TE (C) and PE (atm) of the lowest point found that
// boils, within 1e-9 of the pressure. False where the call is aborted.
// Above the edge the liquid beside halite has the enthalpy too, some 18 K colder, and a solve
// that falls onto it is no edge: water 55.508 with 9.7109705 mol of NaCl, the brine of function
// 1 at 190.57952 C and 9.398635 atm given from 205.6 C and 7.52 atm, came down the boiling
// points from 15.05 atm to 13.278 atm (0.66 mol of vapour at 208.07 C), where the solve at
// 13.145 atm from that temperature went to that liquid at 189.35 C; the edge was placed there
// instead of at 9.2263 atm, the liquid's search from it found no point within kBranchStep of
// its temperature, and the call failed with IERR 3.
bool Equil::boiling_edge(const std::vector<double>& b, double& te, double& pe) {
  double t = b[static_cast<std::size_t>(S_)] - 273.15, up = b[static_cast<std::size_t>(S_ + 1)], down = 0.0;
  // An edge closed to 1e-9 stands where the point a step below it, solved from the edge's own
  // temperature, does not boil either; where it does, the walk goes on down from there.
  bool checking = false;
  for (int k = 0, checks = 0; k < 60; ++k) {
    const double mid = checking ? 0.99 * up : down > 0.0 ? std::sqrt(up * down) : 0.99 * up;
    double tm = t, v = 0.0;
    const bool boils = enthalpy_point(mid, tm, v) && y_(S_ + 3) > 0.0;
    if (status() == 54) break;
    if (checking) {
      checking = false;
      if (!boils) break;
      up = mid;
      t = tm;
      down = 0.0;
      continue;
    }
    if (boils) {
      up = mid;
      t = tm;
    } else {
      down = mid;
    }
    if (down > 0.0 && up - down <= 1e-9 * up) {
      if (++checks > 4) break;
      checking = true;
      k = 0;
    }
  }
  if (status() == 54) return false;
  te = t;
  pe = up;
  return true;
}

bool Equil::volume_and_enthalpy(double tc) {
  failed_points_.clear();
  const bool own = solved() && specification_met();
  const std::vector<double> own_answer = keep_answer();
  // An answer is the plain point at its temperature and pressure (function 1 there), where that
  // point meets both targets; that point is then in place. The enthalpy's solve may hold a
  // liquid without vapour a little below its bubble pressure, where the plain point boils:
  // water 55.508 with 3.0573477 mol of NaCl, the brine of function 1 at 60.196772 C and
  // 0.18027451 atm given, came to the liquid at 0.17673964 atm, where function 1 holds 1.8e-4 mol
  // of vapour and a volume 2.5 times larger.
  auto plain_point_holds = [&] {
    const double t = y_(S_ + 1) - 273.15, P = y_(S_ + 2);
    p_ = P;
    c_.IFLASH = 0;
    c_.NINIT = 0;
    retry_solve(t);
    c_.IFLASH = flash_;
    return status() != 54 && solved() && specification_met();
  };
  auto ends = [&](bool held) {
    if (status() == 54) return true;
    if (!held) return false;
    ierr_ = 0;
    return true;
  };
  // From the function's own answer where it has one: the search places its pressure.
  const double t0 = own ? y_(S_ + 1) - 273.15 : tc, p0 = own ? y_(S_ + 2) : p_;
  const bool found = volume_along_pressure(t0, p0);
  if (status() == 54) return true;
  // Beside a solid, the liquid, the vapour and the solid of a binary feed stand at one pressure
  // for each temperature, and their amounts are free there: a trace of vapour beside the
  // saturated brine and halite has the volume and the enthalpy of the brine alone a little
  // above that pressure (water 55.508 with 9.8710786 mol of NaCl, the brine of function 1 at
  // 112.28587 C and 1.1541724 atm given, 1.0e-6 mol of vapour at 112.24417 C and 1.1298833
  // atm). Two states share the volume and the enthalpy there; the call returns the liquid, and
  // the three phases only where no liquid above their pressure holds both.
  const bool three = found && y_(S_ + 3) > 0.0 && y_(S_ + 4) > 0.0 && solid_present();
  // A search that found nothing may have ended on a point that boils (the vapour amounts of the
  // points falling towards the target without reaching it).
  const bool ended_boiling = !found && !nearest_boiling_.empty();
  const std::vector<double> kept = ended_boiling ? nearest_boiling_ : keep_answer();
  if (found && !three && ends(plain_point_holds())) return true;
  // Along the enthalpy's points the volume falls as the pressure rises towards the bubble point
  // (the vapour condensing), and beside halite it rises again above it (the temperature rising
  // with the pressure, the salt dissolving): the volume has its least value at the bubble point,
  // and a target a little above that value is met twice, by a trace of vapour just below the
  // bubble point and by the liquid above it. A search from below ends at the trace of vapour
  // (or finds nothing as its amount falls), and a search from further above steps past the
  // bubble point into the vapour and finds no bracket. The search then starts again a
  // thousandth above the point with vapour, where the liquid falls short of the target and
  // the volume rises with the pressure: water 55.508 with 9.8710786 mol of NaCl, the brine of
  // function 1 at 112.28587 C and 1.1540692 atm given from 127.3 C and 0.923 atm, ended its
  // search at 1.1298724 atm with 2.4e-6 mol of vapour and failed; with 6.5364525 mol at
  // 20.968105 C and 0.018815498 atm, from 36 C and 0.01505 atm, the search from 1.02 times the
  // trace's 0.0184465 atm stepped down into the vapour and failed.
  if (three || ended_boiling) {
    const double tb = kept[static_cast<std::size_t>(S_)] - 273.15, pb = kept[static_cast<std::size_t>(S_ + 1)];
    if (volume_along_pressure(tb, 1.001 * pb) && !(y_(S_ + 3) > 0.0) && ends(plain_point_holds())) return true;
    if (status() == 54) return true;
    // Beside halite the enthalpy's points with vapour go on above the edge where the brine
    // alone meets the enthalpy (the two branches meet there), and the solve from the edge's
    // temperature keeps to the boiling one: water 55.508 with 9.7109705 mol of NaCl, the brine
    // of function 1 at 190.57952 C and 9.398635 atm given from 175.6 C and 11.28 atm, boiled at
    // every point down to the edge at 9.22628 atm and 190.639 C, and from a thousandth above it
    // again. The search then finds that edge (from the point with vapour nearest the target)
    // and follows the liquid from it with the vapour held out, each point within kBranchStep of
    // the temperature before it (the enthalpy of the liquid alone has another root where all
    // the salt has dissolved, at 330 C); function 1 judges the answer.
    const std::vector<double> b = nearest_boiling_.empty() ? kept : nearest_boiling_;
    double te = 0.0, pe = 0.0;
    if (!boiling_edge(b, te, pe)) return true;
    const int nova = e_.NOVA;
    const double velim = s_.VELIM;
    e_.NOVA = 1;
    s_.VELIM = 1.0;
    liquid_branch_ = true;
    const bool liquid = volume_along_pressure(te, 1.001 * pe);
    liquid_branch_ = false;
    e_.NOVA = nova;
    s_.VELIM = velim;
    if (status() == 54) return true;
    if (liquid && ends(plain_point_holds())) return true;
  }
  // Where the search from a start with vapour finds nothing, or no answer that holds (the
  // enthalpy's points beside the trace of vapour hold it at some pressures and not at others,
  // and the volume jumps between them), it starts again above the pressure reached, at 1.02,
  // twice and four times it, where the points are the liquid.
  // A restart that closes on a pressure where an earlier search of the call closed (a jump of
  // the volume whose point did not stand) has walked down from its start to that jump; a
  // restart further up whose start lies on the same side of the target walks down the same
  // way, and is not made: water 55.508 with 0.15714 mol of n-hexane, 1.0584122e-3 m3 and
  // -3,799,117.94 J given from 105.68 C and 140.02 atm, closed on the jump at 0.2300446904 atm
  // and 25.40 C (a trace of vapour beside both liquids) from its start and from each of the
  // three restarts, 92 points of about 0.12 s each, where it now makes two.
  const double t1 = found ? kept[static_cast<std::size_t>(S_)] - 273.15 : t0;
  const double p1 = found ? kept[static_cast<std::size_t>(S_ + 1)] : p0;
  std::vector<double> closed;
  if (found) closed.push_back(p1);
  // The side of the target where the point at P lies (0 where it does not solve).
  auto side_at = [&](double P) {
    double t = t1, v = 0.0;
    return enthalpy_point(P, t, v) ? (v > volume_ ? 1 : -1) : 0;
  };
  int came_back_side = 0;
  for (const double f : {1.02, 2.0, 4.0}) {
    if (came_back_side != 0) {
      const int side = side_at(f * p1);
      if (status() == 54) return true;
      if (side == came_back_side) continue;
    }
    const bool got = volume_along_pressure(t1, f * p1);
    if (got && !(y_(S_ + 3) > 0.0) && ends(plain_point_holds())) return true;
    if (status() == 54) return true;
    if (!got) continue;
    const double pc = y_(S_ + 2);
    const bool back = std::any_of(closed.begin(), closed.end(), [&](double q) { return std::abs(pc - q) <= 1e-9 * q; });
    closed.push_back(pc);
    if (back && came_back_side == 0) {
      came_back_side = side_at(f * p1);
      if (status() == 54) return true;
    }
  }
  if (three && ends(solve_again(kept, true) && plain_point_holds())) return true;
  // The search found nothing that holds: the function's own answer, where function 1 holds it.
  if (own && ends(solve_again(own_answer, true) && plain_point_holds())) return true;
  return status() == 54;
}

// Function 19 where neither the solve from the caller's start nor the phase boundaries give the
// target (a vapour of water and n-butane, whose enthalpy moves little with the pressure, from a
// start away from the answer): along the pressure, the plain points at the temperature have an
// enthalpy that falls as the pressure rises (more of the feed condenses, and the vapour's and
// the liquid's own enthalpies fall).
bool Equil::enthalpy_along_pressure(double tc, bool from_callers_start) {
  const double target = enthalpy_;
  auto enthalpy_at = [&](double P, double& h) {
    p_ = P;
    c_.IFLASH = 0;
    c_.NINIT = 0;
    retry_solve(tc);
    c_.IFLASH = 5;
    if (status() == 54 || !solved()) return false;
    h = solved_enthalpy();
    return std::isfinite(h);
  };
  bool rising = false;
  double p0 = p_ > 0.0 ? p_ : 1.0;
  if (from_callers_start) {
    // The slope of the plain points at the caller's pressure and 10 % above it.
    double h0 = 0.0, h1 = 0.0;
    p0 = p_start_ > 0.0 ? p_start_ : 1.0;
    if (!enthalpy_at(1.1 * p0, h1) || !enthalpy_at(p0, h0) || h1 == h0) return false;
    rising = h1 > h0;
  }
  auto first_trial = [&](double p, double h) { return ((h > target) != rising ? 1.1 : 1.0 / 1.1) * p; };
  // The search closes to a thousandth of the tolerance the answer is checked with.
  const double tol = 1e-3 * (1e-6 * std::abs(target) + 1e-3 * total_);
  return target_search(target, tol, rising, p0, kHighestPressure, first_trial, enthalpy_at,
                       [&](double P) {
    p_ = P;
    retry_solve(tc);
  });
}

// Function 12 from a start where the feed is all vapour, with the enthalpy of a liquid (n-hexane
// with a trace of water, 15 K above its boiling point): the solve keeps the vapour and runs the
// temperature out of the models' range, and the isothermal point at the start is that vapour
// again. At a given pressure the enthalpy of the plain points rises with the temperature (the
// heat capacity and, where a phase boils, its heat of vaporisation), so a search on the
// temperature finds the point of the target. The search moves the temperature's distance (K)
// above the lowest of the models' range: a secant on two vapour points steps far past the
// boiling point, and the search, which goes down to a quarter of that distance a step, keeps every trial
// inside the range. The first trial steps 10 K towards the target.
bool Equil::enthalpy_along_temperature(double tc) {
  const double target = enthalpy_;
  auto enthalpy_at = [&](double x, double& h) {
    c_.IFLASH = 0;
    c_.NINIT = 0;
    // Each point with the call's phase switches: a point that ended all vapour leaves the
    // vapour-only switches on, and the next point below the dew point then failed.
    retry_solve(kLowestTemperature + x - 273.15);
    c_.IFLASH = 6;
    if (status() == 54 || !solved()) return false;
    h = solved_enthalpy();
    return std::isfinite(h);
  };
  auto first_trial = [&](double x0, double h0) { return h0 > target ? std::max(x0 - 10.0, 0.5 * x0) : x0 + 10.0; };
  // The search closes to a thousandth of the tolerance the answer is checked with.
  const double tol = 1e-3 * (1e-6 * std::abs(target) + 1e-3 * total_);
  const double x0 = std::max(tc + 273.15 - kLowestTemperature, 1.0);
  // The enthalpy's own solve from the point found may leave it: from the point of water 0.5 and
  // n-hexane 2 mol at 28 C and 0.2307 atm (the vapour over the water liquid) it ended all vapour
  // at 284.68 K, where the plain point is the two liquids. The point found meets the target and
  // is the answer then.
  // Inside function 21's search along the pressure (a point of the enthalpy there) the flag
  // is that search's own, and it is kept for it.
  const bool keep = keep_found_state_;
  keep_found_state_ = true;
  const bool found = target_search(target, tol, true, x0, kHighestTemperature - kLowestTemperature, first_trial,
                                   enthalpy_at, [&](double x) { solve(kLowestTemperature + x - 273.15); });
  keep_found_state_ = keep;
  return found;
}

// Functions 6 to 9 from a start on the other side of a phase boundary: water 0.2 and n-hexane
// 0.8 mol at 0.2607 atm with 0.95216 mol of vapour (the vapour over the water liquid at 30 C),
// the temperature computed from 25 C, where the two liquids stand without vapour, ran the
// temperature to 1035 K and failed. The vapour amount of the plain points rises with the
// temperature and falls as the pressure rises; a search along them finds the point of the
// amount, and the function's own solve starts there. Where the amount lies inside the jump of a
// three-phase point no plain point holds it, and the call fails as before.
bool Equil::vapour_along_plain_points(double tc) {
  const int flash = c_.IFLASH;
  const double target = vapour_;
  if (!(target > 0.0)) return false;
  // A point where the model has no value is no point of the search: water with 1 mol of NaCl
  // at 1 atm on the Pitzer model, 10 mol of vapour given from 406.86 C, took the brine of no
  // meaning that the plain point gives at 680.01 K (no vapour) for a bound below the answer, and
  // from 406.84 C a point whose liquid amount was not a number.
  auto vapour_of_point = [&](double& v) {
    c_.IFLASH = flash;
    s_.VAPOR = target;
    if (status() == 54 || !solved() || !state_finite() || !std::isfinite(y_(S_ + 4))) return false;
    v = y_(S_ + 3);
    return std::isfinite(v);
  };
  auto own = [&](double tk, double P) {
    c_.IFLASH = flash;
    s_.VAPOR = target;
    p_ = P;
    retry_solve(tk - 273.15);
  };
  // The search closes to a hundredth of the tolerance the answer is checked with: the vapour of
  // the plain points scatters by some 1e-6 of the feed from point to point (water 0.5 and
  // n-hexane 1 mol at 27 atm near 190 C), and a thousandth of it (1.4e-7 mol there) was met by
  // none of them. A trace of vapour closes to a hundredth of its own tolerance, not of the
  // feed's scatter: water with 0.01975 mol of n-hexane at 133.868 atm, 2.6695e-5 mol of vapour
  // given, closed at 1.1e-6 mol (4 % of the amount) and came back with 2.6497e-5 mol at
  // 548.876 K, where 0.03 K higher holds the amount given.
  const double tol = 1e-2 * vapour_tolerance(target);
  if (f_ == 7 || f_ == 9) {
    // The temperature's distance (K) above the lowest of the models' range, as for function 12.
    const double P = p_;
    auto vapour_at = [&](double x, double& v) {
      c_.IFLASH = 0;
      c_.NINIT = 0;
      retry_solve(kLowestTemperature + x - 273.15);
      return vapour_of_point(v);
    };
    auto first_trial = [&](double x0, double v0) { return v0 > target ? std::max(x0 - 5.0, 0.5 * x0) : x0 + 5.0; };
    const double x0 = std::max(tc + 273.15 - kLowestTemperature, 1.0);
    // A start where the model has no value (on a Pitzer pole, or where its Debye-Hueckel slope
    // is not positive) gives way to the starts below it first: from the pole at 680 K, with 1 mol
    // of NaCl at 1 atm, the start at 440 K does not solve and the one at 1160 K gives a liquid
    // above the pole's stretch, from which the search met no point between it and the boiling
    // brine near 374 K and failed; the start at 320 K below climbs to that brine.
    starts_below_first_ = !pitzer_slope_positive(tc + 273.15);
    const bool found = target_search(target, tol, true, x0, kHighestTemperature - kLowestTemperature, first_trial,
                                     vapour_at, [&](double x) { own(kLowestTemperature + x, P); });
    starts_below_first_ = false;
    return found;
  }
  auto vapour_at = [&](double P, double& v) {
    p_ = P;
    c_.IFLASH = 0;
    c_.NINIT = 0;
    retry_solve(tc);
    return vapour_of_point(v);
  };
  // A start without vapour, or all vapour, lies on a flat stretch: the search steps on by the
  // first trial's factor until a point has both phases, so that factor is 2 there.
  auto first_trial = [&](double p0, double v0) {
    const double f = v0 > 1e-9 * total_ && v0 < (1.0 - 1e-9) * total_ ? 1.1 : 2.0;
    return (v0 > target ? f : 1.0 / f) * p0;
  };
  return target_search(target, tol, false, p_ > 0.0 ? p_ : 1.0, kHighestPressure, first_trial, vapour_at,
                       [&](double P) { own(tc + 273.15, P); });
}

// The dew temperature of n-hexane nearly alone (1e-6 mol of water beside 0.7751185 mol) at
// 1.1325150155 atm is 346.117636 K, where function 4 places the dew pressure. With the
// temperature computed, the solves of the refinement fail once the liquid falls below some 7e-5
// mol (the fluid boils as one species, and its temperature hardly moves with the vapour
// amount), even from the last state solved; with the pressure computed they converge. The
// dew pressure, a trace of liquid held and the pressure computed, rises with the temperature;
// its logarithm is nearly linear in it, and a secant finds the temperature whose dew pressure
// is the one given, to 1e-10 of it. The point is that solve: its pressure is the one given
// within that tolerance.
bool Equil::dew_temperature_along_dew_pressure(double tc) {
  const double P = p_start_, target = e_.LIQTGT;
  if (!(P > 0.0) || !(target > 0.0)) return false;
  // The logarithm of the dew pressure at T (K) over the one given.
  return temperature_along_pressure(tc, [&](double T, double& g) {
    if (!dew_pressure_of_trace(T - 273.15, P)) return false;
    g = std::log(y_(S_ + 2) / P);
    return std::isfinite(g);
  });
}

template <class Miss>
bool Equil::temperature_along_pressure(double tc, Miss miss) {
  double t0 = tc + 273.15, g0 = 0.0;
  if (t0 < kLowestTemperature || t0 > kHighestTemperature || !miss(t0, g0)) return false;
  // The first step by the slope of a vapour pressure of some 4500 K over T squared (n-hexane's
  // is 3800 K, water's 4900 K).
  double t1 = t0 - g0 * t0 * t0 / 4500.0, g1 = g0;
  for (int k = 0; k < 30; ++k) {
    t1 = clamp(t1, std::max(t0 - 25.0, kLowestTemperature), std::min(t0 + 25.0, kHighestTemperature));
    if (!miss(t1, g1)) return false;
    if (std::abs(g1) <= 1e-10) return true;
    if (g1 == g0) return false;
    const double next = t1 - g1 * (t1 - t0) / (g1 - g0);
    t0 = t1;
    g0 = g1;
    t1 = next;
  }
  return false;
}

// The bubble temperature of water with 0.30657 mol of n-hexane at 47.30625 atm, 489.01002 K
// beside 0.382 mol of second liquid, 19 K below the n-hexane's critical temperature: the
// function's own solve, the temperature computed, converges there from some starts, fails from
// others, and from 222 C ends at 489.26622 K beside a trace of vapour of nearly the second
// liquid's composition, which no plain point holds; nor does its answer solve again from
// itself. The bubble pressure's solve (the trace of vapour held and the pressure computed)
// converges along the temperature there, and the secant on it finds the temperature whose
// bubble pressure is the one given, to 1e-10 of it. True with that point in place, the
// function's own vapour trace held.
bool Equil::bubble_temperature_along_bubble_pressure(double tc) {
  const double P = p_start_;
  if (!(P > 0.0)) return false;
  const bool found = temperature_along_pressure(tc, [&](double T, double& g) {
    p_ = P;
    c_.IFLASH = 1;
    s_.VAPOR = vapour_set_;
    c_.NINIT = 0;
    solve(T - 273.15);
    if (status() == 54 || !solved() || !state_finite() || !specification_met()) return false;
    g = std::log(y_(S_ + 2) / P);
    return std::isfinite(g);
  });
  c_.IFLASH = flash_;
  p_ = P;
  return found;
}

// The dew pressure at TC (C): the pressure computed with a trace of liquid held (half the
// liquid target), from a start at the pressure P (atm). True with that point in place, its
// liquid within a tenth and twice the target.
// The fluid of n-hexane nearly alone (4.17418e-6 mol of water beside 1.9582 mol at 124.291 C)
// boils as one species: its dew and bubble pressures meet (4.3783885 atm), and the solve of a
// trace of liquid below some 1.5e-6 mol ends all liquid above them, while the same solve holds
// 2e-4 mol of liquid at that pressure. The trace is then reached from such a larger liquid,
// each solve starting from the point of the one before with a tenth of its liquid.
bool Equil::dew_pressure_of_trace(double tc, double P) {
  const double target = e_.LIQTGT;
  const int noor = e_.NOOR;
  auto trace = [&](double liquid, bool from_last) {
    if (from_last) STRINI(y_);
    else c_.NINIT = 0;
    p_ = P;
    c_.IFLASH = 1;
    s_.VAPOR = total_ - liquid;
    fresh_search_pass(noor);
    solve(tc);
    if (status() == 54 || !solved() || !state_finite()) return false;
    const double held = model_value("LIQMOL") + (s_.NTOPT > 0 ? model_value("TOTO") : 0.0);
    // The solve holds the vapour amount given within a few per cent of the liquid, and keeps at
    // least a millionth of the feed in the liquid (3e-6 mol of liquid where 5e-7 mol is given
    // beside 3 mol of n-hexane).
    return y_(S_ + 2) > 0.0 && 0.2 * liquid <= held && held <= 4.0 * std::max(liquid, 1e-6 * total_);
  };
  if (trace(0.5 * target, false)) return true;
  if (status() == 54) return false;
  double liquid = std::min(200.0 * target, 0.01 * total_);
  if (!(liquid > 0.5 * target)) return false;
  if (!trace(liquid, false)) {
    // A liquid that must hold a salt (which has no vapour) needs more than the trace: water with
    // 1e-3 mol of NaCl at 100 C does not solve with 2e-4 mol of liquid; from 0.555 mol it steps
    // down to 5.9e-3 mol.
    if (status() == 54 || !(0.01 * total_ > liquid)) return false;
    liquid = 0.01 * total_;
    if (!trace(liquid, false)) return false;
  }
  while (liquid > 0.5 * target) {
    const std::vector<double> held = keep_answer();
    const double next = std::max(0.1 * liquid, 0.5 * target);
    if (trace(next, true)) {
      liquid = next;
      continue;
    }
    // Where the next smaller liquid does not solve, the last one that did is the dew point if
    // it is a thousandth of the vapour or less, the refinement's own limit: the liquid of water
    // with 1e-4 mol of NaCl at 100 C holds the salt and cannot fall to the trace (2e-5 mol of
    // liquid does not solve); at 1.0010801 atm, the water's vapour pressure of the model, 2.2e-4
    // mol of liquid stands beside the vapour, while the refinement ran its vapour up to the whole
    // water and the call failed. Below that pressure no state solves, above it the feed is liquid.
    if (status() == 54 || liquid > 1e-3 * (total_ - liquid)) return false;
    load_answer(held);
    return trace(liquid, true);
  }
  return true;
}

bool Equil::dew_along_plain_points(double tc, double refused) {
  const bool on_pressure = f_ == 4;
  const double P = p_start_, target = e_.LIQTGT;
  // The liquid of the plain point at X (a pressure in atm, or a temperature in K): negative
  // where it does not solve.
  auto liquid_at = [&](double x) {
    double vap = 0.0, liq = 0.0, liq2 = 0.0;
    if (!plain_phases(on_pressure ? tc : x - 273.15, on_pressure ? x : P, vap, liq, liq2)) return -1.0;
    return liq + liq2;
  };
  // More vapour lies below the pressure, above the temperature; the steps go from the answer
  // refused towards the side its plain point lacks.
  if (!(refused > 0.0) || !std::isfinite(refused)) return false;
  double at = liquid_at(refused);
  if (at < 0.0) return false;
  const bool from_liquid = at > 0.0;
  auto step = [&](double x) {
    const bool up = from_liquid != on_pressure;
    return on_pressure ? (up ? x / 0.9 : 0.9 * x) : (up ? x + 5.0 : x - 5.0);
  };
  auto outside = [&](double x) {
    return on_pressure ? !(x > 1e-12 && x <= kHighestPressure) : !(x >= kLowestTemperature && x <= kHighestTemperature);
  };
  double x = refused, wet = refused, dry = refused, wet_liquid = at;
  for (int k = 0;; ++k) {
    if (at > 0.0) {
      wet = x;
      wet_liquid = at;
    } else {
      dry = x;
    }
    if ((at > 0.0) != from_liquid) break;
    x = step(x);
    if (k == 40 || outside(x)) return false;
    at = liquid_at(x);
    if (at < 0.0) return false;
  }
  // The bracket is narrowed until the liquid of its end with the liquid is the function's trace,
  // or until it is as narrow as the points can place it. The liquid grows about linearly from the
  // dew point: the secant over the last two points with a liquid aims at a hundredth of the
  // liquid of the nearer one (at half the trace once it is that close; aimed there at once, the
  // secants over points beyond the curvature fell beyond the dew point), and a trial that falls
  // outside the bracket takes its middle instead (the points with a liquid of
  // the mixed-solvent model cost a hundred times those of the vapour alone, and halving alone
  // took 20 of them).
  double last = std::nan(""), last_liquid = 0.0;
  bool in_hand = false, secant_missed = false;
  for (int k = 0; k < 200 && wet_liquid > target && std::abs(wet - dry) > 1e-12 * wet; ++k) {
    double next = on_pressure ? std::sqrt(wet * dry) : 0.5 * (wet + dry);
    bool secant_taken = false;
    if (secant_missed) {
      // A secant that fell just beyond the dew point leaves it close to the end without liquid:
      // the next trial a tenth of the bracket from there.
      next = dry + 0.1 * (wet - dry);
    } else if (std::isfinite(last) && wet_liquid != last_liquid) {
      const double aim = std::max(0.5 * target, 1e-2 * wet_liquid);
      const double secant = wet - (wet_liquid - aim) * (wet - last) / (wet_liquid - last_liquid);
      secant_taken = secant > std::min(wet, dry) && secant < std::max(wet, dry);
      if (secant_taken) next = secant;
    }
    at = liquid_at(next);
    if (at < 0.0) return false;
    in_hand = at > 0.0;
    secant_missed = secant_taken && !in_hand;
    if (in_hand) {
      last = wet;
      last_liquid = wet_liquid;
      wet = next;
      wet_liquid = at;
    } else {
      dry = next;
    }
  }
  // The plain point at the end with the liquid is the dew point where its liquid is within the
  // dew solve's own limit, a thousandth of the vapour.
  if (!in_hand) wet_liquid = liquid_at(wet);
  return wet_liquid > 0.0 && wet_liquid <= 1e-3 * (total_ - wet_liquid);
}

// The bubble temperature of water with 0.001025 mol of n-hexane at 0.18821 atm is 294.2409 K,
// beside 9.4e-4 mol of second liquid. From a start 3.4 K or more above it the estimate, made
// where the plain point holds the n-hexane in the vapour, had no second liquid; the solve then
// sought the bubble point of the water with all the n-hexane dissolved, ran the temperature
// down by 62 K and failed. From a start below the bubble point, where the second liquid stands,
// the solve finds it: the plain points downwards from the caller's start give such a start.
bool Equil::bubble_temperature_from_below(double tc, double& below) {
  below = tc;
  const double P = p_start_;
  double t = tc;
  for (double step = 5.0;; step *= 2.0) {
    t -= step;
    if (t + 273.15 < kLowestTemperature) return false;
    double vap = 0.0, liq = 0.0, liq2 = 0.0;
    const bool judged = plain_phases(t, P, vap, liq, liq2);
    if (status() == 54) return false;
    if (!judged || vap > 0.0) continue;
    if (!(below < tc)) below = t;
    p_ = P;
    c_.IFLASH = flash_;
    s_.VAPOR = vapour_set_;
    c_.NINIT = 0;
    retry_solve(t);
    if (status() == 54) return false;
    if (solved() && specification_met()) return true;
    // A start that does not solve, the next plain point down: water with 0.30657 mol of
    // n-hexane at 47.30625 atm does not solve from 215.86 C, 0.00002 K below its bubble point
    // beside the second liquid, but does from 205.86 C.
  }
}

// The bubble and the dew point at the temperature give the enthalpies of the saturated liquid
// and vapour. A target between them is a two-phase state: a secant on the vapour amount, the
// pressure computed, finds it, and the point is solved again with the enthalpy given, starting
// there. A target outside starts the given-enthalpy solve from the nearer boundary. True when
// the call ends with a point that meets its target (IERR 0).
bool Equil::boundary_point_again(double tc) {
  if (boundary_point_.empty()) return false;
  load_answer(boundary_point_);
  c_.IFLASH = 1;
  s_.VAPOR = boundary_vapour_;
  retry_solve(tc);
  c_.IFLASH = flash_;
  s_.VAPOR = vapour_set_;
  return status() != 54 && solved() && specification_met();
}

bool Equil::enthalpy_from_phase_boundaries(double tc) {
  boundary_point_.clear();
  const double tot = total_, target = enthalpy_;
  const int lstart = data::PROBQO.MAXSPE;  // the species vector's temperature and pressure follow
  std::vector<double> bubble, dew;
  auto keep = [&](std::vector<double>& v) {
    v.assign(static_cast<std::size_t>(y_.size()), 0.0);
    for (int i = 1; i <= y_.size(); ++i) v[static_cast<std::size_t>(i - 1)] = y_(i);
  };
  auto start_from = [&](std::vector<double>& v) {
    STRINI(base::ArrayRef<double, 1>(v.data(), static_cast<long long>(v.size())));
    p_ = v[static_cast<std::size_t>(lstart + 1)];
  };
  auto aborted = [&] {
    if (status() != 54) return false;
    ierr_ = 1;
    return true;
  };
  // A boundary that solves to a pressure or enthalpy that is not a finite positive number is no
  // boundary: the search from it would solve every trial at a NaN vapour amount.
  auto sound = [&] {
    const double P = y_(S_ + 2);
    return solved() && std::isfinite(P) && P > 0.0 && std::isfinite(solved_enthalpy());
  };
  // The boundaries: a trace of vapour, then a trace of liquid (a dew point that does not solve,
  // as for a brine whose salt a trace of liquid cannot hold, leaves the upper end open), the
  // pressure computed.
  c_.NINIT = 0;
  c_.IFLASH = 1;
  s_.VAPOR = std::min(1e-10 * tot, 1e-8);
  retry_solve(tc);
  if (aborted() || !sound()) return false;
  const double hb = solved_enthalpy();
  keep(bubble);
  c_.NINIT = 0;
  c_.IFLASH = 7;
  e_.IDEWFL = 1;
  e_.LIQTGT = std::max(std::min(1e-6 * tot, 1e-6), 1e-10 * tot);
  retry_solve(tc);
  e_.IDEWFL = 0;
  if (aborted()) return false;
  // Above the bubble point's enthalpy the search needs the dew point: one that solves to no
  // sound state ends the retry (one that does not solve leaves the upper end open).
  if (solved() && !sound() && target > hb) return false;
  const bool dew_solved = sound();
  const double hd = dew_solved ? solved_enthalpy() : std::nan("");
  if (dew_solved) keep(dew);
  const double tol = 1e-6 * std::max(std::abs(target), 1.0) + 1e-4 * tot;
  if (target > hb && !(target >= hd)) {
    // The enthalpy rises with the vapour amount: a secant inside a bracket on it, halving
    // where an end's enthalpy is unknown or a trial does not solve (too much vapour).
    double lo = 0.0, hlo = hb, hi = tot, hhi = hd;
    double v = dew_solved ? tot * (target - hb) / (hd - hb) : 0.5 * tot;
    bool met = false;
    // The vapour amount is searched to 1e-8 of the total (the trials keep that far from either
    // end): a narrower bracket is not searched further.
    for (int k = 0; k < 60 && !met && hi - lo > 1e-8 * tot; ++k) {
      v = clamp(v, 1e-8 * tot, (1.0 - 1e-8) * tot);
      c_.NINIT = 0;
      c_.IFLASH = 1;
      s_.VAPOR = v;
      retry_solve(tc);
      if (aborted()) return false;
      if (!solved()) {
        hi = v;
        hhi = std::nan("");
        v = 0.5 * (lo + hi);
        continue;
      }
      const double h = solved_enthalpy();
      if (std::abs(h - target) <= tol) {
        met = true;
        break;
      }
      (h < target ? lo : hi) = v;
      (h < target ? hlo : hhi) = h;
      v = std::isfinite(hhi) && hhi != hlo ? lo + (hi - lo) * (target - hlo) / (hhi - hlo) : 0.5 * (lo + hi);
      if (!(v > lo && v < hi)) v = 0.5 * (lo + hi);
    }
    if (!met) return false;
    std::vector<double> two_phase;
    keep(two_phase);
    boundary_point_ = two_phase;
    boundary_vapour_ = v;
    start_from(two_phase);
  } else {
    start_from(target <= hb ? bubble : dew);
  }
  c_.IFLASH = 5;
  retry_solve(tc);
  if (aborted() || !solved() || !specification_met()) return false;
  ierr_ = 0;
  return true;
}

}  // namespace

}  // namespace elec

namespace engine {

PointRoutine point_routine = nullptr;
VapourOnlyRequest vapour_only_request;

void error_list_entry(std::string_view text, int ifunc, ListedAs form) {
  elec::add_list_entry(text, ifunc, form == ListedAs::Failed);
}

void error_list_cause(std::string_view text) {
  auto& g = data::CGEN56;
  if (!g.ERRCOD.allocated() || !g.ERRTXT.allocated() || g.NERRLS < 1 || g.ERRTXT.extent(1) < 1) return;
  // The list's last entry, where add_list_entry wrote it (the last place of a full list).
  const int k = std::min({g.NERRLS, static_cast<int>(g.ERRCOD.size()), static_cast<int>(g.ERRTXT.extent(2))});
  if (k >= 1) g.ERRTXT(1, k) = std::string(" *** ERROR: ") + std::string(text);
}

EquilSettings equil_settings(int IFUNC, double TC, double P, base::ArrayRef<double, 1> FIN, double SPEC1,
                             double SPEC2, double SPEC3, base::ArrayRef<double, 1> STREAM, int& IERR) {
  base::Array<double, 1> y(1), scale(1);
  elec::Equil eq(IFUNC, TC, P, FIN, SPEC1, SPEC2, SPEC3, STREAM, y.ref(), scale.ref(), IERR);
  EquilSettings out;
  out.solve = eq.prepare();
  out.ifunc = eq.function();
  out.fraction = eq.fraction();
  out.adjusted = eq.adjusted();
  out.enthalpy = eq.enthalpy();
  out.volume = eq.volume();
  const auto& f = eq.fixed_stream();
  const auto& a = eq.adjusted_stream();
  for (int i = 1; i <= f.size(); ++i) {
    out.fixed.push_back(f(i));
    out.adjusted_stream.push_back(a(i));
  }
  return out;
}

}  // namespace engine

namespace elec {

void EQUIL(int IFUNC, double TC, double P, base::ArrayRef<double, 1> FIN, double& SPEC1, double& SPEC2,
           double SPEC3, base::ArrayRef<double, 1> STREAM, base::ArrayRef<double, 1> Y,
           base::ArrayRef<double, 1> SCALE, int& IERR) {
  auto& e = data::CENGIN;
  Equil eq(IFUNC, TC, P, FIN, SPEC1, SPEC2, SPEC3, STREAM, Y, SCALE, IERR);
  eq.run();
  // The message suppression of the dew-point solves never outlasts the call.
  data::CSERVS.NMSUPP = 0;
  if (IFUNC == 20 && IERR <= 1000) {
    e.NOVA = 0;
    data::CSETUP.VELIM = 0.0;
    e.NALSLD = 0;
    data::CTRA2A.NSPPT = 0;
  }
}

}  // namespace elec

