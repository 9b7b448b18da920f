// A three-species mixed-solvent model for the special standard-state path: 1 H2O, 2 ETOHVAP
// (the one vapour-phase species), 3 ETOHAQ with an MSESST row (heat-capacity polynomial,
// matching point) and reference values in its HKF columns.
#pragma once

#include "data/records.hpp"
#include "model_fixture.hpp"
#include "thermo/hkf.hpp"
#include "thermo/stdstate.hpp"

namespace thermo_test {

class SpecialStates : public ModelFixture {
 protected:
  static constexpr int kSpec = 3;
  void SetUp() override {
    ModelFixture::SetUp();
    make_model(3, 1);
    data::CSOL2A.NP = 1;
    data::CSOL2J.VNAME(1) = "H2O";
    data::CSOL2J.VNAME(2) = "ETOHVAP";
    data::CSOL2J.VNAME(3) = "ETOHAQ";
    data::CSOL2E.IAQ(3) = 5;
    data::CSOL2E.IVAP(2) = 5;
    auto& u = data::CUNTHM;
    u.IMODTYP = 1;
    u.IMODSS = 1;
    u.NMSESS = 1;
    fresh(data::CSOL128A.MSESST, 8, 2);
    fresh(data::CSOL128A.MSESTL, 2);
    fresh(data::CSOL18.TMAXSP, 3);
    row(0.0, 0.0, 0.0, 0.0, 0.0);
    // Reference values: G_r, H_r = G_r + Tr S_r, S_r (cal/mol, cal/(mol K)).
    reference(-43330.0, 35.0);
  }
  void TearDown() override {
    data::CSOL128A.MSESST.reset();
    data::CSOL128A.MSESTL.reset();
    data::CSOL18.TMAXSP.reset();
    data::CMSE16.IMSEB.reset();
    data::CSOL2G.VPCOEF.reset();
    data::CSOL2G.IVPFLG.reset();
    data::CSOL2G.CRITSP.reset();
    data::CSOL147.LDENC.reset();
    data::CMSE17.EXHMSE.reset();
    data::CMSE17.EXGMSE.reset();
    data::CUNTHM.NMSESS = 0;
    data::CENGIN.IGMSE = 0;
    ModelFixture::TearDown();
  }
  // The species' heat-capacity polynomial c1..c5 and matching point.
  void row(double c1, double c2, double c3, double c4, double c5, double tstar = 0.0, double hstar = 0.0) {
    auto& r = data::CSOL128A.MSESST;
    r(1, 1) = kSpec;
    r(2, 1) = c1, r(3, 1) = c2, r(4, 1) = c3, r(5, 1) = c4, r(6, 1) = c5;
    r(7, 1) = tstar, r(8, 1) = hstar;
  }
  void reference(double gr, double sr, double hr_offset = 0.0) {
    auto& h = data::CSOL2F.HKF;
    h(8, kSpec) = gr;
    h(9, kSpec) = sr;
    h(10, kSpec) = gr + 298.15 * sr + hr_offset;
  }
  // Property ICODE (result entry of the work vector) of the special species at T, P.
  static double prop(double T, double P, int code) {
    static constexpr int where[7] = {0, 0, 11, 12, 15, 14, 13};
    elec::stdstate::load_hkf_record(kSpec);
    elec::QOHKFX(0.0, 0.0, 1, kSpec);
    elec::QOHKFX(T, P, code, kSpec);
    return data::CSOL18.WHKF(where[code]);
  }
};

}  // namespace thermo_test
