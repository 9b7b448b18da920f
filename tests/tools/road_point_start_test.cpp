// The start of a point and of a try as a caller meets them, through EQINIT and EQCALC: the run's
// vapour model goes into the model variable "NFUGA", a mixed-solvent system without ions allows
// the equation of state's analytic cubic root (a model written by the generator: the shipped
// mixed-solvent model has ions), every point starts from neutral retry activities, and a
// caller's start reaches no later call.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_point_start_test {

constexpr double kWaterPerKg = 55.508250191225926;

// One point of function FUNC at TC (C) and P (atm) with the feed AMOUNTS, every solid flagged
// out; IERR of the call.
int point(const scratch::Model& m, int func, double tc, double p, const std::map<std::string, double>& amounts) {
  std::vector<double> fin = m.feed(amounts);
  std::vector<double> stream(elec::kStreamLen), y(elec::kSpecVecLen);
  std::vector<double> act(scratch::kMax), scale(scratch::kMax), g(scratch::kMax);
  std::vector<int> isol(scratch::kMax, 1);
  double s1 = 0.0, s2 = 0.0;
  int ierr = -1;
  elec::EQCALC(func, 0, tc, p, {fin.data(), scratch::kMax}, s1, s2, 0.0, {isol.data(), scratch::kMax},
               {stream.data(), elec::kStreamLen}, {y.data(), elec::kSpecVecLen}, {act.data(), scratch::kMax},
               {scale.data(), scratch::kMax}, {g.data(), scratch::kMax}, ierr);
  return ierr;
}

// Water and n-hexane in the mixed-solvent model, without the ions of water and without the
// second liquid: no species of the system is an ion.
tools::ChemModel water_hexane_without_ions() {
  tools::ChemModel m = tools::water_hexane_mse(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = "h2o-hexane-noion";
  std::erase_if(m.species, [](const tools::ChemSpecies& s) { return s.charge != 0; });
  std::erase_if(m.reactions, [](const tools::ChemReaction& r) { return r.name == "KH2O"; });
  m.second_liquid = {};
  // Without the ions, water and hexane keep their hydrogen in fixed ratios: each is one balance
  // unit, water as "O" with the mass of H2O and hexane as "C" with a sixth of the mass of C6H14.
  constexpr int kC = 6, kO = 8;
  for (auto& sp : m.species) sp.composition = sp.name.find("C6H14") == 0 ? decltype(sp.composition){{kC, 6.0}}
                                                                         : decltype(sp.composition){{kO, 1.0}};
  for (auto& in : m.inputs) in.composition = in.name == "C6H14IN" ? decltype(in.composition){{kC, 6.0}}
                                                                  : decltype(in.composition){{kO, 1.0}};
  m.elements = {{kO, "O", 18.01528}, {kC, "C", 86.17536 / 6.0}};
  m.left_out = kO;
  return m;
}

TEST(RoadPointStart, EverySolveCarriesTheRunsVapourModelInNfuga) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  ASSERT_EQ(data::CENGIN.VAPMOD, 4.0);  // the engine's default vapour model
  for (const int func : {1, 2}) {
    SCOPED_TRACE(func);
    ASSERT_EQ(point(m, func, 25.0, 0.02, {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}), 0);
    EXPECT_EQ(scratch::value("NFUGA"), 4.0);
  }
}

TEST(RoadPointStart, MixedSolventSystemWithoutIonsAllowsTheCubicRootOfTheEquationOfState) {
  struct Case {
    const char* model;
    std::map<std::string, double> feed;
    int allowed;
  };
  const std::vector<Case> cases = {
      {"h2o-hexane-noion", {{"H2OIN", kWaterPerKg}, {"C6H14IN", 5e-5}}, 1},
      {"h2o-nacl-mse", {{"H2OIN", kWaterPerKg}, {"NACLIN", 0.1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    scratch::Dir dir;
    if (c.allowed == 1) {
      std::ofstream out(dir.path() / "h2o-hexane-noion.dbs", std::ios::binary);
      out << tools::write_model(tools::build_model(water_hexane_without_ions())).text();
    } else {
      dir.copy_shipped(c.model);
    }
    const scratch::Model m = scratch::Dir::load(c.model);
    ASSERT_GT(m.nu, 0);
    data::CENGIN.ICUBFB = 1 - c.allowed;  // the solve decides afresh
    point(m, 2, 25.0, 0.03, c.feed);
    EXPECT_EQ(data::CENGIN.ICUBFB, c.allowed);
  }
}

// Every point starts its phase checks from neutral retry activities: after a solved point, a
// point with nothing to solve leaves them at 1 and the saved species activities at 0.
TEST(RoadPointStart, EveryPointStartsFromNeutralRetryActivities) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  ASSERT_EQ(point(m, 1, 25.0, 1.0, {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}), 0);
  const auto& f = data::CSOL3F;
  const int nk = data::CSOL2A.NK, nu = data::CSOL2A.NU;
  bool saved = false;
  for (int k = 1; k <= nk; ++k) saved = saved || f.ACV(k) != 1.0;
  for (int s = 1; s <= nu; ++s) saved = saved || f.ACTIV(s) != 0.0;
  ASSERT_TRUE(saved) << "the solve saved its retry activities";
  point(m, 1, 25.0, 1.0, {});
  for (int k = 1; k <= nk; ++k) EXPECT_EQ(f.ACV(k), 1.0) << "reaction " << k;
  for (int s = 1; s <= nu; ++s) EXPECT_EQ(f.ACTIV(s), 0.0) << "species " << s;
}

// Between calls the saved and the best start values are cleared over the model's species only
// (with the state entries past MAXSPE), the only entries a call without a start writes. A start
// the caller gives is taken whole, past the species too: the next call without one clears all
// of it (a refused call too), and solves as the calls before.
TEST(RoadPointStart, ACallersStartIsClearedWholeByTheNextCall) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}});
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1}).ierr, 0);
  const scratch::Solved before = scratch::eqcalc(feed, {.func = 1});
  ASSERT_EQ(before.ierr, 0);
  const int nu = data::CSOL2A.NU, S = data::PROBQO.MAXSPE;
  const auto past_species = [&](const base::Array<double, 1>& a) {
    int n = 0;
    for (int k = nu + 1; k <= S; ++k) n += a(k) != 0.0;
    return n;
  };
  EXPECT_EQ(past_species(data::CTRA2A.BSTSAV), 0);
  EXPECT_EQ(past_species(data::CSOL3E.BSTVAL), 0);
  std::vector<double> start = before.y;
  for (int k = nu + 1; k <= S; ++k) start[static_cast<std::size_t>(k - 1)] = 7.0;
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .init = 1, .guess = &start}).ierr, 0);
  ASSERT_GT(past_species(data::CTRA2A.BSTSAV), 0) << "the start reached past the species";
  ASSERT_GT(past_species(data::CSOL3E.BSTVAL), 0) << "the start reached the best start values";
  // A call refused before any estimate has only the call's reset to clear them.
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 31}).ierr, 104);
  EXPECT_EQ(past_species(data::CTRA2A.BSTSAV), 0);
  const scratch::Solved after = scratch::eqcalc(feed, {.func = 1});
  EXPECT_EQ(past_species(data::CTRA2A.BSTSAV), 0);
  EXPECT_EQ(past_species(data::CSOL3E.BSTVAL), 0);
  scratch::expect_same(before, after, 1e-12, "after a caller's start");
}

}  // namespace tools_road_point_start_test
