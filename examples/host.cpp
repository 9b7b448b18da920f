// Calling the engine from a program of one's own (README: "Calling the engine from your own
// program"). Loads the shipped model h2o-nacl-halite from the working directory, solves water
// with 1 mol of NaCl at 25 C and 1 atm (function 1), then the NaCl inflow at which halite starts
// to form in that water (function 16), and reads a model variable (KORVAL) and two properties of
// that answer (EQPROP): its pH and the saturation ratio of halite.
#include <cstdio>
#include <string_view>
#include <vector>

#include "data/allocation.hpp"    // ALLELEC
#include "driver/engine_api.hpp"  // EQINIT, EQCALC, KORVAL, kStreamLen, kSpecVecLen
#include "eos/eos.hpp"            // EQPROP

int main() {
  using namespace elec;
  constexpr int N = 300;  // the engine's species and input-species maxima
  ALLELEC(0);
  int ni = 0, nu = 0, n3 = 0;
  std::vector<base::C16> innam(N), spnam(N), nam3(N);
  std::vector<int> itype(N), igc(12);
  std::vector<double> zchg(N);
  base::Array<int, 2> ici(10, N), ics(10, N);
  base::Array<double, 2> ci(10, N), cs(10, N);
  EQINIT("h2o-nacl-halite", ni, {innam.data(), N}, nu, {spnam.data(), N}, n3, {nam3.data(), N},
         {itype.data(), N}, {zchg.data(), N}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
  if (nu <= 0) return 1;  // not loaded: a line on standard error names the file and the cause
  auto number = [](const std::vector<base::C16>& names, int n, std::string_view name) {
    for (int i = 1; i <= n; ++i)
      if (names[i - 1].trimmed() == name) return i;
    return 0;
  };
  const int water = number(innam, ni, "H2OIN"), salt = number(innam, ni, "NACLIN");
  const int halite = number(spnam, nu, "NACLPPT");
  std::vector<double> fin(N), stream(kStreamLen), y(kSpecVecLen), act(N), scale(N), g(N), prop(N);
  std::vector<int> isol(N, 0);  // 0: each solid may form
  fin[water - 1] = 55.508;
  fin[salt - 1] = 1.0;
  double s1 = 0.0, s2 = 0.0, ph = 0.0;
  int ierr = 0, idx = 0, n = 0;
  auto eqcalc = [&](int ifunc) {
    EQCALC(ifunc, 0, 25.0, 1.0, {fin.data(), N}, s1, s2, 0.0, {isol.data(), N}, {stream.data(), kStreamLen},
           {y.data(), kSpecVecLen}, {act.data(), N}, {scale.data(), N}, {g.data(), N}, ierr);
  };
  eqcalc(1);
  KORVAL("PH", ph, idx);
  const double* liquid = &stream[igc[1] - 1];  // liquid[r] is row r of the liquid's block
  std::printf("function 1: IERR %d, pH %.4f, density %.5f g/cm3\n", ierr, ph, liquid[10] / (liquid[8] * 1e6));
  s1 = halite;  // function 16: the solid's species number,
  s2 = salt;    // and the number of the inflow that is adjusted
  eqcalc(16);
  const double T = y[N] - 273.15, P = y[N + 1];  // entries S+1 (K) and S+2 of the species vector
  std::printf("function 16: IERR %d, NaCl %.4f mol in %.3f mol of water at %.2f C\n", ierr, stream[igc[0] + salt - 1],
              stream[igc[0] + water - 1], T);
  KORVAL("PH", ph, idx);
  EQPROP(40, T, P, y.data(), n, prop.data(), ierr);
  std::printf("EQPROP 40: pH %.4f (KORVAL: %.4f)\n", prop[0], ph);
  EQPROP(54, T, P, y.data(), n, prop.data(), ierr);
  std::printf("EQPROP 54: saturation ratio of halite %.6f\n", prop[halite - 1]);
  return 0;
}
