// The pair-term caches of built-in functions 2 and 4 (Bromley's pair coefficient and its
// water-activity counterpart) through the solver's perturbations. The numerical derivatives,
// the temperature derivative, the heat capacity and the sensitivities move the state, evaluate
// the model's terms again (which refills the caches) and must leave the caches as they found
// them. Function 19 reads function 4's cache without filling it, so a define of function 19
// placed before the define of function 4 sees what the last evaluation, or the last put-back,
// left there.
//
// The model is the generator's water + sodium chloride model of the mixed-solvent activity
// option, whose parameter set-up leaves function 4's cache alone (the other options fill every
// pair entry there at each start), with its heat-capacity variables (so that every residual
// evaluation takes the temperature derivative, and the numerical derivatives step the
// temperature) and four defines added after its own, named as aqueous sums so that the
// perturbations evaluate them again:
//   SSEPAIR  = function 19 (the molality products of the listed entries 1 and 2 times function
//              4's cache),
//   SSENPAIR = 2.5-EXP((298.15-T)*10), a pair count whose whole part is 1 at 25 C, 2 when the
//              solver steps the temperature from 298.15 K by 0.1 K and 2 at 80 C,
//   SSEB4    = function 4 (T, the values from "NFUGA" on, I, SSENPAIR),
//   SSEB2    = function 2 (T, the values from "NFUGA" on, I, SSENPAIR),
// and two pair entries (Na+ with Cl-) whose parameters make every cache entry non-zero.
// At 25 C the solved state fills entry 1 of function 4's cache; only the temperature steps fill
// entry 2, which must be cleared again when the step is undone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "functions/work_marks.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/reuse_guard.hpp"
#include "tools/scratch_load.hpp"
#include "tools/species_lookup.hpp"

namespace tools_road_pair_caches_test {

constexpr const char* kModel = "nacl-pair-caches";

using species_lookup::species_number;

// Writes the model file into the working directory.
void write_model() {
  tools::ChemModel m = tools::water_nacl_mse(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.heat_capacity = true;
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  auto add_variable = [&g](const std::string& name) {
    g.variables.push_back(name);
    g.state.push_back(2);
    return static_cast<double>(g.variables.size());
  };
  using tools::Arg;
  using tools::Term;
  using tools::TermKind;
  const double pairsum = add_variable("SSEPAIR"), npairs = add_variable("SSENPAIR");
  const double brom4 = add_variable("SSEB4"), brom2 = add_variable("SSEB2");
  const int T = g.variable("T"), I = g.variable("I"), from = g.variable("NFUGA");
  auto define = [&g](const std::string& label, double v, Term t, std::vector<int> vars) {
    vars.insert(vars.begin(), static_cast<int>(v));
    g.equations.push_back({tools::EquationType::Define, label, {Term{TermKind::Variable, 1, v, {}, {}}, std::move(t)}, vars});
  };
  auto pair_function = [&](int f) {
    return Term{TermKind::Function, 1, static_cast<double>(f),
                {Arg{2, static_cast<double>(T)}, Arg{2, static_cast<double>(from)}, Arg{2, static_cast<double>(I)},
                 Arg{2, npairs}},
                {}};
  };
  define("pair sum", pairsum, Term{TermKind::Function, 1, 19.0, {Arg{1, 1.0}}, {}}, {});
  define("pair count", npairs, Term{TermKind::Text, 1, 0.0, {}, "2.5-EXP((298.15-T)*10)"}, {T});
  define("pair term 4", brom4, pair_function(4), {T, I, static_cast<int>(npairs)});
  define("pair term 2", brom2, pair_function(2), {T, I, static_cast<int>(npairs)});
  // A term table may not end with a text term: the last define ends with a function.
  spec.equations = tools::serialise(g);

  const int na = species_number(spec, "NAION"), cl = species_number(spec, "CLION");
  ASSERT_GT(na, 0);
  ASSERT_GT(cl, 0);
  // Parameters b, c, d of each entry (constants: form 1 with no temperature terms).
  for (const double b : {0.0574, 0.0312}) {
    tools::NsEntry e{na, cl, 1.0, {}, 0};
    e.table[0] = b;
    e.table[1] = 0.01;
    e.table[2] = 0.001;
    spec.ns.push_back(e);
  }
  spec.ifnlst = {1, 2};
  std::ofstream(std::string(kModel) + ".dbs") << tools::write_model(spec).text();
}

struct Solves {
  std::vector<scratch::Solved> points;
  std::vector<double> pairsum;
  std::vector<double> second_entry;  // entry 2 of function 4's cache after the point
};

// The guard's sequence of points on the model, with the saving of the filled stretch on or off.
Solves run(bool stretch) {
  elec::work_stretch::set_enabled(stretch);
  Solves out;
  {
    scratch::Dir dir;
    write_model();
    const scratch::Model m = scratch::Dir::load(kModel);
    EXPECT_GT(m.nu, 0);
    for (const reuse_guard::Step& s : reuse_guard::kSequence) {
      const auto fin = m.feed({{"H2OIN", reuse_guard::kWaterPerKg}, {"NACLIN", s.amount}});
      out.points.push_back(scratch::eqcalc(fin, {.func = s.func, .tc = s.tc}));
      out.pairsum.push_back(scratch::value("SSEPAIR"));
      out.second_entry.push_back(data::CSOL87.A2(2));
    }
  }
  elec::work_stretch::set_enabled(true);
  return out;
}

TEST(RoadPairCaches, ThePerturbationsLeaveTheCachesOfFunctions2And4AsTheyFoundThem) {
  const Solves on = run(true), off = run(false);
  ASSERT_EQ(on.points.size(), off.points.size());
  int solved = 0;
  for (std::size_t p = 0; p < on.points.size(); ++p) {
    const std::string at = "point " + std::to_string(p + 1);
    EXPECT_EQ(on.points[p].ierr, off.points[p].ierr) << at;
    solved += off.points[p].ierr == 0;
    reuse_guard::expect_same({on.pairsum[p]}, {off.pairsum[p]}, at + " SSEPAIR");
    // Until the first point at 80 C only the temperature steps fill entry 2: it is +0 again.
    if (p < 3) {
      EXPECT_EQ(on.second_entry[p], 0.0) << at;
      EXPECT_EQ(off.second_entry[p], 0.0) << at;
    }
    reuse_guard::expect_same(on.points[p].stream, off.points[p].stream, at + " stream");
    reuse_guard::expect_same(on.points[p].y, off.points[p].y, at + " species vector");
    reuse_guard::expect_same(on.points[p].act, off.points[p].act, at + " activities");
  }
  EXPECT_GT(solved, 0);
}

}  // namespace tools_road_pair_caches_test
