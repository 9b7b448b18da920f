// The evaluator of text expressions: parenthesised groups are evaluated innermost first and
// each group's result is written back into the text as a reference token "$nn", so that every
// group is finally a flat list of operands and operators. All work storage is on the stack.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "services/names.hpp"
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

double COMPEQ(int MODE, int& IERR, std::string_view TEXT, int VMODE) {
  IERR = 0;
  // Working copy, 1-based: t[1..400]; t[0] and t[401] stand for the outer group's bounds.
  char t[kTextLen + 2];
  std::memset(t, ' ', sizeof t);
  for (int i = 0; i < kTextLen && i < static_cast<int>(TEXT.size()); ++i) {
    const char c = TEXT[static_cast<std::size_t>(i)];
    t[i + 1] = (c < ' ' || c > 'z') ? ' ' : c;
  }
  int n = kTextLen;
  while (n > 0 && t[n] == ' ') --n;
  if (n == kTextLen) {
    IERR = 7;
    return 0.0;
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
        IERR = 8;
        return 0.0;
      }
      groups[ng] = {i, 0};
      stack[depth++] = ng++;
    } else if (t[i] == ')') {
      ++closes;
      if (depth == 0) {
        IERR = 2;
        return 0.0;
      }
      groups[stack[--depth]].close = i;
    }
  }
  if (opens != closes) {
    IERR = 2;
    return 0.0;
  }
  if (!(ng > 0 && groups[0].open == 1 && groups[0].close == n)) {
    if (ng >= kMaxGroups) {
      IERR = 8;
      return 0.0;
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

  double results[kMaxGroups] = {};
  int numbers = 0;
  double value = 0.0;
  for (int e = 0; e < ng; ++e) {
    const Group& g = groups[order[e]];
    // a. Split the group's text into operands and operators.
    int start[kMaxTokens], len[kMaxTokens], ops[kMaxTokens];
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
        IERR = 10;
        return 0.0;
      }
      start[nopd] = s;
      len[nopd] = std::min(p - s, 16);
      ++nopd;
      if (!end) ops[nops++] = k;
      s = p + 1;
    }
    // b, c. Classify the operands and load their values.
    double v[kMaxTokens];
    bool active[kMaxTokens];
    for (int o = 0; o < nopd; ++o) {
      active[o] = true;
      const char* a = t + start[o];
      const int l = len[o];
      if (l == 0) {
        if (o == 0 && nops > 0 && (kOperators[ops[0]] == '-' || kOperators[ops[0]] == '+')) {
          v[o] = 0.0;
          continue;
        }
        IERR = 3;
        return 0.0;
      }
      if (a[0] == '$') {
        // A reference to an evaluated group by its two-digit number.
        int r = 0;
        if (l < 3 || a[1] < '0' || a[1] > '9' || a[2] < '0' || a[2] > '9' ||
            (r = (a[1] - '0') * 10 + (a[2] - '0')) < 1 || r > e) {
          IERR = 5;
          return 0.0;
        }
        v[o] = MODE >= 1 ? 1.1 : results[r - 1];
      } else if (a[0] < 'A') {
        if (++numbers > kMaxNumbers) {
          IERR = 9;
          return 0.0;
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
            IERR = 4;
            return 0.0;
          }
        }
        for (int q = 0; q < l; ++q) num[m++] = a[q];
        while (m > 0 && num[m - 1] == ' ') --m;
        if (!marked) num[m++] = '.';
        double x = 0.0;
        if (m > 16) {
          IERR = 4;
          return 0.0;
        }
        int nb = 0;
        for (int q = 0; q < m; ++q) nb += num[q] != ' ';
        if (nb == 1 && num[m - 1] == '.' ) {
          x = 0.0;  // "." alone reads as 0.
        } else if (!read_f16(num, m, x)) {
          IERR = 4;
          return 0.0;
        }
        v[o] = MODE >= 1 ? 1.1 : x;
      } else {
        const int iv = LOOKUPNAMEV(std::string_view(a, static_cast<std::size_t>(l)));
        if (iv < 1) {
          IERR = 5;
          return 0.0;
        }
        v[o] = MODE >= 1 ? 1.1 : (VMODE >= 1 ? kMarker : vars::value(iv));
      }
    }
    if (nopd == 0) {
      IERR = 3;
      return 0.0;
    }
    // d. An operand beyond 1e34 (or no finite number) makes the whole result unbounded.
    for (int o = 0; o < nopd && o < 20; ++o)
      if (!(v[o] <= kHuge) || std::isnan(v[o])) return kMarker;
    // e. Operators class by class, left to right within a class.
    double gv = v[0];
    int commas = 0;
    for (int k = 0; k < 6; ++k) {
      for (int o = 0; o < nops; ++o) {
        if (ops[o] != k) continue;
        int r = o + 1;
        while (r < nopd && !active[r]) ++r;
        if (r >= nopd) {
          IERR = 6;
          return 0.0;
        }
        active[o] = false;
        switch (kOperators[k]) {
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
    }
    // f. A function name just before the opening parenthesis.
    int token_at = g.open < 1 ? 1 : g.open;
    if (g.open >= 2) {
      for (int fn = 0; fn < 12; ++fn) {
        const char* name = kFunctions[fn];
        const int fl = static_cast<int>(std::strlen(name));
        if (g.open - fl < 1) continue;
        if (std::memcmp(t + g.open - fl, name, static_cast<std::size_t>(fl)) != 0) continue;
        token_at = g.open - fl;
        switch (fn) {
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
            for (int o = 1; o < c; ++o) m = fn == 10 ? std::min(m, v[o]) : std::max(m, v[o]);
            gv = m;
          }
        }
        if (!std::isfinite(gv)) return kMarker;
        break;
      }
    }
    // g. The group's result and its reference token.
    results[e] = gv;
    value = gv;
    const int last = std::min(g.close, n);
    for (int p = token_at; p <= last; ++p) t[p] = ' ';
    t[token_at] = '$';
    t[token_at + 1] = static_cast<char>('0' + (e + 1) / 10);
    t[token_at + 2] = static_cast<char>('0' + (e + 1) % 10);
  }
  return value;
}

}  // namespace elec
