// The phase-rule test of the minimiser's start on a writer-built model of one component: water,
// its vapour and two pure solids made of water alone, with no ions (the model's one balance is
// that of oxygen). Its equality constraints have rank 1, below the 2 that the phase rule of the
// start needs, and the run ends before any iteration with code 10, nothing written.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "engine/engine.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "gibbsmin/shipped_point.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "solver/layout_fixture.hpp"
#include "tools/model_builder.hpp"

namespace gibbsmin_phase_rule_test {

using namespace data;

// Water, its vapour (K = 1) and two solids of water.
tools::ChemModel water_and_two_solids() {
  constexpr int kO = 8;
  tools::ChemModel m;
  m.name = "h2o-two-solids";
  m.title = "WATER AND TWO SOLIDS OF WATER";
  m.species = {
      {"H2O", 0, {{kO, 1.0}}},
      {"H2OVAP", 0, {{kO, 1.0}}},
      {"ICEPPT", 0, {{kO, 1.0}}},
      {"ICEIIPPT", 0, {{kO, 1.0}}},
  };
  m.inputs = {{"H2OIN", {{kO, 1.0}}}};
  m.elements = {{kO, "O", 15.9994}};
  m.left_out = kO;
  const std::array<double, 7> k0{};
  m.reactions = {
      {"KH2OVAP", {{"H2OVAP", 1.0}}, {{"H2O", 1.0}}, k0, tools::KSource::Fitted},
      {"KICEPPT", {{"ICEPPT", 1.0}}, {{"H2O", 1.0}}, k0, tools::KSource::StandardState},
      {"KICEIIPPT", {{"ICEIIPPT", 1.0}}, {{"H2O", 1.0}}, k0, tools::KSource::StandardState},
  };
  // The solids' data: the Gibbs energy of formation of liquid water (cal/mol), a temperature
  // range around 25 C and no heat capacity terms (the run ends before these matter).
  for (const char* name : {"ICEPPT", "ICEIIPPT"}) {
    tools::SolidData d;
    d.species = name;
    d.gf = -56687.0;
    d.s = 16.71;
    d.volume = 19.6;
    d.tmin = 200.0;
    d.tmax = 400.0;
    m.solids.push_back(d);
  }
  return m;
}

class PhaseRule : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    ASSERT_EQ(fixture::read_spec(dir_, tools::build_model(water_and_two_solids())), 0);
    solvertest::lay_out();
  }
  void TearDown() override {
    CSERVS.IPROUE = 0;
    data::fresh_state();
  }
  fixture::TempDir dir_;
};

TEST_F(PhaseRule, OneComponentWithTwoSolidsFailsThePhaseRuleAndWritesNothing) {
  ASSERT_EQ(CSOL2A.NU, 4);
  ASSERT_GT(CSOL2E.IPPT(elec::LOOKUPVNAME("ICEPPT")), 0);
  static std::vector<std::string> lines;
  lines.clear();
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 0;
  CENGIN.MSGOFF = 0;
  elec::SET_FILEFCALL([](int&, int&, const char* text, int len, int&) {
    lines.emplace_back(text, static_cast<std::size_t>(len));
    return 1;
  });
  CENGIN.SPXINI.fill(42.0);
  const std::vector<double> av_before(CSOL3L.AV.begin(), CSOL3L.AV.end());
  for (int novap : {1, 0}) {
    SCOPED_TRACE(novap);
    lines.clear();
    std::vector<double> f(static_cast<std::size_t>(CSOL2A.NI), 0.0);
    f[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508;
    double tc = 25.0, p = 1.0, aq = -1, vap = -1, org = -1;
    int ierr = -1;
    elec::GMIN(1, tc, p, 0, 0.0, static_cast<int>(f.size()), base::ArrayRef<double, 1>(f.data(), static_cast<long>(f.size())),
               novap, 1, 0, aq, vap, org, ierr);
    EXPECT_EQ(ierr, 10);
    EXPECT_EQ(GMINSIZ.NGITER, 0);
    EXPECT_EQ(tc, 25.0);
    EXPECT_EQ(p, 1.0);
    EXPECT_EQ(aq, 0.0);
    EXPECT_EQ(CENGIN.SPXINI(1), 42.0);
    EXPECT_FALSE(GMINCALC.GX.allocated());
    const std::vector<double> av_after(CSOL3L.AV.begin(), CSOL3L.AV.end());
    EXPECT_TRUE(av_before == av_after);
    bool rule = false, error = false;
    for (const auto& l : lines) {
      rule = rule || l.find(" ********** PHASE RULE VIOLATION in input ****") != std::string::npos;
      error = error || l.find(" Gibbs error=   10") != std::string::npos;
    }
    EXPECT_TRUE(rule);
    EXPECT_TRUE(error);
  }
  elec::SET_FILEFCALL(nullptr);
}

// The minimiser's input takes as pure-phase variables only the solids the caller allows: with
// the first solid flagged out and the second allowed (STRSOL lists the second as the one allowed
// solid), the second may be a variable and the first is not; the layout's own solid list, whose
// first entry is the first solid, plays no part.
TEST_F(PhaseRule, OnlyTheSolidTheCallerAllowsIsAPurePhaseVariable) {
  const int ice = elec::LOOKUPVNAME("ICEPPT"), ice2 = elec::LOOKUPVNAME("ICEIIPPT");
  ASSERT_GT(ice, 0);
  ASSERT_GT(ice2, 0);
  std::vector<int> flags(static_cast<std::size_t>(CSOL2A.NU), 0);
  flags[static_cast<std::size_t>(ice - 1)] = 1;
  std::vector<double> y(static_cast<std::size_t>(CSOL2A.NU) + 5, 0.0);
  elec::STRSOL(base::ArrayRef<int, 1>(flags.data(), static_cast<long>(flags.size())),
               base::ArrayRef<double, 1>(y.data(), static_cast<long>(y.size())));
  ASSERT_EQ(CENGIN.NALSLD, 1);
  ASSERT_EQ(gmintest::input_from_inflows({{"H2OIN", 55.508}}, 298.15, 1, 1, 1), 0);
  EXPECT_EQ(GMINAQSP.GVARIX(ice), 0);
  EXPECT_GT(GMINAQSP.GVARIX(ice2), 0);
  elec::ALLGMIN(1);
}

}  // namespace gibbsmin_phase_rule_test
