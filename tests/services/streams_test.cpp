/*
 * Checks the writers and readers that move text between line buffers, numbered units, the console
 * and an optional callback. A test attaches string streams to units, fills LINBUF or a character
 * span, calls one routine and compares the records and what is left in the buffer. The writers
 * blank the lines they were given, even when no unit takes them. Line input keeps an end-of-file
 * flag for each unit, so the order of reads, rewinds and backspaces matters. The callback writes
 * to a global log that SetUp clears for each test.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "services/streams.hpp"

namespace {

using Records = std::vector<std::string>;

// The answer is what the callback returns: 1 lets the writer go on to the next line, 0 ends the
// calls for this write.
struct CallbackLog {
  std::vector<std::string> texts;
  std::vector<int> lengths, kinds, declared;
  int answer = 1;
};
// Global because the callback is passed as a plain function and cannot carry an object of its own.
CallbackLog g_log;

int log_line(int& kind, int& /*tag*/, const char* text, int len, int& decl) {
  // Copies exactly the given number of characters, so the text need not end in a null character.
  g_log.texts.emplace_back(text, static_cast<std::size_t>(len));
  g_log.lengths.push_back(len);
  g_log.kinds.push_back(kind);
  g_log.declared.push_back(decl);
  return g_log.answer;
}

class StreamsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    g_log = CallbackLog{};
  }
  auto& lb() { return data::CTRA2K.LINBUF; }
  bool lines_blank(int n) {
    for (int i = 1; i <= n; ++i)
      if (!lb()(i).blank()) return false;
    return true;
  }
  Records wrline(const std::string& text) {
    // A new stream for each call, so the result holds the records of this text alone.
    watch(6);
    elec::WRLINE(text);
    return records(6);
  }
};

TEST_F(StreamsTest, MessageFileWriterTrimsAndBlanks) {
  watch(16);
  lb()(1) = "A";
  lb()(3) = "B  ";
  elec::OUEWRITER(data::CSERVS.IOUTAG, lb().ref(), 3);
  EXPECT_EQ(records(16), (Records{"A", "", "B"}));
  EXPECT_TRUE(lines_blank(3));
}

TEST_F(StreamsTest, WriterWithoutUnitStillBlanks) {
  watch(16);
  data::CSERVS.IOUEUN = 0;
  lb()(1) = "A";
  elec::OUEWRITER(data::CSERVS.IOUTAG, lb().ref(), 1);
  EXPECT_TRUE(records(16).empty());
  EXPECT_TRUE(lines_blank(1));
  lb()(1) = "kept";
  elec::OUEWRITER(data::CSERVS.IOUTAG, lb().ref(), 0);
  EXPECT_EQ(lb()(1), "kept");
}

TEST_F(StreamsTest, CallbackSeesLinesBeforeBlankingAndCanStop) {
  watch(17);
  data::CTRA2A.LCFILO = 17;
  elec::SET_FILEFCALL(log_line);
  lb()(1) = "first  ";
  lb()(3) = "third";
  elec::BOUWRITER(data::CSERVS.IBOTAG, lb().ref(), 3);
  EXPECT_EQ(g_log.texts, (std::vector<std::string>{"first", "", "third"}));
  // The callback gets the trimmed length, 5 for "first  ", while the declared length stays 256.
  EXPECT_EQ(g_log.lengths, (std::vector<int>{5, 0, 5}));
  EXPECT_EQ(g_log.kinds, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(g_log.declared.front(), 256);
  g_log = CallbackLog{};
  g_log.answer = 0;
  lb()(1) = "x";
  lb()(2) = "y";
  elec::OUEWRITER(data::CSERVS.IOUTAG, lb().ref(), 2);
  EXPECT_EQ(g_log.texts, (std::vector<std::string>{"x"}));
  // The kind tells the writers apart: 1 came from BOUWRITER, 2 comes from OUEWRITER.
  EXPECT_EQ(g_log.kinds.front(), 2);
  EXPECT_EQ(records(16).size(), 0u);  // unit 16 is not open here: nothing written
  // The callback stopped after the first line, yet both lines are blanked.
  EXPECT_TRUE(lines_blank(2));
}

TEST_F(StreamsTest, CallbackStopDoesNotStopTheUnit) {
  watch(16);
  elec::SET_FILEFCALL(log_line);
  g_log.answer = 0;
  lb()(1) = "x";
  lb()(2) = "y";
  elec::OUEWRITER(data::CSERVS.IOUTAG, lb().ref(), 2);
  // The answer 0 ends only the callback's share; the unit still receives both lines.
  EXPECT_EQ(records(16), (Records{"x", "y"}));
  EXPECT_EQ(g_log.texts.size(), 1u);
}

TEST_F(StreamsTest, ConsoleWriter) {
  const std::string s70(70, 'a');
  // Each record starts with one added blank, and an empty line gives two. A tab gives seven blanks
  // at the start, one after six characters, seven after seven and eight after 70. A carriage
  // return with a line feed splits the text, a lone carriage return stays, and blanks after the
  // last split give no record.
  struct Case {
    std::string text;
    Records out;
  } cases[] = {
      {"", {"  "}},
      {"ab", {" ab"}},
      {"\tx", {" " + std::string(7, ' ') + "x"}},
      {"abcdef\tx", {" abcdef x"}},
      {"abcdefg\tx", {" abcdefg" + std::string(7, ' ') + "x"}},
      {s70 + "\tx", {" " + s70 + std::string(8, ' ') + "x"}},
      {"one\r\ntwo", {" one", " two"}},
      {"\r\ntwo", {"  ", " two"}},
      {"one\r\n   ", {" one"}},
      {"\r\n", {"  "}},
      {"a\rb", {" a\rb"}},
      {"one  \r\n\r\nthree", {" one", "  ", " three"}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrline(c.text), c.out) << c.text;
  const Records cut = wrline(std::string(290, 'b') + std::string(210, 'c'));
  ASSERT_EQ(cut.size(), 1u);
  // Of the 500 characters 300 are kept, so ten of the second letter remain after the 290 of the
  // first.
  EXPECT_EQ(cut[0], " " + std::string(290, 'b') + std::string(10, 'c'));
}

TEST_F(StreamsTest, LineInputKeepsEndOfFileUntilRewindOrBackspace) {
  auto& in = watch(20);
  in.str("abcdefghijklmno\nsecond\n");
  std::string line(16, '.');
  int ieof = 9;
  elec::IOSBUF(1, 20, 10, std::span<char>(line), ieof);
  EXPECT_EQ(ieof, 0);
  // Only the ten characters asked for are replaced. The rest of the record is skipped, as the next
  // read returns "second".
  EXPECT_EQ(line, "abcdefghij......");
  elec::IOSBUF(1, 20, 16, std::span<char>(line), ieof);
  EXPECT_EQ(line, "second          ");
  line = "unchanged.......";
  elec::IOSBUF(1, 20, 16, std::span<char>(line), ieof);
  // At the end of the file the line is left as it was, so a caller has to look at ieof before
  // using it.
  EXPECT_EQ(ieof, 1);
  EXPECT_EQ(data::CGEN2.IEOFFL(20), 1);
  // FIREW leaves the flag set, so the next read still reports the end of the file; REWIND clears
  // it.
  elec::FIREW(20);
  elec::IOSBUF(1, 20, 16, std::span<char>(line), ieof);
  EXPECT_EQ(ieof, 1);
  EXPECT_EQ(line, "unchanged.......");
  elec::REWIND(20);
  EXPECT_EQ(data::CGEN2.IEOFFL(20), 0);
  elec::IOSBUFX(1, 20, 16, std::span<char>(line), ieof);
  EXPECT_EQ(ieof, 0);
  EXPECT_EQ(line, "abcdefghijklmno ");
  // Steps back over the record just read, so the next read returns it again.
  elec::QOBACK(20);
  elec::IOSBUF(1, 20, 16, std::span<char>(line), ieof);
  EXPECT_EQ(line, "abcdefghijklmno ");
  data::CGEN2.IEOFFL(20) = 1;
  elec::QOBACK(20);
  EXPECT_EQ(data::CGEN2.IEOFFL(20), 0);
}

TEST_F(StreamsTest, LineInputRefusesUnitsAndLengthsOutsideItsTables) {
  auto& in = watch(150);
  in.str("text\n");
  std::string line = "keep";
  int ieof = 0;
  elec::IOSBUF(1, 150, 4, std::span<char>(line), ieof);
  // The flag table has 100 entries here, so unit 150 is reported as at its end although text is
  // waiting.
  EXPECT_EQ(ieof, 1);
  EXPECT_EQ(line, "keep");
  // These two calls have no check after them; they must simply return for units outside the table.
  elec::REWIND(150);
  elec::QOBACK(0);
  // N beyond the length of LINE reads only LINE's characters.
  auto& in2 = watch(21);
  in2.str("0123456789\n");
  std::string small(4, '.');
  elec::IOSBUF(1, 21, 200, std::span<char>(small), ieof);
  EXPECT_EQ(small, "0123");
}

TEST_F(StreamsTest, LineOutput) {
  watch(22);
  watch(16);
  const std::string long_line(200, 'w');
  int ieof = 9;
  elec::IOSBUF(2, 22, 200, std::span<char>(const_cast<char*>(long_line.data()), long_line.size()), ieof);
  std::string shortl = "hello";
  elec::IOSBUF(2, 22, 5, std::span<char>(shortl), ieof);
  EXPECT_EQ(ieof, 0);
  // A record has 80 characters with its leading blank, so 79 of the 200 fit, and the short line is
  // padded to the same length.
  EXPECT_EQ(records(22), (Records{" " + std::string(79, 'w'), " hello" + std::string(74, ' ')}));
  // Console unit: only with the console switch on.
  elec::IOSBUF(2, 6, 5, std::span<char>(shortl), ieof);
  EXPECT_TRUE(records(6).empty());
  data::CSERVS.IPRTRM = 1;
  elec::IOSBUF(2, 6, 5, std::span<char>(shortl), ieof);
  // One blank comes from the line output and one from the console writer.
  EXPECT_EQ(records(6), (Records{"  hello"}));
  // IOSBUFX sends other units to the message file.
  elec::IOSBUFX(2, 22, 5, std::span<char>(shortl), ieof);
  EXPECT_EQ(records(16), (Records{" hello"}));
  EXPECT_EQ(records(22).size(), 2u);
}

TEST_F(StreamsTest, RewindFailureIsReportedOnTheConsole) {
  elec::FIREW(55);
  elec::FIREW(123);
  // The unit number has two columns, so 123 appears as asterisks.
  EXPECT_EQ(records(6), (Records{" *** WARNING *** System not able to rewind unit 55",
                                 " *** WARNING *** System not able to rewind unit **"}));
}

TEST_F(StreamsTest, TraceLines) {
  watch(16);
  watch(9);
  const std::string label = base::FString<32>("QOSOLV, ENTERING").str();
  const std::regex trace(R"( \*\*TIME\*\* QOSOLV, ENTERING {16} *\d+\.\d{4})");
  // With unit 9 QOCPUTX writes to the message file and QOCPUT to unit 9 itself, while unit 6 leads
  // to the console, so each stream gets one record.
  elec::QOCPUTX(label, 9);
  elec::QOCPUT(label, 9);
  elec::QOCPUTX(label, 6);
  const Records msg = records(16), unit9 = records(9), console = records(6);
  ASSERT_EQ(msg.size(), 1u);
  ASSERT_EQ(unit9.size(), 1u);
  ASSERT_EQ(console.size(), 1u);
  EXPECT_TRUE(std::regex_match(msg[0], trace)) << msg[0];
  // Ten characters of heading, 32 of label and 12 for the time make 54.
  EXPECT_EQ(msg[0].size(), 54u);
  EXPECT_TRUE(std::regex_match(unit9[0], trace)) << unit9[0];
  // The console's added blank is removed before the comparison.
  EXPECT_TRUE(std::regex_match(console[0].substr(1), trace)) << console[0];
  EXPECT_TRUE(lb()(1).blank());
}

TEST_F(StreamsTest, TraceLabelsStandInAFieldOf32Characters) {
  // The callers pass short labels: the times of every record still start in one column.
  watch(9);
  // The labels have 16, 6 and 32 characters; the last fills the field completely.
  for (const char* label : {"QOSOLV, ENTERING", "NEWTON", "LAPPL, SET-UP OF THE LAYOUT LIST"})
    elec::QOCPUT(label, 9);
  const Records unit9 = records(9);
  ASSERT_EQ(unit9.size(), 3u);
  for (const std::string& r : unit9) {
    EXPECT_EQ(r.size(), 54u) << r;
    EXPECT_EQ(r.substr(0, 10), " **TIME** ") << r;
  }
  EXPECT_EQ(unit9[1].substr(10, 32), base::FString<32>("NEWTON").str());
}

}  // namespace
