// The SPANAL double: identity maps of the reduced system and the Newton matrix by perturbation.
#include "solver/spanal_double.hpp"

#include "data/records.hpp"
#include "solver/solver.hpp"

namespace solvertest {

std::vector<int>& spanal_calls() {
  static std::vector<int> calls;
  return calls;
}

std::function<void(int, int&)>& spanal_hook() {
  static std::function<void(int, int&)> hook;
  return hook;
}

}  // namespace solvertest

namespace elec {

void SPANAL(int INUMER, int& N) {
  solvertest::spanal_calls().push_back(INUMER);
  if (solvertest::spanal_hook()) {
    solvertest::spanal_hook()(INUMER, N);
    return;
  }
  const auto& m = data::CSOL3M;
  auto& rev = data::CSOL64;
  const int rows = m.NADIR(11, 2), n = m.NADIR(1, 2);
  for (int l = 1; l <= rev.IMARK1.size(); ++l) rev.IMARK1(l) = l <= rows ? l : 0;
  for (int u = 1; u <= rev.IMARK2.size(); ++u) rev.IMARK2(u) = u <= n ? u : 0;
  data::CENGIN.NAREMV = 0;
  N = rows;
  SPPERT(N);
}

}  // namespace elec
