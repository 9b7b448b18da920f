// A model loaded through the engine's entry points, as a caller of the engine loads it: fresh
// engine storage, a scratch directory under /tmp made the working directory (the engine writes
// its message file beside the model), copies of the shipped models of examples/ in it, and
// EQINIT's load of a model there with the names it hands back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "base/units.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "modelfile/fixture.hpp"
#include "services/files.hpp"
#include "services/streams.hpp"

namespace scratch {

// Length of the caller arrays that EQINIT fills.
constexpr int kMax = 300;

// What EQINIT hands back of a model: the input species and the model species (nu 0 when the
// model is not loaded).
struct Model {
  int ni = 0, nu = 0, n3 = 0;
  std::vector<base::C16> in, sp;

  // Number of the input species NAME (blank-padded comparison); 0 when the model has none.
  int input(std::string_view name) const { return find(in, ni, name); }
  // Number of the model species NAME; 0 when the model has none.
  int species(std::string_view name) const { return find(sp, nu, name); }
  // A feed of kMax amounts: each input species named in `amounts` takes its amount, the others
  // none (names the model lacks are passed over).
  std::vector<double> feed(const std::map<std::string, double>& amounts) const {
    std::vector<double> f(kMax, 0.0);
    for (int i = 1; i <= ni; ++i) {
      const auto it = amounts.find(std::string(in[static_cast<std::size_t>(i - 1)].trimmed()));
      if (it != amounts.end()) f[static_cast<std::size_t>(i - 1)] = it->second;
    }
    return f;
  }

 private:
  static int find(const std::vector<base::C16>& names, int n, std::string_view name) {
    for (int i = 1; i <= n && i <= static_cast<int>(names.size()); ++i)
      if (base::eq_padded(names[static_cast<std::size_t>(i - 1)].view(), name)) return i;
    return 0;
  }
};

// The value of the model variable NAME as KORVAL gives it; not a number when the loaded model
// has no such variable (so that every comparison with it fails).
inline double korval(std::string_view name) {
  double v = 0.0;
  int idx = 0;
  elec::KORVAL(name, v, idx);
  return idx > 0 ? v : std::nan("");
}

// The value of model variable NAME after the last solve, read as a caller reads it (KORVAL);
// a test expectation fails when the model has no such variable.
inline double value(std::string_view name) {
  const double v = korval(name);
  EXPECT_FALSE(std::isnan(v)) << name;
  return v;
}

// What one EQCALC call hands back: its status, SPEC1 and SPEC2 as it leaves them, and the
// arrays it fills (at the lengths a caller passes).
struct Solved {
  int ierr = -1;
  double spec1 = 0.0, spec2 = 0.0;
  std::vector<double> stream, y, act, scale, g;
};

// Largest relative difference of two result vectors, each entry against the larger magnitude
// of the pair (entries that are 0 in both count as equal).
inline double largest_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const double m = std::max(std::abs(a[i]), std::abs(b[i]));
    if (m > 0.0) worst = std::max(worst, std::abs(a[i] - b[i]) / m);
  }
  return worst;
}

// Every vector of two answers agrees within TOL.
inline void expect_same(const Solved& a, const Solved& b, double tol, const std::string& what) {
  EXPECT_EQ(a.ierr, b.ierr) << what;
  EXPECT_LE(largest_difference(a.stream, b.stream), tol) << what << ": stream";
  EXPECT_LE(largest_difference(a.y, b.y), tol) << what << ": species vector";
  EXPECT_LE(largest_difference(a.act, b.act), tol) << what << ": activities";
  EXPECT_LE(largest_difference(a.scale, b.scale), tol) << what << ": scaling tendencies";
  EXPECT_LE(largest_difference(a.g, b.g), tol) << what << ": Gibbs energies";
}

// One EQCALC call besides its feed: function, start switch, temperature (C), pressure (atm),
// the function's specifications, the flag of every species (1: every solid flagged out; 0:
// allowed) and, for INIT 1, the species vector to start from (zeros without one).
struct Call {
  int func = 2;
  int init = 0;
  double tc = 25.0, p = 1.0;
  double spec1 = 0.0, spec2 = 0.0, spec3 = 0.0;
  int solids = 1;
  const std::vector<double>* guess = nullptr;
  double stream_start = 0.0;  // what the caller's stream vector holds before the call
};

// EQCALC of the feed FIN (kMax amounts, as Model::feed makes them) as a caller makes it.
inline Solved eqcalc(const std::vector<double>& fin, const Call& c) {
  Solved r;
  std::vector<double> f = fin;
  f.resize(kMax, 0.0);
  r.stream.assign(elec::kStreamLen, c.stream_start);
  r.y = c.guess != nullptr ? *c.guess : std::vector<double>(elec::kSpecVecLen, 0.0);
  r.y.resize(elec::kSpecVecLen, 0.0);
  r.act.assign(kMax, 0.0);
  r.scale.assign(kMax, 0.0);
  r.g.assign(kMax, 0.0);
  std::vector<int> isol(kMax, c.solids);
  r.spec1 = c.spec1;
  r.spec2 = c.spec2;
  elec::EQCALC(c.func, c.init, c.tc, c.p, {f.data(), kMax}, r.spec1, r.spec2, c.spec3, {isol.data(), kMax},
               {r.stream.data(), elec::kStreamLen}, {r.y.data(), elec::kSpecVecLen}, {r.act.data(), kMax},
               {r.scale.data(), kMax}, {r.g.data(), kMax}, r.ierr);
  return r;
}

// One stand-alone run of the model loaded last: the stand-alone call mode with the header card
// HEADER and the run input TEXT on the run-input unit, solved by the solver loop of one point.
// Returns the text of an engine stop ("" when the run ends without one); the run's error count
// is NERR.
inline std::string stand_alone(const std::string& text, const char* header) {
  std::stringstream input(text);
  data::CSERVS.ICMODE = 1;
  data::CSOL3B.HDCARD(1) = header;
  base::units().close(5);
  base::units().attach(5, &input);
  elec::REWIND(5);
  data::CENGIN.IRUNUN = 5;
  data::CENGIN.ISETUP = 1;
  data::CENGIN.NERR = 0;
  data::CTRA2A.IFLASH = 0;
  elec::FRESET();
  std::string stop;
  try {
    elec::QOSOLV();
  } catch (const std::exception& e) {
    stop = e.what();
  }
  for (const int u : {5, 7, 8}) base::units().close(u);
  return stop;
}

// Fresh engine storage (as the engine's callers create it) and a new directory under /tmp made
// the working directory, holding copies of the shipped models named. The destructor closes the
// message file, returns to the former working directory, removes the scratch one and leaves a
// fresh state.
class Dir {
 public:
  explicit Dir(std::initializer_list<std::string> models = {}) {
    fixture::allocate_engine_storage();
    char tmpl[] = "/tmp/elec_scratch_XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
      throw std::filesystem::filesystem_error("mkdtemp", tmpl, std::error_code(errno, std::generic_category()));
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    for (const auto& m : models) copy_shipped(m);
    std::filesystem::current_path(dir_);
  }
  ~Dir() {
    elec::FICLOS(data::CSERVS.IOUEUN);
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
    data::fresh_state();
  }
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  bool has(const std::string& file) const { return std::filesystem::exists(dir_ / file); }

  // Copies examples/<model>.dbs into the directory, over a copy already there.
  void copy_shipped(const std::string& model) const {
    std::filesystem::copy_file(std::filesystem::path(ELEC_SOURCE_DIR) / "examples" / (model + ".dbs"),
                               dir_ / (model + ".dbs"), std::filesystem::copy_options::overwrite_existing);
  }

  // Loads the model "<model>.dbs" of the working directory through EQINIT.
  static Model load(std::string_view model) {
    Model m;
    m.in.assign(kMax, base::C16());
    m.sp.assign(kMax, base::C16());
    std::vector<base::C16> sc(kMax);
    std::vector<int> type(kMax), igc(12);
    std::vector<double> z(kMax);
    base::Array<int, 2> ici(10, kMax), ics(10, kMax);
    base::Array<double, 2> ci(10, kMax), cs(10, kMax);
    elec::EQINIT(model, m.ni, {m.in.data(), kMax}, m.nu, {m.sp.data(), kMax}, m.n3, {sc.data(), kMax},
                 {type.data(), kMax}, {z.data(), kMax}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
    return m;
  }
  // Copies the shipped model into the directory and loads it.
  Model load_shipped(const std::string& model) const {
    copy_shipped(model);
    return load(model);
  }

 private:
  std::filesystem::path dir_, old_;
};

// A shipped model loaded through EQINIT in a scratch directory of its own, and a feed of it.
struct ShippedFeed {
  Dir dir;
  Model model;
  std::vector<double> feed;
  // Copies MODEL from examples/, loads it and makes the feed of AMOUNTS (mol per input species);
  // a fatal failure where the model does not load.
  void load(const std::string& name, const std::map<std::string, double>& amounts) {
    model = dir.load_shipped(name);
    ASSERT_GT(model.nu, 0) << name;
    feed = model.feed(amounts);
  }
};

// The name of a shipped model of examples/ as a template argument: ShippedTest<"h2o-hexane">.
template <std::size_t N>
struct ModelName {
  constexpr ModelName(const char (&name)[N]) { std::copy_n(name, N, text); }
  char text[N] = {};
};

// A test fixture whose every test starts with the shipped model kModel loaded through EQINIT in a
// scratch directory of its own; a fatal failure where it does not load, so that no test body
// runs on an empty model. Base is the gtest fixture it extends (a TestWithParam for a table).
template <ModelName kModel, class Base = ::testing::Test>
class ShippedTest : public Base {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped(kModel.text);
    ASSERT_GT(model_.nu, 0) << kModel.text;
  }
  // EQCALC of the feed of AMOUNTS (mol per input species, as Model::feed takes them).
  Solved calc(const std::map<std::string, double>& amounts, const Call& call) const {
    return eqcalc(model_.feed(amounts), call);
  }

  Dir dir_;
  Model model_;
};

// The model of a table's row: a scratch directory with the model loaded, made afresh (the one
// before removed) when the row names another model than the row before.
class RowModel {
 public:
  const Model& operator()(const std::string& model) {
    if (!dir_ || model != loaded_) {
      dir_.reset();
      dir_ = std::make_unique<Dir>(std::initializer_list<std::string>{model});
      m_ = Dir::load(model);
      loaded_ = model;
    }
    return m_;
  }

 private:
  std::string loaded_;
  std::unique_ptr<Dir> dir_;
  Model m_;
};

}  // namespace scratch
