// Declarations of the engine's regression mode: each declaration (a row of 16-character words)
// becomes a type code (the position of its type name in the table below) and a target index
// that places the parameter in the loaded model: a reaction, a species, a species pair or
// triple, or a row of one of the model's pair tables. A declaration that cannot be placed
// stops the run with a message.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "services/fatal.hpp"
#include "services/streams.hpp"
#include "setup/setup.hpp"

namespace {

using base::C16;

// Type names by code (1-based); blank codes take no declaration.
constexpr std::array<const char*, 288> kTypes = {
    "A", "B", "C", "D", "E", "F", "G", "", "B1", "B2", "B3", "C1", "C2", "C3", "D1", "D2", "D3", "B01", "B02",
    "B03", "B11", "B12", "B13", "AL", "G01", "G02", "G11", "G12", "", "", "AF", "BF", "AR", "BR", "ER1", "ER2",
    "ER3", "ER4", "ER5", "ER6", "ER7", "ER8", "ER9", "ER10", "EP1", "EP2", "EP3", "EP4", "EP5", "EP6", "EP7", "EP8",
    "EP9", "EP10", "BEX1", "KIJ", "GIJ", "BD01", "BD02", "BD03", "BD11", "BD12", "BD13", "HW", "HA1", "HA2", "HA3",
    "HA4", "HC1", "HC2", "GREF", "SREF", "HREF", "AIJ", "AJI", "DIJ", "KIJ0", "KIJ1", "KIJ2", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Q0IJ", "Q0JI", "Q1IJ", "Q1JI", "Q2IJ", "Q2JI", "Q5IJ",
    "Q5JI", "Q6IJ", "Q6JI", "BMD0", "BMD1", "BMD2", "CMD0", "CMD1", "CMD2", "CMD3", "CMD4", "BMD3", "BMD4", "PB01",
    "PB02", "PB03", "PB04", "PB05", "PB06", "PB07", "PB08", "PB11", "PB12", "PB13", "PB14", "PB15", "PB16", "PB17",
    "PB18", "PB21", "PB22", "PB23", "PB24", "PB25", "PB26", "PB27", "PB28", "PC01", "PC02", "PC03", "PC04", "PC05",
    "PC06", "PC07", "PC08", "PLAM1", "PLAM2", "PLAM3", "PLAM4", "PLAM5", "PLAM6", "PTHE1", "PTHE2", "PTHE3", "PTHE4",
    "PTHE5", "PTHE6", "PPSI1", "PPSI2", "PPSI3", "PPSI4", "PPSI5", "PPSI6", "D0IJ", "D0JI", "D1IJ", "D1JI", "D2IJ",
    "D2JI", "DMD1", "DMD2", "DMD3", "DMD4", "DMD5", "DMD6", "DMD7", "DMD8", "DMD9", "DMD10", "CPS1", "CPS2", "CPS3",
    "CPS4", "CPS5", "GRFS", "HRFS", "SRFS", "VRFS", "DIE0", "DIE1", "DIE2", "DIE3", "R_UQ", "Q_UQ", "CPI1", "CPI2",
    "CPI3", "CPI4", "CPI5", "GRFV", "HRFV", "SRFV", "Q3IJ", "Q3JI", "Q4IJ", "Q4JI", "LDEN1", "LDEN2", "LDEN3",
    "LDEN4", "DMD11", "DMD12", "DMD13", "DMD14", "DMD15", "WILIJ", "WILJI", "QP0IJ", "QP0JI", "QP1IJ", "QP1JI",
    "QP2IJ", "QP2JI", "PMB0", "PMB1", "PMB2", "PMC0", "PMC1", "PMC2", "CPL1", "CPL2", "CPL3", "CPL4", "CPL5", "INFL",
    "BMD5", "BMD6", "BMD7", "BMD8", "BMD9", "CMD5", "CMD6", "CMD7", "CMD8", "CMD9", "DMD16", "DMD17", "DMD18",
    "DMD19", "DMD20", "DMD21", "DMD22", "DMD23", "DMD24", "DMD25", "DMD26", "DMD27", "DMD28", "DMD29", "DMD30",
    "DMD31", "DMD32", "DMD33", "DMD34", "DMD35", "ERPH", "EPPH", "DMD36", "DMD37", "DMD38", "DMD39", "DMD40",
    "DMD41", "DMD42", "DMD43", "DMD44", "DMD45", "ACEN", "TCRI", "PCRI", "VREFS", "VREFT"};

// Whether WORD holds type CODE when compared over WIDTH characters (a five-letter name is
// always compared over five).
bool is_type(const C16& word, int code, int width) {
  const std::string_view name = kTypes[static_cast<std::size_t>(code - 1)];
  if (name.empty()) return false;
  const std::size_t w = std::max<std::size_t>(static_cast<std::size_t>(width), name.size());
  std::string padded(name);
  padded.resize(w, ' ');
  return word.view().substr(0, w) == padded;
}

// The code in lo..hi that WORD holds at WIDTH, 0 for none.
int type_in(const C16& word, int lo, int hi, int width) {
  for (int k = lo; k <= hi; ++k)
    if (is_type(word, k, width)) return k;
  return 0;
}

int position(const base::Array<C16, 1>& names, int n, const C16& word) {
  for (int k = 1; k <= std::min<int>(n, names.size()); ++k)
    if (names(k).view() == word.view()) return k;
  return 0;
}
int species(const C16& w) { return position(data::CSOL2J.VNAME, data::CSOL2A.NU, w); }

// Mixed-solvent number of species k (its position in the mixed-solvent species map), 0 none.
int mse_index(int k) {
  const auto& sp = data::CMSE16.IMSESP;
  const int n = std::min<int>(data::PROBQO.NMSE, sp.allocated() ? sp.size() : 0);
  if (k < 1) return 0;
  for (int p = 1; p <= n; ++p)
    if (sp(p) == k) return p;
  return 0;
}

bool same_pair(int a, int b, int i, int j) { return (a == i && b == j) || (a == j && b == i); }

// Writes the stop message (console text and message-file lines) and stops.
[[noreturn]] void stop(const std::string& console, const std::vector<std::string>& file_lines) {
  const auto& s = data::CSERVS;
  if (s.IPRTRM != 0) elec::WRLINE("\r\n\r\n" + console);
  auto& lb = data::CTRA2K.LINBUF;
  if (s.IPROUE != 0 && lb.allocated() && lb.size() >= 1) {
    std::vector<std::string> lines = {"", ""};
    lines.insert(lines.end(), file_lines.begin(), file_lines.end());
    for (const std::string& l : lines) {
      lb(1) = l;
      elec::OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
    }
  }
  elec::FTNSTOP("sprgec:  ");
}

struct Decl {
  int row;
  C16 w2, w3, w4, w5;
  std::string t(const C16& w) const { return std::string(w.view()); }

  [[noreturn]] void invalid_pair() const {
    stop("*** ERROR: Interaction pair: " + t(w2) + "-" + t(w3) + " contains an invalid species.\r\n",
         {" *** ERROR: INTERACTION PAIR: " + t(w2) + "-" + t(w3), "            CONTAINS AN INVALID SPECIES", ""});
  }
  [[noreturn]] void no_databank_pair() const {
    stop("*** ERROR: Interaction pair: " + t(w2) + "-" + t(w3) + " does not match any databank pair.",
         {" *** ERROR: INTERACTION PAIR: " + t(w2) + "-" + t(w3), "            DOES NOT MATCH ANY DATABANK PAIR", ""});
  }
  [[noreturn]] void ternary() const {
    stop("*** ERROR: Interaction Ternary: " + t(w2) + "-" + t(w3) + "-" + t(w4) + "contains an invalid species.\r\n",
         {" *** ERROR: INTERACTION TERNARY: ", std::string(16, ' ') + t(w2) + "-" + t(w3) + "-" + t(w4),
          "            CONTAINS AN INVALID SPECIES", ""});
  }
  [[noreturn]] void standard_state() const {
    stop("*** ERROR: Helgeson regression parameter: Contains an invalid species: " + t(w2) + "\r\n",
         {" *** ERROR: HELGESON REGRESSION PARAMETER: ", "            CONTAINS AN INVALID SPECIES: " + t(w2), ""});
  }
  [[noreturn]] void dielectric() const {
    stop("*** ERROR: Dielectric Constant: Contains an invalid species: " + t(w2) + "\r\n",
         {" *** ERROR: DIELECTRIC CONSTANT: ", "            CONTAINS AN INVALID SPECIES: " + t(w2), ""});
  }
  [[noreturn]] void uniquac() const {
    stop("*** ERROR: Uniqac R and Q Constants: Contains an invalid species: " + t(w2) + "\r\n",
         {" *** ERROR: UNIQAC R AND Q CONSTANTS: ", "            CONTAINS AN INVALID SPECIES: " + t(w2), ""});
  }
  [[noreturn]] void liquid_density() const {
    stop("*** ERROR: Liquid density name: " + t(w2) + " is an invalid species.\r\n",
         {" *** ERROR: Liquid Density name: " + t(w2), "            IS AN INVALID SPECIES NAME", ""});
  }
  [[noreturn]] void vapour() const {
    const auto& s = data::CSERVS;
    auto& lb = data::CTRA2K.LINBUF;
    if (s.IPROUE != 0 && lb.allocated() && lb.size() >= 1) {
      // The two blank lines that open every stop message of the file, then the message.
      for (const std::string& l : {std::string(), std::string(), " *** ERROR: PARAMETER SPECIES NOT A VALID VAPOR: " + t(w2)}) {
        lb(1) = l;
        elec::OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
      }
    }
    elec::FTNSTOP("sprgec:  ");
  }
  [[noreturn]] void illegal() const {
    char num[8];
    std::snprintf(num, sizeof num, "%2d", row);
    stop("*** ERROR: Parameter Line " + std::string(num) + " contains an illegal type:\r\n" + t(w2) + t(w3) + t(w4),
         {" *** ERROR: PARAMETER LINE " + std::string(num) + " CONTAINS AN ILLEGAL TYPE:",
          std::string(12, ' ') + t(w2) + t(w3) + t(w4), ""});
  }
  [[noreturn]] void table_full() const {
    stop("*** ERROR: Interaction pair: " + t(w2) + "-" + t(w3) + " does not fit the equation-of-state table.\r\n",
         {" *** ERROR: INTERACTION PAIR: " + t(w2) + "-" + t(w3),
          "            DOES NOT FIT THE EQUATION-OF-STATE PARAMETER TABLE", ""});
  }

  // Species numbers of W2 and W3, both required.
  std::pair<int, int> pair() const {
    const int i = species(w2), j = species(w3);
    if (i == 0 || j == 0) invalid_pair();
    return {i, j};
  }
  int mse_pair() const {
    const int m2 = mse_index(species(w2)), m3 = mse_index(species(w3));
    if (m2 <= 0 || m3 <= 0) invalid_pair();
    return 10000 * m2 + m3;
  }
};

// Rows of the first pair table (kind code in TPCORR row 1, species in TPCKEY).
int first_pair_rows() {
  const auto& b = data::CSOL2B;
  return std::min<int>(modelfile::control_item(10), b.TPCKEY.allocated() ? b.TPCKEY.extent(2) : 0);
}
int second_pair_row(int i, int j) {
  const auto& b = data::CSOL2B;
  const int n = std::min<int>(data::CSOL2A.NS, b.NSIDX.allocated() ? b.NSIDX.extent(2) : 0);
  for (int r = 1; r <= n; ++r)
    if (same_pair(b.NSIDX(1, r), b.NSIDX(2, r), i, j)) return r;
  return 0;
}

// The target of one declaration; sets its type code.
int decode(const Decl& d, int& type) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const C16 &w2 = d.w2, &w3 = d.w3, &w4 = d.w4;
  // 1. Reaction parameters: "REAC" and the reaction's number in characters 5 and 6.
  if (w2.view().substr(0, 4) == "REAC") {
    type = type_in(w3, 31, 54, 4);
    if (type == 0) type = type_in(w3, 272, 273, 4);
    if (type == 0) d.illegal();
    std::string digits;
    for (char ch : w2.view().substr(4, 2))
      if (ch != ' ') digits += ch;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      d.illegal();
    return std::stoi(digits);
  }
  if (w4(1) != ' ') {
    // 2. Interaction pairs of the two pair tables.
    if ((type = type_in(w4, 9, 28, 4)) != 0) {
      const auto [i, j] = d.pair();
      const auto& b = data::CSOL2B;
      for (int r = 1; r <= first_pair_rows(); ++r) {
        const int kind = static_cast<int>(std::lround(b.TPCORR(1, r)));
        if ((kind == 1 || kind == 2 || kind == 5 || kind == 6) && same_pair(b.TPCKEY(1, r), b.TPCKEY(2, r), i, j))
          return r;
      }
      if (const int r = second_pair_row(i, j); r != 0) return r;
      d.no_databank_pair();
    }
    // 3. Equation-of-state pairs: found or appended.
    if ((type = type_in(w4, 56, 57, 4)) != 0 || (type = type_in(w4, 77, 79, 4)) != 0) {
      const auto [i0, j0] = d.pair();
      const int i = i0 - 1, j = j0 - 1;
      auto& rows = data::CSOL2G.EOSPAR;
      int& n = modelfile::control_block().item[22];
      for (int r = 1; r <= std::min<int>(n, rows.extent(2)); ++r)
        if (same_pair(static_cast<int>(rows(1, r)), static_cast<int>(rows(2, r)), i, j)) return r;
      if (n + 1 > rows.extent(2)) d.table_full();
      ++n;
      for (int k = 1; k <= rows.extent(1); ++k) rows(k, n) = 0.0;
      rows(1, n) = std::min(i, j);
      rows(2, n) = std::max(i, j);
      return n;
    }
    // 4. Pairs of the second table, or an aqueous pair outside it.
    if ((type = type_in(w4, 58, 63, 4)) != 0) {
      const auto [i, j] = d.pair();
      if (const int r = second_pair_row(i, j); r != 0) return r;
      if (e.IAQ(i) + e.IAQ(j) >= 1) return -(10000 * i + j);
      // A pair in neither place cannot take the parameter: the declaration is refused rather
      // than left unplaced or handed to a later rule that would read its words differently.
      d.invalid_pair();
    }
  }
  // 5. Reaction coefficients; a reaction the model lacks is one past the last.
  if ((type = type_in(w3, 1, 7, 4)) != 0) {
    const int r = position(data::CSOL2J.AKNAMEO, a.NK, w2);
    if (r != 0) return r;
    data::CENGIN.IRXADD = 1;
    return a.NK + 1;
  }
  // 6, 13, 16, 20. Standard-state parameters of a species.
  auto standard_state = [&] {
    data::CSOL2F.NHDIR = 1;
    const int k = species(w2);
    if (k == 0) d.standard_state();
    return k;
  };
  if ((type = type_in(w3, 64, 73, 4)) != 0) return standard_state();
  // 7. Mixed-solvent pairs.
  if ((type = type_in(w4, 100, 119, 4)) != 0) return d.mse_pair();
  // 8. Pitzer binary sets.
  if ((type = type_in(w4, 120, 151, 5)) != 0) {
    const auto [i, j] = d.pair();
    const int kind = (type - 120) / 8 + 1;
    const auto& t = data::CSOL1K.IPZBIN;
    for (int r = 1; r <= std::min<int>(data::CUNTHM.NPZBIN, t.extent(2)); ++r)
      if (t(3, r) == kind && same_pair(t(1, r), t(2, r), i, j)) return r;
    d.invalid_pair();
  }
  // 9. Pitzer lambda, theta and psi: a pair, or a triple whose type is the word after W4.
  // Where the type word stood decides the form: found after W4, the declaration names three
  // species (W2, W3, W4), and a W4 that is no species then gets the ternary message instead of
  // being quietly read as a pair declaration.
  {
    bool triple = false;
    type = 0;
    for (int k = 152; k <= 169 && type == 0; ++k) {
      if (is_type(w4, k, 5)) type = k;
      else if (is_type(d.w5, k, 5)) {
        type = k;
        triple = true;
      }
    }
    if (type != 0) {
      const int cls = (type - 152) / 6 + 1;
      auto qualifies = [&](int kind) {
        return cls == 1 ? kind >= 1 && kind <= 4 : cls == 2 ? kind == 11 || kind == 13 : kind == 12 || kind == 14;
      };
      const auto& t = data::CSOL1K.IPZTER;
      const int n = std::min<int>(data::CUNTHM.NPZTER, t.extent(2));
      if (triple) {
        std::array<int, 3> want = {species(w2), species(w3), species(w4)};
        if (want[0] == 0 || want[1] == 0 || want[2] == 0) d.ternary();
        std::sort(want.begin(), want.end());
        for (int r = 1; r <= n; ++r) {
          std::array<int, 3> got = {t(1, r), t(2, r), t(3, r)};
          std::sort(got.begin(), got.end());
          if (qualifies(t(4, r)) && got == want) return r;
        }
        d.ternary();
      }
      const auto [i, j] = d.pair();
      for (int r = 1; r <= n; ++r)
        if (qualifies(t(4, r)) && same_pair(t(1, r), t(2, r), i, j)) return r;
      d.invalid_pair();
    }
  }
  // 10. Further mixed-solvent pairs.
  if ((type = type_in(w4, 170, 185, 5)) != 0 || (type = type_in(w4, 217, 221, 5)) != 0 ||
      (type = type_in(w4, 252, 271, 5)) != 0 || (type = type_in(w4, 274, 283, 5)) != 0)
    return d.mse_pair();
  // 11. Critical constants and acentric factor of a vapour species (never species 1).
  if ((type = type_in(w3, 284, 286, 5)) != 0) {
    const int k = species(w2);
    if (k - 1 < 1) d.vapour();
    return k - 1;
  }
  // 12. Reference volumes of a solid, numbered among the solids.
  if ((type = type_in(w3, 287, 288, 5)) != 0) {
    const int k = species(w2);
    int c = 0;
    for (int s = 1; s <= a.NU; ++s) {
      if (e.IPPT(s) <= 0 && e.IDOT(s) <= 0) continue;
      ++c;
      if (s == k) return 10000 * k + c;
    }
    d.vapour();
  }
  if ((type = type_in(w3, 186, 194, 4)) != 0) return standard_state();
  // 14, 15. Dielectric and UNIQUAC constants of a mixed-solvent species.
  if ((type = type_in(w3, 195, 198, 4)) != 0 || (type = type_in(w3, 199, 200, 4)) != 0) {
    const int p = mse_index(species(w2));
    if (p == 0) (type <= 198 ? d.dielectric() : d.uniquac());
    return p;
  }
  if ((type = type_in(w3, 201, 208, 4)) != 0) return standard_state();
  if ((type = type_in(w4, 209, 212, 4)) != 0) return d.mse_pair();
  // 18. Liquid density of a mixed-solvent species, by name.
  if ((type = type_in(w3, 213, 216, 5)) != 0) {
    const auto& sp = data::CMSE16.IMSESP;
    const int n = std::min<int>(data::PROBQO.NMSE, sp.allocated() ? sp.size() : 0);
    for (int p = 1; p <= n; ++p)
      if (sp(p) >= 1 && sp(p) <= a.NU && data::CSOL2J.VNAME(sp(p)).view() == w2.view()) return p;
    d.liquid_density();
  }
  if ((type = type_in(w4, 224, 229, 5)) != 0 || (type = type_in(w4, 230, 235, 4)) != 0) return d.mse_pair();
  if ((type = type_in(w3, 236, 240, 4)) != 0) return standard_state();
  // 21. An inflow.
  if (is_type(w3, 241, 4)) {
    type = 241;
    const int k = position(data::CSOL2J.SPNAME, a.NI, w2);
    if (k == 0) d.invalid_pair();
    return k;
  }
  if ((type = type_in(w4, 242, 251, 4)) != 0) return d.mse_pair();
  // 23. Pairs of solution species, numbered among the species 2 to NU of a solution.
  for (int k : {55, 74, 75, 76, 222, 223})
    if (is_type(w4, k, k >= 222 ? 5 : 4)) {
      type = k;
      const int i = species(w2), j = species(w3);
      int c = 0, c2 = 0, c3 = 0;
      for (int s = 2; s <= a.NU; ++s) {
        if (e.ISOL(s) == 0) continue;
        ++c;
        if (s == i) c2 = c;
        if (s == j) c3 = c;
      }
      if (c2 == 0 || c3 == 0) d.invalid_pair();
      return 1000 * c2 + c3;
    }
  d.illegal();
}

}  // namespace

namespace elec {

void SPRGEC() {
  auto& c = data::CENGIN;
  auto& t = data::CSOL6;
  c.IRXADD = 0;
  const int rows = c.PRMWRD.allocated() ? static_cast<int>(c.PRMWRD.extent(2)) : 0;
  const int words = c.PRMWRD.allocated() ? static_cast<int>(c.PRMWRD.extent(1)) : 0;
  const int n = c.NPARM;
  if (n > std::min<int>({rows, static_cast<int>(t.NETYPE.size()), static_cast<int>(t.NEPARM.size())}) ||
      (n >= 1 && words < 5))
    FTNSTOP("sprgec:  " + std::to_string(n) + " declarations, the tables hold " +
            std::to_string(std::min<int>(rows, static_cast<int>(t.NETYPE.size()))));
  for (int i = 1; i <= n; ++i) {
    const Decl d{i, c.PRMWRD(2, i), c.PRMWRD(3, i), c.PRMWRD(4, i), c.PRMWRD(5, i)};
    int type = 0;
    const int target = decode(d, type);
    t.NETYPE(i) = type;
    t.NEPARM(i) = target;
  }
  const auto& s = data::CSERVS;
  if (s.ITRACE < 4) return;
  char buf[64];
  std::vector<std::string> table;
  for (int i = 1; i <= n; ++i) {
    std::snprintf(buf, sizeof buf, "%6d%8d%9d", i, t.NETYPE(i), t.NEPARM(i));
    table.emplace_back(buf);
  }
  std::snprintf(buf, sizeof buf, "%4d", n);
  const std::string count(buf), heading = "     I     NETYPE   NEPARM";
  if (s.IPRTRM > 0) {
    std::string text = "\r\n\tSPRGEC, NPARM=" + count + "\r\n" + heading;
    for (const std::string& l : table) text += "\r\n" + l;
    WRLINE(text);
  }
  auto& lb = data::CTRA2K.LINBUF;
  if (s.IPROUE > 0 && lb.allocated() && lb.size() >= 1) {
    std::vector<std::string> lines = {"", "   SPRGEC, NPARM=" + count, heading};
    lines.insert(lines.end(), table.begin(), table.end());
    for (const std::string& l : lines) {
      lb(1) = l;
      OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
    }
  }
}

}  // namespace elec
