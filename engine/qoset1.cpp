// QOSET1: the model pointer tables completed after a full layout (solid entries, vapour
// reactions, balance and second-liquid species, kinetic stoichiometry pointers, OUT
// definitions, species pairing, define-equation slots and classes).
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/layout_reuse.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/matrix_store.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "services/strings.hpp"
#include "setup/materials.hpp"
#include "setup/setup.hpp"

namespace {

std::string trimmed(std::string_view s) { return std::string(base::trim_right(s)); }

// The tolerance is relative to the larger magnitude: 2000.001 and 2000 differ by 0.001, under the
// allowed 0.002, and count as equal. A nonzero code against 0 fails unless it is below about
// 1e-36, so tests against 0.0 work as tests for an empty code.
bool equal_codes(double a, double b) {
  const double scale = std::max(std::abs(a), std::abs(b));
  return std::abs(a - b) <= 1e-6 * std::max(scale, 1e-30) || (a == 0.0 && b == 0.0);
}

// 1. Species and inflow of each solid entry.
void solid_species() {
  // Each entry gets its species number from the whole name, then its inflow number: first by a
  // direct lookup of the name, and when that gives 0 by a second lookup of a name built with the
  // ending IN. order_solids needs the species numbers set here.
  const auto& l = data::CSOL5L;
  auto& so = data::CSOL5E;
  for (int k = 1; k <= l.NSOL; ++k) {
    const std::string_view name = l.SOLNAM(k).view();
    so.NSOLVN(k) = elec::LOOKUPVNAME(name);
    int in = elec::LOOKUPSPNAMENOIN(name);
    if (in == 0) {
      std::array<char, 32> base{};
      base.fill(' ');
      int pos = 1;
      // The species number is tested first because IDOT is indexed from 1; an entry without a
      // species must not reach IDOT(0).
      const int sp = so.NSOLVN(k);
      // A hydrate keeps its whole name; an entry that is no species takes its base name.
      if (sp > 0 && data::CSOL2E.IDOT(sp) > 0) elec::MOVES(base, pos, name, 1, elec::LENQOR(name, 16));
      else elec::MOVEX(base, pos, name, 1, 16);
      // Only the first pos - 1 characters of the blank-filled buffer count as text. With pos at 5
      // and NACL in the buffer, the name looked up is NACLIN; an untrimmed stem would put blanks
      // before the IN.
      const std::string stem = trimmed(std::string_view(base.data(), static_cast<std::size_t>(pos - 1)));
      in = elec::LOOKUPSPNAME(stem + "IN");
    }
    so.NINPPT(k) = in;
  }
}

// 2. The entries in species order (the same pairwise exchange as the layout has always done).
void order_solids() {
  // Sorts the entries by ascending species number, with entries that have number 0 first. It has
  // to run before any routine that stores an entry's position, such as exchange_species, because
  // the positions change here.
  auto& l = data::CSOL5L;
  auto& so = data::CSOL5E;
  const int n = l.NSOL;
  for (int i = 1; i < n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      // Only a strictly smaller number stays in place, so equal numbers are exchanged too and ties
      // do not keep their order. Entries A, B, C with numbers 5, 3, 3 end as C, B, A; a stable
      // sort would give B, C, A and other entry numbers.
      if (so.NSOLVN(i) < so.NSOLVN(j)) continue;
      // All the columns of an entry move together; a new per-entry table filled before this point
      // needs its own swap here. EXSOLV has none because exchange_species fills it afterwards.
      std::swap(l.SOLNAM(i), l.SOLNAM(j));
      std::swap(so.NSOLVN(i), so.NSOLVN(j));
      std::swap(so.NSOLPT(i), so.NSOLPT(j));
      std::swap(so.NSEPT(i), so.NSEPT(j));
      std::swap(so.NSOLTY(i), so.NSOLTY(j));
      std::swap(so.NINSOL(i), so.NINSOL(j));
      std::swap(so.NSFYPT(i), so.NSFYPT(j));
      std::swap(so.ZSOL(i), so.ZSOL(j));
      std::swap(so.NINPPT(i), so.NINPPT(j));
    }
}

// 3. and 4. Exchange-phase species and the log variables of the media entries.
void exchange_species() {
  // Works in two passes: species with a positive ISOL are matched to solid entries by name, then
  // the variables of entries with a positive NSOLTY are followed to a second variable, which
  // receives the entry number. Both passes store k, so the sorted order must be final.
  const auto& l = data::CSOL5L;
  auto& so = data::CSOL5E;
  auto& ex = data::CSOL5I;
  const auto& a = data::CSOL2A;
  for (int k = 1; k <= l.NSOL; ++k) so.EXSOLV(k) = 0.0;
  for (int j = 1; j <= a.NU; ++j) {
    if (data::CSOL2E.ISOL(j) <= 0) continue;
    for (int k = 1; k <= l.NSOL; ++k) {
      if (!(l.SOLNAM(k) == data::CSOL2J.VNAME(j))) continue;
      ex.NSPSOL(j) = k;
      // AUXSPI gives a row of AUXVAL; a row outside that table yields 0 instead of a read past its
      // end.
      const int row = ex.AUXSPI(j);
      so.EXSOLV(k) = row >= 1 && row <= so.AUXVAL.size() ? so.AUXVAL(row) : 0.0;
    }
  }
  auto& nirup = data::CSOL5C.NIRUP;
  const int nv = data::CSOL3L.N(1);
  for (int k = 1; k <= l.NSOL; ++k) {
    if (so.NSOLTY(k) <= 0) continue;
    const int v = so.NSOLPT(k);
    if (v < 1 || v > nv) continue;
    // This goes through NIRUP twice: the entry's variable v names a variable w, and w's own NIRUP
    // is then replaced by the entry number. If v is 40 and NIRUP(40) is 52, NIRUP(52) becomes k
    // while NIRUP(40) stays as it was.
    const int w = nirup(v);
    if (w >= 1 && w <= nv) nirup(w) = k;
  }
}

// 5. Reactions with a vapour species.
void vapour_reactions() {
  // Scans each reaction's species column and lists the reaction at its first vapour species. NKVAP
  // is reset first, as it serves both as the count and as the last filled position of the list.
  auto& e = data::CENGIN;
  const auto& ta = data::CSOL96.NEQSPA;
  const auto& tb = data::CSOL96.NEQSPB;
  auto& list = data::CSOL5G.KVAPL;
  e.NKVAP = 0;
  const int nk = std::min<int>(data::CSOL2A.NK, static_cast<int>(ta.extent(2)));
  for (int r = 1; r <= nk; ++r)
    for (int m = 1; m <= ta.extent(1); ++m) {
      const int type = ta(m, r);
      // A type above 5 ends the reaction's column, whereas a type below 1 only skips its slot and
      // the scan goes on.
      if (type > 5) break;
      if (type < 1) continue;
      const int s = tb(m, r);
      if (s >= 1 && s <= data::CSOL2A.NU && data::CSOL2E.IVAP(s) > 0) {
        if (e.NKVAP < list.size()) list(++e.NKVAP) = r;
        // Leaving the column here keeps a reaction with two vapour species from being listed
        // twice.
        break;
      }
    }
}

}  // namespace

namespace engine {

// 6. Species of each material balance with a positive coefficient: the model's own balances
// from its material lists, the balances after them from the term lists of the sum balances
// (an empty row would make the solve drop the balance as one without species).
void balance_species_rows() {
  const int nq = data::CENGIN.NQBAL;
  auto& mas = data::CSOL5H.NMASPE;
  auto& m = data::CSOL66;
  auto& g = data::CSOL106;
  // The two counts divide the rows. With 4 own and 2 generated balances, rows 1 to 4 read the
  // material lists, rows 5 and 6 read the term lists, and a row 7 gets no species and is only
  // cleared.
  const int own = std::max(0, modelfile::control_item(31));
  const int generated = std::max(0, modelfile::control_item(43));
  const int columns = static_cast<int>(mas.extent(2));
  for (int i = 1; i <= std::min<int>(nq, static_cast<int>(mas.extent(1))); ++i) {
    int n = 0;
    auto append = [&](int species) {
      // The count moves only when a species is stored, so n never passes the table's width and the
      // clearing loop below starts right after the last stored species.
      if (n + 1 <= columns) mas(i, ++n) = species;
    };
    if (i > own && i <= own + generated) {
      // The term lists number their rows from 1, so with 4 own balances row 5 here is their row 1.
      const int row = i - own;
      if (row + 1 <= g.TRMPTR.size())
        for (int k = std::max(1, g.TRMPTR(row)); k <= g.TRMPTR(row + 1) - 1; ++k)
          if (elec::F_RMATRIXGETVALUE_1(g.HTRMCFA, g.TRMCFA, k) > 0.0)
            append(elec::F_IMATRIXGETVALUE_1(g.HTRMIDX, g.TRMIDX, k));
    } else if (i <= own && i + 1 <= m.MATPTR.size()) {
      // Two neighbouring pointers bound a row: pointers 8 and 11 give elements 8, 9 and 10, and
      // equal pointers give an empty row. This is why the branch asks for pointer i + 1 as well.
      for (int k = m.MATPTR(i); k <= m.MATPTR(i + 1) - 1; ++k)
        if (elec::F_RMATRIXGETVALUE_1(m.HMATVAL, m.MATVAL, k) > 0.0)
          append(elec::F_IMATRIXGETVALUE_1(m.HMATIDX, m.MATIDX, k));
    }
    // The row ends at its first zero: only this routine writes the table, always as a run of
    // species numbers from the first column, so the entries an earlier layout left beyond the
    // new run are the nonzero ones just after it. Clearing up to the first zero leaves the
    // table as a clear of the whole row would, without writing the row's entries across every
    // column (a row spans the whole table, and most of its pages are never used).
    for (int c = n + 1; c <= columns && mas(i, c) != 0; ++c) mas(i, c) = 0;
  }
}

}  // namespace engine

namespace {

// Appends species s to row r of NEQSPE; too many species for the row is a model error.
void append_equation_species(int r, int& n, int s) {
  // The caller keeps n, starting at 0 for each row, and it is advanced here. Both checks end the
  // run through FTNSTOP, so the store below is reached only with a valid row and column.
  auto& q = data::CSOL5H.NEQSPE;
  if (r < 1 || r > q.extent(1)) elec::FTNSTOP("qoset1:  second-liquid equation " + std::to_string(r) + " lies past the equation-species table");
  if (n + 1 > std::min<int>(10, static_cast<int>(q.extent(2))))
    elec::FTNSTOP("qoset1:  the second-liquid equation of row " + std::to_string(r) +
                  " of the model has more than 10 species");
  q(r, ++n) = s;
}

// 7. Species of the second-liquid equilibria.
void second_liquid_species() {
  const int nt = data::CSETUP.NTWOL;
  if (nt <= 0) return;
  const int nk = data::CSOL2A.NK;
  // With MSESW at 1 the species come straight from the reaction tables. Otherwise they are
  // recovered from the names of the variables in each equation's terms. Both ways fill the same
  // rows of NEQSPE.
  if (data::CSOL127.MSESW == 1) {
    const auto& ta = data::CSOL96.NEQSPA;
    const auto& tb = data::CSOL96.NEQSPB;
    for (int r = nk + 1; r <= nk + nt && r <= ta.extent(2); ++r) {
      int n = 0;
      for (int m = 1; m <= std::min<int>(10, static_cast<int>(ta.extent(1))); ++m) {
        if (ta(m, r) == 0) break;
        // Row r + 1 is the same row the other way fills as nk + 1 + m. With 12 reactions, the
        // second equilibrium is column 14 here and goes to row 15. The slots of other types are
        // passed over, and a zero type ends the column.
        if (ta(m, r) == 8) append_equation_species(r + 1, n, tb(m, r));
      }
    }
    return;
  }
  const auto& c = data::CSOL5C;
  const auto& term = data::CSOL3M.NTERM;
  const auto& names = data::CSOL3B.NAMEV;
  for (int m = 1; m <= nt; ++m) {
    // The second-liquid equations follow the balances, NRGDEP, eight further places and the
    // reactions in the block order. With NQBAL 6, NRGDEP 0 and 12 reactions, the first one is at
    // position 27.
    const int p = data::CENGIN.NQBAL + data::CENGIN.NRGDEP + 8 + nk + m;
    if (p < 1 || p > c.NALGRW.extent(2)) continue;
    const int r1 = c.NALGRW(1, p), r2 = c.NALGRW(2, p);
    if (r1 <= 0 || r2 <= 0) continue;
    int n = 0;
    for (int row = r1; row <= r2 && row <= term.extent(1); ++row) {
      const int v = term(row, 2);
      if (v < 1 || v > data::CSOL3L.N(1) || c.NWHA(v) != 29) continue;
      const std::string_view vn = names(v).view();
      const int len = elec::LENQOR(vn, 16);
      if (len < 3) continue;
      // The species name is the variable name without its first and last characters, so a
      // six-character name gives characters 2 to 5. Names shorter than three characters were
      // skipped above because nothing would be left.
      const int s = elec::LOOKUPVNAME(vn.substr(1, static_cast<std::size_t>(len - 2)));
      if (s > 0) append_equation_species(nk + 1 + m, n, s);
    }
  }
}

// 8. Regression parameter names (call mode 3).
void parameter_names() {
  auto& e = data::CENGIN;
  const int np = std::max(1, data::PROBQO.MAXRPA);
  // The list is created again only when it is missing or too short; a longer one from an earlier
  // call is kept.
  if (!e.PNAMLOC.allocated() || e.PNAMLOC.size() < np) {
    e.PNAMLOC.reset();
    e.PNAMLOC.allocate(np);
  }
  const auto& names = data::CSOL3B.NAMEV;
  for (int n = 1; n <= np; ++n) {
    std::string p = "P" + std::to_string(n);
    // Padding to four characters makes the comparison cover the whole short name: "P1  " does not
    // match a variable that begins with P10.
    p.resize(4, ' ');
    for (int v = 1; v <= data::CSOL3L.N(1); ++v)
      if (names(v).view().substr(0, 4) == p) {
        e.PNAMLOC(n) = v;
        // This ends as the highest parameter number found, not as a count: with only P1 and P3 in
        // the model it is 3.
        e.NPNAM = n;
        break;
      }
  }
}

// The first activity variable (kind 2) of species s, N(1) + 1 when there is none.
int activity_variable(int s) {
  const int nv = data::CSOL3L.N(1);
  const auto& c = data::CSOL5C;
  for (int v = 1; v <= nv; ++v)
    if (c.NWHA(v) == 2 && c.NIRUP(v) == s) return v;
  return nv + 1;
}

// 9. Variable pointers of the kinetic stoichiometry.
void kinetic_pointers() {
  // Fills two pointers per stoichiometry entry, where the sign tells them apart: a positive value
  // is the species' own variable from NVLOC, a negative one is its activity variable. The first
  // species number below 1 ends a reaction's column.
  auto& f = data::CSOL5F;
  const int nr = data::CSOLRD.NKINR;
  if (nr == 0 || !f.NSTOIC.allocated()) return;
  const auto& c = data::CSOL5C;
  const auto& nvloc = data::CSOL5D.NVLOC;
  for (int k = 1; k <= std::min<int>(nr, static_cast<int>(f.NSTOIC.extent(2))); ++k)
    for (int m = 1; m <= std::min<int>(20, static_cast<int>(f.NSTOIC.extent(1))); ++m) {
      const int s = f.NSTOIC(m, k);
      if (s < 1) break;
      if (s == 1) {
        // Species 1 has its activity variable in the first pointer, and its second pointer is not
        // set here. A model of 400 variables without that activity variable stores -401, a number
        // past the last variable.
        f.NRCPT(1, m, k) = -activity_variable(1);
        continue;
      }
      const int v = s <= nvloc.size() ? nvloc(s) : 0;
      f.NRCPT(1, m, k) = v;
      // The test for v == 0 must come first, since it keeps NWHA from being read at index 0.
      // Variables of kinds 8 and 9 get no second pointer.
      if (v == 0 || (c.NWHA(v) != 8 && c.NWHA(v) != 9)) f.NRCPT(2, m, k) = -activity_variable(s);
    }
}

// First term (in the term list) of each equation-table entry.
std::vector<int> first_terms() {
  // A running sum of the term counts in KE(5,.), starting at 1: counts 3, 0 and 2 give first terms
  // 1, 4 and 4. The vector is longer than neq so that it can be indexed from 1 like the tables.
  const int neq = data::CSOL3L.N(2);
  std::vector<int> first(static_cast<std::size_t>(neq) + 2, 0);
  int t = 1;
  for (int j = 1; j <= neq; ++j) {
    first[static_cast<std::size_t>(j)] = t;
    t += data::CSOL3L.KE(5, j);
  }
  return first;
}

// Gives 0 for an entry without terms, a term position outside the list or a variable number out of
// range. The term count has to be checked because an empty entry has the same first term as the
// entry after it.
int first_variable(int j, const std::vector<int>& first) {
  const auto& term = data::CSOL3M.NTERM;
  const int t = first[static_cast<std::size_t>(j)];
  if (data::CSOL3L.KE(5, j) < 1 || t < 1 || t > term.extent(1)) return 0;
  const int v = term(t, 2);
  return v >= 1 && v <= data::CSOL3L.N(1) ? v : 0;
}

// 10. Define equations of the OUT variables.
void out_definitions(const std::vector<int>& first) {
  // A define equation (KE(1,.) of 2) belongs to the variable in its first term. The first such
  // equation of each OUT variable is taken, and what is stored is its KE(4,.) value, not its place
  // j in the table.
  auto& b = data::CSOL5B;
  const int neq = data::CSOL3L.N(2);
  for (int k = 1; k <= data::CENGIN.NCOUT; ++k) {
    b.NDEFPT(k) = 0;
    for (int j = 1; j <= neq; ++j)
      if (data::CSOL3L.KE(1, j) == 2 && first_variable(j, first) == b.NOUTPT(k)) {
        b.NDEFPT(k) = data::CSOL3L.KE(4, j);
        break;
      }
  }
}

// 11. Species pairing by the HEBASE codes.
void pair_species() {
  // The first pass pairs a species with itself when its second code is nonzero, its third is 1 and
  // its fourth is 0. The second pass leaves those alone, as it skips any species whose first slot
  // is already positive.
  const auto& h = data::CSOL2F.HEBASE;
  auto& up = data::CSOL5H.NSLDUP;
  const int nu = data::CSOL2A.NU;
  for (int i = 1; i <= nu; ++i)
    if (!equal_codes(h(2, i), 0.0) && equal_codes(h(3, i), 1.0) && equal_codes(h(4, i), 0.0)) up(1, i) = i;
  for (int i = 1; i <= nu; ++i) {
    if (equal_codes(h(2, i), 0.0) || up(1, i) > 0) continue;
    for (int j = 1; j <= nu; ++j) {
      // The search does not stop at a match, so when several species carry the same first code the
      // last of them is kept.
      if (equal_codes(h(2, i), h(1, j))) up(1, i) = j;
      if (equal_codes(h(4, i), h(1, j))) up(2, i) = j;
    }
  }
}

// 15. Define classes.
void define_classes(const std::vector<int>& first) {
  // Classifies each define equation by the kind of its first variable, and by that variable's name
  // where the kind does not decide. The order of the tests matters: a variable of kind 2, 24, 29
  // or 34 is never judged by its name.
  auto& c = data::CSOL5C;
  const int neq = data::CSOL3L.N(2);
  int start = 0, end = 0;
  for (int j = 1; j <= neq; ++j) {
    if (data::CSOL3L.KE(1, j) != 2) continue;
    const int v = first_variable(j, first);
    if (v == 0) continue;
    const int kind = c.NWHA(v);
    const std::string n = trimmed(data::CSOL3B.NAMEV(v).view());
    const auto begins = [&](std::string_view p) { return n.substr(0, p.size()) == p; };
    const auto set = [&](int in, int ty) {
      c.NDEFIN(j) = in;
      c.NDEFTY(j) = ty;
    };
    if (kind == 2) set(0, 1);
    else if (kind == 3) {
      // A kind 3 variable with neither text in its name keeps the NDEFIN and NDEFTY it already
      // had; it does not fall through to the name tests.
      if (n.find("CPI") != std::string::npos || n.find("CPM") != std::string::npos) set(0, 13);
    } else if (kind == 24) set(0, 2);
    else if (kind == 29 || kind == 34) set(0, 3);
    else if (begins("AH2") || begins("AWT")) set(0, 4);
    else if (begins("SSE") || begins("AQSUM") || n == "I") set(0, 5);
    else if (n == "ENTHAL") set(1, 7);
    else if (n == "DENLIQ") set(1, 8);
    else if (n == "DENLIQ2") set(1, 10);
    else if (n == "DENMAS") set(1, 11);
    else if (n == "ZCOMP") set(1, 9);
    else if (begins("VOL")) set(1, 12);
    else if (begins("RXNSTART")) {
      c.NDEFIN(j) = 1;
      start = j;
    } else if (begins("RXNEND")) end = j;
    else c.NDEFIN(j) = 1;
  }
  // Done after the loop because it overrides the classes given there, and for every table entry
  // strictly between the two markers, whatever its KE(1,.). Markers at 10 and 14 put 11, 12 and 13
  // in class 6; neighbouring markers enclose nothing.
  if (start > 0 && end > 0 && start < end - 1)
    for (int j = start + 1; j < end; ++j) {
      c.NDEFTY(j) = 6;
      c.NDEFIN(j) = 0;
    }
}


// ---------------------------------------------------------------- layout listing

using base::fmt_I;

// Integers in rows of PER values of width W, the first row after HEAD.
void int_rows(std::vector<std::string>& out, const std::string& head, const std::vector<int>& v, int per, int w) {
  // Continuation rows are indented by the width of the head so the columns line up. With 20 per
  // row, 23 values give rows of 20 and 3, 20 values give one row with no blank row after it, and
  // an empty list still prints its head.
  std::string line = head;
  int n = 0;
  for (const int x : v) {
    line += fmt_I(x, w);
    if (++n % per == 0) {
      out.push_back(line);
      line = std::string(head.size(), ' ');
    }
  }
  if (n % per != 0 || n == 0) out.push_back(line);
}

// Copies entries 1 to n, or fewer when the table is shorter, so a listing may ask for more entries
// than a table holds.
template <typename A>
std::vector<int> first_n(const A& a, int n) {
  std::vector<int> v;
  for (int k = 1; k <= n && k <= a.size(); ++k) v.push_back(a(k));
  return v;
}

// The whole layout, section by section, to the message stream (trace level above 5).
// The material list and the compositions of the species and the input species by material
// code and material position (trace level 4 on).
void material_listing() {
  const auto& s = data::CSERVS;
  if (s.ITRACE <= 3 || s.IPROUE == 0) return;
  const auto& a = data::CSOL2A;
  const auto& l = data::CSOL2L;
  std::vector<std::string> out;
  std::vector<int> pairs;
  for (int i = 1; i <= setup::material_count(); ++i) pairs.push_back(i), pairs.push_back(data::CSOL5H.MATYP(i));
  int_rows(out, "   IN MATSET, NMATYP=" + fmt_I(setup::material_count(), 4), pairs, 10, 5);
  const auto row = [&](int j, std::string_view name, const auto& codes, const auto& places) {
    std::string line = fmt_I(j, 6) + "  " + std::string(name.substr(0, 16));
    for (int k = 1; k <= 5; ++k) line += fmt_I(codes(k, j), 5);
    // The position table may be missing or shorter than the species list; its five columns then
    // print as 0 and the row keeps its width.
    for (int k = 1; k <= 5; ++k) line += fmt_I(places.allocated() && j <= places.extent(2) ? places(k, j) : 0, 5);
    return line;
  };
  out.push_back("      SPECIES          -------  NCOMP  -------");
  for (int j = 1; j <= a.NU; ++j) out.push_back(row(j, data::CSOL2J.VNAME(j).view(), a.NCOMP, l.MCOMP));
  out.push_back("      INFLOW           ------  NICOMP  -------");
  for (int j = 1; j <= a.NI; ++j) out.push_back(row(j, data::CSOL2J.SPNAME(j).view(), a.NICOMP, l.MICOMP));
  auto& sv = data::CSERVS;
  const int console = sv.IPRTRM;
  // IPRTRM is 0 only while the lines are written and is put back afterwards, so the listing does
  // not change the setting for later messages.
  sv.IPRTRM = 0;
  engine::report_lines(out);
  sv.IPRTRM = console;
}

// The two listings have separate trace limits: materials come from level 4 on, the full layout
// from level 6 on. It only reads the model tables, and so can be repeated at any time after a
// build.
void layout_listing() {
  const auto& s = data::CSERVS;
  material_listing();
  if (s.ITRACE <= 5 || s.IPROUE == 0) return;
  const auto& a = data::CSOL2A;
  const auto& l = data::CSOL3L;
  const auto& c = data::CSOL5C;
  const auto& b = data::CSOL5B;
  const auto& d = data::CSOL5D;
  const auto& e = data::CENGIN;
  const auto& u = data::CSETUP;
  const auto& m = data::CSOL3M;
  const auto& h = data::CSOL3H;
  const int nvar = l.N(1), neq = l.N(2);
  std::vector<std::string> out;
  // Header.
  out.push_back("1");
  out.push_back("   NCHEM =" + fmt_I(s.ICMODE, 4) + "   NRGDEP=" + fmt_I(e.NRGDEP, 4) + "   NTWOL=" + fmt_I(u.NTWOL, 4) +
                "   IADV=" + fmt_I(e.IADV, 6) + "   IADL=" + fmt_I(e.IADL, 6) + "   NU =" + fmt_I(a.NU, 5));
  out.push_back("   VNAME:");
  for (int j = 1; j <= a.NU; ++j) out.push_back(fmt_I(j, 8) + "  " + data::CSOL2J.VNAME(j).str());
  // Variables.
  out.push_back("   N(1) =" + fmt_I(nvar, 6));
  out.push_back("     I  NAME          KV5   KV8  NUNK  NWHA NIRUP NFREE  NFIX");
  // Reads a table with a bounds check and gives 0 outside it, for tables that may be shorter than
  // the variable count and for pointers that may be 0.
  const auto at = [](const auto& arr, int i) { return i >= 1 && i <= arr.size() ? arr(i) : 0; };
  for (int i = 1; i <= nvar; ++i)
    out.push_back(fmt_I(i, 6) + "  " + std::string(data::CSOL3B.NAMEV(i).view().substr(0, 12)) + fmt_I(l.KV(5, i), 6) +
                  fmt_I(l.KV(8, i), 6) + fmt_I(at(c.NUNK, i), 6) + fmt_I(at(c.NWHA, i), 6) + fmt_I(at(c.NIRUP, i), 6) +
                  fmt_I(at(h.NFREE, i), 6) + fmt_I(at(h.NFIX, i), 6));
  // Define equations.
  int_rows(out, "  NDEFIN:", first_n(c.NDEFIN, neq), 20, 4);
  int_rows(out, "  NDEFTY:", first_n(c.NDEFTY, neq), 20, 4);
  int_rows(out, "  NDEFAV:", first_n(c.NDEFAV, neq), 12, 6);
  int_rows(out, "  NDEFRE:", first_n(c.NDEFRE, neq), 12, 6);
  out.push_back("  DEFINE VARIABLE    COMP FREQ");
  {
    // The derived-property names (up to the first blank one) with their settings.
    const auto& p = data::CSOL114;
    const int rows = std::min<int>(400, p.PRPNAM.allocated() ? static_cast<int>(p.PRPNAM.size()) : 0);
    for (int r = 1; r <= rows && !p.PRPNAM(r).blank(); ++r)
      out.push_back("  " + p.PRPNAM(r).str() + fmt_I(at(p.PRPFLG, r), 12));
  }
  int_rows(out, "  NDEFEN:", first_n(data::CSOL114.NDEFEN, neq), 12, 6);
  // Directories.
  out.push_back("   TYPE  NADIR(1)  NADIR(2)   NDIR(1)   NDIR(2)");
  for (const int t : {1, 2, 11, 12, 13, 46})
    out.push_back(fmt_I(t, 7) + fmt_I(m.NADIR(t, 1), 10) + fmt_I(m.NADIR(t, 2), 10) +
                  (t <= m.NDIR.extent(1) ? fmt_I(m.NDIR(t, 1), 10) + fmt_I(m.NDIR(t, 2), 10) : std::string()));
  // Blocks.
  const int ntot = a.NK + e.NQBAL + e.NRGDEP + u.NTWOL + a.NKINADD + 9;
  out.push_back("   NK=" + fmt_I(a.NK, 5) + "   NQBAL=" + fmt_I(e.NQBAL, 5) + "   NTOT=" + fmt_I(ntot, 5));
  int_rows(out, "   NALG:", first_n(c.NALG, ntot), 4, 8);
  // Solids.
  const auto& so = data::CSOL5E;
  if (data::CSOL5L.NSOL != 0) {
    out.push_back("   NSOL=" + fmt_I(data::CSOL5L.NSOL, 5));
    for (int k = 1; k <= data::CSOL5L.NSOL; ++k)
      out.push_back("   " + data::CSOL5L.SOLNAM(k).str() + fmt_I(so.NSOLPT(k), 6) + fmt_I(so.NSEPT(k), 6) +
                    fmt_I(so.NSOLTY(k), 6) + fmt_I(so.NINPPT(k), 6) + fmt_I(so.NINSOL(k), 6) + fmt_I(so.NSFYPT(k), 6) +
                    fmt_I(so.NSOLVN(k), 6) + base::fmt_G(so.ZSOL(k), 12, 4));
  }
  // Components.
  out.push_back("   NCOMS=" + fmt_I(e.NCOMS, 5));
  for (int k = 1; k <= e.NCOMS; ++k) out.push_back(fmt_I(k, 8) + fmt_I(b.NCOMPT(k), 6) + fmt_I(b.NLEPT(k), 6));
  // Inflows.
  out.push_back("   NCIN=" + fmt_I(e.NCIN, 5));
  out.push_back("       I NINPTR NFXPTR NFYPTR NFZPTR  NINSP NYINPT NSINPT");
  for (int i = 1; i <= e.NCIN; ++i)
    out.push_back(fmt_I(i, 8) + fmt_I(b.NINPTR(i), 7) + fmt_I(b.NFXPTR(i), 7) + fmt_I(b.NFYPTR(i), 7) +
                  fmt_I(b.NFZPTR(i), 7) + fmt_I(data::CSOL5H.NINSP(i), 7) + fmt_I(b.NYINPT(i), 7) + fmt_I(b.NSINPT(i), 7));
  // OUT variables.
  if (e.NCOUT != 0) {
    out.push_back("   NCOUT=" + fmt_I(e.NCOUT, 5));
    for (int k = 1; k <= e.NCOUT; ++k) {
      const int o = b.NOUTPT(k);
      // A pointer outside the variable range prints as 16 blanks, which keeps the columns after
      // the name in place.
      const std::string name = o >= 1 && o <= nvar ? std::string(data::CSOL3B.NAMEV(o).view()) : std::string(16, ' ');
      const int w = at(c.NIRUP, o);
      const std::string wname = w >= 1 && w <= nvar ? std::string(data::CSOL3B.NAMEV(w).view()) : std::string(16, ' ');
      out.push_back(fmt_I(o, 8) + "  " + name + fmt_I(b.NDEFPT(k), 6) + fmt_I(w, 6) + "  " + wname);
    }
  }
  // Vapour.
  const auto& g = data::CSOL5G;
  if (g.NVAP != 0) {
    out.push_back("   NVAP=" + fmt_I(g.NVAP, 5));
    for (int k = 1; k <= g.NVAP; ++k) out.push_back(fmt_I(k, 8) + fmt_I(g.NVAPPT(k), 6) + fmt_I(g.NVEPT(k), 6));
    int_rows(out, "   NKVAP=" + fmt_I(e.NKVAP, 5), first_n(g.KVAPL, e.NKVAP), 10, 6);
  }
  // Second liquid.
  if (e.NXLIQ != 0) {
    out.push_back("   NXLIQ=" + fmt_I(e.NXLIQ, 5));
    for (int k = 1; k <= e.NXLIQ; ++k)
      out.push_back(fmt_I(k, 8) + fmt_I(b.NXLIPT(k), 6) + fmt_I(b.NXEPT(k), 6) + fmt_I(b.NXVNPT(k), 6) +
                    fmt_I(b.NXAPTR(k), 6));
    std::vector<int> pairs;
    for (int j = 1; j <= a.NU && j <= b.NVNXPT.size(); ++j) pairs.push_back(j), pairs.push_back(b.NVNXPT(j));
    int_rows(out, "   NVNXPT:", pairs, 12, 6);
  }
  // Special variables.
  const std::pair<const char*, int> specials[] = {
      {"NTPTR ", u.NTPTR},  {"NPTPTR", u.NPTPTR}, {"NLPTPT", u.NLPTPT}, {"NVPTR ", u.NVPTR},  {"NVOLPT", u.NVOLPT},
      {"NDLPTR", u.NDLPTR}, {"NDL2PT", u.NDL2PT}, {"NLIQPT", u.NLIQPT}, {"NTOPT ", u.NTOPT},  {"NENPTR", u.NENPTR},
      {"NFEPTR", u.NFEPTR}, {"NFEXPT", u.NFEXPT}, {"NQTPTR", u.NQTPTR}, {"NSMPTR", u.NSMPTR}, {"NH2PTR", u.NH2PTR},
      {"NIPTR ", u.NIPTR},  {"NTSPTR", u.NTSPTR}, {"NFRPTR", u.NFRPTR}, {"NPHPT ", u.NPHPT},  {"NZCPT ", u.NZCPT},
      {"NAQIPT", u.NAQIPT}, {"NEXCPT", u.NEXCPT}, {"NLI2PT", u.NLI2PT}};
  std::string line;
  int n = 0;
  for (const auto& [name, v] : specials) {
    line += std::string("      ") + name + "=" + fmt_I(v, 5);
    // Four entries go on a line, so the 23 pointers fill five lines and leave three entries for
    // the push after the loop.
    if (++n % 4 == 0) out.push_back(line), line.clear();
  }
  if (!line.empty()) out.push_back(line);
  // Media.
  if (e.NXMED > 1) int_rows(out, "   NSMVPT:", first_n(e.NSMVPT, e.NXMED), 10, 6);
  // Species.
  out.push_back("     I  NAME        IELIM NVLOC NVTYP NALOC NBLOC NV2LO NACLO NSPIN     HYDRA  NPRE");
  for (int j = 1; j <= a.NU; ++j)
    out.push_back(fmt_I(j, 6) + "  " + std::string(data::CSOL2J.VNAME(j).view().substr(0, 11)) +
                  fmt_I(data::CSOL5H.IELIM(j), 6) + fmt_I(d.NVLOC(j), 6) + fmt_I(d.NVTYP(j), 6) + fmt_I(d.NALOC(j), 6) +
                  fmt_I(d.NBLOC(j), 6) + fmt_I(d.NV2LOC(j), 6) + fmt_I(d.NACLOC(j), 6) +
                  fmt_I(data::CSOL5H.NSPIN(j), 6) + base::fmt_F(data::CSOL5H.HYDRA(j), 10, 3) +
                  fmt_I(data::CSOL5H.NPRE(j), 6));
  // Reactions.
  const auto& p = data::CSOL5P;
  out.push_back("       K-VALUE          NKLOC  NKVLOC");
  for (int k = 1; k <= a.NK; ++k) {
    const int kv = p.NKVLOC(k);
    const std::string name = kv >= 1 && kv <= nvar ? std::string(data::CSOL3B.NAMEV(kv).view()) : std::string(16, ' ');
    out.push_back("       " + name + fmt_I(p.NKLOC(k), 7) + fmt_I(kv, 8));
  }
  if (u.NTWOL > 0) {
    std::vector<int> v;
    for (int k = a.NK + 1; k <= a.NK + u.NTWOL && k <= p.NKVLOC.size(); ++k) v.push_back(p.NKVLOC(k));
    int_rows(out, "   NKVLOC:", v, 10, 6);
  }
  // Equation species.
  const auto& q = data::CSOL5H.NEQSPE;
  // The rows run to NK + 1 + NTWOL because second_liquid_species stores equilibrium m in row NK +
  // 1 + m.
  for (int i = 1; i <= a.NK + 1 + u.NTWOL && i <= q.extent(1); ++i) {
    std::vector<int> v;
    for (int j = 1; j <= 10 && j <= q.extent(2); ++j) v.push_back(q(i, j));
    int_rows(out, "  NEQSPE" + fmt_I(i, 4) + ":", v, 10, 5);
  }
  const auto& ms = data::CSOL5H.NMASPE;
  for (int i = 1; i <= e.NQBAL && i <= ms.extent(1); ++i) {
    std::vector<int> v;
    // Only the first 15 species of a balance are listed; the table row itself may be longer.
    for (int j = 1; j <= 15 && j <= ms.extent(2); ++j) v.push_back(ms(i, j));
    int_rows(out, "  NMASPE" + fmt_I(i, 4) + ":", v, 15, 5);
  }
  // Parameters (call mode 3).
  if (s.ICMODE == 3)
    for (int k = 1; k <= e.NPNAM && k <= e.PNAMLOC.size(); ++k)
      out.push_back("       NPNAM =" + fmt_I(k, 4) + "  P" + std::to_string(k) + fmt_I(e.PNAMLOC(k), 6));
  // Kinetics: per reaction its pointers and its stoichiometry, ten entries each.
  if (e.NREAC != 0) {
    const auto& f = data::CSOL5F;
    out.push_back("  NREAC =" + fmt_I(e.NREAC, 5));
    // The extents are read only when NSTOIC is allocated; otherwise both limits are 0 and the
    // reaction loop prints nothing.
    const int nr = std::min<int>(e.NREAC, f.NSTOIC.allocated() ? static_cast<int>(f.NSTOIC.extent(2)) : 0);
    const int ns = std::min<int>(10, f.NSTOIC.allocated() ? static_cast<int>(f.NSTOIC.extent(1)) : 0);
    for (int k = 1; k <= nr; ++k) {
      out.push_back("  REACTION NO." + fmt_I(k, 5));
      out.push_back("    NSPCON =" + fmt_I(at(f.NSPCON, k), 6) + "   NCONPT =" + fmt_I(at(f.NCONPT, k), 6) +
                    "   NEXTPT =" + fmt_I(at(f.NEXTPT, k), 6) + "   NRATPT=" + fmt_I(at(f.NRATPT, k), 6));
      out.push_back("    NKRCPT(1,K)=" + fmt_I(f.NKRCPT(1, k), 6) + "   NKRCPT(2,K)=" + fmt_I(f.NKRCPT(2, k), 6));
      std::string nst = "    NSTOIC:  ", cst = "    CSTOIC:  ", r1 = "    NRCPT(1):", r2 = "    NRCPT(2):";
      for (int m = 1; m <= ns; ++m) {
        nst += fmt_I(f.NSTOIC(m, k), 6);
        cst += base::fmt_G(f.CSTOIC(m, k), 12, 4);
        r1 += fmt_I(f.NRCPT(1, m, k), 6);
        r2 += fmt_I(f.NRCPT(2, m, k), 6);
      }
      for (std::string* l : {&nst, &cst, &r1, &r2}) out.push_back(*l);
    }
  }
  auto& sv = data::CSERVS;
  const int console = sv.IPRTRM;
  sv.IPRTRM = 0;
  engine::report_lines(out);
  sv.IPRTRM = console;
}
}  // namespace

namespace elec {

// A positive MODE only lists the layout as it stands. Otherwise the tables are completed in a
// fixed order: solids are sorted before their positions are stored, and the first terms are worked
// out before the three steps that look up define variables.
void QOSET1(int& MODE) {
  if (MODE > 0) {
    layout_listing();
    return;
  }
  solid_species();
  order_solids();
  exchange_species();
  vapour_reactions();
  engine::balance_species_rows();
  second_liquid_species();
  if (data::CSERVS.ICMODE == 3) parameter_names();
  kinetic_pointers();
  const std::vector<int> first = first_terms();
  out_definitions(first);
  pair_species();
  // 12. Value slots of the define equations.
  auto& c = data::CSOL5C;
  const int neq = data::CSOL3L.N(2);
  for (int j = 1; j <= neq; ++j) {
    // Entries that are not define equations, or whose first variable is not valid, get slot 0,
    // which the sharing check below takes as no slot.
    const int v = data::CSOL3L.KE(1, j) == 2 ? first_variable(j, first) : 0;
    c.NDEFAV(j) = v > 0 ? data::CSOL3L.KV(8, v) : 0;
  }
  // 13.
  SETDEFS();
  // 14. Define equations sharing a value slot.
  c.NDEFRE.fill(0);
  data::CENGIN.NDEFDP = 0;
  for (int j = neq; j >= 2; --j) {
    // Without this skip, all entries with slot 0 would count as sharing one slot.
    if (c.NDEFAV(j) == 0) continue;
    for (int i = 1; i < j; ++i)
      if (c.NDEFAV(i) == c.NDEFAV(j)) {
        // Every entry but the last of those sharing a slot is marked. Slots 7, 9, 7, 7 mark
        // entries 1 and 3, leave entry 4 unmarked, and set NDEFDP to 1.
        c.NDEFRE(i) = 1;
        data::CENGIN.NDEFDP = 1;
      }
  }
  define_classes(first);
  layout_listing();
}

}  // namespace elec
