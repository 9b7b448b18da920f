/*
 * Tests the readers of the driver's parameter files. A test writes a small file into a temporary
 * directory, sets up species and solvents, calls a reader and looks at the tables in the shared
 * work area elec::dw(). The readers use fixed file names, so the fx::TempDir must stay alive
 * through the calls. For the LIMCON.DAT tests GETSOL comes before the other readers, as it fills
 * the solvent list that gives their tables one subscript; other tests fill that list by hand with
 * selected().
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/databank.hpp"
#include "driver/textin.hpp"
#include "driver/work.hpp"
#include "fixture.hpp"

using fx::limname;
using fx::n16;
using fx::params;

namespace driver_databank_test {

// Positions in this list are the species subscripts used below: H2O 1, NAION 2, CLION 3, MEOHAQ 4,
// NACLPPT 5 and ETOHAQ 6. reset_work comes first because the work area is shared by all tests in
// the process.
void three_species() {
  elec::reset_work();
  fx::species({{"H2O", 1, 0}, {"NAION", 3, 1}, {"CLION", 3, -1}, {"MEOHAQ", 2, 0},
               {"NACLPPT", 4, 0}, {"ETOHAQ", 2, 0}});
}

// An entry is a name line, a line of three numbers, then temperatures and values. A blank solvent
// field means water. When the first number is 0 the entry is a composite: the second number is
// then the count of constituent lines that follow, not a B value.
TEST(Limcon, SolventsTablesAndComposites) {
  fx::TempDir d;
  three_species();
  d.write("LIMCON.DAT",
          "title\n"
          "; comment\n" +
              limname("NAION", "  1000    ", "") + "\n"
              "2 90.0 1.5\n"
              "25 50\n"
              "50.1 80.2\n" +
              limname("NAION", "", "MEOHAQ") + "\n"
              "1 10 2.5\n"
              "25\n"
              "40\n" +
              limname("NAION", "", "") + "\n"  // a second entry for water: not used
              "1 0 9.9\n25\n1\n" +
              limname("CLION", "", "OTHERAQ") + "\n"  // not a model solvent
              "1 0 1\n25\n1\n" +
              limname("CLION", "", "") + "\n"
              "0 2 0.0\n"
              " 1NAION\n"
              " 2MEOHAQ\n");
  elec::GETSOL();
  elec::DriverWork& w = elec::dw();
  // OTHERAQ appears in the file but is not a species here, and ETOHAQ is a species without an
  // entry as a solvent, so only two solvents are left.
  ASSERT_EQ(w.NSOLV, 2);
  EXPECT_EQ(w.SOLNMS(1), "H2O");
  EXPECT_EQ(w.SOLNMS(2), "MEOHAQ");
  elec::RDLIMC();
  EXPECT_EQ(w.NTLIM(2, 1), 2);
  // Subscripts are table point, species and solvent: point 2 of NAION in water is 50 degrees with
  // the value 80.2.
  EXPECT_DOUBLE_EQ(w.TLIM(2, 2, 1), 50.0);
  EXPECT_DOUBLE_EQ(w.VLIM(2, 2, 1), 80.2);
  // From the first water entry; the 9.9 of the repeated one would show in RLIM.
  EXPECT_DOUBLE_EQ(w.BLIM(2, 1), 90.0);
  EXPECT_EQ(w.NTLIM(2, 2), 1);
  EXPECT_DOUBLE_EQ(w.RLIM(2), 2.5);  // the last solvent with an entry gives the size
  // The composite chloride entry is found for both solvents.
  EXPECT_EQ(w.NTLIM(3, 1), 0);
  EXPECT_EQ(w.NTLIM(3, 2), 0);
  EXPECT_EQ(w.NCNST(3), 2);
  // From the line " 2MEOHAQ": the leading digit is the amount and the rest is the name.
  EXPECT_EQ(w.NUCNST(2, 3), 2);
  EXPECT_EQ(w.CNSNAM(2, 3), "MEOHAQ");
  // B coefficients: b1 "  1000" with 3 implied decimals is 1.0; a blank field is 0.
  elec::RDLIMB();
  EXPECT_DOUBLE_EQ(w.BVLIM(1, 2, 1), 1.0);
  EXPECT_DOUBLE_EQ(w.BVLIM(2, 2, 1), 0.0);
}

// A reading clears what an earlier one left: a species that has lost its entry keeps none of
// the old temperatures and values.
TEST(Limcon, ASecondReadingClearsWhatTheFirstLeft) {
  fx::TempDir d;
  three_species();
  d.write("LIMCON.DAT", "title\n" + limname("NAION", "", "") + "\n2 90.0 1.5\n25 50\n50.1 80.2\n");
  elec::GETSOL();
  elec::DriverWork& w = elec::dw();
  elec::RDLIMC();
  ASSERT_DOUBLE_EQ(w.VLIM(2, 2, 1), 80.2);
  // The file still holds NAION alone, so after this change no species matches it.
  w.SPNAMS(2) = "KION";
  elec::RDLIMC();
  EXPECT_EQ(w.NTLIM(2, 1), 0);
  EXPECT_EQ(w.BLIM(2, 1), 0.0);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(w.TLIM(k, 2, 1), 0.0) << k;
    EXPECT_EQ(w.VLIM(k, 2, 1), 0.0) << k;
  }
}

// The two readers differ in what RLIM keeps. RDLIMC keeps the size from the last solvent that has
// an entry, while RDLIMV takes the last solvent in the list even if it has none, which gives 0.
TEST(Limcon, ViscosityReaderKeepsOnlyLastSolventSize) {
  fx::TempDir d;
  three_species();
  d.write("LIMCON.DAT", "t\n" + limname("NAION", "", "") + "\n1 0 3.0\n25\n50\n" +
                            limname("MEOHAQ", "", "") + "\n1 0 1\n25\n1\n" +
                            limname("NAION", "", "MEOHAQ") + "\n1 0 1\n25\n1\n" +
                            limname("CLION", "", "") + "\n1 0 4.0\n25\n50\n");
  elec::GETSOL();
  elec::DriverWork& w = elec::dw();
  ASSERT_EQ(w.NSOLV, 2);
  EXPECT_EQ(w.SOLNMS(2), "MEOHAQ");
  elec::RDLIMC();
  EXPECT_DOUBLE_EQ(w.RLIM(4), 1.0);   // MEOHAQ from its water entry
  EXPECT_DOUBLE_EQ(w.RLIM(3), 4.0);   // chloride keeps its water entry in a conductivity run
  elec::RDLIMV();
  EXPECT_DOUBLE_EQ(w.RLIM(3), 0.0);   // ...but not in a viscosity run (no MEOHAQ entry)
  // NAION has entries for both solvents, 3.0 for water and 1.0 for MEOHAQ, so the last one counts.
  EXPECT_DOUBLE_EQ(w.RLIM(2), 1.0);
}

// GETSOL reads whole entries while it collects solvents, so it already reports damaged tables. A
// message must name the file and give the cause.
TEST(Limcon, BadInputNamesFileAndLine) {
  struct Case {
    std::string text, expect;
  } cases[] = {
      {"", "end of file"},
      {"t\n" + limname("NAION", "", "") + "\n1 x 3.0\n", "line 3"},
      {"t\n" + limname("NAION", "", "") + "\n2 0 3.0\n25 50\n", "end of file"},
      {"t\n" + limname("NAION", "", "") + "\n11 0 3.0\n", "more than 10 table temperatures"},
      {"t\n" + limname("NAION", "", "") + "\n0 5 0\n", "more than 4 constituents"},
  };
  for (const auto& c : cases) {
    fx::TempDir d;
    three_species();
    d.write("LIMCON.DAT", c.text);
    try {
      elec::GETSOL();
      // Reached only if GETSOL accepted the text; without it such a case would pass unnoticed.
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const elec::InputError& e) {
      EXPECT_NE(std::string(e.what()).find("LIMCON.DAT"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
  }
  // A directory without the file: a missing file is an error too, not an empty table.
  fx::TempDir d;
  try {
    elec::GETSOL();
    ADD_FAILURE();
  } catch (const elec::InputError& e) {
    EXPECT_NE(std::string(e.what()).find("LIMCON.DAT"), std::string::npos);
  }
}

TEST(Limcon, MoreThanFiveSolventsIsRefused) {
  fx::TempDir d;
  elec::reset_work();
  std::vector<std::tuple<std::string, int, double>> sp{{"H2O", 1, 0}};
  std::string text = "t\n";
  // Six species that each serve as a solvent in one entry. NAION is not among the species, so
  // solvents are counted whether or not the entry's species is in the model.
  for (int k = 1; k <= 6; ++k) {
    const std::string s = "S" + std::to_string(k) + "AQ";
    sp.emplace_back(s, 2, 0.0);
    text += limname("NAION", "", s) + "\n1 0 1\n25\n1\n";
  }
  fx::species(sp);
  d.write("LIMCON.DAT", text);
  try {
    elec::GETSOL();
    ADD_FAILURE();
  } catch (const elec::InputError& e) {
    EXPECT_NE(std::string(e.what()).find("more than 5 solvents"), std::string::npos) << e.what();
  }
}

// The name line of a pair entry: two species, then two solvents, each in a field of its own. An
// empty solvent name stands for water.
std::string pairname(const std::string& a, const std::string& b, const std::string& s1,
                     const std::string& s2) {
  return n16(a) + n16(b) + n16(s1) + n16(s2);
}

// Sets the selected species and solvents without GETSOL. The work arrays count from 1 and the
// vectors from 0, hence the i - 1. An empty list sets its count to 0.
void selected(const std::vector<std::string>& names, const std::vector<std::string>& solvents) {
  elec::DriverWork& w = elec::dw();
  w.NSELSP = static_cast<int>(names.size());
  for (int i = 1; i <= w.NSELSP; ++i) w.SELNMS(i) = names[static_cast<std::size_t>(i - 1)];
  w.NSOLV = static_cast<int>(solvents.size());
  for (int i = 1; i <= w.NSOLV; ++i) w.SOLNMS(i) = solvents[static_cast<std::size_t>(i - 1)];
}

// A set is stored under both orders of its solvents but only under the species order of the file.
TEST(Binpar, SetsStoredForBothSolventOrdersOnly) {
  fx::TempDir d;
  three_species();
  selected({"H2O", "NAION", "CLION"}, {"H2O", "MEOHAQ"});
  d.write("BINPAR.DAT",
          pairname("NAION", "CLION", "MEOHAQ", "") + "\n; comment\n" +
              params(2, {"1.5", "2.5", "373.15", "273.15"}, 15) + "\n" +
              pairname("CLION", "CLION", "", "") + "\n" +
              params(1, {"150000000", "423.15", "298.15"}, 15) + "\n" +
              pairname("NAION", "NAION", "", "") + "\n" + params(1, {"7", "0.0", "0.0"}, 15) +
              "\n");
  elec::RDBINP();
  elec::DriverWork& w = elec::dw();
  // Subscripts are two species, two solvents and the element. Element 1 holds the leading number
  // of the set and the values start at element 2, so 2.5 is element 3.
  EXPECT_EQ(w.BINTAB(2, 3, 2, 1, 1), 2.0);
  EXPECT_EQ(w.BINTAB(2, 3, 1, 2, 1), 2.0);  // both solvent orders
  EXPECT_EQ(w.BINTAB(2, 3, 1, 2, 3), 2.5);
  EXPECT_EQ(w.BINTAB(3, 2, 1, 2, 1), 0.0);  // not the other species order
  // 150000000 has no decimal point, so it is divided by 10 to the power 8.
  EXPECT_EQ(w.BINTAB(3, 3, 1, 1, 2), 1.5);  // implied decimals: 8
  // The limits are the range common to the sets: the lower of 373.15 and 423.15, and the higher of
  // 273.15 and 298.15. The third set gives 0.0 for both and is left out, or the upper limit would
  // fall to 0.
  EXPECT_DOUBLE_EQ(w.TMAXB, 373.15);
  EXPECT_DOUBLE_EQ(w.TMINB, 298.15);
  // RDPARF fills only the first n elements.
  std::vector<double> p(64, -1.0);
  int nf = 0;
  elec::RDPARF(1, "NAION", "CLION", "H2O", "MEOHAQ", {p.data(), 64}, nf);
  EXPECT_EQ(nf, 0);
  EXPECT_EQ(p[0], 1.5);
  EXPECT_EQ(p[1], 2.5);
  EXPECT_EQ(p[2], -1.0);
  elec::RDPARF(1, "CLION", "NAION", "H2O", "MEOHAQ", {p.data(), 64}, nf);
  EXPECT_EQ(nf, 1);
}

// With no set to narrow it, the range stays wide open.
TEST(Binpar, NoSetLeavesDefaultLimits) {
  fx::TempDir d;
  three_species();
  selected({"H2O", "NAION"}, {"H2O"});
  d.write("BINPAR.DAT", "\n");
  elec::RDBINP();
  EXPECT_EQ(elec::dw().TMAXB, 1000.0);
  EXPECT_EQ(elec::dw().TMINB, -1000.0);
}

// Here the file's species order does not matter: the entry is CLION, NAION and is found under 2,
// 3. The solvents come first in the subscripts, unlike in BINTAB.
TEST(Vispar, EitherSpeciesOrderAndSignedCodes) {
  fx::TempDir d;
  three_species();
  selected({}, {"H2O"});
  d.write("VISPAR.DAT", pairname("CLION", "NAION", "", "") + "\n" +
                            params(-2, {"1", "2", "3"}, 13) + "\n");
  elec::RDVISP();
  elec::DriverWork& w = elec::dw();
  // The sign of the code is kept, and all three values are stored after it.
  EXPECT_EQ(w.VISTAB(1, 1, 2, 3, 1), -2.0);
  // The third value, 3 with 6 implied decimals.
  EXPECT_DOUBLE_EQ(w.VISTAB(1, 1, 2, 3, 4), 3e-6);
  EXPECT_EQ(w.VISTAB(1, 1, 2, 3, 5), 0.0);
}

// Subscripts are the element and the two species positions, so NAION with MEOHAQ is 2, 4 and the
// reverse pair stays 0. X and Y in the solvent fields do not keep the entry from being used.
TEST(Difpar, OrderedPairsByLiquidPosition) {
  fx::TempDir d;
  three_species();
  d.write("DIFPAR.DAT", pairname("NAION", "MEOHAQ", "X", "Y") + "\n" +
                            params(2, {"1.5", "2.5"}, 13) + "\n");
  elec::RDDIFP();
  elec::DriverWork& w = elec::dw();
  EXPECT_EQ(w.DPAR(1, 2, 4), 2.0);
  EXPECT_EQ(w.DPAR(2, 2, 4), 1.5);
  EXPECT_EQ(w.DPAR(1, 4, 2), 0.0);
}

// An entry is a name and four records. A file may end between entries but not inside one.
TEST(SolventFiles, VpureEntriesAndEnds) {
  elec::reset_work();
  selected({}, {"H2O", "MEOHAQ"});
  const std::string entry = "MEOHAQ\n1 2 3 4 5 6\n1 1 2 3 4 5\n0 0 0 0 0\n0 0 0 0 0 1 0\n";
  {
    fx::TempDir d;
    d.write("VPURE.DAT", "title\n" + entry + "MEOHAQ\n9 9 9 9 9 9\n2 1 1 1 1 1\n0 0 0 0 0\n0 0 0 0 0 1 0\n");
    elec::RDVPUR();
    elec::DriverWork& w = elec::dw();
    EXPECT_EQ(w.VPDEN(2, 1), 9.0);  // the later entry wins
    // The first number of the second record, again from the later entry.
    EXPECT_EQ(w.VPFORM(2), 2);
    EXPECT_EQ(w.VPDEN(1, 1), 0.0);  // no entry: water correlations
  }
  {
    fx::TempDir d;  // ends after record 2 of its last entry: cut short, refused
    d.write("VPURE.DAT", "title\n" + entry + "H2O\n7 7 7 7 7 7\n");
    try {
      elec::RDVPUR();
      ADD_FAILURE() << "a file cut short within an entry was read as complete";
    } catch (const elec::InputError& e) {
      EXPECT_NE(std::string(e.what()).find("file \"VPURE.DAT\": end of file after line 8 while "
                                           "reading value 1 of the 6 of the viscosity record of \"H2O\""),
                std::string::npos)
          << e.what();
    }
  }
  {
    fx::TempDir d;  // ends after record 3: read error
    d.write("VPURE.DAT", "title\nH2O\n7 7 7 7 7 7\n1 1 1 1 1 1\n");
    EXPECT_THROW(elec::RDVPUR(), elec::InputError);
  }
}

// Both files hold values for solvent pairs. The work area is reset once, so the three blocks share
// it.
TEST(SolventFiles, VissolCreatedEmptyAndPairs) {
  elec::reset_work();
  selected({"H2O", "NAION"}, {"H2O", "MEOHAQ"});
  {
    fx::TempDir d;
    elec::RDVSOL();  // missing: created empty, no entries
    EXPECT_TRUE(std::filesystem::exists(d.path("VISSOL.DAT")));
    // The empty file has no title line. LIMCON.DAT in the same state is an error.
    elec::RDVSOL();  // and the empty file is not an error on a later run
    EXPECT_EQ(elec::dw().VSOLP(1, 2, 1), 0.0);
  }
  {
    fx::TempDir d;
    d.write("VISSOL.DAT", "title\n" + n16("H2O") + n16("MEOHAQ") + "\n1 2 3 4 5 6\n" +
                              n16("MEOHAQ") + n16("H2O") + "\n7 8 9 10 11 12\n" + n16("H2O") +
                              n16("H2O") + "\n5 5 5 5 5 5\n");
    elec::RDVSOL();
    elec::DriverWork& w = elec::dw();
    // Both orders of a pair are one entry, so the second set replaces 1 to 6. Its first three
    // values go to VSOLP and the last three to VSOLG.
    EXPECT_EQ(w.VSOLP(1, 2, 1), 7.0);
    EXPECT_EQ(w.VSOLP(2, 1, 3), 9.0);
    EXPECT_EQ(w.VSOLG(2, 1, 3), 12.0);
    EXPECT_EQ(w.VSOLP(1, 1, 1), 0.0);  // the same solvent twice sets nothing
  }
  {
    fx::TempDir d;
    d.write("CONPAR.DAT", n16("MEOHAQ") + n16("H2O") + n16("NAION") + "\n0.1 0.2 0.3 0.4\n" +
                              n16("MEOHAQ") + n16("ETOHAQ") + n16("NAION") + "\n9 9 9 9\n");
    elec::RDCONP();
    elec::DriverWork& w = elec::dw();
    // The four values alternate between CPARP and CPARG, and apply to both solvent orders. NAION
    // is 2 by its place in the selected list. The ETOHAQ entry is ignored, as that is not one of
    // the two solvents.
    EXPECT_EQ(w.CPARP(1, 2, 2, 1), 0.1);
    EXPECT_EQ(w.CPARG(2, 1, 2, 1), 0.2);
    EXPECT_EQ(w.CPARP(2, 1, 2, 2), 0.3);
    EXPECT_EQ(w.CPARG(1, 2, 2, 2), 0.4);
  }
}

}  // namespace driver_databank_test
