/*
 * Checks how engine and block messages are chosen, formatted, counted and sent to the units and
 * lists that the switches in CSERVS select. A test sets the switches, calls ERRPRS or BLERRP
 * through a short helper, then compares the message buffer, the counters and the records caught by
 * watched string streams. The expected texts come from two tables, one for each message family,
 * and smaller tests cover suppression, saving, collecting, markers and field widths. The state
 * lives in the data module, so a test relies on the fixture's reset, and calls within one test
 * build on what earlier calls left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/format.hpp"
#include "expected_messages.hpp"
#include "fixture.hpp"
#include "services/messages.hpp"

namespace {

using Records = std::vector<std::string>;

const std::string kText1 = "SODIUM CHLORIDE SOLUTION";
const std::string kText2 = "MODELNAME1";
// No character repeats in this 60-character name, so the last one printed tells where a field cut
// it: P after 16 columns, 5 after 32.
const std::string kName1 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwx";
const std::string kName2 = "STREAM-NAME-OF-THIRTY-TWO-CHARS!";

class MessagesTest : public ServicesTest {
 protected:
  // The table test passes the code alone, so the expected engine texts depend on these default
  // values and on kText1 and kText2.
  void errprs(int code, int i1 = 7, int i2 = 2, double r1 = 123.45, double r2 = 0.001234) {
    elec::ERRPRS(code, i1, i2, r1, r2, kText1, kText2);
  }
  // Drops only the blank lines at the end of the fixed-size buffer; a blank line inside a message
  // stays, so line positions remain comparable.
  std::vector<std::string> buffer() {
    std::vector<std::string> out;
    for (const auto& l : elec::errprs_buffer()) out.push_back(std::string(l.trimmed()));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
};

// Gives the expected lines the same trimming as buffer(), so trailing blanks cannot cause a
// mismatch.
std::vector<std::string> trimmed(const std::vector<const char*>& lines) {
  std::vector<std::string> out;
  for (const char* l : lines) out.push_back(std::string(base::trim_right(l)));
  return out;
}

TEST_F(MessagesTest, EveryEngineMessageBuffer) {
  // Mode 8 keeps NWARN from call to call. In a mode that resets it, the difference taken below
  // would be 0 for a counted code that follows another one.
  data::CSERVS.ICMODE = 8;
  // The codes that raise NWARN. The word WARNING in the text is not enough: codes 3 and 27 carry
  // it and are absent here.
  const int counted[] = {1, 2, 4, 5, 17, 18, 19, 20, 21, 33, 37, 41, 52, 55, 65};
  for (const auto& m : kExpectedEngineMessages) {
    const int before = data::CSERVS.NWARN;
    errprs(m.code);
    EXPECT_EQ(buffer(), trimmed(m.lines)) << "code " << m.code;
    EXPECT_EQ(elec::errprs_line_count(), static_cast<int>(m.lines.size())) << "code " << m.code;
    const bool is_counted = std::find(std::begin(counted), std::end(counted), m.code) != std::end(counted);
    EXPECT_EQ(data::CSERVS.NWARN - before, is_counted ? 1 : 0) << "code " << m.code;
    // Lines keep their trailing blanks up to 80 characters.
    EXPECT_EQ(elec::errprs_buffer()[0].view(), base::C80(m.lines[0]).view()) << "code " << m.code;
  }
}

TEST_F(MessagesTest, ProfileMessagesAndCaseAbort) {
  errprs(56, 12, 0, 298.15, 101325.0);
  // One counted line; what does not fit continues in line 2 of the buffer.
  EXPECT_EQ(elec::errprs_line_count(), 1);
  // Both lines are joined at their full width, so blanks at the cut survive and the text can be
  // compared as one.
  const std::string text = elec::errprs_buffer()[0].str() + elec::errprs_buffer()[1].str();
  EXPECT_EQ(base::trim_right(text),
            "  **  ERROR: INCONSISTENT ENTHALPY PROFILE AT POINT( 12 ) | T = 2.98150000E+02  K, P = 1.01325000E+05  Pa");
  // Codes 56 and 57 raise NPRFER and codes 58 and 59 raise NPRFWN, apart from the general warning
  // count.
  EXPECT_EQ(data::CSERVS.NPRFER, 1);
  errprs(57);
  EXPECT_EQ(data::CSERVS.NPRFER, 2);
  errprs(58);
  errprs(59);
  EXPECT_EQ(data::CSERVS.NPRFWN, 2);
  // Code 54 leaves its text in the buffer although its line count is 0, so the count does not tell
  // whether the buffer is empty.
  errprs(54);
  EXPECT_EQ(elec::errprs_line_count(), 0);
  EXPECT_EQ(buffer(), (std::vector<std::string>{"ERROR: Case aborted by User"}));
}

TEST_F(MessagesTest, BufferIsCreatedWhenAbsent) {
  // Undoes the fixture's allocation, so that ERRPRS has to create the 20 lines before it can store
  // the text.
  data::CGEN2B.MSGBUF.reset();
  errprs(6);
  ASSERT_TRUE(data::CGEN2B.MSGBUF.allocated());
  EXPECT_EQ(data::CGEN2B.MSGBUF.size(), 20);
  EXPECT_EQ(data::CGEN2B.MSGBUF(1), " *** ERROR: INPUT FILE MUST HAVE END CARD.");
}

// A code outside 1 to 67 reports the message of code 1 and counts as it does; the codes of
// the range without a text say that they are unknown.
TEST_F(MessagesTest, CodesOutsideTheRangeReportCodeOne) {
  for (const int mode : {0, 6}) {
    data::CSERVS.ICMODE = mode;
    for (const int code : {0, 68, -5, 1000}) {
      // Mode 0 clears the count before each message, so it ends at 1 every time. Mode 6 keeps it:
      // its first call starts from the 1 left by mode 0, and its four calls bring it to 5.
      const int nwarn = mode == 6 ? data::CSERVS.NWARN : 0;
      errprs(code);
      EXPECT_EQ(buffer(), (std::vector<std::string>{" *** WARNING: THE SYSTEM HAS BEEN FOUND TO BE ALL VAPOR."}))
          << code;
      EXPECT_EQ(data::CSERVS.NWARN, nwarn + 1) << code << " mode " << mode;
    }
  }
  data::CSERVS.ICMODE = 0;
  for (const int code : {47, 48}) {
    errprs(code);
    // The code stands at the right of a 12-column field, so ten blanks come before 47.
    EXPECT_EQ(buffer(), (std::vector<std::string>{" *** ERROR: UNKNOWN ENGINE MESSAGE CODE" + base::fmt_I(code, 12)}));
    EXPECT_EQ(data::CSERVS.NWARN, 0);
  }
}

TEST_F(MessagesTest, SuppressionAndSave) {
  auto& s = data::CSERVS;
  errprs(9);
  const auto before = buffer();
  // Suppression has to act before anything is touched: the buffer still holds the text of code 9,
  // the saved code stays 33 and NWARN stays 0.
  s.NMSUPP = 1;
  s.MSGSAV_CODE = 33;
  errprs(1);
  EXPECT_EQ(buffer(), before);
  EXPECT_EQ(s.MSGSAV_CODE, 33);
  EXPECT_EQ(s.NWARN, 0);
  s.NMSUPP = 0;
  // While saving, a call only stores its arguments, and the second call replaces the first. The
  // console stays empty although its print switch is on.
  s.IMSAVE = 1;
  s.IPRTRM = 1;
  elec::ERRPRS(4, 1, 2, 3.5, 4.5, "FIRST", "X");
  elec::ERRPRS(13, 5, 6, 7.5, 8.5, "SECOND", std::string(90, 'y'));
  EXPECT_EQ(s.MSGSAV_CODE, 13);
  EXPECT_EQ(s.MSGSAV_I1, 5);
  EXPECT_EQ(s.MSGSAV_I2, 6);
  EXPECT_EQ(s.MSGSAV_R1, 7.5);
  EXPECT_EQ(s.MSGSAV_R2, 8.5);
  EXPECT_EQ(s.MSGSAV_TEXT1, "SECOND");
  // The 90 characters passed are cut to the 80 that the field holds.
  EXPECT_EQ(s.MSGSAV_TEXT2.view(), std::string(80, 'y'));
  EXPECT_TRUE(records(6).empty());
  s.IMSAVE = 0;
  s.IPRTRM = 0;
  // A message handled in the normal way clears the saved code, so a code other than 0 marks a
  // message still kept.
  errprs(9);
  EXPECT_EQ(s.MSGSAV_CODE, 0);
}

TEST_F(MessagesTest, CollectMode) {
  auto& s = data::CSERVS;
  auto& g = data::CGEN56;
  // Collecting files a message in the warning or the error list by its severity and leaves NWARN
  // alone. The second index of the line arrays is the entry, the first the line within it.
  s.IMCOLL = 1;
  errprs(27);
  EXPECT_EQ(g.NWRNLS, 1);
  EXPECT_EQ(g.IWRNCD(1), 27);
  EXPECT_EQ(g.CWRNLN(1, 1), " ***  WARNING:  A SINGULAR MATRIX HAS OCCURRED.");
  EXPECT_EQ(s.NWARN, 0);
  errprs(54);
  EXPECT_EQ(g.NERRLS, 1);
  EXPECT_EQ(g.IERRCD(1), 54);
  EXPECT_EQ(g.CERRLN(1, 1), "ERROR: Case aborted by User");
  // A negative code is not collected; 0 and 68 go with code 1's text, a warning, under their
  // own codes.
  errprs(-5);
  EXPECT_EQ(g.NERRLS, 1);
  EXPECT_EQ(g.NWRNLS, 1);
  errprs(68);
  errprs(0);
  EXPECT_EQ(g.NERRLS, 1);
  EXPECT_EQ(g.NWRNLS, 3);
  EXPECT_EQ(g.IWRNCD(2), 68);
  EXPECT_EQ(g.IWRNCD(3), 0);
  EXPECT_EQ(g.CWRNLN(1, 3), " *** WARNING: THE SYSTEM HAS BEEN FOUND TO BE ALL VAPOR.");
  errprs(20);  // four lines, each kept as a 256-character line
  EXPECT_EQ(g.CWRNLN(4, 4), "              ASSUMED TO BE IDEAL (I.E., Z=1.0)");
  EXPECT_TRUE(g.CWRNLN(5, 4).blank());
  // Four warnings are stored already, so turns 0 to 35 fill entries 5 to 40. The last four turns
  // find the list full and overwrite entry 40, which ends with code 1 from turn 39, while entry 39
  // keeps code 2 from turn 34.
  for (int i = 0; i < 40; ++i) errprs(i % 2 ? 1 : 2);
  EXPECT_EQ(g.NWRNLS, 40);
  EXPECT_EQ(g.IWRNCD(40), 1);
  EXPECT_EQ(g.IWRNCD(39), 2);
  errprs(2);
  EXPECT_EQ(g.NWRNLS, 40);
  EXPECT_EQ(g.IWRNCD(40), 2);
  // Other collect modes drop the message.
  s.IMCOLL = 2;
  errprs(9);
  EXPECT_EQ(g.NERRLS, 1);
}

TEST_F(MessagesTest, FieldOverflowAndTextWidths) {
  // The number 1234 does not fit the three columns of its field, which are filled with asterisks
  // instead; 12 in the second call fits with a blank before it.
  errprs(3, 1234, 5);
  EXPECT_EQ(buffer()[0], " *** WARNING:*** VARIABLES HAVE BEEN ELIMINATED AND  5 EQUATIONS.");
  elec::ERRPRS(3, 12, 5, 0, 0, "", "");
  EXPECT_EQ(buffer()[0], " *** WARNING: 12 VARIABLES HAVE BEEN ELIMINATED AND  5 EQUATIONS.");
  errprs(29, 7, 2);
  EXPECT_EQ(buffer()[0], " *** ERROR: THE INITIALIZER HAS FOUND  7 SPECIES WHICH MUST BE PERMUTED.");
  EXPECT_EQ(buffer()[2], "            LEAST 2 AQUEOUS SOLUTION SPECIES (-ION OR -AQ).");
  // Texts too long for their field lose their end: the model name is cut to 8 characters and the
  // species name to 16.
  elec::ERRPRS(42, 0, 0, 0, 0, "ABCDEFGHIJKLMNOPQRST", "0123456789");
  EXPECT_EQ(buffer()[0], " *** ERROR: CHEMISTRY MODEL 01234567 HAS AN");
  EXPECT_EQ(buffer()[1], " *** ERROR: INFLOW SPECIES NOT IN THE MASTER MODEL: ABCDEFGHIJKLMNOP");
  // A name shorter than its field is set to the right, hence the run of blanks before CO2.
  elec::ERRPRS(17, 0, 0, 0, 0, "CO2", "");
  EXPECT_EQ(buffer()[0], " *** WARNING: CRITICAL VOLUME WAS NOT ENTERED FOR              CO2");
}

TEST_F(MessagesTest, ErrorMarkerInCallMode8) {
  auto& s = data::CSERVS;
  watch(9);
  s.ICMODE = 8;
  s.IMRKUN = 9;
  errprs(9);
  errprs(8);
  errprs(1);  // a counted warning: no marker for it or after it
  errprs(9);
  // Four messages give two markers. The counted warning leaves NWARN at 1, which mode 8 does not
  // clear, and the error after it gets none.
  EXPECT_EQ(records(9), (Records{"$ERROR", "$ERROR"}));
  // The call-mode substitutions last for one call.
  EXPECT_EQ(s.ITRMUN, 6);
  EXPECT_EQ(s.IBOUUN, 0);
}

TEST_F(MessagesTest, NoMarkerWhenSuppressedOrCollecting) {
  auto& s = data::CSERVS;
  watch(9);
  s.ICMODE = 8;
  s.IMRKUN = 9;
  // LNOMRK and a block error count above zero each hold back the marker; they are set one after
  // the other so that each is tested alone.
  s.LNOMRK = true;
  errprs(9);
  s.LNOMRK = false;
  s.NBLERR = 1;
  errprs(9);
  EXPECT_TRUE(records(9).empty());
  // Outside call modes 6 and 8 a message resets both counts.
  s.ICMODE = 0;
  s.NWARN = 4;
  errprs(9);
  EXPECT_EQ(s.NBLERR, 0);
  EXPECT_EQ(s.NWARN, 0);
}

TEST_F(MessagesTest, SecondaryStreamGetsFramedMessage) {
  auto& s = data::CSERVS;
  watch(17);
  data::CTRA2A.LCFILO = 17;
  s.IPRBOU = 1;
  // The fixture sets no secondary unit, so the test needs the switch, the unit and LCFILO
  // together. The message then stands between two empty records.
  s.IBOUUN = 17;
  errprs(8);
  EXPECT_EQ(records(17), (Records{"", " *** ERROR: EQUILIBRIUM COMPUTATION FAILED TO CONVERGE.",
                                  "            EXECUTION WILL BE TERMINATED.", ""}));
  // The lines pass through LINBUF, which must be blank again afterwards, or the next writer would
  // send old text.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(data::CTRA2K.LINBUF(i).blank());
}

TEST_F(MessagesTest, SecondaryUnitSameAsMessageFileWritesOnce) {
  auto& s = data::CSERVS;
  watch(16);
  data::CTRA2A.LCFILO = 17;
  s.IPRBOU = 1;
  // Unit 16 is also the message file, and both print switches are on, yet one copy is written. Its
  // records keep their blanks: the frame lines are one blank and the text is padded to 80
  // characters.
  s.IBOUUN = 16;
  s.IPROUE = 1;
  errprs(9);
  EXPECT_EQ(records(16), (Records{" ", base::C80(" *** ERROR: EQUILIBRIUM COMPUTATION FAILED TO CONVERGE.").str(), " "}));
}

TEST_F(MessagesTest, MessageFileAndConsole) {
  auto& s = data::CSERVS;
  watch(16);
  s.IPROUE = 1;
  s.IPRTRM = 1;
  errprs(15);
  EXPECT_EQ(records(16), (Records{"", " *** ERROR: THE QUANTITY OF H2O SPECIFIED FOR NONAQUEOUS PHASES",
                                  "            (VAPOR AND 2ND LIQUID) EXCEEDS THE TOTAL H2O INFLOW.",
                                  "            PLEASE CHECK YOUR INPUT VALUES AND UNITS.", ""}));
  // Three text lines and two frame lines. The console adds one blank before each line, as the
  // records of code 9 below show.
  EXPECT_EQ(records(6).size(), 5u);
  // A new stream drops the records so far, so the next check sees only the following message.
  watch(6);
  errprs(9);
  EXPECT_EQ(records(6), (Records{"  ", "  *** ERROR: EQUILIBRIUM COMPUTATION FAILED TO CONVERGE.", "  "}));
  // Print switches off: nothing is written, the message is still formatted and counted.
  watch(6);
  watch(16);
  s.IPROUE = 0;
  s.IPRTRM = 0;
  errprs(1);
  EXPECT_TRUE(records(6).empty());
  EXPECT_TRUE(records(16).empty());
  EXPECT_EQ(s.NWARN, 1);
}

// ---- block messages ---------------------------------------------------------------------

class BlockMessagesTest : public MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    // Block messages go to the unit in IMRKUN, so unit 9 receives both the marker and the text.
    data::CSERVS.IMRKUN = 9;
    watch(9);
  }
  // The index i1 comes last here, since few tests change it, but second in BLERRP. The other
  // numbers are fixed, and the expected block texts depend on them.
  void blerrp(int code, std::string_view n1 = kName1, std::string_view n2 = kName2, int i1 = 7) {
    elec::BLERRP(code, i1, 12, 123.45, 0.001, n1, n2);
  }
  // Element 0 is the blank line that heads a block message, so the text starts at element 1.
  std::vector<std::string> block_buffer() {
    std::vector<std::string> out;
    for (const auto& l : elec::blerrp_buffer()) out.push_back(std::string(l.trimmed()));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
};

TEST_F(BlockMessagesTest, EveryBlockMessageBuffer) {
  for (const auto& m : kExpectedBlockMessages) {
    const int err = data::CSERVS.NBLERR, wrn = data::CSERVS.NBLWRN;
    blerrp(m.code);
    std::vector<std::string> want;
    // A code without text leaves the whole buffer blank, and block_buffer() then returns no lines,
    // not even the heading one.
    if (!m.lines.empty()) want.push_back("");
    for (const auto& l : trimmed(m.lines)) want.push_back(l);
    EXPECT_EQ(block_buffer(), want) << "code " << m.code;
    EXPECT_TRUE(elec::blerrp_buffer()[0].blank());
    EXPECT_EQ(elec::blerrp_is_warning(m.code), m.warning) << "code " << m.code;
    // A code raises exactly one of the two counts, chosen by the same severity that
    // blerrp_is_warning reports.
    EXPECT_EQ(data::CSERVS.NBLERR - err, m.warning ? 0 : 1) << "code " << m.code;
    EXPECT_EQ(data::CSERVS.NBLWRN - wrn, m.warning ? 1 : 0) << "code " << m.code;
  }
}

TEST_F(BlockMessagesTest, FailedEquilibriumMessageOnTheHostUnit) {
  blerrp(3, kName1, std::string(80, ' '), 5);
  EXPECT_EQ(records(9), (Records{"$ERROR", "", " *** ERROR: The equilibrium computation did not converge.",
                                 "            Equilibrium Function  5:", "            " + kName1}));
  EXPECT_EQ(data::CSERVS.NBLERR, 1);
  blerrp(3);
  // The first call wrote five records, marker included. The second adds four; a repeated marker
  // would make ten.
  EXPECT_EQ(records(9).size(), 9u);  // no second marker
}

TEST_F(BlockMessagesTest, CountsBySeverityOfTheCode) {
  auto& s = data::CSERVS;
  blerrp(180);
  EXPECT_EQ(s.NBLERR, 0);
  EXPECT_EQ(s.NBLWRN, 1);
  blerrp(185);
  EXPECT_EQ(s.NBLWRN, 2);
  // This warning is a single line, and its name field takes the first 32 characters of the 60.
  EXPECT_EQ(records(9).back(), "  ***WARNING: Main (P,H) calculation failure, using (T,P) Flash instead:" +
                                   kName1.substr(0, 32));
  for (const int code : {9, 10, 39}) blerrp(code);
  EXPECT_EQ(s.NBLERR, 3);
  EXPECT_EQ(s.NBLWRN, 2);
}

TEST_F(BlockMessagesTest, IgnoredCalls) {
  auto& s = data::CSERVS;
  s.NMSUPP = 1;
  blerrp(1);
  s.NMSUPP = 0;
  s.LNOMRK = true;
  blerrp(1);
  s.LNOMRK = false;
  // Block codes out of range are ignored, unlike engine codes, which fall back to code 1.
  for (const int code : {0, 187, -1}) blerrp(code);
  EXPECT_TRUE(records(9).empty());
  EXPECT_EQ(s.NBLERR, 0);
  EXPECT_EQ(s.NBLWRN, 0);
}

TEST_F(BlockMessagesTest, CodesWithoutText) {
  blerrp(120);
  // A code without text still counts as an error and still writes the marker and the heading blank
  // line.
  EXPECT_EQ(records(9), (Records{"$ERROR", ""}));
  EXPECT_EQ(data::CSERVS.NBLERR, 1);
  blerrp(176);
  EXPECT_EQ(data::CSERVS.NBLERR, 2);
}

TEST_F(BlockMessagesTest, NameFields) {
  blerrp(180, "TENCHARS!!");
  // The name field has 32 columns: ten characters get 22 blanks in front, and the 40 characters of
  // the next call are cut to 32.
  EXPECT_EQ(block_buffer()[1], " *** WARNING: Solids present at PUMP block inlet:" + std::string(22, ' ') + "TENCHARS!!");
  blerrp(180, std::string(40, 'n'));
  EXPECT_EQ(block_buffer()[1], " *** WARNING: Solids present at PUMP block inlet:" + std::string(32, 'n'));
  blerrp(26);
  // Here only 16 characters of the name are used, set to the right of a 32-column field.
  EXPECT_EQ(block_buffer()[2], "            Block Name: " + std::string(16, ' ') + kName1.substr(0, 16));
  blerrp(78);
  EXPECT_EQ(block_buffer()[3], "              set to the minimum ( 123.45 deg C).");
  blerrp(48);
  // The same general field prints 123.45 in fixed form with four blanks behind it, and 0.001,
  // being below 0.1, with an exponent.
  EXPECT_EQ(block_buffer()[2], "              concentration of    123.45    .  The maximum achievable");
  EXPECT_EQ(block_buffer()[3], "              concentration is approximately   1.00000E-03.  The air");
}

TEST_F(BlockMessagesTest, SecondaryStream) {
  watch(17);
  blerrp(1);
  // LCFILO is still 0, so nothing reaches unit 17 although a stream is attached to it.
  EXPECT_TRUE(records(17).empty());
  data::CTRA2A.LCFILO = 17;
  blerrp(1);
  EXPECT_EQ(records(17), (Records{"", " *** ERROR: The equilibrium computation did not converge",
                                  "            Stream Name: " + kName1.substr(0, 16)}));
  EXPECT_TRUE(data::CTRA2K.LINBUF(2).blank());
}

TEST_F(BlockMessagesTest, HostLists) {
  auto& s = data::CSERVS;
  auto& g = data::CGEN56;
  s.IHOSTL = 1;
  blerrp(180);
  EXPECT_EQ(g.NWRNLS, 1);
  EXPECT_EQ(g.NERRLS, 0);
  // The stored number is not the message code 180 but the count of its severity so far; a message
  // without text, as code 120 below, is stored with 0.
  EXPECT_EQ(g.IWRNCD(1), 1);
  EXPECT_EQ(g.CWRNLN(1, 1).trimmed(), " *** WARNING: Solids present at PUMP block inlet:" + kName1.substr(0, 32));
  blerrp(163);
  EXPECT_EQ(g.NERRLS, 1);
  EXPECT_EQ(g.IERRCD(1), 1);
  EXPECT_EQ(g.CERRLN(1, 1).trimmed(), " *** ERROR: For the specified electrolyzer current, there is");
  EXPECT_EQ(g.CERRLN(6, 1).trimmed(), "            solution in the anolyte outlet.");
  blerrp(120);
  EXPECT_EQ(g.NERRLS, 2);
  EXPECT_EQ(g.IERRCD(2), 0);
  // With IHOSTL at 2 neither list grows.
  s.IHOSTL = 2;
  blerrp(163);
  EXPECT_EQ(g.NERRLS, 2);
  EXPECT_EQ(g.NWRNLS, 1);
  s.IHOSTL = 1;
  // Two errors are stored already, so 38 calls fill the list to 40 and the other seven overwrite
  // the last entry, which therefore holds the latest error count.
  for (int i = 0; i < 45; ++i) blerrp(1);
  EXPECT_EQ(g.NERRLS, 40);
  EXPECT_EQ(g.IERRCD(40), s.NBLERR);
}

TEST(MessageFields, FieldForms) {
  elec::MessageArgs a;
  a.r1 = 123.45;
  a.r2 = 0.001;
  a.i1 = -12;
  a.t1 = "AB";
  // F7.2 fills seven columns. The general form prints 123.45 in fixed form with four blanks
  // behind, and 0.001 with an exponent.
  EXPECT_EQ(elec::expand_message_line("{R1:F7.2}|{R1:1PG12.5}|{R2:1PG12.5}", a), " 123.45|  123.45    | 1.00000E-03");
  // The 1P prefix moves one digit before the point, so 0.12345E+03 becomes 1.23450E+02. The three
  // characters of -12 overflow I2 and give two asterisks.
  EXPECT_EQ(elec::expand_message_line("{R1:E13.5}|{R1:1PE12.5}|{I1:I4}|{I1:I2}", a), "  0.12345E+03| 1.23450E+02| -12|**");
  // A4 sets AB to the right. K4 first takes four characters, padding with blanks, so AB stays
  // left; K1 takes only A, and T gives the trimmed text.
  EXPECT_EQ(elec::expand_message_line("[{T1:A4}][{T1:K4A4}][{T1:K1A3}][{T1:T}]", a), "[  AB][AB  ][  A][AB]");
}

}  // namespace
