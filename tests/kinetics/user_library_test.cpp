// The user rate library: the default rate routine called directly, the loader with the template
// library built in its own folder beside this test program (and none beside the program), the
// places and libraries it refuses, and built-in function 13 of rate-law type 4 through the
// loaded library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "data/records.hpp"
#include "kinetic_fixture.hpp"
#include "kinetics/kinetics.hpp"
#include "kinetics/user_kinetics.h"
#include "kinetics/user_library.hpp"
#include "services/files.hpp"

namespace fs = std::filesystem;

namespace {

// Arguments of the rate routine with the logarithmic amounts LNX, KEQ and VOLLIQ set.
struct Call {
  double tc = 25.0, p = 1.0, ph = 7.0, keq = 1.0;
  int k = 1, n = 4;
  char names[20 * 16];
  int cls[6][20] = {};
  double coef[20] = {}, lnx[20] = {}, lng[20] = {}, xorg[20] = {}, l29[20] = {}, diff[20] = {};
  double liq = 50.0, sol = 0.0, vap = 0.0, toto = 0.0, volliq = 1000.0, volsol = 0.0, volvap = 0.0;
  double visabs = 1.0, visgas = 0.0, rate = -1.0, tstep = 0.5;
  Call() { std::fill(std::begin(names), std::end(names), ' '); }
  double run(user_kinetics_fn* f) {
    f(&tc, &p, &ph, &k, &n, names, 16, &keq, cls[0], cls[1], cls[2], cls[3], cls[4], cls[5], coef, lnx, lng, xorg,
      l29, &liq, &sol, &vap, &toto, &volliq, &volsol, &volvap, diff, &visabs, &visgas, &rate, &tstep);
    return rate;
  }
};

TEST(UserKinetics, DefaultRateRoutine) {
  const struct {
    const char* what;
    double keq, l1, l3, volliq, rate;
  } cases[] = {
      {"all logarithms 0, KEQ 1", 1.0, 0.0, 0.0, 1000.0, 0.0},
      {"L1 = ln 2, KEQ 1", 1.0, std::log(2.0), 0.0, 1000.0, 3.0},
      {"reverse over KEQ 4, half a cubic metre", 4.0, 0.0, std::log(2.0), 500.0, 0.5 * (3.0 - 1.5)},
      {"KEQ 0: no reverse term", 0.0, 0.0, 0.0, 1000.0, 3.0},
      {"KEQ negative: no reverse term", -2.0, 0.0, 0.0, 1000.0, 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Call call;
    call.keq = c.keq;
    call.lnx[0] = c.l1;
    call.lnx[2] = c.l3;
    call.volliq = c.volliq;
    EXPECT_NEAR(call.run(&USER_KINETICS), c.rate, 1e-14);
    EXPECT_EQ(call.tstep, 0.5);
  }
  EXPECT_EQ(USER_KINETICS_ABI(), USER_KINETICS_ABI_VERSION);
}

std::string program_dir() { return fs::path(elec::program_path()).parent_path().string(); }
// The template of the rate library, built in a folder of its own beside this program.
const char* const kTemplate = "kinetics_template/user_kinetics.so";
std::string template_dir() { return program_dir() + "/kinetics_template"; }

class UserLibrary : public ::testing::Test {
 public:
  void SetUp() override {
    elec::reset_user_libraries_for_tests();
    char tmpl[] = "/tmp/kinlibXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    elec::reset_user_libraries_for_tests();
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  // A copy of a library built beside this program, as "user_kinetics.so" in the test folder.
  std::string place(const std::string& built) {
    const std::string to = dir_ + "/user_kinetics.so";
    fs::copy_file(program_dir() + "/" + built, to, fs::copy_options::overwrite_existing);
    chmod(to.c_str(), 0755);
    return to;
  }
  std::string dir_;
};

TEST_F(UserLibrary, LoadsTheTemplateFromItsFolder) {
  ASSERT_TRUE(fs::exists(template_dir() + "/user_kinetics.so"));
  ASSERT_EQ(elec::load_user_library_from(1, template_dir()), 0);
  EXPECT_EQ(elec::LOADUSERDLL(1), 0);
  auto* f = reinterpret_cast<user_kinetics_fn*>(elec::user_library_routine(1));
  ASSERT_NE(f, nullptr);
  // The routine is the library's, not the program's own copy.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(f), &info), 0);
  EXPECT_EQ(fs::path(info.dli_fname).filename(), "user_kinetics.so");
  Call a, b;
  a.lnx[0] = b.lnx[0] = std::log(2.0);
  EXPECT_EQ(a.run(f), b.run(&USER_KINETICS));
  EXPECT_NEAR(a.rate, 3.0, 1e-14);
}

// The folder of the programs (this one and tarven) holds no rate library: the loader finds none
// there, and a model's rate-law type 4 reaction gets no rate but a user's.
TEST_F(UserLibrary, TheProgramsFolderHoldsNoLibrary) {
  EXPECT_FALSE(fs::exists(program_dir() + "/user_kinetics.so"));
  EXPECT_EQ(elec::LOADUSERDLL(1), -1);
  EXPECT_EQ(elec::user_library_routine(1), nullptr);
  EXPECT_EQ(elec::user_library_refusal(1), "");
}

TEST_F(UserLibrary, OtherIdsAreUnavailable) {
  EXPECT_EQ(elec::LOADUSERDLL(0), -1);
  EXPECT_EQ(elec::LOADUSERDLL(3), -1);
  EXPECT_EQ(elec::UNLOADUSERDLL(3), 0);
  // Nothing ships a mass-transfer library.
  EXPECT_EQ(elec::LOADUSERDLL(2), -1);
}

TEST_F(UserLibrary, AGoodCopyInASafeFolderLoads) {
  place(kTemplate);
  EXPECT_EQ(elec::load_user_library_from(1, dir_), 0);
}

// A library that exports the rate routine alone (no interface number) is taken; one refused
// for its contents says why.
TEST_F(UserLibrary, TheRoutineAloneLoadsAndARefusalSaysWhy) {
  place("kinetics_fixtures/noabi/user_kinetics.so");
  ASSERT_EQ(elec::load_user_library_from(1, dir_), 0);
  EXPECT_NE(elec::user_library_routine(1), nullptr);
  EXPECT_EQ(elec::user_library_refusal(1), "");
  const struct {
    const char* fixture;
    std::string why;
  } refused[] = {{"kinetics_fixtures/abi2/user_kinetics.so", "USER_KINETICS_ABI returns 2, not 1"},
                 {"kinetics_fixtures/noroutine/user_kinetics.so", "it does not export USER_KINETICS"}};
  for (const auto& r : refused) {
    TearDown();
    SetUp();
    place(r.fixture);
    EXPECT_EQ(elec::load_user_library_from(1, dir_), -1);
    EXPECT_EQ(elec::user_library_refusal(1),
              "the rate library \"" + dir_ + "/user_kinetics.so\" is not used: " + r.why);
  }
  // No library at all is no refusal.
  TearDown();
  SetUp();
  EXPECT_EQ(elec::load_user_library_from(1, dir_), -1);
  EXPECT_EQ(elec::user_library_refusal(1), "");
}

TEST_F(UserLibrary, RefusedPlacesAndLibraries) {
  const struct {
    const char* what;
    std::function<std::string(UserLibrary&)> prepare;  // returns the folder to load from
  } cases[] = {
      {"no library", [](UserLibrary& t) { return t.dir_; }},
      {"another interface number",
       [](UserLibrary& t) { t.place("kinetics_fixtures/abi2/user_kinetics.so"); return t.dir_; }},
      {"no rate routine",
       [](UserLibrary& t) { t.place("kinetics_fixtures/noroutine/user_kinetics.so"); return t.dir_; }},
      {"library writable by others",
       [](UserLibrary& t) { chmod(t.place(kTemplate).c_str(), 0757); return t.dir_; }},
      {"library writable by the group",
       [](UserLibrary& t) { chmod(t.place(kTemplate).c_str(), 0775); return t.dir_; }},
      {"folder writable by others",
       [](UserLibrary& t) { t.place(kTemplate); chmod(t.dir_.c_str(), 0777); return t.dir_; }},
      {"a symbolic link to a good library",
       [](UserLibrary& t) {
         fs::create_symlink(template_dir() + "/user_kinetics.so", t.dir_ + "/user_kinetics.so");
         return t.dir_;
       }},
      {"a relative folder", [](UserLibrary&) { return std::string("."); }},
      {"a copy only on LD_LIBRARY_PATH",
       [](UserLibrary& t) {
         setenv("LD_LIBRARY_PATH", template_dir().c_str(), 1);
         return t.dir_;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::string from = c.prepare(*this);
    EXPECT_EQ(elec::load_user_library_from(1, from), -1);
    EXPECT_EQ(elec::user_library_routine(1), nullptr);
    unsetenv("LD_LIBRARY_PATH");
  }
}

TEST_F(UserLibrary, LibraryOfAnotherOwnerIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "changing the owner needs root";
  const std::string lib = place(kTemplate);
  ASSERT_EQ(chown(lib.c_str(), 1, 1), 0);
  EXPECT_EQ(elec::load_user_library_from(1, dir_), -1);
}

TEST_F(UserLibrary, TriedOncePerRun) {
  EXPECT_EQ(elec::load_user_library_from(1, dir_), -1);
  place(kTemplate);
  EXPECT_EQ(elec::load_user_library_from(1, dir_), -1);
  EXPECT_EQ(elec::LOADUSERDLL(1), -1);
}

TEST_F(UserLibrary, UnloadReleasesAndStaysUnavailable) {
  EXPECT_EQ(elec::UNLOADUSERDLL(1), 0);
  place(kTemplate);
  ASSERT_EQ(elec::load_user_library_from(1, dir_), 0);
  EXPECT_NE(elec::UNLOADUSERDLL(1), 0);
  EXPECT_EQ(elec::user_library_routine(1), nullptr);
  EXPECT_EQ(elec::LOADUSERDLL(1), -1);
  EXPECT_EQ(elec::UNLOADUSERDLL(1), 0);
}

// Built-in function 13 of rate-law type 4: AAQ + BAQ <=> 2 ... with the default routine of the
// template library loaded from its folder; the rate is 3 a_A a_B - (3 / KEQ) a_3 a_4 over the
// terms passed.
class User13Library : public ::testing::Test {
 protected:
  void SetUp() override {
    elec::reset_user_libraries_for_tests();
    kintest::make_model(2, {{"KEQ1", 2.0}});
    kintest::term(1, 1, 2, -1.0, 1.0);
    kintest::term(1, 2, 3, -1.0, 1.0);
    kintest::term(1, 3, 1, 1.0, 1.0);
    kintest::term(1, 4, 2, 1.0, 1.0);
  }
  void TearDown() override {
    elec::reset_user_libraries_for_tests();
    data::fresh_state();
  }
  static void load_template() { ASSERT_EQ(elec::load_user_library_from(1, template_dir()), 0); }
  // a = exp(L + A) of the fixture's species 2 (AAQ), 3 (BAQ), 1 (H2O).
  static double expected(double keq, double volliq) {
    const double aA = 0.1 * 0.5, aB = 0.2, aW = 1.0;
    return (3.0 * aA * aB - (keq > 0.0 ? 3.0 / keq * aW * aA : 0.0)) * volliq / 1000.0;
  }
};

TEST_F(User13Library, RateFromTheLoadedRoutine) {
  load_template();
  EXPECT_NEAR(elec::USER13(1, 1, 4), expected(2.0, 1000.0), 1e-14);
  EXPECT_EQ(data::CSOL5F.KINTYP(1), 4);
  // The routine leaves the time step alone: "TSTEP" keeps its value.
  EXPECT_EQ(kintest::get("TSTEP"), 0.5);
  // Reaction 2 has no terms (all lists 0) and no KEQ2 variable: the routine gets KEQ 0 and
  // adds no reverse term, 3 exp(0).
  EXPECT_NEAR(elec::USER13(1, 2, 4), 3.0, 1e-14);
}

// Without a library of the user's beside the program the reaction has no rate.
TEST_F(User13Library, NoLibraryBesideTheProgramGivesZero) {
  EXPECT_EQ(elec::USER13(1, 1, 4), 0.0);
  EXPECT_EQ(elec::user_library_routine(1), nullptr);
}

TEST_F(User13Library, UnavailableLibraryGivesZero) {
  ASSERT_EQ(elec::load_user_library_from(1, "/nonexistent"), -1);
  EXPECT_EQ(elec::USER13(1, 1, 4), 0.0);
  EXPECT_EQ(data::CSOL5F.KINTYP(1), 4);
}

// The host switch set to 1 (a host's work directory) keeps the loaded routine out: rate 0.
TEST_F(User13Library, HostWorkDirectorySwitchKeepsTheRoutineOutHandSet) {
  load_template();
  ASSERT_NEAR(elec::USER13(1, 1, 4), expected(2.0, 1000.0), 1e-14);
  data::CSERVS.IHOSTL = 1;
  EXPECT_EQ(elec::USER13(1, 1, 4), 0.0);
  EXPECT_EQ(data::CSOL5F.KINTYP(1), 4);
  data::CSERVS.IHOSTL = 2;
  EXPECT_NEAR(elec::USER13(1, 1, 4), expected(2.0, 1000.0), 1e-14);
  data::CSERVS.IHOSTL = 0;
}

TEST_F(User13Library, NonFiniteRateGivesZeroAndKeepsTheTimeStep) {
  kintest::set("LAAQ", 800.0);  // exp overflows in the routine
  const double rate = elec::USER13(1, 1, 4);
  EXPECT_EQ(rate, 0.0);
  EXPECT_EQ(kintest::get("TSTEP"), 0.5);
}

}  // namespace
