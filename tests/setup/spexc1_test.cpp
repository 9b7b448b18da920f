// The set-up executive SPEXC1 in host mode on the shipped models, for a fixed temperature and
// pressure (IFLASH 0) and a fixed vapour amount (IFLASH 1). The initial values come from the
// TRALAP double of this folder (the key-variable set-up) and the values are placed by the
// SPVALS double.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/fixture.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

using namespace data;

class HostSetup : public ::testing::TestWithParam<int> {
 protected:
  void load(int iflash) {
    fixture::allocate_engine_storage();
    const auto models = tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR));
    ASSERT_EQ(fixture::read_spec(dir_, tools::build_model(models[static_cast<std::size_t>(GetParam())])), 0);
    CTRA2A.IFLASH = iflash;
    CTRA2A.IVOLUM = 1;
    CENGIN.ISETUP = 1;
    CENGIN.NERR = 0;
    CSETUP.ISETU = 0;
    CSOL3E.VALI(1) = 55.5;
  }
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
};

std::string model_name(const ::testing::TestParamInfo<int>& p) {
  static const char* const names[] = {"h2o_nacl", "h2o_nacl_pitzer", "h2o_kcl_nacl_pitzer"};
  return names[p.param];
}

INSTANTIATE_TEST_SUITE_P(Shipped, HostSetup, ::testing::Values(0, 1, 2), model_name);

TEST_P(HostSetup, SquareSystemWithUnknownsFirstAndTermsRenumbered) {
  for (const int iflash : {0, 1}) {
    SCOPED_TRACE("IFLASH " + std::to_string(iflash));
    load(iflash);
    // The term list as read: variable numbers.
    std::vector<int> before;
    for (int k = 1; k <= CSOL3L.N(3); ++k) before.push_back(CSOL3M.NTERM(k, 2));
    int iflag = 7;
    elec::SPEXC1(iflag);
    EXPECT_EQ(iflag, 7);
    EXPECT_EQ(CENGIN.NERR, 0);
    EXPECT_EQ(CENGIN.ELECMD, 1.0);
    EXPECT_EQ(CENGIN.XINIT, 1.0);
    const int n = CSOL3M.NADIR(1, 2);
    EXPECT_GT(n, 0);
    EXPECT_EQ(n, CSOL3M.NADIR(11, 2));
    // The unknowns hold AV(1..n) in variable order.
    int u = 0;
    for (int i = 1; i <= CSOL3L.N(1); ++i)
      if (CSOL3L.KV(5, i) == 1) EXPECT_EQ(CSOL3L.KV(8, i), ++u) << CSOL3B.NAMEV(i).view();
    EXPECT_EQ(u, n);
    // Every term now holds the ordering-list entry of its variable.
    for (int k = 1; k <= CSOL3L.N(3); ++k)
      EXPECT_EQ(CENGIN.NEQTRM(k), CSOL3M.NORDV(before[static_cast<std::size_t>(k - 1)])) << k;
  }
}

TEST_P(HostSetup, OneEquationTooManyStopsTheTryWithBothCounts) {
  load(0);
  // A define equation turned algebraic: one equation more than unknowns.
  int e = 0;
  for (int j = 1; j <= CSOL3L.N(2) && e == 0; ++j)
    if (CSOL3L.KE(1, j) == 2) e = j;
  CSOL3L.KE(1, e) = 1;
  const int term1 = CSOL3M.NTERM(1, 2);
  int iflag = 0;
  elec::SPEXC1(iflag);
  EXPECT_EQ(CENGIN.NERR, 25);
  EXPECT_EQ(CSOL3M.NADIR(11, 2), CSOL3M.NADIR(1, 2) + 1);
  std::string text;
  for (const auto& l : elec::errprs_buffer()) text += std::string(l.view()) + "\n";
  EXPECT_NE(text.find("THE NUMBER OF UNKNOWNS ("), std::string::npos) << text;
  EXPECT_NE(text.find(std::to_string(CSOL3M.NADIR(1, 2)) + ")"), std::string::npos) << text;
  // The term lists are left as they were.
  EXPECT_EQ(CENGIN.NEQTRM(1), term1);
}

TEST_P(HostSetup, ControlEntry76ClearsTheFlag) {
  load(0);
  CSOL3N.ICTRL(76) = -100;
  int iflag = 7;
  elec::SPEXC1(iflag);
  EXPECT_EQ(iflag, 0);
  EXPECT_EQ(CENGIN.NERR, 0);
}

// The text of the stop that `run` ends with; empty when it returns.
template <class F>
std::string stop_text(F run) {
  try {
    run();
  } catch (const base::FatalStop& s) {
    return std::string(s.text());
  }
  return "";
}

TEST_P(HostSetup, CompanionVariableWithoutASuccessorStopsNamingTheModelFile) {
  load(0);
  const int last = CSOL3L.N(1);
  CSOL3L.KV(5, last) = 5;
  // Start as all vapour, so that no initial estimate runs before the layout check.
  CENGIN.IALLVAP = 1;
  int iflag = 0;
  const std::string text = stop_text([&] { elec::SPEXC1(iflag); });
  EXPECT_NE(text.find("spexc1:"), std::string::npos) << text;
  EXPECT_NE(text.find("model.dbs"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(CSOL3B.NAMEV(last).trimmed())), std::string::npos) << text;
}

TEST_P(HostSetup, TermBeyondTheOrderingListStopsNamingTermAndEquation) {
  load(0);
  // The first term of the first equation whose terms name variables.
  int at = 1, eq = 0;
  for (int i = 1; i <= CSOL3L.N(2) && eq == 0; ++i) {
    if (CSOL3L.KE(2, i) == 0 && CSOL3L.KE(5, i) > 0) eq = i;
    else at += CSOL3L.KE(5, i);
  }
  ASSERT_GT(eq, 0);
  const int beyond = static_cast<int>(CSOL3M.NORDV.size()) + 1;
  CSOL3M.NTERM(at, 2) = beyond;
  int iflag = 0;
  const std::string text = stop_text([&] { elec::SPEXC1(iflag); });
  EXPECT_NE(text.find("model.dbs"), std::string::npos) << text;
  EXPECT_NE(text.find("term " + std::to_string(at) + " of equation " + std::to_string(eq)), std::string::npos) << text;
  EXPECT_NE(text.find(std::to_string(beyond)), std::string::npos) << text;
}

// Header cards of the stand-alone call modes: the three fatal errors, before any case input.
TEST(HeaderLine, FatalErrorsNameTheFault) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "*** ERROR: The header line is blank."},
      {"TITLE ELEC", "*** ERROR: The header line must begin with ELEC."},
      {"ELEC SCREEN", "*** ERROR: The header line has an invalid field beginning SCRE"},
      {"ELEC PLIQ 2.5 NOTRACE FOO", "*** ERROR: The header line has an invalid field beginning FOO"},
  };
  for (const auto& [card, console] : cases) {
    SCOPED_TRACE(card);
    fixture::allocate_engine_storage();
    CSERVS.ICMODE = 1;
    CENGIN.ISETUP = 1;
    CSOL3B.HDCARD(1) = card;
    ::testing::internal::CaptureStdout();
    const std::string text = stop_text([] {
      int iflag = 0;
      elec::SPEXC1(iflag);
    });
    const std::string shown = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("spexc1:"), std::string::npos) << text;
    EXPECT_NE(shown.find(console), std::string::npos) << shown;
    if (card.find("PLIQ") != std::string::npos) {
      // The words before the invalid one took effect: PLIQ its number, NOTRACE the switch NOTR.
      EXPECT_EQ(CENGIN.PLIQ, 2.5);
      EXPECT_EQ(CENGIN.NOTR, 1);
    }
    data::fresh_state();
  }
}

}  // namespace
