// A shipped model set up at one point as the point set-up leaves it for the estimators: the
// vapour amount fixed at 1e-10 of the inflow and the pressure free (bubble point), the
// key-variable table, the material presence, the K values and parameters at the temperature,
// the reactions' activity factors at 1.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.hpp"
#include "doubles.hpp"
#include "functions/shipped.hpp"
#include "initial/initial.hpp"
#include "modelfile/fixture.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"

namespace shippedpoint {

inline int species(const char* name) {
  for (int j = 1; j <= data::CSOL2A.NU; ++j)
    if (data::CSOL2J.VNAME(j) == name) return j;
  return 0;
}
inline int reaction(const char* name) {
  for (int r = 1; r <= data::CSOL2A.NK; ++r)
    if (data::CSOL2J.AKNAME(r) == name) return r;
  return 0;
}

// Molality-scale ln K of every reaction (entry 0 unused).
inline std::vector<double> molal_lnk() {
  std::vector<double> lnk(static_cast<std::size_t>(data::CSOL2A.NK) + 1, 0.0);
  for (int r = 1; r <= data::CSOL2A.NK; ++r)
    elec::KCONVERT(1, data::CSOL2J.AKNAME(r).view(), data::CSOL2B.AKV(r), lnk[static_cast<std::size_t>(r)]);
  return lnk;
}

class Shipped : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  void load(const std::string& name, double water, double salt, double tk, double patm) {
    ASSERT_TRUE(functest::load_shipped(dir, name));
    set_up(water, salt, tk, patm);
  }
  // The same with the model file's text (a model the model writer wrote in the test).
  void load_text(const std::string& text, double water, double salt, double tk, double patm) {
    fixture::allocate_engine_storage();
    ASSERT_EQ(fixture::read_text(dir, text), 0);
    data::CTRA2A.IFLASH = 0;
    data::CTRA2A.IVOLUM = 1;
    elec::LAP6();
    set_up(water, salt, tk, patm);
  }
  void set_up(double water, double salt, double tk, double patm) {
    using namespace data;
    CSOL3E.VALI(1) = water;
    if (CSOL2A.NI >= 2) CSOL3E.VALI(2) = salt;
    elec::LAP17();
    const int v = CSETUP.IVVAP, p = CSETUP.IVPT;
    ASSERT_GT(v, 0);
    ASSERT_GT(p, 0);
    CSOL3H.IFIXV(v) = 1;
    CSOL3H.FIXVAL(v) = 1e-10 * (water + salt);
    CSOL3H.ICOMPV(p) = 1;
    elec::LAP1();
    elec::LAP2();
    CUNTHM.KREFRESH = 1;
    elec::QOKCALC(CSOL2A.NK, tk, patm);
    elec::INTER1(tk);
    elec::LAP11();
    for (int r = 1; r <= CSOL2A.NK; ++r) CSOL3F.ACV(r) = 1.0;
    doubles::initslv_calls = 0;
    doubles::initslv_status = 0;
  }
  // UP2 from the estimator's first values (all water liquid, every other species 1e-7); the
  // temperature and pressure are not permuted, so they come back unchanged.
  double run_up2(const double patm0, const double tk0) {
    double patm = patm0, tk = tk0;
    using namespace data;
    CSOL3E.VALMAR(1) = CSOL3E.VALI(1);
    for (int j = 2; j <= CSOL2A.NU; ++j) CSOL3E.VALMAR(j) = 1e-7;
    double bres = 0.0;
    elec::UP2(patm, tk, bres);
    EXPECT_EQ(patm, patm0);
    EXPECT_EQ(tk, tk0);
    return bres;
  }
  void TearDown() override { data::fresh_state(); }
};

}  // namespace shippedpoint
