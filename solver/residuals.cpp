// Residual evaluation by equation block: the whole system (SPFNEV), the definition blocks
// (SPDEFN), one block (SPEVFT) through its evaluator (ALGEVAL, DEFEVAL, SUBEVAL, SOLEVAL), and
// the redefinition marks (DEFCHK).
//
// Storage used (module data):
//   CSOL99   the term list: EXEQPT (first term of each equation, one entry more than the
//            equations), EXTRM1 (kind: 1 built-in function, 2 variable, 3 constant, 4 text),
//            EXTRM2 (integer coefficient), EXTRMC (constant), EXTRM4 (first text segment),
//            EXNAME (16-character text segments); CSOL100.A1 the item of each term
//   CSPEV    A1 per row: 1 = taken out (NELIM); A2 per equation: skip (NREMOV); A3 per
//            equation: inactive
//   CSOL5C   NDEFRE, NDEFAV, NDEFTY per equation
//   CSOL105  A1 residual factor per row
//   CSOL3N   A3 the block order
//   CSOL3G   NPEIG per row: species pairing in force; NVEIG per row: vapour pairing
//   CSOL36   NSEIG per row: second-liquid pairing
//   CENGIN   IREDEF, IDFLIM, NDEFLV, ICURRW, ICURTM, TRMVAL, KCOMP, IEXENT, NFZERO
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/text_reuse.hpp"
#include "services/streams.hpp"
#include "setup/case_steps.hpp"
#include "solver/pass_reads.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"
#include "solver/temperature_step.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

// Work text of the text-expression terms: blank-filled to 400 characters, longer when a term
// has more than 25 segments (its whole text is evaluated). Kept between calls so that an
// evaluation allocates nothing once it has reached its size.
std::string& work_text() {
  static std::string text(400, ' ');
  return text;
}

// The segments EXNAME(first .. first + n - 1) of term t.
struct Segments {
  int first = 0, n = 0;
};
[[gnu::always_inline]] inline Segments segments(int t) {
  const auto& x = data::CSOL99;
  const int first = x.EXTRM4(t);
  // (An absent table has no extent.)
  const int last = t + 1 <= x.EXTRM4.extent(1) ? x.EXTRM4(t + 1) - 1 : first - 1;
  return {first, std::max(0, std::min<int>(last, x.EXNAME.extent(1)) - first + 1)};
}

// The text of term t in the work text.
const std::string& assembled_text(Segments g) {
  std::string& text = work_text();
  text.assign(static_cast<std::size_t>(std::max(400, 16 * g.n)), ' ');
  for (int i = 0; i < g.n; ++i) {
    const auto seg = data::CSOL99.EXNAME(g.first + i).view();
    std::copy(seg.begin(), seg.end(), text.begin() + 16 * i);
  }
  return text;
}

// The read form of each text term (1-based term number t at entry t - 1) and the segments it
// was read from. It is reused while the term's segments are those kept and the plan is current
// for the variable table (compeq::current: the same table and name generation, whatever the
// layout); either change reads the term's text again. Kept between calls: the same terms are
// evaluated at every residual evaluation and at every step of the numerical derivatives.
struct KeptText {
  std::string segments;
  std::shared_ptr<const compeq::Plan> plan;
  // The last value of the plan and the values of its variables then (`evaluated` false until
  // the plan has been evaluated).
  bool evaluated = false;
  double value = 0.0;
  std::vector<double> inputs;
};
std::vector<KeptText> kept_text_store;
std::vector<KeptText>& kept_texts() { return kept_text_store; }

bool same_segments(const KeptText& k, Segments g) {
  const std::size_t bytes = 16 * static_cast<std::size_t>(g.n);
  if (k.segments.size() != bytes) return false;
  // The segments lie one after another in the name table.
  static_assert(sizeof(base::C16) == 16);
  if (g.n == 0) return true;
  const char* seg = data::CSOL99.EXNAME(g.first).data();
  for (std::size_t i = 0; i < bytes; i += 16)
    if (std::memcmp(seg + i, k.segments.data() + i, 16) != 0) return false;
  return true;
}

// The kept read form of text term t (t >= 1), read again when its segments or the variable
// table changed.
[[gnu::always_inline]] inline KeptText& kept_text(int t, Segments g) {
  auto& kept = kept_texts();
  if (kept.size() < static_cast<std::size_t>(t)) kept.resize(static_cast<std::size_t>(t));
  KeptText& k = kept[static_cast<std::size_t>(t - 1)];
  if (!k.plan || !same_segments(k, g) || !compeq::current(*k.plan)) {
    k.plan = compeq::read(assembled_text(g));
    k.segments.clear();
    for (int i = 0; i < g.n; ++i) k.segments += data::CSOL99.EXNAME(g.first + i).view();
    k.evaluated = false;
  }
  return k;
}

double text_value(int t) {
  const Segments g = segments(t);
  int ierr = 0;
  if (!text_reuse::enabled() || t < 1) return COMPEQ(0, ierr, assembled_text(g), 0);
  KeptText& k = kept_text(t, g);
  // The kept value while every variable of the plan holds, bit for bit, the value it was
  // evaluated at.
  const auto nv = static_cast<std::size_t>(compeq::variable_count(*k.plan));
  if (k.inputs.size() != nv) {
    k.inputs.resize(nv);
    k.evaluated = false;
  }
  double now[16];
  double* in = nv <= 16 ? now : k.inputs.data();
  compeq::variable_values(*k.plan, in);
  if (k.evaluated && in == now) {
    bool same = true;
    for (std::size_t i = 0; i < nv && same; ++i)
      same = std::bit_cast<std::uint64_t>(now[i]) == std::bit_cast<std::uint64_t>(k.inputs[i]);
    if (same) return k.value;
  }
  if (in == now) std::copy_n(now, nv, k.inputs.begin());
  k.value = compeq::evaluate(*k.plan, 0, 0, ierr);
  k.evaluated = in == now;
  return k.value;
}

// Value of term t of kind `kind` (its EXTRM1 entry); the text of a kind-4 term without its
// coefficient. Taken inline by the evaluators' term loops.
[[gnu::always_inline]] inline double term_value(int t, int kind) {
  const auto& x = data::CSOL99;
  const double coef = static_cast<double>(x.EXTRM2(t));
  switch (kind) {
    case 1: return coef * USVAL(t);
    case 2: return coef * solver::variable_value(data::CSOL100.A1(t));
    case 3: return coef * x.EXTRMC(t);
    case 4: return text_value(t);
    default: return 0.0;
  }
}
double term_value(int t) { return term_value(t, data::CSOL99.EXTRM1(t)); }

int first_term(int e) { return data::CSOL99.EXEQPT(e); }
int end_term(int e) { return data::CSOL99.EXEQPT(e + 1); }

// (An absent table has no extent.)
int definition_level(int e) {
  const auto& lv = data::CENGIN.NDEFLV;
  return vars::outside(e, lv.extent(1)) ? 0 : lv(e);
}

// The equations of block k: NDIRLS(NDIR(k,1)) .. NDIRLS(NDIR(k,1) + NDIR(k,2) - 1).
template <typename F>
void for_block(int k, F&& f) {
  const auto& m = data::CSOL3M;
  const int first = m.NDIR(k, 1), n = m.NDIR(k, 2);
  for (int i = 0; i < n; ++i) f(m.A2(first + i), i + 1);
}

// Sets p[0 .. n) to 1.0, two entries to a store (the plain loop stores one at a time).
void fill_ones(double* p, int n) {
  using Pair = double __attribute__((vector_size(16)));
  const Pair one = {1.0, 1.0};
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(p + i, &one, sizeof one);
    std::memcpy(p + i + 2, &one, sizeof one);
    std::memcpy(p + i + 4, &one, sizeof one);
    std::memcpy(p + i + 6, &one, sizeof one);
  }
  for (; i < n; ++i) p[i] = 1.0;
}

void trace(const char* label) {
  if (data::CSERVS.ITRACE >= 5 && data::CSERVS.IPROUE != 0) QOCPUTX(label, 0);
}

}  // namespace

const compeq::Plan* solver::text_plan(int t) {
  if (t < 1) return nullptr;
  return kept_text(t, segments(t)).plan.get();
}

namespace {

bool evaluated_block(int k) { return k == 11 || k == 12 || k == 13 || k == 40; }

// What SPFNEV's block pass (blocks k1 and k2 of the order list, evaluated between its two
// temperature derivatives) needs, decided from the layout:
// - `later`: the enthalpy definitions (type 7) it leaves to step 8, which evaluates them again
//   after the second derivative. A definition is left when nothing reads what it gives before
//   step 8 does: its variable (the liquid enthalpy, the variable of the setup pointer NELPTR;
//   the block pass leaves it at the 0 SPFNEV's clear of the defined variables puts there) is
//   read by no other equation of the block pass or of the definition and substitution blocks
//   (which the second derivative's step evaluates) through terms, arguments, text, structure
//   list, a vector argument, or by pointer (USER20's code 31 sums the enthalpy variables), nor
//   by the derivative's sums (activity coefficients, amounts, the liquid amounts); no other
//   equation names it in its structure list; and its terms are variables, constants, text and
//   the enthalpy codes (USER5's 6 and 31, USER20's 48 and 55), whose other results (USER5's
//   stored enthalpy derivatives and per-species terms) only the Jacobian reads, after SPFNEV.
//   Its section-12 slot nothing reads.
// - `derivative_read`: whether the block pass reads what a temperature derivative taken before
//   it gives. The derivative gives its sums TDSUM and HORGSM; everything else it moves (the
//   values, the substitution values, the equilibrium constants, the skip marks, the work
//   vectors) it puts back, and what its evaluations at T + dt leave in the functions' own
//   stores the block pass computes again at T before it reads it (the second derivative then
//   leaves the same). The sums are read by the built-in terms `reads_derivative_sums` names;
//   not at all when each such term lies in an enthalpy definition whose variable nothing reads
//   before step 8 (as above; step 8 forms it again from the second derivative's sums) or that
//   the block pass leaves out. Two cases fall back to the derivative: a USER5 term with code 12
//   (or a variable code), which reads the property refresh's volume changes without refreshing
//   (the first derivative's refresh at T + dt would be what it reads), and a second-liquid
//   amount that a definition or substitution gives (the derivative's step depends on it).
struct BlockPass {
  static constexpr std::size_t kMost = 8;  // enthalpy definitions left out at most (the rest run)
  bool derivative_read = true;
  std::vector<int> later;
};

BlockPass block_pass_plan(int k1, int k2) {
  BlockPass out;
  const auto& l = data::CSOL3L;
  const auto& s = data::CSETUP;
  const int neq = l.N(2);
  // Per equation: 1 evaluated at the derivative's step, 2 in the block pass, 4 a definition of
  // the block pass that step 8 evaluates again (of type 7, in the definition block), 8 such a
  // definition whose variable nothing reads before step 8.
  std::vector<char> before(static_cast<std::size_t>(std::max(neq, 0)) + 1, 0);
  for (const int k : {k1, k2, 12, 13}) {
    if (!evaluated_block(k)) continue;
    const bool pass = k == k1 || k == k2;
    for_block(k, [&](int e, int) {
      if (e < 1 || e > neq) return;
      char& b = before[static_cast<std::size_t>(e)];
      b |= pass ? 2 : 1;
      if (pass && k == 12 && l.KE(1, e) == 2 && data::CSOL5C.NDEFTY(e) == 7) b |= 4;
    });
  }
  // The variables the derivative's sums read besides the activity coefficients.
  const auto& d = data::CSOL5D;
  auto summed = [&](int v) {
    if (v == s.NLIQPT || v == s.NTOPT || v == s.NTPTR) return true;
    const int kind = data::CSOL5C.NWHA(v);
    if (kind == 2 || kind == 29) return true;
    for (int sp = 1; sp <= data::CSOL2A.NU; ++sp)
      if ((sp <= d.NVLOC.size() && d.NVLOC(sp) == v) || (sp <= d.NV2LOC.size() && d.NV2LOC(sp) == v)) return true;
    return false;
  };
  std::vector<int> defined(static_cast<std::size_t>(std::max(neq, 0)) + 1, 0);
  std::vector<int> enthalpy;  // the type-7 definitions of the block pass
  for (int e = 1, first = 0; e <= neq; first += std::max(0, l.KE(5, e)), ++e) {
    const int v = defined[static_cast<std::size_t>(e)] = solver::defined_variable(e, first);
    if ((before[static_cast<std::size_t>(e)] & 4) != 0 && (v < 1 || (v == s.NELPTR && !summed(v)))) enthalpy.push_back(e);
  }
  // Which of them another equation evaluated before step 8 reads.
  std::vector<int> reads;
  for (int j = 1, first = 0; j <= neq && !enthalpy.empty(); first += std::max(0, l.KE(5, j)), ++j) {
    if (before[static_cast<std::size_t>(j)] == 0) continue;
    reads.clear();
    const bool described = solver::equation_reads(j, first, reads);
    bool pointer = false;  // reads the enthalpy variables by pointer
    for (int t = first_term(j); t < end_term(j); ++t)
      if (data::CSOL99.EXTRM1(t) == 1) {
        const solver::BuiltIn b = solver::built_in(t);
        pointer = pointer || (b.f == 20 && (b.code == 31 || b.code == solver::kVariableCode));
      }
    std::erase_if(enthalpy, [&](int e) {
      if (j == e) return false;
      const int v = defined[static_cast<std::size_t>(e)];
      if (!described || (v >= 1 && pointer)) return true;
      return std::any_of(reads.begin(), reads.end(), [&](int r) { return (v >= 1 && r == v) || r == -e; });
    });
  }
  for (const int e : enthalpy) before[static_cast<std::size_t>(e)] |= 8;
  // The enthalpy definitions the block pass leaves out: those with the enthalpy codes only.
  for (const int e : enthalpy) {
    bool known = true;
    for (int t = first_term(e) + 1; t < end_term(e) && known; ++t)
      if (data::CSOL99.EXTRM1(t) == 1) {
        const solver::BuiltIn b = solver::built_in(t);
        known = (b.f == 5 && (b.code == 6 || b.code == 31)) || (b.f == 20 && (b.code == 48 || b.code == 55));
      }
    if (known && out.later.size() < BlockPass::kMost) out.later.push_back(e);
  }
  // The first derivative.
  out.derivative_read = false;
  for (int e = 1; e <= neq && !out.derivative_read; ++e) {
    const int in = before[static_cast<std::size_t>(e)];
    if (in == 0) continue;
    const int v = defined[static_cast<std::size_t>(e)];
    if (v >= 1 && v == s.NTOPT) out.derivative_read = true;
    for (int t = first_term(e); t < end_term(e) && !out.derivative_read; ++t) {
      if (data::CSOL99.EXTRM1(t) != 1) continue;
      const solver::BuiltIn b = solver::built_in(t);
      if (b.f == 5 && (b.code == 12 || b.code == solver::kVariableCode)) out.derivative_read = true;
      else if ((in & 2) != 0 && (in & 8) == 0 && solver::reads_derivative_sums(b)) out.derivative_read = true;
    }
  }
  return out;
}

}  // namespace

void DEFCHK() {
  if (data::CENGIN.IREDEF == 0) return;
  const int neq = data::CSOL3L.N(2);
  auto& remov = data::CSPEV.A2;
  for (int e = 1; e <= neq; ++e)
    if (data::CSOL5C.NDEFRE(e) == 1) remov(e) = 1;
}

void constant_definitions(const int* VARS, int N, bool* DEFINED, double* VALUE) {
  for (int k = 0; k < N; ++k) {
    DEFINED[k] = false;
    VALUE[k] = 0.0;
  }
  const auto& l = data::CSOL3L;
  const auto& x = data::CSOL99;
  if (!l.KE.allocated() || !x.EXEQPT.allocated()) return;
  const int neq = std::min<int>({l.N(2), static_cast<int>(l.KE.extent(2)), static_cast<int>(x.EXEQPT.size()) - 1});
  const int nterm = std::min<int>({static_cast<int>(x.EXTRM1.size()), static_cast<int>(x.EXTRM2.size()),
                                   static_cast<int>(x.EXTRMC.size())});
  for (int e = 1; e <= neq; ++e) {
    if (l.KE(1, e) != 2) continue;
    const int first = x.EXEQPT(e), end = x.EXEQPT(e + 1);
    if (first < 1 || end - 1 > nterm || first >= end || x.EXTRM1(first) != 2) continue;
    const int v = static_cast<int>(std::lround(x.EXTRMC(first)));
    const int k = static_cast<int>(std::find(VARS, VARS + N, v) - VARS);
    if (v <= 0 || k >= N) continue;
    double sum = 0.0;
    bool constant = true;
    for (int t = first + 1; t < end && constant; ++t) {
      constant = x.EXTRM1(t) == 3;
      sum += x.EXTRM2(t) * x.EXTRMC(t);
    }
    DEFINED[k] = constant;
    VALUE[k] = constant ? sum : 0.0;
  }
}

void DEFEVAL() {
  auto& l = data::CSOL3L;
  const auto& remov = data::CSPEV.A2;
  const auto& inactive = data::CSPEV.A3;
  int pos = data::CSOL3M.NADIR(12, 1);
  for_block(12, [&](int e, int) {
    if (remov(e) == 0 && inactive(e) == 0 && definition_level(e) <= data::CENGIN.IDFLIM) {
      const int t0 = first_term(e);
      const int v = data::CSOL100.A1(t0);
      double h = 0.0;
      const int t1 = end_term(e);
      for (int t = t0 + 1; t < t1; ++t) {
        const int kind = data::CSOL99.EXTRM1(t);
        if (kind == 4) h = term_value(t, kind);
        else if (kind >= 1 && kind <= 3) h += term_value(t, kind);
      }
      if (!vars::outside(v, l.N(1))) {  // (the model reader refuses a negative count)
        const int p = l.KV(8, v);
        if (p >= 1) l.AV(p) = h;
      }
      l.AV(pos) = -h;
    }
    ++pos;
  });
}

void ALGEVAL() {
  auto& l = data::CSOL3L;
  auto& factor = data::CSOL105.A1;
  const int nslot = std::min<int>(data::PROBQO.MAXUNK, factor.size());
  fill_ones(factor.data(), nslot);
  auto& row_word = data::CENGIN.ICURRW;
  if (data::CSOL3M.NDIR(11, 2) == 0) {
    row_word = 0;
    return;
  }
  const auto& remov = data::CSPEV.A2;
  const auto& inactive = data::CSPEV.A3;
  const auto& nelim = data::CSPEV.A1;
  // The per-term value table, one entry per term of the term list. While a term of an algebraic
  // equation is evaluated the current-term index names it, and the built-in functions that keep
  // a size per term (16, 20 codes 31 and 41, 25, 27) store it there; 0 outside the evaluation.
  // Each row's residual factor is the sum of its terms' sizes (1.0 when no term gives one), so
  // the alternative convergence test compares a balance's residual with the inflows it
  // balances rather than with 1: with every factor left at 1.0 that test would be a plain
  // |r| < 1e-8 on rows whose terms are of the size of the inflows.
  auto& c = data::CENGIN;
  const int nterm = data::CSOL99.EXTRM1.size();
  if (!c.TRMVAL.allocated() || c.TRMVAL.size() < nterm) {
    c.TRMVAL.reset();  // made again for a longer term list
    c.TRMVAL.allocate(std::max(1, nterm));
  }
  auto current_term = [&](int t) {
    if (t <= c.TRMVAL.size()) c.TRMVAL(t) = 0.0;  // a term that keeps no size adds nothing
    c.ICURTM = t;
    const double v = term_value(t);
    c.ICURTM = 0;
    return v;
  };
  int pos = data::CSOL3M.NADIR(11, 1);
  for_block(11, [&](int e, int row) {
    row_word = row;
    if (remov(e) != 0) {
      // keeps the residual of the previous evaluation
    } else if (nelim(row) == 1 || inactive(e) == 1) {
      l.AV(pos) = 0.0;
    } else {
      l.AV(pos) = 0.0;
      const int t0 = first_term(e);
      double r = current_term(t0);
      const int t1 = end_term(e);
      for (int t = t0 + 1; t < t1; ++t) r -= current_term(t);
      l.AV(pos) = r;
      double size = 0.0;
      for (int t = t0; t < t1 && t <= c.TRMVAL.size(); ++t) size += c.TRMVAL(t);
      if (size != 0.0 && row <= nslot) factor(row) = size;
    }
    ++pos;
  });
}

void SUBEVAL() {
  auto& l = data::CSOL3L;
  const auto& remov = data::CSPEV.A2;
  int pos = data::CSOL3M.NADIR(13, 1);
  for_block(13, [&](int e, int) {
    const int n = l.KE(3, e);
    // A skipped equation keeps its slots: the positions after it stay those of the layout.
    if (remov(e) != 0 || n <= 0) {
      pos += std::max(0, n);
      return;
    }
    for (int k = 1; k <= n; ++k) {
      data::CENGIN.KCOMP = k;
      l.AV(pos) = USVAL(first_term(e));
      ++pos;
    }
  });
}

void SOLEVAL(int ISTART) {
  auto& l = data::CSOL3L;
  const auto& remov = data::CSPEV.A2;
  const auto& nelim = data::CSPEV.A1;
  int pos = ISTART;
  for_block(40, [&](int e, int row) {
    if (remov(e) != 0) {
    } else if (nelim(row) == 1) {
      l.AV(pos) = 0.0;
    } else {
      const int t0 = first_term(e);
      const int k0 = data::CSOL99.EXTRM1(t0);
      double r = k0 >= 1 && k0 <= 3 ? term_value(t0) : 0.0;
      for (int t = t0 + 1; t < end_term(e); ++t) {
        const int kind = data::CSOL99.EXTRM1(t);
        if (kind >= 1 && kind <= 3) r -= term_value(t);
      }
      l.AV(pos) = r;
    }
    ++pos;
  });
}

void SPEVFT(int ICODE, int ISTART) {
  DEFCHK();
  switch (ICODE) {
    case 11: ALGEVAL(); break;
    case 12: DEFEVAL(); break;
    case 13: SUBEVAL(); break;
    case 40: SOLEVAL(ISTART); break;
    default: break;
  }
}

void SPDEFN(int IMODE) {
  if (IMODE <= 0) return;
  auto& l = data::CSOL3L;
  if (IMODE == 2) SPEVFT(13, data::CSOL3M.NADIR(13, 1));
  const int* defav = data::CSOL5C.NDEFAV.data();
  const int* remov = data::CSPEV.A2.data();
  double* av = l.AV.data();
  const int neq = l.N(2);
  const base::idx nav = l.AV.size();
  for (int e = 0; e < neq; ++e)
    if (!vars::outside(defav[e], nav) && remov[e] != 1) av[defav[e] - 1] = 0.0;
  SPEVFT(12, data::CSOL3M.NADIR(12, 1));
}

void SPFNEV() {
  trace("SPFNEV, ENTERING");
  auto& l = data::CSOL3L;
  auto& s = data::CSETUP;
  auto& en = data::CENGIN;
  en.KCOMP = 1;
  // A feed variable that is an unknown (a stand-alone case that frees an inflow) carries its
  // inflow: the balances read the inflow variable, which kept its set-up value while the feed
  // moved, so their residuals disagreed with their Jacobian's feed column.
  case_steps::inflows_from_unknown_feeds();
  // With no temperature variable the property refresh has no temperature to work at.
  if (s.NTPTR > 0) USER5(solver::variable_value(s.NTPTR), 1, 1);
  const auto& order = data::CSOL3N.A3;
  // What the block pass needs (block_pass_plan; decided again when the layout changed). The
  // work it leaves out is left out only at a fixed temperature: with a free one, the first
  // evaluations of the solve at the temperature the Newton step moved to are these, and the
  // caches that serve near states would then hold other entries for what follows.
  static solver::LayoutWatch layout;
  static BlockPass plan;
  if (layout.changed()) plan = block_pass_plan(order(1), order(2));
  const bool skips = solver::var_state(s.NTPTR) == 2 && temperature_step_skip::enabled();
  if (s.NH2PTR > 0 && solver::variable_value(s.NH2PTR) > 0.0 &&
      (s.NEXCPT > 0 || (s.NCPPT > 0 && data::CSOLRD.CPSWFL == 0))) {
    en.IEXENT = 1;
    // The derivative below is taken again before anything but the block pass reads its sums.
    if (plan.derivative_read || !skips) DERIVT();
  }
  const auto& m = data::CSOL3M;
  bool definitions = false;
  for (int i = 1; i <= 2; ++i) {
    const int k = order(i);
    if (k < 1 || k > 100 || m.NDIR(k, 2) == 0) continue;
    if (k == 12) {
      definitions = true;
      int t = 0;
      for (int e = 1; e <= l.N(2); ++e) {
        const int v = solver::defined_variable(e, t);
        if (v > 0 && l.KV(8, v) > 0) l.AV(l.KV(8, v)) = 0.0;
        t += std::max(0, l.KE(5, e));
      }
    }
    if (k == 12 && skips && !plan.later.empty()) {
      // The enthalpy definitions that step 8 evaluates again are left to it.
      auto& remov = data::CSPEV.A2;
      int marks[BlockPass::kMost];
      const std::size_t n = plan.later.size();
      for (std::size_t i = 0; i < n; ++i) {
        marks[i] = remov(plan.later[i]);
        remov(plan.later[i]) = 1;
      }
      SPEVFT(k, m.NADIR(k, 1));
      // The marks as the evaluation leaves them (DEFCHK's marks of redefined variables).
      const bool redefined = data::CENGIN.IREDEF != 0;
      for (std::size_t i = 0; i < n; ++i)
        remov(plan.later[i]) = redefined && data::CSOL5C.NDEFRE(plan.later[i]) == 1 ? 1 : marks[i];
    } else if (k <= 50) {
      SPEVFT(k, m.NADIR(k, 1));
    }
  }
  DERIVT();
  auto& remov = data::CSPEV.A2;
  if (definitions)
    for (int e = 1; e <= l.N(2); ++e) remov(e) = data::CSOL5C.NDEFTY(e) != 7 ? 1 : 0;
  SPDEFN(1);
  if (definitions)
    for (int e = 1; e <= l.N(2); ++e) remov(e) = 0;
  const int third = order(3);
  if (third >= 1 && third <= 50) SPEVFT(third, m.NADIR(third, 1));

  // Rows that a pairing takes out of the system keep a zero residual.
  auto& mark = en.NFZERO;
  const int nslot = data::PROBQO.MAXUNK;
  if (!mark.allocated() || mark.size() < nslot) {
    if (mark.allocated()) mark.deallocate();
    mark.allocate(nslot);
  }
  const auto& g = data::CSOL3G;
  int row = 0;
  for (int e = 1; e <= l.N(2) && row < nslot; ++e) {
    if (l.KE(1, e) != 1) continue;
    ++row;
    const bool paired = g.NPEIG(row) == 1 || g.NVEIG(row) == 1 || solver::second_liquid_pairing(row).flag != 0;
    if (paired) l.AV(m.NADIR(11, 1) + row - 1) = 0.0;
    mark(row) = paired ? 1 : 0;
  }
  trace("SPFNEV, LEAVING");
}

}  // namespace elec
