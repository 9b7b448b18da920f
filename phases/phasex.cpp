// Phase inclusion analysis of a solve (PHASEX): the vapour test, the second-liquid test and the
// precipitate analysis by scaling tendencies, the scheme history that keeps a phase set from
// being proposed twice at the same vapour state, and the pre-scaling bookkeeping.
//
// Storage used (module data):
//   CSOL3G   solid slots per algebraic equation: ISLDEQ, ISLDID, ISLDXQ, ISLDXI, NPWOW
//   CSOL3J   LSLDAV value position of a slot's amount
//   CENGIN   the phase state of the solve (IPRECI, IPHSTA, ITRLAX, IVCHK, IOCHK, IVSAVE, ...),
//            the history NEXHIS/VELHIS/VEXHIS (CSOL23), SCLTND, the pre-scaling values
//   CSOL43   AVSAVE, the values saved when the vapour was added
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "phases/solid_slots.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"
#include "thermo/vars.hpp"

namespace elec {

using phases::at;

namespace {

constexpr int kMaxSchemes = 20;
constexpr double kMarker = 1e200;  // a solid that is present and must not be limited

// Work storage of one call; kept between calls so that the main road allocates nothing once
// the sizes are reached.
struct Selection {
  std::string_view name;
  int var = 0;
  double vs = 0.0;
  int slot = 0;
  bool rejected = false;
  bool raised = false;
};

struct Work {
  std::vector<int> npre;
  std::vector<double> vpre, vpos, resid;
  std::vector<int> tr, xu, solid_species;
  std::vector<double> kept;
  std::vector<Selection> sel;
  std::vector<int> elements;
  std::vector<double> tend, saved_av;
  std::vector<int> saved_elim;
  int nincl = 0, nexcl = 0;

  void reset(int nslot, int nsol) {
    npre.assign(static_cast<std::size_t>(nslot + 1), 0);
    vpre.assign(static_cast<std::size_t>(nslot + 1), 0.0);
    vpos.assign(static_cast<std::size_t>(nslot + 1), 0.0);
    tr.assign(static_cast<std::size_t>(nsol + 1), 0);
    xu.assign(static_cast<std::size_t>(nsol + 1), 0);
    kept.assign(static_cast<std::size_t>(nsol + 1), 0.0);
    sel.clear();
    elements.clear();
    nincl = nexcl = 0;
  }
};

Work& work() {
  static Work w;
  return w;
}

double value(int v) { return vars::value(v); }

bool print_file() { return data::CSERVS.IPROUE != 0 && data::CSERVS.NMSUPP == 0; }
bool print_console() { return data::CSERVS.IPRTRM != 0 && data::CSERVS.NMSUPP == 0; }

void file_line(const std::string& text) {
  auto& s = data::CSERVS;
  auto& lb = data::CTRA2K.LINBUF;
  lb(1) = text;
  OUEWRITER(s.IOUTAG, lb.ref(), 1);
}
void file_lines(std::initializer_list<std::string> lines) {
  for (const auto& l : lines) file_line(l);
}

// Solid species: the solid markers of the species.
bool is_solid(int i) {
  const auto& c = data::CSOL2E;
  return at(c.IPPT, i) + at(c.IDOT, i) > 0;
}

// --- Scheme history

int history_columns() {
  const auto& h = data::CENGIN.NEXHIS;
  return h.allocated() ? static_cast<int>(std::min<long long>(h.extent(2), kMaxSchemes)) : 0;
}

// Records the current configuration as scheme IPRECI; a scheme number beyond the history's
// columns is not recorded (the search then fails with message 23 in the solid path).
void record_scheme(int nktot) {
  auto& e = data::CENGIN;
  const int s = e.IPRECI;
  if (s < 1 || s > history_columns()) return;
  const int rows = std::min<int>(nktot, static_cast<int>(e.NEXHIS.extent(1)));
  for (int k = 1; k <= rows; ++k) e.NEXHIS(k, s) = data::CSOL3G.NPWOW(k);
  phases::put(e.VELHIS, s, data::CSETUP.VELIM);
}

void message23() {
  auto& e = data::CENGIN;
  ERRPRS(23, e.IPRECI - 1, 0, 0.0, 0.0, " ", " ");
  e.NERR = 1;
}

// The first earlier scheme, recorded at the same vapour marker, that the proposal NPRE applied to
// the previous scheme equals; 0 when there is none.
int earlier_scheme(const Work& w, int nktot) {
  const auto& e = data::CENGIN;
  const int cur = e.IPRECI;
  const int cols = history_columns();
  if (cur - 1 < 1 || cur - 1 > cols) return 0;
  const int rows = std::min<int>(nktot, static_cast<int>(e.NEXHIS.extent(1)));
  for (int s = 1; s <= cur - 1; ++s) {
    if (NZERO(at(e.VELHIS, s), data::CSETUP.VELIM)) continue;
    bool same = true;
    for (int k = 1; k <= rows && same; ++k)
      same = e.NEXHIS(k, cur - 1) + w.npre[static_cast<std::size_t>(k)] == e.NEXHIS(k, s);
    if (same) return s;
  }
  return 0;
}
bool repeats_earlier(const Work& w, int nktot) { return earlier_scheme(w, nktot) != 0; }

// The report of a proposal that repeated the earlier scheme S: the species of SLOT is not
// included (or not excluded) after all.
void report_repeat(int slot, bool inclusion, int s) {
  if (data::CSERVS.NMSUPP != 0) return;
  const int v = phases::amount_variable_of_slot(slot);
  const std::string name(phases::variable_name(v));
  if (data::CSERVS.IPROUE != 0) {
    if (inclusion)
      file_lines({"  *  THE PROPOSED SCHEME HAS BEEN TRIED PREVIOUSLY  (ITERATION" + base::fmt_I(s, 3) + ")",
                  "      THE FOLLOWING SPECIES WILL NOT BE INCLUDED: " + name});
    else
      file_lines({"  *  THE PROPOSED SCHEME HAS BEEN TRIED PREVIOUSLY  (ITERATION" + base::fmt_I(s, 3) + ")",
                  "     THE FOLLOWING SPECIES WILL NOT BE EXCLUDED: " + name});
  }
  if (data::CSERVS.IPRTRM != 0) {
    WRLINE(" ");
    WRLINE(" ");
    if (inclusion)
      WRLINE("*  The proposed scheme has been tried previously  (iteration" + base::fmt_I(s, 3) +
             ")\nThe following species will not be included: " + name);
    else
      WRLINE("*  The proposed scheme has been tried previously (ITERATION" + base::fmt_I(s, 3) +
             "). The following species will not be excluded: " + name);
  }
}

enum class Check { Apply, Reduced, Failed };

// History check of a proposal: a proposal that repeats an earlier scheme loses its weakest
// inclusion, or else its exclusion nearest to zero, until it is new; nothing left: failure.
Check history_check(Work& w, int nktot) {
  auto& e = data::CENGIN;
  const int cur = e.IPRECI;
  if (cur >= 1 && cur <= history_columns()) {
    const int rows = std::min<int>(nktot, static_cast<int>(e.VEXHIS.extent(1)));
    for (int k = 1; k <= rows; ++k) e.VEXHIS(k, cur) = w.vpos[static_cast<std::size_t>(k)];
  }
  if (w.nincl <= 0) return Check::Apply;
  const int repeated = earlier_scheme(w, nktot);
  if (repeated == 0) return Check::Apply;
  const bool trace = phases::trace_on(5);
  if (trace) file_line("    DUPLICATION FOUND WITH IPRECI=" + base::fmt_I(repeated, 4));
  for (;;) {
    int kmin = 0;
    double vmin = 1e30;
    for (int k = 1; k <= nktot; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (w.npre[i] == 1 && w.vpre[i] > 0.0 && w.vpre[i] <= vmin) {
        vmin = w.vpre[i];
        kmin = k;
      }
    }
    if (kmin == 0) break;
    if (trace) file_line("  IMIN=" + base::fmt_I(kmin, 4) + "   VMIN=" + base::fmt_E(vmin, 13, 5));
    const auto i = static_cast<std::size_t>(kmin);
    w.npre[i] = 0;
    w.vpre[i] = 0.0;
    if (!repeats_earlier(w, nktot)) {
      report_repeat(kmin, true, repeated);
      return Check::Reduced;
    }
    w.npre[i] = 1;
  }
  for (;;) {
    int kmax = 0;
    double vmax = -1e20;
    for (int k = 1; k <= nktot; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (w.npre[i] == -1 && w.vpre[i] < 0.0 && w.vpre[i] >= vmax) {
        vmax = w.vpre[i];
        kmax = k;
      }
    }
    if (kmax == 0) break;
    if (trace) file_line("  IMAX=" + base::fmt_I(kmax, 4) + "   VMAX=" + base::fmt_E(vmax, 13, 5));
    const auto i = static_cast<std::size_t>(kmax);
    w.npre[i] = 0;
    w.vpre[i] = 0.0;
    if (!repeats_earlier(w, nktot)) {
      report_repeat(kmax, false, repeated);
      return Check::Reduced;
    }
    w.npre[i] = -1;
  }
  message23();
  return Check::Failed;
}

void apply(const Work& w, int nktot) {
  auto& e = data::CENGIN;
  for (int k = 1; k <= nktot; ++k) {
    const int p = w.npre[static_cast<std::size_t>(k)];
    if (p == 1) {
      phases::include_slot(k);
      LATINC(1, k);
    } else if (p == -1) {
      phases::exclude_slot(k);
      LATINC(2, k);
    } else {
      continue;
    }
    if (e.IPHSTA < 2) e.IPHSTA = 0;
  }
}

// --- Precipitate analysis

// Residuals of the algebraic equations at the current values, for the solid rows; the
// residual block of AV and the rows' elimination marks are left as they were.
void solid_residuals(Work& w) {
  auto& l = data::CSOL3L;
  const auto& m = data::CSOL3M;
  auto& nelim = data::CSPEV.A1;
  w.resid.assign(static_cast<std::size_t>(l.N(2) + 1), 0.0);
  const int first = m.NDIR(11, 1), n = m.NDIR(11, 2), base = m.NADIR(11, 1);
  if (n <= 0 || base < 1 || base + n - 1 > l.AV.size()) return;
  auto& saved_av = w.saved_av;
  auto& saved_elim = w.saved_elim;
  saved_av.assign(static_cast<std::size_t>(n), 0.0);
  saved_elim.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    saved_av[static_cast<std::size_t>(i)] = l.AV(base + i);
    saved_elim[static_cast<std::size_t>(i)] = at(nelim, i + 1);
    // Rows whose pairing holds the residual at 0 are evaluated too: an excluded solid needs
    // its tendency.
    phases::put(nelim, i + 1, 0);
  }
  ALGEVAL();
  for (int i = 0; i < n; ++i) {
    const int e = at(m.A2, first + i);
    if (e >= 1 && e <= l.N(2)) w.resid[static_cast<std::size_t>(e)] = l.AV(base + i);
    l.AV(base + i) = saved_av[static_cast<std::size_t>(i)];
    phases::put(nelim, i + 1, saved_elim[static_cast<std::size_t>(i)]);
  }
}

// The reaction whose equilibrium equation is equation e (the layout's equation of reaction r
// is the ALG equation of slot r + 1), 0 when none.
int reaction_of_equation(int e) {
  const int nka = data::CSOL2A.NKA;
  const auto& alg = data::CSOL5C.NALG;
  const auto& eq = data::CSOL97.NEQALG;
  for (int r = 1; r <= nka; ++r) {
    const int a = at(alg, r + 1);
    if (a >= 1 && at(eq, a) == e) return r;
  }
  return 0;
}

// The species whose value variable is v, 0 when none.
int species_of_variable(int v) {
  const int nu = data::CSOL2A.NU;
  const auto& ivs = data::CSOL5D.IVS;
  for (int i = 1; i <= nu; ++i)
    if (at(ivs, i) == v) return i;
  return 0;
}

// Position p of the listed variable v among the case's solid flags, 0 when not listed.
int flagged_entry(int v) {
  const int n = data::CENGIN.NSLDFL;
  for (int p = 1; p <= n; ++p)
    if (at(data::CENGIN.LSLDFL, p) == v) return p;
  return 0;
}

void precipitate_heading() {
  if (data::CSERVS.IPROUE != 0)
    file_lines({"             PRECIPITATE INCLUSION ANALYSIS", "    SCALE TEND = TENDENCY FOR PRECIPITATE TO FORM",
                "  (SCALE TEND > 1 FOR DRIVING FORCE TO PRECIPITATE)",
                "     SPECIES           VALUE       SCALE TEND     STATUS"});
  if (data::CSERVS.IPRTRM != 0) {
    WRLINE(" ");
    WRLINE("Precipitate Inclusion Analysis");
    WRLINE("SCALE TEND = Tendency for precipitate to form");
    WRLINE("(SCALE TEND > 1 for driving force to precipitate)");
    WRLINE("     Species           Value       Scale Tend");
    WRLINE("     Status");
  }
}

void precipitate_line(std::string_view name, double v, double s, int tr, int xu, bool keep_negative) {
  std::string cols, status;
  if (v > 0.0) {
    cols = base::fmt_G(v, 14, 5) + std::string(14, ' ');
    status = tr == 0 ? "INCLUDED" : tr < 0 ? "TEMPORARY INCLUDED" : "** TO BE EXCLUDED **";
  } else if (v < 0.0) {
    cols = base::fmt_G(v, 14, 5) + (keep_negative ? base::fmt_G(s, 14, 5) : std::string(14, ' '));
    status = keep_negative ? "INCLUDED" : "** TO BE EXCLUDED **";
  } else {
    cols = std::string(14, ' ') + base::fmt_G(s, 14, 5);
    status = (s < 1.0 || xu == 1 || tr == 1) ? "EXCLUDED" : "** TO BE INCLUDED **";
  }
  const std::string line = " " + std::string(name) + cols + "  " + status;
  if (data::CSERVS.IPROUE != 0) file_line(line);
  if (data::CSERVS.IPRTRM != 0) WRLINE(line);
}

// The solids of the solid list that their temperature range kept out, with the range.
void range_report(const Work& w, double T) {
  const auto& range = data::CSOL2G.TSLDRG;
  std::vector<std::string> rows;
  for (std::size_t p = 1; p < w.tr.size(); ++p) {
    if (w.tr[p] != 1) continue;
    const int sp = w.solid_species[p];
    const int q = phases::solid_table_column(sp);
    if (sp < 1 || !range.allocated() || q < 1 || q > range.extent(2)) continue;
    rows.push_back(" " + std::string(data::CSOL2J.VNAME(sp).view()) + base::fmt_F(range(1, q), 13, 3) +
                   base::fmt_F(range(2, q), 11, 3));
  }
  if (rows.empty()) return;
  const std::vector<std::string> body = {"System Temperature = " + base::fmt_F(T, 8, 3) + " Kelvin",
                                         "Temperature Range (Kelvin)",
                                         "          Species            Minimum    Maximum"};
  if (data::CSERVS.IPROUE != 0) {
    file_line("    *** SPECIES EXCLUDED DUE TO TEMPERATURE RANGE ***");
    for (const auto& l : body) file_line(l);
    for (const auto& l : rows) file_line(l);
  }
  if (data::CSERVS.IPRTRM != 0) {
    WRLINE("*** Species Excluded Due to Temperature Range ***");
    for (const auto& l : body) WRLINE(l);
    for (const auto& l : rows) WRLINE(l);
  }
}

// Trace of the proposal of one pass: the counts, then each proposed change with its value.
void proposal_trace(const Work& w, int nktot) {
  const auto& e = data::CENGIN;
  if (w.nincl > 0) file_line("** FOLLOWING INCLUSION BASED UPON SCALING");
  if (w.nexcl > 0) file_line("** FOLLOWING EXCLUSION BASED UPON SINGULAR MATRICES");
  file_line("     IPRECI=" + base::fmt_I(e.IPRECI, 4) + "   VELIM:" + base::fmt_F(data::CSETUP.VELIM, 5, 1) +
            "  IX=" + base::fmt_I(w.nexcl, 4) + "  IY=" + base::fmt_I(w.nincl, 4) + "  NKTOT=" + base::fmt_I(nktot, 5));
  file_line("          NEXCL     VEXCL");
  for (int k = 1; k <= nktot; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (w.npre[i] != 0) file_line(base::fmt_I(k, 5) + base::fmt_I(w.npre[i], 5) + base::fmt_E(w.vpre[i], 13, 5, 1));
  }
}

// True when CODE follows TAKEN in one group of the related-element table. The table is the
// model's merge list, whose groups are closed by a value of 0 or less (-1 or 0 in the files), so
// every such value ends a group.
bool related(int code, int taken) {
  const auto& table = data::CENGIN.IRELEL;
  const long long n = table.allocated() ? std::min<long long>(data::CENGIN.NRELEL, table.size()) : 0;
  for (long long i = 1; i <= n; ++i) {
    if (table(i) != taken) continue;
    for (long long j = i + 1; j <= n && table(j) > 0; ++j)
      if (table(j) == code) return true;
  }
  return false;
}

// Selection of the solids added in one pass: the strongest candidates whose elements (other
// than hydrogen and oxygen) no solid selected before them uses or precedes in a group of
// related elements; the first candidate that fails this ends the selection.
void limit_added(Work& w, int mode) {
  const auto& a = data::CSOL2A;
  for (std::size_t k = 1; k < w.npre.size(); ++k) {
    if (w.npre[k] <= 0) continue;
    const int v = phases::amount_variable_of_slot(static_cast<int>(k));
    const std::string_view name = phases::variable_name(v);
    if (name.substr(0, 7) == "H2OPPT ") continue;
    w.sel.push_back({name, v, w.vpre[k], static_cast<int>(k)});
  }
  const int maxadd = mode >= 1 && mode <= 100 ? mode : 3;
  const auto unmarked = [](double vs) { return std::abs(vs - kMarker) / kMarker >= 1e-6; };
  const auto named = [](const Selection& s) { return !base::is_blank(s.name); };
  int selected = 0;
  while (selected < maxadd) {
    Selection* best = nullptr;
    double top = 0.0;
    for (auto& s : w.sel)
      if (named(s) && s.vs >= 1.0 && unmarked(s.vs) && !s.rejected && s.vs > top) {
        top = s.vs;
        best = &s;
      }
    if (best == nullptr || top < 1.0) break;
    const int sp = species_of_variable(best->var);
    std::vector<int> codes;
    for (int c = 1; c <= 10 && sp >= 1 && sp <= a.NCOMP.extent(2); ++c) {
      const int code = a.NCOMP(c, sp);
      if (code != 0 && code != a.MBCH && code != a.MBCO) codes.push_back(code);
    }
    // A code already taken by a selected solid rejects the entry, and so does a code that
    // follows a taken one in a group of the related-element table.
    bool shared = false;
    for (int c : codes)
      for (int taken : w.elements) shared = shared || c == taken || related(c, taken);
    if (shared) {
      best->rejected = true;
      break;
    }
    w.elements.insert(w.elements.end(), codes.begin(), codes.end());
    best->vs = -100.0;
    ++selected;
  }
  for (auto& s : w.sel) {
    if (value(s.var) <= 0.0) {
      vars::set(s.var, 1e-6);
      s.raised = true;
    }
  }
  for (auto& s : w.sel) {
    if (!named(s) || s.vs < 1.0 || !unmarked(s.vs)) continue;
    if (data::CSERVS.NMSUPP == 0) {
      if (data::CSERVS.IPRTRM != 0) WRLINE("*** Solid Excluded Due to Max Solids Added: " + std::string(s.name));
      if (data::CSERVS.IPROUE != 0) file_line("    *** SOLID EXCLUDED DUE TO MAX SOLIDS ADDED: " + std::string(s.name));
    }
    if (s.raised) vars::set(s.var, 0.0);
    s.name = {};
    const auto k = static_cast<std::size_t>(s.slot);
    if (w.npre[k] > 0) {
      w.npre[k] = 0;
      w.vpre[k] = 0.0;
      --w.nincl;
    }
  }
  for (auto& s : w.sel) {
    if (data::CENGIN.ILIMFL != 0 || value(s.var) <= 0.0) continue;
    int ifl = 1;
    SSLDMOL1(s.var, ifl);
    if (ifl == 0) data::CENGIN.ILIMFL = 1;
  }
}

// The per-solid analysis: tendencies, temperature ranges, the proposal NPRE/VPRE and its
// limit. Returns the slot count analysed.
void analyse_solids(Work& w, int mode, int nktot) {
  auto& e = data::CENGIN;
  const auto& l = data::CSOL3L;
  const auto& g = data::CSOL3G;
  const auto& st = data::CSETUP;
  const int nu = data::CSOL2A.NU;
  const int nsol = data::CSOL5L.NSOL;
  auto& scl = e.SCLTND;
  for (int i = 1; i <= std::min<int>(nu, scl.allocated() ? static_cast<int>(scl.size()) : 0); ++i) scl(i) = 0.0;
  if (e.ISSCNT.allocated()) e.ISSCNT.fill(0);
  if (e.ISSSLT.allocated()) e.ISSSLT.fill(0);
  // A group whose member's amount the case specifies is marked. Every member of a group takes
  // part in the group accounting: the model keeps a group number per species but no switch that
  // would leave a member out of it.
  if (e.ISSGON != 0 && e.ISSMRK.allocated()) {
    for (int i = 2; i <= nu; ++i) {
      const int v = at(data::CSOL5D.IVS, i);
      const int grp = e.ISSMEM.allocated() && i <= e.ISSMEM.extent(2) ? e.ISSMEM(1, i) : 0;
      if (v > 0 && species_of_variable(v) > 0 && grp > 0 && at(data::CSOL3H.IFIXV, v) > 0)
        phases::put(e.ISSMRK, grp, 1);
    }
  }
  // Solid list: species and flags.
  w.solid_species.assign(static_cast<std::size_t>(nsol + 1), 0);
  for (int p = 1; p <= nsol; ++p) {
    w.solid_species[static_cast<std::size_t>(p)] = LOOKUPVNAME(at(data::CSOL5L.SOLNAM, p).view());
    if (e.NSLDFL != 0) w.xu[static_cast<std::size_t>(p)] = 1;
  }
  if (e.NSLDFL > 0)
    for (int f = 1; f <= e.NSLDFL; ++f) {
      const std::string_view fname = phases::variable_name(at(e.LSLDFL, f));
      for (int p = 1; p <= nsol; ++p) {
        const int sp = w.solid_species[static_cast<std::size_t>(p)];
        if (sp >= 1 && data::CSOL2J.VNAME(sp).view() == fname) w.xu[static_cast<std::size_t>(p)] = 0;
      }
    }
  bool any_solid = false;
  for (int k = 1; k <= nktot && !any_solid; ++k) any_solid = g.ISLDEQ(k) != 0;
  if (any_solid) solid_residuals(w);
  const double T = value(st.NTPTR);
  const bool t_unknown = st.NTPTR >= 1 && st.NTPTR <= l.N(1) && l.KV(5, st.NTPTR) == 1;
  const double liq = value(st.NLIQPT);
  const auto& range = data::CSOL2G.TSLDRG;
  const bool report = print_file() || print_console();
  if (report) precipitate_heading();
  double sum = 0.0;
  int k = 0;
  for (int eq = 1; eq <= l.N(2) && k < nktot; ++eq) {
    if (l.KE(1, eq) != 1) continue;
    ++k;
    if (g.ISLDEQ(k) == 0) continue;
    const int j = phases::amount_variable(eq);
    const std::string_view name = phases::variable_name(j);
    if (j > 0 && phases::contains(name, "LT ")) continue;
    // A slot without a reaction of its own (a mark on an equation that expresses none) is
    // passed over instead of reading outside the reaction tables.
    const int r = reaction_of_equation(eq);
    if (r < 1 || r > data::CENGIN.RXCOEF.extent(2)) continue;
    double R = w.resid[static_cast<std::size_t>(eq)];
    for (int m = 1; m <= std::min<int>(10, data::CENGIN.KVSPC.extent(1)); ++m) {
      const int s = data::CENGIN.KVSPC(m, r);
      if (s == 0) break;
      if (s > 0 && at(data::CSOL5H.ISPON, s) == 0) {
        R = 85.0;
        break;
      }
    }
    const double D = std::abs(data::CENGIN.RXCOEF(1, r));
    double S = 0.0;
    if (std::abs(D) > 1e-20 && R / D >= -300.0 && R / D <= 300.0) S = std::exp(-R / D);
    if (R < -300.0) S = std::exp(300.0);
    if (j == 0) continue;
    const double V = value(j);
    const int sp = species_of_variable(j);
    int grp = 0;
    if (sp > 0) {
      phases::put(scl, sp, S);
      if (e.ISSGON != 0 && e.ISSMEM.allocated() && sp <= e.ISSMEM.extent(2)) {
        grp = e.ISSMEM(1, sp);
        if (grp > 0) phases::put(e.ISSSLT, sp, k);
      }
    }
    const int flag = e.NSLDFL > 0 ? flagged_entry(j) : 0;
    if (flag > 0 && at(data::CSOL3H.IFIXV, j) < 1) phases::put(e.SLDFAM, flag, V);
    int p = 0;
    for (int q = 1; q <= nsol && p == 0; ++q)
      if (sp > 0 && w.solid_species[static_cast<std::size_t>(q)] == sp) p = q;
    int tr = 0;
    // The temperature range is the species' own column of the file's solid tables (which
    // number every solid-type species); P is its place in the layout's solid list.
    const int col = phases::solid_table_column(sp);
    if (p > 0 && range.allocated() && col >= 1 && col <= range.extent(2)) {
      const double tmin = range(1, col), tmax = range(2, col);
      if (tmin == 0.0 && tmax == 0.0) {
        tr = 0;
      } else if (std::abs(tmax - tmin) > 0.01 && tmin <= T && T <= tmax) {
        tr = 0;
      } else if (e.ITRLAX > 0) {
        tr = 1;
      } else if (t_unknown && mode == 0 && T < tmin && tmin - T < 5.0) {
        tr = -1;
        w.kept[static_cast<std::size_t>(p)] = V;
      } else {
        tr = 1;
      }
      if (tr == 1 && sp > 0) phases::put(scl, sp, 0.0);
      w.tr[static_cast<std::size_t>(p)] = tr;
    }
    if (V > 0.0 && tr <= 0 && name.substr(0, 7) != "H2OPPT ")
      w.sel.push_back({name, j, (mode >= 1 && mode <= 99) ? kMarker : 0.99, k});
    const bool excluded = g.ISLDXQ(k) != 0;
    const bool stays = S > 1.001 && mode != 0 && V >= -static_cast<double>(0.01f) * liq;
    if (data::CSERVS.NMSUPP == 0) {
      if (V > 0.0) w.vpos[static_cast<std::size_t>(k)] = V;
      if (report) precipitate_line(name, V, S, tr, p > 0 ? w.xu[static_cast<std::size_t>(p)] : 0, stays);
      if (!excluded && V < 0.0) sum = -1.0;
      // The printed sum counts the solids marked to be included (XU 0) only.
      else if (sum >= 0.0 && V == 0.0 && tr <= 0 && S >= 1.0 && (p < 1 || w.xu[static_cast<std::size_t>(p)] == 0))
        sum += S;
    }
    if (tr <= 0 && ((S > 1.0001 && excluded) || (V >= 0.0 && !excluded))) {
      if (grp > 0) phases::put(e.ISSCNT, grp, at(e.ISSCNT, grp) + 1);
      if (g.NPWOW(k) == 1) continue;
      if (e.NSLDFL == 0 || (e.NSLDFL > 0 && flag > 0)) {
        ++w.nincl;
        w.npre[static_cast<std::size_t>(k)] = 1;
        w.vpre[static_cast<std::size_t>(k)] = S;
      }
    } else if (g.NPWOW(k) != 0 && !stays) {
      ++w.nexcl;
      w.npre[static_cast<std::size_t>(k)] = -1;
      w.vpre[static_cast<std::size_t>(k)] = V;
    }
  }
  if (report && data::CSERVS.IPROUE != 0) file_line("***SUM OF SCALING INDEX TO BE INCLUDED= " + base::fmt_G(sum, 13, 6));
  if (report) range_report(w, T);
  if (e.NSLDFL >= 0) limit_added(w, mode);
}

// Pre-scaling bookkeeping before the exit: running maxima of the tendencies of the listed
// solids and of the species.
void prescaling(double s0) {
  auto& e = data::CENGIN;
  if (e.ISCLRQ <= 0 && (e.LPRESC & 1) == 0) return;
  const auto& scl = e.SCLTND;
  auto& per_species = e.PRESCS;
  const int ns = std::min<int>(per_species.allocated() ? static_cast<int>(per_species.size()) : 0,
                               scl.allocated() ? static_cast<int>(scl.size()) : 0);
  const bool keep = CALCPRESCALE();
  if (keep && s0 > 0.0) {
    if (s0 != e.SLDTOT) {
      for (int i = 1; i <= ns; ++i) per_species(i) = std::max(per_species(i), scl(i));
      e.SLDTOT = s0;
    }
    return;
  }
  auto& w = work();
  const int np = std::max(0, e.NPRESC);
  w.tend.assign(static_cast<std::size_t>(np + 1), 0.0);
  SOLPRESCALE(2, 0.0, 0.0, 0.0, {}, {}, base::ArrayRef<double, 1>(w.tend.data() + 1, np));
  const auto& st = data::CSETUP;
  const auto& kv = data::CSOL3L.KV;
  if (keep && st.NTPTR > 0 && st.NPTPTR > 0 && kv(8, st.NTPTR) > 0 && kv(8, st.NPTPTR) > 0) {
    e.TPRESC = value(st.NTPTR);
    e.PPRESC = value(st.NPTPTR);
  }
  auto& listed = data::CMSCLE.PRESCL;
  for (int i = 1; i <= std::min<int>(np, listed.allocated() ? static_cast<int>(listed.size()) : 0); ++i)
    listed(i) = std::max(listed(i), w.tend[static_cast<std::size_t>(i)]);
  if (e.NSLDFL > 0)
    for (int f = 1; f <= e.NSLDFL; ++f)
      if (at(e.SLDFAM, f) != 0.0) return;
  if (e.IPRSIN < 1) {
    for (int i = 1; i <= ns; ++i) per_species(i) = scl(i);
    SCLRES();
  } else {
    for (int i = 1; i <= ns; ++i) per_species(i) = std::max(per_species(i), scl(i));
  }
  e.IPRSIN = 1;
}

void flow_rate_block() {
  const auto& st = data::CSETUP;
  const auto& e = data::CENGIN;
  file_lines({"  ========= PHASE FLOW RATES =========", "Temp,C       = " + base::fmt_G(value(st.NTPTR) - 273.15, 13, 6),
              "Pressure,atm = " + base::fmt_G(value(st.NPTPTR), 13, 6), "AQUEOUS MOLES= " + base::fmt_G(value(st.NLIQPT), 13, 6)});
  if (st.NVPTR > 0)
    file_lines({"VAPOR   MOLES= " + base::fmt_G(value(st.NVPTR), 13, 6),
                "    VELIM= " + base::fmt_F(st.VELIM, 4, 1) + base::fmt_I(e.IVCHK, 6)});
  if (data::CUNTHM.MTWO > 0 && st.NTOPT > 0)
    file_lines({"ORGANIC MOLES= " + base::fmt_G(value(st.NTOPT), 13, 6),
                "    SELIM= " + base::fmt_F(e.SELIM, 4, 1) + base::fmt_I(e.IOCHK, 6)});
  file_line(" ");
}

void report_phase(bool vapour, bool include) {
  if (data::CSERVS.NMSUPP != 0) return;
  if (data::CSERVS.IPRTRM != 0) {
    WRLINE(" ");
    WRLINE(" ");
    if (vapour)
      WRLINE(std::string("Vapor inclusion analysis suggests ") +
             (include ? "that vapor may exist. Vapor will be included." : "that vapor does not exist. Vapor will be eliminated."));
    else
      WRLINE(std::string("Liquid inclusion analysis suggests") +
             (include ? " that the second liquid phase may exist.  It will be included."
                      : " that the second liquid phase does not exist.  It will be eliminated."));
  }
  if (data::CSERVS.IPROUE != 0) {
    file_lines({" ", " "});
    if (vapour && include)
      file_lines({"    VAPOR INCLUSION ANALYSIS SUGGESTS THAT VAPOR MAY EXIST.", "    VAPOR WILL BE INCLUDED."});
    else if (vapour)
      file_lines({"    VAPOR INCLUSION ANALYSIS SUGGESTS THAT VAPOR DOES NOT EXIST.", "    VAPOR WILL BE ELIMINATED."});
    else
      file_lines({"    LIQUID INCLUSION ANALYSIS SUGGESTS THAT THE SECOND LIQUID PHASE",
                  include ? "    MAY EXIST.  IT WILL BE INCLUDED." : "    DOES NOT EXIST.  IT WILL BE ELIMINATED."});
  }
}

// Copies AV into AVSAVE (restore = false) or back (restore = true) for the model's variables.
void save_values(bool restore) {
  auto& l = data::CSOL3L;
  auto& sv = data::CSOL43.AVSAVE;
  for (int v = 1; v <= l.N(1); ++v) {
    const int pos = l.KV(8, v);
    if (pos < 1 || pos > l.AV.size() || !sv.allocated() || pos > sv.size()) continue;
    if (restore) l.AV(pos) = sv(pos);
    else sv(pos) = l.AV(pos);
  }
}

enum class Next { Liquid, Solids, Exit, ExitNoPrescale, Abort };

Next vapour_test(bool& record) {
  auto& e = data::CENGIN;
  auto& st = data::CSETUP;
  record = false;
  if (e.NOVA > 0 || st.NVPTR < 1) return Next::Liquid;
  const double y = value(st.NVPTR);
  if (y > 0.0) return Next::Liquid;
  if (y == 0.0 && e.IVCHK < 6) {
    ++e.IVCHK;
    e.IVAPRN = 1;
    int iflag = 0;
    WATSAT(value(st.NPTPTR), value(st.NTPTR), iflag, 1);
    if (iflag == 2) {
      e.ILIMFL = 1;
      vars::set(st.NVPTR, 1e-4);
      st.VELIM = 0.0;
      return Next::Solids;
    }
    if (iflag == 1) return Next::Liquid;
    int ncall = converged_vapour_check_count();
    VAPCHK(1, ncall, e.IVAPIN);
    if (e.IVAPIN == 0) return Next::Liquid;
    // The vapour's pairings are released, but for species nothing of which is in the solve: their
    // log-fractions stay out with their equilibrium equations.
    release_vapour_pairings();
    e.IVSAVE = 1;
    if (e.IPHSTA < 2) e.IPHSTA = 0;
    phases::put(data::CSOL3N.IOPTN, 89, 0);
    st.VELIM = 0.0;
    save_values(false);
    if (value(st.NVPTR) <= 0.0) vars::set(st.NVPTR, 1e-4 * value(st.NLIQPT));
    report_phase(true, true);
    return Next::Solids;
  }
  // A negative amount, or a zero amount once the checks are used up.
  // The set-up's vapour switch (its once-flag of the phase check) keeps a negative amount.
  if (st.VELIM > 0.0 || e.IPHONC > 0) return Next::Liquid;
  ++e.IVCHK;
  // A vapour amount below 0 is the verdict of the solve with the vapour in; one that is not a
  // number is none (the vapour check's later-call margin rests on that verdict).
  if (y < 0.0) e.IVDROP = 1;
  st.VELIM = 1.0;
  e.IPHSTA = -1;
  vars::set(st.NVPTR, 0.0);
  report_phase(true, false);
  if (e.IVSAVE == 1) {
    save_values(true);
    e.IVSAVE = 0;
    record = true;
    return Next::Exit;
  }
  return Next::ExitNoPrescale;
}

Next liquid_test(bool& record) {
  auto& e = data::CENGIN;
  auto& st = data::CSETUP;
  record = false;
  if (data::CUNTHM.MTWO == 0 || e.NOOR >= 1 || st.NTOPT < 1) return Next::Solids;
  const double z = value(st.NTOPT);
  if (z < 0.0) {
    int ires = 0;
    if (data::CSOL127.IACTMOD == 0) ORGCK1(ires);
    else if (e.SELIM > 0.0) return Next::Solids;
    if (value(st.NTOPT) <= 0.0 || ires > 0) {
      ++e.IOCHK;
      e.SELIM = 1.0;
      e.LQ2STA = -1.0;
      e.IPHSTA = -1;
      vars::set(st.NTOPT, 0.0);
      if (e.IVSAVE == 1) phases::put(data::CSOL43.AVSAVE, data::CSOL3L.KV(8, st.NTOPT), 0.0);
      report_phase(false, false);
      if (CALCPRESCALE()) {
        record = true;
        return Next::Exit;
      }
    }
    return Next::Solids;
  }
  if (z == 0.0 && e.IOCHK <= 5) {
    e.IORGRN = 1;
    int found = 0;
    ORGCK(1, found);
    if (e.NERR == 54) return Next::Abort;
    ++e.IOCHK;
    if (found > 0) {
      e.IPHSTA = -1;
      e.SELIM = 0.0;
      e.LQ2STA = 0.0;
      if (value(st.NTOPT) <= 0.0) vars::set(st.NTOPT, 1e-4);
      report_phase(false, true);
      record = true;
      return Next::Exit;
    }
  }
  return Next::Solids;
}

}  // namespace

// Rows of LABEL followed by the values, PER to a line, continuation lines indented under the
// first value.
template <class F>
void listing(std::string_view label, int n, int per, F item) {
  std::string line(label);
  for (int k = 1; k <= n; ++k) {
    if (k > 1 && (k - 1) % per == 0) {
      file_line(line);
      line.assign(label.size(), ' ');
    }
    line += item(k);
  }
  file_line(line);
}

// Entry trace: the scheme history, the present solid configuration and the phase switches.
void entry_trace(int nktot) {
  const auto& e = data::CENGIN;
  file_line("  ENTERING PHASEX");
  if (e.IPRECI > 1) {
    const int schemes = std::min(e.IPRECI, history_columns());
    for (int s = 1; s <= schemes; ++s) {
      file_line("  IPRECI=" + base::fmt_I(s, 4) + "   VELHIS:" + base::fmt_F(at(e.VELHIS, s), 5, 0));
      listing("    NEXHIS:", nktot, 20, [&](int k) { return base::fmt_I(e.NEXHIS(k, s), 3); });
      listing("    VEXHIS:", nktot, 5, [&](int k) { return base::fmt_E(e.VEXHIS(k, s), 13, 5, 1); });
    }
    file_line("  CURRENT ");
    listing("     NPWOW:", nktot, 20, [&](int k) { return base::fmt_I(data::CSOL3G.NPWOW(k), 3); });
  }
  file_line("   VELIM=" + base::fmt_F(data::CSETUP.VELIM, 10, 2) + "  IVCHK=" + base::fmt_I(e.IVCHK, 4) +
            "    NSOL=" + base::fmt_I(data::CSOL5L.NSOL, 4) + " MTWO=" + base::fmt_I(data::CUNTHM.MTWO, 3) +
            " NCHEM=" + base::fmt_I(data::CSERVS.ICMODE, 3) + " NOVA=" + base::fmt_I(e.NOVA, 3) +
            " NOOR=" + base::fmt_I(e.NOOR, 3));
}

// Exit trace: the scheme count, the outcome and the solid configuration.
void exit_trace(int nfin, int nktot) {
  file_line("   LEAVING PHASEX, IPRECI=" + base::fmt_I(data::CENGIN.IPRECI, 4) + "  NFIN=" + base::fmt_I(nfin, 5));
  listing("     NPWOW:", nktot, 20, [&](int k) { return base::fmt_I(data::CSOL3G.NPWOW(k), 3); });
}

void PHASEX(int MODE, int& NFIN) {
  auto& e = data::CENGIN;
  const auto& st = data::CSETUP;
  const auto& l = data::CSOL3L;
  const int nslot = phases::slot_extent();
  int nktot = 0;
  for (int eq = 1; eq <= l.N(2); ++eq)
    if (l.KE(1, eq) == 1) ++nktot;
  nktot = std::min(nktot, nslot);
  const int nsol = std::max(0, data::CSOL5L.NSOL);
  Work& w = work();
  w.reset(nktot, nsol);
  e.IVAPRN = 0;
  e.IORGRN = 0;
  if (data::CSERVS.IPROUE != 0 && data::CSERVS.NMSUPP == 0 && e.IVAPSV < 1) flow_rate_block();
  for (int f = 1; f <= e.NSLDFL; ++f) phases::put(e.SLDFAM, f, 0.0);
  double s0 = 0.0;
  const int nu = data::CSOL2A.NU;
  if (CALCPRESCALE()) {
    for (int i = 1; i <= nu; ++i) {
      const int v = at(data::CSOL5D.IVS, i);
      if (is_solid(i) && v >= 1 && v <= l.N(1) && l.KV(5, v) == 1) s0 += std::abs(value(v));
    }
    if (e.SLDTOT == 0.0) e.SLDTOT = s0;
  }
  if (phases::trace_on(4)) entry_trace(nktot);
  const int entry_preci = e.IPRECI;
  ++e.IPRECI;
  if (e.IPRECI == 1) phases::put(e.VELHIS, 1, st.VELIM);
  bool negative_solid = false;
  for (int i = 1; i <= nu && !negative_solid; ++i)
    negative_solid = is_solid(i) && value(at(data::CSOL5D.IVS, i)) < 0.0;

  bool solids_ran = false;
  bool prescale = true;
  int nfin = 0;
  bool record = false;
  Next next = (MODE > 0 || negative_solid) ? Next::Solids : vapour_test(record);
  if (next == Next::Liquid) next = liquid_test(record);
  if (next == Next::Abort) return;
  if (next == Next::ExitNoPrescale) prescale = false;
  if (next == Next::Exit && record) record_scheme(nktot);
  if (next == Next::Solids && at(data::CSOL3N.IOPTN, 77) != 0) {
    if (e.IVAPSV > 0) data::CSERVS.NMSUPP = 1;
    solids_ran = true;
    analyse_solids(w, MODE, nktot);
    if (phases::trace_on(5)) proposal_trace(w, nktot);
    nfin = w.nincl + w.nexcl;
    if (nfin == 0) {
      --e.IPRECI;
    } else {
      if (e.IPRECI == 1) {
        const int rows = std::min<int>(nktot, e.NEXHIS.allocated() ? static_cast<int>(e.NEXHIS.extent(1)) : 0);
        if (history_columns() >= 1)
          for (int k = 1; k <= rows; ++k) e.NEXHIS(k, 1) = data::CSOL3G.NPWOW(k);
        e.IPRECI = 2;
      }
      const Check c = history_check(w, nktot);
      if (c != Check::Failed) {
        apply(w, nktot);
        if (e.IPRECI > kMaxSchemes) {
          ERRPRS(23, e.IPRECI - 1, 0, 0.0, 0.0, " ", " ");
          e.NERR = 1;
          if (e.IPHSTA == 0) e.IPHSTA = 1;
        } else {
          if (c == Check::Reduced && e.IPHSTA == 1) message23();
          record_scheme(nktot);
        }
      }
    }
  }
  if (prescale) prescaling(s0);
  // Exit.
  if (MODE > 0) e.IPRECI = entry_preci;
  NFIN = solids_ran ? nfin : 0;
  if (e.ITRLAX <= 0 && e.IPHSTA == 1) {
    bool tolerated = false;
    for (int p = 1; p <= nsol && !tolerated; ++p)
      tolerated = w.tr[static_cast<std::size_t>(p)] == -1 && w.kept[static_cast<std::size_t>(p)] > 0.0;
    if (tolerated) {
      e.ITRLAX = 1;
      e.IPHSTA = 0;
      e.IPRECI = 0;
    }
  }
  e.IPHSTA = std::max(e.IPHSTA, 0);
  if (phases::trace_on(5)) exit_trace(NFIN, nktot);
}

}  // namespace elec
