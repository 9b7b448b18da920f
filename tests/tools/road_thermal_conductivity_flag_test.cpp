// The model reader's flag that thermal conductivity is not available for a mixed-solvent model
// (control item 112 negative, or a file older than 9.3) reaches the point it governs: every
// point of such a model ends with the warning that the thermal conductivity of the
// mixed-solvent databank is unavailable, and a model without the flag gives no such warning.
// Both models are h2o-nacl-mse as the generator writes it; the flagged one differs only in
// control item 112.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "services/messages.hpp"
#include "shipped_model.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_thermal_conductivity_flag_test {

constexpr double kWaterPerKg = 55.508250191225926;
constexpr const char* kWarning = "WARNING: Thermal Conductivity using MSE databank is";

// Writes h2o-nacl-mse as NAME.dbs into the working directory, with control item 112 set to
// ITEM112 when it is not 0.
void write_mse(const std::string& name, int item112) {
  tools::ChemModel m = tools::water_nacl_mse(shipped::published());
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  if (item112 != 0) spec.items[112] = item112;
  std::ofstream(name + ".dbs", std::ios::binary) << tools::write_model(spec).text();
}

// Whether the message the last point formatted last is the thermal-conductivity warning.
bool last_message_is_the_warning() {
  const auto buf = elec::errprs_buffer();
  return !buf.empty() && buf[0].trimmed() == kWarning;
}

// One bubble point (function 2) of 0.5 mol/kg NaCl at 25 C; the number of counted warnings it
// added.
int warnings_of_a_point(const scratch::Model& m) {
  const int before = data::CSERVS.NWARN;
  const scratch::Solved r =
      scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 0.5}}), {.func = 2, .tc = 25.0, .p = 1.0});
  EXPECT_EQ(r.ierr, 0);
  return data::CSERVS.NWARN - before;
}

TEST(RoadThermalConductivityFlag, AFlaggedMixedSolventModelWarnsAtEveryPoint) {
  scratch::Dir dir;
  write_mse("mse-no-tc", -1);
  const scratch::Model m = scratch::Dir::load("mse-no-tc");
  ASSERT_GT(m.nu, 0);
  ASSERT_TRUE(data::CSOLRD.NOTCMSE);
  for (int point = 1; point <= 2; ++point) {
    EXPECT_GE(warnings_of_a_point(m), 1) << point;
    EXPECT_TRUE(last_message_is_the_warning()) << point;
  }
}

TEST(RoadThermalConductivityFlag, AnUnflaggedMixedSolventModelDoesNotWarn) {
  scratch::Dir dir;
  write_mse("mse-tc", 0);
  const scratch::Model m = scratch::Dir::load("mse-tc");
  ASSERT_GT(m.nu, 0);
  ASSERT_FALSE(data::CSOLRD.NOTCMSE);
  EXPECT_EQ(warnings_of_a_point(m), 0);
  EXPECT_FALSE(last_message_is_the_warning());
}

}  // namespace tools_road_thermal_conductivity_flag_test
