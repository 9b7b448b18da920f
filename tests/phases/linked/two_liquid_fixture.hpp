// Hand-made mixed-solvent models for the two-liquid analysis: species with their classes,
// charges and compositions, the mixed-solvent positions, the mutual-solubility table and the
// vapour K variables; the activity model is the Margules double.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "amset_margules_double.hpp"
#include "phases/phase_fixture.hpp"
#include "services/streams.hpp"

namespace twoliq {

using namespace data;

enum Class { Water, Neutral, Ion, Vapour };

// Lines of the message file, through the host line callback.
inline std::vector<std::string>& captured() {
  static std::vector<std::string> lines;
  return lines;
}
inline int capture(int&, int&, const char* text, int len, int&) {
  std::string line(text, static_cast<std::size_t>(len));
  line.erase(line.find_last_not_of(' ') + 1);
  captured().push_back(line);
  return 1;
}

class Fixture : public phasetest::Fixture {
 protected:
  void SetUp() override {
    phasetest::Fixture::SetUp();
    amset_double::reset();
    PROBQO.NMSE = 0;
    CSOL2A.NP = 0;
    CENGIN.NSOLUB = 0;
    CENGIN.IABORT = 0;
    CENGIN.NERR = 0;
    captured().clear();
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    CSERVS.IPROUE = 0;
    phasetest::Fixture::TearDown();
  }
  // A model species with its class, charge and composition (code, coefficient); a mixed-
  // solvent species unless it is a vapour. Returns its number.
  int add(const std::string& name, Class c, double z = 0.0, std::vector<std::pair<int, double>> comp = {}) {
    const int i = ++CSOL2A.NU;
    CSOL2J.VNAME(i) = name;
    CSOL2F.ZERM(i) = z;
    if (c == Neutral) CSOL2E.IAQ(i) = 1;
    if (c == Ion) CSOL2E.IION(i) = 1;
    if (c == Vapour) {
      CSOL2E.IVAP(i) = 1;
      ++CSOL2A.NP;
    } else {
      const int k = ++PROBQO.NMSE;
      CMSE16.IMSEA(k) = i;
      CMSE16.IMSEB(i) = k;
    }
    for (std::size_t j = 0; j < comp.size(); ++j) {
      CSOL2A.NCOMP(static_cast<int>(j) + 1, i) = comp[j].first;
      CSOL2A.CROMP(static_cast<int>(j) + 1, i) = comp[j].second;
    }
    return i;
  }
  // A mutual-solubility entry: species I, its solubility (mol per mol water) and the water it
  // carries into the second liquid (mol per mol).
  void solubility(int i, double s, double w) {
    const int e = ++CENGIN.NSOLUB;
    CSOL128A.MSET3(1, e) = i;
    CSOL128A.MSET3(2, e) = s;
    CSOL128A.MSET3(3, e) = w;
  }
  static void print_on() {
    CSERVS.IPROUE = 1;
    CSERVS.IOUEUN = 0;
    captured().clear();
    elec::SET_FILEFCALL(capture);
  }
  // Water, water vapour, the solute's vapour and the neutral solute "SOLAQ" (codes 1 H, 2 O,
  // 3 C); the vapour K variables at LNK.
  void margules_binary(double lnk = std::log(4.0)) {
    add("H2O", Water, 0.0, {{1, 2.0}, {2, 1.0}});
    add("H2OVAP", Vapour);
    add("SOLVAP", Vapour);
    add("SOLAQ", Neutral, 0.0, {{3, 1.0}});
    var("KH2OVAP", lnk);
    var("KSOLVAP", lnk);
    // Critical data of the cubic equation of state: water, and n-hexane for the solute.
    const double crit[2][3] = {{647.096, 217.755, 0.3443}, {507.6, 29.85, 0.301}};
    for (int k = 1; k <= 2; ++k)
      for (int c = 1; c <= 3; ++c) CSOL2G.CRITSP(c, k) = crit[k - 1][c - 1];
    CSOL20.A3(1) = 0.0;
    CENGIN.ISRKON = 1;
  }
  // A solve of the binary: "T" 25 C and "PT" 1 atm (fixed), "V" (unknown, 0), "TOTO" 0,
  // "LIQMOL" 1 mol of equal water and solute, the first-liquid, second-liquid and vapour
  // fractions with their logarithms; the mixed-solvent model with the species switched on.
  void binary_solve(double lnk = std::log(4.0)) {
    margules_binary(lnk);
    solubility(4, 0.1, 0.1);
    CSETUP.NTPTR = var("T", 298.15, 2);
    CSETUP.NPTPTR = var("PT", 1.0, 2);
    CSETUP.NVPTR = var("V", 0.0, 1);
    CSETUP.NTOPT = var("TOTO", 0.0);
    CSETUP.NLIQPT = var("LIQMOL", 1.0);
    const int w = var("H2O", 0.5);
    var("LH2O", std::log(0.5));
    const int s = var("SOLAQ", 0.5);
    var("LSOLAQ", std::log(0.5));
    var("XH2OO", 0.25);
    var("LXH2OO", std::log(0.25));
    var("XSOLAQO", 0.75);
    var("LXSOLAQO", std::log(0.75));
    const int yw = var("YH2O", 0.5);
    var("LYH2O", std::log(0.5));
    const int ys = var("YSOL", 0.5);
    var("LYSOL", std::log(0.5));
    const int ivs[4] = {w, yw, ys, s};
    for (int i = 1; i <= 4; ++i) {
      CSOL5D.IVS(i) = ivs[i - 1];
      CSOL5H.ISPON(i) = 1;
      CSOL5N.ISPONO(i) = 1;
    }
    CSOL127.MSEFRAME = 1;
    CSETUP.VELIM = 0.0;
    CENGIN.SELIM = 1.0;
  }
  static std::vector<double> values() {
    const auto& av = CSOL3L.AV;
    return std::vector<double>(av.begin(), av.begin() + CSOL3L.N(1));
  }
};

}  // namespace twoliq
