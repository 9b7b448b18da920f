// The molecular flows of solved bubble points, end to end through the engine's entry points:
// 25 C, 55.508 mol of water and 1 mol of sodium chloride on each shipped model. The flow table
// holds the feed on the inflow basis, the temperature and the bubble pressure in every column,
// and is what the stream vector reports; calls with the print switches off write nothing to
// the message file; a second model loaded gets a flow map of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/format.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "modelfile/fixture.hpp"
#include "services/files.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "thermo/vars.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_flows_test {

using namespace data;

constexpr double kWater = 55.508;
constexpr int kStream = 1330, kSpecies = 610, kMax = 300;

int g_message_lines = 0;
int count_message_line(int& kind, int& /*tag*/, const char* /*text*/, int /*len*/, int& /*declared*/) {
  if (kind == 2) ++g_message_lines;
  return 1;
}

// Trace lines by stream: [1] the secondary stream, [2] the message file.
std::vector<std::string> g_trace[3];
int collect_trace_line(int& kind, int& /*tag*/, const char* text, int len, int& /*declared*/) {
  if (kind == 1 || kind == 2) g_trace[kind].emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}
// Position of the first line of the stream that starts with `head`, or -1.
int line_starting(int kind, const std::string& head) {
  const auto& l = g_trace[kind];
  for (std::size_t k = 0; k < l.size(); ++k)
    if (l[k].rfind(head, 0) == 0) return static_cast<int>(k);
  return -1;
}
void start_trace() {
  for (auto& l : g_trace) l.clear();
  elec::SET_FILEFCALL(collect_trace_line);
}
std::string e13(double v) { return base::fmt_E(v, 13, 5, 1); }
std::string i5(int v) { return base::fmt_I(v, 5); }

// Runs in a scratch directory; loads shipped models there through EQINIT.
class RoadFlows : public ::testing::Test {
 protected:
  void TearDown() override { elec::SET_FILEFCALL(nullptr); }
  // Copies the shipped model into the scratch directory and loads it through EQINIT.
  void load(const std::string& model) {
    model_ = dir_.load_shipped(model);
    ASSERT_GT(model_.nu, 0) << model;
  }
  // The feed above, by input species.
  void feed() { fin_ = model_.feed({{"H2OIN", kWater}, {"NACLIN", 1.0}}); }
  // Function 2 at 25 C from 1 atm with the feed above, through the equilibrium functions
  // themselves: no per-call reset, so the case keeps what the test put into it.
  void bubble_in_case() {
    feed();
    stream_.assign(kStream, 0.0);
    y_.assign(kSpecies, 0.0);
    std::vector<double> scale(kMax);
    double s1 = 0.0, s2 = 0.0;
    ierr_ = -1;
    elec::EQUIL(2, 25.0, 1.0, {fin_.data(), kMax}, s1, s2, 0.0, {stream_.data(), kStream}, {y_.data(), kSpecies},
                {scale.data(), kMax}, ierr_);
  }
  // Function 2 at 25 C from 1 atm with the feed above.
  void bubble() {
    feed();
    scratch::Solved r = scratch::eqcalc(fin_, {.func = 2});
    stream_ = std::move(r.stream);
    y_ = std::move(r.y);
    ierr_ = r.ierr;
  }
  static double flow(const std::string& inflow, int col) { return CTRA2A.FLOWS(elec::LOOKUPSPNAME(inflow), col); }
  static double row(int r, int col) { return CTRA2A.FLOWS(CTRA2A.IOFF + r, col); }

  // The feed on the inflow basis, temperature and pressure rows, the stream vector's sections.
  void expect_flows(double bubble_atm) {
    ASSERT_EQ(ierr_, 0);
    EXPECT_NEAR(flow("NACLIN", 1), 1.0, 1e-9);
    EXPECT_NEAR(flow("H2OIN", 1) + flow("H2OIN", 2), kWater, 1e-9);
    for (int col = 1; col <= 5; ++col) {
      EXPECT_NEAR(row(2, col), 25.0, 1e-9) << "column " << col;
      EXPECT_NEAR(row(3, col) / bubble_atm, 1.0, 0.003) << "column " << col;
    }
    // Stream sections: amounts of the first liquid, solids (both solid columns), vapour and
    // second liquid; the totals and the property rows 2-7 of each phase.
    const auto& igc = CTRA2A.IGC;
    struct Section {
      int amounts, block, col;
    };
    const double tol = 1e-15 * row(1, 1);
    for (const Section s : {Section{igc(1), igc(2), 1}, Section{igc(5), igc(6), 2}, Section{igc(7), igc(8), 3}}) {
      for (int i = 1; i <= model_.ni; ++i)
        EXPECT_NEAR(stream_[static_cast<std::size_t>(s.amounts + i - 1)], flow(model_.in[i - 1].str(), s.col), tol)
            << "inflow " << i << ", column " << s.col;
      for (int r = 1; r <= 7; ++r)
        EXPECT_NEAR(stream_[static_cast<std::size_t>(s.block + r - 1)], row(r, s.col), 1e-12 * std::abs(row(r, s.col)))
            << "row " << r << ", column " << s.col;
    }
    for (int i = 1; i <= model_.ni; ++i)
      EXPECT_NEAR(stream_[static_cast<std::size_t>(igc(3) + i - 1)],
                  CTRA2A.FLOWS(i, 4) + CTRA2A.FLOWS(i, 5), tol);
  }

  scratch::Dir dir_;
  scratch::Model model_;
  int ierr_ = -1;
  std::vector<double> fin_, stream_, y_;
};

// Bubble pressures at 25 C: pure water's saturation pressure (IAPWS, 3.1699 kPa) times the water
// activity, 1 in the ideal model and 0.9668 at 1 mol/kg from the osmotic coefficient 0.936
// (Robinson and Stokes) in the Pitzer models; no potassium chloride and no solid in the feed.
TEST_F(RoadFlows, FeedTemperatureAndBubblePressureOfEachShippedModel) {
  struct Case {
    const char* model;
    double bubble_atm;
  };
  for (const Case c :
       {Case{"h2o-nacl", 0.03128}, Case{"h2o-nacl-pitzer", 0.03025}, Case{"h2o-kcl-nacl-pitzer", 0.03025}}) {
    SCOPED_TRACE(c.model);
    elec::FICLOS(CSERVS.IOUEUN);
    fixture::allocate_engine_storage();
    load(c.model);
    bubble();
    expect_flows(c.bubble_atm);
    if (elec::LOOKUPSPNAME("KCLIN") > 0) {
      EXPECT_EQ(flow("KCLIN", 1), 0.0);
    }
    for (int col = 4; col <= 5; ++col) EXPECT_NEAR(row(1, col), 0.0, 1e-12) << "no solid at this feed";
  }
}

// Not run yet: with every solid flagged out, the solve of this model still holds halite, at a
// negative amount, beside a liquid saturated with it (6.15 mol NACLIN in the liquid column,
// -5.15 in the solid column, 0.0235 atm).
TEST_F(RoadFlows, HaliteModelBelowSaturationHasNoSolid) {
  load("h2o-nacl-halite");
  bubble();
  expect_flows(0.03025);
  for (int col = 4; col <= 5; ++col) EXPECT_NEAR(row(1, col), 0.0, 1e-12);
}

TEST_F(RoadFlows, PointsWithThePrintSwitchesOffWriteNoMessageLine) {
  load("h2o-nacl");
  bubble();
  const auto oue = dir_.path() / "h2o-nacl.oue";
  const auto before = std::filesystem::file_size(oue);
  g_message_lines = 0;
  elec::SET_FILEFCALL(count_message_line);
  for (int k = 0; k < 100; ++k) {
    bubble();
    ASSERT_EQ(ierr_, 0) << "call " << k;
  }
  elec::SET_FILEFCALL(nullptr);
  EXPECT_EQ(g_message_lines, 0);
  elec::FICLOS(CSERVS.IOUEUN);
  EXPECT_EQ(std::filesystem::file_size(oue), before);
  expect_flows(0.03128);
}

// With trace level 5 a point writes its case before the solve and the solve's status after it
// to the secondary stream; a call through the entry point writes none of it to the message file.
TEST_F(RoadFlows, TraceOfAPointGoesToTheSecondaryStream) {
  load("h2o-nacl-pitzer");
  CSERVS.ITRACE = 5;
  start_trace();
  bubble();
  elec::SET_FILEFCALL(nullptr);
  CSERVS.ITRACE = 0;
  ASSERT_EQ(ierr_, 0);
  ASSERT_EQ(CTRA2A.LCFILO, 17);
  const int at = line_starting(1, "   *EQUILIBRIUM FLASH");
  ASSERT_GE(at, 0);
  const auto& l = g_trace[1];
  ASSERT_GT(l.size(), static_cast<std::size_t>(at + 7));
  const double total = kWater + 1.0;
  EXPECT_EQ(l[at], "   *EQUILIBRIUM FLASH" + i5(1));  // function 2: pressure free at a vapour amount
  EXPECT_EQ(l[at + 1], "     TEMK=" + e13(298.15) + "   PATM=" + e13(1.0) + "   TOTMOL=" + e13(total));
  EXPECT_EQ(l[at + 2], "     VALI:");
  std::string vali = "     ";
  for (int i = 1; i <= std::min(model_.ni, 5); ++i) vali += e13(fin_[static_cast<std::size_t>(i - 1)]);
  EXPECT_EQ(l[at + 3], vali);
  const int next = at + 3 + (model_.ni + 4) / 5;
  EXPECT_EQ(l[next], "     FENXVL=" + e13(0.0) + "   FENYVL=" + e13(0.0) + "   FENZVL=" + e13(0.0));
  EXPECT_EQ(l[next + 1].substr(0, 10), "     VOLVA");
  const std::string switches = "     NINIT=" + i5(0) + "   APHE=" + i5(0) + "   NSPPT=" + i5(1) + "   NPERT=";
  EXPECT_EQ(l[next + 2].substr(0, switches.size()), switches);
  EXPECT_EQ(l[next + 2].size(), switches.size() + 5);
  EXPECT_EQ(l[next + 3], "     PPTVAL:");
  const int status = line_starting(1, "** NERR =");
  ASSERT_GT(status, at);
  EXPECT_EQ(l[status], "** NERR =" + i5(0) + "   IAGAIN =" + i5(0));
  EXPECT_EQ(l[status + 1], "   NCHEM =" + i5(8) + "  NOVA =" + i5(0) + "  NOOR =" + i5(0));
  EXPECT_EQ(line_starting(2, "** NERR ="), -1);
  EXPECT_EQ(line_starting(1, "   CELLEQ, INERT SOLIDS"), -1);  // no inert solids in the case
  // A case with inert solids closes the point with the first three totals of the stream vector.
  CENGIN.NINRT = 1;
  CSERVS.ITRACE = 5;
  start_trace();
  bubble();
  elec::SET_FILEFCALL(nullptr);
  CSERVS.ITRACE = 0;
  CENGIN.NINRT = 0;
  ASSERT_EQ(ierr_, 0);
  const int inert = line_starting(1, "   CELLEQ, INERT SOLIDS VOLUME=");
  ASSERT_GT(inert, line_starting(1, "** NERR ="));
  ASSERT_GT(l.size(), static_cast<std::size_t>(inert + 2));
  const std::size_t tot = static_cast<std::size_t>(CTRA2A.IGC(10));
  EXPECT_EQ(l[inert], "   CELLEQ, INERT SOLIDS VOLUME=" + e13(stream_[tot]));
  EXPECT_EQ(l[inert + 1], "                        MASS  =" + e13(stream_[tot + 1]));
  EXPECT_EQ(l[inert + 2], "                        ENTH  =" + e13(stream_[tot + 2]));
}

// A solid given with an amount in the case input enters the point as the precipitate amount of
// its input species (traced before the solve, cleared with the results); the status lines go
// to the message file too while its print switch is on, unless NOTR is set. The next engine
// call has forgotten the solid.
TEST_F(RoadFlows, InitialSolidOfTheCaseEntersThePointAsItsInputSpeciesPrecipitate) {
  load("h2o-nacl-halite");
  const int solid = elec::LOOKUPVNAME("NACLPPT"), nacl = elec::LOOKUPSPNAME("NACLIN");
  ASSERT_GT(solid, 0);
  ASSERT_GT(nacl, 0);
  elec::FRESET();
  CSOL4A.NUSET(solid) = 1;
  CSOL4A.VUSET(solid) = 0.25;
  CSERVS.ITRACE = 5;
  CENGIN.IPROUT = 1;
  start_trace();
  bubble_in_case();
  const auto pptval = [&] {
    const int at = line_starting(1, "     PPTVAL:");
    EXPECT_GE(at, 0);
    return at < 0 ? std::string() : g_trace[1][static_cast<std::size_t>(at + 1)];
  };
  std::string expected = "     ";
  for (int i = 1; i <= std::min(model_.ni, 5); ++i) expected += e13(i == nacl ? 0.25 : 0.0);
  EXPECT_EQ(pptval(), expected);
  EXPECT_EQ(CTRA2A.PPTVAL(nacl), 0.0);
  EXPECT_GE(line_starting(2, "** NERR ="), 0);
  CENGIN.NOTR = 1;
  start_trace();
  bubble_in_case();
  EXPECT_EQ(pptval(), expected);  // the case still holds the solid
  EXPECT_EQ(line_starting(2, "** NERR ="), -1);
  EXPECT_GE(line_starting(1, "** NERR ="), 0);
  CENGIN.NOTR = 0;
  CENGIN.IPROUT = 0;
  elec::FRESET();
  elec::reset_call_start();
  start_trace();
  bubble_in_case();
  elec::SET_FILEFCALL(nullptr);
  CSERVS.ITRACE = 0;
  expected = "     ";
  for (int i = 1; i <= std::min(model_.ni, 5); ++i) expected += e13(0.0);
  EXPECT_EQ(pptval(), expected);
}

// The two Pitzer models hold the same sodium chloride brine when no potassium flows in: each
// switches the excess enthalpy on and gives one liquid enthalpy and one bubble pressure.
TEST_F(RoadFlows, PitzerModelsWithAndWithoutPotassiumGiveOneLiquidEnthalpy) {
  std::map<std::string, std::pair<double, double>> got;  // liquid enthalpy, pressure
  for (const std::string model : {"h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer"}) {
    SCOPED_TRACE(model);
    elec::FICLOS(CSERVS.IOUEUN);
    fixture::allocate_engine_storage();
    load(model);
    bubble();
    ASSERT_EQ(ierr_, 0);
    EXPECT_EQ(CENGIN.IEXENT, 1);
    const int block = CTRA2A.IGC(2);
    got[model] = {stream_[static_cast<std::size_t>(block + 3)], stream_[static_cast<std::size_t>(block + 2)]};
  }
  const auto [h_nacl, p_nacl] = got["h2o-nacl-pitzer"];
  const auto [h_kcl, p_kcl] = got["h2o-kcl-nacl-pitzer"];
  EXPECT_NEAR(h_kcl, h_nacl, 1e-6 * std::abs(h_nacl));
  EXPECT_NEAR(p_kcl, p_nacl, 1e-8 * p_nacl);
}

// A second model loaded in the same process gets a flow map of its own (and its own layout: a
// layout that kept the previous model's equation blocks failed with error code 3).
TEST_F(RoadFlows, ASecondModelGetsItsOwnFlowMap) {
  load("h2o-nacl-pitzer");
  bubble();
  expect_flows(0.03025);
  const int first_ni = model_.ni;
  load("h2o-kcl-nacl-pitzer");
  ASSERT_GT(model_.ni, first_ni);
  bubble();
  expect_flows(0.03025);
  // Every inflow of the new model is mapped to its own liquid variable, rows past it to none.
  for (int i = 1; i <= model_.ni; ++i) EXPECT_EQ(CTRA2A.MAPFLO(i, 1), elec::IVQT(CSOL2J.SPNAME(i).view())) << i;
  for (int i = model_.ni + 1; i <= CTRA2A.IOFF; ++i) EXPECT_EQ(CTRA2A.MAPFLO(i, 1), 0) << i;
  EXPECT_EQ(flow("KCLIN", 1), 0.0);
}

// Models loaded one after another in one process give, point by point, what each gives when
// loaded first: no layout, K value, map or saved state of an earlier model carries over.
TEST_F(RoadFlows, ModelsLoadedInTurnGiveTheResultsOfFreshLoads) {
  const std::vector<std::string> order = {"h2o-nacl", "h2o-nacl-pitzer", "h2o-nacl", "h2o-kcl-nacl-pitzer",
                                          "h2o-nacl-pitzer"};
  struct Result {
    std::vector<double> stream, y;
  };
  constexpr double kSame = 1e-10;
  std::map<std::string, Result> fresh;
  for (const auto& m : {"h2o-nacl", "h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer"}) {
    elec::FICLOS(CSERVS.IOUEUN);
    fixture::allocate_engine_storage();
    load(m);
    bubble();
    ASSERT_EQ(ierr_, 0) << m;
    fresh[m] = {stream_, y_};
  }
  elec::FICLOS(CSERVS.IOUEUN);
  fixture::allocate_engine_storage();
  for (std::size_t n = 0; n < order.size(); ++n) {
    const std::string& m = order[n];
    SCOPED_TRACE("load " + std::to_string(n + 1) + ": " + m);
    load(m);
    bubble();
    ASSERT_EQ(ierr_, 0);
    const Result& f = fresh[m];
    for (std::size_t k = 0; k < stream_.size(); ++k)
      ASSERT_NEAR(stream_[k], f.stream[k], kSame * std::max(1e-6, std::abs(f.stream[k]))) << "stream entry " << k + 1;
    for (std::size_t k = 0; k < y_.size(); ++k)
      ASSERT_NEAR(y_[k], f.y[k], kSame * std::max(1e-6, std::abs(f.y[k]))) << "species entry " << k + 1;
  }
}

}  // namespace tools_road_flows_test
