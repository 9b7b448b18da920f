// The vapour association model behind the interface of a vapour call of SRKF.
#include <algorithm>

#include "data/records.hpp"
#include "eos/eos.hpp"

namespace elec {

void NAKAZ(double T, double P, base::ArrayRef<const double, 1> Y, base::ArrayRef<double, 1> PHI, double& Z,
           double& HDEP, int& IERR) {
  IERR = 0;
  HDEP = 0.0;
  auto& kij = data::CSOL2D.A8;
  const int n = std::min<int>({data::CSOL2A.NNV, static_cast<int>(kij.extent(1)), static_cast<int>(kij.extent(2))});
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) kij(j, i) = kij(i, j);
  NAKA(T, P, Z, Y, IERR);
  const auto& phi = data::CSOL2D.A14;
  const int m = std::min<int>(static_cast<int>(PHI.size()), static_cast<int>(phi.size()));
  for (int k = 1; k <= m; ++k) PHI(k) = phi(k);
}

}  // namespace elec
