// Every function whose target an answer of function 1 gives (2 to 24) agrees with function 1 on
// every shipped model. For random feeds (a fixed seed: water with traces of its solutes up to
// beyond their saturation, organics with a little water and without any, two and three phases)
// at random temperatures and pressures, function 1's answer gives each function its target (its
// temperature or pressure, vapour amount, vapour fraction, liquid amount, enthalpy, pH, a
// species' value, volume), and the function is called from a start away from the answer (the
// computed temperature 10 to 30 K off, the computed pressure halved or doubled, the adjusted
// inflow 30 % off). Each answer of IERR 0 is judged by function 1 at its own temperature and
// pressure (with its adjusted inflow):
//   - a bubble or dew point (2 to 5), a precipitation point (16): function 1 there holds the
//     answer's phases, the phase that forms a trace on both; 1e-3 to the one side (of the
//     pressure, 0.05 K of the temperature, of the inflow) it has none, to the other it has it;
//   - the other functions of a target (6 to 15, 17 to 19, 21): function 1 there holds the
//     answer's state (1e-4 relative on the phase amounts) and meets the target, or the plain
//     points 1e-6 either side of the computed temperature, pressure or inflow bracket the target
//     with the answer's phases (two phases of one species at its boiling point, where one
//     temperature and pressure hold every vapour amount);
//   - the requests that exclude phases (20 no vapour nor solids, 22 no vapour, 23 no vapour nor
//     organic liquid, 24 vapour only): the answer holds none of the phases excluded, and where
//     function 1 there holds none of them either, it is function 1's state;
//   - an answer with vapour and no aqueous liquid (of the function, and of function 1 at the
//     base point, at the answer and beside it) holds the vapour's water at an activity of at
//     most 1 (its reaction's terms "LYH2O" + "AYH2O" + "LPT" + "KH2OVAP" at most 1e-3 above 0),
//     where the model has them: such a vapour would condense water.
// Every answer of IERR 0 (function 1's among them) has every derived variable equal to what it
// is derived from ("LPT" = ln "PT", the property routines at its state; tools/derived_check.hpp).
// A call that fails clearly (IERR 3) agrees with anything. Each disagreement is printed with the
// model, the function, the feed, the temperature and pressure and both answers, and counted; the
// test fails on any.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/answer_state.hpp"
#include "tools/derived_check.hpp"
#include "tools/scratch_load.hpp"
#include "tools/seeded_random.hpp"

namespace tools_agreement_every_function_test {

using answer::State;
using answer::state_of;
using answer::text;
using seeded::Random;

constexpr std::uint64_t kSeed = 20261218;
constexpr int kPoints = 6;
constexpr double kTol = 1e-4;
constexpr double kWater = 55.508;

// What a case's feeds hold beside water: salts, which do not boil (a dew point then lies where
// the brine left is in equilibrium with the vapour, not where a liquid first forms), or
// organics, which are drawn also with a little water and without any.
enum class Solutes { salt, organic, other };

// A case: the model, its solute inputs (each drawn log-uniformly from 1e-6 mol, a trace, up to
// its amount: to beyond saturation for the salts), what they are, the species whose value
// function 17 is given (the first solute's inflow adjusted), the solid of function 16 (nullptr:
// none) and the solid flag of every species (1 flagged out, 0 allowed).
struct Case {
  const char* label;
  const char* model;
  std::map<std::string, double> up_to;
  Solutes kind;
  const char* species17;
  const char* solid16 = nullptr;
  int solids = 1;
  // The model holds water at unit activity whatever the salt (the ideal model): at the water's
  // vapour pressure every amount of brine beside the vapour is an equilibrium, so a brine's dew
  // point is any state of vapour and brine there, not function 1's one amount.
  bool unit_water_activity = false;
};
constexpr double kTrace = 1e-6;

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

// An answer as the judge reads it: its state, the values of its targets and its solve.
struct Answer {
  State s;
  double ph = NAN, vol = 0.0, species = NAN, inflow = NAN, water_activity_log = NAN;
  bool aqueous = false;
  scratch::Solved r;
};

// The water vapour pressure (atm) by the Antoine equation: a pressure to draw around.
double water_vapour_pressure(double tc) {
  const bool low = tc < 100.0;
  const double mmhg = std::pow(10.0, low ? 8.07131 - 1730.63 / (233.426 + tc) : 8.14019 - 1810.94 / (244.485 + tc));
  return mmhg / 760.0;
}

class AgreementEveryFunction : public ::testing::TestWithParam<Case> {
 protected:
  // The total volume (m3) of an answer, as functions 18 and 21 take it.
  static double last_volume(const scratch::Solved& r) {
    return r.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 2)];
  }

  // Solves a call of the feed FIN and reads the answer.
  Answer solve(const std::vector<double>& fin, scratch::Call call) {
    call.solids = GetParam().solids;
    Answer a;
    a.r = scratch::eqcalc(fin, call);
    a.s = state_of(a.r);
    // The solids' amount as the stream's solids section holds it.
    a.s.solid = derived::row(a.r, 4, 1);
    ++calls_;
    if (a.s.ierr != 0) return a;
    a.ph = scratch::korval("PH");
    a.vol = last_volume(a.r);
    if (species17_ != nullptr) a.species = scratch::korval(species17_);
    if (adjusted_ != nullptr) a.inflow = scratch::korval(adjusted_);
    const double terms[] = {scratch::korval("LYH2O"), scratch::korval("AYH2O"), scratch::korval("LPT"),
                            scratch::korval("KH2OVAP")};
    double sum = 0.0;
    for (const double t : terms) sum += t;
    a.water_activity_log = sum;
    // The aqueous liquid: water in the first liquid.
    a.aqueous = cmp().present(a.s.liq) && a.r.y[0] > 0.0;
    return a;
  }

  answer::Compare cmp() const { return {total_, kTol}; }
  // The same state: temperature, pressure and phase amounts within 1e-4 relative, or the amounts
  // within SLACK of the feed (a trace beside a phase boundary moves by more than 1e-4 of itself).
  bool same(const State& a, const State& b, double slack = 1e-7) const {
    if (cmp().differ(a.T, b.T, false) || cmp().differ(a.P, b.P, false)) return false;
    const double pa[] = {a.vap, a.liq, a.solid, a.liq2}, pb[] = {b.vap, b.liq, b.solid, b.liq2};
    for (int i = 0; i < 4; ++i) {
      const bool apart = present(pa[i]) != present(pb[i]) || cmp().differ(pa[i], pb[i], true);
      if (apart && std::fabs(pa[i] - pb[i]) > slack * total_) return false;
    }
    return true;
  }
  bool present(double amount) const { return cmp().present(amount); }

  std::string feed_text(const std::vector<double>& fin) const {
    std::string s;
    for (int i = 1; i <= m_.ni; ++i) {
      const double a = fin[static_cast<std::size_t>(i - 1)];
      if (a == 0.0) continue;
      char b[96];
      std::snprintf(b, sizeof b, "%s%s %.17g", s.empty() ? "" : ", ",
                    std::string(m_.in[static_cast<std::size_t>(i - 1)].trimmed()).c_str(), a);
      s += b;
    }
    return s;
  }

  // Records a disagreement: the call, its answer and function 1's (or what it misses).
  void disagree(int func, const std::string& what, const scratch::Call& call, const std::vector<double>& fin,
                const State& a, const State& b) {
    ++count_;
    std::printf("DISAGREEMENT %s: function %d (%s), feed %s, from T %.17g C, P %.17g atm, SPEC1 %.17g, SPEC2 %.17g"
                "\n    answer     %s\n    function 1 %s\n    base point %s\n",
                GetParam().label, func, what.c_str(), feed_text(fin).c_str(), call.tc, call.p, call.spec1, call.spec2,
                text(a).c_str(), text(b).c_str(), text(base_).c_str());
    std::fflush(stdout);
  }

  // The derived variables of an answer of IERR 0.
  void derived(int func, const scratch::Call& call, const std::vector<double>& fin, const Answer& a) {
    if (a.s.ierr != 0) return;
    const std::string at = derived::describe(GetParam().model, func, call.tc, call.p, call.spec1, fin, m_);
    for (const std::string& line : derived::check(m_, a.r, at)) {
      ++stale_;
      std::printf("STALE %s\n", line.c_str());
    }
  }

  // A vapour beside no aqueous liquid whose water is at an activity above 1 (1e-3 on its log):
  // such a vapour would condense water.
  bool condenses(const Answer& x) const {
    return x.s.ierr == 0 && present(x.s.vap) && !x.aqueous && std::isfinite(x.water_activity_log) &&
           x.water_activity_log > 1e-3;
  }

  // Function 1 at the answer's own temperature and pressure, the feed FIN.
  Answer plain_at(const std::vector<double>& fin, double T, double P) {
    return solve(fin, {.func = 1, .tc = T - 273.15, .p = P});
  }

  int count_ = 0, stale_ = 0, calls_ = 0, answers_ = 0;
  State base_;  // function 1's answer whose targets the calls are given
  scratch::Model m_;
  double total_ = 0.0;
  const char* species17_ = nullptr;
  const char* adjusted_ = nullptr;
};

// What a function computes: the pressure, the temperature, or an inflow.
enum class Computes { pressure, temperature, inflow, none };

TEST_P(AgreementEveryFunction, EveryFunctionFromStartsAway) {
  const Case& c = GetParam();
  scratch::Dir dir({c.model});
  m_ = scratch::Dir::load(c.model);
  ASSERT_GT(m_.nu, 0) << c.model;
  const bool vapour_model = data::CSOL2A.NP > 0;
  const int water = m_.input("H2OIN");
  ASSERT_GT(water, 0);
  const int solute = m_.input(c.up_to.begin()->first);
  ASSERT_GT(solute, 0);
  const int sp17 = m_.species(c.species17);
  ASSERT_GT(sp17, 0) << c.species17;
  const int sp16 = c.solid16 != nullptr ? m_.species(c.solid16) : 0;
  if (c.solid16 != nullptr) ASSERT_GT(sp16, 0) << c.solid16;
  Random rnd(kSeed);
  int bases = 0;
  for (int k = 0; k < kPoints; ++k) {
    // The feed: water with its solutes from traces up; an organic also with a little water and
    // without any.
    const int kind = c.kind == Solutes::organic ? rnd.below(3) : 0;
    std::map<std::string, double> given;
    given["H2OIN"] = kind == 0 ? kWater : kind == 1 ? rnd.log_uniform(1e-4, 1.0) : 0.0;
    for (const auto& [name, hi] : c.up_to) given[name] = kind == 0 ? rnd.log_uniform(kTrace, hi) : rnd.log_uniform(0.1, 3.0);
    const std::vector<double> fin = m_.feed(given);
    total_ = 0.0;
    for (const auto& [n, a] : given) total_ += a;
    const double tc = rnd.uniform(10.0, 250.0);
    const double p = rnd.chance(0.6) ? water_vapour_pressure(tc) * rnd.log_uniform(0.3, 3.0) : rnd.log_uniform(0.05, 150.0);
    const double dt = rnd.uniform(10.0, 30.0) * (rnd.chance(0.5) ? 1.0 : -1.0);
    const double pf = rnd.chance(0.5) ? 2.0 : 0.5;
    const double af = rnd.chance(0.5) ? 1.3 : 0.7;
    species17_ = c.species17;
    adjusted_ = nullptr;
    const scratch::Call base_call{.func = 1, .tc = tc, .p = p};
    const Answer b = solve(fin, base_call);
    if (b.s.ierr != 0) {
      std::printf("failed clearly %s: function 1, IERR %d, feed %s, T %.17g C, P %.17g atm\n", c.label, b.s.ierr,
                  feed_text(fin).c_str(), tc, p);
      continue;
    }
    ++bases;
    base_ = b.s;
    derived(1, base_call, fin, b);
    if (condenses(b))
      disagree(1, "a vapour of water activity " + std::to_string(std::exp(b.water_activity_log)), base_call, fin, b.s,
               b.s);
    const double ts = std::max(tc + dt, 1.0);
    const bool two = present(b.s.vap) && present(b.s.liq + b.s.liq2);

    struct Ask {
      int func;
      scratch::Call call;
      Computes computes;
      int inflow = 0;  // the adjusted inflow (15 to 18)
    };
    std::vector<Ask> asks;
    if (vapour_model) {
      asks.push_back({2, {.func = 2, .tc = tc, .p = p * pf}, Computes::pressure});
      asks.push_back({3, {.func = 3, .tc = ts, .p = p}, Computes::temperature});
      asks.push_back({4, {.func = 4, .tc = tc, .p = p * pf}, Computes::pressure});
      asks.push_back({5, {.func = 5, .tc = ts, .p = p}, Computes::temperature});
      if (two) {
        asks.push_back({6, {.func = 6, .tc = tc, .p = p * pf, .spec1 = b.s.vap}, Computes::pressure});
        asks.push_back({7, {.func = 7, .tc = ts, .p = p, .spec1 = b.s.vap}, Computes::temperature});
        asks.push_back({8, {.func = 8, .tc = tc, .p = p * pf, .spec1 = b.s.vap / total_}, Computes::pressure});
        asks.push_back({9, {.func = 9, .tc = ts, .p = p, .spec1 = b.s.vap / total_}, Computes::temperature});
        if (present(b.s.liq)) {
          asks.push_back({10, {.func = 10, .tc = tc, .p = p * pf, .spec1 = b.s.liq}, Computes::pressure});
          asks.push_back({11, {.func = 11, .tc = ts, .p = p, .spec1 = b.s.liq}, Computes::temperature});
        }
      }
    }
    asks.push_back({12, {.func = 12, .tc = ts, .p = p, .spec1 = b.s.h}, Computes::temperature});
    if (b.aqueous && std::isfinite(b.ph)) {
      asks.push_back({13, {.func = 13, .tc = tc, .p = p * pf, .spec1 = b.ph}, Computes::pressure});
      asks.push_back({14, {.func = 14, .tc = ts, .p = p, .spec1 = b.ph}, Computes::temperature});
      if (fin[static_cast<std::size_t>(water - 1)] > 0.0)
        asks.push_back({15, {.func = 15, .tc = tc, .p = p, .spec1 = b.ph, .spec2 = double(water)}, Computes::inflow, water});
    }
    if (sp16 > 0 && present(b.s.liq))
      asks.push_back({16, {.func = 16, .tc = tc, .p = p, .spec1 = double(sp16), .spec2 = double(solute)}, Computes::inflow,
                      solute});
    if (std::isfinite(b.species) && b.species > 0.0 && fin[static_cast<std::size_t>(solute - 1)] > 0.0)
      asks.push_back({17,
                      {.func = 17, .tc = tc, .p = p, .spec1 = b.species, .spec2 = double(sp17), .spec3 = double(solute)},
                      Computes::inflow, solute});
    if (b.vol > 0.0 && fin[static_cast<std::size_t>(water - 1)] > 0.0)
      asks.push_back({18, {.func = 18, .tc = tc, .p = p, .spec1 = b.vol, .spec2 = double(water)}, Computes::inflow, water});
    asks.push_back({19, {.func = 19, .tc = tc, .p = p * pf, .spec1 = b.s.h}, Computes::pressure});
    asks.push_back({20, {.func = 20, .tc = tc, .p = p}, Computes::none});
    if (b.vol > 0.0) asks.push_back({21, {.func = 21, .tc = ts, .p = p * pf, .spec1 = b.vol, .spec2 = b.s.h}, Computes::none});
    asks.push_back({22, {.func = 22, .tc = tc, .p = p}, Computes::none});
    if (data::CSOL2A.NP > 0) asks.push_back({23, {.func = 23, .tc = tc, .p = p}, Computes::none});
    if (vapour_model) asks.push_back({24, {.func = 24, .tc = tc, .p = p}, Computes::none});

    for (const Ask& q : asks) {
      const int f = q.func;
      // The feed of the call: the adjusted inflow from 30 % off (function 16's from the feed's).
      std::vector<double> feed = fin;
      if (q.inflow > 0 && f != 16) feed[static_cast<std::size_t>(q.inflow - 1)] *= af;
      const std::string inflow_name =
          q.inflow > 0 ? std::string(m_.in[static_cast<std::size_t>(q.inflow - 1)].trimmed()) : std::string();
      adjusted_ = q.inflow > 0 ? inflow_name.c_str() : nullptr;
      const Answer a = solve(feed, q.call);
      if (a.s.ierr != 0) continue;
      ++answers_;
      derived(f, q.call, feed, a);
      // The feed of the answer: its adjusted inflow as found.
      std::vector<double> own = fin;
      if (q.inflow > 0) {
        if (!(std::isfinite(a.inflow) && a.inflow >= 0.0)) {
          disagree(f, "no adjusted inflow read", q.call, feed, a.s, b.s);
          continue;
        }
        own[static_cast<std::size_t>(q.inflow - 1)] = a.inflow;
      }
      const double T = a.s.T, P = a.s.P;
      const State& as = a.s;
      const Answer at = plain_at(own, T, P);
      // Every vapour without the aqueous liquid holds its water at an activity of at most 1, the
      // answer's and function 1's there.
      if (condenses(a)) {
        disagree(f, "a vapour of water activity " + std::to_string(std::exp(a.water_activity_log)), q.call, feed,
                 a.s, at.s);
        continue;
      }
      if (condenses(at)) {
        disagree(f, "function 1 there holds a vapour of water activity " + std::to_string(std::exp(at.water_activity_log)),
                 q.call, feed, a.s, at.s);
        continue;
      }
      if (f >= 20 && f != 21) {
        // A model without the second liquid (h2o-butane) has no organic liquid to exclude: its
        // water-free liquid, which the vectors hand back in the second liquid's places, is its
        // only liquid.
        const bool second_liquid = !std::isnan(scratch::korval("TOTO"));
        const bool no_vap = !present(a.s.vap), no_solid = !present(a.s.solid),
                   no_org = !second_liquid || !present(a.s.liq2),
                   no_liq = !present(a.s.liq) && !present(a.s.liq2);
        const bool kept = f == 20 ? no_vap && no_solid : f == 22 ? no_vap : f == 23 ? no_vap && no_org : no_liq;
        if (!kept) {
          disagree(f, "an excluded phase in the answer", q.call, feed, a.s, at.s);
          continue;
        }
        if (at.s.ierr != 0) continue;
        const bool plain_kept = f == 20   ? !present(at.s.vap) && !present(at.s.solid)
                                : f == 22 ? !present(at.s.vap)
                                : f == 23 ? !present(at.s.vap) && (!second_liquid || !present(at.s.liq2))
                                          : !present(at.s.liq) && !present(at.s.liq2);
        if (plain_kept && !same(a.s, at.s)) disagree(f, "not function 1's state", q.call, feed, a.s, at.s);
        continue;
      }
      // The plain points REL (relative; 0.05 K for the temperature where REL is 1e-3) either side
      // of the computed temperature, pressure or inflow.
      auto beside = [&](double dir, double rel) {
        std::vector<double> fs = own;
        double Ts = T, Ps = P;
        if (q.computes == Computes::pressure) Ps = P * (1.0 + rel * dir);
        else if (q.computes == Computes::temperature) Ts = T + (rel > 1e-5 ? 0.05 : rel * T) * dir;
        else if (q.computes == Computes::inflow) fs[static_cast<std::size_t>(q.inflow - 1)] *= 1.0 + rel * dir;
        return plain_at(fs, Ts, Ps);
      };
      // Function 1 that fails at a dew point found (a trace of liquid that its solve from a
      // fresh start does not reach) leaves the point to the plain points 1e-3 beside it: the
      // liquid to the one side, none to the other.
      if (at.s.ierr != 0) {
        bool crossed = false;
        if (f == 4 || f == 5) {
          const double to = f == 5 ? -1.0 : 1.0;
          const Answer in = beside(to, 1e-3), out = beside(-to, 1e-3);
          crossed = in.s.ierr == 0 && out.s.ierr == 0 && present(in.s.liq + in.s.liq2) &&
                    !present(out.s.liq + out.s.liq2) && !condenses(in) && !condenses(out);
        }
        if (!crossed) disagree(f, "function 1 fails at the answer", q.call, feed, a.s, at.s);
        continue;
      }
      auto phases = [&](const State& s) {
        return std::vector<bool>{present(s.vap), present(s.liq), present(s.solid), present(s.liq2)};
      };
      // Whether the plain points beside the answer, of its phases, bracket the value WANT of
      // VALUE (one species boiling, or a steep side of a phase boundary, where one temperature
      // and pressure hold a range of states).
      // With PHASES_SUBSET the plain points may lack a phase of the answer (and hold the phase
      // FORMING: 0 the vapour, 1 a liquid, 2 the solids; -1 none).
      auto bracketed = [&](double want, auto value, bool phases_subset, int forming = -1) {
        if (q.computes == Computes::none) return false;
        const Answer lo = beside(-1.0, 1e-6), hi = beside(1.0, 1e-6);
        if (lo.s.ierr != 0 || hi.s.ierr != 0) return false;
        auto pa = phases(as);
        if (forming >= 0) pa[static_cast<std::size_t>(forming)] = true;
        if (forming == 1) pa[3] = true;  // a liquid that forms: either liquid
        for (const State* s : {&lo.s, &hi.s}) {
          const auto ps = phases(*s);
          for (std::size_t i = 0; i < ps.size(); ++i)
            if (phases_subset ? (ps[i] && !pa[i]) : ps[i] != pa[i]) return false;
        }
        const double vlo = value(lo), vhi = value(hi), slack = 1e-9 * std::fabs(want);
        return std::min(vlo, vhi) <= want + slack && want - slack <= std::max(vlo, vhi);
      };
      // Phase-boundary points: function 1 there holds the answer's state, the phase that forms
      // a trace (or the plain points beside it bracket that trace); 1e-3 to the one side the
      // phase forms, to the other it does not. A brine's dew point is a state of the brine left
      // beside the vapour (the salt does not boil): function 1's, the liquid included.
      if (f <= 5 || f == 16) {
        const bool vapour_forms = f == 2 || f == 3;
        const bool brine_dew = (f == 4 || f == 5) && c.kind == Solutes::salt;
        auto forming = [&](const State& s) { return vapour_forms ? s.vap : f == 16 ? s.solid : s.liq + s.liq2; };
        auto without_forming = [&](State s) {
          if (brine_dew) return s;
          if (vapour_forms) s.vap = 0.0;
          else if (f == 16) s.solid = 0.0;
          else s.liq = s.liq2 = 0.0;
          return s;
        };
        const bool here = (brine_dew || forming(at.s) <= 1e-3 * total_) &&
                          same(without_forming(as), without_forming(at.s), 1e-3);
        const int forming_index = vapour_forms ? 0 : f == 16 ? 2 : 1;
        // The direction in which the phase forms: below a bubble pressure, above a bubble
        // temperature, above a dew pressure, below a dew temperature, above a precipitation
        // point's inflow.
        const double forms_to = f == 2 || f == 5 ? -1.0 : 1.0;
        const Answer in_side = beside(forms_to, 1e-3), out_side = beside(-forms_to, 1e-3);
        const State &in = in_side.s, &out = out_side.s;
        // A dew point where one temperature and pressure hold a range of liquid amounts (the
        // steam, halite and saturated brine of a salt at its three-phase pressure; a brine whose
        // water the model holds at unit activity; a liquid that forms within 1e-9 K) is not
        // function 1's one state there: it stands where function 1 1e-3 beside it holds the liquid
        // to the one side and none to the other, no vapour condensing water.
        // A bubble or dew point where one temperature and pressure hold a range of amounts of the
        // phase that forms (the three phases of a binary; the steam, halite and saturated brine of
        // a salt at its three-phase pressure; a liquid that forms within 1e-9 K) is not function
        // 1's one state there: it stands where function 1 1e-3 beside it holds the phase to the
        // one side and not to the other, no vapour condensing water.
        const bool crossed = f <= 5 && in.ierr == 0 && out.ierr == 0 && present(forming(in)) &&
                             !present(forming(out)) && !condenses(in_side) && !condenses(out_side);
        // On the ideal brine model the water's vapour pressure holds every split of the water
        // between vapour and brine: function 1 there may hold either end, and beyond the point
        // (where the steam would carry the salt) it holds no liquid or fails.
        const bool unit_activity_tie = brine_dew && c.unit_water_activity && at.s.ierr == 0 && present(as.vap) &&
                                       present(as.liq) && present(at.s.liq) && in.ierr == 0 && present(in.liq) &&
                                       (out.ierr != 0 || !present(out.liq));
        if (!here && !crossed && !unit_activity_tie &&
            !bracketed(forming(as), [&](const Answer& x) { return forming(x.s); }, true, forming_index)) {
          disagree(f, "not function 1's state", q.call, feed, as, at.s);
          continue;
        }
        if (brine_dew) continue;
        if (condenses(in_side) || condenses(out_side))
          disagree(f, "function 1 beside the point holds a vapour of water activity above 1", q.call, feed, as,
                   condenses(in_side) ? in : out);
        else if (in.ierr == 0 && !present(forming(in)))
          disagree(f, "the phase does not form beside the point", q.call, feed, as, in);
        else if (out.ierr == 0 && present(forming(out)))
          disagree(f, "the phase stands beyond the point", q.call, feed, as, out);
        continue;
      }
      // The target of the call as function 1's answer there holds it.
      auto target_of = [&](const Answer& x) {
        switch (f) {
          case 6: case 7: return x.s.vap;
          case 8: case 9: return x.s.vap / total_;
          case 10: case 11: return x.s.liq;
          case 12: case 19: return x.s.h;
          case 13: case 14: case 15: return x.ph;
          case 17: return x.species;
          case 18: return x.vol;
          default: return 0.0;
        }
      };
      auto meets = [&](const Answer& x) {
        if (f == 21) {
          return std::fabs(x.vol - q.call.spec1) <= 1e-6 * std::fabs(q.call.spec1) &&
                 std::fabs(x.s.h - q.call.spec2) <= 1e-6 * std::fabs(q.call.spec2) + 1e-3 * total_;
        }
        const double want = q.call.spec1, got = target_of(x);
        double tol = 1e-6 * std::fabs(want);
        if (f == 12 || f == 19) tol += 1e-3 * total_;
        if (f >= 6 && f <= 11) tol = kTol * std::fabs(want) + 1e-9 * total_;
        if (f >= 13 && f <= 15) tol = 1e-6;
        return std::isfinite(got) && std::fabs(got - want) <= tol;
      };
      if (same(as, at.s) && meets(at)) continue;
      if (f != 21 && bracketed(q.call.spec1, target_of, false)) continue;
      disagree(f, same(as, at.s) ? "function 1 there misses the target" : "not function 1's state", q.call, feed,
               as, at.s);
    }
  }
  std::printf("AGREEMENT EVERY FUNCTION %s: %d disagreements, %d stale variables, %d points solved, %d answers, %d calls\n",
              c.label, count_, stale_, bases, answers_, calls_);
  EXPECT_EQ(count_, 0) << c.label;
  EXPECT_EQ(stale_, 0) << c.label;
  EXPECT_GT(bases, 0) << c.label;
}

// The parameter's label as the test's name.
std::string label_of(const ::testing::TestParamInfo<Case>& i) {
  std::string n = i.param.label;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
}

// Two suites, which the test run starts side by side: the brines, and the models with organics
// or other solutes.
INSTANTIATE_TEST_SUITE_P(
    Brines, AgreementEveryFunction,
    ::testing::Values(
        Case{"h2o-nacl", "h2o-nacl", {{"NACLIN", 6.0}}, Solutes::salt, "NAION", nullptr, 1, true},
        Case{"h2o-nacl-pitzer", "h2o-nacl-pitzer", {{"NACLIN", 6.0}}, Solutes::salt, "NAION"},
        Case{"h2o-kcl-nacl-pitzer", "h2o-kcl-nacl-pitzer", {{"NACLIN", 3.0}, {"KCLIN", 3.0}}, Solutes::salt, "NAION"},
        Case{"h2o-nacl-halite", "h2o-nacl-halite", {{"NACLIN", 6.0}}, Solutes::salt, "NAION"},
        Case{"h2o-nacl-halite-solid", "h2o-nacl-halite", {{"NACLIN", 12.0}}, Solutes::salt, "NAION", "NACLPPT", 0},
        Case{"h2o-nacl-mse", "h2o-nacl-mse", {{"NACLIN", 6.0}}, Solutes::salt, "NAION"}),
    label_of);
INSTANTIATE_TEST_SUITE_P(
    OrganicsAndOthers, AgreementEveryFunction,
    ::testing::Values(Case{"h2o-hexane", "h2o-hexane", {{"C6H14IN", 3.0}}, Solutes::organic, "C6H14AQ"},
                      Case{"h2o-hexane-mse", "h2o-hexane-mse", {{"C6H14IN", 3.0}}, Solutes::organic, "C6H14AQ"},
                      Case{"h2o-butane", "h2o-butane", {{"C4H10IN", 1.0}}, Solutes::organic, "C4H10AQ"},
                      Case{"h2o-a-b-kinetic", "h2o-a-b-kinetic", {{"AIN", 1.0}, {"BIN", 1.0}}, Solutes::other, "AAQ"}),
    label_of);

}  // namespace tools_agreement_every_function_test
