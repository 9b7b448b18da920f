// Regression points of the stand-alone engine: REGCHK binds the declared data sets and
// parameters to model variables and, when a point belongs to another data set than the point
// before it, exchanges which variables are fixed and which are unknowns; SPRGIN loads the
// parameter values and the current point's data into the value vector.
#include <string>
#include <vector>
#include <string_view>

#include "base/format.hpp"
#include "data/records.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "setup/case_io.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"

namespace {

using base::C16;
using elec::caseio::console_text;
using elec::caseio::message_lines;

// Entry (k, d) of a two-dimensional declaration table, or stop naming the table: the counts of
// a data set must fit the tables the declaration was given.
template <class T>
T& at2(base::Array<T, 2>& t, int k, int d, const char* what) {
  // Indices count from 1. Both lookups report the offending entry before any access, so a data-set
  // count larger than its table stops the run by name.
  if (!t.allocated() || k < 1 || d < 1 || k > t.extent(1) || d > t.extent(2))
    elec::FTNSTOP(std::string("regression:  entry ") + std::to_string(k) + " of data set " +
                  std::to_string(d) + " lies outside the table of " + what);
  return t(k, d);
}
template <class T>
T& at1(base::Array<T, 1>& t, int k, const char* what) {
  if (!t.allocated() || k < 1 || k > t.size())
    elec::FTNSTOP(std::string("regression:  entry ") + std::to_string(k) + " lies outside the table of " +
                  what);
  return t(k);
}

// Only reports; the run goes on with a pointer of 0, which later steps test for before they use
// the variable.
void not_in_model(const C16& name, bool parameter) {
  if (parameter) {
    console_text("\r\n\r\n*** ERROR: Parameter " + name.str() + " is not in model.");
    message_lines({"", "", " *** ERROR: PARAMETER " + name.str() + " IS NOT IN MODEL.", ""});
  } else {
    console_text("\r\n\r\n*** ERROR: Regression variable " + name.str() + " is not in model.\r\n");
    message_lines({"", "", " *** ERROR: REGRESSION VARIABLE " + name.str() + " IS NOT IN MODEL.", ""});
  }
}

// Reads row 5 of KV: 1 is unknown, 2 is fixed, and SPRGIN also reacts to 6. A variable number out
// of range gives 0, which matches none of these.
int status(int v) {
  const auto& kv = data::CSOL3L.KV;
  return (v >= 1 && kv.allocated() && v <= kv.extent(2)) ? kv(5, v) : 0;
}
void set_status(int v, int s) {
  auto& kv = data::CSOL3L.KV;
  if (v >= 1 && kv.allocated() && v <= kv.extent(2)) kv(5, v) = s;
}

// Variable kinds that never become unknowns through the exchange.
bool exempt_kind(int v) {
  const int k = elec::vars::of(data::CSOL5C.NWHA, v);
  return k == 2 || k == 3 || (k >= 21 && k <= 24);
}

// Appends V to an exchange list with COUNT entries; a full list stops the run naming V.
void append(base::Array<int, 1>& list, int& count, int v) {
  // COUNT is the last filled entry, so the list is full once it equals the size; the test must
  // come before the increment.
  if (count >= list.size())
    elec::FTNSTOP("regchk:  more than " + std::to_string(list.size()) +
                  " variables change between fixed and unknown at one regression point (variable " +
                  data::CSOL3B.NAMEV(v).str() + ")");
  list(++count) = v;
}

// Inflow variable "F" + stem + "Y" of an input-species name (one that contains "IN ").
C16 inflow_name(const C16& name) {
  // The caller has already found "IN " in the name. The added blank lets a name ending in the last
  // column match as well: "CO2IN" gives "FCO2Y".
  const std::string padded = name.str() + " ";
  const std::size_t p = padded.find("IN ");
  return C16("F" + padded.substr(0, p) + "Y");
}

// Fills the pointer tables that REGCHK and SPRGIN work from, and lists them at trace level 4 or
// higher. A name that is not found is reported and the loop continues, so one pass shows all the
// missing names.
void resolve_names() {
  auto& e = data::CENGIN;
  auto& r = data::CSOL9;
  const bool list = data::CSERVS.ITRACE >= 4;
  std::vector<std::string> lines;
  for (int d = 1; d <= e.NRGDS; ++d) {
    const int nind = at1(e.NINDDS, d, "independent counts");
    const int ndep = at1(e.NDEPDS, d, "dependent counts");
    if (list)
      lines.insert(lines.end(), {"   REGRESSION DATA SET" + base::fmt_I(d, 4), "          INDEPENDENT VARIABLES ",
                                 "       NAME           KORA LOCATION", "       (INDNAM)         (NINDPT)"});
    for (int k = 1; k <= nind; ++k) {
      const C16 name = at2(data::CSOL4B.INDNAM, k, d, "independent names");
      const bool inflow = (name.str() + " ").find("IN ") != std::string::npos;
      const C16 look = inflow ? inflow_name(name) : name;
      const int v = elec::IVQT(look.view());
      at2(r.NINDPT, k, d, "independent pointers") = v;
      if (list) lines.push_back("       " + name.str() + base::fmt_I(v, 8) + (inflow ? "  -  " + look.str() : ""));
      if (v == 0) not_in_model(name, false);
    }
    if (list)
      lines.insert(lines.end(), {"          DEPENDENT VARIABLES ",
                                 "                         KORA       NAME W/O E    NAME W/ EC",
                                 "       NAME            LOCATION      KORA LOC      KORA LOC",
                                 "      (DEPNAM)         (NDEPPT)      (NDEVPT)      (LDEPPT)"});
    for (int k = 1; k <= ndep; ++k) {
      const C16 name = at2(data::CSOL4B.A4, k, d, "dependent names");
      const int v = elec::IVQT(name.view());
      at2(r.NDEPPT, k, d, "dependent pointers") = v;
      // A name ending in "E" stands for up to three variables: itself, the name without the E, and
      // the name with "EC". For "XE" these are "XE", "X" and "XEC". The match covers two
      // characters, so writing at p + 1 stays inside the name.
      const std::size_t p = name.view().find("E ");
      if (p != std::string_view::npos) {
        std::string without = name.str(), with = name.str();
        without[p] = ' ';
        with[p] = 'E';
        with[p + 1] = 'C';
        at2(r.NDEVPT, k, d, "dependent pointers") = elec::IVQT(without);
        at2(r.LDEPPT, k, d, "dependent pointers") = elec::IVQT(with);
      } else {
        // Other names point to themselves as the variable to free, and the 0 in LDEPPT tells
        // REGCHK that there is no "EC" variable to consult.
        at2(r.NDEVPT, k, d, "dependent pointers") = v;
        at2(r.LDEPPT, k, d, "dependent pointers") = 0;
      }
      if (list)
        lines.push_back("       " + name.str() + base::fmt_I(v, 8) + base::fmt_I(r.NDEVPT(k, d), 14) +
                        base::fmt_I(r.LDEPPT(k, d), 14));
      if (v == 0) not_in_model(name, false);
    }
  }
  for (int i = 1; i <= e.NRGPAR; ++i) {
    const C16 name = at1(data::CSOL4B.A2, i, "parameter names");
    const int v = elec::IVQT(name.view());
    at1(r.IPRVAR, i, "parameter pointers") = v;
    if (v == 0) not_in_model(name, true);
  }
  if (list) message_lines(lines);
}

// Makes V an unknown and puts it on the unknown list with its current value, unless its kind
// is exempt or it is an unknown already (ONLY_NEW).
void make_unknown(int v, int& n2, bool only_new) {
  if (v < 1 || exempt_kind(v)) return;
  if (only_new && status(v) == 1) return;
  auto& q = data::CSOL3Q;
  set_status(v, 1);
  // Appending raises n2, so the value stored next lands in the same entry as the variable. ICHG2
  // and A3 must stay parallel, because SPRGIN later finds the value by the variable's position.
  append(q.ICHG2, n2, v);
  q.A3(n2) = elec::vars::value(v);
  data::CENGIN.IRGCHG = 1;
}

}  // namespace

namespace elec {

void REGCHK() {
  auto& e = data::CENGIN;
  auto& r = data::CSOL9;
  if (e.NRGDS >= 1 && at2(r.NINDPT, 1, 1, "independent pointers") < 1) resolve_names();

  // The exchange lists of this point, rebuilt from empty.
  auto& q = data::CSOL3Q;
  // Cleared ahead of the early returns below, so a point that needs no exchange leaves empty lists
  // and not those of the point before.
  for (auto* l : {&q.ICHG1, &q.ICHG2})
    if (l->allocated()) l->fill(0);
  if (q.A3.allocated()) q.A3.fill(0.0);
  e.NCHG1 = e.NCHG2 = 0;
  if (e.NRGPTS < 1 || e.IRGPT < 1) return;
  // Point 1 has no predecessor while the case number is still below the number of points. From
  // then on it follows the last point: with 3 points, point 1 at case 4 is compared with point 3.
  if (e.IRGPT == 1 && e.ICASE < e.NRGPTS) return;

  const int prev = e.IRGPT == 1 ? e.NRGPTS : e.IRGPT - 1;
  const int dnew = at1(e.RGDSPT, e.IRGPT, "point data sets");
  const int dold = at1(e.RGDSPT, prev, "point data sets");
  if (dnew == dold) return;

  int n1 = 0, n2 = 0;
  const int nind = at1(e.NINDDS, dnew, "independent counts");
  for (int k = 1; k <= nind; ++k) {
    const int v = at2(r.NINDPT, k, dnew, "independent pointers");
    // Variables that are already fixed are not listed, so the list holds real changes only.
    if (v < 1 || status(v) == 2) continue;
    set_status(v, 2);
    append(q.ICHG1, n1, v);
    e.IRGCHG = 1;
  }
  // Clears the measured variables of the other data sets. This precedes the freeing step below, so
  // a variable shared with the new set is recorded in A3 as 0 until SPRGIN puts the measured value
  // there.
  for (int d = 1; d <= e.NRGDS; ++d) {
    if (d == dnew) continue;
    for (int k = 1; k <= at1(e.NDEPDS, d, "dependent counts"); ++k)
      vars::set(at2(r.NDEPPT, k, d, "dependent pointers"), 0.0);
  }
  for (int k = 1; k <= at1(e.NDEPDS, dnew, "dependent counts"); ++k) {
    const int ec = at2(r.LDEPPT, k, dnew, "dependent pointers");
    // Whether anything must be freed is decided by the "EC" variable when there is one, otherwise
    // by the dependent variable. The variable actually freed is the one in NDEVPT.
    const int decides = ec > 0 ? ec : r.NDEPPT(k, dnew);
    if (status(decides) != 1) make_unknown(r.NDEVPT(k, dnew), n2, false);
  }
  // Fixing and freeing different numbers of variables would change the number of unknowns. The
  // independents of the old set that the new one does not use are then freed: if the new set fixes
  // two and frees one, an old independent can make up the second.
  if (n1 != n2) {
    for (int k = 1; k <= at1(e.NINDDS, dold, "independent counts"); ++k) {
      const int v = at2(r.NINDPT, k, dold, "independent pointers");
      bool used = false;
      for (int j = 1; j <= nind && !used; ++j) used = r.NINDPT(j, dnew) == v;
      if (!used) make_unknown(v, n2, true);
    }
  }
  e.NCHG1 = n1;
  e.NCHG2 = n2;
}

// Uses the pointers and the exchange list that REGCHK leaves, so REGCHK has to run first for the
// same point. Parameters are loaded even when there are no regression points.
void SPRGIN() {
  auto& e = data::CENGIN;
  auto& r = data::CSOL9;
  for (int i = 1; i <= e.NRGPAR; ++i) {
    const int v = at1(r.IPRVAR, i, "parameter pointers");
    if (v > 0) vars::set(v, at1(r.PRVAL, i, "parameter values"));
  }
  if (e.NRGPTS < 1 || e.IRGPT < 1) return;
  const int d = at1(e.RGDSPT, e.IRGPT, "point data sets");
  const int nind = at1(e.NINDDS, d, "independent counts");
  const int ndep = at1(e.NDEPDS, d, "dependent counts");
  const auto& kv = data::CSOL3L.KV;
  for (int k = 1; k <= ndep; ++k) {
    const int ec = at2(r.LDEPPT, k, d, "dependent pointers");
    // Row 8 of KV is the position in the value vector; 0 marks a dependent variable without an
    // "EC" partner.
    at2(e.LDEPAV, k, d, "dependent value positions") = (ec > 0 && ec <= kv.extent(2)) ? kv(8, ec) : 0;
  }
  int offset = 0;
  // RGDATA is packed point after point, each with its independent values followed by its dependent
  // ones. After points of 2 + 1 and 3 + 2 values the offset is 8, so the third point starts at
  // entry 9.
  for (int p = 1; p < e.IRGPT; ++p) {
    const int dp = at1(e.RGDSPT, p, "point data sets");
    offset += at1(e.NINDDS, dp, "independent counts") + at1(e.NDEPDS, dp, "dependent counts");
  }
  bool status6 = false;
  for (int k = 1; k <= nind; ++k) {
    const int v = at2(r.NINDPT, k, d, "independent pointers");
    // A variable with status 6 ends the loading here: the independents after it keep their values,
    // and the dependents below get 1 instead of their measured values.
    if (status(v) == 6) {
      status6 = true;
      break;
    }
    vars::set(v, at1(e.RGDATA, offset + k, "regression data values"));
  }
  if (status6)
    for (int i = 1; i <= e.NRGPAR; ++i)
      if (at1(e.RGPSEN, i, "parameter sensitivities") != 0.0) e.RGPSEN(i) = 1.0;
  auto& q = data::CSOL3Q;
  for (int k = 1; k <= ndep; ++k) {
    const int v = at2(r.NDEPPT, k, d, "dependent pointers");
    if (v < 1) continue;
    vars::set(v, 1.0);
    if (status6) continue;
    const double m = at1(e.RGDATA, offset + nind + k, "regression data values");
    vars::set(v, m);
    // A dependent variable that REGCHK has just freed also gets the measured value as its recorded
    // value, replacing the one stored at the exchange.
    for (int j = 1; j <= e.NCHG2; ++j)
      if (q.ICHG2(j) == v) q.A3(j) = m;
  }
}

}  // namespace elec
