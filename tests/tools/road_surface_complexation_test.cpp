// A model with a surface-complexation species, written by the generator into the test's scratch
// directory and solved through the engine's entry points: the generator's water + sodium
// chloride model whose ion pair NACLAQ carries an exchangeable-material code in the surface
// group (control item 44). A point whose start gives that species an amount makes the set-up
// refresh the numerical derivatives at every iteration; the answer is the same point that the
// model without the surface group gives.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_surface_complexation_test {

struct Point {
  int ierr = -1;
  int surface_switch = -1;  // the set-up's surface-complexation switch after the call
  std::map<std::string, double> state;
};

const char* const kNames[] = {"LH2O", "LNAION", "LCLION", "LNACLAQ", "LHION", "LOHION", "LIQMOL", "I"};

// Writes SPEC as "<name>.dbs" in the working directory, loads it through EQINIT and solves one
// point of function 1 at 25 C and 1 atm with WATER mol of water and SALT mol of NaCl.
Point solve(const tools::ModelSpec& spec, const std::string& name, double water, double salt) {
  std::ofstream(name + ".dbs") << tools::write_model(spec).text();
  const scratch::Model m = scratch::Dir::load(name);
  EXPECT_GT(m.nu, 0) << name;
  Point p;
  p.ierr = scratch::eqcalc(m.feed({{"H2OIN", water}, {"NACLIN", salt}}), {.func = 1}).ierr;
  p.surface_switch = data::CENGIN.ISCXIN;
  for (const char* n : kNames) p.state[n] = scratch::korval(n);
  return p;
}

TEST(RoadSurfaceComplexation, AStartedSurfaceSpeciesSolvesToThePointOfTheModelWithoutIt) {
  scratch::Dir dir;
  const tools::ModelSpec plain = tools::build_model(tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR)));
  tools::ModelSpec marked = plain;
  marked.surface_present = true;
  marked.surface.iscpb.assign(marked.species.size(), 0);
  bool found = false;
  for (std::size_t s = 0; s < marked.species.size(); ++s)
    if (marked.species[s].name == "NACLAQ") {
      marked.surface.iscpb[s] = 1;
      found = true;
    }
  ASSERT_TRUE(found);
  const struct {
    double salt;
    int surface_switch;  // 1: the ion pair starts with an amount; 0: pure water, it has none
  } cases[] = {{1.0, 1}, {0.05, 1}, {0.0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.salt);
    const Point without = solve(plain, "plain", 55.508, c.salt);
    const Point with = solve(marked, "marked", 55.508, c.salt);
    ASSERT_EQ(without.ierr, 0);
    ASSERT_EQ(with.ierr, 0);
    EXPECT_EQ(without.surface_switch, 0);
    EXPECT_EQ(with.surface_switch, c.surface_switch);
    for (const char* n : kNames) {
      SCOPED_TRACE(n);
      const double a = with.state.at(n), b = without.state.at(n);
      ASSERT_TRUE(std::isfinite(a));
      EXPECT_NEAR(a, b, 1e-8 * std::max(1.0, std::abs(b)));
    }
  }
}

}  // namespace tools_road_surface_complexation_test
