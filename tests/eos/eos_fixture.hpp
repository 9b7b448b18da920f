// Fixture of the equation-of-state tests: the engine storage as the allocation step creates
// it, and a small set of vapour-phase species with published critical data.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "thermo/caches.hpp"

namespace eos_test {

struct Critical {
  std::string name;  // vapour-phase name
  double tc, pc, omega;  // K, atm, -
};

// Published critical data (Tc K, Pc atm, acentric factor).
inline const Critical kWater{"H2OVAP", 647.096, 217.755, 0.3443};
inline const Critical kCO2{"CO2VAP", 304.13, 72.808, 0.2239};
inline const Critical kH2S{"H2SVAP", 373.1, 88.20, 0.1005};
inline const Critical kHeptane{"C7H16VAP", 540.2, 27.00, 0.3495};
inline const Critical kButane{"C4H10VAP", 425.12, 37.96 / 1.01325, 0.200};

// Revised-HKF parameters of Na+ (species na) and Cl- (species cl), published scalings, into the
// model's table.
inline void hkf_sodium_chloride(int na, int cl) {
  struct S {
    double z, G, H, S, a1, a2, a3, a4, c1, c2, om;
  } ions[2] = {{1, -62591, -57433, 13.96, 1.839, -2.285, 3.256, -2.726, 18.18, -2.981, 0.3306},
               {-1, -31379, -39933, 13.56, 4.032, 4.801, 5.563, -2.847, -4.4, -5.714, 1.456}};
  auto& h = data::CSOL2F.HKF;
  for (int k = 0; k < 2; ++k) {
    const S& s = ions[k];
    const int i = k == 0 ? na : cl;
    h(1, i) = s.om * 1e5 + 53870.0 * s.z;
    h(2, i) = s.a1 / 10.0;
    h(3, i) = s.a2 * 1e2;
    h(4, i) = s.a3;
    h(5, i) = s.a4 * 1e4;
    h(6, i) = s.c1;
    h(7, i) = s.c2 * 1e4;
    h(8, i) = s.G;
    h(9, i) = s.S;
    h(10, i) = s.H;
  }
  data::CUNTHM.IMODSS = 2;
}

class EosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    data::fresh_state();
    elec::ALLELEC(0);
    thermo_test::make_caches();
    modelfile::control_block() = modelfile::ControlBlock{};
  }
  void TearDown() override {
    thermo_test::drop_caches();
    modelfile::control_block() = modelfile::ControlBlock{};
    data::fresh_state();
  }

  // The vapour-phase species of the model, water first; the SRK switch on.
  void species(const std::vector<Critical>& list) {
    auto& a = data::CSOL2A;
    a.NP = static_cast<int>(list.size());
    a.NU = a.NP + 1;
    data::CSOL2J.VNAME(1) = "H2O";
    for (int k = 1; k <= a.NP; ++k) {
      const Critical& c = list[static_cast<std::size_t>(k - 1)];
      data::CSOL2J.VNAME(k + 1) = c.name;
      data::CSOL2G.CRITSP(1, k) = c.tc;
      data::CSOL2G.CRITSP(2, k) = c.pc;
      data::CSOL2G.CRITSP(3, k) = c.omega;
    }
    data::CSOL20.A3(1) = 0.0;  // recompute the pure-component constants
    data::CENGIN.ISRKON = 1;
  }

  // The vapour mole fractions of the current state as the built-in functions read them: one
  // named variable per vapour-phase species in CUNTHM.IYVAR.
  void vapour_fraction_variables(const std::vector<double>& y) {
    auto& l = data::CSOL3L;
    l.N(1) = 0;
    data::CUNTHM.IYVAR.reset();
    data::CUNTHM.IYVAR.allocate(static_cast<base::idx>(y.size()));
    for (std::size_t k = 0; k < y.size(); ++k) {
      const int n = ++l.N(1);
      l.KV(8, n) = n;
      l.AV(n) = y[k];
      data::CUNTHM.IYVAR(static_cast<base::idx>(k + 1)) = n;
    }
  }

  // Interaction rows (i, j, k0, g, k1, k2).
  void rows(const std::vector<std::vector<double>>& r) {
    modelfile::control_block().item[22] = static_cast<int>(r.size());
    for (std::size_t n = 0; n < r.size(); ++n)
      for (std::size_t c = 0; c < 6; ++c)
        data::CSOL2G.EOSPAR(static_cast<int>(c + 1), static_cast<int>(n + 1)) = r[n][c];
  }
};

}  // namespace eos_test
