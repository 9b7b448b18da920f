// Damaged copies of a shipped model file: each is refused with a message naming the file, the
// line and what is wrong; none crashes the reader, asks the storage for gigabytes, or passes as
// a sound model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/readdb.hpp"

namespace {

std::string shipped(const std::string& name) {
  std::ifstream in(std::string(ELEC_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::string text_of(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

// Replaces the first occurrence of `from` on the numbered line (1-based) by `to`.
std::string replace_on_line(const std::string& text, int line, const std::string& from, const std::string& to) {
  std::vector<std::string> v = lines_of(text);
  std::string& l = v.at(static_cast<std::size_t>(line - 1));
  const std::size_t at = l.find(from);
  EXPECT_NE(at, std::string::npos) << "line " << line << " holds no " << from;
  if (at != std::string::npos) l.replace(at, from.size(), to);
  return text_of(v);
}

// The number of the last line that starts with `start`.
int line_of(const std::string& text, const std::string& start) {
  const std::vector<std::string> v = lines_of(text);
  for (std::size_t i = v.size(); i-- > 0;)
    if (v[i].rfind(start, 0) == 0) return static_cast<int>(i) + 1;
  ADD_FAILURE() << "no line starts with " << start;
  return 0;
}

struct Damage {
  const char* name;
  std::string (*make)(const std::string&);
  std::vector<std::string> fragments;  // each must appear in the refusal
};

// Control item 14 (the kinetic-reaction count, sizing a square table) is the first field of
// line 10 of the control block.
std::string kinetic_count(const std::string& t, const char* six) {
  return replace_on_line(t, 10, "     0", six);
}

const Damage kDamage[] = {
    {"KineticCountOfAMillion", [](const std::string& t) { return kinetic_count(t, "999999"); }, {"control block", "NKINR", "MB"}},
    {"KineticCountWhoseSquareOverflows", [](const std::string& t) { return kinetic_count(t, "214748"); }, {"control block", "NKINR", "MB"}},
    {"KineticCountOfFiftyThousand", [](const std::string& t) { return kinetic_count(t, " 50000"); }, {"control block", "CSOL5F"}},
    {"NoStructurePairs",
     [](const std::string& t) { return replace_on_line(t, line_of(t, "    48    40   104"), "   104", "     0"); },
     {"variable names", "variable 1 has no name"}},
    {"NegativeStructurePairs",
     [](const std::string& t) { return replace_on_line(t, line_of(t, "    48    40   104"), "   104", "-99999"); },
     {"model counters", "-99999", "must not be negative"}},
    {"NoVariables",
     [](const std::string& t) { return replace_on_line(t, line_of(t, "    48    40   104"), "    48", "     0"); },
     {"structure pairs", "is not an integer"}},
    {"CutInsideTheLastLine", [](const std::string& t) { return t.substr(0, t.size() - 25); }, {"variable 48", "no name"}},
    {"GarbageLineBeforeTheLastLine",
     [](const std::string& t) {
       std::vector<std::string> v = lines_of(t);
       v.insert(v.end() - 1, "#!garbage%%%");
       return text_of(v);
     },
     {"variable names", "variable 47"}},
    {"ControlByteInASpeciesName",
     [](const std::string& t) { return replace_on_line(t, line_of(t, "CLION           NACLAQ"), "NACLAQ", "NA\x01LAQ"); },
     {"line 33", "name 7", "not printable"}},
    {"BinaryByteInAVariableName",
     [](const std::string& t) { return replace_on_line(t, line_of(t, "KH2OVAP         KH2O"), "KNACLAQ", "KNAC\xffQ\x02"); },
     {"not printable"}},
    {"CompositionAmountWithAnInfiniteMolarMass",
     [](const std::string& t) {
       return replace_on_line(t, line_of(t, "SPECIES COMPOSITION AMOUNTS") + 3, " 0.100000E+01", " 9.00000D+307");
     },
     {"molar mass of H2O", "not a finite number"}},
    // H2OVAP = 2 H2O: the reaction makes water.
    {"WaterVapourReactionThatMakesWater",
     [](const std::string& t) {
       return replace_on_line(t, line_of(t, "REACTION COEFFICIENTS") + 3, " 0.100000E+01 0.100000E+01",
                              " 0.100000E+01 0.200000E+01");
     },
     {"line 103, reaction coefficients table: reaction KH2OVAP does not balance: material code 1, 2 on the left, 4 on the "
      "right"}},
};

class DamagedModel : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override { fixture::allocate_model_storage(); }
  fixture::TempDir dir;
};

TEST_P(DamagedModel, IsRefusedWithItsFileLineAndReason) {
  const std::string good = shipped("h2o-nacl.dbs");
  ASSERT_FALSE(good.empty());
  ASSERT_EQ(fixture::read_text(dir, good), 0) << modelfile::read_failure();
  fixture::allocate_model_storage();
  EXPECT_EQ(fixture::read_text(dir, GetParam().make(good)), 1);
  const std::string& msg = modelfile::read_failure();
  EXPECT_NE(msg.find(dir.file("model.dbs")), std::string::npos) << msg;
  for (const std::string& f : GetParam().fragments) EXPECT_NE(msg.find(f), std::string::npos) << msg;
  EXPECT_FALSE(modelfile::model_loaded());
  EXPECT_FALSE(base::units().is_open(data::CSOLRD.IDBSUN));
}

INSTANTIATE_TEST_SUITE_P(Shipped, DamagedModel, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

TEST(DamagedModelFile, ADirectoryIsNamedAsOne) {
  fixture::allocate_model_storage();
  fixture::TempDir dir;
  std::filesystem::create_directory(dir.file("folder.dbs"));
  data::CSOLRD.DBSFIL = dir.file("folder.dbs");
  int ierr = 0;
  elec::READDB(0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(modelfile::read_failure().find("is a directory"), std::string::npos) << modelfile::read_failure();
}

// A smaller model read after a larger one into the same storage: no name of the first model
// stays behind beyond the second model's counts, where a search by name would find it. The
// first model has one ion (KION), one input species (KCLIN) and two variables more.
TEST(DamagedModelFile, ASecondModelLeavesNoNamesOfTheFirst) {
  fixture::allocate_model_storage();
  fixture::TempDir dir;
  ASSERT_EQ(fixture::read_text(dir, shipped("h2o-kcl-nacl-pitzer.dbs")), 0) << modelfile::read_failure();
  const auto& a = data::CSOL2A;
  const auto& j = data::CSOL2J;
  const auto& v = data::CSOL3B.NAMEV;
  const int nu1 = a.NU, ni1 = a.NI, nv1 = data::CSOL3L.N(1);
  ASSERT_EQ(fixture::read_text(dir, shipped("h2o-nacl-pitzer.dbs")), 0) << modelfile::read_failure();
  ASSERT_LT(a.NU, nu1);
  ASSERT_LT(a.NI, ni1);
  ASSERT_LT(data::CSOL3L.N(1), nv1);
  for (long long k = a.NU + 1; k <= j.VNAME.size(); ++k) EXPECT_TRUE(j.VNAME(k).blank()) << k << ": " << j.VNAME(k).view();
  for (long long k = a.NI + 1; k <= j.SPNAME.size(); ++k) EXPECT_TRUE(j.SPNAME(k).blank()) << k << ": " << j.SPNAME(k).view();
  for (long long k = data::CSOL3L.N(1) + 1; k <= v.size(); ++k) EXPECT_TRUE(v(k).blank()) << k << ": " << v(k).view();
}

}  // namespace
