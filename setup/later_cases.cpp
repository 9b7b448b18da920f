// Later cases of a multiple-case run: the case sections after the first one's "END" are read
// from the run input and translated into records of the generated equation-model input, one
// block per case closed by its "END" record. A case may only exchange fixed and free variables
// in pairs; an unbalanced case stops the run.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "services/fatal.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/text.hpp"
#include "services/unitconv.hpp"
#include "setup/case_io.hpp"
#include "setup/case_steps.hpp"
#include "setup/setup.hpp"

namespace {

using base::C16;
using elec::caseio::console_text;
using elec::caseio::message_lines;
using elec::caseio::write_record;

// Unit of the generated equation-model input; each record this translation produces goes there.
constexpr int kUnit7 = 7;

bool has(std::string_view s, std::string_view sub) { return s.find(sub) != std::string_view::npos; }
bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

void title_warning(int limit) {
  const std::string l2 = base::fmt_I(limit, 2);
  console_text("*** WARNING: You have exceeded the maximum number of title lines allowed (" + l2 +
               "). The excess will be ignored.");
  message_lines({"", "", " *** WARNING: YOU HAVE EXCEEDED THE MAXIMUM NUMBER OF TITLE",
                 "              LINES ALLOWED (" + l2 + ").  THE EXCESS WILL BE IGNORED.", ""});
}

// Reports a name the model lacks and lets the run go on. The callers return straight after it, so
// the entry writes no record and changes neither the fix/free marks nor the balance.
void not_found(const C16& name, bool species) {
  const std::string what = species ? "SPECIES" : "VARIABLE";
  console_text(std::string("\r\n\r\n*** WARNING: You have entered a multiple case value for ") + name.str() +
               (species ? ". Cannot find the species in the model." : ". Cannot find the variable in the model."));
  message_lines({"", "", " *** WARNING: YOU HAVE ENTERED A MULTIPLE CASE VALUE FOR " + name.str(),
                 "              CANNOT FIND THE " + what + " IN THE MODEL.", ""});
}

// Used when an entry gives neither FIX nor FREE for a variable that is not fixed. The value is
// still written, as a starting estimate marked U, and the balance does not change.
void estimate_warning(const C16& name) {
  console_text("\r\n*** WARNING: You have entered a multiple case value for " + name.str() +
               " with no fix or free designation which means that it should be the same as the previous case. "
               "This variable was free in the previous case.  Thus, this entry will be used as an estimate.");
  message_lines({"", "", " *** WARNING: YOU HAVE ENTERED A MULTIPLE CASE VALUE FOR " + name.str(),
                 "              WITH NO FIX OR FREE DESIGNATION WHICH MEANS THAT",
                 "              IT SHOULD BE THE SAME AS THE PREVIOUS CASE.",
                 "              THIS VARIABLE WAS FREE IN THE PREVIOUS CASE.",
                 "              THUS, THIS ENTRY WILL BE USED AS AN ESTIMATE.", ""});
}

// Does not return. end_of_case relies on this: code after its balance check runs only with a
// balance of zero.
[[noreturn]] void unbalanced() {
  console_text("\r\n\r\n*** ERROR: A multiple case has an unequal number of fixes and frees. Refer to the last case "
               "entered in the start file. The run has been terminated.");
  message_lines({"", "", " *** ERROR: A MULTIPLE CASE HAS AN UNEQUAL NUMBER OF FIXES AND FREES.",
                 "            REFER TO THE LAST CASE ENTERED IN THE START FILE.  THE RUN HAS",
                 "            BEEN TERMINATED."});
  elec::caseio::run_input_stop("lappl:  ", "the case that ends here fixes and frees unequal numbers of variables");
}

// ln of a given value; the log floor for a value that has no logarithm.
double log_or_floor(double v) { return v > 0.0 ? std::log(v) : data::PROBQO.XLNMIN; }

// Exact 16-character match among all N(1) named variables. The search is not cut at N(2): that
// is the number of equation entries, unrelated to the variable numbering, and a cut there would
// refuse every named variable numbered past it (fixed case variables often are).
int named_variable(const C16& name) { return elec::LOOKUPNAMEV(name.view()); }

// Turns input lines into records, one call per line. It carries two counters across the lines of a
// case, while the fix and free marks live in the shared NFIX and NFREE tables, so each case starts
// from the marks the previous one left.
struct Translator {
  // Variables newly fixed minus variables newly freed in the current case. It is not reset at END,
  // because a case that passes the check there has brought it back to zero.
  int balance = 0;
  // Title lines seen in the current case; set back to zero at END so that the limit applies to
  // each case separately.
  int titles = 0;

  int& fix(int v) { return data::CSOL3H.NFIX(v); }
  int& free_(int v) { return data::CSOL3H.NFREE(v); }
  // Variable numbers start at 1, and both tables must hold the number before fix() or free_() may
  // index them.
  bool valid(int v) const { return v >= 1 && v <= data::CSOL3H.NFIX.size() && v <= data::CSOL3H.NFREE.size(); }

  // Writes a repeated reaction as separate blocks: "REACTION*3" gives REACTION, END, REACTION, END
  // and a last REACTION left open, whose contents and END come from the lines that follow. Without
  // a star, or with nothing after it, a single REACTION is written.
  void reaction(const std::string& line) {
    const std::size_t star = line.find('*');
    if (star == std::string::npos) {
      write_record(kUnit7, "REACTION");
      return;
    }
    // Blanks between the star and the count are skipped, and the count ends at the next blank or
    // at the end of the line.
    std::size_t b = line.find_first_not_of(' ', star + 1);
    int n = 1, ierr = 0;
    if (b != std::string::npos) {
      const std::size_t e = line.find(' ', b);
      elec::DECO(n, std::string_view(line).substr(b, (e == std::string::npos ? line.size() : e) - b), 4, ierr);
    }
    // Runs n - 1 times, so a count of 1 or less adds no closed blocks.
    for (int k = 1; k < n; ++k) {
      write_record(kUnit7, "REACTION");
      write_record(kUnit7, "END");
    }
    write_record(kUnit7, "REACTION");
  }

  // Closes a case. The held title lines go out first, so that they stand inside the block that the
  // END record finishes, and the count is then cleared so that they are not repeated in the next
  // case. The balance is checked only after the END record is written and LAP15 has run.
  void end_of_case(const std::string& line) {
    auto& e = data::CENGIN;
    for (int t = 1; t <= e.NRNTIT; ++t) write_record(kUnit7, data::CSOL8B.RNTITL(t).view());
    e.NRNTIT = 0;
    write_record(kUnit7, line);
    elec::LAP15();
    if (balance != 0) unbalanced();
    titles = 0;
  }

  // Translates one variable entry in four steps: read PREV, name, value and designation; find the
  // variable number and output name; update the marks and balance; write the record. The line is
  // taken by value because the PREV argument is blanked out in it.
  void variable(std::string line) {
    auto& su = data::CSETUP;
    // PREV and its argument.
    bool prev = false, prev_arg = false;
    std::string arg;
    if (has(line, "PREV")) {
      prev = true;
      const std::size_t open = line.find('(');
      if (open != std::string::npos) {
        const std::size_t close = line.find(')', open + 1);
        // An opening parenthesis without a matching close, or a close that comes before it, is
        // reported and the entry dropped before any mark has changed.
        if (close == std::string::npos || line.find(')') < open) {
          elec::ERRPRS(13, 0, 0, 0.0, 0.0, line, "");
          return;
        }
        const std::size_t b = line.find_first_not_of(' ', open + 1);
        if (b != std::string::npos && b < close) arg = line.substr(b, std::min<std::size_t>(close - b, 16));
        // The argument is blanked, parentheses included, so that the word split and the search for
        // FIX and FREE below do not take its letters for part of the entry.
        std::fill(line.begin() + static_cast<long>(open), line.begin() + static_cast<long>(close) + 1, ' ');
        prev_arg = true;
      }
    }
    std::vector<C16> w(40);
    elec::SPEXTR(line, base::ArrayRef<C16, 1>(w.data(), 40));
    // FIX is looked for first, so a line holding both words counts as a fix.
    const bool fixw = has(line, "FIX");
    const bool freew = !fixw && has(line, "FREE");
    double value = 0.0;
    // With PREV there is no number to decode; value stays 0 and is never written.
    if (!prev) {
      int ierr = 0;
      elec::SYC2R(base::trim_right(w[1].view()), value, ierr);
      if (ierr != 0)
        elec::caseio::run_input_stop("lappl:  ", "the value " + std::string(base::trim_right(w[1].view())) + " of " +
                                                     std::string(base::trim_right(w[0].view())) + " is no number");
    }
    C16 w1 = w[0];
    // The word without its padding: the name tests below compare whole names.
    const std::string n1(base::trim_right(w1.view()));
    // group selects the unit conversion applied to the value, with 0 meaning none; ptr is the
    // variable number; k is the species number, set only for inflows.
    int group = 0, ptr = 0, k = 0;
    bool casevar = false;
    std::string out;
    // The ending tests ("IN ", "PPT ", "AQ " ...) look inside the 16-character word: a name that
    // fills all 16 characters has no blank after its last letters, so it is never classed by them.
    const std::string word(w1.view());
    // The order of the tests matters: the first match decides, and the general search by variable
    // name is reached only when no special name or ending fits.
    if (starts(n1, "TEMP")) {
      w1 = "T", group = 1, ptr = su.NTPTR, casevar = true;
    } else if (starts(n1, "PRES")) {
      w1 = "PT", group = 2, ptr = su.NPTPTR, casevar = true;
    } else if (starts(n1, "TSTEP")) {
      data::CENGIN.MOLE = 1, ptr = su.NTSPTR, casevar = true;
    } else if (has(word, "IN ")) {
      group = 3;
      k = elec::LOOKUPSPNAME(w1.view());
      if (k < 1) return not_found(w1, true);
      ptr = data::CSOL5B.NINPTR(k);
      casevar = true;
      // The record uses another name than the entry: "NACLIN" becomes "FNACLY". The warnings below
      // still show the name in w1.
      out = "F" + word.substr(0, word.find("IN ")) + "Y";
    } else if (has(word, "PPT ") || has(word, ".")) {
      group = 3, ptr = elec::IVQT(w1.view());
    } else if (has(word, "AQ ") || has(word, "ION ") || has(word, "SOL ")) {
      // A plain species name stands for the quantity itself, while the variable is its logarithm:
      // "NAION" with 0.01 becomes "LNAION" with about -4.605. Otherwise the name without its first
      // character must be a species; the entry then already names the variable and its value is
      // kept as given.
      if (elec::LOOKUPVNAME(w1.view()) > 0) {
        w1 = "L" + n1.substr(0, 15);
        if (!prev) value = log_or_floor(value);
      } else if (elec::LOOKUPVNAME(std::string_view(w1.view()).substr(1)) < 1) {
        return not_found(w1, true);
      }
      ptr = elec::IVQT(w1.view());
    } else if (n1 == "ENTHALPY") {
      group = 4, ptr = su.NENPTR, out = "FENTHY";
    } else if (n1 == "V") {
      group = 3, ptr = su.NVPTR;
    } else if (n1 == "I") {
      ptr = su.NIPTR;
    } else if (n1 == "TOTO") {
      ptr = su.NTOPT;
    } else if (n1 == "PH") {
      ptr = su.NPHPT;
    } else if (n1 == "H2O") {
      group = 3, ptr = su.NH2PTR;
    } else {
      bool matched = false;
      const int np = data::CSOL2A.NP;
      // Vapour species sit at positions 2 to NP + 1. MOVEX strips the ending from each, so
      // "CO2VAP" gives the stem "CO2"; "YCO2" then becomes "LYCO2" with the logarithm of its
      // value, while "LYCO2" is taken as it stands.
      if (np > 0 && (starts(n1, "LY") || starts(n1, "Y"))) {
        for (int s = 2; s <= np + 1 && !matched; ++s) {
          std::array<char, 16> base{};
          base.fill(' ');
          int ipos = 1;
          elec::MOVEX(base, ipos, data::CSOL2J.VNAME(s).view(), 1, 16);
          const std::string stem(base.data(), static_cast<std::size_t>(ipos - 1));
          if (n1 == "LY" + stem) matched = true;
          else if (n1 == "Y" + stem) {
            matched = true;
            w1 = "L" + n1.substr(0, 15);
            if (!prev) value = log_or_floor(value);
          }
        }
      }
      ptr = named_variable(w1);
      if (ptr < 1) return not_found(w1, false);
    }
    if (out.empty()) out = w1.str();

    // Fix/free marks and the balance of the case.
    if (valid(ptr)) {
      if (casevar) {
        if (fixw) {
          if (free_(ptr) != 0) ++balance, free_(ptr) = 0, fix(ptr) = 1;
        } else if (freew) {
          if (free_(ptr) != 1) --balance, free_(ptr) = 1, fix(ptr) = 0;
        } else if (free_(ptr) != 0) {
          estimate_warning(w1);
        }
      } else {
        if (fixw) {
          if (fix(ptr) < 1) ++balance, free_(ptr) = 0, fix(ptr) = 1;
        } else if (freew) {
          if (free_(ptr) < 1) --balance, free_(ptr) = 1, fix(ptr) = 0;
        } else if (fix(ptr) < 1) {
          // A variable that is neither fixed nor free becomes free here, so its record is marked
          // U.
          free_(ptr) = 1;
          estimate_warning(w1);
        }
      }
    }
    // Read after the marks are updated, so the record shows the state in this case. A variable
    // number outside the tables gives I.
    const bool is_free = valid(ptr) && free_(ptr) == 1;
    const std::string mark = is_free ? "U" : "I";
    const std::string name = C16(out).str();
    if (!prev) {
      // Names that were turned into logarithms have group 0 and so are not converted.
      if (group != 0) value = elec::UNTCNV(value, 1, group, k, 1);
      // A fixed value with its ten digits, as the first case writes it.
      write_record(kUnit7, is_free ? base::format("(A,A16,A,1P,E12.5)", {"*", name, "=", value}) + " U"
                                   : base::format("(A,A16,A)", {"*", name, "="}) + elec::caseio::fixed_value_text(value) + " I");
    } else if (prev_arg) {
      write_record(kUnit7, "*" + name + "= PREV(" + C16(arg).str() + "    ) " + mark);
    } else {
      write_record(kUnit7, "*" + name + "= PREV " + mark);
    }
  }
};

}  // namespace

namespace elec::case_steps {

// Seeds the marks from the first case, then reads lines until the input ends or REGRESSION begins.
// The marks must be set first, since entries without a designation and the balance both depend on
// the state before them.
void translate_later_cases() {
  auto& e = data::CENGIN;
  e.NRNTIT = 0;
  auto& h = data::CSOL3H;
  for (int j = 1; j <= e.NXTRA; ++j) {
    const int v = named_variable(data::CSOL3B.VARNAM(j));
    if (v < 1 || v > h.NFIX.size()) continue;
    h.NFREE(v) = 0;
    // XTRFIX 1 marks the variable fixed and 0 marks it free; with other values both marks stay 0.
    h.NFIX(v) = e.XTRFIX(j) == 1 ? 1 : 0;
    if (e.XTRFIX(j) == 0) h.NFREE(v) = 1;
  }
  Translator t;
  for (;;) {
    std::string line(80, ' ');
    int eof = 0;
    IOSBUF(1, e.IRUNUN, 80, line, eof);
    if (eof != 0 || starts(line, "REGRESSION")) break;
    if (starts(line, "REACTION")) {
      t.reaction(line);
      continue;
    }
    int comment = 0;
    COMMEN(line, 80, comment);
    if (comment != 0) continue;
    if (caseio::title_line(line, t.titles, title_warning)) continue;
    caseio::increments(line, "lappl:  ");
    if (starts(line, "PRIN")) {
      write_record(kUnit7, line);
      continue;
    }
    // The blank after END keeps a name that merely begins with these letters from closing the
    // case.
    if (starts(line, "END ")) {
      t.end_of_case(line);
      continue;
    }
    t.variable(line);
  }
}

}  // namespace elec::case_steps
