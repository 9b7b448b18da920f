// The linear-programming starts of the initialisation problem: LAP2AX (aqueous start and the
// solid-rich start), LAP2BA (organic/aqueous split of the inflow) and LAP2BX (split of the
// amounts between two electroneutral liquids).
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "initial/initial.hpp"
#include "initial/lp_tables.hpp"
#include "phases/phases.hpp"

namespace elec {

// Builds starting amounts from the inflow VALI. The aqueous start and the split between two
// liquids each weigh candidate species, solve a linear program over the material totals and
// replace vanishing results by small positive amounts. The organic/aqueous split solves no
// program: it takes amounts stored in VINSUB, or estimates them from critical temperatures.
// Species 1 is water throughout and gets its own weights and limits. Both splits report through
// IERR, while the aqueous start has no error result.
void LAP2AX(int MODE, base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> X) {
  const auto& e = data::CSOL2E;
  const int nu = data::CSOL2A.NU;
  const lpstart::Materials mat = lpstart::inflow_materials(VALI, 1e-35);
  // Only MODE 0 has a floor. With a smallest material total of 2, eps is 0.002.
  const double eps = MODE == 0 ? 0.001 * mat.smallest_total() : 0.0;
  const std::vector<int> cand = lpstart::candidates(mat, [&](int j) {
    if (e.IVAP(j) > 0) return false;
    return MODE != 0 || (e.IPPT(j) <= 0 && e.IDOT(j) <= 0);
  });
  std::vector<double> weight(cand.size());
  for (std::size_t k = 0; k < cand.size(); ++k) {
    const int j = cand[k];
    double w;
    if (MODE == 0) {
      // The name test comes first, since this species would otherwise fall through to a lower
      // weight such as the 10 for aqueous species.
      if (lpstart::named(j, "SULFURELAQ")) w = 200.0;
      else if (j == 1) w = 160.0;
      else if (e.IION(j) > 0 || e.ISOL(j) > 0) w = 6.0;
      else if (e.IAQ(j) > 0) w = 10.0;
      else w = 1.0;
    } else {
      // Solids dominate here: 50 against 0.1 is what makes this start solid-rich.
      w = e.IPPT(j) > 0 ? 50.0 : e.IDOT(j) > 0 ? 5.0 : 0.1;
    }
    weight[k] = w;
  }
  std::vector<double> v = lpstart::solve_balances(mat, cand, weight, eps);
  // Water short of a quarter of its inflow: weigh it more and solve again (twice at most).
  for (int retry = 0; retry < 2 && !cand.empty() && cand[0] == 1 && VALI(1) > 0.0 &&
                      v[0] < 0.25 * VALI(1);
       ++retry) {
    // In MODE 0 the water weight goes from 160 to 800 and then to 4000. Testing cand[0] for
    // species 1 ensures that v[0] and weight[0] belong to water.
    weight[0] *= 5.0;
    v = lpstart::solve_balances(mat, cand, weight, eps);
  }
  for (int j = 1; j <= nu; ++j) X(j) = 0.0;
  // With eps 0.002, a result of 0.0005 is kept but 0.0001 is below 0.0002 and becomes 0.002. In
  // the other modes eps is zero, so this just turns negative results into zero. Species that are
  // not candidates stay at zero.
  for (std::size_t k = 0; k < cand.size(); ++k) X(cand[k]) = v[k] >= 0.1 * eps ? v[k] : eps;
}

namespace {

// Name of input species i cut before its class ending "IN" agrees with that of species j
// cut at the same position.
bool same_stem(int i, int j, int at) {
  // The position must be at least 1, as at - 1 would wrap around for 0; the caller skips species
  // whose IAQ is 0. A position of 6 compares the first five characters.
  const std::string_view a = data::CSOL2J.SPNAME(i).view(), b = data::CSOL2J.VNAME(j).view();
  const std::size_t n = static_cast<std::size_t>(at - 1);
  return a.substr(0, n) == b.substr(0, n);
}

// Returns 0, meaning no marker, for an unallocated table or an index outside it, so callers can
// test the value directly.
int int_marker(const base::Array<int, 1>& m, int i) {
  return m.allocated() && i >= 1 && i <= m.size() ? m(i) : 0;
}

}  // namespace

// ORG is indexed by true species and REM by input species. Until the last loop REM holds what goes
// to the organic liquid; only then does it become the remainder.
void LAP2BA(base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> REM,
            base::ArrayRef<double, 1> ORG, int& IERR) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& vinsub = data::CSOL3K.VINSUB;
  const double scalin = data::CENGIN.SCALIN;
  for (auto& r : REM) r = 0.0;
  for (auto& o : ORG) o = 0.0;
  double total = 0.0;
  double present_sum = 0.0;
  // One positive sum over the first NP entries switches the whole routine to stored amounts;
  // estimates and stored values are not mixed.
  for (int k = 1; k <= a.NP && k <= vinsub.size(); ++k) present_sum += vinsub(k);
  const bool present = present_sum > 0.0;

  for (int j = a.NP + 1; j <= a.NU; ++j) {
    if (e.IAQ(j) == 0) continue;
    int kind = 0;
    CKOIL2(j, kind);
    for (int i = 1; i <= a.NI; ++i) {
      if (e.IIN(i) != e.IAQ(j) || !same_stem(i, j, e.IAQ(j))) continue;
      if (present) {
        // The second-liquid amounts are kept by input species: take that of i.
        const double v = i <= vinsub.size() ? vinsub(i) * scalin : 0.0;
        REM(i) = v;
        ORG(j) = v;
        total += v;
        break;
      }
      double f = 0.0;
      const int mark = int_marker(data::CSOL5B.INMARK, i);
      if (REM(i) == 0.0 && int_marker(data::CSOL36.IOILSP, j) > 0 && mark > 1) {
        // The marker is one above the column in CRITSP, hence mark > 1. The floor of 0.3 matters
        // in the lower range: at 500 the quadratic gives about 0.11 and 0.3 is used, while 600
        // gives 0.357.
        const double p = data::CSOL2G.CRITSP(1, mark - 1);
        if (p < 432.0) f = 0.2;
        else if (p > 756.0) f = 0.95;
        else f = std::max(0.4242 - 0.0032087 * p + 5.1611e-6 * p * p, 0.3);
      }
      // Kind 1 species go at least 90 percent to the organic liquid; a share of 0.95 from above
      // stays.
      if (kind == 1 && f <= 0.9) f = 0.9;
      double v = f * VALI(i);
      if (v > 0.999 * VALI(i)) v = 0.999 * VALI(i);
      REM(i) = ORG(j) = v;
      total += v;
    }
  }
  if (present) {
    ORG(1) = REM(1) = vinsub.size() >= 1 ? vinsub(1) * scalin : 0.0;
    total += ORG(1);
  } else {
    // Estimated water is a trace of the organic total, limited to half its inflow when it would
    // exceed the inflow.
    if (ORG(1) == 0.0) ORG(1) = 1e-5 * total;
    if (ORG(1) > VALI(1)) ORG(1) = 0.5 * VALI(1);
    REM(1) = ORG(1);
  }
  // Inflows without a match have REM at zero here and so remain whole in the aqueous part.
  for (int i = 1; i <= a.NI; ++i) REM(i) = VALI(i) - REM(i);
  IERR = total <= 1e-5 ? -1 : 0;
}

// X supplies the amounts to split and receives the first liquid, X2 the second. Both error returns
// come before either array is written, so the caller's amounts survive a failure.
void LAP2BX(base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> X,
            base::ArrayRef<double, 1> X2, int& IERR) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& pairs = data::CSOL128A.PAIRTB;
  const int npair = pairs.allocated() ? std::min<int>(data::CENGIN.NPAIR, pairs.extent(2)) : 0;
  if (npair < 1) {
    IERR = 1;
    return;
  }
  IERR = 0;
  const int nu = a.NU;
  const bool scarce = X(1) < 1e-7;

  // Candidates: water and the aqueous species and ions present.
  std::vector<int> cand, pos(nu + 1, 0);
  for (int j = 1; j <= nu; ++j)
    if (X(j) > 0.0 && (e.IION(j) + e.IAQ(j) > 0 || j == 1)) {
      cand.push_back(j);
      pos[j] = static_cast<int>(cand.size());
    }
  const int c = static_cast<int>(cand.size());
  const lpstart::Materials mat = lpstart::inflow_materials(VALI, 1e-35);

  // Aqueous forms of inflow species: "<stem>IN" with a positive inflow marks "<stem>AQ".
  std::vector<bool> aqform(c + 1, false);
  for (int i = 1; i <= a.NI; ++i) {
    if (!(std::fabs(VALI(i)) > 1e-35)) continue;
    const std::string_view nm = data::CSOL2J.SPNAME(i).view();
    // The blank after IN ties the match to the end of a word: "ABCIN " marks "ABCAQ", while an IN
    // followed by another letter is passed over.
    const std::size_t at = nm.find("IN ");
    if (at == std::string_view::npos || at < 1) continue;
    base::C16 aq(std::string(nm.substr(0, at)) + "AQ");
    for (int k = 1; k <= c; ++k)
      if (data::CSOL2J.VNAME(cand[k - 1]) == aq) aqform[k] = true;
  }

  // Column weights (first liquid 1..c, second c+1..2c).
  std::vector<double> w(2 * c + 1, 0.0);
  for (int k = 1; k <= c; ++k) {
    const int j = cand[k - 1];
    // The terms add up: an aqueous species with a vapour form gets 1 + 4 + 5 = 10, a plain ion 4.
    // Water is then set to 10 whatever its sum.
    double v = 1.0;
    if (e.IVAP(j) > 0) v += 4.0;
    if (e.IAQ(j) > 0 || j == 1) v += 5.0;
    if (e.IION(j) > 0) v += 3.0;
    if (e.IPPT(j) > 0 || e.IDOT(j) > 0) v += 1.0;
    if (j == 1) v = 10.0;
    w[k] = w[c + k] = v;
    if (lpstart::named(j, "SULFURELAQ")) {
      w[k] = 200.0;
      w[c + k] = 300.0;
    }
  }

  // The pair rows in range: positions of both species among the candidates.
  struct Pair {
    int a, b;
    double c1, c2;
  };
  std::vector<Pair> prow;
  for (int r = 1; r <= npair; ++r) {
    const long sa = std::lround(pairs(1, r)), sb = std::lround(pairs(2, r));
    if (sa < 1 || sb < 1 || sa > nu || sb > nu) {
      // The zero entry makes later loops skip the row, just as they skip a pair whose species is
      // not a candidate.
      prow.push_back({0, 0, 0.0, 0.0});
      continue;
    }
    prow.push_back({pos[sa], pos[sb], pairs(3, r), pairs(4, r)});
  }

  // Groups: the two members of a pair go to opposite liquids.
  std::vector<int> g(c + 1, 0);
  // Groups spread along shared members: for pairs (a, b) and (a, c), a gets 1 and both b and c get
  // 2. Candidates in no usable pair keep 0 and are divided by ratio after the solve.
  for (int ep = 1; ep <= c; ++ep)
    for (const Pair& p : prow) {
      if (p.a < 1 || p.b < 1 || (p.a != ep && p.b != ep)) continue;
      if (g[p.a] == 0 && g[p.b] == 0) {
        if (scarce && (cand[p.a - 1] == 1 || cand[p.b - 1] == 1)) {
          g[p.a] = g[p.b] = 1;
        } else {
          g[p.a] = 1;
          g[p.b] = 2;
        }
      }
      if (g[p.a] == 0) g[p.a] = g[p.b] == 1 ? 2 : g[p.b] == 2 ? 1 : 0;
      if (g[p.b] == 0) g[p.b] = g[p.a] == 1 ? 2 : g[p.a] == 2 ? 1 : 0;
    }
  const int key = data::CSOL2J.KEY2ND;
  // Swapping every group keeps all pairs opposite while placing the KEY2ND species in the second
  // liquid.
  if (key >= 1 && key <= nu && pos[key] > 0 && g[pos[key]] == 1)
    for (int k = 1; k <= c; ++k) g[k] = g[k] == 1 ? 2 : g[k] == 2 ? 1 : 0;

  // Pair rows: coefficient times one member at least the other; rows whose -1 column is
  // already taken are shared.
  struct Row {
    std::vector<double> v;
  };
  std::vector<Row> rows;
  // Sharing merges conditions on the same member: 3a against b, then 4c against b, become one row
  // 3a + 4c - b, so a and c together support b.
  auto add_row = [&](int col, double coef, int minus) {
    for (Row& r : rows)
      if (std::fabs(r.v[minus] + 1.0) <= 1e-4) {
        r.v[col] += coef;
        return;
      }
    Row r{std::vector<double>(2 * c + 1, 0.0)};
    r.v[col] = coef;
    r.v[minus] = -1.0;
    rows.push_back(std::move(r));
  };
  auto is_named = [&](int k, const char* n) { return lpstart::named(cand[k - 1], n); };
  for (const Pair& p : prow) {
    if (p.a < 1 || p.b < 1) continue;
    if (scarce && (p.a == 1 || p.b == 1)) break;
    const int pa = p.a, pb = p.b;
    if (g[pa] == 1 || g[pb] == 1) {
      // First liquid: the member in group 1 carries the coefficient.
      const int lead = g[pa] == 1 ? pa : pb, other = lead == pa ? pb : pa;
      add_row(lead, p.c1, other);
      // Pair weights replace the general ones, and a later pair with the same species overwrites
      // them again.
      w[lead] = 10.0;
      w[other] = aqform[other] ? 100.0 : 10.0;
      if (is_named(pb, "SULFURELAQ")) {
        w[pb] = 500.0;
        w[pa] = 50.0;
      }
      if (is_named(pa, "H2O") && w[pa] < 50.0 && data::CENGIN.IWATPR > 0) {
        w[pa] = 50.0;
        w[pb] = 75.0;
      }
    }
    if (g[pa] == 2 || g[pb] == 2) {
      const int lead = g[pa] == 2 ? pa : pb, other = lead == pa ? pb : pa;
      // Same scheme for the second liquid, with columns shifted by c and the pair's other
      // coefficient.
      add_row(c + lead, p.c2, c + other);
      w[c + other] = 100.0;
      w[c + lead] = 10.0;
      if (is_named(pb, "SULFURELAQ")) {
        w[c + pb] = 500.0;
        w[c + pa] = 50.0;
      }
    }
  }

  // The program: materials in both liquids, one charge row per liquid, the pair rows.
  const int np = mat.size(), nr = static_cast<int>(rows.size());
  // With 4 materials, 3 candidates and 2 pair rows this is 8 rows by 6 columns.
  const int m = np + 2 + nr, n = 2 * c;
  base::Array<double, 2> A(m, std::max(n, 1));
  base::Array<double, 1> rhs(m), cost(std::max(n, 1)), x(std::max(n, 1));
  base::Array<int, 1> type(m);
  for (int k = 1; k <= c; ++k) {
    const int j = cand[k - 1];
    // Both columns of a species enter the same material rows, so the liquids share one total,
    // while separate charge rows make each neutral by itself.
    lpstart::add_materials(mat, j, A, k);
    lpstart::add_materials(mat, j, A, c + k);
    A(np + 1, k) = data::CSOL2F.ZERM(j);
    A(np + 2, c + k) = data::CSOL2F.ZERM(j);
  }
  for (int r = 1; r <= nr; ++r) {
    for (int col = 1; col <= n; ++col) A(np + 2 + r, col) = rows[r - 1].v[col];
    type(np + 2 + r) = -1;
  }
  for (int r = 1; r <= np; ++r) rhs(r) = mat.total[r - 1];
  for (int k = 1; k <= n; ++k) cost(k) = w[k];
  int status = 0;
  LPSUBI(m, n, type.ref(), cost.ref(), A.ref(), rhs.ref(), x.ref(), status);

  // Ungrouped species are left out because their division is derived from these sums.
  auto sums = [&](double& s1, double& s2) {
    s1 = s2 = 0.0;
    for (int k = 1; k <= c; ++k)
      if (g[k] > 0) {
        s1 += x(k);
        s2 += x(c + k);
      }
  };
  double s1, s2;
  sums(s1, s2);
  // Rescues an empty first liquid by moving a tenth of the first candidate's amount over. This
  // helps only if that candidate is in a group; otherwise the sums do not change and the error
  // return follows.
  if (s1 <= 0.0 && VALI(1) > 0.0 && c >= 1 && x(c + 1) > 0.0) {
    const double v = x(c + 1);
    x(1) = 0.1 * v;
    x(c + 1) = 0.9 * v;
    sums(s1, s2);
  }
  if (s1 <= 0.0 || s2 <= 0.0) {
    IERR = 1;
    return;
  }
  // With sums 3 and 1 the ratio is 0.75, so an ungrouped total of 0.4 is split into 0.3 and 0.1.
  const double ratio = s1 / (s1 + s2);
  for (int k = 1; k <= c; ++k) {
    if (g[k] == 0) {
      const double t = x(k) + x(c + k);
      x(k) = ratio * t;
      x(c + k) = (1.0 - ratio) * t;
    }
    if (x(k) <= 0.0) x(k) = 1e-10;
    if (x(c + k) <= 0.0) x(c + k) = 1e-10;
  }
  for (int j = 1; j <= nu; ++j) X(j) = X2(j) = 0.0;
  for (int k = 1; k <= c; ++k) {
    const int j = cand[k - 1];
    X(j) = x(k);
    // With IMODSW at 1 the second liquid holds no ions, overriding the 1e-10 floor.
    X2(j) = (data::CUNTHM.IMODSW == 1 && e.IION(j) > 0) ? 0.0 : x(c + k);
  }

  // With scarce water the order of the liquids is checked by their share of kind 1 species. Shares
  // of 0.6 and 0.1 swap the liquids; 0.15 and 0 do not, being under the 0.2 threshold.
  if (scarce) {
    double t1 = 0.0, t2 = 0.0;
    for (int j = 1; j <= nu; ++j) {
      t1 += X(j);
      t2 += X2(j);
    }
    if (t1 <= 0.0) t1 = 1.0;
    if (t2 <= 0.0) t2 = 1.0;
    double h1 = 0.0, h2 = 0.0;
    for (int j = 1; j <= nu; ++j) {
      if (e.IAQ(j) <= 0) continue;
      int kind = 0;
      CKOIL2(j, kind);
      if (kind != 1) continue;
      h1 += X(j) / t1;
      h2 += X2(j) / t2;
    }
    if (h2 < h1 && h1 > static_cast<double>(0.2f))
      for (int j = 1; j <= nu; ++j) std::swap(X(j), X2(j));
  }
}

}  // namespace elec
