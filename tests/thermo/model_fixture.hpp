// A small chemistry model held in the module records for the K-value, Gibbs-energy and solid
// tests: NU species, NK reactions (read set = current set), all tables zeroed.
#pragma once

#include <string>
#include <vector>

#include "data/records.hpp"
#include "thermo_fixture.hpp"

namespace thermo_test {

// The records are process-wide globals, so a test calls make_model first to size and zero the
// tables, then reaction to fill columns, then pokes single entries before evaluating. TearDown
// hands the records back for the next test.
class ModelFixture : public CacheFixture {
 protected:
  void make_model(int nu, int nk) {
    using thermo_test::fresh;
    auto& a = data::CSOL2A;
    a.NU = nu;
    a.NK = nk;
    a.NKA = nk;
    a.NP = 0;
    // ConstantsOfCombinedReactions sets this to 1 and lowers NKA to get a current set that differs
    // from the read one.
    a.JGENEQA = 0;
    fresh(data::CSOL2F.HKF, 15, nu);
    fresh(data::CSOL2F.ZERM, nu);
    fresh(data::CSOL2F.NLEFT, nk);
    fresh(data::CSOL2F.NLEFTO, nk);
    fresh(data::CSOL2F.THKVAL, 15, nk);
    auto& e = data::CSOL2E;
    for (auto* m : {&e.IAQ, &e.IION, &e.IVAP, &e.IPPT, &e.IDOT, &e.ILT, &e.ISOL, &e.IALLOY}) fresh(*m, nu);
    fresh(data::CSOL2J.VNAME, nu);
    fresh(data::CSOL2J.AKNAME, nk);
    fresh(data::CSOL2J.AKNAMEO, nk);
    auto& c = data::CSOL2C;
    fresh(c.IRXSP, 10, nk);
    fresh(c.IRXSPO, 10, nk);
    fresh(c.RXCOF, 10, nk);
    fresh(c.RXCOFO, 10, nk);
    auto& b = data::CSOL2B;
    fresh(b.AKV, nk);
    fresh(b.AXFIT, 7, nk);
    // A form left at 0 is expected to evaluate as the log10 K fit, as reaction 1 of
    // CorrelationFormsAndDerivatives shows.
    fresh(b.KFORM, nk);
    fresh(data::CSOL5G.DLNKDT, nk);
    fresh(data::CSOL5G.DLNKDP, nk);
    fresh(data::CSOL128.MLTFRM, 2, nk);
    fresh(data::CGEN17.KCACHE, 3, nk);
    // Left unallocated so that the evaluation sizes it for this model's reaction count.
    data::CSOL136.AKCOEF.reset();
    // TearDown leaves ITER alone, so a value such as the 5 set by LinearisedCacheRoute is cleared
    // here.
    data::CSOL3L.ITER = 0;
  }

  // Reaction i (both sets): the species with their signed coefficients, reactants first.
  void reaction(int i, const std::string& name, const std::vector<std::pair<int, double>>& left,
                const std::vector<std::pair<int, double>>& right) {
    auto& c = data::CSOL2C;
    // Slots run on from left to right without a gap, and a column holds 10. H2O = H+ + OH- fills
    // slots 1 to 3 with species 1, 2, 3 and gives NLEFT 1.
    int k = 0;
    for (const auto& [s, v] : left) {
      ++k;
      c.IRXSP(k, i) = c.IRXSPO(k, i) = s;
      c.RXCOF(k, i) = c.RXCOFO(k, i) = v;
    }
    // Must be stored between the loops, while k still counts the left side only; coefficients keep
    // the sign passed in, so NLEFT alone marks the sides.
    data::CSOL2F.NLEFT(i) = data::CSOL2F.NLEFTO(i) = k;
    for (const auto& [s, v] : right) {
      ++k;
      c.IRXSP(k, i) = c.IRXSPO(k, i) = s;
      c.RXCOF(k, i) = c.RXCOFO(k, i) = v;
    }
    data::CSOL2J.AKNAME(i) = name;
    data::CSOL2J.AKNAMEO(i) = name;
  }

  // Tables that a test sizes itself, such as TDCOEF or LNXVAR, are released by that test.
  void TearDown() override {
    data::CSOL2F.HKF.reset();
    data::CSOL2F.ZERM.reset();
    data::CSOL2F.NLEFT.reset();
    data::CSOL2F.NLEFTO.reset();
    data::CSOL2F.THKVAL.reset();
    auto& e = data::CSOL2E;
    for (auto* m : {&e.IAQ, &e.IION, &e.IVAP, &e.IPPT, &e.IDOT, &e.ILT, &e.ISOL, &e.IALLOY}) m->reset();
    data::CSOL2J.VNAME.reset();
    data::CSOL2J.AKNAME.reset();
    data::CSOL2J.AKNAMEO.reset();
    auto& c = data::CSOL2C;
    for (auto* m : {&c.IRXSP, &c.IRXSPO}) m->reset();
    for (auto* m : {&c.RXCOF, &c.RXCOFO}) m->reset();
    auto& b = data::CSOL2B;
    b.AKV.reset();
    b.AXFIT.reset();
    b.KFORM.reset();
    data::CSOL5G.DLNKDT.reset();
    data::CSOL5G.DLNKDP.reset();
    data::CSOL128.MLTFRM.reset();
    data::CGEN17.KCACHE.reset();
    data::CSOL136.AKCOEF.reset();
    // Restores every count and switch of the record to its default, including those a test
    // changed.
    data::CSOL2A = {};
    data::CSOL2F.NHELG = data::CSOL2F.NHDIR = 0;
    auto& u = data::CUNTHM;
    u.IMODTYP = u.IMODSS = u.IKCONV = u.KREFRESH = u.IREGPS = u.IRESET = 0;
    u.TKVLST = u.PKVLST = 0.0;
    CacheFixture::TearDown();
  }
};

}  // namespace thermo_test
