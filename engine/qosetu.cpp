// QOSETU: the layout of the unknowns and equation blocks of a try, the kind codes of the named
// variables with their pointer tables, and the skip flags of the equation evaluators.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/layout_reuse.hpp"
#include "engine/solve_memory.hpp"
#include "functions/functions.hpp"
#include "modelfile/readdb.hpp"
#include "services/fatal.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/names_generation.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "services/text.hpp"
#include "setup/setup.hpp"

namespace engine {

void report_lines(const std::vector<std::string>& lines) {
  auto& s = data::CSERVS;
  if (s.IPRTRM != 0)
    for (const std::string& l : lines) elec::WRLINE(l);
  auto& lb = data::CTRA2K.LINBUF;
  if (s.IPROUE != 0 && lb.allocated() && lb.size() >= 1) {
    for (const std::string& l : lines) {
      lb(1) = l;
      elec::OUEWRITER(s.IOUTAG, lb.ref(), 1);
    }
  }
}

int builtin_argument_count(int f) {
  static constexpr int kArgs[29] = {2, 4, 3, 4, 3, 4, 4, 4, 1, 1, 1, 2, 3, 3, 1,
                                    1, 2, 1, 1, 1, 2, 0, 3, 1, 1, 4, 1, 1, 1};
  if (f < 1 || f > 29) return -1;
  return kArgs[f - 1];
}

}  // namespace engine

namespace {

using base::C16;

// Classes of ENDCHK.
enum Class : int { kNone = 0, kIn = 1, kAq = 2, kIon = 3, kPpt = 4, kH2o = 5, kOut = 6, kSol = 7, kO = 8,
                   kDigit = 9, kVap = 10, kSus = 11, kLt = 12, kCpi = 15, kCpm = 16 };

bool dissolved(int s) { return s == kAq || s == kIon || s == kCpi || s == kCpm; }

[[noreturn]] void stop(const std::string& why) { elec::FTNSTOP("qosetu:  " + why); }

// Set when a full layout reported something (a missing table slot, an exchange species without
// a medium): such a layout is not kept, so that building it again reports again.
bool reported = false;

// 1-based position of the first occurrence of `what` in the name followed by one blank, 0
// when absent.
int find(const std::string& b17, std::string_view what) {
  const std::size_t p = b17.find(what);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string trimmed(std::string_view s) { return std::string(base::trim_right(s)); }

int var(const std::string& name) { return name.empty() ? 0 : elec::IVQT(name); }

// A table slot k of a per-entry table; false (and a message naming the variable) when the
// table has no such slot.
template <class A>
bool has_slot(const A& a, int k, const std::string& variable, const char* table) {
  if (a.allocated() && k >= 1 && k <= a.size()) return true;
  reported = true;
  engine::report_lines({" *** ERROR: THE VARIABLE " + variable + " NEEDS ENTRY " + std::to_string(k) + " OF " +
                        table + ", WHICH HOLDS " + std::to_string(a.allocated() ? a.size() : 0) + ";",
                        "            THE LAYOUT LEAVES THE VARIABLE WITHOUT AN ENTRY."});
  return false;
}

int unknown_of(int v) {
  const auto& nunk = data::CSOL5C.NUNK;
  return v >= 1 && v <= nunk.size() ? nunk(v) : 0;
}

// ---------------------------------------------------------------- classification

struct Layout {
  int mode = 0;      // call mode
  int nv = 0;        // named variables
  int exchange = 0;  // "EC" counter
};

// A kinetic number: the integer in the name from column `from` on; false when it cannot be read.
bool kinetic_number(std::string_view name, int from, int& n) {
  const std::string_view rest = name.substr(static_cast<std::size_t>(from - 1));
  const std::string t = trimmed(rest);
  if (t.empty()) return false;
  int ierr = 0;
  n = 0;
  elec::DECO(n, t, static_cast<int>(t.size()), ierr);
  return ierr == 0;
}

// Class of the letters after "BEXT" / "BRATE" and the position where the number starts.
int bio_class(std::string_view name, int at, int& number_at) {
  const char a = name[static_cast<std::size_t>(at - 1)];
  const char b = at < 16 ? name[static_cast<std::size_t>(at)] : ' ';
  number_at = at + 2;
  if (a == 'S') {
    number_at = at + 1;
    return 1;
  }
  if (a == 'E') {
    switch (b) {
      case 'A': return 2;
      case 'N': return 3;
      case 'C': return 4;
      case 'X': return 7;
      default: return 0;
    }
  }
  if (a == 'D') {
    switch (b) {
      case 'A': return 5;
      case 'N': return 6;
      case 'X': return 8;
      default: return 0;
    }
  }
  return 0;
}

// The prefix words of rule 2. Returns true when the variable took one of the kinetic codes
// (and its pointer); false to go on with the later rules (with the code cleared when the name
// began with a prefix word but its number could not be used).
bool prefix_word(int i, std::string_view name, int& code) {
  auto& f = data::CSOL5F;
  auto& c = data::CSOL5C;
  const auto starts = [&](std::string_view p) { return name.substr(0, p.size()) == p; };
  int n = 0;
  // A number that cannot be read or lies past the table leaves code 0.
  const auto one = [&](int from, base::Array<int, 1>& table, const char* tname, int kind, bool pointer) {
    code = 0;
    if (!kinetic_number(name, from, n) || !has_slot(table, n, trimmed(name), tname)) return false;
    table(n) = i;
    if (pointer) c.NIRUP(i) = n;
    code = kind;
    return true;
  };
  if (starts("EXT")) return one(4, f.NEXTPT, "NEXTPT", 21, true);
  if (starts("KIN")) {
    bool low = true;
    for (std::size_t k = 3; k < 16; ++k)
      if (name[k] > 'A') low = false;
    if (low) return one(4, f.NKINPT, "NKINPT", 39, true);
  }
  if (starts("RATE")) return one(5, f.NRATPT, "NRATPT", 30, true);
  if (starts("BEXT") || starts("BRATE")) {
    const bool ext = starts("BEXT");
    int at = 0;
    const int cls = bio_class(name, ext ? 5 : 6, at);
    auto& t = ext ? data::CSOL54.NBEXPT : data::CSOL54.NBRAPT;
    code = 0;
    if (cls == 0 || at > 16 || !kinetic_number(name, at, n) || !t.allocated()) return false;
    if (cls > t.extent(1) || n < 1 || n > t.extent(2)) {
      has_slot(t, static_cast<int>(t.size()) + 1, trimmed(name), ext ? "NBEXPT" : "NBRAPT");
      return false;
    }
    t(cls, n) = i;
    c.NIRUP(i) = static_cast<int>((cls - 1) * t.extent(2)) + n;
    code = ext ? 36 : 37;
    return true;
  }
  if (starts("CONV")) return one(5, f.NCONPT, "NCONPT", 22, false);
  if (starts("KRC")) {
    const int dir = name[3] == 'F' ? 1 : name[3] == 'R' ? 2 : 0;
    code = 0;
    if (dir == 0 || !kinetic_number(name, 5, n)) return false;
    auto& t = f.NKRCPT;
    if (!t.allocated() || n < 1 || n > t.extent(2)) {
      has_slot(f.NKRCPT, static_cast<int>(t.allocated() ? t.size() : 0) + 1, trimmed(name), "NKRCPT");
      return false;
    }
    t(dir, n) = i;
    code = 23;
    return true;
  }
  return false;
}

// The kind code of variable i from its name (rules 3 on); `code` holds the code so far (from
// an earlier layout, or 0 after an unusable prefix word). Returns false when the variable is
// to keep its code and get no pointer ("CP" + a species).
bool classify(int i, std::string_view name, const std::string& b17, int& code) {
  const int s = elec::ENDCHK(name);
  const int len = elec::LENQOR(name, 16);
  const int px = find(b17, "X"), py = find(b17, "Y"), ppt = find(b17, "PT "), pdot = find(b17, ".");
  const std::string t = trimmed(name);
  const char first = name[0];
  // 3. "CP" + a species name.
  if (name.substr(0, 2) == "CP" && elec::NAMCOM(name, 3, 16) > 0) return false;
  // 4. "L" names.
  if (first == 'L') {
    if (ppt == 2) {
      code = 19;
      return true;
    }
    if (px == 2) {
      if (elec::NAMCOM(name, 3, 16) > 0) {
        code = 28;
        return true;
      }
      if (data::CSETUP.NTWOL > 0 && elec::NAMCOM(name, 3, len - 1) > 0 && s == kO) {
        code = 25;
        return true;
      }
    }
    if (t == "LYH2O") code = 15;
    else if (s == kIn) code = 5;
    else if (s == kPpt) code = 8;
    else if (s == kH2o && pdot > 0) code = 9;
    else if (code <= 0) {
      if (elec::NAMCOM(name, 2, 16) > 0) {
        if (s == kSol) code = 13;
        else if (dissolved(s)) code = 1;
      } else {
        if (s == kSol) code = 14;
        else if (s == kAq || s == kIon) code = 4;
        else if (code <= 0 && py == 2) code = 15;
      }
    }
    return true;
  }
  // 5. "A" names.
  if (first == 'A') {
    code = 2;
    if (t == "AH2O") return true;
    if (t == "AWTEMP" || (len == 4 && name.substr(0, 3) == "AH2")) {
      code = 0;
      return true;
    }
    // Every vapour species' fugacity-coefficient variable takes kind 24, whatever the class of
    // its stem. This departs from the naming rule, which goes on to the stem's class: a stem
    // ending in a digit (most organic formulas do, as C6H14) or of no class ("AYH2S", "AYHCL",
    // "AYCH3OH") got kind 0 with no species link, so that the Newton matrix carried no
    // derivative of that vapour's coefficient (n-hexane's vapour equation stopped up to 2e-5
    // off); the kind table itself gives 24 to the coefficient of every vapour species. The digit
    // rule below is for the other "A" names ending in a digit, which name no species.
    const bool vapour_coefficient = name.substr(0, 2) == "AY" && elec::LOOKUPVNAME(t.substr(2) + "VAP") > 0;
    if (vapour_coefficient) {
      code = 24;
      return true;
    }
    if (s == kDigit) {
      code = 0;
      return true;
    }
    if (elec::NAMCOM(name, 2, 16) > 0) return true;
    if (s == kO && elec::NAMCOM(name, 2, len - 1) > 0) {
      code = 29;
      return true;
    }
    switch (s) {
      case kIn: code = 5; break;
      case kAq: case kIon: case kCpi: case kCpm: code = 4; break;
      case kPpt: code = 8; break;
      case kH2o: if (pdot > 0) code = 9; break;
      case kOut: code = 12; break;
      case kSol: code = 14; break;
      case kNone: code = 0; break;
      default: break;
    }
    return true;
  }
  // 6. "K" names.
  if (first == 'K') {
    if (s == kIn) code = 5;
    else if (s == kOut) code = 31;
    else if (code <= 0) {
      const int nv = data::CSOL3L.N(1);
      const bool l_follows = i < nv && trimmed(data::CSOL3B.NAMEV(i + 1).view()) == "L" + t;
      if (elec::NAMCOM(name, 2, 16) > 0 && !l_follows) code = 3;
      else if (s == kSol) code = 14;
      else if (dissolved(s)) code = 4;
      else if (s == kPpt) code = 8;
      else if (s == kH2o && pdot > 0) code = 9;
    }
    return true;
  }
  // 7.
  if (t == "I") {
    code = 10;
    return true;
  }
  if (t == "T") {
    code = 11;
    return true;
  }
  // 8. "F" names.
  if (first == 'F') {
    const char last = len > 0 ? name[static_cast<std::size_t>(len - 1)] : ' ';
    if (last == 'Y') {
      code = 32;
      return true;
    }
    if (last == 'X' || last == 'Z') {
      code = 33;
      return true;
    }
    if (last == 'O' && pdot == 0) {
      code = 34;
      return true;
    }
  }
  // 9. The rest.
  if (py == 1) {
    const int sy = t == "YH2O" ? kNone : s;
    switch (sy) {
      case kNone: case kO: case kDigit: code = 16; break;
      case kIn: code = 5; break;
      case kAq: case kIon: code = 4; break;
      case kPpt: code = 8; break;
      case kH2o: if (pdot > 0) code = 9; break;
      case kSol: code = 14; break;
      default: break;
    }
    return true;
  }
  if (t == "V") code = 17;
  else if (t == "PT") code = 18;
  else if (t == "TOTO") code = 27;
  else {
    if (t == "PH") code = 12;
    if (s == kO && px == 1) code = 26;
    if (dissolved(s)) code = 4;
    if (s == kIn) code = 5;
    if (s == kOut) code = 31;
    if (s == kPpt) code = 8;
    if (s == kSus) code = 35;
    if (s == kLt) code = 38;
    if (t == "H2O") code = 6;
    if (t.substr(0, 4) == "FRAC") code = 7;
    if (s == kH2o && pdot > 0) code = 9;
    if (s == kSol && t.substr(0, 6) != "VOLSOL") code = 14;
  }
  return true;
}

// ---------------------------------------------------------------- entries

// A new inflow entry for inflow variable i.
void new_inflow(int i, const std::string& t, const std::string& b17) {
  auto& e = data::CENGIN;
  auto& b = data::CSOL5B;
  if (!has_slot(b.NFYPTR, e.NCIN + 1, t, "THE INFLOW TABLES")) return;
  const int k = ++e.NCIN;
  data::CSOL5C.NIRUP(i) = k;
  const std::string stem = t.size() >= 2 ? t.substr(0, t.size() - 2) : std::string();
  b.NFYPTR(k) = var("F" + stem + "Y");
  b.NFXPTR(k) = var("F" + stem + "X");
  b.NFZPTR(k) = var("F" + stem + "Z");
  int p = find(b17, "IN ") - 1;
  if (b17.substr(14, 2) == "IN" && b17[16] == ' ' && p < 0) p = 14;
  if (p < 0) p = 14;
  const auto& cl = data::CSOL2E;
  const auto& vn = data::CSOL2J.VNAME;
  const std::string_view stem_p = std::string_view(b17).substr(0, static_cast<std::size_t>(p));
  for (int j = 1; j <= data::CSOL2A.NU && (b.NYINPT(k) == 0 || b.NSINPT(k) == 0); ++j) {
    if (vn(j).view().substr(0, static_cast<std::size_t>(p)) != stem_p) continue;
    if (b.NYINPT(k) == 0 && cl.IVAP(j) == p + 1) b.NYINPT(k) = j;
    if (b.NSINPT(k) == 0) {
      const bool solid = cl.IPPT(j) == p + 1 || cl.ISUS(j) == p + 1 || cl.ILT(j) == p + 1 || cl.ISOL(j) == p + 1 ||
                         (cl.IDOT(j) > 0 && elec::LENQOR(vn(j).view(), 16) == p);
      if (solid) b.NSINPT(k) = j;
    }
  }
}

// The exchange medium of exchange species j with charge magnitude z; 0 when none.
int exchange_medium(int j, double z) {
  const auto& a = data::CSOL2A;
  const auto& cl = data::CSOL2E;
  if (a.NU < 2) return a.NCOMP(1, j);
  for (int c = 1; c <= 10; ++c) {
    const int code = a.NCOMP(c, j);
    if (code < 1) break;
    bool in_other = false;
    for (int s = 2; s <= a.NU && !in_other; ++s) {
      const bool kind = z != 0.0 ? cl.IION(s) > 0 : cl.IAQ(s) > 0;
      if (!kind) continue;
      for (int d = 1; d <= 10; ++d) {
        if (a.NCOMP(d, s) < 1) break;
        if (a.NCOMP(d, s) == code) {
          in_other = true;
          break;
        }
      }
    }
    if (!in_other) return code;
  }
  return 0;
}

// A new exchange-species entry: the solid named by the name without its first letter.
void new_exchange_entry(int i, const std::string& t) {
  auto& e = data::CENGIN;
  auto& so = data::CSOL5E;
  const std::string rest = t.substr(1);
  if (!has_slot(so.NSOLPT, data::CSOL5L.NSOL + 1, t, "THE SOLID TABLES")) return;
  const int k = ++data::CSOL5L.NSOL;
  data::CSOL5L.SOLNAM(k) = rest;
  so.NSOLPT(k) = var(rest);
  so.NSEPT(k) = unknown_of(i);
  so.ZSOL(k) = 0.0;
  const int j = elec::LOOKUPVNAME(rest);
  if (j <= 0) return;
  // 1. Charge from the first reaction that holds the species.
  const auto& sp = data::CSOL2C.KRSPEC;
  const auto& z = data::CSOL2F.ZERM;
  for (int r = 1; r <= data::CSOL2A.NK && r <= sp.extent(2); ++r) {
    int place = 0;
    for (int m = 1; m <= 10 && m <= sp.extent(1); ++m) {
      if (sp(m, r) == 0) break;
      if (sp(m, r) == j) {
        place = m;
        break;
      }
    }
    if (place == 0) continue;
    const int a1 = place <= 2 ? 3 : 1;
    double zz = 0.0;
    for (int m : {a1, a1 + 1}) {
      const int s = sp(m, r);
      if (s > 0 && s <= z.size()) zz = std::max(zz, std::abs(z(s)));
    }
    so.ZSOL(k) = zz;
    break;
  }
  // 2. Exchange medium.
  const int medium = exchange_medium(j, so.ZSOL(k));
  if (medium == 0) {
    reported = true;
    elec::ERRPRS(14, 0, 0, 0.0, 0.0, data::CSOL2J.VNAME(j).view(), "");
  } else {
    // 3. Its place among the media, at most 10.
    int m = 0;
    for (int q = 1; q <= e.NXMED; ++q)
      if (e.IXMEDC(q) == medium) m = q;
    if (m == 0) {
      if (has_slot(e.IXMEDC, e.NXMED + 1, t, "THE EXCHANGE-MEDIUM TABLE")) {
        m = ++e.NXMED;
        e.IXMEDC(m) = medium;
      }
    }
    so.NSOLTY(k) = m;
  }
  // 4. Inflow and "F" + base + "Y".
  std::array<char, 32> base{};
  base.fill(' ');
  int pos = 1;
  elec::MOVEX(base, pos, rest, 1, 16);
  const std::string stem = trimmed(std::string_view(base.data(), static_cast<std::size_t>(pos - 1)));
  so.NINSOL(k) = elec::LOOKUPSPNAME(stem + "IN");
  so.NSFYPT(k) = var("F" + stem + "Y");
}

void new_solid(int i, const std::string& t) {
  auto& so = data::CSOL5E;
  if (!has_slot(so.NSOLPT, data::CSOL5L.NSOL + 1, t, "THE SOLID TABLES")) return;
  const int k = ++data::CSOL5L.NSOL;
  data::CSOL5L.SOLNAM(k) = t;
  so.NSOLPT(k) = i;
  so.NSEPT(k) = unknown_of(i);
  so.NSOLTY(k) = 0;
  so.ZSOL(k) = 0.0;
  so.NINSOL(k) = 0;
  so.NSFYPT(k) = 0;
  if (const int j = elec::LOOKUPVNAME(t); j > 0) {
    data::CSOL5C.NIRUP(i) = j;
    return;
  }
  new_exchange_entry(i, t);
}

// The action of kind `code` for variable i.
void act(int i, int code, std::string_view name, const std::string& b17) {
  auto& c = data::CSOL5C;
  auto& b = data::CSOL5B;
  auto& e = data::CENGIN;
  const std::string t = trimmed(name);
  const int len = static_cast<int>(t.size());
  switch (code) {
    case 1: {
      if (!has_slot(b.NCOMPT, e.NCOMS + 1, t, "THE COMPONENT TABLES")) return;
      const int k = ++e.NCOMS;
      b.NLEPT(k) = unknown_of(i);
      b.NCOMPT(k) = var(t.substr(1));
      c.NIRUP(i) = elec::LOOKUPVNAME(t.substr(1));
      return;
    }
    case 2: case 24: case 29: {
      int sp = 0;
      if (t == "AH2O") sp = 1;
      else if (code == 24) sp = elec::LOOKUPVNAME(t.substr(2) + "VAP");
      else if (code == 29) sp = elec::NAMCOM(name, 2, len - 1);
      else sp = elec::NAMCOM(name, 2, 16);
      if (code == 24 && sp == 0) sp = elec::NAMCOM(name, 2, 16);
      if (code == 24 && has_slot(e.LOCFUG, e.NFUGSP + 1, t, "THE FUGACITY TABLE")) e.LOCFUG(++e.NFUGSP) = i;
      c.NIRUP(i) = sp;
      // The species' activity-coefficient variable is its first-liquid (or vapour) one: a
      // second-liquid copy ("A" + stem + "O", kind 29) must not take its place, or the results'
      // activity coefficients and the reaction rows' derivatives would read the second liquid.
      if (code != 29 && sp > 0 && has_slot(data::CSOL5D.NACLOC, sp, t, "NACLOC")) data::CSOL5D.NACLOC(sp) = i;
      return;
    }
    case 3: c.NIRUP(i) = elec::LOOKUPAKNAME(t); return;
    case 4: case 14: {
      const std::string l = "L" + t;
      c.NIRUP(i) = l.substr(0, 3) == "LD_" ? 0 : var(l);
      return;
    }
    case 5: new_inflow(i, t, b17); return;
    case 6:
      b.NCOMPT(1) = i;
      c.NIRUP(i) = var("LH2O");
      b.NLEPT(1) = unknown_of(c.NIRUP(i));
      return;
    case 8: case 9: case 35: case 38: new_solid(i, t); return;
    case 13: new_exchange_entry(i, t); return;
    case 15: {
      auto& g = data::CSOL5G;
      if (!has_slot(g.NVAPPT, g.NVAP + 1, t, "THE VAPOUR TABLES")) return;
      const int k = ++g.NVAP;
      g.NVEPT(k) = unknown_of(i);
      g.NVAPPT(k) = var(t.substr(1));
      if (e.NVAYPT.allocated() && k <= e.NVAYPT.size()) e.NVAYPT(k) = var("A" + t.substr(1));
      return;
    }
    case 16: case 26: c.NIRUP(i) = var("L" + t); return;
    case 20: c.NIRUP(i) = ++e.NECCNT; return;
    case 25: {
      if (!has_slot(b.NXLIPT, e.NXLIQ + 1, t, "THE SECOND-LIQUID TABLES")) return;
      const int k = ++e.NXLIQ;
      b.NXEPT(k) = unknown_of(i);
      b.NXLIPT(k) = var(t.substr(1));
      b.NXAPTR(k) = var("A" + t.substr(2));
      const int sp = elec::LOOKUPVNAME(t.substr(2, t.size() - 3));
      if (k <= b.NXVNPT.size()) b.NXVNPT(k) = sp;
      if (sp > 0 && sp <= b.NVNXPT.size()) b.NVNXPT(sp) = k;
      return;
    }
    case 31: {
      if (!has_slot(b.NOUTPT, e.NCOUT + 1, t, "THE OUT TABLE")) return;
      const int k = ++e.NCOUT;
      b.NOUTPT(k) = i;
      const std::size_t at = t.find("OUT");
      c.NIRUP(i) = var("F" + t.substr(0, at) + "X");
      return;
    }
    case 32: case 33:
      c.NIRUP(i) = var(t.substr(1, t.size() >= 2 ? t.size() - 2 : 0) + "IN");
      return;
    default: return;
  }
}

void ensure(base::Array<int, 1>& a, int n) {
  if (!a.allocated() || a.size() < n) {
    a.reset();
    a.allocate(std::max(n, 1));
  }
}

// The tables a full layout creates when missing (before the layout, so that a kept layout
// finds them where its build wrote).
void layout_storage() {
  ensure(data::CENGIN.NVAYPT, data::PROBQO.MAXVAP);
  ensure(data::CENGIN.LOCFUG, data::PROBQO.MAXVAP);
}

void full_classification(int mode) {
  auto& e = data::CENGIN;
  auto& c = data::CSOL5C;
  const int nv = data::CSOL3L.N(1);
  e.NCOMS = 1;
  data::CSOL5L.NSOL = 0;
  e.NCIN = 0;
  e.NCOUT = 0;
  data::CSOL5G.NVAP = 0;
  e.NECCNT = 0;
  e.NXMED = 0;
  e.NFUGSP = 0;
  const auto& names = data::CSOL3B.NAMEV;
  std::string b17;
  for (int i = 1; i <= nv; ++i) {
    const std::string_view name = names(i).view();
    // The name blank-padded to 16 with one blank after, in one buffer for all the names.
    b17.assign(name.substr(0, std::min<std::size_t>(name.size(), 16)));
    b17.resize(16, ' ');
    b17 += ' ';
    int code = c.NWHA(i);
    bool keep = false;
    // 1. "EC" variables of the regression mode.
    if (mode == 3 && (find(b17, "EC ") > 0 || b17.substr(14, 2) == "EC")) {
      code = 20;
    } else if (prefix_word(i, name, code)) {
      c.NWHA(i) = code;
      continue;
    } else {
      keep = !classify(i, name, b17, code);
    }
    if (keep) continue;
    c.NWHA(i) = code;
    act(i, code, name, b17);
  }
  // Exchange-media pointers.
  if (e.NXMED == 1) {
    e.NSMVPT(1) = var("SOLMAS");
  } else {
    for (int k = 1; k <= e.NXMED; ++k) e.NSMVPT(k) = var("SOLMAS" + std::to_string(k));
  }
  // The amount variables of the solid-solution phases follow the number of phases.
  elec::set_solid_solution_layout();
}

// Renumbering: the unknown numbers in the pointer tables follow the current unknowns.
void renumber() {
  auto& e = data::CENGIN;
  auto& c = data::CSOL5C;
  auto& b = data::CSOL5B;
  auto& so = data::CSOL5E;
  const int nv = data::CSOL3L.N(1);
  e.NCOMS = 1;
  data::CSOL5G.NVAP = 0;
  e.NXLIQ = 0;
  const auto& names = data::CSOL3B.NAMEV;
  for (int i = 1; i <= nv; ++i) {
    const int u = unknown_of(i);
    switch (c.NWHA(i)) {
      case 1:
        if (e.NCOMS < b.NLEPT.size()) b.NLEPT(++e.NCOMS) = u;
        break;
      case 6:
        if (i < nv) b.NLEPT(1) = unknown_of(i + 1);
        break;
      case 8: case 9: case 13: case 35: case 38: {
        const std::string t = trimmed(names(i).view());
        const std::string own = c.NWHA(i) == 13 ? t.substr(1) : t;
        for (int k = 1; k <= data::CSOL5L.NSOL; ++k) {
          const std::string sn = trimmed(data::CSOL5L.SOLNAM(k).view());
          if (sn == own || (c.NWHA(i) != 13 && sn == t.substr(1))) so.NSEPT(k) = u;
        }
        break;
      }
      case 15:
        if (data::CSOL5G.NVAP < data::CSOL5G.NVEPT.size()) data::CSOL5G.NVEPT(++data::CSOL5G.NVAP) = u;
        break;
      case 25:
        if (e.NXLIQ < b.NXEPT.size()) b.NXEPT(++e.NXLIQ) = u;
        break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------- blocks

void block_order(int mode) {
  auto& c = data::CSOL5C;
  auto& e = data::CENGIN;
  const auto& a = data::CSOL2A;
  const int E = modelfile::control_item(77) < 2 ? 1 : 0;
  const int T = data::CSETUP.NTWOL, R = e.NRGDEP, KA = a.NKINADD, NQ = e.NQBAL, NK = a.NK;
  e.IADV = a.NP > 0 ? 1 : 0;
  e.IADL = e.TWOLIQ > 0 ? 1 : 0;
  const int ntot = NK + NQ + R + T + KA + 9;
  if (ntot > c.NALG.size())
    stop("the layout needs " + std::to_string(ntot) + " equation blocks, more than the " +
         std::to_string(c.NALG.size()) + " unknowns it can hold");
  auto& alg = c.NALG;
  // Positions a layout leaves unused hold no block: never a block number of an earlier layout
  // (another model's, or a try with other blocks).
  alg.fill(0);
  c.NALGRW.fill(0);
  if (mode != 3) {
    alg(1) = E == 1 ? 3 : 0;
    for (int r = 1; r <= NK; ++r) alg(1 + r) = E + 2 + r;
    const int B = NK + E + T + e.IADV + e.IADL + 6;
    for (int q = 1; q <= NQ; ++q) alg(NK + 1 + q) = B + KA + q - 1;
    alg(NK + NQ + 2) = 0;
    alg(NK + NQ + 3) = 2;
    alg(NK + NQ + 4) = 1;
    alg(NK + NQ + 5) = NK + E + T + 4;
    if (e.IADV == 1) alg(NK + NQ + 6) = NK + E + T + 5;
    alg(NK + NQ + 7) = NK + E + T + 3;
    if (T > 0) alg(NK + NQ + 8) = NK + E + T + e.IADV + 5;
    for (int m = 1; m <= T; ++m) alg(NK + NQ + 8 + m) = NK + E + 2 + m;
    for (int k = 1; k <= KA; ++k) alg(NK + NQ + T + 8 + k) = B + k - 1;
    alg(NK + NQ + T + R + KA + 9) = NK + E + T + e.IADV + e.IADL + 5;
    return;
  }
  // Call mode 3: the generated order of the regression mode.
  const int V = data::CSETUP.NVOLPT > 0 ? 1 : 0;
  alg(1) = E == 1 ? 1 : 0;
  for (int r = 1; r <= NK; ++r) alg(1 + r) = E + r;
  for (int m = 1; m <= T; ++m) alg(NK + NQ + R + 8 + m) = E + NK + m;
  for (int g = 1; g <= R; ++g) alg(NK + NQ + 8 + g) = E + NK + T + g;
  alg(NK + NQ + 7) = E + NK + T + R + 1;
  if (V == 1) alg(NK + NQ + 5) = E + NK + T + R + 2;
  if (e.IADV == 1) alg(NK + NQ + 6) = E + NK + T + R + V + 2;
  if (T > 0) alg(NK + NQ + 8) = E + NK + T + R + V + e.IADV + 2;
  alg(NK + NQ + T + R + KA + 9) = E + NK + T + R + V + e.IADV + e.IADL + 2;
  const int G = E + NK + T + R + V + e.IADV + e.IADL + 3;
  for (int k = 1; k <= KA; ++k) alg(NK + NQ + T + R + 8 + k) = G + k - 1;
  for (int q = 1; q <= NQ; ++q) alg(NK + 1 + q) = G + KA + q - 1;
  alg(NK + NQ + 2) = 0;
}

void term_ranges() {
  auto& c = data::CSOL5C;
  const auto& ke = data::CSOL3L.KE;
  const int neq = data::CSOL3L.N(2);
  // First term and term count of each entry of type 1 or 4, by ordinal.
  std::vector<std::pair<int, int>> ord;
  int first = 1;
  for (int j = 1; j <= neq; ++j) {
    if (ke(1, j) == 1 || ke(1, j) == 4) ord.emplace_back(first, ke(5, j));
    first += ke(5, j);
  }
  const int ntot = data::CSOL2A.NK + data::CENGIN.NQBAL + data::CENGIN.NRGDEP + data::CSETUP.NTWOL +
                   data::CSOL2A.NKINADD + 9;
  for (int p = 1; p <= ntot; ++p) {
    const int g = c.NALG(p);
    if (g <= 0 || g > static_cast<int>(ord.size())) continue;
    const auto [f, n] = ord[static_cast<std::size_t>(g - 1)];
    c.NALGRW(1, p) = n > 0 ? f : 0;
    c.NALGRW(2, p) = n > 0 ? f + n - 1 : 0;
  }
}

void alg_numbering() {
  auto& q = data::CSOL97;
  auto& e = data::CENGIN;
  const auto& ke = data::CSOL3L.KE;
  const int neq = data::CSOL3L.N(2);
  int n = 0;
  for (int j = 1; j <= neq; ++j) {
    if (j <= q.NALGEQ.size()) q.NALGEQ(j) = 0;
    if (ke(1, j) != 1) continue;
    if (n + 1 > q.NEQALG.size())
      stop("the model has more than " + std::to_string(q.NEQALG.size()) +
           " algebraic equations, the most the layout can number");
    q.NEQALG(++n) = j;
    if (j <= q.NALGEQ.size()) q.NALGEQ(j) = n;
  }
  e.NALGTO = n;
  if (data::CSERVS.ITRACE > 6 && data::CSERVS.IPROUE != 0) {
    std::vector<std::string> lines;
    char buf[64];
    std::snprintf(buf, sizeof buf, "  Total ALGs (NALGTO) =%4d", n);
    lines.emplace_back(buf);
    lines.emplace_back("    NEQALG(ALG No.) = Eqn Number  and");
    lines.emplace_back("  NALGEQ(Eqn Number) = ALG number");
    std::string head;
    for (int k = 0; k < 6; ++k) head += "    ALG  Eqn";
    lines.push_back(head);
    std::string line;
    for (int k = 1; k <= n; ++k) {
      std::snprintf(buf, sizeof buf, "%7d%5d", k, q.NEQALG(k));
      line += buf;
      if (k % 6 == 0 || k == n) {
        lines.push_back(line);
        line.clear();
      }
    }
    const bool con = data::CSERVS.IPRTRM != 0;
    data::CSERVS.IPRTRM = 0;
    engine::report_lines(lines);
    data::CSERVS.IPRTRM = con;
  }
}

// ---------------------------------------------------------------- skip flags

// The terms of expression equation e: first and one past the last.
std::pair<int, int> expression_terms(int e) {
  const auto& x = data::CSOL99;
  const int nexeq = data::CSOLRD.NEXEQ;
  if (e < 1 || e > nexeq || e + 1 > x.EXEQPT.size()) return {0, 0};
  return {x.EXEQPT(e), x.EXEQPT(e + 1)};
}

// The function number a term holds, rounded half away from zero as std::lround rounds. The
// terms hold small whole numbers: those are rounded here without a library call (x - trunc(x)
// is exact); anything else goes to std::lround.
int function_number(int t) {
  const double x = data::CSOL99.EXTRMC(t);
  if (!(std::abs(x) < 0x1p52)) return static_cast<int>(std::lround(x));
  long long r = static_cast<long long>(x);
  const double d = x - static_cast<double>(r);
  if (d >= 0.5) ++r;
  else if (d <= -0.5) --r;
  return static_cast<int>(r);
}

void skip_flags() {
  auto& skp = data::CSPEV.NEQSKP;
  const auto& x = data::CSOL99;
  const auto& m = data::CSOL3M;
  const auto& a = data::CSOL2A;
  const int neq = data::CSOL3L.N(2);
  for (int j = 1; j <= std::min<int>(neq, static_cast<int>(skp.size())); ++j) skp(j) = 0;
  const int nterms = static_cast<int>(std::min({x.EXTRM1.size(), x.EXTRMC.size(), x.EXTRM3.size()}));
  const auto term_ok = [&](int t) { return t >= 1 && t <= nterms; };
  // 1. Define equations named like a reaction or beginning "DUMMY".
  for (int k = 0; k < m.NDIR(12, 2); ++k) {
    const int at = m.NDIR(12, 1) + k;
    if (at < 1 || at > m.NORDV.size()) break;
    const int e = m.NORDV(at);
    const auto [t1, tend] = expression_terms(e);
    if (!term_ok(t1) || t1 >= tend || x.EXTRM1(t1) != 2) continue;
    const int v = function_number(t1);
    if (v < 1 || v > data::CSOL3L.N(1) || data::CSOL3L.KV(8, v) <= 0) continue;
    const std::string_view vn = data::CSOL3B.NAMEV(v).view();
    const int t2 = t1 + 1;
    // The reaction number goes into the third argument of the second term, when that term is
    // a built-in function with three or more arguments.
    const bool third = t2 < tend && term_ok(t2) && x.EXTRM1(t2) == 1 &&
                       engine::builtin_argument_count(function_number(t2)) >= 3 &&
                       x.EXTRM3(t2) >= 1 &&
                       x.EXTRM3(t2) + 2 <= x.EXARGV.size();
    if (third)
      for (int r = 1; r <= a.NK; ++r)
        if (data::CSOL2J.AKNAME(r).view() == vn) data::CSOL99.EXARGV(x.EXTRM3(t2) + 2) = r;
    if (vn.substr(0, 5) == "DUMMY" && e <= skp.size()) skp(e) = 1;
  }
  // 2. Algebraic equations that call function 25 for a generated reaction without species.
  if (a.JGENEQA <= 0) return;
  const auto& sp = data::CSOL96.NEQSPB;
  for (int k = 0; k < m.NDIR(11, 2); ++k) {
    const int at = m.NDIR(11, 1) + k;
    if (at < 1 || at > m.NORDV.size()) break;
    const int e = m.NORDV(at);
    const auto [t1, tend] = expression_terms(e);
    for (int t = t1; t < tend && term_ok(t); ++t) {
      if (x.EXTRM1(t) != 1) continue;
      const int f = function_number(t);
      if (engine::builtin_argument_count(f) < 0) break;  // not a built-in function: end the scan
      if (f != 25 || x.EXTRM3(t) < 1 || x.EXTRM3(t) > x.EXARGV.size()) continue;
      const int r = static_cast<int>(x.EXARGV(x.EXTRM3(t)));
      if (r > a.NKA && r <= sp.extent(2) && sp(1, r) < 1 && e <= skp.size()) skp(e) = 1;
    }
  }
}

// ---------------------------------------------------------------- kept layouts

bool reuse_on = true;

// The tables a full layout fills with zeros and then sets at their leading entries (NALG,
// NALGRW, NDEFRE, NDEFEN): per storage, the bytes from its start that can hold anything but
// zeros. Only the layout writes them (QOSET1's define marks and SETDEFS as well, within the
// model's equations), each time after zeroing the whole table or restoring a kept layout, so
// after a layout with keys the reach is the stretch it set; a layout built without keys
// forgets every reach. A reach can be too high (storage cleared by someone else), never too
// low.
struct ZeroedReach {
  const unsigned char* p;
  std::size_t whole, reach;
};
std::vector<ZeroedReach>& zeroed_reaches() {
  static std::vector<ZeroedReach> r;
  return r;
}

// A full layout's key and the tables it writes. The key is made of small values (counts,
// switches, the sizes of the arrays and of the stretches taken from them) and of stretches of
// storage arrays, compared where they lie: a lookup copies nothing.
class LayoutKey {
 public:
  struct Kept {
    std::vector<std::int64_t> head;
    std::vector<unsigned char> data, values;
    // Per stretch the layout may write: 1 when the build left its bytes as it found them.
    std::vector<unsigned char> same;
  };

  void clear() {
    head_.clear();
    read_.clear();
    written_.clear();
    tables_.clear();
    counts_.clear();
    key_bytes_ = 0;
  }
  // `count` elements of `a` from the flat 0-based position `first`, clamped to the array; its
  // size goes into the key, so a layout kept for other storage never matches.
  template <class T, int R>
  void input(const base::Array<T, R>& a, base::idx first, base::idx count) {
    add_read(stretch(a, first, count));
  }
  void input(std::int64_t v) { head_.push_back(v); }
  void input(std::initializer_list<std::int64_t> v) { head_.insert(head_.end(), v); }
  // A stretch the layout may write: its earlier values go into the key (the layout reads some
  // of them: entries it only sets under a condition, entries it tests before setting) and a
  // kept layout writes its values back.
  template <class T, int R>
  void output(base::Array<T, R>& a, base::idx first, base::idx count) {
    const Stretch s = stretch(a, first, count);
    if (s.n == 0) return;
    written_.push_back({s, key_bytes_});
    add_read(s);
  }
  // A table the layout first fills with zeros and then sets: only its set stretch is kept, and
  // the rest of the table is cleared; with the memory shortcuts on, only up to the reach an
  // earlier layout left in the same storage (see ZeroedReach). Only the table and its set
  // stretch are noted here: the stretch to clear is worked out when a kept layout is restored
  // (the reaches do not change before then).
  template <class T, int R>
  void zeroed(base::Array<T, R>& a, base::idx count) {
    const Stretch set = stretch(a, 0, count);
    if (!a.allocated()) return;
    tables_.push_back({reinterpret_cast<unsigned char*>(a.data()), static_cast<std::size_t>(a.size()) * sizeof(T), set.n});
  }
  void count(int& v) { counts_.push_back(&v); }
  void count(std::initializer_list<int*> v) { counts_.insert(counts_.end(), v); }

  bool matches(const Kept& k) const {
    if (k.head != head_) return false;
    const unsigned char* at = k.data.data();
    for (const Stretch& s : read_) {
      if (!same_bytes(at, s.p, s.n)) return false;
      at += s.n;
    }
    return true;
  }
  // Keeps the stretches of the key (taken before the layout is built) in `k`, which matches
  // nothing until `keep_values` completes it.
  void keep_key(Kept& k) const {
    k.head.clear();
    k.data.clear();
    k.data.reserve(key_bytes_);
    // The stretches the layout may write are touched for writing first: a page never used
    // since the storage was cleared would be mapped to the shared page of zeros when the key
    // reads it, and fault a second time when the layout writes it.
    for (const Written& w : written_) touch_for_writing(w.s);
    for (const Stretch& s : read_) k.data.insert(k.data.end(), s.p, s.p + s.n);
  }
  // Keeps the values the layout left in its stretches and counts in `k`.
  void keep_values(Kept& k) const {
    k.head = head_;
    // A written stretch is also a stretch of the key: its earlier values lie in k.data at `at`.
    k.same.resize(written_.size());
    std::size_t bytes = counts_.size() * sizeof(int);
    for (std::size_t w = 0; w < written_.size(); ++w) {
      const Written& s = written_[w];
      k.same[w] = std::memcmp(k.data.data() + s.at, s.s.p, s.s.n) == 0;
      bytes += s.s.n;
    }
    for (const Table& t : tables_) bytes += t.reach;
    k.values.clear();
    k.values.reserve(bytes);
    for (const Written& s : written_) k.values.insert(k.values.end(), s.s.p, s.s.p + s.s.n);
    for (const Table& t : tables_)
      if (t.reach > 0) k.values.insert(k.values.end(), t.p, t.p + t.reach);
    for (const int* c : counts_) {
      const auto* p = reinterpret_cast<const unsigned char*>(c);
      k.values.insert(k.values.end(), p, p + sizeof(int));
    }
  }
  // The layout is in place (built or restored): each zeroed table holds non-zero values at most
  // in the stretch it set.
  void note_reaches() const {
    auto& all = zeroed_reaches();
    for (const Table& t : tables_) {
      bool found = false;
      for (ZeroedReach& z : all)
        if (z.p == t.p && z.whole == t.whole) z.reach = t.reach, found = true;
      if (!found) all.push_back({t.p, t.whole, t.reach});
    }
  }
  // Writes kept values back, as the layout's build would have left them. A written stretch
  // that build left as it found it already holds its values: the key matched, so it holds
  // what that build found (the cleared stretches lie in other tables, the zeroed ones).
  // Each zeroed table is cleared past its set stretch, with the memory shortcuts on only up to
  // the reach an earlier layout left in the same storage (see ZeroedReach).
  void restore(const Kept& k) const {
    const bool shortcuts = elec::solve_memory::enabled();
    const auto& reaches = zeroed_reaches();
    for (const Table& t : tables_) {
      std::size_t end = t.whole;
      if (shortcuts)
        for (const ZeroedReach& z : reaches)
          if (z.p == t.p && z.whole == t.whole) end = std::clamp(z.reach, t.reach, t.whole);
      if (end > t.reach) std::memset(t.p + t.reach, 0, end - t.reach);
    }
    std::size_t at = 0;
    for (std::size_t w = 0; w < written_.size(); ++w) {
      const Stretch& s = written_[w].s;
      if (!k.same[w]) std::memcpy(s.p, k.values.data() + at, s.n);
      at += s.n;
    }
    for (const Table& t : tables_) {
      if (t.reach > 0) std::memcpy(t.p, k.values.data() + at, t.reach);
      at += t.reach;
    }
    for (int* c : counts_) {
      std::memcpy(c, k.values.data() + at, sizeof(int));
      at += sizeof(int);
    }
  }

 private:
  struct Stretch {
    unsigned char* p;
    std::size_t n;
  };
  // Adds 0 to one byte of each page of the stretch: an atomic update is a write, so a page not
  // yet in memory comes in writable at once; its contents stay as they are.
  static void touch_for_writing(const Stretch& s) {
    if (s.n == 0) return;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(s.p), end = first + s.n;
    for (std::uintptr_t a = first; a < end; a = (a / page + 1) * page)
      std::atomic_ref<unsigned char>(*reinterpret_cast<unsigned char*>(a)).fetch_add(0, std::memory_order_relaxed);
  }
  struct Written {
    Stretch s;
    std::size_t at;  // where its earlier values lie in the key's bytes
  };
  // A stretch of the key; an empty one adds nothing to it and is left out.
  void add_read(const Stretch& s) {
    if (s.n == 0) return;
    key_bytes_ += s.n;
    read_.push_back(s);
  }
  // Whether n bytes at a and b are equal. Most stretches are a few words long: these are
  // compared here in words (the last one may overlap the one before it), the longer ones by
  // the library.
  static bool same_bytes(const unsigned char* a, const unsigned char* b, std::size_t n) {
    if (n > 32) return std::memcmp(a, b, n) == 0;
    if (n >= 8) {
      std::uint64_t x, y, d = 0;
      for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        d |= x ^ y;
      }
      std::memcpy(&x, a + n - 8, 8);
      std::memcpy(&y, b + n - 8, 8);
      return (d | (x ^ y)) == 0;
    }
    if (n >= 4) {
      std::uint32_t x, y, u, v;
      std::memcpy(&x, a, 4);
      std::memcpy(&y, b, 4);
      std::memcpy(&u, a + n - 4, 4);
      std::memcpy(&v, b + n - 4, 4);
      return ((x ^ y) | (u ^ v)) == 0;
    }
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  template <class T, int R>
  Stretch stretch(const base::Array<T, R>& a, base::idx first, base::idx count) {
    static_assert(std::is_trivially_copyable_v<T>);
    const base::idx size = a.allocated() ? a.size() : -1;
    input(size);
    if (size <= 0) {
      input(base::idx{0});
      return {nullptr, 0};
    }
    const base::idx lo = std::clamp<base::idx>(first, 0, size), hi = std::clamp<base::idx>(first + count, lo, size);
    input(hi - lo);
    return {reinterpret_cast<unsigned char*>(const_cast<T*>(a.data()) + lo), static_cast<std::size_t>(hi - lo) * sizeof(T)};
  }
  std::vector<std::int64_t> head_;
  std::vector<Stretch> read_;
  std::vector<Written> written_;
  struct Table {
    unsigned char* p;
    std::size_t whole, reach;
  };
  std::vector<Table> tables_;  // each allocated zeroed table with the stretch the layout sets
  std::vector<int*> counts_;
  std::size_t key_bytes_ = 0;
};

// Everything a full layout (block order, term ranges, algebraic numbering, classification,
// QOSET1 but the balance rows) reads, and everything it writes, for the model as loaded:
// - counts and switches: the names generation (a new one at every model read or renaming),
//   the call mode, NK, NU, NI, NP, NKINADD, NQBAL (from NXSPEC, NXREAC, NXCORR), N(1), N(2),
//   NTWOL, TWOLIQ (the second-liquid switch), NRGDEP, MAXVAP, control items 77 (neutrality
//   equation), MSESW, NKINR, and ISSLAY as it was (set only when there are exchange media);
// - the phase set and the unknowns: the variable table KV (the unknown marks KV(5,.), the
//   value slots KV(8,.)) and the unknown numbers NUNK;
// - names: NAMEV with its sorted index (NAMEVSRT, NAMEVPOS), VNAME, SPNAME, AKNAME;
// - model tables: KE, the variables of the term list NTERM, the species' element codes NCOMP,
//   their classes (IAQ, IDOT, IION, IPPT, ISOL, IVAP, ISUS, ILT), KRSPEC, ZERM, NEQSPA/NEQSPB,
//   AUXSPI with the AUXVAL entries it names, NSTOIC, NVLOC, HEBASE, the property names and
//   switches PRPNAM/PRPFLG;
// - the tables the layout writes (their sizes and earlier values), in stretches bounded by the
//   variable, species, equation or reaction counts (every count the layout raises goes up at
//   most once per variable).
// The phase switches (VELIM, SELIM, NOAQ, IFLASH, the exchange lists) reach the layout only
// through the unknown marks KV(5,.) and the counts above, so they are in the key through them.
// The key is walked at every full layout: its many small steps (a stretch, its sizes in the
// head, each entry added to a list) are built into this one body rather than called.
[[gnu::flatten]] const LayoutKey& layout_key(int mode) {
  static LayoutKey k;
  k.clear();
  const auto& a = data::CSOL2A;
  auto& e = data::CENGIN;
  auto& c = data::CSOL5C;
  auto& b = data::CSOL5B;
  auto& so = data::CSOL5E;
  auto& f = data::CSOL5F;
  const int nv = data::CSOL3L.N(1), neq = data::CSOL3L.N(2), nu = a.NU, nk = a.NK, nt = data::CSETUP.NTWOL;
  const int nr = data::CSOLRD.NKINR;
  k.input({elec::names_generation(), mode, nk, nu, a.NI, a.NP, a.NKINADD, e.NQBAL, nv, neq, nt, e.TWOLIQ, e.NRGDEP,
           data::PROBQO.MAXVAP, modelfile::control_item(77), data::CSOL127.MSESW, nr, e.ISSLAY});
  const auto& kv = data::CSOL3L.KV;
  k.input(kv, 0, kv.extent(1) * nv);
  k.input(c.NUNK, 0, nv);
  k.input(data::CSOL3B.NAMEV, 0, nv + 1);
  const auto& idx = data::CSOL141;
  k.input(idx.NNAMEVSRT);
  k.input(idx.NAMEVSRT, 0, idx.NNAMEVSRT);
  k.input(idx.NAMEVPOS, 0, idx.NNAMEVSRT);
  k.input(data::CSOL2J.VNAME, 0, nu);
  k.input(data::CSOL2J.SPNAME, 0, a.NI);
  k.input(data::CSOL2J.AKNAME, 0, nk);
  const auto& ke = data::CSOL3L.KE;
  k.input(ke, 0, ke.extent(1) * neq);
  const auto& term = data::CSOL3M.NTERM;
  int terms = 0;
  for (int j = 1; j <= neq; ++j) terms += ke(5, j);
  k.input(term, term.extent(1), terms);
  k.input(a.NCOMP, 0, a.NCOMP.extent(1) * nu);
  const auto& cl = data::CSOL2E;
  for (const auto* s : {&cl.IAQ, &cl.IDOT, &cl.IION, &cl.IPPT, &cl.ISOL, &cl.IVAP, &cl.ISUS, &cl.ILT}) k.input(*s, 0, nu);
  const auto& kr = data::CSOL2C.KRSPEC;
  k.input(kr, 0, kr.extent(1) * nk);
  k.input(data::CSOL2F.ZERM, 0, nu);
  const auto& ta = data::CSOL96.NEQSPA;
  k.input(ta, 0, ta.extent(1) * (nk + nt));
  k.input(data::CSOL96.NEQSPB, 0, data::CSOL96.NEQSPB.extent(1) * (nk + nt));
  const auto& aux = data::CSOL5I.AUXSPI;
  k.input(aux, 0, nu);
  for (int j = 1; j <= nu && j <= aux.size(); ++j)
    if (cl.ISOL(j) > 0) k.input(so.AUXVAL, aux(j) - 1, 1);
  k.input(f.NSTOIC, 0, f.NSTOIC.allocated() ? f.NSTOIC.extent(1) * nr : 0);
  k.input(data::CSOL5D.NVLOC, 0, nu);
  const auto& he = data::CSOL2F.HEBASE;
  k.input(he, 0, he.extent(1) * nu);
  const auto& p = data::CSOL114;
  int rows = 0;
  const int most = std::min<int>(400, static_cast<int>(p.PRPNAM.allocated() ? p.PRPNAM.size() : 0));
  // A row ends the list when it is all blanks; a name is left-adjusted, so it is looked at
  // from its first character (a scan from the end would pass its trailing blanks first).
  while (rows < most && p.PRPNAM(++rows).view().find_first_not_of(' ') != std::string_view::npos) {
  }
  k.input(p.PRPNAM, 0, rows);
  k.input(p.PRPFLG, 0, rows);
  // Written.
  const int ntot = nk + e.NQBAL + e.NRGDEP + nt + a.NKINADD + 9;
  k.zeroed(c.NALG, ntot);
  k.zeroed(c.NALGRW, c.NALGRW.extent(1) * ntot);
  k.zeroed(c.NDEFRE, neq);
  k.zeroed(data::CSOL114.NDEFEN, neq);
  for (auto* t : {&c.NWHA, &c.NIRUP, &b.NCOMPT, &b.NLEPT, &b.NFYPTR, &b.NFXPTR, &b.NFZPTR, &b.NYINPT, &b.NSINPT,
                  &so.NSOLPT, &so.NSEPT, &so.NSOLTY, &so.NINSOL, &so.NSFYPT, &so.NSOLVN, &so.NINPPT, &e.IXMEDC,
                  &e.NSMVPT, &data::CSOL5G.NVEPT, &data::CSOL5G.NVAPPT, &e.NVAYPT, &e.LOCFUG, &b.NXEPT, &b.NXLIPT,
                  &b.NXAPTR, &b.NXVNPT, &b.NOUTPT, &b.NDEFPT})
    k.output(*t, 0, nv + 1);
  k.output(data::CSOL5L.SOLNAM, 0, nv + 1);
  k.output(so.ZSOL, 0, nv + 1);
  k.output(so.EXSOLV, 0, nv + 1);
  for (auto* t : {&data::CSOL5D.NACLOC, &b.NVNXPT, &data::CSOL5I.NSPSOL}) k.output(*t, 0, nu);
  k.output(data::CSOL5G.KVAPL, 0, nk);
  for (auto* t : {&f.NEXTPT, &f.NKINPT, &f.NRATPT, &f.NCONPT}) k.output(*t, 0, t->allocated() ? t->size() : 0);
  for (auto* t : {&f.NKRCPT, &data::CSOL54.NBEXPT, &data::CSOL54.NBRAPT}) k.output(*t, 0, t->allocated() ? t->size() : 0);
  auto& eqs = data::CSOL5H.NEQSPE;
  for (int col = 1; col <= std::min<int>(10, static_cast<int>(eqs.extent(2))); ++col)
    k.output(eqs, (col - 1) * eqs.extent(1), nk + nt + 1);
  k.output(f.NRCPT, 0, f.NRCPT.allocated() ? f.NRCPT.extent(1) * f.NRCPT.extent(2) * nr : 0);
  k.output(data::CSOL5H.NSLDUP, 0, data::CSOL5H.NSLDUP.extent(1) * nu);
  for (auto* t : {&c.NDEFAV, &c.NDEFIN, &c.NDEFTY}) k.output(*t, 0, neq);
  k.output(data::CSOL97.NALGEQ, 0, neq);
  k.output(data::CSOL97.NEQALG, 0, neq);
  k.count({&e.IADV, &e.IADL, &e.NALGTO, &e.NCOMS, &data::CSOL5L.NSOL, &e.NCIN, &e.NCOUT, &data::CSOL5G.NVAP, &e.NECCNT,
           &e.NXMED, &e.NFUGSP, &e.NXLIQ, &e.NKVAP, &e.NDEFDP, &e.ISSLAY});
  return k;
}

using Kept = LayoutKey::Kept;

// The kept layouts, the oldest replaced first. More than one: the first layout of a load
// starts from other earlier values than the layouts after it, and a solve may switch between
// phase sets.
struct KeptLayouts {
  std::array<Kept, 4> slot;
  std::size_t next = 0;
  std::size_t last = 0;  // the slot taken last: a solve asks for the same layout again and again
};

KeptLayouts& kept() {
  static KeptLayouts k;
  return k;
}

// Whether the layout may be kept or taken from a kept one at all: not in the regression mode,
// whose layout creates tables of its own, nor where the algebraic numbering is listed.
bool reusable(int mode) {
  const auto& s = data::CSERVS;
  return reuse_on && mode != 3 && !(s.ITRACE > 6 && s.IPROUE != 0);
}

// Takes the kept layout whose key is `k`'s; false when there is none.
// The slot taken last is tried first; two slots with one key hold the same layout.
bool take_kept(const LayoutKey& k) {
  KeptLayouts& all = kept();
  const std::size_t n = all.slot.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = (all.last + i) % n;
    const Kept& s = all.slot[at];
    if (!s.head.empty() && k.matches(s)) {
      k.restore(s);
      all.last = at;
      return true;
    }
  }
  return false;
}

// The slot a layout about to be built will be kept in, with the stretches of its key.
Kept& keep_key(const LayoutKey& k) {
  KeptLayouts& all = kept();
  Kept& s = all.slot[all.next];
  all.next = (all.next + 1) % all.slot.size();
  k.keep_key(s);
  return s;
}

void trace(const char* what) {
  const auto& s = data::CSERVS;
  if (s.ITRACE < 2 || s.ICMODE == 3) return;
  if (s.IPROUE != 0) elec::QOCPUTX(what, s.IOUEUN);
  if (s.IPRTRM != 0) elec::QOCPUT(what, s.ITRMUN);
}

}  // namespace

namespace elec {

void QOSETU() {
  auto& st = data::CSETUP;
  auto& e = data::CENGIN;
  auto& c = data::CSOL5C;
  const auto& a = data::CSOL2A;
  const int mode = data::CSERVS.ICMODE;
  data::CUNTHM.ISOLOC = 0;  // the solids are located again in the new layout
  if (st.ISETU < 2) {
    // 2.
    e.LSOLOC = 0;
    trace("QOSETU, ENTERING");
    // 3. Material balances.
    int k = a.NK;
    if (e.NXSPEC > 0) k = a.NK - e.NXREAC + e.NXCORR;
    e.NQBAL = a.NU - k - a.NKINADD - (modelfile::control_item(77) < 2 ? 1 : 0);
    if (e.NQBAL < 0)
      stop("the model's " + std::to_string(a.NU) + " species, " + std::to_string(k) + " reactions and " +
           std::to_string(a.NKINADD) + " kinetic entries leave " + std::to_string(e.NQBAL) + " material balances");
    // 4. Unknown numbers.
    const int nv = data::CSOL3L.N(1);
    const auto& kv = data::CSOL3L.KV;
    int n = 0;
    for (int i = 1; i <= nv; ++i) {
      if (kv(5, i) != 1) {
        c.NUNK(i) = 0;
        continue;
      }
      if (n + 1 > c.NUNKVR.size())
        stop("the model marks more than " + std::to_string(c.NUNKVR.size()) +
             " unknowns, the most the layout can hold");
      c.NUNK(i) = ++n;
      c.NUNKVR(n) = i;
    }
    int back = 0;
    const LayoutKey* key = nullptr;
    Kept* keeping = nullptr;  // the slot of a full layout built here to be kept
    if (st.ISETU == 1) {
      // 5.
      renumber();
      back = 1;
    } else {
      // 6. A full layout, or the kept one built from the same inputs (see layout_reuse.hpp):
      // the balance rows are built in either case, and QOSET1 then only lists the layout.
      e.NXLIQ = 0;
      data::CSOL5C.NALGNM = 0;  // the equations of this layout are named afresh
      layout_storage();
      if (reusable(mode)) key = &layout_key(mode);
      if (key && take_kept(*key)) {
        ++e.LAYSTP;
        engine::balance_species_rows();
        back = 1;
      } else {
        if (key) keeping = &keep_key(*key);
        reported = false;
        block_order(mode);
        term_ranges();
        alg_numbering();
        full_classification(mode);
        ++e.LAYSTP;
      }
    }
    // 8.
    QOSET1(back);
    if (st.ISETU != 1) {
      if (key) key->note_reaches();
      else zeroed_reaches().clear();
    }
    // A layout that reported something is not kept: built again, it reports again.
    if (keeping && !reported) key->keep_values(*keeping);
    trace("QOSETU, LEAVING");
  }
  // 9.
  st.ISETU = 1;
  skip_flags();
}

namespace layout_reuse {
void set_enabled(bool on) { reuse_on = on; }
bool enabled() { return reuse_on; }
}  // namespace layout_reuse

}  // namespace elec
