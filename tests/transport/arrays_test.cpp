#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "fresh_transport.hpp"
#include "transport/arrays.hpp"
#include "transport/dispatch.hpp"
#include "transport/mixcond.hpp"
#include "transport/surface.hpp"
#include "transport/water_link.hpp"

using namespace elec;

namespace transport_arrays_test {

// Small counts so that the tables stay small.
void small_counts(int nslv) {
  auto& A = data::TRANS00;
  A.NTRMAX = 6;
  A.NTRSLV = nslv;
  A.NSPTRM = 5;
  A.NBPCON = A.NBPVIS = A.NBPTHK = A.NBPSUR = A.NBPIFT = 0;
}

// The tests set small transport capacities and engine arrays by hand: each starts from the
// records of a fresh process and leaves them so, or a later test's model load would meet a
// species capacity of 5 (and load no species) or arrays already there.
class FreshRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    data::fresh_state();
    trtest::fresh_transport();
  }
  void TearDown() override {
    data::fresh_state();
    trtest::fresh_transport();
  }
};
using Alltran = FreshRecords;
using Binary2 = FreshRecords;

TEST_F(Alltran, CreateKeepReleaseAndRecreate) {
  ALLTRAN(1);
  ALLTRAN(1);  // releasing what does not exist does nothing
  auto& A = data::TRANS00;
  small_counts(2);
  ALLTRAN(0);
  ASSERT_TRUE(A.TRSDEN.allocated());
  EXPECT_EQ(A.TRSDEN.extent(1), 6);
  EXPECT_EQ(A.TRIPRA.extent(3), 6 * 3);
  EXPECT_EQ(A.CLMTEM.extent(2), 5);
  EXPECT_EQ(A.SSSURA(1, 2), 1.0);  // the neutral weight where the model file sets none
  EXPECT_EQ(A.SSSURB(1, 2), 0.0);
  EXPECT_TRUE(A.TRSNAM(2).blank());
  EXPECT_TRUE(data::TRANS01.TRVNAM.allocated());
  // A second creation changes nothing, even with other counts.
  A.TRSDEN(1, 1) = 7.0;
  A.NTRSLV = 4;
  ALLTRAN(0);
  EXPECT_EQ(A.TRSDEN(1, 1), 7.0);
  EXPECT_EQ(A.SSVISA.extent(1), 2);
  // Release and creation give fresh arrays at the current counts; no solvents: extent 0.
  ALLTRAN(1);
  EXPECT_FALSE(A.TRSDEN.allocated());
  EXPECT_FALSE(data::TRANS01.ITRTYP.allocated());
  small_counts(0);
  ALLTRAN(0);
  EXPECT_EQ(A.SSVISA.extent(1), 0);
  EXPECT_EQ(A.TRSNMW.extent(1), 0);
  EXPECT_EQ(A.TRSDEN(1, 1), 0.0);
  ALLTRAN(1);
}

TEST_F(Alltran, ArraysFitTheCountsUntilOneGrows) {
  ALLTRAN(1);
  auto& A = data::TRANS00;
  small_counts(3);
  A.NBPCON = 4;
  EXPECT_FALSE(transport_arrays_fit());  // nothing exists
  ALLTRAN(0);
  EXPECT_TRUE(transport_arrays_fit());
  A.NTRSLV = 2;  // smaller counts still fit
  A.NBPCON = 1;
  EXPECT_TRUE(transport_arrays_fit());
  A.NBPCON = 5;  // one list longer than its arrays
  EXPECT_FALSE(transport_arrays_fit());
  A.NBPCON = 4;
  A.NLMPTS = 11;  // one per-species extent larger
  EXPECT_FALSE(transport_arrays_fit());
  A.NLMPTS = 10;
  data::TRANS01.TRVNAM.reset();  // a block only partly there
  EXPECT_FALSE(transport_arrays_fit());
  ALLTRAN(1);
}

TEST_F(Binary2, ConductivityAndViscosityCodesReachTheirModels) {
  ALLTRAN(1);
  small_counts(1);
  ALLTRAN(0);
  auto& A = data::TRANS00;
  auto& B = data::TRANS01;
  A.TRSNMW(1) = "H2O";
  A.NTRSPC = 3;
  base::C16 names[3] = {"H2O", "K+", "CL-"};
  double z[3] = {0.0, 1.0, -1.0};
  for (int k = 1; k <= 3; ++k) {
    B.TRVNAM(k) = names[k - 1];
    B.TRZCHG(k) = z[k - 1];
    B.ITRTYP(k) = k == 1 ? 1 : 3;
  }
  double conc[3] = {55.3, 0.05, 0.05}, siz[3] = {1.0, 1.33, 1.81}, cion[3] = {0.0, 73.48, 76.35};
  double psz[9], bi[9], xs[1] = {1.0}, rhos[1] = {18.07}, dl[3] = {}, bco[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      psz[i + 3 * j] = siz[i];
      bi[i + 3 * j] = -100.0;
    }
  double eps = 0.0, etaw = 0.0;
  H2ODIE(298.15, eps);
  H2OVIS(298.15, etaw);
  Binary2In in;
  in.T = 298.15;
  in.NSEL = 3;
  in.SELNAM = VecN(names, 3);
  in.CONC = VecR(conc, 3);
  in.SELZ = VecR(z, 3);
  in.EPSM = eps;
  in.VISM = 1000.0 * etaw;  // mPa s, as the mixing rule gives it
  in.CION = VecR(cion, 3);
  in.SELSIZ = VecR(siz, 3);
  in.XS = VecR(xs, 1);
  in.RHOS = VecR(rhos, 1);
  in.PSZ = MatR(psz, 3, 3);
  in.PSZ_B = in.PSZ;
  in.BI = MatR(bi, 3, 3);
  in.BCO = MatR(bco, 3, 1);
  in.DLIM = MatR(dl, 3, 1);
  A.ITRPRP = 1;
  double r3 = 0.0, r4 = 0.0, r5 = 0.0;
  BINARY2(in, r3, r4, r5, VecR(nullptr, 0));
  Precon1In p;
  p.T = 298.15;
  p.N = 3;
  p.X = in.CONC;
  p.Z = in.SELZ;
  p.L0 = in.CION;
  p.L0B1 = p.L0B2 = in.CION;
  p.RAD = in.SELSIZ;
  p.A1 = p.A2 = in.PSZ;
  p.BI = in.BI;
  p.EPS = eps;
  p.ETA = etaw;  // Pa s
  double lc[3], la[3], kappa = 0.0;
  int ierr = 0;
  PRECON1(p, VecR(lc, 3), VecR(la, 3), kappa, ierr);
  EXPECT_NEAR(r3, kappa, 1e-15);
  EXPECT_GT(r3, 0.005);
  // Viscosity: water alone with no B coefficients and no pair records.
  A.ITRPRP = 2;
  BINARY2(in, r3, r4, r5, VecR(nullptr, 0));
  EXPECT_NEAR(r4 / r5, 1000.0 * etaw, 1e-9);
  EXPECT_GT(r5, 1.0);
  // A code outside 1 to 6 does nothing.
  A.ITRPRP = 9;
  r4 = -3.0;
  BINARY2(in, r3, r4, r5, VecR(nullptr, 0));
  EXPECT_EQ(r4, -3.0);
  ALLTRAN(1);
}

TEST_F(Binary2, SurfaceTensionTakesTheSecondLiquidCoefficientsAfterTheFirstLiquids) {
  ALLTRAN(1);
  small_counts(1);
  auto& A = data::TRANS00;
  auto& B = data::TRANS01;
  A.NBPSUR = 3;
  ALLTRAN(0);
  A.TRSNMW(1) = "H2O";
  A.NTRSPC = 3;
  base::C16 names[3] = {"H2O", "NA+", "CL-"};
  for (int k = 1; k <= 3; ++k) B.TRVNAM(k) = names[k - 1];
  // One electrolyte group on the water pair: form 2 with A = 2 and B = 10 (as the surface
  // tension's own tests).
  const double val[3] = {2.0, -0.05, 10.0};
  for (int r = 1; r <= 3; ++r) {
    const int key[5] = {1, 1, 2, 3, r};
    for (int c = 1; c <= 5; ++c) A.KBPSUR(c, r) = key[c - 1];
    A.BPSUR(r) = val[r - 1];
  }
  // Three model species under an activity-model type that leaves the coefficients as they
  // are: the first liquid's at 1..3, the second liquid's at 4..6, other values beyond.
  data::CSOL2A.NU = 3;
  data::CSOL2E.IION.allocate(3);
  data::CSOL2F.ZERM.allocate(3);
  data::CSOL102.LNGAM.allocate(20);
  const double second[3] = {0.0, 0.7, 0.7};
  for (int k = 1; k <= 3; ++k) {
    data::CSOL102.LNGAM(3 + k) = second[k - 1];
    data::CSOL102.LNGAM(10 + k) = -2.0 * (k > 1);
  }
  double x[3] = {0.98, 0.01, 0.01};
  Binary2In in;
  in.T = 298.15;
  in.NSEL = 3;
  in.SELNAM = VecN(names, 3);
  in.XFR1 = VecR(x, 3);
  in.XFR2 = VecR(x, 3);
  in.IOPT = 2;
  A.ITRPRP = 5;
  double r3 = 0.0, r4 = 0.0, r5 = 0.0;
  BINARY2(in, r3, r4, r5, VecR(nullptr, 0));
  auto presur = [&](const double* lng) {
    double l[3] = {lng[0], lng[1], lng[2]}, sigma = 0.0, ratio = 0.0;
    PRESUR(3, VecN(names, 3), 298.15, VecR(x, 3), VecR(l, 3), A.TRSSUR.ref(), A.ITRSUR.ref(), A.ITRSR2.ref(),
           A.TRSSRF.ref(), A.SSSURA.ref(), A.SSSURB.ref(), A.NBPSUR, A.KBPSUR.ref(), A.BPSUR.ref(),
           A.TRSVIS.ref(), A.ITRVIS.ref(), 1, VecN(A.TRSNMW.data(), 1), sigma, ratio);
    return sigma;
  };
  const double other[3] = {0.0, -2.0, -2.0};
  EXPECT_DOUBLE_EQ(r4, presur(second));
  EXPECT_NE(presur(second), presur(other));
  data::CSOL2E.IION.reset();
  data::CSOL2F.ZERM.reset();
  data::CSOL102.LNGAM.reset();
  data::CSOL2A.NU = 0;
  ALLTRAN(1);
}

}  // namespace transport_arrays_test
