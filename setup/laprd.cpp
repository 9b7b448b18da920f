// Case section of the stand-alone run input: one calculation case up to an "END" line, a
// "REGRESSION" line or the end of the input.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/kept_storage.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "services/text.hpp"
#include "services/unitconv.hpp"
#include "setup/case_io.hpp"
#include "setup/setup.hpp"

namespace {

using base::C16;
using elec::caseio::console_text;
using elec::caseio::message_lines;

bool has(std::string_view s, std::string_view sub) { return s.find(sub) != std::string_view::npos; }
bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The same warning to the message file (lines) and the console (CR LF separated).
void warn(const std::vector<std::string>& lines) {
  message_lines(lines);
  std::string c;
  for (std::size_t i = 0; i < lines.size(); ++i) c += (i ? "\r\n" : "") + lines[i];
  console_text(c);
}

void not_in_model(const C16& name) {
  warn({"", " **  WARNING: THE VARIABLE " + name.str() + " IS NOT IN THE MODEL", ""});
}

// A real from a word; false when the word is no number (a blank word reads as 0).
bool real_of(const C16& w, double& v) {
  int ierr = 0;
  v = 0.0;
  if (w.blank()) return true;
  elec::SYC2R(w.view(), v, ierr);
  return ierr == 0;
}
// An integer from the first four characters of a word; false when they are no integer.
bool int_of(const C16& w, int& i) {
  int ierr = 0;
  i = 0;
  const std::string_view f = base::trim_right(w.view().substr(0, 4));
  if (f.empty()) return true;
  double x = 0.0;
  elec::SYC2R(f, x, ierr);
  if (ierr != 0 || x != std::trunc(x)) return false;
  elec::DECO(i, w.view(), 4, ierr);
  return ierr == 0;
}

// The place of the line just read, for the messages that reject it.
std::string place() { return "            (" + elec::caseio::run_input_at() + ")"; }

// A line that fixes or frees a variable, kept with its place for the message of a case whose
// fixes and frees do not balance.
void fix_free_line(std::string_view line) {
  elec::caseio::fix_free_lines().push_back(elec::caseio::run_input_at() + ": " +
                                           std::string(base::trim_right(line.substr(0, 72))));
}

void rejected(const std::string& why, std::string_view line) {
  warn({"", " **  WARNING: " + why, "            " + std::string(line.substr(0, 72)), place()});
}

// A line whose value is no number: it is ignored, and the case is not solved (the case set-up
// stops the run once the whole section has been read, so that every such line is shown).
void no_number(std::string_view line) {
  rejected("THE VALUE OF THE FOLLOWING LINE IS NO NUMBER; LINE IGNORED:", line);
  data::CENGIN.NERR = 1;
  data::CENGIN.IRDNAN = 1;
}

void title_warning(int limit) {
  const std::string l2 = base::fmt_I(limit, 2);
  console_text("\r\n\r\n**  WARNING: You have exceeded the maximum number of title lines allowed (" + l2 +
               "). The excess will be ignored.");
  message_lines({"", "", " **  WARNING: YOU HAVE EXCEEDED THE MAXIMUM NUMBER OF TITLE",
                 "              LINES ALLOWED (" + l2 + ").  THE EXCESS WILL BE IGNORED.", ""});
}

// The length of the stem of input species NAME: the part before its "IN" ending.
int input_stem(std::string_view name16) {
  const std::string padded = std::string(name16) + " ";
  const std::size_t p = padded.find("IN ");
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

// Links solid species S (name NAME) to every input species whose stem is the solid's first L
// characters.
void link_solid(int s, std::string_view name, int L) {
  if (L <= 0) return;
  auto& sp = data::CSOL2J.SPNAME;
  for (int i = 1; i <= data::CSOL2A.NI; ++i) {
    const std::string_view in = sp(i).view();
    if (input_stem(in) == L && in.substr(0, L) == name.substr(0, L)) data::CENGIN.ISLDLK(i) = s;
  }
}

struct Reader {
  base::ArrayRef<base::C80, 1> valtxt;
  std::vector<int> given;  // 1 .. NI + 2
  int titles = 0;
  int unit = 5;

  // Sensitivity block: the request line and its "+" continuation lines to unit 7.
  void sensitivity(std::string line) {
    if (starts(line, "SEN ")) line = "GAIN " + line.substr(4);
    elec::caseio::write_record(7, elec::caseio::line80(line));
    for (;;) {
      std::array<char, 80> buf;
      buf.fill(' ');
      int eof = 0;
      elec::IOSBUF(1, unit, 80, buf, eof);
      if (eof != 0) break;
      if (buf[0] != '+') {
        elec::QOBACK(unit);
        break;
      }
      const std::string_view b(buf.data(), 80);
      const std::size_t f = b.find_first_not_of(' ', 1);
      if (f != std::string_view::npos) elec::caseio::write_record(7, elec::caseio::line80(b.substr(f)));
    }
    elec::caseio::write_record(7, data::CENGIN.FULL != 0 ? "LISTEND  FULL" : "LISTEND");
  }

  bool keyword(std::string& line) {
    auto& e = data::CENGIN;
    base::Array<C16, 1> w;
    w.allocate(40);
    elec::SPEXTR(line, w.ref());
    const std::string_view k4 = std::string_view(line).substr(0, 4);
    double v = 0.0;
    int n = 0;
    // A keyword whose value is no number changes nothing; the case is not solved.
    const auto bad = [&] { no_number(line); };
    const auto integer = [&](int& into) {
      if (int_of(w(2), n)) into = n;
      else bad();
    };
    const auto real = [&](double& into) {
      if (real_of(w(2), v)) into = v;
      else bad();
    };
    if (starts(line, "UNITIN") || starts(line, "UNITOU")) {
      // The unit words reach UNTVEC through the card's word table.
      elec::SPEXTR(line, data::CSOL4B.CARDWD.ref());
      elec::UNTVEC(starts(line, "UNITIN") ? 1 : 2);
    } else if (starts(line, "SPGRAV")) {
      real(e.SPGRAV);
    } else if (k4 == "DEBU") {
      integer(data::CSERVS.ITRACE);
    } else if (k4 == "ITER") {
      integer(e.ITRBAS);
    } else if (k4 == "BOUN") {
      integer(e.IBOUN);
    } else if (k4 == "VBOU") {
      integer(e.IVBOU);
    } else if (k4 == "HBOU") {
      integer(e.IHBOU);
    } else if (k4 == "NFRE") {
      integer(e.NFRESW);
    } else if (k4 == "TSTE") {
      real(e.DT);
      e.MOLE = 1;
    } else if (k4 == "HOLD") {
      real(e.HOLDV);
    } else if (k4 == "VRAT") {
      // A vapour ratio per input species would steer the phase estimate, but the estimate takes
      // none (no rule for its use is known): the line is refused rather than stored unread, so
      // that the run does not look as if the ratio had been applied.
      rejected("THE VAPOUR RATIO (VRAT) IS NOT USED BY THE ESTIMATE; LINE IGNORED:", line);
    } else if (starts(line, "PHG") || starts(line, "PH ")) {
      real(e.PHSPEC);
      if (starts(w(3).view(), "FIX") && data::CSETUP.NPHPT > 0) {
        fix_free_line(line);
        data::CSOL3H.NFIX(data::CSETUP.NPHPT) = 1;
        data::CSOL3H.FIXVAL(data::CSETUP.NPHPT) = e.PHSPEC;
      }
    } else if (starts(line, "I ")) {
      if (!real_of(w(2), v)) {
        bad();
      } else if (starts(w(3).view(), "FIX") && data::CSETUP.NIPTR > 0) {
        fix_free_line(line);
        data::CSOL3H.NFIX(data::CSETUP.NIPTR) = 1;
        data::CSOL3H.FIXVAL(data::CSETUP.NIPTR) = v;
      }
    } else if (k4 == "PLIQ") {
      real(e.PLIQ);
    } else if (k4 == "EXCE") {
      e.IEXENT = 1;
    } else if (has(std::string_view(line).substr(0, 5), "FUG")) {
      if (has(line, "NAKA")) e.VAPMOD = 3.0;
      if (has(line, "NOTH")) e.VAPMOD = 2.0;
    } else if (starts(line, "ACTIV")) {
      auto& act = data::CSOL3F.ACV;
      // All words are read before any is stored: a line with one that is no number sets none.
      std::vector<double> given;
      for (int j = 2; j <= 40 && j - 1 <= act.size(); ++j) {
        if (w(j).view().substr(0, 4) == "    ") break;
        if (!real_of(w(j), v)) {
          bad();
          return true;
        }
        given.push_back(v);
      }
      for (std::size_t j = 0; j < given.size(); ++j) act(static_cast<int>(j) + 1) = given[j] == 0.0 ? 1.0 : given[j];
      // Written past the reactions: the next clear of the retry activities is whole.
      elec::kept::written_up_to(act, act.size());
    } else if (k4 == "PRIN") {
      elec::caseio::write_record(7, line);
    } else if (k4 == "LAB ") {
      int ierr = 0;
      elec::LAREAD(line, 80, ierr);
    } else {
      return false;
    }
    return true;
  }

  // A variable line (steps 1 to 10 of the reader).
  void variable(std::string line) {
    auto& e = data::CENGIN;
    auto& h = data::CSOL3H;
    const int NI = data::CSOL2A.NI;
    const std::string as_read = line;
    int p = static_cast<int>(line.find(' ')) + 1;
    if (p == 0) p = 81;
    const bool temp = starts(line, "TEMP");
    const bool pres = starts(line, "PRES");
    if (temp || pres) {
      const std::string r = temp ? "T" : "PT";
      for (int c = 1; c <= std::min(p, 80); ++c) line[c - 1] = c <= static_cast<int>(r.size()) ? r[c - 1] : ' ';
    }
    base::Array<C16, 1> w;
    w.allocate(40);
    elec::SPEXTR(line, w.ref());
    double v = 0.0;
    if (!real_of(w(2), v)) return no_number(line);
    if (starts(line, "V ") && !has(line, "FIX")) e.VCASE = v;
    const bool fix = has(line, "FIX"), free = has(line, "FREE"), frac = has(line, "FRAC"),
               mole = has(line, "MOLE");
    C16 name = w(1);
    const std::string n17 = name.str() + " ";
    const bool solid = (has(n17, "PPT ") || has(n17, ".")) && !has(n17, "IN ") && name.sub(15, 16) != "IN";
    const bool sol = has(n17, "SOL ");
    const bool aqion = has(n17, "AQ ") || has(n17, "ION ");
    const bool cp = has(n17, "CPI ") || has(n17, "CPM ");
    bool yfrac = name(1) == 'Y';
    if (const std::size_t vp = n17.find("VAP "); vp != std::string::npos) {
      name = "Y" + n17.substr(0, vp);
      yfrac = true;
    } else if (starts(n17, "LY")) {
      name = n17.substr(1);
      v = std::exp(v);
      yfrac = true;
    }
    const bool cls = solid || sol || aqion || cp || yfrac;
    const int var = elec::LOOKUPNAMEV(name.view());
    if (!temp && !pres && var == 0) return not_in_model(name);
    if (cls || fix || free) {
      if (var == 0) {
        not_in_model(name);
        elec::caseio::run_input_stop("laprd:  ", "the model has no variable " + std::string(name.trimmed()) + " for this line");
      }
      if (!fix && cls) {
        if (solid) {
          e.ISLDMK(var) = 1;
          if (const int s = elec::LOOKUPVNAME(name.view()); s > 0) {
            data::CSOL4A.VUSET(s) = v;
            data::CSOL4A.NUSET(s) = frac ? 2 : 1;
            const std::string_view nm = name.view();
            const int ppt = elec::INDEL(nm, 16, "PPT", 3, 1), dot = elec::INDEL(nm, 16, ".", 1, 1);
            link_solid(s, nm, ppt + dot - 1);
            if (dot > 0)
              if (const int hw = elec::INDEL(nm, 16, "H2O", 3, 1); hw > 0) link_solid(s, nm, hw + 2);
          }
        } else if (sol || aqion || cp) {
          int s = elec::LOOKUPVNAME(name.view());
          if (s == 0 && name(1) == 'L') {
            s = elec::LOOKUPVNAME(name.sub(2, 16));
            if (s > 0) v = std::exp(v);
          }
          if (s > 0) {
            data::CSOL4A.VUSET(s) = v;
            data::CSOL4A.NUSET(s) = mole ? 1 : frac ? 2 : 3;
          }
        } else {
          const std::string vap = std::string(name.sub(2, 16).substr(0, C16(name.sub(2, 16)).len_trim())) + "VAP";
          if (const int s = elec::LOOKUPVNAME(vap); s > 0) {
            data::CSOL4A.VUSET(s) = v;
            data::CSOL4A.NUSET(s) = 4;
          }
        }
        return;
      }
      fix_free_line(as_read);
      if (free) {
        h.NFREE(var) = 1;
      } else {
        h.NFIX(var) = 1;
        h.FIXVAL(var) = v;
      }
    }
    // Step 7: the inflow variable the line gives.
    int entry = temp ? 1 : pres ? NI + 2 : 0;
    const std::string_view first = std::string_view(line).substr(0, std::min(p, 16));
    for (int i = 1; i <= NI; ++i)
      if (starts(data::CSOL2J.SPNAME(i).view(), first)) entry = i + 1;
    if (entry == 0) {
      // The name as rewritten above ("YH2O" for "LYH2O" or "H2OVAP"), with its value.
      if (name == "ENTHALPY" || name == "V" || elec::LOOKUPVNAME(name.view()) > 0) return;
      const int cap = std::min<int>({static_cast<int>(data::CSOL3B.VARNAM.size()),
                                     static_cast<int>(e.XTRVAL.size()), static_cast<int>(e.XTRFIX.size())});
      if (e.NXTRA >= cap) {
        rejected("MORE EXTRA VARIABLES THAN THE LIST HOLDS (" + std::to_string(cap) + "); LINE IGNORED:", line);
        return;
      }
      ++e.NXTRA;
      data::CSOL3B.VARNAM(e.NXTRA) = name;
      e.XTRVAL(e.NXTRA) = v;
      e.XTRFIX(e.NXTRA) = free ? 0 : 1;
      return;
    }
    // Step 8: the second-liquid amount of an input species (runs with "TWOLIQ"), given as the
    // third word when the species' base name is one of the model's bracketed names (the
    // CSOL2K.ORGNAM list of control item 15: "[NAME]" gives NAME).
    if (e.TWOLIQ != 0 && entry >= 2 && entry <= NI + 1 && !second_liquid(entry - 1, w)) return no_number(line);
    // Step 10: the value text.
    given[entry] = 1;
    int q = 0;
    for (int c = std::min(p, 81); c <= 80; ++c)
      if (line[c - 1] != ' ') {
        q = c;
        break;
      }
    if (q == 0 || q > 30) {
      warn({"", " **  WARNING: THE FOLLOWING LINE HAS NO VALUE GIVEN:"});
      std::string echo = line;
      int eof = 0;
      elec::IOSBUF(2, data::CSERVS.ITTYUN, 72, echo, eof);
      warn({place()});
      e.NERR = 1;
      return;
    }
    int end = q;
    while (end < 80 && line[end] != ' ') ++end;  // last column of the word
    if (end == 80 && line[79] != ' ') {
      valtxt(entry).clear();
      return;
    }
    valtxt(entry) = std::string_view(line).substr(q - 1, std::min(end - q + 1, 16));
  }

  // False when the second-liquid amount is no number.
  bool second_liquid(int i, const base::Array<C16, 1>& w) {
    auto& e = data::CENGIN;
    std::array<char, 16> base;
    base.fill(' ');
    int at = 1;
    elec::MOVEX(base, at, data::CSOL2J.SPNAME(i).view(), 1, 16);
    const std::string stem(std::string_view(base.data(), static_cast<std::size_t>(std::max(at - 1, 0))));
    const auto& names = data::CSOL2K.ORGNAM;
    const int n = std::min<int>(modelfile::control_item(15), static_cast<int>(names.size()));
    for (int k = 1; k <= n; ++k) {
      const int last = names(k).len_trim();
      if (last < 2) continue;
      if (std::string(names(k).view().substr(1, static_cast<std::size_t>(last - 2))) != stem) continue;
      const std::string_view w3 = w(3).view();
      if (starts(w3, "FIX") || starts(w3, "FREE")) return true;
      double v = 0.0;
      if (!real_of(w(3), v)) return false;
      if (!e.TWOLAM.allocated() || e.TWOLAM.size() < data::CSOL2A.NI) {
        e.TWOLAM.reset();
        e.TWOLAM.allocate(std::max<int>(data::PROBQO.MAXINP, data::CSOL2A.NI));
      }
      e.TWOLAM(i) = v;
      return true;
    }
    return true;
  }

  void completeness() {
    auto& e = data::CENGIN;
    const int NI = data::CSOL2A.NI;
    for (int entry : {1, NI + 2}) {
      if (given[entry] != 0) continue;
      const bool pressure = entry == NI + 2;
      if (pressure && data::CSOL2A.NP == 0) continue;
      if (!pressure) e.NERR = 1;
      if (e.NLABSP == 0 && e.IVAPSV == 0) {
        std::vector<std::string> l = {
            "", " **  WARNING: INPUT MISSING FOR THE VARIABLE " + C16(pressure ? "PRESSURE" : "TEMPERATURE").str()};
        if (pressure) l.insert(l.end(), {"              WILL ASSUME TO BE 1 ATM.", ""});
        warn(l);
      }
    }
  }
};

}  // namespace

namespace elec {

void COMMEN(std::span<char> LINE, int LENGTH, int& ICOMM) {
  const int n = std::min<int>(LENGTH, static_cast<int>(LINE.size()));
  ICOMM = 0;
  int first = 0;
  for (int c = 1; c <= n; ++c)
    if (LINE[c - 1] != ' ') {
      first = c;
      break;
    }
  if (first == 0 || LINE[first - 1] == ';') {
    ICOMM = 1;
    return;
  }
  for (int c = first; c <= n; ++c)
    if (LINE[c - 1] == ';') {
      std::fill(LINE.begin() + (c - 1), LINE.begin() + n, ' ');
      break;
    }
}

void LAPRD(base::ArrayRef<base::C80, 1> VALTXT, int& IEND) {
  auto& e = data::CENGIN;
  auto& h = data::CSOL3H;
  IEND = 0;
  Reader r{VALTXT, std::vector<int>(static_cast<std::size_t>(data::CSOL2A.NI) + 3, 0), 0, e.IRUNUN};
  caseio::fix_free_lines().clear();
  e.NRNTIT = 0;
  e.MXRNTI = 20;
  h.NFIX.fill(0);
  h.NFREE.fill(0);
  h.FIXVAL.fill(0.0);
  e.NXTRA = 0;
  e.XTRVAL.fill(0.0);
  e.XTRFIX.fill(0);
  if (e.IVAPSV != 1) {
    data::CSOL3F.ACV.fill(1.0);
    data::CSOL3F.ACTIV.fill(0.0);
  }
  e.SPGRAV = 0.0;
  e.NERR = 0;
  e.IRDNAN = 0;
  // The water analysis belongs to the case that gives its lines: a later case without them is
  // neither balanced again nor given the laboratory inflows a second time.
  e.NLABSP = 0;
  if (e.ANLVAL.allocated()) e.ANLVAL.fill(0.0);
  const int nvar = static_cast<int>(data::PROBQO.MAXVAR);
  // The bound marks of the solids given an amount (the storage step creates them per variable).
  if (!e.ISLDMK.allocated() || e.ISLDMK.size() < nvar) {
    e.ISLDMK.reset();
    e.ISLDMK.allocate(std::max(nvar, 1));
  }
  e.ISLDMK.fill(0);
  for (;;) {
    std::string line(80, ' ');
    int eof = 0;
    IOSBUF(1, r.unit, 80, line, eof);
    if (eof != 0) break;
    int comment = 0;
    COMMEN(line, 80, comment);
    if (comment != 0) continue;
    if (caseio::title_line(line, r.titles, title_warning)) continue;
    caseio::increments(line, "laprd:  ");
    if (r.keyword(line)) continue;
    e.ISENSW = starts(line, "SEN ") || starts(line, "GAIN ") ? 1 : 0;
    if (e.ISENSW != 0) {
      r.sensitivity(line);
      continue;
    }
    if (starts(line, "REGRESSION")) {
      QOBACK(r.unit);
      IEND = 1;
      break;
    }
    if (starts(line, "END")) {
      IEND = 1;
      break;
    }
    r.variable(line);
  }
  r.completeness();
}

}  // namespace elec
