// The Pitzer models as read from examples/: the reader switches the Pitzer model on and counts
// its entries, the engine's parameter step puts the published parameters where the activity
// model reads them, and the activity model gives the published mean activity and osmotic
// coefficients (Robinson and Stokes) of sodium and potassium chloride.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "services/names.hpp"
#include "shipped_model.hpp"
#include "thermo/params.hpp"
#include "thermo/pitzer.hpp"

namespace tools_shipped_pitzer_test {

constexpr double kWaterMolPerKg = 55.508250191225926;

class ShippedPitzer : public ::testing::Test {
 protected:
  void TearDown() override { data::fresh_state(); }

  // Puts the solution of the given molalities (species name -> mol/kg, 1 kg of water) into the
  // model's variables, the way the activity model reads them, and evaluates it at 25 C.
  void solution(const std::map<std::string, double>& molal) {
    const int nv = data::CSOL3L.N(1), nu = data::CSOL2A.NU;
    auto& av = data::CSOL3L.AV;
    av.reset();
    av.allocate(nv);
    for (int v = 1; v <= nv; ++v) data::CSOL3L.KV(8, v) = v;
    auto& ix = data::CUNTHM.IXVAR;
    ix.reset();
    ix.allocate(nu);
    double total = kWaterMolPerKg, I = 0.0;
    for (const auto& [n, m] : molal) {
      total += m;
      I += 0.5 * m * charge(n) * charge(n);
    }
    for (int i = 1; i <= nu; ++i) {
      const std::string n(base::trim_right(data::CSOL2J.VNAME(i).view()));
      ix(i) = elec::LOOKUPNAMEV(n);
      if (ix(i) == 0) continue;  // the vapour species has "YH2O"
      const auto it = molal.find(n);
      av(ix(i)) = (i == 1 ? kWaterMolPerKg : it == molal.end() ? 0.0 : it->second) / total;
    }
    av(elec::LOOKUPNAMEV("I")) = I;
    av(elec::LOOKUPNAMEV("LIQMOL")) = total;
    elec::INTER1(298.15);
    lng_.assign(static_cast<std::size_t>(nu) + 1, 0.0);
    elec::PITZGAM(base::ArrayRef<double, 1>(lng_.data() + 1, nu), lnaw_);
  }
  double charge(const std::string& n) const {
    for (int i = 1; i <= data::CSOL2A.NU; ++i)
      if (data::CSOL2J.VNAME(i) == n) return data::CSOL2F.ZERM(i);
    ADD_FAILURE() << "no species " << n;
    return 0.0;
  }
  int species(const std::string& n) const {
    for (int i = 1; i <= data::CSOL2A.NU; ++i)
      if (data::CSOL2J.VNAME(i) == n) return i;
    ADD_FAILURE() << "no species " << n;
    return 1;
  }
  // Mean activity coefficient of a 1-1 salt and the osmotic coefficient at molality m.
  double gamma(const std::string& cation, double) const {
    return std::exp(0.5 * (lng_[static_cast<std::size_t>(species(cation))] +
                           lng_[static_cast<std::size_t>(species("CLION"))]));
  }
  double phi(double m) const { return -lnaw_ / (0.0180153 * 2.0 * m); }

  std::vector<double> lng_;
  double lnaw_ = 0.0;
};

TEST_F(ShippedPitzer, SodiumChlorideModelIsReadAsPitzer) {
  ASSERT_TRUE(shipped::read("h2o-nacl-pitzer.dbs"));
  EXPECT_EQ(data::CSOLRD.IPZMOD, 1);
  EXPECT_EQ(data::CUNTHM.IPITZ, 1);
  // beta0, beta1, Cphi of Na-Cl, H-Cl and Na-OH; theta of H-Na and Cl-OH, psi of H-Na-Cl and
  // Cl-OH-Na.
  EXPECT_EQ(data::CUNTHM.NPZBIN, 9);
  EXPECT_EQ(data::CUNTHM.NPZTER, 4);
  EXPECT_EQ(data::CSOL2A.NPCAT, 2);  // HION, NAION
  EXPECT_EQ(data::CSOL2A.NPANI, 2);  // OHION, CLION
  EXPECT_EQ(data::CSOL2A.NPNEU, 0);
  // No ion pair under the Pitzer model.
  for (int i = 1; i <= data::CSOL2A.NU; ++i) EXPECT_NE(data::CSOL2J.VNAME(i), "NACLAQ");
  solution({{"NAION", 1.0}, {"CLION", 1.0}});
  const auto& m = data::CSOL2M;
  const int c = m.IPZION(species("NAION")), a = -m.IPZION(species("CLION"));
  ASSERT_GT(c, 0);
  ASSERT_GT(a, 0);
  // Moller (1988) at 25 C, the check values of pitzer-temperature.csv: beta0, beta1, and
  // C = Cphi / 2 for a 1-1 salt.
  EXPECT_NEAR(m.PZB0(c, a), 0.075359, 1e-6);
  EXPECT_NEAR(m.PZB1(c, a), 0.277031, 1e-6);
  EXPECT_NEAR(m.PZC(c, a), 0.001408 / 2.0, 1e-6);
}

TEST_F(ShippedPitzer, SodiumChlorideActivityAndOsmoticCoefficients) {
  ASSERT_TRUE(shipped::read("h2o-nacl-pitzer.dbs"));
  struct Point {
    double m, gamma, phi;
  };
  // Robinson and Stokes, 25 C.
  for (const Point& p : {Point{1.0, 0.657, 0.936}, Point{6.0, 0.986, 1.271}}) {
    SCOPED_TRACE(std::to_string(p.m) + " mol/kg");
    solution({{"NAION", p.m}, {"CLION", p.m}});
    EXPECT_NEAR(gamma("NAION", p.m) / p.gamma, 1.0, 0.005);
    EXPECT_NEAR(phi(p.m) / p.phi, 1.0, 0.005);
    RecordProperty("gamma_" + std::to_string(p.m), std::to_string(gamma("NAION", p.m)));
    RecordProperty("phi_" + std::to_string(p.m), std::to_string(phi(p.m)));
  }
}

TEST_F(ShippedPitzer, PotassiumChlorideAloneInTheMixedModel) {
  ASSERT_TRUE(shipped::read("h2o-kcl-nacl-pitzer.dbs"));
  EXPECT_EQ(data::CSOL2A.NPCAT, 3);  // HION, NAION, KION
  // Five cation-anion pairs (Na-Cl, K-Cl, H-Cl, Na-OH, K-OH), four theta and five psi.
  EXPECT_EQ(data::CUNTHM.NPZBIN, 15);
  EXPECT_EQ(data::CUNTHM.NPZTER, 9);
  solution({{"KION", 1.0}, {"CLION", 1.0}});
  // The Na-K mixing terms of Greenberg and Moller (1989) at 25 C where the activity model reads
  // them: theta at the packed index of the cation pair, psi with chloride.
  const auto& m = data::CSOL2M;
  const int a = m.IPZION(species("NAION")), b = m.IPZION(species("KION")), cl = -m.IPZION(species("CLION"));
  const int p = (a - 1) * 3 + (b - a) - a * (a - 1) / 2;
  EXPECT_NEAR(m.PZTHC(p), -0.003203, 1e-6);
  EXPECT_NEAR(m.PZPSIC(p, cl), -0.003691, 1e-6);
  EXPECT_NEAR(gamma("KION", 1.0) / 0.604, 1.0, 0.005);
  EXPECT_NEAR(phi(1.0) / 0.897, 1.0, 0.005);
  RecordProperty("gamma", std::to_string(gamma("KION", 1.0)));
  RecordProperty("phi", std::to_string(phi(1.0)));
}

// Halite: its K from the published Gibbs energies (log10 K 1.585 on the molal scale at 25 C),
// and with the model's K the saturation ratio (m gamma+-)^2 / K is 1 at the measured solubility,
// 6.15 mol/kg (Robinson and Stokes), and 0.0112 at 1 mol/kg.
TEST_F(ShippedPitzer, HaliteSaturatesAtItsMeasuredSolubility) {
  ASSERT_TRUE(shipped::read("h2o-nacl-halite.dbs"));
  shipped::evaluate(298.15, 1.0);
  double ln_k = 0.0;
  elec::KCONVERT(1, "KNACLPPT", shipped::ln_k("KNACLPPT"), ln_k);
  EXPECT_NEAR(ln_k / std::log(10.0), 1.585, 0.002);
  RecordProperty("log10K", std::to_string(ln_k / std::log(10.0)));
  struct Point {
    double m, ratio, tol;
  };
  for (const Point& p : {Point{6.15, 1.00, 0.03}, Point{1.0, 0.0112, 0.0112 * 0.03}}) {
    SCOPED_TRACE(std::to_string(p.m) + " mol/kg");
    solution({{"NAION", p.m}, {"CLION", p.m}});
    const double mg = p.m * gamma("NAION", p.m);
    EXPECT_NEAR(mg * mg / std::exp(ln_k), p.ratio, p.tol);
    RecordProperty("ratio_" + std::to_string(p.m), std::to_string(mg * mg / std::exp(ln_k)));
  }
}

// What the engine's solid steps read of halite: its data range, its scaling-tendency entry and
// the trial-precipitate coefficients of its dissolution equation.
TEST_F(ShippedPitzer, HaliteSolidTables) {
  ASSERT_TRUE(shipped::read("h2o-nacl-halite.dbs"));
  const int s = species("NACLPPT");
  EXPECT_GT(data::CSOL2E.IPPT(s), 0);
  EXPECT_EQ(data::CSOL2G.SLDSPN(1), s);
  EXPECT_EQ(data::CSOL2G.SLDSUB(1, 1), 273.15);
  EXPECT_EQ(data::CSOL2G.SLDSUB(2, 1), 1073.0);
  EXPECT_EQ(data::CSOL24B.SCLNAM(1), "NACLPPT");
  // The solid's amount is its own variable, an unknown, with no logarithm.
  const int v = elec::LOOKUPNAMEV("NACLPPT");
  ASSERT_GT(v, 0);
  EXPECT_EQ(data::CSOL3L.KV(5, v), 1);
  EXPECT_EQ(elec::LOOKUPNAMEV("LNACLPPT"), 0);
  // The term coefficients run over the algebraic equations after the first four up to the pH
  // equation, one per variable-list entry; in the dissolution equation the dissolved ions have
  // -1 and the K variable +1.
  const auto& ke = data::CSOL3L.KE;
  const auto& pairs = data::CSOL3M.NZPAIR;
  int algebraic = 0, term = 0, first_pair = 0, found = 0;
  const int pkv = elec::LOOKUPNAMEV("PH");
  for (int e = 1; e <= data::CSOL3L.N(2); ++e) {
    const int n = ke(5, e);
    if (ke(1, e) == 1 && ++algebraic > 4) {
      if (pairs(first_pair + 1, 2) == pkv) break;
      for (int k = 1; k <= n; ++k) {
        ++term;
        const std::string name(base::trim_right(data::CSOL3B.NAMEV(pairs(first_pair + k, 2)).view()));
        const double c = data::CSOL5C.TRPVAL(term);
        if (name == "LNAION" || name == "LCLION") {
          EXPECT_EQ(c, -1.0) << name;
        }
        if (name == "KNACLPPT") {
          EXPECT_EQ(c, 1.0);
          ++found;
        }
      }
    }
    first_pair += n;
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(term, modelfile::control_item(11));
}

}  // namespace tools_shipped_pitzer_test
