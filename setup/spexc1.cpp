// SPEXC1: the set-up executive of one try. It turns the loaded model and the current case into
// a ready equation system: option switches (the header line of the stand-alone modes), the
// structure lists, the species tables, the initial estimate, the value-vector layout, the
// per-try set-up steps, and the check that unknowns and equations agree in number.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/readdb.hpp"
#include "thermo/stdstate_reuse.hpp"
#include "services/fatal.hpp"
#include "services/files.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "services/text.hpp"
#include "setup/case_io.hpp"
#include "setup/case_steps.hpp"
#include "setup/materials.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"

namespace {

using base::C16;

bool host_group(int mode) { return mode == 2 || (mode >= 4 && mode <= 8); }

// The 37 words the header line accepts (first four characters).
constexpr std::string_view kKeytab[] = {"TWOL", "NAKA", "NOTH", "SUPP", "ZUMB", "NOIN", "REPI", "TERM",
                                        "DISK", "REGR", "KORA", "FULL", "NOVA", "NDER", "ELEC", "PERT",
                                        "PLIQ", "+   ", "EXCE", "NOTR", "MODT", "SCAL", "HELG", "MOLE",
                                        "    ", "SRK ", "SOLI", "NOEX", "IDEA", "NOOR", "NOAQ", "PREC",
                                        "FORT", "NOFO", "MINE", "RPER", "MARQ"};

bool in_keytab(std::string_view w) {
  const std::string_view w4 = w.substr(0, 4);
  for (std::string_view k : kKeytab)
    if (w4 == k) return true;
  return false;
}

void message_file(const std::vector<std::string>& lines) { elec::caseio::message_lines(lines); }

}  // namespace

namespace elec::case_steps {

double phase_value(int i) {
  const auto& v = data::CENGIN.PHASEV;
  return v.allocated() && i >= 1 && i <= v.size() ? std::abs(v(i)) : 0.0;
}

}  // namespace elec::case_steps

namespace {

using elec::case_steps::phase_value;

// The message-file traces of the set-up: from trace level NEED (3 at least in a later case of a
// multiple-case run), with the message-file switch on, or exactly 1 when ONE is set.
bool file_trace(int need, bool one) {
  const auto& s = data::CSERVS;
  if (one ? s.IPROUE != 1 : s.IPROUE == 0) return false;
  return s.ITRACE >= (data::CENGIN.ICASE > 0 ? std::max(need, 3) : need);
}


// Step 9: the title lines of the run input on the console, from trace level 3.
void title_trace() {
  const auto& s = data::CSERVS;
  const auto& titles = data::CSOL8B.RNTITL;
  const int n = std::min<int>(data::CENGIN.NRNTIT, titles.allocated() ? static_cast<int>(titles.size()) : 0);
  if (n <= 0 || s.ITRACE < 3 || s.IPRTRM == 0) return;
  const auto first72 = [&](int k) { return std::string(titles(k).view().substr(0, 72)); };
  std::string t = "\r\nNumber of title lines:" + base::fmt_I(n, 3) + "\r\nTitle: " + first72(1);
  for (int k = 2; k <= n; ++k) t += "\r\n" + std::string(8, ' ') + first72(k);
  elec::caseio::console_text(t);
}

// Step 14: the initial estimate, per species with its amount in its phase (the liquid's for
// water, ions and neutral solutes, the vapour's for vapour species), then the phase amounts.
void estimate_trace() {
  if (!file_trace(2, true)) return;
  const auto& a = data::CSOL2A;
  const auto& cls = data::CSOL2E;
  const auto& est = data::CSOL3E.BSTVAL;
  const int liq = elec::LOOKUPNAMEV("LIQMOL");
  const double liquid = liq <= 0 ? 0.0 : data::CENGIN.ISETUP == 1 ? data::CSOL3E.XVARINI(liq) : elec::vars::value(liq);
  const double vapour = data::CSETUP.VAPOR;
  std::vector<std::string> out = {"", "   INITIALIZATION  (IN SPEXC1, AFTER LAPPL/SPIN):"};
  for (int i = 1; i <= a.NU; ++i) {
    const double phase = (i == 1 || cls.IION(i) > 0 || cls.IAQ(i) > 0) ? liquid : cls.IVAP(i) > 0 ? vapour : 1.0;
    out.push_back("   " + base::fmt_I(i, 5) + "  " + data::CSOL2J.VNAME(i).str() + base::fmt_G(est(i), 16, 5) +
                  base::fmt_G(est(i) * phase, 16, 5));
  }
  out.push_back("   VAPOR " + base::fmt_G(vapour, 16, 5));
  out.push_back("   LIQMOL" + base::fmt_G(liquid, 16, 5));
  out.push_back("   VELIM =" + base::fmt_G(data::CSETUP.VELIM, 16, 5));
  if (data::CENGIN.TWOLIQ != 0) {
    const auto& second = data::CSOL3K.VINSUB;
    out.push_back("   2ND LIQUID PHASE");
    double sum = 0.0;
    for (int i = 1; i <= a.NU && i <= second.size(); ++i) {
      if (!(second(i) > 0.0)) continue;
      sum += second(i);
      out.push_back("     " + base::fmt_I(i, 5) + "  " + data::CSOL2J.VNAME(i).str() + base::fmt_E(second(i), 14, 5));
    }
    out.push_back("   VINSUM" + base::fmt_G(sum, 16, 5));
    out.push_back("   SELIM =" + base::fmt_G(data::CENGIN.SELIM, 16, 5));
  }
  message_file(out);
}

// Step 19.3: the inflows of the set-up, from trace level 3.
void inflow_trace() {
  if (!file_trace(3, false)) return;
  std::vector<std::string> out = {"", "   IN SPEXC1,    INLET             VALI"};
  for (int i = 1; i <= data::CSOL2A.NI; ++i)
    out.push_back(std::string(13, ' ') + data::CSOL2J.SPNAME(i).str() + base::fmt_E(data::CSOL3E.VALI(i), 15, 6));
  message_file(out);
}

// Step 19.3 after LAP1: the material codes present.
void materials_trace() {
  if (!file_trace(2, true)) return;
  const auto& m = data::CSOL5H;
  std::vector<std::string> out = {"   IN SPEXC1, MOLECULAR UNITS PRESENT:"};
  const int n = std::min<int>(setup::material_count(), static_cast<int>(m.MATPRS.size()));
  for (int k = 1; k <= n; ++k)
    if (m.MATPRS(k) > 0) out.push_back("      NUMBER" + base::fmt_I(m.MATYP(k), 6));
  message_file(out);
}

// Step 19.4: the species taking part.
void ielim_trace() {
  if (!file_trace(2, true)) return;
  message_file(elec::caseio::mark_lines("   IN SPEXC1, IELIM:", data::CSOL5H.IELIM, data::CSOL2A.NU));
}

[[noreturn]] void header_error(const std::string& file_text, const std::string& console_text) {
  message_file({"", "", file_text, ""});
  elec::WRLINE("\r\n\r\n" + console_text + "\r\n");
  elec::FTNSTOP("spexc1:  ");
}

// The option words of one card, found anywhere in the 80-column buffer, in this order.
void apply_options(const std::string& buf, bool first_card) {
  auto& e = data::CENGIN;
  auto& s = data::CSERVS;
  const auto has = [&](std::string_view w) { return buf.find(w) != std::string::npos; };
  if (has("NOAQ")) e.NOAQ = 1;
  if (has("NOVA")) {
    e.NOVA = 1;
    data::CSETUP.VELIM = 1.0;
    e.VAPSTA = -1.0;
  }
  if (has("NOOR")) {
    e.NOOR = 1;
    e.SELIM = 1.0;
    e.LQ2STA = -1.0;
  }
  if (has("TWOLIQ")) e.TWOLIQ = 1;
  if (has("NAKA")) e.VAPMOD = 3.0;
  if (has("NOTH")) e.VAPMOD = 2.0;
  if (has("SRK")) e.VAPMOD = 4.0;
  if (has("IDEA")) e.VAPMOD = 1.0;
  if (has("SUPP")) e.SUPP = 1;
  if (first_card && (buf.substr(0, 4) == "ELEC" || buf.substr(0, 4) == "ZUMB")) {
    e.XINIT = 1.0;
    e.ELECMD = 1.0;
  }
  if (has("NOINIT")) e.XINIT = 0.0;
  if (has("REPINIT")) e.REPINIT = 1.0;
  if (has("PERT")) e.IPERTJ = 1;
  if (has("NOEX")) e.IEX = 0;
  if (has("MODT")) e.MODT = 1;
  if (has("NOTR")) e.NOTR = 1;
  if (has("SCAL")) e.SCAL = 1;
  if (has("FULL")) e.FULL = 1;
  if (has("MOLE")) e.MOLE = 1;
  if (has("SOLI")) e.SOLI = 1;
  if (has("PREC")) e.PREC = 1;
  if (has("SCREEN")) s.IPRTRM = 1;
  if (has("TERM")) s.IPRTRM = 1;
  if (has("DISK")) s.IPROUE = 1;
  static elec::CallVariable notr("NOTR"), iftrml("IFTRML");
  if (notr.yes()) e.NOTR = 1;
  if (iftrml.yes()) s.IPRTRM = 0;
  if (has("NOFO")) e.IFORTR = 0;
}

// The word check of one card.
void check_words(const base::Array<C16, 1>& words) {
  auto& e = data::CENGIN;
  for (int k = 1; k <= 40; ++k) {
    const C16& w = words(k);
    if (w.blank()) return;
    const std::string_view v = w.view();
    const std::string_view w4 = v.substr(0, 4);
    if (w4 == "PLIQ" || w4 == "NDER") {
      if (k < 40) {
        double x = 0.0;
        elec::DECF(x, words(k + 1).view(), 16);
        if (w4 == "PLIQ") e.PLIQ = x;
        else e.NDER = static_cast<int>(x);
        ++k;
      }
      continue;
    }
    if (w4 == "HELG") {
      if (k < 40) {
        const std::string_view next = words(k + 1).view();
        if (next.substr(0, 4) == "DIRE") {
          data::CSOL2F.NHDIR = 1;
          ++k;
        } else if (in_keytab(next)) {
          ++k;
        }
      }
      continue;
    }
    if (!in_keytab(v))
      header_error(" *** ERROR: THE HEADER LINE HAS AN INVALID FIELD BEGINNING " + std::string(w4),
                   "*** ERROR: The header line has an invalid field beginning " + std::string(w4));
  }
}

// Step 2: the header cards of the stand-alone modes.
void header() {
  data::CSOL3L.ITER = 0;
  auto& cards = data::CSOL3B.HDCARD;
  base::Array<C16, 1> words;
  words.allocate(40);
  // The cards the driver consumed from the run input: the header ones and the first that is
  // not (a blank card, or a case line that is moved back); a retry reads as many again.
  const int read = base::units().record(data::CENGIN.IRUNUN);
  int consumed = 3;
  for (int k = 1; k <= 3; ++k) {
    std::string buf(cards(k).view());
    buf.resize(80, ' ');
    std::replace(buf.begin(), buf.end(), '=', ' ');
    words.fill(C16());
    elec::SPEXTR(buf, words.ref());
    if (words(1).blank()) {
      if (k == 1)
        header_error(" *** ERROR: THE HEADER LINE IS BLANK.", "*** ERROR: The header line is blank.");
      consumed = k;
      break;
    }
    if (k == 1) {
      const std::string_view w4 = words(1).view().substr(0, 4);
      if (w4 != "ELEC" && w4 != "ZUMB")
        header_error(" *** ERROR: THE HEADER LINE MUST BEGIN WITH ELEC.",
                     "*** ERROR: The header line must begin with ELEC.");
    } else if (words(1).view()[0] != '+') {
      elec::QOBACK(data::CENGIN.IRUNUN);
      consumed = k;
      break;
    }
    apply_options(buf, k == 1);
    check_words(words);
  }
  // A retry's rewind read the lines before the case again, the header cards and the case
  // sections the set-up refused before the case (more lines than the cards): the count stays
  // for the next retry.
  data::CENGIN.NRUNLN = read > consumed ? read : consumed;
  auto& s = data::CSERVS;
  if (s.IPROUE == 0 && s.IPRTRM == 0) s.IPRTRM = 1;
  int ierr = 0;
  // A model read makes the kept standard states of the one before meaningless (EQINIT drops
  // them the same way).
  elec::stdstate_reuse::forget();
  elec::READDB(0, ierr);
  int nrows = 0;
  elec::PROPCAL_S(1, 0, nrows);
  elec::PROPCAL_S(1, 99, nrows);
  data::CSOL2F.NHDIR = data::CSOL2F.HELGD > 0 || data::CSOL127.MSESW == 1 ? 1 : 0;
}

// Step 3: vapour model and critical constants.
void vapour_model() {
  auto& e = data::CENGIN;
  if (modelfile::control_item(18) > 0 || modelfile::control_item(23) > 0) e.VAPMOD = 4.0;
  const int np = data::CSOL2A.NP;
  // The switch is the equation of state's own (ISRKON): with every critical constant present the
  // vapour and the organic liquid are of the equation of state from the first estimate of a point
  // on, not only once a property set-up has switched it on.
  if (np <= 0 || e.ISRKON != 0) return;
  const auto& crit = data::CSOL2G.NCRIT;
  bool all = crit.allocated() && crit.extent(2) >= np;
  for (int k = 1; all && k <= np; ++k)
    all = elec::NZERO(crit(1, k), 0.0) && elec::NZERO(crit(2, k), 0.0);
  if (all) e.ISRKON = 1;
  else elec::ERRPRS(20, 0, 0, 0.0, 0.0, "", "");
}

// Steps 4 and 5: the structure lists.
void structure_lists() {
  auto& l = data::CSOL3L;
  auto& e = data::CENGIN;
  const auto& term = data::CSOL3M.NTERM;
  const int nterms = static_cast<int>(term.extent(1));
  if (!e.NTERMN.allocated() || e.NTERMN.size() < nterms) {
    e.NTERMN.reset();
    e.NTERMN.allocate(nterms);
  }
  // The copy covers the term list (N(3) terms) and every term the equations' term counts KE(5,.)
  // reach: the term-list readers (renumber_terms, CHANGE's swap_values) walk the equations' terms
  // and read nothing beyond them. The rest of the table is not read.
  int reach = std::max(0, l.N(3));
  {
    int counted = 0;
    for (int i = 1; i <= l.N(2); ++i) counted += std::max(0, l.KE(5, i));
    reach = std::min(nterms, std::max(reach, counted));
  }
  if (reach > 0) std::copy_n(&term(1, 2), reach, e.NTERMN.data());
  if (e.ELECMD != 0.0 && e.ICASE != 0) elec::SPRGEC();
  for (int v = 1; v <= l.N(1); ++v) l.KV(7, v) = 1;
  for (int i = 1; i <= l.N(2); ++i) {
    l.KE(3, i) = 1;
    if (l.KE(1, i) == 0) l.KE(1, i) = 2;
  }
  auto& marked = data::CSOL26.NTERMA;
  int n = 0;
  const int nv = l.N(1), neq = l.N(2), listed = std::min({l.N(3), nterms, static_cast<int>(marked.size())});
  for (int i = 1; i <= listed; ++i) {
    const int x = term(i, 2);
    bool mark = false;
    if (term(i, 1) == 1) mark = x >= 1 && x <= nv && l.KV(6, x) != 0;
    else mark = x >= 1 && x <= neq && l.KE(2, x) != 0;
    if (mark) marked(++n) = i;
  }
  l.N(11) = n;
  l.N(10) = l.N(1);
}

// Step 16: companion variables take the element count of the variable after them.
void companions() {
  auto& l = data::CSOL3L;
  const auto& names = data::CSOL3B.NAMEV;
  for (int i = 1; i <= l.N(1); ++i) {
    if (l.KV(5, i) != 5) continue;
    if (i + 1 > l.N(1))
      elec::FTNSTOP("spexc1:  model file " + std::string(base::trim_right(data::CSOLRD.DBSFIL.view())) +
                    ": the companion variable " + std::string(base::trim_right(names(i).view())) +
                    " is the last variable; no variable follows it");
    l.KV(7, i) = l.KV(7, i + 1);
    const int d = elec::LOOKUPNAMEV("D" + std::string(base::trim_right(names(i).view())) + "1");
    if (d > 0) l.KV(7, d) = l.KV(7, i);
  }
}

// Step 19.2: the inflows from the "F" + stem + "Y" variables.
void inflows_from_variables() {
  const auto& a = data::CSOL2A;
  for (int i = 1; i <= a.NI; ++i) {
    const std::string_view name = data::CSOL2J.SPNAME(i).view();
    const int iin = data::CSOL2E.IIN(i);
    const std::string stem(name.substr(0, static_cast<std::size_t>(std::clamp(iin - 1, 0, 16))));
    const int v = elec::LOOKUPNAMEV("F" + stem + "Y");
    // A model without the variable keeps the inflow as loaded.
    if (v > 0) data::CSOL3E.VALI(i) = elec::vars::value(v);
  }
}

// Step 21: unknowns against equations.
bool square_check() {
  auto& e = data::CENGIN;
  const auto& m = data::CSOL3M;
  const int u = m.NADIR(1, 2);
  int eq = m.NADIR(11, 2);
  if (e.NXSPEC > 0) eq = eq - e.NXREAC + e.NXCORR;
  if (u == eq) return true;
  elec::ERRPRS(24, u, eq, 0.0, 0.0, "", "");
  e.NERR = 25;
  auto& s = data::CSERVS;
  std::vector<std::string> list;
  int n = 0;
  char buf[64];
  for (int i = 1; i <= data::CSOL3L.N(1); ++i)
    if (data::CSOL3L.KV(5, i) == 1) {
      std::snprintf(buf, sizeof buf, " %3d  %-16.16s", ++n, std::string(data::CSOL3B.NAMEV(i).view()).c_str());
      list.emplace_back(buf);
    }
  if (s.IPRTRM != 0) {
    elec::WRLINE("     UNKNOWNS");
    for (const std::string& l : list) elec::WRLINE(l);
  }
  if (s.IPRBOU != 0) {
    auto& lb = data::CTRA2K.LINBUF;
    std::vector<std::string> all{"", "     UNKNOWNS", "   ------------"};
    all.insert(all.end(), list.begin(), list.end());
    for (const std::string& l : all) {
      lb(1) = l;
      elec::BOUWRITER(s.IBOTAG, lb.ref(), 1);
    }
  }
  std::vector<std::string> all{"", "     UNKNOWNS", "   ------------"};
  all.insert(all.end(), list.begin(), list.end());
  message_file(all);
  // A stand-alone case: the lines of its section that fix or free a variable, where each fixed
  // variable needs a freed one (a fix alone is refused here, not solved as a start value).
  const auto& lines = elec::caseio::fix_free_lines();
  if (!host_group(s.ICMODE) && e.ISETUP == 1 && !lines.empty()) {
    std::vector<std::string> named{"", " *** THE CASE SECTION FIXES OR FREES VARIABLES ON THESE LINES; EACH FIXED",
                                   "     VARIABLE NEEDS A FREED ONE (T, PT OR AN INFLOW):"};
    for (const std::string& l : lines) named.push_back("     " + l);
    message_file(named);
    if (s.IPRTRM != 0)
      for (const std::string& l : named) elec::WRLINE(l);
  }
  return false;
}

// Step 21 on success: the term lists hold value positions.
void renumber_terms() {
  const auto& l = data::CSOL3L;
  auto& t = data::CENGIN.NEQTRM;
  const auto& o = data::CSOL3M.NORDV;
  const int nt = static_cast<int>(t.size());
  const int no = static_cast<int>(o.size());
  const int neq = l.N(2);
  int at = 1;
  for (int i = 1; i <= neq; ++i) {
    const int c = l.KE(5, i);
    if (c <= 0) continue;
    // The list ends with the term list's storage.
    const bool cut = c > nt - at + 1;
    const int last = cut ? nt : at + c - 1;
    if (l.KE(2, i) != 0) {
      for (; at <= last; ++at) --t(at);
    } else {
      for (; at <= last; ++at) {
        const int x = t(at);
        if (x < 1 || x > no)
          elec::FTNSTOP("spexc1:  model file " + std::string(base::trim_right(data::CSOLRD.DBSFIL.view())) +
                        ": term " + std::to_string(at) + " of equation " + std::to_string(i) + " names entry " +
                        std::to_string(x) + " of the ordering list");
        t(at) = o(x);
      }
    }
    if (cut) return;
  }
}

}  // namespace

namespace elec::case_steps {

void copy_generated_input() {
  auto& u = base::units();
  const int run_input = data::CENGIN.IRUNIN;
  if (u.is_open(run_input)) REWIND(run_input);
  if (!u.is_open(7)) return;
  REWIND(7);
  for (;;) {
    std::string line(80, ' ');
    int eof = 0;
    IOSBUF(1, 7, 80, line, eof);
    if (eof != 0) break;
    caseio::write_record(run_input, line);
    if (line.substr(0, 3) == "END") break;
  }
  // Rewound with its end-of-file mark cleared: the section reader reads it from the start.
  REWIND(7);
}

}  // namespace elec::case_steps

namespace elec {

void SPEXC1(int& IFLAG) {
  auto& e = data::CENGIN;
  auto& l = data::CSOL3L;
  const int mode = data::CSERVS.ICMODE;
  const bool host = host_group(mode);
  const bool setup = e.ISETUP == 1;
  // 1. Set-up pass defaults.
  if (setup) {
    data::CSOL3N.ICTRL(20) = 2;
    e.ITRLIM = e.ITRCAP;
    e.REPINIT = 0.0;
    e.SUPP = 0;
    e.MOLE = 0;
    data::CSOL2F.NHDIR = data::CSOL2F.HELGD > 0 || data::CSOL127.MSESW == 1 ? 1 : 0;
    if (!host) e.NDER = 0;
    e.ELECMD = host ? 1.0 : 0.0;
    e.XINIT = mode == 4 || mode == 5 || mode == 8 ? 1.0 : 0.0;
    // 2.
    if (!host) header();
    // The scaling table after each solve: asked for by any of the options FULL, MOLE and SOLI of
    // a stand-alone header, never in host calls.
    e.ISOLTAB = !host && (e.FULL != 0 || e.MOLE != 0 || e.SOLI != 0) ? 1 : 0;
    // 3. to 5.
    vapour_model();
    structure_lists();
  }
  // 6.
  if (setup || e.REPINIT != 0.0) {
    SPEXIN();
    if (!host) LAPPL();
    if (!host && setup) case_steps::copy_generated_input();
  }
  // 7.
  if (!host && e.ICASE <= 1) SPIN(e.NZTAB);
  // 8. and 9.
  caseio::trace_label("SPEXC1, RETURN FROM SPIN");
  title_trace();
  // 10.
  IONEXCHK();
  // 11. Initial estimate.
  if (e.IALLVAP == 0) {
    if (mode == 8 || mode == 2 || mode == 6 || mode == 7 || mode == 5) TRALAP(e.NZTAB);
    else if (mode == 4) FLLAP(e.NZTAB);
    if (e.NERR == 54 || e.NERR == 66) return;
  } else {
    LAP6();
    const int z = LOOKUPNAMEV("Z");
    const int ns = data::CSOL2A.NS;
    if (data::CSOL127.MSESW <= 0 && z > 0 && ns > 0 && e.PHASEV.allocated()) {
      e.NZTAB = ns;
      auto& zt = data::CSOL26.ZTAB;
      for (int i = 1; i <= ns && i <= zt.extent(1); ++i) {
        zt(i, 1) = z;
        zt(i, 2) = i;
        zt(i, 3) = phase_value(i);
      }
    } else {
      e.NZTAB = 0;
    }
  }
  // 12.
  if (e.NERR > 20) return;
  // 13.
  e.ISCXIN = 0;
  for (int i = 1; i <= data::CSOL2A.NU; ++i)
    if (data::CSOL3E.BSTVAL(i) > 0.0 && data::CSOL109.A4(i) > 0) e.ISCXIN = 1;
  // 14.
  estimate_trace();
  // 15.
  if (data::CSOL3N.ICTRL(81) == -1) return;
  if (data::CSOL3N.ICTRL(76) == -100) IFLAG = 0;
  // 16.
  companions();
  // 17.
  if (e.ICASE != 0) REGCHK();
  CHANGE();
  SPINX3(data::CSOL10A.NEQSIZ, e.NZTAB, data::CSOL2A.NS);
  // A status above 20 here means the layout stopped part-way (SPINX3 returns before it builds the
  // equation sections): the inflow update, the site and equation set-up and the unknown/equation
  // count below would all read an unfinished layout, so the pass ends with the status as it is.
  if (e.NERR > 20) return;
  // The case's inflows reach the stand-alone set-up only as the feed variables of the records:
  // the inflow variables, which the balances read, take their amounts from them.
  if (!host) case_steps::inflows_from_feed_variables({});
  // 18. Inflow pattern change (later passes of call mode 1).
  if (!setup && mode == 1 && data::CSOL2A.NI > 0) {
    bool changed = false;
    for (int i = 1; i <= data::CSOL2A.NI; ++i) {
      const std::string_view name = data::CSOL2J.SPNAME(i).view();
      std::size_t p = std::string(name).append(" ").find("IN ");
      if (p == std::string::npos || p == 0) p = 14;
      const double v = vars::by_name("F" + std::string(name.substr(0, p)) + "Y");
      if ((v > 0.0) != (data::CSOL3E.VALI(i) > 0.0)) changed = true;
      data::CSOL3E.VALI(i) = v;
    }
    if (changed) {
      const double t = vars::by_name("T") - 273.15;
      const double p = vars::by_name("PT");
      data::CSOL2A.NKA = data::CSOL2A.NK;
      int ierr = 0;
      GENEQA1(t, p, data::CSOL3E.VALI, ierr);
    }
  }
  // 19.
  CPXSET2();
  int pos1 = 0;
  MATLOC(1, pos1);
  const bool code1 = pos1 > 0 && data::CSOL5H.MATPRS(pos1) > 0;
  if (!(code1 && setup)) {
    const int v = LOOKUPNAMEV("V");
    if (v > 0 && vars::value(v) <= 0.0 && e.IALLVAP == 0) data::CSETUP.VELIM = 1.0;
    inflows_from_variables();
    inflow_trace();
    LAP1();
    materials_trace();
    LAP2();
    if (!setup) LAP4();
    if (e.NOAQ > 0) {
      data::CSOL5H.IELIM(1) = 0;
      data::CSOL3G.NELIM3G(1) = 0;
      for (int i = 1; i <= data::CSOL2A.NU; ++i)
        if (data::CSOL2E.IAQ(i) > 0 || data::CSOL2E.IION(i) > 0) {
          data::CSOL5H.IELIM(i) = 0;
          data::CSOL3G.NELIM3G(i) = 0;
        }
    }
    ielim_trace();
  }
  // 20.
  LAP5();
  if (!setup) LAP9();
  const int y = LOOKUPNAMEV("Y");
  if (y > 0 && data::CSOL2A.NS > 0 && e.PHASEV.allocated())
    for (int i = 1; i <= data::CSOL2A.NS && i <= l.KV(7, y); ++i) {
      const int at = l.KV(8, y) + i - 1;
      if (at >= 1 && at <= l.AV.size()) l.AV(at) = phase_value(i);
    }
  const int i1 = LOOKUPNAMEV("I1");
  if (i1 > 0)
    for (int k = 1; k <= l.KV(7, i1); ++k) {
      const int at = l.KV(8, i1) + k - 1;
      if (at >= 1 && at <= l.AV.size()) l.AV(at) = k;
    }
  const auto& nadir = data::CSOL3M.NADIR;
  for (int k = 1; k <= 46; ++k) {
    const int first = nadir(k, 1), len = nadir(k, 2);
    if (first + len - 1 > data::PROBQO.MAXAV - 11) ALLAVEC(first + len + 12);
  }
  // 21. Final check.
  if (!setup || ((mode == 2 || mode == 6 || mode == 7) && e.NERR == 14)) return;
  if (e.IALLVAP != 1 && !square_check()) return;
  renumber_terms();
}

}  // namespace elec
