// Molecular flows of a solved point: the layout lists, the flow map and the species amounts of
// the liquids, and the move of the exchange and surface species into the solid column.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/solve_memory.hpp"
#include "eos/eos.hpp"
#include "reports/flows_internal.hpp"
#include "reports/reports.hpp"
#include "services/fatal.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/names_generation.hpp"
#include "services/unitconv.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"

namespace elec::flows {

Specials& specials() {
  static Specials s;
  return s;
}

int of(const base::Array<int, 1>& t, int i) { return vars::of(t, i); }

double species_value(int i) { return vars::value(of(data::CSOL5D.LOCSP, i)); }

}  // namespace elec::flows

namespace {

using elec::flows::of;

// Sizes a runtime list to n entries (at least 1) and clears it.
void list_of(base::Array<int, 1>& a, int n) {
  n = std::max(n, 1);
  if (!a.allocated() || a.size() != n) {
    a.reset();
    a.allocate(n);
  }
  for (int k = 1; k <= n; ++k) a(k) = 0;
}

bool is_solid(int i) {
  const auto& e = data::CSOL2E;
  return of(e.IPPT, i) > 0 || of(e.IDOT, i) > 0 || of(e.ISUS, i) > 0 || of(e.ILT, i) > 0;
}

// The inflow whose name is CAND, when it is one of the NINVAR inflow unknowns; a candidate
// longer than a name matches nothing.
int inflow_named(std::string_view cand) {
  if (cand.size() > 16) return 0;
  const int k = elec::LOOKUPSPNAME(cand);
  return (k >= 1 && k <= data::CENGIN.NINVAR) ? k : 0;
}

// Message 40 with the candidate as a 16-character name.
void missing_inflow(std::string_view cand) {
  std::string name(cand.substr(0, std::min<std::size_t>(cand.size(), 16)));
  name.resize(16, ' ');
  elec::ERRPRS(40, 0, 0, 0.0, 0.0, name, "");
}

std::string trimmed(std::string_view s) { return std::string(base::trim_right(s)); }

// The stem of species name NAME: its characters before the class ending (MOVEX).
std::string stem_of(std::string_view name) {
  std::array<char, 16> buf{};
  buf.fill(' ');
  int pos = 1;
  elec::MOVEX(buf, pos, name, 1, 16);
  return trimmed(std::string_view(buf.data(), static_cast<std::size_t>(std::clamp(pos - 1, 0, 16))));
}

// Inflow of solid j of the layout, or 0; sets IHYDIN for a hydrate mapped by its base part.
int solid_inflow(int j) {
  auto& c = data::CENGIN;
  const int s = c.ISLDSP(j);
  const std::string name = trimmed(data::CSOL2J.VNAME(s).view());
  const int idot = of(data::CSOL2E.IDOT, s);
  if (idot < 1) {
    if (const int k = inflow_named(name + "IN"); k != 0) return k;
    const std::string stem = stem_of(data::CSOL2J.VNAME(s).view());
    int k = 0;
    if (data::CSOLRD.NKINR >= 1) k = inflow_named(stem + "IN_IN");
    if (k == 0) k = inflow_named(stem + "IN");
    if (k == 0) {
      missing_inflow(stem + "IN");
      return 0;
    }
    const int spec = elec::LOOKUPVNAME(data::CSOL2J.VNAME(s).view());
    int diff = 1;
    elec::MATCK(k, spec, diff);
    if (diff == 0) return k;
    for (int m = 1; m <= c.NINVAR; ++m) {
      elec::MATCK(m, spec, diff);
      if (diff == 0) return m;
    }
    return k;
  }
  if (const int k = inflow_named(name + "IN"); k != 0) return k;
  const std::string base = name.substr(0, static_cast<std::size_t>(std::min<int>(idot - 1, name.size())));
  if (const int k = inflow_named(base + "IN"); k != 0) {
    c.IHYDIN(s) = k;
    return 0;
  }
  missing_inflow(base + "IN");
  return 0;
}

// Special rows of the flow map: row IOFF + r, column c, fed by the variable of that name.
struct SpecialCell {
  int r, c;
  const char* name;
};
constexpr SpecialCell kSpecialCells[] = {
    {1, 1, "LIQMOL"},   {1, 2, "V"},        {1, 3, "TOTO"},     {1, 5, "SOLMAS"},  {2, 1, "T"},
    {3, 1, "PT"},       {4, 1, "ENTHAL"},   {4, 2, "ENTHAV"},   {4, 3, "ENTHAL2"}, {4, 4, "ENTHAS"},
    {5, 1, "DENLIQ"},   {5, 3, "DENLIQ2"},  {6, 1, "PH"},       {6, 3, "PH2ND"},   {7, 1, "I"},
    {7, 3, "I2ND"},     {8, 1, "VOLLIQ"},   {8, 2, "VOLVAP"},   {8, 3, "VOLLIQ2"}, {8, 4, "VOLSOL"},
    {9, 1, "OSPRES"},   {9, 2, "ZCOMP"},    {10, 1, "ORP"},     {11, 1, "ECOND"},  {11, 3, "ECOND2"},
    {12, 1, "ECONDM"},  {12, 3, "ECONDM2"}, {13, 1, "VISABS"},  {13, 2, "VISGAS"}, {13, 3, "VISABS2"},
    {14, 1, "VISREL"},  {14, 3, "VISREL2"}, {15, 1, "CPAQ"},    {15, 2, "CPVAP"},  {15, 3, "CPORG"},
    {15, 4, "CPSLD"},   {16, 2, "THERMGAS"}};

}  // namespace

namespace elec {

void FLOLST() {
  auto& c = data::CENGIN;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& d = data::CSOL5D;
  const int nu = std::max(a.NU, 0);
  const int nv = data::CSOL3L.N.allocated() ? std::max(data::CSOL3L.N(1), 0) : 0;
  const bool fits = c.IPHCOD.allocated() && c.IPHCOD.size() == std::max(nu, 1) && c.IVARSP.allocated() &&
                    c.IVARSP.size() == std::max(nv, 1) && c.NINVAR == std::max(a.NI, 0);
  if (fits && c.LAYLSS == c.LAYSTP) return;
  c.LAYLSS = c.LAYSTP;
  c.NINVAR = std::max(a.NI, 0);
  for (auto* l : {&c.IVAPL, &c.IORGL, &c.ISLDSP, &c.ISLDKD, &c.ISLDVR, &c.IPHCOD, &c.INFROW, &c.IHYDIN})
    list_of(*l, nu);
  list_of(c.IVARSP, nv);
  c.NVAPL = c.NORGL = c.NSLDL = 0;
  for (int i = 1; i <= nu; ++i) {
    const int v = of(d.LOCSP, i);
    if (v >= 1 && v <= nv) c.IVARSP(v) = i;
    c.INFROW(i) = of(data::CSOL5H.NSPIN, i);
    if (of(e.IVAP, i) > 0) {
      c.IPHCOD(i) = 2;
      if (v > 0) c.IVAPL(++c.NVAPL) = v;
      continue;
    }
    if (const int x2 = of(d.NV2LOC, i); x2 > 0) c.IORGL(++c.NORGL) = x2;
    if (is_solid(i)) {
      c.IPHCOD(i) = 5;
      if (v > 0) {
        ++c.NSLDL;
        c.ISLDSP(c.NSLDL) = i;
        c.ISLDVR(c.NSLDL) = v;
      }
    } else if (of(e.ISOL, i) > 0) {
      // A member of a solid phase: its amount is per unit of the phase total.
      c.IPHCOD(i) = 5;
      if (v > 0) {
        ++c.NSLDL;
        c.ISLDSP(c.NSLDL) = i;
        c.ISLDKD(c.NSLDL) = elec::solid_group(i);
        c.ISLDVR(c.NSLDL) = v;
      }
    } else if (of(e.ICPI, i) > 0 || of(e.ICPM, i) > 0) {
      c.IPHCOD(i) = 4;
    } else if (i == 1 || of(e.IAQ, i) > 0 || of(e.IION, i) > 0) {
      c.IPHCOD(i) = 1;
    }
  }
  flows::Specials& s = flows::specials();
  using Slot = int flows::Specials::*;
  static std::pair<Slot, ResolvedName> named[] = {
      {&flows::Specials::liqmol, ResolvedName("LIQMOL")},   {&flows::Specials::toto, ResolvedName("TOTO")},
      {&flows::Specials::t, ResolvedName("T")},             {&flows::Specials::pt, ResolvedName("PT")},
      {&flows::Specials::enthal, ResolvedName("ENTHAL")},   {&flows::Specials::enthasc, ResolvedName("ENTHASC")},
      {&flows::Specials::volliq, ResolvedName("VOLLIQ")},   {&flows::Specials::volsc, ResolvedName("VOLSC")}};
  for (auto& [slot, name] : named) s.*slot = name.number();
}

namespace {

// Clears the flow map before a build. A build (the map's only writer) writes its inflow rows
// 1..NINVAR and its property rows after IOFF: with the memory shortcuts on, a map that the
// previous build filled (the same storage and model read) is cleared over those rows and the
// inflow rows of every build since its last whole clear; the rows between still hold zeros.
void clear_map(base::Array<int, 2>& map, int off, int inflows) {
  static const int* built = nullptr;
  static int generation = -1, rows = 0, offset = 0;
  const int n = static_cast<int>(map.extent(1));
  if (solve_memory::enabled() && map.data() == built && generation == names_generation() && offset == off) {
    rows = std::clamp(std::max(rows, inflows), 0, n);
    for (int col = 1; col <= map.extent(2); ++col) {
      int* column = map.data() + static_cast<std::ptrdiff_t>(col - 1) * n;
      std::fill(column, column + rows, 0);
      std::fill(column + std::min(off, n), column + n, 0);
    }
    return;
  }
  map.fill(0);
  built = map.data();
  generation = names_generation();
  rows = std::clamp(inflows, 0, n);
  offset = off;
}

}  // namespace

void FLOMAP() {
  FLOLST();
  auto& t = data::CTRA2A;
  auto& c = data::CENGIN;
  if (t.IOFF < 1) t.IOFF = data::PROBQO.MAXINP;
  auto& map = t.MAPFLO;
  if (!map.allocated() || map.extent(1) < t.IOFF + 16 || t.IOFF < c.NINVAR || !t.MAPSOL.allocated() ||
      t.MAPSOL.size() < c.NINVAR)
    FTNSTOP("flomap:  the flow table cannot hold the inflows and property rows of the model");
  if (map(t.IOFF + 2, 1) != 0 && c.MAPSTP == c.LAYSTP) return;
  c.MAPSTP = c.LAYSTP;
  clear_map(map, t.IOFF, c.NINVAR);
  for (int k = 1; k <= t.MAPSOL.size(); ++k) t.MAPSOL(k) = 0;
  for (int k = 1; k <= c.IHYDIN.size(); ++k) c.IHYDIN(k) = 0;
  // The map is rebuilt at every layout; the names it looks up change only with the model.
  static std::vector<ResolvedName> inflows;
  const auto& sp = data::CSOL2J.SPNAME;
  if (inflows.size() < static_cast<std::size_t>(c.NINVAR)) inflows.resize(static_cast<std::size_t>(c.NINVAR));
  for (int i = 1; i <= c.NINVAR; ++i) map(i, 1) = inflows[static_cast<std::size_t>(i - 1)].number(sp(i).view());

  const auto& namev = data::CSOL3B.NAMEV;
  for (int u = 1; u <= c.NVAPL; ++u) {
    const int v = c.IVAPL(u);
    const std::string cand = trimmed(namev(v).view().substr(1)) + "IN";
    if (const int k = inflow_named(cand); k != 0) map(k, 2) = v;
    else missing_inflow(cand);
  }
  for (int u = 1; u <= c.NORGL; ++u) {
    const int v = c.IORGL(u);
    std::string cand(namev(v).view().substr(1));
    cand.resize(16, ' ');
    std::size_t p = cand.find("AQO ");
    if (cand.starts_with("H2OO ")) p = 3;
    int k = 0;
    if (p != std::string::npos) {
      cand.replace(p, 4, "IN  ");
      k = inflow_named(cand);
    }
    if (k != 0) map(k, 3) = v;
    else if (data::CSOL127.MSEFRAME != 1) missing_inflow(cand);
  }
  for (int j = 1; j <= c.NSLDL; ++j) {
    const int k = solid_inflow(j);
    if (k == 0) continue;
    const int kd = c.ISLDKD(j);
    if (kd == 0) {
      map(k, 4) = c.ISLDVR(j);
    } else {
      map(k, 5) = c.ISLDVR(j);
      t.MAPSOL(k) = of(c.ISLDTV, kd);
    }
  }
  static std::vector<ResolvedName> special = [] {
    std::vector<ResolvedName> v;
    for (const SpecialCell& s : kSpecialCells) v.emplace_back(s.name);
    return v;
  }();
  for (std::size_t k = 0; k < std::size(kSpecialCells); ++k)
    map(t.IOFF + kSpecialCells[k].r, kSpecialCells[k].c) = special[k].number();
}

void FCONV(base::ArrayRef<double, 1> SPAMT) {
  FLOLST();
  for (int i = 1; i <= SPAMT.size(); ++i) SPAMT(i) = 0.0;
  const double e = vars::value(flows::specials().liqmol);
  const auto& c = data::CENGIN;
  const int nu = std::min<int>(data::CSOL2A.NU, SPAMT.size());
  if (nu >= 1) SPAMT(1) = flows::species_value(1) * e;
  for (int i = 1; i <= nu; ++i) {
    const int code = c.IPHCOD(i);
    if ((code == 1 || code == 4) && of(data::CSOL5D.LOCSP, i) > 0) SPAMT(i) = flows::species_value(i) * e;
  }
}

void FCONV1(base::ArrayRef<double, 1> SPAMT) {
  FLOLST();
  for (int i = 1; i <= SPAMT.size(); ++i) SPAMT(i) = 0.0;
  const double e = vars::value(flows::specials().toto);
  const auto& ce = data::CSOL2E;
  const int nu = std::min<int>(data::CSOL2A.NU, SPAMT.size());
  for (int i = 1; i <= nu; ++i) {
    if (i != 1 && of(ce.IAQ, i) + of(ce.IION, i) <= 0) continue;
    // The second-liquid unknown is the log mole fraction ("LX" + stem + "O").
    const int v = of(data::CSOL5D.NBLOC, i);
    if (v > 0) SPAMT(i) = std::exp(vars::value(v)) * e;
  }
}

void MATCK(int INFL, int ISPEC, int& IDIFF) {
  IDIFF = 1;
  const auto& a = data::CSOL2A;
  if (INFL < 1 || ISPEC < 1 || INFL > a.NICOMP.extent(2) || ISPEC > a.NCOMP.extent(2)) return;
  int ki = 0, ks = 0;
  for (int j = 1; j <= 10; ++j) {
    if (a.NICOMP(j, INFL) > 0) ++ki;
    if (a.NCOMP(j, ISPEC) > 0) ++ks;
  }
  if (ki != ks) return;
  for (int k = 1; k <= ks; ++k) {
    bool partner = false;
    for (int j = 1; j <= ki && !partner; ++j)
      partner = a.NICOMP(j, INFL) == a.NCOMP(k, ISPEC) && a.CIROMP(j, INFL) == a.CROMP(k, ISPEC);
    if (!partner) return;
  }
  IDIFF = 0;
}

void SCFIND(int I, int J, int& IVAL) {
  IVAL = 0;
  const auto& p = data::CSOL109;
  const int n = std::min<int>(p.NSCLOC, p.SCLOC.allocated() ? p.SCLOC.extent(2) : 0);
  for (int r = 1; r <= n; ++r)
    if ((p.SCLOC(1, r) == I && p.SCLOC(2, r) == J) || (p.SCLOC(1, r) == J && p.SCLOC(2, r) == I)) {
      IVAL = p.SCLOC(3, r);
      return;
    }
}

void SCFLOW(base::ArrayRef<double, 1> SPAMT) {
  FLOLST();
  const auto& e = data::CSOL2E;
  const auto& zerm = data::CSOL2F.ZERM;
  auto& flows_t = data::CTRA2A.FLOWS;
  const int nu = std::min<int>(data::CSOL2A.NU, SPAMT.size());
  bool any = false;
  for (int i = 1; i <= nu && !any; ++i)
    any = flows::species_value(i) > 0.0 && (of(e.ICPM, i) >= 1 || of(e.ICPI, i) > 0);
  if (!any) return;
  const flows::Specials& sv = flows::specials();
  const double E = vars::value(sv.liqmol);
  const int model = data::CSOL127.MSEFRAME;
  const int H = e.NHION, OH = e.NOHION;
  // A flow row of the solid column, 0 when there is none.
  auto solid_row = [&](int row) { return row >= 1 && row <= flows_t.extent(1) ? row : 0; };
  // Water taken by d of an exchanged anion (code 0: one per charge, code 1: hydronium, two).
  auto water_share = [&](double d) { return model == 0 ? d : model == 1 ? 2.0 * d : 0.0; };
  // A CPI species whose pair has no inflow row stays in the liquid: reducing it with no row to
  // receive the amount would lose that material from the flow table.
  static std::vector<char> kept;
  kept.assign(static_cast<std::size_t>(nu) + 1, 0);

  double P = 0.0, N = 0.0;
  for (int i = 1; i <= nu; ++i) {
    const double ai = flows::species_value(i);
    if (of(e.ICPM, i) >= 1 && ai > 0.0) {
      // The species leaves the liquid for its inflow row of the solid column. Without such a
      // row it stays in the liquid, as a CPI species without a pair row does: cleared with no
      // row to receive it, its material would be lost from the flow table.
      if (const int row = solid_row(of(data::CENGIN.INFROW, i)); row != 0) {
        flows_t(row, 4) += ai * E;
        SPAMT(i) = 0.0;
      }
    } else if (of(e.ICPI, i) > 0) {
      const double z = zerm(i);
      if (z > 0.0) P += z * ai * E;
      else if (z < 0.0) N += z * ai * E;
    }
  }
  const double M = std::min(P, std::abs(N));
  for (int i = 1; i <= nu; ++i) {
    const double ai = flows::species_value(i);
    if (of(e.ICPI, i) <= 0 || !(ai > 0.0)) continue;
    const double z = zerm(i);
    double d = 0.0;
    int row = 0;
    if (z < 0.0) {
      d = N != 0.0 ? ai * E * std::abs(M / N) : 0.0;
      SCFIND(i, H, row);
    } else if (z > 0.0) {
      d = P != 0.0 ? ai * E * std::abs(M / P) : 0.0;
      SCFIND(i, OH, row);
    } else {
      continue;
    }
    row = solid_row(row);
    if (row == 0) {
      kept[static_cast<std::size_t>(i)] = 1;
      continue;
    }
    if (z < 0.0) SPAMT(1) -= std::abs(z) * water_share(d);
    flows_t(row, 4) += d;
    SPAMT(i) -= d;
  }
  const double S = P + N;
  if (S != 0.0) {
    // Neutralise the unpaired charge with the water ions: an anion with the hydrogen ion
    // (hydroxide into the liquid), a cation with the hydroxide ion (hydrogen ion into it).
    const int ion = S < 0.0 ? H : OH;
    const int other = S < 0.0 ? OH : H;
    const bool ion_ok = ion >= 1 && ion <= nu && other >= 1 && other <= nu && of(e.IION, ion) > 0 &&
                        (S < 0.0 ? zerm(ion) > 0.0 : zerm(ion) < 0.0);
    for (int i = 1; i <= nu && ion_ok; ++i) {
      const double z = zerm(i);
      if (of(e.ICPI, i) <= 0 || (S < 0.0 ? !(z < 0.0) : !(z > 0.0)) || kept[static_cast<std::size_t>(i)]) continue;
      const double r = SPAMT(i);
      if (!(r > 0.0) || !(std::abs(z) * r < SPAMT(1))) continue;
      int row = 0;
      SCFIND(i, ion, row);
      row = solid_row(row);
      if (row == 0) {
        kept[static_cast<std::size_t>(i)] = 1;
        continue;
      }
      const double zz = std::max(std::abs(z), std::abs(zerm(ion)));
      flows_t(row, 4) += r;
      SPAMT(i) -= r;
      const double d = r * zz / std::abs(zerm(ion));
      SPAMT(other) += d;
      SPAMT(1) -= water_share(d);
    }
  }
  for (int i = 1; i <= nu; ++i)
    if (of(e.ICPI, i) > 0 && !kept[static_cast<std::size_t>(i)]) SPAMT(i) = 0.0;

  // Enthalpy and volume shares of the moved species: the liquid left behind is evaluated and
  // its share subtracted from the liquid's value; AV is restored around the evaluations. The
  // pressure of the evaluations is stored first in every case (the report's fallback pressure);
  // without either variable the evaluations, whose results would go nowhere, are skipped.
  data::CTRA2A.PATM = vars::value(sv.pt);
  if (sv.enthasc <= 0 && sv.volsc <= 0) return;
  auto& av = data::CSOL3L.AV;
  static std::vector<double> saved, x;
  saved.assign(av.data(), av.data() + av.size());
  x.assign(static_cast<std::size_t>(std::max<int>(data::PROBQO.MAXSPE, nu)), 0.0);
  for (int i = 1; i <= nu; ++i) x[static_cast<std::size_t>(i - 1)] = SPAMT(i);
  const double tc = vars::value(sv.t) - 273.15;
  const double enthal = vars::value(sv.enthal), volliq = vars::value(sv.volliq);
  int n = nu, ierr = 0;
  double prop[4] = {0.0, 0.0, 0.0, 0.0};
  auto saved_slot = [&](int v) -> double* {
    const int p = (v >= 1 && v <= data::CSOL3L.KV.extent(2)) ? data::CSOL3L.KV(8, v) : 0;
    return (p >= 1 && p <= static_cast<int>(saved.size())) ? &saved[static_cast<std::size_t>(p - 1)] : nullptr;
  };
  if (double* h = saved_slot(sv.enthasc)) {
    EQPROP(9, tc, data::CTRA2A.PATM, x.data(), n, prop, ierr);
    *h = enthal - prop[0];
  }
  if (double* vol = saved_slot(sv.volsc)) {
    n = nu;
    EQPROP(13, tc, data::CTRA2A.PATM, x.data(), n, prop, ierr);
    *vol = volliq - prop[0];
  }
  std::copy(saved.begin(), saved.end(), av.data());
}

}  // namespace elec
