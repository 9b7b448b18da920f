// Pairings of phase-dependent unknowns, species inclusion, ion-exchange equations, the
// material-balance error and the material totals, on small hand-made tables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "solver/solver.hpp"

namespace solver_structure_test {

using namespace data;
using namespace elec;

class Tables : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_engine_storage(); }
  void TearDown() override { data::fresh_state(); }
};

// --- Pairings

// Three variables, all unknowns, values at positions 1..3; equations 1..8 with 2 and 5
// definitions; variable 2 paired with equation 7 (row 5).
void paired_layout() {
  auto& l = CSOL3L;
  l.N(1) = 3;
  l.N(2) = 8;
  for (int v = 1; v <= 3; ++v) {
    l.KV(5, v) = 1;
    l.KV(8, v) = v;
    CSOL3J.AVLOW(v) = 0.0;
    CSOL3J.AVUPP(v) = 1.0;
  }
  for (int e = 1; e <= 8; ++e) l.KE(1, e) = e == 2 || e == 5 ? 2 : 1;
  CSOL3G.NEPTS(2) = 7;
  l.AV(2) = 2.5;
}

TEST_F(Tables, SolidPairingIsInForceAtStageZeroOnRowFive) {
  paired_layout();
  CSETUP.ISETU = 0;
  SPBND();
  EXPECT_EQ(CSOL3G.A6(5), 1);      // marker
  EXPECT_EQ(CSOL3G.A5(5), 2);      // paired unknown
  EXPECT_EQ(CSOL3J.LSLDAV(5), 2);  // value position
  EXPECT_EQ(CSOL3G.NPEIG(5), 1);   // in force
  EXPECT_EQ(CSOL3G.NPSIG(5), 2);   // unknown in force
  EXPECT_EQ(CSOL3G.NPWOW(5), 0);
  EXPECT_EQ(CSOL3L.AV(2), 0.0);
  EXPECT_EQ(CSOL3J.AVLOW(2), -1.0e35);
  EXPECT_EQ(CSOL3J.AVUPP(2), 1.0e35);
  EXPECT_EQ(CSOL3J.AVLOW(1), 0.0);
}

TEST_F(Tables, SolidPairingWithPositiveValueIsNotInForceAtStageOneNorWithTheSolidMark) {
  paired_layout();
  CSETUP.ISETU = 1;
  SPBND();
  EXPECT_EQ(CSOL3G.NPEIG(5), 0);
  EXPECT_EQ(CSOL3G.NPWOW(5), 1);
  EXPECT_EQ(CSOL3L.AV(2), 2.5);
  CSETUP.ISETU = 0;
  CSOL3K.A3(2) = 1;
  SPBND();
  EXPECT_EQ(CSOL3G.NPEIG(5), 0);
  EXPECT_EQ(CSOL3G.NPWOW(5), 1);
  EXPECT_EQ(CSOL3L.AV(2), 2.5);
}

TEST_F(Tables, PairedVariableThatIsNoUnknownIsPassedOver) {
  paired_layout();
  CSOL3L.KV(5, 2) = 2;
  SPBND();
  EXPECT_EQ(CSOL3G.A6(5), 0);
  EXPECT_EQ(CSOL3G.NPEIG(5), 0);
  EXPECT_EQ(CSOL3J.AVLOW(1), 0.0);  // the unknown before it keeps its bounds
  EXPECT_EQ(CSOL3L.AV(2), 2.5);
}

TEST_F(Tables, VapourRowsAccumulateWithTheSolidMarkAndLeaveValues) {
  paired_layout();
  CSOL3G.NEPTS(2) = 0;
  CSOL3G.NVEPTS(3) = 8;  // row 6
  CSOL3K.A3(3) = 1;
  CSOL3L.AV(3) = 0.7;
  SVBND();
  EXPECT_EQ(CSOL3G.NVEIG(6), 1);
  EXPECT_EQ(CSOL3G.NVSIG(6), 3);
  EXPECT_EQ(CSOL3G.NVWOW(6), 1);
  EXPECT_EQ(CSOL3J.LSLDAV(6), 3);
  EXPECT_EQ(CSOL3L.AV(3), 0.7);
  CSOL36.NSEPTS(1) = 3;  // row 2
  SSBND();
  EXPECT_EQ(CSOL36.NSEIG(2), 1);
  EXPECT_EQ(CSOL36.NSSIG(2), 1);
  EXPECT_EQ(CSOL3G.NVEIG(6), 1);
}

TEST_F(Tables, NoActiveReactionMeansNoSolidPairing) {
  CSOL3L.N(1) = 2;
  CSOL2A.NKA = 0;
  CSOL3N.ICTRL(77) = 1;
  CSOL3G.NEPTS(1) = 4;
  SPPPT();
  EXPECT_EQ(CSOL3N.ICTRL(77), 0);
  EXPECT_EQ(CSOL3G.NEPTS(1), 0);
}

// Two reactions led by a solid that is also of the vapour class (species 1) and by a vapour
// species (2); variables 1..3 the log amounts of species 1, 2 and the vapour amount; slot s has
// ALG number s - 1 and equation number s + 3.
void pairing_model() {
  auto& a = CSOL2A;
  CSOL3L.N(1) = 6;
  a.NU = 4;
  a.NK = a.NKA = 2;
  CSOL5P.NKLOC(1) = 1;
  CSOL5P.NKLOC(2) = 2;
  CSOL2E.IPPT(1) = 1;
  CSOL2E.IVAP(1) = 1;
  CSOL2E.IVAP(2) = 1;
  CSOL5D.NALOC(1) = 1;
  CSOL5D.NALOC(2) = 2;
  CSETUP.NVPTR = 3;
  for (int slot = 2; slot <= 14; ++slot) {
    CSOL5C.NALG(slot) = slot - 1;
    CSOL97.NEQALG(slot - 1) = slot + 3;
  }
}

TEST_F(Tables, SolidThatIsAlsoVapourIsPairedInTheSpeciesListOnly) {
  pairing_model();
  SPPPT();
  EXPECT_EQ(CSOL3G.NEPTS(1), 5);   // slot 2
  EXPECT_EQ(CSOL3G.NVEPTS(1), 0);
  EXPECT_EQ(CSOL3G.NVEPTS(2), 6);  // slot 3
  EXPECT_EQ(CSOL3G.NVEPTS(3), 11); // the vapour sum, slot NK + NQBAL + 6 = 8
  EXPECT_EQ(CSOL3N.ICTRL(77), 1);
  EXPECT_EQ(CSOL3N.ICTRL(78), 1);
}

TEST_F(Tables, MulticomponentModelPairsTheVapourSpeciesOfAMarkedReaction) {
  pairing_model();
  CSOL127.MSEFRAME = 3;
  if (!CSOL127.MLTRX2.allocated()) CSOL127.MLTRX2.allocate(2, 4);
  // Reaction 1 (solid 1, vapour 2) is marked, reaction 2 is not: only reaction 1's vapour
  // species is paired, with reaction 1's slot; a vapour-led reaction of this model pairs nothing
  // by itself.
  CSOL127.MLTRX2(2, 1) = 2.0;
  CSOL96.NEQSPB(1, 1) = 1;
  CSOL96.NEQSPB(2, 1) = 2;
  CSOL96.NEQSPB(3, 1) = -1;
  CSOL96.NEQSPB(1, 2) = 2;
  CSOL3N.ICTRL(78) = 0;
  SPPPT();
  EXPECT_EQ(CSOL3G.NEPTS(1), 5);
  EXPECT_EQ(CSOL3G.NVEPTS(2), 5);  // slot 2, reaction 1
  EXPECT_EQ(CSOL3N.ICTRL(78), 1);
  CSOL127.MLTRX2(2, 1) = 1.0;
  CSOL3N.ICTRL(78) = 0;
  SPPPT();
  EXPECT_EQ(CSOL3G.NVEPTS(2), 0);
  EXPECT_EQ(CSOL3N.ICTRL(78), 0);
}

TEST_F(Tables, SecondLiquidComponentsOfTheMixedSolventModelTakeTheLastDistributionSlot) {
  pairing_model();
  CSOL127.MSEFRAME = 1;
  CSETUP.NTWOL = 2;
  CENGIN.NXLIQ = 2;
  // Components: species 3 and 4, carried by variables 5 and 6 through NIRUP.
  for (int i = 1; i <= 2; ++i) {
    CSOL5B.NXVNPT(i) = 2 + i;
    CSOL5B.NXLIPT(i) = 4 + i;
    CSOL5C.NIRUP(4 + i) = 4 + i;
  }
  // Distribution reactions NK + 1, NK + 2: species 4 leads the first, species 3 is in none.
  CSOL96.NEQSPB(1, 3) = 4;
  CSOL96.NEQSPB(2, 3) = 2;
  CSOL96.NEQSPB(1, 4) = 1;
  CSOL96.NEQSPB(2, 4) = 1;
  SPPPT();
  // Slots NK + NQBAL + NRGDEP + 8 + k: 11 and 12; species 4 matched entry 1, so it takes the
  // NXLIQ-th (second) slot, and species 3 none.
  EXPECT_EQ(CSOL36.NSEPTS(6), 15);
  EXPECT_EQ(CSOL36.NSEPTS(5), 0);
  // No component matching either entry: the first one takes the last slot.
  CSOL96.NEQSPB(1, 3) = 1;
  SPPPT();
  EXPECT_EQ(CSOL36.NSEPTS(5), 15);
  EXPECT_EQ(CSOL36.NSEPTS(6), 0);
}

// --- Species inclusion

TEST_F(Tables, IncludingASpeciesRaisesOnlyLogValuesBelowMinus65) {
  auto& l = CSOL3L;
  l.N(1) = 2;
  for (int v = 1; v <= 2; ++v) l.KV(8, v) = v;
  CSOL5D.NALOC(1) = 1;
  CSOL5D.NBLOC(1) = 2;
  CUNTHM.MTWO = 1;
  l.AV(1) = -65.0;
  l.AV(2) = -70.0;
  LAP8(1);
  EXPECT_EQ(l.AV(1), -65.0);
  EXPECT_EQ(l.AV(2), -15.0);
  EXPECT_EQ(CSOL5H.IELIM(1), 1);
  EXPECT_EQ(CSOL3G.A7(1), 1);
  EXPECT_EQ(CSOL3J.A2(1), -1);
  EXPECT_EQ(CSOL3J.A2(2), -1);
  l.AV(1) = -65.5;
  LAP8(1);
  EXPECT_EQ(l.AV(1), -10.0);
}

// --- Ion exchange

// Exchanger species 1..3 on one site (material 50); reactions led by 1, 2, 3, each with the
// next exchanger species as its second entry.
void exchange_model(int reactions) {
  auto& a = CSOL2A;
  a.NU = 4;
  a.NK = reactions;
  for (int s = 1; s <= 3; ++s) {
    CSOL2E.ISOL(s) = 1;
    a.NCOMP(1, s) = 10 + s;
    a.NCOMP(2, s) = 50;
  }
  a.NCOMP(1, 4) = 20;
  for (int s = 1; s <= 4; ++s) CSOL5H.IELIM(s) = 1;
  for (int r = 1; r <= reactions; ++r) {
    CSOL96.NEQSPB(1, r) = r;
    CSOL96.NEQSPB(2, r) = r % 3 + 1;
    CSOL5C.NALG(r + 1) = r + 1;
  }
}

TEST_F(Tables, ThreeExchangeReactionsOnOneSiteKeepTheFirstTwo) {
  exchange_model(3);
  int nrem = -1;
  IONEXEQU(nrem);
  EXPECT_EQ(nrem, 1);
  EXPECT_EQ(CSPEV.A1(2), 0);
  EXPECT_EQ(CSPEV.A1(3), 0);
  EXPECT_EQ(CSPEV.A1(4), 1);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(CSOL5H.IELIM(s), 1) << s;
}

TEST_F(Tables, ExchangerSpeciesWithoutExchangeReactionsLeaveTheSystem) {
  exchange_model(0);
  CSOL5H.IELIM(2) = -1;
  int nrem = -1;
  IONEXEQU(nrem);
  EXPECT_EQ(nrem, 0);
  EXPECT_EQ(CSOL5H.IELIM(1), 0);
  EXPECT_EQ(CSOL5H.IELIM(2), -1);
  EXPECT_EQ(CSOL5H.IELIM(4), 1);
}

TEST_F(Tables, ExchangeReactionWhoseSpeciesShareNoMaterialIsDropped) {
  exchange_model(1);
  CSOL2A.NCOMP(2, 2) = 0;
  int nrem = 0;
  IONEXEQU(nrem);
  EXPECT_EQ(nrem, 1);
  EXPECT_EQ(CSPEV.A1(2), 1);
}

// --- Second-liquid distribution equations

// Water, cations C0 (+1) and C1 (+2), anion A (-1); three distribution reactions: one led by
// C0 paired with A, two led by A paired with C1 and with C0. Reference ions C0 and A.
void two_liquid_tables() {
  auto& a = CSOL2A;
  a.NU = 4;
  a.NK = 0;
  CSETUP.NTWOL = 3;
  CSOL127.MSEFRAME = 1;
  CUNTHM.MTWO = 1;
  const double z[] = {0.0, 1.0, 2.0, -1.0};
  for (int s = 1; s <= 4; ++s) {
    CSOL2F.ZERM(s) = z[s - 1];
    CSOL2E.IION(s) = s > 1 ? 1 : 0;
    CSOL5H.IELIM(s) = 1;
  }
  const int entries[3][4] = {{2, 4, 2, 4}, {4, 3, 4, 3}, {4, 2, 4, 2}};
  for (int r = 1; r <= 3; ++r)
    for (int e = 1; e <= 4; ++e) {
      CSOL96.NEQSPB(e, r) = entries[r - 1][e - 1];
      CSOL96.NEQSPA(e, r) = e <= 2 ? 8 : 9;
      CSOL96.CEQSP(e, r) = e <= 2 ? 1.0 : -1.0;
    }
  CENGIN.IREFCT = 2;
  CENGIN.IREFAN = 4;
}

TEST_F(Tables, LleqnsWithBothReferenceIonsPresentChangesNothing) {
  two_liquid_tables();
  CSETUP.ISETU = 1;
  LLEQNS();
  EXPECT_EQ(CSOL96.NEQSPB(1, 1), 2);
  EXPECT_EQ(CSOL96.NEQSPB(2, 2), 3);
  EXPECT_EQ(CENGIN.IREFCT, 2);
  EXPECT_EQ(CSETUP.ISETU, 1);  // no new layout
}

TEST_F(Tables, LleqnsRepointsToTheFirstCationPresent) {
  two_liquid_tables();
  CSOL5H.IELIM(2) = 0;
  CSOL5H.NEQSPE(2, 3) = 9;  // a stale third species of the first reaction
  LLEQNS();
  // The cation-led reaction names C1 in entries 1 and 3, with C1's charge on entries 2 and 4.
  EXPECT_EQ(CSOL96.NEQSPB(1, 1), 3);
  EXPECT_EQ(CSOL96.NEQSPB(3, 1), 3);
  EXPECT_EQ(CSOL96.NEQSPB(2, 1), 4);
  EXPECT_EQ(CSOL96.CEQSP(2, 1), 2.0);
  EXPECT_EQ(CSOL96.CEQSP(4, 1), -2.0);
  // The anion-led reaction paired with C1 turns to the former reference cation C0.
  EXPECT_EQ(CSOL96.NEQSPB(1, 2), 4);
  EXPECT_EQ(CSOL96.NEQSPB(2, 2), 2);
  EXPECT_EQ(CSOL96.NEQSPB(4, 2), 2);
  EXPECT_EQ(CSOL96.CEQSP(1, 2), 1.0);
  EXPECT_EQ(CSOL96.CEQSP(3, 2), -1.0);
  EXPECT_EQ(CSOL96.CEQSP(2, 2), 1.0);
  // The one paired with C0 stays.
  EXPECT_EQ(CSOL96.NEQSPB(2, 3), 2);
  EXPECT_EQ(CENGIN.IREFCT, 3);
  EXPECT_EQ(CENGIN.IREFAN, 4);
  // Equation species: the type-8 entries (the first two) of each reaction at reaction row + 1,
  // the rest of the row cleared.
  EXPECT_EQ(CSOL5H.NEQSPE(2, 1), 3);
  EXPECT_EQ(CSOL5H.NEQSPE(2, 2), 4);
  EXPECT_EQ(CSOL5H.NEQSPE(3, 2), 2);
  EXPECT_EQ(CSOL5H.NEQSPE(2, 3), 0);
  EXPECT_EQ(CSETUP.ISETU, 1);  // laid out again
}

// --- Material-balance error

TEST_F(Tables, MassErrorIsZeroForABalancedStateAndForNothingAtAll) {
  double err = 1.0;
  CKMASS(err);
  EXPECT_EQ(err, 0.0);  // no inflow, no amounts: not NaN
  auto& l = CSOL3L;
  l.N(1) = 3;
  for (int v = 1; v <= 3; ++v) l.KV(8, v) = v;
  CSOL2A.NI = 1;
  CSOL2A.NU = 1;
  CSOL5B.NINPTR(1) = 1;
  CSOL2F.AMWIN(1) = 18.015;
  CSOL5D.NVLOC(1) = 2;
  CSOL2F.AMWSPE(1) = 18.015;
  CSETUP.NLIQPT = 3;
  l.AV(1) = 55.5;
  l.AV(2) = 1.0;
  l.AV(3) = 55.5;
  CKMASS(err);
  EXPECT_EQ(err, 0.0);
  l.AV(3) = 55.5 * 1.01;
  CKMASS(err);
  EXPECT_NEAR(err, 0.01 / 2.01, 1e-12);
}

// --- Material totals

// Species 1 (water, not aqueous), 2 an ion, 3 a vapour; materials 1 and 2.
void totals_model() {
  auto& a = CSOL2A;
  a.NU = 3;
  a.NI = 2;
  CSOLRD.NMATL = 2;
  a.NCOMP(1, 1) = 7;
  CSOL2L.MCOMP(1, 1) = 1;
  a.CROMP(1, 1) = 2.0;
  a.NCOMP(1, 2) = 8;
  CSOL2L.MCOMP(1, 2) = 2;
  a.CROMP(1, 2) = 1.0;
  CSOL2E.IION(2) = 1;
  a.NCOMP(1, 3) = 7;
  CSOL2L.MCOMP(1, 3) = 1;
  a.CROMP(1, 3) = 1.0;
  CSOL2E.IVAP(3) = 1;
  for (int i = 1; i <= 2; ++i) {
    a.NICOMP(1, i) = 6 + i;
    CSOL2L.MICOMP(1, i) = i;
    a.CIROMP(1, i) = 1.0;
  }
}

TEST_F(Tables, MaterialTotalsByKind) {
  totals_model();
  std::vector<double> x(400, 0.0), y(400, 9.0);
  const auto X = base::ArrayRef<double, 1>(x.data(), 400);
  const auto Y = base::ArrayRef<double, 1>(y.data(), 400);
  int ierr = 5;
  x[0] = -1.0;
  x[1] = 3.0;
  STRMBL(1, X, Y, ierr);  // negative inflows ignored
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(y[0], 0.0);
  EXPECT_EQ(y[1], 3.0);
  STRMBL(2, X, Y, ierr);  // negative amounts distributed
  EXPECT_EQ(y[0], -2.0);
  EXPECT_EQ(y[1], 3.0);
  x[0] = 1.0;
  x[2] = 4.0;
  STRMBL(7, X, Y, ierr);  // species 1 counts, the vapour does not
  EXPECT_EQ(y[0], 2.0);
  EXPECT_EQ(y[1], 3.0);
  STRMBL(8, X, Y, ierr);
  EXPECT_EQ(y[0], 4.0);
  EXPECT_EQ(y[1], 0.0);
}

TEST_F(Tables, KindFiveTakesWaterFromItsOwnEntry) {
  totals_model();
  std::vector<double> x(400, 0.0), y(400, 9.0);
  x[0] = -1.0;
  x[1] = 2.0;
  x[3] = 5.0;  // the entry after the species
  int ierr = 0;
  STRMBL(5, base::ArrayRef<double, 1>(x.data(), 400), base::ArrayRef<double, 1>(y.data(), 400), ierr);
  EXPECT_EQ(y[0], 0.0);
  EXPECT_EQ(y[1], 2.0);
  EXPECT_EQ(y[2], 0.0);
}

TEST_F(Tables, KindsThreeAndFourScaleVapourEntriesAndKeepOtherSpeciesOwnAmounts) {
  totals_model();
  CSOL2E.IION(2) = 0;  // species 2 of no class
  std::vector<double> x(400, 0.0), y(400, 9.0);
  x[0] = 1.0;
  x[1] = 2.0;
  x[2] = 3.0;
  x[static_cast<std::size_t>(PROBQO.MAXSPE + 2)] = 0.5;  // the vapour factor
  int ierr = 0;
  STRMBL(3, base::ArrayRef<double, 1>(x.data(), 400), base::ArrayRef<double, 1>(y.data(), 400), ierr);
  EXPECT_EQ(y[0], 1.0);
  EXPECT_EQ(y[1], 2.0);
  EXPECT_EQ(y[2], 1.5);
}

TEST_F(Tables, KindElevenWithoutPositiveTotalsGivesNoInflowAndNoError) {
  totals_model();
  std::vector<double> x(400, 7.0), y(400, 0.0);
  y[0] = -1.0;
  int ierr = 9;
  STRMBL(11, base::ArrayRef<double, 1>(x.data(), 400), base::ArrayRef<double, 1>(y.data(), 400), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(x[1], 0.0);
}

TEST_F(Tables, KindElevenFindsTheInflowsOfPositiveTotals) {
  totals_model();
  // The material-balance matrix of the linear program: input species i carries material i.
  for (int i = 1; i <= 2; ++i) {
    CSOL5H.A1(i, i) = 1.0;
    CSOL5H.MATYP(i) = 6 + i;
  }
  std::vector<double> x(400, 0.0), y(400, 0.0);
  y[0] = 2.0;
  y[1] = 3.0;
  int ierr = 9;
  STRMBL(11, base::ArrayRef<double, 1>(x.data(), 400), base::ArrayRef<double, 1>(y.data(), 400), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(x[0], 2.0, 1e-4);
  EXPECT_NEAR(x[1], 3.0, 1e-4);
}

}  // namespace solver_structure_test
