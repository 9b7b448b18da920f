#include "thermo/gibbs.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "numerics/dense_solvers.hpp"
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
void solve_species(int lda, int nrow, base::Array<int, 1>& ib, base::Array<double, 2>& A,
                   double T, double P, std::vector<double>& gs) {
  const int nu = data::CSOL2A.NU;
  int ierr = 0;
  SIMEQ9(lda, nu + 1, nrow, nu, ib.ref(), A.ref(), ierr);
  for (int j = 1; j <= nu; ++j)
    if (ib(j) < 1) gs[static_cast<std::size_t>(j)] = HGIBB(j, 0, T, P);
  for (int j = 1; j <= nu; ++j) {
    const int r = ib(j);
    if (r <= 0) continue;
    double s = A(r, nu + 1);
    for (int k = 1; k <= nu; ++k)
      if (k != j) s -= A(r, k) * gs[static_cast<std::size_t>(k)];
    gs[static_cast<std::size_t>(j)] = s / A(r, j);
  }
}

// Appends species j to the order list unless it is there already.
void add_once(base::Array<int, 1>& ib, int& n, int j) {
  if (j < 1) return;
  for (int k = 1; k <= n; ++k)
    if (ib(k) == j) return;
  ib(++n) = j;
}

// Row r of A from current reaction i: the signed coefficient of each participant.
void reaction_row(int i, base::Array<double, 2>& A, int r) {
  const auto& isp = data::CSOL2C.IRXSP;
  const auto& cof = data::CSOL2C.RXCOF;
  const int nleft = data::CSOL2F.NLEFT(i);
  for (int s = 1; s <= 10; ++s) {
    const int m = isp(s, i);
    if (m > 0) A(r, m) = s > nleft ? cof(s, i) : -cof(s, i);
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
  base::Array<double, 2> A(std::max(nk, 1), nu + 1);
  base::Array<int, 1> ib(nu + 1);
  int n = 0;
  // A species named by two read reactions enters the order list once: a repeated entry would
  // ask the elimination to pivot the same column twice and push the last species off the list.
  for (int i = 1; i <= nk; ++i) add_once(ib, n, named_species(data::CSOL2J.AKNAMEO(i).view()));
  for (int j = 1; j <= nu; ++j) add_once(ib, n, j);
  const auto& isp = data::CSOL2C.IRXSPO;
  const auto& cof = data::CSOL2C.RXCOFO;
  for (int i = 1; i <= nk; ++i) {
    const int nleft = data::CSOL2F.NLEFTO(i);
    for (int s = 1; s <= 10; ++s) {
      const int m = isp(s, i);
      if (m > 0) A(i, m) = s > nleft ? cof(s, i) : -cof(s, i);
    }
    A(i, nu + 1) = -akv(i) * kR * T;
  }
  std::vector<double> gs(static_cast<std::size_t>(nu) + 1, 0.0);
  solve_species(std::max(nk, 1), nk, ib, A, T, P, gs);
  akv.fill(0.0);
  for (int i = 1; i <= nka; ++i) {
    const int nleft = data::CSOL2F.NLEFT(i);
    double dg = 0.0;
    for (int s = 1; s <= 10; ++s) {
      const int m = data::CSOL2C.IRXSP(s, i);
      if (m > 0)
        dg += (s > nleft ? 1.0 : -1.0) * data::CSOL2C.RXCOF(s, i) * gs[static_cast<std::size_t>(m)];
    }
    akv(i) = -dg / (T * kR);
  }
}

void GIBB1(double T, double P, base::ArrayRef<double, 1> G) {
  const int nk = data::CSOL2A.NK, nu = data::CSOL2A.NU, nka = data::CSOL2A.NKA;
  for (int j = 1; j <= nu; ++j) G(j) = 0.0;
  QOKCALC(nk, T, P);
  // One row per current reaction: the current set may hold more reactions than were read.
  const int lda = std::max({nk, nka, 1});
  base::Array<double, 2> A(lda, nu + 1);
  base::Array<int, 1> ib(nu + 1);
  int n = 0;
  // Each species enters the order list once, however many read or current reactions name it,
  // so that every column is offered for elimination exactly once.
  for (int i = 1; i <= nk; ++i) add_once(ib, n, named_species(data::CSOL2J.AKNAMEO(i).view()));
  for (int i = 1; i <= nka; ++i) add_once(ib, n, named_species(data::CSOL2J.AKNAME(i).view()));
  for (int j = 1; j <= nu; ++j) add_once(ib, n, j);
  const auto& akv = data::CSOL2B.AKV;
  for (int i = 1; i <= nka; ++i) {
    reaction_row(i, A, i);
    A(i, nu + 1) = -akv(i) * kR * T;
  }
  std::vector<double> gs(static_cast<std::size_t>(nu) + 1, 0.0);
  solve_species(lda, nka, ib, A, T, P, gs);
  for (int j = 1; j <= nu; ++j) G(j) = gs[static_cast<std::size_t>(j)];
}

double ORP(double T, double P) {
  const auto& u = data::CUNTHM;
  const int h2 = u.IH2AQ, hion = data::CSOL2E.NHION;
  // Only a redox model (one whose material merge list is not empty) has a potential.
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
