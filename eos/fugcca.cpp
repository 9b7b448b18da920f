// Second-virial vapour model: second virial coefficients correlated from pure-component
// parameters, the volume from the virial equation, the fugacity coefficients of the vapour
// of mole fractions Y at P (atm) and T (K) into CSOL2D.A7.
//
// Per-species parameters in CSOL2D: A3 a characteristic temperature q (K), A4 a factor s, A5 a
// volume r (cm3/mol), A6 a second characteristic temperature u (K), A1 the pair-mixing factor
// k. A species without q or r makes the vapour ideal.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "numerics/lapack.hpp"
#include "services/streams.hpp"

namespace elec {

void FUGCCA(double P, double T, base::ArrayRef<const double, 1> Y) {
  constexpr double R = 82.057;   // cm3 atm/(mol K)
  constexpr double RC = 1.9872;  // cal/(mol K)
  auto& d = data::CSOL2D;
  auto& phi = d.A7;
  for (int k = 1; k <= phi.size(); ++k) phi(k) = 1.0;
  const int n = std::min<int>({data::CSOL2A.NNV, static_cast<int>(Y.size()), static_cast<int>(phi.size())});
  if (n < 1 || !(P > 0.0) || !(T > 0.0)) return;
  for (int i = 1; i <= n; ++i)
    if (std::fabs(d.A3(i)) <= 1e-20 || std::fabs(d.A5(i)) <= 1e-20) return;

  const auto N = static_cast<std::size_t>(n);
  std::vector<double> eps(N), B(N * N);
  for (int i = 1; i <= n; ++i) {
    const double q = d.A3(i), r = d.A5(i);
    const double e = RC * q - d.A4(i) * q * (4.576 * std::log10(q) + 8.75);
    eps[static_cast<std::size_t>(i - 1)] = e;
    B[static_cast<std::size_t>((i - 1) * (n + 1))] =
        r - 3.06 * r * std::exp(-e / (RC * T) + 1.1 * e / (RC * d.A6(i)));
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const double ki = d.A1(i), kj = d.A1(j);
      const double ei = eps[static_cast<std::size_t>(i - 1)], ej = eps[static_cast<std::size_t>(j - 1)];
      const double eij = ((1.0 - ki) * ei + (1.0 - kj) * ej) / 2.0 - std::sqrt(std::max(0.0, ki * ei * kj * ej));
      const double uij = (std::sqrt(std::max(0.0, ki * kj)) + std::sqrt(std::max(0.0, (1.0 - ki) * (1.0 - kj)))) *
                         std::sqrt(std::max(0.0, d.A6(i) * d.A6(j)));
      const double rij = std::pow((std::cbrt(d.A5(i)) + std::cbrt(d.A5(j))) / 2.0, 3);
      const double bij = rij - 3.06 * rij * std::exp(-eij / (RC * T) + 1.1 * eij / (RC * uij) + 0.6931471805599453);
      B[static_cast<std::size_t>((i - 1) + (j - 1) * n)] = bij;
      B[static_cast<std::size_t>((j - 1) + (i - 1) * n)] = bij;
    }
  }
  std::vector<double> y(N);
  for (int k = 1; k <= n; ++k) y[static_cast<std::size_t>(k - 1)] = Y(k);
  double bmix = 0.0;
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = 0; j < N; ++j) bmix += y[i] * y[j] * B[i + j * N];
  if (!std::isfinite(bmix)) return;

  // Volume from P V^2/(R T) - V - Bmix = 0, Newton steps from the ideal-gas volume.
  const double rt = R * T;
  double V = rt / P;
  bool converged = false;
  for (int it = 1; it < 25; ++it) {
    const double g = P * V * V / rt - V - bmix;
    const double dg = 2.0 * P * V / rt - 1.0;
    if (dg == 0.0) break;
    const double dv = g / dg;
    V -= dv;
    if (std::fabs(dv / V) < 1e-5) {
      converged = true;
      break;
    }
  }
  const double Z = P * V / rt;
  if (!converged || !(Z > 0.0) || !std::isfinite(Z)) {
    if (data::CSERVS.IPROUE != 0) {
      auto& lb = data::CTRA2K.LINBUF;
      lb(1) = " THERE WAS NO CONVERGENCE AFTER 25 ITERATIONS IN FUGACITY COEFFICIENT ROUTINE";
      OUEWRITER(data::CSERVS.IOUTAG, lb.ref(), 1);
    }
    if (data::CSERVS.IPRTRM != 0)
      WRLINE("There was no convergence after 25 iterations in the fugacity coefficient routine.");
    return;
  }
  std::vector<double> s(N, 0.0);
  DGEMV('N', n, n, 1.0, B.data(), n, y.data(), 1, 0.0, s.data(), 1);
  const double lnz = std::log(Z);
  for (int k = 1; k <= n; ++k) phi(k) = std::exp(std::clamp(2.0 * s[static_cast<std::size_t>(k - 1)] / V - lnz, -700.0, 700.0));
}

}  // namespace elec
