// The activity-coefficient and K-value tables of a solved point: per phase present one row per
// species with its coefficient, mole fraction (or amount) and K-value, on the mole-fraction
// basis and, under the aqueous model, on the molality basis too. The lines go into the report
// line store and are then copied to the message file; the store keeps the mole-fraction half.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "reports/line_store.hpp"
#include "reports/numtext.hpp"
#include "reports/report_lines.hpp"
#include "reports/reports.hpp"
#include "services/strings.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/vars.hpp"

namespace {

// Moles of water in one kilogram, the factor from mole fraction to molality: m = x * 55.508 / xw,
// so x = 0.018 at xw = 0.9 gives 1.110.
constexpr double kWaterMolality = 55.508250191225926;

struct Named {
  double value = 0.0;
  int idx = 0;
};

// Names are cut to 16 characters before the lookup, so a prefix such as "A" or "K" on a full
// 16-character name drops its last character. VALUE and IDX start at 0; typed() takes only an IDX
// above 0 as found.
Named named(std::string_view name) {
  Named n;
  elec::KORVAL(std::string(name.substr(0, std::min<std::size_t>(name.size(), 16))), n.value, n.idx);
  return n;
}

// The value of NAME when it is a variable of type code T, else 0 (EXISTS false).
double typed(std::string_view name, int t, bool* exists = nullptr) {
  const Named n = named(name);
  const bool ok = n.idx > 0 && elec::vars::of(data::CSOL5C.NWHA, n.idx) == t;
  if (exists) *exists = ok;
  return ok ? n.value : 0.0;
}

double bdexp(double x) { return elec::BDEXP(x); }

// An unallocated list or an index outside it counts as unmarked, so the species loops may run to
// NU whatever the size of each marker list.
int marker(const base::Array<int, 1>& m, int i) { return m.allocated() && i >= 1 && i <= m.size() ? m(i) : 0; }

// One printed line. c[0..2] hold coefficient, fraction or amount, and K-value for the left half,
// c[3..5] the same for the right half. An entry left at 0 prints as blank.
struct Row {
  std::string name;  // 13 characters
  double c[6] = {0, 0, 0, 0, 0, 0};
  int section = 0;
};

// The order carries meaning: PRTACT treats every section from kAnhydrous on as a solid, and
// starting at 1 leaves 0 free to mean that no heading has been printed yet.
enum Section { kLiq1 = 1, kLiq2, kVap, kAnhydrous, kHydrated, kExchange, kSurface };

const char* title(int s) {
  switch (s) {
    case kLiq1: return "Liquid-1 Phase";
    case kLiq2: return "Liquid-2 Phase";
    case kVap: return "Vapor Phase";
    case kAnhydrous: return "Anhydrous Solid Phases";
    case kHydrated: return "Hydrated Solid Phases";
    case kExchange: return "Ion Exchange Solids";
    default: return "Surface Complexation Solids";
  }
}

// A text line: the 80-character buffer with TEXTS placed at their columns, stored as a blank
// followed by its trimmed text.
std::string text_line(const std::vector<std::pair<int, std::string>>& texts) {
  // Columns count from 1, and characters that would fall past column 80 are dropped.
  std::string b(80, ' ');
  for (const auto& [col, t] : texts)
    for (std::size_t k = 0; k < t.size() && col - 1 + k < b.size(); ++k) b[col - 1 + k] = t[k];
  return " " + std::string(base::trim_right(b));
}

void head(int s, bool aqueous, bool mse0, bool eos2) {
  report::store_put("+");
  report::store_put(std::string(25, ' ') + title(s));
  report::store_put("+");
  std::vector<std::string> a, b;  // lines 1 and 2: columns 1, 15, 26, 37 then 48, 59, 70
  // HALF decides whether the right-hand columns are headed. It must agree with the number of
  // values PRTACT prints per row, which for the second liquid depends on the model being 0 and
  // otherwise on AQUEOUS.
  bool half = aqueous;
  switch (s) {
    case kLiq1:
    case kSurface:
      a = {"Species", "Activity", "Mole", "K-Value", "Activity", "Molality", "K-Value"};
      b = {"Name", "Coeff", "Fraction", " ", "Coeff", "  ", " "};
      break;
    case kLiq2:
      a = {"Species", eos2 ? "Fugacity" : "Activity", "Mole", " ", "Fugacity", "Mole", " "};
      if (aqueous) a[1] = "Fugacity";
      b = {"Name", "Coeff", "Fraction", " ", "Coeff", "Fraction", " "};
      half = mse0;
      break;
    case kVap:
      a = {"Species", "Fugacity", "Mole", "K-Value", "Fugacity", "Mole", "K-Value"};
      b = {"Name", "Coeff", "Fraction", " VLE ", "Coeff", "Fraction", " VLE "};
      break;
    default:
      a = {"Species", " ", "Moles/hr", "K-Value", " ", "Moles/hr", "K-Value"};
      b = {"Name", "  ", "  ", " ", "  ", "  ", " "};
  }
  // After the name, columns are 11 apart. The rows compute the same positions as 15 + 11 * k, so a
  // change here has to be made there too.
  const int cols[7] = {1, 15, 26, 37, 48, 59, 70};
  std::vector<std::string> d = {"-------------", "----------", "----------", "---------- ", "----------", "----------",
                                "---------- "};
  for (const auto* l : {&a, &b, &d}) {
    std::vector<std::pair<int, std::string>> t;
    for (int k = 0; k < (half ? 7 : 4); ++k) t.emplace_back(cols[k], (*l)[static_cast<std::size_t>(k)]);
    report::store_put(text_line(t));
  }
}

}  // namespace

namespace elec {

void PRTACT() {
  const auto& s = data::CSERVS;
  if (!(s.IOUEUN >= 1 && s.IPROUE != 0)) return;
  report::store_create();
  // Lines from this index on belong to this report; the copy loop at the end starts here and
  // leaves earlier ones alone.
  const int l0 = report::store_count();

  const int model = data::CSOL127.MSEFRAME;
  const bool aqueous = model <= 0;
  const bool eos2 = data::CSOL126.ICTL123 > 0;
  const auto& c = data::CSOL2E;
  const auto& vn = data::CSOL2J.VNAME;
  const int nu = std::min<int>(data::CSOL2A.NU, vn.allocated() ? vn.size() : 0);
  const double liqmol = named("LIQMOL").value, toto = named("TOTO").value, v = named("V").value;

  std::vector<Row> rows;
  // Mole fraction of species 1 in the first liquid, needed again by the surface section. It stays
  // 0 without a first liquid, and the molality divisions then give 0.
  double xw = 0.0;
  auto name_of = [&](int i) { return std::string(vn(i).view()); };
  auto trim = [](const std::string& n) { return std::string(base::trim_right(n)); };
  auto liquid = [&](int i) { return i == 1 || marker(c.IION, i) + marker(c.IAQ, i) > 0; };
  // The reference points into ROWS and is valid only until the next add(), which may reallocate
  // the vector.
  auto add = [&](int sec, int i) -> Row& {
    Row r;
    r.name = name_of(i).substr(0, 13);
    r.section = sec;
    rows.push_back(r);
    return rows.back();
  };
  // c3 (and c6 on the molality basis) from the "K" + name variable.
  auto kvalue = [&](Row& r, int i, bool molality) {
    // The variable holds ln K. When it is missing or not of type 3, both K columns stay 0 and
    // print blank; KCONVERT's result is also a logarithm, hence the second bdexp.
    const std::string kname = "K" + name_of(i);
    bool ok = false;
    const double lnk = typed(kname, 3, &ok);
    if (!ok) return;
    r.c[2] = bdexp(lnk);
    if (molality) {
      double y = 0.0;
      KCONVERT(1, kname.substr(0, 16), lnk, y);
      r.c[5] = bdexp(y);
    }
  };

  if (liqmol > 0.0) {
    for (int i = 1; i <= nu; ++i) {
      if (!liquid(i)) continue;
      Row& r = add(kLiq1, i);
      bool ok = false;
      const double lna = typed("A" + name_of(i), 2, &ok);
      if (ok) r.c[0] = bdexp(lna);
      r.c[1] = named(name_of(i)).value;
      kvalue(r, i, aqueous);
      if (i == 1) xw = r.c[1];
    }
    // ROWS holds only first-liquid rows at this point, so this pass must come before the other
    // sections are added.
    if (aqueous)
      for (Row& r : rows) {
        // The coefficient takes the factor xw that the molality divides out, so their product
        // stays coefficient * x * 55.508. With coefficient 2, x = 0.018 and xw = 0.9: 1.8 * 1.110
        // = 1.998.
        r.c[3] = r.c[0] * xw;
        r.c[4] = &r == &rows.front() && trim(name_of(1)).substr(0, 13) == trim(r.name)
                     ? kWaterMolality
                     : (xw != 0.0 ? r.c[1] * kWaterMolality / xw : 0.0);
      }
  }
  if (toto > 0.0) {
    for (int i = 1; i <= nu; ++i) {
      if (!liquid(i)) continue;
      // The trailing blanks must go because the "O" suffix has to follow the name directly.
      const std::string t = trim(name_of(i));
      Row& r = add(kLiq2, i);
      bool ok = false;
      const double lna = typed("A" + t + "O", 29, &ok);
      if (ok) r.c[0] = bdexp(lna);
      r.c[1] = named("X" + t + "O").value;
      if (aqueous || eos2) {
        std::string kname;
        // The K name swaps the suffix: "CO2AQ " becomes "KCO2VAP". Species other than water
        // without "AQ " keep a K-value of 0.
        const std::size_t p = name_of(i).find("AQ ");
        if (i == 1 && t == "H2O") kname = "KH2OVAP";
        else if (p != std::string::npos && p > 0) kname = "K" + name_of(i).substr(0, p) + "VAP";
        if (!kname.empty()) r.c[2] = std::exp(named(kname).value);
      }
      if (model == 0) std::copy(r.c, r.c + 3, r.c + 3);
    }
  }
  if (v > 0.0) {
    for (int i = 1; i <= nu; ++i) {
      if (marker(c.IVAP, i) <= 0) continue;
      const std::string n = name_of(i);
      // A "VAP " suffix is removed before the prefixes go on, so "CO2VAP " is looked up as "AYCO2"
      // and "YCO2"; other names use their first 13 characters.
      const std::size_t q = n.find("VAP ");
      const std::size_t p = (q == std::string::npos || q == 0) ? 13 : q;
      Row& r = add(kVap, i);
      bool ok = false;
      const double lnf = typed("AY" + n.substr(0, p), 24, &ok);
      if (ok) r.c[0] = bdexp(lnf);
      r.c[1] = named("Y" + n.substr(0, p)).value;
      kvalue(r, i, aqueous);
      if (aqueous) {
        r.c[3] = r.c[0];
        r.c[4] = r.c[1];
      }
    }
  }
  const double solmas = named("SOLMAS").value;
  auto solids = [&](int sec, auto member) {
    for (int i = 1; i <= nu; ++i) {
      if (!member(i)) continue;
      Row& r = add(sec, i);
      const double amount = named(name_of(i)).value;
      if (sec == kExchange || sec == kSurface) r.c[0] = bdexp(named("A" + name_of(i)).value);
      // Exchange species are scaled by SOLMAS; the other solids show their variable's value
      // unchanged.
      r.c[1] = sec == kExchange ? amount * solmas : amount;
      kvalue(r, i, aqueous);
      if (!aqueous) continue;
      if (sec == kSurface) {
        r.c[3] = r.c[0] * xw;
        r.c[4] = xw != 0.0 ? r.c[1] * kWaterMolality / xw : 0.0;
      } else {
        r.c[3] = r.c[0];
        r.c[4] = r.c[1];
      }
    }
  };
  // Sections are appended in enum order, which keeps the rows of a section together; the print
  // loop relies on this to give each heading once.
  solids(kAnhydrous, [&](int i) { return marker(c.IPPT, i) > 0; });
  solids(kHydrated, [&](int i) { return marker(c.IDOT, i) > 0; });
  solids(kExchange, [&](int i) { return marker(c.ISOL, i) > 0; });
  solids(kSurface, [&](int i) { return marker(c.ICPI, i) + marker(c.ICPM, i) > 0; });

  if (!rows.empty()) {
    report::store_put("+");
    std::vector<std::pair<int, std::string>> t = {{14, "==== Mole Fraction Based ======="}};
    if (aqueous) t.emplace_back(47, "==== Molality Based ============");
    std::string b(80, ' ');
    for (const auto& [col, x] : t) b.replace(static_cast<std::size_t>(col), x.size(), x);
    report::store_put(" " + std::string(base::trim_right(b.substr(1))));
    report::store_put("+");
  }
  int section = 0;
  for (const Row& r : rows) {
    if (r.section != section) {
      section = r.section;
      head(section, aqueous, model == 0, data::CSOL126.ICTL123 == 1);
    }
    // Liquid and vapor species with no positive fraction are skipped, while solids are listed even
    // at zero amount.
    if (!(section >= kAnhydrous || r.c[1] > 0.0)) continue;
    const int n = (section == kLiq2 ? model == 0 : aqueous) ? 6 : 3;
    std::vector<std::pair<int, std::string>> t = {{1, r.name}};
    for (int k = 0; k < n; ++k)
      if (r.c[k] > 0.0) t.emplace_back(15 + 11 * k, base::fmt_E(r.c[k], 10, 4, 1));
    report::store_put(text_line(t));
  }

  // Copy to the message file; the store keeps the mole-fraction half.
  const int last = report::store_count();
  for (int k = l0; k < last; ++k) {
    const std::string line(base::trim_right(report::store_line(k)));
    if (line == "+") {
      report::to_file({" "});
      continue;
    }
    // The full line must reach the file before the stored copy loses its right half.
    report::to_file({line});
    std::string kept(report::store_line(k));
    kept.resize(80, ' ');
    // Offset 47 is where the molality banner starts. The K-value column begins at offset 37 and,
    // ten wide, ends at 46, so the left half survives intact.
    std::fill(kept.begin() + 47, kept.end(), ' ');
    report::store_set(k, kept);
  }
  report::store_set(last, "");
}

}  // namespace elec
