// One call of an alloy family entry with its work arrays (two phase rows, six elements).
#pragma once

#include <array>

#include "alloys/alloys.hpp"

namespace alloys_test {

struct Family {
  elec::AlloyFamily* entry;
  int nel;
  std::array<double, 6> x{};
  std::array<double, 12> act{}, gel{};
  std::array<double, 6> gph{};
  std::array<elec::C20, 2> names;
  double pressure = 101325.0;
  void run(double T) {
    pressure = 101325.0;
    entry(base::ArrayRef<const double, 1>(x.data(), 6), base::ArrayRef<double, 2>(act.data(), 2, 6),
          base::ArrayRef<double, 2>(gel.data(), 2, 6), base::ArrayRef<double, 1>(gph.data(), 6), T, pressure, nel, 2,
          base::ArrayRef<elec::C20, 1>(names.data(), 2), 20);
  }
  // Activity and element Gibbs energy of element i in phase row `row`.
  double a(int row, int i) const { return act[static_cast<std::size_t>(row - 1 + 2 * (i - 1))]; }
  double g(int row, int i) const { return gel[static_cast<std::size_t>(row - 1 + 2 * (i - 1))]; }
};

}  // namespace alloys_test
