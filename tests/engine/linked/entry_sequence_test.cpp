// The engine's entry points in sequence, as a caller of the library uses them: models loaded
// one after another in one process, hostile calls before plain ones, refused calls, and a
// load before the storage step. The reference of each model is its test point solved by the
// first load of the test's process (ctest runs every test in a process of its own): function 2
// at 25 C from 1 atm with 55.508 mol of water and 0.1 mol of the model's other input (0.5 mol of
// each salt of the salt models), no guess, every solid flagged out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace engine_entry_sequence_test {

struct TestModel {
  const char* name;
  std::map<std::string, double> feed;
};

constexpr double kWater = 55.508;
const std::vector<TestModel>& models() {
  static const std::vector<TestModel> m = {
      {"h2o-nacl", {{"H2OIN", kWater}, {"NACLIN", 0.5}}},
      {"h2o-nacl-pitzer", {{"H2OIN", kWater}, {"NACLIN", 0.5}}},
      {"h2o-kcl-nacl-pitzer", {{"H2OIN", kWater}, {"NACLIN", 0.5}, {"KCLIN", 0.5}}},
      {"h2o-nacl-halite", {{"H2OIN", kWater}, {"NACLIN", 0.5}}},
      {"h2o-nacl-mse", {{"H2OIN", kWater}, {"NACLIN", 0.5}}},
      {"h2o-butane", {{"H2OIN", kWater}, {"C4H10IN", 0.1}}},
      {"h2o-hexane", {{"H2OIN", kWater}, {"C6H14IN", 0.1}}},
      {"h2o-hexane-mse", {{"H2OIN", kWater}, {"C6H14IN", 0.1}}},
      {"h2o-a-b-kinetic", {{"H2OIN", kWater}, {"AIN", 0.1}}},
  };
  return m;
}

const TestModel& model(const std::string& name) {
  for (const auto& m : models())
    if (name == m.name) return m;
  throw std::runtime_error("no test model " + name);
}

// What one EQCALC call returns.
struct Result {
  int ierr = -1;
  double s1 = 0.0, s2 = 0.0;
  std::vector<double> stream = std::vector<double>(1330, 0.0), y = std::vector<double>(610, 0.0),
                      act = std::vector<double>(300, 0.0), scale = std::vector<double>(300, 0.0),
                      g = std::vector<double>(300, 0.0);
};

// One EQCALC call: function F at TC (C) and P (atm) with the inflows FIN and SPEC1..3.
Result call(int f, double tc, double p, std::vector<double> fin, double s1 = 0.0, double s2 = 0.0,
            double s3 = 0.0) {
  Result r;
  r.s1 = s1;
  r.s2 = s2;
  fin.resize(scratch::kMax, 0.0);
  std::vector<int> isol(scratch::kMax, 1);
  elec::EQCALC(f, 0, tc, p, {fin.data(), scratch::kMax}, r.s1, r.s2, s3, {isol.data(), scratch::kMax},
               {r.stream.data(), 1330}, {r.y.data(), 610}, {r.act.data(), 300}, {r.scale.data(), 300},
               {r.g.data(), 300}, r.ierr);
  return r;
}

// The test point of the loaded model M.
Result test_point(const scratch::Model& m, const TestModel& t) { return call(2, 25.0, 1.0, m.feed(t.feed)); }

// Every returned value within TOL of the reference (relative), the status the same.
void expect_same(const Result& got, const Result& want, const std::string& what, double tol = 1e-12) {
  ASSERT_EQ(got.ierr, want.ierr) << what;
  const std::vector<double> Result::*vectors[] = {&Result::stream, &Result::y, &Result::act, &Result::scale,
                                                  &Result::g};
  const char* names[] = {"STREAM", "Y", "ACT", "SCALE", "G"};
  for (int v = 0; v < 5; ++v) {
    const auto& a = got.*vectors[v];
    const auto& b = want.*vectors[v];
    int bad = 0;
    for (std::size_t i = 0; i < a.size() && bad < 3; ++i) {
      if (std::abs(a[i] - b[i]) <= tol * std::max(std::abs(a[i]), std::abs(b[i]))) continue;
      ++bad;
      ADD_FAILURE() << what << ": " << names[v] << "(" << i + 1 << ") " << a[i] << " where a first load gives "
                    << b[i];
    }
  }
}

bool all_finite(const Result& r) {
  for (const auto* v : {&r.stream, &r.y, &r.act, &r.scale, &r.g})
    for (double x : *v)
      if (!std::isfinite(x)) return false;
  return true;
}

// The last entry of the engine's error list, line L.
std::string last_error_line(int l) {
  const auto& g = data::CGEN56;
  if (g.NERRLS < 1) return {};
  return std::string(g.ERRTXT(l, g.NERRLS).trimmed());
}

// A scratch directory with every shipped model of the table.
class Sequence : public ::testing::Test {
 protected:
  Sequence() {
    for (const auto& m : models()) dir_.copy_shipped(m.name);
  }
  scratch::Model load(const std::string& name) {
    scratch::Model m = scratch::Dir::load(name);
    EXPECT_GT(m.nu, 0) << name;
    return m;
  }
  // The test point of NAME, loaded now.
  Result point_of(const std::string& name) { return test_point(load(name), model(name)); }
  scratch::Dir dir_;
};

// --- Every model read after every other gives what its first read gives.
class ReadAfterOthers : public Sequence, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadAfterOthers, GivesTheFirstReadsTestPoint) {
  const std::string second = GetParam();
  const Result first = point_of(second);
  for (const auto& m : models()) {
    if (second == m.name) continue;
    // The earlier model is loaded and solved; its own point is compared too, so that every
    // ordered pair is run in both orders across the table.
    point_of(m.name);
    expect_same(point_of(second), first, second + " read after " + m.name);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, ReadAfterOthers,
                         ::testing::Values("h2o-nacl", "h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer", "h2o-nacl-halite",
                                           "h2o-nacl-mse", "h2o-butane", "h2o-hexane", "h2o-hexane-mse",
                                           "h2o-a-b-kinetic"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           std::string n = i.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// --- Hostile calls: none returns IERR 0 with a value that is not finite; a failure has an
// error-list entry; the next plain call gives the first point, and so does a second load.
struct Hostile {
  const char* label;
  int f;
  double tc, p, s1, s2, s3;
  bool every_model;  // false: h2o-nacl only
};

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

const std::vector<Hostile>& hostile_calls() {
  static const std::vector<Hostile> h = {
      {"T 1e-9 K", 1, -273.15 + 1e-9, 1.0, 0, 0, 0, false},
      {"T 1e6 K", 1, 1e6 - 273.15, 1.0, 0, 0, 0, false},
      {"T 1e6 C", 1, 1e6, 1.0, 0, 0, 0, false},
      {"T 1e308 C", 1, 1e308, 1.0, 0, 0, 0, false},
      {"P 1e9 atm", 2, 25.0, 1e9, 0, 0, 0, true},
      {"function 6, SPEC1 NaN", 6, 25.0, 1.0, kNan, 0, 0, false},
      {"function 8, SPEC1 NaN", 8, 25.0, 1.0, kNan, 0, 0, false},
      {"function 11, SPEC1 0", 11, 25.0, 1.0, 0, 0, 0, false},
      {"function 12, SPEC1 0", 12, 25.0, 1.0, 0, 0, 0, false},
      {"function 12, SPEC1 NaN", 12, 25.0, 1.0, kNan, 0, 0, false},
      {"function 12, SPEC1 -1e30", 12, 25.0, 1.0, -1e30, 0, 0, true},
      {"function 12, SPEC1 1e30", 12, 25.0, 1.0, 1e30, 0, 0, true},
      {"function 13, SPEC1 NaN", 13, 25.0, 1.0, kNan, 0, 0, false},
      {"function 17, SPEC2 and SPEC3 NaN", 17, 25.0, 1.0, 1e-3, kNan, kNan, false},
      {"function 18, SPEC1 NaN", 18, 25.0, 1.0, kNan, 1, 0, false},
      {"function 21, SPEC 0", 21, 25.0, 1.0, 0, 0, 0, true},
      {"function 21, SPEC1 NaN", 21, 25.0, 1.0, kNan, 0, 0, false},
  };
  return h;
}

class HostileCalls : public Sequence, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileCalls, NoNonFiniteSuccessAndTheNextCallAndASecondLoadGiveTheFirstPoint) {
  const std::string name = GetParam();
  const Result first = point_of(name);
  const scratch::Model m = load(name);
  for (const Hostile& h : hostile_calls()) {
    if (!h.every_model && name != "h2o-nacl") continue;
    const int listed = data::CGEN56.NERRLS;
    const Result r = call(h.f, h.tc, h.p, m.feed(model(name).feed), h.s1, h.s2, h.s3);
    EXPECT_TRUE(all_finite(r)) << name << ", " << h.label << ": IERR " << r.ierr;
    if (r.ierr != 0 && r.ierr != 1) {
      EXPECT_GT(data::CGEN56.NERRLS, std::min(listed, 39)) << name << ", " << h.label << ": IERR " << r.ierr;
    }
    // The next plain call gives what it gives in a new process, and so does one after a load.
    expect_same(test_point(m, model(name)), first, name + ", the call after " + h.label);
    expect_same(point_of(name), first, name + " loaded again after " + h.label);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, HostileCalls,
                         ::testing::Values("h2o-nacl", "h2o-kcl-nacl-pitzer", "h2o-nacl-halite"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           std::string n = i.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// --- Refused calls: nothing is solved, STREAM and ACT are both zero, the list says why.
TEST_F(Sequence, ARefusedCallZeroesTheStreamAndTheActivities) {
  const scratch::Model m = load("h2o-nacl");
  const auto feed = m.feed(model("h2o-nacl").feed);
  ASSERT_EQ(call(2, 25.0, 1.0, feed).ierr, 0);
  struct Case {
    const char* label;
    int f;
    std::vector<double> fin;
    int ierr;
    const char* text;
  };
  std::vector<double> negative_salt = feed, negative_water = feed;
  negative_salt[1] = -0.5;
  negative_water[0] = -1.0;
  for (const Case& c : {Case{"function 40", 40, feed, 104, " *** ERROR: Function Number exceeds Maximum"},
                        Case{"a negative salt amount", 2, negative_salt, 105, " *** ERROR: An Inflow Amount is negative"},
                        Case{"a negative water amount", 1, negative_water, 105,
                             " *** ERROR: An Inflow Amount is negative"}}) {
    const Result r = call(c.f, 25.0, 1.0, c.fin);
    EXPECT_EQ(r.ierr, c.ierr) << c.label;
    EXPECT_EQ(last_error_line(1), c.text) << c.label;
    for (int i = 0; i < m.nu; ++i) EXPECT_EQ(r.act[static_cast<std::size_t>(i)], 0.0) << c.label << " ACT " << i + 1;
    for (double s : r.stream) ASSERT_EQ(s, 0.0) << c.label;
  }
}

// --- A load before the storage step stops, naming the step.
TEST(Storage, ALoadBeforeTheStorageStepStopsNamingIt) {
  data::fresh_state();
  std::vector<base::C16> in(300), sp(300), sc(300);
  std::vector<int> type(300), igc(12);
  std::vector<double> z(300);
  base::Array<int, 2> ici(10, 300), ics(10, 300);
  base::Array<double, 2> ci(10, 300), cs(10, 300);
  int ni = -7, nu = -7, n3 = -7;
  try {
    elec::EQINIT("h2o-nacl", ni, {in.data(), 300}, nu, {sp.data(), 300}, n3, {sc.data(), 300}, {type.data(), 300},
                 {z.data(), 300}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
    ADD_FAILURE() << "no stop";
  } catch (const base::FatalStop& e) {
    EXPECT_NE(e.text().find("eqinit:  "), std::string::npos) << e.text();
    EXPECT_NE(e.text().find("ALLELEC(0)"), std::string::npos) << e.text();
  }
  EXPECT_EQ(nu, -7);
  // After a release the storage is gone again.
  elec::ALLELEC(0);
  elec::ALLELEC(1);
  EXPECT_THROW(elec::EQINIT("h2o-nacl", ni, {in.data(), 300}, nu, {sp.data(), 300}, n3, {sc.data(), 300},
                            {type.data(), 300}, {z.data(), 300}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(),
                            cs.ref()),
               base::FatalStop);
  data::fresh_state();
}

}  // namespace engine_entry_sequence_test
