// Fixture of the sublimation tests: ammonium chloride, NH4Cl(s) = NH3(g) + HCl(g), made by hand
// in the engine storage: water, the vapour species NH3VAP and HCLVAP, the solid NH4CLPPT, the
// input species NH3IN, HCLIN and NH4CLIN with their materials (N, H, Cl, O), an ideal vapour and
// the named variables the sub-solver writes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"

namespace subltest {

using namespace data;

enum Material { kN = 1, kH = 2, kCl = 3, kO = 4 };
using Composition = std::vector<std::pair<int, double>>;

// The storage, switches and variables shared by the sublimation models.
class Model : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    CSOL127.MSEFRAME = 1;  // solids take part
    CENGIN.ISRKON = 0;     // ideal vapour
    CENGIN.NSOLLS = 0;
    for (const char* n : {"T", "PT", "V", "YNH3", "LYNH3", "YHCL", "LYHCL", "NH4CLPPT", "SOLMOL", "VOL", "VOLVAP", "ZCOMP",
                          "ENTHALPY", "ENTHAV", "I", "LIQMOL"})
      var(n, 0.0, 2);
    CSETUP.NTPTR = elec::IVQT("T");
    CSETUP.NPTPTR = elec::IVQT("PT");
    CSETUP.NVPTR = elec::IVQT("V");
  }

  // A species with its class marker (the column where "VAP" or "PPT" starts) and materials.
  int add(const std::string& name, const Composition& c) {
    const int i = species(name, 0);
    auto& e = CSOL2E;
    e.IVAP(i) = e.IPPT(i) = e.IDOT(i) = 0;
    if (const auto p = name.find("VAP"); p != std::string::npos) e.IVAP(i) = static_cast<int>(p) + 1;
    if (const auto p = name.find("PPT"); p != std::string::npos) e.IPPT(i) = static_cast<int>(p) + 1;
    if (name.find('.') != std::string::npos) e.IDOT(i) = static_cast<int>(name.find('.')) + 1;
    for (int k = 1; k <= 10; ++k) CSOL2A.NCUMP(k, i) = 0, CSOL2A.CROMP(k, i) = 0.0;
    for (std::size_t k = 0; k < c.size(); ++k) {
      CSOL2A.NCUMP(static_cast<int>(k) + 1, i) = c[k].first;
      CSOL2A.CROMP(static_cast<int>(k) + 1, i) = c[k].second;
    }
    return i;
  }
  int input(const std::string& name, const Composition& c) {
    const int j = ++CSOL2A.NI;
    CSOL2J.SPNAME(j) = name;
    for (int k = 1; k <= 10; ++k) CSOL2A.NICUMP(k, j) = 0, CSOL2A.CIROMP(k, j) = 0.0;
    for (std::size_t k = 0; k < c.size(); ++k) {
      CSOL2A.NICUMP(static_cast<int>(k) + 1, j) = c[k].first;
      CSOL2A.CIROMP(static_cast<int>(k) + 1, j) = c[k].second;
    }
    return j;
  }
  // Builds the reactions for the feed x (one amount per input species).
  std::vector<double> build(std::vector<double> x, double T = 298.15) {
    elec::SUBLEQN(T, static_cast<int>(x.size()), {x.data(), static_cast<int>(x.size())});
    return x;
  }
  // K of the single built reaction.
  static void set_k(double k) {
    CSOL139.SUBKVL.reset();
    CSOL139.SUBKVL.allocate(1);
    CSOL139.SUBKVL(1) = k;
  }
  // SUBLSLV at 298.15 K from the vapour mole fractions yv and species amounts z; its status.
  static int solve_at(double& P, double& V, std::vector<double>& yv, std::vector<double>& z) {
    int status = -1;
    elec::SUBLSLV(298.15, P, V, {yv.data(), static_cast<int>(yv.size())}, {z.data(), static_cast<int>(z.size())},
                  status);
    return status;
  }
  static double& saved(int i) { return CTRA2A.BSTSAV(i); }
  static double& saved_pressure() { return CTRA2A.BSTSAV(PROBQO.MAXSPE + 2); }
  static double& saved_vapour() { return CTRA2A.BSTSAV(PROBQO.MAXSPE + 3); }
  // True when species i is in the sublimation set.
  static bool in_set(int i) {
    for (int k = 1; k <= CSOL139.NSUBSPE; ++k)
      if (CSOL139.SUBSPE(k) == i) return true;
    return false;
  }
};

class Ammonium : public Model {
 protected:
  void SetUp() override {
    Model::SetUp();
    add("H2O", {{kH, 2}, {kO, 1}});
    nh3_ = add("NH3VAP", {{kN, 1}, {kH, 3}});
    hcl_ = add("HCLVAP", {{kH, 1}, {kCl, 1}});
    solid_ = add("NH4CLPPT", {{kN, 1}, {kH, 4}, {kCl, 1}});
    CSOL2A.NP = 2;
    input("NH3IN", {{kN, 1}, {kH, 3}});
    input("HCLIN", {{kH, 1}, {kCl, 1}});
    input("NH4CLIN", {{kN, 1}, {kH, 4}, {kCl, 1}});
  }
  int nh3_ = 0, hcl_ = 0, solid_ = 0;
};

}  // namespace subltest
