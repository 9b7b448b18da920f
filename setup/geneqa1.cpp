// Equation generation of a point: under the mixed-solvent model, a point without water inflow
// gets equilibrium reactions generated from the species that its materials can form (an
// independent set of formation reactions found by Gauss-Jordan elimination of the
// species-by-material matrix, each constant from the species' standard Gibbs energies at the
// point); a later point that needs the model's own reactions gets the tables back as read.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "initial/initial.hpp"
#include "initial/lp_tables.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/dense_solvers.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/text.hpp"
#include "setup/setup.hpp"

namespace {

constexpr double kR = 1.9872;
// Thresholds the generation takes in single precision, widened.
constexpr double kMaterialLeft = static_cast<double>(0.001f);
constexpr double kCandidateLeft = static_cast<double>(1e-4f);

bool marked(const base::Array<int, 1>& m, int s) { return m.allocated() && s >= 1 && s <= m.size() && m(s) > 0; }
bool is_vapour(int s) { return marked(data::CSOL2E.IVAP, s); }
bool is_solid(int s) { return marked(data::CSOL2E.IPPT, s) || marked(data::CSOL2E.IDOT, s); }

std::string trimmed(std::string_view s) { return std::string(base::trim_right(s)); }

// Converts TEXT (at most its first 6 characters) to a number; false when it is none.
bool number(std::string_view text, double& v) {
  const std::string t = trimmed(text.substr(0, std::min<std::size_t>(6, text.size())));
  if (t.empty()) return false;
  int ierr = 0;
  double r = 0.0;
  elec::SYC2R(t, r, ierr);
  if (ierr != 0 || !std::isfinite(r)) return false;
  v = r;
  return true;
}

// Text after position `from` (0-based) up to the character before ")" when ")" comes later,
// else the 5 characters after it.
std::string_view field_after(std::string_view name, std::size_t from) {
  const std::size_t close = name.find(')');
  if (close != std::string_view::npos && close > from) return name.substr(from + 1, close - from - 1);
  return name.substr(std::min(from + 1, name.size()), 5);
}

// One row of a generated or rebuilt reaction: the species taking part and their signed
// coefficients, the species formed in front (when there is one).
struct Row {
  std::vector<int> species;
  std::vector<double> coef;
};

// Equation-term row q from the signed entries (species order), types 1 and 2 for the
// non-solid species, one type 9 per vapour species, then the closing type 10.
void write_equation_terms(int q, const std::vector<int>& species, const std::vector<double>& entry) {
  auto& ta = data::CSOL96.NEQSPA;
  auto& tb = data::CSOL96.NEQSPB;
  auto& tc = data::CSOL96.CEQSP;
  int n = 0;
  int vapours = 0;
  for (std::size_t c = 0; c < species.size(); ++c) {
    const int s = species[c];
    if (!(std::fabs(entry[c]) > 1e-10) || is_solid(s)) continue;
    ++n;
    ta(n, q) = is_vapour(s) ? 2 : 1;
    tb(n, q) = s;
    tc(n, q) = entry[c];
    if (is_vapour(s)) ++vapours;
  }
  if (n == 0) return;
  for (int k = 0; k < vapours; ++k) {
    ++n;
    ta(n, q) = 9;
    tb(n, q) = 0;
    tc(n, q) = -1.0;
  }
  ++n;
  ta(n, q) = 10;
  tb(n, q) = 0;
  tc(n, q) = -1.0;
}

// Number of equation-term entries write_equation_terms would use.
int equation_term_count(const std::vector<int>& species, const std::vector<double>& entry) {
  int n = 0, v = 0;
  for (std::size_t c = 0; c < species.size(); ++c) {
    if (!(std::fabs(entry[c]) > 1e-10) || is_solid(species[c])) continue;
    ++n;
    if (is_vapour(species[c])) ++v;
  }
  return n == 0 ? 0 : n + v + 1;
}

void clear_equation_rows(int upto) {
  auto& ta = data::CSOL96.NEQSPA;
  auto& tb = data::CSOL96.NEQSPB;
  auto& tc = data::CSOL96.CEQSP;
  for (int q = 1; q <= upto; ++q)
    for (int t = 1; t <= ta.extent(1); ++t) {
      ta(t, q) = 0;
      tb(t, q) = 0;
      tc(t, q) = 0.0;
    }
}

template <class A>
void copy_back(A& current, const A& saved) {
  if (saved.allocated()) current = saved;
  else current.reset();
}

// The constant tables of QOKCALC are rebuilt at its next call.
void constants_changed() {
  data::CUNTHM.KREFRESH = 1;
  data::CSOL136.AKCOEF.reset();
}

void say(const std::string& text) {
  auto& s = data::CSERVS;
  if (s.IPROUE != 0) {
    auto& lb = data::CTRA2K.LINBUF;
    lb(1) = text;
    elec::OUEWRITER(s.IOUTAG, lb.ref(), 1);
  }
  if (s.IPRTRM != 0) elec::WRLINE(text);
}

// The model's reactions as read, with their equation-term rows rebuilt.
void restore() {
  auto& a = data::CSOL2A;
  auto& c = data::CSOL2C;
  auto& j = data::CSOL2J;
  auto& f = data::CSOL2F;
  copy_back(c.IRXSP, c.IRXSPO);
  copy_back(c.RXCOF, c.RXCOFO);
  copy_back(data::CSOL2B.KEQFRM, data::CSOL2B.KEQFRO);
  copy_back(j.AKNAME, j.AKNAMEO);
  copy_back(f.NLEFT, f.NLEFTO);
  a.JGENEQA = 0;
  a.NKA = a.NK;
  const int nu = a.NU;
  const int rows = std::min<int>(a.NK, static_cast<int>(data::CSOL96.NEQSPA.extent(2)));
  clear_equation_rows(rows);
  std::vector<int> species(static_cast<std::size_t>(nu));
  for (int s = 1; s <= nu; ++s) species[static_cast<std::size_t>(s - 1)] = s;
  const bool have_terms = c.IRXSP.allocated() && c.RXCOF.allocated() && f.NLEFT.allocated();
  for (int k = 1; k <= rows && have_terms && k <= c.IRXSP.extent(2); ++k) {
    std::vector<double> entry(static_cast<std::size_t>(nu), 0.0);
    for (int t = 1; t <= c.IRXSP.extent(1); ++t) {
      const int s = c.IRXSP(t, k);
      if (s < 1 || s > nu) continue;
      entry[static_cast<std::size_t>(s - 1)] += t <= f.NLEFT(k) ? -c.RXCOF(t, k) : c.RXCOF(t, k);
    }
    if (equation_term_count(species, entry) <= data::CSOL96.NEQSPA.extent(1))
      write_equation_terms(k, species, entry);
  }
  constants_changed();
  elec::LAP6();
  elec::LAP26();
}

}  // namespace

namespace setup {

double material_valence(std::string_view name) {
  double v = 0.0;
  if (const std::size_t open = name.find('('); open != std::string_view::npos)
    if (number(field_after(name, open), v)) return v;
  if (const std::size_t plus = name.find('+'); plus != std::string_view::npos)
    if (number(field_after(name, plus), v)) return v;
  if (const std::size_t minus = name.find('-', 1); minus != std::string_view::npos) {
    const std::size_t close = name.find(')');
    const std::string_view t =
        close != std::string_view::npos && close > minus ? name.substr(minus, close - minus) : name.substr(minus, 5);
    if (number(t, v)) return v;
  }
  return 0.0;
}

}  // namespace setup

namespace elec {

void GENEQA1(double TC, double P, base::Array<double, 1>& F, int& IERR) {
  IERR = 0;
  if (data::CSOL127.MSESW != 1) return;
  auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  auto& names = data::CSOL3B.NAMEV;
  const int nu = a.NU;

  // Generation only for a water-free point of a model with aqueous species, without
  // biological reactors, kinetic reactions or multiple cases.
  const double f1 = F.allocated() && F.size() >= 1 ? F(1) : 0.0;
  bool aqueous = false;
  for (int s = 1; s <= nu && !aqueous; ++s) aqueous = marked(e.IAQ, s);
  bool keep = f1 > 0.0 || modelfile::control_item(29) > 0 || data::CENGIN.NREAC > 0 || data::CENGIN.ICASE > 0 ||
              !aqueous;

  // The equilibrium-constant variables carry the reaction names as read.
  const auto& rxnvar = data::CSOL5P.RXNVAR;
  for (int k = 1; k <= a.NK && k <= rxnvar.size() && k <= data::CSOL2J.AKNAMEO.size(); ++k) {
    const int p = rxnvar(k);
    if (p >= 1 && p <= data::CSOL3L.N(1) && p <= names.size()) names(p) = data::CSOL2J.AKNAMEO(k);
  }

  bool generated = false;
  if (!keep) {
    // Materials present in the inflow (positive inflows only), named after the last entry of
    // the model's material table with their code.
    base::Array<double, 1> fpos(std::max<long long>(a.NI, 1));
    for (int i = 1; i <= a.NI && i <= F.size(); ++i) fpos(i) = F(i) > 0.0 ? F(i) : 0.0;
    const lpstart::Materials mat = lpstart::inflow_materials(fpos.ref(), 1e-35);
    const int nm = mat.size();
    std::vector<std::string> mname(static_cast<std::size_t>(nm));
    const int nelt = std::min<int>(modelfile::control_item(32), static_cast<int>(std::min(data::CSOL73.ELTCOD.size(), data::CSOL74.ELTNAM.size())));
    for (int m = 0; m < nm; ++m)
      for (int t = 1; t <= nelt; ++t)
        if (data::CSOL73.ELTCOD(t) == mat.code[static_cast<std::size_t>(m)])
          mname[static_cast<std::size_t>(m)] = std::string(data::CSOL74.ELTNAM(t).view());

    // Start amounts of the balance program; candidates are the species it gives an amount
    // whose materials are all present. The balance program gets the same clipped inflows as the
    // material list above: a negative entry (a withdrawal) would otherwise take material away
    // from a set it was never counted in, and the start amounts and the candidates would not
    // describe the same feed.
    base::Array<double, 1> start(std::max(nu, 1));
    LAP2A(fpos.ref(), start.ref());
    const std::vector<int> cand = lpstart::candidates(mat, [&](int s) { return start(s) > 1e-50; });
    const int nc = static_cast<int>(cand.size());
    auto sp = [&](int c) { return cand[static_cast<std::size_t>(c - 1)]; };

    // Species-by-column matrix: identity over the candidates, minus their compositions in the
    // material columns, and with the redox switch the charge less the oxidation states.
    const bool redox = modelfile::control_item(28) > 0;
    const int ncol = nc + nm + (redox ? 1 : 0);
    base::Array<double, 2> M(std::max(nm + nc + 3, 1), std::max(nm + nc + 1, 1));
    for (int c = 1; c <= nc; ++c) {
      M(c, c) = 1.0;
      for (int k = 1; k <= 10; ++k) {
        const int code = a.NCUMP(k, sp(c));
        if (code <= 0) continue;
        const int m = mat.find(code);
        if (m >= 0) M(c, nc + m + 1) -= a.CROMP(k, sp(c));
      }
    }
    if (redox) {
      std::vector<double> val(static_cast<std::size_t>(nm));
      for (int m = 0; m < nm; ++m) val[static_cast<std::size_t>(m)] = setup::material_valence(mname[static_cast<std::size_t>(m)]);
      for (int c = 1; c <= nc; ++c) {
        double z = data::CSOL2F.ZERM(sp(c));
        for (int m = 1; m <= nm; ++m) z += val[static_cast<std::size_t>(m - 1)] * M(c, nc + m);
        M(c, nm + nc + 1) = z;
      }
    }

    // Pivot order: materials (and redox), solids, vapours, then the other candidates by
    // descending count of materials, the hydrogen ion last and the hydroxide ion late.
    base::Array<int, 1> order(std::max(ncol, 1));
    int no = 0;
    for (int j = nc + 1; j <= ncol; ++j) order(++no) = j;
    for (int c = 1; c <= nc; ++c)
      if (is_solid(sp(c))) order(++no) = c;
    for (int c = 1; c <= nc; ++c)
      if (!is_solid(sp(c)) && is_vapour(sp(c))) order(++no) = c;
    std::vector<int> oth, pri;
    for (int c = 1; c <= nc; ++c) {
      if (is_solid(sp(c)) || is_vapour(sp(c))) continue;
      const std::string nm16 = trimmed(data::CSOL2J.VNAME(sp(c)).view());
      int p = 0;
      for (int k = 1; k <= 10; ++k)
        if (a.NCUMP(k, sp(c)) > 0) ++p;
      if (nm16 == "HION" || nm16 == "H3OION") p = -7;
      if (nm16 == "OHION") p = -1;
      oth.push_back(c);
      pri.push_back(p);
    }
    const int cnt = static_cast<int>(oth.size());
    for (int x = 0; x < cnt - 1; ++x)
      for (int y = x; y < cnt; ++y)
        if (pri[static_cast<std::size_t>(x)] < pri[static_cast<std::size_t>(y)]) {
          std::swap(pri[static_cast<std::size_t>(x)], pri[static_cast<std::size_t>(y)]);
          std::swap(oth[static_cast<std::size_t>(x)], oth[static_cast<std::size_t>(y)]);
        }
    for (int c : oth) order(++no) = c;

    int ierr8 = 0;
    if (nc > 0) SIMEQ8(M.extent(1), ncol, nc, ncol, order.ref(), 1, M.ref(), ierr8);
    const base::Array<double, 2> R = M;
    M.fill(0.0);

    // Rows owned by a candidate: its column holds one significant entry.
    auto owned_row = [&](int c) {
      int row = 0, hits = 0;
      for (int r = 1; r <= nc; ++r)
        if (std::fabs(R(r, c)) > 1e-10) {
          ++hits;
          row = r;
        }
      return hits == 1 ? row : 0;
    };
    std::vector<int> take;
    std::vector<char> taken(static_cast<std::size_t>(nc) + 1, 0);
    auto add_row = [&](int r) {
      if (r >= 1 && !taken[static_cast<std::size_t>(r)]) {
        taken[static_cast<std::size_t>(r)] = 1;
        take.push_back(r);
      }
    };
    auto by_class = [&](auto in_class) {
      for (int c = 1; c <= nc; ++c)
        if (in_class(sp(c))) add_row(owned_row(c));
    };
    by_class([](int s) { return is_vapour(s); });
    by_class([](int s) { return s == 1; });
    by_class([&](int s) { return marked(e.IAQ, s); });
    by_class([&](int s) { return marked(e.IION, s); });
    by_class([&](int s) { return marked(e.IPPT, s); });
    by_class([&](int s) { return marked(e.IDOT, s); });
    for (int r = 1; r <= nc; ++r) add_row(r);
    for (std::size_t q = 0; q < take.size(); ++q)
      for (int j = 1; j <= ncol; ++j) M(static_cast<int>(q) + 1, j) = -R(take[q], j);

    // Product column of each row: a candidate column whose only significant entry is a
    // negative one in that row. Only candidate columns are searched: a material column must
    // never become a reaction's product.
    std::vector<int> prod(static_cast<std::size_t>(nc) + 1, 0);
    for (int j = 1; j <= nc; ++j) {
      int row = 0, hits = 0;
      for (int r = 1; r <= nc; ++r)
        if (std::fabs(M(r, j)) > 1e-5) {
          ++hits;
          row = r;
        }
      if (hits == 1 && M(row, j) < 0.0) prod[static_cast<std::size_t>(row)] = j;
    }

    // A vapour species' reactions become its phase equilibrium with its dissolved form.
    for (int c = 1; c <= nc; ++c) {
      if (!is_vapour(sp(c))) continue;
      const std::string vn(data::CSOL2J.VNAME(sp(c)).view());
      const std::size_t cut = vn.find("VAP ");
      std::string partner = cut == std::string::npos ? std::string() : vn.substr(0, cut) + "AQ";
      if (partner == "H2OAQ") partner = "H2O";
      for (int r = 1; r <= nc; ++r) {
        if (M(r, c) == 0.0) continue;
        for (int j = 1; j <= ncol; ++j) M(r, j) = 0.0;
        M(r, c) = -1.0;
        if (partner.empty()) continue;
        for (int d = 1; d <= nc; ++d)
          if (trimmed(data::CSOL2J.VNAME(sp(d)).view()) == partner) M(r, d) = 1.0;
      }
    }

    // Rows kept: no material left in them, and some candidate in them.
    std::vector<int> kept;
    for (int r = 1; r <= nc; ++r) {
      bool drop = false;
      for (int j = nc + 1; j <= ncol && !drop; ++j) drop = std::fabs(M(r, j)) > kMaterialLeft;
      bool any = false;
      for (int j = 1; j <= nc && !any; ++j) any = std::fabs(M(r, j)) > kCandidateLeft;
      if (!drop && any) kept.push_back(r);
    }

    // Rows as reactions: the species formed first, then the other species of its side, then
    // the other side; and the equation-term rows.
    std::vector<Row> rx;
    std::vector<std::vector<double>> entries;
    std::vector<double> lnk;
    std::vector<int> nleft;
    std::vector<int> cand_species(cand.begin(), cand.end());
    std::vector<double> G(static_cast<std::size_t>(std::max(nu, 1)), 0.0);
    const double T = TC + 273.15;
    std::string refusal;
    const int nrows_eq = static_cast<int>(data::CSOL96.NEQSPA.extent(2));
    const int nterm_eq = static_cast<int>(data::CSOL96.NEQSPA.extent(1));
    const int nterm_rx = static_cast<int>(std::min(data::CSOL2C.IRXSP.extent(1), data::CSOL2C.RXCOF.extent(1)));
    const int nmax_rx = static_cast<int>(std::min({data::CSOL2C.IRXSP.extent(2), data::CSOL2J.AKNAME.size(),
                                                   data::CSOL2F.NLEFT.size(), data::CSOL2B.KEQFRM.size()}));
    const int nq = static_cast<int>(kept.size());
    // The layout holds the model's reaction equations (and the second-liquid equations after
    // them): a generated set cannot have more reactions than the model.
    const int room = std::min({a.NK, nrows_eq, nmax_rx});
    if (nq > room)
      refusal = std::to_string(nq) + " reactions, the model's equation tables hold " + std::to_string(room);
    for (int r : kept) {
      if (!refusal.empty()) break;
      Row row;
      std::vector<double> ent(static_cast<std::size_t>(nc));
      for (int c = 1; c <= nc; ++c) ent[static_cast<std::size_t>(c - 1)] = M(r, c);
      const int p = prod[static_cast<std::size_t>(r)];
      int nl = 0;
      if (p > 0) {
        row.species.push_back(sp(p));
        row.coef.push_back(M(r, p));
        nl = 1;
      }
      for (int c = 1; c <= nc; ++c)
        if (c != p && M(r, c) < -1e-10) {
          row.species.push_back(sp(c));
          row.coef.push_back(M(r, c));
          nl = static_cast<int>(row.species.size());
        }
      for (int c = 1; c <= nc; ++c)
        if (M(r, c) > 1e-10) {
          row.species.push_back(sp(c));
          row.coef.push_back(M(r, c));
        }
      if (static_cast<int>(row.species.size()) > nterm_rx)
        refusal = "a reaction of " + std::to_string(row.species.size()) + " species, the reaction tables hold " +
                  std::to_string(nterm_rx);
      else if (equation_term_count(cand_species, ent) > nterm_eq)
        refusal = "a reaction of " + std::to_string(equation_term_count(cand_species, ent)) +
                  " equation terms, the equation tables hold " + std::to_string(nterm_eq);
      rx.push_back(std::move(row));
      entries.push_back(std::move(ent));
      nleft.push_back(nl);
    }

    if (!refusal.empty()) {
      say(" GENEQA1: the point keeps the model's reactions: the generated set needs " + refusal);
      keep = true;
    } else {
      // Store the generated set.
      constants_changed();
      data::CSOL5H.NEQSPE.fill(0);
      GFREE2(T, P, G.data());
      a.JGENEQA = 1;
      clear_equation_rows(std::min(std::max(a.NK, nq), nrows_eq));
      for (int q = 1; q <= nq; ++q) write_equation_terms(q, cand_species, entries[static_cast<std::size_t>(q - 1)]);
      auto& c2 = data::CSOL2C;
      data::CSOL2J.AKNAME.fill(base::C16{});
      c2.IRXSP.fill(0);
      c2.RXCOF.fill(0.0);
      data::CSOL2B.KEQFRM.fill(0.0);
      data::CSOL2F.NLEFT.fill(0);
      auto& gl = data::CENGIN.GENLNK;
      if (!gl.allocated() || gl.size() < nmax_rx) {
        gl.reset();
        gl.allocate(nmax_rx);
      }
      gl.fill(0.0);
      for (int q = 1; q <= nq; ++q) {
        const Row& row = rx[static_cast<std::size_t>(q - 1)];
        double sum = 0.0;
        for (std::size_t t = 0; t < row.species.size(); ++t) {
          c2.IRXSP(static_cast<int>(t) + 1, q) = row.species[t];
          c2.RXCOF(static_cast<int>(t) + 1, q) = std::fabs(row.coef[t]);
          sum += row.coef[t] * G[static_cast<std::size_t>(row.species[t] - 1)];
        }
        data::CSOL2F.NLEFT(q) = nleft[static_cast<std::size_t>(q - 1)];
        if (prod[static_cast<std::size_t>(kept[static_cast<std::size_t>(q - 1)])] > 0)
          data::CSOL2J.AKNAME(q) = "K" + trimmed(data::CSOL2J.VNAME(row.species[0]).view()).substr(0, 15);
        gl(q) = -sum / (kR * T);
      }
      a.NKA = nq;
      LAP6();
      LAP26();
      generated = true;
    }
  }

  bool restored = false;
  if (keep && a.JGENEQA == 1) {
    restore();
    restored = true;
  }
  if (generated || restored) QOSET0();
  INITIALIZENAMEV(names, data::CSOL3L.N(1));
  INITIALIZEAKNAME(data::CSOL2J.AKNAME, a.NK);
}

}  // namespace elec
