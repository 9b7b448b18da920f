// Fixtures of the vapour and second-liquid check tests: a small model made in the engine
// storage (vapour-phase species with published critical data, named variables with value
// slots, input species), and the shipped models at their hand-computed states.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos_fixture.hpp"
#include "functions/shipped.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "thermo/vars.hpp"
#include "tools/hand_states.hpp"

namespace vaptest {

constexpr double kKpaPerAtm = 101.325;

// The engine storage with vapour-phase species, variables and input species made by hand.
class SmallModel : public eos_test::EosFixture {
 protected:
  // Named variables 1..n with value slots 1..n, every one fixed (role 2) and 0.
  void variables(const std::vector<std::string>& names) {
    auto& l = data::CSOL3L;
    l.N(1) = static_cast<int>(names.size());
    for (int v = 1; v <= l.N(1); ++v) {
      data::CSOL3B.NAMEV(v) = names[static_cast<std::size_t>(v - 1)];
      l.KV(8, v) = v;
      l.KV(5, v) = 2;
    }
    if (l.AV.allocated()) l.AV.reset();
    l.AV.allocate(l.N(1));
    // The vapour-variable table that a model read builds belongs to an earlier test's model:
    // this hand-made model's vapour variables are found through NVLOC.
    data::CUNTHM.IYVAR.reset();
    auto& s = data::CSETUP;
    s.NTPTR = elec::IVQT("T");
    s.NPTPTR = elec::IVQT("PT");
    s.NVPTR = elec::IVQT("V");
    s.NTOPT = elec::IVQT("TOTO");
    s.NLIQPT = elec::IVQT("LIQMOL");
    s.NH2PTR = elec::IVQT("H2O");
  }
  // Input species (names) with their inflows.
  void inputs(const std::vector<std::pair<std::string, double>>& list) {
    data::CSOL2A.NI = static_cast<int>(list.size());
    for (int j = 1; j <= data::CSOL2A.NI; ++j) {
      data::CSOL2J.SPNAME(j) = list[static_cast<std::size_t>(j - 1)].first;
      data::CSOL3E.VALI(j) = list[static_cast<std::size_t>(j - 1)].second;
    }
  }
  // The vapour class of species 2..NP+1 (their names end in "VAP").
  void vapour_classes() {
    for (int k = 2; k <= data::CSOL2A.NP + 1; ++k) {
      const std::string_view n = data::CSOL2J.VNAME(k).trimmed();
      data::CSOL2E.IVAP(k) = static_cast<int>(n.find("VAP")) + 1;
    }
  }
  static void set(const std::string& name, double v) {
    const int iv = elec::IVQT(name);
    ASSERT_GT(iv, 0) << name;
    elec::vars::set(iv, v);
  }
  static double get(const std::string& name) { return elec::vars::value(elec::IVQT(name)); }
};

// Collects the message-file lines while the print switch is on.
class MessageLines {
 public:
  MessageLines() {
    lines().clear();
    elec::SET_FILEFCALL(&collect);
    data::CSERVS.IPROUE = 1;
  }
  ~MessageLines() {
    elec::SET_FILEFCALL(nullptr);
    data::CSERVS.IPROUE = 0;
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  bool has(const std::string& text) const {
    for (const std::string& l : lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  static int collect(int& kind, int&, const char* text, int len, int&) {
    if (kind == 2) lines().emplace_back(text, static_cast<std::size_t>(len));
    return 1;
  }
};

}  // namespace vaptest
