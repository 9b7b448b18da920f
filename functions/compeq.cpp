// The evaluator of text expressions: parenthesised groups are evaluated innermost first and
// each group's result is written back into the text as a reference token "$nn", so that every
// group is finally a flat list of operands and operators. A text is read once: its groups,
// operands (numbers read, variables looked up) and functions are kept, keyed on the text and
// the variable table, and each later call only evaluates them. Callers that evaluate the same
// text again and again (the model equations' text terms) may keep the read form themselves
// (functions/text_reuse.hpp).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/text_reuse.hpp"
#include "services/names.hpp"
#include "services/names_generation.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr int kTextLen = 400;
constexpr int kMaxGroups = 50;
constexpr int kMaxTokens = 50;  // operands per group (at most 49 operators)
constexpr int kMaxNumbers = 90;
constexpr double kHuge = 1e34;
constexpr double kMarker = 1e35;
constexpr char kOperators[] = "^/*-+,";  // in precedence order, highest first
constexpr const char* kFunctions[12] = {"EXP", "LOG", "LN",   "ABS",   "SIN", "COS",
                                        "TAN", "SQRT", "INT", "LOG10", "MIN", "MAX"};

int operator_index(char c) {
  for (int k = 0; k < 6; ++k)
    if (kOperators[k] == c) return k;
  return -1;
}

// Reads the characters s[0..n) as a real in an F16.0 field: blanks do not count, an exponent
// is E or D with an optional sign, or a bare sign; an all-blank field is 0. False when the
// field holds anything else.
bool read_f16(const char* s, int n, double& v) {
  char buf[40];
  int m = 0;
  for (int i = 0; i < n; ++i)
    if (s[i] != ' ') {
      if (m >= 30) return false;
      buf[m++] = s[i];
    }
  if (m == 0) {
    v = 0.0;
    return true;
  }
  char out[48];
  int o = 0, p = 0, digits = 0;
  if (buf[p] == '+' || buf[p] == '-') out[o++] = buf[p++];
  while (p < m && buf[p] >= '0' && buf[p] <= '9') out[o++] = buf[p++], ++digits;
  if (p < m && buf[p] == '.') {
    out[o++] = buf[p++];
    while (p < m && buf[p] >= '0' && buf[p] <= '9') out[o++] = buf[p++], ++digits;
  }
  if (digits == 0) return false;
  if (p < m) {
    if (buf[p] == 'E' || buf[p] == 'D') ++p;
    else if (buf[p] != '+' && buf[p] != '-') return false;
    out[o++] = 'E';
    if (p < m && (buf[p] == '+' || buf[p] == '-')) out[o++] = buf[p++];
    int ed = 0;
    while (p < m && buf[p] >= '0' && buf[p] <= '9') out[o++] = buf[p++], ++ed;
    if (ed == 0 || p != m) return false;
  }
  out[o] = '\0';
  v = std::strtod(out, nullptr);
  return std::isfinite(v);
}

struct Group {
  int open = 0, close = 0;
};

}  // namespace

namespace {

// The structure of a text, which depends on the text and the variable table only: per group
// in evaluation order its operands (a leading empty operand, a reference to an evaluated
// group, a number or a variable), its operators and the function before its parenthesis. A
// faulty text keeps the groups before the fault and the fault's status, so that the
// evaluation stops where the plain reading would.
struct Operand {
  enum Kind : char { kEmpty, kGroup, kNumber, kVariable } kind = kEmpty;
  double number = 0.0;
  int ref = 0;  // group number (1-based) or variable number
  base::C16 name;
};

struct GroupPlan {
  int first = 0, nopd = 0, nops = 0, fn = -1;  // operands opd[first .. first + nopd)
  int ops[kMaxTokens];
  // The operators' positions in the order they apply: class by class, left to right within
  // a class.
  int order[kMaxTokens];
};

}  // namespace

namespace compeq {

struct Plan {
  std::vector<Operand> opd;
  std::vector<int> variables;  // the variable numbers of the variable operands, in their order
  std::vector<GroupPlan> groups;
  int status = 0;  // the fault met after the last group of `groups`, 0 for none
  // The variable table the names were looked up in: its storage and size and the generation of
  // its sorted index (a name's variable number depends on nothing else, so a plan outlives the
  // layouts of a model's tries).
  int nvar = 0, generation = 0;
  const void* table = nullptr;
};

}  // namespace compeq

namespace {

using compeq::Plan;

// Reads the text t[1..n] (blank-padded, already cleaned) into PLAN.
void compile(char* t, int n, Plan& plan) {
  plan.opd.clear();
  plan.variables.clear();
  plan.groups.clear();
  plan.status = 0;
  if (n == kTextLen) {
    plan.status = 7;
    return;
  }
  // "**" is the power operator "^".
  for (int i = 1; i < n; ++i) {
    if (t[i] == '*' && t[i + 1] == '*') {
      t[i] = '^';
      std::memmove(t + i + 1, t + i + 2, static_cast<std::size_t>(n - i - 1));
      t[n] = ' ';
      --n;
    }
  }
  // Parenthesis groups.
  Group groups[kMaxGroups + 1];
  int ng = 0, depth = 0, opens = 0, closes = 0;
  int stack[kMaxGroups + 1];
  for (int i = 1; i <= n; ++i) {
    if (t[i] == '(') {
      ++opens;
      if (ng >= kMaxGroups) {
        plan.status = 8;
        return;
      }
      groups[ng] = {i, 0};
      stack[depth++] = ng++;
    } else if (t[i] == ')') {
      ++closes;
      if (depth == 0) {
        plan.status = 2;
        return;
      }
      groups[stack[--depth]].close = i;
    }
  }
  if (opens != closes) {
    plan.status = 2;
    return;
  }
  if (!(ng > 0 && groups[0].open == 1 && groups[0].close == n)) {
    if (ng >= kMaxGroups) {
      plan.status = 8;
      return;
    }
    groups[ng++] = {0, n + 1};
  }
  // Evaluation order: shortest span first (a group comes after every group inside it).
  // A stable insertion sort: std::stable_sort would take a heap buffer on every call.
  int order[kMaxGroups];
  for (int g = 0; g < ng; ++g) {
    const int span = groups[g].close - groups[g].open;
    int k = g;
    while (k > 0 && groups[order[k - 1]].close - groups[order[k - 1]].open > span) {
      order[k] = order[k - 1];
      --k;
    }
    order[k] = g;
  }

  int numbers = 0;
  for (int e = 0; e < ng; ++e) {
    const Group& g = groups[order[e]];
    GroupPlan gp;
    gp.first = static_cast<int>(plan.opd.size());
    // a. Split the group's text into operands and operators.
    int start[kMaxTokens], len[kMaxTokens];
    int nops = 0, nopd = 0;
    int s = g.open + 1;
    for (int p = g.open + 1; p <= g.close; ++p) {
      const bool end = p == g.close;
      const int k = end ? -1 : operator_index(t[p]);
      if (!end && k < 0) continue;
      if (!end && (t[p] == '-' || t[p] == '+') && p - s >= 2 && (t[p - 1] == 'E' || t[p - 1] == 'D')) {
        bool numeric = true;
        for (int q = s; q < p - 1; ++q)
          if (t[q] > '9') numeric = false;
        if (numeric) continue;  // the sign of a number's exponent
      }
      if (!end && nops >= kMaxTokens - 1) {
        plan.status = 10;
        return;
      }
      start[nopd] = s;
      len[nopd] = std::min(p - s, 16);
      ++nopd;
      if (!end) gp.ops[nops++] = k;
      s = p + 1;
    }
    // An empty operand is a fault of the split, found before any operand is read, unless it
    // is a leading sign's.
    const bool leading_sign = nops > 0 && (kOperators[gp.ops[0]] == '-' || kOperators[gp.ops[0]] == '+');
    for (int o = 0; o < nopd; ++o)
      if (len[o] == 0 && !(o == 0 && leading_sign)) {
        plan.status = 3;
        return;
      }
    // b. Classify the operands.
    for (int o = 0; o < nopd; ++o) {
      Operand opd;
      const char* a = t + start[o];
      const int l = len[o];
      if (l == 0) {
        plan.opd.push_back(opd);  // the leading sign's operand, 0.0
        continue;
      }
      if (a[0] == '$') {
        // A reference to an evaluated group by its two-digit number. A reference whose two
        // characters are not digits, or that names no group evaluated before, is an error
        // (status 5), not a number read from whatever characters stand there.
        int r = 0;
        if (l < 3 || a[1] < '0' || a[1] > '9' || a[2] < '0' || a[2] > '9' ||
            (r = (a[1] - '0') * 10 + (a[2] - '0')) < 1 || r > e) {
          plan.status = 5;
          return;
        }
        opd.kind = Operand::kGroup;
        opd.ref = r;
      } else if (a[0] < 'A') {
        if (++numbers > kMaxNumbers) {
          plan.status = 9;
          return;
        }
        char num[18];
        int m = 0;
        bool marked = false;
        for (int q = 0; q < l && a[q] != ' '; ++q) {
          const char c = a[q];
          if (c == '.' || c == 'E' || c == 'D') {
            marked = true;
            break;
          }
          if (c < '0' || c > '9') {
            plan.status = 4;
            return;
          }
        }
        for (int q = 0; q < l; ++q) num[m++] = a[q];
        while (m > 0 && num[m - 1] == ' ') --m;
        if (!marked) num[m++] = '.';
        double x = 0.0;
        // A number of more than 16 characters is refused (status 4) instead of being read
        // after its excess digits are cut off, which would give another value silently.
        if (m > 16) {
          plan.status = 4;
          return;
        }
        int nb = 0;
        for (int q = 0; q < m; ++q) nb += num[q] != ' ';
        if (nb == 1 && num[m - 1] == '.') {
          x = 0.0;  // "." alone reads as 0.
        } else if (!read_f16(num, m, x)) {
          plan.status = 4;
          return;
        }
        opd.kind = Operand::kNumber;
        opd.number = x;
      } else {
        opd.name = base::C16(std::string_view(a, static_cast<std::size_t>(l)));
        const int iv = LOOKUPNAMEV(opd.name.view());
        if (iv < 1) {
          plan.status = 5;
          return;
        }
        opd.kind = Operand::kVariable;
        opd.ref = iv;
        plan.variables.push_back(iv);
      }
      plan.opd.push_back(opd);
    }
    if (nopd == 0) {
      plan.status = 3;
      return;
    }
    gp.nopd = nopd;
    gp.nops = nops;
    for (int k = 0, i = 0; k < 6; ++k)
      for (int o = 0; o < nops; ++o)
        if (gp.ops[o] == k) gp.order[i++] = o;
    // f. A function name just before the opening parenthesis.
    int token_at = g.open < 1 ? 1 : g.open;
    if (g.open >= 2) {
      for (int fn = 0; fn < 12; ++fn) {
        const char* name = kFunctions[fn];
        const int fl = static_cast<int>(std::strlen(name));
        if (g.open - fl < 1) continue;
        if (std::memcmp(t + g.open - fl, name, static_cast<std::size_t>(fl)) != 0) continue;
        token_at = g.open - fl;
        gp.fn = fn;
        break;
      }
    }
    plan.groups.push_back(gp);
    // g. The group's reference token in place of its text.
    const int last = std::min(g.close, n);
    for (int p = token_at; p <= last; ++p) t[p] = ' ';
    t[token_at] = '$';
    t[token_at + 1] = static_cast<char>('0' + (e + 1) / 10);
    t[token_at + 2] = static_cast<char>('0' + (e + 1) % 10);
  }
}

}  // namespace

int compeq::variable_count(const Plan& plan) { return static_cast<int>(plan.variables.size()); }

const int* compeq::variable_numbers(const Plan& plan) { return plan.variables.data(); }

void compeq::variable_values(const Plan& plan, double* out) {
  // vars::value of each, with the tables' bounds read once.
  const auto& kv = data::CSOL3L.KV;
  const auto& av = data::CSOL3L.AV;
  if (!kv.allocated() || !av.allocated()) {
    std::fill_n(out, plan.variables.size(), 0.0);
    return;
  }
  const base::idx rows = kv.extent(1), nvar = kv.extent(2), nav = av.size();
  const int* slot = kv.data() + 7;  // row 8 of column 1
  const double* values = av.data();
  for (const int v : plan.variables) {
    const int pos = v >= 1 && v <= nvar ? slot[rows * (v - 1)] : 0;
    *out++ = pos >= 1 && pos <= nav ? values[pos - 1] : 0.0;
  }
}

// The value of a read text at the variables' current values.
double compeq::evaluate(const Plan& plan, int MODE, int VMODE, int& IERR) {
  IERR = 0;
  // Group e reads only the results of the groups before it: no entry is read unwritten.
  double results[kMaxGroups];
  double value = 0.0;
  const int ng = static_cast<int>(plan.groups.size());
  for (int e = 0; e < ng; ++e) {
    const GroupPlan& g = plan.groups[static_cast<std::size_t>(e)];
    const int nopd = g.nopd, nops = g.nops;
    const int* ops = g.ops;
    // c. The operands' values. An operand an operator has taken has its bit set in `taken`
    // (kMaxTokens operands fit in its 64 bits).
    static_assert(kMaxTokens <= 64);
    double v[kMaxTokens];
    std::uint64_t taken = 0;
    for (int o = 0; o < nopd; ++o) {
      const Operand& a = plan.opd[static_cast<std::size_t>(g.first + o)];
      switch (a.kind) {
        case Operand::kEmpty: v[o] = 0.0; break;
        case Operand::kGroup: v[o] = MODE >= 1 ? 1.1 : results[a.ref - 1]; break;
        case Operand::kNumber: v[o] = MODE >= 1 ? 1.1 : a.number; break;
        case Operand::kVariable: v[o] = MODE >= 1 ? 1.1 : (VMODE >= 1 ? kMarker : vars::value(a.ref)); break;
      }
    }
    // d. An operand beyond 1e34 (or no finite number) makes the whole result unbounded. Only
    // the group's own operands count: a value left from an earlier group that this one does not
    // use makes nothing unbounded, so "(1*1E20*1E20*0)+1" is 1.
    for (int o = 0; o < nopd && o < 20; ++o)
      if (!(v[o] <= kHuge) || std::isnan(v[o])) return kMarker;
    // e. Operators class by class, left to right within a class.
    double gv = v[0];
    int commas = 0;
    for (int i = 0; i < nops; ++i) {
      const int o = g.order[i];
      int r = o + 1;
      while (r < nopd && ((taken >> r) & 1U) != 0) ++r;
      if (r >= nopd) {
        IERR = 6;
        return 0.0;
      }
      taken |= std::uint64_t{1} << o;
      switch (kOperators[ops[o]]) {
        case '^': v[r] = std::pow(v[o], v[r]); break;
        case '/': v[r] = v[r] == 0.0 ? 0.0 : v[o] / v[r]; break;
        case '*': v[r] = v[o] * v[r]; break;
        case '-': v[r] = v[o] - v[r]; break;
        case '+': v[r] = v[o] + v[r]; break;
        default: ++commas; continue;
      }
      if (!std::isfinite(v[r])) return kMarker;
      gv = v[r];
    }
    // f. The function before the group's parenthesis.
    if (g.fn >= 0) {
      switch (g.fn) {
        // EXP beyond 85 is exp(85) = 8.22e36; in the outer group, as every expression has,
        // that exceeds 1e34, so "EXP(100)" as a whole gives the unbounded marker 1e35.
        case 0: gv = gv <= 85.0 ? std::exp(gv) : 8.223012714622913e36; break;
        case 1:
        case 2: gv = std::log(gv <= 0.0 ? 1e-25 : gv); break;
        case 3: gv = std::fabs(gv); break;
        case 4: gv = std::sin(gv); break;
        case 5: gv = std::cos(gv); break;
        case 6: gv = std::tan(gv); break;
        case 7: gv = std::sqrt(gv <= 0.0 ? 1e-35 : gv); break;
        case 8: gv = std::trunc(gv); break;
        case 9: gv = std::log10(gv <= 0.0 ? 1e-25 : gv); break;
        default: {
          const int c = std::min(commas + 1, nopd);
          double m = v[0];
          for (int o = 1; o < c; ++o) m = g.fn == 10 ? std::min(m, v[o]) : std::max(m, v[o]);
          gv = m;
        }
      }
      if (!std::isfinite(gv)) return kMarker;
    }
    results[e] = gv;
    value = gv;
  }
  if (plan.status != 0) {
    IERR = plan.status;
    return 0.0;
  }
  return value;
}

namespace {

// Read texts, kept for the variable table they were read against: the layout stamp, the
// table's storage and size and the generation of its sorted index. A variable operand is
// also checked against its table entry at each use. The store is emptied when it reaches its
// size limit, so that it stays bounded whatever texts a run evaluates.
struct PlanStore {
  std::unordered_map<std::string, std::shared_ptr<Plan>> plans;
  int laystp = 0, nvar = 0, generation = 0;
  const void* table = nullptr;
  std::string key;  // work key, kept so that a lookup allocates nothing once it has its size
};

// The identity of the variable table now.
struct TableStamp {
  int laystp, nvar, generation;
  const void* table;
};
TableStamp table_stamp() {
  return {data::CENGIN.LAYSTP,
          data::CSOL3L.N.allocated() && data::CSOL3L.N.size() >= 1 ? data::CSOL3L.N(1) : 0, names_generation(),
          data::CSOL3B.NAMEV.allocated() ? data::CSOL3B.NAMEV.data() : nullptr};
}

constexpr std::size_t kMaxPlans = 2048;

PlanStore& plan_store() {
  static PlanStore store;
  return store;
}

bool names_current(const Plan& plan) {
  const auto& names = data::CSOL3B.NAMEV;
  // Two names of one length are equal when their characters are: compared as bytes.
  static_assert(sizeof(names(1)) == sizeof(Operand::name));
  const base::idx n = names.size();
  for (const Operand& a : plan.opd)
    if (a.kind == Operand::kVariable &&
        (a.ref > n || std::memcmp(names(a.ref).data(), a.name.data(), sizeof a.name) != 0))
      return false;
  return true;
}

}  // namespace

bool text_reuse::detail::on = true;
void text_reuse::set_enabled(bool on) { detail::on = on; }

bool compeq::current(const Plan& plan) {
  const TableStamp now = table_stamp();
  return plan.nvar == now.nvar && plan.generation == now.generation && plan.table == now.table &&
         names_current(plan);
}

namespace {

// The store's plan of TEXT, read now unless the store has it for the current variable table.
const std::shared_ptr<Plan>& stored_plan(std::string_view TEXT) {
  // The text within its 400 characters, control characters and those beyond "z" read as
  // blanks, trailing blanks dropped; runs of eight blanks are passed over at once.
  const char* text = TEXT.data();
  int n = static_cast<int>(std::min<std::size_t>(TEXT.size(), kTextLen));
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  for (;;) {
    if (n >= 8) {
      std::uint64_t w;
      std::memcpy(&w, text + n - 8, 8);
      if (w == kBlanks) {
        n -= 8;
        continue;
      }
    }
    if (n > 0 && !(text[n - 1] > ' ' && text[n - 1] <= 'z')) {
      --n;
      continue;
    }
    break;
  }

  PlanStore& store = plan_store();
  const TableStamp now = table_stamp();
  if (store.laystp != now.laystp || store.nvar != now.nvar || store.table != now.table ||
      store.generation != now.generation || store.plans.size() >= kMaxPlans) {
    store.plans.clear();
    store.laystp = now.laystp;
    store.nvar = now.nvar;
    store.table = now.table;
    store.generation = now.generation;
  }
  store.key.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const char c = text[i];
    store.key[static_cast<std::size_t>(i)] = (c < ' ' || c > 'z') ? ' ' : c;
  }
  auto it = store.plans.find(store.key);
  if (it == store.plans.end() || !names_current(*it->second)) {
    // A plan a caller still keeps is never changed: a text read again gets a new one.
    auto plan = std::make_shared<Plan>();
    // Working copy, 1-based: t[1..400]; t[0] and t[401] stand for the outer group's bounds.
    char t[kTextLen + 2];
    std::memset(t, ' ', sizeof t);
    std::memcpy(t + 1, store.key.data(), static_cast<std::size_t>(n));
    compile(t, n, *plan);
    plan->nvar = now.nvar;
    plan->generation = now.generation;
    plan->table = now.table;
    if (it == store.plans.end()) it = store.plans.emplace(store.key, std::move(plan)).first;
    else it->second = std::move(plan);
  }
  return it->second;
}

}  // namespace

std::shared_ptr<const Plan> compeq::read(std::string_view text) { return stored_plan(text); }

const Plan& compeq::stored(std::string_view text) { return *stored_plan(text); }

}  // namespace elec
