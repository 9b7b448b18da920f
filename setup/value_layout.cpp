// Value-vector layout of a set-up pass (SPINX3), the fix/free exchange of a multiple case
// (CHANGE) and the growth of the value vector (ALLAVEC).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "base/fstring.hpp"
#include "base/zeroed.hpp"
#include "data/records.hpp"
#include "services/fatal.hpp"
#include "services/streams.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"

namespace {

constexpr double kNoBound = 1e35;

// The equation rows of NORDV in the order their slots follow the variables.
constexpr int kEquationRows[] = {13, 11, 17, 15, 16, 12};

[[noreturn]] void model_error(const std::string& what) {
  elec::FTNSTOP("spinx3:  model file " + std::string(base::trim_right(data::CSOLRD.DBSFIL.view())) + ": " + what);
}

// Element counts of the equation entries and vector variables from the equation-size table.
void element_counts(const base::Array<int, 2>& NEQSIZ, int NS) {
  auto& l = data::CSOL3L;
  const int rows = l.N(6);
  const int nv = l.N(1), neq = l.N(2);
  if (rows > NEQSIZ.extent(2) || NEQSIZ.extent(1) < 3)
    model_error("the equation-size table has " + std::to_string(rows) + " rows, more than the " +
                std::to_string(NEQSIZ.extent(2)) + " it can hold");
  const auto& xini = data::CSOL3E.XVARINI;
  int m = 1;
  for (int r = 1; r <= rows; ++r) {
    const int a = NEQSIZ(2, r), e = NEQSIZ(3, r);
    if (e < 1 || e > neq)
      model_error("row " + std::to_string(r) + " of the equation-size table names equation " + std::to_string(e) +
                  " of " + std::to_string(neq));
    if (std::abs(a) > nv)
      model_error("row " + std::to_string(r) + " of the equation-size table names variable " + std::to_string(a) +
                  " of " + std::to_string(nv));
    int n = 1;
    if (a < 0) n = l.KV(7, -a);
    else if (a > 0) n = static_cast<int>(xini(a) + 0.001);
    l.KE(3, e) = n;
    m = std::max(m, n);
  }
  const auto& names = data::CSOL3B.NAMEV;
  for (int v = 1; v <= nv; ++v) {
    if (names(v).view().substr(0, 2) == "I1") l.KV(7, v) = m;
    if (names(v) == "Z" && data::CENGIN.ELECMD != 0.0) l.KV(7, v) = NS;
  }
  data::CSOL3M.NORDV.fill(0);
}

// A name with any character that is not a blank. Looked at from the front: a name's first
// character is rarely a blank, where a scan from the back reads every padding blank first.
bool named(std::string_view name) {
  for (const char c : name)
    if (c != ' ') return true;
  return false;
}

// The ordering list by kind and type; returns the next free index.
int ordering_list() {
  auto& m = data::CSOL3M;
  const auto& l = data::CSOL3L;
  const int nv = l.N(1), neq = l.N(2);
  const auto& names = data::CSOL3B.NAMEV;
  // The variables (named ones) and the equations of each kind 0..9 in their own order, sorted
  // out in one pass each; the list then takes kinds 1..9 and 0, variables first.
  static std::array<std::vector<int>, 10> variables, equations;
  for (auto& b : variables) b.clear();
  for (auto& b : equations) b.clear();
  for (int v = 1; v <= nv; ++v) {
    const int kind = l.KV(5, v);
    if (kind >= 0 && kind <= 9 && named(names(v).view())) variables[static_cast<std::size_t>(kind)].push_back(v);
  }
  for (int i = 1; i <= neq; ++i) {
    const int kind = l.KE(1, i);
    if (kind >= 0 && kind <= 9) equations[static_cast<std::size_t>(kind)].push_back(i);
  }
  std::size_t listed = 0;
  for (const auto& b : variables) listed += b.size();
  for (const auto& b : equations) listed += b.size();
  if (listed > static_cast<std::size_t>(m.NORDV.size()))
    elec::FTNSTOP("spinx3:  the ordering list holds " + std::to_string(m.NORDV.size()) +
                  " entries, fewer than the model's variables and equations");
  int j = 1;
  m.NDIR(1, 1) = 1;
  for (int k = 1; k <= 20; ++k) {
    const auto kind = static_cast<std::size_t>(k % 10);
    const std::vector<int>& b = k <= 10 ? variables[kind] : equations[kind];
    std::copy(b.begin(), b.end(), m.NORDV.data() + (j - 1));
    j += static_cast<int>(b.size());
    m.NDIR(k, 2) = j - m.NDIR(k, 1);
    m.NDIR(k + 1, 1) = j;
  }
  return j;
}

// Value positions of the variables and equation slots; returns the position after the
// variables.
int positions() {
  const auto& m = data::CSOL3M;
  auto& l = data::CSOL3L;
  int p = 1;
  for (int k = 1; k <= 10; ++k)
    for (int q = 0; q < m.NDIR(k, 2); ++q) {
      const int v = m.NORDV(m.NDIR(k, 1) + q);
      l.KV(8, v) = p;
      p += l.KV(7, v);
    }
  const int after_variables = p;
  for (int row : kEquationRows)
    for (int q = 0; q < m.NDIR(row, 2); ++q) {
      const int e = m.NORDV(m.NDIR(row, 1) + q);
      l.KE(4, e) = p;
      p += l.KE(3, e);
    }
  return after_variables;
}

void open_bounds(int pos) {
  auto& lo = data::CSOL3J.AVLOW;
  auto& up = data::CSOL3J.AVUPP;
  if (pos >= 1 && pos <= lo.size()) lo(pos) = -kNoBound;
  if (pos >= 1 && pos <= up.size()) up(pos) = kNoBound;
}

// Every value pf becomes pg and every pg becomes pf in the value-position stretch of NDIR row
// 45 and in the term lists that hold value positions.
void swap_values(int pf, int pg) {
  auto& m = data::CSOL3M;
  const auto& l = data::CSOL3L;
  const auto swap_in = [&](int& x) {
    if (x == pf) x = pg;
    else if (x == pg) x = pf;
  };
  for (int q = 0; q < m.NDIR(45, 2); ++q) {
    const int at = m.NDIR(45, 1) + q;
    if (at >= 1 && at <= m.NORDV.size()) swap_in(m.NORDV(at));
  }
  auto& terms = data::CENGIN.NEQTRM;
  int t = 1;
  for (int i = 1; i <= l.N(2); ++i) {
    const int c = l.KE(5, i);
    if (l.KE(2, i) == 0)
      for (int q = 0; q < c; ++q)
        if (t + q >= 1 && t + q <= terms.size()) swap_in(terms(t + q));
    t += c;
  }
}

// In NORDV(1..L): the first entry f becomes g and the first g becomes f.
void swap_variables(int f, int g, int L) {
  auto& o = data::CSOL3M.NORDV;
  int af = 0, ag = 0;
  for (int q = 1; q <= L && q <= o.size(); ++q) {
    if (af == 0 && o(q) == f) af = q;
    if (ag == 0 && o(q) == g) ag = q;
  }
  if (af > 0) o(af) = g;
  if (ag > 0) o(ag) = f;
}

void change_trace() {
  const auto& e = data::CENGIN;
  std::vector<std::string> lines{""};
  char buf[64];
  std::snprintf(buf, sizeof buf, "  IN CHANGE, NCHG1=%4d  NCHG2=%4d", e.NCHG1, e.NCHG2);
  lines.emplace_back(buf);
  const auto list = [&](const char* head, const base::Array<int, 1>& a, int n) {
    std::string line = head;
    for (int k = 1; k <= n; ++k) {
      std::snprintf(buf, sizeof buf, "%4d", a(k));
      line += buf;
      if (k % 10 == 0 && k < n) {
        lines.push_back(line);
        line = std::string(11, ' ');
      }
    }
    lines.push_back(line);
  };
  if (e.NCHG1 > 0) list("    ICHG1:", data::CSOL3Q.ICHG1, e.NCHG1);
  if (e.NCHG2 > 0) list("    ICHG2:", data::CSOL3Q.ICHG2, e.NCHG2);
  auto& lb = data::CTRA2K.LINBUF;
  for (const std::string& l : lines) {
    lb(1) = l;
    elec::OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
  }
}

// The value vector and its bounds as a set-up pass last cleared them. Positions beyond every
// layout's end are never written, so a pass clears only up to the furthest end a layout has
// reached since the vectors were last cleared in full; vectors created or grown anew (another
// storage, another length, or a last entry that is not the cleared value) are cleared in full.
struct ClearedVectors {
  const double* av = nullptr;
  const double* low = nullptr;
  const double* upp = nullptr;
  long sizes[3] = {0, 0, 0};
  int reach = 0;
};

ClearedVectors& cleared_vectors() {
  static ClearedVectors c;
  return c;
}

bool same_vector(const base::Array<double, 1>& v, const double* at, long size, double cleared) {
  if (!v.allocated()) return at == nullptr && size == 0;
  return v.data() == at && v.size() == size && (size == 0 || v(static_cast<int>(size)) == cleared);
}

// How far the clear of this pass must reach.
int cleared_extent() {
  auto& c = cleared_vectors();
  const auto& av = data::CSOL3L.AV;
  const auto& low = data::CSOL3J.AVLOW;
  const auto& upp = data::CSOL3J.AVUPP;
  if (same_vector(av, c.av, c.sizes[0], 0.0) && same_vector(low, c.low, c.sizes[1], -kNoBound) &&
      same_vector(upp, c.upp, c.sizes[2], kNoBound))
    return c.reach;
  c.av = av.allocated() ? av.data() : nullptr;
  c.low = low.allocated() ? low.data() : nullptr;
  c.upp = upp.allocated() ? upp.data() : nullptr;
  c.sizes[0] = av.allocated() ? av.size() : 0;
  c.sizes[1] = low.allocated() ? low.size() : 0;
  c.sizes[2] = upp.allocated() ? upp.size() : 0;
  c.reach = 0;
  return std::numeric_limits<int>::max();
}

// The layout of this pass uses positions below END.
void layout_reaches(int end) {
  auto& c = cleared_vectors();
  c.reach = std::max(c.reach, end);
}

}  // namespace

namespace elec {

void FORGET_CLEARED_VALUES() { cleared_vectors() = ClearedVectors{}; }

void ALLAVEC(int NEW) {
  auto& P = data::PROBQO;
  auto& av = data::CSOL3L.AV;
  const int old = P.MAXAV;
  const int want = NEW >= 1 ? NEW : static_cast<int>(static_cast<float>(old) * 1.2f);
  // A request that would shorten the vectors is ignored: callers only ever ask for more.
  if (want <= old || want < 11) return;
  std::vector<double> scratch(av.begin(), av.begin() + std::min<long>(old, av.size()));
  scratch.resize(static_cast<std::size_t>(old), 0.0);
  P.MAXAV = want;
  av.reset();
  av.allocate(want);
  if (old > 11) {
    for (int i = 1; i <= old - 11; ++i) av(i) = scratch[static_cast<std::size_t>(i - 1)];
    for (int k = 0; k < 11; ++k) av(want - 10 + k) = scratch[static_cast<std::size_t>(old - 11 + k)];
  }
  for (base::Array<double, 1>* v : {&data::CSOL3J.AVLOW, &data::CSOL3J.AVUPP, &data::CSOL3Q.AVLAST, &data::CSOL43.AVPHS}) {
    if (!v->allocated()) continue;
    std::vector<double> keep(v->begin(), v->begin() + std::min<long>(old, v->size()));
    v->reset();
    v->allocate(want);
    for (std::size_t i = 0; i < keep.size(); ++i) (*v)(static_cast<int>(i) + 1) = keep[i];
  }
}

void SPINX3(const base::Array<int, 2>& NEQSIZ, int NZTAB, int NS) {
  auto& e = data::CENGIN;
  auto& m = data::CSOL3M;
  auto& l = data::CSOL3L;
  int p = 1;
  int nztab = NZTAB;
  if (e.ISETUP != 0) {
    // 1. Block order of the function evaluator.
    auto& ibl = data::CSOL3N.IBLKOR;
    ibl(1) = 13;
    bool defines = false;
    for (int i = 1; i <= l.N(2) && !defines; ++i) defines = l.KE(1, i) == 2;
    ibl(2) = defines ? 12 : 11;
    if (defines) ibl(3) = 11;
    // 2. Element counts.
    if (l.N(6) > 0) element_counts(NEQSIZ, NS);
    // 3., 4. Ordering list and positions.
    int next = ordering_list();
    p = positions();
    // 5. The value-position index; it may append element-table rows.
    SPN3(next, nztab);
    // 6.
    const int n = std::min<int>(data::PROBQO.MAXAV, cleared_extent());
    // A clear of a whole vector hands its pages back where its storage holds the cleared value
    // (the value vector and the bounds as the storage step makes them): a new model's first
    // pass would otherwise write every page of them, though a layout uses its first few.
    const auto clear = [n](base::Array<double, 1>& v, double value) {
      if (n >= v.size()) base::pattern_bytes(v.data(), v.bytes(), base::pattern_of(value));
      else if (n > 0)
        std::fill_n(v.data(), n, value);
    };
    clear(l.AV, 0.0);
    clear(data::CSOL3J.AVLOW, -kNoBound);
    clear(data::CSOL3J.AVUPP, kNoBound);
    layout_reaches(p);
  } else {
    for (int k = 1; k <= 10; ++k)
      for (int q = 0; q < m.NDIR(k, 2); ++q) p += l.KV(7, m.NORDV(m.NDIR(k, 1) + q));
  }
  // 7.
  if (e.ICASE <= 1) {
    p = 1;
    SPVALS(p, nztab);
  }
  // 8.
  if (e.NERR > 20) return;
  // 9. Every case of a multiple-case run, the first one included, loads its parameters and its
  // point's data here: on a set-up pass the layout has just been cleared and refilled with start
  // values, so the first point would otherwise be solved without its measured data.
  if (e.ICASE != 0) SPRGIN();
  // 10. Equation sections.
  if (e.ISETUP == 0) return;
  for (int row : kEquationRows) {
    m.NADIR(row, 1) = p;
    for (int q = 0; q < m.NDIR(row, 2); ++q) p += l.KE(3, m.NORDV(m.NDIR(row, 1) + q));
    m.NADIR(row, 2) = p - m.NADIR(row, 1);
  }
  m.NADIR(50, 1) = 1;
  m.NADIR(50, 2) = m.NADIR(1, 2) * m.NADIR(1, 2);
  m.NADIR(46, 1) = p;
  m.NADIR(46, 2) = m.NADIR(1, 2);
  layout_reaches(p + std::max(m.NADIR(1, 2), m.NADIR(11, 2)));
  auto& res = data::CSOL41.RES3WK;
  res.reset();
  res.allocate(std::max(0, m.NADIR(13, 2)));
}

void CHANGE() {
  auto& e = data::CENGIN;
  if (e.NCHG1 + e.NCHG2 == 0) return;
  auto& s = data::CSERVS;
  if (s.ITRACE >= 4 && s.IPROUE != 0) change_trace();
  if (e.NCHG1 != e.NCHG2) {
    if (s.IPRTRM != 0)
      WRLINE("\r\n\r\nERROR: A multiple case does not have the same number of fixes and frees.");
    if (s.IPROUE != 0) {
      auto& lb = data::CTRA2K.LINBUF;
      for (const char* t : {"", "", " *** ERROR: A MULTIPLE CASE DOES NOT HAVE THE SAME NUMBER OF",
                            "            FIXES AND FREES."}) {
        lb(1) = t;
        OUEWRITER(s.IOUTAG, lb.ref(), 1);
      }
    }
    FTNSTOP("change:  ");
  }
  auto& l = data::CSOL3L;
  auto& m = data::CSOL3M;
  const int nv = l.N(1);
  const int L = m.NDIR(1, 2) + m.NDIR(2, 2);
  const auto check = [&](int v) {
    if (v < 1 || v > nv)
      FTNSTOP("change:  the fix/free list names variable " + std::to_string(v) + " of " + std::to_string(nv));
  };
  for (int k = 1; k <= e.NCHG1; ++k) {
    const int f = data::CSOL3Q.ICHG1(k), g = data::CSOL3Q.ICHG2(k);
    check(f);
    check(g);
    const int pf = l.KV(8, f), pg = l.KV(8, g);
    l.KV(8, f) = pg;
    l.KV(8, g) = pf;
    open_bounds(pf);
    open_bounds(pg);
    swap_variables(f, g, L);
    swap_values(pf, pg);
  }
  // Unknowns back to positions 1..n in variable order.
  auto& last = data::CSOL3Q.AVLAST;
  int c = 0;
  for (int i = 1; i <= nv; ++i) {
    if (l.KV(5, i) != 1) continue;
    ++c;
    if (l.KV(8, i) == c) continue;
    int j = i + 1;
    while (j <= nv && l.KV(8, j) != c) ++j;
    if (j > nv)
      FTNSTOP("change:  no variable after " + std::string(base::trim_right(data::CSOL3B.NAMEV(i).view())) +
              " holds value position " + std::to_string(c));
    const int q = l.KV(8, i);
    std::swap(l.KV(8, i), l.KV(8, j));
    if (q >= 1 && q <= last.size() && c <= last.size()) std::swap(last(q), last(c));
    open_bounds(q);
    open_bounds(c);
    swap_variables(i, j, L);
    swap_values(q, c);
  }
}

}  // namespace elec
