// Fixture of the tests of the branch without water: the equation-of-state storage with water
// vapour and n-butane as the vapour-phase species (water first), the liquid species H2O and
// C4H10AQ, a solid NACLPPT, the input species H2OIN, C4H10IN and NACLIN, and the named
// variables the branch writes.
#pragma once

#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos/eos_fixture.hpp"
#include "services/names.hpp"
#include "thermo/vars.hpp"

namespace eos_test {

class NonaqueousFixture : public EosFixture {
 protected:
  void SetUp() override {
    EosFixture::SetUp();
    using namespace data;
    species({kWater, kButane});  // H2O, H2OVAP, C4H10VAP
    CSOL2A.NNV = 2;
    auto& a = CSOL2A;
    CSOL2J.VNAME(++a.NU) = "C4H10AQ";
    CSOL2E.IAQ(a.NU) = 6;
    CSOL2J.VNAME(++a.NU) = "NACLPPT";
    CSOL2E.IPPT(a.NU) = 5;
    CSOL2E.IVAP(2) = 4;
    CSOL2E.IVAP(3) = 6;
    CSOL2F.AMWSPE(1) = 18.01534;
    CSOL2F.AMWSPE(2) = 18.01534;
    CSOL2F.AMWSPE(3) = 58.1222;
    CSOL2F.AMWSPE(4) = 58.1222;
    CSOL3L.N(1) = 0;
    for (const char* n : {"T", "PT", "V", "TOTO", "VOL", "VOLVAP", "ENTHALPY", "ENTHAV", "ENTHAL2", "YH2O",
                          "YC4H10", "LYC4H10", "AYC4H10", "C4H10AQ", "LC4H10AQ", "AC4H10AQ", "LIQMOL"})
      var(n, -7.0);
    var("ZCOMP", 1.0);
    CSETUP.NTPTR = elec::IVQT("T");
    CSETUP.NPTPTR = elec::IVQT("PT");
    CSETUP.NVPTR = elec::IVQT("V");
    CSETUP.NZCPT = elec::IVQT("ZCOMP");
    const char* inputs[] = {"H2OIN", "C4H10IN", "NACLIN"};
    const double mw[] = {18.01534, 58.1222, 58.443};
    for (int i = 1; i <= 3; ++i) {
      CSOL2J.SPNAME(i) = inputs[i - 1];
      CSOL2F.AMWIN(i) = mw[i - 1];
      CENGIN.INFVAR(i) = var(inputs[i - 1], 0.0);
    }
    CSOL2A.NI = 3;
    for (int s = 1; s <= 12; ++s) CTRA2A.IGC(s) = (s - 1) * 100;
  }

  // A named variable with a value slot of its own.
  int var(const std::string& name, double value) {
    auto& l = data::CSOL3L;
    const int n = ++l.N(1);
    data::CSOL3B.NAMEV(n) = name;
    l.KV(5, n) = 2;
    l.KV(8, n) = n;
    l.AV(n) = value;
    return n;
  }
  double value(const std::string& name) const { return elec::vars::value(elec::IVQT(name)); }
};

// SRK vapour pressure of n-butane at 25 C (bar) with the critical data of the fixture.
inline constexpr double kButaneVapourPressureBar = 2.432;

}  // namespace eos_test
