// The dielectric constant's three codes taken together at one state (dielectric_terms, which the
// standard-state equations call) against three QOEPS calls in order: after a point of the shipped
// Pitzer model solved through EQINIT/EQCALC has filled the water and dielectric caches, both
// routes, each from the same cache contents, must give the same bits and leave the same caches,
// at a cached state, at states within 1e-8 relative of one (formed afresh by the dielectric
// code, over the water state the equation of state's cache serves) and at a new state.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/records.hpp"
#include "thermo/water.hpp"
#include "tools/scratch_load.hpp"

namespace thermo_road_dielectric_terms_test {

// The contents of the dielectric constant's and the water equation's result caches.
struct Caches {
  std::vector<std::vector<double>> arrays;
  int nepsc = 0;

  static std::vector<base::Array<double, 1>*> water() {
    auto& h = data::CMDHGK;
    return {&h.DHGKC, &h.DPDDC, &h.DPDTC, &h.D2TTC, &h.D2TDC, &h.D2DDC,
            &h.GHGKC, &h.HHGKC, &h.THGKC, &h.PHGKC, &h.SHGKC};
  }
  static std::vector<base::Array<double, 2>*> dielectric() {
    auto& e = data::CMEPCN;
    return {&e.TEPSC, &e.PEPSC, &e.EPSC};
  }
  static Caches take() {
    Caches c;
    for (auto* a : water()) c.arrays.emplace_back(a->begin(), a->end());
    for (auto* a : dielectric()) c.arrays.emplace_back(a->begin(), a->end());
    c.nepsc = data::CMEPCN.NEPSC;
    return c;
  }
  void put_back() const {
    std::size_t k = 0;
    for (auto* a : water()) std::copy(arrays[k].begin(), arrays[k].end(), a->begin()), ++k;
    for (auto* a : dielectric()) std::copy(arrays[k].begin(), arrays[k].end(), a->begin()), ++k;
    data::CMEPCN.NEPSC = nepsc;
  }
};

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RoadDielectricTerms, ThreeCodesTogetherGiveWhatThreeCallsGiveFromTheCachesOfASolvedPoint) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved p = scratch::eqcalc(m.feed({{"H2OIN", 55.508250191225926}, {"NACLIN", 1.0}}), {.func = 2});
  ASSERT_EQ(p.ierr, 0);
  auto& e = data::CMEPCN;
  ASSERT_TRUE(e.TEPSC.allocated());
  ASSERT_GT(e.TEPSC(1, 1), 0.0) << "the solve left no dielectric state in the cache";
  const double t = e.TEPSC(1, 1), pb = e.PEPSC(1, 1);
  const double states[][2] = {{t, pb}, {t * (1.0 + 3e-9), pb}, {t, pb * (1.0 - 4e-9)}, {t + 7.0, pb * 1.3}};
  for (const auto& s : states) {
    const Caches before = Caches::take();
    const double by_calls[3] = {elec::QOEPS(s[0], s[1], 1), elec::QOEPS(s[0], s[1], 2), elec::QOEPS(s[0], s[1], 3)};
    const Caches after_calls = Caches::take();
    before.put_back();
    double together[3] = {0.0, 0.0, 0.0};
    elec::dielectric_terms(s[0], s[1], together[0], together[1], together[2]);
    const Caches after_together = Caches::take();
    for (int c = 0; c < 3; ++c)
      EXPECT_TRUE(same_bits(by_calls[c], together[c]))
          << "code " << c + 1 << " at T " << s[0] << " P " << s[1] << ": " << by_calls[c] << " by calls, "
          << together[c] << " together";
    EXPECT_TRUE(after_calls.arrays == after_together.arrays) << "caches differ after T " << s[0] << " P " << s[1];
  }
}

}  // namespace thermo_road_dielectric_terms_test
