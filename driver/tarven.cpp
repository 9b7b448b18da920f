#include "driver/tarven.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/runtime.hpp"
#include "base/units.hpp"
#include "base/zeroed.hpp"
#include "data/allocation.hpp"
#include "driver/console.hpp"
#include "services/fatal.hpp"
#include "driver/databank.hpp"
#include "driver/datafile.hpp"
#include "driver/engine_api.hpp"
#include "driver/input_checks.hpp"
#include "driver/lmfit.hpp"
#include "driver/regfun.hpp"
#include "driver/report.hpp"
#include "driver/selection.hpp"
#include "driver/solvent.hpp"
#include "driver/speciation.hpp"
#include "driver/species_lists.hpp"
#include "driver/startup.hpp"
#include "driver/textin.hpp"
#include "driver/transport_link.hpp"
#include "driver/work.hpp"

namespace elec {

namespace {

constexpr int kScratchUnit = 19;

// Starting pressure (atm) of the speciation by temperature (K).
double start_pressure(double T) {
  if (T <= 373.0) return 24.0;
  if (T <= 423.0) return 100.0;
  if (T <= 473.0) return 120.0;
  if (T <= 523.0) return 200.0;
  if (T <= 573.0) return 300.0;
  return 350.0;
}

void write_pair_list(bool with_self) {
  DriverWork& w = dw();
  int k = 0;
  for (int i = 1; i <= w.NSOLV; ++i)
    for (int j = with_self ? i : i + 1; j <= w.NSOLV; ++j)
      con_write(" " + base::fmt_I(++k, 4) + " " + std::string(w.SOLNMS(i).view()) + " " +
                std::string(w.SOLNMS(j).view()));
}

// The pair (i, j) of running number n of the list written by write_pair_list.
void pair_of(int n, bool with_self, int& a, int& b) {
  DriverWork& w = dw();
  int k = 0;
  for (int i = 1; i <= w.NSOLV; ++i)
    for (int j = with_self ? i : i + 1; j <= w.NSOLV; ++j)
      if (++k == n) {
        a = i;
        b = j;
        return;
      }
}

int pair_count(bool with_self) {
  const int n = dw().NSOLV;
  return with_self ? n * (n + 1) / 2 : n * (n - 1) / 2;
}

// What the program says about one block besides its table: the warnings written after it.
struct BlockNotes {
  int block = 0;
  std::string file;  // the data file's name, as typed
  std::vector<std::string> warnings;
  std::vector<int> entity_fallback;  // points whose entity fractions were not computed
  std::vector<int> pairs_without_entry;  // fitted viscosity pairs without a "VISPAR.DAT" entry
};

std::string quote(std::string_view s) { return "\"" + visible(base::trim(s)) + "\""; }

// "point 3 of block 1 (line 7 of "NACL")".
std::string point_where(const BlockNotes& n, int p) { return point_text(n.block, n.file, p); }

// The end of the data before any block: the file is empty, or its first line cannot be a
// header (a blank line, a comment, a first word of one character end the data).
[[noreturn]] void no_data_block(const TextFile& data) {
  const DriverWork& w = dw();
  if (w.LINEHD < 1) throw InputError("file " + quote(data.name()) + " is empty: no data block was read");
  const std::string& line = data.line(static_cast<std::size_t>(w.LINEHD - 1));
  std::string why;
  if (base::is_blank(line)) why = "it is blank";
  else if (base::trim(line).front() == ';') why = "it is a comment (a comment line is passed over only among the point lines)";
  else {
    const std::string_view t = base::trim(line);
    why = "its first word, " + quote(t.substr(0, t.find(' '))) + ", has a single character";
  }
  throw InputError("file " + quote(data.name()) + ", line " + std::to_string(w.LINEHD) +
                   ": no data block was read: the first line must be the header, the names of the "
                   "input species the points give (as \"NACLIN H2OIN\"), but " + why);
}

// The data end at the first blank or comment line where a block's header is due (or at a
// header of a single character); lines after it are not read. When any of them holds more than
// a comment (a second block after a separating blank line, say), the run says how many were
// left unread.
void unread_lines_warning(const TextFile& data, int blocks) {
  const DriverWork& w = dw();
  if (w.LINEHD < 1 || data.at_end()) return;
  int unread = 0;
  bool content = false;
  for (std::size_t i = static_cast<std::size_t>(w.LINEHD); i < data.line_count(); ++i) {
    const std::string_view t = base::trim(data.line(i));
    if (t.empty()) continue;
    ++unread;
    if (t.front() != ';') content = true;
  }
  if (!content) return;
  write_warnings({"line " + std::to_string(w.LINEHD) + ": " + std::to_string(unread) +
                  " lines after the end of block " + std::to_string(blocks) + " were not read (file " +
                  quote(data.name()) + "; a blank or comment line, or a first word of one character, " +
                  "where a block's header is due ends the data)"});
}

// A header name that is not an input species of the model is passed over by the speciation:
// refused when the block's points carry an amount of it (their solutions would be computed
// without it).
void check_components(const TextFile& data) {
  const DriverWork& w = dw();
  for (int k = 1; k <= w.NCMP; ++k) {
    bool known = false;
    for (int i = 1; i <= w.NINP && !known; ++i) known = w.CMPNMS(k) == w.INNAMS(i);
    if (known) continue;
    bool carried = false;
    for (int p = 1; p <= w.NPT && !carried; ++p) carried = w.CPT(p, k) != 0.0;
    if (!carried) continue;
    std::string inputs;
    for (int i = 1; i <= w.NINP; ++i) inputs += " " + std::string(base::trim(w.INNAMS(i).view()));
    throw InputError("file " + quote(data.name()) + ", line " + std::to_string(w.LINEHD) +
                     ": the header names " + quote(w.CMPNMS(k).view()) +
                     ", which is not an input species of the chemistry model " +
                     quote(model_file_name()) + " (its input species:" + inputs +
                     "); the points would be computed without it");
  }
}

// The species of a diffusing entity are looked for among the liquid species of every point:
// a name that is none of the model's water, neutral aqueous and ionic species matches nothing,
// and the entity's diffusivity would be the floor value of 1e-12 m2/s at every point.
void check_entities(const TextFile& data) {
  const DriverWork& w = dw();
  for (int e = 1; e <= w.NENT; ++e)
    for (int m = 1; m <= w.NENTC(e); ++m) {
      const base::C16& name = w.ENTNAM(m, e);
      bool known = false;
      for (int i = 1; i <= w.NSELSP && !known; ++i) known = w.SELNMS(i) == name;
      if (known) continue;
      std::string species, same;
      for (int i = 1; i <= w.NSELSP; ++i) {
        const std::string s(base::trim(w.SELNMS(i).view()));
        species += " " + s;
        if (base::upper(s) == base::upper(std::string(base::trim(name.view())))) same = s;
      }
      throw InputError("file " + quote(data.name()) + ", line " + std::to_string(w.LINENT(e)) +
                       ": diffusing entity " + std::to_string(e) + " names " + quote(name.view()) +
                       ", which is not a water, neutral aqueous or ionic species of the chemistry "
                       "model " + quote(model_file_name()) + " (its water, neutral aqueous and ionic "
                       "species:" + species + "; names are compared exactly" +
                       (same.empty() ? std::string() : ": did you mean " + quote(same) + "?") + ")");
    }
}

void dialogue() {
  DriverWork& w = dw();
  con_write(" What are we calculating? ");
  con_write(" 1 - Conductivity; 2 - Viscosity; 3 - Self-diffusivity ");
  con_write(" Type 1 or 2 or 3 ");
  w.IPROP = con_read_int("the property (1, 2 or 3)");
  if (w.IPROP < 1 || w.IPROP > 3)
    throw InputError("console: the property code " + std::to_string(w.IPROP) +
                     " is not 1, 2 or 3");
  con_write(" What is the input file? ");
  const std::string typed = con_read_line("the input file name");
  // The name is kept to 16 characters; a longer one would open another file (or none) and
  // name another chemistry model.
  if (base::trim(typed).size() > 16)
    throw InputError("console: the input file name \"" + std::string(base::trim(typed)) +
                     "\" is longer than 16 characters");
  // The name is taken without the blanks typed around it: a file name with leading blanks is
  // almost always a slip at the console, and the model's name follows from it.
  w.FNAME = base::trim(typed);
  if (w.IPROP == 3) con_write(" 0: prediction; 1: regression; 2: prediction with external parameters ");
  else con_write(" 1: regression; 2: prediction with external parameters ");
  w.MODE = ask_range("the mode (0, 1 or 2)", 0, 2, " Invalid number.");
  w.NBIP = 0;
  if (w.MODE == 1) {
    con_write(" Number of binary interaction parameters ");
    // A count beyond the fit's parameter limit (33 is a form of its own) is asked again.
    while (true) {
      w.NBIP = con_read_int("the number of binary interaction parameters");
      if (w.NBIP == 33 || (w.NBIP >= -kMaxPar && w.NBIP <= kMaxPar)) break;
      con_write(" Invalid number.");
    }
  }
}

void setup(TextFile& data) {
  DriverWork& w = dw();
  load_model();
  GETSOL();
  if (w.NSOLV < 1)
    throw InputError("file \"LIMCON.DAT\": no solvent of the model has a table entry");
  RDVPUR();
  RDVSOL();
  SPCSEL(w.NSPEC, {w.SPNAMS.data(), kMaxSpec}, {w.SPTYPE.data(), kMaxSpec},
         {w.SPCHRG.data(), kMaxSpec}, w.NSELSP, {w.SELNMS.data(), kMaxLiq},
         {w.SELCHG.data(), kMaxLiq});
  RDCONP();
  // The solvent list of the viscosity and self-diffusivity models is gathered before their
  // external parameter files are read.
  auto solvent_list = [&] {
    w.NSLST = SOLLST(w.IPROP, w.NSPEC, {w.SPTYPE.data(), kMaxSpec}, {w.SPCHRG.data(), kMaxSpec},
                     {w.SLCHG.data(), kMaxLiq}, {w.SLIDX.data(), kMaxLiq},
                     {w.SLAMW.data(), kMaxLiq});
  };
  if (w.IPROP == 1) {
    RDLIMC();
    RDBINP();
  } else if (w.IPROP == 2) {
    RDLIMV();
    RDLIMB();
    solvent_list();
    if (w.MODE != 0) RDVISP();
  } else {
    RDLIMC();
    solvent_list();
    if (w.MODE != 0) RDDIFP();
  }
  if (w.IPROP != 1 && w.VISTAB.size() == 0) w.VISTAB.resize(kMaxSolv, kMaxSolv, kMaxLiq, kMaxLiq, 9);
  // Size parameters of the selected species.
  Table<int, 1> idum(kMaxSpec);
  SPCMAP(w.NSPEC, {w.SPNAMS.data(), kMaxSpec}, {idum.data(), kMaxSpec}, {w.RLIM.data(), kMaxSpec},
         w.NSELSP, {w.SELNMS.data(), kMaxLiq}, {w.SPMAP.data(), kMaxLiq});
  for (int i = 1; i <= w.NSELSP; ++i) {
    if (std::fabs(w.SELCHG(i)) < static_cast<double>(0.001f)) w.SPMAP(i) = 1.0;
    if (std::fabs(w.SPMAP(i)) < static_cast<double>(1e-4f)) w.SPMAP(i) = 1.0;
  }
  w.SLVNM1 = base::C16();
  w.SLVNM2 = base::C16();
  if (w.MODE == 1 && (w.IPROP == 1 || w.IPROP == 2)) {
    if (w.NSOLV == 1) {
      w.ISOLV1 = w.ISOLV2 = 1;
    } else {
      con_write(" Select solvent among the list:");
      write_pair_list(true);
      const int n = ask_range("the solvent pair", 1, pair_count(true), " Invalid number.");
      pair_of(n, true, w.ISOLV1, w.ISOLV2);
    }
    w.SLVNM1 = w.SOLNMS(w.ISOLV1);
    w.SLVNM2 = w.SOLNMS(w.ISOLV2);
  }
  // The run's files.
  set_carriage_control(true);
  if (base::units().open(kReportUnit, run_path("TARVEN.OUT"), base::OpenStatus::Replace) != 0)
    throw InputError("cannot create the report \"TARVEN.OUT\"");
  // Entries of the pair files that the run passes over, said before the first block.
  write_warnings(lim_file_warnings());
  if (w.IPROP == 1) write_warnings(pair_file_warnings(1));
  else if (w.IPROP == 2 && w.MODE != 0) write_warnings(pair_file_warnings(2));
  data = TextFile::load(run_path(base::trim(w.FNAME.view())),
                        std::string(base::trim(w.FNAME.view())));
  if (w.IPROP == 3) PRTCTL(1, kReportUnit);
  if (w.IPROP == 3 && w.MODE != 0) write_warnings(pair_file_warnings(3));
  if (base::units().open(kScratchUnit, run_path("temp.oue"), base::OpenStatus::Replace) != 0)
    throw InputError("cannot create \"temp.oue\"");
}

// Mixing-rule questions of a conductivity or viscosity regression; appends to X.
void mixing_rule_choice(std::string_view heading) {
  DriverWork& w = dw();
  con_write(heading);
  write_pair_list(false);
  const int n = ask_range("the solvent pair of the mixing rule", 1, pair_count(false),
                          " Invalid number.");
  pair_of(n, false, w.IMSV1, w.IMSV2);
  con_write(" 1. Adjusting p0 only");
  con_write(" 2. adjusting p0 and g0");
  con_write(" 3. adjusting p0 and p1");
  con_write(" 4. adjusting p0, p1, g0, and g1");
  w.IMIXOPT = ask_range("the mixing-rule option", 1, 4, " Must be 1-4.");
}

void append(std::vector<double>& X, double v) {
  if (static_cast<int>(X.size()) >= kMaxPar)
    throw InputError("the fit would have more than " + std::to_string(kMaxPar) + " parameters");
  X.push_back(v);
}

void append_mixing(std::vector<double>& X, double p0, double p1, double g0, double g1) {
  switch (dw().IMIXOPT) {
    case 1: append(X, p0); break;
    case 2: append(X, p0); append(X, g0); break;
    case 3: append(X, p0); append(X, p1); break;
    default: append(X, p0); append(X, p1); append(X, g0); append(X, g1); break;
  }
}

struct Bracket {
  double T1 = 0, T2 = 0;
  bool bracket = false;
};

// Parameter-independent quantities of point p.
void precompute(int p, BlockNotes& notes) {
  DriverWork& w = dw();
  TransportLink& tl = transport_link();
  con_write("+ Ion data are being generated for data point no." + base::fmt_I(p, 4));
  const double T = w.TPT(p);
  const int ns = w.NSOLV;
  double vol[kMaxSolv] = {}, vol1[kMaxSolv] = {}, vol2[kMaxSolv] = {};
  tl.slvden(T, vol);
  Bracket b;
  // Outside the range of the pair parameters a predicted conductivity is bracketed at its
  // limits. A fit brackets nothing: its trial parameters are the ones being fitted, they hold at
  // every temperature of the data, and a bracket would mix them with the file's values at the
  // second bracket temperature; each point is evaluated at its own temperature.
  if (w.IPROP == 1 && w.MODE != 1 && (T < w.TMINB || T > w.TMAXB)) {
    b.bracket = true;
    if (T < w.TMINB) b.T1 = w.TMINB, b.T2 = w.TMINB + 1.0;
    else b.T1 = w.TMAXB, b.T2 = w.TMAXB - 1.0;
    tl.slvden(b.T1, vol1);
    tl.slvden(b.T2, vol2);
  }
  double vis[kMaxSolv] = {}, vis1[kMaxSolv] = {}, vis2[kMaxSolv] = {};
  SOLVIS(T, vis);
  if (b.bracket) {
    SOLVIS(b.T1, vis1);
    SOLVIS(b.T2, vis2);
  }
  const double P = (w.IPROP == 1 || w.MODE != 1) ? start_pressure(T) : 100.0;
  Table<double, 1> x(kMaxComp);
  for (int k = 1; k <= w.NCMP; ++k) x(k) = w.CPT(p, k);
  SpecResult r;
  double orp = 0.0;
  int ifail = 0;
  SPECPT(0, orp, w.NCMP, {w.CMPNMS.data(), kMaxComp}, T, P, {x.data(), kMaxComp}, 0, r, ifail);
  if (ifail != 0) throw RunFailed("the speciation of " + point_where(notes, p) + " failed");
  w.GAMWPT(p) = w.NSPEC > 0 && w.SPTYPE(1) == 1 ? r.act(1) : 0.0;
  int nout = 0;
  IONLST(r, nout, {&w.IONNMS(1, p), kMaxLiq}, {&w.IONCPT(1, p), kMaxLiq},
         {&w.IONZPT(1, p), kMaxLiq});
  w.NIONPT(p) = nout;
  const base::C16* names = &w.IONNMS(1, p);
  const double* conc = &w.IONCPT(1, p);
  const double* z = &w.IONZPT(1, p);
  // Salt-free solvent fractions.
  double xs[kMaxSolv] = {}, S = 0.0;
  for (int s = 1; s <= ns; ++s) {
    for (int i = 1; i <= nout; ++i)
      if (names[i - 1] == w.SOLNMS(s)) {
        xs[s - 1] = conc[i - 1];
        break;
      }
    S += xs[s - 1];
  }
  if (!(S > 0.0)) throw InputError(point_where(notes, p) + " holds none of the solvents");
  for (int s = 0; s < ns; ++s) xs[s] /= S;
  const double eps = tl.mixeps(T, xs, vol);
  const double eta = tl.mixvis(T, xs, vol, vis, w.VSOLP, w.VSOLG);
  if (w.IPROP == 1) {
    w.EPSPT(p) = eps;
    w.VISPT0(p) = eta;
    for (int s = 1; s <= ns; ++s) {
      w.XSOLPT(s, p) = xs[s - 1];
      w.DSOLPT(s, p) = vol[s - 1];
    }
    Table<double, 2> laml(kMaxLiq, kMaxSolv);
    tl.conlim(T, nout, names, z, laml);
    for (int i = 1; i <= kMaxLiq; ++i)
      for (int s = 1; s <= kMaxSolv; ++s) w.LAMLPT(i, s, p) = laml(i, s);
    tl.conion(T, nout, names, z, xs, vol, w.CPARP, w.CPARG, laml, &w.LAM0PT(1, p));
    for (int i = 1; i <= nout; ++i) w.SPMAPPT(i, p) = w.SPMAP(i);
    if (b.bracket) {
      w.AUX1PT(p) = tl.mixeps(b.T1, xs, vol1);
      w.AUX3PT(p) = tl.mixeps(b.T2, xs, vol2);
      w.AUX2PT(p) = tl.mixvis(b.T1, xs, vol1, vis1, w.VSOLP, w.VSOLG);
      w.AUX4PT(p) = tl.mixvis(b.T2, xs, vol2, vis2, w.VSOLP, w.VSOLG);
      Table<double, 2> l1(kMaxLiq, kMaxSolv), l2(kMaxLiq, kMaxSolv);
      tl.conlim(b.T1, nout, names, z, l1);
      tl.conlim(b.T2, nout, names, z, l2);
      tl.conion(b.T1, nout, names, z, xs, vol1, w.CPARP, w.CPARG, l1, &w.LAM0P2(1, p));
      tl.conion(b.T2, nout, names, z, xs, vol2, w.CPARP, w.CPARG, l2, &w.LAM0P3(1, p));
    }
    CONBIP(nout, conc, z, ns, xs, b.bracket ? b.T1 : T, w.BINTAB, &w.SPMAPPT(1, p),
           &w.BIPPT(1, 1, p), &w.BIPPT3(1, 1, p));
    if (b.bracket)
      CONBIP(nout, conc, z, ns, xs, b.T2, w.BINTAB, &w.SPMAPPT(1, p), &w.BIPPT2(1, 1, p),
             &w.BIPPT3(1, 1, p));
  } else if (w.IPROP == 2) {
    Table<double, 2> bc(kMaxLiq, kMaxSolv);
    tl.visbco(T, nout, names, bc);
    for (int i = 1; i <= nout; ++i)
      for (int s = 1; s <= ns; ++s) w.VBCPT(i, p, s) = bc(i, s);
  } else {
    Table<double, 2> dl(kMaxLiq, kMaxSolv);
    Table<double, 1> rent(kMaxLiq);
    for (int i = 1; i <= nout; ++i) rent(i) = w.SPMAP(i);
    tl.diflim(T, nout, names, dl, rent.data());
    for (int i = 1; i <= nout; ++i) {
      w.SPMAPPT(i, p) = rent(i);
      for (int s = 1; s <= ns; ++s) w.DLIMPT(i, p, s) = dl(i, s);
    }
    if (!DIFSPC(p, w.NCMP, {w.CMPNMS.data(), kMaxComp}, T, P, {conc, kMaxLiq}))
      notes.entity_fallback.push_back(p);
  }
}

// Limiting data the block's points rely on: an ion present at a point without an entry in
// "LIMCON.DAT" for a solvent of the run, and points outside the temperatures of an entry.
void limiting_data_notes(BlockNotes& notes) {
  const DriverWork& w = dw();
  if (w.IPROP != 1 && w.IPROP != 3) return;
  struct Range {
    int first = 0, count = 0;
  };
  std::vector<std::string> missing;  // "ION in SOLVENT"
  std::vector<std::pair<std::pair<int, int>, Range>> outside;  // (species, solvent) -> points
  for (int p = 1; p <= w.NPT; ++p)
    for (int i = 1; i <= w.NIONPT(p); ++i) {
      if (!(w.IONCPT(i, p) > 0.0) || std::fabs(w.IONZPT(i, p)) < 0.01) continue;
      const int j = model_species_index(w.IONNMS(i, p));
      if (j == 0) continue;
      for (int l = 1; l <= w.NSOLV; ++l) {
        if (lim_entry_line(w.SPNAMS(j).view(), w.SOLNMS(l).view()) == 0) {
          const std::string m = quote(w.SPNAMS(j).view()) + " in " + std::string(base::trim(w.SOLNMS(l).view()));
          if (std::find(missing.begin(), missing.end(), m) == missing.end()) missing.push_back(m);
          continue;
        }
        const int n = w.NTLIM(j, l);
        if (n < 1) continue;  // composed from its constituents
        const double lo = w.TLIM(1, j, l) + static_cast<double>(273.15f) - 0.01;
        const double hi = w.TLIM(n, j, l) + static_cast<double>(273.15f) + 0.01;
        if (w.TPT(p) >= lo && w.TPT(p) <= hi) continue;
        auto it = std::find_if(outside.begin(), outside.end(),
                               [&](const auto& e) { return e.first == std::pair{j, l}; });
        if (it == outside.end()) {
          outside.push_back({{j, l}, Range{p, 0}});
          it = outside.end() - 1;
        }
        ++it->second.count;
      }
    }
  const char* what = w.IPROP == 1 ? "limiting conductance" : "limiting data";
  for (const std::string& m : missing)
    notes.warnings.push_back("the ion " + m + " has no entry in \"LIMCON.DAT\": the points of block " +
                             std::to_string(notes.block) + " are computed without its " + what);
  for (const auto& [key, r] : outside) {
    const auto [j, l] = key;
    const int n = w.NTLIM(j, l);
    notes.warnings.push_back(
        point_where(notes, r.first) + " at " + std::string(base::trim(base::fmt_F(w.TPT(r.first) - 273.15, 10, 2))) +
        " C" + (r.count > 1 ? " and " + std::to_string(r.count - 1) + " more of the block lie" : std::string(" lies")) +
        " outside the temperatures of the \"LIMCON.DAT\" entry of " + quote(w.SPNAMS(j).view()) +
        " in " + std::string(base::trim(w.SOLNMS(l).view())) + " (line " +
        std::to_string(lim_entry_line(w.SPNAMS(j).view(), w.SOLNMS(l).view())) + ", " +
        shown_number(w.TLIM(1, j, l)) + " to " + shown_number(w.TLIM(n, j, l)) +
        " C): its values there are extrapolated");
  }
}

// A prediction takes the pair parameters of every cation-anion pair at the block's points
// from "BINPAR.DAT", "VISPAR.DAT" or "DIFPAR.DAT"; a pair the file holds no entry for gets
// parameters 0 (self-diffusivity: the species' own sizes).
void pair_entry_notes(BlockNotes& notes) {
  const DriverWork& w = dw();
  if (w.MODE != 2) return;
  // Only pairs whose ions both count at some point are named: the trace ions of water's own
  // dissociation in a neutral salt solution (H+, OH-) add nothing the user could see.
  std::string missing;
  for (const auto& pair : significant_pairs())
    if (pair_entry_missing(w.IPROP, pair.first, pair.second))
      missing += (missing.empty() ? "" : ", ") + std::string("(") + pair.first + ", " + pair.second + ")";
  if (!missing.empty())
    notes.warnings.push_back(std::string(w.IPROP == 1 ? "\"BINPAR.DAT\"" : w.IPROP == 2 ? "\"VISPAR.DAT\"" : "\"DIFPAR.DAT\"") +
                             " holds no entry for the cation-anion pairs " + missing + " of block " +
                             std::to_string(notes.block) +
                             (w.IPROP == 3 ? ": each species of them takes its own size (\"LIMCON.DAT\") next "
                                             "to the other"
                                           : ": their parameters are 0"));
}

// Block notes on the report's fields that are not finite numbers (filled with asterisks).
void not_finite_notes(const NotFinite& bad, BlockNotes& notes) {
  if (bad.parameters)
    notes.warnings.push_back("a fitted parameter of block " + std::to_string(notes.block) +
                             " is not a finite number: its field shows asterisks");
  for (int p : bad.points)
    notes.warnings.push_back("the calculated value of " + point_where(notes, p) +
                             " is not a finite number: its fields show asterisks, and its "
                             "deviation is left out of the average");
}

// Block notes on the points: those without a measured value, and those whose entity
// fractions were not computed.
void point_notes(BlockNotes& notes) {
  const DriverWork& w = dw();
  int unmeasured = 0;
  for (int p = 1; p <= w.NPT; ++p)
    if (!point_measured(p)) ++unmeasured;
  if (unmeasured == w.NPT && w.NPT > 0)
    notes.warnings.push_back("no point of block " + std::to_string(notes.block) +
                             " has a measured value (a measured value of 0 means none): the block "
                             "has no deviations");
  else if (unmeasured > 0)
    notes.warnings.push_back(std::to_string(unmeasured) + " of the " + std::to_string(w.NPT) +
                             " points of block " + std::to_string(notes.block) +
                             " have no measured value (a measured value of 0 means none): their "
                             "deviation is shown as 0, and the average deviation divides by all " +
                             std::to_string(w.NPT) + " points");
  for (int p : notes.entity_fallback)
    notes.warnings.push_back(
        "the speciation of the slightly richer solution of " + point_where(notes, p) +
        " failed: its entity fractions are not computed; every species of each diffusing "
        "entity is taken to carry the whole entity");
}

// Measured self-diffusivities the run takes otherwise than they may be meant: a negative value
// counts as none (the entity is left out of the point's deviation and of the fit), and a value
// far outside the self-diffusivities of liquids is most likely written for another diffusivity
// code. Each kind is said once per entity, at its first point, with the number of further
// points.
void diffusivity_notes(BlockNotes& notes) {
  const DriverWork& w = dw();
  if (w.IPROP != 3) return;
  constexpr double kLow = 1e-13, kHigh = 1e-7;  // m2/s
  auto code_text = [](int code) {
    return code == 1 ? std::string("1 (times 1e-9)")
                     : code == 2 ? std::string("2 (times 1e-5)")
                                 : std::to_string(code) + " (as written, in m2/s)";
  };
  auto more = [](int n) {
    return n > 1 ? " and " + std::to_string(n - 1) + " more point" + (n > 2 ? "s" : "") + " of the block" : std::string();
  };
  for (int e = 1; e <= w.NENT; ++e) {
    int neg_first = 0, neg_count = 0, out_first = 0, out_count = 0;
    for (int p = 1; p <= w.NPT; ++p) {
      const double d = w.DEXP(p, e);
      if (d < 0.0) {
        if (neg_count++ == 0) neg_first = p;
      } else if (d > 0.0 && (d < kLow || d > kHigh)) {
        if (out_count++ == 0) out_first = p;
      }
    }
    if (neg_count > 0)
      notes.warnings.push_back(
          point_where(notes, neg_first) + more(neg_count) + ": the measured diffusivity of entity " +
          std::to_string(e) + " is negative (" + shown_number(w.DEXP(neg_first, e)) +
          " m2/s): a value of 0 or less counts as none, so the entity is left out of the point's "
          "deviation and of the fit, and the table shows its calculated value alone");
    if (out_count > 0) {
      const int p = out_first, code = w.IDIFPT(p);
      const double raw = w.DEXP(p, e) / diffusivity_factor(code);
      std::string instead;
      for (int c : {1, 2, 0}) {
        if (c == code || (c == 0 && code != 1 && code != 2)) continue;
        const double v = raw * diffusivity_factor(c);
        if (v >= kLow && v <= kHigh) {
          instead = "; with diffusivity code " + code_text(c) + " it would be " + shown_number(v) + " m2/s";
          break;
        }
      }
      notes.warnings.push_back(
          point_where(notes, p) + more(out_count) + ": the measured diffusivity of entity " +
          std::to_string(e) + ", " + shown_number(raw) + " with diffusivity code " + code_text(code) +
          ", is " + shown_number(w.DEXP(p, e)) + " m2/s, outside " + shown_number(kLow) + " to " +
          shown_number(kHigh) + " m2/s, where self-diffusivities of liquids lie" + instead +
          " (code 1: the values in 1e-9 m2/s; code 2: in 1e-5 m2/s; other codes: in m2/s)");
    }
  }
}

// The name of parameter i of the fit vector, as the warnings call it.
std::string parameter_name(int i) {
  const DriverWork& w = dw();
  const int pairs = std::abs(w.NPAIRS);
  if (i <= w.NXBASE && pairs > 0) {
    const int k = (i - 1) % pairs + 1, j = (i - 1) / pairs + 1;
    return "parameter " + std::to_string(j) + " of the pair (" +
           std::string(base::trim(w.PAIRA(k).view())) + ", " +
           std::string(base::trim(w.PAIRB(k).view())) + ")";
  }
  if (w.IPROP == 2 && i <= w.NXBASE + w.NBPAR) return "B parameter " + std::to_string(i - w.NXBASE);
  return "mixing-rule parameter " + std::to_string(i - w.NXBASE - (w.IPROP == 2 ? w.NBPAR : 0));
}

// The calculated values of the block's points, as the last REGFUN left them.
std::vector<double> calculated_values() {
  const DriverWork& w = dw();
  std::vector<double> v;
  for (int p = 1; p <= w.NPT; ++p) {
    if (w.IPROP == 3) {
      for (int e = 1; e <= w.NENT; ++e) v.push_back(w.DCAL(p, e));
    } else {
      v.push_back(w.YCAL(p));
      v.push_back(w.YCAL2(p));
    }
  }
  return v;
}

// The change of the calculated values with each parameter of X, by central differences of a
// small step (REGFUN run with its echo off; the caller evaluates its own vector again after).
// A parameter whose step changes the values by less than a millionth of their size (a
// temperature coefficient at a block's single temperature, which multiplies T - 298.15 of a few
// millionths) would show only rounding in its column: its step grows a hundredfold at a time
// until the change stands clear of the rounding, so that proportional columns are seen as such.
// FLAT (when given) receives, per parameter, whether its first, smallest step left every
// calculated value exactly as it was: the model does not depend on the parameter there.
std::vector<std::vector<double>> sensitivities(std::vector<double> X, std::vector<bool>* flat = nullptr) {
  const DriverWork& w = dw();
  const int N = static_cast<int>(X.size()), M = w.NPT;
  std::vector<double> F(static_cast<std::size_t>(M));
  auto eval = [&]() {
    REGFUN({X.data(), N}, M, N, {F.data(), M});
    return calculated_values();
  };
  set_regfun_echo(false);
  std::vector<std::vector<double>> cols;
  if (flat) flat->assign(static_cast<std::size_t>(N), false);
  for (int i = 0; i < N; ++i) {
    const double x0 = X[static_cast<std::size_t>(i)];
    double h = 1e-4 * std::max(std::fabs(x0), 1e-2);
    std::vector<double> up;
    for (int widen = 0; widen < 6; ++widen, h *= 100.0) {
      X[static_cast<std::size_t>(i)] = x0 + h;
      up = eval();
      X[static_cast<std::size_t>(i)] = x0 - h;
      const std::vector<double> down = eval();
      bool clear = false;
      if (widen == 0 && flat) (*flat)[static_cast<std::size_t>(i)] = up == down;
      for (std::size_t k = 0; k < up.size(); ++k) {
        clear = clear || std::fabs(up[k] - down[k]) > 1e-6 * std::max(std::fabs(up[k]), std::fabs(down[k]));
        up[k] = (up[k] - down[k]) / (2.0 * h);
      }
      if (clear) break;
    }
    X[static_cast<std::size_t>(i)] = x0;
    cols.push_back(std::move(up));
  }
  set_regfun_echo(true);
  return cols;
}

// Checks of a fit from the start vector X0 to the fitted X: a parameter that changes the
// calculated values neither at the start nor at the end does not enter the model (its reported
// value is its start value), and two parameters that change them in the same proportions at
// both cannot be determined apart by the block's data.
void fit_notes(const std::vector<double>& X0, const std::vector<double>& X, BlockNotes& notes) {
  const DriverWork& w = dw();
  const int N = static_cast<int>(X.size()), M = w.NPT;
  if (N < 1 || M < 1) return;
  std::vector<bool> flat_end;
  const auto start = sensitivities(X0), end = sensitivities(X, &flat_end);
  auto norm = [](const std::vector<double>& c) {
    double s = 0.0;
    for (double v : c) s += v * v;
    return std::sqrt(s);
  };
  auto enters = [&](int i) {
    return norm(start[static_cast<std::size_t>(i - 1)]) > 0.0 ||
           norm(end[static_cast<std::size_t>(i - 1)]) > 0.0;
  };
  const int pairs = std::abs(w.NPAIRS);
  const int npp = pairs > 0 ? w.NXBASE / pairs : 0;
  // Pairs none of whose parameters has an effect.
  std::vector<bool> said(static_cast<std::size_t>(N), false);
  for (int k = 1; k <= pairs && npp > 0; ++k) {
    bool any = false;
    for (int j = 1; j <= npp; ++j) any = any || enters(k + pairs * (j - 1));
    if (any) continue;
    for (int j = 1; j <= npp; ++j) said[static_cast<std::size_t>(k + pairs * (j - 1) - 1)] = true;
    notes.warnings.push_back(
        "the pair (" + std::string(base::trim(w.PAIRA(k).view())) + ", " +
        std::string(base::trim(w.PAIRB(k).view())) +
        ") has no effect on the calculated values: its parameters are reported at their start "
        "values. The species offered for the pairs are those of the speciation of point 1 of "
        "block " + std::to_string(notes.block) + " (line " + std::to_string(w.LINEPT(1)) + " of " +
        quote(notes.file) + ")");
  }
  for (int i = 1; i <= N; ++i) {
    if (said[static_cast<std::size_t>(i - 1)] || enters(i)) continue;
    const bool no_entry =
        i <= w.NXBASE && pairs > 0 &&
        std::find(notes.pairs_without_entry.begin(), notes.pairs_without_entry.end(), (i - 1) % pairs + 1) !=
            notes.pairs_without_entry.end();
    notes.warnings.push_back(parameter_name(i) +
                             " does not enter the model (the calculated values do not change "
                             "with it): it is reported at its start value" +
                             (w.IPROP == 2 && i <= w.NXBASE
                                  ? (no_entry ? std::string("; the pair has no entry in \"VISPAR.DAT\", and "
                                                            "without one the model uses parameter 1 alone")
                                              : std::string("; the form code of the pair's entry in "
                                                            "\"VISPAR.DAT\" decides which parameters the "
                                                            "model uses"))
                                  : std::string()));
  }
  // A parameter that changes the values at its start but ends where they no longer depend on
  // it (a size below the floor of the self-diffusivity model, which takes it as 0.001 angstrom,
  // say) has reached a flat stretch of the objective: its reported value is one point of that
  // stretch, not a result of the data.
  for (int i = 1; i <= N; ++i) {
    if (said[static_cast<std::size_t>(i - 1)] || !enters(i) || !flat_end[static_cast<std::size_t>(i - 1)]) continue;
    const bool pair = i <= w.NXBASE, size = w.IPROP == 3 && pair;
    const std::string file = w.IPROP == 1 ? "\"BINPAR.DAT\"" : w.IPROP == 2 ? "\"VISPAR.DAT\"" : "\"DIFPAR.DAT\"";
    notes.warnings.push_back(
        parameter_name(i) + " is not determined by the data: the fit ended at " +
        shown_number(X[static_cast<std::size_t>(i - 1)]) +
        ", where the calculated values do not change with it" +
        (size ? std::string(" (a pair size below 0.001 angstrom is taken as 0.001), and its reported "
                            "value is no result of the data. The calculated values then rest on the "
                            "ion sizes (radii, angstrom) of \"LIMCON.DAT\"; the pair's entry in " +
                            file + " is the fit's start value")
              : ", and its reported value is no result of the data" +
                    (pair ? "; the pair's entry in " + file + " is the fit's start value" : std::string())));
  }
  bool one_temperature = true;
  for (int p = 2; p <= M; ++p) one_temperature = one_temperature && w.TPT(p) == w.TPT(1);
  // Parameters a and b of one set of columns change the values in the same proportions.
  auto proportional = [&](const std::vector<std::vector<double>>& cols, int a, int b) {
    const auto& ca = cols[static_cast<std::size_t>(a - 1)];
    const auto& cb = cols[static_cast<std::size_t>(b - 1)];
    const double na = norm(ca), nb = norm(cb);
    if (!(na > 0.0) || !(nb > 0.0)) return false;
    double dot = 0.0;
    for (std::size_t k = 0; k < ca.size(); ++k) dot += ca[k] * cb[k];
    return 1.0 - std::fabs(dot) / (na * nb) <= 1e-8;
  };
  for (int a = 1; a <= N; ++a)
    for (int b = a + 1; b <= N; ++b) {
      if (!proportional(start, a, b) || !proportional(end, a, b)) continue;
      notes.warnings.push_back(
          "the data of block " + std::to_string(notes.block) + " cannot determine " +
          parameter_name(a) + " and " + parameter_name(b) +
          " apart: they change the calculated values in the same proportions" +
          (one_temperature ? "; the block holds one temperature (" +
                                 std::string(base::trim(base::fmt_F(w.TPT(1), 10, 2))) +
                                 " K), which determines no temperature dependence"
                           : std::string()));
    }
}

// A fit converged when its parameters met their criterion (bit 1 of INFER: the last step
// changed none of them in its first 7 significant digits) or its gradient vanished (bit 4). A
// fit that returns an error, or that stops on the sum-of-squares criterion alone (a relative
// change of the sum below 1e-6, which small residuals meet at every step), returns parameters
// that may still be far from the best ones while the report looks like that of a converged fit.
void fit_stop_note(int infer, int ier, double digits, BlockNotes& notes) {
  if (ier == 0 && (infer & 5) != 0) return;
  std::string why;
  switch (ier) {
    case 38: why = "no parameter changes the calculated values (a trivial solution)"; break;
    case 129:
    case 132: why = "its Jacobian is singular: the block's data cannot determine the parameters"; break;
    case 130: why = "the block gives it no points to fit"; break;
    case 131: why = "its Marquardt parameter exceeded its limit"; break;
    case 133: why = "it used up its 999 evaluations of the calculated values"; break;
    case 0: {
      why = "it stopped on the sum-of-squares criterion alone while the parameters agreed with those of its "
            "previous step to " +
            (digits < 1.0 ? std::string("no significant digit")
                          : "only " + std::to_string(static_cast<int>(digits)) + " significant digits") +
            " (7 asked); a fit started from the values it returned may lower the deviations further";
      // A conductivity fit minimises the sum of the absolute deviations: the residual of a
      // point is the square root of |calculated - measured|, which has no derivative where
      // the two meet, so the parameters never settle to 7 digits.
      if (dw().IPROP == 1)
        why += ". A conductivity fit ends so as a rule: it minimises the sum of the absolute deviations "
               "(S/cm), whose residuals have no derivative where a calculated value meets the measured "
               "one; its parameters serve when the report's deviations are as small as wanted";
      break;
    }
    default: why = "it ended with an error"; break;
  }
  notes.warnings.push_back("the fit of block " + std::to_string(notes.block) + " did not converge (INFER " +
                           std::to_string(infer) + ", IER " + std::to_string(ier) + "): " + why);
}

// The number of a species in the list of the pair dialogue (cations, anions, neutral species).
int dialogue_number(const SpeciesChoice& S, const base::C16& name) {
  for (int k = 1; k <= S.NCAT; ++k)
    if (S.CATNMS(k) == name) return k;
  for (int k = 1; k <= S.NANI; ++k)
    if (S.ANINMS(k) == name) return S.NCAT + k;
  for (int k = 1; k <= S.NNEU; ++k)
    if (S.NEUNMS(k) == name) return S.NCAT + S.NANI + k;
  return 0;
}

std::string trimmed(std::string_view s) { return std::string(base::trim(s)); }

// A fitted viscosity pair without a "VISPAR.DAT" entry for the run's solvent pair: the model
// then takes its form code as 0 and uses its first parameter alone, so that the others do not
// enter; a species paired with itself seldom has an entry. Said when the fit has more than one
// parameter per pair or the two species are the same.
void pair_without_entry_note(const SpeciesChoice& S, int k, int npp, BlockNotes& notes) {
  const DriverWork& w = dw();
  const bool same = w.PAIRA(k) == w.PAIRB(k);
  if (npp <= 1 && !same) return;
  notes.pairs_without_entry.push_back(k);
  notes.warnings.push_back(
      "the pair (" + trimmed(w.PAIRA(k).view()) + ", " + trimmed(w.PAIRB(k).view()) + ") of the pair dialogue (pair " +
      std::to_string(k) + ": species " + std::to_string(dialogue_number(S, w.PAIRA(k))) + " and " +
      std::to_string(dialogue_number(S, w.PAIRB(k))) + " of the list)" +
      (same ? ", a species paired with itself," : "") + " has no entry in \"VISPAR.DAT\" for the solvents " +
      trimmed(w.SLVNM1.view()) + " and " + trimmed(w.SLVNM2.view()) +
      ": the model takes its form code as 0 and uses its parameter 1 alone" +
      (npp > 1 ? ", and its other " + std::to_string(npp - 1) + " parameters do not enter it" : std::string()));
}

// "text", the record as it stands in its file (trailing blanks dropped).
std::string record_text(const std::string& rec) { return "\"" + std::string(base::trim_right(rec)) + "\""; }

// What a viscosity fit leaves for a prediction (mode 2) with its results. The report's record
// of a pair begins with the answer n and holds the n fitted parameters; the model evaluated
// the form code of the pair's "VISPAR.DAT" entry with the numbers of the entry beyond the n
// fitted ones (the ionic-strength cap last) held at their values. The entry that predicts as
// the fit did is therefore the one of the pair table at the fit's parameters: form code and
// every number, given whole where it differs from the report's record. Likewise the fitted B
// parameters b1 (and b2) of an ion are printed without the fixed exponent b3 = -0.023 of the
// form b1 + b2 exp(b3 (T - 273.15 K)), which the "LIMCON.DAT" name record must hold as well.
void viscosity_fit_records(const std::vector<double>& X, BlockNotes& notes) {
  const DriverWork& w = dw();
  if (w.IPROP != 2) return;
  const int N = static_cast<int>(X.size());
  const int pairs = std::abs(w.NPAIRS);
  const int npp = w.NBIP == 33 ? 3 : std::abs(w.NBIP);
  for (int k = 1; k <= pairs && npp > 0 && k * npp <= N; ++k) {
    int i = 0, j = 0;
    for (int a = 1; a <= std::min(w.NSPEC, kMaxLiq) && i == 0; ++a)
      for (int b = a; b <= std::min(w.NSPEC, kMaxLiq) && i == 0; ++b) {
        if ((w.SPTYPE(a) != 2 && w.SPTYPE(a) != 3) || (w.SPTYPE(b) != 2 && w.SPTYPE(b) != 3)) continue;
        if ((w.SPNAMS(a) == w.PAIRA(k) && w.SPNAMS(b) == w.PAIRB(k)) ||
            (w.SPNAMS(a) == w.PAIRB(k) && w.SPNAMS(b) == w.PAIRA(k)))
          i = a, j = b;
      }
    if (i == 0) continue;
    const int code = static_cast<int>(w.VISTAB(w.ISOLV1, w.ISOLV2, i, j, 1));
    // Without an entry the form code is 0, which uses parameter 1 alone as form 1 does.
    const int form = code == 0 ? 1 : code;
    const int count = std::min(std::abs(form) + 1, 8);
    std::vector<double> v;
    for (int m = 1; m <= count; ++m) v.push_back(w.VISTAB(w.ISOLV1, w.ISOLV2, i, j, m + 1));
    bool same = form == w.NBIP;
    for (int m = 1; m <= std::max(count, npp) && same; ++m) {
      const double printed = m <= npp ? X[static_cast<std::size_t>(k + pairs * (m - 1) - 1)] : 0.0;
      const double used = m <= count ? v[static_cast<std::size_t>(m - 1)] : 0.0;
      same = printed == used;
    }
    if (same) continue;
    std::string held;
    for (int m = npp + 1; m <= count; ++m)
      held += (held.empty() ? "" : m == count ? " and " : ", ") +
              (m == count ? "the ionic-strength cap p" + std::to_string(m) : "p" + std::to_string(m));
    const int line = pair_entry_line(2, w.PAIRA(k).view(), w.PAIRB(k).view(), w.SLVNM1.view(), w.SLVNM2.view());
    std::string name_rec = base::C16(w.PAIRA(k)).str() + base::C16(w.PAIRB(k)).str() + w.SLVNM1.str() + w.SLVNM2.str();
    std::string param_rec = base::fmt_I(form, 3);
    for (double x : v) param_rec += base::fmt_G(x, 13, 6);
    notes.warnings.push_back(
        "the parameter record of the pair (" + trimmed(w.PAIRA(k).view()) + ", " + trimmed(w.PAIRB(k).view()) +
        ") above begins with the answer n = " + std::to_string(w.NBIP) + " and holds the " + std::to_string(npp) +
        " fitted parameters alone; the fit evaluated " +
        (line > 0 ? "the form code " + std::to_string(code) + " of the pair's \"VISPAR.DAT\" entry (line " +
                        std::to_string(line) + ")"
                  : std::string("the pair without a \"VISPAR.DAT\" entry (form code 0: parameter 1 alone)")) +
        (held.empty() ? std::string() : ", with " + held + " held at " + (line > 0 ? "their values there" : "0")) +
        ". To predict with the fit (mode 2), the pair's complete entry in \"VISPAR.DAT\" is the name record " +
        record_text(name_rec) + " with the parameter record " + record_text(param_rec) +
        " (the form code in columns 1-3, then " + std::to_string(count) + " numbers in fields of 13 columns)");
  }
  // The B parameters follow the pair parameters, per B species and model species of its name,
  // in the order of their appending.
  if (!(N > w.NXBASE && w.NBPAR > 0 && w.NBSP > 0)) return;
  int pos = w.NXBASE;
  for (int e = 1; e <= w.NBSP; ++e)
    for (int j = 1; j <= w.NSPEC; ++j) {
      if (w.SPNAMS(j) != w.BSPNAM(e) || pos >= N) continue;
      const double b1 = X[static_cast<std::size_t>(pos++)];
      const double b2 = w.IBOPT == 2 && pos < N ? X[static_cast<std::size_t>(pos++)] : 0.0;
      const std::string name = trimmed(w.BSPNAM(e).view());
      const std::string solvent = trimmed(w.SOLNMS(w.ISOLVB).view());
      const int line = lim_entry_line(w.BSPNAM(e).view(), w.SOLNMS(w.ISOLVB).view());
      std::string rec = lim_name_record(w.BSPNAM(e).view(), w.SOLNMS(w.ISOLVB).view());
      if (rec.empty()) {
        rec = base::C16(w.BSPNAM(e)).str();
        rec.resize(53, ' ');
        rec += solvent;
      }
      if (rec.size() < 50) rec.resize(50, ' ');
      rec.replace(20, 30, base::fmt_F(b1, 10, 5) + base::fmt_F(b2, 10, 5) + base::fmt_F(-0.023, 10, 5));
      notes.warnings.push_back(
          "the B coefficient of \"" + name + "\" in " + solvent + " fitted here is B = b1 + b2 exp(b3 (T - 273.15 K)) (L/mol) with b1 = " +
          trimmed(base::fmt_F(b1, 10, 5)) + (w.IBOPT == 2 ? " and b2 = " + trimmed(base::fmt_F(b2, 10, 5)) + " (the line \" B for " + name + "\" above)"
                                                        : " (the line \" B for " + name + "\" above) and b2 = 0") +
          " and the fixed b3 = -0.023. To predict with it (mode 2), b1, b2 and b3 go into columns 21-30, 31-40 and "
          "41-50 of the ion's \"LIMCON.DAT\" name record" +
          (line > 0 ? " (line " + std::to_string(line) + ")" : std::string(" (the file has no entry of it in " + solvent + ")")) +
          ", b3 included: " + record_text(rec));
    }
}

// Parameter vector, fit or evaluation of the block.
std::vector<double> evaluate_block(const SpeciesChoice& S, BlockNotes& notes) {
  DriverWork& w = dw();
  std::vector<double> X;
  w.NXBASE = 0;
  std::vector<double> F(static_cast<std::size_t>(std::max(w.NPT, 1)));
  auto regfun = [&](std::vector<double>& x) {
    if (w.NPT < 1) return;
    REGFUN({x.data(), static_cast<base::idx>(x.size())}, w.NPT, static_cast<int>(x.size()),
           {F.data(), static_cast<base::idx>(F.size())});
  };
  if (w.MODE == 1) {
    const int npp = w.NBIP == 33 ? 3 : std::abs(w.NBIP);
    // A self-diffusivity pair holds 3 parameters and a viscosity pair 8: more would write past
    // their rows of DPAR and VISTAB, so such counts are refused.
    if (w.IPROP == 3 && npp > 3)
      throw InputError("a self-diffusivity pair takes at most 3 parameters");
    if (w.IPROP == 2 && npp > 8) throw InputError("a viscosity pair takes at most 8 parameters");
    if (npp * w.NPAIRS > kMaxPar)
      throw InputError("the fit would have more than " + std::to_string(kMaxPar) + " parameters");
    X.assign(static_cast<std::size_t>(npp * w.NPAIRS), 0.0);
    for (int k = 1; k <= w.NPAIRS; ++k) {
      std::vector<double> P(kMaxPar, 0.0);
      if (w.IPROP != 2) P[0] = 1.0;
      else if (std::abs(w.NBIP) == 4 || std::abs(w.NBIP) == 7) P[3] = static_cast<double>(0.08f);
      int nf = 0;
      RDPARF(w.IPROP, w.PAIRA(k).view(), w.PAIRB(k).view(), w.SLVNM1.view(), w.SLVNM2.view(),
             {P.data(), kMaxPar}, nf);
      if (w.IPROP == 2 && nf == 1) pair_without_entry_note(S, k, npp, notes);
      for (int j = 1; j <= npp; ++j)
        X[static_cast<std::size_t>(k + w.NPAIRS * (j - 1) - 1)] = P[static_cast<std::size_t>(j - 1)];
    }
    w.NXBASE = static_cast<int>(X.size());
    if (w.IPROP == 1 && w.NSOLV > 1) {
      con_write(" Adusting mixing rule for lamda0 in mixed solvent?");
      con_write(" 1: yes; 2: no");
      w.IMIXON = con_read_int("the mixing-rule answer") == 1 ? 1 : 0;
      if (w.IMIXON == 1) {
        std::vector<int> ions;
        for (int i = 1; i <= w.NSELSP; ++i)
          if (std::fabs(w.SELCHG(i)) > static_cast<double>(0.01f)) {
            ions.push_back(i);
            con_write(" " + base::fmt_I(static_cast<int>(ions.size()), 4) + " " +
                      std::string(w.SELNMS(i).view()));
          }
        if (ions.empty()) throw InputError("no ion of the model for a mixing rule");
        con_write(" How many ions (1 or 2): ");
        w.NMIXION = ask_range("the number of ions", 1, 2, " must be 1 or 2.");
        const int nions = static_cast<int>(ions.size());
        for (int k = 1; k <= w.NMIXION; ++k) {
          while (true) {
            con_write(" ion" + base::fmt_I(k, 12) + " : ");
            const int n = ask_range("an ion number", 1, nions, " Invalid number.");
            if (k == 2 && ions[static_cast<std::size_t>(n - 1)] == w.IMIXION(1)) {
              con_plain(" select a different ion.");
              continue;
            }
            w.IMIXION(k) = ions[static_cast<std::size_t>(n - 1)];
            break;
          }
        }
        mixing_rule_choice(" Select solvent pair among the list:");
        for (int m = 1; m <= w.NMIXION; ++m) {
          const int ion = w.IMIXION(m);
          append_mixing(X, w.CPARP(w.IMSV1, w.IMSV2, ion, 1), w.CPARP(w.IMSV1, w.IMSV2, ion, 2),
                        w.CPARG(w.IMSV1, w.IMSV2, ion, 1), w.CPARG(w.IMSV1, w.IMSV2, ion, 2));
        }
      }
    } else if (w.IPROP == 2) {
      con_write(" Adusting B-parameters? ");
      con_write(" 1: yes; 2: no");
      w.NBPAR = 0;
      if (con_read_int("the B-parameter answer") == 1) {
        for (int s = 1; s <= w.NSOLV; ++s)
          con_plain(" " + base::fmt_I(s, 4) + " " + std::string(w.SOLNMS(s).view()));
        con_plain("in which solvent?");
        while (true) {
          w.ISOLVB = con_read_int("the solvent of the B parameters");
          if (w.ISOLVB >= 1 && w.ISOLVB <= w.NSOLV) break;
          con_plain(" wrong solvent!");
        }
        SELPRS(S);
        for (int e = 1; e <= w.NBSP; ++e)
          for (int j = 1; j <= w.NSPEC; ++j) {
            if (w.SPNAMS(j) != w.BSPNAM(e)) continue;
            append(X, w.BVLIM(1, j, w.ISOLVB));
            if (w.IBOPT == 2) append(X, w.BVLIM(2, j, w.ISOLVB));
          }
      }
      w.NBPAR = static_cast<int>(X.size()) - w.NXBASE;
      if (w.NSOLV > 1) {
        con_write(" Adusting mixing rule for solvent?");
        con_write(" 1: yes; 2: no");
        w.IMIXON = con_read_int("the mixing-rule answer") == 1 ? 1 : 0;
        if (w.IMIXON == 1) {
          mixing_rule_choice(" Select among the list:");
          const int a = w.IMSV1, b = w.IMSV2;
          append_mixing(X, w.VSOLP(a, b, 1), w.VSOLP(a, b, 2), w.VSOLG(a, b, 1), w.VSOLG(a, b, 2));
        }
      }
    }
    if (w.NBIP < 0) w.NPAIRS = -w.NPAIRS;
    const std::vector<double> X0 = X;
    const int N = static_cast<int>(X.size());
    {
      const int M = w.NPT;
      const std::size_t n1 = static_cast<std::size_t>(std::max(N, 1));
      std::vector<double> parm(4, 0.0), xjac(static_cast<std::size_t>(kMaxPoints) * n1),
          xjtj(n1 * (n1 + 1) / 2), work(5 * n1 + 2 * F.size() + n1 * (n1 + 1) / 2),
          x1(std::max<std::size_t>(X.size(), 1));
      std::copy(X.begin(), X.end(), x1.begin());
      double ssq = 0.0;
      int infer = 0, ier = 0;
      const float eps = 1e-6f;
      LMFIT([](base::ArrayRef<double, 1> x, int m, int n, base::ArrayRef<double, 1> f) {
              REGFUN(x, m, n, f);
            },
            M, N, 7, eps, eps, 999, 1, {parm.data(), 4}, {x1.data(), N}, ssq,
            {F.data(), std::max(M, 1)}, {xjac.data(), kMaxPoints, std::max(N, 1)}, kMaxPoints,
            {xjtj.data(), static_cast<base::idx>(xjtj.size())},
            {work.data(), static_cast<base::idx>(work.size())}, infer, ier, kReportUnit);
      std::copy_n(x1.begin(), X.size(), X.begin());
      fit_stop_note(infer, ier, work[2], notes);
    }
    fit_notes(X0, X, notes);
    // The report shows the values at the returned parameters.
    regfun(X);
    w.NPAIRS = std::abs(w.NPAIRS);
    viscosity_fit_records(X, notes);
  } else if (w.MODE == 0) {
    std::vector<double> P(kMaxPar, 0.0);
    P[0] = 1.0;
    int nf = 0;
    RDPARF(w.IPROP, w.PAIRA(1).view(), w.PAIRB(1).view(), w.SLVNM1.view(), w.SLVNM2.view(),
           {P.data(), kMaxPar}, nf);
    regfun(X);
  } else if (w.MODE == 2) {
    regfun(X);
  }
  return X;
}

void run(const std::string& dir) {
  base::prefer_zero_pages();  // before the work tables are made
  reset_work();
  reset_databanks();
  set_run_dir(dir);
  set_carriage_control(false);
  ALLWRK(0);
  ALLELEC(0);
  dialogue();
  DriverWork& w = dw();
  TextFile data;
  setup(data);
  if (w.IPROP == 1) {
    w.LAMLPT.resize(kMaxLiq, kMaxSolv, kMaxPoints);
  } else if (w.IPROP == 2) {
    w.VBCPT.resize(kMaxLiq, kMaxPoints, kMaxSolv);
  } else {
    w.DLIMPT.resize(kMaxLiq, kMaxPoints, kMaxSolv);
  }
  for (int block = 1;; ++block) {
    w.CMPNMS(1) = base::C16();
    int iend = 0;
    if (w.IPROP == 3) RDDIFB(data, w.NCMP, iend);
    else RDDATB(data, w.NCMP, iend);
    if (iend == 1) {
      if (block == 1) no_data_block(data);
      unread_lines_warning(data, block - 1);
      if (w.IPROP == 3) PRTCTL(2, kReportUnit);
      return;
    }
    check_components(data);
    if (w.IPROP == 3) check_entities(data);
    BlockNotes notes;
    notes.block = block;
    notes.file = data.name();
    const int npt = std::max(w.NPT, 1);
    if (data::storage_shortcuts().zero_pages) w.IONNMS.resize(kMaxLiq, npt);
    if (w.IPROP == 1) {
      w.BIPPT.resize(kMaxLiq, kMaxLiq, npt);
      w.BIPPT2.resize(kMaxLiq, kMaxLiq, npt);
      w.BIPPT3.resize(kMaxLiq, kMaxLiq, npt);
    }
    // Calculated values of this block's points are computed afresh or not at all.
    for (int p = 1; p <= w.NPT; ++p) {
      w.YCAL(p) = w.YCAL2(p) = 0.0;
      for (int e = 1; e <= kMaxEnt; ++e) w.DCAL(p, e) = 0.0;
    }
    w.NPAIRS = 1;
    SpeciesChoice S;
    if (w.MODE == 1 && w.NPT > 0) {
      Table<double, 1> x(kMaxComp);
      for (int k = 1; k <= w.NCMP; ++k) x(k) = w.CPT(1, k);
      SpecResult r;
      double orp = 0.0;
      int ifail = 0;
      SPECPT(0, orp, w.NCMP, {w.CMPNMS.data(), kMaxComp}, w.TPT(1), 100.0,
             {x.data(), kMaxComp}, 0, r, ifail);
      SELSPC(w.IPROP, r.spvec, S);
      SELPAR(w.IPROP, S);
    }
    for (int p = 1; p <= w.NPT; ++p) precompute(p, notes);
    const std::vector<double> X = evaluate_block(S, notes);
    const NotFinite bad =
        write_block_report({X.data(), static_cast<base::idx>(X.size())}, static_cast<int>(X.size()));
    not_finite_notes(bad, notes);
    limiting_data_notes(notes);
    pair_entry_notes(notes);
    point_notes(notes);
    diffusivity_notes(notes);
    const std::vector<std::string> input = block_input_notes(notes.block, notes.file);
    notes.warnings.insert(notes.warnings.end(), input.begin(), input.end());
    write_warnings(notes.warnings);
    if (block + 1 > kMaxBlocks) {
      if (w.IPROP == 3 || (w.IPROP == 1 && w.NCMP >= 4)) PRTCTL(2, kReportUnit);
      return;
    }
  }
}

}  // namespace

// After a failure the report must not pass for a finished one: its last line says the run
// failed. A run that fails during set-up, before it has created its report, leaves the report
// of an earlier run as it was (the console says why the run failed).
void mark_report_failed(const std::string& why) {
  if (!base::units().is_open(kReportUnit)) return;
  base::units().write(kReportUnit, " *** THE RUN FAILED: " + why);
}

int TARVEN(const std::string& dir) {
  int status = 0;
  std::string why;
  try {
    run(dir);
  } catch (const RunFailed& e) {
    why = e.what();
    error_stream() << " " << why << '\n';
    status = 1;
  } catch (const InputError& e) {
    why = e.what();
    error_stream() << " " << why << '\n';
    status = 1;
  } catch (const base::FatalStop& e) {
    why = std::string(base::trim_right(e.text()));
    status = report_fatal_stop(e);
  } catch (const base::RuntimeFatal& e) {
    why = e.what();
    error_stream() << " " << why << '\n';
    status = 3;
  }
  if (status != 0) mark_report_failed(why);
  if (base::units().close(kReportUnit) != 0) {
    error_stream() << " the report \"TARVEN.OUT\" could not be written completely\n";
    if (status == 0) status = 1;
  }
  base::units().close(kScratchUnit);
  set_carriage_control(false);
  return status;
}

}  // namespace elec
