// Sublimation reactions: the species set of the fed materials, its independent reactions
// (SUBLEQN) and their equilibrium constants (SUBLKVAL).
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "numerics/dense_solvers.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "phases/solid_slots.hpp"
#include "phases/sublimation.hpp"
#include "services/names.hpp"
#include "thermo/gibbs.hpp"

namespace elec {

using phases::at;

namespace phases::sublimation {

bool is_solid(int i) { return at(data::CSOL2E.IPPT, i) >= 1 || at(data::CSOL2E.IDOT, i) >= 1; }
bool is_vapour(int i) { return at(data::CSOL2E.IVAP, i) >= 1; }

std::string stem(std::string_view name, std::string_view ending) {
  // The ending counts when a blank or the end of the 16 columns follows it.
  for (std::size_t p = name.find(ending); p != std::string_view::npos; p = name.find(ending, p + 1)) {
    const std::size_t after = p + ending.size();
    if (after < name.size() && name[after] != ' ') continue;
    if (p == 0) return "";
    return std::string(name.substr(0, p));
  }
  return "";
}

int species_max() { return std::max({data::PROBQO.MAXSPE, data::CSOL2A.NU, 1}); }

std::string coefficient_text(double c) {
  std::string t = base::fmt_F(std::abs(c), 10, 3);
  t.erase(0, t.find_first_not_of(' '));
  while (!t.empty()) {
    const char last = t.back();
    if (last == '0') {
      t.pop_back();
    } else {
      if (last == '.') t.pop_back();
      break;
    }
  }
  return t;
}

double reaction_k(double dg, double T) {
  // An exponent beyond the range of the exponential is clipped.
  const double e = std::clamp(-dg / (T * 1.9872), -700.0, 700.0);
  return std::exp(std::isnan(e) ? -700.0 : e);
}

}  // namespace phases::sublimation

namespace {

using namespace phases::sublimation;

// Solids of the model take part only under the mixed-solvent electrolyte model.
bool solids_sublime() { return data::CSOL127.MSEFRAME == 1; }

// Admission of solid e at T. Its temperature range is its own column of the model's solid
// tables, which number every solid-type species (solid-solution members, suspended and "LT"
// species too), not the count of the solids that sublime: counted among those alone, a solid
// after such a species would be judged by another species' range. No column: no range.
bool admitted(int e, double T) {
  const auto& tr = data::CSOL2G.SLDSUB;
  const int col = phases::solid_table_column(e);
  double tmin = 0.0, tmax = 0.0;
  if (tr.allocated() && tr.extent(1) >= 2 && col >= 1 && col <= tr.extent(2)) {
    tmin = tr(1, col);
    tmax = tr(2, col);
  }
  if (!(tmax <= tmin + 0.01 || (tmin <= T && T < tmax))) return false;
  const auto name = data::CSOL2J.VNAME(e);
  if (name == std::string_view("H2OPPT")) return false;
  if (!solids_sublime()) return false;
  const int nsel = data::CENGIN.NSOLLS;
  if (nsel == 0) return true;
  if (nsel < 0) return false;
  const auto& sel = data::CSOL11B.SOLSEL;
  for (int k = 1; k <= nsel && k <= sel.size(); ++k)
    if (sel(k) == name.view()) return true;
  return false;
}

// True when every positive code of column J of CODES is in SUBMAT(1..NSUBMAT).
bool codes_fed(const base::Array<int, 2>& codes, int j) {
  const auto& rec = data::CSOL139;
  if (!codes.allocated() || j < 1 || j > codes.extent(2)) return false;
  for (int k = 1; k <= std::min<int>(10, codes.extent(1)); ++k) {
    const int c = codes(k, j);
    if (c <= 0) continue;
    bool found = false;
    for (int m = 1; m <= rec.NSUBMAT && !found; ++m) found = rec.SUBMAT(m) == c;
    if (!found) return false;
  }
  return true;
}

// One side of a listed reaction: its terms joined by " + ", cut at the 80 columns of its buffer.
std::string side_text(const std::vector<std::pair<double, int>>& terms) {
  std::string t;
  for (const auto& [c, sp] : terms) {
    if (!t.empty()) t += " + ";
    if (std::abs(std::abs(c) - 1.0) >= static_cast<double>(1e-5f)) t += coefficient_text(c);
    t += std::string(data::CSOL2J.VNAME(sp).trimmed());
  }
  return t.substr(0, std::min<std::size_t>(t.size(), 80));
}

}  // namespace

void SUBLEQN(double T, int N, base::ArrayRef<double, 1> X) {
  auto& rec = data::CSOL139;
  auto& nsubrx = data::CENGIN.NSUBRX;
  const auto& a = data::CSOL2A;
  const int nu = a.NU;
  const int nin = std::min<int>(N, static_cast<int>(X.size()));
  const int smax = species_max();
  const int nmat_max = std::max(1, 10 * std::max(nin, 1));

  // 1-2. The materials of the fed input species, in order of first appearance.
  rec.SUBMAT.reset();
  rec.SUBMAT.allocate(nmat_max);
  rec.SUBSPE.reset();
  rec.SUBSPE.allocate(smax);
  rec.NSUBMAT = 0;
  rec.NSUBSPE = 0;
  nsubrx = 0;
  const auto& nic = a.NICUMP;
  for (int j = 1; j <= nin; ++j) {
    if (!(X(j) > 0.0) || !nic.allocated() || j > nic.extent(2)) continue;
    for (int k = 1; k <= std::min<int>(10, nic.extent(1)); ++k) {
      const int c = nic(k, j);
      if (c <= 0) continue;
      bool known = false;
      for (int m = 1; m <= rec.NSUBMAT && !known; ++m) known = rec.SUBMAT(m) == c;
      if (!known && rec.NSUBMAT < nmat_max) rec.SUBMAT(++rec.NSUBMAT) = c;
    }
  }
  // 3. An unfed input species of a vapour species whose materials are all fed gets a trace.
  for (int d = 1; d <= nin; ++d) {
    if (X(d) > 0.0) continue;
    if (!codes_fed(nic, d)) continue;
    const std::string s = stem(data::CSOL2J.SPNAME(d).view(), "IN");
    if (s.empty()) continue;
    for (int u = 1; u <= nu; ++u) {
      if (!is_vapour(u)) continue;
      if (stem(data::CSOL2J.VNAME(u).view(), "VAP") == s) {
        X(d) = 1e-15;
        break;
      }
    }
  }
  // 4. The species set: vapour species and admitted solids made only of fed materials.
  for (int e = 1; e <= nu; ++e) {
    const bool solid = is_solid(e);
    if (solid && !admitted(e, T)) continue;
    if (!solid && !is_vapour(e)) continue;
    if (!codes_fed(a.NCUMP, e)) continue;
    rec.SUBSPE(++rec.NSUBSPE) = e;
  }
  const int S = rec.NSUBSPE, Q = rec.NSUBMAT;
  rec.SUBEXC.reset();
  rec.SUBEXC.allocate(std::max(smax, S + Q + 1));
  rec.SUBNU.reset();
  rec.SUBNU.allocate(std::max(S, 1), std::max(S, 1));
  if (S < 1) return;

  // 5. Row i: species i equals its materials.
  const auto& bst = data::CTRA2A.BSTSAV;
  auto comp = [&](int i, int c) {
    double v = 0.0;
    const int sp = rec.SUBSPE(i);
    for (int k = 1; k <= 10; ++k)
      if (a.NCUMP.allocated() && sp <= a.NCUMP.extent(2) && a.NCUMP(k, sp) == rec.SUBMAT(c))
        v += a.CROMP(k, sp);
    return v;
  };
  base::Array<double, 2> M(S, S + Q);
  for (int i = 1; i <= S; ++i) {
    M(i, i) = -1.0;
    for (int c = 1; c <= Q; ++c) M(i, S + c) += comp(i, c);
  }
  // 6. Columns: materials from the last, then the solids, then the members with a saved amount,
  // then the rest; the rows left without a material pivot are reactions.
  base::Array<int, 1> order(S + Q);
  std::vector<char> listed(static_cast<std::size_t>(S + 1), 0);
  int o = 0;
  for (int c = Q; c >= 1; --c) order(++o) = S + c;
  for (int i = 1; i <= S; ++i)
    if (is_solid(rec.SUBSPE(i))) order(++o) = i, listed[static_cast<std::size_t>(i)] = 1;
  for (int i = 1; i <= S; ++i)
    if (!listed[static_cast<std::size_t>(i)] && at(bst, rec.SUBSPE(i)) > 0.0)
      order(++o) = i, listed[static_cast<std::size_t>(i)] = 1;
  for (int i = 1; i <= S; ++i)
    if (!listed[static_cast<std::size_t>(i)]) order(++o) = i;
  int ierr = 0;
  SIMEQ8(S, S + Q, S, S + Q, order.ref(), 1, M.ref(), ierr);

  // 7. The reactions and their listing.
  const bool listing = data::CSERVS.IPROUE != 0;
  std::vector<std::string> lines;
  for (int i = 1; i <= S; ++i) {
    bool material = false;
    for (int c = 1; c <= Q; ++c) material = material || std::abs(M(i, S + c)) > 1e-5;
    if (material) continue;
    int unfed = 0, formed = 0;
    for (int j = 1; j <= S; ++j) {
      const int sp = rec.SUBSPE(j);
      if (M(i, j) < -1e-4) {
        const std::string s = stem(data::CSOL2J.VNAME(sp).view(), "VAP");
        if (s.empty()) continue;
        const std::string in = s + "IN";
        for (int n = 1; n <= data::CSOL2A.NI && n <= data::CSOL2J.SPNAME.size(); ++n)
          if (data::CSOL2J.SPNAME(n) == std::string_view(in) && n <= nin && X(n) <= 0.0) unfed = n;
      } else if (M(i, j) > 1e-4 && is_solid(sp)) {
        formed = sp;
      }
    }
    if (unfed > 0 && formed > 0) continue;
    const int r = ++nsubrx;
    for (int k = 1; k <= S; ++k) rec.SUBNU(r, k) = M(i, k);
    if (!listing) continue;
    if (r == 1) lines.insert(lines.end(), {"", " ===== SUBLIMATION REACTIONS =====", ""});
    std::vector<std::pair<double, int>> left, right;
    for (int k = 1; k <= S; ++k) {
      const double c = M(i, k);
      if (std::abs(c) <= 1e-4) continue;
      (c < 0.0 ? left : right).emplace_back(c, rec.SUBSPE(k));
    }
    lines.push_back(base::fmt_I(r, 4) + " " + side_text(left) + "=" + side_text(right));
  }
  if (!lines.empty()) phases::write_lines(lines);

  // 8. A reaction with a solid that has no saved amount stays out for now.
  for (int r = 1; r <= nsubrx; ++r) {
    rec.SUBEXC(r) = 0;
    for (int k = 1; k <= S; ++k) {
      const int sp = rec.SUBSPE(k);
      if (std::abs(rec.SUBNU(r, k)) > 1e-6 && is_solid(sp) && at(bst, sp) <= 0.0) rec.SUBEXC(r) = k;
    }
  }
  // 9. Material balances that the reactions and the other balances make dependent.
  const int R = nsubrx + Q;
  if (R < 1) return;
  base::Array<double, 2> M2(R, S);
  for (int r = 1; r <= nsubrx; ++r)
    for (int k = 1; k <= S; ++k) M2(r, k) = rec.SUBNU(r, k);
  for (int c = 1; c <= Q; ++c)
    for (int k = 1; k <= S; ++k) M2(nsubrx + c, k) = comp(k, c);
  base::Array<int, 1> natural(S);
  for (int k = 1; k <= S; ++k) natural(k) = k;
  SIMEQ8(R, S, R, S, natural.ref(), 1, M2.ref(), ierr);
  for (int i = nsubrx + 1; i <= R; ++i) {
    bool zero = true;
    for (int k = 1; k <= S && zero; ++k) zero = std::abs(M2(i, k)) <= 1e-4;
    if (zero) rec.SUBEXC(i) = rec.SUBMAT(i - nsubrx);
  }
}

void SUBLKVAL(double T, double P) {
  auto& rec = data::CSOL139;
  const int nr = data::CENGIN.NSUBRX;
  std::vector<double> g(static_cast<std::size_t>(species_max()), 0.0);
  rec.SUBKVL.reset();
  rec.SUBKVL.allocate(std::max(nr, 1));
  GIBB1(T, P, base::ArrayRef<double, 1>(g.data(), static_cast<int>(g.size())));
  for (int r = 1; r <= nr; ++r) {
    double dg = 0.0;
    for (int k = 1; k <= rec.NSUBSPE; ++k) {
      const int sp = rec.SUBSPE(k);
      if (sp >= 1 && sp <= static_cast<int>(g.size())) dg += rec.SUBNU(r, k) * g[static_cast<std::size_t>(sp - 1)];
    }
    rec.SUBKVL(r) = reaction_k(dg, T);
  }
}

}  // namespace elec
