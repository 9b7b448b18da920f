// The links between a species and the input species of its stem (ISPINF, IINFSP, IINFLO), made
// by the model reader from the names of a model file EQINIT loads: a name whose phase ending
// reaches column 15 or 16 has its stem in front of that ending, as its input species has it in
// front of "IN".
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/records.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"

namespace modelfile_road_input_links_test {

// Renames the species FROM and the input species FROM_IN of SPEC.
void rename(tools::ModelSpec& spec, const std::string& from, const std::string& to, const std::string& from_in,
            const std::string& to_in) {
  for (auto& s : spec.species)
    if (s.name == from) s.name = to;
  for (auto& s : spec.inputs)
    if (s.name == from_in) s.name = to_in;
}

TEST(RoadInputLinks, SpeciesWhoseEndingReachesColumn15Or16AreLinkedToTheirInputSpecies) {
  struct Case {
    bool halite;  // the NaCl model with halite (NACLPPT renamed), else the ideal one (NACLAQ)
    std::string species, input;
  };
  const Case cases[] = {
      {false, "ABCDEFGHIJKLMNAQ", "ABCDEFGHIJKLMNIN"},  // "AQ" in columns 15-16
      {false, "ABCDEFGHIJKLMAQ", "ABCDEFGHIJKLMIN"},    // "AQ" in columns 14-15
      {true, "ABCDEFGHIJKLMPPT", "ABCDEFGHIJKLMIN"},    // "PPT" in columns 14-16
      {true, "ABCDEFGHIJKLPPT", "ABCDEFGHIJKLIN"},      // "PPT" in columns 13-15
  };
  for (const Case& c : cases) {
    scratch::Dir dir;
    tools::ChemModel m = c.halite ? tools::water_nacl_halite(shipped::published())
                                  : tools::water_nacl_ideal(shipped::published());
    m.name = "links";
    tools::ModelSpec spec = tools::build_model(m);
    rename(spec, c.halite ? "NACLPPT" : "NACLAQ", c.species, "NACLIN", c.input);
    std::ofstream("links.dbs", std::ios::binary) << tools::write_model(spec).text();
    const scratch::Model loaded = scratch::Dir::load("links");
    const int k = loaded.species(c.species), j = loaded.input(c.input);
    ASSERT_GT(k, 0) << c.species;
    ASSERT_GT(j, 0) << c.input;
    EXPECT_EQ(data::CSOL5H.ISPINF(k), j) << c.species;
    EXPECT_EQ(data::CSOL5H.IINFSP(j), k) << c.species;
    EXPECT_EQ(data::CSOL2E.IINFLO(k), j) << c.species;
  }
}

}  // namespace modelfile_road_input_links_test
