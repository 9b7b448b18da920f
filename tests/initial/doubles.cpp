#include "doubles.hpp"

#include <cctype>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "engine/engine.hpp"
#include "initial/initial.hpp"
#include "phases/phases.hpp"

namespace elec {

namespace {
// "C", one or two digits, "H", one or two digits.
bool cnhm(std::string_view s) {
  std::size_t k = 0;
  auto digits = [&]() {
    std::size_t n = 0;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k, ++n;
    return n >= 1 && n <= 2;
  };
  if (s.empty() || s[k++] != 'C' || !digits()) return false;
  if (k >= s.size() || s[k++] != 'H' || !digits()) return false;
  return k == s.size();
}
}  // namespace

void CKOIL2(int I, int& IFLAG) {
  IFLAG = 0;
  const int at = data::CSOL2E.IAQ(I);
  if (at <= 0) return;
  const std::string name(data::CSOL2J.VNAME(I).view());
  const std::string stem = name.substr(0, static_cast<std::size_t>(at - 1));
  if (stem == "CH4" || cnhm(stem) || name.find('_') != std::string::npos) IFLAG = 1;
  if (data::CSOL2J.VNAME(I) == "CO2AQ") IFLAG = 2;
  if (data::CSOL2J.VNAME(I) == "H2SAQ") IFLAG = 3;
}

void STRGIB(double TC, double P, base::ArrayRef<double, 1> G) {
  doubles::strgib_tc = TC;
  doubles::strgib_p = P;
  for (int i = 1; i <= data::CSOL2A.NU; ++i)
    G(i) = i < static_cast<int>(doubles::gibbs.size()) ? doubles::gibbs[i] : 0.0;
}

}  // namespace elec

namespace elec {

// INITRES double: mode 1 writes residuals that are plain functions of the unknowns and phase
// totals, one per column of the reduced problem (see doubles.hpp).
void INITRES(int MODE, double, double, base::ArrayRef<double, 1>, int, int, int& ISTAT) {
  ISTAT = 0;
  ++doubles::initres_calls;
  if (MODE != 1) return;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  auto sq = [](double v) { return v * v; };
  for (int k = 1; k <= g.NUNKIN; ++k) w.RESIN(k) = sq(w.UNKIN(k)) + 3.0 * w.UNKIN(k);
  w.RESIN(g.NUNKIN + 1) = sq(g.AMLIQ) + g.ALNFIX * g.ALNFIX * g.ALNFIX;
  if (g.NEQIN >= g.NUNKIN + 2) w.RESIN(g.NUNKIN + 2) = sq(g.AMVAP);
  for (int k = 1; k <= g.NUNKIN; ++k)
    if (w.IUNL2(k) > 0) w.RESIN(g.NCOLPH + w.IUNL2(k)) = sq(w.UNKL2(k));
  if (g.NEQIN >= g.NCOLPH + g.NUNK2 + 1) w.RESIN(g.NCOLPH + g.NUNK2 + 1) = sq(g.AMORG);
}

}  // namespace elec
