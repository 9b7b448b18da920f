// The short re-read (mode 1 or more): the control block found by its marker, the expression
// counts and the model counters; everything else keeps what the full read left.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/readdb.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

class Reread : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_model_storage(); }

  int reread(const std::string& text, int mode = 1) {
    const std::string path = dir.file("model.dbs");
    {
      std::ofstream out(path, std::ios::binary);
      out << text;
    }
    CSOLRD.DBSFIL = path;
    int ierr = -1;
    elec::READDB(mode, ierr);
    return ierr;
  }
  static std::string join(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
  }
  fixture::TempDir dir;
};

TEST_F(Reread, CountersAndControlBlockOnly) {
  tools::ModelSpec m = tools::water_nacl();
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  CSOL3B.NAMEV(1) = "KEPT";
  CSOL3L.N(30) = 44;
  m.equations.exeqpt = {1, 2, 3};
  m.equations.counters[29] = 5;
  m.equations.counters[30] = 6;
  m.items[21] = 7;
  for (int mode : {1, 2}) {
    CSOL3L.ITER = 0;
    ASSERT_EQ(reread(tools::write_model(m).text(), mode), 0) << modelfile::read_failure();
    EXPECT_TRUE(modelfile::model_loaded());
    EXPECT_EQ(modelfile::control_item(21), 7);
    EXPECT_EQ(CSOLRD.NEXEQ, 2);
    EXPECT_EQ(CSOL3L.N(1), 10);
    EXPECT_EQ(CSOL3L.N(29), 5);
    EXPECT_EQ(CSOL3L.ITER, 6);
    EXPECT_EQ(CSOL3L.N(30), 44);
    EXPECT_EQ(CSOL3B.NAMEV(1), "KEPT");
    EXPECT_FALSE(base::units().is_open(CSOLRD.IDBSUN));
  }
}

// A model with extra equation rows of its own (control item 21) has its whole Jacobian formed by
// perturbation: the full read sets the switch, also for the stand-alone modes, which call no
// EQUIL to set it.
TEST_F(Reread, FullReadOfAModelWithExtraRowsAsksForThePerturbationJacobian) {
  for (const int extra : {0, 7}) {
    SCOPED_TRACE(extra);
    CENGIN.IPERTJ = 0;
    tools::ModelSpec m = tools::water_nacl();
    m.items[21] = extra;
    ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
    EXPECT_EQ(CENGIN.IPERTJ, extra > 0 ? 1 : 0);
  }
}

// What only the full read derives stays as it left it: the mixed-solvent model's pair rows and
// special species, and the switches of the set-up and the solver.
TEST_F(Reread, KeepsThePairRowsSpecialSpeciesAndSwitchesOfTheFullRead) {
  ASSERT_TRUE(shipped::read("h2o-hexane-mse.dbs"));
  const modelfile::ControlBlock before = modelfile::control_block();
  const int npair = CENGIN.NPAIR, nmsess = CUNTHM.NMSESS, orgliq = CSOLRD.IORGLIQ;
  ASSERT_EQ(npair, 1);
  CSOLRD.DBSFIL = std::string(ELEC_SOURCE_DIR) + "/examples/h2o-hexane-mse.dbs";
  int ierr = -1;
  elec::READDB(1, ierr);
  ASSERT_EQ(ierr, 0) << modelfile::read_failure();
  EXPECT_EQ(CENGIN.NPAIR, npair);
  EXPECT_EQ(CUNTHM.NMSESS, nmsess);
  EXPECT_EQ(CSOLRD.IORGLIQ, orgliq);
  const modelfile::ControlBlock& after = modelfile::control_block();
  EXPECT_EQ(after.lappl_switch, before.lappl_switch);
  EXPECT_EQ(after.solver_switch, before.solver_switch);
  EXPECT_EQ(after.vapour_count, before.vapour_count);
  EXPECT_GT(after.vapour_count, 0);
}

TEST_F(Reread, MarkersAnywhereInTheLineTheLinesAfterThemDropped) {
  std::vector<std::string> lines = tools::write_model(tools::water_nacl()).lines();
  for (std::string& l : lines) {
    if (l.find("NPAR=MODEL") != std::string::npos) l = "  NPAR=MODEL AND MORE";
    if (l.find(":N=KORA ") != std::string::npos) l = "XX:N=KORA ";
  }
  // A line with other text right after the marker is passed over.
  const auto at = std::find(lines.begin(), lines.end(), "XX:N=KORA ");
  ASSERT_NE(at, lines.end());
  lines.insert(at, {"ZZ:N=KORAX", "  999  999"});
  ASSERT_EQ(reread(join(lines)), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOL3L.N(1), 10);
  EXPECT_EQ(CSOL3L.N(2), 10);
}

TEST_F(Reread, WithoutControlBlockMarkerNothingChanges) {
  CSOL3L.N(1) = 123;
  ASSERT_EQ(reread("CHEMISTRY MODEL   VERSION 17.3\nNO MARKER HERE\n"), 0);
  EXPECT_EQ(CSOL3L.N(1), 123);
}

TEST_F(Reread, MissingLaterMarkersAreRefused) {
  const std::vector<std::string> lines = tools::write_model(tools::water_nacl()).lines();
  for (const char* marker : {"NPAR2=EQN", ":N=KORA "}) {
    std::string text;
    for (const std::string& l : lines) {
      if (l.find(marker) != std::string::npos) break;
      text += l + "\n";
    }
    EXPECT_EQ(reread(text), 1) << marker;
    EXPECT_NE(modelfile::read_failure().find(marker), std::string::npos) << modelfile::read_failure();
    EXPECT_FALSE(modelfile::model_loaded());
  }
}

}  // namespace
