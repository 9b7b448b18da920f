// The storage step's shortcuts (data::StorageShortcuts) change how storage is made and cleared,
// never what the engine reads: every shipped model, loaded one after another in one process
// (each load clearing what the one before left), solved at points in sequence (several at one
// temperature, one at another, then back) gives with each shortcut off what it gives with all
// on, to 1e-10 relative.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "tools/scratch_load.hpp"

namespace tools_storage_shortcuts_test {

constexpr double kWaterPerKg = 55.508250191225926;

std::vector<std::string> shipped_models() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(ELEC_SOURCE_DIR) / "examples"))
    if (e.path().extension() == ".dbs") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

struct Answer {
  std::string what;
  int nu = 0;
  scratch::Solved solved;
};

// Every shipped model in turn in one scratch directory: loaded, then four points with 1 kg of
// water and AMOUNT mol of every other input species: bubble points at 25 C (the amount, then
// twice it), an isothermal flash at 60 C and 1 atm, the first bubble point again.
std::vector<Answer> run_all() {
  std::vector<Answer> out;
  scratch::Dir dir;
  for (const std::string& model : shipped_models()) {
    const scratch::Model m = dir.load_shipped(model);
    out.push_back({model + " load", m.nu, {}});
    if (m.nu <= 0) continue;
    auto feed = [&](double amount) {
      std::vector<double> f(scratch::kMax, 0.0);
      for (int i = 1; i <= m.ni; ++i)
        f[static_cast<std::size_t>(i - 1)] =
            m.in[static_cast<std::size_t>(i - 1)].trimmed() == "H2OIN" ? kWaterPerKg : amount;
      return f;
    };
    const struct {
      int func;
      double tc, amount;
    } points[] = {{2, 25.0, 0.5}, {2, 25.0, 1.0}, {1, 60.0, 0.5}, {2, 25.0, 0.5}};
    int k = 0;
    for (const auto& p : points)
      out.push_back({model + " point " + std::to_string(++k), m.nu,
                     scratch::eqcalc(feed(p.amount), {.func = p.func, .tc = p.tc, .p = 1.0})});
  }
  return out;
}

void expect_same(const std::vector<double>& a, const std::vector<double>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_LE(std::fabs(a[i] - b[i]), 1e-10 * std::max(std::fabs(a[i]), std::fabs(b[i])))
        << what << " entry " << i + 1 << ": " << a[i] << " vs " << b[i];
}

void expect_same(const std::vector<Answer>& on, const std::vector<Answer>& off) {
  ASSERT_EQ(on.size(), off.size());
  for (std::size_t k = 0; k < on.size(); ++k) {
    const std::string& w = on[k].what;
    ASSERT_EQ(on[k].what, off[k].what);
    EXPECT_EQ(on[k].nu, off[k].nu) << w;
    EXPECT_EQ(on[k].solved.ierr, off[k].solved.ierr) << w;
    expect_same(on[k].solved.stream, off[k].solved.stream, w + " stream");
    expect_same(on[k].solved.y, off[k].solved.y, w + " species vector");
    expect_same(on[k].solved.act, off[k].solved.act, w + " activities");
    expect_same(on[k].solved.g, off[k].solved.g, w + " Gibbs energies");
  }
}

TEST(StorageShortcuts, ZeroPagesGiveTheValuesOfWrittenZeros) {
  auto& s = data::storage_shortcuts();
  const std::vector<Answer> on = run_all();
  // At least the water + sodium chloride models are read and solved.
  int solved = 0;
  for (const Answer& a : on) solved += a.solved.ierr == 0;
  EXPECT_GE(solved, 4);
  s.zero_pages = false;
  const std::vector<Answer> off = run_all();
  s.zero_pages = true;
  expect_same(on, off);
}

}  // namespace tools_storage_shortcuts_test
