// The main results report of a solved point: banner, summary lines, dielectric constants,
// kinetics and biological sections, the stream table of inflows and outflows, the activity
// tables and the diffusivity tables, each line to the message file and to the console under
// their own print switches.
//
// The stream table is sized from the report lists (no fixed row limit); a row is matched to its
// own input and model species, also a row whose only value is the second-liquid one; a name
// that fills all 16 characters is matched as a whole.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "reports/report_lines.hpp"
#include "reports/reports.hpp"
#include "services/fatal.hpp"
#include "services/host.hpp"
#include "services/strings.hpp"
#include "services/unitconv.hpp"

namespace {

using data::CENGIN;

// Moles of water in one kilogram of it. The stream table uses it to turn an amount and the water
// amount into molality: 2.0 against 111.0165 of water gives 2.0 * 55.50825 / 111.0165, or 1.0.
constexpr double kWaterMolality = 55.508250191225926;

struct Routes {
  bool file = false, console = false;
  // One line of the same layout to both streams.
  void both(const std::string& line) const {
    if (file) report::to_file({line});
    if (console) report::to_console(line);
  }
  // A format with slashes gives several records, which is why this goes through format_records
  // while both() takes one finished line. The console gets nothing from here, so a caller that
  // wants the text there too must send its own copy.
  void file_records(std::string_view fmt, const std::vector<base::Arg>& args) const {
    if (file) report::to_file(base::format_records(fmt, args));
  }
};

// The result has exactly W characters, cut or blank-filled. The stream table relies on that twice:
// for column alignment, and for the 16-character names whose first blank it looks up.
std::string pad(std::string_view s, std::size_t w) {
  std::string r(s.substr(0, std::min(s.size(), w)));
  r.resize(w, ' ');
  return r;
}

// Word CODE (1 to 4) of a table, blank-padded to W; blanks for another code.
std::string word(const char* const (&table)[4], int code, std::size_t w) {
  return pad(code >= 1 && code <= 4 ? table[code - 1] : "", w);
}

const char* const kTemp[4] = {"KELVIN", "DEG CENTIGRADE", "DEG FAHRENHEIT", "DEG RANKINE"};
const char* const kPres[4] = {"ATMOSPHERES", "BAR", "PASCALS", "PSIA"};
const char* const kEnergy[4] = {"BTUS", "CALS", "JOULES", "PCUS"};
const char* const kTime[4] = {"SEC", "MIN", "HR", "DAY"};
// Indexed by the amount code, not by a volume code: codes 1 and 3 share liters and codes 2 and 4
// share cubic feet, which is why the two words repeat.
const char* const kVolume[4] = {"LITERS", "FT3", "LITERS", "FT3"};
const char* const kAmount[4] = {"GMOLES", "LBMOLS", "GRAMS", "POUNDS"};

// The report's unit code for group G: 1 temperature, 2 pressure, 3 amount, 4 energy, 5 time.
// Missing storage gives 0, which word() turns into blanks instead of indexing a table out of
// range.
int unit(int g) {
  const auto& u = data::CSOL4A.IUNITO;
  return u.allocated() && g <= u.size() ? u(g) : 0;
}

bool nonzero(double v) { return elec::NZERO(v, 0.0); }

// Safe reads of a report list entry: blank name, zero length and value beyond its storage.
struct ListView {
  // The three arrays are held by reference and the count is copied, so a view must be taken after
  // the report lists are filled and must not outlive a change of their length.
  const base::Array<base::C16, 1>& names;
  const base::Array<int, 1>& lens;
  const base::Array<double, 1>& values;
  int count;
  bool in(int k) const {
    return k >= 1 && names.allocated() && lens.allocated() && values.allocated() && k <= names.size() &&
           k <= lens.size() && k <= values.size();
  }
  std::string_view name(int k) const { return in(k) ? names(k).view() : std::string_view(); }
  // Names hold 16 characters, so a stored length outside 0 to 16 is pulled back into that range
  // before stem() cuts with it.
  int len(int k) const { return in(k) ? std::clamp(lens(k), 0, 16) : 0; }
  double value(int k) const { return in(k) ? values(k) : 0.0; }
  // The name without its last N characters, where the callers pass the length of the class ending.
  // With a stored length of 7 and N = 2 the first 5 characters remain; an N longer than the name
  // gives an empty string.
  std::string stem(int k, int n) const { return std::string(name(k).substr(0, static_cast<std::size_t>(std::max(0, len(k) - n)))); }
  // Also true for a position outside the list, because name() is empty there. The naming of solid
  // rows depends on this to move on to the next list.
  bool blank_first(int k) const { return name(k).empty() || name(k)[0] == ' '; }
};

ListView vap() { const auto& e = CENGIN; return {e.LSTVAPN, e.LSTVAPL, e.LSTVAPV, e.NLSVAP}; }
ListView aq() { const auto& e = CENGIN; return {e.LSTAQN, e.LSTAQL, e.LSTAQV, e.NLSAQ}; }
ListView ion() { const auto& e = CENGIN; return {e.LSTIONN, e.LSTIONL, e.LSTIONV, e.NLSION}; }
ListView ppt() { const auto& e = CENGIN; return {e.LSTPPTN, e.LSTPPTL, e.LSTPPTV, e.NLSPPT}; }
ListView hyd() { const auto& e = CENGIN; return {e.LSTHYDN, e.LSTHYDL, e.LSTHYDV, e.NLSHYD}; }
ListView inf() { const auto& e = CENGIN; return {e.LSTINN, e.LSTINL, e.LSTINV, e.NLSIN}; }
ListView org() { const auto& e = CENGIN; return {e.LSTORGN, e.LSTORGL, e.LSTORGV, e.NLSORG}; }
ListView sol() { const auto& e = CENGIN; return {e.LSTSOLN, e.LSTSOLL, e.LSTSOLV, e.NLSSOL}; }
ListView sus() { const auto& e = CENGIN; return {e.LSTSUSN, e.LSTSUSL, e.LSTSUSV, e.NLSSUS}; }
ListView lt() { const auto& e = CENGIN; return {e.LSTLTN, e.LSTLTL, e.LSTLTV, e.NLSLT}; }
ListView cp() { const auto& e = CENGIN; return {e.LSTCPN, e.LSTCPL, e.LSTCPV, e.NLSCP}; }

// Texts of the report's units, built at entry.
struct Words {
  std::string temp, pres, energy_rate, volume_rate, density, ionic;
};

Words words() {
  Words w;
  const int amount = unit(3);
  w.temp = word(kTemp, unit(1), 16);
  w.pres = word(kPres, unit(2), 12);
  w.energy_rate = word(kEnergy, unit(4), 6) + "/" + word(kTime, unit(5), 3);
  // Code 5 has no entry in the volume table and takes the liters of code 1. Code 0 passes through
  // unchanged and leaves the word blank.
  w.volume_rate = pad(word(kVolume, amount > 4 ? 1 : amount, 6) + "/" + word(kTime, unit(5), 3), 12);
  w.density = pad(amount == 2 || amount == 4 ? "LBS/FT3" : "GMS/LITER", 12);
  w.ionic = pad(data::CSOL127.MSEFRAME == 1 ? "MOL-FRAC" : "MOLALITY", 16);
  return w;
}

// The sum of the liquid-1 amounts: aqueous positions 1 to NINF1 and NINF2 onward, then the ions
// and the exchange species. Aqueous positions strictly between NINF1 and NINF2 are left out. The
// callers use the result only as a test for a liquid being present, printing ionic strength, pH
// and the first dielectric constant when it is positive.
double liquid_total() {
  const auto& e = CENGIN;
  const ListView a = aq(), i = ion(), c = cp();
  double s = 0.0;
  for (int k = 1; k <= e.NINF1; ++k) s += a.value(k);
  for (int k = std::max(e.NINF2, 1); k <= a.count; ++k) s += a.value(k);
  for (int k = 1; k <= i.count; ++k) s += i.value(k);
  for (int k = 1; k <= c.count; ++k) s += c.value(k);
  return s;
}

// ---- summary lines --------------------------------------------------------------------------

void summary(const Routes& out, const Words& w, double liqtot) {
  const auto& e = CENGIN;
  const std::string t1 = "(LIQUID-1)", t2 = "(LIQUID-2)", tv = "(VAPOR)", ts = "(SOLID)";
  auto line = [&](std::string_view fmt, std::initializer_list<base::Arg> args) { out.both(base::format(fmt, args)); };
  // The entries of all five solid lists together; with none, the enthalpy line tagged for the
  // solid is held back even if its value is not zero.
  const int nsolid = e.NLSPPT + e.NLSHYD + e.NLSSOL + e.NLSSUS + e.NLSLT;

  // The file gets both lines from one format whose slash splits the records, while the console
  // needs a separate call for each line.
  if (out.file)
    report::to_file(base::format_records("(' TEMPERATURE:       ',1P,G13.6,1X,A16,/,' PRESSURE:          ',1P,G13.6,1X,A12)",
                                         {e.RTEMP, w.temp, e.RPRES, w.pres}));
  if (out.console) {
    report::to_console(base::format("(A,1P,G13.6,A)", {" Temperature:       ", e.RTEMP, " " + w.temp}));
    report::to_console(base::format("(A,1P,G13.6,A)", {" Pressure:          ", e.RPRES, " " + w.pres}));
  }
  if (liqtot > 0.0 && e.RIONST > 0.0) line("(A,1P,G13.6,1X,A16)", {" IONIC STRENGTH:    ", e.RIONST, w.ionic});
  if (nonzero(e.ROSPRES)) line("(A,1P,G13.6,A)", {" OSMOTIC PRESSURE:  ", e.ROSPRES, " ATM"});
  if (nonzero(e.SPGRAV)) line("(A,F7.3)", {" SPECIFIC GRAVITY", e.SPGRAV});
  if (nonzero(e.RORP)) line("(A,1P,G13.5,A)", {" ORP:               ", e.RORP, " VOLTS"});
  if (e.RENTHALPY != 0.0) line("(A,1P,E14.6,1X,A10)", {" TOTAL ENTHALPY:   ", e.RENTHALPY, w.energy_rate});
  const char* enth = " ENTHALPY:         ";
  const char* enth_fmt = "(A,1P,E14.6,1X,A10,T50,A)";
  if (e.RENTHAL != 0.0) line(enth_fmt, {enth, e.RENTHAL, w.energy_rate, t1});
  if (e.RENTHAL2 != 0.0) line(enth_fmt, {enth, e.RENTHAL2, w.energy_rate, t2});
  if (e.NLSVAP > 0 && e.RENTHAV != 0.0) line(enth_fmt, {enth, e.RENTHAV, w.energy_rate, tv});
  if (nsolid > 0 && e.RENTHAS != 0.0) line(enth_fmt, {enth, e.RENTHAS, w.energy_rate, ts});
  const char* vol = " VOLUME:          ";
  const char* vol_fmt = "(A,1P,G15.5,1X,A12,T50,A)";
  if (nonzero(e.RVOLLIQ)) line(vol_fmt, {vol, e.RVOLLIQ, w.volume_rate, t1});
  if (e.NLSORG > 0 && nonzero(e.RVOLLIQ2)) line(vol_fmt, {vol, e.RVOLLIQ2, w.volume_rate, t2});
  if (nonzero(e.RVOLVAP)) line(vol_fmt, {vol, e.RVOLVAP, w.volume_rate, tv});
  if (nonzero(e.RVOLSOL)) line(vol_fmt, {vol, e.RVOLSOL, w.volume_rate, ts});
  const char* den_fmt = "(A,F13.2,5X,A12,T50,A)";
  if (nonzero(e.RDENMAS)) line(den_fmt, {" DENSITY:       ", e.RDENMAS, w.density, t1});
  if (e.NLSORG > 0 && nonzero(e.RDENMAS2)) line(den_fmt, {" DENSITY:       ", e.RDENMAS2, w.density, t2});
  const char* ph = " PH:                ";
  // A pH of 1e30 or more is kept off the report, as is one without any liquid-1 amount.
  if (liqtot > 0.0 && nonzero(e.RPH) && e.RPH < 1e30) line("(A,1P,G13.6,T50,A)", {ph, e.RPH, t1});
  if (e.NLSORG > 0 && nonzero(e.RPH2ND) && data::CSOL127.MSEFRAME == 1) line("(A,1P,G13.6,T50,A)", {ph, e.RPH2ND, t2});

  // The remaining rows: label, value, unit text, tag ("" none), G13.5 with the unit text
  // written right after the value.
  struct Row {
    const char* label;
    double value;
    std::string unit;
    std::string tag;
  };
  const std::string stdvol = " " + w.volume_rate;
  // The order here is the print order. Quantities that exist per phase repeat their label and are
  // told apart by the tag, so a new entry belongs next to its own group.
  const Row rows[] = {
      {" SP ELECTR COND:    ", e.RECOND, " 1/OHM-CM", t1},       {" SP ELECTR COND:    ", e.RECOND2, " 1/OHM-CM", t2},
      {" MOLAR ELECTR COND: ", e.RECONDM, " CM2/OHM-GMOLE", ""},  {" ABS VISCOSITY:     ", e.RVISABS, " cP", t1},
      {" ABS VISCOSITY:     ", e.RVISABS2, " cP", t2},             {" ABS VISCOSITY:     ", e.RVISGAS, " cP", tv},
      {" REL VISCOSITY:     ", e.RVISREL, "", ""},                 {" THERM CONDUCTIVITY:", e.RTHERMLIQ, " CAL/(HR-C-M)", t1},
      {" THERM CONDUCTIVITY:", e.RTHERMLIQ2, " CAL/(HR-C-M)", t2}, {" THERM CONDUCTIVITY:", e.RTHERMGAS, " CAL/(HR-C-M)", tv},
      {" SURFACE TENSION:   ", e.RSURFTENS, " N/M", t1},          {" SURFACE TENSION:   ", e.RSURFTENS2, " N/M", t2},
      {" INTFACIAL TENSION: ", e.RIFTENS, " N/M", ""},            {" HEAT CAPACITY:     ", e.RCPAQ, " CAL/GRAM/C", t1},
      {" HEAT CAPACITY:     ", e.RCPORG, " CAL/GRAM/C", t2},      {" HEAT CAPACITY:     ", e.RCPVAP, " CAL/GRAM/C", tv},
      {" HEAT CAPACITY:     ", e.RCPSLD, " CAL/GRAM/C", ts},      {" STD LIQUID VOLUME: ", e.RSTDLIQ1VOL, stdvol, t1},
      {" STD LIQUID VOLUME: ", e.RSTDLIQ2VOL, stdvol, t2},        {" STD LIQUID VOLUME: ", e.RSTDVAPVOL, stdvol, tv},
      {" STD LIQUID VOLUME: ", e.RSTDSOLVOL, stdvol, ts}};
  // A zero value drops its row. The T50 tab sets the tag at column 50 whatever the length of the
  // unit text; rows without a tag use the shorter format.
  for (const Row& r : rows) {
    if (!nonzero(r.value)) continue;
    if (r.tag.empty()) line("(A,1P,G13.5,A)", {r.label, r.value, r.unit});
    else line("(A,1P,G13.5,A,T50,A)", {r.label, r.value, r.unit, r.tag});
  }
}

void dielectric(const Routes& out, double liqtot) {
  if (data::CSOL127.MSEFRAME != 1) return;
  double pair[2] = {0.0, 0.0};
  // Each use calls EQSOLD afresh with its own count and error code, and a nonzero error code drops
  // the line. Both calls fill the same pair, whose first entry is printed for liquid 1 and second
  // for liquid 2.
  auto call = [&]() {
    int n = 2, ierr = 0;
    elec::EQSOLD(5000, n, base::ArrayRef<double, 1>(pair, 2), ierr);
    return ierr;
  };
  const char* fmt = "(A,1P,G13.6,T50,A)";
  if (liqtot > 0.0 && call() == 0) out.both(base::format(fmt, {" DIELECTRIC CONST:  ", pair[0], "(LIQUID-1)"}));
  if (CENGIN.NLSORG > 0 && call() == 0 && pair[1] > 0.0)
    out.both(base::format(fmt, {" DIELECTRIC CONST:  ", pair[1], "(LIQUID-2)"}));
}

// ---- stream table ---------------------------------------------------------------------------

struct Row {
  std::string name;
  // Columns in print order: 0 inflow, 1 vapor, 2 liquid 1, 3 second liquid, 4 solid. With a single
  // liquid, column 3 holds a concentration (molality or mole fraction) instead of an amount, so
  // the totals and the unit conversion must pass over it.
  double v[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  // First the row's liquid-1 amount times the molar mass, later rescaled to mg/liter. It is used
  // only when a specific gravity is known.
  double mass = 0.0;
};

// The stored position of a class ending, or 0 where there is no entry. The searches run only for
// named rows, whose P is at least 2, so a 0 can't match.
int marker(const base::Array<int, 1>& m, int i) { return m.allocated() && i >= 1 && i <= m.size() ? m(i) : 0; }

// Only the model's own species are searched: the blank names beyond them match nothing.
// The first input species whose ending stands at P and whose name agrees with the row in its
// first P - 1 characters; 0 for none.
int input_species(std::string_view name16, int p) {
  // P is the 1-based position of the first blank in the row's name. For a row "ABC" P is 4, so an
  // input matches when its ending starts at character 4 and its first three characters are ABC.
  const auto& names = data::CSOL2J.SPNAME;
  const int ni = names.allocated() ? std::min<int>(data::CSOL2A.NI, names.size()) : 0;
  for (int j = 1; j <= ni; ++j)
    if (marker(data::CSOL2E.IIN, j) == p && names(j).view().substr(0, p - 1) == name16.substr(0, p - 1)) return j;
  return 0;
}

// The first model species whose name is the row's stem, or agrees in its first P - 1
// characters and carries a class ending at P.
int model_species(std::string_view name16, int p) {
  const auto& names = data::CSOL2J.VNAME;
  const auto& c = data::CSOL2E;
  const int nu = names.allocated() ? std::min<int>(data::CSOL2A.NU, names.size()) : 0;
  // The comparison takes in the blank at P, so the stem "ABC" equals a species "ABC" but not
  // "ABCD". For a name of 16 characters P is 17 and the length is held at 16.
  const std::size_t whole = static_cast<std::size_t>(std::min(p, 16));
  for (int m = 1; m <= nu; ++m) {
    const std::string_view n = names(m).view();
    if (n.substr(0, whole) == name16.substr(0, whole)) return m;
    if (n.substr(0, p - 1) != name16.substr(0, p - 1)) continue;
    // The last entry adds two markers, so it is a usable position only while at most one of the
    // two is set for a species.
    const int pos[8] = {marker(c.IAQ, m),  marker(c.IVAP, m), marker(c.IDOT, m), marker(c.IPPT, m),
                        marker(c.ISOL, m), marker(c.ISUS, m), marker(c.ILT, m),  marker(c.ICPI, m) + marker(c.ICPM, m)};
    for (int q : pos)
      if (q == p) return m;
  }
  return 0;
}

[[noreturn]] void terminal(const Routes& out, const std::string& name, bool list_inflows, const char* stop) {
  // Only a failed inflow lookup lists the input names, 50 at most: three on the first line, then
  // three to a line, with the last line holding names 49 and 50. Positions beyond the storage
  // print as blanks.
  if (list_inflows) {
    const auto& names = data::CSOL2J.SPNAME;
    auto sp = [&](int j) { return std::string(names.allocated() && j <= names.size() ? names(j).view() : std::string_view()); };
    std::vector<std::string> lines;
    std::string l = " SPNAME:";
    for (int j = 1; j <= 3; ++j) l += "    " + pad(sp(j), 16);
    lines.push_back(l);
    for (int first = 4; first <= 49; first += 3) {
      l = std::string(7, ' ');
      for (int j = first; j <= std::min(first + 2, 50); ++j) l += "    " + pad(sp(j), 16);
      lines.push_back(l);
    }
    if (out.console)
      for (const std::string& x : lines) report::to_console(x);
    if (out.file) report::to_file(lines);
  }
  out.both(" TERMINAL PROBLEM IN OUTPUT, NAME=" + pad(name, 16));
  elec::FTNSTOP(stop);
}

// Zero prints as 11 blanks, not as a number. The row writer compares against that same blank field
// to find out whether a row shows anything.
std::string field(double v) { return nonzero(v) ? base::fmt_E(v, 11, 4, 1) : std::string(11, ' '); }

void stream_table(const Routes& out, const Words& w) {
  const auto& e = CENGIN;
  const bool two = e.TWOLIQ > 0;
  const bool mse = data::CSOL127.MSEFRAME == 1;
  const int amount = unit(3);
  const double spgrav = e.SPGRAV;

  // Headings.
  const std::string fourth = two ? "LIQUID-2" : (mse ? "MOL-FRAC" : "MOLALITY");
  // The three possible headings of the fourth column are each eight characters long, so A8 fits
  // them without shifting the solid heading.
  out.file_records("(5X,'SPECIES',7X,'INFLOWS',20X,'OUTFLOWS',/,7X,'NAME',21X,'VAPOR',3X,'LIQUID-1',3X,A8,5X,'SOLID')",
                   {fourth});
  if (out.console)
    report::to_console("    Species       Inflows                    Outflows\r\n       Name                     Vapor    Liquid-1  " +
                       fourth + "     Solid");
  // The energy rate stays as the heading when the amount code is outside 1 to 5. Each replacement
  // is also 10 characters wide, which the fixed blanks between the headings count on.
  std::string rate = w.energy_rate;
  if (amount >= 1 && amount <= 4) rate = word(kAmount, amount, 6) + "/" + word(kTime, unit(5), 3);
  else if (amount == 5) rate = "MOLE FRAC ";
  const std::string rule = " " + std::string(71, '=');
  const std::string x17(17, ' ');
  if (nonzero(spgrav)) {
    if (out.file) report::to_file({x17 + "GMMOLS/HR  " + rate + "  MG/LITER " + std::string(12, ' ') + rate, rule});
    if (out.console) report::to_console(x17 + "gmmols/hr  " + rate + "  mg/liter " + std::string(12, ' ') + rate);
  } else if (!two) {
    const std::string l = x17 + rate + " " + rate + " " + rate + " " + std::string(11, ' ') + rate;
    if (out.file) report::to_file({l, rule});
    if (out.console) report::to_console(l);
  } else {
    std::string l = x17;
    for (int k = 0; k < 5; ++k) l += rate + " ";
    if (out.file) report::to_file({l, rule});
    if (out.console) report::to_console(l);
  }

  // Rows.
  const ListView I = inf(), V = vap(), A = aq(), O = org(), P = ppt(), S = sol(), H = hyd(), U = sus(), L = lt(),
                 X = ion(), C = cp();
  // The first aqueous entry is taken as the water. The molality is 0 with two liquids, or when
  // water is practically absent, which avoids a division by zero.
  const double water = A.value(1);
  auto molality = [&](double v) { return !two && std::abs(water) > 1e-35 ? v * kWaterMolality / water : 0.0; };
  // The five solid lists run in parallel: position K in each belongs to the same row, so their
  // values add up to one solid entry.
  auto solid = [&](int k) { return P.value(k) + S.value(k) + H.value(k) + U.value(k) + L.value(k); };
  // Column totals before any unit conversion. They serve as the reference total for UNTCNV and as
  // the printed totals under amount code 5, so every row must be added here before the conversion
  // loop starts.
  double raw[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  std::vector<Row> rows;
  // Remembers the positions whose vapor value already stands in an inflow row, so that the aqueous
  // loop does not count it twice.
  std::vector<char> marked(static_cast<std::size_t>(std::max({e.NINF1, I.count, A.count, 0}) + 2), 0);
  auto mark = [&](int k) {
    if (k >= 0 && static_cast<std::size_t>(k) < marked.size()) marked[static_cast<std::size_t>(k)] = 1;
  };
  auto is_marked = [&](int k) { return k >= 0 && static_cast<std::size_t>(k) < marked.size() && marked[static_cast<std::size_t>(k)]; };

  for (int k = 1; k <= e.NINF1; ++k) {
    Row r;
    r.name = I.stem(k, 2);
    r.v[0] = I.value(k);
    r.v[1] = V.value(k);
    r.v[2] = A.value(k);
    r.v[3] = two ? O.value(k) : molality(A.value(k));
    r.v[4] = solid(k);
    mark(k);
    raw[0] += r.v[0];
    raw[1] += r.v[1];
    raw[2] += r.v[2];
    raw[4] += r.v[4];
    if (two) raw[3] += r.v[3];
    rows.push_back(r);
  }
  // Later inflows carry their inflow, vapor and solid values here; the liquid values at these
  // positions come in rows of their own from the next loop.
  for (int k = std::max(e.NINF2, 1); k <= I.count; ++k) {
    Row r;
    r.name = I.stem(k, 2);
    r.v[0] = I.value(k);
    r.v[1] = V.value(k);
    r.v[4] = solid(k);
    mark(k);
    raw[0] += r.v[0];
    raw[1] += r.v[1];
    raw[4] += r.v[4];
    rows.push_back(r);
  }
  for (int k = std::max(e.NINF2, 1); k <= A.count; ++k) {
    Row r;
    r.name = A.stem(k, 2);
    if (!is_marked(k)) {
      r.v[1] = V.value(k);
      raw[1] += r.v[1];
    }
    r.v[2] = A.value(k);
    r.v[3] = two ? O.value(k) : molality(A.value(k));
    raw[2] += r.v[2];
    rows.push_back(r);
  }
  // Solid-only positions take their name from the first list that has one: precipitates, solids,
  // hydrates, suspended, then LT. An entry that isn't blank but is too short ends the search and
  // leaves the row nameless; it is still kept for its value.
  for (int k = e.NSLDROW + 1; k <= e.NSLDEND; ++k) {
    Row r;
    r.v[4] = solid(k);
    raw[4] += r.v[4];
    if (P.len(k) > 3) r.name = P.stem(k, 3);
    else if (P.blank_first(k)) {
      if (S.len(k) > 3) r.name = S.stem(k, 3);
      else if (S.blank_first(k)) {
        if (H.len(k) > 0) r.name = H.stem(k, 0);
        else if (H.blank_first(k)) {
          if (U.len(k) > 3) r.name = U.stem(k, 3);
          else if (U.blank_first(k) && L.len(k) > 2) r.name = L.stem(k, 0);
        }
      }
    }
    rows.push_back(r);
  }
  // Ion rows (with their second-liquid entries) and exchange-species rows: whole names.
  auto whole_rows = [&](const ListView& list, bool ions) {
    for (int k = 1; k <= list.count; ++k) {
      Row r;
      r.name = list.stem(k, 0);
      r.v[2] = list.value(k);
      raw[2] += r.v[2];
      // For exchange species beside a second liquid, molality() returns 0, so their fourth column
      // stays blank.
      if (!two || !ions) r.v[3] = molality(r.v[2]);
      else
        for (int j = 1; j <= O.count; ++j)
          if (O.stem(j, 1) == r.name) {
            r.v[3] = O.value(j);
            raw[3] += O.value(j);
          }
      rows.push_back(r);
    }
  };
  whole_rows(X, true);
  whole_rows(C, false);
  // The code below uses rows[0] without a test, so an empty report still needs one row.
  if (rows.empty()) rows.emplace_back();

  // Species of each row and conversion to the report unit.
  double mass_sum = 0.0;
  // A reference to a shared field. It must be set to the raw total of the column at hand right
  // before each UNTCNV call, since otherwise the total of the preceding column would still stand
  // there.
  auto& tot = data::CSERVS.UNTTOT;
  for (Row& r : rows) {
    const std::string n16 = pad(r.name, 16);
    const std::size_t blank = n16.find(' ');
    // The 1-based position of the first blank: 4 for "ABC", 1 for a row without a name, and 17 for
    // a name that fills all 16 characters.
    const int p = blank == std::string::npos ? 17 : static_cast<int>(blank) + 1;
    int j = 0, m = 0;
    // A row without a name (a solid position none of whose lists names it) has no species to
    // look for: it is not written, but its values count in the totals. Matching its blank stem
    // would find nothing and stop the report.
    const bool named = p > 1;
    // The lookup runs only for a row with an inflow, so a species that appears in the outflows
    // alone needs no input name. The index found here is assigned inside the condition and used by
    // the conversion below.
    if (named && nonzero(r.v[0]) && (j = input_species(n16, p)) == 0)
      terminal(out, n16, true, "ecout1:  ECOUT1 STOP 1  ");
    const bool second = two && nonzero(r.v[3]);
    if (named && (nonzero(r.v[1]) || nonzero(r.v[2]) || nonzero(r.v[4]) || second) &&
        (m = model_species(n16, p)) == 0)
      terminal(out, n16, false, "ecout1:  ECOUT1 STOP 2  ");
    // Nor has it a molar mass to turn its amounts into masses: under grams and pounds (amount
    // codes 3, 4) they stay out of the printed totals, which hold masses only (converted with
    // no species the report stopped); under the other units they count as any row's do.
    if (!named && (amount == 3 || amount == 4)) {
      for (double& v : r.v) v = 0.0;
      continue;
    }
    tot = raw[0];
    if (nonzero(r.v[0])) r.v[0] = elec::UNTCNV(r.v[0], 2, 3, j, 1);
    for (int c = 1; c <= 4; ++c) {
      if (c == 3 && !two) continue;
      tot = raw[c];
      if (nonzero(r.v[c])) r.v[c] = elec::UNTCNV(r.v[c], 2, 3, m, 2);
    }
    if (nonzero(spgrav) && m > 0) {
      const auto& mw = data::CSOL2F.AMWSPE;
      r.mass = r.v[2] * (mw.allocated() && m <= mw.size() ? mw(m) : 0.0);
      mass_sum += r.mass;
    }
  }
  // Each row's share of the mass sum becomes mg/liter: a mass of 2 in a sum of 100 at specific
  // gravity 1.1 gives 2 * 1.0e6 * 1.1 / 100 = 22000.
  if (nonzero(spgrav))
    for (Row& r : rows) r.mass = mass_sum != 0.0 ? r.mass * 1.0e6 * spgrav / mass_sum : 0.0;
  // By the formula above, water's own molality would be the constant 55.508, so it is cleared.
  // This must come before the mole-fraction step, which fills the first row again.
  if (!two) rows[0].v[3] = 0.0;
  if (mse && !two) {
    double s = 0.0;
    for (const Row& r : rows) s += r.v[2];
    // An empty liquid column would divide by zero; with 1 in its place the fractions come out as
    // 0.
    if (s <= 0.0) s = 1.0;
    for (Row& r : rows) r.v[3] = r.v[2] / s;
  }

  // Writing.
  double printed[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  auto add = [&](const Row& r) {
    for (int c = 0; c < 5; ++c)
      if (c != 3 || two) printed[c] += r.v[c];
  };
  auto write = [&](const Row& r, bool first) {
    // The mg/liter figure replaces liquid 1 in a copy only, so the row and the printed total keep
    // the converted amount.
    double v[5];
    std::copy(std::begin(r.v), std::end(r.v), v);
    if (nonzero(spgrav)) v[2] = r.mass;
    std::string fields;
    bool any = false;
    for (int c = 0; c < 5; ++c) {
      std::string f = field(v[c]);
      if (first && c == 3 && !mse && !two) f = std::string(11, ' ');
      any = any || f != std::string(11, ' ');
      fields += f;
    }
    // The first row is written whatever it holds. Later rows are dropped when nameless, or under
    // IS_MERIDOX when every field is blank; add() has already run for them, so they still count in
    // the totals.
    if (!first && (base::trim_right(r.name).empty() || (elec::IS_MERIDOX() && !any))) return;
    out.both(" " + pad(r.name, 15) + fields);
  };
  add(rows[0]);
  write(rows[0], true);
  for (std::size_t k = 1; k < rows.size(); ++k) {
    add(rows[k]);
    write(rows[k], false);
  }

  // Totals.
  if (amount == 5) {
    // Under code 5 the entries are mole fractions, whose sum says nothing about the flow, so the
    // unconverted totals are printed under a molar rate label.
    rate = "GMMOLS/HR ";
    std::copy(std::begin(raw), std::end(raw), printed);
  }
  std::string totals;
  if (!two)
    totals = base::format("(1X,A10,5X,1P,3E11.4,11X,E11.4)", {rate, printed[0], printed[1], printed[2], printed[4]});
  else
    totals = base::format("(1X,A10,5X,1P,5E11.4)", {rate, printed[0], printed[1], printed[2], printed[3], printed[4]});
  if (out.file) report::to_file({"", "   TOTALS      ", totals});
  if (out.console) {
    report::to_console("\r\n   TOTALS      ");
    report::to_console(totals);
  }
}

// ---- diffusivity tables ---------------------------------------------------------------------

void diffusivities(const Routes& out) {
  const auto& e = CENGIN;
  // The smallest of the stated count and the two storage sizes, so the loops below can index names
  // and values without further tests.
  const int n = std::min<int>(e.NLSDIF, std::min(e.LSTDIFN.allocated() ? e.LSTDIFN.size() : 0,
                                                  e.LSTDIFV.allocated() ? e.LSTDIFV.size() : 0));
  if (n <= 0) return;
  const int n2 = std::min<int>(e.NL2, std::min(e.L2NAME.allocated() ? e.L2NAME.size() : 0,
                                               e.L2VAL.allocated() ? e.L2VAL.size() : 0));
  auto heading = [&](const std::vector<std::string>& lines) {
    if (out.file) report::to_file(lines);
    if (out.console) {
      // The console heading travels through the shared TITLIN store, which WRLINE1 prints from its
      // first entry. It needs at least as many entries as there are heading lines; 10 covers the
      // six passed here. Old texts are cleared first.
      auto& t = CENGIN.TITLIN;
      if (!t.allocated() || t.size() < 10) {
        t.reset();
        t.allocate(10);
      }
      for (int k = 1; k <= t.size(); ++k) t(k).clear();
      for (std::size_t k = 0; k < lines.size(); ++k) t(static_cast<int>(k) + 1) = lines[k];
      elec::WRLINE1(static_cast<int>(lines.size()));
    }
  };
  auto value = [](double v) { return base::fmt_E(v, 11, 4, 1); };
  auto has = [](std::string_view n16, const char* what) { return base::trim_right(n16).find(what) != std::string_view::npos; };
  auto liquid = [&](std::string_view n16) { return base::trim_right(n16) == "H2O" || has(n16, "AQ") || has(n16, "ION"); };
  const std::string first(" ");
  if (n2 <= 0) {
    heading({"", "", first + "SPECIES" + std::string(26, ' ') + "DIFFUSIVITY",
             first + "NAME" + std::string(25, ' ') + "VAPOR" + std::string(8, ' ') + "LIQUID-1",
             std::string(29, ' ') + "M^2/SEC" + std::string(6, ' ') + "M^2/SEC", first + std::string(51, '=')});
    for (int k = 1; k <= n; ++k) {
      const std::string nm = pad(e.LSTDIFN(k).view(), 16);
      const double v = e.LSTDIFV(k);
      // VAP is tested first, so a name that holds both endings lands in the vapor column. A name
      // that fits neither test is not written.
      if (has(nm, "VAP")) out.both(first + nm + std::string(10, ' ') + value(v) + "  ");
      else if (liquid(nm)) out.both(first + nm + std::string(10, ' ') + std::string(11, ' ') + "  " + value(v));
    }
    return;
  }
  heading({"", "", first + "SPECIES" + std::string(27, ' ') + "DIFFUSIVITY",
           first + "NAME" + std::string(20, ' ') + "VAPOR" + std::string(8, ' ') + "LIQUID-1" + std::string(4, ' ') +
               "LIQUID-2",
           std::string(24, ' ') + "M^2/SEC" + std::string(6, ' ') + "M^2/SEC" + std::string(6, ' ') + "M^2/SEC",
           first + std::string(58, '=')});
  // With water first, second-liquid values are paired to liquid rows by name: an entry matches
  // when it equals the row's name plus one closing character, as "XAQL" does for "XAQ". A liquid
  // row without a partner shows 0 for the second liquid.
  if (base::trim_right(e.LSTDIFN(1).view()) == "H2O") {
    for (int k = 1; k <= n; ++k) {
      const std::string nm = pad(e.LSTDIFN(k).view(), 16);
      const double v = e.LSTDIFV(k);
      if (has(nm, "VAP")) {
        out.both(first + nm + "    " + value(v));
      } else if (liquid(nm)) {
        double v2 = 0.0;
        const std::string_view stem = base::trim_right(nm);
        for (int j = 1; j <= n2; ++j) {
          const std::string_view l2 = base::trim_right(e.L2NAME(j).view());
          if (!l2.empty() && l2.substr(0, l2.size() - 1) == stem) {
            v2 = e.L2VAL(j);
            break;
          }
        }
        out.both(first + nm + "    " + std::string(11, ' ') + "  " + value(v) + "  " + value(v2));
      }
    }
    return;
  }
  // Otherwise nothing is paired: the first list fills the vapor column and the second list follows
  // in rows of its own. The blanks written there, 24 and 2, equal the two skipped columns with
  // their gaps, 11 + 2 + 11 + 2.
  for (int k = 1; k <= n; ++k) out.both(first + pad(e.LSTDIFN(k).view(), 16) + "    " + value(e.LSTDIFV(k)));
  for (int j = 1; j <= n2; ++j) {
    std::string nm = pad(e.L2NAME(j).view(), 16);
    const std::size_t last = base::trim_right(nm).size();
    // The closing character marks the second liquid and is blanked, not erased, to keep the name
    // 16 wide.
    if (last > 0) nm[last - 1] = ' ';
    out.both(first + nm + "    " + std::string(24, ' ') + "  " + value(e.L2VAL(j)));
  }
}

}  // namespace

namespace elec {

void ECOUT1(int IARG) {
  const auto& s = data::CSERVS;
  const Routes out{s.IPROUE != 0, s.IPRTRM != 0};
  const Words w = words();
  const double liqtot = liquid_total();
  // With a positive IARG under IS_MERIDOX only the stream table is written; the banner, summary,
  // kinetics, activities and diffusivities are all passed over.
  const bool skip_blocks = IS_MERIDOX() && IARG > 0;
  if (!skip_blocks) {
    ELHEAD();
    summary(out, w, liqtot);
    dielectric(out, liqtot);
    KINPRI();
    BIOPRI();
  }
  out.file_records("(/,/)", {});
  if (out.console) report::to_console("\r\n\r\n");
  stream_table(out, w);
  if (!skip_blocks) {
    // The activity tables need the file switch and NPRSEL at 0. A page feed before and after puts
    // them on pages of their own.
    if (out.file && CENGIN.NPRSEL == 0) {
      const std::string feed(CENGIN.PAGEFD.view());
      report::to_file({feed});
      PRTACT();
      report::to_file({feed});
    }
    diffusivities(out);
  }
}

}  // namespace elec
