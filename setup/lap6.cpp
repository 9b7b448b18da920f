// LAP6: the special-variable locator.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/surface_tables.hpp"
#include "services/names.hpp"
#include "services/text.hpp"
#include "setup/setup.hpp"

namespace {

using base::C16;
using Slot = int data::CSETUP_t::*;

struct Keyword {
  std::string_view name;
  Slot slot;
};

// The keywords in the order they are tested; the first exact match wins.
constexpr Keyword kKeywords[] = {
    {"T", &data::CSETUP_t::NTPTR},        {"I", &data::CSETUP_t::NIPTR},
    {"H2O", &data::CSETUP_t::NH2PTR},     {"V", &data::CSETUP_t::NVPTR},
    {"TOTO", &data::CSETUP_t::NTOPT},     {"PT", &data::CSETUP_t::NPTPTR},
    {"ENTHALPY", &data::CSETUP_t::NENPTR}, {"PH", &data::CSETUP_t::NPHPT},
    {"TSTEP", &data::CSETUP_t::NTSPTR},   {"DISOXY", &data::CSETUP_t::NDOXPT},
    {"REACVOL", &data::CSETUP_t::NRVLPT}, {"VOL", &data::CSETUP_t::NVOLPT},
    {"VOLVAP", &data::CSETUP_t::NVVPTR},  {"ENTHAV", &data::CSETUP_t::NEVPTR},
    {"ENTHAL", &data::CSETUP_t::NELPTR},  {"ENTHASC", &data::CSETUP_t::NESCPT},
    {"EXCESS", &data::CSETUP_t::NEXCPT},  {"QTFR", &data::CSETUP_t::NQTPTR},
    {"TDELT", &data::CSETUP_t::NTDLPT},   {"VOLLIQ", &data::CSETUP_t::NVLQPT},
    {"FRAC", &data::CSETUP_t::NFRPTR},    {"DENLIQ", &data::CSETUP_t::NDLPTR},
    {"FENTHY", &data::CSETUP_t::NFEPTR},  {"FENTHX", &data::CSETUP_t::NFEXPT},
    {"FENTHZ", &data::CSETUP_t::NFEZPT},  {"SOLMAS", &data::CSETUP_t::NSMPTR},
    {"ZCOMP", &data::CSETUP_t::NZCPT},    {"LPT", &data::CSETUP_t::NLPTPT},
    {"LIQMOL", &data::CSETUP_t::NLIQPT},  {"VOLSOL", &data::CSETUP_t::NVSLPT},
    {"VOLLIQ2", &data::CSETUP_t::NVL2PT}, {"VOLSC", &data::CSETUP_t::NVSCPT},
    {"ENTHAS", &data::CSETUP_t::NESPT},   {"ENTHAL2", &data::CSETUP_t::NEL2PT},
    {"ENTHAI", &data::CSETUP_t::NEIPT},   {"DENLIQ2", &data::CSETUP_t::NDL2PT},
    {"LIQMOL2", &data::CSETUP_t::NLI2PT}, {"LIQMAS", &data::CSETUP_t::NLMSPT},
    {"LIQMAS2", &data::CSETUP_t::NLM2PT}, {"LIQSUM", &data::CSETUP_t::NLSMPT},
    {"AQINCL", &data::CSETUP_t::NAQIPT},  {"AQEXCL", &data::CSETUP_t::NAQXPT},
    {"DENMAS", &data::CSETUP_t::NDMSPT},  {"DENMAS2", &data::CSETUP_t::NDM2PT},
    {"AQSUM", &data::CSETUP_t::NAQSPT},   {"IONSUM", &data::CSETUP_t::NISMPT},
    {"SCSUM", &data::CSETUP_t::NSCSPT},   {"SCMOL", &data::CSETUP_t::NSCMPT},
    {"SCMAS", &data::CSETUP_t::NSCAPT},   {"SSE3", &data::CSETUP_t::NSE3PT},
    {"SSE4", &data::CSETUP_t::NSE4PT},    {"SSE5", &data::CSETUP_t::NSE5PT},
    {"SSE6", &data::CSETUP_t::NSE6PT},    {"SSE10", &data::CSETUP_t::NSE10P},
    {"OSPRES", &data::CSETUP_t::NOSPPT},  {"ORP", &data::CSETUP_t::NORPPT},
    {"ECOND", &data::CSETUP_t::NECNPT},   {"ECONDM", &data::CSETUP_t::NECMPT},
    {"VISABS", &data::CSETUP_t::NVABPT},  {"VISREL", &data::CSETUP_t::NVRLPT},
    {"SOLMOL", &data::CSETUP_t::NSMLPT},  {"CP", &data::CSETUP_t::NCPPT},
    {"CPAQ", &data::CSETUP_t::NCPAPT},    {"CPVAP", &data::CSETUP_t::NCPVPT},
    {"CPSLD", &data::CSETUP_t::NCPSPT},   {"CPORG", &data::CSETUP_t::NCPOPT},
};
constexpr std::string_view kExcessPrefix = "EXCESSYM";

std::string_view head(const C16& name, std::size_t n) { return name.view().substr(0, std::min<std::size_t>(n, 16)); }

// A per-species or per-site table of the set-up's module with at least n entries, all 0.
void clear_table(base::Array<int, 1>& a, int n) {
  if (!a.allocated() || a.size() < n) {
    a.reset();
    a.allocate(std::max(n, 1));
  }
  a.fill(0);
}

// Keyword slot of a variable name; nullptr when no keyword matches. A name equals a keyword
// when it is the keyword followed by blanks only. The keywords are kept blank-filled to the
// names' length and grouped by first letter, so a name is compared whole, without trimming,
// with the few keywords that start like it.
const Keyword* keyword_of(const C16& v) {
  constexpr std::size_t kCount = std::size(kKeywords);
  struct Table {
    std::array<C16, kCount> text;           // the keywords by first letter, blank-filled
    std::array<const Keyword*, kCount> of;  // and their entries
    std::array<std::size_t, 27> start{};    // letter 'A' + l: text[start[l]] .. text[start[l + 1] - 1]
  };
  static const Table t = [] {
    Table r;
    std::size_t n = 0;
    for (std::size_t l = 0; l < 26; ++l) {
      r.start[l] = n;
      for (const Keyword& k : kKeywords)
        if (k.name[0] == static_cast<char>('A' + l)) r.text[n] = k.name, r.of[n++] = &k;
    }
    r.start[26] = n;
    return r;
  }();
  const char c = v.data()[0];
  if (c < 'A' || c > 'Z') return nullptr;
  const auto l = static_cast<std::size_t>(c - 'A');
  for (std::size_t k = t.start[l]; k < t.start[l + 1]; ++k)
    if (std::memcmp(t.text[k].data(), v.data(), C16::length) == 0) return t.of[k];
  return nullptr;
}

// The variable numbers of the species tables that LAP6 fills again at every call, each entry's
// name looked up once per names index (services/names.hpp).
enum SpeciesTable { kNvloc, kNaloc, kNbloc, kNv2loc, kNdfloc, kSpeciesTables };
int species_variable(SpeciesTable table, int w, std::string_view name) {
  static std::vector<elec::ResolvedName> kept[kSpeciesTables];
  auto& t = kept[table];
  if (t.size() < static_cast<std::size_t>(w)) t.resize(static_cast<std::size_t>(w));
  return t[static_cast<std::size_t>(w - 1)].number(name);
}

// The reactions whose equilibrium-constant variable is i give it their names. True when some
// reaction matched; `renamed` is set when a name changed.
bool locate_constant(int i, int& dummies, bool& renamed) {
  const auto& a = data::CSOL2A;
  auto& names = data::CSOL3B.NAMEV;
  auto& nkvloc = data::CSOL5P.NKVLOC;
  const auto& nkvar = data::CSOL5P.NKVAR;
  const auto& aknam = data::CSOL2J.AKNAME;
  const int nk = std::min<int>(a.NK, static_cast<int>(std::min(nkvar.size(), aknam.size())));
  int match = 0;
  for (int r = 1; r <= nk; ++r) {
    if (nkvar(r) != i) continue;
    match = r;
    C16 name = aknam(r);
    if (name.blank()) name = "DUMMY" + std::to_string(++dummies);
    if (!(names(i) == name)) {
      names(i) = name;
      renamed = true;
    }
  }
  if (match == 0) return false;
  if (match <= nkvloc.size()) nkvloc(match) = i;
  const int twol = data::CSETUP.NTWOL;
  if (twol > 0 && base::index(aknam(match).view(), "VAP") != 0 && match <= twol && a.NK + match <= nkvloc.size())
    nkvloc(a.NK + match) = i;
  return true;
}

// One search of the surface-site variables: three names, by variable, stopping once all
// three are found.
void find_three(const std::array<std::string, 3>& want, const std::array<base::Array<int, 1>*, 3>& into, int k) {
  const auto& names = data::CSOL3B.NAMEV;
  const int nv = data::CSOL3L.N(1);
  std::array<int, 3> got{};
  for (int i = 1; i <= nv; ++i) {
    for (std::size_t t = 0; t < 3; ++t)
      if (names(i) == C16(want[t])) got[t] = i;
    if (got[0] > 0 && got[1] > 0 && got[2] > 0) break;
  }
  for (std::size_t t = 0; t < 3; ++t)
    if (got[t] > 0) (*into[t])(k) = got[t];
}

void locate_sites() {
  auto& s = data::CSETUP;
  modelfile::SurfaceTables sf;
  const int nsites = modelfile::control_item(44) >= 1
                         ? std::min<int>(modelfile::control_item(70), static_cast<int>(sf.ISITE.size()))
                         : 0;
  const int n = std::max(nsites, 0);
  for (auto* t : {&s.NSCPOT, &s.NSCCHG, &s.NSCCOU}) clear_table(*t, n);
  for (auto* t : {&s.NSCPTO, &s.NSCPTB, &s.NSCPTD, &s.NSCCGO, &s.NSCCGB, &s.NSCCGD})
    if (!t->allocated() || t->size() < n) clear_table(*t, n);
  for (int k = 1; k <= n; ++k) {
    const std::string num = std::to_string(sf.ISITE(k));
    find_three({"SURCMPOT" + num, "SURCMCHG" + num, "SURCMCOUL" + num}, {&s.NSCPOT, &s.NSCCHG, &s.NSCCOU}, k);
    find_three({"SURCMPOTO" + num, "SURCMPOTB" + num, "SURCMPOTD" + num}, {&s.NSCPTO, &s.NSCPTB, &s.NSCPTD}, k);
    find_three({"SURCMCHGO" + num, "SURCMCHGB" + num, "SURCMCHGD" + num}, {&s.NSCCGO, &s.NSCCGB, &s.NSCCGD}, k);
  }
}

// The hydration number of a species named with "." at position d: the number between the
// "." and the first "H" after it (1 when there is none). A number that cannot be read gives 0,
// so that no water is taken out of the species' composition on a guess.
double hydration(const C16& name, int d) {
  const std::string_view after = name.view().substr(static_cast<std::size_t>(std::min(d, 16)));
  const std::size_t h = after.find('H');
  const int p = h == std::string_view::npos ? 0 : static_cast<int>(h) + 1;
  if (p < 2) return 1.0;
  const std::string_view digits = after.substr(0, static_cast<std::size_t>(p - 1));
  if (digits.find('.') == std::string_view::npos) {
    int v = 0, ierr = 0;
    elec::DECO(v, digits, static_cast<int>(digits.size()), ierr);
    return v;
  }
  double v = 0.0;
  int ierr = 0;
  elec::SYC2R(digits, v, ierr);
  return ierr == 0 ? v : 0.0;
}

// Solids of identical dry composition share a group number.
void group_solids() {
  const auto& a = data::CSOL2A;
  auto& h = data::CSOL5H;
  const auto& vtyp = data::CSOL5D.NVTYP;
  auto& s = data::CSETUP;
  s.NGRPS = 0;
  h.NPRE.fill(0);
  for (int w = 2; w <= a.NU - 1; ++w) {
    if (vtyp(w) != 0 || h.NPRE(w) != 0) continue;
    int nw = 0;
    std::array<int, 10> cw{};
    std::array<double, 10> fw{};
    elec::CORDDR(w, nw, cw, fw);
    for (int x = w + 1; x <= a.NU; ++x) {
      if (vtyp(x) != 0 || h.NPRE(x) != 0) continue;
      int nx = 0;
      std::array<int, 10> cx{};
      std::array<double, 10> fx{};
      elec::CORDDR(x, nx, cx, fx);
      bool same = nw == nx;
      for (std::size_t k = 0; same && k < static_cast<std::size_t>(nw); ++k)
        same = cw[k] == cx[k] && std::abs(fw[k] - fx[k]) <= 1e-4 * std::abs(fw[k]);
      if (!same) continue;
      if (h.NPRE(w) == 0) h.NPRE(w) = ++s.NGRPS;
      h.NPRE(x) = h.NPRE(w);
    }
  }
}

// Second-liquid variables of species w: "LX" + stem + "O" and "X" + stem + "O".
void second_liquid(int w) {
  auto& d = data::CSOL5D;
  const auto& e = data::CSOL2E;
  d.NBLOC(w) = 0;
  d.NV2LOC(w) = 0;
  const bool ion = data::CSOL127.MSESW == 1 && e.IION(w) > 0;
  if (w != 1 && e.IAQ(w) <= 0 && !ion) return;
  const std::string_view stem = base::trim_right(head(data::CSOL2J.VNAME(w), 14));
  d.NBLOC(w) = species_variable(kNbloc, w, setup::joined_name({"LX", stem, "O"}).view());
  d.NV2LOC(w) = species_variable(kNv2loc, w, setup::joined_name({"X", stem, "O"}).view());
}

void locate_species() {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  auto& d = data::CSOL5D;
  const auto& vn = data::CSOL2J.VNAME;
  const bool twol = data::CSETUP.NTWOL != 0;
  for (int w = 1; w <= a.NU; ++w) {
    const C16& name = vn(w);
    if (e.IVAP(w) == 0) {
      d.NVLOC(w) = species_variable(kNvloc, w, name.view());
      if (w == 1 || e.IION(w) != 0 || e.IAQ(w) != 0 || e.ICPI(w) != 0 || e.ICPM(w) != 0 || e.ISOL(w) != 0) {
        d.NALOC(w) = species_variable(kNaloc, w, setup::joined_name({"L", head(name, 15)}).view());
        if (twol) second_liquid(w);
      } else if (e.IPPT(w) != 0 || e.IDOT(w) != 0 || e.ISUS(w) != 0 || e.ILT(w) != 0 || name == "H2O") {
        d.NALOC(w) = d.NVLOC(w);
        if (twol) second_liquid(w);
      } else {
        d.NALOC(w) = 0;
      }
    } else {
      std::array<char, 17> y{};
      y.fill(' ');
      y[0] = 'Y';
      int pos = 2;
      elec::MOVEX(y, pos, name.view(), 1, 16);
      const std::string_view stem(y.data(), y.size());
      d.NVLOC(w) = species_variable(kNvloc, w, stem);
      d.NALOC(w) = species_variable(kNaloc, w, setup::joined_name({"L", stem}).view());
    }
  }
}

// A real value as an integer; values outside the integer range (no function number or
// argument entry can be one) give 0 instead of an undefined conversion.
int to_int(double v) {
  if (!(std::abs(v) < static_cast<double>(INT_MAX))) return 0;
  return static_cast<int>(v);
}

// Function numbers and argument entries of the expression tables as integers.
void integer_expressions() {
  const auto& x = data::CSOL99;
  auto& c = data::CSOL100;
  const auto& rd = data::CSOLRD;
  const base::idx nt = std::min<base::idx>({rd.NEXTRM, x.EXTRM1.size(), x.EXTRMC.size(), c.A1.size()});
  for (base::idx k = 1; k <= nt; ++k) c.A1(k) = x.EXTRM1(k) == 3 ? 0 : to_int(std::round(x.EXTRMC(k)));
  const base::idx na = std::min<base::idx>({rd.NEXARG, x.EXARGV.size(), c.A2.size()});
  for (base::idx k = 1; k <= na; ++k) c.A2(k) = to_int(std::trunc(x.EXARGV(k)));
}

}  // namespace

namespace elec {

void LAP6() {
  auto& s = data::CSETUP;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  auto& names = data::CSOL3B.NAMEV;
  const int nv = std::min<int>(data::CSOL3L.N(1), static_cast<int>(names.size()));

  // 1. Clear the slots and the tables rebuilt here.
  for (const Keyword& k : kKeywords) s.*k.slot = 0;
  s.NEXYPT = 0;
  s.NKWVPT = 0;
  s.LATMPT.fill(0);
  auto& ninptr = data::CSOL5B.NINPTR;
  for (int j = 1; j <= std::min<int>(a.NI, static_cast<int>(ninptr.size())); ++j) ninptr(j) = 0;

  // 2. One pass over the variables.
  int dummies = 0;
  bool renamed = false;
  for (int i = 1; i <= nv; ++i) {
    const C16& v = names(i);
    // An inflow name that is no input species goes straight to the keywords.
    const bool inflow_name = base::index(v.view(), "IN ") != 0 || v.sub(15, 16) == "IN";
    if (inflow_name) {
      if (const int j = LOOKUPSPNAME(v.view()); j > 0) {
        if (j <= ninptr.size()) ninptr(j) = i;
        continue;
      }
    }
    if (!inflow_name && v.view()[0] == 'K' && a.NK > 0 && locate_constant(i, dummies, renamed)) continue;
    if (const Keyword* k = keyword_of(v)) {
      s.*k->slot = i;
    } else if (v.view().substr(0, kExcessPrefix.size()) == kExcessPrefix) {
      s.NEXYPT = i;
    } else if (v.view().substr(0, 6) == "LATMOL") {
      // A number outside 1..26 addresses no entry of the table and is passed over.
      int n = 0, ierr = 0;
      DECO(n, v.view().substr(6, 4), 4, ierr);
      if (n >= 1 && n <= s.LATMPT.size()) s.LATMPT(n) = i;
    }
  }
  // The lookups below go through the sorted name index, which must see the new names.
  if (renamed) INITIALIZENAMEV();
  // The unit conversions and the transport models find "LIQMOL" through the services record.
  data::CSERVS.IPLIQM = s.NLIQPT;

  // 3. Surface-complexation sites.
  locate_sites();

  // 4. The reaction of water vaporisation.
  for (int r = 1; r <= a.NK; ++r)
    if (head(data::CSOL2J.AKNAME(r), 8) == "KH2OVAP ") {
      s.NKWVPT = r;
      break;
    }

  // 5. Phase class of each species; water is always 6.
  auto& vtyp = data::CSOL5D.NVTYP;
  for (int i = 1; i <= a.NU; ++i) {
    if (e.IION(i) + e.IAQ(i) >= 1) vtyp(i) = 1;
    else if (e.IVAP(i) >= 1) vtyp(i) = 2;
    else if (e.ISOL(i) >= 1) vtyp(i) = 3;
    else if (e.ICPI(i) >= 1 || e.ICPM(i) >= 1) vtyp(i) = 4;
    else vtyp(i) = 0;
  }
  if (a.NU >= 1) vtyp(1) = 6;

  // 6. Hydration numbers from the names.
  for (int i = 1; i <= a.NU; ++i)
    if (e.IDOT(i) > 0) data::CSOL5H.HYDRA(i) = hydration(data::CSOL2J.VNAME(i), e.IDOT(i));

  // 7. Solids of identical dry composition.
  group_solids();

  // 8. The vapour species of each input species.
  auto& nyinpt = data::CSOL5B.NYINPT;
  for (int k = 1; k <= a.NI; ++k) {
    if (nyinpt(k) != 0) continue;
    const int stem = e.IIN(k) - 1;
    for (int i = 1; i <= a.NU; ++i)
      if (e.IVAP(i) - 1 == stem && stem >= 0 &&
          head(data::CSOL2J.VNAME(i), static_cast<std::size_t>(stem)) ==
              head(data::CSOL2J.SPNAME(k), static_cast<std::size_t>(stem)))
        nyinpt(k) = i;
  }

  // 9. Species variables.
  locate_species();

  // 10. Expression tables.
  integer_expressions();

  // 11. Diffusion-coefficient variables.
  clear_table(s.NDFLOC, a.NU);
  for (int w = 1; w <= a.NU; ++w)
    if (w == 1 || e.IAQ(w) != 0 || e.IION(w) != 0)
      s.NDFLOC(w) = species_variable(kNdfloc, w, setup::joined_name({"D_", head(data::CSOL2J.VNAME(w), 14)}).view());
}

}  // namespace elec
