// Equation-model section of the stand-alone run input: the section reader SPIN, the card
// reader SPRCRD with its "=" packing SPGAIN, the variable and array-element cards (SPVAR1,
// SDIMEN, SPSUB7, NOVE, PDPACK) and the request cards (SPINH1, PRLIST, SPSEN1).
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "services/text.hpp"
#include "setup/case_io.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"

namespace {

using base::C16;
using elec::caseio::console_text;
using elec::caseio::line80;
using elec::caseio::message_lines;

bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool has(std::string_view s, std::string_view sub) { return s.find(sub) != std::string_view::npos; }

// Message lines to the message file and the console.
void say(const std::vector<std::string>& lines) {
  // The lines go to the message file as a list, but to the console as one text, with "\r\n"
  // between lines and none after the last.
  message_lines(lines);
  std::string c;
  for (std::size_t i = 0; i < lines.size(); ++i) c += (i ? "\r\n" : "") + lines[i];
  console_text(c);
}

// The header line of a card error, then the lines of the error.
void card_error(const std::vector<std::string>& lines) {
  std::vector<std::string> all = {" ERROR:PHASE-INPUT,TYPE-USER,LEVEL,FINISH PHASE "};
  all.insert(all.end(), lines.begin(), lines.end());
  say(all);
}

// Cuts trailing blanks only; leading blanks stay, and an all-blank text gives an empty string.
std::string trim(std::string_view s) {
  const std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}
// Removes the blanks inside the text as well, so a name or subscript punched with gaps, such as "X
// ( 2 )", still compares and looks up as one word.
std::string no_blanks(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

// Splits a card into a list of 40 words. Callers index the list directly, up to entry 40, without
// asking how many words the card had, so the allocation must not be smaller than their loops.
base::Array<C16, 1> words_of(std::string_view line) {
  base::Array<C16, 1> w;
  w.allocate(40);
  elec::SPEXTR(line80(line), w.ref());
  return w;
}

// An integer from TEXT up to its first blank; false when it is no integer.
bool int_of(std::string_view text, int& v) {
  // Only the part before the first blank is read: "12 AB" gives 12. A text that starts with a
  // blank has an empty first part and is refused, so the number must stand at the start of its
  // field.
  const std::string t = trim(text.substr(0, text.find(' ') == std::string_view::npos ? text.size() : text.find(' ')));
  if (t.empty()) return false;
  const auto r = base::read_int_field(t);
  if (!r) return false;
  v = static_cast<int>(*r);
  return true;
}
// An empty or all-blank text returns false before V is touched, so callers that ignore blank words
// keep their present value.
bool real_of(std::string_view text, double& v) {
  int ierr = 0;
  const std::string t = trim(text);
  if (t.empty()) return false;
  elec::SYC2R(t, v, ierr);
  return ierr == 0;
}

// The control-card keywords by card kind (2 .. 32); blank entries never match.
constexpr std::array<std::string_view, 33> kKeywords = {
    "",         "",        "INCLUDE",  "END",      "LINKIN",   "LINKOUT", "INITIAL", "METHOD",   "ERROR1",
    "INITSTEP", "ERCONT",  "EXPLICIT", "TRACE",    "PROFILES", "JACOBIAN", "EQUATIONS", "ITERATIONS", "PAGE",
    "UNITS",    "DEBUG",   "TITLE",    "PRINT",    "BOUND",    "ERROR",   "VBOUND",  "",         "VARIABLES",
    "",         "TEMPVAL", "PPT",      "GAIN",     "REACTION", "HBOUND"};

// The result is the index in kKeywords, which is also the case label in SPRCRD and the kind tested
// in SPIN; moving an entry of the table changes both. 0 means no keyword, which SPRCRD then treats
// as a variable card.
int keyword_kind(const C16& w) {
  for (int k = 2; k <= 32; ++k)
    if (!kKeywords[k].empty() && w == kKeywords[k]) return k;
  return 0;
}

// The marks of one reading, one per named variable.
std::vector<int>& marks() {
  // The list outlives a single call: SPIN clears it at the start of a reading, and SDIMEN sets an
  // entry to 1 once it has accepted the first subscripted card of that variable.
  static std::vector<int> m;
  return m;
}
// Grows the list without clearing it, so marks already set in this reading survive. The extra
// entry lets variable numbers, which start at 1, be used as indices directly.
void ensure_marks() {
  const std::size_t n = static_cast<std::size_t>(std::max(data::CSOL3L.N(1), 0)) + 1;
  if (marks().size() < n) marks().resize(n, 0);
}

// TRACE and PROFILES lists: every name must be a model variable.
bool names_known(const base::Array<C16, 1>& w, int from, int to, std::string_view section) {
  // The check ends at the first blank word and reports only the first unknown name; an empty list
  // therefore passes.
  for (int k = from; k <= to; ++k) {
    if (w(k).blank()) break;
    if (elec::LOOKUPNAMEV(w(k).view()) == 0) {
      say({" VARIABLE=" + w(k).str() + " GIVEN IN " + base::fmt_A(section, 8) + " REQUEST NOT FOUND IN THIS MODEL"});
      return false;
    }
  }
  return true;
}

}  // namespace

namespace elec {

// Copies NC characters of B from position IB to A from position IA, both counted from 1, then
// blanks A up to IEND. Positions outside B supply blanks and positions outside A are skipped, so
// neither text is overrun. With IA=3, NC=2, IEND=6, columns 3 and 4 are copied and 5 and 6
// blanked.
void NOVE(std::span<char> A, int IA, std::string_view B, int IB, int NC, int IEND) {
  for (int k = 0; k < NC; ++k) {
    const int to = IA + k, from = IB + k;
    if (to >= 1 && to <= static_cast<int>(A.size()))
      A[to - 1] = from >= 1 && from <= static_cast<int>(B.size()) ? B[from - 1] : ' ';
  }
  for (int c = std::max(IA + NC, 1); c <= std::min<int>(IEND, static_cast<int>(A.size())); ++c) A[c - 1] = ' ';
}

// Packs the non-blank characters of the first NC columns to the left, in place: "A B " becomes "AB
// ". The write position never passes the read position, so no character is overwritten before it
// has been moved.
void PDPACK(std::span<char> A, int NC) {
  const int n = std::min<int>(NC, static_cast<int>(A.size()));
  int to = 0;
  for (int c = 0; c < n; ++c)
    if (A[c] != ' ') A[to++] = A[c];
  for (; to < n; ++to) A[to] = ' ';
}

// Closes the gaps around each "=" so that a later split on blanks sees one word: "X  =  5" has its
// sign moved from column 4 to 2 and the 5 from column 7 to 3, giving "X=5". The length of the line
// does not change; the freed columns become blanks.
void SPGAIN(std::span<char> LINE) {
  const int n = static_cast<int>(LINE.size());
  for (int p = 1; p <= n; ++p) {
    if (LINE[p - 1] != '=') continue;
    // Blanks before: the "=" moves to just after the preceding non-blank character.
    int q = p - 1;
    while (q >= 1 && LINE[q - 1] == ' ') --q;
    if (q + 1 < p) {
      LINE[q] = '=';
      LINE[p - 1] = ' ';
      // P follows the moved sign, because the search for the next word below starts from P; from
      // the old column the word would end up detached from the "=".
      p = q + 1;
    }
    // Blanks after: the next word moves up to just after the "=".
    int s = p + 1;
    while (s <= n && LINE[s - 1] == ' ') ++s;
    if (s > p + 1 && s <= n) {
      int e = s;
      while (e < n && LINE[e] != ' ') ++e;
      // The word is saved and its old columns blanked before it is written back, since old and new
      // columns can overlap when the word is longer than the gap.
      const std::string word(LINE.data() + s - 1, static_cast<std::size_t>(e - s + 1));
      std::fill(LINE.begin() + (s - 1), LINE.begin() + e, ' ');
      std::copy(word.begin(), word.end(), LINE.begin() + p);
    }
  }
}

// Adds variables to the print selection by name or by a pattern with one "*". The first request
// after IPRLSW was 0 empties the old selection, and later requests add to it.
void PRLIST(const C16& NAME) {
  auto& e = data::CENGIN;
  auto& list = data::CSOL8A.PRSEL;
  const int nv = data::CSOL3L.N(1);
  if (e.IPRLSW == 0) {
    e.NPRSEL = 0;
    e.IPRLSW = 1;
  }
  // Keeps the selection free of duplicates, so overlapping patterns list a variable once. A number
  // that comes when the list is full is not stored.
  const auto add = [&](int v) {
    for (int k = 1; k <= e.NPRSEL; ++k)
      if (list(k) == v) return;
    if (e.NPRSEL < list.size()) list(++e.NPRSEL) = v;
  };
  const std::string name = trim(NAME.view());
  const std::size_t star = name.find('*');
  if (star == std::string::npos) {
    if (const int v = LOOKUPNAMEV(NAME.view()); v > 0) {
      add(v);
    } else {
      // The same two lines to the message file and to the console.
      const std::string first = " *** ERROR: A PRINT REQUEST HAS BEEN MADE FOR THE VARIABLE: " + NAME.str();
      const std::string second = "            WHICH IS NOT IN THE KORA LIST.";
      message_lines({first, second});
      console_text(first + "\r\n" + second);
    }
    return;
  }
  const std::string head = name.substr(0, star), tail = name.substr(star + 1);
  // A name shorter than two characters that contains a star is the bare "*": it restarts the
  // selection and takes all model variables.
  if (name.size() < 2) e.NPRSEL = 0;
  for (int v = 1; v <= nv; ++v) {
    const std::string n = trim(data::CSOL3B.NAMEV(v).view());
    // The length test keeps head and tail from sharing characters: "CO*AQ" needs at least four and
    // takes "CO2AQ", while "A*A" does not take a variable named "A".
    if (name.size() < 2 || (starts(n, head) && n.size() >= head.size() + tail.size() &&
                            n.compare(n.size() - tail.size(), tail.size(), tail) == 0))
      add(v);
  }
}

// Interprets the cards of kinds 2, 15 and 16 in the column layout that SPRCRD wrote, not as they
// were punched. NRANGE is raised before a range is read and lowered again when the range is
// refused, so it counts the accepted ones; the first refusal ends the card.
void SPINH1(int KIND, std::string_view LINE, int& NRANGE) {
  const std::string line = line80(LINE);
  auto& ctrl = data::CSOL3N.ICTRL;
  if (KIND == 2) {
    for (int i = 1; i <= ctrl(2); ++i) {
      ++NRANGE;
      // Range 1 lies in columns 16-19 and 21-24, range 2 in 26-29 and 31-34, and so on. These
      // offsets must agree with the five-column fields that SPRCRD fills for INCLUDE.
      const std::string_view ftxt = std::string_view(line).substr(5 + 10 * i, 4);
      const std::string_view ttxt = std::string_view(line).substr(10 + 10 * i, 4);
      int from = 0, to = 0;
      if (!int_of(ftxt, from) || !int_of(ttxt, to)) {
        message_lines({" EQUATION RANGE " + trim(ftxt) + " TO " + trim(ttxt) + " CONTAINS NON-NUMERIC"});
        console_text("Equation range " + trim(ftxt) + " to " + trim(ttxt) + " contains non-numeric.");
        --NRANGE;
        return;
      }
      if (to < from) {
        message_lines({" EQUATION RANGE CANNOT BE SPECIFIED AS DESCENDING",
                       " ORDER GIVEN AS " + base::fmt_I(from, 2) + " TO " + base::fmt_I(to, 2), ""});
        console_text("Equation range cannot be specified as descending order given as " + base::fmt_I(from, 2) +
                     " to " + base::fmt_I(to, 2) + "\r\n\r\n");
        --NRANGE;
        return;
      }
    }
  } else if (KIND == 15) {
    // The word FINAL anywhere on the card selects 1; without it the setting is 2.
    ctrl(15) = has(line, "FINAL") ? 1 : 2;
  } else if (KIND == 16) {
    ctrl(16) = 1;
    // The whole value word counts (a limit of 1000 is 1000, not its first three digits).
    int n = 0, ierr = 0;
    DECO(n, trim(line.substr(16, 16)), 16, ierr);
    data::CENGIN.MAXITR = n;
    // The case's explicit limit: a raised iteration horizon keeps it instead of the default.
    data::CENGIN.ITRCAS = n;
  }
}

// Reads a GAIN request that may run over several lines. Variables go into NSEN in the order they
// are named, and an "SD=" word sets the value for the variable before it. Further lines are read
// from IUNIT until one starts with "LIST" or the input ends, and LINE is overwritten with that
// last line.
void SPSEN1(std::span<char> LINE, int IUNIT) {
  auto& e = data::CENGIN;
  auto& nsen = data::CSOL4A.NSEN;
  auto& sd = data::CSOL22A.SENSTD;
  e.ISENFL = 0;
  data::CSOL3N.ICTRL(48) = 1;
  nsen.fill(0);
  // NEXT is the first free position in NSEN. LAST stays 0 until a variable has been stored, which
  // is how an "SD=" word with nothing to belong to is recognised.
  int next = 1;
  int last = 0;  // position of the variable stored last
  std::string line(LINE.data(), LINE.size());
  auto w = words_of(line);
  for (int k = 1; k <= 40; ++k)
    if (starts(w(k).view(), "PRES")) {
      // Only the first word beginning with PRES is replaced, and only on the GAIN card itself;
      // lines read later are looked up as written. The same holds for TEMP below.
      w(k) = "PT";
      break;
    }
  for (int k = 1; k <= 40; ++k)
    if (starts(w(k).view(), "TEMP")) {
      w(k) = "T";
      break;
    }
  // Word 1 of the opening card is the keyword GAIN, so names start at word 2. Following lines have
  // no keyword and are read from word 1.
  int first = 2;
  for (;;) {
    for (int k = first; k <= 40; ++k) {
      if (w(k).blank()) continue;
      if (starts(w(k).view(), "SD=")) {
        double v = 0.0;
        if (last == 0) {
          say({" **  WARNING: A STANDARD DEVIATION " + trim(w(k).view()) +
               " STANDS BEFORE ANY VARIABLE OF THE GAIN REQUEST; IGNORED"});
        } else if (real_of(w(k).sub(4, 16), v)) {
          // SENSTD is indexed by the position in NSEN, not by the variable number, so the two
          // lists stay parallel. A text that does not read as a number leaves the entry as it was.
          sd(last) = v;
        }
        continue;
      }
      if (const int v = LOOKUPNAMEV(w(k).view()); v > 0) {
        // Tested before the store, so NSEN is never written past its end; the run stops here
        // instead of dropping the variable.
        if (next > nsen.size()) {
          say({" *** ERROR:" + base::fmt_I(static_cast<int>(nsen.size()), 3) + " SEN VARIABLES ARE ALLOWED"});
          FTNSTOP("spsen1:  ");
        }
        nsen(next) = v;
        last = next++;
        continue;
      }
      message_lines({" THE GAIN REQUEST CONTAINS THE VARIABLE LISTED BELOW",
                     " THE VARIABLE IS NOT PRESENT IN THE MODEL, KORA WILL IGNORE", " " + w(k).str()});
      console_text(
          "The gain request contains the variable listed below.The variable is not present in the model, KORA will "
          "ignore.\r\n" + w(k).str());
    }
    std::string buf(80, ' ');
    int eof = 0;
    IOSBUF(1, IUNIT, 80, buf, eof);
    if (eof != 0) {
      // Without its "LISTEND" line the request ends at the end of the input.
      say({" **  WARNING: THE GAIN REQUEST ENDS AT THE END OF THE INPUT WITHOUT ITS LISTEND LINE"});
      line = std::string(80, ' ');
      break;
    }
    if (starts(buf, "LIST")) {
      // FULL counts only within the first 30 columns of the closing line.
      if (has(std::string_view(buf).substr(0, 30), "FULL")) e.ISENFL = 1;
      line = buf;
      break;
    }
    // The opening card was already packed by SPRCRD; each further line needs the same packing, or
    // "SD = 0.5" would fall into separate words and not be seen as an "SD=" word.
    SPGAIN(buf);
    w = words_of(buf);
    first = 1;
  }
  std::copy_n(line.begin(), std::min(line.size(), LINE.size()), LINE.begin());
}

// Rewrites a subscripted card into the fixed columns SPSUB7 reads: name in 1-15, type in 26-35,
// first subscript in 36-40, last subscript in 56-60. The value is returned separately in VALTXT.
// The first card of a variable in a reading is marked and laid out in full; a continuation gives
// just the value and subscript and belongs to the variable WORD.
void SDIMEN(std::string_view LINE, std::span<char> OUT, const C16& WORD, int& IERR, C16& VALTXT) {
  auto& l = data::CSOL3L;
  ensure_marks();
  auto& mk = marks();
  std::string line = line80(LINE);
  std::fill(OUT.begin(), OUT.end(), ' ');
  // Columns count from 1 and both ends are included. A short text is padded with blanks and a long
  // one cut at C2, so a field cannot run into its neighbour.
  const auto put = [&](int c1, int c2, std::string_view s) {
    for (int c = c1; c <= c2 && c <= static_cast<int>(OUT.size()); ++c)
      OUT[c - 1] = c - c1 < static_cast<int>(s.size()) ? s[c - c1] : ' ';
  };
  const std::size_t open = line.find('(');
  int v = 0;
  // A card that starts with "(" has no name of its own; V stays 0 and the card is handled as a
  // continuation below.
  if (open != 0) {
    v = LOOKUPNAMEV(no_blanks(line.substr(0, open)).substr(0, 16));
    if (v == 0) {
      message_lines({" ERROR:PHASE-INPUT,TYPE-USER,LEVEL-FINISH PHASE", " THE FOLLOWING VARIABLE IS NOT KNOWN",
                     " " + no_blanks(line.substr(0, open))});
      console_text("ERROR:Phase-Input,Type-User,Level-Finish Phase\r\nThe following variable is not known\r\n" +
                   no_blanks(line.substr(0, open)));
      data::CENGIN.NERR = 1;
      // Without a variable the card is not stored.
      IERR = 1;
      return;
    }
  }
  // " ALL " is blanked; a subscript part that is only ALL takes every element of the variable
  // (the card sets the whole array), a choice made because the blanked card would keep its
  // value nowhere.
  const std::size_t close = line.find(')');
  // Must be decided before the next step, which blanks " ALL " and would leave nothing inside the
  // parentheses to recognise.
  const bool all = open != std::string::npos && close != std::string::npos && close > open &&
                   no_blanks(line.substr(open + 1, close - open - 1)) == "ALL";
  for (std::size_t p; (p = line.find(" ALL ")) != std::string::npos;) line.replace(p, 5, "     ");
  const std::string inside =
      open != std::string::npos && close != std::string::npos && close > open ? line.substr(open + 1, close - open - 1)
                                                                               : std::string();
  // The words after the ")" are the value and then the type; without a ")" both come out blank.
  const std::string after = close != std::string::npos ? line.substr(close + 1) : std::string();
  const auto aw = words_of(after);
  const auto subscripts = [&](int var) {
    if (all) {
      // ALL is written as the range from 1 to the present element count, with 1 as the least upper
      // end.
      put(36, 40, "1");
      put(56, 60, std::to_string(std::max(l.KV(7, var), 1)));
      return;
    }
    // "2:5" gives 2 and 5; a single subscript "3" is written as both ends, 3 and 3.
    const std::size_t colon = inside.find(':');
    const std::string a = no_blanks(inside.substr(0, colon));
    const std::string b = colon == std::string::npos ? a : no_blanks(inside.substr(colon + 1));
    put(36, 40, a.substr(0, 5));
    put(56, 60, b.substr(0, 5));
  };
  const auto wrong_count = [&](int var) {
    const int ns = l.KV(6, var);
    message_lines({" ERROR:PHASE-INPUT,TYPE-USER,LEVEL-FINISH PHASE",
                   " THE VARIABLE HAS " + base::fmt_I(1, 1) + " SUBSCRIPTS, NOT " + base::fmt_I(ns, 1) + " AS EXPECTED"});
    console_text("The variable has 1 subscripts, not " + base::fmt_I(ns, 1) + " as expected.");
  };
  if (open != 0 && v > 0 && v < static_cast<int>(mk.size()) && mk[v] != 1) {
    mk[v] = 1;
    put(1, 15, data::CSOL3B.NAMEV(v).view().substr(0, 15));
    VALTXT = aw(1);
    put(26, 35, aw(2).view().substr(0, 10));
    if (l.KV(6, v) == 1) {
      subscripts(v);
    } else {
      IERR = 1;
      // The mark is taken back, so a later card of this variable is again treated as its first and
      // not as a continuation.
      mk[v] = 0;
      wrong_count(v);
    }
    return;
  }
  // A continuation of the variable of the last card.
  const int w = LOOKUPNAMEV(WORD.view());
  VALTXT = aw(1);
  if (w > 0 && l.KV(6, w) == 1) {
    // The name columns stay blank here on purpose: SPRCRD sees the blank name and fills in WORD.
    if (all) subscripts(w);
    else put(36, 40, no_blanks(inside).substr(0, 5));
  } else {
    IERR = 1;
    if (w > 0) wrong_count(w);
    data::CENGIN.NERR = 1;
  }
}

// Turns a variable card, in place, into the fixed columns SPSUB7 expects, with the value in
// VALTXT. Plain cards are laid out here and those with a "(" by SDIMEN. IERR other than 0 on
// return means the card must not be stored.
void SPVAR1(std::span<char> LINE, const C16& WORD, int& IERR, C16& VALTXT) {
  IERR = 0;
  std::string line(LINE.data(), LINE.size());
  if (const std::size_t eq = line.find('='); eq != std::string::npos) line[eq] = ' ';
  std::string out(80, ' ');
  if (line.find('(') == std::string::npos) {
    const auto w = words_of(line);
    // Name in columns 1-16 and type in 26-35, the same places SDIMEN uses. The value, word 2, is
    // not put into the line at all.
    out.replace(0, 16, w(1).view());
    out.replace(25, 10, w(3).view().substr(0, 10));
    VALTXT = w(2);
  } else {
    SDIMEN(line, out, WORD, IERR, VALTXT);
  }
  const std::string o = line80(out);
  std::copy_n(o.begin(), std::min<std::size_t>(80, LINE.size()), LINE.begin());
}

// Stores one laid-out card. A variable without subscripts gets its start value directly; elements
// become rows of ZTAB and ZTABBD, counted by NELEM. Bounds and, when the card names one, the type
// are then recorded for the variable. Name, value, subscript range and subscript are checked
// before anything is stored from them, but a bad type is reported after value and bounds are
// already in place.
void SPSUB7(std::string_view LINE, int& NELEM, double XLB, double XUB, const C16& VALTXT) {
  auto& l = data::CSOL3L;
  auto& e = data::CENGIN;
  const std::string line = line80(LINE);
  const C16 name(std::string_view(line).substr(0, 16));
  const int v = LOOKUPNAMEV(name.view());
  const auto echo_error = [&](const std::string& what, std::string_view shown) {
    card_error({" " + what, " " + trim(shown), " " + trim(line)});
  };
  if (v == 0) {
    // A card for AH2O is passed over without a message when the model has no such variable.
    if (starts(line, "AH2O ")) return;
    echo_error("THE FOLLOWING VARIABLE IS NOT FOUND IN THE MODEL", name.view());
    return;
  }
  const std::string type = line.substr(25, 10);
  const bool typed = type.substr(0, 4) != "    ";
  // The value of the card: a number, or the current value of the PREV variable (of the card's
  // own variable when none was named).
  double value = 0.0;
  if (has(VALTXT.view(), "PREV")) {
    value = vars::value(e.IPREVV > 0 ? e.IPREVV : v);
  } else if (!VALTXT.blank() && !real_of(VALTXT.view(), value)) {
    // A value that is no number is refused with its card, rather than taken as 0.
    echo_error("THE VALUE BELOW IS ILLEGAL", VALTXT.view());
    return;
  }
  bool element = l.KV(6, v) != 0;
  // While the element count is still 1, a typed card sets it from its last subscript: with 1 and 5
  // in the two subscript fields the count becomes 5. A blank, unreadable or non-positive last
  // subscript refuses the card.
  if (typed && l.KV(6, v) != 0 && l.KV(7, v) == 1) {
    int n = 0;
    if (std::string_view(line).substr(55, 4) == "    " || !int_of(std::string_view(line).substr(55), n) || n < 1) {
      echo_error("THE FOLLOWING SUBSCRIPT RANGE IS INVALID", std::string_view(line).substr(55, 5));
      return;
    }
    l.KV(7, v) = n;
  } else if (typed && l.KV(6, v) == 0) {
    element = false;
  }
  if (element && std::string_view(line).substr(35, 4) != "    ") {
    int sub = 0, last = 0;
    const bool ok = int_of(std::string_view(line).substr(35, 5), sub);
    // Subscript 0 is taken as element 1; negative or unreadable subscripts are refused below.
    if (sub == 0 && ok) sub = 1;
    // The element count is not known yet while the cards are read (it is 1 until the layout):
    // a subscript is checked against it when the values are loaded (SPVALS passes over a row
    // beyond the variable's elements with a message), here only for being a positive number.
    if (!ok || sub < 1) {
      echo_error("THE SUBSCRIPT BELOW IS ILLEGAL", std::string_view(line).substr(35, 5));
      return;
    }
    last = sub;
    // An untyped line may give a range of elements, first to last: each element of the range gets
    // its own row, since a row holds one element and its value, and the loader sets exactly the
    // element a row names (one row would leave the rest of the range at its start value).
    if (!typed) {
      int to = 0;
      if (int_of(std::string_view(line).substr(55, 5), to) && to > sub) last = to;
    }
    auto& zt = data::CSOL26.ZTAB;
    auto& zb = data::CSOL26.ZTABBD;
    for (int s = sub; s <= last; ++s) {
      // NELEM is raised and checked before the row is written, so row 500 is the last one that can
      // be filled. The count runs on over all cards, and a range such as 2 to 4 uses three rows.
      ++NELEM;
      if (NELEM > 500) {
        message_lines({" BASIC SYSTEM LIMIT EXCEEDED",
                       " INPUT FILE CANNOT CONTAIN MORE THAN 500 SEPARATE LINES PERTAINING TO", " ELEMENTS OF ARRAYS"});
        console_text("Basic System Limit Exceeded\r\nInput file cannot contain more than 500 separate lines "
                     "pertaining to elements of arrays.");
        FTNSTOP("spsub7:  ");
      }
      // A row of ZTAB holds variable number, subscript and value; the same row of ZTABBD holds the
      // bounds of that element.
      zt(NELEM, 1) = v;
      zt(NELEM, 2) = s;
      zt(NELEM, 3) = value;
      zb(NELEM, 1) = XLB;
      zb(NELEM, 2) = XUB;
    }
  }
  if (l.KV(6, v) == 0) data::CSOL3E.XVARINI(v) = value;
  // These bounds belong to the whole variable, so for an array the last card read decides them,
  // while each row above keeps its own.
  e.XLBVAL(v) = XLB;
  e.XUBVAL(v) = XUB;
  // Without a type, or with one starting INIT, the card only supplies values and the variable
  // keeps its present type.
  if (!typed || starts(type, "INIT")) return;
  int t = 0;
  const std::string t12 = type + "  ";
  if (t12 == "UNKNOWN     ") t = 1;
  else if (t12 == "INPUT       ") t = 2;
  if (t == 0) {
    echo_error("THE VARIABLE TYPE PRINTED BELOW IS INVALID", type);
    return;
  }
  // After the first step a changed type is also listed, and ISETU is raised. Variables turning
  // into INPUT go to ICHG1; those turning into UNKNOWN go to ICHG2, with the card's value at the
  // same position of CHGVAL.
  if (e.IFSTPT != 1 && t != l.KV(5, v)) {
    data::CSETUP.ISETU = 1;
    auto& q = data::CSOL3Q;
    int& count = t == 2 ? e.NCHG1 : e.NCHG2;
    auto& list = t == 2 ? q.ICHG1 : q.ICHG2;
    if (count >= std::min<int>(100, list.size()))
      FTNSTOP("spsub7:  more than " + std::to_string(std::min<int>(100, list.size())) +
              " type changes in one reading at the card: " + trim(line));
    list(++count) = v;
    if (t != 2) e.CHGVAL(count) = value;
  }
  l.KV(5, v) = t;
}

// Reads cards until one has to be handed back to SPIN, with its kind in KIND and its text, often
// rearranged into fixed columns, in LINE. Variable, TITLE, PRINT, UNITS-like and request cards
// differ in this: the variable, TITLE, PRINT and request cards are used up here and the loop goes
// on. WORD carries the name of the last variable card, also from one call to the next, for
// continuation cards.
void SPRCRD(int& NELEM, std::span<char> LINE, int& KIND, C16& WORD) {
  auto& e = data::CENGIN;
  auto& ctrl = data::CSOL3N.ICTRL;
  auto& q = data::CSOL3Q;
  e.NCHG1 = 0;
  e.NCHG2 = 0;
  for (int k = 1; k <= std::min<int>(100, q.ICHG1.size()); ++k) {
    q.ICHG1(k) = 0;
    q.ICHG2(k) = 0;
    e.CHGVAL(k) = 0.0;
  }
  e.IRXCRD = 0;
  const int unit = e.ELECMD != 0.0 ? 7 : 5;
  const int nv = data::CSOL3L.N(1);
  // ISTARF needs an entry for each variable number, so it is made anew, all zero, when it is
  // missing or too small for the present model.
  if (!e.ISTARF.allocated() || e.ISTARF.size() < nv + 1) {
    e.ISTARF.reset();
    e.ISTARF.allocate(nv + 1);
    e.ISTARF.fill(0);
  }
  // On the first step the star flags are cleared once; IRDDON keeps later calls, which come for
  // each handed-back card, from wiping flags already set.
  if (e.IFSTPT == 1 && e.IRDDON == 0) {
    e.ISTARF.fill(0);
    e.IRDDON = 1;
  }
  for (;;) {
    std::string line(80, ' ');
    int eof = 0;
    IOSBUF(1, unit, 80, line, eof);
    const auto give = [&](const std::string& s) {
      const std::string o = line80(s);
      std::copy_n(o.begin(), std::min<std::size_t>(80, LINE.size()), LINE.begin());
    };
    // ICTRL(81) = -1 is the signal on which SPIN leaves its loop at the end of the input.
    if (eof != 0) {
      give("");
      ctrl(81) = -1;
      return;
    }
    const std::size_t star = line.find('*');
    // A star in column 1 is removed so that the name starts the card; the added blank keeps the
    // length. STAR itself is kept, since it sets the variable's flag in ISTARF further down.
    if (star == 0) line = line.substr(1) + " ";
    ++ctrl(76);
    // A card whose first ten columns are blank ends the section just as END does.
    if (line.substr(0, 10) == std::string(10, ' ')) line = line80("END");
    e.IPREVV = 0;
    if (const std::size_t pv = line.find("PREV"); pv != std::string::npos) {
      // The argument is in the parentheses after the word: an element card ("X(2) PREV(Y)")
      // has its subscript's before it.
      const std::size_t a = line.find('(', pv), b = a == std::string::npos ? a : line.find(')', a);
      // At least one character must stand between the parentheses. The argument is blanked
      // afterwards because SPVAR1 takes any "(" as a subscript: "X PREV(Y)" goes on as "X PREV",
      // an unsubscripted card with the value word PREV.
      if (a != std::string::npos && b != std::string::npos && b >= a + 2) {
        e.IPREVV = IVQT(line80(line.substr(a + 1, b - a - 1)).substr(0, 16));
        std::fill(line.begin() + static_cast<long>(a), line.begin() + static_cast<long>(b) + 1, ' ');
      }
    }
    if (starts(line, "GAIN")) {
      SPGAIN(line);
    } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
      const std::size_t lb = line.find("LB"), ub = line.find("UB");
      // Only an "=" standing before any LB or UB is blanked: "X=5 LB=0" becomes "X 5 LB=0", and
      // the bound stays one word for the search for "LB=" below.
      if ((lb == std::string::npos || eq < lb) && (ub == std::string::npos || eq < ub)) line[eq] = ' ';
    }
    auto w = words_of(line);
    // A model variable wins over a keyword of the same spelling. A subscripted name is found by
    // neither lookup as a rule and reaches the variable part through the default case.
    KIND = LOOKUPNAMEV(w(1).view()) > 0 ? 0 : keyword_kind(w(1));
    switch (KIND) {
      case 30:
        SPSEN1(line, unit);
        [[fallthrough]];
      case 29:
      case 31:
      case 28:
        if (KIND == 29) ctrl(77) = 1;
        if (KIND == 31) e.IRXCRD = 1;
        ctrl(27) = 1;
        ctrl(34) = 1;
        continue;
      case 2: {
        ctrl(2) = 1;
        std::string out = line80(w(1).view());
        int n = 0;
        for (int k = 2; k <= 12; ++k) {
          if (w(k).blank() || w(k) == "TO") continue;
          const int col = 16 + 5 * n;
          // The numbers are set into five-column fields from column 16 on, with the word TO left
          // out: "INCLUDE 1 TO 10 20 TO 30" fills the fields at 16, 21, 26 and 31, and its four
          // numbers make two ranges. SPINH1 reads these columns.
          if (col + 4 <= 80) out.replace(col - 1, 5, base::fmt_A(w(k).view().substr(0, 5), 5));
          ++n;
        }
        if (n >= 3) ctrl(2) = n / 2;
        give(out);
        return;
      }
      case 3:
        give("END");
        return;
      case 4: case 5: case 6: case 7: case 10: case 11:
        give(line);
        return;
      case 8: case 9:
        if (!has(w(2).view(), " ")) say({" INVALID VALUE ON ERROR OR INITSTEP CARDS"});
        give(line);
        return;
      case 12: case 13: {
        const std::string_view section = KIND == 12 ? "TRACE" : "PROFILE";
        if (!names_known(w, 2, 15, section)) {
          give(line);
          return;
        }
        // The names may continue on further lines up to LISTEND or the end of the input; those
        // lines are only checked here and do not count in ICTRL(76).
        for (;;) {
          std::string next(80, ' ');
          int eof2 = 0;
          IOSBUF(1, unit, 80, next, eof2);
          if (eof2 != 0) break;
          const auto nw = words_of(next);
          if (nw(1) == "LISTEND") break;
          if (!names_known(nw, 1, 40, section)) {
            give(line);
            return;
          }
        }
        give(line);
        return;
      }
      case 14:
        ctrl(50) = 1;
        give(line);
        return;
      case 18: {
        auto& u = data::CSOL4A.IUNITO;
        // Only the groups whose word reads as a number change: a blank or unreadable word keeps
        // that group's present unit, so a card that sets some groups does not turn the others
        // into unit code 0.
        for (int k = 2; k <= 6 && k - 1 <= u.size(); ++k) {
          double x = 0.0;
          if (real_of(w(k).view(), x)) u(k - 1) = static_cast<int>(x);
        }
        give(line);
        return;
      }
      case 19: case 22: case 24: case 32: {
        int x = 0, ierr = 0;
        DECO(x, w(2).view(), 4, ierr);
        if (KIND == 19) data::CSERVS.ITRACE = x;
        else if (KIND == 22) e.NBNDLM = x;
        else if (KIND == 24) e.NVBDLM = x;
        else e.NHBDLM = x;
        give(line);
        return;
      }
      case 20: {
        auto& t = data::CSOL8B.RNTITL;
        if (e.NRNTIT >= t.size())
          FTNSTOP("sprcrd:  more than " + std::to_string(t.size()) + " TITLE lines at the card: " + trim(line));
        // The title is everything after the first blank, so the keyword is dropped and the blanks
        // inside the text are kept.
        const std::size_t b = line.find(' ');
        t(++e.NRNTIT) = b == std::string::npos ? std::string() : line.substr(b + 1);
        continue;
      }
      case 21: {
        // PRINT without a name is the same as PRINT *, which selects all variables.
        if (w(2).blank()) w(2) = "*";
        for (int k = 2; k <= 40 && !w(k).blank(); ++k) PRLIST(w(k));
        continue;
      }
      case 15: case 16: case 17: case 23: case 26: {
        std::string out = line80(w(1).view());
        // The value word is moved to columns 17-32, where SPIN and SPINH1 look for it wherever it
        // was punched.
        out.replace(16, 16, w(2).view());
        give(out);
        return;
      }
      default:
        break;
    }
    // A variable card.
    KIND = 1;
    // Bounds the card does not give, or gives in a form that does not read, stay at -1e35 and
    // 1e35.
    double xlb = -1e35, xub = 1e35;
    const std::size_t par = line.find('(');
    const int own =
        par == std::string::npos ? LOOKUPNAMEV(w(1).view()) : LOOKUPNAMEV(no_blanks(line.substr(0, par)).substr(0, 16));
    for (int k = 3; k <= 10; ++k) {
      const bool lb = starts(w(k).view(), "LB="), ub = starts(w(k).view(), "UB=");
      if (!lb && !ub) continue;
      const std::string text = trim(w(k).sub(4, 16));
      double x = 0.0;
      int i = 0;
      // A text with a decimal point is read as a real number and one without as an integer:
      // "LB=0.5" takes the first way, "LB=2" the second and is then converted.
      bool ok = has(text, ".") ? real_of(text, x) : int_of(text, i);
      if (!has(text, ".") && ok) x = i;
      if (own > 0) (lb ? e.XLBGIV : e.XUBGIV)(own) = 1.0;
      if (ok) (lb ? xlb : xub) = x;
    }
    if (star != std::string::npos && own > 0) e.ISTARF(own) = 1;
    int ierr = 0;
    C16 valtxt;
    SPVAR1(line, WORD, ierr, valtxt);
    // A card refused by SPVAR1 is left out before WORD changes, so a continuation that follows
    // still belongs to the last accepted variable.
    if (ierr != 0) continue;
    if (line.substr(0, 16) == std::string(16, ' ')) line.replace(0, 16, WORD.view());
    else WORD = std::string_view(line).substr(0, 16);
    const std::string t = line.substr(25, 10);
    // SPSUB7 compares the type with the full words, so the one-letter forms are written out first.
    if (t == "I         ") line.replace(25, 10, "INPUT     ");
    else if (t == "U         ") line.replace(25, 10, "UNKNOWN   ");
    SPSUB7(line, NELEM, xlb, xub, valtxt);
    give(line);
  }
}

// Runs the section: SPRCRD deals with variable cards itself and returns the control cards, which
// are applied here until END or the end of the input. NZTAB counts the element rows; it restarts
// at 0 on the first step and otherwise continues from the caller's value.
void SPIN(int& NZTAB) {
  auto& e = data::CENGIN;
  auto& ctrl = data::CSOL3N.ICTRL;
  // Each reading starts with no variable marked, so the first subscripted card of a variable is
  // again laid out in full by SDIMEN.
  marks().assign(static_cast<std::size_t>(std::max(data::CSOL3L.N(1), 0)) + 1, 0);
  e.NRNTIT = 0;
  ctrl(76) = 0;
  if (e.IFSTPT == 1) NZTAB = 0;
  else ctrl(47) = 0;
  C16 word;
  std::string line(80, ' ');
  for (;;) {
    int kind = 0;
    SPRCRD(NZTAB, line, kind, word);
    if (ctrl(81) == -1) return;
    if (kind == 2 || kind == 15 || kind == 16) {
      int nrange = 0;
      SPINH1(kind, line, nrange);
    } else if (kind == 23) {
      ctrl(23) = 1;
      // The whole value word counts ("ERROR 0.000001" is 1e-6, not its first seven characters).
      double tol = 0.0;
      // A value that cannot be read leaves the present tolerance in place, although ICTRL(23) is
      // already set.
      if (real_of(std::string_view(line).substr(16, 16), tol)) e.TOLCNV = tol;
    } else if (kind == 26) {
      ctrl(26) = starts(std::string_view(line).substr(16), "ALL") ? 2 : 1;
    } else if (kind == 3) {
      break;
    }
  }
  // The END card was counted too and is taken off: three cards with END give 2. A section with
  // nothing but END gives 0, which is turned into -100.
  ctrl(76) -= 1;
  if (ctrl(76) <= 0) ctrl(76) = -100;
}

}  // namespace elec
