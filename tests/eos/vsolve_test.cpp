// The volume solve of the vapour association model: the volume it returns satisfies the
// equation of state at the working pressure (relative to it below 1 atm), the previous volume
// is kept when it still does, and a volume the solve cannot resolve as a vapour is reported
// (status 1) instead of being returned as a vapour volume.
#include <gtest/gtest.h>

#include <cmath>

#include "eos/eos.hpp"
#include "eos/eos_fixture.hpp"

namespace {

using namespace data;

// The model's pressure written out independently of the library.
double pressure(double V, double T, double A, double B, double C) {
  const double y = B / (4.0 * V);
  return 0.082054 * T * (1.0 + y + y * y - y * y * y) / (std::pow(1.0 - y, 3) * V) - A / ((V + C) * V);
}

class Vsolve : public eos_test::EosFixture {
 protected:
  void state(double T, double P, double A, double B, double C) {
    CENGIN.VMTW = T;
    CENGIN.VMPW = P;
    CENGIN.VMAM = A;
    CENGIN.VMBM = B;
    CENGIN.VMCM = C;
    CENGIN.VMVLST = 0.0;
  }
};

TEST_F(Vsolve, VolumeSatisfiesTheEquationAtTheWorkingPressure) {
  struct Case {
    double T, P, A, B, C;
  } cases[] = {{300.0, 1.0, 2.3, 0.043, 0.01}, {400.0, 20.0, 5.0, 0.06, 0.02}, {250.0, 0.01, 8.0, 0.1, 0.0}};
  for (const auto& c : cases) {
    state(c.T, c.P, c.A, c.B, c.C);
    double V = 0.0;
    int ierr = 9;
    elec::VSOLVE(V, ierr);
    EXPECT_EQ(ierr, 0) << c.P;
    EXPECT_GT(V, c.B / 4.0) << c.P;
    EXPECT_LT(std::fabs(pressure(V, c.T, c.A, c.B, c.C) - c.P), 1e-6) << c.P;
    EXPECT_EQ(CENGIN.VMVLST, V);
  }
}

TEST_F(Vsolve, PreviousVolumeIsKeptWhileItStillSatisfiesTheEquation) {
  state(300.0, 1.0, 2.3, 0.043, 0.01);
  double V = 0.0;
  int ierr = 0;
  elec::VSOLVE(V, ierr);
  const double first = V;
  CENGIN.VMPW = pressure(first, 300.0, 2.3, 0.043, 0.01) + 5e-6;  // within 1e-5 atm
  elec::VSOLVE(V, ierr);
  EXPECT_EQ(V, first);
  CENGIN.VMPW = 2.0;  // a new pressure: solved again
  elec::VSOLVE(V, ierr);
  EXPECT_LT(V, first);
  EXPECT_LT(std::fabs(pressure(V, 300.0, 2.3, 0.043, 0.01) - 2.0), 1e-6);
}

TEST_F(Vsolve, UnresolvableVapourVolumeIsReportedNotReturnedAsAVapour) {
  // At 1e12 atm the root lies so close to the hard core that no volume step resolves it: the
  // solve ends below the hard core, a condensed state, and says so.
  state(300.0, 1e12, 2.3, 0.043, 0.01);
  double V = 0.0;
  int ierr = 0;
  elec::VSOLVE(V, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_LT(V, 0.043 / 4.0);
}

TEST_F(Vsolve, LowPressureVolumeIsTheIdealGasVolume) {
  // A pressure tolerance relative to the pressure: the volume of a vapour at 1e-6 atm is the
  // ideal-gas volume to 1e-5, not 100 % off as with an absolute tolerance of 1e-6 atm.
  for (const double p : {1e-2, 1e-4, 1e-6}) {
    state(300.0, p, 2.3, 0.043, 0.01);
    double V = 0.0;
    int ierr = 0;
    elec::VSOLVE(V, ierr);
    EXPECT_EQ(ierr, 0) << p;
    EXPECT_NEAR(p * V / (0.082054 * 300.0), 1.0, 1e-5 + 0.1 * p) << p;
  }
}

}  // namespace
