#include "thermo/gibbs.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/stdstate.hpp"
#include "thermo/vars.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

constexpr double kR = 1.9872;

bool marked(const base::Array<int, 1>& m, int s) {
  return m.allocated() && s >= 1 && s <= m.size() && m(s) >= 1;
}

// Gauss-Jordan reduction of the NROW x (M + 1) matrix A (column M + 1 the right-hand side),
// the columns taken in the order ORDER(1..M) with partial pivoting (pivots above 1e-10 held
// in single precision); ORDER(c) returns the pivot row of column c, 0 when it has none.
// Same contract as the numerical kernels' SIMEQ9, which replaces it when both meet.
void simeq9(int NROW, int M, std::vector<int>& ORDER, std::vector<std::vector<double>>& A) {
  constexpr double kPiv = 1.000000013351432e-10;
  std::vector<char> used(static_cast<std::size_t>(NROW) + 1, 0);
  std::vector<int> piv(static_cast<std::size_t>(M) + 1, 0);
  for (int u = 1; u <= M; ++u) {
    const int col = ORDER[static_cast<std::size_t>(u)];
    if (col < 1 || col > M || piv[static_cast<std::size_t>(col)] > 0) continue;
    int p = 0;
    double best = -1.0;
    for (int r = 1; r <= NROW; ++r) {
      if (used[static_cast<std::size_t>(r)]) continue;
      const double v = std::fabs(A[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)]);
      if (v > best) {
        best = v;
        p = r;
      }
    }
    if (p == 0 || !(best > kPiv)) continue;
    used[static_cast<std::size_t>(p)] = 1;
    piv[static_cast<std::size_t>(col)] = p;
    auto& rp = A[static_cast<std::size_t>(p)];
    for (int r = 1; r <= NROW; ++r) {
      if (r == p) continue;
      auto& rr = A[static_cast<std::size_t>(r)];
      const double f = rr[static_cast<std::size_t>(col)] / rp[static_cast<std::size_t>(col)];
      if (f == 0.0) continue;
      for (int c = 1; c <= M + 1; ++c) rr[static_cast<std::size_t>(c)] -= f * rp[static_cast<std::size_t>(c)];
    }
    const double d = rp[static_cast<std::size_t>(col)];
    for (int c = 1; c <= M + 1; ++c) rp[static_cast<std::size_t>(c)] /= d;
  }
  for (int c = 1; c <= M; ++c) ORDER[static_cast<std::size_t>(c)] = piv[static_cast<std::size_t>(c)];
}

// First species whose 16-character name equals characters 2 to 16 of a reaction name.
int named_species(std::string_view rxname) {
  const auto& vn = data::CSOL2J.VNAME;
  const std::string_view stem = rxname.substr(1, 15);
  for (int j = 1; j <= data::CSOL2A.NU && j <= vn.size(); ++j)
    if (base::eq_padded(vn(j).view(), stem)) return j;
  return 0;
}

// Gibbs energies of all species that satisfy the rows of A (one per reaction: sum of signed
// coefficient times G = the reaction's Gibbs energy in column NU + 1), the species in the
// order IB eliminated first; species without a pivot keep their standard Gibbs energy.
void solve_species(int nrow, std::vector<int>& ib, std::vector<std::vector<double>>& A, double T,
                   double P, std::vector<double>& gs) {
  const int nu = data::CSOL2A.NU;
  simeq9(nrow, nu, ib, A);
  for (int j = 1; j <= nu; ++j)
    if (ib[static_cast<std::size_t>(j)] < 1) gs[static_cast<std::size_t>(j)] = HGIBB(j, 0, T, P);
  for (int j = 1; j <= nu; ++j) {
    const int r = ib[static_cast<std::size_t>(j)];
    if (r <= 0) continue;
    const auto& row = A[static_cast<std::size_t>(r)];
    double s = row[static_cast<std::size_t>(nu) + 1];
    for (int k = 1; k <= nu; ++k)
      if (k != j) s -= row[static_cast<std::size_t>(k)] * gs[static_cast<std::size_t>(k)];
    gs[static_cast<std::size_t>(j)] = s / row[static_cast<std::size_t>(j)];
  }
}

// Order list: the listed species first, then every other species in index order.
void complete_order(std::vector<int>& ib, int& n) {
  const int nu = data::CSOL2A.NU;
  for (int j = 1; j <= nu; ++j)
    if (std::find(ib.begin() + 1, ib.begin() + 1 + n, j) == ib.begin() + 1 + n) ib[static_cast<std::size_t>(++n)] = j;
}

// Row of reaction i of the current set: signed coefficients per species.
void reaction_row(int i, std::vector<double>& row) {
  const auto& isp = data::CSOL2C.IRXSP;
  const auto& cof = data::CSOL2C.RXCOF;
  const int nleft = data::CSOL2F.NLEFT(i);
  for (int s = 1; s <= 10; ++s) {
    const int m = isp(s, i);
    if (m > 0) row[static_cast<std::size_t>(m)] = s > nleft ? cof(s, i) : -cof(s, i);
  }
}

}  // namespace

double HGIBB(int ISPEC, int /*IKIND*/, double T, double P) {
  const auto& e = data::CSOL2E;
  const auto& h = data::CSOL2F.HKF;
  const int i = ISPEC;
  if (marked(e.IVAP, i))
    return stdstate::vapour_g(T, h(1, i), h(2, i), h(3, i), h(4, i), h(5, i), h(12, i), h(11, i));
  if (marked(e.IPPT, i) || marked(e.IDOT, i)) return stdstate::solid_g(i, T, P);
  if (marked(e.ILT, i))
    return stdstate::correlated_g(h(1, i), h(2, i), h(3, i), h(4, i), h(5, i), h(6, i));
  if (i == 1) {
    double g = 0.0, hw = 0.0, vw = 0.0;
    QOHGKWX(T, 1.01325 * P, g, hw, vw);
    return g;
  }
  return stdstate::aqueous_g(i, T, 1.01325 * P);
}

void KVALALT(double T, double P) {
  const int nk = data::CSOL2A.NK, nu = data::CSOL2A.NU, nka = data::CSOL2A.NKA;
  auto& akv = data::CSOL2B.AKV;
  std::vector<std::vector<double>> A(static_cast<std::size_t>(nk) + 1,
                                     std::vector<double>(static_cast<std::size_t>(nu) + 2, 0.0));
  std::vector<int> ib(static_cast<std::size_t>(nu) + 2, 0);
  int n = 0;
  for (int i = 1; i <= nk; ++i) {
    const int j = named_species(data::CSOL2J.AKNAMEO(i).view());
    if (j > 0) ib[static_cast<std::size_t>(++n)] = j;
  }
  complete_order(ib, n);
  const auto& isp = data::CSOL2C.IRXSPO;
  const auto& cof = data::CSOL2C.RXCOFO;
  for (int i = 1; i <= nk; ++i) {
    auto& row = A[static_cast<std::size_t>(i)];
    const int nleft = data::CSOL2F.NLEFTO(i);
    for (int s = 1; s <= 10; ++s) {
      const int m = isp(s, i);
      if (m > 0) row[static_cast<std::size_t>(m)] = s > nleft ? cof(s, i) : -cof(s, i);
    }
    row[static_cast<std::size_t>(nu) + 1] = -akv(i) * kR * T;
  }
  std::vector<double> gs(static_cast<std::size_t>(nu) + 1, 0.0);
  solve_species(nk, ib, A, T, P, gs);
  akv.fill(0.0);
  for (int i = 1; i <= nka; ++i) {
    std::vector<double> row(static_cast<std::size_t>(nu) + 1, 0.0);
    reaction_row(i, row);
    double dg = 0.0;
    for (int m = 1; m <= nu; ++m) dg += row[static_cast<std::size_t>(m)] * gs[static_cast<std::size_t>(m)];
    akv(i) = -dg / (T * kR);
  }
}

void GIBB1(double T, double P, base::ArrayRef<double, 1> G) {
  const int nk = data::CSOL2A.NK, nu = data::CSOL2A.NU, nka = data::CSOL2A.NKA;
  for (int j = 1; j <= nu; ++j) G(j) = 0.0;
  QOKCALC(nk, T, P);
  // One row per current reaction: the current set may hold more reactions than were read.
  const int nrow = std::max(nk, nka);
  std::vector<std::vector<double>> A(static_cast<std::size_t>(nrow) + 1,
                                     std::vector<double>(static_cast<std::size_t>(nu) + 2, 0.0));
  std::vector<int> ib(static_cast<std::size_t>(nu) + 2, 0);
  int n = 0;
  auto add = [&](int j) {
    if (j > 0 && std::find(ib.begin() + 1, ib.begin() + 1 + n, j) == ib.begin() + 1 + n)
      ib[static_cast<std::size_t>(++n)] = j;
  };
  for (int i = 1; i <= nk; ++i) add(named_species(data::CSOL2J.AKNAMEO(i).view()));
  for (int i = 1; i <= nka; ++i) add(named_species(data::CSOL2J.AKNAME(i).view()));
  complete_order(ib, n);
  const auto& akv = data::CSOL2B.AKV;
  for (int i = 1; i <= nka; ++i) {
    auto& row = A[static_cast<std::size_t>(i)];
    reaction_row(i, row);
    row[static_cast<std::size_t>(nu) + 1] = -akv(i) * kR * T;
  }
  std::vector<double> gs(static_cast<std::size_t>(nu) + 1, 0.0);
  solve_species(nka, ib, A, T, P, gs);
  for (int j = 1; j <= nu; ++j) G(j) = gs[static_cast<std::size_t>(j)];
}

double ORP(double T, double P) {
  const auto& u = data::CUNTHM;
  const int h2 = u.IH2AQ, hion = data::CSOL2E.NHION;
  if (h2 < 1 || u.IREDOX < 1) return 0.0;
  const auto& lx = data::CSOL5E.LNXVAR;
  const auto& lg = data::CSOL5E.LNGVAR;
  auto x = [&](int k) { return vars::value(lx(k)); };
  auto g = [&](int k) { return vars::value(lg(k)); };
  auto absent = [&](int k) { return std::fabs(x(k) + 300.0) <= 0.001; };
  if (absent(1) || absent(hion) || absent(h2)) return 0.0;
  const double gh = HGIBB(hion, 0, T, P), g2 = HGIBB(h2, 0, T, P);
  const double lah = x(hion) + g(hion), la2 = x(h2) + g(h2);
  if (data::CSOL2J.VNAME(hion) == "H3OION") {
    const double gw = HGIBB(1, 0, T, P), law = x(1) + g(1);
    return 0.5 * (2.0 * gh - g2 - 2.0 * gw) / 23060.364 +
           0.5 * (T / 11604.608) * (2.0 * lah - la2 - 2.0 * law);
  }
  return 0.5 * (2.0 * gh - g2) / 23060.364 + 0.5 * (T / 11604.608) * (2.0 * lah - la2);
}

}  // namespace elec
